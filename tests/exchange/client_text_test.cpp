// The client import from text: the codes found from the start code, known
// company codes passed over, an empty line ending the file, one transaction.
#include "exchange/imports/client_text.h"

#include "platform/db/folder.h"
#include "platform/text/cp1257.h"
#include "support/company_fixture.h"
#include "support/table_rows.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Tests an import that reads clients from text with fields parted by "~" and gives each new one
// the next free code from a start code. The client table is emptied for every test, so a code is
// taken only if the test itself put it there. A test writes the file, runs the import and looks a
// client up by company code to see which number it was given. The last test covers blank lines at
// the head of the file, which must not end it.
class ClientTextTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        db::Folder::emptyTable(dataFolder(), QStringLiteral("Pirktiek.db"));
    }
    // Fills a gapless run of codes. The company codes are K plus the number, so they do not clash
    // with the numeric ones in the files unless a test names them on purpose.
    void taken(int from, int to) {
        for (int c = from; c <= to; ++c)
            testsupport::InsertRow(dataFolder(), QStringLiteral("Pirktiek.db"),
                                   {{"Tpkodas", c}, {"TPav", "X"}, {"Ikodas", QStringLiteral("K%1").arg(c)}});
    }
    // The text is written as given, so the caller sets the line ends. Opening for writing alone
    // empties an earlier file, which the loop over cases needs.
    QString file(const QString &text) {
        const QString path = work_.filePath(QStringLiteral("k.txt"));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(text::toCp1257(text));
        return path;
    }
    // Returns 0 if the company code is not found, which the tests read as "not imported".
    int codeOf(const QString &company) {
        for (const testsupport::StoredRow &t : testsupport::ReadRows(dataFolder(), QStringLiteral("Pirktiek.db")))
            if (t.text("Ikodas") == company) return int(t.integer("Tpkodas"));
        return 0;
    }
    QTemporaryDir work_;
};

TEST_F(ClientTextTest, CodesFoundFromTheStartCode) {
    struct Case {
        int takenTo;
        int expected;
    };
    // From start code 100, a run taken up to 120 gives 121 and one up to 160 gives 161. With 99
    // nothing is taken and the start code itself is used.
    for (const Case &c : {Case{120, 121}, Case{160, 161}, Case{99, 100}}) {
        db::Folder::emptyTable(dataFolder(), QStringLiteral("Pirktiek.db"));
        if (c.takenTo >= 100) taken(100, c.takenTo);
        const auto r = exchange::ImportClientsText(dataFolder(), file(QStringLiteral("UAB Ąžuolas~300~Vilnius~~~~LT01~\r\n")),
                                                   QStringLiteral("100"));
        EXPECT_EQ(r.finishingCode(), 35);
        EXPECT_EQ(codeOf(QStringLiteral("300")), c.expected) << c.takenTo;
        // The code offered for the next import is one past the last given out, so 122 follows 121.
        EXPECT_EQ(r.nextCode, c.expected + 1);
    }
}

TEST_F(ClientTextTest, KnownCodesPassedOverAndAnEmptyLineEnds) {
    taken(1, 1);  // company code K1
    const QString path = file(QStringLiteral("Senas~K1~~~~~~\r\n"
                                             "Naujas~500~Kaunas~861~Bankas~Adr~LT02\r\n"
                                             "Dvynys~500~~~~~~\r\n"
                                             "\r\n"
                                             "Po tuščios~600~~~~~~\r\n"));
    const auto r = exchange::ImportClientsText(dataFolder(), path, QStringLiteral("x"));
    // Only "Naujas" is added: K1 was stored beforehand, and "Dvynys" repeats code 500, which this
    // same run has just added. The known codes must therefore include those of clients added along
    // the way.
    EXPECT_EQ(r.added, 1);
    EXPECT_EQ(codeOf(QStringLiteral("500")), 2);  // start "x" is 1, taken: 2
    EXPECT_EQ(codeOf(QStringLiteral("600")), 0);
    const auto client = testsupport::FindRow(dataFolder(), QStringLiteral("Pirktiek.db"), {2});
    ASSERT_TRUE(client.has_value());
    // Ties fields to columns: the third goes to Adres, the fifth to Banki and the seventh to
    // Sasknr1.
    EXPECT_EQ(client->text("Adres"), QStringLiteral("Kaunas"));
    EXPECT_EQ(client->text("Sasknr1"), QStringLiteral("LT02"));
    EXPECT_EQ(client->text("Banki"), QStringLiteral("Bankas"));
    // The stored K1 and the new client, with nothing left by the repeated line or the one after
    // the empty line.
    EXPECT_EQ(testsupport::RowCount(dataFolder(), QStringLiteral("Pirktiek.db")), 2);
}

TEST_F(ClientTextTest, FailureBeforeTheCommitAddsNothing) {
    // The hook throws once both clients have been read, and neither may stay: unlike the invoice
    // import, the file is a single transaction.
    const auto r = exchange::ImportClientsText(dataFolder(), file(QStringLiteral("A~1~\r\nB~2~\r\n")), QStringLiteral("1"),
                                               [] { throw std::runtime_error("stop"); });
    EXPECT_EQ(r.added, 0);
    EXPECT_EQ(r.finishingCode(), 43);
    EXPECT_EQ(testsupport::RowCount(dataFolder(), QStringLiteral("Pirktiek.db")), 0);
    // A file that cannot be opened has its own code, 22, apart from the 43 of a failed run.
    EXPECT_EQ(exchange::ImportClientsText(dataFolder(), work_.filePath(QStringLiteral("no.txt")), QString()).finishingCode(), 22);
}

}  // namespace

namespace {

// Blank lines before the first card were read as the end of the file: the
// import said done and added nothing.
TEST_F(ClientTextTest, BlankLinesBeforeTheCardsArePassedOver) {
    // The second line holds two spaces and counts as blank as well. Start code 7 is free, so the
    // client gets it unchanged.
    const auto r = exchange::ImportClientsText(dataFolder(), file(QStringLiteral("\r\n  \r\nNaujas~500~Kaunas~~~~~\r\n")),
                                               QStringLiteral("7"));
    EXPECT_EQ(r.added, 1);
    EXPECT_EQ(codeOf(QStringLiteral("500")), 7);
    EXPECT_EQ(r.report.finishingText(), QStringLiteral("\nImportuota dokumentų: 1, atmesta: 0."));
}

}  // namespace
