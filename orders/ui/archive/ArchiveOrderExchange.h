#pragma once

// The order file's exchanges with the storefront, as hooks for the runs of
// orders/sync: the order refresh (OrderRefresh.h: the program's channel, the
// panel's bar, the user's answers), sending drafts (ApplyDrafts.h) and status
// changes (StatusChanges.h), the internal note, the date window of the
// refresh, and the closing check for unsent statuses.

#include "orders/sync/DateWindow.h"
#include "platform/ui/KeptWindow.h"

#include <QObject>
#include <QString>

class QProgressBar;
class QToolButton;
class QWidget;

namespace orders {

class TFOrderNote;
class TFOrdersGetParam;

struct ArchiveContext;
class ArchiveOrderActions;
class ArchiveOrderGrid;

class ArchiveOrderExchange : public QObject
{
    Q_OBJECT
public:
    // Its actions are carried out through `actions`; the footer's server
    // button and bar serve its requests.
    ArchiveOrderExchange(QWidget &panel, const ArchiveContext &archive, ArchiveOrderGrid &grid,
                         ArchiveOrderActions &actions, QToolButton &serverButton, QProgressBar &bar);

    // On show: the date window read and the channel taken (or only pointed at
    // the server button, where the program keeps it as it is).
    void start();
    // The channel taken back after a window that used it.
    void takeChannelBack();
    // On close: false keeps the window open (a request under way, or the
    // user chose not to leave unsent changes). During an order refresh the
    // refresh is stopped instead, and the panel's window closed once it has.
    bool FormCloseQuery();

    void ARefreshDataExecute();
    void AReGetOrdersExecute();
    void AOrderGetParamExecute();
    void AArchiveUpdateExecute();
    bool AUpdateStatusExecute();
    void ASendOrdersExecute();
    bool AStatusTestExecute(); // false: the caller stops
    void BInsideNoteSaveClick();

private:
    bool requestOk(const QString &errorCode);
    QString title() const;

    QWidget &m_panel;
    const ArchiveContext &m_archive;
    ArchiveOrderGrid &m_grid;
    ArchiveOrderActions &m_actions;
    QToolButton &TBServer;
    QProgressBar &PBLoad;
    sync::DateWindowSettings m_window;
    bool m_refreshing = false;
    bool m_closeAsked = false; // while refreshing: stop, then close
    // Made on first use; the program may delete them with its other windows
    // (the order desk does when it lets go of its tables), then made again.
    platform::KeptWindow<TFOrdersGetParam> m_getParam;
    platform::KeptWindow<TFOrderNote> m_noteDialog;
};

} // namespace orders
