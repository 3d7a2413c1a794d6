/*
 * The TXT/CSV export dialog: a profile bar over a ProfileStore opened from ExportConfig.xml in the
 * shop folder, a page of columns to write and a page of limits. showSettings puts an
 * ExportSettings into the controls and settingsShown reads one back; each show reloads the
 * suppliers and profiles and shows the current profile, and picking another profile shows that
 * one. Export writes the shown settings into the current profile, saves the store, reads the data
 * from the shop database, builds the text under the progress bar and writes the file. setShop must
 * be called before each run, since done() clears the shop.
 */
#include "exchange/ui/tsv/UnitExportCSV.h"

#include "catalog/ui/CatalogWindows.h"
#include "core/channel/ConnectionSettings.h"
#include "core/widgets/ListWindow.h"
#include "core/widgets/MainWindowBinder.h"
#include "core/widgets/UnitTopicSelect.h"
#include "exchange/tsv/TsvExport.h"
#include "exchange/ui/profiles/UnitKX5ProfileName.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/DialogSkeleton.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/KeptWindow.h"
#include "platform/ui/LongJob.h"
#include "platform/ui/MessageService.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using exchange::tsv::ExportSettings;
namespace tsv = exchange::tsv;

namespace exchange {

namespace {

// Item data role holding a characteristic's id on LBInfo rows; the row's text is the column title.
constexpr int kInfoIdRole = Qt::UserRole + 1;

// Not auto-default, so a focused button does not take over Enter, which stays with the dialog's
// default "Экспорт".
QPushButton *exportButton(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

QLineEdit *exportEdit(QWidget *parent, const char *name, bool readOnly = false)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(readOnly);
    return e;
}

} // namespace

// Every button's handler runs inside platform::guarded with the dialog as owner. The progress bar
// stays hidden until an export's LongJob uses it.
TFExportCSV::TFExportCSV(platform::KeptWindows &kept, const core::ListWindowHost &host, QWidget *parent)
    : QDialog(parent), m_kept(kept), m_host(host)
{
    setObjectName(u"FExportCSV"_s);
    setWindowTitle(u"Экспорт в формате TXT"_s);
    new core::TagConvention(this, {u"info"_s, u"provider"_s}, host);
    platform::DialogSkeleton skeleton(this);

    auto *profiles = new QHBoxLayout;
    profiles->addWidget(new QLabel(u"Профайл:"_s, this));
    CBProfile = new QComboBox(this);
    CBProfile->setObjectName(u"CBProfile"_s);
    profiles->addWidget(CBProfile, 1);
    BProfileCreate = exportButton(this, "BProfileCreate", u"Создать"_s);
    BProfileRemove = exportButton(this, "BProfileRemove", u"Удалить"_s);
    profiles->addWidget(BProfileCreate);
    profiles->addWidget(BProfileRemove);
    skeleton.body()->addLayout(profiles);

    PCExport = new QTabWidget(this);
    PCExport->setObjectName(u"PCExport"_s);
    PCExport->addTab(buildColumnsPage(), u"Сохраняемые данные "_s);
    PCExport->addTab(buildLimitsPage(), u"Ограничения"_s);
    skeleton.body()->addWidget(PCExport, 1);
    PBExport = new QProgressBar(this);
    PBExport->setObjectName(u"PBExport"_s);
    PBExport->hide();
    skeleton.body()->addWidget(PBExport);

    BExport = skeleton.addButton(u"Экспорт"_s, platform::ButtonRole::Default, u"BExport"_s);
    skeleton.addButton(u"Отмена"_s, platform::ButtonRole::Cancel, u"BCancel"_s);
    // Wraps a member function so each click calls it through guarded.
    const auto handle = [this](QPushButton *button, void (TFExportCSV::*method)()) {
        connect(button, &QPushButton::clicked, this,
                [this, method] { platform::guarded(this, [this, method] { (this->*method)(); }); });
    };
    handle(BExport, &TFExportCSV::BExportClick);
    handle(BProfileCreate, &TFExportCSV::BProfileCreateClick);
    handle(BProfileRemove, &TFExportCSV::BProfileRemoveClick);
    // Index changes made by the profile helpers are blocked or come while m_loading is set. This
    // handler is therefore meant for the user's own choices.
    connect(CBProfile, &QComboBox::currentIndexChanged, this,
            [this] { platform::guarded(this, [this] { CBProfileChange(); }); });
}

TFExportCSV::~TFExportCSV() = default;

void TFExportCSV::setShop(const core::OpenShop &shop)
{
    m_shop = shop;
}

QCheckBox *TFExportCSV::check(QWidget *parent, const char *name, const QString &caption)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

// Each table row makes a check box and pairs it with a pointer-to-member of ExportSettings in
// m_columnBoxes. showSettings and settingsShown then copy every column in one loop. A new column
// needs only a row here and a bool field.
QWidget *TFExportCSV::buildColumnsPage()
{
    auto *page = new QWidget(this);
    auto *layout = new QGridLayout(page);
    auto *topics = new QGroupBox(u"Для разделов"_s, page);
    auto *topicsLayout = new QVBoxLayout(topics);
    auto *goods = new QGroupBox(u"Для товаров"_s, page);
    auto *goodsLayout = new QGridLayout(goods);
    struct Column
    {
        bool toTopics;
        const char *name;
        const char16_t *caption;
        bool ExportSettings::*field;
    };
    static const Column columns[] = {
        {true, "CBTopicId", u"ID", &ExportSettings::topicId},
        {true, "CBTopicName", u"Наименование", &ExportSettings::topicName},
        {true, "CBTopicCode", u"Код при обновлении", &ExportSettings::topicCode},
        {true, "CBTopicLink", u"Ссылка на сайте", &ExportSettings::topicLink},
        {false, "CBGoodsId", u"ID", &ExportSettings::goodsId},
        {false, "CBGoodsCode", u"Артикул", &ExportSettings::goodsCode},
        {false, "CBGoodsName", u"Наименование", &ExportSettings::goodsName},
        {false, "CBGoodsDescr", u"Описание", &ExportSettings::goodsDescr},
        {false, "CBGoodsHow", u"Количество", &ExportSettings::goodsHow},
        {false, "CBGoodsMeas", u"Ед.измерения", &ExportSettings::goodsMeas},
        {false, "CBGoodsPrice", u"Базовая цена", &ExportSettings::goodsPrice},
        {false, "CBGoodsDiscPrice", u"Цена распродажи", &ExportSettings::goodsDiscPrice},
        {false, "CBGoodsProvPrice", u"Цена поставщика", &ExportSettings::goodsProvPrice},
        {false, "CBGoodsStep", u"Шаг заказа", &ExportSettings::goodsStep},
        {false, "CBGoodsMinHow", u"Минимальное количество", &ExportSettings::goodsMinHow},
        {false, "CBGoodsStatus", u"Статус", &ExportSettings::goodsStatus},
        {false, "CBGoodsTax", u"Такса", &ExportSettings::goodsTax},
        {false, "CBGoodsPartnerProc", u"Партнерский процент", &ExportSettings::goodsPartnerProc},
        {false, "CBGoodsLink", u"Ссылка на сайте", &ExportSettings::goodsLink},
        {false, "CBGoodsPsu", u"Код статики для URL", &ExportSettings::goodsPsu},
        {false, "CBGoodsProvider", u"Поставщик", &ExportSettings::goodsProvider},
    };
    // Goods boxes are laid out by columns, six per column. Box 7 goes to row 1, column 1, and the
    // 17 goods entries fill columns of 6, 6 and 5.
    int goodsIndex = 0;
    for (const Column &c : columns) {
        QCheckBox *box =
            check(c.toTopics ? static_cast<QWidget *>(topics) : goods, c.name, QString::fromUtf16(c.caption));
        if (c.toTopics) {
            topicsLayout->addWidget(box);
        } else {
            goodsLayout->addWidget(box, goodsIndex % 6, goodsIndex / 6);
            ++goodsIndex;
        }
        // Topic and goods boxes all go into m_columnBoxes in table order, which is the order both
        // copy loops use.
        m_columnBoxes.append({box, c.field});
    }
    topicsLayout->addStretch(1);

    auto *prices = new QGroupBox(u"Способ вывода цен"_s, page);
    auto *pricesLayout = new QVBoxLayout(prices);
    // Both radios share one group box parent, so checking one clears the other. showSettings
    // always checks exactly one of them.
    RBPriceBase = new QRadioButton(u"В базовой валюте"_s, prices);
    RBPriceBase->setObjectName(u"RBPriceBase"_s);
    RBPriceSource = new QRadioButton(u"В исходных валютах"_s, prices);
    RBPriceSource->setObjectName(u"RBPriceSource"_s);
    pricesLayout->addWidget(RBPriceBase);
    pricesLayout->addWidget(RBPriceSource);
    pricesLayout->addStretch(1);

    auto *infos = new QGroupBox(page);
    auto *infoLayout = new QGridLayout(infos);
    CBGoodsInfo = check(infos, "CBGoodsInfo", u"Следующие характеристики:"_s);
    infoLayout->addWidget(CBGoodsInfo, 0, 0, 1, 3);
    LBInfo = new QListWidget(infos);
    LBInfo->setObjectName(u"LBInfo"_s);
    // Extended selection lets "Удалить" remove several rows at once. The ID and title fields only
    // follow a single selected row.
    LBInfo->setSelectionMode(QAbstractItemView::ExtendedSelection);
    infoLayout->addWidget(LBInfo, 1, 0, 5, 2);
    QPushButton *add = exportButton(infos, "BInfoAdd", u"Добавить"_s);
    QPushButton *all = exportButton(infos, "BInfoAll", u"Все"_s);
    QPushButton *del = exportButton(infos, "BInfoDel", u"Удалить"_s);
    QPushButton *clear = exportButton(infos, "BInfoClear", u"Очистить"_s);
    infoLayout->addWidget(add, 1, 2);
    infoLayout->addWidget(all, 2, 2);
    infoLayout->addWidget(del, 3, 2);
    infoLayout->addWidget(clear, 4, 2);
    // The ID field is read-only. It is filled only from the selected row, and "Сохранить" changes
    // the title alone.
    infoLayout->addWidget(new QLabel(u"ID"_s, infos), 6, 0);
    EInfoID = exportEdit(infos, "EInfoID", true);
    EInfoID->setMaximumWidth(70);
    infoLayout->addWidget(EInfoID, 7, 0);
    infoLayout->addWidget(new QLabel(u"Заголовок колонки"_s, infos), 6, 1);
    EInfoName = exportEdit(infos, "EInfoName");
    infoLayout->addWidget(EInfoName, 7, 1);
    QPushButton *save = exportButton(infos, "BInfoSave", u"Сохранить"_s);
    infoLayout->addWidget(save, 7, 2);
    const auto handle = [this](QPushButton *button, void (TFExportCSV::*method)()) {
        connect(button, &QPushButton::clicked, this,
                [this, method] { platform::guarded(this, [this, method] { (this->*method)(); }); });
    };
    handle(add, &TFExportCSV::BInfoAddClick);
    handle(all, &TFExportCSV::BInfoAllClick);
    handle(del, &TFExportCSV::BInfoDelClick);
    handle(clear, &TFExportCSV::BInfoClearClick);
    handle(save, &TFExportCSV::BInfoSaveClick);
    // A selection change copies the selected row into the ID and title fields.
    connect(LBInfo, &QListWidget::itemSelectionChanged, this, [this] { LBInfoClick(); });

    layout->addWidget(topics, 0, 0);
    layout->addWidget(goods, 0, 1);
    layout->addWidget(prices, 1, 0);
    layout->addWidget(infos, 1, 1);
    layout->setColumnStretch(1, 1);
    return page;
}

QWidget *TFExportCSV::buildLimitsPage()
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    auto *topics = new QGroupBox(u"Для разделов"_s, page);
    auto *topicsLayout = new QGridLayout(topics);
    CBTopicActive = check(topics, "CBTopicActive", u"При состоянии \"Активен\""_s);
    CBTopicXml = check(topics, "CBTopicXml", u"При состоянии \"Выводить в XML\""_s);
    CBOnlyTopic = check(topics, "CBOnlyTopic", u"Экспорт данных только для раздела и подразделов:"_s);
    ETopicName = exportEdit(topics, "ETopicName", true);
    QPushButton *chooseTopic = exportButton(topics, "BTopicSelect", u"Выбрать"_s);
    topicsLayout->addWidget(CBTopicActive, 0, 0, 1, 3);
    topicsLayout->addWidget(CBTopicXml, 1, 0, 1, 3);
    topicsLayout->addWidget(CBOnlyTopic, 2, 0);
    topicsLayout->addWidget(ETopicName, 2, 1);
    topicsLayout->addWidget(chooseTopic, 2, 2);
    topicsLayout->setColumnStretch(1, 1);
    connect(chooseTopic, &QPushButton::clicked, this,
            [this] { platform::guarded(this, [this] { BTopicSelectClick(); }); });
    layout->addWidget(topics);

