// The sales-invoice import from CSV: the series' document numbers, a foreign
// currency's base sums, a file with an unknown goods text forming nothing,
// a wrong VAT code, a failure before the commit.
#include "exchange/imports/sales_csv.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "platform/db/folder.h"
#include "platform/text/cp1257.h"
#include "support/company_fixture.h"
#include "support/company_session.h"
#include "support/bad_inputs.h"
#include "support/table_rows.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>
#include "wrong_file.h"

namespace {

// Checks how the next number of a document series is formed, then runs whole CSV files through the
// sales import. A file becomes invoices, lines, clients and advanced number counters, or it leaves
// the tables as they were. The fixture sets the counters, one good and one VAT code; file() writes
// the lines to disk and run() imports them with a fixed decimal separator and exchange rate. The
// refusal tests either compare table snapshots from before and after or hand the error lines to
// shared checks that expect the line and field to be named.
TEST(SalesCsvNumbers, SeriesNumbersArePaddedToTheirLength) {
    struct Case {
        const char *last;
        int length;
        qint64 fallback;
        const char *next;
    };
    // The length is a minimum width: "0099" with length 6 gives "000100", while "9" with length 1
    // grows to "10". With no last number the fallback 7 is used as it is, and a text that is no
    // number with fallback 0 starts the series at 1, padded to "001".
    const Case cases[] = {{"0099", 4, 0, "0100"}, {"0099", 6, 0, "000100"}, {"", 1, 7, "7"},
                          {"x", 3, 0, "001"},     {"9", 1, 0, "10"}};
    for (const Case &c : cases)
        EXPECT_EQ(exchange::nextSeriesNumber(QString::fromLatin1(c.last), c.length, c.fallback), QString::fromLatin1(c.next))
            << c.last;
}

class SalesCsvTest : public testsupport::CompanyFixture {
protected:
    // The values set here reappear in the expected invoice: account 2410, two price decimals, the
    // counter 5 that makes the next invoice number 6, and the series row that yields "A0100".
    void SetUp() override {
        CompanyFixture::SetUp();
        testsupport::StartSession(dataFolder(), work_.path());
        core::setClock(QDateTime(QDate(2024, 3, 10), QTime(9, 0)));
        core::CompanySettings &cs = core::companySettings();
        cs.salesAccounts[0] = QStringLiteral("2410");
        cs.company.Pard_Kain = 2;
        for (const char *t : {"PARDSASK.DB", "pvm.db", "prekes.db", "Pirktiek.db"})
            db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
        add("PARDSASK.DB", {{"Faktnr", 5}});
        add("pvm.db", {{"PVMKod", 1}, {"PVMPr1", 21}});
        add("prekes.db", {{"PrKodas", 10}, {"PrPav", "Daiktas"}, {"Paieska", "G1"}});
        // Unlike the tables above, param.db is not emptied, so a row already stored under 106 has
        // to go before the new one is added. The new row holds the prefix "A", the last number
        // "0099" and the length 4.
        testsupport::RemoveRows(dataFolder(), QStringLiteral("param.db"), {106});
        add("param.db", {{"Kodas", 106}, {"Lauk1", "A"}, {"Lauk2", "0099"}, {"Pav2", "4"}});
    }
    void TearDown() override {
        testsupport::EndSession();
        CompanyFixture::TearDown();
    }
    void add(const char *table, const testsupport::FieldValues &values) {
        testsupport::InsertRow(dataFolder(), QString::fromLatin1(table), values);
    }
    // Each call overwrites the same sales.csv, so the path it returns is good only until the next
    // call. The text is stored as Windows-1257 with CR LF between the lines and none after the
    // last.
    QString file(const QStringList &lines) {
        const QString path = work_.filePath(QStringLiteral("sales.csv"));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(text::toCp1257(lines.join(QStringLiteral("\r\n"))));
        return path;
    }
    // The options are taken by value, so the separator and the default rate set here do not reach
    // the caller's copy. A rate function that a test sets itself is kept.
    exchange::SalesCsvResult run(const QString &path, exchange::SalesCsvOptions o) {
        o.decimalSeparator = QLatin1Char('.');
        if (!o.rate) o.rate = [](int, const QString &) { return std::make_optional(std::make_pair(3.4528, 1)); };
        return exchange::ImportSalesCsv(dataFolder(), pdbPath(), path, o);
    }
    // Covers the tables that a successful import changes: invoices, their lines, both number
    // counters and the clients. A partial write to one of them makes the before and after lists
    // differ.
    QStringList snapshot() {
        return testsupport::TableSnapshot(dataFolder(), {"pard1.db", "pard2.db", "PARDSASK.DB", "param.db", "Pirktiek.db"});
    }
    QTemporaryDir work_;
    const QStringList lines_{QStringLiteral("Data;Kodas;Pavadinimas;Adresas;Tel;El;Preke;Kiekis;Kaina;Suma"),
                             QStringLiteral("2024.03.05;777;UAB Pirkėjas;Vilnius;;;G1 daiktas;10;2.00;20.00"),
                             QStringLiteral(";;;;;;G1;1;1.00;")};
};

TEST_F(SalesCsvTest, FormedWithSeriesNumbersAndCurrencySums) {
    exchange::SalesCsvOptions o;
    o.vatCodeText = QStringLiteral("1");
    o.currencyCodeText = QStringLiteral("2");
    const exchange::SalesCsvResult r = run(file(lines_), o);
    // Stops here on a refused file and prints the import's own error lines, as the checks below
    // need a stored invoice.
    ASSERT_TRUE(r.formed) << r.report.errorLines().join(u'\n').toStdString();
    EXPECT_EQ(r.finishingCode(), 35);
    const QStringList rows = testsupport::TableSnapshot(dataFolder(), {"pard1.db"});
    ASSERT_EQ(rows.size(), 1);
    const auto h = testsupport::FirstRow(dataFolder(), QStringLiteral("pard1.db"));
    ASSERT_TRUE(h.has_value());
    EXPECT_EQ(h->integer("FaktNr"), 6);
    EXPECT_EQ(h->text("DokumentoNr"), QStringLiteral("A0100"));
    // The client code comes from the file. The client table was emptied in SetUp, so the import
    // has to create client 777 itself.
    EXPECT_EQ(h->integer("TpKodas"), 777);
    EXPECT_EQ(h->text("BSask"), QStringLiteral("2410"));
    // 10 x 2.00 + 1 x 1.00 = 21.00 in the currency; at 3.4528: 72.5088 -> 72.51.
    EXPECT_DOUBLE_EQ(h->number("Vsuma"), 21.00);
    EXPECT_DOUBLE_EQ(h->number("Suma"), 72.51);
    EXPECT_DOUBLE_EQ(h->number("Vkursas"), 3.4528);
    EXPECT_EQ(h->integer("VKodas"), 2);
    // The invoice is formed without a TPoz mark, so it does not yet count as confirmed.
    EXPECT_TRUE(h->text("TPoz").isEmpty());
    // The key is the invoice number and the line number. The sum is 20.00 x 3.4528 = 69.056, kept
    // as 69.06, and the price is 2.00 x 3.4528 = 6.9056, kept as 6.91.
    const auto l = testsupport::FindRow(dataFolder(), QStringLiteral("pard2.db"), {6, 1});
    ASSERT_TRUE(l.has_value());
    EXPECT_DOUBLE_EQ(l->number("Vsuma"), 20.00);
    EXPECT_DOUBLE_EQ(l->number("PrSuma"), 69.06);
    EXPECT_DOUBLE_EQ(l->number("Kaina"), 6.91);
    EXPECT_EQ(l->integer("PVM"), 1);
    EXPECT_EQ(l->integer("PrKodas"), 10);
    EXPECT_EQ(testsupport::RowCount(dataFolder(), QStringLiteral("pard2.db")), 2);
    // Both counters must move together with the invoice: the series from 0099 to 0100 and the
    // invoice number from 5 to 6. Without that the next import would give out the same numbers
    // again.
    const auto p = testsupport::FindRow(dataFolder(), QStringLiteral("param.db"), {106});
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->text("Lauk2"), QStringLiteral("0100"));
    const auto s = testsupport::FirstRow(dataFolder(), QStringLiteral("PARDSASK.DB"));
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(s->integer("Faktnr"), 6);
}

