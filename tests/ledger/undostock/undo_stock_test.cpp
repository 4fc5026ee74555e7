// Giving back what confirmed stock documents changed, when their ledger
// operation is deleted: lots, paid amounts, purchase-book entries.
#include "core/company_settings.h"
#include "core/ledger/turnover_check.h"
#include "core/lock_wait.h"
#include "core/prompter.h"
#include "ddf/names.h"
#include "platform/db/folder.h"
#include "platform/db/transaction.h"
#include "purchases/undo_steps.h"
#include "sales/undo_steps.h"
#include "stock/lot.h"
#include "stock/undo_steps.h"
#include "support/company_fixture.h"
#include "support/table_rows.h"

#include <QStringList>

namespace {

using Values = QList<QPair<QString, QVariant>>;

// Confirms that undoing a stock document's ledger operation restores lots, paid amounts and
// confirmation marks, and that a refusal or an error changes nothing. Tests build the state a
// confirmed document leaves behind with add() and addLot(), run the registered step through
// undo(), and read the result with lots() and value(). Lots are compared as pairs of issued
// quantity and issued cost, which an undo lowers by what the document had taken. After each step
// that returns, undo() also checks that the ledger turnovers still agree with their lines. The
// decimals in the company settings are shared state, so they are saved, fixed at 2 and restored.
class UndoStockTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        core::setLockProbeIntervalMs(1);
        savedQuantityDecimals_ = core::companySettings().company.Pr_Kiek;
        savedCostDecimals_ = core::companySettings().company.Pirk_Kain;
        // Expected quantities and costs below assume two decimals. A test that needs another
        // precision changes the setting in its own body, and TearDown still restores the values
        // saved above.
        core::companySettings().company.Pr_Kiek = 2;
        core::companySettings().company.Pirk_Kain = 2;
        sales::registerSalesUndoSteps();
        purchases::registerPurchaseUndoSteps();
        stock::registerStockUndoSteps();
    }
    void TearDown() override {
        core::companySettings().company.Pr_Kiek = savedQuantityDecimals_;
        core::companySettings().company.Pirk_Kain = savedCostDecimals_;
        core::setLockProbeIntervalMs(500);
        CompanyFixture::TearDown();
    }

    void add(const char *table, const Values &values) {
        const db::TableDef def = db::Folder::tableDef(dataFolder(), QString::fromLatin1(table));
        // The row is built at full width in the order of the table definition, so fields a test
        // does not name stay as null variants. A misspelt field name fails the test through
        // EXPECT_GE, and the check on pos keeps it from writing outside the list.
        QVariantList row(def.fields.size());
        for (const auto &[field, v] : values) {
            const int pos = def.fieldIndex(field);
            EXPECT_GE(pos, 0) << table << " " << field.toStdString();
            if (pos >= 0)
                row[pos] = v;
        }
        testsupport::AppendValues(dataFolder(), QString::fromLatin1(table), row);
    }
    void addLot(int kind, int document, int line, int goods, const QString &date, double quantity, double price,
                double issued, double issuedCost, int department = 1) {
        // Suma and PardPoz are derived so that a lot is consistent with itself: 3 issued of 3
        // marks it as used up, 4 issued of 10 does not. The issued cost is passed separately
        // because some tests need one that differs from issued * price.
        add(ddf::PrekJud::table_, {{"Pkodas", department}, {"PrKodas", goods}, {"Data", date}, {"Dtipas", kind},
                                   {"Dnum", document}, {"Eilnr", line}, {"Kiekis", quantity}, {"Kaina", price},
                                   {"Suma", quantity * price}, {"PardKie", issued}, {"PardSum", issuedCost},
                                   {"PardPoz", issued >= quantity}});
    }
    // Issued quantity and cost of the lots of one receipt, in index order.
    QList<QPair<double, double>> lots(int kind, int document) {
        QList<QPair<double, double>> r;
        for (const testsupport::StoredRow &t :
             testsupport::ReadKeyRows(dataFolder(), QString::fromLatin1(ddf::PrekJud::table_),
                                      QStringLiteral("Dtipas;Dnum;Eilnr;Prkodas"), {kind, document}))
            r.append({t.number(ddf::PrekJud::PardKie), t.number(ddf::PrekJud::PardSum)});
        return r;
    }
    QVariant value(const char *table, const QVariantList &key, const char *field, const QString &index = QString()) {
        // The key may be a leading part of the index, and the first matching row is the one read.
        // For a document with several lines, a key holding just its number therefore checks one
        // line, not all of them.
        const QList<testsupport::StoredRow> found =
            testsupport::ReadKeyRows(dataFolder(), QString::fromLatin1(table), index, key);
        // The marker keeps a deleted row apart from a row whose mark was cleared: the first reads
        // "<missing>", the second turns into an empty string.
        if (found.isEmpty())
            return QStringLiteral("<missing>");
        return found.first().value(QString::fromLatin1(field));
    }
    qint64 rows(const char *table) {
        return testsupport::RowCount(dataFolder(), QString::fromLatin1(table));
    }

    // Runs the type's step in a transaction as the deletion does: a refusal
    // or an error rolls everything back.
    bool undo(int dtip, int dnum, core::UndoContext *out = nullptr) {
        core::UndoContext ctx;
        ctx.dataFolder = dataFolder();
        ctx.Dtip = dtip;
        ctx.Dnum = dnum;
        const core::UndoStep *step = core::undoStepFor(dtip);
        EXPECT_NE(step, nullptr);
        bool ok = false;
        {
            db::Transaction tx;
            try {
                ok = (*step)(ctx);
            } catch (...) {
                // The rollback is explicit and the error is thrown on, so a test can check its
                // code. On this path neither the copy to out nor the turnover check below is
                // reached.
                tx.rollback();
                throw;
            }
            if (ok)
                tx.commit();
            else
                tx.rollback();
        }
        // The context is handed back after the transaction has ended, so a test can see what the
        // step reported in it, such as returnDocument.
        if (out)
            *out = ctx;
        // This applies to refused undos as well: after a commit or a rollback alike, the stored
        // turnovers must match the ledger lines.
        EXPECT_TRUE(core::CompareTurnoversWithLines(dataFolder()).empty());
        return ok;
    }

    core::ScriptedPrompter prompter;
    // Members are built in declaration order and destroyed in reverse, so prompter has to stay
    // above scoped, which holds a pointer to it.
    core::ScopedPrompter scoped{&prompter};
    int savedQuantityDecimals_ = 2;
    int savedCostDecimals_ = 2;
};

