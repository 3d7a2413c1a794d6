#pragma once

// HTML to plain text without a browser engine: nothing runs, nothing is
// fetched, no file is read. Tags go; the ends of block elements and <br> give
// CR LF; white space of the source folds as a browser folds it; character
// references are decoded. Scripts, styles and comments give nothing.

#include <QString>

namespace catalog::descriptions {

QString htmlToPlainText(const QString &html);

// Without conversion, the text of a description goes to the short description
// with "files/" put before every picture source that begins with "descr_img"
// (the short description is shown at the site's root, the description's page
// in "Files"); nothing else of the text changes.
QString prefixDescrPictures(const QString &html);

} // namespace catalog::descriptions
