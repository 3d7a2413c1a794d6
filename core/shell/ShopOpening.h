#pragma once

#include "core/shopdb/OpenShop.h"

#include <QString>
#include <QStringList>

class TDMMain;

// The opening of a shop, the work the start-up window does while it is on
// screen, without any window: which shop to open (the last one, or one picked
// in the shop registry), the shop folder brought up to the expected layout, the
// database connected, the table check offered after an abnormal end, the tables
// checked, the database version compared (and the one upgrade offered), the
// missing tables created, the eleven start-up tables opened and the shop marked
// "Login". Every question and message goes through ShopOpeningUser, so each
// branch can be run without a window.
namespace core {

// What the opening asks of the user and tells the user.
class ShopOpeningUser
{
public:
    virtual ~ShopOpeningUser() = default;
    // Shows the shop registry with `shop` preselected; a pick replaces the
    // shop's id, folder, name and password flag. False when it was closed
    // without a pick.
    virtual bool chooseShop(OpenShop &shop) = 0;
    // The shop to open is known (the window's caption, the connection settings).
    virtual void shopChosen(const OpenShop &shop) = 0;
    // The step now running, for the progress label.
    virtual void progress(const QString &text) = 0;
    // A Yes/No question with the warning icon; true for Yes.
    virtual bool askWarning(const QString &question) = 0;
    virtual void error(const QString &text) = 0;
    // Long work (the upgrade) starts or ends: the busy cursor.
    virtual void busy(bool) {}
};

struct ShopOpeningSettings
{
    QString versionText;       // the program's version, "5.4.0"
    QString dataDir;           // the read-only program folder (defaults, the sample shop)
    QString userDir;           // the per-user folder (where the sample shop is copied)
    bool showRegistry = false; // the user asked for the registry (a shop switch)
};

enum class ShopOpeningOutcome {
    Opened, // the shop is open: the data module is connected, the start-up tables are open
    Ended,  // the start-up ends (the reason was shown); the shop is not open
};

class ShopOpening
{
public:
    ShopOpening(TDMMain &data, ShopOpeningUser &user, ShopOpeningSettings settings);

    // Runs the opening. The shop to open is the one Vendbase.ini [Database]
    // names (the sample shop on the very first start), or the registry's pick
    // when that shop's folder is gone or the registry was asked for; the pick is
    // written back to Vendbase.ini. `shop` receives the registry entry of the
    // shop chosen (id, folder, name, password flag), whatever the outcome; the
    // rest of it is the main window's to load. On Ended the data module holds
    // no shop.
    ShopOpeningOutcome run(OpenShop &shop);

    // The texts the opening shows.
    static QString versionMismatchMessage(const QString &databaseVersion, const QString &versionText);
    static QString tableUnreadableMessage(const QString &file);
    static QString abnormalEndQuestion();
    static QString createEmptyDatabaseQuestion(const QString &file);
    static QString foreignDatabaseMessage(const QString &file);
    static QString replaceFilesQuestion(const QString &folder, const QStringList &files);
    static QString upgradeFilesFailedMessage(const QStringList &files);

private:
    bool choose(OpenShop &shop);
    bool openDatabase(const OpenShop &shop);
    void checkAbnormalEnd(const OpenShop &shop);
    bool verifyTables(const OpenShop &shop);
    bool checkVersion(const OpenShop &shop);
    bool upgrade(const OpenShop &shop);

    TDMMain &m_data;
    ShopOpeningUser &m_user;
    ShopOpeningSettings m_settings;
    bool m_damaged = false; // the database file is no database
};

} // namespace core
