#pragma once

// "Параметры партнера" (TFPartnerParam): the bulk parameters applied to the
// selected partners, each with a check box that says whether it applies;
// over content/partners/PartnerCatalog.h.

#include "content/partners/PartnerCatalog.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QDateEdit;
class QLineEdit;

namespace content {
class PartnerRadioGroup;
}

namespace content {

class TFPartnerParam : public QDialog
{
    Q_OBJECT
public:
    explicit TFPartnerParam(QWidget *parent = nullptr);

    // Filled from the current partner; `workRegime` 2 (both ways) keeps the
    // partnership type out of reach for this use.
    void setCurrent(const QString &multProc, const QString &multClick, int active, int status, int workRegime,
                    const QDate &lastDate);
    // The ticked parameters (a coefficient that is not a number: 0).
    content::partners::PartnerParams params() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    int m_workRegime = 0;
    std::array<QCheckBox *, 6> CB{};
    QLineEdit *EMultProc, *EMultClick;
    content::PartnerRadioGroup *RGActive, *RGStatus, *RGWorkRegime;
    QDateEdit *DELastDate;
};

} // namespace content
