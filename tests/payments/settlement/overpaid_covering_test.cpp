// Covering of overpaid documents and receipts without an invoice number: the
// proposals worked out by hand, the settlement documents they write, that
// the debt recalculation afterwards finds nothing to change, and that the
// undo of the settlement's operation gives every document back its amount.
#include "maintenance/closing/client_debt_recalc.h"
#include "payments/paid_derivation.h"
#include "payments/payments_fixture.h"

#include "ledger/operation_delete.h"
#include "payments/settlement/overpaid_covering.h"
#include "payments/settlement/receipts_without_invoice.h"
#include "support/table_rows.h"
#include "support/query_plan_check.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using paytest::kBank;
using paytest::kClient;
using payments::OverpaidCovering;
using payments::SettlementSide;

// Serves two tools: OverpaidCovering, which moves an overpayment to the same client's debts
// through a new settlement document, and ReceiptsWithoutInvoice, which moves loose receipt lines
// onto the receipt's invoice line. Documents are seeded as rows, the tool writes, and the amounts
// and lines are read back.
class SettlementToolsTest : public paytest::PaymentsFixture {
protected:
    // A confirmed receipt (or payment) of the bank method paying documents:
    // {document, amount}.
    void paidBy(int number, bool receipt, const QList<QPair<int, double>> &paid, int client = kClient) {
        // The header carries the sum of its lines, so the seeded document agrees with itself.
        double total = 0;
        for (const auto &p : paid) total += p.second;
        add(receipt ? "ipl1.db" : "mok1.db",
            {{"Mnum", number}, {"Mbud", kBank}, {"Mdata", "2025.03.01"}, {"Odata", "2025.03.01"}, {"Tpkodas", client},
             {"Tpoz", "T"}, {"Suma", total}, {"VSuma", total}, {"Vkodas", 0}, {"Avans", 0}});
        // Lines are numbered "0", "1" and so on as text, which keeps the rows of one payment
        // apart.
        int n = 0;
        for (const auto &p : paid)
            add(receipt ? "ipl2.db" : "mok2.db",
                {{"Mnum", number}, {"Mbud", kBank}, {"Pnum", QString::number(n++)}, {"Gkodas", client},
                 {"FaktNr", p.first}, {"Tpoz", "T"}, {"Suma", p.second}, {"VSuma", p.second},
                 {"SumDokVal", p.second}, {"Mdata", "2025.03.01"}});
    }
    void recalculate(const QString &side) { closing::RecalculateClientDebts(side); }
    // The paid amounts are what the recalculation derives, and it changes nothing.
    void expectDerived(const char *step) {
        // The derived amounts are compared before the recalculation runs, because a recalculation
        // that rewrote a wrong amount would make the comparison pass.
        SCOPED_TRACE(step);
        paytest::PaidDerivation d(dataFolder());
        const paytest::PaidMap want = d.derive();
        const paytest::PaidMap got = d.stored(want);
        for (auto it = want.cbegin(); it != want.cend(); ++it)
            EXPECT_EQ(got.value(it.key()), it.value()) << it.key().toStdString();
        for (const char *side : {closing::kSalesSide, closing::kPurchaseSide})
            EXPECT_EQ(closing::RecalculateClientDebts(QString::fromLatin1(side)).documentsWritten, 0) << side;
    }
    // Gives "client overpaid->unpaid amount" in the order of the proposals, so the pairing order
    // is checked too.
    QStringList proposalTexts(const OverpaidCovering &c) {
        QStringList out;
        for (const payments::OverpaidProposal &p : c.proposals())
            out << QStringLiteral("%1 %2->%3 %4").arg(p.Tpkodas).arg(p.FaktNr1).arg(p.FaktNr2).arg(p.Suma, 0, 'f', 2);
        return out;
    }
    // Reads the lines of one document as "invoice amount". A line that names no invoice reads as
    // 0, as in "0 10.00".
    QStringList lines(const char *table, int number) {
        QStringList out;
        for (const testsupport::StoredRow &t :
             testsupport::ReadKeyRows(dataFolder(), QString::fromLatin1(table), QString(), {number}))
            out << QStringLiteral("%1 %2").arg(t.integer(QStringLiteral("FaktNr")))
                       .arg(t.number(QStringLiteral("Suma")), 0, 'f', 2);
        // The order is that of text, not of numbers, so expected lists must be written the same
        // way.
        out.sort();
        return out;
    }
    // The Yes is queued before the call, ready for the question the delete asks; the result is
    // true only when the operation was really deleted.
    bool deleteOperation(int dtip, int dnum) {
        prompter.answers.push_back(core::Answer::Yes);
        return ledger::deleteOperation(dataFolder(), dtip, dnum) == ledger::DeleteResult::Deleted;
    }
};

