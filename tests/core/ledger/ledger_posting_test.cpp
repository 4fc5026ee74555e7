/*
 * Posts ledger operations into the tables of a test company and checks that headers, lines,
 * history and turnovers agree afterwards. Buh1.db holds the headers, buh2.db the lines, dkapm.db
 * the turnovers by account, month, department, project and object, and bh1.db and bh2.db what a
 * replaced or removed operation leaves in history. Tests work through single calls, with the
 * header before the lines when an operation is saved again, or through ReplaceOperation and
 * RemoveOperation. The fixture reads the tables back and works the turnovers out from the lines,
 * to compare them with the stored ones.
 */
#include "support/company_fixture.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/ledger/ledger_posting.h"
#include "core/ledger/turnover_check.h"
#include "core/lock_wait.h"
#include "core/messages.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"

#include <map>
#include <tuple>

namespace {

using TurnoverKey = std::tuple<QString, QString, int, QString, QString>;  // account, month, dept, project, object
using Turnovers = std::map<TurnoverKey, std::pair<double, double>>;       // debit, credit

class PostingTest : public testsupport::CompanyFixture {
protected:
    // The base class goes first because the data folder used below comes from it. User 7 and the
    // set time 2026-03-04 10:11:12 come back in the tests as dvieta, vartotojas, kdata, keitdata
    // and keitlaikas.
    void SetUp() override {
        CompanyFixture::SetUp();
        core::resetSession();
        core::resetCompanySettings();
        core::session().dataFolder = dataFolder();
        core::session().userId = 7;
        core::setClock(QDateTime(QDate(2026, 3, 4), QTime(10, 11, 12)));
    }
    void TearDown() override {
        // The posting object can hold tables open between calls, so they are closed before the
        // base class tears the company down.
        posting_.CloseLookupTables();
        core::setClock(QDateTime());
        core::resetSession();
        CompanyFixture::TearDown();
    }

    core::LedgerPosting &p() { return posting_; }
    core::LedgerPosting posting_;

    // Every row of a table as text by field name.
    std::vector<QVariantMap> rows(const QString &table) {
        // Field names are lower-cased below, so callers must ask for them in lower case. A wrong
        // name gives an empty text, and through num() a 0, instead of an error.
        db::Table t(dataFolder(), table);
        t.open();
        std::vector<QVariantMap> out;
        for (t.first(); !t.eof(); t.next()) {
            QVariantMap m;
            for (int i = 0; i < t.fieldCount(); ++i)
                m[t.fieldByPos(i).name().toLower()] = t.fieldByPos(i).asString();
            out.push_back(m);
        }
        return out;
    }

    static double num(const QVariantMap &m, const char *f) { return m.value(f).toString().toDouble(); }

