#pragma once

#include <QString>

namespace testsupport {

// The temporary folder that stands for the user's home in this test process.
// HOME, XDG_DATA_HOME, XDG_CONFIG_HOME and XDG_RUNTIME_DIR all point inside it,
// so no test touches the real user's files.
QString homeDir();

// A fresh, empty temporary folder below homeDir(), unique per call.
QString freshDir(const QString &hint);

} // namespace testsupport
