/*
 * Builds the goods card's main page and moves a GoodsForm in and out of it: a grid of text boxes,
 * currency and supplier combos, calculator buttons, status radio buttons and flag boxes on the
 * left, with the files panel and the discount group in a column on the right. setChoices must fill
 * the combos before load runs. load and save turn a combo index into an id by its position in
 * card().currencyIds or m_providerIds, so items and ids must stay in the same order. load fills
 * the boxes and then has the files panel and the discounts read their own data; save only copies
 * the boxes back. Each user edit is reported through the base page's changed signal, which
 * watchChanges wires once.
 */
#include "catalog/ui/goods/GoodsMainPage.h"

#include "catalog/ui/GoodsWindows.h"
#include "catalog/ui/goods/GoodsCardContext.h"
#include "catalog/ui/goods/GoodsDiscountGroup.h"
#include "catalog/ui/goods/GoodsFilesPanel.h"
#include "core/widgets/htmleditor/UnitEditor.h"
#include "platform/ui/MessageService.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace catalog {

namespace {

// A maxLength of zero or less leaves QLineEdit's default limit in place.
QLineEdit *edit(QWidget *parent, const QString &name, int maxLength = 0)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    if (maxLength > 0)
        box->setMaxLength(maxLength);
    return box;
}

// A box never narrower than its usual values ("-010765", "13544,99"), however
// the card is sized.
void fitValues(QLineEdit *box, int characters)
{
    // The width is that many zeros in the box's own font plus 16 pixels of room. The price boxes
    // ask for 10 characters and the code box for 12.
    box->setMinimumWidth(box->fontMetrics().horizontalAdvance(QString(characters, u'0')) + 16);
}

QToolButton *toolButton(QWidget *parent, const QString &name, const QString &text, const QString &hint)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setToolTip(hint);
    return button;
}

QComboBox *combo(QWidget *parent, const QString &name)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(name);
    // The combo is sized from six characters instead of from its longest item, so a long supplier
    // or currency name does not widen its grid column.
    box->setMinimumContentsLength(6);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return box;
}

void selectById(QComboBox *box, const QList<qint64> &ids, qint64 id)
{
    // indexOf gives -1 for an id missing from the list, such as 0 for none. An index of -1 leaves
    // the combo with no current item.
    box->setCurrentIndex(int(ids.indexOf(id)));
}

qint64 idOf(const QComboBox *box, const QList<qint64> &ids)
{
    const int index = box->currentIndex();
    // This is the inverse of selectById. An empty combo (index -1), or an index past the end of
    // the id list, yields 0.
    return index >= 0 && index < ids.size() ? ids.at(index) : 0;
}

} // namespace

GoodsMainPage::GoodsMainPage(const GoodsCardContext &card, QWidget *parent)
    : GoodsCardPage(card, u"GoodsMainPage"_s, parent)
{
    // The boxes column gets stretch 3 and the side column stretch 2, so spare width is split three
    // fifths to two fifths.
    auto *outer = new QHBoxLayout(this);
    auto *grid = new QGridLayout;
    outer->addLayout(grid, 3);
    buildBoxes(grid);

    // The right column: picture, extended description, the discounts.
    auto *side = new QVBoxLayout;
    outer->addLayout(side, 2);
    m_files = new GoodsFilesPanel(card, this);
    side->addWidget(m_files);
    m_discounts = new GoodsDiscountGroup(card, this);
    // Stretch 1 gives the side column's spare height to the discount group rather than to the
    // files panel.
    side->addWidget(m_discounts, 1);

    connect(EName, &QLineEdit::textChanged, this, &GoodsMainPage::nameChanged);
    connect(RGStatusButtons, &QButtonGroup::idClicked, this, &GoodsMainPage::RGStatusClick);
    connect(CBDiscPrice, &QCheckBox::clicked, this, &GoodsMainPage::CBDiscPriceClick);
    connect(BBPercent, &QToolButton::clicked, this, &GoodsMainPage::BBPercentClick);
    // Each calculator button edits only its own price box.
    connect(BBCalcPrice, &QToolButton::clicked, this, [this] { runCalculator(EPrice); });
    connect(BBCalcProvPrice, &QToolButton::clicked, this, [this] { runCalculator(EProvPrice); });
    connect(BBCalcDiscPrice, &QToolButton::clicked, this, [this] { runCalculator(EDiscPrice); });
    connect(BBHTML, &QToolButton::clicked, this, &GoodsMainPage::BBHTMLClick);
    // The HTML button shows while the focus is in the short description.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        // focusChanged is application-wide. Checking the window keeps focus moves in other windows
        // from toggling the button. Focus landing on the button itself keeps it shown, so a click
        // on it works.
        if (now && now->window() == window())
            BBHTML->setVisible(now == MDescr || now == BBHTML);
    });
    // This has to run after buildBoxes, because it connects to the widgets that buildBoxes
    // creates.
    watchChanges();
}

