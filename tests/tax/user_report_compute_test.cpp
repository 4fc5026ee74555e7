// A user report computed over a small book: the sum forms of the column
// texts (sides, negation, balance at the start, lists and ranges in text
// order), literals, the sum lines over the amounts kept by line number, the
// payments of column 4 and the cash-expense mode's second period.
#include "tax/userreports/user_report_compute.h"

#include "core/work_progress.h"
#include "platform/ini/ini_file.h"
#include "support/query_plan_check.h"
#include "support/table_rows.h"
#include "tax/definitions/definition_lines.h"
#include "tax/definitions/period_parameters.h"
#include "tax_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

namespace ur = tax::userreports;

class UserReportCompute : public taxtest::TaxFixture {
protected:
    void SetUp() override {
        TaxFixture::SetUp();
        for (const char *a : {"2410", "24105", "2419", "242", "4430", "5110", "51105", "5119", "512", "6000", "6110"})
            add("SASK.DB", {{"BSASK", a}});
    }
    void add(const char *table, const testsupport::FieldValues &values) {
        testsupport::InsertRow(dataFolder(), QString::fromLatin1(table), values);
    }
    // One ledger line of its own operation; side 1 debit, 2 credit.
    void entry(const char *account, int side, double amount, const char *date, int department = 1,
               const char *project = "", const char *object = "") {
        ++dnum_;
        add("buh2.db", {{"Dtip", 1}, {"Dnum", dnum_}, {"Sapoz", side}, {"Bsask", account}, {"Suma", amount},
                        {"Rdata", date}, {"Pkodas", department}, {"Projekt", project}, {"Objekt", object}});
    }
    // A payment (mok2) or receipt (ipl2) line of an expense item.
    void paid(const char *table, const char *item, int method, const char *account, double amount, const char *date,
              const char *document = "") {
        ++mnum_;
        add(table, {{"Mnum", mnum_}, {"Mbud", method}, {"Istraipsnis", item}, {"Bsask", account}, {"Suma", amount},
                    {"Mdata", date}, {"Tpoz", "T"}, {"Pkodas", 1}, {"TfaktNr", document}});
    }
    static tax::DefinitionLine line(int nr, const char *tipas, const QStringList &columns, const char *apval = "2") {
        tax::DefinitionLine l;
        l.Numeris = nr;
        l.EilNr = QString::number(nr);
        l.Tekstas = QStringLiteral("Eilutė %1").arg(nr);
        l.Tipas = QString::fromLatin1(tipas);
        l.Apval = QString::fromLatin1(apval);
        l.Saskaita = columns.value(0);
        for (int k = 0; k < 4; ++k) l.Saskait[size_t(k)] = columns.value(k + 1);
        return l;
    }
    static tax::PeriodParameters period(const char *from, const char *to, const char *from2 = nullptr,
                                        const char *to2 = nullptr, bool cash = false) {
        tax::PeriodParameters p;
        p.periodStart = QString::fromLatin1(from);
        p.periodEnd = QString::fromLatin1(to);
        p.secondStart = QString::fromLatin1(from2 ? from2 : from);
        p.secondEnd = QString::fromLatin1(to2 ? to2 : to);
        p.skipClosingOperations = cash;
        return p;
    }
    // The amounts of each row: "Nr:a|b|c|d|e".
    static QStringList amounts(const QList<ur::UserReportRow> &rows) {
        QStringList out;
        for (const ur::UserReportRow &r : rows)
            out << QString::number(r.Nr) + u':' + QStringList(r.Suma.begin(), r.Suma.end()).join(u'|');
        return out;
    }
    int dnum_ = 0, mnum_ = 0;
};

