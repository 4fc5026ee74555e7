/*
 * Checks the rebuild of monthly account turnovers from the ledger lines. The tests write lines and
 * stale turnovers straight into the tables, so that the two disagree, run
 * RecalculateLedgerBalances() and read the tables back as maps that can be compared whole. The
 * counters of the result and the calls made on the progress object are checked as well. The cases
 * cover grouping, rounding, cancelling, an empty ledger and accounts that differ only in case.
 */
#include "support/company_fixture.h"

#include "core/ledger/turnover_check.h"
#include "core/session_state.h"
#include "ledger/turnover_rebuild.h"
#include "platform/db/folder.h"
#include "support/table_rows.h"

#include <map>
#include <tuple>

namespace {

using Key = std::tuple<QString, QString, int, QString, QString>;  // account, month, dept, project, object
using Turnovers = std::map<Key, std::pair<QString, QString>>;      // debit, credit as "0.00"

// One ledger line to store. Pkodas is a QVariant so that a line can have no department at all; the
// rebuilt turnovers show that as department 0.
struct Line {
    const char *Bsask;
    const char *Rdata;
    QVariant Pkodas;
    int Sapoz;
    double Suma;
    const char *Projekt = "";
    const char *Objekt = "";
};

// Stops at the first chance and records what the progress was told.
class Recorder : public ledger::WorkProgress {
public:
    // By default it only records; built with true, it answers yes each time it is asked whether to
    // cancel.
    explicit Recorder(bool cancel = false) : cancel_(cancel) {}
    void start(const QString &caption, qint64 total) override {
        captions << caption;
        totals << total;
    }
    void step(qint64 done) override { last = done; }
    bool cancelRequested() override { return cancel_; }
    void finish() override { ++finished; }
    QStringList captions;
    QList<qint64> totals;
    qint64 last = 0;
    int finished = 0;

private:
    bool cancel_;
};

class TurnoverRebuild : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        core::session().dataFolder = dataFolder();
    }
    void TearDown() override {
        core::resetSession();
        CompanyFixture::TearDown();
    }

    // Lines written as other code may have left them: straight into buh2.db.
    void addLines(const QList<Line> &lines) {
        // Values are placed by the field positions of the table's own definition, so the column
        // order does not matter here. Fields not named below stay null.
        const db::TableDef def = db::Folder::tableDef(dataFolder(), "buh2.db");
        QList<QVariantList> rows;
        int n = 0;
        for (const Line &l : lines) {
            QVariantList row(def.fields.size());
            row[def.fieldIndex("Dtip")] = 1;
            row[def.fieldIndex("Dnum")] = 1;
            // The count restarts at 1 with each call, so a test adds its lines in a single call.
            // lineAmounts() uses this number to tell the lines apart.
            row[def.fieldIndex("Tekstas")] = QString::number(++n);  // one key each
            row[def.fieldIndex("Bsask")] = l.Bsask;
            row[def.fieldIndex("Rdata")] = l.Rdata;
            row[def.fieldIndex("Pkodas")] = l.Pkodas;
            row[def.fieldIndex("Sapoz")] = l.Sapoz;
            row[def.fieldIndex("Suma")] = l.Suma;
            row[def.fieldIndex("Projekt")] = l.Projekt;
            row[def.fieldIndex("Objekt")] = l.Objekt;
            rows.append(row);
        }
        testsupport::AppendValueRows(dataFolder(), "buh2.db", rows);
    }
    void addTurnover(const char *bsask, const char *month, double debit, double credit) {
        testsupport::AppendRow(dataFolder(), "dkapm.db",
                               {{"Bsask", bsask}, {"Data", month}, {"Dsuma", debit}, {"Ksuma", credit}});
    }
    Turnovers turnovers() {
        Turnovers out;
        for (const testsupport::StoredRow &t : testsupport::ReadRows(dataFolder(), "dkapm.db"))
            out[{t.text("Bsask"), t.text("Data"), int(t.integer("Pkodas")), t.text("Projekt"), t.text("Objekt")}] = {
                QString::number(t.number("Dsuma"), 'f', 2), QString::number(t.number("Ksuma"), 'f', 2)};
        return out;
    }
    std::map<QString, double> lineAmounts() {
        // Amounts stay doubles and are compared exactly, so a rounded line must hold the same
        // value as the literal 1.01, not one close to it.
        std::map<QString, double> out;
        for (const testsupport::StoredRow &t : testsupport::ReadRows(dataFolder(), "buh2.db"))
            out[t.text("Tekstas")] = t.number("Suma");
        return out;
    }
    void expectTurnoversEqualLines() {
        const auto differences = core::CompareTurnoversWithLines(dataFolder());
        for (const auto &d : differences)
            ADD_FAILURE() << d.toString().toStdString();
    }
};

