#include "catalog/sections/SectionOptionLists.h"

#include "core/shopdb/OpenShop.h"
#include "platform/Failure.h"

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

namespace catalog {

QString optionCode(const QString &line)
{
    const qsizetype eq = line.indexOf(u'=');
    return eq < 0 ? line : line.left(eq);
}

QString optionCaption(const QString &line)
{
    const qsizetype eq = line.indexOf(u'=');
    return eq < 0 ? line : line.mid(eq + 1);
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
    if (index < 0 || index >= lines.size())
        index = 0;
    return optionCode(lines.at(index));
}

QStringList readOptionList(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw platform::Failure(u"Не удается открыть файл \"%1\"."_s.arg(QDir::toNativeSeparators(path)));
    QStringList lines;
    const QStringList all = QString::fromUtf8(file.readAll()).split(u'\n');
    for (QString line : all) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (!line.trimmed().isEmpty())
            lines.append(line);
    }
    return lines;
}

QStringList loadSectionOptionLists(core::OpenShop &shop)
{
    const QDir folder(shop.folder);
    QStringList failures;
    const auto load = [&](QStringList &list, const QString &fileName) {
        list.clear();
        try {
            list = readOptionList(folder.filePath(fileName));
        } catch (const platform::Failure &failure) {
            failures.append(failure.message());
        }
    };
    load(shop.placesAdvert, u"PlacesAdvert.txt"_s);
    load(shop.templSection, u"TemplSection.txt"_s);
    load(shop.dirGoods, u"DirGoods.txt"_s);
    load(shop.dirSelect, u"DirSelect.txt"_s);
    return failures;
}

} // namespace catalog
