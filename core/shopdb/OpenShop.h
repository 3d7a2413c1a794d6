#pragma once

#include <QString>
#include <QStringList>

namespace core {

// The shop that is open: what every window and every operation needs to know of
// it. The start-up fills it (the opening sets the registry entry's four values,
// the main window's start-up pass the rest) and hands it on as a plain value, so
// nothing has to reach into the main window to find the shop's folder or id.
struct OpenShop
{
    int id = 0;                // id in the shop registry; keys the shop's stored passwords
    QString folder;            // the shop folder, without trailing separator; root of every shop file
    QString name;              // shown in the main window's caption
    bool savePassword = false; // the shop keeps its passwords in the secret store
    QString baseCurrencyName;  // shop_values "main_base_curr", re-read at every start-up pass

    // The section option lists, "code=caption" lines of the shop folder's
    // "PlacesAdvert.txt", "TemplSection.txt", "DirGoods.txt" and "DirSelect.txt".
    QStringList placesAdvert;
    QStringList templSection;
    QStringList dirGoods;
    QStringList dirSelect;

    // The section paths, "id=path" lines, rebuilt whenever the section tree changes.
    QStringList topicPaths;

    // Forgets what a start-up pass reloads from the shop (the registry entry stays).
    void clearLoaded()
    {
        baseCurrencyName.clear();
        placesAdvert.clear();
        templSection.clear();
        dirGoods.clear();
        dirSelect.clear();
        topicPaths.clear();
    }
};

} // namespace core
