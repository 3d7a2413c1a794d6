// The card's main page: the `store` row's boxes, the price tools, the
// picture and the extended description.
#include "catalog/ui/goods/UnitGoods.h"

#include "catalog/goods/GoodsFiles.h"
#include "catalog/ui/goods/UnitGoodsPercent.h"
#include "core/pictures/ui/PictureWindows.h"
#include "core/widgets/UnitCalc.h"
#include "core/widgets/htmleditor/UnitEditor.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The largest size a picture is shown at. IconPreview is fixed to this size, and
// LoadIconPreviewExecute scales only pictures larger than this, so smaller ones stay at their own
// size, centred.
constexpr QSize kPreview(173, 130);

// Creates a named line edit on the page. A maxLength of zero or less keeps Qt's default length
// limit.
QLineEdit *edit(QWidget *parent, const QString &name, int maxLength = 0)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    if (maxLength > 0)
        box->setMaxLength(maxLength);
    return box;
}

QToolButton *toolButton(QWidget *parent, const QString &name, const QString &text, const QString &hint)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setToolTip(hint);
    return button;
}

// Creates a named combo box whose width is based on six characters instead of its longest item, so
// long provider or currency names do not widen the grid column.
QComboBox *combo(QWidget *parent, const QString &name)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(name);
    box->setMinimumContentsLength(6);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return box;
}

} // namespace

