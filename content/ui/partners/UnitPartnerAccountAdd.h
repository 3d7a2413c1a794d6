#pragma once

// "Операция со счетом партнера" (TFPartnerAccountAdd): a credit, debit or fine
// of one partner's account; over content/partners/PartnerAccount.h.

#include "content/partners/PartnerAccount.h"

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace content {
class PartnerRadioGroup;
}

namespace platform {
class KeptWindows;
}

namespace content {

class TFPartnerAccountAdd : public QDialog
{
    Q_OBJECT
public:
    // `kept`: the program's kept windows, whose calculator fills the amount.
    TFPartnerAccountAdd(QWidget *parent, platform::KeptWindows &kept);
    void setPartnerId(const QString &id);
    // The operation read when "Выполнить" closed the dialog.
    const content::partners::ReadOperation &operation() const { return m_operation; }
    void BCalcClick();
    // "Выполнить": closes only when the id and the amount read; otherwise says
    // which field is wrong and stays open with everything typed.
    void BOkClick();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *EPartnerId;
    content::PartnerRadioGroup *RGOperate;
    QLineEdit *ESuma;
    QPlainTextEdit *MNotice;
    QPushButton *BOk;
    platform::KeptWindows &m_kept;
    content::partners::ReadOperation m_operation;
};

} // namespace content
