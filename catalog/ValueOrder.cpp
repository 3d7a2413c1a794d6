#include "catalog/ValueOrder.h"

#include <QCollator>
#include <QHash>
#include <QLocale>

#include <algorithm>
#include <utility>
#include <vector>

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
    // A collation key costs far more than the comparisons that use it, and a
    // catalogue repeats its texts (the same name in many sizes or colours): each
    // distinct text gets its key once, the distinct texts are ranked, and the
    // keys are then put in order by rank, equal ranks keeping their order.
    QHash<QString, qsizetype> distinctOf;
    distinctOf.reserve(keys.size());
    std::vector<qsizetype> distinct(size_t(keys.size()));
    std::vector<qsizetype> firstIndex;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        auto it = distinctOf.constFind(keys[i]);
        if (it == distinctOf.constEnd()) {
            it = distinctOf.insert(keys[i], qsizetype(firstIndex.size()));
            firstIndex.push_back(i);
        }
        distinct[size_t(i)] = it.value();
    }

    struct Entry
    {
        qsizetype distinct;
        std::optional<qint64> number;
        QCollatorSortKey text;
    };
    QCollator collator{QLocale(QLocale::Russian, QLocale::Russia)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::vector<Entry> entries;
    entries.reserve(firstIndex.size());
    for (size_t d = 0; d < firstIndex.size(); ++d) {
        const QString &key = keys[firstIndex[d]];
        entries.push_back({qsizetype(d), sortNumber(key), collator.sortKey(key)});
    }
    // Numbers first, whichever direction; then by value or by the text's key.
    const auto compare = [](const Entry &a, const Entry &b) {
        if (a.number.has_value() != b.number.has_value())
            return a.number.has_value() ? -1 : 1;
        return a.number ? (*a.number < *b.number   ? -1
                           : *a.number > *b.number ? 1
                                                   : 0)
                        : a.text.compare(b.text);
    };
    std::sort(entries.begin(), entries.end(),
              [&](const Entry &a, const Entry &b) { return compare(a, b) < 0; });
    // Texts that compare equal (other letter case) share a rank; descending
    // reverses the ranks within each group, never the groups.
    std::vector<std::pair<int, qint64>> rankOf(entries.size()); // group (numbers 0, texts 1), rank
    qint64 rank = 0;
    for (size_t e = 0; e < entries.size(); ++e) {
        if (e > 0 && compare(entries[e - 1], entries[e]) != 0)
            ++rank;
        rankOf[size_t(entries[e].distinct)] = {entries[e].number ? 0 : 1, descending ? -rank : rank};
    }
    // Each key's rank beside its index, sorted as pairs: the index breaks
    // ties, which keeps equal keys in their order.
    std::vector<std::pair<std::pair<int, qint64>, qsizetype>> ranked(size_t(keys.size()));
    for (qsizetype i = 0; i < keys.size(); ++i)
        ranked[size_t(i)] = {rankOf[size_t(distinct[size_t(i)])], i};
    std::sort(ranked.begin(), ranked.end());
    QList<qsizetype> order;
    order.reserve(keys.size());
    for (const auto &entry : ranked)
        order.append(entry.second);
    return order;
}

} // namespace catalog
