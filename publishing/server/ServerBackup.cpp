#include "publishing/server/ServerBackup.h"

#include "platform/Win1251.h"
#include "platform/Xml.h"
#include "platform/Zip.h"
#include "publishing/server/ReplyXml.h"

#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QVersionNumber>
#include <QXmlStreamWriter>

#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <cstring>

using namespace Qt::StringLiterals;

namespace publishing::server {

namespace {

constexpr qint64 kReadBlock = 1 << 16;

core::channel::Request request(const QString &command, const QString &values = {})
{
    core::channel::Request r;
    r.scriptPath = kBackupScript.toString();
    r.fields.command = command;
    r.fields.values = values;
    return r;
}

// The callback of one group; an empty one where the caller gave none.
const platform::Progress &progressOf(const GroupProgress &progress, int group)
{
    static const platform::Progress none;
    return group >= 0 && std::size_t(group) < progress.size() ? progress[std::size_t(group)] : none;
}

qint64 wholeNumber(QStringView text, bool *ok)
{
    return text.trimmed().toLongLong(ok);
}

void writeAll(QIODevice &out, const QByteArray &bytes)
{
    if (out.write(bytes) != bytes.size())
        throw platform::Failure(
            u"Не удалось записать временный файл резервной копии: %1"_s.arg(out.errorString()));
}

QByteArray xmlEscaped(const QString &text)
{
    return text.toHtmlEscaped().toUtf8();
}

// The encoding a declaration at the start of the file names, lower case;
// empty without one.
QString declaredEncoding(const QByteArray &head)
{
    if (!head.startsWith("<?xml"))
        return {};
    const qsizetype end = head.indexOf("?>");
    const QByteArray declaration = head.left(end < 0 ? head.size() : end);
    const qsizetype at = declaration.indexOf("encoding");
    if (at < 0)
        return {};
    const qsizetype quote =
        declaration.indexOf('"', at) >= 0 ? declaration.indexOf('"', at) : declaration.indexOf('\'', at);
    if (quote < 0)
        return {};
    const qsizetype close = declaration.indexOf(declaration.at(quote), quote + 1);
    return QString::fromLatin1(declaration.mid(quote + 1, close - quote - 1)).trimmed().toLower();
}

bool wholeFileIsUtf8(QFile &file)
{
    file.seek(0);
    QStringDecoder decoder(QStringDecoder::Utf8);
    while (!file.atEnd()) {
        const QString text = decoder.decode(file.read(kReadBlock)); // decoding happens on conversion
        if (decoder.hasError())
            return false;
    }
    return true;
}

// Rewrites a file as UTF-8 without its declaration or byte-order mark, block by
// block, through `decode` (a stateful decoder: a character may span blocks).
void transcodeToUtf8(QFile &in, const QString &outPath,
                     const std::function<QString(const QByteArray &)> &decode)
{
    QFile out(outPath);
    if (!out.open(QIODevice::WriteOnly))
        throw BadBackup();
    in.seek(0);
    bool first = true;
    while (!in.atEnd()) {
        QByteArray block = in.read(kReadBlock);
        if (first && block.startsWith("\xEF\xBB\xBF"))
            block.remove(0, 3);
        if (first && block.startsWith("<?xml")) {
            const qsizetype end = block.indexOf("?>");
            block = end < 0 ? QByteArray() : block.mid(end + 2);
        }
        first = false;
        writeAll(out, decode(block).toUtf8());
    }
}

// "Data.xml" (UTF-8) read as its tags, one block of the file at a time, with
// their places in the file: the backup's form (the root, its tables, their
// parts) is found by the tags alone, and each part is held only while it is
// checked whole by the XML parser. Text, comments, processing instructions and
// a document type between the tags are passed over.
class TagScanner
{
public:
    enum class Kind { Start, Empty, End, EndOfFile };
    struct Tag
    {
        Kind kind = Kind::EndOfFile;
        QByteArray name;
        qint64 from = 0; // the file offsets of its '<' and of the byte after its '>'
        qint64 to = 0;
    };

