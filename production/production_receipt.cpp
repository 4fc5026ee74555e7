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

QString rcT(const char *name) { return QString::fromLatin1(name); }

double receiptMoney(double v) { return core::RoundToDecimals(2, v); }

// A save stopped inside its transaction: the text is shown, all is rolled back.
struct ReceiptStop {
    QString text;
    ProductionReceipt::SaveResult result = ProductionReceipt::SaveResult::Refused;
};

// A recipe row of a product as the plan and the save read it: the base
// recipe's (with the material's planned cost and group account) or the
// applied recipe's (with its stored cost).
struct RecipeRowRead {
    int GamPrKod = 0;
    int Poz = 0;
    int MedzKod = 0;
    QString Sask;
    QString MedzVnt;
    double MedzKiek = 0;
    double Kiekis = 0;
    double cost = 0;         // PlanSavik of the goods, or the stored Plansavik
    QString groupAccount;    // PirkSa of the material's group (base recipes)
    QString name;            // the goods' name (stocked goods only) or the account's
    QString unit;            // the goods' unit
    bool stocked = false;
};

// The products' base recipe rows, by product in MedzKod order, with the
// materials' goods rows. One query (per 500 products).
std::map<int, std::vector<RecipeRowRead>> baseRecipeRows(const QString &folder, const std::set<int> &products) {
    namespace R = ddf::Gamrecpt;
    std::map<int, std::vector<RecipeRowRead>> out;
    const db::SqlTable r(folder, rcT(R::table_), QStringLiteral("r"));
    const db::SqlTable g(folder, rcT(ddf::prekes::table_), QStringLiteral("g"));
    const db::SqlTable l(folder, rcT(ddf::Lentyna::table_), QStringLiteral("l"));
    const std::vector<int> all(products.begin(), products.end());
    constexpr size_t kChunk = 500;
    for (size_t at = 0; at < all.size(); at += kChunk) {
        const size_t n = std::min(kChunk, all.size() - at);
        QStringList marks;
        for (size_t i = 0; i < n; ++i) marks << QStringLiteral("?%1").arg(i + 1);
        db::Query q(folder);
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
            row.GamPrKod = q.value(9).toInt();
            row.MedzKod = q.value(0).toInt();
            row.MedzKiek = q.value(1).toDouble();
            row.Kiekis = q.value(2).toDouble();
            row.MedzVnt = q.value(3).toString();
            row.cost = q.value(4).toDouble();
            row.groupAccount = q.value(5).toString().trimmed();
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
        row.name = TrimBlanks(q.value(row.Poz == 0 ? 7 : 9).toString());
        row.unit = TrimBlanks(q.value(8).toString());
        row.stocked = row.Poz == 0 && !row.name.isEmpty();
        out.push_back(row);
    }
    return out;
}

// A typed quantity (empty counts as 0); "Blogas kiekis!" and none for no number.
std::optional<double> receiptQuantity(const core::Answers &answers, const QString &text) {
    if (TrimBlanks(text).isEmpty()) return 0.0;
    const std::optional<double> v = ParseQuantity(text);
    if (!v) answers.show(core::Ask::refusal(0, ProductionMessage(22)));
    return v;
}

}  // namespace

ProductionReceipt::ProductionReceipt(const QString &dataFolder, const QString &pdbPath)
    : folder_(dataFolder), pdbPath_(pdbPath) {}

void ProductionReceipt::clear() {
    header = ProductionHeader();
    lines.clear();
    started_.reset();
    isNew_ = true;
    modified_ = false;
    confirmed_ = false;
    purchaseNumber_ = storedNumber_ = 0;
    storedDate_.clear();
    quantityTotal_ = valueTotal_ = 0;
    failed_ = Field::NoField;
}

int ProductionReceipt::proposeNumber() const {
    ProductionParameters parameters(folder_);
    parameters.load();
    int number = std::max(parameters.values().DokNr, 0) + 1;
    while (numberTakenByOther(folder_, parameters.values().Tiek, number, 0, 0, QString())) ++number;
    return number;
}

