#pragma once

// One run of the bulk goods modification over a set of goods.
//
// The goods are collected with one query per scope (the selected ids in grid
// order; the goods of a section and its sub-sections, by the tree order of the
// sections and each section's goods order; or every goods), each goods once.
// Their rows, their parameter values, the kits' data and the shop's article
// codes are read once; then each goods is changed in memory and written.
//
// The whole run is one transaction: it commits at the end, at the abort flag
// and at "Cancel" on a code clash (the goods before stay changed; the clash is
// asked before anything of the clashing goods is written, so it stays wholly
// unchanged); a
// database error, or any other failure, rolls the whole run back and reaches
// the caller as an exception.

#include "catalog/bulk/BulkChanges.h"
#include "catalog/bulk/BulkOptions.h"
#include "catalog/characteristics/BulkAssignment.h"
#include "platform/Progress.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <functional>

namespace catalog {

// The extended-description options of the run: called for each goods after
// its own columns, parameter values and kit price were written, inside the
// run's transaction, and once after the commit (for the pages the options
// render, which are files and cannot be rolled back). A failure thrown here
// ends the run and rolls it back; failures the options swallow per goods are
// theirs to swallow.
class BulkDescriptionHook
{
public:
    virtual ~BulkDescriptionHook() = default;
    // Before the first goods, with every goods of the run in order.
    virtual void begin(const QSqlDatabase &db, const QList<qint64> &goodsIds) { (void)db, (void)goodsIds; }
    virtual void goods(const QSqlDatabase &db, qint64 goodsId) { (void)db, (void)goodsId; }
    // After the commit (not after a rollback).
    virtual void committed() {}
};

struct BulkRunCallbacks
{
    // A code clash: the code the goods would get. True goes on with the
    // goods' code unchanged ("OK"), false ends the run ("Cancel").
    std::function<bool(const QString &code)> askClash;
    // Goods done of the total: at the start, after each goods and at the end;
    // false after a goods ends the run there.
    platform::Progress progress;
    BulkDescriptionHook *descriptions = nullptr;
};

struct BulkRunResult
{
    qint64 total = 0;     // goods in the scope
    qint64 processed = 0; // goods changed (not skipped by the provider limit)
    bool cancelled = false;
};

// The scope's goods, each once, in the order they are processed.
QList<qint64> collectBulkGoods(const QSqlDatabase &db, const BulkGoods &scope);

BulkRunResult runBulkModification(const QSqlDatabase &db, const BulkGoods &scope, const BulkOptions &options,
                                  const BulkRunCallbacks &callbacks = {});

// A choice of the window's lookups: "SELECT * FROM currency ORDER BY pos" and
// the same of `provider`, shown by name.
struct BulkLookupItem
{
    qint64 id = 0;
    QString name;
};
QList<BulkLookupItem> bulkCurrencies(const QSqlDatabase &db);
QList<BulkLookupItem> bulkProviders(const QSqlDatabase &db);

// The texts of the run.
QString bulkModificationScopeMissing(); // "Необходимо указать к каким товарам надо применить вычисления!"
QString codeClashMessage(const QString &code); // Товар с артикулом "<code>" уже существует!

} // namespace catalog