    // The turnovers the current lines give, and the stored ones (zero rows left out).
    Turnovers linesTurnovers() {
        Turnovers t;
        // The month is the first seven characters of the line's date, 2026.01 of 2026.01.20. An
        // empty department counts as 0, and a side other than 1 is credit.
        for (const auto &l : rows("buh2.db")) {
            auto &v = t[{l["bsask"].toString(), l["rdata"].toString().left(7), l["pkodas"].toInt(),
                         l["projekt"].toString(), l["objekt"].toString()}];
            (l["sapoz"].toInt() == 1 ? v.first : v.second) += num(l, "suma");
        }
        return dropZeros(t);
    }
    Turnovers storedTurnovers() {
        Turnovers t;
        // Rows are assigned, not added, which relies on the table holding one row for a key.
        for (const auto &r : rows("dkapm.db"))
            t[{r["bsask"].toString(), r["data"].toString(), r["pkodas"].toInt(), r["projekt"].toString(),
               r["objekt"].toString()}] = {num(r, "dsuma"), num(r, "ksuma")};
        return dropZeros(t);
    }
    static Turnovers dropZeros(Turnovers t) {
        // Sums of doubles drift, so rounding to cents comes first; it lets the maps be compared
        // exactly and makes a balance that came back to nothing a true zero. erase() returns the
        // next entry, so the loop head must not step.
        for (auto it = t.begin(); it != t.end();) {
            it->second.first = qRound64(it->second.first * 100) / 100.0;
            it->second.second = qRound64(it->second.second * 100) / 100.0;
            if (it->second.first == 0 && it->second.second == 0)
                it = t.erase(it);
            else
                ++it;
        }
        return t;
    }
};

// The two posts to 2410 differ in the day but not in the month and give one line of 120.15. Three
// posts of 0.004 to 5000 stay at 0.00, since the line is rounded after each, while 0.012 in one
// post to 5001 gives 0.01.
TEST_F(PostingTest, EqualKeysAddUpInLineAndTurnover) {
    db::Transaction tx;
    p().WriteOperationHeader(2, 15, "2026.01.20", "2026.01.20", "Pardavimas", "AB 15");
    p().PostOperationLine(2, 15, "2410", "Pirkėjas", "", 1, "2026.01.20", 100.10, "", "");
    p().PostOperationLine(2, 15, "2410", "Pirkėjas", "", 1, "2026.01.25", 20.05, "", "");
    p().PostOperationLine(2, 15, "5000", "Pajamos", "3", 2, "2026.01.20", 0.004, "P1", "O1");
    p().PostOperationLine(2, 15, "5000", "Pajamos", "3", 2, "2026.01.20", 0.004, "P1", "O1");
    p().PostOperationLine(2, 15, "5000", "Pajamos", "3", 2, "2026.01.20", 0.004, "P1", "O1");
    p().PostOperationLine(2, 15, "5001", "Pajamos", "3", 7, "2026.01.20", 0.012, "P1", "O1");
    tx.commit();

    const auto lines = rows("buh2.db");
    ASSERT_EQ(lines.size(), 3u);
    std::map<QString, QVariantMap> byAccount;
    for (const auto &l : lines)
        byAccount[l["bsask"].toString()] = l;
    EXPECT_DOUBLE_EQ(num(byAccount["2410"], "suma"), 120.15);
    EXPECT_EQ(byAccount["2410"]["rdata"].toString(), "2026.01.20");  // keeps its first date
    EXPECT_EQ(byAccount["2410"]["pkodas"].toString(), "");           // no department written
    EXPECT_DOUBLE_EQ(num(byAccount["5000"], "suma"), 0.0);           // rounded after every post
    EXPECT_EQ(byAccount["5000"]["pkodas"].toString(), "3");
    EXPECT_DOUBLE_EQ(num(byAccount["5001"], "suma"), 0.01);

    const Turnovers stored = storedTurnovers();
    // 5000 has no entry here because its turnover is zero on both sides and dropZeros() takes it
    // out.
    const Turnovers expected{{{"2410", "2026.01", 0, "", ""}, {120.15, 0}},
                             {{"5001", "2026.01", 3, "P1", "O1"}, {0, 0.01}}};  // side 7 is credit
    EXPECT_EQ(stored, expected);
    EXPECT_EQ(rows("Buh1.db").size(), 1u);
}

TEST_F(PostingTest, AmountsRoundHalfAwayAsTyped) {
    // As doubles, 1.005 and 2.675 lie just below the half, so rounding the binary number would
    // give 1.00 and 2.67. The expected amounts follow the decimal digits, and a negative half also
    // goes away from zero.
    const std::pair<double, double> cases[] = {{1.005, 1.01}, {2.675, 2.68}, {-1.005, -1.01}, {0.0049, 0}, {-0.015, -0.02}};
    int n = 0;
    for (const auto &[amount, stored] : cases) {
        // Each case gets its own operation number, as equal keys would add up into one line.
        ++n;
        p().PostOperationLine(1, n, "6000", "", "", 1, "2026.02.01", amount, "", "");
        db::Table t(dataFolder(), "buh2.db");
        t.open();
        t.setIndexFields("Dtip;Dnum");
        ASSERT_TRUE(t.findKey({1, n}));
        EXPECT_DOUBLE_EQ(t.field("Suma").asFloat(), stored) << amount;
    }
}

TEST_F(PostingTest, TurnoversFollowTheStoredLinesNotTheTypedAmounts) {
    // Amounts with a third decimal: each line is stored rounded on its own,
    // so -1 and 0.005 in two operations are -1.00 and 0.01 (-0.99 together),
    // while adding the typed amounts would give round(-0.995) = -1.00.
    p().PostOperationLine(1, 1, "6000", "", "", 1, "2026.02.01", 1.01, "", "");
    p().PostOperationLine(1, 1, "6000", "", "", 1, "2026.02.01", 2.005, "", "");
    p().PostOperationLine(1, 2, "6000", "", "", 1, "2026.02.01", -1, "", "");
    p().PostOperationLine(1, 4, "6000", "", "", 1, "2026.02.01", 0.005, "", "");
    // Rounded after each post, this credit line stays at 0.00; the typed sum of 0.008 would have
    // put 0.01 into the turnover.
    p().PostOperationLine(1, 3, "6000", "", "", 2, "2026.02.01", 0.004, "", "");
    p().PostOperationLine(1, 3, "6000", "", "", 2, "2026.02.01", 0.004, "", "");
    EXPECT_EQ(storedTurnovers(), linesTurnovers());
    EXPECT_TRUE(core::CompareTurnoversWithLines(dataFolder()).isEmpty());
}

TEST_F(PostingTest, EmptyProjectBecomesZeroWhenTheOptionSaysSo) {
    // With this option an empty project is stored as 0, so the two posts below share a key and
    // make one line of 10. SetUp resets the settings for the next test.
    core::companySettings().Pirkimai_Projektas = "0";
    p().WriteOperationHeader(1, 1, "2026.02.01", "2026.02.01", "", "");
    p().PostOperationLine(1, 1, "6000", "", "", 1, "2026.02.01", 5, "", "");
    p().PostOperationLine(1, 1, "6000", "", "", 1, "2026.02.01", 5, "0", "");
    const auto lines = rows("buh2.db");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["projekt"].toString(), "0");
    EXPECT_EQ(storedTurnovers(), (Turnovers{{{"6000", "2026.02", 0, "0", ""}, {10, 0}}}));
}

