#pragma once

// "Запрос партнеров" (TFPartnerSearch): the criteria of a partner search, kept
// between searches while the program runs; over content/partners/PartnerCatalog.h.

#include "content/partners/PartnerCatalog.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLineEdit;

namespace content {
class PartnerRadioGroup;
}

namespace content {

class TFPartnerSearch : public QDialog
{
    Q_OBJECT
public:
    // What closed the dialog with OK.
    enum Choice { Search = 1, All = 2 };

    explicit TFPartnerSearch(QWidget *parent = nullptr);

    void setWorkRegimeEnabled(bool enabled);
    content::partners::PartnerSearch criteria() const;
    void setCriteria(const content::partners::PartnerSearch &search);
    void BResetClick();

private:
    QLineEdit *EId, *ELogin, *EName, *EEmail, *ESite, *ETown;
    content::PartnerRadioGroup *RGActive, *RGWorkRegime, *RGStatus;
    QComboBox *CBMultProcOper, *CBMultClickOper, *CBAccountOper, *CBRegDateOper, *CBLastDateOper;
    QLineEdit *EMultProc, *EMultClick, *EAccount;
    QDateEdit *DERegDate, *DELastDate;
};

} // namespace content
