/*
 * Closes the stock of a small company at 2024.06.01 and compares the rewritten table rows with
 * amounts worked out by hand. The fixture points the session at its data folder and inserts one
 * good; documents() then adds purchases, movements and sales around the date. closeStock() works
 * out the lots at the date first, hands them to the purchase step and the movement step through
 * the same options, and commits. The tests read the tables back as text, and one goes on to
 * rebuild the lots from what was carried.
 */
#include "support/company_fixture.h"
#include "support/query_plan_check.h"
#include "support/table_rows.h"
#include "maintenance/closing/closing_rows.h"

#include "core/company_settings.h"
#include "core/session_state.h"
#include "core/work_progress.h"
#include "maintenance/closing/period_closing.h"
#include "maintenance/closing/stock_lot_rebuild.h"
#include "platform/db/transaction.h"

#include <QDir>

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace {

using testsupport::InsertRow;

class StockCarryForward : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        core::session().dataFolder = dataFolder();
        // The work folder lies beside the data folder, not in it, so working files stay apart from
        // the tables under test.
        work_ = QDir(dataFolder()).filePath(QStringLiteral("../work"));
        QDir().mkpath(work_);
        core::session().workFolder = work_;
        core::CompanyRecord &c = core::companySettings().company;
        c.Pr_Kiek = 3;
        c.Pirk_Kain = 2;
        const QString f = dataFolder();
        // Good 1 points to this row through LNr, and it is the only good that the documents use.
        InsertRow(f, "Lentyna.db", {{"Lnr", 1}, {"Poz", "S"}});
        InsertRow(f, "prekes.db", {{"PrKodas", 1}, {"LNr", 1}});
    }
    void TearDown() override {
        // The session is reset before the base class tears down, so it no longer names the folders
        // by then.
        core::resetSession();
        CompanyFixture::TearDown();
    }
    // Writes a one-line purchase with 21% on top: 1 at 9.00 gives SandSuma 9, PVMsu 1.89 and Suma
    // 10.89. VKodas, Vkursas, PKnyg and the like get values that differ from those expected after
    // the closing, so a field left unreset shows up.
    void purchase(int nr, const char *date, int goods, double qty, double price, const char *gpoz = "") {
        InsertRow(dataFolder(), "pirkim1.db",
                  {{"FaktNr", nr}, {"FaktD", date}, {"TpKodas", 50}, {"PKodas", 1}, {"TPoz", "T"}, {"Gpoz", gpoz},
                   {"VKodas", 2}, {"Vkursas", 3.4528}, {"Suma", qty * price * 1.21}, {"SandSuma", qty * price},
                   {"PVMsu", qty * price * 0.21}, {"PKnyg", "K"}, {"PKnyga", 4}, {"Matats", 3}, {"BuhPoz", true}});
        InsertRow(dataFolder(), "pirkim2.db",
                  {{"FaktNr", nr}, {"EilNr", 1}, {"PrKodas", goods}, {"FaktD", date}, {"TPoz", "T"}, {"PrKiekis", qty},
                   {"PrKaina", price}, {"PrSuma", qty * price}, {"PVM", 1}, {"PVMsuma", qty * price * 0.21},
                   {"Projekt", 7}, {"Objekt", 8}, {"Istraipsnis", "B1"}, {"Pkodas", 1}});
        InsertRow(dataFolder(), "pirkim3.db", {{"FaktNr", nr}, {"Bsask", "2010"}, {"Sapoz", 1}});
        InsertRow(dataFolder(), "pirkim5.db", {{"FaktNr", nr}, {"SaskNr", 1}, {"MokNr", nr}});
        InsertRow(dataFolder(), "pirkim6.db", {{"FaktNr", nr}, {"SaskNr", 1}, {"EilNr", 1}});
    }
    // The argument from is a purchase number. The line refers to it with FaktEilnr 1, which
    // matches the single line purchase() writes.
    void movement(int nr, const char *date, int from, double qty, double price) {
        InsertRow(dataFolder(), "Pvid1.db",
                  {{"Nr", nr}, {"Data", date}, {"Tpoz", "T"}, {"Siuntejas", 1}, {"Gavejas", 3}, {"Suma", qty * price}});
        InsertRow(dataFolder(), "pvid2.db", {{"Nr", nr}, {"Eilnr", 1}, {"Prkodas", 1}, {"Data", date}, {"Kaina", price},
                                             {"Prkiekis", qty}, {"Prsuma", qty * price}, {"FaktNr", from},
                                             {"FaktEilnr", 1}, {"Dtipas", 1}, {"Tpoz", "T"}});
        InsertRow(dataFolder(), "pvid3.db", {{"Nr", nr}, {"Bsask", "2010"}, {"Sapoz", 1}, {"Suma", qty * price}});
    }
    // The pair kind and doc names the lot issued from: 1 with a purchase number, 2 with a movement
    // number, 3 with a purchase marked "P". The sum is given at the lot's own price, such as 7 at
    // 2.00 = 14.00.
    void sale(int nr, const char *date, int kind, int doc, double qty, double sum) {
        InsertRow(dataFolder(), "pard1.db", {{"FaktNr", nr}, {"FaktD", date}, {"TPoz", "T"}});
        InsertRow(dataFolder(), "pard4.db", {{"Faktnr", nr}, {"Pirknr", doc}, {"Eilnr", 1}, {"Prkodas", 1},
                                             {"Prkiekis", qty}, {"Prsuma", sum}, {"Dtipas", kind}});
    }
    std::vector<std::string> rows(const QString &table, std::initializer_list<const char *> fields) {
        return testsupport::FieldRows(dataFolder(), table, fields);
    }
    // The checks here are EXPECT ones, so a failed one still lets the remaining steps and the
    // commit run.
    void closeStock(bool projects) {
        closing::ClosingOptions o;
        o.date = QStringLiteral("2024.06.01");
        o.CheckBox3 = projects;
        o.workFolder = work_;
        core::WorkProgress none;
        db::Transaction tx;
        {
            // The lot rebuild at the date reads these whole, as it does alone.
            testsupport::QueryPlanCheck plans(dataFolder(), {"pirkim1", "pvid1", "Atsnur1", "pard4", "prekes", "Mter"});
            o.lotsAtDate = closing::RebuildLotsAtDate(dataFolder(), o, none);
            EXPECT_THAT(plans.violations(), testing::IsEmpty()) << plans.violations().join(u'\n').toStdString();
        }
        // The purchases and the movements carry the same lots, as in the
        // closing; the lots table is left to the rebuild after the pack.
        const std::vector<std::string> lotsBefore = rows("PrekJud.db", {"Dtipas", "Dnum", "Kiekis", "PardKie"});
        {
            // Each step has its own check in its own scope, which keeps the rows() reads outside
            // it. No tables are listed here, unlike for the lot rebuild above.
            testsupport::QueryPlanCheck plans(dataFolder());
            closing::UzdarytiPirkim(dataFolder(), o, none);
            EXPECT_THAT(plans.violations(), testing::IsEmpty()) << plans.violations().join(u'\n').toStdString();
        }
        {
            testsupport::QueryPlanCheck plans(dataFolder());
            closing::UzdarytiAtsjud(dataFolder(), o, none);
            EXPECT_THAT(plans.violations(), testing::IsEmpty()) << plans.violations().join(u'\n').toStdString();
            // An empty list of violations would also come from a check that saw no statements, so
            // this proves the step was watched.
            EXPECT_GT(plans.statements(), 0);
        }
        EXPECT_EQ(rows("PrekJud.db", {"Dtipas", "Dnum", "Kiekis", "PardKie"}), lotsBefore);
        tx.commit();
    }

    // Before 2024.06.01: purchase 10 of 10 at 2.00, 7 sold; purchase 11, free
    // goods, 5 at 0.00; purchase 12, 2 at 1.00, both sold; purchase 14, a
    // sales return's receipt ("P", lot kind 3), 2 at 3.00, 1 sold after the
    // date; purchase 15, 6 at 1.50, moved: 4 by movement 1 and 2 by movement
    // 2, whose 2 are sold. Purchase 13 and a sale are dated after it.
    void documents() {
        purchase(10, "2024.01.10", 1, 10, 2.00);
        purchase(11, "2024.01.11", 1, 5, 0.00);
        purchase(12, "2024.01.12", 1, 2, 1.00);
        purchase(13, "2024.07.01", 1, 1, 9.00);
        purchase(14, "2024.02.10", 1, 2, 3.00, "P");
        // The two movements take 4 + 2 = 6, the whole purchase, so what remains of it is found
        // only in the movement lots.
        purchase(15, "2024.01.05", 1, 6, 1.50);
        movement(1, "2024.03.05", 15, 4, 1.50);
        movement(2, "2024.03.06", 15, 2, 1.50);
        sale(100, "2024.03.01", 1, 10, 7, 14.00);
        sale(101, "2024.03.02", 1, 12, 2, 2.00);
        sale(102, "2024.04.01", 2, 2, 2, 3.00);
        // Counting this sale at the closing date would carry 1 of purchase 14 instead of 2.
        sale(103, "2024.07.02", 3, 14, 1, 3.00);
    }

    QString work_;
};

