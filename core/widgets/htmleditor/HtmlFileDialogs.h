#pragma once

// The two open dialogs of the HTML editors, shared by every editor of the
// program: a picture to insert (ODHTMLImage) and a text to import
// (ODHTMLFile). Each keeps its filter and starts in the folder of the file last
// chosen in it, for as long as the program runs.

#include <QString>

class QWidget;

namespace core::htmleditor {

// The chosen file's path, or the empty text when the user cancelled.
QString chooseHtmlImage(QWidget *owner);
QString chooseHtmlFile(QWidget *owner);

} // namespace core::htmleditor
