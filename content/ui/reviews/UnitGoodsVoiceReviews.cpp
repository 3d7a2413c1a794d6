// TFGoodsVoice's review moderation "Контроль отзывов" (content/reviews/Reviews.h).
#include "content/ui/reviews/UnitGoodsVoice.h"

#include "catalog/ui/CatalogWindows.h"
#include "content/reviews/Reviews.h"
#include "content/ui/reviews/UnitGoodsVoiceEdit.h"
#include "content/ui/reviews/UnitGoodsVoiceGet.h"
#include "core/channel/ConnectionSettings.h"
#include "core/sql/SqlGridModel.h"
#include "core/widgets/DataGrid.h"
#include "core/widgets/GridActions.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/DesktopOpener.h"
#include "platform/ui/GridSelection.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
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

namespace {

// Maps each caption's position to the caption itself. A set_voice of 0 shows the first caption, 1
// the second, and so on; a value past the list has no entry.
QHash<qint64, QString> reviewVoiceLookup()
{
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
    // A default style leaves the foreground unset, so any value other than 1..5 keeps the grid's
    // own colour.
    core::db::CellStyle style;
    switch (model.value(row, u"set_voice"_s).toInt()) {
    case 1:
    case 2: style.foreground = core::db::CellColour(152, 0, 0); break;
    case 3: style.foreground = core::db::CellColour(0, 152, 151); break;
    case 4:
    case 5: style.foreground = core::db::CellColour(0, 152, 0); break;
    default: break;
    }
    return style;
}

} // namespace

