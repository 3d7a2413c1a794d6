#pragma once

// The description settings kept in the shop's "Shop.ini": [Apendix], the
// defaults of a new description (the editor's last layout), and [Goods], the
// display settings the goods card gives new goods. Shared by the editor, the
// batch maker and the bulk modification.

#include "catalog/descriptions/DescrDocument.h"

#include <QString>
#include <QStringList>

namespace catalog::descriptions {

// "Arial", "Courier New", ... offered by every font box of the descriptions.
QStringList fontNames();
// "1" to "7".
QStringList fontSizes();

// A new description's layout, columns, fonts and sizes from [Apendix]. The
// sizes are stored as positions in the list "1" to "7" (so "3" means size "4").
DescrDocument readApendixDefaults(const QString &shopDir);
void writeApendixDefaults(const QString &shopDir, const DescrDocument &document);

// How the storefront shows a goods' description, as in the goods row.
struct DisplaySettings
{
    int apendixType = 0; // 0 in a pop-up window, 1 on the goods page
    int xpos = 0, ypos = 0, w = 500, h = 400;
    friend bool operator==(const DisplaySettings &, const DisplaySettings &) = default;
};

// The four pop-up fields as typed: left, top, width, height.
struct DisplayTexts
{
    QString xpos, ypos, w, h;
};

// Checks the four fields: each must be a whole number that a small integer
// holds. Throws platform::Failure 'Неправильное значение в поле "<caption>"'
// for the first one that is not ("Отступ слева", "Отступ сверху", "Ширина
// окна", "Высота окна").
DisplaySettings checkDisplay(int apendixType, const DisplayTexts &texts);

// [Goods] ApendixType, XPos, YPos, W, H as texts (defaults "0", "0", "0", "500", "400").
DisplayTexts readGoodsDisplayTexts(const QString &shopDir, int *apendixType);
void writeGoodsDisplay(const QString &shopDir, const DisplaySettings &display);

} // namespace catalog::descriptions
