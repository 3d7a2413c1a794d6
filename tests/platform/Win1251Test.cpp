/*
 * Checks the Windows-1251 conversion both ways. Bytes survive a decode and re-encode, and Cyrillic
 * and typographic letters map to fixed bytes. Each character the code page lacks becomes one
 * decimal numeric reference per code point, and a lone surrogate half is written as U+FFFD's
 * reference. canEncode reports false for such text, and decodeToUtf8 agrees with decode followed
 * by toUtf8.
 */
#include "platform/Win1251.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(Win1251, EveryAssignedByteRoundTrips)
{
    for (int b = 0; b < 256; ++b) {
        if (b == 0x98)
            continue;
        const QByteArray one(1, char(b));
        EXPECT_EQ(Win1251::encode(Win1251::decode(one)), one) << "byte " << b;
    }
}

TEST(Win1251, CyrillicAndSpecialLetters)
{
    const QString text = QStringLiteral("Ёлка ёж №5 «А»");
    const QByteArray bytes = Win1251::encode(text);
    EXPECT_EQ(bytes, QByteArray("\xA8\xEB\xEA\xE0 \xB8\xE6 \xB9" "5 \xAB\xC0\xBB"));
    EXPECT_EQ(Win1251::decode(bytes), text);
    EXPECT_TRUE(Win1251::canEncode(text));
}

TEST(Win1251, UnmappableCharactersBecomeNumericReferences)
{
    struct Case { QString text; QByteArray bytes; };
    const Case cases[] = {
        {QStringLiteral("a\u4E2Db"), "a&#20013;b"},          // CJK
        {QString::fromUtf8("\xF0\x9F\x98\x80"), "&#128512;"}, // outside the BMP: one reference, not two
        {QStringLiteral("\u00E9"), "&#233;"},                  // Latin-1 letter absent from the code page
        {QStringLiteral("\uFFFD"), "&#65533;"},
        // Halves of a surrogate pair standing alone are no characters.
        {QString(QChar(0xD83D)) + u'x', "&#65533;x"},
        {u'x' + QString(QChar(0xDE00)), "x&#65533;"},
    };
    for (const Case &c : cases) {
        // For example U+4E2D is 20013 in decimal, so "a中b" encodes as "a&#20013;b", and U+1F600
        // gives the single reference 128512.
        EXPECT_EQ(Win1251::encode(c.text), c.bytes) << c.bytes.constData();
        EXPECT_FALSE(Win1251::canEncode(c.text)) << c.bytes.constData();
    }
}

TEST(Win1251, DecodingToUtf8MatchesTheTextForEveryByte)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    // All 256 bytes sit in one buffer, so any byte the two paths decode differently shows up in a
    // single comparison.
    EXPECT_EQ(Win1251::decodeToUtf8(all), Win1251::decode(all).toUtf8());
    EXPECT_TRUE(Win1251::decodeToUtf8(QByteArray()).isEmpty());
}
