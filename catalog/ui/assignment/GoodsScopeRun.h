#pragma once

// "Применить к товарам" of the dialogs that change a group of goods at once
// (a parameter, a discount or a characteristic linked or taken away): the
// choice of the goods ("Выделенным", "Раздела и подразделов", "Всего
// магазина") and the progress bar of the change, run as a long job during
// which the dialog takes no input.

#include "catalog/characteristics/BulkAssignment.h"
#include "catalog/goods/GoodsGroup.h"
#include "platform/Progress.h"

#include <QObject>

#include <functional>
#include <optional>

class QBoxLayout;
class QButtonGroup;
class QProgressBar;
class QWidget;

namespace catalog {

// A choice of goods "Применить к товарам" made ready for a showing: nothing
// chosen, or "Выделенным" (button 0) when the goods page had more than one
// row selected.
void presetGoodsScope(QButtonGroup &scope, const GoodsGroup &goods);

class GoodsScopeRun : public QObject
{
    Q_OBJECT
public:
    // Adds the choice ("RGScope") and the hidden bar ("PBProgress") to
    // `body` of `dialog`; `stretch` keeps the three options to the left.
    GoodsScopeRun(QWidget &dialog, QBoxLayout &body, bool stretch);

    // Each showing: presetGoodsScope.
    void reset(const GoodsGroup &goods) { presetGoodsScope(*RGScope, goods); }
    // The goods chosen of the goods page's `goods`; nothing (after
    // `missingScope` was shown) when no option is chosen.
    std::optional<BulkGoods> chosen(const GoodsGroup &goods, const QString &missingScope) const;
    // Runs the change with the bar shown; false when it failed (the message was shown).
    bool run(const std::function<void(const platform::Progress &progress)> &change);

private:
    QWidget &m_dialog;
    QButtonGroup *RGScope = nullptr;
    QProgressBar *PBProgress = nullptr;
};

} // namespace catalog
