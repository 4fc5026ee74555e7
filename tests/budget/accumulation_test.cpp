// A month of budget data gathered from a small book by the lines of a
// user-report definition (lists, ranges in text order, sides, "-suma", parent
// departments, cash expenses from the payments and receipts), and the creditor
// debts by expense items from the client summary's totals (openings on the
// first run only); the month's rows of the run's kinds replaced in one
// transaction, other months and kinds untouched, a cancel leaving the table
// as it was.
#include "budget/estimate/budget_accumulation.h"

#include "core/session_state.h"
#include "core/work_progress.h"
#include "platform/ini/ini_file.h"
#include "budget/budget_test_print.h"
#include "support/company_fixture.h"
#include "support/query_plan_check.h"
#include "support/scripted_answers.h"
#include "support/table_rows.h"
#include "tax/definitions/definition_lines.h"
#include "tax/definitions/definition_store.h"

#include <QDate>
#include <QFile>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

const char *const kNoDefinition =
    "Nenurodyta vartotojo ataskaita! Vartotojo ataskaitos apibrėžiamos Didžiosios knygos meniu „Žodynai“ → "
    "„Vartotojo ataskaitų apibrėžimas“. Sąmatai jos nurodomos įmonės .pdb failo skyriuje [VartAtaskSamata] "
    "raktais E1–E5, pvz. E1=Atask1.db (bylos kodas 1).";

using budget::AccumulationMode;
using budget::BudgetAccumulation;

class CancelAt : public core::WorkProgress {
public:
    explicit CancelAt(qint64 at) : at_(at) {}
    void step(qint64 done) override { done_ = done; }
    bool cancelRequested() override { return done_ >= at_; }

private:
    qint64 at_;
    qint64 done_ = 0;
};

class Accumulation : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        core::session().dataFolder = dataFolder();
        for (const char *a : {"2410", "4430", "4431", "611", "6110", "6120", "6130", "6150", "6190", "6200"})
            add("SASK.DB", {{"BSASK", a}});
        add("Padal.db", {{"Kodas", 10}});
        add("Padal.db", {{"Kodas", 11}, {"PagrPadalinys", 10}});
        add("Padal.db", {{"Kodas", 20}});
        tax::DefinitionStore(tax::DefinitionFamily::UserReports).ensureLineTable(u'1');
    }
    void TearDown() override {
        core::session().dataFolder.clear();
        CompanyFixture::TearDown();
    }
    void add(const char *table, const testsupport::FieldValues &values) {
        testsupport::InsertRow(dataFolder(), QString::fromLatin1(table), values);
    }
    void entry(const char *account, int side, double amount, const char *date, int department, int project = 0) {
        ++dnum_;
        add("buh2.db", {{"Dtip", 1}, {"Dnum", dnum_}, {"Sapoz", side}, {"Bsask", account}, {"Suma", amount},
                        {"Rdata", date}, {"Pkodas", department}, {"Projekt", project}});
    }
    void paid(const char *table, const char *item, double amount, const char *date, int department,
              const char *tpoz = "T") {
        ++mnum_;
        add(table, {{"Mnum", mnum_}, {"Mbud", 1}, {"Istraipsnis", item}, {"Suma", amount}, {"Mdata", date},
                    {"Tpoz", tpoz}, {"Pkodas", department}});
    }
    void line(int nr, const char *tipas, const char *kodas, const QStringList &columns) {
        tax::DefinitionLine l;
        l.Numeris = nr;
        l.Tipas = QString::fromLatin1(tipas);
        l.Kodas = QString::fromLatin1(kodas);
        for (int k = 0; k < 4; ++k) l.Saskait[size_t(k)] = columns.value(k);
        tax::DefinitionLines(tax::DefinitionFamily::UserReports, u'1').save(l, std::nullopt);
    }
    void settings(const QStringList &definitions, bool payments) {
        ini::IniFile pdb(pdbPath());
        for (int n = 0; n < definitions.size(); ++n)
            pdb.writeString(QStringLiteral("VartAtaskSamata"), QStringLiteral("E%1").arg(n + 1), definitions.at(n));
        pdb.writeString(QStringLiteral("VartAtaskSamata"), QStringLiteral("E20"), QStringLiteral("4430"));
        pdb.writeBool(QStringLiteral("VartAtask"), QStringLiteral("Mokejimai"), payments);
    }
    static QString amount(const testsupport::StoredRow &r, const QString &f) {
        return r.isBlank(f) ? QString() : QString::number(r.number(f), 'f', 2);
    }
    // "department|project|item|month|kind|debit|credit|minus" in the order written.
    QStringList stored() {
        QStringList out;
        for (const testsupport::StoredRow &r : testsupport::ReadRows(dataFolder(), QStringLiteral("BiudzetSamata.db")))
            out << QStringList{r.text("Padalinys"),   r.text("Projektas"),        r.text("Istraipsnis"),
                               r.text("MetaiMenuo"),  r.text("Pozymis"),          amount(r, "DebLikutis"),
                               amount(r, "KreLikutis"), r.boolean("Minusas") ? "M" : ""}
                       .join(u'|');
        return out;
    }
    // April 2024 in the book, with lines outside the month and the ranges.
    void april() {
        entry("6110", 1, 100, "2024.04.05", 11);  // department 11 counts under 10
        entry("6110", 1, 50, "2024.04.30", 11);   // the last day of a 30-day month
        entry("6110", 1, 999, "2024.05.01", 10);  // after the month
        entry("6110", 1, 888, "2024.03.31", 10);  // before it
        entry("6120", 2, 30, "2024.04.10", 20);
        entry("6150", 1, 40, "2024.04.12", 20, 5);
        entry("6200", 1, 70, "2024.04.12", 20);  // above the range
        entry("611", 1, 60, "2024.04.12", 20);   // below it in text order
        entry("2410", 1, 300, "2024.04.02", 10);
        entry("2410", 2, 120, "2024.04.03", 10);
        entry("6130", 1, 0.005, "2024.04.03", 20);  // too small to write
        line(1, "1", "2211", {"suma(6110;6120;6130)", "[deb]suma(2410)", "suma(6110-6190)", "-suma(6120)"});
        line(2, "2", "2212", {"suma(6110)", "", "", ""});  // not a data line
    }
    BudgetAccumulation::Result run(AccumulationMode mode, const char *month, core::WorkProgress *progress = nullptr,
                                   const budget::CreditorTotalsSource &source = {}) {
        BudgetAccumulation a(dataFolder(), budget::ReadBudgetSettings(pdbPath()));
        return a.Accumulate(mode, *budget::MonthOf(QString::fromLatin1(month)), said_.answering(), progress, source);
    }
    testsupport::ScriptedAnswers said_;
    int dnum_ = 0, mnum_ = 0;
};

