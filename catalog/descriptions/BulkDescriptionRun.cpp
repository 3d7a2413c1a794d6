#include "catalog/descriptions/BulkDescriptionRun.h"

#include "core/sql/Sql.h"

using namespace Qt::StringLiterals;

namespace catalog::descriptions {

BulkDescriptionRun::BulkDescriptionRun(std::function<BulkDescriptionSetup()> setup)
    : m_setup(std::move(setup))
{
}

BulkDescriptionRun::~BulkDescriptionRun() = default;

void BulkDescriptionRun::drop()
{
    m_step.reset();
    m_readGoods = QSqlQuery();
    m_writeDescr = QSqlQuery();
}

void BulkDescriptionRun::begin(const QSqlDatabase &db, const QList<qint64> &)
{
    drop();
    m_failures.clear();
    BulkDescriptionSetup setup = m_setup ? m_setup() : BulkDescriptionSetup{};
    if (!setup.options.any())
        return; // nothing ticked: the run pays nothing for the options
    const BulkDescriptionOptions &o = setup.options;
    // The goods row is read only when the options use its name or text or
    // replace its text; the join skips goods without a description at once.
    m_readsGoods = o.nameCopy || o.textCopy || o.appendixCopy;
    if (m_readsGoods) {
        m_readGoods =
            core::db::prepare(db, u"SELECT s.name, s.descr FROM store s JOIN store_apendix a ON a.id = s.id "
                                  u"WHERE s.id = ?"_s);
        m_writeDescr = core::db::prepare(db, u"UPDATE store SET descr = ? WHERE id = ?"_s);
    }
    m_step.emplace(db, std::move(setup.shopDir), std::move(setup.options), &m_failures);
}

void BulkDescriptionRun::goods(const QSqlDatabase &, qint64 goodsId)
{
    if (!m_step)
        return;
    if (!m_readsGoods) {
        QString unused;
        m_step->apply(goodsId, {}, unused);
        return;
    }
    m_readGoods.bindValue(0, goodsId);
    core::db::execPrepared(m_readGoods);
    if (!m_readGoods.next())
        return; // no description: nothing to change
    const QString name = m_readGoods.value(0).toString();
    const QVariant stored = m_readGoods.value(1);
    m_readGoods.finish();
    QString descr = stored.toString();
    m_step->apply(goodsId, name, descr);
    if (descr != stored.toString()) {
        m_writeDescr.bindValue(0, descr);
        m_writeDescr.bindValue(1, goodsId);
        core::db::execPrepared(m_writeDescr);
    }
}

void BulkDescriptionRun::committed()
{
    if (m_step)
        m_step->writePages();
    drop();
}

} // namespace catalog::descriptions
