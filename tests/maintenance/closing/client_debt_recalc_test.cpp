/*
 * Tests RecalculateClientDebts, which works out anew how much of each purchase or sales entry is
 * paid, from payments, settlement acts, returns and cash terms. Each test inserts documents with
 * amounts small enough to check by hand, runs one side, and compares the paid amount in base
 * currency, the paid amount in the entry's own currency, and the paid mark. The function takes the
 * side but no folder, so the fixture puts the data folder into the session first.
 */
#include "support/company_fixture.h"
#include "support/query_plan_check.h"
#include "support/table_rows.h"

#include "core/session_state.h"
#include "core/work_progress.h"
#include "maintenance/closing/client_debt_recalc.h"

#include <gmock/gmock.h>

#include <string>

namespace {

using testsupport::InsertRow;

// Asks for a cancel at the first check, before any result can be written.
class StopAtOnce : public core::WorkProgress {
public:
    bool cancelRequested() override { return true; }
};

class ClientDebtRecalc : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        core::session().dataFolder = dataFolder();
        // Two payment terms: entries with MTerm 1 are paid by separate documents, while MTerm 2 is
        // the cash term, which counts as paid at once.
        InsertRow(dataFolder(), "Mter.db", {{"Kodas", 1}, {"Tipas", "P"}});
        InsertRow(dataFolder(), "Mter.db", {{"Kodas", 2}, {"Tipas", "K"}});
    }
    void TearDown() override {
        core::resetSession();
        CompanyFixture::TearDown();
    }
    // "Asuma|Vapsuma|Apoz" of a row found by its key.
    std::string paid(const char *table, qint64 key, const char *a, const char *v, const char *mark) {
        const std::optional<testsupport::StoredRow> row = testsupport::FindRow(dataFolder(), table, {key});
        if (!row)
            return "<none>";
        QString out = row->text(a) + u'|' + row->text(v);
        if (mark)
            out += u'|' + row->text(mark);
        return out.toStdString();
    }
};

