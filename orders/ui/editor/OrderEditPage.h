#pragma once

// One page or panel of the order editor (TFOrderEdit). Each shows its columns
// of the draft's record when the editor loads a draft (load) and puts what the
// user typed back into the record the editor saves (save). Pages keep their
// widgets to themselves: tests find them by object name.

#include "core/shopdb/OpenShop.h"
#include "orders/arithmetic/Conversion.h"
#include "orders/editor/DraftRecord.h"
#include "orders/sync/OrdersRequests.h"

#include <QWidget>

#include "core/channel/ui/StorefrontServices.h"
#include "core/widgets/MainServices.h"

#include <functional>

class QAction;
class QGroupBox;
class QProgressBar;
class QPushButton;

namespace platform {
class KeptWindows;
}

namespace orders {

// What the editor's pages read about the draft being edited. The editor owns
// it and fills it before its pages load; pages only read it.
struct OrderEditContext
{
    platform::KeptWindows &kept; // the program's kept windows, handed to the editor by its maker
    core::ListWindowHost host;   // the list-window host of the editor's maker, for the windows it opens
    core::OpenShop shop;
    sync::OrdersPolicy policy;
    qint64 draftId = 0;
    CurrencyConversion convert = identityConversion(); // goods prices into the base currency
    core::StorefrontServices storefront;               // the program's channel and log; may be unset
    // "Добавить товар": the program's own goods picker (the order desk's);
    // unset, the catalogue's picker with its quantity panel hidden.
    core::GoodsPicker goodsPicker;
    QProgressBar *progress = nullptr; // the editor's bar for long steps
    bool loaded = false;              // a draft is loaded and not yet closed: the user's edits count
};

class OrderEditPage : public QWidget
{
    Q_OBJECT
public:
    OrderEditPage(const OrderEditContext &order, const QString &name, QWidget *parent);

    // The editor has opened a draft: the page shows its columns of the record.
    virtual void load(const editor::DraftOrder &record) = 0;
    // Puts the page's columns, as typed, into the record the editor saves.
    virtual void save(editor::DraftOrder &record) const = 0;

    // The editor's caption: its window's, and the one its pages' messages take.
    static QString title();

protected:
    const OrderEditContext &order() const { return m_order; }
    // A panel's content: one titled box filling it.
    QGroupBox *makeFrame(const QString &caption);
    // The action runs the work guarded: a failure is shown under the editor's caption.
    void onAction(QAction *action, std::function<void()> work);

private:
    const OrderEditContext &m_order;
};

// A push button of the editor: named, never the dialog's default.
QPushButton *orderEditButton(QWidget *parent, const QString &name, const QString &text);

} // namespace orders
