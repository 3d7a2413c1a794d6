#pragma once

#include <QFlags>
#include <QString>

#include <functional>

// How one program's request channel behaves. All four programs share one
// channel; where they differ (which reply tokens they understand, whether a
// server that does not answer brings a question, whether failures go to the
// tray while the main window is hidden, whether the manager's login is sent)
// is this value, never a copy of the code.
namespace core::channel {

// Result words of a request (the reply's error code); empty means success.
inline constexpr QLatin1String kNoAnswer{"NoAnswer"};
inline constexpr QLatin1String kWrongPassword{"WrongPassword"};
inline constexpr QLatin1String kWrongCwd{"WrongCWD"};
inline constexpr QLatin1String kShopIsLock{"ShopIsLock"};
inline constexpr QLatin1String kIpBlocked{"IPBlocked"};
inline constexpr QLatin1String kSqlError{"SqlError"};
inline constexpr QLatin1String kPhpError{"PHPError"};
inline constexpr QLatin1String kWrongZip{"WrongZip"};
inline constexpr QLatin1String kUnknownAnswer{"UnknowAnswer"}; // spelled so: callers and logs use this word
// A request started while another one is still waiting for its reply. The
// channel refuses it instead of sending two requests at once.
inline constexpr QLatin1String kChannelBusy{"ChannelBusy"};
// A request whose connection password could not be read and was not given
// when asked for: nothing is sent.
inline constexpr QLatin1String kPasswordMissing{"PasswordMissing"};
// The proxy refused the request for want of a right login and password
// (HTTP 407): not a server that does not answer, and repeating it changes
// nothing until the login or the password does.
inline constexpr QLatin1String kProxyRefused{"ProxyRefused"};
// A request through a proxy whose password could not be read and was not
// given when asked for: nothing is sent.
inline constexpr QLatin1String kProxyPasswordMissing{"ProxyPasswordMissing"};
// A reply, or the entry of a result archive, larger than the channel holds in
// memory (see kMaxReplyBytes). `Answer` says so with the limit.
inline constexpr QLatin1String kReplyTooLarge{"ReplyTooLarge"};
// The web server in front of the storefront's scripts refused the login and
// password typed into the shop's address (HTTP 401): not a server that does
// not answer, and repeating it changes nothing until they change.
inline constexpr QLatin1String kSiteRefused{"SiteRefused"};
// A request to an address with the site's login whose password could not be
// read and was not given when asked for: nothing is sent.
inline constexpr QLatin1String kSitePasswordMissing{"SitePasswordMissing"};
// A request to an address that reads more than one way (an older file's,
// see core::channel::addressSplitIsCertain): which host it goes to, and
// which part of it is the password, cannot be told, so nothing is sent.
inline constexpr QLatin1String kUncertainAddress{"UncertainAddress"};
// A "ZIP_FILE" reply that could not be put where the user chose (or not even
// received for want of disk space). `Answer` holds the reason.
inline constexpr QLatin1String kFileNotSaved{"FileNotSaved"};

// The most bytes of one reply body, or of one unpacked result entry, that a
// request holds in memory. The largest real answers (a whole catalogue's
// prices, an orders archive) are tens of megabytes; beyond this a reply is
// refused rather than allowed to exhaust memory. "ZIP_FILE" archives go to
// disk and are not bound by it.
inline constexpr qint64 kMaxReplyBytes = 128 * 1024 * 1024;

// The reply tokens, as flags so a program can list the ones it understands.
enum class ReplyKind : unsigned {
    WrongPassword = 1u << 0, // "WRONG_PASSWORD"
    WrongCwd = 1u << 1,      // "WRONG_CWD"
    ShopIsLock = 1u << 2,    // "SHOP_IS_LOCK"
    IpBlocked = 1u << 3,     // "IP_BLOCKED"
    SqlError = 1u << 4,      // "SQL_ERROR" + separator + message
    PhpError = 1u << 5,      // "PHP_ERROR" + separator + message
    QueryExecute = 1u << 6,  // "QUERY_EXECUTE"
    ReturnValue = 1u << 7,   // "RETURN_VALUE" + separator + value
    ZipFile = 1u << 8,       // "ZIP_FILE" + archive to save
    ZipResult = 1u << 9,     // "ZIP_RESULT" + 32-character name + archive to read
};
Q_DECLARE_FLAGS(ReplyKinds, ReplyKind)
Q_DECLARE_OPERATORS_FOR_FLAGS(ReplyKinds)

inline constexpr ReplyKinds kAllReplyKinds = ReplyKinds::fromInt(0x3ff);

struct ChannelPolicy
{
    // A reply of a kind not listed counts as an unrecognised answer.
    ReplyKinds understood = kAllReplyKinds;
    // "NoAnswer" asks whether to repeat; Yes sends the same request again.
    bool askToRepeat = true;
    // While the main window is hidden in the tray, failures are announced
    // there (showInTray) instead of in a message box.
    bool trayWhenHidden = false;
    // The manager's login goes first, as the part "login".
    bool sendLogin = false;
    // `Answer` after "NoAnswer".
    QString noAnswerAnswer;
    // The message of "NoAnswer" (the question, when askToRepeat is set).
    QString noAnswerMessage;
    QString wrongPasswordMessage;
    // File name given to the zipped text data part ("string_file").
    QString stringFileName;
    // Where the user sets the shop's address, as the failures about it say.
    QString connectionPlace;

    // The program's side of the dialogue with the user. The channel has no
    // windows: the log window fills these with message boxes, a tray program
    // adds its balloons, tests record them. Unset, a failure is only logged
    // and signalled, a question is declined, and a file is not saved.
    //
    // The "repeat?" question after "NoAnswer" (only when askToRepeat): true
    // sends the same request again.
    std::function<bool(const QString &question)> askRepeat;
    // A failure shown in the tray: true when it was (the main window is
    // hidden), false when it should go to showError instead (only when trayWhenHidden).
    std::function<bool(const QString &title, const QString &message)> showInTray;
    // A failure's error box, captioned as the window that made the request.
    std::function<void(const QString &message)> showError;
    // Where a "ZIP_FILE" archive goes; `proposed` is the request's SaveFileName.
    // An empty answer means the user cancelled (the request still succeeds).
    std::function<QString(const QString &proposed)> chooseSaveFile;

    static ChannelPolicy vendbase();
    static ChannelPolicy vendclerk();
    static ChannelPolicy vendwatch();
    static ChannelPolicy vendcrawl();

    // The message the user is shown for a failed request; `answer` is the
    // request's Answer (the server's text for "SqlError" and "PHPError", the
    // reason for "ReplyTooLarge" and "FileNotSaved").
    QString failureMessage(const QString &errorCode, const QString &answer) const;
};

// Whether a failure comes again unchanged until the user gives or corrects a
// password or the address: a password refused or not given (the
// storefront's, the site's, the proxy's) or an address that reads more than
// one way. A program's own retries stop at the first.
bool waitsForTheUser(const QString &errorCode);

// Caption of the request log window (the channel's boxes carry the caption
// of the window that made the request).
QString logCaption();
// Title of the tray balloon that announces a failed request.
QString trayFailureTitle();
// `Answer` before a reply has been classified, and after an unrecognised one.
QString unknownAnswerText();

} // namespace core::channel
