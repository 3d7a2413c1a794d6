#pragma once

// The parameter-value chooser "Выбор параметра и его значения": the parameter
// tree with the parameters of one goods marked and opened, the values of the
// selected parameter beside the goods' personal values (catalog/parameters's
// ParamValueChoice), one value chosen with "Выбрать". Reached through
// catalog/ui/ManagerWindows.h.

#include "core/shopdb/OpenShop.h"
#include "core/widgets/MainServices.h"

#include <QDialog>

#include <optional>

namespace catalog {
struct ParamValuePick;
}

class QPushButton;
class QSplitter;
class QTreeWidget;

namespace core {
class DataGrid;
namespace db {
class SqlGridModel;
}
} // namespace core

namespace catalog {

class TFSetParamValue : public QDialog
{
    Q_OBJECT
public:
    // `host`: the list-window host of the program that makes the window.
    explicit TFSetParamValue(const core::ListWindowHost &host, QWidget *parent = nullptr);

    // Runs the chooser modally for one goods of the shop. The parameter
    // selected at closing (0 for a folder or nothing) and whether it is a base
    // parameter, the value taken with "Выбрать" (0 when none), and with a
    // personal row of that value its `how`, else `personalHow` unchanged.
    catalog::ParamValuePick choose(const core::OpenShop &shop, qint64 goodsId, int personalHow);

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
    qint64 m_goodsId = 0;
    int m_personalHow = 0;
    qint64 m_paramId = 0;
    qint64 m_paramValueId = 0;
    bool m_hasPersonalValue = false;
    bool m_isBaseParam = false; // `phis_type` below 1
    core::db::SqlGridModel *m_values = nullptr;
    QSplitter *m_splitter = nullptr;
    bool m_baseColumns = true;
};

} // namespace catalog