void ProductionReceipt::StartNewProductionReceipt() {
    clear();
    header.date = core::today().toString(QStringLiteral("yyyy.MM.dd"));
    header.numberText = QString::number(proposeNumber());
    modified_ = true;
    started_ = header;
}

bool ProductionReceipt::LoadProductionReceipt(int purchaseNumber) {
    clear();
    return load(purchaseNumber);
}

bool ProductionReceipt::StartProductionReceiptCopy(int purchaseNumber) {
    clear();
    if (!load(purchaseNumber)) return false;
    Kopija();
    return true;
}

void ProductionReceipt::Kopija() {
    isNew_ = true;
    confirmed_ = false;
    header.confirm = false;
    purchaseNumber_ = storedNumber_ = 0;
    storedDate_.clear();
    header.numberText = QString::number(proposeNumber());
    modified_ = true;
}

bool ProductionReceipt::load(int purchaseNumber) {
    namespace P2 = ddf::pirkim2;
    const StoredProductionHead head = ReadProductionHeader(folder_, purchaseNumber, header, answers);
    if (!head.found) return false;
    confirmed_ = head.confirmed;
    purchaseNumber_ = purchaseNumber;
    storedNumber_ = header.numberText.toInt();
    storedDate_ = header.date;
    quantityTotal_ = head.ASuma;
    valueTotal_ = head.Suma;
    isNew_ = false;
    // The lines in line order with their goods (stocked goods only); the
    // stored price wins over the current planned cost.
    db::Query q(folder_);
    const db::SqlTable p(folder_, rcT(P2::table_), QStringLiteral("p"));
    const db::SqlTable g(folder_, rcT(ddf::prekes::table_), QStringLiteral("g"));
    const db::SqlTable l(folder_, rcT(ddf::Lentyna::table_), QStringLiteral("l"));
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
        line.PrPavad = stocked ? TrimBlanks(q.value(4).toString()) : ProductionMessage(3);
        if (stocked) {
            line.PrVnt = TrimBlanks(q.value(5).toString());
            line.Sask = q.value(7).toString().trimmed();
        }
        lines.push_back(line);
    }
    return true;
}

QString ProductionReceipt::departmentName(int code, bool &found) const {
    db::Table t(folder_, rcT(ddf::Padal::table_));
    t.open(db::OpenMode::ReadOnly);
    found = code != 0 && t.findKey({code});
    return found ? t.field(ddf::Padal::Pava).asString().trimmed() : QString();
}

QString ProductionReceipt::personName(int code, bool &found) const {
    db::Table t(folder_, rcT(ddf::asmenys::table_));
    t.open(db::OpenMode::ReadOnly);
    found = code != 0 && t.findKey({code});
    return found ? t.field(ddf::asmenys::Pava).asString().trimmed() : QString();
}

bool ProductionReceipt::setProductCode(size_t row, const QString &text) {
    if (row > lines.size()) return false;
    QString typed = text;
    typed.remove(QLatin1Char('+')).remove(QLatin1Char('*'));
    typed = TrimBlanks(typed);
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
    if (row < lines.size() && ok && lines[row].PrKodas == code) return true;
    for (size_t i = 0; i < lines.size(); ++i)
        if (i != row && ok && lines[i].PrKodas == code) {
            answers.show(core::Ask::refusal(0, ProductionMessage(20)));
            return false;
        }
    db::Table goods(folder_, rcT(ddf::prekes::table_));
    db::Table groups(folder_, rcT(ddf::Lentyna::table_));
    goods.open(db::OpenMode::ReadOnly);
    groups.open(db::OpenMode::ReadOnly);
    const GoodsLookup g = ok ? lookupStockGoods(goods, groups, code) : GoodsLookup{false, ProductionMessage(3)};
    if (!g.found) {
        answers.show(core::Ask::refusal(0, ProductionMessage(3)));
        return false;
    }
    if (row == lines.size()) lines.emplace_back();
    ReceiptLine &line = lines[row];
    line.PrKodas = code;
    line.PrPavad = g.name;
    line.PrVnt = g.unit;
    line.Sask = g.purchaseAccount.trimmed();
    line.Kaina = RoundToFormat(g.plannedCost, productionPriceFormat());
    line.Suma = receiptMoney(line.Kaina * line.PrKiekis);
    modified_ = true;
    RecalcTotals();
    return true;
}

