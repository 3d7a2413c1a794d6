#pragma once

// The advert group manager "Менеджер рекламных групп": the shared
// tree-and-values frame over `advert` with a group's description and its goods
// (catalog/adverts/AdvertGroups.h); goods are added with the goods picker and
// copied to another group by a Ctrl-drag onto the tree.

#include "core/widgets/MainServices.h"
#include "core/widgets/TreeValuesWindow.h"

#include <optional>

class QAction;
class QPlainTextEdit;
class QToolButton;

namespace platform {
class KeptWindows;
}

namespace catalog {

class TFAdvert : public core::TreeValuesWindow
{
    Q_OBJECT
public:
    // currentId(): before showing the group to preselect (0: the first node);
    // while open and after closing the selected node (0 when none).
    // `kept`: the program's kept windows, which the goods picker and the HTML
    // editor are opened in.
    // `host`: the list-window host of the program that makes the window.
    TFAdvert(platform::KeptWindows &kept, const core::ListWindowHost &host, const core::OpenShop &shop,
             QWidget *parent = nullptr);

public Q_SLOTS:
    void AddValueExecute();
    void DelValueExecute();
    // Adds goods dragged from another group's list to the group `targetId`.
    void PasteValues(qint64 targetId, const QList<qint64> &goodsIds);

protected:
    void loadPanel(qint64 id, bool isItem) override;
    QVariantMap panelValues() override;
    // A folder shows nothing on the right.
    void showItemParts(bool isItem) override;
    // Goods are copied by a drag begun with Ctrl held.
    void valuesDropped(qint64 nodeId, const QList<qint64> &keys, Qt::KeyboardModifiers modifiers) override;

private:
    QPlainTextEdit *MDescr = nullptr;
    QToolButton *BBHTML = nullptr;
    QAction *AFormDesign = nullptr;

    void buildPanel();

    platform::KeptWindows &m_kept;
};

} // namespace catalog
