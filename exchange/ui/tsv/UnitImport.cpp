/*
 * The tab-separated import window. TFImportOption holds a profile's update options, and TFImport
 * edits the per-column settings and the profile-wide settings. Choosing a profile in CBProfile
 * leads through loadProfile to showProfile, which copies its columns into m_columns and fills the
 * controls. Moving between rows of TVCols first stores the shown column's controls back into
 * m_columns, then shows the new row. profileShown collects everything back into a new
 * ImportProfile. m_loading is raised while controls are filled or the profile list changes, so
 * that the change handlers skip that work.
 */
#include "exchange/ui/tsv/UnitImport.h"

#include "core/widgets/ListWindow.h"
#include "exchange/tsv/TsvColumns.h"
#include "exchange/ui/profiles/UnitKX5ProfileName.h"
#include "platform/ui/DialogSkeleton.h"
#include "platform/ui/Guarded.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using exchange::profiles::ImportColumn;
using exchange::profiles::ImportProfile;
namespace tsv = exchange::tsv;

namespace exchange {

// --- TFImportOption ---------------------------------------------------------

TFImportOption::TFImportOption(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"FImportOption"_s);
    setWindowTitle(u"Дополнительные параметры обновления"_s);
    platform::DialogSkeleton skeleton(this);
    auto *box = new QGroupBox(this);
    auto *layout = new QVBoxLayout(box);
    // Each box sits in its own row after `indent` pixels of spacing, so the indented boxes read as
    // nested under the box above them. The box is returned so the constructor can keep it in its
    // member.
    const auto add = [&](const QString &name, const QString &caption, int indent = 0) {
        auto *check = new QCheckBox(caption, box);
        check->setObjectName(name);
        auto *row = new QHBoxLayout;
        row->addSpacing(indent);
        row->addWidget(check, 1);
        layout->addLayout(row);
        return check;
    };
    CBAddNew = add(u"CBAddNew"_s, u"Добавлять новые товары в магазин"_s);
    // The two "Новинки" options stand under the option they depend on.
    CBAddInNew = add(u"CBAddInNew"_s, u"Автоматически добавить новые товары в \"Новинки\""_s, 20);
    CBClearNew = add(u"CBClearNew"_s, u"Очистить текущий список \"Новинок\""_s, 20);
    CBResetHow = add(u"CBResetHow"_s, u"Установить предварительно количество всех товаров в ноль"_s);
    CBResetPrice = add(u"CBResetPrice"_s, u"Установить предварительно все цены товаров в ноль"_s);
    CBResetStatus = add(u"CBResetStatus"_s, u"Установить предварительно статус всех товаров в \"Отсутствует\""_s);
    CBResetActive = add(u"CBResetActive"_s, u"Установить предварительно все товары в режим \"Не отображать\""_s);
    CBResetXml = add(u"CBResetXml"_s, u"Установить предварительно для всех товаров \"Не выводить в XML\""_s);
    skeleton.body()->addWidget(box);
    QPushButton *ok = skeleton.addButton(u"Готово"_s, platform::ButtonRole::Default, u"BOk"_s);
    skeleton.addButton(u"Отмена"_s, platform::ButtonRole::Cancel, u"BCancel"_s);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(CBAddNew, &QCheckBox::toggled, this, [this] { CBAddNewClick(); });
    // toggled fires only when the state changes, so this first call sets the dependent boxes'
    // enabled state to match CBAddNew's starting value.
    CBAddNewClick();
}

// The two "Новинки" boxes are usable only while new goods are added. Unchecking CBAddNew also
// unchecks them, so readOptions never reports addGoodsInNew or clearNewGoods without addNewGoods.
void TFImportOption::CBAddNewClick()
{
    const bool adding = CBAddNew->isChecked();
    CBAddInNew->setEnabled(adding);
    CBClearNew->setEnabled(adding);
    if (!adding) {
        CBAddInNew->setChecked(false);
        CBClearNew->setChecked(false);
    }
}

// Both "Новинки" flags are masked by addNewGoods. For example, a profile with addGoodsInNew true
// and addNewGoods false shows both boxes unchecked. The closing call syncs enabled state even when
// CBAddNew kept its value and emitted no toggled.
void TFImportOption::setOptions(const ImportProfile &p)
{
    CBAddNew->setChecked(p.addNewGoods);
    CBAddInNew->setChecked(p.addNewGoods && p.addGoodsInNew);
    CBClearNew->setChecked(p.addNewGoods && p.clearNewGoods);
    CBResetHow->setChecked(p.resetHow);
    CBResetPrice->setChecked(p.resetPrice);
    CBResetStatus->setChecked(p.resetStatus);
    CBResetActive->setChecked(p.resetActive);
    CBResetXml->setChecked(p.resetXml);
    CBAddNewClick();
}

