/*
 * Checks the tax form files as text: rounding and cleaning of values, the paging of the XML forms,
 * the files written to disk, the start of the form filler and the CSV export. Small builders
 * supply a header, a company and numbered rows whose amounts follow from the row number, so an
 * expected value can be worked out by hand. The XML is read back through pages() and values(),
 * which return plain string lists in file order, and expectSoundFile() compares the declared
 * counts with the content. Complete outputs are also held against golden files, so a deliberate
 * change of format needs those updated too.
 */
#include "platform/process/launcher.h"
#include "support/golden.h"
#include "support/hostile_texts.h"
#include "tax/forms/form0471_xml.h"
#include "tax/forms/goods_list_xml.h"
#include "tax/forms/invoice_form_xml.h"
#include "tax/forms/tax_form_csv.h"
#include "tax/forms/tax_form_text.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

using tax::AmountFormat;
using tax::InvoiceFormLayout;
using tax::RegisterRow;

// The input is untidy on purpose: outer blanks, mixed case, an ampersand, and a VAT code with a
// lower-case "lt" and two blanks. The fill date lies in April while the period is March, so a test
// can tell which of the two a form used.
tax::TaxFormHeader header() {
    tax::TaxFormHeader h;
    h.Pavadinimas = QStringLiteral("  UAB „Šaltinis“ & Co  ");
    h.PVMmokKodas = QStringLiteral("lt  100001234567");
    h.RegistracijosNr = QStringLiteral("300123456");
    h.PildymoData = QDate(2024, 4, 10);
    h.NuoDatos = QDate(2024, 3, 1);
    h.IkiDatos = QDate(2024, 3, 31);
    h.Pozymis = 0;
    return h;
}

// Row i has the sum 100*i + 0.5 and the VAT 21.1*i, so row 7 has 700.5 and 147.7. The day of the
// month is i too, so n must stay within 31. Row 1 carries XML special characters in its number and
// is the only one with PVMpoz 1; row 2 has a name with quotes, brackets and a letter outside the
// Lithuanian alphabet.
std::vector<RegisterRow> invoices(int n) {
    std::vector<RegisterRow> rows;
    for (int i = 1; i <= n; ++i) {
        RegisterRow r;
        r.EilNr = i;
        r.FakturosData = QDate(2024, 3, i);
        r.SerijaNr = i == 1 ? QStringLiteral("A<1&2") : QStringLiteral("abc-%1").arg(i);
        r.Suma = 100 * i + 0.5;  // halves go up: 100.5 gives 101
        r.PVMSuma = 21.1 * i;
        r.Klientas = QStringLiteral("LT10000%1").arg(i);
        r.Pavadinimas = i == 2 ? QStringLiteral("Ąžuolas <é>; \"Geras\"") : QStringLiteral("Pirkėjas %1").arg(i);
        r.PVMpoz = i == 1 ? 1 : 0;
        rows.push_back(r);
    }
    return rows;
}

// Every page's name, number and field count, in file order.
QStringList pages(const QByteArray &xml) {
    QStringList out;
    QXmlStreamReader r(xml);
    QString page;
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement()) continue;
        // The page label is kept until the Fields element inside that page supplies the count,
        // giving entries such as "FR0672P 2:65".
        if (r.name() == u"Page")
            page = r.attributes().value(QStringLiteral("PageDefName")).toString() + u' ' + r.attributes().value(QStringLiteral("PageNumber")).toString();
        else if (r.name() == u"Fields")
            out << page + u':' + r.attributes().value(QStringLiteral("Count")).toString();
    }
    // atEnd() also turns true on a parse error, so the loop stops on broken XML and only
    // hasError() tells that from a normal end.
    EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
    return out;
}

// The value of every field of that name, in file order.
QStringList values(const QByteArray &xml, const QString &name) {
    QStringList out;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        r.readNext();
        // An empty field adds an empty string, while a page without the field adds nothing. The
        // length of the list therefore shows how many pages carry the field. Entities come back
        // decoded, so escaping has to be checked on the raw bytes.
        if (r.isStartElement() && r.name() == u"Field" && r.attributes().value(QStringLiteral("Name")) == name)
            out << r.readElementText();
    }
    return out;
}

// Well-formed XML in valid UTF-8.
void expectWellFormed(const QByteArray &xml) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    (void)utf8.decode(xml);
    EXPECT_FALSE(utf8.hasError());
    QXmlStreamReader r(xml);
    while (!r.atEnd()) r.readNext();
    EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
}

