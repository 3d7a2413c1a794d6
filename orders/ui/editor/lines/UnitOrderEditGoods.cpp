/*
 * Runs a modal dialog that edits one order line: the goods, its parameters, prices, supplier,
 * status, quantity and partner share. runBasketLineEdit sets the shop and currency conversion
 * first, because both fill methods read the shop's database through them. It then fills the dialog
 * from a goods id or from a stored line, and on OK returns the fields read back as a DraftLine.
 * While the dialog writes fields itself, the m_recalculating flag holds back the
 * textChanged-driven Recalc, and one explicit Recalc follows. The first Recalc and the loading of
 * the stored modifier choices happen when the dialog is first shown.
 */
#include "orders/ui/editor/lines/UnitOrderEditGoods.h"

#include "catalog/ui/CatalogWindows.h"
#include "core/widgets/ListWindow.h"
#include "orders/arithmetic/TypedFigures.h"
#include "platform/ui/DialogSkeleton.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QShowEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Red marks a quantity over stock and a profit that is not above zero; dark red marks a positive
// net profit, so the net profit field never shows the normal text colour.
const QColor kLineRed(255, 0, 0);
const QColor kLineDarkRed(128, 0, 0);

// A maxLength of zero or less leaves QLineEdit's own default limit in place.
QLineEdit *lineEditorField(QWidget *owner, const QString &name, bool readOnly = false, int maxLength = 0)
{
    auto *edit = new QLineEdit(owner);
    edit->setObjectName(name);
    edit->setReadOnly(readOnly);
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    return edit;
}

// A money field is written only when its text changes, so that the cursor of
// a field the user is in stays where it is.
void putLineFigure(QLineEdit *edit, core::Money value)
{
    const QString text = orders::figureText(value);
    if (edit->text() != text)
        edit->setText(text);
}

// Only the Text role is changed; callers restore the usual colour by passing m_normalText, which
// is captured in the constructor.
void setLineTextColour(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Text, colour);
    widget->setPalette(palette);
}

} // namespace

