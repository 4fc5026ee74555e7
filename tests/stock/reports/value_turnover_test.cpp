// The stock value turnover: the worked example as a journal of documents
// with their account lines, with the default department range and for one
// department; returns by payment term, production receipts, zero-value
// sales, the account totals' small sums; a cancel.
#include "stock/reports/report_fixture.h"

#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "stock/reports/value_turnover.h"
#include "support/query_plan_check.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using stock::PadApRow;
using stock::ValueTurnover;
using stock::ValueTurnoverParams;

// "number|date|client|name|amount|account|debit|credit|document".
QStringList texts(const std::vector<PadApRow> &rows) {
    // Nine cells per row, so a blank separator row comes out as eight bars.
    QStringList out;
    // An unset value prints as nothing while a zero prints as 0.00, so the expected texts can tell
    // the two apart. Rounding to two decimals makes 0.0005 print as 0.00 too.
    const auto n = [](const std::optional<double> &v) { return v ? QString::number(*v, 'f', 2) : QString(); };
    const auto i = [](const std::optional<qint64> &v) { return v ? QString::number(*v) : QString(); };
    for (const PadApRow &r : rows)
        out << QStringList{i(r.Dnum),     r.Data,       i(r.Tpkodas), r.Pavadinimas, n(r.Suma),
                           r.Saskaita,    n(r.Debetas), n(r.Kreditas), r.DokumentoNr}
                   .join(u'|');
    return out;
}

// Prepares the journal's documents in the test company's data folder and builds the report over
// them. The helpers write straight into the tables, so each test states the header values and
// account lines it relies on.
class ValueTurnoverTest : public reporttest::ReportCompany {
protected:
    // The table's quoted name takes the place of %1, so a statement has to contain that marker
    // once and carry its values as literals.
    void sql(const QString &statement, const char *table) {
        db::Query(dataFolder()).exec(statement.arg(db::Folder::sqlName(dataFolder(), QString::fromLatin1(table))));
    }
    // Side 1 is a debit and side 2 a credit: the pair put in for movement 2 comes out as 2041
    // debit 6.00 and 2040 credit 6.00. The number's column is passed in because tables name it
    // differently, as Nr in pvid3 and FaktNr in pard3.
    void accountLine(const char *table, const char *numberField, int number, int side, double amount,
                     const char *account) {
        put(table, {{numberField, number}, {"Sapoz", side}, {"Suma", amount}, {"Bsask", account}});
    }
    // The example with what the saves write besides: header values, the
    // sales' cost, account lines and ledger lines.
    void example() {
        // Has to come first: the updates below change rows that this call puts in, and an UPDATE
        // that matches no row does nothing without an error.
        turnoverExample();
        // Movement 2 takes its amount from this header value, once among the receipts and once
        // among the issues.
        sql(QStringLiteral("UPDATE %1 SET Suma = 6 WHERE Nr = 2"), ddf::Pvid1::table_);
        // The journal lists a sale at this cost, not at its selling price, and shows TpKodas in
        // the client column.
        sql(QStringLiteral("UPDATE %1 SET SandSuma = 12, TpKodas = 501 WHERE FaktNr = 1"), ddf::pard1::table_);
        sql(QStringLiteral("UPDATE %1 SET SandSuma = 2, TpKodas = 502 WHERE FaktNr = 2"), ddf::pard1::table_);
        // No condition, so both write-offs of the example get 6.00.
        sql(QStringLiteral("UPDATE %1 SET Suma = 6"), ddf::Atsnur1::table_);
        // Write-off 2 gets no buh2 lines here. Its expected pair is instead the credit of 2041 set
        // on its goods line and the debit of 2045 set on department 1 just below.
        sql(QStringLiteral("UPDATE %1 SET Npoz = '3' WHERE Nr = 2"), ddf::Atsnur1::table_);
        sql(QStringLiteral("UPDATE %1 SET Bsask = '2041' WHERE Nr = 2"), ddf::atsnur2::table_);
        sql(QStringLiteral("UPDATE %1 SET Bsask = '2045' WHERE Kodas = 1"), ddf::Padal::table_);
        accountLine(ddf::pvid3::table_, "Nr", 2, 1, 6.00, "2041");
        accountLine(ddf::pvid3::table_, "Nr", 2, 2, 6.00, "2040");
        // Sale 1 gets a debit and a credit line; sale 2 gets none, which is why its expected row
        // has empty account cells and no second row.
        put(ddf::pard3::table_, {{"FaktNr", 1}, {"Sapoz", 1}, {"Suma", 12.00}, {"Bsask", "6000"}, {"Pkodas", 1}});
        put(ddf::pard3::table_, {{"FaktNr", 1}, {"Sapoz", 2}, {"Suma", 12.00}, {"Bsask", "2040"}, {"Pkodas", 1}});
        // A buh2 line is tied to its document by kind and number together: Dtip 8 with Dnum 1 is
        // write-off 1, while the production receipt of a later test uses Dtip 11.
        put(ddf::buh2::table_, {{"Dtip", 8}, {"Dnum", 1}, {"Sapoz", 1}, {"Suma", 6.00}, {"Bsask", "6209"}});
        put(ddf::buh2::table_, {{"Dtip", 8}, {"Dnum", 1}, {"Sapoz", 2}, {"Suma", 6.00}, {"Bsask", "2040"}});
    }
    // Departments stay unset here, which gives the default range; a test narrows it by setting the
    // field on its own copy.
    ValueTurnoverParams params() const {
        ValueTurnoverParams p;
        p.dataFolder = dataFolder();
        p.workFolder = work_.path();
        p.periodStart = QStringLiteral("2024.02.01");
        p.periodEnd = QStringLiteral("2024.03.31");
        return p;
    }
    std::vector<PadApRow> run(const ValueTurnoverParams &p, double *receipts = nullptr) {
        // Set up before the report so that the report's own queries are watched, and read after
        // Calculate. The tables named here are the ones that may be read in full without counting
        // as a violation.
        testsupport::QueryPlanCheck plans(
            dataFolder(), {QStringLiteral("pirkim1"), QStringLiteral("pirkim2"), QStringLiteral("pirkim3"),
                           QStringLiteral("Pvid1"), QStringLiteral("pvid3"), QStringLiteral("pard1"),
                           QStringLiteral("pard3"), QStringLiteral("pard4"), QStringLiteral("Atsnur1"),
                           QStringLiteral("buh2"), QStringLiteral("prekes"), QStringLiteral("Padal"),
                           QStringLiteral("Mter")});
        ValueTurnover r(p);
        r.Calculate();
        EXPECT_THAT(plans.violations(), testing::IsEmpty());
        // The receipts total is handed out only when asked for, since the report itself is gone
        // once this method returns.
        if (receipts)
            *receipts = r.receipts();
        return r.rows();
    }
};

