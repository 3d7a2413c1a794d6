#include "catalog/ui/assignment/UnitSetLink.h"

#include "core/shopdb/ShopTables.h"
#include "core/shopdb/TreeTable.h"
#include "core/widgets/ListWindow.h"
#include "core/widgets/NodeTree.h"
#include "platform/ui/DialogSkeleton.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/LongJob.h"
#include "platform/ui/MessageService.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QStyle>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace {

constexpr int kIdRole = core::kNodeIdRole;
constexpr int kFolderRole = core::kNodeFolderRole;

} // namespace

TFSetLink::TFSetLink(catalog::AssignmentTable table, QWidget *parent) : QDialog(parent), m_table(table)
{
    const catalog::AssignmentDef &def = catalog::assignmentDef(table);
    setObjectName(def.window);
    setWindowTitle(def.caption);
    resize(520, 460);
    new core::TagConvention(this, {def.linkTable});
    platform::DialogSkeleton skeleton(this);
    skeleton.body()->addWidget(new QLabel(def.treeLabel, this));
    TVTopic = new QTreeWidget(this);
    TVTopic->setObjectName(u"TVTopic"_s);
    TVTopic->setHeaderHidden(true);
    skeleton.body()->addWidget(TVTopic, 1);
    auto *scope = new QGroupBox(u"Применить к товарам"_s, this);
    auto *scopeRow = new QHBoxLayout(scope);
    RGScope = new QButtonGroup(this);
    RGScope->setObjectName(u"RGScope"_s);
    const QStringList options = {u"Выделенным"_s, u"Раздела и подразделов"_s, u"Всего магазина"_s};
    for (int i = 0; i < options.size(); ++i) {
        auto *option = new QRadioButton(options.at(i), scope);
        RGScope->addButton(option, i);
        scopeRow->addWidget(option);
    }
    skeleton.body()->addWidget(scope);
    PBProgress = new QProgressBar(this);
    PBProgress->setObjectName(u"PBProgress"_s);
    PBProgress->hide();
    skeleton.body()->addWidget(PBProgress);
    BAssign = skeleton.addButton(u"Назначить"_s, platform::ButtonRole::Default, u"BAssign"_s);
    BReset = skeleton.addButton(u"Сбросить"_s, platform::ButtonRole::Plain, u"BReset"_s);
    BClose = skeleton.addButton(u"Закрыть"_s, platform::ButtonRole::Cancel, u"BClose"_s);
    connect(BAssign, &QPushButton::clicked, this, &TFSetLink::BAssignClick);
    connect(BReset, &QPushButton::clicked, this, &TFSetLink::BResetClick);
    connect(TVTopic, &QTreeWidget::currentItemChanged, this, &TFSetLink::updateAssign);
    connect(TVTopic, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (BAssign->isEnabled())
            BAssignClick();
    });
}

void TFSetLink::setShop(const core::OpenShop &shop)
{
    m_shop = shop;
}

void TFSetLink::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    RGScope->setExclusive(false);
    for (QAbstractButton *option : RGScope->buttons())
        option->setChecked(false);
    RGScope->setExclusive(true);
    if (m_goods.multiSelect)
        RGScope->button(0)->setChecked(true);
    if (!platform::guarded(this, [&] {
            core::fillNodeTree(TVTopic, m_shop.database, catalog::assignmentDef(m_table).treeTable);
        }))
        TVTopic->clear();
    if (TVTopic->topLevelItemCount() > 0)
        TVTopic->setCurrentItem(TVTopic->topLevelItem(0));
    updateAssign();
    TVTopic->setFocus();
}

void TFSetLink::updateAssign()
{
    const QTreeWidgetItem *item = TVTopic->currentItem();
    BAssign->setEnabled(item && !item->data(0, kFolderRole).toBool());
}

qint64 TFSetLink::chosenId() const
{
    const QTreeWidgetItem *item = TVTopic->currentItem();
    return item ? item->data(0, kIdRole).toLongLong() : 0;
}

bool TFSetLink::scopeChosen(catalog::BulkGoods &goods)
{
    const int scope = RGScope->checkedId();
    if (scope < 0) {
        platform::Messages::warning(this, catalog::assignmentDef(m_table).missingScope, windowTitle());
        return false;
    }
    goods.scope = catalog::GoodsScope(scope);
    goods.selectedIds = m_goods.selectedIds;
    goods.sectionId = m_goods.sectionId;
    return true;
}

bool TFSetLink::run(bool link)
{
    catalog::BulkGoods goods;
    if (!scopeChosen(goods))
        return false;
    const qint64 id = chosenId();
    // Nothing else in the window may start meanwhile: only paint events pass.
    platform::LongJob job({.bar = PBProgress, .userInput = false});
    PBProgress->setValue(0);
    PBProgress->show();
    return platform::guarded(this, [&] {
        catalog::linkGoods(m_shop.database, m_table, id, catalog::goodsOfScope(m_shop.database, goods), link,
                           job.reporter());
    });
}

void TFSetLink::BAssignClick()
{
    if (!BAssign->isEnabled() || !TVTopic->currentItem())
        return;
    if (run(true))
        platform::Messages::information(this, catalog::assignmentDef(m_table).assigned, windowTitle());
}

void TFSetLink::BResetClick()
{
    if (!TVTopic->currentItem())
        return;
    const catalog::AssignmentDef &def = catalog::assignmentDef(m_table);
    if (!platform::Messages::askWarningYesNo(this, def.resetQuestion, windowTitle()))
        return;
    if (run(false))
        platform::Messages::information(this, def.resetDone, windowTitle());
}
