#include "publishing/upload/Packets.h"

#include "platform/Failure.h"
#include "platform/Xml.h"
#include "platform/Zip.h"

#include <QDir>
#include <QRegularExpression>

#include <pugixml.hpp>

#include <algorithm>
#include <string>

using namespace Qt::StringLiterals;

namespace publishing::upload {

struct PacketWriter::Document
{
    pugi::xml_document doc;
    pugi::xml_node root;
    std::string utf8; // reused buffer for names and texts
};

namespace {

const char *utf8Of(std::string &buffer, QStringView text)
{
    buffer.clear();
    const QByteArray bytes = text.toUtf8();
    buffer.assign(bytes.constData(), size_t(bytes.size()));
    return buffer.c_str();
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
    m_doc->root = m_doc->doc.append_child("KORVEXSHOP");
    m_doc->root.append_attribute("Version").set_value(utf8Of(m_doc->utf8, m_version));
}

PacketWriter::~PacketWriter() = default;

void PacketWriter::writeDo(const QString &tableName, QLatin1String operation, const Instruction *instruction)
{
    pugi::xml_node node = m_doc->root.append_child("DO");
    node.append_attribute("TableName").set_value(utf8Of(m_doc->utf8, tableName));
    node.append_attribute("Operation").set_value(operation.data(), size_t(operation.size()));
    if (!instruction)
        return;
    const core::db::TableDef &table = *instruction->table;
    if (instruction->operation == Operation::Update || instruction->operation == Operation::Delete) {
        node.append_attribute("KeyNames").set_value(utf8Of(m_doc->utf8, keyNames(table)));
        node.append_attribute("KeyValues").set_value(utf8Of(m_doc->utf8, instruction->keyValues));
    }
    for (const ColumnText &value : instruction->values) {
        const QLatin1String name = table.columns[size_t(value.column)].name;
        m_doc->utf8.assign(name.data(), size_t(name.size()));
        pugi::xml_node child = node.append_child(m_doc->utf8.c_str());
        if (!value.text.isEmpty())
            child.append_child(pugi::node_pcdata).set_value(utf8Of(m_doc->utf8, value.text));
    }
}

void PacketWriter::add(const Instruction &instruction)
{
    const QString tableName = QString(instruction.table->name);
    if (isRowInstruction(instruction.operation)) {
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
    if (m_pending) {
        writeDo(QString(m_pending->name), "LoadData"_L1, nullptr);
        m_pending = nullptr;
    }
    ++m_number;
    const QByteArray bytes = platform::Xml::toBytes(m_doc->doc, platform::Xml::Encoding::Windows1251);
    m_doc->doc.reset();
    m_doc->root = m_doc->doc.append_child("KORVEXSHOP");
    m_doc->root.append_attribute("Version").set_value(utf8Of(m_doc->utf8, m_version));
    if (m_sink)
        m_sink(m_number, bytes);
}

void PacketWriter::finish()
{
    if (m_rowsInRun > 0 && m_doc->root.first_child())
        flush();
}

QList<QByteArray> writePackets(std::span<const Instruction> instructions, int doRecord, const QString &version)
{
    QList<QByteArray> packets;
    PacketWriter writer(doRecord, [&packets](int, const QByteArray &xml) { packets.append(xml); }, version);
    for (const Instruction &instruction : instructions)
        writer.add(instruction);
    writer.finish();
    return packets;
}

QString packetFileName(int number)
{
    return u"Data"_s + u"%1"_s.arg(number, 7, 10, QChar(u'0')) + u".zip"_s;
}

void writePacketFile(const QString &path, const QByteArray &dataXml)
{
    platform::Zip::Writer writer(path);
    writer.addData(u"Data.xml"_s, dataXml);
    writer.finish();
}

QByteArray readPacketFile(const QString &path)
{
    return platform::Zip::Reader::fromFile(path).read(u"Data.xml"_s);
}

QList<PacketFile> listPacketFiles(const QString &folder)
{
    static const QRegularExpression pattern(u"^Data(\\d{1,9})\\.zip$"_s);
    QList<PacketFile> packets;
    const QDir dir(folder);
    for (const QString &name : dir.entryList({u"Data*"_s}, QDir::Files | QDir::Hidden)) {
        const QRegularExpressionMatch match = pattern.match(name);
        if (match.hasMatch())
            packets.append({match.captured(1).toInt(), dir.filePath(name)});
    }
    std::sort(packets.begin(), packets.end(),
              [](const PacketFile &a, const PacketFile &b) { return a.number < b.number; });
    return packets;
}

} // namespace publishing::upload
