#pragma once

// "Автоформирователь расширенного описания" (TFDescrMaker): makes extended
// descriptions for every goods of the shop or of one section's branch in one
// run, with a log and a gauge. Drives catalog/descriptions/DescrMaker.h.
//
// Caller protocol: setShop, then platform::Messages::runModal; each opening
// resets the controls from Shop.ini and the example picture record.

#include "catalog/descriptions/DescrMaker.h"
#include "core/shopdb/OpenShop.h"

#include <QDialog>
#include <QSqlDatabase>

#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTextEdit;
class QToolButton;

namespace platform {
class ColorBox;
class KeptWindows;
} // namespace platform

namespace catalog {

class TFDescrMaker : public QDialog
{
    Q_OBJECT
public:
    // `kept`: the program's kept windows, which the maker's buttons open.
    explicit TFDescrMaker(platform::KeptWindows &kept, QWidget *parent = nullptr);
    ~TFDescrMaker() override;

    void setShop(const core::OpenShop &shop);

    void FormShow();
    void BSectionSelectClick();
    void BGetDescrClick();
    void BGetFileClick();
    void BUseAutoClick();
    void BBOpenBackClick();
    void BDoClick();
    // The settings as the controls hold them.
    catalog::descriptions::DescrMakerSettings settings() const;

protected:
    void showEvent(QShowEvent *event) override;
    void reject() override;

private:
    platform::KeptWindows &m_kept;
    QTabWidget *PageControl = nullptr;
    QCheckBox *CBOnlyTopic = nullptr;
    QLineEdit *ESectionName = nullptr;
    QPushButton *BSectionSelect = nullptr;
    QCheckBox *CBForNew = nullptr;
    QCheckBox *CBGetDescr = nullptr;
    QLineEdit *EGetDescr = nullptr;
    QPushButton *BGetDescr = nullptr;
    QRadioButton *RGImageFrom[2] = {};
    QLineEdit *EGetFile = nullptr;
    QPushButton *BGetFile = nullptr;
    QLabel *LWidth = nullptr;
    QLabel *LHeight = nullptr;
    QSpinBox *SEWidth = nullptr;
    QSpinBox *SEHeight = nullptr;
    QSpinBox *SEIconX = nullptr;
    QSpinBox *SEIconY = nullptr;
    QCheckBox *CBCenter = nullptr;
    QCheckBox *CBAdjust = nullptr;
    QLineEdit *EBack = nullptr;
    QToolButton *BBOpenBack = nullptr;
    QToolButton *BBBackDel = nullptr;
    platform::ColorBox *CBTrans = nullptr;
    platform::ColorBox *CBBack = nullptr;
    QSpinBox *SEBorderWidth = nullptr;
    QSpinBox *SECompressJPEG = nullptr;
    QPushButton *BUseAuto = nullptr;
    QRadioButton *RGFromat[2] = {};
    QRadioButton *RB[5] = {};
    QComboBox *CBTemplate = nullptr;
    QSpinBox *SEBigCol = nullptr;
    QSpinBox *SESmallCol = nullptr;
    QComboBox *CBFontTitle = nullptr;
    QComboBox *CBSizeTitle = nullptr;
    QComboBox *CBFontImg = nullptr;
    QComboBox *CBSizeImg = nullptr;
    QRadioButton *RGApendixType[2] = {};
    QLineEdit *EXpos = nullptr;
    QLineEdit *EYPos = nullptr;
    QLineEdit *EW = nullptr;
    QLineEdit *EH = nullptr;
    QProgressBar *PBDo = nullptr;
    QTextEdit *RELog = nullptr;
    QPushButton *BDo = nullptr;
    QPushButton *BExit = nullptr;

    QWidget *buildCommonPage();
    QWidget *buildLayoutPage();
    void centerChanged();
    void adjustChanged();

    QSqlDatabase m_db;
    QString m_shopDir;
    int m_model = 1;
    bool m_running = false;
    // The section chosen stays for the program's run; opening only unticks it.
    static std::optional<qint64> s_sectionId;
    static QString s_sectionName;
    std::optional<catalog::descriptions::MakerExample> m_example;
};

} // namespace catalog
