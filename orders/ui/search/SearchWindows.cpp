#include "orders/ui/search/SearchWindows.h"

#include "orders/ui/archive/ArchiveOrderGrid.h"
#include "orders/ui/archive/UnitArchiveOrders.h"
#include "orders/ui/search/UnitOrderSearch.h"
#include "platform/ui/KeptWindow.h"

#include <QAction>
#include <QEvent>

using namespace Qt::StringLiterals;

namespace orders {
namespace {

// The search window of one order file: made on first use and kept, closed
// when the order file leaves the placed orders or closes itself.
class OrderSearchLink : public QObject
{
public:
    explicit OrderSearchLink(ArchiveOrdersView &view) : QObject(&view), m_view(view)
    {
        view.installEventFilter(this);
        connect(&view.grid(), &ArchiveOrderGrid::tabChanged, this, [this](int tab) {
            if (tab != archive::PlacedTab)
                closeWindow();
        });
    }

    // "Поиск заказов": shows the window, or closes it when it is showing.
    void AOrderSearchExecute()
    {
        TFOrderSearch *window = m_window.get([this] {
            auto *made = new TFOrderSearch(&m_view, m_view.policy().searchByManager);
            made->setShop(m_view.shop(), m_view.policy());
            made->placeBeside(m_view.window());
            connect(made, &TFOrderSearch::searchRequested, &m_view,
                    [this](const archive::PlacedFilter &filter) { m_view.grid().setPlacedFilter(filter); });
            connect(made, &TFOrderSearch::reportsRequested, &m_view, [this] {
                if (QAction *reports = m_view.action(u"AReportSelectOrders"_s))
                    reports->trigger();
            });
            return made;
        });
        if (window->isVisible()) {
            window->close();
            return;
        }
        window->setShop(m_view.shop(), m_view.policy());
        window->show();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The order file's window closing hides the panel.
        if (watched == &m_view && event->type() == QEvent::Hide)
            closeWindow();
        return QObject::eventFilter(watched, event);
    }

private:
    void closeWindow()
    {
        if (TFOrderSearch *window = m_window.existing(); window && window->isVisible())
            window->close();
    }

    ArchiveOrdersView &m_view;
    platform::KeptWindow<TFOrderSearch> m_window;
};

} // namespace

void attachOrderSearch(ArchiveOrdersView &view)
{
    auto *link = new OrderSearchLink(view);
    view.bindAction(u"AOrderSearch"_s, [link] { link->AOrderSearchExecute(); });
}

} // namespace orders