TEST_F(ClientDebtRecalc, PurchaseSideCasesWorkedOutByHand) {
    // The entries below start with a paid amount of 999.00 and the mark set, so the run must
    // replace old values rather than add to them.
    const QString f = dataFolder();
    // Two entries of one supplier number, date and account; a payment line
    // naming neither pays 100.00 once: 60.00 to the first, 40.00 to the next.
    for (const auto &[nr, suma] : {std::pair{7, 60.0}, std::pair{9, 100.0}})
        InsertRow(f, "pirknyg1.db", {{"FaktNr", nr}, {"FaktD", "2024.01.05"}, {"TpKodas", 50}, {"TFaktNr", "X1"},
                                     {"BSask", "4430"}, {"Suma", suma}, {"Vsuma", suma}, {"MTerm", 1}, {"TPoz", "T"},
                                     {"ASuma", 999.0}, {"APoz", "A"}});
    InsertRow(f, "mok1.db", {{"Mnum", 1}, {"Mdata", "2024.01.20"}, {"Vkodas", 0}, {"Suma", 100.0}, {"Tpoz", "T"}});
    // The line names only the supplier number, date and account, which both entries share, so its
    // 100.00 has to be split and not credited to each in full.
    InsertRow(f, "mok2.db", {{"Mnum", 1}, {"Gkodas", 50}, {"TfaktNr", "X1"}, {"Faktd", "2024.01.05"},
                             {"Bsask", "4430"}, {"Mdata", "2024.01.20"}, {"Avans", 0}, {"Tpoz", "T"},
                             {"Suma", 100.0}, {"VSuma", 100.0}, {"SumDokVal", 100.0}});
    // A settlement-act line without VApmSuma covers 10.00 + 5.00 at the
    // entry's rate 2: 30.00 in the base currency, 15.00 in its own.
    InsertRow(f, "pirknyg1.db", {{"FaktNr", 11}, {"FaktD", "2024.02.01"}, {"TpKodas", 51}, {"TFaktNr", "Y"},
                                 {"Suma", 100.0}, {"Vsuma", 50.0}, {"Vkursas", 2.0}, {"VKodas", 2}, {"MTerm", 1},
                                 {"TPoz", "T"}});
    InsertRow(f, "Suder1.db", {{"Numeris", 1}, {"Data", "2024.03.01"}, {"TPoz", "T"}});
    // The act names the entry by its number in SaskNr, and its two amounts are in the entry's
    // currency: 10.00 + 5.00 = 15.00, times rate 2 is 30.00.
    InsertRow(f, "Suder2.db", {{"Numeris", 1}, {"Tipas", 1}, {"FaktNr", 1}, {"SaskNr", 11}, {"DApmSuma", 10.0},
                               {"KApmSuma", 5.0}});
    // Paid at the purchase by its cash term; an unconfirmed entry keeps what it had.
    InsertRow(f, "pirknyg1.db", {{"FaktNr", 12}, {"FaktD", "2024.02.02"}, {"TpKodas", 52}, {"Suma", 12.5},
                                 {"Vsuma", 12.5}, {"MTerm", 2}, {"TPoz", "T"}});
    // Has no TPoz "T", which makes it unconfirmed; its 7.00 must come through the run untouched.
    InsertRow(f, "pirknyg1.db", {{"FaktNr", 13}, {"FaktD", "2024.02.03"}, {"TpKodas", 52}, {"Suma", 20.0},
                                 {"Vsuma", 20.0}, {"MTerm", 1}, {"ASuma", 7.0}, {"Vapsuma", 7.0}});
    // An advance paid in a currency without its rate gets Suma / VSuma.
    InsertRow(f, "mok1.db", {{"Mnum", 2}, {"Mdata", "2024.01.21"}, {"Vkodas", 2}, {"Suma", 100.0}, {"VSuma", 30.0},
                             {"Vkursas", 0.0}, {"Avans", 1}, {"Tpoz", "T"}});

    // Watches the queries on these tables during the run; it is set up after the inserts and must
    // report no violation.
    testsupport::QueryPlanCheck plans(f, {"pirknyg1", "Pirkuz1", "mok1", "mok2", "ipl1", "pirkim5", "Suder1",
                                          "Suder2", "Mter"});
    const closing::DebtRecalcResult r = closing::RecalculateClientDebts(closing::kPurchaseSide);
    EXPECT_FALSE(r.cancelled);
    EXPECT_THAT(plans.violations(), testing::IsEmpty());
    // 60.00 covers the whole first entry, so the mark is set.
    EXPECT_EQ(paid("pirknyg1.db", 7, "ASuma", "Vapsuma", "APoz"), "60|60|A");
    // The remaining 40.00 falls short of 100.00, so the mark it started with is cleared.
    EXPECT_EQ(paid("pirknyg1.db", 9, "ASuma", "Vapsuma", "APoz"), "40|40|");
    EXPECT_EQ(paid("pirknyg1.db", 11, "ASuma", "Vapsuma", "APoz"), "30|15|");
    EXPECT_EQ(paid("pirknyg1.db", 12, "ASuma", "Vapsuma", "APoz"), "12.5|12.5|A");
    EXPECT_EQ(paid("pirknyg1.db", 13, "ASuma", "Vapsuma", "APoz"), "7|7|");
    const std::optional<testsupport::StoredRow> head = testsupport::FindRow(f, "mok1.db", {2});
    ASSERT_TRUE(head.has_value());
    // 100.00 / 30.00 rounded to 12 decimals; the unrounded quotient would differ by more than this
    // comparison allows.
    EXPECT_DOUBLE_EQ(head->number("Vkursas"), 3.333333333333);
}

