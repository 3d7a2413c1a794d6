/*
 * Binds the archive window's new, copy and new-copy actions to one shared DraftActions object,
 * which makes drafts in the shop database and opens the order editor on them. Every path ends in
 * AEditOrderExecute, which runs the editor, shows the folder tab and finds the draft when it was
 * saved, and takes the exchange channel back. Drafts made only to be edited go through
 * openNewDraft, which deletes them again when the editor is cancelled. The view is held by
 * reference, so it must outlive the bound lambdas that share the object.
 */
#include "orders/ui/editor/EditorWindows.h"

#include "orders/archive/ArchiveLists.h"
#include "orders/editor/DraftOrders.h"
#include "orders/ui/archive/ArchiveOrderActions.h"
#include "orders/ui/archive/ArchiveOrderExchange.h"
#include "orders/ui/archive/ArchiveOrderGrid.h"
#include "orders/ui/archive/UnitArchiveOrders.h"
#include "orders/ui/editor/UnitOrderEdit.h"
#include "platform/ui/MessageService.h"

#include <memory>

using namespace Qt::StringLiterals;
namespace editor = orders::editor;
namespace archive = orders::archive;

namespace orders {
namespace {

const QString kArchiveCaption = u"Картотека заказов"_s;

// The draft actions of one order file, with the editor they keep.
class DraftActions
{
public:
    explicit DraftActions(ArchiveOrdersView &view) : m_view(view) {}

    // Opens the editor on the draft; true when it saved it. The tab of the
    // folder it saved into is shown, and the channel taken back.
    bool AEditOrderExecute(qint64 draftId)
    {
        const std::optional<int> folder = runOrderEdit(m_view.keptWindows(), m_view.window(), m_view.shop(),
                                                       {.storefront = m_view.storefront(),
                                                        .policy = m_view.policy(),
                                                        .draftId = draftId,
                                                        .goodsPicker = m_view.goodsPicker(),
                                                        .host = m_view.listWindowHost()});
        if (folder) {
            m_view.grid().selectTab(*folder);
            m_view.grid().locateOrder(draftId);
        }
        // The channel is taken back whether or not the editor saved.
        m_view.exchange().takeChannelBack();
        return folder.has_value();
    }

    void ANewOrderExecute()
    {
        const qint64 id =
            editor::makeDraft(m_view.shop().database, {.kind = editor::DraftKind::NewOrder,
                                                       .baseCurrencyName = m_view.shop().baseCurrencyName,
                                                       .now = QDateTime::currentDateTime()});
        openNewDraft(id, archive::DraftTab);
    }

    void ACopyOrderExecute()
    {
        m_view.grid().followCurrentOrder();
        // Outside the placed tab the current order is already a draft, so copying it only edits it
        // and refreshes the list.
        if (m_view.grid().currentTab() != archive::PlacedTab) {
            const qint64 draft = m_view.grid().currentOrderId();
            if (draft == 0)
                return;
            AEditOrderExecute(draft);
            m_view.grid().AOrdersRefreshExecute();
            return;
        }
        const qint64 placed = m_view.grid().currentOrderId();
        // Stops when no order is current or when ordersMayChange refuses the placed order.
        if (placed == 0 || !m_view.actions().ordersMayChange({placed}))
            return;
        const QSqlDatabase db = m_view.shop().database;
        editor::DraftKind kind = editor::DraftKind::EditCopy;
        // A placed order that can't be edited can still start a new order if the user agrees; the
        // draft kind then becomes NewFromClosed.
        if (!editor::placedOrderEditable(db, placed)) {
            if (!platform::Messages::askYesNo(
                    &m_view,
                    u"Выполненный или аннулированный заказ редактировать нельзя! \n"
                    u"Однако на основе этого заказа можно создать новый, хотите так поступить?"_s,
                    kArchiveCaption))
                return;
            kind = editor::DraftKind::NewFromClosed;
        }
        // A placed order keeps a single unsent edit copy: an existing one is deleted before the
        // new copy is made, and the action stops if the user declines.
        if (const auto existing = editor::editCopyOf(db, placed)) {
            if (!platform::Messages::askWarningYesNo(&m_view,
                                                     u"Для этого заказа уже есть редакционная копия, которая "
                                                     u"еще не была передана на сервер! \n"
                                                     u"Создать редакционную копию заказа заново?"_s,
                                                     kArchiveCaption))
                return;
            editor::deleteDraft(db, *existing);
        }
        const qint64 id = editor::makeDraft(db, {.kind = kind,
                                                 .source = editor::DraftSource::Placed,
                                                 .sourceId = placed,
                                                 .baseCurrencyName = m_view.shop().baseCurrencyName,
                                                 .now = QDateTime::currentDateTime()});
        // A cancelled editor returns to the placed tab that the copy was made from.
        openNewDraft(id, archive::PlacedTab);
    }

    void ANewCopyOrderExecute()
    {
        m_view.grid().followCurrentOrder();
        const qint64 current = m_view.grid().currentOrderId();
        if (current == 0)
            return;
        // The source kind follows the tab: on the placed tab the current id is a placed order, on
        // any other tab it is a draft.
        const bool placed = m_view.grid().currentTab() == archive::PlacedTab;
        const qint64 id =
            editor::makeDraft(m_view.shop().database,
                              {.kind = editor::DraftKind::NewFromCurrent,
                               .source = placed ? editor::DraftSource::Placed : editor::DraftSource::Draft,
                               .sourceId = current,
                               .baseCurrencyName = m_view.shop().baseCurrencyName,
                               .now = QDateTime::currentDateTime()});
        openNewDraft(id, archive::DraftTab);
    }

private:
    // The draft just made is shown on the drafts tab and edited; a cancelled
    // editor takes it away again (with its lines and fields) and shows
    // `tabOnCancel`.
    void openNewDraft(qint64 id, int tabOnCancel)
    {
        // The drafts tab is either switched to or, when already shown, refreshed before the new
        // draft is located in it.
        if (m_view.grid().currentTab() != archive::DraftTab)
            m_view.grid().selectTab(archive::DraftTab);
        else
            m_view.grid().AOrdersRefreshExecute();
        m_view.grid().locateOrder(id);
        const bool saved = AEditOrderExecute(id);
        if (!saved) {
            // An unsaved new draft is deleted rather than left on the drafts tab.
            editor::deleteDraft(m_view.shop().database, id);
            if (m_view.grid().currentTab() != tabOnCancel)
                m_view.grid().selectTab(tabOnCancel);
        }
        // Refreshed last in both cases, so the grid shows the draft as saved or without the
        // deleted one.
        m_view.grid().AOrdersRefreshExecute();
    }

    ArchiveOrdersView &m_view;
};

} // namespace

void attachDraftActions(ArchiveOrdersView &view)
{
    // The three lambdas share this object, so it lives as long as any of the bindings.
    auto actions = std::make_shared<DraftActions>(view);
    view.bindAction(u"ANewOrder"_s, [actions] { actions->ANewOrderExecute(); });
    view.bindAction(u"ACopyOrder"_s, [actions] { actions->ACopyOrderExecute(); });
    view.bindAction(u"ANewCopyOrder"_s, [actions] { actions->ANewCopyOrderExecute(); });
}

} // namespace orders