void GoodsMainPage::buildBoxes(QGridLayout *grid)
{
    int row = 0;
    // Each caption is the buddy of its box, so the caption's shortcut moves the focus into that
    // box.
    auto label = [&](const QString &text, QWidget *buddy) {
        auto *l = new QLabel(text, this);
        l->setBuddy(buddy);
        return l;
    };

    EName = edit(this, u"EName"_s, 255);
    grid->addWidget(label(u"Наименование"_s, EName), row, 0);
    // Incrementing row in a row's last addWidget call moves on to the next grid row. A span of 1
    // by 4 covers columns 1 to 4.
    grid->addWidget(EName, row++, 1, 1, 4);

    MDescr = new QPlainTextEdit(this);
    MDescr->setObjectName(u"MDescr"_s);
    // With this set, Tab moves the focus on instead of typing a tab into the description.
    MDescr->setTabChangesFocus(true);
    MDescr->setMaximumHeight(70);
    BBHTML = toolButton(this, u"BBHTML"_s, u"HTML"_s, u"Редактировать в HTML-редакоре"_s);
    // The button stays hidden until the focusChanged handler shows it.
    BBHTML->setVisible(false);
    auto *descrRow = new QHBoxLayout;
    descrRow->addWidget(MDescr, 1);
    descrRow->addWidget(BBHTML, 0, Qt::AlignTop);
    grid->addWidget(label(u"Краткое описание"_s, MDescr), row, 0, Qt::AlignTop);
    grid->addLayout(descrRow, row++, 1, 1, 4);

    ECode = edit(this, u"ECode"_s, 255);
    EMeas = edit(this, u"EMeas"_s);
    grid->addWidget(label(u"Артикул"_s, ECode), row, 0);
    grid->addWidget(ECode, row, 1);
    grid->addWidget(label(u"Ед. измерения"_s, EMeas), row, 2);
    grid->addWidget(EMeas, row++, 3, 1, 2);

    EPrice = edit(this, u"EPrice"_s);
    CBPriceCurrID = combo(this, u"CBPriceCurrID"_s);
    BBCalcPrice = toolButton(this, u"BBCalcPrice"_s, u"…"_s, u"Калькулятор"_s);
    grid->addWidget(label(u"Цена"_s, EPrice), row, 0);
    grid->addWidget(EPrice, row, 1);
    grid->addWidget(BBCalcPrice, row, 2);
    grid->addWidget(CBPriceCurrID, row++, 3, 1, 2);

    EProvPrice = edit(this, u"EProvPrice"_s);
    CBProvPriceCurrID = combo(this, u"CBProvPriceCurrID"_s);
    BBCalcProvPrice = toolButton(this, u"BBCalcProvPrice"_s, u"…"_s, u"Калькулятор"_s);
    grid->addWidget(label(u"Цена поставщика"_s, EProvPrice), row, 0);
    grid->addWidget(EProvPrice, row, 1);
    grid->addWidget(BBCalcProvPrice, row, 2);
    grid->addWidget(CBProvPriceCurrID, row++, 3, 1, 2);

    CBProviderID = combo(this, u"CBProviderID"_s);
    grid->addWidget(label(u"Поставщик"_s, CBProviderID), row, 0);
    grid->addWidget(CBProviderID, row++, 1, 1, 4);

    CBDiscPrice = new QCheckBox(u"Распродажа по цене"_s, this);
    CBDiscPrice->setObjectName(u"CBDiscPrice"_s);
    // A check box may shrink below its text in a grid; its caption stays whole.
    CBDiscPrice->setMinimumWidth(CBDiscPrice->sizeHint().width());
    EDiscPrice = edit(this, u"EDiscPrice"_s);
    CBDPriceCurrID = combo(this, u"CBDPriceCurrID"_s);
    BBCalcDiscPrice = toolButton(this, u"BBCalcDiscPrice"_s, u"…"_s, u"Калькулятор"_s);
    BBPercent = toolButton(this, u"BBPercent"_s, u"-%"_s, u"Расчет стоимости"_s);
    auto *saleTools = new QHBoxLayout;
    saleTools->setSpacing(2);
    saleTools->addWidget(BBCalcDiscPrice);
    saleTools->addWidget(BBPercent);
    grid->addWidget(CBDiscPrice, row, 0);
    grid->addWidget(EDiscPrice, row, 1);
    grid->addLayout(saleTools, row, 2);
    grid->addWidget(CBDPriceCurrID, row++, 3, 1, 2);

    EHow = edit(this, u"EHow"_s);
    EPartProc = edit(this, u"EPartProc"_s);
    grid->addWidget(label(u"Количество"_s, EHow), row, 0);
    grid->addWidget(EHow, row, 1);
    grid->addWidget(label(u"Партнерский процент"_s, EPartProc), row, 2, 1, 2);
    grid->addWidget(EPartProc, row++, 4);
    EMinOrder = edit(this, u"EMinOrder"_s);
    ETax = edit(this, u"ETax"_s);
    grid->addWidget(label(u"Мин количество"_s, EMinOrder), row, 0);
    grid->addWidget(EMinOrder, row, 1);
    grid->addWidget(label(u"Такса"_s, ETax), row, 2, 1, 2);
    grid->addWidget(ETax, row++, 4);
    EStepOrder = edit(this, u"EStepOrder"_s);
    grid->addWidget(label(u"Шаг заказа"_s, EStepOrder), row, 0);
    grid->addWidget(EStepOrder, row++, 1);

    auto *status = new QGroupBox(u"Статус"_s, this);
    status->setObjectName(u"RGStatus"_s);
    RGStatusButtons = new QButtonGroup(status);
    RGStatusButtons->setObjectName(u"RGStatusButtons"_s);
    auto *statusLayout = new QGridLayout(status);
    const QString statuses[] = {u"Есть на складе"_s, u"Отсутствует"_s, u"Ожидается"_s, u"Под заказ"_s};
    // Button ids 0 to 3 are the stored status values. They are laid out two per row: i / 2 gives
    // the row and i % 2 the column, so id 2 lands at row 1, column 0.
    for (int i = 0; i < 4; ++i) {
        auto *button = new QRadioButton(statuses[i], status);
        RGStatusButtons->addButton(button, i);
        statusLayout->addWidget(button, i / 2, i % 2);
    }
    grid->addWidget(status, row++, 0, 1, 5);

    CBActive = new QCheckBox(u"Отображать на сайте"_s, this);
    CBActive->setObjectName(u"CBActive"_s);
    CBInXML = new QCheckBox(u"Выводить в XML"_s, this);
    CBInXML->setObjectName(u"CBInXML"_s);
    LEID = new QLabel(this);
    LEID->setObjectName(u"LEID"_s);
    // The ID can be selected with the mouse, so it can be copied.
    LEID->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *flags = new QHBoxLayout;
    flags->addWidget(CBActive);
    flags->addWidget(CBInXML);
    flags->addStretch(1);
    flags->addWidget(new QLabel(u"ID:"_s, this));
    flags->addWidget(LEID);
    grid->addLayout(flags, row++, 0, 1, 5);
    // An empty stretching row under the last one keeps the boxes at the top when the page is
    // taller than they need.
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(4, 1);
    fitValues(ECode, 12);
    for (QLineEdit *price : {EPrice, EProvPrice, EDiscPrice})
        fitValues(price, 10);
}

