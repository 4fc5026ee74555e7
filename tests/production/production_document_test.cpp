// The production document's save: the worked example by hand, the
// unconfirmed save, numbering, shortages, a lot gone meanwhile, the undo of
// operation 11 and the deletion of an unconfirmed document.
#include "core/company_settings.h"
#include "core/ledger/ledger_posting.h"
#include "core/ledger/turnover_check.h"
#include "core/ledger/undo_steps.h"
#include "core/lock_wait.h"
#include "core/prompter.h"
#include "ddf/names.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "platform/excel/workbook.h"
#include "production/document_printouts.h"
#include "production/production_document.h"
#include "printed_texts.h"
#include "stock/lot_engine.h"
#include "stock/undo_steps.h"
#include "support/company_session.h"
#include "support/query_plan_check.h"
#include "support/scripted_answers.h"
#include "support/table_rows.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <tuple>

#include "support/qstring_text.h"

namespace {

using production::ProductionDocument;
using testing::ElementsAre;
using testsupport::InsertRow;
using SaveResult = ProductionDocument::SaveResult;

// The named fields of every row of the table (in its primary order), of the
// key range when one is given, each row "a|b|c".
QStringList rowsOf(const QString &folder, const char *table, const QStringList &fields, const QVariantList &range = {}) {
    db::Table t(folder, QString::fromLatin1(table));
    t.open(db::OpenMode::ReadOnly);
    // The same values serve as both ends of the range, which leaves the rows whose leading key
    // fields equal them: {71} on pirkim2.db gives the lines of purchase 71. An empty list means
    // the whole table.
    if (!range.isEmpty()) t.setRange(range, range);
    QStringList out;
    for (t.first(); !t.eof(); t.next()) {
        QStringList row;
        // Values are compared as the field's own text, so numbers come without padding zeros
        // (22.4, not 22.40), logical fields as True or False, and an empty field as nothing
        // between the bars.
        for (const QString &f : fields) row << t.field(f).asString().trimmed();
        out << row.join(u'|');
    }
    return out;
}

// The order of these fields is the key to reading the lot rows expected below: department,
// product, date, lot type, number, line, then quantity, price and sum, then the quantity and sum
// already issued, and last the flag of a used-up lot.
const QStringList kLotFields{"Pkodas", "PrKodas", "Data", "Dtipas", "Dnum", "Eilnr",
                             "Kiekis", "Kaina",   "Suma", "PardKie", "PardSum", "PardPoz"};

// Sets up a company with two departments, two materials in dated lots and a base recipe, so that
// document 7 from example() has one cost that can be worked out by hand: 22.40. Settings, the lock
// probe interval and the registered undo steps are shared by the whole process, which is why
// TearDown() puts the first two back.
class ProductionDocumentTest : public testsupport::SessionCompanyFixture {
protected:
    void SetUp() override {
        SessionCompanyFixture::SetUp();
        // A short probe interval keeps a wait for a lock from slowing the tests; TearDown() sets
        // 500 again.
        core::setLockProbeIntervalMs(1);
        auto &c = core::companySettings().company;
        // The settings object is global, so its two values are kept for TearDown() before the
        // tests' own are set. The expected prices and quantity texts, such as "3.00", count on the
        // values set here and not on what was there before.
        savedQuantity_ = c.Pr_Kiek;
        savedPrice_ = c.Pirk_Kain;
        c.Pr_Kiek = 2;
        c.Pirk_Kain = 2;
        core::session().userId = 3;
        // deleteOperation() dereferences what undoStepFor(11) returns, so the undo steps must be
        // registered before a test calls it.
        stock::registerStockUndoSteps();
        const QString f = dataFolder();
        // A goods group carries the account of its products: group 1, the materials, is on 2010
        // and group 2, the products made, on 2040. The postings expected below credit the first
        // and debit the second.
        InsertRow(f, "Lentyna.db", {{"Lnr", 1}, {"PirkSa", "2010"}, {"Poz", "S"}});
        InsertRow(f, "Lentyna.db", {{"Lnr", 2}, {"PirkSa", "2040"}, {"Poz", "S"}});
        for (const auto &[code, group, name] : {std::tuple{100, 2, "Duona"}, std::tuple{101, 2, "Pyragas"},
                                                 std::tuple{11, 1, "Miltai"}, std::tuple{12, 1, "Cukrus"}})
            InsertRow(f, "prekes.db", {{"PrKodas", code}, {"LNr", group}, {"PrPav", name}, {"Vienet", "kg"}});
        for (const char *a : {"2010", "2040", "6900", "5900"})
            InsertRow(f, "SASK.DB", {{"BSASK", a}, {"SAPAV", QStringLiteral("Sąskaita ") + a}});
        InsertRow(f, "Padal.db", {{"Kodas", 1}, {"Pava", "Sandėlis"}});
        InsertRow(f, "Padal.db", {{"Kodas", 2}, {"Pava", "Cechas"}});
        InsertRow(f, "asmenys.db", {{"Kodas", 5}, {"Pava", "Jonas"}});
        InsertRow(f, "asmenys.db", {{"Kodas", 6}, {"Pava", "Petras"}});
        InsertRow(f, "Pirktiek.db", {{"Tpkodas", 900}, {"TPav", "Gamyba"}});
        {
            // The parameter table may or may not have its row already, so the guard edits the
            // first row or inserts one. The block closes the table before the tests use it.
            // Supplier 900 set here is what the receipt's header later shows as TpKodas, with the
            // name from Pirktiek.db.
            db::Table g(f, QStringLiteral("Gamparam.db"));
            g.open();
            g.first();
            db::EditGuard e(g, g.eof() ? db::EditGuard::Start::Insert : db::EditGuard::Start::Edit);
            g.field("Tiek").setAsInteger(900);
            g.field("Sask").setAsString("6900");
            g.field("SaskK").setAsString("5900");
            e.post();
        }
        // The last purchase 70 and the last write-off 15.
        InsertRow(f, "pirkim1.db", {{"FaktNr", 70}, {"FaktD", "2024.01.01"}});
        InsertRow(f, "Atsnur1.db", {{"Nr", 15}, {"Data", "2024.01.01"}});
        // Ten units need 4 x 10 / 5 = 8 of material 11 and 2 x 10 / 5 = 4 of material 12. Lot 41
        // has 6 - 1 = 5 left for 10.00 and lot 52 gives 3 x 2.30 = 6.90; lot 44 gives its 3 for
        // 4.00 and lot 60 gives 1 for 1.50. Together that is 22.40, or 2.24 a unit.
        addLot(1, 11, "2024.01.10", 41, 6, 2.00, 12.00, 1, 2.00);
        addLot(1, 11, "2024.02.05", 52, 10, 2.30, 23.00);
        addLot(1, 11, "2024.03.20", 53, 10, 2.50, 25.00);  // after the date
        addLot(2, 11, "2024.01.01", 30, 100, 1.00, 100.00);  // another department
        // The sum is deliberately not quantity times price (3 x 1.33 = 3.99). A lot that is
        // emptied must give up its whole remaining value, or 0.01 would stay on a lot with no
        // quantity.
        addLot(1, 12, "2024.01.20", 44, 3, 1.33, 4.00);
        addLot(1, 12, "2024.03.01", 60, 6, 1.50, 9.00);
        // The base recipe of product 100: a batch of 5 taking 11 x 4 and 12 x 2.
        InsertRow(f, "Gamrecpt.db", {{"GamPrKod", 100}, {"MedzKod", 11}, {"MedzKiek", 4}, {"MedzVnt", "kg"}, {"Kiekis", 5}});
        InsertRow(f, "Gamrecpt.db", {{"GamPrKod", 100}, {"MedzKod", 12}, {"MedzKiek", 2}, {"MedzVnt", "kg"}, {"Kiekis", 5}});
    }
    // Puts the shared settings back before the base fixture is taken down, so that the values of
    // these tests don't leak into others run in the same process.
    void TearDown() override {
        auto &c = core::companySettings().company;
        c.Pr_Kiek = savedQuantity_;
        c.Pirk_Kain = savedPrice_;
        core::setLockProbeIntervalMs(500);
        SessionCompanyFixture::TearDown();
    }

