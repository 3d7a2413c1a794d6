#include "exchange/kx5/Kx5Export.h"
int kx5ExportTestPlaceholder;