using Lots = QList<QPair<double, double>>;

TEST_F(UndoStockTest, ASaleFillsMovementLotsOfOneKeyBackInOrder) {
    // Both lots have the same kind, document, line and goods, so the sale's link cannot tell them
    // apart and the returned quantity has to be spread over them.
    addLot(2, 50, 1, 7, "2025.01.01", 3, 10, 3, 30);
    addLot(2, 50, 1, 7, "2025.01.02", 10, 10, 4, 40);
    add(ddf::pard1::table_, {{"FaktNr", 100}, {"TpKodas", 5}, {"TPoz", "T"}});
    add(ddf::pard4::table_, {{"Faktnr", 100}, {"Pirknr", 50}, {"Eilnr", 1}, {"Prkodas", 7}, {"Prkiekis", 5},
                             {"Prsuma", 50}, {"Dtipas", 2}});

    ASSERT_TRUE(undo(2, 100));
    // The sale gives back 5 for 50. The first lot can take 3 for 30 and reaches zero; the
    // remaining 2 for 20 lower the second from 4 and 40 to 2 and 20.
    EXPECT_EQ(lots(2, 50), (Lots{{0, 0}, {2, 20}}));
    EXPECT_EQ(value(ddf::pard1::table_, {100}, "TPoz").toString(), QString());
    EXPECT_EQ(rows(ddf::pard4::table_), 1) << "the links stay";
}

