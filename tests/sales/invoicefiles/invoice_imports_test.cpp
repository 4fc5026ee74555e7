// The page "Kita" imports over an open invoice: lines appended only after a
// whole read, the register identity of an R-Keeper import, a period imported
// already told and moved on, the collector's document number taken over.
#include "sales/invoice_fixture.h"

#include "sales/invoice/invoice_model.h"
#include "sales/invoicefiles/invoice_imports.h"
#include "support/dbf_writer.h"
#include "support/query_plan_check.h"

#include <QDir>
#include <QFile>

#include <gmock/gmock.h>

namespace {

using sales::InvoiceModel;

// Each test starts an empty invoice in an InvoiceModel, runs an import into it and checks both the
// returned result and what the import left in the model. SetUp provides the one stocked item that
// every import refers to, and a register file with two sales of it. The result carries the number
// of lines appended, an optional message and, for a period already covered, a corrected period. An
// import that is refused must leave the line count as it was, so the tests check the count after
// the refusals as well.
class InvoiceImportsTest : public salestest::InvoiceFixture {
protected:
    void SetUp() override {
        InvoiceFixture::SetUp();
        // The goods row below points to this group through LNr 1. Its price of 1.23 and its
        // article "00123" are what the collector test relies on.
        addRow("Lentyna.db", {{"Lnr", 1}, {"LPav", "Maistas"}, {"PardSa", "5000"}, {"PardSvk", "6000"},
                              {"PirkSa", "2040"}});
        addRow("prekes.db", {{"PrKodas", 10}, {"PrPav", "Kava"}, {"Vienet", "vnt"}, {"LNr", 1}, {"PVMKodas", 1},
                             {"RKaina", 1.23}, {"KainaSuPVM", 1.49}, {"Artikulas", "00123"}});
        path_ = QDir(work_.path()).filePath("Itemsa.dbf");
        // The file holds two sales of code 10, and the later one finishes on 20240304. A failed
        // write is fatal here, so gtest skips the test body instead of importing from a file that
        // is not there.
        ASSERT_TRUE(testsupport::WriteDbf(
            path_,
            {{"Code", 'C', 10}, {"Count", 'N', 12, 3}, {"PaySumma", 'N', 12, 2}, {"StartDate", 'C', 8},
             {"FinishDate", 'C', 8}, {"modify", 'L', 1}},
            {{{"10", 3.0, 10.00, "20240301", "20240302", false}}, {{"10", 1.0, 1.50, "20240303", "20240304", false}}}));
    }
    // The register file written by SetUp. The refusal test adds an "x" to it to get a path where
    // no file exists.
    QString path_;
};

TEST_F(InvoiceImportsTest, RKeeperAppendsItsSalesAndMarksTheInvoice) {
    InvoiceModel m(dataFolder(), work_.path(), pdbPath());
    m.NewInvoice();
    const sales::InvoiceImportResult r = sales::ImportRKeeper(m, path_, "2024.03.01", "2024.03.31", 2);
    EXPECT_FALSE(r.message.has_value());
    // Fatal on a mismatch, as is the size check below, because the lines are then read by index.
    ASSERT_EQ(r.appended, 2);
    const QList<sales::LineRow> lines = m.lines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].Kodas, 10);
    // The price is derived from the file's sum, 10.00 / 3 = 3.33, and not taken from the goods'
    // own 1.23. Since 3 x 3.33 is 9.99, the sum of 10.00 also shows that the paid amount is kept
    // and not recomputed from the rounded price.
    EXPECT_DOUBLE_EQ(lines[0].Kaina, 3.33);
    EXPECT_DOUBLE_EQ(lines[0].Suma, 10.00);
    EXPECT_EQ(m.header.KasosID, "RKeeper");
    // The latest FinishDate of the two records, not the end of the requested period, 2024.03.31.
    EXPECT_EQ(m.header.CekisData, "2024.03.04");
}

TEST_F(InvoiceImportsTest, APeriodImportedAlreadyIsToldAndMoved) {
    addInvoice(7, {{"KasosID", "RKeeper"}, {"CekisData", "2024.03.10"}});
    // A later date under another KasosID. It must not count: the message below names 2024.03.10,
    // the date of invoice 7.
    addInvoice(8, {{"KasosID", "Kita"}, {"CekisData", "2024.03.20"}});
    InvoiceModel m(dataFolder(), work_.path(), pdbPath());
    m.NewInvoice();
    // The first period reaches beyond 2024.03.10, so its start moves to that date. The second ends
    // before it, so nothing would remain and the period comes back unchanged.
    const struct {
        const char *from, *to, *period;
    } cases[] = {{"2024.03.01", "2024.03.31", "2024.03.10-2024.03.31"}, {"2024.03.01", "2024.03.05", "2024.03.01-2024.03.05"}};
    for (const auto &c : cases) {
        const sales::InvoiceImportResult r = sales::ImportRKeeper(m, path_, c.from, c.to, 2);
        ASSERT_TRUE(r.message.has_value());
        EXPECT_EQ(r.message->shownText(), "Duomenys jau importuoti iki : 2024.03.10");
        EXPECT_EQ(r.period, c.period);
        EXPECT_EQ(r.appended, 0);
    }
    // Both cases ran on the same model, so this one check covers them both.
    EXPECT_EQ(m.lineCount(), 0);
}

