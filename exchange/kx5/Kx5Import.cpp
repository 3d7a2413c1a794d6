/*
 * Imports a parsed KX5 file into the shop's SQLite database as one transaction, mapping the file's
 * ids onto existing rows through the profile's link lists. ImportRun::run() calls its steps in a
 * fixed order: importValues fills m_valueLinks, importGoods reads it for traits and fills
 * m_goodsIds and m_placements, then placeGoods writes the placements and makeKits reads
 * m_goodsIds. Counters are stored and pending files marked before the commit; the staged files are
 * placed only after it. Texts longer than their column are cut and each cut is logged for the
 * result.
 */
#include "exchange/kx5/Kx5Import.h"

#include "core/shopdb/Counters.h"
#include "core/sql/RawStatement.h"
#include "core/sql/Transaction.h"
#include "exchange/TextLimits.h"
#include "exchange/kx5/Kx5Values.h"
#include "exchange/kx5/Kx5Writer.h"
#include "platform/Failure.h"
#include "platform/Xml.h"

#include <QDir>
#include <QHash>
#include <QScopeGuard>
#include <QSet>

#include <algorithm>
#include <string_view>
#include <unordered_map>

using namespace Qt::StringLiterals;

namespace exchange::kx5 {
namespace {

using core::db::RawStatement;

// Incoming id to existing id. When two lines share an incoming id, QHash::insert keeps the later
// line's existing id.
QHash<qint64, qint64> linkMap(const profiles::LinkList &lines)
{
    QHash<qint64, qint64> map;
    for (const profiles::LinkLine &line : lines)
        map.insert(line.incomingId, line.existingId);
    return map;
}

// One place of a new goods in a linked section. pos is the file's position; it only orders the
// placements, because the stored position comes from a counter.
struct Placement
{
    qint64 topicId;
    qint64 goodsId;
    qint64 pos;
};

// An absent value becomes NULL instead of a number.
void bindOptional(RawStatement &q, int index, const std::optional<qint64> &value)
{
    if (value)
        q.bindInteger(index, *value);
    else
        q.bindNull(index);
}

// Money is rounded to two decimals and bound as a real in its two-decimal storage form.
void bindMoney(RawStatement &q, int index, core::Money value)
{
    q.bindReal(index, value.roundedTo(2).toStorage(2));
}

// The kind name for a description picture's numeric type. Any other type gets an empty string,
// which importDescription reads as "no code".
QString pictureKind(qint64 type)
{
    switch (type) {
    case 0:
        return u"store_apendix_big"_s;
    case 1:
        return u"store_apendix_small"_s;
    case 2:
        return u"store_apendix_large"_s;
    default:
        return {};
    }
}

// One import's state. It holds references to the request, aid and hooks, so it must not outlive
// them; runKx5Import keeps all three alive for the whole run.
class ImportRun
{
public:
    // m_pending is declared before m_icons, so it is built first. Reordering the fields would hand
    // IconImporter an unbuilt PendingFiles.
    ImportRun(const Kx5ImportRequest &request, const catalog::GoodsImportAid &aid,
              const Kx5ImportHooks &hooks)
        : r(request), m_aid(aid), m_hooks(hooks), m_handle(core::db::sqliteHandle(request.db)),
          m_counters(m_handle), m_pending(request.pictures.shopFolder),
          m_icons(request.db, request.pictures, m_pending),
          m_files(QDir(request.pictures.shopFolder).filePath(u"Files"_s))
    {
        m_infoLinks = linkMap(r.links.info);
        m_topicLinks = linkMap(r.links.topic);
        m_currencyLinks = linkMap(r.links.currency);
        m_providerLinks = linkMap(r.links.provider);
    }

