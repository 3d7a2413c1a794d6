#include "orders/ui/archive/UnitArchiveOrders.h"

#include "Version.h"
#include "core/channel/ui/ServerButton.h"
#include "core/sql/SqlGridModel.h"
#include "core/widgets/DataGrid.h"
#include "core/widgets/GridLayout.h"
#include "core/widgets/ListWindow.h"
#include "orders/archive/ArchiveLists.h"
#include "orders/archive/OrdersExport.h"
#include "orders/sync/ApplyDrafts.h"
#include "orders/sync/OrderRefresh.h"
#include "orders/sync/StatusChanges.h"
#include "orders/ui/archive/OrderPictures.h"
#include "orders/ui/archive/UnitOrderDialogs.h"
#include "platform/Failure.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/DesktopOpener.h"
#include "platform/ui/GridSelection.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/LongJob.h"
#include "platform/ui/MessageService.h"

#include <QAction>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QScopeGuard>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using Column = core::db::GridColumn;
namespace archive = orders::archive;
namespace osync = orders::sync;

namespace {

const QString kCaption = u"Картотека заказов"_s;

// The actions of the tool bar, in its order: name, caption, key, and what
// follows the button (0 nothing, 1 a separator); drop-down only ones are
// placed with their button.
struct ActionSpec
{
    const char16_t *name;
    const char16_t *caption;
    QKeySequence key;
};

const ActionSpec kActions[] = {
    {u"ARefreshData", u"Загрузить/обновить заказы с сервера", QKeySequence(Qt::CTRL | Qt::Key_R)},
    {u"AOrderGetParam", u"Параметры получения заказов с сервера", {}},
    {u"AReGetOrders", u"Очистить и загрузить все заказы заново", {}},
    {u"AArchiveUpdate", u"Отправить данные на сервер", QKeySequence(Qt::CTRL | Qt::Key_S)},
    {u"ANewOrder", u"Создать новый заказ", QKeySequence(Qt::Key_Insert)},
    {u"ACopyOrder", u"Редактировать заказ", QKeySequence(Qt::Key_F4)},
    {u"ANewCopyOrder", u"Создать новый заказ на основе текущего", QKeySequence(Qt::Key_F5)},
    {u"ASetStatusDel", u"Удалить заказ", QKeySequence(Qt::Key_Delete)},
    {u"ASetStatusAccept", u"Назначить статус \"Принят к выполнению\"", QKeySequence(Qt::CTRL | Qt::Key_F1)},
    {u"ASetStatusDelivery", u"Назначить статус \"В процессе доставки\"", QKeySequence(Qt::CTRL | Qt::Key_F2)},
    {u"ASetStatusExecuted", u"Назначить статус \"Выполнен\"", QKeySequence(Qt::CTRL | Qt::Key_F3)},
    {u"ASetStatusNil", u"Назначить статус \"Аннулирован\"", QKeySequence(Qt::CTRL | Qt::Key_F4)},
    {u"ASetPaymentAccept", u"Назначить статус \"Оплата принята\"", QKeySequence(Qt::CTRL | Qt::Key_F5)},
    {u"ASetPaymentNil", u"Назначить статус \"Оплата не принята\"", QKeySequence(Qt::CTRL | Qt::Key_F6)},
    {u"AResetStatus", u"Вернуть исходные статусы текущего заказа", QKeySequence(Qt::Key_F9)},
    {u"AResetStatusAll", u"Вернуть исходные статусы всех заказов", QKeySequence(Qt::SHIFT | Qt::Key_F9)},
    {u"AOrderSearch", u"Поиск заказов", QKeySequence(Qt::CTRL | Qt::Key_F)},
    {u"AReportOrderSys", u"Служебный отчет о выбранном заказе", {}},
    {u"AEditReportSys", u"Редактировать макет служебного отчета", {}},
    {u"AReportSelectOrders", u"Совокупный отчет найденных заказов", QKeySequence(Qt::Key_F10)},
    {u"AOrderDublicate", u"Создать копию заказа в интернет-магазине", QKeySequence(Qt::CTRL | Qt::Key_F9)},
    {u"AInvoiceOrder", u"Показать счет заказа", QKeySequence(Qt::Key_F8)},
    {u"AExportXML", u"Экспортировать заказы в формате KX5", QKeySequence(Qt::Key_F7)},
    {u"AFormDesignOrder", u"Видимость столбцов", {}},
    {u"AFormDesignGoods", u"Видимость столбцов", {}},
};

// The actions this panel carries out itself; the others wait for their binding.
const QStringList kOwnActions{
    u"BClose"_s,          u"ARefreshData"_s,      u"AOrderGetParam"_s,     u"AReGetOrders"_s,
    u"AArchiveUpdate"_s,  u"ASetStatusDel"_s,     u"ASetStatusAccept"_s,   u"ASetStatusDelivery"_s,
    u"ASetStatusExecuted"_s, u"ASetStatusNil"_s,  u"ASetPaymentAccept"_s,  u"ASetPaymentNil"_s,
    u"AResetStatus"_s,    u"AResetStatusAll"_s,   u"AOrderDublicate"_s,    u"AInvoiceOrder"_s,
    u"AExportXML"_s,
};

QHash<qint64, QString> statusCaptions()
{
    return {{0, u"Новый"_s},    {1, u"Принят к выполнению"_s}, {2, u"В процессе доставки"_s},
            {3, u"Выполнен"_s}, {4, u"Аннулирован"_s},         {5, u"Удаляется"_s}};
}

QList<Column> orderColumns()
{
    Column status{.field = u"status"_s, .title = u"Статус заказа"_s, .width = 92, .fixed = true,
                  .kind = Column::Kind::Picture, .lookup = statusCaptions()};
    Column payment{.field = u"get_payment"_s, .title = u"Статус оплаты"_s, .width = 96, .fixed = true,
                   .kind = Column::Kind::Picture,
                   .lookup = {{1, u"Оплата не принята"_s}, {2, u"Оплата принята"_s}}};
    auto money = [](const QString &field, const QString &title, bool sum) {
        return Column{.field = field, .title = title, .width = 100, .kind = Column::Kind::Money,
                      .footer = sum ? Column::Footer::Sum : Column::Footer::None};
    };
    auto text = [](const QString &field, const QString &title, int width) {
        return Column{.field = field, .title = title, .width = width};
    };
    return {status,
            payment,
            {.field = u"date_time"_s, .title = u"Дата и время"_s, .width = 130, .kind = Column::Kind::DateTime,
             .footer = Column::Footer::Count, .footerText = u"Число заказов: ###"_s},
            {.field = u"code"_s, .title = u"Код"_s, .width = 90, .footer = Column::Footer::Current,
             .footerText = u"ID: ###"_s, .footerField = u"order_id"_s},
            money(u"itogo_sum"_s, u"Итого"_s, true),
            money(u"disc_sum"_s, u"Скидка"_s, true),
            text(u"deliv_name"_s, u"Доставка|Наименование"_s, 120),
            money(u"deliv_cost"_s, u"Доставка|Сумма"_s, true),
            text(u"cond_name"_s, u"Дополнит. услуги|Наименование"_s, 120),
            money(u"cond_cost"_s, u"Дополнит. услуги|Сумма"_s, true),
            money(u"total_sum"_s, u"Всего"_s, true),
            text(u"payment_name"_s, u"Оплата|Наименование"_s, 110),
            money(u"payment_cost"_s, u"Оплата|Сумма"_s, false),
            text(u"payment_curr"_s, u"Оплата|Валюта"_s, 60),
            text(u"partner_id"_s, u"Партнер|ID"_s, 50),
            text(u"partner_login"_s, u"Партнер|Логин"_s, 80),
            money(u"partner_sum"_s, u"Партнер|Сумма"_s, true),
            text(u"manager_id"_s, u"Менеджер|ID"_s, 50),
            text(u"manager_name"_s, u"Менеджер|Имя"_s, 100)};
}

QList<Column> goodsColumns()
{
    auto money = [](const QString &field, const QString &title) {
        return Column{.field = field, .title = title, .width = 112, .kind = Column::Kind::Money,
                      .footer = Column::Footer::Sum};
    };
    return {{.field = u"code"_s, .title = u"Артикул"_s, .width = 80, .footer = Column::Footer::Current,
             .footerText = u"ID: ###"_s, .footerField = u"store_id"_s},
            {.field = u"name"_s, .title = u"Наименование"_s, .width = 180, .footer = Column::Footer::Count,
             .footerText = u"Всего товаров: ###"_s},
            {.field = u"param_name"_s, .title = u"Параметры"_s, .width = 100},
            {.field = u"status"_s, .title = u"Статус"_s, .width = 75, .kind = Column::Kind::Lookup,
             .lookup = {{0, u"На складе"_s}, {1, u"Отсутсвует"_s}, {2, u"Ожидается"_s}, {3, u"Под заказ"_s},
                        {10, u"Подарок"_s}}},
            money(u"price"_s, u"Цена|Базовая"_s),
            money(u"new_price"_s, u"Цена|Отпускная"_s),
            money(u"disc_suma"_s, u"Скидка"_s),
            {.field = u"how"_s, .title = u"Кол-во"_s, .width = 50, .footer = Column::Footer::Sum},
            {.field = u"meas"_s, .title = u"Ед.изм."_s, .width = 50},
            money(u"itogo"_s, u"Итого|Сумма"_s),
            money(u"itogo_disc"_s, u"Итого|Скидка"_s),
            {.field = u"part_proc"_s, .title = u"Партнерские расчеты|Процент"_s, .width = 70,
             .kind = Column::Kind::Money},
            money(u"part_value"_s, u"Партнерские расчеты|Сумма"_s),
            money(u"part_itogo"_s, u"Партнерские расчеты|Итого"_s)};
}

QPlainTextEdit *memo(QWidget *parent, const QString &name)
{
    auto *edit = new QPlainTextEdit(parent);
    edit->setObjectName(name);
    edit->setReadOnly(true);
    return edit;
}

QWidget *titled(QWidget *parent, const QString &title, QWidget *content, QWidget *side = nullptr)
{
    auto *box = new QWidget(parent);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto *row = new QHBoxLayout;
    auto *label = new QLabel(title, box);
    label->setStyleSheet(u"font-weight: bold"_s);
    row->addWidget(label, 1);
    if (side)
        row->addWidget(side);
    layout->addLayout(row);
    layout->addWidget(content, 1);
    return box;
}

} // namespace

