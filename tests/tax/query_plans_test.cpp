/*
 * Runs the VAT declaration and the tax form selections against a company database and checks the
 * SQL statements they issue. The test first writes declaration lines, then creates a
 * QueryPlanCheck on the data folder, then makes the calls for March 2024, and at the end asks the
 * checker for violations. The checker has to exist before the first call, and the names passed to
 * it are the tables exempted for the reasons given beside it.
 */
#include "support/query_plan_check.h"
#include "tax/forms/eu_supplies.h"
#include "tax/forms/form0471_selection.h"
#include "tax/forms/vat_register.h"
#include "tax/vat/declaration.h"
#include "tax_fixture.h"
#include "support/table_rows.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

class TaxQueryPlans : public taxtest::TaxFixture {};

TEST_F(TaxQueryPlans, SelectionsAndTheDeclarationGoThroughIndexes) {
    for (const auto &[nr, type, f1, f2] : {std::tuple{1, 1, "44-45", "2411"}, std::tuple{2, 2, "1-3", ""},
                                          std::tuple{3, 3, "1", ""}, std::tuple{4, 4, "", ""},
                                          std::tuple{5, 5, "", ""}, std::tuple{6, 6, "1+2", "="}})
        testsupport::InsertRow(dataFolder(), QStringLiteral("pvmdekla.db"),
                               {{QStringLiteral("EilNr"), nr}, {QStringLiteral("Tipas"), type},
                                {QStringLiteral("Formule1"), QString::fromLatin1(f1)},
                                {QStringLiteral("Formule2"), QString::fromLatin1(f2)}});
    // Small dictionaries joined by their key are read whole where SQLite
    // prefers it; the declaration sums the period's ledger lines by account
    // in one pass (its account lines together cover much of the chart).
    testsupport::QueryPlanCheck plans(dataFolder(), {"Mter", "pvm", "buh2"});
    tax::ComputeDeclaration({QStringLiteral("2024.03"), QStringLiteral("2024.03.01"), QStringLiteral("2024.03.31")});
    for (tax::RegisterKind kind : {tax::RegisterKind::Issued, tax::RegisterKind::Received}) {
        tax::RegisterParameters p;
        p.kind = kind;
        p.start = QDate(2024, 3, 1);
        p.end = QDate(2024, 3, 31);
        p.vatAccount = QStringLiteral("4492");
        p.accounts = QStringLiteral("2410-2420");
        tax::RegisterSelection s;
        s.select(p);
        // The same parameters are selected again with returns only, so both forms of the selection
        // run for issued and for received invoices.
        p.invoices = tax::ReturnsOnly;
        s.select(p);
    }
    tax::Eu564Selection eu;
    eu.select(QDate(2024, 3, 1), QDate(2024, 3, 31), 0);
    tax::Form0471Selection f0471;
    f0471.select(QDate(2024, 3, 1), QDate(2024, 3, 31), 2);
    EXPECT_THAT(plans.violations(), testing::IsEmpty());
    // An empty violation list would also result if no statement had been observed, so a minimum
    // count is required as well.
    EXPECT_GT(plans.statements(), 8);
}

}  // namespace