bool ProductionReceipt::setProductQuantity(size_t row, const QString &text) {
    if (row >= lines.size()) return false;
    const std::optional<double> typed = receiptQuantity(answers, text);
    if (!typed) return false;
    ReceiptLine &line = lines[row];
    line.PrKiekis = RoundToFormat(*typed, productionQuantityFormat());
    if (line.PrKiekis == 0)
        lines.erase(lines.begin() + std::ptrdiff_t(row));
    else
        line.Suma = receiptMoney(line.Kaina * line.PrKiekis);
    modified_ = true;
    RecalcTotals();
    return true;
}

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
            const GoodsLookup g = lookupStockGoods(goods, groups, p.PrKodas);
            line.Kaina = RoundToFormat(g.plannedCost, productionPriceFormat());
            lines.push_back(line);
            it = lines.end() - 1;
        }
        it->PrKiekis = RoundToFormat(it->PrKiekis + p.PrKiekis, format);
        it->Suma = receiptMoney(it->Kaina * it->PrKiekis);
    }
    modified_ = true;
    RecalcTotals();
}

void ProductionReceipt::RecalcTotals() {
    double quantity = 0, value = 0;
    for (const ReceiptLine &l : lines) {
        quantity += l.PrKiekis;
        value += l.Suma;
    }
    quantityTotal_ = RoundToFormat(quantity, productionQuantityFormat());
    valueTotal_ = receiptMoney(value);
}

std::vector<PlannedMaterial> ProductionReceipt::PlanDocumentMaterials() const {
    const QString quantityFormat = productionQuantityFormat();
    const QString priceFormat = productionPriceFormat();
    std::vector<PlannedMaterial> out;
    std::vector<RecipeRowRead> applied;
    std::map<int, std::vector<RecipeRowRead>> base;
    if (confirmed_) {
        applied = appliedRecipeRows(folder_, storedNumber_, storedDate_);
    } else {
        std::set<int> products;
        for (const ReceiptLine &line : lines)
            if (line.PrKiekis > 0) products.insert(line.PrKodas);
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
            m.EilNr = int(out.size()) + 1;
            m.GamPrKod = r.GamPrKod;
            m.PrKodas = r.MedzKod;
            m.PrPavad = r.stocked ? r.name.left(43) : ProductionMessage(3);
            m.Mat = r.unit;
            m.PrKaina = RoundToFormat(r.cost, priceFormat);
            if (!confirmed_) m.PrSask = r.groupAccount;
            // A recipe for a base of 0 plans nothing.
            m.PrKiekis = r.Kiekis == 0 ? 0 : RoundToFormat(line.PrKiekis * r.MedzKiek / r.Kiekis, quantityFormat);
            m.PrSuma = receiptMoney(m.PrKaina * m.PrKiekis);
            m.GamSask = line.Sask;
            m.RecKiek = RoundToFormat(r.Kiekis, quantityFormat);
            out.push_back(m);
        }
    }
    return out;
}