ArchiveOrdersView::ArchiveOrdersView(QWidget *parent, const core::StorefrontServices &storefront)
    : QWidget(parent), m_storefront(storefront)
{
    setObjectName(u"ArchiveOrdersView"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto *heading = new QLabel(u"Управление заказами"_s, this);
    heading->setStyleSheet(u"font-weight: bold; font-size: 12pt"_s);
    layout->addWidget(heading);
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(u"TBArchive"_s);
    m_toolBar->setIconSize(QSize(16, 16));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->addWidget(m_toolBar);
    buildActions();

    TCOrders = new QTabBar(this);
    TCOrders->setObjectName(u"TCOrders"_s);
    for (const QString &tab : {u"Оформленные заказы"_s, u"Заказы на отправку"_s, u"Предварительные заказы"_s,
                               u"Черновики заказов"_s})
        TCOrders->addTab(tab);
    TCOrders->setExpanding(false);
    layout->addWidget(TCOrders);
    buildGrids();
    layout->addWidget(m_vertical, 1);

    auto *bottom = new QHBoxLayout;
    TBServer = core::channel::makeServerButton(this, m_storefront);
    bottom->addWidget(TBServer);
    PBLoad = new QProgressBar(this);
    PBLoad->setObjectName(u"PBLoad"_s);
    PBLoad->hide();
    bottom->addWidget(PBLoad, 1);
    bottom->addStretch();
    BClose = new QPushButton(u"Закрыть"_s, this);
    BClose->setObjectName(u"BClose"_s);
    bottom->addWidget(BClose);
    layout->addLayout(bottom);
    connect(BClose, &QPushButton::clicked, this, &ArchiveOrdersView::closeRequested);
    connect(TCOrders, &QTabBar::currentChanged, this, [this] { TCOrdersChange(); });
}

ArchiveOrdersView::~ArchiveOrdersView() = default;

void ArchiveOrdersView::buildActions()
{
    for (const ActionSpec &spec : kActions) {
        auto *action = new QAction(QString::fromUtf16(spec.caption), this);
        action->setObjectName(QString::fromUtf16(spec.name));
        action->setShortcut(spec.key);
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(action);
        m_actions.insert(action->objectName(), action);
    }
    auto run = [this](const QString &name, std::function<void()> work) {
        connect(m_actions.value(name), &QAction::triggered, this, [this, name, work] {
            if (!m_actions.value(name)->isEnabled())
                return;
            platform::guarded(this, work, title());
        });
    };
    run(u"ARefreshData"_s, [this] { ARefreshDataExecute(); });
    run(u"AOrderGetParam"_s, [this] { AOrderGetParamExecute(); });
    run(u"AReGetOrders"_s, [this] { AReGetOrdersExecute(); });
    run(u"AArchiveUpdate"_s, [this] { AArchiveUpdateExecute(); });
    run(u"ASetStatusDel"_s, [this] { ASetStatusDelExecute(); });
    run(u"ASetStatusAccept"_s, [this] { ASetStatusExecute(1); });
    run(u"ASetStatusDelivery"_s, [this] { ASetStatusExecute(2); });
    run(u"ASetStatusExecuted"_s, [this] { ASetStatusExecute(3); });
    run(u"ASetStatusNil"_s, [this] { ASetStatusExecute(4); });
    run(u"ASetPaymentAccept"_s, [this] { ASetPaymentExecute(2); });
    run(u"ASetPaymentNil"_s, [this] { ASetPaymentExecute(1); });
    run(u"AResetStatus"_s, [this] { AResetStatusExecute(); });
    run(u"AResetStatusAll"_s, [this] { AResetStatusAllExecute(); });
    run(u"AInvoiceOrder"_s, [this] { AInvoiceOrderExecute(); });
    run(u"AOrderDublicate"_s, [this] { AOrderDublicateExecute(); });
    run(u"AExportXML"_s, [this] { AExportXMLExecute(); });
    run(u"AFormDesignOrder"_s, [this] { DBOrders->editColumns(); });
    run(u"AFormDesignGoods"_s, [this] { DBGoods->editColumns(); });
    for (const QString &name : {u"ANewOrder"_s, u"ACopyOrder"_s, u"ANewCopyOrder"_s, u"AOrderSearch"_s,
                                u"AReportOrderSys"_s, u"AEditReportSys"_s, u"AReportSelectOrders"_s}) {
        run(name, [this, name] {
            if (const auto handler = m_bound.value(name))
                handler();
        });
        m_actions.value(name)->setEnabled(false);
    }

    // The tool bar: a button with a drop-down where the design has one.
    auto withMenu = [this](const QString &name, const QStringList &items) {
        auto *button = new QToolButton(m_toolBar);
        button->setObjectName(u"TB"_s + name.mid(1));
        button->setDefaultAction(m_actions.value(name));
        auto *menu = new QMenu(button);
        for (const QString &item : items) {
            if (item.isEmpty())
                menu->addSeparator();
            else
                menu->addAction(m_actions.value(item));
        }
        button->setMenu(menu);
        button->setPopupMode(QToolButton::MenuButtonPopup);
        m_toolBar->addWidget(button);
    };
    auto plain = [this](const QString &name) { m_toolBar->addAction(m_actions.value(name)); };
    withMenu(u"ARefreshData"_s, {u"ARefreshData"_s, u"AOrderGetParam"_s, QString(), u"AReGetOrders"_s});
    plain(u"AArchiveUpdate"_s);
    m_toolBar->addSeparator();
    for (const QString &name : {u"ANewOrder"_s, u"ACopyOrder"_s, u"ANewCopyOrder"_s, u"ASetStatusDel"_s})
        plain(name);
    m_toolBar->addSeparator();
    for (const QString &name :
         {u"ASetStatusAccept"_s, u"ASetStatusDelivery"_s, u"ASetStatusExecuted"_s, u"ASetStatusNil"_s})
        plain(name);
    m_toolBar->addSeparator();
    plain(u"ASetPaymentAccept"_s);
    plain(u"ASetPaymentNil"_s);
    withMenu(u"AResetStatus"_s, {u"AResetStatus"_s, u"AResetStatusAll"_s});
    m_toolBar->addSeparator();
    plain(u"AOrderSearch"_s);
    m_toolBar->addSeparator();
    withMenu(u"AReportOrderSys"_s, {u"AReportOrderSys"_s, u"AEditReportSys"_s});
    plain(u"AReportSelectOrders"_s);
    m_toolBar->addSeparator();
    plain(u"AOrderDublicate"_s);
    plain(u"AInvoiceOrder"_s);
    m_toolBar->addSeparator();
    plain(u"AExportXML"_s);
    // The captions are long: the buttons show pictures, the captions as hints.
    const auto statuses = orders::orderStatusPictures();
    const auto payments = orders::orderPaymentPictures();
    QStyle *look = style();
    const QHash<QString, QIcon> pictures{
        {u"ARefreshData"_s, look->standardIcon(QStyle::SP_BrowserReload)},
        {u"AOrderGetParam"_s, look->standardIcon(QStyle::SP_FileDialogInfoView)},
        {u"AReGetOrders"_s, look->standardIcon(QStyle::SP_DialogResetButton)},
        {u"AArchiveUpdate"_s, look->standardIcon(QStyle::SP_ArrowUp)},
        {u"ANewOrder"_s, look->standardIcon(QStyle::SP_FileIcon)},
        {u"ACopyOrder"_s, look->standardIcon(QStyle::SP_FileDialogDetailedView)},
        {u"ANewCopyOrder"_s, look->standardIcon(QStyle::SP_FileDialogNewFolder)},
        {u"ASetStatusDel"_s, statuses.value(5)},
        {u"ASetStatusAccept"_s, statuses.value(1)},
        {u"ASetStatusDelivery"_s, statuses.value(2)},
        {u"ASetStatusExecuted"_s, statuses.value(3)},
        {u"ASetStatusNil"_s, statuses.value(4)},
        {u"ASetPaymentAccept"_s, payments.value(2)},
        {u"ASetPaymentNil"_s, payments.value(1)},
        {u"AResetStatus"_s, look->standardIcon(QStyle::SP_ArrowBack)},
        {u"AResetStatusAll"_s, look->standardIcon(QStyle::SP_MediaSkipBackward)},
        {u"AOrderSearch"_s, look->standardIcon(QStyle::SP_FileDialogContentsView)},
        {u"AReportOrderSys"_s, look->standardIcon(QStyle::SP_FileDialogListView)},
        {u"AEditReportSys"_s, look->standardIcon(QStyle::SP_DialogOpenButton)},
        {u"AReportSelectOrders"_s, look->standardIcon(QStyle::SP_DirIcon)},
        {u"AOrderDublicate"_s, look->standardIcon(QStyle::SP_DialogApplyButton)},
        {u"AInvoiceOrder"_s, look->standardIcon(QStyle::SP_ComputerIcon)},
        {u"AExportXML"_s, look->standardIcon(QStyle::SP_DialogSaveButton)},
    };
    for (auto it = pictures.cbegin(); it != pictures.cend(); ++it)
        m_actions.value(it.key())->setIcon(it.value());
    m_toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
}

void ArchiveOrdersView::buildGrids()
{
    m_vertical = new QSplitter(Qt::Vertical, this);
    m_vertical->setObjectName(u"SplitterOrders"_s);
    DBOrders = new core::DataGrid(m_vertical);
    DBOrders->setObjectName(u"DBOrders"_s);
    QOrders = new core::db::SqlGridModel(DBOrders);
    QOrders->setColumns(orderColumns());
    DBOrders->setGridModel(QOrders);
    DBOrders->setColumnPictures(u"status"_s, orders::orderStatusPictures());
    DBOrders->setColumnPictures(u"get_payment"_s, orders::orderPaymentPictures());
    DBOrders->setFrozenColumns(2);
    DBOrders->setFilterRow(true);
    DBOrders->setTitleSort(true);
    m_vertical->addWidget(DBOrders);

    m_lower = new QSplitter(Qt::Horizontal, m_vertical);
    m_lower->setObjectName(u"SplitterDetails"_s);
    auto *left = new QSplitter(Qt::Vertical, m_lower);
    left->setObjectName(u"SplitterGoods"_s);
    DBGoods = new core::DataGrid(left);
    DBGoods->setObjectName(u"DBGoods"_s);
    QGoods = new core::db::SqlGridModel(DBGoods);
    QGoods->setColumns(goodsColumns());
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
    DBGoods->setTitleSort(true);
    left->addWidget(titled(left, u"Список товаров"_s, DBGoods));
    DBMInsideNote = memo(left, u"DBMInsideNote"_s);
    BInsideNoteSave = new QToolButton(this);
    BInsideNoteSave->setObjectName(u"BInsideNoteSave"_s);
    BInsideNoteSave->setText(u"..."_s);
    BInsideNoteSave->setToolTip(u"Редактировать примечание"_s);
    connect(BInsideNoteSave, &QToolButton::clicked, this,
            [this] { platform::guarded(this, [this] { BInsideNoteSaveClick(); }, title()); });
    left->addWidget(titled(left, u"Внутреннее примечание к заказу"_s, DBMInsideNote, BInsideNoteSave));
    left->setStretchFactor(0, 3);
    left->setStretchFactor(1, 1);
    m_lower->addWidget(left);

    auto *right = new QSplitter(Qt::Vertical, m_lower);
    right->setObjectName(u"SplitterClient"_s);
    DBClient = new core::DataGrid(right);
    DBClient->setObjectName(u"DBClient"_s);
    QClient = new core::db::SqlGridModel(DBClient);
    QClient->setColumns({{.field = u"tab_name"_s, .title = u"Рег. поле"_s, .width = 110},
                         {.field = u"value_text"_s, .title = u"Значение"_s, .width = 150}});
    QClient->setCellStyler([](const core::db::SqlGridModel &model, int row, int) {
        core::db::CellStyle style;
        style.bold = model.value(row, u"isfolder"_s).toInt() != 0;
        return style;
    });
    DBClient->setGridModel(QClient);
    DBClient->setFitToWidth(true);
    right->addWidget(titled(right, u"Информация о покупателе"_s, DBClient));
    DBMNotice = memo(right, u"DBMNotice"_s);
    right->addWidget(titled(right, u"Примечание покупателя к заказу"_s, DBMNotice));
    m_lower->addWidget(right);
    m_lower->setStretchFactor(0, 3);
    m_lower->setStretchFactor(1, 1);
    m_vertical->addWidget(m_lower);
    m_vertical->setStretchFactor(0, 3);
    m_vertical->setStretchFactor(1, 2);

    // The details follow the current order; the grid reports a Shift or mouse
    // selection once, when it ends, so they are read once per selection.
    connect(DBOrders, &core::DataGrid::currentRowChanged, this, [this] {
        loadDetails();
        ARefreshButtonExecute();
    });
    DBOrders->installEventFilter(this);
    auto *ordersMenu = new QMenu(DBOrders);
    for (const QString &name :
         {u"ANewOrder"_s, u"ACopyOrder"_s, u"ANewCopyOrder"_s, u"ASetStatusDel"_s, QString(), u"ASetStatusAccept"_s,
          u"ASetStatusDelivery"_s, u"ASetStatusExecuted"_s, u"ASetStatusNil"_s, QString(), u"ASetPaymentAccept"_s,
          u"ASetPaymentNil"_s, QString(), u"AResetStatus"_s, u"AResetStatusAll"_s, QString(), u"AReportOrderSys"_s,
          u"AOrderDublicate"_s, u"AInvoiceOrder"_s, QString(), u"AFormDesignOrder"_s}) {
        if (name.isEmpty())
            ordersMenu->addSeparator();
        else
            ordersMenu->addAction(m_actions.value(name));
    }
    DBOrders->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBOrders, &QWidget::customContextMenuRequested, this,
            [this, ordersMenu](const QPoint &at) { ordersMenu->popup(DBOrders->viewport()->mapToGlobal(at)); });
    auto *goodsMenu = new QMenu(DBGoods);
    goodsMenu->addAction(m_actions.value(u"AFormDesignGoods"_s));
    DBGoods->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGoods, &QWidget::customContextMenuRequested, this,
            [this, goodsMenu](const QPoint &at) { goodsMenu->popup(DBGoods->viewport()->mapToGlobal(at)); });
    connect(DBOrders, &QAbstractItemView::doubleClicked, this, [this] {
        if (m_actions.value(u"AReportOrderSys"_s)->isEnabled())
            m_actions.value(u"AReportOrderSys"_s)->trigger();
    });
    connect(DBGoods, &QAbstractItemView::doubleClicked, this, [this] {
        if (QGoods->rowCount() > 0 && m_actions.value(u"ACopyOrder"_s)->isEnabled())
            m_actions.value(u"ACopyOrder"_s)->trigger();
    });
}