TEST(AccumulationMonths, LastDaysAndThePreviousMonth) {
    const struct {
        const char *typed;
        const char *first;
        const char *last;
    } cases[] = {
        {"2024.04", "2024.04.01", "2024.04.30"}, {"2024.02", "2024.02.01", "2024.02.29"},
        {"2023.02", "2023.02.01", "2023.02.28"}, {"2024.12", "2024.12.01", "2024.12.31"},
        {" 2024.1 ", "2024.01.01", "2024.01.31"},
    };
    for (const auto &c : cases) {
        const auto m = budget::MonthOf(QString::fromLatin1(c.typed));
        ASSERT_TRUE(m) << c.typed;
        EXPECT_EQ(m->first, c.first);
        EXPECT_EQ(m->last, c.last);
        EXPECT_EQ(m->month, QString::fromLatin1(c.first).left(7));
    }
    for (const char *bad : {"2024.13", "2024", "24.01", "2024.x1", ""}) EXPECT_FALSE(budget::MonthOf(bad)) << bad;
    EXPECT_EQ(budget::PreviousMonth(QDate(2024, 1, 15)), "2023.12");
    EXPECT_EQ(budget::PreviousMonth(QDate(2024, 10, 3)), "2024.09");
}

TEST(AccumulationExpressions, SidesListsRangesAndMinus) {
    const struct {
        const char *text;
        bool tokens;
        const char *ranges;
        bool debit, credit, minus, methods, debt;
    } cases[] = {
        {"suma(6110;6120;6130)", true, "6110-6110,6120-6120,6130-6130", true, true, false, false, false},
        {"suma(6110-6190)", true, "6110-6190", true, true, false, false, false},
        {"suma(6110:6190)", true, "6110-6190", true, true, false, false, false},
        {"[deb]suma(2410)", true, "2410-2410", true, false, false, false, false},
        {"[kre]suma(2410)", true, "2410-2410", false, true, false, false, false},
        {"-suma(6120)", true, "6120-6120", true, true, true, false, false},
        {"[mbud][deb]suma(2410)", true, "2410-2410", true, false, false, true, false},
        {"[skolsask]suma(4430)", true, "4430-4430", true, true, false, false, true},
        {"-suma(6120)", false, "6120-6120", true, true, false, false, false},
        {"", true, "", true, true, false, false, false},
    };
    for (const auto &c : cases) {
        const budget::AccountExpression e = budget::ParseAccountExpression(QString::fromLatin1(c.text), c.tokens);
        QStringList ranges;
        for (const auto &r : e.ranges) ranges << r.low + u'-' + r.high;
        EXPECT_EQ(ranges.join(u','), c.ranges) << c.text;
        EXPECT_EQ(e.debit, c.debit) << c.text;
        EXPECT_EQ(e.credit, c.credit) << c.text;
        EXPECT_EQ(e.minus, c.minus) << c.text;
        EXPECT_EQ(e.paymentMethods, c.methods) << c.text;
        EXPECT_EQ(e.debtAccount, c.debt) << c.text;
    }
}