// Invoice 101 of 100.00 paid 150.00, unpaid 102 (30.00) and 103 (40.00) on
// one account: proposals 30.00 and 20.00; one receipt of 0.00 with lines
// -50.00, 30.00, 20.00; the invoices end at 100.00, 30.00 ("A") and 20.00;
// the undo of its operation 3 gives back 150.00, 0.00 and 0.00.
TEST_F(SettlementToolsTest, AnOverpaymentCoversTheClientsUnpaidInvoices) {
    salesInvoice(101, 100.00, {{"FaktD", "2025.03.01"}});
    salesInvoice(102, 30.00, {{"FaktD", "2025.03.02"}});
    salesInvoice(103, 40.00, {{"FaktD", "2025.03.03"}});
    // The overpayment exists only as a receipt line at this point; invoice 101 was seeded without
    // a paid amount.
    paidBy(1, true, {{101, 150.00}});
    OverpaidCovering c(dataFolder(), SettlementSide::Sales);
    {
        testsupport::QueryPlanCheck plans(dataFolder(), {"pard1"});
        // The recalculation is handed in as a callback. It brings the 150.00 into invoice 101
        // before the overpaid documents are looked for; without it the invoice would not count as
        // overpaid.
        ASSERT_TRUE(c.FindOverpaid(nullptr, [this](const QString &side) { recalculate(side); }));
    }
    EXPECT_DOUBLE_EQ(amount("pard1.db", {101}, "ASuma"), 150.00);
    // The excess is 150.00 - 100.00 = 50.00: invoice 102 takes its whole 30.00 and 103 the
    // remaining 20.00 of its 40.00.
    EXPECT_EQ(proposalTexts(c), (QStringList{"7 101->102 30.00", "7 101->103 20.00"}));

    const payments::OverpaidWriteResult r = c.Uzrasyti();
    // Receipt 1 is already there, so the settlement gets number 2.
    ASSERT_EQ(r.documents, (QList<qint64>{2}));
    EXPECT_TRUE(r.skipped.isEmpty());
    // No money moves: -50.00 + 30.00 + 20.00 = 0.00.
    EXPECT_DOUBLE_EQ(amount("ipl1.db", {2}, "Suma"), 0.00);
    EXPECT_EQ(text("ipl1.db", {2}, "Tpoz"), QStringLiteral("T"));
    EXPECT_EQ(value("ipl1.db", {2}, "Tpkodas").toInt(), kClient);
    EXPECT_EQ(value("ipl1.db", {2}, "Mbud").toInt(), kBank);
    EXPECT_EQ(lines("ipl2.db", 2), (QStringList{"101 -50.00", "102 30.00", "103 20.00"}));
    EXPECT_DOUBLE_EQ(amount("pard1.db", {101}, "ASuma"), 100.00);
    EXPECT_DOUBLE_EQ(amount("pard1.db", {102}, "ASuma"), 30.00);
    EXPECT_EQ(text("pard1.db", {102}, "APoz"), QStringLiteral("A"));
    EXPECT_DOUBLE_EQ(amount("pard1.db", {103}, "ASuma"), 20.00);
    EXPECT_EQ(text("buh1.db", {3, 2}, "Koment"), QStringLiteral("7  UAB Klientas"));
    // The settlement has an operation header but no ledger lines; its amounts lie on one account
    // and cancel out.
    EXPECT_EQ(count("buh2.db", db::Condition::eq(QStringLiteral("Dnum"), 2)), 0);
    // A successful write clears the list, so calling it again cannot settle the same amounts
    // twice.
    EXPECT_TRUE(c.proposals().isEmpty());
    expectDerived("written");

    // Operation type 3 with the receipt's number 2. Deleting it must also reverse the paid
    // amounts: 100.00 + 50.00 = 150.00 for invoice 101.
    ASSERT_TRUE(deleteOperation(3, 2));
    EXPECT_DOUBLE_EQ(amount("pard1.db", {101}, "ASuma"), 150.00);
    EXPECT_DOUBLE_EQ(amount("pard1.db", {102}, "ASuma"), 0.00);
    EXPECT_DOUBLE_EQ(amount("pard1.db", {103}, "ASuma"), 0.00);
    expectDerived("undone");
}

