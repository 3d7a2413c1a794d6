#pragma once

// The footer row of the windows that talk to the storefront: the "Работа с
// сервером" button (ServerButton.h), the bar of the window's long jobs (hidden
// between them; a platform::LongJob over bar() moves it) and the close button
// at the right, with room for the window's own buttons before it.
//
// It lives beside the server button, which it is built around: core/widgets
// sits below this library and cannot make that button.

#include <QString>
#include <QWidget>

class QHBoxLayout;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace core {
class StorefrontServices;
}

namespace core::channel {

struct StorefrontFooterOptions
{
    QString closeCaption = QStringLiteral("Закрыть");
    QString closeName = QStringLiteral("BClose");
    // Enter never presses the close button (it stays no dialog's default).
    bool plainClose = false;
};

class StorefrontFooter : public QWidget
{
    Q_OBJECT
public:
    using Options = StorefrontFooterOptions;

    StorefrontFooter(const StorefrontServices &storefront, Options options, QWidget *parent);

    // "TBServer": the window lends it the channel (StorefrontServices::takeChannel).
    QToolButton *serverButton() const { return m_server; }
    // "PBLoad": hidden until a long job shows it.
    QProgressBar *bar() const { return m_bar; }
    QPushButton *closeButton() const { return m_close; }

    // One of the window's own buttons, placed before the close button.
    void addButton(QPushButton *button);

signals:
    void closeClicked();

private:
    QHBoxLayout *m_row;
    QToolButton *m_server;
    QProgressBar *m_bar;
    QPushButton *m_close;
};

} // namespace core::channel
