#pragma once

// What one run of the bulk goods modification changes, as one value.
//
// The window hands over its controls' texts and ticks (BulkTexts);
// readBulkOptions checks them in the window's fixed order and turns them into
// BulkOptions, or names the first field that does not read. Everything after
// that (the per-goods changes, the runner) works on BulkOptions only.

#include "core/base/Money.h"

#include <QString>

#include <array>
#include <optional>
#include <variant>

namespace catalog {

// "Установить в", "Цена умн. на", "Цена поставащика умн. на".
enum class PriceRule { Set = 0, Multiply = 1, ProviderMultiply = 2 };

// The window's controls as the user left them: each box's tick and the text
// of its edit. Ids of lookups are 0 for none.
struct BulkTexts
{
    bool code = false;
    QString codePrefix, codeStart;
    bool price = false;
    PriceRule priceRule = PriceRule::Set;
    QString priceSet, priceMult, provPriceMult;
    bool provCurrCopy = false;
    bool how = false;
    QString howText;
    bool stepOrder = false;
    QString stepOrderText;
    bool tax = false;
    QString taxText;
    bool status = false;
    int statusValue = 0;
    bool discPrice = false;
    QString discPriceText;
    bool minOrder = false;
    QString minOrderText;
    bool meas = false;
    QString measText;
    bool partProc = false;
    QString partProcText;
    bool active = false;
    bool activeValue = false;
    bool inXml = false;
    bool inXmlValue = false;
    bool currency = false;
    qint64 currencyId = 0;
    bool currencyProv = false;
    qint64 currencyProvId = 0;
    bool provider = false;
    qint64 providerId = 0;
    bool seoTitle = false, seoDescr = false, seoKeywords = false, seoLink = false, seoAlt = false;
    QString seoTitleText, seoDescrText, seoKeywordsText, seoLinkText, seoAltText;
    bool apendixType = false;
    int apendixTypeValue = 0;
    bool apendix = false;
    QString xposText, yposText, wText, hText;
    // The quantity rules of the page "Состояние и статус".
    bool setFalse = false, setTrue = false, setYes = false, setNo = false;
    bool xmlHowFalse = false, xmlHowTrue = false, xmlActive = false;
    bool applyToParams = false; // "Применять вычисления также и к параметрам товаров"
    bool recalcKits = false; // "Выполнить пересчет стоимостей комплектов товаров"
    qint64 onlyProviderId = 0; // "Только поставщик"
};

struct PriceChange
{
    PriceRule rule = PriceRule::Set;
    core::Money value; // the fixed price or the multiplier of the rule
    bool copyProviderCurrency = false;
};

// A change is present when its box was ticked.
struct BulkOptions
{
    std::optional<QString> codePrefix; // automatic codes: prefix ...
    qint64 codeStart = 0;              // ... and first number
    std::optional<PriceChange> price;
    std::optional<qint64> how, stepOrder, minOrder;
    std::optional<core::Money> tax, salePercent, partProc;
    std::optional<int> status;
    std::optional<QString> meas;
    std::optional<bool> active, inXml;
    std::optional<qint64> currencyId, currencyProvId, providerId;
    std::optional<QString> seoTitle, seoDescr, seoKeywords, seoLink, seoAlt;
    std::optional<int> apendixType;
    std::optional<std::array<int, 4>> popup; // xpos, ypos, w, h
    bool setFalse = false, setTrue = false, setYes = false, setNo = false;
    bool xmlHowFalse = false, xmlHowTrue = false, xmlActive = false;
    bool applyToParams = false;
    bool recalcKits = false;
    qint64 onlyProviderId = 0;
};

// The error text for a field: Неправильное значение в поле "<caption>".
QString wrongFieldMessage(const QString &caption);

// Checks the texts in this order and returns the options, or the error text
// of the first field that does not read:
//  - the sale percentage, the fixed price, the price multiplier, the tax and
//    the affiliate percentage, ticked or not: "0" put in front must read as a
//    Russian money number (so empty is 0 and a sign is refused); a sale above
//    100 % is refused too (it would give a negative price);
//  - the provider multiplier when its rule is chosen, by the same rule;
//  - every ticked integer edit (code start, quantity, order step, minimum
//    order, the pop-up window's place and size): digits only, empty is 0, and
//    within what its column holds.
std::variant<BulkOptions, QString> readBulkOptions(const BulkTexts &texts);

} // namespace catalog