// Well-formed XML, valid UTF-8, and the counts agree with what follows them.
void expectSoundFile(const QByteArray &xml) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    (void)utf8.decode(xml);
    EXPECT_FALSE(utf8.hasError());
    QXmlStreamReader r(xml);
    // The -1 start values cannot equal a real count, so a file without a Pages element fails the
    // last comparison instead of passing with zero pages.
    int declared = -1, fields = 0, pagesDeclared = -1, pageCount = 0;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == u"Pages") pagesDeclared = r.attributes().value(QStringLiteral("Count")).toInt();
        if (r.isStartElement() && r.name() == u"Page") ++pageCount;
        // Counting restarts at each Fields element and is compared at its end tag, so a wrong
        // count on one page is not hidden by another page.
        if (r.isStartElement() && r.name() == u"Fields") {
            declared = r.attributes().value(QStringLiteral("Count")).toInt();
            fields = 0;
        }
        if (r.isStartElement() && r.name() == u"Field") ++fields;
        if (r.isEndElement() && r.name() == u"Fields") EXPECT_EQ(fields, declared);
    }
    EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
    EXPECT_EQ(pageCount, pagesDeclared);
}

// Checks the value conversions that the form writers depend on, without any XML around them.
TEST(TaxFormText, RoundingDatesUpperCaseAndCleaning) {
    struct Round {
        double x, whole;
    };
    // Halves move away from zero, so -2.5 gives -3. The values 3.4996 and 0.49951 would go up if
    // they were first rounded to three decimals (3.500 and 0.500); the expected 3 and 0 rule out
    // such a step.
    for (const Round &c : {Round{2.5, 3}, Round{-2.5, -3}, Round{3.4996, 3}, Round{-3.5, -4}, Round{2.4994, 2},
                           Round{0.49951, 0}, Round{151.0, 151}}) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(tax::RoundHalfUp(c.x), c.whole);
    }
    EXPECT_EQ(tax::TaxFormDateText(QDate(2024, 3, 5)), QStringLiteral("2024-03-05"));
    // The date 1901-01-01 is treated as no date and gives the same empty text as an invalid QDate.
    EXPECT_EQ(tax::TaxFormDateText(QDate(1901, 1, 1)), QString());
    EXPECT_EQ(tax::TaxFormDateText(QDate()), QString());
    // The Lithuanian letters and a to z are raised, but é stays as it is, so this is not a general
    // Unicode upper-casing.
    EXPECT_EQ(tax::UpperCaseLtText(QStringLiteral("ąčęėįšųūž abc é")), QStringLiteral("ĄČĘĖĮŠŲŪŽ ABC é"));
    struct Clean {
        const char *in, *out;
    };
    // An ampersand becomes "IR". Doubled apostrophes, runs of quotes and doubled commas, even with
    // a blank between them, each end as one double quote. Runs of blanks shrink to one, and the
    // punctuation in the last case is dropped.
    for (const Clean &c : {Clean{"UAB „ŠALTINIS“ & CO", "UAB „ŠALTINIS“ IR CO"}, Clean{"A''B", "A\"B"},
                           Clean{"A\"\"\"B", "A\"B"}, Clean{"A,,B", "A\"B"}, Clean{"A, ,B", "A\"B"},
                           Clean{"A    B", "A B"}, Clean{"<A>[B]:C;!?#$%^~`", "ABC"}}) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(tax::CleanTaxFormText(QString::fromUtf8(c.in)), QString::fromUtf8(c.out));
    }
}

