#include "exchange/kx5/ExportOutput.h"

#include "platform/Failure.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace exchange {

void copyReplacing(const QString &source, const QString &target)
{
    if (QFile::exists(target) && !QFile::remove(target)) {
        throw platform::Failure(u"Не удалось заменить файл %1."_s.arg(QDir::toNativeSeparators(target)));
    }
    QFile file(source);
    if (!file.copy(target)) {
        throw platform::Failure(u"Не удалось скопировать файл %1 в %2: %3"_s.arg(
            QDir::toNativeSeparators(source), QDir::toNativeSeparators(target), file.errorString()));
    }
}

void makeFolder(const QString &path)
{
    if (!QDir().mkpath(path))
        throw platform::Failure(u"Не удалось создать папку %1."_s.arg(QDir::toNativeSeparators(path)));
}

void writeExport(const QString &file, const QByteArray &bytes, const QList<FileCopy> &copies,
                 const std::function<void(qint64, qint64)> &progress)
{
    const qint64 total = copies.size();
    for (qint64 i = 0; i < total; ++i) {
        copyReplacing(copies.at(i).source, copies.at(i).target);
        if (progress)
            progress(i + 1, total);
    }
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        throw platform::Failure(
            u"Не удалось записать файл %1: %2"_s.arg(QDir::toNativeSeparators(file), out.errorString()));
    }
}

} // namespace exchange
