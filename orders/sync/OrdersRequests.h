#pragma once

// The order script's requests as request values for the program's channel,
// and what differs between the programs that send them (Vendbase here; the
// order desk gives its own script, settings file and guard).

#include "core/channel/RequestChannel.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <functional>

namespace core {
struct OpenShop;
}

namespace orders::sync {

struct OrdersPolicy
{
    QString scriptPath;
    // The INI file whose [ArchiveOrders] keeps the date window: the shop's
    // "Shop.ini" in Vendbase, the program's own INI file in the order desk.
    QString settingsFile;
    // Asked before a status, payment or edit action with every order it would
    // change: a text refuses the whole action (shown as an error, nothing
    // changed), an empty text lets it go on. Unset: every order may be changed.
    std::function<QString(const QSqlDatabase &db, const QList<qint64> &ids)> mayChangeOrders;
    // The program's other switches (editor, search, reports, customers) follow,
    // each feature's in a block of its own.

    // The customer catalogue: the script it talks to, and whether taking the
    // channel resets it (clears the request log) when the window opens.
    QString customersScript;
    bool customersResetChannel = true;

    // The order search: whether it offers the order's manager as a criterion
    // (the order desk has none), and the INI file whose [ArchiveOrders] keeps
    // the search window's place (Vendbase: the shop's "Shop.ini").
    bool searchByManager = true;
    QString searchPositionFile;

    // --- The order editor (the order desk sets its own values).
    // The "Менеджер заказа" block is shown, and `manager_id` saved from it.
    bool editorManagerBlock = true;
    // Opening the editor (and coming back from the customer catalogue) resets
    // the channel and sets the order script; false: the editor only makes its
    // server button the channel's busy indicator and leaves the script alone.
    bool editorResetsChannel = true;
    // Amounts in another currency are converted by the shop's currency rows;
    // false: they are taken unchanged.
    bool editorConverts = true;
    // The page "Параметры заказа" inside a scroll box.
    bool editorScrollBox = false;

    // Reports: the folder of the report templates ("ArchiveOrderSys.html" and
    // the aggregate templates in its "OrderList"): Vendbase's is the shop's
    // "FR" folder, the order desk's its program folder's.
    QString reportsFolder;
    // The program's title at the reports' foot, before " v" and the version.
    QString reportsProgramTitle = QStringLiteral("Korvex Shop");

    // --- The archive as a program's main window (the order desk).
    // The panel's own "Закрыть" (a main window has none; closing it ends the program).
    bool archiveCloseButton = true;
    // "Удалить заказ" on the placed-orders tab (marks the orders for deletion).
    bool archiveDeletesPlaced = true;
    // Its first showing resets the channel (the order desk's start-up does that itself).
    bool archiveResetsChannel = true;
    // The aggregate report action's caption; empty: the archive's own.
    QString aggregateReportCaption;
    // Run first by every order refresh (the order desk brings its catalogue
    // mirror up to date there); the refresh goes on whatever its outcome but
    // false: a request of its own ended waiting for the user (a password not
    // given or refused), which the refresh's request would meet again, with a
    // second question and a second box. Unset: go on.
    std::function<bool()> beforeRefresh;

    // --- Sending drafts.
    // "ErrorManagerExists" (another manager accepted the order first) comes
    // only from the order desk's script; Vendbase's script never answers it,
    // so Vendbase tells nothing for it, as for any result it does not know.
    bool applyTellsManagerExists = false;

    static OrdersPolicy vendbase(const QString &shopFolder);
    // The order desk: every request on its one script, its own INI file and
    // templates, no manager block (the storefront knows the signed-in
    // manager), amounts taken as entered, the channel left as it is; the
    // orders another manager accepted are out of reach ([Main] ManagerID of
    // the INI file, read at every check).
    static OrdersPolicy vendclerk(const QString &iniFile, const QString &programFolder);
};

core::channel::Request compareOrdersRequest(const OrdersPolicy &policy, const QString &values,
                                            const QString &localList);
core::channel::Request updateOrdersRequest(const OrdersPolicy &policy, const QString &changeLists);
core::channel::Request applyOrdersRequest(const OrdersPolicy &policy, const QByteArray &document);
// The note as the dialog gave it (lines separated by CR LF, orderNoteText).
core::channel::Request saveOrderNoteRequest(const OrdersPolicy &policy, qint64 orderId, const QString &note);

} // namespace orders::sync
