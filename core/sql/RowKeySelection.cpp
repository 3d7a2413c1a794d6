/*
 * Keeps the selected rows as a set of keys and reads them back by walking the model's key list, so
 * results come in grid order and hold only keys the model still has. selectAll and invert also
 * take that list from the model, which reads every key of the model once.
 */
#include "core/sql/RowKeySelection.h"

#include "core/sql/SqlGridModel.h"

namespace core::db {

void RowKeySelection::select(qint64 key, bool on)
{
    if (on)
        m_keys.insert(key);
    else
        m_keys.remove(key);
}

void RowKeySelection::toggle(qint64 key)
{
    // remove reports whether the key was there, so a single lookup decides: a present key is
    // dropped and an absent one inserted.
    if (!m_keys.remove(key))
        m_keys.insert(key);
}

void RowKeySelection::selectAll(const SqlGridModel &model)
{
    const QList<qint64> &keys = model.keys();
    m_keys.reserve(keys.size());
    for (const qint64 key : keys)
        m_keys.insert(key);
}

void RowKeySelection::invert(const SqlGridModel &model)
{
    QSet<qint64> inverted;
    // The new set is built from the model's keys only, so selected keys the model no longer holds
    // are dropped: {1, 9} over keys 1, 2, 3 gives {2, 3}.
    for (const qint64 key : model.keys()) {
        if (!m_keys.contains(key))
            inverted.insert(key);
    }
    m_keys = std::move(inverted);
}

QList<qint64> RowKeySelection::keysInGridOrder(const SqlGridModel &model) const
{
    QList<qint64> keys;
    // With nothing selected the model's keys are not read at all.
    if (m_keys.isEmpty())
        return keys;
    keys.reserve(m_keys.size());
    for (const qint64 key : model.keys()) {
        if (m_keys.contains(key))
            keys.append(key);
    }
    return keys;
}

QList<int> RowKeySelection::rowsInGridOrder(const SqlGridModel &model) const
{
    QList<int> rows;
    if (m_keys.isEmpty())
        return rows;
    const QList<qint64> &keys = model.keys();
    for (qsizetype r = 0; r < keys.size(); ++r) {
        if (m_keys.contains(keys.at(r)))
            rows.append(int(r));
    }
    return rows;
}

} // namespace core::db