TEST_F(Accumulation, AMonthFromTheLedgerByTheDefinitionsLines) {
    april();
    settings({"Atask1.db"}, false);
    testsupport::QueryPlanCheck plans(dataFolder(), {"sask", "padal", "atask1"});
    EXPECT_EQ(run(AccumulationMode::UserReports, "2024.04"), BudgetAccumulation::Result::Done);
    EXPECT_THAT(plans.violations(), testing::IsEmpty());
    EXPECT_EQ(said_.texts(), QStringList{"Duomenų kaupimas įvykdytas."});
    // Kind 1: 6110 100 + 50 under department 10, 6120's credit under 20,
    // 6130's 0.005 nowhere. Kind 2: the debit of 2410 only. Kind 3: the range
    // 6110-6190 (not 611, not 6200). Kind 4: 6120 marked "-suma".
    EXPECT_EQ(stored(), (QStringList{
                            "10|0|2211|2024.04|1|150.00||",
                            "20|0|2211|2024.04|1||30.00|",
                            "10|0|2211|2024.04|2|300.00||",
                            "10|0|2211|2024.04|3|150.00||",
                            "20|0|2211|2024.04|3||30.00|",
                            "20|5|2211|2024.04|3|40.00||",
                            "20|0|2211|2024.04|4||30.00|M",
                        }));
}

// The budget's first step as budget/README.md gives it: a user report made
// in "Vartotojo ataskaitų apibrėžimas" ("Naujas": the next code, 1, its line
// table Atask1.db; a name; one line of type "Sąskaita" with the budget item
// and its expressions, "Užrašyti"), named in the company's .pdb by the
// README's example lines, then "Duomenų kaupimas" of April by the user
// reports, to its end. April: 6110 debits 100 and 50 under department 11
// (whose parent is 10), 6120 a credit of 30 under 20, 2410 a debit of 300
// and a credit of 120 under 10. The estimate (Sąskaita2, 6110-6120) is 150
// debit under 10 and 30 credit under 20; the financing (Sąskaita3, the debit
// of 2410) 300 under 10; the actual expenses (Sąskaita5, "-suma" of 6120) 30
// credit under 20, marked minus.
TEST_F(Accumulation, AUserReportMadeAndNamedAsTheReadmeSaysIsGathered) {
    entry("6110", 1, 100, "2024.04.05", 11);
    entry("6110", 1, 50, "2024.04.30", 11);
    entry("6120", 2, 30, "2024.04.10", 20);
    entry("2410", 1, 300, "2024.04.02", 10);
    entry("2410", 2, 120, "2024.04.03", 10);

    // 1. "Vartotojo ataskaitų apibrėžimas" → "Naujas", the name typed.
    tax::DefinitionStore store(tax::DefinitionFamily::UserReports);
    const QChar code = store.New();
    ASSERT_EQ(code, u'1');
    EXPECT_EQ(store.lineTable(code), "Atask1.db");
    tax::DefinitionRow header;
    header.Pavadinimas = QStringLiteral("Sąmata 2024");
    store.saveHeader(code, header);
    // 2. The report's "Naujas": a line of type "Sąskaita", "Užrašyti".
    tax::LineEditorModel line(tax::DefinitionFamily::UserReports, code, header.Pavadinimas);
    line.startNew(false);
    EXPECT_EQ(line.numberText, "1");
    line.tipas = tax::tipasItem(QStringLiteral("1"));
    line.values.Tekstas = QStringLiteral("Darbo užmokestis");
    line.values.Kodas = QStringLiteral("2211");
    line.values.Saskait = {QStringLiteral("suma(6110-6120)"), QStringLiteral("[deb]suma(2410)"), QString(),
                           QStringLiteral("-suma(6120)")};
    line.markChanged();
    line.save();
    // 3. The .pdb, edited as text: the README's lines added at its end.
    {
        QFile pdb(pdbPath());
        ASSERT_TRUE(pdb.open(QIODevice::Append | QIODevice::Text));
        pdb.write("\n[VartAtaskSamata]\nE1=Atask1.db\n");
    }
    // 4. "Sąmata" → "Duomenų kaupimas", "2024.04", "Vartotojo ataskaitos".
    EXPECT_EQ(run(AccumulationMode::UserReports, "2024.04"), BudgetAccumulation::Result::Done);
    EXPECT_EQ(said_.texts(), QStringList{"Duomenų kaupimas įvykdytas."});
    EXPECT_EQ(stored(), (QStringList{
                            "10|0|2211|2024.04|1|150.00||",
                            "20|0|2211|2024.04|1||30.00|",
                            "10|0|2211|2024.04|2|300.00||",
                            "20|0|2211|2024.04|4||30.00|M",
                        }));
}

