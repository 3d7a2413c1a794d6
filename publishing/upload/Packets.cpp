/*
 * Builds the storefront's instruction packets as XML text, encodes each to Windows-1251 and moves
 * them to and from zipped packet files. PacketWriter keeps one open document whose buffer is
 * reused for every packet: add() appends a DO element per instruction, flush() closes the root,
 * hands the bytes to the sink and starts the next document, and finish() ends the run. Runs of
 * inserts into one table are tracked through m_pending so that one LoadData element closes each
 * run. replaceColumnTexts edits a finished packet in place by scanning its bytes for the tags the
 * writer produces, without parsing the XML.
 */
#include "publishing/upload/Packets.h"

#include "platform/Failure.h"
#include "platform/Win1251.h"
#include "platform/Zip.h"

#include <QDir>
#include <QRegularExpression>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace publishing::upload {

// The document is written as text, in the form the XML library gives raw
// (no declaration, no indentation, "<x/>" for an empty element, its escapes),
// and encoded to Windows-1251 once per packet: building a node tree for a
// million values and printing it again cost three times the reading.
struct PacketWriter::Document
{
    // The packet's XML so far; it always begins with the open root element, because the
    // constructor and every flush start it again.
    QString text;
    // Whether a DO has been written since the document was last started; finish() uses it to avoid
    // sending a packet with no elements.
    bool hasChildren = false;
};

namespace {

void appendEscaped(QString &out, QStringView text, bool attribute)
{
    const QChar *begin = text.data();
    const QChar *end = begin + text.size();
    const QChar *plain = begin;
    for (const QChar *p = begin; p != end; ++p) {
        const char16_t c = p->unicode();
        // Every escaped character is at most '>' (0x3E), so anything above it is skipped without
        // entering the switch.
        if (c > u'>')
            continue;
        const char *escape = nullptr;
        char numeric[8];
        switch (c) {
        case u'&': escape = "&amp;"; break;
        case u'<': escape = "&lt;"; break;
        case u'>':
            // Only element text escapes it.
            if (!attribute)
                escape = "&gt;";
            break;
        case u'"':
            if (attribute)
                escape = "&quot;";
            break;
        default:
            // Control characters as numeric references; tab, line feed and
            // carriage return stay as they are in element text.
            if (c < 32 && (attribute || (c != u'\t' && c != u'\n' && c != u'\r'))) {
                numeric[0] = '&';
                numeric[1] = '#';
                numeric[2] = char('0' + c / 10);
                numeric[3] = char('0' + c % 10);
                numeric[4] = ';';
                numeric[5] = 0;
                escape = numeric;
            }
            break;
        }
        if (!escape)
            continue;
        // Unescaped characters are copied in spans: everything from the end of the last escape up
        // to this character, then the escape itself.
        out.append(QStringView(plain, p));
        out.append(QLatin1StringView(escape));
        plain = p + 1;
    }
    out.append(QStringView(plain, end));
}

void startDocument(QString &text, const QString &version)
{
    text.truncate(0); // keeps the buffer the last packet grew
    text += u"<KORVEXSHOP Version=\""_s;
    appendEscaped(text, version, true);
    text += u"\">"_s;
}

QLatin1String operationName(Operation operation)
{
    switch (operation) {
    case Operation::Clear:
        return "Clear"_L1;
    case Operation::DropIndx:
        return "DropIndx"_L1;
    case Operation::Insert:
        return "Insert"_L1;
    case Operation::Update:
        return "Update"_L1;
    case Operation::Delete:
        return "Delete"_L1;
    case Operation::CreateIndx:
        return "CreateIndx"_L1;
    }
    // Reached only for a value outside the listed operations.
    return "Insert"_L1;
}

bool isRowInstruction(Operation operation)
{
    return operation == Operation::Insert || operation == Operation::Update || operation == Operation::Delete;
}

} // namespace

QString keyNames(const core::db::TableDef &table)
{
    QString names;
    // Gives an empty string for a table without key columns.
    for (const QLatin1String &column : table.primaryKey) {
        if (!names.isEmpty())
            names += u';';
        names += column;
    }
    return names;
}

