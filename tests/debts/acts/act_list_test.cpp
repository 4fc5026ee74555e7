// The settlement acts of a period for the printed list: the filters of the
// query window, the mark the act list shows and the container of type 52.
#include "debts/debts_fixture.h"

#include "core/text_helpers.h"
#include "debts/acts/act_list.h"
#include "support/query_plan_check.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using debts::ActListParams;
using debtstest::FieldValues;

// Puts four acts on and around the two ends of March 2024, so a filter that is off by one day
// changes the result. The tests take params() for that month, change a field or two and read the
// rows with ReadActList, either as bare act numbers or through the print container that turns them
// into numbered slots. The expected numbers and texts all come from the rows SetUp stores.
class ActListTest : public debtstest::DebtsFixture {
protected:
    void SetUp() override {
        DebtsFixture::SetUp();
        client(102, QStringLiteral("UAB Antras"), 1,
               {{"PTKat", 7}, {"Ikodas", "302"}, {"Kontakt", "Jonas"}, {"Adres", "Kaunas"}});
        client(103, QStringLiteral("UAB Tiekėjas"), 1, {{"Ikodas", "303"}, {"Gatve", "Laisvės 1"}});
        act(1, "2024.02.29", 101, {{"TPoz", "T"}, {"SkoluSuderinimas", true}, {"SkoluData", "2024.02.28"}});
        act(2, "2024.03.01", 102, {{"Trisalis", true}, {"TiekejoKodas", 103}});
        // Act 3 has each mark set and act 2 just the three-party one, so the confirmed and
        // reconciliation filters give 3 while the three-party filter gives both.
        act(3, "2024.03.31", 102, {{"TPoz", "T"}, {"Trisalis", true}, {"SkoluSuderinimas", true},
                                   {"TiekejoKodas", 103}, {"Asmuo", "Petras"}});
        act(4, "2024.04.01", 101, {});
    }
    // The common fields come first and the act's own are appended. The number also makes the
    // printed one, so act 3 is stored as A3, which the container test expects in slot 43.
    void act(int number, const char *date, int client, const FieldValues &more) {
        add("Suder1.db", FieldValues{{"Numeris", number}, {"Data", date}, {"AktoNumeris", QStringLiteral("A%1").arg(number)},
                                     {"KlientoKodas", client}} +
                             more);
    }
    ActListParams params() const {
        ActListParams p;
        p.dataFolder = dataFolder();
        p.periodFrom = QStringLiteral("2024.03.01");
        p.periodTo = QStringLiteral("2024.03.31");
        return p;
    }
    // Keeps the order ReadActList returns, so the cases compare the order of the acts as well as
    // which ones pass.
    static std::vector<int> numbers(const ActListParams &p) {
        std::vector<int> out;
        for (const debts::ActListRow &r : debts::ReadActList(p)) out.push_back(r.Numeris);
        return out;
    }
};

TEST_F(ActListTest, FiltersOfTheQueryWindow) {
    struct Case {
        const char *what;
        std::function<void(ActListParams &)> set;
        std::vector<int> acts;
    };
    // The filters narrow the period and do not replace it: client 101 has acts 1 and 4, both
    // outside March, so the list 101,105 finds none. Category 7 is that of client 102, who has
    // both March acts. Text that is no code or range finds no act instead of dropping the
    // condition.
    const Case cases[] = {
        {"period, both ends in", [](ActListParams &) {}, {2, 3}},
        {"wider period by date", [](ActListParams &p) { p.periodFrom = QStringLiteral("2024.01.01"); }, {1, 2, 3}},
        {"client list", [](ActListParams &p) { p.clients = QStringLiteral("101,105"); }, {}},
        {"client range", [](ActListParams &p) { p.clients = QStringLiteral("100-102"); }, {2, 3}},
        {"reversed range", [](ActListParams &p) { p.clients = QStringLiteral("102-100"); }, {}},
        {"supplier", [](ActListParams &p) { p.suppliers = QStringLiteral("103"); }, {2, 3}},
        {"category", [](ActListParams &p) { p.categories = QStringLiteral("7"); }, {2, 3}},
        {"other category", [](ActListParams &p) { p.categories = QStringLiteral("8"); }, {}},
        {"quotes and letters", [](ActListParams &p) { p.clients = QStringLiteral("10' or '1'='1"); }, {}},
        {"percent", [](ActListParams &p) { p.categories = QStringLiteral("%"); }, {}},
        {"confirmed", [](ActListParams &p) { p.onlyConfirmed = true; }, {3}},
        {"reconciliation", [](ActListParams &p) { p.onlyReconciliation = true; }, {3}},
        {"three-party", [](ActListParams &p) { p.onlyThreeParty = true; }, {2, 3}},
    };
    for (const Case &c : cases) {
        ActListParams p = params();
        c.set(p);
        EXPECT_EQ(numbers(p), c.acts) << c.what;
    }
}