// Proposals by hand: {document, sum, paid, account, date} per case.
struct Doc {
    int number;
    double sum;
    // Stored directly as ASuma, so the cases need no payment documents.
    double paid;
    const char *account;
    const char *date;
    // The supplier's document number, used for purchase entries only; the sales cases leave it
    // empty.
    const char *text;
};
// The side chooses both the table the documents go to and the side the covering works on.
struct ProposalCase {
    const char *name;
    SettlementSide side;
    std::vector<Doc> docs;
    QStringList want;
};

TEST_F(SettlementToolsTest, ProposalsPairEachGroupsOverpaymentsWithItsDebtsInDateOrder) {
    // In the first case 201 has 20.00 to give and 202 has 25.00 against a debt of 40.00, so 202
    // gives 20.00 and keeps 5.00. In the fourth, 231 closes debt 233 exactly with 20.00, and the
    // 30.00 of 232 goes on to 234. In the fifth, the excess of 0.005 is below the limit of 0.009.
    // In the last, 252 shares number S-1 and date with 251, so the 20.00 goes to 253.
    const std::vector<ProposalCase> cases{
        {"two overpayments against one debt: the second keeps 5.00", SettlementSide::Sales,
         {{201, 80, 100, "2410", "2025.01.01", ""}, {202, 75, 100, "2410", "2025.01.02", ""},
          {203, 40, 0, "2410", "2025.01.03", ""}},
         {"7 201->203 20.00", "7 202->203 20.00"}},
        {"other accounts never pair", SettlementSide::Sales,
         {{211, 80, 100, "2410", "2025.01.01", ""}, {212, 40, 0, "2411", "2025.01.02", ""}},
         {}},
        {"no unpaid document: nothing", SettlementSide::Sales, {{221, 80, 100, "2410", "2025.01.01", ""}}, {}},
        {"an exact overpayment ends the debt: no 0.00 row, the next debt follows", SettlementSide::Sales,
         {{231, 80, 100, "2410", "2025.01.01", ""}, {232, 70, 100, "2410", "2025.01.02", ""},
          {233, 20, 0, "2410", "2025.01.03", ""}, {234, 50, 0, "2410", "2025.01.04", ""}},
         {"7 231->233 20.00", "7 232->234 30.00"}},
        {"a settled document (within 0.009) is neither", SettlementSide::Sales,
         {{241, 80, 80.005, "2410", "2025.01.01", ""}, {242, 40, 0, "2410", "2025.01.02", ""}},
         {}},
        {"purchases: the same supplier number and date are passed over", SettlementSide::Purchases,
         {{251, 80, 100, "4430", "2025.01.01", "S-1"}, {252, 40, 0, "4430", "2025.01.01", "S-1"},
          {253, 40, 0, "4430", "2025.01.02", "S-2"}},
         {"7 251->253 20.00"}},
    };
    for (const ProposalCase &pc : cases) {
        SCOPED_TRACE(pc.name);
        const bool sales = pc.side == SettlementSide::Sales;
        for (const Doc &d : pc.docs) {
            const testsupport::FieldValues more{{"FaktD", d.date}, {"BSask", d.account}, {"ASuma", d.paid}};
            if (sales) salesInvoice(d.number, d.sum, more);
            else bookEntry(d.number, QString::fromLatin1(d.text), d.sum, more);
        }
        OverpaidCovering c(dataFolder(), pc.side);
        // Called without a recalculation, since no payments stand behind the seeded paid amounts.
        // It returns true even when the case expects no proposals.
        ASSERT_TRUE(c.FindOverpaid());
        EXPECT_EQ(proposalTexts(c), pc.want);
        // The case's documents leave the way for the next one.
        for (const Doc &d : pc.docs)
            testsupport::RemoveRows(dataFolder(), QString::fromLatin1(sales ? "pard1.db" : "pirknyg1.db"), {d.number});
    }
}

