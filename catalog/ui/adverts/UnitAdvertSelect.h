#pragma once

// The advert group picker "Выбор рекламной группы": the `advert` tree, read
// only; OK takes a group, never a folder. "Менеджер" opens the group manager
// and comes back on the group selected there.

#include "core/shopdb/OpenShop.h"

#include <QDialog>

#include <functional>
#include <optional>

class QPushButton;
class QTreeWidget;

namespace catalog {

class TFAdvertSelect : public QDialog
{
    Q_OBJECT
public:
    explicit TFAdvertSelect(QWidget *parent = nullptr);

    // Opens the manager on a group; returns the group selected there at closing.
    using ManagerOpener = std::function<qint64(qint64 preselectId)>;
    // A group taken with OK and its caption.
    struct Choice
    {
        qint64 id = 0;
        QString name;
    };
    // Runs the picker modally over the shop's groups, opened on `preselectId`
    // (0: the first node); "Менеджер" runs `openManager`. The group taken, or
    // nothing when the picker was cancelled.
    std::optional<Choice> choose(const core::OpenShop &shop, qint64 preselectId, ManagerOpener openManager);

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
    qint64 m_preselectId = 0;
    Choice m_choice;
    ManagerOpener m_openManager;
};

} // namespace catalog