TEST_F(Accumulation, CashExpensesFromPaymentsAndReceipts) {
    april();
    paid("mok2.db", "6110", 80, "2024.04.10", 11);
    paid("mok2.db", "6110", 20, "2024.04.11", 10);
    paid("mok2.db", "6110", 500, "2024.04.11", 10, "");  // not confirmed
    paid("mok2.db", "6120", 700, "2024.03.31", 20);      // before the month
    paid("ipl2.db", "6150", 25, "2024.04.20", 20);       // a receipt takes off
    paid("mok2.db", "9999", 5, "2024.04.20", 20);        // no account of the chart
    settings({"Atask1.db"}, true);
    testsupport::QueryPlanCheck plans(dataFolder(), {"sask", "padal", "atask1"});
    EXPECT_EQ(run(AccumulationMode::UserReports, "2024.04"), BudgetAccumulation::Result::Done);
    EXPECT_THAT(plans.violations(), testing::IsEmpty());
    const QStringList rows = stored();
    EXPECT_THAT(rows, testing::Contains(QStringLiteral("10|0|2211|2024.04|3|100.00||")));
    EXPECT_THAT(rows, testing::Contains(QStringLiteral("20|0|2211|2024.04|3|-25.00||")));
    EXPECT_EQ(rows.filter(QStringLiteral("|2024.04|3|")).size(), 2);
    EXPECT_EQ(rows.size(), 6);
}

TEST_F(Accumulation, AgainOnlyAfterYesAndOnlyTheMonthsOwnKinds) {
    april();
    settings({"Atask1.db"}, false);
    add("BiudzetSamata.db", {{"Padalinys", 1}, {"Istraipsnis", "X"}, {"MetaiMenuo", "2024.03"}, {"Pozymis", 1},
                             {"DebLikutis", 5.0}});
    add("BiudzetSamata.db", {{"Padalinys", 1}, {"Istraipsnis", "X"}, {"MetaiMenuo", "2024.04"}, {"Pozymis", 7},
                             {"KreLikutis", 6.0}});
    add("BiudzetSamata.db", {{"Padalinys", 1}, {"Istraipsnis", "Y"}, {"MetaiMenuo", "2024.04"}, {"Pozymis", 2},
                             {"KreLikutis", 9.0}});
    ASSERT_EQ(run(AccumulationMode::UserReports, "2024.04"), BudgetAccumulation::Result::Refused);
    EXPECT_EQ(said_.texts(), QStringList{"Duomenys jau yra sukaupti.Norite kaupti iš naujo?"});
    EXPECT_EQ(stored().size(), 3);

    said_ = {};
    said_.answers = {core::Answer::Yes};
    ASSERT_EQ(run(AccumulationMode::UserReports, "2024.04"), BudgetAccumulation::Result::Done);
    const QStringList rows = stored();
    EXPECT_EQ(rows.size(), 9);  // March, the creditor row and the seven of April
    EXPECT_EQ(rows.at(0), "1||X|2024.03|1|5.00||");
    EXPECT_EQ(rows.at(1), "1||X|2024.04|7||6.00|");
    EXPECT_THAT(rows, testing::Not(testing::Contains(QStringLiteral("1|0|Y|2024.04|2||9.00|"))));
}

