/*
 * Turns the "code=caption" lines of the section option files into what the boxes show and store.
 * Splitting a line is left to core's code/caption helpers, and reading a file to
 * core::readCodeCaptionList.
 */
#include "catalog/sections/SectionOptionLists.h"

#include "core/base/CodeCaptionList.h"
#include "platform/Failure.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace catalog {

QString optionCode(const QString &line)
{
    return core::codeCaptionCode(line);
}

QString optionCaption(const QString &line)
{
    // A box shows a line without "=" as it is, not as an empty entry.
    return line.contains(u'=') ? core::codeCaptionCaption(line) : line;
}

QStringList optionCaptions(const QStringList &lines)
{
    QStringList captions;
    captions.reserve(lines.size());
    for (const QString &line : lines)
        captions.append(optionCaption(line));
    return captions;
}

QStringList optionCodes(const QStringList &lines)
{
    QStringList codes;
    codes.reserve(lines.size());
    for (const QString &line : lines)
        codes.append(optionCode(line));
    return codes;
}

int optionIndex(const QStringList &lines, const QString &code)
{
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Qt folds case by Unicode rules, so "Дизайн" matches "дИЗАЙН".
        if (QString::compare(optionCode(lines.at(i)), code, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

QString optionCodeToStore(const QStringList &lines, int index)
{
    if (lines.isEmpty())
        return {};
    // An index out of range falls back to the first entry: index 5 in a 3-line list stores the
    // first line's code.
    if (index < 0 || index >= lines.size())
        index = 0;
    return optionCode(lines.at(index));
}

QStringList readOptionList(const QString &path)
{
    std::optional<QStringList> lines = core::readCodeCaptionList(path);
    // A list that cannot be read becomes a Failure naming the path in native separators.
    if (!lines)
        throw platform::Failure(u"Не удается открыть файл \"%1\"."_s.arg(QDir::toNativeSeparators(path)));
    return std::move(*lines);
}

QStringList loadSectionOptionLists(const QString &shopFolder, SectionOptions &options)
{
    const QDir folder(shopFolder);
    QStringList failures;
    const auto load = [&](QStringList &list, const QString &fileName) {
        // Cleared first so a failed read leaves this list empty.
        list.clear();
        try {
            list = readOptionList(folder.filePath(fileName));
        } catch (const platform::Failure &failure) {
            // The message is collected and loading goes on with the next file.
            failures.append(failure.message());
        }
    };
    load(options.placesAdvert, u"PlacesAdvert.txt"_s);
    load(options.templSection, u"TemplSection.txt"_s);
    load(options.dirGoods, u"DirGoods.txt"_s);
    load(options.dirSelect, u"DirSelect.txt"_s);
    return failures;
}

} // namespace catalog
