/*
 * Finds handlers by command or script name, registers every command group, and holds the text
 * conversions the handlers share. Windows-1251 bytes are turned to UTF-8 and UTF-8 back to bytes
 * through two tables built once from Qt's decoder and used by both directions. Besides that there
 * are XML escaping, a digit check and a timestamp check.
 */
#include "Commands.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringDecoder>
#include <QTime>

#include <array>
#include <unordered_map>

namespace standin {

// Returns a pointer into m_handlers, or nullptr for an unknown command. A later add of the same
// name replaces the function this pointer sees.
const Handler *Commands::find(const std::string &command) const
{
    const auto it = m_handlers.find(command);
    return it == m_handlers.end() ? nullptr : &it->second;
}

// Scripts have a map of their own, so a script name never clashes with a command name.
const Handler *Commands::findScript(const std::string &script) const
{
    const auto it = m_scripts.find(script);
    return it == m_scripts.end() ? nullptr : &it->second;
}

// add assigns by name, so a group registered later overwrites any command of the same name. Only
// the terminal group takes the time limit.
void registerAllCommands(Commands &commands, std::chrono::milliseconds terminalTimeLimit)
{
    registerBasicCommands(commands);
    registerServerCommands(commands);
    registerTemplateCommands(commands);
    registerUploadCommands(commands);
    registerBackupCommands(commands);
    registerTerminalCommands(commands, terminalTimeLimit);
    registerCatalogCommands(commands);
    registerOrdersCommands(commands);
    registerAgentCommands(commands);
    registerClientsCommands(commands);
    registerPartnerCommands(commands);
    registerReviewCommands(commands);
    registerCrawlCommands(commands);
    registerClerkCommands(commands);
}

namespace {

// The code page as two tables, made once from the system's converter: opening
// a converter costs far more than converting a reply, and the stand-in must
// stay cheap beside the programs it serves (benchmarks time those).
struct Win1251Tables
{
    std::array<char16_t, 256> toUnicode{};
    std::unordered_map<char16_t, char> fromUnicode;
};

const Win1251Tables &win1251()
{
    // A function-local static is built once, even when first reached from several threads.
    static const Win1251Tables tables = [] {
        Win1251Tables t;
        QStringDecoder decoder("windows-1251", QStringConverter::Flag::Stateless);
        for (int b = 0; b < 256; ++b) {
            const char byte = char(b);
            const QString one = decoder.decode(QByteArrayView(&byte, 1));
            // A byte that does not decode to exactly one UTF-16 unit maps to U+FFFD.
            t.toUnicode[size_t(b)] = one.size() == 1 ? one.at(0).unicode() : char16_t(0xFFFD);
            // U+FFFD is left out of the reverse map so encoding never yields an unmapped byte. If
            // two bytes decode to one character, emplace keeps the lower byte.
            if (t.toUnicode[size_t(b)] != 0xFFFD)
                t.fromUnicode.emplace(t.toUnicode[size_t(b)], byte);
        }
        return t;
    }();
    return tables;
}

} // namespace

std::string decodeWin1251(const std::string &bytes)
{
    const Win1251Tables &t = win1251();
    // Each byte gives exactly one UTF-16 unit, so the string is sized once and filled in place.
    QString text(qsizetype(bytes.size()), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char c : bytes)
        *out++ = QChar(t.toUnicode[static_cast<unsigned char>(c)]);
    return text.toStdString();
}

std::string encodeWin1251Xml(const std::string &utf8)
{
    const Win1251Tables &t = win1251();
    const QString text = QString::fromStdString(utf8);
    std::string bytes;
    bytes.reserve(utf8.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text.at(i).unicode();
        // ASCII, markup characters included, passes through unchanged, because the input is XML
        // already.
        if (u < 0x80) {
            bytes += char(u);
            continue;
        }
        const auto known = t.fromUnicode.find(u);
        if (known != t.fromUnicode.end()) {
            bytes += known->second;
            continue;
        }
        // A character the code page lacks becomes a reference to its code point.
        char32_t code = u;
        // A surrogate pair becomes one code point: D83D DE00 is written as "&#128512;".
        if (QChar::isHighSurrogate(u) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            code = QChar::surrogateToUcs4(u, text.at(++i).unicode());
        else if (QChar::isSurrogate(u))
            code = 0xFFFD;
        bytes += "&#" + std::to_string(uint32_t(code)) + ';';
    }
    return bytes;
}

bool isStoreMoment(std::string_view text)
{
    // "yyyy-MM-dd hh:mm:ss", checked by hand: a QDateTime would consult the
    // time zone for every value of a long list.
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' ||
        text[16] != ':')
        return false;
    // Reads fixed-width digits and fails on anything else, a sign or a space included. The &&
    // chain stops at the first field that fails.
    auto number = [&](size_t from, size_t length, int &value) {
        value = 0;
        for (size_t i = from; i < from + length; ++i) {
            if (text[i] < '0' || text[i] > '9')
                return false;
            value = value * 10 + (text[i] - '0');
        }
        return true;
    };
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // Digits alone would let month 13 or hour 24 through. isValid rejects them, along with days
    // the month lacks.
    return number(0, 4, year) && number(5, 2, month) && number(8, 2, day) && number(11, 2, hour) &&
           number(14, 2, minute) && number(17, 2, second) && QDate::isValid(year, month, day) &&
           QTime::isValid(hour, minute, second);
}

// Line breaks become references because XML turns literal ones in an attribute value into spaces.
std::string xmlAttributeEscaped(const std::string &text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\n': out += "&#10;"; break;
        case '\r': out += "&#13;"; break;
        default: out += c;
        }
    }
    return out;
}

bool isDigitsText(const std::string &text)
{
    // At most 18 digits keeps every accepted text below 10^18, within a signed 64-bit integer.
    return !text.empty() && text.size() <= 18 && text.find_first_not_of("0123456789") == std::string::npos;
}

// Works on bytes. Multi-byte UTF-8 sequences use only bytes of 0x80 and above, so they pass
// through untouched.
std::string xmlEscaped(const std::string &text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

} // namespace standin