TEST_F(SalesCsvTest, AnyErrorFormsNothing) {
    const QStringList before = snapshot();
    QStringList bad = lines_;
    // The two good lines stay in front of the bad one, so the test shows that they are given up
    // too. The reported line is 4 because the header is counted, and the message quotes only the
    // first word, "ZZ".
    bad << QStringLiteral("2024.03.06;888;UAB Kitas;;;;ZZ nėra;1;1;1");
    exchange::SalesCsvOptions o;
    const exchange::SalesCsvResult r = run(file(bad), o);
    EXPECT_FALSE(r.formed);
    EXPECT_EQ(r.finishingCode(), 43);
    EXPECT_EQ(r.report.errorLines(), QStringList{QStringLiteral("4 eilutė: Klaidinga prekė:ZZ")});
    // No client either (the file forms nothing).
    EXPECT_EQ(snapshot(), before);

    // Only VAT code 1 exists in the table. A wrong option is reported as an error of the file as a
    // whole, not of one of its lines.
    o.vatCodeText = QStringLiteral("9");
    const exchange::SalesCsvResult vat = run(file(lines_), o);
    EXPECT_EQ(vat.fileError, QStringLiteral("Klaidingas PVM tarifo kodas"));
    EXPECT_EQ(snapshot(), before);

    exchange::SalesCsvOptions failing;
    // The hook throws after the file has been accepted. The import must turn the exception into a
    // result that is not formed and take back what it had written by then.
    failing.beforeCommit = [] { throw std::runtime_error("stop"); };
    EXPECT_FALSE(run(file(lines_), failing).formed);
    EXPECT_EQ(snapshot(), before);

    // The options still carry the wrong VAT code 9, yet the missing file gives its own code, 22.
    EXPECT_EQ(run(work_.filePath(QStringLiteral("none.csv")), o).finishingCode(), 22);
}

}  // namespace

