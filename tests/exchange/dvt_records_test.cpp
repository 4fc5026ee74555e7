// The DVT exchange file: records cut into 25 fields, client cards written by
// their code or the next free one, document clients found by company code,
// and a file with a value that cannot be stored writing nothing.
#include "exchange/imports/dvt_records.h"

#include "platform/db/folder.h"
#include "platform/text/cp1257.h"
#include "support/company_fixture.h"
#include "support/table_rows.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>
#include "wrong_file.h"

namespace {

// The list has 25 entries whatever the record holds: three parts are padded with empty strings up
// to index 24, and thirty parts lose indexes 25 to 29. Fields can therefore be read at a fixed
// index.
TEST(DvtRecordSplit, TwentyFiveFieldsEachCutTo255) {
    const QStringList few = exchange::splitDvtRecord(QStringLiteral("3~2024.01.02~F 1"));
    // A wrong size has to end the test here, because at() beyond the end of a QStringList is not a
    // failure the test could report.
    ASSERT_EQ(few.size(), 25);
    EXPECT_EQ(few.at(0), QStringLiteral("3"));
    EXPECT_EQ(few.at(2), QStringLiteral("F 1"));
    EXPECT_TRUE(few.at(3).isEmpty());
    EXPECT_TRUE(few.at(24).isEmpty());

    // 300 characters go into field 2 and 255 come back, while field 3 still reads x. The cut is
    // made inside a field after the split at the tildes, so the surplus does not spill into its
    // neighbour.
    const QStringList longField = exchange::splitDvtRecord(QStringLiteral("99~1~") + QString(300, QLatin1Char('a')) +
                                                           QStringLiteral("~x"));
    EXPECT_EQ(longField.at(2).size(), 255);
    EXPECT_EQ(longField.at(3), QStringLiteral("x"));

    QStringList parts;
    // Each part carries its own index, so finding exactly "24" at index 24 shows that the surplus
    // parts are dropped and not joined onto the last field.
    for (int i = 0; i < 30; ++i) parts << QString::number(i);
    const QStringList many = exchange::splitDvtRecord(parts.join(QLatin1Char('~')));
    ASSERT_EQ(many.size(), 25);
    EXPECT_EQ(many.at(24), QStringLiteral("24"));
    // A kind with a leading zero or a blank is another kind, kept as written.
    EXPECT_EQ(exchange::splitDvtRecord(QStringLiteral(" 1~a")).at(0), QStringLiteral(" 1"));
}

// The two starting cards carry the figures expected below: company 111 belongs to code 5, code 9
// is the highest, so the next free one is 10, and a refused file must leave a count of 2.
class DvtRecordsTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        // Rows already in the table would shift both the highest code and the counts, so it is
        // cleared before the two cards go in.
        db::Folder::emptyTable(dataFolder(), QStringLiteral("Pirktiek.db"));
        client(5, "111", "Senas");
        client(9, "333", "Trečias");
    }
    void client(int code, const char *company, const char *name) {
        testsupport::InsertRow(dataFolder(), QStringLiteral("Pirktiek.db"),
                               {{"Tpkodas", code}, {"TPav", QString::fromUtf8(name)}, {"Ikodas", company}});
    }
    // Writes the text in code page 1257, so names such as Žiedas come back right if the import
    // decodes them the same way. Each call overwrites the same d.txt. The local QFile closes on
    // return, which flushes the bytes before the import opens the path.
    QString file(const QString &text) {
        const QString path = work_.filePath(QStringLiteral("d.txt"));
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(text::toCp1257(text));
        return path;
    }
    int count() { return testsupport::RowCount(dataFolder(), QStringLiteral("Pirktiek.db")); }
    // gtest builds a new fixture for each test, so each has its own directory, deleted with the
    // fixture.
    QTemporaryDir work_;
};

