// A program's main window: its state in public fields is named, what a
// public section may hold besides (functions, wrapped parameter lists, types,
// aliases, constants) and private state are not.
#pragma once

#include <QMainWindow>

#include <functional>

namespace crawl {

class TFMain : public QMainWindow
{
    Q_OBJECT
public:
    enum class State { Idle, Running };
    using Hook = std::function<void(int)>;
    static constexpr int kPeriod = 60;
    struct Figures
    {
        int done = 0;
    };

    explicit TFMain(QWidget *parent = nullptr);
    void setSeconds(int seconds) { m_seconds = seconds; }
    bool running() const { return m_running; }
    void start(const QString &profile,
               int retries = 2);
    QAction *makeAction(const QString &name,
                        const QKeySequence &key = {});

    bool Sending = false;
    int SecondsToNextRun{0};
    std::function<void()> onEnded;
    QString VersionText;

signals:
    void ended();

private:
    int m_seconds = 0;
    bool m_running = false;
    std::function<void(bool)> m_sending;
};

} // namespace crawl
