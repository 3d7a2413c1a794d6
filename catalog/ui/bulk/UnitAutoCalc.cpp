// The dialog's controls, their ticking and the reset at each showing.
#include "catalog/ui/bulk/UnitAutoCalc.h"

#include "catalog/bulk/BulkRun.h"
#include "catalog/goods/GoodsQuery.h"
#include "catalog/ui/assignment/GoodsScopeRun.h"
#include "platform/ui/DialogSkeleton.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace catalog {

namespace {

QCheckBox *check(const QString &caption, const QString &objectName, QWidget *parent)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(objectName);
    return box;
}

// Buttons get ids 0, 1, … in caption order. The group belongs to `owner`, while the buttons are
// children of `parent`.
QButtonGroup *radios(const QStringList &captions, QBoxLayout *into, QWidget *parent, QObject *owner)
{
    auto *group = new QButtonGroup(owner);
    for (int i = 0; i < captions.size(); ++i) {
        auto *button = new QRadioButton(captions.at(i), parent);
        group->addButton(button, i);
        into->addWidget(button);
    }
    return group;
}

QComboBox *lookup(const QString &objectName, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(objectName);
    box->setMinimumWidth(180);
    return box;
}

} // namespace

// Each line gets "\r\n", the last one included, so "a\nb" (3 characters) becomes "a\r\nb\r\n" (6
// characters). Empty text stays empty rather than becoming "\r\n".
QString memoStoredText(const QString &plainText)
{
    if (plainText.isEmpty())
        return {};
    QString text;
    for (const QString &line : plainText.split(u'\n'))
        text += line + u"\r\n"_s;
    return text;
}

// Pages are built in tab order. Each make* function creates its controls as children of this
// dialog and stores them in the members that resetValues and the counters use later.
TFAutoCalc::TFAutoCalc(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"TFAutoCalc"_s);
    setWindowTitle(u"Автовычисления"_s);
    platform::DialogSkeleton skeleton(this);
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(u"PageControl"_s);
    PageControl->addTab(makeMainPage(), u"Основные"_s);
    PageControl->addTab(makeStatusPage(), u"Состояние и статус"_s);
    PageControl->addTab(makeSeoPage(), u"Тэги SEO"_s);
    PageControl->addTab(makeViewPage(), u"Оформление"_s);
    skeleton.body()->addWidget(PageControl, 1);
    // makeScope adds RGArea and the provider limit. FormShow presets RGArea with the same
    // presetGoodsScope that the group-change dialogs use.
    makeScope(skeleton.body());
    PBDo = new QProgressBar(this);
    PBDo->setObjectName(u"PBDo"_s);
    PBDo->hide();
    skeleton.body()->addWidget(PBDo);
    BOk = skeleton.addButton(u"&Выполнить"_s, platform::ButtonRole::Default, u"BOk"_s);
    BCancel = skeleton.addButton(u"&Отмена"_s, platform::ButtonRole::Cancel, u"BCancel"_s);
    connect(BOk, &QPushButton::clicked, this, &TFAutoCalc::BOkClick);
}

// An edit that ticks its box when the user types in it (not when the dialog
// fills it).
QLineEdit *TFAutoCalc::tickingEdit(QCheckBox *box, const QString &objectName)
{
    // The edit goes into the box's parent widget, so it sits on the same page. textEdited comes
    // only from user changes, never from setText or clear.
    auto *edit = new QLineEdit(box->parentWidget());
    edit->setObjectName(objectName);
    connect(edit, &QLineEdit::textEdited, box, [box] { box->setChecked(true); });
    return edit;
}

