#pragma once

// "Переформатирование иконок" (TFIconMaker): forms again, in one run, the
// stored pictures of one kind with one set of settings; drives
// core::pictures::IconBatch one picture at a time and lets events through
// between pictures, so the log, the gauge and the preview repaint and
// "Закрыть" can stop the run after the current picture.
//
// Opened modally by the main window's action AIconMaker (bindMainWindow in
// PictureWindows.h); one instance, kept.

#include "core/pictures/IconBatch.h"

#include "core/shopdb/OpenShop.h"
#include "core/widgets/MainServices.h"

#include <QDialog>
#include <QSqlDatabase>

#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace core::pictures {
class IconFormatFields;
}

namespace platform {
class KeptWindows;
}

namespace core {

class TFIconMaker : public QDialog
{
    Q_OBJECT
public:
    // `kept`: the program's kept windows, where the picture maker and the
    // section picker it opens are kept; `host`: the program's list-window
    // host, which takes the tables the owners' names come from.
    TFIconMaker(platform::KeptWindows &kept, core::ListWindowHost host, QWidget *parent = nullptr);
    ~TFIconMaker() override;

    // The shop to work on, set before each showing.
    void setShop(const core::OpenShop &shop) { m_shop = shop; }

    bool running() const { return m_batch != nullptr; }

    void FormShow();
    void CalcCategory();
    void CBTypeChange(int index);
    void RGFromatClick(int index);
    void CBAdjustClick();
    void BBOpenBackClick();
    void BBBackDelClick();
    void BUseAutoClick();
    void BSectionSelectClick();
    void BDoClick();

    // "Закрыть": during a run, stops it after the current picture; otherwise closes.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QComboBox *CBType = nullptr;
    QGroupBox *RGFromat = nullptr;
    QButtonGroup *RGFromatButtons = nullptr;
    QGroupBox *GBParam = nullptr;
    QLabel *LWidth = nullptr;
    QLabel *LHeight = nullptr;
    QCheckBox *CBApplyBorder = nullptr;
    QCheckBox *CBApplyBack = nullptr;
    QCheckBox *CBAdjust = nullptr;
    QPushButton *BUseAuto = nullptr;
    QCheckBox *CBOnlyTopic = nullptr;
    QLineEdit *ESectionName = nullptr;
    QPushButton *BSectionSelect = nullptr;
    QCheckBox *CBNew = nullptr;
    QCheckBox *CBRemove = nullptr;
    QPlainTextEdit *RELog = nullptr;
    QGroupBox *GBPreview = nullptr;
    QLabel *IIcon = nullptr;
    QProgressBar *PBDo = nullptr;
    QPushButton *BDo = nullptr;
    QPushButton *BExit = nullptr;
    core::pictures::IconFormatFields *m_format = nullptr;

    void buildControls();
    QWidget *buildSettingsPage();
    void connectControls();
    void appendLog(const QList<core::pictures::LogLine> &lines);
    core::pictures::IconBatchOptions runOptions() const;
    QString kindAt(int index) const;
    QSqlDatabase database() const;
    QString shopDir() const;

    platform::KeptWindows &m_kept;
    core::OpenShop m_shop;

    QStackedWidget *m_top = nullptr;                 // the settings, or the preview during a run
    std::vector<core::pictures::KindCount> m_counts; // as counted at the opening (or after a removal)
    QString m_firstCode;                             // the chosen kind's first picture
    qint64 m_firstElem = -1;                         // its owner; -1 when the kind has no picture
    qint64 m_sectionId = 0; // the section chosen for the restriction, kept for the program run
    core::pictures::IconBatch *m_batch = nullptr; // the run going on
};

} // namespace core