// Only these eight fields of `p` are written, and the rest are left as the caller filled them,
// which is how profileShown combines them with the other settings.
void TFImportOption::readOptions(ImportProfile &p) const
{
    p.addNewGoods = CBAddNew->isChecked();
    p.addGoodsInNew = CBAddInNew->isChecked();
    p.clearNewGoods = CBClearNew->isChecked();
    p.resetHow = CBResetHow->isChecked();
    p.resetPrice = CBResetPrice->isChecked();
    p.resetStatus = CBResetStatus->isChecked();
    p.resetActive = CBResetActive->isChecked();
    p.resetXml = CBResetXml->isChecked();
}

// --- TFImport ----------------------------------------------------------------

TFImport::TFImport(platform::KeptWindows &kept, const core::ListWindowHost &host, QWidget *parent)
    : QDialog(parent), m_kept(kept), m_host(host)
{
    setObjectName(u"FImport"_s);
    setWindowTitle(u"Импорт/обновление в формате TXT"_s);
    new core::TagConvention(
        this, {u"provider"_s, u"info"_s, u"store_new"_s, u"store_add"_s, u"info_value"_s, u"store_info"_s},
        host);
    // A single-shot 100 ms timer. Each start runs ReadDataFile once, inside platform::guarded, 100
    // ms later. Starting it again before it fires pushes the read back, because QTimer::start
    // restarts a running timer.
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    m_timer->setInterval(100);
    connect(m_timer, &QTimer::timeout, this, [this] { platform::guarded(this, [this] { ReadDataFile(); }); });
    buildWindow();
    resize(820, 600);
}

TFImport::~TFImport() = default;

void TFImport::setShop(const core::OpenShop &shop)
{
    m_shop = shop;
}

void TFImport::buildWindow()
{
    platform::DialogSkeleton skeleton(this);
    auto *profiles = new QHBoxLayout;
    profiles->addWidget(new QLabel(u"Профайл:"_s, this));
    CBProfile = new QComboBox(this);
    CBProfile->setObjectName(u"CBProfile"_s);
    CBProfile->setMinimumWidth(240);
    profiles->addWidget(CBProfile, 1);
    BProfileCreate = new QPushButton(u"Создать"_s, this);
    BProfileCreate->setObjectName(u"BProfileCreate"_s);
    BProfileRemove = new QPushButton(u"Удалить"_s, this);
    BProfileRemove->setObjectName(u"BProfileRemove"_s);
    for (QPushButton *b : {BProfileCreate, BProfileRemove}) {
        // With autoDefault off, Enter does not trigger Create or Remove while one of them has
        // focus.
        b->setAutoDefault(false);
        profiles->addWidget(b);
    }
    skeleton.body()->addLayout(profiles);

    auto *middle = new QHBoxLayout;
    middle->addWidget(buildColumnPanel(), 1);
    // The settings panel gets twice the stretch of the column panel.
    middle->addWidget(buildSettingsPanel(), 2);
    skeleton.body()->addLayout(middle, 1);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(u"Начать импорт данных со строки:"_s, this));
    SEFromRow = new QSpinBox(this);
    SEFromRow->setObjectName(u"SEFromRow"_s);
    // The start row is kept within the profile's allowed range, so a profile value outside it is
    // clamped when shown.
    SEFromRow->setRange(exchange::profiles::kMinStartRow, exchange::profiles::kMaxStartRow);
    bottom->addWidget(SEFromRow);
    LLine = new QLabel(this);
    LLine->setObjectName(u"LLine"_s);
    bottom->addWidget(LLine);
    PBImport = new QProgressBar(this);
    PBImport->setObjectName(u"PBImport"_s);
    // The progress bar starts hidden.
    PBImport->hide();
    bottom->addWidget(PBImport, 1);
    bottom->addStretch();
    skeleton.body()->addLayout(bottom);

    BUpdate = skeleton.addButton(u"Импорт/обновление"_s, platform::ButtonRole::Default, u"BUpdate"_s);
    BCancel = skeleton.addButton(u"Отмена"_s, platform::ButtonRole::Cancel, u"BCancel"_s);
    // Each button handler runs inside platform::guarded, as the timer's handler does.
    connect(BUpdate, &QPushButton::clicked, this, [this] { platform::guarded(this, [this] { AUpdateExecute(); }); });
    connect(CBProfile, &QComboBox::currentIndexChanged, this,
            [this] { platform::guarded(this, [this] { CBProfileChange(); }); });
    connect(BProfileCreate, &QPushButton::clicked, this,
            [this] { platform::guarded(this, [this] { BProfileCreateClick(); }); });
    connect(BProfileRemove, &QPushButton::clicked, this,
            [this] { platform::guarded(this, [this] { BProfileRemoveClick(); }); });
}

