#pragma once

// The upload window "Отправка данных": its options, the plan of eleven rows
// and the buttons that start and abort a run. It shows and drives
// publishing::upload::UploadPlan (publishing/upload/UploadPlan.h), which does
// the work.

#include "core/channel/ui/StorefrontServices.h"
#include "core/shopdb/OpenShop.h"
#include "core/widgets/MainServices.h"
#include "publishing/upload/UploadPlan.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QToolButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class QTreeWidget;
class QTreeWidgetItem;

namespace platform {
class KeptWindows;
class LongJob;
} // namespace platform

namespace publishing {

class TFDataTransfer : public QDialog
{
    Q_OBJECT
public:
    // The program's storefront services: its request channel, and the server
    // menu (may be null) that drops down from the server button; `kept`, the
    // program's kept windows, holds the price update window a run may open,
    // made over the program's list-window host `host`.
    TFDataTransfer(QWidget *owner, platform::KeptWindows &kept, core::ListWindowHost host,
                   const core::StorefrontServices &storefront = {});
    ~TFDataTransfer() override;

    // Before each showing: the shop to send (ignored while a run is under way).
    void setShop(const core::OpenShop &shop);

    void FormShow();
    void GoAllExecute();
    void AbortAllExecute();
    void FormClose();

    publishing::upload::UploadPlan *plan() const { return m_plan; }
    bool isRunning() const;

    // Components.

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;
    void done(int result) override;

private:
    QGroupBox *RGLoadType;
    QRadioButton *RBFull;
    QRadioButton *RBUpdate;
    QSpinBox *SEDoRec;
    QSpinBox *SESize;
    QSlider *TBLine;
    QCheckBox *CBFilesRemove;
    QCheckBox *CBPriceListUpdate;
    QCheckBox *CBAutoPriceList;
    QTreeWidget *TVPlan;
    QLabel *LTimeBegin;
    QLabel *LTimeTotal;
    QProgressBar *PBDo;
    QToolButton *BServer; // the footer's "TBServer"
    QPushButton *BGoAll;
    QPushButton *BAbortAll;
    QPushButton *BClose;

    publishing::upload::UploadOptions optionsShown() const;
    void showOptions(const publishing::upload::UploadOptions &options);
    void setLoadType(publishing::upload::LoadType loadType);
    void setIdle(bool idle);
    void InfoTimer();
    void TBLineChange();
    void SESizeChange();
    void showMessage(publishing::upload::MessageKind kind, const QString &text);
    void planFinished(bool aborted);
    QTreeWidgetItem *row(int index) const;

    platform::KeptWindows &m_kept;
    core::ListWindowHost m_host;
    core::StorefrontServices m_storefront;
    core::OpenShop m_shop;
    publishing::upload::UploadPlan *m_plan = nullptr;
    std::unique_ptr<platform::LongJob> m_step; // the plan's step under way
    bool m_syncing = false;                    // the track bar follows PackSize without feeding back
};

} // namespace publishing
