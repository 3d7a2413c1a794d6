/*
 * Builds the reviews tab: a grid over the local table of fetched reviews, coloured by mark, with
 * the current review's text below it in a splitter. Fetching first offers to send any marked
 * changes. Editing changes the local rows, and deleting only marks them; "Передать изменения"
 * sends those changes and then settles them locally. Adding a comment goes straight to the server.
 * The row actions open the goods page, start a mail, copy the visitor's name or address, or pass
 * the address to m_block. openReviews opens the grid's query and restores the current row, the
 * actions' states and the shown text.
 */
#include "content/ui/reviews/ReviewsPage.h"

#include "catalog/ui/CatalogWindows.h"
#include "content/reviews/Reviews.h"
#include "content/ui/reviews/UnitGoodsVoiceEdit.h"
#include "content/ui/reviews/UnitGoodsVoiceGet.h"
#include "core/channel/ConnectionSettings.h"
#include "core/sql/SqlGridModel.h"
#include "core/widgets/DataGrid.h"
#include "core/widgets/GridActions.h"
#include "core/widgets/GridLayout.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/DesktopOpener.h"
#include "platform/ui/GridSelection.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
namespace cr = content::reviews;
using core::db::GridColumn;

namespace content {

namespace {

QHash<qint64, QString> reviewVoiceLookup()
{
    // The marks become keys 0, 1, 2 and so on, in the order of voiceCaptions; for example, a
    // stored set_voice of 3 shows captions[3].
    QHash<qint64, QString> lookup;
    const QStringList captions = cr::voiceCaptions();
    for (int i = 0; i < captions.size(); ++i)
        lookup.insert(i, captions[i]);
    return lookup;
}

// The text colour of a review row by its mark: black for a comment, red for
// the two worst marks, teal for the middle one, green for the two best.
core::db::CellStyle reviewRowStyle(const core::db::SqlGridModel &model, int row, int)
{
    core::db::CellStyle style;
    // Any value outside 1 to 5, a comment's 0 included, keeps the default colour.
    switch (model.value(row, u"set_voice"_s).toInt()) {
    case 1:
    case 2:
        style.foreground = core::db::CellColour(152, 0, 0);
        break;
    case 3:
        style.foreground = core::db::CellColour(0, 152, 151);
        break;
    case 4:
    case 5:
        style.foreground = core::db::CellColour(0, 152, 0);
        break;
    default:
        break;
    }
    return style;
}

} // namespace

ReviewsPage::ReviewsPage(StorefrontPageContext &shared, QWidget *parent)
    : StorefrontPage(shared, u"TSReviews"_s, parent)
{
    QWidget *page = this;
    auto *layout = new QVBoxLayout(page);
    auto *bar = new QToolBar(page);
    bar->setIconSize(QSize(16, 16));
    layout->addWidget(bar);
    QReviews = new core::db::SqlGridModel(this);
    // The first column is narrow, fixed and left out of the filter row; it shows a sign looked up
    // from the row's `do` value.
    QReviews->setColumns({
        {.field = u"do"_s,
         .title = u"*"_s,
         .width = 24,
         .fixed = true,
         .kind = GridColumn::Kind::Lookup,
         .lookup = {{0, QString()}, {1, u"*"_s}, {2, u"x"_s}},
         .filterable = false},
        {.field = u"date_time"_s,
         .title = u"Дата и время"_s,
         .width = 125,
         .kind = GridColumn::Kind::DateTime},
        {.field = u"set_voice"_s,
         .title = u"Оценка"_s,
         .width = 55,
         .kind = GridColumn::Kind::Lookup,
         .lookup = reviewVoiceLookup(),
         .filterable = false},
        {.field = u"store_id"_s, .title = u"Товар|ID"_s, .width = 55},
        {.field = u"code"_s, .title = u"Товар|Артикул"_s, .width = 80},
        {.field = u"store_name"_s, .title = u"Товар|Наименование"_s, .width = 220},
        {.field = u"name"_s, .title = u"Посетитель|Имя"_s, .width = 130},
        {.field = u"email"_s, .title = u"Посетитель|E-mail"_s, .width = 150},
        {.field = u"ip"_s, .title = u"Посетитель|IP-адрес"_s, .width = 100},
    });
    // The styler is given each row, so a whole review row takes the colour of its mark.
    QReviews->setCellStyler(&reviewRowStyle);
    SPReviews = new QSplitter(Qt::Vertical, page);
    SPReviews->setObjectName(u"SPReviews"_s);
    DBReviews = new core::DataGrid(SPReviews);
    DBReviews->setObjectName(u"DBReviews"_s);
    DBReviews->setGridModel(QReviews);
    DBReviews->applyDeclaredColumns();
    DBReviews->setFilterRow(true);
    // The page filters the grid's keys so that R can fetch and S can send (see eventFilter).
    DBReviews->installEventFilter(this);
    MText = new QPlainTextEdit(SPReviews);
    MText->setObjectName(u"MText"_s);
    MText->setReadOnly(true);
    SPReviews->addWidget(DBReviews);
    SPReviews->addWidget(MText);
    // The grid takes three parts of the height and the review text one.
    SPReviews->setStretchFactor(0, 3);
    SPReviews->setStretchFactor(1, 1);
    layout->addWidget(SPReviews, 1);

    QAction *get =
        core::makeGridAction(this, u"AGoodsVoiceGet"_s, u"Запросить отзывы"_s, QStyle::SP_BrowserReload);
    QAction *send = core::makeGridAction(this, u"AGoodsVoiceSend"_s, u"Передать изменения на сервер"_s,
                                         QStyle::SP_DialogSaveButton);
    QAction *add = core::makeGridAction(this, u"AGoodsVoiceAdd"_s, u"Добавить комментарий"_s,
                                        QStyle::SP_FileDialogNewFolder);
    QAction *edit = core::makeGridAction(this, u"AGoodsVoiceEdit"_s, u"Редактировать отзыв"_s,
                                         QStyle::SP_FileDialogDetailedView);
    QAction *remove =
        core::makeGridAction(this, u"AGoodsVoiceDel"_s, u"Удалить выбранные отзывы"_s, QStyle::SP_TrashIcon);
    const QList<std::pair<QAction *, void (ReviewsPage::*)()>> runs{
        {get, &ReviewsPage::AGoodsVoiceGetExecute},    {send, &ReviewsPage::AGoodsVoiceSendExecute},
        {add, &ReviewsPage::AGoodsVoiceAddExecute},    {edit, &ReviewsPage::AGoodsVoiceEditExecute},
        {remove, &ReviewsPage::AGoodsVoiceDelExecute},
    };
    for (const auto &[action, run] : runs) {
        context().addAction(action);
        connect(action, &QAction::triggered, this,
                [this, run] { platform::guarded(owner(), [this, run] { (this->*run)(); }); });
        bar->addAction(action);
        if (action == send)
            bar->addSeparator();
    }
    // Besides add and remove, the grid's keys also reach the edit action.
    core::routeGridKeys(DBReviews, this, add, remove, nullptr, nullptr, edit);

    QAction *goodsPage =
        reviewAction(u"AGoodsPage"_s, u"Открыть страницу товара"_s, &ReviewsPage::AGoodsPageExecute);
    QAction *block = reviewAction(u"ACommGoBlockIP"_s, u"Заблокировать этот IP-адрес"_s,
                                  &ReviewsPage::ACommGoBlockIPExecute);
    QAction *mailTo = reviewAction(u"AMailTo"_s, u"Написать по E-mail"_s, &ReviewsPage::AMailToExecute);
    // Actions made without a method are only registered; their triggers are connected just below.
    QAction *copyName = reviewAction(u"ACopyName"_s, u"Копировать имя посетителя"_s, nullptr);
    QAction *copyIp = reviewAction(u"ACopyIP"_s, u"Копировать IP-адрес посетителя"_s, nullptr);
    connect(copyName, &QAction::triggered, this, [this] { copyReviewField(u"name"_s); });
    connect(copyIp, &QAction::triggered, this, [this] { copyReviewField(u"ip"_s); });
    QAction *columns = reviewAction(u"AColumns"_s, u"Видимость столбцов"_s, nullptr);
    connect(columns, &QAction::triggered, DBReviews, [this] { DBReviews->editColumns(); });

    auto *menu = new QMenu(DBReviews);
    menu->setObjectName(u"PMReviews"_s);
    menu->addActions({add, edit, remove});
    menu->addSeparator();
    menu->addActions({goodsPage, block});
    menu->addSeparator();
    menu->addActions({mailTo, copyName, copyIp});
    menu->addSeparator();
    menu->addAction(columns);
    DBReviews->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBReviews, &QWidget::customContextMenuRequested, menu,
            [this, menu](const QPoint &at) { menu->popup(DBReviews->viewport()->mapToGlobal(at)); });
    // Every change of the current row updates the actions and the shown text.
    connect(DBReviews, &core::DataGrid::currentRowChanged, this, [this] {
        updateReviewActions();
        showReviewText();
    });
}

