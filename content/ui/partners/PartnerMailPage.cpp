/*
 * Shows the mailing tab: a subject line, a message text with an HTML edit button, and send and
 * clear buttons. The send button triggers the AMailSend action, whose handler runs through
 * platform::guarded and posts the subject and text as one mailing request through exchange.
 * Loading the page and pressing clear both empty the two fields.
 */
#include "content/ui/partners/PartnerMailPage.h"

#include "content/partners/PartnerCatalog.h"
#include "core/widgets/htmleditor/HtmlButton.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
namespace cp = content::partners;

namespace content {

PartnerMailPage::PartnerMailPage(StorefrontPageContext &shared, QWidget *parent)
    : StorefrontPage(shared, u"TSMail"_s, parent)
{
    QWidget *page = this;
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(u"Тема сообщения"_s, page));
    EMailSubject = new QLineEdit(page);
    EMailSubject->setObjectName(u"EMailSubject"_s);
    layout->addWidget(EMailSubject);
    layout->addWidget(new QLabel(u"Текст сообщения"_s, page));
    auto *row = new QHBoxLayout;
    MMailText = new QPlainTextEdit(page);
    MMailText->setObjectName(u"MMailText"_s);
    // The HTML button edits MMailText, and its source is built from shop() with an empty second
    // part.
    QToolButton *html = core::htmleditor::makeHtmlButton(context().kept(), MMailText, page, [this] {
        return core::htmleditor::HtmlEditSource{shop(), {}};
    });
    html->setObjectName(u"BHtmlMMailText"_s);
    row->addWidget(MMailText, 1);
    row->addWidget(html, 0, Qt::AlignTop);
    layout->addLayout(row, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *send = new QPushButton(u"Разослать"_s, page);
    send->setObjectName(u"BMailSend"_s);
    send->setAutoDefault(false);
    auto *clear = new QPushButton(u"Очистить"_s, page);
    clear->setObjectName(u"BMailClear"_s);
    clear->setAutoDefault(false);
    buttons->addWidget(send);
    buttons->addWidget(clear);
    layout->addLayout(buttons);
    QAction *mail = makeAction(u"AMailSend"_s, u"Разослать"_s);
    connect(mail, &QAction::triggered, this,
            [this] { platform::guarded(owner(), [this] { AMailSendExecute(); }); });
    // The button fires the action, so both paths share the same guarded handler.
    connect(send, &QPushButton::clicked, mail, &QAction::trigger);
    connect(clear, &QPushButton::clicked, this, [this] {
        EMailSubject->clear();
        MMailText->clear();
    });
}

void PartnerMailPage::load()
{
    EMailSubject->clear();
    MMailText->clear();
}

void PartnerMailPage::AMailSendExecute()
{
    core::channel::Reply reply;
    // The text goes out exactly as typed, any HTML markup included; a failed exchange shows no
    // confirmation.
    if (!exchange(cp::mailingRequest(EMailSubject->text(), MMailText->toPlainText()), reply))
        return;
    platform::Messages::warning(owner(), u"Сообщение было разослано!"_s, title());
}

} // namespace content
