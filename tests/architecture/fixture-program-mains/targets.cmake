# Two programs' mains: one through the shared start, one on its own.
set(VB_TYPE_vendwatch "EXECUTABLE")
set(VB_DIR_vendwatch "watch")
set(VB_LINKS_vendwatch "Qt6::Widgets")
set(VB_TYPE_vendclerk "EXECUTABLE")
set(VB_DIR_vendclerk "clerk")
set(VB_LINKS_vendclerk "Qt6::Widgets")
set(VB_TARGETS "vendwatch;vendclerk")
