/*
 * Renders invoice reports to pictures and HTML and checks the pages, then does the same through
 * whole e-mail runs that write files to a folder. The first test hands the result of smallReport
 * straight to RenderReportPages and needs no database. The ReportRunPages tests take the longer
 * path: heads go into the fixture's tables, work-list rows with the same numbers, date and buyer
 * go to RunEmailFiles, and a ReportPageRenderer is passed in to make the pages.
 */
#include "sales/email/ui/report_pages.h"

#include "../../invoice_fixture.h"
#include "support/table_rows.h"
#include "support/printing_windows.h"

#include <QDir>
#include <QElapsedTimer>
#include <QImage>

#include <cstdio>

using namespace sales::email;

namespace {

// The marked work-list row of invoice `n` of buyer 5 dated 2024.03.01.
EmailRunRow markedRow(int n) {
    EmailRunRow r;
    r.invoiceNumber = n;
    r.date = QStringLiteral("2024.03.01");
    r.client = 5;
    r.email = QStringLiteral("a@x.lt");
    r.marked = true;
    return r;
}

// Only the number of lines varies, and with it the number of pages. The buyer name holds an
// ampersand and angle brackets so that HTML escaping can be checked. The amounts of a line agree:
// 2 x 0.50 = 1.00, and 21 % of that is 0.21.
BandedReport smallReport(int lines) {
    InvoiceReportInput in;
    in.series = QStringLiteral("AB");
    in.number = QStringLiteral("123");
    in.dateWords = QStringLiteral("2024 m. kovo 1 d.");
    in.company.name = QStringLiteral("UAB Tarvelis");
    in.company.address = QStringLiteral("Gedimino pr. 1, Vilnius");
    in.company.companyCode = QStringLiteral("123456789");
    in.company.vatCode = QStringLiteral("LT123456789");
    in.company.account = QStringLiteral("LT121000011101001000");
    in.buyerName = QStringLiteral("Tom & Jerry <UAB>");
    in.buyerStreet = QStringLiteral("Laisvės al. 5");
    in.buyerCity = QStringLiteral("Kaunas");
    in.currencySign = QStringLiteral("EUR");
    in.currencyCents = QStringLiteral("ct");
    in.termsText = QStringLiteral("Mokėjimo sąlygos:     Apmokėti iki 2024.03.31");
    for (int i = 0; i < lines; ++i) {
        InvoiceReportLine l;
        l.name = QStringLiteral("Prekė");
        l.unit = QStringLiteral("vnt.");
        l.Prkiekis = 2;
        l.VKaina = 0.5;
        l.Vsuma = 1;
        l.PVMsuma = 0.21;
        l.vatCode = 1;
        l.rate.found = true;
        l.rate.first = 21;
        in.lines << l;
    }
    return BuildInvoiceReport(in);
}

}  // namespace

TEST(ReportPages, PicturesAndHtmlPerPage) {
    const BandedReport report = smallReport(80);
    // The checks below read the second page, so a report that fits on one page has to stop the
    // test here.
    ASSERT_EQ(report.pageCount(), 2);
    const QList<QByteArray> jpeg = RenderReportPages(report, FileFormat::Jpg);
    ASSERT_EQ(jpeg.size(), 2);
    // The formats are told apart by their leading bytes: FF D8 opens a JPEG, BM a bitmap, and GIF8
    // is common to GIF87a and GIF89a.
    EXPECT_TRUE(jpeg[0].startsWith("\xff\xd8"));
    const QImage image = QImage::fromData(jpeg[1], "JPEG");
    EXPECT_EQ(image.size(), QSize(794, 1123));
    EXPECT_TRUE(RenderReportPages(report, FileFormat::Bmp).first().startsWith("BM"));
    const QList<QByteArray> gif = RenderReportPages(report, FileFormat::Gif);
    ASSERT_EQ(gif.size(), 2);
    EXPECT_TRUE(gif[0].startsWith("GIF8"));
    const QImage decoded = QImage::fromData(gif[0], "GIF");
    ASSERT_EQ(decoded.size(), QSize(794, 1123));
    EXPECT_EQ(decoded.pixel(5, 5), qRgb(255, 255, 255));
    // Counts dark pixels over the full width of rows 30 to 69. More than 200 of them show that
    // text was drawn, which the size and the white corner alone would not tell from an empty page.
    int dark = 0;
    for (int y = 30; y < 70; ++y)  // the title
        for (int x = 0; x < decoded.width(); ++x)
            dark += qGray(decoded.pixel(x, y)) < 100;
    EXPECT_GT(dark, 200);
    // Emf gives an empty list, not blank pages.
    EXPECT_TRUE(RenderReportPages(report, FileFormat::Emf).isEmpty());

    const QList<QByteArray> html = RenderReportPages(report, FileFormat::Htm);
    ASSERT_EQ(html.size(), 2);
    const QString page1 = QString::fromUtf8(html[0]);
    EXPECT_TRUE(page1.contains("Tom &amp; Jerry &lt;UAB&gt;"));
    EXPECT_TRUE(page1.contains("<meta charset=\"utf-8\">"));
    EXPECT_TRUE(page1.contains(QStringLiteral("Prekė")));
    EXPECT_FALSE(QString::fromUtf8(html[1]).contains("PVM SĄSKAITA FAKTŪRA"));
    // When the variable names a file, the first JPEG page is kept there for viewing. It changes no
    // check, and a file that cannot be opened is passed over.
    if (!qEnvironmentVariableIsEmpty("KEEP_REPORT_JPEG")) {
        QFile f(qEnvironmentVariable("KEEP_REPORT_JPEG"));
        if (f.open(QIODevice::WriteOnly))
            f.write(jpeg[0]);
    }
}