TEST_F(UndoStockTest, ARestoredIssuedQuantityKeepsItsThirdDecimal) {
    // The change must come before undo(), so that the step works with three decimals in place of
    // the fixture's two.
    core::companySettings().company.Pr_Kiek = 3;
    addLot(1, 60, 1, 7, "2025.01.01", 10, 2, 5, 10);
    add(ddf::pard1::table_, {{"FaktNr", 100}, {"TPoz", "T"}});
    add(ddf::pard4::table_, {{"Faktnr", 100}, {"Pirknr", 60}, {"Eilnr", 1}, {"Prkodas", 7}, {"Prkiekis", 1.234},
                             {"Prsuma", 2.47}, {"Dtipas", 1}});

    ASSERT_TRUE(undo(2, 100));
    // The quantity is 5 - 1.234 = 3.766, which two decimals would turn into 3.77, and the cost is
    // 10 - 2.47 = 7.53. Lots are compared exactly, with no tolerance, so a rounding difference
    // fails the test.
    EXPECT_EQ(lots(1, 60), (Lots{{3.766, 7.53}}));
}

TEST_F(UndoStockTest, ASalesReturnTakesItsReceiptAwayAndLowersTheReturnedInvoicesPaidAmount) {
    add(ddf::pard1::table_, {{"FaktNr", 100}, {"ASuma", 100.0}, {"Vapsuma", 100.0}, {"APoz", "T"}, {"TPoz", "T"}});
    // RPoz names the receipt that brought the returned goods into stock, here 300, and GrazFaktura
    // on the line names the invoice the goods came from, here 100. The undo needs both: one to
    // delete, the other to correct.
    add(ddf::pard1::table_, {{"FaktNr", 101}, {"Tipas", "G"}, {"RPoz", 300}, {"TPoz", "T"}});
    add(ddf::pard2::table_, {{"FaktNr", 101}, {"EilNr", 1}, {"PrKodas", 7}, {"PrSuma", 40.0}, {"Vsuma", 40.0},
                             {"PVMsuma", 8.4}, {"GrazFaktura", 100}, {"TPoz", "T"}});
    add(ddf::pirkim1::table_, {{"FaktNr", 300}, {"TPoz", "T"}});
    add(ddf::pirkim2::table_, {{"FaktNr", 300}, {"EilNr", 1}, {"PrKodas", 7}});
    addLot(stock::kSalesReturnLots, 300, 1, 7, "2025.02.01", 2, 20, 0, 0);
    // These two lots are near misses: one has the right kind but another receipt, the other the
    // right number but another kind. A deletion that matched on one of the two fields alone would
    // remove one of them.
    addLot(stock::kSalesReturnLots, 299, 1, 7, "2025.02.01", 2, 20, 0, 0);
    addLot(stock::kPurchaseLots, 300, 1, 7, "2025.02.01", 2, 20, 0, 0);

    core::UndoContext ctx;
    ASSERT_TRUE(undo(2, 101, &ctx));
    EXPECT_TRUE(ctx.returnDocument);
    EXPECT_EQ(value(ddf::pirkim1::table_, {300}, "FaktNr").toString(), QStringLiteral("<missing>"));
    EXPECT_EQ(rows(ddf::pirkim2::table_), 0);
    EXPECT_TRUE(lots(stock::kSalesReturnLots, 300).isEmpty());
    EXPECT_EQ(lots(stock::kSalesReturnLots, 299).size(), 1) << "another receipt's lot stays";
    EXPECT_EQ(lots(stock::kPurchaseLots, 300).size(), 1) << "a purchase of the same number keeps its lot";
    // The return amounts to 40.0 plus 8.4 of tax, so both paid amounts become 100.0 - 48.4 = 51.6.
    // The invoice is no longer fully settled and its APoz mark goes.
    EXPECT_DOUBLE_EQ(value(ddf::pard1::table_, {100}, "ASuma").toDouble(), 51.6);
    EXPECT_DOUBLE_EQ(value(ddf::pard1::table_, {100}, "Vapsuma").toDouble(), 51.6);
    EXPECT_EQ(value(ddf::pard1::table_, {100}, "APoz").toString(), QString());
    EXPECT_EQ(value(ddf::pard2::table_, {101, 1, 7}, "TPoz").toString(), QString());
}

