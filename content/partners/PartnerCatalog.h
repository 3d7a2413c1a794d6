#pragma once

// The partner catalogue: the local working copy `partner` of the storefront's
// partners with its change marks (`do`: 0 or empty unchanged, 1 changed, 2 to
// be deleted), the search criteria and the requests of "/admin/partner.php"
// that fetch the partners, send the marked changes and mail every partner.

#include "core/base/Money.h"
#include "core/channel/RequestChannel.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace content::partners {

inline constexpr char16_t kPartnerScript[] = u"/admin/partner.php";

// A request to "/admin/partner.php" with this command and string data.
core::channel::Request partnerRequest(const QString &command, const QString &stringData = {});

// The partner list, newest registration first; key `id`.
QString partnersSql();

// The comparisons a numeric or date criterion offers.
QStringList searchComparisons(); // "", "=", "<", ">", "<>"

struct PartnerSearch
{
    QString id, login, name, email, site, town;
    int active = -1;     // -1: none chosen
    int workRegime = -1;
    int status = -1;
    QString multProcOper, multClickOper, accountOper, regDateOper, lastDateOper;
    // As typed; a fresh search shows 0 with two decimals.
    QString multProcValue = QStringLiteral("0,00");
    QString multClickValue = QStringLiteral("0,00");
    QString accountValue = QStringLiteral("0,00");
    QDate regDate;
    QDate lastDate;
};
// The reset state: today's dates, everything else empty or none.
PartnerSearch resetSearch(const QDate &today);

// The 19 criteria as "name=value" pairs joined by "&", each value form-encoded,
// dates "yyyy.MM.dd".
QString searchPairs(const PartnerSearch &search);
core::channel::Request searchRequest(const PartnerSearch &search);
core::channel::Request allPartnersRequest();

// The reply's section and the warning of a cut list.
inline constexpr char16_t kPartnersSection[] = u"PARTNERS";
QString partnersCutWarning(qint64 total, qint64 transfer);

// --- Change marks ---

// True when some partner is marked (a search would discard the marks).
bool hasMarkedPartners(const QSqlDatabase &db);

// The bulk parameters: each one that is set is written.
struct PartnerParams
{
    std::optional<core::Money> multProc;
    std::optional<core::Money> multClick;
    std::optional<int> active;
    std::optional<int> status;
    std::optional<int> workRegime;
    std::optional<QDate> lastDate;
};
// Marks the partners changed (`do` 1) and writes the given parameters, in one
// transaction.
void applyPartnerParams(const QSqlDatabase &db, const QList<qint64> &ids, const PartnerParams &params);
// Marks the partners for deletion (`do` 2); they stay listed until sent.
void markPartnersRemoved(const QSqlDatabase &db, const QList<qint64> &ids);

// The change records of every marked partner in key order:
// "id|do|mult_proc|mult_click|active|status|last_date|work_regime;" each,
// coefficients in the short Russian form ("1,5"), the date "dd.MM.yyyy", an
// empty column as nothing, whatever the machine's locale. Empty: none marked.
QString partnerChangeRecords(const QSqlDatabase &db);
core::channel::Request saveChangesRequest(const QString &records);
// After a successful send: changed rows are unmarked, removed rows deleted.
void settlePartnerChanges(const QSqlDatabase &db);

// --- Mailing ---
// Subject and text form-encoded.
core::channel::Request mailingRequest(const QString &subject, const QString &text);

// The details of one partner for the details window.
struct PartnerDetails
{
    QString email, site, siteDescr, town, phones;
};
std::optional<PartnerDetails> readPartnerDetails(const QSqlDatabase &db, qint64 id);

} // namespace content::partners
