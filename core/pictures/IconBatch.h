#pragma once

#include "core/pictures/IconImage.h"
#include "core/pictures/IconSettings.h"

#include <QElapsedTimer>
#include <QImage>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <memory>
#include <vector>

namespace core::db {
class Transaction;
}

namespace core::pictures {

// What a batch run forms and with which settings (the batch window's values).
struct IconBatchOptions
{
    QString shopDir;
    QString kind;                // icons.name_table
    bool onlyNew = false;        // only rows never formed (base_w empty or not above 0)
    bool removeMissing = false;  // delete the rows whose source file is gone
    qint64 sectionId = 0;        // goods kinds: only goods of this section and its subsections
    bool keepSourceSize = false; // no formatting: the whole source's size, no frame
    bool adjust = false;         // keep the rectangle's proportions (sizes are maxima)
    bool applyBorder = false;    // the margin below instead of each row's own
    bool applyBack = false;      // the background below instead of each row's own
    IconSettings settings;
};

struct LogLine
{
    enum class Tone { Black, DarkRed, Red };
    Tone tone = Tone::Black;
    QString text;
    friend bool operator==(const LogLine &, const LogLine &) = default;
};

// The outcome of one picture: the lines for the log and the preview.
struct IconStep
{
    QString code;
    bool formed = false;
    bool removed = false; // the row went (its source file is missing)
    QList<LogLine> lines;
    QImage picture; // the formed picture, for the preview
};

// One run of the batch picture maker, one picture per step, so the window can
// let events through (and repaint its log, gauge and preview) between pictures.
// The rows are chosen once, by one statement, when the run is made; total() is
// exactly the number of pictures the run forms. Row changes are committed in
// groups of about a second rather than one disk sync per picture; a crash loses
// only the open group, whose pictures the next run simply forms again.
class IconBatch
{
public:
    // Throws platform::Failure when the rows cannot be selected.
    IconBatch(const QSqlDatabase &db, IconBatchOptions options);
    ~IconBatch(); // commits what the run has done
    IconBatch(const IconBatch &) = delete;
    IconBatch &operator=(const IconBatch &) = delete;

    int total() const { return int(m_rows.size()); }
    int done() const { return m_next; }
    bool finished() const { return m_finished; }
    bool stopped() const { return m_stopped; } // ended by requestAbort()
    bool failed() const { return m_failed; }   // ended by an error that every next picture would repeat

    // Forms the next picture. After the last one, after an abort request or
    // after an error that ends the run, commits and sets finished(); a step on a
    // finished run returns an empty step.
    IconStep step();
    // Asks the run to stop before the next picture (the current one completes).
    void requestAbort() { m_abort = true; }

    static QString separatorLine(); // the 100 dashes between pictures

private:
    struct Row
    {
        QString code;
        qint64 elemId = 0;
        QString baseUrl;
        int baseX = 0, baseY = 0, baseW = 0, baseH = 0;
        int borderWidth = 0;
        ColorRef colorBack = 0;
    };

    void selectRows();
    QString ownerText(const Row &row) const;
    void beginGroup();
    void commitGroup();
    void finish();

    QSqlDatabase m_db;
    IconBatchOptions m_options;
    std::vector<Row> m_rows;
    int m_next = 0;
    bool m_abort = false;
    bool m_finished = false;
    bool m_stopped = false;
    bool m_failed = false;
    std::unique_ptr<core::db::Transaction> m_group;
    QElapsedTimer m_groupClock;
};

} // namespace core::pictures