TEST_F(UndoStockTest, APurchaseWhoseLotsWereSoldStaysConfirmed) {
    add(ddf::pirknyg1::table_, {{"FaktNr", 30}, {"TPoz", "T"}});
    // The ledger operation names book entry 30, and PKnyga leads from that entry to purchase 200
    // and its lots.
    add(ddf::pirkim1::table_, {{"FaktNr", 200}, {"PKnyga", 30}, {"BuhPoz", true}, {"TPoz", "T"}, {"PKnyg", "T"}});
    addLot(1, 200, 1, 7, "2025.01.01", 5, 2, 0, 0);
    // One unit of goods 8 has been issued from the second lot. That is enough to refuse the whole
    // purchase, so the untouched first lot must stay too.
    addLot(1, 200, 2, 8, "2025.01.01", 5, 2, 1, 2);

    EXPECT_FALSE(undo(4, 30));
    ASSERT_EQ(prompter.texts().size(), 1);
    EXPECT_EQ(prompter.texts().first(), QStringLiteral("Negalima pašalinti iš šio pirkimo jau nurašyta savikaina. Prekė: 8"));
    EXPECT_EQ(lots(1, 200), (Lots{{0, 0}, {1, 2}}));
    EXPECT_EQ(value(ddf::pirkim1::table_, {200}, "TPoz").toString(), QStringLiteral("T"));
    EXPECT_EQ(value(ddf::pirknyg1::table_, {30}, "TPoz").toString(), QStringLiteral("T"));
}

TEST_F(UndoStockTest, APurchaseTakesAllItsCostInvoicesAlong) {
    add(ddf::pirknyg1::table_, {{"FaktNr", 30}, {"TPoz", "T"}});
    add(ddf::pirkim1::table_, {{"FaktNr", 200}, {"PKnyga", 30}, {"BuhPoz", true}, {"TPoz", "T"}, {"PKnyg", "T"}});
    addLot(1, 200, 1, 7, "2025.01.01", 5, 2, 0, 0);
    for (int i = 1; i <= 20; ++i) {
        // Each pirkim6 row ties the purchase to a cost invoice through SaskNr, so entries 41 to 60
        // belong to it. Twenty of them show that the undo goes through all the links: stopping
        // after the first would leave 21 headers instead of 2.
        add(ddf::pirkim6::table_, {{"FaktNr", 200}, {"SaskNr", 40 + i}, {"EilNr", i}, {"Suma", 1.0}});
        add(ddf::pirknyg1::table_, {{"FaktNr", 40 + i}, {"TPoz", "T"}});
        add(ddf::pirknyg2::table_, {{"Faktnr", 40 + i}, {"Bsask", "6300"}, {"Suma", 1.0}});
    }
    add(ddf::pirknyg1::table_, {{"FaktNr", 99}, {"TPoz", "T"}});

    ASSERT_TRUE(undo(4, 30));
    EXPECT_EQ(rows(ddf::pirknyg1::table_), 2) << "the purchase's own entry and an unrelated one";
    EXPECT_EQ(rows(ddf::pirknyg2::table_), 0);
    // The purchase's own entry and header keep their rows and lose just their marks, while the
    // cost entries are deleted with their lines.
    EXPECT_EQ(value(ddf::pirknyg1::table_, {30}, "TPoz").toString(), QString());
    EXPECT_EQ(value(ddf::pirkim1::table_, {200}, "TPoz").toString(), QString());
    EXPECT_EQ(value(ddf::pirkim1::table_, {200}, "PKnyg").toString(), QString());
    EXPECT_TRUE(lots(1, 200).isEmpty());
}

TEST_F(UndoStockTest, APurchasePaidByAConfirmedPaymentIsRefused) {
    add(ddf::pirknyg1::table_, {{"FaktNr", 30}, {"TpKodas", 5}, {"TFaktNr", "S-1"}, {"ASuma", 10.0}, {"TPoz", "T"}});
    // Both payment lines match the entry by supplier and number, but number 6 is marked as an
    // advance and must not count. The refusal has to name number 7.
    add(ddf::mok2::table_, {{"Mnum", 6}, {"Gkodas", 5}, {"TfaktNr", "S-1"}, {"Tpoz", "T"}, {"Avans", 1}});
    add(ddf::mok2::table_, {{"Mnum", 7}, {"Gkodas", 5}, {"TfaktNr", "S-1"}, {"Tpoz", "T"}});

    EXPECT_FALSE(undo(4, 30));
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Apmokėtos sąskaitos negalima išmesti. Mokėjimo Nr.7")});
    EXPECT_EQ(value(ddf::pirknyg1::table_, {30}, "TPoz").toString(), QStringLiteral("T"));
}