namespace orders {

// input.line holds either a qint64 goods id, which starts a new line, or a stored DraftLine. A
// rejected dialog gives nullopt.
std::optional<editor::DraftLine> runBasketLineEdit(platform::KeptWindows &kept,
                                                   const core::ListWindowHost &host, QWidget *owner,
                                                   const core::OpenShop &shop, const BasketLineInput &input)
{
    TFOrderEditGoods dialog(kept, host, owner);
    // This must come before either fill, since both read m_shop.database and apply m_convert.
    dialog.setShop(shop, input.convert);
    if (const auto *goodsId = std::get_if<qint64>(&input.line))
        dialog.fillNewLine(*goodsId);
    else
        dialog.fillStoredLine(std::get<editor::DraftLine>(input.line));
    // The first show of the dialog runs FormShow, which loads the modifiers and does the first
    // Recalc.
    if (platform::Messages::runModal(&dialog) != QDialog::Accepted)
        return std::nullopt;
    return dialog.editedLine();
}

TFOrderEditGoods::TFOrderEditGoods(platform::KeptWindows &kept, const core::ListWindowHost &host,
                                   QWidget *parent)
    : QDialog(parent), m_kept(kept), m_host(host)
{
    setObjectName(u"TFOrderEditGoods"_s);
    setWindowTitle(u"Редактирование товара"_s);
    buildControls();
    // This is taken once the controls exist, so showQuantityWarning and Recalc can put back the
    // palette's own text colour after showing red.
    m_normalText = m_how->palette().color(QPalette::Text);
    // The chooser and the lookups read these tables while the dialog is open.
    new core::TagConvention(this, {u"param_value"_s, u"store_add"_s, u"param"_s, u"provider"_s}, host);

    // Each of these editable figures reruns the totals as it is typed; the read-only totals are
    // written by Recalc itself.
    for (QLineEdit *edit : {m_provPrice, m_price, m_newPrice, m_discSuma, m_partProc, m_how, m_insideDisc})
        connect(edit, &QLineEdit::textChanged, this, &TFOrderEditGoods::Recalc);
    connect(m_how, &QLineEdit::textChanged, this, &TFOrderEditGoods::showQuantityWarning);
    // The stock field is watched too, because BAddParamClick replaces it with a parameter's own
    // stock.
    connect(m_howMax, &QLineEdit::textChanged, this, &TFOrderEditGoods::showQuantityWarning);
    // clicked fires only on a user click, not on setChecked, so fillStoredLine can tick the box
    // without turning the prices into gift prices.
    connect(m_gift, &QCheckBox::clicked, this, &TFOrderEditGoods::CBGiftClick);
}

void TFOrderEditGoods::buildControls()
{
    // The skeleton supplies the body layout that each block below is added to, and the button row
    // that receives OK and Cancel.
    platform::DialogSkeleton skeleton(this);

    // The goods and its parameters.
    auto *goods = new QGridLayout;
    m_id = lineEditorField(this, u"EID"_s, true);
    m_code = lineEditorField(this, u"ECode"_s, false, 255);
    m_meas = lineEditorField(this, u"EMeas"_s, false, 20);
    m_name = lineEditorField(this, u"EName"_s, false, 255);
    m_param = new QPlainTextEdit(this);
    m_param->setObjectName(u"MParam"_s);
    m_param->setReadOnly(true);
    m_param->setTabChangesFocus(true);
    // This leaves room for three lines of parameter text plus 12 pixels of frame.
    m_param->setFixedHeight(m_param->fontMetrics().lineSpacing() * 3 + 12);
    auto *addParam = new QPushButton(u"Добавить"_s, this);
    addParam->setObjectName(u"BAddParam"_s);
    // With auto-default off, pressing Enter in the dialog goes to the OK button rather than to a
    // focused side button.
    addParam->setAutoDefault(false);
    auto *clearParam = new QPushButton(u"Очистить"_s, this);
    clearParam->setObjectName(u"BClearParam"_s);
    clearParam->setAutoDefault(false);
    goods->addWidget(new QLabel(u"ID"_s, this), 0, 0);
    goods->addWidget(m_id, 0, 1);
    goods->addWidget(new QLabel(u"Артикул"_s, this), 0, 2);
    goods->addWidget(m_code, 0, 3);
    goods->addWidget(new QLabel(u"Ед.измерения"_s, this), 0, 4);
    goods->addWidget(m_meas, 0, 5);
    goods->addWidget(new QLabel(u"Наименование"_s, this), 1, 0);
    goods->addWidget(m_name, 1, 1, 1, 5);
    goods->addWidget(new QLabel(u"Параметры"_s, this), 2, 0, Qt::AlignTop);
    auto *paramButtons = new QVBoxLayout;
    paramButtons->addWidget(addParam);
    paramButtons->addWidget(clearParam);
    paramButtons->addStretch();
    auto *paramRow = new QHBoxLayout;
    paramRow->addWidget(m_param, 1);
    paramRow->addLayout(paramButtons);
    goods->addLayout(paramRow, 2, 1, 1, 5);
    goods->setColumnStretch(1, 1);
    goods->setColumnStretch(3, 2);
    goods->setColumnStretch(5, 1);
    skeleton.body()->addLayout(goods);

    // The supplier.
    auto *supplier = new QHBoxLayout;
    m_provPrice = lineEditorField(this, u"EProvPrice"_s);
    m_providerName = lineEditorField(this, u"EProviderName"_s, true);
    auto *refresh = new QPushButton(u"Обновить"_s, this);
    refresh->setObjectName(u"BProvRefresh"_s);
    refresh->setAutoDefault(false);
    supplier->addWidget(new QLabel(u"Цена поставщика"_s, this));
    supplier->addWidget(m_provPrice);
    supplier->addWidget(new QLabel(u"Поставщик"_s, this));
    supplier->addWidget(m_providerName, 1);
    supplier->addWidget(refresh);
    skeleton.body()->addLayout(supplier);

    // Prices on the left, status and quantity on the right.
    auto *middle = new QHBoxLayout;
    auto *prices = new QGridLayout;
    m_price = lineEditorField(this, u"EPrice"_s);
    m_newPrice = lineEditorField(this, u"ENewPrice"_s);
    m_discSuma = lineEditorField(this, u"EDiscSuma"_s);
    // The caption is a placeholder until the first Recalc writes percentCaption.
    m_percent = new QPushButton(u"0,00 %"_s, this);
    m_percent->setObjectName(u"BPercent"_s);
    m_percent->setAutoDefault(false);
    m_insideDisc = lineEditorField(this, u"EInsideDisc"_s);
    m_insideDiscPercent = new QPushButton(u"0,00 %"_s, this);
    m_insideDiscPercent->setObjectName(u"BInsideDisc"_s);
    m_insideDiscPercent->setAutoDefault(false);
    m_tax = lineEditorField(this, u"ETax"_s);
    const QList<std::pair<QString, QWidget *>> priceRows = {{u"Цена базовая"_s, m_price},
                                                            {u"Цена отпускная"_s, m_newPrice},
                                                            {u"Скидка: сумма"_s, m_discSuma},
                                                            {u"Скрытая скидка"_s, m_insideDisc},
                                                            {u"Такса"_s, m_tax}};
    for (int row = 0; row < priceRows.size(); ++row) {
        prices->addWidget(new QLabel(priceRows.at(row).first, this), row, 0);
        prices->addWidget(priceRows.at(row).second, row, 1);
    }
    prices->addWidget(m_percent, 2, 2);
    prices->addWidget(m_insideDiscPercent, 3, 2);
    // An empty stretching row below the last price keeps the price rows packed at the top.
    prices->setRowStretch(priceRows.size(), 1);
    middle->addLayout(prices, 1);

    auto *right = new QVBoxLayout;
    m_statusBox = new QGroupBox(u"Статус"_s, this);
    m_statusBox->setObjectName(u"RGStatus"_s);
    m_status = new QButtonGroup(this);
    auto *statusLayout = new QVBoxLayout(m_statusBox);
    const QStringList statuses = {u"Есть на складе"_s, u"Отсутствует"_s, u"Ожидается"_s, u"Под заказ"_s};
    for (int i = 0; i < statuses.size(); ++i) {
        auto *button = new QRadioButton(statuses.at(i), m_statusBox);
        button->setObjectName(u"RGStatus%1"_s.arg(i));
        // The button id equals the list index 0 to 3, and setStatus and chosenStatus use that
        // index as the status value.
        m_status->addButton(button, i);
        statusLayout->addWidget(button);
    }
    m_gift = new QCheckBox(u"Это подарок"_s, this);
    m_gift->setObjectName(u"CBGift"_s);
    auto *quantity = new QGridLayout;
    m_how = lineEditorField(this, u"EHow"_s);
    m_howMax = lineEditorField(this, u"EHowMax"_s, true);
    quantity->addWidget(new QLabel(u"Количество"_s, this), 0, 0);
    quantity->addWidget(m_how, 0, 1);
    quantity->addWidget(new QLabel(u"На складе"_s, this), 1, 0);
    quantity->addWidget(m_howMax, 1, 1);
    right->addWidget(m_statusBox);
    right->addWidget(m_gift);
    right->addLayout(quantity);
    right->addStretch();
    middle->addLayout(right);
    skeleton.body()->addLayout(middle);

    // The partner and the line's totals.
    auto *totals = new QGridLayout;
    m_partProc = lineEditorField(this, u"EPartProc"_s);
    // These read-only fields are filled only by Recalc.
    m_partValue = lineEditorField(this, u"EPartValue"_s, true);
    m_itogo = lineEditorField(this, u"EItogo"_s, true);
    m_itogoPartner = lineEditorField(this, u"EItogoPartner"_s, true);
    m_itogoProfit = lineEditorField(this, u"EItogoProfit"_s, true);
    m_totalProfit = lineEditorField(this, u"ETotalProfit"_s, true);
    const QList<std::pair<QString, QLineEdit *>> left = {{u"Партнерский процент"_s, m_partProc},
                                                         {u"Сумма партнерского бонуса"_s, m_partValue},
                                                         {u"Итого партнеру"_s, m_itogoPartner}};
    const QList<std::pair<QString, QLineEdit *>> rightTotals = {{u"Итого сумма"_s, m_itogo},
                                                                {u"Итого прибыль"_s, m_itogoProfit},
                                                                {u"Чистая прибыль"_s, m_totalProfit}};
    // left and rightTotals both have three entries, so indexing rightTotals by left's row stays in
    // range.
    for (int row = 0; row < left.size(); ++row) {
        totals->addWidget(new QLabel(left.at(row).first, this), row, 0);
        totals->addWidget(left.at(row).second, row, 1);
        totals->addWidget(new QLabel(rightTotals.at(row).first, this), row, 2);
        totals->addWidget(rightTotals.at(row).second, row, 3);
    }
    totals->setColumnStretch(1, 1);
    totals->setColumnStretch(3, 1);
    auto *totalsBox = new QGroupBox(this);
    totalsBox->setLayout(totals);
    skeleton.body()->addWidget(totalsBox);

    auto *ok = skeleton.addButton(u"ОК"_s, platform::ButtonRole::Default, u"BOk"_s);
    skeleton.addButton(u"Отмена"_s, platform::ButtonRole::Cancel, u"BCancel"_s);

    connect(ok, &QPushButton::clicked, this, &TFOrderEditGoods::BOkClick);
    connect(m_percent, &QPushButton::clicked, this, &TFOrderEditGoods::BPercentClick);
    connect(m_insideDiscPercent, &QPushButton::clicked, this, &TFOrderEditGoods::BInsideDiscClick);
    connect(refresh, &QPushButton::clicked, this, &TFOrderEditGoods::BProvRefreshClick);
    connect(addParam, &QPushButton::clicked, this, &TFOrderEditGoods::BAddParamClick);
    connect(clearParam, &QPushButton::clicked, this, &TFOrderEditGoods::BClearParamClick);
}

void TFOrderEditGoods::setShop(const core::OpenShop &shop, orders::CurrencyConversion convert)
{
    m_shop = shop;
    // An empty conversion is replaced by the identity, so m_convert can always be called.
    m_convert = convert ? std::move(convert) : orders::identityConversion();
}

// Fills the fields for a goods not yet on the order, with quantity 1, no parameters and no hidden
// discount.
void TFOrderEditGoods::fillNewLine(qint64 storeId)
{
    const std::optional<orders::GoodsPriceRow> goods = orders::readGoodsPriceRow(m_shop.database, storeId);
    // When the goods row cannot be read, a default-constructed row fills the fields instead of
    // stopping the dialog.
    const orders::GoodsPriceRow row = goods.value_or(orders::GoodsPriceRow{});
    const orders::LinePrices prices = orders::newLinePrices(row, m_convert);
    // The guard keeps each field write below from running Recalc; the rollback clears the flag
    // when the method returns.
    const QScopedValueRollback guard(m_recalculating, true);
    StoreId = storeId;
    m_id->setText(QString::number(storeId));
    m_code->setText(row.code);
    m_meas->setText(row.meas);
    m_name->setText(row.name);
    // HowMax only reaches the stock field in FormShow, when the dialog is shown.
    HowMax = int(row.how);
    m_param->clear();
    ParamPersonal = 0;
    ParamValueId = 0;
    ModifyCode.clear();
    putLineFigure(m_price, prices.price);
    putLineFigure(m_newPrice, prices.newPrice);
    putLineFigure(m_discSuma, prices.discount);
    putLineFigure(m_tax, row.tax);
    putLineFigure(m_insideDisc, core::Money());
    setStatus(row.status);
    m_gift->setChecked(false);
    m_how->setText(u"1"_s);
    putLineFigure(m_partProc, prices.partProc);
    putLineFigure(m_provPrice, prices.provPrice);
    ProviderId = row.providerId;
    m_providerName->setText(row.providerName);
}

// Fills the fields from a line already on the order. The stock is read for the line's personal
// parameter value when paramPersonal is nonzero.
void TFOrderEditGoods::fillStoredLine(const orders::editor::DraftLine &line)
{
    const qint64 stock =
        orders::readLineStock(m_shop.database, line.storeId, line.paramPersonal != 0, line.paramValueId);
    // storedLinePrices works out the shown discount from the stored base and selling prices, since
    // the discount itself is not stored.
    const orders::LinePrices prices = orders::storedLinePrices(line.price, line.newPrice, line.insideDisc,
                                                               line.provPrice, line.partProc, line.how);
    const QScopedValueRollback guard(m_recalculating, true);
    StoreId = line.storeId;
    m_id->setText(QString::number(line.storeId));
    m_code->setText(line.code);
    m_meas->setText(line.meas);
    m_name->setText(line.name);
    m_param->setPlainText(line.paramName);
    ParamPersonal = line.paramPersonal;
    ParamValueId = line.paramValueId;
    ModifyCode = line.modifyCode;
    putLineFigure(m_price, prices.price);
    putLineFigure(m_newPrice, prices.newPrice);
    putLineFigure(m_discSuma, prices.discount);
    putLineFigure(m_tax, line.tax);
    putLineFigure(m_insideDisc, prices.insideDisc);
    // A gift keeps a real status under its mark: the one shown when the mark
    // is taken off again.
    setStatus(line.status == 10 ? 0 : line.status);
    m_gift->setChecked(line.status == 10);
    m_how->setText(QString::number(line.how));
    putLineFigure(m_partProc, prices.partProc);
    putLineFigure(m_provPrice, prices.provPrice);
    ProviderId = line.providerId;
    m_providerName->setText(line.providerName);
    // Stock is set last here, but as for a new line it is shown only in FormShow.
    HowMax = int(stock);
}

// Reads every field back as typed. Money is parsed to two decimals, and the status joins the gift
// mark with the chosen radio button. ModifyCode reflects the modifiers only after BOkClick has
// written it.
orders::editor::DraftLine TFOrderEditGoods::editedLine() const
{
    orders::editor::DraftLine line;
    line.storeId = StoreId;
    line.code = m_code->text();
    line.meas = m_meas->text();
    line.name = m_name->text();
    line.paramName = m_param->toPlainText();
    line.paramPersonal = ParamPersonal;
    line.paramValueId = ParamValueId;
    line.modifyCode = ModifyCode;
    line.price = orders::typedFigure(m_price->text(), 2);
    line.newPrice = orders::typedFigure(m_newPrice->text(), 2);
    line.tax = orders::typedFigure(m_tax->text(), 2);
    line.insideDisc = orders::typedFigure(m_insideDisc->text(), 2);
    line.status = orders::lineStatusOf(m_gift->isChecked(), chosenStatus());
    line.how = orders::typedInteger(m_how->text());
    line.partProc = orders::typedFigure(m_partProc->text(), 2);
    line.partValue = orders::typedFigure(m_partValue->text(), 2);
    line.provPrice = orders::typedFigure(m_provPrice->text(), 2);
    line.providerId = ProviderId;
    line.providerName = m_providerName->text();
    return line;
}

void TFOrderEditGoods::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, for example a restore after minimizing. Only
    // a show the program asks for reloads the fields, so user edits survive a restore.
    if (!event->spontaneous())
        FormShow();
}

