#pragma once

// "Выбор параметра" (TFSetParam) and "Выбор скидки" (TFSetDiscount): one
// dialog, parameterised by its link table, that links a parameter or a
// discount to a group of goods or takes the link away
// (catalog/assignment/GroupAssignment.h).

#include "catalog/assignment/GroupAssignment.h"
#include "catalog/goods/GoodsGroup.h"
#include "core/shopdb/OpenShop.h"
#include "core/widgets/MainServices.h"

#include <QDialog>

class QPushButton;
class QTreeWidget;

namespace catalog {
class GoodsScopeRun;
}

namespace catalog {

class TFSetLink : public QDialog
{
    Q_OBJECT
public:
    // `host`: the list-window host of the program that makes the dialog.
    TFSetLink(catalog::AssignmentTable table, const core::ListWindowHost &host, QWidget *parent = nullptr);
    void setShop(const core::OpenShop &shop);
    // The goods page's group when the dialog is run: "Выделенным" is preset
    // when more than one row is selected.
    void setGoods(const catalog::GoodsGroup &goods) { m_goods = goods; }

public Q_SLOTS:
    void BAssignClick();
    void BResetClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QTreeWidget *TVTopic = nullptr;
    catalog::GoodsScopeRun *m_scope = nullptr;
    QPushButton *BAssign = nullptr;
    QPushButton *BReset = nullptr;
    QPushButton *BClose = nullptr;

    void updateAssign();
    qint64 chosenId() const;
    bool run(bool link);

    catalog::AssignmentTable m_table;
    core::OpenShop m_shop;
    catalog::GoodsGroup m_goods;
};

class TFSetParam : public TFSetLink
{
    Q_OBJECT
public:
    explicit TFSetParam(const core::ListWindowHost &host, QWidget *parent = nullptr)
        : TFSetLink(catalog::AssignmentTable::Param, host, parent)
    {
    }
};

class TFSetDiscount : public TFSetLink
{
    Q_OBJECT
public:
    explicit TFSetDiscount(const core::ListWindowHost &host, QWidget *parent = nullptr)
        : TFSetLink(catalog::AssignmentTable::Discount, host, parent)
    {
    }
};

} // namespace catalog
