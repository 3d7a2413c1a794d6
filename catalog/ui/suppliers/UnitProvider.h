#pragma once

// The suppliers window "Поставщики товаров" (TFProvider) and its supplier
// dialog "Параметры поставщика" (TFProviderParam), over
// catalog/suppliers/Suppliers.h.

#include "catalog/suppliers/Suppliers.h"
#include "core/widgets/OrderedListWindow.h"

class QLineEdit;

namespace catalog {

class TFProviderParam : public QDialog
{
    Q_OBJECT
public:
    explicit TFProviderParam(QWidget *parent = nullptr);

    catalog::ProviderFields fields() const;
    void setFields(const catalog::ProviderFields &fields);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLineEdit *EName = nullptr;
    QLineEdit *EManager = nullptr;
    QLineEdit *EPhone = nullptr;
    QLineEdit *EEmail = nullptr;
    QPushButton *BOk = nullptr;
    QPushButton *BCancel = nullptr;
};

class TFProvider : public core::OrderedListWindow
{
    Q_OBJECT
public:
    // `host`: the list-window host of the program that makes the window.
    explicit TFProvider(const core::ListWindowHost &host, QWidget *parent = nullptr);

protected:
    void addRow() override;
    void editRow(qint64 id) override;
    void deleteRows() override;

private:
    TFProviderParam *ProviderParam = nullptr;
};

} // namespace catalog
