#pragma once

// Windows-1251 to UTF-8 by a table of the 256 byte values: the least a reader
// of the storefront's texts must do, for the raw side of a benchmark whose
// program decodes the storefront's replies.

#include "platform/Win1251.h"

#include <QByteArray>

#include <algorithm>
#include <string>

namespace bench {

class PlainDecoder
{
public:
    PlainDecoder()
    {
        for (int b = 0; b < 256; ++b) {
            const QByteArray utf8 = platform::Win1251::decode(QByteArray(1, char(b))).toUtf8();
            m_length[b] = char(std::min<qsizetype>(utf8.size(), 3));
            std::copy_n(utf8.constData(), m_length[b], m_utf8[b]);
        }
    }
    std::string operator()(const QByteArray &bytes) const
    {
        // Every character of the code page takes at most three bytes in UTF-8.
        std::string out(std::size_t(bytes.size()) * 3, '\0');
        char *to = out.data();
        for (const char c : bytes) {
            const auto b = static_cast<unsigned char>(c);
            if (b < 0x80) {
                *to++ = c;
                continue;
            }
            for (int i = 0; i < m_length[b]; ++i)
                *to++ = m_utf8[b][i];
        }
        out.resize(std::size_t(to - out.data()));
        return out;
    }

private:
    char m_utf8[256][3] = {};
    char m_length[256] = {};
};

} // namespace bench
