// Reading the import files: decoding, refusals of files not to be read,
// lines kept whole, fields, numbers and dates.
#include "exchange/imports/text_records.h"

#include "platform/text/cp1257.h"
#include "support/hostile_files.h"
#include "support/sparse_file.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Writes small files byte by byte and checks what the import reader makes of them: decoded lines,
// or an error with no lines. The reader comes first, then splitFields cuts a line and fieldAt
// picks a field, and the number and date readers turn its text into a value or refuse it. Files
// that are missing, binary, too large or not plain files must be refused. This helper puts given
// bytes into a test's temporary directory, which must outlive the reading.
QString writeFile(const QTemporaryDir &dir, const char *name, const QByteArray &bytes) {
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    // The file is closed when f goes out of scope on return, so its bytes are written out before
    // the caller reads it.
    return path;
}

TEST(TextRecords, FilesDecodedAndLinesKeptWhole) {
    QTemporaryDir dir;
    // Windows-1257 with CR LF, a last line without its line end.
    const QString cp = writeFile(dir, "cp.txt", text::toCp1257(QStringLiteral("1;Ąžuolas;\r\n11;Šaltis")));
    exchange::TextFile f = exchange::readImportText(cp);
    ASSERT_TRUE(f.error.isEmpty());
    // The separator at the end of the first line stays, and the last line counts although no line
    // end follows it.
    EXPECT_EQ(f.lines, (QStringList{QStringLiteral("1;Ąžuolas;"), QStringLiteral("11;Šaltis")}));
    // UTF-8 is read as UTF-8.
    const QString utf = writeFile(dir, "u.txt", QStringLiteral("Žąsis\n").toUtf8());
    // The reader is not told the encoding; it has to settle it from the bytes.
    EXPECT_EQ(exchange::readImportText(utf).lines, QStringList{QStringLiteral("Žąsis")});
    // A line longer than 255 characters keeps its last field.
    QString longLine = QString(300, QLatin1Char('x')) + QStringLiteral(";21.00;");
    const QString lp = writeFile(dir, "l.txt", longLine.toUtf8());
    // Fields count from 1, so 2 is the text after the 300 characters.
    EXPECT_EQ(exchange::fieldAt(exchange::splitFields(exchange::readImportText(lp).lines.at(0), QLatin1Char(';')), 2),
              QStringLiteral("21.00"));
}

TEST(TextRecords, FilesNotToBeReadAreRefusedUnread) {
    QTemporaryDir dir;
    const exchange::TextFile missing = exchange::readImportText(dir.filePath(QStringLiteral("none.txt")));
    EXPECT_EQ(missing.errorCode, 22);
    EXPECT_TRUE(missing.lines.isEmpty());
    // The length is given because the bytes hold zeros; without it the array would end at the
    // first one, after 4 bytes instead of 9.
    const QString bin = writeFile(dir, "b.bin", QByteArray("PK\x03\x04\0\0abc", 9));
    EXPECT_FALSE(exchange::readImportText(bin).error.isEmpty());
    const QString big = writeFile(dir, "big.txt", QByteArray(2048, 'a'));
    // The second argument lowers the bound for this call, so 2048 bytes are enough to exceed it.
    const exchange::TextFile tooBig = exchange::readImportText(big, 1024);
    EXPECT_FALSE(tooBig.error.isEmpty());
    EXPECT_TRUE(tooBig.lines.isEmpty());
    EXPECT_EQ(exchange::maxImportFileBytes(), 256LL * 1024 * 1024);
}

// The bound of every outside file: one byte over it refused by name and
// bound, empty and one line read.
TEST(TextRecords, AFileOverTheBoundOfOutsideFilesIsRefusedUnread) {
    QTemporaryDir dir;
    const QString over = testsupport::OverBoundFile(dir.path(), QStringLiteral("didelis.txt"));
    const exchange::TextFile big = exchange::readImportText(over);
    EXPECT_EQ(big.error, testsupport::OverBoundRefusal(over));
    EXPECT_TRUE(big.lines.isEmpty());
    const exchange::TextFile empty = exchange::readImportText(testsupport::SparseFile(dir.path(), QStringLiteral("t.txt"), 0));
    EXPECT_TRUE(empty.error.isEmpty());
    EXPECT_TRUE(empty.lines.isEmpty());
    // The size 5 is exactly the text with its CR LF, and the line end adds no empty second line.
    const exchange::TextFile one = exchange::readImportText(testsupport::SparseFile(dir.path(), QStringLiteral("e.txt"), 5, "1;2\r\n"));
    EXPECT_TRUE(one.error.isEmpty());
    EXPECT_EQ(one.lines, QStringList{QStringLiteral("1;2")});
}

