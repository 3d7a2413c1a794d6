#pragma once

// "Период статистического отчета" (TFPartnerStatCommonLoad): the period of the
// common statistics; at its making the last month up to yesterday.

#include <QDate>
#include <QDialog>

class QDateEdit;

namespace content {

class TFPartnerStatCommonLoad : public QDialog
{
    Q_OBJECT
public:
    explicit TFPartnerStatCommonLoad(QWidget *parent = nullptr, const QDate &today = QDate::currentDate());
    QDate startDate() const;
    QDate endDate() const;

private:
    QDateEdit *DEStart;
    QDateEdit *DEEnd;
};

} // namespace content