TEST_F(PostingTest, ReplacedOperationGoesToHistoryAndLeavesTheTurnovers) {
    // The expense item goes into the header as rpoz. It is cleared before the second save, so
    // history shows 4 and the new header 0.
    core::session().expenseItem = "4";
    p().WriteOperationHeader(3, 8, "2026.02.10", "2026.02.11", "Senas", "PI-8");
    p().PostOperationLine(3, 8, "6000", "Prekės", "2", 1, "2026.02.11", 50, "", "");
    p().PostOperationLine(3, 8, "4430", "Tiekėjas", "", 2, "2026.02.11", 50, "", "");
    p().PostOperationLine(4, 1, "6000", "Kita", "2", 1, "2026.02.11", 30, "", "");  // another operation

    core::session().expenseItem.clear();
    db::Transaction tx;
    // Writing a header for an existing operation moves the old header and its lines to history and
    // takes their amounts out of the turnovers. It has to come before the new lines, because
    // PostOperationLine adds to an equal line and does not clear it.
    p().WriteOperationHeader(3, 8, "2026.02.12", "2026.03.01", "Naujas", "PI-8");
    p().PostOperationLine(3, 8, "6000", "Prekės", "2", 1, "2026.03.01", 45, "", "");
    tx.commit();

    const auto history = rows("bh1.db");
    ASSERT_EQ(history.size(), 1u);
    const QVariantMap &h = history[0];
    EXPECT_EQ(h["dtip"].toString(), "3");
    EXPECT_EQ(h["dnum"].toString(), "8");
    EXPECT_EQ(h["odata"].toString(), "2026.02.10");
    EXPECT_EQ(h["rdata"].toString(), "2026.02.11");
    EXPECT_EQ(h["koment"].toString(), "Senas");
    EXPECT_EQ(h["dvieta"].toString(), "7");
    EXPECT_EQ(h["kdata"].toString(), "2026.03.04");
    EXPECT_EQ(h["dokumentas"].toString(), "PI-8");
    EXPECT_EQ(h["rpoz"].toString(), "4");
    EXPECT_EQ(h["vartotojas"].toString(), "7");
    EXPECT_EQ(h["keitdata"].toString(), "2026.03.04");
    EXPECT_EQ(h["keitlaikas"].toString(), "10:11:12");
    // This number ties the old lines in bh2.db to their header, and the posting object keeps the
    // last one given.
    EXPECT_EQ(h["bh1nr"].toInt(), p().LastHistoryNumber);
    EXPECT_GT(p().LastHistoryNumber, 0);

    const auto oldLines = rows("bh2.db");
    ASSERT_EQ(oldLines.size(), 2u);
    double total = 0;
    for (const auto &l : oldLines) {
        EXPECT_EQ(l["bh1nr"].toInt(), p().LastHistoryNumber);
        EXPECT_EQ(l["dnum"].toString(), "8");
        EXPECT_EQ(l["rdata"].toString(), "2026.02.11");
        total += num(l, "suma");
    }
    EXPECT_DOUBLE_EQ(total, 100);

    const auto headers = rows("Buh1.db");
    ASSERT_EQ(headers.size(), 1u);
    EXPECT_EQ(headers[0]["koment"].toString(), "Naujas");
    EXPECT_EQ(headers[0]["rpoz"].toString(), "0");
    // The 30 belongs to operation 4/1, which shares the key of the replaced line, so a removal by
    // key alone would lose it. 4430 went to zero and is dropped. The 45 stands in March because
    // the line's own date gives the month, not the header's first date.
    EXPECT_EQ(storedTurnovers(), (Turnovers{{{"6000", "2026.02", 2, "", ""}, {30, 0}},
                                            {{"6000", "2026.03", 2, "", ""}, {45, 0}}}));
    EXPECT_EQ(storedTurnovers(), linesTurnovers());
}