// Lays the page out as a five-column grid on the left (label, value, tool button, then a currency
// or wide value spanning columns 3 and 4) and a side column on the right, sharing the width 3:2.
// Each widget gets an object name, and the signals are connected at the end, after every widget
// they use exists.
void TFGoods::buildMainPage(QWidget *page)
{
    auto *outer = new QHBoxLayout(page);
    auto *grid = new QGridLayout;
    outer->addLayout(grid, 3);
    int row = 0;
    // The buddy lets the label's mnemonic move the focus to its box.
    auto label = [&](const QString &text, QWidget *buddy) {
        auto *l = new QLabel(text, page);
        l->setBuddy(buddy);
        return l;
    };

    EName = edit(page, u"EName"_s, 255);
    grid->addWidget(label(u"Наименование"_s, EName), row, 0);
    grid->addWidget(EName, row++, 1, 1, 4);

    MDescr = new QPlainTextEdit(page);
    MDescr->setObjectName(u"MDescr"_s);
    // Tab leaves the short description instead of inserting a tab character, so keyboard
    // navigation through the grid keeps working.
    MDescr->setTabChangesFocus(true);
    MDescr->setMaximumHeight(70);
    BBHTML = toolButton(page, u"BBHTML"_s, u"HTML"_s, u"Редактировать в HTML-редакоре"_s);
    // Starts hidden; the focusChanged handler at the end of this method shows it only while the
    // short description or the button itself has the focus.
    BBHTML->setVisible(false);
    auto *descrRow = new QHBoxLayout;
    descrRow->addWidget(MDescr, 1);
    descrRow->addWidget(BBHTML, 0, Qt::AlignTop);
    grid->addWidget(label(u"Краткое описание"_s, MDescr), row, 0, Qt::AlignTop);
    grid->addLayout(descrRow, row++, 1, 1, 4);

    ECode = edit(page, u"ECode"_s, 255);
    EMeas = edit(page, u"EMeas"_s);
    grid->addWidget(label(u"Артикул"_s, ECode), row, 0);
    grid->addWidget(ECode, row, 1);
    grid->addWidget(label(u"Ед. измерения"_s, EMeas), row, 2);
    grid->addWidget(EMeas, row++, 3, 1, 2);

    EPrice = edit(page, u"EPrice"_s);
    CBPriceCurrID = combo(page, u"CBPriceCurrID"_s);
    BBCalcPrice = toolButton(page, u"BBCalcPrice"_s, u"…"_s, u"Калькулятор"_s);
    grid->addWidget(label(u"Цена"_s, EPrice), row, 0);
    grid->addWidget(EPrice, row, 1);
    grid->addWidget(BBCalcPrice, row, 2);
    grid->addWidget(CBPriceCurrID, row++, 3, 1, 2);

    EProvPrice = edit(page, u"EProvPrice"_s);
    CBProvPriceCurrID = combo(page, u"CBProvPriceCurrID"_s);
    BBCalcProvPrice = toolButton(page, u"BBCalcProvPrice"_s, u"…"_s, u"Калькулятор"_s);
    grid->addWidget(label(u"Цена поставщика"_s, EProvPrice), row, 0);
    grid->addWidget(EProvPrice, row, 1);
    grid->addWidget(BBCalcProvPrice, row, 2);
    grid->addWidget(CBProvPriceCurrID, row++, 3, 1, 2);

    CBProviderID = combo(page, u"CBProviderID"_s);
    grid->addWidget(label(u"Поставщик"_s, CBProviderID), row, 0);
    grid->addWidget(CBProviderID, row++, 1, 1, 4);

    CBDiscPrice = new QCheckBox(u"Распродажа по цене"_s, page);
    CBDiscPrice->setObjectName(u"CBDiscPrice"_s);
    EDiscPrice = edit(page, u"EDiscPrice"_s);
    CBDPriceCurrID = combo(page, u"CBDPriceCurrID"_s);
    BBCalcDiscPrice = toolButton(page, u"BBCalcDiscPrice"_s, u"…"_s, u"Калькулятор"_s);
    BBPercent = toolButton(page, u"BBPercent"_s, u"-%"_s, u"Расчет стоимости"_s);
    auto *saleTools = new QHBoxLayout;
    saleTools->setSpacing(2);
    saleTools->addWidget(BBCalcDiscPrice);
    saleTools->addWidget(BBPercent);
    grid->addWidget(CBDiscPrice, row, 0);
    grid->addWidget(EDiscPrice, row, 1);
    grid->addLayout(saleTools, row, 2);
    grid->addWidget(CBDPriceCurrID, row++, 3, 1, 2);

    EHow = edit(page, u"EHow"_s);
    EPartProc = edit(page, u"EPartProc"_s);
    grid->addWidget(label(u"Количество"_s, EHow), row, 0);
    grid->addWidget(EHow, row, 1);
    // The label spans columns 2 and 3 so that the value box lands in column 4, under the currency
    // combos above.
    grid->addWidget(label(u"Партнерский процент"_s, EPartProc), row, 2, 1, 2);
    grid->addWidget(EPartProc, row++, 4);
    EMinOrder = edit(page, u"EMinOrder"_s);
    ETax = edit(page, u"ETax"_s);
    grid->addWidget(label(u"Мин количество"_s, EMinOrder), row, 0);
    grid->addWidget(EMinOrder, row, 1);
    grid->addWidget(label(u"Такса"_s, ETax), row, 2, 1, 2);
    grid->addWidget(ETax, row++, 4);
    EStepOrder = edit(page, u"EStepOrder"_s);
    grid->addWidget(label(u"Шаг заказа"_s, EStepOrder), row, 0);
    grid->addWidget(EStepOrder, row++, 1);

    RGStatus = new QGroupBox(u"Статус"_s, page);
    RGStatus->setObjectName(u"RGStatus"_s);
    // The button ids run 0 to 3 in the order of `statuses`, and RGStatusClick relies on ids 1 and
    // 2 being the second and third entries. The layout puts them in two columns, e.g. i = 3 goes
    // to row 1, column 1.
    RGStatusButtons = new QButtonGroup(RGStatus);
    auto *statusLayout = new QGridLayout(RGStatus);
    const QString statuses[] = {u"Есть на складе"_s, u"Отсутствует"_s, u"Ожидается"_s, u"Под заказ"_s};
    for (int i = 0; i < 4; ++i) {
        auto *button = new QRadioButton(statuses[i], RGStatus);
        RGStatusButtons->addButton(button, i);
        statusLayout->addWidget(button, i / 2, i % 2);
    }
    grid->addWidget(RGStatus, row++, 0, 1, 5);

    CBActive = new QCheckBox(u"Отображать на сайте"_s, page);
    CBActive->setObjectName(u"CBActive"_s);
    CBInXML = new QCheckBox(u"Выводить в XML"_s, page);
    CBInXML->setObjectName(u"CBInXML"_s);
    LEID = new QLabel(page);
    LEID->setObjectName(u"LEID"_s);
    LEID->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *flags = new QHBoxLayout;
    flags->addWidget(CBActive);
    flags->addWidget(CBInXML);
    flags->addStretch(1);
    flags->addWidget(new QLabel(u"ID:"_s, page));
    flags->addWidget(LEID);
    grid->addLayout(flags, row++, 0, 1, 5);
    // Stretches the empty row after the last one, so spare height collects below the fields
    // instead of spreading them apart.
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(4, 1);

    // The right column: picture, extended description, the discounts.
    auto *side = new QVBoxLayout;
    outer->addLayout(side, 2);
    auto *icon = new QGroupBox(u"Иконка"_s, page);
    auto *iconLayout = new QVBoxLayout(icon);
    IconPreview = new QLabel(icon);
    IconPreview->setObjectName(u"IconPreview"_s);
    IconPreview->setFixedSize(kPreview);
    IconPreview->setAlignment(Qt::AlignCenter);
    IconPreview->setCursor(Qt::PointingHandCursor);
    // Routes this label's events through this window's eventFilter; ApendixIndicator does the
    // same.
    IconPreview->installEventFilter(this);
    auto *iconButtons = new QHBoxLayout;
    BIconMake = new QPushButton(u"Редактировать"_s, icon);
    BIconMake->setObjectName(u"BIconMake"_s);
    BIconDel = new QPushButton(u"Удалить"_s, icon);
    BIconDel->setObjectName(u"BIconDel"_s);
    iconButtons->addWidget(BIconMake);
    iconButtons->addWidget(BIconDel);
    auto *previewRow = new QHBoxLayout;
    previewRow->addStretch(1);
    previewRow->addWidget(IconPreview);
    previewRow->addStretch(1);
    iconLayout->addLayout(previewRow);
    iconLayout->addLayout(iconButtons);
    side->addWidget(icon);

    auto *apendix = new QGroupBox(u"Расширенное описание "_s, page);
    auto *apendixLayout = new QHBoxLayout(apendix);
    ApendixIndicator = new QLabel(apendix);
    ApendixIndicator->setObjectName(u"ApendixIndicator"_s);
    ApendixIndicator->setCursor(Qt::PointingHandCursor);
    ApendixIndicator->installEventFilter(this);
    BApendixMake = new QPushButton(u"Редактировать"_s, apendix);
    BApendixMake->setObjectName(u"BApendixMake"_s);
    BApendixDel = new QPushButton(u"Удалить"_s, apendix);
    BApendixDel->setObjectName(u"BApendixDel"_s);
    apendixLayout->addWidget(ApendixIndicator);
    apendixLayout->addStretch(1);
    apendixLayout->addWidget(BApendixMake);
    apendixLayout->addWidget(BApendixDel);
    side->addWidget(apendix);

    GBDiscounts = new QGroupBox(u"Скидки распространяемые на товар"_s, page);
    GBDiscounts->setObjectName(u"GBDiscounts"_s);
    side->addWidget(GBDiscounts, 1);

    connect(EName, &QLineEdit::textChanged, this, &TFGoods::ENameChange);
    connect(RGStatusButtons, &QButtonGroup::idClicked, this, &TFGoods::RGStatusClick);
    connect(CBDiscPrice, &QCheckBox::clicked, this, &TFGoods::CBDiscPriceClick);
    connect(BBPercent, &QToolButton::clicked, this, &TFGoods::BBPercentClick);
    connect(BBCalcPrice, &QToolButton::clicked, this, [this] { runCalculator(EPrice); });
    connect(BBCalcProvPrice, &QToolButton::clicked, this, [this] { runCalculator(EProvPrice); });
    connect(BBCalcDiscPrice, &QToolButton::clicked, this, [this] { runCalculator(EDiscPrice); });
    connect(BBHTML, &QToolButton::clicked, this, &TFGoods::BBHTMLClick);
    connect(BIconMake, &QPushButton::clicked, this, &TFGoods::IconMakeExecute);
    connect(BIconDel, &QPushButton::clicked, this, &TFGoods::IconDelExecute);
    connect(BApendixMake, &QPushButton::clicked, this, &TFGoods::ApendixMakeExecute);
    connect(BApendixDel, &QPushButton::clicked, this, &TFGoods::ApendixDelExecute);
    // The HTML button shows while the focus is in the short description.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        // focusChanged is application-wide. The window check limits the toggle to focus moves
        // inside this card, so focus going to another window leaves the button as it was.
        if (now && now->window() == this)
            BBHTML->setVisible(now == MDescr || now == BBHTML);
    });
}