QWidget *TFImport::buildColumnPanel()
{
    auto *panel = new QWidget(this);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *lists = new QHBoxLayout;
    TVCols = new QListWidget(panel);
    TVCols->setObjectName(u"TVCols"_s);
    // Wide enough for "Колонка №251" beside its scroll bar.
    TVCols->setFixedWidth(TVCols->fontMetrics().horizontalAdvance(u"Колонка №251"_s) + 36);
    lists->addWidget(TVCols);
    auto *view = new QVBoxLayout;
    auto *viewTitle = new QLabel(u"Просмотр содежимого колонки"_s, panel);
    view->addWidget(viewTitle);
    MView = new QPlainTextEdit(panel);
    // The view is at least as wide as its title label, so the title is not cut.
    MView->setMinimumWidth(viewTitle->sizeHint().width());
    MView->setObjectName(u"MView"_s);
    MView->setReadOnly(true);
    // A cell longer than the pane (a column's title) wraps, so it shows whole.
    MView->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    view->addWidget(MView, 1);
    lists->addLayout(view, 1);
    layout->addLayout(lists, 1);
    connect(TVCols, &QListWidget::currentRowChanged, this, [this](int row) { TVColsChange(row); });
    return panel;
}

QWidget *TFImport::buildSettingsPanel()
{
    auto *panel = new QWidget(this);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    CBImport = new QCheckBox(u"Импортировать колонку"_s, panel);
    CBImport->setObjectName(u"CBImport"_s);
    layout->addWidget(CBImport);
    RGType = new QGroupBox(u"Тип содержимого колонки"_s, panel);
    RGType->setObjectName(u"RGType"_s);
    auto *grid = new QGridLayout(RGType);
    // Button ids start at 1, leaving 0 to mean "no type", which is the value ImportColumn::type
    // uses for a column that is not imported.
    m_types = new QButtonGroup(this);
    const QStringList &captions = tsv::columnTypeCaptions();
    for (int i = 0; i < captions.size(); ++i) {
        auto *radio = new QRadioButton(captions[i], RGType);
        radio->setObjectName(u"RBType"_s + QString::number(i + 1));
        m_types->addButton(radio, i + 1);
        // Nine rows per grid column. For example, caption index 9 goes to row 0, column 1.
        grid->addWidget(radio, i % 9, i / 9);
    }
    layout->addWidget(RGType);
    CBUpdate = new QCheckBox(u"Обновлять содержимое колонки для существующих товаров"_s, panel);
    CBUpdate->setObjectName(u"CBUpdate"_s);
    layout->addWidget(CBUpdate);

    // One page for each type that needs extra settings, plus the empty PNone. showTypeSettings
    // picks which page is shown.
    m_typeSettings = new QStackedWidget(panel);
    PNone = new QWidget(m_typeSettings);
    m_typeSettings->addWidget(PNone);

    PInfo = new QGroupBox(u"Характеристика"_s, m_typeSettings);
    PInfo->setObjectName(u"PInfo"_s);
    {
        auto *row = new QHBoxLayout(PInfo);
        EInfoName = new QLineEdit(PInfo);
        EInfoName->setObjectName(u"EInfoName"_s);
        EInfoName->setReadOnly(true);
        row->addWidget(EInfoName, 1);
        BGetInfo = new QPushButton(u"Выбрать ..."_s, PInfo);
        BGetInfo->setObjectName(u"BGetInfo"_s);
        BGetInfo->setAutoDefault(false);
        row->addWidget(BGetInfo);
        connect(BGetInfo, &QPushButton::clicked, this,
                [this] { platform::guarded(this, [this] { AGetInfoExecute(); }); });
    }
    m_typeSettings->addWidget(PInfo);

    PStatus = new QGroupBox(u"Расшифровка статуса товара по содежимому колонки"_s, m_typeSettings);
    PStatus->setObjectName(u"PStatus"_s);
    {
        auto *form = new QFormLayout(PStatus);
        // The order of the captions gives the index into EStatus and into the profile's status
        // array.
        const QString captions4[] = {u"Есть на складе"_s, u"Отсутствует"_s, u"Ожидается"_s, u"Под заказ"_s};
        for (int i = 0; i < 4; ++i) {
            EStatus[size_t(i)] = new QLineEdit(PStatus);
            EStatus[size_t(i)]->setObjectName(u"EStatus"_s + QString::number(i));
            form->addRow(captions4[i], EStatus[size_t(i)]);
        }
    }
    m_typeSettings->addWidget(PStatus);

    PTopic = new QGroupBox(u"Раздел"_s, m_typeSettings);
    PTopic->setObjectName(u"PTopic"_s);
    {
        auto *form = new QFormLayout(PTopic);
        EDivChar = new QLineEdit(PTopic);
        EDivChar->setObjectName(u"EDivChar"_s);
        // Only one character can be entered as the category divider.
        EDivChar->setMaxLength(1);
        EDivChar->setMaximumWidth(40);
        form->addRow(u"Символ-разделитель категорий разделов"_s, EDivChar);
        CBUpcase = new QCheckBox(u"Начинать имена разделов с прописной буквы"_s, PTopic);
        CBUpcase->setObjectName(u"CBUpcase"_s);
        form->addRow(CBUpcase);
    }
    m_typeSettings->addWidget(PTopic);

    PImage = new QGroupBox(u"Изображение"_s, m_typeSettings);
    PImage->setObjectName(u"PImage"_s);
    {
        auto *form = new QFormLayout(PImage);
        EHowCut = new QLineEdit(PImage);
        EHowCut->setObjectName(u"EHowCut"_s);
        EHowCut->setMaximumWidth(80);
        form->addRow(u"Удалить в адресе первые символы (количество)"_s, EHowCut);
        EAddText = new QLineEdit(PImage);
        EAddText->setObjectName(u"EAddText"_s);
        form->addRow(u"Добавить в начало адреса приставку"_s, EAddText);
    }
    m_typeSettings->addWidget(PImage);
    layout->addWidget(m_typeSettings);
    layout->addStretch(1);

    // clicked fires only on user action, not on setChecked, so showColumn can set the box without
    // CBImportClick clearing the column's type.
    connect(CBImport, &QCheckBox::clicked, this, [this] { CBImportClick(); });
    connect(m_types, &QButtonGroup::idClicked, this, [this] { RGTypeClick(); });
    return panel;
}

