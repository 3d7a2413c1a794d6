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

class TFClientSearch : public QDialog
{
    Q_OBJECT
public:
    explicit TFClientSearch(QWidget *parent);

    // The shop whose categories and registration fields the boxes list
    // (read again each time the dialog is shown).
    void setDatabase(const QSqlDatabase &db) { m_db = db; }

    // Set by "Поиск", cleared by "Запрос всех".
    bool SearchByCriteria = false;
    // The field and category boxes' keys when "Поиск" was pressed: the chosen
    // id, -1 after a reset, 0 when the box was emptied or never set.
    qint64 FieldId = 0;
    qint64 CategoryId = 0;

    // The criteria as "Поиск" left them.
    orders::customers::CustomerCriteria criteria() const;

    void BSearchClick();
    void BAllClick();
    void BResetClick();

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fillBox(QComboBox *box, const QList<orders::customers::Choice> &choices, std::optional<qint64> key);
    void chooseKey(QComboBox *box, std::optional<qint64> &key);

    QSqlDatabase m_db;
    // The boxes' keys: nothing, -1 after a reset, or the chosen id.
    std::optional<qint64> m_categoryKey;
    std::optional<qint64> m_fieldKey;
    bool m_filling = false;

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
