#pragma once

// The value forms of the KX5 format in one place: how the writer puts a value
// into an attribute, how the reader takes it out, which attributes the reader
// demands, and the default it uses for one that is missing. The KX6 export
// writes its values in the same forms.
//
// A missing attribute and an empty one differ: the default applies only when
// the attribute is missing, or, for the integer and money forms, when its text
// cannot be read as such a number.

#include "core/base/Money.h"
#include "exchange/kx5/Kx5Model.h"

#include <QString>

#include <optional>
#include <span>

namespace exchange::kx5 {

enum class Form {
    Integer, // decimal digits with an optional minus
    Id,      // an integer, 1 or more (0 only as a parent_id: no parent)
    Boolean, // "True" or "False"; only "True", letter case included, reads true
    Money,   // "." as the separator, at most four decimals, no trailing zeros
    Text,
};

// What the reader demands of an attribute before it loads the file.
enum class Requirement {
    None,
    Present,
    AtLeastZero, // present, a whole number, 0 or more
    AtLeastOne,  // present, a whole number, 1 or more
};

// The elements whose attributes the format lists.
enum class Element {
    Info,
    Value,
    Topic,
    Goods,
    Appendix,
    Image,
    Trait,
    Place,
    Set,
    Currency,
    Provider,
    Icon
};

struct AttributeRule
{
    const char *name;
    Form form;
    Requirement requirement;
    // The reader's value for a missing attribute; nullptr where a missing one
    // leaves the column empty (no currency, no supplier, an empty picture
    // setting).
    const char *defaultText;
};

// The element's attributes in the order the writer writes them (for
// `Appendix`, the five taken from the goods row and the description's own
// `template_type`).
std::span<const AttributeRule> rules(Element element);
// The rule of one attribute; nullptr for a name the format does not list.
const AttributeRule *rule(Element element, const char *name);

// --- Reading -------------------------------------------------------------

// Decimal digits with an optional leading minus, nothing else; nothing when
// the text is no whole number (or out of range).
std::optional<qint64> wholeNumber(const QString &text);
std::optional<qint64> wholeNumber(QByteArrayView text);
// Exactly "True" is true.
inline bool booleanValue(const QString &text)
{
    return text == QLatin1String("True");
}
// A decimal with "." as the separator; nothing when it is none.
std::optional<core::Money> moneyValue(const QString &text);

// The attribute's value with the format's default (0, false or the empty text
// where the table gives none). Integer and money texts that cannot be read
// give the default too.
qint64 integerOf(const Attributes &attributes, Element element, const char *name);
bool booleanOf(const Attributes &attributes, Element element, const char *name);
core::Money moneyOf(const Attributes &attributes, Element element, const char *name);
QString textOf(const Attributes &attributes, Element element, const char *name);
// For the columns a missing attribute leaves empty (the currency and supplier
// ids of a goods, the picture settings of an `Icon`): nothing when the
// attribute is missing; its number, or the default, or nothing, otherwise.
std::optional<qint64> optionalIntegerOf(const Attributes &attributes, Element element, const char *name);

// The outcome of the reader's check of one demanded attribute.
enum class Check { Ok, Missing, NotWholeNumber, BelowBound };
Check check(const Attributes &attributes, const AttributeRule &rule);

// --- Writing -------------------------------------------------------------

inline QString booleanText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}
inline QString moneyText(core::Money value)
{
    return value.toXmlText();
}
inline QString integerText(qint64 value)
{
    return QString::number(value);
}

} // namespace exchange::kx5
