set(VB_TARGETS "")
