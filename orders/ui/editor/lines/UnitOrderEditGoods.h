#pragma once

// "Редактирование товара": the editor of one basket line of a draft order, a
// view over the line figures (orders/arithmetic/LineFigures.h) and the
// parameter values of a line (orders/arithmetic/LineParameters.h). Parameter
// values are chosen in the catalogue's chooser and percentages typed in its
// shared percentage dialog (catalog/ui/CatalogWindows.h).
//
// How the order editor uses it:
//
//     TFOrderEditGoods dialog(this);
//     dialog.setShop(shop, convert);         // the same conversion as the order's figures
//     dialog.fillNewLine(goodsId);           // a new line from the goods row, or
//     dialog.fillStoredLine(line);           // an existing `draft_basket` row
//     if (platform::Messages::runModal(&dialog) == QDialog::Accepted)
//         ... write dialog.editedLine() into `draft_basket` (`store_id` for a new line only)
//
// The fill functions set the public fields below as the order editor sets them
// for a new or a stored line (they read the goods row and the stock, and throw
// platform::Failure when the shop cannot be read: run them guarded). A caller
// may change the public fields after filling; they are read when the dialog is
// shown. After OK the public fields hold the line's choices (ModifyCode rebuilt
// from the chosen modifier values) and editedLine() every value to store.

#include "core/base/Money.h"
#include "core/shopdb/OpenShop.h"
#include "orders/arithmetic/Conversion.h"
#include "orders/arithmetic/LineFigures.h"
#include "orders/arithmetic/LineParameters.h"

#include <QColor>
#include <QDialog>
#include <QList>
#include <QString>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace orders {

// One basket line as the dialog fills it and hands it back: the `draft_basket`
// columns it edits, money in the base currency at two decimals.
struct BasketLineEdit
{
    qint64 storeId = 0; // store_id
    QString code;
    QString meas;
    QString name;
    QString paramName; // param_name: "name: value; " per chosen value
    int paramPersonal = 0;
    qint64 paramValueId = 0;
    QString modifyCode; // modifier value ids joined by "I"
    core::Money price;
    core::Money newPrice;
    core::Money tax;
    core::Money insideDisc;
    int status = 0; // 0..3, 10 for a gift
    qint64 how = 0;
    core::Money partProc;
    core::Money partValue; // in: ignored (recomputed); out: from EPartValue
    core::Money provPrice;
    qint64 providerId = 0;
    QString providerName; // in only: the supplier's name, empty when the row is missing

    friend bool operator==(const BasketLineEdit &, const BasketLineEdit &) = default;
};

} // namespace orders

class TFOrderEditGoods : public QDialog
{
    Q_OBJECT
public:
    explicit TFOrderEditGoods(QWidget *parent = nullptr);

    // The shop the line belongs to and the conversion of goods prices into
    // the base currency.
    void setShop(const core::OpenShop &shop, orders::CurrencyConversion convert);

    // A new line from the `store` row of the goods (all 0 and empty when the
    // row is missing). Throws platform::Failure.
    void fillNewLine(qint64 storeId);
    // An existing line; HowMax is read from the goods' personal row of the
    // line's base value, or the goods row (0 when missing). The stored
    // part_value is not taken: it is recomputed. Throws platform::Failure.
    void fillStoredLine(const orders::BasketLineEdit &line);

    // The values to store after OK.
    orders::BasketLineEdit editedLine() const;

    // Set by the fill functions and the parameter choices, read by the caller.
    qint64 StoreId = 0;      // the goods of the line
    int ParamPersonal = 0;   // 1 when the base value has a personal row of the goods
    qint64 ParamValueId = 0; // the chosen base parameter value, 0 when none
    qint64 ProviderId = 0;   // the supplier
    int HowMax = 0;          // the stock the quantity is checked against
    QString ModifyCode;      // the chosen modifier value ids joined by "I" ("12I15")

public Q_SLOTS:
    void FormShow();
    void Recalc();
    void BOkClick();
    void BPercentClick();
    void BInsideDiscClick();
    void CBGiftClick();
    void BProvRefreshClick();
    void BAddParamClick();
    void BClearParamClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    orders::LinePrices typedPrices() const;
    void setStatus(int status);
    int chosenStatus() const;
    void applyGiftMark();
    void showQuantityWarning();
    // Writes the selling price after a step that puts the input focus there,
    // so that the discount follows.
    void putNewPrice(core::Money newPrice);
    void rebuildPrices();

    core::OpenShop m_shop;
    orders::CurrencyConversion m_convert = orders::identityConversion();
    QList<orders::ModifierLine> m_modifiers; // the hidden list of modifier choices
    bool m_modifiersRead = false;            // m_modifiers stands for ModifyCode
    bool m_recalculating = false;

    QLineEdit *m_id = nullptr;
    QLineEdit *m_code = nullptr;
    QLineEdit *m_meas = nullptr;
    QLineEdit *m_name = nullptr;
    QPlainTextEdit *m_param = nullptr;
    QLineEdit *m_provPrice = nullptr;
    QLineEdit *m_providerName = nullptr;
    QLineEdit *m_price = nullptr;
    QLineEdit *m_newPrice = nullptr;
    QLineEdit *m_discSuma = nullptr;
    QPushButton *m_percent = nullptr;
    QLineEdit *m_insideDisc = nullptr;
    QPushButton *m_insideDiscPercent = nullptr;
    QLineEdit *m_tax = nullptr;
    QGroupBox *m_statusBox = nullptr;
    QButtonGroup *m_status = nullptr;
    QCheckBox *m_gift = nullptr;
    QLineEdit *m_how = nullptr;
    QLineEdit *m_howMax = nullptr;
    QLineEdit *m_partProc = nullptr;
    QLineEdit *m_partValue = nullptr;
    QLineEdit *m_itogo = nullptr;
    QLineEdit *m_itogoPartner = nullptr;
    QLineEdit *m_itogoProfit = nullptr;
    QLineEdit *m_totalProfit = nullptr;
    QColor m_normalText;
};
