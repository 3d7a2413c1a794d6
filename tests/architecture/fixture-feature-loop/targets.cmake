# The catalogue's windows: three feature folders that reach one another in a
# loop, and two that only lead into it.
set(VB_TYPE_vb_catalog_ui "STATIC_LIBRARY")
set(VB_DIR_vb_catalog_ui "catalog/ui")
set(VB_LINKS_vb_catalog_ui "")
set(VB_TARGETS "vb_catalog_ui")