QAction *ReviewsPage::reviewAction(const QString &name, const QString &caption, void (ReviewsPage::*run)())
{
    auto *action = new QAction(caption, this);
    action->setObjectName(name);
    context().addAction(action);
    // With no method given, nothing is connected, and the caller wires the action itself.
    if (run)
        connect(action, &QAction::triggered, this,
                [this, run] { platform::guarded(owner(), [this, run] { (this->*run)(); }); });
    return action;
}

void ReviewsPage::load()
{
    openReviews();
}

void ReviewsPage::clear()
{
    QReviews->clear();
}

void ReviewsPage::loadLayout(const core::WindowLayout &layout)
{
    layout.loadGrid(DBReviews->objectName(), *DBReviews);
    layout.loadSplitter(SPReviews->objectName(), *SPReviews);
}

void ReviewsPage::saveLayout(const core::WindowLayout &layout) const
{
    layout.saveGrid(DBReviews->objectName(), *DBReviews);
    layout.saveSplitter(SPReviews->objectName(), *SPReviews);
}

QWidget *ReviewsPage::list() const
{
    return DBReviews;
}

bool ReviewsPage::eventFilter(QObject *watched, QEvent *event)
{
    // The letter keys act while the grid itself has the focus, with or without
    // modifiers; typed into the grid's filter row they stay letters.
    if (event->type() == QEvent::KeyPress && watched == DBReviews && DBReviews->hasFocus()) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // R fetches and S sends. Any other key leaves `run` null and goes on to the base class.
        QAction *run = key == Qt::Key_R   ? context().action(u"AGoodsVoiceGet"_s)
                       : key == Qt::Key_S ? context().action(u"AGoodsVoiceSend"_s)
                                          : nullptr;
        if (run) {
            if (run->isEnabled())
                run->trigger();
            return true;
        }
    }
    return StorefrontPage::eventFilter(watched, event);
}

