/*
 * Runs the Datecs receipt against a simulated register and checks the calls it makes, the messages
 * it shows and the register number, receipt number and date it writes back. ready() creates and
 * prepares a receipt, Print sends the goods lines and the subtotal, Pay sends the payment and
 * reads the numbers from its answer, and Close puts the register back on line, cancelling first if
 * a receipt was printed. The simulator and the prompter are shared through the fixture, so tests
 * with several stages clear the journal between them. The last tests cover the settings file and
 * the comma text its lists are stored in.
 */
#include "sales/registers/datecs_receipt.h"

#include "core/clock.h"
#include "core/prompter.h"
#include "platform/devices/simulator.h"
#include "platform/ini/ini_file.h"

#include <QFile>
#include <QTemporaryDir>

#include "sales/registers/receipt_test_lines.h"

#include <gtest/gtest.h>

namespace {

using sales::LineRow;
using sales::registers::DatecsInvoice;
using sales::registers::DatecsReceipt;
using sales::registers::DatecsSettings;
using sales::registers::InvoiceSide;

// The percent is signed: -10 on 5.00 gives the 4.50 passed as the sum, and a positive one is a
// surcharge. Nothing is recalculated here.
LineRow dtLine(const QString &name, int vat, double price, double qty, double proc, double sum, double vatSum) {
    return salestest::ReceiptLine(0, name, vat, price, qty, proc, sum, vatSum);
}

// The worked invoice: 10.00 x 2 at code 21 (21 % on top: 12.10 each,
// 24.20), 1.50 x 4 at code 0 (6.00), 5.00 x 1 at code 15 (contained 15 %)
// less 10 % (4.50): 34.70. Its codes are all outside the register's 1-7.
DatecsInvoice datecsWorked() {
    DatecsInvoice inv;
    inv.lines = {dtLine(QStringLiteral("Šokoladas Karūna"), 21, 10.00, 2, 0, 20.00, 4.20),
                 dtLine(QStringLiteral("Duona"), 0, 1.50, 4, 0, 6.00, 0),
                 dtLine(QStringLiteral("Žurnalas"), 15, 5.00, 1, -10, 4.50, 0.59)};
    // The pair holds the rate added on top and the rate contained in the price, so code 21 turns
    // 10.00 into 12.10 and code 15 leaves its price alone.
    inv.vat.insert(21, {21, 0});
    inv.vat.insert(0, {0, 0});
    inv.vat.insert(15, {0, 15});
    inv.currencySign = "EUR";
    return inv;
}

// The register's refusal of a VAT code: its own words, then the line's goods and code.
QString datecsRange(const QString &goods, int code) {
    return QStringLiteral("PVM mokesčio kodas gali būti 1-7: prekės „%1“ PVM kodas %2. Kasos aparato mokesčių grupės "
                          "atitinka PVM tarifų kodus 1–7 („Žodynai“ → „PVM tarifai“); prekės PVM kodas nurodomas "
                          "jos kortelėje arba sąskaitos eilutėje.")
        .arg(goods)
        .arg(code);
}

// The discount is already inside the third price, 5.00 - 10 % = 4.50, and the text line after it
// just names the percent. Prices go as numbers and quantities as text. The size of this list is
// the offset at which payment or cancelling begins.
const QStringList kDatecsLines{
    R"(Pardavimas(1, "Šokoladas Karūna", 12.1, "2", 21, 1, 1))",
    R"(Pardavimas(1, "Duona", 1.5, "4", 0, 1, 1))",
    R"(Pardavimas(1, "Žurnalas", 4.5, "1", 15, 1, 1))",
    R"(Txt(1, "Nuolaida: 10%"))",
    "EkaSbtl(1)",
};

// Creation leaves two entries, Open and init(), which the tests skip with mid(2).
class Datecs : public ::testing::Test {
protected:
    void SetUp() override {
        core::setClock(QDateTime(QDate(2024, 3, 15), QTime(10, 0)));
        side_.setReceipt = [this](const QString &reg, const QString &receipt, const QString &date) {
            written_ << reg << receipt << date;
        };
    }
    void TearDown() override { core::setClock(QDateTime()); }
    // The default invoice has three codes outside 1-7, so printing it shows three messages. Tests
    // that check for silence or for another message bring their own codes.
    std::unique_ptr<DatecsReceipt> ready(DatecsSettings s = {}, DatecsInvoice inv = datecsWorked()) {
        auto r = std::make_unique<DatecsReceipt>(s);
        EXPECT_TRUE(r->Create());
        r->Prepare(inv, side_);
        return r;
    }