TEST_F(TurnoverRebuild, LinesAddUpPerAccountMonthDepartmentProjectAndObject) {
    addTurnover("6000", "2024.03", 999, 999);  // stale: replaced, not added to
    addTurnover("9999", "2020.01", 5, 0);      // no lines: gone
    // For 6000 in March without department, project or object the debit is 10 + 2.5 = 12.50 and
    // the credit 7 + 0.5 + 0.25 = 7.75. The other lines differ in some part of the key and get
    // rows of their own. Debit and credit need not balance, since each account is added up by
    // itself.
    addLines({
        {"6000", "2024.03.01", QVariant(), 1, 10},
        {"6000", "2024.03.31", QVariant(), 1, 2.5},   // last day counts in its own month
        {"6000", "2024.04.01", QVariant(), 1, 1},     // another month
        {"6000", "2024.03.15", 3, 1, 4},              // another department
        {"6000", "2024.03.15", QVariant(), 2, 7},     // credit
        {"6000", "2024.03.15", QVariant(), 3, 0.5},   // any side but 1 is credit
        {"6000", "2024.03.15", QVariant(), 0, 0.25},
        {"6000", "2024.03.20", QVariant(), 1, 1, "P1"},
        {"6000", "2024.03.20", QVariant(), 1, 2, "P1", "O1"},
        {"2410", "2024.03.02", QVariant(), 2, 16.5},
    });
    Recorder progress;
    const ledger::RebuildResult r = ledger::RecalculateLedgerBalances(&progress, dataFolder());
    EXPECT_FALSE(r.cancelled);
    EXPECT_EQ(r.lines, 10);

    const Turnovers expected{
        {{"2410", "2024.03", 0, "", ""}, {"0.00", "16.50"}},
        {{"6000", "2024.03", 0, "", ""}, {"12.50", "7.75"}},
        {{"6000", "2024.03", 0, "P1", ""}, {"1.00", "0.00"}},
        {{"6000", "2024.03", 0, "P1", "O1"}, {"2.00", "0.00"}},
        {{"6000", "2024.03", 3, "", ""}, {"4.00", "0.00"}},
        {{"6000", "2024.04", 0, "", ""}, {"1.00", "0.00"}},
    };
    EXPECT_EQ(turnovers(), expected);
    expectTurnoversEqualLines();
    EXPECT_EQ(progress.captions, QStringList{QStringLiteral("Prašom palaukti - skaičiuoju...")});
    // start() comes once, with the number of lines as its total, and the last step() reaches that
    // total.
    EXPECT_EQ(progress.totals, QList<qint64>{10});
    EXPECT_EQ(progress.last, 10);
    EXPECT_EQ(progress.finished, 1);
}

TEST_F(TurnoverRebuild, EmptyBookGivesEmptyTurnovers) {
    addTurnover("6000", "2024.03", 1, 2);
    // A null progress is accepted, and with no lines to add up the old turnover row has to go.
    const ledger::RebuildResult r = ledger::RecalculateLedgerBalances(nullptr, dataFolder());
    EXPECT_EQ(r.lines, 0);
    EXPECT_TRUE(turnovers().empty());
}

