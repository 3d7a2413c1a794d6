#pragma once

// The additional services (`condition`): a tree of folders and services, each
// service priced by four terms (a fixed sum in a currency, a percentage of the
// goods sum, a sum per goods unit and a sum per unit of total tax). What the
// services window adds to the shared tree editor: its captions and how the
// panel's texts become stored values.

#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace orders {

inline constexpr char16_t kNewConditionCaption[] = u"Новый раздел ";
inline constexpr char16_t kDeleteConditionQuestion[] = u"Удалить раздел?";

QStringList conditionPanelColumns(); // descr, suma, suma_curr_id, proc, multiplex_how, multiplex_how_tax

// The panel's texts as the user left them.
struct ConditionPanel
{
    QString descr;
    QString suma;
    qint64 sumaCurrId = 0;
    QString proc;
    QString multiplexHow;
    QString multiplexHowTax;
};

// The values written back: each amount read as typed (typedFigure: "1,5" or
// "1.5"; a text that is no number stores 0) at two decimals; `suma_curr_id` only when the shop
// has currencies, so an empty currency list never clears it.
QVariantMap conditionPanelValues(const ConditionPanel &panel, bool hasCurrencies);

} // namespace orders