void ArchiveOrdersView::setShop(const core::OpenShop &shop, orders::sync::OrdersPolicy policy)
{
    m_shop = shop;
    m_policy = std::move(policy);
    BClose->setVisible(m_policy.archiveCloseButton);
    if (!m_policy.aggregateReportCaption.isEmpty())
        m_actions.value(u"AReportSelectOrders"_s)->setText(m_policy.aggregateReportCaption);
    if (!m_titlesDone && !shop.baseCurrencyName.isEmpty()) {
        // The money titles name the base currency, once per run.
        m_titlesDone = true;
        auto addCurrency = [&](core::db::SqlGridModel *model, const QStringList &fields) {
            QList<Column> columns = model->columns();
            for (Column &column : columns) {
                if (fields.contains(column.field))
                    column.title += u", "_s + shop.baseCurrencyName;
            }
            model->setColumns(columns);
        };
        addCurrency(QOrders, {u"itogo_sum"_s, u"disc_sum"_s, u"deliv_cost"_s, u"cond_cost"_s, u"total_sum"_s,
                              u"partner_sum"_s});
        addCurrency(QGoods, {u"price"_s, u"disc_suma"_s, u"new_price"_s, u"itogo"_s, u"itogo_disc"_s,
                             u"part_value"_s, u"part_itogo"_s});
    }
}

