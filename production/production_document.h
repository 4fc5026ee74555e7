// The production document that writes its materials off (TGamDok4Form):
// its header, product lines and the recipe as applied, the lot plan's
// preview, the save in one write transaction (purchase receipt of the
// products, write-off of the materials, the applied recipe, and when
// confirmed the lots, the purchase account lines and ledger operation 11),
// and the deletion of an unconfirmed document. Window free.
#pragma once

#include "production/lot_plan.h"
#include "production/production_document_core.h"
#include "production/open_requests.h"

#include <QString>

#include <vector>

namespace production {

// A product line (GamVrem3).
struct ProductionLine {
    int PrKodas = 0;
    QString Pavadinimas;
    double Kiekis = 0;
    QString Sask;     // the product's account: its group's purchase account by the receiving department's rule
    QString GamData;  // the date of the recipe applied, yyyy.mm.dd or empty
    double Kaina = 0; // out of the plan
    double Suma = 0;
    QString Vnt;  // the goods' unit, shown only
};

class ProductionDocument : public ProductionDocumentCore {
public:
    enum class SaveResult { Saved, Refused, Short, Failed };

    ProductionDocument(const QString &dataFolder, const QString &pdbPath);

    std::vector<ProductionLine> lines;
    // The recipe as applied on the document (Gamvre25); with choice 1 a
    // confirmed save takes the base recipes of the products instead.
    std::vector<PlanRecipeLine> recipe;

    // A new document nobody typed into: its header as it was proposed, no
    // line. Leaving it is no change: nothing is asked, nothing stored.
    bool isUntouchedNew() const { return untouched(lines.empty()); }
    int writeOffNumber() const { return writeOffNumber_; }  // "Nuraš.Nr."
    // The shortages of the last plan (gamvre81).
    const std::vector<PlanShortage> &shortages() const { return shortages_; }
    // A confirmed document's stored write-off lines (GamVrem9) and ledger
    // lines (GamVrem4), read when it is opened or saved; empty otherwise.
    const std::vector<PlanTake> &writeOffLines() const { return writeOffLines_; }
    const std::vector<PlanAccountLine> &ledgerLines() const { return ledgerLines_; }

    // ---- opening (the list's three ways)
    // A new document: today's date, recipe choice 0, a number proposed;
    // modified.
    void OpenNewProductionDocument();
    // The stored production document of the purchase number: header, lines
    // (a confirmed one's with their prices and sums) and the applied recipe
    // (the base recipes, with a message, when none was stored). False, with
    // "Gamyb1.db nerastas dokumentas " and the number, when there is none.
    bool OpenProductionDocument(int purchaseNumber);
    // A new document made from the stored one: its header (the date too),
    // its lines without prices and sums and its recipe, not confirmed, a
    // number proposed; modified.
    bool OpenProductionDocumentCopy(int purchaseNumber);
    // Gamparam.db DokNr (at least 1), moved on past the numbers production
    // receipts carry. Read only: the save takes the number.
    int ReserveDocumentNumber() const;

    // The receiving department's account rule over every line: the goods
    // group's purchase account, replaced by the department's Bsask, or
    // lengthened by its Subsask when that account exists.
    void ApplyProductAccounts();
    // The plan as the save would run it now (read only); the lines get their
    // Kaina and Suma, the shortages are kept.
    LotPlan Preview();

    // ---- the window's edits
    // A product typed on line row (row == lines.size() appends one). Refused
    // with a message, the lines unchanged: a product without a base recipe
    // ("Nėra receptūros!"), no stocked goods item ("Tokio kodo nėra !!!"), or
    // already on another line ("Toks kodas jau yra!"). Otherwise the line
    // takes its name, unit, recipe date and account (the receiving
    // department's rule) and the recipe follows the lines.
    bool setProductCode(size_t row, int code);
    // A typed quantity (empty counts as 0; a comma is a decimal point);
    // false, with "Blogas kiekis!", for no number. A line of 0 goes.
    bool setProductQuantity(size_t row, const QString &text);
    // "Patvirtinti" ticked: each line's recipe date (ReceptData) again from
    // its base recipe, the first row's GamData.
    void RefreshRecipeDates();
    // Products carried in (Ctrl+Insert): a listed product's quantity grows
    // by the one carried (in the quantity format), another is added with its
    // name, unit, account and recipe date; then the lines' rule.
    void AddTransferredProducts(const std::vector<TransferredProduct> &products);
    // The product lines' rule after a line is posted: recipe lines of products no longer listed go, a listed product
    // without recipe lines gets its base recipe; the quantity total again.
    void tidyLines();
    void linesChanged() override { tidyLines(); }