TEST_F(UndoStockTest, AnUnreferencedMovementGivesBackToLotsWhoseCostReadsAsItsPrice) {
    add(ddf::Pvid1::table_, {{"Nr", 9}, {"Siuntejas", 1}, {"Gavejas", 2}, {"Tpoz", "T"}});
    // The line has no lot reference, so lots are searched in the sending department by goods and
    // cost. Its 4 units for 8.0 give a price of 2.0 to match.
    add(ddf::pvid2::table_, {{"Nr", 9}, {"Eilnr", 1}, {"Prkodas", 7}, {"Kaina", 2.0}, {"Prkiekis", 4.0},
                             {"Prsuma", 8.0}, {"Tpoz", "T"}});
    addLot(1, 70, 1, 7, "2025.01.01", 5, 1.999, 3, 6);  // reads 2.00
    addLot(1, 71, 1, 7, "2025.01.02", 5, 2.001, 2, 4);  // reads 2.00
    addLot(1, 72, 1, 7, "2025.01.03", 5, 2.5, 5, 12.5);
    addLot(2, 9, 1, 7, "2025.01.05", 4, 2, 0, 0, 2);  // received by the movement

    ASSERT_TRUE(undo(9, 9));
    // At two decimals 1.999 and 2.001 both equal 2.00. Lot 70 takes back its 3 for 6, and the
    // remaining 1 for 2 lowers lot 71 from 2 and 4 to 1 and 2. Lot 72 costs 2.5 and is left alone.
    EXPECT_EQ(lots(1, 70), (Lots{{0, 0}}));
    EXPECT_EQ(lots(1, 71), (Lots{{1, 2}}));
    EXPECT_EQ(lots(1, 72), (Lots{{5, 12.5}}));
    // The lot the movement created in the receiving department is deleted, not reduced, since
    // undoing the movement means the goods never arrived there.
    EXPECT_TRUE(lots(2, 9).isEmpty());
    EXPECT_EQ(value(ddf::Pvid1::table_, {9}, "Tpoz").toString(), QString());
}

TEST_F(UndoStockTest, AWriteOffGivesBackToItsReferencedLots) {
    add(ddf::Atsnur1::table_, {{"Nr", 4}, {"Pkodas", 1}, {"Tpoz", "T"}});
    add(ddf::atsnur2::table_, {{"Nr", 4}, {"EilNr", 1}, {"Prkodas", 7}, {"Prkiekis", 2.0}, {"PrSuma", 4.0},
                               {"FaktNr", 80}, {"FaktEilNr", 1}, {"Dtipas", 1}, {"Tpoz", "T"}});
    // This line points to a lot that does not exist. The undo must still succeed and give the
    // first line's 2 for 4 back to lot 80.
    add(ddf::atsnur2::table_, {{"Nr", 4}, {"EilNr", 2}, {"Prkodas", 8}, {"Prkiekis", 1.0}, {"PrSuma", 3.0},
                               {"FaktNr", 81}, {"FaktEilNr", 1}, {"Dtipas", 1}, {"Tpoz", "T"}});
    addLot(1, 80, 1, 7, "2025.01.01", 5, 2, 2, 4);
    // Lot 81 is gone: its line is passed over.

    ASSERT_TRUE(undo(8, 4));
    EXPECT_EQ(lots(1, 80), (Lots{{0, 0}}));
    EXPECT_EQ(value(ddf::Atsnur1::table_, {4}, "Tpoz").toString(), QString());
    EXPECT_EQ(value(ddf::atsnur2::table_, {4}, "Tpoz").toString(), QString());
}