// A sequence of document saves and deletions; turnovers must follow the lines.
struct Step {
    // A Save writes the header and then the lines, so a repeated dnum replaces the operation. A
    // Delete uses just the dnum, and its date and lines stay empty.
    enum Kind { Save, Delete } kind;
    int dnum;
    QString date;
    std::vector<std::tuple<QString, QString, int, double>> lines;  // account, dept, side, amount
};
struct Scenario {
    const char *name;
    std::vector<Step> steps;
};

class TurnoverScenarios : public PostingTest, public ::testing::WithParamInterface<Scenario> {};

TEST_P(TurnoverScenarios, TurnoversEqualTheLines) {
    for (const Step &s : GetParam().steps) {
        // One transaction for each step, checked after its commit, so a mismatch shows at the step
        // that caused it.
        db::Transaction tx;
        if (s.kind == Step::Save) {
            p().WriteOperationHeader(2, s.dnum, s.date, s.date, "", "");
            for (const auto &[acc, dept, side, amount] : s.lines)
                p().PostOperationLine(2, s.dnum, acc, "T", dept, side, s.date, amount, "", "");
        } else {
            db::Table h(dataFolder(), "Buh1.db");
            h.open();
            h.setIndexFields("Dtip;Dnum");
            // One scenario deletes operation 3, which it has not saved: the missing header is
            // passed over, and moving its lines must leave the turnovers as they are.
            if (h.findKey({2, s.dnum}))
                h.remove();
            h.close();
            p().MoveOperationLinesToHistory(2, s.dnum);
        }
        tx.commit();
        EXPECT_EQ(storedTurnovers(), linesTurnovers()) << GetParam().name;
        EXPECT_TRUE(core::CompareTurnoversWithLines(dataFolder()).isEmpty()) << GetParam().name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Posting, TurnoverScenarios,
    ::testing::Values(
        Scenario{"resave", {{Step::Save, 1, "2026.01.05", {{"2410", "", 1, 121}, {"5000", "", 2, 100}, {"4492", "", 2, 21}}},
                            {Step::Save, 1, "2026.01.05", {{"2410", "", 1, 242}, {"5000", "", 2, 200}, {"4492", "", 2, 42}}},
                            {Step::Save, 1, "2026.01.05", {{"2410", "", 1, 242}, {"5000", "", 2, 200}, {"4492", "", 2, 42}}}}},
        Scenario{"moved month", {{Step::Save, 1, "2026.01.31", {{"2410", "1", 1, 10.55}, {"5000", "1", 2, 10.55}}},
                                 {Step::Save, 2, "2026.01.15", {{"2410", "1", 1, 3}, {"5000", "1", 2, 3}}},
                                 {Step::Save, 1, "2026.02.01", {{"2410", "1", 1, 10.55}, {"5000", "1", 2, 10.55}}}}},
        Scenario{"delete", {{Step::Save, 1, "2026.04.01", {{"2410", "", 1, 5}, {"2410", "", 1, 6}, {"5000", "", 2, 11}}},
                            {Step::Save, 2, "2026.04.02", {{"2410", "", 1, 1}, {"5000", "", 2, 1}}},
                            {Step::Delete, 1, "", {}},
                            {Step::Delete, 3, "", {}}}},
        Scenario{"negative and cents", {{Step::Save, 9, "2026.05.05", {{"2410", "", 1, -0.015}, {"5000", "", 2, 0.333}}},
                                        {Step::Save, 9, "2026.05.06", {{"2410", "", 1, 0.335}}}}}),
    [](const auto &info) {
        // gtest takes letters, digits and underscores in a test name, so the blanks have to be
        // replaced.
        QString n = info.param.name;
        return n.replace(' ', '_').toStdString();
    });

TEST_F(PostingTest, FlagSetsOnlyAnExistingHeader) {
    p().WriteOperationHeader(5, 1, "2026.01.01", "2026.01.01", "", "");
    p().FlagOperationHeader(5, 1);
    // There is no header 5/2; the call must neither fail nor create one.
    p().FlagOperationHeader(5, 2);
    const auto headers = rows("Buh1.db");
    ASSERT_EQ(headers.size(), 1u);
    EXPECT_EQ(headers[0]["rpoz"].toString(), "1");
}

// ---------------------------------------------------------------- the one path

// Answers every question with "Ne" and remembers the texts.
class NoPrompter : public core::Prompter {
public:
    void message(core::MessageKind, const QString &, const QString &text) override { texts << text; }
    // Answering No keeps a test from waiting on a lock without end, and the kept text lets it
    // check what was asked and how often.
    core::Answer ask(const QString &, const QString &text, bool) override {
        texts << text;
        return core::Answer::No;
    }
    bool input(const QString &, const QString &, QString *) override { return false; }
    QStringList texts;
};

core::OperationLine line(const char *account, int side, double amount, const char *dept = "") {
    core::OperationLine l;
    l.Bsask = account;
    l.Sapoz = side;
    l.Suma = amount;
    l.Pkodas = dept;
    return l;
}

core::OperationHeader header(int dtip, int dnum, const char *date, const char *koment = "") {
    core::OperationHeader h;
    h.Dtip = dtip;
    h.Dnum = dnum;
    h.Odata = date;
    h.Rdata = date;
    h.Koment = koment;
    return h;
}

TEST_F(PostingTest, CardReplacementKeepsOtherHeaderFieldsAndHistoryTakesEveryField) {
    {
        // The row is written directly, so that it holds Upoz, Pkodas and Rpoz values that the
        // header built below does not set.
        db::Table h(dataFolder(), "Buh1.db");
        h.open();
        QVariantList row(h.fieldCount());
        row[h.fieldPos("Dtip")] = 1;
        row[h.fieldPos("Dnum")] = 4;
        row[h.fieldPos("Odata")] = "2026.01.02";
        row[h.fieldPos("Rpoz")] = 3;
        row[h.fieldPos("Upoz")] = "U";
        row[h.fieldPos("Pkodas")] = 12;
        row[h.fieldPos("Otip")] = 1;
        h.appendRecord(row);
    }
    p().PostOperationLine(1, 4, "6000", "", "", 1, "2026.01.02", 10, "", "");
    p().PostOperationLine(1, 4, "2710", "", "", 2, "2026.01.02", 10, "", "");

    core::OperationHeader hv = header(1, 4, "2026.02.03", "Taisyta");
    hv.Dokumentas = "D-1";
    db::Transaction tx;
    // The last argument says that an existing operation is being edited. Card mode writes the
    // edited fields and leaves rpoz, upoz and pkodas as they were, while history takes the old row
    // with those fields and its old Otip.
    p().ReplaceOperation(hv, {line("6000", 1, 7.5, "2"), line("2710", 2, 7.5)}, core::HeaderFields::Card, true);
    tx.commit();

    const auto headers = rows("Buh1.db");
    ASSERT_EQ(headers.size(), 1u);
    const QVariantMap &h = headers[0];
    EXPECT_EQ(h["koment"].toString(), "Taisyta");
    EXPECT_EQ(h["odata"].toString(), "2026.02.03");
    EXPECT_EQ(h["dokumentas"].toString(), "D-1");
    EXPECT_EQ(h["dvieta"].toString(), "7");
    EXPECT_EQ(h["kdata"].toString(), "2026.03.04");
    EXPECT_EQ(h["otip"].toString(), "");  // the box was left unchecked
    EXPECT_EQ(h["rpoz"].toString(), "3");
    EXPECT_EQ(h["upoz"].toString(), "U");
    EXPECT_EQ(h["pkodas"].toString(), "12");

    const auto history = rows("bh1.db");
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0]["otip"].toString(), "1");
    EXPECT_EQ(history[0]["upoz"].toString(), "U");
    EXPECT_EQ(history[0]["pkodas"].toString(), "12");
    EXPECT_EQ(history[0]["odata"].toString(), "2026.01.02");
    EXPECT_EQ(history[0]["lauk10"].toString(), "");
    for (const auto &l : rows("bh2.db"))
        EXPECT_EQ(l["bh1nr"].toInt(), history[0]["bh1nr"].toInt());
    EXPECT_EQ(rows("bh2.db").size(), 2u);
    EXPECT_EQ(rows("buh2.db").size(), 2u);
    EXPECT_TRUE(core::CompareTurnoversWithLines(dataFolder()).isEmpty());
    // The 10 posted in January is gone from both accounts, and the new amounts stand in February.
    // The line without a department is kept under 0.
    EXPECT_EQ(storedTurnovers(), (Turnovers{{{"6000", "2026.02", 2, "", ""}, {7.5, 0}},
                                            {{"2710", "2026.02", 0, "", ""}, {0, 7.5}}}));
}

