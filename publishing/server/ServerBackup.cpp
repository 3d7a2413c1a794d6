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

// Rewrites a Windows-1251 file as UTF-8 without its declaration, block by block.
void transcodeWin1251(QFile &in, const QString &outPath)
{
    QFile out(outPath);
    if (!out.open(QIODevice::WriteOnly))
        throw BadBackup();
    in.seek(0);
    bool first = true;
    while (!in.atEnd()) {
        QByteArray block = in.read(kReadBlock);
        if (first && block.startsWith("<?xml")) {
            const qsizetype end = block.indexOf("?>");
            block = end < 0 ? QByteArray() : block.mid(end + 2);
        }
        first = false;
        writeAll(out, platform::Win1251::decode(block).toUtf8());
    }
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
    platform::Zip::Writer writer(zipPath);
    if (progress)
        writer.setProgress(progress);
    writer.addFile(u"Data.xml"_s, m_data->fileName());
    writer.finish();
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

    // The reader below takes UTF-8 (or what a declaration names); a file
    // without one in another code page was written in Windows-1251.
    const QString raw = m_dir->filePath(u"Data.xml"_s);
    m_xmlPath = raw;
    {
        QFile file(raw);
        if (!file.open(QIODevice::ReadOnly))
            throw BadBackup();
        const QString encoding = declaredEncoding(file.peek(512));
        const bool win1251 = encoding == u"windows-1251"_s || encoding == u"cp1251"_s;
        if (win1251 || (encoding.isEmpty() && !wholeFileIsUtf8(file))) {
            m_xmlPath = m_dir->filePath(u"Data.utf8.xml"_s);
            transcodeWin1251(file, m_xmlPath);
        }
    }

    QFile file(m_xmlPath);
    if (!file.open(QIODevice::ReadOnly))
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
        while (xml.readNextStartElement()) {
            if (xml.name() != u"PART"_s)
                throw BadBackup();
            bool okStart = false, okHow = false;
            wholeNumber(xml.attributes().value(u"start"_s), &okStart);
            const qint64 how = wholeNumber(xml.attributes().value(u"how"_s), &okHow);
            if (!okStart || !okHow || how < 0)
                throw BadBackup();
            table.rows += how;
            xml.skipCurrentElement();
        }
        m_tables.push_back(std::move(table));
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

    QFile file(m_xmlPath);
    if (!file.open(QIODevice::ReadOnly))
        throw BadBackup();
    QXmlStreamReader xml(&file);
    xml.readNextStartElement(); // the root, checked when the file was read
    while (xml.readNextStartElement()) {
        const QString name = xml.attributes().value(u"name"_s).toString();
        const int group = xml.name() == u"TABLE"_s ? groupOfTable(name) : -1;
        if (group < 0 || std::size_t(group) >= chosen.size() || !chosen[group]) {
            xml.skipCurrentElement();
            continue;
        }
        while (xml.readNextStartElement()) {
            const qint64 start = wholeNumber(xml.attributes().value(u"start"_s), nullptr);
            const qint64 how = wholeNumber(xml.attributes().value(u"how"_s), nullptr);
            // One part as the storefront takes it, under our own version.
            QByteArray document;
            QXmlStreamWriter writer(&document);
            writer.writeStartDocument();
            writer.writeStartElement(u"KORVEXSHOP"_s);
            writer.writeAttribute(u"Version"_s, programVersion);
            int depth = 0;
            do {
                writer.writeCurrentToken(xml);
                if (xml.isStartElement())
                    ++depth;
                else if (xml.isEndElement())
                    --depth;
                if (depth == 0)
                    break;
                xml.readNext();
            } while (!xml.atEnd());
            writer.writeEndDocument();
            if (xml.hasError())
                throw BadBackup();

            core::channel::Request r =
                request(u"PUT_TABLE_DATA"_s, u"%1;;*;%2;%3"_s.arg(name).arg(start).arg(how));
            r.fields.stringBytes = document;
            if (!send(r).ok())
                return false;
            if (rowsDone)
                rowsDone(group, how);
        }
    }
    if (xml.hasError())
        throw BadBackup();
    lock.unlock();
    return true;
}

} // namespace publishing::server