void GoodsMainPage::watchChanges()
{
    // textChanged also fires on setText and setPlainText, so load itself emits changed. The
    // activated, idClicked and clicked signals fire only on user actions.
    for (QLineEdit *box :
         {EName, ECode, EMeas, EPrice, EProvPrice, EDiscPrice, EPartProc, ETax, EHow, EMinOrder, EStepOrder})
        connect(box, &QLineEdit::textChanged, this, &GoodsCardPage::changed);
    connect(MDescr, &QPlainTextEdit::textChanged, this, &GoodsCardPage::changed);
    for (QComboBox *box : {CBPriceCurrID, CBProvPriceCurrID, CBDPriceCurrID, CBProviderID})
        connect(box, &QComboBox::activated, this, &GoodsCardPage::changed);
    connect(RGStatusButtons, &QButtonGroup::idClicked, this, &GoodsCardPage::changed);
    for (QCheckBox *box : {CBDiscPrice, CBActive, CBInXML})
        connect(box, &QCheckBox::clicked, this, &GoodsCardPage::changed);
}

void GoodsMainPage::setChoices(const QList<NamedRow> &currencies, const QList<NamedRow> &providers)
{
    // The lists are cleared first, so a repeated call replaces the entries rather than adding to
    // them. Provider ids are kept in the same order as the combo's items.
    m_providerIds.clear();
    for (QComboBox *box : {CBPriceCurrID, CBProvPriceCurrID, CBDPriceCurrID, CBProviderID})
        box->clear();
    // Each currency goes into all three currency combos in the same order. One index therefore
    // maps to the same entry of card().currencyIds in each combo.
    for (const NamedRow &row : currencies)
        for (QComboBox *box : {CBPriceCurrID, CBProvPriceCurrID, CBDPriceCurrID})
            box->addItem(row.name);
    for (const NamedRow &row : providers) {
        m_providerIds << row.id;
        CBProviderID->addItem(row.name);
    }
}

