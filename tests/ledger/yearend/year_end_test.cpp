// A year's end as the README gives it, on a new company with only what a
// user types: the chart, the definitions of the balance sheet and the profit
// and loss, the year's operations, the summary operations of 2025.12.31
// closing the income and expense accounts into the result account, the
// period closing at 2026.01.01, the new year's openings and January.
//
// Worked by hand: 2025 brings 47.00 of income (5000) and 32.50 of expenses
// (6300) through the bank (2710): a result of 14.50. The summary operations
// post 5000 D 47.00 / 3420 K 47.00 and 6300 K 32.50 / 3420 D 32.50, so at
// 2026.01.01 the openings are 2710 D 14.50 and 3420 K 14.50, income and
// expenses nil. January brings 20.00 of income and 10.00 of expenses: its
// profit and loss is 20.00 / -10.00 / 10.00, the bank 14.50 + 10.00 = 24.50.
// Without the summary the openings keep 5000 K 47.00 and 6300 D 32.50, dated
// inside January's period: 67.00 / -42.50 / 24.50.
#include "core/clock.h"
#include "core/company_settings.h"
#include "core/dates.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "ledger/entry_aids.h"
#include "ledger/operation_card.h"
#include "ledger/reports/balance_lines.h"
#include "ledger/reports/report_params.h"
#include "maintenance/closing/period_closing.h"
#include "support/company_fixture.h"
#include "support/table_rows.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

using ledger::OperationCardModel;

class YearEnd : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        previous_ = core::setPrompter(&prompter_);
        core::session().dataFolder = dataFolder();
        work_ = QDir(dataFolder()).filePath(QStringLiteral("../work"));
        QDir().mkpath(work_);
        core::session().workFolder = work_;
        core::session().pdbPath = pdbPath();
        core::setClock(QDateTime(QDate(2026, 1, 31), QTime(9, 0)));
        // "Didžioji knyga" -> "Žodynai" -> "Sąskaitos": the type of each account.
        const struct {
            const char *code, *name;
            int type;  // 1 "Turtas", 2 "Nuosavybė", 3 "Pajamos", 4 "Sąnaudos"
        } chart[] = {{"2710", "Pinigai banke", 1},
                     {"3420", "Einamųjų metų pelnas (nuostoliai)", 2},
                     {"5000", "Pardavimo pajamos", 3},
                     {"6300", "Nuomos sąnaudos", 4}};
        for (const auto &a : chart)
            testsupport::InsertRow(dataFolder(), "SASK.DB",
                                   {{"BSASK", a.code}, {"SAPAV", QString::fromUtf8(a.name)}, {"SATIP", a.type}});
        // "Balanso apibrėžimas" and "Pelno (nuostolio) apibrėžimas": account
        // lines (type 1) and a sum line (type 2) adding lines by number.
        definition("ABALANS.DB", 10, "Pinigai", "2710", "1");
        definition("ABALANS.DB", 20, "Nuosavas kapitalas", "3420", "1");
        definition("APELNAS.DB", 10, "Pajamos", "5000", "1");
        definition("APELNAS.DB", 20, "Sąnaudos", "6300", "1");
        definition("APELNAS.DB", 30, "Rezultatas", "10+20", "2");
    }
    void TearDown() override {
        core::setClock(QDateTime());
        core::setPrompter(previous_);
        core::resetSession();
        CompanyFixture::TearDown();
    }
    void definition(const char *table, int number, const char *text, const char *accounts, const char *type) {
        testsupport::AppendValues(dataFolder(), QString::fromLatin1(table),
                                  {number, QString::fromUtf8(text), QString::fromLatin1(accounts), QString::fromLatin1(type)});
    }
    // "Buhalterinės operacijos" -> "Naujas": the date, a debit and a credit line, "Užrašyti".
    void operation(const char *date, const char *debit, const char *credit, double amount) {
        OperationCardModel card(dataFolder());
        card.prepareNew(false);
        card.setDateText(QString::fromLatin1(date));
        card.leaveDate();
        const QString sum = QString::number(amount, 'f', 2);
        card.appendLine();
        card.setLineValue(0, ledger::ColBsask, QString::fromLatin1(debit));
        ASSERT_TRUE(card.leaveAccountColumn(0));
        card.setLineValue(0, ledger::ColDsuma, sum);
        card.leaveCreditColumn(0);
        card.appendLine();
        card.setLineValue(1, ledger::ColBsask, QString::fromLatin1(credit));
        ASSERT_TRUE(card.leaveAccountColumn(1));
        card.setLineValue(1, ledger::ColKsuma, sum);
        card.leaveCreditColumn(1);
        ASSERT_EQ(card.save(), OperationCardModel::SaveResult::Saved) << prompter_.texts().join('|').toStdString();
    }
    // The summary operation: "Pajamų ir sąnaudų suvestinė" ticked, Ctrl+P
    // (income) or Ctrl+S (expenses) in the empty grid, then the result
    // account on a line of its own whose credit column, left, takes the rest.
    void summary(int accounts) {
        OperationCardModel card(dataFolder());
        card.prepareNew(false);
        card.setDateText(QStringLiteral("2025.12.31"));
        card.leaveDate();
        card.setClosingMark(true);
        ASSERT_TRUE(card.fillClosingLines(accounts));
        const int row = int(card.lines.size());
        card.appendLine();
        card.setLineValue(row, ledger::ColBsask, QStringLiteral("3420"));
        ASSERT_TRUE(card.leaveAccountColumn(row));
        card.leaveCreditColumn(row);
        ASSERT_EQ(card.save(), OperationCardModel::SaveResult::Saved) << prompter_.texts().join('|').toStdString();
    }
    ledger::LineReportResult report(ledger::LineReportKind kind, const char *from, const char *to) {
        ledger::LedgerReportParams p;
        p.caption = kind == ledger::LineReportKind::Profit ? QStringLiteral("Pelnas (nuostolis)") : QStringLiteral("Balansas");
        p.dataFolder = dataFolder();
        p.DateFrom = QString::fromLatin1(from);
        p.DateTo = QString::fromLatin1(to);
        p.Edit[1] = p.DateFrom + u'-' + p.DateTo;
        p.RB[1] = true;
        ledger::completeReportParams(&p);
        return ledger::BuildLineReport(kind, p);
    }
    // The profit and loss's income, expenses and result.
    std::string profit(const char *from, const char *to) {
        QStringList out;
        for (const ledger::LineReportRow &r : report(ledger::LineReportKind::Profit, from, to).rows)
            if (r.kind == ledger::LineReportRow::Kind::Total || r.kind == ledger::LineReportRow::Kind::Sum)
                out << QString::number(r.v[0], 'f', 2);
        return out.join(QStringLiteral(" / ")).toStdString();
    }
    // The balance sheet's account rows: opening, change, closing.
    std::string balance(const char *from, const char *to) {
        QStringList out;
        for (const ledger::LineReportRow &r : report(ledger::LineReportKind::Balance, from, to).rows)
            if (r.kind == ledger::LineReportRow::Kind::Account)
                out << QStringLiteral("%1 %2 %3 %4").arg(r.code).arg(r.v[0], 0, 'f', 2).arg(r.v[1], 0, 'f', 2).arg(r.v[2], 0, 'f', 2);
        return out.join(u'|').toStdString();
    }

    core::ScriptedPrompter prompter_;
    core::Prompter *previous_ = nullptr;
    QString work_;
};

