/*
 * Dialog for editing two groups of list files in the shop folder, the design sets and the
 * placement keys, with both halves built by the same builder over a span of list descriptions.
 * Radio buttons pick which list file a half shows. chooseItem reads that file into the list box,
 * and selectionRule copies the selected line's code and caption into the edit fields. Add, save
 * and delete change the list box first, then writeList rewrites the whole file from the box, so
 * the file follows what is shown. setShopFolder must be called before showing, since every file
 * path is built from that folder.
 */
#include "publishing/ui/templates/UnitPlaceCode.h"

#include "platform/ui/DialogSkeleton.h"
#include "platform/ui/Guarded.h"

#include <QButtonGroup>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
namespace templates = publishing::templates;

namespace publishing {

TFPlaceCode::TFPlaceCode(QWidget *owner) : QDialog(owner)
{
    setObjectName(u"FPlaceCode"_s);
    setWindowTitle(u"Редактор наборов дизайн-макетов и мест размещения данных"_s);
    platform::DialogSkeleton skeleton(this);
    auto *halves = new QHBoxLayout;
    skeleton.body()->addLayout(halves, 1);
    // Both halves are members, so the lambdas connected in buildHalf can hold references to them
    // for as long as the dialog lives.
    buildHalf(Dir, u"Дизайн-макеты "_s, u"Dir"_s, u"Имя каталога с шаблонами"_s, templates::kDesignCodeLimit,
              templates::designSetLists());
    buildHalf(Places, u"Места размещения"_s, u"Places"_s, u"Имя ключа в шаблоне"_s,
              templates::kPlacementCodeLimit, templates::placementKeyLists());
    halves->addWidget(Dir.group, 1);
    halves->addWidget(Places.group, 1);
    BClose = skeleton.addButton(u"&Закрыть"_s, platform::ButtonRole::Cancel, u"BClose"_s);
    resize(900, 600);
}

void TFPlaceCode::buildHalf(Half &half, const QString &title, const QString &prefix,
                            const QString &codeCaption, int codeLimit,
                            std::span<const templates::PlaceList> lists)
{
    half.lists = lists;
    // The frame around a half is the radio group's; its items above the list.
    half.group = new QGroupBox(title, this);
    half.group->setObjectName(u"RG"_s + prefix);
    auto *column = new QVBoxLayout(half.group);
    half.items = new QButtonGroup(half.group);
    // Each radio button's id is its index in lists, so chooseItem and filePath can index lists
    // directly with the checked id.
    for (size_t i = 0; i < lists.size(); ++i) {
        auto *item = new QRadioButton(lists[i].caption, half.group);
        item->setObjectName(u"RG"_s + prefix + QString::number(i));
        half.items->addButton(item, int(i));
        column->addWidget(item);
    }
    half.label = new QLabel(half.group);
    half.label->setObjectName(u"L"_s + prefix);
    QFont bold = half.label->font();
    bold.setBold(true);
    half.label->setFont(bold);
    column->addSpacing(6);
    column->addWidget(half.label);
    half.list = new QListWidget(half.group);
    half.list->setObjectName(u"LB"_s + prefix);
    column->addWidget(half.list, 1);

    auto *form = new QFormLayout;
    half.code = new QLineEdit(half.group);
    half.code->setObjectName(u"E"_s + prefix + u"Name"_s);
    half.code->setMaxLength(codeLimit);
    // A code never holds "=": the line would split elsewhere when read back.
    half.code->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[^=]*"_s), half.code));
    half.caption = new QLineEdit(half.group);
    half.caption->setObjectName(u"E"_s + prefix + u"Caption"_s);
    form->addRow(codeCaption, half.code);
    form->addRow(u"Название в программе"_s, half.caption);
    column->addLayout(form);

    auto *buttons = new QHBoxLayout;
    half.add = new QPushButton(u"Добавить"_s, half.group);
    half.add->setObjectName(u"B"_s + prefix + u"Add"_s);
    half.save = new QPushButton(u"Сохранить"_s, half.group);
    half.save->setObjectName(u"B"_s + prefix + u"Save"_s);
    half.remove = new QPushButton(u"Удалить"_s, half.group);
    half.remove->setObjectName(u"B"_s + prefix + u"Del"_s);
    // Auto-default is off so that Enter in an edit field does not press one of these buttons.
    for (QPushButton *b : {half.add, half.save, half.remove}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    column->addLayout(buttons);

    connect(half.items, &QButtonGroup::idClicked, this, [this, &half](int id) { chooseItem(half, id); });
    connect(half.list, &QListWidget::currentRowChanged, this, [this, &half] { selectionRule(half); });
    connect(half.add, &QPushButton::clicked, this, [this, &half] { addLine(half); });
    connect(half.save, &QPushButton::clicked, this, [this, &half] { saveLine(half); });
    connect(half.remove, &QPushButton::clicked, this, [this, &half] { deleteLine(half); });
}

void TFPlaceCode::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only a show requested by the program reloads the lists; a spontaneous show, such as
    // restoring a minimized window, keeps the current state.
    if (!event->spontaneous())
        FormShow();
}

void TFPlaceCode::FormShow()
{
    // Each half starts on its first list. Each span must hold at least one entry, because
    // button(0) is dereferenced.
    for (Half *half : {&Dir, &Places}) {
        half->items->button(0)->setChecked(true);
        chooseItem(*half, 0);
    }
}

QString TFPlaceCode::filePath(const Half &half) const
{
    // With no button checked, checkedId is -1 and qMax turns it into 0, so the first list's file
    // is used.
    const int id = qMax(0, half.items->checkedId());
    return QDir(m_folder).filePath(half.lists[size_t(id)].file);
}

void TFPlaceCode::chooseItem(Half &half, int index)
{
    half.label->setText(half.lists[size_t(index)].caption + u' ');
    // A list that cannot be read is reported; the list box keeps its lines.
    platform::guarded(this, [&] {
        const QStringList lines = templates::readPlaceList(filePath(half));
        half.list->clear();
        half.list->addItems(lines);
    });
    // No line is current after a reload, so the edit fields start empty and save and delete start
    // disabled.
    half.list->setCurrentRow(-1);
    selectionRule(half);
}

void TFPlaceCode::selectionRule(Half &half)
{
    QListWidgetItem *item = half.list->currentItem();
    const bool selected = item && half.list->currentRow() >= 0;
    half.code->setText(selected ? templates::codeOf(item->text()) : QString());
    half.caption->setText(selected ? templates::captionOf(item->text()) : QString());
    // Save and delete act on the current line and are off without one; add stays enabled and
    // appends the field texts as a new line.
    half.save->setEnabled(selected);
    half.remove->setEnabled(selected);
}

void TFPlaceCode::writeList(Half &half)
{
    QStringList lines;
    for (int i = 0; i < half.list->count(); ++i)
        lines << half.list->item(i)->text();
    // A file that cannot be written is reported; the change stays in the list box.
    platform::guarded(this, [&] { templates::writePlaceList(filePath(half), lines); });
}

void TFPlaceCode::addLine(Half &half)
{
    // The new line goes to the end and the current row does not move to it, so selectionRule
    // refills the fields from whatever row is still current.
    half.list->addItem(templates::placeLine(half.code->text(), half.caption->text()));
    writeList(half);
    selectionRule(half);
}

void TFPlaceCode::saveLine(Half &half)
{
    QListWidgetItem *item = half.list->currentItem();
    if (!item)
        return;
    item->setText(templates::placeLine(half.code->text(), half.caption->text()));
    writeList(half);
    selectionRule(half);
}

void TFPlaceCode::deleteLine(Half &half)
{
    const int row = half.list->currentRow();
    if (row < 0)
        return;
    // takeItem detaches the item without deleting it, hence the delete. The row is cleared before
    // writing so the fields end up empty.
    delete half.list->takeItem(row);
    half.list->setCurrentRow(-1);
    writeList(half);
    selectionRule(half);
}

void TFPlaceCode::done(int result)
{
    // The base class closes the dialog first; then the closed callback runs, with the parent
    // widget owning any report guarded makes.
    QDialog::done(result);
    FormClose();
}

void TFPlaceCode::FormClose()
{
    if (m_onClosed)
        platform::guarded(parentWidget(), m_onClosed);
}

} // namespace publishing
