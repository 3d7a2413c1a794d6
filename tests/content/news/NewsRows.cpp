/*
 * Writes and reads rows of the news and news_content tables for the news tests, each helper
 * running a single statement through the dbtest helpers on the caller's database. Writers return
 * whether that statement ran; readers return one value, a list of ids or a list of texts, in
 * whatever order the table yields, since no query sorts.
 */
#include "tests/content/news/NewsRows.h"

#include "tests/core/shopdb/ShopDbFixture.h"

using namespace Qt::StringLiterals;

namespace newsrows {

bool addBlock(const QSqlDatabase &db, qint64 id, int absindex, int level, qint64 parent)
{
    // The parent argument is stored in tindex; isfolder and istype are fixed at 0 and the place at
    // 'right'.
    return dbtest::exec(
        db,
        u"INSERT INTO news (id, name, isfolder, tlevel, tindex, absindex, istype, place_code) "
        u"VALUES (?, ?, 0, ?, ?, ?, 0, 'right')"_s,
        {id, u"Блок %1"_s.arg(id), level, parent, absindex});
}

bool addOneItemToEachOfBlocks1To3(const QSqlDatabase &db)
{
    return dbtest::exec(db, u"INSERT INTO news_content (id, news_id, name, attach) VALUES "
                            u"(1, 1, 'a', 'a.pdf'), (2, 2, 'b', 'b.doc'), (3, 3, 'c', 'c.txt')"_s);
}

qint64 lastBlock(const QSqlDatabase &db)
{
    // MAX over an empty table is NULL, which converts to 0.
    return dbtest::scalar(db, u"SELECT MAX(id) FROM news"_s).toLongLong();
}

QList<qint64> blockIds(const QSqlDatabase &db)
{
    return dbtest::integers(db, u"SELECT id FROM news"_s);
}

QString newBlockSettings(const QSqlDatabase &db, qint64 id)
{
    // The columns are joined with || so one string comparison checks eleven settings; quote(descr)
    // turns a NULL description into the text NULL, since joining a NULL would make the whole
    // result NULL.
    return dbtest::scalar(
               db,
               u"SELECT isfolder || place_code || top_how || subscribe || rss || ishidden || for_buyer || "
               u"ishtml || istype || isperiod || quote(descr) FROM news WHERE id = ?"_s,
               {id})
        .toString();
}

QString blockKind(const QSqlDatabase &db, qint64 id)
{
    return dbtest::scalar(db, u"SELECT isfolder || ishidden || istype FROM news WHERE id = ?"_s, {id})
        .toString();
}

QString place(const QSqlDatabase &db, qint64 id)
{
    return dbtest::scalar(db, u"SELECT place_code FROM news WHERE id = ?"_s, {id}).toString();
}

qint64 lastItem(const QSqlDatabase &db)
{
    return dbtest::scalar(db, u"SELECT MAX(id) FROM news_content"_s).toLongLong();
}

QList<qint64> itemIds(const QSqlDatabase &db)
{
    return dbtest::integers(db, u"SELECT id FROM news_content"_s);
}

QStringList items(const QSqlDatabase &db)
{
    // Joined as "block|name|attachment", e.g. "1|a|a.pdf" after addOneItemToEachOfBlocks1To3.
    return dbtest::texts(db, u"SELECT news_id || '|' || name || '|' || attach FROM news_content"_s);
}

QStringList attachments(const QSqlDatabase &db)
{
    return dbtest::texts(db, u"SELECT attach FROM news_content"_s);
}

} // namespace newsrows
