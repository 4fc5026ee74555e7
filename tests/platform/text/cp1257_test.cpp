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

TEST(Cp1257, EveryByteSurvivesARoundTrip) {
    QByteArray all;
    for (int i = 0; i < 256; ++i) all.append(char(i));
    bool lossless = false;
    EXPECT_EQ(text::toCp1257(text::fromCp1257(all), &lossless), all);
    EXPECT_TRUE(lossless);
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