TEST_F(PostingTest, NewCardOperationMarksClosingOnlyForManualOperations) {
    // Both headers ask for Otip 1, but it is stored for type 1 and stays empty for type 2. The
    // sale also shows that a header is written when there are no lines.
    core::OperationHeader manual = header(1, 1, "2026.01.05");
    manual.Otip = 1;
    core::OperationHeader sale = header(2, 1, "2026.01.05");
    sale.Otip = 1;
    p().ReplaceOperation(manual, {line("6000", 1, 1), line("5000", 2, 1)}, core::HeaderFields::Card);
    p().ReplaceOperation(sale, {}, core::HeaderFields::Card);
    std::map<QString, QString> otip;
    for (const auto &h : rows("Buh1.db"))
        otip[h["dtip"].toString()] = h["otip"].toString();
    EXPECT_EQ(otip["1"], "1");
    EXPECT_EQ(otip["2"], "");
    EXPECT_TRUE(rows("bh1.db").empty());
}

TEST_F(PostingTest, EditedOperationDeletedMeanwhileIsRefusedAndNothingWritten) {
    db::Transaction tx;
    try {
        // The closing true makes a missing header an error; without it a call like this one writes
        // a new operation, as in the test before.
        p().ReplaceOperation(header(1, 9, "2026.01.05"), {line("6000", 1, 1)}, core::HeaderFields::Card, true);
        FAIL() << "no refusal";
    } catch (const db::DbError &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("Operacijos nebėra žurnale: ji buvo pašalinta."));
    }
    tx.rollback();
    EXPECT_TRUE(rows("Buh1.db").empty());
    EXPECT_TRUE(rows("buh2.db").empty());
}

