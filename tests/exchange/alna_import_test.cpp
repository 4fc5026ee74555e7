// The Alna debt balances import: amounts with thousands points, the term of
// the due date, a client of PozTP 10 skipped, new clients by their key, a
// long document number kept by its end, the numbers moved past those in
// use, a second run refused whole, the kinds filter, a bad debt account
// stopping before anything is read and a failure before a commit.
#include "exchange/imports/alna_import.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "platform/db/folder.h"
#include "platform/text/cp1257.h"
#include "support/company_fixture.h"
#include "support/company_session.h"
#include "support/bad_inputs.h"
#include "support/table_rows.h"
#include "written_rows.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>
#include "wrong_file.h"

namespace {

using exchange::AlnaImport;

// Runs the Alna debt import on the fixture's company folder and compares the stored tables with
// rows worked out by hand. SetUp seeds accounts, a term, two clients, a counter and an old
// invoice. file() turns lines of text into an import file, the import returns what it formed and
// refused, and rows() reads back what was stored. Seeds and expectations hang together: invoice
// numbers from 42, client code 701 and the thirty-day term follow from what SetUp inserts, so a
// seed changed there changes expected rows further down.
class AlnaImportTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        testsupport::StartSession(dataFolder(), work_.path());
        core::session().pdbPath = pdbPath();
        // The date is pinned so that a value taken from the clock would be the same on whatever
        // day the tests run.
        core::setClock(QDateTime(QDate(2024, 3, 25), QTime(9, 0)));
        // With these tables emptied, the highest numbers and codes in them come from the rows
        // added below. SASK.DB is not emptied, only added to.
        for (const char *t : {"Pirktiek.db", "pard1.db", "Mter.db", "PARDSASK.DB", "Buh1.db"})
            db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
        for (const char *a : {"24620", "2410"})
            add("SASK.DB", {{"BSASK", a}, {"SAPAV", QStringLiteral("Sąskaita")}});
        // The only term. SF-1 is dated 2009.01.01 and due 2009.01.31, 30 days, so it gets code 30;
        // the 4 days of M-1 match no term and its MTerm stays blank.
        add("Mter.db", {{"Kodas", "30"}, {"Pavad", "30 dienų"}, {"Dienos", 30}});
        // The counter stands at 40 but invoice 41 is added below, so the first number past both is
        // 42.
        add("PARDSASK.DB", {{"Faktnr", 40}});
        add("Pirktiek.db", {{"Tpkodas", 601}, {"TPav", QStringLiteral("UAB Pirkėjas")}, {"SaskNr2", "A601"}});
        // Found by its key A700, but its Poztp of 10 makes the import pass over the debt G-1. Its
        // code is also the highest one, which is why the new client NEW5 gets 701.
        add("Pirktiek.db", {{"Tpkodas", 700}, {"TPav", "Uždarytas"}, {"SaskNr2", "A700"}, {"Poztp", 10}});
        // The sample file repeats SF-OLD for the same client under another date, so the refusal
        // must not depend on the date.
        add("pard1.db", {{"FaktNr", 41}, {"FaktD", "2009.01.01"}, {"TpKodas", 601}, {"DokumentoNr", "SF-OLD"}});
    }
    void TearDown() override {
        testsupport::EndSession();
        CompanyFixture::TearDown();
    }
    void add(const char *table, const testsupport::FieldValues &values) {
        testsupport::InsertRow(dataFolder(), QString::fromLatin1(table), values);
    }
    // The same path is rewritten by each call, so a later call replaces the content behind a path
    // returned earlier. The text is stored in code page 1257, which has the Lithuanian letters.
    // The QFile closes as the function returns, before an import opens the path.
    QString file(const QStringList &lines) {
        const QString path = work_.filePath(QStringLiteral("alna.txt"));
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(text::toCp1257(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
        return path;
    }
    QString debtsFile() {
        return file({QStringLiteral("SF-1;SF;2009.01.01;A601;UAB Pirkėjas;2009.01.31;1.234,56"),
                     QStringLiteral("D-1;Delspinigiai;2009.01.05;A601;X;2009.01.05;12,5"),
                     QStringLiteral("M-1;Mokėjimas;2009.01.06;NEW5;UAB Naujas;2009.01.10;-100,00"),
                     QStringLiteral("G-1;Gr.pažyma;2009.01.07;A700;Y;2009.01.07;5,00"),
                     QStringLiteral("SF-2;SF;2009.01.08;A601;Z;2009.01.08;0,00"),
                     QStringLiteral("SF-3;SF;2009.02.30;A601;Z;;5,00"),
                     QStringLiteral("SF-OLD;SF;2009.01.09;A601;Z;;5,00"),
                     QStringLiteral("123456789012345678;SF;2009.01.09;555;UAB Penki;;7,00")});
    }
    QStringList rows(const char *table, const QStringList &fields, const QPair<QString, QVariant> &where = {}) {
        return testsupport::WrittenRows(dataFolder(), table, fields, where);
    }
    QTemporaryDir work_;
};

// Decimals past the second are dropped, not rounded: 1234,5678 gives 1234.56 and not 1234.57. An
// empty text is a valid 0, while nullopt stands for a text refused as an amount. 1.234,56 must
// read the same with either separator.
TEST(AlnaReading, AmountsWithThousandsPoints) {
    // A text that is no amount was read as 0 and its debt passed over silently.
    const struct {
        const char *text;
        char separator;
        std::optional<double> amount;
    } cases[] = {{"1.234,56", '.', 1234.56}, {"1.234,56", ',', 1234.56}, {"1234,5678", '.', 1234.56},
                 {"-100,00", '.', -100},     {"12,5x", '.', std::nullopt}, {"", ',', 0},
                 {"1e300", ',', std::nullopt}, {"nan", ',', std::nullopt}};
    for (const auto &c : cases)
        EXPECT_EQ(exchange::alnaAmount(QString::fromLatin1(c.text), QLatin1Char(c.separator)), c.amount) << c.text;
}

TEST_F(AlnaImportTest, DebtsWrittenAsConfirmedInvoicesAndASecondRunRefused) {
    AlnaImport alna(dataFolder(), work_.path());
    const QString path = debtsFile();
    // Neither this stop nor the missing file below may write a row or use up a number, or the good
    // run after them would not begin at 42.
    EXPECT_EQ(alna.ImportuotiButtonClick(pdbPath(), path, "7", "9999", AlnaImport::All).stop,
              QStringLiteral("Klaidinga skolos sąskaita: 9999"));
    EXPECT_EQ(alna.ImportuotiButtonClick(pdbPath(), work_.filePath("nera.txt"), "7", "24620", AlnaImport::All).fileErrorCode, 22);

    const exchange::AlnaRun r = alna.ImportuotiButtonClick(pdbPath(), path, "7", "24620", AlnaImport::All);
    EXPECT_EQ(r.formed, 4);
    EXPECT_EQ(r.finishingCode(), 43);
    EXPECT_EQ(r.report.errorLines(), QStringList({QStringLiteral("6 eilutė: Klaidinga data: SF-3"),
                                                  QStringLiteral("7 eilutė: Pardavimo faktūra jau yra: SF-OLD")}));
    // Read by account 24620, which leaves out the seeded SF-OLD row. The 18-digit document number
    // keeps its last 15 characters, and Tekstas keeps the amount as the file spells it, 1.234,56
    // beside the stored 1234.56.
    EXPECT_EQ(rows("pard1.db", {"FaktNr", "FaktD", "TPoz", "TpKodas", "TPav", "DokumentoNr", "MTerm", "Suma", "Vsuma",
                                "BuhPoz", "Tekstas"},
                   {"BSask", "24620"}),
              QStringList({QStringLiteral("42.00 2009.01.01 T 601.00 UAB Pirkėjas SF-1 30 1234.56 1234.56 False SF - 1.234,56"),
                           QStringLiteral("43.00 2009.01.05 T 601.00 UAB Pirkėjas D-1  12.50 12.50 False Delspinigiai - 12,5"),
                           QStringLiteral("44.00 2009.01.06 T 701.00 UAB Naujas M-1  -100.00 -100.00 False Mokėjimas - -100,00"),
                           QStringLiteral("45.00 2009.01.09 T 555.00 UAB Penki 456789012345678  7.00 7.00 False SF - 7,00")}));
    // One goods line per invoice with a quantity of 1, so price and sum both equal the debt, the
    // negative payment included.
    EXPECT_EQ(rows("pard2.db", {"FaktNr", "EilNr", "PrKodas", "TPoz", "PrKiekis", "Kaina", "Vkaina", "PrSuma", "Vsuma"}),
              QStringList({"42.00 1.00 7.00 T 1.00 1234.56 1234.56 1234.56 1234.56",
                           "43.00 1.00 7.00 T 1.00 12.50 12.50 12.50 12.50",
                           "44.00 1.00 7.00 T 1.00 -100.00 -100.00 -100.00 -100.00",
                           "45.00 1.00 7.00 T 1.00 7.00 7.00 7.00 7.00"}));
    EXPECT_TRUE(rows("pard3.db", {"FaktNr"}).isEmpty());
    EXPECT_TRUE(rows("Buh1.db", {"Dnum"}).isEmpty());
    // The key 555 is a number and serves as the new client's code; NEW5 is not, so it takes the
    // next code, 700 + 1.
    EXPECT_EQ(rows("Pirktiek.db", {"Tpkodas", "TPav", "SaskNr2"}),
              QStringList({"555.00 UAB Penki 555", QStringLiteral("601.00 UAB Pirkėjas A601"),
                           QStringLiteral("700.00 Uždarytas A700"), "701.00 UAB Naujas NEW5"}));
    // The counter is not written.
    EXPECT_EQ(rows("PARDSASK.DB", {"Faktnr"}), QStringList{"40.00"});

    // The same file again: every debt is there.
    const exchange::AlnaRun again = alna.ImportuotiButtonClick(pdbPath(), path, "7", "24620", AlnaImport::All);
    EXPECT_EQ(again.formed, 0);
    EXPECT_EQ(again.report.refusedCount(), 6);
    EXPECT_EQ(rows("pard1.db", {"FaktNr"}).size(), 5);
}

TEST_F(AlnaImportTest, KindsFilterAndGoodsCodeOne) {
    AlnaImport alna(dataFolder(), work_.path());
    // An empty goods code falls back to 1. Only M-1 passes the Payments filter, and it gets 42:
    // the debts filtered out use up no number.
    const exchange::AlnaRun r = alna.ImportuotiButtonClick(pdbPath(), debtsFile(), QString(), "24620", AlnaImport::Payments);
    EXPECT_EQ(r.formed, 1);
    EXPECT_EQ(r.finishingCode(), 35);
    EXPECT_EQ(rows("pard2.db", {"FaktNr", "PrKodas", "PrSuma"}), QStringList{"42.00 1.00 -100.00"});
    EXPECT_EQ(rows("pard1.db", {"DokumentoNr"}, {"FaktNr", 42}), QStringList{"M-1"});
}

TEST_F(AlnaImportTest, FailureBeforeACommitLeavesThatDebtOut) {
    AlnaImport alna(dataFolder(), work_.path());
    exchange::AlnaOptions o;
    bool failed = false;
    // The hook is called with the invoice number. SF-1, D-1 and M-1 take 42, 43 and 44, so the
    // throw hits M-1. The flag limits it to one throw, so a later debt given 44 again goes
    // through.
    o.beforeCommit = [&failed](int number) {
        if (number == 44 && !failed) {
            failed = true;
            throw std::runtime_error("disk full");
        }
    };
    const exchange::AlnaRun r = alna.ImportuotiButtonClick(pdbPath(), debtsFile(), "7", "24620", AlnaImport::All, o);
    EXPECT_EQ(r.formed, 3);
    EXPECT_TRUE(r.report.errorLines().contains(QStringLiteral("3 eilutė: M-1: disk full")));
    EXPECT_TRUE(rows("pard1.db", {"DokumentoNr"}, {"DokumentoNr", "M-1"}).isEmpty());
    EXPECT_EQ(rows("pard2.db", {"FaktNr"}).size(), 3);
    // Its new client went with it.
    EXPECT_TRUE(rows("Pirktiek.db", {"Tpkodas"}, {"SaskNr2", "NEW5"}).isEmpty());
}

// Every bad amount refuses its debt with the line and field named; an empty
// amount (0) and "-0" are passed over as debts of nothing.
TEST_F(AlnaImportTest, BadAmountsRefuseTheirDebtWithTheLineNamed) {
    AlnaImport alna(dataFolder(), work_.path());
    QList<testsupport::BadInputCase> cases = testsupport::BadNumberCases(7, {true, true, true});
    cases += testsupport::DamagedLineCases(6, 3);
    testsupport::ExpectBadInputs({dataFolder(), {"pard1.db", "pard2.db", "Pirktiek.db", "PARDSASK.DB"}, 1, QStringLiteral("7")},
                                 cases, [&](const testsupport::BadInputCase &c, int i) {
        // A good debt for the case to damage, with the amount as its seventh field. The document
        // number carries i, so cases with different i do not meet as repeated documents.
        QStringList line = QStringLiteral("SF-%1;SF;2009.01.01;A601;UAB Pirkėjas;2009.01.31;1.234,56").arg(100 + i).split(u';');
        c.change(line);
        QStringList lines(c.blankLinesBefore, QString());
        lines << line.join(u';');
        return alna.ImportuotiButtonClick(pdbPath(), file(lines), "7", "24620", AlnaImport::All).report.errorLines();
    });
}

// A wrong file stops early with one message; nothing is written.
TEST_F(AlnaImportTest, AWrongFileStopsEarlyWithOneMessage) {
    AlnaImport alna(dataFolder(), work_.path());
    // The same 20000 goes to the writer and to the check below; change them together.
    const QString path = exchangetest::writeWrongFile(work_.filePath(QStringLiteral("log.txt")), 20000);
    const exchange::AlnaRun r = alna.ImportuotiButtonClick(pdbPath(), path, "7", "24620", AlnaImport::All);
    exchangetest::expectStoppedEarly(r.report, r.stop, 20000);
    EXPECT_EQ(testsupport::RowCount(dataFolder(), "pard1.db", db::Condition()), 1);  // the one there before
}

}  // namespace
