# The subsystems' windows and their outward headers: the faults are in the sources.
set(VB_TYPE_vb_catalog_ui "STATIC_LIBRARY")
set(VB_DIR_vb_catalog_ui "catalog/ui")
set(VB_LINKS_vb_catalog_ui "Qt6::Widgets")
set(VB_TARGETS "vb_catalog_ui")
