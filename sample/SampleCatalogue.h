#pragma once

#include "sample/SamplePictures.h"

#include <QString>
#include <QStringList>

#include <span>

namespace sample {

// The content of the sample shop: a small tea and coffee shop. Sections are
// listed in tree order; every goods names the section it stands in.

struct SampleSection
{
    int id;
    QString name;
    int parentId; // 0 at the top
    int level;
    int kind;     // `istype`: 0 goods section, 1 text page, 2 link, 3 first page
    bool active;
    QString text; // the page text of a text page ("Files/topic<id>.htm"); empty for none
    QString link = {}; // the address a link section points to
};

struct SampleGoods
{
    int sectionId;
    QString code;
    QString name;
    QString meas;
    QString price; // rubles, "690.00"
    int status;    // 0 in stock, 1 absent, 2 expected, 3 on order
    int stock;
    QString descr;
    PictureSpec picture;
    bool featured = false; // also shown on the catalogue's top section
    bool active = true;    // shown on the storefront
    int kind = 0;          // 0 plain, 1 sold only inside a kit, 2 a kit
    QStringList kitOf = {}; // a kit's components, by article, one of each
};

struct SampleCurrency
{
    QString name;
    QString multiplex;
    bool division;
};

std::span<const SampleSection> sampleSections();
std::span<const SampleGoods> sampleGoods();
std::span<const SampleCurrency> sampleCurrencies(); // the first is the base currency

// The sample shop's name of its base currency (`shop_values` "main_base_curr").
QString sampleBaseCurrencyName();
// Its storefront address in Shop.ini (an address that belongs to nobody).
QString sampleShopUrl();

} // namespace sample
