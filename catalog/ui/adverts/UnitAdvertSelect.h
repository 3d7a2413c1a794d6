#pragma once

// The advert group picker "Выбор рекламной группы": the `advert` tree, read
// only; OK takes a group, never a folder. "Менеджер" opens the group manager
// and comes back on the group selected there.

#include "core/shopdb/OpenShop.h"

#include <QDialog>

#include <functional>

class QPushButton;
class QTreeWidget;

class TFAdvertSelect : public QDialog
{
    Q_OBJECT
public:
    explicit TFAdvertSelect(QWidget *parent = nullptr);
    void setShop(const core::OpenShop &shop);

    // In: the group to select when shown (0: the first node).
    qint64 PreselectId = 0;
    // Out on OK: the group and its caption; 0 and empty for none.
    qint64 SelectedId = 0;
    QString SelectedName;
    // Opens the manager on a group; returns the group selected there at closing.
    std::function<qint64(qint64 preselectId)> OpenManager;

public Q_SLOTS:
    void FormActivate();
    void BOkClick();
    void BManagerClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QTreeWidget *TVTopic = nullptr;
    QPushButton *BOk = nullptr;
    QPushButton *BCancel = nullptr;
    QPushButton *BManager = nullptr;

    void updateOk();

    core::OpenShop m_shop;
};
