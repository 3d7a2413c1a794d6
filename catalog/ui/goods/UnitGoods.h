#pragma once

// The goods card "Карточка товара" (TFGoods): adds a goods to a section or
// edits one, with its characteristics, parameters and personal values, its
// family and its SEO tags. A view over catalog/goods (GoodsRecord,
// ArticleCodes, AssignmentTree, GoodsCharacteristics, PersonalValues,
// GoodsFamily, GoodsFiles): the `store` row's columns are held in the boxes
// and written by OK; everything else is written at once when the user acts.
//
// One file per page: UnitGoodsMain.cpp (main data, picture, description,
// prices), UnitGoodsInfo.cpp, UnitGoodsParam.cpp, UnitGoodsFamily.cpp,
// UnitGoodsSeo.cpp, UnitGoodsDisc.cpp (the main page's discounts),
// UnitGoodsKit.cpp, UnitGoodsAdv.cpp.

#include "catalog/characteristics/TreePanels.h"
#include "catalog/goods/AssignmentTree.h"
#include "catalog/goods/GoodsRecord.h"
#include "catalog/ui/CatalogWindows.h"

#include <QDialog>
#include <QSqlDatabase>

#include <array>

class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSplitter;
class QTabWidget;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace core {
class DataGrid;
namespace db {
class SqlGridModel;
}
} // namespace core

class TFGoods : public QDialog
{
    Q_OBJECT
public:
    explicit TFGoods(QWidget *parent = nullptr);

    // The card's pages, by index as other windows address them.
    enum Page { MainPage = 0, InfoPage, ParamPage, KitPage, FamilyPage, AdvertPage, SeoPage, PageCount };

    // Fills the card for the request (FormShow) and runs it modally. Returns
    // the id of the goods saved last, 0 when none was saved.
    qint64 run(const core::OpenShop &shop, const catalog::GoodsCardRequest &request);
    // Fills the card for the request without showing it (run() does this
    // first). Throws platform::Failure when the goods cannot be read.
    void open(const core::OpenShop &shop, const catalog::GoodsCardRequest &request);

    // State (see the header comment).
    bool GoodsCardAddMode = false;
    int GoodsCardStartPage = 0;
    qint64 SelectedGoodsId = 0;
    qint64 SelectedTopicId = 0;
    qint64 FamilyId = 0;
    qint64 ConfId = 0;
    qint64 CurrentInfoId = 0;
    qint64 CurrentInfoValueId = 0;
    qint64 CurrentParamId = 0;
    qint64 CurrentParamValueId = 0;
    bool GoodsChanged = false;
    bool GoodsSaved = false;
    qint64 LastSavedId = 0;

    QTabWidget *PCGoods = nullptr;
    QCheckBox *CBNotClose = nullptr; // "Не закрывать окно"
    QPushButton *BOk = nullptr;
    QPushButton *BCancel = nullptr;

    // Main data.
    QLineEdit *EName = nullptr;
    QPlainTextEdit *MDescr = nullptr;
    QToolButton *BBHTML = nullptr;
    QLineEdit *ECode = nullptr;
    QLineEdit *EMeas = nullptr;
    QLineEdit *EPrice = nullptr;
    QComboBox *CBPriceCurrID = nullptr;
    QToolButton *BBCalcPrice = nullptr;
    QLineEdit *EProvPrice = nullptr;
    QComboBox *CBProvPriceCurrID = nullptr;
    QToolButton *BBCalcProvPrice = nullptr;
    QComboBox *CBProviderID = nullptr;
    QCheckBox *CBDiscPrice = nullptr;
    QLineEdit *EDiscPrice = nullptr;
    QComboBox *CBDPriceCurrID = nullptr;
    QToolButton *BBCalcDiscPrice = nullptr;
    QToolButton *BBPercent = nullptr;
    QLineEdit *EHow = nullptr;
    QLineEdit *EPartProc = nullptr;
    QLineEdit *EMinOrder = nullptr;
    QLineEdit *ETax = nullptr;
    QLineEdit *EStepOrder = nullptr;
    QGroupBox *RGStatus = nullptr;
    QButtonGroup *RGStatusButtons = nullptr;
    QCheckBox *CBActive = nullptr;
    QCheckBox *CBInXML = nullptr;
    QLabel *LEID = nullptr;
    QGroupBox *GBDiscounts = nullptr; // "Скидки распространяемые на товар"
    QTreeWidget *TVDisc = nullptr;
    QPushButton *DiscSetStore = nullptr;
    QPushButton *DiscResetStore = nullptr;
    QPushButton *DiscManager = nullptr;
    qint64 CurrentDiscountId = 0; // 0 for a folder or no selection
    QLabel *IconPreview = nullptr;
    QPushButton *BIconMake = nullptr;
    QPushButton *BIconDel = nullptr;
    QLabel *ApendixIndicator = nullptr;
    QPushButton *BApendixMake = nullptr;
    QPushButton *BApendixDel = nullptr;