    Kx5ImportResult run()
    {
        Kx5ImportResult result;
        core::db::Transaction transaction(r.db);
        // Progress counts across both phases. With 3 characteristics and 10 goods, the values
        // report 1..3 of 13 and the goods report 4..13.
        const qint64 total = r.file->infos.size() + r.file->goods.size();
        importValues(result, total);
        // A Cancel returns before commit(), so the transaction is left uncommitted and nothing of
        // the run is kept.
        if (!importGoods(result, total)) {
            result.outcome = Kx5ImportOutcome::Cancelled;
            return result;
        }
        // Placements and kits need the new goods ids, so they run only after every goods has been
        // inserted.
        placeGoods();
        makeKits();
        m_counters.store();
        m_pending.markCommitted(r.db);
        transaction.commit();
        // The database holds the run now: its files take their places.
        m_pending.place(r.db);
        result.log = std::move(m_log);
        return result;
    }

private:
    // A text as its column holds it: cut at the column's size, the cut named
    // in the run's log.
    // `kind` and `label` name the element in the log ("Товар", its name).
    QString fitted(const QString &text, const QString &table, const char *column, const QString &kind,
                   const QString &label)
    {
        // The column's declared size is looked up once per table and column and then cached. The
        // string_view key points at the column literal passed in, so that pointer must stay valid
        // for the whole run.
        const std::string_view key(column);
        auto known = m_sizes[table].find(key);
        if (known == m_sizes[table].end())
            known = m_sizes[table].emplace(key, declaredSize(table, QString::fromLatin1(column))).first;
        const int size = known->second;
        // A size of 0 or below means no declared limit, and the text is kept whole. With a size of
        // 10, a text of 15 characters is cut to 10 and logged.
        if (size <= 0 || text.size() <= size)
            return text;
        // The cut flag is not read; the log line is written because the text was longer than the
        // size.
        bool cut = false;
        QString kept = cutToSize(text, size, cut);
        // The label is shortened to 40 characters so long names do not flood the log.
        m_log.append(
            cutTextLine(u"%1 \"%2\""_s.arg(kind, label.left(40)), QString::fromLatin1(column), size));
        return kept;
    }

    void progress(qint64 done, qint64 total) { platform::report(m_hooks.progress, done, total); }

    void importValues(Kx5ImportResult &result, qint64 total)
    {
        // The values of the linked characteristics, by exact name.
        QHash<qint64, QHash<QString, qint64>> existing;
        {
            // The rows are read by ascending id, so the first name kept for a characteristic
            // belongs to its oldest value.
            RawStatement rows(m_handle, u"SELECT info_id, id, name FROM info_value ORDER BY id"_s);
            // These are the existing characteristic ids that some incoming characteristic links
            // to. Values of other characteristics are not loaded.
            QSet<qint64> linked(m_infoLinks.cbegin(), m_infoLinks.cend());
            while (rows.next()) {
                const qint64 info = sqlite3_column_int64(rows.get(), 0);
                if (!linked.contains(info))
                    continue;
                const QString name =
                    QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(rows.get(), 2)),
                                      sqlite3_column_bytes(rows.get(), 2));
                // Of equal names the oldest value is the one found.
                QHash<QString, qint64> &names = existing[info];
                if (!names.contains(name))
                    names.insert(name, sqlite3_column_int64(rows.get(), 1));
            }
        }
        RawStatement insert(m_handle, u"INSERT INTO info_value (info_id, name, pos) VALUES (?, ?, ?)"_s);
        qint64 done = 0;
        for (const Info &info : r.file->infos) {
            progress(++done, total);
            // An unlinked characteristic is skipped whole. Its values get no m_valueLinks entry,
            // so goods traits that point at them are dropped later.
            const qint64 inInfo = integerOf(info.attributes, Element::Info, "id");
            const auto link = m_infoLinks.constFind(inInfo);
            if (link == m_infoLinks.constEnd())
                continue;
            // New values are added to this map too. Two file values whose fitted names match
            // therefore share one row.
            QHash<QString, qint64> &names = existing[*link];
            for (const Value &value : info.values) {
                const QString name = fitted(value.attributes.text("name"), u"info_value"_s, "name",
                                            u"Значение"_s, value.attributes.text("name"));
                // The match uses the fitted name. A long name cut to the column size matches an
                // existing value stored with the same cut text.
                auto found = names.constFind(name);
                qint64 id;
                if (found != names.constEnd()) {
                    id = *found;
                } else {
                    insert.reset();
                    insert.bindInteger(1, *link);
                    insert.bindText(2, name);
                    insert.bindInteger(3, m_counters.next(u"info_value_pos"_s));
                    insert.next();
                    id = sqlite3_last_insert_rowid(m_handle);
                    names.insert(name, id);
                    ++result.values;
                    // Only a newly made value gets a picture. A value matched to an existing one
                    // keeps the pictures it already has.
                    if (value.icon)
                        m_icons.ImportIconRecord(*value.icon, u"info_value"_s + QString::number(id),
                                                 u"info_value"_s, id);
                }
                // Every file value, whether new or matched, is recorded under its (incoming
                // characteristic, incoming value) pair for the trait look-up.
                m_valueLinks.insert({inInfo, integerOf(value.attributes, Element::Value, "id")}, id);
            }
        }
    }

