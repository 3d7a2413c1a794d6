#pragma once

// The discount assignment rules "Правила автоназначения скидок и их категорий"
// (TFClientRules) and the rule dialog "Редактирование правила"
// (TFClientRulesAdd), over orders/customers/rules/DiscountRules.h.

#include "core/widgets/OrderedListWindow.h"

#include <optional>

class QComboBox;
class QLineEdit;

namespace orders {

class TFClientRulesAdd : public QDialog
{
    Q_OBJECT
public:
    explicit TFClientRulesAdd(QWidget *parent = nullptr);

    // A rule as the dialog shows it: the typed figures and the category, 0 for none.
    struct Rule
    {
        QString ordersSum;
        QString setProc;
        QString setSuma;
        qint64 categoryId = 0;
    };
    // Runs the dialog modally over a rule, the category box listing the shop's
    // categories: the rule as typed, nothing when cancelled.
    std::optional<Rule> edit(const core::OpenShop &shop, const Rule &rule);

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    core::OpenShop m_shop;
    qint64 m_categoryId = 0; // the category to select, then the one chosen at closing
    QLineEdit *EOrdersSum = nullptr;
    QLineEdit *ESetProc = nullptr;
    QLineEdit *ESetSuma = nullptr;
    QComboBox *DBCBDiscCat = nullptr;
};

class TFClientRules : public core::OrderedListWindow
{
    Q_OBJECT
public:
    // `host`: the list-window host of the program that makes the window.
    explicit TFClientRules(const core::ListWindowHost &host, QWidget *parent = nullptr);

public Q_SLOTS:
    void ARulesAddExecute();
    void ARulesEditExecute();
    void ARulesDelExecute();

protected:
    void addRow() override { ARulesAddExecute(); }
    void editRow(qint64) override { ARulesEditExecute(); }
    void deleteRows() override { ARulesDelExecute(); }

private:
    // Shows the dialog over `shown`; true with the rule stored (its id in `id`).
    bool runDialog(const TFClientRulesAdd::Rule &shown, qint64 &id);

    TFClientRulesAdd *ClientRulesAdd = nullptr;
};

} // namespace orders
