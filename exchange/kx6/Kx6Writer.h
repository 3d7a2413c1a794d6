#pragma once

// The KX6 file as bytes: Windows-1251 (numeric references for characters the
// code page cannot hold), a declaration naming the code page, no indentation.

#include "exchange/kx6/Kx6Model.h"

#include <QByteArray>

namespace exchange::kx6 {

QByteArray writeKx6(const Kx6File &file);

} // namespace exchange::kx6