// The purchase side writes a payment whose lines pay the book entries.
TEST_F(SettlementToolsTest, PurchaseSideWritesOnePaymentPerSupplier) {
    // Overpaid by 130.00 - 100.00 = 30.00, less than the 50.00 open on entry 302, which therefore
    // stays partly unpaid.
    bookEntry(301, "A-1", 100.00, {{"FaktD", "2025.02.01"}, {"ASuma", 130.00}});
    bookEntry(302, "A-2", 50.00, {{"FaktD", "2025.02.02"}});
    OverpaidCovering c(dataFolder(), SettlementSide::Purchases);
    ASSERT_TRUE(c.FindOverpaid());
    ASSERT_EQ(proposalTexts(c), (QStringList{"7 301->302 30.00"}));
    const payments::OverpaidWriteResult r = c.Uzrasyti();
    // No payment exists yet, so the settlement is number 1; the operation checked below is type 5,
    // where a receipt has type 3.
    ASSERT_EQ(r.documents, (QList<qint64>{1}));
    EXPECT_EQ(lines("mok2.db", 1), (QStringList{"301 -30.00", "302 30.00"}));
    EXPECT_EQ(text("mok1.db", {1}, "Ipoz"), QStringLiteral("T"));
    EXPECT_DOUBLE_EQ(amount("pirknyg1.db", {301}, "ASuma"), 100.00);
    EXPECT_DOUBLE_EQ(amount("pirknyg1.db", {302}, "ASuma"), 30.00);
    EXPECT_TRUE(text("buh1.db", {5, 1}, "Koment").startsWith(QStringLiteral("7  ")));
}

// A failure before the commit leaves every document as it was and keeps
// the proposals; an unpaid document paid meanwhile by another station is
// read again inside the write and its proposal skipped.
TEST_F(SettlementToolsTest, TheWriteIsAllOrNothingAndRereadsTheDocuments) {
    // The excess of 50.00 is split into 30.00 for invoice 402 and 20.00 for 403, which gives the
    // two proposals.
    salesInvoice(401, 100.00, {{"ASuma", 150.00}});
    salesInvoice(402, 30.00, {{"FaktD", "2025.03.02"}});
    salesInvoice(403, 40.00, {{"FaktD", "2025.03.03"}});
    OverpaidCovering c(dataFolder(), SettlementSide::Sales);
    ASSERT_TRUE(c.FindOverpaid());
    ASSERT_EQ(c.proposals().size(), 2);
    // Throws before the commit; receipt header, lines, operation and paid amounts must all be
    // undone together.
    EXPECT_THROW(c.Uzrasyti([] { throw std::runtime_error("disk full"); }), std::runtime_error);
    EXPECT_EQ(count("ipl1.db"), 0);
    EXPECT_EQ(count("ipl2.db"), 0);
    EXPECT_EQ(count("buh1.db"), 0);
    EXPECT_DOUBLE_EQ(amount("pard1.db", {401}, "ASuma"), 150.00);
    EXPECT_DOUBLE_EQ(amount("pard1.db", {402}, "ASuma"), 0.00);
    EXPECT_EQ(c.proposals().size(), 2);

    // Invoice 403 is now fully paid, so the 20.00 proposed for it no longer has a debt to cover.
    ASSERT_TRUE(testsupport::UpdateRow(dataFolder(), QStringLiteral("pard1.db"), {403}, {{"ASuma", 40.00}}));
    c.removeProposal(5);  // no such row: nothing
    const payments::OverpaidWriteResult r = c.Uzrasyti();
    // The skipped proposal is reported by its place counted from one: 401->403 is the second.
    EXPECT_EQ(r.skipped, (QList<int>{2}));
    // The line of 401 shrinks from -50.00 to -30.00 with the skipped proposal, so the receipt
    // still adds up to 0.00. Its number is 1, as the failed write left none behind.
    EXPECT_EQ(lines("ipl2.db", 1), (QStringList{"401 -30.00", "402 30.00"}));
    // 150.00 - 30.00 = 120.00: the 20.00 not placed stays on the invoice as an overpayment.
    EXPECT_DOUBLE_EQ(amount("pard1.db", {401}, "ASuma"), 120.00);
    EXPECT_DOUBLE_EQ(amount("pard1.db", {403}, "ASuma"), 40.00);
}

