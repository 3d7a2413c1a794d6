#pragma once

// "Редактирование заказа" (TFOrderEdit): the order editor of one draft order,
// a view over orders/editor (the draft's record, lines and customer fields,
// the customer field fetch) and the order arithmetic's figures model
// (orders/arithmetic/OrderFigures.h). The basket lines are edited in
// TFOrderEditGoods, services, deliveries and payments chosen in the checkout
// pickers. What differs between Vendbase and the order desk comes in the
// orders policy (orders/sync/OrdersRequests.h).
//
// Caller protocol: make it once and keep it; before each run setShop(),
// DraftOrderId; run it through platform::Messages::runModal; then read the
// result (Accepted when a save button closed it) and TargetFolder.

#include "core/shopdb/OpenShop.h"
#include "core/widgets/StorefrontServices.h"
#include "orders/editor/DraftRecord.h"
#include "orders/sync/OrdersRequests.h"

#include <QDialog>

class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSplitter;
class QTabWidget;
class QTimeEdit;
class QToolButton;
class TFOrderEditGoods;
class TFSetCondition;
class TFSetDelivery;
class TFSetPayment;

namespace core {
class DataGrid;
class EditableGrid;
class EditableRowsModel;
namespace db {
class SqlGridModel;
}
} // namespace core

class TFOrderEdit : public QDialog
{
    Q_OBJECT
public:
    TFOrderEdit(QWidget *parent, const core::StorefrontServices &storefront);
    ~TFOrderEdit() override;

    // The shop and the program's switches for the next run.
    void setShop(const core::OpenShop &shop, orders::sync::OrdersPolicy policy);

    qint64 DraftOrderId = 0; // in: the draft to edit
    int TargetFolder = 0;    // out: 1, 2 or 3 as saved; 0 when not saved

public Q_SLOTS:
    void AInitExecute();
    void AGoodsAddExecute();
    void AGoodsEditExecute();
    void AGoodsDelExecute();
    void AClientFieldAddAllExecute();
    void AClienFieldLoadExecute();
    void AClientCatalogExecute();
    void BNowClick();
    void saveInto(int folder); // "На отправку" 1, "В предварительные" 2, "В черновики" 3
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    QWidget *buildCustomerPage();
    QWidget *buildParamsPage();
    void wireFigures();
    void takeChannel();
    void loadOrder();
    void reloadBasket(qint64 currentLine, bool lastLine);
    void reloadClientFields();
    void showFigures(const QObject *typedInto = nullptr);
    void clientIdChanged();
    void refreshLineActions();
    void saveLayout() const;
    orders::editor::DraftOrder editedOrder() const;
    QString title() const;

    core::StorefrontServices m_storefront;
    core::OpenShop m_shop;
    orders::sync::OrdersPolicy m_policy;
    orders::OrderFigures m_figures;
    orders::CurrencyConversion m_convert;
    qint64 m_orderId = 0;  // the placed order the draft edits
    qint64 m_clientId = 0; // the customer id last stored
    bool m_showing = false;
    bool m_loaded = false;
    QString m_layoutFolder;

    QTabWidget *PCOrder = nullptr;
    QWidget *TSClient = nullptr;
    QWidget *TSParams = nullptr;
    QLineEdit *EClientID = nullptr;
    QLineEdit *EClientEmail = nullptr;
    QPushButton *BClientFieldLoad = nullptr;
    QPushButton *BClientCatalog = nullptr;
    core::EditableGrid *DBClient = nullptr;
    core::EditableRowsModel *QClient = nullptr;
    QSplitter *m_splitter = nullptr;
    core::DataGrid *DBGoods = nullptr;
    core::db::SqlGridModel *QGoods = nullptr;
    QCheckBox *CBErrorIgnore = nullptr;
    QAction *AGoodsAdd = nullptr;
    QAction *AGoodsEdit = nullptr;
    QAction *AGoodsDel = nullptr;
    QAction *AFormDesign = nullptr;
    QAction *AClientFieldAddAll = nullptr;
    QAction *AClienFieldLoad = nullptr;
    QAction *AClientCatalog = nullptr;

    QLineEdit *ECode = nullptr;
    QDateEdit *DTDate = nullptr;
    QTimeEdit *DTTime = nullptr;
    QButtonGroup *RGStatus = nullptr;
    QButtonGroup *RGGetPayment = nullptr;
    QGroupBox *GBManager = nullptr;
    QComboBox *DBManager = nullptr;
    QLineEdit *EPartnerID = nullptr;
    QLineEdit *EPartnerSum = nullptr;
    QPlainTextEdit *MCondName = nullptr;
    QPlainTextEdit *MCondCode = nullptr;
    QLineEdit *ECondCost = nullptr;
    QPlainTextEdit *MDelivName = nullptr;
    QLineEdit *EDelivCost = nullptr;
    QLineEdit *EPaymentName = nullptr;
    QLineEdit *EPaymentCurr = nullptr;
    QLineEdit *EPaymentMult = nullptr;
    QLineEdit *EPaymentCost = nullptr;
    QLineEdit *EPaymentCostInfo = nullptr;
    QLineEdit *EItogoSum = nullptr;
    QLineEdit *EDiscSum = nullptr;
    QLineEdit *ETotalSum = nullptr;
    QLineEdit *ETotalProfit = nullptr;
    QPlainTextEdit *MNotice = nullptr;
    QPlainTextEdit *MInsideNote = nullptr;
    QCheckBox *CBSendEmail = nullptr;
    QGroupBox *GBSendNote = nullptr;
    QPlainTextEdit *MSendNote = nullptr;

    QToolButton *TBServer = nullptr;
    QProgressBar *PBLoad = nullptr;

    TFOrderEditGoods *m_lineEditor = nullptr;
    TFSetCondition *m_conditionPicker = nullptr;
    TFSetDelivery *m_deliveryPicker = nullptr;
    TFSetPayment *m_paymentPicker = nullptr;
};