TEST_F(PostingTest, PostingReplacementBehavesAsTheHeaderService) {
    core::session().expenseItem = "5";
    // Posting mode fills rpoz from the session, as WriteOperationHeader does. The second call
    // finds the operation already there and moves it to history without being told that this is an
    // edit.
    p().ReplaceOperation(header(3, 2, "2026.01.05", "A"), {line("6000", 1, 4), line("4430", 2, 4)},
                         core::HeaderFields::Posting);
    p().ReplaceOperation(header(3, 2, "2026.01.06", "B"), {line("6000", 1, 6), line("4430", 2, 6)},
                         core::HeaderFields::Posting);
    const auto headers = rows("Buh1.db");
    ASSERT_EQ(headers.size(), 1u);
    EXPECT_EQ(headers[0]["koment"].toString(), "B");
    EXPECT_EQ(headers[0]["rpoz"].toString(), "5");
    EXPECT_EQ(rows("bh1.db").size(), 1u);
    EXPECT_EQ(rows("bh2.db").size(), 2u);
    EXPECT_EQ(storedTurnovers(), (Turnovers{{{"6000", "2026.01", 0, "", ""}, {6, 0}},
                                            {{"4430", "2026.01", 0, "", ""}, {0, 6}}}));
}

TEST_F(PostingTest, RemovalTakesHeaderLinesAndTurnoversOut) {
    p().ReplaceOperation(header(1, 3, "2026.01.05"), {line("6000", 1, 4), line("4430", 2, 4)},
                         core::HeaderFields::Card);
    p().ReplaceOperation(header(1, 4, "2026.01.05"), {line("6000", 1, 1), line("4430", 2, 1)},
                         core::HeaderFields::Card);
    EXPECT_TRUE(p().RemoveOperation(1, 3));
    // The second call finds no header and returns false; the history counts below would be higher
    // if it had moved anything again.
    EXPECT_FALSE(p().RemoveOperation(1, 3));
    EXPECT_EQ(rows("Buh1.db").size(), 1u);
    EXPECT_EQ(rows("bh1.db").size(), 1u);
    EXPECT_EQ(rows("bh2.db").size(), 2u);
    EXPECT_EQ(storedTurnovers(), (Turnovers{{{"6000", "2026.01", 0, "", ""}, {1, 0}},
                                            {{"4430", "2026.01", 0, "", ""}, {0, 1}}}));
    EXPECT_TRUE(core::CompareTurnoversWithLines(dataFolder()).isEmpty());
}

