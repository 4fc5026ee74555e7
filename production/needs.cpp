/*
 * Keeps a list of products with quantities and turns it into raw-material needs by way of the
 * recipe table. Edits change the list in memory first, then the whole list is copied to a work
 * table, which is not read back here. The calculation rechecks the department, drops empty rows,
 * collects the recipe lines in one query, tests their batches and then builds rows per material or
 * per recipe line. The department and the stock date have to be set before it, because the
 * balances depend on both. Callers get the needs as a sorted copy, while the stored rows keep the
 * order of adding.
 */
#include "production/needs.h"

#include "ddf/names.h"
#include "documents/work_table.h"
#include "platform/db/db_types.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/db/table.h"
#include "production/production_helpers.h"
#include "production/recipes.h"
#include "stock/lot_read.h"

#include <algorithm>
#include <map>

namespace production {

namespace {

QString needsLatin(const char *s) { return QString::fromLatin1(s); }

// The fields stand in the order in which mirrorProducts lists its values, so a field added or
// moved here has to change there too.
db::TableDef productsDef() {
    using documents::WorkField;
    db::TableDef def;
    def.fields = {WorkField("Nr", db::FieldType::AutoInc), WorkField("PrKodas", db::FieldType::Integer),
                  WorkField("PrPavad", db::FieldType::Alpha, 50), WorkField("PrKiekis", db::FieldType::Number),
                  WorkField("PrVnt", db::FieldType::Alpha, 3)};
    def.indexes = {documents::WorkKey()};
    return def;
}

// Fiktiv numbers the rows because the other fields need not be unique: by product, a recipe naming
// a material twice gives two rows with the same GamPrKod and PrKodas. The field order has to match
// mirrorNeeds.
db::TableDef needsDef() {
    using documents::WorkField;
    db::TableDef def;
    def.fields = {WorkField("Fiktiv", db::FieldType::AutoInc), WorkField("GamPrKod", db::FieldType::Integer),
                  WorkField("PrKodas", db::FieldType::Integer),  WorkField("PrPavad", db::FieldType::Alpha, 50),
                  WorkField("PrKiekis", db::FieldType::Number),  WorkField("Pardsum", db::FieldType::Number),
                  WorkField("Skirtumas", db::FieldType::Number), WorkField("RecKiek", db::FieldType::Number)};
    db::IndexDef key;
    key.name = QStringLiteral("Fik");
    key.fields = {QStringLiteral("Fiktiv")};
    key.primary = key.unique = true;
    db::IndexDef byProduct;
    byProduct.name = QStringLiteral("KGamKod");
    byProduct.fields = {QStringLiteral("GamPrKod"), QStringLiteral("PrKodas")};
    byProduct.caseInsensitive = true;
    db::IndexDef byMaterial;
    byMaterial.name = QStringLiteral("KPrKod1");
    byMaterial.fields = {QStringLiteral("PrKodas")};
    byMaterial.caseInsensitive = true;
    def.indexes = {key, byProduct, byMaterial};
    return def;
}

// Tells an empty entry (empty is set) from an unreadable one (nullopt with empty false), since the
// caller removes the row for the first and ignores the second. "+12*" gives 12, and a lone "+"
// counts as empty. When a sign is absent, indexOf gives -1, which may count from the end of the
// text, so the length of 0 is what keeps the last character.
std::optional<int> needsTypedCode(QString text, bool &empty) {
    text.remove(text.indexOf(QLatin1Char('+')), text.contains(QLatin1Char('+')) ? 1 : 0);
    text.remove(text.indexOf(QLatin1Char('*')), text.contains(QLatin1Char('*')) ? 1 : 0);
    text = TrimBlanks(text);
    empty = text.isEmpty();
    bool ok = false;
    const int code = text.toInt(&ok);
    if (!ok) return std::nullopt;
    return code;
}

}  // namespace

struct NeedsCalculation::Impl {
    explicit Impl(const QString &work)
        : products(work, QStringLiteral("GamVrK3"), productsDef()), needs(work, QStringLiteral("GamVrK9"), needsDef()) {}
    documents::WorkTable products;
    documents::WorkTable needs;
};

NeedsCalculation::NeedsCalculation(const QString &dataFolder, const QString &workFolder)
    : d(std::make_unique<Impl>(workFolder)), folder_(dataFolder) {}

NeedsCalculation::~NeedsCalculation() = default;

QString NeedsCalculation::productTableName() const { return d->products.name(); }
QString NeedsCalculation::needsTableName() const { return d->needs.name(); }

// Rewrites the whole table from products_, so a method that changes the list has to call this
// before it returns. The leading empty QVariant stands for the AutoInc field Nr.
void NeedsCalculation::mirrorProducts() {
    QList<QVariantList> rows;
    for (const NeedsProduct &p : products_) rows << QVariantList{QVariant(), p.PrKodas, p.PrPavad, p.PrKiekis, p.PrVnt};
    d->products.replace(rows);
}

void NeedsCalculation::mirrorNeeds() {
    QList<QVariantList> rows;
    for (const NeedRow &n : needs_)
        rows << QVariantList{QVariant(), n.GamPrKod, n.PrKodas, n.PrPavad, n.PrKiekis, n.Pardsum, n.Skirtumas, n.RecKiek};
    d->needs.replace(rows);
}

// The index returned is the new row's position, which shifts when an earlier row is removed. The
// row has code 0 until setProductCode succeeds.
int NeedsCalculation::appendProduct() {
    products_.push_back({});
    mirrorProducts();
    return int(products_.size()) - 1;
}

void NeedsCalculation::AddTransferredProducts(const std::vector<TransferredProduct> &products) {
    const QString format = productionQuantityFormat();
    // A blank row being typed makes way for the products carried in.
    products_.erase(std::remove_if(products_.begin(), products_.end(),
                                   [](const NeedsProduct &p) { return p.PrKodas == 0; }),
                    products_.end());
    // The search also covers rows appended earlier in this loop, so a product carried in twice
    // ends as one row. Listed with 2 and carried with 3, it becomes 5.
    for (const TransferredProduct &t : products) {
        auto it = std::find_if(products_.begin(), products_.end(),
                               [&](const NeedsProduct &p) { return p.PrKodas == t.PrKodas; });
        if (it != products_.end())
            it->PrKiekis = RoundToFormat(it->PrKiekis + t.PrKiekis, format);
        else
            products_.push_back({t.PrKodas, t.PrPavad, RoundToFormat(t.PrKiekis, format), t.PrVnt});
    }
    mirrorProducts();
}

bool NeedsCalculation::CheckRecipeExists(int code) const {
    db::Table recipes(folder_, needsLatin(ddf::Gamrecpt::table_));
    recipes.open(db::OpenMode::ReadOnly);
    // The search can stop at a neighbouring product: if 12 has no lines and the next recipe is 15,
    // the record found is 15's. Hence both the end test and the comparison of the code.
    recipes.findNearest({code});
    return !recipes.eof() && recipes.field(ddf::Gamrecpt::GamPrKod).asInteger() == code;
}

// The checks run from the list to the recipes to the goods, and the new code is stored only when
// all of them pass. A failed check may replace the row's name with a message, but its code and
// unit stay as they were.
NeedsCalculation::CodeResult NeedsCalculation::setProductCode(int row, const QString &text) {
    if (row < 0 || row >= int(products_.size())) return CodeResult::Ignored;
    bool empty = false;
    const std::optional<int> code = needsTypedCode(text, empty);
    if (empty) {
        removeProduct(row);
        return CodeResult::Removed;
    }
    if (!code) return CodeResult::Ignored;
    NeedsProduct &p = products_[size_t(row)];
    if (*code == p.PrKodas) return CodeResult::Ignored;
    // Keeps a nonzero code from being listed twice. CalculateNeeds relies on this, because it
    // holds one quantity per product code.
    for (size_t i = 0; i < products_.size(); ++i)
        if (int(i) != row && products_[i].PrKodas == *code) {
            answers.show(core::Ask::refusal(0, ProductionMessage(20)));
            return CodeResult::Repeated;
        }
    if (!CheckRecipeExists(*code)) {
        p.PrPavad = ProductionMessage(6);
        mirrorProducts();
        return CodeResult::NoRecipe;
    }
    db::Table goods(folder_, needsLatin(ddf::prekes::table_));
    db::Table groups(folder_, needsLatin(ddf::Lentyna::table_));
    goods.open(db::OpenMode::ReadOnly);
    groups.open(db::OpenMode::ReadOnly);
    // The 50 and 3 equal the widths of PrPavad and PrVnt in productsDef.
    const GoodsLookup g = lookupStockGoods(goods, groups, *code, {50, 3});
    p.PrPavad = g.name;
    if (!g.found) {
        mirrorProducts();
        return CodeResult::Unknown;
    }
    p.PrKodas = *code;
    p.PrVnt = g.unit;
    mirrorProducts();
    return CodeResult::Set;
}

// Text that ParseQuantity can't read leaves the old quantity in place. A quantity that rounds to 0
// is stored, but discardEmptyRows will drop its row.
bool NeedsCalculation::setProductQuantity(int row, const QString &text) {
    if (row < 0 || row >= int(products_.size())) return false;
    const std::optional<double> v = ParseQuantity(text);
    if (!v) return false;
    products_[size_t(row)].PrKiekis = RoundToFormat(*v, productionQuantityFormat());
    mirrorProducts();
    return true;
}

void NeedsCalculation::removeProduct(int row) {
    if (row < 0 || row >= int(products_.size())) return;
    products_.erase(products_.begin() + row);
    mirrorProducts();
}

void NeedsCalculation::discardEmptyRows() {
    // remove_if only moves the kept rows forward, and erase then cuts the tail. When nothing goes,
    // the work table is not rewritten.
    const auto gone = std::remove_if(products_.begin(), products_.end(),
                                     [](const NeedsProduct &p) { return p.PrKodas == 0 || p.PrKiekis == 0; });
    if (gone == products_.end()) return;
    products_.erase(gone, products_.end());
    mirrorProducts();
}

// The code and the name are stored together once the department is found. A failure clears the
// name and leaves department_ unchanged.
bool NeedsCalculation::CheckDepartment(const QString &text) {
    bool ok = false;
    const int code = TrimBlanks(text).toInt(&ok);
    if (ok) {
        db::Table departments(folder_, needsLatin(ddf::Padal::table_));
        departments.open(db::OpenMode::ReadOnly);
        if (departments.findKey({code})) {
            department_ = code;
            departmentName_ = departments.field(ddf::Padal::Pava).asString();
            return true;
        }
    }
    departmentName_.clear();
    answers.show(core::Ask::refusal(0, ProductionMessage(7)));
    return false;
}

NeedsCalculation::CalcResult NeedsCalculation::CalculateNeeds(Order order) {
    // The old needs are cleared from memory and from the work table before anything can fail, so
    // an early return leaves both empty, with no rows from an earlier run.
    needs_.clear();
    badBatch_ = 0;
    order_ = computed_ = order;
    mirrorNeeds();
    if (!CheckDepartment(QString::number(department_))) return CalcResult::BadDepartment;
    discardEmptyRows();
    // Sorting a copy keeps products_ in the order the user entered it.
    std::vector<NeedsProduct> listed = products_;
    std::sort(listed.begin(), listed.end(), [](const auto &a, const auto &b) { return a.PrKodas < b.PrKodas; });
    if (listed.empty()) return CalcResult::Done;

    // The listed products' recipe lines, by product then material, in one query.
    namespace R = ddf::Gamrecpt;
    namespace G = ddf::prekes;
    db::Query q(folder_);
    const db::SqlTable r(folder_, needsLatin(R::table_), QStringLiteral("r"));
    const db::SqlTable g(folder_, needsLatin(G::table_), QStringLiteral("g"));
    QStringList marks;
    // Numbered marks, "?1,?2,?3" for three products, with the codes bound from 1 in the same
    // order. The return on an empty list above keeps the IN list from being empty.
    for (size_t i = 0; i < listed.size(); ++i) marks << QStringLiteral("?%1").arg(i + 1);
    // The first arg call fills the nine lowest places and the second fills %10 to %12, so a column
    // added to the SELECT shifts the numbers of both. The left join keeps recipe lines whose
    // material has no goods record.
    q.prepare(QStringLiteral("SELECT %1, %2, %3, %4, %5, %6 FROM %7 LEFT JOIN %8 ON %9 WHERE %10 IN (%11) "
                             "ORDER BY %10, %12")
                  .arg(r.field(needsLatin(R::GamPrKod)), r.field(needsLatin(R::MedzKod)), r.field(needsLatin(R::MedzKiek)),
                       r.field(needsLatin(R::Kiekis)), g.field(needsLatin(G::PrPav)), g.field(needsLatin(G::Artikulas)), r.from(), g.from(),
                       g.where(needsLatin(G::PrKodas), QStringLiteral("="), r.field(needsLatin(R::MedzKod))))
                  .arg(r.key(needsLatin(R::GamPrKod)), marks.join(u','), r.key(needsLatin(R::MedzKod))));
    for (size_t i = 0; i < listed.size(); ++i) q.bindInteger(int(i) + 1, listed[i].PrKodas);
    struct Line {
        int product, material;
        double quantity, batch;
        QString name;
    };
    std::vector<Line> lines;
    for (q.exec(); !q.eof(); q.next()) {
        QString name;
        // The name stays empty when the join found no goods record. It is cut to 50 characters,
        // the width of PrPavad in needsDef.
        if (!q.value(4).isNull())
            name = (TrimBlanks(q.value(4).toString()) + u' ' + TrimBlanks(q.value(5).toString())).left(50);
        lines.push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toDouble(), q.value(3).toDouble(), name});
    }
    q.close();
    // A batch of 0 would divide by zero: nothing is computed.
    for (const Line &l : lines)
        if (l.batch <= 0) {
            badBatch_ = l.product;
            answers.show(core::Ask::refusal(0, ProductionMessage(22) + u' ' + QString::number(l.product)));
            return CalcResult::BadBatch;
        }

    const QString format = productionQuantityFormat();
    std::map<int, double> listedQuantity;
    for (const NeedsProduct &p : listed) listedQuantity[p.PrKodas] = p.PrKiekis;
    std::map<int, size_t> rowOfMaterial;
    for (const Line &l : lines) {
        // The listed quantity divided by the batch, times the line's quantity: 20 pieces with 3 of
        // a material per batch of 10 need 6. The value is rounded when it goes into a row.
        const double need = listedQuantity[l.product] * l.quantity / l.batch;
        if (order == Order::ByMaterial) {
            // The map holds row indexes, not pointers, because push_back may move the rows in
            // memory.
            const auto found = rowOfMaterial.find(l.material);
            if (found != rowOfMaterial.end()) {
                NeedRow &n = needs_[found->second];
                // The rounding can change the sum: with two decimals, three needs of 0.004 stay 0,
                // although together they would round to 0.01.
                n.PrKiekis = RoundToFormat(n.PrKiekis + need, format);  // rounded at every addition
                continue;
            }
            // Taken before push_back, so the size is the index the new row will get.
            rowOfMaterial[l.material] = needs_.size();
            NeedRow n;
            n.PrKodas = l.material;
            n.PrPavad = l.name;
            n.PrKiekis = RoundToFormat(need, format);
            needs_.push_back(n);
        } else {
            // One row per recipe line, with no merging. The balance and the difference stay 0 in
            // this layout.
            NeedRow n;
            n.GamPrKod = l.product;
            n.PrKodas = l.material;
            n.PrPavad = l.name;
            n.RecKiek = RoundToFormat(l.quantity, format);
            n.PrKiekis = RoundToFormat(need, format);
            needs_.push_back(n);
        }
    }
    // Has to follow the loop, because the difference needs the finished sum of each material, and
    // precede mirrorNeeds, so that the table receives the balances.
    if (order == Order::ByMaterial) FillStockBalances();
    mirrorNeeds();
    return CalcResult::Done;
}

