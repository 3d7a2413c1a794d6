#pragma once

// The warnings Qt issues while a QtWarnings lives, recorded for the test (and
// still passed on to the handler before it), such as "removeDatabase:
// connection ... is still in use" when a connection is closed out of order.

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace testsupport {

class QtWarnings
{
public:
    QtWarnings() : m_previous(qInstallMessageHandler(&record)) { s_current = this; }
    ~QtWarnings()
    {
        s_current = nullptr;
        qInstallMessageHandler(m_previous);
    }
    QtWarnings(const QtWarnings &) = delete;
    QtWarnings &operator=(const QtWarnings &) = delete;

    // The warnings recorded that contain `part`.
    QStringList containing(const QString &part) const { return m_warnings.filter(part); }

private:
    static void record(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (!s_current)
            return;
        if (type == QtWarningMsg)
            s_current->m_warnings.append(message);
        if (s_current->m_previous)
            s_current->m_previous(type, context, message);
    }

    static inline QtWarnings *s_current = nullptr;
    QtMessageHandler m_previous;
    QStringList m_warnings;
};

} // namespace testsupport