TEST_F(PostingTest, TurnoverHeldByAnotherCursorRefusesTheReplacement) {
    p().ReplaceOperation(header(1, 3, "2026.01.05"), {line("6000", 1, 4), line("4430", 2, 4)},
                         core::HeaderFields::Card);
    const int saved = core::lockProbeIntervalMs();
    // A short interval between tries at the lock keeps the test quick; the earlier value is put
    // back below.
    core::setLockProbeIntervalMs(1);
    NoPrompter prompter;
    core::ScopedPrompter scoped(&prompter);
    db::Table holder(dataFolder(), "dkapm.db");
    holder.open();
    holder.first();  // 4430 sorts first
    // The edit holds the record until cancel(), and the replacement has to change this same
    // turnover, so it runs into the lock.
    holder.edit();

    db::Transaction tx;
    try {
        p().ReplaceOperation(header(1, 3, "2026.01.05"), {line("6000", 1, 5), line("4430", 2, 5)},
                             core::HeaderFields::Card, true);
        FAIL() << "no refusal";
    } catch (const db::DbError &e) {
        EXPECT_EQ(e.code(), db::ErrorCode::RecordLocked);
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("Įrašas užblokuotas"));
    }
    // The rollback undoes what the replacement wrote before it met the lock, so the turnovers
    // below are still 4 and not 5, and history is empty.
    tx.rollback();
    holder.cancel();
    core::setLockProbeIntervalMs(saved);
    ASSERT_EQ(prompter.texts.size(), 1);
    EXPECT_TRUE(prompter.texts[0].startsWith(QStringLiteral("Įrašas lentelėje dkapm.db")));
    p().CloseLookupTables();
    EXPECT_EQ(storedTurnovers(), (Turnovers{{{"6000", "2026.01", 0, "", ""}, {4, 0}},
                                            {{"4430", "2026.01", 0, "", ""}, {0, 4}}}));
    EXPECT_TRUE(rows("bh1.db").empty());
}

TEST_F(PostingTest, TurnoverCheckNamesEveryDriftedKey) {
    p().ReplaceOperation(header(1, 3, "2026.01.05"), {line("6000", 1, 4, "2"), line("4430", 2, 4)},
                         core::HeaderFields::Card);
    EXPECT_TRUE(core::CompareTurnoversWithLines(dataFolder()).isEmpty());
    p().CloseLookupTables();
    {
        db::Table t(dataFolder(), "dkapm.db");
        t.open();
        for (t.first(); !t.eof(); t.next())
            if (t.field("Bsask").asString() == "6000") {
                t.edit();
                // One cent off the line's 4 is enough to be reported.
                t.field("Dsuma").setValue(4.01);
                t.post();
            }
        // A turnover with no line behind it, to show that the check also looks from the turnovers
        // to the lines.
        t.appendRecord({"9999", "2026.01", 0, "", "", 0.0, 1.0});
    }
    const auto diffs = core::CompareTurnoversWithLines(dataFolder());
    // The untouched 4430 is not named, and the differences come in account order.
    ASSERT_EQ(diffs.size(), 2);
    EXPECT_EQ(diffs[0].Bsask, "6000");
    EXPECT_EQ(diffs[0].Pkodas, 2);
    EXPECT_DOUBLE_EQ(diffs[0].linesDebit, 4);
    EXPECT_DOUBLE_EQ(diffs[0].turnoverDebit, 4.01);
    EXPECT_EQ(diffs[1].Bsask, "9999");
    EXPECT_DOUBLE_EQ(diffs[1].turnoverCredit, 1);
}

// ---------------------------------------------------------------- look-ups

}  // namespace
