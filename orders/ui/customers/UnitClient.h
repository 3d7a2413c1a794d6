#pragma once

// "Каталог покупателей": the customer catalogue window (TFClient), over
// orders/customers (criteria, replies, marks and change records). It fetches
// customers from the storefront into the shop's `client` and
// `client_field_value`, lets the owner mark them for deletion or give many
// of them new discount parameters, and sends those changes back.
//
// The customers' passwords come with each query. They are kept in this
// window's memory for the program's run ("Копировать пароль") and shown
// only as a fixed mask; the shop never stores them, so after a restart they
// are unknown until the next query.

#include "core/channel/ui/StorefrontServices.h"
#include "core/shopdb/OpenShop.h"
#include "core/widgets/MainServices.h"
#include "orders/sync/OrdersRequests.h"

#include <QDialog>
#include <QHash>

class QAction;
class QLabel;
class QProgressBar;
class QPushButton;
class QSplitter;
class QToolBar;
class QToolButton;

namespace core {
class DataGrid;
namespace db {
class SqlGridModel;
}
} // namespace core

namespace orders {

class TFClientParam;
class TFClientSearch;

class TFClient : public QDialog
{
    Q_OBJECT
public:
    // `host`: the list-window host of the program that makes the window.
    TFClient(QWidget *parent, const core::ListWindowHost &host, const core::StorefrontServices &storefront);
    ~TFClient() override;

    // Before each showing: the shop and what the program sends with.
    void setShop(const core::OpenShop &shop, orders::sync::OrdersPolicy policy);

    void AClientSearchExecute();
    void AUpdateChangesExecute();
    void AClientParamSetExecute();
    void ARemoveClientsExecute();

    // The fixed text shown for a password in the grid and the status bar.
    static QString passwordMask();

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildActions();
    void buildGrids();
    void openLists();
    void closeLists();
    void loadFields();
    void refreshEnabling();
    void setBusy(bool busy);
    // After a local change: the lists read again, the customer current before
    // made current and the only one selected.
    void reopenAt(qint64 key);
    void copyColumn(const QString &field);
    void sendMail();
    void showCell(const core::DataGrid *grid, const QModelIndex &index);
    QString title() const;

    core::StorefrontServices m_storefront;
    core::OpenShop m_shop;
    orders::sync::OrdersPolicy m_policy;
    QString m_layoutFolder;
    QString m_titledCurrency; // the base currency the sums' titles name
    bool m_listsOpen = false;
    bool m_busy = false;
    // The passwords of the last query's customers, by id (memory only).
    QHash<qint64, QString> m_passwords;
    QString m_passwordsShop; // the shop folder they belong to
    QHash<QString, QAction *> m_actions;

    QToolBar *m_toolBar = nullptr;
    core::DataGrid *DBClient = nullptr;
    core::DataGrid *DBClientField = nullptr;
    core::db::SqlGridModel *QClient = nullptr;
    core::db::SqlGridModel *QClientField = nullptr;
    QSplitter *m_splitter = nullptr;
    QLabel *StatusPanel = nullptr; // the status bar's one panel
    QToolButton *TBServer = nullptr;
    QProgressBar *PBLoad = nullptr;
    QPushButton *BClose = nullptr;
    TFClientSearch *m_search = nullptr;
    TFClientParam *m_param = nullptr;
};

} // namespace orders
