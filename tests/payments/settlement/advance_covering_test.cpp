// Automatic advance covering: an advance spent on the client's later open
// invoices, oldest first; the write's paid amounts, links, account lines and
// ledger lines by hand, and the recalculation afterwards changing nothing.
#include "maintenance/closing/client_debt_recalc.h"
#include "payments/paid_derivation.h"
#include "payments/payments_fixture.h"

#include "core/ledger/ledger_posting.h"
#include "core/ledger/turnover_check.h"
#include "payments/settlement/advance_covering.h"
#include "support/table_rows.h"
#include "support/query_plan_check.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using paytest::kBank;
using paytest::kClient;
using payments::AdvanceCovering;
using payments::SettlementSide;

// Seeds advances and invoices as table rows, lets AdvanceCovering pair them in BuildProposals and
// store the pairs in Uzrasyti, then reads the tables back as text. Proposals are compared in their
// own order, table rows in sorted order.
class AdvanceCoveringTest : public paytest::PaymentsFixture {
protected:
    // The base set-up runs first, because the lines after it change the company settings and add a
    // row on top of what it leaves.
    void SetUp() override {
        PaymentsFixture::SetUp();
        // This account stands in for an advance without a line: the first test gives advance 1 no
        // line and still expects 4410 in its proposals.
        core::companySettings().salesAccounts[6] = QStringLiteral("4410");
        add("SASK.DB", {{"BSASK", "4410"}, {"SAPAV", "Gauti avansai"}, {"SATIP", 1}});
    }
    // A confirmed advance receipt (sales) or payment (purchases); a line on
    // `account` when given.
    void advance(int number, bool receipt, double sum, const QString &date, const QString &account = QString(),
                 const testsupport::FieldValues &more = {}) {
        // The header goes to the receipts table or the payments table by side; fields in `more`
        // follow the defaults.
        add(receipt ? "ipl1.db" : "mok1.db",
            testsupport::FieldValues{{"Mnum", number}, {"Mbud", kBank}, {"Mdata", date}, {"Odata", date},
                                     {"Tpkodas", kClient}, {"Tpoz", "T"}, {"Suma", sum}, {"VSuma", sum},
                                     {"Vkodas", 0}, {"Avans", 1}} +
                more);
        // With no account only the header exists, so the covering has to take the advance's
        // account from the company settings.
        if (!account.isEmpty())
            add(receipt ? "ipl2.db" : "mok2.db",
                {{"Mnum", number}, {"Mbud", kBank}, {"Pnum", "0"}, {"Gkodas", kClient}, {"FaktNr", 1},
                 {"Tpoz", "T"}, {"Avans", 1}, {"Suma", sum}, {"VSuma", sum}, {"Bsask", account}});
    }
    // Gives "invoice<-advance invoice-account advance-account amount", as in "2<-1 2410 4410
    // 40.00". The list is left unsorted, so a comparison also checks the order in which the
    // advances were spent.
    QStringList proposalTexts(const AdvanceCovering &c) {
        QStringList out;
        for (const payments::AdvanceProposal &p : c.proposals())
            out << QStringLiteral("%1<-%2 %3 %4 %5")
                       .arg(p.FaktNr)
                       .arg(p.MokNr)
                       .arg(p.FaktSask, p.MokSask)
                       .arg(p.Suma, 0, 'f', 2);
        return out;
    }
    // Turns a whole table into sorted text lines, one per row, with just the named fields in the
    // given order.
    QStringList rows(const char *table, const QStringList &fields) {
        QStringList out;
        for (const testsupport::StoredRow &t : testsupport::ReadRows(dataFolder(), QString::fromLatin1(table))) {
            QStringList cells;
            for (const QString &f : fields) {
                const QVariant v = t.value(f);
                // Doubles are fixed to two decimals, so 60 reads "60.00", while whole numbers such
                // as a document number stay "1".
                cells << (v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'f', 2) : v.toString());
            }
            // An empty cell still gets its separator, hence the two spaces in "1 1 2410  60.00",
            // where Tekstas is empty.
            out << cells.join(u' ');
        }
        // Sorting is by text, which makes the result independent of the order the rows are stored
        // in.
        out.sort();
        return out;
    }
    // Compares the stored paid amounts with those derived independently, then expects the
    // recalculation of both sides to write nothing. The comparison must come first: a
    // recalculation run before it could correct a wrong amount and hide the error.
    void expectDerived(const char *step) {
        SCOPED_TRACE(step);
        paytest::PaidDerivation d(dataFolder());
        const paytest::PaidMap want = d.derive();
        const paytest::PaidMap got = d.stored(want);
        for (auto it = want.cbegin(); it != want.cend(); ++it)
            EXPECT_EQ(got.value(it.key()), it.value()) << it.key().toStdString();
        for (const char *side : {closing::kSalesSide, closing::kPurchaseSide})
            EXPECT_EQ(closing::RecalculateClientDebts(QString::fromLatin1(side)).documentsWritten, 0) << side;
    }
    // Gathers the differences as text so that a failure shows which turnovers disagree with their
    // lines, not just that some do.
    void expectTurnoversAgree() {
        const auto diffs = core::CompareTurnoversWithLines(dataFolder());
        QStringList texts;
        for (const auto &d : diffs) texts << d.toString();
        EXPECT_TRUE(diffs.isEmpty()) << texts.join(u'\n').toStdString();
    }
};

