#pragma once

// The parser's two tables as read-only table models for the shared grid
// (core::DataGrid): the rows are in memory, never in SQL. The price grid has
// two-level titles ("Базовая цена" over "Сумма" and "Валюта"); amounts show in
// the Russian form with groups ("1 234,50"), rates with four decimals. A row
// the run will not send (a count out of range, a rate not above 0) is shaded,
// its tooltip saying why. Rows are made from the table's lines as they are
// shown; the last one made is kept, as a row is asked for column by column.

#include "crawl/pricelist/PriceList.h"

#include <QAbstractTableModel>

#include <optional>

namespace crawl {

class PriceRowsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setRows(PriceTable rows);
    const PriceTable &rows() const { return m_rows; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    const PriceRow &row(int index) const;

    PriceTable m_rows;
    mutable std::optional<PriceRow> m_cached;
    mutable int m_cachedIndex = -1;
};

class CurrencyRowsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setRows(CurrencyTable rows);
    const CurrencyTable &rows() const { return m_rows; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    const CurrencyRow &row(int index) const;

    CurrencyTable m_rows;
    mutable std::optional<CurrencyRow> m_cached;
    mutable int m_cachedIndex = -1;
};

} // namespace crawl
