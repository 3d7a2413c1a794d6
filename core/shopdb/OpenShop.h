#pragma once

#include <QSqlDatabase>
#include <QString>

namespace core {

// The shop that is open: the one handle by which windows and logic reach a shop.
// Vendbase's start-up fills it (the opening sets the registry entry's four
// values and the connection, the main window's start-up pass the rest) and the
// binder hands it out (MainWindowBinder::openShop()); another program makes it
// from its own database. It is a plain value: a window keeps the copy it was
// given for one run and is given the handle again at the next, so it never
// reads a shop that was switched away from.
struct OpenShop
{
    int id = 0;                // id in the shop registry; keys the shop's stored passwords
    QString folder;            // the shop folder, without trailing separator; root of every shop file
    QString name;              // shown in the main window's caption
    bool savePassword = false; // the shop keeps its passwords in the secret store
    QString baseCurrencyName;  // shop_values "main_base_curr", re-read at every start-up pass
    QSqlDatabase database;     // the connection to the shop's database; invalid while no shop is open

    // Forgets what a start-up pass reloads from the shop (the registry entry stays).
    void clearLoaded() { baseCurrencyName.clear(); }
};

} // namespace core