    auto *goods = new QGroupBox(u"Для товаров"_s, page);
    auto *grid = new QGridLayout(goods);
    CBStoreActive = check(goods, "CBStoreActive", u"При состоянии \"Отображать на сайте\""_s);
    CBStoreXml = check(goods, "CBStoreXml", u"При состоянии \"Выводить в XML\""_s);
    grid->addWidget(CBStoreActive, 0, 0, 1, 2);
    grid->addWidget(CBStoreXml, 0, 2, 1, 3);
    const QString statuses[] = {u"Со статусом \"Есть на складе\""_s, u"Со статусом \"Отсутствует\""_s,
                                u"Со статусом \"Ожидается\""_s, u"Со статусом \"Под заказ\""_s};
    // Status boxes go two per row on grid rows 1 and 2: even ones at column 0 spanning 2, odd ones
    // at column 2 spanning 3. For example, i = 3 lands on row 2, column 2. Names run CBStatus0 to
    // CBStatus3.
    for (int i = 0; i < 4; ++i) {
        CBStatus[size_t(i)] =
            check(goods, QByteArray("CBStatus" + QByteArray::number(i)).constData(), statuses[i]);
        grid->addWidget(CBStatus[size_t(i)], 1 + i / 2, (i % 2) * 2, 1, i % 2 ? 3 : 2);
    }
    auto *how = new QHBoxLayout;
    CBStoreHow = check(goods, "CBStoreHow", u"При количестве не менее (равно)"_s);
    EHowMin = exportEdit(goods, "EHowMin");
    EHowMax = exportEdit(goods, "EHowMax");
    EHowMin->setMaximumWidth(80);
    EHowMax->setMaximumWidth(80);
    how->addWidget(CBStoreHow);
    how->addWidget(EHowMin);
    how->addWidget(new QLabel(u"и не более (равно)"_s, goods));
    how->addWidget(EHowMax);
    how->addStretch(1);
    grid->addLayout(how, 3, 0, 1, 5);
    CBDiscPrice = check(goods, "CBDiscPrice", u"С распродажей"_s);
    CBNoDiscPrice = check(goods, "CBNoDiscPrice", u"Без распродажи"_s);
    grid->addWidget(CBDiscPrice, 4, 0, 1, 2);
    grid->addWidget(CBNoDiscPrice, 4, 2, 1, 3);
    auto *provider = new QHBoxLayout;
    CBStoreProvider = check(goods, "CBStoreProvider", u"Только поставщика:"_s);
    CBProvider = new QComboBox(goods);
    CBProvider->setObjectName(u"CBProvider"_s);
    CBProvider->setMinimumWidth(220);
    QPushButton *noProvider = exportButton(goods, "BProviderClear", u"X"_s);
    noProvider->setMaximumWidth(30);
    provider->addWidget(CBStoreProvider);
    provider->addWidget(CBProvider, 1);
    provider->addWidget(noProvider);
    grid->addLayout(provider, 5, 0, 1, 5);
    // Two characteristic limit rows, named with suffixes 1 and 2, sit on grid rows 6 and 7. Their
    // id and name fields are read-only and are filled by the "..." chooser; only the value is
    // typed.
    for (int i = 0; i < 2; ++i) {
        const QByteArray n = QByteArray::number(i + 1);
        auto *row = new QHBoxLayout;
        CBInfoLimit[size_t(i)] = check(goods, QByteArray("CBInfo" + n).constData(), u"Характеристика"_s);
        EInfoLimitId[size_t(i)] = exportEdit(goods, QByteArray("EInfoId" + n).constData(), true);
        EInfoLimitId[size_t(i)]->setMaximumWidth(60);
        EInfoLimitName[size_t(i)] = exportEdit(goods, QByteArray("EInfoName" + n).constData(), true);
        QPushButton *choose = exportButton(goods, QByteArray("BInfo" + n).constData(), u"..."_s);
        choose->setMaximumWidth(30);
        EInfoLimitValue[size_t(i)] = exportEdit(goods, QByteArray("EInfoValue" + n).constData());
        row->addWidget(CBInfoLimit[size_t(i)]);
        row->addWidget(EInfoLimitId[size_t(i)]);
        row->addWidget(EInfoLimitName[size_t(i)], 1);
        row->addWidget(choose);
        row->addWidget(new QLabel(u"при значении"_s, goods));
        row->addWidget(EInfoLimitValue[size_t(i)], 1);
        grid->addLayout(row, 6 + i, 0, 1, 5);
        connect(choose, &QPushButton::clicked, this,
                [this, i] { platform::guarded(this, [this, i] { BInfoLimitClick(i); }); });
    }
    layout->addWidget(goods);
    layout->addStretch(1);

