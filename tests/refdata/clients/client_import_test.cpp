/*
 * Checks how rows of an Excel workbook become clients in Pirktiek.db: the code each one gets,
 * which rows are skipped or refused, how long texts are cut and what an unreadable workbook does.
 * The fixture stores two clients, writes a workbook from lists of strings and reads the table back
 * as joined text, so a test compares whole clients in one step. ImportClientsFromWorkbook throws
 * when the workbook cannot be read. RunClientImport turns the same failure into a message and an
 * empty result, and after a successful run it stores the workbook's folder in the settings file.
 */
#include "refdata/client_import.h"

#include "core/messages.h"
#include "core/prompter.h"
#include "platform/ini/ini_file.h"
#include "platform/excel/workbook.h"
#include "platform/excel/workbook_reader.h"
#include "refdata/refdata_fixture.h"
#include "support/golden.h"

#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

class ClientImport : public refdatatest::DataFixture {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        emptyTables({"Pirktiek.db"});
        // Client 7 has a company code, so a workbook row can repeat either its code or its company
        // code. Client 40 has no company code and holds the highest stored code, from which the
        // next codes are counted.
        addClient(7, "UAB Esamas", "111111111");
        addClient(40, "UAB Paskutinis", "");
    }

    void addClient(qint64 code, const char *name, const char *companyCode) {
        add("Pirktiek.db",
            {{"Tpkodas", code}, {"TPav", QString::fromUtf8(name)}, {"Ikodas", QString::fromLatin1(companyCode)}});
    }

    // "code|name|company code|VAT code|city|phone|contact" in code order.
    QStringList clients() {
        return testsupport::FieldTexts(dataFolder(), QStringLiteral("Pirktiek.db"),
                                       {"Tpkodas", "TPav", "Ikodas", "PVMMokKodas", "Adres", "Telef", "Kontakt"});
    }

    // Rows from 2: contact first name, last name, name, company code, VAT
    // code, city, phone; numbers are written as numbers unless they start
    // with an apostrophe.
    QString workbook(const QList<QStringList> &rows) {
        excel::Workbook book;
        excel::Sheet &s = book.addSheet(QStringLiteral("Klientai"));
        // Row 1 is the heading row, which is why the data below is written from r + 2. Column 4
        // holds the company code, the value that decides the client code.
        s.setText(1, 4, QStringLiteral("Įmonės kodas"));
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows[r].size(); ++c) {
                const QString &v = rows[r][c];
                // Text cells let a case keep characters that a number cell would lose: "' 555 " is
                // stored as " 555 " with both spaces, and the import has to trim it to 555.
                if (v.startsWith(u'\'')) s.setText(r + 2, c + 1, v.mid(1));  // kept as text
                else s.setValue(r + 2, c + 1, v);
            }
        const QString path = dataFolder() + QStringLiteral("/klientai.xlsx");
        book.save(path);
        return path;
    }
};

// A company code that fits a client code becomes the code; any other row takes the highest code so
// far plus one. After 123456789 is added, LT-55 gets 123456790 and the 11-digit personal code gets
// 123456791. The highest code therefore has to be followed while rows are added, not read once
// from the table.
TEST_F(ClientImport, CodesFollowTheCompanyCodeOrTheHighestCode) {
    const QString path = workbook({
        {"Jonas", "Jonaitis", "UAB Naujas", "123456789", "LT123", "Vilnius", "+370 5"},
        {"", "", "UAB Raidės", "LT-55", "", "Kaunas", ""},
        {"", "", "Asmuo", "38001010123", "", "", ""},       // does not fit a client code
        {"", "", "UAB Esamas du", "111111111", "", "", ""},  // the company code exists
        {"", "", "Užimtas kodas", "7", "", "", ""},          // the client code exists
        {"", "", "Tarpai", "' 555 ", "", "", ""},
        {"", "", "Po tuščio", "", "", "", ""},
        {"", "", "Neskaitomas", "999", "", "", ""},  // after the first empty company code
    });
    const refdata::ClientImportResult r = refdata::ImportClientsFromWorkbook(dataFolder(), path);
    // The four added are Naujas, Raidės, Asmuo and Tarpai; the two skipped are the rows with
    // 111111111 and 7. The row with an empty company code ends the reading and is not counted as
    // skipped.
    EXPECT_EQ(r.added, 4);
    EXPECT_EQ(r.skipped, 2);
    // Clients come back in code order, so 555 stands before rows that precede it in the workbook.
    // The contact is the first and last name joined by two spaces, which leaves just the two
    // spaces when both names are empty.
    EXPECT_EQ(clients(), QStringList({
                             "7|UAB Esamas|111111111||||",
                             "40|UAB Paskutinis|||||",
                             "555|Tarpai|555||||  ",
                             "123456789|UAB Naujas|123456789|LT123|Vilnius|+370 5|Jonas  Jonaitis",
                             "123456790|UAB Raidės|LT-55||Kaunas||  ",
                             "123456791|Asmuo|38001010123||||  ",
                         }));
}

