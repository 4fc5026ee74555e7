// Advance payment corrections: a single-line advance of the supplier turned
// wholly into a payment of the purchase-book entry, or split into a smaller
// advance and a new payment, worked out by hand; the ledger and the debt
// recalculation agree afterwards.
#include "maintenance/closing/client_debt_recalc.h"
#include "payments/payments_fixture.h"

#include "core/ledger/ledger_posting.h"
#include "core/ledger/turnover_check.h"
#include "payments/settlement/advance_corrections.h"
#include "support/table_rows.h"
#include "support/query_plan_check.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using paytest::kBank;
using paytest::kClient;
using payments::AdvanceCorrections;

class AdvanceCorrectionsTest : public paytest::PaymentsFixture {
protected:
    // Book entry 50 of 100.00 dated 2025.03.01 with item I1 (and more items).
    void entry(const QList<QPair<const char *, double>> &items = {{"I1", 100.00}}) {
        double total = 0;
        for (const auto &i : items) total += i.second;
        bookEntry(50, "S-50", total, {{"FaktD", "2025.03.01"}});
        for (const auto &i : items)
            add("pirknyg2.db", {{"Faktnr", 50}, {"Bsask", "6000"}, {"Istraipsnis", i.first}, {"Suma", i.second}});
    }
    // A posted single-line advance payment of the supplier on item `item`.
    void advance(int number, double sum, const char *date, const char *item = "I1",
                 const testsupport::FieldValues &more = {}) {
        add("mok1.db", testsupport::FieldValues{{"Mnum", number}, {"Mbud", kBank}, {"Mdata", date}, {"Odata", date},
                                                {"Tpkodas", kClient}, {"Tpav", "UAB Klientas"}, {"Tpoz", "T"},
                                                {"Suma", sum}, {"VSuma", sum}, {"Avans", 1}, {"Pnum", "P1"}} +
                           more);
        add("mok2.db", {{"Mnum", number}, {"Mbud", kBank}, {"Pnum", "0"}, {"Gkodas", kClient}, {"Istraipsnis", item},
                        {"Suma", sum}, {"VSuma", sum}, {"SumDokVal", sum}, {"Avans", 1}, {"Tpoz", "T"},
                        {"Mdata", date}});
        add("mok3.db", {{"Mnum", number}, {"Bsask", "2440"}, {"Sapoz", 1}, {"Suma", sum}});
        add("mok3.db", {{"Mnum", number}, {"Bsask", "2710"}, {"Sapoz", 2}, {"Suma", sum}});
        core::LedgerPosting posting(dataFolder());
        core::OperationHeader h;
        h.Dtip = 5;
        h.Dnum = number;
        h.Odata = h.Rdata = QString::fromLatin1(date);
        posting.ReplaceOperation(h,
                                 {core::OperationLine{QStringLiteral("2440"), QStringLiteral("2710"), QString(), 1, sum},
                                  core::OperationLine{QStringLiteral("2710"), QString(), QString(), 2, sum}},
                                 core::HeaderFields::Posting);
    }
    QStringList proposalTexts(const AdvanceCorrections &c) {
        QStringList out;
        for (const payments::AdvanceCorrection &p : c.proposals())
            out << QStringLiteral("%1 %2 %3 %4").arg(p.Mnum).arg(p.Data, p.Istraipsnis).arg(p.Suma, 0, 'f', 2);
        return out;
    }
    QStringList operationLines(int dnum) {
        QStringList out;
        for (const testsupport::StoredRow &t :
             testsupport::ReadKeyRows(dataFolder(), QStringLiteral("buh2.db"), QString(), {5, dnum}))
            out << QStringLiteral("%1 %2 %3 %4")
                       .arg(t.integer(QStringLiteral("Sapoz")))
                       .arg(t.text(QStringLiteral("Bsask")), t.text(QStringLiteral("Tekstas")))
                       .arg(t.number(QStringLiteral("Suma")), 0, 'f', 2);
        out.sort();
        return out;
    }
    void expectAgreed() {
        const auto diffs = core::CompareTurnoversWithLines(dataFolder());
        EXPECT_TRUE(diffs.isEmpty());
        EXPECT_EQ(closing::RecalculateClientDebts(QString::fromLatin1(closing::kPurchaseSide)).documentsWritten, 0);
    }
};

// Item 100.00 and a single-line advance of 60.00 made after the invoice: the
// advance becomes the entry's payment (flag cleared, its line pays entry 50).
TEST_F(AdvanceCorrectionsTest, AWholeAdvanceBecomesThePaymentOfTheEntry) {
    entry();
    advance(1, 60.00, "2025.03.05");
    closing::RecalculateClientDebts(QString::fromLatin1(closing::kPurchaseSide));  // the rows as the recalculation keeps them
    AdvanceCorrections c(dataFolder(), kClient, 50, QStringLiteral("2025.03.01"));
    {
        testsupport::QueryPlanCheck plans(dataFolder());
        c.BuildProposals();
        EXPECT_THAT(plans.violations(), testing::IsEmpty());
    }
    ASSERT_EQ(proposalTexts(c), (QStringList{"1 2025.03.05 I1 60.00"}));
    const payments::AdvanceCorrectionResult r = c.Uzrasyti();
    EXPECT_TRUE(r.newPayments.isEmpty());
    EXPECT_EQ(text("mok1.db", {1}, "Avans"), QString());
    EXPECT_EQ(text("mok2.db", {1, kBank, "0", kClient, 50}, "Avans"), QString());
    EXPECT_EQ(text("mok2.db", {1, kBank, "0", kClient, 50}, "TfaktNr"), QStringLiteral("S-50"));
    EXPECT_DOUBLE_EQ(amount("pirknyg1.db", {50}, "ASuma"), 60.00);
    EXPECT_EQ(operationLines(1), (QStringList{"1 2440 2710 60.00", "2 2710  60.00"}));
    expectAgreed();
}