// Advance receipt 1 of 100.00 on 4410 (the role-107 account), invoices 1
// (60.00) and 2 (70.00) on 2410 dated after it: proposals 60.00 and 40.00.
// Written with the ledger: invoice 1 paid 60.00 ("A", AvSuma 60.00), invoice 2
// 40.00, the advance used 100.00, links (1, 1, 60.00) and (2, 1, 40.00),
// invoice 1's account lines and operation 2/1 gain debit 4410 and credit 2410
// of 60.00 (the credit's text "4410").
TEST_F(AdvanceCoveringTest, AnAdvanceCoversTheClientsLaterInvoicesOldestFirst) {
    advance(1, true, 100.00, QStringLiteral("2025.03.01"));
    salesInvoice(1, 60.00, {{"FaktD", "2025.03.02"}});
    salesInvoice(2, 70.00, {{"FaktD", "2025.03.03"}});
    {
        // Only invoice 1 gets a posted operation. Invoice 2 has none, which is why the buh2.db
        // rows expected below all carry Dnum 1.
        core::LedgerPosting posting(dataFolder());
        core::OperationHeader h;
        h.Dtip = 2;
        h.Dnum = 1;
        h.Odata = h.Rdata = QStringLiteral("2025.03.02");
        core::OperationLine d{QStringLiteral("2410"), QString(), QString(), 1, 60.00};
        core::OperationLine c{QStringLiteral("5000"), QStringLiteral("2410"), QString(), 2, 60.00};
        posting.ReplaceOperation(h, {d, c}, core::HeaderFields::Posting);
    }
    AdvanceCovering a(dataFolder(), SettlementSide::Sales);
    {
        // The block ends the query plan check before the write, so that it watches BuildProposals
        // alone.
        testsupport::QueryPlanCheck plans(dataFolder(), {"ipl1", "pard1", "mter"});
        ASSERT_TRUE(a.BuildProposals());
        EXPECT_THAT(plans.violations(), testing::IsEmpty());
    }
    // Invoice 1 takes its full 60.00; the advance then has 100.00 - 60.00 = 40.00 left, less than
    // the 70.00 of invoice 2, which stays partly open.
    ASSERT_EQ(proposalTexts(a), (QStringList{"1<-1 2410 4410 60.00", "2<-1 2410 4410 40.00"}));
    a.writeToLedger = true;
    const payments::AdvanceWriteResult r = a.Uzrasyti();
    EXPECT_EQ(r.written, 2);
    EXPECT_DOUBLE_EQ(amount("pard1.db", {1}, "ASuma"), 60.00);
    EXPECT_DOUBLE_EQ(amount("pard1.db", {1}, "AvSuma"), 60.00);
    EXPECT_EQ(text("pard1.db", {1}, "APoz"), QStringLiteral("A"));
    EXPECT_DOUBLE_EQ(amount("pard1.db", {2}, "ASuma"), 40.00);
    EXPECT_DOUBLE_EQ(amount("ipl1.db", {1}, "ASuma"), 100.00);
    EXPECT_EQ(rows("pard5.db", {"FaktNr", "MokNr", "Suma"}), (QStringList{"1 1 60.00", "2 1 40.00"}));
    // Both invoices gain a pair of account lines, though only invoice 1 has an operation in the
    // ledger. The advance account is on side 1, the invoice account on side 2.
    EXPECT_EQ(rows("pard3.db", {"FaktNr", "Sapoz", "Bsask", "Suma", "Otipas"}),
              (QStringList{"1 1 4410 60.00 a", "1 2 2410 60.00 a", "2 1 4410 40.00 a", "2 2 2410 40.00 a"}));
    // Two of these rows were posted above; the covering adds the 4410 row and the 2410 row whose
    // text is 4410.
    EXPECT_EQ(rows("buh2.db", {"Dnum", "Sapoz", "Bsask", "Tekstas", "Suma"}),
              (QStringList{"1 1 2410  60.00", "1 1 4410  60.00", "1 2 2410 4410 60.00", "1 2 5000 2410 60.00"}));
    // The added ledger lines must have moved the account turnovers as well, or the two no longer
    // match.
    expectTurnoversAgree();
    expectDerived("covered");
}

