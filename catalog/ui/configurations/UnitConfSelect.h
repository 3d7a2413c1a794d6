#pragma once

// The configuration picker "Выбор конфигурации": the `conf` tree, read only;
// OK takes a configuration, never a folder (catalog::pickConfiguration).

#include "core/shopdb/OpenShop.h"

#include <QDialog>

class QPushButton;
class QTreeWidget;

class TFConfSelect : public QDialog
{
    Q_OBJECT
public:
    explicit TFConfSelect(QWidget *parent = nullptr);
    void setShop(const core::OpenShop &shop);

    qint64 SelectedId = 0; // out on OK: 0 when no node is selected

public Q_SLOTS:
    void FormActivate();
    void BOkClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QTreeWidget *TVConf = nullptr;
    QPushButton *BOk = nullptr;
    QPushButton *BCancel = nullptr;

    void updateOk();

    core::OpenShop m_shop;
};
