/*
 * Copies the source file named by each `icons` record into a tree under a chosen folder, then
 * points the records at the copies. loadOwners reads the section tree, the goods and the
 * characteristic and parameter values once. Collector then walks the picture kinds in a fixed
 * order and builds each record's target with targetOf. It copies each distinct source once and
 * queues the record's new `base_url`; all queued changes are written together after every copy has
 * been tried. deleteCollectedSources takes the finished SourceCollection and removes the originals
 * that were copied.
 */
#include "core/maintenance/SourcePictures.h"

#include "core/shopdb/SectionTree.h"
#include "core/sql/Sql.h"
#include "core/sql/Transaction.h"
#include "core/maintenance/FileNames.h"
#include "platform/Failure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace core::maintenance {
namespace {

struct Goods
{
    QString name;
    int sectionId = 0; // its placement with the lowest section id, 0 when none
};

// Everything the target names are made of, read once.
struct Owners
{
    QHash<int, QString> sectionPaths; // section id -> "<name>_<id>/" from the top down
    QHash<int, Goods> goods;
    QHash<int, QString> infoValues;
    QHash<int, QString> paramValues;
};

// Reads only the rows of `table` that own a picture of the same kind; `table` goes into the SQL
// text itself, so callers pass only fixed table names.
QHash<int, QString> namesOf(const QSqlDatabase &db, const QString &table)
{
    QHash<int, QString> names;
    QSqlQuery query = db::runSql(db,
                                 u"SELECT id, name FROM "_s + table +
                                     u" WHERE id IN (SELECT elem_id FROM icons WHERE name_table = ?)"_s,
                                 {table});
    while (query.next())
        names.insert(query.value(0).toInt(), query.value(1).toString());
    return names;
}

Owners loadOwners(const QSqlDatabase &db)
{
    Owners owners;
    // The section tree as the main window shows it (levels in absindex order).
    const QList<SectionRow> rows = loadSectionRows(db);
    // A row's path is its parent's path plus its own part, so a parent must come before its
    // children in rows, or its path is still empty here; e.g. "Home" id 1 with child "Tools" id 3
    // gives "Home_1/" and "Home_1/Tools_3/".
    const QList<int> parents = sectionParents(rows);
    QList<QString> paths(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const int parent = parents.at(i);
        paths[i] = (parent >= 0 ? paths.at(parent) : QString()) + SafeFileName(rows.at(i).name) + u'_' +
                   QString::number(rows.at(i).id) + u'/';
        owners.sectionPaths.insert(rows.at(i).id, paths.at(i));
    }

    // GLOB 'store*' also takes the description kinds; a goods with no placement reads NULL
    // topic_id, which toInt() makes 0, so its folder normally sits directly under Goods/.
    QSqlQuery goods = db::runSql(
        db,
        u"SELECT s.id, s.name, m.topic_id FROM store s"
        u" LEFT JOIN (SELECT store_id, MIN(topic_id) AS topic_id FROM topic_store GROUP BY store_id) m"
        u" ON m.store_id = s.id WHERE s.id IN (SELECT elem_id FROM icons WHERE name_table GLOB 'store*')"_s);
    while (goods.next())
        owners.goods.insert(goods.value(0).toInt(), Goods{goods.value(1).toString(), goods.value(2).toInt()});
    owners.infoValues = namesOf(db, u"info_value"_s);
    owners.paramValues = namesOf(db, u"param_value"_s);
    return owners;
}

// Where the copy of one record's source goes.
struct Target
{
    QString folder;
    QString fileName;
    bool ownerFound = false;
};

class Collector
{
public:
    Collector(const QSqlDatabase &db, QString targetDir, const platform::Progress &progress)
        : m_db(db), m_root(std::move(targetDir)), m_progress(progress), m_owners(loadOwners(db))
    {
        // The total counts every `icons` row, while collectKind reports only rows of the kinds it
        // reads, so run() ends by reporting the full total.
        QSqlQuery count = db::runSql(db, u"SELECT count(*) FROM icons"_s);
        m_total = count.next() ? count.value(0).toInt() : 0;
    }

