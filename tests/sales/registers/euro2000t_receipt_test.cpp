/*
 * Checks a receipt that goes through an outside register program instead of device calls. Pay
 * writes a command file, has the program run once, reads its answer file and reports to the
 * invoice through callbacks. The simulator stands in for the program: it keeps the command bytes
 * and supplies the answer a test has set. The fixture logs the callbacks in one list, so their
 * order is checked too: change, receipt number 0, any VAT replacement, then the real number. The
 * chosen register and the program path are kept in an ini file, which links one receipt to the
 * next.
 */
#include "sales/registers/euro2000t_receipt.h"

#include "core/clock.h"
#include "core/prompter.h"
#include "platform/devices/simulator.h"
#include "platform/ini/ini_file.h"
#include "platform/text/cp1257.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using sales::LineRow;
using sales::registers::CentsToText;
using sales::registers::Euro2000tPayment;
using sales::registers::Euro2000tReceipt;
using sales::registers::InvoiceSide;

// Sum and VAT are passed in and must agree with price and quantity by hand. Other fields, a
// discount among them, keep the defaults of LineRow.
LineRow line(const QString &name, int vat, double price, double qty, double sum, double vatSum) {
    LineRow l;
    l.Pavadinimas = name;
    l.Pvm = vat;
    l.Kaina = price;
    l.Kiekis = qty;
    l.Suma = sum;
    l.PVMSuma = vatSum;
    return l;
}

// 10.00 x 2 at 21 % (24.20), 1.50 x 4 at 0 % (6.00), 2.1234 x 1 at 5 %
// (2.12 + 0.11 = 2.23): 32.43 with 4.31 VAT.
QList<LineRow> workedLines() {
    return {line(QStringLiteral("Šokoladas \"Karūna\" "), 21, 10.00, 2, 20.00, 4.20),
            line(QStringLiteral("Duona"), 0, 1.50, 4, 6.00, 0),
            line(QStringLiteral("Vaistai"), 5, 2.1234, 1, 2.12, 0.11)};
}

// Register totals of the worked receipt: field 1 = 3243; 2 + 3 + 5 + 7 + 9 =
// 2420 + 600 + 200 + 23 + 0 = 3243; 4 + 6 + 8 + 10 = 420 + 11 + 0 + 0 = 431.
const QByteArray kAnswer = "dialow 1.0\r\nfk 0000 00 00 123.0001\r\nft 0000 00 00 3243 2420 600 420 200 11 23 0 0 0\r\n";

// The members are public because the table of stops changes the fixture through a Euro2000t
// reference. C++ denies a derived test class access to protected members through a reference to
// its base.
class Euro2000t : public ::testing::Test {
public:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        pdb_ = dir_.filePath("firma.pdb");
        QDir(dir_.path()).mkdir("casyst");
        program_ = dir_.filePath("casyst/dialow.exe");
        QFile p(program_);
        // Pay checks that the program exists, so an empty file is enough. It is not executed,
        // because the simulator takes the call.
        ASSERT_TRUE(p.open(QIODevice::WriteOnly));
        core::setClock(QDateTime(QDate(2024, 3, 15), QTime(10, 0)));
        sim_.programAnswer = kAnswer;
        // The total and the VAT are fetched when they are needed, so a test changes the invoice by
        // setting total_ or vat_.
        side_.totalText = [this] { return total_; };
        side_.vatText = [this] { return vat_; };
        side_.showChange = [this](const QString &t) { calls_ << "change " + t; };
        side_.setReceipt = [this](const QString &r, const QString &n, const QString &d) {
            calls_ << "receipt " + r + " " + n + " " + d;
        };
        side_.replaceVat = [this](const QString &v) { calls_ << "vat " + v; };
    }
    void TearDown() override { core::setClock(QDateTime()); }

    Euro2000tReceipt receipt(QList<LineRow> lines = workedLines()) {
        Euro2000tReceipt::Setup s;
        s.lines = std::move(lines);
        s.vat.insert(21, {21, 21});
        s.vat.insert(0, {0, 0});
        s.vat.insert(5, {5, 5});
        // A code with a contained rate of 15, kept for the case where Pay must refuse it. The
        // refusal shows that a first rate of 0 is not enough to pass.
        s.vat.insert(15, {0, 15});
        s.currencySign = "EUR";
        s.pdbPath = pdb_;
        // The part before the bracket is what the KasosNr setting stores, "1" or "2".
        s.registers = {"1(000123)", "2(000456)"};
        return Euro2000tReceipt(s);
    }
    // Opens the file anew at each call, so it sees what the receipt has written in the meantime.
    QString setting(const QString &key) const { return ini::IniFile(pdb_).readString("FAKTURA_NUO", key); }
    // The commands are compared as bytes, so this matches the Windows-1257 encoding and the line
    // end after the last command as well.
    static QByteArray commandFile(const QStringList &lines) {
        return text::toCp1257(lines.join("\r\n") + "\r\n");
    }

    QTemporaryDir dir_;
    QString pdb_;
    QString program_;
    devices::Simulator sim_;
    devices::ScopedFactory factory_{&sim_};
    core::ScriptedPrompter prompter_;
    core::ScopedPrompter prompterScope_{&prompter_};
    InvoiceSide side_;
    QString total_ = "32.43";
    QString vat_ = "4.31";
    QStringList calls_;
};

