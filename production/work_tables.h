// The production document's buffers: the layouts of its work tables, each a
// documents::WorkTable of the window's own (named from its prefix), and the
// filling of the recipe buffers from the base recipes.
#pragma once

#include "documents/forward.h"
#include "platform/forward.h"

#include <QString>

#include <memory>
#include <vector>

namespace production {

struct PlanRecipeLine;

// Each layout's first field is the buffer's own row number (its key).
db::TableDef productLinesLayout();   // GamVrem3
db::TableDef accountLinesLayout();   // GamVrem4
db::TableDef lotWorkLayout();        // GamVrem7
db::TableDef materialPlanLayout();   // GamVrem9
db::TableDef postingPairsLayout();   // GamVre14
db::TableDef recipeLinesLayout();    // Gamvre25, Gamvre80
db::TableDef shortageLayout();       // gamvre81
// The production document list's snapshot (Gamyb1): keyed by the purchase
// number TfaktNr, with the orders the list sorts by (FaktN, FaktD,
// G_PadKod, GPad_Pav, GTPoz).
db::TableDef productionListLayout();

using WorkTablePtr = std::unique_ptr<documents::WorkTable>;

// Each puts a new empty buffer of its layout into table (an earlier one of
// the same object is dropped), in the work folder under the prefix given.
void CreateProductLinesTable(WorkTablePtr &table, const QString &workFolder, const QString &name);
void CreateAccountLinesTable(WorkTablePtr &table, const QString &workFolder, const QString &name);
void CreateLotWorkTable(WorkTablePtr &table, const QString &workFolder, const QString &name);
void CreateMaterialPlanTable(WorkTablePtr &table, const QString &workFolder, const QString &name);
void CreatePostingPairsTable(WorkTablePtr &table, const QString &workFolder, const QString &name);
void CreateRecipeLinesTable(WorkTablePtr &table, const QString &workFolder, const QString &name);
void CreateShortageTable(WorkTablePtr &table, const QString &workFolder, const QString &name);
void CreateProductionListTable(WorkTablePtr &table, const QString &workFolder, const QString &name);

// Refills the list's snapshot from productionDocumentList (one query).
void FillProductionList(documents::WorkTable &list, const QString &dataFolder);

// Field positions of a recipe-lines row (rows() of the buffer).
enum RecipeLineField { RlFiktiv, RlGamPrKod, RlPoz, RlKodas, RlPavadinimas, RlMat, RlKiekis, RlKiekis1 };

// Removes the product's rows from a recipe-lines buffer.
void DeleteRecipeBlock(documents::WorkTable &recipe, int product);
// The product's base recipe as recipe lines: material lines (Poz 0) with the
// goods' name and unit in code order, then cost lines (Poz 1) with the
// account's name; every line carries the batch of the product's first
// recipe row (1 when it has none), quantities and sums in the production
// quantity format. Two queries whatever the recipe's size.
std::vector<PlanRecipeLine> BaseRecipeLines(const QString &dataFolder, int product);
// Replaces the product's rows of a recipe-lines buffer by its base recipe
// (BaseRecipeLines).
void LoadBaseRecipe(documents::WorkTable &recipe, const QString &dataFolder, int product);

}  // namespace production