QWidget *TFAutoCalc::makeMainPage()
{
    auto *page = new QWidget(this);
    auto *grid = new QGridLayout(page);
    int row = 0;

    CBCode = check(u"Автокодировка"_s, u"CBCode"_s, page);
    ECodePrefix = tickingEdit(CBCode, u"ECodePrefix"_s);
    ECodeStart = tickingEdit(CBCode, u"ECodeStart"_s);
    ECodePrefix->setMaxLength(240); // with the number it must fit the code column
    auto *codeRow = new QHBoxLayout;
    codeRow->addWidget(new QLabel(u"Приставка"_s, page));
    codeRow->addWidget(ECodePrefix);
    codeRow->addWidget(new QLabel(u"Начать с числа"_s, page));
    codeRow->addWidget(ECodeStart);
    grid->addWidget(CBCode, row, 0);
    grid->addLayout(codeRow, row++, 1);

    CBPrice = check(u"Цена"_s, u"CBPrice"_s, page);
    auto *priceBox = new QGridLayout;
    RGPrice = new QButtonGroup(this);
    RGPrice->setObjectName(u"RGPrice"_s);
    const QStringList rules = {u"Установить в"_s, u"Цена умн. на"_s, u"Цена поставащика умн. на"_s};
    // The three arrays run in parallel: index i pairs rule button i (id i) with its edit and that
    // edit's object name.
    QLineEdit **ruleEdits[] = {&EPriceSet, &EPriceMult, &EProvPriceMult};
    const QString ruleNames[] = {u"EPriceSet"_s, u"EPriceMult"_s, u"EProvPriceMult"_s};
    for (int i = 0; i < 3; ++i) {
        auto *button = new QRadioButton(rules.at(i), page);
        RGPrice->addButton(button, i);
        *ruleEdits[i] = tickingEdit(CBPrice, ruleNames[i]);
        // Typing in a rule's edit both ticks Цена (through tickingEdit) and chooses that rule's
        // button.
        connect(*ruleEdits[i], &QLineEdit::textEdited, button, [button] { button->setChecked(true); });
        priceBox->addWidget(button, i, 0);
        priceBox->addWidget(*ruleEdits[i], i, 1);
    }
    // idClicked comes only from clicks, so resetValues checking button 0 does not tick Цена.
    connect(RGPrice, &QButtonGroup::idClicked, CBPrice, [this] { CBPrice->setChecked(true); });
    CBProvCurrCopy = check(u"Установить ту же валюту"_s, u"CBProvCurrCopy"_s, page);
    priceBox->addWidget(CBProvCurrCopy, 3, 0, 1, 2);
    grid->addWidget(CBPrice, row, 0, Qt::AlignTop);
    grid->addLayout(priceBox, row++, 1);

    CBDiscPrice = check(u"Объявить распродажу"_s, u"CBDiscPrice"_s, page);
    EDiscPrice = tickingEdit(CBDiscPrice, u"EDiscPrice"_s);
    auto *saleRow = new QHBoxLayout;
    saleRow->addWidget(new QLabel(u"Скидка, %"_s, page));
    saleRow->addWidget(EDiscPrice);
    saleRow->addStretch(1);
    grid->addWidget(CBDiscPrice, row, 0);
    grid->addLayout(saleRow, row++, 1);

    // Each call fills the box and edit members it is given by reference, then moves down one grid
    // row.
    const auto editRow = [&](QCheckBox *&box, QLineEdit *&edit, const QString &caption,
                             const QString &boxName, const QString &editName) {
        box = check(caption, boxName, page);
        edit = tickingEdit(box, editName);
        grid->addWidget(box, row, 0);
        grid->addWidget(edit, row++, 1);
    };
    editRow(CBHow, EHow, u"Количество"_s, u"CBHow"_s, u"EHow"_s);
    editRow(CBMinOrder, EMinOrder, u"Мин количество"_s, u"CBMinOrder"_s, u"EMinOrder"_s);
    editRow(CBStepOrder, EStepOrder, u"Шаг заказа"_s, u"CBStepOrder"_s, u"EStepOrder"_s);
    editRow(CBTax, ETax, u"Такса"_s, u"CBTax"_s, u"ETax"_s);
    editRow(CBPartProc, EPartProc, u"Партнерский процент"_s, u"CBPartProc"_s, u"EPartProc"_s);
    editRow(CBMeas, EMeas, u"Ед. измерения"_s, u"CBMeas"_s, u"EMeas"_s);
    EMeas->setMaxLength(20);

    const auto lookupRow = [&](QCheckBox *&box, QComboBox *&combo, const QString &caption,
                               const QString &boxName, const QString &comboName) {
        box = check(caption, boxName, page);
        combo = lookup(comboName, page);
        QCheckBox *ticked = box;
        // activated is emitted only for user choices, so when fillLookups or resetValues set the
        // index, the box stays unticked.
        connect(combo, &QComboBox::activated, ticked, [ticked] { ticked->setChecked(true); });
        grid->addWidget(box, row, 0);
        grid->addWidget(combo, row++, 1);
    };
    lookupRow(CBCurrency, CBCurrID, u"Валюта"_s, u"CBCurrency"_s, u"CBCurrID"_s);
    lookupRow(CBCurrencyProv, CBCurrIDProv, u"Валюта поставщика"_s, u"CBCurrencyProv"_s, u"CBCurrIDProv"_s);
    lookupRow(CBProvider, CBProviderID, u"Поставщик"_s, u"CBProvider"_s, u"CBProviderID"_s);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(row, 1);
    return page;
}