    // Typing a bound or choosing a supplier turns its limit on.
    for (QLineEdit *bound : {EHowMin, EHowMax})
        connect(bound, &QLineEdit::textEdited, this, [this] { CBStoreHow->setChecked(true); });
    // activated fires only on the user's choice. The supplier id is kept in m_providerId as text,
    // and that value, not the combo's current data, is what gets saved.
    connect(CBProvider, &QComboBox::activated, this, [this](int index) {
        m_providerId = CBProvider->itemData(index).toString();
        CBStoreProvider->setChecked(true);
    });
    // "X" empties the combo and sets the id to "0". The supplier limit check box is left as it
    // was.
    connect(noProvider, &QPushButton::clicked, this, [this] {
        CBProvider->setCurrentIndex(-1);
        m_providerId = u"0"_s;
    });
    return page;
}

// Runs on every show. m_loading stays set while the suppliers and profile list are filled, so
// CBProfileChange ignores those changes. A problem opening the store is reported after the list is
// filled, and the current profile is shown anyway.
void TFExportCSV::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    platform::guarded(this, [this] {
        PCExport->setCurrentIndex(0);
        PBExport->hide();
        m_loading = true;
        CBProvider->clear();
        // Each supplier row carries its id as text, which is what showSettings looks up with
        // findData.
        for (const tsv::SupplierEntry &s : tsv::suppliersByPosition(m_shop.database))
            CBProvider->addItem(s.name, QString::number(s.id));
        const QString problem = m_profiles.open(QDir(m_shop.folder).filePath(u"ExportConfig.xml"_s),
                                                exchange::ProfileChoice::Last);
        exchange::fillProfileList(CBProfile, m_profiles);
        m_loading = false;
        if (!problem.isEmpty())
            platform::Messages::error(this, problem);
        showSettings(tsv::readExportProfile(m_profiles.current()));
    });
}