void ArchiveOrdersView::captionMoneyColumns(const QString &currencyName)
{
    m_titlesDone = true;
    auto caption = [](core::db::SqlGridModel *model, const QList<Column> &plain, const QStringList &fields,
                      const QString &currency) {
        QList<Column> columns = model->columns();
        for (Column &column : columns) {
            if (!fields.contains(column.field))
                continue;
            for (const Column &declared : plain) {
                if (declared.field == column.field)
                    column.title = declared.title + u", "_s + currency;
            }
        }
        model->setColumns(columns);
    };
    const qint64 current = DBOrders->currentKey();
    caption(QOrders, orderColumns(),
            {u"itogo_sum"_s, u"disc_sum"_s, u"deliv_cost"_s, u"cond_cost"_s, u"total_sum"_s, u"partner_sum"_s},
            currencyName);
    caption(QGoods, goodsColumns(),
            {u"price"_s, u"disc_suma"_s, u"new_price"_s, u"itogo"_s, u"itogo_disc"_s, u"part_value"_s,
             u"part_itogo"_s},
            currencyName);
    // New titles make the grids anew: the same order stays current, with its details.
    if (!(current > 0 && DBOrders->setCurrentKey(current)) && QOrders->rowCount() > 0)
        DBOrders->selection()->setCurrentRow(0);
    loadDetails();
    ARefreshButtonExecute();
}

