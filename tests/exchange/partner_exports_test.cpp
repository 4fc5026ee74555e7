// The partner exports of sales invoices. TELEMA and Norfa: the confirmed
// invoices of the period whose client has an ILN/GLN code (not those of a
// "G" payment term), the buyer's order from the sales order's newest
// version, kept in a work table of the window's own; each ticked invoice one
// file (and its ".TXT" twin) against golden files worked out by hand: one
// VAT group per code in first-use order, each group's own net, names
// escaped, UTF-8 whole for TELEMA; deleted invoices skipped, a busy file
// stops, no folder no file. Sanitex: a route bound (the client's or its
// department's), the picking request one order per ticked invoice and the
// receive request the quantity per goods item summed over them, against
// golden files; "ShipInvoice" adds its three elements; none ticked gives
// both headers with empty lines.
#include "exchange/exports/norfa_export.h"
#include "exchange/exports/sanitex_export.h"

#include "platform/db/folder.h"
#include "platform/text/cp1257.h"
#include "support/company_fixture.h"
#include "support/company_session.h"
#include "support/golden.h"
#include "support/query_plan_check.h"
#include "support/table_rows.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringConverter>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using testsupport::InsertRow;

// What both exports' tests share: the session, the output folder, the
// selection under the plan check and the files read back.
class PartnerExportFixture : public testsupport::CompanyFixture {
protected:
    // The second folder is the session's work folder. Exports fall back to it when no output
    // folder is given, so it is kept apart from out_.
    void SetUp() override {
        CompanyFixture::SetUp();
        testsupport::StartSession(dataFolder(), work_.path());
    }
    void TearDown() override {
        testsupport::EndSession();
        CompanyFixture::TearDown();
    }
    // Selects for March 2024, both ends given as text dates, while the plan check watches the
    // statements run. Requiring more than zero statements keeps the check from passing because it
    // saw nothing.
    QList<exchange::PartnerInvoiceRow> select(bool glnClientsOnly, const QString &route = {}) {
        testsupport::QueryPlanCheck plan(dataFolder(), {"Mter"});
        exchange::PartnerSelection s;
        s.from = QStringLiteral("2024.03.01");
        s.to = QStringLiteral("2024.03.31");
        s.glnClientsOnly = glnClientsOnly;
        s.route = route;
        const auto rows = exchange::SelectPartnerInvoices(dataFolder(), s);
        EXPECT_THAT(plan.violations(), testing::IsEmpty());
        EXPECT_GT(plan.statements(), 0);
        return rows;
    }
    // A file that cannot be opened reads as empty, just like an empty one. A comparison of two
    // reads therefore needs one side known to be non-empty, or two missing files would pass as
    // equal.
    static QByteArray read(const QString &path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static QByteArray golden(const char *name) {
        return read(testsupport::fixturePath(QStringLiteral("exchange/") + QLatin1String(name)));
    }
    QTemporaryDir work_;
    QTemporaryDir out_;
};

// The printed document numbers such as "SF-1", in the order selected; the numeric key is in FNr.
QStringList numbers(const QList<exchange::PartnerInvoiceRow> &rows) {
    QStringList out;
    for (const exchange::PartnerInvoiceRow &r : rows) out << r.Faktnr;
    return out;
}

// Six invoices of which two may be exported; the other four each fail one condition of the
// selection. SF-1 carries the worked amounts, SF-2 the department, the order and the references
// that lead nowhere.
class NorfaExportTest : public PartnerExportFixture {
protected:
    // Every table the export draws on is emptied first, so the golden files depend on nothing but
    // the rows below.
    void SetUp() override {
        PartnerExportFixture::SetUp();
        for (const char *t : {"pard1.db", "pard2.db", "pirktiek.db", "mter.db", "tiekpadal.db", "prekes.db", "pvm.db",
                              "banks.db", "sutart1.db"})
            db::Folder::emptyTable(dataFolder(), QLatin1String(t));
        InsertRow(dataFolder(), "pvm.db", {{"PVMKod", 1}, {"PVMPr1", 21.0}});
        // Code 2 has its 5 % in PVMPr2 with PVMPr1 at zero, so a rate read from PVMPr1 alone would
        // come out as 0.
        InsertRow(dataFolder(), "pvm.db", {{"PVMKod", 2}, {"PVMPr1", 0.0}, {"PVMPr2", 5.0}});
        InsertRow(dataFolder(), "banks.db", {{"BankCode", "70440"}, {"BankSwift", "CBVILT2X"}});
        InsertRow(dataFolder(), "prekes.db", {{"PrKodas", 100}, {"PrPav", "Obuoliai"}, {"Vienet", "kg"}, {"Artikulas", "4770001"}});
        // No Artikulas here, and letters outside ASCII in both name and unit, which the encoding
        // has to carry through.
        InsertRow(dataFolder(), "prekes.db", {{"PrKodas", 200}, {"PrPav", "Dėžė"}, {"Vienet", "dėž."}});
        // SaskNr2 is the field that comes out as the ILN/GLN code, Sasknr1 the account number. The
        // "&" in the name must be escaped in the XML.
        InsertRow(dataFolder(), "pirktiek.db", {{"Tpkodas", 10}, {"TPav", "Ąžuolas & Co"}, {"Ikodas", "123456789"},
                                                {"PVMMokKodas", "LT123456789"}, {"Adres", "Vilnius"}, {"Gatve", "Gedimino 1"},
                                                {"SaskNr2", "4770000000001"}, {"Sasknr1", "LT121000011101001000"},
                                                {"Banki", "70440"}, {"Boadr", "SEB bankas"}});
        // Without SaskNr2 this client's invoice drops out of a selection limited to GLN clients.
        InsertRow(dataFolder(), "pirktiek.db", {{"Tpkodas", 11}, {"TPav", "Be GLN"}});
        // Bank 99999 has no row in banks.db, and the GLN differs from that of the client's
        // department, so a test can tell which of the two was written.
        InsertRow(dataFolder(), "pirktiek.db", {{"Tpkodas", 12}, {"TPav", "Tinklas"}, {"Ikodas", "555"},
                                                {"SaskNr2", "4770000000012"}, {"Banki", "99999"}});
        // ImKodas holds the department's own GLN; the angle brackets in the name are there to be
        // escaped.
        InsertRow(dataFolder(), "tiekpadal.db", {{"TpKodas", 12}, {"PadalKodas", 5}, {"Pavadinimas", "Parduotuvė <5>"},
                                                 {"Adresas1", "Kaunas"}, {"Adresas2", "Laisvės 2"},
                                                 {"ImKodas", "4770000000099"}});
        InsertRow(dataFolder(), "mter.db", {{"Kodas", "K30"}, {"Dienos", 30}, {"Tipas", "P"}});
        InsertRow(dataFolder(), "mter.db", {{"Kodas", "G"}, {"Dienos", 0}, {"Tipas", "G"}});
        // The sales order 7 in two versions: the newest names the order.
        InsertRow(dataFolder(), "sutart1.db", {{"PirkPard", 2}, {"Numeris", 7}, {"Pakeitimas", 0}, {"SutNumeris", "U-7/0"},
                                               {"Data", "2024.03.01"}});
        // Paskutinis marks the newest version. Its number U-7 and its date 2024.03.02 must win
        // over U-7/0 of the day before.
        InsertRow(dataFolder(), "sutart1.db", {{"PirkPard", 2}, {"Numeris", 7}, {"Pakeitimas", 1}, {"Paskutinis", true},
                                               {"SutNumeris", "U-7"}, {"Data", "2024.03.02"}});
        InsertRow(dataFolder(), "sutart1.db", {{"PirkPard", 1}, {"Numeris", 8}, {"Pakeitimas", 0}, {"SutNumeris", "PIRK"}});
        // The worked example: 100.00 under 21 % and 50.00 under 5 %.
        invoice(501, "SF-1", "2024.03.15", 10, "T", 173.50, 23.50, "K30", {}, {});
        // No payment term, which has to give 0 days, but a department and an order, so the
        // delivery and order elements can be filled.
        invoice(502, "SF-2", "2024.03.16", 12, "T", 10.00, 0.00, {}, 5, 7);
        invoice(503, "SF-3", "2024.03.16", 11, "T", 10.00, 0.00, {}, {}, {});  // no GLN
        invoice(504, "SF-4", "2024.03.16", 10, "T", 10.00, 0.00, "G", {}, {});  // "G" term
        invoice(505, "SF-5", "2024.03.16", 10, "N", 10.00, 0.00, {}, {}, {});   // not confirmed
        // One day past the end of the period, so it also tests the upper bound.
        invoice(506, "SF-6", "2024.04.01", 10, "T", 10.00, 0.00, {}, {}, 8);    // another month
        line(501, 1, 100, 10.00, 10, 0, 100.00, 1, 21.00, {});
        line(501, 2, 200, 27.78, 2, -10, 50.00, 2, 2.50, "2025.01.31");
        // Neither goods item 999 nor VAT code 9 exists in its table, so this line shows what the
        // export writes for unknown references.
        line(502, 1, 999, 10.00, 1, 0, 10.00, 9, 0.00, {});
        settings_.sender = QStringLiteral("4770000000000");
        settings_.company = {QStringLiteral("UAB Tarvelis"), QStringLiteral("300000001"), QStringLiteral("LT300000001"),
                             QStringLiteral("Vilnius, Ukmergės 1"), QStringLiteral("LT017300010000000001"),
                             QStringLiteral("EUR")};
    }
    // TPoz "T" makes the invoice confirmed, "N" not. Term, department and order are QVariant so
    // that {} can leave the field blank.
    void invoice(int number, const char *printed, const char *date, int client, const char *tpoz, double sum, double vat,
                 const QVariant &term, const QVariant &department, const QVariant &order) {
        InsertRow(dataFolder(), "pard1.db",
                  {{"FaktNr", number}, {"DokumentoNr", printed}, {"FaktD", date}, {"TpKodas", client}, {"TPoz", tpoz},
                   {"Suma", sum}, {"PVMSu", vat}, {"MTerm", term}, {"TpPadalinys", department}, {"Uzsakymas", order},
                   {"Tekstas", "Prekės pagal sutartį Nr. 77 ir kita"}});
    }
    // A negative percent is a discount, a positive one a surcharge. Net and VAT are stored as
    // given and not worked out from price and quantity.
    void line(int invoice, int nr, int goods, double price, double quantity, double percent, double net, int vatCode,
              double vat, const QVariant &expires) {
        InsertRow(dataFolder(), "pard2.db",
                  {{"FaktNr", invoice}, {"EilNr", nr}, {"PrKodas", goods}, {"Kaina", price}, {"PrKiekis", quantity},
                   {"Proc", percent}, {"PrSuma", net}, {"PVM", vatCode}, {"PVMsuma", vat}, {"GaliojaIki", expires}});
    }
    exchange::NorfaSettings settings_;
};

// Left out are 503 (no GLN), 504 (the "G" term), 505 (not confirmed) and 506 (April).
TEST_F(NorfaExportTest, TheGlnClientsInvoicesWithTheirOrders) {
    const auto rows = select(true);
    ASSERT_EQ(numbers(rows), (QStringList{QStringLiteral("SF-1"), QStringLiteral("SF-2")}));
    const exchange::PartnerInvoiceRow &a = rows.at(0);
    EXPECT_EQ(a.FNr, 501);
    EXPECT_EQ(a.ILNkodas, QStringLiteral("4770000000001"));
    // Town and street are joined by two spaces, and the golden texts rely on that.
    EXPECT_EQ(a.Adresas, QStringLiteral("Vilnius  Gedimino 1"));
    // With no department named, the delivery address is the client's own.
    EXPECT_EQ(a.Adresas2, a.Adresas);
    EXPECT_EQ(a.Dienos, 30);
    EXPECT_DOUBLE_EQ(a.PVMSuma, 23.50);
    EXPECT_TRUE(a.Uzsakymas.isEmpty());
    const exchange::PartnerInvoiceRow &b = rows.at(1);
    EXPECT_EQ(b.TpPadalinys, QStringLiteral("5"));
    EXPECT_EQ(b.TpPadIkodas, QStringLiteral("4770000000099"));
    EXPECT_EQ(b.Pavadinimas, QStringLiteral("Parduotuvė <5>"));
    // The department's address takes the place of the client's, Vilnius and Gedimino being nowhere
    // in it.
    EXPECT_EQ(b.Adresas2, QStringLiteral("Kaunas  Laisvės 2"));
    EXPECT_EQ(b.Uzsakymas, QStringLiteral("U-7"));
    EXPECT_EQ(b.UzsakymoD, QStringLiteral("2024.03.02"));
    EXPECT_EQ(b.Dienos, 0);

    // The window's work table holds them with their ticks.
    exchange::PartnerInvoiceList list(work_.path(), QStringLiteral("FaktNorfa"));
    list.replace(rows);
    // Both count at once, so a selected row starts out ticked.
    EXPECT_EQ(list.tickedCount(), 2);
    // Rows are numbered from 1, so 2 is the second one, SF-2.
    EXPECT_TRUE(list.setTicked(2, false));
    EXPECT_EQ(list.tickedCount(), 1);
    // An empty condition picks every row; the unticked one keeps its number.
    EXPECT_EQ(exchange::PartnerInvoiceList::numbersOf(list.folder(), list.table(), db::Condition()), (QList<int>{1, 2}));
    // Read from the stored table and not through the list object, to prove the tick and the order
    // were really written.
    const QList<testsupport::StoredRow> listed = testsupport::ReadRows(list.folder(), list.table());
    ASSERT_EQ(listed.size(), 2);
    EXPECT_FALSE(listed.at(1).boolean(QStringLiteral("Formuoti")));
    EXPECT_EQ(listed.at(1).text(QStringLiteral("Uzsakymas")), QStringLiteral("U-7"));
}

TEST_F(NorfaExportTest, TheWorkedExampleAsADocumentInvoice) {
    auto rows = select(true);
    // Unticking SF-2 leaves one invoice to form, so the file count at the end is exact.
    rows[1].Formuoti = false;
    const exchange::NorfaFormingResult r = exchange::FormNorfaDocuments(dataFolder(), out_.path(), rows, settings_);
    ASSERT_TRUE(r.finished) << r.message.toStdString();
    EXPECT_EQ(r.message, QStringLiteral("Duomenys siuntimui suformuoti !"));
    EXPECT_EQ(r.written, 1);
    // The file is named by the numeric key 501, not by the printed number SF-1.
    const QString xml = QDir(out_.path()).filePath(QStringLiteral("SF_501.XML"));
    // Only the XML is reported; the TXT twin is written without being listed, which is why the
    // folder holds two files.
    EXPECT_EQ(r.files, QStringList{xml});
    const QByteArray expected = golden("norfa_document_invoice.xml");
    // A missing golden file reads as empty; without this stop it would equal a missing output
    // file.
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(read(xml), expected);
    // The twin has the same content with Windows line ends, so its expected bytes can be derived
    // from the one golden file.
    QByteArray crlf = expected;
    crlf.replace("\n", "\r\n");
    EXPECT_EQ(read(QDir(out_.path()).filePath(QStringLiteral("SF_501.TXT"))), crlf);
    // The delivery setting is off, which drops the invoice's Delivery block, while each of the two
    // lines keeps its own Line-Delivery.
    EXPECT_FALSE(expected.contains("<Delivery>"));
    EXPECT_EQ(expected.count("<Line-Delivery>"), 2);
    EXPECT_EQ(QDir(out_.path()).entryList(QDir::Files).size(), 2);
}

TEST_F(NorfaExportTest, TheWorkedExampleAsAnEDocument) {
    auto rows = select(true);
    rows[1].Formuoti = false;
    // The switch changes both the document written and its file name, now Invoice-501 instead of
    // SF_501.
    settings_.telema = true;
    const exchange::NorfaFormingResult r = exchange::FormNorfaDocuments(dataFolder(), out_.path(), rows, settings_);
    ASSERT_TRUE(r.finished) << r.message.toStdString();
    const QByteArray bytes = read(QDir(out_.path()).filePath(QStringLiteral("Invoice-501.XML")));
    EXPECT_EQ(bytes, golden("telema_e_document.xml"));
    // Decoding strictly shows that no Lithuanian letter was split or written in another encoding;
    // the error flag is only meaningful after decode has run.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString decoded = utf8.decode(bytes);
    EXPECT_FALSE(utf8.hasError());
    EXPECT_TRUE(decoded.contains(QStringLiteral("<Name>Ąžuolas &amp; Co</Name>")));
    EXPECT_TRUE(decoded.contains(QStringLiteral("<BaseUnit>dėž.</BaseUnit>")));
    EXPECT_TRUE(QFile::exists(QDir(out_.path()).filePath(QStringLiteral("Invoice-501.TXT"))));
}

// Works on the XML builders directly, without files, for the invoice that has a department, an
// order and unknown goods, VAT code and bank.
TEST_F(NorfaExportTest, ADepartmentsInvoiceWithDeliveryAndAMissingGoodsItem) {
    const auto rows = select(true);
    exchange::PartnerInvoiceData data = exchange::ReadPartnerInvoices(dataFolder(), {502}).value(502);
    ASSERT_EQ(data.lines.size(), 1);
    // Goods missing from prekes.db get this fixed name instead of stopping the export.
    EXPECT_EQ(data.lines.at(0).PrPav, QStringLiteral("Nerasta"));
    EXPECT_DOUBLE_EQ(data.lines.at(0).rate, 0.0);  // code 9 is not in pvm.db
    EXPECT_EQ(data.BankSwift, QStringLiteral("99999"));  // the bank is not in banks.db
    settings_.delivery = true;
    // DocumentInvoiceXml returns Windows-1257 bytes and EDocumentXml UTF-8, so each has to be
    // decoded its own way before searching.
    const QString di = text::fromCp1257(exchange::DocumentInvoiceXml(rows.at(1), data, settings_));
    // Dates are stored with dots and written with hyphens: 2024.03.16 becomes 2024-03-16. The
    // despatch number is the printed invoice number.
    EXPECT_TRUE(di.contains(QStringLiteral("<Order>\n<BuyerOrderNumber>U-7</BuyerOrderNumber>\n</Order>\n<Delivery>\n"
                                           "<CodeBySeller>5</CodeBySeller>\n<Name>Parduotuvė &lt;5&gt;</Name>\n"
                                           "<DeliveryDate>2024-03-16</DeliveryDate>\n<DespatchNumber>SF-2</DespatchNumber>\n"
                                           "</Delivery>")))
        << di.toStdString();
    // The location is the department's GLN; the seller's code joins the client's Ikodas and the
    // department, 555 and 5.
    EXPECT_TRUE(di.contains(QStringLiteral("<Line-Order>\n<BuyerOrderNumber>U-7</BuyerOrderNumber>\n"
                                           "<BuyerOrderDate>2024-03-02</BuyerOrderDate>\n</Line-Order>\n<Line-Delivery>\n"
                                           "<DeliveryLocationNumber>4770000000099</DeliveryLocationNumber>\n"
                                           "<CodeBySeller>555 (5)</CodeBySeller>\n")));
    EXPECT_TRUE(di.contains(QStringLiteral("<InvoicePaymentTerms>0</InvoicePaymentTerms>")));
    settings_.telema = true;
    const QString ed = QString::fromUtf8(exchange::EDocumentXml(rows.at(1), data, settings_));
    // The department's GLN goes before the client's own 4770000000012.
    EXPECT_TRUE(ed.contains(QStringLiteral("<ReceiverGLN>4770000000099</ReceiverGLN>")));
    EXPECT_TRUE(ed.contains(QStringLiteral("<DeliveryParty context=\"partner\">\n<PartyCode>4770000000099</PartyCode>\n"
                                           "<Name>Parduotuvė &lt;5&gt;</Name>")));
    EXPECT_TRUE(ed.contains(QStringLiteral("<SourceDocumentNum>U-7</SourceDocumentNum>")));
    // For an unknown bank its code itself is written as the BIC and the name element is left out.
    EXPECT_TRUE(ed.contains(QStringLiteral("<BIC>99999</BIC>\n</AccountInfo>")));  // no bank name
    EXPECT_TRUE(ed.contains(QStringLiteral("<ItemDescription>Nerasta</ItemDescription>\n<BaseUnit></BaseUnit>")));
    // A client gone from pirktiek.db: an empty account block.
    data.clientFound = false;
    // The data still holds bank code 99999, so it is the clientFound flag alone that empties the
    // block.
    EXPECT_TRUE(QString::fromUtf8(exchange::EDocumentXml(rows.at(1), data, settings_))
                    .contains(QStringLiteral("<AccountInfo>\n</AccountInfo>")));
}

TEST_F(NorfaExportTest, SevenVatCodesGiveSevenGroups) {
    QList<exchange::PartnerLine> lines;
    // Nine lines with seven different codes: 3 and 1 come twice, and 0 counts as a code of its
    // own. The order is mixed so that sorting by code would be noticed.
    for (int code : {3, 1, 3, 0, 4, 5, 6, 7, 1}) {
        exchange::PartnerLine l;
        l.PVM = code;
        l.rate = code;
        l.PrSuma = 10;
        l.PVMsuma = 1;
        lines << l;
    }
    const QList<exchange::PartnerVatGroup> groups = exchange::PartnerVatGroups(lines);
    QList<int> codes;
    for (const exchange::PartnerVatGroup &g : groups) codes << g.code;
    EXPECT_EQ(codes, (QList<int>{3, 1, 0, 4, 5, 6, 7}));
    // Code 3 comes first and sums its two lines, 10 + 10.
    EXPECT_DOUBLE_EQ(groups.at(0).net, 20.0);
    // Index 1 is code 1, met twice with a VAT of 1 each.
    EXPECT_DOUBLE_EQ(groups.at(1).vat, 2.0);
    exchange::PartnerInvoiceRow r;
    r.Faktd = QStringLiteral("2024.03.15");
    const QByteArray di = exchange::DocumentInvoiceXml(r, {false, {}, {}, {}, {}, lines}, settings_);
    EXPECT_EQ(di.count("<Tax-Summary-Line>"), 7);
    // The element appears once per group and once per line: 7 + 9 = 16.
    EXPECT_EQ(exchange::EDocumentXml(r, {false, {}, {}, {}, {}, lines}, settings_).count("<VAT vatID=\"TAX\">"), 7 + 9);
    // The price with a discount rounded half away from zero; the decimal comma.
    exchange::PartnerLine l;
    l.Kaina = 0.25;
    l.Proc = 10;
    EXPECT_DOUBLE_EQ(exchange::PartnerUnitPrice(l, 1), 0.3);  // 0.275 -> 0.3
    // So small a percent counts as none, and the price is returned unrounded. Had it been applied,
    // 0.2500225 would have rounded to 0.3.
    l.Proc = 0.009;
    EXPECT_DOUBLE_EQ(exchange::PartnerUnitPrice(l, 1), 0.25);
    exchange::PartnerNumbers n{3, QLatin1Char(',')};
    // The 3 places hold for price and quantity, amounts keep two. A value that rounds to zero
    // loses its minus sign, so it is not "-0,00".
    EXPECT_EQ(n.amount(-0.001), QStringLiteral("0,00"));
    // No separator between thousands.
    EXPECT_EQ(n.price(1234.5), QStringLiteral("1234,500"));
    EXPECT_EQ(n.quantity(-2), QStringLiteral("-2,000"));
}

// The selected rows are a copy taken earlier, so by the time of forming an invoice may be gone or
// a target blocked. The first is counted and passed over, the second ends the forming.
TEST_F(NorfaExportTest, DeletedBusyAndMissingFolders) {
    const auto rows = select(true);
    // An invoice deleted after the selection is skipped and said.
    ASSERT_EQ(testsupport::RemoveRows(dataFolder(), QStringLiteral("pard1.db"), {502}), 1);
    // 501 is written and 502, still among the rows, is only counted; finished stays true because a
    // deleted invoice is no reason to stop.
    exchange::NorfaFormingResult r = exchange::FormNorfaDocuments(dataFolder(), out_.path(), rows, settings_);
    EXPECT_TRUE(r.finished);
    EXPECT_EQ(r.written, 1);
    EXPECT_EQ(r.skipped, 1);
    EXPECT_EQ(r.message, QStringLiteral("Duomenys siuntimui suformuoti !\r\nNerasta (ištrinta po atrinkimo) faktūrų: 1"));

    // A target that cannot be replaced stops the forming; the old file stays.
    QDir(out_.path()).mkdir(QStringLiteral("busy"));
    const QString busy = QDir(out_.path()).filePath(QStringLiteral("busy"));
    QDir(busy).mkdir(QStringLiteral("SF_501.XML"));
    r = exchange::FormNorfaDocuments(dataFolder(), busy, rows, settings_);
    EXPECT_FALSE(r.finished);
    EXPECT_EQ(r.written, 0);
    EXPECT_TRUE(r.message.startsWith(QStringLiteral("Byla jau atidaryta !!!\r\n"))) << r.message.toStdString();
    // The obstacle itself must survive the failed attempt.
    EXPECT_TRUE(QFileInfo(QDir(busy).filePath(QStringLiteral("SF_501.XML"))).isDir());

    // A folder that does not exist, or the data folder: nothing written.
    for (const QString &folder : {QDir(out_.path()).filePath(QStringLiteral("nera")), dataFolder()}) {
        // The data folder exists but is refused like a missing one, so exports cannot land among
        // the company's tables.
        r = exchange::FormNorfaDocuments(dataFolder(), folder, rows, settings_);
        EXPECT_EQ(r.message, QStringLiteral("Klaidingas failų katalogas"));
        EXPECT_EQ(r.written, 0);
    }
    // No folder typed: the work folder.
    r = exchange::FormNorfaDocuments(dataFolder(), QString(), rows, settings_);
    EXPECT_EQ(r.files, QStringList{QDir(work_.path()).filePath(QStringLiteral("SF_501.XML"))});
}

// Two invoices that share goods item 10 and whose routes are found in different places: the
// client's own row for 601, the department's for 602.
class SanitexExportTest : public PartnerExportFixture {
protected:
    void SetUp() override {
        PartnerExportFixture::SetUp();
        for (const char *t : {"pard1.db", "pard2.db", "pirktiek.db", "mter.db", "tiekpadal.db", "prekes.db", "pvm.db"})
            db::Folder::emptyTable(dataFolder(), QLatin1String(t));
        InsertRow(dataFolder(), "prekes.db", {{"PrKodas", 10}, {"PrPav", "Pienas 1 l"}, {"Vienet", "vnt."}, {"Artikulas", "4770010"}});
        // The quotes in the name take part in the golden comparison, as do the "&" and angle
        // brackets of client 20.
        InsertRow(dataFolder(), "prekes.db", {{"PrKodas", 20}, {"PrPav", "Sūris \"Džiugas\""}, {"Vienet", "kg"},
                                              {"Artikulas", "4770020"}});
        InsertRow(dataFolder(), "pirktiek.db", {{"Tpkodas", 20}, {"TPav", "A&B <Ltd>"}, {"Ikodas", "111"},
                                                {"PVMMokKodas", "LT111"}, {"Adres", "Vilnius"}, {"Gatve", "Pilies 1"},
                                                {"Marsrutas", "R1"}});
        InsertRow(dataFolder(), "pirktiek.db", {{"Tpkodas", 21}, {"TPav", "Kitas"}, {"Ikodas", "222"}, {"Marsrutas", "R2"}});
        // The department has its own route R1 while its client has R2, so the tests can tell which
        // one decides.
        InsertRow(dataFolder(), "tiekpadal.db", {{"TpKodas", 21}, {"PadalKodas", 3}, {"Adresas1", "Kaunas"},
                                                 {"Adresas2", "Laisvės 2"}, {"Marsrutas", "R1"}});
        // Neither client has a SaskNr2, so these invoices appear only when the selection is not
        // limited to GLN clients.
        invoice(601, "SF-11", "2024.03.18", 20, {});
        invoice(602, "SF-12", "2024.03.19", 21, 3);
        // Goods 10 are sold 3 here and 2 on invoice 602, goods 20 once, so the receive request has
        // to ask for 5 and 1.
        line(601, 1, 10, 2.00, 3, 0);
        line(601, 2, 20, 10.00, 1, -10);
        line(602, 1, 10, 2.00, 2, 0);
        settings_.sender = QStringLiteral("SAN01");
        settings_.sendDate = QStringLiteral("2024.03.20");
        settings_.branch = QStringLiteral("KAU");
        settings_.number = QStringLiteral("77");
        // Date and time are settings, not read from the clock, so the output can be compared with
        // the golden files byte for byte.
        settings_.today = QStringLiteral("2024.03.20");
        settings_.time = QStringLiteral("10:15:00");
        settings_.company.name = QStringLiteral("UAB Tarvelis");
        settings_.company.address = QStringLiteral("Vilnius, Ukmergės 1");
    }
    void invoice(int number, const char *printed, const char *date, int client, const QVariant &department) {
        InsertRow(dataFolder(), "pard1.db", {{"FaktNr", number}, {"DokumentoNr", printed}, {"FaktD", date},
                                             {"TpKodas", client}, {"TPoz", "T"}, {"Suma", 10.0}, {"TpPadalinys", department}});
    }
    // PrSuma is price times quantity with the percent left out of it.
    void line(int invoice, int nr, int goods, double price, double quantity, double percent) {
        InsertRow(dataFolder(), "pard2.db", {{"FaktNr", invoice}, {"EilNr", nr}, {"PrKodas", goods}, {"Kaina", price},
                                             {"PrKiekis", quantity}, {"Proc", percent}, {"PrSuma", price * quantity}});
    }
    exchange::SanitexSettings settings_;
};

TEST_F(SanitexExportTest, BothRequestsOfTheTickedInvoices) {
    const auto rows = select(false);
    ASSERT_EQ(numbers(rows), (QStringList{QStringLiteral("SF-11"), QStringLiteral("SF-12")}));
    const exchange::SanitexFormingResult r = exchange::FormSanitexRequests(dataFolder(), out_.path(), rows, settings_);
    ASSERT_TRUE(r.written) << r.message.toStdString();
    EXPECT_EQ(r.message, QStringLiteral("Duomenys siuntimui suformuoti !"));
    const QDir out(out_.path());
    // The send date without its dots makes the names: 2024.03.20 gives S20240320 for the picking
    // request and V20240320 for the receive request. As above, only the XML files are listed.
    EXPECT_EQ(r.files, (QStringList{out.filePath(QStringLiteral("S20240320.XML")), out.filePath(QStringLiteral("V20240320.XML"))}));
    for (const auto &[file, name] : {std::pair{"S20240320", "sanitex_picking_request.xml"},
                                     std::pair{"V20240320", "sanitex_receive_request.xml"}}) {
        SCOPED_TRACE(file);
        const QByteArray expected = golden(name);
        ASSERT_FALSE(expected.isEmpty());
        EXPECT_EQ(read(out.filePath(QLatin1String(file) + QStringLiteral(".XML"))), expected);
        // Here too the TXT twin differs from the XML in its line ends only.
        QByteArray crlf = expected;
        crlf.replace("\n", "\r\n");
        EXPECT_EQ(read(out.filePath(QLatin1String(file) + QStringLiteral(".TXT"))), crlf);
    }
}

TEST_F(SanitexExportTest, ShipInvoiceNoneTickedAndTheDecimalComma) {
    auto rows = select(false);
    // Keyed by the invoice's numeric key; the builders look up the lines of each ticked row in
    // this table.
    const QHash<qint64, exchange::PartnerInvoiceData> data = exchange::ReadPartnerInvoices(dataFolder(), {601, 602});
    settings_.shipInvoice = true;
    const QString ship = text::fromCp1257(exchange::PickingRequestXml(settings_, rows, data));
    // The order number is the numeric key 602, and the ship date is the invoice's own 2024.03.19,
    // not the send date 2024.03.20.
    EXPECT_TRUE(ship.contains(QStringLiteral("<OrderType>Shipping</OrderType>\n<CustomerOrderNo>602</CustomerOrderNo>\n"
                                             "<DocType>ShipInvoice</DocType>\n<TextOnInvoice></TextOnInvoice>\n"
                                             "<ShipDate>2024.03.19</ShipDate>")));
    // The address is that of department 3, whose code is also written as the supplier code.
    EXPECT_TRUE(ship.contains(QStringLiteral("<ShipToAddress>Kaunas  Laisvės 2</ShipToAddress>\n<SupplierCode>3</SupplierCode>\n"
                                             "</ShipTo>")));
    // One per order: invoice 601 has no department and still gets the element.
    EXPECT_EQ(ship.count(QStringLiteral("<SupplierCode>")), 2);
    EXPECT_FALSE(ship.contains(QStringLiteral("<DocType>Invoice</DocType>")));

    // None ticked: the headers and empty lines.
    for (exchange::PartnerInvoiceRow &r : rows) r.Formuoti = false;
    // Changed together with the unticking, so the header's number example shows the comma although
    // no order follows it.
    settings_.numbers.separator = QLatin1Char(',');
    EXPECT_EQ(text::fromCp1257(exchange::PickingRequestXml(settings_, rows, data)),
              QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1257\" standalone=\"yes\"?>\n<PickingRequest>\n"
                             "<Company>SAN01</Company>\n<NumberExample>0,01</NumberExample>\n</PickingRequest>\n"));
    // Unticked rows add nothing, even though data still holds their lines.
    const QList<exchange::SanitexReceiveLine> none = exchange::SanitexReceiveLines(rows, data);
    EXPECT_TRUE(none.isEmpty());
    EXPECT_TRUE(text::fromCp1257(exchange::ReceiveRequestXml(settings_, none))
                    .endsWith(QStringLiteral("<ShipFromAddress>Vilnius, Ukmergės 1</ShipFromAddress>\n<Lines>\n</Lines>\n"
                                             "</ReceiveRequest>\n")));
    // A negative quantity lowers the sum.
    exchange::PartnerInvoiceData returned;
    exchange::PartnerLine back;
    back.PrKodas = 10;
    back.PrKiekis = -1;
    returned.lines << back;
    // A copy, since data is const and the returned invoice 603 exists only in memory.
    QHash<qint64, exchange::PartnerInvoiceData> withReturn = data;
    withReturn.insert(603, returned);
    exchange::PartnerInvoiceRow ret;
    ret.FNr = 603;
    // The rows were unticked above. The added row ret is not ticked here yet counts in the sum, as
    // a new row is ticked by default.
    rows[0].Formuoti = rows[1].Formuoti = true;
    // The << adds ret to rows itself, so from here on rows holds three invoices.
    const QList<exchange::SanitexReceiveLine> sums = exchange::SanitexReceiveLines(rows << ret, withReturn);
    ASSERT_EQ(sums.size(), 2);
    // Goods 10 are summed over all three invoices into one line.
    EXPECT_DOUBLE_EQ(sums.at(0).quantity, 4.0);  // 3 + 2 - 1
    EXPECT_EQ(sums.at(1).code, 20);
}

