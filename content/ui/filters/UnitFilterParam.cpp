/*
 * Builds the filter dialog and converts between its controls and content::FilterFields. setLists
 * comes first: it fills the placement list and the design combo from two PlaceLists, which the
 * dialog also keeps to turn chosen lines back into codes. prepareNew or prepareEdit then sets
 * every control, and fields() reads them back. Two helpers keep the controls consistent:
 * typeChanged enables the column count only for the first appearance, and areaChanged disables the
 * four conditions for the first-page area. When the user picks that area, areaChanged also resets
 * the conditions by content's rule.
 */
#include "content/ui/filters/UnitFilterParam.h"

#include "content/ui/PlaceControls.h"
#include "platform/ui/DialogSkeleton.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace content {

namespace {

// Buttons get ids 0 to n-1 in caption order and names such as RGType0, RGType1, so a checked id is
// its caption's index; the group comes back through the reference parameter.
QGroupBox *radioGroup(QWidget *parent, const QString &title, const QStringList &items, QButtonGroup *&group,
                      const QString &name)
{
    auto *box = new QGroupBox(title, parent);
    box->setObjectName(name);
    auto *layout = new QVBoxLayout(box);
    group = new QButtonGroup(box);
    for (qsizetype i = 0; i < items.size(); ++i) {
        auto *radio = new QRadioButton(items.at(i), box);
        radio->setObjectName(name + QString::number(i));
        group->addButton(radio, int(i));
        layout->addWidget(radio);
    }
    return box;
}

} // namespace

TFFilterParam::TFFilterParam(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"TFFilterParam"_s);
    setWindowTitle(u"Параметры фильтра"_s);
    platform::DialogSkeleton skeleton(this);
    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(u"Заголовок для блока фильтра"_s, this), 0, 0, 1, 2);
    m_name = new QLineEdit(this);
    m_name->setObjectName(u"EName"_s);
    m_name->setMaxLength(255);
    grid->addWidget(m_name, 1, 0, 1, 2);

    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(u"Место размещения"_s, this));
    m_place = new QListWidget(this);
    m_place->setObjectName(u"LBPlace"_s);
    m_place->setMinimumHeight(90);
    left->addWidget(m_place, 1);
    left->addWidget(new QLabel(u"Дизайн-макет фильтра"_s, this));
    m_dir = new QComboBox(this);
    m_dir->setObjectName(u"CBDir"_s);
    left->addWidget(m_dir);
    auto *colRow = new QHBoxLayout;
    m_colLabel = new QLabel(u"Число колонок в таблице значений:"_s, this);
    m_col = new QSpinBox(this);
    m_col->setObjectName(u"SECol"_s);
    // QSpinBox clamps to this range, so a stored valuesCol of 0 shows as 1 and fields() returns it
    // as 1.
    m_col->setRange(1, 20);
    colRow->addWidget(m_colLabel);
    colRow->addWidget(m_col);
    colRow->addStretch(1);
    left->addLayout(colRow);
    grid->addLayout(left, 2, 0);

    auto *right = new QVBoxLayout;
    right->addWidget(
        radioGroup(this, u"Внешний вид"_s, content::filterListTypeCaptions(), m_type, u"RGType"_s));
    right->addWidget(
        radioGroup(this, u"Область отображения"_s, content::filterAreaCaptions(), m_area, u"RGArea"_s));
    right->addStretch(1);
    grid->addLayout(right, 2, 1);
    skeleton.body()->addLayout(grid, 1);

    const auto check = [this](const QString &caption, const QString &name) {
        auto *box = new QCheckBox(caption, this);
        box->setObjectName(name);
        return box;
    };
    m_allValues = check(u"Показывать все значения характеристики"_s, u"CBAllValues"_s);
    m_oneMore = check(u"Показывать фильтр, только если значений больше одного"_s, u"CBOneMore"_s);
    m_noTopicFilter =
        check(u"Показывать фильтр, только если не установлена выборка по характеристикам в разделе"_s,
              u"CBNoTopicFilter"_s);
    m_allGoodsPage =
        check(u"Показывать фильтр, только если не все товары видны на одной странице"_s, u"CBAllGoodsPage"_s);
    for (QCheckBox *box : {m_allValues, m_oneMore, m_noTopicFilter, m_allGoodsPage})
        skeleton.body()->addWidget(box);

    QPushButton *ok = skeleton.addButton(u"ОК"_s, platform::ButtonRole::Default, u"BOk"_s);
    skeleton.addButton(u"Отмена"_s, platform::ButtonRole::Cancel, u"BCancel"_s);
    connect(ok, &QPushButton::clicked, this, &TFFilterParam::BOkClick);
    // idToggled fires for the button going off and for the one going on; reacting only to "on"
    // runs typeChanged once per switch.
    connect(m_type, &QButtonGroup::idToggled, this, [this](int, bool on) {
        if (on)
            typeChanged();
    });
    // idClicked comes only from the user, so only a click passes byUser true; prepareNew and
    // prepareEdit pass false so that loading keeps the stored conditions.
    connect(m_area, &QButtonGroup::idClicked, this, [this] { areaChanged(true); });
}