    // Characteristics.
    QTreeWidget *TVInfo = nullptr;
    QSplitter *SInfo = nullptr;
    QWidget *PInfoValues = nullptr;
    core::DataGrid *DBInfoValues = nullptr;
    QPlainTextEdit *MName = nullptr;
    QPushButton *InfoSetStore = nullptr;
    QPushButton *InfoResetStore = nullptr;
    QPushButton *InfoSetNewValue = nullptr;
    QPushButton *InfoResetAll = nullptr;
    QPushButton *InfoGetFromGoods = nullptr;
    QPushButton *InfoManager = nullptr;

    // Parameters.
    QTreeWidget *TVParam = nullptr;
    QWidget *PParamValues = nullptr;
    core::DataGrid *DBParamValues = nullptr;
    QLabel *LPrice = nullptr;
    QLineEdit *EPPrice = nullptr;
    QComboBox *CBPPriceCurrID = nullptr;
    QToolButton *BBPPrice = nullptr;
    QLabel *LTax = nullptr;
    QLineEdit *EPTax = nullptr;
    QLineEdit *EPCode = nullptr;
    QLineEdit *EPHow = nullptr;
    QGroupBox *RGPStatus = nullptr;
    QButtonGroup *RGPStatusButtons = nullptr;
    QCheckBox *CBPToAll = nullptr;
    QPushButton *ParamResetStoreAdd = nullptr;
    QPushButton *ParamSetStoreAdd = nullptr;
    QPushButton *ParamResetStore = nullptr;
    QPushButton *ParamSetStore = nullptr;
    QPushButton *ParamManager = nullptr;

    // Kind and kit.
    QGroupBox *RGKind = nullptr;
    QButtonGroup *RGKindButtons = nullptr; // ids 0..2, the stored kind
    QWidget *PComp = nullptr;              // the component panel (kind 2 only)
    core::DataGrid *DBComp = nullptr;
    QToolBar *CompToolBar = nullptr;
    QAction *CompAdd = nullptr;
    QAction *CompDel = nullptr;
    QAction *CompUp = nullptr;
    QAction *CompDown = nullptr;
    QAction *CompInc = nullptr;
    QAction *CompDec = nullptr;
    QLabel *LCompSum = nullptr; // the total, two decimals
    QPushButton *CompSetPrice = nullptr;
    QLineEdit *EConfName = nullptr;
    QPushButton *CompConfSelect = nullptr;
    QPushButton *CompConfClear = nullptr;
    QPushButton *CompConfManager = nullptr;

    // Family.
    core::DataGrid *DBFamily = nullptr;
    QPushButton *FamilyAdd = nullptr;
    QPushButton *FamilyDel = nullptr;

    // Advert groups.
    core::DataGrid *DBAdv = nullptr;
    QToolBar *AdvToolBar = nullptr;
    QAction *AdvAdd = nullptr;
    QAction *AdvEdit = nullptr;
    QAction *AdvDel = nullptr;
    QAction *AdvUp = nullptr;
    QAction *AdvDown = nullptr;
    QAction *AdvManager = nullptr; // the main window's "Менеджер рекламных групп"

    // SEO tags.
    QLineEdit *ESEOTitle = nullptr;
    QPlainTextEdit *MSEODescr = nullptr;
    QPlainTextEdit *MSEOKeywords = nullptr;
    QLineEdit *ESEOLink = nullptr;
    QLineEdit *ESEOAlt = nullptr;
    QLineEdit *ESEOPSU = nullptr;
    std::array<QLabel *, 6> LSEOCount{};

public Q_SLOTS:
    void FormShow();
    void PCGoodsChange(int page);
    void BOkClick();
    void LoadIconPreviewExecute();
    void IconMakeExecute();
    void IconDelExecute();
    void LoadApendixExecute();
    void ApendixMakeExecute();
    void ApendixDelExecute();
    void RGStatusClick(int status);
    void CBDiscPriceClick();
    void BBPercentClick();
    void BBHTMLClick();
    void ENameChange();

