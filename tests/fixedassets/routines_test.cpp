/*
 * Checks the calculations and table routines behind the asset cards, from date arithmetic and
 * rounding to archive rows and report work tables. The first tests call plain functions on literal
 * values and pass in today's date where it matters, so their results don't depend on the clock.
 * The later ones use a fixture, fill its data folder or settings file, call the routine and read
 * the result back. The currency sign and the report temp folder are shared by the whole process,
 * so a test that changes one must put it back or clear it before it ends.
 */
#include "fa_fixture.h"

#include "core/company_settings.h"
#include "core/rounding.h"
#include "fixedassets/routines.h"
#include "fixedassets/settings.h"
#include "platform/db/date_text.h"
#include "platform/db/folder.h"
#include "platform/ini/ini_file.h"

#include <gtest/gtest.h>

#include <utility>

using namespace fixedassets;

namespace {

QDate d(const char *text) { return db::textToDate(QString::fromLatin1(text)); }

TEST(ShiftDate, OwnArithmeticRollsPastTheMonthEnd) {
    // Months and years move first and an impossible day then rolls forward: 2023.01.31 plus one
    // month is 31 February, three days past the 28th, hence 2023.03.03. Month counts beyond a year
    // carry into the year, so 13 months from 2023.05 give 2024.06 and minus 5 from 2023.03 give
    // 2022.10.
    const struct {
        int days, months, years;
        const char *from, *to;
    } cases[] = {
        {0, 1, 0, "2023.01.31", "2023.03.03"},   // not clamped to 28 February
        {0, 1, 0, "2024.01.31", "2024.03.02"},   // leap year
        {0, 0, 1, "2008.02.29", "2009.03.01"},
        {0, -1, 0, "2023.03.31", "2023.03.03"},  // 31 February
        {-31, 0, 0, "2023.03.01", "2023.01.29"},
        {0, 13, 0, "2023.05.15", "2024.06.15"},
        {0, -13, 0, "2023.05.15", "2022.04.15"},
        {0, 0, 0, "2023.12.31", "2023.12.31"},
        {1, 0, 0, "2023.12.31", "2024.01.01"},
        {0, -5, 0, "2023.03.10", "2022.10.10"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(db::dateToText(ShiftDate(c.days, c.months, c.years, d(c.from))), c.to) << c.from;
}

TEST(EndOfLife, LastUseDateAndEndOfUseDate) {
    const QDate today(2025, 6, 15);
    // With mode 1 the third argument is a yearly percentage: 100 / 20 is 5 years, so 2005 becomes
    // 2010.
    EXPECT_EQ(CalcLastUseDate(1, "2005.03.15", 20, 10, today), "2010.03.15");
    EXPECT_EQ(CalcLastUseDate(1, "2005.03.15", 40, 10, today), "2007.03.15");  // 2.5 years, halves to even
    // A zero percentage gives no lifetime to divide out, and the result is today's date.
    EXPECT_EQ(CalcLastUseDate(1, "2005.03.15", 0, 10, today), "2025.06.15");
    EXPECT_EQ(CalcLastUseDate(0, "2005.03.15", 2.5, 10, today), "2007.03.15");  // whole years only
    // The fourth argument is the length of the text returned: 10 gives the full date, 7 stops
    // after the month.
    EXPECT_EQ(CalcLastUseDate(0, "2005.03.15", 3, 7, today), "2008.03");
    EXPECT_EQ(CalcLastUseDate(2, "2005.03.15", 3.5, 10, today), "2009.03.15");
    // Here the half year counts: 2.5 years are two years and six months, unlike the whole years of
    // CalcLastUseDate.
    EXPECT_EQ(CalcEndOfUseDate("2005.01.31", 2.5, 10), "2007.07.01");  // 31 June rolls into July
    EXPECT_EQ(CalcEndOfUseDate("2005.01.31", 2, 10), "2007.01.31");
}

TEST(Rounding, TheTwoRoundingsStayApart) {
    // Depreciation with APVALINIMAS: halves to the even neighbour.
    EXPECT_EQ(RoundHalfEven(10.5), 10);
    // 11.5 and 13.5 would give the same result when rounding halves up; 10.5 and 12.5 are the
    // values that tell the two rules apart.
    EXPECT_EQ(RoundHalfEven(11.5), 12);
    EXPECT_EQ(RoundHalfEven(12.5), 12);
    EXPECT_EQ(RoundHalfEven(13.5), 14);
    EXPECT_EQ(RoundHalfEven(13.4), 13);
    // RoundReal: a 5 in the next decimal rounds up.
    EXPECT_DOUBLE_EQ(core::RoundReal(2, 2.345), 2.35);
    EXPECT_DOUBLE_EQ(core::RoundReal(0, 10.5), 11);
}

TEST(CardChecks, FirstFailureGivesItsMessage) {
    using namespace ddf::AMORT;
    // The year is checked first, then the method, then the state. An empty year passes, otherwise
    // it must be a number from 1800 to 2999; methods 1 and 2 pass, and a null method or state is
    // refused. An empty message means the card is accepted.
    const struct {
        QVariant year, method, state;
        const char *message;
    } cases[] = {
        {"", 1, 1, ""},
        {"1800", 1, 1, ""},
        {"2999", 2, 9, ""},
        {"1799", 1, 1, "Bloga data!"},
        {"3000", 1, 1, "Bloga data!"},
        {"19a5", 1, 1, "Bloga data!"},
        {"1999", 0, 1, "Blogas skaičiavimo būdas!"},
        {"1999", 3, 1, "Blogas skaičiavimo būdas!"},
        {"1999", QVariant(), 1, "Blogas skaičiavimo būdas!"},
        {"1999", 1, QVariant(), "Blogas stovis!"},
        {"1999", 1, 5, "Blogas stovis!"},
        {"19a5", 0, 5, "Bloga data!"},  // the first check decides
    };
    for (const auto &c : cases) {
        core::RowValues card{{GamIslMetai, c.year}, {SkaicMetodas, c.method}, {Stovis, c.state}};
        EXPECT_EQ(CheckITCard(card), QString::fromUtf8(c.message)) << c.year.toString().toStdString();
    }
}

TEST(CardChecks, AmountsRoundToTwoDecimalsAndBlanksBecomeZero) {
    using namespace ddf::AMORT;
    core::RowValues card{{PradVerte, 100.456}, {PradNusdv, QVariant()}, {LikvVerte, 1.005}};
    RoundCardAmounts(card);
    EXPECT_DOUBLE_EQ(card.value(PradVerte).toDouble(), 100.46);
    EXPECT_DOUBLE_EQ(card.value(PradNusdv).toDouble(), 0);
    // The nearest double to 1.005 lies slightly below it, so rounding the raw binary value would
    // give 1.00.
    EXPECT_DOUBLE_EQ(card.value(LikvVerte).toDouble(), 1.01);
    // This amount was never put in the card; rounding adds the missing field.
    EXPECT_TRUE(card.contains(ApdrVerte));
}

TEST(ReportPeriods, CodesCaptionsAndMonths) {
    const QDate today(2025, 6, 15);
    // A quarter starts at month 3 * (n - 1) + 1, so K3 runs from 07 to 09. EP ends in the month of
    // today. A plain month still gets its caption and both months although recognised is false, so
    // that flag does not mean the period is unusable.
    const struct {
        const char *period, *caption, *first, *last;
        bool recognised;
    } cases[] = {
        {"2005.K3", "( už 2005m.  III ketvirtį )", "2005.07", "2005.09", true},
        {"2005.K1", "( už 2005m.  I ketvirtį )", "2005.01", "2005.03", true},
        {"2005.P2", "( už 2005m.  II pusmetį )", "2005.07", "2005.12", true},
        {"2005.VM", "( už 2005m. )", "2005.01", "2005.12", true},
        {"2005.EP", "( nuo ekspl. pradžios )", "1901.01", "2025.06", true},
        {"2005.07", "( už 2005.07 mėnesį )", "2005.07", "2005.07", false},
    };
    for (const auto &c : cases) {
        const ReportPeriod r = DecodeReportPeriod(c.period, today);
        EXPECT_EQ(r.caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(r.firstMonth, c.first);
        EXPECT_EQ(r.lastMonth, c.last);
        EXPECT_EQ(r.recognised, c.recognised) << c.period;
    }
}

TEST(Settings, DefaultLiquidationValueAndMileageCoefficient) {
    // The percentage is taken of the amount passed in and is not rounded to cents.
    EXPECT_NEAR(*DefaultLiquidationValue("10%", 1234.56), 123.456, 1e-9);
    EXPECT_DOUBLE_EQ(*DefaultLiquidationValue("1.0Lt", 5000), 1.0);
    EXPECT_DOUBLE_EQ(*DefaultLiquidationValue("2,5Lt", 5000), 2.5);
    // A fixed amount typed with the base currency's sign, as the parameters
    // window asks for it; the stored "Lt" keeps its meaning.
    EXPECT_DOUBLE_EQ(*DefaultLiquidationValue("2,5EUR", 5000, "EUR"), 2.5);
    EXPECT_DOUBLE_EQ(*DefaultLiquidationValue("1.0Lt", 5000, "EUR"), 1.0);
    // Without the sign as third argument EUR is unknown, and the result is empty instead of 2.5.
    // Check it before dereferencing.
    EXPECT_FALSE(DefaultLiquidationValue("2,5EUR", 5000));
    EXPECT_FALSE(DefaultLiquidationValue("abc", 5000));
    double v = 0;
    EXPECT_TRUE(parseMileageCoefficient("0,25", &v));
    EXPECT_DOUBLE_EQ(v, 0.25);
    EXPECT_TRUE(parseMileageCoefficient("0.4", &v));
    EXPECT_DOUBLE_EQ(v, 0.4);
    EXPECT_FALSE(parseMileageCoefficient("x", &v));
}

// Adds nothing to the fixture; its name becomes the suite name of the tests that need a data
// folder.
class Routines : public fatest::Fixture {};

TEST_F(Routines, SettingsOfTheSectionWithTheirDefaults) {
    ini::IniFile pdb(pdbPath());
    // One unit of the base currency, as the company's open read it.
    const QString sign = std::exchange(core::companySettings().currencySign, QStringLiteral("EUR"));
    FixedAssetSettings s = readFixedAssetSettings(pdb);
    // The default is built from the currency sign set above, so that sign must be in place before
    // the settings are read.
    EXPECT_EQ(s.DEFAULT_LV, "1.0EUR");
    EXPECT_EQ(s.CALCMODE, "P");
    EXPECT_DOUBLE_EQ(s.RIDAKOEF, 0.3);
    // The index starts at 0 and the caption at 1.
    EXPECT_EQ(s.TXT_Suma[4], "Suma Nr. 5");
    pdb.writeString("ITURTAS", "DEFAULT_LV", "");
    pdb.writeString("ITURTAS", "RIDAKOEF", "0,45");
    pdb.writeString("ITURTAS", "CALCMODE", "M");
    pdb.writeString("ITURTAS", "BUDGET", "1");
    s = readFixedAssetSettings(pdb);
    EXPECT_EQ(s.DEFAULT_LV, "1.0EUR");  // empty reads as the default
    EXPECT_DOUBLE_EQ(s.RIDAKOEF, 0.45);
    EXPECT_TRUE(s.normInYears());
    EXPECT_TRUE(s.BUDGET);
    // A coefficient that is no number throws; it does not fall back to 0.3 as a missing one does.
    pdb.writeString("ITURTAS", "RIDAKOEF", "daug");
    EXPECT_THROW(readFixedAssetSettings(pdb), db::DbError);
    core::companySettings().currencySign = sign;
}

TEST_F(Routines, NextInventoryNumbers) {
    EXPECT_EQ(NextInventoryNumber(dataFolder()), "1");  // no card yet
    // Cards 1 to 3 go to K1 and 4 to 10 to K2. Numbers in a class continue from that class alone,
    // so K1 gives 4 while the whole table gives 11.
    for (int i = 1; i <= 10; ++i) card(QString::number(i), {{ddf::AMORT::Klase, i <= 3 ? "K1" : "K2"}});
    // "9" is the greatest in text order; the greatest whole number counts.
    EXPECT_EQ(NextInventoryNumber(dataFolder()), "11");
    EXPECT_EQ(NextInventoryNumberInClass(dataFolder(), "K1"), "4");
    // A class without cards gives an empty text, whereas a table without cards gives 1.
    EXPECT_EQ(NextInventoryNumberInClass(dataFolder(), "K9"), "");
    // A class code with a quote is bound, never part of the SQL.
    EXPECT_EQ(NextInventoryNumberInClass(dataFolder(), "K\"1"), "");
    card("A12", {{ddf::AMORT::Klase, "K3"}});
    EXPECT_EQ(NextInventoryNumber(dataFolder()), "A13");
    EXPECT_EQ(NextInventoryNumberInClass(dataFolder(), "K3"), "A13");
    card("A19", {{ddf::AMORT::Klase, "K3"}});
    // The last character is replaced by its successor: 2 became 3 above, and 9 becomes the colon
    // that follows it in ASCII, with no carry to A20.
    EXPECT_EQ(NextInventoryNumberInClass(dataFolder(), "K3"), "A1:");
}

TEST_F(Routines, BalanceOfACard) {
    card("1", {{ddf::AMORT::PradVerte, 1000.0}, {ddf::AMORT::PradNusdv, 250.0}});
    CardBalance b = ReadCardBalance(dataFolder(), "1", 1000, 250);
    EXPECT_DOUBLE_EQ(b.accumulated, 250);  // no rows: the initial depreciation
    valueChange("1", 1, "2025.01.10", 200);
    valueChange("1", 2, "2025.02.10", -50);
    element("1", "2025.01", 10, 260);
    element("1", "2025.02", 10, 270);
    // This number begins with 1 and its month is the latest, so a loose match on the card number
    // would show up as 999.
    element("10", "2025.03", 99, 999);  // another card
    b = ReadCardBalance(dataFolder(), "1", 1000, 250);
    // 1000 + 200 - 50 = 1150, and less the last running total of 270 that leaves 880.
    EXPECT_DOUBLE_EQ(b.value, 1150);
    EXPECT_DOUBLE_EQ(b.accumulated, 270);  // PradNusdv is inside the running total
    EXPECT_DOUBLE_EQ(b.residual(), 880);
}

TEST_F(Routines, ArchiveRowKeepsTheVersionAndCutsTheCaption) {
    using namespace ddf::AMORT;
    const core::RowValues version{{InvNr, "5"}, {ITurtID, 12}, {Pavadinimas, "Staklės"}, {PradVerte, 1200.0},
                                  {KortData, "2025.01.02"}, {SuPVM, true}, {PaskNaudData, "2030.01.02"}};
    const QDateTime when(QDate(2025, 6, 15), QTime(10, 11, 12));
    ArchiveCardVersion(dataFolder(), version, "IT kortelių formavimas iš pirkimų", when);
    ArchiveCardVersion(dataFolder(), version, "IT kortelių formavimas iš pirkimų", when);
    const QStringList stored = rows(ddf::AMORTARX::table_, "InvNr, DataARX, IturtID, Pavadinimas, PradVerte, "
                                                           "KortData, SuPVM, Forma");
    ASSERT_EQ(stored.size(), 2);  // twice in one second: both stay
    // The caption is cut to 20 characters, not bytes: the two-byte letter in it counts once. The
    // flag reads back as 1 and the amount with two decimals.
    EXPECT_EQ(stored.at(0).toStdString(), "5|2025.06.15 10:11:12|12|Staklės|1200.00|2025.01.02|1|IT kortelių formavim");
}

}  // namespace

#include "fixedassets/code_lists.h"

namespace {
TEST_F(Routines, CodeListRowsAreWrittenAfterTheAnswer) {
    const fixedassets::CodeList &l = *fixedassets::findCodeList("TfrmITGrupe");
    fixedassets::CodeListModel m(dataFolder(), l.table, l.keyField, l.columns);
    m.grid().insertRows(0, 1);
    EXPECT_TRUE(m.grid().setText(0, 0, "1"));
    EXPECT_TRUE(m.grid().setText(0, 1, "Pastatai"));
    EXPECT_TRUE(m.grid().isModified());
    // The argument true is the answer to save. The row is looked for in the table after this call,
    // not after setText, which leaves the grid modified.
    EXPECT_TRUE(m.resolvePending(true));
    EXPECT_EQ(rows(ddf::itgrupe::table_, "itgrupeid, pavadinimas"), QStringList{"1|Pastatai"});
}
}  // namespace

#include "fixedassets/fixed_asset_state.h"

namespace {
TEST_F(Routines, ReportWorkTablesGoToTheWorkFolderWhileNoneIsSet) {
    // The function returns a reference to the shared folder setting, so clearing or assigning its
    // result changes what later calls see.
    fixedassets::ReportTempFolder().clear();
    EXPECT_EQ(fixedassets::ReportWorkFolder(), core::session().workFolder);
    db::TableDef def;
    def.fields = {{QStringLiteral("A"), db::FieldType::Integer, 0, false}};
    // A leftover work table is planted in the session's work folder. The delete has to run while
    // no temp folder is set, since it is this fallback folder that must be emptied of it.
    db::Folder::createTable(core::session().workFolder, QStringLiteral("at600.db"), def);
    fixedassets::DeleteReportTempTables();
    EXPECT_FALSE(db::Folder::tableExists(core::session().workFolder, QStringLiteral("at600.db")));
    fixedassets::ReportTempFolder() = dataFolder();
    EXPECT_EQ(fixedassets::ReportWorkFolder(), dataFolder());
    fixedassets::ReportTempFolder().clear();
}
}  // namespace
