#include "core/maintenance/FileOptimisation.h"

#include "core/sql/SchemaSql.h"
#include "core/sql/Sql.h"
#include "core/sql/Transaction.h"
#include "core/maintenance/FileNames.h"
#include "core/maintenance/TableColumns.h"
#include "platform/Failure.h"
#include "platform/Win1251.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSqlQuery>
#include <QStringDecoder>

#include <set>

using namespace Qt::StringLiterals;

namespace core::maintenance {
namespace {

// One kind of orphan record: the condition that picks its rows, the column that
// names its file and how the file is named.
struct OrphanKind
{
    QString table;
    QString nameColumn;
    QString condition;
    QString filePrefix;
    QString fileSuffix;
};

QList<OrphanKind> orphanKinds()
{
    // Owner kinds "store..." cover the goods pictures and the three kinds of
    // description pictures; GLOB keeps the prefix case-sensitive. Records with
    // elem_id 0 or below belong to no row and stay, except characteristic values.
    const auto icons = [](const QString &kindTest, bool positiveOnly, const QString &owner) {
        return OrphanKind{u"icons"_s, u"code"_s,
                          kindTest + (positiveOnly ? u" AND elem_id > 0"_s : u" AND elem_id IS NOT NULL"_s) +
                              u" AND elem_id NOT IN (SELECT id FROM "_s + owner + u" WHERE id IS NOT NULL)"_s,
                          QString(), u".jpg"_s};
    };
    return {
        icons(u"name_table GLOB 'store*'"_s, true, u"store"_s),
        icons(u"name_table GLOB 'topic*'"_s, true, u"topic"_s),
        icons(u"name_table = 'info_value'"_s, false, u"info_value"_s),
        icons(u"name_table = 'param_value'"_s, true, u"param_value"_s),
        icons(u"name_table = 'conf_unit'"_s, true, u"conf_unit"_s),
        OrphanKind{u"store_apendix"_s, u"id"_s,
                   u"id IS NOT NULL AND id NOT IN (SELECT id FROM store WHERE id IS NOT NULL)"_s,
                   u"apendix"_s, u".htm"_s},
    };
}

// The columns whose texts can hold HTML with pictures, in the order they are read.
constexpr std::pair<const char16_t *, const char16_t *> kTextColumns[] = {
    {u"store", u"descr"},
    {u"topic", u"full_descr"},
    {u"advert", u"descr"},
    {u"info", u"descr"},
    {u"condition", u"descr"},
    {u"param_value", u"descr"},
    {u"payment", u"descr"},
    {u"payment", u"pay_template"},
    {u"text_block", u"content"},
    {u"discount_order", u"descr"},
    {u"delivery", u"descr"},
    {u"discount", u"descr"},
    {u"client_field", u"descr"},
    {u"conf", u"descr"},
    {u"conf_unit", u"descr"},
    {u"partner_payment", u"descr"},
    {u"partner_main", u"rules"},
    {u"partner_main", u"advert_items"},
    {u"news", u"descr"},
    {u"news_content", u"descr"},
    {u"news_content", u"content"},
    {u"voting", u"descr"},
    {u"vote_list", u"value_descr"},
};

// The names still unreferenced, and a fast test of a text against all of them.
// Every name is looked for at each place where their common beginning occurs in
// the text ("descr_" for the pictures of HTML texts), with one hash lookup per
// distinct name length, so a text is scanned once whatever the number of names.
class NameMatcher
{
public:
    explicit NameMatcher(const QStringList &names)
    {
        for (const QString &name : names) {
            if (name.isEmpty())
                continue;
            m_names.insert(name, 0);
            m_lengths.insert(name.size());
        }
        m_prefix = names.isEmpty() ? QString() : names.first();
        for (const QString &name : names) {
            qsizetype common = 0;
            while (common < m_prefix.size() && common < name.size() && m_prefix.at(common) == name.at(common))
                ++common;
            m_prefix.truncate(common);
        }
    }

    bool isEmpty() const { return m_names.isEmpty(); }
    const QString &prefix() const { return m_prefix; }

    // Forgets every name that occurs in the text.
    void removeOccurring(const QString &text)
    {
        if (m_names.isEmpty() || text.isEmpty())
            return;
        if (m_prefix.isEmpty()) {
            for (auto it = m_names.begin(); it != m_names.end();)
                it = text.contains(it.key()) ? m_names.erase(it) : std::next(it);
            return;
        }
        for (qsizetype at = text.indexOf(m_prefix); at >= 0 && !m_names.isEmpty();
             at = text.indexOf(m_prefix, at + 1)) {
            for (const qsizetype length : m_lengths) {
                if (at + length <= text.size())
                    m_names.remove(text.mid(at, length));
            }
        }
    }

