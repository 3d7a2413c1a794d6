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
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>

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
void transcodeToUtf8(QFile &in, const QString &outPath, const std::function<QString(const QByteArray &)> &decode)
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


// XML 1.0 forbids most control characters even as references, so a strict
// reader refuses "&#11;" although the storefront sends it (a pasted vertical
// tab) and pugixml writes it back. Each such reference is rewritten to a tab
// of the same length ("&#11;" -> "&#09;") for the reader only: the parts sent
// back are cut from the file itself and keep the original reference.
void neutraliseForbiddenReferences(QByteArray &text)
{
    qsizetype at = 0;
    while ((at = text.indexOf("&#", at)) >= 0) {
        const bool hex = at + 2 < text.size() && (text.at(at + 2) == 'x' || text.at(at + 2) == 'X');
        const qsizetype digits = at + (hex ? 3 : 2);
        const qsizetype end = text.indexOf(';', digits);
        if (end < 0 || end - digits > 10) {
            at += 2;
            continue;
        }
        bool ok = false;
        const uint code = text.mid(digits, end - digits).toUInt(&ok, hex ? 16 : 10);
        const bool allowed = code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
                             (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
        if (ok && !allowed && end > digits) {
            for (qsizetype i = digits; i < end - 1; ++i)
                text[i] = '0';
            text[end - 1] = '9';
        }
        at = end;
    }
}

// "Data.xml" (UTF-8) as the stream reader sees it: every byte becomes one
// character (the file is handed over as Latin-1, re-encoded as UTF-8), so the
// reader's character offsets are byte offsets into the file, and a part can be
// cut from the file exactly as it stands. Markup is ASCII, so the structure and
// the attributes the restore reads ("name", "start", "how") are unchanged.
class ByteOffsetDevice : public QIODevice
{
public:
    explicit ByteOffsetDevice(const QString &path) : m_file(path)
    {
        if (m_file.open(QIODevice::ReadOnly))
            open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return true; }
    bool atEnd() const override { return m_buffer.size() == m_used && m_file.atEnd() && m_carry.isEmpty(); }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        if (m_used == m_buffer.size())
            fill();
        const qint64 n = qMin<qint64>(maxSize, m_buffer.size() - m_used);
        memcpy(data, m_buffer.constData() + m_used, size_t(n));
        m_used += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    void fill()
    {
        m_buffer.clear();
        m_used = 0;
        QByteArray block = m_carry + m_file.read(kReadBlock);
        m_carry.clear();
        // A reference cut by the block's end waits for the next block.
        const qsizetype amp = block.lastIndexOf('&');
        if (!m_file.atEnd() && amp >= 0 && block.size() - amp < 16 && block.indexOf(';', amp) < 0) {
            m_carry = block.mid(amp);
            block.truncate(amp);
        }
        neutraliseForbiddenReferences(block);
        // ASCII is the same bytes either way.
        const bool ascii = std::all_of(block.cbegin(), block.cend(), [](char c) { return uchar(c) < 0x80; });
        m_buffer = ascii ? block : QString::fromLatin1(block).toUtf8();
    }

    QFile m_file;
    QByteArray m_carry;
    QByteArray m_buffer;
    qsizetype m_used = 0;
};

// Where one "PART" element's bytes lie, from its start tag to its end tag,
// once the reader stands on its start tag; the reader then stands on its end tag.
std::pair<qint64, qint64> partRange(QXmlStreamReader &xml, QFile &raw)
{
    const qint64 tagEnd = xml.characterOffset();
    const qint64 from = qMax<qint64>(0, tagEnd - 4096);
    raw.seek(from);
    const QByteArray tail = raw.read(tagEnd - from);
    const qsizetype lt = tail.lastIndexOf('<');
    if (lt < 0)
        throw BadBackup();
    const qint64 start = from + lt;
    xml.skipCurrentElement();
    if (xml.hasError())
        throw BadBackup();
    return {start, xml.characterOffset() - start};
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

ServerBackup::ServerBackup(SendRequest send, int chunk) : m_send(std::move(send)), m_chunk(qMax(1, chunk)) {}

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
                       const RowsDone &rowsDone)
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
        for (const QString &table : groups[g].tables) {
            if (!readTable(table, sizes.value(table).rows, *data, int(g), rowsDone))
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

bool ServerBackup::readTable(const QString &table, qint64 rows, QIODevice &out, int group,
                             const RowsDone &rowsDone)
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
        if (rowsDone)
            rowsDone(group, count);
        first += count;
        remaining -= count;
    }
    writeAll(out, "</TABLE>");
    return true;
}

