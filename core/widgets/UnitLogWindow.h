#pragma once

#include "core/base/OperationLog.h"

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace platform {
class KeptWindows;
}

namespace core {

// The operation log: the read-only text that the maintenance jobs (data check,
// cleanup, file optimisation, table check) write, one line per statement or
// table. The jobs write into it through the LogSink interface while they run;
// the window is shown, modally, only when a step failed.
class TFLogWindow : public QDialog, public core::LogSink
{
    Q_OBJECT
public:
    explicit TFLogWindow(QWidget *parent = nullptr);
    // The program's operation log, made on first use and kept across shops.
    static TFLogWindow *kept(platform::KeptWindows &windows);

    // LogSink
    void clear() override;
    void add(const QString &line) override;

    // The whole text of the log.
    QString text() const;

    // Shows the window modally (through the message service) until it is closed.
    void showModal();

public Q_SLOTS:
    // "Копировать в буфер обмена": the whole text onto the clipboard as plain text
    // (an empty log puts an empty text there).
    void BCopyClick();

private:
    QPlainTextEdit *MLog = nullptr;
    QPushButton *BClose = nullptr;
    QPushButton *BCopy = nullptr;
};

} // namespace core