namespace {

// Every bad value of a line's price refuses the file (it is imported whole
// or not at all) with the line and field named.
TEST_F(SalesCsvTest, BadNumbersRefuseTheFileWithTheLineNamed) {
    // Column 9 counts from one and is the price, "1.00" in the line built below. Damaged lines are
    // added to the same run, since they must be refused in the same way.
    QList<testsupport::BadInputCase> cases = testsupport::BadNumberCases(9, {true, true, true});
    cases += testsupport::DamagedLineCases(8, 7);
    testsupport::ExpectBadInputs({dataFolder(), {"pard1.db", "pard2.db", "PARDSASK.DB", "param.db", "Pirktiek.db"}, 3,
                                  QStringLiteral("9")},
                                 cases, [&](const testsupport::BadInputCase &c, int) {
        QStringList line = QStringLiteral(";;;;;;G1;1;1.00").split(u';');
        c.change(line);
        // A case may ask for blank lines ahead of the header. They push the bad line further down
        // the file than its usual third place, which tests that line numbers follow the file.
        QStringList lines(c.blankLinesBefore, QString());
        lines << lines_.at(0) << lines_.at(1) << line.join(u';');
        exchange::SalesCsvOptions o;
        o.vatCodeText = QStringLiteral("1");
        return run(file(lines), o).report.errorLines();
    });
}

// A quantity and a price that each read but make a line sum beyond what an
// amount keeps refuse the file the same way, naming the price field.
TEST_F(SalesCsvTest, ALineSumBeyondTheBoundRefusesTheFile) {
    // The 8 and 9 are the columns of quantity and price, counted from one. The changed line is the
    // third of the file, and the "9" expected in the message is the price column.
    testsupport::ExpectBadInputs({dataFolder(), {"pard1.db", "pard2.db", "PARDSASK.DB", "param.db", "Pirktiek.db"}, 3,
                                  QStringLiteral("9")},
                                 testsupport::ComputedAmountCases(8, 9), [&](const testsupport::BadInputCase &c, int) {
        QStringList line = QStringLiteral(";;;;;;G1;1;1.00").split(u';');
        c.change(line);
        exchange::SalesCsvOptions o;
        o.vatCodeText = QStringLiteral("1");
        return run(file({lines_.at(0), lines_.at(1), line.join(u';')}), o).report.errorLines();
    });
}

// A wrong file stops early with one message; nothing is written.
TEST_F(SalesCsvTest, AWrongFileStopsEarlyWithOneMessage) {
    const QStringList before = snapshot();
    // The default options are enough, as the content of the file is what must stop the import. The
    // same 20000 goes to the writer and to the check, so the two have to be changed together.
    const exchange::SalesCsvResult r =
        run(exchangetest::writeWrongFile(work_.filePath(QStringLiteral("log.csv")), 20000), {});
    exchangetest::expectStoppedEarly(r.report, r.fileError, 20000);
    EXPECT_EQ(snapshot(), before);
}

}  // namespace
