/*
 * Builds five report tabs: a chart of common statistics, a partner rating, and grids of visitor
 * statistics in detail, by day and by month. A report is made in steps. A dialog collects the
 * request, exchange sends it, and context().loadListing replaces the matching local table with the
 * reply. Then openStat reruns the local query into the tab's model and, for the common report,
 * reloads the chart. load() only reopens local tables, showing the last fetched reports without a
 * request. Request dialogs are made on first use and kept. Rating and period choices are read from
 * and written to the shop folder.
 */
#include "content/ui/partners/PartnerStatPage.h"

#include "content/partners/PartnerStats.h"
#include "content/ui/partners/PartnerChart.h"
#include "content/ui/partners/UnitPartnerStatCommonLoad.h"
#include "content/ui/partners/UnitPartnerStatLoad.h"
#include "content/ui/partners/UnitPartnerStatTopLoad.h"
#include "core/sql/SqlGridModel.h"
#include "core/widgets/DataGrid.h"
#include "core/widgets/GridActions.h"
#include "core/widgets/GridLayout.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/DesktopOpener.h"
#include "platform/ui/GridSelection.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/PrintDialog.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrinter>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
namespace cp = content::partners;
using core::db::GridColumn;

namespace content {

namespace {

// Columns shared by the day and month grids, differing only in the date field and its title. The
// login column's footer shows "Всего: ", and the two visitor counts are summed in the footer.
QList<GridColumn> periodColumns(const QString &dateField, const QString &dateTitle)
{
    const QString visitors = u"Количество посетителей|"_s;
    return {
        {.field = dateField, .title = dateTitle, .width = 90},
        {.field = u"partner_id"_s, .title = u"Партнер|ID"_s, .width = 60},
        {.field = u"partner_login"_s,
         .title = u"Партнер|Логин"_s,
         .width = 120,
         .footer = GridColumn::Footer::Current,
         .footerText = u"Всего: "_s},
        {.field = u"click_all"_s,
         .title = visitors + u"Всего"_s,
         .width = 90,
         .footer = GridColumn::Footer::Sum},
        {.field = u"click_accept"_s,
         .title = visitors + u"Принятых"_s,
         .width = 90,
         .footer = GridColumn::Footer::Sum},
        {.field = u"click_to_accept"_s,
         .title = visitors + u"Принятых/всего, %"_s,
         .width = 120,
         .kind = GridColumn::Kind::Money},
    };
}

} // namespace

PartnerStatPage::PartnerStatPage(StorefrontPageContext &shared, QWidget *parent)
    : StorefrontPage(shared, u"TSStat"_s, parent)
{
    QWidget *page = this;
    auto *outer = new QVBoxLayout(page);
    PCStat = new QTabWidget(page);
    PCStat->setObjectName(u"PCStat"_s);
    outer->addWidget(PCStat);
    // Each tab is a widget with a vertical layout and a 16-pixel toolbar on top. Callers reach the
    // tab widget through the toolbar's parentWidget().
    const auto tab = [this](const QString &name, const QString &caption) {
        auto *widget = new QWidget(PCStat);
        widget->setObjectName(name);
        PCStat->addTab(widget, caption);
        auto *layout = new QVBoxLayout(widget);
        auto *bar = new QToolBar(widget);
        bar->setIconSize(QSize(16, 16));
        layout->addWidget(bar);
        return std::pair{layout, bar};
    };
    // Unlike on the settings page, these models are parented to the page itself, not to their tab.
    const auto grid = [this](QWidget *parent, const QString &name, core::db::SqlGridModel *&model,
                             QList<GridColumn> columns) {
        model = new core::db::SqlGridModel(this);
        model->setColumns(std::move(columns));
        auto *g = new core::DataGrid(parent);
        g->setObjectName(name);
        g->setGridModel(model);
        g->applyDeclaredColumns();
        return g;
    };

    // "Общие отчеты"
    auto [commonLayout, commonBar] = tab(u"TSStatCommon"_s, u"Общие отчеты"_s);
    QAction *commonLoad = makeAction(u"AStatCommonLoad"_s, u"Сформировать статистические отчеты за период"_s);
    QAction *threeD = makeAction(u"AStatCommon3D"_s, u"Переключить вариант отчета 2D/3D"_s);
    QAction *print = makeAction(u"AStatCommonPrint"_s, u"Распечатать отчет"_s);
    commonLoad->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    commonBar->addAction(commonLoad);
    commonBar->addAction(threeD);
    commonBar->addAction(print);
    auto *chooserRow = new QHBoxLayout;
    chooserRow->addWidget(new QLabel(u"Вариант отчета:"_s, commonBar->parentWidget()));
    CBStatCommonType = new QComboBox(commonBar->parentWidget());
    CBStatCommonType->setObjectName(u"CBStatCommonType"_s);
    for (const cp::ChartVariant &variant : cp::chartVariants())
        CBStatCommonType->addItem(variant.text);
    // No variant is chosen at first, so showVariant receives -1 until the user picks one or the
    // first common report is loaded.
    CBStatCommonType->setCurrentIndex(-1);
    CBStatCommonType->setMinimumWidth(420);
    chooserRow->addWidget(CBStatCommonType);
    chooserRow->addStretch(1);
    commonLayout->addLayout(chooserRow);
    // The common report has a model but no grid. Its rows reach the screen only through the chart,
    // which openStat fills separately with readCommonStats.
    QStatCommon = new core::db::SqlGridModel(this);
    m_chart = new PartnerChart(commonBar->parentWidget());
    commonLayout->addWidget(m_chart, 1);
    connect(commonLoad, &QAction::triggered, this,
            [this] { platform::guarded(owner(), [this] { AStatCommonLoadExecute(); }); });
    // Toggling 3D runs outside platform::guarded, unlike the load and print actions.
    connect(threeD, &QAction::triggered, this, &PartnerStatPage::AStatCommon3DExecute);
    connect(print, &QAction::triggered, this,
            [this] { platform::guarded(owner(), [this] { AStatCommonPrintExecute(); }); });
    connect(CBStatCommonType, &QComboBox::currentIndexChanged, this,
            &PartnerStatPage::CBStatCommonTypeChange);

    // "Рейтинг партнеров"
    const QString visitors = u"Количество посетителей|"_s;
    auto [topLayout, topBar] = tab(u"TSStatTop"_s, u"Рейтинг партнеров"_s);
    DBStatTop = grid(topBar->parentWidget(), u"DBStatTop"_s, QStatTop,
                     {{.field = u"partner_id"_s, .title = u"ID"_s, .width = 60},
                      {.field = u"login"_s, .title = u"Логин"_s, .width = 110},
                      {.field = u"name"_s, .title = u"Имя"_s, .width = 170},
                      {.field = u"orders_count"_s, .title = u"Количество заказов"_s, .width = 90},
                      {.field = u"click_all"_s, .title = visitors + u"Всего"_s, .width = 80},
                      {.field = u"click_accept"_s, .title = visitors + u"Принятых"_s, .width = 80},
                      {.field = u"click_to_accept"_s,
                       .title = visitors + u"Принятых/всего, %"_s,
                       .width = 120,
                       .kind = GridColumn::Kind::Money},
                      {.field = u"click_to_buy"_s,
                       .title = u"Посетителей на заказ"_s,
                       .width = 100,
                       .kind = GridColumn::Kind::Money}});
    topLayout->addWidget(DBStatTop, 1);

    // "Подробно по посетителям"
    auto [visitsLayout, visitsBar] = tab(u"TSStatVisits"_s, u"Подробно по посетителям"_s);
    DBStat = grid(visitsBar->parentWidget(), u"DBStat"_s, QStat,
                  {{.field = u"date_time"_s,
                    .title = u"Дата и время"_s,
                    .width = 120,
                    .kind = GridColumn::Kind::DateTime},
                   {.field = u"partner_id"_s, .title = u"Партнер|ID"_s, .width = 60},
                   {.field = u"partner_login"_s, .title = u"Партнер|Логин"_s, .width = 110},
                   {.field = u"ip"_s, .title = u"IP-адрес"_s, .width = 110},
                   {.field = u"from_page"_s, .title = u"Переход со страницы"_s, .width = 300},
                   {.field = u"click_accept"_s,
                    .title = u"Статус"_s,
                    .width = 140,
                    .kind = GridColumn::Kind::Lookup,
                    .lookup = {{-1, u"Блокировка сайта"_s},
                               {0, u"Переход принят"_s},
                               {1, u"Заходил до"_s},
                               {2, u"От другого партнера"_s}}}});
    // Rows are coloured by the click_accept status shown in the Статус column: -1 and 2 red, 0
    // green, 1 grey. Any other value gets the default style.
    QStat->setCellStyler([](const core::db::SqlGridModel &model, int row, int) {
        core::db::CellStyle style;
        switch (model.value(row, u"click_accept"_s).toInt()) {
        case -1:
        case 2:
            style.foreground = {152, 0, 0};
            break;
        case 0:
            style.foreground = {0, 152, 0};
            break;
        case 1:
            style.foreground = {152, 152, 152};
            break;
        default:
            break;
        }
        return style;
    });
    visitsLayout->addWidget(DBStat, 1);
    SBStat = new QStatusBar(visitsBar->parentWidget());
    SBStat->setObjectName(u"SBStat"_s);
    SBStat->setSizeGripEnabled(false);
    visitsLayout->addWidget(SBStat);
    // The status bar shows the full text of the current cell. clicked is connected as well, so a
    // click on another column of the same row also updates it.
    connect(DBStat, &core::DataGrid::currentRowChanged, this, &PartnerStatPage::visitsRowChanged);
    connect(DBStat, &QAbstractItemView::clicked, this, &PartnerStatPage::visitsRowChanged);
    // A double click opens the trimmed from_page value of the current row. With no current row,
    // nothing happens.
    connect(DBStat, &QAbstractItemView::doubleClicked, this, [this] {
        const int row = DBStat->currentRow();
        if (row < 0)
            return;
        const QString page = QStat->value(row, u"from_page"_s).toString().trimmed();
        // Only a web page's address goes to the browser: the page is what a visitor's browser sent.
        if (!platform::isWebPageAddress(page)) {
            platform::Messages::error(
                owner(), u"Адрес \"%1\" не является адресом веб-страницы и не будет открыт."_s.arg(page),
                title());
            return;
        }
        // A failure to open the page is reported with this page's title.
        platform::guarded(
            owner(), [&page] { platform::openWebPage(page); }, title());
    });

    // "Суммарно по дням", "Суммарно по месяцам"
    auto [daysLayout, daysBar] = tab(u"TSStatDays"_s, u"Суммарно по дням"_s);
    DBStatDays =
        grid(daysBar->parentWidget(), u"DBStatDays"_s, QStatDays, periodColumns(u"isday"_s, u"Дата"_s));
    daysLayout->addWidget(DBStatDays, 1);
    auto [monthLayout, monthBar] = tab(u"TSStatMonth"_s, u"Суммарно по месяцам"_s);
    DBStatMonth =
        grid(monthBar->parentWidget(), u"DBStatMonth"_s, QStatMonth, periodColumns(u"ismonth"_s, u"Месяц"_s));
    monthLayout->addWidget(DBStatMonth, 1);

    // One entry per server-fed grid: its toolbar, grid, action name, caption and handler. The loop
    // below builds the reload actions from it, all with the same icon and the Ctrl+R shortcut.
    const struct
    {
        QToolBar *bar;
        core::DataGrid *grid;
        const char16_t *name;
        const char16_t *caption;
        void (PartnerStatPage::*run)();
    } requests[] = {
        {topBar, DBStatTop, u"AStatTopLoad", u"Сформировать рейтинг партнеров",
         &PartnerStatPage::AStatTopLoadExecute},
        {visitsBar, DBStat, u"AStatLoad", u"Запросить подробную статистику с сервера",
         &PartnerStatPage::AStatLoadExecute},
        {daysBar, DBStatDays, u"AStatDaysLoad", u"Запросить статистику по дням с сервера",
         &PartnerStatPage::AStatDaysLoadExecute},
        {monthBar, DBStatMonth, u"AStatMonthLoad", u"Запросить статистику по месяцам с сервера",
         &PartnerStatPage::AStatMonthLoadExecute},
    };
    for (const auto &r : requests) {
        QAction *a = core::makeGridAction(this, QString::fromUtf16(r.name), QString::fromUtf16(r.caption),
                                          QStyle::SP_BrowserReload, QKeySequence(Qt::CTRL | Qt::Key_R));
        context().addAction(a);
        core::placeGridActions(r.bar, r.grid, {{a}});
        // The member pointer is copied out of the table because the lambda outlives requests, a
        // local array that ends with the constructor.
        const auto run = r.run;
        connect(a, &QAction::triggered, this,
                [this, run] { platform::guarded(owner(), [this, run] { (this->*run)(); }); });
    }
}

// Opens the five local tables in a fixed order, then redraws the chart with whatever variant the
// combo box holds.
void PartnerStatPage::load()
{
    PCStat->setCurrentIndex(0);
    for (const auto kind : {cp::StatKind::Common, cp::StatKind::Top, cp::StatKind::Visits, cp::StatKind::Days,
                            cp::StatKind::Month})
        openStat(kind);
    CBStatCommonTypeChange();
}

void PartnerStatPage::clear()
{
    for (core::db::SqlGridModel *model : {QStatCommon, QStatTop, QStat, QStatDays, QStatMonth})
        model->clear();
}

void PartnerStatPage::loadLayout(const core::WindowLayout &layout)
{
    for (core::DataGrid *grid : {DBStatTop, DBStatDays, DBStat, DBStatMonth})
        layout.loadGrid(grid->objectName(), *grid);
}

void PartnerStatPage::saveLayout(const core::WindowLayout &layout) const
{
    for (core::DataGrid *grid : {DBStatTop, DBStatDays, DBStat, DBStatMonth})
        layout.saveGrid(grid->objectName(), *grid);
}

void PartnerStatPage::openStat(cp::StatKind kind)
{
    // Any kind other than the first four maps to QStatMonth.
    core::db::SqlGridModel *model = kind == cp::StatKind::Common   ? QStatCommon
                                    : kind == cp::StatKind::Top    ? QStatTop
                                    : kind == cp::StatKind::Visits ? QStat
                                    : kind == cp::StatKind::Days   ? QStatDays
                                                                   : QStatMonth;
    // The busy cursor stays for the whole query and chart read.
    const platform::BusyCursor busy;
    // The chart read shares the guarded block with the query, so a failure in either clears the
    // model. The chart then keeps the days it had before.
    if (!platform::guarded(owner(), [&] {
            model->setQuery(shop().database, cp::statListSql(kind), {}, cp::statListKey(kind));
            if (kind == cp::StatKind::Common)
                m_chart->setDays(cp::readCommonStats(shop().database));
        }))
        model->clear();
    // Refreshes the status bar, since the reopened grid may have a different current cell.
    if (kind == cp::StatKind::Visits)
        visitsRowChanged();
}

void PartnerStatPage::visitsRowChanged()
{
    // Both a current row and a valid index are needed; otherwise the status bar is cleared.
    const int row = DBStat->currentRow();
    const QModelIndex index = DBStat->currentIndex();
    SBStat->showMessage(row >= 0 && index.isValid() ? index.data().toString() : QString());
}

void PartnerStatPage::CBStatCommonTypeChange()
{
    m_chart->showVariant(CBStatCommonType->currentIndex());
}

void PartnerStatPage::AStatCommon3DExecute()
{
    m_chart->setThreeD(!m_chart->isThreeD());
}

// Prints the chart in landscape on the chosen printer; cancelling the choice prints nothing.
// update() repaints the chart on screen afterwards.
void PartnerStatPage::AStatCommonPrintExecute()
{
    QPrinter printer;
    printer.setPageOrientation(QPageLayout::Landscape);
    if (!platform::choosePrinter(printer, owner()))
        return;
    m_chart->print(printer);
    m_chart->update();
}

// Asks for a date range, fetches the common report, replaces its local table, then reopens it.
void PartnerStatPage::AStatCommonLoadExecute()
{
    if (!m_statCommonLoad)
        m_statCommonLoad = new TFPartnerStatCommonLoad(owner());
    if (platform::Messages::runModal(m_statCommonLoad) != QDialog::Accepted)
        return;
    core::channel::Reply reply;
    content::listing::ListingCounts counts;
    const cp::StatTarget target = cp::statTarget(cp::StatKind::Common);
    // The model is emptied before the exchange. If the exchange fails, openStat still reloads
    // whatever the local table holds.
    QStatCommon->clear();
    bool loaded = false;
    if (exchange(cp::statCommonRequest(m_statCommonLoad->startDate(), m_statCommonLoad->endDate()), reply))
        loaded = context().loadListing(reply, target.section, target.table,
                                       content::listing::LoadMode::Replace, counts);
    openStat(cp::StatKind::Common);
    // The report just made is drawn: with no variant chosen yet, the first one.
    if (loaded && CBStatCommonType->currentIndex() < 0)
        CBStatCommonType->setCurrentIndex(0);
}

// The dialog is built once, from the settings read at its first opening, and keeps its own state
// on later runs. After acceptance, choices() is given settings. They are written to the shop
// folder before the request is built from them with today's date.
void PartnerStatPage::AStatTopLoadExecute()
{
    cp::PartnerStatSettings settings = cp::readPartnerStatSettings(shop().folder, QDate::currentDate());
    if (!m_statTopLoad)
        m_statTopLoad = new TFPartnerStatTopLoad(owner(), settings);
    if (platform::Messages::runModal(m_statTopLoad) != QDialog::Accepted)
        return;
    m_statTopLoad->choices(settings);
    cp::writeTopSettings(shop().folder, settings);
    core::channel::Reply reply;
    content::listing::ListingCounts counts;
    const cp::StatTarget target = cp::statTarget(cp::StatKind::Top);
    // Emptied first, as in AStatCommonLoadExecute; after a failed exchange, openStat reloads the
    // existing local table.
    QStatTop->clear();
    if (exchange(cp::statTopRequest(settings.topSortType, settings.topHow, settings.topDateType,
                                    QDate::currentDate()),
                 reply))
        context().loadListing(reply, target.section, target.table, content::listing::LoadMode::Replace,
                              counts);
    openStat(cp::StatKind::Top);
}

// The three period reports share runStatPeriod and differ only in kind.
void PartnerStatPage::AStatLoadExecute()
{
    runStatPeriod(cp::StatKind::Visits);
}

void PartnerStatPage::AStatDaysLoadExecute()
{
    runStatPeriod(cp::StatKind::Days);
}

void PartnerStatPage::AStatMonthLoadExecute()
{
    runStatPeriod(cp::StatKind::Month);
}

// Shows the shared period dialog, with time fields only for the detailed visits report, then
// stores the choices, fetches the report and reloads the matching tab.
void PartnerStatPage::runStatPeriod(cp::StatKind kind)
{
    cp::PartnerStatSettings settings = cp::readPartnerStatSettings(shop().folder, QDate::currentDate());
    // Whichever request makes the shared dialog, its times come from Shop.ini.
    if (!m_statLoad)
        m_statLoad = new TFPartnerStatLoad(owner(), settings);
    const bool visits = kind == cp::StatKind::Visits;
    m_statLoad->setTimesVisible(visits);
    if (platform::Messages::runModal(m_statLoad) != QDialog::Accepted)
        return;
    // values() is given settings. These are written back with the visits flag before the request
    // is made, so they are kept even when the exchange then fails.
    m_statLoad->values(settings);
    cp::writePeriodSettings(shop().folder, settings, visits);
    core::channel::Reply reply;
    content::listing::ListingCounts counts;
    const cp::StatTarget target = cp::statTarget(kind);
    // Visits and Days have their own models; any other kind, Month here, uses QStatMonth.
    core::db::SqlGridModel *model = kind == cp::StatKind::Visits ? QStat
                                    : kind == cp::StatKind::Days ? QStatDays
                                                                 : QStatMonth;
    model->clear();
    // loadListing runs only when exchange succeeds, and loaded is true only when both do.
    const bool loaded = exchange(cp::statPeriodRequest(kind, settings), reply) &&
                        context().loadListing(reply, target.section, target.table,
                                              content::listing::LoadMode::Replace, counts);
    openStat(kind);
    // When the load reports a cut, a warning built from the total and transferred counts follows
    // the reopen.
    if (loaded && counts.cut())
        platform::Messages::warning(owner(), cp::statCutWarning(*counts.total, *counts.transfer), title());
}

} // namespace content