// Builds the review tab: a toolbar on top, then a vertical splitter with the grid over QReviews
// above a read-only text pane. It also creates the actions and the context menu, and reacts to row
// changes.
void TFGoodsVoice::buildReviewsPage(QWidget *page)
{
    auto *layout = new QVBoxLayout(page);
    auto *bar = new QToolBar(page);
    bar->setIconSize(QSize(16, 16));
    layout->addWidget(bar);
    QReviews = new core::db::SqlGridModel(this);
    // The "do" column shows the row's mark through its lookup: blank for 0, "*" for 1 and "x" for
    // 2.
    QReviews->setColumns({
        {.field = u"do"_s, .title = u"*"_s, .width = 24, .fixed = true, .kind = GridColumn::Kind::Lookup,
         .lookup = {{0, QString()}, {1, u"*"_s}, {2, u"x"_s}}, .filterable = false},
        {.field = u"date_time"_s, .title = u"Дата и время"_s, .width = 125, .kind = GridColumn::Kind::DateTime},
        {.field = u"set_voice"_s, .title = u"Оценка"_s, .width = 55, .kind = GridColumn::Kind::Lookup,
         .lookup = reviewVoiceLookup(), .filterable = false},
        {.field = u"store_id"_s, .title = u"Товар|ID"_s, .width = 55},
        {.field = u"code"_s, .title = u"Товар|Артикул"_s, .width = 80},
        {.field = u"store_name"_s, .title = u"Товар|Наименование"_s, .width = 220},
        {.field = u"name"_s, .title = u"Посетитель|Имя"_s, .width = 130},
        {.field = u"email"_s, .title = u"Посетитель|E-mail"_s, .width = 150},
        {.field = u"ip"_s, .title = u"Посетитель|IP-адрес"_s, .width = 100},
    });
    QReviews->setCellStyler(&reviewRowStyle);
    SPReviews = new QSplitter(Qt::Vertical, page);
    SPReviews->setObjectName(u"SPReviews"_s);
    DBReviews = new core::DataGrid(SPReviews);
    DBReviews->setObjectName(u"DBReviews"_s);
    DBReviews->setGridModel(QReviews);
    DBReviews->applyDeclaredColumns();
    DBReviews->setFilterRow(true);
    // The page receives the grid's events in its own eventFilter.
    DBReviews->installEventFilter(this);
    MText = new QPlainTextEdit(SPReviews);
    MText->setObjectName(u"MText"_s);
    MText->setReadOnly(true);
    SPReviews->addWidget(DBReviews);
    SPReviews->addWidget(MText);
    // Stretch factors of 3 and 1 give the grid about three quarters of the splitter's height, for
    // example 300 of 400 pixels.
    SPReviews->setStretchFactor(0, 3);
    SPReviews->setStretchFactor(1, 1);
    layout->addWidget(SPReviews, 1);

    QAction *get = core::makeGridAction(this, u"AGoodsVoiceGet"_s, u"Запросить отзывы"_s, QStyle::SP_BrowserReload);
    QAction *send = core::makeGridAction(this, u"AGoodsVoiceSend"_s, u"Передать изменения на сервер"_s,
                                         QStyle::SP_DialogSaveButton);
    QAction *add = core::makeGridAction(this, u"AGoodsVoiceAdd"_s, u"Добавить комментарий"_s,
                                        QStyle::SP_FileDialogNewFolder);
    QAction *edit = core::makeGridAction(this, u"AGoodsVoiceEdit"_s, u"Редактировать отзыв"_s,
                                         QStyle::SP_FileDialogDetailedView);
    QAction *remove = core::makeGridAction(this, u"AGoodsVoiceDel"_s, u"Удалить выбранные отзывы"_s,
                                           QStyle::SP_TrashIcon);
    // Each toolbar action is paired with its handler, so one loop can handle them all. The loop
    // registers each action by object name in m_actions, runs its handler inside guarded and adds
    // it to the bar. updateReviewActions later looks the actions up by those names.
    const QList<std::pair<QAction *, void (TFGoodsVoice::*)()>> runs{
        {get, &TFGoodsVoice::AGoodsVoiceGetExecute},   {send, &TFGoodsVoice::AGoodsVoiceSendExecute},
        {add, &TFGoodsVoice::AGoodsVoiceAddExecute},   {edit, &TFGoodsVoice::AGoodsVoiceEditExecute},
        {remove, &TFGoodsVoice::AGoodsVoiceDelExecute},
    };
    for (const auto &[action, run] : runs) {
        m_actions.insert(action->objectName(), action);
        connect(action, &QAction::triggered, this, [this, run] { platform::guarded(this, [this, run] { (this->*run)(); }); });
        bar->addAction(action);
        // The separator after the send action sets fetching and sending apart from adding, editing
        // and deleting.
        if (action == send)
            bar->addSeparator();
    }
    core::routeGridKeys(DBReviews, this, add, remove, nullptr, nullptr, edit);

    QAction *goodsPage = addAction(u"AGoodsPage"_s, u"Открыть страницу товара"_s, &TFGoodsVoice::AGoodsPageExecute);
    QAction *block = addAction(u"ACommGoBlockIP"_s, u"Заблокировать этот IP-адрес"_s, &TFGoodsVoice::ACommGoBlockIPExecute);
    QAction *mailTo = addAction(u"AMailTo"_s, u"Написать по E-mail"_s, &TFGoodsVoice::AMailToExecute);
    // These actions are made without a handler and wired by hand below, because each needs an
    // argument or a different receiver.
    QAction *copyName = addAction(u"ACopyName"_s, u"Копировать имя посетителя"_s, nullptr);
    QAction *copyIp = addAction(u"ACopyIP"_s, u"Копировать IP-адрес посетителя"_s, nullptr);
    connect(copyName, &QAction::triggered, this, [this] { copyReviewField(u"name"_s); });
    connect(copyIp, &QAction::triggered, this, [this] { copyReviewField(u"ip"_s); });
    QAction *columns = addAction(u"AColumns"_s, u"Видимость столбцов"_s, nullptr);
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
    // The request's point is mapped to the screen from the grid's viewport, not from the grid
    // itself, so the menu opens where the click was.
    connect(DBReviews, &QWidget::customContextMenuRequested, menu,
            [this, menu](const QPoint &at) { menu->popup(DBReviews->viewport()->mapToGlobal(at)); });
    // Every change of current row refreshes which actions are enabled and what the text pane
    // shows.
    connect(DBReviews, &core::DataGrid::currentRowChanged, this, [this] {
        updateReviewActions();
        showReviewText();
    });
}

// Reloads the list from the local table. The current row goes to key if that row is still there,
// otherwise to the first row. With selectIt the row is also selected, as after an edit or a
// removal.
void TFGoodsVoice::openReviews(qint64 key, bool selectIt)
{
    {
        const platform::BusyCursor busy;
        // When the query fails inside guarded, the model is cleared so the grid shows nothing
        // rather than an old result. The busy cursor ends with this block, before the current row
        // is set.
        if (!platform::guarded(this, [&] { QReviews->setQuery(m_shop.database, cr::reviewsSql(), {}, u"id"_s); }))
            QReviews->clear();
    }
    // A key of 0 means there is no row to return to. A key that has gone after the reload falls
    // through to the first row.
    if (key != 0 && DBReviews->setCurrentKey(key)) {
        if (selectIt)
            DBReviews->selectKeys({key});
    } else if (QReviews->rowCount() > 0) {
        DBReviews->selection()->setCurrentRow(0);
    }
    // Each reload scrolls the view back to the first column.
    DBReviews->horizontalScrollBar()->setValue(0);
    updateReviewActions();
    showReviewText();
}