// Finishes the setup started by the fill methods, which held back Recalc.
void TFOrderEditGoods::FormShow()
{
    m_howMax->setText(QString::number(HowMax));
    m_id->setFocus();
    applyGiftMark();
    // Clearing first means that a failed read leaves no modifiers. m_modifiersRead then records
    // the failure, so BOkClick keeps the old ModifyCode.
    m_modifiers.clear();
    m_modifiersRead = platform::guarded(this, [&] {
        const auto values =
            orders::readParamValueTerms(m_shop.database, StoreId, orders::modifyCodeValueIds(ModifyCode));
        m_modifiers = orders::modifierLinesOf(ModifyCode, values);
    });
    showQuantityWarning();
    // This is the first Recalc since the fill, and it fills the totals and percent captions.
    Recalc();
}

// Takes a snapshot of the typed prices and quantity, with money parsed to two decimals, for Recalc
// and for the buttons that derive new prices from the current ones.
orders::LinePrices TFOrderEditGoods::typedPrices() const
{
    return {.price = orders::typedFigure(m_price->text(), 2),
            .newPrice = orders::typedFigure(m_newPrice->text(), 2),
            .discount = orders::typedFigure(m_discSuma->text(), 2),
            .insideDisc = orders::typedFigure(m_insideDisc->text(), 2),
            .provPrice = orders::typedFigure(m_provPrice->text(), 2),
            .partProc = orders::typedFigure(m_partProc->text(), 2),
            .quantity = orders::typedInteger(m_how->text())};
}

