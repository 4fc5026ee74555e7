/*
 * Edits a production receipt, works out the materials its products need and saves it as a
 * purchase. Edits change the lines and then the totals, while the tables are written only in Save.
 * An unconfirmed document reads the current base recipes; confirming copies them under the
 * document's number and date, and from then on the plan and the recipe view read that copy. Save
 * runs its checks first, writes everything within one document save, and updates the object's own
 * state only after that has succeeded.
 */
#include "production/production_receipt.h"

#include "core/clock.h"
#include "core/ledger/ledger_posting.h"
#include "core/lock_wait.h"
#include "core/rounding.h"
#include "core/session_state.h"
#include "core/table_changes.h"
#include "ddf/names.h"
#include "documents/document_save.h"
#include "documents/numbering.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "production/production_helpers.h"
#include "production/production_parameters.h"
#include "production/recipes.h"
#include "production/work_tables.h"
#include "stock/lot_engine.h"

#include <QDate>

#include <algorithm>
#include <map>
#include <optional>
#include <set>

namespace production {

namespace {

// Table and field names are Latin-1 constants; this makes them the QString that the table and
// query classes take.
QString rcT(const char *name) { return QString::fromLatin1(name); }

// Line sums are rounded to 2 decimals whatever the parameters' sum format says.
double receiptMoney(double v) { return core::RoundToDecimals(2, v); }

// A recipe row of a product as the plan and the save read it: the base
// recipe's (with the material's planned cost and group account) or the
// applied recipe's (with its stored cost).
struct RecipeRowRead {
    int GamPrKod = 0;
    int Poz = 0;
    int MedzKod = 0;
    QString Sask;
    QString MedzVnt;
    // The amount of material for Kiekis units of product, so the two are meaningful only as a
    // pair: 3 for a base of 10 means 6 for 20 units.
    double MedzKiek = 0;
    double Kiekis = 0;
    double cost = 0;         // PlanSavik of the goods, or the stored Plansavik
    QString groupAccount;    // PirkSa of the material's group (base recipes)
    QString name;            // the goods' name (stocked goods only) or the account's
    QString unit;            // the goods' unit
    // Base rows take this from the group's Poz, applied rows from whether a goods name was found.
    bool stocked = false;
};

// The products' base recipe rows, by product in MedzKod order, with the
// materials' goods rows. One query (per 500 products).
std::map<int, std::vector<RecipeRowRead>> baseRecipeRows(const QString &folder, const std::set<int> &products) {
    namespace R = ddf::Gamrecpt;
    // A product without recipe rows gets no entry, so readers must allow for a missing key.
    std::map<int, std::vector<RecipeRowRead>> out;
    const db::SqlTable r(folder, rcT(R::table_), QStringLiteral("r"));
    const db::SqlTable g(folder, rcT(ddf::prekes::table_), QStringLiteral("g"));
    const db::SqlTable l(folder, rcT(ddf::Lentyna::table_), QStringLiteral("l"));
    // A vector gives the positions that the chunks and the bindings count by; the set has already
    // removed duplicates.
    const std::vector<int> all(products.begin(), products.end());
    constexpr size_t kChunk = 500;
    for (size_t at = 0; at < all.size(); at += kChunk) {
        const size_t n = std::min(kChunk, all.size() - at);
        QStringList marks;
        // The marks restart at ?1 for each chunk, which works because each chunk prepares its own
        // query.
        for (size_t i = 0; i < n; ++i) marks << QStringLiteral("?%1").arg(i + 1);
        db::Query q(folder);
        // The left joins keep a recipe row whose goods or group record is missing; its cost then
        // reads as 0 and its texts as empty. The text is filled in two steps: the first arg call
        // takes %1 to %10 and the second goes on from %11, so a field added to the first list
        // shifts every later number. The last sort key gives the order by material.
        q.prepare(QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8, %9, %10 FROM %11 LEFT JOIN %12 ON %13 LEFT JOIN %14 "
                                 "ON %15 WHERE %16 ORDER BY %17, %18")
                      .arg(r.field(rcT(R::MedzKod)), r.field(rcT(R::MedzKiek)), r.field(rcT(R::Kiekis)),
                           r.field(rcT(R::MedzVnt)), g.field(rcT(ddf::prekes::PlanSavik)), l.field(rcT(ddf::Lentyna::PirkSa)),
                           g.field(rcT(ddf::prekes::PrPav)), g.field(rcT(ddf::prekes::Vienet)), l.field(rcT(ddf::Lentyna::Poz)),
                           r.field(rcT(R::GamPrKod)))
                      .arg(r.from(), g.from(), g.where(rcT(ddf::prekes::PrKodas), QStringLiteral("="), r.field(rcT(R::MedzKod))),
                           l.from(), l.where(rcT(ddf::Lentyna::Lnr), QStringLiteral("="), g.field(rcT(ddf::prekes::LNr))),
                           r.in(rcT(R::GamPrKod), marks.join(u',')), r.key(rcT(R::GamPrKod)), r.key(rcT(R::MedzKod))));
        for (size_t i = 0; i < n; ++i) q.bindInteger(int(i) + 1, all[at + i]);
        for (q.exec(); !q.eof(); q.next()) {
            RecipeRowRead row;
            // Values are read by their position in the SELECT list; the product is the last
            // column, 9.
            row.GamPrKod = q.value(9).toInt();
            row.MedzKod = q.value(0).toInt();
            row.MedzKiek = q.value(1).toDouble();
            row.Kiekis = q.value(2).toDouble();
            row.MedzVnt = q.value(3).toString();
            row.cost = q.value(4).toDouble();
            row.groupAccount = q.value(5).toString().trimmed();
            // Trimmed and upper-cased, so "s " counts as stocked as well.
            row.stocked = q.value(8).toString().trimmed().toUpper() == QLatin1String("S");
            row.name = TrimBlanks(q.value(6).toString());
            row.unit = TrimBlanks(q.value(7).toString());
            out[row.GamPrKod].push_back(row);
        }
    }
    return out;
}

// The recipes applied to the document's products at confirmation (number
// and date), in the applied recipe's key order, with the goods' and the
// accounts' names. One query.
std::vector<RecipeRowRead> appliedRecipeRows(const QString &folder, int number, const QString &date) {
    namespace R = ddf::Gamrecis;
    std::vector<RecipeRowRead> out;
    db::Query q(folder);
    const db::SqlTable r(folder, rcT(R::table_), QStringLiteral("r"));
    const db::SqlTable g(folder, rcT(ddf::prekes::table_), QStringLiteral("g"));
    const db::SqlTable a(folder, rcT(ddf::SASK::table_), QStringLiteral("a"));
    // The reading loop uses these positions: 7 is the goods' name, 8 its unit and 9 the account's
    // name. A new column belongs at the end, or the loop's indexes must move with it.
    const QStringList columns{r.field(rcT(R::GamPrKod)), r.field(rcT(R::Poz)),       r.field(rcT(R::MedzKod)),
                              r.field(rcT(R::Sask)),     r.field(rcT(R::MedzKiek)),  r.field(rcT(R::Kiekis)),
                              r.field(rcT(R::Plansavik)), g.field(rcT(ddf::prekes::PrPav)),
                              g.field(rcT(ddf::prekes::Vienet)), a.field(rcT(ddf::SASK::SAPAV))};
    const QStringList order{r.key(rcT(R::FaktNr)), r.key(rcT(R::FaktD)), r.key(rcT(R::GamPrKod)), r.key(rcT(R::Poz)),
                            r.key(rcT(R::MedzKod)), r.key(rcT(R::Sask))};
    q.prepare(QStringLiteral("SELECT %1 FROM %2 LEFT JOIN %3 ON %4 LEFT JOIN %5 ON %6 WHERE %7 AND %8 ORDER BY %9")
                  .arg(columns.join(QStringLiteral(", ")), r.from(), g.from(),
                       g.where(rcT(ddf::prekes::PrKodas), QStringLiteral("="), r.field(rcT(R::MedzKod))), a.from(),
                       a.where(rcT(ddf::SASK::BSASK), QStringLiteral("="), r.field(rcT(R::Sask))),
                       r.where(rcT(R::FaktNr), QStringLiteral("="), QStringLiteral(":n")),
                       r.where(rcT(R::FaktD), QStringLiteral("="), QStringLiteral(":d")), order.join(QStringLiteral(", "))));
    // Number and date are bound together, since both are needed to pick out one document's applied
    // recipes.
    q.bind(QStringLiteral("n"), number);
    q.bind(QStringLiteral("d"), date);
    for (q.exec(); !q.eof(); q.next()) {
        RecipeRowRead row;
        row.GamPrKod = q.value(0).toInt();
        row.Poz = q.value(1).toInt();
        row.MedzKod = q.value(2).toInt();
        row.Sask = q.value(3).toString().trimmed();
        row.MedzKiek = q.value(4).toDouble();
        row.Kiekis = q.value(5).toDouble();
        row.cost = q.value(6).toDouble();
        // Poz 0 marks a material, named from the goods; other rows are named from their account.
        row.name = TrimBlanks(q.value(row.Poz == 0 ? 7 : 9).toString());
        row.unit = TrimBlanks(q.value(8).toString());
        // The group table is not joined here, so a goods name that was found stands for stocked. A
        // material whose goods record is gone becomes not stocked.
        row.stocked = row.Poz == 0 && !row.name.isEmpty();
        out.push_back(row);
    }
    return out;
}

}  // namespace

