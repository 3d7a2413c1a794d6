#pragma once

// The order editor's panel "Информация о покупателе": the customer's id and
// e-mail, the draft's registration fields in an editable grid (over
// orders/editor/DraftClientFields.h), the fetch of their values from the
// storefront (orders/editor/ClientFieldsExchange.h) and the customer catalogue.
// The grid's edits are held until the editor saves or drops them.

#include "orders/editor/DraftClientFields.h"
#include "orders/ui/editor/OrderEditPage.h"

class QAction;
class QLineEdit;
class QPushButton;

namespace core {
class EditableGrid;
class EditableRowsModel;
class WindowLayout;
} // namespace core

namespace orders {

class OrderCustomerPanel : public OrderEditPage
{
    Q_OBJECT
public:
    OrderCustomerPanel(const OrderEditContext &order, QWidget *parent);

    void load(const editor::DraftOrder &record) override;
    void save(editor::DraftOrder &record) const override;

    // The grid's edits, the one open in a cell included.
    QList<editor::ClientFieldEdit> heldEdits() const;
    // The draft's fields read again (after a save wrote the edits).
    void reloadFields();
    // Closed without saving: the edits go, the grid empties.
    void dropEdits();
    void clear();
    void loadLayout(const core::WindowLayout &layout);
    void saveLayout(const core::WindowLayout &layout) const;

Q_SIGNALS:
    // The customer catalogue used the channel with its own button and script.
    void channelLent();

public Q_SLOTS:
    void AClientFieldAddAllExecute();
    void AClienFieldLoadExecute();
    void AClientCatalogExecute();

private:
    void clientIdChanged();

    QLineEdit *EClientID = nullptr;
    QLineEdit *EClientEmail = nullptr;
    QPushButton *BClientFieldLoad = nullptr;
    QPushButton *BClientCatalog = nullptr;
    core::EditableGrid *DBClient = nullptr;
    core::EditableRowsModel *QClient = nullptr;
    QAction *AClientFieldAddAll = nullptr;
    QAction *AClienFieldLoad = nullptr;
    QAction *AClientCatalog = nullptr;
};

} // namespace orders
