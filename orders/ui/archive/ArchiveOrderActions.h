#pragma once

// The order file's actions over orders/archive: the action table and the
// tool bar, the enabling rules (orders/archive/ArchiveActions.h), and the
// actions that change the orders held here (statuses, payment, deletion,
// their reset), open the storefront's pages of an order or export the list.
// Actions left to others (new order, edit, reports, search, and the
// exchanges of ArchiveOrderExchange) are bound here by name.

#include "platform/ui/KeptWindow.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class QAction;
class QProgressBar;
class QPushButton;
class QToolBar;
class QWidget;

namespace orders {

class TFOrderSendNote;

struct ArchiveContext;
class ArchiveOrderGrid;

class ArchiveOrderActions : public QObject
{
    Q_OBJECT
public:
    // The actions are the panel's (their keys work inside it); the tool bar
    // is filled in its order.
    ArchiveOrderActions(QWidget &panel, const ArchiveContext &archive, ArchiveOrderGrid &grid,
                        QToolBar &toolBar);

    // The footer's close button and the bar of the export.
    void setFooter(QPushButton *close, QProgressBar *bar);
    // The program's settings: the close button shown or not, the aggregate
    // report's caption.
    void applyPolicy();

    QAction *action(const QString &name) const { return m_actions.value(name); }
    // The action runs `work`, guarded, when it is enabled.
    void carryOut(const QString &name, std::function<void()> work);
    // An action the panel leaves to others (new order, edit, reports,
    // search): bound, the enabling rules give it its state; unbound, it stays off.
    void bindAction(const QString &name, std::function<void()> handler);
    // The orders' menu (nullptr a separator) and the goods'.
    QList<QAction *> ordersMenu() const;
    QList<QAction *> goodsMenu() const;

    // The enabling rules applied to the list as it stands.
    void ARefreshButtonExecute();
    // Around an exchange: the order and server actions off, then back in their state.
    void AButtonDisableExecute();
    void AButtonEnabelExecute();
    bool isBusy() const { return m_busy; }

    // The program's ownership rule on the orders an action would change: false
    // (after the refusal was shown) stops the action.
    bool ordersMayChange(const QList<qint64> &ids);

    void ASetStatusExecute(int status);
    void ASetPaymentExecute(int payment);
    void ASetStatusDelExecute();
    void AResetStatusExecute();
    void AResetStatusAllExecute();
    void AInvoiceOrderExecute();
    void AOrderDublicateExecute();
    void AExportXMLExecute();

private:
    void buildToolBar(QToolBar &toolBar);
    // The placed orders a status or payment change applies to, once the program
    // allows the change and the user confirms the note sent to the buyers (kept
    // in SendNoteText/SendNoteEmail); empty when nothing is to change.
    QList<qint64> confirmedNoteChange();
    void openLink(bool invoice);

    QWidget &m_panel;
    const ArchiveContext &m_archive;
    ArchiveOrderGrid &m_grid;
    QHash<QString, QAction *> m_actions;
    QHash<QString, std::function<void()>> m_bound;
    bool m_busy = false;
    // The text and flag of the last notification dialog.
    QString SendNoteText;
    bool SendNoteEmail = true;
    // Made on first use; made again when the program deleted it with its
    // other windows (the order desk does when it lets go of its tables).
    platform::KeptWindow<TFOrderSendNote> m_sendNote;
    QPushButton *BClose = nullptr;
    QProgressBar *PBLoad = nullptr;
};

} // namespace orders