    bool contains(const QString &name) const { return m_names.contains(name); }

private:
    QHash<QString, int> m_names;
    std::set<qsizetype> m_lengths;
    QString m_prefix;
};

// Feeds every text of the column to the matcher. Only rows that hold the common
// beginning of the names are read; a missing table or column names nothing.
void matchColumn(NameMatcher &matcher, const QSqlDatabase &db, const QString &table, const QString &column)
{
    if (matcher.isEmpty() || !existingColumns(db, table).contains(column))
        return;
    const QString quotedColumn = db::quoteIdentifier(column);
    QString sql = u"SELECT "_s + quotedColumn + u" FROM "_s + db::quoteIdentifier(table);
    QVariantList values;
    if (!matcher.prefix().isEmpty()) {
        sql += u" WHERE instr("_s + quotedColumn + u", ?) > 0"_s;
        values.append(matcher.prefix());
    }
    QSqlQuery query = db::runSql(db, sql, values);
    while (query.next() && !matcher.isEmpty())
        matcher.removeOccurring(query.value(0).toString());
}

// A page of the shop folder as text: UTF-8, or Windows-1251 for an old page.
QString pageText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    if (utf8.hasError())
        text = platform::Win1251::decode(bytes);
    return text;
}

QStringList filesIn(const QString &folder, const QStringList &patterns, QDir::Filters caseFlag)
{
    QDir dir(folder);
    return dir.entryList(patterns, QDir::Files | QDir::Hidden | QDir::System | caseFlag, QDir::Name);
}

} // namespace

int optimizeFiles(const QSqlDatabase &db, const QString &shopDir, LogSink &log,
                  const platform::Progress &progress)
{
    log.clear();
    log.add(u"== Search unused files and delete them =="_s);
    const QString filesDir = shopDir + u"/Files"_s;
    const QList<OrphanKind> kinds = orphanKinds();
    QStringList doomed;
    {
        db::Transaction transaction(db);
        for (int i = 0; i < kinds.size(); ++i) {
            platform::report(progress, i, int(kinds.size()));
            const OrphanKind &kind = kinds.at(i);
            const QString select =
                u"SELECT "_s + kind.nameColumn + u" FROM "_s + kind.table + u" WHERE "_s + kind.condition;
            const QString remove = u"DELETE FROM "_s + kind.table + u" WHERE "_s + kind.condition;
            QString current = select;
            try {
                QSqlQuery query = db::runSql(db, select);
                while (query.next()) {
                    const QString path =
                        childPath(filesDir, kind.filePrefix + query.value(0).toString() + kind.fileSuffix);
                    if (!path.isEmpty())
                        doomed.append(path);
                }
                query.finish();
                current = remove;
                db::runSql(db, remove);
            } catch (const platform::Failure &failure) {
                log.add(u"+ SQL: "_s + current);
                log.add(abortLine());
                log.add(failure.message());
                throw;
            }
        }
        transaction.commit();
    }
    // The records are gone for good; only now are their files removed, so a
    // failure above never leaves a record whose file was deleted.
    int deleted = 0;
    for (const QString &path : std::as_const(doomed)) {
        if (QFile::remove(path))
            ++deleted;
    }
    platform::report(progress, int(kinds.size()), int(kinds.size()));
    return deleted;
}

void RemoveReferencedFiles(QStringList &names, const QSqlDatabase &db, const QString &table,
                           const QString &column, const platform::Progress &progress)
{
    platform::report(progress, 0, 1);
    NameMatcher matcher(names);
    matchColumn(matcher, db, table, column);
    platform::report(progress, 1, 1);
    names.removeIf([&](const QString &name) { return !matcher.contains(name); });
}

QStringList optimizeDescrImages(const QSqlDatabase &db, const QString &shopDir,
                                const platform::Progress &progress)
{
    const QString filesDir = shopDir + u"/Files"_s;
    const QStringList pictures = filesIn(filesDir, {u"descr_*.*"_s}, QDir::CaseSensitive);
    if (pictures.isEmpty())
        return {};

    NameMatcher matcher(pictures);
    const int columnCount = int(std::size(kTextColumns));
    for (int i = 0; i < columnCount && !matcher.isEmpty(); ++i) {
        platform::report(progress, i, columnCount);
        matchColumn(matcher, db, QString::fromUtf16(kTextColumns[i].first),
                    QString::fromUtf16(kTextColumns[i].second));
    }

    // Pages of the folder name pictures too (descriptions and section texts saved
    // as files). ".html" is read as well: reading more can only keep more.
    const QStringList pages = filesIn(filesDir, {u"*.htm"_s, u"*.html"_s}, {});
    for (int i = 0; i < pages.size() && !matcher.isEmpty(); ++i) {
        platform::report(progress, i, int(pages.size()));
        matcher.removeOccurring(pageText(filesDir + u'/' + pages.at(i)));
    }

    QStringList deleted;
    for (const QString &name : pictures) {
        if (matcher.contains(name) && QFile::remove(filesDir + u'/' + name))
            deleted.append(name);
    }
    platform::report(progress, int(pages.size()), int(pages.size()));
    return deleted;
}

} // namespace core::maintenance