PacketWriter::PacketWriter(int doRecord, Sink sink, const QString &version)
    : m_doRecord(doRecord), m_sink(std::move(sink)), m_version(version), m_doc(std::make_unique<Document>())
{
    // The root is opened at once, so add() can append to it straight away.
    startDocument(m_doc->text, m_version);
}

PacketWriter::~PacketWriter() = default;

void PacketWriter::writeDo(const QString &tableName, QLatin1String operation, const Instruction *instruction)
{
    QString &text = m_doc->text;
    m_doc->hasChildren = true;
    text += u"<DO TableName=\""_s;
    appendEscaped(text, tableName, true);
    text += u"\" Operation=\""_s;
    text += operation;
    text += u'"';
    if (instruction &&
        (instruction->operation == Operation::Update || instruction->operation == Operation::Delete)) {
        text += u" KeyNames=\""_s;
        appendEscaped(text, keyNames(*instruction->table), true);
        text += u"\" KeyValues=\""_s;
        appendEscaped(text, instruction->keyValues, true);
        text += u'"';
    }
    // A LoadData element (null instruction) and an instruction without values are self-closing.
    if (!instruction || instruction->values.empty()) {
        text += u"/>"_s;
        return;
    }
    text += u'>';
    const core::db::TableDef &table = *instruction->table;
    for (const ColumnText &value : instruction->values) {
        // Column names are written without escaping; only the values pass through appendEscaped.
        const QLatin1String name = table.columns[size_t(value.column)].name;
        text += u'<';
        text += name;
        // An empty value becomes "<name/>", so replaceColumnTexts never finds it.
        if (value.text.isEmpty()) {
            text += u"/>"_s;
            continue;
        }
        text += u'>';
        appendEscaped(text, value.text, false);
        text += u"</"_s;
        text += name;
        text += u'>';
    }
    text += u"</DO>"_s;
}

void PacketWriter::add(const Instruction &instruction)
{
    const QString tableName = QString(instruction.table->name);
    if (isRowInstruction(instruction.operation)) {
        // The check runs before counting, so the packet closes only when another row would be
        // added. DropIndx and CreateIndx never cause a flush.
        if (m_count > m_doRecord) {
            flush();
            m_count = 0;
        }
        ++m_count;
        ++m_rowsInRun;
    }
    const bool closesRun = instruction.operation == Operation::Clear ||
                           instruction.operation == Operation::Update ||
                           instruction.operation == Operation::Delete ||
                           (instruction.operation == Operation::Insert && instruction.table != m_pending);
    if (m_pending && closesRun) {
        writeDo(QString(m_pending->name), "LoadData"_L1, nullptr);
        m_pending = nullptr;
    }
    writeDo(tableName, operationName(instruction.operation), &instruction);
    if (instruction.operation == Operation::Insert)
        m_pending = instruction.table;
}

void PacketWriter::flush()
{
    // The pending LoadData must land inside the packet being closed, so each packet ends its own
    // insert run.
    if (m_pending) {
        writeDo(QString(m_pending->name), "LoadData"_L1, nullptr);
        m_pending = nullptr;
    }
    // Packets are numbered from 1, and the number rises before the sink is called.
    ++m_number;
    m_doc->text += u"</KORVEXSHOP>"_s;
    const QByteArray bytes = platform::Win1251::encode(m_doc->text);
    // The document is restarted only after encoding, because startDocument clears the text.
    startDocument(m_doc->text, m_version);
    m_doc->hasChildren = false;
    if (m_sink)
        m_sink(m_number, bytes);
}

void PacketWriter::finish()
{
    // m_rowsInRun is never reset by flush, so it counts the whole run. Once any row was written, a
    // trailing packet that holds only DropIndx or CreateIndx elements is still sent.
    if (m_rowsInRun > 0 && m_doc->hasChildren)
        flush();
}

QList<QByteArray> writePackets(std::span<const Instruction> instructions, int doRecord, const QString &version)
{
    QList<QByteArray> packets;
    // The sink's number is ignored; packets are appended in the order flush produces them.
    PacketWriter writer(doRecord, [&packets](int, const QByteArray &xml) { packets.append(xml); }, version);
    for (const Instruction &instruction : instructions)
        writer.add(instruction);
    writer.finish();
    return packets;
}

