/*
 * Holds the KX5 attribute tables, one per element, and the functions that read attribute values
 * against them. Each row gives an attribute's name, form, requirement and default text. rules()
 * picks an element's table and rule() finds a row in it by name. The typed readers parse the
 * attribute's text with wholeNumber or moneyValue and, when it is missing or unreadable, parse the
 * row's default text the same way. check() applies a row's requirement before the file is loaded.
 */
#include "exchange/kx5/Kx5Values.h"

#include <cstring>

namespace exchange::kx5 {
namespace {

using F = Form;
using R = Requirement;

// In this table only the demanded attributes lack a default, since check() refuses a file without
// them before any reader needs one.
constexpr AttributeRule kInfo[] = {
    {"id", F::Id, R::AtLeastOne, nullptr},       {"parent_id", F::Id, R::AtLeastZero, nullptr},
    {"name", F::Text, R::Present, nullptr},      {"descr", F::Text, R::None, ""},
    {"in_main", F::Boolean, R::None, "False"},   {"in_preview", F::Boolean, R::None, "True"},
    {"in_family", F::Boolean, R::None, "False"}, {"is_folder", F::Boolean, R::None, "False"},
    {"key_name", F::Text, R::None, ""},
};

constexpr AttributeRule kValue[] = {
    {"id", F::Id, R::AtLeastOne, nullptr},
    {"name", F::Text, R::Present, nullptr},
};

constexpr AttributeRule kTopic[] = {
    {"id", F::Id, R::AtLeastOne, nullptr},
    {"parent_id", F::Id, R::AtLeastZero, nullptr},
    {"name", F::Text, R::Present, nullptr},
    {"full_descr", F::Text, R::None, ""},
    {"active", F::Boolean, R::None, "True"},
    {"is_type", F::Integer, R::None, "0"},
    {"link", F::Text, R::None, ""},
    {"seo_title", F::Text, R::None, ""},
    {"seo_descr", F::Text, R::None, ""},
    {"seo_keywords", F::Text, R::None, ""},
    {"seo_link", F::Text, R::None, ""},
    {"seo_psu", F::Text, R::None, ""},
    {"in_xml", F::Boolean, R::None, "True"},
    {"div_before", F::Boolean, R::None, "False"},
    {"in_cat_left", F::Boolean, R::None, "False"},
    {"in_cat_center", F::Boolean, R::None, "False"},
    {"in_cat_menu", F::Boolean, R::None, "False"},
    {"in_cat_down", F::Boolean, R::None, "False"},
    {"template_name", F::Text, R::None, "main.htm"},
    {"templates_goods", F::Text, R::None, "dir"},
    {"main_goods_col", F::Integer, R::None, "1"},
    {"step_goods", F::Integer, R::None, "10"},
    {"new_goods_col", F::Integer, R::None, "1"},
    {"new_goods_how", F::Integer, R::None, "1"},
    {"hit_goods_col", F::Integer, R::None, "1"},
    {"hit_goods_how", F::Integer, R::None, "1"},
    {"sub_sec_type", F::Integer, R::None, "0"},
    {"order_by_voice", F::Boolean, R::None, "True"},
};

// The three currency ids and provider_id have neither a requirement nor a default, so
// optionalIntegerOf gives nothing for them when they are missing or unreadable.
constexpr AttributeRule kGoods[] = {
    {"id", F::Id, R::AtLeastOne, nullptr},
    {"name", F::Text, R::Present, nullptr},
    {"code", F::Text, R::None, ""},
    {"descr", F::Text, R::None, ""},
    {"price", F::Money, R::None, "0"},
    {"curr_id", F::Id, R::None, nullptr},
    {"disc_price", F::Money, R::None, "0"},
    {"disc_price_curr_id", F::Id, R::None, nullptr},
    {"prov_price", F::Money, R::None, "0"},
    {"prov_price_curr_id", F::Id, R::None, nullptr},
    {"provider_id", F::Id, R::None, nullptr},
    {"meas", F::Text, R::None, ""},
    {"status", F::Integer, R::None, "0"},
    {"active", F::Boolean, R::None, "True"},
    {"part_proc", F::Money, R::None, "0"},
    {"step_order", F::Integer, R::None, "1"},
    {"min_order", F::Integer, R::None, "1"},
    {"tax", F::Money, R::None, "0"},
    {"how", F::Integer, R::None, "1"},
    {"kind", F::Integer, R::None, "1"},
    {"seo_title", F::Text, R::None, "{NAME}"},
    {"seo_descr", F::Text, R::None, "{DESCR}"},
    {"seo_keywords", F::Text, R::None, ""},
    {"seo_link", F::Text, R::None, "{NAME}"},
    {"seo_alt", F::Text, R::None, "{NAME}"},
    {"seo_psu", F::Text, R::None, ""},
    {"in_xml", F::Boolean, R::None, "True"},
};

// Only template_type is demanded; the other five fall back to their defaults, e.g. a missing `w`
// reads as 500.
constexpr AttributeRule kAppendix[] = {
    {"template_type", F::Integer, R::AtLeastZero, nullptr},
    {"open_type", F::Integer, R::None, "0"},
    {"x", F::Integer, R::None, "0"},
    {"y", F::Integer, R::None, "0"},
    {"w", F::Integer, R::None, "500"},
    {"h", F::Integer, R::None, "400"},
};

constexpr AttributeRule kImage[] = {
    {"type", F::Integer, R::Present, nullptr},
};

// Both ids are demanded and must be 1 or more, so neither needs a default.
constexpr AttributeRule kTrait[] = {
    {"info_id", F::Id, R::AtLeastOne, nullptr},
    {"value_id", F::Id, R::AtLeastOne, nullptr},
};

constexpr AttributeRule kPlace[] = {
    {"topic_id", F::Id, R::AtLeastOne, nullptr},
    {"pos", F::Integer, R::None, "0"},
};

constexpr AttributeRule kSet[] = {
    {"goods_id", F::Id, R::AtLeastOne, nullptr},
    {"how", F::Integer, R::None, "1"},
};

constexpr AttributeRule kCurrency[] = {
    {"id", F::Id, R::AtLeastOne, nullptr},
    {"name", F::Text, R::Present, nullptr},
    {"multiplex", F::Money, R::None, "1"},
    {"division", F::Boolean, R::None, "False"},
};

constexpr AttributeRule kProvider[] = {
    {"id", F::Id, R::AtLeastOne, nullptr}, {"name", F::Text, R::Present, nullptr},
    {"manager", F::Text, R::None, ""},     {"email", F::Text, R::None, ""},
    {"phone", F::Text, R::None, ""},
};

// The picture settings: a text that is no whole number gives these; a missing
// attribute leaves the column empty.
constexpr AttributeRule kIcon[] = {
    {"icon_file", F::Text, R::Present, nullptr},
    {"base_file", F::Text, R::None, nullptr},
    {"base_x", F::Integer, R::None, "0"},
    {"base_y", F::Integer, R::None, "0"},
    {"base_w", F::Integer, R::None, "5"},
    {"base_h", F::Integer, R::None, "5"},
    {"icon_x", F::Integer, R::None, "0"},
    {"icon_y", F::Integer, R::None, "0"},
    {"icon_w", F::Integer, R::None, "10"},
    {"icon_h", F::Integer, R::None, "10"},
    {"pos_center", F::Boolean, R::None, nullptr},
    {"color_trans", F::Integer, R::None, "0"},
    {"color_back", F::Integer, R::None, "16777215"},
    {"border_w", F::Integer, R::None, "0"},
    {"border_file", F::Text, R::None, nullptr},
};

// For a name the table does not list, the fallback rule has no requirement and no default, so the
// readers give 0, false, an empty text or nothing.
const AttributeRule &ruleOrFallback(Element element, const char *name)
{
    // Static storage, because a reference to it is returned.
    static constexpr AttributeRule kUnlisted{"", F::Text, R::None, nullptr};
    const AttributeRule *found = rule(element, name);
    return found ? *found : kUnlisted;
}

// A nullptr default becomes a null QString, which wholeNumber and booleanValue read as nothing and
// false.
QString defaultText(const AttributeRule &rule)
{
    return rule.defaultText ? QString::fromLatin1(rule.defaultText) : QString();
}

} // namespace

// Each table converts to a span over static storage, so the span stays valid for the whole run.
std::span<const AttributeRule> rules(Element element)
{
    switch (element) {
    case Element::Info:
        return kInfo;
    case Element::Value:
        return kValue;
    case Element::Topic:
        return kTopic;
    case Element::Goods:
        return kGoods;
    case Element::Appendix:
        return kAppendix;
    case Element::Image:
        return kImage;
    case Element::Trait:
        return kTrait;
    case Element::Place:
        return kPlace;
    case Element::Set:
        return kSet;
    case Element::Currency:
        return kCurrency;
    case Element::Provider:
        return kProvider;
    case Element::Icon:
        return kIcon;
    }
    // Reached only for a value outside the enumerators; the empty span makes rule() find nothing.
    return {};
}

// A linear scan with strcmp, so `name` must be a NUL-terminated string; the pointer returned
// points into a static table.
const AttributeRule *rule(Element element, const char *name)
{
    for (const AttributeRule &candidate : rules(element)) {
        if (std::strcmp(candidate.name, name) == 0)
            return &candidate;
    }
    return nullptr;
}

std::optional<qint64> wholeNumber(const QString &text)
{
    // Anything but ASCII is no digit, and Latin-1 keeps it from being one.
    return wholeNumber(QByteArrayView(text.toLatin1()));
}

// Examples: "-" gives nothing (start equals size), "-12" gives -12, "007" gives 7, and "+5", " 5"
// and "1.0" give nothing, since any byte other than a digit after the optional minus fails.
std::optional<qint64> wholeNumber(QByteArrayView text)
{
    const qsizetype start = text.startsWith('-') ? 1 : 0;
    if (text.size() == start)
        return std::nullopt;
    for (qsizetype i = start; i < text.size(); ++i) {
        if (text.at(i) < '0' || text.at(i) > '9')
            return std::nullopt;
    }
    // The loop has already let through only digits, so here toLongLong fails only on overflow,
    // e.g. twenty nines.
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// Example: "1.5" goes on to Money::parseXml, while " 1.5" is refused here.
std::optional<core::Money> moneyValue(const QString &text)
{
    // The machine form, strictly: no blanks around it either.
    if (text.trimmed() != text)
        return std::nullopt;
    return core::Money::parseXml(text);
}

// Reads the raw bytes without decoding them. Example: Topic step_goods given as "abc" or missing
// reads 10; a name outside the table reads 0 because its default text parses to nothing.
qint64 integerOf(const Attributes &attributes, Element element, const char *name)
{
    const AttributeRule &r = ruleOrFallback(element, name);
    const std::optional<qint64> fallback = wholeNumber(defaultText(r));
    if (const std::optional<QByteArrayView> text = attributes.raw(name)) {
        if (const std::optional<qint64> value = wholeNumber(*text))
            return *value;
    }
    return fallback.value_or(0);
}

// A present attribute decides alone: "true", "1" or an empty text all read false, and the default
// is used only when the attribute is missing, e.g. a missing Topic `active` reads true.
bool booleanOf(const Attributes &attributes, Element element, const char *name)
{
    if (const std::optional<QByteArrayView> text = attributes.raw(name))
        return *text == QByteArrayView("True");
    return booleanValue(defaultText(ruleOrFallback(element, name)));
}

// Takes the decoded text, because moneyValue takes a QString. An unreadable text such as "1,5"
// falls back to the default ("0" for Goods price); if the default is unreadable too, the result is
// core::Money().
core::Money moneyOf(const Attributes &attributes, Element element, const char *name)
{
    const std::optional<QString> text = attributes.find(name);
    if (text) {
        if (const std::optional<core::Money> value = moneyValue(*text))
            return *value;
    }
    return moneyValue(defaultText(ruleOrFallback(element, name))).value_or(core::Money());
}

// A present but empty attribute stays empty; only a missing one takes the default, e.g. Goods
// seo_title becomes "{NAME}".
QString textOf(const Attributes &attributes, Element element, const char *name)
{
    const std::optional<QString> text = attributes.find(name);
    return text ? *text : defaultText(ruleOrFallback(element, name));
}

// Examples: Icon base_w "x" gives 5 from the default, while Goods curr_id "x" gives nothing, since
// that row has no default.
std::optional<qint64> optionalIntegerOf(const Attributes &attributes, Element element, const char *name)
{
    const std::optional<QByteArrayView> text = attributes.raw(name);
    if (!text)
        return std::nullopt;
    if (const std::optional<qint64> value = wholeNumber(*text))
        return value;
    return wholeNumber(defaultText(ruleOrFallback(element, name)));
}

// A Present rule accepts any text, even an empty one. Examples: Trait info_id "0" gives
// BelowBound, Topic parent_id "0" gives Ok, and "x" gives NotWholeNumber.
Check check(const Attributes &attributes, const AttributeRule &rule)
{
    const std::optional<QByteArrayView> text = attributes.raw(rule.name);
    if (rule.requirement == Requirement::None)
        return Check::Ok;
    if (!text)
        return Check::Missing;
    if (rule.requirement == Requirement::Present)
        return Check::Ok;
    const std::optional<qint64> value = wholeNumber(*text);
    if (!value)
        return Check::NotWholeNumber;
    // AtLeastZero is the only other requirement that reaches this line, so it takes the bound 0.
    const qint64 bound = rule.requirement == Requirement::AtLeastOne ? 1 : 0;
    return *value < bound ? Check::BelowBound : Check::Ok;
}

} // namespace exchange::kx5
