/*
 * Builds the partner account log tab: a grid over the log query with the current record's notice
 * below it, and actions that fetch the log from the storefront and book an operation on a
 * partner's account. A fetch goes through exchange and context().loadListing into the shop
 * database, after which openAccount re-runs the query and selects the first row. When the
 * storefront's reply is cut, the fetch may repeat from cp::lastAccountId. A booked operation
 * triggers a fetch of the new records.
 */
#include "content/ui/partners/PartnerAccountPage.h"

#include "content/partners/PartnerAccount.h"
#include "content/partners/PartnerCatalog.h"
#include "content/ui/partners/UnitPartnerAccountAdd.h"
#include "core/sql/SqlGridModel.h"
#include "core/widgets/DataGrid.h"
#include "core/widgets/GridActions.h"
#include "core/widgets/GridLayout.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/GridSelection.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <variant>

using namespace Qt::StringLiterals;
namespace cp = content::partners;
using core::db::GridColumn;

namespace content {

PartnerAccountPage::PartnerAccountPage(StorefrontPageContext &shared, QWidget *parent)
    : StorefrontPage(shared, u"TSAccount"_s, parent)
{
    QWidget *page = this;
    auto *layout = new QVBoxLayout(page);
    auto *bar = new QToolBar(page);
    bar->setIconSize(QSize(16, 16));
    layout->addWidget(bar);
    QAccount = new core::db::SqlGridModel(this);
    const QString move = u"Движение счета|"_s;
    const QString partner = u"Информация о партнере|"_s;
    QAccount->setColumns({
        {.field = u"date_time"_s,
         .title = u"Дата и время"_s,
         .width = 150,
         .kind = GridColumn::Kind::DateTime,
         .footer = GridColumn::Footer::Count,
         .footerText = u"Всего записей: ###"_s},
        {.field = u"operate"_s,
         .title = u"Операция"_s,
         .width = 140,
         .kind = GridColumn::Kind::Lookup,
         .lookup =
             {{0, u"Зачисление"_s}, {1, u"Списание"_s}, {2, u"Штрафование"_s}, {3, u"Запрос на списание"_s}}},
        {.field = u"suma"_s, .title = u"Сумма"_s, .width = 100, .kind = GridColumn::Kind::Money},
        {.field = u"account_before"_s,
         .title = move + u"Начало"_s,
         .width = 100,
         .kind = GridColumn::Kind::Money},
        {.field = u"account"_s, .title = move + u"Конец"_s, .width = 100, .kind = GridColumn::Kind::Money},
        {.field = u"partner_id"_s, .title = partner + u"ID"_s, .width = 60},
        {.field = u"login"_s, .title = partner + u"Логин"_s, .width = 110},
        {.field = u"name"_s, .title = partner + u"Имя"_s, .width = 180},
    });
    // Colors rows by operation code: 0 green, 1 teal, 2 dark red; code 3 and any other value keep
    // the default color.
    QAccount->setCellStyler([](const core::db::SqlGridModel &model, int row, int) {
        core::db::CellStyle style;
        switch (model.value(row, u"operate"_s).toInt()) {
        case 0:
            style.foreground = {0, 152, 0};
            break;
        case 1:
            style.foreground = {0, 152, 151};
            break;
        case 2:
            style.foreground = {152, 0, 0};
            break;
        default:
            break;
        }
        return style;
    });
    SPAccount = new QSplitter(Qt::Vertical, page);
    SPAccount->setObjectName(u"SPAccount"_s);
    DBAccount = new core::DataGrid(SPAccount);
    DBAccount->setObjectName(u"DBAccount"_s);
    DBAccount->setGridModel(QAccount);
    DBAccount->setFitToWidth(true);
    DBAccount->applyDeclaredColumns();
    auto *notice = new QWidget(SPAccount);
    auto *noticeLayout = new QVBoxLayout(notice);
    noticeLayout->setContentsMargins(0, 0, 0, 0);
    noticeLayout->addWidget(new QLabel(u"Описание операции"_s, notice));
    MAccountNotice = new QPlainTextEdit(notice);
    MAccountNotice->setObjectName(u"MAccountNotice"_s);
    MAccountNotice->setReadOnly(true);
    noticeLayout->addWidget(MAccountNotice);
    SPAccount->addWidget(DBAccount);
    SPAccount->addWidget(notice);
    // The grid gets four fifths of the height.
    SPAccount->setStretchFactor(0, 4);
    SPAccount->setStretchFactor(1, 1);
    layout->addWidget(SPAccount, 1);

    // Fetches from the local last id on, bound to Ctrl+R.
    QAction *load = core::makeGridAction(this, u"AAccountLoad"_s, u"Получить только новые записи журнала"_s,
                                         QStyle::SP_BrowserReload, QKeySequence(Qt::CTRL | Qt::Key_R));
    QAction *loadAll = core::makeGridAction(this, u"AAccountLoadAll"_s, u"Переполучить все записи журнала"_s,
                                            QStyle::SP_BrowserReload);
    // Made here with the log's actions; the partner list's menu shows it too.
    m_accountAdd = makeAction(u"AAccountAdd"_s, u"Выполнить операцию со счетом партнера"_s);
    m_accountAdd->setIcon(style()->standardIcon(QStyle::SP_FileDialogNewFolder));
    onAction(m_accountAdd, [this] { AAccountAddExecute(); });
    QAction *add = m_accountAdd;
    for (QAction *a : {load, loadAll})
        context().addAction(a);
    core::placeGridActions(bar, DBAccount, {{load}, {add}});
    // "Переполучить все" sits in the drop-down of the fetch button.
    if (auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(load))) {
        auto *drop = new QMenu(button);
        drop->addAction(loadAll);
        button->setMenu(drop);
        button->setPopupMode(QToolButton::MenuButtonPopup);
    }
    core::routeGridKeys(DBAccount, this, add, nullptr, nullptr, nullptr, add);
    connect(load, &QAction::triggered, this,
            [this] { platform::guarded(owner(), [this] { AAccountLoadExecute(); }); });
    connect(loadAll, &QAction::triggered, this,
            [this] { platform::guarded(owner(), [this] { AAccountLoadAllExecute(); }); });
    // The notice follows the grid's current row.
    connect(DBAccount, &core::DataGrid::currentRowChanged, this, &PartnerAccountPage::accountRowChanged);
}

