/*
 * Lets the user pick one advert group from the shop's `advert` tree in a modal dialog. choose
 * stores the shop, the node to preselect and the manager opener, then runs the dialog, and each
 * non-spontaneous show fills the tree through FormActivate. OK is enabled only on a group, meaning
 * an item whose folder role is false. BOkClick records that item's id and caption in m_choice,
 * which choose returns when the dialog was accepted. "Менеджер" hands the current node to the
 * opener and refills the tree on the id it returns.
 */
#include "catalog/ui/adverts/UnitAdvertSelect.h"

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
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace catalog {

namespace {
constexpr int kIdRole = core::kNodeIdRole;
constexpr int kFolderRole = core::kNodeFolderRole;

// An item that lacks the folder role reads false here and so counts as a group.
bool isGroup(const QTreeWidgetItem *item)
{
    return item && !item->data(0, kFolderRole).toBool();
}
} // namespace

TFAdvertSelect::TFAdvertSelect(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"TFAdvertSelect"_s);
    setWindowTitle(u"Выбор рекламной группы"_s);
    platform::DialogSkeleton skeleton(this);
    skeleton.body()->addWidget(new QLabel(u"Рекламные группы"_s, this));
    TVTopic = new QTreeWidget(this);
    TVTopic->setObjectName(u"TVTopic"_s);
    TVTopic->setHeaderHidden(true);
    skeleton.body()->addWidget(TVTopic, 1);
    BManager = skeleton.addButton(u"Менеджер"_s, platform::ButtonRole::Leading, u"BManager"_s);
    BOk = skeleton.addButton(u"&ОК"_s, platform::ButtonRole::Default, u"BOk"_s);
    BCancel = skeleton.addButton(u"&Отмена"_s, platform::ButtonRole::Cancel, u"BCancel"_s);
    connect(BOk, &QPushButton::clicked, this, &TFAdvertSelect::BOkClick);
    connect(BManager, &QPushButton::clicked, this, &TFAdvertSelect::BManagerClick);
    connect(TVTopic, &QTreeWidget::currentItemChanged, this, &TFAdvertSelect::updateOk);
    // A double-click on a group goes through BOk, so the same checks and accept() run. A
    // double-click on a folder keeps the tree's default expanding.
    connect(TVTopic, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        if (isGroup(item))
            BOk->click();
    });
    resize(360, 460);
}

std::optional<TFAdvertSelect::Choice> TFAdvertSelect::choose(const core::OpenShop &shop, qint64 preselectId,
                                                             ManagerOpener openManager)
{
    m_shop = shop;
    m_preselectId = preselectId;
    m_openManager = std::move(openManager);
    // m_choice is filled only in BOkClick before accept(), so any other way of closing returns
    // nothing.
    if (platform::Messages::runModal(this) != QDialog::Accepted)
        return std::nullopt;
    return m_choice;
}

void TFAdvertSelect::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous shows, such as restoring a minimised window, do not refill the tree, so the
    // current selection survives.
    if (!event->spontaneous())
        FormActivate();
}

void TFAdvertSelect::FormActivate()
{
    QTreeWidgetItem *wanted = nullptr;
    // fillNodeTree returns the node with m_preselectId, or null when it is absent. A failure is
    // reported by guarded and also leaves `wanted` null.
    platform::guarded(
        this, [&] { wanted = core::fillNodeTree(TVTopic, m_shop.database, u"advert"_s, m_preselectId); });
    // A preselect of 0, or an id no longer in the tree, falls back to the first top-level node. If
    // that node is a folder, OK stays disabled.
    if (!wanted && TVTopic->topLevelItemCount() > 0)
        wanted = TVTopic->topLevelItem(0);
    if (wanted) {
        TVTopic->setCurrentItem(wanted);
        TVTopic->scrollToItem(wanted); // opens its ancestors
    }
    updateOk();
    TVTopic->setFocus();
}

void TFAdvertSelect::updateOk()
{
    BOk->setEnabled(isGroup(TVTopic->currentItem()));
}

void TFAdvertSelect::BOkClick()
{
    const QTreeWidgetItem *item = TVTopic->currentItem();
    // With no current item the slot still accepts, with id 0 and an empty name.
    if (item && !isGroup(item))
        return; // Enter on a folder chooses nothing
    m_choice.id = item ? item->data(0, kIdRole).toLongLong() : 0;
    m_choice.name = item ? item->text(0) : QString();
    accept();
}

void TFAdvertSelect::BManagerClick()
{
    if (!m_openManager)
        return;
    // The manager opens on the node the user sees. The id it returns becomes the next preselect,
    // and FormActivate refills the tree so that edits made in the manager show.
    if (const QTreeWidgetItem *item = TVTopic->currentItem())
        m_preselectId = item->data(0, kIdRole).toLongLong();
    m_preselectId = m_openManager(m_preselectId);
    FormActivate();
}

} // namespace catalog
