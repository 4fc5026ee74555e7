// The accountable persons summary: the worked example in its three layouts,
// the ledger hand-off, the edge cases of the sides and the statements' plans.
#include "debts/debts_fixture.h"

#include "debts/budget/persons_summary.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "support/query_plan_check.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using debts::AccountablePersonsSummary;
using debts::PersonsSummaryParams;
using debts::PersonsSummaryRow;
using debtstest::FieldValues;

// A row as text: code, name, account, the four amounts ("" when not set).
QString text(const PersonsSummaryRow &r) {
    const auto a = [](const std::optional<double> &v) { return v ? QString::number(*v, 'f', 2) : QString(); };
    return QStringList{r.code.trimmed(), r.text, r.account, a(r.opening), a(r.debit), a(r.credit), a(r.closing)}.join(
        QLatin1Char('|'));
}

class PersonsSummaryTest : public debtstest::DebtsFixture {
protected:
    void SetUp() override {
        DebtsFixture::SetUp();
        core::companySettings().currencySign = QStringLiteral("EUR");
        add("asmenys.db", {{"Kodas", 5}, {"Pava", "Petraitis Jonas"}});
        add("asmenys.db", {{"Kodas", 6}, {"Pava", "Adomaitė Ona"}});
        add("SASK.DB", {{"BSASK", "6110"}, {"SAPAV", "Kelionės"}});
        add("SASK.DB", {{"BSASK", "2441"}, {"SAPAV", "Atskaitytinas PVM"}});
        add("SASK.DB", {{"BSASK", "2710"}, {"SAPAV", "Kasa"}});
        add("valiuta.db", {{"Kodas", 2}, {"Zenklas", "USD"}});
        add("mokejim.db", {{"mkod", 2}, {"bsask", "2440"}});
    }
    // A payment (or receipt) made by the person, one line.
    void settlingOf(const char *headers, const char *lines, int number, const QString &date, int person,
                    double suma, const QString &account, int client = 0, const FieldValues &line = {},
                    int method = 1) {
        FieldValues h{{"Mnum", number}, {"Mbud", method}, {"Mdata", date}, {"Tpoz", "T"}, {"MatAts", person}};
        if (client) h += FieldValues{{"Tpkodas", client}};
        add(headers, h);
        add(lines, FieldValues{{"Mnum", number}, {"Mbud", method}, {"Suma", suma}, {"VSuma", suma}, {"Bsask", account}} +
                       line);
    }
    void payment(int number, const QString &date, int person, double suma, const QString &account, int client = 0,
                 const FieldValues &line = {}, int method = 1) {
        settlingOf("mok1.db", "mok2.db", number, date, person, suma, account, client, line, method);
    }
    void receiptOf(int number, const QString &date, int person, double suma, const QString &account, int client = 0) {
        settlingOf("ipl1.db", "ipl2.db", number, date, person, suma, account, client);
    }
    void advanceReport(int number, const QString &date, int person, const QString &account,
                       const QList<QPair<QString, double>> &lines, bool approved = true) {
        add("AvansAp1.db", {{"Nr", number}, {"DataIki", date}, {"matats", person}, {"bsask", account},
                            {"patvirt", approved}});
        for (const auto &[item, suma] : lines)
            add("AvansAp2.db", {{"Nr", number}, {"IslKodas", "1"}, {"Bsask", item}, {"Suma", suma}, {"Vsuma", suma}});
    }
    void personPurchase(int number, const QString &date, int person, double suma, double vat,
                        const FieldValues &more = {}) {
        add("pirkim1.db", FieldValues{{"FaktNr", number}, {"FaktD", date}, {"TFaktNr", QStringLiteral("PI-%1").arg(number)},
                                      {"Matats", person}, {"Suma", suma}, {"PVMsu", vat}, {"BSask", "2440"},
                                      {"TPoz", "T"}} +
                              more);
    }
    // The worked example: a payment to the person before March, a purchase,
    // an approved advance report and a receipt in March.
    void example() {
        payment(1, "2024.02.20", 5, 500, "2440");
        advanceReport(1, "2024.03.15", 5, "2440", {{"6110", 120}});
        personPurchase(10, "2024.03.10", 5, 100, 21);
        add("pirkim3.db", {{"Faktnr", 10}, {"Bsask", "6110"}, {"Sapoz", 1}, {"Suma", 100}});
        add("pirkim3.db", {{"Faktnr", 10}, {"Bsask", "2441"}, {"Sapoz", 1}, {"Suma", 21}});
        add("pirkim3.db", {{"Faktnr", 10}, {"Bsask", "2440"}, {"Sapoz", 2}, {"Suma", 121}});
        receiptOf(2, "2024.03.20", 5, 50, "2440");
    }
    PersonsSummaryParams params(int layout = 2) const {
        PersonsSummaryParams p;
        p.dataFolder = dataFolder();
        p.periodText = QStringLiteral("2024.03.01-2024.03.31");
        p.periodFrom = QStringLiteral("2024.03.01");
        p.periodTo = QStringLiteral("2024.03.31");
        p.accountRange = QStringLiteral("2440");
        p.layout = layout;
        return p;
    }
    static QStringList run(const PersonsSummaryParams &p) {
        AccountablePersonsSummary s(p);
        EXPECT_TRUE(s.FillReport());
        QStringList out;
        for (const PersonsSummaryRow &r : s.rows()) out << text(r);
        return out;
    }
    QStringList handOff() {
        db::Query q(dataFolder());
        const db::SqlTable t(dataFolder(), QStringLiteral("DKSkoluSask.db"), QStringLiteral("t"));
        q.exec(QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7 FROM %8 ORDER BY 2, 3")
                   .arg(t.field("Bsask"), t.field("Pozymis"), t.field("Data"), t.field("DebLikutis"),
                        t.field("KreLikutis"), t.field("Debetas"), t.field("Kreditas"), t.from()));
        QStringList out;
        for (; !q.eof(); q.next()) {
            QStringList cells;
            for (int i = 0; i < 7; ++i)
                cells << (i >= 3 && !q.value(i).isNull() ? QString::number(q.value(i).toDouble(), 'f', 2)
                                                         : q.value(i).toString());
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
};

// Layout 2: 500.00 opening (the payment of February), the purchase 121.00,
// the advance report 120.00 and the receipt 50.00 on credit: 209.00; the
// correspondents in the order met (the purchase's account lines in their
// key order): 2441, 6110 (100.00 + 120.00) and the cash desk 2710.
TEST_F(PersonsSummaryTest, TheWorkedExampleTotalsOnly) {
    example();
    EXPECT_THAT(run(params(2)),
                testing::ElementsAre("5|Petraitis Jonas||500.00|0.00|291.00|209.00",
                                     "|     Iš viso:||500.00|0.00|291.00|209.00", "||||||",
                                     "2441|Atskaitytinas PVM||||21.00|", "6110|Kelionės||||220.00|",
                                     "2710|Kasa||||50.00|"));
}

// Layout 0 shows a line per account line of the purchase (not counted
// again), the advance report's line and the receipt, each with its account.
TEST_F(PersonsSummaryTest, TheWorkedExampleByAccounts) {
    example();
    EXPECT_THAT(run(params(0)),
                testing::ElementsAre("5|Petraitis Jonas||500.00|||",
                                     "|      Pi.PI-10    2024.03.10|2441|||21.00|",
                                     "|      Pi.PI-10    2024.03.10|6110|||100.00|",
                                     "|      Apysk.1   2024.03.15|6110|||120.00|",
                                     "|      Pg.2    2024.03.20|2710|||50.00|",
                                     "|Iš viso:  Petraitis Jonas||500.00|0.00|291.00|209.00", "||||||",
                                     "|     Iš viso:||500.00|0.00|291.00|209.00", "||||||",
                                     "2441|Atskaitytinas PVM||||21.00|", "6110|Kelionės||||220.00|",
                                     "2710|Kasa||||50.00|"));
    AccountablePersonsSummary s(params(0));
    EXPECT_EQ(s.columnCount(), 7);
    EXPECT_EQ(s.titles().at(2), "   Sąskaita");
}

// Layout 1: the first document lands on the row of the opening balance, a
// line per document, no account column and no correspondent list.
TEST_F(PersonsSummaryTest, TheWorkedExampleByDocuments) {
    example();
    EXPECT_THAT(run(params(1)),
                testing::ElementsAre("5|      Pi.PI-10    2024.03.10||500.00||121.00|",
                                     "|      Apysk.1   2024.03.15||||120.00|",
                                     "|      Pg.2    2024.03.20||||50.00|",
                                     "|Iš viso:  Petraitis Jonas||500.00|0.00|291.00|209.00", "||||||",
                                     "|     Iš viso:||500.00|0.00|291.00|209.00"));
    AccountablePersonsSummary s(params(1));
    EXPECT_EQ(s.columnCount(), 6);
    const PersonsSummaryRow row{QStringLiteral("       5"), QStringLiteral("x"), QStringLiteral("6110"), 1.5, {},
                                {}, -2.0};
    // Amounts padded as the grid pads them (two blanks a missing digit).
    EXPECT_EQ(s.cell(row, 2), QString(16, u' ') + "1.50");
    EXPECT_EQ(s.cell(row, 5), QString(16, u' ') + "-2.00");
    EXPECT_EQ(s.cell(row, 1), "x");
}

// The hand-off writes the two rows of the account in one go; a second run
// edits the same rows.
TEST_F(PersonsSummaryTest, TheLedgerHandOffKeepsTwoRowsPerAccount) {
    example();
    PersonsSummaryParams p = params(2);
    p.splitBalances = true;
    p.ledgerHandOff = true;
    const QStringList rows = run(p);
    ASSERT_GE(rows.size(), 4);
    EXPECT_EQ(rows[2], "|||500.00|||209.00");
    EXPECT_EQ(rows[3], "|||0.00|||0.00");
    const QStringList want{"2440|1|2024.03.01|500.00|0.00|0.00|291.00", "2440|2|2024.03.31|209.00|0.00||"};
    EXPECT_EQ(handOff(), want);
    run(p);
    EXPECT_EQ(handOff(), want);
    // Without the ledger's flag nothing is written; in the document
    // currency the split rows and the hand-off are left out.
    p.currency = true;
    const QStringList currency = run(p);
    EXPECT_EQ(handOff(), want);
    EXPECT_THAT(currency, testing::Not(testing::Contains("|||500.00|||209.00")));
}

// The sides' rules, a person each: a purchase of kind "G" raises the
// balance; a payment without a client to another account than the single
// one asked is credit, with an account range debit; a person that nets to
// nothing gets no total row; only an opening balance gives zero turnovers.
TEST_F(PersonsSummaryTest, EdgeCases) {
    struct Case {
        const char *what;
        std::function<void()> data;
        QString accounts;
        QStringList rows;
    };
    const std::vector<Case> cases{
        {"purchase of kind G",
         [this] { personPurchase(11, "2024.03.02", 5, 100, 0, {{"Tipas", "G"}}); },
         "2440",
         {"5|Petraitis Jonas||0.00|0.00|-100.00|100.00", "|     Iš viso:||0.00|0.00|-100.00|100.00"}},
        {"payment to another account, one account asked",
         [this] { payment(3, "2024.03.03", 5, 40, "2420", 0, {}, 2); },
         "2440",
         {"5|Petraitis Jonas||0.00|0.00|40.00|-40.00", "|     Iš viso:||0.00|0.00|40.00|-40.00", "||||||",
          "2440|||||40.00|"}},
        {"payment without a client, a range asked",
         [this] { payment(3, "2024.03.03", 5, 40, "2420"); },
         "2400-2450",
         {"5|Petraitis Jonas||0.00|40.00|0.00|40.00", "|     Iš viso:||0.00|40.00|0.00|40.00", "||||||",
          "2710|Kasa|||40.00||"}},
        {"nothing left", [this] { payment(3, "2024.03.03", 5, 0.004, "2440"); }, "2440",
         {"|     Iš viso:||0.00|0.00|0.00|0.00"}},
        {"only an opening balance",
         [this] { receiptOf(4, "2024.01.03", 6, 30, "2440", 101); },
         "2440",
         {"6|Adomaitė Ona||30.00|0.00|0.00|30.00", "|     Iš viso:||30.00|0.00|0.00|30.00"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (const char *t : {"pirkim1.db", "mok1.db", "mok2.db", "ipl1.db", "ipl2.db"})
            db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
        c.data();
        PersonsSummaryParams p = params(2);
        p.accountRange = c.accounts;
        EXPECT_EQ(run(p), c.rows);
    }
}

// "Pavardė" orders the persons by name; a person range keeps the others out;
// the expenses list sums the advance reports by item.
TEST_F(PersonsSummaryTest, OrderRangeAndExpenses) {
    add("avansisl.db", {{"Kodas", 1}, {"Tekstas", "Kuras"}});
    advanceReport(1, "2024.03.15", 5, "2440", {{"6110", 120}, {"6120", 30}});
    advanceReport(2, "2024.03.16", 6, "2440", {{"6110", 10}});
    advanceReport(3, "2024.03.17", 6, "2440", {{"6110", 99}}, false);
    PersonsSummaryParams p = params(2);
    p.byName = true;
    p.byExpenses = true;
    EXPECT_THAT(run(p), testing::ElementsAre("6|Adomaitė Ona||0.00|0.00|10.00|-10.00",
                                             "5|Petraitis Jonas||0.00|0.00|150.00|-150.00",
                                             "|     Iš viso:||0.00|0.00|160.00|-160.00", "||||||",
                                             "6110|Kelionės||||130.00|", "6120|||||30.00|", "||||||",
                                             "1|Kuras||||160.00|"));
    p.personRange = QStringLiteral("5");
    p.byExpenses = false;
    EXPECT_THAT(run(p), testing::ElementsAre("5|Petraitis Jonas||0.00|0.00|150.00|-150.00",
                                             "|     Iš viso:||0.00|0.00|150.00|-150.00", "||||||",
                                             "6110|Kelionės||||120.00|", "6120|||||30.00|"));
    p.personRange = QStringLiteral("5-3");
    EXPECT_THAT(run(p), testing::ElementsAre("|     Iš viso:||0.00|0.00|0.00|0.00"));
}

// The document currency: a row per currency under the person and the report.
TEST_F(PersonsSummaryTest, DocumentCurrency) {
    payment(1, "2024.03.05", 5, 100, "2440", 0, {{"VSuma", 110}});
    add("mok1.db", {{"Mnum", 2}, {"Mbud", 1}, {"Mdata", "2024.03.06"}, {"Tpoz", "T"}, {"MatAts", 5}, {"Vkodas", 2}});
    add("mok2.db", {{"Mnum", 2}, {"Mbud", 1}, {"Suma", 50}, {"VSuma", 60}, {"Bsask", "2440"}});
    PersonsSummaryParams p = params(2);
    p.currency = true;
    EXPECT_THAT(run(p), testing::ElementsAre("5|Petraitis Jonas|||||", "||EUR|0.00|110.00|0.00|110.00",
                                             "||USD|0.00|60.00|0.00|60.00", "|     Iš viso:|||||",
                                             "||EUR|0.00|110.00|0.00|110.00", "||USD|0.00|60.00|0.00|60.00"));
}

// Each source is one statement on the person-and-date index, the lines on
// their invoice's key; the dictionaries are read whole.
TEST_F(PersonsSummaryTest, TheStatementsUseTheIndexes) {
    example();
    testsupport::QueryPlanCheck plans(dataFolder(), {"Padal", "valiuta", "avansisl"});
    PersonsSummaryParams p = params(0);
    p.byExpenses = true;
    p.projectRange = QStringLiteral("1-3");
    run(p);
    p.accountRange = QStringLiteral("2400-2450");
    p.byName = true;
    run(p);
    EXPECT_GE(plans.statements(), 20);
    EXPECT_THAT(plans.violations(), testing::IsEmpty());
}

}  // namespace
