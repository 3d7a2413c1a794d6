#pragma once

#include "core/shell/ShopOpening.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/KeptWindow.h"

#include <QDialog>

#include <optional>

class QLabel;
class QPlainTextEdit;
class QTimer;
class TFMain;
class TFReestrDB;

// The start-up window ("Загрузка Korvex Shop"), made and kept by the main window
// (TFMain::enterWindow()): shown modally by every start-up pass of the main
// window, it opens a shop. Its timer starts the work a second
// after it is shown (at once, and invisibly, on a shop switch). The work is
// core::ShopOpening's; this window is its face: it shows the step in progress,
// asks the opening's questions in message boxes, shows the shop registry when a
// shop must be picked, and loads the connection settings of the shop chosen.
// It then closes with OK, the main window's open shop holding the shop's
// registry entry.
//
// When the shop cannot be opened (another program holds it, a table cannot be
// read, a database of another version, a failed upgrade) the reason has been
// shown; it closes with Cancel, terminated(): the program ends.
class TFEnter : public QDialog, private core::ShopOpeningUser
{
    Q_OBJECT
public:
    explicit TFEnter(TFMain *main, QWidget *parent = nullptr);

    // The last opening ended the program (the reason was shown).
    bool terminated() const { return m_terminated; }

    // The program version and build number the window shows.
    void showVersion(const QString &version, const QString &build);

    void FormShow();
    void StartEnterExecute();
    // Only the opening's end closes the window: Escape or the close button
    // while it waits to start, or while it works, would let the main window go
    // on before a shop is open (and the opening would still run after).
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLabel *ILogo = nullptr;
    QLabel *LToDo = nullptr;
    QLabel *LVersion = nullptr;
    QLabel *LEdition = nullptr;
    QPlainTextEdit *MNotice = nullptr;
    QTimer *TimerEnter = nullptr; // one shot, 1000 ms; 1 ms on a shop switch

    bool chooseShop(core::OpenShop &shop) override;
    void shopChosen(const core::OpenShop &shop) override;
    void progress(const QString &text) override;
    bool askWarning(const QString &question) override;
    void error(const QString &text) override;
    void busy(bool on) override;

    TFMain *m_main;
    platform::KeptWindow<TFReestrDB> m_registry;
    std::optional<platform::BusyCursor> m_cursor; // while the opening works
    bool m_terminated = false;
    bool m_openingEnded = false; // the opening's end closes the window now
};

class QPixmap;
// The program's name as its users know it: the start-up window's caption and
// title line and the about box's say it.
inline constexpr QStringView kProgramName = u"Korvex Shop";
// The program's emblem: a shopping bag on a rounded square, `size` pixels.
QPixmap vendbaseLogo(int size);
