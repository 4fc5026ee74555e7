// The creditor debt by expense items: balances of purchase-book, sales,
// payment and receipt lines by item, aged at the period end, split into the
// creditor and debtor parts; the worked example, the ages and the edge cases.
#include "debts/debts_fixture.h"

#include "debts/creditor_debts.h"
#include "platform/db/folder.h"
#include "support/query_plan_check.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

namespace {

using debts::CreditorDebtParams;
using debts::CreditorDebtRow;
using debtstest::FieldValues;
using Sum = std::optional<double>;

// The tests share one client, 101, and one item, 6110, so the expected sums can be added up by
// hand from the few documents each test writes. Only the entry's date, VAT, extra fields and
// department vary.
class CreditorDebtsTest : public debtstest::DebtsFixture {
protected:
    // The base SetUp has to be called here because the override replaces it. The SASK.DB record
    // gives code 6110 the name that the item rows are expected to show.
    void SetUp() override {
        DebtsFixture::SetUp();
        add("SASK.DB", {{"BSASK", "6110"}, {"SAPAV", "Nuomos sąnaudos"}});
    }
    // A book entry with one line of the item.
    void entry(int number, const QString &date, double line, double vat = 0, const FieldValues &more = {},
               int department = 0) {
        // The header total includes VAT while the line in pirknyg2.db does not: a line of 100.00
        // with 21.00 VAT makes a header of 121.00 with PVMSu 21.00. Whether a report adds the VAT
        // to the line therefore shows as 121.00 or 100.00.
        purchase(number, date, line + vat, "4430", 101, FieldValues{{"PVMSu", vat}} + more);
        add("pirknyg2.db", {{"Faktnr", number}, {"Bsask", "6110"}, {"Istraipsnis", "6110"}, {"Suma", line},
                            {"Pkodas", department}});
    }
    // The payment line repeats the entry's number and date and the item. The number and date tie
    // it to the entry it settles, and the item puts the sum on the same report row as the entry's
    // line.
    void payment(int number, const QString &date, int entryNumber, const QString &entryDate, double suma) {
        settling("mok1.db", "mok2.db", number, date, 101, {{"Suma", suma}},
                 {{"FaktNr", entryNumber}, {"Faktd", entryDate}, {"Suma", suma}, {"Istraipsnis", "6110"},
                  {"Pkodas", 0}});
    }
    // The period is March 2024, so documents before 1 March make up the start, and ages are
    // counted to 31 March. The range filters stay unset; tests that need them set them on the
    // returned copy.
    CreditorDebtParams params(bool detailed = false) const {
        CreditorDebtParams p;
        p.dataFolder = dataFolder();
        p.periodText = QStringLiteral("2024.03.01-2024.03.31");
        p.periodFrom = QStringLiteral("2024.03.01");
        p.periodTo = QStringLiteral("2024.03.31");
        p.detailed = detailed;
        return p;
    }
    // The rows are returned by value because the report object ends with this call.
    static std::vector<CreditorDebtRow> build(const CreditorDebtParams &p) {
        debts::CreditorDebts d(p);
        d.build();
        return d.rows();
    }
    // Without a client only rows that carry no client match, which are the item and total rows; a
    // client row needs its code passed. The pointer leads into the given vector, so callers keep
    // the result of build() in a variable for as long as they use it.
    static const CreditorDebtRow *find(const std::vector<CreditorDebtRow> &rows, int part, const QString &item,
                                       std::optional<qint64> client = std::nullopt) {
        for (const CreditorDebtRow &r : rows)
            if (r.part == part && r.item == item && r.client == client) return &r;
        return nullptr;
    }
};

// The entry of 20 February is in the start with its VAT, 100.00 + 21.00 = 121.00. The payment of
// 10 March falls inside the period and lowers only the end, 121.00 - 50.00 = 71.00.
TEST_F(CreditorDebtsTest, TheWorkedExample) {
    entry(1, "2024.02.20", 100.00, 21.00);
    payment(1, "2024.03.10", 1, "2024.02.20", 50.00);
    const std::vector<CreditorDebtRow> rows = build(params());
    ASSERT_EQ(rows.size(), 4u);
    const CreditorDebtRow &r = rows[0];
    EXPECT_EQ(r.part, 1);
    EXPECT_EQ(r.item, "6110");
    EXPECT_EQ(r.name, "Nuomos sąnaudos");
    // Age (31 - 20) + 30 = 41: the whole end balance is "10 dienų".
    EXPECT_EQ(r.start, Sum(121.00));
    EXPECT_EQ(r.end, Sum(71.00));
    EXPECT_EQ(r.days10, Sum(71.00));
    // An age column without a sum is unset, which is not equal to a stored 0.00, so this would
    // fail if the report wrote a zero here.
    EXPECT_EQ(r.days45, Sum());
    EXPECT_EQ(rows[1].part, 2);
    EXPECT_EQ(rows[1].item, "Iš viso:");
    EXPECT_EQ(rows[1].start, Sum(121.00));
    EXPECT_EQ(rows[1].end, Sum(71.00));
    EXPECT_EQ(rows[2].part, 3);
    // With nothing overpaid there is no part 4 row, yet the separator (part 3) and the debtor
    // total (part 5) still come, the total with a stored 0.00. That makes four rows.
    EXPECT_EQ(rows[3].part, 5);
    EXPECT_EQ(rows[3].end, Sum(0.0));
}

TEST_F(CreditorDebtsTest, AgesUseThirtyDayMonths) {
    struct Case {
        const char *end, *document;
        int age;
    } cases[] = {{"2024.03.01", "2024.01.31", 30}, {"2024.03.31", "2024.02.20", 41},
                 {"2024.01.05", "2023.12.31", 9},  {"2024.03.31", "2024.03.31", 0}};
    // The period end goes first and the document's date second. 2024.03.01 against 2024.01.31
    // gives 2 * 30 + (1 - 31) = 30. The case across New Year fits a year of 365 days: 365 - 11 *
    // 30 + (5 - 31) = 9, where twelve months of 30 days would give 4.
    for (const Case &c : cases)
        EXPECT_EQ(debts::CreditorDebtAge(QDate::fromString(c.end, "yyyy.MM.dd"), QDate::fromString(c.document, "yyyy.MM.dd")),
                  c.age)
            << c.document;
}

// One entry of 100.00 on item 6110 per case (the period ends 2024.03.31).
TEST_F(CreditorDebtsTest, EdgeCasesOfOneEntry) {
    // The dates sit on both sides of each age limit: 21 March is 31 - 21 = 10 days old and goes to
    // neither age column, 20 March is 11 and goes to days10. 16 February is 15 + 30 = 45 and still
    // days10, 15 February is 46 and moves to days45. Part 0 means that no row is expected for the
    // item.
    struct Case {
        const char *what;
        const char *date;
        double vat;
        FieldValues more;
        int part;
        Sum start, end, days10, days45;
    } cases[] = {
        {"after the period end", "2024.04.01", 0, {}, 0, {}, {}, {}, {}},
        {"before the start counts in both", "2024.02.29", 0, {}, 1, 100.0, 100.0, 100.0, {}},
        {"age 10: neither age", "2024.03.21", 0, {}, 1, {}, 100.0, {}, {}},
        {"age 11", "2024.03.20", 0, {}, 1, {}, 100.0, 100.0, {}},
        {"age 45", "2024.02.16", 0, {}, 1, 100.0, 100.0, 100.0, {}},
        {"age 46", "2024.02.15", 0, {}, 1, 100.0, 100.0, {}, 100.0},
        {"IsKur 99 adds no VAT", "2024.03.25", 21, {{"IsKur", 99}}, 1, {}, 100.0, {}, {}},
        {"VAT added", "2024.03.25", 21, {}, 1, {}, 121.0, {}, {}},
        {"a return lowers by its lines and VAT", "2024.03.25", 21, {{"MTerm", "G"}}, 4, {}, 121.0, {}, {}},
        {"charity term left out", "2024.03.25", 0, {{"MTerm", "L"}}, 0, {}, {}, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case writes entry number 1 again, so the header and line tables are emptied first;
        // otherwise the entries of earlier cases would add to the balance.
        for (const char *t : {"pirknyg1.db", "pirknyg2.db"}) db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
        entry(1, QString::fromLatin1(c.date), 100.00, c.vat, c.more);
        const std::vector<CreditorDebtRow> rows = build(params());
        const CreditorDebtRow *r1 = find(rows, 1, "6110"), *r4 = find(rows, 4, "6110");
        if (c.part == 0) {
            EXPECT_EQ(r1, nullptr);
            EXPECT_EQ(r4, nullptr);
            continue;
        }
        const CreditorDebtRow *r = c.part == 1 ? r1 : r4;
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->start, c.start);
        EXPECT_EQ(r->end, c.end);
        EXPECT_EQ(r->days10, c.days10);
        EXPECT_EQ(r->days45, c.days45);
    }
}

// Owed at the start, overpaid at the end: the start in part 1, the end in
// part 4, with their totals; the detailed form lists the item and the client.
TEST_F(CreditorDebtsTest, StartOwedEndOverpaidGoesToBothParts) {
    // The start is 100.00 and the end 100.00 - 130.00 = -30.00. The debtor part shows the overpaid
    // sum without its sign, as 30.00, and each part leaves the other date's column unset.
    entry(1, "2024.02.25", 100.00);
    payment(1, "2024.03.05", 1, "2024.02.25", 130.00);
    const std::vector<CreditorDebtRow> rows = build(params(true));
    const CreditorDebtRow *item1 = find(rows, 1, "6110"), *client1 = find(rows, 1, "6110", 101);
    const CreditorDebtRow *client4 = find(rows, 4, "6110", 101);
    ASSERT_NE(item1, nullptr);
    ASSERT_NE(client1, nullptr);
    ASSERT_NE(client4, nullptr);
    EXPECT_EQ(item1->name, "Nuomos sąnaudos");
    EXPECT_EQ(client1->name, "       101   UAB Pirkėjas");
    EXPECT_EQ(client1->start, Sum(100.0));
    EXPECT_EQ(client1->end, Sum());
    EXPECT_EQ(client4->start, Sum());
    EXPECT_EQ(client4->end, Sum(30.0));
    EXPECT_EQ(client4->days10, Sum(30.0));  // aged by the entry's date: 35 days
    const CreditorDebtRow *total1 = find(rows, 2, "Iš viso:"), *total4 = find(rows, 5, "Iš viso:");
    ASSERT_NE(total1, nullptr);
    ASSERT_NE(total4, nullptr);
    EXPECT_EQ(total1->start, Sum(100.0));
    EXPECT_EQ(total4->end, Sum(30.0));
    EXPECT_EQ(find(rows, 3, ""), nullptr);  // the empty row has no sum
}

// The short form still gives both totals, with the separator between them, when there are no
// documents; the detailed form gives no rows at all.
TEST_F(CreditorDebtsTest, NothingGivesTheTotalsOnlyInTheShortForm) {
    const std::vector<CreditorDebtRow> shortRows = build(params());
    ASSERT_EQ(shortRows.size(), 3u);
    EXPECT_EQ(shortRows[0].part, 2);
    EXPECT_EQ(shortRows[0].end, Sum(0.0));
    EXPECT_EQ(shortRows[1].part, 3);
    EXPECT_EQ(shortRows[2].part, 5);
    EXPECT_TRUE(build(params(true)).empty());
}

TEST_F(CreditorDebtsTest, RangesAndSalesAndReceipts) {
    // The department is written to the header and to the line, here and for the sale below. The
    // end balance is 100.00 - 30.00 + 10.00 = 80.00 when department 4 is inside the range.
    entry(1, "2024.03.25", 100.00, 0, {{"PKodas", 4}}, 4);
    // A sale of 30.00 on the item lowers what is owed; a receipt of 10.00 raises it.
    sale(5, "2024.03.25", 30.00, "2410", 101, {{"PKodas", 4}});
    add("pard3.db", {{"FaktNr", 5}, {"Bsask", "6110"}, {"Sapoz", 1}, {"Istraipsnis", "6110"}, {"Suma", 30.00},
                     {"Pkodas", 4}});
    settling("ipl1.db", "ipl2.db", 3, "2024.03.26", 101, {{"Suma", 10.0}},
             {{"FaktNr", 5}, {"Faktd", "2024.03.25"}, {"Suma", 10.0}, {"Istraipsnis", "6110"}, {"Pkodas", 4}});
    struct Case {
        const char *departments;
        Sum end;
    } cases[] = {{"", 80.0}, {"4", 80.0}, {"3-5", 80.0}, {"5-3", {}}, {"5", {}}};
    for (const Case &c : cases) {
        CreditorDebtParams p = params();
        p.departmentRange = QString::fromLatin1(c.departments);
        const CreditorDebtRow *r = nullptr;
        const std::vector<CreditorDebtRow> rows = build(p);
        r = find(rows, 1, "6110");
        // A missing item row is read as an unset sum, so the reversed range and the range of
        // another department expect no row rather than a zero.
        EXPECT_EQ(r ? r->end : Sum(), c.end) << c.departments;
    }
}

TEST_F(CreditorDebtsTest, StatementsOnTheKeyColumns) {
    testsupport::QueryPlanCheck plans(dataFolder(), {"Mter"});
    CreditorDebtParams p = params(true);
    // The first build runs without filters and the second with all three ranges, so the statements
    // are checked with and without the range conditions. The minimum count below keeps the test
    // from passing merely because no statement was seen.
    build(p);
    p.departmentRange = QStringLiteral("1-9");
    p.projectRange = QStringLiteral("2");
    p.objectRange = QStringLiteral("3-4");
    build(p);
    EXPECT_GE(plans.statements(), 8);
    EXPECT_THAT(plans.violations(), testing::IsEmpty());
}

}  // namespace
