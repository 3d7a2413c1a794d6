#pragma once

// The site's news (tables `news` and `news_content`): a tree of folders and
// news blocks with the settings the storefront publishes, mails and exports
// each block by, and the items of each block with their optional attached
// file, whose copy in the shop's "Files" folder is a site file.

#include "content/PlaceList.h"

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace content {

// The placement a new block proposes, when the list has it.
inline constexpr char16_t kNewsPlaceCode[] = u"NEWS";

// "Способ формирования": `istype` is the index; 0 is filled by hand.
QStringList newsKindCaptions();
// "Периодичность автоформирования": `isperiod` is the index.
QStringList newsPeriodCaptions();

struct NewsDetails
{
    QString descr;
    QString placeCode;
    int topHow = 1; // 1..1000
    bool subscribe = false;
    bool rss = false;
    bool isHidden = false; // only mailed, not published
    bool forBuyer = false;
    bool isHtml = false;
    int kind = 0;   // `istype`
    int period = 0; // `isperiod`

    friend bool operator==(const NewsDetails &, const NewsDetails &) = default;
};

QStringList newsColumns();
// Empty columns read as empty, false and 0; an empty count as 1.
NewsDetails newsDetailsOf(const QVariantMap &row);
QVariantMap newsValues(const NewsDetails &details);
// What a new node's row gets besides its name and `isfolder`.
QVariantMap newNewsDefaults();

// Which of the block's controls are on, by the kind and the state of "Не
// публиковать на сайте (только рассылать)" as the user sees it.
struct NewsControls
{
    bool hiddenGrayed = false;  // shown grayed: an automatic block is always published
    bool hiddenEnabled = true;
    bool periodVisible = false;
    bool rssEnabled = true;
    bool forBuyerEnabled = true;
    bool placeEnabled = true; // the placement and the count
};
NewsControls newsControls(int kind, bool hiddenSet);
// What `ishidden` stores: only a set box of a block filled by hand.
bool storedHidden(int kind, bool hiddenSet);

// --- items -------------------------------------------------------------------------

struct NewsItem
{
    QDateTime dateTime; // stored to the minute
    QString name;
    QString attach; // the attached file's name without folder; empty when none
    QString descr;
    QString content;

    friend bool operator==(const NewsItem &, const NewsItem &) = default;
};

// The items grid's statement: the block's items newest first, with the time
// shown as "dd.MM.yyyy HH:mm" in `date_text`; one bound value, the block id.
QString newsItemsSql();

// The empty row a new item is edited on (its id names the attachment copy).
qint64 addNewsItemRow(const QSqlDatabase &db);
// Stores a new item into its row and gives it to the block.
void storeNewNewsItem(const QSqlDatabase &db, qint64 id, qint64 newsId, const NewsItem &item);
void writeNewsItem(const QSqlDatabase &db, qint64 id, const NewsItem &item);
std::optional<NewsItem> readNewsItem(const QSqlDatabase &db, qint64 id);

// The name of an item's attachment copy: "news_attach", the id and the
// extension of the attached file's name (from its last dot; nothing without one).
QString newsAttachName(qint64 id, const QString &attachName);
// Its path in the shop's "Files" folder; empty when the stored name would not
// give a plain file name there.
QString newsAttachPath(const QString &shopFolder, qint64 id, const QString &attachName);

// What the item dialog did to the attachment: nothing reaches "Files" until
// the dialog is confirmed.
struct AttachmentEdit
{
    QString stored;     // `attach` as the row holds it
    QString shown;      // the dialog's file field now
    QString chosenPath; // the file chosen in this run of the dialog; empty when none
};
// Applies a confirmed dialog's attachment: copies the chosen file to its
// copy's name (replacing one there), then deletes the old copy when it is not
// the new one or when the attachment was removed. A failed copy throws
// platform::Failure with the system's reason and changes nothing.
void commitAttachment(const QString &shopFolder, qint64 id, const AttachmentEdit &edit);

// Deletes the items (one statement) and then their attachment copies.
void deleteNewsItems(const QSqlDatabase &db, const QString &shopFolder, const QList<qint64> &ids);
// Deletes the attachment copies of the items of these blocks; the rows stay
// for the cleanup before the next upload.
void deleteBlockAttachments(const QSqlDatabase &db, const QString &shopFolder, const QList<qint64> &newsIds);

} // namespace content
