#pragma once

// "Назначать параметры": the bulk parameter dialog (TFClientParam) of the
// customer catalogue. Its ticked rows become orders::customers::BulkParameters,
// which the catalogue writes into every selected customer. Made once and kept.

#include "orders/customers/CustomerChanges.h"

#include <QDialog>
#include <QVariant>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QToolButton;

class TFClientParam : public QDialog
{
    Q_OBJECT
public:
    explicit TFClientParam(QWidget *parent);

    // The discount categories the category box lists.
    void setCategories(const QList<orders::customers::Choice> &categories);

    // The current customer's values as stored (`client` columns by name):
    // the boxes show them, and every row is unticked.
    void prefill(const QVariantMap &customer);

    // Set by "Назначить" when the category row is ticked.
    qint64 CategoryId = 0;
    QString CategoryName;

    // What the ticked rows write.
    orders::customers::BulkParameters parameters() const;

    void BOkClick();

private:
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
