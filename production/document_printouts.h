// The printouts of the production document that writes its materials off,
// on the one banded engine, made from what the editor holds: the products
// made, the materials written off, the account lines, the recipe and the
// shortages of the lot plan. Window free.
#pragma once

#include "printforms/banded_report.h"
#include "production/production_document.h"
#include "production/production_receipt.h"
#include "platform/forward.h"

#include <QString>

#include <vector>

namespace production {

// What the editor hands to the print choice.
struct ProductionPrintValues {
    QString number;          // "Dokum.Nr"
    QString date;
    QString purchaseNumber;  // "Pirkimo Nr."
    QString writeOffNumber;  // "Nuraš.Nr."
    bool confirmed = false;
    int issuingDepartment = 0, issuingPerson = 0;      // "Pagamino:" / "Perdavė"
    int receivingDepartment = 0, receivingPerson = 0;  // "Priėmė:"
};

// "Pagaminta produkcija" (TGamDF1): a line per product in code order, the total.
printforms::BandedReport BuildProductsPrintout(const QString &dataFolder, const ProductionPrintValues &v,
                                               const std::vector<ProductionLine> &lines);
// "Sunauduotų medžiagų sąrašas" (TfrmGamDMS): a line per lot taken, by
// material (material, price, product), or by product with a heading (code,
// name and article, the quantity made) and a sum per product.
printforms::BandedReport BuildMaterialsPrintout(const QString &dataFolder, const ProductionPrintValues &v,
                                                const std::vector<PlanTake> &takes,
                                                const std::vector<ProductionLine> &lines, bool byProduct);
// "Sąskaitos" (TGamDF4): the account lines as they stand, no totals.
printforms::BandedReport BuildAccountsPrintout(const QString &dataFolder, const ProductionPrintValues &v,
                                               const std::vector<PlanAccountLine> &lines);
// "Receptūra" (TGamDF3): the recipe by product, each under its code, name and batch.
printforms::BandedReport BuildRecipePrintout(const QString &dataFolder, const ProductionPrintValues &v,
                                             const std::vector<PlanRecipeLine> &recipe);
// "Medžiagų trūkumai" (TGamDF5): by material, a sum after a material short
// for two or more products; or by product under its code and name.
printforms::BandedReport BuildShortagePrintout(const QString &dataFolder, const ProductionPrintValues &v,
                                               const std::vector<PlanShortage> &shortages, bool byProduct);

// ---- the document without material write-off (what its editor shows)
// "Pagaminta produkcija" (TGspForm2): the product lines in code order and
// their total; "Pirkimo faktūros Nr." for a confirmed document only.
printforms::BandedReport BuildReceiptProductsPrintout(const QString &dataFolder, const ProductionPrintValues &v,
                                                      const std::vector<ReceiptLine> &lines);
// "Medžiagų nurašymas" (TGamSP6F): the planned materials by material
// (material, price, product) or under each product's heading; a sum after
// a group of two rows or more; the document's sum.
printforms::BandedReport BuildReceiptMaterialsPrintout(const QString &dataFolder, const ProductionPrintValues &v,
                                                       const std::vector<PlannedMaterial> &planned,
                                                       const std::vector<ReceiptLine> &lines, bool byProduct);
// "Receptūra" (TGSpForm7): the recipe of one product line as its page shows it.
printforms::BandedReport BuildReceiptRecipePrintout(const ProductionPrintValues &v, const ReceiptLine &line,
                                                    const std::vector<ReceiptRecipeRow> &recipe);

// The "Produkcija" sheet of the product lines: the heading in rows 1 to 4,
// the titles in row 6, a line per product in code order from row 7 and the
// total three rows below the last line (row 9 without lines). The row of
// the total.
int FillProductionSheet(excel::Sheet &sheet, const ProductionPrintValues &v, const std::vector<ProductionLine> &lines);

}  // namespace production