TEST_F(DvtRecordsTest, ClientCardsAndDocumentClients) {
    // Card fields: 1 code, 2 name, 3 company, 4 address, 5 contact, 6 phone,
    // 7 fax, 13 bank, 14 bank address, 15 account, 18 contract, 19 its date,
    // 20 category.
    const QString card20 =
        QStringLiteral("99~20~UAB Žiedas~~Vilnius~Jonas~861~862~~~~~~Bankas~Banko g. 1~LT01~~~S-7~2024.03.05~2");
    // Kept apart because the protocol repeats the refused record in full after its message, and
    // the expectation below is put together from the same text.
    const QString lostLine = QStringLiteral("3~2024.01.02~S1~999");
    const QString path = file(QStringLiteral("99~5~Senas~111\r\n"          // same code and company: nothing
                                             "99~5~Kitas~222\r\n"          // code taken, company new: 9 + 1
                                             "99~9~X~111\r\n"              // company known under 5: nothing
                                             "\r\n") +
                              card20 + QStringLiteral("\r\n"
                                                      "1~2024.01.02~F1~222~x\r\n") +
                              lostLine + QStringLiteral("\r\n"
                                                        "7~2024.01.02~Z~998\r\n"
                                                        "4~2024.01.02~R1~~\r\n"
                                                        "8~2024.01.02~Z~111\r\n"));
    const auto r = exchange::ImportDvtClientsAndRecords(dataFolder(), path);
    EXPECT_TRUE(r.written);
    EXPECT_EQ(r.clientsAdded, 2);
    EXPECT_EQ(count(), 4);

    const auto c10 = testsupport::FindRow(dataFolder(), QStringLiteral("Pirktiek.db"), {10});
    // Dereferencing an empty optional is undefined, so a missing card must end the test before its
    // fields are read.
    ASSERT_TRUE(c10.has_value());
    EXPECT_EQ(c10->text("TPav"), QStringLiteral("Kitas"));
    EXPECT_EQ(c10->text("Ikodas"), QStringLiteral("222"));
    const auto c20 = testsupport::FindRow(dataFolder(), QStringLiteral("Pirktiek.db"), {20});
    ASSERT_TRUE(c20.has_value());
    EXPECT_EQ(c20->text("TPav"), QStringLiteral("UAB Žiedas"));
    EXPECT_EQ(c20->text("Ikodas"), QStringLiteral("20"));  // empty company code: the client code
    EXPECT_EQ(c20->text("Adres"), QStringLiteral("Vilnius"));
    EXPECT_EQ(c20->text("Kontakt"), QStringLiteral("Jonas"));
    EXPECT_EQ(c20->text("Telef"), QStringLiteral("861"));
    EXPECT_EQ(c20->text("Fax"), QStringLiteral("862"));
    EXPECT_EQ(c20->text("Banki"), QStringLiteral("Bankas"));
    EXPECT_EQ(c20->text("Boadr"), QStringLiteral("Banko g. 1"));
    EXPECT_EQ(c20->text("Sasknr1"), QStringLiteral("LT01"));
    EXPECT_EQ(c20->text("Sutart"), QStringLiteral("S-7"));
    // The contract date and the category are stored as a date and an integer, not as text, so both
    // have to convert before the card can be written.
    EXPECT_EQ(c20->date("Sutad"), QDate(2024, 3, 5));
    EXPECT_EQ(c20->integer("PTKat"), 2);
    const auto c5 = testsupport::FindRow(dataFolder(), QStringLiteral("Pirktiek.db"), {5});
    ASSERT_TRUE(c5.has_value());
    EXPECT_EQ(c5->text("TPav"), QStringLiteral("Senas"));

    // The purchase finds the client carded above it; the receipt without a
    // company code waits for its invoice; kind 8 is passed over.
    ASSERT_EQ(r.documents.size(), 2);
    EXPECT_EQ(r.documents.at(0).line, 6);  // the blank line counted
    // Company 222 leads to 10, the code given out during this same run, and not to the 5 its card
    // line asked for.
    EXPECT_EQ(r.documents.at(0).client, 10);
    EXPECT_EQ(r.documents.at(0).clientName, QStringLiteral("Kitas"));
    EXPECT_EQ(r.documents.at(1).fields.at(2), QStringLiteral("R1"));
    // Client 0 marks a document whose record names no company. It is kept among the documents,
    // unlike a record naming an unknown company, which is refused.
    EXPECT_EQ(r.documents.at(1).client, 0);

    // Unknown company codes, of a sale and of an unknown kind, are protocol lines.
    ASSERT_EQ(r.report.refusedCount(), 2);
    EXPECT_EQ(r.report.errorLines().at(0), QStringLiteral("7 eilutė: Nerastas klientas: 999    ") + lostLine);
    // Kind 7 is refused for its company code, while the kind 8 record, whose company 111 is known,
    // leaves neither a document nor a message.
    EXPECT_TRUE(r.report.errorLines().at(1).startsWith(QStringLiteral("8 eilutė: Nerastas klientas: 998    ")));
    EXPECT_EQ(r.finishingCode(), 43);

    // A second run writes no card again.
    const auto again = exchange::ImportDvtClientsAndRecords(dataFolder(), path);
    EXPECT_EQ(again.clientsAdded, 0);
    EXPECT_EQ(count(), 4);
}

