#pragma once

// The upload's plan: eleven rows walked one step per tick of a 500 ms timer,
// from the check of the last run to the record of this one, with the options,
// the placement keys written at Start and the bookkeeping of failures and
// aborts. It owns no widget: the upload window shows what it signals, and a
// program without windows (tests, benchmarks) can drive it as it is.
//
// The plan runs on the calling thread. Long steps count their rows through
// progress(); the window that shows them lets pending events through at its
// own pace (platform::LongJob, between busyChanged(true) and (false)), which is
// how an abort and the request log stay responsive. The abort takes effect
// when the step has ended.

#include "platform/Progress.h"
#include "platform/SecretStore.h"
#include "publishing/ServerLock.h"
#include "publishing/upload/ChangeDetection.h"
#include "publishing/upload/FileSync.h"

#include <QDateTime>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <optional>

namespace publishing::upload {

// Shop.ini [DataTransfer].
struct UploadOptions
{
    LoadType loadType = LoadType::Full;
    int doRecord = 1125;
    int packSize = 384;
    bool filesRemove = true;
    bool priceListUpdate = false;
    bool autoPriceList = false;
};

inline constexpr int kDoRecordMin = 100;
inline constexpr int kDoRecordMax = 100000;
inline constexpr int kPackSizeMin = 50;
inline constexpr int kPackSizeMax = 5000;

// A spin edit's text as its value: outside the range it goes to the nearest
// limit, a text that is no number counts as the minimum.
int boundedValue(const QString &text, int minimum, int maximum);

// Read as the options are kept: integers in decimal (clamped as a spin edit
// would), a Boolean checked only when it reads exactly "True".
UploadOptions readUploadOptions(const QString &shopDir);
void writeUploadOptions(const QString &shopDir, const UploadOptions &options);

// The connection-type track bar (positions 1 to 8).
inline constexpr int kTrackMin = 1;
inline constexpr int kTrackMax = 8;
inline int packSizeForTrack(int position) { return position * 128; }
inline int doRecordForTrack(int position) { return position * 375; }
// PackSize / 128 rounded to the nearest position, halves to even, kept on the bar.
int trackForPackSize(int packSize);

// The value of a placement key: the name part (before the first "=") of every
// line, in order, joined by ";". A blank line is an entry with an empty name;
// the line break that ends the last line starts no entry.
QString placementValue(const QString &listText);
// Writes the five placement lists of the shop folder into `shop_values`, in
// one transaction. platform::Failure (nothing written) when a list cannot be
// read.
void writePlacementKeys(const QSqlDatabase &db, const QString &shopDir);

// Whether the section whose page settings the storefront's search page uses
// (shop_values "dir_find_page_id") exists: the upload sends them, and the
// storefront needs them. False when the key is missing or no number.
bool searchPageSectionExists(const QSqlDatabase &db);

// The rows of the plan and their pictures in the shared indicator list.
inline constexpr int kPlanRows = 11;
inline constexpr int kFinishStep = 11;
// Skipped has no picture: its row is no part of this run (the check of the
// last run in a full reload), and the window greys it.
enum class RowImage { Skipped = -1, Waiting = 4, Running = 5, Aborted = 6, Done = 7 };
// Rows 1, 4 and 7 head the two rows after them and do no work.
constexpr bool isHeaderRow(int row) { return row == 1 || row == 4 || row == 7; }
QString planRowCaption(int row);

enum class MessageKind { Information, Warning, Error };

// The texts the plan shows (titled with the window's caption).
QString abortedText();      // "Обновление данных было прервано!"
QString completedText();    // "Обновление данных завершено!"
QString interruptedText();  // the check of the last run
QString duplicateText();    // "Duplicate entry" in a packet's failure

class UploadPlan : public QObject
{
    Q_OBJECT
public:
    static constexpr const char *kScriptPath = "/admin/update.php";

    UploadPlan(QSqlDatabase db, QString shopDir, core::channel::SendRequest send,
               QObject *parent = nullptr);
    ~UploadPlan() override;

    // Every row waiting, nothing running.
    void reset();

    // Starts a run with these options: writes the placement keys, takes the
    // server list kept from the last run (update mode), and starts the timer.
    // When that fails (a list that cannot be read), the failure is shown and
    // the run ends at once as aborted. False when a run is under way already.
    bool start(const UploadOptions &options);
    // The user's "Прервать": the step under way runs to its end.
    void abort();

    // Who asks for a manager's password that cannot be read (no keyring runs,
    // or the shop was copied): asked at the start, before any request, naming
    // this shop. Without an asker such a password stops the run.
    void setPasswordAsker(QString shopName, platform::SecretAsker ask);

    bool isRunning() const { return m_running; }
    int step() const { return m_step; }
    bool abortRequested() const { return m_abort; }
    RowImage rowImage(int row) const { return m_images[row]; }
    const UploadOptions &options() const { return m_options; }
    QDateTime startTime() const { return m_startTime; }
    // The server's file list as the run knows it.
    const QList<ServerFile> &serverFileList() const { return m_serverList; }

    // One tick of the plan; the timer calls it, tests may call it directly.
    void tick();
    // 500 ms unless a test wants the plan to go faster.
    void setInterval(int milliseconds) { m_timer.setInterval(milliseconds); }

signals:
    void rowImageChanged(int row, publishing::upload::RowImage image);
    // The gauge of the step under way: units done of total, as often as the
    // step counts them; a total of 0 empties the gauge.
    void progress(qint64 done, qint64 total);
    // A step has ended: time to show the elapsed time again.
    void elapsedChanged();
    void message(publishing::upload::MessageKind kind, const QString &text);
    // The load type changed during the run (a leftover packet, "Duplicate entry").
    void loadTypeChanged(publishing::upload::LoadType loadType);
    // A tick's step begins (true) and ends (false).
    void busyChanged(bool busy);
    void started();
    // The run ended (step 11); `aborted` tells which way. After a successful
    // run the options hold LoadType "Обновление".
    void finished(bool aborted);

private:
    void setImage(int row, RowImage image);
    // The step failed: the plan aborts, and its row is marked aborted.
    void failStep();
    void runStep(int step);
    void checkLastRun();
    void prepareData();
    void prepareFiles();
    void makeData();
    bool makeFiles();
    bool uploadData();
    bool uploadFiles();
    void fixInfo();
    void finish();
    core::channel::Reply send(const QString &command, const QString &values = {},
                              const QString &dataFile = {}, const QString &stringData = {},
                              const QByteArray &dataBytes = {});
    // The gauge moved.
    void unit(qint64 done, qint64 total);
    // unit() as the progress of the logic a step runs.
    platform::Progress unitProgress();

    QSqlDatabase m_db;
    QString m_shopDir;
    core::channel::SendRequest m_send;
    QTimer m_timer;
    UploadOptions m_options;
    RowImage m_images[kPlanRows];
    int m_step = 0;
    bool m_abort = false;
    bool m_running = false;
    QDateTime m_startTime;
    QList<ServerFile> m_serverList;
    std::optional<FilePlan> m_filePlan;
    QString m_shopName;
    platform::SecretAsker m_askPassword;
};

} // namespace publishing::upload
