// The batch printing of receipts without its window: the period and object
// selection in one bound statement on the indexes, the ticks and their
// count, cancelling, the copies, and the payment order's workbook.
#include "payments/payments_fixture.h"

#include "core/amount_words.h"
#include "payments/container/payment_containers.h"
#include "payments/print/payment_order_excel.h"
#include "payments/receipt_batch.h"
#include "support/table_rows.h"
#include "support/query_plan_check.h"
#include "support/xlsx_reader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using namespace payments;

// Selects stored receipts into a batch's work table, ticks and prints them, and writes a payment
// order's workbook. SetUp stores five receipts around 2025.03.10, the day the batch takes as
// today; Atrinkti() fills the list by period and object, setTick() works on the list's current
// row, and PrintTickedReceipts() hands each ticked receipt to a callback in place of a printer.
// The list is empty until Atrinkti() has run, so every test calls it first. The workbook tests
// stand apart: they write a file and read it back cell by cell.
class ReceiptBatchTest : public paytest::PaymentsFixture {
protected:
    // Stores a receipt with one line for each object given; an empty list gives a receipt without
    // lines. The amount is ten times the number, so receipt 2 is worth 20.00 and can be recognised
    // by it.
    void receipt(int number, const char *date, QList<int> objects) {
        add("ipl1.db", {{"Mnum", number}, {"Mbud", 1}, {"Mdata", date}, {"Tpkodas", paytest::kClient},
                        {"Tpav", "UAB Klientas"}, {"Suma", 10.0 * number}});
        int line = 0;
        for (int object : objects)
            add("ipl2.db", {{"Mnum", number}, {"Mbud", 1}, {"Pnum", QString::number(++line)},
                            {"Gkodas", paytest::kClient}, {"FaktNr", 100 + line}, {"Objekt", object}});
    }
    // Reads the numbers in the order of the list, so the comparisons check the order as well as
    // the choice.
    QList<qint64> selected(ReceiptBatch &b) {
        QList<qint64> out;
        for (const testsupport::StoredRow &r : testsupport::WalkRows(b.list())) out << r.integer("Faktnr");
        return out;
    }
    void SetUp() override {
        PaymentsFixture::SetUp();
        // The days on both sides of the 10th test the ends of the period. Receipt 2 has two
        // objects, to show whether it is listed twice, and receipt 4 has none, to show what an
        // object filter does with it.
        receipt(1, "2025.03.09", {5});
        receipt(2, "2025.03.10", {5, 12});
        receipt(3, "2025.03.10", {9});
        receipt(4, "2025.03.10", {});
        receipt(5, "2025.03.11", {7});
        add("objekt.db", {{"Kodas", 5}, {"Pavadinimas", "Sandėlis"}});
    }
};

