#include "platform/text/cp1257.h"

#include <gtest/gtest.h>

namespace {

TEST(Cp1257, LithuanianLettersMapToTheirBytes) {
    const QString letters = QStringLiteral("ĄČĘĖĮŠŲŪŽąčęėįšųūž„“€");
    const QByteArray bytes("\xC0\xC8\xC6\xCB\xC1\xD0\xD8\xDB\xDE"
                           "\xE0\xE8\xE6\xEB\xE1\xF0\xF8\xFB\xFE\x84\x93\x80");
    bool lossless = false;
    EXPECT_EQ(text::toCp1257(letters, &lossless), bytes);
    EXPECT_TRUE(lossless);
    EXPECT_EQ(text::fromCp1257(bytes), letters);
}

// The bytes Windows-1257 leaves undefined (as a strict decoder refuses them).
const QByteArray kUndefined("\x81\x83\x88\x8A\x8C\x90\x98\x9A\x9C\x9F\xA1\xA5");

TEST(Cp1257, EveryDefinedByteSurvivesARoundTrip) {
    QByteArray defined;
    for (int i = 0; i < 256; ++i)
        if (!kUndefined.contains(char(i))) defined.append(char(i));
    ASSERT_EQ(defined.size(), 256 - 12);
    bool lossless = false;
    EXPECT_EQ(text::toCp1257(text::fromCp1257(defined), &lossless), defined);
    EXPECT_TRUE(lossless);
}

// Every byte decodes, the undefined ones as the character of their number;
// but those characters (C1 control codes from text decoded from Windows-1252
// as Latin-1, and the signs ¡ and ¥) are never written as the undefined
// bytes: each becomes '?', so that a strict reader takes the file.
TEST(Cp1257, TheUndefinedBytesAreNeverWritten) {
    for (const char b : kUndefined) {
        const QString decoded = text::fromCp1257(QByteArray(1, b));
        ASSERT_EQ(decoded.size(), 1);
        EXPECT_EQ(decoded.at(0).unicode(), char16_t(static_cast<unsigned char>(b)));
        bool lossless = true;
        EXPECT_EQ(text::toCp1257(QStringLiteral("a") + decoded + QStringLiteral("b"), &lossless), QByteArray("a?b"));
        EXPECT_FALSE(lossless);
    }
    // No character of the Basic Multilingual Plane gives an undefined byte.
    for (char32_t c = 0; c <= 0xFFFF; ++c) {
        const QByteArray bytes = text::toCp1257(QString(QChar(char16_t(c))));
        ASSERT_EQ(bytes.size(), 1);
        EXPECT_FALSE(kUndefined.contains(bytes.at(0))) << std::hex << uint(c);
    }
}

TEST(Cp1257, CharactersOutsideTheCodePageBecomeQuestionMarks) {
    bool lossless = true;
    // Cyrillic, a Latvian-less Greek letter and a character beyond 16 bits.
    EXPECT_EQ(text::toCp1257(QStringLiteral("aЖβ😀b"), &lossless), QByteArray("a???b"));
    EXPECT_FALSE(lossless);
}

TEST(Cp1257, DecodesUtf8WhenValidElseCp1257) {
    const QString word = QStringLiteral("Dėmesio");
    EXPECT_EQ(text::decodeUtf8OrCp1257(word.toUtf8()), word);
    EXPECT_EQ(text::decodeUtf8OrCp1257("\xEF\xBB\xBF" + word.toUtf8()), word);
    EXPECT_EQ(text::decodeUtf8OrCp1257(text::toCp1257(word)), word);
    EXPECT_TRUE(text::isValidUtf8(word.toUtf8()));
    EXPECT_FALSE(text::isValidUtf8(text::toCp1257(word)));
    // A UTF-8 sequence cut at the end is not valid UTF-8.
    EXPECT_FALSE(text::isValidUtf8(word.toUtf8().left(2)));
}

}  // namespace