    SourceCollection run()
    {
        platform::report(m_progress, 0, m_total);
        collectKind(u"store"_s);
        for (const QString &kind :
             {u"store_apendix_small"_s, u"store_apendix_big"_s, u"store_apendix_large"_s}) {
            // N runs per kind across all goods, not per goods: two small pictures of one goods and
            // one of the next get IconDescrSmall_1, _2 and _3.
            m_number = 1;
            collectKind(kind);
        }
        // The sections go on counting from the enlarged description pictures.
        collectKind(u"topic"_s);
        collectKind(u"info_value"_s);
        collectKind(u"param_value"_s);
        repoint();
        platform::report(m_progress, m_total, m_total);
        return m_result;
    }

private:
    // With no owner row the kind's fallback name is used and ownerFound stays false; e.g. small
    // picture N=2 of goods "Drill" id 42 in "Home_1/Tools_3/" goes to
    // <root>/Goods/Home_1/Tools_3/Drill_42/IconDescrSmall_2.jpg.
    Target targetOf(const QString &kind, int elemId) const
    {
        const QString id = QString::number(elemId);
        if (kind.startsWith(u"store"_s)) {
            const auto goods = m_owners.goods.constFind(elemId);
            if (goods == m_owners.goods.cend())
                return {m_root + u"/Goods/"_s, u"Icon_"_s + id + u".jpg"_s, false};
            const QString folder = m_root + u"/Goods/"_s + m_owners.sectionPaths.value(goods->sectionId) +
                                   SafeFileName(goods->name) + u'_' + id + u'/';
            const QString n = QString::number(m_number);
            if (kind == u"store"_s)
                return {folder, u"Icon.jpg"_s, true};
            if (kind == u"store_apendix_small"_s)
                return {folder, u"IconDescrSmall_"_s + n + u".jpg"_s, true};
            if (kind == u"store_apendix_big"_s)
                return {folder, u"IconDescrBig_"_s + n + u".jpg"_s, true};
            return {folder, u"IconDescrLarge_"_s + n + u".jpg"_s, true};
        }
        if (kind == u"topic"_s) {
            const auto section = m_owners.sectionPaths.constFind(elemId);
            if (section == m_owners.sectionPaths.cend())
                return {m_root + u"/Topic/"_s, u"Icon_"_s + id + u".jpg"_s, false};
            return {m_root + u"/Topic/"_s + *section, u"Icon_"_s + QString::number(m_number) + u".jpg"_s,
                    true};
        }
        const bool characteristic = kind == u"info_value"_s;
        const QHash<int, QString> &values = characteristic ? m_owners.infoValues : m_owners.paramValues;
        const QString folder = m_root + (characteristic ? u"/Characteristic/"_s : u"/Parameter/"_s);
        const auto value = values.constFind(elemId);
        if (value == values.cend())
            return {folder, (characteristic ? u"Characteristic_"_s : u"Parameter_"_s) + id + u".jpg"_s,
                    false};
        return {folder, SafeFileName(*value) + u'_' + id + u".jpg"_s, true};
    }