void PartnerAccountPage::load()
{
    openAccount();
}

void PartnerAccountPage::clear()
{
    QAccount->clear();
}

void PartnerAccountPage::loadLayout(const core::WindowLayout &layout)
{
    layout.loadGrid(DBAccount->objectName(), *DBAccount);
    layout.loadSplitter(u"SPAccount"_s, *SPAccount);
}

void PartnerAccountPage::saveLayout(const core::WindowLayout &layout) const
{
    layout.saveGrid(DBAccount->objectName(), *DBAccount);
    layout.saveSplitter(u"SPAccount"_s, *SPAccount);
}

QString PartnerAccountPage::currentPartnerId() const
{
    if (QAccount->isActive() && DBAccount->currentRow() >= 0)
        return QAccount->value(DBAccount->currentRow(), u"partner_id"_s).toString();
    return {};
}

// The busy cursor is shown only while the query runs, and a failed query leaves an empty grid
// rather than stale rows. accountRowChanged is called directly, so the notice is refreshed even
// when the current row did not change; for example, it is cleared when the grid stays empty.
void PartnerAccountPage::openAccount()
{
    {
        const platform::BusyCursor busy;
        if (!platform::guarded(
                owner(), [&] { QAccount->setQuery(shop().database, cp::accountLogSql(), {}, u"id"_s); }))
            QAccount->clear();
    }
    if (QAccount->rowCount() > 0)
        DBAccount->selection()->setCurrentRow(0);
    accountRowChanged();
}

void PartnerAccountPage::accountRowChanged()
{
    const int row = DBAccount->currentRow();
    MAccountNotice->setPlainText(row >= 0 ? QAccount->value(row, u"notice"_s).toString() : QString());
}

void PartnerAccountPage::AAccountLoadExecute()
{
    fetchAccountLog(false);
}

void PartnerAccountPage::AAccountLoadAllExecute()
{
    fetchAccountLog(true);
}

// Each round empties the grid, asks the storefront for records after last, loads the reply and
// re-reads the grid. Only the first round of a full fetch uses Replace with last 0; later rounds
// append. Example: a full fetch whose cut reply raises the last id from 0 to 500 asks the question
// and, on yes, requests records after 500 in AppendNew mode. The loop ends on a failed exchange or
// load, an uncut reply, no progress, or a no.
void PartnerAccountPage::fetchAccountLog(bool fromStart)
{
    for (bool first = true;; first = false) {
        // The grid is refilled by openAccount after the load, whether or not the load succeeded.
        QAccount->clear();
        // The whole log asked for again replaces the local copy in the
        // transaction that loads its answer: a fetch that fails or is given up
        // leaves the log as it was.
        const bool replace = fromStart && first;
        const qint64 last = replace ? 0 : cp::lastAccountId(shop().database);
        core::channel::Reply reply;
        content::listing::ListingCounts counts;
        const bool loaded =
            exchange(cp::accountLogRequest(last), reply) &&
            context().loadListing(reply, cp::kLogSection, u"partner_account",
                                  replace ? content::listing::LoadMode::Replace : content::listing::LoadMode::AppendNew,
                                  counts);
        openAccount();
        if (!loaded || !counts.cut())
            return;
        // A cut reply that brought nothing new would only ask again for the same rows.
        if (cp::lastAccountId(shop().database) == last)
            return;
        if (!platform::Messages::askYesNo(owner(), QString::fromUtf16(cp::kAccountMoreQuestion), title()))
            return;
    }
}

// The partner id comes from the source set by setPartnerSource, or is 0 when none is set or the
// source gives an empty id. After the storefront books the operation, only the new records are
// fetched; any other answer is reported as an unknown partner id.
void PartnerAccountPage::AAccountAddExecute()
{
    // Made once with the owner as parent and reused.
    if (!m_accountAddDialog)
        m_accountAddDialog = new TFPartnerAccountAdd(owner(), context().kept());
    QString id = m_partner ? m_partner() : QString();
    if (id.isEmpty())
        id = u"0"_s;
    m_accountAddDialog->setPartnerId(id);
    if (platform::Messages::runModal(m_accountAddDialog) != QDialog::Accepted)
        return;
    core::channel::Reply reply;
    if (!exchange(cp::accountOperationRequest(m_accountAddDialog->operation()), reply))
        return;
    if (cp::operationBooked(reply.answer))
        AAccountLoadExecute();
    else
        platform::Messages::error(owner(), u"Партнера с указанным ID не существует!"_s, title());
}

} // namespace content
