#pragma once

// The selected rows of a grid as a set of row keys, apart from the current row:
// a row stays selected while the grid scrolls, and the keys are read in the
// grid's order whatever order they were picked in (rows clicked 3 then 1 read
// 1, 3). A reload of the model clears it (the view calls clear()).

#include <QList>
#include <QSet>

namespace core::db {

class SqlGridModel;

class RowKeySelection
{
public:
    bool isEmpty() const { return m_keys.isEmpty(); }
    int count() const { return int(m_keys.size()); }
    bool contains(qint64 key) const { return m_keys.contains(key); }

    void clear() { m_keys.clear(); }
    void select(qint64 key, bool on = true);
    void toggle(qint64 key);
    // Every row of the model.
    void selectAll(const SqlGridModel &model);
    // Every row toggled.
    void invert(const SqlGridModel &model);

    // The selected keys that the model holds, in its row order.
    QList<qint64> keysInGridOrder(const SqlGridModel &model) const;
    // Their rows, ascending.
    QList<int> rowsInGridOrder(const SqlGridModel &model) const;

private:
    QSet<qint64> m_keys;
};

} // namespace core::db
