/*
 * A dialog for how an advert group is placed: the group, block title, place, variant, column
 * count, comparison and one-time flags, and design layout. edit() stores the shop and the group
 * picker, loads the request into the widgets and runs the dialog modally. The shop must be set
 * before the dialog shows, because showEvent reads the place and design code lists from the shop's
 * folder and selects the entries matching the stored keys. BOkClick turns the selections back into
 * keys and will not close without a group. placement() then reads the widgets and keys into the
 * result edit() returns.
 */
#include "catalog/ui/adverts/UnitAddAdvert.h"

#include "catalog/adverts/AdvertGroups.h"
#include "catalog/ui/AdvertWindows.h"
#include "platform/ui/DialogSkeleton.h"
#include "platform/ui/MessageService.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace catalog {

TFAddAdvert::TFAddAdvert(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"TFAddAdvert"_s);
    setWindowTitle(u"Параметры вывода рекламной группы"_s);
    platform::DialogSkeleton skeleton(this);
    QVBoxLayout *body = skeleton.body();

    body->addWidget(new QLabel(u"Рекламная группа"_s, this));
    auto *groupRow = new QHBoxLayout;
    LAdvertName = new QLineEdit(this);
    LAdvertName->setObjectName(u"LAdvertName"_s);
    LAdvertName->setReadOnly(true);
    BAdvertSelect = new QPushButton(u"Выбрать"_s, this);
    BAdvertSelect->setObjectName(u"BAdvertSelect"_s);
    // Not an auto-default button, so Enter in the fields goes to Сохранить rather than to Выбрать.
    BAdvertSelect->setAutoDefault(false);
    groupRow->addWidget(LAdvertName, 1);
    groupRow->addWidget(BAdvertSelect);
    body->addLayout(groupRow);

    body->addWidget(new QLabel(u"Заголовок блока рекламной группы"_s, this));
    ENewName = new QLineEdit(this);
    ENewName->setObjectName(u"ENewName"_s);
    ENewName->setMaxLength(255);
    body->addWidget(ENewName);

    body->addWidget(new QLabel(u"Место размещения"_s, this));
    LBPlaceCode = new QListWidget(this);
    LBPlaceCode->setObjectName(u"LBPlaceCode"_s);
    LBPlaceCode->setMinimumHeight(90);
    body->addWidget(LBPlaceCode, 1);

    RGPlaceType = new QGroupBox(u"Вариант размещения рекламной группы"_s, this);
    RGPlaceType->setObjectName(u"RGPlaceType"_s);
    auto *types = new QVBoxLayout(RGPlaceType);
    PlaceTypes = new QButtonGroup(this);
    PlaceTypes->setObjectName(u"PlaceTypes"_s);
    const QStringList captions{u"На странице раздела"_s, u"На страницах товаров этого раздела"_s,
                               u"На всех вышеперечисленных страницах"_s};
    for (int i = 0; i < captions.size(); ++i) {
        auto *radio = new QRadioButton(captions.at(i), RGPlaceType);
        // Radio ids 0, 1 and 2 follow the captions' order; these are the values placeType()
        // returns and setPlaceType() takes.
        PlaceTypes->addButton(radio, i);
        types->addWidget(radio);
    }
    body->addWidget(RGPlaceType);

    auto *columns = new QHBoxLayout;
    columns->addWidget(new QLabel(u"Колонок для товаров"_s, this));
    SEColNum = new QSpinBox(this);
    SEColNum->setObjectName(u"SEColNum"_s);
    // This 1 to 100 range matches the clamp in setRequest.
    SEColNum->setRange(1, 100);
    SEColNum->setValue(1);
    columns->addWidget(SEColNum);
    columns->addStretch(1);
    body->addLayout(columns);
    CBIsCompare = new QCheckBox(u"Отображать товары с характеристками в сравнительной таблице"_s, this);
    CBIsCompare->setObjectName(u"CBIsCompare"_s);
    CBOneTime = new QCheckBox(
        u"Не отображать рекламную группу в разделе при прокрутке, сортировке и фильтрации"_s, this);
    CBOneTime->setObjectName(u"CBOneTime"_s);
    body->addWidget(CBIsCompare);
    body->addWidget(CBOneTime);

    body->addWidget(new QLabel(u"Дизайн-макет группы"_s, this));
    CBDirName = new QComboBox(this);
    CBDirName->setObjectName(u"CBDirName"_s);
    body->addWidget(CBDirName);

    BOk = skeleton.addButton(u"Сохранить"_s, platform::ButtonRole::Default, u"BOk"_s);
    BClose = skeleton.addButton(u"Отмена"_s, platform::ButtonRole::Cancel, u"BClose"_s);
    connect(BOk, &QPushButton::clicked, this, &TFAddAdvert::BOkClick);
    connect(BAdvertSelect, &QPushButton::clicked, this, &TFAddAdvert::BAdvertSelectClick);
    // Set by a caller before showing, too: the column count follows the box at once.
    connect(CBIsCompare, &QCheckBox::toggled, this, &TFAddAdvert::CBIsCompareClick);
    // A toggle of either box sets the column box from CBIsCompare alone.
    connect(CBOneTime, &QCheckBox::toggled, this, &TFAddAdvert::CBIsCompareClick);
    resize(520, 540);
}