    devices::Simulator sim_;
    devices::ScopedFactory factory_{&sim_};
    core::ScriptedPrompter prompter_;
    core::ScopedPrompter prompterScope_{&prompter_};
    InvoiceSide side_;
    QStringList written_;
};

TEST_F(Datecs, TheWorkedInvoicePaidByCardWritesTheRegisterAndReceiptBack) {
    // The second field is the register number and the fifth the receipt number, here 7 and 123.
    sim_.datecsPaymentAnswer = "OK;7;0;0;123;";
    auto r = ready();
    int progress = 0;
    ASSERT_TRUE(r->Print([&](int n) { progress = n; }));
    EXPECT_EQ(progress, 3);
    EXPECT_EQ(r->totalText(), "34.70 EUR");
    // The messages do not stop the printing: all three lines are in the journal below with the
    // codes they were told about.
    EXPECT_EQ(prompter_.texts(), (QStringList{datecsRange("Šokoladas Karūna", 21), datecsRange("Duona", 0),
                                              datecsRange("Žurnalas", 15)}));
    ASSERT_TRUE(r->Pay(true, QString()));  // a card needs no tendered amount
    EXPECT_EQ(written_, (QStringList{"7", "123", "2024.03.15"}));
    r->Close();
    // Close sends Anuliuoti and EkaOn even after a payment. The second EkaOn and the Close() in
    // the journal belong to End.
    r->End();
    EXPECT_EQ(sim_.journal(), (QStringList{R"(Open(1, "4800,n,8,1"))", "init()"} + kDatecsLines +
                               QStringList{"Kortele(1, 34.7)", "Anuliuoti(1)", "EkaOn(1)", "EkaOn(1)", "Close()"}));
}

TEST_F(Datecs, CashMustCoverTheTotalWithoutTolerance) {
    sim_.datecsPaymentAnswer = "OK;2;0;0;55;";
    auto r = ready();
    ASSERT_TRUE(r->Print());
    // 34.699 is a tenth of a cent short of 34.70 and is still refused, as are texts that hold no
    // number.
    for (const char *t : {"", "abc", "34.699", "34.69"}) EXPECT_FALSE(r->Pay(false, t)) << t;
    // Below the total the word stands in place of an amount, even where rounding to cents might
    // reach it.
    EXPECT_EQ(r->changeText("34.695"), "GRĄŽA");
    EXPECT_EQ(r->changeText("40"), "5.30 EUR");
    ASSERT_TRUE(r->Pay(false, "40"));
    // The four refused attempts left nothing in the journal, so the accepted cash is the first
    // entry after the lines.
    EXPECT_EQ(sim_.journal().mid(2 + kDatecsLines.size()), QStringList{"Grynais(1, 40)"});
    EXPECT_EQ(written_, (QStringList{"2", "55", "2024.03.15"}));
}

TEST_F(Datecs, AnAnswerWithFewerThanFiveFieldsLeavesTheReceiptNumberEmpty) {
    // The register number is read from the short answer all the same, and the payment still counts
    // as made.
    sim_.datecsPaymentAnswer = "OK;7;";
    auto r = ready();
    ASSERT_TRUE(r->Print());
    ASSERT_TRUE(r->Pay(false, "50"));
    EXPECT_EQ(written_, (QStringList{"7", "", "2024.03.15"}));
}

TEST_F(Datecs, HeaderFooterAndTheSpecialisedReceiptLines) {
    DatecsSettings s;
    s.AparatoNr = 4;
    s.CekioVirsus = {"UAB Pavyzdys", "Vilnius", "Ačiū, kad perkate"};
    // The footer goes out as one call filled up to five texts, while each header line is a call of
    // its own.
    s.CekioApacia = {"Iki!"};
    s.Specializuotas = true;
    DatecsInvoice inv = datecsWorked();
    // Code 2 lies within 1-7, so no message mixes with the lines under test.
    inv.lines = {dtLine("Duona", 2, 1.50, 4, 0, 6.00, 0)};
    inv.vat.insert(2, {0, 0});
    inv.termName = "30 dienų";
    inv.departmentName = "Parduotuvė";
    inv.ourPerson = "Jonas";
    inv.buyerName = "UAB Pirkėjas";
    inv.comment = "Užsakymas 5";
    auto r = ready(s, inv);
    ASSERT_TRUE(r->Print());
    // Exactly the total, 1.50 x 4 = 6.00, is enough.
    ASSERT_TRUE(r->Pay(false, "6"));
    // Term, department and person come before the goods; buyer and comment come after them and
    // before the subtotal. The device number 4 from the settings leads each of these calls.
    EXPECT_EQ(sim_.journal().mid(2), (QStringList{
                                         R"(Txt(4, "UAB Pavyzdys"))",
                                         R"(Txt(4, "Vilnius"))",
                                         R"(Txt(4, "Ačiū, kad perkate"))",
                                         R"(Txt(4, "Apmokėjimas lai-", "kotarpiui:", "30 dienų"))",
                                         R"(Txt(4, "Būrelis:", "Parduotuvė"))",
                                         R"(Txt(4, "Vadovas:", "Jonas"))",
                                         R"(Pardavimas(4, "Duona", 1.5, "4", 2, 1, 1))",
                                         R"(Txt(4, "Klientas:", "UAB Pirkėjas"))",
                                         R"(Txt(4, "Užsakymas 5"))",
                                         "EkaSbtl(4)",
                                         R"(Txt(4, "Iki!", "", "", "", ""))",
                                         "Grynais(4, 6)",
                                     }));
    EXPECT_TRUE(prompter_.asked.empty());  // code 2 is in range
}

TEST_F(Datecs, RangeOfVatCodesAndSurchargeLine) {
    DatecsInvoice inv = datecsWorked();
    // 7 is the last code accepted and 8 the first one reported, so the pair pins the upper edge of
    // the range.
    inv.vat.insert(7, {0, 0});
    inv.vat.insert(8, {0, 0});
    inv.lines = {dtLine("A", 7, 2.00, 1, 5, 2.10, 0), dtLine("B", 8, 1.00, 1, 0, 1.00, 0)};
    auto r = ready({}, inv);
    ASSERT_TRUE(r->Print());
    EXPECT_EQ(prompter_.texts(), QStringList{datecsRange("B", 8)});  // code 8 only
    // 2.00 + 5 % = 2.10; the line with code 8 still goes.
    EXPECT_EQ(sim_.journal().mid(2), (QStringList{R"(Pardavimas(1, "A", 2.1, "1", 7, 1, 1))",
                                                  R"(Txt(1, "Antkainis: 5%"))",
                                                  R"(Pardavimas(1, "B", 1, "1", 8, 1, 1))", "EkaSbtl(1)"}));
    EXPECT_EQ(r->totalText(), "3.10 EUR");
}

TEST_F(Datecs, CancellingDuringTheLinesStopsAfterTheCurrentLineAndCancelsOnce) {
    auto r = ready();
    DatecsReceipt *p = r.get();
    EXPECT_FALSE(r->Print([p](int n) {
        if (n == 2) p->Close();  // "Anuliuoti" pressed while line 2 went
    }));
    // A second closing must not cancel again: the journal below holds a single Anuliuoti.
    r->Close();
    EXPECT_EQ(sim_.journal().mid(2), (QStringList{kDatecsLines[0], kDatecsLines[1], "Anuliuoti(1)", "EkaOn(1)"}));
}

TEST_F(Datecs, ClosingUnpaidCancelsAndClosingUnprintedOnlyPutsTheRegisterBackOnLine) {
    {
        auto r = ready();
        ASSERT_TRUE(r->Print());
        r->Close();
        EXPECT_EQ(sim_.journal().mid(2 + kDatecsLines.size()), (QStringList{"Anuliuoti(1)", "EkaOn(1)"}));
        sim_.clear();
        // Prepare starts a new receipt state, so the closing that follows finds nothing printed
        // and does not cancel.
        r->Prepare(datecsWorked(), side_);  // shown again: nothing open
        r->Close();
        EXPECT_EQ(sim_.journal(), QStringList{"EkaOn(1)"});
        // Emptied just before the block ends, so what the journal holds afterwards comes from the
        // destructor alone.
        sim_.clear();
    }  // program end
    // Destroying the receipt without calling End still puts the register on line and closes the
    // port.
    EXPECT_EQ(sim_.journal(), (QStringList{"EkaOn(1)", "Close()"}));
}

TEST_F(Datecs, ARegisterThatStopsAnsweringShowsItsErrorOnceAndTheCancelIsStillSent) {
    sim_.disconnectAt = 4;  // Open, init, the first line, then nothing
    DatecsInvoice inv = datecsWorked();
    inv.vat.insert(1, {0, 0});
    // Code 1 is in range, which keeps the VAT messages out of the texts compared below. Its zero
    // rates leave the first price at 10.
    for (LineRow &l : inv.lines) l.Pvm = 1;
    auto r = ready({}, inv);
    EXPECT_FALSE(r->Print());
    // Refused without another message. One text is expected for the whole failure, although Print,
    // Pay and Close are all called after the connection has gone.
    EXPECT_FALSE(r->Pay(false, "50"));
    r->Close();
    EXPECT_EQ(prompter_.texts(), QStringList{"Nėra ryšio su kasos aparatu."});
    EXPECT_EQ(prompter_.asked.front().caption, "Kasos aparato klaida");
    EXPECT_EQ(sim_.journal().mid(2), (QStringList{R"(Pardavimas(1, "Šokoladas Karūna", 10, "2", 1, 1, 1))",
                                                  R"(Pardavimas(1, "Duona", 1.5, "4", 1, 1, 1))", "Anuliuoti(1)",
                                                  "EkaOn(1)"}));
}

TEST_F(Datecs, AMissingServerOpensNothing) {
    sim_.datecsMpRegistered = false;
    DatecsReceipt r({});
    EXPECT_FALSE(r.Create());
    // After a failed Create the usual ending must still be possible and touch no device.
    r.Close();
    r.End();
    EXPECT_TRUE(sim_.calls.isEmpty());
    EXPECT_EQ(prompter_.texts(),
              QStringList{"Kasos aparatas „Datecs“ iš šio kompiuterio nepasiekiamas: jo valdymo programa čia "
                          "neįdiegta. Čekį išspausdinkite kompiuteryje, prie kurio prijungtas kasos aparatas."});
}

TEST_F(Datecs, CashInAndOutSendTheAmountText) {
    DatecsSettings s;
    s.AparatoNr = 3;
    auto r = ready(s);
    // Text that is no amount is refused before anything is sent, so the journal holds just the two
    // good calls.
    EXPECT_FALSE(r->CashIn(""));
    EXPECT_FALSE(r->CashIn("1.2.3"));
    // The text travels as typed and keeps its last zero, unlike the cash payment, which is sent as
    // a number.
    EXPECT_TRUE(r->CashIn("25.50"));
    EXPECT_TRUE(r->CashOut("10"));
    EXPECT_EQ(sim_.journal().mid(2), (QStringList{R"(Idejimas(3, "25.50"))", R"(Isemimas(3, "10"))"}));
}

TEST_F(Datecs, NamesLoseTheCommandSeparators) {
    DatecsInvoice inv = datecsWorked();
    // Semicolon, tab, carriage return and line feed each become one blank. The length stays the
    // same and the trailing blanks are not trimmed.
    inv.lines = {dtLine("Kava;\tmalta\r\n", 0, 1.00, 1, 0, 1.00, 0)};
    auto r = ready({}, inv);
    ASSERT_TRUE(r->Print());
    EXPECT_EQ(sim_.journal().at(2), R"(Pardavimas(1, "Kava  malta  ", 1, "1", 0, 1, 1))");
}

TEST(DatecsSettingsFile, WrittenAndReadBackInTheUsersIniKeptToItsOwner) {
    QTemporaryDir dir;
    const QString ini = dir.filePath("Tarvel.ini");
    DatecsSettings s;
    s.COMPort = 3;
    s.AparatoNr = 12;
    s.CekioVirsus = {"UAB \"Pavyzdys\"", "Vilnius, Gedimino 1", "Ačiū"};
    // The empty first text must be written as a pair of quotes to come back as an element of the
    // list.
    s.CekioApacia = {"", "Iki"};
    s.Specializuotas = true;
    ASSERT_TRUE(sales::registers::WriteDatecsSettings(ini, s));
    const ini::IniFile f(ini);
    // A blank, a comma or a quote puts the text in quotes, and inner quotes are doubled. A plain
    // word stays bare.
    EXPECT_EQ(f.readString("Datecs", "CekioVirsus"), R"("UAB ""Pavyzdys""","Vilnius, Gedimino 1",Ačiū)");
    EXPECT_EQ(f.readString("Datecs", "CekioApacia"), R"("",Iki)");
    // Qt's flags are hexadecimal: read and write for the user, nothing for group or others.
    EXPECT_EQ(QFile::permissions(ini).toInt() & 0x0777, 0x0600);
    const DatecsSettings r = sales::registers::ReadDatecsSettings(ini);
    EXPECT_EQ(r.COMPort, 3);
    EXPECT_EQ(r.AparatoNr, 12);
    EXPECT_EQ(r.CekioVirsus, s.CekioVirsus);
    EXPECT_EQ(r.CekioApacia, s.CekioApacia);
    EXPECT_TRUE(r.Specializuotas);
}

TEST(DatecsSettingsFile, TheFirstUnreadableValueEndsTheReading) {
    QTemporaryDir dir;
    const QString ini = dir.filePath("Tarvel.ini");
    ini::IniFile f(ini);
    f.writeString("Datecs", "COMPort", "4");
    // The reading stops here. COMPort, read earlier, keeps its 4, while this value and those after
    // it stay at their defaults although the later ones are readable.
    f.writeString("Datecs", "AparatoNr", "x");
    f.writeString("Datecs", "CekioVirsus", "A,B");
    f.writeString("Datecs", "Specializuotas", "1");
    const DatecsSettings r = sales::registers::ReadDatecsSettings(ini);
    EXPECT_EQ(r.COMPort, 4);
    EXPECT_EQ(r.AparatoNr, 1);
    EXPECT_TRUE(r.CekioVirsus.isEmpty());
    EXPECT_FALSE(r.Specializuotas);
    const DatecsSettings none = sales::registers::ReadDatecsSettings(dir.filePath("none.ini"));
    EXPECT_EQ(none.COMPort, 1);
    EXPECT_EQ(none.AparatoNr, 1);
}

TEST(CommaText, QuotedWhereNeededAndReadBack) {
    using sales::registers::FromCommaText;
    using sales::registers::ToCommaText;
    EXPECT_EQ(ToCommaText({"a", "b c", "d,e", "f\"g", ""}), R"(a,"b c","d,e","f""g","")");
    // The exact reverse of the line above, including the empty last element.
    EXPECT_EQ(FromCommaText(R"(a,"b c","d,e","f""g","")"), (QStringList{"a", "b c", "d,e", "f\"g", ""}));
    EXPECT_EQ(FromCommaText("a b,c"), (QStringList{"a", "b", "c"}));  // an unquoted blank separates
    // An empty text is an empty list, not a list with one empty element.
    EXPECT_TRUE(FromCommaText("").isEmpty());
}

}  // namespace
