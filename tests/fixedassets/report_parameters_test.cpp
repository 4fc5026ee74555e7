// The values the report dialogs leave: typed code lists as bound conditions,
// the period texts of the period dialog and the lookup of a typed code.
#include "fa_fixture.h"

#include "core/error_messages.h"
#include "fixedassets/reports/report_parameters.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "support/query_plan_check.h"

#include <gmock/gmock.h>

#include <gtest/gtest.h>

using namespace fixedassets;
namespace AM = ddf::AMORT;

namespace {

// Conditions are judged by the cards they find in real tables, so the wording of their SQL can
// change without touching the expected lists.
class ReportParameters : public fatest::Fixture {
protected:
    // The cards the condition selects, in number order.
    QStringList selected(const core::SqlLines &condition) {
        db::Query q(dataFolder());
        core::SqlLines sql;
        // The join brings in the class row for conditions on a class's accounts. It is a LEFT JOIN
        // so that a card without a class, such as card 3 below, can still be selected by its own
        // fields.
        sql.lines << QStringLiteral("SELECT a.InvNr FROM %1 a LEFT JOIN %2 k ON k.klaseid = a.Klase WHERE")
                         .arg(db::Folder::sqlName(dataFolder(), AM::table_),
                              db::Folder::sqlName(dataFolder(), ddf::klases::table_));
        // The condition follows WHERE directly, so it must not be empty here: the statement would
        // read WHERE ORDER BY.
        core::AppendLines(&sql, condition);
        sql.lines << QStringLiteral(" ORDER BY a.InvNr");
        core::PrepareWithBinds(q, sql);
        q.exec();
        QStringList out;
        // exec() leaves the query on its first row, so the value is read before next(); no rows
        // give an empty list.
        for (; !q.eof(); q.next()) out << q.value(0).toString();
        return out;
    }
};

TEST_F(ReportParameters, TypedListsBecomeBoundConditions) {
    assetClass("K1", "Įrenginiai", "1203", "1219", "6113");
    assetClass("K2", "Baldai", "1204", "1203", "6114");
    card("1", {{AM::ITVieta, 3}, {AM::AmSifras, "A1"}, {AM::Klase, "K1"}});
    card("2", {{AM::ITVieta, 5}, {AM::AmSifras, "A5"}, {AM::Klase, "K2"}});
    card("3", {{AM::ITVieta, 7}, {AM::AmSifras, "A1\" or 1=1 --"}});
    // Semicolon and comma both separate codes, and a dash makes a range that includes its upper
    // end: 4-7 finds places 5 and 7, cards 2 and 3. Account 1203 finds two cards because it is the
    // third argument of class K1 and the fourth of K2.
    const struct {
        const char *window;
        const char *list;
        QStringList cards;
    } cases[] = {
        {"frmItAtBuv", "3;5", {"1", "2"}},
        {"frmItAtBuv", "4-7", {"2", "3"}},
        {"frmITAmsifras", "A1,A5", {"1", "2"}},
        // A quote typed into the list is a value, never SQL.
        {"frmITAmsifras", "A1\" or 1=1 --", {}},
        // An account code: the class's asset or depreciation account.
        {"frmITbalSas", "1203", {"1", "2"}},
        {"frmITbalSas", "1204", {"2"}},
    };
    for (const auto &c : cases) {
        FixedAssetReportParameters p;
        QString error;
        // The first flag sets futurePeriod and the second shortForm. A refused case stops the
        // test, as its condition would mean nothing.
        ASSERT_TRUE(AcceptListingDialog(c.window, "2024.04.01-2024.06.30", QString::fromUtf8(c.list), false, true, &p,
                                        &error))
            << c.window << ' ' << c.list;
        EXPECT_TRUE(p.accepted);
        EXPECT_TRUE(p.shortForm);
        EXPECT_EQ(p.periodText, "2024.04.01-2024.06.30");
        EXPECT_FALSE(p.condition.sql().contains(u'"')) << c.list;
        EXPECT_EQ(selected(p.condition), c.cards) << c.window << ' ' << c.list;
    }
}

TEST_F(ReportParameters, AnEmptyListOrTheFuturePeriodListingHasNoCondition) {
    FixedAssetReportParameters p;
    ASSERT_TRUE(AcceptListingDialog("frmItAtBuv", "2024.01.01-2024.12.31", "   ", true, false, &p, nullptr));
    EXPECT_TRUE(p.condition.isEmpty());
    EXPECT_TRUE(p.futurePeriod);
    // This window yields no condition although a code was typed and the future-period flag is off.
    ASSERT_TRUE(AcceptListingDialog("frmITAtSan", "2024.01.01-2024.12.31", "3", false, false, &p, nullptr));
    EXPECT_TRUE(p.condition.isEmpty());
    // Window names match whatever their letter case: this spelling and the one on the next line
    // are both found.
    ASSERT_NE(ListingDialogKindOf("frmitatbuv"), nullptr);
    EXPECT_STREQ(ListingDialogKindOf("frmItAtBuv")->label, "Buvimo vieta");
    EXPECT_EQ(ListingDialogKindOf("frmNusdTurt"), nullptr);
}

// One bad item refuses the whole list, although the 1 before it is valid. The error names the item
// without its leading blank, and the earlier contents of p survive.
TEST_F(ReportParameters, ANonNumberForANumericFieldIsRefusedBeforeAnyQuery) {
    FixedAssetReportParameters p;
    p.periodText = QStringLiteral("kept");
    QString error;
    EXPECT_FALSE(AcceptListingDialog("frmITPadal", "2024.01.01-2024.12.31", "1, x", false, false, &p, &error));
    EXPECT_EQ(error, core::translatedExceptionText(core::ConvertError("x")));
    EXPECT_FALSE(p.accepted);
    EXPECT_EQ(p.periodText, "kept");
}

TEST_F(ReportParameters, PeriodTextsOfThePeriodDialog) {
    const QStringList items = PeriodDialogItems();
    ASSERT_EQ(items.size(), 20);
    EXPECT_EQ(items.last(), "Visi metai");
    // Item 12 has no text, and the half-years sit after the quarters that complete them. An item
    // number is therefore not a quarter number plus a constant: K2 is 14 but K3 is 16. Items
    // outside 0 to 19 give an empty text.
    const struct {
        int item;
        const char *text;
    } cases[] = {{0, "2005.01"}, {2, "2005.03"}, {11, "2005.12"}, {12, ""},         {13, "2005.K1"},
                 {14, "2005.K2"}, {15, "2005.P1"}, {16, "2005.K3"}, {17, "2005.K4"}, {18, "2005.P2"},
                 {19, "2005.VM"}, {20, ""},        {-1, ""}};
    for (const auto &c : cases) EXPECT_EQ(PeriodDialogText(2005, c.item), c.text) << c.item;
}

TEST_F(ReportParameters, ATypedCodeIsLookedUpInItsReportsDictionary) {
    insert(ddf::NurasPrz::table_, {{ddf::NurasPrz::NurasPrzID, 1}, {ddf::NurasPrz::pavadinimas, "Sugedo"}});
    insert(ddf::itrusys::table_, {{ddf::itrusys::id, 1}, {ddf::itrusys::pavadinimas, "Pastatai"}});
    insert(ddf::PardPrz::table_, {{ddf::PardPrz::PardPrzID, 2}, {ddf::PardPrz::pavadinimas, "Parduota"}});
    insert(ddf::pirkprz::table_, {{ddf::pirkprz::pirkprzid, 3}, {ddf::pirkprz::pavadinimas, "Pirkta"}});
    const auto found = [&](const char *window, bool byKind, const char *typed) {
        const ReportCode c = LookupReportCode(dataFolder(), window, byKind, typed);
        return c.code.toString() + u'|' + c.name;
    };
    testsupport::QueryPlanCheck plans(dataFolder());
    EXPECT_EQ(found("frmAtaskNU", false, " 1 "), "1|Sugedo");
    // The same window and code now read another dictionary, chosen by the flag.
    EXPECT_EQ(found("frmAtaskNU", true, "1"), "1|Pastatai");
    EXPECT_EQ(found("frmAtaskPA", false, "2"), "2|Parduota");
    EXPECT_EQ(found("frmNaujTurt", false, "3"), "3|Pirkta");
    EXPECT_EQ(found("frmAtaskNU", false, "9"), "|");  // not found: both empty
    EXPECT_THAT(plans.violations(), testing::IsEmpty());
    // Text that is no number throws, unlike the unknown code 9, which comes back empty.
    EXPECT_THROW(LookupReportCode(dataFolder(), "frmAtaskNU", false, "1'; --"), core::ConvertError);
}

}  // namespace
