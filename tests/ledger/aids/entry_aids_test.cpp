#include "ledger/card_fixture.h"

#include "ledger/entry_aids.h"
#include "ledger/operation_card.h"

using namespace ledger;

namespace {

// A buffer line as the tables below write it.
struct Row {
    const char *Bsask;
    double Dsuma = 0, Ksuma = 0;
    int Sapoz = 0;
    double Proc = 0;
    const char *Form = "";
};

LineBuffer buffer(std::initializer_list<Row> rows) {
    LineBuffer out;
    for (const Row &r : rows) {
        BufferLine l;
        l.Bsask = QString::fromLatin1(r.Bsask);
        l.Dsuma = r.Dsuma;
        l.Ksuma = r.Ksuma;
        l.Sapoz = r.Sapoz;
        l.Proc = r.Proc;
        l.Form = QString::fromLatin1(r.Form);
        out << l;
    }
    return out;
}

std::string dump(const LineBuffer &lines) {
    QStringList out;
    for (const BufferLine &l : lines)
        out << QStringLiteral("%1 D%2 K%3 s%4 p%5 '%6'")
                   .arg(l.Bsask)
                   .arg(l.Dsuma)
                   .arg(l.Ksuma)
                   .arg(l.Sapoz)
                   .arg(l.Proc)
                   .arg(l.Form);
    return out.join(QStringLiteral(" | ")).toStdString();
}

TEST(TemplateCode, WholeNumbersUpTo32000AreTemplates) {
    const struct {
        const char *text;
        bool isTemplate;
        int code;
    } cases[] = {{"5", true, 5}, {"32000", true, 32000}, {"32001", false, 0}, {"60100", false, 0},
                 {"abc", true, 0}, {"", true, 0},        {"2410", true, 2410}};
    for (const auto &c : cases) {
        int code = -1;
        EXPECT_EQ(templateCodeOf(QString::fromLatin1(c.text), &code), c.isTemplate) << c.text;
        if (c.isTemplate)
            EXPECT_EQ(code, c.code) << c.text;
    }
}

TEST(ApplyTemplate, AmountTextsGiveAmountsPercentagesAndMarks) {
    const QList<TemplateLine> tpl{{"6110", 1, "100"}, {"4480", 1, "21%"}, {"2410", 2, "x"},  {"6300", 1, "X"},
                                  {"5000", 2, "abc"}, {"5100", 2, "%"},   {"2410", 2, "="},  {"6110", 2, "0"},
                                  {"6300", 2, "12,5"}, {"4480", 2, " 5 %"}};
    LineBuffer lines = buffer({{"5"}, {"9999", 1, 0}});
    EXPECT_EQ(applyTemplate(lines, 0, tpl), 10);
    const LineBuffer expected = buffer({{"6110", 100, 0, 1, 0, "100"},
                                        {"4480", 0, 0, 1, 21, "21%"},
                                        {"2410", 0, 0, 2, 0, "K"},
                                        {"6300", 0, 0, 1, 0, "D"},
                                        {"5000", 0, 0, 2, 0, "abc"},
                                        {"5100", 0, 0, 2, 0, "%"},
                                        {"2410", 0, 0, 2, 0, "="},
                                        {"6110", 0, 0, 2, 0, "0"},
                                        {"6300", 0, 12.5, 2, 0, "12,5"},
                                        {"4480", 0, 0, 2, 5, " 5 %"},
                                        {"9999", 1, 0}});
    EXPECT_EQ(dump(lines), dump(expected));
    LineBuffer untouched = buffer({{"7"}});
    EXPECT_EQ(applyTemplate(untouched, 0, {}), 0);
    EXPECT_EQ(dump(untouched), dump(buffer({{"7"}})));
}

TEST(AmountAids, CreditExitBalancesThenFillsPercentages) {
    const struct {
        const char *name;
        LineBuffer before;
        int row;
        LineBuffer after;
        int standOn;
    } cases[] = {
        {"percentages from the first debit",
         buffer({{"6110", 100, 0, 1}, {"4480", 0, 0, 1, 21}, {"2410", 0, 0, 2, 0, "K"}}), 0,
         buffer({{"6110", 100, 0, 1}, {"4480", 21, 0, 1, 0}, {"2410", 0, 0, 2, 0, "K"}}), 0},
        {"remainder into an empty line's credit",
         buffer({{"6110", 100, 0, 1}, {"4480", 21, 0, 1}, {"2410", 0, 0, 2, 0, "K"}}), 2,
         buffer({{"6110", 100, 0, 1}, {"4480", 21, 0, 1}, {"2410", 0, 121, 2, 0, "K"}}), 2},
        {"a negative remainder goes to the debit",
         buffer({{"2410", 0, 50, 2}, {"6110", 0, 0, 1}}), 1,
         buffer({{"2410", 0, 50, 2}, {"6110", 50, 0, 1}}), 1},
        {"a line without account takes no remainder",
         buffer({{"6110", 80}, {""}}), 1, buffer({{"6110", 80}, {""}}), 1},
        {"the percentage base is the first line's credit",
         buffer({{"5000", 0, 200, 2}, {"4480", 0, 0, 2, 21}}), 0,
         buffer({{"5000", 0, 200, 2}, {"4480", 0, 42, 2, 0}}), 0},
        {"no amount on the first line: base 0, nothing stale written",
         buffer({{"6110", 0, 0, 1}, {"4480", 0, 0, 1, 21}}), 1,
         buffer({{"6110", 0, 0, 1}, {"4480", 0, 0, 1, 0}}), 1},
        {"stands on the last line of the account left",
         buffer({{"6110", 10}, {"2410", 0, 4}, {"6110", 0, 6}}), 0,
         buffer({{"6110", 10}, {"2410", 0, 4}, {"6110", 0, 6}}), 2},
    };
    for (const auto &c : cases) {
        LineBuffer lines = c.before;
        const int at = leaveCreditColumn(lines, c.row, sumLines(c.before));
        EXPECT_EQ(dump(lines), dump(c.after)) << c.name;
        EXPECT_EQ(at, c.standOn) << c.name;
    }
}

TEST(AmountAids, TheEqualsMarkTakesTheRemainderOnce) {
    LineBuffer lines = buffer({{"6110", 70, 0, 1}, {"2410", 0, 20, 2}, {"5000", 0, 0, 2, 0, "="}});
    EXPECT_FALSE(applyBalanceMark(lines, 0, sumLines(lines)));
    EXPECT_TRUE(applyBalanceMark(lines, 2, sumLines(lines)));
    EXPECT_EQ(dump(lines), dump(buffer({{"6110", 70, 0, 1}, {"2410", 0, 20, 2}, {"5000", 0, 50, 2}})));
    EXPECT_FALSE(applyBalanceMark(lines, 2, sumLines(lines)));
}

class CardAids : public cardtest::CardFixture {};

TEST_F(CardAids, Template5FillsThreeLinesAndTheCreditExitsFillTheirAmounts) {
    addTemplate(5, "Pirkimas su PVM", {{"6110", 1, "100"}, {"4480", 1, "21%"}, {"2410", 2, "x"}});
    OperationCardModel card(dataFolder());
    card.prepareNew(false);
    card.appendLine();
    card.setLineValue(0, ColBsask, "5");
    EXPECT_TRUE(card.leaveAccountColumn(0));
    EXPECT_EQ(card.commentText, "Pirkimas su PVM");
    ASSERT_EQ(card.lines.size(), 3);
    EXPECT_EQ(card.lines.at(0).Sapav, "Prekių savikaina");
    EXPECT_DOUBLE_EQ(card.lines.at(1).Proc, 21);
    EXPECT_DOUBLE_EQ(card.lines.at(0).Dsuma, 100);
    EXPECT_EQ(card.lines.at(2).Form, "K");

    card.recomputeTotals();
    EXPECT_EQ(card.leaveCreditColumn(0), 0);
    EXPECT_DOUBLE_EQ(card.lines.at(1).Dsuma, 21.0);
    EXPECT_EQ(card.leaveCreditColumn(2), 2);
    EXPECT_DOUBLE_EQ(card.lines.at(2).Ksuma, 121.0);
    EXPECT_EQ(ledger::totalsText(card.totals).simplified(), "121.00 121.00");
    EXPECT_EQ(ledger::differenceText(card.totals), "0.00");
    EXPECT_EQ(card.save(), OperationCardModel::SaveResult::Saved);
    expectTurnoversEqualLines();
}

TEST_F(CardAids, AnAccountAboveTheTemplateRangeIsNeverATemplate) {
    addTemplate(5, "x", {{"6110", 1, "100"}});
    OperationCardModel card(dataFolder());
    card.prepareNew(false);
    card.appendLine();
    card.setLineValue(0, ColBsask, "60100");
    EXPECT_TRUE(card.leaveAccountColumn(0));
    ASSERT_EQ(card.lines.size(), 1);
    EXPECT_EQ(card.lines.at(0).Sapav, "Ilga sąskaita");
    card.setLineValue(0, ColBsask, "9");  // no such template: an unknown account
    EXPECT_FALSE(card.leaveAccountColumn(0));
    EXPECT_EQ(card.lines.at(0).Sapav, "Klaida!");
    EXPECT_EQ(card.lines.size(), 1);
}

class ClosingLines : public cardtest::CardFixture {
protected:
    void post(const char *account, int side, double sum, const char *date, int dept = 0, const char *proj = "") {
        static int n = 0;
        add("buh2.db", {{"Dtip", 1}, {"Dnum", ++n}, {"Sapoz", side}, {"Bsask", account}, {"Pkodas", dept},
                        {"Rdata", date}, {"Suma", sum}, {"Projekt", proj}});
    }
};

TEST_F(ClosingLines, IncomeAccountsCloseByAccountWithOpeningBalancesAndTheDepartment) {
    post("5000", 2, 300, "2025.03.01", 1);
    post("5000", 2, 50, "2025.03.05", 2);
    post("5000", 1, 20, "2025.03.31", 1);
    post("5000", 2, 999, "2025.04.01", 1);  // after the date
    post("5100", 2, 10.004, "2025.03.02", 1);
    post("5100", 1, 10, "2025.03.03", 1);  // nets to within 0.009
    post("6110", 1, 75, "2025.03.01", 1);  // an expense account
    add("dklik.db", {{"Bsask", "5000"}, {"Pldata", "2025.01.01"}, {"Pkodas", 1}, {"Ksuma", 5}});
    add("dklik.db", {{"Bsask", "5100"}, {"Pldata", "2025.06.01"}, {"Pkodas", 1}, {"Ksuma", 40}});

    const LineBuffer all = closingLines(IncomeAccounts, "2025.03.31", "", false, dataFolder());
    EXPECT_EQ(dump(all), dump(buffer({{"5000", 335, 0}})));
    EXPECT_EQ(all.at(0).Sapav, "Pardavimo pajamos");
    const LineBuffer dept1 = closingLines(IncomeAccounts, "2025.03.31", "1", false, dataFolder());
    EXPECT_EQ(dump(dept1), dump(buffer({{"5000", 285, 0}})));
    EXPECT_EQ(dept1.at(0).Pkod, "1");
    const LineBuffer expense = closingLines(ExpenseAccounts, "2025.03.31", "", false, dataFolder());
    EXPECT_EQ(dump(expense), dump(buffer({{"6110", 0, 75}})));
}

TEST_F(ClosingLines, TheSecondWayGroupsByDimensionsWithoutOpeningBalances) {
    post("5000", 2, 300, "2025.03.01", 1, "7");
    post("5000", 2, 50, "2025.03.05", 2);
    post("5000", 1, 20, "2025.03.10", 1, "7");
    add("dklik.db", {{"Bsask", "5000"}, {"Pldata", "2025.01.01"}, {"Pkodas", 1}, {"Ksuma", 5}});
    const LineBuffer lines = closingLines(IncomeAccounts, "2025.03.31", "2", true, dataFolder());
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(dump(lines), dump(buffer({{"5000", 280, 0}, {"5000", 50, 0}})));
    EXPECT_EQ(lines.at(0).Projekt, "7");
    EXPECT_EQ(lines.at(1).Pkod, "2");
}

TEST_F(ClosingLines, CtrlPFillsOnlyAnEmptyBufferOfAClosingOperation) {
    post("5000", 2, 300, "2025.03.01");
    OperationCardModel card(dataFolder());
    card.prepareNew(false);
    card.setDateText("2025.03.31");
    card.leaveDate();
    EXPECT_FALSE(card.fillClosingLines(IncomeAccounts));  // no closing mark
    card.setClosingMark(true);
    card.appendLine();
    EXPECT_FALSE(card.fillClosingLines(IncomeAccounts));  // lines already there
    EXPECT_EQ(card.lines.size(), 1);
    card.lines.clear();
    EXPECT_TRUE(card.fillClosingLines(IncomeAccounts));
    ASSERT_EQ(card.lines.size(), 1);
    EXPECT_DOUBLE_EQ(card.totals.debit, 300);
}

}  // namespace
