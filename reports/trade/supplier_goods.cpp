#include "reports/trade/supplier_goods.h"

#include "core/company_settings.h"
#include "core/excel_handover.h"
#include "core/rounding.h"
#include "core/text_helpers.h"
#include "ddf/names.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/db/table.h"
#include "platform/excel/workbook.h"
#include "platform/text/cp1257.h"
#include "reports/trade/journal_rows.h"
#include "reports/trade/journal_sql.h"
#include "stock/lot.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <memory>
#include <tuple>

namespace trade {

namespace {

inline constexpr char kSgKlientas[] = "Klientas";
inline constexpr char kSgKategorija[] = "Kliento kategorija";
inline constexpr char kSgGrupe[] = "Grupė";
inline constexpr char kSgAgentas[] = "Agentas";

constexpr int kSgCodeUpper = 2147483640;
constexpr int kSgSmallUpper = 32760;

}  // namespace

QStringList supplierGoodsGroupings() {
    return {QString(), QString::fromUtf8(kSgKlientas), QString::fromUtf8(kSgKategorija), QString::fromUtf8(kSgGrupe),
            QString::fromUtf8(kSgAgentas)};
}

int traceSupplier(int kind, int number, int line, int goods,
                  const std::function<std::optional<int>(int invoice)> &purchaseSupplier,
                  const std::function<std::optional<LotSource>(int number, int line, int goods)> &movementSource) {
    QSet<QPair<int, int>> visited;
    for (;;) {
        if (kind == stock::kPurchaseLots) return purchaseSupplier(number).value_or(-1);
        // A return or production lot came from no supplier.
        if (stock::IsReceiptLot(kind)) return -1;
        // A movement line visited before would never end the trace.
        if (visited.contains({number, line})) return -1;
        visited.insert({number, line});
        const std::optional<LotSource> source = movementSource(number, line, goods);
        if (!source) return -1;
        kind = source->kind;
        number = source->number;
        line = source->line;
    }
}

QStringList supplierGoodsTitles(bool salesPrice) {
    if (salesPrice)
        return {QStringLiteral("     Kodas"),   QStringLiteral("                     Pavadinimas"),
                QStringLiteral("Vnt."),         QStringLiteral("    Kiekis"),
                QStringLiteral("Kaina be PVM"), QStringLiteral("Suma be PVM"),
                QStringLiteral("Kaina su PVM"), QStringLiteral("Suma su PVM")};
    return {QStringLiteral("     Kodas"), QStringLiteral("                       Pavadinimas"), QStringLiteral("Vnt."),
            QStringLiteral("       Kiekis"), QStringLiteral("       Kaina"), QStringLiteral("       Suma")};
}

QString supplierGoodsCell(const SupplierGoodsResult &r, const SupplierGoodsRow &row, int column) {
    const int width = r.salesPrice ? 11 : 12;
    const auto num = [&](const std::optional<double> &v, int decimals) {
        return v ? core::PadNumberLeft(fixedNumber(*v, decimals), width) : QString();
    };
    const int priceDecimals = r.salesPrice ? r.salePriceDecimals : r.purchasePriceDecimals;
    switch (column) {
    case 0: return row.code;
    case 1: return row.name;
    case 2: return row.unit;
    case 3: return num(row.quantity, r.quantityDecimals);
    case 4: return num(row.price, priceDecimals);
    case 5: return num(row.sum, 2);
    case 6: return r.salesPrice ? num(row.priceVat, r.salePriceDecimals) : QString();
    case 7: return r.salesPrice ? num(row.sumVat, 2) : QString();
    default: return QString();
    }
}

QString supplierGoodsTotal(double value) { return core::PadNumberLeft(fixedNumber(value, 2), 15); }

namespace {

struct LinkRow {
    int goods = 0, faktNr = 0, client = 0;
    QString date, termType, invoiceType, buyer, group;
    double quantity = 0, amount = 0;
    int lotNr = 0, lotLine = 0, kind = 0;
    bool hasLine = false;
    int eilNr2 = 0;
    bool departmentFound = false;
    int department = 0;
    QString goodsName, unit;
    bool goodsFound = false;
};

enum LinkCol { lGoods, lFaktNr, lDate, lQty, lAmount, lClient, lTerm, lType, lLot, lLine, lKind, lLine2, lBuyer,
               lGroup, lReceiptDept, lMovementDept, lName, lUnit, lFound, lCount };

// A sales line as the sales-price window reads it.
struct PriceLine {
    int goods = 0, faktNr = 0, eilNr = 0;
    double kaina = 0, quantity = 0, amount = 0, vat = 0, rate2 = 0;
};

struct Totals {
    double quantity = 0, sum = 0, vat = 0;
};

class SupplierBuild {
public:
    SupplierBuild(const SupplierGoodsParams &p, SupplierGoodsResult &r, core::WorkProgress *progress)
        : p_(p), r_(r), progress_(progress), folder_(p.dataFolder) {}
    void run();

private:
    bool is(const char *g) const { return grouping_ == QString::fromUtf8(g); }
    void labels();
    QString clientName(int code);
    void readPriceLines();
    bool passes(const LinkRow &l);
    int supplierOf(const LinkRow &l);
    void addPortion(const LinkRow &l);
    void itemLine(const LinkRow &first);
    void heading();
    void closeGroup(int advanceBy);
    SupplierGoodsRow &row() {
        if (r_.rows.size() <= cur_) r_.rows.resize(cur_ + 1);
        return r_.rows[cur_];
    }
    // Each row passed over is a row of the grid, blank when nothing was written.
    void advance(size_t n = 1) {
        for (size_t i = 0; i < n; ++i) {
            row();
            ++cur_;
        }
    }