// An issue counts exactly while its header is confirmed: a document whose
// header lost its mark has nothing to give back.
TEST_F(UndoStockTest, AStockDocumentNotConfirmedGivesNothingBack) {
    add(ddf::Atsnur1::table_, {{"Nr", 4}, {"Pkodas", 1}});
    add(ddf::atsnur2::table_, {{"Nr", 4}, {"EilNr", 1}, {"Prkodas", 7}, {"Prkiekis", 2.0}, {"PrSuma", 4.0},
                               {"FaktNr", 80}, {"FaktEilNr", 1}, {"Dtipas", 1}, {"Tpoz", "T"}});
    add(ddf::Pvid1::table_, {{"Nr", 9}, {"Siuntejas", 1}, {"Gavejas", 2}});
    add(ddf::pvid2::table_, {{"Nr", 9}, {"Eilnr", 1}, {"Prkodas", 7}, {"Kaina", 2.0}, {"Prkiekis", 1.0},
                             {"Prsuma", 2.0}, {"FaktNr", 80}, {"FaktEilnr", 1}, {"Dtipas", 1}, {"Tpoz", "T"}});
    addLot(1, 80, 1, 7, "2025.01.01", 5, 2, 3, 6);
    addLot(2, 9, 1, 7, "2025.01.05", 1, 2, 0, 0, 2);

    // An unconfirmed header is not a refusal: the step returns true and the deletion can go on.
    // Had the marked lines counted, the two documents would have given back 2 for 4 and 1 for 2,
    // taking lot 80 from 3 and 6 down to zero.
    ASSERT_TRUE(undo(8, 4));
    ASSERT_TRUE(undo(9, 9));
    EXPECT_EQ(lots(1, 80), (Lots{{3, 6}}));
    EXPECT_EQ(lots(2, 9).size(), 1) << "its receiver lot stays";
}

TEST_F(UndoStockTest, AnUnreferencedWriteOffGivesBackToTheDepartmentsLotsAtItsPriceUntilNothingIsLeft) {
    add(ddf::Atsnur1::table_, {{"Nr", 4}, {"Pkodas", 1}, {"Tpoz", "T"}});
    add(ddf::atsnur2::table_, {{"Nr", 4}, {"EilNr", 1}, {"Prkodas", 7}, {"Prkiekis", 3.0}, {"PrSuma", 6.0},
                               {"PrKaina", 2.0}, {"Tpoz", "T"}});
    addLot(1, 70, 1, 7, "2025.01.01", 5, 2, 2, 4);
    addLot(1, 71, 1, 7, "2025.01.02", 5, 3, 4, 12);   // another cost
    addLot(1, 72, 1, 7, "2025.01.03", 5, 2, 1, 2.5);  // issued exactly the rest: takes the rest
    addLot(1, 73, 1, 7, "2025.01.04", 5, 2, 1, 2);
    addLot(1, 74, 1, 7, "2025.01.01", 5, 2, 2, 4, 2);  // another department

    ASSERT_TRUE(undo(8, 4));
    // There are 3 units for 6 to give back. Lot 70 takes 2 for 4, which leaves 1 for 2. Lot 71 has
    // another price and is skipped.
    EXPECT_EQ(lots(1, 70), (Lots{{0, 0}}));
    EXPECT_EQ(lots(1, 71), (Lots{{4, 12}}));
    // The last unit brings the quantity to 0, but the cost falls by the 2 still left, not by the
    // lot's whole 2.5, so 0.5 remains.
    EXPECT_EQ(lots(1, 72), (Lots{{0, 0.5}}));
    // Lot 73 matches on price and department, yet nothing is left for it. Lot 74 is as old as lot
    // 70 and is still passed over, because it lies in department 2.
    EXPECT_EQ(lots(1, 73), (Lots{{1, 2}}));
    EXPECT_EQ(lots(1, 74), (Lots{{2, 4}}));
    EXPECT_EQ(value(ddf::atsnur2::table_, {4}, "Tpoz").toString(), QString());
}