// Each material's open lots of the department read once: what is left of
// the lots dated up to the date (their issue counts whatever its date).
void NeedsCalculation::FillStockBalances() {
    const QString format = productionQuantityFormat();
    db::Table lots(folder_, stock::LotTable());
    lots.open(db::OpenMode::ReadOnly);
    for (NeedRow &n : needs_) {
        double left = 0;
        // Comparing dates as text works because "yyyy.mm.dd" puts the year first with fixed
        // widths: "2024.02.10" sorts before "2024.10.02". A lot issued beyond its quantity is
        // skipped and doesn't lower the balance. Lots of 10 with 4 issued and 5 with 5 issued
        // leave 6.
        for (const stock::Lot &lot : stock::OpenLots(lots, department_, n.PrKodas, stock::LotOrder::ByDate, 0))
            if (lot.Pardkie < lot.Kiekis && lot.Data <= date_) left += lot.Kiekis - lot.Pardkie;
        n.Pardsum = RoundToFormat(left, format);
        // Taken from the two rounded figures, so it agrees with them as shown. A balance of 6
        // against a need of 8 gives -2, a shortage.
        n.Skirtumas = RoundToFormat(n.Pardsum - n.PrKiekis, format);
    }
}

NeedsRecipe NeedsCalculation::recipeOf(int product) const {
    namespace R = ddf::Gamrecpt;
    namespace G = ddf::prekes;
    NeedsRecipe out;
    db::Table goods(folder_, needsLatin(G::table_));
    goods.open(db::OpenMode::ReadOnly);
    out.heading = QString::number(product);
    // For a product missing from the goods table the heading is just the code.
    if (goods.findKey({product})) out.heading += u' ' + TrimBlanks(goods.field(G::PrPav).asString());
    db::Query q(folder_);
    const db::SqlTable r(folder_, needsLatin(R::table_), QStringLiteral("r"));
    const db::SqlTable g(folder_, needsLatin(G::table_), QStringLiteral("g"));
    q.prepare(QStringLiteral("SELECT %1, %2, %3, %4, %5, %6 FROM %7 LEFT JOIN %8 ON %9 WHERE %10 ORDER BY %11")
                  .arg(r.field(needsLatin(R::MedzKod)), r.field(needsLatin(R::MedzKiek)), r.field(needsLatin(R::Kiekis)),
                       g.field(needsLatin(G::PrPav)), g.field(needsLatin(G::Artikulas)), r.field(needsLatin(R::MedzVnt)),
                       r.from(), g.from(), g.where(needsLatin(G::PrKodas), QStringLiteral("="), r.field(needsLatin(R::MedzKod))))
                  .arg(r.where(needsLatin(R::GamPrKod), QStringLiteral("="), QStringLiteral(":p")),
                       r.key(needsLatin(R::MedzKod))));
    q.bind(QStringLiteral("p"), product);
    for (q.exec(); !q.eof(); q.next()) {
        // The batch is stored on every recipe line, and the first line's value is taken for the
        // whole recipe. Without lines it stays 0.
        if (out.lines.empty()) out.Kiekis = q.value(2).toDouble();
        QString name;
        // Not cut to 50 characters as in CalculateNeeds, because these lines don't go to a work
        // table.
        if (!q.value(3).isNull())
            name = TrimBlanks(q.value(3).toString()) + u' ' + TrimBlanks(q.value(4).toString());
        out.lines.push_back({q.value(0).toInt(), name, q.value(1).toDouble(), q.value(5).toString().trimmed()});
    }
    return out;
}

// Sorts a copy by order_, which setOrder may have changed since the calculation. Rows computed by
// material all have GamPrKod 0, so either order lists them by material code. The stable sort
// leaves equal keys in the order of adding.
std::vector<NeedRow> NeedsCalculation::needs() const {
    std::vector<NeedRow> out = needs_;
    if (order_ == Order::ByMaterial)
        std::stable_sort(out.begin(), out.end(), [](const auto &a, const auto &b) { return a.PrKodas < b.PrKodas; });
    else
        std::stable_sort(out.begin(), out.end(), [](const auto &a, const auto &b) {
            return std::pair(a.GamPrKod, a.PrKodas) < std::pair(b.GamPrKod, b.PrKodas);
        });
    return out;
}

}  // namespace production
