// The order desk's own main window.
#pragma once
