#pragma once

// The goods page's quick information "PGoodsInfo": the current goods'
// picture, discounts, characteristics and parameters (shown or not as the
// user left it in Vendbase.ini, "GoodsFastInfo") and the storefront addresses
// of the section and the goods (a click takes the whole address, a double
// click opens it).

#include "core/shopdb/OpenShop.h"

#include <QList>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace core {
class DataGrid;
namespace db {
class SqlGridModel;
}
} // namespace core

namespace catalog {

class GoodsQuickInfo : public QWidget
{
    Q_OBJECT
public:
    explicit GoodsQuickInfo(QWidget *parent);

    // The three small lists, whose layouts the page keeps with its grid's.
    QList<core::DataGrid *> grids() const;

    // The setting read again (for each shop opened) and applied.
    void readSetting();
    bool detailsShown() const;
    // Ctrl+O: the details shown or hidden as with the check box.
    void toggleDetails();

    // Nothing shown.
    void clear();
    // The picture and the three lists emptied; the addresses stay.
    void clearDetails();
    void setSectionAddress(const QString &address);
    void setGoodsAddress(const QString &address);
    // The picture and the three lists of the goods; failures shown by `owner`.
    void showGoods(QWidget *owner, const core::OpenShop &shop, qint64 goodsId);

Q_SIGNALS:
    // A double click on a list: the goods card on its page (-1: the page asked before).
    void editAsked(int startPage);
    // The check box changed what is shown.
    void detailsToggled();
    // A click on the picture of a goods with a description page.
    void descriptionAsked();

public Q_SLOTS:
    void CBGoodsFastInfoClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Shows or hides the details as the check box says.
    void showFastInfo();

    QWidget *PGoodsFastInfo = nullptr;
    QLabel *IGoods = nullptr;
    core::DataGrid *DBInfo = nullptr;
    core::DataGrid *DBParam = nullptr;
    core::DataGrid *DBDisc = nullptr;
    QCheckBox *CBGoodsFastInfo = nullptr;
    QLineEdit *LETopicURL = nullptr;
    QLineEdit *LEGoodsURL = nullptr;
    core::db::SqlGridModel *m_info = nullptr;
    core::db::SqlGridModel *m_params = nullptr;
    core::db::SqlGridModel *m_discounts = nullptr;
    bool m_pictureOpensDescription = false;
};

} // namespace catalog
