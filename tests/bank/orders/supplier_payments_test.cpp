// The supplier debts at a date and the supplier payments formed from them:
// which purchase-book entries count, the rows stored, the payments, their
// paid entries, account lines and postings, and the runs as one transaction.
#include "bank/orders/supplier_debts.h"
#include "bank/orders/supplier_payments.h"

#include "payments/payments_fixture.h"

#include "core/ledger/turnover_check.h"
#include "core/work_progress.h"
#include "platform/db/folder.h"
#include "platform/excel/workbook.h"
#include "platform/excel/workbook_reader.h"
#include "platform/ini/ini_file.h"
#include "support/query_plan_check.h"

#include <gmock/gmock.h>

namespace {

using bank::SupplierPaymentOutcome;

// Key of the payment method row added in SetUp; form() passes it on as text.
constexpr int kOrderMethod = 3;

// Fills a fresh data folder with one payment method, four suppliers and three terms. The tests add
// purchase entries and debt rows, run the calculation or the forming, and compare the tables as
// short strings.
class SupplierPaymentsTest : public paytest::PaymentsFixture {
protected:
    // The base class sets up first, since the rows below go into its data folder. LastNum 57 makes
    // 58 the next payment number, and 2710 is the account the payments are posted against.
    void SetUp() override {
        PaymentsFixture::SetUp();
        add("mokejim.db", {{"mkod", kOrderMethod}, {"Koment", "Bankas 3"}, {"bsask", "2710"}, {"asask", "LT003"},
                           {"LastNum", 57}, {"Isuma", 0.29}});
        add("Pirktiek.db", {{"Tpkodas", 501}, {"TPav", "UAB Tiekėjas"}});
        add("Pirktiek.db", {{"Tpkodas", 502}, {"TPav", "UAB Be skolų"}});
        add("Pirktiek.db", {{"Tpkodas", 503}, {"TPav", "UAB Terminai"}});
        add("Pirktiek.db", {{"Tpkodas", 504}, {"TPav", "Netraukiamas"}, {"Poztp", 10}});
        // Two bank accounts told apart by debt account: 4431 belongs to LT500 and 4430 to LT501.
        // The one for 4430 comes second, so taking simply the first row would show up as LT500.
        add("tieksask.db", {{"Tiekejas", 501}, {"Saskaita", "LT500"}, {"SkoluSask", "4431"}});
        add("tieksask.db", {{"Tiekejas", 501}, {"Saskaita", "LT501"}, {"SkoluSask", "4430"}});
        // The terms differ in type and days: N30 and N300 move the due date by their days, while
        // entries with the K term never count as debts.
        add("Mter.db", {{"Kodas", "N30"}, {"Dienos", 30}, {"Tipas", "N"}});
        add("Mter.db", {{"Kodas", "N300"}, {"Dienos", 300}, {"Tipas", "N"}});
        add("Mter.db", {{"Kodas", "K"}, {"Dienos", 0}, {"Tipas", "K"}});
    }

