# The programs' menus: the faults are in the sources.
set(VB_TYPE_vb_core_frame "STATIC_LIBRARY")
set(VB_DIR_vb_core_frame "core/frame")
set(VB_LINKS_vb_core_frame "Qt6::Widgets")
set(VB_TARGETS "vb_core_frame")
