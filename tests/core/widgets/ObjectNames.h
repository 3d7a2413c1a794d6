#pragma once

// The object names a window uses more than once. Tests find controls by name, as
// a user finds them by caption: a name given twice finds whichever comes first,
// so a test may act on a control the user never sees.

#include <QHash>
#include <QObject>
#include <QStringList>

namespace testsupport {

inline QStringList repeatedObjectNames(const QObject *root)
{
    QHash<QString, int> seen;
    for (const QObject *object : root->findChildren<QObject *>()) {
        // Qt's own inner pieces (scroll areas' viewports, line edits of spin boxes)
        // carry names of Qt's making.
        if (!object->objectName().isEmpty() && !object->objectName().startsWith(u"qt_"))
            ++seen[object->objectName()];
    }
    QStringList repeated;
    for (auto it = seen.cbegin(); it != seen.cend(); ++it) {
        if (it.value() > 1)
            repeated.append(it.key());
    }
    repeated.sort();
    return repeated;
}

} // namespace testsupport