// The last register date imported is looked up on the index KasosID;CekisData,
// not by walking every invoice.
TEST_F(InvoiceImportsTest, TheImportedAlreadyLookUpReadsItsIndex) {
    // Every third invoice gets the register's identity, ten out of thirty. The latest of those is
    // number 27, dated 2024.02.28, which lies before the requested period, so the import goes
    // ahead without a message.
    for (int n = 1; n <= 30; ++n)
        addInvoice(n, {{"KasosID", n % 3 ? "Kita" : "RKeeper"}, {"CekisData", QString("2024.02.%1").arg(n % 28 + 1, 2, 10, QChar('0'))}});
    InvoiceModel m(dataFolder(), work_.path(), pdbPath());
    m.NewInvoice();
    testsupport::QueryPlanCheck plans(dataFolder());
    const sales::InvoiceImportResult r = sales::ImportRKeeper(m, path_, "2024.03.01", "2024.03.31", 2);
    EXPECT_FALSE(r.message.has_value());
    // With no statement recorded, the list of violations would be empty too and the next check
    // would prove nothing.
    EXPECT_GT(plans.statements(), 0);
    // Only findings that mention the invoice table fail the test; those about other tables are
    // left out by the filter.
    EXPECT_THAT(plans.violations().filter("pard1", Qt::CaseInsensitive), testing::IsEmpty());
}

TEST_F(InvoiceImportsTest, RKeeperRefusals) {
    InvoiceModel m(dataFolder(), work_.path(), pdbPath());
    m.NewInvoice();
    EXPECT_EQ(sales::ImportRKeeper(m, path_ + "x", "2024.03.01", "2024.03.31", 2).message->shownText(),
              "Klaidingai nurodytas importo katalogas.");
    // The path is good here, so the empty period is the only reason to refuse.
    EXPECT_EQ(sales::ImportRKeeper(m, path_, "", "", 2).message->shownText(), "Nenurodytas importo laikotarpis.");
    EXPECT_EQ(m.lineCount(), 0);
}

TEST_F(InvoiceImportsTest, TheCollectorTakesItsDocumentAndTellsTheEnd) {
    const QString file = QDir(work_.path()).filePath("kaup.dat");
    {
        // The file lives in its own block so that it is closed, and its buffer written out, before
        // the import opens it.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Document in columns 1-14, code 16-28, quantity 30-43.
        const auto line = [](const char *doc, const char *code, const char *quantity) {
            // The widths 14 + 1 + 13 + 1 + 14 give the columns named above. leftJustified and
            // rightJustified pad but do not cut, so a longer value would shift the columns after
            // it. Latin-1 keeps one byte for each character.
            return (QString::fromLatin1(doc).leftJustified(14) + u' ' + QString::fromLatin1(code).leftJustified(13) +
                    u' ' + QString::fromLatin1(quantity).rightJustified(14) + QStringLiteral("\r\n"))
                .toLatin1();
        };
        f.write(line("D7", "00123", "2"));
        // A line of another document with the same article. Taking it as well would show up in the
        // line count or in the sum below.
        f.write(line("D8", "00123", "5"));
    }
    InvoiceModel m(dataFolder(), work_.path(), pdbPath());
    m.NewInvoice();
    sales::CollectorImport c;
    c.path = file;
    c.documentNumber = "D7";
    // The code column is then matched with the goods' Artikulas, so "00123" leads to goods 10.
    c.byArticle = true;
    const sales::InvoiceImportResult r = sales::ImportCollector(m, c);
    // A completed collector import also returns a message, unlike the register import, where an
    // empty message means success.
    ASSERT_TRUE(r.message.has_value());
    EXPECT_EQ(r.message->shownText(), "Duomenų importas įvykdytas.");
    ASSERT_EQ(m.lineCount(), 1);
    EXPECT_EQ(m.lines()[0].Kodas, 10);
    // 2 x 1.23, the price without VAT; the price with VAT, 1.49, would give 2.98.
    EXPECT_DOUBLE_EQ(m.lines()[0].Suma, 2.46);
    EXPECT_EQ(m.header.DokumentoNr, "D7");
    c.path = file + "x";
    EXPECT_EQ(sales::ImportCollector(m, c).message->code, 42);
    // The one line is from the first import; the failed one neither adds to it nor removes it.
    EXPECT_EQ(m.lineCount(), 1);
}

}  // namespace
