/*
 * Modal picker of one configuration from the shop's `conf` tree. choose stores the shop and runs
 * the dialog, returning the picked id or 0 when cancelled. Each program-initiated show refills the
 * tree and makes the first top-level item current. OK stays enabled only while a non-folder item
 * is current. Pressing OK passes that node to pickConfiguration and accepts with its result.
 */
#include "catalog/ui/configurations/UnitConfSelect.h"

#include "catalog/configurations/Configurations.h"
#include "core/shopdb/ShopTables.h"
#include "core/shopdb/TreeTable.h"
#include "core/widgets/NodeTree.h"
#include "platform/ui/DialogSkeleton.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace catalog {

namespace {
// The same item roles that fillNodeTree writes, read back by nodeOf and the folder checks.
constexpr int kIdRole = core::kNodeIdRole;
constexpr int kFolderRole = core::kNodeFolderRole;

core::TreeNode nodeOf(const QTreeWidgetItem *item)
{
    core::TreeNode node;
    node.id = item->data(0, kIdRole).toLongLong();
    node.folder = item->data(0, kFolderRole).toBool();
    return node;
}
} // namespace

TFConfSelect::TFConfSelect(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"TFConfSelect"_s);
    setWindowTitle(u"Выбор конфигурации"_s);
    platform::DialogSkeleton skeleton(this);
    skeleton.body()->addWidget(new QLabel(u"Конфигурации"_s, this));
    TVConf = new QTreeWidget(this);
    TVConf->setObjectName(u"TVConf"_s);
    TVConf->setHeaderHidden(true);
    skeleton.body()->addWidget(TVConf, 1);
    BOk = skeleton.addButton(u"&ОК"_s, platform::ButtonRole::Default, u"BOk"_s);
    BCancel = skeleton.addButton(u"&Отмена"_s, platform::ButtonRole::Cancel, u"BCancel"_s);
    connect(BOk, &QPushButton::clicked, this, &TFConfSelect::BOkClick);
    connect(TVConf, &QTreeWidget::currentItemChanged, this, &TFConfSelect::updateOk);
    // A double click accepts only when OK is enabled, so double-clicking a folder does not pick
    // it.
    connect(TVConf, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        if (item && BOk->isEnabled())
            BOk->click();
    });
    resize(360, 460);
}

qint64 TFConfSelect::choose(const core::OpenShop &shop)
{
    m_shop = shop;
    // A cancelled run returns 0; m_selectedId is returned only after an accepted run.
    return platform::Messages::runModal(this) == QDialog::Accepted ? m_selectedId : 0;
}

void TFConfSelect::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The tree is refilled on each program-initiated show, so configurations added since the last
    // run appear.
    if (!event->spontaneous())
        FormActivate();
}

void TFConfSelect::FormActivate()
{
    platform::guarded(this, [&] { core::fillNodeTree(TVConf, m_shop.database, u"conf"_s); });
    // The first top-level item may be a folder, in which case OK starts disabled.
    if (TVConf->topLevelItemCount() > 0)
        TVConf->setCurrentItem(TVConf->topLevelItem(0));
    updateOk();
    TVConf->setFocus();
}

void TFConfSelect::updateOk()
{
    const QTreeWidgetItem *item = TVConf->currentItem();
    BOk->setEnabled(item && !item->data(0, kFolderRole).toBool());
}

void TFConfSelect::BOkClick()
{
    // An empty tree returns 0, which callers ignore; a folder is never returned.
    const QTreeWidgetItem *item = TVConf->currentItem();
    // A current folder leaves the dialog open.
    if (item && item->data(0, kFolderRole).toBool())
        return;
    const core::TreeNode node = item ? nodeOf(item) : core::TreeNode{};
    // With no current item, pickConfiguration receives a null node.
    m_selectedId = catalog::pickConfiguration(item ? &node : nullptr);
    accept();
}

} // namespace catalog
