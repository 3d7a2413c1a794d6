/*
 * Holds the raw lines of a code=caption list file and answers lookups over them. read loads the
 * file once, and each lookup then splits a line into its code or caption through the core helpers.
 * Because the lines keep file order, an index here is the same index as the matching entry of
 * captions() in a control.
 */
#include "content/PlaceList.h"

#include "core/base/CodeCaptionList.h"
#include "platform/Failure.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace content {

PlaceList PlaceList::read(const QString &shopFolder, const QString &fileName)
{
    const QString path = QDir(shopFolder).filePath(fileName);
    QString reason;
    // On failure the reader fills `reason`, which the message then passes on to the user.
    std::optional<QStringList> lines = core::readCodeCaptionList(path, &reason);
    if (!lines)
        throw platform::Failure(
            u"Не удалось прочитать файл \"%1\": %2"_s.arg(QDir::toNativeSeparators(path), reason));
    return PlaceList(std::move(*lines));
}

QStringList PlaceList::captions() const
{
    QStringList result;
    result.reserve(m_lines.size());
    for (const QString &line : m_lines)
        result.append(core::codeCaptionCaption(line));
    return result;
}

QString PlaceList::code(int index) const
{
    if (index < 0 || index >= m_lines.size())
        return {};
    return core::codeCaptionCode(m_lines.at(index));
}

int PlaceList::indexOf(const QString &code) const
{
    // A linear scan: when two lines share a code, the first of them wins.
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        // Qt folds case by Unicode rules: "лево" finds "ЛЕВО".
        if (QString::compare(core::codeCaptionCode(m_lines.at(i)), code, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

int PlaceList::indexOrFirst(const QString &code) const
{
    const int index = indexOf(code);
    if (index >= 0)
        return index;
    return m_lines.isEmpty() ? -1 : 0;
}

QString PlaceList::codeToStore(int index, const QString &stored) const
{
    if (m_lines.isEmpty())
        return stored;
    return code(index >= 0 && index < m_lines.size() ? index : 0);
}

} // namespace content
