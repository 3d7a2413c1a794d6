#pragma once

// The update-information document and the two periodic prompts of the
// start-up (the backup reminder and the update check): what the document
// lists as newer, and when each prompt is due.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace core::update {

// A dotted version code "5.4.0" as numbers; missing parts count as 0 ("5.5" is
// 5.5.0). Nothing when a part is not a decimal number.
std::optional<std::array<int, 3>> parseVersionCode(const QString &code);

// Whether `code` is newer than `current`. A code that is no version is not newer.
bool IsNewVersion(const QString &code, const QString &current);

// One entry of a pane: its header line and the three texts, as plain text.
struct UpdateEntry
{
    QString header; // "pub_date: Korvex Shop v5.4.0.23 type"
    QString descr;
    QString changes;
    QString rules;
};

struct UpdateReport
{
    bool checkFailed = true;
    QList<UpdateEntry> versions; // newer versions
    QList<UpdateEntry> builds;   // newer builds of the running version
    bool hasNewVersion() const { return !versions.isEmpty(); }
    bool hasNewBuild() const { return !builds.isEmpty(); }
};

// Reads the document. A reply that is no XML (an HTML error page) counts as a
// failed fetch; version and build codes that are not numbers are skipped.
UpdateReport readUpdateDocument(const QByteArray &document, const QString &versionText, int buildNumber);

// The texts of the panes.
QString connectFailedText();     // "Невозможно соединиться с сайтом программы."
QString latestBuildText();
QString latestVersionText();
QString newBuildQuestion();
QString newVersionQuestion();

// --- when the prompts are due -----------------------------------------------------

// The stored date-time form, Russian "dd.MM.yyyy hh:mm:ss" whatever the locale.
QString formatStoredDateTime(const QDateTime &moment);
// Reads the stored form, or ISO 8601; nothing when it is neither.
std::optional<QDateTime> parseStoredDateTime(const QString &text);

// Whole days between two moments, the difference truncated and taken without
// sign, so a clock that was once set ahead does not silence a prompt for good.
qint64 daysBetween(const QDateTime &a, const QDateTime &b);

// The interval index of the settings (0 daily, 1 weekly, 2 monthly, 3 never)
// from its stored text: not a number or out of range counts as 1.
int intervalIndex(const QString &stored);
// The interval in days; nothing for "never".
std::optional<int> intervalDays(int index);

struct Due
{
    int index = 1;   // the interval chosen
    bool due = false;
};

// The start-up's backup reminder check on the shop's "Shop.ini" [Reminder]:
// reads "Remind" and "LastDateTime" (an unreadable date counts as absent: now),
// writes the date back, and says whether the reminder is due.
Due reminderDue(const QString &shopDir, const QDateTime &now);
// Closing the reminder: "LastDateTime" := now, "Remind" := index.
void storeReminderClosed(const QString &shopDir, int index, const QDateTime &now);

// The start-up's update check on Vendbase.ini [VersionCheck]: reads "Period"
// and "LastDateTime" (absent or unreadable: now minus 7 days), writes both
// back, and says whether a fetch is due.
Due versionCheckDue(const QDateTime &now);
// The address of the document, Vendbase.ini [VersionCheck] "URL" (empty: none).
QString updateDocumentUrl();
// A successful fetch: "LastDateTime" := now.
void storeVersionFetched(const QDateTime &now);
int storedPeriod();
void storePeriod(int index);

} // namespace core::update