void TFExportCSV::done(int result)
{
    QDialog::done(result);
    // Clearing the shop after closing means the next run must call setShop before showing.
    m_shop = {};
}

// Every control is overwritten, including the LBInfo rows and the ID/title fields, which are
// emptied. A supplier id not found in the combo leaves it with no selection, while m_providerId
// still keeps the profile's value.
void TFExportCSV::showSettings(const ExportSettings &s)
{
    for (const auto &[box, field] : std::as_const(m_columnBoxes))
        box->setChecked(s.*field);
    (s.priceMode == tsv::PriceMode::Source ? RBPriceSource : RBPriceBase)->setChecked(true);
    CBGoodsInfo->setChecked(s.goodsInfo);
    LBInfo->clear();
    for (const tsv::ExportInfoColumn &c : s.infos) {
        auto *item = new QListWidgetItem(c.title, LBInfo);
        item->setData(kInfoIdRole, c.id);
    }
    EInfoID->clear();
    EInfoName->clear();
    CBTopicActive->setChecked(s.topicActive);
    CBTopicXml->setChecked(s.topicXml);
    CBOnlyTopic->setChecked(s.onlyTopic);
    m_selTopicId = s.selTopicId;
    m_topicAbsIndex = s.topicAbsIndex;
    ETopicName->setText(s.sectionName);
    CBStoreActive->setChecked(s.storeActive);
    CBStoreXml->setChecked(s.storeXml);
    for (int i = 0; i < 4; ++i)
        CBStatus[size_t(i)]->setChecked(s.storeStatus[size_t(i)]);
    CBStoreHow->setChecked(s.storeHow);
    EHowMin->setText(s.howMin);
    EHowMax->setText(s.howMax);
    CBDiscPrice->setChecked(s.storeDiscPrice);
    CBNoDiscPrice->setChecked(s.storeNoDiscPrice);
    CBStoreProvider->setChecked(s.storeProvider);
    m_providerId = s.storeProviderId;
    // The lookup trims the stored id, but m_providerId keeps it as read, so the saved value
    // round-trips unchanged.
    CBProvider->setCurrentIndex(CBProvider->findData(s.storeProviderId.trimmed()));
    for (int i = 0; i < 2; ++i) {
        const ExportSettings::InfoLimit &limit = s.infoLimits[size_t(i)];
        CBInfoLimit[size_t(i)]->setChecked(limit.on);
        EInfoLimitId[size_t(i)]->setText(limit.id);
        EInfoLimitName[size_t(i)]->setText(limit.name);
        EInfoLimitValue[size_t(i)]->setText(limit.value);
    }
}

