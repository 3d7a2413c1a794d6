#pragma once

// The rows of a database's tables as texts, one per table, for a test that
// checks an action left them as they were and names what changed.

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>

namespace testsupport {

// "table: cell|cell; cell|cell" per table of `tables`, rows in the order
// they were written.
inline QStringList tablesRows(const QSqlDatabase &db, const QStringList &tables)
{
    QStringList texts;
    for (const QString &table : tables) {
        QSqlQuery query(db);
        if (!query.exec(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table))) {
            texts.append(table + QStringLiteral(": unreadable: ") + query.lastError().text());
            continue;
        }
        QStringList rows;
        while (query.next()) {
            QStringList cells;
            for (int i = 0; i < query.record().count(); ++i)
                cells.append(query.value(i).toString());
            rows.append(cells.join(QLatin1Char('|')));
        }
        texts.append(table + QStringLiteral(": ") + rows.join(QStringLiteral("; ")));
    }
    return texts;
}

} // namespace testsupport
