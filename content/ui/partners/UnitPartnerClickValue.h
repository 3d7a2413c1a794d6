#pragma once

// "Редактирование тарифного условия" (TFPartnerClickValue): one tariff of the
// payment per visitor, over content/partners/PartnerSettings.h.

#include "content/partners/PartnerSettings.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace content {

class TFPartnerClickValue : public QDialog
{
    Q_OBJECT
public:
    explicit TFPartnerClickValue(QWidget *parent = nullptr);

    void setValues(const QString &count, const QString &sum,
                   const QList<content::partners::CurrencyChoice> &currencies, qint64 currencyId);
    // The visitor count (a text that is not a number: 0), the sum as typed and the currency (0: none).
    int count() const;
    QString sumText() const;
    qint64 currencyId() const;

    void BOkClick();

private:
    QLineEdit *ECount;
    QLineEdit *ESuma;
    QComboBox *CBCurr;
    QPushButton *BOk;
};

} // namespace content
