// The summary's workbook columns per layout, the two CSV files and their
// failures, read back.
#include "debts/debts_fixture.h"

#include "debts/summary/debt_summary.h"
#include "debts/summary/summary_outputs.h"
#include "platform/excel/workbook.h"
#include "platform/text/cp1257.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

using debts::DebtSummary;
using debts::DebtSummaryParams;

class SummaryOutputs : public debtstest::DebtsFixture {
protected:
    void SetUp() override {
        DebtsFixture::SetUp();
        sale(1, "2024.01.10", 121, "2410");
        sale(2, "2024.02.10", 242, "2410");
        saleLine(2, "2410", 1, 242);
        saleLine(2, "5000", 2, 200);
        saleLine(2, "4492", 2, 42);
        receipt(7, "2024.02.05", 1, "2024.01.10", 121, "2410");
    }
    DebtSummaryParams params() const {
        DebtSummaryParams p;
        p.dataFolder = dataFolder();
        p.workFolder = workFolder();
        p.periodText = QStringLiteral("2024.02.01-2024.02.29");
        p.periodFrom = QStringLiteral("2024.02.01");
        p.periodTo = QStringLiteral("2024.02.29");
        return p;
    }
    static QStringList lines(const QString &path) {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        const QByteArray bytes = f.readAll();
        EXPECT_TRUE(bytes.contains("\r\n"));
        QStringList out = text::fromCp1257(bytes).split(QStringLiteral("\r\n"));
        if (!out.isEmpty() && out.last().isEmpty()) out.removeLast();
        return out;
    }
};

// The "V" line's closing debit and the client total's turnovers stand in the
// layout's columns.
TEST_F(SummaryOutputs, SheetColumnsPerLayout) {
    struct Case {
        debts::SummaryReport report;
        bool split;
        int closingColumn, creditTurnoverColumn;
    };
    const Case cases[] = {
        {debts::SummaryReport::ByAccounts, true, 7, 6},   {debts::SummaryReport::ByAccounts, false, 6, 5},
        {debts::SummaryReport::ByDocuments, true, 6, 5},  {debts::SummaryReport::ByDocuments, false, 5, 4},
        {debts::SummaryReport::TotalsOnly, true, 7, 6},   {debts::SummaryReport::TotalsOnly, false, 6, 5},
    };
    for (const Case &c : cases) {
        DebtSummaryParams p = params();
        p.report = c.report;
        p.splitBalances = c.split;
        DebtSummary s(p);
        ASSERT_TRUE(s.build());
        excel::Workbook wb;
        excel::Sheet &sheet = wb.addSheet(QStringLiteral("Suvestinė"));
        debts::WriteSummarySheet(sheet, s);
        const int grand = 5 + s.firstGrandTotalRow();
        const std::string what = std::to_string(int(c.report)) + (c.split ? " split" : " net");
        EXPECT_EQ(sheet.cell(grand, c.closingColumn).kind, excel::CellKind::Number) << what;
        EXPECT_DOUBLE_EQ(sheet.cell(grand, c.closingColumn).number, 242.0) << what;
        EXPECT_DOUBLE_EQ(sheet.cell(grand, c.creditTurnoverColumn).number, 121.0) << what;
        EXPECT_EQ(sheet.cell(2, 2).text, "Periodinė pirkėjų suvestinė") << what;
        EXPECT_EQ(sheet.cell(4, 1).text, c.report == debts::SummaryReport::TotalsOnly ? "Kodas" : "          Pavadinimas")
            << what;
    }
}

TEST_F(SummaryOutputs, TheSummaryCsvHasTheEuroColumnOnlyUnderLitas) {
    DebtSummary s(params());
    ASSERT_TRUE(s.build());
    debts::SummaryCsvContext c;
    c.today = QStringLiteral("2024.03.01");
    c.companyText = QStringLiteral("UAB Tarvelis - 111");
    for (const QString &sign : {QStringLiteral("LTL"), QStringLiteral("EUR")}) {
        c.baseSign = sign;
        const QStringList l = lines(debts::WriteSummaryCsv(workFolder(), s, c));
        ASSERT_EQ(l.size(), 3 + s.rowCount()) << sign.toStdString();
        EXPECT_EQ(l[0], "2024.03.01;Periodinė pirkėjų suvestinė;");
        EXPECT_TRUE(l[2].startsWith("          Pavadinimas;Saskaita;    Pradinis likutis;DebetoApyvarta;")) << l[2].toStdString();
        // Row 6 of the table: the invoice's "D" line, closing 242.
        const QString d = l[3 + 5];
        EXPECT_EQ(d, sign == QLatin1String("LTL") ? ";2410;;242;;242;;70.09;" : ";2410;;242;;242;;") << d.toStdString();
    }
    // A folder that cannot be written: an error, nothing written.
    EXPECT_THROW(debts::WriteSummaryCsv(workFolder() + QStringLiteral("/none/deeper"), s, c), std::runtime_error);
}

TEST_F(SummaryOutputs, TheEuroDebtExportCarriesWhatStoodBeforeThePeriod) {
    client(102, QStringLiteral("UAB Kitas"));
    sale(3, "2024.01.15", 345.28, "2410", 102);
    DebtSummaryParams p = params();
    p.accountRange = QStringLiteral("2410");
    p.report = debts::SummaryReport::ByDocuments;
    DebtSummary s(p);
    ASSERT_TRUE(s.build());
    const QStringList l = lines(debts::WriteEuroDebtCsv(workFolder(), s, 3.4528));
    // Buyer 101 nets to zero before the period: no carry line; invoice 2 is
    // its one open line. Buyer 102 carries invoice 3.
    ASSERT_EQ(l.size(), 2) << l.join('\n').toStdString();
    EXPECT_EQ(l[0], "2;2024.02.10;101;2;30;70.09;70.09;0;1;1;;2410;;;;;;;;UAB Pirkėjas;");
    EXPECT_EQ(l[1], "3;2024.01.15;102;3;30;100.00;100.00;0;1;1;;2410;;;;;;;;UAB Kitas;");
}

// A document of 60.50 of buyer 103 before the period on the return term "GR"
// of type "g", written " gr" on the document: the summary and its export
// read the term by the terms' one rule, so it is a return, a credit (-60.50 /
// 3.4528 = -17.52 euro) marked " - Grąž." without its term.
TEST_F(SummaryOutputs, TheEuroDebtExportReadsAReturnTermAsTheRuleDoes) {
    add("Mter.db", {{"Kodas", "GR"}, {"Tipas", "g"}});
    client(103, QStringLiteral("UAB Grąžintojas"));
    sale(4, "2024.01.20", 60.50, "2410", 103, {{"MTerm", " gr"}});
    DebtSummaryParams p = params();
    p.accountRange = QStringLiteral("2410");
    p.report = debts::SummaryReport::ByDocuments;
    DebtSummary s(p);
    ASSERT_TRUE(s.build());
    const QStringList l = lines(debts::WriteEuroDebtCsv(workFolder(), s, 3.4528));
    ASSERT_EQ(l.size(), 2) << l.join('\n').toStdString();
    EXPECT_EQ(l[1], "4;2024.01.20;103;4 - Grąž.;;-17.52;-17.52;0;1;1;;2410;;;;;;;;UAB Grąžintojas;");
}

}  // namespace
