#pragma once

// The configuration picker "Выбор конфигурации": the `conf` tree, read only;
// OK takes a configuration, never a folder (catalog::pickConfiguration).

#include "core/shopdb/OpenShop.h"

#include <QDialog>

class QPushButton;
class QTreeWidget;

namespace catalog {

class TFConfSelect : public QDialog
{
    Q_OBJECT
public:
    explicit TFConfSelect(QWidget *parent = nullptr);

    // Runs the picker modally over the shop's configurations: the one taken
    // with OK, 0 when cancelled or the tree is empty.
    qint64 choose(const core::OpenShop &shop);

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
    qint64 m_selectedId = 0;
};

} // namespace catalog
