#pragma once

// The goods page "Товары" of the section area (TSGoods): a frame over its
// parts, the goods placed in the selected section (catalog::GoodsGrid over
// catalog/goods's goods query), the search box (catalog::GoodsSearchBox), the
// quick information (catalog::GoodsQuickInfo: picture, discounts,
// characteristics, parameters, the two storefront addresses) and the goods
// operations (catalog::GoodsOperations: the goods card, the buffer, removal,
// duplicate, moves, sorting). The frame loads the section, keeps the goods
// actions' state and routes the grid's keys.
//
// The page knows nothing of the main window: what it needs from it (the
// shop, the status bar, the progress bar, the actions' enabled state, the
// section tree for a search hit in another section) comes through Host, which
// catalog::bindGoodsPage fills.

#include "catalog/goods/GoodsGroup.h"
#include "catalog/ui/goods/GoodsOperations.h"
#include "catalog/ui/sections/SectionPageWidget.h"
#include "core/widgets/MainWindowBinder.h"

#include <QHash>

#include <functional>
#include <memory>

class QAction;
class QHBoxLayout;

namespace catalog {
class GoodsGrid;
class GoodsQuickInfo;
class GoodsSearchBox;
struct GoodsPageLinks;
} // namespace catalog

namespace core {
class ShopGridLayouts;
}

namespace catalog {

class TSGoods : public catalog::SectionPageWidget
{
    Q_OBJECT
public:
    struct Host
    {
        std::function<core::OpenShop()> shop;
        // Status bar panel 0..4 shows the text.
        std::function<void(int panel, const QString &text)> showStatus;
        // The main window's progress bar: done of total; a negative total hides it.
        std::function<void(qint64 done, qint64 total)> showProgress;
        // A goods action of the main window ("EditGoods") is enabled or disabled.
        std::function<void(const QString &action, bool enabled)> enableAction;
        // Selects the section's node in the section tree (whose change loads
        // this page); false when the tree has no such node.
        std::function<bool(qint64 topicId)> selectSection;
        // The storefront address from the connection parameters as they are
        // now: asked at each section load and when a modal window closes.
        std::function<QString()> shopAddress;
        // True while this page is the open section page (the quick
        // information is read and the goods actions run only then); unset
        // counts as open.
        std::function<bool()> isOpenPage;
        // The section selected in the section tree now; unset: the page's own.
        // The goods actions run only while it is the section the page shows.
        std::function<qint64()> selectedSection;
        // The owner of the windows the page opens; unset: the page's window.
        std::function<QWidget *()> owner;
    };

    // `kept`: the program's kept windows, where the card and the description
    // preview are kept; `listHost`: the program's list-window host, handed to
    // the card.
    TSGoods(platform::KeptWindows &kept, const core::ListWindowHost &listHost, QWidget *parent = nullptr);
    ~TSGoods() override;

    void setHost(Host host);
    // The goods card and the description preview; the catalogue's own windows
    // unless replaced (tests replace them).
    using GoodsCard = catalog::GoodsOperations::GoodsCard;
    using DescriptionView = std::function<void(const core::OpenShop &, qint64)>;
    void setGoodsCard(GoodsCard card) { m_operations->setGoodsCard(std::move(card)); }
    void setDescriptionView(DescriptionView view) { m_descriptionView = std::move(view); }
    // Renders the duplicate's description page; without it the copy gets no page.
    void setDescriptionRenderer(catalog::DescriptionPageRenderer renderer)
    {
        m_operations->setDescriptionRenderer(std::move(renderer));
    }

    // The goods a group dialog works on, and the selection again after it.
    catalog::GoodsGroup groupSelection() const;
    void restoreSelection(const catalog::GoodsGroup &selection);

    // The state of the page, as the main window's fields name it.
    qint64 SelectedTopicId = 0;
    qint64 SelectedGoodsId = 0;
    qint64 PendingGoodsId = 0;
    int GoodsCardStartPage = 0;
    Qt::KeyboardModifiers GoodsDragShift;
    const catalog::GoodsBuffer &goodsBuffer() const { return m_operations->buffer(); }
    catalog::GoodsBuffer &goodsBuffer() { return m_operations->buffer(); }

    // Whether a goods action is enabled now (as last set through the host).
    bool actionEnabled(const QString &action) const { return m_actionStates.value(action); }
    // How many times the quick information was read (it is read once per
    // cursor move, and once at the end of a Shift or mouse selection).
    int previewRuns() const { return m_previewRuns; }

