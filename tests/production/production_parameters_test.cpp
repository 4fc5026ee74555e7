/*
 * Edits the production parameters record in a test company's table, loads it through the refdata
 * entry point, and expects the values in both the session and the production settings, then loads
 * again from an empty folder and expects no change.
 */
#include "core/session_state.h"
#include "ddf/names.h"
#include "platform/db/table.h"
#include "production/production_parameters.h"
#include "refdata/invoice_params.h"
#include "support/company_session.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class ProductionParametersLoad : public testsupport::SessionCompanyFixture {
protected:
    void TearDown() override {
        // The settings and the installed hook outlive a test object, so both are emptied here;
        // otherwise the next test would start with account 6900 and a loader it never installed.
        production::productionSettings() = {};
        refdata::setLoadProductionParameters({});
        SessionCompanyFixture::TearDown();
    }
};

TEST_F(ProductionParametersLoad, TheRecordReachesTheSettingsThroughTheInvoiceParametersHook) {
    production::installProductionParametersHook();
    {
        db::Table t(dataFolder(), QString::fromLatin1(ddf::Gamparam::table_));
        t.open();
        ASSERT_FALSE(t.isEmpty());  // the structure file writes the record
        t.first();
        db::EditGuard g(t);
        t.field(ddf::Gamparam::MedzN).setAsInteger(1);
        t.field(ddf::Gamparam::SumKiek).setAsInteger(0);
        t.field(ddf::Gamparam::Sask).setAsString(QStringLiteral("6900"));
        t.field(ddf::Gamparam::SaskK).setAsString(QStringLiteral("5900"));
        g.post();
    }
    refdata::LoadProductionParameters();
    EXPECT_EQ(core::session().ProductionVariant, 1);
    // SumKiek is the count of decimals: 0 gives a format that ends at the point.
    EXPECT_EQ(production::productionSettings().sumFormat, QStringLiteral("0."));
    EXPECT_EQ(production::productionSettings().Sask, QStringLiteral("6900"));
    EXPECT_EQ(production::productionSettings().SaskK, QStringLiteral("5900"));

    // A database without the table keeps the settings as they were.
    QTemporaryDir other;
    // This load calls the production loader directly, without the hook.
    core::session().dataFolder = other.path();
    production::LoadProductionParameters();
    EXPECT_EQ(core::session().ProductionVariant, 1);
    EXPECT_EQ(production::productionSettings().Sask, QStringLiteral("6900"));
}

}  // namespace