ProductionReceipt::ProductionReceipt(const QString &dataFolder, const QString &pdbPath)
    : ProductionDocumentCore(dataFolder, pdbPath) {}

void ProductionReceipt::clear() {
    clearState();
    lines.clear();
}

void ProductionReceipt::StartNewProductionReceipt() {
    // Clears the lines as well as the shared document state, so nothing of the previous document
    // reaches the new one.
    clear();
    startNew(proposeNumber(0, 1));
}

bool ProductionReceipt::LoadProductionReceipt(int purchaseNumber) {
    // The old document goes before the head is looked up, so a number that is not found leaves no
    // lines behind.
    clear();
    return load(purchaseNumber);
}

// Reads the original in full and then turns it into a copy in memory; nothing is written until
// Save.
bool ProductionReceipt::StartProductionReceiptCopy(int purchaseNumber) {
    clear();
    if (!load(purchaseNumber)) return false;
    Kopija();
    return true;
}

void ProductionReceipt::Kopija() {
    becomeCopy();
    header.numberText = QString::number(proposeNumber(0, 1));
    // Marks the copy as changed although the user has not typed anything yet.
    modified_ = true;
}

// The head comes first, and without it no lines are read. The lines are appended to what is there,
// so callers clear beforehand.
bool ProductionReceipt::load(int purchaseNumber) {
    namespace P2 = ddf::pirkim2;
    StoredProductionHead head;
    if (!loadHead(purchaseNumber, head)) return false;
    // Taken from the stored head, not added up from the lines; the first RecalcTotals replaces it.
    valueTotal_ = head.Suma;
    // The lines in line order with their goods (stocked goods only); the
    // stored price wins over the current planned cost.
    db::Query q(folder_);
    const db::SqlTable p(folder_, rcT(P2::table_), QStringLiteral("p"));
    const db::SqlTable g(folder_, rcT(ddf::prekes::table_), QStringLiteral("g"));
    const db::SqlTable l(folder_, rcT(ddf::Lentyna::table_), QStringLiteral("l"));
    // Left joins keep a document line even when its goods or group record has gone. The first arg
    // call fills %1 to %9, the second %10 to %16.
    q.prepare(QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8 FROM %9 LEFT JOIN %10 ON %11 LEFT JOIN %12 ON %13 "
                             "WHERE %14 ORDER BY %15, %16")
                  .arg(p.field(rcT(P2::PrKodas)), p.field(rcT(P2::PrKiekis)), p.field(rcT(P2::PrKaina)),
                       p.field(rcT(P2::PrSuma)), g.field(rcT(ddf::prekes::PrPav)), g.field(rcT(ddf::prekes::Vienet)),
                       l.field(rcT(ddf::Lentyna::Poz)), l.field(rcT(ddf::Lentyna::PirkSa)), p.from())
                  .arg(g.from(), g.where(rcT(ddf::prekes::PrKodas), QStringLiteral("="), p.field(rcT(P2::PrKodas))),
                       l.from(), l.where(rcT(ddf::Lentyna::Lnr), QStringLiteral("="), g.field(rcT(ddf::prekes::LNr))),
                       p.where(rcT(P2::FaktNr), QStringLiteral("="), QStringLiteral(":n")), p.key(rcT(P2::FaktNr)),
                       p.key(rcT(P2::EilNr))));
    q.bind(QStringLiteral("n"), purchaseNumber);
    for (q.exec(); !q.eof(); q.next()) {
        ReceiptLine line;
        line.PrKodas = q.value(0).toInt();
        line.PrKiekis = q.value(1).toDouble();
        line.Kaina = q.value(2).toDouble();
        line.Suma = q.value(3).toDouble();
        const bool stocked = q.value(6).toString().trimmed().toUpper() == QLatin1String("S");
        // A line whose goods are missing or not stocked stays in the document with its code,
        // quantity and price, but shows message 3 and gets no unit or account here.
        line.PrPavad = stocked ? TrimBlanks(q.value(4).toString()) : ProductionMessage(3);
        if (stocked) {
            line.PrVnt = TrimBlanks(q.value(5).toString());
            line.Sask = q.value(7).toString().trimmed();
        }
        lines.push_back(line);
    }
    return true;
}