class ReportRunPages : public salestest::InvoiceFixture {};

TEST_F(ReportRunPages, TwoInvoicesAsHtmlFiles) {
    addRow("Pirktiek.db", {{"Tpkodas", 5}, {"TPav", "Pirkėjas"}});
    // Both invoices go to the same buyer and address, so only the invoice number in the file name
    // keeps their files apart.
    for (int n : {1, 2})
        addRow("pard1.db", {{"FaktNr", n}, {"FaktD", "2024.03.01"}, {"TpKodas", 5}, {"Suma", 10.0}, {"TPoz", "T"}});
    QTemporaryDir mail;
    EmailRunSettings s;
    s.dataFolder = dataFolder();
    s.folder = mail.path();
    QList<EmailRunRow> rows;
    for (int n : {1, 2}) {
        rows << markedRow(n);
    }
    // The braces matter: with round brackets this would declare a function instead of a renderer.
    ReportPageRenderer renderer{ReportOptions()};
    const EmailRunResult r = RunEmailFiles(s, rows, &renderer);
    ASSERT_EQ(r.status, EmailRunResult::Done);
    EXPECT_EQ(r.written, (QStringList{"a@x.lt(1)0001.htm", "a@x.lt(2)0001.htm", "KVD_INFO.XML"}));
    QFile page(QDir(mail.path()).filePath("a@x.lt(2)0001.htm"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(page.readAll()).contains("Pirkėjas"));
}

// A measurement, run by hand: 200 marked invoices of 10 lines each.
TEST_F(ReportRunPages, DISABLED_TwoHundredInvoicesTimed) {
    addRow("Pirktiek.db", {{"Tpkodas", 5}, {"TPav", "Pirkėjas"}});
    addRow("pvm.db", {{"PVMKod", 1}, {"PVMPr1", 21.0}});
    addRow("prekes.db", {{"PrKodas", 100}, {"PrPav", "Kėdė"}, {"Vienet", "vnt."}});
    QList<EmailRunRow> rows;
    {
        // The rows are gathered first and inserted with one call per table. Each head agrees with
        // its lines: 10 x (10.00 + 2.10) = 121.00.
        QList<testsupport::FieldValues> heads, lines;
        for (int n = 1; n <= 200; ++n) {
            heads.append({{"FaktNr", n}, {"FaktD", "2024.03.01"}, {"TpKodas", 5}, {"Suma", 121.0}, {"TPoz", "T"}});
            for (int e = 1; e <= 10; ++e)
                lines.append({{"FaktNr", n}, {"EilNr", e}, {"PrKodas", 100}, {"PVM", 1}, {"Vsuma", 10.0}, {"PVMsuma", 2.1}});
        }
        testsupport::InsertRows(dataFolder(), "pard1.db", heads);
        testsupport::InsertRows(dataFolder(), "pard2.db", lines);
        for (int n = 1; n <= 200; ++n) rows << markedRow(n);
    }
    for (const FileFormat f : {FileFormat::Htm, FileFormat::Jpeg, FileFormat::Gif, FileFormat::Xml}) {
        // Each format gets a new folder and renderer, so no run meets the files of the one before.
        QTemporaryDir mail;
        EmailRunSettings s;
        s.dataFolder = dataFolder();
        s.folder = mail.path();
        s.format = f;
        ReportPageRenderer renderer{ReportOptions()};
        QElapsedTimer t;
        // The clock starts after the setup, so the time printed covers RunEmailFiles alone.
        t.start();
        const EmailRunResult r = RunEmailFiles(s, rows, &renderer);
        ASSERT_EQ(r.status, EmailRunResult::Done);
        std::printf("format %d: %lld ms for %d files\n", int(f), t.elapsed(), int(r.written.size()));
    }
}