// In layout 1 the first page holds six invoices and a continuation page eight. Six invoices
// therefore give one page and E14 "0"; the seventh opens page 2 and makes E14 "1". The field count
// of a page stays fixed because unused rows are still written. Amounts appear here in whole units:
// 100.5 as 101 and 700.5 as 701.
TEST(TaxFormXml, IssuedLayoutOnePagesAndFillerRows) {
    const QByteArray six = tax::InvoiceFormXml(header(), invoices(6), true, InvoiceFormLayout::Layout1, AmountFormat::Point);
    EXPECT_EQ(pages(six), QStringList({"FR0672 1:52"}));
    EXPECT_EQ(values(six, QStringLiteral("E14")), QStringList({"0"}));
    const QByteArray seven =
        tax::InvoiceFormXml(header(), invoices(7), true, InvoiceFormLayout::Layout1, AmountFormat::Point);
    EXPECT_EQ(pages(seven), QStringList({"FR0672 1:52", "FR0672P 2:65"}));
    EXPECT_EQ(values(seven, QStringLiteral("E14")), QStringList({"1"}));
    // The 7th invoice, then 7 filler rows.
    EXPECT_EQ(values(seven, QStringLiteral("E10-1")), QStringList({"101", "701"}));
    // The first page has no eighth row, so the list has one entry, the empty one of the last
    // filler row on page 2.
    EXPECT_EQ(values(seven, QStringLiteral("E10-8")), QStringList({""}));
    // Invoice 2 stands in the second row of page 1; the second row of page 2 is already filler.
    EXPECT_EQ(values(seven, QStringLiteral("E7-2")), QStringList({"2", ""}));
    EXPECT_EQ(values(seven, QStringLiteral("LapoNr")), QStringList({"2"}));
    EXPECT_EQ(values(seven, QStringLiteral("E6")), QStringList({"1", "1"}));
    // Names upper-cased, cleaned and escaped; the VAT code without "lt".
    EXPECT_EQ(values(seven, QStringLiteral("B_MM_Pavad")), QStringList({"UAB „ŠALTINIS“ IR CO"}));
    // The VAT code is repeated on the continuation page, unlike the company name, which is
    // expected once.
    EXPECT_EQ(values(seven, QStringLiteral("B_MM_PVM")), QStringList({"100001234567", "100001234567"}));
    // The invoice number is upper-cased but not cleaned: "<" and "&" survive in it, whereas the
    // customer name below loses its brackets and semicolon.
    EXPECT_EQ(values(seven, QStringLiteral("E9-1")), QStringList({"A<1&2", "ABC-7"}));
    EXPECT_EQ(values(seven, QStringLiteral("E13-2")), QStringList({"ĄŽUOLAS é \"GERAS\"", ""}));
    expectSoundFile(seven);
    // values() decodes entities, so the escaped form can only be seen in the raw bytes.
    EXPECT_TRUE(seven.contains("<Field Name=\"E9-1\">A&lt;1&amp;2</Field>\n"));
    EXPECT_TRUE(seven.contains("\xC5\xA0"));  // Š in two bytes
    testsupport::expectMatchesGolden(QString::fromUtf8(seven), QStringLiteral("tax/fr0672_layout1.ffdata"));
}

// In layout 2 the first page holds header fields only and the invoices follow four to a page. Five
// invoices thus need pages 2 and 3, the second of them with one invoice and three filler rows.
TEST(TaxFormXml, LayoutTwoHeaderPageAndRowsOfFour) {
    const QByteArray received =
        tax::InvoiceFormXml(header(), invoices(5), false, InvoiceFormLayout::Layout2, AmountFormat::Comma);
    EXPECT_EQ(pages(received), QStringList({"FR0671 1:10", "FR0671P 2:41", "FR0671P 3:41"}));
    EXPECT_EQ(values(received, QStringLiteral("E14")), QStringList({"2"}));
    // LapoNr counts the continuation pages from 1, while PageNumber in the same file runs on from
    // the first page as 2 and 3. In layout 1 the first continuation page has LapoNr 2.
    EXPECT_EQ(values(received, QStringLiteral("LapoNr")), QStringList({"1", "2"}));
    // Row 1 of the two pages holds invoices 1 and 5. This layout keeps two decimals, so 100.5 is
    // written as "100,50" and not rounded to 101.
    EXPECT_EQ(values(received, QStringLiteral("P10-1")), QStringList({"100,50", "500,50"}));
    EXPECT_EQ(values(received, QStringLiteral("P10-2")), QStringList({"200,50", ""}));
    // On the received form P16 is "0" even for the filler row on page 3; on the issued form below,
    // a filler row leaves P16 empty.
    EXPECT_EQ(values(received, QStringLiteral("P16-2")), QStringList({"0", "0"}));
    expectSoundFile(received);
    testsupport::expectMatchesGolden(QString::fromUtf8(received), QStringLiteral("tax/fr0671_layout2.ffdata"));

    const QByteArray issued = tax::InvoiceFormXml(header(), invoices(2), true, InvoiceFormLayout::Layout2, AmountFormat::Point);
    // An issued continuation page has 46 fields where a received one has 41, so the two forms need
    // separate expectations.
    EXPECT_EQ(pages(issued), QStringList({"FR0672 1:10", "FR0672P 2:46"}));
    // PVMpoz 1 puts the VAT in P11 and P16; 0 writes "0"; a filler row nothing.
    EXPECT_EQ(values(issued, QStringLiteral("P11-1")), QStringList({"21.10"}));
    EXPECT_EQ(values(issued, QStringLiteral("P16-1")), QStringList({"21.10"}));
    EXPECT_EQ(values(issued, QStringLiteral("P16-2")), QStringList({"0"}));
    EXPECT_EQ(values(issued, QStringLiteral("P16-3")), QStringList({""}));
    // Row 3 is filler here, since there are only two invoices, and P17 still holds "0" where P16
    // is empty.
    EXPECT_EQ(values(issued, QStringLiteral("P17-3")), QStringList({"0"}));
}