void ReviewsPage::openReviews(qint64 key, bool selectIt)
{
    {
        const platform::BusyCursor busy;
        // If opening the query fails, the model is cleared, and the code below then finds no rows.
        if (!platform::guarded(owner(),
                               [&] { QReviews->setQuery(shop().database, cr::reviewsSql(), {}, u"id"_s); }))
            QReviews->clear();
    }
    // If the key is found, its row becomes current and, when asked, the only selected row.
    // Otherwise the first row becomes current; for example, a key of 0 always lands on the first
    // row.
    if (key != 0 && DBReviews->setCurrentKey(key)) {
        if (selectIt)
            DBReviews->selectKeys({key});
    } else if (QReviews->rowCount() > 0) {
        DBReviews->selection()->setCurrentRow(0);
    }
    // The grid scrolls back to its left edge, where the mark and date columns are.
    DBReviews->horizontalScrollBar()->setValue(0);
    updateReviewActions();
    showReviewText();
}

void ReviewsPage::updateReviewActions()
{
    const bool rows = QReviews->isActive() && QReviews->rowCount() > 0;
    // These actions all need a current review, so they share one enabled state.
    for (const char16_t *name :
         {u"AGoodsVoiceEdit", u"AGoodsVoiceDel", u"AMailTo", u"AGoodsPage", u"ACopyName", u"ACopyIP"})
        if (QAction *a = context().action(QString::fromUtf16(name)))
            a->setEnabled(rows);
}