// checkedId is -1 when no button is checked, so the result is 0 in that case.
int TFImport::chosenType() const
{
    return std::max(m_types->checkedId(), 0);
}

// Passing 0, or any id not in the group, leaves every button unchecked.
void TFImport::setChosenType(int type)
{
    // An exclusive group cannot be emptied while one of its buttons is checked.
    m_types->setExclusive(false);
    for (QAbstractButton *b : m_types->buttons())
        b->setChecked(m_types->id(b) == type);
    m_types->setExclusive(true);
}

void TFImport::showTypeSettings()
{
    // A column that is not imported is treated as type 0, whatever button is still checked.
    const int type = CBImport->isChecked() ? chosenType() : 0;
    switch (type) {
    case tsv::Characteristic: m_typeSettings->setCurrentWidget(PInfo); break;
    case tsv::Status: m_typeSettings->setCurrentWidget(PStatus); break;
    case tsv::Section: m_typeSettings->setCurrentWidget(PTopic); break;
    case tsv::Picture: m_typeSettings->setCurrentWidget(PImage); break;
    default: m_typeSettings->setCurrentWidget(PNone); break;
    }
    // For a type that does not take the update flag, the flag is cleared and the box is disabled.
    // Type 0 with import checked (no type chosen yet) keeps the box enabled.
    const bool takesFlag = type == 0 || tsv::typeTakesUpdateFlag(type);
    if (!takesFlag)
        CBUpdate->setChecked(false);
    CBUpdate->setEnabled(CBImport->isChecked() && takesFlag);
}