// An invoice to seed; `more` is appended after its date and account.
struct Invoice {
    int number;
    double sum;
    const char *date;
    const char *account;
    testsupport::FieldValues more;
};
struct AdvanceCase {
    const char *name;
    QString only;  // AvansuSask
    std::vector<Invoice> invoices;
    QStringList want;
};

// The edge cases, each with advance 1 of 100.00 of 2025.03.01 on 4410 and
// advance 2 of 30.00 of 2025.03.05 without lines.
TEST_F(AdvanceCoveringTest, ProposalsFollowDatesCurrencyKindTermsAndTheAdvanceAccount) {
    // The payment terms are added once, outside the loop, since the clean-up between cases leaves
    // Mter.db alone.
    add("Mter.db", {{"Kodas", "K30"}, {"Tipas", "K"}});
    add("Mter.db", {{"Kodas", "N10"}, {"Tipas", "N"}});
    // Worked amounts: invoice 41 of 120.00 uses up the 100.00 of advance 1 and takes 20.00 of
    // advance 2's 30.00. Invoice 22 needs only 20.00, so advance 1 suffices and advance 2 is not
    // touched. Invoices of 2025.03.02 precede advance 2, so only advance 1 can cover them.
    const std::vector<AdvanceCase> cases{
        {"open by 100.004 takes the whole open amount", QString(), {{11, 100.004, "2025.03.02", "2410", {}}},
         {"11<-1 2410 4410 100.00"}},
        {"an invoice before the advance is left to the later one", QString(),
         {{21, 50.00, "2025.02.28", "2410", {}}, {22, 20.00, "2025.03.06", "2410", {}}},
         {"22<-1 2410 4410 20.00"}},
        {"foreign currency, a return and a term not of type N are never proposed", QString(),
         {{31, 10.00, "2025.03.02", "2410", {{"VKodas", paytest::kDollars}}},
          {32, 10.00, "2025.03.02", "2410", {{"Tipas", "G"}}},
          {33, 10.00, "2025.03.02", "2410", {{"MTerm", "K30"}}},
          {34, 10.00, "2025.03.02", "2410", {{"MTerm", "N10"}}}},
         {"34<-1 2410 4410 10.00"}},
        {"the older advance first, the second covers what it left", QString(),
         {{41, 120.00, "2025.03.06", "2410", {}}},
         {"41<-1 2410 4410 100.00", "41<-2 2410 4410 20.00"}},
        {"with AvansuSask only advances and invoices on it", QStringLiteral("2410"),
         {{51, 20.00, "2025.03.06", "2410", {}}}, {}},
        {"equal accounts", QStringLiteral("4410"), {{61, 20.00, "2025.03.06", "4410", {}}},
         {"61<-1 4410 4410 20.00"}},
    };
    for (const AdvanceCase &c : cases) {
        SCOPED_TRACE(c.name);
        advance(1, true, 100.00, QStringLiteral("2025.03.01"), QStringLiteral("4410"));
        advance(2, true, 30.00, QStringLiteral("2025.03.05"));
        for (const Invoice &i : c.invoices)
            salesInvoice(i.number, i.sum, testsupport::FieldValues{{"FaktD", i.date}, {"BSask", i.account}} + i.more);
        AdvanceCovering a(dataFolder(), SettlementSide::Sales);
        // Has to be set before BuildProposals, which picks the proposals by it. In the case with
        // 2410 both advances are on 4410, so nothing is proposed.
        a.advanceAccount = c.only;
        // True does not mean that something was found: the case with an empty expected list passes
        // here too.
        ASSERT_TRUE(a.BuildProposals());
        // Advance 2 has no line: its account is the role's, 4410 too.
        EXPECT_EQ(proposalTexts(a), c.want);
        // Advances 1 and 2 are seeded again for each case, and invoices left over would draw on
        // them, so the three tables are emptied.
        for (const char *table : {"pard1.db", "ipl1.db", "ipl2.db"})
            testsupport::RemoveAllRows(dataFolder(), QString::fromLatin1(table));
    }
}

