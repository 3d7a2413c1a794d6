/*
 * Builds a page of four tabs: a settings form, then three grids over local tables for visitor
 * tariffs, payment methods and blocked domains. The Save button's enabled state is the dirty flag.
 * Every settings input enables it through settingsChanged, except while loadSettings fills the
 * widgets under m_loadingSettings. Both loadSettings and AOptionsSaveExecute disable it again.
 * Each list action is registered in the context and runs inside platform::guarded. After a
 * database change it reopens its list through openTariffs, openPayments or openBlocked, which
 * refresh the model, pick a row and recompute which actions are enabled. Editing dialogs are made
 * on first use and reused.
 */
#include "content/ui/partners/PartnerSettingsPage.h"

#include "content/partners/PartnerSettings.h"
#include "content/ui/partners/UnitPartnerBlockSite.h"
#include "content/ui/partners/UnitPartnerClickValue.h"
#include "content/ui/partners/UnitPartnerPaymentValue.h"
#include "core/shopdb/ShopTables.h"
#include "core/sql/SqlGridModel.h"
#include "core/widgets/DataGrid.h"
#include "core/widgets/GridActions.h"
#include "core/widgets/GridLayout.h"
#include "core/widgets/GridMoves.h"
#include "core/widgets/htmleditor/HtmlButton.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/GridSelection.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
namespace cp = content::partners;
using core::db::GridColumn;

