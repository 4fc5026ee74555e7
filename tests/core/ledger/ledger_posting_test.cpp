#include "support/company_fixture.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/ledger/ledger_posting.h"
#include "core/messages.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "platform/db/db.h"

#include <map>
#include <tuple>

namespace {

using TurnoverKey = std::tuple<QString, QString, int, QString, QString>;  // account, month, dept, project, object
using Turnovers = std::map<TurnoverKey, std::pair<double, double>>;       // debit, credit

class PostingTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        core::resetSession();
        core::resetCompanySettings();
        core::session().dataFolder = dataFolder();
        core::session().userId = 7;
        core::setClock(QDateTime(QDate(2026, 3, 4), QTime(10, 11, 12)));
    }
    void TearDown() override {
        posting_.CloseLookupTables();
        core::setClock(QDateTime());
        core::resetSession();
        CompanyFixture::TearDown();
    }

    core::LedgerPosting &p() { return posting_; }
    core::LedgerPosting posting_;

    // Every row of a table as text by field name.
    std::vector<QVariantMap> rows(const QString &table) {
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
        for (const auto &l : rows("buh2.db")) {
            auto &v = t[{l["bsask"].toString(), l["rdata"].toString().left(7), l["pkodas"].toInt(),
                         l["projekt"].toString(), l["objekt"].toString()}];
            (l["sapoz"].toInt() == 1 ? v.first : v.second) += num(l, "suma");
        }
        return dropZeros(t);
    }
    Turnovers storedTurnovers() {
        Turnovers t;
        for (const auto &r : rows("dkapm.db"))
            t[{r["bsask"].toString(), r["data"].toString(), r["pkodas"].toInt(), r["projekt"].toString(),
               r["objekt"].toString()}] = {num(r, "dsuma"), num(r, "ksuma")};
        return dropZeros(t);
    }
    static Turnovers dropZeros(Turnovers t) {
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
    const Turnovers expected{{{"2410", "2026.01", 0, "", ""}, {120.15, 0}},
                             {{"5001", "2026.01", 3, "P1", "O1"}, {0, 0.01}}};  // side 7 is credit
    EXPECT_EQ(stored, expected);
    EXPECT_EQ(rows("Buh1.db").size(), 1u);
}

TEST_F(PostingTest, AmountsRoundHalfAwayAsTyped) {
    const std::pair<double, double> cases[] = {{1.005, 1.01}, {2.675, 2.68}, {-1.005, -1.01}, {0.0049, 0}, {-0.015, -0.02}};
    int n = 0;
    for (const auto &[amount, stored] : cases) {
        ++n;
        p().PostOperationLine(1, n, "6000", "", "", 1, "2026.02.01", amount, "", "");
        db::Table t(dataFolder(), "buh2.db");
        t.open();
        t.setIndexFields("Dtip;Dnum");
        ASSERT_TRUE(t.findKey({1, n}));
        EXPECT_DOUBLE_EQ(t.field("Suma").asFloat(), stored) << amount;
    }
}

TEST_F(PostingTest, EmptyProjectBecomesZeroWhenTheOptionSaysSo) {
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
    core::session().expenseItem = "4";
    p().WriteOperationHeader(3, 8, "2026.02.10", "2026.02.11", "Senas", "PI-8");
    p().PostOperationLine(3, 8, "6000", "Prekės", "2", 1, "2026.02.11", 50, "", "");
    p().PostOperationLine(3, 8, "4430", "Tiekėjas", "", 2, "2026.02.11", 50, "", "");
    p().PostOperationLine(4, 1, "6000", "Kita", "2", 1, "2026.02.11", 30, "", "");  // another operation

    core::session().expenseItem.clear();
    db::Transaction tx;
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
    EXPECT_EQ(storedTurnovers(), (Turnovers{{{"6000", "2026.02", 2, "", ""}, {30, 0}},
                                            {{"6000", "2026.03", 2, "", ""}, {45, 0}}}));
    EXPECT_EQ(storedTurnovers(), linesTurnovers());
}

// A sequence of document saves and deletions; turnovers must follow the lines.
struct Step {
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
        db::Transaction tx;
        if (s.kind == Step::Save) {
            p().WriteOperationHeader(2, s.dnum, s.date, s.date, "", "");
            for (const auto &[acc, dept, side, amount] : s.lines)
                p().PostOperationLine(2, s.dnum, acc, "T", dept, side, s.date, amount, "", "");
        } else {
            db::Table h(dataFolder(), "Buh1.db");
            h.open();
            h.setIndexFields("Dtip;Dnum");
            if (h.findKey({2, s.dnum}))
                h.remove();
            h.close();
            p().MoveOperationLinesToHistory(2, s.dnum);
        }
        tx.commit();
        EXPECT_EQ(storedTurnovers(), linesTurnovers()) << GetParam().name;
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
        QString n = info.param.name;
        return n.replace(' ', '_').toStdString();
    });

TEST_F(PostingTest, FlagSetsOnlyAnExistingHeader) {
    p().WriteOperationHeader(5, 1, "2026.01.01", "2026.01.01", "", "");
    p().FlagOperationHeader(5, 1);
    p().FlagOperationHeader(5, 2);
    const auto headers = rows("Buh1.db");
    ASSERT_EQ(headers.size(), 1u);
    EXPECT_EQ(headers[0]["rpoz"].toString(), "1");
}

// ---------------------------------------------------------------- look-ups

}  // namespace