// The reverse of showSettings. The topic id and index and the supplier id come from members set by
// the choosers and showSettings, not from the read-only fields.
ExportSettings TFExportCSV::settingsShown() const
{
    ExportSettings s;
    for (const auto &[box, field] : m_columnBoxes)
        s.*field = box->isChecked();
    s.priceMode = RBPriceSource->isChecked() ? tsv::PriceMode::Source : tsv::PriceMode::Base;
    s.goodsInfo = CBGoodsInfo->isChecked();
    for (int i = 0; i < LBInfo->count(); ++i)
        s.infos.append({LBInfo->item(i)->data(kInfoIdRole).toLongLong(), LBInfo->item(i)->text()});
    s.topicActive = CBTopicActive->isChecked();
    s.topicXml = CBTopicXml->isChecked();
    s.onlyTopic = CBOnlyTopic->isChecked();
    s.selTopicId = m_selTopicId;
    s.topicAbsIndex = m_topicAbsIndex;
    s.sectionName = ETopicName->text();
    s.storeActive = CBStoreActive->isChecked();
    s.storeXml = CBStoreXml->isChecked();
    for (int i = 0; i < 4; ++i)
        s.storeStatus[size_t(i)] = CBStatus[size_t(i)]->isChecked();
    s.storeHow = CBStoreHow->isChecked();
    s.howMin = EHowMin->text();
    s.howMax = EHowMax->text();
    s.storeDiscPrice = CBDiscPrice->isChecked();
    s.storeNoDiscPrice = CBNoDiscPrice->isChecked();
    s.storeProvider = CBStoreProvider->isChecked();
    s.storeProviderId = m_providerId;
    for (int i = 0; i < 2; ++i)
        s.infoLimits[size_t(i)] = {CBInfoLimit[size_t(i)]->isChecked(), EInfoLimitId[size_t(i)]->text(),
                                   EInfoLimitName[size_t(i)]->text(), EInfoLimitValue[size_t(i)]->text()};
    return s;
}