// The first page takes nine rows, so ten rows are the smallest number that opens a continuation
// page. The rows also cover a triangular trade, an amount that rounds to zero and a second amount.
TEST(TaxFormXml, Eu564PagesAndTriangularTrade) {
    std::vector<tax::Eu564Row> rows;
    for (int i = 1; i <= 10; ++i) {
        tax::Eu564Row r;
        r.EilNr = i;
        r.Valstybe = QStringLiteral("PL");
        r.Tpkodas = QStringLiteral("52100%1").arg(i);
        // Row 2 rounds to zero and is expected as an empty field rather than "0". Row 10 gives
        // 1000.5 * 10 = 10005, which needs no rounding.
        r.Suma = i == 2 ? 0.004 : 1000.5 * i;
        r.Suma2 = i == 3 ? 50.10 : 0;
        rows.push_back(r);
    }
    // For a triangular row both amounts go into E18 as one figure and E13 stays empty. 100.40 +
    // 50.10 = 150.50 gives 151; rounding the two parts first would give 100 + 50 = 150.
    rows[0].TrikampP = true;
    rows[0].Suma = 100.40;
    rows[0].Suma2 = 50.10;
    const QByteArray nine = tax::Eu564FormXml(header(), {rows.begin(), rows.begin() + 9});
    EXPECT_EQ(pages(nine), QStringList({"FR0564 1:66"}));
    const QByteArray ten = tax::Eu564FormXml(header(), rows);
    EXPECT_EQ(pages(ten), QStringList({"FR0564 1:66", "FR0564P 2:104"}));
    EXPECT_EQ(values(ten, QStringLiteral("E17")), QStringList({"1"}));
    EXPECT_EQ(values(ten, QStringLiteral("E18-1")), QStringList({"151", ""}));
    EXPECT_EQ(values(ten, QStringLiteral("E13-1")), QStringList({"", "10005"}));
    EXPECT_EQ(values(ten, QStringLiteral("E13-2")), QStringList({"", ""}));  // 0.004, then a filler row
    // Row 3 has a second amount of 50.10, written as 50; the third row of page 2 is filler.
    EXPECT_EQ(values(ten, QStringLiteral("E14-3")), QStringList({"50", ""}));
    EXPECT_EQ(values(ten, QStringLiteral("B_ML_Metai")), QStringList({"2024", "2024"}));
    // The month is that of the period, 03, and not that of the fill date, which lies in April.
    // Both pages carry it.
    EXPECT_EQ(values(ten, QStringLiteral("B_ML_Menuo")), QStringList({"03", "03"}));
    expectSoundFile(ten);
    testsupport::expectMatchesGolden(QString::fromUtf8(ten), QStringLiteral("tax/fr0564.ffdata"));
}

