/*
 * Builds a fresh description for each goods of the shop or of one section's branch. The layout and
 * display values are prepared first, and all goods names, the ids already described and picture
 * sources are read in bulk before the loop. For each goods the picture file, document and page are
 * made, the page is written as a pending part, and the rows are replaced inside a savepoint of the
 * open batch transaction. A batch commits after 300 goods or one second; its pending pages are
 * then put in place, and a scope guard drops those of an uncommitted batch.
 */
#include "catalog/descriptions/DescrMaker.h"

#include "catalog/descriptions/DescrPage.h"
#include "catalog/descriptions/DescrRenderer.h"
#include "catalog/descriptions/DescrStore.h"
#include "core/pictures/IconSettings.h"
#include "core/shopdb/Counters.h"
#include "core/sql/Sql.h"
#include "core/sql/Transaction.h"
#include "platform/Failure.h"
#include "platform/Win1251.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSqlQuery>

#include <memory>

using namespace Qt::StringLiterals;

namespace catalog::descriptions {

namespace {

// Example: at 2 ms a goods the 300-goods limit commits first, after 600 ms; at 10 ms a goods the
// one-second limit commits after about 100 goods.
constexpr int k_commitEvery = 300;
constexpr qint64 k_commitAfterMs = 1000;

// The goods placed in a section or any section below it; one parameter, the
// section's id.
QString branchGoodsSql()
{
    // The recursive part follows tindex to child sections; UNION drops rows already produced, so a
    // section reached twice is not walked again. DISTINCT lists a goods placed in several sections
    // of the branch once.
    return u"WITH RECURSIVE branch(id) AS (SELECT ? UNION "
           u"SELECT topic.id FROM topic JOIN branch ON topic.tindex = branch.id) "
           u"SELECT DISTINCT store_id FROM topic_store WHERE topic_id IN (SELECT id FROM branch)"_s;
}

} // namespace

bool isPlainFileName(const QString &name)
{
    // Examples: "A-12" passes; "", ".", "..", "a/b", "a\b" and any name with a control character
    // fail.
    if (name.isEmpty() || name == u"."_s || name == u".."_s)
        return false;
    for (const QChar c : name)
        if (c == u'/' || c == u'\\' || c.unicode() < 0x20)
            return false;
    return true;
}

std::optional<MakerExample> makerExample(const QSqlDatabase &db)
{
    // The highest elem_id picks the big picture of the most recent goods; its full settings come
    // from loadIconRow by code.
    QSqlQuery q = core::db::runSql(
        db, u"SELECT code FROM icons WHERE name_table = 'store_apendix_big' ORDER BY elem_id DESC LIMIT 1"_s);
    if (!q.next())
        return std::nullopt;
    const std::optional<core::pictures::IconRow> row = core::pictures::loadIconRow(db, q.value(0).toString());
    // Nothing is returned when no such picture exists or its row cannot be loaded.
    if (!row)
        return std::nullopt;
    MakerExample example;
    example.code = row->code;
    example.elemId = row->elemId;
    example.picture.box = QSize(row->iconW, row->iconH);
    example.picture.position = QPoint(row->iconX, row->iconY);
    example.picture.center = row->center;
    example.picture.frameFile = row->borderUrl;
    example.picture.transColor = row->colorTrans;
    example.picture.backColor = row->colorBack;
    example.picture.margin = row->borderWidth;
    return example;
}

QList<qint64> makerGoods(const QSqlDatabase &db, const std::optional<qint64> &topicId)
{
    // Both branches order by id, so a run visits goods in the same order each time.
    QSqlQuery q = topicId ? core::db::runSql(db, branchGoodsSql() + u" ORDER BY store_id"_s, {*topicId})
                          : core::db::runSql(db, u"SELECT id FROM store ORDER BY id"_s);
    QList<qint64> ids;
    while (q.next())
        ids.append(q.value(0).toLongLong());
    return ids;
}

MakerResult runDescrMaker(const QSqlDatabase &db, const QString &shopDir, const DescrMakerSettings &s,
                          MakerLog &log, const platform::Progress &progress)
{
    // Checked before any goods is touched.
    const DisplaySettings display = checkDisplay(s.apendixType, s.display);
    // The layout is given to the renderer once, from a document built only for this, before any
    // goods is read or changed.
    DescrRenderer renderer(shopDir);
    {
        pugi::xml_document probe;
        buildDocument(s.layout, probe);
        renderer.layout(layoutName(probe.document_element()));
    }

    const QList<qint64> ids = makerGoods(db, s.onlyTopicId);
    const QString files = shopDir + u"/Files/"_s;
    MakerResult result;

    // Goods rows of the whole list in one statement, not one query per goods.
    QHash<qint64, std::pair<QString, QString>> goods; // id -> article, name
    QSet<qint64> described;
    {
        // Of a section's goods only: the rest of a large catalogue is not read.
        QSqlQuery q = s.onlyTopicId ? core::db::runSql(db,
                                                       u"SELECT id, code, name FROM store WHERE id IN ("_s +
                                                           branchGoodsSql() + u')',
                                                       {*s.onlyTopicId})
                                    : core::db::runSql(db, u"SELECT id, code, name FROM store"_s);
        // A listed goods with no store row is missing here and is skipped silently in the loop.
        while (q.next())
            goods.insert(q.value(0).toLongLong(), {q.value(1).toString(), q.value(2).toString()});
        // The whole table is read: a goods outside the branch is simply never looked up.
        QSqlQuery a = core::db::runSql(db, u"SELECT id FROM store_apendix"_s);
        while (a.next())
            described.insert(a.value(0).toLongLong());
    }
    QHash<qint64, QString> goodsPictures; // id -> source of the goods picture
    // Goods picture sources are read only when pictures are formed from them (imageFrom 0).
    if (s.formPictures && s.imageFrom == 0) {
        QSqlQuery q = core::db::runSql(db, u"SELECT elem_id, base_url FROM icons WHERE name_table = 'store'"_s);
        while (q.next())
            goodsPictures.insert(q.value(0).toLongLong(), q.value(1).toString());
    }

    // Prepared once: the run goes through every goods.
    QSqlQuery deleteOld = core::db::prepare(db, u"DELETE FROM store_apendix WHERE id = ?"_s);
    QSqlQuery updateGoods = core::db::prepare(
        db, u"UPDATE store SET apendix_type = ?, xpos = ?, ypos = ?, w = ?, h = ? WHERE id = ?"_s);
    // The document as UTF-8 bytes cast to the column's text: no detour through UTF-16.
    QSqlQuery insertNew =
        core::db::prepare(db, u"INSERT INTO store_apendix (id, xml_data) VALUES (?, CAST(? AS TEXT))"_s);
    // Binds the values by position in the order given, then executes the prepared query.
    const auto run = [](QSqlQuery &q, const QVariantList &values) {
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, values[i]);
        core::db::execPrepared(q);
    };

