/*
 * Backs the news windows: caption lists and the column mapping of a news block row, control rules
 * by news kind, and the items of a block in news_content. Attachment files are kept under the
 * shop's Files folder as news_attach followed by the item id and the shown name's extension. That
 * naming lets commitAttachment and the delete functions find a file from a row alone. Deleting
 * items collects their file paths first, deletes the rows, and only then removes the files.
 */
#include "content/news/News.h"

#include "content/ContentRows.h"
#include "core/maintenance/FileNames.h"
#include "core/sql/Sql.h"
#include "core/sql/Transaction.h"
#include "platform/Failure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

#include <filesystem>
#include <system_error>

using namespace Qt::StringLiterals;

namespace content {

QStringList newsKindCaptions()
{
    return {u"Ручное добавление новостей"_s, u"Автомат: прайс-лист"_s, u"Автомат: товары со скидкой"_s,
            u"Автомат: хиты продаж"_s, u"Автомат: новые поступления"_s};
}

QStringList newsPeriodCaptions()
{
    return {u"каждый день"_s, u"каждую неделю"_s, u"каждый месяц"_s};
}

QStringList newsColumns()
{
    // These are the same columns that newsDetailsOf reads and newsValues writes.
    return {u"descr"_s, u"place_code"_s, u"top_how"_s, u"subscribe"_s, u"rss"_s,
            u"ishidden"_s, u"for_buyer"_s, u"ishtml"_s, u"istype"_s, u"isperiod"_s};
}

NewsDetails newsDetailsOf(const QVariantMap &row)
{
    NewsDetails d;
    d.descr = row.value(u"descr"_s).toString();
    d.placeCode = row.value(u"place_code"_s).toString();
    // An empty count shows as the spin box's least value.
    d.topHow = qBound(1, row.value(u"top_how"_s).toInt(), 1000);
    d.subscribe = row.value(u"subscribe"_s).toBool();
    d.rss = row.value(u"rss"_s).toBool();
    d.isHidden = row.value(u"ishidden"_s).toBool();
    d.forBuyer = row.value(u"for_buyer"_s).toBool();
    d.isHtml = row.value(u"ishtml"_s).toBool();
    // Kind 0 is manual entry; newsControls treats any other kind as automatic.
    d.kind = row.value(u"istype"_s).toInt();
    d.period = row.value(u"isperiod"_s).toInt();
    return d;
}

QVariantMap newsValues(const NewsDetails &d)
{
    return {{u"descr"_s, d.descr},        {u"place_code"_s, d.placeCode}, {u"top_how"_s, d.topHow},
            {u"subscribe"_s, d.subscribe}, {u"rss"_s, d.rss},              {u"ishidden"_s, d.isHidden},
            {u"for_buyer"_s, d.forBuyer},  {u"ishtml"_s, d.isHtml},        {u"istype"_s, d.kind},
            {u"isperiod"_s, d.period}};
}

QVariantMap newNewsDefaults()
{
    // descr, top_how and for_buyer are left out of the defaults.
    return {{u"place_code"_s, QString::fromUtf16(kNewsPlaceCode)},
            {u"subscribe"_s, true},
            {u"rss"_s, false},
            {u"ishidden"_s, false},
            {u"ishtml"_s, true},
            {u"istype"_s, 0},
            {u"isperiod"_s, 0}};
}

NewsControls newsControls(int kind, bool hiddenSet)
{
    NewsControls c;
    // For an automatic kind, the hidden box is grayed and disabled, the period is shown, and RSS,
    // buyers-only and placement are disabled. For a manual kind, placement is also off while
    // hidden is set.
    const bool automatic = kind != 0;
    c.hiddenGrayed = automatic;
    c.hiddenEnabled = !automatic;
    c.periodVisible = automatic;
    c.rssEnabled = !automatic;
    c.forBuyerEnabled = !automatic;
    c.placeEnabled = !automatic && !hiddenSet;
    return c;
}

bool storedHidden(int kind, bool hiddenSet)
{
    // Automatic news is never stored as hidden, whatever the box holds.
    return kind == 0 && hiddenSet;
}

// --- items -------------------------------------------------------------------------

QString newsItemsSql()
{
    // SQLite formats date_text for display. Items with the same time list the higher id first.
    return u"SELECT id, news_id, name, date_time, strftime('%d.%m.%Y %H:%M', date_time) AS date_text, attach "
           u"FROM news_content WHERE news_id = ? ORDER BY date_time DESC, id DESC"_s;
}

qint64 addNewsItemRow(const QSqlDatabase &db)
{
    // Inserts a blank row only to obtain an id; storeNewNewsItem later sets the row's block and
    // fields under that id.
    QSqlQuery insert = core::db::runSql(db, u"INSERT INTO news_content (name) VALUES ('')"_s);
    return insert.lastInsertId().toLongLong();
}

namespace {

QVariantList itemValues(const NewsItem &item)
{
    // The time picker shows minutes: what is stored has no seconds.
    QDateTime moment = item.dateTime;
    // For example, 10:15:42 becomes 10:15:00, and the date is unchanged.
    moment.setTime(QTime(moment.time().hour(), moment.time().minute()));
    // This order matches the SET list of writeNewsItem: date_time, name, attach, descr, content.
    return {dateTimeText(moment), cutToColumn(u"news_content", u"name", item.name),
            cutToColumn(u"news_content", u"attach", item.attach), item.descr, item.content};
}

} // namespace

void storeNewNewsItem(const QSqlDatabase &db, qint64 id, qint64 newsId, const NewsItem &item)
{
    QVariantList values = itemValues(item);
    // news_id goes first, as in this SET list, and the id goes last for the WHERE.
    values.prepend(newsId);
    values.append(id);
    core::db::runSql(db,
                     u"UPDATE news_content SET news_id = ?, date_time = ?, name = ?, attach = ?, descr = ?, "
                     u"content = ? WHERE id = ?"_s,
                     values);
}

void writeNewsItem(const QSqlDatabase &db, qint64 id, const NewsItem &item)
{
    QVariantList values = itemValues(item);
    values.append(id);
    core::db::runSql(
        db, u"UPDATE news_content SET date_time = ?, name = ?, attach = ?, descr = ?, content = ? WHERE id = ?"_s,
        values);
}

std::optional<NewsItem> readNewsItem(const QSqlDatabase &db, qint64 id)
{
    QSqlQuery query = core::db::runSql(
        db, u"SELECT date_time, name, attach, descr, content FROM news_content WHERE id = ?"_s, {id});
    if (!query.next())
        return std::nullopt;
    NewsItem item;
    // A stored text in any other format gives an invalid QDateTime.
    item.dateTime = QDateTime::fromString(query.value(0).toString(), u"yyyy-MM-dd hh:mm:ss"_s);
    item.name = query.value(1).toString();
    item.attach = query.value(2).toString();
    item.descr = query.value(3).toString();
    item.content = query.value(4).toString();
    return item;
}

QString newsAttachName(qint64 id, const QString &attachName)
{
    const qsizetype dot = attachName.lastIndexOf(u'.');
    // For example, id 12 and "report.v2.pdf" give "news_attach12.pdf", and a name with no dot
    // gives "news_attach12".
    return u"news_attach"_s + QString::number(id) + (dot < 0 ? QString() : attachName.mid(dot));
}

QString newsAttachPath(const QString &shopFolder, qint64 id, const QString &attachName)
{
    // Callers treat an empty result as a name that cannot be used for a file in Files.
    return core::maintenance::childPath(QDir(shopFolder).filePath(u"Files"_s), newsAttachName(id, attachName));
}

void commitAttachment(const QString &shopFolder, qint64 id, const AttachmentEdit &edit)
{
    // The path of the copy made for the name stored so far, if the row has one.
    const QString old = edit.stored.isEmpty() ? QString() : newsAttachPath(shopFolder, id, edit.stored);
    // A new file was chosen and a name is shown, so that file is copied in.
    if (!edit.chosenPath.isEmpty() && !edit.shown.isEmpty()) {
        const QString target = newsAttachPath(shopFolder, id, edit.shown);
        if (target.isEmpty())
            throw platform::Failure(u"Недопустимое имя файла \"%1\"."_s.arg(edit.shown));
        QDir().mkpath(QFileInfo(target).absolutePath());
        // Copied beside the target first and renamed over it, so a failed copy
        // leaves the copy that was there.
        const QString part = target + u".part"_s;
        // Removes any leftover part file before the copy starts.
        QFile::remove(part);
        QFile source(edit.chosenPath);
        if (!source.copy(part)) {
            const QString reason = source.errorString();
            QFile::remove(part);
            throw platform::Failure(u"Не удалось скопировать файл \"%1\" в \"%2\": %3"_s.arg(
                QDir::toNativeSeparators(edit.chosenPath), QDir::toNativeSeparators(target), reason));
        }
        std::error_code error;
        // std::filesystem::rename replaces an existing target, which QFile::rename would refuse to
        // do.
        std::filesystem::rename(QFile::encodeName(part).toStdString(), QFile::encodeName(target).toStdString(), error);
        if (error) {
            QFile::remove(part);
            throw platform::Failure(u"Не удалось записать файл \"%1\": %2"_s.arg(
                QDir::toNativeSeparators(target), QString::fromLocal8Bit(error.message())));
        }
        // A new extension gives a different target, so the old copy is removed; a target with the
        // same name has just been overwritten.
        if (!old.isEmpty() && old != target)
            QFile::remove(old);
        return;
    }
    // The name was cleared and no file was chosen, so the stored copy is deleted. A chosen path
    // with an empty shown name also ends up here.
    if (edit.shown.isEmpty() && !old.isEmpty())
        QFile::remove(old);
}

namespace {

// The attachment copies of the rows `where` selects (bound to `values`).
QStringList attachmentCopies(const QSqlDatabase &db, const QString &shopFolder, const QString &column,
                             const QList<qint64> &keys)
{
    QStringList paths;
    // The keys are bound in the same 500-key blocks that deleteRowsById uses.
    constexpr qsizetype kBlock = 500;
    for (qsizetype from = 0; from < keys.size(); from += kBlock) {
        const QList<qint64> block = keys.mid(from, kBlock);
        QVariantList values;
        for (qint64 key : block)
            values.append(key);
        // Within this file, `column` is either "id" or "news_id"; rows with an empty attach have
        // no copy, so they are skipped.
        QSqlQuery query = core::db::runSql(
            db,
            u"SELECT id, attach FROM news_content WHERE %1 IN (%2) AND attach <> ''"_s.arg(
                column, QStringList(block.size(), u"?"_s).join(u',')),
            values);
        while (query.next()) {
            // A path that cannot be built is left out rather than failing the whole delete.
            const QString path = newsAttachPath(shopFolder, query.value(0).toLongLong(), query.value(1).toString());
            if (!path.isEmpty())
                paths.append(path);
        }
    }
    return paths;
}

} // namespace

void deleteNewsItems(const QSqlDatabase &db, const QString &shopFolder, const QList<qint64> &ids)
{
    const QStringList copies = attachmentCopies(db, shopFolder, u"id"_s, ids);
    deleteRowsById(db, u"news_content", ids);
    // The files go once the rows are gone: a failed delete keeps both.
    for (const QString &path : copies)
        QFile::remove(path);
}

void deleteBlockAttachments(const QSqlDatabase &db, const QString &shopFolder, const QList<qint64> &newsIds)
{
    // Only the files of the block's items are removed here; the news_content rows themselves are
    // not deleted.
    for (const QString &path : attachmentCopies(db, shopFolder, u"news_id"_s, newsIds))
        QFile::remove(path);
}

} // namespace content
