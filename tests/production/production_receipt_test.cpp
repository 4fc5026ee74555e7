// The production document without material write-off: lines at planned
// cost, the planned materials, the save (unconfirmed and confirmed) by hand,
// numbering, a header gone meanwhile, the undo of operation 11 and the
// deletion of an unconfirmed document.
#include "core/company_settings.h"
#include "core/ledger/ledger_posting.h"
#include "core/ledger/undo_steps.h"
#include "core/lock_wait.h"
#include "core/prompter.h"
#include "ddf/names.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "printed_texts.h"
#include "production/document_printouts.h"
#include "production/production_receipt.h"
#include "stock/lot.h"
#include "stock/undo_steps.h"
#include "support/company_session.h"
#include "support/other_station.h"
#include "support/scripted_answers.h"
#include "support/table_rows.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <tuple>

namespace {

using production::ProductionReceipt;
using testing::ElementsAre;
using testsupport::InsertRow;
using ReceiptResult = ProductionReceipt::SaveResult;

// Reads a table into one text per record, the trimmed fields joined by a bar, in the order the
// table is walked. The same values serve as both ends of the range, so {71} keeps the records
// whose key starts with 71; with no range the whole table is read. Expected rows therefore depend
// on the order of the field list passed in.
QStringList receiptRows(const QString &folder, const char *table, const QStringList &fields, const QVariantList &range = {}) {
    db::Table t(folder, QString::fromLatin1(table));
    t.open(db::OpenMode::ReadOnly);
    if (!range.isEmpty()) t.setRange(range, range);
    QStringList out;
    for (t.first(); !t.eof(); t.next()) {
        QStringList row;
        for (const QString &f : fields) row << t.field(f).asString().trimmed();
        out << row.join(u'|');
    }
    return out;
}

// Builds a small company: two departments, two persons, materials 11 to 13, products 200 and 201
// with recipes, and one service. The expected numbers in the tests are worked out from these rows,
// so a changed cost, recipe or quantity here changes totals, lots and printouts below.
class ProductionReceiptTest : public testsupport::SessionCompanyFixture {
protected:
    void SetUp() override {
        SessionCompanyFixture::SetUp();
        // Waits for a lock probe every millisecond here, which keeps a test that has to wait
        // short. TearDown sets 500 again.
        core::setLockProbeIntervalMs(1);
        auto &c = core::companySettings().company;
        // The company settings are shared by the whole process, so the decimals in force are kept
        // and put back in TearDown. The tests count on 2 decimals for quantities and prices.
        savedQuantity_ = c.Pr_Kiek;
        savedPrice_ = c.Pirk_Kain;
        c.Pr_Kiek = 2;
        c.Pirk_Kain = 2;
        // deleteOperation calls the undo step of operation 11 without checking that there is one,
        // so the steps must be registered before any test body runs.
        stock::registerStockUndoSteps();
        const QString f = dataFolder();
        // The group of an item supplies its account: materials in group 1 get 2010, products in
        // group 2 get 2040. Group 3 differs in Poz as well, and its item 50 is refused as a
        // product.
        InsertRow(f, "Lentyna.db", {{"Lnr", 1}, {"PirkSa", "2010"}, {"Poz", "S"}});
        InsertRow(f, "Lentyna.db", {{"Lnr", 2}, {"PirkSa", "2040"}, {"Poz", "S"}});
        InsertRow(f, "Lentyna.db", {{"Lnr", 3}, {"PirkSa", "6000"}, {"Poz", "P"}});
        for (const auto &[code, group, name, cost] :
             {std::tuple{200, 2, "Duona", 3.50}, std::tuple{201, 2, "Pyragas", 2.25}, std::tuple{11, 1, "Miltai", 2.00},
              std::tuple{12, 1, "Cukrus", 1.20}, std::tuple{13, 1, "Mielės", 0.80}, std::tuple{50, 3, "Paslauga", 1.0}})
            InsertRow(f, "prekes.db",
                      {{"PrKodas", code}, {"LNr", group}, {"PrPav", QString::fromUtf8(name)}, {"Vienet", "kg"},
                       {"PlanSavik", cost}});
        InsertRow(f, "SASK.DB", {{"BSASK", "6110"}, {"SAPAV", "Darbo kaina"}});
        InsertRow(f, "Padal.db", {{"Kodas", 1}, {"Pava", "Cechas"}});
        InsertRow(f, "Padal.db", {{"Kodas", 2}, {"Pava", QStringLiteral("Sandėlis")}});
        InsertRow(f, "asmenys.db", {{"Kodas", 5}, {"Pava", "Jonas"}});
        InsertRow(f, "asmenys.db", {{"Kodas", 6}, {"Pava", "Petras"}});
        // The supplier that Tiek in the parameters points to; its code and name end up in the head
        // of a saved document as 900 and Gamyba.
        InsertRow(f, "Pirktiek.db", {{"Tpkodas", 900}, {"TPav", "Gamyba"}});
        {
            db::Table g(f, QStringLiteral("Gamparam.db"));
            g.open();
            g.first();
            // Works whether or not the table already has its record: it is edited when present and
            // inserted when the table is empty, so there is no second record.
            db::EditGuard e(g, g.eof() ? db::EditGuard::Start::Insert : db::EditGuard::Start::Edit);
            g.field("Tiek").setAsInteger(900);
            // The last document number used. A confirmed save under number 9 moves it to 9.
            g.field("DokNr").setAsInteger(8);
            g.field("MedzN").setAsInteger(1);
            e.post();
        }
        // The purchase number follows from this row: the first document saved in a test becomes
        // 71, the next one 72.
        InsertRow(f, "pirkim1.db", {{"FaktNr", 70}, {"FaktD", "2024.01.01"}});  // the last purchase
        // Product 200: a batch of 2 taking 11 x 5, 12 x 1, 13 x 4; 201: a batch of 1
        // taking 11 x 1, 12 x 2, 13 x 0.5, and a cost line.
        for (const auto &[product, material, amount, batch] :
             {std::tuple{200, 11, 5.0, 2.0}, std::tuple{200, 12, 1.0, 2.0}, std::tuple{200, 13, 4.0, 2.0},
              std::tuple{201, 11, 1.0, 1.0}, std::tuple{201, 12, 2.0, 1.0}, std::tuple{201, 13, 0.5, 1.0}})
            InsertRow(f, "Gamrecpt.db",
                      {{"GamPrKod", product}, {"MedzKod", material}, {"MedzKiek", amount}, {"MedzVnt", "kg"}, {"Kiekis", batch}});
        // A cost line belongs to the recipe but is no material: it shows on the recipe page and
        // its printout, and stays out of the planned materials.
        InsertRow(f, "RecpSask.db", {{"GamPrKod", 201}, {"Sask", "6110"}, {"Suma", 0.3}});
    }
    void TearDown() override {
        auto &c = core::companySettings().company;
        c.Pr_Kiek = savedQuantity_;
        c.Pirk_Kain = savedPrice_;
        core::setLockProbeIntervalMs(500);
        SessionCompanyFixture::TearDown();
    }

