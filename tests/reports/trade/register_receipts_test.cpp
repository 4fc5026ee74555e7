// The receipt list: totals counted at two decimals over the receipts in view,
// the goods names of the lines, and the printed form of type 56.
#include "reports/trade/journal_fixture.h"

#include "platform/db/folder.h"
#include "reports/trade/register_receipts.h"
#include "support/query_plan_check.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using trade::ReceiptListSource;

// Each test starts from the same two receipts of one register, one with lines and one without, so
// the totals and row counts below can be worked out by hand from SetUp.
class ReceiptList : public journaltest::JournalCompany {
protected:
    void SetUp() override {
        // The base goes first because it prepares the data folder that the lines below write to.
        // The three tables here are not among those it empties.
        JournalCompany::SetUp();
        for (const char *t : {"cekis1.db", "cekis2.db", "prekes.db"}) db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
        put("prekes.db", {{"PrKodas", 1}, {"PrPav", "Šokoladas"}});
        put("prekes.db", {{"PrKodas", 2}, {"PrPav", "Duona"}});
        // Register 2 [000123] on 2024.03.15: receipt 5 of three lines (the
        // third of a goods code not in the goods table), receipt 6 without
        // lines. Amounts with a third decimal count as shown (18.10, 24.20).
        put("cekis1.db", {{"KasosNr", 2}, {"KasosID", "000123"}, {"CekisNr", 5}, {"CekisData", "2024.03.15"},
                          {"Kasininkas", 7}, {"BendraSuma", 18.104}, {"PVMSuma", 3.8}, {"NuolAntkSuma", -0.6},
                          {"FaktNr", 301}});
        put("cekis1.db", {{"KasosNr", 2}, {"KasosID", "000123"}, {"CekisNr", 6}, {"CekisData", "2024.03.15"},
                          {"Kasininkas", 7}, {"BendraSuma", 24.204}, {"PVMSuma", 5.08}, {"NuolAntkSuma", 0.0},
                          {"FaktNr", 301}});
        // Register number, register id, receipt number and date together tie a line to its
        // receipt, and all four are fixed to receipt 5; only goods and amounts vary.
        const auto line = [this](int code, double total, double vat, double qty, double less) {
            put("cekis2.db", {{"KasosNr", 2}, {"KasosID", "000123"}, {"CekisNr", 5}, {"CekisData", "2024.03.15"},
                              {"PrekeKodas", code}, {"PrekeTotal", total}, {"PrekePVM", vat}, {"PrekeQTY", qty},
                              {"PrekeNuolAntkSuma", less}});
        };
        line(1, 12.10, 2.10, 1, 0);
        // The line totals add up to the receipt's 18.10, but their VAT to 2.10 + 1.04 = 3.14 while
        // the receipt has 3.80. A result of 3.80 therefore shows that the receipt's own VAT was
        // read.
        line(2, 6.00, 1.04, 2, -0.60);
        line(999, 0, 0, 1, 0);
    }
    // The totals arrive ready-made and nothing here ties them to the filter, so the caller must
    // compute them with the same condition, or the printed totals would not belong to the printed
    // receipts. The date repeats the fixture's fixed clock by hand.
    ReceiptListSource source(const db::Condition &filter, const trade::ReceiptTotals &t) {
        ReceiptListSource s;
        s.dataFolder = dataFolder();
        s.filter = filter;
        s.today = QStringLiteral("2024.04.02");
        s.total = trade::ReceiptAmountText(t.total);
        s.vat = trade::ReceiptAmountText(t.vat);
        s.discount = trade::ReceiptAmountText(t.discount);
        return s;
    }
};

TEST_F(ReceiptList, TotalsOverTheReceiptsInView) {
    // An empty condition takes in all receipts.
    trade::ReceiptTotals t = trade::ComputeReceiptTotals(dataFolder(), {});
    // 18.10 + 24.20 (not 42.31 of the stored 18.104 + 24.204)
    EXPECT_EQ(trade::ReceiptAmountText(t.total), QStringLiteral("42.30"));
    // 3.80 + 5.08; the discount below is -0.60 from receipt 5 and nothing from receipt 6.
    EXPECT_EQ(trade::ReceiptAmountText(t.vat), QStringLiteral("8.88"));
    EXPECT_EQ(trade::ReceiptAmountText(t.discount), QStringLiteral("-0.60"));
    t = trade::ComputeReceiptTotals(dataFolder(), db::Condition::eq(QStringLiteral("CekisNr"), 5));
    EXPECT_EQ(trade::ReceiptAmountText(t.total), QStringLiteral("18.10"));
    EXPECT_EQ(trade::ReceiptAmountText(t.vat), QStringLiteral("3.80"));
}

