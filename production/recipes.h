// Recipes: for a batch of a product, the quantity of each material
// (Gamrecpt.db) and the additional cost per account (RecpSask.db); the goods
// flag KomplP marks the products that have one. RecipeModel is the model of
// the recipe editor TGamRec, its lines in the work tables GamVrem1 and
// GamVre10 of its own instance.
#pragma once

#include "core/asks.h"
#include "platform/forward.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace production {

struct ProductionPickResult;

struct RecipeMaterial {
    int MedzKod = 0;
    QString MedzPavad;
    double MedzKiek = 0;
    QString MedzVnt;
    int LNr = 0;
};

struct RecipeCost {
    QString Sask;
    QString Pavad;
    double Suma = 0;
};

// A row of the recipe list: a product with KomplP 1, its batch and date.
struct RecipeListRow {
    int PrKodas = 0;
    QString PrPav;
    QString Data;
    double Kiekis = 0;
    QString Vienet;
};
// The products marked as having a recipe, in code order (one query).
std::vector<RecipeListRow> recipeList(const QString &dataFolder);

// A typed quantity as a number: a point or a comma; none when no number.
std::optional<double> ParseQuantity(const QString &text);

class RecipeModel {
public:
    enum class Mode { New, Existing };
    enum class SaveResult { Saved, NothingChanged, Refused, Failed };
    // What a typed code did to a line.
    enum class CodeResult { Ignored, Set, Unknown, Repeated, Removed };

    RecipeModel(const QString &dataFolder, const QString &workFolder);
    ~RecipeModel();
    RecipeModel(const RecipeModel &) = delete;
    RecipeModel &operator=(const RecipeModel &) = delete;

    // Messages of the model ("Tokio kodo nėra !!!" while loading, refusals).
    core::Answers answers;
    // Runs inside the save's transaction before it commits (tests).
    std::function<void()> beforeCommit;

    // ---- header
    Mode mode() const { return mode_; }
    bool modified() const { return modified_; }
    bool copying() const { return copy_; }
    int productCode() const { return productCode_; }
    const QString &productName() const { return productName_; }
    const QString &productUnit() const { return productUnit_; }
    const QString &quantityText() const { return quantityText_; }  // Edit4
    const QString &dateText() const { return dateText_; }          // Edit5
    double loadedQuantity() const { return loadedQuantity_; }

    // Shows the product's stored recipe (existing mode).
    void openExisting(int productCode);
    // New mode, a code typed in Edit1 and left: false when the product has a
    // recipe ("Receptas jau yra !" in the name) or is no stocked goods item
    // (message 3 in the name).
    bool setProductCode(int code);
    void setQuantityText(const QString &text);
    void setDateText(const QString &text);
    // Edit4 read as a number; "Blogas kiekis!" for no number, 0 or less.
    bool CheckQuantity();
    // The product has a stored recipe (material or cost lines).
    bool CheckRecipeExists(int code) const;

    // ---- material lines (GamVrem1)
    const std::vector<RecipeMaterial> &materials() const { return materials_; }
    int appendMaterial();
    // A code typed on a line: '+' and '*' left out; empty removes the line;
    // a code of another line is refused with the key message.
    CodeResult setMaterialCode(int row, const QString &text);
    bool setMaterialQuantity(int row, const QString &text);
    void takeMaterialPick(int row, const ProductionPickResult &pick);
    // "Ar tikrai pašalinti iš recepto kodą" and the code, asked through answers.
    bool removeMaterial(int row);
    // ---- additional-cost lines (GamVre10)
    const std::vector<RecipeCost> &costs() const { return costs_; }
    int appendCost();
    CodeResult setCostAccount(int row, const QString &text);
    bool setCostSum(int row, const QString &text);
    void takeCostPick(int row, const ProductionPickResult &pick);
    bool removeCost(int row);
    // Lines without a code dropped (a line is posted without one).
    void discardEmptyLines();

    // Edit6: the material quantities above 0 summed, "0.000".
    QString KiekiuSuma() const;

    // "Ataskaitą į EXCEL": the recipe as it stands in the editor laid out on
    // the sheet (every value a text; the workbook is saved as "GamRecept").
    void FillRecipeSheet(excel::Sheet &sheet) const;

    // ---- commands
    // "Gerai": an empty date refuses (focus Edit5), else SaveRecipe.
    SaveResult ConfirmRecipe();
    // One write transaction over Gamrecpt.db, RecpSask.db and prekes.KomplP.
    SaveResult SaveRecipe();
    // When modified, "Norite išsaugoti pakeitimus?": false to stay.
    bool AskSaveChanges();
    // "Naujas" (copy false) or "Kopija"; false when the question said stay.
    bool StartNew(bool copy);
    // After "Ar tikrai norite išmesti receptą?" answered "Taip": the recipe
    // and KomplP removed in one transaction.
    bool DeleteRecipe();
    // 1 first, 2 previous, 3 next, 4 last; false when the question said stay.
    bool MoveToRecipe(int direction);
    bool hasRecipes() const;

    // The work tables' names (their rows mirror the lines).
    QString materialTableName() const;
    QString costTableName() const;

private:
    struct Impl;
    void LoadMaterials();
    void LoadCosts();
    void clearHeader();
    void changed();
    void mirror();

    std::unique_ptr<Impl> d;
    QString folder_;
    Mode mode_ = Mode::New;
    bool modified_ = false;
    bool copy_ = false;
    int productCode_ = 0;
    QString productName_;
    QString productUnit_;
    QString quantityText_;
    QString dateText_;
    double loadedQuantity_ = 0;
    std::vector<RecipeMaterial> materials_;
    std::vector<RecipeCost> costs_;
};

}  // namespace production
