/*
 * Checks the ISO-8859-13 converter both ways, with the Windows-1257 one as the reference for the
 * Lithuanian letters the two encodings share. The flag lossless starts with the opposite of the
 * expected value, so a converter that never sets it fails.
 */
#include "platform/text/cp1257.h"
#include "platform/text/iso8859_13.h"

#include <gtest/gtest.h>

namespace {

TEST(Iso8859_13, LithuanianLettersStandWhereWindows1257HasThem) {
    const QString letters = QStringLiteral("ĄČĘĖĮŠŲŪŽąčęėįšųūž");
    bool lossless = false;
    const QByteArray bytes = text::toIso8859_13(letters, &lossless);
    EXPECT_TRUE(lossless);
    EXPECT_EQ(bytes, text::toCp1257(letters));
    EXPECT_EQ(text::fromIso8859_13(bytes), letters);
}

TEST(Iso8859_13, QuotationMarksTakeTheirOwnPlaces) {
    // Windows-1257 writes these at 0x84, 0x93, 0x94, 0x92: control codes here.
    struct Case {
        const char *text;
        // The literals are split after \xDE because a hex escape takes in every hex digit that
        // follows, and the a of "alias" is one.
        QByteArray bytes;
    } cases[] = {
        {"„Žalias“", QByteArray("\xA5\xDE" "alias\xB4")},
        {"”", QByteArray("\xA1")},
        {"’", QByteArray("\xFF")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        bool lossless = false;
        EXPECT_EQ(text::toIso8859_13(QString::fromUtf8(c.text), &lossless), c.bytes);
        EXPECT_TRUE(lossless);
        EXPECT_EQ(text::fromIso8859_13(c.bytes), QString::fromUtf8(c.text));
    }
}

TEST(Iso8859_13, CharactersWithoutAPlaceBecomeQuestionMarks) {
    bool lossless = true;
    // The euro, a dash, the Windows-1257 acute and dot above, Cyrillic, a C1
    // control and a character beyond 16 bits.
    EXPECT_EQ(text::toIso8859_13(QStringLiteral("a€–\u00B4\u02D9Ж\u0093😀b"), &lossless), QByteArray("a???????b"));
    // Seven characters give seven marks: the emoji, two UTF-16 units, counts once.
    EXPECT_FALSE(lossless);
}

TEST(Iso8859_13, EveryTextByteSurvivesARoundTrip) {
    QByteArray all;
    // Leaves out the control codes 0x00-0x1F and 0x7F-0x9F.
    for (int i = 0x20; i < 256; ++i)
        if (i < 0x7F || i >= 0xA0) all.append(char(i));
    bool lossless = false;
    EXPECT_EQ(text::toIso8859_13(text::fromIso8859_13(all), &lossless), all);
    EXPECT_TRUE(lossless);
}

}  // namespace