QWidget *TFAutoCalc::makeStatusPage()
{
    auto *page = new QWidget(this);
    auto *box = new QVBoxLayout(page);

    auto *statusRow = new QHBoxLayout;
    CBStatus = check(u"Статус"_s, u"CBStatus"_s, page);
    statusRow->addWidget(CBStatus);
    // Button i sets status i.
    const QHash<qint64, QString> statuses =
        catalog::goodsStatusCaptions(catalog::GoodsStatusWording::BulkChoice);
    // A status missing from the map gives a button with an empty caption.
    RGStatus = radios({statuses.value(0), statuses.value(1), statuses.value(2), statuses.value(3)}, statusRow,
                      page, this);
    RGStatus->setObjectName(u"RGStatus"_s);
    statusRow->addStretch(1);
    box->addLayout(statusRow);
    connect(RGStatus, &QButtonGroup::idClicked, this, &TFAutoCalc::RGStatusClick);

    const auto valueRow = [&](QCheckBox *&tick, QCheckBox *&value, const QString &caption,
                              const QString &tickName, const QString &valueCaption,
                              const QString &valueName) {
        auto *line = new QHBoxLayout;
        tick = check(caption, tickName, page);
        value = check(valueCaption, valueName, page);
        QCheckBox *ticked = tick;
        // clicked fires only for user clicks. Clicking the value box either way ticks its row,
        // while resetting it does not.
        connect(value, &QCheckBox::clicked, ticked, [ticked] { ticked->setChecked(true); });
        line->addWidget(tick);
        line->addWidget(value);
        line->addStretch(1);
        box->addLayout(line);
    };
    valueRow(CBActive, CBActiveValue, u"Состояние"_s, u"CBActive"_s, u"Отображать на сайте"_s,
             u"CBActiveValue"_s);
    valueRow(CBXML, CBInXMLValue, u"Вывод в XML-формате"_s, u"CBXML"_s, u"Выводить в XML"_s,
             u"CBInXMLValue"_s);

    const auto group = [&](const QString &title, std::initializer_list<QCheckBox *> boxes) {
        auto *frame = new QGroupBox(title, page);
        auto *lines = new QVBoxLayout(frame);
        for (QCheckBox *b : boxes) {
            // The boxes were made on the page. Moving them into the frame keeps them descendants
            // of the dialog, so findChildren in resetValues still reaches them.
            b->setParent(frame);
            lines->addWidget(b);
        }
        box->addWidget(frame);
    };
    CBSetFalse = check(u"\"Не отображать на сайте\" при количестве равном нулю"_s, u"CBSetFalse"_s, page);
    CBSetTrue = check(u"\"Отображать на сайте\" при количестве больше нуля"_s, u"CBSetTrue"_s, page);
    CBSetYes = check(u"\"на складе\" при количестве больше нуля"_s, u"CBSetYes"_s, page);
    CBSetNo = check(u"\"отсутствует\" при количестве равном нулю"_s, u"CBSetNo"_s, page);
    CBXMLHowFalse = check(u"\"Не выводить\" при количестве равном нулю или при статусе \"Отсутствует\" или "
                          u"\"Ожидается\""_s,
                          u"CBXMLHowFalse"_s, page);
    CBXMLHowTrue =
        check(u"\"Выводить\" при количестве больше нуля, а также при статусе \"Есть на скаде\" или "
              u"\"Под заказ\""_s,
              u"CBXMLHowTrue"_s, page);
    CBXMLActive =
        check(u"\"Выводить/не выводить\" соответственно статусу \"Отображать на сайте/не отображать\""_s,
              u"CBXMLActive"_s, page);
    group(u"Установить состояние"_s, {CBSetFalse, CBSetTrue});
    group(u"Установить статус"_s, {CBSetYes, CBSetNo});
    group(u"Вывод в XML-формате"_s, {CBXMLHowFalse, CBXMLHowTrue, CBXMLActive});
    box->addStretch(1);
    return page;
}

