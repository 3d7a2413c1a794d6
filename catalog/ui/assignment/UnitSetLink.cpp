/*
 * Links the tree node chosen by the user to a group of goods, or takes that link away, for the
 * table picked at construction. The constructor reads the table's AssignmentDef for its window
 * name, captions and messages, and lays out the tree with a GoodsScopeRun below it. setShop and
 * setGoods must come before showing, because each non-spontaneous show presets the scope from
 * m_goods and refills the tree from m_shop. Both buttons go through run, which takes the chosen
 * scope and passes it, with the current node id and the link flag, to linkGoods inside the long
 * job.
 */
#include "catalog/ui/assignment/UnitSetLink.h"

#include "catalog/ui/assignment/GoodsScopeRun.h"
#include "core/shopdb/ShopTables.h"
#include "core/shopdb/TreeTable.h"
#include "core/widgets/ListWindow.h"
#include "core/widgets/NodeTree.h"
#include "platform/ui/DialogSkeleton.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/LongJob.h"
#include "platform/ui/MessageService.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace catalog {

namespace {

constexpr int kIdRole = core::kNodeIdRole;
constexpr int kFolderRole = core::kNodeFolderRole;

} // namespace

TFSetLink::TFSetLink(catalog::AssignmentTable table, const core::ListWindowHost &host, QWidget *parent)
    : QDialog(parent), m_table(table)
{
    const catalog::AssignmentDef &def = catalog::assignmentDef(table);
    setObjectName(def.window);
    setWindowTitle(def.caption);
    resize(520, 460);
    new core::TagConvention(this, {def.linkTable}, host);
    platform::DialogSkeleton skeleton(this);
    skeleton.body()->addWidget(new QLabel(def.treeLabel, this));
    TVTopic = new QTreeWidget(this);
    TVTopic->setObjectName(u"TVTopic"_s);
    TVTopic->setHeaderHidden(true);
    skeleton.body()->addWidget(TVTopic, 1);
    // The scope choice and its hidden progress bar go under the tree; `false` adds no stretch
    // after the options.
    m_scope = new catalog::GoodsScopeRun(*this, *skeleton.body(), false);
    BAssign = skeleton.addButton(u"Назначить"_s, platform::ButtonRole::Default, u"BAssign"_s);
    BReset = skeleton.addButton(u"Сбросить"_s, platform::ButtonRole::Plain, u"BReset"_s);
    BClose = skeleton.addButton(u"Закрыть"_s, platform::ButtonRole::Cancel, u"BClose"_s);
    connect(BAssign, &QPushButton::clicked, this, &TFSetLink::BAssignClick);
    connect(BReset, &QPushButton::clicked, this, &TFSetLink::BResetClick);
    connect(TVTopic, &QTreeWidget::currentItemChanged, this, &TFSetLink::updateAssign);
    // A double-click assigns only where the button is enabled, that is on a node that is not a
    // folder.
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
    m_scope->reset(m_goods);
    // When filling fails, the tree is cleared so that no nodes from an earlier shop stay.
    // Назначить then stays disabled.
    if (!platform::guarded(this, [&] {
            core::fillNodeTree(TVTopic, m_shop.database, catalog::assignmentDef(m_table).treeTable);
        }))
        TVTopic->clear();
    // The first top-level node becomes current. If it is a folder, Назначить stays disabled until
    // an item is chosen.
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
    // Gives 0 when no node is current.
    return item ? item->data(0, kIdRole).toLongLong() : 0;
}

bool TFSetLink::run(bool link)
{
    // With no scope checked, the missing-scope warning has already been shown and nothing runs.
    const std::optional<catalog::BulkGoods> goods =
        m_scope->chosen(m_goods, catalog::assignmentDef(m_table).missingScope);
    if (!goods)
        return false;
    const qint64 id = chosenId();
    return m_scope->run([&](const platform::Progress &progress) {
        // goodsOfScope resolves the scope inside the job, so that query also runs under the
        // progress bar and the error guard.
        catalog::linkGoods(m_shop.database, m_table, id, catalog::goodsOfScope(m_shop.database, *goods), link,
                           progress);
    });
}

void TFSetLink::BAssignClick()
{
    // The checks repeat the button's rule because the slot can also be called directly.
    if (!BAssign->isEnabled() || !TVTopic->currentItem())
        return;
    if (run(true))
        platform::Messages::information(this, catalog::assignmentDef(m_table).assigned, windowTitle());
}

void TFSetLink::BResetClick()
{
    // Unlike Назначить, Сбросить works on any current node, folders included. It asks first and
    // reports only a run that went through.
    if (!TVTopic->currentItem())
        return;
    const catalog::AssignmentDef &def = catalog::assignmentDef(m_table);
    if (!platform::Messages::askWarningYesNo(this, def.resetQuestion, windowTitle()))
        return;
    if (run(false))
        platform::Messages::information(this, def.resetDone, windowTitle());
}

} // namespace catalog