// A row equal to the number of lines means a new line at the end; anything beyond is refused. True
// means the text was accepted, which includes an emptied or unchanged code. A refusal leaves the
// lines as they were.
bool ProductionReceipt::setProductCode(size_t row, const QString &text) {
    if (row > lines.size()) return false;
    QString typed = text;
    // Plus signs and asterisks are dropped wherever they stand, so "+12*" is read as 12.
    typed.remove(QLatin1Char('+')).remove(QLatin1Char('*'));
    typed = TrimBlanks(typed);
    // An empty code deletes an existing line; on the row after the last there is nothing to delete
    // and the text is simply accepted.
    if (typed.isEmpty()) {
        if (row < lines.size()) {
            lines.erase(lines.begin() + std::ptrdiff_t(row));
            modified_ = true;
            RecalcTotals();
        }
        return true;
    }
    bool ok = false;
    const int code = typed.toInt(&ok);
    // Typing the same code again must not reach the look-up, which would replace the line's stored
    // price with the current planned cost.
    if (row < lines.size() && ok && lines[row].PrKodas == code) return true;
    // A product may stand on one line only. The row being edited is skipped, and a text that is no
    // number can't match.
    for (size_t i = 0; i < lines.size(); ++i)
        if (i != row && ok && lines[i].PrKodas == code) {
            answers.show(core::Ask::refusal(0, ProductionMessage(20)));
            return false;
        }
    db::Table goods(folder_, rcT(ddf::prekes::table_));
    db::Table groups(folder_, rcT(ddf::Lentyna::table_));
    goods.open(db::OpenMode::ReadOnly);
    groups.open(db::OpenMode::ReadOnly);
    GoodsLookup g;
    // Text that is not a number skips the tables and takes the same refusal as an unknown code.
    if (ok)
        g = lookupStockGoods(goods, groups, code);
    else
        g.name = ProductionMessage(3);
    if (!refuseUnless(g.found, ProductionMessage(3))) return false;
    // The new line is added only once the code is accepted, so a refusal leaves no blank line. The
    // reference below is taken afterwards because growing the vector can move its elements.
    if (row == lines.size()) lines.emplace_back();
    ReceiptLine &line = lines[row];
    line.PrKodas = code;
    line.PrPavad = g.name;
    line.PrVnt = g.unit;
    line.Sask = g.purchaseAccount.trimmed();
    // The price is rounded before it is multiplied, so the sum matches the price shown. A changed
    // code keeps the line's quantity and gives it the new product's price.
    line.Kaina = RoundToFormat(g.plannedCost, productionPriceFormat());
    line.Suma = receiptMoney(line.Kaina * line.PrKiekis);
    return lineEdited();
}

