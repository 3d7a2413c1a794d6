// The characteristic and parameter trees with their values, and the goods'
// assignments to them: every value hangs from an item, never from a folder.
#include "bench/GeneratorContext.h"
#include "bench/ShopWords.h"

#include <algorithm>

using namespace Qt::StringLiterals;
using core::Money;

namespace bench {
namespace {

// Fixed tree sizes: 8 folders share 200 characteristics (25 each) with 20 values apiece, and 4
// folders share 40 parameters (10 each) with 8 values apiece.
constexpr int kCharacteristicGroups = 8;
constexpr int kCharacteristics = 200;
constexpr int kValuesPerCharacteristic = 20;
constexpr int kParameterGroups = 4;
constexpr int kParameters = 40;
constexpr int kValuesPerParameter = 8;

} // namespace

// Characteristics: groups with items, their values, the goods' values.
void generateCharacteristics(GeneratorContext &c)
{
    const auto groups = characteristicGroups();
    const auto names = characteristicNames();
    const auto values = characteristicValues();
    // itemIds maps a characteristic's index to its row id, so the value and assignment rows can
    // refer to it.
    std::vector<int> itemIds(kCharacteristics);
    // Ids continue after those already in the table; absindex numbers rows in the order written,
    // with each folder directly followed by its items.
    int nextId = c.maxId("info") + 1;
    int absindex = 0;
    c.fill(
        "info",
        {"id", "tindex", "tlevel", "absindex", "name", "in_main", "in_preview", "in_family", "isfolder"},
        [&](TableWriter &info) {
            for (int f = 0; f < kCharacteristicGroups; ++f) {
                const int folderId = nextId++;
                info.add({folderId, 0, 0, absindex++, text(groups[size_t(f) % groups.size()]), 0, 0, 0, 1});
                // Folder f takes characteristics f, f+8, f+16 and so on, so item ids do not follow
                // index order.
                for (int i = f; i < kCharacteristics; i += kCharacteristicGroups) {
                    itemIds[size_t(i)] = nextId++;
                    // Every third characteristic is flagged in_main and every fifth in_preview.
                    info.add({itemIds[size_t(i)], folderId, 1, absindex++,
                              numbered(names[size_t(i) % names.size()], i, int(names.size())),
                              i % 3 == 0 ? 1 : 0, i % 5 == 0 ? 1 : 0, 0, 0});
                }
            }
        });

    // Value ids form one block of 20 per characteristic, so value v of characteristic i is
    // firstValueId + i*20 + v. store_info relies on this instead of looking ids up, and pos
    // continues from the context's shared counter.
    const int firstValueId = c.maxId("info_value") + 1;
    c.fill("info_value", {"info_id", "id", "name", "pos"}, [&](TableWriter &value) {
        for (int i = 0; i < kCharacteristics; ++i) {
            for (int v = 0; v < kValuesPerCharacteristic; ++v)
                value.add({itemIds[size_t(i)], firstValueId + i * kValuesPerCharacteristic + v,
                           text(values[size_t(i * 7 + v) % values.size()]), ++c.infoValuePos});
        }
    });

    c.fill("store_info", {"store_id", "info_id", "value_id"}, [&](TableWriter &assignment) {
        const qint64 count = qint64(c.goods.size());
        for (qint64 g = 0; g < count; ++g) {
            // wanted is share's figure for goods g, capped at the 200 characteristics; goods given
            // none get no rows.
            const int wanted = std::min(share(c.scale.characteristicValues, count, g), kCharacteristics);
            if (wanted <= 0)
                continue;
            const int base = c.random.below(kCharacteristics);
            // Spacing the picks by step keeps them distinct: wanted 3 gives step 66, and base 150
            // yields 150, 16 and 82. wanted*step never exceeds 200, so no index repeats.
            const int step = kCharacteristics / wanted; // wanted distinct characteristics
            for (int j = 0; j < wanted; ++j) {
                const int i = (base + j * step) % kCharacteristics;
                // Each assignment takes a random one of that characteristic's 20 values through
                // the block arithmetic.
                assignment.add(
                    {c.firstGoodsId + int(g), itemIds[size_t(i)],
                     firstValueId + i * kValuesPerCharacteristic + c.random.below(kValuesPerCharacteristic)});
            }
        }
    });
}

// Parameters: groups with items, their values, the goods' personal values.
void generateParameters(GeneratorContext &c)
{
    const auto groups = parameterGroups();
    const auto names = parameterNames();
    const auto values = parameterValues();
    std::vector<int> itemIds(kParameters);
    int nextId = c.maxId("param") + 1;
    int absindex = 0;
    c.fill(
        "param",
        {"id", "tindex", "tlevel", "absindex", "name", "col_num", "get_type", "isfolder", "phis_type"},
        [&](TableWriter &param) {
            // Parameter folders and items are laid out like the characteristics: folder f takes
            // parameters f, f+4 and so on, ten per folder.
            for (int f = 0; f < kParameterGroups; ++f) {
                const int folderId = nextId++;
                param.add({folderId, 0, 0, absindex++, text(groups[size_t(f) % groups.size()]), 1, 0, 1, 0});
                for (int i = f; i < kParameters; i += kParameterGroups) {
                    itemIds[size_t(i)] = nextId++;
                    param.add({itemIds[size_t(i)], folderId, 1, absindex++,
                               numbered(names[size_t(i) % names.size()], i, int(names.size())), 1, 0, 0, 0});
                }
            }
        });

    const int firstValueId = c.maxId("param_value") + 1;
    static constexpr int kSurcharges[] = {0, 0, 100, 250, 500, 1000};
    // Value ids again form blocks, eight per parameter; each value's surcharge is picked from
    // kSurcharges and stored with two decimals.
    c.fill("param_value", {"param_id", "id", "name", "proc", "suma", "tax", "pos", "suma_curr_id"},
           [&](TableWriter &value) {
               for (int i = 0; i < kParameters; ++i) {
                   for (int v = 0; v < kValuesPerParameter; ++v)
                       value.add({itemIds[size_t(i)], firstValueId + i * kValuesPerParameter + v,
                                  text(values[size_t(i * 3 + v) % values.size()]), 0.0,
                                  Money::fromUnits(c.random.pick(kSurcharges)).toStorage(2), 0.0,
                                  ++c.paramValuePos, kBaseCurrency});
               }
           });

    // Which values each goods item has, decided once for both tables.
    struct Personal
    {
        int goods;
        int param;
        int value;
    };
    // Choosing the values once lets store_param and store_add list the same goods–parameter pairs;
    // entries come out grouped by goods, then by parameter.
    std::vector<Personal> personal;
    personal.reserve(size_t(std::max(0, c.scale.parameterValues)));
    const qint64 count = qint64(c.goods.size());
    for (qint64 g = 0; g < count; ++g) {
        const int wanted =
            std::min(share(c.scale.parameterValues, count, g), kParameters * kValuesPerParameter);
        if (wanted <= 0)
            continue;
        // wanted values are spread over ceil(wanted/8) parameters, 8 per parameter except the
        // last: wanted 10 gives 2 parameters, step 20, and 8 then 2 values.
        const int params = (wanted + kValuesPerParameter - 1) / kValuesPerParameter;
        const int base = c.random.below(kParameters);
        const int step = kParameters / params;
        for (int j = 0, left = wanted; j < params; ++j) {
            const int p = (base + j * step) % kParameters;
            // Each parameter's run of values starts at a random offset and wraps: offset 6 with 3
            // values takes 6, 7 and 0.
            const int offset = c.random.below(kValuesPerParameter);
            for (int t = 0; t < std::min(left, kValuesPerParameter); ++t)
                personal.push_back({int(g), p, (offset + t) % kValuesPerParameter});
            left -= kValuesPerParameter;
        }
    }

    c.fill("store_param", {"store_id", "param_id"}, [&](TableWriter &assignment) {
        for (size_t k = 0; k < personal.size(); ++k) {
            // A goods' entries for one parameter are adjacent and its parameters are distinct.
            // Emitting a row only where the pair changes therefore writes one store_param row per
            // goods and parameter.
            if (k == 0 || personal[k].goods != personal[k - 1].goods ||
                personal[k].param != personal[k - 1].param)
                assignment.add({c.firstGoodsId + personal[k].goods, itemIds[size_t(personal[k].param)]});
        }
    });

    c.fill("store_add",
           {"store_id", "param_value_id", "price", "code", "status", "how", "tax", "price_curr_id"},
           [&](TableWriter &add) {
               int number = 0;
               for (size_t k = 0; k < personal.size(); ++k) {
                   const Personal &p = personal[k];
                   // number counts 1, 2 and so on within a goods and restarts at the next goods,
                   // giving codes like the goods code plus "-1", "-2".
                   number = (k > 0 && personal[k - 1].goods == p.goods) ? number + 1 : 1;
                   const GeneratedGoods &goods = c.goods[size_t(p.goods)];
                   // The price is the goods' own price plus a fresh random surcharge, drawn
                   // separately from the value's surcharge in param_value.
                   const Money price = goods.price + Money::fromUnits(c.random.pick(kSurcharges));
                   add.add({c.firstGoodsId + p.goods, firstValueId + p.param * kValuesPerParameter + p.value,
                            price.toStorage(2), QString(goods.code + u'-' + QString::number(number)), 0,
                            c.random.below(50), 0.0, kBaseCurrency});
               }
           });
}

} // namespace bench