// After the largest client code there is no next one: a row that needs one
// is refused with a message; a row whose company code is its code still goes.
TEST_F(ClientImport, NoCodeIsProposedPastTheLargestClientCode) {
    // 2147483647 is the largest 32-bit signed value, so adding one to the highest code is no
    // longer possible.
    addClient(2147483647, "UAB Didžiausias", "");
    core::ScriptedPrompter prompter;
    core::ScopedPrompter scoped(&prompter);
    const QString path = workbook({
        {"", "", "Asmuo", "38001010123", "", "", ""},
        {"", "", "UAB Raidės", "LT-55", "", "", ""},
        {"", "", "UAB Tinka", "77", "", "", ""},
    });
    const std::optional<refdata::ClientImportResult> r =
        refdata::RunClientImport(dataFolder(), dataFolder() + QStringLiteral("/imone.pdb"), path);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->added, 1);
    // Refused rows are named by company code in workbook order, and one message lists them all.
    // They do not stop the import: the later row with 77 is still added.
    EXPECT_EQ(r->refused, QStringList({"38001010123", "LT-55"}));
    EXPECT_EQ(prompter.texts(), QStringList{"Nebeliko laisvų klientų kodų: neįkelti klientai, kurių įmonės kodai "
                                            "38001010123, LT-55."});
    EXPECT_EQ(clients(), QStringList({"7|UAB Esamas|111111111||||", "40|UAB Paskutinis|||||", "77|UAB Tinka|77||||  ",
                                      "2147483647|UAB Didžiausias|||||"}));
}

// The codes are counted as in the .xlsx test. Here 12.5 is not a whole number, so that client
// takes 123456791 + 1 = 123456792 and keeps 12.5 as its company code.
TEST_F(ClientImport, AnOldFormatWorkbookGivesTheSameClients) {
    // tests/fixtures/refdata/make_clients_xls.py made it; its second sheet is not read.
    const refdata::ClientImportResult r =
        refdata::ImportClientsFromWorkbook(dataFolder(), testsupport::fixturePath(QStringLiteral("refdata/clients.xls")));
    EXPECT_EQ(r.added, 5);
    EXPECT_EQ(r.skipped, 0);
    EXPECT_EQ(clients(), QStringList({
                             "7|UAB Esamas|111111111||||",
                             "40|UAB Paskutinis|||||",
                             "555|Tarpai|555||||  ",
                             "123456789|UAB „Ąžuolas“|123456789|LT123|Vilnius|+370 5|Jonas  Jonaitis",
                             "123456790|UAB Raidės|LT-55||Kaunas||  ",
                             "123456791|Asmuo|38001010123||||  ",
                             "123456792|Trupmena|12.5||||  ",
                         }));
}

TEST_F(ClientImport, OverlongTextsAreCutToTheirFields) {
    // Ž takes two bytes in UTF-8, so this tells a limit of 60 characters from one of 60 bytes,
    // which would leave only 30 letters.
    const QString longName = QString(70, u'Ž');
    refdata::ImportClientsFromWorkbook(dataFolder(), workbook({{"", "", longName, "12", "", "", ""}}));
    const auto row = testsupport::FindRow(dataFolder(), QStringLiteral("Pirktiek.db"), {12});
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->text(QStringLiteral("TPav")), QString(60, u'Ž'));
}

TEST_F(ClientImport, AnUnreadableWorkbookImportsNothing) {
    const QString path = dataFolder() + QStringLiteral("/sugadinta.xlsx");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The text opens with the ZIP signature that every .xlsx starts with, so looking at the first
    // bytes is not enough to reject the file.
    file.write("PK\x03\x04 not really a package");
    // Closing flushes the buffered bytes to disk before the import opens the same path.
    file.close();
    const QStringList before = clients();
    EXPECT_THROW(refdata::ImportClientsFromWorkbook(dataFolder(), path), excel::WorkbookReadError);
    // A missing file raises the same error type as a damaged one, so a caller needs a single
    // handler for both.
    EXPECT_THROW(refdata::ImportClientsFromWorkbook(dataFolder(), dataFolder() + QStringLiteral("/nera.xlsx")),
                 excel::WorkbookReadError);
    EXPECT_EQ(clients(), before);
}

TEST_F(ClientImport, TheCommandSaysWhyNothingWasImportedAndRemembersTheFolder) {
    core::ScriptedPrompter prompter;
    core::ScopedPrompter scoped(&prompter);
    const QString pdb = dataFolder() + QStringLiteral("/imone.pdb");
    QFile broken(dataFolder() + QStringLiteral("/sugadinta.xlsx"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("tik tekstas");
    broken.close();
    const QStringList before = clients();

    EXPECT_FALSE(refdata::RunClientImport(dataFolder(), pdb, dataFolder() + QStringLiteral("/nera.xls")));
    EXPECT_FALSE(refdata::RunClientImport(dataFolder(), pdb, broken.fileName()));
    // Both failures use message 22. The missing file adds no detail, while the file that exists
    // but is not a workbook adds the reason.
    EXPECT_EQ(prompter.texts(), QStringList({core::errorTextByCode(22, QString()),
                                             core::errorTextByCode(22, QStringLiteral("Failas nėra Excel darbo knyga."))}));
    EXPECT_EQ(clients(), before);
    // Failed runs must not even create the settings file; the folder is remembered only after the
    // successful run below.
    EXPECT_FALSE(QFile::exists(pdb));

    const QString path = workbook({{"", "", "UAB Naujas", "77", "", "", ""}});
    const std::optional<refdata::ClientImportResult> r = refdata::RunClientImport(dataFolder(), pdb, path);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->added, 1);
    EXPECT_EQ(ini::IniFile(pdb).readString(QStringLiteral("SYSTEM"), QStringLiteral("KlientaiEXCEL")), dataFolder());
}

}  // namespace
