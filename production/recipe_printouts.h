// The recipe printouts on the one banded engine: one recipe ("Receptūra",
// TGamSp3), stored or as it stands in the editor, and the recipes of a
// range of products ("Receptūra.", TGamRcF). Window free.
#pragma once

#include "printforms/banded_report.h"

#include <QString>

#include <vector>

namespace production {

class RecipeModel;

// A line of a printed recipe: Poz 0 a material, 1 an additional cost.
struct RecipePrintLine {
    int GamPrKod = 0;
    int Poz = 0;
    int MedzKod = 0;
    QString Sask;
    QString MedzPavad;  // the goods' or the account's name
    double MedzKiek = 0;
    QString MedzVnt;
    double Kiekis = 0;       // the product's batch (material lines)
    bool hasBatch = false;
    QString productName;
};

struct RecipePrint {
    int product = 0;
    QString name, unit;
    double batch = 0;
    QString date;
    std::vector<RecipePrintLine> lines;  // materials, then costs
};

// The product's stored recipe (Gamrecpt.db, RecpSask.db; one query each).
RecipePrint StoredRecipePrint(const QString &dataFolder, int product);
// The recipe as the editor holds it, under the batch typed there and no date.
RecipePrint EditorRecipePrint(const RecipeModel &model);
printforms::BandedReport BuildRecipeSheetPrintout(const RecipePrint &recipe);

// The recipes of the products from ... to (both included), by product:
// its materials in code order, then its costs by account (one query each).
std::vector<RecipePrintLine> PrepareRecipeListPrint(const QString &dataFolder, int from, int to);
printforms::BandedReport BuildRecipeListPrintout(const std::vector<RecipePrintLine> &lines);

}  // namespace production