    // What the section area takes from the page: its grid, where goods drags
    // begin, the selection and the buffer of a drop on the tree.
    catalog::GoodsPageLinks areaLinks();
    // "Видимость столбцов": the goods grid's column dialog.
    void editColumns();

public Q_SLOTS:
    // The section area's load: the goods of `topicId` (0: none).
    void loadSection(qint64 topicId) override;
    void saveSection(qint64 topicId) override;
    void QueryGoodsExecute();
    void GoodsButtonsExecute();
    void AFastGoodsPreviewExecute();
    // The goods operations (catalog::GoodsOperations).
    void AddGoodsExecute() { m_operations->AddGoodsExecute(); }
    void EditGoodsExecute() { m_operations->EditGoodsExecute(); }
    void CopyGoodsExecute() { m_operations->CopyGoodsExecute(); }
    void CutGoodsExecute() { m_operations->CutGoodsExecute(); }
    void PasteGoodsExecute() { m_operations->PasteGoodsExecute(); }
    void DelGoodsExecute() { m_operations->DelGoodsExecute(); }
    void DoubGoodsExecute() { m_operations->DoubGoodsExecute(); }
    void UpGoodsExecute() { m_operations->UpGoodsExecute(); }
    void DownGoodsExecute() { m_operations->DownGoodsExecute(); }
    void ASortAZExecute() { m_operations->ASortAZExecute(); }
    void ASortZAExecute() { m_operations->ASortZAExecute(); }
    void ASort01Execute() { m_operations->ASort01Execute(); }
    void ASort10Execute() { m_operations->ASort10Execute(); }
    // Enter in the search box.
    void ESearchKeyPress();
    // A rebuilt section tree: pasting is off until the next copy or cut.
    void spendGoodsBuffer();
    // The section area changed its section or its open page: while the page
    // does not show the tree's section, every goods action is off.
    void followSectionArea();

public:
    // Ctrl+1..4, Ctrl+0: exactly the section's goods of that mark are selected.
    void selectMarked(int mark);
    // The sort dialog, made on first use and kept.
    TFSortType *sortTypeWindow() { return m_operations->sortTypeWindow(); }

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // The operations act on the section, the selection and the list as the frame keeps them.
    friend class catalog::GoodsOperations;

    catalog::GoodsGrid *DBGoods = nullptr;
    catalog::GoodsSearchBox *m_searchBox = nullptr;
    catalog::GoodsQuickInfo *PGoodsInfo = nullptr;
    catalog::GoodsOperations *m_operations = nullptr;

    core::OpenShop shop() const;
    // The section the goods actions act on: the page's section while the page
    // is open and shows the section selected in the tree, else 0.
    qint64 actionSection() const;
    QWidget *owner();
    void status(int panel, const QString &text) const;
    // The main window's progress bar: done of total; a negative total hides it.
    void progress(qint64 done, qint64 total) const;
    void setActionEnabled(const QString &action, bool enabled);
    bool gridKey(QKeyEvent *event);
    // After a reload: no selection but `row`, which becomes current.
    void selectOnly(int row);
    // The storefront address as the connection parameters hold it now, kept
    // in m_shopAddress, and the section's and the focused goods' pages under
    // it in the quick information.
    void readShopAddress();
    void showSectionAddress();
    void showGoodsAddress();
    // A click on the picture: the goods' description page.
    void showDescription();
    // A double click on a quick information list: the goods card on its page.
    void editFromQuickInfo(int startPage);

    platform::KeptWindows &m_kept;
    Host m_host;
    DescriptionView m_descriptionView;
    QHBoxLayout *m_toolRow = nullptr;
    QHash<QString, bool> m_actionStates;
    // The grid's list keys (core::routeGridKeys), enabled as AddGoods, DelGoods
    // and EditGoods are.
    QAction *m_addKey = nullptr;
    QAction *m_removeKey = nullptr;
    QAction *m_editKey = nullptr;
    QString m_shopAddress;
    QString m_sectionSeo;
    QString m_fastInfoShop; // the shop whose start read the quick information's setting
    int m_previewRuns = 0;
    qint64 m_allGoods = 0;
    std::unique_ptr<core::ShopGridLayouts> m_layouts;
};

class SectionArea;

// Plugs the goods page into the main window: the goods actions (AddGoods ...
// ASort10) run on it for the section selected in the area's tree while the
// goods page is the area's open page, and a search hit's section is selected
// in that tree.
void bindGoodsPage(core::MainWindowBinder &binder, TSGoods *page, SectionArea &area);
// Makes the page, puts it into the section area as page 0 and binds it.
TSGoods *addGoodsPage(SectionArea &area, core::MainWindowBinder &binder);

} // namespace catalog
