#pragma once

// The discount assignment rules "Правила автоназначения скидок и их категорий"
// (TFClientRules) and the rule dialog "Редактирование правила"
// (TFClientRulesAdd), over orders/customers/rules/DiscountRules.h.

#include "core/widgets/OrderedListWindow.h"

class QComboBox;
class QLineEdit;

class TFClientRulesAdd : public QDialog
{
    Q_OBJECT
public:
    explicit TFClientRulesAdd(QWidget *parent = nullptr);

    void setShop(const core::OpenShop &shop) { m_shop = shop; }
    void setTexts(const QString &ordersSum, const QString &setProc, const QString &setSuma);
    QString ordersSumText() const;
    QString setProcText() const;
    QString setSumaText() const;

    // In: the category to select; out (whatever the result): the chosen one, 0 for none.
    qint64 CategoryId = 0;

public:
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    core::OpenShop m_shop;
    QLineEdit *EOrdersSum = nullptr;
    QLineEdit *ESetProc = nullptr;
    QLineEdit *ESetSuma = nullptr;
    QComboBox *DBCBDiscCat = nullptr;
};

class TFClientRules : public core::OrderedListWindow
{
    Q_OBJECT
public:
    explicit TFClientRules(QWidget *parent = nullptr);

public Q_SLOTS:
    void ARulesAddExecute();
    void ARulesEditExecute();
    void ARulesDelExecute();

protected:
    void addRow() override { ARulesAddExecute(); }
    void editRow(qint64) override { ARulesEditExecute(); }
    void deleteRows() override { ARulesDelExecute(); }
    void beforeOpen() override;

private:
    // Shows the dialog; true with the rule stored (its id in `id`).
    bool runDialog(qint64 &id);

    TFClientRulesAdd *ClientRulesAdd = nullptr;
};
