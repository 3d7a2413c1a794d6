#pragma once

// The delivery branch file (".kxd"): a node of the delivery tree with
// everything below it, their cost terms and the rate and cost rows of every
// variant, saved to an XML file and loaded back into the same or another shop
// as new rows.
//
//   <DeliveryData><DeliveryTree>
//     <Delivery Name Level Type Descr FreeFrom Proc Suma>   one per node, in tree order
//       <Multiplex TaxFrom Multiplex/>                      by ascending TaxFrom
//       <Cost SumFrom Cost CostCurrID/>                     by ascending SumFrom
//
// `Level` is the depth below the branch's top node, `Type` 0 for a folder and
// 2 for a variant. Numbers are written in the Russian shortest form ("12,5",
// "0"), as the files written on Russian systems hold them; an empty column is
// an empty text. The reader also takes "." decimals, and a file in
// Windows-1251 as its declaration says. The currency of term 1 is not part
// of the file; currency ids of the cost rows are loaded as they stand.
//
// The pieces: readDeliveryBranch (database -> value), deliveryBranchXml
// (value -> bytes), writeDeliveryBranchFile (bytes -> file), parseDeliveryBranch
// (bytes -> value, every failure found before anything is written) and
// loadDeliveryBranch (value -> database, all or nothing).

#include "core/base/Money.h"

#include <QByteArray>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace core {
class TreeTable;
}

namespace orders {

struct BranchRate
{
    std::optional<core::Money> taxFrom;
    std::optional<core::Money> multiplex;
    friend bool operator==(const BranchRate &, const BranchRate &) = default;
};

struct BranchCost
{
    std::optional<core::Money> sumFrom;
    std::optional<core::Money> cost;
    std::optional<qint64> costCurrId;
    friend bool operator==(const BranchCost &, const BranchCost &) = default;
};

struct BranchNode
{
    QString name;
    int level = 0; // depth below the branch's top node
    int type = 0;  // 0 folder, 2 variant
    QString descr;
    std::optional<core::Money> freeFrom;
    std::optional<core::Money> proc;
    std::optional<core::Money> suma;
    QList<BranchRate> rates;
    QList<BranchCost> costs;
    friend bool operator==(const BranchNode &, const BranchNode &) = default;
};

using DeliveryBranch = QList<BranchNode>;

// The node `topId` of the loaded tree and its descendants, in tree order, with
// their rows (three statements). Captions and types come from the tree as
// shown. Empty when the tree has no such node. Throws platform::Failure.
DeliveryBranch readDeliveryBranch(const QSqlDatabase &db, const core::TreeTable &tree, qint64 topId);

// The document as UTF-8 with its declaration, indented.
QByteArray deliveryBranchXml(const DeliveryBranch &branch);

// Writes the bytes through a temporary file that replaces `path` only once it
// is complete, so a failed save leaves an existing file as it was. Throws
// platform::Failure with the system's reason.
void writeDeliveryBranchFile(const QString &path, const QByteArray &bytes);

// Reads a document: every child element of `DeliveryTree`, whatever its name,
// is a node; `Multiplex` and `Cost` children are its rows, other children are
// skipped. Throws platform::Failure with the reason (not XML, no
// `DeliveryTree`, a number that does not read, a missing `Level`, levels that
// cannot be placed: see placeDeliveryBranch).
DeliveryBranch parseDeliveryBranch(const QByteArray &bytes);

// Where each node of a branch goes, as the loader places it: `anchor` is the
// index of an earlier node of the branch, or -1 for the tree's first
// top-level node (none in an empty tree: the top level); `child` makes the
// node the anchor's last child, otherwise its last sibling.
struct BranchPlace
{
    int anchor = -1;
    bool child = false;
    friend bool operator==(const BranchPlace &, const BranchPlace &) = default;
};

// The places of nodes with these levels, read one after the other against the
// level before (0 at the start, the tree's first top-level node being the
// node before): the same level makes a sibling, a deeper one a child, a
// shallower one the sibling of the ancestor of that depth. Throws
// platform::Failure naming the node when no such ancestor exists (a negative
// level, levels 0, 2, 1).
QList<BranchPlace> placeDeliveryBranch(const QList<int> &levels);

// Adds the branch to the tree (its top node at the end of the top level) as
// new rows with the rows of its variants, then saves the positions of the
// whole tree, in one transaction. On a failure nothing is added, the tree is
// read again, and the failure is thrown. Returns the new ids in branch order.
QList<qint64> loadDeliveryBranch(const QSqlDatabase &db, core::TreeTable &tree, const DeliveryBranch &branch);

} // namespace orders