// A pipe no one writes and the endless devices, as every text import's file:
// refused at once as a file not found, by name.
TEST(TextRecords, WhatIsNoPlainFileIsRefusedAtOnce) {
    QTemporaryDir dir;
    for (const testsupport::HostileFile &h : testsupport::HostileFiles(dir.path())) {
        SCOPED_TRACE(h.what);
        // Opening a pipe that has no writer can block and an endless device never reaches its end,
        // so the call runs under a deadline.
        const exchange::TextFile f = testsupport::WithinDeadline(h.what, [&] { return exchange::readImportText(h.path); });
        EXPECT_EQ(f.errorCode, 22);
        EXPECT_EQ(f.error, QStringLiteral("Nerastas failas: ") + h.path);
        EXPECT_TRUE(f.lines.isEmpty());
    }
}

TEST(TextRecords, FieldsNumbersAndDates) {
    const QStringList f = exchange::splitFields(QStringLiteral("1;;PF;7;"), QLatin1Char(';'));
    // The separator at the end closes the fourth field and does not open a fifth.
    EXPECT_EQ(f.size(), 4);
    EXPECT_EQ(exchange::fieldAt(f, 3), QStringLiteral("PF"));
    EXPECT_EQ(exchange::fieldAt(f, 2), QString());
    // A position past the end gives empty text, the same as the empty field 2, so short records
    // need no check of their length first.
    EXPECT_EQ(exchange::fieldAt(f, 28), QString());
    // A last field without its separator is kept.
    EXPECT_EQ(exchange::fieldAt(exchange::splitFields(QStringLiteral("a;b"), QLatin1Char(';')), 2), QStringLiteral("b"));

    struct Num {
        const char *text;
        char sep;
        // No value means refused, which keeps bad text apart from a real 0.
        std::optional<double> value;
    };
    // Either decimal mark is read whichever separator is named, and blanks around the number are
    // dropped. Both marks together, as in "1.234,5", are refused, and so are an exponent of 300
    // and a number of 20 digits.
    const Num nums[] = {
        {"12,5", ',', 12.5}, {"12.5", ',', 12.5}, {"12.5", '.', 12.5}, {"12,5", '.', 12.5},
        {" -3 ", ',', -3.0}, {"12,5x", ',', std::nullopt}, {"", ',', std::nullopt},
        {"1.234,5", ',', std::nullopt}, {"=HYPERLINK(1)", '.', std::nullopt},
        {"1e300", '.', std::nullopt}, {"nan", '.', std::nullopt}, {"12345678901234567890", '.', std::nullopt},
    };
    for (const Num &n : nums)
        EXPECT_EQ(exchange::readNumber(QString::fromLatin1(n.text), QLatin1Char(n.sep)), n.value) << n.text;
    // The value does not fit in 32 bits, so the given default comes back and not a cut-off number.
    EXPECT_EQ(exchange::integerOr(QStringLiteral("99999999999"), -9), -9);
    // Trailing text spoils the whole number: the result is 0, not 7.
    EXPECT_EQ(exchange::integerOrZero(QStringLiteral("7x")), 0);
    EXPECT_EQ(exchange::integerOrZero(QStringLiteral(" 7 ")), 7);

    EXPECT_EQ(exchange::readDate(QStringLiteral("2024.03.05")), QStringLiteral("2024.03.05"));
    // The form is right but the day does not exist: February 2024 has 29 days.
    EXPECT_EQ(exchange::readDate(QStringLiteral("2024.02.30")), std::nullopt);
    EXPECT_EQ(exchange::readDate(QStringLiteral("")), std::nullopt);
    EXPECT_EQ(exchange::readDate(QStringLiteral("../../etc/x")), std::nullopt);
}

}  // namespace
