#pragma once

// The affiliate programme's tab "Рассылка партнерам сообщения" (TFPartner): a
// message the storefront mails to every partner (content/partners/PartnerCatalog.h).

#include "content/ui/StorefrontPage.h"

class QLineEdit;
class QPlainTextEdit;

namespace content {

class PartnerMailPage : public StorefrontPage
{
    Q_OBJECT
public:
    PartnerMailPage(StorefrontPageContext &shared, QWidget *parent);

    // Every opening starts with an empty message.
    void load() override;

    void AMailSendExecute();

private:
    QLineEdit *EMailSubject = nullptr;
    QPlainTextEdit *MMailText = nullptr;
};

} // namespace content
