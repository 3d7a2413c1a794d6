#pragma once

// The frame of the site content's trees (text blocks, news, polls): the
// shared tree-list editor with the names the windows' designs give its
// controls ("TVTable", "AAddSec", ...), the window's size kept with the shop,
// and a new node completed at once: right after the add its row gets the
// window's defaults and its details are stored, as every later storing would.

#include "core/shopdb/OpenShop.h"
#include "core/widgets/TreeListEditor.h"

namespace core {
class DataGrid;
}

namespace content {

class ContentTreeWindow : public core::TreeListEditor
{
    Q_OBJECT
public:
    ContentTreeWindow(core::TreeEditorSetup setup, const core::OpenShop &shop, QWidget *parent = nullptr);

    const core::OpenShop &shop() const { return m_shop; }

public:
    void done(int result) override;

protected:
    // The columns a new node's row takes from the window (besides its name
    // and `isfolder`), asked at each add.
    virtual QVariantMap newNodeValues() const = 0;
    // Shows the row of `id` in the detail controls.
    virtual void loadDetails(qint64 id, bool isItem) = 0;
    // The detail controls as the row's values.
    virtual QVariantMap detailValues() const = 0;

    // A grid of the node's items ("DBValues") whose columns are kept with the
    // window's size.
    void keepGridLayout(core::DataGrid *grid) { m_itemGrid = grid; }

    // The setup's panel callbacks, bound to the three above.
    static void bindPanel(core::TreeEditorSetup &setup, ContentTreeWindow *window);

    void showEvent(QShowEvent *event) override;

private:
    void addNode(bool child);

    core::OpenShop m_shop;
    core::DataGrid *m_itemGrid = nullptr;
};

} // namespace content
