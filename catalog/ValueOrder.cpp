#include "catalog/ValueOrder.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>

namespace catalog {

std::optional<qint64> sortNumber(QStringView text)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    qint64 whole = 0;
    int wholeDigits = 0;
    while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') {
        if (++wholeDigits > 6)
            return std::nullopt;
        whole = whole * 10 + (text[i].unicode() - u'0');
        ++i;
    }
    if (wholeDigits == 0)
        return std::nullopt;
    qint64 fraction = 0;
    int fractionDigits = 0;
    if (i < text.size() && text[i] == u'.') {
        ++i;
        while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') {
            if (++fractionDigits > 4)
                return std::nullopt;
            fraction = fraction * 10 + (text[i].unicode() - u'0');
            ++i;
        }
        if (fractionDigits == 0)
            return std::nullopt;
    }
    if (i != text.size())
        return std::nullopt;
    for (int d = fractionDigits; d < 4; ++d)
        fraction *= 10;
    const qint64 value = whole * 10000 + fraction;
    return negative ? -value : value;
}

QList<qsizetype> sortedOrder(const QStringList &keys, bool descending)
{
    struct Entry
    {
        qsizetype index;
        std::optional<qint64> number;
        QCollatorSortKey text;
    };
    QCollator collator{QLocale(QLocale::Russian, QLocale::Russia)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::vector<Entry> entries;
    entries.reserve(size_t(keys.size()));
    for (qsizetype i = 0; i < keys.size(); ++i)
        entries.push_back({i, sortNumber(keys[i]), collator.sortKey(keys[i])});

    std::stable_sort(entries.begin(), entries.end(), [descending](const Entry &a, const Entry &b) {
        if (a.number.has_value() != b.number.has_value())
            return a.number.has_value(); // numbers first, whichever direction
        const int c = a.number ? (*a.number < *b.number ? -1 : *a.number > *b.number ? 1 : 0)
                               : a.text.compare(b.text);
        return descending ? c > 0 : c < 0;
    });
    QList<qsizetype> order;
    order.reserve(keys.size());
    for (const Entry &e : entries)
        order.append(e.index);
    return order;
}

} // namespace catalog
