/*
 * Builds the password dialog and wraps it in a SecretAsker that runs it modally through
 * Messages::runModal. The asker turns Cancel, or an empty entry, into no answer, so callers get
 * either a typed password or nothing.
 */
#include "platform/ui/PasswordPrompt.h"

#include "platform/ui/DialogSkeleton.h"
#include "platform/ui/MessageService.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace platform {

PasswordPrompt::PasswordPrompt(const SecretQuestion &question, QWidget *parent) : QDialog(parent)
{
    setObjectName(u"FPasswordPrompt"_s);
    setWindowTitle(u"Ввод пароля"_s);
    DialogSkeleton skeleton(this);
    // Plain text: a shop or manager name is whatever the user typed.
    m_whose = new QLabel(question.whose, this);
    m_whose->setObjectName(u"LWhose"_s);
    m_whose->setTextFormat(Qt::PlainText);
    QFont bold = m_whose->font();
    bold.setBold(true);
    m_whose->setFont(bold);
    m_purpose = new QLabel(question.purpose, this);
    m_purpose->setObjectName(u"LPurpose"_s);
    m_purpose->setTextFormat(Qt::PlainText);
    m_purpose->setWordWrap(true);
    m_password = new QLineEdit(this);
    m_password->setObjectName(u"EPassword"_s);
    m_password->setEchoMode(QLineEdit::Password);
    auto *note = new QLabel(passwordsLastUntilExitText(), this);
    note->setObjectName(u"LNote"_s);
    note->setWordWrap(true);
    skeleton.body()->addWidget(m_whose);
    skeleton.body()->addWidget(m_purpose);
    skeleton.body()->addWidget(m_password);
    skeleton.body()->addWidget(note);
    m_ok = skeleton.addButton(u"&ОК"_s, ButtonRole::Default, u"BOk"_s);
    skeleton.addButton(u"О&тмена"_s, ButtonRole::Cancel, u"BCancel"_s);
    // OK starts disabled and then follows the field, enabled only while it holds text.
    m_ok->setEnabled(false);
    connect(m_password, &QLineEdit::textChanged, this, [this](const QString &text) { m_ok->setEnabled(!text.isEmpty()); });
    // The field is checked again here, so this handler accepts only with a non-empty password.
    connect(m_ok, &QPushButton::clicked, this, [this] {
        if (!m_password->text().isEmpty())
            accept();
    });
    setMinimumWidth(420);
    m_password->setFocus();
}

QString PasswordPrompt::password() const
{
    return m_password->text();
}

SecretAsker passwordAsker(QWidget *owner)
{
    // The asker may run after the owner is gone; the QPointer then reads null and the prompt opens
    // without a parent instead of over a deleted widget.
    QPointer<QWidget> guardedOwner(owner);
    return [guardedOwner](const SecretQuestion &question) -> std::optional<QString> {
        PasswordPrompt prompt(question, guardedOwner);
        // Both a rejected dialog and an empty field give std::nullopt, so an empty string is never
        // returned as a password.
        if (Messages::runModal(&prompt) != QDialog::Accepted || prompt.password().isEmpty())
            return std::nullopt;
        return prompt.password();
    };
}

QString passwordsLastUntilExitText()
{
    return u"Введенный пароль действует до выхода из программы."_s;
}

} // namespace platform