void TFGoodsVoice::updateReviewActions()
{
    // isActive is tested first, so a cleared or failed model disables the row actions just as an
    // empty one does.
    const bool rows = QReviews->isActive() && QReviews->rowCount() > 0;
    // Get, send and add are not in this list, so they stay enabled. A name with no entry in
    // m_actions is skipped.
    for (const char16_t *name :
         {u"AGoodsVoiceEdit", u"AGoodsVoiceDel", u"AMailTo", u"AGoodsPage", u"ACopyName", u"ACopyIP"})
        if (QAction *a = m_actions.value(QString::fromUtf16(name)))
            a->setEnabled(rows);
}

void TFGoodsVoice::showReviewText()
{
    const int row = DBReviews->currentRow();
    // With no current row (-1) the pane is emptied.
    MText->setPlainText(row >= 0 ? QReviews->value(row, u"mess_text"_s).toString() : QString());
}

void TFGoodsVoice::copyReviewField(const QString &field)
{
    const int row = DBReviews->currentRow();
    if (row < 0)
        return;
    QApplication::clipboard()->setText(QReviews->value(row, field).toString());
}

bool TFGoodsVoice::ATestChangesExecute()
{
    // Returns true when there is nothing marked or the user declines to send, so the caller goes
    // on. Only a send that fails returns false.
    if (!QReviews->isActive() || QReviews->rowCount() == 0 || !cr::hasMarkedReviews(m_shop.database))
        return true;
    if (!platform::Messages::askYesNo(this, u"Сохранить изменения?"_s, windowTitle()))
        return true;
    return sendReviewChanges();
}

bool TFGoodsVoice::sendReviewChanges()
{
    // The change records are built from the rows marked in the local database. Empty records mean
    // no marks: the user is told, and this counts as success.
    const QString records = cr::reviewChangeRecords(m_shop.database);
    if (records.isEmpty()) {
        platform::Messages::information(this, u"Нет данных для обновления!"_s, windowTitle());
        return true;
    }
    core::channel::Reply reply;
    // A failed exchange returns false before anything local is touched, so the marks stay for a
    // later send.
    if (!exchange(cr::saveReviewsRequest(records), reply))
        return false;
    // The current key is read before the model is cleared, because clearing loses the current row.
    // The list reopens on that key afterwards.
    const qint64 current = DBReviews->currentKey();
    QReviews->clear();
    // The marks are settled in the local table only after the server took the records. If settling
    // fails inside guarded, the method returns false even though the list is still reopened.
    const bool settled = platform::guarded(this, [this] { cr::settleReviewChanges(m_shop.database); });
    if (settled)
        platform::Messages::information(this, u"Обновление отзывов выполнено!"_s, windowTitle());
    openReviews(current);
    DBReviews->setFocus();
    return settled;
}

void TFGoodsVoice::AGoodsVoiceGetExecute()
{
    bool kept = false;
    // The check runs inside guarded. If it fails there, kept stays false and no fetch is made.
    platform::guarded(this, [&] { kept = ATestChangesExecute(); });
    // Marks that were to be sent and could not be are not thrown away by a new list.
    if (!kept)
        return;
    if (!m_get)
        m_get = new TFGoodsVoiceGet(this);
    const std::optional<TFGoodsVoiceGet::Query> query = m_get->choose(m_shop);
    if (!query)
        return;
    const qint64 current = DBReviews->currentKey();
    QReviews->clear();
    core::channel::Reply reply;
    content::listing::ListingCounts counts;
    // loadListing runs only when the exchange succeeded. It writes the reply's reviews section
    // into store_comment and fills counts.
    const bool loaded = exchange(cr::fetchReviewsRequest(query->goodsId, query->lastDays), reply) &&
                        loadListing(reply, cr::kReviewsSection, u"store_comment", counts);
    // The list shows what the table holds, whether the request went through or not.
    openReviews(loaded ? 0 : current);
    // When the listing was cut short, the warning reports the total count and the transferred
    // count.
    if (loaded && counts.cut())
        platform::Messages::warning(this, cr::reviewsCutWarning(*counts.total, *counts.transfer), windowTitle());
    DBReviews->setFocus();
}

void TFGoodsVoice::AGoodsVoiceSendExecute()
{
    // Nothing is sent from an empty or inactive list. The result of sendReviewChanges is not
    // needed here.
    if (!QReviews->isActive() || QReviews->rowCount() == 0)
        return;
    sendReviewChanges();
}