namespace content {

namespace {

// Object names of the numeric setting fields, indexed by SettingField value. With kSettingCaptions
// it has eight entries, as many as SESettings holds.
const char16_t *const kSettingNames[] = {u"SECookieDays",       u"SEPayDays",    u"SENoActiveDays",
                                         u"SESaveAccountYears", u"SEHowDayWait", u"SEStatFullDays",
                                         u"SEStatDays",         u"SEStatMonth"};
// Row captions, paired with kSettingNames by position. The short ones read under the storage
// heading that the constructor inserts before the StatFullDays row.
const char16_t *const kSettingCaptions[] = {u"Хранение ID партнера в cookies, дней",
                                            u"Срок расчета по запросу партнера, дней",
                                            u"Удаление неактивного партнера через, дней",
                                            u"Хранение записей в журнале расчетов, лет",
                                            u"Начислять оплату за клики в день месяца",
                                            u"Подробной, дней",
                                            u"Суммарной по дням, дней",
                                            u"Суммарной по месяцам, месяцев"};

// A memo with the HTML editor's button at its right edge.
QWidget *htmlMemo(platform::KeptWindows &kept, QWidget *parent, QPlainTextEdit *&memo, const QString &name,
                  const core::OpenShop *shop)
{
    // The panel has zero margins so the memo sits flush in the caller's layout. The new memo goes
    // back through the memo reference so the caller can keep it in a member.
    auto *panel = new QWidget(parent);
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    memo = new QPlainTextEdit(panel);
    memo->setObjectName(name);
    // The lambda keeps only the shop pointer and dereferences it when the editor opens, so the
    // shop object must outlive the button.
    QToolButton *button = core::htmleditor::makeHtmlButton(kept, memo, panel, [shop] {
        return core::htmleditor::HtmlEditSource{*shop, {}};
    });
    button->setObjectName(u"BHtml"_s + name);
    row->addWidget(memo, 1);
    row->addWidget(button, 0, Qt::AlignTop);
    return panel;
}

core::DataGrid *listGrid(QWidget *parent, const QString &name, core::db::SqlGridModel *&model,
                         QList<GridColumn> columns)
{
    // The model is parented to the tab widget and is destroyed with that tab. Its columns are set
    // before the grid is bound, so applyDeclaredColumns below has them to apply.
    model = new core::db::SqlGridModel(parent);
    model->setColumns(std::move(columns));
    auto *grid = new core::DataGrid(parent);
    grid->setObjectName(name);
    grid->setGridModel(model);
    grid->setFitToWidth(true);
    grid->applyDeclaredColumns();
    return grid;
}

QToolBar *listBar(QWidget *parent)
{
    auto *bar = new QToolBar(parent);
    bar->setIconSize(QSize(16, 16));
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    return bar;
}

} // namespace

// The tabs are added in order, so the index 0 that load() selects is the settings form.
PartnerSettingsPage::PartnerSettingsPage(StorefrontPageContext &shared, QWidget *parent)
    : StorefrontPage(shared, u"TSOptions"_s, parent)
{
    QWidget *page = this;
    auto *outer = new QVBoxLayout(page);
    PCOptions = new QTabWidget(page);
    PCOptions->setObjectName(u"PCOptions"_s);
    outer->addWidget(PCOptions);

    // "Основные"
    auto *main = new QWidget(PCOptions);
    main->setObjectName(u"TSOptionsMain"_s);
    PCOptions->addTab(main, u"Основные"_s);
    auto *mainLayout = new QGridLayout(main);
    auto *texts = new QVBoxLayout;
    texts->addWidget(new QLabel(u"Правила участия"_s, main));
    texts->addWidget(htmlMemo(context().kept(), main, MRules, u"MRules"_s, &context().shop()), 1);
    texts->addWidget(new QLabel(u"Рекламный материал"_s, main));
    texts->addWidget(htmlMemo(context().kept(), main, MAdvert, u"MAdvert"_s, &context().shop()), 1);
    mainLayout->addLayout(texts, 0, 0, 2, 1);
    auto *form = new QFormLayout;
    CBActive = new QCheckBox(u"Разрешить регистрацию новых партнеров интернет-магазина"_s, main);
    CBActive->setObjectName(u"CBActive"_s);
    form->addRow(CBActive);
    // One line edit per SettingField, stored in SESettings under the same index.
    // kSettingFieldCount must not exceed the eight slots of SESettings and the two name arrays.
    for (int i = 0; i < cp::kSettingFieldCount; ++i) {
        auto *edit = new QLineEdit(main);
        edit->setObjectName(QString::fromUtf16(kSettingNames[i]));
        edit->setMaximumWidth(90);
        SESettings[std::size_t(i)] = edit;
        // A value outside the range goes to the nearest bound when the field is left.
        connect(edit, &QLineEdit::editingFinished, edit, [edit, i] {
            const QString clamped = QString::number(cp::clampSetting(cp::SettingField(i), edit->text()));
            // The clamp runs only when Enter is pressed or the field loses focus, so an
            // out-of-range value can sit in the field until then. The text is rewritten only when
            // it differs from the clamped number. That rewrite fires textChanged and so marks the
            // settings changed.
            if (edit->text() != clamped)
                edit->setText(clamped);
        });
        connect(edit, &QLineEdit::textChanged, this, &PartnerSettingsPage::settingsChanged);
        // The heading row goes in just before the StatFullDays field, grouping that field and the
        // ones after it.
        if (i == int(cp::SettingField::StatFullDays))
            form->addRow(new QLabel(u"<b>Время хранения статистики</b>"_s, main));
        form->addRow(QString::fromUtf16(kSettingCaptions[i]), edit);
    }
    EPaySuma = new QLineEdit(main);
    EPaySuma->setObjectName(u"EPaySuma"_s);
    EPaySuma->setMaximumWidth(110);
    CBPayCurr = new QComboBox(main);
    CBPayCurr->setObjectName(u"CBPayCurr"_s);
    auto *sumRow = new QHBoxLayout;
    sumRow->addWidget(EPaySuma);
    sumRow->addWidget(CBPayCurr);
    sumRow->addStretch(1);
    form->addRow(u"Минимальная сумма запроса на выплату"_s, sumRow);
    auto *workType = new QGroupBox(u"Платить партнерам"_s, main);
    auto *workLayout = new QVBoxLayout(workType);
    RBWorkType0 = new QRadioButton(u"Либо процент от продаж, либо за посетителей"_s, workType);
    RBWorkType0->setObjectName(u"RBWorkType0"_s);
    RBWorkType1 = new QRadioButton(u"И процент от продаж и за посетителей"_s, workType);
    RBWorkType1->setObjectName(u"RBWorkType1"_s);
    workLayout->addWidget(RBWorkType0);
    workLayout->addWidget(RBWorkType1);
    form->addRow(workType);
    mainLayout->addLayout(form, 0, 1);
    BOptionsSave = new QPushButton(u"Сохранить"_s, main);
    BOptionsSave->setObjectName(u"BOptionsSave"_s);
    BOptionsSave->setAutoDefault(false);
    auto *saveRow = new QHBoxLayout;
    saveRow->addStretch(1);
    saveRow->addWidget(BOptionsSave);
    mainLayout->addLayout(saveRow, 1, 1, Qt::AlignBottom);
    // The button and the action share one path: clicking the button triggers the action, which
    // runs the save inside platform::guarded with the owner window.
    QAction *save = makeAction(u"AOptionsSave"_s, u"Сохранить"_s);
    connect(save, &QAction::triggered, this,
            [this] { platform::guarded(owner(), [this] { AOptionsSaveExecute(); }); });
    connect(BOptionsSave, &QPushButton::clicked, save, &QAction::trigger);
    // Every other settings input also feeds settingsChanged, so any edit enables Save; the eight
    // numeric fields were connected in the loop above.
    connect(MRules, &QPlainTextEdit::textChanged, this, &PartnerSettingsPage::settingsChanged);
    connect(MAdvert, &QPlainTextEdit::textChanged, this, &PartnerSettingsPage::settingsChanged);
    connect(CBActive, &QCheckBox::toggled, this, &PartnerSettingsPage::settingsChanged);
    connect(EPaySuma, &QLineEdit::textChanged, this, &PartnerSettingsPage::settingsChanged);
    connect(CBPayCurr, &QComboBox::currentIndexChanged, this, &PartnerSettingsPage::settingsChanged);
    connect(RBWorkType0, &QRadioButton::toggled, this, &PartnerSettingsPage::settingsChanged);
    connect(RBWorkType1, &QRadioButton::toggled, this, &PartnerSettingsPage::settingsChanged);

    // "Оплата за посетителей"
    auto *clicks = new QWidget(PCOptions);
    clicks->setObjectName(u"TSOptionsClick"_s);
    PCOptions->addTab(clicks, u"Оплата за посетителей"_s);
    auto *clickLayout = new QVBoxLayout(clicks);
    QToolBar *clickBar = listBar(clicks);
    clickLayout->addWidget(clickBar);
    GridColumn count{.field = u"click_text"_s, .title = u"Посетителей на 1-го покупателя"_s, .width = 180};
    DBClick = listGrid(clicks, u"DBClick"_s, QClick,
                       {count,
                        {.field = u"suma"_s,
                         .title = u"Сумма оплаты за 1000 посетителей"_s,
                         .width = 180,
                         .kind = GridColumn::Kind::Money},
                        {.field = u"curr"_s, .title = u"Валюта"_s, .width = 100}});
    clickLayout->addWidget(DBClick, 1);
    QAction *pcAdd =
        core::makeGridAction(this, u"APCAdd"_s, u"Добавить тариф"_s, QStyle::SP_FileDialogNewFolder);
    QAction *pcEdit =
        core::makeGridAction(this, u"APCEdit"_s, u"Редактировать тариф"_s, QStyle::SP_FileDialogDetailedView);
    QAction *pcDel = core::makeGridAction(this, u"APCDel"_s, u"Удалить тарифы"_s, QStyle::SP_TrashIcon);
    // Registering the actions in the context is what lets updateSettingButtons find them later by
    // object name through context().action.
    for (QAction *a : {pcAdd, pcEdit, pcDel})
        context().addAction(a);
    core::placeGridActions(clickBar, DBClick, {{pcAdd, pcEdit, pcDel}});
    // nullptr goes where the payment list passes its move actions, since tariffs are not
    // reordered.
    core::routeGridKeys(DBClick, this, pcAdd, pcDel, nullptr, nullptr, pcEdit);
    connect(pcAdd, &QAction::triggered, this,
            [this] { platform::guarded(owner(), [this] { APCAddExecute(); }); });
    connect(pcEdit, &QAction::triggered, this,
            [this] { platform::guarded(owner(), [this] { APCEditExecute(); }); });
    connect(pcDel, &QAction::triggered, this,
            [this] { platform::guarded(owner(), [this] { APCDelExecute(); }); });

    // "Способы расчета с партнерами"
    auto *payments = new QWidget(PCOptions);
    payments->setObjectName(u"TSOptionsPayment"_s);
    PCOptions->addTab(payments, u"Способы расчета с партнерами"_s);
    auto *payLayout = new QVBoxLayout(payments);
    QToolBar *payBar = listBar(payments);
    payLayout->addWidget(payBar);
    DBPayment =
        listGrid(payments, u"DBPayment"_s, QPayment,
                 {{.field = u"name"_s, .title = u"Наименование"_s, .width = 300},
                  {.field = u"multiplex"_s, .title = u"Курс по отношению к базовой валюте"_s, .width = 200}});
    payLayout->addWidget(DBPayment, 1);
    QAction *ppAdd =
        core::makeGridAction(this, u"APPAdd"_s, u"Добавить способ"_s, QStyle::SP_FileDialogNewFolder);
    QAction *ppEdit = core::makeGridAction(this, u"APPEdit"_s, u"Редактировать способ"_s,
                                           QStyle::SP_FileDialogDetailedView);
    QAction *ppDel = core::makeGridAction(this, u"APPDel"_s, u"Удалить способ"_s, QStyle::SP_TrashIcon);
    QAction *ppUp = core::makeGridAction(this, u"APPMoveUP"_s, u"Переместить вверх"_s, QStyle::SP_ArrowUp);
    QAction *ppDown =
        core::makeGridAction(this, u"APPMoveDown"_s, u"Переместить вниз"_s, QStyle::SP_ArrowDown);
    for (QAction *a : {ppAdd, ppEdit, ppDel, ppUp, ppDown})
        context().addAction(a);
    core::placeGridActions(payBar, DBPayment, {{ppAdd, ppEdit, ppDel}, {ppUp, ppDown}});
    core::routeGridKeys(DBPayment, this, ppAdd, ppDel, ppUp, ppDown, ppEdit);
    connect(ppAdd, &QAction::triggered, this,
            [this] { platform::guarded(owner(), [this] { APPAddExecute(); }); });
    connect(ppEdit, &QAction::triggered, this,
            [this] { platform::guarded(owner(), [this] { APPEditExecute(); }); });
    connect(ppDel, &QAction::triggered, this,
            [this] { platform::guarded(owner(), [this] { APPDelExecute(); }); });
    // The move handlers are connected directly because APPMoveUPExecute and APPMoveDownExecute
    // wrap their own work in platform::guarded.
    connect(ppUp, &QAction::triggered, this, &PartnerSettingsPage::APPMoveUPExecute);
    connect(ppDown, &QAction::triggered, this, &PartnerSettingsPage::APPMoveDownExecute);
    // Move-up and move-down depend on the current row, so each row change recomputes the action
    // states.
    connect(DBPayment, &core::DataGrid::currentRowChanged, this, &PartnerSettingsPage::updateSettingButtons);

    // "Блокировка переходов с сайтов"
    auto *blocked = new QWidget(PCOptions);
    blocked->setObjectName(u"TSOptionsBlock"_s);
    PCOptions->addTab(blocked, u"Блокировка переходов с сайтов"_s);
    auto *blockLayout = new QVBoxLayout(blocked);
    QToolBar *blockBar = listBar(blocked);
    blockLayout->addWidget(blockBar);
    DBBlock = listGrid(blocked, u"DBBlock"_s, QBlock,
                       {{.field = u"date_time"_s,
                         .title = u"Дата и время блокировки"_s,
                         .width = 150,
                         .kind = GridColumn::Kind::DateTime},
                        {.field = u"domen"_s, .title = u"Наименование домена"_s, .width = 300}});
    blockLayout->addWidget(DBBlock, 1);
    QAction *bAdd = core::makeGridAction(this, u"APartnerBlockAdd"_s, u"Добавить домен сайта"_s,
                                         QStyle::SP_FileDialogNewFolder);
    QAction *bDel =
        core::makeGridAction(this, u"APartnerBlockDel"_s, u"Удалить домен сайта"_s, QStyle::SP_TrashIcon);
    for (QAction *a : {bAdd, bDel})
        context().addAction(a);
    core::placeGridActions(blockBar, DBBlock, {{bAdd, bDel}});
    // Blocked domains can be added and deleted, but are neither edited nor reordered.
    core::routeGridKeys(DBBlock, this, bAdd, bDel, nullptr, nullptr);
    connect(bAdd, &QAction::triggered, this,
            [this] { platform::guarded(owner(), [this] { APartnerBlockAddExecute(); }); });
    connect(bDel, &QAction::triggered, this,
            [this] { platform::guarded(owner(), [this] { APartnerBlockDelExecute(); }); });
}

// Ignores the change signals that loadSettings causes by filling the widgets, so loading never
// enables Save.
void PartnerSettingsPage::settingsChanged()
{
    if (!m_loadingSettings)
        BOptionsSave->setEnabled(true);
}

int PartnerSettingsPage::workType() const
{
    return RBWorkType1->isChecked() ? 1 : 0;
}

// Pending edits are recorded only through the Save button's enabled state.
bool PartnerSettingsPage::changed() const
{
    return BOptionsSave->isEnabled();
}

// Shows the first tab, then refills everything from the database: the settings form first, then
// the three lists.
void PartnerSettingsPage::load()
{
    PCOptions->setCurrentIndex(0);
    loadSettings();
    openTariffs();
    openPayments();
    openBlocked();
}

// Empties the three list models; the settings widgets keep their text.
void PartnerSettingsPage::clear()
{
    for (core::db::SqlGridModel *model : {QClick, QPayment, QBlock})
        model->clear();
}

// Column layouts are stored under each grid's object name, so renaming a grid loses its saved
// layout.
void PartnerSettingsPage::loadLayout(const core::WindowLayout &layout)
{
    for (core::DataGrid *grid : {DBBlock, DBClick, DBPayment})
        layout.loadGrid(grid->objectName(), *grid);
}

void PartnerSettingsPage::saveLayout(const core::WindowLayout &layout) const
{
    for (core::DataGrid *grid : {DBBlock, DBClick, DBPayment})
        layout.saveGrid(grid->objectName(), *grid);
}

void PartnerSettingsPage::loadSettings()
{
    // The flag must be up before the first setText or setChecked. Each of them emits a change
    // signal that would otherwise enable Save.
    m_loadingSettings = true;
    platform::guarded(owner(), [this] {
        // With no stored settings, a default-constructed PartnerSettings fills the form.
        const std::optional<cp::PartnerSettings> stored = cp::readPartnerSettings(shop().database);
        const cp::PartnerSettings s = stored.value_or(cp::PartnerSettings{});
        MRules->setPlainText(s.rules);
        MAdvert->setPlainText(s.advertItems);
        CBActive->setChecked(s.active);
        for (int i = 0; i < cp::kSettingFieldCount; ++i)
            SESettings[std::size_t(i)]->setText(QString::number(s.values[i]));
        EPaySuma->setText(s.paySuma.toLocaleText(2));
        // The currency list is rebuilt on every load, with each currency's id as item data, so
        // findData below selects by id. An id not in the list gives index -1 and an empty choice,
        // which a later save writes as 0.
        CBPayCurr->clear();
        for (const cp::CurrencyChoice &c : cp::currencyChoices(shop().database))
            CBPayCurr->addItem(c.name, c.id);
        CBPayCurr->setCurrentIndex(CBPayCurr->findData(s.paySumaCurrId));
        (s.workType == 1 ? RBWorkType1 : RBWorkType0)->setChecked(true);
    });
    // These lines run whether or not the guarded read succeeded, so Save is also off after a
    // failed load.
    m_loadingSettings = false;
    BOptionsSave->setEnabled(false);
}

// Collects every widget's value into a fresh PartnerSettings and writes it in one call. Numeric
// fields are clamped again here because their editingFinished clamp may not have run yet, for
// example while a field still has focus.
void PartnerSettingsPage::AOptionsSaveExecute()
{
    cp::PartnerSettings s;
    s.rules = MRules->toPlainText();
    s.advertItems = MAdvert->toPlainText();
    s.active = CBActive->isChecked();
    for (int i = 0; i < cp::kSettingFieldCount; ++i)
        s.values[i] = cp::clampSetting(cp::SettingField(i), SESettings[std::size_t(i)]->text());
    s.paySuma = cp::moneyOrZero(EPaySuma->text());
    // No currency chosen (index -1) is written as id 0.
    s.paySumaCurrId = CBPayCurr->currentIndex() < 0 ? 0 : CBPayCurr->currentData().toLongLong();
    s.workType = workType();
    cp::writePartnerSettings(shop().database, s);
    // Reached only when the write returns normally. If it throws inside the guarded call, Save
    // stays enabled and the edits still count as pending.
    BOptionsSave->setEnabled(false);
}

// Reruns the tariff query keyed by id. A failed query leaves the model cleared rather than showing
// old rows. With key 0 and lastRow false, no row is chosen here. A non-zero key picks that row,
// and lastRow picks the last one, as after an add.
void PartnerSettingsPage::openTariffs(qint64 key, bool lastRow)
{
    if (!platform::guarded(owner(),
                           [&] { QClick->setQuery(shop().database, cp::tariffsSql(), {}, u"id"_s); }))
        QClick->clear();
    if (key != 0 || lastRow)
        core::selectKeyOrLastRow(DBClick, key, lastRow);
    updateSettingButtons();
}

// Same refresh as openTariffs, for the payment methods list.
void PartnerSettingsPage::openPayments(qint64 key, bool lastRow)
{
    if (!platform::guarded(
            owner(), [&] { QPayment->setQuery(shop().database, cp::paymentMethodsSql(), {}, u"id"_s); }))
        QPayment->clear();
    if (key != 0 || lastRow)
        core::selectKeyOrLastRow(DBPayment, key, lastRow);
    updateSettingButtons();
}

// Same refresh, for the blocked domains. APartnerBlockAddExecute passes the new row's id so that
// row is picked.
void PartnerSettingsPage::openBlocked(qint64 key, bool lastRow)
{
    if (!platform::guarded(owner(),
                           [&] { QBlock->setQuery(shop().database, cp::blockedSitesSql(), {}, u"id"_s); }))
        QBlock->clear();
    if (key != 0 || lastRow)
        core::selectKeyOrLastRow(DBBlock, key, lastRow);
    updateSettingButtons();
}

void PartnerSettingsPage::updateSettingButtons()
{
    // A model without an active query counts as having no rows, so after a failed query every edit
    // and delete action is off.
    const auto rows = [](core::db::SqlGridModel *m) { return m->isActive() ? m->rowCount() : 0; };
    context().action(u"APCEdit"_s)->setEnabled(rows(QClick) > 0);
    context().action(u"APCDel"_s)->setEnabled(rows(QClick) > 0);
    const int payRows = rows(QPayment);
    const int row = DBPayment->currentRow();
    context().action(u"APPEdit"_s)->setEnabled(payRows > 0);
    context().action(u"APPDel"_s)->setEnabled(payRows > 0);
    // Moving needs a current row with a neighbour on that side. With three rows, row 0 enables
    // only down, row 2 only up, and -1 (no current row) neither.
    context().action(u"APPMoveUP"_s)->setEnabled(payRows > 0 && row > 0);
    context().action(u"APPMoveDown"_s)->setEnabled(payRows > 0 && row >= 0 && row < payRows - 1);
    context().action(u"APartnerBlockDel"_s)->setEnabled(rows(QBlock) > 0);
}

// The dialog opens preset to count 0, a zero sum in two-decimal locale form and currency id 0,
// whatever was entered the last time.
void PartnerSettingsPage::APCAddExecute()
{
    if (!m_clickValue)
        m_clickValue = new TFPartnerClickValue(owner());
    m_clickValue->setValues(u"0"_s, core::Money().toLocaleText(2), cp::currencyChoices(shop().database), 0);
    if (platform::Messages::runModal(m_clickValue) != QDialog::Accepted)
        return;
    // The visitor count's uniqueness is checked only after the dialog is accepted. On a clash an
    // error is shown and nothing is written.
    if (cp::tariffCountTaken(shop().database, m_clickValue->count())) {
        platform::Messages::error(owner(), u"Тариф для такого числа посетителей уже задан!"_s, title());
        return;
    }
    cp::addTariff(shop().database, {m_clickValue->count(), cp::moneyOrZero(m_clickValue->sumText()),
                                    m_clickValue->currencyId()});
    openTariffs(0, true);
}

void PartnerSettingsPage::APCEditExecute()
{
    // A current key of 0 means no row, so no read is made. A missing row also ends the edit
    // without a message.
    const qint64 id = DBClick->currentKey();
    const std::optional<cp::Tariff> tariff = id ? cp::readTariff(shop().database, id) : std::nullopt;
    if (!tariff)
        return;
    if (!m_clickValue)
        m_clickValue = new TFPartnerClickValue(owner());
    m_clickValue->setValues(QString::number(tariff->clickToBuy), tariff->suma.toLocaleText(2),
                            cp::currencyChoices(shop().database), tariff->currencyId);
    if (platform::Messages::runModal(m_clickValue) != QDialog::Accepted)
        return;
    // Here the tariff's own id goes along with the count, unlike the check in APCAddExecute.
    if (cp::tariffCountTaken(shop().database, m_clickValue->count(), id)) {
        platform::Messages::error(owner(), u"Тариф для такого числа посетителей уже задан!"_s, title());
        return;
    }
    cp::writeTariff(
        shop().database, id,
        {m_clickValue->count(), cp::moneyOrZero(m_clickValue->sumText()), m_clickValue->currencyId()});
    // Reopening with the id keeps the edited tariff as the current row.
    openTariffs(id);
}

void PartnerSettingsPage::APCDelExecute()
{
    // Deletes every selected row, not just the current one, after a single confirmation.
    const QList<qint64> keys = DBClick->selectedKeys();
    if (keys.isEmpty() ||
        !platform::Messages::askYesNo(owner(), u"Действительно удалить выбранные тарифы?"_s, title()))
        return;
    cp::deleteTariffs(shop().database, keys);
    openTariffs();
    // After the reopen the current row may be -1; std::max moves it to row 0. An empty list is
    // left with no current row.
    if (QClick->rowCount() > 0)
        DBClick->selection()->setCurrentRow(std::max(0, DBClick->currentRow()));
}

void PartnerSettingsPage::APPAddExecute()
{
    // The payment dialog is given the current shop and an empty method on every open, so the
    // reused dialog never shows the previous entry.
    if (!m_paymentValue)
        m_paymentValue = new TFPartnerPaymentValue(owner(), context().kept());
    m_paymentValue->setShop(shop());
    m_paymentValue->setMethod({});
    if (platform::Messages::runModal(m_paymentValue) != QDialog::Accepted)
        return;
    cp::addPaymentMethod(shop().database, m_paymentValue->method());
    openPayments(0, true);
}

void PartnerSettingsPage::APPEditExecute()
{
    const qint64 id = DBPayment->currentKey();
    const std::optional<cp::PaymentMethod> method =
        id ? cp::readPaymentMethod(shop().database, id) : std::nullopt;
    if (!method)
        return;
    if (!m_paymentValue)
        m_paymentValue = new TFPartnerPaymentValue(owner(), context().kept());
    m_paymentValue->setShop(shop());
    m_paymentValue->setMethod(*method);
    if (platform::Messages::runModal(m_paymentValue) != QDialog::Accepted)
        return;
    cp::writePaymentMethod(shop().database, id, m_paymentValue->method());
    openPayments(id);
}

void PartnerSettingsPage::APPDelExecute()
{
    const QList<qint64> keys = DBPayment->selectedKeys();
    if (keys.isEmpty() || !platform::Messages::askYesNo(
                              owner(), u"Действительно удалить выбранные способы расчета?"_s, title()))
        return;
    cp::deletePaymentMethods(shop().database, keys);
    openPayments();
    // After a delete, the first remaining row becomes current.
    if (QPayment->rowCount() > 0)
        DBPayment->selection()->setCurrentRow(0);
}

// Moves the selected payment methods up by the pos column of the partner_payment table, keyed by
// id, and reloads QPayment through the callback. The buttons are recomputed afterwards, even when
// guarded caught a failure, because the current row may have moved.
void PartnerSettingsPage::APPMoveUPExecute()
{
    platform::guarded(owner(), [this] {
        core::MoveSelectedUp({DBPayment->selection(), shop().database,
                              core::db::findShopTable(u"partner_payment"), u"id"_s, u"pos"_s,
                              [this] { QPayment->reload(); }});
    });
    updateSettingButtons();
}

// Mirror of APPMoveUPExecute, in the other direction.
void PartnerSettingsPage::APPMoveDownExecute()
{
    platform::guarded(owner(), [this] {
        core::MoveSelectedDown({DBPayment->selection(), shop().database,
                                core::db::findShopTable(u"partner_payment"), u"id"_s, u"pos"_s,
                                [this] { QPayment->reload(); }});
    });
    updateSettingButtons();
}

// The dialog is cleared on each open. The new domain is stored with the current local date and
// time, and its returned id makes it the current row in the reopened list.
void PartnerSettingsPage::APartnerBlockAddExecute()
{
    if (!m_blockSite)
        m_blockSite = new TFPartnerBlockSite(owner());
    m_blockSite->clear();
    if (platform::Messages::runModal(m_blockSite) != QDialog::Accepted)
        return;
    const qint64 id =
        cp::addBlockedSite(shop().database, m_blockSite->domain(), QDateTime::currentDateTime());
    openBlocked(id);
}

void PartnerSettingsPage::APartnerBlockDelExecute()
{
    // As with payment methods, the first remaining row becomes current after the delete.
    const QList<qint64> keys = DBBlock->selectedKeys();
    if (keys.isEmpty() ||
        !platform::Messages::askYesNo(
            owner(), u"Действительно удалить выбранные домены из списка блокируемых?"_s, title()))
        return;
    cp::deleteBlockedSites(shop().database, keys);
    openBlocked();
    if (QBlock->rowCount() > 0)
        DBBlock->selection()->setCurrentRow(0);
}

} // namespace content
