#pragma once

#include <QString>

#include <span>

namespace bench {

// Word lists for the texts of a synthetic shop: goods, sections, characteristics,
// parameters and customers read like those of a real Russian shop, so the text
// columns hold realistic lengths and letters (Cyrillic, commas, units).
struct GoodsKind
{
    const char *noun;                        // "Чайник"
    const char *plural;                      // "Чайники": the name of a section
    std::span<const char *const> adjectives; // agreeing with the noun
    std::span<const char *const> specs;      // "1,7 л"
    const char *measure;                     // "шт."
    int minPrice;                            // roubles
    int maxPrice;
};

std::span<const GoodsKind> goodsKinds();
std::span<const char *const> brands();      // "Бриз"
std::span<const char *const> departments(); // top-level sections
std::span<const char *const> characteristicGroups();
std::span<const char *const> characteristicNames();
std::span<const char *const> characteristicValues(); // value texts, any characteristic
std::span<const char *const> parameterGroups();
std::span<const char *const> parameterNames();
std::span<const char *const> parameterValues();
std::span<const char *const> firstNames();
std::span<const char *const> lastNames();
std::span<const char *const> cities();
std::span<const char *const> streets();
std::span<const char *const> deliveries();
std::span<const char *const> payments();
std::span<const char *const> managers();
std::span<const char *const> sentences(); // for descriptions and notes

inline QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace bench