std::vector<ReceiptRecipeRow> ProductionReceipt::ShowRecipe(size_t row, double *base) const {
    const QString format = productionQuantityFormat();
    std::vector<ReceiptRecipeRow> out;
    if (base) *base = 0;
    if (row >= lines.size()) return out;
    const int product = lines[row].PrKodas;
    std::vector<RecipeRowRead> rows;
    if (confirmed_) {
        for (const RecipeRowRead &r : appliedRecipeRows(folder_, storedNumber_, storedDate_))
            if (r.GamPrKod == product) rows.push_back(r);
    } else {
        rows = std::move(baseRecipeRows(folder_, {product})[product]);
    }
    if (base && !rows.empty()) *base = rows.front().Kiekis;
    for (const RecipeRowRead &r : rows) {
        ReceiptRecipeRow out1;
        out1.Kodas = r.Poz == 0 ? QString::number(r.MedzKod) : r.Sask;
        out1.Pavadinimas = r.name;
        out1.Mat = r.Poz == 0 ? r.unit : QString();
        out1.Kiekis = RoundToFormat(r.MedzKiek, format);
        out1.Kiekis1 = RoundToFormat(r.Kiekis, format);
        out.push_back(out1);
    }
    if (!confirmed_) {
        // The cost rows of the base recipe follow.
        for (const PlanRecipeLine &l : BaseRecipeLines(folder_, product)) {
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

bool ProductionReceipt::checkHeader() {
    const struct {
        int code;
        bool department, issuing;
        Field field;
    } order[] = {{header.issuingPerson, false, true, Field::IssuingPersonField},
                 {header.receivingPerson, false, false, Field::ReceivingPersonField},
                 {header.issuingDepartment, true, true, Field::IssuingDepartmentField},
                 {header.receivingDepartment, true, false, Field::ReceivingDepartmentField}};
    for (const auto &c : order) {
        bool found = false;
        if (c.department)
            departmentName(c.code, found);
        else
            personName(c.code, found);
        if (!found) {
            answers.show(core::Ask::refusal(0, HeaderCodeRefusal(c.department, c.issuing, c.code)));
            failed_ = c.field;
            return false;
        }
    }
    if (!QDate::fromString(header.date, QStringLiteral("yyyy.MM.dd")).isValid()) {
        answers.show(core::Ask::refusal(0, ProductionMessage(18)));
        failed_ = Field::DateField;
        return false;
    }
    bool ok = false;
    const int number = TrimBlanks(header.numberText).toInt(&ok);
    if (!ok || number <= 0) {
        answers.show(core::Ask::refusal(0, QStringLiteral("Blogas dokumento numeris!")));
        failed_ = Field::NumberField;
        return false;
    }
    return true;
}

ProductionReceipt::SaveResult ProductionReceipt::Save() {
    namespace P1 = ddf::pirkim1;
    namespace P2 = ddf::pirkim2;
    namespace GR = ddf::Gamrecis;
    failed_ = Field::NoField;
    if (!checkHeader()) return SaveResult::Refused;
    const int number = TrimBlanks(header.numberText).toInt();
    const bool confirm = header.confirm;
    for (const char *table : {P1::table_, P2::table_, GR::table_, ddf::PrekJud::table_, ddf::Buh1::table_}) {
        db::Table t(folder_, rcT(table));
        t.open(db::OpenMode::ReadOnly);
        if (core::WaitForTableUnlock(t)) return SaveResult::Refused;
    }
    const QString quantityFormat = productionQuantityFormat();
    const QString priceFormat = productionPriceFormat();
    const int tiek = tiekOf(folder_);
    int purchase = purchaseNumber_;
    // The lines written: quantity above 0, in code order.
    std::vector<const ReceiptLine *> written;
    for (const ReceiptLine &line : lines)
        if (line.PrKodas > 0 && line.PrKiekis > 0) written.push_back(&line);
    std::stable_sort(written.begin(), written.end(),
                     [](const ReceiptLine *a, const ReceiptLine *b) { return a->PrKodas < b->PrKodas; });
    // The header's totals are those of the lines written.
    double quantityTotal = 0, valueTotal = 0;
    for (const ReceiptLine *line : written) {
        quantityTotal += RoundToFormat(line->PrKiekis, quantityFormat);
        valueTotal += receiptMoney(line->Suma);
    }
    quantityTotal = RoundToFormat(quantityTotal, quantityFormat);
    valueTotal = RoundToFormat(valueTotal, productionSettings().sumFormat);
    try {
        documents::DocumentSave save(pdbPath_);
        if (numberTakenByOther(folder_, tiek, number, isNew_ ? 0 : purchaseNumber_, isNew_ ? 0 : storedNumber_,
                               storedDate_)) {
            failed_ = Field::NumberField;
            throw ReceiptStop{ProductionMessage(19)};
        }
        db::Table head(folder_, rcT(P1::table_));
        head.open();
        if (isNew_) {
            purchase = int(documents::takeNextNumber({folder_, rcT(P1::table_), {}, {}, rcT(P1::FaktNr)}));
        } else {
            if (!head.findKey({purchase})) throw ReceiptStop{QStringLiteral("klaida Pirkim2"), SaveResult::Failed};
            // Confirmed by another station meanwhile: never received twice.
            if (head.field(P1::TPoz).asString().trimmed() == QLatin1String("T")) throw ReceiptStop{ProductionMessage(10)};
            removeRange(folder_, GR::table_, {storedNumber_, storedDate_});
            removeRange(folder_, P2::table_, {purchase});
        }

        // The purchase header.
        {
            QString supplierName;
            db::Table suppliers(folder_, rcT(ddf::Pirktiek::table_));
            suppliers.open(db::OpenMode::ReadOnly);
            const bool supplierFound = suppliers.findKey({tiek});
            if (supplierFound) supplierName = suppliers.field(ddf::Pirktiek::TPav).asString();
            const bool found = head.findKey({purchase});
            db::EditGuard row(head, found ? db::EditGuard::Start::Edit : db::EditGuard::Start::Insert);
            if (!found) {
                head.field(P1::FaktNr).setAsInteger(purchase);
                head.field(P1::Gpoz).setAsString(QStringLiteral("G"));
                head.field(P1::TpKodas).setAsInteger(tiek);
                head.field(P1::TPav).setAsString(supplierName);
                head.field(P1::KData).setAsDate(core::today());
                head.field(P1::Vkursas).setAsFloat(1);
                head.field(P1::Vkiekis).setAsInteger(1);
                head.field(P1::VKodas).setAsInteger(0);
                head.field(P1::BuhPoz).setAsBoolean(false);
            }
            head.field(P1::TFaktNr).setAsString(QString::number(number));
            head.field(P1::FaktD).setAsString(header.date);
            head.field(P1::IsKur).setAsInteger(header.issuingDepartment);
            head.field(P1::DVieta).setAsInteger(header.issuingPerson);
            head.field(P1::PKodas).setAsInteger(header.receivingDepartment);
            head.field(P1::Matats).setAsInteger(header.receivingPerson);
            head.field(P1::Suma).setAsFloat(valueTotal);
            head.field(P1::Vsuma).setAsFloat(valueTotal);
            head.field(P1::SandSuma).setAsFloat(valueTotal);
            head.field(P1::ASuma).setAsFloat(quantityTotal);
            if (confirm) head.field(P1::TPoz).setAsString(QStringLiteral("T"));
            row.post();
        }

        // The lines, and when confirming their lots and applied recipes.
        {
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
            for (const ReceiptLine *line : written) {
                ++lineNo;
                const double kaina = RoundToFormat(line->Kaina, priceFormat);
                const double kiekis = RoundToFormat(line->PrKiekis, quantityFormat);
                const double suma = receiptMoney(line->Suma);
                {
                    db::EditGuard row(t, db::EditGuard::Start::Insert);
                    t.field(P2::FaktNr).setAsInteger(purchase);
                    t.field(P2::EilNr).setAsInteger(lineNo);
                    t.field(P2::PrKodas).setAsInteger(line->PrKodas);
                    t.field(P2::FaktD).setAsString(header.date);
                    if (confirm) t.field(P2::TPoz).setAsString(QStringLiteral("T"));
                    t.field(P2::PrKaina).setAsFloat(kaina);
                    t.field(P2::Vkaina).setAsFloat(kaina);
                    t.field(P2::PirkKaina).setAsFloat(kaina);
                    t.field(P2::PrKiekis).setAsFloat(kiekis);
                    t.field(P2::PrSuma).setAsFloat(suma);
                    t.field(P2::Vsuma).setAsFloat(suma);
                    t.field(P2::Pkodas).setAsInteger(header.receivingDepartment);
                    row.post();
                }
                if (!confirm) continue;
                stock::NewLot lot;
                lot.kind = stock::kProductionLots;
                lot.document = purchase;
                lot.line = lineNo;
                lot.department = header.receivingDepartment;
                lot.goods = line->PrKodas;
                lot.date = header.date;
                lot.quantity = kiekis;
                lot.price = kaina;
                lot.sum = suma;
                lot.user = QString::number(core::session().userId);
                engine->receive(lot);
                for (const RecipeRowRead &r : recipes[line->PrKodas]) {
                    db::EditGuard row(applied, db::EditGuard::Start::Insert);
                    applied.field(GR::FaktNr).setAsInteger(number);
                    applied.field(GR::FaktD).setAsString(header.date);
                    applied.field(GR::GamPrKod).setAsInteger(line->PrKodas);
                    applied.field(GR::Poz).setAsInteger(0);
                    applied.field(GR::MedzKod).setAsInteger(r.MedzKod);
                    applied.field(GR::MedzVnt).setAsString(r.MedzVnt);
                    applied.field(GR::MedzKiek).setAsFloat(RoundToFormat(r.MedzKiek, quantityFormat));
                    applied.field(GR::Kiekis).setAsFloat(RoundToFormat(r.Kiekis, quantityFormat));
                    applied.field(GR::Plansavik).setAsFloat(RoundToFormat(r.cost, priceFormat));
                    row.post();
                }
            }
        }

        // Operation 11: its header only, through the one posting path.
        if (confirm) {
            core::OperationHeader h;
            h.Dtip = 11;
            h.Dnum = purchase;
            h.Odata = h.Rdata = header.date;
            h.Koment = QStringLiteral("Gamyba.Padalinys ") + QString::number(header.receivingDepartment) +
                       QStringLiteral("->") + QString::number(header.issuingDepartment);
            h.Pkodas = QString::number(header.receivingDepartment);
            h.Iskur = QString::number(header.issuingDepartment);
            core::LedgerPosting(folder_).ReplaceOperation(h, {}, core::HeaderFields::Posting);
        }
        documents::raiseTableCounter(folder_, rcT(ddf::Gamparam::table_), rcT(ddf::Gamparam::DokNr), number);
        save.commit(beforeCommit);
    } catch (const ReceiptStop &stop) {
        answers.show(core::Ask::refusal(0, stop.text));
        modified_ = true;
        return stop.result;
    } catch (const db::DbError &e) {
        answers.show(core::Ask::failure(e));
        modified_ = true;
        return SaveResult::Failed;
    }
    purchaseNumber_ = purchase;
    storedNumber_ = number;
    storedDate_ = header.date;
    quantityTotal_ = quantityTotal;
    valueTotal_ = valueTotal;
    confirmed_ = confirm;
    isNew_ = false;
    modified_ = false;
    for (const char *table : {P1::table_, GR::table_, ddf::PrekJud::table_, ddf::Buh1::table_})
        core::noteTableWritten(rcT(table));
    return SaveResult::Saved;
}

bool DeleteProductionReceipt(const QString &dataFolder, int purchaseNumber, const core::Answers &answers) {
    namespace P1 = ddf::pirkim1;
    try {
        db::Transaction tx;
        db::Table head(dataFolder, rcT(P1::table_));
        head.open();
        if (!head.findKey({purchaseNumber}) || head.field(P1::Gpoz).asString().trimmed() != QLatin1String("G")) {
            answers.show(core::Ask::refusal(0, QStringLiteral("Pašalinimas.Klaida")));
            return false;
        }
        if (head.field(P1::TPoz).asString().trimmed().toUpper() == QLatin1String("T")) {
            answers.show(core::Ask::refusal(0, ProductionMessage(10)));
            return false;
        }
        removeRange(dataFolder, P1::table_, {purchaseNumber});
        removeRange(dataFolder, ddf::pirkim2::table_, {purchaseNumber});
        tx.commit();
    } catch (const db::DbError &e) {
        answers.show(core::Ask::failure(e));
        return false;
    }
    core::noteTableWritten(rcT(P1::table_));
    return true;
}

}  // namespace production
