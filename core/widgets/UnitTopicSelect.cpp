#include "core/widgets/UnitTopicSelect.h"
#include "core/widgets/ShopCheck.h"

#include "core/widgets/ListWindow.h"
#include "core/widgets/SectionTreeView.h"
#include "platform/Failure.h"
#include "platform/ui/DialogSkeleton.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/KeptWindow.h"
#include "platform/ui/MessageService.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace core {

TFTopicSelect::TFTopicSelect(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"FTopicSelect"_s);
    setWindowTitle(u"Выбор раздела"_s);
    resize(360, 460);

    LTopic = new QLabel(u"Разделы магазина"_s, this);
    TVTopic = new QTreeWidget(this);
    TVTopic->setObjectName(u"TVTopic"_s);
    TVTopic->setHeaderHidden(true);
    TVTopic->setColumnCount(1);
    TVTopic->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TVTopic->setSelectionMode(QAbstractItemView::SingleSelection);
    // The selection stays visible when the tree loses the focus.
    QPalette palette = TVTopic->palette();
    palette.setBrush(QPalette::Inactive, QPalette::Highlight,
                     palette.brush(QPalette::Active, QPalette::Highlight));
    palette.setBrush(QPalette::Inactive, QPalette::HighlightedText,
                     palette.brush(QPalette::Active, QPalette::HighlightedText));
    TVTopic->setPalette(palette);
    LTopic->setBuddy(TVTopic);

    auto *skeleton = new platform::DialogSkeleton(this);
    skeleton->body()->addWidget(LTopic);
    skeleton->body()->addWidget(TVTopic, 1);
    BOk = skeleton->addButton(u"&ОК"_s, platform::ButtonRole::Default, u"BOk"_s);
    BCancel = skeleton->addButton(u"&Отмена"_s, platform::ButtonRole::Cancel, u"BCancel"_s);
    connect(BOk, &QPushButton::clicked, this, &TFTopicSelect::BOkClick);
}

TFTopicSelect::~TFTopicSelect() = default;

TFTopicSelect *TFTopicSelect::kept(platform::KeptWindows &windows)
{
    return windows.get<TFTopicSelect>([](QWidget *owner) { return new TFTopicSelect(owner); });
}

QSqlDatabase TFTopicSelect::database() const
{
    return core::openShopDatabase(m_database);
}

void TFTopicSelect::BuildTree()
{
    // Emptied first: a tree that cannot be read shows nothing rather than an old state.
    TVTopic->clear();
    const QList<QTreeWidgetItem *> items = core::fillSectionTree(TVTopic, core::loadSectionRows(database()));
    if (!items.isEmpty())
        TVTopic->setCurrentItem(items.first());
}

std::optional<TFTopicSelect::Choice> TFTopicSelect::choose(const QSqlDatabase &db)
{
    setDatabase(db);
    if (platform::Messages::runModal(this) != QDialog::Accepted || m_choice.id == 0)
        return std::nullopt;
    return m_choice;
}

void TFTopicSelect::BOkClick()
{
    m_choice = {};
    QTreeWidgetItem *item = TVTopic->currentItem();
    if (item && item->isSelected()) {
        m_choice.id = item->data(0, IdRole).toInt();
        m_choice.caption = item->text(0);
        // Nodes were added in row order, each as the last of its parent, so the
        // position in display order is the count of nodes before it in a walk
        // from the top.
        int index = 0;
        for (QTreeWidgetItemIterator it(TVTopic); *it; ++it, ++index) {
            if (*it == item) {
                m_choice.index = index;
                break;
            }
        }
    }
    accept();
}

bool TFTopicSelect::event(QEvent *event)
{
    if (event->type() == QEvent::Show) {
        m_buildFailed = false;
    } else if (event->type() == QEvent::WindowActivate && !m_buildFailed) {
        // Once per showing: the message box takes the activation, and coming
        // back from it must not show it again.
        m_buildFailed = true;
        m_buildFailed = !platform::guarded(this, [this] { BuildTree(); });
    }
    return QDialog::event(event);
}

} // namespace core