// The first name loses its trailing blank, and its inner double quotes become single ones because
// double quotes enclose the text. Quantity comes before price, and prices go without VAT. The last
// number stands for the rate: 0x00 for 21 %, 0x01 for 5 % and 0x02 for 0 %.
const QStringList kWorkedCommands{
    R"(nt " ")",
    R"(fo "Šokoladas 'Karūna'" 2 10 0x00)",
    R"(fo "Duona" 4 1.5 0x02)",
    R"(fo "Vaistai" 1 2.1234 0x01)",
    "fk",
    "ft",
    R"(ff " " 50 0x00)",
};

// The program is started by its bare name although Pay is given a full path. It reads its commands
// from the file after -f and leaves the answer in the file after -o.
const QString kRun = R"(RunAndWait("dialow.exe", "-f struct.inp -o struct.out", true))";

TEST(CentsToText, PutsThePointBeforeTheLastTwoDigits) {
    const struct {
        qint64 cents;
        const char *text;
    } cases[] = {{7, "0.07"}, {5, "0.05"}, {45, "0.45"}, {0, "0.00"}, {1234, "12.34"}, {12345, "123.45"}, {-250, "-2.50"}};
    // Covers the padding below ten cents and below one unit, and the minus sign staying in front:
    // 7 gives 0.07 and -250 gives -2.50.
    for (const auto &c : cases) EXPECT_EQ(CentsToText(c.cents), c.text) << c.cents;
}

TEST(StructAnswer, FindsTheReceiptNumberTotalsAndErrors) {
    const auto a = sales::registers::ScanStructAnswer(kAnswer);
    EXPECT_FALSE(a.registerError);
    // The answer has 123.0001, and the receipt number ends at the point.
    EXPECT_EQ(a.receiptNumber, "123");
    ASSERT_TRUE(a.totalsText);
    const auto t = sales::registers::ReadRegisterTotals(*a.totalsText);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->total, 3243);
    EXPECT_EQ(t->parts, 3243);
    EXPECT_EQ(t->vat, 431);
    // The error pattern counts on any line, even after a line that gave a receipt number.
    EXPECT_TRUE(sales::registers::ScanStructAnswer("fk 0000 00 00 5.\r\n1111 11 11 E").registerError);
    // The pattern with nothing after it is no error.
    EXPECT_FALSE(sales::registers::ScanStructAnswer("ok 1111 11 11").registerError);
    EXPECT_FALSE(sales::registers::ScanStructAnswer("fk 0000 00 00 9.").totalsText);
    // Fewer than ten fields, or one that is no number, give no totals at all instead of partial
    // sums.
    EXPECT_FALSE(sales::registers::ReadRegisterTotals("1 2 3"));
    EXPECT_FALSE(sales::registers::ReadRegisterTotals("1 2 3 4 5 6 x 8 9 10"));
    // The tenth field is the rest of the line.
    EXPECT_EQ(sales::registers::ReadRegisterTotals("0 0 0 0 0 0 0 0 0 7")->vat, 7);
}