std::optional<catalog::AdvertPlacementResult>
TFAddAdvert::edit(const core::OpenShop &shop, const catalog::AdvertPlacementRequest &request,
                  GroupPicker pickGroup)
{
    m_shop = shop;
    m_pickGroup = std::move(pickGroup);
    setRequest(request);
    if (platform::Messages::runModal(this) != QDialog::Accepted)
        return std::nullopt;
    catalog::AdvertPlacementResult result = placement();
    // placement() does not set accepted; it is set only on this OK path.
    result.accepted = true;
    return result;
}

void TFAddAdvert::setRequest(const catalog::AdvertPlacementRequest &request)
{
    m_advertId = request.advertId;
    LAdvertName->setText(request.advertName);
    ENewName->setText(request.newName);
    setPlaceType(request.placeType);
    // An out-of-range count is clamped, for example 0 becomes 1 and 250 becomes 100.
    SEColNum->setValue(qBound(1, request.colNum, 100));
    CBIsCompare->setChecked(request.compare);
    CBOneTime->setChecked(request.oneTime);
    // With keepLastKeys, the place and design keys from the kept dialog's previous use stay. The
    // lists are filled and selected only when the dialog shows.
    if (!request.keepLastKeys) {
        m_placeCode = request.placeCode;
        m_dirName = request.dirName;
    }
    RGPlaceType->setEnabled(request.placeTypeEnabled);
    CBOneTime->setEnabled(request.oneTimeEnabled);
    BAdvertSelect->setEnabled(request.groupChoiceEnabled);
}

catalog::AdvertPlacementResult TFAddAdvert::placement() const
{
    catalog::AdvertPlacementResult result;
    result.advertId = m_advertId;
    result.advertName = LAdvertName->text();
    result.newName = ENewName->text();
    result.placeType = placeType();
    result.colNum = SEColNum->value();
    result.compare = CBIsCompare->isChecked();
    result.oneTime = CBOneTime->isChecked();
    result.placeCode = m_placeCode;
    result.dirName = m_dirName;
    return result;
}

int TFAddAdvert::placeType() const
{
    // QButtonGroup gives -1 when no radio is checked, as after setPlaceType(-1).
    return PlaceTypes->checkedId();
}

void TFAddAdvert::setPlaceType(int index)
{
    // An exclusive group cannot be emptied by unchecking its button.
    PlaceTypes->setExclusive(false);
    for (QAbstractButton *button : PlaceTypes->buttons())
        button->setChecked(PlaceTypes->id(button) == index);
    PlaceTypes->setExclusive(true);
}

void TFAddAdvert::CBIsCompareClick()
{
    SEColNum->setEnabled(!CBIsCompare->isChecked());
}

void TFAddAdvert::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, for example when a minimised dialog is
    // restored. Skipping them keeps the user's selections instead of reloading the lists from the
    // files.
    if (event->spontaneous())
        return;
    const QDir dir(m_shop.folder);
    m_places = catalog::readCodeList(dir.filePath(QString::fromUtf16(catalog::kPlacesAdvertFile)));
    m_designs = catalog::readCodeList(dir.filePath(QString::fromUtf16(catalog::kDirAdvertFile)));
    LBPlaceCode->clear();
    for (const catalog::CodedEntry &entry : std::as_const(m_places))
        LBPlaceCode->addItem(entry.caption);
    // When the row openingIndex returns for the stored key is negative, the list is left with no
    // selection, and BOkClick then reads that as no place.
    LBPlaceCode->setCurrentRow(catalog::openingIndex(m_places, m_placeCode));
    if (LBPlaceCode->currentRow() < 0)
        LBPlaceCode->clearSelection();
    CBDirName->clear();
    for (const catalog::CodedEntry &entry : std::as_const(m_designs))
        CBDirName->addItem(entry.caption);
    CBDirName->setCurrentIndex(catalog::openingIndex(m_designs, m_dirName));
    // Called directly because toggled is not emitted when setChecked leaves a box's state
    // unchanged.
    CBIsCompareClick();
    ENewName->setFocus();
}

void TFAddAdvert::BAdvertSelectClick()
{
    // No picker is set until edit() has run.
    if (!m_pickGroup)
        return;
    const auto [id, name] = m_pickGroup(m_advertId);
    // Id 0 means the pick was cancelled, so the group and the title stay as they were.
    if (id == 0)
        return;
    m_advertId = id;
    LAdvertName->setText(name);
    // titleAfterPick recomputes the title from the current title and the new group's name.
    ENewName->setText(catalog::titleAfterPick(ENewName->text(), LAdvertName->text()));
}

void TFAddAdvert::BOkClick()
{
    // A current row that is not selected counts as no place (-1), as after showEvent cleared the
    // selection.
    const int place = LBPlaceCode->currentItem() && LBPlaceCode->currentItem()->isSelected()
                          ? LBPlaceCode->currentRow()
                          : -1;
    // keyAtOk gets the previous key along with the row. The keys are stored before the group
    // check, so they are kept after a refused OK.
    m_dirName = catalog::keyAtOk(m_designs, CBDirName->currentIndex(), m_dirName);
    m_placeCode = catalog::keyAtOk(m_places, place, m_placeCode);
    // An empty choice is then replaced by the first entry in the widgets, but the keys were
    // already taken from the empty choice.
    if (CBDirName->currentIndex() < 0 && CBDirName->count() > 0)
        CBDirName->setCurrentIndex(0);
    if (place < 0 && LBPlaceCode->count() > 0)
        LBPlaceCode->setCurrentRow(0);
    if (m_advertId == 0) {
        // Without a group the dialog warns and stays open.
        platform::Messages::warning(this, catalog::chooseGroupWarning(), windowTitle());
        return;
    }
    accept();
}

} // namespace catalog