TEST_F(UserReportCompute, SumFormsLiteralsAndSumLinesOverJanuary) {
    entry("6000", 1, 1500, "2024.01.10");
    entry("6000", 2, 200, "2024.01.15");
    entry("6000", 1, 999, "2024.02.01");  // after the period
    add("dklik.db", {{"Bsask", "2410"}, {"Pldata", "2024.01.01"}, {"Pkodas", 1}, {"Dsuma", 700}});
    const std::vector<tax::DefinitionLine> lines = {
        line(1, "1", {"suma(6000)"}),
        line(2, "1", {"[deb]suma(6000)", "[kre]suma(6000)", "-suma(6000)"}),
        line(3, "2", {"1+2"}),
        line(4, "1", {"[lik]suma(2410)", "~1500", "~", "", "~abc"}),
        line(5, "3", {"suma(6000)"}),
        line(6, "1", {"SUMA(6000)"}),
        line(7, "x", {"suma(6000)"}),
    };
    const QList<ur::UserReportRow> rows =
        ur::ComputeUserReport(dataFolder(), period("2024.01.01", "2024.01.31"), lines, {});
    ASSERT_EQ(rows.size(), 7);
    // 1500 − 200; the debit side; minus the credit side; negated; the sum
    // line adds lines 1 and 2 column by column.
    EXPECT_EQ(amounts(rows), (QStringList{"1:1300.00||||", "2:1500.00|-200.00|-1300.00||",
                                          "3:2800.00|-200.00|-1300.00||", "4:700.00|1500.00|||", "5:||||",
                                          "6:||||", "7:||||"}));
    EXPECT_EQ(rows.at(0).Pavadinimas, "Eilutė 1");
    EXPECT_EQ(rows.at(0).EiNr, "1");
    EXPECT_TRUE(rows.at(0).hasNr);
}

TEST_F(UserReportCompute, RangesListsAndBalancesGoByTheChartInTextOrder) {
    entry("5110", 1, 10, "2024.01.05");
    entry("51105", 1, 20, "2024.01.06");
    entry("5119", 1, 40, "2024.01.07");
    entry("512", 1, 80, "2024.01.08");
    entry("5110", 1, 5, "2023.12.31");
    entry("5999", 1, 1000, "2024.01.09");  // not in the chart
    const std::vector<tax::DefinitionLine> lines = {
        line(1, "1", {"suma(5110-5119)", "suma(5110:5119)", "suma(5110)"}),
        line(2, "1", {"suma(5110;5119;512)", "[lik]suma(5110)", "[lik]suma(5110;5119)", "suma(5999)"}),
        line(3, "1", {"[deb]suma(5110-5119)", "[kre]suma(5110-5119)"}),
    };
    const QList<ur::UserReportRow> rows =
        ur::ComputeUserReport(dataFolder(), period("2024.01.01", "2024.01.31"), lines, {});
    // 24105-like accounts lie inside a range, 512 outside; the balance is the
    // entries before the period; a list names no balance account.
    EXPECT_EQ(amounts(rows), (QStringList{"1:70.00|70.00|10.00||", "2:130.00|5.00|||", "3:70.00||||"}));
}

TEST_F(UserReportCompute, SumLinesSeeEarlierLinesAndKeepRoundedAmounts) {
    const std::vector<tax::DefinitionLine> lines = {
        line(1, "1", {"~2.5", "~3.5"}, "0"),
        line(2, "2", {"1+3+x"}),  // line 3 is a later sum line: nothing from it; x names line 0
        line(3, "2", {"1"}),
        line(4, "4", {"2+3"}),    // a sum of sums sees both
        line(5, "2", {"5-3"}),    // no subtraction: the part reads as line 0
    };
    const QList<ur::UserReportRow> rows =
        ur::ComputeUserReport(dataFolder(), period("2024.01.01", "2024.01.31"), lines, {});
    // Line 1 shows 2 and 4 (halves to even) and keeps the same.
    EXPECT_EQ(amounts(rows), (QStringList{"1:2|4|||", "2:2.00|4.00|||", "3:2.00|4.00|||", "4:4.00|8.00|||",
                                          "5:||||"}));
}