// The bad record stands between a good card and a good purchase. Neither may get through: card 40
// is not stored and no document is returned. As each case leaves the table at two rows, the four
// can run one after another.
TEST_F(DvtRecordsTest, AValueThatCannotBeStoredWritesNothing) {
    struct Case {
        const char *badLine;
        const char *expected;
    };
    // The runs of tildes place the last values in field 19, the contract date, and field 20, the
    // category. An empty client code is refused, but card 40 leaves both of those fields empty
    // without a message, so they may be blank.
    const Case cases[] = {
        {"99~abc~Blogas~444", "2 eilutė: Klaidingas kliento kodas: abc"},
        {"99~~Be kodo~444", "2 eilutė: Klaidingas kliento kodas: "},
        {"99~30~Data~444~~~~~~~~~~~~~~~~2024.02.30", "2 eilutė: Klaidinga data: 2024.02.30"},
        {"99~30~Kat~444~~~~~~~~~~~~~~~~~x", "2 eilutė: Klaidinga kliento kategorija: x"},
    };
    for (const Case &c : cases) {
        const auto r = exchange::ImportDvtClientsAndRecords(
            dataFolder(), file(QStringLiteral("99~40~Geras~555\r\n") + QString::fromUtf8(c.badLine) +
                               QStringLiteral("\r\n1~2024.01.02~F1~111\r\n")));
        EXPECT_FALSE(r.written) << c.badLine;
        EXPECT_EQ(r.report.errorLines(), QStringList{QString::fromUtf8(c.expected)}) << c.badLine;
        EXPECT_TRUE(r.documents.isEmpty());
        EXPECT_EQ(count(), 2) << c.badLine;
    }
}

TEST_F(DvtRecordsTest, FailureBeforeCommitMissingAndEmptyFiles) {
    // The third argument runs before the commit. Its exception does not reach the caller: the
    // import returns a result with written false and the count of added clients back at 0.
    const auto failed = exchange::ImportDvtClientsAndRecords(dataFolder(), file(QStringLiteral("99~40~A~555\r\n")),
                                                             [] { throw std::runtime_error("stop"); });
    EXPECT_FALSE(failed.written);
    EXPECT_EQ(failed.clientsAdded, 0);
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(exchange::ImportDvtClientsAndRecords(dataFolder(), work_.filePath(QStringLiteral("no.txt")))
                  .finishingCode(),
              22);
    // A file of no bytes is a finished import with nothing to do, so written is true, whereas the
    // missing file above ends with code 22.
    const auto empty = exchange::ImportDvtClientsAndRecords(dataFolder(), file(QString()));
    EXPECT_TRUE(empty.written);
    EXPECT_EQ(empty.finishingCode(), 35);
}

// A wrong file stops early with one message; nothing is written.
TEST_F(DvtRecordsTest, AWrongFileStopsEarlyWithOneMessage) {
    const auto r = exchange::ImportDvtClientsAndRecords(
        dataFolder(), exchangetest::writeWrongFile(work_.filePath(QStringLiteral("log.txt")), 20000));
    // The count in the message, 200 of the first 200, shows that the import gives up after that
    // many bad lines and does not go through the rest.
    EXPECT_TRUE(r.fileError.startsWith(QStringLiteral("Failas neimportuotas: netinka 200 iš pirmųjų 200 "))) << r.fileError.toStdString();
    // The file error stands in place of the messages for the single lines, so the protocol stays
    // empty.
    EXPECT_TRUE(r.report.entries().isEmpty());
    EXPECT_FALSE(r.written);
}

}  // namespace