void ArchiveOrdersView::closeLists()
{
    QOrders->clear();
    QGoods->clear();
    QClient->clear();
}

void ArchiveOrdersView::bindAction(const QString &name, std::function<void()> handler)
{
    m_bound.insert(name, std::move(handler));
}

orders::reports::ReportSource ArchiveOrdersView::reportSource() const
{
    return {.tab = TCOrders->currentIndex(),
            .listedSql = QOrders->listedSql(),
            .listedValues = QOrders->listedValues(),
            .currentOrder = DBOrders->currentRow() >= 0 ? DBOrders->currentKey() : 0};
}

QString ArchiveOrdersView::title() const
{
    // Messages take the caption of the window the panel lives in: the order
    // file's own, or the order desk's main window.
    const QString hostCaption = window() ? window()->windowTitle() : QString();
    return hostCaption.isEmpty() ? kCaption : hostCaption;
}

void ArchiveOrdersView::AInitExecute()
{
    m_window = osync::readDateWindow(m_policy.settingsFile, QDate::currentDate());
    if (m_storefront.isSet()) {
        if (m_policy.archiveResetsChannel)
            m_storefront.takeChannel(TBServer);
        else
            m_storefront.pointAt(TBServer);
    }
    PBLoad->hide();
    const QSignalBlocker quiet(TCOrders);
    TCOrders->setCurrentIndex(archive::PlacedTab);
    TCOrdersChange();
    DBOrders->setFocus();
}

int ArchiveOrdersView::currentTab() const
{
    return TCOrders->currentIndex();
}

void ArchiveOrdersView::selectTab(int tab)
{
    {
        const QSignalBlocker quiet(TCOrders);
        TCOrders->setCurrentIndex(tab);
    }
    TCOrdersChange();
}

qint64 ArchiveOrdersView::currentOrderId() const
{
    return DBOrders->currentRow() >= 0 ? DBOrders->currentKey() : 0;
}

bool ArchiveOrdersView::locateOrder(qint64 id)
{
    const bool found = DBOrders->setCurrentKey(id);
    DBOrders->setFocus();
    return found;
}

void ArchiveOrdersView::followCurrentOrder()
{
    loadDetails();
    ARefreshButtonExecute();
}

void ArchiveOrdersView::takeChannelBack()
{
    if (!m_storefront.isSet())
        return;
    m_storefront.takeChannel(TBServer);
}

void ArchiveOrdersView::TCOrdersChange()
{
    const int tab = TCOrders->currentIndex();
    m_placedFilter = {};
    const archive::OrderListSql list = archive::orderListSql(tab);
    platform::guarded(
        this,
        [&] {
            platform::BusyCursor busy;
            QOrders->clearFilters();
            for (QLineEdit *edit : DBOrders->findChildren<QLineEdit *>())
                edit->clear();
            QOrders->setQuery(m_shop.database, list.sql, list.values, list.key);
            if (QOrders->rowCount() > 0)
                DBOrders->selection()->setCurrentRow(0);
        },
        title());
    loadDetails();
    ARefreshButtonExecute();
    emit tabChanged(tab);
}

void ArchiveOrdersView::setPlacedFilter(orders::archive::PlacedFilter filter)
{
    m_placedFilter = std::move(filter);
    if (TCOrders->currentIndex() != archive::PlacedTab)
        return;
    const archive::OrderListSql list = archive::orderListSql(archive::PlacedTab, m_placedFilter);
    const qint64 current = DBOrders->currentKey();
    const QList<qint64> selected = DBOrders->selectedKeys();
    {
        platform::BusyCursor busy;
        core::DataGrid::Freeze freeze(DBOrders);
        core::DataGrid::HoldCurrent hold(DBOrders);
        QOrders->setQuery(m_shop.database, list.sql, list.values, list.key);
        DBOrders->selectKeys(selected);
        if (!(current > 0 && DBOrders->setCurrentKey(current)) && QOrders->rowCount() > 0)
            DBOrders->selection()->setCurrentRow(0);
    }
    DBOrders->refreshFooters();
    loadDetails();
    ARefreshButtonExecute();
}

