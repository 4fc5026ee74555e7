// Direct-debit collections: which invoices the period lists, the receipts
// formed per buyer (unconfirmed, nothing paid or posted), the numbers used up
// and a second forming of the same invoices asked about first.
#include "bank/orders/debit_orders.h"

#include "payments/payments_fixture.h"

#include "core/work_progress.h"
#include "support/query_plan_check.h"

#include <gmock/gmock.h>

namespace {

// Runs direct-debit collection against a small company: a period is listed into a DebitList, rows
// are ticked or unticked, and the list is then formed into receipts or printed. SetUp adds three
// buyers and nine invoices whose currency, date, remaining debt or other fields decide whether
// they are listed. The list has to be filled before form() is called, because form() works from
// its rows and ticks and writes to the same data folder. The tests then read the tables back to
// see what was written and what was left alone.
class DebitOrdersTest : public paytest::PaymentsFixture {
protected:
    void SetUp() override {
        PaymentsFixture::SetUp();
        add("Pirktiek.db", {{"Tpkodas", 8}, {"TPav", "Valiutinis"}});
        add("Pirktiek.db", {{"Tpkodas", 9}, {"TPav", "Vidinis"}, {"Poztp", 11}});
        add("Pirktiek.db", {{"Tpkodas", 10}, {"TPav", "UAB Dešimt"}});
        invoice(601, 7, "2024.06.05", 100.00);
        invoice(602, 7, "2024.06.10", 50.00, {{"Asuma", 20.00}});
        invoice(603, 7, "2024.06.10", 10.00, {{"Asuma", 9.991}});  // open by 0.009: not listed
        invoice(604, 7, "2024.06.11", 10.00, {{"Asuma", 9.99}});   // open by 0.01
        invoice(605, 8, "2024.06.07", 80.00, {{"VKodas", 2}});     // foreign currency
        invoice(606, 9, "2024.06.07", 70.00);                      // an internal department
        invoice(607, 10, "2024.06.12", 40.00, {{"Pkodas", 3}});
        invoice(608, 7, "2024.07.01", 60.00);                      // after the period
        invoice(609, 7, "2024.06.05", 60.00, {{"TPoz", QVariant()}});
    }
    // The extra fields follow the defaults, so a repeated name has to win over the earlier one:
    // invoice 609 gives TPoz as T and then as null, and the expected lists leave it out.
    void invoice(int n, int client, const char *date, double sum, const testsupport::FieldValues &more = {}) {
        add("pard1.db", testsupport::FieldValues{{"FaktNr", n}, {"FaktD", date}, {"TpKodas", client},
                                                 {"TPav", QStringLiteral("Pirkėjas %1").arg(client)}, {"BSask", "2410"},
                                                 {"Suma", sum}, {"Vsuma", sum}, {"TPoz", "T"}} +
                            more);
    }
    // Puts buyer, invoice, open amount and account into one string per row, so a comparison checks
    // the order of the rows as well as their values.
    QStringList listed(const bank::DebitList &l) {
        QStringList out;
        for (const bank::DebitRow &r : l.rows())
            out << QStringLiteral("%1 %2 %3 %4").arg(r.TpKodas).arg(r.Faktnr).arg(r.Suma, 0, 'f', 2).arg(r.Bsask);
        return out;
    }
    // Passes 100 as the first number on each call and adds to the counter without resetting it, so
    // a counter shared by two calls holds the total of both.
    bank::DebitOutcome form(const bank::DebitList &l, bool answer = true, int *asked = nullptr) {
        return bank::FormDebitReceipts(dataFolder(), l, QString::number(paytest::kBank), QStringLiteral("100"),
                                       QStringLiteral("2024.06.20"),
                                       [&](const QString &) {
                                           if (asked) ++*asked;
                                           return answer;
                                       });
    }
};

TEST_F(DebitOrdersTest, OpenInvoicesOfThePeriodListed) {
    bank::DebitList l(work_.path());
    // Created before the listing so that it is in place when the listing runs its queries.
    testsupport::QueryPlanCheck plans(dataFolder());
    EXPECT_TRUE(l.ListOpenInvoices(dataFolder(), QStringLiteral("2024.06.01"), QStringLiteral("2024.06.30")));
    EXPECT_THAT(plans.violations(), testing::IsEmpty());
    // The amount is what is still open, not the invoice sum: 602 gives 50.00 - 20.00 = 30.00 and
    // 604 gives 10.00 - 9.99 = 0.01.
    EXPECT_EQ(listed(l), (QStringList{"7 601 100.00 2410", "7 602 30.00 2410", "7 604 0.01 2410", "10 607 40.00 2410"}));
    // Padalinys is taken from the invoice's Pkodas, which is set to 3 on 607 alone.
    EXPECT_EQ(l.rows().last().Padalinys, 3);
    // Listed again: the list starts empty.
    l.ListOpenInvoices(dataFolder(), QStringLiteral("2024.06.11"), QStringLiteral("2024.06.30"));
    // Invoice 604 is dated on the first day asked for, so the start of the period is inclusive.
    EXPECT_EQ(listed(l), (QStringList{"7 604 0.01 2410", "10 607 40.00 2410"}));
}

TEST_F(DebitOrdersTest, OneUnconfirmedReceiptPerBuyerAndNumbersUsedUp) {
    bank::DebitList l(work_.path());
    l.ListOpenInvoices(dataFolder(), QStringLiteral("2024.06.01"), QStringLiteral("2024.06.30"));
    l.setTicked(l.rows().last().line, false);  // buyer 10: nothing ticked
    const bank::DebitOutcome out = form(l);
    ASSERT_EQ(out.status, bank::DebitOutcome::Status::Formed) << out.message.toStdString();
    ASSERT_EQ(out.receipts.size(), 1);
    const qint64 n = out.receipts.first();
    EXPECT_EQ(out.lastNumber, 101);  // 100 for buyer 7, 101 used up by buyer 10
    // The three invoices of buyer 7 go into one receipt: 100.00 + 30.00 + 0.01 = 130.01.
    EXPECT_DOUBLE_EQ(amount("ipl1.db", {n}, "Suma"), 130.01);
    EXPECT_DOUBLE_EQ(amount("ipl1.db", {n}, "VSuma"), 130.01);
    EXPECT_EQ(text("ipl1.db", {n}, "Pnum"), QStringLiteral("100"));
    EXPECT_EQ(text("ipl1.db", {n}, "Tpoz"), QString());
    EXPECT_EQ(text("ipl1.db", {n}, "Asask"), QStringLiteral("LT001"));
    EXPECT_EQ(text("ipl1.db", {n}, "Mdata"), QStringLiteral("2024.06.20"));
    EXPECT_EQ(count("ipl2.db"), 3);
    // The key of a receipt line holds the receipt, method, number, buyer and invoice. Invoice 602
    // is collected for its open 30.00, not its full 50.00.
    EXPECT_DOUBLE_EQ(amount("ipl2.db", {n, paytest::kBank, "100", 7, 602}, "Suma"), 30.00);
    EXPECT_EQ(text("ipl2.db", {n, paytest::kBank, "100", 7, 602}, "TfaktNr"), QStringLiteral("602"));
    EXPECT_EQ(count("ipl3.db"), 0);
    EXPECT_EQ(count("Buh1.db"), 0);
    // Forming leaves the invoice's paid sum alone, so the same list can be formed again below.
    EXPECT_DOUBLE_EQ(amount("pard1.db", {601}, "Asuma"), 0.00);
    // The buyer without a receipt used up the next receipt number.
    EXPECT_EQ(value("ipl1.db", {n + 1}, "Mnum").toString(), QStringLiteral("<missing>"));

    // The same invoices again: asked first; "Ne" forms nothing.
    int asked = 0;
    EXPECT_EQ(form(l, false, &asked).status, bank::DebitOutcome::Status::Declined);
    // One question covers the whole list, although three ticked invoices are already on a receipt.
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(count("ipl1.db"), 1);
    EXPECT_EQ(form(l, true, &asked).receipts.size(), 1);
    // A yes adds a second receipt beside the first instead of replacing it.
    EXPECT_EQ(count("ipl1.db"), 2);
}

TEST_F(DebitOrdersTest, WrongMethodNumberOrCancelWriteNothing) {
    bank::DebitList l(work_.path());
    l.ListOpenInvoices(dataFolder(), QStringLiteral("2024.06.01"), QStringLiteral("2024.06.30"));
    // The callback can be empty here: a bad method or number is reported before there is anything
    // to ask.
    EXPECT_EQ(bank::FormDebitReceipts(dataFolder(), l, "77", "1", "2024.06.20", {}).message,
              QStringLiteral("Klaidingas mokėjimo būdas! Mokėjimai nebus formuojami."));
    EXPECT_EQ(bank::FormDebitReceipts(dataFolder(), l, "1", "x", "2024.06.20", {}).message,
              QStringLiteral("Nurodykite pirmąjį mokėjimo numerį"));
    // Requests a cancel from the very first poll, so forming stops despite valid input and both
    // receipt tables must stay empty.
    struct Cancel : core::WorkProgress {
        bool cancelRequested() override { return true; }
    } cancel;
    EXPECT_EQ(bank::FormDebitReceipts(dataFolder(), l, "1", "5", "2024.06.20", {}, &cancel).status,
              bank::DebitOutcome::Status::Cancelled);
    EXPECT_EQ(count("ipl1.db"), 0);
    EXPECT_EQ(count("ipl2.db"), 0);
}

TEST_F(DebitOrdersTest, PrintedListWithBuyerTotals) {
    bank::DebitList l(work_.path());
    l.ListOpenInvoices(dataFolder(), QStringLiteral("2024.06.01"), QStringLiteral("2024.06.30"));
    l.setTicked(l.rows().last().line, false);  // printed all the same
    const QList<QStringList> lines = bank::DebitListLines(l.rows());
    QStringList shown;
    for (const QStringList &line : lines) {
        QStringList fields;
        // Trimmed so that padding of the printed columns does not affect the comparison.
        for (const QString &f : line) fields << f.trimmed();
        shown << fields.join(QLatin1Char('|'));
    }
    // Buyer 10 has a single invoice and gets no subtotal, while buyer 7 gets 130.01. The grand
    // total, 130.01 + 40.00 = 170.01, includes the unticked row. The name is the one on the
    // invoice, Pirkėjas 10, not UAB Dešimt from the client table.
    EXPECT_EQ(shown, (QStringList{"7|Pirkėjas 7|601|2024.06.05|100.00", "7|Pirkėjas 7|602|2024.06.10|30.00",
                                  "7|Pirkėjas 7|604|2024.06.11|0.01", "|||Iš viso:|130.01",
                                  "10|Pirkėjas 10|607|2024.06.12|40.00", "", "|||Bendra suma:|170.01"}));
}

TEST_F(DebitOrdersTest, SettingsKeepTheLastNumber) {
    ASSERT_TRUE(bank::SaveDebitSettings(pdbPath(), {QStringLiteral("2024.06.01-2024.06.30"), QStringLiteral("1"), 101}));
    const bank::DebitSettings s = bank::ReadDebitSettings(pdbPath());
    EXPECT_EQ(s.period, QStringLiteral("2024.06.01-2024.06.30"));
    EXPECT_EQ(s.method, QStringLiteral("1"));
    EXPECT_EQ(s.number, 101);
}

}  // namespace
