// The sales XML invoice packet: the confirmed invoices of the period without
// a payment term of type "G", the route bound (a client's route, or its
// department's when the invoice names one), weights and returnable packages
// per invoice; the packet of the ticked ones against the golden file (values
// escaped, Windows-1257, LF) and its ".TXT" twin with CR LF; a sender code or
// route that is no plain name writes nothing; statements on indexes.
#include "exchange/exports/invoice_packet.h"
#include "exchange/exports/xml_lines.h"

#include "platform/db/folder.h"
#include "support/company_fixture.h"
#include "support/company_session.h"
#include "support/query_plan_check.h"
#include "support/table_rows.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using testsupport::InsertRow;

// Every test starts from the same small company: two clients, one department, two payment terms,
// two goods groups, two goods and five invoices. The expected lists, weights and golden file all
// follow from the rows in SetUp, so a change to a row there usually needs a matching change in
// those.
class InvoicePacketTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        testsupport::StartSession(dataFolder(), work_.path());
        // The tests compare whole result lists, so a leftover row in one of these tables could add
        // an invoice or alter a sum.
        for (const char *t : {"pard1.db", "pard2.db", "pirktiek.db", "mter.db", "tiekpadal.db", "prekes.db", "lentyna.db"})
            db::Folder::emptyTable(dataFolder(), QLatin1String(t));
        InsertRow(dataFolder(), "pirktiek.db", {{"Tpkodas", 10}, {"TPav", "A&B"}, {"Ikodas", "123456789"},
                                                {"PVMMokKodas", "LT123"}, {"Adres", "Vilnius"}, {"Gatve", "Gedimino 1"},
                                                {"Marsrutas", "R1"}});
        // Client 11 has route R2 and no Ikodas or PVMMokKodas; its name carries quotes and angle
        // brackets, which XML has to escape.
        InsertRow(dataFolder(), "pirktiek.db", {{"Tpkodas", 11}, {"TPav", "Kitas \"klientas\" <x>"}, {"Adres", "Kaunas"},
                                                {"Gatve", "Pilies 3"}, {"Marsrutas", "R2"}});
        // The department's route differs from its client's (R1 against R2), which lets invoice 2
        // show whose route is compared. The address holds the only letter outside ASCII among the
        // seeded rows.
        InsertRow(dataFolder(), "tiekpadal.db", {{"TpKodas", 11}, {"PadalKodas", 5}, {"Adresas1", "Kaunas"},
                                                 {"Adresas2", "Laisvės 2"}, {"Marsrutas", "R1"}});
        // The term's code and its type are different fields: invoice 4 names code "G1", so it can
        // only be left out by looking up that code's type here.
        InsertRow(dataFolder(), "mter.db", {{"Kodas", "K"}, {"Tipas", "P"}});
        InsertRow(dataFolder(), "mter.db", {{"Kodas", "G1"}, {"Tipas", "G"}});
        // A product's LNr leads to its group, and the group's Tara flag decides whether the
        // quantity counts as returnable packages.
        InsertRow(dataFolder(), "lentyna.db", {{"Lnr", 1}, {"Tara", false}});
        InsertRow(dataFolder(), "lentyna.db", {{"Lnr", 2}, {"Tara", true}});
        InsertRow(dataFolder(), "prekes.db", {{"PrKodas", 100}, {"Svoris", 2.5}, {"LNr", 1}});
        InsertRow(dataFolder(), "prekes.db", {{"PrKodas", 200}, {"Svoris", 0.5}, {"LNr", 2}});
        // Invoices 3, 4 and 5 each break exactly one condition: TPoz is "N", the term is of type
        // "G", the date is one day past the period. A condition lost from the selection therefore
        // shows up as one extra number.
        invoice(1, "AB 0001", "2013.05.02", 10, "T", 121.50, "", {});
        // This invoice has no rows in pard2.db and must still be selected.
        invoice(2, "AB 0002", "2013.05.03", 11, "T", 50.00, "K", 5);
        invoice(3, "AB 0003", "2013.05.04", 10, "N", 9.00, "", {});
        invoice(4, "AB 0004", "2013.05.05", 10, "T", 9.00, "G1", {});
        invoice(5, "AB 0005", "2013.06.01", 10, "T", 9.00, "", {});
        // 4 × 2.5 + 3 × 0.5 = 11.5 kg; the 3 of group 2 are packages.
        InsertRow(dataFolder(), "pard2.db", {{"FaktNr", 1}, {"EilNr", 1}, {"PrKodas", 100}, {"PrKiekis", 4}, {"FaktD", "2013.05.02"}});
        InsertRow(dataFolder(), "pard2.db", {{"FaktNr", 1}, {"EilNr", 2}, {"PrKodas", 200}, {"PrKiekis", 3}, {"FaktD", "2013.05.02"}});
        // Lines of an invoice that is not selected. If they leaked into invoice 1, its weight
        // would be 15.5 instead of 11.5 and its packages 11 instead of 3.
        InsertRow(dataFolder(), "pard2.db", {{"FaktNr", 3}, {"EilNr", 1}, {"PrKodas", 200}, {"PrKiekis", 8}, {"FaktD", "2013.05.04"}});
    }
    void TearDown() override {
        testsupport::EndSession();
        CompanyFixture::TearDown();
    }
    // The printed number goes to DokumentoNr, and that is what the selected rows return as Faktnr;
    // the integer only ties the invoice to its lines. An empty QVariant means the invoice names no
    // department.
    void invoice(int number, const char *printed, const char *date, int client, const char *tpoz, double sum,
                 const char *term, const QVariant &department) {
        InsertRow(dataFolder(), "pard1.db", {{"FaktNr", number}, {"DokumentoNr", printed}, {"FaktD", date}, {"TpKodas", client},
                                             {"TPoz", tpoz}, {"Suma", sum}, {"MTerm", term}, {"TpPadalinys", department}});
    }
    // These values belong to the golden file, and sendDate also gives the date part of the file
    // names.
    static exchange::InvoicePacketHeader header() {
        exchange::InvoicePacketHeader h;
        h.sender = QStringLiteral("123");
        h.packetNumber = QStringLiteral("7");
        h.sendDate = QStringLiteral("2013.05.07");
        h.deliveryDate = QStringLiteral("2013.05.08");
        h.packingType = QStringLiteral("EUR");
        h.weightDecimals = 2;
        h.decimalSeparator = QLatin1Char(',');
        return h;
    }
    // Found beside the test executable, so the working directory does not matter. A missing file
    // fails the test through EXPECT_TRUE, since ASSERT_TRUE cannot be used in a function that
    // returns a value.
    static QByteArray golden() {
        QFile f(QCoreApplication::applicationDirPath() + QStringLiteral("/fixtures/exchange/invoice_packet.xml"));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
    static QByteArray read(const QString &path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QTemporaryDir work_;
    // Kept apart from the session's folder so that a test can require it to hold no files at all.
    QTemporaryDir out_;
};

QStringList numbers(const QList<exchange::InvoicePacketRow> &rows) {
    QStringList out;
    for (const exchange::InvoicePacketRow &r : rows) out << r.Faktnr;
    return out;
}

TEST_F(InvoicePacketTest, ThePeriodsInvoicesMakeThePacketAndItsTwin) {
    QList<exchange::InvoicePacketRow> rows;
    {
        // The inner block limits the check's lifetime to the selection.
        testsupport::QueryPlanCheck plan(dataFolder());
        rows = exchange::SelectPacketInvoices(dataFolder(), QStringLiteral("2013.05.01"), QStringLiteral("2013.05.31"),
                                              QString());
    }
    // ASSERT, because the lines below index rows 0 and 1.
    ASSERT_EQ(numbers(rows), (QStringList{QStringLiteral("AB 0001"), QStringLiteral("AB 0002")}));
    EXPECT_DOUBLE_EQ(rows.at(0).Svoris, 11.5);
    EXPECT_DOUBLE_EQ(rows.at(0).TarosKiek, 3.0);
    EXPECT_EQ(rows.at(1).TpPadalinys, QStringLiteral("5"));

    const exchange::InvoicePacketFiles files = exchange::WriteInvoicePacket(out_.path(), QString(), header(), rows);
    ASSERT_TRUE(files.written) << files.message.toStdString();
    // With an empty route the name begins with "X"; a given route takes that place, as the R1 case
    // in the next test shows.
    EXPECT_EQ(files.xmlFile, QDir(out_.path()).filePath(QStringLiteral("X_20130507.XML")));
    EXPECT_EQ(files.textFile, QDir(out_.path()).filePath(QStringLiteral("X_20130507.TXT")));
    EXPECT_EQ(files.message, QStringLiteral("Duomenys siuntimui suformuoti !\r\n\r\nByla: ") + files.xmlFile);
    EXPECT_EQ(read(files.xmlFile), golden());
    // This relies on the golden file holding bare LF: a CR already in it would come out doubled.
    // The comparison above would fail first in that case.
    QByteArray crlf = golden();
    crlf.replace("\n", "\r\n");
    EXPECT_EQ(read(files.textFile), crlf);

    // An unticked invoice is left out.
    rows[1].Formuoti = false;
    // The text is built directly, without writing files; the unticked row stays in the list and
    // has to be skipped there.
    const QByteArray one = exchange::InvoicePacketXml(header(), rows);
    EXPECT_TRUE(one.contains("AB 0001"));
    EXPECT_FALSE(one.contains("AB 0002"));
}

TEST_F(InvoicePacketTest, TheRouteIsBoundAndTheNamesArePlain) {
    struct Case {
        const char *route;
        QStringList invoices;
    } cases[] = {
        {"R1", {QStringLiteral("AB 0001"), QStringLiteral("AB 0002")}},  // the client's route; the department's
        {"R2", {}},  // client 11 is on R2, but its invoice names department 5 (R1)
        {"R1\" or 1=1 or \"", {}},
    };
    // The third route would match every client if it were pasted into the statement. Bound as a
    // value it is just a name no client has, so the list is empty.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.route);
        testsupport::QueryPlanCheck plan(dataFolder());
        EXPECT_EQ(numbers(exchange::SelectPacketInvoices(dataFolder(), QStringLiteral("2013.05.01"),
                                                         QStringLiteral("2013.05.31"), QString::fromUtf8(c.route))),
                  c.invoices);
    }
    EXPECT_EQ(exchange::PacketBaseName(QStringLiteral("R1"), QStringLiteral("2013.05.07")), QStringLiteral("R1_20130507"));

    // The rows are valid and not empty, so each refusal below can only come from the one value
    // that was changed.
    const auto rows = exchange::SelectPacketInvoices(dataFolder(), QStringLiteral("2013.05.01"), QStringLiteral("2013.05.31"), {});
    exchange::InvoicePacketHeader h = header();
    h.sender = QStringLiteral("1 2>");
    exchange::InvoicePacketFiles files = exchange::WriteInvoicePacket(out_.path(), QString(), h, rows);
    EXPECT_FALSE(files.written);
    EXPECT_EQ(files.message, QStringLiteral("Klaidingas siuntėjo kodas: 1 2>"));
    // A fresh header() is passed because h still holds the bad sender, which would also cause a
    // refusal.
    files = exchange::WriteInvoicePacket(out_.path(), QStringLiteral("../x"), header(), rows);
    EXPECT_FALSE(files.written);
    EXPECT_EQ(files.message, QStringLiteral("Klaidingas maršrutas: ../x"));
    h = header();
    h.sendDate = QStringLiteral("../../x");
    files = exchange::WriteInvoicePacket(out_.path(), QString(), h, rows);
    EXPECT_FALSE(files.written);
    EXPECT_EQ(files.message, QStringLiteral("Klaidinga data: ../../x"));
    EXPECT_TRUE(QDir(out_.path()).entryList(QDir::Files).isEmpty());
    // The listing above sees only out_ itself; a route used unchecked as a name would have put the
    // file one level up.
    EXPECT_FALSE(QFile::exists(QDir(out_.path()).filePath(QStringLiteral("../x_20130507.XML"))));
}

}  // namespace