void ArchiveOrdersView::loadDetails()
{
    const int tab = TCOrders->currentIndex();
    const qint64 id = DBOrders->currentKey();
    platform::guarded(
        this,
        [&] {
            if (id == 0 && DBOrders->currentRow() < 0) {
                QGoods->clear();
                QClient->clear();
            } else {
                QGoods->setQuery(m_shop.database, archive::goodsListSql(tab), {id}, u"id"_s);
                if (QGoods->rowCount() > 0)
                    DBGoods->setCurrentKey(QGoods->key(0));
                QClient->setQuery(m_shop.database, archive::clientListSql(tab), {id}, u"field_id"_s);
            }
        },
        title());
    const int row = DBOrders->currentRow();
    DBMInsideNote->setPlainText(row >= 0 ? QOrders->value(row, u"inside_note"_s).toString() : QString());
    DBMNotice->setPlainText(row >= 0 ? QOrders->value(row, u"notice"_s).toString() : QString());
}

void ArchiveOrdersView::ARefreshButtonExecute()
{
    if (m_busy)
        return;
    archive::ListState state;
    state.tab = TCOrders->currentIndex();
    state.empty = QOrders->rowCount() == 0;
    state.selectedCount = DBOrders->selectedCount();
    const int row = DBOrders->currentRow();
    state.currentStatusWas = row >= 0 && state.tab == archive::PlacedTab
                                 ? QOrders->value(row, u"status_was"_s).toInt()
                                 : 0;
    QHash<QString, bool> states = archive::archiveActionStates(state);
    if (!m_policy.archiveDeletesPlaced && state.tab == archive::PlacedTab)
        states.insert(u"ASetStatusDel"_s, false);
    for (auto it = states.cbegin(); it != states.cend(); ++it) {
        const bool own = kOwnActions.contains(it.key()) || m_bound.contains(it.key());
        if (it.key() == u"BClose"_s)
            BClose->setEnabled(it.value());
        else if (QAction *action = m_actions.value(it.key()))
            action->setEnabled(it.value() && own);
    }
    m_actions.value(u"AEditReportSys"_s)->setEnabled(m_bound.contains(u"AEditReportSys"_s));
    m_actions.value(u"AOrderGetParam"_s)->setEnabled(true);
    m_actions.value(u"AReGetOrders"_s)->setEnabled(true);
    BInsideNoteSave->setEnabled(state.tab == archive::PlacedTab && !state.empty);
}

void ArchiveOrdersView::AButtonDisableExecute()
{
    m_busy = true;
    BClose->setEnabled(false);
    for (QAction *action : std::as_const(m_actions))
        action->setEnabled(false);
    BInsideNoteSave->setEnabled(false);
    TCOrders->setEnabled(false);
}

void ArchiveOrdersView::AButtonEnabelExecute()
{
    m_busy = false;
    TCOrders->setEnabled(true);
    BClose->setEnabled(true);
    ARefreshButtonExecute();
}

void ArchiveOrdersView::AOrdersRefreshExecute()
{
    const qint64 current = DBOrders->currentKey();
    const QList<qint64> selected = DBOrders->selectedKeys();
    {
        core::DataGrid::Freeze freeze(DBOrders);
        core::DataGrid::HoldCurrent hold(DBOrders);
        QOrders->reload();
        DBOrders->selectKeys(selected);
        if (!(current > 0 && DBOrders->setCurrentKey(current)) && QOrders->rowCount() > 0)
            DBOrders->selection()->setCurrentRow(0);
    }
    DBOrders->refreshFooters();
    loadDetails();
    ARefreshButtonExecute();
}

bool ArchiveOrdersView::prepareSelection()
{
    if (QOrders->rowCount() == 0)
        return false;
    if (DBOrders->selectedCount() == 0 && DBOrders->currentRow() >= 0)
        DBOrders->selection()->selectRow(DBOrders->currentRow());
    return true;
}

bool ArchiveOrdersView::ordersMayChange(const QList<qint64> &ids)
{
    if (!m_policy.mayChangeOrders)
        return true;
    const QString refusal = m_policy.mayChangeOrders(m_shop.database, ids);
    if (refusal.isEmpty())
        return true;
    platform::Messages::error(this, refusal, title());
    return false;
}

QList<qint64> ArchiveOrdersView::confirmedNoteChange()
{
    if (TCOrders->currentIndex() != archive::PlacedTab || !prepareSelection())
        return {};
    const QList<qint64> ids = DBOrders->selectedKeys();
    if (!ordersMayChange(ids))
        return {};
    if (!m_sendNote)
        m_sendNote = new TFOrderSendNote(this);
    const archive::SendNote current = archive::orderSendNote(m_shop.database, DBOrders->currentKey());
    m_sendNote->setNote(current.text, current.email);
    if (platform::Messages::runModal(m_sendNote) != QDialog::Accepted)
        return {};
    SendNoteText = m_sendNote->noteText();
    SendNoteEmail = m_sendNote->noteEmail();
    return ids;
}

void ArchiveOrdersView::ASetStatusExecute(int status)
{
    const QList<qint64> ids = confirmedNoteChange();
    if (ids.isEmpty())
        return;
    if (status > 0)
        archive::setOrderStatus(m_shop.database, ids, status, {SendNoteText, SendNoteEmail});
    AOrdersRefreshExecute();
}

void ArchiveOrdersView::ASetPaymentExecute(int payment)
{
    const QList<qint64> ids = confirmedNoteChange();
    if (ids.isEmpty())
        return;
    archive::setOrderPayment(m_shop.database, ids, payment, {SendNoteText, SendNoteEmail});
    AOrdersRefreshExecute();
}

void ArchiveOrdersView::ASetStatusDelExecute()
{
    if (!prepareSelection())
        return;
    const QList<qint64> ids = DBOrders->selectedKeys();
    if (TCOrders->currentIndex() == archive::PlacedTab) {
        if (!m_policy.archiveDeletesPlaced) {
            AOrdersRefreshExecute();
            return;
        }
        if (!ordersMayChange(ids))
            return;
        archive::markOrdersDeleted(m_shop.database, ids);
    } else {
        if (!platform::Messages::askYesNo(this, u"Действительно хотите удалить выбранные заказы?"_s, title()))
            return;
        archive::deleteDrafts(m_shop.database, ids);
    }
    AOrdersRefreshExecute();
}

