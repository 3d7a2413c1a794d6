#pragma once

// The shop's general options: 43 keys of `shop_values`, each shown by one
// control of the options dialog. The table below is the one list of them
// (key, kind, range, default) in the order they are read and saved; the dialog
// only turns texts into controls and back.

#include <QHash>
#include <QSqlDatabase>
#include <QString>

#include <optional>
#include <vector>

namespace core {

enum class OptionKind {
    Edit,      // the text unchanged
    Check,     // "True" / "False"; ticked exactly for "True"
    Precision, // main_prec: ticked for an integer >= 1, stored "2" or "0"
    Spin,      // an integer within [minimum, maximum]
    Money,     // order_min_sum: Russian money text
    Section,   // dir_find_page_id: a section id, not clamped
};

struct ShopOptionDef
{
    QString key;
    OptionKind kind;
    qint64 minimum = 0;
    qint64 maximum = 0; // minimum == maximum: no limits
    QString defaultText;
};

// The 43 keys in their order.
const std::vector<ShopOptionDef> &shopOptionTable();
const ShopOptionDef *findShopOption(const QString &key);

// key -> stored text; a key without a row is absent.
using ShopOptionValues = QHash<QString, QString>;

// Every option row in one query. Throws platform::Failure on an SQL error.
ShopOptionValues readShopOptions(const QSqlDatabase &db);

// Writes every key of the table from `values` in one transaction: a row that
// exists is updated, a missing row is inserted. Nothing is written when any
// value fails validateShopOptions. Throws platform::Failure (the message the
// user sees) and leaves the database unchanged on any failure.
void writeShopOptions(const QSqlDatabase &db, const ShopOptionValues &values);

// The message for the first value that cannot be stored, empty when all can.
QString validateShopOptions(const ShopOptionValues &values);

// --- texts <-> controls -------------------------------------------------------
bool checkShown(const QString &stored);                 // "True" only
QString checkStored(bool ticked);                       // "True" / "False"
bool precisionShown(const QString &stored);             // an integer >= 1
QString precisionStored(bool ticked);                   // "2" / "0"
// A spin's value: the stored integer, or the key's default when the text is no
// number; kept within the key's range.
qint64 spinShown(const ShopOptionDef &def, const QString &stored);
// The minimum sum as shown: "0,00" for 0, "12,50"; a text that reads as no
// number shows the default's form "0,00".
QString moneyShown(const QString &stored);
// The typed sum read as Russian money ("12,5") or with a "." ("12.5"), written
// back in the Russian short form ("12,5", "0"); nothing when it is no number.
std::optional<QString> moneyStored(const QString &typed);

// The message shown for a minimum sum that is not a number.
QString badMoneyMessage();

} // namespace core

namespace core {
// The `name` of the section with that id; nothing when no section has it.
std::optional<QString> findSectionName(const QSqlDatabase &db, qint64 id);
} // namespace core
