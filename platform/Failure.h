#pragma once

#include <QString>

#include <exception>

namespace platform {

// An ordinary error with a message meant for the user. Operations raise it; the
// window that started the operation catches it and shows the message.
class Failure : public std::exception
{
public:
    explicit Failure(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}
    const QString &message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

} // namespace platform