bool ProductionReceipt::setProductQuantity(size_t row, const QString &text) {
    // No value means the quantity was not accepted, and the line stays as it is.
    const std::optional<double> typed = typedLineQuantity(row, lines.size(), text);
    if (!typed) return false;
    ReceiptLine &line = lines[row];
    line.PrKiekis = *typed;
    // A quantity of 0 removes the line. The reference is no longer usable for this line after the
    // erase, so the sum is worked out only in the other branch.
    if (line.PrKiekis == 0)
        lines.erase(lines.begin() + std::ptrdiff_t(row));
    else
        line.Suma = receiptMoney(line.Kaina * line.PrKiekis);
    return lineEdited();
}

// Merges products into the document by code: a known product gains quantity, an unknown one gets a
// new line. Calling it twice with the same list therefore adds the quantities twice.
void ProductionReceipt::AddTransferredProducts(const std::vector<TransferredProduct> &products) {
    const QString format = productionQuantityFormat();
    db::Table goods(folder_, rcT(ddf::prekes::table_));
    db::Table groups(folder_, rcT(ddf::Lentyna::table_));
    goods.open(db::OpenMode::ReadOnly);
    groups.open(db::OpenMode::ReadOnly);
    for (const TransferredProduct &p : products) {
        auto it = std::find_if(lines.begin(), lines.end(), [&](const ReceiptLine &l) { return l.PrKodas == p.PrKodas; });
        if (it == lines.end()) {
            ReceiptLine line;
            line.PrKodas = p.PrKodas;
            line.PrPavad = p.PrPavad;
            line.PrVnt = p.PrVnt;
            line.Sask = p.Sask;
            // Only the planned cost is used from this look-up; the texts come from the caller. If
            // the goods are not found, the cost is 0 and the line is still added.
            const GoodsLookup g = lookupStockGoods(goods, groups, p.PrKodas);
            line.Kaina = RoundToFormat(g.plannedCost, productionPriceFormat());
            lines.push_back(line);
            // push_back can invalidate iterators, so the new line's position is taken afresh.
            it = lines.end() - 1;
        }
        // For a line of 2 at a price of 1.50, adding 3 gives 5 and a sum of 7.50. An existing line
        // keeps its own price.
        it->PrKiekis = RoundToFormat(it->PrKiekis + p.PrKiekis, format);
        it->Suma = receiptMoney(it->Kaina * it->PrKiekis);
    }
    modified_ = true;
    RecalcTotals();
}

