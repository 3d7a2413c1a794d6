#include "platform/Win1251.h"

#include <array>
#include <cstring>

namespace platform::Win1251 {
namespace {

// The upper half of the code page (0x80-0xFF); 0x98 is unassigned.
constexpr std::array<char16_t, 128> kHigh = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039,
    0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0xFFFD, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408,
    0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB,
    0x0458, 0x0405, 0x0455, 0x0457, 0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423,
    0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439, 0x043A, 0x043B,
    0x043C, 0x043D, 0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

// Byte for a code point, or -1.
int byteFor(char32_t cp)
{
    if (cp < 0x80)
        return int(cp);
    if (cp == 0xFFFD)
        return -1;
    // Cyrillic А-я is contiguous: the common case without a search.
    if (cp >= 0x0410 && cp <= 0x044F)
        return int(cp - 0x0410 + 0xC0);
    for (int i = 0; i < 0x40; ++i) {
        if (kHigh[size_t(i)] == cp)
            return 0x80 + i;
    }
    return -1;
}

} // namespace

QString decode(const QByteArray &bytes)
{
    QString out;
    out.resize(bytes.size());
    QChar *dst = out.data();
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        *dst++ = QChar(b < 0x80 ? char16_t(b) : kHigh[b - 0x80]);
    }
    return out;
}

QByteArray decodeToUtf8(const QByteArray &bytes)
{
    // Every upper-half character is below U+10000: two or three UTF-8 bytes.
    QByteArray out(bytes.size() * 3, Qt::Uninitialized);
    char *dst = out.data();
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            *dst++ = char(b);
            continue;
        }
        const char16_t u = kHigh[b - 0x80];
        if (u < 0x800) {
            *dst++ = char(0xC0 | (u >> 6));
            *dst++ = char(0x80 | (u & 0x3F));
        } else {
            *dst++ = char(0xE0 | (u >> 12));
            *dst++ = char(0x80 | ((u >> 6) & 0x3F));
            *dst++ = char(0x80 | (u & 0x3F));
        }
    }
    out.truncate(dst - out.constData());
    return out;
}

QByteArray encode(const QString &text, Unmappable)
{
    // One byte per UTF-16 unit written straight into the buffer; only an
    // unmappable character (its numeric reference) can make it grow.
    QByteArray out(text.size(), Qt::Uninitialized);
    char *dst = out.data();
    qsizetype at = 0;
    for (auto it = text.cbegin(); it != text.cend(); ++it) {
        char32_t cp = it->unicode();
        if (it->isHighSurrogate() && it + 1 != text.cend() && (it + 1)->isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(*it, *(it + 1));
            ++it;
        } else if (it->isSurrogate()) {
            // Half of a pair is no character: its reference would be invalid XML
            // and garbage in a form value, so it stands as the replacement character.
            cp = 0xFFFD;
        }
        const int b = byteFor(cp);
        if (b >= 0) { // the buffer always holds a byte for each unit left
            dst[at++] = char(b);
            continue;
        }
        const QByteArray bytes = "&#" + QByteArray::number(uint(cp)) + ';';
        const qsizetype left = text.cend() - it - 1;
        out.resize(at + bytes.size() + left);
        dst = out.data();
        std::memcpy(dst + at, bytes.constData(), size_t(bytes.size()));
        at += bytes.size();
    }
    out.truncate(at);
    return out;
}

bool canEncode(const QString &text)
{
    for (auto it = text.cbegin(); it != text.cend(); ++it) {
        if (it->isSurrogate() || byteFor(it->unicode()) < 0)
            return false;
    }
    return true;
}

} // namespace platform::Win1251
