/*
 * Presents a modal checklist of a grid's columns. The caller points GridColumns at a list,
 * showEvent fills the list widget through FormShow, and BOkClick writes the check states back by
 * position, so item i must stay matched with column i. editHeaderColumns wraps this for a
 * QHeaderView: it builds the list in visual order, runs the dialog, and on acceptance hides or
 * shows each logical section. Columns tagged 1 are shown greyed out and never changed, and only
 * BOkClick writes to the columns.
 */
#include "core/widgets/UnitFormDesign.h"

#include "platform/ui/DialogSkeleton.h"
#include "platform/ui/MessageService.h"

#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace core {

TFFormDesign::TFFormDesign(QWidget *parent)
    : QDialog(parent,
              Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(u"FFormDesign"_s);
    setWindowTitle(u"Дизайнер таблицы"_s);

    auto *label = new QLabel(u"Видимость столбцов таблицы"_s, this);
    CLBFields = new QListWidget(this);
    CLBFields->setObjectName(u"CLBFields"_s);
    label->setBuddy(CLBFields);
    auto *skeleton = new platform::DialogSkeleton(this);
    skeleton->body()->addWidget(label);
    skeleton->body()->addWidget(CLBFields, 1);
    BOk = skeleton->addButton(u"Готово"_s, platform::ButtonRole::Default, u"BOk"_s);
    BCancel = skeleton->addButton(u"Отмена"_s, platform::ButtonRole::Cancel, u"BCancel"_s);
    // The dialog takes exactly its layout's size, which is driven by the list's 280x320 minimum.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    CLBFields->setMinimumSize(280, 320);

    connect(BOk, &QPushButton::clicked, this, &TFFormDesign::BOkClick);
}

void TFFormDesign::showEvent(QShowEvent *event)
{
    // The list is filled before the base handler runs, so the first paint already shows it.
    FormShow();
    QDialog::showEvent(event);
}

void TFFormDesign::FormShow()
{
    // Cleared first so each showing reflects the current columns; a null GridColumns leaves the
    // list empty.
    CLBFields->clear();
    if (!GridColumns)
        return;
    for (const GridColumn &column : std::as_const(*GridColumns)) {
        auto *item = new QListWidgetItem(column.title, CLBFields);
        Qt::ItemFlags flags = Qt::ItemIsUserCheckable | Qt::ItemIsSelectable;
        // Without ItemIsEnabled the item is greyed out and the user cannot toggle its check, which
        // still shows the column's state.
        if (column.tag != 1)
            flags |= Qt::ItemIsEnabled;
        item->setFlags(flags);
        item->setCheckState(column.visible ? Qt::Checked : Qt::Unchecked);
    }
}

void TFFormDesign::BOkClick()
{
    if (GridColumns) {
        // Both bounds hold if the list and the columns differ in length; the pairing is by index.
        for (int i = 0; i < GridColumns->size() && i < CLBFields->count(); ++i) {
            GridColumn &column = (*GridColumns)[i];
            // A locked column keeps its visibility whatever its item shows.
            if (column.tag != 1)
                column.visible = CLBFields->item(i)->checkState() == Qt::Checked;
        }
    }
    accept();
}

bool TFFormDesign::editHeaderColumns(QWidget *parent, QHeaderView *header, const QSet<int> &lockedColumns)
{
    if (!header || !header->model())
        return false;
    // The columns in the order the grid shows them (the user may have moved
    // some), each remembered by its logical section.
    QList<GridColumn> columns;
    QList<int> sections;
    // sections[i] remembers the logical section that column i came from, so the result can be
    // applied after the dialog closes.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int section = header->logicalIndex(visual);
        sections.append(section);
        columns.append(
            {header->model()->headerData(section, header->orientation(), Qt::DisplayRole).toString(),
             !header->isSectionHidden(section), lockedColumns.contains(section) ? 1 : 0});
    }
    // The dialog lives on the stack and is gone on return, while columns outlives it.
    TFFormDesign dialog(parent);
    dialog.GridColumns = &columns;
    if (platform::Messages::runModal(&dialog) != QDialog::Accepted)
        return false;
    for (qsizetype i = 0; i < columns.size(); ++i)
        header->setSectionHidden(sections.at(i), !columns.at(i).visible);
    return true;
}

} // namespace core
