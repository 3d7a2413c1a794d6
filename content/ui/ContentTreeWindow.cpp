#include "content/ui/ContentTreeWindow.h"

#include "core/sql/Transaction.h"
#include "core/widgets/GridLayout.h"
#include "platform/ui/Guarded.h"

#include <QAction>
#include <QShowEvent>

using namespace Qt::StringLiterals;

namespace content {

ContentTreeWindow::ContentTreeWindow(core::TreeEditorSetup setup, const core::OpenShop &shop, QWidget *parent)
    : core::TreeListEditor(std::move(setup), shop.database, parent), m_shop(shop)
{
    TVTree->setObjectName(u"TVTable"_s);
    AAdd->setObjectName(u"AAddSec"_s);
    AAddSub->setObjectName(u"AAddSubSec"_s);
    AEdit->setObjectName(u"AEditSec"_s);
    ADel->setObjectName(u"ADelSec"_s);
    AUp->setObjectName(u"AUpSec"_s);
    ADown->setObjectName(u"ADownSec"_s);
    valuesArea()->setObjectName(u"PValuesList"_s);
    // The add of these windows completes the new row; see addNode.
    disconnect(AAdd, &QAction::triggered, this, &core::TreeListEditor::AddNode);
    disconnect(AAddSub, &QAction::triggered, this, &core::TreeListEditor::AddSubNode);
    connect(AAdd, &QAction::triggered, this, [this] { addNode(false); });
    connect(AAddSub, &QAction::triggered, this, [this] { addNode(true); });
}

void ContentTreeWindow::bindPanel(core::TreeEditorSetup &setup, ContentTreeWindow *window)
{
    setup.loadPanel = [window](qint64 id, bool isItem) { window->loadDetails(id, isItem); };
    setup.panelValues = [window](qint64) { return window->detailValues(); };
}

void ContentTreeWindow::addNode(bool child)
{
    const qint64 before = CurrentId;
    child ? AddSubNode() : AddNode();
    if (CurrentId <= 0 || CurrentId == before)
        return; // nothing was added (the failure has been shown)
    const qint64 added = CurrentId;
    const bool done = platform::guarded(this, [&] {
        core::db::Transaction transaction(m_shop.database);
        table().writeFields(added, newNodeValues());
        loadDetails(added, TBType->isChecked());
        QVariantMap values = detailValues();
        values.insert(u"isfolder"_s, !TBType->isChecked());
        table().writeFields(added, values);
        transaction.commit();
    });
    if (!done) {
        // What the table holds now is shown again.
        FormShow();
        return;
    }
    loadDetails(added, TBType->isChecked());
}

void ContentTreeWindow::showEvent(QShowEvent *event)
{
    if (!event->spontaneous()) {
        const core::WindowLayout layout(m_shop.folder, objectName());
        layout.loadGeometry(*this);
        if (m_itemGrid)
            layout.loadGrid(u"DBValues"_s, *m_itemGrid);
    }
    core::TreeListEditor::showEvent(event);
}

void ContentTreeWindow::done(int result)
{
    core::TreeListEditor::done(result);
    const core::WindowLayout layout(m_shop.folder, objectName());
    layout.saveGeometry(*this);
    if (m_itemGrid)
        layout.saveGrid(u"DBValues"_s, *m_itemGrid);
}

} // namespace content
