# The catalogue's windows and the exchange formats' logic, with its shared
# library in a folder of its own, and the exchange tests: the faults are in
# the sources.
set(VB_TYPE_vb_catalog_ui "STATIC_LIBRARY")
set(VB_DIR_vb_catalog_ui "catalog/ui")
set(VB_LINKS_vb_catalog_ui "")
set(VB_TYPE_vb_exchange "STATIC_LIBRARY")
set(VB_DIR_vb_exchange "exchange")
set(VB_LINKS_vb_exchange "vb_exchange_common")
set(VB_TYPE_vb_exchange_common "STATIC_LIBRARY")
set(VB_DIR_vb_exchange_common "exchange/common")
set(VB_LINKS_vb_exchange_common "")
set(VB_TYPE_test_exchange "EXECUTABLE")
set(VB_DIR_test_exchange "tests/exchange")
set(VB_LINKS_test_exchange "vb_exchange")
set(VB_TARGETS "vb_catalog_ui;vb_exchange;vb_exchange_common;test_exchange")

