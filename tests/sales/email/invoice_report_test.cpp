/*
 * Checks the printed invoice in three stages: the sums worked out from an input record, the banded
 * report built from that record, and the pages the report is drawn into. The tests start from the
 * one-line invoice of input() and change only the fields they are about. Two of them compare the
 * whole page dump with a golden file, so a change of layout shows there; the others look at single
 * sums, texts, band heights or page breaks.
 */
#include "sales/email/invoice_report.h"

#include "support/golden.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace sales::email;

namespace {

// The quantity is 1, so unit price and line sum are both Vsuma. A line belongs to the first or the
// second rate by which of the two is not 0, and callers pass 0 for the other.
InvoiceReportLine reportLine(int code, double first, double second, double Vsuma, double PVMsuma = 0) {
    InvoiceReportLine l;
    l.name = QStringLiteral("Prekė %1").arg(code);
    l.unit = QStringLiteral("vnt.");
    l.Prkiekis = 1;
    l.VKaina = Vsuma;
    l.Vsuma = Vsuma;
    l.PVMsuma = PVMsuma;
    l.vatCode = code;
    l.rate.found = true;
    l.rate.first = first;
    l.rate.second = second;
    return l;
}

// The amounts agree with each other: one line of 100 at 21 % with VAT 21 makes Suma 121. Tests
// that replace the lines leave Suma at 121, so it no longer matches them there.
InvoiceReportInput input() {
    InvoiceReportInput in;
    in.invoiceNumber = 12;
    in.series = QStringLiteral("AB");
    in.number = QStringLiteral("123");
    in.dateWords = QStringLiteral("2024 m. kovo 1 d.");
    in.company.name = QStringLiteral("UAB Tarvelis");
    in.company.companyCode = QStringLiteral("123");
    in.company.vatCode = QStringLiteral("LT123");
    in.buyerName = QStringLiteral("Pirkėjas");
    in.currencySign = QStringLiteral("EUR");
    in.currencyCents = QStringLiteral("ct");
    in.baseSign = QStringLiteral("EUR");
    in.Suma = 121;
    in.lines = {reportLine(1, 21, 0, 100, 21)};
    return in;
}

// The texts of the page description, in drawing order.
QStringList texts(const BandedReport &r) {
    // The texts are taken after drawing, so one that is repeated on several pages is in the list
    // once for each page.
    QStringList out;
    const core::PageDescription d = DescribeReport(r);
    for (int p = 0; p < d.pageCount(); ++p)
        for (const core::PageItem &i : d.page(p))
            out << i.text;
    return out;
}

}  // namespace

// Issuer, previous debt, euro display, a second-rate line and a line with Proc are switched on
// together, so one golden file covers them all.
TEST(InvoiceReport, FirstFormPageDescription) {
    InvoiceReportInput in = input();
    in.APirk = QStringLiteral("Ona");
    in.showDebt = true;
    in.previousDebt = 10;
    in.showEuro = true;
    in.lines << reportLine(2, 0, 9, 10.9, 0.9);
    in.lines.last().Proc = 10;
    testsupport::expectMatchesGolden(DescribeReport(BuildInvoiceReport(in)).dump(), "sales/email/report_form1.txt");
}

TEST(InvoiceReport, SecondFormPageDescription) {
    InvoiceReportInput in = input();
    in.secondForm = true;
    in.issuedBy = QStringLiteral("Jonas");
    in.lines << reportLine(2, 5, 0, 50, 2.5);
    testsupport::expectMatchesGolden(DescribeReport(BuildInvoiceReport(in)).dump(), "sales/email/report_form2.txt");
}

TEST(InvoiceReport, PrepaymentVatFollowsTheAdvanceOption) {
    InvoiceReportInput in = input();
    in.mode = EmailMode::Prepayment;
    // Both lines carry PVMsuma 0, so the VAT expected below can only come from the rates. The
    // second-rate line gives 0 even with avansPvm on.
    in.lines = {reportLine(1, 21, 0, 10.05), reportLine(2, 0, 9, 10)};
    in.avansPvm = true;
    InvoiceReportTotals t = ComputeInvoiceReport(in);
    EXPECT_EQ(t.lineVat, (QList<double>{2.11, 0}));  // 2.1105 rounded to cents
    EXPECT_DOUBLE_EQ(t.vat, 2.11);
    in.avansPvm = false;
    t = ComputeInvoiceReport(in);
    EXPECT_EQ(t.lineVat, (QList<double>{0, 0}));
    const QStringList shown = texts(BuildInvoiceReport(in));
    // The title takes invoiceNumber, 12, and the series set by input() is left out in this mode.
    EXPECT_TRUE(shown.contains("SĄSKAITA IŠANKSTINIAM APMOKĖJIMUI Nr. 12"));
    EXPECT_FALSE(shown.join('|').contains("Serija"));
}

