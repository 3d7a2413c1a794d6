#pragma once

// "Назначать параметры": the bulk parameter dialog (TFClientParam) of the
// customer catalogue. Its ticked rows become orders::customers::BulkParameters,
// which the catalogue writes into every selected customer. Made once and kept.

#include "orders/customers/CustomerChanges.h"

#include <QDialog>
#include <QVariant>

#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace orders {

class TFClientParam : public QDialog
{
    Q_OBJECT
public:
    explicit TFClientParam(QWidget *parent);

    // Runs the dialog modally over the current customer's values as stored
    // (`client` columns by name), the category box listing `categories`: the
    // boxes show the values, and every row is unticked. What the ticked rows
    // write; nothing when cancelled or when no row was ticked.
    std::optional<orders::customers::BulkParameters> ask(const QList<orders::customers::Choice> &categories,
                                                         const QVariantMap &customer);

    void BOkClick();

private:
    void setCategories(const QList<orders::customers::Choice> &categories);
    void prefill(const QVariantMap &customer);
    // What the ticked rows write.
    orders::customers::BulkParameters parameters() const;

    orders::customers::BulkParameters m_parameters;

    QCheckBox *CBProc;
    QLineEdit *EProc;
    QCheckBox *CBSuma;
    QLineEdit *ESuma;
    QCheckBox *CBCategory;
    QComboBox *DBCBDiscCat;
    QToolButton *BDiscCatClear;
    QCheckBox *CBOrdersSuma;
    QLineEdit *EOrdersSuma;
    QCheckBox *CBRulesAllowCheck;
    QComboBox *CBRulesAllow;
    QCheckBox *CBLastDate;
    QDateEdit *DTLastDate;
    QCheckBox *CBRegDate;
    QDateEdit *DTRegDate;
    QPushButton *BOk;
    QPushButton *BCancel;
};

} // namespace orders