    const SupplierGoodsParams &p_;
    SupplierGoodsResult &r_;
    core::WorkProgress *progress_;
    QString folder_;
    QString grouping_;
    bool grouped_ = false, detailed_ = false, totalsOnly_ = false;
    IntRange supplier_, supplierCategory_, department_;
    size_t cur_ = 0;
    Totals item_, group_;
    double groupVat_ = 0;
    QString currentGroup_;
    bool pending_ = true;
    std::vector<PriceLine> priceLines_;
    std::unique_ptr<db::Table> invoices_, movements_, clients_;
    QHash<QString, int> suppliers_;  // each lot key traced once
    QHash<int, std::optional<int>> categories_;
    std::unique_ptr<KeyedNames> dictionary_, names_;
};

QString SupplierBuild::clientName(int code) {
    if (!names_) names_ = std::make_unique<KeyedNames>(folder_, QLatin1String(ddf::Pirktiek::table_), QStringLiteral("TPav"));
    return names_->find({code}).value_or(QString());
}

void SupplierBuild::labels() {
    const auto t = [](const QString &s) { return s.trimmed(); };
    r_.caption = QString::fromUtf8(p_.salesPrice ? kSupplierGoodsPriceCaption : kSupplierGoodsCostCaption);
    r_.labelLaikotarpis = QStringLiteral("Ataskaitinis laikotarpis: ") + p_.periodText;
    r_.labelTiekejas = QStringLiteral("Tiekėjas: ") + (t(p_.supplier).isEmpty() ? QStringLiteral("Visi;") : t(p_.supplier));
    if (supplier_.single()) r_.labelTiekejas += QStringLiteral("  ") + clientName(supplier_.from);
    if (supplierCategory_.set) r_.labelTiekejas += QStringLiteral("  Kategorija:") + t(p_.supplierCategory);
    r_.labelPreke = QStringLiteral("Prekė:") + (t(p_.goods).isEmpty() ? QStringLiteral("Visos;") : t(p_.goods));
    r_.labelGrupe = QStringLiteral("Grupė:") + (t(p_.group).isEmpty() ? QStringLiteral("Visos;") : t(p_.group));
    r_.labelPadalinys =
        QStringLiteral("Padalinys: ") + (t(p_.department).isEmpty() ? QStringLiteral("Visi;") : t(p_.department));
    if (!t(p_.agent).isEmpty()) r_.labelPadalinys += QStringLiteral("  Agentas:") + t(p_.agent);
    if (!p_.salesPrice) {
        r_.labelPirkejas = QStringLiteral("Pirkėjas:");
        const IntRange buyer = parseIntRange(p_.buyer, kSgCodeUpper);
        if (buyer.set) {
            r_.labelPirkejas += t(p_.buyer);
            if (buyer.single()) r_.labelPirkejas += QStringLiteral("  ") + clientName(buyer.from);
        }
        if (!t(p_.buyerCategory).isEmpty()) r_.labelPirkejas += QStringLiteral("  Kategorija:") + t(p_.buyerCategory);
        r_.buyerFilter = buyer.set || !t(p_.buyerCategory).isEmpty();
    }
}

void SupplierBuild::readPriceLines() {
    using namespace ddf;
    const db::SqlTable h(folder_, QLatin1String(pard1::table_), QStringLiteral("pard1"));
    const db::SqlTable l(folder_, QLatin1String(pard2::table_), QStringLiteral("l"));
    const db::SqlTable v(folder_, QLatin1String(pvm::table_), QStringLiteral("pvm"));
    journalsql::Statement st;
    st.select = QStringLiteral("l.PrKodas, pard1.FaktNr, l.EilNr, l.Kaina, l.PrKiekis, l.PrSuma, l.PVMsuma, pvm.PVMPr2");
    st.from = h.from() + QStringLiteral(" JOIN ") + l.from() + QStringLiteral(" ON ") +
              l.where(QStringLiteral("FaktNr"), QStringLiteral("="), h.field(QStringLiteral("FaktNr"))) +
              QStringLiteral(" LEFT JOIN ") + v.from() + QStringLiteral(" ON ") +
              v.where(QStringLiteral("PVMKod"), QStringLiteral("="), l.field(QStringLiteral("PVM")));
    st.where = h.between(QStringLiteral("FaktD"), QStringLiteral(":datap"), QStringLiteral(":datag")) +
               QStringLiteral(" AND pard1.TPoz = 'T'");
    st.bind(QStringLiteral("datap"), p_.dateFrom);
    st.bind(QStringLiteral("datag"), p_.dateTo);
    st.order = QStringLiteral("l.PrKodas, pard1.FaktNr, l.EilNr");
    db::Query q(folder_);
    st.open(q);
    for (; !q.eof(); q.next()) {
        PriceLine pl;
        pl.goods = q.value(0).toInt();
        pl.faktNr = q.value(1).toInt();
        pl.eilNr = q.value(2).toInt();
        pl.kaina = q.value(3).toDouble();
        pl.quantity = q.value(4).toDouble();
        pl.amount = q.value(5).toDouble();
        pl.vat = q.value(6).toDouble();
        pl.rate2 = q.value(7).toDouble();
        priceLines_.push_back(pl);
    }
}

int SupplierBuild::supplierOf(const LinkRow &l) {
    const QString key = QStringLiteral("%1/%2/%3/%4").arg(l.kind).arg(l.lotNr).arg(l.lotLine).arg(l.goods);
    const auto cached = suppliers_.constFind(key);
    if (cached != suppliers_.constEnd()) return *cached;
    using namespace ddf;
    const auto purchase = [&](int invoice) -> std::optional<int> {
        if (!invoices_) {
            invoices_ = std::make_unique<db::Table>(folder_, QLatin1String(pirkim1::table_));
            invoices_->open();
        }
        if (!invoices_->findKey({invoice})) return std::nullopt;
        return int(invoices_->field(QLatin1String(pirkim1::TpKodas)).asInteger());
    };
    const auto movement = [&](int number, int line, int goods) -> std::optional<LotSource> {
        if (!movements_) {
            movements_ = std::make_unique<db::Table>(folder_, QLatin1String(pvid2::table_));
            movements_->open();
            movements_->setIndex(QStringLiteral("NrEilnrPrkodas"));
        }
        movements_->setRange({number, line, goods}, {number, line, goods});
        movements_->first();
        std::optional<LotSource> source;
        if (!movements_->eof())
            source = LotSource{int(movements_->field(QLatin1String(pvid2::Dtipas)).asInteger()),
                               int(movements_->field(QLatin1String(pvid2::FaktNr)).asInteger()),
                               int(movements_->field(QLatin1String(pvid2::FaktEilnr)).asInteger())};
        movements_->cancelRange();
        return source;
    };
    const int supplier = traceSupplier(l.kind, l.lotNr, l.lotLine, l.goods, purchase, movement);
    suppliers_.insert(key, supplier);
    return supplier;
}

bool SupplierBuild::passes(const LinkRow &l) {
    if (supplier_.set || supplierCategory_.set) {
        const int supplier = supplierOf(l);
        if (supplier_.set && !supplier_.contains(supplier)) return false;
        if (supplierCategory_.set) {
            auto it = categories_.constFind(supplier);
            if (it == categories_.constEnd()) {
                if (!clients_) {
                    clients_ = std::make_unique<db::Table>(folder_, QLatin1String(ddf::Pirktiek::table_));
                    clients_->open();
                }
                std::optional<int> category;
                if (supplier >= 0 && clients_->findKey({supplier}))
                    category = int(clients_->field(QLatin1String(ddf::Pirktiek::PTKat)).asInteger());
                it = categories_.insert(supplier, category);
            }
            // A supplier unknown has no category: the row does not pass.
            if (!*it || !supplierCategory_.contains(**it)) return false;
        }
    }
    // A lot whose receiving document is gone has no department: it does not pass.
    if (department_.set && (!l.departmentFound || !department_.contains(l.department))) return false;
    return true;
}

void SupplierBuild::heading() {
    if (!grouped_ || !pending_) return;
    SupplierGoodsRow &h = row();
    h.kind = SupplierGoodsRow::GroupHeading;
    h.code = currentGroup_;
    if (!dictionary_) {
        using namespace ddf;
        QString table = QLatin1String(Pirktiek::table_), name = QStringLiteral("TPav");
        if (is(kSgKategorija)) table = QLatin1String(pirktiekkat::table_), name = QStringLiteral("Pavadinimas");
        else if (is(kSgGrupe)) table = QLatin1String(Lentyna::table_), name = QStringLiteral("LPav");
        else if (is(kSgAgentas)) table = QLatin1String(asmenys::table_), name = QStringLiteral("Pava");
        dictionary_ = std::make_unique<KeyedNames>(folder_, table, name);
    }
    if (const auto key = KeyedNames::number(currentGroup_)) h.name = dictionary_->find({*key}).value_or(QString());
    if (!totalsOnly_) advance();
    pending_ = false;
}

void SupplierBuild::addPortion(const LinkRow &l) {
    if (!passes(l)) return;
    double quantity = l.quantity, sum = l.amount, vat = 0;
    if (p_.salesPrice) {
        quantity = sum = 0;
        auto it = std::lower_bound(priceLines_.begin(), priceLines_.end(), std::make_pair(l.goods, l.faktNr),
                                   [](const PriceLine &pl, const std::pair<int, int> &key) {
                                       return std::make_pair(pl.goods, pl.faktNr) < key;
                                   });
        const int qd = r_.quantityDecimals;
        for (; it != priceLines_.end() && it->goods == l.goods && it->faktNr == l.faktNr; ++it) {
            // A link that names its line counts against that line only.
            if (l.hasLine && it->eilNr != l.eilNr2) continue;
            if (it->rate2 != 0) {
                // A VAT-inclusive line: the portion's share of its net amount and VAT.
                const double share = it->quantity != 0 ? l.quantity / it->quantity : 0;
                sum += (it->amount - it->vat) * share;
                vat += it->vat * share;
            } else {
                sum += core::RoundToDecimals(qd, it->kaina * l.quantity);
                if (it->quantity != 0) vat += core::RoundToDecimals(2, it->vat / it->quantity * l.quantity);
            }
            quantity += l.quantity;
        }
    }
    if (std::fabs(quantity) < 0.000001 && std::fabs(sum) < 0.01) return;
    if (l.termType.trimmed() == QLatin1String("G") || l.invoiceType.trimmed() == QLatin1String("G")) {
        quantity = -quantity;
        sum = -sum;
        vat = -vat;
    }
    item_.quantity += quantity;
    item_.sum += sum;
    item_.vat += vat;
    if (detailed_) {
        if (!p_.salesPrice) heading();
        SupplierGoodsRow &d = row();
        d.kind = SupplierGoodsRow::Detail;
        d.name = QString::number(l.faktNr) + QStringLiteral("  ") + l.date + QStringLiteral("  ") + l.buyer;
        d.quantity = quantity;
        d.price = quantity == 0 ? 0 : sum / quantity;
        d.sum = sum;
        if (p_.salesPrice) {
            d.priceVat = quantity == 0 ? 0 : (sum + vat) / quantity;
            d.sumVat = sum + vat;
        }
        advance();
    }
}

void SupplierBuild::itemLine(const LinkRow &first) {
    if (std::fabs(item_.quantity) < 0.000001 && std::fabs(item_.sum) < 0.01) return;
    const double price = item_.quantity == 0 ? 0 : item_.sum / item_.quantity;
    if (!p_.salesPrice) heading();
    if (!totalsOnly_) {
        SupplierGoodsRow &i = row();
        i.kind = SupplierGoodsRow::Item;
        i.code = QString::number(first.goods);
        i.name = first.goodsFound ? first.goodsName : QStringLiteral("Nerasta");
        i.unit = first.unit;
        i.quantity = item_.quantity;
        i.price = price;
        i.sum = item_.sum;
        if (p_.salesPrice) {
            i.priceVat = item_.quantity == 0 ? 0 : (item_.sum + item_.vat) / item_.quantity;
            i.sumVat = item_.sum + item_.vat;
        }
        advance();
    }
    group_.quantity += item_.quantity;
    group_.sum += item_.sum;
    groupVat_ += item_.sum + item_.vat;
    r_.total += item_.sum;
    r_.totalVat += item_.sum + item_.vat;
    if (detailed_) advance();
}

void SupplierBuild::closeGroup(int advanceBy) {
    // At cost a group of 0.009 or less gets no total line.
    if (p_.salesPrice || std::fabs(group_.sum) > 0.009) {
        SupplierGoodsRow &t = row();
        if (t.kind == SupplierGoodsRow::Empty) t.kind = SupplierGoodsRow::GroupTotal;
        t.quantity = group_.quantity;
        t.sum = group_.sum;
        if (p_.salesPrice) t.sumVat = groupVat_;
        advance(size_t(advanceBy));
    }
}

void SupplierBuild::run() {
    using namespace ddf;
    const auto &company = core::companySettings().company;
    r_.salesPrice = p_.salesPrice;
    r_.quantityDecimals = company.Pr_Kiek;
    r_.purchasePriceDecimals = company.Pirk_Kain;
    r_.salePriceDecimals = company.Pard_Kain;
    grouping_ = p_.grouping;
    // The sales-price window has no agent grouping.
    grouped_ = is(kSgKlientas) || is(kSgKategorija) || is(kSgGrupe) || (!p_.salesPrice && is(kSgAgentas));
    detailed_ = p_.form == 1;
    totalsOnly_ = p_.form == 2;
    supplier_ = parseIntRange(p_.supplier, kSgCodeUpper);
    supplierCategory_ = parseIntRange(p_.supplierCategory, kSgSmallUpper);
    department_ = parseIntRange(p_.department, kSgSmallUpper);
    labels();
    if (p_.salesPrice) readPriceLines();

    const db::SqlTable h(folder_, QLatin1String(pard1::table_), QStringLiteral("pard1"));
    const db::SqlTable k(folder_, QLatin1String(pard4::table_), QStringLiteral("k"));
    const db::SqlTable m(folder_, QLatin1String(Mter::table_), QStringLiteral("mter"));
    const db::SqlTable c(folder_, QLatin1String(Pirktiek::table_), QStringLiteral("pirktiek"));
    const db::SqlTable g(folder_, QLatin1String(prekes::table_), QStringLiteral("prekes"));
    const db::SqlTable pi(folder_, QLatin1String(pirkim2::table_), QStringLiteral("pi"));
    const db::SqlTable pv(folder_, QLatin1String(Pvid1::table_), QStringLiteral("pv"));
    QString groupField = QStringLiteral("NULL");
    if (is(kSgKlientas)) groupField = QStringLiteral("pard1.TpKodas");
    else if (is(kSgKategorija)) groupField = QStringLiteral("pirktiek.PTKat");
    else if (is(kSgGrupe)) groupField = QStringLiteral("prekes.LNr");
    else if (grouped_) groupField = QStringLiteral("pard1.Agentas");
    const QString kind = QStringLiteral("coalesce(k.Dtipas, 0)");
    const QString receipt = QStringLiteral("(%1 IN (%2, %3, %4))")
                                .arg(kind)
                                .arg(stock::kPurchaseLots)
                                .arg(stock::kSalesReturnLots)
                                .arg(stock::kProductionLots);
    QStringList cols(lCount);
    cols[lGoods] = QStringLiteral("k.Prkodas");
    cols[lFaktNr] = QStringLiteral("pard1.FaktNr");
    cols[lDate] = QStringLiteral("pard1.FaktD");
    cols[lQty] = QStringLiteral("k.Prkiekis");
    cols[lAmount] = QStringLiteral("k.Prsuma");
    cols[lClient] = QStringLiteral("pard1.TpKodas");
    cols[lTerm] = QStringLiteral("mter.Tipas");
    cols[lType] = QStringLiteral("pard1.Tipas");
    cols[lLot] = QStringLiteral("k.Pirknr");
    cols[lLine] = QStringLiteral("k.Eilnr");
    cols[lKind] = kind;
    cols[lLine2] = QStringLiteral("k.EilNr2");
    cols[lBuyer] = QStringLiteral("pard1.TPav");
    cols[lGroup] = groupField;
    const bool departments = department_.set;
    cols[lReceiptDept] = departments ? QStringLiteral("pi.Pkodas") : QStringLiteral("NULL");
    cols[lMovementDept] = departments ? QStringLiteral("pv.Gavejas") : QStringLiteral("NULL");
    cols[lName] = QStringLiteral("prekes.PrPav");
    cols[lUnit] = QStringLiteral("prekes.Vienet");
    cols[lFound] = QStringLiteral("prekes.PrKodas");
    journalsql::Statement st;
    st.select = cols.join(QStringLiteral(", "));
    st.from = h.from() + QStringLiteral(" JOIN ") + k.from() + QStringLiteral(" ON ") +
              k.where(QStringLiteral("Faktnr"), QStringLiteral("="), h.field(QStringLiteral("FaktNr"))) +
              QStringLiteral(" LEFT JOIN ") + m.from() + QStringLiteral(" ON ") +
              m.where(QLatin1String(Mter::Kodas), QStringLiteral("="), h.field(QStringLiteral("MTerm"))) +
              QStringLiteral(" LEFT JOIN ") + c.from() + QStringLiteral(" ON ") +
              c.where(QLatin1String(Pirktiek::Tpkodas), QStringLiteral("="), h.field(QStringLiteral("TpKodas"))) +
              QStringLiteral(" LEFT JOIN ") + g.from() + QStringLiteral(" ON ") +
              g.where(QStringLiteral("PrKodas"), QStringLiteral("="), k.field(QStringLiteral("Prkodas")));
    if (departments)
        st.from += QStringLiteral(" LEFT JOIN ") + pi.from() + QStringLiteral(" ON ") + receipt + QStringLiteral(" AND ") +
                   pi.where(QStringLiteral("FaktNr"), QStringLiteral("="), k.field(QStringLiteral("Pirknr"))) +
                   QStringLiteral(" AND ") +
                   pi.where(QStringLiteral("EilNr"), QStringLiteral("="), k.field(QStringLiteral("Eilnr"))) +
                   QStringLiteral(" AND ") +
                   pi.where(QStringLiteral("PrKodas"), QStringLiteral("="), k.field(QStringLiteral("Prkodas"))) +
                   QStringLiteral(" LEFT JOIN ") + pv.from() + QStringLiteral(" ON NOT ") + receipt +
                   QStringLiteral(" AND ") + pv.where(QStringLiteral("Nr"), QStringLiteral("="), k.field(QStringLiteral("Pirknr")));
    st.where = h.between(QStringLiteral("FaktD"), QStringLiteral(":datap"), QStringLiteral(":datag")) +
               QStringLiteral(" AND pard1.TPoz = 'T'");
    st.bind(QStringLiteral("datap"), p_.dateFrom);
    st.bind(QStringLiteral("datag"), p_.dateTo);
    int n = 0;
    const auto range = [&](const QString &field, const QString &typed, int upper) {
        const IntRange r = parseIntRange(typed, upper);
        if (!r.set) return;
        const QString lo = QStringLiteral("s%1").arg(n++), hi = QStringLiteral("s%1").arg(n++);
        st.where += QStringLiteral(" AND %1 >= :%2 AND %1 <= :%3").arg(field, lo, hi);
        st.bind(lo, r.from);
        st.bind(hi, r.to);
    };
    range(QStringLiteral("k.Prkodas"), p_.goods, kSgCodeUpper);
    range(QStringLiteral("prekes.LNr"), p_.group, kSgSmallUpper);
    if (!p_.salesPrice) {
        range(QStringLiteral("pard1.TpKodas"), p_.buyer, kSgCodeUpper);
        range(QStringLiteral("pirktiek.PTKat"), p_.buyerCategory, kSgSmallUpper);
    }
    range(QStringLiteral("pard1.Agentas"), p_.agent, kSgSmallUpper);
    st.order = (grouped_ ? groupField + QStringLiteral(", ") : QString()) +
               (p_.salesPrice ? QStringLiteral("k.Prkodas, pard1.FaktNr, k.EilNr2")
                              : QStringLiteral("k.Prkodas, pard1.FaktD, pard1.FaktNr")) +
               QStringLiteral(", k.Pirknr, k.Eilnr");

    db::Query q(folder_);
    const qint64 total = st.count(q);
    st.open(q);
    qint64 pos = 0;
    std::optional<LinkRow> cur;
    const auto fetch = [&] {
        if (q.eof()) {
            cur.reset();
            return;
        }
        LinkRow l;
        const auto text = [&](int col) { return q.value(col).isNull() ? QString() : q.value(col).toString(); };
        l.goods = q.value(lGoods).toInt();
        l.faktNr = q.value(lFaktNr).toInt();
        l.date = q.value(lDate).toString();
        l.quantity = q.value(lQty).toDouble();
        l.amount = q.value(lAmount).toDouble();
        l.client = q.value(lClient).toInt();
        l.termType = text(lTerm);
        l.invoiceType = text(lType);
        l.lotNr = q.value(lLot).toInt();
        l.lotLine = q.value(lLine).toInt();
        l.kind = q.value(lKind).toInt();
        l.hasLine = !q.value(lLine2).isNull();
        l.eilNr2 = q.value(lLine2).toInt();
        l.buyer = text(lBuyer);
        l.group = text(lGroup);
        const bool receiptLot = stock::IsReceiptLot(l.kind);
        const QVariant dept = q.value(receiptLot ? lReceiptDept : lMovementDept);
        l.departmentFound = !dept.isNull();
        l.department = dept.toInt();
        l.goodsFound = !q.value(lFound).isNull();
        l.goodsName = text(lName).trimmed();
        l.unit = text(lUnit).trimmed();
        cur = l;
        q.next();
        ++pos;
    };
    fetch();
    core::WorkProgressScope progress(progress_, QString::fromUtf8(kBusyCaption), total);
    if (cur) currentGroup_ = cur->group;
    while (cur) {
        if (progress.stepAndCancelled(pos)) {
            r_.cancelled = true;
            return;
        }
        const LinkRow first = *cur;
        item_ = {};
        if (grouped_ && first.group != currentGroup_) {
            closeGroup(1);
            currentGroup_ = first.group;
            group_ = {};
            groupVat_ = 0;
            pending_ = true;
        }
        if (p_.salesPrice) heading();
        while (cur && cur->goods == first.goods && (!grouped_ || cur->group == currentGroup_)) {
            if (progress.stepAndCancelled(pos)) {
                r_.cancelled = true;
                return;
            }
            addPortion(*cur);
            fetch();
        }
        itemLine(first);
    }
    if (grouped_) {
        if (p_.salesPrice) heading();
        closeGroup(2);
    }
}

}  // namespace

SupplierGoodsResult BuildSupplierGoods(const SupplierGoodsParams &p, core::WorkProgress *progress) {
    SupplierGoodsResult r;
    SupplierBuild(p, r, progress).run();
    return r;
}

QByteArray supplierGoodsCsv(const SupplierGoodsResult &r, const QString &companyHeading, const QString &today) {
    const QString eol = QStringLiteral("\r\n");
    QString text = companyHeading + eol + today + u';' + r.caption + u';' + eol + r.labelLaikotarpis + eol +
                   r.labelTiekejas + eol + r.labelPadalinys + QStringLiteral(";;;") + r.labelGrupe + eol + eol;
    const QStringList titles = supplierGoodsTitles(r.salesPrice);
    for (const QString &t : titles) text += t.trimmed() + u';';
    text += eol;
    for (const SupplierGoodsRow &row : r.rows) {
        for (int c = 0; c < titles.size(); ++c) text += supplierGoodsCell(r, row, c).trimmed() + u';';
        text += eol;
    }
    text += QStringLiteral(";;;;;") + fixedNumber(r.total, 2) + u';' + eol;
    return text::toCp1257(text);
}

QString ExportSupplierGoodsToExcel(const SupplierGoodsResult &r) {
    using excel::Range;
    excel::Workbook wb = core::StartExcel(QStringLiteral("Tiekeju parduotos prekes"));
    excel::Sheet &sheet = wb.activeSheet();
    const int columns = r.salesPrice ? 8 : 6;
    sheet.setText(1, 1, r.labelLaikotarpis);
    sheet.setText(1, 4, r.labelPadalinys);
    sheet.setText(2, 2, r.caption);
    sheet.setText(3, 1, r.labelTiekejas);
    sheet.setText(3, 4, r.labelGrupe);
    sheet.setVerticalAlignment(Range(4, 1, 4, columns), excel::VerticalAlignment::Center);
    sheet.setRowHeight(4, 25);
    sheet.setBorders(Range(4, 1, 4, columns), excel::Outline | excel::InsideVertical);
    sheet.setBold(Range(1, 1, 4, columns));
    const QString formats[8] = {QString(),
                                QString(),
                                QString(),
                                core::decimalsMask(r.quantityDecimals),
                                core::decimalsMask(r.salesPrice ? r.salePriceDecimals : r.purchasePriceDecimals),
                                QStringLiteral("0.00"),
                                core::decimalsMask(r.salePriceDecimals),
                                QStringLiteral("0.00")};
    const auto put = [&](int row, const QStringList &cells) {
        for (int c = 0; c < 3; ++c)
            if (!cells.value(c).isEmpty()) sheet.setText(row, c + 1, cells.value(c));
        for (int c = 3; c < columns; ++c) {
            sheet.setNumberFormat(Range(row, c + 1), formats[c]);
            const QString v = cells.value(c).trimmed();
            if (!v.isEmpty()) sheet.setValue(row, c + 1, v);
        }
    };
    put(4, supplierGoodsTitles(r.salesPrice));
    int row = 5;
    for (const SupplierGoodsRow &sr : r.rows) {
        QStringList cells;
        for (int c = 0; c < columns; ++c) cells << supplierGoodsCell(r, sr, c);
        put(row++, cells);
    }
    sheet.setText(row, 5, QStringLiteral("Iš viso:"));
    sheet.setNumberFormat(Range(row, 6), QStringLiteral("0.00"));
    sheet.setNumber(row, 6, r.total);
    if (r.salesPrice) {
        sheet.setNumberFormat(Range(row, 8), QStringLiteral("0.00"));
        sheet.setNumber(row, 8, r.totalVat);
    }
    sheet.setColumnWidth(1, 8);
    sheet.setColumnWidth(2, 40);
    sheet.setColumnWidth(3, 6);
    for (int c = 4; c <= columns; ++c) sheet.setColumnWidth(c, r.salesPrice ? 12 : 11);
    return core::FinishExcel(wb, r.salesPrice ? QStringLiteral("TIEKPARDPREKESPARDKAINA") : QStringLiteral("TIEKPARDPREKES"));
}

}  // namespace trade