    explicit TagScanner(const QString &path) : m_file(path)
    {
        if (!m_file.open(QIODevice::ReadOnly))
            throw BadBackup();
    }

    Tag next()
    {
        for (;;) {
            const qsizetype lt = find("<", m_pos);
            if (lt < 0)
                return {};
            const qsizetype at = release(lt);
            if (startsWith("<!--", at)) {
                m_pos = skipPast("-->", at + 4);
            } else if (startsWith("<?", at)) {
                m_pos = skipPast("?>", at + 2);
            } else if (startsWith("<![CDATA[", at)) {
                m_pos = skipPast("]]>", at + 9);
            } else if (startsWith("<!", at)) {
                // A document type, with its internal subset when it has one.
                const qsizetype close = find(">", at);
                const qsizetype open = find("[", at);
                m_pos = open >= 0 && open < close ? skipPast(">", skipPast("]", open)) : skipPast(">", at);
            } else {
                return tag(at);
            }
        }
    }

    // The end of the element whose start tag this is, its end tag checked
    // against the start tags within.
    qint64 endOf(const Tag &start)
    {
        if (start.kind == Kind::Empty)
            return start.to;
        std::vector<QByteArray> open{start.name};
        while (!open.empty()) {
            const Tag t = next();
            if (t.kind == Kind::EndOfFile)
                throw BadBackup();
            if (t.kind == Kind::Start) {
                open.push_back(t.name);
            } else if (t.kind == Kind::End) {
                if (t.name != open.back())
                    throw BadBackup();
                open.pop_back();
            }
            if (open.empty())
                return t.to;
        }
        return start.to;
    }

    // The bytes from `from` (the start of a tag returned since the last hold,
    // or the held one) to `to`; they stay in memory until release.
    void hold(qint64 from) { m_hold = from; }
    QByteArray held(qint64 to)
    {
        const QByteArray bytes = m_buffer.mid(m_hold - m_base, to - m_hold);
        m_hold = -1;
        return bytes;
    }

private:
    bool fill()
    {
        const QByteArray block = m_file.read(kReadBlock);
        m_buffer += block;
        return !block.isEmpty();
    }

    bool startsWith(const char *text, qsizetype at)
    {
        const qsizetype length = qsizetype(std::strlen(text));
        while (m_buffer.size() < at + length && fill()) {
        }
        return QByteArrayView(m_buffer).sliced(at).startsWith(QByteArrayView(text, length));
    }

    // The index of `text` at or after `from` in the buffer, -1 at the end of the file.
    qsizetype find(const char *text, qsizetype from)
    {
        for (;;) {
            const qsizetype at = m_buffer.indexOf(text, from);
            if (at >= 0)
                return at;
            from = qMax<qsizetype>(from, m_buffer.size() - qsizetype(std::strlen(text)) + 1);
            if (!fill())
                return -1;
        }
    }

    qsizetype skipPast(const char *text, qsizetype from)
    {
        const qsizetype at = find(text, from);
        if (at < 0)
            throw BadBackup();
        return at + qsizetype(std::strlen(text));
    }

    // Drops what was read before `at` unless a part holds it; `at` as it now stands.
    qsizetype release(qsizetype at)
    {
        const qsizetype drop = m_hold < 0 ? at : qMin<qsizetype>(at, m_hold - m_base);
        if (drop > 256 * 1024) {
            m_buffer.remove(0, drop);
            m_base += drop;
            m_pos -= drop;
            return at - drop;
        }
        return at;
    }

    Tag tag(qsizetype at)
    {
        char quote = 0;
        qsizetype i = at + 1;
        for (;; ++i) {
            if (i >= m_buffer.size() && !fill())
                throw BadBackup();
            const char c = m_buffer.at(i);
            if (c == '<')
                throw BadBackup(); // not even in a value
            if (quote) {
                if (c == quote)
                    quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                break;
            }
        }
        Tag t;
        const bool end = m_buffer.at(at + 1) == '/';
        t.kind = end ? Kind::End : m_buffer.at(i - 1) == '/' ? Kind::Empty : Kind::Start;
        qsizetype nameEnd = at + (end ? 2 : 1);
        while (nameEnd < i && !std::strchr(" \t\r\n/>", m_buffer.at(nameEnd)))
            ++nameEnd;
        t.name = m_buffer.mid(at + (end ? 2 : 1), nameEnd - at - (end ? 2 : 1));
        if (t.name.isEmpty())
            throw BadBackup();
        t.from = m_base + at;
        t.to = m_base + i + 1;
        m_pos = i + 1;
        return t;
    }

