#pragma once

// TSConf "Настройки раздела": the section settings page of the section area,
// a view over catalog/sections/SectionSettings (load, save, the cascades, "Для
// всех разделов", the link group and the picture).

#include "catalog/sections/SectionSettings.h"
#include "catalog/ui/sections/SectionPageWidget.h"

#include <array>
#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QToolButton;

namespace platform {
class KeptWindows;
}

namespace catalog {

class SectionArea;

class TSConf : public SectionPageWidget
{
    Q_OBJECT
public:
    // `showCatalogueOptions` opens the shop options on their "Каталог" tab;
    // `kept`: the program's kept windows, which the page's buttons open.
    TSConf(SectionArea &area, platform::KeptWindows &kept, std::function<void()> showCatalogueOptions,
           QWidget *parent = nullptr);

    void loadSection(qint64 topicId) override;
    void saveSection(qint64 topicId) override;

    // The boxes of the option lists are refilled (the page selects again at
    // its next load).
    void fillOptionBoxes();

    // --- handlers -----------------------------------------------------------
    void LoadTopicParamsExecute();
    void SaveTopicParamsExecute();
    void RGIsTypeClick();
    void RGActiveClick();
    void flagClicked(SectionFlag flag, QCheckBox *box);
    void RBStandLinkClick();
    void CBLinkPageChange(int index);
    void ELinkChange();
    void AGetTopicLinkExecute();
    void AGetGoodsLinkExecute();
    void IconTopicPreviewExecute();
    void IconTopicMakeExecute();
    void IconTopicDelExecute();
    void SetParamsAllTopicExecute();
    void BBHTMLFullDescrClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // --- controls -------------------------------------------------------------
    QWidget *TSCommon = nullptr, *TSTopic = nullptr, *TSFirstPage = nullptr, *TSSEO = nullptr,
            *TSMeta = nullptr, *TSTech = nullptr;
    QCheckBox *CBCatLeft = nullptr, *CBCatCenter = nullptr, *CBCatMenu = nullptr, *CBCatDown = nullptr,
              *CBInXML = nullptr;
    QSpinBox *SEStepGoods = nullptr, *SEMainGoodsCol = nullptr, *SEPopGoodsCol = nullptr,
             *SEPopGoodsHow = nullptr, *SENewGoodsCol = nullptr, *SENewGoodsHow = nullptr;
    std::array<QSpinBox *, 7> SEFirst{}; // in the order of frontPageKeys()
    QLabel *IIcon = nullptr;
    QPushButton *IconTopicMake = nullptr;
    QPushButton *IconTopicDel = nullptr;
    QButtonGroup *RGActive = nullptr; // 0 "Активен", 1 "Неактивен"
    QButtonGroup *RGIsType = nullptr; // ids: the kinds 0..3
    QRadioButton *RBStandLink = nullptr;
    QRadioButton *RBSpecLink = nullptr;
    QComboBox *CBLinkPage = nullptr;
    QLineEdit *ELink = nullptr;
    QToolButton *BGoodsLink = nullptr;
    QToolButton *BTopicLink = nullptr;
    QTabWidget *PCTopicParam = nullptr;
    QComboBox *CBTemplateName = nullptr;
    QComboBox *CBTemplatesGoods = nullptr;
    QButtonGroup *RGSubSecType = nullptr;
    QCheckBox *CBDivBefore = nullptr;
    QPushButton *BCatOptions = nullptr;
    QCheckBox *CBOrderByVoice = nullptr;
    QPushButton *BSetParamsAll = nullptr;
    QWidget *PSDFullDescr = nullptr;
    QPlainTextEdit *MFullDescr = nullptr;
    QPushButton *BBHTMLFullDescr = nullptr;
    QLineEdit *ETitle = nullptr;
    QPlainTextEdit *MDescr = nullptr;
    QPlainTextEdit *MKeywords = nullptr;
    QLineEdit *ELinkTitle = nullptr;
    QLineEdit *ESEOPSU = nullptr;
    QLineEdit *ETopicCode = nullptr;

    QWidget *buildTop();
    QWidget *buildCommon();
    QWidget *buildDisplay();
    QWidget *buildFirstPage();
    QWidget *buildDescription();
    QWidget *buildMeta();
    QWidget *buildTech();
    void applyKind(int kind);
    SectionSettings collect() const;
    bool hasOtherFrontPage() const;
    int kind() const;
    bool active() const;
    void applyLink(int index);

    SectionArea &m_area;
    platform::KeptWindows &m_kept;
    std::function<void()> m_showCatalogueOptions;
    qint64 m_topicId = 0;
    bool m_loading = false; // the loading mark: the state group and the flags do nothing
    bool m_syncingLink = false;
};

} // namespace catalog