TEST_F(UndoStockTest, AnInvoiceGivesItsAdvancesBackWhatItUsedOfThem) {
    struct Case {
        int dtip;
        const char *uses;
        Values use;
        Values otherUse;
        const char *payments;
    };
    // The two cases run the same checks on the sales and purchase sides. They share no tables, so
    // nothing has to be emptied between them. On the purchase side the operation's number 100
    // matches SaskNr, not FaktNr, which is 200 there.
    const QList<Case> cases = {
        {2, ddf::pard5::table_,
         {{"FaktNr", 100}, {"MokNr", 11}, {"Suma", 30.0}, {"KursoPasikeit", 0.5}, {"SumMokVal", 25.0}},
         {{"FaktNr", 101}, {"MokNr", 11}, {"Suma", 5.0}, {"SumMokVal", 5.0}}, ddf::ipl1::table_},
        {4, ddf::pirkim5::table_,
         {{"FaktNr", 200}, {"SaskNr", 100}, {"MokNr", 11}, {"Suma", 30.0}, {"KursoPasikeit", 0.5}, {"SumMokVal", 25.0}},
         {{"FaktNr", 201}, {"SaskNr", 101}, {"MokNr", 11}, {"Suma", 5.0}, {"SumMokVal", 5.0}}, ddf::mok1::table_},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.uses);
        add(c.uses, c.use);
        add(c.uses, c.otherUse);
        add(c.payments, {{"Mnum", 11}, {"ASuma", 100.0}, {"AVsuma", 80.0}});
        add(c.payments, {{"Mnum", 12}, {"ASuma", 100.0}, {"AVsuma", 80.0}});

        ASSERT_TRUE(undo(c.dtip, 100));
        // The use takes 30.0 plus the difference of 0.5 off the advance, 100.0 - 30.5 = 69.5, and
        // 80.0 - 25.0 = 55 in its currency. The second use of the same advance belongs to another
        // invoice; counting it too would give 64.5 and 50.
        EXPECT_DOUBLE_EQ(value(c.payments, {11}, "ASuma").toDouble(), 69.5);
        EXPECT_DOUBLE_EQ(value(c.payments, {11}, "AVsuma").toDouble(), 55);
        EXPECT_DOUBLE_EQ(value(c.payments, {12}, "ASuma").toDouble(), 100);
    }
}

TEST_F(UndoStockTest, APurchaseReturnGivesItsLinesBackAndLowersTheReturnedEntrysPaidAmount) {
    // Entry 31 has no type of its own: its MTerm "GR" leads to this row, whose Tipas "G" marks a
    // return.
    add(ddf::Mter::table_, {{"Kodas", "GR"}, {"Tipas", "G"}});
    add(ddf::pirknyg1::table_, {{"FaktNr", 30}, {"TpKodas", 5}, {"TFaktNr", "S-1"}, {"ASuma", 50.0},
                                {"Vapsuma", 40.0}, {"APoz", "T"}, {"TPoz", "T"}});
    // The return shares supplier and number with entry 30, which is how the entry to correct is
    // found.
    add(ddf::pirknyg1::table_, {{"FaktNr", 31}, {"TpKodas", 5}, {"TFaktNr", "S-1"}, {"MTerm", "GR"}, {"Suma", 20.0},
                                {"Vsuma", 15.0}, {"TPoz", "T"}});
    add(ddf::pirkim1::table_, {{"FaktNr", 201}, {"PKnyga", 31}, {"BuhPoz", true}, {"Tipas", "G"}, {"TPoz", "T"},
                               {"PKnyg", "T"}});
    add(ddf::pirkim2::table_, {{"FaktNr", 201}, {"EilNr", 1}, {"PrKodas", 7}, {"PrKiekis", 2.0}, {"PrSuma", 4.0},
                               {"GrazFaktura", 200}, {"TPoz", "T"}});
    addLot(1, 200, 1, 7, "2025.01.01", 5, 2, 3, 6);

    core::UndoContext ctx;
    ASSERT_TRUE(undo(4, 31, &ctx));
    EXPECT_TRUE(ctx.returnDocument);
    // The return had issued 2 for 4 from the lots of purchase 200, named by GrazFaktura, so the
    // lot goes from 3 and 6 back to 1 and 2.
    EXPECT_EQ(lots(1, 200), (Lots{{1, 2}}));
    EXPECT_EQ(value(ddf::pirkim2::table_, {201, 1, 7}, "TPoz").toString(), QString());
    EXPECT_EQ(value(ddf::pirkim1::table_, {201}, "TPoz").toString(), QString());
    EXPECT_EQ(value(ddf::pirkim1::table_, {201}, "PKnyg").toString(), QString());
    EXPECT_EQ(value(ddf::pirknyg1::table_, {31}, "TPoz").toString(), QString());
    // The returned entry falls by the return's own amounts, 50 - 20 = 30 and 40 - 15 = 25. It
    // loses its paid mark but stays confirmed, as its own operation is not the one being undone.
    EXPECT_DOUBLE_EQ(value(ddf::pirknyg1::table_, {30}, "ASuma").toDouble(), 30);
    EXPECT_DOUBLE_EQ(value(ddf::pirknyg1::table_, {30}, "Vapsuma").toDouble(), 25);
    EXPECT_EQ(value(ddf::pirknyg1::table_, {30}, "APoz").toString(), QString());
    EXPECT_EQ(value(ddf::pirknyg1::table_, {30}, "TPoz").toString(), QStringLiteral("T"));
}

