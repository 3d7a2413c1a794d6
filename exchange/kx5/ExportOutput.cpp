#include "exchange/kx5/ExportOutput.h"

#include "platform/Failure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdio>
#include <cstring>

using namespace Qt::StringLiterals;

namespace exchange {

void makeFolder(const QString &path)
{
    if (!QDir().mkpath(path))
        throw platform::Failure(u"Не удалось создать папку %1."_s.arg(QDir::toNativeSeparators(path)));
}

void writeExport(const QString &file, const QByteArray &bytes, const QList<FileCopy> &copies,
                 const platform::Progress &progress)
{
    // Everything is written beside its place first: the pictures into a
    // staging folder next to the file, the file into its temporary file. Only
    // then do the pictures replace the earlier export's, and the file follows,
    // so a failure (a full disk) leaves the earlier export as it was.
    const QFileInfo info(file);
    QTemporaryDir staging(info.absoluteDir().filePath(u".files_"_s + info.fileName() + u"-XXXXXX"_s));
    if (!staging.isValid()) {
        throw platform::Failure(u"Не удалось создать папку %1: %2"_s.arg(
            QDir::toNativeSeparators(info.absolutePath()), staging.errorString()));
    }
    const qint64 total = copies.size();
    QStringList staged;
    staged.reserve(total);
    for (qint64 i = 0; i < total; ++i) {
        const FileCopy &copy = copies.at(i);
        staged.append(staging.filePath(QString::number(i)));
        QFile source(copy.source);
        if (!source.copy(staged.last())) {
            throw platform::Failure(u"Не удалось скопировать файл %1 в %2: %3"_s.arg(
                QDir::toNativeSeparators(copy.source), QDir::toNativeSeparators(copy.target), source.errorString()));
        }
        platform::report(progress, i + 1, total);
    }
    QSaveFile out(file);
    const auto failedFile = [&] {
        return platform::Failure(
            u"Не удалось записать файл %1: %2"_s.arg(QDir::toNativeSeparators(file), out.errorString()));
    };
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.flush())
        throw failedFile();
    for (qint64 i = 0; i < total; ++i) {
        const QString &target = copies.at(i).target;
        if (std::rename(QFile::encodeName(staged.at(i)).constData(), QFile::encodeName(target).constData()) != 0) {
            throw platform::Failure(u"Не удалось заменить файл %1: %2"_s.arg(
                QDir::toNativeSeparators(target), QString::fromLocal8Bit(std::strerror(errno))));
        }
    }
    if (!out.commit())
        throw failedFile();
}

} // namespace exchange