    // Adds a purchase lot with line number 1 and the used-up flag off. Price and sum are given
    // separately because a stored sum can differ from their product by rounding; what the lot
    // still has is qty - issuedQty for sum - issuedSum.
    void addLot(int department, int goods, const char *date, int number, double qty, double price, double sum,
                double issuedQty = 0, double issuedSum = 0) {
        InsertRow(dataFolder(), "PrekJud.db",
                  {{"Pkodas", department}, {"PrKodas", goods}, {"Data", date}, {"Dtipas", stock::kPurchaseLots},
                   {"Dnum", number}, {"Eilnr", 1}, {"Kiekis", qty}, {"Kaina", price}, {"Suma", sum},
                   {"PardKie", issuedQty}, {"PardSum", issuedSum}, {"PardPoz", false}});
    }

    // Document 7 of 2024.03.15, department 1 -> 2, 10 of product 100.
    std::unique_ptr<ProductionDocument> example(bool confirm) {
        auto d = std::make_unique<ProductionDocument>(dataFolder(), pdbPath());
        // Messages of each document made here land in the one answers member of the fixture. A
        // test that expects the same message twice has to clear them in between.
        d->answers = answers.answering();
        d->header.numberText = "7";
        d->header.date = "2024.03.15";
        d->header.issuingDepartment = 1;
        d->header.receivingDepartment = 2;
        d->header.issuingPerson = 5;
        d->header.receivingPerson = 6;
        d->header.confirm = confirm;
        d->lines = {{100, "Duona", 10, {}, "2024.01.05"}};
        // A recipe line reads product, Poz (0 for a material, 1 for an account), material,
        // account, name, amount per batch, batch size, unit. The same amounts stand in the base
        // recipe, so either source must give the same cost.
        d->recipe = {{100, 0, 11, {}, "Miltai", 4, 5, "kg"}, {100, 0, 12, {}, "Cukrus", 2, 5, "kg"}};
        // Has to come after the lines are set: the line above leaves its account empty, and this
        // call fills it from the product's goods group, 2040 for product 100.
        d->ApplyProductAccounts();
        return d;
    }

    QStringList lots() const { return rowsOf(dataFolder(), "PrekJud.db", kLotFields); }

    // Deletes operation 11 of the purchase as the ledger card does: the
    // undo step, then the operation, in one transaction.
    bool deleteOperation(int purchase) {
        // The undo step runs first and may refuse, for example when the product has been issued
        // from its lot. A refusal rolls the transaction back, so neither the lots nor the ledger
        // are left half undone; the ledger operation goes only after the step has agreed.
        core::UndoContext ctx;
        ctx.dataFolder = dataFolder();
        ctx.Dtip = 11;
        ctx.Dnum = purchase;
        db::Transaction tx;
        if (!(*core::undoStepFor(11))(ctx)) {
            tx.rollback();
            return false;
        }
        core::LedgerPosting(dataFolder()).RemoveOperation(11, purchase);
        tx.commit();
        return true;
    }

