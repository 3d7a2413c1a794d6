#pragma once

// The parameter-value chooser "Выбор параметра и его значения": the parameter
// tree with the parameters of one goods marked and opened, the values of the
// selected parameter beside the goods' personal values (catalog/parameters's
// ParamValueChoice), one value chosen with "Выбрать". Reached through
// catalog/ui/CatalogWindows.h.

#include "core/shopdb/OpenShop.h"

#include <QDialog>

class QPushButton;
class QSplitter;
class QTreeWidget;

namespace core {
class DataGrid;
namespace db {
class SqlGridModel;
}
} // namespace core

class TFSetParamValue : public QDialog
{
    Q_OBJECT
public:
    explicit TFSetParamValue(QWidget *parent = nullptr);

    void setShop(const core::OpenShop &shop);

    qint64 GoodsId = 0;       // in
    int PersonalHow = 0;      // in and out: the personal row's `how` of the chosen value
    qint64 ParamId = 0;       // out: 0 for a folder or nothing
    qint64 ParamValueId = 0;  // out: 0 until "Выбрать" takes a value
    int HasPersonalValue = 0; // out: 1 when the chosen value has a personal row
    bool IsBaseParam = false; // out: `phis_type` below 1

    // Tree pictures: 0 a folder, 2 a parameter, 3 a parameter of the goods.
    static constexpr int kPictureRole = Qt::UserRole + 1;

public Q_SLOTS:
    void FormShow();
    void TVParamChange();
    void BOkClick();

public:
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QTreeWidget *TVParam = nullptr;
    core::DataGrid *DBParamValues = nullptr;
    QPushButton *BOk = nullptr;
    QPushButton *BCancel = nullptr;

    void setBaseColumns(bool base);

    core::OpenShop m_shop;
    core::db::SqlGridModel *m_values = nullptr;
    QSplitter *m_splitter = nullptr;
    bool m_baseColumns = true;
};
