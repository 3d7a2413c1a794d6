#pragma once

// One price profile: which supplier files Vendcrawl reads, which column of
// them carries which value, how the supplier's texts and the goods count map
// to the storefront's flags, how the upload is paced and how the storefront
// is reached. A profile is one "Profile" element of the profile store
// (ProfileBook.h); its values are attributes.
//
// An absent attribute reads differently in two places: the editor shows its
// defaults (editorValues), the parser and the run read it as the run always
// has (runProfile).

#include "core/base/Money.h"

#include <QDateTime>
#include <QString>

#include <pugixml.hpp>

#include <optional>

namespace crawl {

// The profile as the parser, the run and the channel read it.
struct PriceProfile
{
    QString name;
    int instrHow = 500; // rows per request
    int uptime = 60;    // minutes between runs
    bool asFileTime = false;

    QString updateFile;
    int code = 0;
    int how = 0;
    int active = 0;
    int status = 0;
    int partProc = 0;
    int provPrice = 0;
    int price = 0;
    int discPrice = 0;
    bool activeHowNotNull = false;
    bool noActiveHowNull = false;
    bool xmlAsHow = false;
    bool status0HowNotNull = false;
    bool status1HowNull = false;
    QString active0 = QStringLiteral("0");
    QString status1 = QStringLiteral("1");
    QString status2 = QStringLiteral("2");
    QString status3 = QStringLiteral("3");

    QString updateCurrency;
    int currName = 0;
    int currMult = 1;

    qint32 fileUptime = 0;
    qint32 currUptime = 0;
};

// The editor's fields, texts as typed.
struct ProfileFields
{
    QString name;
    QString instrHow = QStringLiteral("500");
    QString uptime = QStringLiteral("60");
    bool asFileTime = false;
    QString updateFile;
    int code = 1;
    int how = 0;
    int active = 0;
    int status = 0;
    int partProc = 0;
    int provPrice = 0;
    int price = 0;
    int discPrice = 0;
    bool activeHowNotNull = false;
    bool noActiveHowNull = false;
    bool xmlAsHow = false;
    bool status0HowNotNull = false;
    bool status1HowNull = false;
    QString active0 = QStringLiteral("Не отображать");
    QString active1 = QStringLiteral("Отображать");
    QString status0 = QStringLiteral("Есть на складе");
    QString status1 = QStringLiteral("Отсутствует");
    QString status2 = QStringLiteral("Ожидается");
    QString status3 = QStringLiteral("Под заказ");
    QString updateCurrency;
    int currName = 1;
    int currMult = 1;
    QString url;
    QString password;
    QString proxy;
    QString port;
    QString plogin;
    QString ppass;

    friend bool operator==(const ProfileFields &, const ProfileFields &) = default;
};

// The run's reading of a profile element.
PriceProfile runProfile(const pugi::xml_node &profile);

// The editor's reading of a profile element (the passwords are not read here:
// they live in the keyring, see ProfileBook).
ProfileFields editorFields(const pugi::xml_node &profile);

// Writes every field from "name" to "ppass" in that order, the passwords left
// out (ProfileBook keeps them); the stamps and the keyring key stay as they were.
void writeEditorFields(pugi::xml_node profile, const ProfileFields &fields);

// Why the editor does not save the shop's address as typed (`url`), empty
// when it does: every program's connection settings refuse it
// (core::channel::addressRefusal), or what the profile store keeps of it, the
// address and the site's login typed into it (the password goes to the
// keyring), holds a character an XML 1.0 file cannot hold.
QString shopAddressRefusal(const QString &url);

// The profile as the parser would read what the editor shows: the editor's
// test run parses the fields as they stand.
PriceProfile profileFromFields(const ProfileFields &fields);

// An integer attribute text, or `fallback` when it is none.
int integerOr(const QString &text, int fallback);

// A file's last-write time in local time, packed as DOS stores it (date in
// the high 16 bits, time to two seconds in the low 16), as a signed number;
// nothing when the file does not exist.
std::optional<qint32> dosStamp(const QString &path);
qint32 packDosStamp(const QDateTime &local);

// The attribute names of the stamps a complete run stores.
inline constexpr const char *kFileUptime = "file_uptime";
inline constexpr const char *kCurrUptime = "curr_uptime";

} // namespace crawl
