#pragma once

#include "core/shell/ShopOpening.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/KeptWindow.h"

#include <QDialog>

#include <optional>

class QLabel;
class QPixmap;
class QPlainTextEdit;
class QTimer;
namespace core {

class TFReestrDB;

// The start-up window ("Загрузка Korvex Shop"), made and kept by the main window
// (TFMain::enterWindow()): shown modally by every start-up pass of the main
// window, it opens a shop. The main window hands it what a pass starts from
// (startPass) and hears what it opened through its signals; the window knows
// nothing else of the main window. Its timer starts the work a second
// after it is shown (at once, and invisibly, on a shop switch). The work is
// core::ShopOpening's; this window is its face: it shows the step in progress,
// asks the opening's questions in message boxes, shows the shop registry when a
// shop must be picked, and loads the connection settings of the shop chosen.
// It then closes with OK, having reported the shop's registry entry
// (passEnded).
//
// When the shop cannot be opened (another program holds it, a table cannot be
// read, a database of another version, a failed upgrade) the reason has been
// shown; it closes with Cancel, terminated(): the program ends.
class TFEnter : public QDialog, private core::ShopOpeningUser
{
    Q_OBJECT
public:
    // What one start-up pass starts from.
    struct Pass
    {
        QString versionText;  // "5.4.0": shown, and the database version wanted
        QString build;        // the build number shown
        QString versionTitle; // the main window's caption before the shop's name
        bool showRegistry = false;
        core::OpenShop shop; // the registry entry chosen last (none at first)
    };

    explicit TFEnter(QWidget *parent = nullptr);

    // Given before the window is shown for a pass.
    void startPass(Pass pass);

    // The last opening ended the program (the reason was shown).
    bool terminated() const { return m_terminated; }

    void FormShow();
    void StartEnterExecute();
    // Only the opening's end closes the window: Escape or the close button
    // while it waits to start, or while it works, would let the main window go
    // on before a shop is open (and the opening would still run after).
    void reject() override;

signals:
    // A shop was picked and is about to be opened: `caption` is the main
    // window's caption for it; its connection settings are to be loaded now.
    void shopPicked(const core::OpenShop &shop, const QString &caption);
    // The pass ended, whatever its outcome: `shop` is the registry entry
    // chosen, which the main window holds from now on.
    void passEnded(const core::OpenShop &shop);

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

    Pass m_pass;
    platform::KeptWindow<TFReestrDB> m_registry;
    std::optional<platform::BusyCursor> m_cursor; // while the opening works
    bool m_terminated = false;
    bool m_openingEnded = false; // the opening's end closes the window now
};

// The program's name as its users know it: the start-up window's caption and
// title line and the about box's say it.
inline constexpr QStringView kProgramName = u"Korvex Shop";
// The program's emblem: a shopping bag on a rounded square, `size` pixels.
QPixmap vendbaseLogo(int size);

} // namespace core