// Adds up the sums already rounded on the lines instead of multiplying again, so the total agrees
// with what the lines show. It must follow every change to lines.
void ProductionReceipt::RecalcTotals() {
    double quantity = 0, value = 0;
    for (const ReceiptLine &l : lines) {
        quantity += l.PrKiekis;
        value += l.Suma;
    }
    quantityTotal_ = RoundToFormat(quantity, productionQuantityFormat());
    valueTotal_ = receiptMoney(value);
}

// Gives one row per product line and recipe row, without merging: a material used by two products
// appears twice. Lines without a positive quantity plan nothing. Only reads, so it can be called
// at any point of the editing.
std::vector<PlannedMaterial> ProductionReceipt::PlanDocumentMaterials() const {
    const QString quantityFormat = productionQuantityFormat();
    const QString priceFormat = productionPriceFormat();
    std::vector<PlannedMaterial> out;
    std::vector<RecipeRowRead> applied;
    std::map<int, std::vector<RecipeRowRead>> base;
    if (confirmed_) {
        // Uses the number and date as stored, because the applied recipes are filed under those.
        applied = appliedRecipeRows(folder_, storedNumber_, storedDate_);
    } else {
        std::set<int> products;
        for (const ReceiptLine &line : lines)
            if (line.PrKiekis > 0) products.insert(line.PrKodas);
        // Reads the recipes of all products together instead of running a query for each line.
        base = baseRecipeRows(folder_, products);
    }
    for (const ReceiptLine &line : lines) {
        if (line.PrKiekis <= 0) continue;
        std::vector<RecipeRowRead> rows;
        if (confirmed_) {
            for (const RecipeRowRead &r : applied)
                if (r.GamPrKod == line.PrKodas) rows.push_back(r);
        } else if (const auto it = base.find(line.PrKodas); it != base.end()) {
            rows = it->second;
        }
        for (const RecipeRowRead &r : rows) {
            PlannedMaterial m;
            // Numbers run on across products, starting at 1.
            m.EilNr = int(out.size()) + 1;
            m.GamPrKod = r.GamPrKod;
            m.PrKodas = r.MedzKod;
            // The name is cut to 43 characters; a material that is not stocked shows message 3
            // instead.
            m.PrPavad = r.stocked ? r.name.left(43) : ProductionMessage(3);
            m.Mat = r.unit;
            m.PrKaina = RoundToFormat(r.cost, priceFormat);
            // Applied recipe rows carry no group account, so a confirmed document leaves PrSask
            // unset here.
            if (!confirmed_) m.PrSask = r.groupAccount;
            // A recipe for a base of 0 plans nothing.
            m.PrKiekis = r.Kiekis == 0 ? 0 : RoundToFormat(line.PrKiekis * r.MedzKiek / r.Kiekis, quantityFormat);
            // For 20 units of product and a recipe of 3 per 10, the quantity is 20 * 3 / 10 = 6;
            // at a price of 1.25 the sum is 7.50. Price and quantity are both rounded beforehand.
            m.PrSuma = receiptMoney(m.PrKaina * m.PrKiekis);
            m.GamSask = line.Sask;
            m.RecKiek = RoundToFormat(r.Kiekis, quantityFormat);
            out.push_back(m);
        }
    }
    return out;
}