TEST_F(ValueTurnoverTest, TheWorkedExampleAsAJournalWithItsAccounts) {
    example();
    // The balance closes as 50.00 + 6.00 - 32.00 = 24.00, the issues being 12 + 2 + 6 + 6 + 6.
    // With both departments in range, movement 2 is a receipt from Sandėlis and an issue to
    // Parduotuvė, so it cancels out. Account 2040 collects its credits from both sides of the
    // movement, sale 1 and write-off 1: 6 + 6 + 12 + 6 = 30.00.
    EXPECT_EQ(texts(run(params())), (QStringList{
                                         "|||Pradinis likutis:|50.00||||",
                                         "2|2024.02.15|1|Sandėlis|6.00|2041|6.00||2",
                                         "|||||2040||6.00|",
                                         "|||Iš viso pajamų:|6.00||||",
                                         "||||||||",
                                         "1|2024.02.10|501|UAB Pirkėjas|12.00|6000|12.00||S-1",
                                         "|||||2040||12.00|",
                                         "2|2024.02.20|502|UAB Pirkėjas|2.00||||S-2",
                                         "2|2024.02.15|2|Parduotuvė|6.00|2041|6.00||2",
                                         "|||||2040||6.00|",
                                         "1|2024.03.01|0|Atsargų nurašymas|6.00|6209|6.00||1",
                                         "|||||2040||6.00|",
                                         "2|2024.03.10|0|Atsargų nurašymas|6.00|2041||6.00|2",
                                         "|||||2045|6.00||",
                                         "|||Iš viso išlaidų:|32.00||||",
                                         "||||||||",
                                         "|||Galutinis likutis:|24.00||||",
                                         "||||||||",
                                         "|||||2040||30.00|",
                                         "|||||2041|12.00|6.00|",
                                         "|||||2045|6.00||",
                                         "|||||6000|12.00||",
                                         "|||||6209|6.00||",
                                     }));
    // Department 2: the movement's receipt, the sale from its lot.
    ValueTurnoverParams p = params();
    // Seen from department 2 the movement is a receipt alone, so nothing cancels: 0.00 + 6.00 -
    // 2.00 = 4.00. The account totals shrink to the movement's two lines because sale 2 has none.
    p.departments = QStringLiteral("2");
    EXPECT_EQ(texts(run(p)), (QStringList{
                                 "|||Pradinis likutis:|0.00||||",
                                 "2|2024.02.15|1|Sandėlis|6.00|2041|6.00||2",
                                 "|||||2040||6.00|",
                                 "|||Iš viso pajamų:|6.00||||",
                                 "||||||||",
                                 "2|2024.02.20|502|UAB Pirkėjas|2.00||||S-2",
                                 "|||Iš viso išlaidų:|2.00||||",
                                 "||||||||",
                                 "|||Galutinis likutis:|4.00||||",
                                 "||||||||",
                                 "|||||2040||6.00|",
                                 "|||||2041|6.00||",
                             }));
    // The work tables hold the rows and the accounts.
    ValueTurnover r(params());
    // Built directly rather than through run, because the work tables' names have to be asked of
    // the report object.
    r.Calculate();
    db::Query q(work_.path());
    q.exec(QStringLiteral("SELECT count(*) FROM %1").arg(db::Folder::sqlName(work_.path(), r.rowsTableName())));
    // The table keeps the printed journal whole: the 23 rows expected above, blank separators,
    // totals and account rows included.
    EXPECT_EQ(q.integer(0), 23);
    q.exec(QStringLiteral("SELECT count(*), sum(Debetas), sum(Kreditas) FROM %1")
               .arg(db::Folder::sqlName(work_.path(), r.accountsTableName())));
    // One row for each of 2040, 2041, 2045, 6000 and 6209. Debits are 12 + 6 + 12 + 6 = 36 and
    // credits 30 + 6 = 36, so the two sides balance.
    EXPECT_EQ(q.integer(0), 5);
    EXPECT_NEAR(q.real(1), 36.0, 1e-9);
    EXPECT_NEAR(q.real(2), 36.0, 1e-9);
}

