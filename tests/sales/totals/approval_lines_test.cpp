// The account lines of a service invoice's approval, worked by hand: a line
// of 100.00 under a code with 21 % on top gives VAT 21.00, a line of 121.00
// under a code with 21 % contained gives VAT 21.00 and net 100.00; the
// debit takes both gross amounts. Sides, fallbacks and missing accounts as
// a table of cases.
#include "sales/approval/approval_lines.h"

#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

using sales::ApprovalAccounts;
using sales::ApprovalInputLine;

struct Chart {
    // 24101 and 50001 are 2410 and 5000 with the department suffix 1. The accounts 2499 and 9999
    // used below are absent on purpose, to bring the fallbacks into play.
    QSet<QString> accounts{"2410", "2415", "4492", "4493", "5000", "5010", "2710", "24101", "50001"};
};

// Gives settings in which every lookup succeeds for goods 10 and 11. Each case then changes only
// what it is about.
ApprovalAccounts accounts(const Chart &chart) {
    ApprovalAccounts a;
    a.clientAccount = QStringLiteral("2410");
    a.invoiceDepartment = 1;
    a.defaultDebtors = QStringLiteral("2410");
    a.defaultVat = QStringLiteral("4492");
    a.defaultSales = QStringLiteral("5000");
    a.defaultCash = QStringLiteral("2710");
    // The lambda holds its own copy of the account set. The result therefore stays usable after
    // the chart is gone, as in the last test, which passes a temporary.
    a.accountExists = [accounts = chart.accounts](const QString &s) { return accounts.contains(s); };
    // Goods 10 and 11 are services of a group with sales account 5000; goods 12's group has none.
    a.groupSalesAccount = [](qint64 goods) { return goods == 12 ? QString() : QStringLiteral("5000"); };
    // The first number is the percentage added on top, the second the percentage contained in the
    // amount. Any other code, 0 included, has no rate, and such a line carries no VAT.
    a.vatRate = [](int code) -> std::optional<sales::ApprovalVatRate> {
        if (code == 1)
            return sales::ApprovalVatRate{21, 0, QStringLiteral("4492")};
        if (code == 2)
            return sales::ApprovalVatRate{0, 21, QStringLiteral("4492")};
        if (code == 3)
            return sales::ApprovalVatRate{9, 0, QStringLiteral("9999")};  // its account not in the chart
        return std::nullopt;
    };
    return a;
}

// The account rows as "account side amount department".
QStringList rows(const ApprovalAccounts &a, const QList<ApprovalInputLine> &lines, QString *debit = nullptr) {
    const sales::ApprovalLinesResult r = sales::ApprovalLines(a, lines);
    // A null missing account means that all accounts were found. Otherwise the caller gets the
    // missing one with a prefix, so a case expecting a plain debit account fails with a readable
    // text.
    if (debit)
        *debit = r.missingAccount.isNull() ? r.debit : QStringLiteral("missing ") + r.missingAccount;
    QStringList out;
    for (const sales::ApprovalLine &l : sales::ApprovalAccountRows(r.lines))
        out << QStringLiteral("%1 %2 %3 %4").arg(l.account).arg(l.side).arg(l.amount, 0, 'f', 2).arg(l.department);
    return out;
}

// Department 0 on a line stands for the invoice's own, so the rows come out under department 1.
// Together the lines give VAT 42.00, sales 200.00 and a debit of 242.00.
const QList<ApprovalInputLine> kExample{{0, 10, 1, 100.00, 0, 0, {}}, {0, 11, 2, 121.00, 0, 0, {}}};