TEST_F(Accumulation, ACancelLeavesTheTableAsItWas) {
    april();
    line(3, "1", "2213", {"suma(6150)", "", "", ""});
    settings({"Atask1.db"}, false);
    ASSERT_EQ(run(AccumulationMode::UserReports, "2024.04"), BudgetAccumulation::Result::Done);
    const QStringList before = stored();
    said_ = {};
    said_.answers = {core::Answer::Yes};
    CancelAt cancel(3);
    EXPECT_EQ(run(AccumulationMode::UserReports, "2024.04", &cancel), BudgetAccumulation::Result::Cancelled);
    EXPECT_EQ(said_.texts().last(), "Duomenų kaupimas nutrauktas: nieko nesukaupta.");
    EXPECT_EQ(stored(), before);
}

TEST_F(Accumulation, DefinitionsThatAreNoneOfTheStore) {
    april();
    settings({}, false);
    EXPECT_EQ(run(AccumulationMode::UserReports, "2024.04"), BudgetAccumulation::Result::Refused);
    // The message names the window where the reports are made and says how
    // one is named for the budget: no budget window sets them.
    EXPECT_EQ(said_.texts(), QStringList{kNoDefinition});

    // A missing line table and a table that is no definition are named and
    // skipped; the one that exists is gathered.
    said_ = {};
    settings({"Atask9", "buh2.db", "atask1"}, false);
    EXPECT_EQ(run(AccumulationMode::UserReports, "2024.04"), BudgetAccumulation::Result::Done);
    EXPECT_EQ(said_.texts(), (QStringList{"Nerastas ataskaitos apibrėžimo failas Atask9",
                                          "Nerastas ataskaitos apibrėžimo failas buh2.db",
                                          "Duomenų kaupimas įvykdytas."}));
    EXPECT_EQ(stored().size(), 7);
}

TEST_F(Accumulation, CreditorDebtsByItemsWithOpeningsOnTheFirstRunOnly) {
    line(1, "1", "2211", {"", "", "", "suma(4430-4439)"});
    line(2, "2", "2212", {"", "", "", "suma(4430)"});  // not a data line
    settings({"Atask1.db"}, false);
    QStringList asked;
    const budget::CreditorTotalsSource source = [&asked](const QString &first, const QString &last,
                                                         const QString &account, core::WorkProgress *) {
        asked << first + u'-' + last + u' ' + account;
        std::vector<budget::CreditorTotals> rows(4);
        rows[0] = {11, 2, QStringLiteral("4430"), 0, 500, 100, 300};
        rows[1] = {0, 2, QStringLiteral("4430"), 0, 1000, 1000, 1000};  // no department
        rows[2] = {20, 0, QStringLiteral("4431"), 10, 0, 0, 40};
        rows[3] = {20, 0, QStringLiteral("9999"), 0, 7, 0, 7};  // no account of the chart
        return std::optional(rows);
    };
    EXPECT_EQ(run(AccumulationMode::Creditors, "2024.02", nullptr, source), BudgetAccumulation::Result::Done);
    EXPECT_EQ(asked, QStringList{"2024.02.01-2024.02.29 4430"});
    EXPECT_EQ(stored(), (QStringList{"10|2|2211|2024.02|7|100.00|800.00|", "20|0|2211|2024.02|7|10.00|40.00|"}));

    // Again after "Taip": kind 7 exists, so no openings.
    said_.answers = {core::Answer::Yes};
    EXPECT_EQ(run(AccumulationMode::Creditors, "2024.02", nullptr, source), BudgetAccumulation::Result::Done);
    EXPECT_EQ(stored(), (QStringList{"10|2|2211|2024.02|7|100.00|300.00|", "20|0|2211|2024.02|7||40.00|"}));

    // A cancelled summary writes nothing.
    said_ = {};
    said_.answers = {core::Answer::Yes};
    const budget::CreditorTotalsSource cancelled = [](const QString &, const QString &, const QString &,
                                                      core::WorkProgress *) {
        return std::optional<std::vector<budget::CreditorTotals>>();
    };
    EXPECT_EQ(run(AccumulationMode::Creditors, "2024.02", nullptr, cancelled), BudgetAccumulation::Result::Cancelled);
    EXPECT_EQ(stored().size(), 2);

    // E1 that is missing ends the run before the summary.
    said_ = {};
    settings({"Atask7.db"}, false);
    asked.clear();
    EXPECT_EQ(run(AccumulationMode::Creditors, "2024.03", nullptr, source), BudgetAccumulation::Result::Refused);
    EXPECT_EQ(said_.texts(), QStringList{"Nerastas ataskaitos apibrėžimo failas Atask7.db"});
    EXPECT_TRUE(asked.isEmpty());
}

}  // namespace