// Equal accounts change only the paid amounts and the link; a failure before
// the commit leaves everything as it was; an invoice paid meanwhile is
// skipped inside the write.
TEST_F(AdvanceCoveringTest, TheWriteIsAllOrNothingAndSkipsWhatChangedMeanwhile) {
    advance(1, true, 100.00, QStringLiteral("2025.03.01"), QStringLiteral("2410"));
    salesInvoice(1, 60.00, {{"FaktD", "2025.03.02"}});
    salesInvoice(2, 70.00, {{"FaktD", "2025.03.03"}});
    AdvanceCovering a(dataFolder(), SettlementSide::Sales);
    ASSERT_TRUE(a.BuildProposals());
    ASSERT_EQ(a.proposals().size(), 2);
    // The callback throws before the commit. The exception must reach the caller, and the checks
    // after it show that neither paid amount nor link was kept.
    EXPECT_THROW(a.Uzrasyti([] { throw std::runtime_error("disk full"); }), std::runtime_error);
    EXPECT_DOUBLE_EQ(amount("pard1.db", {1}, "ASuma"), 0.00);
    EXPECT_DOUBLE_EQ(amount("ipl1.db", {1}, "ASuma"), 0.00);
    EXPECT_EQ(count("pard5.db"), 0);
    // The proposals survive the failure, so the same object can write them again, as it does
    // below.
    EXPECT_EQ(a.proposals().size(), 2);
    // Pays invoice 2 in full behind the object's back; its proposal of 40.00 is now out of date.
    ASSERT_TRUE(testsupport::UpdateRow(dataFolder(), QStringLiteral("pard1.db"), {2}, {{"ASuma", 70.00}}));
    const payments::AdvanceWriteResult r = a.Uzrasyti();
    EXPECT_EQ(r.written, 1);
    EXPECT_EQ(r.skipped, (QList<int>{2}));
    EXPECT_DOUBLE_EQ(amount("pard1.db", {1}, "ASuma"), 60.00);
    // Only the written 60.00 counts as used; the 40.00 meant for the skipped invoice stays
    // available on the advance.
    EXPECT_DOUBLE_EQ(amount("ipl1.db", {1}, "ASuma"), 60.00);
    // Advance and invoice share an account, so there is nothing to move between accounts and no
    // account lines appear.
    EXPECT_EQ(count("pard3.db"), 0);
    EXPECT_EQ(rows("pard5.db", {"FaktNr", "MokNr", "Suma"}), (QStringList{"1 1 60.00"}));
}

// The purchase side: a book entry without a purchase invoice header gets
// one, numbered after the highest when its own number is taken, carrying the
// covered amount; the link names the book entry.
TEST_F(AdvanceCoveringTest, PurchaseSideMakesTheMissingInvoiceHeader) {
    advance(1, false, 50.00, QStringLiteral("2025.03.01"), QStringLiteral("2440"));
    bookEntry(7, "T-7", 80.00, {{"FaktD", "2025.03.02"}});
    // Number 7 already belongs to the header of book entry 99, and 12 is the highest number in
    // use, so the header made for entry 7 becomes 12 + 1 = 13.
    add("pirkim1.db", {{"FaktNr", 7}, {"PKnyga", 99}, {"TpKodas", kClient}, {"FaktD", "2025.01.01"}});
    add("pirkim1.db", {{"FaktNr", 12}, {"PKnyga", 98}, {"TpKodas", kClient}, {"FaktD", "2025.01.01"}});
    AdvanceCovering a(dataFolder(), SettlementSide::Purchases);
    ASSERT_TRUE(a.BuildProposals());
    ASSERT_EQ(proposalTexts(a), (QStringList{"7<-1 4430 2440 50.00"}));
    a.Uzrasyti();
    EXPECT_EQ(value("pirkim1.db", {13}, "PKnyga").toInt(), 7);
    EXPECT_DOUBLE_EQ(amount("pirkim1.db", {13}, "AvSuma"), 50.00);
    EXPECT_EQ(text("pirkim1.db", {13}, "TPav"), QStringLiteral("UAB Klientas"));
    // FaktNr is the new header 13, SaskNr the book entry 7 and MokNr the advance payment 1.
    EXPECT_EQ(rows("pirkim5.db", {"FaktNr", "SaskNr", "MokNr", "Suma"}), (QStringList{"13 7 1 50.00"}));
    // The sides are the reverse of sales: here the invoice's account is on side 1 and the
    // advance's on side 2.
    EXPECT_EQ(rows("pirkim3.db", {"Faktnr", "Sapoz", "Bsask", "Suma"}),
              (QStringList{"13 1 4430 50.00", "13 2 2440 50.00"}));
    // The advance of 50.00 is smaller than the entry's 80.00, so it is used up and the entry keeps
    // 30.00 open.
    EXPECT_DOUBLE_EQ(amount("pirknyg1.db", {7}, "ASuma"), 50.00);
    EXPECT_DOUBLE_EQ(amount("mok1.db", {1}, "ASuma"), 50.00);
    expectDerived("covered");
}

}  // namespace