TEST(ApprovalLinesTest, TheExampleAndItsVariants) {
    struct Case {
        const char *what;
        // Left empty when a case needs the standard settings, which is why the loop tests it
        // before the call.
        std::function<void(ApprovalAccounts &)> change;
        QList<ApprovalInputLine> lines;
        // The debit account is determined even when the invoice has no lines, as the last case
        // expects.
        const char *debit;
        QStringList want;
    };
    // For the buyer who pays no VAT nothing is taken out of the second line either, so sales get
    // 100.00 + 121.00 = 221.00. A code without a rate adds its amount to sales alone: 100.00 +
    // 50.00 = 150.00, with VAT of 21.00 from the first line, makes 171.00.
    const Case cases[] = {
        {"a code on top and a code contained", {}, kExample, "2410",
         {"4492 2 42.00 1", "5000 2 200.00 1", "2410 1 242.00 1"}},
        {"a return term swaps the sides", [](ApprovalAccounts &a) { a.returned = true; }, kExample, "2410",
         {"4492 1 42.00 1", "5000 1 200.00 1", "2410 2 242.00 1"}},
        {"a buyer who pays no VAT", [](ApprovalAccounts &a) { a.clientType = 7; }, kExample, "2410",
         {"5000 2 221.00 1", "2410 1 221.00 1"}},
        {"a cash term debits cash", [](ApprovalAccounts &a) { a.cash = true; }, kExample, "2710",
         {"4492 2 42.00 1", "5000 2 200.00 1", "2710 1 242.00 1"}},
        {"a code not in the VAT table after one with VAT", {},
         {{0, 10, 1, 100.00, 0, 0, {}}, {0, 10, 7, 50.00, 0, 0, {}}}, "2410",
         {"4492 2 21.00 1", "5000 2 150.00 1", "2410 1 171.00 1"}},
        {"VAT rounded half away from zero", {}, {{0, 10, 1, 10.05, 0, 0, {}}}, "2410",
         {"4492 2 2.11 1", "5000 2 10.05 1", "2410 1 12.16 1"}},
        {"a line's own department", {}, {{2, 10, 1, 100.00, 0, 0, {}}}, "2410",
         {"4492 2 21.00 2", "5000 2 100.00 2", "2410 1 121.00 2"}},
        {"the buyer's own account", [](ApprovalAccounts &a) { a.clientAccount = QStringLiteral("2415"); },
         {{0, 10, 0, 10.00, 0, 0, {}}}, "2415", {"5000 2 10.00 1", "2415 1 10.00 1"}},
        {"a buyer account not in the chart: the debtors default",
         [](ApprovalAccounts &a) { a.clientAccount = QStringLiteral("2499"); }, {{0, 10, 0, 10.00, 0, 0, {}}}, "2410",
         {"5000 2 10.00 1", "2410 1 10.00 1"}},
        {"sub-accounts of the department where the chart has them",
         [](ApprovalAccounts &a) { a.departmentSuffix = QStringLiteral("1"); }, {{0, 10, 0, 10.00, 0, 0, {}}}, "24101",
         {"50001 2 10.00 1", "24101 1 10.00 1"}},
        {"a suffix the chart lacks keeps the plain accounts",
         [](ApprovalAccounts &a) {
             // Neither 24157 nor 50007 is in the chart, so the accounts are used without the
             // suffix.
             a.departmentSuffix = QStringLiteral("7");
             a.clientAccount = QStringLiteral("2415");
         },
         {{0, 10, 0, 10.00, 0, 0, {}}}, "2415", {"5000 2 10.00 1", "2415 1 10.00 1"}},
        {"a group without a sales account: the sales default", {}, {{0, 12, 0, 10.00, 0, 0, {}}}, "2410",
         {"5000 2 10.00 1", "2410 1 10.00 1"}},
        {"a payable account not in the chart: the VAT default", {}, {{0, 10, 3, 100.00, 0, 0, {}}}, "2410",
         {"4492 2 9.00 1", "5000 2 100.00 1", "2410 1 109.00 1"}},
        {"an invoice without lines", {}, {}, "2410", {}},
    };
    const Chart chart;
    for (const Case &c : cases) {
        // The settings are built anew for each case, so a change made by one does not carry over
        // to the next.
        ApprovalAccounts a = accounts(chart);
        if (c.change)
            c.change(a);
        QString debit;
        EXPECT_EQ(rows(a, c.lines, &debit), c.want) << c.what;
        EXPECT_EQ(debit, QString::fromLatin1(c.debit)) << c.what;
    }
}

// Each chart lacks one default account that its lines fall back to. In the third case, for
// instance, code 3 names 9999, which is unknown, and the VAT default 4492 is absent as well.
TEST(ApprovalLinesTest, AMissingDefaultPostsNothing) {
    struct Case {
        const char *what;
        QSet<QString> chart;
        QList<ApprovalInputLine> lines;
        const char *missing;
    };
    const Case cases[] = {
        {"no debtors default and the buyer's account unknown", {"5000", "4492"}, kExample, "2410"},
        {"no sales default for a group without its account", {"2410", "4492"}, {{0, 12, 0, 10.00, 0, 0, {}}}, "5000"},
        {"no VAT default for a payable account unknown", {"2410", "5000"}, {{0, 10, 3, 100.00, 0, 0, {}}}, "4492"},
    };
    for (const Case &c : cases) {
        Chart chart;
        chart.accounts = c.chart;
        ApprovalAccounts a = accounts(chart);
        // The case is recognised by the start of its label, so rewording the label would drop this
        // override. With it no goods item has a sales account of its group.
        if (QString::fromLatin1(c.what).startsWith(QStringLiteral("no sales")))
            a.groupSalesAccount = [](qint64) { return QString(); };
        const sales::ApprovalLinesResult r = sales::ApprovalLines(a, c.lines);
        EXPECT_EQ(r.missingAccount, QString::fromLatin1(c.missing)) << c.what;
        // One missing account empties the whole result, including rows whose accounts were found,
        // so an unbalanced part is not posted.
        EXPECT_TRUE(r.lines.isEmpty()) << c.what;
    }
}

TEST(ApprovalLinesTest, LinesOfOneAccountAddUpByProjectObjectAndExpenseItem) {
    const ApprovalAccounts a = accounts(Chart());
    // The first two lines share project 5 and item A, so the debit joins them to 20.00 and keeps
    // item B apart at 1.00. Sales ignore the item and get 20.00 + 1.00 = 21.00 for the project.
    // Project 6 has rows of its own, placed after those of project 5.
    const QList<ApprovalInputLine> lines{{0, 10, 0, 10.004, 5, 0, QStringLiteral("A")},
                                         {0, 11, 0, 10.004, 5, 0, QStringLiteral("A")},
                                         {0, 10, 0, 1.00, 5, 0, QStringLiteral("B")},
                                         {0, 10, 0, 2.00, 6, 0, QStringLiteral("A")}};
    // Sales: one row per project (the expense item stays off the credit
    // lines); debit: by project and expense item. Each addition is rounded
    // to cents: 10.004 + 10.004 gives 20.00, not 20.01.
    EXPECT_EQ(rows(a, lines), (QStringList{"5000 2 21.00 1", "2410 1 20.00 1", "2410 1 1.00 1", "5000 2 2.00 1",
                                           "2410 1 2.00 1"}));
}

}  // namespace