    void collectKind(const QString &kind)
    {
        // Rowid order keeps the running numbers the same for an unchanged database.
        QSqlQuery query = db::runSql(
            m_db, u"SELECT code, elem_id, base_url FROM icons WHERE name_table = ? ORDER BY rowid"_s, {kind});
        while (query.next()) {
            platform::report(m_progress, ++m_done, m_total);
            const QFileInfo sourceInfo(query.value(2).toString());
            // A skipped record gets no entry and takes no running number.
            if (!isSourcePictureFile(sourceInfo.filePath()))
                continue;
            // This cleaned absolute path is the exact key for spotting a source shared by several
            // records.
            const QString source = QDir::cleanPath(sourceInfo.absoluteFilePath());
            const Target target = targetOf(kind, query.value(1).toInt());
            const QString targetPath = QDir::cleanPath(target.folder + target.fileName);

            const auto known = m_sourceIndex.constFind(source);
            if (known == m_sourceIndex.cend()) {
                SourceCollection::Entry entry{source, targetPath, false};
                // A source already at its target, or whose copy fails, is recorded uncopied: it is
                // not repointed, not offered for deletion and not tried again for later records.
                if (targetPath != source)
                    entry.copied = copyPicture(source, targetPath);
                m_sourceIndex.insert(source, int(m_result.entries.size()));
                m_result.entries.append(entry);
                if (entry.copied)
                    m_repoint.append({query.value(0).toString(), targetPath});
            } else {
                const SourceCollection::Entry &entry = m_result.entries.at(*known);
                // A repeated source repoints its record to the first record's copy, not to the
                // name targetOf gave this one.
                if (entry.copied && entry.copy != source)
                    m_repoint.append({query.value(0).toString(), entry.copy});
            }
            // Repeated sources still advance N, so the numbered files on disk can have gaps.
            if (target.ownerFound)
                ++m_number;
        }
    }

    static bool copyPicture(const QString &source, const QString &target)
    {
        if (!QDir().mkpath(QFileInfo(target).path()))
            return false;
        // QFile::copy will not overwrite, so whatever is at the target is removed first.
        if (QFileInfo::exists(target) && !QFile::remove(target))
            return false;
        return QFile::copy(source, target);
    }

    void repoint()
    {
        if (m_repoint.isEmpty())
            return;
        // The updates are committed together only after the last one, and repointed is set after
        // the commit.
        db::Transaction transaction(m_db);
        QSqlQuery update = db::prepare(m_db, u"UPDATE icons SET base_url = ? WHERE code = ?"_s);
        for (const auto &[code, copy] : std::as_const(m_repoint)) {
            update.bindValue(0, copy);
            update.bindValue(1, code);
            db::execPrepared(update);
        }
        transaction.commit();
        m_result.repointed = int(m_repoint.size());
    }

    QSqlDatabase m_db;
    QString m_root;
    // The caller's progress object is held by reference; the Collector must not outlive it.
    const platform::Progress &m_progress;
    Owners m_owners;
    int m_total = 0;
    int m_done = 0;
    int m_number = 1;
    QHash<QString, int> m_sourceIndex;
    QList<std::pair<QString, QString>> m_repoint; // code, copy
    SourceCollection m_result;
};

} // namespace

SourceCollection collectSourcePictures(const QSqlDatabase &db, const QString &targetDir,
                                       const platform::Progress &progress)
{
    const QString root = QDir::cleanPath(QFileInfo(targetDir).absoluteFilePath());
    if (targetDir.isEmpty() || !QDir().mkpath(root))
        throw platform::Failure(u"Не удается создать папку "_s + targetDir);
    return Collector(db, root, progress).run();
}

int deleteCollectedSources(const SourceCollection &collection, const QString &shopDir,
                           const platform::Progress &progress)
{
    // The trailing '/' keeps a sibling such as "Files2" from matching; both sides are cleaned
    // absolute paths.
    const QString generated = QDir::cleanPath(QFileInfo(shopDir + u"/Files"_s).absoluteFilePath()) + u'/';
    const int total = int(collection.entries.size());
    int deleted = 0;
    for (int i = 0; i < total; ++i) {
        const SourceCollection::Entry &entry = collection.entries.at(i);
        // A source that cannot be removed is just not counted; progress advances for every entry.
        if (entry.copied && entry.copy != entry.source && !entry.source.startsWith(generated) &&
            QFile::remove(entry.source))
            ++deleted;
        platform::report(progress, i + 1, total);
    }
    return deleted;
}

} // namespace core::maintenance