TEST_F(YearEnd, TheSummaryOperationsLeaveJanuaryItsOwnProfitAndLoss) {
    const struct {
        const char *name;
        bool summary;
        const char *openings, *january, *bank;
    } cases[] = {
        {"with the summary", true, "2710|2026.01.01|14.50|0.00|3420|2026.01.01|0.00|14.50", "20.00 / -10.00 / 10.00",
         "2710 14.50 10.00 24.50|3420 -14.50 0.00 -14.50"},
        {"without it", false, "2710|2026.01.01|14.50|0.00|5000|2026.01.01|0.00|47.00|6300|2026.01.01|32.50|0.00",
         "67.00 / -42.50 / 24.50", "2710 14.50 10.00 24.50"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        operation("2025.03.10", "2710", "5000", 47.00);
        operation("2025.05.20", "6300", "2710", 32.50);
        if (c.summary) {
            summary(ledger::IncomeAccounts);
            summary(ledger::ExpenseAccounts);
            // Both are the year's summary: the year's profit and loss leaves them out.
            EXPECT_EQ(testsupport::FieldTexts(dataFolder(), "Buh1.db", {"Dnum", "Odata", "Otip"}),
                      (QStringList{"1|2025.03.10|", "2|2025.05.20|", "3|2025.12.31|1", "4|2025.12.31|1"}));
        }
        EXPECT_EQ(profit("2025.01.01", "2025.12.31"), "47.00 / -32.50 / 14.50");

        // "Apdorojimas" -> "Laikotarpio uždarymas" at 2026.01.01.
        closing::ClosingOptions o;
        o.date = QStringLiteral("2026.01.01");
        const closing::ClosingResult closed = closing::PeriodClosing(o);
        ASSERT_EQ(closed.outcome, closing::ClosingOutcome::Closed) << closed.message.toStdString();
        // "Pradiniai likučiai": the new year's openings, nil ones aside.
        QStringList openings;
        for (const testsupport::StoredRow &r : testsupport::ReadRows(dataFolder(), "dklik.db"))
            if (r.number("Dsuma") != 0 || r.number("Ksuma") != 0)
                openings << QStringLiteral("%1|%2|%3|%4").arg(r.text("Bsask"), r.text("Pldata"))
                                .arg(r.number("Dsuma"), 0, 'f', 2).arg(r.number("Ksuma"), 0, 'f', 2);
        openings.sort();
        EXPECT_EQ(openings.join(u'|').toStdString(), c.openings);
        EXPECT_EQ(testsupport::RowCount(dataFolder(), "Buh1.db"), 0);

        operation("2026.01.12", "2710", "5000", 20.00);
        operation("2026.01.26", "6300", "2710", 10.00);
        EXPECT_EQ(profit("2026.01.01", "2026.01.31"), c.january);
        EXPECT_EQ(balance("2026.01.01", "2026.01.31"), c.bank);
    }
}

}  // namespace
