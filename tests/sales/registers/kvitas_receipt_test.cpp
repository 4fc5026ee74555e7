/*
 * Checks the receipt sent to a cash register through text files: first the commands built from
 * invoice lines, then the whole exchange. A receipt goes out as kvitas.inp and the answer is
 * awaited in kvitas.out. Once enough commands are acknowledged, the paid amount is asked and a
 * second file closes the receipt. No register is needed, because the exchange calls a wait
 * function that the fixture replaces: it records the waiting times, keeps the files sent and
 * writes the prepared answers. Prompts are answered from a list in the order asked, the register's
 * number before the amount.
 */
#include "sales/invoice_fixture.h"

#include "platform/text/cp1257.h"
#include "sales/registers/kvitas_receipt.h"

#include <QDir>
#include <QFile>

#include <deque>

#include "sales/registers/receipt_test_lines.h"

#include <gtest/gtest.h>

namespace {

using sales::LineRow;

LineRow saleLine(int code, const QString &name, int vat, double price, double qty, double proc) {
    return salestest::ReceiptLine(code, name, vat, price, qty, proc);
}

// The lines cover three cases: 10.00 at 21 per cent VAT is written as 12.10, a line at 0 per cent
// keeps its 1.50, and a discount of 10 per cent adds a command of its own after its line.
const QList<LineRow> kWorked{saleLine(1, QStringLiteral("Šokoladas Karūna"), 21, 10.00, 2, 0),
                             saleLine(2, QStringLiteral("Duona"), 0, 1.50, 4, 0),
                             saleLine(3, QStringLiteral("Žurnalas"), 15, 5.00, 1, -10)};

const QStringList kReceiptFile{"S,1,______,_,__;]OKOLADAS KAR^NA;12.10;2.000;1;3;1;0;0;",
                               "S,1,______,_,__;DUONA;1.50;4.000;1;3;2;0;0;",
                               "S,1,______,_,__;_URNALAS;5.00;1.000;1;3;1;0;0;", "C,1,______,_,__;1;10.00;;;;",
                               "T,1,______,_,__;4;;;;;"};

TEST(KvitasFile, NamesAreCutCapitalisedAndCannotAddFields) {
    // The name is cut to 22 characters, put in capitals, and its Lithuanian letters are replaced
    // by single ASCII characters.
    EXPECT_EQ(sales::registers::KvitasName(QStringLiteral("Šaltibarščiai su bulvėmis")),
              QStringLiteral("]ALTIBAR][IAI SU BULV\\"));
    // A semicolon separates fields and a line break separates commands, so either one left in a
    // name would shift the fields or start a false command. They become spaces.
    EXPECT_EQ(sales::registers::KvitasName(QStringLiteral("A;B\tC\nD")), QStringLiteral("A B C D"));
    EXPECT_EQ(sales::registers::KvitasName(QStringLiteral("ąčęėįšųūž")), QStringLiteral("$[(\\)]U^_"));
}

TEST(KvitasFile, TheWorkedInvoiceMakesFourCommandsAndTheTotal) {
    int n = 0;
    const QStringList lines = sales::registers::KvitasReceiptLines(kWorked, {{1, 3}, {2, 3}, {3, 3}}, "1", &n);
    EXPECT_EQ(lines, kReceiptFile);
    // Three sales and one discount make 4. The closing T line is not in the count, although the
    // list has five lines.
    EXPECT_EQ(n, 4);
    // Five lines of which two have a per cent: n 7.
    QList<LineRow> five = kWorked + QList<LineRow>{saleLine(1, "X", 21, 1, 1, 5), saleLine(1, "Y", 21, 1, 1, 0)};
    sales::registers::KvitasReceiptLines(five, {}, "1", &n);
    EXPECT_EQ(n, 7);
    // Surcharge, and a code with no price of its own.
    const QStringList other = sales::registers::KvitasReceiptLines({saleLine(5, "Z", 9, 2, 1, 0.5)}, {{5, 7}}, "2", &n);
    // The first field of the C command tells the direction: 0 for this surcharge and 1 for the
    // discount above. The per cent itself is written without a sign.
    EXPECT_EQ(other, (QStringList{"S,2,______,_,__;Z;;1.000;1;7;9;0;0;", "C,1,______,_,__;0;0.50;;;;",
                                  "T,2,______,_,__;4;;;;;"}));
}

TEST(KvitasFile, AnswersAreCountedByTheirAcknowledgement) {
    // Both OK and SD count, in capitals or not, and text after them does no harm. ER and an empty
    // line do not count.
    EXPECT_EQ(sales::registers::KvitasAcknowledged({"S,1,OK;", "s,1,ok;x", "C,1,SD;", "T,1,ER;", ""}), 3);
}

class KvitasExchange : public salestest::InvoiceFixture {
protected:
    void SetUp() override {
        InvoiceFixture::SetUp();
        // LNr 3 becomes the "3" in the expected sale lines, where the tests of the plain functions
        // pass the same number in a map.
        for (int code : {1, 2, 3}) addRow("prekes.db", {{"PrKodas", code}, {"PrPav", "x"}, {"LNr", 3}});
        exchange_.folder = folder_.path();
        exchange_.wait = [this](int ms) {
            waits_.push_back(ms);
            const QString inp = QDir(folder_.path()).filePath("kvitas.inp");
            const QString out = QDir(folder_.path()).filePath("kvitas.out");
            // Answers only when a file was sent and no answer lies there yet. The wait that
            // follows an answer therefore finds kvitas.out in place and does not use up the next
            // one. With no answers left, the register stays silent.
            if (QFile::exists(inp) && !QFile::exists(out) && !answers_.empty()) {
                QFile in(inp);
                in.open(QIODevice::ReadOnly);
                files_ << in.readAll();
                QFile f(out);
                f.open(QIODevice::WriteOnly);
                f.write(answers_.front().join("\r\n").toLatin1());
                answers_.pop_front();
            }
        };
    }
    QTemporaryDir folder_;
    sales::registers::KvitasExchange exchange_;
    std::vector<int> waits_;
    std::deque<QStringList> answers_;
    QList<QByteArray> files_;
};

TEST_F(KvitasExchange, FiveAcknowledgementsPassAndThePaymentFollows) {
    prompter_.inputs = {"1", "50"};
    answers_ = {{"S,OK;", "S,OK;", "S,OK;", "C,OK;", "T,OK;"}, {"T,OK;"}};
    EXPECT_TRUE(sales::registers::PrintReceiptThroughKvitasFile(kWorked, dataFolder(), exchange_));
    // Exactly two questions, the register's number and the amount, so no error message was shown.
    EXPECT_TRUE(prompter_.asked.size() == 2) << prompter_.texts().join('\n').toStdString();
    ASSERT_EQ(files_.size(), 2);
    EXPECT_EQ(files_[0], text::toCp1257(kReceiptFile.join("\r\n") + "\r\n"));
    EXPECT_EQ(files_[1], QByteArray("T,1,______,_,__;0;50.00;;;;\r\nF,1,______,_,__;\r\n"));
    // 2200 + 200 x 4 before and after each answer.
    EXPECT_EQ(waits_, (std::vector<int>{3000, 3000, 3000, 3000}));
}

// The paid amount is asked in the base currency: the litas only where the
// base currency is the litas.
TEST_F(KvitasExchange, ThePaidAmountIsAskedInTheBaseCurrency) {
    for (const auto &[sign, question] : {std::pair{"EUR", "Mokama pinigų suma, EUR"},
                                         std::pair{"LTL", "Mokama pinigų suma, Lt"}}) {
        // Prompts pile up between passes; without clearing, the second pass could find a question
        // left from the first.
        prompter_.asked.clear();
        prompter_.inputs = {"1", "50"};
        answers_ = {{"S,OK;", "S,OK;", "S,OK;", "C,OK;", "T,OK;"}, {"T,OK;"}};
        exchange_.currencySign = QString::fromLatin1(sign);
        EXPECT_TRUE(sales::registers::PrintReceiptThroughKvitasFile(kWorked, dataFolder(), exchange_));
        EXPECT_TRUE(prompter_.texts().contains(QString::fromUtf8(question))) << prompter_.texts().join('\n').toStdString();
    }
}

TEST_F(KvitasExchange, FourAcknowledgementsStopTheReceipt) {
    prompter_.inputs = {"1", "50"};
    // The receipt has four commands and the T line, so five acknowledgements are needed. With ER
    // in the last place the payment file is not sent, and one file remains.
    answers_ = {{"S,OK;", "S,OK;", "S,OK;", "C,OK;", "T,ER;"}};
    EXPECT_FALSE(sales::registers::PrintReceiptThroughKvitasFile(kWorked, dataFolder(), exchange_));
    EXPECT_EQ(prompter_.texts().last(), "Nesėkmingas čekio formavimas!");
    EXPECT_EQ(files_.size(), 1);
}

TEST_F(KvitasExchange, NoAnswerEndsTheWaitWithTheMessage) {
    prompter_.inputs = {"1"};
    EXPECT_FALSE(sales::registers::PrintReceiptThroughKvitasFile(kWorked, dataFolder(), exchange_));
    EXPECT_EQ(prompter_.texts().last(), "Nesėkmingas čekio formavimas!");
    EXPECT_EQ(waits_.size(), 1u + 600u);  // the first wait, then 60 s of 100 ms looks
}

TEST_F(KvitasExchange, AnAnswerFileOverTheBoundIsToldByItsNameAndNotRead) {
    prompter_.inputs = {"1"};
    const QString out = QDir(folder_.path()).filePath("kvitas.out");
    // Replaces the fixture's register with one that puts a file one byte over 256 MB in place of
    // an answer. It exists before the first look, so the size has to be checked before reading.
    exchange_.wait = [&](int) {
        QFile f(out);
        if (!f.exists()) {
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            ASSERT_TRUE(f.resize(256LL * 1024 * 1024 + 1));  // sparse
        }
    };
    EXPECT_FALSE(sales::registers::PrintReceiptThroughKvitasFile(kWorked, dataFolder(), exchange_));
    // The register's number asked, then the refusal alone.
    EXPECT_EQ(prompter_.texts().size(), 2);
    EXPECT_EQ(prompter_.texts().last(), "Failas per didelis (daugiau nei 256 MB): " + out);
}

TEST_F(KvitasExchange, APaidAmountThatIsNoNumberSendsNothing) {
    prompter_.inputs = {"1", "5;0"};
    answers_ = {{"S,OK;", "S,OK;", "S,OK;", "C,OK;", "T,OK;"}};
    // The receipt itself has already been sent and acknowledged when the amount is asked. What is
    // held back is the payment file, so files_ holds one entry at the end.
    EXPECT_FALSE(sales::registers::PrintReceiptThroughKvitasFile(kWorked, dataFolder(), exchange_));
    EXPECT_FALSE(QFile::exists(QDir(folder_.path()).filePath("kvitas.inp")));
    // "12,5" is 12.50; a cancelled register prompt starts nothing.
    prompter_.inputs = {};
    EXPECT_FALSE(sales::registers::PrintReceiptThroughKvitasFile(kWorked, dataFolder(), exchange_));
    EXPECT_EQ(files_.size(), 1);
}

TEST_F(KvitasExchange, ACommaInThePaidAmountIsAPoint) {
    prompter_.inputs = {"1", "12,5"};
    // The second answer is SD, which is accepted for the payment just as OK is.
    answers_ = {{"S,OK;", "S,OK;", "S,OK;", "C,OK;", "T,OK;"}, {"T,SD;"}};
    EXPECT_TRUE(sales::registers::PrintReceiptThroughKvitasFile(kWorked, dataFolder(), exchange_));
    ASSERT_EQ(files_.size(), 2);
    EXPECT_EQ(files_[1], QByteArray("T,1,______,_,__;0;12.50;;;;\r\nF,1,______,_,__;\r\n"));
}

}  // namespace
