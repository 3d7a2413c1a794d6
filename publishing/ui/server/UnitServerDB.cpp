/*
 * Builds the backup and restore windows of the storefront's data on a shared base. For each backup
 * group the base makes a check box, a size label and a gauge. The footer supplies the server
 * button, a bar for the archive and the start button. Each gauge's maximum and progress are kept
 * as 64-bit counts and scaled to per-mille when they pass int. m_busy blocks closing and a second
 * start. The backup window asks the sizes on a 100 ms timer after showing, then runs the backup
 * and writes the archive to a chosen file. The restore window asks for an archive on a 300 ms
 * timer, reads it, enables the groups it holds and restores them after a confirmation.
 */
#include "publishing/ui/server/UnitServerDB.h"

#include "core/base/ProgramIni.h"
#include "core/channel/RequestChannel.h"
#include "core/channel/ui/StorefrontFooter.h"
#include "platform/ui/DialogSkeleton.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/LongJob.h"
#include "platform/ui/MessageService.h"

#include "Version.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <climits>

using namespace Qt::StringLiterals;
using publishing::server::backupGroups;

namespace publishing {

namespace {

// The same version text goes to the backup run, the archive and the restore's version check.
const QString kVersion = QString::fromLatin1(vb::kVersionText);

} // namespace

// --- shared ---

ServerDBWindow::ServerDBWindow(QWidget *parent, const core::StorefrontServices &storefront,
                               const QString &optionsCaption, const QString &warning)
    : QDialog(parent), m_storefront(storefront)
{
    const auto &groups = backupGroups();
    // Both vectors are indexed by group, like boxes, labels and gauges, which the loop below fills
    // to the same length.
    m_gaugeMax.assign(groups.size(), 0);
    m_gaugeDone.assign(groups.size(), 0);

    auto *skeleton = new platform::DialogSkeleton(this);
    auto *columns = new QHBoxLayout;
    skeleton->body()->addLayout(columns, 1);

    GBOptions = new QGroupBox(optionsCaption, this);
    GBOptions->setObjectName(u"GBOptions"_s);
    auto *options = new QVBoxLayout(GBOptions);
    GBDiag = new QGroupBox(u"Объем данных"_s, this);
    GBDiag->setObjectName(u"GBDiag"_s);
    auto *diag = new QGridLayout(GBDiag);
    for (std::size_t i = 0; i < groups.size(); ++i) {
        auto *box = new QCheckBox(groups[i].caption, GBOptions);
        box->setObjectName(groups[i].box);
        box->setChecked(true);
        options->addWidget(box);
        boxes.push_back(box);

        // The placeholder stays until the sizes or the archive's row counts are known.
        auto *label = new QLabel(u"?????"_s, GBDiag);
        label->setObjectName(groups[i].label);
        auto *gauge = new QProgressBar(GBDiag);
        gauge->setObjectName(groups[i].gauge);
        gauge->setTextVisible(false);
        gauge->setFixedHeight(6);
        // A range of 0 to 1 at 0 shows an empty gauge instead of Qt's busy bar.
        gauge->setRange(0, 1);
        gauge->setValue(0);
        // Group i takes rows 2i (label) and 2i+1 (gauge); for example, the third group uses rows 4
        // and 5.
        diag->addWidget(label, int(i) * 2, 0);
        diag->addWidget(gauge, int(i) * 2 + 1, 0);
        labels.push_back(label);
        gauges.push_back(gauge);
    }
    options->addStretch(1);
    // The stretch row after the last pair keeps the pairs at the top.
    diag->setRowStretch(int(groups.size()) * 2, 1);
    columns->addWidget(GBOptions, 1);
    columns->addWidget(GBDiag, 1);

    auto *attention = new QGroupBox(u"Внимание!"_s, this);
    auto *attentionLayout = new QVBoxLayout(attention);
    auto *warningLabel = new QLabel(warning, attention);
    warningLabel->setWordWrap(true);
    attentionLayout->addWidget(warningLabel);
    skeleton->body()->addWidget(attention);

    auto *footer = new core::channel::StorefrontFooter(m_storefront,
                                                       {.closeName = u"BCancel"_s, .plainClose = true}, this);
    skeleton->body()->addWidget(footer);
    TBServer = footer->serverButton();
    // The footer's bar shows the archive being written or read, under the
    // name this window's handlers know it by.
    ProgressBar = footer->bar();
    ProgressBar->setObjectName(u"ProgressBar"_s);
    BStart = skeleton->addButton(u"Выполнить"_s, platform::ButtonRole::Default, u"BStart"_s);
    footer->addButton(BStart);
    BCancel = footer->closeButton();
    connect(footer, &core::channel::StorefrontFooter::closeClicked, this, &QDialog::reject);
}

void ServerDBWindow::done(int result)
{
    // A request under way keeps the window: its run must end (and unlock the
    // shop) before the window goes.
    if (m_busy)
        return;
    // The connection log is hidden on every close that is not refused.
    m_storefront.hideLog();
    QDialog::done(result);
}

void ServerDBWindow::takeChannel()
{
    m_storefront.takeChannel(TBServer);
}

core::channel::SendRequest ServerDBWindow::sender() const
{
    const core::StorefrontServices storefront = m_storefront;
    // The lambda copies the services, so a sent request does not depend on the window.
    return [storefront](const core::channel::Request &request) { return storefront.channel().send(request); };
}

void ServerDBWindow::setBusy(bool busy)
{
    m_busy = busy;
    // Cancel stays enabled, but done refuses to close while m_busy is set.
    BStart->setEnabled(!busy);
    GBOptions->setEnabled(!busy);
}

void ServerDBWindow::setGaugeMaximum(int group, qint64 maximum)
{
    m_gaugeMax[group] = maximum;
    m_gaugeDone[group] = 0;
    // A range of 0..0 would show Qt's busy bar: an empty group shows an empty gauge.
    gauges[group]->setRange(0, maximum > INT_MAX ? 1000 : int(qMax<qint64>(1, maximum)));
    gauges[group]->setValue(0);
}

void ServerDBWindow::showGaugeProgress(int group, qint64 done, qint64 total)
{
    // The run counts against the sizes it asked under the lock, which may
    // differ from those the gauge was set up with.
    if (total != m_gaugeMax[group])
        setGaugeMaximum(group, total);
    m_gaugeDone[group] = done;
    const qint64 max = m_gaugeMax[group];
    const qint64 shown = qBound<qint64>(0, done, max);
    // Example: a maximum of 5,000,000,000 and done of 2,500,000,000 show 500 of 1000; a done above
    // the maximum is clamped to it.
    gauges[group]->setValue(max > INT_MAX ? int(shown * 1000 / max) : int(shown));
}

publishing::server::GroupProgress ServerDBWindow::gaugeProgress(platform::LongJob &job)
{
    publishing::server::GroupProgress progress;
    for (std::size_t g = 0; g < gauges.size(); ++g) {
        // Each group's callback shows its count and returns job.pump()'s answer to the run. It
        // holds job by reference, so it may be used only while that job lives.
        progress.push_back([this, &job, group = int(g)](qint64 done, qint64 total) {
            showGaugeProgress(group, done, total);
            return job.pump();
        });
    }
    return progress;
}

void ServerDBWindow::resetGauges()
{
    for (std::size_t g = 0; g < gauges.size(); ++g) {
        m_gaugeDone[g] = 0;
        // Only the values go back to 0; the maxima are kept.
        gauges[g]->setValue(0);
    }
}

std::vector<bool> ServerDBWindow::chosenGroups() const
{
    std::vector<bool> chosen;
    for (const QCheckBox *box : boxes)
        chosen.push_back(box->isEnabledTo(GBOptions) && box->isChecked()); // the group box may be disabled
    return chosen;
}

// --- backup ---

TFServerDBBackUp::TFServerDBBackUp(QWidget *parent, const core::StorefrontServices &storefront)
    : ServerDBWindow(parent, storefront, u"Сохраняемые данные"_s,
                     u"Во время резервного копирования работа магазина блокируется!"_s)
{
    setObjectName(u"FServerDBBackUp"_s);
    setWindowTitle(u"Резервное копирование данных на сервере"_s);
    PWait = new QLabel(u"Идет определение объема данных, пожалуйста подождите..."_s, this);
    PWait->setObjectName(u"PWait"_s);
    PWait->setAutoFillBackground(true);
    static_cast<QLabel *>(PWait)->setAlignment(Qt::AlignCenter);
    PWait->hide();
    TimerTableInfo = new QTimer(this);
    TimerTableInfo->setSingleShot(true);
    // The single-shot delay lets the window and the wait panel paint before the blocking size
    // request.
    TimerTableInfo->setInterval(100);
    connect(TimerTableInfo, &QTimer::timeout, this, &TFServerDBBackUp::TimerTableInfoTimer);
    connect(BStart, &QPushButton::clicked, this, &TFServerDBBackUp::BStartClick);
    resize(560, 420);
}

TFServerDBBackUp::~TFServerDBBackUp() = default;

void TFServerDBBackUp::showEvent(QShowEvent *event)
{
    ServerDBWindow::showEvent(event);
    if (event->spontaneous())
        return;
    takeChannel();
    // Without a shop folder, chunkRows gets an empty text instead of the DoRecord value.
    m_chunk = publishing::server::chunkRows(
        m_shopFolder.isEmpty()
            ? QString()
            : core::ReadShopIni(m_shopFolder, u"DataTransfer"_s, u"DoRecord"_s, u"1125"_s));
    ProgressBar->hide();
    for (std::size_t g = 0; g < labels.size(); ++g) {
        labels[g]->setText(u"?????"_s);
        // Gauges with maximum 0 stay empty until the sizes arrive.
        setGaugeMaximum(int(g), 0);
    }
    m_sizesKnown = false;
    // Busy from here until the sizes are in: closing meanwhile is refused.
    setBusy(true);
    // The panel covers the whole window and lies above the group boxes.
    PWait->setGeometry(rect());
    PWait->raise();
    PWait->show();
    TimerTableInfo->start();
}

void TFServerDBBackUp::TimerTableInfoTimer()
{
    TimerTableInfo->stop();
    setBusy(true);
    PWait->show();
    // The panel is on screen before the first request leaves.
    PWait->repaint();
    m_sizes.clear();
    bool asked = false;
    publishing::server::ServerBackup backup(sender(), m_chunk);
    // ok is false when the request threw; asked is false when askSizes reported no sizes. Either
    // way the window warns and closes.
    const bool ok = platform::guarded(this, [&] { asked = backup.askSizes(m_sizes); });
    // Busy is cleared before reject, because done would otherwise refuse to close.
    setBusy(false);
    PWait->hide();
    if (!ok || !asked) {
        platform::Messages::warning(
            this, u"Объем данных не был определен... Начать резервное копирование нельзя."_s);
        reject();
        return;
    }
    m_sizesKnown = true;
    showSizes();
}

void TFServerDBBackUp::showSizes()
{
    const std::vector<publishing::server::TableSize> totals = publishing::server::groupTotals(m_sizes);
    for (std::size_t g = 0; g < totals.size(); ++g) {
        labels[g]->setText(publishing::server::sizeLabel(totals[g]));
        // Each gauge's maximum becomes its group's row total.
        setGaugeMaximum(int(g), totals[g].rows);
    }
}

void TFServerDBBackUp::BStartClick()
{
    if (m_busy)
        return;
    publishing::server::ServerBackup backup(sender(), m_chunk);
    bool complete = false;
    {
        // The job ends with this block, before the sizes are shown and the file dialogs open.
        platform::LongJob job;
        setBusy(true);
        resetGauges();
        platform::guarded(
            this, [&] { complete = backup.run(chosenGroups(), m_sizes, kVersion, gaugeProgress(job)); });
        setBusy(false);
    }
    // The sizes asked under the lock are the ones read: the labels follow them.
    showSizes();
    // An incomplete run offers no archive to save.
    if (!complete)
        return;

    const QString path = platform::Messages::saveFileName(
        this, u"Имя файла архива"_s, publishing::server::backupFileName(QDate::currentDate()),
        u"*.zip|*.zip"_s, u"zip"_s);
    if (path.isEmpty())
        return;
    // An existing file is overwritten only after a yes.
    if (QFileInfo::exists(path) &&
        !platform::Messages::askYesNo(this, u"Файл с таким именем уже существует перезаписать?"_s))
        return;
    const bool written = platform::guarded(this, [&] {
        platform::LongJob job({.bar = ProgressBar});
        // The footer's bar starts at 0 of 100 while the archive is written.
        job.progress(0, 100);
        backup.writeArchive(path, job.reporter());
    });
    if (written)
        platform::Messages::information(this, u"Резервное копирование завершено"_s);
}

// --- restore ---

TFServerDBRestore::TFServerDBRestore(QWidget *parent, const core::StorefrontServices &storefront)
    : ServerDBWindow(parent, storefront, u"Восстанавливаемые данные"_s,
                     u"Во время восстановления работа магазина блокируется!"_s)
{
    setObjectName(u"FServerDBRestore"_s);
    setWindowTitle(u"Восстановление данных на сервере"_s);
    // Only the restore names its first group differently.
    boxes[0]->setText(u"Картотека заказов, а также новые заказы"_s);
    Timer = new QTimer(this);
    Timer->setSingleShot(true);
    // The delay lets the window show before the file dialog opens over it.
    Timer->setInterval(300);
    connect(Timer, &QTimer::timeout, this, &TFServerDBRestore::TimerTimer);
    connect(BStart, &QPushButton::clicked, this, &TFServerDBRestore::BStartClick);
    resize(560, 420);
}

TFServerDBRestore::~TFServerDBRestore() = default;

void TFServerDBRestore::showEvent(QShowEvent *event)
{
    ServerDBWindow::showEvent(event);
    if (event->spontaneous())
        return;
    takeChannel();
    m_file.reset();
    ProgressBar->hide();
    for (std::size_t g = 0; g < labels.size(); ++g) {
        labels[g]->setText(u"?????"_s);
        setGaugeMaximum(int(g), 0);
    }
    // Set directly, not through setBusy, so that Start can stay disabled until an archive is read.
    m_busy = false;
    GBOptions->setEnabled(true);
    BStart->setEnabled(false);
    Timer->start();
}

void TFServerDBRestore::TimerTimer()
{
    Timer->stop();
    const QString path = platform::Messages::openFileName(this, u"Восстановление данных из архива"_s,
                                                          QString(), u"*.zip|*.zip"_s, u"zip"_s);
    // The file dialog had the keyboard: it comes back to this window, so that
    // Esc closes it after a cancelled choice.
    activateWindow();
    if (path.isEmpty()) {
        BCancel->setFocus();
        return;
    }
    std::unique_ptr<publishing::server::BackupFile> file;
    try {
        platform::LongJob job({.bar = ProgressBar});
        job.progress(0, 100);
        // On a wrong version its message is shown; on any other failure a generic text is shown.
        // Both restart the timer, so the file dialog comes back until one is read or the choice is
        // cancelled.
        file = std::make_unique<publishing::server::BackupFile>(path, kVersion, job.reporter());
    } catch (const publishing::server::WrongVersion &refused) {
        platform::Messages::error(this, refused.message());
        Timer->start();
        return;
    } catch (const std::exception &) {
        platform::Messages::error(this, publishing::server::kBadBackupText.toString());
        Timer->start();
        return;
    }
    // m_file changes only after a successful read; the previous one was dropped on showing.
    m_file = std::move(file);
    const std::vector<qint64> rows = m_file->groupRows();
    const std::vector<bool> present = m_file->groupsPresent();
    for (std::size_t g = 0; g < boxes.size(); ++g) {
        // Groups missing from the archive are disabled and unchecked, so chosenGroups leaves them
        // out.
        boxes[g]->setEnabled(present[g]);
        boxes[g]->setChecked(present[g]);
        setGaugeMaximum(int(g), rows[g]);
        labels[g]->setText(u"%1 позиций"_s.arg(rows[g]));
    }
    BStart->setEnabled(true);
}

void TFServerDBRestore::BStartClick()
{
    // Nothing happens while busy or before an archive is read.
    if (m_busy || !m_file)
        return;
    if (!platform::Messages::askYesNo(
            this,
            u"Внимание! Текущие данные на сервере будут уничтожены!\n\n Начать резервное восстановление?"_s))
        return;
    bool complete = false;
    {
        platform::LongJob job;
        setBusy(true);
        resetGauges();
        platform::guarded(this, [&] {
            // The restore sends through the window's sender and moves each group's gauge as it
            // goes.
            complete = m_file->restore(sender(), chosenGroups(), kVersion, gaugeProgress(job));
        });
        setBusy(false);
    }
    if (complete)
        platform::Messages::information(this, u"Резервное восстановление завершено!"_s);
}

} // namespace publishing