void TFImport::CBImportClick()
{
    // Turning import on or off also clears the chosen type, so the user picks the type again.
    RGType->setEnabled(CBImport->isChecked());
    setChosenType(0);
    showTypeSettings();
}

void TFImport::RGTypeClick()
{
    showTypeSettings();
}

void TFImport::storeColumn(int column)
{
    // An index outside m_columns is ignored, for example -1 when no column is shown.
    if (column < 0 || column >= m_columns.size())
        return;
    ImportColumn &c = m_columns[column];
    c.type = CBImport->isChecked() ? chosenType() : 0;
    c.update = c.type != 0 && CBUpdate->isChecked();
    // The characteristic id is kept only for Characteristic columns. For example, a column with
    // infoId 5 that is switched to Status stores infoId 0.
    if (c.type != tsv::Characteristic)
        c.infoId = 0;
}

void TFImport::showColumn(int column)
{
    m_shownColumn = column;
    // With no valid column the controls show a default ImportColumn, an empty view and a disabled
    // import box.
    const bool valid = column >= 0 && column < m_columns.size();
    const ImportColumn c = valid ? m_columns[column] : ImportColumn{};
    // A column with no preview, or an infoId with no known name below, shows empty text through
    // QList/QMap::value.
    MView->setPlainText(valid ? m_previews.value(column) : QString());
    CBImport->setEnabled(valid);
    CBImport->setChecked(c.type != 0);
    RGType->setEnabled(c.type != 0);
    setChosenType(c.type);
    CBUpdate->setChecked(c.update);
    EInfoName->setText(c.type == tsv::Characteristic ? m_infoNames.value(c.infoId) : QString());
    showTypeSettings();
}

void TFImport::TVColsChange(int current)
{
    if (m_loading)
        return;
    // Storing must come first: showColumn overwrites m_shownColumn, and the edits of the column
    // the user is leaving would then be lost.
    storeColumn(m_shownColumn);
    showColumn(current);
}

QList<ImportColumn> TFImport::columns()
{
    // The shown column's controls are stored first, so edits not yet saved by a row change are
    // included.
    storeColumn(m_shownColumn);
    return m_columns;
}

void TFImport::showProfile(const ImportProfile &p)
{
    // Without m_loading, the row change from setCurrentRow would store the previous controls into
    // the newly loaded m_columns at the old index.
    m_loading = true;
    m_columns = p.columns;
    for (int i = 0; i < 4; ++i)
        EStatus[size_t(i)]->setText(p.status[size_t(i)]);
    EHowCut->setText(p.howCut);
    EAddText->setText(p.addText);
    EDivChar->setText(p.divChar);
    CBUpcase->setChecked(p.upcase);
    SEFromRow->setValue(p.startRow);
    m_options->setOptions(p);
    TVCols->setCurrentRow(m_columns.isEmpty() ? -1 : 0);
    m_loading = false;
    // The first column, or none for an empty profile, is shown explicitly, because TVColsChange
    // skipped the row change.
    showColumn(m_columns.isEmpty() ? -1 : 0);
}

ImportProfile TFImport::profileShown()
{
    ImportProfile p;
    // columns() is called before the other fields, so the open column's edits are in the result.
    p.columns = columns();
    for (int i = 0; i < 4; ++i)
        p.status[size_t(i)] = EStatus[size_t(i)]->text();
    p.howCut = EHowCut->text();
    p.addText = EAddText->text();
    p.divChar = EDivChar->text();
    p.upcase = CBUpcase->isChecked();
    p.startRow = SEFromRow->value();
    m_options->readOptions(p);
    return p;
}

void TFImport::CBProfileChange()
{
    // Does nothing while the list is being changed by this window, or when m_profiles does not
    // accept the chosen name.
    if (m_loading || !m_profiles.choose(CBProfile->currentText()))
        return;
    loadProfile();
}

void TFImport::BProfileCreateClick()
{
    // The controls stay as they are: the new profile takes them over when
    // the run saves it.
    m_loading = true;
    exchange::createProfile(m_kept, this, m_profiles, CBProfile);
    m_loading = false;
}

void TFImport::BProfileRemoveClick()
{
    m_loading = true;
    // m_loading blocks reloads during the list change, and the remaining profile is loaded once,
    // only when a profile was actually removed.
    const bool removed = exchange::removeProfile(this, m_profiles, CBProfile);
    m_loading = false;
    if (removed)
        loadProfile();
}

} // namespace exchange