// Lines end with 2 decimals and each turnover is rounded after every
// addition: three lines of 0.004 leave 0.00, not the 0.01 of their exact sum.
// The turnovers stay equal to the rounded lines where adding the raw amounts
// would not: 1.005 + 2.005 (3.01 in binary), -1 + 0.005 (-1.00 rounding away).
TEST_F(TurnoverRebuild, LinesAreRoundedAndTurnoversRoundedAfterEachAddition) {
    addLines({
        {"6000", "2024.05.02", QVariant(), 1, 0.004},
        {"6000", "2024.05.03", QVariant(), 1, 0.004},
        {"6000", "2024.05.04", QVariant(), 1, 0.004},
        {"2410", "2024.05.02", QVariant(), 2, 1.005},
        {"2410", "2024.05.03", QVariant(), 2, 2.005},
        {"5000", "2024.05.03", QVariant(), 2, 12.34},
        {"7000", "2024.05.01", QVariant(), 1, -1},
        {"7000", "2024.05.02", QVariant(), 1, 0.005},
    });
    const ledger::RebuildResult r = ledger::RecalculateLedgerBalances(nullptr, dataFolder());
    // The three lines of 0.004 change, and so do 1.005, 2.005 and 0.005; 12.34 and -1 already have
    // two decimals and are not counted.
    EXPECT_EQ(r.linesRounded, 6);

    // In binary 1.005 and 2.005 lie slightly below the half, so rounding their exact values would
    // give 1.00 and 2.00. The expected 1.01 and 2.01 need a rounding that takes them as the
    // decimals they were written as.
    const std::map<QString, double> expectedLines{{"1", 0},     {"2", 0},  {"3", 0},   {"4", 1.01},
                                                  {"5", 2.01}, {"6", 12.34}, {"7", -1}, {"8", 0.01}};
    EXPECT_EQ(lineAmounts(), expectedLines);
    // 2410 is 1.01 + 2.01 = 3.02 and 7000 is -1.00 + 0.01 = -0.99. 6000 comes to zero on both
    // sides but still has its row.
    const Turnovers expected{
        {{"2410", "2024.05", 0, "", ""}, {"0.00", "3.02"}},
        {{"5000", "2024.05", 0, "", ""}, {"0.00", "12.34"}},
        {{"6000", "2024.05", 0, "", ""}, {"0.00", "0.00"}},
        {{"7000", "2024.05", 0, "", ""}, {"-0.99", "0.00"}},
    };
    EXPECT_EQ(turnovers(), expected);
    expectTurnoversEqualLines();
}

TEST_F(TurnoverRebuild, CancelLeavesTurnoversAndLinesAsTheyWere) {
    addTurnover("6000", "2024.03", 1, 2);
    // 10.004 would turn into 10.00 if the lines were already rounded when the cancel took effect,
    // and the stored turnover does not match these lines, so a half-done run would show in one
    // table or the other.
    addLines({{"6000", "2024.03.01", QVariant(), 1, 10.004}, {"2410", "2024.03.01", QVariant(), 2, 10}});
    const Turnovers before = turnovers();
    const auto linesBefore = lineAmounts();

    Recorder cancelling(true);
    const ledger::RebuildResult r = ledger::RecalculateLedgerBalances(&cancelling, dataFolder());
    EXPECT_TRUE(r.cancelled);
    // finish() has to come once after a cancel too.
    EXPECT_EQ(cancelling.finished, 1);
    EXPECT_EQ(turnovers(), before);
    EXPECT_EQ(lineAmounts(), linesBefore);

    // The next full run builds them.
    EXPECT_FALSE(ledger::RecalculateLedgerBalances(nullptr, dataFolder()).cancelled);
    expectTurnoversEqualLines();
}

// Accounts differing only in case are one turnover row, as the table's key
// compares them; a line without a date can have no row at all.
TEST_F(TurnoverRebuild, KeysCompareAsTheTurnoverIndexDoes) {
    addLines({
        {"A100", "2024.03.01", QVariant(), 1, 1},
        {"a100", "2024.03.02", QVariant(), 1, 2},
        {"A100", "", QVariant(), 1, 0},
    });
    const ledger::RebuildResult r = ledger::RecalculateLedgerBalances(nullptr, dataFolder());
    EXPECT_EQ(r.linesWithoutKey, 1);
    const Turnovers t = turnovers();
    ASSERT_EQ(t.size(), 1u);
    // The debits of both spellings together, 1 + 2. Which spelling the row keeps is not checked.
    EXPECT_EQ(t.begin()->second.first, "3.00");
}

}  // namespace
