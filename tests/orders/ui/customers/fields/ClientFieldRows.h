#pragma once

// The rows the registration fields window tests set up and read back, named
// for what they stand for, so that no statement sits beside the test.

#include "tests/core/shopdb/ShopDbFixture.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>

namespace clientfieldrows {

// One node of the registration fields tree.
inline bool addClientField(const QSqlDatabase &db, qint64 id, int tindex, int tlevel, int absindex, int isFolder,
                           const QString &name, const QString &descr, int need)
{
    return dbtest::exec(db,
                        QStringLiteral("INSERT INTO client_field (id, tindex, tlevel, absindex, isfolder, name, "
                                       "descr, need) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                        {id, tindex, tlevel, absindex, isFolder, name, descr, need});
}

// One value of a field's value set, at the position given.
inline bool addFieldValue(const QSqlDatabase &db, qint64 id, qint64 fieldId, const QString &value, int pos)
{
    return dbtest::exec(db,
                        QStringLiteral("INSERT INTO client_field_set (id, client_field_id, set_value, pos) "
                                       "VALUES (?, ?, ?, ?)"),
                        {id, fieldId, value, pos});
}

// The last position handed out to a value of a value set.
inline bool setLastFieldValuePos(const QSqlDatabase &db, int pos)
{
    return dbtest::exec(db,
                        QStringLiteral("UPDATE \"values\" SET key_value = ? WHERE key_name = 'client_field_set_pos'"),
                        {pos});
}

// "name/isfolder" of a field.
inline QVariant fieldNameAndFolder(const QSqlDatabase &db, qint64 id)
{
    return dbtest::scalar(db, QStringLiteral("SELECT name || '/' || isfolder FROM client_field WHERE id = ?"), {id});
}

inline QVariant fieldIsFolder(const QSqlDatabase &db, qint64 id)
{
    return dbtest::scalar(db, QStringLiteral("SELECT isfolder FROM client_field WHERE id = ?"), {id});
}

// "isfolder/need" of a field.
inline QVariant fieldFolderAndNeed(const QSqlDatabase &db, qint64 id)
{
    return dbtest::scalar(db, QStringLiteral("SELECT isfolder || '/' || need FROM client_field WHERE id = ?"), {id});
}

inline QVariant fieldDescription(const QSqlDatabase &db, qint64 id)
{
    return dbtest::scalar(db, QStringLiteral("SELECT descr FROM client_field WHERE id = ?"), {id});
}

// The positions of every value-set value, in order.
inline QVariantList fieldValuePositions(const QSqlDatabase &db)
{
    return dbtest::column(db, QStringLiteral("SELECT pos FROM client_field_set ORDER BY pos"));
}

// The stored "e-mail required" setting.
inline bool setEmailRequired(const QSqlDatabase &db, const QString &value)
{
    return dbtest::exec(db, QStringLiteral("UPDATE shop_values SET key_value = ? WHERE key_name = 'main_email_req'"),
                        {value});
}

inline QVariant emailRequired(const QSqlDatabase &db)
{
    return dbtest::scalar(db, QStringLiteral("SELECT key_value FROM shop_values WHERE key_name = 'main_email_req'"));
}

} // namespace clientfieldrows
