#pragma once

// "Автовычисления": the bulk goods modification dialog. It reads its controls
// into catalog::BulkTexts, has them checked by catalog::readBulkOptions and
// runs catalog::runBulkModification (catalog/bulk/) over the goods the main
// window hands it.

#include "catalog/bulk/BulkOptions.h"
#include "catalog/goods/GoodsGroup.h"
#include "core/shopdb/OpenShop.h"

#include <QDialog>
#include <QList>
#include <QSqlDatabase>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QVBoxLayout;

namespace platform {
class LongJob;
}

namespace catalog {

class BulkDescriptionHook;

class TFAutoCalc : public QDialog
{
    Q_OBJECT
public:
    explicit TFAutoCalc(QWidget *parent = nullptr);

    // The shop whose goods change.
    void setShop(const core::OpenShop &shop);

    // The page "Оформление" keeps room below the description view for the
    // description options: their panel (the dialog takes it over) and the hook
    // the run calls for each goods. The panel resets itself when shown.
    void setDescriptionOptions(QWidget *panel, catalog::BulkDescriptionHook *hook);

    // The goods page's group when the dialog is run (the selected goods in
    // grid order, the section shown, 0 for none): "Выделенным" is preset when
    // more than one row is selected.
    void setGoods(const catalog::GoodsGroup &goods) { m_goods = goods; }

    // The controls as the run reads them.
    catalog::BulkTexts texts() const;

public Q_SLOTS:
    void FormShow();
    void BOkClick();
    void RGStatusClick(int id);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void reject() override;

private:
    // "Основные"
    QLineEdit *ECodePrefix = nullptr, *ECodeStart = nullptr;
    QLineEdit *EPriceSet = nullptr, *EPriceMult = nullptr, *EProvPriceMult = nullptr;
    QCheckBox *CBHow = nullptr, *CBMinOrder = nullptr, *CBStepOrder = nullptr, *CBTax = nullptr;
    QLineEdit *EHow = nullptr, *EMinOrder = nullptr, *EStepOrder = nullptr, *ETax = nullptr;
    QCheckBox *CBPartProc = nullptr, *CBMeas = nullptr;
    QLineEdit *EPartProc = nullptr, *EMeas = nullptr;
    QCheckBox *CBCurrency = nullptr, *CBCurrencyProv = nullptr, *CBProvider = nullptr;
    QComboBox *CBCurrID = nullptr, *CBCurrIDProv = nullptr, *CBProviderID = nullptr;
    // "Состояние и статус"
    QCheckBox *CBActive = nullptr, *CBActiveValue = nullptr;
    QCheckBox *CBXML = nullptr, *CBInXMLValue = nullptr;
    QCheckBox *CBSetFalse = nullptr, *CBSetTrue = nullptr, *CBSetYes = nullptr, *CBSetNo = nullptr;
    QCheckBox *CBXMLHowFalse = nullptr, *CBXMLHowTrue = nullptr, *CBXMLActive = nullptr;
    // "Тэги SEO"
    QCheckBox *CBSeoTitle = nullptr, *CBSeoDescr = nullptr, *CBSeoKeywords = nullptr, *CBSeoLink = nullptr,
              *CBSeoAlt = nullptr;
    QLineEdit *ESeoTitle = nullptr, *ESeoLink = nullptr, *ESeoAlt = nullptr;
    QPlainTextEdit *MSEODescr = nullptr, *MSEOKeywords = nullptr;
    // "Оформление"
    QLineEdit *EXpos = nullptr, *EYPos = nullptr, *EW = nullptr, *EH = nullptr;
    // Below the pages
    QCheckBox *CBStoreAdd = nullptr, *CBCompCalc = nullptr;
    QPushButton *BOk = nullptr, *BCancel = nullptr;
    QTabWidget *PageControl = nullptr;
    QCheckBox *CBCode = nullptr;
    QCheckBox *CBPrice = nullptr;
    QButtonGroup *RGPrice = nullptr;
    QCheckBox *CBProvCurrCopy = nullptr;
    QCheckBox *CBDiscPrice = nullptr;
    QLineEdit *EDiscPrice = nullptr;
    QCheckBox *CBStatus = nullptr;
    QButtonGroup *RGStatus = nullptr;
    QCheckBox *CBApendixType = nullptr;
    QButtonGroup *RGApendixType = nullptr;
    QCheckBox *CBApendix = nullptr;
    QVBoxLayout *DescriptionOptionsArea = nullptr;
    QButtonGroup *RGArea = nullptr;
    QComboBox *CBLimitProviderID = nullptr;
    QPushButton *BClearLimit = nullptr;
    QProgressBar *PBDo = nullptr;

    QWidget *makeMainPage();
    QWidget *makeStatusPage();
    QWidget *makeSeoPage();
    QWidget *makeViewPage();
    void makeScope(QVBoxLayout *body);
    QLineEdit *tickingEdit(QCheckBox *box, const QString &objectName);
    void addSeoRow(QGridLayout *grid, int row, QCheckBox *box, QWidget *edit, QLabel *length);
    void fillLookups();
    void resetValues();
    void updateSeoLengths();

    QSqlDatabase m_db;
    catalog::GoodsGroup m_goods;
    catalog::BulkDescriptionHook *m_descriptions = nullptr;
    QWidget *m_descriptionPanel = nullptr;
    QLabel *m_seoLength[5] = {};
    // The run under way (its abort flag is "Отмена"), null between runs.
    platform::LongJob *m_job = nullptr;
};

// A memo's text as stored: its lines, each followed by CR LF.
QString memoStoredText(const QString &plainText);

} // namespace catalog