TEST_F(UndoStockTest, ProductionRemovesItsProductsAndGivesTheMaterialsBack) {
    // PFaktNr holds, as text, the number of the write-off that used up the materials. Through it
    // one undo reaches both documents.
    add(ddf::pirkim1::table_, {{"FaktNr", 500}, {"PFaktNr", "4"}, {"TPoz", "T"}, {"PKnyg", "T"}});
    add(ddf::pirkim2::table_, {{"FaktNr", 500}, {"EilNr", 1}, {"PrKodas", 9}, {"TPoz", "T"}});
    add(ddf::pirkim3::table_, {{"Faktnr", 500}, {"Bsask", "2040"}, {"Suma", 6.0}});
    addLot(stock::kProductionLots, 500, 1, 9, "2025.03.01", 1, 6, 0, 0);
    add(ddf::Atsnur1::table_, {{"Nr", 4}, {"Pkodas", 1}, {"Tpoz", "T"}});
    add(ddf::atsnur2::table_, {{"Nr", 4}, {"EilNr", 1}, {"Prkodas", 7}, {"Prkiekis", 3.0}, {"PrSuma", 6.0},
                               {"FaktNr", 80}, {"FaktEilNr", 1}, {"Dtipas", 1}, {"Tpoz", "T"}});
    addLot(1, 80, 1, 7, "2025.01.01", 5, 2, 4, 8);

    ASSERT_TRUE(undo(11, 500));
    EXPECT_TRUE(lots(stock::kProductionLots, 500).isEmpty());
    // Write-off 4 had taken 3 for 6, so the material lot goes from 4 and 8 to 1 and 2, while the
    // product lot is removed outright.
    EXPECT_EQ(lots(1, 80), (Lots{{1, 2}}));
    // The cost rows of the production are deleted, but its header and lines remain and just lose
    // their marks.
    EXPECT_EQ(rows(ddf::pirkim3::table_), 0);
    EXPECT_EQ(value(ddf::pirkim1::table_, {500}, "TPoz").toString(), QString());
    EXPECT_EQ(value(ddf::pirkim2::table_, {500, 1, 9}, "TPoz").toString(), QString());
    EXPECT_EQ(value(ddf::Atsnur1::table_, {4}, "Tpoz").toString(), QString());
}

TEST_F(UndoStockTest, ALotHeldByAnotherStationRollsTheWholeUndoBack) {
    addLot(1, 60, 1, 7, "2025.01.01", 10, 2, 5, 10);
    add(ddf::pard1::table_, {{"FaktNr", 100}, {"TPoz", "T"}});
    add(ddf::pard4::table_, {{"Faktnr", 100}, {"Pirknr", 60}, {"Eilnr", 1}, {"Prkodas", 7}, {"Prkiekis", 1},
                             {"Prsuma", 2}, {"Dtipas", 1}});
    testsupport::HeldTable other(dataFolder(), QString::fromLatin1(ddf::PrekJud::table_));
    // The table holds a single lot, so its first row is the one the sale has to give back to.
    other.editFirstRow();

    try {
        undo(2, 100);
        ADD_FAILURE() << "no error";
    } catch (const db::DbError &e) {
        EXPECT_EQ(e.code(), db::ErrorCode::RecordLocked);
        EXPECT_EQ(e.message(), QStringLiteral("Įrašas užblokuotas"));
    }
    other.release();
    // A successful undo would have left 4 and 8. The unchanged lot and the mark still on the
    // invoice show that the rollback covered both tables.
    EXPECT_EQ(lots(1, 60), (Lots{{5, 10}}));
    EXPECT_EQ(value(ddf::pard1::table_, {100}, "TPoz").toString(), QStringLiteral("T"));
}

}  // namespace