void TFOrderEditGoods::Recalc()
{
    // Writing the follower field changes its text again: one pass is enough.
    if (m_recalculating)
        return;
    const QScopedValueRollback guard(m_recalculating, true);
    // While the user is in the selling price, the discount follows it;
    // otherwise the selling price follows the discount.
    const auto follows = focusWidget() == m_newPrice ? orders::LinePriceFollows::DiscountFollowsNewPrice
                                                     : orders::LinePriceFollows::NewPriceFollowsDiscount;
    const orders::LineFigures figures = orders::recalcLine(typedPrices(), follows);
    // Only the follower field is written back, so the field being typed into keeps its text and
    // cursor.
    if (follows == orders::LinePriceFollows::DiscountFollowsNewPrice)
        putLineFigure(m_discSuma, figures.prices.discount);
    else
        putLineFigure(m_newPrice, figures.prices.newPrice);
    const orders::LineDerived &d = figures.derived;
    m_percent->setText(d.percentCaption);
    m_insideDiscPercent->setText(d.insideDiscCaption);
    putLineFigure(m_itogo, d.itogo);
    putLineFigure(m_partValue, d.partValue);
    putLineFigure(m_itogoPartner, d.itogoPartner);
    putLineFigure(m_itogoProfit, d.itogoProfit);
    // The profit line shows red when it is not above zero and the normal colour otherwise; net
    // profit shows dark red or red.
    setLineTextColour(m_itogoProfit, d.itogoProfitAboveZero ? m_normalText : kLineRed);
    putLineFigure(m_totalProfit, d.totalProfit);
    setLineTextColour(m_totalProfit, d.totalProfitAboveZero ? kLineDarkRed : kLineRed);
}

