#pragma once

#include <QString>
#include <QStringList>

// What the maintenance jobs report while they run, without knowing who listens:
// the operation log window, a test, or a caller (upload, import) that keeps the
// lines for itself.
namespace core {

// The line every failed step writes after the line of the statement or table it
// failed on.
inline QString abortLine()
{
    return QStringLiteral("!!!!!!! Error here. Operation Aborted !!!!!!!!!!!!!!");
}

// Receives the lines of the operation log. A job clears it at the start of each
// of its steps, so after a run it holds the lines of the last step only.
class LogSink
{
public:
    virtual ~LogSink() = default;
    virtual void clear() = 0;
    virtual void add(const QString &line) = 0;
};

// Keeps the lines in memory (tests, and callers that show them later or not at all).
class StringListLog : public LogSink
{
public:
    void clear() override { m_lines.clear(); }
    void add(const QString &line) override { m_lines.append(line); }
    const QStringList &lines() const { return m_lines; }

private:
    QStringList m_lines;
};

} // namespace core
