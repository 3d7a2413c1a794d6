#pragma once

// The customer registration form (`client_field`): a tree of headings and
// fields, each field with a short description, a "required" flag and an
// optional fixed set of values (`client_field_set`, ordered by `pos`), and
// the shop setting that makes the e-mail address required (`main_email_req`).
// What the registration fields window adds to the shared tree editor: its
// captions, how the panel is stored, and the value set's rows.

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace orders {

inline constexpr char16_t kNewFieldCaption[] = u"Новое поле ";
inline constexpr char16_t kDeleteFieldQuestion[] = u"Удалить поле?";

// "{CLIENT12}": the key under which the storefront's templates show a field.
QString fieldTemplateKey(qint64 id);

// The description as the memo shows it: line breaks as single "\n", without
// the break that ends the last line.
QString fieldDescrMemoText(const QString &stored);
// The memo's lines, each followed by CR LF (an empty memo stores nothing).
// Showing a stored description and storing it again gives the same text, so
// a description never grows by being looked at.
QString fieldDescrStored(const QString &memoText);

QStringList fieldPanelColumns(); // descr, need
QVariantMap fieldPanelValues(const QString &memoText, bool need);

// The value set of a field: id, set_value, pos by `pos`; key `id`; bound: the field id.
QString fieldValueListSql();
// Adds a value at the end of the set (the next "client_field_set_pos"); the
// text is cut to the column's 255 characters. Returns the new id.
qint64 addFieldValue(const QSqlDatabase &db, qint64 fieldId, const QString &text);
void renameFieldValue(const QSqlDatabase &db, qint64 id, const QString &text);
void deleteFieldValues(const QSqlDatabase &db, const QList<qint64> &ids);
// Hands the field's positions out anew in the order of the values' texts
// (Russian order, case ignored; equal texts keep their present order). The
// set of positions stays the same. One transaction.
void sortFieldValues(const QSqlDatabase &db, qint64 fieldId, bool descending);

// `main_email_req`: true for "True" only; stored as "True" or "False".
bool emailRequired(const QSqlDatabase &db);
void setEmailRequired(const QSqlDatabase &db, bool required);

} // namespace orders
