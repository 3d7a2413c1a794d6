/*
 * Pins the reading of price cells. Each cell goes through ParseNumber and ParsePriceWithCurrency,
 * which must give the same Money, and the second also returns the text it took as the currency. A
 * separate test matches currency names through CurrencyNames and PriceCurrNormal.
 */
#include "exchange/common/Numbers.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using core::Money;
using exchange::CurrencyNames;

namespace {

struct NumberCase
{
    QString cell;
    // For example, 12345000 is 1234.5, read from "1 234,50 руб.".
    std::int64_t raw; // ten-thousandths
    QString currency;
};

class PriceCells : public testing::TestWithParam<NumberCase>
{
};

TEST_P(PriceCells, ReadAsTheSeparatorsAndCurrencyNamesSay)
{
    const NumberCase &c = GetParam();
    EXPECT_EQ(exchange::ParseNumber(c.cell), Money::fromRaw(c.raw)) << c.cell.toStdString();
    const exchange::PriceText price = exchange::ParsePriceWithCurrency(c.cell);
    EXPECT_EQ(price.value, Money::fromRaw(c.raw)) << c.cell.toStdString();
    EXPECT_EQ(price.currency, c.currency) << c.cell.toStdString();
}

// Fifth decimals are rounded half to even: "0.00025" gives raw 2, "0.00035" gives 4, and
// "0.000251" goes above the half and gives 3. A minus sign is not kept, so "-5" reads as 5.
INSTANTIATE_TEST_SUITE_P(
    Cells, PriceCells,
    testing::Values(NumberCase{u""_s, 0, u""_s}, NumberCase{u"1 234,50 руб."_s, 12345000, u"руб."_s},
                    NumberCase{u"1.234,50"_s, 12345, u""_s}, NumberCase{u"100 руб."_s, 1000000, u""_s},
                    NumberCase{u"10 руб 50 коп"_s, 10500000, u"коп"_s}, NumberCase{u"USD 15"_s, 150000, u""_s},
                    NumberCase{u"-5"_s, 50000, u""_s}, NumberCase{u"12.345678"_s, 123457, u""_s},
                    NumberCase{u"0.00025"_s, 2, u""_s}, NumberCase{u"0.00035"_s, 4, u""_s},
                    NumberCase{u"0.000251"_s, 3, u""_s}, NumberCase{u",5"_s, 5000, u""_s},
                    NumberCase{u"."_s, 0, u""_s}, NumberCase{u"abc"_s, 0, u"abc"_s},
                    NumberCase{u"12345678901234567890"_s, 0, u""_s},
                    // The largest money value, and a cell that only exceeds it
                    // once its fifth decimal has been rounded.
                    NumberCase{u"922337203685477.5807"_s, std::numeric_limits<std::int64_t>::max(), u""_s},
                    NumberCase{u"922337203685477.58075"_s, 0, u""_s},
                    NumberCase{u"922337203685477.58074"_s, std::numeric_limits<std::int64_t>::max(), u""_s},
                    // Digits of other scripts are no digits here.
                    NumberCase{u"١٢3"_s, 30000, u""_s}, NumberCase{u"15 U S D"_s, 150000, u"USD"_s},
                    NumberCase{u"0007\t€"_s, 70000, u"€"_s}));

TEST(CurrencyNames, FindTheFirstRowWhoseNameMatchesWithoutBlanksOrCase)
{
    // Rows 2 and 3 both match "usd" once blanks and case are ignored.
    const CurrencyNames names({{u"Руб"_s, 1}, {u"U S D"_s, 2}, {u"usd"_s, 3}, {u"ЕВРО"_s, 4}});
    struct Case
    {
        QString cell;
        qint64 id;
    } cases[] = {{u"15 usd"_s, 2}, {u"15 USD"_s, 2}, {u"15 U S D"_s, 2}, {u"10 руб"_s, 1},
                 {u"10 РУБ"_s, 1}, {u"3 евро"_s, 4}, {u"3 фунта"_s, 0}, {u"100 руб."_s, 0},
                 {u"USD 15"_s, 0}, {u""_s, 0}};
    for (const Case &c : cases) {
        // currencyId 0 means no row matched.
        EXPECT_EQ(exchange::PriceCurrNormal(c.cell, names).currencyId, c.id) << c.cell.toStdString();
    }
    // The whole result is compared: the value 1234.50 (raw 12345000) together with row id 1.
    EXPECT_EQ(exchange::PriceCurrNormal(u"1 234,50 Руб"_s, names),
              (exchange::PriceWithCurrencyId{Money::fromRaw(12345000), 1}));
}

} // namespace