void TFAutoCalc::addSeoRow(QGridLayout *grid, int row, QCheckBox *box, QWidget *edit, QLabel *length)
{
    grid->addWidget(box, row, 0, Qt::AlignTop);
    grid->addWidget(edit, row, 1);
    grid->addWidget(length, row, 2, Qt::AlignTop);
}

QWidget *TFAutoCalc::makeSeoPage()
{
    auto *page = new QWidget(this);
    auto *grid = new QGridLayout(page);
    CBSeoTitle = check(u"Заголовок <TITLE>"_s, u"CBSeoTitle"_s, page);
    CBSeoDescr = check(u"Описание <DESCRIPTION>"_s, u"CBSeoDescr"_s, page);
    CBSeoKeywords = check(u"Ключевые слова <KEYWORDS>"_s, u"CBSeoKeywords"_s, page);
    CBSeoLink = check(u"Подпись к ссылке на товар <a href TITLE>"_s, u"CBSeoLink"_s, page);
    CBSeoAlt = check(u"Подпись к иконке на товар <img ALT>"_s, u"CBSeoAlt"_s, page);
    ESeoTitle = tickingEdit(CBSeoTitle, u"ESeoTitle"_s);
    ESeoLink = tickingEdit(CBSeoLink, u"ESeoLink"_s);
    ESeoAlt = tickingEdit(CBSeoAlt, u"ESeoAlt"_s);
    for (QLineEdit *edit : {ESeoTitle, ESeoLink, ESeoAlt}) {
        edit->setMaxLength(255);
        // Every change updates the length counters, and these edits are capped at 255 characters.
        connect(edit, &QLineEdit::textChanged, this, &TFAutoCalc::updateSeoLengths);
    }
    const auto memo = [&](QCheckBox *box, const QString &name) {
        auto *edit = new QPlainTextEdit(page);
        edit->setObjectName(name);
        // Tab moves the focus instead of inserting a tab character, as it does in the line edits.
        edit->setTabChangesFocus(true);
        edit->setFixedHeight(60);
        // The filter turns a plain Enter in the memo into Выполнить; see eventFilter.
        edit->installEventFilter(this);
        connect(edit, &QPlainTextEdit::textChanged, this, &TFAutoCalc::updateSeoLengths);
        // A memo has no "edited by the user" signal: typing is what gives it
        // the focus, while the dialog fills it unfocused.
        connect(edit, &QPlainTextEdit::textChanged, box, [edit, box] {
            if (edit->hasFocus())
                box->setChecked(true);
        });
        return edit;
    };
    MSEODescr = memo(CBSeoDescr, u"MSEODescr"_s);
    MSEOKeywords = memo(CBSeoKeywords, u"MSEOKeywords"_s);
    // The two arrays run in parallel: entry i goes to grid row i with counter m_seoLength[i], the
    // order that updateSeoLengths fills them in.
    QCheckBox *boxes[] = {CBSeoTitle, CBSeoDescr, CBSeoKeywords, CBSeoLink, CBSeoAlt};
    QWidget *edits[] = {ESeoTitle, MSEODescr, MSEOKeywords, ESeoLink, ESeoAlt};
    for (int i = 0; i < 5; ++i) {
        m_seoLength[i] = new QLabel(u"0"_s, page);
        m_seoLength[i]->setMinimumWidth(30);
        addSeoRow(grid, i, boxes[i], edits[i], m_seoLength[i]);
    }
    auto *keys = new QGroupBox(u"Предопределенные ключи"_s, page);
    auto *keyLines = new QVBoxLayout(keys);
    keyLines->addWidget(new QLabel(u"{NAME} - наименование данного товара"_s, keys));
    keyLines->addWidget(new QLabel(u"{DESCR} - описание данного товара"_s, keys));
    // The key help spans all three columns in row 5, and row 6 takes the spare height.
    grid->addWidget(keys, 5, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(6, 1);
    return page;
}

QWidget *TFAutoCalc::makeViewPage()
{
    auto *page = new QWidget(this);
    auto *box = new QVBoxLayout(page);
    auto *typeRow = new QHBoxLayout;
    CBApendixType = check(u"Метод просмотра описания"_s, u"CBApendixType"_s, page);
    typeRow->addWidget(CBApendixType);
    RGApendixType = radios({u"в выпадающем окне"_s, u"на странице товара"_s}, typeRow, page, this);
    RGApendixType->setObjectName(u"RGApendixType"_s);
    connect(RGApendixType, &QButtonGroup::idClicked, CBApendixType,
            [this] { CBApendixType->setChecked(true); });
    typeRow->addStretch(1);
    box->addLayout(typeRow);

    auto *windowRow = new QHBoxLayout;
    CBApendix = check(u"Параметры выпадающего окна"_s, u"CBApendix"_s, page);
    windowRow->addWidget(CBApendix);
    const QString captions[] = {u"Слева"_s, u"Сверху"_s, u"Ширина"_s, u"Высота"_s};
    const QString names[] = {u"EXpos"_s, u"EYPos"_s, u"EW"_s, u"EH"_s};
    QLineEdit **edits[] = {&EXpos, &EYPos, &EW, &EH};
    // All four window edits tick Параметры выпадающего окна.
    for (int i = 0; i < 4; ++i) {
        *edits[i] = tickingEdit(CBApendix, names[i]);
        (*edits[i])->setMaximumWidth(60);
        windowRow->addWidget(new QLabel(captions[i], page));
        windowRow->addWidget(*edits[i]);
    }
    windowRow->addStretch(1);
    box->addLayout(windowRow);
    // Starts empty; setDescriptionOptions puts the description options panel into it.
    DescriptionOptionsArea = new QVBoxLayout;
    DescriptionOptionsArea->setObjectName(u"DescriptionOptionsArea"_s);
    box->addLayout(DescriptionOptionsArea, 1);
    box->addStretch(1);
    return page;
}

void TFAutoCalc::makeScope(QVBoxLayout *body)
{
    auto *below = new QHBoxLayout;
    auto *area = new QGroupBox(u"Применить к товарам"_s, this);
    auto *areaLines = new QVBoxLayout(area);
    // Ids 0 to 2 are the scope options, in the same order as GoodsScopeRun's.
    RGArea = radios({u"Выделенным"_s, u"Раздела, подразделов"_s, u"Всего магазина"_s}, areaLines, area, this);
    RGArea->setObjectName(u"RGArea"_s);
    below->addWidget(area);

    auto *right = new QVBoxLayout;
    auto *limit = new QGroupBox(u"Только поставщик"_s, this);
    auto *limitRow = new QHBoxLayout(limit);
    CBLimitProviderID = lookup(u"CBLimitProviderID"_s, limit);
    BClearLimit = new QPushButton(u"Х"_s, limit);
    BClearLimit->setObjectName(u"BClearLimit"_s);
    // Not auto-default, so the button never becomes the default when it has the focus, and Enter
    // keeps going to Выполнить.
    BClearLimit->setAutoDefault(false);
    BClearLimit->setFixedWidth(28);
    connect(BClearLimit, &QPushButton::clicked, CBLimitProviderID,
            [this] { CBLimitProviderID->setCurrentIndex(-1); });
    limitRow->addWidget(CBLimitProviderID, 1);
    limitRow->addWidget(BClearLimit);
    right->addWidget(limit);
    CBStoreAdd = check(u"Применять вычисления также и к параметрам товаров"_s, u"CBStoreAdd"_s, this);
    CBCompCalc = check(u"Выполнить пересчет стоимостей комплектов товаров"_s, u"CBCompCalc"_s, this);
    right->addWidget(CBStoreAdd);
    right->addWidget(CBCompCalc);
    below->addLayout(right, 1);
    body->addLayout(below);
}

void TFAutoCalc::setShop(const core::OpenShop &shop)
{
    // Only the database is kept from the shop.
    m_db = shop.database;
}

void TFAutoCalc::setDescriptionOptions(QWidget *panel, catalog::BulkDescriptionHook *hook)
{
    // The dialog owns the panel: a panel set before is deleted first, so the area holds at most
    // one.
    if (m_descriptionPanel)
        delete m_descriptionPanel;
    m_descriptionPanel = panel;
    m_descriptions = hook;
    if (panel)
        DescriptionOptionsArea->addWidget(panel);
}

void TFAutoCalc::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TFAutoCalc::FormShow()
{
    // Each showing starts on the first page, with fresh lookups, the scope preset from m_goods,
    // and all values reset.
    PageControl->setCurrentIndex(0);
    fillLookups();
    catalog::presetGoodsScope(*RGArea, m_goods);
    resetValues();
}

void TFAutoCalc::fillLookups()
{
    QList<catalog::BulkLookupItem> currencies, providers;
    // A failed query is shown by guarded and leaves both lists empty, so the combos end up empty.
    platform::guarded(this, [&] {
        currencies = catalog::bulkCurrencies(m_db);
        providers = catalog::bulkProviders(m_db);
    });
    const auto fill = [](QComboBox *box, const QList<catalog::BulkLookupItem> &items) {
        box->clear();
        for (const catalog::BulkLookupItem &item : items)
            box->addItem(item.name, item.id);
        // Each item carries its id as user data; index -1 leaves nothing chosen.
        box->setCurrentIndex(-1);
    };
    fill(CBCurrID, currencies);
    fill(CBCurrIDProv, currencies);
    fill(CBProviderID, providers);
    fill(CBLimitProviderID, providers);
}

void TFAutoCalc::resetValues()
{
    for (QLineEdit *edit : {ECodePrefix, ECodeStart, EHow, EStepOrder, EMinOrder, EMeas, EXpos, EYPos, EW, EH,
                            ESeoTitle, ESeoLink, ESeoAlt})
        edit->clear();
    // Money's zero in the locale's format with two decimals, such as "0.00" or "0,00".
    const QString zero = core::Money().toLocaleText(2);
    for (QLineEdit *edit : {EPriceSet, EPriceMult, ETax, EDiscPrice, EPartProc})
        edit->setText(zero);
    // The supplier-price multiplier starts at 1 with two decimals; the other number edits start at
    // zero.
    EProvPriceMult->setText(core::Money::fromUnits(1).toLocaleText(2));
    MSEODescr->clear();
    MSEOKeywords->clear();
    // setChecked emits no idClicked, so these defaults tick nothing and do not trigger the
    // zero-quantity question in RGStatusClick.
    RGStatus->button(0)->setChecked(true);
    CBActiveValue->setChecked(false);
    CBInXMLValue->setChecked(false);
    RGApendixType->button(0)->setChecked(true);
    RGPrice->button(0)->setChecked(true);
    for (QComboBox *box : {CBCurrID, CBCurrIDProv, CBProviderID, CBLimitProviderID})
        box->setCurrentIndex(-1);
    // This unticks every check box in the dialog, value boxes such as CBActiveValue and the
    // CBStoreAdd and CBCompCalc options included.
    for (QCheckBox *box : findChildren<QCheckBox *>()) {
        if (m_descriptionPanel && m_descriptionPanel->isAncestorOf(box))
            continue; // the description options reset themselves
        box->setChecked(false);
    }
    // Hides the bar left over from an earlier run.
    PBDo->hide();
    // clear() on an edit that is already empty emits nothing, so the counters are refreshed here
    // as well.
    updateSeoLengths();
}

void TFAutoCalc::updateSeoLengths()
{
    // Until the first counter label exists, there is nothing to update.
    if (!m_seoLength[0])
        return;
    // Memos are counted in their CRLF form, capped at 255. For example, the lines "ab" and "c"
    // count 4 + 3 = 7. The line edits count their text, which maxLength already limits to 255.
    const int lengths[] = {int(ESeoTitle->text().size()),
                           int(qMin<qsizetype>(memoStoredText(MSEODescr->toPlainText()).size(), 255)),
                           int(qMin<qsizetype>(memoStoredText(MSEOKeywords->toPlainText()).size(), 255)),
                           int(ESeoLink->text().size()), int(ESeoAlt->text().size())};
    for (int i = 0; i < 5; ++i)
        m_seoLength[i]->setText(QString::number(lengths[i]));
}

void TFAutoCalc::RGStatusClick(int id)
{
    CBStatus->setChecked(true);
    // Only statuses 1 and 2 offer to zero the quantity, and a yes also ticks Количество. The
    // status box is ticked whatever the answer.
    if ((id == 1 || id == 2) &&
        platform::Messages::askYesNo(this, u"Установить поле количество в ноль?"_s, windowTitle())) {
        EHow->setText(u"0"_s);
        CBHow->setChecked(true);
    }
}

bool TFAutoCalc::eventFilter(QObject *watched, QEvent *event)
{
    // Enter runs the modification in the SEO memos too; their lines come
    // from pasting.
    if (event->type() == QEvent::KeyPress && (watched == MSEODescr || watched == MSEOKeywords)) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // With any modifier held, the key goes on to the memo.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            key->modifiers() == Qt::NoModifier) {
            BOk->click();
            // The key is eaten, so the memo gets no new line.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace catalog
