#include "crawl/ui/PriceRowsModel.h"

#include "core/sql/SqlGridModel.h"

#include <QColor>

using namespace Qt::StringLiterals;

namespace crawl {

namespace {

struct Title
{
    QString group;
    QString title;
};

const QList<Title> &priceTitles()
{
    static const QList<Title> titles{
        {{}, u"ID"_s},
        {{}, u"Артикул"_s},
        {{}, u"Кол-во"_s},
        {{}, u"Состояние"_s},
        {{}, u"Статус"_s},
        {{}, u"Партнесркий процент"_s},
        {u"Цена поставщика"_s, u"Сумма"_s},
        {u"Цена поставщика"_s, u"Валюта"_s},
        {u"Базовая цена"_s, u"Сумма"_s},
        {u"Базовая цена"_s, u"Валюта"_s},
        {u"Цена распродажи"_s, u"Сумма"_s},
        {u"Цена распродажи"_s, u"Валюта"_s},
    };
    return titles;
}

QVariant amountText(const std::optional<core::Money> &value, int decimals)
{
    return value ? QVariant(value->toGroupedText(decimals)) : QVariant();
}

QVariant textOf(const std::optional<QString> &value)
{
    return value ? QVariant(*value) : QVariant();
}

// The shade and tooltip of a row the run will not send.
QVariant problemData(RowProblem problem, int role)
{
    if (problem == RowProblem::None)
        return {};
    if (role == Qt::BackgroundRole)
        return QColor(255, 214, 214);
    if (role == Qt::ToolTipRole)
        return u"Строка не будет отправлена: %1."_s.arg(problemText(problem));
    return {};
}

QVariant titleData(const Title &title, int role)
{
    if (role == Qt::DisplayRole)
        return title.title;
    if (role == core::db::SqlGridModel::GroupTitleRole)
        return title.group;
    return {};
}

} // namespace

void PriceRowsModel::setRows(PriceTable rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    m_cached.reset();
    m_cachedIndex = -1;
    endResetModel();
}

const PriceRow &PriceRowsModel::row(int index) const
{
    if (index != m_cachedIndex || !m_cached) {
        m_cached = m_rows.at(std::size_t(index));
        m_cachedIndex = index;
    }
    return *m_cached;
}

int PriceRowsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int PriceRowsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(priceTitles().size());
}

QVariant PriceRowsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    if (role == Qt::TextAlignmentRole) {
        const int c = index.column();
        const bool number = c == 0 || c == 2 || c == 5 || c == 6 || c == 8 || c == 10;
        return QVariant::fromValue(Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft));
    }
    if (role == Qt::BackgroundRole || role == Qt::ToolTipRole)
        return problemData(m_rows.problemAt(std::size_t(index.row())), role);
    if (role != Qt::DisplayRole)
        return {};
    const PriceRow &r = row(index.row());
    switch (index.column()) {
    case 0: return r.id;
    case 1: return textOf(r.code);
    case 2: return r.how ? QVariant(*r.how) : QVariant();
    case 3:
        if (!r.active)
            return {};
        return *r.active == 0 ? u"Не отображать"_s : *r.active == 1 ? u"Отображать"_s : QString::number(*r.active);
    case 4: {
        static const QStringList statuses{u"Есть на складе"_s, u"Отсутствует"_s, u"Ожидается"_s, u"Под заказ"_s};
        if (!r.status)
            return {};
        return *r.status >= 0 && *r.status < 4 ? statuses.at(*r.status) : QString::number(*r.status);
    }
    case 5: return amountText(r.partProc, 2);
    case 6: return amountText(r.provPrice, 2);
    case 7: return textOf(r.provPriceCurr);
    case 8: return amountText(r.price, 2);
    case 9: return textOf(r.priceCurr);
    case 10: return amountText(r.discPrice, 2);
    case 11: return textOf(r.discPriceCurr);
    default: return {};
    }
}

QVariant PriceRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= priceTitles().size())
        return QAbstractTableModel::headerData(section, orientation, role);
    return titleData(priceTitles().at(section), role);
}

void CurrencyRowsModel::setRows(CurrencyTable rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    m_cached.reset();
    m_cachedIndex = -1;
    endResetModel();
}

const CurrencyRow &CurrencyRowsModel::row(int index) const
{
    if (index != m_cachedIndex || !m_cached) {
        m_cached = m_rows.at(std::size_t(index));
        m_cachedIndex = index;
    }
    return *m_cached;
}

int CurrencyRowsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int CurrencyRowsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 3;
}

QVariant CurrencyRowsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignVCenter | (index.column() == 1 ? Qt::AlignLeft : Qt::AlignRight));
    if (role == Qt::BackgroundRole || role == Qt::ToolTipRole)
        return problemData(row(index.row()).problem, role);
    if (role != Qt::DisplayRole)
        return {};
    const CurrencyRow &r = row(index.row());
    switch (index.column()) {
    case 0: return r.id;
    case 1: return textOf(r.name);
    case 2: return amountText(r.mult, 4);
    default: return {};
    }
}

QVariant CurrencyRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    static const QList<Title> titles{{{}, u"ID"_s}, {{}, u"Код валюты"_s}, {{}, u"Курс валюты"_s}};
    if (orientation != Qt::Horizontal || section < 0 || section >= titles.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    return titleData(titles.at(section), role);
}

} // namespace crawl
