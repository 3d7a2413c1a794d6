/*
 * Serves the registration-fields window. It builds a field's template key, converts the
 * description between the memo's line breaks and the stored CR LF form, names the columns the
 * panel writes, and keeps the list of preset values (add, rename, delete, alphabetical sort). The
 * value list keeps its order in a pos column; the sort rewrites it by reusing the positions
 * already held. The e-mail requirement is a shop_values entry holding the text True or False.
 */
#include "orders/customers/fields/RegistrationFields.h"

#include "core/shopdb/Counters.h"
#include "core/shopdb/ShopQueries.h"
#include "core/sql/Sql.h"
#include "core/sql/Transaction.h"
#include "orders/conditions/CheckoutAmounts.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace orders {

QString fieldTemplateKey(qint64 id)
{
    // For example, id 7 gives "{CLIENT7}".
    return u"{CLIENT"_s + QString::number(id) + u'}';
}

QString fieldDescrMemoText(const QString &stored)
{
    // Any CR LF or lone CR becomes LF, and one trailing break is dropped, because the stored form
    // ends every line with CR LF.
    QString text = stored;
    text.replace(u"\r\n"_s, u"\n"_s);
    text.replace(u'\r', u'\n');
    if (text.endsWith(u'\n'))
        text.chop(1);
    return text;
}

QString fieldDescrStored(const QString &memoText)
{
    if (memoText.isEmpty())
        return {};
    QString text = memoText;
    text.replace(u"\r\n"_s, u"\n"_s);
    QString stored;
    stored.reserve(text.size() + 16);
    // Every line, the last included, gets CR LF: "a\nb" is stored as "a\r\nb\r\n" and reads back
    // as "a\nb".
    for (const QStringView line : QStringView(text).split(u'\n')) {
        stored += line;
        stored += u"\r\n"_s;
    }
    return stored;
}

QStringList fieldPanelColumns()
{
    return {u"descr"_s, u"need"_s};
}

QVariantMap fieldPanelValues(const QString &memoText, bool need)
{
    return {{u"descr"_s, fieldDescrStored(memoText)}, {u"need"_s, need}};
}

QString fieldValueListSql()
{
    return u"SELECT id, set_value, pos FROM client_field_set WHERE client_field_id = ? ORDER BY pos, id"_s;
}

qint64 addFieldValue(const QSqlDatabase &db, qint64 fieldId, const QString &text)
{
    core::db::Transaction transaction(db);
    const int pos = core::db::nextCounter(db, u"client_field_set_pos"_s);
    // Texts are cut to 255 characters, here and on rename.
    const qint64 id =
        core::db::runSql(db, u"INSERT INTO client_field_set (client_field_id, set_value, pos) VALUES (?, ?, ?)"_s,
                         {fieldId, text.left(255), pos})
            .lastInsertId()
            .toLongLong();
    transaction.commit();
    return id;
}

void renameFieldValue(const QSqlDatabase &db, qint64 id, const QString &text)
{
    core::db::runSql(db, u"UPDATE client_field_set SET set_value = ? WHERE id = ?"_s, {text.left(255), id});
}

void deleteFieldValues(const QSqlDatabase &db, const QList<qint64> &ids)
{
    if (ids.isEmpty())
        return;
    core::db::runSql(db, u"DELETE FROM client_field_set WHERE id IN (SELECT value FROM json_each(?))"_s,
                     {idJsonArray(ids)});
}

void sortFieldValues(const QSqlDatabase &db, qint64 fieldId, bool descending)
{
    core::db::Transaction transaction(db);
    // The positions the list holds now, in its order ...
    QList<qint64> positions;
    // Reusing the positions already held leaves other fields' values and any gaps in numbering
    // alone; only which value holds which position changes.
    QSqlQuery listed = core::db::runSql(
        db, u"SELECT pos FROM client_field_set WHERE client_field_id = ? ORDER BY pos, id"_s, {fieldId});
    while (listed.next())
        positions.append(listed.value(0).toLongLong());
    // ... handed to the values in the order of their texts.
    const QString order = descending ? u" DESC"_s : QString();
    QList<qint64> sorted;
    QSqlQuery byText = core::db::runSql(db,
                                        u"SELECT id FROM client_field_set WHERE client_field_id = ? "
                                        u"ORDER BY set_value COLLATE NOCASE_RU"_s +
                                            order + u", pos, id"_s,
                                        {fieldId});
    while (byText.next())
        sorted.append(byText.value(0).toLongLong());
    QSqlQuery write = core::db::prepare(db, u"UPDATE client_field_set SET pos = ? WHERE id = ?"_s);
    // Both lists are read for the same field inside one transaction, and the loop stops at the
    // shorter one.
    for (qsizetype k = 0; k < sorted.size() && k < positions.size(); ++k) {
        write.bindValue(0, positions.at(k));
        write.bindValue(1, sorted.at(k));
        core::db::execPrepared(write);
    }
    transaction.commit();
}

bool emailRequired(const QSqlDatabase &db)
{
    return core::readShopValue(db, u"main_email_req"_s) == u"True"_s;
}

void setEmailRequired(const QSqlDatabase &db, bool required)
{
    const QString value = required ? u"True"_s : u"False"_s;
    core::db::Transaction transaction(db);
    // An update that touches no row means the key is absent, so only then is it inserted.
    if (core::db::runSql(db, u"UPDATE shop_values SET key_value = ? WHERE key_name = 'main_email_req'"_s, {value})
            .numRowsAffected() == 0)
        core::db::runSql(db, u"INSERT INTO shop_values (key_name, key_value) VALUES ('main_email_req', ?)"_s,
                         {value});
    transaction.commit();
}

} // namespace orders