TEST_F(ReceiptBatchTest, APeriodAndAnObjectRangeSelectInOneStatementOnTheIndexes) {
    ReceiptBatch b(dataFolder(), work_.path());
    EXPECT_EQ(b.period, QStringLiteral("2025.03.10-2025.03.10"));
    // Created before the first selection, so that the statements run from here on are watched
    // until violations() is read.
    testsupport::QueryPlanCheck plans(dataFolder());
    EXPECT_EQ(b.Atrinkti(), 3);
    EXPECT_EQ(selected(b), (QList<qint64>{2, 3, 4}));  // one day, both ends included
    // A receipt is ticked as soon as it is selected.
    EXPECT_EQ(b.ticked, 3);

    struct Case {
        const char *objects;
        QList<qint64> receipts;
        int low, high;
    };
    // With "5-x" both objects of receipt 2, 5 and 12, lie in the range, yet it is listed once. An
    // upper end that is no number becomes 32760. Receipt 4 has no object and drops out under each
    // filter, but returns when the text is empty.
    for (const Case &c : {Case{"5", {2}, 5, 5}, Case{"5-9", {2, 3}, 5, 9}, Case{"5-x", {2, 3}, 5, 32760},
                          Case{"", {2, 3, 4}, 0, 32760}}) {
        b.objectText = QString::fromLatin1(c.objects);
        // The same batch selects again each time, so the new rows must replace the old ones.
        b.Atrinkti();
        EXPECT_EQ(selected(b), c.receipts) << c.objects;
        EXPECT_EQ(b.objectFilter, !QString::fromLatin1(c.objects).isEmpty());
        if (b.objectFilter) {
            EXPECT_EQ(b.lowObject, c.low);
            EXPECT_EQ(b.highObject, c.high);
        }
    }
    // Leaving the object field looks the name up as well as taking the text.
    b.Edit1Exit(QStringLiteral("5"));
    EXPECT_EQ(b.objectName, QStringLiteral("Sandėlis"));
    EXPECT_THAT(plans.violations(), testing::IsEmpty());

    b.Edit1Exit(QString());
    b.period = QStringLiteral("2025.03.01-2025.03.31");
    b.Atrinkti();
    // The whole month brings all five, including receipt 4 without lines: an empty object sets no
    // filter.
    EXPECT_EQ(selected(b), (QList<qint64>{1, 2, 3, 4, 5}));
    b.period = QStringLiteral("kas tai");  // no period: today to today
    b.Atrinkti();
    // The unreadable text is also replaced in the field itself, so it shows the period that was
    // really used.
    EXPECT_EQ(b.period, QStringLiteral("2025.03.10-2025.03.10"));
}

TEST_F(ReceiptBatchTest, CancellingKeepsTheRowsSoFarAndEachWindowHasItsTable) {
    ReceiptBatch b(dataFolder(), work_.path());
    ReceiptBatch other(dataFolder(), work_.path());
    // Two batches open at once would otherwise overwrite each other's selection.
    EXPECT_NE(b.workTable(), other.workTable());
    EXPECT_TRUE(b.workTable().startsWith(QStringLiteral("PardFaktur")));
    b.period = QStringLiteral("2025.03.01-2025.03.31");
    QList<int> seen;
    int of = 0;
    // The callback's answer decides whether to go on. It refuses at the third of five, and the
    // result is 2: the receipt just announced is not kept, the two before it are.
    EXPECT_EQ(b.Atrinkti([&](int done, int total) {
        seen << done;
        of = total;
        return done < 3;
    }),
              2);
    EXPECT_EQ(of, 5);
    EXPECT_EQ(selected(b), (QList<qint64>{1, 2}));
    // The count follows the rows that were kept, not the five that were found.
    EXPECT_EQ(b.ticked, 2);
}

TEST_F(ReceiptBatchTest, TicksCountAndCopiesPrintEachReceiptBeforeTheNext) {
    ReceiptBatch b(dataFolder(), work_.path());
    b.Atrinkti();
    testsupport::MoveToRow(b.list(), 1);  // receipt 3
    b.setTick(false);
    EXPECT_EQ(b.ticked, 2);
    // Clearing a tick that is already clear must not lower the count a second time.
    b.setTick(false);
    EXPECT_EQ(b.ticked, 2);
    QList<qint64> printed;
    EXPECT_EQ(b.PrintTickedReceipts(2, [&](const StoredReceiptSource &s) { printed << s.number; }), 4);
    // The copies of one receipt come out together, 2, 2 and then 4, 4, and the result counts
    // copies: two receipts twice each give 4.
    EXPECT_EQ(printed, (QList<qint64>{2, 2, 4, 4}));
    // Printing goes through the rows but returns to the one it started from, even though that row
    // itself was not printed.
    EXPECT_EQ(b.currentNumber(), 3);  // the preview's row, unticked
    // With no copies asked for, the callback must not run at all; FAIL() reports it if it does.
    EXPECT_EQ(b.PrintTickedReceipts(0, [&](const StoredReceiptSource &) { FAIL(); }), 0);
    const QList<QStringList> rows = b.listRows();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].last(), QStringLiteral("***"));
    EXPECT_EQ(rows[1].last(), QString());
    // The amount column is padded with blanks, hence trimmed(); the value is 10 × 2.
    EXPECT_EQ(rows[0][4].trimmed(), QStringLiteral("20.00"));
    for (bool on : {false}) {
        testsupport::MoveToRow(b.list(), 0);
        b.setTick(on);
        // The −1 leads to the last row, receipt 4. With receipt 2 cleared just before and receipt
        // 3 earlier, no tick is left.
        testsupport::MoveToRow(b.list(), -1);
        b.setTick(on);
    }
    EXPECT_EQ(b.ticked, 0);
    EXPECT_EQ(b.PrintTickedReceipts(1, [&](const StoredReceiptSource &) { FAIL(); }), 0);
}