TEST_F(Euro2000t, TheWorkedInvoiceGoesThroughTheRegisterProgram) {
    Euro2000tReceipt r = receipt();
    // Creating the receipt is enough to store the default register; no payment is needed.
    EXPECT_EQ(setting("KasosNr"), "1");  // empty setting: the first register stored
    EXPECT_EQ(r.registerIndex(), 0);
    EXPECT_EQ(r.totalText(), "32.43 EUR");
    EXPECT_EQ(r.changeText("50"), "17.57 EUR");
    EXPECT_EQ(r.changeText("32.42"), "GRĄŽA");
    EXPECT_TRUE(r.paymentAllowed("32.43"));
    ASSERT_TRUE(r.Pay(program_, "50", Euro2000tPayment::Cash, side_));
    EXPECT_EQ(sim_.journal(), QStringList{kRun});
    EXPECT_EQ(sim_.programCommands, commandFile(kWorkedCommands));
    // Receipt number 0 is written before the answer is read and then replaced by the real one, so
    // a run that fails midway does not leave an older number standing.
    EXPECT_EQ(calls_, (QStringList{"change 17.57 EUR", "receipt 1 0 2024.03.15", "receipt 1 123 2024.03.15"}));
    EXPECT_TRUE(prompter_.asked.empty()) << prompter_.texts().join('|').toStdString();
    EXPECT_EQ(setting("KasosPrograma"), program_);
}

TEST_F(Euro2000t, ACardPaymentEndsTheCommandsWithItsKind) {
    Euro2000tReceipt r = receipt();
    // Blanks around the amount are dropped, and 0x01 marks the card where cash has 0x00.
    ASSERT_TRUE(r.Pay(program_, " 40.5 ", Euro2000tPayment::Card, side_));
    EXPECT_TRUE(sim_.programCommands.endsWith("ff \" \" 40.5 0x01\r\n"));
}

TEST_F(Euro2000t, TheRegistersVatReplacesADifferentOne) {
    // One cent from the register's 4.31 and within the rounding, so the user is told and the
    // register's figure is taken.
    vat_ = "4.30";
    ASSERT_TRUE(receipt().Pay(program_, "50", Euro2000tPayment::Cash, side_));
    EXPECT_EQ(prompter_.texts(),
              QStringList{"PVM programoje ir kasos čekyje nesutampa. PVM programoje bus pakeistas."});
    // Skips the change and the provisional receipt number, which come first in calls_.
    EXPECT_EQ(calls_.mid(2), (QStringList{"vat 4.31", "receipt 1 123 2024.03.15"}));
}

// A register's VAT further from the invoice's than the receipt's rounding
// (0.05 for the worked lines of 2, 4 and 1 units) is said with both figures;
// the invoice keeps its own.
TEST_F(Euro2000t, TheRegistersVatFarFromTheInvoicesIsSaidAndNotTaken) {
    // 4.31 - 6.20 = -1.89, far beyond the allowed 0.05.
    vat_ = "6.20";
    ASSERT_TRUE(receipt().Pay(program_, "50", Euro2000tPayment::Cash, side_));
    EXPECT_EQ(prompter_.texts(),
              QStringList{"PVM suma kasos aparate 4.31 nesutampa su PVM suma programoje 6.20 (skirtumas -1.89). "
                          "Sąskaitos sumos nekeičiamos: patikrinkite kasos aparato PVM tarifus ir kasos čekį."});
    EXPECT_EQ(calls_.mid(2), QStringList{"receipt 1 123 2024.03.15"});
}

TEST_F(Euro2000t, TotalsThatDifferOrAreMissingAreSaidAndTheNumberKept) {
    // One cent off the register's 3243 is enough for the message, yet the payment succeeds because
    // the receipt is already printed.
    total_ = "32.44";
    ASSERT_TRUE(receipt().Pay(program_, "50", Euro2000tPayment::Cash, side_));
    EXPECT_EQ(prompter_.texts(), QStringList{"Suma programoje ir kasos čekyje nesutampa."});

    prompter_.asked.clear();
    calls_.clear();
    total_ = "32.43";
    // Far from any register figure on purpose: the lack of a VAT message and of a replacement
    // shows that the VAT is not compared when there are no totals.
    vat_ = "9.99";
    sim_.programAnswer = QByteArray("fk 0000 00 00 77.\r\n");  // no totals line
    ASSERT_TRUE(receipt().Pay(program_, "50", Euro2000tPayment::Cash, side_));
    EXPECT_EQ(prompter_.texts(), QStringList{"Suma programoje ir kasos čekyje nesutampa."});
    EXPECT_EQ(calls_.last(), "receipt 1 77 2024.03.15");  // VAT left alone
    EXPECT_FALSE(calls_.join('|').contains("vat"));
}