TEST_F(StockCarryForward, WhatIsLeftOfTheLotsStaysAsOpeningStock) {
    documents();
    // Without projects, the carried lines come back with Projekt empty, while purchase 13 keeps
    // its 7.
    closeStock(false);
    // 10: 10 - 7 = 3 at 2.00 = 6.00; 11: 5 at 0.00, SandSuma 1; 14: 2 at 3.00,
    // kind and mark kept; 12 and 15 used up; 13 after the date untouched.
    EXPECT_THAT(rows("pirkim1.db", {"FaktNr", "Gpoz", "VKodas", "Vkursas", "Suma", "SandSuma", "PVMsu", "PKnyg",
                                    "PKnyga", "Matats", "BuhPoz"}),
                testing::UnorderedElementsAre("10||0|1|6|6|0||0||False", "11||0|1|0|1|0||0||False",
                                              "13||2|3.4528|10.89|9|1.89|K|4|3|True",
                                              "14|P|0|1|6|6|0||0||False"));
    // The carried lines keep their number, date and unit price; only the quantity and sum shrink,
    // for purchase 10 from 10 and 20 to 3 and 6.
    EXPECT_THAT(rows("pirkim2.db", {"FaktNr", "EilNr", "PrKodas", "FaktD", "TPoz", "PrKaina", "PrKiekis", "PrSuma",
                                    "PVM", "PVMsuma", "Projekt", "Pkodas"}),
                testing::UnorderedElementsAre("10|1|1|2024.01.10|T|2|3|6||||1", "11|1|1|2024.01.11|T|0|5|0||||1",
                                              "13|1|1|2024.07.01|T|9|1|9|1|1.89|7|1",
                                              "14|1|1|2024.02.10|T|3|2|6||||1"));
    // Purchases 10, 11 and 14 lose these rows too, although their headers and lines stay.
    for (const char *t : {"pirkim3.db", "pirkim5.db", "pirkim6.db"})
        EXPECT_THAT(rows(t, {"FaktNr"}), testing::ElementsAre("13")) << t;
    // Movement 1 keeps its 4 at 1.50 = 6.00 as an opening stock; movement 2,
    // sold out, goes with its lines and account lines.
    EXPECT_THAT(rows("Pvid1.db", {"Nr", "Siuntejas", "Gavejas", "Rpoz", "Suma"}),
                testing::ElementsAre("1|-99|3|-99|6"));
    // FaktNr still says 15 although that purchase is gone from pirkim1, so the line must hold its
    // own price and sum.
    EXPECT_THAT(rows("pvid2.db", {"Nr", "Eilnr", "Prkodas", "Data", "Tpoz", "Kaina", "Prkiekis", "Prsuma", "FaktNr",
                                  "FaktEilnr", "Dtipas"}),
                testing::ElementsAre("1|1|1|2024.03.05|T|1.5|4|6|15|1|1"));
    // The kept movement 1 loses its account lines as well.
    EXPECT_TRUE(rows("pvid3.db", {"Nr"}).empty());

    // Once the sales before the date are gone (the sales step), the lots of
    // the closed folder are the carried ones, and the later sale still
    // issues from the sales return's receipt.
    for (const char *t : {"pard4.db", "pard1.db"})
        testsupport::RemoveRowsIf(dataFolder(), t,
                                  [](const testsupport::StoredRow &row) { return row.integer("FaktNr") < 103; });
    // Sales before the date must be gone by now: the 7 sold from purchase 10 are already taken off
    // its quantity and would count against the remaining 3 again.
    ASSERT_FALSE(closing::RecalculateStockLots({dataFolder(), work_, QString()}).cancelled);
    // Kiekis is the quantity received and PardKie the part issued, so lot 14 shows 2 and 1 after
    // sale 103. The moved lot stands under Pkodas 3, the receiver of movement 1.
    EXPECT_THAT(rows("PrekJud.db", {"Pkodas", "Dtipas", "Dnum", "Kiekis", "Suma", "PardKie"}),
                testing::UnorderedElementsAre("1|1|10|3|6|0", "1|1|11|5|0|0", "1|1|13|1|9|0", "1|3|14|2|6|1",
                                              "3|2|1|4|6|0"));
}

TEST_F(StockCarryForward, WithProjectsTheRewrittenLinesKeepTheirProject) {
    documents();
    closeStock(true);
    // Purchase 13 would show these values either way; the rows of 10, 11 and 14 are what the
    // option changes.
    EXPECT_THAT(rows("pirkim2.db", {"FaktNr", "Projekt", "Objekt", "Istraipsnis"}),
                testing::UnorderedElementsAre("10|7|8|B1", "11|7|8|B1", "13|7|8|B1", "14|7|8|B1"));
}

}  // namespace
