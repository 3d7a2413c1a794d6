/*
 * Checks how KX5 attribute values are read, checked and written, then runs a whole model through
 * the writer and back through the reader. readAsText looks up an attribute's rule by element and
 * name and uses the rule's form to pick the typed reader. It then turns that reader's result back
 * into text, so each table case compares one string. The demanded-attribute cases call check
 * against rules fetched the same way. The writer cases fix the text of money and booleans. The
 * last test writes a sample model with writeKx5, inspects the bytes, and requires readKx5 to give
 * back an equal model.
 */
#include "exchange/kx5/Kx5Values.h"
#include "exchange/kx5/Kx5Reader.h"
#include "exchange/kx5/Kx5Writer.h"
#include "platform/Win1251.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace exchange::kx5;
using exchange::Attributes;

namespace {

// What the reader makes of one attribute of one element: the attribute as
// written (or missing), the value with the format's default.
struct ReadCase
{
    // Printed with a failing expectation, so a table row can be found by its label.
    const char *what;
    // Element and name together select the AttributeRule that decides the form and the default.
    Element element;
    const char *name;
    std::optional<QString> written; // nothing: the attribute is missing
    QString expected;               // the value read, as text
};

// Builds an attribute list with at most one entry, so a case without a written value leaves the
// attribute missing rather than empty. A pair without a rule returns "<no rule>", which makes the
// comparison fail with a readable value instead of dereferencing null.
QString readAsText(const ReadCase &c)
{
    Attributes attributes;
    if (c.written)
        attributes.append(c.name, *c.written);
    // rule returns a pointer and gives null for an element and name it does not know.
    const AttributeRule *r = rule(c.element, c.name);
    if (!r)
        return u"<no rule>"_s;
    switch (r->form) {
    case Form::Boolean:
        return booleanText(booleanOf(attributes, c.element, c.name));
    case Form::Money:
        return moneyText(moneyOf(attributes, c.element, c.name));
    case Form::Integer:
    case Form::Id:
        // Icon settings and rules without default text go through optionalIntegerOf, so a missing
        // value shows as "<empty>". For example, Icon base_x missing gives "<empty>", while base_x
        // "abc" is expected to give "0".
        if (c.element == Element::Icon || r->defaultText == nullptr) {
            const std::optional<qint64> value = optionalIntegerOf(attributes, c.element, c.name);
            return value ? QString::number(*value) : u"<empty>"_s;
        }
        // Every other integer or id rule has a default text, and integerOf turns it into a number.
        return QString::number(integerOf(attributes, c.element, c.name));
    case Form::Text:
        return textOf(attributes, c.element, c.name);
    }
    // Reached only when form holds a value outside the listed enumerators.
    return {};
}

TEST(Kx5Values, ReaderTakesEachFormWithTheFormatsDefaults)
{
    // The rows mark where the reader departs from a loose reading. A missing Boolean takes its
    // default, but an empty one reads False. "12,50" reads as 0 because only a point separates
    // decimals. A kind of 0 is kept rather than replaced by the default 1.
    const ReadCase cases[] = {
        {"exactly True is true", Element::Goods, "active", u"True"_s, u"True"_s},
        {"small letters are false", Element::Goods, "active", u"true"_s, u"False"_s},
        {"a missing Boolean takes its default", Element::Goods, "active", {}, u"True"_s},
        {"an empty Boolean is false, not the default", Element::Goods, "active", u""_s, u"False"_s},
        {"a comma is no separator", Element::Goods, "price", u"12,50"_s, u"0"_s},
        {"a point is", Element::Goods, "price", u"12.50"_s, u"12.5"_s},
        {"money keeps four decimals", Element::Goods, "price", u"0.0345"_s, u"0.0345"_s},
        {"an unreadable rate gives the default", Element::Currency, "multiplex", u"abc"_s, u"1"_s},
        {"a missing text takes its default", Element::Goods, "seo_title", {}, u"{NAME}"_s},
        {"an empty text stays empty", Element::Goods, "seo_title", u""_s, u""_s},
        {"no kind gives 1", Element::Goods, "kind", {}, u"1"_s},
        {"a kind of 0 stays 0", Element::Goods, "kind", u"0"_s, u"0"_s},
        {"an unreadable integer gives the default", Element::Topic, "step_goods", u"1.5"_s, u"10"_s},
        {"a negative integer", Element::Set, "how", u"-3"_s, u"-3"_s},
        {"a picture setting that is no number gives its default", Element::Icon, "base_x", u"abc"_s, u"0"_s},
        {"a missing picture setting is empty", Element::Icon, "base_x", {}, u"<empty>"_s},
        {"the background colour's default", Element::Icon, "color_back", u"x"_s, u"16777215"_s},
        {"a missing currency id links nothing", Element::Goods, "curr_id", {}, u"<empty>"_s},
        {"an appendix without w", Element::Appendix, "w", {}, u"500"_s},
    };
    for (const ReadCase &c : cases)
        EXPECT_EQ(readAsText(c), c.expected) << c.what;
}

TEST(Kx5Values, CheckOfDemandedAttributes)
{
    // The rules are dereferenced without a check, so Info must have rules for id, parent_id and
    // name.
    const AttributeRule &id = *rule(Element::Info, "id");
    const AttributeRule &parent = *rule(Element::Info, "parent_id");
    const AttributeRule &name = *rule(Element::Info, "name");
    // Holds the rule by reference, so each row tests the very rule returned by rule(). In this
    // table, id must be a whole number above 0, parent_id accepts 0, and name accepts an empty
    // value but not a missing one.
    const struct
    {
        const AttributeRule &rule;
        Attributes attributes;
        Check expected;
    } cases[] = {
        {id, {{"id", u"7"_s}}, Check::Ok},
        {id, {}, Check::Missing},
        {id, {{"id", u"0"_s}}, Check::BelowBound},
        {id, {{"id", u"-3"_s}}, Check::BelowBound},
        {id, {{"id", u"x1"_s}}, Check::NotWholeNumber},
        {parent, {{"parent_id", u"0"_s}}, Check::Ok},
        {name, {{"name", u""_s}}, Check::Ok},
        {name, {}, Check::Missing},
    };
    for (const auto &c : cases)
        EXPECT_EQ(check(c.attributes, c.rule), c.expected) << c.rule.name;
}

TEST(Kx5Values, WriterForms)
{
    // The expected texts show the raw unit is one ten-thousandth: 345 gives "0.0345" and 999000
    // gives "99.9". Trailing zeros are dropped, so 12500000 gives "1250" with no point.
    EXPECT_EQ(moneyText(core::Money::fromRaw(12500000)), u"1250"_s);
    EXPECT_EQ(moneyText(core::Money::fromRaw(999000)), u"99.9"_s);
    EXPECT_EQ(moneyText(core::Money::fromRaw(345)), u"0.0345"_s);
    EXPECT_EQ(moneyText(core::Money::fromRaw(-25000)), u"-2.5"_s);
    EXPECT_EQ(booleanText(true), u"True"_s);
    EXPECT_EQ(booleanText(false), u"False"_s);
}

// Builds a model that reaches each kind of output the writer has. It holds Cyrillic text, a
// character outside Windows-1251 and markup characters in attribute values. It also has a TAB
// inside a name, empty attributes, icons nested at three levels, and an appendix with description
// HTML and a foreign child element. A second goods carries only an id and a name.
Kx5File sampleModel()
{
    Kx5File file;
    file.root = {{"version", u"2.1"_s}, {"generate", u"Korvex Shop v5.4.0.1"_s}};
    file.goodsList = {{"date_time", u"2026-01-02 03:04:05"_s}, {"with_base_file", u"True"_s}};
    Info info{{{"id", u"1"_s}, {"parent_id", u"0"_s}, {"name", u"Цвет € ✓"_s}, {"descr", u""_s}}, {}};
    info.values.append(
        {{{"id", u"4"_s}, {"name", u"Красный"_s}}, Icon{{{"icon_file", u"info_value4.jpg"_s}}}});
    info.values.append({{{"id", u"5"_s}, {"name", u"A & <B> \"C\""_s}}, {}});
    file.infos.append(info);
    file.topics.append({{{"id", u"3"_s}, {"parent_id", u"0"_s}, {"name", u"Раздел"_s}}, {}});
    Goods goods;
    goods.attributes = {
        {"id", u"9"_s}, {"name", u"Стол\tбольшой"_s}, {"price", u"12.5"_s}, {"curr_id", u""_s}};
    goods.icon = Icon{{{"icon_file", u"store9.jpg"_s},
                       {"base_file", u"store9.jpg"_s},
                       {"base_x", u"1"_s},
                       {"pos_center", u"True"_s},
                       {"border_file", u""_s}}};
    Appendix appendix;
    appendix.attributes = {{"title", u"Описание"_s}, {"template_type", u"1"_s}, {"open_type", u"0"_s}};
    appendix.makeContent().images.append(
        {{{"type", u"0"_s}, {"descr", u"Вид"_s}}, Icon{{{"icon_file", u"p_1.jpg"_s}}}});
    appendix.makeContent().images.append({{{"type", u"1"_s}, {"descr", u""_s}}, {}});
    appendix.makeContent().hasDescription = true;
    appendix.makeContent().description = u"<p>Текст ✓ &amp; “кавычки”</p>"_s;
    // An unknown child element is kept as its raw markup text, so the round trip checks it comes
    // back unchanged.
    appendix.makeContent().otherChildren.append(u"<Extra a=\"1\"><b>x</b></Extra>"_s);
    goods.makeParts().appendix = appendix;
    goods.makeParts().traits = {{{"info_id", u"1"_s}, {"value_id", u"4"_s}}};
    goods.makeParts().places = {{{"topic_id", u"3"_s}, {"pos", u"0"_s}},
                                {{"topic_id", u"77"_s}, {"pos", u"2"_s}}};
    goods.makeParts().sets = {{{"goods_id", u"10"_s}, {"how", u"2"_s}}};
    file.goods.append(goods);
    Goods bare;
    bare.attributes = {{"id", u"10"_s}, {"name", u""_s}};
    file.goods.append(bare);
    file.currencies = {
        {{"id", u"1"_s}, {"name", u"руб."_s}, {"multiplex", u"1"_s}, {"division", u"False"_s}}};
    file.providers = {{{"id", u"2"_s}, {"name", u"Поставщик"_s}}};
    return file;
}

TEST(Kx5Values, ModelToBytesToModelIsTheIdentity)
{
    const Kx5File model = sampleModel();
    const QByteArray bytes = writeKx5(model);
    // The code page, a declaration naming it, no indentation; characters the
    // code page cannot hold as references, "€" as its own byte.
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"windows-1251\"?><KX5 version=\"2.1\""));
    EXPECT_FALSE(bytes.contains('\n'));
    // The expected bytes come from encoding text that already holds the reference, so the
    // comparison is made on encoded bytes, not decoded characters.
    EXPECT_TRUE(bytes.contains(platform::Win1251::encode(u"Цвет \u20AC &#10003;"_s))) << bytes.constData();
    // The reference must be written once; escaping it again would turn its ampersand into "&amp;".
    EXPECT_TRUE(bytes.contains("&amp;#10003;") == false);
    // Equality of the whole model shows that reading undoes writing, including the escaped markup
    // characters, the TAB and the empty attributes.
    EXPECT_EQ(readKx5(bytes), model);
}

} // namespace