    testsupport::ScriptedAnswers answers;
    // Two channels collect messages: answers takes those of the documents, prompter those shown
    // through the global prompter, as the undo step does. The scoped guard is declared after the
    // prompter, so it is destroyed first and the global one never points to a dead object.
    core::ScriptedPrompter prompter;
    core::ScopedPrompter scoped{&prompter};
    int savedQuantity_ = 2, savedPrice_ = 2;
};

// Follows one confirmed save through the tables it writes: receipt, new lot, lots used, write-off,
// applied recipe, ledger and monthly turnovers. The same 22.40 has to appear in each of them, so a
// difference shows which step went wrong.
TEST_F(ProductionDocumentTest, TheWorkedExampleConfirmedWritesEveryRowByHand) {
    auto d = example(true);
    EXPECT_EQ(d->lines[0].Sask, "2040");
    ASSERT_EQ(d->Save(), SaveResult::Saved) << answers.texts().join(" / ").toStdString();
    // Numbers follow the last ones stored: 70 + 1 for the purchase and 15 + 1 for the write-off.
    // The receipt's PFaktNr holds 16, which ties the two together.
    EXPECT_EQ(d->purchaseNumber(), 71);
    EXPECT_EQ(d->writeOffNumber(), 16);
    EXPECT_FALSE(d->isNew());
    const QString f = dataFolder();
    // The document's own number 7 is in TFaktNr, while FaktNr is the purchase number 71. Suma is
    // the cost of the materials and ASuma the quantity made.
    EXPECT_THAT(rowsOf(f, "pirkim1.db",
                       {"FaktNr", "Gpoz", "TPoz", "TFaktNr", "PFaktNr", "Suma", "Vsuma", "SandSuma", "ASuma", "TpKodas",
                        "TPav", "PKodas", "IsKur", "DVieta", "Matats", "Vkursas", "Vkiekis"},
                       {71}),
                ElementsAre("71|G|T|7|16|22.4|22.4|22.4|10|900|Gamyba|2|1|5|6|1|1"));
    EXPECT_THAT(rowsOf(f, "pirkim2.db", {"FaktNr", "EilNr", "PrKodas", "TPoz", "PrKaina", "Vkaina", "PirkKaina",
                                         "PrKiekis", "PrSuma", "Vsuma", "Pkodas", "GamData"}),
                ElementsAre("71|1|100|T|2.24|2.24|2.24|10|22.4|22.4|2|2024.01.05"));
    // Besides the issued figures on four material lots, a new lot of type 4 appears under number
    // 71 in the receiving department, with its issued fields still empty. Lot 53 is dated after
    // the document and lot 30 is in department 2, so both keep their 0.
    EXPECT_THAT(lots(), ElementsAre("1|11|2024.01.10|1|41|1|6|2|12|6|12|True",       // used up to its value
                                    "1|11|2024.02.05|1|52|1|10|2.3|23|3|6.9|False",
                                    "1|11|2024.03.20|1|53|1|10|2.5|25|0|0|False",
                                    "1|12|2024.01.20|1|44|1|3|1.33|4|3|4|True",       // 4.00, not 3.99
                                    "1|12|2024.03.01|1|60|1|6|1.5|9|1|1.5|False",
                                    "2|11|2024.01.01|1|30|1|100|1|100|0|0|False",
                                    "2|100|2024.03.15|4|71|1|10|2.24|22.4|||False"));
    EXPECT_THAT(rowsOf(f, "Atsnur1.db", {"Nr", "Npoz", "Tpoz", "Suma", "Koment", "Pkodas", "TfaktNr", "Dvieta"}, {16}),
                ElementsAre("16|3|T|22.4|Gamyba.Dokumento Nr 7|1|7|3"));
    // One write-off line for each lot taken and not for each material: material 11 has two lines,
    // 5 at 2.00 and 3 at 2.30. FaktNr, FaktEilNr and Dtipas name the lot, which is how a line can
    // be traced back to it.
    EXPECT_THAT(rowsOf(f, "atsnur2.db",
                       {"EilNr", "Prkodas", "FaktNr", "FaktEilNr", "Dtipas", "Tpoz", "PrKaina", "Prkiekis", "PrSuma",
                        "GamKod", "Bsask"}),
                ElementsAre("1|11|41|1|1|T|2|5|10|100|2040", "2|11|52|1|1|T|2.3|3|6.9|100|2040",
                            "3|12|44|1|1|T|1.33|3|4|100|2040", "4|12|60|1|1|T|1.5|1|1.5|100|2040"));
    EXPECT_THAT(rowsOf(f, "pirkim3.db", {"Faktnr", "Bsask", "Sapoz", "Pkodas", "Suma"}),
                ElementsAre("71|2010|2|2|22.4", "71|2040|1|2|22.4"));
    EXPECT_THAT(rowsOf(f, "Gamrecis.db", {"FaktNr", "FaktD", "GamPrKod", "Poz", "MedzKod", "MedzKiek", "MedzVnt", "Kiekis"}),
                ElementsAre("7|2024.03.15|100|0|11|4|kg|5", "7|2024.03.15|100|0|12|2|kg|5"));
    EXPECT_THAT(rowsOf(f, "Buh1.db", {"Dtip", "Dnum", "Odata", "Rdata", "Koment", "Dokumentas"}),
                ElementsAre("11|71|2024.03.15|2024.03.15|Gamyba.Padalinys 1->2|7"));
    // Sapoz 1 is the debit side and 2 the credit side, as the turnovers below confirm. The issuing
    // department 1 is credited on 2010 and the receiving department 2 debited on 2040. The order
    // of the two lines is left open.
    EXPECT_THAT(rowsOf(f, "buh2.db", {"Sapoz", "Bsask", "Pkodas", "Tekstas", "Suma"}),
                testing::UnorderedElementsAre("2|2010|1|2040|22.4", "1|2040|2||22.4"));
    // Turnovers are kept by month, so the day of 2024.03.15 is gone and the key is 2024.03. The
    // debit and the credit sit on different departments, so there are two rows.
    EXPECT_THAT(rowsOf(f, "dkapm.db", {"Bsask", "Data", "Pkodas", "Dsuma", "Ksuma"}),
                testing::UnorderedElementsAre("2010|2024.03|1|0|22.4", "2040|2024.03|2|22.4|0"));
    // The parameter row remembers the last document number used, from which the next free number
    // is suggested.
    EXPECT_THAT(rowsOf(f, "Gamparam.db", {"DokNr"}), ElementsAre("7"));
    // An empty result means that the stored turnovers agree with the sums of the ledger lines.
    EXPECT_TRUE(core::CompareTurnoversWithLines(f).empty());

    // A sale of 4 of product 100 from department 2 issues 4 x 2.24 from lot 71.
    db::Transaction tx;
    stock::LotEngine engine(f, stock::Formats::company());
    const stock::IssueResult sale = engine.issue({stock::IssueKind::Sale, 2, 100, 4, "2024.03.31", 0});
    tx.commit();
    EXPECT_DOUBLE_EQ(sale.cost, 8.96);
}

// Goes through confirm, undo, confirm again, sale and a refused undo on one document. The states
// saved after the first confirm are what the second one has to reproduce exactly.
TEST_F(ProductionDocumentTest, DeletingTheOperationGivesTheLotsBackAndTheDocumentSavesAgainUntilItsProductIsSold) {
    auto d = example(true);
    ASSERT_EQ(d->Save(), SaveResult::Saved);
    const QString f = dataFolder();
    const QStringList confirmedLots = lots();
    const QStringList writeOffLines = rowsOf(f, "atsnur2.db", {"EilNr", "Prkodas", "FaktNr", "Prkiekis", "PrSuma"});
    ASSERT_TRUE(deleteOperation(71));
    // Lot 41 goes back to 1 issued for 2.00, its state before the document, and not to 0: the undo
    // takes off what this document took. The flag of a used-up lot is cleared on lots 41 and 44,
    // and the lot of product 100 is gone.
    EXPECT_THAT(lots(), ElementsAre("1|11|2024.01.10|1|41|1|6|2|12|1|2|False", "1|11|2024.02.05|1|52|1|10|2.3|23|0|0|False",
                                    "1|11|2024.03.20|1|53|1|10|2.5|25|0|0|False", "1|12|2024.01.20|1|44|1|3|1.33|4|0|0|False",
                                    "1|12|2024.03.01|1|60|1|6|1.5|9|0|0|False", "2|11|2024.01.01|1|30|1|100|1|100|0|0|False"));
    EXPECT_TRUE(rowsOf(f, "pirkim3.db", {"Faktnr"}).isEmpty());
    // The receipt's header stays and just loses its confirmation mark, as does the write-off's.
    // That is why the document can be saved again under its old number 71.
    EXPECT_THAT(rowsOf(f, "pirkim1.db", {"TPoz"}, {71}), ElementsAre(""));
    EXPECT_THAT(rowsOf(f, "Atsnur1.db", {"Tpoz"}, {16}), ElementsAre(""));
    EXPECT_TRUE(rowsOf(f, "Buh1.db", {"Dnum"}).isEmpty());

    // The same document, opened again as stored, saves confirmed with the same figures.
    ASSERT_EQ(d->Save(), SaveResult::Saved) << answers.texts().join(" / ").toStdString();
    // The lots and the write-off lines must match the first save to the last figure, which they
    // can do only if the undo left neither quantity nor value behind.
    EXPECT_EQ(lots(), confirmedLots);
    EXPECT_EQ(rowsOf(f, "atsnur2.db", {"EilNr", "Prkodas", "FaktNr", "Prkiekis", "PrSuma"}), writeOffLines);
    EXPECT_EQ(d->purchaseNumber(), 71);
    EXPECT_TRUE(core::CompareTurnoversWithLines(f).empty());

    // Once the product is sold the deletion is refused and nothing changes.
    {
        // The block ends the sale's transaction before deleteOperation() starts its own.
        db::Transaction tx;
        stock::LotEngine(f, stock::Formats::company()).issue({stock::IssueKind::Sale, 2, 100, 4, "2024.03.31", 0});
        tx.commit();
    }
    // Taken after the sale, because the sale itself changes the lot of product 100. The refused
    // deletion is compared with this state.
    const QStringList sold = lots();
    EXPECT_FALSE(deleteOperation(71));
    // The refusal comes from the undo step and not from a document, so its text is looked for in
    // the global prompter.
    EXPECT_TRUE(prompter.texts().join(u'/').contains(QStringLiteral("jau nurašyta savikaina")));
    EXPECT_EQ(lots(), sold);
    EXPECT_THAT(rowsOf(f, "Buh1.db", {"Dnum"}), ElementsAre("71"));
}

// An unconfirmed save keeps the document without any effect on stock or ledger: headers, lines and
// recipe are stored, the value stays 0 and the confirmation marks are empty. The same document is
// then renumbered and confirmed to show that it keeps its rows and numbers.
TEST_F(ProductionDocumentTest, AnUnconfirmedNewDocumentWritesHeadersLinesAndRecipeOnly) {
    auto d = example(false);
    d->lines.push_back({101, "Pyragas", 0, "2040", {}});  // quantity 0: no line, no line number
    ASSERT_EQ(d->Save(), SaveResult::Saved);
    const QString f = dataFolder();
    EXPECT_THAT(rowsOf(f, "pirkim1.db", {"FaktNr", "Gpoz", "TPoz", "TFaktNr", "PFaktNr", "Suma", "ASuma"}, {71}),
                ElementsAre("71|G||7|16|0|10"));
    EXPECT_THAT(rowsOf(f, "pirkim2.db", {"EilNr", "PrKodas", "TPoz", "PrKiekis"}), ElementsAre("1|100||10"));
    EXPECT_THAT(rowsOf(f, "Atsnur1.db", {"Nr", "Npoz", "Tpoz", "Suma"}, {16}), ElementsAre("16|3||0"));
    // The write-off has its header and number 16 already, but no lines: the lots are chosen on
    // confirming.
    EXPECT_TRUE(rowsOf(f, "atsnur2.db", {"Nr"}).isEmpty());
    EXPECT_EQ(rowsOf(f, "Gamrecis.db", {"FaktNr"}).size(), 2);
    EXPECT_TRUE(rowsOf(f, "pirkim3.db", {"Faktnr"}).isEmpty());
    EXPECT_TRUE(rowsOf(f, "Buh1.db", {"Dnum"}).isEmpty());
    // Six is the number of lots added in SetUp(), so the receipt has made none of its own yet.
    EXPECT_EQ(lots().size(), 6);

    // Renumbered to a free number: its applied recipe moves, its purchase
    // and write-off numbers stay.
    d->header.numberText = "9";
    d->setModified();
    ASSERT_EQ(d->Save(), SaveResult::Saved) << answers.texts().join(" / ").toStdString();
    EXPECT_THAT(rowsOf(f, "Gamrecis.db", {"FaktNr", "MedzKod"}), ElementsAre("9|11", "9|12"));
    EXPECT_THAT(rowsOf(f, "pirkim1.db", {"FaktNr", "TFaktNr", "PFaktNr"}, {71}), ElementsAre("71|9|16"));
    EXPECT_EQ(rowsOf(f, "pirkim1.db", {"FaktNr"}).size(), 2);  // 70 and 71

    // Then confirmed with the base recipe: the same figures as the document's recipe.
    d->header.confirm = true;
    // Choice 1 takes the recipe from the base table. The document's own recipe is cleared to make
    // sure that the figures can't come from it.
    d->header.recipeChoice = 1;
    d->recipe.clear();
    ASSERT_EQ(d->Save(), SaveResult::Saved) << answers.texts().join(" / ").toStdString();
    EXPECT_THAT(rowsOf(f, "pirkim1.db", {"TPoz", "Suma"}, {71}), ElementsAre("T|22.4"));
    // Two rows and not four: the applied recipe stored earlier is replaced by the base recipe's
    // lines, under the current number 9.
    EXPECT_THAT(rowsOf(f, "Gamrecis.db", {"FaktNr", "MedzKod", "MedzKiek", "MedzVnt", "Kiekis"}),
                ElementsAre("9|11|4|kg|5", "9|12|2|kg|5"));
}

// Each case spoils one thing in a good document or in the tables and states the result, the
// message and the field to return to. The cases share one database, so a change made to a table
// stays for the cases after it; their order matters.
TEST_F(ProductionDocumentTest, RefusalsWriteNothingAndKeepTheDocumentNew) {
    const QStringList tables{"pirkim1.db", "pirkim2.db", "pirkim3.db", "Atsnur1.db", "atsnur2.db",
                             "Gamrecis.db", "PrekJud.db", "Buh1.db", "buh2.db"};
    struct Case {
        const char *name;
        // Gets both the document and the data folder, since some cases spoil the document in
        // memory and others the stored rows.
        std::function<void(ProductionDocument &, const QString &folder)> change;
        SaveResult result;
        const char *message;
        ProductionDocument::Field field;
    } cases[] = {
        {"an unknown department", [](ProductionDocument &d, const QString &) { d.header.receivingDepartment = 97; },
         SaveResult::Refused, "Tokio padalinio nėra!", ProductionDocument::ReceivingDepartmentField},
        {"an unknown person", [](ProductionDocument &d, const QString &) { d.header.receivingPerson = 97; }, SaveResult::Refused,
         "Neteisingas asmuo!", ProductionDocument::ReceivingPersonField},
        {"a date that does not exist", [](ProductionDocument &d, const QString &) { d.header.date = "2024.02.30"; },
         SaveResult::Refused, "Bloga data!", ProductionDocument::DateField},
        {"a material twice in the recipe",
         [](ProductionDocument &d, const QString &) { d.recipe.push_back({100, 0, 11, {}, "Miltai", 1, 5, "kg"}); },
         SaveResult::Refused, "receptūroje 100 kartojasi medžiagos: 11", ProductionDocument::NoField},
        {"a batch of 0", [](ProductionDocument &d, const QString &) { d.recipe[1].Kiekis1 = 0; }, SaveResult::Refused,
         "Blogas kiekis! 100", ProductionDocument::NoField},
        {"lot 52 after the date: short of material 11",
         [](ProductionDocument &, const QString &folder) {
             // With lot 52 moved past the document's date, lot 41 alone has material 11, 5 of the
             // 8 needed, so 3.00 is missing. The result is Short and not Refused, which gives the
             // caller a list of shortages to show.
             db::Table l(folder, QStringLiteral("PrekJud.db"));
             l.open();
             for (l.first(); !l.eof(); l.next())
                 if (l.field("Dnum").asInteger() == 52) {
                     db::EditGuard e(l);
                     l.field("Data").setAsString("2024.03.20");
                     e.post();
                 }
         },
         SaveResult::Short, "Trūksta medžiagu", ProductionDocument::NoField},
        {"a number another document has",
         [](ProductionDocument &, const QString &folder) {
             // Lot 52 is still out of reach when this case runs, yet the result is Refused: the
             // number is found taken before the shortage can decide the outcome.
             InsertRow(folder, "pirkim1.db", {{"FaktNr", 50}, {"TpKodas", 900}, {"TFaktNr", "7"}, {"Gpoz", "G"}});
         },
         SaveResult::Refused, "Toks numeris jau yra!", ProductionDocument::NumberField},
    };
    for (const Case &c : cases) {
        // The messages of the earlier cases are dropped, or the search below could find a text
        // left by one of them.
        answers.met.clear();
        auto d = example(true);
        c.change(*d, dataFolder());
        // The snapshot is taken after the case's own change to the tables, so that the comparison
        // shows what Save() wrote and nothing else.
        const QStringList start = testsupport::TableSnapshot(dataFolder(), tables);
        EXPECT_EQ(d->Save(), c.result) << c.name;
        EXPECT_THAT(answers.texts(), testing::Contains(QString::fromUtf8(c.message))) << c.name;
        EXPECT_EQ(d->failedField(), c.field) << c.name;
        EXPECT_TRUE(d->isNew()) << c.name;
        EXPECT_EQ(testsupport::TableSnapshot(dataFolder(), tables), start) << c.name;
        if (c.result == SaveResult::Short) {
            // Stops the test when the list has another size, because the next lines read its first
            // element.
            ASSERT_EQ(d->shortages().size(), 1u) << c.name;
            EXPECT_EQ(d->shortages()[0].material, 11);
            EXPECT_EQ(d->shortages()[0].quantity, "3.00");
        }
    }
    // With lot 52 back on its date the document saves as in the example.
    {
        db::Table l(dataFolder(), QStringLiteral("PrekJud.db"));
        l.open();
        for (l.first(); !l.eof(); l.next())
            if (l.field("Dnum").asInteger() == 52) {
                db::EditGuard e(l);
                l.field("Data").setAsString("2024.02.05");
                e.post();
            }
    }
    auto d = example(true);
    // Number 7 now belongs to purchase 50 from the last case, so the document needs another one.
    d->header.numberText = "8";
    ASSERT_EQ(d->Save(), SaveResult::Saved) << answers.texts().join(" / ").toStdString();
    // The purchase is 71, the first free number after 70: none of the refused saves has used one
    // up.
    EXPECT_THAT(rowsOf(dataFolder(), "pirkim1.db", {"Suma"}, {71}), ElementsAre("22.4"));
}

// An error at the last moment, with the hook called before the commit, must leave the tables as
// they were. Save() turns the database error into the result Failed instead of letting it out, and
// the document stays new and modified, so the user can try again.
TEST_F(ProductionDocumentTest, AFailureBeforeTheCommitOrALotGoneMeanwhileRollsEverythingBack) {
    const QStringList tables{"pirkim1.db", "pirkim2.db", "pirkim3.db", "Atsnur1.db", "atsnur2.db",
                             "Gamrecis.db", "PrekJud.db", "Buh1.db", "buh2.db", "dkapm.db"};
    const QStringList before = testsupport::TableSnapshot(dataFolder(), tables);
    auto d = example(true);
    d->beforeCommit = [] { throw db::DbError(db::ErrorCode::IoError, QStringLiteral("disk full")); };
    EXPECT_EQ(d->Save(), SaveResult::Failed);
    EXPECT_TRUE(d->isNew());
    EXPECT_TRUE(d->modified());
    EXPECT_EQ(testsupport::TableSnapshot(dataFolder(), tables), before);
    // The next save goes through as the first one would have.
    d->beforeCommit = nullptr;
    ASSERT_EQ(d->Save(), SaveResult::Saved) << answers.texts().join(" / ").toStdString();
    // The failed attempt left no gap in the numbers: the purchase gets 71, as it would have the
    // first time.
    EXPECT_EQ(d->purchaseNumber(), 71);
}

// Both documents are made before either is saved, as on two stations that were given the same
// number. The check at saving has to catch it, because neither could have seen the other's number
// earlier.
TEST_F(ProductionDocumentTest, TwoStationsSavingNumberSevenTheSecondIsRefusedWithItsEditsKept) {
    auto first = example(false);
    auto second = example(false);
    // A quantity different from the example's 10 shows below that the refusal did not reset the
    // user's edits.
    second->lines[0].Kiekis = 3;
    ASSERT_EQ(first->Save(), SaveResult::Saved);
    EXPECT_EQ(second->Save(), SaveResult::Refused);
    EXPECT_THAT(answers.texts(), testing::Contains(QStringLiteral("Toks numeris jau yra!")));
    EXPECT_EQ(second->failedField(), ProductionDocument::NumberField);
    EXPECT_TRUE(second->isNew());
    EXPECT_DOUBLE_EQ(second->lines[0].Kiekis, 3);
    second->header.numberText = "8";
    ASSERT_EQ(second->Save(), SaveResult::Saved);
    // The first document has 71 and 16, and the refused attempt took nothing, so the second goes
    // on with 72 and 17.
    EXPECT_EQ(second->purchaseNumber(), 72);
    EXPECT_EQ(second->writeOffNumber(), 17);
    // The first one's own number is no obstacle to its next save.
    first->setModified();
    // The check for a taken number must leave out the document's own row, or a stored document
    // could be saved just once.
    EXPECT_EQ(first->Save(), SaveResult::Saved);
}

// The deletion takes the purchase number (71), not the document number (7). It also removes the
// write-off header 16 and the applied recipe, which lie in other tables, and leaves the unrelated
// write-off 15 alone.
TEST_F(ProductionDocumentTest, DeletingAnUnconfirmedDocumentRemovesItsRowsAndAConfirmedOneIsRefused) {
    auto d = example(false);
    ASSERT_EQ(d->Save(), SaveResult::Saved);
    const QString f = dataFolder();
    EXPECT_TRUE(production::DeleteProductionDocument(f, 71, answers.answering()));
    EXPECT_TRUE(rowsOf(f, "pirkim1.db", {"FaktNr"}, {71}).isEmpty());
    EXPECT_TRUE(rowsOf(f, "pirkim2.db", {"FaktNr"}).isEmpty());
    EXPECT_TRUE(rowsOf(f, "Atsnur1.db", {"Nr"}, {16}).isEmpty());
    EXPECT_TRUE(rowsOf(f, "Gamrecis.db", {"FaktNr"}).isEmpty());
    EXPECT_THAT(rowsOf(f, "Atsnur1.db", {"Nr"}), ElementsAre("15"));

    auto c = example(true);
    ASSERT_EQ(c->Save(), SaveResult::Saved);
    const QStringList before = rowsOf(f, "pirkim1.db", {"FaktNr"});
    // Once confirmed, a document has lots and ledger rows that a plain deletion would orphan, so
    // it is refused and its operation must be undone first.
    EXPECT_FALSE(production::DeleteProductionDocument(f, c->purchaseNumber(), answers.answering()));
    EXPECT_THAT(answers.texts(), testing::Contains(QStringLiteral("Dokumentas patvirtintas.Pašalinti negalima!")));
    EXPECT_EQ(rowsOf(f, "pirkim1.db", {"FaktNr"}), before);
    EXPECT_FALSE(production::DeleteProductionDocument(f, 70, answers.answering()));  // no production receipt
}

// Preview() works out the lots and puts price and value on the lines before anything is stored:
// 22.40 / 10 = 2.24. The plan check is made before it and read after Save(), so it covers both.
TEST_F(ProductionDocumentTest, ThePreviewValuesTheLinesAndTheNumberProbesUseTheIndexes) {
    auto d = example(true);
    testsupport::QueryPlanCheck plans(dataFolder());
    const production::LotPlan plan = d->Preview();
    EXPECT_TRUE(plan.ok);
    EXPECT_DOUBLE_EQ(d->lines[0].Kaina, 2.24);
    EXPECT_DOUBLE_EQ(d->valueTotal(), 22.40);
    ASSERT_EQ(d->Save(), SaveResult::Saved);
    EXPECT_TRUE(plans.violations().isEmpty()) << plans.violations().join("\n").toStdString();
}

}  // namespace