    // ---- the recipe typed on the document (page "Receptūra", choice 0)
    // The product's batch: the Kiekis1 of its first recipe line (0 when none).
    double recipeBatch(int product) const;
    // A line typed after the product's recipe lines: Poz "0" or "1" and the
    // code as setRecipeCode takes it. Its index in recipe, or -1 when refused
    // (the lines unchanged).
    int addRecipeLine(int product, const QString &poz, const QString &code);
    // Poz typed: "0" (a material) or "1" (an account) only, false otherwise;
    // another Poz empties the line's code and name.
    bool setRecipePoz(size_t index, const QString &text);
    // A code typed ('+' and '*' dropped): for Poz 0 a stocked goods item (its
    // name and unit), for Poz 1 an account of the chart (its name); the line
    // takes the product's batch. Otherwise "Tokio kodo nėra !!!", false, the
    // line unchanged.
    bool setRecipeCode(size_t index, const QString &text);
    // A quantity typed (a comma is a decimal point), rounded to the quantity
    // format; "Blogas kiekis!" for no number. A line of 0 goes.
    bool setRecipeQuantity(size_t index, const QString &text);
    void removeRecipeLine(size_t index);
    // The product's base recipe (Gamvre80), shown with choice 1.
    std::vector<PlanRecipeLine> baseRecipeOf(int product) const;
    // A product whose chosen recipe lists a code twice under one Poz:
    // "receptūroje <product> kartojasi medžiagos: <codes>"; false then.
    bool CheckRecipeDuplicates();

    // The checks, then one write transaction; the document keeps its edits
    // (and stays new) when anything fails.
    SaveResult Save();

private:
    struct Department {
        bool found = false;
        QString Bsask, Subsask, name;
    };
    Department department(int code) const;
    bool checkDuplicates(const std::vector<PlanRecipeLine> &chosen);
    std::vector<PlanRecipeLine> chosenRecipe() const;
    bool fillRecipeCode(PlanRecipeLine &line, const QString &text);
    PlanInput planInput(const std::vector<PlanRecipeLine> &chosen) const;
    bool load(int purchaseNumber);
    void clear();
    // The write-off lines of atsnur2 (by line, with the materials' names)
    // and the ledger lines of operation 11 of the purchase (buh2, with the
    // accounts' names); one query each.
    std::vector<PlanTake> LoadWriteOffLines() const;
    std::vector<PlanAccountLine> LoadLedgerLines() const;

    int writeOffNumber_ = 0;
    std::vector<PlanShortage> shortages_;
    std::vector<PlanTake> writeOffLines_;
    std::vector<PlanAccountLine> ledgerLines_;
};

// A row of the production document list (TGamSar4Form).
struct ProductionListRow {
    int TfaktNr = 0;  // the purchase number
    int FaktNr = 0;   // the document number
    QString FaktD;
    QString TPoz;
    int Iskur = 0, PKodas = 0, TPKodas = 0, DVieta = 0, Matats = 0;
    QString PFaktNr;  // the write-off number
    double Suma = 0;
    double ASuma = 0;
    QString PadPav;  // the issuing department's name; empty when it is gone
};

// The production receipts of the production supplier (Gamparam.db Tiek) in
// document-number order, with the issuing department's name. One query.
std::vector<ProductionListRow> productionDocumentList(const QString &dataFolder);

// Deletes an unconfirmed production document, found by its purchase number:
// its purchase header and lines, its write-off header and lines and its
// applied recipe, in one transaction. A confirmed one is refused
// ("Dokumentas patvirtintas.Pašalinti negalima!"). False when nothing was
// deleted.
bool DeleteProductionDocument(const QString &dataFolder, int purchaseNumber, const core::Answers &answers);

}  // namespace production