// The steps share one folder and build on each other: what an earlier call left on disk is what a
// later refusal must leave unchanged. Reordering them changes the expected contents.
TEST(TaxFormFiles, TwinTargetDirectModeAndRefusals) {
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("FR0672.ffdata"));
    // The marker text keeps a file that cannot be opened apart from one that is empty.
    const auto read = [](const QString &path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    };
    tax::TaxFormFiles r =
        tax::WriteInvoiceFormXml(target, header(), invoices(2), true, InvoiceFormLayout::Layout1, false, AmountFormat::Point);
    ASSERT_EQ(r.status, tax::TaxFormFiles::Status::Written);
    EXPECT_EQ(r.twin, dir.filePath(QStringLiteral("FR0672.TXT")));
    EXPECT_EQ(r.message, QStringLiteral("Duomenys VMI deklaracijai suformuoti !\r\n\r\nByla: ") + target);
    // The target uses LF and the twin CR LF, with otherwise equal content. The equal counts below
    // show that the twin has no LF without a CR before it.
    const QByteArray lf = read(target), crlf = read(r.twin);
    EXPECT_FALSE(lf.contains('\r'));
    EXPECT_EQ(QByteArray(crlf).replace("\r\n", "\n"), lf);
    EXPECT_EQ(crlf.count('\n'), crlf.count("\r\n"));

    // "Terminal Serveris": the target alone, with CR LF.
    QFile::remove(r.twin);
    // The sixth argument is now true. The earlier twin has been removed first, so the check for a
    // missing FR0672.TXT shows that this call did not create one.
    r = tax::WriteInvoiceFormXml(target, header(), invoices(2), true, InvoiceFormLayout::Layout1, true, AmountFormat::Point);
    EXPECT_EQ(r.status, tax::TaxFormFiles::Status::Written);
    EXPECT_TRUE(r.twin.isEmpty());
    EXPECT_EQ(read(target), crlf);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("FR0672.TXT"))));

    // No rows: the message and no file; the earlier file stays.
    r = tax::WriteInvoiceFormXml(target, header(), {}, true, InvoiceFormLayout::Layout1, false, AmountFormat::Point);
    EXPECT_EQ(r.status, tax::TaxFormFiles::Status::NoData);
    EXPECT_EQ(r.message, QStringLiteral("Duomenų nėra !"));
    // The target still has the CR LF content of the direct write before it, so a call without rows
    // neither empties nor removes the file.
    EXPECT_EQ(read(target), crlf);

    // A target that cannot be replaced (a folder of that name): the message
    // with its name, the earlier twin kept.
    const QString blocked = dir.filePath(QStringLiteral("FR0671.ffdata"));
    // The inner folder makes the blocking folder non-empty, so it can be neither overwritten by a
    // file nor removed as an empty folder.
    ASSERT_TRUE(QDir().mkpath(blocked + QStringLiteral("/inside")));
    QFile old(dir.filePath(QStringLiteral("FR0671.TXT")));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("earlier");
    old.close();
    r = tax::WriteInvoiceFormXml(blocked, header(), invoices(2), false, InvoiceFormLayout::Layout1, false,
                                 AmountFormat::Point);
    EXPECT_EQ(r.status, tax::TaxFormFiles::Status::TargetBusy);
    EXPECT_EQ(r.message, QStringLiteral("Byla jau atidaryta !!!\r\n") + blocked);
    // The twin must not be replaced when the target fails, or the two files would describe
    // different data.
    EXPECT_EQ(read(dir.filePath(QStringLiteral("FR0671.TXT"))), QByteArray("earlier"));
    // Nothing left under a temporary name.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"FR0671.TXT", "FR0672.ffdata"}));
}

TEST(TaxFormFiles, FormFillerStartedWithTheFileAsItsOneArgument) {
    // The recorder takes the place of the real launcher while the scoped object lives, so no
    // program is started. It keeps path, arguments and folder for the checks and returns the
    // result set in startResult.
    process::RecordingLauncher rec;
    process::ScopedLauncher scoped(&rec);
    QString message;
    // An empty program path falls back to the default executable name. The file path contains
    // blanks and must arrive unquoted as a single argument, and its folder becomes the working
    // folder.
    EXPECT_TRUE(tax::StartFormFiller(QString(), QStringLiteral("/out/dir with blank/FR0672.ffdata"), &message));
    ASSERT_EQ(rec.calls.size(), 1u);
    EXPECT_EQ(rec.calls[0].path, QStringLiteral("FormFillerLight.exe"));
    EXPECT_EQ(rec.calls[0].arguments, QStringList({"/out/dir with blank/FR0672.ffdata"}));
    EXPECT_EQ(rec.calls[0].workingFolder, QStringLiteral("/out/dir with blank"));
    // The recorder now reports a missing program, which must turn into a false result and the
    // message for the user.
    rec.startResult = process::StartResult::NotFound;
    EXPECT_FALSE(tax::StartFormFiller(QStringLiteral("/opt/ff/ff.exe"), QStringLiteral("/out/FR0672.ffdata"), &message));
    EXPECT_EQ(message, QStringLiteral("Abbyy FormFiller 2.0 paleisti nepavyko !!!"));
}

}  // namespace