void GoodsMainPage::load(const GoodsForm &form)
{
    const QList<qint64> &currencies = card().currencyIds;
    LEID->setText(QString::number(card().goodsId));
    EName->setText(form.name);
    MDescr->setPlainText(form.descr);
    ECode->setText(form.code);
    EMeas->setText(form.meas);
    EPrice->setText(form.price);
    selectById(CBPriceCurrID, currencies, form.priceCurrId);
    EProvPrice->setText(form.provPrice);
    selectById(CBProvPriceCurrID, currencies, form.ppriceCurrId);
    selectById(CBProviderID, m_providerIds, form.providerId);
    CBDiscPrice->setChecked(form.sale);
    EDiscPrice->setText(form.discPrice);
    selectById(CBDPriceCurrID, currencies, form.dpriceCurrId);
    // The sale price and its currency are editable only while sale is on, the same rule that
    // CBDiscPriceClick applies on a click.
    EDiscPrice->setEnabled(form.sale);
    CBDPriceCurrID->setEnabled(form.sale);
    EHow->setText(form.how);
    EPartProc->setText(form.partProc);
    EMinOrder->setText(form.minOrder);
    ETax->setText(form.tax);
    EStepOrder->setText(form.stepOrder);
    // Set without the quantity question of a click.
    if (QAbstractButton *status = RGStatusButtons->button(form.status))
        status->setChecked(true);
    CBActive->setChecked(form.active);
    CBInXML->setChecked(form.inXml);
    // The files panel and the discount group load their own data here. Nothing for them comes from
    // form.
    m_files->LoadIconPreviewExecute();
    m_files->LoadApendixExecute();
    m_discounts->DiscActivateExecute();
}