// ---------------------------------------------------------------- the workbook

class PaymentOrderExcelTest : public paytest::PaymentsFixture {
protected:
    void SetUp() override {
        PaymentsFixture::SetUp();
        core::CompanySettings &s = core::companySettings();
        // Part of the shared settings and set before any workbook is written, since the tests need
        // a path back that they can open.
        s.XLS_AUTOSAVE = 1;
        s.currencySign = QStringLiteral("EUR");
        s.company.IMPAV = QStringLiteral("UAB Įmonė");
        s.company.Imkod = QStringLiteral("111");
    }
    // The payer's account is filled, which makes this a payment the workbook is written for; the
    // last test clears it to show the opposite.
    PaymentOrderData data() {
        PaymentOrderData d;
        d.bankPayment = true;
        d.payerAccount = QStringLiteral("LT001");
        d.documentNumber = QStringLiteral("42");
        d.paymentDate = QStringLiteral("2025.03.10");
        d.amount = 24.20;
        d.client = paytest::kClient;
        d.clientName = QStringLiteral("UAB Klientas");
        d.recipientCode = QStringLiteral("123456");
        d.recipientAccount = QStringLiteral("LT777");
        d.payerBankInfo = QStringLiteral("Bankas");
        d.payerBankCode = QStringLiteral("70440");
        d.purpose = {QStringLiteral("Sąsk.Nr.:S-7 - 24.20; "), QString(), QString(), QString()};
        d.paymentCode = QStringLiteral("1001");
        return d;
    }
};