    // Document 9 of 2024.03.15, made by department 1 (person 5), received by
    // 2 (person 6): 4 of product 200 and 2 of 201, typed.
    std::unique_ptr<ProductionReceipt> example(bool confirm) {
        // The document is filled through the same setters the editor would use for typed text, so
        // prices and sums are worked out by the code under test. It is returned unsaved; confirm
        // only sets what a later Save will do.
        auto d = std::make_unique<ProductionReceipt>(dataFolder(), pdbPath());
        d->answers = answers.answering();
        d->StartNewProductionReceipt();
        d->header.numberText = "9";
        d->header.date = "2024.03.15";
        d->header.issuingDepartment = 1;
        d->header.issuingPerson = 5;
        d->header.receivingDepartment = 2;
        d->header.receivingPerson = 6;
        d->header.confirm = confirm;
        // EXPECT is used because ASSERT returns without a value and so cannot stand in a function
        // that returns the document.
        EXPECT_TRUE(d->setProductCode(0, "200"));
        EXPECT_TRUE(d->setProductQuantity(0, "4"));
        // The code may be typed with a leading plus; the line still becomes product 201.
        EXPECT_TRUE(d->setProductCode(1, "+201"));
        EXPECT_TRUE(d->setProductQuantity(1, "2"));
        return d;
    }