void ReviewsPage::showReviewText()
{
    const int row = DBReviews->currentRow();
    // With no current row (-1), the text pane is emptied.
    MText->setPlainText(row >= 0 ? QReviews->value(row, u"mess_text"_s).toString() : QString());
}

void ReviewsPage::copyReviewField(const QString &field)
{
    const int row = DBReviews->currentRow();
    if (row < 0)
        return;
    QApplication::clipboard()->setText(QReviews->value(row, field).toString());
}

bool ReviewsPage::ATestChangesExecute()
{
    // Returns true, meaning the caller may go on, when there is nothing to send or the user
    // declines to send; otherwise it returns the result of the send.
    if (!QReviews->isActive() || QReviews->rowCount() == 0 || !cr::hasMarkedReviews(shop().database))
        return true;
    if (!platform::Messages::askYesNo(owner(), u"Сохранить изменения?"_s, title()))
        return true;
    return sendReviewChanges();
}

bool ReviewsPage::sendReviewChanges()
{
    const QString records = cr::reviewChangeRecords(shop().database);
    // With nothing to send, the user is told so and the call still counts as a success.
    if (records.isEmpty()) {
        platform::Messages::information(owner(), u"Нет данных для обновления!"_s, title());
        return true;
    }
    core::channel::Reply reply;
    if (!exchange(cr::saveReviewsRequest(records), reply))
        return false;
    // The current key is kept across the clear and the settling, so openReviews can return to the
    // same review.
    const qint64 current = DBReviews->currentKey();
    QReviews->clear();
    // `settled` is false when settling threw inside guarded; that result is what this method
    // returns.
    const bool settled = platform::guarded(owner(), [this] { cr::settleReviewChanges(shop().database); });
    if (settled)
        platform::Messages::information(owner(), u"Обновление отзывов выполнено!"_s, title());
    openReviews(current);
    DBReviews->setFocus();
    return settled;
}

void ReviewsPage::AGoodsVoiceGetExecute()
{
    bool kept = false;
    // If the check throws, `kept` stays false and no new list is fetched.
    platform::guarded(owner(), [&] { kept = ATestChangesExecute(); });
    // Marks that were to be sent and could not be are not thrown away by a new list.
    if (!kept)
        return;
    if (!m_get)
        m_get = new TFGoodsVoiceGet(owner(), context().kept());
    // No query means the dialog was cancelled.
    const std::optional<TFGoodsVoiceGet::Query> query = m_get->choose(shop());
    if (!query)
        return;
    const qint64 current = DBReviews->currentKey();
    QReviews->clear();
    core::channel::Reply reply;
    content::listing::ListingCounts counts;
    // `loaded` is true only when the exchange succeeded and the listing replaced the rows of
    // store_comment.
    const bool loaded = exchange(cr::fetchReviewsRequest(query->goodsId, query->lastDays), reply) &&
                        context().loadListing(reply, cr::kReviewsSection, u"store_comment",
                                              content::listing::LoadMode::Replace, counts);
    // The list shows what the table holds, whether the request went through or not.
    openReviews(loaded ? 0 : current);
    // Only after a load, and when the counts show the server sent fewer reviews than it has, is
    // the user warned with both totals.
    if (loaded && counts.cut())
        platform::Messages::warning(owner(), cr::reviewsCutWarning(*counts.total, *counts.transfer), title());
    DBReviews->setFocus();
}

void ReviewsPage::AGoodsVoiceSendExecute()
{
    if (!QReviews->isActive() || QReviews->rowCount() == 0)
        return;
    sendReviewChanges();
}

void ReviewsPage::AGoodsVoiceEditExecute()
{
    const int row = DBReviews->currentRow();
    if (!QReviews->isActive() || row < 0)
        return;
    if (!m_edit)
        m_edit = new TFGoodsVoiceEdit(owner(), context().kept());
    // The key is read before the dialog opens and is used for both the write and the reselection.
    const qint64 id = QReviews->key(row);
    const std::optional<TFGoodsVoiceEdit::Edited> edited = m_edit->edit(
        shop(),
        {QReviews->value(row, u"set_voice"_s).toInt(), QReviews->value(row, u"name"_s).toString(),
         QReviews->value(row, u"email"_s).toString(), QReviews->value(row, u"mess_text"_s).toString()},
        QReviews->value(row, u"store_id"_s).toLongLong(), QReviews->value(row, u"store_name"_s).toString(),
        true);
    if (!edited)
        return;
    // A throw here is caught by the guarded wrapper of the action's trigger.
    cr::editReview(shop().database, id, edited->review);
    // The old selection is dropped, so after reopening only the edited review is selected.
    DBReviews->selection()->clearSelection();
    openReviews(id, true);
}

