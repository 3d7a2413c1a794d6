#pragma once

// The "Оформление" options as the bulk goods modification runs them: the bulk
// run's description hook (catalog/bulk/BulkRun.h) over BulkDescriptionStep.
//
// At the start of each run it asks for the shop folder and the options of the
// moment; per goods, inside the run's transaction, it hands the step the
// goods' name and short description and stores the short description the step
// makes; after the commit it writes the pages. A run that is rolled back never
// reaches committed(): its pages are dropped at the next begin() or drop().

#include "catalog/bulk/BulkRun.h"
#include "catalog/descriptions/BulkDescriptions.h"
#include "core/base/OperationLog.h"

#include <QSqlQuery>
#include <QStringList>

#include <functional>
#include <optional>

namespace catalog::descriptions {

struct BulkDescriptionSetup
{
    QString shopDir;
    BulkDescriptionOptions options;
};

class BulkDescriptionRun final : public catalog::BulkDescriptionHook
{
public:
    explicit BulkDescriptionRun(std::function<BulkDescriptionSetup()> setup);
    ~BulkDescriptionRun() override;

    void begin(const QSqlDatabase &db, const QList<qint64> &goodsIds) override;
    void goods(const QSqlDatabase &db, qint64 goodsId) override;
    void committed() override;

    // Forgets the run's step (its prepared statements and pending pages), so
    // nothing of a rolled-back run outlives it.
    void drop();

    // The goods whose description could not be changed in the last run, one
    // line each: "<id>: <reason>". Cleared at each begin().
    const QStringList &failures() const { return m_failures.lines(); }

private:
    std::function<BulkDescriptionSetup()> m_setup;
    core::StringListLog m_failures;
    std::optional<BulkDescriptionStep> m_step;
    bool m_readsGoods = false;
    QSqlQuery m_readGoods;
    QSqlQuery m_writeDescr;
};

} // namespace catalog::descriptions