    void InfoActivateExecute();
    void InfoButtonExecute();
    void InfoQueryValuesExecute();
    void InfoValueButtonExecute();
    void InfoSetStoreExecute();
    void InfoResetStoreExecute();
    void InfoSetNewValueExecute();
    void InfoResetAllExecute();
    void InfoGetFromGoodsExecute();
    void InfoManagerExecute();
    void MNameSearch();

    void ParamActivateExecute();
    void ParamButtonExecute();
    void ParamQueryValuesExecute();
    void ParamValueButtonExecute();
    void ParamSetStoreExecute();
    void ParamResetStoreExecute();
    void ParamSetStoreAddExecute();
    void ParamResetStoreAddExecute();
    void ParamManagerExecute();

    void DiscActivateExecute();
    void DiscButtonExecute();
    void DiscSetStoreExecute();
    void DiscResetStoreExecute();
    void DiscManagerExecute();
    void TVDiscChange();
    void TVDiscDblClick();

    void RGKindClick(int kind);
    void CompRefreshExecute();
    void CompButtonExecute();
    void CompAddExecute();
    void CompDelExecute();
    void CompUpExecute();
    void CompDownExecute();
    void CompIncExecute();
    void CompDecExecute();
    void CompSetPriceExecute();
    void CompConfSelectExecute();
    void CompConfClearExecute();
    void CompConfManagerExecute();

    void AdvRefreshExecute();
    void AdvButtonExecute();
    void AdvAddExecute();
    void AdvEditExecute();
    void AdvDelExecute();
    void AdvUpExecute();
    void AdvDownExecute();
    // The main window's AAdvert over this page: the manager preselects the
    // current group; the list is reloaded with that group current again.
    void AdvManagerExecute();
    qint64 currentAdvertId() const;
    void advRefreshAt(qint64 advertId);

    void FamilyRefreshExecute();
    void FamilyAddExecute();
    void FamilyDelExecute();

    void SeoCountChange();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void reject() override;

private:
    void buildMainPage(QWidget *page);
    void buildInfoPage(QWidget *page);
    void buildParamPage(QWidget *page);
    void buildDiscountGroup();
    void buildKitPage(QWidget *page);
    void buildAdvertPage(QWidget *page);
    void buildFamilyPage(QWidget *page);
    void buildSeoPage(QWidget *page);
    void watchChanges();
    void markChanged();

    void fillChoices();
    void openNewGoods();
    void fillControls(const catalog::GoodsForm &form);
    catalog::GoodsForm readControls() const;
    // Runs the save; true when stored.
    bool saveCard(bool allowNext);
    // The closing steps after the question; false keeps the card open.
    bool mayClose();
    void finishClosing();
    void showMoneyInBox(QLineEdit *box, core::Money value);
    void runCalculator(QLineEdit *box);

    void fillAssignmentTree(QTreeWidget *tree, const QList<catalog::AssignmentNode> &nodes, qint64 rememberId);
    void refreshInfoNode();
    void reloadInfoValues(qint64 currentValueId);
    void reloadParamValues(qint64 currentValueId);
    int selectedParamImage() const;
    void setParamNodeAssigned(bool assigned);

    core::OpenShop m_shop;
    QList<qint64> m_currencyIds;
    QList<qint64> m_providerIds;
    std::array<bool, PageCount> m_loaded{};
    bool m_filling = false;  // controls are being filled: no change mark
    bool m_closing = false;  // closing was decided: no second question
    bool m_infoEditorRefilled = false;
    bool m_paramBusy = false;
    catalog::GoodsForm m_loadedForm; // columns the card shows nowhere travel unchanged
    bool m_discFilling = false;
    QList<catalog::CodedEntry> m_places; // "PlacesAdvert.txt", read at every opening
    core::db::SqlGridModel *m_infoValues = nullptr;
    core::db::SqlGridModel *m_paramValues = nullptr;
    core::db::SqlGridModel *m_family = nullptr;
    core::db::SqlGridModel *m_comp = nullptr;
    core::db::SqlGridModel *m_adv = nullptr; // place keys shown as captions
};
