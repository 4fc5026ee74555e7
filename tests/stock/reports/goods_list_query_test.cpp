// The goods lists' queries on a small company: sales to buyer 601 (one of
// them a return), a purchase, orders with two versions. The rows each
// criterion leaves, the order the groupings and sorts give, the contract
// joined once and at its current version, the client department's
// category, sub-departments, and lists that are no codes.
#include "stock/reports/report_fixture.h"

#include "platform/db/query.h"
#include "stock/reports/goods_list_query.h"
#include "support/query_plan_check.h"
#include "support/table_rows.h"

#include <gmock/gmock.h>
#include <functional>
#include <gtest/gtest.h>

namespace {

using stock::GoodsListKind;
using stock::TPrekiuSarasoParametrai;

// The tests run a list through rows() and then look into query_, where it leaves the built
// statement, the group and the captions of its last call.
class GoodsListQueryTest : public reporttest::ReportCompany {
protected:
    void SetUp() override {
        ReportCompany::SetUp();
        // The clients are in categories 3 and 4, while department 5 of client 601 has category 9,
        // a number neither client has. A result for 9 can therefore only come from the department.
        put(ddf::Pirktiek::table_, {{"Tpkodas", 601}, {"TPav", "UAB Pirkėjas"}, {"PTKat", 3}});
        put(ddf::Pirktiek::table_, {{"Tpkodas", 700}, {"TPav", "UAB Kitas"}, {"PTKat", 4}});
        put(ddf::tiekpadal::table_, {{"TpKodas", 601}, {"PadalKodas", 5}, {"Pavadinimas", "Filialas"}, {"PtKat", 9}});
        // Department 3 is under department 1, so a line in 3 counts for 1 only when
        // sub-departments are asked for.
        put(ddf::Padal::table_, {{"Kodas", 3}, {"Pava", "Kioskas"}, {"PagrPadalinys", 1}});
        // Contract 7 of the sales side in two versions, an order of the same number.
        put(ddf::sutart1::table_, {{"PirkPard", 0}, {"Numeris", 7}, {"Pakeitimas", 0}, {"Paskutinis", 0},
                                   {"SutNumeris", "S6"}, {"Asmuo", 1}, {"Klientas", 601}});
        // The two versions differ in both contract number and agent, so reading the older one
        // would show as S6 or agent 1.
        put(ddf::sutart1::table_, {{"PirkPard", 0}, {"Numeris", 7}, {"Pakeitimas", 1}, {"Paskutinis", 1},
                                   {"SutNumeris", "S7"}, {"Asmuo", 2}, {"Klientas", 601}});
        // The order has the contract's number 7 under another PirkPard. A join on the number alone
        // would find it as well and repeat the lines of sale 1.
        put(ddf::sutart1::table_, {{"PirkPard", 2}, {"Numeris", 7}, {"Pakeitimas", 0}, {"Paskutinis", 0},
                                   {"Data", "2024.02.03"}, {"Klientas", 601}, {"Padalinys", 1}});
        put(ddf::sutart1::table_, {{"PirkPard", 2}, {"Numeris", 7}, {"Pakeitimas", 1}, {"Paskutinis", 1},
                                   {"Data", "2024.02.04"}, {"Klientas", 601}, {"Padalinys", 1}, {"Rusis", 4}});
        put(ddf::sutart3::table_, {{"PirkPard", 2}, {"Numeris", 7}, {"Pakeitimas", 0}, {"EilNr", 1}, {"PrKodas", 10},
                                   {"Kiekis", 9}, {"Kaina", 1}, {"Suma", 9}});
        // The older version has a quantity of 9 and a sum of 9, this one 100 and 121, so the
        // figures tell which version was read.
        put(ddf::sutart3::table_, {{"PirkPard", 2}, {"Numeris", 7}, {"Pakeitimas", 1}, {"EilNr", 1}, {"PrKodas", 10},
                                   {"Kiekis", 100}, {"Kaina", 1.21}, {"Suma", 121}, {"PVMKodas", 2}});
        // By goods and then date the four sales come as 1, 4, 3, 2, which is not the order of
        // their numbers, so a lost ORDER BY can be noticed. Most of the expected lists below keep
        // that order.
        sell(1, "2024.02.10", 10, 6, "30", 601, QVariant(), 7);
        sell(2, "2024.02.12", 11, 2, "30", 601, 5, QVariant(), 3);
        sell(3, "2024.02.25", 10, 1, "GR", 601);
        sell(4, "2024.02.11", 10, 3, "30", 700);
        purchase(1, "2024.01.05", 10, 10, 2.00, 20.00, 0, QVariant());
    }
    // Stores an invoice with a single line. The head's department is 1 whatever is passed; the
    // last argument goes to the line, and when left out the line's department is null. The
    // contract and the client's department belong to the head.
    void sell(int number, const char *date, int goods, double quantity, const char *term, int client,
              const QVariant &clientDepartment = QVariant(), const QVariant &contract = QVariant(),
              const QVariant &department = QVariant()) {
        put(ddf::pard1::table_, {{"FaktNr", number}, {"FaktD", date}, {"PKodas", 1}, {"TPoz", "T"}, {"MTerm", term},
                                 {"TpKodas", client}, {"TpPadalinys", clientDepartment}, {"Sutartis", contract}});
        put(ddf::pard2::table_, {{"FaktNr", number}, {"EilNr", 1}, {"PrKodas", goods}, {"FaktD", date},
                                 {"PrKiekis", quantity}, {"Kaina", 5}, {"PrSuma", 5 * quantity}, {"TPoz", "T"},
                                 {"PKodas", department}});
    }
    // The period covers every document of SetUp, the purchase of January included, so a row
    // missing from a list was removed by the criterion under test. Orders go without a sort.
    TPrekiuSarasoParametrai params(GoodsListKind kind = GoodsListKind::Sales) const {
        TPrekiuSarasoParametrai p;
        p.kind = kind;
        p.periodFrom = QStringLiteral("2024.01.01");
        p.periodTo = QStringLiteral("2024.02.29");
        p.sort = kind == GoodsListKind::Orders ? QString() : QStringLiteral("Data");
        return p;
    }
    // The rows as "column=value ..." of the columns asked for.
    QStringList rows(const TPrekiuSarasoParametrai &p, const QStringList &columns) {
        // The check is opened before the statement is built and asked after the last row is read,
        // so the whole reading falls between the two.
        testsupport::QueryPlanCheck plans(dataFolder(), {"Mter"});
        db::Query q(dataFolder());
        // Each call replaces query_, so a test must look at it before asking for other rows.
        query_ = stock::BuildGoodsListQuery(dataFolder(), p);
        core::PrepareWithBinds(q, query_.sql);
        q.exec();
        QStringList out;
        // exec() already stands on the first row, so the loop reads before it moves on. A null
        // column becomes an empty text but keeps its separator, which is why the expected rows can
        // have two spaces together.
        for (; !q.eof(); q.next()) {
            QStringList v;
            for (const QString &c : columns)
                v << q.value(c).toString();
            out << v.join(u' ');
        }
        EXPECT_THAT(plans.violations(), testing::IsEmpty());
        return out;
    }
    stock::GoodsListQuery query_;
};

// Sale 3 has the term GR and comes with type G, the others with N. Tipas_1 is empty in all four
// rows. PKodas is the line's department where it has one, 3 for sale 2, and otherwise the head's
// 1.
TEST_F(GoodsListQueryTest, SalesRowsByGoodsAndDateWithBothTypes) {
    EXPECT_EQ(rows(params(), {"PrKodas", "FaktD", "FaktNr", "Tipas", "Tipas_1", "PKodas", "TPav", "PrPav"}),
              (QStringList{"10 2024.02.10 1 N  1 UAB Pirkėjas Varžtai", "10 2024.02.11 4 N  1 UAB Kitas Varžtai",
                           "10 2024.02.25 3 G  1 UAB Pirkėjas Varžtai", "11 2024.02.12 2 N  3 UAB Pirkėjas Veržlės"}));
    EXPECT_TRUE(query_.group.key.isEmpty());
    EXPECT_EQ(query_.periodLabel, QStringLiteral("2024.01.01-2024.02.29"));
}

TEST_F(GoodsListQueryTest, CriteriaLeaveTheirRows) {
    struct Case {
        const char *what;
        std::function<void(TPrekiuSarasoParametrai &)> set;
        QStringList numbers;  // FaktNr in order
    };
    // Sale 2 decides many of the cases: it alone has goods 11, a client department and a line
    // department. With categorySource 1 it leaves category 3, that of its client, for category 9,
    // that of department 5. It joins department 1 only with subDepartments, which keeps all four
    // sales even when no department is named.
    const Case cases[] = {
        {"client", [](auto &p) { p.EditKlientas = "700"; }, {"4"}},
        {"clients", [](auto &p) { p.EditKlientas = "600-650; 700"; }, {"1", "4", "3", "2"}},
        {"category", [](auto &p) { p.EditKlientuGrupe = "3"; }, {"1", "3", "2"}},
        // The department's category for the line with a client department.
        {"category of the department", [](auto &p) { p.EditKlientuGrupe = "9"; p.categorySource = 1; }, {"2"}},
        {"category of the client", [](auto &p) { p.EditKlientuGrupe = "3"; p.categorySource = 1; }, {"1", "3"}},
        {"goods", [](auto &p) { p.EditPreke = "11"; }, {"2"}},
        {"goods group", [](auto &p) { p.EditPrekiuGrupe = "6"; }, {}},
        // A line without a department counts for the invoice's.
        {"department", [](auto &p) { p.EditPadalinys = "1"; }, {"1", "4", "3"}},
        {"sub-departments", [](auto &p) { p.EditPadalinys = "1"; p.subDepartments = true; }, {"1", "4", "3", "2"}},
        {"sub-departments, no text", [](auto &p) { p.subDepartments = true; }, {"1", "4", "3", "2"}},
        {"contract", [](auto &p) { p.EditSutartiesNr = "S7"; }, {"1"}},
        {"old contract number", [](auto &p) { p.EditSutartiesNr = "S6"; }, {}},
        {"contract agent", [](auto &p) { p.EditAsmuo = "2"; p.agentSource = 1; }, {"1"}},
        {"payment term", [](auto &p) { p.EditTerminas = "GR"; }, {"3"}},
        {"client department", [](auto &p) { p.EditTiekejoPadalinys = "5"; }, {"2"}},
        {"without returns", [](auto &p) { p.withoutReturns = true; }, {"1", "4", "2"}},
        {"unconfirmed", [](auto &p) { p.unconfirmed = true; }, {}},
        {"period", [](auto &p) { p.periodTo = "2024.02.11"; }, {"1", "4"}},
    };
    // Each case starts from fresh parameters, so no criterion is left over from the one before.
    for (const Case &c : cases) {
        TPrekiuSarasoParametrai p = params();
        c.set(p);
        EXPECT_EQ(rows(p, {"FaktNr"}), c.numbers) << c.what;
    }
}

// The group's field leads the order and the chosen sort ends it, mostly with the goods' code
// between them. Grouping by invoice number puts the line number there instead, and orders are
// sorted by the first column of the result.
TEST_F(GoodsListQueryTest, GroupingsAndSortsGiveTheOrder) {
    struct Case {
        GoodsListKind kind;
        const char *grouping, *sort;
        bool currency;
        const char *orderBy, *key;
        // It is -1 for a list without a group and also for one grouped by invoice number, so -1
        // alone does not mean that the list is ungrouped; an empty key does.
        int names;
    };
    const Case cases[] = {
        {GoodsListKind::Purchases, "", "Data", false, " ORDER BY r.PrKodas,r.FaktD", "", -1},
        {GoodsListKind::Sales, "Grupė", "Data", false, " ORDER BY r.LNr,r.PrKodas,r.FaktD", "LNr", 6},
        {GoodsListKind::Sales, "Klientas(Kliento padalinys)", "Data", false,
         " ORDER BY r.TpKodas, r.TpPadalinys, r.PrKodas,r.FaktD", "TpKodas", 1},
        {GoodsListKind::Purchases, "Faktūros numeris", "Data", false, " ORDER BY r.FaktNr,r.EilNr,r.FaktD", "FaktNr", -1},
        // A sort on the group key is dropped; the department's two names differ.
        {GoodsListKind::Sales, "Klientas", "Tiekėjas", false, " ORDER BY r.TpKodas,r.PrKodas", "TpKodas", 1},
        {GoodsListKind::Purchases, "Padalinys", "Padalinys", false, " ORDER BY r.PKodas,r.PrKodas,r.PKodas", "PKodas", 8},
        // In currency every grouping is by currency.
        {GoodsListKind::Sales, "Grupė", "Data", true, " ORDER BY r.VKodas,r.PrKodas,r.FaktD", "VKodas", 2},
        // Purchases cannot meet a client department: not grouped.
        {GoodsListKind::Purchases, "Kliento padalinys", "Data", false, " ORDER BY r.PrKodas,r.FaktD", "", -1},
        {GoodsListKind::Orders, "Užsakymo rūšis", "", false, " ORDER BY r.Rusis, 1", "Rusis", 3},
        {GoodsListKind::Orders, "", "", false, " ORDER BY  1", "", -1},
    };
    for (const Case &c : cases) {
        TPrekiuSarasoParametrai p = params(c.kind);
        p.grouping = QString::fromUtf8(c.grouping);
        p.sort = QString::fromUtf8(c.sort);
        p.inCurrency = c.currency;
        // The rows themselves are not compared here. The call fills query_ and also runs the
        // statement, so an order that names a column the statement lacks cannot pass as mere text.
        rows(p, {"PrKodas"});
        // The order must be the last line of the statement, and it is compared to the letter,
        // spaces included.
        EXPECT_EQ(query_.sql.lines.last(), QString::fromUtf8(c.orderBy)) << c.grouping;
        EXPECT_EQ(query_.group.key, QString::fromUtf8(c.key)) << c.grouping;
        EXPECT_EQ(query_.group.names, c.names) << c.grouping;
    }
    // Kinds without a caption give a null pointer, as 19 does below. The test must stop here if 12
    // gives one too, because the next line reads through it.
    ASSERT_NE(stock::FilterCaptionKind(12), nullptr);
    EXPECT_STREQ(stock::FilterCaptionKind(12)->condition, "TpKodas = ?");
    EXPECT_EQ(stock::FilterCaptionKind(19), nullptr);
}

TEST_F(GoodsListQueryTest, TheContractIsJoinedOnceAtItsCurrentVersion) {
    // The grouping, the contract number and the agent each need the contract. Asked for together,
    // they must share one join, or the aliases would clash or the lines multiply.
    TPrekiuSarasoParametrai p = params();
    p.grouping = QStringLiteral("Sutarties numeris");
    p.EditSutartiesNr = QStringLiteral("S7");
    p.EditAsmuo = QStringLiteral("2");
    p.agentSource = 1;
    EXPECT_EQ(rows(p, {"FaktNr", "SutNumeris", "Asmuo"}), (QStringList{"1 S7 2"}));
    // One join of the contract (its version chosen by a subquery of its own).
    EXPECT_EQ(query_.sql.sql().count(QStringLiteral("\"sutart1\" k ")), 1);
    EXPECT_EQ(query_.group.key, QStringLiteral("SutNumeris"));
}

// A common contract kept under the other side is the invoice's contract when
// its own side has none of that number; its own side's comes first, and
// each line counts once either way.
TEST_F(GoodsListQueryTest, ACommonContractOfTheOtherSideIsTheInvoicesContract) {
    // Purchase contracts: 8 common, 7 common beside the sales side's 7, 9 not common.
    put(ddf::sutart1::table_, {{"PirkPard", 1}, {"Numeris", 8}, {"Pakeitimas", 0}, {"Paskutinis", 0},
                               {"PozymisBendra", true}, {"SutNumeris", "SENAS8"}, {"Asmuo", 5}, {"Klientas", 700}});
    // The current version of contract 8 has the number B8 and agent 3. The older one, SENAS8 with
    // agent 5, must not be found although it is marked common too.
    put(ddf::sutart1::table_, {{"PirkPard", 1}, {"Numeris", 8}, {"Pakeitimas", 1}, {"Paskutinis", 1},
                               {"PozymisBendra", true}, {"SutNumeris", "B8"}, {"Asmuo", 3}, {"Klientas", 700}});
    // The sales side has a contract 7 of its own, so this one must stay hidden from sale 1:
    // searching for P7 finds nothing, and S7 still gives one row.
    put(ddf::sutart1::table_, {{"PirkPard", 1}, {"Numeris", 7}, {"Pakeitimas", 0}, {"Paskutinis", 1},
                               {"PozymisBendra", true}, {"SutNumeris", "P7"}, {"Asmuo", 4}, {"Klientas", 601}});
    put(ddf::sutart1::table_, {{"PirkPard", 1}, {"Numeris", 9}, {"Pakeitimas", 0}, {"Paskutinis", 1},
                               {"PozymisBendra", false}, {"SutNumeris", "P9"}, {"Asmuo", 4}, {"Klientas", 700}});
    // A common sales contract 12 named by a purchase.
    put(ddf::sutart1::table_, {{"PirkPard", 0}, {"Numeris", 12}, {"Pakeitimas", 0}, {"Paskutinis", 1},
                               {"PozymisBendra", true}, {"SutNumeris", "S12"}, {"Asmuo", 6}, {"Klientas", 700}});
    // No sales contract has the number 8, so this sale takes the common one of the purchase side.
    sell(5, "2024.02.13", 10, 1, "30", 700, QVariant(), 8);
    // Contract 9 is on the purchase side only and is not common, so this sale stays in the lists
    // with no contract at all.
    sell(6, "2024.02.14", 10, 1, "30", 700, QVariant(), 9);
    // The purchase is entered first and its head is then updated to name contract 12. If the
    // update failed, the last case would fail for a reason of its own, so the test stops there.
    purchase(2, "2024.01.06", 10, 5, 2.00, 10.00, 0, QVariant());
    ASSERT_TRUE(testsupport::UpdateRow(dataFolder(), QString::fromLatin1(ddf::pirkim1::table_), {2},
                                       {{"Sutartis", 12}}));
    struct Case {
        const char *what;
        GoodsListKind kind;
        std::function<void(TPrekiuSarasoParametrai &)> set;
        QStringList rows;  // FaktNr, SutNumeris (sales), Asmuo
    };
    // Grouped by contract number, sales 4 and 6 come first with an empty number and agent, hence
    // the two trailing spaces: sale 4 names no contract and sale 6 one that does not count. Both
    // still appear, so a contract that is not found must not remove the line.
    const Case cases[] = {
        {"contract number", GoodsListKind::Sales, [](auto &p) { p.EditSutartiesNr = "B8"; }, {"5 B8 3"}},
        {"its older version", GoodsListKind::Sales, [](auto &p) { p.EditSutartiesNr = "SENAS8"; }, {}},
        {"contract agent", GoodsListKind::Sales, [](auto &p) { p.EditAsmuo = "3"; p.agentSource = 1; }, {"5 B8 3"}},
        {"own side first", GoodsListKind::Sales, [](auto &p) { p.EditSutartiesNr = "S7"; }, {"1 S7 2"}},
        {"the other side's behind it", GoodsListKind::Sales, [](auto &p) { p.EditSutartiesNr = "P7"; }, {}},
        {"not common", GoodsListKind::Sales, [](auto &p) { p.EditSutartiesNr = "P9"; }, {}},
        {"by contract number", GoodsListKind::Sales,
         [](auto &p) {
             p.grouping = QStringLiteral("Sutarties numeris");
             p.EditKlientas = QStringLiteral("700");
         },
         {"4  ", "6  ", "5 B8 3"}},
        {"purchase by contract agent", GoodsListKind::Purchases,
         [](auto &p) { p.EditAsmuo = "6"; p.agentSource = 1; }, {"2 6"}},
    };
    for (const Case &c : cases) {
        TPrekiuSarasoParametrai p = params(c.kind);
        c.set(p);
        // The purchase case reads only the invoice number and the agent, so its expected row has
        // two values where the sales rows have three.
        const QStringList columns = c.kind == GoodsListKind::Sales ? QStringList{"FaktNr", "SutNumeris", "Asmuo"}
                                                                   : QStringList{"FaktNr", "Asmuo"};
        EXPECT_EQ(rows(p, columns), c.rows) << c.what;
    }
}

// Only the version marked as the last is read: one row of 100 for 121, dated 2024.02.04, and
// nothing of the 9 in the older version.
TEST_F(GoodsListQueryTest, OrdersReadTheCurrentVersionOfTheirSide) {
    TPrekiuSarasoParametrai p = params(GoodsListKind::Orders);
    EXPECT_EQ(rows(p, {"PrKodas", "Data", "Kiekis", "Suma", "Rusis"}), (QStringList{"10 2024.02.04 100 121 4"}));
    // The only order is stored under PirkPard 2, so the other side has no rows.
    p.ordersSide = 1;
    EXPECT_TRUE(rows(p, {"PrKodas"}).isEmpty());
    // The parameters are made anew to put ordersSide back to its default; otherwise the next list
    // would be empty whatever its criterion.
    p = params(GoodsListKind::Orders);
    p.EditSutartiesRusis = QStringLiteral("5");
    EXPECT_TRUE(rows(p, {"PrKodas"}).isEmpty());
    p.EditSutartiesRusis = QStringLiteral("4");
    // The category is that of the order's client, 601, and is applied together with the kind 4 set
    // above.
    p.EditKlientuGrupe = QStringLiteral("3");
    EXPECT_EQ(rows(p, {"PrKodas"}), (QStringList{"10"}));
}

TEST_F(GoodsListQueryTest, PurchasesAndListsThatAreNoCodes) {
    TPrekiuSarasoParametrai p = params(GoodsListKind::Purchases);
    // The term both selects the purchase and goes into the caption's suffix, in brackets after two
    // spaces and a dash.
    p.EditTerminas = QStringLiteral("30");
    EXPECT_EQ(rows(p, {"PrKodas", "PKodas", "FaktNr"}), (QStringList{"10 1 1"}));
    EXPECT_EQ(query_.captionSuffix, QStringLiteral("  - ( 30 )"));
    // The range is handed back in query_ as its two ends, 2 and 5, with a flag that it was given.
    // The rows it leaves are not checked here.
    p.EditVairuotojas = QStringLiteral("2-5");
    rows(p, {"PrKodas"});
    EXPECT_TRUE(query_.contractKinds);
    EXPECT_EQ(query_.contractKindFrom, 2);
    EXPECT_EQ(query_.contractKindTo, 5);
    p.EditArtikulas = QStringLiteral("A-1; B 2");  // texts: anything goes
    rows(p, {"PrKodas"});
    // A word, a range with no number at its end and an empty item between two separators are all
    // refused. The error comes while the statement is being built, before anything is run.
    for (const char *bad : {"abc", "10-x", "1;;2"}) {
        TPrekiuSarasoParametrai q = params();
        q.EditPreke = QString::fromLatin1(bad);
        EXPECT_THROW(stock::BuildGoodsListQuery(dataFolder(), q), core::ConvertError) << bad;
    }
}

// Where nothing names a field of the payment terms, clients or goods, the
// lines come the same without those joined, and each line's head or line
// row joined by the lookups gives what the whole statement gave it; a
// criterion, grouping or order on such a field keeps them joined.
TEST_F(GoodsListQueryTest, LookedUpDictionariesGiveWhatTheJoinGave) {
    // The weights, MaxKiekis and, for the client below, Poztp are given values, so a lookup that
    // returned nulls or another row's fields would not match the join.
    put(ddf::prekes::table_, {{"PrKodas", 14}, {"PrPav", "Kaiščiai"}, {"Svoris", 0.5}, {"SvorisBrutto", 0.6},
                              {"MaxKiekis", 2}, {"LNr", 6}});
    put(ddf::Pirktiek::table_, {{"Tpkodas", 602}, {"TPav", "Ūkis"}, {"Poztp", 7}});
    sell(5, "2024.02.13", 14, 1, "GR", 602);
    sell(6, "2024.02.14", 12, 2, "30", 699);  // goods and client missing from their tables
    sell(7, "2024.02.14", 14, 2, "30", 601);
    // The lookups below append their values in exactly this order: one from the terms, two from
    // the client and four from the goods. A column added or moved here must be changed in the same
    // way there.
    const QStringList joined{"Tipas", "Poztp", "TPav", "Svoris", "SvorisBrutto", "MaxKiekis", "GoodsRow"};
    // Two kinds under three groupings make six comparisons. Tipas_1 is read for sales only.
    for (const GoodsListKind kind : {GoodsListKind::Sales, GoodsListKind::Purchases})
        for (const char *grouping : {"", "Klientas", "Padalinys"}) {
            const QStringList plain = QStringList{"PrKodas", "FaktD", "FaktNr", "TpKodas", "Mterm", "PKodas"} +
                                      (kind == GoodsListKind::Sales ? QStringList{"Tipas_1"} : QStringList{});
            TPrekiuSarasoParametrai p = params(kind);
            p.grouping = QString::fromUtf8(grouping);
            // The same call leaves both statements in query_: the whole one, run here, and the
            // shorter one, run below.
            const QStringList whole = rows(p, plain + joined);
            // Two empty lists would be equal and prove nothing, so the test stops unless there are
            // rows and a shorter statement to compare.
            ASSERT_FALSE(whole.isEmpty()) << grouping;
            ASSERT_FALSE(query_.lookupSql.lines.isEmpty()) << grouping;
            testsupport::QueryPlanCheck plans(dataFolder(), {"Mter"});
            db::Query q(dataFolder());
            core::PrepareWithBinds(q, query_.lookupSql);
            db::Query term(dataFolder()), client(dataFolder()), goods(dataFolder());
            // Each lookup is prepared once and then bound again for every line.
            term.prepare(query_.termLookup);
            client.prepare(query_.clientLookup);
            goods.prepare(query_.goodsLookup);
            QStringList looked;
            for (q.exec(); !q.eof(); q.next()) {
                QStringList v;
                for (const QString &c : plain)
                    v << q.value(c).toString();
                // The shorter statement still has these columns, but they must all be null. A
                // value here would mean that a dictionary is still being read in it.
                for (const QString &c : joined)
                    EXPECT_TRUE(q.value(c).isNull()) << qPrintable(c);
                // Binds the number of the head's or the line's row and expects a row back even
                // when the dictionary has no such entry: for sale 6, whose goods 12 and client 699
                // are missing, the values must be null rather than the row absent.
                const auto one = [&](db::Query &l, const char *row) {
                    l.bind(QStringLiteral("r"), q.value(QString::fromLatin1(row)));
                    l.exec();
                    EXPECT_FALSE(l.eof());
                };
                // The term and the client are found from the invoice's head, the goods from the
                // line, so the row passed must match the lookup.
                one(term, "HeadRow");
                v << term.value(0).toString();
                one(client, "HeadRow");
                v << client.value(0).toString() << client.value(1).toString();
                one(goods, "LineRow");
                v << goods.value(0).toString() << goods.value(1).toString() << goods.value(2).toString()
                  << goods.value(3).toString();
                looked << v.join(u' ');
            }
            // The lists are compared in order, so the shorter statement must also sort the lines
            // as the whole one does.
            EXPECT_EQ(looked, whole) << grouping;
            EXPECT_THAT(plans.violations(), testing::IsEmpty());
        }
    const struct {
        const char *what;
        std::function<void(TPrekiuSarasoParametrai &)> set;
    } joinedCases[] = {
        {"goods group", [](auto &p) { p.EditPrekiuGrupe = "6"; }},
        {"client category", [](auto &p) { p.EditKlientuGrupe = "3"; }},
        {"article", [](auto &p) { p.EditArtikulas = "A"; }},
        {"without returns", [](auto &p) { p.withoutReturns = true; }},
        {"by goods group", [](auto &p) { p.grouping = QStringLiteral("Grupė"); }},
        {"by city", [](auto &p) { p.grouping = QStringLiteral("Miestas"); }},
        {"by client category", [](auto &p) { p.grouping = QStringLiteral("Kliento kategorija"); }},
    };
    // An empty lookupSql means that there is only the whole statement to run. Each case sets one
    // criterion or grouping that needs a dictionary's field, and any one of them is enough.
    for (const auto &c : joinedCases) {
        TPrekiuSarasoParametrai p = params();
        c.set(p);
        EXPECT_TRUE(stock::BuildGoodsListQuery(dataFolder(), p).lookupSql.lines.isEmpty()) << c.what;
    }
    // Orders get no shorter statement even when no criterion is set.
    EXPECT_TRUE(stock::BuildGoodsListQuery(dataFolder(), params(GoodsListKind::Orders)).lookupSql.lines.isEmpty());
}

}  // namespace