// Connects every editable box to markChanged, including boxes built on other pages, so all of them
// must already exist when this runs. Line and plain-text edits report setText calls as well as
// typing, while combos (activated), the status group and the check boxes (clicked) report only
// user actions.
void TFGoods::watchChanges()
{
    for (QLineEdit *box : {EName, ECode, EMeas, EPrice, EProvPrice, EDiscPrice, EPartProc, ETax, EHow, EMinOrder,
                           EStepOrder, ESEOTitle, ESEOLink, ESEOAlt, ESEOPSU})
        connect(box, &QLineEdit::textChanged, this, &TFGoods::markChanged);
    for (QPlainTextEdit *box : {MDescr, MSEODescr, MSEOKeywords})
        connect(box, &QPlainTextEdit::textChanged, this, &TFGoods::markChanged);
    for (QComboBox *box : {CBPriceCurrID, CBProvPriceCurrID, CBDPriceCurrID, CBProviderID})
        connect(box, &QComboBox::activated, this, &TFGoods::markChanged);
    connect(RGStatusButtons, &QButtonGroup::idClicked, this, &TFGoods::markChanged);
    for (QCheckBox *box : {CBDiscPrice, CBActive, CBInXML})
        connect(box, &QCheckBox::clicked, this, &TFGoods::markChanged);
}