namespace {

// Opens purchase 71 in a fresh object and compares it with what was entered. Names and units of
// products, materials and accounts are expected as well.
TEST_F(ProductionDocumentTest, OpeningAStoredDocumentShowsItsHeaderLinesAndAppliedRecipe) {
    // The saved document is a temporary that is gone after this statement, so what the second one
    // shows must have come from the tables.
    ASSERT_EQ(example(true)->Save(), SaveResult::Saved);
    testsupport::QueryPlanCheck plans(dataFolder(), {"Lentyna", "SASK"});
    ProductionDocument d(dataFolder(), pdbPath());
    d.answers = answers.answering();
    ASSERT_TRUE(d.OpenProductionDocument(71));
    EXPECT_EQ(d.header.numberText, "7");
    EXPECT_EQ(d.header.date, "2024.03.15");
    EXPECT_EQ(d.header.issuingDepartment, 1);
    EXPECT_EQ(d.header.receivingDepartment, 2);
    EXPECT_EQ(d.header.issuingPerson, 5);
    EXPECT_EQ(d.header.receivingPerson, 6);
    EXPECT_TRUE(d.confirmed());
    EXPECT_FALSE(d.isNew());
    EXPECT_EQ(d.purchaseNumber(), 71);
    EXPECT_EQ(d.writeOffNumber(), 16);
    EXPECT_DOUBLE_EQ(d.valueTotal(), 22.40);
    EXPECT_DOUBLE_EQ(d.quantityTotal(), 10);
    ASSERT_EQ(d.lines.size(), 1u);
    EXPECT_EQ(d.lines[0].Pavadinimas, "Duona");
    EXPECT_EQ(d.lines[0].Vnt, "kg");
    EXPECT_EQ(d.lines[0].Sask, "2040");
    EXPECT_EQ(d.lines[0].GamData, "2024.01.05");
    EXPECT_DOUBLE_EQ(d.lines[0].Kaina, 2.24);
    EXPECT_DOUBLE_EQ(d.lines[0].Suma, 22.40);
    ASSERT_EQ(d.recipe.size(), 2u);
    EXPECT_EQ(d.recipe[0].MedzKod, 11);
    EXPECT_EQ(d.recipe[0].Pavadinimas, "Miltai");
    EXPECT_EQ(d.recipe[0].Mat, "kg");
    EXPECT_DOUBLE_EQ(d.recipe[1].Kiekis, 2);
    EXPECT_DOUBLE_EQ(d.recipe[1].Kiekis1, 5);
    // What it wrote off, lot by lot, and what it posted, as stored.
    QStringList takes;
    // The lots come from the stored write-off lines and not from a new calculation, so they keep
    // the order and the prices of the day it was confirmed, including the 4.00 for 3 at 1.33.
    for (const production::PlanTake &t : d.writeOffLines())
        takes << QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                     .arg(t.EilNr)
                     .arg(t.GamPrKod)
                     .arg(t.PrKodas)
                     .arg(t.PrPavad)
                     .arg(t.PrKaina)
                     .arg(t.PrKiekis)
                     .arg(t.PrSuma);
    EXPECT_THAT(takes, ElementsAre("1|100|11|Miltai|2|5|10", "2|100|11|Miltai|2.3|3|6.9", "3|100|12|Cukrus|1.33|3|4",
                                   "4|100|12|Cukrus|1.5|1|1.5"));
    QStringList ledger;
    // The debit line comes first here, although pirkim3.db lists account 2010 before 2040. Exactly
    // one of SumaD and SumaK is filled on each of the two lines.
    for (const production::PlanAccountLine &a : d.ledgerLines())
        ledger << QStringLiteral("%1|%2|%3|%4|%5").arg(a.GSask, a.SasPav).arg(a.SaPoz).arg(a.SumaD).arg(a.SumaK);
    EXPECT_THAT(ledger, ElementsAre("2040|Sąskaita 2040|1|22.4|0", "2010|Sąskaita 2010|2|0|22.4"));
    EXPECT_TRUE(plans.violations().isEmpty()) << plans.violations().join("\n").toStdString();

    // Purchase 70 exists but has no mark of a production receipt, so opening it fails with a
    // message as if there were no such document.
    EXPECT_FALSE(d.OpenProductionDocument(70));  // a purchase, not a production receipt
    EXPECT_THAT(answers.texts(), testing::Contains(QStringLiteral("Gamyb1.db nerastas dokumentas 70")));
}

TEST_F(ProductionDocumentTest, AnUnconfirmedDocumentHasNoStoredLinesAndConfirmingTakesTheBaseRecipesDate) {
    ASSERT_EQ(example(false)->Save(), SaveResult::Saved);
    // The base recipe was made again since.
    {
        db::Table r(dataFolder(), QStringLiteral("Gamrecpt.db"));
        r.open();
        for (r.first(); !r.eof(); r.next()) {
            // Both rows of product 100 get the new date, since the date is stored on each recipe
            // line.
            db::EditGuard e(r, db::EditGuard::Start::Edit);
            r.field("GamData").setAsString("2024.03.01");
            e.post();
        }
    }
    ProductionDocument d(dataFolder(), pdbPath());
    d.answers = answers.answering();
    ASSERT_TRUE(d.OpenProductionDocument(71));
    EXPECT_FALSE(d.confirmed());
    EXPECT_TRUE(d.writeOffLines().empty());
    EXPECT_TRUE(d.ledgerLines().empty());
    // Opening keeps the date stored with the document, even though the base recipe now has a later
    // one. The document takes over the new date just when RefreshRecipeDates() is called.
    EXPECT_EQ(d.lines[0].GamData, "2024.01.05");
    // A quantity that is no number is refused with its message, the line kept.
    EXPECT_FALSE(d.setProductQuantity(0, "abc"));
    // A bad text gives a message and false, and the quantity stays 10; it is not read as 0, which
    // would drop the line on saving.
    EXPECT_EQ(answers.texts().last(), QStringLiteral("Blogas kiekis!"));
    EXPECT_DOUBLE_EQ(d.lines[0].Kiekis, 10);
    d.header.confirm = true;
    d.RefreshRecipeDates();
    EXPECT_EQ(d.lines[0].GamData, "2024.03.01");
    ASSERT_EQ(d.Save(), SaveResult::Saved) << answers.texts().join(" / ").toStdString();
    // The refreshed date is stored on the receipt's line and not just shown on the screen.
    EXPECT_THAT(rowsOf(dataFolder(), "pirkim2.db", {"GamData"}, {71}), ElementsAre("2024.03.01"));
    // Saved confirmed, the document shows what it wrote.
    EXPECT_EQ(d.writeOffLines().size(), 4u);
    // One debit and one credit line. Before the save both lists were empty, so Save() has to load
    // them without the document being opened again.
    EXPECT_EQ(d.ledgerLines().size(), 2u);
}

// The recipe typed on the document: a Poz other than 0 or 1 and unknown
// codes are refused, a material typed and taken out again, an account line
// of 1.50 a batch: 10 of product 100 (batch 5) cost 22.40 of materials and
// 1.50 x 10 / 5 = 3.00 on 6900, so Kaina 2.54 and Suma 25.40.
TEST_F(ProductionDocumentTest, ARecipeTypedOnTheDocumentIsCheckedSavedAndCosted) {
    auto d = example(true);
    // With material 12 gone, the lines typed below bring the recipe back step by step to the two
    // materials plus one account cost.
    d->recipe.erase(d->recipe.begin() + 1);  // only 11 x 4 left
    EXPECT_DOUBLE_EQ(d->recipeBatch(100), 5);
    // A null message means that the line is turned down silently, as for a Poz of 2; the other
    // cases expect exactly one message. Code 99 is looked up as a material because its Poz is 0,
    // code 7777 as an account because its Poz is 1.
    const struct {
        const char *poz;
        const char *code;
        const char *message;
    } refused[] = {{"2", "12", nullptr}, {"0", "99", "Tokio kodo nėra !!!"}, {"1", "7777", "Tokio kodo nėra !!!"},
                   {"0", "abc", "Tokio kodo nėra !!!"}};
    for (const auto &r : refused) {
        // Counted before the call, as the test checks how many messages were added and not just
        // which one came last.
        const int shown = int(answers.texts().size());
        EXPECT_EQ(d->addRecipeLine(100, r.poz, r.code), -1) << r.poz << "/" << r.code;
        EXPECT_EQ(int(answers.texts().size()), shown + (r.message ? 1 : 0));
        if (r.message) EXPECT_EQ(answers.texts().last(), QString::fromUtf8(r.message));
        EXPECT_EQ(d->recipe.size(), 1u);
    }
    // Characters that are not part of the code are ignored, so "+12*" finds material 12. The
    // return value is the index of the new line, or -1 when it is refused.
    const int sugar = d->addRecipeLine(100, "0", "+12*");
    ASSERT_EQ(sugar, 1);
    EXPECT_EQ(d->recipe[1].Pavadinimas, "Cukrus");
    EXPECT_EQ(d->recipe[1].Mat, "kg");
    EXPECT_DOUBLE_EQ(d->recipe[1].Kiekis1, 5);  // the product's batch
    EXPECT_FALSE(d->setRecipeQuantity(1, "x"));
    EXPECT_EQ(answers.texts().last(), QStringLiteral("Blogas kiekis!"));
    EXPECT_TRUE(d->setRecipeQuantity(1, "2"));
    EXPECT_FALSE(d->setRecipePoz(1, "3"));
    const int cost = d->addRecipeLine(100, "1", "6900");
    ASSERT_EQ(cost, 2);
    EXPECT_EQ(d->recipe[2].Pavadinimas, QStringLiteral("Sąskaita 6900"));
    // A comma is accepted as the decimal sign: "1,5" is stored as 1.5.
    EXPECT_TRUE(d->setRecipeQuantity(2, "1,5"));
    // A material line typed and taken out again by a quantity of 0.
    const int extra = d->addRecipeLine(100, "0", "11");
    ASSERT_EQ(extra, 3);
    // A quantity of 0 removes the line and still returns true, so an index kept from before may no
    // longer be valid after this call.
    EXPECT_TRUE(d->setRecipeQuantity(3, "0"));
    ASSERT_EQ(d->recipe.size(), 3u);
    // Poz changed: the code of the other kind goes.
    const int again = d->addRecipeLine(100, "0", "11");
    ASSERT_TRUE(d->setRecipePoz(size_t(again), "1"));
    // Code and name belong to the old kind of line: 11 is a material and would mean something else
    // as an account, so both are cleared when Poz changes.
    EXPECT_EQ(d->recipe[size_t(again)].MedzKod, 0);
    EXPECT_TRUE(d->recipe[size_t(again)].Pavadinimas.isEmpty());
    d->removeRecipeLine(size_t(again));
    ASSERT_EQ(d->Save(), SaveResult::Saved) << answers.texts().join(" / ").toStdString();
    const QString f = dataFolder();
    EXPECT_THAT(rowsOf(f, "Gamrecis.db", {"GamPrKod", "Poz", "MedzKod", "Sask", "MedzKiek", "Kiekis"}),
                ElementsAre("100|0|11||4|5", "100|0|12||2|5", "100|1||6900|1.5|5"));
    EXPECT_THAT(rowsOf(f, "pirkim2.db", {"PrKodas", "PrKaina", "PrSuma"}), ElementsAre("100|2.54|25.4"));
    // The debit of 25.40 on 2040 equals the two credits, 22.40 from the material account and 3.00
    // from 6900. The account cost raises the product's value but takes nothing from the lots.
    EXPECT_THAT(rowsOf(f, "buh2.db", {"Sapoz", "Bsask", "Pkodas", "Tekstas", "Suma"}),
                testing::UnorderedElementsAre("2|2010|1|2040|22.4", "2|6900|1|2040|3", "1|2040|2||25.4"));
    EXPECT_TRUE(core::CompareTurnoversWithLines(f).empty());
}

// A copy takes date, lines and recipe but none of the identity or the cost of its source: no
// purchase number until it is saved, no confirmation, prices of 0. It counts as modified at once,
// since nothing of it is stored yet.
TEST_F(ProductionDocumentTest, ACopyIsANewUnconfirmedDocumentUnderTheNextFreeNumberWithoutPrices) {
    ASSERT_EQ(example(true)->Save(), SaveResult::Saved);
    ProductionDocument copy(dataFolder(), pdbPath());
    copy.answers = answers.answering();
    ASSERT_TRUE(copy.OpenProductionDocumentCopy(71));
    EXPECT_TRUE(copy.isNew());
    EXPECT_TRUE(copy.modified());
    EXPECT_FALSE(copy.header.confirm);
    EXPECT_EQ(copy.header.numberText, "8");  // DokNr 7 is taken
    EXPECT_EQ(copy.header.date, "2024.03.15");
    EXPECT_EQ(copy.purchaseNumber(), 0);
    ASSERT_EQ(copy.lines.size(), 1u);
    EXPECT_DOUBLE_EQ(copy.lines[0].Kaina, 0);
    EXPECT_DOUBLE_EQ(copy.lines[0].Suma, 0);
    EXPECT_EQ(copy.recipe.size(), 2u);
    ASSERT_EQ(copy.Save(), SaveResult::Saved) << answers.texts().join(" / ").toStdString();
    EXPECT_EQ(copy.purchaseNumber(), 72);
    // The copy's recipe is stored under its own number 8, and the rows of document 7 are
    // untouched.
    EXPECT_THAT(rowsOf(dataFolder(), "Gamrecis.db", {"FaktNr", "MedzKod"}),
                ElementsAre("7|11", "7|12", "8|11", "8|12"));

    // A new one starts today under the next free number.
    core::setClock(QDateTime(QDate(2024, 4, 2), QTime(9, 0)));
    ProductionDocument fresh(dataFolder(), pdbPath());
    fresh.OpenNewProductionDocument();
    core::setClock(QDateTime());
    EXPECT_EQ(fresh.header.date, "2024.04.02");
    // Documents 7 and 8 are stored by now, so 9 is the next number.
    EXPECT_EQ(fresh.header.numberText, "9");
    EXPECT_TRUE(fresh.isNew());
    EXPECT_TRUE(fresh.lines.empty());
}

// An unconfirmed document may be saved without a recipe. Opening it then fills in the base recipe
// of its product and says so, because the user would otherwise take these lines for the ones used
// on the document.
TEST_F(ProductionDocumentTest, ADocumentWithoutItsAppliedRecipeTakesTheBaseRecipesWithAMessage) {
    auto saved = example(false);
    saved->recipe.clear();
    ASSERT_EQ(saved->Save(), SaveResult::Saved);
    ProductionDocument d(dataFolder(), pdbPath());
    d.answers = answers.answering();
    ASSERT_TRUE(d.OpenProductionDocument(71));
    EXPECT_THAT(answers.texts(),
                testing::Contains(QStringLiteral("Receptūra pagal dok-tą nebuvo išsauguota.Atstatoma pagal bazinę")));
    // The two lines are those of Gamrecpt.db for product 100, with names looked up and the batch
    // of 5.
    ASSERT_EQ(d.recipe.size(), 2u);
    EXPECT_EQ(d.recipe[0].Pavadinimas, "Miltai");
    EXPECT_DOUBLE_EQ(d.recipe[0].Kiekis1, 5);
    EXPECT_FALSE(d.confirmed());
}

// Document 12 is saved before document 7, so the order of saving and of purchase numbers (71, 72)
// is the reverse of the order expected. The numbers are sorted as numbers: as texts "12" would
// come before "7".
TEST_F(ProductionDocumentTest, TheListShowsEveryProductionReceiptByNumberAlsoWhenItsDepartmentIsGone) {
    auto first = example(false);
    first->header.numberText = "12";
    ASSERT_EQ(first->Save(), SaveResult::Saved);
    auto second = example(true);
    ASSERT_EQ(second->Save(), SaveResult::Saved);
    {
        db::Table p(dataFolder(), QStringLiteral("Padal.db"));
        p.open();
        // Removes the issuing department of both documents. A list that insisted on a matching
        // department would lose them; it has to keep the rows and leave the name empty.
        ASSERT_TRUE(p.findKey({1}));
        p.remove();
    }
    testsupport::QueryPlanCheck plans(dataFolder());
    const std::vector<production::ProductionListRow> rows = production::productionDocumentList(dataFolder());
    EXPECT_TRUE(plans.violations().isEmpty()) << plans.violations().join("\n").toStdString();
    ASSERT_EQ(rows.size(), 2u);  // not purchase 70
    // Mind the names: in a list row FaktNr is the document's number and TfaktNr the purchase
    // number, the other way round from pirkim1.db. Deletion therefore takes TfaktNr.
    EXPECT_EQ(rows[0].FaktNr, 7);
    EXPECT_EQ(rows[0].TfaktNr, 72);
    EXPECT_EQ(rows[0].TPoz, "T");
    EXPECT_DOUBLE_EQ(rows[0].Suma, 22.40);
    EXPECT_EQ(rows[0].PFaktNr, "17");
    EXPECT_EQ(rows[0].PadPav, "");
    EXPECT_EQ(rows[1].FaktNr, 12);
    EXPECT_EQ(rows[1].TPoz, "");
    EXPECT_DOUBLE_EQ(rows[1].ASuma, 10);
    // It can still be deleted.
    EXPECT_TRUE(production::DeleteProductionDocument(dataFolder(), rows[1].TfaktNr, answers.answering()));
}

}  // namespace

