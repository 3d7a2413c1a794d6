#pragma once

// The buyer discount categories "Категории скидок для покупателей" (a plain
// ordered list, catalog/discounts/Discounts.h) and the name dialog
// "Название категории".

#include "core/shopdb/OpenShop.h"
#include "core/widgets/MainServices.h"

#include <QDialog>

#include <optional>

class QAction;
class QLineEdit;
class QPushButton;

namespace core {
class DataGrid;
namespace db {
class SqlGridModel;
}
} // namespace core

namespace catalog {

class TFCategoryName : public QDialog
{
    Q_OBJECT
public:
    explicit TFCategoryName(QWidget *parent = nullptr);
    // The category's name as the dialog holds it.
    QString name() const;
    void setName(const QString &name);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLineEdit *EName = nullptr;
    QPushButton *BOk = nullptr;
    QPushButton *BClose = nullptr;
};

class TFCategory : public QDialog
{
    Q_OBJECT
public:
    // `host`: the list-window host of the program that makes the window.
    TFCategory(const core::ListWindowHost &host, const core::OpenShop &shop, QWidget *parent = nullptr);

public Q_SLOTS:
    void AInitExecute();
    void AButtonsExecute();
    void ACategoryAddExecute();
    void ACategoryEditExecute();
    void ACategoryDelExecute();
    void ACategoryUpExecute();
    void ACategoryDownExecute();

protected:
    void showEvent(QShowEvent *event) override;

private:
    core::DataGrid *DBCategory = nullptr;
    QAction *ACategoryAdd = nullptr;
    QAction *ACategoryEdit = nullptr;
    QAction *ACategoryDel = nullptr;
    QAction *ACategoryUp = nullptr;
    QAction *ACategoryDown = nullptr;
    QPushButton *BClose = nullptr;
    TFCategoryName *NameDialog = nullptr;

    void move(bool up);

    core::OpenShop m_shop;
    core::db::SqlGridModel *m_model = nullptr;
};

} // namespace catalog
