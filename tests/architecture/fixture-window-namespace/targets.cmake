# Windows of the programs, the subsystems and core: some in their namespaces, some not (see the files).
set(VB_TYPE_vb_watch_ui "STATIC_LIBRARY")
set(VB_DIR_vb_watch_ui "watch/ui")
set(VB_LINKS_vb_watch_ui "Qt6::Widgets")
set(VB_TARGETS "vb_watch_ui")