// Shows the recipe itself, not scaled by the line's quantity. The base pointer may be null when
// the caller doesn't need it.
std::vector<ReceiptRecipeRow> ProductionReceipt::ShowRecipe(size_t row, double *base) const {
    const QString format = productionQuantityFormat();
    std::vector<ReceiptRecipeRow> out;
    // Cleared before the row is checked, so a bad row or a product without a recipe gives 0.
    if (base) *base = 0;
    if (row >= lines.size()) return out;
    const int product = lines[row].PrKodas;
    std::vector<RecipeRowRead> rows;
    if (confirmed_) {
        for (const RecipeRowRead &r : appliedRecipeRows(folder_, storedNumber_, storedDate_))
            if (r.GamPrKod == product) rows.push_back(r);
    } else {
        // The index operator makes an empty entry for a product without a recipe, so rows just
        // stays empty.
        rows = std::move(baseRecipeRows(folder_, {product})[product]);
    }
    // The first row's Kiekis is taken as the base of the whole recipe.
    if (base && !rows.empty()) *base = rows.front().Kiekis;
    for (const RecipeRowRead &r : rows) {
        ReceiptRecipeRow out1;
        // Materials show their goods code, other rows their account; the unit below is filled for
        // materials only.
        out1.Kodas = r.Poz == 0 ? QString::number(r.MedzKod) : r.Sask;
        out1.Pavadinimas = r.name;
        out1.Mat = r.Poz == 0 ? r.unit : QString();
        out1.Kiekis = RoundToFormat(r.MedzKiek, format);
        out1.Kiekis1 = RoundToFormat(r.Kiekis, format);
        out.push_back(out1);
    }
    // Applied rows carry their own Poz and were all listed above, so this second pass is for
    // unconfirmed documents.
    if (!confirmed_) {
        // The cost rows of the base recipe follow.
        for (const PlanRecipeLine &l : BaseRecipeLines(folder_, product)) {
            // Only rows with Poz 1 are taken here.
            if (l.Poz != 1) continue;
            ReceiptRecipeRow c;
            c.Kodas = l.Sask;
            c.Pavadinimas = l.Pavadinimas;
            c.Kiekis = l.Kiekis;
            out.push_back(c);
        }
    }
    return out;
}

