#pragma once

// A draft's customer field rows (`draft_client_field`): every registration
// field offered at once, the empty ones removed again, the edits of the
// editor's customer grid written back, and the two checks before an order
// goes to the folder "to send". The field ids -3, -2 and -1 (login, e-mail,
// discount category) are the storefront's fixed rows: kept, never offered.

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace orders::editor {

struct ClientFieldRow
{
    qint64 fieldId = 0;
    QString name;
    QString tabName; // the name indented for display
    int tlevel = 0;
    int absindex = 0;
    bool isfolder = false;
    QString valueText;
};

// "Добавить все поля": one row per `client_field` row, values kept, in one
// transaction: `absindex` the field's + 3 (0 to 2 are the fixed rows'), and
// `tab_name` four blanks per level, then "· " unless a folder, then the name.
void addAllClientFields(const QSqlDatabase &db, qint64 draftId);

// Removes the rows without a value, except a folder one of whose rows below
// has a value (at any depth). Rows of no `client_field` (the fixed ones, a
// field since deleted) stay. One statement.
void removeEmptyClientFields(const QSqlDatabase &db, qint64 draftId);

// The rows the customer grid shows: field id above 0, by `absindex`.
QList<ClientFieldRow> shownClientFields(const QSqlDatabase &db, qint64 draftId);

// The preset values offered for a field, by `pos`.
QStringList fieldPresetValues(const QSqlDatabase &db, qint64 fieldId);

struct ClientFieldEdit
{
    qint64 fieldId = 0;
    QString valueText;
};
// The customer grid's held edits, in one transaction.
void writeClientFieldEdits(const QSqlDatabase &db, qint64 draftId, const QList<ClientFieldEdit> &edits);

// Why an order cannot go to the folder "to send".
enum class SendRefusal {
    None,
    NoGoods,    // no basket line
    NoCustomer, // no field row that is not a folder (fixed rows count) and no customer id
};
// clientId: what the editor's customer id field reads (0 when it is no number).
SendRefusal sendRefusal(const QSqlDatabase &db, qint64 draftId, qint64 clientId);

} // namespace orders::editor
