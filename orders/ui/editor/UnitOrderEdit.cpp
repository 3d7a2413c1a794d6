// The order editor's controls: the two pages, the button row, the grids.
#include "orders/ui/editor/UnitOrderEdit.h"

#include "core/channel/ui/ServerButton.h"
#include "core/widgets/DataGrid.h"
#include "core/widgets/EditableGrid.h"
#include "core/widgets/GridActions.h"
#include "orders/archive/ArchiveLists.h"
#include "orders/ui/editor/pickers/UnitSetCondition.h"
#include "orders/ui/editor/pickers/UnitSetDelivery.h"
#include "orders/ui/editor/pickers/UnitSetPayment.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>
#include <QTimeEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using Column = core::db::GridColumn;

namespace {

const QString kOrderEditCaption = u"Редактирование заказа"_s;

QLineEdit *orderFigureEdit(QWidget *parent, const QString &name, bool readOnly = false)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setReadOnly(readOnly);
    edit->setAlignment(Qt::AlignRight);
    edit->setMinimumWidth(110);
    return edit;
}

QPlainTextEdit *orderMemoEdit(QWidget *parent, const QString &name, int lines)
{
    auto *memo = new QPlainTextEdit(parent);
    memo->setObjectName(name);
    memo->setTabChangesFocus(true);
    memo->setFixedHeight(memo->fontMetrics().lineSpacing() * lines + 12);
    return memo;
}

QPushButton *orderEditButton(QWidget *parent, const QString &name, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

} // namespace

TFOrderEdit::TFOrderEdit(QWidget *parent, const core::StorefrontServices &storefront)
    : QDialog(parent), m_storefront(storefront), m_convert(orders::identityConversion())
{
    setObjectName(u"TFOrderEdit"_s);
    setWindowTitle(kOrderEditCaption);
    buildControls();
    resize(980, 700);
}

QString TFOrderEdit::title() const
{
    return kOrderEditCaption;
}

void TFOrderEdit::buildControls()
{
    auto *layout = new QVBoxLayout(this);
    PCOrder = new QTabWidget(this);
    PCOrder->setObjectName(u"PCOrder"_s);
    TSClient = buildCustomerPage();
    PCOrder->addTab(TSClient, u"Покупатель и товары"_s);
    TSParams = buildParamsPage();
    PCOrder->addTab(TSParams, u"Параметры заказа"_s);
    layout->addWidget(PCOrder, 1);

    auto *row = new QHBoxLayout;
    TBServer = core::channel::makeServerButton(this, m_storefront.withoutServerMenu());
    TBServer->setPopupMode(QToolButton::DelayedPopup);
    row->addWidget(TBServer);
    PBLoad = new QProgressBar(this);
    PBLoad->setObjectName(u"PBLoad"_s);
    PBLoad->hide();
    row->addWidget(PBLoad, 1);
    row->addStretch();
    const QList<std::tuple<QString, QString, int>> saves{{u"BSend"_s, u"На отправку"_s, 1},
                                                         {u"BPreliminary"_s, u"В предварительные"_s, 2},
                                                         {u"BDraft"_s, u"В черновики"_s, 3}};
    for (const auto &[name, text, folder] : saves) {
        QPushButton *save = orderEditButton(this, name, text);
        connect(save, &QPushButton::clicked, this, [this, f = folder] { saveInto(f); });
        row->addWidget(save);
    }
    QPushButton *cancel = orderEditButton(this, u"BCancel"_s, u"Отмена"_s);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    row->addWidget(cancel);
    layout->addLayout(row);
}