    QFile m_file;
    QByteArray m_buffer;
    qint64 m_base = 0;   // the file offset of the buffer's first byte
    qsizetype m_pos = 0; // where the next tag is looked for, in the buffer
    qint64 m_hold = -1;  // the file offset of the part being held, -1 for none
};

// Whether every "&" of a part, outside comments, CDATA sections and processing
// instructions, starts one of XML's five own references or a numeric one. The
// parser takes an undefined one such as "&foo;" as plain text, but the part
// goes to the storefront as the file holds it, and there it is no XML: the
// restore would stop half-way, after the tables before it were replaced. The
// backup writes nothing else, so a file with one was made or changed by hand.
bool referencesAreKnown(QByteArrayView xml)
{
    static constexpr std::array<QByteArrayView, 5> kNamed = {"amp;", "lt;", "gt;", "quot;", "apos;"};
    static constexpr std::array<std::pair<QByteArrayView, QByteArrayView>, 3> kSkipped = {
        std::pair{QByteArrayView("<!--"), QByteArrayView("-->")},
        std::pair{QByteArrayView("<![CDATA["), QByteArrayView("]]>")},
        std::pair{QByteArrayView("<?"), QByteArrayView("?>")}};
    const auto isDigit = [](char c, bool hex) {
        return (c >= '0' && c <= '9') || (hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
    };
    for (qsizetype i = 0; i < xml.size(); ++i) {
        if (xml[i] == '<') {
            for (const auto &[open, close] : kSkipped) {
                if (xml.sliced(i).startsWith(open)) {
                    const qsizetype end = xml.indexOf(close, i + open.size());
                    if (end < 0)
                        return false;
                    i = end + close.size() - 1;
                    break;
                }
            }
            continue;
        }
        if (xml[i] != '&')
            continue;
        const QByteArrayView rest = xml.sliced(i + 1);
        if (rest.startsWith('#')) {
            const bool hex = rest.size() > 1 && rest[1] == 'x';
            qsizetype j = hex ? 2 : 1;
            const qsizetype first = j;
            while (j < rest.size() && isDigit(rest[j], hex))
                ++j;
            if (j == first || j >= rest.size() || rest[j] != ';')
                return false;
            continue;
        }
        if (std::none_of(kNamed.cbegin(), kNamed.cend(),
                         [&](QByteArrayView name) { return rest.startsWith(name); }))
            return false;
    }
    return true;
}

// An element's bytes, parsed and checked; throws BadBackup when they are no
// element of that name. A start tag alone is read as an empty element.
pugi::xml_node parseElement(pugi::xml_document &doc, QByteArray bytes, const TagScanner::Tag &tag,
                            const char *name)
{
    if (tag.kind == TagScanner::Kind::Start && bytes.size() == tag.to - tag.from)
        bytes.insert(bytes.size() - 1, '/');
    if (!doc.load_buffer(bytes.constData(), size_t(bytes.size()), pugi::parse_default, pugi::encoding_utf8))
        throw BadBackup();
    const pugi::xml_node element = doc.first_child();
    if (std::strcmp(element.name(), name) != 0 || element.next_sibling())
        throw BadBackup();
    return element;
}

QString attribute(const pugi::xml_node &element, const char *name)
{
    return QString::fromUtf8(element.attribute(name).value());
}

} // namespace

const std::vector<BackupGroup> &backupGroups()
{
    static const std::vector<BackupGroup> groups = {
        {u"CBOrder"_s,
         u"Картотека заказов"_s,
         u"PBOrder"_s,
         u"LOrder"_s,
         {u"current_basket"_s, u"archive_client_field"_s, u"archive_order"_s, u"archive_basket"_s}},
        {u"CBComment"_s,
         u"Отзывы и оценки товаров"_s,
         u"PBComment"_s,
         u"LComment"_s,
         {u"store_comment"_s, u"comment_block"_s}},
        {u"CBBuyer"_s,
         u"Каталог покупателей"_s,
         u"PBBuyer"_s,
         u"LBuyer"_s,
         {u"client"_s, u"client_field_value"_s, u"remember"_s}},
        {u"CBSubscriber"_s,
         u"Подписчики на новости"_s,
         u"PBSubscriber"_s,
         u"LSubscriber"_s,
         {u"subscriber"_s}},
        {u"CBVotePoll"_s, u"Результаты опросов"_s, u"PBVotePoll"_s, u"LVotePoll"_s, {u"vote_pool"_s}},
        {u"CBPartner"_s,
         u"Каталог партнеров"_s,
         u"PBPartner"_s,
         u"LPartner"_s,
         {u"partner"_s, u"partner_account"_s}},
        {u"CBPartnerStat"_s,
         u"Партнерская статистика"_s,
         u"PBPartnerStat"_s,
         u"LPartnerStat"_s,
         {u"partner_stat"_s, u"partner_stat_days"_s, u"partner_stat_month"_s, u"partner_stat_common"_s}},
        {u"CBCommonStat"_s,
         u"Общая статистика магазина"_s,
         u"PBCommonStat"_s,
         u"LCommonStat"_s,
         {u"shop_stat"_s, u"ss_visitor"_s, u"ss_visitor_day"_s, u"ss_visitor_week"_s, u"ss_visitor_month"_s,
          u"ss_topic"_s, u"ss_store"_s, u"ss_store_buy"_s, u"ss_search"_s, u"ss_order"_s, u"ss_order_day"_s,
          u"ss_order_week"_s, u"ss_order_month"_s}},
    };
    return groups;
}

int groupOfTable(const QString &table)
{
    const auto &groups = backupGroups();
    for (std::size_t i = 0; i < groups.size(); ++i) {
        if (groups[i].tables.contains(table))
            return int(i);
    }
    return -1;
}

int chunkRows(const QString &doRecord)
{
    bool ok = false;
    const int rows = doRecord.trimmed().toInt(&ok);
    return ok && rows > 0 ? rows : kDefaultChunkRows;
}

QString backupFileName(const QDate &date)
{
    return u"Server_"_s + date.toString(u"yyyy_MM_dd"_s) + u".zip"_s;
}

TableSizes parseTablesInfo(const QByteArray &reply)
{
    const pugi::xml_document doc = parseReply(reply);
    const pugi::xml_node tables = doc.document_element().child("TABLES");
    if (!tables)
        throw platform::Failure(u"Ответ сервера не содержит списка таблиц."_s);
    TableSizes sizes;
    for (const pugi::xml_node &table : tables.children()) {
        const QString name = platform::Xml::attributeText(table, "Name");
        if (groupOfTable(name) < 0)
            continue;
        // A count the storefront wrote as something else is no rows.
        TableSize &size = sizes[name];
        size.rows += qMax<qint64>(0, platform::Xml::attributeText(table, "Rows").trimmed().toLongLong());
        size.bytes +=
            qMax<qint64>(0, platform::Xml::attributeText(table, "Data_length").trimmed().toLongLong());
    }
    return sizes;
}

std::vector<TableSize> groupTotals(const TableSizes &sizes)
{
    std::vector<TableSize> totals(backupGroups().size());
    for (auto it = sizes.cbegin(); it != sizes.cend(); ++it) {
        const int group = groupOfTable(it.key());
        if (group >= 0) {
            totals[group].rows += it->rows;
            totals[group].bytes += it->bytes;
        }
    }
    return totals;
}

QString sizeLabel(const TableSize &total, const QLocale &locale)
{
    return u"%1 поз., %2 кб"_s.arg(total.rows).arg(locale.toString(double(total.bytes) / 1024.0, 'f', 2));
}

// --- backup ---

ServerBackup::ServerBackup(core::channel::SendRequest send, int chunk) : m_send(std::move(send)), m_chunk(qMax(1, chunk)) {}

ServerBackup::~ServerBackup() = default;

bool ServerBackup::askSizes(TableSizes &sizes)
{
    const core::channel::Reply reply = m_send(request(u"GET_TABLES_INFO"_s));
    if (!reply.ok())
        return false;
    sizes = parseTablesInfo(reply.answerBytes);
    return true;
}

bool ServerBackup::run(const std::vector<bool> &chosen, TableSizes &sizes, const QString &version,
                       const GroupProgress &progress)
{
    m_data.reset();
    ServerLock lock(m_send, kBackupScript.toString());
    if (!lock.lock())
        return false;
    // Rows written between the window's question and the lock belong in the
    // backup: a restore of a backup without them would destroy them.
    if (!askSizes(sizes))
        return false;

    auto data = std::make_unique<QTemporaryFile>();
    if (!data->open())
        throw platform::Failure(u"Не удалось создать временный файл резервной копии."_s);
    writeAll(*data, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<KORVEXSHOP Version=\"" +
                        xmlEscaped(version) + "\">");
    const auto &groups = backupGroups();
    for (std::size_t g = 0; g < groups.size(); ++g) {
        if (g >= chosen.size() || !chosen[g])
            continue;
        qint64 groupTotal = 0;
        for (const QString &table : groups[g].tables)
            groupTotal += qMax<qint64>(0, sizes.value(table).rows);
        qint64 groupDone = 0;
        for (const QString &table : groups[g].tables) {
            if (!readTable(table, sizes.value(table).rows, *data, progressOf(progress, g), groupDone,
                           groupTotal))
                return false;
        }
    }
    writeAll(*data, "</KORVEXSHOP>\n");
    if (!data->flush())
        throw platform::Failure(u"Не удалось записать временный файл резервной копии."_s);
    lock.unlock(); // a failed unlock was shown by the channel; the backup is complete
    m_data = std::move(data);
    m_version = version;
    return true;
}

bool ServerBackup::readTable(const QString &table, qint64 rows, QIODevice &out,
                             const platform::Progress &progress, qint64 &groupDone, qint64 groupTotal)
{
    if (rows <= 0)
        return true;
    writeAll(out, "<TABLE name=\"" + xmlEscaped(table) + "\">");
    for (qint64 first = 1, remaining = rows; remaining > 0;) {
        const qint64 count = qMin<qint64>(remaining, m_chunk);
        const core::channel::Reply reply =
            m_send(request(u"GET_TABLE_DATA"_s, u"%1;*;%2;%3"_s.arg(table).arg(first).arg(count)));
        if (!reply.ok())
            return false;
        const pugi::xml_document doc = parseReply(reply.answerBytes);
        const pugi::xml_node part = doc.document_element().child("PART");
        if (!part)
            throw platform::Failure(
                u"Ответ сервера на запрос данных таблицы %1 не содержит PART."_s.arg(table));
        writeAll(out, platform::Xml::toBytes(part));
        groupDone += count;
        if (!platform::report(progress, groupDone, groupTotal))
            return false;
        first += count;
        remaining -= count;
    }
    writeAll(out, "</TABLE>");
    return true;
}

void ServerBackup::writeArchive(const QString &zipPath, const platform::Progress &progress) const
{
    if (!m_data)
        throw platform::Failure(u"Нет данных резервной копии для записи."_s);
    // The archive is written beside its place and read back with the
    // restore's own reader before it replaces anything: a backup that its
    // restore would refuse is never reported as done.
    const QString fresh = zipPath + u".new"_s;
    {
        platform::Zip::Writer writer(fresh, platform::Zip::Writer::Access::OwnerOnly);
        writer.setProgress(progress);
        writer.addFile(u"Data.xml"_s, m_data->fileName());
        writer.finish();
    }
    try {
        const BackupFile check(fresh, m_version);
    } catch (const platform::Failure &failure) {
        QFile::remove(fresh);
        throw platform::Failure(
            u"Резервная копия не прошла проверку чтением и не записана: %1"_s.arg(failure.message()));
    }
    QFile::remove(zipPath);
    if (!QFile::rename(fresh, zipPath)) {
        QFile::remove(fresh);
        throw platform::Failure(u"Не удалось записать файл \"%1\"."_s.arg(zipPath));
    }
}

// --- restore ---

BadBackup::BadBackup() : platform::Failure(kBadBackupText.toString()) {}

BackupFile::BackupFile(const QString &zipPath, const QString &programVersion,
                       const platform::Progress &progress)
    : m_dir(std::make_unique<QTemporaryDir>())
{
    if (!m_dir->isValid())
        throw platform::Failure(u"Не удалось создать временную папку."_s);
    try {
        const platform::Zip::Reader archive = platform::Zip::Reader::fromFile(zipPath);
        if (!archive.contains(u"Data.xml"_s))
            throw BadBackup();
        archive.extractTo(m_dir->path(), progress, platform::Zip::Reader::Sync::ByCaller);
    } catch (const WrongVersion &) {
        throw;
    } catch (const platform::Failure &) {
        throw BadBackup();
    }

    // The reader below takes UTF-8 without a byte-order mark: a file in what
    // its declaration names, or without one in another code page (written in
    // Windows-1251), is rewritten as UTF-8 first.
    const QString raw = m_dir->filePath(u"Data.xml"_s);
    m_xmlPath = raw;
    {
        QFile file(raw);
        if (!file.open(QIODevice::ReadOnly))
            throw BadBackup();
        const QByteArray head = file.peek(512);
        const bool bom = head.startsWith("\xEF\xBB\xBF");
        const QString encoding = declaredEncoding(bom ? head.mid(3) : head);
        const bool utf8 = encoding == u"utf-8"_s || encoding == u"utf8"_s;
        const bool win1251 = encoding == u"windows-1251"_s || encoding == u"cp1251"_s;
        if (win1251 || (encoding.isEmpty() && !bom && !wholeFileIsUtf8(file))) {
            m_xmlPath = m_dir->filePath(u"Data.utf8.xml"_s);
            transcodeToUtf8(file, m_xmlPath,
                            [](const QByteArray &block) { return platform::Win1251::decode(block); });
        } else if (bom || (!encoding.isEmpty() && !utf8)) {
            const QByteArray name = bom || encoding.isEmpty() ? QByteArray("UTF-8") : encoding.toLatin1();
            auto decoder = std::make_shared<QStringDecoder>(name.constData());
            if (!decoder->isValid())
                throw BadBackup();
            m_xmlPath = m_dir->filePath(u"Data.utf8.xml"_s);
            transcodeToUtf8(file, m_xmlPath,
                            [decoder](const QByteArray &block) { return decoder->decode(block); });
        }
    }

    TagScanner scan(m_xmlPath);
    const TagScanner::Tag root = scan.next();
    if ((root.kind != TagScanner::Kind::Start && root.kind != TagScanner::Kind::Empty) ||
        root.name != "KORVEXSHOP")
        throw BadBackup();
    {
        pugi::xml_document doc;
        scan.hold(root.from);
        m_version = attribute(parseElement(doc, scan.held(root.to), root, "KORVEXSHOP"), "Version");
    }
    // Another version's form is refused before anything is locked or sent.
    if (m_version == u"5.3.0"_s)
        throw WrongVersion(kOldFormatText.toString());
    const QVersionNumber ours = QVersionNumber::fromString(programVersion);
    const QVersionNumber theirs = QVersionNumber::fromString(m_version);
    if (!theirs.isNull() && !ours.isNull() && QVersionNumber::compare(theirs, ours) > 0)
        throw WrongVersion(u"Резервная копия сделана более новой версией программы (%1), чем эта (%2): "
                           "восстановить ее этой версией нельзя."_s.arg(m_version, programVersion));
    if (root.kind == TagScanner::Kind::Empty)
        return;

    for (;;) {
        const TagScanner::Tag table = scan.next();
        if (table.kind == TagScanner::Kind::EndOfFile ||
            (table.kind == TagScanner::Kind::End && table.name != "KORVEXSHOP"))
            throw BadBackup();
        if (table.kind == TagScanner::Kind::End)
            break;
        if (table.name != "TABLE") {
            scan.endOf(table);
            continue;
        }
        pugi::xml_document tableDoc;
        scan.hold(table.from);
        Table entry{attribute(parseElement(tableDoc, scan.held(table.to), table, "TABLE"), "name"), 0};
        std::vector<Part> parts;
        while (table.kind == TagScanner::Kind::Start) {
            const TagScanner::Tag part = scan.next();
            if (part.kind == TagScanner::Kind::End && part.name == "TABLE")
                break;
            if (part.kind == TagScanner::Kind::EndOfFile || part.kind == TagScanner::Kind::End ||
                part.name != "PART")
                throw BadBackup();
            scan.hold(part.from);
            const qint64 end = scan.endOf(part);
            pugi::xml_document doc;
            const QByteArray bytes = scan.held(end);
            if (!referencesAreKnown(bytes))
                throw BadBackup();
            const pugi::xml_node element = parseElement(doc, bytes, part, "PART");
            bool okStart = false, okHow = false;
            const qint64 start = wholeNumber(attribute(element, "start"), &okStart);
            const qint64 how = wholeNumber(attribute(element, "how"), &okHow);
            if (!okStart || !okHow || how < 0)
                throw BadBackup();
            entry.rows += how;
            parts.push_back({part.from, end - part.from, start, how});
        }
        m_tables.push_back(std::move(entry));
        m_parts.push_back(std::move(parts));
    }
}

BackupFile::~BackupFile() = default;

std::vector<qint64> BackupFile::groupRows() const
{
    std::vector<qint64> rows(backupGroups().size(), 0);
    for (const Table &table : m_tables) {
        const int group = groupOfTable(table.name);
        if (group >= 0)
            rows[group] += table.rows;
    }
    return rows;
}

std::vector<bool> BackupFile::groupsPresent() const
{
    std::vector<bool> present(backupGroups().size(), false);
    for (const Table &table : m_tables) {
        const int group = groupOfTable(table.name);
        if (group >= 0)
            present[group] = true;
    }
    return present;
}

bool BackupFile::restore(const core::channel::SendRequest &send, const std::vector<bool> &chosen,
                         const QString &programVersion, const GroupProgress &progress) const
{
    ServerLock lock(send, kBackupScript.toString());
    if (!lock.lock())
        return false;

    QFile raw(m_xmlPath);
    if (!raw.open(QIODevice::ReadOnly))
        throw BadBackup();
    const QByteArray head =
        "<KORVEXSHOP Version=\"" + platform::Win1251::encode(programVersion.toHtmlEscaped()) + "\">";
    const std::vector<qint64> groupTotals = groupRows();
    std::vector<qint64> groupDone(groupTotals.size(), 0);
    for (std::size_t t = 0; t < m_tables.size(); ++t) {
        const QString &name = m_tables[t].name;
        const int group = groupOfTable(name);
        if (group < 0 || std::size_t(group) >= chosen.size() || !chosen[group])
            continue;
        for (const Part &part : m_parts[t]) {
            raw.seek(part.from);
            const QByteArray text = raw.read(part.length);
            if (text.size() != part.length)
                throw BadBackup();
            // One part as the storefront takes its documents: under our own
            // version, in Windows-1251 without a declaration, the part's text
            // as the file holds it (characters outside the code page as "&#N;").
            const QByteArray document =
                head + platform::Win1251::encode(QString::fromUtf8(text)) + "</KORVEXSHOP>";

            core::channel::Request r =
                request(u"PUT_TABLE_DATA"_s, u"%1;;*;%2;%3"_s.arg(name).arg(part.start).arg(part.how));
            r.fields.stringBytes = document;
            r.fields.dataFileType = u"application/msword"_s;
            if (!send(r).ok())
                return false;
            groupDone[group] += part.how;
            if (!platform::report(progressOf(progress, group), groupDone[group], groupTotals[group]))
                return false;
        }
    }
    lock.unlock();
    return true;
}

} // namespace publishing::server