TEST(InvoiceReport, SecondRateShowsItsRateAndStaysOutOfTheTotal) {
    InvoiceReportInput in = input();
    in.lines = {reportLine(1, 21, 0, 100, 21), reportLine(2, 0, 9, 50, 4.5)};
    const InvoiceReportTotals t = ComputeInvoiceReport(in);
    EXPECT_EQ(t.lineRate, (QList<QString>{"21.00", "9.00"}));
    // Only the first line's 21 is in the total; the 4.5 of the second-rate line is not.
    EXPECT_DOUBLE_EQ(t.vat, 21);
    EXPECT_DOUBLE_EQ(t.vatSlots[1].vat, 4.5);  // its VAT goes into the slot
    EXPECT_DOUBLE_EQ(t.vatSlots[1].rate, 9);
    // net 150 + VAT 21
    EXPECT_TRUE(texts(BuildInvoiceReport(in)).contains("171.00  EUR"));
}

TEST(InvoiceReport, FourCodesShareTheThirdVatLine) {
    InvoiceReportInput in = input();
    in.lines = {reportLine(1, 21, 0, 100, 21), reportLine(2, 9, 0, 100, 9), reportLine(3, 5, 0, 100, 5),
                reportLine(4, 12, 0, 100, 12)};
    // Each pair is the VAT amount and then the rate. Codes 3 and 4 are added, 5 + 12 = 17, under
    // the rate of the third code, 5.00.
    const auto lines = FirstFormVatLines(ComputeInvoiceReport(in));
    EXPECT_EQ(lines[0], std::make_pair(QString("21.00"), QString("21.00")));
    EXPECT_EQ(lines[1], std::make_pair(QString("9.00"), QString("9.00")));
    EXPECT_EQ(lines[2], std::make_pair(QString("17.00"), QString("5.00")));
    // An empty slot leaves its line empty.
    in.lines = {reportLine(1, 21, 0, 100, 21)};
    EXPECT_EQ(FirstFormVatLines(ComputeInvoiceReport(in))[1], std::make_pair(QString(), QString()));
}

TEST(InvoiceReport, SummaryBandHeightAndNoteLines) {
    InvoiceReportInput in = input();
    in.APirk = QStringLiteral("Ona");
    BandedReport r = BuildInvoiceReport(in);
    EXPECT_EQ(r.summary.height, 180);
    QStringList shown = texts(r);
    EXPECT_TRUE(shown.contains("Sąskaitą išrašė:  Ona"));
    EXPECT_FALSE(shown.contains("Praėjusio laikotarpio skola"));
    EXPECT_FALSE(shown.join('|').contains("   Ona"));  // the note lines are collapsed

    // With the first and last notes filled, the band grows from 180 to 320. The issuer then
    // follows the first note after three spaces, and the line with its own label goes.
    in.endNotes = {QStringLiteral("Ačiū"), QString(), QString(), QString(), QStringLiteral("E5")};
    r = BuildInvoiceReport(in);
    EXPECT_EQ(r.summary.height, 320);
    shown = texts(r);
    EXPECT_TRUE(shown.contains("Ačiū   Ona"));
    EXPECT_TRUE(shown.contains("E5"));
    EXPECT_FALSE(shown.contains("Sąskaitą išrašė:  Ona"));
}

TEST(InvoiceReport, LongInvoicesBreakPagesWithTheHeaderRepeated) {
    InvoiceReportInput in = input();
    in.lines.clear();
    for (int i = 0; i < 80; ++i)
        in.lines << reportLine(1, 21, 0, 1, 0.21);
    const core::PageDescription d = DescribeReport(BuildInvoiceReport(in));
    // The checks below say something about page breaks only if there is a second page, so the test
    // stops here without one.
    ASSERT_GE(d.pageCount(), 2);
    int titles = 0;
    int headers = 0;
    for (int p = 0; p < d.pageCount(); ++p)
        for (const core::PageItem &i : d.page(p)) {
            // Each comparison adds 0 or 1. The title must come out once in the whole document, the
            // column header once per page.
            titles += i.text == QStringLiteral("PVM SĄSKAITA FAKTŪRA");
            headers += i.text == QStringLiteral("Pavadinimas");
            EXPECT_LE(i.rect.bottom(), 1123 - 38) << i.text.toStdString();
        }
    EXPECT_EQ(titles, 1);
    EXPECT_EQ(headers, d.pageCount());
    EXPECT_TRUE(texts(BuildInvoiceReport(in)).contains("80."));
}