// Covers payments that nearly reach the invoice total, and returns that count as payment of the
// invoice they refer to.
TEST_F(ClientDebtRecalc, SalesSideReturnsAndTheHalfCentRule) {
    const QString f = dataFolder();
    struct Case {
        int nr;
        double suma;
        double received;
        const char *want;
    };
    // Paid 0.004 short of the total: paid; 0.01 short: not.
    for (const Case &c : {Case{20, 100.004, 100.0, "100|100|A"}, Case{21, 100.01, 100.0, "100|100|"}}) {
        // The paid mark tolerates a shortfall under half a cent: 100.004 against 100.00 is marked,
        // 100.01 against 100.00 is not. The paid amount stays 100 in both.
        InsertRow(f, "pard1.db", {{"FaktNr", c.nr}, {"FaktD", "2024.01.05"}, {"TpKodas", 60}, {"Suma", c.suma},
                                  {"Vsuma", c.suma}, {"MTerm", 1}, {"TPoz", "T"}});
        InsertRow(f, "ipl1.db", {{"Mnum", c.nr}, {"Mdata", "2024.01.06"}, {"Vkodas", 0}, {"Tpoz", "T"}});
        InsertRow(f, "ipl2.db", {{"Mnum", c.nr}, {"Gkodas", 60}, {"FaktNr", c.nr}, {"Mdata", "2024.01.06"},
                                 {"Avans", 0}, {"Tpoz", "T"}, {"Suma", c.received}, {"VSuma", c.received}});
    }
    // A return line of 100.00 with Proc2 10 and VAT 21.00 gives 131.00 back
    // to the invoice it returns; with a VAT code whose second rate is 5, 110.00.
    InsertRow(f, "pvm.db", {{"PVMKod", 5}, {"PVMPr2", 5.0}});
    // Each tuple is the return's number, the invoice it returns, and the VAT code on the return
    // line.
    for (const auto &[ret, of, code] : {std::tuple{31, 30, 21}, std::tuple{33, 32, 5}}) {
        InsertRow(f, "pard1.db", {{"FaktNr", of}, {"FaktD", "2024.01.05"}, {"TpKodas", 61}, {"Suma", 300.0},
                                  {"Vsuma", 300.0}, {"MTerm", 1}, {"TPoz", "T"}});
        // Both returns carry -131.00 in the header, so the 110.00 expected for the second can come
        // only from its line.
        InsertRow(f, "pard1.db", {{"FaktNr", ret}, {"FaktD", "2024.01.07"}, {"TpKodas", 61}, {"Suma", -131.0},
                                  {"MTerm", 1}, {"TPoz", "T"}, {"Tipas", "G"}});
        // GrazFaktura links the line to the returned invoice. The first gives 100.00 + 10% + 21.00
        // = 131.00; in the second the 21.00 does not count, leaving 110.00.
        InsertRow(f, "pard2.db", {{"FaktNr", ret}, {"EilNr", 1}, {"PrKodas", 1}, {"PrSuma", 100.0}, {"Vsuma", 100.0},
                                  {"Proc2", 10.0}, {"PVM", code}, {"PVMsuma", 21.0}, {"GrazFaktura", of}});
    }
    const closing::DebtRecalcResult r = closing::RecalculateClientDebts(closing::kSalesSide);
    EXPECT_FALSE(r.cancelled);
    EXPECT_EQ(paid("pard1.db", 20, "ASuma", "Vapsuma", "APoz"), "100|100|A");
    EXPECT_EQ(paid("pard1.db", 21, "ASuma", "Vapsuma", "APoz"), "100|100|");
    // 131.00 of 300.00 is a part payment, so there is no mark.
    EXPECT_EQ(paid("pard1.db", 30, "ASuma", "Vapsuma", "APoz"), "131|131|");
    EXPECT_EQ(paid("pard1.db", 32, "ASuma", "Vapsuma", "APoz"), "110|110|");
}

TEST_F(ClientDebtRecalc, ACancelChangesNothing) {
    // A cash-term entry with an old paid amount of 3.00: a run that was not cancelled would raise
    // it to 50.00 and mark it.
    InsertRow(dataFolder(), "pard1.db", {{"FaktNr", 1}, {"FaktD", "2024.01.05"}, {"Suma", 50.0}, {"MTerm", 2},
                                         {"TPoz", "T"}, {"ASuma", 3.0}});
    StopAtOnce stop;
    EXPECT_TRUE(closing::RecalculateClientDebts(closing::kSalesSide, {}, &stop).cancelled);
    EXPECT_EQ(paid("pard1.db", 1, "ASuma", "Vapsuma", "APoz"), "3||");
}

}  // namespace