TEST_F(UserReportCompute, ColumnFourAndTheCashExpenseModeReadPayments) {
    entry("6000", 1, 100, "2024.01.20");
    entry("6000", 1, 50, "2024.02.10");
    entry("6110", 1, 7, "2024.02.11");
    paid("mok2.db", "6110", 1, "4430", 30, "2024.01.05");
    paid("mok2.db", "6110", 1, "4430", 20, "2024.02.05");
    paid("mok2.db", "6110", 2, "", 3, "2024.02.07");
    paid("ipl2.db", "6110", 1, "", 5, "2024.02.06");
    const std::vector<tax::DefinitionLine> lines = {
        line(1, "1", {"", "", "suma(6000)", "suma(6110)"}),
        line(2, "1", {"", "x", "", "[mbud]suma(1)", "[skolsask]suma(4430)"}),
        line(3, "1", {"", "", "", "[skolsask]suma(4430)"}),
    };
    struct Case {
        const char *name;
        bool cash, payments;
        QStringList rows;
    };
    // Main period February, the second January to March. Cash mode: column 1
    // from Saskait3 over the second period (100 + 50), column 2 the payments
    // of Saskait4's items over it (30 + 20 + 3 − 5). Column 4 the payments of
    // February (20 + 3 − 5), or its ledger turnover when payments are off.
    // "[mbud]" in column 4 counts method 1's payments with a debt account
    // (20), payments on or off; "[skolsask]" the payments on the debt account
    // (20 in February, 30 + 20 as the cash-mode column 2); column 5 reads the
    // ledger whatever its prefix.
    const Case cases[] = {
        {"cash mode", true, true, {"1:150.00|48.00|50.00|18.00|", "2:|||20.00|", "3:|50.00||20.00|"}},
        {"plain", false, true, {"1:||50.00|18.00|", "2:|||20.00|", "3:|||20.00|"}},
        {"payments off", false, false, {"1:||50.00|7.00|", "2:|||20.00|", "3:||||"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ur::UserReportSettings s;
        s.payments = c.payments;
        const QList<ur::UserReportRow> rows = ur::ComputeUserReport(
            dataFolder(), period("2024.02.01", "2024.02.29", "2024.01.01", "2024.03.31", c.cash), lines, s);
        EXPECT_EQ(amounts(rows), c.rows);
    }
}

TEST_F(UserReportCompute, DepartmentListsSubDepartmentsProjectsAndGrouping) {
    for (const auto &[code, name, parent] : {std::tuple{1, "Pirmas", 0}, std::tuple{2, "Antras", 0},
                                             std::tuple{3, "Trečias", 0}, std::tuple{10, "D10", 0},
                                             std::tuple{11, "D11", 0}, std::tuple{12, "D12", 0},
                                             std::tuple{15, "D15", 11}, std::tuple{16, "D16", 15}})
        add("Padal.db", {{"Kodas", code}, {"Pava", name}, {"PagrPadalinys", parent}});
    entry("6000", 1, 1, "2024.01.05", 10);
    entry("6000", 1, 7, "2024.01.05", 15);
    entry("6000", 1, 9, "2024.01.05", 16);
    entry("6000", 1, 20, "2024.01.05", 1, "3");
    entry("6000", 1, 40, "2024.01.05", 3, "", "5");
    entry("6110", 1, 100, "2024.01.05", 2);
    add("dklik.db", {{"Bsask", "6000"}, {"Pldata", "2024.01.01"}, {"Pkodas", 12}, {"Dsuma", 1000}});
    const std::vector<tax::DefinitionLine> lines = {line(1, "1", {"suma(6000)", "[lik]suma(6000)"})};
    struct Case {
        const char *name;
        const char *departments;
        bool sub;
        const char *projects;
        QStringList rows;
    };
    // A range with sub-departments counts 15 (parent 11) but not 16 (its
    // grandparent 11); the opening balance of 12 dated at the start counts
    // in both forms (it has no project: a project range leaves it in). A list
    // item that is no number matches nothing.
    const Case cases[] = {
        {"range, sub-departments", "10-12", true, "", {"1:1008.00|1000.00|||"}},
        {"range", "10-12", false, "", {"1:1001.00|1000.00|||"}},
        {"list", "1,x", false, "", {"1:20.00||||"}},
        {"every department", "", false, "", {"1:1077.00|1000.00|||"}},
        {"project 3", "", false, "3", {"1:1020.00|1000.00|||"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        tax::PeriodParameters p = period("2024.01.01", "2024.01.31");
        p.departments = tax::departmentRange(QString::fromLatin1(c.departments));
        p.subDepartments = c.sub;
        p.projects = tax::projectRange(QString::fromLatin1(c.projects));
        p.objects = tax::projectRange(QString());
        EXPECT_EQ(amounts(ur::ComputeUserReport(dataFolder(), p, lines, {})), c.rows);
    }

    // Grouped by department over 1 to 3: only department 2 has amounts, so
    // only its heading and its rows.
    tax::PeriodParameters p = period("2024.01.01", "2024.01.31");
    p.departments = tax::departmentRange(QStringLiteral("1-3"));
    p.projects = p.objects = tax::projectRange(QString());
    p.grouping = QStringLiteral("Padalinys");
    const QList<ur::UserReportRow> rows =
        ur::ComputeUserReport(dataFolder(), p, {line(1, "1", {"suma(6110)"}), line(2, "3", {})}, {});
    ASSERT_EQ(rows.size(), 3);
    EXPECT_FALSE(rows.at(0).hasNr);
    EXPECT_EQ(rows.at(0).Kodas, "2");
    EXPECT_EQ(rows.at(0).Pavadinimas, "Antras");
    EXPECT_EQ(amounts(rows.mid(1)), (QStringList{"1:100.00||||", "2:||||"}));
}

// "Nutraukti" read before each line (each group when grouped).
struct CancelAt : core::WorkProgress {
    explicit CancelAt(qint64 step) : cancelAt(step) {}
    void start(const QString &caption, qint64 total) override { started << QStringLiteral("%1 %2").arg(caption).arg(total); }
    void step(qint64 done) override { at = done; }
    bool cancelRequested() override { return at >= cancelAt; }
    void finish() override { ++finished; }
    qint64 cancelAt, at = 0;
    QStringList started;
    int finished = 0;
};

TEST_F(UserReportCompute, CancelKeepsTheLinesBeforeItOrNoGroup) {
    for (int d : {1, 2, 3}) add("Padal.db", {{"Kodas", d}, {"Pava", QStringLiteral("D%1").arg(d)}});
    entry("6000", 1, 100, "2024.01.05", 1);
    entry("6000", 1, 40, "2024.01.06", 2);
    const std::vector<tax::DefinitionLine> lines = {line(1, "1", {"suma(6000)"}), line(2, "1", {"suma(6000)"}),
                                                    line(3, "2", {"1+2"})};
    const tax::PeriodParameters jan = period("2024.01.01", "2024.01.31");

    // Cancelled before line 2: line 1's row stays, the sum line is not computed.
    CancelAt second(2);
    bool cancelled = false;
    EXPECT_EQ(amounts(ur::ComputeUserReport(dataFolder(), jan, lines, {}, &second, &cancelled)),
              QStringList{"1:140.00||||"});
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(second.started, QStringList{"Prašom palaukti - skaičiuoju... 3"});
    EXPECT_EQ(second.finished, 1);

    // Not cancelled: every line, 140 + 140 on the sum line.
    CancelAt never(99);
    EXPECT_EQ(amounts(ur::ComputeUserReport(dataFolder(), jan, lines, {}, &never, &cancelled)),
              (QStringList{"1:140.00||||", "2:140.00||||", "3:280.00||||"}));
    EXPECT_FALSE(cancelled);

    // Grouped over departments 1 to 3, cancelled before the second group:
    // department 1's rows are not kept either.
    tax::PeriodParameters grouped = jan;
    grouped.departments = tax::departmentRange(QStringLiteral("1-3"));
    grouped.projects = grouped.objects = tax::projectRange(QString());
    grouped.grouping = QStringLiteral("Padalinys");
    CancelAt group(2);
    EXPECT_TRUE(ur::ComputeUserReport(dataFolder(), grouped, lines, {}, &group, &cancelled).isEmpty());
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(group.started, QStringList{"Prašom palaukti - skaičiuoju... 3"});
    EXPECT_EQ(group.finished, 1);
    CancelAt all(99);
    EXPECT_EQ(ur::ComputeUserReport(dataFolder(), grouped, lines, {}, &all, &cancelled).size(), 8);
    EXPECT_FALSE(cancelled);
}

TEST_F(UserReportCompute, LabelsNameASingleDepartmentProjectAndObjectFound) {
    add("Padal.db", {{"Kodas", 7}, {"Pava", "Sandėlis"}});
    add("projekt.db", {{"Kodas", 3}, {"Pavadinimas", "Statyba"}});
    add("objekt.db", {{"Kodas", 5}, {"Pavadinimas", "Namas"}});
    struct Case {
        const char *departments, *projects, *objects;
        QStringList labels;  // department, project, object labels; project code, name; object code, name
    };
    const Case cases[] = {
        {"7", "3", "5",
         {"Padalinys:  7  Sandėlis", "Projektas: 3  Statyba", "Objektas: 5  Namas", "3", "Statyba", "5", "Namas"}},
        {"", "", "", {"", " ", " ", "", "", "", ""}},
        {"7-9", "1-4", "9", {"", "Projektas: 1-4", "Objektas: 9", "", "", "", ""}},
        {"8", "3-3", "5-5", {"", "Projektas: 3-3  Statyba", "Objektas: 5-5  Namas", "3", "Statyba", "5", "Namas"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.departments);
        tax::PeriodParameters p = period("2024.01.01", "2024.01.31");
        p.periodText = QStringLiteral("2024.01.01-2024.01.31");
        p.departments = tax::departmentRange(QString::fromLatin1(c.departments));
        p.projects = tax::projectRange(QString::fromLatin1(c.projects));
        p.objects = tax::projectRange(QString::fromLatin1(c.objects));
        const ur::UserReportLabels l = ur::ReadUserReportLabels(dataFolder(), p);
        EXPECT_EQ(l.periodLabel, "Ataskaitinis laikotarpis :  2024.01.01-2024.01.31");
        EXPECT_EQ((QStringList{l.departmentLabel, l.projectLabel, l.objectLabel, l.projectCode, l.projectName,
                               l.objectCode, l.objectName}),
                  c.labels);
    }
}

// Every row: "code|text|a|b|c|d|e".
QStringList whole(const QList<ur::UserReportRow> &rows) {
    QStringList out;
    for (const ur::UserReportRow &r : rows)
        out << QStringList{r.Kodas, r.Pavadinimas}.join(u'|') + u'|' + QStringList(r.Suma.begin(), r.Suma.end()).join(u'|');
    return out;
}

TEST_F(UserReportCompute, ItemisedColumnsListEntriesPaymentsAndTheLinesBalances) {
    add("dklik.db", {{"Bsask", "2410"}, {"Pldata", "2024.01.01"}, {"Pkodas", 1}, {"Dsuma", 700}});
    add("dklik.db", {{"Bsask", "2410"}, {"Pldata", "2024.01.15"}, {"Pkodas", 1}, {"Dsuma", 50}});
    entry("2410", 1, 100, "2023.12.20");
    entry("2410", 1, 300, "2024.01.10");
    add("Buh1.db", {{"Dtip", 1}, {"Dnum", dnum_}, {"Koment", "Pardavimas"}});
    entry("2410", 2, 120, "2024.01.20");
    add("Buh1.db", {{"Dtip", 1}, {"Dnum", dnum_}, {"Koment", "Apmokėjimas"}});
    entry("2410", 1, 999, "2024.02.05");
    entry("6000", 1, 40, "2023.12.31");
    entry("6000", 1, 1500, "2024.01.10");
    entry("6000", 2, 200, "2024.01.15");
    paid("mok2.db", "6110", 1, "4430", 30, "2024.01.05", "F-1");
    add("mok2.db", {{"Mnum", mnum_ + 100}, {"Istraipsnis", "6110"}, {"Suma", 1}, {"Mdata", "2024.01.05"},
                    {"Tpoz", "N"}});  // not a payment of an invoice
    add("mok1.db", {{"Mnum", mnum_}, {"Tpav", "UAB Tiekėjas"}});
    paid("ipl2.db", "6110", 1, "", 5, "2024.01.06", "S-9");  // no header: the number alone
    add("mok2.db", {{"Mnum", 200}, {"Mbud", 1}, {"Istraipsnis", "6110"}, {"Suma", 30}, {"Mdata", "2024.01.05"},
                    {"Tpoz", "T"}, {"TfaktNr", "F-2"}, {"Pkodas", 1}});
    const std::vector<tax::DefinitionLine> lines = {
        line(1, "1", {"2410"}),
        line(2, "1", {"suma(6000)"}),
        line(3, "2", {"1+2"}),
        line(4, "1", {"", "", "", "6110"}),
    };
    // Column 1 of line 1: the balance of 2024.01.01 and the entry of December
    // open it (800); the balance of the 15th is the period's ("Prad.likutis"
    // 50), then each entry with its operation's comment: 50 + 300 − 120 =
    // 230 over the period, 1030 at the end. Line 2 in the sum form has no
    // summary rows under edition 0; the sum line gets nothing from the
    // itemised line. Line 4: each payment and receipt in column 4.
    const QStringList line1 = {"|Eilutė 1|||||",
                               "|Prad.likutis|50.00||||",
                               "2024.01.10|Pardavimas|300.00||||",
                               "2024.01.20|Apmokėjimas|-120.00||||",
                               "|Likutis pradžioje:|800.00||||",
                               "|Iš viso per laikotarpį:|230.00||||",
                               "|Likutis pabaigoje:|1030.00||||"};
    const QStringList line4 = {"|Eilutė 4|||||",
                               "2024.01.05|F-1  UAB Tiekėjas||||30.00|",
                               "2024.01.05|F-2||||30.00|",
                               "2024.01.06|S-9||||-5.00|",
                               "|Likutis pradžioje:|||||",
                               "|Iš viso per laikotarpį:||||55.00|",
                               "|Likutis pabaigoje:||||55.00|"};
    ur::UserReportSettings s;
    QStringList expected = line1;
    expected << "|Eilutė 2|1300.00||||" << "|Eilutė 3|1300.00||||" << line4;
    EXPECT_EQ(whole(ur::ComputeUserReport(dataFolder(), period("2024.01.01", "2024.01.31"), lines, s)), expected);

    // Edition 1: the sum-form line keeps its balances and gets the summary
    // rows (40 before the period, 1300 in it).
    s.verNr = 1;
    expected = line1;
    expected << "|Eilutė 2|1300.00||||" << "|Likutis pradžioje:|40.00||||" << "|Iš viso per laikotarpį:|1300.00||||"
             << "|Likutis pabaigoje:|1340.00||||" << "|Eilutė 3|1300.00||||" << line4;
    EXPECT_EQ(whole(ur::ComputeUserReport(dataFolder(), period("2024.01.01", "2024.01.31"), lines, s)), expected);
}

TEST_F(UserReportCompute, ExcludedPaymentMethodsLeaveTheirPaymentsOut) {
    entry("6000", 1, 100, "2024.01.10");
    // A payment's ledger line (type 5) whose header was paid by method 2.
    add("mok1.db", {{"Mnum", 50}, {"Mbud", 2}});
    add("buh2.db", {{"Dtip", 5}, {"Dnum", 50}, {"Sapoz", 1}, {"Bsask", "6000"}, {"Suma", 70}, {"Rdata", "2024.01.11"},
                    {"Pkodas", 1}});
    paid("mok2.db", "6110", 2, "4430", 30, "2024.01.05");
    paid("mok2.db", "6110", 1, "4430", 20, "2024.01.06");
    const std::vector<tax::DefinitionLine> lines = {line(1, "1", {"suma(6000)", "", "", "suma(6110)"})};
    ur::UserReportSettings s;
    EXPECT_EQ(amounts(ur::ComputeUserReport(dataFolder(), period("2024.01.01", "2024.01.31"), lines, s)),
              QStringList{"1:170.00|||50.00|"});
    s.excludedMethods = {2, 7};
    testsupport::QueryPlanCheck plans(dataFolder(), {"SASK", "dklik", "buh2"});
    EXPECT_EQ(amounts(ur::ComputeUserReport(dataFolder(), period("2024.01.01", "2024.01.31"), lines, s)),
              QStringList{"1:100.00|||20.00|"});
    EXPECT_THAT(plans.violations(), testing::IsEmpty());
}

TEST_F(UserReportCompute, ExcludedMethodsAreReadFromTheDefinitionsSettings) {
    EXPECT_TRUE(ur::ReadExcludedPaymentMethods(pdbPath(), QStringLiteral("Atask4.db")).isEmpty());
    {
        ini::IniFile pdb(pdbPath());
        pdb.writeString(QStringLiteral("Atask4.db_MokBudai"), QStringLiteral("E1"), QStringLiteral("3"));
        pdb.writeString(QStringLiteral("Atask4.db_MokBudai"), QStringLiteral("E3"), QStringLiteral(" 7 "));
        pdb.writeString(QStringLiteral("Atask4.db_MokBudai"), QStringLiteral("E4"), QStringLiteral("x"));
        pdb.writeString(QStringLiteral("Atask4.db_MokBudai"), QStringLiteral("E6"), QStringLiteral("9"));
        pdb.writeString(QStringLiteral("Atask5.db_MokBudai"), QStringLiteral("E1"), QStringLiteral("8"));
    }
    EXPECT_EQ(ur::ReadExcludedPaymentMethods(pdbPath(), QStringLiteral("Atask4.db")), (QList<int>{3, 7, 0}));
}

TEST_F(UserReportCompute, ReadsTheLedgerAndPaymentsInAFewGroupedStatements) {
    entry("6000", 1, 100, "2024.01.20");
    paid("mok2.db", "6110", 1, "4430", 30, "2024.01.05");
    const std::vector<tax::DefinitionLine> lines = {line(1, "1", {"suma(6000)", "", "", "suma(6110)"})};
    // The chart, the opening balances and the ledger up to the period's end
    // are read whole once; the payments by their date.
    testsupport::QueryPlanCheck plans(dataFolder(), {"SASK", "dklik", "buh2"});
    const QList<ur::UserReportRow> rows =
        ur::ComputeUserReport(dataFolder(), period("2024.01.01", "2024.01.31"), lines, {});
    EXPECT_EQ(amounts(rows), QStringList{"1:100.00|||30.00|"});
    EXPECT_THAT(plans.violations(), testing::IsEmpty());
    EXPECT_EQ(plans.statements(), 5);
}

}  // namespace