void ReviewsPage::AGoodsVoiceAddExecute()
{
    if (!m_edit)
        m_edit = new TFGoodsVoiceEdit(owner(), context().kept());
    // A new comment starts on the current row's goods; with no row, the goods id is 0 and the name
    // is empty.
    const int row = QReviews->isActive() ? DBReviews->currentRow() : -1;
    const qint64 goodsId = row >= 0 ? QReviews->value(row, u"store_id"_s).toLongLong() : 0;
    const QString goodsName = row >= 0 ? QReviews->value(row, u"store_name"_s).toString() : QString();
    const std::optional<TFGoodsVoiceEdit::Edited> comment =
        m_edit->edit(shop(), {0, u"Администратор"_s, cr::adminEmail(shop().database), QString()}, goodsId,
                     goodsName, false);
    if (!comment)
        return;
    core::channel::Reply reply;
    // The comment goes to the server only; the local list is not reloaded here.
    if (!exchange(cr::addCommentRequest(comment->review, comment->goodsId), reply))
        return;
    platform::Messages::warning(owner(), u"Ваш комментарий был успешно добавлен!"_s, title());
}

void ReviewsPage::AGoodsVoiceDelExecute()
{
    if (!QReviews->isActive() || QReviews->rowCount() == 0)
        return;
    if (!platform::Messages::askYesNo(owner(), u"Действительно удалить выбранные отзывы?"_s, title()))
        return;
    const qint64 current = DBReviews->currentKey();
    QList<qint64> keys = DBReviews->selectedKeys();
    // The current row counts as chosen even if it is not in the selection.
    if (current != 0 && !keys.contains(current))
        keys.append(current);
    // The rows are only marked here; the marks stay in the table until a send, and
    // hasMarkedReviews sees them before the next fetch.
    cr::markReviewsRemoved(shop().database, keys);
    DBReviews->selection()->clearSelection();
    openReviews(current, true);
}

void ReviewsPage::AGoodsPageExecute()
{
    const int row = DBReviews->currentRow();
    if (row < 0)
        return;
    // The address alone: a user name or password stays in the keyring.
    const QString shopAddress =
        core::channel::ShopConnectionStore::shopAddress(shop().folder);
    const QString address =
        catalog::goodsAddress(shopAddress, QReviews->value(row, u"store_id"_s).toLongLong(), {});
    // Without a shop address the page would be "/goods.php?id=..", which the
    // desktop takes for a local file.
    if (!platform::isWebPageAddress(address)) {
        platform::Messages::error(
            owner(), u"Адрес магазина не задан: укажите его в параметрах соединения с сервером."_s, title());
        return;
    }
    platform::openWebPage(address);
}

void ReviewsPage::AMailToExecute()
{
    const int row = DBReviews->currentRow();
    if (row < 0)
        return;
    const QString email = QReviews->value(row, u"email"_s).toString().trimmed();
    // An e-mail that isPlainMailAddress rejects is shown to the user rather than handed to the
    // mail program.
    if (!platform::isPlainMailAddress(email)) {
        platform::Messages::error(
            owner(),
            u"Адрес электронной почты посетителя \"%1\" не может быть открыт в почтовой программе."_s.arg(
                email),
            title());
        return;
    }
    platform::openMailTo(email);
}

void ReviewsPage::ACommGoBlockIPExecute()
{
    const int row = DBReviews->currentRow();
    // With m_block unset nothing happens; with no current row, it is given an empty string.
    if (m_block)
        m_block(row >= 0 ? QReviews->value(row, u"ip"_s).toString() : QString());
}

} // namespace content