namespace {

// Empty texts kept: the tests count on them.
QStringList printedTexts(const printforms::BandedReport &r) {
    // Marks for bold text are left out, so the expected strings are just the printed words.
    return production_test::printedTexts(r, {.skipEmpty = false, .markBold = false});
}
using production_test::inOrder;

// The printouts of the worked example as the editor holds it once saved.
TEST_F(ProductionDocumentTest, ThePrintoutsOfTheWorkedExampleShowItsLinesTakesAccountsAndRecipe) {
    // The document is saved and opened again, so that the printouts get lines, lots and accounts
    // as loaded from the tables. Texts are compared by their order; others may stand between them,
    // as the shorter lists below do leave some out.
    ASSERT_EQ(example(true)->Save(), SaveResult::Saved);
    ProductionDocument d(dataFolder(), pdbPath());
    d.answers = answers.answering();
    ASSERT_TRUE(d.OpenProductionDocument(71));
    // In order: document number, date, purchase number, write-off number, confirmed, then issuing
    // department and person, receiving department and person. The last four are plain numbers of
    // the same type, so a swap would compile and print the wrong names.
    production::ProductionPrintValues v{"7", "2024.03.15", "71", "16", true, 1, 5, 2, 6};
    const QString f = dataFolder();

    QStringList t = printedTexts(production::BuildProductsPrintout(f, v, d.lines));
    EXPECT_TRUE(inOrder(t, {"T V I R T I N U", "Dokumento Nr. 7", "Data 2024.03.15", "Lapas 1", "Pagaminta produkcija",
                            "Perdavė:  1   Sandėlis     5   Jonas", "Priėmė:  2   Cechas     6   Petras", "Patvirtintas",
                            "71", "Kodas", "mat.vnt", "100", "Duona", "kg", "2.24", "10.00", "22.40", "Iš viso", "22.40",
                            "Gavo: "}))
        << t.join(" | ").toStdString();

    // By product: the product's heading with the quantity made, its sum.
    t = printedTexts(production::BuildMaterialsPrintout(f, v, d.writeOffLines(), d.lines, true));
    EXPECT_TRUE(inOrder(t, {"Sunauduotų medžiagų sąrašas", "Pagamino:  1   Sandėlis     5   Jonas", "Patvirtintas", "16",
                            "100", "Duona", "10.00", "11", "Miltai", "100", "2.00", "5.00", "10.00", "11", "Miltai", "100",
                            "2.30", "3.00", "6.90", "12", "Cukrus", "100", "1.33", "3.00", "4.00", "12", "Cukrus", "100",
                            "1.50", "1.00", "1.50", "Iš viso pagal gaminį: ", "22.40", "Iš viso: ", "22.40"}))
        << t.join(" | ").toStdString();
    // By material: no sums per product.
    t = printedTexts(production::BuildMaterialsPrintout(f, v, d.writeOffLines(), d.lines, false));
    // With the last argument false the lines are listed by material and the product subtotal must
    // vanish, while the grand total stays 22.40.
    EXPECT_FALSE(t.contains(QStringLiteral("Iš viso pagal gaminį: ")));
    EXPECT_TRUE(inOrder(t, {"11", "2.00", "11", "2.30", "12", "1.33", "12", "1.50", "Iš viso: ", "22.40"}));

    t = printedTexts(production::BuildAccountsPrintout(f, v, d.ledgerLines()));
    EXPECT_TRUE(inOrder(t, {"Sąskaitos", "Patvirtintas", "71   16", "Debetas", "Kreditas", "2040", "Sąskaita 2040", "22.40",
                            "0.00", "2010", "Sąskaita 2010", "0.00", "22.40"}))
        << t.join(" | ").toStdString();

    t = printedTexts(production::BuildRecipePrintout(f, v, d.recipe));
    // The recipe and the shortages are working papers and must not carry the approval heading that
    // the products printout has.
    EXPECT_FALSE(t.contains(QStringLiteral("T V I R T I N U")));
    EXPECT_TRUE(inOrder(t, {"Receptūra", "Mat.vnt", "100", "Duona", "5.00", "11", "Miltai", "kg", "4.00", "12", "Cukrus",
                            "kg", "2.00"}))
        << t.join(" | ").toStdString();

    // Not confirmed: no "Patvirtintas", the numbers still printed.
    v.confirmed = false;
    t = printedTexts(production::BuildProductsPrintout(f, v, d.lines));
    EXPECT_FALSE(t.contains(QStringLiteral("Patvirtintas")));
    EXPECT_TRUE(t.contains(QStringLiteral("71")));

    // Shortages by material: a sum only for a material short for two products.
    const std::vector<production::PlanShortage> short_{
        {100, 11, "Miltai", "3.00"}, {101, 11, "Miltai", "1.50"}, {100, 12, "Cukrus", "2.00"}};
    t = printedTexts(production::BuildShortagePrintout(f, v, short_, false));
    // Material 11 is short for products 100 and 101, 3.00 + 1.50 = 4.50, though the quantities
    // arrive as texts. Material 12 is short for one product, where a sum would just repeat its
    // line.
    EXPECT_FALSE(t.contains(QStringLiteral("T V I R T I N U")));
    EXPECT_TRUE(inOrder(t, {"Medžiagų trūkumai", "11", "Miltai", "100", "3.00", "11", "Miltai", "101", "1.50",
                            "Iš viso pagal kodą 11", "4.50", "12", "Cukrus", "100", "2.00"}))
        << t.join(" | ").toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("Iš viso pagal kodą 12")));
    // The same three shortages grouped by product: 100 with materials 11 and 12, then 101 with 11.
    // Product names come from the data folder, as the shortage rows carry those of the materials
    // alone.
    t = printedTexts(production::BuildShortagePrintout(f, v, short_, true));
    EXPECT_TRUE(inOrder(t, {"100", "Duona", "11", "12", "101", "Pyragas", "11"})) << t.join(" | ").toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("Iš viso pagal kodą 11")));
}

