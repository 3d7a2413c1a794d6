# Vendbase's frame: the faults are in the sources.
set(VB_TYPE_vb_core_shell_ui "STATIC_LIBRARY")
set(VB_DIR_vb_core_shell_ui "core/shell/ui")
set(VB_LINKS_vb_core_shell_ui "Qt6::Widgets")
set(VB_TARGETS "vb_core_shell_ui")