namespace {

// Compares the goods list byte by byte, so line ends, element order and empty elements are all
// fixed by this test.
TEST(GoodsListXml, LithuanianLettersEscapedValuesAndRegionalDecimals) {
    std::vector<tax::GoodsListRow> rows(2);
    rows[0] = {QStringLiteral("ąčęėįšųūž ĄŽ"), QStringLiteral("A&1"), QStringLiteral("<477>"), 3.5, 12};
    rows[1] = {QStringLiteral("Kava"), QStringLiteral("K2"), QString(), 1234.567, 0.5};
    // The arguments 2 and 0 are the decimals of price and quantity. The locale supplies the comma
    // but no thousands separator: 1234.567 becomes "1234,57". With no decimals the quantity 0.5
    // becomes "1".
    const QByteArray comma = tax::GoodsListXml(rows, 2, 0, QLocale(QLocale::Lithuanian, QLocale::Lithuania));
    EXPECT_EQ(comma, QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<list>\n<p>\n"
                                "<pavadinimas>\xC4\x85\xC4\x8D\xC4\x99\xC4\x97\xC4\xAF\xC5\xA1\xC5\xB3\xC5\xAB\xC5\xBE"
                                " \xC4\x84\xC5\xBD</pavadinimas>\n<kodas>A&amp;1</kodas>\n<barkodas>&lt;477&gt;</barkodas>\n"
                                "<kaina>3,50</kaina>\n<kiekis>12</kiekis>\n</p>\n<p>\n<pavadinimas>Kava</pavadinimas>\n"
                                "<kodas>K2</kodas>\n<barkodas></barkodas>\n<kaina>1234,57</kaina>\n<kiekis>1</kiekis>\n"
                                "</p>\n</list>\n"));
    expectWellFormed(comma);
    // With three quantity decimals 12 becomes "12.000", while the price keeps its own two.
    const QByteArray point = tax::GoodsListXml(rows, 2, 3, QLocale::c());
    EXPECT_TRUE(point.contains("<kaina>3.50</kaina>\n<kiekis>12.000</kiekis>"));
    // An empty list still gives a complete document, unlike the 0471 form, which returns no bytes
    // without rows.
    EXPECT_EQ(tax::GoodsListXml({}, 2, 0, QLocale::c()),
              QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<list>\n</list>\n"));

    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("Prekes.xml"));
    const tax::TaxFormFiles files = tax::WriteGoodsListXml(target, rows, 2, 0, QLocale::c());
    EXPECT_EQ(files.status, tax::TaxFormFiles::Status::Written);
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("Prekes.TXT"))));
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file on disk must equal the in-memory result for the same arguments; the TXT twin is
    // created beside it.
    EXPECT_EQ(f.readAll(), tax::GoodsListXml(rows, 2, 0, QLocale::c()));
}

}  // namespace

