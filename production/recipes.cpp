/*
 * Keeps one recipe in memory as header fields plus vectors of material and cost lines, and moves
 * it between the editor, the stored tables and an Excel sheet. openExisting fills the vectors from
 * the database. The line editing methods check their input, alter the vectors and pass a
 * successful edit to changed(), which marks the model modified and rewrites the work tables.
 * SaveRecipe replaces the product's stored rows from the vectors in one transaction. StartNew and
 * MoveToRecipe go through AskSaveChanges first, so pending edits are settled before another recipe
 * takes their place.
 */
#include "production/recipes.h"

#include "core/company_settings.h"
#include "platform/excel/workbook.h"

#include "core/dates.h"
#include "core/table_changes.h"
#include "core/text_helpers.h"
#include "ddf/names.h"
#include "documents/work_table.h"
#include "platform/db/db_types.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "platform/excel/workbook.h"
#include "production/pick_result.h"
#include "production/production_helpers.h"

#include <QDate>

#include <cmath>

namespace production {

namespace R = ddf::Gamrecpt;
namespace C = ddf::RecpSask;

namespace {

QString L(const char *name) { return QString::fromLatin1(name); }

// The field order is the order in which mirror() lists its values, so a field added or moved here
// needs the same change there.
db::TableDef materialLinesDef() {
    using documents::WorkField;
    db::TableDef def;
    def.fields = {WorkField("Nr", db::FieldType::AutoInc), WorkField("MedzKod", db::FieldType::Integer),
                  WorkField("MedzPavad", db::FieldType::Alpha, 50), WorkField("MedzKiek", db::FieldType::Number),
                  WorkField("MedzVnt", db::FieldType::Alpha, 6), WorkField("LNr", db::FieldType::Short)};
    def.indexes = {documents::WorkKey()};
    return def;
}

// As with the material lines, mirror() fills these fields by position; the widths 10 and 40 are
// the lengths to which the cost methods cut an account and its name.
db::TableDef costLinesDef() {
    using documents::WorkField;
    db::TableDef def;
    def.fields = {WorkField("Nr", db::FieldType::AutoInc), WorkField("Sask", db::FieldType::Alpha, 10),
                  WorkField("Pavad", db::FieldType::Alpha, 40), WorkField("Suma", db::FieldType::Number)};
    def.indexes = {documents::WorkKey()};
    return def;
}

// A typed code: one '+' and one '*' left out; none when no whole number.
std::optional<int> typedCode(QString text) {
    // indexOf gives -1 when the sign is absent, and the count of 0 then makes remove() do nothing.
    // Only the first of each sign goes: "+12*" becomes 12.
    text.remove(text.indexOf(QLatin1Char('+')), text.contains(QLatin1Char('+')) ? 1 : 0);
    text.remove(text.indexOf(QLatin1Char('*')), text.contains(QLatin1Char('*')) ? 1 : 0);
    bool ok = false;
    const int code = TrimBlanks(text).toInt(&ok);
    if (!ok) return std::nullopt;
    return code;
}

// The one rounding for batches, material quantities and cost sums. Values are rounded when typed
// and again when stored, so comparisons with a line's present value are made between rounded
// numbers.
double quantityRounded(double v) { return RoundToFormat(v, productionQuantityFormat()); }

// 17 significant digits carry a double through text without loss, so the rounding is left to the
// format alone.
QString formatQuantity(double v) {
    return core::FormatNumberText(QString::number(v, 'g', 17), productionQuantityFormat());
}

// Deletes the product's rows of a recipe table (its key begins with GamPrKod).
void removeProductRows(const QString &folder, const char *table, int product) {
    db::Query q(folder);
    const db::SqlTable t(folder, L(table), QStringLiteral("t"));
    q.prepare(QStringLiteral("DELETE FROM %1 AS t WHERE %2")
                  .arg(t.sqlName(), t.where(L(R::GamPrKod), QStringLiteral("="), QStringLiteral(":p"))));
    q.bind(QStringLiteral("p"), product);
    q.exec();
}

// Sets or empties the flag by which recipeList finds its products. Off is stored as an empty
// field, not 0. A product missing from the goods table is passed over silently, so a recipe whose
// goods are gone can still be deleted.
void setKomplP(const QString &folder, int product, bool on) {
    db::Table goods(folder, L(ddf::prekes::table_));
    goods.open();
    if (!goods.findKey({product})) return;
    db::EditGuard g(goods);
    if (on)
        goods.field(ddf::prekes::KomplP).setAsInteger(1);
    else
        goods.field(ddf::prekes::KomplP).clear();
    g.post();
}

}  // namespace

std::optional<double> ParseQuantity(const QString &text) {
    QString t = TrimBlanks(text);
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::vector<RecipeListRow> recipeList(const QString &dataFolder) {
    db::Query q(dataFolder);
    const db::SqlTable g(dataFolder, L(ddf::prekes::table_), QStringLiteral("g"));
    const db::SqlTable r(dataFolder, L(R::table_), QStringLiteral("r"));
    // Batch and date are repeated on every material row of a recipe, so a subselect of one row is
    // enough. A join would list the product once per material. A flagged product without material
    // rows still appears, with an empty date and a batch of 0.
    const QString first = QStringLiteral("(SELECT %1 FROM %2 WHERE %3 LIMIT 1)");
    const QString own = r.where(L(R::GamPrKod), QStringLiteral("="), g.field(L(ddf::prekes::PrKodas)));
    q.prepare(QStringLiteral("SELECT %1, %2, %3, %4, %5 FROM %6 WHERE %7 ORDER BY %8")
                  .arg(g.field(L(ddf::prekes::PrKodas)), g.field(L(ddf::prekes::PrPav)),
                       g.field(L(ddf::prekes::Vienet)), first.arg(r.field(L(R::GamData)), r.from(), own),
                       first.arg(r.field(L(R::Kiekis)), r.from(), own), g.from(),
                       g.where(L(ddf::prekes::KomplP), QStringLiteral("="), QStringLiteral("1")),
                       g.key(L(ddf::prekes::PrKodas))));
    std::vector<RecipeListRow> out;
    for (q.exec(); !q.eof(); q.next())
        out.push_back({q.value(0).toInt(), q.value(1).toString(), q.value(3).toString(), q.value(4).toDouble(),
                       q.value(2).toString()});
    return out;
}

// Holds the work tables behind a pointer, so that the header needs no work table types. They live
// as long as the model.
struct RecipeModel::Impl {
    Impl(const QString &work) : materials(work, QStringLiteral("GamVrem1"), materialLinesDef()),
                                costs(work, QStringLiteral("GamVre10"), costLinesDef()) {}
    documents::WorkTable materials;
    documents::WorkTable costs;
};

RecipeModel::RecipeModel(const QString &dataFolder, const QString &workFolder)
    : d(std::make_unique<Impl>(workFolder)), folder_(dataFolder) {}

// Defined here because unique_ptr must see the complete Impl to destroy it.
RecipeModel::~RecipeModel() = default;

QString RecipeModel::materialTableName() const { return d->materials.name(); }
QString RecipeModel::costTableName() const { return d->costs.name(); }

// Copies both vectors into the work tables, replacing all rows. The vectors are the master:
// nothing is read back from the tables, so each change to a vector must be followed by this call.
// The empty first value stands for the AutoInc field Nr.
void RecipeModel::mirror() {
    QList<QVariantList> m;
    for (const RecipeMaterial &r : materials_)
        m << QVariantList{QVariant(), r.MedzKod, r.MedzPavad, r.MedzKiek, r.MedzVnt, r.LNr};
    d->materials.replace(m);
    QList<QVariantList> c;
    for (const RecipeCost &r : costs_) c << QVariantList{QVariant(), r.Sask, r.Pavad, r.Suma};
    d->costs.replace(c);
}

// Ends a successful line edit. Code that alters lines without it being an edit, such as loading or
// adding a blank line, calls mirror() alone.
void RecipeModel::changed() {
    modified_ = true;
    mirror();
}

// Leaves the lines, the mode, the flags and loadedQuantity_ alone; StartNew relies on this to keep
// the lines of a copy.
void RecipeModel::clearHeader() {
    productCode_ = 0;
    productName_.clear();
    productUnit_.clear();
    quantityText_.clear();
    dateText_.clear();
}

// One query: the product's lines with the goods' current name, unit and
// group (a line whose goods are gone or no longer stocked keeps no name).
void RecipeModel::LoadMaterials() {
    materials_.clear();
    db::Query q(folder_);
    const db::SqlTable r(folder_, L(R::table_), QStringLiteral("r"));
    const db::SqlTable g(folder_, L(ddf::prekes::table_), QStringLiteral("g"));
    const db::SqlTable l(folder_, L(ddf::Lentyna::table_), QStringLiteral("l"));
    // The text has 17 markers and is filled in two steps: the nine values of the first arg() take
    // %1 to %9, and the second call fills the lowest ones left, %10 to %17. A column added in the
    // middle shifts the markers and the q.value() indexes below.
    q.prepare(QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8, %9, %10 FROM %11 "
                             "LEFT JOIN %12 ON %13 LEFT JOIN %14 ON %15 WHERE %16 ORDER BY %17")
                  .arg(r.field(L(R::MedzKod)), r.field(L(R::MedzKiek)), r.field(L(R::MedzVnt)),
                       r.field(L(R::Kiekis)), r.field(L(R::GamData)), r.field(L(R::LNr)),
                       g.field(L(ddf::prekes::PrPav)), g.field(L(ddf::prekes::Vienet)),
                       g.field(L(ddf::prekes::LNr)))
                  .arg(l.field(L(ddf::Lentyna::Poz)), r.from(), g.from(),
                       g.where(L(ddf::prekes::PrKodas), QStringLiteral("="), r.field(L(R::MedzKod))), l.from(),
                       l.where(L(ddf::Lentyna::Lnr), QStringLiteral("="), g.field(L(ddf::prekes::LNr))),
                       r.where(L(R::GamPrKod), QStringLiteral("="), QStringLiteral(":p")),
                       r.key(L(R::MedzKod))));
    q.bind(QStringLiteral("p"), productCode_);
    for (q.exec(); !q.eof(); q.next()) {
        RecipeMaterial m;
        m.MedzKod = q.value(0).toInt();
        m.MedzKiek = q.value(1).toDouble();
        m.MedzVnt = q.value(2).toString();
        // Batch and date belong to the recipe but are stored on each row, so every row sets them
        // again and the last one stands. Without material rows they keep what openExisting put
        // there: empty texts and 0.
        loadedQuantity_ = q.value(3).toDouble();
        quantityText_ = formatQuantity(loadedQuantity_);
        dateText_ = q.value(4).toString();
        m.LNr = q.value(5).toInt();
        // Column 8 is the goods' own group number, null when the join found no goods; column 9 is
        // that group's Poz, which must be "S". Only then do the current name, unit and group
        // replace the stored ones. Otherwise the line keeps its stored unit and group, and a
        // message is shown for each such line.
        if (!q.value(8).isNull() && q.value(9).toString() == QLatin1String("S")) {
            m.MedzPavad = TrimBlanks(q.value(6).toString()).left(50);
            m.MedzVnt = q.value(7).toString();
            m.LNr = q.value(8).toInt();
        } else {
            answers.show(core::Ask::notice(0, ProductionMessage(3)));
        }
        materials_.push_back(m);
    }
}

// The left join keeps a cost whose account is no longer in the account table; its name is then
// empty.
void RecipeModel::LoadCosts() {
    costs_.clear();
    db::Query q(folder_);
    const db::SqlTable c(folder_, L(C::table_), QStringLiteral("c"));
    const db::SqlTable s(folder_, L(ddf::SASK::table_), QStringLiteral("s"));
    q.prepare(QStringLiteral("SELECT %1, %2, %3 FROM %4 LEFT JOIN %5 ON %6 WHERE %7 ORDER BY %8")
                  .arg(c.field(L(C::Sask)), c.field(L(C::Suma)), s.field(L(ddf::SASK::SAPAV)), c.from(), s.from(),
                       s.where(L(ddf::SASK::BSASK), QStringLiteral("="), c.field(L(C::Sask))),
                       c.where(L(C::GamPrKod), QStringLiteral("="), QStringLiteral(":p")), c.key(L(C::Sask))));
    q.bind(QStringLiteral("p"), productCode_);
    for (q.exec(); !q.eof(); q.next())
        costs_.push_back({q.value(0).toString(), q.value(2).toString(), quantityRounded(q.value(1).toDouble())});
}

// The header is emptied first because LoadMaterials sets batch and date only when there are rows,
// and productCode_ must be set before the loads, which select by it. The flags come last, so a
// freshly loaded recipe counts as unmodified. Unsaved edits are dropped without a question;
// callers ask beforehand.
void RecipeModel::openExisting(int productCode) {
    clearHeader();
    productCode_ = productCode;
    {
        db::Table goods(folder_, L(ddf::prekes::table_));
        goods.open();
        if (goods.findKey({productCode})) {
            productName_ = goods.field(ddf::prekes::PrPav).asString();
            productUnit_ = goods.field(ddf::prekes::Vienet).asString();
        }
    }
    loadedQuantity_ = 0;
    LoadMaterials();
    LoadCosts();
    mirror();
    mode_ = Mode::Existing;
    modified_ = false;
    copy_ = false;
}

bool RecipeModel::CheckRecipeExists(int code) const {
    for (const char *table : {R::table_, C::table_}) {
        db::Table t(folder_, L(table));
        t.open();
        // A search by the first key field alone stops at the first row at or after the code. With
        // rows for products 3 and 8, a search for 5 stops at 8, so the code found has to be
        // compared.
        t.findNearest({code});
        if (!t.eof() && t.field(R::GamPrKod).asInteger() == code) return true;
    }
    return false;
}

// The code is kept even when it is refused, and the reason is shown in place of the name.
// SaveRecipe therefore checks again for an existing recipe.
bool RecipeModel::setProductCode(int code) {
    productCode_ = code;
    if (CheckRecipeExists(code)) {
        productName_ = ProductionMessage(12);
        return false;
    }
    db::Table goods(folder_, L(ddf::prekes::table_));
    db::Table groups(folder_, L(ddf::Lentyna::table_));
    goods.open();
    groups.open();
    const GoodsLookup g = lookupStockGoods(goods, groups, code, {50, 6});
    if (!g.found) {
        productName_ = ProductionMessage(3);
        return false;
    }
    productName_ = g.name;
    productUnit_ = g.unit;
    // In a copy the lines are already there, so a valid code is enough to make it worth saving;
    // without this SaveRecipe would answer NothingChanged. A blank new recipe with only a code has
    // nothing to save yet.
    if (copy_) modified_ = true;
    return true;
}

// Keeps the text as typed and does not check it; CheckQuantity does that at saving. The same text
// again is no edit, so passing through the field does not lead to a question about saving.
void RecipeModel::setQuantityText(const QString &text) {
    if (text == quantityText_) return;
    quantityText_ = text;
    modified_ = true;
}

void RecipeModel::setDateText(const QString &text) {
    if (text == dateText_) return;
    dateText_ = text;
    modified_ = true;
}

// The test is made on the rounded value: with a format of three decimals, 0.0001 becomes 0 and is
// refused.
bool RecipeModel::CheckQuantity() {
    const std::optional<double> v = ParseQuantity(quantityText_);
    // A batch of 0 or less would divide every use of the recipe by nothing.
    if (!v || quantityRounded(*v) <= 0) {
        answers.show(core::Ask::refusal(0, ProductionMessage(22)));
        return false;
    }
    return true;
}

// A blank line alone does not make the recipe modified, hence mirror() and not changed(). Returns
// the index of the new line; discardEmptyLines drops it if no code is ever given.
int RecipeModel::appendMaterial() {
    materials_.push_back({});
    mirror();
    return int(materials_.size()) - 1;
}

// The checks run from cheap to costly: row, empty text, number, unchanged code, repeated code, and
// only then the goods tables. Ignored leaves everything as it was. Removed shifts the rows below
// up by one, so row indexes held by a caller are stale afterwards.
RecipeModel::CodeResult RecipeModel::setMaterialCode(int row, const QString &text) {
    if (row < 0 || row >= int(materials_.size())) return CodeResult::Ignored;
    if (TrimBlanks(text).isEmpty()) {
        materials_.erase(materials_.begin() + row);
        changed();
        return CodeResult::Removed;
    }
    const std::optional<int> code = typedCode(text);
    if (!code) return CodeResult::Ignored;
    RecipeMaterial &m = materials_[size_t(row)];
    if (*code == m.MedzKod) return CodeResult::Ignored;
    for (size_t i = 0; i < materials_.size(); ++i)
        if (int(i) != row && materials_[i].MedzKod == *code) {
            answers.show(core::Ask::refusal(0, ProductionMessage(20)));
            return CodeResult::Repeated;
        }
    modified_ = true;
    db::Table goods(folder_, L(ddf::prekes::table_));
    db::Table groups(folder_, L(ddf::Lentyna::table_));
    goods.open();
    groups.open();
    const GoodsLookup g = lookupStockGoods(goods, groups, *code, {50, 6});
    if (!g.found) {
        // Only the name changes, to show the message; the line keeps its earlier code, unit and
        // group.
        m.MedzPavad = ProductionMessage(3);
        mirror();
        return CodeResult::Unknown;
    }
    m.MedzKod = *code;
    m.MedzPavad = g.name;
    m.MedzVnt = g.unit;
    m.LNr = g.groupNumber;
    changed();
    return CodeResult::Set;
}

// True means that the text was accepted, even when the rounded value equals the present one and
// nothing changes. A quantity of 0 or less is accepted on the line, but SaveRecipe stores no row
// for it.
bool RecipeModel::setMaterialQuantity(int row, const QString &text) {
    if (row < 0 || row >= int(materials_.size())) return false;
    const std::optional<double> v = ParseQuantity(text);
    if (!v) return false;
    const double rounded = quantityRounded(*v);
    if (rounded == materials_[size_t(row)].MedzKiek) return true;
    materials_[size_t(row)].MedzKiek = rounded;
    changed();
    return true;
}

// Applies a choice from the pick list without looking the goods up again. A code already on
// another line is refused and the line stays as it was. The name is cut to the 50 characters of
// the work field.
void RecipeModel::takeMaterialPick(int row, const ProductionPickResult &pick) {
    if (!pick.Picked || row < 0 || row >= int(materials_.size())) return;
    for (size_t i = 0; i < materials_.size(); ++i)
        if (int(i) != row && materials_[i].MedzKod == pick.Code) {
            answers.show(core::Ask::refusal(0, ProductionMessage(20)));
            return;
        }
    RecipeMaterial &m = materials_[size_t(row)];
    m.MedzKod = pick.Code;
    m.MedzPavad = pick.Text.left(50);
    m.MedzVnt = pick.Text2;
    m.LNr = pick.Group;
    changed();
}

// Nothing is removed unless the answer is Yes. False covers both a row out of range and a declined
// question.
bool RecipeModel::removeMaterial(int row) {
    if (row < 0 || row >= int(materials_.size())) return false;
    const QString question = QStringLiteral("Ar tikrai pašalinti iš recepto kodą") +
                             QString::number(materials_[size_t(row)].MedzKod);
    if (answers.answer(core::Ask::question(0, question)) != core::Answer::Yes) return false;
    materials_.erase(materials_.begin() + row);
    changed();
    return true;
}

int RecipeModel::appendCost() {
    costs_.push_back({});
    mirror();
    return int(costs_.size()) - 1;
}

// Works like setMaterialCode, with a text key. The account is cut to 10 characters before the
// comparisons, so the repeat check and the search see the value that would be stored.
RecipeModel::CodeResult RecipeModel::setCostAccount(int row, const QString &text) {
    if (row < 0 || row >= int(costs_.size())) return CodeResult::Ignored;
    QString account = TrimBlanks(text);
    if (account.isEmpty()) {
        costs_.erase(costs_.begin() + row);
        changed();
        return CodeResult::Removed;
    }
    account = account.left(10);
    RecipeCost &c = costs_[size_t(row)];
    if (account == c.Sask) return CodeResult::Ignored;
    for (size_t i = 0; i < costs_.size(); ++i)
        if (int(i) != row && costs_[i].Sask == account) {
            answers.show(core::Ask::refusal(0, ProductionMessage(20)));
            return CodeResult::Repeated;
        }
    modified_ = true;
    db::Table accounts(folder_, L(ddf::SASK::table_));
    accounts.open();
    if (!accounts.findKey({account})) {
        // As for materials, the message takes the place of the name and Sask keeps its earlier
        // value.
        c.Pavad = ProductionMessage(3);
        mirror();
        return CodeResult::Unknown;
    }
    c.Sask = account;
    c.Pavad = accounts.field(ddf::SASK::SAPAV).asString().left(40);
    changed();
    return CodeResult::Set;
}

bool RecipeModel::setCostSum(int row, const QString &text) {
    if (row < 0 || row >= int(costs_.size())) return false;
    const std::optional<double> v = ParseQuantity(text);
    if (!v) return false;
    const double rounded = quantityRounded(*v);
    if (rounded == costs_[size_t(row)].Suma) return true;
    costs_[size_t(row)].Suma = rounded;
    changed();
    return true;
}

void RecipeModel::takeCostPick(int row, const ProductionPickResult &pick) {
    if (!pick.Picked || row < 0 || row >= int(costs_.size())) return;
    costs_[size_t(row)].Sask = pick.Text.left(10);
    costs_[size_t(row)].Pavad = pick.Text2.left(40);
    changed();
}

bool RecipeModel::removeCost(int row) {
    if (row < 0 || row >= int(costs_.size())) return false;
    const QString question = QStringLiteral("Ar tikrai pašalinti iš recepto sąskaitą") + costs_[size_t(row)].Sask;
    if (answers.answer(core::Ask::question(0, question)) != core::Answer::Yes) return false;
    costs_.erase(costs_.begin() + row);
    changed();
    return true;
}

// Both lists are cleaned before the test, so blank costs go even when blank materials were found.
// changed() runs only if something was dropped; otherwise an unmodified recipe would become
// modified.
void RecipeModel::discardEmptyLines() {
    const auto m = std::erase_if(materials_, [](const RecipeMaterial &r) { return r.MedzKod == 0; });
    const auto c = std::erase_if(costs_, [](const RecipeCost &r) { return TrimBlanks(r.Sask).isEmpty(); });
    if (m || c) changed();
}

// Leaves out the same lines as SaveRecipe, those at 0 or below: 1.5, -2 and 0.25 give 1.75.
QString RecipeModel::KiekiuSuma() const {
    double sum = 0;
    for (const RecipeMaterial &m : materials_)
        if (m.MedzKiek > 0) sum += m.MedzKiek;
    return core::FormatNumberText(QString::number(sum, 'g', 17), QStringLiteral("0.000"));
}

// The date is required only on this path. SaveRecipe, which AskSaveChanges calls directly, accepts
// an empty one. The copy state ends only when the recipe is stored or needed no storing, so a
// refused or failed copy remains a copy.
RecipeModel::SaveResult RecipeModel::ConfirmRecipe() {
    if (TrimBlanks(dateText_).isEmpty()) return SaveResult::Refused;
    const SaveResult r = SaveRecipe();
    if (r == SaveResult::Saved || r == SaveResult::NothingChanged) copy_ = false;
    return r;
}

void RecipeModel::FillRecipeSheet(excel::Sheet &sheet) const {
    const int decimals = core::companySettings().company.Pr_Kiek;
    const QString quantityFormat = decimals <= 0 ? QStringLiteral("0") : MakeDecimalFormat(decimals);
    // The setting may be negative, so the digits are held at 0 or more. With 3 decimals, 2.5 is
    // written as "2.500".
    const auto quantityText = [&](double v) { return QString::number(v, 'f', std::max(decimals, 0)); };
    sheet.setColumnWidth(excel::Range("A:D"), 10);
    // All four columns are set first and column 2 is widened after; the other order would narrow
    // the names again.
    sheet.setColumnWidth(2, 30);
    sheet.setText("A1", QStringLiteral("Gaminys"));
    sheet.setText("B1", QString::number(productCode_) + QStringLiteral("  ") + productName_);
    sheet.setText("A2", QStringLiteral("Mat.vnt. ") + productUnit_);
    sheet.setText("B2", QStringLiteral("Kiekis ") + quantityText_);
    sheet.setText("C2", QStringLiteral("Data ") + dateText_);
    const char *titles[] = {"Kodas", "Pavadinimas", "Kiekis", "Vnt"};
    for (int c = 0; c < 4; ++c) sheet.setText(4, c + 1, QString::fromLatin1(titles[c]));
    sheet.setVerticalAlignment(excel::Range("A4:D4"), excel::VerticalAlignment::Center);
    sheet.setBorders(excel::Range("A4:D4"), excel::Outline);
    sheet.setRowHeight(4, 25);
    sheet.setBold(excel::Range("A1:D4"));
    int row = 5;
    for (const RecipeMaterial &m : materials_) {
        sheet.setText(row, 1, QString::number(m.MedzKod));
        sheet.setText(row, 2, m.MedzPavad);
        sheet.setNumberFormat(excel::Range(row, 3), quantityFormat);
        sheet.setText(row, 3, quantityText(m.MedzKiek));
        sheet.setText(row, 4, m.MedzVnt);
        ++row;
    }
    // One row stays free before the sum and one before the costs. With two materials in rows 5 and
    // 6, the sum stands in row 8, the cost heading in row 10 and the first cost in row 11. Without
    // costs the sheet ends at the sum.
    ++row;
    sheet.setText(row, 2, QStringLiteral("Medžiagų kiekio suma"));
    sheet.setText(row, 3, KiekiuSuma());
    if (costs_.empty()) return;
    row += 2;
    sheet.setText(row, 1, QStringLiteral("Papildomos išlaidos"));
    for (const RecipeCost &c : costs_) {
        ++row;
        sheet.setText(row, 1, c.Sask);
        sheet.setText(row, 2, c.Pavad);
        sheet.setNumberFormat(excel::Range(row, 3), QStringLiteral("0.00"));
        sheet.setText(row, 3, QString::number(c.Suma, 'f', 2));
    }
}

// Checks first, then writes. A refusal comes before blank lines are dropped or a row is touched,
// so the editor stays as it was. A new recipe must have a valid batch and a product without a
// recipe even when nothing is modified; an existing one is checked only after edits.
RecipeModel::SaveResult RecipeModel::SaveRecipe() {
    if (mode_ == Mode::New) {
        if (!CheckQuantity()) return SaveResult::Refused;
        if (CheckRecipeExists(productCode_)) {
            answers.show(core::Ask::refusal(0, ProductionMessage(12)));
            return SaveResult::Refused;
        }
    } else if (modified_ && !CheckQuantity()) {
        return SaveResult::Refused;
    }
    if (!modified_) return SaveResult::NothingChanged;
    QVariant date;
    if (!TrimBlanks(dateText_).isEmpty()) {
        const std::optional<QString> full = core::ExpandTypedDate(TrimBlanks(dateText_));
        if (!full) {
            answers.show(core::Ask::refusal(18, TrimBlanks(dateText_)));
            return SaveResult::Refused;
        }
        date = *full;
    }
    // The optional can be dereferenced because every path to this point has passed CheckQuantity
    // on the same text.
    const double batch = quantityRounded(*ParseQuantity(quantityText_));
    discardEmptyLines();
    try {
        db::Transaction tx;
        // The stored rows are deleted and written anew, so changed codes and removed lines need no
        // tracking. This must stay in the transaction with the inserts, or a failure between them
        // would lose the old recipe.
        removeProductRows(folder_, R::table_, productCode_);
        if (mode_ == Mode::New && !materials_.empty()) setKomplP(folder_, productCode_, true);
        db::Table recipe(folder_, L(R::table_));
        recipe.open();
        for (const RecipeMaterial &m : materials_) {
            if (m.MedzKiek <= 0) continue;
            db::EditGuard g(recipe, db::EditGuard::Start::Insert);
            recipe.field(R::GamPrKod).setAsInteger(productCode_);
            recipe.field(R::MedzKod).setAsInteger(m.MedzKod);
            recipe.field(R::MedzKiek).setAsFloat(quantityRounded(m.MedzKiek));
            recipe.field(R::MedzVnt).setAsString(m.MedzVnt);
            // Batch and date go on every material row; recipeList and LoadMaterials read them from
            // there.
            recipe.field(R::Kiekis).setAsFloat(batch);
            if (date.isNull())
                recipe.field(R::GamData).clear();
            else
                recipe.field(R::GamData).setAsString(date.toString());
            recipe.field(R::LNr).setAsInteger(m.LNr);
            g.post();
        }
        removeProductRows(folder_, C::table_, productCode_);
        db::Table costs(folder_, L(C::table_));
        costs.open();
        for (const RecipeCost &c : costs_) {
            if (c.Suma <= 0) continue;
            costs.appendRecord({productCode_, c.Sask, quantityRounded(c.Suma)});
        }
        // A DbError thrown by the hook takes the same way out as a failed write: the commit is not
        // reached and the result is Failed.
        if (beforeCommit) beforeCommit();
        tx.commit();
    } catch (const db::DbError &e) {
        answers.show(core::Ask::failure(e));
        return SaveResult::Failed;
    }
    // Other code is told of the written tables only once the commit has succeeded.
    core::noteTableWritten(L(R::table_));
    core::noteTableWritten(L(ddf::prekes::table_));
    loadedQuantity_ = batch;
    modified_ = false;
    mode_ = Mode::Existing;
    return SaveResult::Saved;
}

// True means that the caller may go on. No leaves modified_ set, since the callers reset it when
// they replace the recipe. Any answer but Yes and No means stay, and so does a save that was
// refused or failed.
bool RecipeModel::AskSaveChanges() {
    if (!modified_) return true;
    switch (answers.answer(core::Ask::question(0, ProductionMessage(2)))) {
    case core::Answer::Yes: {
        const SaveResult r = SaveRecipe();
        return r == SaveResult::Saved || r == SaveResult::NothingChanged;
    }
    case core::Answer::No:
        return true;
    default:
        return false;
    }
}

// A copy keeps the material and cost lines and loses only the header, so the user gives a new
// code, batch and date. modified_ starts false here; for a copy, setProductCode raises it once a
// valid code is given.
bool RecipeModel::StartNew(bool copy) {
    if (!AskSaveChanges()) return false;
    mode_ = Mode::New;
    clearHeader();
    if (!copy) {
        materials_.clear();
        costs_.clear();
        mirror();
    }
    copy_ = copy;
    modified_ = false;
    return true;
}

// Asks nothing itself. The flag and the rows of both tables go together, so recipeList does not
// show a product whose rows are gone. The editor is emptied only after the commit, and on failure
// it still shows the recipe. Product code and name stay in the header, now in New mode.
bool RecipeModel::DeleteRecipe() {
    const int product = productCode_;
    try {
        db::Transaction tx;
        setKomplP(folder_, product, false);
        removeProductRows(folder_, R::table_, product);
        removeProductRows(folder_, C::table_, product);
        tx.commit();
    } catch (const db::DbError &e) {
        answers.show(core::Ask::failure(e));
        return false;
    }
    core::noteTableWritten(L(R::table_));
    core::noteTableWritten(L(ddf::prekes::table_));
    materials_.clear();
    costs_.clear();
    mirror();
    quantityText_.clear();
    dateText_.clear();
    modified_ = false;
    mode_ = Mode::New;
    return true;
}

// Looks at the material table only, the same one that MoveToRecipe walks through.
bool RecipeModel::hasRecipes() const {
    db::Table t(folder_, L(R::table_));
    t.open();
    return !t.isEmpty();
}

// A recipe takes one row per material, so a step to the next must pass all rows of the present
// product: with rows for 3, 3, 5, 5 and 8, next from 5 skips both fives and reaches 8. Past either
// end the walk returns to the outermost row. With no rows at all it returns true and leaves the
// editor as it is.
bool RecipeModel::MoveToRecipe(int direction) {
    if (!AskSaveChanges()) return false;
    copy_ = false;
    const int p = productCode_;
    db::Table t(folder_, L(R::table_));
    t.open();
    if (t.isEmpty()) return true;
    auto productAt = [&] { return int(t.field(R::GamPrKod).asInteger()); };
    switch (direction) {
    case 1:
        if (t.recordCount() <= 1) return true;
        t.first();
        break;
    case 2:
        t.findNearest({p});
        if (t.eof()) t.last();
        while (!t.bof() && productAt() == p) t.prior();
        if (t.bof()) t.first();
        break;
    case 3:
        t.findNearest({p});
        while (!t.eof() && productAt() == p) t.next();
        if (t.eof()) t.last();
        break;
    case 4:
        t.last();
        break;
    default:
        return true;
    }
    const int reached = productAt();
    // Staying on the same product needs no reload, except in New mode, where the editor does not
    // hold the stored recipe even if the codes agree.
    if (reached != p || mode_ == Mode::New) {
        t.close();
        openExisting(reached);
    }
    mode_ = Mode::Existing;
    modified_ = false;
    return true;
}

}  // namespace production