// Item 100.00 and an advance of 150.00: the advance keeps 50.00 (header,
// line, account lines, operation) and a new payment of 100.00 posts debit the
// entry's account, credit the money account.
TEST_F(AdvanceCorrectionsTest, ALargerAdvanceIsSplitIntoTheRestAndANewPayment) {
    entry();
    advance(1, 150.00, "2025.03.05");
    closing::RecalculateClientDebts(QString::fromLatin1(closing::kPurchaseSide));
    AdvanceCorrections c(dataFolder(), kClient, 50, QStringLiteral("2025.03.01"));
    c.BuildProposals();
    ASSERT_EQ(proposalTexts(c), (QStringList{"1 2025.03.05 I1 100.00"}));
    const payments::AdvanceCorrectionResult r = c.Uzrasyti();
    ASSERT_EQ(r.newPayments, (QList<qint64>{2}));
    EXPECT_DOUBLE_EQ(amount("mok1.db", {1}, "Suma"), 50.00);
    EXPECT_EQ(value("mok1.db", {1}, "Avans").toInt(), 1);
    EXPECT_DOUBLE_EQ(amount("mok2.db", {1, kBank, "0", kClient}, "Suma"), 50.00);
    EXPECT_DOUBLE_EQ(amount("mok3.db", {1, "2440", 1}, "Suma"), 50.00);
    EXPECT_EQ(operationLines(1), (QStringList{"1 2440  50.00", "2 2710  50.00"}));
    EXPECT_DOUBLE_EQ(amount("mok1.db", {2}, "Suma"), 100.00);
    EXPECT_EQ(text("mok1.db", {2}, "Tpoz"), QStringLiteral("T"));
    EXPECT_EQ(text("mok1.db", {2}, "Pnum"), QStringLiteral("P1"));
    EXPECT_EQ(operationLines(2), (QStringList{"1 4430 2710 100.00", "2 2710  100.00"}));
    EXPECT_DOUBLE_EQ(amount("pirknyg1.db", {50}, "ASuma"), 100.00);
    EXPECT_EQ(text("buh1.db", {5, 2}, "Koment"), QStringLiteral("7  UAB Klientas"));
    expectAgreed();
}

// An entry un-confirmed after the proposals takes nothing: every proposal is
// skipped and the advance stays as it was.
TEST_F(AdvanceCorrectionsTest, AnEntryNoLongerConfirmedTakesNothing) {
    entry();
    advance(1, 60.00, "2025.03.05");
    AdvanceCorrections c(dataFolder(), kClient, 50, QStringLiteral("2025.03.01"));
    c.BuildProposals();
    ASSERT_EQ(c.proposals().size(), 1);
    ASSERT_TRUE(testsupport::UpdateRow(dataFolder(), QStringLiteral("pirknyg1.db"), {50}, {{"TPoz", QVariant()}}));
    const payments::AdvanceCorrectionResult r = c.Uzrasyti();
    EXPECT_EQ(r.skipped, (QList<int>{1}));
    EXPECT_EQ(value("mok1.db", {1}, "Avans").toInt(), 1);
    EXPECT_DOUBLE_EQ(amount("pirknyg1.db", {50}, "ASuma"), 0.00);
}

// What is never proposed: an advance before the invoice, one already used,
// one in a foreign currency, one of another item, an item already covered by
// a link, and an advance of two lines (whose line still counts).
TEST_F(AdvanceCorrectionsTest, OnlyUnusedLaterSingleLineAdvancesOfTheItemAreProposed) {
    entry({{"I1", 100.00}, {"I2", 40.00}, {"I3", 30.00}});
    add("pirkim5.db", {{"FaktNr", 9}, {"SaskNr", 50}, {"MokNr", 99}, {"Istraipsnis", "I2"}, {"Suma", 40.00}});
    advance(1, 10.00, "2025.02.28");
    advance(2, 10.00, "2025.03.02", "I1", {{"ASuma", 5.00}});
    advance(3, 10.00, "2025.03.02", "I1", {{"Vkodas", paytest::kDollars}});
    advance(4, 10.00, "2025.03.02", "I2");
    advance(5, 90.00, "2025.03.03", "I1");
    add("mok2.db", {{"Mnum", 5}, {"Mbud", kBank}, {"Pnum", "1"}, {"Gkodas", kClient}, {"Istraipsnis", "I3"},
                    {"Suma", 5.00}, {"Avans", 1}, {"Tpoz", "T"}});
    advance(6, 25.00, "2025.03.04", "I1");
    advance(7, 50.00, "2025.03.04", "I3");
    AdvanceCorrections c(dataFolder(), kClient, 50, QStringLiteral("2025.03.01"));
    c.BuildProposals();
    // I1: 100 less advance 5's 90 (two lines: not proposed) leaves 10 for advance 6;
    // I2 is covered by its link; I3: 30 less advance 5's 5 leaves 25 of advance 7.
    EXPECT_EQ(proposalTexts(c), (QStringList{"6 2025.03.04 I1 10.00", "7 2025.03.04 I3 25.00"}));
}

}  // namespace