void ArchiveOrdersView::AResetStatusExecute()
{
    if (TCOrders->currentIndex() != archive::PlacedTab || !prepareSelection())
        return;
    archive::resetOrderStatus(m_shop.database, DBOrders->selectedKeys());
    AOrdersRefreshExecute();
}

void ArchiveOrdersView::AResetStatusAllExecute()
{
    archive::resetAllOrderStatus(m_shop.database);
    AOrdersRefreshExecute();
}

void ArchiveOrdersView::openLink(bool invoice)
{
    if (TCOrders->currentIndex() != archive::PlacedTab || DBOrders->currentRow() < 0)
        return;
    const qint64 id = DBOrders->currentKey();
    const QString address = m_storefront.isSet() ? m_storefront.channel().connection().url : QString();
    const QString sid = archive::orderSid(m_shop.database, id);
    const QUrl url = invoice ? archive::invoiceUrl(address, id, sid) : archive::storefrontCopyUrl(address, id, sid);
    if (url.isEmpty()) {
        platform::Messages::error(
            this, u"Адрес магазина в параметрах соединения должен начинаться с http:// или https://."_s, title());
        return;
    }
    platform::openWithDesktop(url);
}

void ArchiveOrdersView::AInvoiceOrderExecute()
{
    openLink(true);
}

void ArchiveOrdersView::AOrderDublicateExecute()
{
    openLink(false);
}

bool ArchiveOrdersView::requestOk(const QString &errorCode)
{
    AButtonEnabelExecute();
    return errorCode.isEmpty();
}

bool ArchiveOrdersView::AStatusTestExecute()
{
    if (!archive::hasPlacedOrders(m_shop.database) || !osync::hasPendingChanges(m_shop.database))
        return true;
    const platform::Answer answer = platform::Messages::askYesNoCancel(
        this, u"Были установлены новые статусы для заказов, передать их на сервер?"_s, title());
    if (answer == platform::Answer::Cancel)
        return false;
    if (answer == platform::Answer::Yes)
        return AUpdateStatusExecute();
    return true;
}

bool ArchiveOrdersView::AUpdateStatusExecute()
{
    const QString lists = osync::statusChangeLists(m_shop.database);
    if (lists.startsWith(u"::"_s)) {
        platform::Messages::error(this, u"Не заданно ни одного нового статуса!"_s, title());
        return false;
    }
    if (!m_storefront.isSet())
        return false;
    AButtonDisableExecute();
    const core::channel::Reply reply = m_storefront.channel().send(osync::updateOrdersRequest(m_policy, lists));
    if (!requestOk(reply.errorCode))
        return false;
    osync::confirmStatusChanges(m_shop.database);
    platform::Messages::information(this, u"Обновление статусов заказов выполнено."_s, title());
    AOrdersRefreshExecute();
    return true;
}

void ArchiveOrdersView::ARefreshDataExecute()
{
    if (!m_storefront.isSet())
        return;
    m_refreshing = true;
    std::optional<platform::LongJob> job;
    osync::RefreshHooks hooks;
    hooks.send = [this](const core::channel::Request &request) { return m_storefront.channel().send(request); };
    hooks.pageStarts = [this, &job] {
        if (m_policy.beforeRefresh)
            m_policy.beforeRefresh();
        if (m_closeAsked || !AStatusTestExecute())
            return false;
        AButtonDisableExecute();
        job.emplace(platform::LongJobOptions{.bar = PBLoad, .userInput = false});
        return true;
    };
    hooks.pageEnds = [this, &job] {
        job.reset();
        AButtonEnabelExecute();
        AOrdersRefreshExecute();
    };
    hooks.progress = [this, &job](qint64 done, qint64 total) { return job->progress(done, total) && !m_closeAsked; };
    hooks.goOn = [this] {
        return !m_closeAsked &&
               platform::Messages::askYesNo(
                   this, u"Не удалось за одно обращение к серверу загрузить всю информацию. Загружать дальше?"_s,
                   title());
    };
    const auto ended = qScopeGuard([this] {
        m_refreshing = false;
        if (m_closeAsked) {
            // The close asked for while the refresh ran, now that it has stopped.
            m_closeAsked = false;
            QTimer::singleShot(0, window(), &QWidget::close);
        }
    });
    if (osync::runOrderRefresh(m_shop.database, m_policy, m_window, hooks) == osync::RefreshOutcome::Complete)
        platform::Messages::information(this, u"Обновление заказов с сервера успешно завершено."_s, title());
}

void ArchiveOrdersView::AReGetOrdersExecute()
{
    if (!AStatusTestExecute())
        return;
    if (archive::hasDrafts(m_shop.database)) {
        const platform::Answer answer = platform::Messages::askYesNoCancel(
            this, u"Внимание! У вас есть заказы, не отправленные на сервер! Уничтожить их тоже?"_s, title());
        if (answer == platform::Answer::Cancel)
            return;
        if (answer == platform::Answer::Yes)
            archive::clearAllDrafts(m_shop.database);
    }
    archive::clearPlacedOrders(m_shop.database);
    AOrdersRefreshExecute();
    ARefreshDataExecute();
}

void ArchiveOrdersView::AOrderGetParamExecute()
{
    if (!m_getParam)
        m_getParam = new TFOrdersGetParam(this);
    m_getParam->setSettings(m_window);
    if (platform::Messages::runModal(m_getParam) != QDialog::Accepted)
        return;
    m_window = m_getParam->settings();
    osync::writeDateWindow(m_policy.settingsFile, m_window);
}

void ArchiveOrdersView::AArchiveUpdateExecute()
{
    loadDetails();
    ARefreshButtonExecute();
    if (TCOrders->currentIndex() == archive::PlacedTab)
        AUpdateStatusExecute();
    else
        ASendOrdersExecute();
}

