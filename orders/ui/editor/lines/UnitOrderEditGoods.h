#pragma once

// "Редактирование товара": the editor of one basket line of a draft order, a
// view over the line figures (orders/arithmetic/LineFigures.h) and the
// parameter values of a line (orders/arithmetic/LineParameters.h). Parameter
// values are chosen in the catalogue's chooser and percentages typed in its
// shared percentage dialog (catalog/ui/CatalogWindows.h).
//
// The order editor runs it through runBasketLineEdit() (below), which fills
// it for a new or a stored line and hands back the line to write after OK.

#include "core/base/Money.h"
#include "core/shopdb/OpenShop.h"
#include "core/widgets/MainServices.h"
#include "orders/arithmetic/Conversion.h"
#include "orders/arithmetic/LineFigures.h"
#include "orders/arithmetic/LineParameters.h"
#include "orders/editor/DraftLines.h"

#include <QColor>
#include <QDialog>
#include <QList>
#include <QString>

#include <optional>
#include <variant>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace platform {
class KeptWindows;
}

namespace orders {

struct BasketLineInput
{
    // Goods prices into the base currency: the same conversion as the order's figures.
    CurrencyConversion convert;
    // The goods of a new line, or the stored line to edit.
    std::variant<qint64, editor::DraftLine> line;
};

// Runs "Редактирование товара" modally for the line. Returns the line to
// write after OK (its `storeId` is the goods'), nothing after "Отмена".
// Throws platform::Failure when the shop cannot be read.
// `kept` and `host`: the program's kept windows (the parameter value chooser,
// the percentage dialog) and the list-window host of the editor that asks.
std::optional<editor::DraftLine> runBasketLineEdit(platform::KeptWindows &kept,
                                                   const core::ListWindowHost &host, QWidget *owner,
                                                   const core::OpenShop &shop, const BasketLineInput &input);

class TFOrderEditGoods : public QDialog
{
    Q_OBJECT
public:
    // `kept`: the program's kept windows; `host`: the list-window host of the
    // window that makes the dialog.
    TFOrderEditGoods(platform::KeptWindows &kept, const core::ListWindowHost &host,
                     QWidget *parent = nullptr);

    // The shop the line belongs to and the conversion of goods prices into
    // the base currency.
    void setShop(const core::OpenShop &shop, orders::CurrencyConversion convert);

    // A new line from the `store` row of the goods (all 0 and empty when the
    // row is missing). Throws platform::Failure.
    void fillNewLine(qint64 storeId);
    // An existing line; the stock shown is read from the goods' personal row
    // of the line's base value, or the goods row (0 when missing). The stored
    // part_value is not taken: it is recomputed. Throws platform::Failure.
    void fillStoredLine(const orders::editor::DraftLine &line);

    // The line as it stands: after OK the values to store (the modifier code
    // is rebuilt from the choices by OK).
    orders::editor::DraftLine editedLine() const;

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

    // Set by the fill functions and the parameter choices.
    qint64 StoreId = 0;      // the goods of the line
    int ParamPersonal = 0;   // 1 when the base value has a personal row of the goods
    qint64 ParamValueId = 0; // the chosen base parameter value, 0 when none
    qint64 ProviderId = 0;   // the supplier
    int HowMax = 0;          // the stock the quantity is checked against
    QString ModifyCode;      // the chosen modifier value ids joined by "I" ("12I15")

    platform::KeptWindows &m_kept;
    core::ListWindowHost m_host; // handed on to the parameter value chooser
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

} // namespace orders