TEST_F(ReceiptList, FilteredPrintoutCopiesItsReceiptWithItsLines) {
    // One condition serves both the rows and the totals.
    const db::Condition only5 = db::Condition::eq(QStringLiteral("CekisNr"), 5);
    trade::TKasosCekiaiContainer c;
    const ReceiptListSource s = source(only5, trade::ComputeReceiptTotals(dataFolder(), only5));
    c.prepare(1, &s);
    EXPECT_EQ(c.slot(101), QStringLiteral("2024.04.02"));
    EXPECT_EQ(c.slot(111), QStringLiteral("18.10"));
    EXPECT_EQ(c.slot(112), QStringLiteral("3.80"));
    EXPECT_EQ(c.slot(113), QStringLiteral("-0.60"));
    // One row for the receipt itself and one for each of its three lines.
    ASSERT_EQ(c.rows().count(), 4);
    // Both kinds of row use the slots from 121 on, with different meanings: slot 124 is the
    // receipt number on a receipt row and the line total on a goods row. A goods row fills the
    // first six and leaves four empty. Nothing is trimmed, so padding counts in the comparison.
    const auto values = [&](int row) {
        QStringList out;
        for (int slot = 121; slot <= 130; ++slot) out << c.rows().at(row).GetValue(slot);
        return out.join(QLatin1Char('|'));
    };
    EXPECT_EQ(values(0), QStringLiteral("2          |  Kasos aparatas DATECS 500x|000123|5|2024.03.15|7|18.10|3.80|-0.60|301"));
    EXPECT_EQ(values(1), QStringLiteral("1|Šokoladas|1.000|12.10|2.10|0.00||||"));
    EXPECT_EQ(values(2), QStringLiteral("2|Duona|2.000|6.00|1.04|-0.60||||"));
    // A goods code that is not in the goods table keeps its row and amounts and gets a message in
    // place of the name.
    EXPECT_EQ(values(3), QStringLiteral("999| Klaida !!! Tokios prekės nėra Prekių žodyne.|1.000|0.00|0.00|0.00||||"));
}

TEST_F(ReceiptList, ReceiptWithoutLinesGivesOneRow) {
    trade::TKasosCekiaiContainer c;
    const ReceiptListSource s = source({}, trade::ComputeReceiptTotals(dataFolder(), {}));
    c.prepare(1, &s);
    // Four rows of receipt 5 and a single one of receipt 6, which is therefore at index 4.
    ASSERT_EQ(c.rows().count(), 5);
    EXPECT_EQ(c.rows().at(4).GetValue(124), QStringLiteral("6"));
    EXPECT_EQ(c.rows().at(4).GetValue(127), QStringLiteral("24.20"));
    EXPECT_EQ(c.slot(111), QStringLiteral("42.30"));
}

TEST_F(ReceiptList, NamesAreReadOnTheKeys) {
    // Created before the reads, so that both are counted and their plans checked.
    testsupport::QueryPlanCheck plans(dataFolder());
    const QHash<qint64, QString> names = trade::ReadReceiptGoodsNames(dataFolder(), 2, QStringLiteral("000123"), 5,
                                                                      QStringLiteral("2024.03.15"));
    // The receipt has three lines, but code 999 has no name and is left out of the result instead
    // of being given an empty one.
    EXPECT_EQ(names.size(), 2);
    EXPECT_EQ(names.value(2), QStringLiteral("Duona"));
    // The repeated 1 gives one entry and the unknown 999 none.
    EXPECT_EQ(trade::ReadGoodsNames(dataFolder(), {1, 999, 1}).size(), 1);
    EXPECT_THAT(plans.violations(), testing::IsEmpty());
    // One query for each of the two calls, however many codes they look up; reading names one by
    // one would raise the count.
    EXPECT_EQ(plans.statements(), 2);
}

}  // namespace