    // Deletes operation 11 of a purchase as the ledger does: first the undo step takes back what
    // the document did to the stock, then the operation leaves the ledger. Both run in one
    // transaction, and a step that returns false rolls it back, so the operation is not removed
    // while its lots remain.
    bool deleteOperation(int purchase) {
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

    // Collects the messages the documents show, in order; texts().last() is the latest one.
    testsupport::ScriptedAnswers answers;
    core::ScriptedPrompter prompter;
    // Holds the address of prompter, so it must be declared after it: members are destroyed in
    // reverse order, and the prompter has to outlive its scope.
    core::ScopedPrompter scoped{&prompter};
    int savedQuantity_ = 2, savedPrice_ = 2;
};

// The order of columns in the expected head rows. TPoz is T once confirmed and empty before, Suma
// is the value and ASuma the quantity of the lines; DVieta and PKodas are the issuing department
// and person, IsKur and Matats the receiving ones are not: IsKur is the issuing department, DVieta
// its person, PKodas the receiving department and Matats its person.
const QStringList kReceiptHeadFields{"FaktNr", "Gpoz", "TPoz", "TFaktNr", "FaktD", "Suma", "ASuma", "TpKodas", "TPav",
                              "IsKur", "DVieta", "PKodas", "Matats"};
const QStringList kReceiptLineFields{"FaktNr", "EilNr", "PrKodas", "PrKiekis", "PrKaina", "PrSuma", "FaktD", "TPoz"};
const QStringList kReceiptLotFields{"Pkodas", "PrKodas", "Data", "Dtipas", "Dnum", "Eilnr", "Kiekis", "Kaina", "Suma"};
// MedzKiek and Kiekis are the recipe's amount and its batch, not the amount the document needs.
const QStringList kReceiptAppliedFields{"FaktNr", "FaktD", "GamPrKod", "MedzKod", "MedzVnt", "MedzKiek", "Kiekis", "Poz", "Plansavik"};

TEST_F(ProductionReceiptTest, LinesTakeThePlannedCostAndTheMaterialsFollowTheRecipes) {
    auto d = example(false);
    EXPECT_EQ(d->header.numberText, "9");
    ASSERT_EQ(d->lines.size(), 2u);
    EXPECT_EQ(d->lines[0].PrPavad, "Duona");
    // The account comes from the product's group 2.
    EXPECT_EQ(d->lines[0].Sask, "2040");
    EXPECT_DOUBLE_EQ(d->lines[0].Kaina, 3.50);
    // 4 x 3.50 = 14.00 and 2 x 2.25 = 4.50, together 18.50.
    EXPECT_DOUBLE_EQ(d->lines[0].Suma, 14.00);
    EXPECT_DOUBLE_EQ(d->lines[1].Suma, 4.50);
    EXPECT_DOUBLE_EQ(d->valueTotal(), 18.50);
    EXPECT_DOUBLE_EQ(d->quantityTotal(), 6);
    // 4 of a batch of 2: 10, 2 and 8; 2 of a batch of 1: 2, 4 and 1.
    QStringList planned;
    // Each planned material is flattened into one text so that a whole plan can be compared at
    // once. The last call fills two places, the material's account and then the product's.
    for (const production::PlannedMaterial &m : d->PlanDocumentMaterials())
        planned << QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9")
                       .arg(m.EilNr)
                       .arg(m.GamPrKod)
                       .arg(m.PrKodas)
                       .arg(m.PrPavad)
                       .arg(m.PrKaina)
                       .arg(m.PrKiekis)
                       .arg(m.PrSuma)
                       .arg(m.PrSask, m.GamSask);
    // The first row worked out: 5 of material 11 per batch of 2, for 4 products, is 5 x 4 / 2 =
    // 10, at 2.00 makes 20. Rows are numbered through the document, so product 201 starts at 4,
    // and material 11 stays apart for each product.
    EXPECT_THAT(planned, ElementsAre("1|200|11|Miltai|2|10|20|2010|2040", "2|200|12|Cukrus|1.2|2|2.4|2010|2040",
                                     QStringLiteral("3|200|13|Mielės|0.8|8|6.4|2010|2040"),
                                     "4|201|11|Miltai|2|2|4|2010|2040", "5|201|12|Cukrus|1.2|4|4.8|2010|2040",
                                     QStringLiteral("6|201|13|Mielės|0.8|1|0.8|2010|2040")));
    // 3 of a recipe for 2 needing 5: 7.5.
    ASSERT_TRUE(d->setProductQuantity(0, "3"));
    EXPECT_DOUBLE_EQ(d->PlanDocumentMaterials().front().PrKiekis, 7.5);
    EXPECT_DOUBLE_EQ(d->lines[0].Suma, 10.50);
    // The recipe page: the materials, then the cost line; the base shown.
    double base = 0;
    // The argument is the index of the line, here product 201, and base receives its batch size.
    const std::vector<production::ReceiptRecipeRow> recipe = d->ShowRecipe(1, &base);
    EXPECT_DOUBLE_EQ(base, 1);
    ASSERT_EQ(recipe.size(), 4u);
    EXPECT_EQ(recipe[3].Kodas, "6110");
    EXPECT_EQ(recipe[3].Pavadinimas, "Darbo kaina");
    EXPECT_DOUBLE_EQ(recipe[3].Kiekis, 0.3);

    // Bad input: unknown or service goods, a product twice, no number.
    const struct {
        const char *code;
        const char *message;
    } refused[] = {{"999", "Tokio kodo nėra !!!"}, {"50", "Tokio kodo nėra !!!"}, {"201", "Toks kodas jau yra!"}};
    for (const auto &c : refused) {
        SCOPED_TRACE(c.code);
        // Index 2 is one past the last line, where an accepted code would add a line. A refused
        // code must leave the count at 2.
        EXPECT_FALSE(d->setProductCode(2, c.code));
        EXPECT_EQ(answers.texts().last(), QString::fromUtf8(c.message));
        EXPECT_EQ(d->lines.size(), 2u);
    }
    EXPECT_FALSE(d->setProductQuantity(1, "abc"));
    EXPECT_EQ(answers.texts().last(), "Blogas kiekis!");
    // A line of 0 goes; an emptied code removes its line.
    ASSERT_TRUE(d->setProductQuantity(1, "0"));
    EXPECT_EQ(d->lines.size(), 1u);
    // The line of 201 is gone, so index 0 is the last one left, and emptying its code leaves a
    // document without lines and a total of 0.
    ASSERT_TRUE(d->setProductCode(0, ""));
    EXPECT_TRUE(d->lines.empty());
    EXPECT_DOUBLE_EQ(d->valueTotal(), 0);
}

TEST_F(ProductionReceiptTest, ConfirmedSaveWritesLinesLotsAppliedRecipesAndTheOperationHeader) {
    auto d = example(true);
    // A product of -1 is accepted on the document but written nowhere.
    ASSERT_TRUE(d->setProductCode(2, "13"));
    // Product 13 has a planned cost of 0.80, so this line is worth -0.80 on the document.
    ASSERT_TRUE(d->setProductQuantity(2, "-1"));
    ASSERT_EQ(d->Save(), ReceiptResult::Saved) << answers.texts().join(" / ").toStdString();
    EXPECT_EQ(d->purchaseNumber(), 71);
    EXPECT_TRUE(d->confirmed());
    const QString f = dataFolder();
    // 18.5 and 6 are the figures of 200 and 201 alone. Had the line of -1 been counted, the head
    // would hold 17.7 and 5.
    EXPECT_THAT(receiptRows(f, "pirkim1.db", kReceiptHeadFields, {71}),
                ElementsAre("71|G|T|9|2024.03.15|18.5|6|900|Gamyba|1|5|2|6"));
    EXPECT_THAT(receiptRows(f, "pirkim2.db", kReceiptLineFields, {71}),
                ElementsAre("71|1|200|4|3.5|14|2024.03.15|T", "71|2|201|2|2.25|4.5|2024.03.15|T"));
    const QString kind = QString::number(stock::kProductionLots);
    // The lots lie in department 2, which receives the products, and carry the purchase number
    // with the line number. That is how they lead back to their document.
    EXPECT_THAT(receiptRows(f, "PrekJud.db", kReceiptLotFields),
                ElementsAre("2|200|2024.03.15|" + kind + "|71|1|4|3.5|14", "2|201|2024.03.15|" + kind + "|71|2|2|2.25|4.5"));
    // The recipes are stored as they were applied: 5 per batch of 2, not the 10 used, with the
    // planned cost of the moment. FaktNr here is the document number 9, not the purchase number 71
    // that the lines and lots use.
    EXPECT_THAT(receiptRows(f, "Gamrecis.db", kReceiptAppliedFields),
                ElementsAre("9|2024.03.15|200|11|kg|5|2|0|2", "9|2024.03.15|200|12|kg|1|2|0|1.2",
                            "9|2024.03.15|200|13|kg|4|2|0|0.8", "9|2024.03.15|201|11|kg|1|1|0|2",
                            "9|2024.03.15|201|12|kg|2|1|0|1.2", "9|2024.03.15|201|13|kg|0.5|1|0|0.8"));
    // The operation is kept under the purchase number, with the receiving department in Pkodas and
    // the issuing one in Iskur; the comment names them in that same order, 2->1.
    EXPECT_THAT(receiptRows(f, "Buh1.db", {"Dtip", "Dnum", "Odata", "Rdata", "Koment", "Pkodas", "Iskur"}),
                ElementsAre("11|71|2024.03.15|2024.03.15|Gamyba.Padalinys 2->1|2|1"));
    // This kind of document writes an operation head without ledger entries, and no write-off of
    // materials.
    EXPECT_TRUE(receiptRows(f, "buh2.db", {"Dtip"}).isEmpty());
    EXPECT_TRUE(receiptRows(f, "Atsnur1.db", {"Nr"}).isEmpty());
    EXPECT_THAT(receiptRows(f, "Gamparam.db", {"DokNr"}), ElementsAre("9"));

    // Later changes of the planned costs and recipes do not reach the
    // confirmed document's pages.
    {
        db::Table g(f, "prekes.db");
        g.open();
        ASSERT_TRUE(g.findKey({11}));
        db::EditGuard e(g);
        g.field("PlanSavik").setAsFloat(9.99);
        e.post();
    }
    // A new object has to read everything from the tables, so nothing held by the first document
    // can hide a value that was not stored.
    ProductionReceipt again(f, pdbPath());
    again.answers = answers.answering();
    ASSERT_TRUE(again.LoadProductionReceipt(71));
    EXPECT_TRUE(again.confirmed());
    ASSERT_EQ(again.lines.size(), 2u);
    EXPECT_DOUBLE_EQ(again.lines[1].Kaina, 2.25);
    const std::vector<production::PlannedMaterial> planned = again.PlanDocumentMaterials();
    ASSERT_EQ(planned.size(), 6u);
    // Still the 2.00 stored at confirmation, although the goods now say 9.99. The quantity is
    // worked out again from the stored recipe and the line: 5 x 4 / 2 = 10.
    EXPECT_DOUBLE_EQ(planned[0].PrKaina, 2.00);
    EXPECT_DOUBLE_EQ(planned[0].PrKiekis, 10);
    // The accounts are filled when planning from the recipes, but come back empty for a confirmed
    // document.
    EXPECT_TRUE(planned[0].PrSask.isEmpty());
    EXPECT_EQ(again.ShowRecipe(1).size(), 3u);  // the stored rows: no cost line
    // A confirmed document is neither saved again nor deleted.
    again.header.confirm = true;
    EXPECT_FALSE(production::DeleteProductionReceipt(f, 71, answers.answering()));
    EXPECT_EQ(answers.texts().last(), "Dokumentas patvirtintas!");

    // Deleting operation 11 from the ledger card takes the lots out and
    // un-confirms the document, which then saves confirmed again.
    ASSERT_TRUE(deleteOperation(71));
    EXPECT_TRUE(receiptRows(f, "PrekJud.db", kReceiptLotFields).isEmpty());
    // The empty mark is what the next load reads as unconfirmed; the head itself and its number 71
    // stay.
    EXPECT_THAT(receiptRows(f, "pirkim1.db", {"TPoz"}, {71}), ElementsAre(""));
    ProductionReceipt reopened(f, pdbPath());
    reopened.answers = answers.answering();
    ASSERT_TRUE(reopened.LoadProductionReceipt(71));
    EXPECT_FALSE(reopened.confirmed());
    reopened.header.confirm = true;
    ASSERT_EQ(reopened.Save(), ReceiptResult::Saved) << answers.texts().join(" / ").toStdString();
    EXPECT_EQ(receiptRows(f, "PrekJud.db", kReceiptLotFields).size(), 2);
    // Six rows and not twelve: confirming a second time must not leave a second set of applied
    // recipes, just as there are again two lots and one operation 71.
    EXPECT_EQ(receiptRows(f, "Gamrecis.db", kReceiptAppliedFields).size(), 6);
    EXPECT_EQ(receiptRows(f, "Buh1.db", {"Dnum"}), QStringList{"71"});
}

TEST_F(ProductionReceiptTest, UnconfirmedSaveResaveCopyNumbersAndDeletion) {
    const QString f = dataFolder();
    auto d = example(false);
    ASSERT_EQ(d->Save(), ReceiptResult::Saved);
    EXPECT_THAT(receiptRows(f, "pirkim1.db", kReceiptHeadFields, {71}),
                ElementsAre("71|G||9|2024.03.15|18.5|6|900|Gamyba|1|5|2|6"));
    // Until it is confirmed, a document exists as head and lines alone: no lots, no applied
    // recipes, no operation.
    EXPECT_TRUE(receiptRows(f, "PrekJud.db", {"Dnum"}).isEmpty());
    EXPECT_TRUE(receiptRows(f, "Gamrecis.db", {"FaktNr"}).isEmpty());
    EXPECT_TRUE(receiptRows(f, "Buh1.db", {"Dnum"}).isEmpty());
    // Saved again without the first line: the lines are numbered from 1 again.
    ASSERT_TRUE(d->setProductQuantity(0, "0"));
    ASSERT_EQ(d->Save(), ReceiptResult::Saved);
    // The line that was second is now EilNr 1, and no row of product 200 is left behind from the
    // first save.
    EXPECT_THAT(receiptRows(f, "pirkim2.db", kReceiptLineFields, {71}), ElementsAre("71|1|201|2|2.25|4.5|2024.03.15|"));
    EXPECT_THAT(receiptRows(f, "pirkim1.db", {"Suma", "ASuma"}, {71}), ElementsAre("4.5|2"));

    // A new document proposes 10; number 9 typed is refused, edits kept.
    ProductionReceipt second(f, pdbPath());
    second.answers = answers.answering();
    second.StartNewProductionReceipt();
    EXPECT_EQ(second.header.numberText, "10");
    // Taking over the whole header also brings number 9, which purchase 71 already holds.
    second.header = d->header;
    ASSERT_TRUE(second.setProductCode(0, "200"));
    ASSERT_TRUE(second.setProductQuantity(0, "1"));
    // Refused means that a check stopped the save and failedField names the field to correct. The
    // document stays new and changed, so the user can correct it and save again.
    EXPECT_EQ(second.Save(), ReceiptResult::Refused);
    EXPECT_EQ(answers.texts().last(), "Toks numeris jau yra!");
    EXPECT_EQ(second.failedField(), production::ProductionDocument::NumberField);
    EXPECT_TRUE(second.isNew());
    EXPECT_TRUE(second.modified());
    EXPECT_EQ(second.lines.size(), 1u);

    // Refused checks in their order, nothing written.
    const QStringList before = receiptRows(f, "pirkim1.db", kReceiptHeadFields);
    // Each row is right up to the check it is meant for and wrong in what comes after it, so the
    // message shows which check ran first: issuing person, receiving person, issuing department,
    // receiving department.
    const struct {
        int issuingPerson, receivingPerson, issuingDepartment, receivingDepartment;
        const char *message;
        production::ProductionDocument::Field field;
    } checks[] = {{7, 8, 9, 9, "Neteisingas asmuo!", production::ProductionDocument::IssuingPersonField},
                  {5, 8, 9, 9, "Neteisingas asmuo!", production::ProductionDocument::ReceivingPersonField},
                  {5, 6, 9, 9, "Tokio padalinio nėra!", production::ProductionDocument::IssuingDepartmentField},
                  {5, 6, 1, 9, "Tokio padalinio nėra!", production::ProductionDocument::ReceivingDepartmentField}};
    for (const auto &c : checks) {
        second.header.issuingPerson = c.issuingPerson;
        second.header.receivingPerson = c.receivingPerson;
        second.header.issuingDepartment = c.issuingDepartment;
        second.header.receivingDepartment = c.receivingDepartment;
        // The header still holds the taken number 9, yet the person or department is reported: the
        // number is checked after these four.
        EXPECT_EQ(second.Save(), ReceiptResult::Refused);
        EXPECT_EQ(answers.texts().last(), QString::fromUtf8(c.message));
        EXPECT_EQ(second.failedField(), c.field);
    }
    EXPECT_EQ(receiptRows(f, "pirkim1.db", kReceiptHeadFields), before);

    // A copy keeps header, date, lines and prices, takes the next number.
    ProductionReceipt copy(f, pdbPath());
    copy.answers = answers.answering();
    ASSERT_TRUE(copy.StartProductionReceiptCopy(71));
    EXPECT_TRUE(copy.isNew());
    // The copied document has number 9; the copy takes the next free one instead.
    EXPECT_EQ(copy.header.numberText, "10");
    EXPECT_EQ(copy.header.date, "2024.03.15");
    ASSERT_EQ(copy.lines.size(), 1u);
    EXPECT_DOUBLE_EQ(copy.lines[0].Kaina, 2.25);
    ASSERT_EQ(copy.Save(), ReceiptResult::Saved);
    // The refused saves of the second document used up no purchase number, so the copy follows 71
    // directly.
    EXPECT_EQ(copy.purchaseNumber(), 72);

    // The header deleted elsewhere: the re-save stops, nothing changed.
    {
        db::Table h(f, "pirkim1.db");
        h.open();
        ASSERT_TRUE(h.findKey({71}));
        // Removes the head alone. The lines of 71 stay in their table, which lets the next check
        // see whether the failed save touched them.
        h.remove();
    }
    const QStringList lines = receiptRows(f, "pirkim2.db", kReceiptLineFields);
    // Nothing was edited since the last save, so the document is marked as changed before it is
    // saved again.
    d->setModified();
    // Failed, unlike Refused, is a save that stopped in the writing and not at a field. The lines
    // must be as before, neither deleted nor written anew without a head.
    EXPECT_EQ(d->Save(), ReceiptResult::Failed);
    EXPECT_EQ(answers.texts().last(), "klaida Pirkim2");
    EXPECT_EQ(receiptRows(f, "pirkim2.db", kReceiptLineFields), lines);

    // Deleting the copy: header and lines go.
    EXPECT_TRUE(production::DeleteProductionReceipt(f, 72, answers.answering()));
    EXPECT_TRUE(receiptRows(f, "pirkim1.db", {"FaktNr"}, {72}).isEmpty());
    EXPECT_TRUE(receiptRows(f, "pirkim2.db", {"FaktNr"}, {72}).isEmpty());
}

// The receiving person deleted by another station after the checks looked
// him up, while the save waits to begin its write: the write looks the
// header's codes up again, refuses as the field does, names the field and
// writes nothing.
TEST_F(ProductionReceiptTest, APersonAnotherStationDeletesAfterTheChecksIsRefusedByTheWrite) {
    const QString f = dataFolder();
    testsupport::OtherStation other(f);
    auto d = example(true);
    // Heads and lots are read before the save, to be compared afterwards.
    const QStringList heads = receiptRows(f, "pirkim1.db", kReceiptHeadFields);
    const QStringList lots = receiptRows(f, "PrekJud.db", kReceiptLotFields);
    // Arms the other station: its delete is committed when the save starts to wait for it, that
    // is, after person 6 passed the first lookup. Deleting the person before Save would test the
    // earlier check instead.
    ASSERT_TRUE(other.writeWhenWaitedFor("DELETE FROM asmenys WHERE Kodas = 6"));
    // Drops earlier messages, so the exact list below proves that the refusal is told once and
    // nothing else is shown.
    answers.met.clear();
    EXPECT_EQ(d->Save(), ReceiptResult::Refused);
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("Neteisingas asmuo!")});
    // Proves that the delete really happened during the wait; without it the refusal could have
    // another cause.
    EXPECT_EQ(other.committedOnWait(), 1);
    EXPECT_EQ(d->failedField(), production::ProductionDocument::ReceivingPersonField);
    EXPECT_EQ(receiptRows(f, "pirkim1.db", kReceiptHeadFields), heads);
    EXPECT_EQ(receiptRows(f, "PrekJud.db", kReceiptLotFields), lots);
    EXPECT_TRUE(d->modified());
}

