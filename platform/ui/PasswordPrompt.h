#pragma once

// The small dialog "Ввод пароля" that asks for a password the program cannot
// read (no keyring runs, or the keyring lacks it): it names whose password it
// is and what it is for. Run through platform::Messages, so tests answer it
// (object names "FPasswordPrompt", "EPassword", "BOk", "BCancel").

#include "platform/SecretStore.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace platform {

class PasswordPrompt : public QDialog
{
    Q_OBJECT
public:
    explicit PasswordPrompt(const SecretQuestion &question, QWidget *parent = nullptr);

    QString password() const;

private:
    QLabel *m_whose;
    QLabel *m_purpose;
    QLineEdit *m_password;
    QPushButton *m_ok;
};

// Asks with a PasswordPrompt over `owner`: what was typed, nothing on Cancel.
// OK needs a password: an empty one is never given.
SecretAsker passwordAsker(QWidget *owner);

// The prompt's note: what the user types there is kept in memory only, until
// the program ends.
QString passwordsLastUntilExitText();

} // namespace platform
