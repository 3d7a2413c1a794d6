#include "exchange/ExportOutput.h"

#include "exchange/PictureNames.h"
#include "platform/Failure.h"
#include "platform/SaveFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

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

// Everything is written beside its place first: the pictures into a staging
// folder next to the file (on the same disk, so that moving them in is a
// rename), the file into its temporary file.
ExportOutput::ExportOutput(const QString &file)
    : m_file(file), m_pictureFolder(pictureFolderOf(file)),
      m_staging(
          QFileInfo(file).absoluteDir().filePath(u".files_"_s + QFileInfo(file).fileName() + u"-XXXXXX"_s)),
      m_out(file), m_xml([this](QByteArrayView bytes) { write(bytes); }, platform::Xml::Encoding::Windows1251)
{
    if (!m_staging.isValid()) {
        throw platform::Failure(u"Не удалось создать папку %1: %2"_s.arg(
            QDir::toNativeSeparators(QFileInfo(file).absolutePath()), m_staging.errorString()));
    }
    if (!m_out.open(QIODevice::WriteOnly))
        failWriting();
}

void ExportOutput::failWriting() const
{
    throw platform::Failure(
        u"Не удалось записать файл %1: %2"_s.arg(QDir::toNativeSeparators(m_file), m_out.errorString()));
}

void ExportOutput::write(QByteArrayView bytes)
{
    if (m_out.write(bytes.data(), bytes.size()) != bytes.size())
        failWriting();
}

void ExportOutput::copy(const QString &source, const QString &target)
{
    const QString staged = m_staging.path() + u'/' + target;
    const QString folder = QFileInfo(staged).path();
    if (folder != m_stagedFolder) {
        makeFolder(folder);
        m_stagedFolder = folder;
    }
    if (QFileInfo::exists(staged))
        QFile::remove(staged);
    else
        ++m_staged;
    QFile file(source);
    if (!file.copy(staged)) {
        throw platform::Failure(u"Не удалось скопировать файл %1 в %2: %3"_s.arg(
            QDir::toNativeSeparators(source), QDir::toNativeSeparators(m_pictureFolder + u'/' + target),
            file.errorString()));
    }
}

void ExportOutput::commit(const platform::Progress &progress)
{
    // The file's last bytes reach the disk before anything of the earlier
    // export is replaced, so a full disk leaves that export whole. Then the
    // pictures replace the earlier export's and the file follows, so an
    // export whose file is in place has all its pictures.
    if (!m_out.flush())
        failWriting();
    const QString root = m_staging.path() + u'/';
    qint64 moved = 0;
    QDirIterator staged(m_staging.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (staged.hasNext()) {
        const QString from = staged.next();
        const QString target = m_pictureFolder + u'/' + from.mid(root.size());
        if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(target).constData()) != 0) {
            throw platform::Failure(u"Не удалось заменить файл %1: %2"_s.arg(
                QDir::toNativeSeparators(target), QString::fromLocal8Bit(std::strerror(errno))));
        }
        platform::report(progress, ++moved, m_staged);
    }
    if (!platform::commitSaveFile(m_out))
        failWriting();
}

} // namespace exchange
