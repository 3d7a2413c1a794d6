#pragma once

// The order editor's panel "Список товаров": the draft's basket lines in a
// grid (the order file's statement for drafts, orders/archive/ArchiveLists.h)
// with adding, editing (the line editor, lines/UnitOrderEditGoods.h) and
// deleting lines (orders/editor/DraftLines.h). Lines are written at once;
// the panel tells the editor so that the order's figures follow.

#include "orders/ui/editor/OrderEditPage.h"

class QAction;
class QCheckBox;

namespace core {
class DataGrid;
class WindowLayout;
namespace db {
class SqlGridModel;
}
} // namespace core

namespace orders {

class OrderBasketPanel : public OrderEditPage
{
    Q_OBJECT
public:
    OrderBasketPanel(const OrderEditContext &order, QWidget *parent);

    void load(const editor::DraftOrder &record) override;
    void save(editor::DraftOrder &record) const override;

    // The money titles name the base currency of the shop (", " and the
    // name; the plain title while there is none); the grid's declared layout.
    void setCurrency(const QString &currencyName);
    // The same with only the titles changed: widths and order stay as the user left them.
    void retitle(const QString &currencyName);
    void clear();
    void loadLayout(const core::WindowLayout &layout);
    void saveLayout(const core::WindowLayout &layout) const;
    // The input focus into the grid.
    void focusLines();

Q_SIGNALS:
    // A line was added, changed or deleted.
    void linesChanged();

public Q_SLOTS:
    void AGoodsAddExecute();
    void AGoodsEditExecute();
    void AGoodsDelExecute();

private:
    void reloadBasket(qint64 currentLine, bool lastLine);

    core::DataGrid *DBGoods = nullptr;
    core::db::SqlGridModel *QGoods = nullptr;
    QCheckBox *CBErrorIgnore = nullptr;
    QAction *AGoodsAdd = nullptr;
    QAction *AGoodsEdit = nullptr;
    QAction *AGoodsDel = nullptr;
    QAction *AFormDesign = nullptr;
};

} // namespace orders