ProductionReceipt::SaveResult ProductionReceipt::Save() {
    namespace P1 = ddf::pirkim1;
    namespace P2 = ddf::pirkim2;
    namespace GR = ddf::Gamrecis;
    failed_ = NoField;
    if (!checkHeader(false)) return SaveResult::Refused;
    const int number = TrimBlanks(header.numberText).toInt();
    const bool confirm = header.confirm;
    // Waits for each table before the write begins, so a table that stays locked ends the save
    // here and not halfway through.
    for (const char *table : {P1::table_, P2::table_, GR::table_, ddf::PrekJud::table_, ddf::Buh1::table_}) {
        db::Table t(folder_, rcT(table));
        t.open(db::OpenMode::ReadOnly);
        if (core::WaitForTableUnlock(t)) return SaveResult::Refused;
    }
    const QString quantityFormat = productionQuantityFormat();
    const QString priceFormat = productionPriceFormat();
    const int tiek = tiekOf(folder_);
    // A local copy: the body may take a new number, but the object keeps its old one until
    // markSaved.
    int purchase = purchaseNumber_;
    // The lines written: quantity above 0, in code order.
    std::vector<const ReceiptLine *> written;
    // Pointers into lines are enough because Save doesn't change that vector while they are in
    // use. Lines left out here are not written, though they stay in the document.
    for (const ReceiptLine &line : lines)
        if (line.PrKodas > 0 && line.PrKiekis > 0) written.push_back(&line);
    std::stable_sort(written.begin(), written.end(),
                     [](const ReceiptLine *a, const ReceiptLine *b) { return a->PrKodas < b->PrKodas; });
    // The header's totals are those of the lines written.
    double quantityTotal = 0, valueTotal = 0;
    for (const ReceiptLine *line : written) {
        // Rounded line by line exactly as the rows are written, so the head's total is the sum of
        // the stored quantities.
        quantityTotal += RoundToFormat(line->PrKiekis, quantityFormat);
        valueTotal += receiptMoney(line->Suma);
    }
    quantityTotal = RoundToFormat(quantityTotal, quantityFormat);
    // The head's value follows the parameters' sum format, unlike the line sums with their 2
    // decimals.
    valueTotal = RoundToFormat(valueTotal, productionSettings().sumFormat);
    // All writing happens in this function, which runSave calls. It stops by throwing SaveStop
    // with a message and a result; the commit is the last step, so a stop leaves before reaching
    // it.
    const auto body = [&] {
        documents::DocumentSave save(pdbPath_);
        refuseInWrite(tiek, number, int(SaveResult::Refused));
        db::Table head(folder_, rcT(P1::table_));
        head.open();
        if (isNew_) {
            // The number is taken inside the save, directly before the head that uses it is
            // written.
            purchase = int(documents::takeNextNumber({folder_, rcT(P1::table_), {}, {}, rcT(P1::FaktNr)}));
        } else {
            // Also places the cursor on the record to be rewritten. If the purchase has
            // disappeared, the save fails instead of creating it again.
            if (!head.findKey({purchase})) throw SaveStop{QStringLiteral("klaida Pirkim2"), int(SaveResult::Failed)};
            // Confirmed by another station meanwhile: never received twice.
            if (head.field(P1::TPoz).asString().trimmed() == QLatin1String("T"))
                throw SaveStop{ProductionMessage(10), int(SaveResult::Refused)};
            // Old rows are removed by the stored number and date, not by the header's, which the
            // user may have changed. All lines are then written afresh, so deleted or renumbered
            // ones leave nothing behind.
            removeRange(folder_, GR::table_, {storedNumber_, storedDate_});
            removeRange(folder_, P2::table_, {purchase});
        }
        // Reached for new and existing purchases alike; the confirmed mark is written together
        // with the totals.
        writePurchaseHead(head, {purchase, tiek, number, quantityTotal, valueTotal, confirm, std::nullopt});

        // The lines, and when confirming their lots and applied recipes.
        {
            // Exists only when confirming; otherwise writeProductRow is given a null engine. The
            // braces end the engine and the table objects before the ledger is posted.
            std::unique_ptr<stock::LotEngine> engine;
            if (confirm) engine = std::make_unique<stock::LotEngine>(folder_, stock::Formats::company());
            db::Table t(folder_, rcT(P2::table_));
            t.open();
            db::Table applied(folder_, rcT(GR::table_));
            // The base recipes of every line written, read at once.
            std::map<int, std::vector<RecipeRowRead>> recipes;
            if (confirm) {
                applied.open();
                std::set<int> products;
                for (const ReceiptLine *line : written) products.insert(line->PrKodas);
                recipes = baseRecipeRows(folder_, products);
            }
            int lineNo = 0;
            // Line numbers start at 1 and follow the code order of written, not the order on
            // screen.
            for (const ReceiptLine *line : written) {
                ++lineNo;
                const ProductRow row{line->PrKodas, RoundToFormat(line->Kaina, priceFormat),
                                     RoundToFormat(line->PrKiekis, quantityFormat), receiptMoney(line->Suma), std::nullopt};
                writeProductRow(t, engine.get(), purchase, lineNo, row, confirm);
                if (!confirm) continue;
                // A product without a recipe gives an empty list here: its line is still written,
                // with no applied rows.
                for (const RecipeRowRead &r : recipes[line->PrKodas]) {
                    db::EditGuard edit(applied, db::EditGuard::Start::Insert);
                    // The number and date written here become the key by which a confirmed
                    // document finds its recipes again.
                    applied.field(GR::FaktNr).setAsInteger(number);
                    applied.field(GR::FaktD).setAsString(header.date);
                    applied.field(GR::GamPrKod).setAsInteger(line->PrKodas);
                    // Every row copied here is stored as a material, which is also how
                    // appliedRecipeRows chooses its name.
                    applied.field(GR::Poz).setAsInteger(0);
                    applied.field(GR::MedzKod).setAsInteger(r.MedzKod);
                    applied.field(GR::MedzVnt).setAsString(r.MedzVnt);
                    applied.field(GR::MedzKiek).setAsFloat(RoundToFormat(r.MedzKiek, quantityFormat));
                    applied.field(GR::Kiekis).setAsFloat(RoundToFormat(r.Kiekis, quantityFormat));
                    // The planned cost is frozen along with the quantities, so later changes to
                    // the goods or the base recipe don't alter the plan of a confirmed document.
                    applied.field(GR::Plansavik).setAsFloat(RoundToFormat(r.cost, priceFormat));
                    edit.post();
                }
            }
        }

        // Operation 11: its header only, through the one posting path.
        if (confirm) {
            core::OperationHeader h;
            h.Dtip = 11;
            // The operation is tied to the purchase number, not to the document number the user
            // sees.
            h.Dnum = purchase;
            h.Odata = h.Rdata = header.date;
            // The comment and the two codes below name the receiving department first and the
            // issuing one second.
            h.Koment = QStringLiteral("Gamyba.Padalinys ") + QString::number(header.receivingDepartment) +
                       QStringLiteral("->") + QString::number(header.issuingDepartment);
            h.Pkodas = QString::number(header.receivingDepartment);
            h.Iskur = QString::number(header.issuingDepartment);
            // The empty second argument means no entries are passed along with the header.
            core::LedgerPosting(folder_).ReplaceOperation(h, {}, core::HeaderFields::Posting);
        }
        // Part of the same save, so the counter moves only if the document is written.
        documents::raiseTableCounter(folder_, rcT(ddf::Gamparam::table_), rcT(ddf::Gamparam::DokNr), number);
        // Has to stay last: whatever is written after it would fall outside the save.
        save.commit(beforeCommit);
    };
    // A value means the body was stopped; its code becomes the result and the object's state is
    // left as it was, so the user can correct the document and save again.
    if (const std::optional<int> stopped = runSave(body, int(SaveResult::Failed))) return SaveResult(*stopped);
    // Takes over the rounded totals of the lines written, so the object agrees with the stored
    // head.
    markSaved(purchase, number, quantityTotal, valueTotal, confirm);
    // Announced only after a successful save, so that a stopped one reports no change.
    for (const char *table : {P1::table_, GR::table_, ddf::PrekJud::table_, ddf::Buh1::table_})
        core::noteTableWritten(rcT(table));
    return SaveResult::Saved;
}

// Supplies what is particular to receipts and leaves the checks, questions and removal to the
// shared DeleteProductionPurchase.
bool DeleteProductionReceipt(const QString &dataFolder, int purchaseNumber, const core::Answers &answers) {
    ProductionDeleteSide side;
    side.upperCaseMark = true;
    // Message 10 is "Dokumentas patvirtintas!", the text for a confirmed receipt.
    side.confirmedMessage = 10;
    // Removes the head and its lines under the same purchase number. The lambda holds references
    // to this function's arguments, so it must not be kept beyond this call.
    side.removeRows = [&](db::Table &) {
        removeRange(dataFolder, ddf::pirkim1::table_, {purchaseNumber});
        removeRange(dataFolder, ddf::pirkim2::table_, {purchaseNumber});
    };
    side.writtenTables = {ddf::pirkim1::table_};
    return DeleteProductionPurchase(dataFolder, purchaseNumber, answers, side);
}

}  // namespace production