// The printouts of what the editor holds: products with the purchase
// number only when confirmed, materials by material with a sum after a
// material of two products, by product under each product's heading.
TEST_F(ProductionReceiptTest, PrintoutsOfProductsMaterialsAndRecipe) {
    using production_test::inOrder;
    using production_test::printedTexts;
    auto d = example(false);
    // The head values are given to the printout separately from the lines, so they repeat those of
    // example() by hand.
    production::ProductionPrintValues v;
    v.number = "9";
    v.date = "2024.03.15";
    v.issuingDepartment = 1;
    v.issuingPerson = 5;
    v.receivingDepartment = 2;
    v.receivingPerson = 6;
    QStringList texts = printedTexts(production::BuildReceiptProductsPrintout(dataFolder(), v, d->lines));
    EXPECT_TRUE(inOrder(texts, {"Pagaminta produkcija", "Kodas", "Pavadinimas", "Mat. vnt", "Kaina", "Kiekis", "Suma", "200",
                                "Duona", "kg", "3.50", "4.00", "14.00", "201", "Pyragas", "kg", "2.25", "2.00", "4.50",
                                QStringLiteral("Iš viso"), "18.50"}))
        << texts.join(" | ").toStdString();
    EXPECT_FALSE(texts.contains("Patvirtintas"));
    // The texts are joined because the caption is printed in one text with the number after it;
    // looking for the bare caption as a whole text would never find it.
    EXPECT_FALSE(texts.join(u'|').contains(QStringLiteral("Pirkimo faktūros Nr.")));
    v.confirmed = true;
    v.purchaseNumber = "71";
    texts = printedTexts(production::BuildReceiptProductsPrintout(dataFolder(), v, d->lines));
    EXPECT_TRUE(texts.contains("Patvirtintas"));
    EXPECT_TRUE(texts.contains(QStringLiteral("Pirkimo faktūros Nr. 71")));

    const std::vector<production::PlannedMaterial> planned = d->PlanDocumentMaterials();
    // The last argument chooses the grouping: false puts the rows of a material together, true
    // those of a product.
    texts = printedTexts(production::BuildReceiptMaterialsPrintout(dataFolder(), v, planned, d->lines, false));
    // 11: 10 x 2.00 for 200 and 2 x 2.00 for 201, then their sum.
    EXPECT_TRUE(inOrder(texts, {"11  Miltai", "200", "kg", "2.00", "10.00", "20.00", "11  Miltai", "201", "kg", "2.00", "2.00",
                                "4.00", QStringLiteral("Iš viso pagal kodą 11"), "24.00", "12  Cukrus",
                                QStringLiteral("Iš viso pagal dokumentą :"), "38.40"}))
        << texts.join(" | ").toStdString();
    texts = printedTexts(production::BuildReceiptMaterialsPrintout(dataFolder(), v, planned, d->lines, true));
    // 200 takes 20.00 + 2.40 + 6.40 = 28.80 and 201 takes 4.00 + 4.80 + 0.80 = 9.60. Their sum,
    // 38.40, is the same total as in the grouping by material.
    EXPECT_TRUE(inOrder(texts, {"200", "Duona", "4.00", "11  Miltai", "12  Cukrus", QStringLiteral("13  Mielės"),
                                QStringLiteral("Iš viso pagal kodą 200"), "28.80", "201", "Pyragas", "2.00",
                                QStringLiteral("Iš viso pagal kodą 201"), "9.60", "38.40"}))
        << texts.join(" | ").toStdString();
    // One product only: no material sums.
    std::vector<production::PlannedMaterial> single(planned.begin(), planned.begin() + 3);
    // The first three planned rows all belong to product 200, so a sum per material would just
    // repeat its row; the document total remains, 28.80.
    texts = printedTexts(production::BuildReceiptMaterialsPrintout(dataFolder(), v, single, d->lines, false));
    EXPECT_FALSE(texts.join(u'|').contains(QStringLiteral("Iš viso pagal kodą")));
    EXPECT_TRUE(texts.contains("28.80"));

    // The line and the recipe rows are passed separately and must be of the same index, here 1.
    texts = printedTexts(production::BuildReceiptRecipePrintout(v, d->lines[1], d->ShowRecipe(1)));
    // The recipe is printed for its batch of 1, as the heading ends: material 11 shows 1.00, not
    // the 2 that the document's quantity needs.
    EXPECT_TRUE(inOrder(texts, {QStringLiteral("Receptūra"), "201  Pyragas   kg   1", "Kodas", "11", "Miltai", "kg", "1.00",
                                "6110", "Darbo kaina", "0.30"}))
        << texts.join(" | ").toStdString();
}

}  // namespace
