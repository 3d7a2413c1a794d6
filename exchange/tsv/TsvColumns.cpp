/*
 * Helpers for the tab-separated goods import: the captions of the column types, reading cells as
 * trimmed text, whole numbers, statuses and section names, and makeRunPlan, which sorts a
 * profile's columns into the groups the import handles.
 */
#include "exchange/tsv/TsvColumns.h"

using namespace Qt::StringLiterals;

namespace exchange::tsv {

const QStringList &columnTypeCaptions()
{
    static const QStringList captions{
        u"Артикул"_s,         u"Наименование"_s,  u"Описание"_s,         u"Ед. измерения"_s,
        u"Цена"_s,            u"Статус"_s,        u"Количество"_s,       u"Шаг заказа"_s,
        u"Мин. кол-во"_s,     u"Такса"_s,         u"Парт. процент"_s,    u"Цена распродажи"_s,
        u"Характеристика"_s,  u"Раздел"_s,        u"Изображение"_s,      u"Код статики для URL"_s,
        u"Поставщик"_s,       u"Цена поставщика"_s};
    return captions;
}

bool typeTakesUpdateFlag(int type)
{
    return type != Code && type != Section;
}

QString withoutTrailingBlanks(QStringView text)
{
    qsizetype end = text.size();
    // Every character up to a space, tabs and control characters included, counts as a blank: "abc
    // \t" gives "abc".
    while (end > 0 && text[end - 1].unicode() <= u' ')
        --end;
    return text.left(end).toString();
}

qint64 wholeNumberOf(QStringView text)
{
    qsizetype i = 0;
    // Only leading spaces are skipped: "  -15" gives -15 and "+7" gives 7, while "7 ", "1.5", "-",
    // "" and "3000000000" give 0.
    while (i < text.size() && text[i] == u' ')
        ++i;
    const QStringView number = text.mid(i);
    if (number.isEmpty())
        return 0;
    // Digits only after the sign: toLongLong alone would take blanks and more.
    const qsizetype first = (number[0] == u'+' || number[0] == u'-') ? 1 : 0;
    if (first == number.size())
        return 0;
    for (qsizetype k = first; k < number.size(); ++k)
        if (number[k] < u'0' || number[k] > u'9')
            return 0;
    bool ok = false;
    const qint64 value = number.toLongLong(&ok);
    // The quantities are 32-bit columns on the storefront.
    if (!ok || value > std::numeric_limits<qint32>::max() || value < std::numeric_limits<qint32>::min())
        return 0;
    return value;
}

int statusOfText(QStringView cell, const std::array<QString, 4> &texts)
{
    const QString key = cell.toString().toCaseFolded();
    // Tried from 3 down to 1, so when two texts match the cell the higher status wins; status 0's
    // text is never matched, and an unmatched cell gives 0.
    for (int status : {3, 2, 1})
        if (texts[size_t(status)].toCaseFolded() == key)
            return status;
    return 0;
}

QStringList sectionNames(const QString &cell, const QString &separator)
{
    // Only the first character of the separator splits, and empty parts are dropped: "A//B" with
    // "/" gives A and B.
    if (separator.isEmpty())
        return cell.isEmpty() ? QStringList{} : QStringList{cell};
    return cell.split(separator.at(0), Qt::SkipEmptyParts);
}

QString capitalised(const QString &name)
{
    if (name.isEmpty())
        return name;
    // Example: "ноУТБУКИ" gives "Ноутбуки".
    return name.left(1).toUpper() + name.mid(1).toLower();
}

RunPlan makeRunPlan(const QList<profiles::ImportColumn> &columns)
{
    RunPlan plan;
    for (int i = 0; i < columns.size(); ++i) {
        const profiles::ImportColumn &c = columns[i];
        if (c.type <= 0 || c.type > profiles::kLastColumnType)
            continue;
        // Indexed by type, so a later column of the same type overrides the flag.
        plan.update[size_t(c.type)] = c.update;
        switch (c.type) {
        case Code:
            plan.hasCode = true;
            plan.valueColumns.append(i);
            break;
        case Characteristic:
            if (c.infoId > 0)
                plan.infos.append({i, c.infoId, c.update});
            break;
        case Section:
            plan.sections.append(i);
            break;
        case Picture:
            // Only the first Picture column is used.
            if (plan.pictureColumn < 0)
                plan.pictureColumn = i;
            break;
        default:
            plan.valueColumns.append(i);
            break;
        }
    }
    return plan;
}

} // namespace exchange::tsv
