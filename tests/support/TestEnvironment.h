#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace testsupport {

// The temporary folder that stands for the user's home in this test process.
// HOME, XDG_DATA_HOME, XDG_CONFIG_HOME and XDG_RUNTIME_DIR all point inside it,
// so no test touches the real user's files.
QString homeDir();

// A fresh, empty temporary folder below homeDir(), unique per call.
QString freshDir(const QString &hint);

// Writes the file with its folders; a file that cannot be written fails the
// test. A valid `modified` becomes the file's modification time.
void writeFile(const QString &path, const QByteArray &bytes, const QDateTime &modified = {});

// The file's bytes, or "<missing>" when it cannot be read, so that a missing
// file never passes for an empty one.
QByteArray readFile(const QString &path);

} // namespace testsupport
