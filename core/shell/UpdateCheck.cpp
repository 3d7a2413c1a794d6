/*
 * Reads the update-information XML into newer versions and newer builds of the running version. It
 * also decides, from interval indexes and last dates kept in ini files, when the backup reminder
 * and the version check are due. readUpdateDocument compares each PRODUCT child's dotted code with
 * the running one through parseVersionCode, and walks the UPDATE builds only under the equal code.
 * Each due check reads an interval index and a last date, writes the date back in the stored form,
 * and compares the whole days elapsed with the interval's days.
 */
#include "core/shell/UpdateCheck.h"

#include "core/base/ProgramIni.h"
#include "platform/Failure.h"
#include "platform/Xml.h"

#include <QStringList>

#include <cstdlib>
#include <functional>

using namespace Qt::StringLiterals;

namespace core::update {

namespace {

const QString kStoredForm = u"dd.MM.yyyy hh:mm:ss"_s;
const QString kReminder = u"Reminder"_s;
const QString kVersionCheck = u"VersionCheck"_s;
const QString kLast = u"LastDateTime"_s;

// Only ASCII digits pass after trimming, so "+5", "-1", "5 1" and "" give nothing; toInt still
// reports failure on overflow.
std::optional<int> decimal(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    for (const QChar c : trimmed)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    bool ok = false;
    const int value = trimmed.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

UpdateEntry entryOf(const pugi::xml_node &node, const QString &header)
{
    return {header, platform::Xml::text(node.child("DESCR")), platform::Xml::text(node.child("CHANGES")),
            platform::Xml::text(node.child("RULES"))};
}

// An empty or unreadable stored date becomes the fallback, and the chosen moment is written back
// every time, so the entry is left in the stored form.
QDateTime readDate(const QString &section, const QString &text, const QDateTime &fallback,
                   const std::function<void(const QString &)> &write)
{
    const QDateTime value = parseStoredDateTime(text).value_or(fallback);
    write(formatStoredDateTime(value));
    Q_UNUSED(section);
    return value;
}

} // namespace

std::optional<std::array<int, 3>> parseVersionCode(const QString &code)
{
    const QStringList parts = code.split(u'.');
    if (parts.isEmpty() || parts.size() > 3)
        return std::nullopt;
    // Parts that are not given stay 0: "5.5" yields {5, 5, 0}.
    std::array<int, 3> numbers{0, 0, 0};
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const auto number = decimal(parts[i]);
        if (!number)
            return std::nullopt;
        numbers[std::size_t(i)] = *number;
    }
    return numbers;
}

bool IsNewVersion(const QString &code, const QString &current)
{
    const auto candidate = parseVersionCode(code);
    const auto running = parseVersionCode(current);
    // std::array compares element by element, so {5, 10, 0} is newer than {5, 9, 9}; if either
    // code is unreadable the result is false.
    return candidate && running && *candidate > *running;
}

UpdateReport readUpdateDocument(const QByteArray &document, const QString &versionText, int buildNumber)
{
    // checkFailed starts true and stays so when the bytes do not parse or the root has no PRODUCT
    // child.
    UpdateReport report;
    pugi::xml_document xml;
    try {
        xml = platform::Xml::parse(document);
    } catch (const platform::Failure &) {
        return report;
    }
    const pugi::xml_node product = xml.document_element().child("PRODUCT");
    if (!product)
        return report; // an HTML page that happens to be well-formed is no answer either
    // Once PRODUCT is found the check counts as made, even if it lists nothing.
    report.checkFailed = false;
    for (const pugi::xml_node &version : product.children()) {
        if (version.type() != pugi::node_element)
            continue;
        const QString code = platform::Xml::attributeText(version, "code");
        const QString type = platform::Xml::attributeText(version, "type");
        if (!parseVersionCode(code))
            continue;
        if (IsNewVersion(code, versionText)) {
            report.versions.append(entryOf(version, platform::Xml::attributeText(version, "pub_date") + u": "_s
                                                        + u"Korvex Shop v"_s + code + u' ' + type));
        } else if (parseVersionCode(code) == parseVersionCode(versionText)) {
            // Builds are taken only under the entry equal to the running version. A build counts
            // when its code is a plain decimal above buildNumber: with running build 20, builds 21
            // and 23 are listed, but not 20 or "2a".
            for (const pugi::xml_node &build : version.child("UPDATE").children()) {
                if (build.type() != pugi::node_element)
                    continue;
                const QString buildCode = platform::Xml::attributeText(build, "code");
                const auto number = decimal(buildCode);
                if (!number || *number <= buildNumber)
                    continue;
                report.builds.append(entryOf(build, platform::Xml::attributeText(build, "pub_date") + u": "_s
                                                        + u"Korvex Shop v"_s + code + u'.' + buildCode.trimmed()
                                                        + u' ' + type));
            }
        }
    }
    return report;
}

QString connectFailedText() { return u"Невозможно соединиться с сайтом программы."_s; }
QString latestBuildText() { return u"Используется самая последняя сборка данной версии программы."_s; }
QString latestVersionText() { return u"Используется самая последняя версия программы."_s; }
QString newBuildQuestion() { return u"Доступна новая сборка программы! Показать информацию?"_s; }
QString newVersionQuestion() { return u"Доступна новая версия программы! Показать информацию?"_s; }

QString formatStoredDateTime(const QDateTime &moment)
{
    return moment.toString(kStoredForm);
}

std::optional<QDateTime> parseStoredDateTime(const QString &text)
{
    const QString trimmed = text.trimmed();
    // The forms are tried in order: the stored one, then one with a single-digit hour, then date
    // only, which gives midnight.
    for (const QString &form : {kStoredForm, u"dd.MM.yyyy h:mm:ss"_s, u"dd.MM.yyyy"_s}) {
        const QDateTime value = QDateTime::fromString(trimmed, form);
        if (value.isValid())
            return value;
    }
    const QDateTime iso = QDateTime::fromString(trimmed, Qt::ISODate);
    if (iso.isValid())
        return iso;
    return std::nullopt;
}

qint64 daysBetween(const QDateTime &a, const QDateTime &b)
{
    // The absolute difference is truncated: 6 days and 23 hours count as 6.
    return std::llabs(a.secsTo(b)) / 86400;
}

int intervalIndex(const QString &stored)
{
    const auto value = decimal(stored);
    // decimal rejects signs, so anything other than the digits 0 to 3 counts as weekly: both "7"
    // and "x" give 1.
    return value && *value <= 3 ? *value : 1;
}

std::optional<int> intervalDays(int index)
{
    switch (index) {
    case 0: return 1;
    case 1: return 7;
    case 2: return 30;
    // Index 3, and any other value not listed, gives nothing, so the prompt is never due.
    default: return std::nullopt;
    }
}

Due reminderDue(const QString &shopDir, const QDateTime &now)
{
    Due result;
    result.index = intervalIndex(ReadShopIni(shopDir, kReminder, u"Remind"_s, u"1"_s));
    // With now as the fallback, a first start records now, and the reminder then waits a full
    // interval.
    const QDateTime last = readDate(kReminder, ReadShopIni(shopDir, kReminder, kLast), now, [&](const QString &text) {
        WriteShopIni(shopDir, kReminder, text, kLast);
    });
    const auto days = intervalDays(result.index);
    result.due = days && daysBetween(last, now) >= *days;
    return result;
}

void storeReminderClosed(const QString &shopDir, int index, const QDateTime &now)
{
    WriteShopIni(shopDir, kReminder, formatStoredDateTime(now), kLast);
    WriteShopIni(shopDir, kReminder, QString::number(index), u"Remind"_s);
}

Due versionCheckDue(const QDateTime &now)
{
    Due result;
    result.index = storedPeriod();
    // Writes the normalised index back, so an unreadable Period is replaced by 1.
    storePeriod(result.index);
    // With no stored date, the fallback of a week back makes a daily or weekly check due at once,
    // while a monthly one waits, since 7 < 30.
    const QDateTime last = readDate(kVersionCheck, ReadProgramIni(kVersionCheck, kLast), now.addDays(-7),
                                    [](const QString &text) { WriteProgramIni(kVersionCheck, text, kLast); });
    const auto days = intervalDays(result.index);
    result.due = days && daysBetween(last, now) >= *days;
    return result;
}

QString updateDocumentUrl()
{
    return ReadProgramIni(kVersionCheck, u"URL"_s).trimmed();
}

void storeVersionFetched(const QDateTime &now)
{
    WriteProgramIni(kVersionCheck, formatStoredDateTime(now), kLast);
}

int storedPeriod()
{
    return intervalIndex(ReadProgramIni(kVersionCheck, u"Period"_s, u"1"_s));
}

void storePeriod(int index)
{
    WriteProgramIni(kVersionCheck, QString::number(index), u"Period"_s);
}

} // namespace core::update