QWidget *TFOrderEdit::buildCustomerPage()
{
    auto *page = new QWidget(this);
    page->setObjectName(u"TSClient"_s);
    auto *layout = new QVBoxLayout(page);
    m_splitter = new QSplitter(Qt::Vertical, page);
    m_splitter->setObjectName(u"SplitterClient"_s);

    auto *client = new QGroupBox(u"Информация о покупателе"_s, m_splitter);
    auto *clientLayout = new QVBoxLayout(client);
    auto *ids = new QHBoxLayout;
    ids->addWidget(new QLabel(u"ID (0 - новый)"_s, client));
    EClientID = new QLineEdit(client);
    EClientID->setObjectName(u"EClientID"_s);
    EClientID->setMaxLength(20);
    EClientID->setFixedWidth(90);
    ids->addWidget(EClientID);
    ids->addWidget(new QLabel(u"E-mail (для нового покупателя)"_s, client));
    EClientEmail = new QLineEdit(client);
    EClientEmail->setObjectName(u"EClientEmail"_s);
    EClientEmail->setMaxLength(75);
    ids->addWidget(EClientEmail, 1);
    AClienFieldLoad = new QAction(u"Загрузить значения полей с сервера"_s, this);
    AClienFieldLoad->setObjectName(u"AClienFieldLoad"_s);
    BClientFieldLoad = orderEditButton(client, u"BClientFieldLoad"_s, AClienFieldLoad->text());
    connect(BClientFieldLoad, &QPushButton::clicked, AClienFieldLoad, &QAction::trigger);
    connect(AClienFieldLoad, &QAction::changed, this,
            [this] { BClientFieldLoad->setEnabled(AClienFieldLoad->isEnabled()); });
    ids->addWidget(BClientFieldLoad);
    AClientCatalog = new QAction(u"Каталог покупателей"_s, this);
    AClientCatalog->setObjectName(u"AClientCatalog"_s);
    BClientCatalog = orderEditButton(client, u"BClientCatalog"_s, AClientCatalog->text());
    connect(BClientCatalog, &QPushButton::clicked, AClientCatalog, &QAction::trigger);
    ids->addWidget(BClientCatalog);
    clientLayout->addLayout(ids);

    DBClient = new core::EditableGrid(client);
    DBClient->setObjectName(u"DBClient"_s);
    QClient = new core::EditableRowsModel(DBClient);
    QClient->setColumns({{.field = u"tab_name"_s, .title = u"Регистрационное поле"_s, .width = 260},
                         {.field = u"value_text"_s, .title = u"Значение"_s, .width = 300, .editable = true}});
    DBClient->setRowsModel(QClient);
    clientLayout->addWidget(DBClient, 1);
    AClientFieldAddAll = new QAction(u"Добавить все поля"_s, this);
    AClientFieldAddAll->setObjectName(u"AClientFieldAddAll"_s);
    auto *clientMenu = new QMenu(DBClient);
    clientMenu->addAction(AClientFieldAddAll);
    DBClient->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBClient, &QWidget::customContextMenuRequested, this,
            [this, clientMenu](const QPoint &at) { clientMenu->popup(DBClient->viewport()->mapToGlobal(at)); });
    m_splitter->addWidget(client);

    auto *goods = new QGroupBox(u"Список товаров"_s, m_splitter);
    auto *goodsLayout = new QVBoxLayout(goods);
    auto *bar = new QToolBar(goods);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    DBGoods = new core::DataGrid(goods);
    DBGoods->setObjectName(u"DBGoods"_s);
    AGoodsAdd = core::makeGridAction(this, u"AGoodsAdd"_s, u"Добавить товар"_s, QStyle::SP_FileIcon);
    AGoodsEdit = core::makeGridAction(this, u"AGoodsEdit"_s, u"Редактировать товар"_s,
                                      QStyle::SP_FileDialogDetailedView);
    AGoodsDel = core::makeGridAction(this, u"AGoodsDel"_s, u"Удалить товар"_s, QStyle::SP_TrashIcon);
    AFormDesign = new QAction(u"Видимость столбцов"_s, this);
    AFormDesign->setObjectName(u"AFormDesign"_s);
    for (QAction *action : {AGoodsAdd, AGoodsEdit, AGoodsDel})
        bar->addAction(action);
    CBErrorIgnore = new QCheckBox(u"Игнорировать ошибки отсутствия товара в интернет-магазине"_s, goods);
    CBErrorIgnore->setObjectName(u"CBErrorIgnore"_s);
    auto *barRow = new QHBoxLayout;
    barRow->addWidget(bar);
    barRow->addStretch();
    barRow->addWidget(CBErrorIgnore);
    goodsLayout->addLayout(barRow);

    QGoods = new core::db::SqlGridModel(DBGoods);
    // Absent, expected and to-order lines in their colours.
    QGoods->setCellStyler([](const core::db::SqlGridModel &model, int row, int) {
        core::db::CellStyle style;
        switch (model.value(row, u"status"_s).toInt()) {
        case 1: style.foreground = {152, 0, 0}; break;
        case 2: style.foreground = {152, 152, 0}; break;
        case 3: style.foreground = {0, 152, 0}; break;
        default: break;
        }
        return style;
    });
    DBGoods->setGridModel(QGoods);
    DBGoods->setFrozenColumns(1);
    goodsLayout->addWidget(DBGoods, 1);
    auto *goodsMenu = new QMenu(DBGoods);
    for (QAction *action : {AGoodsAdd, AGoodsEdit, AGoodsDel})
        goodsMenu->addAction(action);
    goodsMenu->addSeparator();
    goodsMenu->addAction(AFormDesign);
    DBGoods->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGoods, &QWidget::customContextMenuRequested, this,
            [this, goodsMenu](const QPoint &at) { goodsMenu->popup(DBGoods->viewport()->mapToGlobal(at)); });
    core::routeGridKeys(DBGoods, this, AGoodsAdd, AGoodsDel, nullptr, nullptr, AGoodsEdit);
    m_splitter->addWidget(goods);
    m_splitter->setStretchFactor(0, 2);
    m_splitter->setStretchFactor(1, 3);
    layout->addWidget(m_splitter);

    auto run = [this](QAction *action, void (TFOrderEdit::*handler)()) {
        connect(action, &QAction::triggered, this,
                [this, handler] { platform::guarded(this, [&] { (this->*handler)(); }, title()); });
    };
    run(AGoodsAdd, &TFOrderEdit::AGoodsAddExecute);
    run(AGoodsEdit, &TFOrderEdit::AGoodsEditExecute);
    run(AGoodsDel, &TFOrderEdit::AGoodsDelExecute);
    run(AClientFieldAddAll, &TFOrderEdit::AClientFieldAddAllExecute);
    run(AClienFieldLoad, &TFOrderEdit::AClienFieldLoadExecute);
    run(AClientCatalog, &TFOrderEdit::AClientCatalogExecute);
    connect(AFormDesign, &QAction::triggered, this, [this] { DBGoods->editColumns(); });
    connect(EClientID, &QLineEdit::textChanged, this, [this] { clientIdChanged(); });
    return page;
}

