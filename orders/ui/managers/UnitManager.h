#pragma once

// The shop's managers "Менеджеры магазина" (TFManager) and the manager dialog
// "Параметры менеджера" (TFManagerParam), over orders/managers/Managers.h.
// The password edit is masked; the password itself lives in the secret store.

#include "core/shopdb/OpenShop.h"
#include "orders/managers/Managers.h"

#include <QDialog>

class QAction;
class QComboBox;
class QLineEdit;
class QPushButton;
class QToolBar;

namespace core {
class DataGrid;
namespace db {
class SqlGridModel;
}
} // namespace core

class TFManagerParam : public QDialog
{
    Q_OBJECT
public:
    explicit TFManagerParam(QWidget *parent = nullptr);

    orders::managers::ManagerFields fields() const;
    void setFields(const orders::managers::ManagerFields &fields);

public Q_SLOTS:
    // The field checks: the first failing one is shown and the dialog stays open.
    void BOkClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLineEdit *EName = nullptr;
    QLineEdit *ELogin = nullptr;
    QLineEdit *EPass = nullptr;
    QLineEdit *EEmailFull = nullptr;
    QComboBox *CBCharsetFull = nullptr;
    QLineEdit *EEmailShort = nullptr;
    QComboBox *CBCharsetShort = nullptr;
    QPushButton *BOk = nullptr;
    bool m_passwordUnread = false;
};

class TFManager : public QDialog
{
    Q_OBJECT
public:
    explicit TFManager(QWidget *parent = nullptr);

    void setShop(const core::OpenShop &shop) { m_shop = shop; }

public Q_SLOTS:
    void AAddExecute();
    void AEditExecute();
    void ADelExecute();
    void AUpExecute();
    void ADownExecute();
    void UpdateButtons();

public:
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void reload(qint64 key = 0);
    // Runs the dialog until its fields are stored or it is cancelled; a
    // refusal (duplicate, store unavailable) is shown and nothing is stored.
    void runDialog(qint64 id, const orders::managers::ManagerFields &fields);
    void move(bool up);

    core::OpenShop m_shop;
    TFManagerParam *ManagerParam = nullptr;
    core::db::SqlGridModel *m_model = nullptr;
    core::DataGrid *DBTable = nullptr;
    QToolBar *TBTools = nullptr;
    QAction *AAdd = nullptr;
    QAction *AEdit = nullptr;
    QAction *ADel = nullptr;
    QAction *AUp = nullptr;
    QAction *ADown = nullptr;
    QPushButton *BClose = nullptr;
};