    // Adds a confirmed, unpaid entry on account 4430. Fields in more may repeat one of the
    // defaults, and the tests count on the later value winning.
    void entry(int number, int supplier, const char *date, double sum, const testsupport::FieldValues &more = {}) {
        add("pirknyg1.db", testsupport::FieldValues{{"FaktNr", number}, {"FaktD", date}, {"TpKodas", supplier},
                                                   {"TFaktNr", QStringLiteral("AB%1").arg(number)}, {"BSask", "4430"},
                                                   {"Suma", sum}, {"Vsuma", sum}, {"TPoz", "T"}} +
                               more);
    }
    // Writes a row straight into the debt table, past the calculation, so a test can set amounts
    // that no purchase entry backs.
    void debtRow(int supplier, const char *account, double debt, double pay, bool confirm = true) {
        testsupport::InsertRow(dataFolder(), QString::fromLatin1(bank::kSupplierDebtTable),
                               {{"Tpkodas", supplier}, {"SkolSask", account}, {"Skola", debt}, {"MokSuma", pay},
                                {"Pozymis", confirm}});
    }
    // "supplier account debt pay" of the debt table.
    QStringList debts() {
        // Rows are not sorted here, so the tests also pin the order in which the debts are read.
        QStringList out;
        for (const bank::SupplierDebt &d : bank::ReadSupplierDebts(dataFolder()))
            out << QStringLiteral("%1 %2 %3 %4").arg(d.Tpkodas).arg(d.SkolSask).arg(d.Skola, 0, 'f', 2).arg(d.MokSuma, 0, 'f', 2);
        return out;
    }
    // The date is fixed at 2024.06.30; the due dates in the tests are chosen around it.
    bank::DebtCalculation calculate(const QString &suppliers = QString(), const QString &account = QString()) {
        return bank::CalculateDebts(dataFolder(), {QStringLiteral("2024.06.30"), suppliers, account});
    }
    // Pays on 2024.06.10, so the turnovers land in month 2024.06.
    SupplierPaymentOutcome form(const QString &account = QString()) {
        return bank::FormSupplierPayments(dataFolder(), account, QString::number(kOrderMethod),
                                          QStringLiteral("2024.06.10"));
    }
    // "FaktNr Bsask Suma Tpoz" of the payment's paid rows.
    QStringList paidRows(qint64 payment) {
        // Keeps the stored order, which lets the tests see that the oldest entry was paid first.
        // An unconfirmed row ends in a blank, as its mark is empty.
        QStringList out;
        for (const testsupport::StoredRow &t : testsupport::ReadRows(dataFolder(), QStringLiteral("mok2.db")))
            if (t.integer(QStringLiteral("Mnum")) == payment)
                out << QStringLiteral("%1 %2 %3 %4")
                           .arg(t.integer(QStringLiteral("FaktNr")))
                           .arg(t.text(QStringLiteral("Bsask")))
                           .arg(t.number(QStringLiteral("Suma")), 0, 'f', 2)
                           .arg(t.text(QStringLiteral("Tpoz")));
        return out;
    }
    // Side 1 is the debt account and side 2 the account of the payment method. The lines are
    // sorted as text, so 2710 comes before 4430 whatever the order of storing.
    QStringList accountLines(qint64 payment) {
        QStringList out;
        for (const testsupport::StoredRow &t : testsupport::ReadRows(dataFolder(), QStringLiteral("mok3.db")))
            if (t.integer(QStringLiteral("Mnum")) == payment)
                out << QStringLiteral("%1 %2 %3")
                           .arg(t.text(QStringLiteral("Bsask")))
                           .arg(t.integer(QStringLiteral("Sapoz")))
                           .arg(t.number(QStringLiteral("Suma")), 0, 'f', 2);
        out.sort();
        return out;
    }
    // "account side amount text" of the type-5 operation.
    QStringList operationLines(qint64 payment) {
        // An operation is found by its type 5 together with the payment number, the same pair that
        // forms the key into Buh1.db.
        QStringList out;
        for (const testsupport::StoredRow &t : testsupport::ReadRows(dataFolder(), QStringLiteral("buh2.db")))
            if (t.integer(QStringLiteral("Dtip")) == 5 && t.integer(QStringLiteral("Dnum")) == payment)
                out << QStringLiteral("%1 %2 %3 %4")
                           .arg(t.text(QStringLiteral("Bsask")))
                           .arg(t.integer(QStringLiteral("Sapoz")))
                           .arg(t.number(QStringLiteral("Suma")), 0, 'f', 2)
                           .arg(t.text(QStringLiteral("Tekstas")));
        out.sort();
        return out;
    }
};

// Three groups remain out of fifteen entries: 300 + 200 = 500 on 4430, 80 - 30 = 50 on 4431, and
// 40 for supplier 503 from the entry whose term is unknown. The others each fail one condition.
TEST_F(SupplierPaymentsTest, DebtsOfTheEntriesDueByTheDate) {
    entry(1, 501, "2024.05.02", 300.00);
    entry(2, 501, "2024.05.20", 200.00);
    entry(3, 501, "2024.05.21", 80.00, {{"BSask", "4431"}, {"ASuma", 30.00}});
    entry(10, 503, "2024.06.25", 100.00, {{"MTerm", "N30"}});   // due 2024.07.25: not yet
    entry(11, 503, "2024.05.01", 70.00, {{"MTerm", "K"}});      // a cash term: never
    entry(12, 503, "2024.05.01", 40.00, {{"MTerm", "ZZ"}});     // a term not in the list: no due date
    entry(13, 503, "2024.07.01", 60.00);                        // after the date
    entry(14, 503, "2024.05.01", 90.00, {{"VKodas", 2}});       // foreign currency
    entry(15, 503, "2024.05.01", 50.00, {{"TPoz", QVariant()}}); // not confirmed
    entry(16, 503, "2024.05.01", 50.00, {{"APoz", "A"}});       // flagged paid
    entry(17, 503, "2024.05.01", 10.00, {{"ASuma", 9.999}});    // open by 0.001
    entry(18, 503, "2024.05.01", 10.00, {{"ASuma", 20.00}});    // overpaid
    // 300 days from 2023.10.01 is 2024.07.27: not yet due (a byte would wrap it to 44 days).
    entry(19, 503, "2023.10.01", 55.00, {{"MTerm", "N300"}});
    entry(20, 504, "2024.05.01", 999.00);                       // not in debt summaries
    // Set up after the entries are in, so that it is in place for the calculation alone.
    testsupport::QueryPlanCheck plans(dataFolder(), {"Mter"});  // the terms read whole
    EXPECT_EQ(calculate().rows, 3);
    EXPECT_THAT(plans.violations(), testing::IsEmpty());
    EXPECT_EQ(debts(), (QStringList{"501 4430 500.00 0.00", "501 4431 50.00 0.00", "503 4430 40.00 0.00"}));

    // One account: the rows of the others stay as they were.
    entry(21, 501, "2024.06.01", 25.00, {{"BSask", "4431"}});
    // Belongs to 4430 and must not show after the next run, which is limited to 4431: supplier 503
    // stays at 40.00 there and reaches 45.00 only in the run after it.
    entry(22, 503, "2024.06.01", 5.00);
    // The rows of 4431 are worked out anew, 50 + 25 = 75, not added to what was there.
    calculate(QString(), QStringLiteral("4431"));
    EXPECT_EQ(debts(), (QStringList{"501 4430 500.00 0.00", "501 4431 75.00 0.00", "503 4430 40.00 0.00"}));
    // Without one the table starts empty; the range takes 502 to 503.
    calculate(QStringLiteral("502-503"));
    EXPECT_EQ(debts(), (QStringList{"503 4430 45.00 0.00"}));
    // A single number works as well as a range.
    calculate(QStringLiteral("501"));
    EXPECT_EQ(debts(), (QStringList{"501 4430 500.00 0.00", "501 4431 75.00 0.00"}));
}

TEST_F(SupplierPaymentsTest, CancelLeavesTheDebtsAsTheyWere) {
    entry(1, 501, "2024.05.02", 300.00);
    // A completed run would clear this row and put one for 501 in its place, so its survival shows
    // that the clearing was undone too.
    debtRow(502, "4430", 12.00, 0);
    struct Cancel : core::WorkProgress {
        // Asks for a stop from the very first question.
        bool cancelRequested() override { return true; }
    } cancel;
    const bank::DebtCalculation c =
        bank::CalculateDebts(dataFolder(), {QStringLiteral("2024.06.30"), {}, {}}, &cancel);
    EXPECT_TRUE(c.cancelled);
    EXPECT_EQ(debts(), (QStringList{"502 4430 12.00 0.00"}));
}

// Follows one payment through each table it touches: header, paid entries, account lines,
// operation, turnovers, purchase entries, the method's last number and the debt table.
TEST_F(SupplierPaymentsTest, PaymentPaysTheOldestEntriesAndPosts) {
    entry(1, 501, "2024.05.02", 300.00);
    entry(2, 501, "2024.05.20", 200.00);
    calculate();
    ASSERT_EQ(debts(), (QStringList{"501 4430 500.00 0.00"}));
    // 400 is less than the debt of 500, so the second entry can be paid in part only.
    bank::SetPayAmount(dataFolder(), 501, QStringLiteral("4430"), 400.00);
    bank::SetAllConfirm(dataFolder(), QString(), true);
    // Supplier 502 has neither a bank account nor entries and must be refused without stopping the
    // payment to 501. The row is added after SetAllConfirm and is confirmed by its default.
    debtRow(502, "4430", 100.00, 100.00);
    testsupport::QueryPlanCheck plans(dataFolder(), {"Mter"});  // the terms read whole
    const SupplierPaymentOutcome out = form();
    ASSERT_EQ(out.status, SupplierPaymentOutcome::Status::Formed) << out.message.toStdString();
    EXPECT_THAT(plans.violations(), testing::IsEmpty());
    ASSERT_EQ(out.payments.size(), 1);
    const qint64 n = out.payments.first();
    // The number follows LastNum of the method: 57 + 1. That counter is stored back as 58, which
    // is checked further down.
    EXPECT_EQ(text("mok1.db", {n}, "Pnum"), QStringLiteral("58"));
    EXPECT_DOUBLE_EQ(amount("mok1.db", {n}, "Suma"), 400.00);
    // The method's 0.29 is kept in the header apart from the sum; the lines and postings below
    // stay at 400.00.
    EXPECT_DOUBLE_EQ(amount("mok1.db", {n}, "Isuma"), 0.29);
    EXPECT_EQ(text("mok1.db", {n}, "TSask"), QStringLiteral("LT501"));
    EXPECT_EQ(text("mok1.db", {n}, "Asask"), QStringLiteral("LT003"));
    EXPECT_EQ(text("mok1.db", {n}, "Tpoz"), QStringLiteral("T"));
    EXPECT_EQ(text("mok1.db", {n}, "Tpav"), QStringLiteral("UAB Tiekėjas"));
    // Entry 1 of 2024.05.02 takes 300, and the 100 left over goes to entry 2 of 2024.05.20.
    EXPECT_EQ(paidRows(n), (QStringList{"1 4430 300.00 T", "2 4430 100.00 T"}));
    EXPECT_EQ(accountLines(n), (QStringList{"2710 2 400.00", "4430 1 400.00"}));
    // The line of the debt account carries the opposite account, 2710, as its text, while the
    // other line's text is empty.
    EXPECT_EQ(operationLines(n), (QStringList{"2710 2 400.00 ", "4430 1 400.00 2710"}));
    EXPECT_EQ(text("Buh1.db", {5, n}, "Dokumentas"), QStringLiteral("58"));
    EXPECT_EQ(text("Buh1.db", {5, n}, "Koment"), QStringLiteral("501  UAB Tiekėjas"));
    EXPECT_DOUBLE_EQ(amount("dkapm.db", {"4430", "2024.06"}, "Dsuma"), 400.00);
    EXPECT_DOUBLE_EQ(amount("dkapm.db", {"2710", "2024.06"}, "Ksuma"), 400.00);
    EXPECT_DOUBLE_EQ(amount("pirknyg1.db", {1}, "ASuma"), 300.00);
    // The paid mark is set once the paid amount reaches the sum, 300 of 300 here.
    EXPECT_EQ(text("pirknyg1.db", {1}, "APoz"), QStringLiteral("A"));
    EXPECT_DOUBLE_EQ(amount("pirknyg1.db", {2}, "ASuma"), 100.00);
    EXPECT_EQ(value("mokejim.db", {kOrderMethod}, "LastNum").toInt(), 58);
    EXPECT_EQ(out.refused.size(), 1);
    EXPECT_THAT(out.refused.first().toStdString(), testing::HasSubstr("Tiekėjas 502"));
    // Paying resets the amount to pay to zero but leaves the debt at 500 until the next
    // calculation. The refused row keeps its 100.
    EXPECT_EQ(debts(), (QStringList{"501 4430 500.00 0.00", "502 4430 100.00 100.00"}));
    // The monthly turnovers are stored separately from the posted lines, so they are compared with
    // them as a whole.
    EXPECT_THAT(core::CompareTurnoversWithLines(dataFolder()), testing::IsEmpty());

    // A second run forms nothing again.
    const SupplierPaymentOutcome again = form();
    EXPECT_TRUE(again.payments.isEmpty());
    EXPECT_EQ(count("mok1.db"), 1);
}

TEST_F(SupplierPaymentsTest, CasesWorkedByHand) {
    struct Case {
        const char *name;
        // The debt of each row is set equal to the amount to pay.
        QList<std::tuple<int, const char *, double, bool>> rows;  // supplier, account, pay, confirm
        int payments;
        QStringList paid;        // of the first payment
        QStringList lines;       // of the first payment
        double header;           // its Suma
        QString tsask;
        double entry1Paid;       // Asuma of entry 1 afterwards
        int operations;
    };
    // The limit lies at one cent. 550 against entries of 300 and 200 leaves 250 for the second
    // one. Two rows of a supplier merge into one payment, 100 + 30 = 130, whose bank account and
    // confirmation come from the first row.
    const QList<Case> cases{
        {"0.009 forms nothing", {{501, "4430", 0.009, true}}, 0, {}, {}, 0, {}, 0, 0},
        {"0.01 forms a payment", {{501, "4430", 0.01, true}}, 1, {"1 4430 0.01 T"}, {"2710 2 0.01", "4430 1 0.01"}, 0.01,
         "LT501", 0.01, 1},
        {"the excess on the last entry, its paid amount not raised",
         {{501, "4430", 550.00, true}},
         1,
         {"1 4430 300.00 T", "2 4430 250.00 T"},
         {"2710 2 550.00", "4430 1 550.00"},
         550.00,
         "LT501",
         300.00,
         1},
        {"unconfirmed: no mark, nothing paid, nothing posted",
         {{501, "4430", 120.00, false}},
         1,
         {"1 4430 120.00 "},
         {"2710 2 120.00", "4430 1 120.00"},
         120.00,
         "LT501",
         0.00,
         0},
        {"two accounts of a supplier: one payment, the first row's bank account and tick",
         {{501, "4430", 100.00, false}, {501, "4431", 30.00, true}},
         1,
         {"1 4430 100.00 ", "3 4431 30.00 "},
         {"2710 2 130.00", "4430 1 100.00", "4431 1 30.00"},
         130.00,
         "LT501",
         0.00,
         0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Rebuilds the data folder by hand, so a case does not see the payments of the one before.
        // The last SetUp is matched by the TearDown that the test framework calls itself.
        TearDown();
        SetUp();
        entry(1, 501, "2024.05.02", 300.00);
        entry(2, 501, "2024.05.20", 200.00);
        entry(3, 501, "2024.05.21", 80.00, {{"BSask", "4431"}});
        for (const auto &[supplier, account, pay, confirm] : c.rows) debtRow(supplier, account, pay, pay, confirm);
        const SupplierPaymentOutcome out = form();
        ASSERT_EQ(out.status, SupplierPaymentOutcome::Status::Formed) << out.message.toStdString();
        ASSERT_EQ(out.payments.size(), c.payments);
        // These two checks stand before the early exit, so they also hold for the case that forms
        // no payment.
        EXPECT_DOUBLE_EQ(amount("pirknyg1.db", {1}, "ASuma"), c.entry1Paid);
        EXPECT_EQ(count("Buh1.db"), c.operations);
        // There is no first payment to look at when the list is empty.
        if (c.payments == 0) continue;
        const qint64 n = out.payments.first();
        EXPECT_EQ(paidRows(n), c.paid);
        EXPECT_EQ(accountLines(n), c.lines);
        EXPECT_DOUBLE_EQ(amount("mok1.db", {n}, "Suma"), c.header);
        EXPECT_EQ(text("mok1.db", {n}, "TSask"), c.tsask);
    }
}

TEST_F(SupplierPaymentsTest, WrongMethodOrDateOrCancelWriteNothing) {
    entry(1, 501, "2024.05.02", 300.00);
    debtRow(501, "4430", 300.00, 300.00);
    EXPECT_EQ(bank::FormSupplierPayments(dataFolder(), {}, QStringLiteral("9"), QStringLiteral("2024.06.10")).message,
              QStringLiteral("Klaidingas mokėjimo būdas! Mokėjimai nebus formuojami."));
    // This method exists but has no account, which gives a different message from that of the
    // unknown method 9.
    add("mokejim.db", {{"mkod", 8}});
    EXPECT_EQ(bank::FormSupplierPayments(dataFolder(), {}, QStringLiteral("8"), QStringLiteral("2024.06.10")).message,
              QStringLiteral("Klaidinga mokėjimo būdo sąskaita!Mokėjimai nebus formuojami."));
    // Month 13 makes the date invalid while its pattern still looks right.
    EXPECT_EQ(bank::FormSupplierPayments(dataFolder(), {}, QStringLiteral("3"), QStringLiteral("2024.13.10")).message,
              QStringLiteral("Klaidinga data! Mokėjimai nebus formuojami."));
    struct Cancel : core::WorkProgress {
        bool cancelRequested() override { return true; }
    } cancel;
    const SupplierPaymentOutcome out = bank::FormSupplierPayments(dataFolder(), {}, QStringLiteral("3"),
                                                                  QStringLiteral("2024.06.10"), &cancel);
    EXPECT_EQ(out.status, SupplierPaymentOutcome::Status::Cancelled);
    EXPECT_EQ(count("mok1.db"), 0);
    EXPECT_EQ(count("Buh1.db"), 0);
    // The payment number must not be used up by a cancelled run, so the counter stays at 57.
    EXPECT_EQ(value("mokejim.db", {kOrderMethod}, "LastNum").toInt(), 57);
    // The amount to pay is still there, so the user can start the run again.
    EXPECT_EQ(debts(), (QStringList{"501 4430 300.00 300.00"}));
}

// Both rows are ready to be paid, so the filter is the only thing that holds the 4430 row back,
// and it keeps its amount to pay.
TEST_F(SupplierPaymentsTest, TheAccountFilterFormsOnlyItsRows) {
    entry(1, 501, "2024.05.02", 300.00);
    entry(3, 501, "2024.05.21", 80.00, {{"BSask", "4431"}});
    debtRow(501, "4430", 300.00, 300.00);
    debtRow(501, "4431", 80.00, 80.00);
    const SupplierPaymentOutcome out = form(QStringLiteral("4431"));
    ASSERT_EQ(out.payments.size(), 1);
    EXPECT_EQ(paidRows(out.payments.first()), (QStringList{"3 4431 80.00 T"}));
    // LT500 goes with debt account 4431, where the other tests get LT501 for 4430.
    EXPECT_EQ(text("mok1.db", {out.payments.first()}, "TSask"), QStringLiteral("LT500"));
    EXPECT_EQ(debts(), (QStringList{"501 4430 300.00 300.00", "501 4431 80.00 0.00"}));
}

TEST_F(SupplierPaymentsTest, AmountsToPayFromTheWorkbookList) {
    debtRow(501, "4430", 500.00, 0);
    debtRow(503, "4430", 40.00, 0);
    const QString path = work_.filePath(QStringLiteral("ekstra.xlsx"));
    {
        excel::Workbook book;
        excel::Sheet &s = book.addSheet(QStringLiteral("Tiekeju skolos"));
        // The list starts at row 5, with the supplier in column 1, the debt account in column 3
        // and the amount to pay in column 5.
        s.setNumber(5, 1, 501);
        s.setText(5, 3, QStringLiteral("4430"));
        s.setNumber(5, 5, 250.50);
        s.setNumber(6, 1, 777);  // no such row: passed over
        s.setText(6, 3, QStringLiteral("4430"));
        s.setNumber(6, 5, 10);
        s.setNumber(8, 1, 503);  // after the empty row 7: not read
        s.setText(8, 3, QStringLiteral("4430"));
        s.setNumber(8, 5, 40);
        book.save(path);
    }
    const bank::PayAmountsImport r = bank::ReadPayAmountsFromWorkbook(dataFolder(), path);
    EXPECT_TRUE(r.ok);
    // Counts the rows that were really changed: the unknown supplier 777 and the row below the gap
    // are left out.
    EXPECT_EQ(r.set, 1);
    EXPECT_EQ(r.message, QStringLiteral("Tiekėjų skolos perkeltos !"));
    EXPECT_EQ(debts(), (QStringList{"501 4430 500.00 250.50", "503 4430 40.00 0.00"}));

    {
        excel::Workbook book;
        excel::Sheet &s = book.addSheet();
        // A good row placed ahead of the bad one: 503 must still be at 0.00 afterwards, which
        // shows that an error anywhere stops the whole import.
        s.setNumber(5, 1, 503);
        s.setText(5, 3, QStringLiteral("4430"));
        s.setNumber(5, 5, 40);
        s.setNumber(6, 1, 501);
        s.setText(6, 3, QStringLiteral("4430"));
        s.setText(6, 5, QStringLiteral("12a4"));
        book.save(path);
    }
    const bank::PayAmountsImport bad = bank::ReadPayAmountsFromWorkbook(dataFolder(), path);
    EXPECT_FALSE(bad.ok);
    // Row and column are numbered from one, as in the calls that filled the sheet.
    EXPECT_EQ(bad.message, QStringLiteral("Eilutė 6, laukas 5: „12a4“ – ne skaičius"));
    EXPECT_EQ(debts(), (QStringList{"501 4430 500.00 250.50", "503 4430 40.00 0.00"}));
    const bank::PayAmountsImport notBook = bank::ReadPayAmountsFromWorkbook(dataFolder(), work_.filePath("none.xlsx"));
    EXPECT_FALSE(notBook.ok);
}

TEST_F(SupplierPaymentsTest, TemplateFilledWithTheDebts) {
    debtRow(501, "4430", 500.00, 0);
    debtRow(503, "4430", 40.50, 0);
    const QString path = work_.filePath(QStringLiteral("sablonas.xlsx"));
    {
        excel::Workbook book;
        excel::Sheet &s = book.addSheet(QStringLiteral("Skolos"));
        // The rows stand in another order than the debts in the table, so each amount has to be
        // found by supplier and account, not by position.
        s.setNumber(5, 1, 503);
        s.setText(5, 3, QStringLiteral("4430"));
        s.setNumber(6, 1, 501);
        s.setText(6, 3, QStringLiteral("4430"));
        s.setNumber(7, 1, 501);
        s.setText(7, 3, QStringLiteral("9999"));  // no such debt: 0
        s.setText(8, 2, QStringLiteral("pabaiga"));
        s.setNumber(9, 1, 503);  // after the end
        book.addSheet(QStringLiteral("Suma"));
        book.save(path);
    }
    QString message;
    // The address d5 means that column D is filled from row 5 down, and a small letter is
    // accepted. The extra amount may have a decimal comma. The result goes to a copy.
    const QString copy = bank::FillDebtTemplate(dataFolder(), path, QStringLiteral("d5"), QStringLiteral("1000,50"),
                                                work_.filePath(QStringLiteral("copy.xlsx")), &message);
    ASSERT_FALSE(copy.isEmpty()) << message.toStdString();
    const excel::WorkbookCells cells = excel::ReadWorkbook(copy);
    const excel::SheetCells *first = cells.sheet(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->text(5, 4), QStringLiteral("40.5"));
    EXPECT_EQ(first->text(6, 4), QStringLiteral("500"));
    EXPECT_EQ(first->text(7, 4), QStringLiteral("0"));
    EXPECT_EQ(first->text(8, 4), QStringLiteral("0"));  // the ending row gets 0 too
    // Row 8 has no supplier and ends the filling, so row 9 stays empty although it names supplier
    // 503.
    EXPECT_EQ(first->text(9, 4), QString());
    const excel::SheetCells *second = cells.sheet(1);
    ASSERT_NE(second, nullptr);
    // The second sheet receives the total of the amounts filled in, 40.5 + 500 + 0, and below it
    // the extra amount passed in.
    EXPECT_EQ(second->text(1, 1), QStringLiteral("540.5"));
    EXPECT_EQ(second->text(2, 1), QStringLiteral("1000.5"));

    // A missing template gives an empty path, with the reason in message.
    EXPECT_TRUE(bank::FillDebtTemplate(dataFolder(), work_.filePath("nera.xlsx"), "D5", {}, work_.filePath("c2.xlsx"), &message)
                    .isEmpty());
    EXPECT_EQ(message, QStringLiteral("Neteisingai nurodėte Excel adresą."));
}

TEST_F(SupplierPaymentsTest, SettingsWrittenInOneSection) {
    // A key that the settings do not know, left in the section to see what saving does with it.
    ini::IniFile(pdbPath()).writeString(QStringLiteral("EkstraPavedimai"), QStringLiteral("Senas"), QStringLiteral("1"));
    bank::EkstraSettings s;
    s.date = QStringLiteral("2024.06.10");
    s.method = QStringLiteral("3");
    s.comment = QStringLiteral("Už prekes");
    s.excelExport = true;
    ASSERT_TRUE(bank::SaveEkstraSettings(pdbPath(), s));
    const bank::EkstraSettings r = bank::ReadEkstraSettings(pdbPath());
    EXPECT_EQ(r.date, s.date);
    EXPECT_EQ(r.method, s.method);
    EXPECT_EQ(r.comment, s.comment);
    EXPECT_TRUE(r.excelExport);
    // Not set above, so this checks that an option left off is read back as off.
    EXPECT_FALSE(r.invoiceNumbers);
    // Saving replaces the whole section, so keys it does not write itself are gone afterwards.
    EXPECT_FALSE(ini::IniFile(pdbPath()).valueExists(QStringLiteral("EkstraPavedimai"), QStringLiteral("Senas")));
}

}  // namespace