QByteArray replaceColumnTexts(const QByteArray &dataXml, QLatin1String table, QLatin1String column,
                              const std::function<std::optional<QString>(const QString &)> &replace)
{
    // The writer escapes "<" in every text and the table's name is plain, so
    // the tags are found as written: an instruction with values ends at its
    // "</DO>", a value is the text up to its closing tag.
    const QByteArray start = "<DO TableName=\"" + QByteArray(table.data(), table.size()) + '"';
    // The start pattern ends at the closing quote, so table "goods" does not also match "goods_x".
    const QByteArray open = '<' + QByteArray(column.data(), column.size()) + '>';
    const QByteArray close = "</" + QByteArray(column.data(), column.size()) + '>';
    QByteArray out;
    qsizetype copied = 0;
    qsizetype at = 0;
    while ((at = dataXml.indexOf(start, at)) >= 0) {
        const qsizetype tagEnd = dataXml.indexOf('>', at);
        if (tagEnd < 0)
            break;
        at = tagEnd + 1;
        // A self-closing DO has no children and no "</DO>" of its own, so the search continues
        // after it.
        if (dataXml.at(tagEnd - 1) == '/')
            continue; // no values
        const qsizetype doEnd = dataXml.indexOf("</DO>", at);
        if (doEnd < 0)
            break;
        // Only the first element of the column inside each DO is examined.
        const qsizetype valueOpen = dataXml.indexOf(open, at);
        if (valueOpen >= 0 && valueOpen < doEnd) {
            const qsizetype textStart = valueOpen + open.size();
            const qsizetype textEnd = dataXml.indexOf(close, textStart);
            if (textEnd >= 0 && textEnd < doEnd) {
                QString text = platform::Win1251::decode(dataXml.mid(textStart, textEnd - textStart));
                // The element's text as read: the writer's escapes undone.
                text.replace(u"&lt;"_s, u"<"_s).replace(u"&gt;"_s, u">"_s).replace(u"&amp;"_s, u"&"_s);
                if (const std::optional<QString> replacement = replace(text)) {
                    QString escaped;
                    appendEscaped(escaped, *replacement, false);
                    // The bytes up to the start of the text are copied unchanged. copied then
                    // jumps to textEnd, so the closing tag is copied with the following span.
                    out.append(dataXml.constData() + copied, textStart - copied);
                    out.append(platform::Win1251::encode(escaped));
                    copied = textEnd;
                }
            }
        }
        at = doEnd;
    }
    // With no replacement, copied stays 0 and the input is returned as it is.
    if (copied == 0)
        return dataXml;
    out.append(dataXml.constData() + copied, dataXml.size() - copied);
    return out;
}

QString packetFileName(int number)
{
    // Pads to width 7 with zeros, so number 42 gives "Data0000042.zip".
    return u"Data"_s + u"%1"_s.arg(number, 7, 10, QChar(u'0')) + u".zip"_s;
}

void writePacketFile(const QString &path, const QByteArray &dataXml)
{
    platform::Zip::Writer writer(path);
    writer.addData(u"Data.xml"_s, dataXml);
    // The archive is complete only after finish().
    writer.finish();
}

QByteArray readPacketFile(const QString &path)
{
    return platform::Zip::Reader::fromFile(path).read(u"Data.xml"_s);
}

QList<PacketFile> listPacketFiles(const QString &folder)
{
    // Allowing at most nine digits keeps toInt within int range; names such as "Data.zip" or
    // "DataX.zip" are skipped.
    static const QRegularExpression pattern(u"^Data(\\d{1,9})\\.zip$"_s);
    QList<PacketFile> packets;
    const QDir dir(folder);
    for (const QString &name : dir.entryList({u"Data*"_s}, QDir::Files | QDir::Hidden)) {
        const QRegularExpressionMatch match = pattern.match(name);
        if (match.hasMatch())
            packets.append({match.captured(1).toInt(), dir.filePath(name)});
    }
    // The list is sorted by parsed number because directory order is by name.
    std::sort(packets.begin(), packets.end(),
              [](const PacketFile &a, const PacketFile &b) { return a.number < b.number; });
    return packets;
}

} // namespace publishing::upload