// The shared line writer of the partner XML files: every special character
// escaped, numbers in the partner's separator, the line end chosen per file.
TEST(XmlLinesTest, ValuesEscapedNumbersSeparatedLinesEnded) {
    // Each call adds one line, and text() puts the chosen ending after every line, the last
    // included. raw() passes its text through unescaped, as the XML declaration needs, while
    // attribute and element values are escaped.
    xmltext::Lines x;
    x.raw(QStringLiteral("<?xml version=\"1.0\"?>"));
    x.open(QStringLiteral("Doc"), {{"No", QStringLiteral("7\"A")}});
    x.element(QStringLiteral("Name"), QStringLiteral("A&B <Ltd> 'x'"));
    x.element(QStringLiteral("Sum"), exchange::XmlNumber(1234.5, 2, QLatin1Char(',')));
    x.close(QStringLiteral("Doc"));
    EXPECT_EQ(x.text(QStringLiteral("\r\n")),
              QStringLiteral("<?xml version=\"1.0\"?>\r\n<Doc No=\"7&quot;A\">\r\n"
                             "<Name>A&amp;B &lt;Ltd&gt; &apos;x&apos;</Name>\r\n<Sum>1234,50</Sum>\r\n</Doc>\r\n"));
    // Half a hundredth rounds up, and without a third argument the separator is a point.
    EXPECT_EQ(exchange::XmlNumber(0.005, 2), QStringLiteral("0.01"));
    EXPECT_EQ(xmltext::Lines().text(), QString());
}
