#pragma once

// The tray icon of the tray programs: the hint, the pop-up menu, clicks on the
// icon and on a balloon, balloons with their kind, and an icon list that
// cycles at an interval (a blinking icon is a short list at a short interval).
//
// The programs talk to the TrayService interface; SystemTrayService is the
// desktop's tray (QSystemTrayIcon), RecordingTrayService the fake that tests
// read. Without a system tray (some desktops have none) the service says so
// (isAvailable()), and a program keeps its window reachable instead.

#include <QIcon>
#include <QList>
#include <QObject>
#include <QString>

class QMenu;
class QSystemTrayIcon;
class QTimer;

namespace platform {

// The balloon's icon: the tray's own information, warning and error pictures.
enum class BalloonKind { Information = 1, Warning = 2, Error = 3 };

class TrayService : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Whether the desktop has a tray the icon can live in.
    virtual bool isAvailable() const = 0;
    virtual void setHint(const QString &hint) = 0;
    // The pop-up menu of the icon; the service does not own it.
    virtual void setMenu(QMenu *menu) = 0;
    // The icons shown one after another, each for `intervalMs`; a single icon stands still.
    virtual void setIcons(const QList<QIcon> &icons, int intervalMs) = 0;
    // A balloon on the icon for `timeoutMs`; it replaces one still shown.
    virtual void showBalloon(const QString &title, const QString &text, BalloonKind kind, int timeoutMs) = 0;
    virtual void show() = 0;
    virtual void hide() = 0;

signals:
    // The icon was clicked (not the menu button), or a balloon was.
    void clicked();
    void balloonClicked();
};

// A balloon's plain text as the body of a desktop notification, which
// notifiers read as markup (links, pictures, bold): '<', '>', '&' and quotes
// become entities, so a text typed by a shop's visitor shows as typed and
// loads nothing. Cut a text before this, never after.
QString notifierBody(const QString &plainText);

// The desktop's tray icon. Its balloons go to the desktop's notification
// service where Qt uses one (then their text is escaped, see notifierBody),
// else to Qt's own plain-text balloon.
class SystemTrayService : public TrayService
{
    Q_OBJECT
public:
    explicit SystemTrayService(QObject *parent = nullptr);
    ~SystemTrayService() override;

    bool isAvailable() const override;
    void setHint(const QString &hint) override;
    void setMenu(QMenu *menu) override;
    void setIcons(const QList<QIcon> &icons, int intervalMs) override;
    void showBalloon(const QString &title, const QString &text, BalloonKind kind, int timeoutMs) override;
    void show() override;
    void hide() override;

private:
    void nextIcon();

    QSystemTrayIcon *m_icon;
    QTimer *m_cycle;
    QList<QIcon> m_icons;
    qsizetype m_current = 0;
    bool m_notifierReadsMarkup;
};

// The fake: records what the program asked of the tray; a test plays the
// user's clicks with click() and balloonClick().
class RecordingTrayService : public TrayService
{
    Q_OBJECT
public:
    struct Balloon
    {
        QString title;
        QString text;
        BalloonKind kind;
        int timeoutMs;
    };

    explicit RecordingTrayService(bool available = true, QObject *parent = nullptr)
        : TrayService(parent), m_available(available)
    {
    }

    bool isAvailable() const override { return m_available; }
    void setHint(const QString &hint) override { m_hint = hint; }
    void setMenu(QMenu *menu) override { m_menu = menu; }
    void setIcons(const QList<QIcon> &icons, int intervalMs) override
    {
        m_icons = icons;
        m_intervalMs = intervalMs;
    }
    void showBalloon(const QString &title, const QString &text, BalloonKind kind, int timeoutMs) override
    {
        m_balloons.append({title, text, kind, timeoutMs});
    }
    void show() override { m_visible = true; }
    void hide() override { m_visible = false; }

    void click() { emit clicked(); }
    void balloonClick() { emit balloonClicked(); }

    QString hint() const { return m_hint; }
    QMenu *menu() const { return m_menu; }
    const QList<QIcon> &icons() const { return m_icons; }
    int intervalMs() const { return m_intervalMs; }
    const QList<Balloon> &balloons() const { return m_balloons; }
    void clearBalloons() { m_balloons.clear(); }
    bool isVisible() const { return m_visible; }

private:
    bool m_available;
    QString m_hint;
    QMenu *m_menu = nullptr;
    QList<QIcon> m_icons;
    int m_intervalMs = 0;
    QList<Balloon> m_balloons;
    bool m_visible = false;
};

} // namespace platform
