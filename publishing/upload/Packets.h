#pragma once

// Instruction packets for the storefront's database: what the upload sends to
// "DO_INSTRUCTIONS". Building the bytes is separate from reading tables and from
// files, so the format can be checked byte for byte.
//
// A packet is the XML document <KORVEXSHOP Version="5.4.0"> with one <DO> element
// per instruction (attributes TableName, Operation, and for "Update" and
// "Delete" KeyNames and KeyValues; "Insert" carries every column and "Update"
// the changed ones as child elements named by the column), written raw (no
// declaration, no indentation) in Windows-1251 with "&#N;" for characters the
// code page lacks, zipped alone as "Data.xml" into "Data" + 7-digit number + ".zip".

#include "core/sql/TableDef.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace publishing::upload {

// "LoadData" is no input: the writer places it where a run of inserts ends.
enum class Operation { Clear, DropIndx, Insert, Update, Delete, CreateIndx };

struct ColumnText
{
    int column = 0; // index into the table's columns
    QString text;   // the value's text as the storefront receives it
};

struct Instruction
{
    Operation operation = Operation::Insert;
    const core::db::TableDef *table = nullptr;
    QString keyValues;              // Update, Delete: the key texts joined by ";"
    std::vector<ColumnText> values; // Insert: every column in order; Update: the changed ones
};

// "topic_id;store_id": the key column names joined by ";".
QString keyNames(const core::db::TableDef &table);

// Row instructions ("Insert", "Update", "Delete") are counted; a packet is closed
// when one more would be added while the count already exceeds DoRecord, so a
// full packet holds DoRecord + 1 of them. A "LoadData" for the table of a pending
// run of inserts is written before a "Clear", an "Update", a "Delete" or an
// "Insert" of another table, and when the packet closes; never before "DropIndx"
// or "CreateIndx".
class PacketWriter
{
public:
    // Called with each finished packet: its number (from 1) and the bytes of its
    // "Data.xml".
    using Sink = std::function<void(int number, const QByteArray &dataXml)>;

    PacketWriter(int doRecord, Sink sink, const QString &version);
    ~PacketWriter();
    PacketWriter(const PacketWriter &) = delete;
    PacketWriter &operator=(const PacketWriter &) = delete;

    void add(const Instruction &instruction);
    // Closes the open packet when the run wrote any row instruction: a run
    // without one (nothing changed) gives no packet at all.
    void finish();

    qint64 rowInstructions() const { return m_rowsInRun; }
    int packets() const { return m_number; }

private:
    struct Document;
    void flush();
    void writeDo(const QString &tableName, QLatin1String operation, const Instruction *instruction);

    int m_doRecord;
    Sink m_sink;
    QString m_version;
    std::unique_ptr<Document> m_doc;
    int m_count = 0; // row instructions in the open packet
    qint64 m_rowsInRun = 0;
    int m_number = 0;
    const core::db::TableDef *m_pending = nullptr; // table of the unclosed insert run
};

// The packets of a list of instructions, in order: the same as feeding a
// PacketWriter and collecting what it gives.
QList<QByteArray> writePackets(std::span<const Instruction> instructions, int doRecord, const QString &version);

// The packet with the text of every `column` element inside the instructions
// on `table` given by `replace` (called with the element's text as the
// storefront would read it; nothing keeps the text), written as the writer
// writes element text. The rest of the packet stays byte for byte.
QByteArray replaceColumnTexts(const QByteArray &dataXml, QLatin1String table, QLatin1String column,
                              const std::function<std::optional<QString>(const QString &)> &replace);

// "Data0000001.zip"; a number of 8 or more digits is written in full.
QString packetFileName(int number);

// Writes the packet archive (replacing a file of that name only once complete).
void writePacketFile(const QString &path, const QByteArray &dataXml);
// The "Data.xml" of a packet archive; platform::Failure when it cannot be read.
QByteArray readPacketFile(const QString &path);

struct PacketFile
{
    int number = 0;
    QString path;
};
// The packet archives in the folder ("Data" + digits + ".zip"), by ascending
// number (so Data10000000.zip follows Data9999999.zip).
QList<PacketFile> listPacketFiles(const QString &folder);

} // namespace publishing::upload
