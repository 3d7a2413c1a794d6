#pragma once

// The goods card's page "Параметры": the parameters the goods is offered with
// and the goods' personal values of each parameter value (a variant's price,
// code, stock, tax and status, or a modifier's additional sum and tax).
// Everything is written at once.

#include "catalog/goods/GoodsFiles.h"
#include "catalog/ui/goods/GoodsCardPage.h"

#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QToolButton;

namespace core {
class DataGrid;
namespace db {
class SqlGridModel;
}
} // namespace core

namespace catalog {

class GoodsAssignmentTree;

class GoodsParamPage : public GoodsCardPage
{
    Q_OBJECT
public:
    GoodsParamPage(const GoodsCardContext &card, QWidget *parent);

    // Fills the currency list (card().currencyIds are their ids).
    void setCurrencies(const QList<NamedRow> &currencies);
    // The goods' own figures as typed on the card: a new variant starts from
    // its code, quantity, price, tax, currency and status.
    void setOwnFigures(std::function<GoodsForm()> figures) { m_ownFigures = std::move(figures); }

    // Reads the tree, on the parameter current last (kept from goods to goods).
    void activate() override;

public Q_SLOTS:
    void ParamButtonExecute();
    void ParamQueryValuesExecute();
    void ParamValueButtonExecute();
    void ParamSetStoreExecute();
    void ParamResetStoreExecute();
    void ParamSetStoreAddExecute();
    void ParamResetStoreAddExecute();
    void ParamManagerExecute();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildValuePanel();
    void reloadParamValues(qint64 currentValueId);
    void setParamNodeAssigned(bool assigned);

    std::function<GoodsForm()> m_ownFigures;
    qint64 CurrentParamId = 0;
    qint64 CurrentParamValueId = 0;
    bool m_paramBusy = false; // a write is running: the list's moves are not the user's
    GoodsAssignmentTree *TVParam = nullptr;
    QWidget *PParamValues = nullptr;
    core::db::SqlGridModel *m_paramValues = nullptr;
    core::DataGrid *DBParamValues = nullptr;
    QLabel *LPrice = nullptr;
    QLineEdit *EPPrice = nullptr;
    QComboBox *CBPPriceCurrID = nullptr;
    QToolButton *BBPPrice = nullptr;
    QLabel *LTax = nullptr;
    QLineEdit *EPTax = nullptr;
    QLineEdit *EPCode = nullptr;
    QLineEdit *EPHow = nullptr;
    QButtonGroup *RGPStatusButtons = nullptr; // ids 0..4
    QCheckBox *CBPToAll = nullptr;
    QPushButton *ParamResetStoreAdd = nullptr;
    QPushButton *ParamSetStoreAdd = nullptr;
    QPushButton *ParamResetStore = nullptr;
    QPushButton *ParamSetStore = nullptr;
    QPushButton *ParamManager = nullptr;
};

} // namespace catalog
