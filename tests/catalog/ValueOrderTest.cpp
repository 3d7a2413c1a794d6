/*
 * Tests catalog::sortedOrder and catalog::sortNumber. sortedOrder returns a permutation of indices
 * into the keys: texts that read as numbers come ahead of every other text, numbers are compared
 * by value and other texts by a case-insensitive Russian collation. Descending reverses the order
 * inside each group, but numbers still come first. The helper `sorted` maps that permutation back
 * to texts. One test checks the result against a std::stable_sort that compares every pair, and
 * another pins which texts sortNumber accepts and the scaled integer it returns.
 */
#include "catalog/ValueOrder.h"

#include <gtest/gtest.h>

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <numeric>

using namespace Qt::StringLiterals;

namespace {

// Applies the index permutation from sortedOrder to the keys, so expectations can be written as
// texts; every index returned is used to index keys directly.
QStringList sorted(const QStringList &keys, bool descending)
{
    QStringList out;
    for (qsizetype i : catalog::sortedOrder(keys, descending))
        out.append(keys[i]);
    return out;
}

TEST(ValueOrder, NumbersFirstThenTextsAndDescendingStaysWithinEachGroup)
{
    const QStringList values{u"10"_s, u"9"_s, u"b"_s, u"A"_s, u"2.5"_s};
    EXPECT_EQ(sorted(values, false), (QStringList{u"2.5"_s, u"9"_s, u"10"_s, u"A"_s, u"b"_s}));
    // Descending gives 10, 9, 2.5 and then b, A: the number group still leads and only the order
    // inside each group flips.
    EXPECT_EQ(sorted(values, true), (QStringList{u"10"_s, u"9"_s, u"2.5"_s, u"b"_s, u"A"_s}));

    const QStringList articles{u"100"_s, u"20"_s, u"X1"_s, u"3.5"_s};
    EXPECT_EQ(sorted(articles, false), (QStringList{u"3.5"_s, u"20"_s, u"100"_s, u"X1"_s}));
    EXPECT_EQ(sorted(articles, true), (QStringList{u"100"_s, u"20"_s, u"3.5"_s, u"X1"_s}));
}

TEST(ValueOrder, RussianTextsIgnoreCaseAndEqualKeysKeepTheirOrder)
{
    // Ё sorts with Е, between Д and Ж, not where its code point would put it
    // (before А in capitals, after Я in small letters).
    EXPECT_EQ(sorted({u"яблоко"_s, u"Жук"_s, u"Ёлка"_s, u"дом"_s}, false),
              (QStringList{u"дом"_s, u"Ёлка"_s, u"Жук"_s, u"яблоко"_s}));
    const QStringList same{u"Чай"_s, u"ЧАЙ"_s, u"чай"_s};
    // The three spellings are equal when case is ignored, so their indices stay 0, 1, 2 in both
    // directions; descending does not reverse equal keys.
    EXPECT_EQ(catalog::sortedOrder(same, false), (QList<qsizetype>{0, 1, 2}));
    EXPECT_EQ(catalog::sortedOrder(same, true), (QList<qsizetype>{0, 1, 2}));
}

// Repeated texts (each distinct text is keyed once and ranked) come out as a
// stable sort comparing every pair would put them: repeats, texts equal but
// for letter case, numbers equal but for their spelling, interleaved.
TEST(ValueOrder, RepeatedTextsKeepTheOrderOfAPlainStableSort)
{
    const QStringList words{u"Чайник"_s, u"чайник"_s,  u"Ёж"_s, u"ЕЖ"_s, u"2"_s, u"2.0"_s,
                            u"10"_s,     u"самовар"_s, u""_s,   u"Ж"_s,  u"ё"_s, u"Е"_s};
    QStringList keys;
    // The index (i * 7 + i / 13) % 12 spreads the twelve words over 120 keys so that repeats are
    // interleaved; for example i = 13 gives (91 + 1) % 12 = 8, the empty text.
    for (int i = 0; i < 120; ++i)
        keys.append(words.at((i * 7 + i / 13) % words.size()));
    QCollator collator{QLocale(QLocale::Russian, QLocale::Russia)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    for (const bool descending : {false, true}) {
        QList<qsizetype> plain(keys.size());
        std::iota(plain.begin(), plain.end(), 0);
        // Reference order: a key with a number sorts before one without, numbers are compared by
        // value so "2" and "2.0" tie and keep their input order, and other texts go through the
        // collator.
        std::stable_sort(plain.begin(), plain.end(), [&](qsizetype a, qsizetype b) {
            const auto x = catalog::sortNumber(keys[a]), y = catalog::sortNumber(keys[b]);
            if (x.has_value() != y.has_value())
                return x.has_value();
            const int c = x ? (*x < *y ? -1 : *x > *y ? 1 : 0) : collator.compare(keys[a], keys[b]);
            return descending ? c > 0 : c < 0;
        });
        EXPECT_EQ(catalog::sortedOrder(keys, descending), plain) << (descending ? "descending" : "ascending");
    }
}

TEST(ValueOrder, WhatReadsAsANumber)
{
    struct Case
    {
        QString text;
        std::optional<qint64> value;
    };
    // The value is the number times 10000: "-1" gives -10000, "+2.5" gives 25000 and "999999.9999"
    // gives 9999999999. The rejected texts are a comma, 1234567 (seven digits before the point),
    // an exponent, a leading space, a trailing point, five decimals and a lone sign.
    const Case cases[] = {
        {u"-1"_s, -10000},       {u"+2.5"_s, 25000},     {u"999999.9999"_s, 9999999999},
        {u"2,5"_s, std::nullopt}, {u"1234567"_s, std::nullopt}, {u"1e3"_s, std::nullopt},
        {u""_s, std::nullopt},   {u" 1"_s, std::nullopt}, {u"1."_s, std::nullopt},
        {u"0.12345"_s, std::nullopt}, {u"-"_s, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(catalog::sortNumber(c.text), c.value) << c.text.toStdString();
}

} // namespace
