/*
 * Builds one INSERT for the chosen columns of a table definition in the constructor and reuses it
 * for every row. add binds the values by position, in column order, and runs the statement,
 * counting each row written.
 */
#include "bench/TableWriter.h"

#include "core/sql/SchemaSql.h"
#include "core/sql/Sql.h"
#include "platform/Failure.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace bench {

TableWriter::TableWriter(const QSqlDatabase &db, const core::db::TableDef &def,
                         std::initializer_list<const char *> columns)
    : m_def(def)
{
    QStringList names;
    QStringList marks;
    for (const char *column : columns) {
        const QString name = QString::fromLatin1(column);
        // A name the definition lacks gives a negative index, which throws before any statement is
        // prepared.
        const int index = def.columnIndex(name);
        if (index < 0)
            throw platform::Failure(u"Нет столбца %1 в таблице %2"_s.arg(name, QString(def.name)));
        m_columns.push_back(index);
        names << core::db::quoteIdentifier(name);
        marks << u"?"_s;
    }
    const QString sql = u"INSERT INTO "_s + core::db::quoteIdentifier(QString(def.name)) + u" ("_s +
                        names.join(u',') + u") VALUES ("_s + marks.join(u',') + u')';
    m_insert = core::db::prepare(db, sql);
}

void TableWriter::add(std::initializer_list<QVariant> values)
{
    // A row with more or fewer values than columns throws, so each placeholder gets exactly one
    // value.
    if (values.size() != m_columns.size())
        throw platform::Failure(u"Неверное число значений для таблицы %1"_s.arg(QString(m_def.name)));
    int i = 0;
    for (const QVariant &value : values)
        m_insert.bindValue(i++, value);
    core::db::execPrepared(m_insert);
    ++m_rows;
}

} // namespace bench
