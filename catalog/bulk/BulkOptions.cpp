/*
 * Checks the bulk-modification window's texts and turns them into one BulkOptions value, or into
 * the error text of the first field that fails. The money fields are read first through readMoney
 * and the integer edits next through a table walked by one loop. The values are copied into the
 * options only after every check has passed, and only for the boxes that are ticked, so a failing
 * field leaves no partly built result.
 */
#include "catalog/bulk/BulkOptions.h"

#include <limits>

using namespace Qt::StringLiterals;

namespace catalog {

namespace {

// Both limits are qint64 so readInteger compares them with the qint64 it parses, without a
// narrowing cast.
constexpr qint64 kIntegerMax = std::numeric_limits<qint32>::max();  // an INTEGER column
constexpr qint64 kSmallIntMax = std::numeric_limits<qint16>::max(); // a SMALLINT column

// The "0" rule: the text with "0" in front must read as a money number, so an
// empty text is 0 and a leading sign makes it unreadable.
std::optional<core::Money> readMoney(const QString &text)
{
    // Example: "12,50" becomes "012,50" before it is parsed.
    return core::Money::parseLocale(QString(u'0' + text));
}

// The same rule for integers: digits only (blanks around are ignored), at most
// `maximum`.
std::optional<qint64> readInteger(const QString &text, qint64 maximum)
{
    // Examples: "  42 " becomes "042" and reads 42; "" becomes "0" and reads 0; "-5" becomes "0-5"
    // and is refused by the digit loop.
    const QString digits = QString(u'0' + text.trimmed());
    for (QChar c : digits)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    bool ok = false;
    // A digit string too long for qint64 sets ok to false, so it is refused rather than wrapping
    // around.
    const qint64 value = digits.toLongLong(&ok);
    if (!ok || value > maximum)
        return std::nullopt;
    return value;
}

// An unticked box yields nullopt even when its edit holds text.
std::optional<QString> textIf(bool ticked, const QString &text)
{
    return ticked ? std::optional<QString>(text) : std::nullopt;
}

} // namespace

QString wrongFieldMessage(const QString &caption)
{
    return u"Неправильное значение в поле \"%1\""_s.arg(caption);
}

// The checks run in a fixed order, so only the first failing field is reported. Nothing is written
// into `o` until every check has passed.
std::variant<BulkOptions, QString> readBulkOptions(const BulkTexts &t)
{
    const std::optional<core::Money> sale = readMoney(t.discPriceText);
    // The check runs before the tick is looked at, so an untouched sale edit still has to read.
    if (!sale || *sale > core::Money::fromUnits(100))
        return wrongFieldMessage(u"Объявить распродажу"_s);
    const std::optional<core::Money> priceSet = readMoney(t.priceSet);
    if (!priceSet)
        return wrongFieldMessage(u"Цена"_s);
    // The fixed price and the multiplier share the caption "Цена", so the message does not tell
    // which of the two failed.
    const std::optional<core::Money> priceMult = readMoney(t.priceMult);
    if (!priceMult)
        return wrongFieldMessage(u"Цена"_s);
    const std::optional<core::Money> tax = readMoney(t.taxText);
    if (!tax)
        return wrongFieldMessage(u"Такса"_s);
    const std::optional<core::Money> partProc = readMoney(t.partProcText);
    if (!partProc)
        return wrongFieldMessage(u"Партнерский процент"_s);
    // Left empty for the other rules. It is dereferenced only under the same rule at the
    // ProviderMultiply case below.
    std::optional<core::Money> provMult;
    if (t.priceRule == PriceRule::ProviderMultiply) {
        provMult = readMoney(t.provPriceMult);
        if (!provMult)
            return wrongFieldMessage(u"Цена"_s);
    }

    BulkOptions o;
    struct IntegerField
    {
        bool ticked;
        // A reference to a BulkTexts member. It stays valid because the table lives only inside
        // this call.
        const QString &text;
        qint64 maximum;
        QString caption;
        qint64 *target;
    };
    // The values are parsed into locals and copied into the options only once every field has
    // read. codeStart is the one exception: an unticked box leaves it at 0.
    qint64 how = 0, stepOrder = 0, minOrder = 0;
    std::array<qint64, 4> popup{};
    // The row order is the order of checking. The four pop-up rows share one caption and one tick.
    const IntegerField integers[] = {
        {t.code, t.codeStart, kIntegerMax, u"Автокодировка"_s, &o.codeStart},
        {t.how, t.howText, kIntegerMax, u"Количество"_s, &how},
        {t.stepOrder, t.stepOrderText, kIntegerMax, u"Шаг заказа"_s, &stepOrder},
        {t.minOrder, t.minOrderText, kIntegerMax, u"Мин количество"_s, &minOrder},
        {t.apendix, t.xposText, kSmallIntMax, u"Параметры выпадающего окна"_s, &popup[0]},
        {t.apendix, t.yposText, kSmallIntMax, u"Параметры выпадающего окна"_s, &popup[1]},
        {t.apendix, t.wText, kSmallIntMax, u"Параметры выпадающего окна"_s, &popup[2]},
        {t.apendix, t.hText, kSmallIntMax, u"Параметры выпадающего окна"_s, &popup[3]},
    };
    for (const IntegerField &field : integers) {
        if (!field.ticked)
            continue;
        const std::optional<qint64> value = readInteger(field.text, field.maximum);
        if (!value)
            return wrongFieldMessage(field.caption);
        *field.target = *value;
    }

    if (t.code)
        o.codePrefix = t.codePrefix;
    if (t.price) {
        switch (t.priceRule) {
        case PriceRule::Set:
            // The fixed price is rounded to cents. The multipliers keep their full precision.
            o.price = PriceChange{PriceRule::Set, priceSet->roundedToCents(), false};
            break;
        case PriceRule::Multiply:
            o.price = PriceChange{PriceRule::Multiply, *priceMult, false};
            break;
        case PriceRule::ProviderMultiply:
            o.price = PriceChange{PriceRule::ProviderMultiply, *provMult, t.provCurrCopy};
            break;
        }
    }
    if (t.how)
        o.how = how;
    if (t.stepOrder)
        o.stepOrder = stepOrder;
    if (t.minOrder)
        o.minOrder = minOrder;
    if (t.tax)
        o.tax = tax->roundedToCents();
    if (t.discPrice)
        o.salePercent = *sale;
    if (t.partProc)
        o.partProc = partProc->roundedToCents();
    if (t.status)
        o.status = t.statusValue;
    // The unit text is cut to 20 characters and the SEO texts below are cut to 255.
    o.meas = textIf(t.meas, t.measText.left(20));
    if (t.active)
        o.active = t.activeValue;
    if (t.inXml)
        o.inXml = t.inXmlValue;
    if (t.currency)
        o.currencyId = t.currencyId;
    if (t.currencyProv)
        o.currencyProvId = t.currencyProvId;
    if (t.provider)
        o.providerId = t.providerId;
    o.seoTitle = textIf(t.seoTitle, t.seoTitleText.left(255));
    o.seoDescr = textIf(t.seoDescr, t.seoDescrText.left(255));
    o.seoKeywords = textIf(t.seoKeywords, t.seoKeywordsText.left(255));
    o.seoLink = textIf(t.seoLink, t.seoLinkText.left(255));
    o.seoAlt = textIf(t.seoAlt, t.seoAltText.left(255));
    if (t.apendixType)
        o.apendixType = t.apendixTypeValue;
    if (t.apendix)
        o.popup = std::array<int, 4>{int(popup[0]), int(popup[1]), int(popup[2]), int(popup[3])};
    // The rule flags and the provider limit are copied whether or not any box is ticked.
    o.setFalse = t.setFalse;
    o.setTrue = t.setTrue;
    o.setYes = t.setYes;
    o.setNo = t.setNo;
    o.xmlHowFalse = t.xmlHowFalse;
    o.xmlHowTrue = t.xmlHowTrue;
    o.xmlActive = t.xmlActive;
    o.applyToParams = t.applyToParams;
    o.recalcKits = t.recalcKits;
    o.onlyProviderId = t.onlyProviderId;
    return o;
}

} // namespace catalog