void TFFilterParam::setLists(const content::PlaceList &places, const content::PlaceList &designs)
{
    m_places = places;
    m_designs = designs;
    content::fillPlaces(m_place, m_places);
    content::fillPlaces(m_dir, m_designs);
}

void TFFilterParam::prepareNew(const QString &heading)
{
    content::showPlace(m_place, m_places, QString());
    // Cleared so fields() has no earlier filter's codes to fall back on.
    m_shownPlace.clear();
    m_shownDir.clear();
    // Index -1 leaves the combo blank when there are no design sets.
    m_dir->setCurrentIndex(m_designs.isEmpty() ? -1 : 0);
    m_col->setValue(1);
    m_type->button(0)->setChecked(true);
    m_area->button(0)->setChecked(true);
    areaChanged(false);
    for (QCheckBox *box : {m_allValues, m_oneMore, m_noTopicFilter, m_allGoodsPage})
        box->setChecked(false);
    m_name->setText(heading);
    // Called directly because setChecked emits nothing when button 0 was already checked.
    typeChanged();
    m_name->setFocus();
}

void TFFilterParam::prepareEdit(const content::FilterFields &f)
{
    content::showPlace(m_place, m_places, f.placeCode);
    content::showPlace(m_dir, m_designs, f.dirName);
    m_shownPlace = f.placeCode;
    m_shownDir = f.dirName;
    m_col->setValue(f.valuesCol);
    // If listType has no button, the checked button is turned off by briefly dropping exclusivity,
    // since an exclusive group keeps its checked button on. checkedId() is then -1, typeChanged
    // disables the columns, and fields() stores 0.
    if (QAbstractButton *type = m_type->button(f.listType))
        type->setChecked(true);
    else if (QAbstractButton *checked = m_type->checkedButton()) {
        // An appearance the dialog does not know: none is chosen.
        m_type->setExclusive(false);
        checked->setChecked(false);
        m_type->setExclusive(true);
    }
    // inFirstPage selects button 1, so the area captions must give at least two buttons.
    m_area->button(f.inFirstPage ? 1 : 0)->setChecked(true);
    areaChanged(false);
    m_allValues->setChecked(f.allValues);
    m_oneMore->setChecked(f.oneMore);
    m_noTopicFilter->setChecked(f.noTopicFilter);
    m_allGoodsPage->setChecked(f.allGoodsPage);
    m_name->setText(f.name);
    typeChanged();
    m_name->setFocus();
}

content::FilterFields TFFilterParam::fields() const
{
    content::FilterFields f;
    f.name = m_name->text();
    // chosenPlace is negative when no line is chosen; codeToStore then has the code the filter was
    // opened with.
    f.placeCode = m_places.codeToStore(content::chosenPlace(m_place), m_shownPlace);
    f.dirName = m_designs.codeToStore(content::chosenPlace(m_dir), m_shownDir);
    // qMax turns "none checked" (-1) into 0, the first appearance.
    f.listType = qMax(0, m_type->checkedId());
    f.valuesCol = m_col->value();
    f.inFirstPage = m_area->checkedId() == 1;
    f.allValues = m_allValues->isChecked();
    f.oneMore = m_oneMore->isChecked();
    f.noTopicFilter = m_noTopicFilter->isChecked();
    f.allGoodsPage = m_allGoodsPage->isChecked();
    return f;
}

void TFFilterParam::areaChanged(bool byUser)
{
    // For example, when the user clicks area 1, the current controls are gathered,
    // applyFirstPageArea rewrites their four flags, and those are copied back before the boxes are
    // disabled; clicking area 0 only enables them again.
    const bool firstPage = m_area->checkedId() == 1;
    if (firstPage && byUser) {
        content::FilterFields f = fields();
        content::applyFirstPageArea(f);
        m_allValues->setChecked(f.allValues);
        m_oneMore->setChecked(f.oneMore);
        m_noTopicFilter->setChecked(f.noTopicFilter);
        m_allGoodsPage->setChecked(f.allGoodsPage);
    }
    for (QCheckBox *box : {m_allValues, m_oneMore, m_noTopicFilter, m_allGoodsPage})
        box->setEnabled(!firstPage);
}

void TFFilterParam::typeChanged()
{
    // Only appearance 0, a table of values, uses the column count.
    const bool table = m_type->checkedId() == 0;
    m_col->setEnabled(table);
    m_colLabel->setEnabled(table);
}

void TFFilterParam::BOkClick()
{
    // The first lines stand for a choice not made.
    if (content::chosenPlace(m_dir) < 0 && !m_designs.isEmpty())
        m_dir->setCurrentIndex(0);
    if (content::chosenPlace(m_place) < 0 && !m_places.isEmpty())
        m_place->setCurrentRow(0);
    accept();
}

} // namespace content