void TFExportCSV::LBInfoClick()
{
    const QList<QListWidgetItem *> selected = LBInfo->selectedItems();
    // With no row or several rows selected, the fields keep what they held.
    if (selected.size() != 1)
        return;
    EInfoID->setText(QString::number(selected.first()->data(kInfoIdRole).toLongLong()));
    EInfoName->setText(selected.first()->text());
}

void TFExportCSV::BInfoAddClick()
{
    const catalog::InfoChoice choice = catalog::selectCharacteristic(m_kept, m_host, m_shop);
    // An accepted choice with id 0 counts as no choice. Otherwise a row is appended and the
    // characteristics option is switched on.
    if (!choice.accepted || choice.selectedId == 0)
        return;
    auto *item = new QListWidgetItem(choice.selectedName, LBInfo);
    item->setData(kInfoIdRole, choice.selectedId);
    CBGoodsInfo->setChecked(true);
}

void TFExportCSV::BInfoAllClick()
{
    // Replaces whatever rows were there with every characteristic from the database.
    LBInfo->clear();
    for (const tsv::ExportInfoColumn &c : tsv::allCharacteristics(m_shop.database)) {
        auto *item = new QListWidgetItem(c.title, LBInfo);
        item->setData(kInfoIdRole, c.id);
    }
    CBGoodsInfo->setChecked(true);
}

