/*
 * Gives the content trees their shared frame and replaces both add steps with addNode. That way, a
 * node is written with the window's defaults and its panel details in the same action that creates
 * it.
 */
#include "content/ui/ContentTreeWindow.h"

#include "core/sql/Transaction.h"
#include "platform/ui/Guarded.h"

#include <QAction>

using namespace Qt::StringLiterals;

namespace content {

ContentTreeWindow::Setup ContentTreeWindow::contentSetup(Setup setup, core::ListWindowHost host)
{
    // This is static because it runs in the initializer list, before the base class exists.
    setup.host = std::move(host);
    setup.designNames = true;
    setup.keepLayout = true;
    return setup;
}

ContentTreeWindow::ContentTreeWindow(Setup setup, platform::KeptWindows &kept, core::ListWindowHost host,
                                     const core::OpenShop &shop, QWidget *parent)
    : core::TreeValuesWindow(contentSetup(std::move(setup), std::move(host)), shop, parent), m_kept(kept)
{
    valuesArea()->setObjectName(u"PValuesList"_s);
    if (valueGrid())
        keepGridLayout(valueGrid());
    // The add of these windows completes the new row; see addNode.
    replaceStep(TreeAction::Add, [this] { addNode(false); });
    replaceStep(TreeAction::AddSub, [this] { addNode(true); });
}

void ContentTreeWindow::addNode(bool child)
{
    // The current id is compared before and after the add. If it is unchanged or not positive, the
    // add failed or was cancelled.
    const qint64 before = currentId();
    child ? AddSubNode() : AddNode();
    if (currentId() <= 0 || currentId() == before)
        return; // nothing was added (the failure has been shown)
    const qint64 added = currentId();
    // The defaults are written first, and loadPanel then fills the panel from that row. The panel
    // values plus `isfolder` are written second, all in one transaction.
    const bool done = platform::guarded(this, [&] {
        core::db::Transaction transaction(shop().database);
        table().writeFields(added, newNodeValues());
        loadPanel(added, typeSaysItem());
        QVariantMap values = panelValues();
        values.insert(u"isfolder"_s, !typeSaysItem());
        table().writeFields(added, values);
        transaction.commit();
    });
    // If storing failed, the tree is reshown from the table.
    if (!done) {
        // What the table holds now is shown again.
        FormShow();
        return;
    }
    // The panel is reloaded from the committed row.
    loadPanel(added, typeSaysItem());
}

} // namespace content
