# Window headers: some keep their controls private, some do not (see the files).
set(VB_TYPE_vb_core_widgets "STATIC_LIBRARY")
set(VB_DIR_vb_core_widgets "core/widgets")
set(VB_LINKS_vb_core_widgets "Qt6::Widgets")
set(VB_TARGETS "vb_core_widgets")