TEST_F(ProductionDocumentTest, TheProductsSheetHasItsHeadingTitlesLinesAndTotalInTheirRows) {
    ASSERT_EQ(example(true)->Save(), SaveResult::Saved);
    ProductionDocument d(dataFolder(), pdbPath());
    d.answers = answers.answering();
    ASSERT_TRUE(d.OpenProductionDocument(71));
    const production::ProductionPrintValues v{"7", "2024.03.15", "71", "16", true, 1, 5, 2, 6};
    excel::Workbook book;
    excel::Sheet &s = book.activeSheet();
    // The return value is the row of the total. Data starts in row 7 and the total stands at row 9
    // plus the number of lines: 10 for one line here, 9 for none below.
    EXPECT_EQ(production::FillProductionSheet(s, v, d.lines), 10);
    EXPECT_EQ(s.cell(2, 1).text, "Dokumento Nr 7");
    EXPECT_EQ(s.cell(2, 3).text, "Data 2024.03.15");
    EXPECT_EQ(s.cell(3, 1).text, QStringLiteral("Perdavė:  1"));
    EXPECT_EQ(s.cell(4, 1).text, QStringLiteral("Priėmė :  2"));
    EXPECT_EQ(s.cell(6, 6).text, "Suma");
    EXPECT_DOUBLE_EQ(s.cell(7, 1).number, 100);
    EXPECT_EQ(s.cell(7, 2).text, "Duona");
    EXPECT_DOUBLE_EQ(s.cell(7, 5).number, 2.24);
    EXPECT_DOUBLE_EQ(s.cell(7, 6).number, 22.40);
    EXPECT_EQ(s.cell(10, 1).text, QStringLiteral("Iš viso"));
    EXPECT_DOUBLE_EQ(s.cell(10, 6).number, 22.40);
    EXPECT_DOUBLE_EQ(s.columnWidth(2), 50);
    excel::Workbook empty;
    // Without lines the sheet still gets its total row, so a caller can rely on the returned row
    // in both cases.
    EXPECT_EQ(production::FillProductionSheet(empty.activeSheet(), v, {}), 9);
    EXPECT_EQ(empty.activeSheet().cell(9, 1).text, QStringLiteral("Iš viso"));
}

}  // namespace

