#pragma once

// How the HTML editors reach the catalogue's goods picker. Core includes no
// catalogue header, so the catalogue registers its picker here when it binds
// its windows; until then the editors' goods links stay disabled.

#include <QtGlobal>

class QWidget;

namespace core::htmleditor {

class GoodsPicker
{
public:
    virtual ~GoodsPicker() = default;

    // Lets the user choose one goods item; its id, or 0 when the user cancelled
    // or chose nothing.
    virtual qint64 pickGoods(QWidget *owner) = 0;
};

// The registered picker (not owned; nullptr removes it) and the one in use.
void registerGoodsPicker(GoodsPicker *picker);
GoodsPicker *goodsPicker();

} // namespace core::htmleditor