void TFGoodsVoice::AGoodsVoiceEditExecute()
{
    const int row = DBReviews->currentRow();
    if (!QReviews->isActive() || row < 0)
        return;
    if (!m_edit)
        m_edit = new TFGoodsVoiceEdit(this);
    // The review is identified by its key rather than its row index, because openReviews reloads
    // the model and row indexes can change.
    const qint64 id = QReviews->key(row);
    const std::optional<TFGoodsVoiceEdit::Edited> edited = m_edit->edit(
        m_shop,
        {QReviews->value(row, u"set_voice"_s).toInt(), QReviews->value(row, u"name"_s).toString(),
         QReviews->value(row, u"email"_s).toString(), QReviews->value(row, u"mess_text"_s).toString()},
        QReviews->value(row, u"store_id"_s).toLongLong(), QReviews->value(row, u"store_name"_s).toString(), true);
    if (!edited)
        return;
    // The edit is written only to the local table. It reaches the server with the next send.
    cr::editReview(m_shop.database, id, edited->review);
    // The selection is cleared first, so that reopening selects only the edited row.
    DBReviews->selection()->clearSelection();
    openReviews(id, true);
}

void TFGoodsVoice::AGoodsVoiceAddExecute()
{
    if (!m_edit)
        m_edit = new TFGoodsVoiceEdit(this);
    // A new comment takes the goods of the current row by default. With no row the goods is 0, and
    // the dialog will not accept until goods are picked.
    const int row = QReviews->isActive() ? DBReviews->currentRow() : -1;
    const qint64 goodsId = row >= 0 ? QReviews->value(row, u"store_id"_s).toLongLong() : 0;
    const QString goodsName = row >= 0 ? QReviews->value(row, u"store_name"_s).toString() : QString();
    const std::optional<TFGoodsVoiceEdit::Edited> comment = m_edit->edit(
        m_shop, {0, u"Администратор"_s, cr::adminEmail(m_shop.database), QString()}, goodsId, goodsName, false);
    if (!comment)
        return;
    core::channel::Reply reply;
    // The comment goes to the server at once. It is not written to the local table here.
    if (!exchange(cr::addCommentRequest(comment->review, comment->goodsId), reply))
        return;
    platform::Messages::warning(this, u"Ваш комментарий был успешно добавлен!"_s, windowTitle());
}

void TFGoodsVoice::AGoodsVoiceDelExecute()
{
    if (!QReviews->isActive() || QReviews->rowCount() == 0)
        return;
    if (!platform::Messages::askYesNo(this, u"Действительно удалить выбранные отзывы?"_s, windowTitle()))
        return;
    const qint64 current = DBReviews->currentKey();
    // The current row is added to the selected keys, so a delete with nothing selected still
    // removes the focused review.
    QList<qint64> keys = DBReviews->selectedKeys();
    if (current != 0 && !keys.contains(current))
        keys.append(current);
    // Here the rows are only marked. The marks are carried to the server with the next send.
    cr::markReviewsRemoved(m_shop.database, keys);
    DBReviews->selection()->clearSelection();
    openReviews(current, true);
}

void TFGoodsVoice::AGoodsPageExecute()
{
    const int row = DBReviews->currentRow();
    if (row < 0)
        return;
    // The address alone: a user name or password stays in the keyring.
    const QString shopAddress = core::channel::ShopConnectionStore(m_shop.id, m_shop.folder, false).load().url;
    const QString address = catalog::goodsAddress(shopAddress, QReviews->value(row, u"store_id"_s).toLongLong(), {});
    // Without a shop address the page would be "/goods.php?id=..", which the
    // desktop takes for a local file.
    if (!platform::isWebPageAddress(address)) {
        platform::Messages::error(
            this, u"Адрес магазина не задан: укажите его в параметрах соединения с сервером."_s, windowTitle());
        return;
    }
    platform::openWebPage(address);
}

void TFGoodsVoice::AMailToExecute()
{
    const int row = DBReviews->currentRow();
    if (row < 0)
        return;
    const QString email = QReviews->value(row, u"email"_s).toString().trimmed();
    // The trimmed address must pass isPlainMailAddress before the mail program is opened.
    // Otherwise the error message shows the address that was refused.
    if (!platform::isPlainMailAddress(email)) {
        platform::Messages::error(
            this, u"Адрес электронной почты посетителя \"%1\" не может быть открыт в почтовой программе."_s.arg(email),
            windowTitle());
        return;
    }
    platform::openMailTo(email);
}

void TFGoodsVoice::ACommGoBlockIPExecute()
{
    const int row = DBReviews->currentRow();
    // With no current row, an empty string is passed on as the address.
    addToBlockList(row >= 0 ? QReviews->value(row, u"ip"_s).toString() : QString());
}
