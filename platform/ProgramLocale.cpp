#include "platform/ProgramLocale.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace platform {

bool applyProgramLocale(QCoreApplication &app)
{
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    QLocale::setDefault(russian);
    // Without the translation the programs would still run, with English
    // standard buttons; that is not worth refusing to start over.
    auto *translator = new QTranslator(&app);
    if (translator->load(russian, QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(translator);
        return true;
    }
    delete translator;
    return false;
}

QString russianCountForm(qint64 count, const QString &one, const QString &few, const QString &many)
{
    const qint64 tens = count % 100;
    const qint64 ones = count % 10;
    if (tens >= 11 && tens <= 14)
        return many;
    if (ones == 1)
        return one;
    return ones >= 2 && ones <= 4 ? few : many;
}

} // namespace platform
