#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QUuid>

namespace testsupport {

QString homeDir()
{
    return QDir::homePath();
}

QString freshDir(const QString &hint)
{
    const QString path = homeDir() + QStringLiteral("/work/") + hint + QLatin1Char('-')
                         + QUuid::createUuid().toString(QUuid::WithoutBraces).left(8);
    QDir().mkpath(path);
    return path;
}

} // namespace testsupport
