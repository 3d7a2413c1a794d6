#include "platform/ReportTemplate.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using platform::ReportData;
using platform::ReportDataSet;
using platform::ReportRow;

namespace {

// Two orders, each with its goods lines as a detail set; the set answers to
// two names and writes one field a second way.
ReportData twoOrders()
{
    ReportDataSet goodsA{.names = {u"Goods"_s}, .fields = {u"name"_s, u"tax"_s},
                         .fieldAliases = {{u"Tax"_s, u"tax"_s}}, .rows = {}};
    goodsA.rows.push_back({.values = {u"Чай"_s, u"10"_s}, .details = {}});
    goodsA.rows.push_back({.values = {u"Кофе"_s, u"20"_s}, .details = {}});
    ReportDataSet goodsB = goodsA;
    goodsB.rows.clear();

    ReportDataSet orders{.names = {u"ArchiveOrder"_s, u"ArchRepOrders"_s}, .fields = {u"code"_s, u"total"_s},
                         .fieldAliases = {}, .rows = {}};
    orders.rows.push_back({.values = {u"A-1"_s, u"30,00"_s}, .details = {goodsA}});
    orders.rows.push_back({.values = {u"A-2"_s, u"0,00"_s}, .details = {goodsB}});

    ReportData data;
    data.variables = {{u"Curr"_s, u"руб."_s}};
    data.sets.push_back(orders);
    data.objects = {{u"HeaderPart"_s, false}, {u"Shown"_s, true}};
    return data;
}

TEST(ReportTemplateFill, PlacesVariablesSetsDetailsAliasesAndNamedParts)
{
    struct Case
    {
        QString text;
        QString filled;
    };
    const Case cases[] = {
        {u"<p>{{Curr}}</p>"_s, u"<p>руб.</p>"_s},
        // Each order with its own lines; the second order's empty detail set
        // prints nothing rather than the first order's lines.
        {u"{{#ArchRepOrders}}[{{code}}:{{#Goods}}{{name}}/{{Tax}};{{/Goods}}]{{/ArchRepOrders}}"_s,
         u"[A-1:Чай/10;Кофе/20;][A-2:]"_s},
        {u"{{#ArchiveOrder}}{{code}} {{Curr}};{{/ArchiveOrder}}"_s, u"A-1 руб.;A-2 руб.;"_s},
        {u"a{{#HeaderPart}}партнер{{/HeaderPart}}b{{#Shown}}c{{/Shown}}{{^HeaderPart}}d{{/HeaderPart}}"_s, u"abcd"_s},
        // Partials are not offered: a template cannot pull in another file.
        {u"x{{> /etc/passwd}}y"_s, u"xy"_s},
    };
    const ReportData data = twoOrders();
    for (const Case &c : cases)
        EXPECT_EQ(platform::fillReportTemplate(c.text, data), c.filled) << c.text.toStdString();
}

TEST(ReportTemplateFill, ValuesAreEscapedSoAQuoteOrTagInDataCannotBreakThePage)
{
    ReportData data;
    data.variables = {{u"Name"_s, u"\"Ромашка\" & <b>'Ко'</b>"_s}};
    EXPECT_EQ(platform::fillReportTemplate(u"<td title=\"{{Name}}\">{{Name}}</td>"_s, data),
              u"<td title=\"&quot;Ромашка&quot; &amp; &lt;b&gt;&apos;Ко&apos;&lt;/b&gt;\">"
              "&quot;Ромашка&quot; &amp; &lt;b&gt;&apos;Ко&apos;&lt;/b&gt;</td>"_s);
}

TEST(ReportTemplateFill, APageOfManyRowsComesWholeWithEveryCharacterInPlace)
{
    // Far longer than the pieces the filled page is gathered in; Cyrillic,
    // characters beyond 16 bits and byte-order marks all through it (only a
    // leading one is dropped, as a page read from UTF-8 drops it).
    ReportDataSet rows{.names = {u"Rows"_s}, .fields = {u"name"_s}, .fieldAliases = {}, .rows = {}};
    QString expected;
    for (int i = 0; i < 30000; ++i) {
        const QString name = u"Чай №%1 \U0001F375\uFEFF"_s.arg(i);
        rows.rows.push_back({.values = {name}, .details = {}});
        expected += u"<p>"_s + name + u" руб.</p>\n"_s;
    }
    ReportData data;
    data.variables = {{u"Curr"_s, u"руб."_s}};
    data.sets.push_back(std::move(rows));
    EXPECT_EQ(platform::fillReportTemplate(u"\uFEFF{{#Rows}}<p>{{name}} {{Curr}}</p>\n{{/Rows}}"_s, data), expected);
}

TEST(ReportTemplateFill, BrokenTemplateNamesItsLine)
{
    struct Case
    {
        QString text;
        int line;
        QString fault;
    };
    const Case cases[] = {
        {u"<html>\n<body>\n{{#Goods}}\n<p>{{name}}</p>\n</body>"_s, 3, u"раздел \"Goods\" открыт, но не закрыт"_s},
        {u"<p>\nтекст\n{{/Goods}}\n"_s, 3, u"раздел \"Goods\" закрыт, но не был открыт"_s},
        {u"строка\nстрока\nстрока\n<p>{{Curr</p>"_s, 4, u"тег не закрыт"_s},
    };
    for (const Case &c : cases) {
        try {
            platform::fillReportTemplate(c.text, twoOrders());
            ADD_FAILURE() << "no error for " << c.text.toStdString();
        } catch (const platform::ReportTemplateError &error) {
            EXPECT_EQ(error.line(), c.line) << c.text.toStdString();
            EXPECT_EQ(error.message(), u"Ошибка в шаблоне отчета, строка %1: %2."_s.arg(c.line).arg(c.fault));
        }
    }
}

} // namespace
