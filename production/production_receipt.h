// The production document that writes no materials off (TGamDok2F): the
// products made by one department and received by another, valued at their
// planned cost. Its header and product lines, the materials its recipes
// plan (for information), the recipe of a line, the save in one write
// transaction (purchase receipt of the products; when confirmed also their
// lots, the applied recipes and the header of ledger operation 11) and the
// deletion of an unconfirmed document. Window free.
#pragma once

#include "production/open_requests.h"
#include "production/production_document.h"

#include <QString>

#include <vector>

namespace production {

// A product line (GamVrem3 of this document).
struct ReceiptLine {
    int PrKodas = 0;
    QString PrPavad;
    double PrKiekis = 0;
    QString PrVnt;
    double Suma = 0;
    double Kaina = 0;  // the product's planned cost (PlanSavik), or the stored price
    QString Sask;      // the purchase account of the product's group
};

// A material the product lines plan (GamVrem9).
struct PlannedMaterial {
    int EilNr = 0;
    int GamPrKod = 0;
    int PrKodas = 0;
    QString PrPavad;
    QString Mat;  // the material's unit
    double PrKaina = 0;
    double PrKiekis = 0;
    double PrSuma = 0;
    QString PrSask;   // the material group's purchase account (empty when confirmed)
    QString GamSask;  // the product line's account
    double RecKiek = 0;
};

// A row of the current line's recipe (GamVre25).
struct ReceiptRecipeRow {
    QString Kodas;  // the material's code, or the account of a cost row
    QString Pavadinimas;
    QString Mat;
    double Kiekis = 0;
    double Kiekis1 = 0;
};

class ProductionReceipt : public ProductionDocumentCore {
public:
    enum class SaveResult { Saved, Refused, Failed };

    ProductionReceipt(const QString &dataFolder, const QString &pdbPath);

    // header: recipeChoice unused
    std::vector<ReceiptLine> lines;

    // A new document nobody typed into: its header as it was proposed, no
    // line. Leaving it is no change: nothing is asked, nothing stored.
    bool isUntouchedNew() const { return untouched(lines.empty()); }

    // ---- opening
    // Today's date, the number proposed (DokNr + 1, past the numbers in use);
    // new and modified.
    void StartNewProductionReceipt();
    // The stored document of the purchase number: header and lines with
    // their stored prices. False, with "Gamyb1.db nerastas dokumentas " and
    // the number, when there is none.
    bool LoadProductionReceipt(int purchaseNumber);
    // The stored document as a new one: header, date, lines and prices kept,
    // not confirmed, the next number.
    bool StartProductionReceiptCopy(int purchaseNumber);
    // The document on screen becomes such a copy ("Kopija" in the editor).
    void Kopija();

    // ---- the window's edits
    // A code typed on line row (row == lines.size() appends one); '+' and
    // '*' dropped. Empty: the line goes. A stocked goods item fills name,
    // unit, account and planned cost (a product without recipe is taken);
    // otherwise "Tokio kodo nėra !!!" and the code is not taken; a product
    // already on another line: "Toks kodas jau yra!". False when not taken.
    bool setProductCode(size_t row, const QString &text);
    // A typed quantity (a comma is a decimal point): Suma = Kaina × quantity;
    // 0 removes the line. "Blogas kiekis!" and false for no number.
    bool setProductQuantity(size_t row, const QString &text);
    // Products carried in (Ctrl+Insert): a listed product's quantity grows,
    // another is added with its planned cost.
    void AddTransferredProducts(const std::vector<TransferredProduct> &products);
    // "SUMA" and "KIEKIS" over the lines.
    void RecalcTotals();
    void linesChanged() override { RecalcTotals(); }

    // ---- pages
    // The materials the lines above 0 plan: by the current recipes and the
    // materials' planned costs, or, confirmed, by the recipes and costs
    // stored at confirmation. A recipe base of 0 plans 0.
    std::vector<PlannedMaterial> PlanDocumentMaterials() const;
    // The recipe of line row and its base quantity (the first row's).
    std::vector<ReceiptRecipeRow> ShowRecipe(size_t row, double *base = nullptr) const;

    // The checks, then one write transaction; the edits are kept (and the
    // document stays new) when anything fails.
    SaveResult Save();

private:
    void clear();
    bool load(int purchaseNumber);
};

// Deletes an unconfirmed production receipt found by its purchase number:
// header and lines in one transaction. A confirmed one is refused
// ("Dokumentas patvirtintas!"). False when nothing was deleted.
bool DeleteProductionReceipt(const QString &dataFolder, int purchaseNumber, const core::Answers &answers);

}  // namespace production
