#pragma once

// "Редактирование заказа" (TFOrderEdit): the order editor of one draft order,
// a view over orders/editor (the draft's record, lines and customer fields)
// made of one class per page or panel: OrderCustomerPanel and OrderBasketPanel
// on "Покупатель и товары", OrderParamsPage (over the figures model,
// orders/arithmetic/OrderFigures.h) on "Параметры заказа". What differs
// between Vendbase and the order desk comes in the orders policy
// (orders/sync/OrdersRequests.h). Callers run it through runOrderEdit().

#include "orders/ui/editor/OrderEditPage.h"

#include <QDialog>

#include <optional>

class QProgressBar;
class QSplitter;
class QTabWidget;
class QToolButton;

namespace orders {
class OrderBasketPanel;
class OrderCustomerPanel;
class OrderParamsPage;

struct OrderEditInput
{
    core::StorefrontServices storefront; // the program's channel and log; may be unset
    sync::OrdersPolicy policy;
    qint64 draftId = 0;
    core::GoodsPicker goodsPicker; // the program's own for "Добавить товар"; may be unset
    core::ListWindowHost host;     // the maker's list-window host, for the windows the editor opens
};

// Opens the editor on the draft and runs it modally. Returns the folder the
// user saved the draft into (1 "На отправку", 2 "В предварительные",
// 3 "В черновики"), nothing when it was closed without saving.
// `kept`: the program's kept windows (the customer catalogue, the catalogue's
// pickers), handed on to the windows the editor opens.
std::optional<int> runOrderEdit(platform::KeptWindows &kept, QWidget *owner, const core::OpenShop &shop,
                                const OrderEditInput &input);

class TFOrderEdit : public QDialog
{
    Q_OBJECT
public:
    // `kept` and `host`: the program's kept windows and the list-window host
    // of the editor's maker, handed on to the windows the editor opens.
    TFOrderEdit(QWidget *parent, platform::KeptWindows &kept, const core::ListWindowHost &host,
                const core::StorefrontServices &storefront);
    ~TFOrderEdit() override;

    // The draft the next showing loads, with the shop, the program's switches
    // and its own goods picker for "Добавить товар" (unset: the catalogue's).
    void open(const core::OpenShop &shop, orders::sync::OrdersPolicy policy, qint64 draftId,
              core::GoodsPicker goodsPicker = {});
    // The folder the last showing saved into; nothing when it was not saved.
    std::optional<int> savedFolder() const { return m_savedFolder; }

public Q_SLOTS:
    void AInitExecute();
    void saveInto(int folder); // "На отправку" 1, "В предварительные" 2, "В черновики" 3
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildClientPage();
    void takeChannel();
    void loadOrder();
    void saveLayout() const;
    QList<orders::OrderEditPage *> pages() const;

    orders::OrderEditContext m_order; // what the pages read
    std::optional<int> m_savedFolder;
    bool m_showing = false;
    QString m_layoutFolder;
    QString m_titledCurrency; // the base currency the basket's titles name

    QTabWidget *PCOrder = nullptr;
    QWidget *TSClient = nullptr;
    QWidget *TSParams = nullptr;
    QSplitter *m_splitter = nullptr;
    orders::OrderCustomerPanel *m_customer = nullptr;
    orders::OrderBasketPanel *m_basket = nullptr;
    orders::OrderParamsPage *m_params = nullptr;
    QToolButton *TBServer = nullptr;
    QProgressBar *PBLoad = nullptr;
};

} // namespace orders