void TFExportCSV::BInfoDelClick()
{
    // Deleting the items takes them out of the list; the ID and title fields keep their text.
    qDeleteAll(LBInfo->selectedItems());
}

void TFExportCSV::BInfoClearClick()
{
    LBInfo->clear();
    EInfoID->clear();
    EInfoName->clear();
    CBGoodsInfo->setChecked(false);
}

void TFExportCSV::BInfoSaveClick()
{
    const QList<QListWidgetItem *> selected = LBInfo->selectedItems();
    // Only the title of the single selected row changes; its id stays.
    if (selected.size() == 1)
        selected.first()->setText(EInfoName->text());
}

void TFExportCSV::BTopicSelectClick()
{
    // Nothing changes when no section is chosen. A choice keeps its id and index for settingsShown
    // and turns on the section limit.
    const auto section = core::TFTopicSelect::kept(m_kept)->choose(m_shop.database);
    if (!section)
        return;
    m_selTopicId = section->id;
    m_topicAbsIndex = section->index;
    CBOnlyTopic->setChecked(true);
    ETopicName->setText(section->caption);
}

// limit is 0 or 1, the row given by the loop that built the choosers.
void TFExportCSV::BInfoLimitClick(int limit)
{
    const catalog::InfoChoice choice = catalog::selectCharacteristic(m_kept, m_host, m_shop);
    if (!choice.accepted || choice.selectedId == 0)
        return;
    EInfoLimitId[size_t(limit)]->setText(QString::number(choice.selectedId));
    EInfoLimitName[size_t(limit)]->setText(choice.selectedName);
    CBInfoLimit[size_t(limit)]->setChecked(true);
}

