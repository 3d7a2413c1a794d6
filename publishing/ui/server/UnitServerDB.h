#pragma once

// "Резервное копирование данных на сервере" (TFServerDBBackUp) and
// "Восстановление данных на сервере" (TFServerDBRestore): the backup of the
// data only the storefront holds and its restore, driven through
// publishing/server (ServerBackup.h) over the program's request channel. Both
// show the same eight groups (a check box, a label and a gauge each) and
// refuse to close while a request is under way.

#include "core/channel/ui/StorefrontServices.h"
#include "publishing/server/ServerBackup.h"

#include <QDialog>

#include <memory>
#include <vector>

class QCheckBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class QToolButton;

namespace platform {
class LongJob;
}

namespace publishing {

// What the two windows share: the groups, the server button, Start and Close,
// and the refusal to close while busy.
class ServerDBWindow : public QDialog
{
    Q_OBJECT
public:
    bool busy() const { return m_busy; }

public slots:
    void done(int result) override; // FormClose: refused while busy

protected:
    ServerDBWindow(QWidget *parent, const core::StorefrontServices &storefront, const QString &optionsCaption,
                   const QString &warning);
    // Takes the channel for this window (status button, reset, script).
    void takeChannel();
    core::channel::SendRequest sender() const;
    void setBusy(bool busy);
    // Gauges hold 64-bit counts: past the range of a bar, they show thousandths.
    void setGaugeMaximum(int group, qint64 maximum);
    void showGaugeProgress(int group, qint64 done, qint64 total);
    // showGaugeProgress() for a run, one callback per gauge, letting events
    // through at the job's pace; an aborted job stops the run.
    publishing::server::GroupProgress gaugeProgress(platform::LongJob &job);
    void resetGauges();
    std::vector<bool> chosenGroups() const;

    QGroupBox *GBOptions;
    std::vector<QCheckBox *> boxes; // CBOrder ... CBCommonStat
    std::vector<QLabel *> labels;   // LOrder ...
    QProgressBar *ProgressBar;
    QPushButton *BStart;
    QPushButton *BCancel;

    core::StorefrontServices m_storefront;
    bool m_busy = false;

private:
    QGroupBox *GBDiag;
    std::vector<QProgressBar *> gauges; // PBOrder ...
    QToolButton *TBServer;

    std::vector<qint64> m_gaugeMax;
    std::vector<qint64> m_gaugeDone;
};

class TFServerDBBackUp : public ServerDBWindow
{
    Q_OBJECT
public:
    TFServerDBBackUp(QWidget *parent, const core::StorefrontServices &storefront);
    ~TFServerDBBackUp() override;

    void TimerTableInfoTimer();
    void BStartClick();
    // The shop folder whose Shop.ini gives the chunk size; the program's
    // version written into the backup.
    void setShopFolder(const QString &folder) { m_shopFolder = folder; }
    bool sizesKnown() const { return m_sizesKnown; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showSizes();

    QWidget *PWait;
    QTimer *TimerTableInfo;

    QString m_shopFolder;
    int m_chunk = publishing::server::kDefaultChunkRows;
    publishing::server::TableSizes m_sizes;
    bool m_sizesKnown = false;
};

class TFServerDBRestore : public ServerDBWindow
{
    Q_OBJECT
public:
    TFServerDBRestore(QWidget *parent, const core::StorefrontServices &storefront);
    ~TFServerDBRestore() override;

    void TimerTimer();
    void BStartClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QTimer *Timer;
    std::unique_ptr<publishing::server::BackupFile> m_file;
};

} // namespace publishing