namespace {

// Products carried in from the register: a listed one grows by the quantity
// sold (10 + 2.5 = 12.50), another joins with its name, unit, account,
// recipe date and base recipe; the document is modified.
TEST_F(ProductionDocumentTest, ProductsCarriedInAddToTheListedOnesOrJoinTheLines) {
    InsertRow(dataFolder(), "Gamrecpt.db",
              {{"GamPrKod", 101}, {"MedzKod", 11}, {"MedzKiek", 1}, {"MedzVnt", "kg"}, {"Kiekis", 2}, {"GamData", "2024.02.02"}});
    auto d = example(false);
    // Product 100 is already on the document and has its quantity raised, so its recipe must not
    // be added a second time. Product 101 is new and brings along its base recipe from the row
    // inserted above.
    d->AddTransferredProducts({{100, "Duona", 2.5, "kg", "2040"}, {101, "Pyragas", 3, "kg", "2040"}});
    ASSERT_EQ(d->lines.size(), 2u);
    EXPECT_DOUBLE_EQ(d->lines[0].Kiekis, 12.5);
    EXPECT_EQ(d->lines[1].PrKodas, 101);
    EXPECT_EQ(d->lines[1].Pavadinimas, "Pyragas");
    EXPECT_DOUBLE_EQ(d->lines[1].Kiekis, 3);
    // The date comes from the base recipe's GamData, as the carried-in product has none of its
    // own.
    EXPECT_EQ(d->lines[1].GamData, "2024.02.02");
    EXPECT_EQ(d->lines[1].Sask, "2040");
    // 12.5 of product 100 and 3 of product 101.
    EXPECT_DOUBLE_EQ(d->quantityTotal(), 15.5);
    EXPECT_TRUE(d->modified());
    ASSERT_EQ(d->recipe.size(), 3u);  // 100's two lines and 101's base recipe
    // The new product's recipe is added behind the existing lines, which keep their places.
    EXPECT_EQ(d->recipe[2].GamPrKod, 101);
}

}  // namespace