namespace {

// The address text sits in header.Vadovas, and that is what the form prints as B_MM_Adresas. The
// period start is passed as text with dots, not as a QDate.
tax::Form0471Company company0471() {
    tax::Form0471Company c;
    c.header.Pavadinimas = QStringLiteral("UAB „Šaltinis“ & Co");
    c.header.PVMmokKodas = QStringLiteral("300123456");
    c.header.Vadovas = QStringLiteral("Vilniaus g. 1, Kaunas");
    c.header.PildymoData = QDate(2024, 4, 10);
    c.phone = QStringLiteral("+370 600 00000");
    c.periodStart = QStringLiteral("2024.03.01");
    return c;
}

// An empty Valstybe marks a Lithuanian supplier and "PL" a foreign one; the foreign rows come
// last. EilNr and Suma run on across both groups, so with three local rows the first foreign one
// has EilNr 4 and 224.2 * 4 = 896.80.
std::vector<tax::Form0471Row> rows0471(int local, int foreign) {
    std::vector<tax::Form0471Row> rows;
    for (int i = 1; i <= local + foreign; ++i) {
        tax::Form0471Row r;
        r.EilNr = i;
        r.Valstybe = i > local ? QStringLiteral("PL") : QString();
        r.PajKodas = QStringLiteral("0%1").arg(i);
        r.TpKodas = QStringLiteral("1000%1").arg(i);
        r.TPav = i == 1 ? QStringLiteral("ŽALIA <&> UAB") : QStringLiteral("TIEKĖJAS %1").arg(i);
        r.Adresas = QStringLiteral("GATVĖ %1").arg(i);
        r.Suma = 224.2 * i;
        rows.push_back(r);
    }
    return rows;
}

// Lithuanian and foreign rows go to separate page sequences. Page 1 takes two local rows, so the
// third opens FR0471P; foreign pages take four, so the fifth opens FR0471PUP. Page numbers and row
// numbers start again at 1 in the foreign part.
TEST(Form0471Xml, FirstVersionLithuanianAndForeignParts) {
    const QByteArray xml = tax::Form0471Xml(company0471(), rows0471(3, 5), false, QLocale::c());
    EXPECT_EQ(pages(xml), QStringList({"FR0471 1:34", "FR0471P 2:78", "FR0471PU 1:66", "FR0471PUP 2:66"}));
    EXPECT_TRUE(xml.contains("<Pages Count=\"4\">"));
    EXPECT_EQ(values(xml, QStringLiteral("P11-1")), QStringList({"3"}));
    EXPECT_EQ(values(xml, QStringLiteral("P11-2")), QStringList({""}));
    EXPECT_EQ(values(xml, QStringLiteral("P24-6")), QStringList({"0"}));  // an empty row keeps its "0"
    EXPECT_EQ(values(xml, QStringLiteral("PU11-1")), QStringList({"1", "5"}));
    // The printed number is the position within the foreign part: the row with EilNr 5 is its
    // second and shows "2". The second foreign page holds one row, so its row 2 is empty.
    EXPECT_EQ(values(xml, QStringLiteral("PU11-2")), QStringList({"2", ""}));
    EXPECT_EQ(values(xml, QStringLiteral("PU22-1")), QStringList({"PL", "PL"}));
    // These are the foreign rows 1 and 5, with EilNr 4 and 8: 224.2 * 4 and 224.2 * 8.
    EXPECT_EQ(values(xml, QStringLiteral("PU15-1")), QStringList({"896.80", "1793.60"}));
    EXPECT_EQ(values(xml, QStringLiteral("LapoNr")), QStringList({"1", "1", "2"}));
    EXPECT_EQ(values(xml, QStringLiteral("B_MM_Pavad")), QStringList({"UAB „ŠALTINIS“ IR CO"}));
    EXPECT_EQ(values(xml, QStringLiteral("B_MM_Adresas")), QStringList({"VILNIAUS G. 1, KAUNAS"}));
    // Supplier names are escaped but not cleaned, so "<&>" survives here while the company name
    // has its ampersand replaced by "IR".
    EXPECT_EQ(values(xml, QStringLiteral("E13-1")), QStringList({"ŽALIA <&> UAB"}));
    EXPECT_EQ(values(xml, QStringLiteral("B_ML_Metai")), QStringList({"2024", "2024", "2024", "2024"}));
    expectSoundFile(xml);
    testsupport::expectMatchesGolden(QString::fromUtf8(xml), QStringLiteral("tax/fr0471.ffdata"));
    // The regional separator in the first version.
    const QByteArray comma =
        tax::Form0471Xml(company0471(), rows0471(1, 0), false, QLocale(QLocale::Lithuanian, QLocale::Lithuania));
    EXPECT_EQ(values(comma, QStringLiteral("E15-1")), QStringList({"224,20"}));
}

// Version five differs in paging, field counts and number format. Page 1 still takes two
// Lithuanian rows, but the next page takes five: rows 3 to 7 fill page 2 and row 8 opens page 3.
TEST(Form0471Xml, VersionFivePagesAndShortCases) {
    const QByteArray v05 = tax::Form0471Xml(company0471(), rows0471(8, 1), true);
    EXPECT_EQ(pages(v05), QStringList({"FR0471 1:28", "FR0471P 2:55", "FR0471P 3:55", "FR0471PU 1:44"}));
    EXPECT_EQ(values(v05, QStringLiteral("LapoNr")), QStringList({"1", "2", "1"}));
    EXPECT_EQ(values(v05, QStringLiteral("P11-1")), QStringList({"3", "8"}));
    EXPECT_EQ(values(v05, QStringLiteral("P12_1-2")), QStringList({"1", ""}));  // an empty row leaves 12_1 empty
    // No locale is passed for this version, and the amount still has a comma: 224.2 * 2 = 448.40
    // is written as "448,40".
    EXPECT_EQ(values(v05, QStringLiteral("E15-2")), QStringList({"448,40"}));
    // An empty list means that the field is absent from all pages; a field without text would give
    // a list with an empty string.
    EXPECT_TRUE(values(v05, QStringLiteral("B_UzpildData")).isEmpty());
    expectSoundFile(v05);

    // One Lithuanian row: page 1 with an empty row, closed by the two form fields.
    const QByteArray one = tax::Form0471Xml(company0471(), rows0471(1, 0), false, QLocale::c());
    // The page keeps its 34 fields with one row as with two, because the unused row is written out
    // empty.
    EXPECT_EQ(pages(one), QStringList({"FR0471 1:34"}));
    EXPECT_TRUE(one.contains("<Field Name=\"E29-2\"></Field>\n<Field Name=\"B_FormNr\"></Field>\n"
                             "<Field Name=\"B_FormVerNr\"></Field>\n</Fields>"));
    // Foreign rows only: page 1 still carries the company and two empty rows.
    std::vector<tax::Form0471Row> foreign = rows0471(0, 2);
    const QByteArray abroad = tax::Form0471Xml(company0471(), foreign, false, QLocale::c());
    EXPECT_EQ(pages(abroad), QStringList({"FR0471 1:34", "FR0471PU 1:66"}));
    EXPECT_EQ(values(abroad, QStringLiteral("E11-1")), QStringList({""}));
    // The company code stands on both the Lithuanian and the foreign first page, even though the
    // former has no supplier.
    EXPECT_EQ(values(abroad, QStringLiteral("B_MM_ID")), QStringList({"300123456", "300123456"}));
    // No rows: no file.
    EXPECT_TRUE(tax::Form0471Xml(company0471(), {}, false).isEmpty());
}

// Names holding characters XML 1.0 does not allow: every form file still
// parses, the written file too, and the letters around them stay.
TEST(TaxFormXml, EveryWriterParsesWithNamesHoldingForbiddenCharacters) {
    // Seven invoices are used so that layout 1 reaches its continuation page. The name is placed
    // both in fields that are cleaned and in fields that are only escaped, since the two take
    // different paths into the XML.
    for (const auto &[label, name] : testsupport::HostileTexts()) {
        SCOPED_TRACE(label);
        tax::TaxFormHeader h = header();
        h.Pavadinimas = name;
        std::vector<RegisterRow> rows = invoices(7);
        rows[0].Pavadinimas = name;
        rows[1].SerijaNr = name;
        std::vector<tax::Eu564Row> eu(2);
        eu[0] = {1, QStringLiteral("PL"), name, 10, 0, false};
        eu[1] = {2, name, QStringLiteral("PL1"), 5, 5, true};
        tax::Form0471Company c = company0471();
        c.header.Pavadinimas = name;
        std::vector<tax::Form0471Row> r0471 = rows0471(2, 2);
        // With two local and two foreign rows, index 0 falls in the Lithuanian part and index 3 in
        // the foreign one, so both parts receive the name.
        r0471[0].TPav = name;
        r0471[3].Adresas = name;
        std::vector<tax::GoodsListRow> goods(1);
        goods[0] = {name, name, name, 1.5, 2};
        // The order matters: the check after the loop takes index 5, the first version of the 0471
        // form.
        const QByteArray files[] = {
            tax::InvoiceFormXml(h, rows, true, InvoiceFormLayout::Layout1, AmountFormat::Point),
            tax::InvoiceFormXml(h, rows, false, InvoiceFormLayout::Layout1, AmountFormat::Point),
            tax::InvoiceFormXml(h, rows, true, InvoiceFormLayout::Layout2, AmountFormat::Comma),
            tax::InvoiceFormXml(h, rows, false, InvoiceFormLayout::Layout2, AmountFormat::Point),
            tax::Eu564FormXml(h, eu),
            tax::Form0471Xml(c, r0471, false, QLocale::c()),
            tax::Form0471Xml(c, r0471, true),
            tax::GoodsListXml(goods, 2, 0, QLocale::c()),
        };
        for (const QByteArray &xml : files) {
            ASSERT_FALSE(xml.isEmpty());
            expectWellFormed(xml);
        }
        // value(0) returns an empty string when the list is empty, so this fails both when the
        // field is missing and when the name was dropped entirely.
        EXPECT_FALSE(values(files[5], QStringLiteral("E13-1")).value(0).isEmpty());
        // What the writer puts on disk parses as well.
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("FR0672.ffdata"));
        const tax::TaxFormFiles written =
            tax::WriteInvoiceFormXml(target, h, rows, true, InvoiceFormLayout::Layout1, false, AmountFormat::Point);
        ASSERT_EQ(written.status, tax::TaxFormFiles::Status::Written);
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        expectWellFormed(f.readAll());
    }
}

}  // namespace