void TFGoods::ENameChange()
{
    // The window title follows the name on every keystroke, including text set by code.
    setWindowTitle(u"Карточка товара: "_s + EName->text());
}

void TFGoods::RGStatusClick(int status)
{
    // Only statuses 1 and 2 offer to zero the quantity; answering no leaves EHow as it is.
    if ((status == 1 || status == 2) &&
        platform::Messages::askYesNo(this, u"Установить поле количество в ноль?"_s))
        EHow->setText(u"0"_s);
}

void TFGoods::CBDiscPriceClick()
{
    const bool on = CBDiscPrice->isChecked();
    // Unchecking resets the sale price to the text of a default Money; checking only re-enables
    // the box and its currency combo, keeping whatever text is there.
    if (!on)
        EDiscPrice->setText(catalog::moneyText({}));
    EDiscPrice->setEnabled(on);
    CBDPriceCurrID->setEnabled(on);
}

void TFGoods::showMoneyInBox(QLineEdit *box, core::Money value)
{
    box->setText(catalog::moneyText(value));
}

void TFGoods::BBPercentClick()
{
    // The dialog is given the text of a default Money as its starting value. If it is cancelled,
    // nothing on the card changes.
    const catalog::PercentAnswer answer = catalog::askGoodsPercent(this, std::nullopt, catalog::moneyText({}));
    if (!answer.accepted)
        return;
    // An unparsable percent or price counts as a default Money instead of aborting.
    const core::Money percent = core::Money::parseLocale(answer.text).value_or(core::Money());
    const core::Money price = catalog::parseCardMoney(EPrice->text()).value_or(core::Money());
    const std::optional<core::Money> sale = catalog::salePriceAfterPercent(price, percent);
    // setChecked does not emit clicked, so CBDiscPriceClick is called directly to enable or clear
    // the sale boxes. When salePriceAfterPercent returns nothing, the sale is switched off and its
    // field reset.
    CBDiscPrice->setChecked(sale.has_value());
    CBDiscPriceClick();
    // Written after CBDiscPriceClick, which would otherwise overwrite the computed sale price.
    if (sale)
        showMoneyInBox(EDiscPrice, *sale);
    // Marked explicitly because neither setChecked nor an unchanged text reports a change.
    markChanged();
}

