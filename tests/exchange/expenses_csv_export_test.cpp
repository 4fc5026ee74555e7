// The cash and actual expenses CSV export against a golden file: payment
// lines by expense item less receipt lines, ledger lines of type-4 accounts
// debit less credit, departments 2 and 3 summed under their main department
// 1; lines without an expense item, unconfirmed, other months', accounts of
// another type and sums within ±0.009 left out; the statements on indexes.
#include "exchange/exports/expenses_csv_export.h"

#include "platform/db/folder.h"
#include "platform/text/cp1257.h"
#include "support/company_fixture.h"
#include "support/company_session.h"
#include "support/golden.h"
#include "support/query_plan_check.h"
#include "support/table_rows.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Each seeded row either adds to one of two expected result lines or is left out for one reason of
// its own. A result that is off by a row's sum therefore points to the rule that failed, and the
// sums are chosen unequal for that.
class ExpensesCsvExportTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        testsupport::StartSession(dataFolder(), work_.path());
        for (const char *t : {"mok2.db", "ipl2.db", "buh2.db", "Padal.db", "SASK.DB"})
            db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
        add("Padal.db", {{"Kodas", 1}, {"Pava", "Centras"}});
        // Departments 2 and 3 name 1 as their main one, so their sums are expected under 1.
        // Department 4 names none.
        add("Padal.db", {{"Kodas", 2}, {"Pava", "Filialas A"}, {"PagrPadalinys", 1}});
        add("Padal.db", {{"Kodas", 3}, {"Pava", "Filialas B"}, {"PagrPadalinys", 1}});
        add("Padal.db", {{"Kodas", 4}, {"Pava", "Sandėlis"}});
        // SATIP decides whether a ledger line counts: the 500.00 on 2410 is inside the month but
        // its account has type 2, so it is left out.
        add("SASK.DB", {{"BSASK", "6110"}, {"SATIP", 4}});
        add("SASK.DB", {{"BSASK", "6120"}, {"SATIP", 4}});
        add("SASK.DB", {{"BSASK", "2410"}, {"SATIP", 2}});
        // For item 2.1, project 5 and main department 1 the payments 100.00 and 50.00 less the
        // receipt 30.00 give 120.00. The other payments drop out: 999.00 has no item, 77.00 no T
        // in Tpoz, 88.00 an April date.
        cash("mok2.db", 1, "2.1", 2, 5, "2024.03.05", "T", 100.00);
        cash("mok2.db", 2, "2.1", 3, 5, "2024.03.06", "T", 50.00);
        cash("mok2.db", 3, "", 1, 5, "2024.03.07", "T", 999.00);
        cash("mok2.db", 4, "2.1", 1, 5, "2024.03.08", "", 77.00);
        cash("mok2.db", 5, "2.2", 4, 0, "2024.04.01", "T", 88.00);
        cash("ipl2.db", 1, "2.1", 1, 5, "2024.03.09", "T", 30.00);
        cash("ipl2.db", 2, "", 1, 5, "2024.03.09", "T", 40.00);
        // Side 1 adds and side 2 subtracts: 200.00 in department 2 less 50.00 in department 3
        // gives 150.00 for account 6110 and object 7 under department 1.
        ledger(1, "6110", 1, 2, "7", "2024.03.10", 200.00);
        ledger(1, "6110", 2, 3, "7", "2024.03.10", 50.00);
        ledger(2, "2410", 1, 1, "", "2024.03.11", 500.00);
        ledger(3, "6120", 1, 4, "", "2024.02.28", 10.00);
        // The sum lies under the 0.009 limit, so the line must vanish although its account, date
        // and department are all in order.
        ledger(4, "6120", 1, 4, "", "2024.03.15", 0.005);
    }
    void TearDown() override {
        testsupport::EndSession();
        CompanyFixture::TearDown();
    }
    void add(const char *table, const testsupport::FieldValues &values) {
        testsupport::InsertRow(dataFolder(), QString::fromLatin1(table), values);
    }
    void cash(const char *table, int number, const char *item, int department, int project, const char *date,
              const char *tpoz, double sum) {
        // Empty item and Tpoz are stored as null, so the filters are tried against fields never
        // filled, not against empty strings.
        add(table, {{"Mnum", number}, {"FaktNr", 1}, {"Istraipsnis", *item ? QVariant(item) : QVariant()},
                    {"Pkodas", department}, {"Projekt", project}, {"Mdata", date},
                    {"Tpoz", *tpoz ? QVariant(tpoz) : QVariant()}, {"Suma", sum}});
    }
    void ledger(int number, const char *account, int side, int department, const char *object, const char *date, double sum) {
        add("buh2.db", {{"Dtip", 1}, {"Dnum", number}, {"Bsask", account}, {"Sapoz", side}, {"Pkodas", department},
                        {"Objekt", *object ? QVariant(object) : QVariant()}, {"Rdata", date}, {"Suma", sum}});
    }
    QTemporaryDir work_;
    QTemporaryDir out_;
};

TEST_F(ExpensesCsvExportTest, CashAndActualExpensesByKey) {
    testsupport::QueryPlanCheck plan(dataFolder(), {QStringLiteral("sask")});
    // The third argument is the period as text and goes into the file name between DVT and .csv;
    // the two dates after it bound the rows read.
    const auto r = exchange::ExportExpensesCsv(dataFolder(), out_.path(), QStringLiteral("2024.03.01-2024.03.31"),
                                               QStringLiteral("2024.03.01"), QStringLiteral("2024.03.31"));
    EXPECT_EQ(r.errorCode, 0);
    EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    EXPECT_EQ(r.file, QDir(out_.path()).filePath(QStringLiteral("DVT2024.03.01-2024.03.31.csv")));
    // One line for the cash sum of 120.00 and one for the ledger sum of 150.00. A third would mean
    // that a row meant to be left out got in, or that departments 2 and 3 were not joined.
    EXPECT_EQ(r.lines, 2);
    QFile f(r.file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // Compared before the line ends are replaced, since the golden comparison cannot tell CR LF
    // from a bare LF.
    EXPECT_EQ(bytes.count("\r\n"), bytes.count('\n'));
    testsupport::expectMatchesGolden(text::fromCp1257(bytes).replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
                                     QStringLiteral("exchange/expenses.csv"));
    EXPECT_GE(plan.statements(), 3);
    EXPECT_TRUE(plan.violations().isEmpty()) << plan.violations().join(u'\n').toStdString();
    // The folder rules: a folder that does not exist and the data folder say 42.
    for (const QString &folder : {out_.filePath(QStringLiteral("nera")), dataFolder()})
        EXPECT_EQ(exchange::ExportExpensesCsv(dataFolder(), folder, QStringLiteral("X"), QStringLiteral("2024.03.01"),
                                              QStringLiteral("2024.03.31"))
                      .errorCode,
                  42);
}

}  // namespace