void TFOrderEditGoods::showQuantityWarning()
{
    // The shown stock field is compared, not HowMax, so a parameter's personal stock is what
    // counts.
    const bool over = orders::quantityOverStock(orders::typedInteger(m_how->text()),
                                                orders::typedInteger(m_howMax->text()));
    setLineTextColour(m_how, over ? kLineRed : m_normalText);
}

void TFOrderEditGoods::setStatus(int status)
{
    // A status with no button, for example one returned by the parameter rebuild, falls back to
    // the first status, id 0.
    if (QAbstractButton *button = m_status->button(status))
        button->setChecked(true);
    else if (QAbstractButton *first = m_status->button(0))
        first->setChecked(true);
}

int TFOrderEditGoods::chosenStatus() const
{
    // checkedId is -1 when no button is checked, and qMax turns that into status 0.
    return qMax(0, m_status->checkedId());
}

void TFOrderEditGoods::applyGiftMark()
{
    // While the line is a gift the status cannot be changed, but the chosen status is kept and
    // editedLine combines it with the gift mark.
    m_statusBox->setEnabled(!m_gift->isChecked());
}

void TFOrderEditGoods::CBGiftClick()
{
    applyGiftMark();
    // Removing the gift mark leaves the prices as they are; only setting it replaces them.
    if (!m_gift->isChecked())
        return;
    const orders::LinePrices gift = orders::asGift(typedPrices());
    {
        // The five gift figures are written together without a Recalc each time, then totalled
        // once below.
        const QScopedValueRollback guard(m_recalculating, true);
        putLineFigure(m_provPrice, gift.provPrice);
        putLineFigure(m_price, gift.price);
        putLineFigure(m_newPrice, gift.newPrice);
        putLineFigure(m_discSuma, gift.discount);
        putLineFigure(m_partProc, gift.partProc);
    }
    Recalc();
}

