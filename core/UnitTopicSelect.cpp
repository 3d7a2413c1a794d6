/*
 * Shows a single dialog for picking a shop section from a tree. The dialog is made on first use
 * through instance() and stored in the global FTopicSelect, which its destructor clears. Each time
 * the window is activated, BuildTree reloads the sections, either from its own database or from
 * the open shop. A failure is shown once per showing. OK stores the chosen section's id and its
 * position in display order in SelectedId and SelectedIndex, then accepts.
 */
#include "core/UnitTopicSelect.h"

#include "core/SectionTree.h"
#include "core/UnitDMMain.h"
#include "core/UnitMain.h"
#include "platform/Failure.h"
#include "platform/MessageService.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFTopicSelect *FTopicSelect = nullptr;

namespace {

// The section pictures by index: goods section, text page, link, front page,
// each active and inactive (greyed).
QIcon sectionPicture(int index)
{
    // Built on the first call and cached for the run; it needs the application style to exist by
    // then.
    static QList<QIcon> pictures;
    if (pictures.isEmpty()) {
        QStyle *style = QApplication::style();
        const QStyle::StandardPixmap kinds[] = {QStyle::SP_DirIcon, QStyle::SP_FileIcon, QStyle::SP_FileLinkIcon,
                                                QStyle::SP_DirHomeIcon};
        for (const QStyle::StandardPixmap kind : kinds) {
            const QIcon icon = style->standardIcon(kind);
            pictures.append(icon);
            // Each icon is followed by a greyed copy, so index 2 * kind + 1 is the inactive form.
            // An index outside the eight gives an empty QIcon through QList::value.
            pictures.append(QIcon(icon.pixmap(16, QIcon::Disabled)));
        }
    }
    return pictures.value(index);
}

} // namespace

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
    palette.setBrush(QPalette::Inactive, QPalette::Highlight, palette.brush(QPalette::Active, QPalette::Highlight));
    palette.setBrush(QPalette::Inactive, QPalette::HighlightedText,
                     palette.brush(QPalette::Active, QPalette::HighlightedText));
    TVTopic->setPalette(palette);
    LTopic->setBuddy(TVTopic);

    BOk = new QPushButton(u"&ОК"_s, this);
    // Enter presses OK.
    BOk->setDefault(true);
    BCancel = new QPushButton(u"&Отмена"_s, this);
    connect(BOk, &QPushButton::clicked, this, &TFTopicSelect::BOkClick);
    connect(BCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BOk);
    buttons->addWidget(BCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(LTopic);
    layout->addWidget(TVTopic, 1);
    layout->addLayout(buttons);
}

TFTopicSelect::~TFTopicSelect()
{
    // Clears the global only when it points at this dialog, so another instance stays reachable.
    if (FTopicSelect == this)
        FTopicSelect = nullptr;
}

TFTopicSelect *TFTopicSelect::instance()
{
    // Made lazily with the main window as parent and kept afterwards; later calls return the same
    // dialog.
    if (!FTopicSelect)
        FTopicSelect = new TFTopicSelect(FMain);
    return FTopicSelect;
}

QSqlDatabase TFTopicSelect::database() const
{
    // With its own connection set, the dialog does not need an open shop.
    if (m_ownDatabase)
        return m_database;
    // The Failure thrown here reaches event(), which shows it as a message.
    if (!DMMain || !DMMain->isShopOpen())
        throw platform::Failure(u"Магазин не открыт."_s);
    return DMMain->Database();
}

void TFTopicSelect::BuildTree()
{
    // Painting stays off while the tree is cleared and refilled. The catch turns it back on before
    // rethrowing, so a failed load does not leave the tree frozen with no rows.
    TVTopic->setUpdatesEnabled(false);
    TVTopic->clear();
    const QList<core::SectionRow> rows = [this] {
        try {
            return core::loadSectionRows(database());
        } catch (...) {
            TVTopic->setUpdatesEnabled(true);
            throw;
        }
    }();
    // Each row's parent is given as an index into rows, or a negative number for a top-level row.
    // items.at(parent) therefore needs every parent to come before its children.
    const QList<int> parents = core::sectionParents(rows);
    QList<QTreeWidgetItem *> items;
    items.reserve(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const core::SectionRow &row = rows.at(i);
        const int parent = parents.at(i);
        auto *item = parent < 0 ? new QTreeWidgetItem(TVTopic) : new QTreeWidgetItem(items.at(parent));
        // The icon index comes from the section kind and its state; for example, kind 2 inactive
        // gives 2 * 2 + 1 = 5.
        const int picture = 2 * row.kind + (row.active ? 0 : 1);
        item->setText(0, row.name);
        item->setData(0, IdRole, row.id);
        item->setData(0, PictureRole, picture);
        item->setIcon(0, sectionPicture(picture));
        items.append(item);
    }
    TVTopic->setUpdatesEnabled(true);
    // The first section starts as current, so OK works without a click.
    if (!items.isEmpty())
        TVTopic->setCurrentItem(items.first());
}

void TFTopicSelect::BOkClick()
{
    // Both stay 0 when no section is selected.
    SelectedId = 0;
    SelectedIndex = 0;
    QTreeWidgetItem *item = TVTopic->currentItem();
    // A current item is not always selected, so both checks are needed before it counts as chosen.
    if (item && item->isSelected()) {
        SelectedId = item->data(0, IdRole).toInt();
        // Nodes were added in row order, each as the last of its parent, so the
        // position in display order is the count of nodes before it in a walk
        // from the top.
        int index = 0;
        for (QTreeWidgetItemIterator it(TVTopic); *it; ++it, ++index) {
            if (*it == item) {
                SelectedIndex = index;
                break;
            }
        }
    }
    accept();
}

bool TFTopicSelect::event(QEvent *event)
{
    // A new showing clears the flag, so the tree loads again even if the last load failed.
    if (event->type() == QEvent::Show) {
        m_buildFailed = false;
    } else if (event->type() == QEvent::WindowActivate && !m_buildFailed) {
        try {
            BuildTree();
        } catch (const platform::Failure &failure) {
            // Once per showing: the message box takes the activation, and
            // coming back from it must not show it again.
            m_buildFailed = true;
            platform::Messages::error(this, failure.message());
        }
    }
    return QDialog::event(event);
}
