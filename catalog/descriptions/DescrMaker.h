#pragma once

// The batch description maker's run: a new description for every goods of the
// shop or of one section's branch, with one big picture formed from a source
// picture, the goods name as title, a text from a file and the chosen layout;
// its page, and the goods' display settings.
//
// Everything the run needs is checked before any goods is touched: the pop-up
// fields, the layout's fragments (so an own folder that is missing or outside
// "Templates" stops it at once). Per goods the picture, document and page are
// made first, then the rows are replaced in a savepoint; the run commits every
// few hundred goods or every second (a commit per goods would cost a disk sync
// each), and writes each batch's pages after its commit. A failure stops the run
// and keeps what was committed; the goods not reached keep their old description.

#include "catalog/descriptions/DescrDocument.h"
#include "catalog/descriptions/DescrSettings.h"
#include "core/base/OperationLog.h"
#include "core/pictures/IconImage.h"
#include "platform/Progress.h"

#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <optional>

namespace catalog::descriptions {

struct DescrMakerSettings
{
    // Which goods.
    std::optional<qint64> onlyTopicId; // a section's branch; nothing: the whole shop
    bool onlyNew = false;              // CBForNew: skip goods that have a description
    // The text.
    bool textFromFiles = false; // CBGetDescr
    QString textFolder;         // article + ".htm" there, Windows-1251
    // The picture.
    int imageFrom = 0;   // 0 the goods picture's source, 1 article + ".jpg" in imageFolder
    QString imageFolder;
    bool formPictures = true; // false: no pictures at all (the benchmark's texts-only run)
    core::pictures::IconRequest picture; // box, position, centring, frame, colours, margin
    int quality = 80;
    // The document and the goods row.
    DescrDocument layout; // title, images and text are made per goods
    int apendixType = 0;
    DisplayTexts display;
};

// The example picture settings: the `icons` row of the most recent goods'
// big description picture (highest owner id); nothing when there is none.
struct MakerExample
{
    QString code;
    qint64 elemId = 0;
    core::pictures::IconRequest picture;
};
std::optional<MakerExample> makerExample(const QSqlDatabase &db);

// The goods a run goes through: every goods, or the goods placed in the
// section or any section below it (each once), in id order.
QList<qint64> makerGoods(const QSqlDatabase &db, const std::optional<qint64> &topicId);

// Receives the run's log: plain lines and failure lines (shown dark red).
class MakerLog : public core::LogSink
{
public:
    virtual void addFailure(const QString &line) { add(line); }
};

struct MakerResult
{
    int made = 0;
    int skipped = 0;
    int failed = 0; // goods whose page could not be written: they keep their description
};

// Runs the maker. Throws platform::Failure before touching anything when a
// field or the layout is not usable, and during the run for a database error
// (what was committed stays). Each new page is written beside the old one
// before its goods' rows change and put in place after the commit; a goods
// whose page cannot be written keeps its old description and is logged.
// `progress` is told the goods done after each goods; false stops the run
// there (what was committed stays).
MakerResult runDescrMaker(const QSqlDatabase &db, const QString &shopDir, const DescrMakerSettings &settings,
                          MakerLog &log, const platform::Progress &progress = {});

// True when an article may be used as a file name: not empty, no separator,
// not "." or "..", no control character.
bool isPlainFileName(const QString &name);

} // namespace catalog::descriptions