// Focus is moved to the selling price first, so Recalc takes it as the given value and derives the
// discount from it. Without this, Recalc would rebuild the selling price from the old discount and
// overwrite the new one.
void TFOrderEditGoods::putNewPrice(core::Money newPrice)
{
    m_newPrice->setFocus();
    {
        const QScopedValueRollback guard(m_recalculating, true);
        putLineFigure(m_newPrice, newPrice);
    }
    Recalc();
}

void TFOrderEditGoods::BPercentClick()
{
    const orders::LinePrices prices = typedPrices();
    const catalog::PercentAnswer answer =
        catalog::askGoodsPercent(m_kept, orders::discountPercentOf(prices).toLocaleText(2));
    if (!answer.accepted)
        return;
    putNewPrice(orders::withDiscountPercent(prices, orders::typedAmount(answer.text)).newPrice);
}

void TFOrderEditGoods::BInsideDiscClick()
{
    const orders::LinePrices prices = typedPrices();
    const catalog::PercentAnswer answer =
        catalog::askGoodsPercent(m_kept, orders::insideDiscPercentOf(prices).toLocaleText(2));
    if (!answer.accepted)
        return;
    // This write is not guarded, so a change in text already runs Recalc. The explicit Recalc
    // below covers an unchanged text, which putLineFigure does not write.
    putLineFigure(m_insideDisc,
                  orders::withInsideDiscPercent(prices, orders::typedAmount(answer.text)).insideDisc);
    Recalc();
}