void ArchiveOrdersView::ASendOrdersExecute()
{
    if (TCOrders->currentIndex() != archive::SendTab)
        TCOrders->setCurrentIndex(archive::SendTab);
    if (QOrders->rowCount() == 0) {
        platform::Messages::error(this, u"Нет ни одного заказа на отправку!"_s, title());
        return;
    }
    if (!m_storefront.isSet())
        return;
    const QList<qint64> drafts = QOrders->keys();
    const osync::SentDrafts sent = osync::sentDrafts(m_shop.database, drafts);
    const QByteArray document = osync::applyDocument(m_shop.database, drafts, QString::fromLatin1(vb::kVersionText));
    AButtonDisableExecute();
    const core::channel::Reply reply = m_storefront.channel().send(osync::applyOrdersRequest(m_policy, document));
    if (!requestOk(reply.errorCode))
        return;
    osync::ApplyReply results;
    try {
        results = osync::readApplyReply(reply.answerBytes);
    } catch (...) {
        AOrdersRefreshExecute();
        throw;
    }
    for (const osync::ApplyResult &result : results.results) {
        platform::guarded(this, [&] { osync::applyResult(m_shop.database, results, result, sent); }, title());
        if (const auto message = osync::applyResultMessage(result)) {
            if (message->error)
                platform::Messages::error(this, message->text, title());
            else
                platform::Messages::information(this, message->text, title());
        }
    }
    AOrdersRefreshExecute();
}

void ArchiveOrdersView::BInsideNoteSaveClick()
{
    if (TCOrders->currentIndex() != archive::PlacedTab || QOrders->rowCount() == 0 || DBOrders->currentRow() < 0 ||
        !m_storefront.isSet())
        return;
    if (!m_noteDialog)
        m_noteDialog = new TFOrderNote(this);
    const qint64 id = DBOrders->currentKey();
    m_noteDialog->setNote(QOrders->value(DBOrders->currentRow(), u"inside_note"_s).toString());
    if (platform::Messages::runModal(m_noteDialog) != QDialog::Accepted)
        return;
    const QString note = m_noteDialog->note();
    AButtonDisableExecute();
    const core::channel::Reply reply = m_storefront.channel().send(osync::saveOrderNoteRequest(m_policy, id, note));
    if (!requestOk(reply.errorCode))
        return;
    archive::storeInsideNote(m_shop.database, id, note);
    AOrdersRefreshExecute();
}

void ArchiveOrdersView::AExportXMLExecute()
{
    if (TCOrders->currentIndex() != archive::PlacedTab || QOrders->rowCount() == 0)
        return;
    const QString file = platform::Messages::saveFileName(this, u"Имя файла экспорта данных"_s,
                                                          archive::exportFileName(QDate::currentDate()),
                                                          u"*.xml|*.xml"_s, u"xml"_s);
    if (file.isEmpty())
        return;
    if (QFileInfo::exists(file) &&
        !platform::Messages::askYesNo(this, u"Файл с таким именем уже существует перезаписать?"_s, title()))
        return;
    QByteArray bytes;
    {
        platform::LongJob job({.bar = PBLoad, .userInput = false});
        bytes = archive::exportOrdersKx5(
            m_shop.database, {QOrders->listedSql(), QOrders->listedValues(), u"id"_s},
            u"Korvex Shop v"_s + QString::fromLatin1(vb::kVersionText) + u'.' + QString::number(vb::kBuildNumber),
            QDateTime::currentDateTime(), [&job](int done, int total) { job.progress(done, total); });
    }
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        throw platform::Failure(u"Не удается записать файл "_s + file + u": "_s + out.errorString());
    if (QOrders->rowCount() > 0)
        DBOrders->selection()->setCurrentRow(0);
    platform::Messages::information(this, u"Экспорт данных завершен!"_s, title());
}

bool ArchiveOrdersView::FormCloseQuery()
{
    if (m_refreshing) {
        // The refresh stops at its next step (the page under way rolled back,
        // a reply on its way left unwritten), and the window closes then.
        m_closeAsked = true;
        return false;
    }
    // A reply on its way must find the window it belongs to.
    if (m_busy)
        return false;
    m_storefront.hideLog();
    bool stay = false;
    platform::guarded(this, [&] { stay = !AStatusTestExecute(); }, title());
    return !stay;
}

void ArchiveOrdersView::saveLayout() const
{
    core::WindowLayout layout(m_shop.folder, u"TFArchiveOrders"_s);
    layout.saveGrid(u"DBOrders"_s, *DBOrders);
    layout.saveGrid(u"DBGoods"_s, *DBGoods);
    layout.saveSplitter(u"SplitterOrders"_s, *m_vertical);
    layout.saveSplitter(u"SplitterDetails"_s, *m_lower);
}

// --- the window --------------------------------------------------------------------

TFArchiveOrders::TFArchiveOrders(QWidget *parent, const core::StorefrontServices &storefront) : QDialog(parent)
{
    setObjectName(u"TFArchiveOrders"_s);
    setWindowTitle(kCaption);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = new ArchiveOrdersView(this, storefront);
    layout->addWidget(m_view);
    connect(m_view, &ArchiveOrdersView::closeRequested, this, &QDialog::reject);
    new core::TagConvention(this, {u"archive_order"_s, u"archive_basket"_s, u"archive_client_field"_s,
                                   u"store_add"_s, u"draft_basket"_s, u"draft_order"_s, u"draft_client_field"_s});
    resize(1100, 720);
}

void TFArchiveOrders::setShop(const core::OpenShop &shop)
{
    m_view->setShop(shop, orders::sync::OrdersPolicy::vendbase(shop.folder));
    if (m_layoutFolder != shop.folder) {
        m_layoutFolder = shop.folder;
        core::WindowLayout layout(shop.folder, u"TFArchiveOrders"_s);
        layout.loadGeometry(*this);
        layout.loadGrid(u"DBOrders"_s, *m_view->findChild<core::DataGrid *>(u"DBOrders"_s));
        layout.loadGrid(u"DBGoods"_s, *m_view->findChild<core::DataGrid *>(u"DBGoods"_s));
        if (auto *splitter = m_view->findChild<QSplitter *>(u"SplitterOrders"_s))
            layout.loadSplitter(u"SplitterOrders"_s, *splitter);
        if (auto *splitter = m_view->findChild<QSplitter *>(u"SplitterDetails"_s))
            layout.loadSplitter(u"SplitterDetails"_s, *splitter);
    }
}

void TFArchiveOrders::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        platform::guarded(this, [this] { m_view->AInitExecute(); }, windowTitle());
}

void TFArchiveOrders::done(int result)
{
    // Esc and the close box go the same way as "Закрыть".
    if (!m_view->FormCloseQuery())
        return;
    if (isMaximized()) {
        // The stored size is then the screen's work area.
        showNormal();
        if (QScreen *screen = this->screen())
            setGeometry(screen->availableGeometry());
    }
    core::WindowLayout(m_layoutFolder, u"TFArchiveOrders"_s).saveGeometry(*this);
    m_view->saveLayout();
    QDialog::done(result);
}