TEST_F(ValueTurnoverTest, ReturnsProductionZeroSalesAndSmallAccountSums) {
    // A purchase under a return term: its stocked lines' PrSuma, no PiSuma.
    purchase(1, "2024.02.05", 10, 2, 3.00, 6.00, 1.00, 1, "GR");
    // Without the return term the extra amount counts: 2.00 + 0.50 = 2.50. Purchase 1 leaves its
    // 1.00 out and turns negative, giving -6.00.
    purchase(2, "2024.02.06", 10, 1, 2.00, 2.00, 0.50);
    // A production receipt: the header's Suma and its operation's debit lines.
    put(ddf::pirkim1::table_, {{"FaktNr", 3}, {"FaktD", "2024.02.07"}, {"PKodas", 1}, {"TPoz", "T"}, {"Gpoz", "G"},
                               {"Suma", 7.50}});
    // This debit line reaches the journal and the account totals. The credit line to 2030 beside
    // it appears in neither, so the totals of this test do not balance.
    put(ddf::buh2::table_, {{"Dtip", 11}, {"Dnum", 3}, {"Sapoz", 1}, {"Suma", 7.50}, {"Bsask", "2041"}});
    put(ddf::buh2::table_, {{"Dtip", 11}, {"Dnum", 3}, {"Sapoz", 2}, {"Suma", 7.50}, {"Bsask", "2030"}});
    // A zero-value sales return is listed, a zero-value invoice is not; an
    // account's debit of 0.0005 shows empty.
    sale(4, "2024.02.10", 10, 1, 2.00, 5.00, 5.00, 3.00, "G");
    // The same figures as sale 4 but without the G mark, so the mark alone decides that one is
    // listed and the other is not.
    sale(5, "2024.02.11", 10, 1, 2.00, 5.00, 5.00, 3.00);
    // The small debit is still set on the document's own row, where it prints as 0.00; in the
    // account totals at the end the cell is empty.
    put(ddf::pard3::table_, {{"FaktNr", 4}, {"Sapoz", 1}, {"Suma", 0.0005}, {"Bsask", "6000"}, {"Pkodas", 1}});
    double receipts = 0;
    // Receipts add up with the return's sign: -6.00 + 2.50 + 7.50 = 4.00. The one issue is worth
    // 0.00, so the closing balance is 4.00 as well.
    EXPECT_EQ(texts(run(params(), &receipts)), (QStringList{
                                                   "|||Pradinis likutis:|0.00||||",
                                                   "1|2024.02.05||UAB Tiekėjas|-6.00||||T-1",
                                                   "2|2024.02.06||UAB Tiekėjas|2.50||||T-2",
                                                   "3|2024.02.07|||7.50|2041|7.50||",
                                                   "|||Iš viso pajamų:|4.00||||",
                                                   "||||||||",
                                                   "4|2024.02.10||UAB Pirkėjas|0.00|6000|0.00||S-4",
                                                   "|||Iš viso išlaidų:|0.00||||",
                                                   "||||||||",
                                                   "|||Galutinis likutis:|4.00||||",
                                                   "||||||||",
                                                   "|||||2041|7.50||",
                                                   "|||||6000|||",
                                               }));
    // The total offered to callers has to agree with the printed receipts row.
    EXPECT_DOUBLE_EQ(receipts, 4.0);
}

TEST_F(ValueTurnoverTest, ACancelKeepsTheRowsSoFarWithoutTheOpening) {
    example();
    // Stops the calculation at its first chance, before an opening balance has been worked out.
    reporttest::StopAt stop(1);
    ValueTurnover r(params());
    r.Calculate(&stop);
    EXPECT_TRUE(r.cancelled());
    ASSERT_EQ(r.rows().size(), 1u);
    // The amount has to be unset, not zero: a 0.00 here would read as a real opening balance.
    EXPECT_FALSE(r.rows().front().Suma.has_value());
    ValueTurnoverParams p = params();
    // A department that is not a number is refused by the constructor, so no calculation is
    // started with it.
    p.departments = QStringLiteral("x");
    EXPECT_THROW(ValueTurnover bad(p), core::ConvertError);
}

}  // namespace
