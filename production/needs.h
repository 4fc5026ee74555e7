// The raw-material needs calculation (window TGamkalF): listed products and
// quantities exploded through their recipes into the materials needed, per
// material with the department's stock balance at a date, or per product.
// Nothing is written outside the model's own buffers GamVrK3 and GamVrK9.
#pragma once

#include "core/asks.h"
#include "production/open_requests.h"

#include <QString>

#include <memory>
#include <vector>

namespace production {

struct NeedsProduct {
    int PrKodas = 0;
    QString PrPavad;
    double PrKiekis = 0;
    QString PrVnt;
};

struct NeedRow {
    int GamPrKod = 0;  // by product only
    int PrKodas = 0;
    QString PrPavad;   // name, a blank, Artikulas
    double PrKiekis = 0;
    double Pardsum = 0;    // by material only: the balance
    double Skirtumas = 0;  // by material only: balance − need
    double RecKiek = 0;    // by product only: the recipe line's quantity
};

// The page "Receptūra": a listed product's recipe lines.
struct NeedsRecipeLine {
    int MedzKod = 0;
    QString name;  // name, a blank, Artikulas
    double MedzKiek = 0;
    QString MedzVnt;
};
struct NeedsRecipe {
    QString heading;  // the code, a blank, the product's name
    double Kiekis = 0;
    std::vector<NeedsRecipeLine> lines;
};

class NeedsCalculation {
public:
    enum class Order { ByMaterial = 0, ByProduct = 1 };  // "Pagal kodą", "Pagal  pagam.produkciją"
    enum class CodeResult { Ignored, Set, Removed, NoRecipe, Unknown, Repeated };
    enum class CalcResult { Done, BadDepartment, BadBatch };

    NeedsCalculation(const QString &dataFolder, const QString &workFolder);
    ~NeedsCalculation();
    NeedsCalculation(const NeedsCalculation &) = delete;
    NeedsCalculation &operator=(const NeedsCalculation &) = delete;

    core::Answers answers;

    // ---- the product list (GamVrK3)
    const std::vector<NeedsProduct> &products() const { return products_; }
    int appendProduct();
    // A typed code: one '+' and one '*' left out; empty removes the row; a
    // product without recipe lines gets "Nėra receptūros!" as its name, one
    // not a stocked goods item "Tokio kodo nėra !!!", and keeps its code.
    CodeResult setProductCode(int row, const QString &text);
    // A point or a comma; rounded to the production quantity format.
    bool setProductQuantity(int row, const QString &text);
    void removeProduct(int row);
    // Products carried in (Ctrl+Insert): a listed product's quantity grows
    // by the one carried (in the quantity format), another is appended.
    void AddTransferredProducts(const std::vector<TransferredProduct> &products);
    // Rows without a code or with quantity 0 go (a row's post).
    void discardEmptyRows();
    bool CheckRecipeExists(int code) const;

    // ---- header
    // Empty or unknown: "Tokio padalinio nėra!" and false.
    bool CheckDepartment(const QString &text);
    int department() const { return department_; }
    const QString &departmentName() const { return departmentName_; }
    // The stock date, "yyyy.mm.dd".
    void setDate(const QString &date) { date_ = date; }
    const QString &date() const { return date_; }

    // ---- the needs (GamVrK9)
    // Entering the page "Medžiagos": the department checked, the needs
    // computed from scratch, by material with the balances. A recipe stored
    // with a batch of 0 or less stops it with "Blogas kiekis!" and the
    // product code, the needs left empty.
    CalcResult CalculateNeeds(Order order);
    int badBatchProduct() const { return badBatch_; }
    // The rows in the order chosen (switching only reorders them).
    std::vector<NeedRow> needs() const;
    void setOrder(Order order) { order_ = order; }
    Order order() const { return order_; }
    // Computed in this layout.
    Order computedOrder() const { return computed_; }

    // The product's recipe, by material code (one query).
    NeedsRecipe recipeOf(int product) const;

    QString productTableName() const;
    QString needsTableName() const;

private:
    struct Impl;
    void FillStockBalances();
    void mirrorProducts();
    void mirrorNeeds();

    std::unique_ptr<Impl> d;
    QString folder_;
    std::vector<NeedsProduct> products_;
    std::vector<NeedRow> needs_;  // in the order of adding
    int department_ = 0;
    QString departmentName_;
    QString date_;
    Order order_ = Order::ByMaterial;
    Order computed_ = Order::ByMaterial;
    int badBatch_ = 0;
};

}  // namespace production