void ServerBackup::writeArchive(const QString &zipPath, const std::function<void(int)> &progress) const
{
    if (!m_data)
        throw platform::Failure(u"Нет данных резервной копии для записи."_s);
    // The archive is written beside its place and read back with the
    // restore's own reader before it replaces anything: a backup that its
    // restore would refuse is never reported as done.
    const QString fresh = zipPath + u".new"_s;
    {
        platform::Zip::Writer writer(fresh, platform::Zip::Writer::Access::OwnerOnly);
        if (progress)
            writer.setProgress(progress);
        writer.addFile(u"Data.xml"_s, m_data->fileName());
        writer.finish();
    }
    try {
        const BackupFile check(fresh, m_version);
    } catch (const platform::Failure &failure) {
        QFile::remove(fresh);
        throw platform::Failure(u"Резервная копия не прошла проверку чтением и не записана: %1"_s.arg(failure.message()));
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
                       const std::function<void(int)> &progress)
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
            transcodeToUtf8(file, m_xmlPath, [](const QByteArray &block) { return platform::Win1251::decode(block); });
        } else if (bom || (!encoding.isEmpty() && !utf8)) {
            const QByteArray name = bom || encoding.isEmpty() ? QByteArray("UTF-8") : encoding.toLatin1();
            auto decoder = std::make_shared<QStringDecoder>(name.constData());
            if (!decoder->isValid())
                throw BadBackup();
            m_xmlPath = m_dir->filePath(u"Data.utf8.xml"_s);
            transcodeToUtf8(file, m_xmlPath, [decoder](const QByteArray &block) { return decoder->decode(block); });
        }
    }

    ByteOffsetDevice file(m_xmlPath);
    QFile bytes(m_xmlPath);
    if (!file.isOpen() || !bytes.open(QIODevice::ReadOnly))
        throw BadBackup();
    QXmlStreamReader xml(&file);
    if (!xml.readNextStartElement() || xml.name() != u"KORVEXSHOP"_s)
        throw BadBackup();
    m_version = xml.attributes().value(u"Version"_s).toString();
    // Another version's form is refused before anything is locked or sent.
    if (m_version == u"5.3.0"_s)
        throw WrongVersion(kOldFormatText.toString());
    const QVersionNumber ours = QVersionNumber::fromString(programVersion);
    const QVersionNumber theirs = QVersionNumber::fromString(m_version);
    if (!theirs.isNull() && !ours.isNull() && QVersionNumber::compare(theirs, ours) > 0)
        throw WrongVersion(u"Резервная копия сделана более новой версией программы (%1), чем эта (%2): "
                           "восстановить ее этой версией нельзя."_s.arg(m_version, programVersion));

    while (xml.readNextStartElement()) {
        if (xml.name() != u"TABLE"_s) {
            xml.skipCurrentElement();
            continue;
        }
        Table table{xml.attributes().value(u"name"_s).toString(), 0};
        std::vector<Part> parts;
        while (xml.readNextStartElement()) {
            if (xml.name() != u"PART"_s)
                throw BadBackup();
            bool okStart = false, okHow = false;
            const qint64 start = wholeNumber(xml.attributes().value(u"start"_s), &okStart);
            const qint64 how = wholeNumber(xml.attributes().value(u"how"_s), &okHow);
            if (!okStart || !okHow || how < 0)
                throw BadBackup();
            table.rows += how;
            const auto [from, length] = partRange(xml, bytes);
            parts.push_back({from, length, start, how});
        }
        m_tables.push_back(std::move(table));
        m_parts.push_back(std::move(parts));
    }
    if (xml.hasError())
        throw BadBackup();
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

bool BackupFile::restore(const SendRequest &send, const std::vector<bool> &chosen,
                         const QString &programVersion, const RowsDone &rowsDone) const
{
    ServerLock lock(send, kBackupScript.toString());
    if (!lock.lock())
        return false;

    QFile raw(m_xmlPath);
    if (!raw.open(QIODevice::ReadOnly))
        throw BadBackup();
    const QByteArray head = "<KORVEXSHOP Version=\"" + platform::Win1251::encode(programVersion.toHtmlEscaped()) + "\">";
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
            const QByteArray document = head + platform::Win1251::encode(QString::fromUtf8(text)) + "</KORVEXSHOP>";

            core::channel::Request r =
                request(u"PUT_TABLE_DATA"_s, u"%1;;*;%2;%3"_s.arg(name).arg(part.start).arg(part.how));
            r.fields.stringBytes = document;
            r.fields.dataFileType = u"application/msword"_s;
            if (!send(r).ok())
                return false;
            if (rowsDone)
                rowsDone(group, part.how);
        }
    }
    lock.unlock();
    return true;
}

} // namespace publishing::server