void TFOrderEditGoods::BProvRefreshClick()
{
    // A failed database read is handled inside guarded, and a missing goods row leaves the
    // supplier price, id and name unchanged.
    platform::guarded(this, [&] {
        const std::optional<orders::GoodsPriceRow> goods =
            orders::readGoodsPriceRow(m_shop.database, StoreId);
        if (!goods)
            return;
        {
            const QScopedValueRollback guard(m_recalculating, true);
            // The supplier price is converted by m_convert in the same way a new line gets it.
            putLineFigure(m_provPrice, orders::supplierPriceOf(*goods, m_convert));
        }
        ProviderId = goods->providerId;
        // The name shown is always that of ProviderId: empty when its row is missing.
        m_providerName->setText(goods->providerName);
        Recalc();
    });
}

void TFOrderEditGoods::BAddParamClick()
{
    const catalog::ParamValuePick pick = catalog::setParamValue(m_kept, m_host, m_shop, StoreId, HowMax);
    if (!pick.accepted)
        return;
    // A base parameter value sets the personal-value flag and shows that value's own stock. HowMax
    // stays as it was, so clearing the parameters can restore it.
    if (pick.isBaseParam) {
        ParamPersonal = pick.hasPersonalValue ? 1 : 0;
        ParamValueId = pick.paramValueId;
        m_howMax->setText(QString::number(pick.personalHow));
    } else {
        m_modifiers = orders::withModifier(m_modifiers, pick.paramId, pick.paramValueId);
        // The modifier list is now known, so BOkClick writes it into ModifyCode even if the
        // earlier read failed.
        m_modifiersRead = true;
    }
    // Prices are rebuilt for any accepted pick, base parameter or modifier.
    platform::guarded(this, [&] { rebuildPrices(); });
}