TEST_F(PaymentOrderExcelTest, TheSheetHoldsTextCellsWithTheTablesBordersAndWidths) {
    // The amount is passed a second time as text. Cell G7 must repeat that text with its blanks,
    // while the words in A16 come from the number in the data.
    const QString path = WritePaymentOrderWorkbook(data(), QStringLiteral("       24.20"), dataFolder());
    ASSERT_FALSE(path.isEmpty());
    EXPECT_TRUE(QFileInfo(path).fileName().startsWith(QStringLiteral("PAVEDIM")));
    const testsupport::XlsxFile f(path);
    ASSERT_TRUE(f.ok()) << f.error().toStdString();
    const testsupport::XlsxSheet &s = f.sheet(0);
    EXPECT_EQ(s.name, QStringLiteral("Pavedimas"));
    const QList<QPair<const char *, QString>> cells{
        {"B1", QStringLiteral("MOKĖJIMO PAVEDIMAS Nr.42")},
        {"B2", QStringLiteral("2025 m. kovo 10 d.")},
        {"A4", QStringLiteral("Mokėtojas: UAB Įmonė")},
        {"G4", QStringLiteral("   SUMA")},
        {"A5", QStringLiteral("111")},
        {"F7", QStringLiteral("LT001")},
        {"G7", QStringLiteral("       24.20")},
        {"E8", QStringLiteral("70440")},
        {"A10", QStringLiteral("Gavėjas: UAB Klientas")},
        {"A11", QStringLiteral("123456")},
        {"F13", QStringLiteral("LT777")},
        {"A16", QStringLiteral("Suma žodžiais: ") + core::AmountInWords("EUR", "ct", 24.20)},
        {"A20", QStringLiteral("Sąsk.Nr.:S-7 - 24.20; ")},
        {"H25", QStringLiteral("1001")},
        {"D28", QStringLiteral("Banko parašai")},
    };
    for (const auto &[ref, text] : cells) {
        // The type is checked too: account numbers, codes and even the amount have to be text, or
        // a spreadsheet could reformat them.
        EXPECT_EQ(s.cell(QString::fromLatin1(ref)).type, testsupport::XlsxCell::Text) << ref;
        EXPECT_EQ(s.cell(QString::fromLatin1(ref)).text, text) << ref;
    }
    for (int c = 1; c <= 6; ++c) EXPECT_DOUBLE_EQ(s.columnWidthChars(c), 12) << c;
    EXPECT_EQ(f.format(0, QStringLiteral("F5")).left, QStringLiteral("thin"));
    EXPECT_EQ(f.format(0, QStringLiteral("F5")).top, QStringLiteral("thin"));
    EXPECT_EQ(f.format(0, QStringLiteral("H14")).right, QStringLiteral("thin"));
    EXPECT_EQ(f.format(0, QStringLiteral("H25")).bottom, QStringLiteral("thin"));
    EXPECT_EQ(f.format(0, QStringLiteral("G10")).left, QStringLiteral("thin"));
    // An empty answer means that the cell has no border on that side. These checks keep the lines
    // from spreading to neighbouring cells.
    EXPECT_EQ(f.format(0, QStringLiteral("G10")).top, QString());
    EXPECT_EQ(f.format(0, QStringLiteral("C9")).top, QStringLiteral("thin"));
    EXPECT_EQ(f.format(0, QStringLiteral("C9")).bottom, QString());
    EXPECT_EQ(f.format(0, QStringLiteral("F11")).top, QStringLiteral("thin"));
    EXPECT_EQ(f.format(0, QStringLiteral("E13")).left, QStringLiteral("thin"));
    EXPECT_EQ(f.format(0, QStringLiteral("E14")).bottom, QStringLiteral("thin"));
    EXPECT_EQ(f.format(0, QStringLiteral("A18")).top, QStringLiteral("thin"));
    EXPECT_EQ(f.format(0, QStringLiteral("F5")).vertical, QStringLiteral("center"));
}

TEST_F(PaymentOrderExcelTest, AnEmployeeHasNoNameAndACashPaymentWritesNothing) {
    PaymentOrderData d = data();
    // Without a client the payment goes to the employee, but the name "Petras" must not appear:
    // A10 keeps only its caption.
    d.client = 0;
    d.clientName.clear();
    d.employee = 4;
    d.employeeName = QStringLiteral("Petras");
    d.currency = paytest::kDollars;
    const QString path = WritePaymentOrderWorkbook(d, QStringLiteral("24.20"), dataFolder());
    const testsupport::XlsxFile f(path);
    ASSERT_TRUE(f.ok());
    EXPECT_EQ(f.sheet(0).cell(QStringLiteral("A10")).text, QStringLiteral("Gavėjas: "));
    EXPECT_EQ(f.sheet(0).cell(QStringLiteral("A16")).text,
              QStringLiteral("Suma žodžiais: ") + core::AmountInWords(" JAV doleris", "", 24.20));
    // The first workbook has to go, or the last check would find it and could not tell whether the
    // second call had written anything.
    QFile::remove(path);
    // bankPayment is still true, so it is the empty payer's account alone that makes this a cash
    // payment and gives an empty path.
    d.payerAccount.clear();
    EXPECT_TRUE(WritePaymentOrderWorkbook(d, QStringLiteral("24.20"), dataFolder()).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(path));
}

}  // namespace
