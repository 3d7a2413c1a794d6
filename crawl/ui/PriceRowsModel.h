#pragma once

// The parser's two tables as read-only table models for the shared grid
// (core::DataGrid): the rows are in memory, never in SQL. The price grid has
// two-level titles ("Базовая цена" over "Сумма" and "Валюта"); amounts show in
// the Russian form with groups ("1 234,50"), rates with four decimals.

#include "crawl/pricelist/PriceList.h"

#include <QAbstractTableModel>

#include <vector>

namespace crawl {

// "1 234,50": the amount to `decimals` decimals, a comma, a no-break space
// between groups of three digits.
QString groupedAmount(const core::Money &value, int decimals);

class PriceRowsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setRows(std::vector<PriceRow> rows);
    const std::vector<PriceRow> &rows() const { return m_rows; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<PriceRow> m_rows;
};

class CurrencyRowsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setRows(std::vector<CurrencyRow> rows);
    const std::vector<CurrencyRow> &rows() const { return m_rows; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<CurrencyRow> m_rows;
};

} // namespace crawl