namespace {

// The selections' CSV files: every hostile name one field of its record, the
// records and fields those of a plain name.
TEST(TaxFormCsvNames, EveryNameStaysOneFieldOfItsRecord) {
    // One layout object serves the writer's expected text and the reader, so both use the same
    // separator and quoting rules.
    const delimited::Layout layout = delimited::SemicolonLayout();
    for (const auto &[label, name] : testsupport::HostileTexts()) {
        SCOPED_TRACE(label);
        const QByteArray csv = tax::TaxFormCsv({name, name, name, name, QDate(2024, 3, 31)}, {name, QStringLiteral("Suma")},
                                               {{QStringLiteral("1"), name, QStringLiteral("2.00")}});
        const QList<QStringList> records = testsupport::ReadDelimited(csv, layout);
        // A fatal check, because the at() calls below need four records: title, header data,
        // column names and one row. A line break leaking out of a name would raise the count.
        ASSERT_EQ(records.size(), 4);
        // The expected text is the name as it is stored in a field, which need not equal the raw
        // name; the comparisons below use this form throughout.
        const QString written = testsupport::WrittenField(name, layout);
        EXPECT_EQ(records.at(0).size(), 2);
        EXPECT_EQ(records.at(1), QStringList({written, QStringLiteral("Laikotarpis"), written,
                                              QStringLiteral("Pildymo data"), written}));
        EXPECT_EQ(records.at(2), QStringList({written, QStringLiteral("Suma")}));
        EXPECT_EQ(records.at(3), QStringList({QStringLiteral("1"), written, QStringLiteral("2.00")}));
    }
}

}  // namespace