// A receipt with lines of 30.00 and 20.00 naming no invoice and 100.00 for
// invoice 15 ends with one line of 150.00 for invoice 15, which gains 50.00;
// a receipt without any invoice line stays as it is and stays listed; an
// advance line is never listed; a row taken off the list is left alone.
TEST_F(SettlementToolsTest, LinesWithoutAnInvoiceMoveOntoTheReceiptsInvoiceLine) {
    salesInvoice(15, 200.00);
    salesInvoice(16, 50.00);
    // An invoice or advance flag of 0 is left out of the row altogether, so such a line has no
    // value in that field instead of a stored zero.
    const auto line = [&](int mnum, const char *pnum, int invoice, double sum, int avans = 0) {
        testsupport::FieldValues v{{"Mnum", mnum}, {"Mbud", kBank}, {"Pnum", pnum}, {"Gkodas", kClient},
                                   {"Tpoz", "T"}, {"Suma", sum}, {"VSuma", sum}, {"SumDokVal", sum},
                                   {"Mdata", "2025.03.01"}};
        if (invoice != 0) v.append({"FaktNr", invoice});
        if (avans != 0) v.append({"Avans", avans});
        add("ipl2.db", v);
    };
    for (int mnum : {1, 2, 3, 4})
        add("ipl1.db", {{"Mnum", mnum}, {"Mbud", kBank}, {"Mdata", "2025.03.01"}, {"Tpkodas", kClient},
                        {"Tpoz", "T"}, {"Avans", 0}});
    line(1, "0", 0, 30.00);
    line(1, "1", 0, 20.00);
    line(1, "2", 15, 100.00);
    line(2, "0", 0, 10.00);
    line(3, "0", 0, 5.00, 1);
    line(4, "0", 0, 7.00);
    line(4, "1", 16, 10.00);
    // Sets the starting point: invoice 15 counts only the 100.00 line that names it, not the loose
    // 30.00 and 20.00.
    recalculate(QString::fromLatin1(closing::kSalesSide));
    ASSERT_DOUBLE_EQ(amount("pard1.db", {15}, "ASuma"), 100.00);

    payments::ReceiptsWithoutInvoice w(dataFolder());
    {
        testsupport::QueryPlanCheck plans(dataFolder(), {"ipl2"});
        w.List();
    }
    // Receipts 1, 2 and 4 are listed, one row per receipt; the only line of receipt 3 is an
    // advance.
    ASSERT_EQ(w.rows().size(), 3);
    EXPECT_EQ(w.rows()[0].Mnum, 1);
    // The row adds up the loose lines, 30.00 + 20.00, and leaves out the 100.00 that already names
    // invoice 15.
    EXPECT_DOUBLE_EQ(w.rows()[0].Suma, 50.00);
    EXPECT_EQ(w.rows()[0].Tpkodas, kClient);
    EXPECT_EQ(w.rows()[1].Mnum, 2);
    EXPECT_EQ(w.rows()[2].Mnum, 4);
    // The index counts from zero, so this takes off receipt 4. It has a line for invoice 16 and
    // would otherwise have been changed by the write.
    w.removeRow(2);
    w.Uzrasyti();
    // The loose lines are merged into the invoice line, 100.00 + 50.00, and no longer exist on
    // their own; the receipt's total is unchanged.
    EXPECT_EQ(lines("ipl2.db", 1), (QStringList{"15 150.00"}));
    EXPECT_DOUBLE_EQ(amount("pard1.db", {15}, "ASuma"), 150.00);
    // Receipt 2 has no invoice line to take the 10.00, so the write passes it over.
    EXPECT_EQ(lines("ipl2.db", 2), (QStringList{"0 10.00"}));
    EXPECT_EQ(lines("ipl2.db", 4), (QStringList{"0 7.00", "16 10.00"}));
    // Receipt 1 left the list once written and receipt 4 was taken off by hand, so only the
    // unresolved receipt 2 remains.
    ASSERT_EQ(w.rows().size(), 1);
    EXPECT_EQ(w.rows()[0].Mnum, 2);
    expectDerived("moved");
}

}  // namespace
