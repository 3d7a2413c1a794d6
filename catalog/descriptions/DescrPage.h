#pragma once

// The one writer of description pages, and the preview page that wraps one.

#include <QByteArray>
#include <QString>

namespace catalog::descriptions {

// "Files/apendix" + goods id + ".htm" of the shop.
QString pagePath(const QString &shopDir, qint64 goodsId);

// The page's bytes: UTF-8 without a byte-order mark, every line ending in
// CR LF, the last one too (an empty page stays empty).
QByteArray pageBytes(const QString &page);

// Writes the page file, replacing an earlier one only by a complete new one.
// Throws platform::Failure naming the file when it cannot be written.
void writePage(const QString &path, const QString &page);
void writeGoodsPage(const QString &shopDir, qint64 goodsId, const QString &page);
// The same for a page already made into its bytes (pageBytes).
void writePageBytes(const QString &path, const QByteArray &bytes);

// The two halves of writePageBytes, for a run whose pages must change only
// after its commit: the new file is written beside the page (path + ".part")
// while the run goes on, and put in the page's place after the commit, or
// dropped when the run is rolled back. Both halves throw platform::Failure
// naming the page and leave no new file behind when they fail.
void writePagePart(const QString &path, const QByteArray &bytes);
void placePagePart(const QString &path);
void dropPagePart(const QString &path);

// The preview of a page: the frame "Templates/Preview.htm" of the shop with
// "{STYLE}" replaced by the shop's "HTMLStyle.css", then "{MAIN}" by the page,
// then "{INFO}" by a red mark where the storefront puts the characteristics
// table. Throws platform::Failure naming the frame when it cannot be read (the
// style sheet may be missing: it is then empty).
QString previewPage(const QString &shopDir, const QString &page);

// The mark that stands for the characteristics table in a preview.
QString infoMark();

} // namespace catalog::descriptions