void TFExportCSV::CBProfileChange()
{
    // Ignored while lists are being filled, and when the store does not take the name as current.
    if (m_loading || !m_profiles.choose(CBProfile->currentText()))
        return;
    showSettings(tsv::readExportProfile(m_profiles.current()));
}

void TFExportCSV::BProfileCreateClick()
{
    // The controls are not reloaded here, so they keep what they showed. The next export writes
    // them into whatever profile the store then has as current.
    m_loading = true;
    exchange::createProfile(m_kept, this, m_profiles, CBProfile);
    m_loading = false;
}

void TFExportCSV::BProfileRemoveClick()
{
    m_loading = true;
    // After a removal the first profile's settings replace the shown ones. A refused or declined
    // removal leaves the controls as they are.
    const bool removed = exchange::removeProfile(this, m_profiles, CBProfile);
    m_loading = false;
    if (removed)
        showSettings(tsv::readExportProfile(m_profiles.current()));
}

void TFExportCSV::BExportClick()
{
    // The window closes however the handling ends; a failure is shown first.
    const auto close = qScopeGuard([this] { accept(); });
    const QString file = platform::Messages::saveFileName(
        this, u"Экспортировать данные в формате CSV"_s, tsv::proposedExportName(QDate::currentDate()),
        u"Текстовые файлы и книги Excel (*.txt;*.xls)|*.txt;*.xls"_s, u"txt"_s);
    if (file.isEmpty())
        return;
    if (QFile::exists(file) &&
        !platform::Messages::askYesNo(this, u"Файл с таким именем уже существует перезаписать?"_s))
        return;
    // Quotes are stripped from the limit values and written back into the fields before the
    // settings are read. The profile therefore saves the stripped values too.
    for (QLineEdit *value : EInfoLimitValue)
        value->setText(tsv::withoutQuotes(value->text()));
    const ExportSettings settings = settingsShown();
    platform::BusyCursor busy;
    // The profile is saved before the data are read. The settings are kept even if the export
    // itself fails.
    tsv::writeExportProfile(m_profiles.current(), settings);
    m_profiles.save();
    const tsv::ExportData data = tsv::readExportData(m_shop.database, settings);
    QByteArray bytes;
    {
        platform::LongJob job({.bar = PBExport, .userInput = false});
        // The links go to the shop's address alone: the file is for others to
        // read, and no user name or password typed into the address goes there.
        bytes =
            tsv::exportText({settings, data, m_shop.baseCurrencyName,
                             core::channel::ShopConnectionStore::shopAddress(m_shop.folder), job.reporter()});
    }
    // The file is written only after the LongJob has ended.
    tsv::writeExportFile(file, bytes);
}

// Keeps the open section page before the dialog runs, then gives the kept dialog the current shop
// before each modal run.
void AExportExecute(core::MainWindowBinder &binder, platform::KeptWindows &kept)
{
    QWidget *owner = binder.ownerWindow();
    platform::guarded(owner, [&] {
        binder.saveOpenSectionPage();
        TFExportCSV *window = kept.get<TFExportCSV>(
            [&](QWidget *parent) { return new TFExportCSV(kept, binder.listWindowHost(), parent); });
        window->setShop(binder.openShop());
        platform::Messages::runModal(window);
    });
}

void bindTsvExport(core::MainWindowBinder &binder)
{
    platform::KeptWindows &kept = binder.keptWindows();
    // Both lambdas capture binder and kept by reference, so they rely on the binder outliving the
    // bound action.
    binder.bind(u"AExport", [&binder, &kept] { AExportExecute(binder, kept); });
}

} // namespace exchange