QWidget *TFOrderEdit::buildParamsPage()
{
    auto *page = new QWidget(this);
    page->setObjectName(u"TSParamsPage"_s);
    auto *columns = new QHBoxLayout(page);
    auto *left = new QVBoxLayout;
    auto *right = new QVBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);

    // The order: code, date and time, statuses, manager, partner.
    auto *order = new QGridLayout;
    order->addWidget(new QLabel(u"Код заказа"_s, page), 0, 0);
    ECode = new QLineEdit(page);
    ECode->setObjectName(u"ECode"_s);
    ECode->setReadOnly(true);
    order->addWidget(ECode, 0, 1, 1, 3);
    order->addWidget(new QLabel(u"Дата и время заказа"_s, page), 1, 0);
    DTDate = new QDateEdit(page);
    DTDate->setObjectName(u"DTDate"_s);
    DTDate->setCalendarPopup(true);
    DTDate->setDisplayFormat(u"dd.MM.yyyy"_s);
    order->addWidget(DTDate, 1, 1);
    DTTime = new QTimeEdit(page);
    DTTime->setObjectName(u"DTTime"_s);
    DTTime->setDisplayFormat(u"HH:mm"_s);
    order->addWidget(DTTime, 1, 2);
    QPushButton *now = orderEditButton(page, u"BNow"_s, u"Сейчас"_s);
    connect(now, &QPushButton::clicked, this, &TFOrderEdit::BNowClick);
    order->addWidget(now, 1, 3);
    left->addLayout(order);

    auto radioGroup = [page](const QString &title, const QString &name, const QStringList &items,
                             QButtonGroup *&group) {
        auto *box = new QGroupBox(title, page);
        box->setObjectName(name);
        auto *boxLayout = new QVBoxLayout(box);
        group = new QButtonGroup(box);
        for (int i = 0; i < items.size(); ++i) {
            auto *radio = new QRadioButton(items[i], box);
            radio->setObjectName(name + QString::number(i));
            group->addButton(radio, i);
            boxLayout->addWidget(radio);
        }
        return box;
    };
    auto *statuses = new QHBoxLayout;
    statuses->addWidget(radioGroup(u"Статус заказа"_s, u"RGStatus"_s,
                                   {u"Новый заказ"_s, u"Принят к выполнению"_s, u"В процессе доставки"_s}, RGStatus));
    statuses->addWidget(radioGroup(u"Статус оплаты"_s, u"RGGetPayment"_s, {u"Неоплачен"_s, u"Оплачен"_s},
                                   RGGetPayment));
    left->addLayout(statuses);

    GBManager = new QGroupBox(u"Менеджер заказа"_s, page);
    GBManager->setObjectName(u"GBManager"_s);
    auto *managerRow = new QHBoxLayout(GBManager);
    DBManager = new QComboBox(GBManager);
    DBManager->setObjectName(u"DBManager"_s);
    managerRow->addWidget(DBManager, 1);
    QPushButton *clearManager = orderEditButton(GBManager, u"BManagerClear"_s, u"X"_s);
    clearManager->setFixedWidth(32);
    connect(clearManager, &QPushButton::clicked, this, [this] { DBManager->setCurrentIndex(-1); });
    managerRow->addWidget(clearManager);
    left->addWidget(GBManager);

    auto *partner = new QGridLayout;
    partner->addWidget(new QLabel(u"ID партнера"_s, page), 0, 0);
    EPartnerID = orderFigureEdit(page, u"EPartnerID"_s);
    partner->addWidget(EPartnerID, 0, 1);
    partner->addWidget(new QLabel(u"Партнерский бонус"_s, page), 0, 2);
    EPartnerSum = orderFigureEdit(page, u"EPartnerSum"_s, true);
    partner->addWidget(EPartnerSum, 0, 3);
    left->addLayout(partner);

    // Services, delivery and payment.
    auto *services = new QGroupBox(u"Дополнительные услуги"_s, page);
    auto *servicesLayout = new QGridLayout(services);
    MCondName = orderMemoEdit(services, u"MCondName"_s, 3);
    MCondName->setReadOnly(true);
    servicesLayout->addWidget(MCondName, 0, 0, 1, 5);
    MCondCode = orderMemoEdit(services, u"MCondCode"_s, 1);
    MCondCode->hide();
    servicesLayout->addWidget(new QLabel(u"Стоимость"_s, services), 1, 0);
    ECondCost = orderFigureEdit(services, u"ECondCost"_s);
    servicesLayout->addWidget(ECondCost, 1, 1);
    QPushButton *condAdd = orderEditButton(services, u"BCondAdd"_s, u"Добавить"_s);
    QPushButton *condRefresh = orderEditButton(services, u"BCondRefresh"_s, u"Обновить"_s);
    QPushButton *condClear = orderEditButton(services, u"BCondClear"_s, u"Очистить"_s);
    servicesLayout->addWidget(condAdd, 1, 2);
    servicesLayout->addWidget(condRefresh, 1, 3);
    servicesLayout->addWidget(condClear, 1, 4);
    left->addWidget(services);

    auto *delivery = new QGroupBox(u"Доставка"_s, page);
    auto *deliveryLayout = new QGridLayout(delivery);
    MDelivName = orderMemoEdit(delivery, u"MDelivName"_s, 2);
    MDelivName->setReadOnly(true);
    deliveryLayout->addWidget(MDelivName, 0, 0, 1, 5);
    deliveryLayout->addWidget(new QLabel(u"Стоимость"_s, delivery), 1, 0);
    EDelivCost = orderFigureEdit(delivery, u"EDelivCost"_s);
    deliveryLayout->addWidget(EDelivCost, 1, 1);
    QPushButton *delivSelect = orderEditButton(delivery, u"BDelivSelect"_s, u"Выбрать"_s);
    QPushButton *delivRefresh = orderEditButton(delivery, u"BDelivRefresh"_s, u"Обновить"_s);
    QPushButton *delivClear = orderEditButton(delivery, u"BDelivClear"_s, u"Очистить"_s);
    deliveryLayout->addWidget(delivSelect, 1, 2);
    deliveryLayout->addWidget(delivRefresh, 1, 3);
    deliveryLayout->addWidget(delivClear, 1, 4);
    left->addWidget(delivery);
    left->addStretch();

    auto *payment = new QGroupBox(u"Оплата"_s, page);
    auto *paymentLayout = new QGridLayout(payment);
    paymentLayout->addWidget(new QLabel(u"Наименование"_s, payment), 0, 0);
    EPaymentName = new QLineEdit(payment);
    EPaymentName->setObjectName(u"EPaymentName"_s);
    EPaymentName->setMaxLength(255);
    paymentLayout->addWidget(EPaymentName, 0, 1, 1, 3);
    paymentLayout->addWidget(new QLabel(u"Валюта"_s, payment), 1, 0);
    EPaymentCurr = new QLineEdit(payment);
    EPaymentCurr->setObjectName(u"EPaymentCurr"_s);
    EPaymentCurr->setMaxLength(20);
    paymentLayout->addWidget(EPaymentCurr, 1, 1);
    paymentLayout->addWidget(new QLabel(u"Курс"_s, payment), 1, 2);
    EPaymentMult = orderFigureEdit(payment, u"EPaymentMult"_s);
    paymentLayout->addWidget(EPaymentMult, 1, 3);
    paymentLayout->addWidget(new QLabel(u"Стоимость"_s, payment), 2, 0);
    EPaymentCost = orderFigureEdit(payment, u"EPaymentCost"_s);
    paymentLayout->addWidget(EPaymentCost, 2, 1);
    paymentLayout->addWidget(new QLabel(u"К оплате"_s, payment), 2, 2);
    EPaymentCostInfo = orderFigureEdit(payment, u"EPaymentCostInfo"_s, true);
    paymentLayout->addWidget(EPaymentCostInfo, 2, 3);
    auto *paymentButtons = new QHBoxLayout;
    paymentButtons->addStretch();
    QPushButton *paymentSelect = orderEditButton(payment, u"BPaymentSelect"_s, u"Выбрать"_s);
    QPushButton *paymentRefresh = orderEditButton(payment, u"BPaymentRefresh"_s, u"Обновить"_s);
    paymentButtons->addWidget(paymentSelect);
    paymentButtons->addWidget(paymentRefresh);
    paymentLayout->addLayout(paymentButtons, 3, 0, 1, 4);
    right->addWidget(payment);

    auto *totals = new QGridLayout;
    totals->addWidget(new QLabel(u"Итого по заказу"_s, page), 0, 0);
    EItogoSum = orderFigureEdit(page, u"EItogoSum"_s, true);
    totals->addWidget(EItogoSum, 0, 1);
    totals->addWidget(new QLabel(u"Общая скидка"_s, page), 1, 0);
    EDiscSum = orderFigureEdit(page, u"EDiscSum"_s);
    totals->addWidget(EDiscSum, 1, 1);
    QPushButton *discRefresh = orderEditButton(page, u"BDiscRefresh"_s, u"Обновить"_s);
    totals->addWidget(discRefresh, 1, 2);
    totals->addWidget(new QLabel(u"Всего по заказу"_s, page), 2, 0);
    ETotalSum = orderFigureEdit(page, u"ETotalSum"_s, true);
    totals->addWidget(ETotalSum, 2, 1);
    totals->addWidget(new QLabel(u"Всего прибыль"_s, page), 3, 0);
    ETotalProfit = orderFigureEdit(page, u"ETotalProfit"_s, true);
    totals->addWidget(ETotalProfit, 3, 1);
    totals->setColumnStretch(3, 1);
    right->addLayout(totals);

    right->addWidget(new QLabel(u"Примечание покупателя"_s, page));
    MNotice = orderMemoEdit(page, u"MNotice"_s, 3);
    right->addWidget(MNotice);
    right->addWidget(new QLabel(u"Внутреннее примечание к заказу"_s, page));
    MInsideNote = orderMemoEdit(page, u"MInsideNote"_s, 3);
    right->addWidget(MInsideNote);
    CBSendEmail = new QCheckBox(u"Уведомить покупателя об изменении статусов"_s, page);
    CBSendEmail->setObjectName(u"CBSendEmail"_s);
    right->addWidget(CBSendEmail);
    GBSendNote = new QGroupBox(u"Доп. текст в уведомлении о смене статуса"_s, page);
    GBSendNote->setObjectName(u"GBSendNote"_s);
    auto *noteLayout = new QVBoxLayout(GBSendNote);
    MSendNote = orderMemoEdit(GBSendNote, u"MSendNote"_s, 3);
    noteLayout->addWidget(MSendNote);
    right->addWidget(GBSendNote);
    right->addStretch();
    connect(CBSendEmail, &QCheckBox::toggled, GBSendNote, &QWidget::setVisible);

    auto guard = [this](QPushButton *b, std::function<void()> work) {
        connect(b, &QPushButton::clicked, this, [this, work] {
            platform::guarded(this, work, title());
            showFigures();
        });
    };
    guard(condAdd, [this] {
        if (!m_conditionPicker)
            m_conditionPicker = new TFSetCondition(this);
        m_conditionPicker->setShop(m_shop);
        if (platform::Messages::runModal(m_conditionPicker) == QDialog::Accepted)
            m_figures.addService(m_conditionPicker->SelectedId);
    });
    guard(condRefresh, [this] { m_figures.BCondRefresh(); });
    guard(condClear, [this] { m_figures.clearServices(); });
    guard(delivSelect, [this] {
        if (!m_deliveryPicker)
            m_deliveryPicker = new TFSetDelivery(this);
        m_deliveryPicker->setShop(m_shop);
        if (platform::Messages::runModal(m_deliveryPicker) == QDialog::Accepted)
            m_figures.chooseDelivery(m_deliveryPicker->SelectedId);
    });
    guard(delivRefresh, [this] { m_figures.BDelivRefresh(); });
    guard(delivClear, [this] { m_figures.clearDelivery(); });
    guard(paymentSelect, [this] {
        if (!m_paymentPicker)
            m_paymentPicker = new TFSetPayment(this);
        m_paymentPicker->setShop(m_shop);
        if (platform::Messages::runModal(m_paymentPicker) == QDialog::Accepted)
            m_figures.choosePayment(m_paymentPicker->SelectedId);
    });
    guard(paymentRefresh, [this] { m_figures.BPaymentRefresh(); });
    guard(discRefresh, [this] { m_figures.BDiscRefresh(); });
    wireFigures();

    // The order desk shows the page in a scroll box (set per run, see setShop).
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(u"TSParams"_s);
    scroll->setWidget(page);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    return scroll;
}

void TFOrderEdit::wireFigures()
{
    // A typed figure goes to the model as typed, and every other figure shows
    // what follows from it; the field typed into keeps the user's text.
    auto typed = [this](QLineEdit *edit, void (orders::OrderFigures::*apply)(const QString &)) {
        connect(edit, &QLineEdit::textEdited, this, [this, edit, apply](const QString &text) {
            if (!m_loaded)
                return;
            platform::guarded(this, [&] { (m_figures.*apply)(text); }, title());
            showFigures(edit);
        });
    };
    typed(ECondCost, &orders::OrderFigures::editCondCost);
    typed(EDelivCost, &orders::OrderFigures::editDelivCost);
    typed(EDiscSum, &orders::OrderFigures::editDiscSum);
    typed(EPaymentMult, &orders::OrderFigures::editPaymentMult);
    typed(EPaymentCost, &orders::OrderFigures::editPaymentCost);
    typed(EPaymentCurr, &orders::OrderFigures::editPaymentCurr);
    typed(EPartnerID, &orders::OrderFigures::editPartnerId);
    // While the amount to pay has the focus the rate follows it.
    EPaymentCost->installEventFilter(this);
}