void GoodsMainPage::save(GoodsForm &form) const
{
    const QList<qint64> &currencies = card().currencyIds;
    form.name = EName->text();
    form.descr = MDescr->toPlainText();
    form.code = ECode->text();
    form.meas = EMeas->text();
    form.price = EPrice->text();
    // A currency combo with nothing selected saves id 0.
    form.priceCurrId = idOf(CBPriceCurrID, currencies);
    form.provPrice = EProvPrice->text();
    form.ppriceCurrId = idOf(CBProvPriceCurrID, currencies);
    form.providerId = idOf(CBProviderID, m_providerIds);
    form.sale = CBDiscPrice->isChecked();
    form.discPrice = EDiscPrice->text();
    form.dpriceCurrId = idOf(CBDPriceCurrID, currencies);
    form.how = EHow->text();
    form.partProc = EPartProc->text();
    form.minOrder = EMinOrder->text();
    form.tax = ETax->text();
    form.stepOrder = EStepOrder->text();
    // checkedId is -1 when no status button is checked, and qMax stores 0 in that case.
    form.status = qMax(0, RGStatusButtons->checkedId());
    form.active = CBActive->isChecked();
    form.inXml = CBInXML->isChecked();
}

QString GoodsMainPage::goodsName() const
{
    return EName->text();
}

void GoodsMainPage::setPrice(const QString &text)
{
    EPrice->setText(text);
}

void GoodsMainPage::focusName()
{
    EName->setFocus();
}

void GoodsMainPage::RGStatusClick(int status)
{
    // Only statuses 1 and 2 offer to zero the quantity. On a yes, setText also reaches changed
    // through the textChanged connection.
    if ((status == 1 || status == 2) &&
        platform::Messages::askYesNo(window(), u"Установить поле количество в ноль?"_s))
        EHow->setText(u"0"_s);
}

void GoodsMainPage::CBDiscPriceClick()
{
    const bool on = CBDiscPrice->isChecked();
    // Turning sale off resets the sale price to the text of a default Money. Turning it on keeps
    // whatever the box already holds.
    if (!on)
        EDiscPrice->setText(moneyText({}));
    EDiscPrice->setEnabled(on);
    CBDPriceCurrID->setEnabled(on);
}

void GoodsMainPage::BBPercentClick()
{
    const PercentAnswer answer = askGoodsPercent(card().kept, std::nullopt, moneyText({}));
    if (!answer.accepted)
        return;
    // A percent or a price that cannot be parsed counts as a default Money.
    const core::Money percent = core::Money::parseLocale(answer.text).value_or(core::Money());
    const core::Money price = parseCardMoney(EPrice->text()).value_or(core::Money());
    const std::optional<core::Money> sale = salePriceAfterPercent(price, percent);
    // Sale is switched on only when salePriceAfterPercent returns a value. CBDiscPriceClick then
    // enables or resets the sale boxes to match, before the computed price is written.
    CBDiscPrice->setChecked(sale.has_value());
    CBDiscPriceClick();
    if (sale)
        EDiscPrice->setText(moneyText(*sale));
    // setChecked does not fire the clicked signal that watchChanges listens to, so the change is
    // announced here.
    Q_EMIT changed();
}

void GoodsMainPage::BBHTMLClick()
{
    QString text = MDescr->toPlainText();
    const core::htmleditor::HtmlEditSource source = htmlEditSource(card().kept, card().shop);
    // The description is replaced only when Edit returns true. Otherwise the box keeps its text.
    if (core::TFEditor::Edit(card().kept, source.shop, source.pickGoods, text))
        MDescr->setPlainText(text);
}

} // namespace catalog