TEST_F(SanitexExportTest, TheRouteIsBoundAndTheFilesNamedByADate) {
    struct Case {
        const char *route;
        QStringList invoices;
    } cases[] = {
        {"R1", {QStringLiteral("SF-11"), QStringLiteral("SF-12")}},  // the client's route; the department's
        {"R2", {}},  // client 21 is on R2, but its invoice names department 3 (R1)
        {"R1\" or 1=1 or \"", {}},
        {"R1' OR '1'='1", {}},
    };
    // The last two routes contain quotes and SQL words. Bound as a value, such a text is merely
    // compared with the stored routes and equals none of them, so the selection is empty.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.route);
        EXPECT_EQ(numbers(select(false, QString::fromUtf8(c.route))), c.invoices);
    }
    // With no route given the selection is not narrowed by it, so both invoices come back.
    const auto rows = select(false);
    // The send date goes into the file names, so a text that is not a date is refused before any
    // file is written.
    settings_.sendDate = QStringLiteral("../../x");
    exchange::SanitexFormingResult r = exchange::FormSanitexRequests(dataFolder(), out_.path(), rows, settings_);
    EXPECT_FALSE(r.written);
    EXPECT_EQ(r.message, QStringLiteral("Klaidinga data: ../../x"));
    settings_.sendDate = QStringLiteral("2024.03.20");
    r = exchange::FormSanitexRequests(dataFolder(), QDir(out_.path()).filePath(QStringLiteral("nera")), rows, settings_);
    EXPECT_EQ(r.message, QStringLiteral("Klaidingas failų katalogas"));
    // Covers both refusals above: neither left a file behind in the output folder.
    EXPECT_TRUE(QDir(out_.path()).entryList(QDir::Files).isEmpty());
    // The receive request's file busy: the picking request stays written.
    QDir(out_.path()).mkdir(QStringLiteral("V20240320.XML"));
    // The picking request is written first. When the second file fails, written is false, but
    // files still names the one already in the folder, so the caller can tell a partial result
    // from none.
    r = exchange::FormSanitexRequests(dataFolder(), out_.path(), rows, settings_);
    EXPECT_FALSE(r.written);
    EXPECT_EQ(r.files, QStringList{QDir(out_.path()).filePath(QStringLiteral("S20240320.XML"))});
    EXPECT_TRUE(r.message.startsWith(QStringLiteral("Byla jau atidaryta !!!\r\n")));
}

}  // namespace