TEST_F(ActListTest, StatementsReadSuder1ByTheDateIndex) {
    // Has to exist before the reads to see their statements. The first read has the period alone,
    // the second adds the category and client conditions. The count of at least 2 keeps an empty
    // list of violations from passing when nothing was watched.
    testsupport::QueryPlanCheck plans(dataFolder());
    ActListParams p = params();
    debts::ReadActList(p);
    p.categories = QStringLiteral("7");
    p.clients = QStringLiteral("102");
    debts::ReadActList(p);
    EXPECT_GE(plans.statements(), 2);
    EXPECT_THAT(plans.violations(), testing::IsEmpty());
    // Without a category the client table is not joined.
    EXPECT_FALSE(debts::ActListSql(params()).sql().contains(QStringLiteral("irktiek"), Qt::CaseInsensitive));
}

TEST_F(ActListTest, MarkPrefersReconciliation) {
    EXPECT_EQ(debts::ActListMark(true, true), "Suderinimas");
    EXPECT_EQ(debts::ActListMark(true, false), "Trišalis");
    EXPECT_EQ(debts::ActListMark(false, true), "Suderinimas");
    EXPECT_EQ(debts::ActListMark(false, false), "");
}

TEST_F(ActListTest, ContainerOfTypeFiftyTwo) {
    // The filter texts go to slots 69 and 70 as typed; the rows themselves were read without these
    // two filters.
    debts::ActListPrintSource source;
    source.dataFolder = dataFolder();
    source.clients = QStringLiteral("100-102");
    source.categories = QStringLiteral("7");
    source.rows = debts::ReadActList(params());
    debts::TSuderSarContainer c;
    c.prepare(1, &source);
    EXPECT_EQ(c.slot(69), "100-102");
    EXPECT_EQ(c.slot(70), "7");
    ASSERT_EQ(c.rows().count(), 2);
    // Row 1 is act 3: slots 41 to 47 come from the act, 15 and 16 from client 102, 100 and 103
    // from supplier 103.
    const printforms::TEilute &three = c.rows().at(1);
    const std::vector<std::pair<int, QString>> expected{
        {41, "3"},    {42, "2024.03.31"}, {43, "A3"},          {44, "Petras"}, {45, "T"},
        {46, "taip"}, {47, "taip"},       {15, "UAB Antras"},  {16, "302"},    {100, "303"},
        {103, "Laisvės 1"}};
    for (const auto &[slotNo, text] : expected) EXPECT_EQ(three.GetValue(slotNo), text) << slotNo;
    EXPECT_EQ(three.GetValue(60), "");  // offered, left empty
    EXPECT_EQ(c.rows().at(0).GetValue(46), "");
    EXPECT_EQ(c.rows().at(0).GetValue(47), "taip");
    // An act without a supplier fills no supplier slot.
    source.rows = debts::ReadActList([&] {
        // A period of one day, both ends included, leaves act 1 alone: client 101, no supplier,
        // and a debt date that goes to slot 48.
        ActListParams p = params();
        p.periodFrom = QStringLiteral("2024.02.29");
        p.periodTo = QStringLiteral("2024.02.29");
        return p;
    }());
    debts::TSuderSarContainer one;
    one.prepare(1, &source);
    ASSERT_EQ(one.rows().count(), 1);
    EXPECT_EQ(one.rows().at(0).GetValue(100), "");
    EXPECT_EQ(one.rows().at(0).GetValue(48), "2024.02.28");
    EXPECT_EQ(one.rows().at(0).GetValue(15), "UAB Pirkėjas");
}

}  // namespace