void TFGoods::runCalculator(QLineEdit *box)
{
    // The box receives the calculator's ResultText only when the dialog is accepted; a cancel
    // leaves it untouched.
    TFCalc *calc = TFCalc::instance(this);
    if (platform::Messages::runModal(calc) == QDialog::Accepted)
        box->setText(calc->ResultText);
}

void TFGoods::BBHTMLClick()
{
    // The editor works on a copy of the text, and the short description is replaced only when Edit
    // returns true.
    QString text = MDescr->toPlainText();
    const core::htmleditor::HtmlEditSource source = catalog::htmlEditSource(m_shop);
    if (TFEditor::Edit(this, source.shop, source.pickGoods, text))
        MDescr->setPlainText(text);
}

void TFGoods::LoadIconPreviewExecute()
{
    // A missing file leaves the pixmap null, and so does an unreadable one. Either way the preview
    // is hidden and deleting is disabled.
    const QString file = catalog::goodsPictureFile(m_shop.folder, SelectedGoodsId);
    QPixmap picture;
    if (QFile::exists(file))
        picture.load(file);
    if (picture.isNull()) {
        IconPreview->clear();
        IconPreview->setVisible(false);
        BIconDel->setEnabled(false);
        return;
    }
    IconPreview->setVisible(true);
    // Only larger pictures are scaled, keeping the aspect ratio, e.g. 346×130 becomes 173×65.
    if (picture.width() > kPreview.width() || picture.height() > kPreview.height())
        picture = picture.scaled(kPreview, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    IconPreview->setPixmap(picture);
    BIconDel->setEnabled(true);
}

void TFGoods::IconMakeExecute()
{
    platform::guarded(this, [&] {
        // The preview is reloaded only when editPicture returns true; any exception is handled by
        // guarded.
        if (core::pictures::editPicture(this, m_shop, u"store"_s, SelectedGoodsId,
                                        catalog::goodsPictureCode(SelectedGoodsId)))
            LoadIconPreviewExecute();
    });
}

void TFGoods::IconDelExecute()
{
    if (!platform::Messages::askYesNo(this, catalog::deletePictureQuestion()))
        return;
    platform::guarded(this, [&] { catalog::deleteGoodsPicture(m_shop.database, m_shop.folder, SelectedGoodsId); });
    // Reloaded even when the guarded delete failed, so the preview and the delete button show what
    // the file on disk now is.
    LoadIconPreviewExecute();
}

void TFGoods::LoadApendixExecute()
{
    // The indicator shows a 24×24 standard icon: the apply icon when the description file exists,
    // the cancel icon otherwise. Deleting is enabled only when the file exists.
    const bool exists = QFile::exists(catalog::goodsDescriptionFile(m_shop.folder, SelectedGoodsId));
    const QStyle::StandardPixmap kind = exists ? QStyle::SP_DialogApplyButton : QStyle::SP_DialogCancelButton;
    ApendixIndicator->setPixmap(style()->standardIcon(kind).pixmap(24, 24));
    ApendixIndicator->setToolTip(exists ? u"Описание есть"_s : u"Описания нет"_s);
    BApendixDel->setEnabled(exists);
}

void TFGoods::ApendixMakeExecute()
{
    platform::guarded(this, [&] { catalog::editGoodsDescription(this, m_shop, SelectedGoodsId); });
    // Refreshed whatever the editor did, since it may have created or removed the file.
    LoadApendixExecute();
}

void TFGoods::ApendixDelExecute()
{
    if (!platform::Messages::askYesNo(this, catalog::deleteDescriptionQuestion()))
        return;
    platform::guarded(this,
                      [&] { catalog::deleteGoodsDescription(m_shop.database, m_shop.folder, SelectedGoodsId); });
    // Refreshed even after a failed delete, so the indicator reflects the file's current state.
    LoadApendixExecute();
}
