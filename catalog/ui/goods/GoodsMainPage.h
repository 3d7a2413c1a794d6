#pragma once

// The goods card's main page "Общие данные": the boxes of the goods' `store`
// row (name, short description, code, the three prices with their currencies
// and calculators, supplier, sale, quantities, status, flags), and beside them
// the picture, the extended description and the goods' discounts.

#include "catalog/goods/GoodsFiles.h"
#include "catalog/ui/goods/GoodsCardPage.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QPlainTextEdit;
class QToolButton;

namespace catalog {

class GoodsDiscountGroup;
class GoodsFilesPanel;

class GoodsMainPage : public GoodsCardPage
{
    Q_OBJECT
public:
    GoodsMainPage(const GoodsCardContext &card, QWidget *parent);

    // Fills the currency and supplier lists (card().currencyIds are the currencies' ids).
    void setChoices(const QList<NamedRow> &currencies, const QList<NamedRow> &providers);
    bool hasProviders() const { return !m_providerIds.isEmpty(); }

    // Also shows the goods' files and discounts; throws when the discounts cannot be read.
    void load(const GoodsForm &form) override;
    void save(GoodsForm &form) const override;

    QString goodsName() const;
    // The kit page's total taken as the price.
    void setPrice(const QString &text);
    // The focus to the name, where a user starts typing.
    void focusName();

Q_SIGNALS:
    void nameChanged(const QString &name);

public Q_SLOTS:
    void RGStatusClick(int status);
    void CBDiscPriceClick();
    void BBPercentClick();
    void BBHTMLClick();

private:
    void buildBoxes(QGridLayout *grid);
    void watchChanges();

    QList<qint64> m_providerIds;
    QLineEdit *EName = nullptr;
    QPlainTextEdit *MDescr = nullptr;
    QToolButton *BBHTML = nullptr; // shown while the focus is in the short description
    QLineEdit *ECode = nullptr;
    QLineEdit *EMeas = nullptr;
    QLineEdit *EPrice = nullptr;
    QComboBox *CBPriceCurrID = nullptr;
    QToolButton *BBCalcPrice = nullptr;
    QLineEdit *EProvPrice = nullptr;
    QComboBox *CBProvPriceCurrID = nullptr;
    QToolButton *BBCalcProvPrice = nullptr;
    QComboBox *CBProviderID = nullptr;
    QCheckBox *CBDiscPrice = nullptr;
    QLineEdit *EDiscPrice = nullptr;
    QComboBox *CBDPriceCurrID = nullptr;
    QToolButton *BBCalcDiscPrice = nullptr;
    QToolButton *BBPercent = nullptr;
    QLineEdit *EHow = nullptr;
    QLineEdit *EPartProc = nullptr;
    QLineEdit *EMinOrder = nullptr;
    QLineEdit *ETax = nullptr;
    QLineEdit *EStepOrder = nullptr;
    QButtonGroup *RGStatusButtons = nullptr; // ids 0..3, the stored status
    QCheckBox *CBActive = nullptr;
    QCheckBox *CBInXML = nullptr;
    QLabel *LEID = nullptr;
    GoodsFilesPanel *m_files = nullptr;
    GoodsDiscountGroup *m_discounts = nullptr;
};

} // namespace catalog
