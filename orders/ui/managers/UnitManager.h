#pragma once

// The shop's managers "Менеджеры магазина" (TFManager) and the manager dialog
// "Параметры менеджера" (TFManagerParam), over orders/managers/Managers.h.
// The password edit is masked; the password itself lives in the secret store.

#include "core/widgets/OrderedListWindow.h"
#include "orders/managers/Managers.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace orders {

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

class TFManager : public core::OrderedListWindow
{
    Q_OBJECT
public:
    // `host`: the list-window host of the program that makes the window.
    explicit TFManager(const core::ListWindowHost &host, QWidget *parent = nullptr);

public Q_SLOTS:
    void AAddExecute();
    void AEditExecute();
    void ADelExecute();

protected:
    void addRow() override { AAddExecute(); }
    void editRow(qint64) override { AEditExecute(); }
    void deleteRows() override { ADelExecute(); }
    void beforeOpen() override;

private:
    // Runs the dialog until its fields are stored or it is cancelled; a
    // refusal (duplicate, store unavailable) is shown and nothing is stored.
    void runDialog(qint64 id, const orders::managers::ManagerFields &fields);

    TFManagerParam *ManagerParam = nullptr;
};

} // namespace orders