TEST_F(Euro2000t, StopsLeaveTheWindowOpenWithTheirMessage) {
    // Each case spoils one thing, the lines, the path or the answer, and expects one message and a
    // failed payment. programRun separates the stops found before the program starts from those
    // found in its answer.
    const struct {
        const char *name;
        std::function<void(Euro2000t &, QList<LineRow> &, QString &)> prepare;
        const char *message;
        bool programRun;
    } cases[] = {
        {"no program", [](Euro2000t &, QList<LineRow> &, QString &p) { p = p + "x"; },
         "Nerandu kasos aparato programos.", false},
        {"unknown VAT code", [](Euro2000t &, QList<LineRow> &l, QString &) { l[1].Pvm = 9; },
         "Nerastas PVM kodas.", false},
        {"rate not 21, 5 or 0", [](Euro2000t &, QList<LineRow> &l, QString &) { l[2].Pvm = 15; },
         "Nėra nurodytas PVM.", false},
        {"no answer", [](Euro2000t &t, QList<LineRow> &, QString &) { t.sim_.programAnswer.reset(); },
         "Nėra atsakymo failo.", true},
        {"register error", [](Euro2000t &t, QList<LineRow> &, QString &) { t.sim_.programAnswer = "1111 11 11 7"; },
         "Kasos aparatas pranešė apie klaidą.", true},
        {"zero total",
         [](Euro2000t &, QList<LineRow> &l, QString &) {
             for (LineRow &x : l) x.Suma = x.PVMSuma = 0;
         },
         "Suma lygi nuliui. Patikrinkite sumą.", false},
    };
    for (const auto &c : cases) {
        sim_.clear();
        // Set again in each round because one case removes the answer and another replaces it.
        sim_.programAnswer = kAnswer;
        prompter_.asked.clear();
        calls_.clear();
        QList<LineRow> lines = workedLines();
        QString program = program_;
        c.prepare(*this, lines, program);
        EXPECT_FALSE(receipt(lines).Pay(program, "50", Euro2000tPayment::Cash, side_)) << c.name;
        EXPECT_EQ(prompter_.texts(), QStringList{c.message}) << c.name;
        EXPECT_EQ(sim_.journal(), c.programRun ? QStringList{kRun} : QStringList{}) << c.name;
        // Once the program ran, the invoice shows receipt "0" until a payment answers.
        EXPECT_EQ(calls_.contains("receipt 1 0 2024.03.15"), c.programRun) << c.name;
    }
}

TEST_F(Euro2000t, AProgramThatHangsIsEndedAtItsLimitAndGivesNoAnswer) {
    // A program ended at the limit of 120000 ms, two minutes, leaves no answer, so the message is
    // the one for a missing answer file.
    sim_.programHangs = true;
    EXPECT_FALSE(receipt().Pay(program_, "50", Euro2000tPayment::Cash, side_));
    EXPECT_EQ(sim_.programTimeLimitMs, 120000);
    EXPECT_EQ(prompter_.texts(), QStringList{"Nėra atsakymo failo."});
    EXPECT_EQ(calls_.last(), "receipt 1 0 2024.03.15");
}

TEST_F(Euro2000t, TheChosenRegisterIsKept) {
    // Written before the receipt is created, because the choice is read at creation. "2" finds
    // "2(000456)", the second entry, whose index is 1.
    ini::IniFile(pdb_).writeString("FAKTURA_NUO", "KasosNr", "2");
    Euro2000tReceipt r = receipt();
    EXPECT_EQ(r.registerIndex(), 1);
    // The choice is stored at once, as the register's number and not as its index.
    r.chooseRegister(0);
    EXPECT_EQ(setting("KasosNr"), "1");
    ini::IniFile(pdb_).writeString("FAKTURA_NUO", "KasosNr", "9");
    EXPECT_EQ(receipt().registerIndex(), 0);  // not in the list: the first
}

}  // namespace
