#pragma once

// The button beside a description memo that opens the HTML editor on its text
// ("Редактировать в HTML-редакоре"); it shows only while the memo (or the
// button itself) has the focus. The caller places it.

#include "core/shopdb/OpenShop.h"
#include "core/widgets/MainServices.h"

#include <functional>

class QPlainTextEdit;
class QToolButton;
class QWidget;

namespace platform {
class KeptWindows;
}

namespace core::htmleditor {

// What the memo's text is edited against, asked at each click: the window's
// shop (its "Files" folder and database) and the goods picker for goods links.
struct HtmlEditSource
{
    core::OpenShop shop;
    core::GoodsPicker pickGoods;
};

// The editor is the program's kept one, from `kept`.
QToolButton *makeHtmlButton(platform::KeptWindows &kept, QPlainTextEdit *memo, QWidget *parent,
                            std::function<HtmlEditSource()> source);

} // namespace core::htmleditor
