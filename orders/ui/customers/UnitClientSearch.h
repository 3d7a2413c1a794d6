#pragma once

// "Запрос покупателей": the customer search criteria dialog (TFClientSearch)
// of the customer catalogue; its values become the criteria string of
// orders/customers/CustomerCriteria.h. Made once and kept, so the criteria
// survive between queries; "Отмена" (and Esc) resets them.

#include "orders/customers/CustomerChanges.h"
#include "orders/customers/CustomerCriteria.h"

#include <QDialog>
#include <QSqlDatabase>

#include <optional>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace orders {

class TFClientSearch : public QDialog
{
    Q_OBJECT
public:
    explicit TFClientSearch(QWidget *parent);

    // The shop whose categories and registration fields the boxes list
    // (read again each time the dialog is shown).
    void setDatabase(const QSqlDatabase &db) { m_db = db; }

    // What the user asked for: the criteria with "Поиск", none (every
    // customer) with "Запрос всех".
    struct Query
    {
        std::optional<orders::customers::CustomerCriteria> criteria;
    };
    // Runs the dialog modally; nothing when it was cancelled.
    std::optional<Query> ask();

    void BSearchClick();
    void BAllClick();
    void BResetClick();

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The criteria as the controls hold them; the field and category boxes
    // give the chosen id, -1 after a reset, 0 when emptied or never set.
    orders::customers::CustomerCriteria criteria() const;
    void fillBox(QComboBox *box, const QList<orders::customers::Choice> &choices, std::optional<qint64> key);
    void chooseKey(QComboBox *box, std::optional<qint64> &key);

    QSqlDatabase m_db;
    // The boxes' keys: nothing, -1 after a reset, or the chosen id.
    std::optional<qint64> m_categoryKey;
    std::optional<qint64> m_fieldKey;
    bool m_filling = false;
    Query m_query;

    QLineEdit *EID;
    QLineEdit *ELogin;
    QLineEdit *EEmail;
    QComboBox *CBProc;
    QLineEdit *EProc;
    QComboBox *CBSuma;
    QLineEdit *ESuma;
    QComboBox *DBCBDiscCat;
    QToolButton *BDiscCatClear;
    QComboBox *CBOrdersSuma;
    QLineEdit *EOrdersSuma;
    QComboBox *CBRegDate;
    QDateEdit *DTRegDate;
    QComboBox *CBLastDate;
    QDateEdit *DTLastDate;
    QComboBox *CBRulesAllow;
    QComboBox *DBCBField;
    QToolButton *BFieldClear;
    QLineEdit *EFieldValue;
    QPushButton *BSearch;
    QPushButton *BAll;
    QPushButton *BReset;
    QPushButton *BCancel;
};

} // namespace orders