    auto transaction = std::make_unique<core::db::Transaction>(db);
    // The new pages of the batch wait beside the old ones until its commit
    // puts them in place; a batch rolled back (a database error) drops them.
    QList<qint64> pages;
    // After each commit pages is empty, so the guard acts only when an exception leaves a batch
    // uncommitted.
    const auto dropPending = qScopeGuard([&] {
        for (const qint64 id : std::as_const(pages))
            dropPagePart(pagePath(shopDir, id));
    });
    QElapsedTimer sinceCommit;
    sinceCommit.start();
    int inBatch = 0;
    // The transaction is committed and released before any page moves, so a page goes in place
    // only once its rows are committed. A page that cannot be placed is logged and the rest still
    // are.
    const auto commit = [&] {
        transaction->commit();
        transaction.reset();
        for (const qint64 id : std::as_const(pages)) {
            try {
                placePagePart(pagePath(shopDir, id));
            } catch (const platform::Failure &failure) {
                log.addFailure(failure.message());
            }
        }
        pages.clear();
        inBatch = 0;
        sinceCommit.restart();
    };

    const QString separator = QString(50, u'=');
    qint64 done = 0;
    bool keepGoing = true;
    for (const qint64 id : ids) {
        if (!keepGoing)
            break;
        const auto row = goods.constFind(id);
        if (row == goods.constEnd())
            continue;
        const QString &article = row->first;
        const QString &name = row->second;
        const bool hasOld = described.contains(id);
        if (s.onlyNew && hasOld) {
            ++result.skipped;
            continue;
        }
        // Opened lazily after a commit, so a skipped tail of goods opens no empty transaction.
        if (!transaction)
            transaction = std::make_unique<core::db::Transaction>(db);
        const bool articleUsable = isPlainFileName(article);

        log.add(separator);
        log.add(u" ["_s + article + u"] "_s + name);
        log.add(separator);

        DescrDocument document = s.layout;
        document.title = name;
        document.images.clear();

        // The picture: its file is made now; its record goes in with the rows.
        std::optional<core::pictures::IconRow> iconRow;
        QString source;
        if (s.formPictures) {
            if (s.imageFrom == 1) {
                // Both the usable article and an existing regular file are required; otherwise the
                // goods gets no picture.
                if (articleUsable && QFileInfo(s.imageFolder + u'/' + article + u".jpg"_s).isFile())
                    source = s.imageFolder + u'/' + article + u".jpg"_s;
            } else {
                source = goodsPictures.value(id);
            }
        }
        if (!source.isEmpty()) {
            const QString kind = pictureKind(BigPicture);
            // The counter advances even if forming the picture fails below.
            const QString code = pictureCode(kind, id, core::db::nextCounter(db, kind + u"_num"_s));
            core::pictures::IconRow icon;
            icon.code = code;
            icon.kind = kind;
            icon.elemId = id;
            icon.baseUrl = source;
            core::pictures::IconRequest request = s.picture;
            request.sourceFile = source;
            request.crop = QRect();
            const core::pictures::IconResult formed = core::pictures::formIcon(request);
            QString why;
            // Only when the picture is formed and its JPEG written does the document get the
            // picture and the icon its measured geometry.
            if (formed.ok() && core::pictures::writeIconFile(formed.picture, files + code + u".jpg"_s, s.quality, &why)) {
                log.add(u"Изображение"_s + u" ["_s + code + u"] "_s + u" успешно сформировано из файла: "_s + source);
                icon.baseW = formed.geometry.crop.width();
                icon.baseH = formed.geometry.crop.height();
                icon.iconW = formed.geometry.box.width();
                icon.iconH = formed.geometry.box.height();
                icon.iconX = formed.geometry.position.x();
                icon.iconY = formed.geometry.position.y();
                icon.center = s.picture.center;
                icon.borderUrl = s.picture.frameFile;
                icon.colorTrans = s.picture.transColor;
                icon.colorBack = s.picture.backColor;
                icon.borderWidth = s.picture.margin;
                document.images.append({BigPicture, code, QString()});
            } else {
                log.addFailure(u"Изображение"_s + u" ["_s + code + u"] "_s + u" не удалось сформировать из файла: "_s +
                               source);
            }
            iconRow = icon;
        }

        // A single space rather than empty, so buildDocument gives Description a text node even
        // when no file text is read.
        document.description = u" "_s;
        if (s.textFromFiles && articleUsable) {
            const QString path = s.textFolder + u'/' + article + u".htm"_s;
            // QFile refuses to open a folder: no separate look at the path first.
            QFile file(path);
            // A missing or unreadable file leaves the single space; its bytes are decoded as
            // Windows-1251.
            if (file.open(QIODevice::ReadOnly))
                document.description = platform::Win1251::decode(file.readAll());
        }

        pugi::xml_document xml;
        buildDocument(document, xml);
        // A render failure is not caught here: it leaves the loop, and the guard drops the batch's
        // pending pages.
        const QString page = renderer.render(xml.document_element());
        // The page first: a goods whose page cannot be written keeps its old
        // description, and the picture formed for the new one goes again.
        try {
            writePagePart(pagePath(shopDir, id), pageBytes(page));
        } catch (const platform::Failure &failure) {
            // The picture file just written is removed, and the goods keeps its old rows; it still
            // counts toward progress.
            if (iconRow)
                QFile::remove(files + iconRow->code + u".jpg"_s);
            log.addFailure(failure.message());
            ++result.failed;
            keepGoing = platform::report(progress, ++done, ids.size());
            continue;
        }
        pages.append(id);

        {
            core::db::Transaction savepoint(db);
            if (hasOld) {
                // The old row is deleted before the insert, so the goods ends with just the new
                // document.
                run(deleteOld, {id});
                log.add(u"Удаляем предыдущее описание."_s);
            }
            run(updateGoods, {display.apendixType, display.xpos, display.ypos, display.w, display.h, id});
            run(insertNew, {id, documentBytes(xml)});
            if (iconRow)
                core::pictures::saveIconRow(db, *iconRow);
            savepoint.commit();
        }
        ++result.made;

        log.add(QString(100, u'-'));
        log.add(QString());
        keepGoing = platform::report(progress, ++done, ids.size());
        // The batch commits on whichever limit is reached first; the counter and timer restart
        // inside commit.
        if (++inBatch >= k_commitEvery || sinceCommit.elapsed() >= k_commitAfterMs)
            commit();
    }
    // Commits the last, partial batch and places its pages; nothing is open when the last goods
    // closed a batch.
    if (transaction)
        commit();
    return result;
}

} // namespace catalog::descriptions