    bool importGoods(Kx5ImportResult &result, qint64 total)
    {
        // The largest id before the run is kept so the family update at the end touches only this
        // run's rows.
        RawStatement lastId(m_handle, u"SELECT COALESCE(MAX(id), 0) FROM store"_s);
        lastId.next();
        const qint64 idsBefore = sqlite3_column_int64(lastId.get(), 0);
        RawStatement insert(
            m_handle,
            u"INSERT INTO store (code, name, descr, price, disc_price, prov_price, part_proc, tax, "
            u"price_curr_id, dprice_curr_id, pprice_curr_id, provider_id, meas, status, active, step_order, "
            u"min_order, how, kind, seo_title, seo_descr, seo_keywords, seo_link, seo_alt, seo_psu, in_xml, "
            u"apendix_type, xpos, ypos, w, h) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
            u"?, ?, "
            u"?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s);
        RawStatement description(m_handle,
                                 u"INSERT INTO store_apendix (id, xml_data) VALUES (?, CAST(? AS TEXT))"_s);
        RawStatement trait(m_handle,
                           u"INSERT INTO store_info (store_id, info_id, value_id) VALUES (?, ?, ?)"_s);

        qint64 done = r.file->infos.size();
        for (const Goods &goods : r.file->goods) {
            progress(++done, total);
            // A goods with no place in a linked section gets no row and no m_goodsIds entry. Kits
            // that refer to it lose that part.
            const bool placed =
                std::any_of(goods.places().cbegin(), goods.places().cend(), [&](const Attributes &p) {
                    return m_topicLinks.contains(integerOf(p, Element::Place, "topic_id"));
                });
            if (!placed)
                continue;
            const Attributes &a = goods.attributes;
            const auto text = [&](const char *name) {
                return fitted(textOf(a, Element::Goods, name), u"store"_s, name, u"Товар"_s, a.text("name"));
            };
            // The code is fitted before the taken-code check, so the check uses the cut code. An
            // empty code is never checked.
            const QString code = text("code");
            if (!code.isEmpty() && m_aid.codeTaken(code)) {
                // Without a skipTakenCode hook, a taken code stops the import, which run() reports
                // as Cancelled.
                if (!m_hooks.skipTakenCode || !m_hooks.skipTakenCode(code))
                    return false;
                continue;
            }

            insert.reset();
            int i = 0;
            // The bind order must follow the column list, 31 in all: code, name and descr (1-3),
            // five money columns (4-8), three currencies (9-11), provider (12), meas (13), status
            // (14), active (15), four integers (16-19), six seo texts (20-25), in_xml (26), then
            // the description window (27-31).
            insert.bindText(++i, code);
            for (const char *name : {"name", "descr"})
                insert.bindText(++i, text(name));
            for (const char *name : {"price", "disc_price", "prov_price", "part_proc", "tax"})
                bindMoney(insert, ++i, moneyOf(a, Element::Goods, name));
            for (const char *name : {"curr_id", "disc_price_curr_id", "prov_price_curr_id"})
                bindOptional(insert, ++i, linked(m_currencyLinks, a, name));
            bindOptional(insert, ++i, linked(m_providerLinks, a, "provider_id"));
            insert.bindText(++i, text("meas"));
            insert.bindInteger(++i, integerOf(a, Element::Goods, "status"));
            insert.bindInteger(++i, booleanOf(a, Element::Goods, "active") ? 1 : 0);
            for (const char *name : {"step_order", "min_order", "how", "kind"})
                insert.bindInteger(++i, integerOf(a, Element::Goods, name));
            for (const char *name :
                 {"seo_title", "seo_descr", "seo_keywords", "seo_link", "seo_alt", "seo_psu"})
                insert.bindText(++i, text(name));
            insert.bindInteger(++i, booleanOf(a, Element::Goods, "in_xml") ? 1 : 0);
            // The description's window comes with a description only (texts
            // that are no whole numbers take the format's defaults); a goods
            // without one keeps the columns as a new row has them.
            for (const char *name : {"open_type", "x", "y", "w", "h"}) {
                // open_type fills apendix_type, and x, y, w, h fill xpos, ypos, w, h.
                if (goods.appendix())
                    insert.bindInteger(++i, integerOf(goods.appendix()->attributes, Element::Appendix, name));
                else
                    insert.bindNull(++i);
            }
            insert.next();
            const qint64 id = sqlite3_last_insert_rowid(m_handle);
            ++result.goods;
            if (!code.isEmpty())
                m_aid.addCode(code);
            // Incoming goods id to new row id, used by makeKits. Only goods actually inserted are
            // entered.
            m_goodsIds.insert(integerOf(a, Element::Goods, "id"), id);

            if (goods.icon)
                m_icons.ImportIconRecord(*goods.icon, u"store"_s + QString::number(id), u"store"_s, id);
            if (goods.appendix())
                importDescription(*goods.appendix(), id, description);

            // Placements are only collected here. placeGoods writes them once all goods are known,
            // sorted by the file's position.
            for (const Attributes &place : goods.places()) {
                const auto link = m_topicLinks.constFind(integerOf(place, Element::Place, "topic_id"));
                if (link != m_topicLinks.constEnd())
                    m_placements.append({*link, id, integerOf(place, Element::Place, "pos")});
            }

            QSet<qint64> infos;
            for (const Attributes &t : goods.traits()) {
                const qint64 inInfo = integerOf(t, Element::Trait, "info_id");
                const auto link = m_infoLinks.constFind(inInfo);
                // Only the first trait per existing characteristic is stored. That includes two
                // incoming characteristics linked to the same one: the second trait is skipped.
                if (link == m_infoLinks.constEnd() || infos.contains(*link))
                    continue;
                // A value that is not a value of its characteristic in the file
                // has nothing to stand for: the trait is passed over.
                const auto value = m_valueLinks.constFind({inInfo, integerOf(t, Element::Trait, "value_id")});
                if (value == m_valueLinks.constEnd())
                    continue;
                infos.insert(*link);
                trait.reset();
                trait.bindInteger(1, id);
                trait.bindInteger(2, *link);
                trait.bindInteger(3, *value);
                trait.next();
            }
        }
        // A goods is its own family: one statement for all the new goods (ids
        // only grow, so they are those above the largest one before the run).
        RawStatement family(m_handle, u"UPDATE store SET family = id WHERE id > ?"_s);
        family.bindInteger(1, idsBefore);
        family.next();
        return true;
    }

    std::optional<qint64> linked(const QHash<qint64, qint64> &links, const Attributes &a,
                                 const char *name) const
    {
        // Absent attribute or an id not in the links: both give no value.
        const std::optional<qint64> incoming = optionalIntegerOf(a, Element::Goods, name);
        if (!incoming)
            return std::nullopt;
        const auto found = links.constFind(*incoming);
        return found == links.constEnd() ? std::nullopt : std::optional<qint64>(*found);
    }

    // The description is taken by copy. The window attributes removed here, and the codes set
    // below, change only this copy.
    void importDescription(Appendix appendix, qint64 goodsId, RawStatement &insert)
    {
        // These attributes are already stored in the store row's columns, so they are kept out of
        // the stored XML.
        for (const char *name : {"open_type", "x", "y", "w", "h"})
            appendix.attributes.remove(name);
        // The copy's own pictures get their codes (a bare description gains an
        // empty content, which writes the same).
        for (Image &image : appendix.makeContent().images) {
            const std::optional<qint64> type = wholeNumber(image.attributes.text("type"));
            const QString kind = type ? pictureKind(*type) : QString();
            // Only the three kinds have codes and counters: another type keeps
            // its element but gets no code and no picture.
            if (!kind.isEmpty()) {
                // The counter is kept per kind. For example, goods 57 with counter value 3 gives
                // the kind name followed by "57_3".
                const QString code = kind + QString::number(goodsId) + u'_' +
                                     QString::number(m_counters.next(kind + u"_num"_s));
                image.attributes.set("code", code);
                if (image.icon)
                    m_icons.ImportIconRecord(*image.icon, code, kind, goodsId);
            }
            // Every image loses its icon element, so the stored XML carries only the codes.
            image.icon.reset();
        }
        pugi::xml_document document;
        appendAppendix(document, appendix);
        const QByteArray text = platform::Xml::toBytes(document);
        insert.reset();
        insert.bindInteger(1, goodsId);
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so `text` may go away after the bind.
        sqlite3_bind_text(insert.get(), 2, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        insert.next();

        // The run's pictures are not in place yet. Each code resolves to the path PendingFiles
        // currently holds for Files/<code>.jpg.
        const QString page = m_aid.renderPage(document.document_element(), [this](const QString &code) {
            return m_pending.currentPathOf(m_files + u'/' + code + u".jpg"_s);
        });
        // The page path is noted with m_pending before the page is written, so the page is handled
        // with the run's other files.
        m_pending.note(m_aid.pagePath(goodsId));
        m_aid.writePagePart(goodsId, page);
    }

    void placeGoods()
    {
        // A stable sort by the file's position keeps file order among equal positions. The counter
        // values are then taken in this sorted order.
        std::stable_sort(m_placements.begin(), m_placements.end(),
                         [](const Placement &a, const Placement &b) { return a.pos < b.pos; });
        RawStatement insert(m_handle,
                            u"INSERT INTO topic_store (topic_id, store_id, pos) VALUES (?, ?, ?)"_s);
        QSet<std::pair<qint64, qint64>> made;
        for (const Placement &p : std::as_const(m_placements)) {
            // Two places in sections that link to the same existing section would give a duplicate
            // pair. Each (section, goods) pair is written once.
            if (made.contains({p.topicId, p.goodsId}))
                continue;
            made.insert({p.topicId, p.goodsId});
            insert.reset();
            insert.bindInteger(1, p.topicId);
            insert.bindInteger(2, p.goodsId);
            insert.bindInteger(3, m_counters.next(u"topic_store_pos"_s));
            insert.next();
        }
    }

    void makeKits()
    {
        RawStatement insert(
            m_handle,
            u"INSERT INTO store_comp (base_store_id, inc_store_id, how, pos) VALUES (?, ?, ?, ?)"_s);
        for (const Goods &goods : r.file->goods) {
            if (goods.sets().isEmpty())
                continue;
            // Both the kit and each of its parts must have been imported in this run. Parts
            // outside the run are skipped.
            const auto kit = m_goodsIds.constFind(integerOf(goods.attributes, Element::Goods, "id"));
            if (kit == m_goodsIds.constEnd())
                continue;
            for (const Attributes &set : goods.sets()) {
                const auto part = m_goodsIds.constFind(integerOf(set, Element::Set, "goods_id"));
                if (part == m_goodsIds.constEnd())
                    continue;
                insert.reset();
                insert.bindInteger(1, *kit);
                insert.bindInteger(2, *part);
                insert.bindInteger(3, integerOf(set, Element::Set, "how"));
                insert.bindInteger(4, m_counters.next(u"store_comp_pos"_s));
                insert.next();
            }
        }
    }

    const Kx5ImportRequest &r;
    const catalog::GoodsImportAid &m_aid;
    const Kx5ImportHooks &m_hooks;
    sqlite3 *m_handle;
    core::db::BatchedCounters m_counters;
    PendingFiles m_pending;
    IconImporter m_icons;
    QString m_files;
    // Incoming ids to existing ids for characteristics, sections, currencies and suppliers, built
    // once in the constructor.
    QHash<qint64, qint64> m_infoLinks, m_topicLinks, m_currencyLinks, m_providerLinks;
    QHash<std::pair<qint64, qint64>, qint64> m_valueLinks; // (incoming info, incoming value) -> value
    QHash<qint64, qint64> m_goodsIds;                      // incoming goods id -> new id
    QList<Placement> m_placements;
    QStringList m_log;
    // The inner key views point at the column literals passed to fitted().
    QHash<QString, std::unordered_map<std::string_view, int>> m_sizes; // declared sizes by table and column
};

} // namespace

QString takenCodeWarning(const QString &code)
{
    return u"Товар с артикулом \"%1\" уже есть в магазине!"_s.arg(code);
}

// Builds the run and runs it. Exceptions from the run pass through to the caller.
Kx5ImportResult runKx5Import(const Kx5ImportRequest &request, const catalog::GoodsImportAid &aid,
                             const Kx5ImportHooks &hooks)
{
    ImportRun run(request, aid, hooks);
    return run.run();
}

} // namespace exchange::kx5
