// The choice of goods and the long job of the group change dialogs.

#include "catalog/ui/assignment/GoodsScopeRun.h"

#include "platform/ui/Guarded.h"
#include "platform/ui/LongJob.h"
#include "platform/ui/MessageService.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QRadioButton>

using namespace Qt::StringLiterals;

namespace catalog {

void presetGoodsScope(QButtonGroup &scope, const GoodsGroup &goods)
{
    // Exclusivity is switched off for the unchecking, because an exclusive QButtonGroup will not
    // let its checked button be unchecked; it is switched back on afterwards.
    scope.setExclusive(false);
    for (QAbstractButton *option : scope.buttons())
        option->setChecked(false);
    scope.setExclusive(true);
    // Id 0 is the first option. With a single selected row nothing is checked, so chosen() asks
    // the user to choose.
    if (goods.multiSelect)
        scope.button(0)->setChecked(true);
}

GoodsScopeRun::GoodsScopeRun(QWidget &dialog, QBoxLayout &body, bool stretch)
    : QObject(&dialog), m_dialog(dialog)
{
    auto *scope = new QGroupBox(u"Применить к товарам"_s, &dialog);
    auto *scopeRow = new QHBoxLayout(scope);
    RGScope = new QButtonGroup(&dialog);
    RGScope->setObjectName(u"RGScope"_s);
    const QStringList options = {u"Выделенным"_s, u"Раздела и подразделов"_s, u"Всего магазина"_s};
    // Ids 0, 1, 2 follow the caption order and are cast straight to GoodsScope in chosen(), so
    // this order must match that enum's values.
    for (int i = 0; i < options.size(); ++i) {
        auto *option = new QRadioButton(options.at(i), scope);
        RGScope->addButton(option, i);
        scopeRow->addWidget(option);
    }
    if (stretch)
        scopeRow->addStretch(1);
    body.addWidget(scope);
    PBProgress = new QProgressBar(&dialog);
    PBProgress->setObjectName(u"PBProgress"_s);
    PBProgress->hide();
    body.addWidget(PBProgress);
}

std::optional<BulkGoods> GoodsScopeRun::chosen(const GoodsGroup &group, const QString &missingScope) const
{
    const int scope = RGScope->checkedId();
    // checkedId() is -1 when no option is checked; the warning is shown over the dialog, titled
    // with its window title.
    if (scope < 0) {
        platform::Messages::warning(&m_dialog, missingScope, m_dialog.windowTitle());
        return std::nullopt;
    }
    BulkGoods goods;
    goods.scope = GoodsScope(scope);
    // Both the selected ids and the section id are copied, whatever the scope.
    goods.selectedIds = group.selectedIds;
    goods.sectionId = group.sectionId;
    return goods;
}

bool GoodsScopeRun::run(const std::function<void(const platform::Progress &progress)> &change)
{
    // Nothing else in the window may start meanwhile: only paint events pass.
    platform::LongJob job({.bar = PBProgress, .userInput = false});
    // The bar restarts at 0 on every run, and `job` is given the bar.
    PBProgress->setValue(0);
    PBProgress->show();
    // guarded returns false when `change` fails, after showing the message. The long job ends when
    // `job` goes out of scope on return.
    return platform::guarded(&m_dialog, [&] { change(job.reporter()); });
}

} // namespace catalog
