/*
 * Checks how a report result is turned into numbered print slots and a list of printable rows by
 * the container's prepare(). One test feeds it an indicator result, the other a declaration result
 * and then a null one. The tests read single values through slot() and whole rows through rows(),
 * where at() counts from 0. The clock is fixed around each test because some slots depend on the
 * current date.
 */
#include "core/clock.h"
#include "tax/indicators/fin_container.h"
#include "tax/indicators/indicator_computation.h"
#include "tax/vat/declaration.h"
#include "tax_fixture.h"

#include <gtest/gtest.h>

namespace {

class FinContainer : public taxtest::TaxFixture {
protected:
    void SetUp() override {
        TaxFixture::SetUp();
        // Slots 45 to 47 are expected as 25, 02 and 03, the year, month and day of this date.
        core::setClock(QDateTime(QDate(2025, 2, 3), QTime(9, 0)));
    }
    void TearDown() override {
        // Replaces the fixed date, so it does not carry over into tests that run later in the same
        // process.
        core::setClock(QDateTime());
        TaxFixture::TearDown();
    }
};

TEST_F(FinContainer, IndicatorRowsAndTheFirst25PrintedInNumberedSlots) {
    tax::IndicatorResult r;
    r.params.periodText = QStringLiteral("2024.01.01-2024.03.31");
    r.params.periodStart = QStringLiteral("2024.01.01");
    r.params.periodEnd = QStringLiteral("2024.03.31");
    r.caption = QStringLiteral("Likvidumas");
    r.departmentLabel = QStringLiteral("Padalinys:  3  Parduotuvė");
    tax::IndicatorRow hidden;
    // This row comes first and has an amount of its own. If it took a position, slot 176 would
    // read 999.00 instead of 1.00.
    hidden.SpPoz = QStringLiteral("N");
    hidden.amounts[tax::Suma] = QStringLiteral("999.00");
    r.rows.push_back(hidden);
    for (int i = 1; i <= 26; ++i) {
        tax::IndicatorRow row;
        row.Nr = i;
        row.Kodas = QStringLiteral("K%1").arg(i);
        row.Pavadinimas = QStringLiteral("Eilutė %1").arg(i);
        row.amounts[tax::Suma] = QStringLiteral("%1.00").arg(i);
        row.amounts[tax::DSuma] = i == 1 ? QStringLiteral("5.00") : QString();
        row.amounts[tax::KSuma] = i == 1 ? QStringLiteral("2.50") : QString();
        r.rows.push_back(row);
    }
    tax::TFinContainer c;
    c.prepare(1, &r);
    EXPECT_EQ(c.slot(1), QStringLiteral("2024.01.01-2024.03.31"));
    EXPECT_EQ(c.slot(42), QStringLiteral("Likvidumas"));
    EXPECT_EQ(c.slot(41), QStringLiteral("Padalinys:  3  Parduotuvė"));
    // Year and month here match the period's end, 2024.03.31; its start would give month 01.
    EXPECT_EQ(c.slot(43), QStringLiteral("24"));
    EXPECT_EQ(c.slot(44), QStringLiteral("03"));
    EXPECT_EQ(c.slot(45), QStringLiteral("25"));
    EXPECT_EQ(c.slot(46), QStringLiteral("02"));
    EXPECT_EQ(c.slot(47), QStringLiteral("03"));
    // The hidden row takes no position: printed row 1 is line 1.
    EXPECT_EQ(c.slot(176), QStringLiteral("1.00"));
    EXPECT_EQ(c.slot(126), QStringLiteral("5.00"));
    EXPECT_EQ(c.slot(51), QStringLiteral("2.50"));  // Pokytis: 5.00 - 2.50
    EXPECT_EQ(c.slot(52), QStringLiteral("0.00"));
    EXPECT_EQ(c.slot(200), QStringLiteral("25.00"));
    ASSERT_EQ(c.rows().count(), 26);  // the 26th printed row is a row all the same
    EXPECT_EQ(c.rows().at(25).GetValue(26), QStringLiteral("26.00"));
    EXPECT_EQ(c.rows().at(0).GetValue(21), QStringLiteral("Eilutė 1"));
    EXPECT_EQ(c.rows().at(1).GetValue(29), QStringLiteral("0.00"));
}

TEST_F(FinContainer, TheDeclarationFillsItsOwnSlotsAfterAnIndicatorReport) {
    tax::DeclarationResult d;
    d.period = {QStringLiteral("2024.03.01-2024.03.31"), QStringLiteral("2024.03.01"), QStringLiteral("2024.03.31")};
    d.lines.push_back({1, QStringLiteral("Pardavimai"), {}, {}, 2, 1000.0, 210.0});
    // Has no amounts at all, as opposed to zeros: slot 127 and the row's value 25 must come out
    // empty, not as 0.
    d.lines.push_back({2, QStringLiteral("Tuščia"), {}, {}, 6, std::nullopt, std::nullopt});
    tax::IndicatorResult r;
    tax::IndicatorRow row;
    row.amounts[tax::DSuma] = QStringLiteral("77.00");
    r.rows.push_back(row);
    // Fills slot 126 of another container with 77.00 and stays alive during the rest of the test.
    // The declaration's first amount uses the same slot number and must still read 1000.
    tax::TFinContainer first;
    first.prepare(1, &r);
    tax::TFinContainer c;
    c.prepare(1, &d);
    EXPECT_EQ(c.slot(42), QStringLiteral("PVM deklaracija"));
    EXPECT_EQ(c.slot(126), QStringLiteral("1000"));
    EXPECT_EQ(c.slot(151), QStringLiteral("210"));
    EXPECT_EQ(c.slot(127), QString());
    ASSERT_EQ(c.rows().count(), 2);
    EXPECT_EQ(c.rows().at(0).GetValue(21), QStringLiteral("Pardavimai"));
    EXPECT_EQ(c.rows().at(0).GetValue(24), QStringLiteral("1000"));
    EXPECT_EQ(c.rows().at(1).GetValue(25), QString());
    // Printed from the form list: no rows.
    tax::TFinContainer none;
    none.prepare(1, nullptr);
    EXPECT_EQ(none.rows().count(), 0);
}

}  // namespace