// Rebuilds the line's prices from the goods row and the terms of every chosen value. The ids are
// the base value id when above zero, followed by each non-empty modifier's value id.
void TFOrderEditGoods::rebuildPrices()
{
    QList<qint64> ids;
    if (ParamValueId > 0)
        ids.append(ParamValueId);
    for (const orders::ModifierLine &line : std::as_const(m_modifiers)) {
        if (!line.isEmpty())
            ids.append(line.valueId);
    }
    const auto values = orders::readParamValueTerms(m_shop.database, StoreId, ids);
    const auto goods = orders::readGoodsPriceRow(m_shop.database, StoreId);
    const orders::RebuiltLinePrices rebuilt =
        orders::rebuildLinePrices(goods, ParamValueId, m_modifiers, values, m_convert);
    m_param->setPlainText(rebuilt.paramText);
    // Code and status change only when the rebuild supplies them; otherwise the typed ones stay.
    if (rebuilt.code)
        m_code->setText(*rebuilt.code);
    if (rebuilt.status)
        setStatus(*rebuilt.status);
    {
        // Base price and tax are written without a Recalc, and putNewPrice then runs the one
        // Recalc with the discount following the new selling price.
        const QScopedValueRollback guard(m_recalculating, true);
        putLineFigure(m_price, rebuilt.price);
        putLineFigure(m_tax, rebuilt.tax);
    }
    putNewPrice(rebuilt.newPrice);
}

// Drops the base parameter and all modifiers, shows the goods' own stock again and rereads the
// plain goods prices.
void TFOrderEditGoods::BClearParamClick()
{
    m_param->clear();
    m_modifiers.clear();
    // The cleared list counts as read, so OK writes an empty ModifyCode instead of keeping the
    // stored one.
    m_modifiersRead = true;
    ParamPersonal = 0;
    ParamValueId = 0;
    m_howMax->setText(QString::number(HowMax));
    platform::guarded(this, [&] {
        const auto goods = orders::readGoodsPriceRow(m_shop.database, StoreId);
        const orders::ClearedLinePrices cleared = orders::clearedLinePrices(goods, m_convert);
        if (cleared.code)
            m_code->setText(*cleared.code);
        if (cleared.status)
            setStatus(*cleared.status);
        {
            // Tax and base price are written quietly, and the single Recalc runs in putNewPrice.
            const QScopedValueRollback guard(m_recalculating, true);
            putLineFigure(m_tax, cleared.tax);
            putLineFigure(m_price, cleared.price);
        }
        putNewPrice(cleared.newPrice);
    });
}

void TFOrderEditGoods::BOkClick()
{
    // A non-empty refusal text means the quantity is not accepted: the error is shown and the
    // dialog stays open.
    const QString refusal = orders::quantityRefusal(m_how->text());
    if (!refusal.isEmpty()) {
        platform::Messages::error(this, refusal, windowTitle());
        return;
    }
    // When the stored choices could not be read (the user was told), they are
    // kept as they were rather than lost.
    if (m_modifiersRead)
        ModifyCode = orders::modifyCodeOf(m_modifiers);
    // accept ends runModal with Accepted, and runBasketLineEdit then reads editedLine.
    accept();
}

} // namespace orders
