#pragma once

// TFTopicAdverts: the section page "Рекламные группы товаров", the advert groups
// placed on a section (catalog/sections/SectionAdverts.h): the list `DBAdv`,
// removing and moving placements, and the drag of placements onto another
// section of the tree. Adding and editing go through the placement dialog and
// the tool bar offers the advert group manager; those windows come with the
// advert groups and are connected through connectAdvertWindows(), until which
// their three actions stay disabled.

#include "catalog/sections/SectionAdverts.h"
#include "catalog/sections/SectionOptionLists.h"
#include "catalog/ui/sections/SectionPageWidget.h"

#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <memory>

class QAction;
class QToolBar;

namespace core {
class ShopGridLayouts;
class DataGrid;
struct OpenShop;
} // namespace core

namespace catalog {

struct AdvertPageLinks;

// What the placement dialog shows and, on OK, gives back.
struct PlacementRequest
{
    AdvertPlacement placement; // in: the settings shown; out: the chosen group and settings
    QString groupName;         // LAdvertName
    bool chooseGroup = true;   // BAdvertSelect: only when adding (a placement keeps its group)
    bool typeEditable = true;  // RGPlaceType and CBOneTime: off the front page only
};

// The advert groups' windows the page opens.
struct AdvertWindows
{
    // Runs the placement dialog; true on OK with a group chosen.
    std::function<bool(QWidget *owner, PlacementRequest &request)> placementDialog;
    // Runs the advert group manager "Менеджер рекламных групп".
    std::function<void()> advertManager;
};

class TFTopicAdverts : public SectionPageWidget
{
    Q_OBJECT
public:
    // `shop` is the binder's handle of the open shop and `options` the section
    // area's option lists (the places); both outlive the page.
    TFTopicAdverts(const core::OpenShop &shop, const SectionOptions &options, QWidget *parent = nullptr);
    ~TFTopicAdverts() override;

    // AdvRefreshExecute for the section. Placements are written at once, so
    // there is nothing to save.
    void loadSection(qint64 topicId) override;
    void saveSection(qint64 topicId) override;

    // Enables adding, editing and the manager button with the windows given.
    void connectAdvertWindows(AdvertWindows windows);

    // The group of the current row (0: none) and a refresh that makes that
    // group current again: what the advert group manager's caller runs around
    // the manager while this page is open.
    qint64 currentGroupId() const;
    void refreshAt(qint64 groupId);

    // A Ctrl-drag of these groups from the grid begins (the grid calls it).
    void beginAdvertDrag(const QList<qint64> &advIds);
    // The placements dragged last (kept after a drop until the next drag), and
    // whether a drag event's source is this page's grid.
    const AdvertDrag &advertDrag() const { return m_drag; }
    bool isDragSource(const QObject *source) const;
    // What the section area takes from the page: its grid, where advert drags
    // begin, and the placements dragged.
    AdvertPageLinks areaLinks();
    // The drop on the tree: copies the dragged placements onto the target
    // section and refreshes the list when it shows that section. False when the
    // drop is refused (nothing dragged, or the section they come from).
    bool copyDraggedPlacements(qint64 targetTopicId);

    void AdvRefreshExecute();
    void AdvButtonExecute();
    void AdvAddExecute();
    void AdvEditExecute();
    void AdvDelExecute();
    void AdvUpExecute();
    void AdvDownExecute();

    // "Менеджер рекламных групп": the page's button for the main window's action.

signals:
    // A drag of placements began: the main window's status bar shows `status`.
    void advertDragStarted(const QString &status);

protected:
    void hideEvent(QHideEvent *event) override;

private:
    core::DataGrid *DBAdv = nullptr;
    QToolBar *ToolBar = nullptr;
    QAction *AdvAdd = nullptr;
    QAction *AdvEdit = nullptr;
    QAction *AdvDel = nullptr;
    QAction *AdvUp = nullptr;
    QAction *AdvDown = nullptr;
    QAction *AdvManager = nullptr;

    class PlacesModel;
    class AdvertGrid;
    void move(core::MoveDirection direction);
    void runManager();

    const core::OpenShop &m_shop;
    const SectionOptions &m_options;
    PlacesModel *m_model = nullptr;
    AdvertWindows m_windows;
    qint64 m_topicId = 0;
    AdvertDrag m_drag;
    std::unique_ptr<core::ShopGridLayouts> m_layouts;
};

} // namespace catalog
