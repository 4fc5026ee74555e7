#include "reports/trade/sales_profit.h"

#include "core/company_settings.h"
#include "core/dates.h"
#include "core/rounding.h"
#include "core/text_helpers.h"
#include "ddf/names.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/db/table.h"
#include "platform/text/cp1257.h"
#include "reports/trade/invoice_journal.h"
#include "reports/trade/journal_rows.h"
#include "reports/trade/journal_sql.h"
#include "stock/lot.h"

#include <QDir>
#include <QFile>
#include <QHash>

#include <algorithm>
#include <cmath>
#include <memory>

namespace trade {

namespace {

inline constexpr char kGroupPreke[] = "Prekė";
inline constexpr char kGroupArtikulas[] = "Artikulas";
inline constexpr char kGroupGrupe[] = "Grupė";
inline constexpr char kGroupVadybininkas[] = "Vadybininkas";

constexpr int kCodeUpper = 2147483640;
constexpr int kSmallUpper = 32760;

QString padded(const QString &text) { return core::PadNumberLeft(text, 12); }

QString fixed(double v, int decimals) {
    QString t = QString::number(v, 'f', decimals);
    // -0.00 is 0.00.
    if (t.startsWith(u'-') && t.toDouble() == 0) t.remove(0, 1);
    return t;
}

}  // namespace

QStringList salesProfitGroupings() {
    return {QString(),
            QString::fromUtf8(kGroupKlientas),
            QString::fromUtf8(kGroupPreke),
            QString::fromUtf8(kGroupGrupe),
            QString::fromUtf8(kGroupPadalinys),
            QString::fromUtf8(kGroupAgentas),
            QString::fromUtf8(kGroupKategorija),
            QString::fromUtf8(kGroupVadybininkas),
            QString::fromUtf8(kGroupArtikulas)};
}

QStringList salesProfitTitles() {
    return {QStringLiteral("    Kodas"),      QStringLiteral("        Pavadinimas"), QStringLiteral("      Kiekis"),
            QStringLiteral("  Pard.kaina"),   QStringLiteral("  Pard.suma"),         QStringLiteral("  Savikaina"),
            QStringLiteral("  Svk.suma"),     QStringLiteral("Pelnas/nuost."),       QString()};
}

QString profitCell(const SalesProfitResult &r, const ProfitRow &row, int column) {
    const auto num = [](const std::optional<double> &v, int decimals) {
        return v ? padded(fixed(*v, decimals)) : QString();
    };
    switch (column) {
    case 0: return row.code;
    case 1: return row.text;
    case 2: return num(row.quantity, r.quantityDecimals);
    case 3: return num(row.price, r.priceDecimals);
    case 4: return num(row.sales, 2);
    case 5:
        if (row.percent) return padded(fixed(*row.percent, 2) + u'%');
        return num(row.unitCost, r.priceDecimals);
    case 6: return num(row.cost, 2);
    case 7: return num(row.profit, 2);
    case 8: return row.buyer;
    default: return QString();
    }
}

int profitLineSign(const QString &invoiceType, const QString &termType) {
    if (invoiceType.trimmed() == QLatin1String("G")) return -1;
    return termType.trimmed() == QLatin1String("G") ? -1 : 1;
}

double profitLineVat(double prSuma, double pvmSuma, double pvmPr2) {
    if (pvmPr2 == 0) return 0;
    if (pvmSuma != 0) return pvmSuma;
    return core::RoundToDecimals(2, prSuma * pvmPr2 / (pvmPr2 + 100));
}

double profitUnitPrice(double prSuma, double vat, double quantity, double pvmPr2, double kaina, double proc, int sign) {
    if (pvmPr2 != 0) return quantity == 0 ? 0 : (prSuma - vat) / quantity;
    return sign > 0 ? kaina + proc * kaina * 0.01 : kaina;
}

double profitPercent(double sales, double cost) { return cost == 0 ? 0 : (sales - cost) / cost * 100; }

namespace {

// One sales line of the period, as the report reads it.
struct SaleLine {
    int faktNr = 0;
    QString faktD;
    QString termType, invoiceType;
    int goods = 0;
    double kaina = 0, proc = 0, quantity = 0, amount = 0, vatAmount = 0, savik = 0, pvmPr2 = 0;
    QString documentNr, buyer;
    std::optional<QString> goodsName;
    bool stocked = false;
    QString group;
};

enum SaleCol {
    sFaktNr, sFaktD, sTermType, sInvoiceType, sGoods, sKaina, sProc, sQuantity, sAmount, sVat, sSavik,
    sPvmPr2, sDocumentNr, sBuyer, sGoodsName, sPoz, sGroup, sCount
};

// A lot link of an invoice's goods item, with what its lot document says.
struct Link {
    int goods = 0, faktNr = 0;
    double quantity = 0, amount = 0;
    int lotNr = 0, lotLine = 0, kind = 0;
    bool receiptFound = false, movementFound = false;
    int receiptDepartment = 0, movementDepartment = 0;
    double receiptPrice = 0;
    QString receiptDate, movementDate;
};

class SaleRows {
public:
    explicit SaleRows(db::Query &q) : q_(q) { fetch(); }
    bool atEnd() const { return !has_; }
    const SaleLine &cur() const { return cur_; }
    qint64 position() const { return pos_; }
    void next() {
        q_.next();
        ++pos_;
        fetch();
    }

private:
    void fetch() {
        has_ = !q_.eof();
        if (!has_) return;
        SaleLine &s = cur_;
        s.faktNr = q_.value(sFaktNr).toInt();
        s.faktD = q_.value(sFaktD).toString();
        s.termType = q_.value(sTermType).toString();
        s.invoiceType = q_.value(sInvoiceType).toString();
        s.goods = q_.value(sGoods).toInt();
        s.kaina = q_.value(sKaina).toDouble();
        s.proc = q_.value(sProc).toDouble();
        s.quantity = q_.value(sQuantity).toDouble();
        s.amount = q_.value(sAmount).toDouble();
        s.vatAmount = q_.value(sVat).toDouble();
        s.savik = q_.value(sSavik).toDouble();
        s.pvmPr2 = q_.value(sPvmPr2).toDouble();
        s.documentNr = q_.value(sDocumentNr).toString();
        s.buyer = q_.value(sBuyer).toString();
        const QVariant name = q_.value(sGoodsName);
        // The goods item's row is missing: its name reads "Nerasta".
        s.goodsName = name.isNull() ? std::nullopt : std::optional<QString>(name.toString().trimmed());
        s.stocked = q_.value(sPoz).toString().trimmed() == QLatin1String("S");
        s.group = q_.value(sGroup).isNull() ? QString() : q_.value(sGroup).toString();
    }
    db::Query &q_;
    SaleLine cur_;
    bool has_ = false;
    qint64 pos_ = 1;
};

struct Sums {
    double quantity = 0, sales = 0, cost = 0;
    void add(const Sums &o) {
        quantity += o.quantity;
        sales += o.sales;
        cost += o.cost;
    }
};

class ProfitBuild {
public:
    ProfitBuild(const SalesProfitParams &p, SalesProfitResult &r, core::WorkProgress *progress)
        : p_(p), r_(r), progress_(progress), folder_(p.dataFolder) {}
    void run();

private:
    void labels();
    void conditions(journalsql::Statement &st, const db::SqlTable &h, const db::SqlTable &k, bool links);
    void readLinks();
    bool plain(core::WorkProgressScope &progress, SaleRows &rows);
    bool grouped(core::WorkProgressScope &progress, SaleRows &rows);
    void addLotCosts(int goods, int faktNr, int sign, bool details);
    ProfitRow &row() {
        if (r_.rows.size() <= cur_) r_.rows.resize(cur_ + 1);
        return r_.rows[cur_];
    }
    void advance(size_t n = 1) {
        row();  // the row exists even when nothing is written on it
        cur_ += n;
    }
    void goodsHeading(ProfitRow &row, const SaleLine &s);
    void salesLine(const SaleLine &s, int sign);
    void itemLine(const SaleLine &s);
    void totals(ProfitRow &row, const Sums &t);
    QString groupName(const QString &value);
    bool isGrouping(const char *name) const { return p_.grouping == QString::fromUtf8(name); }

    const SalesProfitParams &p_;
    SalesProfitResult &r_;
    core::WorkProgress *progress_;
    QString folder_;
    size_t cur_ = 0;
    bool detailed_ = false, totalsOnly_ = false, groupedReport_ = false;
    std::vector<Link> links_;
    Sums item_, group_, grand_;
    double invoiceLines_ = 0, invoiceLinks_ = 0;
    QString currentGroup_;
    std::unique_ptr<db::Table> dictionary_;
    QHash<QString, QString> names_;
};

void ProfitBuild::labels() {
    const auto t = [](const QString &s) { return s.trimmed(); };
    r_.caption = QString::fromUtf8(kSalesProfitCaption);
    if (p_.salesKind == 1) r_.caption += QStringLiteral("  (neatėmus grąžinimų)");
    if (p_.salesKind == 2) r_.caption += QStringLiteral("  (tik grąžinimai)");
    r_.labelLaikotarpis = QStringLiteral("Ataskaitinis laikotarpis: ") + p_.periodText;
    r_.labelKlientas = QStringLiteral("Klientas: ") + (t(p_.client).isEmpty() ? QStringLiteral("Visi;") : t(p_.client));
    if (!t(p_.supplier).isEmpty()) r_.labelKlientas += QStringLiteral("  Tiekėjas:") + t(p_.supplier);
    if (!t(p_.category).isEmpty()) r_.labelKlientas += QStringLiteral("  Kategorija:") + t(p_.category);
    r_.labelPreke = QStringLiteral("Prekė: ") + (t(p_.goods).isEmpty() ? QStringLiteral("Visos;") : t(p_.goods));
    if (!t(p_.article).isEmpty()) r_.labelPreke += t(p_.article);
    r_.labelGrupe = QStringLiteral("Grupė: ") + (t(p_.group).isEmpty() ? QStringLiteral("Visos;") : t(p_.group));
    r_.labelPadalinys =
        QStringLiteral("Padalinys: ") + (t(p_.department).isEmpty() ? QStringLiteral("Visi;") : t(p_.department));
    if (!t(p_.agent).isEmpty()) r_.labelAgentas = QStringLiteral("Agentas: ") + t(p_.agent);
    if (!t(p_.manager).isEmpty()) {
        if (!r_.labelAgentas.isEmpty()) r_.labelAgentas += QStringLiteral(";   ");
        r_.labelAgentas += QStringLiteral("Vadybininkas: ") + t(p_.manager);
    }
}

// The filters both statements share (agent, client, category, manager), and
// for the sales lines the department, goods, kind and goods filters. Every
// value is bound.
void ProfitBuild::conditions(journalsql::Statement &st, const db::SqlTable &h, const db::SqlTable &k, bool links) {
    int n = 0;
    const auto range = [&](const QString &field, const QString &typed, int upper) {
        const IntRange r = parseIntRange(typed, upper);
        if (!r.set) return;
        const QString lo = QStringLiteral("r%1").arg(n++), hi = QStringLiteral("r%1").arg(n++);
        st.where += QStringLiteral(" AND %1 >= :%2 AND %1 <= :%3").arg(field, lo, hi);
        st.bind(lo, r.from);
        st.bind(hi, r.to);
    };
    range(h.field(QStringLiteral("Agentas")), p_.agent, kCodeUpper);
    range(h.field(QStringLiteral("TpKodas")), p_.client, kCodeUpper);
    range(k.field(QLatin1String(ddf::Pirktiek::PTKat)), p_.category, kSmallUpper);
    range(k.field(QStringLiteral("Vadybininkas")), p_.manager, kCodeUpper);
    if (links) return;
    const IntRange d = parseIntRange(p_.department, kSmallUpper);
    if (d.set) {
        st.bind(QStringLiteral("d1"), d.from);
        st.bind(QStringLiteral("d2"), d.to);
        if (p_.subDepartments)
            st.where += QStringLiteral(" AND ((l.PKodas >= :d1 AND l.PKodas <= :d2) OR "
                                       "(padal.PagrPadalinys >= :d1 AND padal.PagrPadalinys <= :d2))");
        else st.where += QStringLiteral(" AND l.PKodas >= :d1 AND l.PKodas <= :d2");
    }
    range(QStringLiteral("l.PrKodas"), p_.goods, kCodeUpper);
    if (p_.salesKind == 1) st.where += QStringLiteral(" AND (mter.Tipas <> 'G' OR pard1.MTerm IS NULL)");
    if (p_.salesKind == 2) st.where += QStringLiteral(" AND mter.Tipas = 'G'");
    range(QStringLiteral("prekes.LNr"), p_.group, kSmallUpper);
    if (!p_.article.trimmed().isEmpty()) {
        QString text = p_.article.trimmed(), from, to;
        core::SplitCodeRange(&text, 255, &from, 255, &to, 255);
        st.where += QStringLiteral(" AND prekes.Artikulas >= :a1 AND prekes.Artikulas <= :a2");
        st.bind(QStringLiteral("a1"), from);
        st.bind(QStringLiteral("a2"), to);
    }
    range(QStringLiteral("prekes.Tiekejas"), p_.supplier, kCodeUpper);
    if (p_.goodsKind == 1) st.where += QStringLiteral(" AND lentyna.Poz = 'S'");
    if (p_.goodsKind == 2) st.where += QStringLiteral(" AND (lentyna.Poz <> 'S' OR lentyna.Poz IS NULL)");
}

// The lot links of the period's invoices with their lot documents, in goods
// and invoice order: one statement, located per invoice and item.
void ProfitBuild::readLinks() {
    using namespace ddf;
    const db::SqlTable h(folder_, QLatin1String(pard1::table_), QStringLiteral("pard1"));
    const db::SqlTable k(folder_, QLatin1String(Pirktiek::table_), QStringLiteral("pirktiek"));
    const db::SqlTable l(folder_, QLatin1String(pard4::table_), QStringLiteral("l"));
    const db::SqlTable pi(folder_, QLatin1String(pirkim2::table_), QStringLiteral("pi"));
    const db::SqlTable pv(folder_, QLatin1String(Pvid1::table_), QStringLiteral("pv"));
    const QString kind = QStringLiteral("coalesce(%1, 0)").arg(l.field(QStringLiteral("Dtipas")));
    const QString receipt = QStringLiteral("(%1 IN (%2, %3, %4))")
                                .arg(kind)
                                .arg(stock::kPurchaseLots)
                                .arg(stock::kSalesReturnLots)
                                .arg(stock::kProductionLots);
    journalsql::Statement st;
    st.select = QStringLiteral("l.Prkodas, l.Faktnr, l.Prkiekis, l.Prsuma, l.Pirknr, l.Eilnr, %1, "
                               "pi.FaktNr, pi.Pkodas, pi.PrKaina, pi.FaktD, pv.Nr, pv.Gavejas, pv.Data")
                    .arg(kind);
    st.from = h.from() + QStringLiteral(" JOIN ") + l.from() + QStringLiteral(" ON ") +
              l.where(QStringLiteral("Faktnr"), QStringLiteral("="), h.field(QStringLiteral("FaktNr"))) +
              QStringLiteral(" LEFT JOIN ") + k.from() + QStringLiteral(" ON ") +
              k.where(QLatin1String(Pirktiek::Tpkodas), QStringLiteral("="), h.field(QStringLiteral("TpKodas"))) +
              QStringLiteral(" LEFT JOIN ") + pi.from() + QStringLiteral(" ON ") + receipt + QStringLiteral(" AND ") +
              pi.where(QStringLiteral("FaktNr"), QStringLiteral("="), l.field(QStringLiteral("Pirknr"))) +
              QStringLiteral(" AND ") +
              pi.where(QStringLiteral("EilNr"), QStringLiteral("="), l.field(QStringLiteral("Eilnr"))) +
              QStringLiteral(" LEFT JOIN ") + pv.from() + QStringLiteral(" ON NOT ") + receipt +
              QStringLiteral(" AND ") + pv.where(QStringLiteral("Nr"), QStringLiteral("="), l.field(QStringLiteral("Pirknr")));
    st.where = h.between(QStringLiteral("FaktD"), QStringLiteral(":datap"), QStringLiteral(":datag"));
    st.bind(QStringLiteral("datap"), p_.dateFrom);
    st.bind(QStringLiteral("datag"), p_.dateTo);
    conditions(st, h, k, true);
    st.order = QStringLiteral("l.Prkodas, l.Faktnr");
    db::Query q(folder_);
    st.open(q);
    for (; !q.eof(); q.next()) {
        Link k;
        k.goods = q.value(0).toInt();
        k.faktNr = q.value(1).toInt();
        k.quantity = q.value(2).toDouble();
        k.amount = q.value(3).toDouble();
        k.lotNr = q.value(4).toInt();
        k.lotLine = q.value(5).toInt();
        k.kind = q.value(6).toInt();
        k.receiptFound = !q.value(7).isNull();
        k.receiptDepartment = q.value(8).toInt();
        k.receiptPrice = q.value(9).toDouble();
        k.receiptDate = q.value(10).toString();
        k.movementFound = !q.value(11).isNull();
        k.movementDepartment = q.value(12).toInt();
        k.movementDate = q.value(13).toString();
        links_.push_back(std::move(k));
    }
    q.close();
}

void ProfitBuild::goodsHeading(ProfitRow &row, const SaleLine &s) {
    row.code = QString::number(s.goods);
    row.text = s.goodsName ? *s.goodsName : QStringLiteral("Nerasta");
    row.goodsCode = s.goods;
}

void ProfitBuild::salesLine(const SaleLine &s, int sign) {
    ProfitRow &row = this->row();
    row.kind = ProfitRow::SalesLine;
    const double vat = profitLineVat(s.amount, s.vatAmount, s.pvmPr2);
    row.text = s.faktD + QStringLiteral("  -  ") + QString::number(s.faktNr) + QStringLiteral("  -  ") + s.documentNr;
    row.quantity = s.quantity * sign;
    row.price = profitUnitPrice(s.amount, vat, s.quantity, s.pvmPr2, s.kaina, s.proc, sign);
    row.sales = (s.amount - vat) * sign;
    row.buyer = s.buyer;
    if (sign < 0) {
        row.unitCost = s.savik;
        row.cost = sign * s.quantity * s.savik;
    }
    advance();
}

void ProfitBuild::totals(ProfitRow &row, const Sums &t) {
    row.quantity = t.quantity;
    row.sales = t.sales;
    row.percent = profitPercent(t.sales, t.cost);
    row.cost = t.cost;
    row.profit = t.sales - t.cost;
}

void ProfitBuild::itemLine(const SaleLine &s) {
    if (!totalsOnly_) {
        ProfitRow &row = this->row();
        row.kind = ProfitRow::ItemLine;
        const double q = item_.quantity;
        // A detailed report without grouping has its goods heading above.
        if (!detailed_ || groupedReport_) goodsHeading(row, s);
        row.quantity = q;
        row.price = q == 0 ? 0 : item_.sales / q;
        row.sales = item_.sales;
        row.unitCost = q == 0 ? 0 : item_.cost / q;
        row.cost = item_.cost;
        row.profit = item_.sales - item_.cost;
        advance();
    }
    group_.add(item_);
    grand_.add(item_);
}

void ProfitBuild::addLotCosts(int goods, int faktNr, int sign, bool details) {
    auto it = std::lower_bound(links_.begin(), links_.end(), std::make_pair(goods, faktNr),
                               [](const Link &l, const std::pair<int, int> &key) {
                                   return std::make_pair(l.goods, l.faktNr) < key;
                               });
    const bool byDepartment = isGrouping(kGroupPadalinys);
    for (; it != links_.end() && it->goods == goods && it->faktNr == faktNr; ++it) {
        const Link &l = *it;
        invoiceLinks_ += l.quantity * sign;
        // A receipt lot (purchase, sales return, production) is a line of
        // pirkim2; only a movement lot is a movement of pvid1.
        const bool receipt = stock::IsReceiptLot(l.kind);
        double unitCost = 0;
        int department = -1;
        QString date;
        if (receipt) {
            if (l.receiptFound) {
                department = l.receiptDepartment;
                unitCost = l.receiptPrice;
                date = l.receiptDate;
            }
        } else {
            if (l.movementFound) {
                department = l.movementDepartment;
                date = l.movementDate;
            }
            if (l.quantity != 0) unitCost = l.amount / l.quantity;
        }
        if (byDepartment && QString::number(department) != currentGroup_) continue;
        if (details) {
            ProfitRow &row = this->row();
            row.kind = ProfitRow::LotPortion;
            row.text = core::PadNumberLeft((receipt ? QStringLiteral("Pi.") : QStringLiteral("Pv.")) +
                                               QString::number(l.lotNr) + QStringLiteral("  ") + date,
                                           15);
            row.quantity = l.quantity;
            row.unitCost = unitCost;
            row.cost = l.amount;
            advance();
        }
        // A return is costed from its own unit cost: its links are listed only.
        if (sign > 0) item_.cost += l.amount;
    }
}

// Without grouping: an item after another, in the detailed form with its
// sales lines, lot portions and the error list.
bool ProfitBuild::plain(core::WorkProgressScope &progress, SaleRows &rows) {
    const int qd = r_.quantityDecimals;
    while (!rows.atEnd()) {
        const SaleLine first = rows.cur();
        item_ = {};
        if (detailed_) {
            ProfitRow &h = row();
            h.kind = ProfitRow::GoodsHeading;
            goodsHeading(h, first);
            advance();
        }
        while (!rows.atEnd() && rows.cur().goods == first.goods) {
            if (progress.stepAndCancelled(rows.position())) return false;
            const int sign = profitLineSign(rows.cur().invoiceType, rows.cur().termType);
            const int faktNr = rows.cur().faktNr;
            invoiceLines_ = invoiceLinks_ = 0;
            while (!rows.atEnd() && rows.cur().faktNr == faktNr && rows.cur().goods == first.goods) {
                const SaleLine &s = rows.cur();
                const int lineSign = profitLineSign(s.invoiceType, s.termType);
                const double vat = profitLineVat(s.amount, s.vatAmount, s.pvmPr2);
                item_.quantity += s.quantity * lineSign;
                invoiceLines_ += s.quantity * lineSign;
                item_.sales += (s.amount - vat) * lineSign;
                if (lineSign < 0) item_.cost -= core::RoundToDecimals(2, s.savik * s.quantity);
                if (detailed_) salesLine(s, lineSign);
                rows.next();
            }
            if (detailed_) {
                addLotCosts(first.goods, faktNr, sign, true);
                if (first.stocked && sign != -1 && std::fabs(invoiceLines_ - invoiceLinks_) > 0.000001)
                    r_.errors << QStringLiteral("Fakt.numeris:  %1   Preke:  %2  Pard2:%3  Pard4:%4")
                                     .arg(faktNr)
                                     .arg(first.goods)
                                     .arg(fixed(invoiceLines_, qd), fixed(invoiceLinks_, qd));
            } else if (sign > 0) {
                addLotCosts(first.goods, faktNr, sign, false);
            }
        }
        itemLine(first);
    }
    return true;
}

QString ProfitBuild::groupName(const QString &value) {
    const auto cached = names_.constFind(value);
    if (cached != names_.constEnd()) return *cached;
    using namespace ddf;
    if (!dictionary_) {
        QString table = QLatin1String(Pirktiek::table_), index;
        if (isGrouping(kGroupPadalinys)) table = QLatin1String(Padal::table_);
        else if (isGrouping(kGroupPreke)) table = QLatin1String(prekes::table_);
        else if (isGrouping(kGroupArtikulas)) {
            table = QLatin1String(prekes::table_);
            index = QStringLiteral("Artikulas");
        } else if (isGrouping(kGroupGrupe)) table = QLatin1String(Lentyna::table_);
        else if (isGrouping(kGroupAgentas) || isGrouping(kGroupVadybininkas)) table = QLatin1String(asmenys::table_);
        else if (isGrouping(kGroupKategorija)) table = QLatin1String(pirktiekkat::table_);
        dictionary_ = std::make_unique<db::Table>(folder_, table);
        dictionary_->open();
        if (!index.isEmpty()) dictionary_->setIndex(index);
    }
    QString name;
    bool ok = true;
    QVariant key = value;
    if (!isGrouping(kGroupArtikulas)) {
        const int number = value.toInt(&ok);
        key = number;
    }
    if (ok && !value.isEmpty() && dictionary_->findKey({key})) name = dictionary_->fieldByPos(1).asString().trimmed();
    names_.insert(value, name);
    return name;
}

// Grouped: a heading, the item lines and a total for each group value.
bool ProfitBuild::grouped(core::WorkProgressScope &progress, SaleRows &rows) {
    currentGroup_ = rows.atEnd() ? QString() : rows.cur().group;
    bool pending = true;
    while (!rows.atEnd()) {
        if (rows.cur().group != currentGroup_) {
            ProfitRow &t = row();
            if (t.kind == ProfitRow::Empty) t.kind = ProfitRow::GroupTotal;
            totals(t, group_);
            advance();
            currentGroup_ = rows.cur().group;
            group_ = {};
            pending = true;
        }
        if (pending) {
            ProfitRow &h = row();
            h.kind = ProfitRow::GroupHeading;
            h.code = currentGroup_;
            h.text = groupName(currentGroup_);
            if (isGrouping(kGroupPreke)) {
                bool ok = false;
                const int code = currentGroup_.toInt(&ok);
                if (ok) h.goodsCode = code;
            }
            if (!totalsOnly_) advance();
            pending = false;
        }
        while (!rows.atEnd() && rows.cur().group == currentGroup_) {
            const SaleLine first = rows.cur();
            item_ = {};
            while (!rows.atEnd() && rows.cur().goods == first.goods && rows.cur().group == currentGroup_) {
                if (progress.stepAndCancelled(rows.position())) return false;
                const int faktNr = rows.cur().faktNr;
                int sign = 1;
                while (!rows.atEnd() && rows.cur().faktNr == faktNr && rows.cur().goods == first.goods &&
                       rows.cur().group == currentGroup_) {
                    const SaleLine &s = rows.cur();
                    sign = profitLineSign(s.invoiceType, s.termType);
                    item_.quantity += s.quantity * sign;
                    item_.sales += (s.amount - profitLineVat(s.amount, s.vatAmount, s.pvmPr2)) * sign;
                    if (sign < 0) item_.cost -= core::RoundToDecimals(2, s.savik * s.quantity);
                    rows.next();
                }
                if (sign > 0) addLotCosts(first.goods, faktNr, sign, false);
            }
            itemLine(first);
        }
    }
    // The last group's total.
    ProfitRow &t = row();
    if (t.kind == ProfitRow::Empty) t.kind = ProfitRow::GroupTotal;
    totals(t, group_);
    advance(2);
    return true;
}

void ProfitBuild::run() {
    using namespace ddf;
    const auto &company = core::companySettings().company;
    r_.quantityDecimals = company.Pr_Kiek;
    r_.priceDecimals = company.Pirk_Kain;
    r_.form = p_.form;
    detailed_ = p_.form == 1;
    totalsOnly_ = p_.form == 2;
    labels();

    QString groupField;
    if (isGrouping(kGroupKlientas)) groupField = QStringLiteral("pard1.TpKodas");
    else if (isGrouping(kGroupPadalinys)) groupField = QStringLiteral("l.PKodas");
    else if (isGrouping(kGroupPreke)) groupField = QStringLiteral("l.PrKodas");
    else if (isGrouping(kGroupArtikulas)) groupField = QStringLiteral("prekes.Artikulas");
    else if (isGrouping(kGroupGrupe)) groupField = QStringLiteral("prekes.LNr");
    else if (isGrouping(kGroupAgentas)) groupField = QStringLiteral("pard1.Agentas");
    else if (isGrouping(kGroupKategorija)) groupField = QStringLiteral("pirktiek.PTKat");
    else if (isGrouping(kGroupVadybininkas)) groupField = QStringLiteral("pirktiek.Vadybininkas");
    groupedReport_ = !groupField.isEmpty();
    r_.grouped = groupedReport_;

    const db::SqlTable h(folder_, QLatin1String(pard1::table_), QStringLiteral("pard1"));
    const db::SqlTable l(folder_, QLatin1String(pard2::table_), QStringLiteral("l"));
    const db::SqlTable m(folder_, QLatin1String(Mter::table_), QStringLiteral("mter"));
    const db::SqlTable k(folder_, QLatin1String(Pirktiek::table_), QStringLiteral("pirktiek"));
    const db::SqlTable v(folder_, QLatin1String(pvm::table_), QStringLiteral("pvm"));
    const db::SqlTable g(folder_, QLatin1String(prekes::table_), QStringLiteral("prekes"));
    const db::SqlTable s(folder_, QLatin1String(Lentyna::table_), QStringLiteral("lentyna"));
    const db::SqlTable d(folder_, QLatin1String(Padal::table_), QStringLiteral("padal"));
    const bool parents = !p_.department.trimmed().isEmpty() && p_.subDepartments;

    readLinks();

    journalsql::Statement st;
    QStringList cols(sCount);
    cols[sFaktNr] = QStringLiteral("pard1.FaktNr");
    cols[sFaktD] = QStringLiteral("pard1.FaktD");
    cols[sTermType] = QStringLiteral("mter.Tipas");
    cols[sInvoiceType] = QStringLiteral("pard1.Tipas");
    cols[sGoods] = QStringLiteral("l.PrKodas");
    cols[sKaina] = QStringLiteral("l.Kaina");
    cols[sProc] = QStringLiteral("l.Proc");
    cols[sQuantity] = QStringLiteral("l.PrKiekis");
    cols[sAmount] = QStringLiteral("l.PrSuma");
    cols[sVat] = QStringLiteral("l.PVMsuma");
    cols[sSavik] = QStringLiteral("l.Savik");
    cols[sPvmPr2] = QStringLiteral("pvm.PVMPr2");
    cols[sDocumentNr] = QStringLiteral("pard1.DokumentoNr");
    cols[sBuyer] = QStringLiteral("pard1.TPav");
    cols[sGoodsName] = QStringLiteral("prekes.PrPav");
    cols[sPoz] = QStringLiteral("lentyna.Poz");
    cols[sGroup] = groupedReport_ ? groupField : QStringLiteral("NULL");
    st.select = cols.join(QStringLiteral(", "));
    st.from = h.from() + QStringLiteral(" JOIN ") + l.from() + QStringLiteral(" ON ") +
              l.where(QStringLiteral("FaktNr"), QStringLiteral("="), h.field(QStringLiteral("FaktNr"))) +
              QStringLiteral(" LEFT JOIN ") + m.from() + QStringLiteral(" ON ") +
              m.where(QLatin1String(Mter::Kodas), QStringLiteral("="), h.field(QStringLiteral("MTerm"))) +
              QStringLiteral(" LEFT JOIN ") + k.from() + QStringLiteral(" ON ") +
              k.where(QLatin1String(Pirktiek::Tpkodas), QStringLiteral("="), h.field(QStringLiteral("TpKodas"))) +
              QStringLiteral(" LEFT JOIN ") + v.from() + QStringLiteral(" ON ") +
              v.where(QStringLiteral("PVMKod"), QStringLiteral("="), l.field(QStringLiteral("PVM"))) +
              QStringLiteral(" LEFT JOIN ") + g.from() + QStringLiteral(" ON ") +
              g.where(QStringLiteral("PrKodas"), QStringLiteral("="), l.field(QStringLiteral("PrKodas"))) +
              QStringLiteral(" LEFT JOIN ") + s.from() + QStringLiteral(" ON ") +
              s.where(QStringLiteral("Lnr"), QStringLiteral("="), g.field(QStringLiteral("LNr")));
    if (parents)
        st.from += QStringLiteral(" LEFT JOIN ") + d.from() + QStringLiteral(" ON ") +
                   d.where(QStringLiteral("Kodas"), QStringLiteral("="), l.field(QStringLiteral("PKodas")));
    st.where = h.between(QStringLiteral("FaktD"), QStringLiteral(":datap"), QStringLiteral(":datag")) +
               QStringLiteral(" AND pard1.TPoz = 'T'");
    st.bind(QStringLiteral("datap"), p_.dateFrom);
    st.bind(QStringLiteral("datag"), p_.dateTo);
    conditions(st, h, k, false);
    st.order = (groupedReport_ ? groupField + QStringLiteral(", ") : QString()) +
               QStringLiteral("l.PrKodas, pard1.FaktD, pard1.FaktNr, l.EilNr");

    db::Query q(folder_);
    const qint64 total = st.count(q);
    st.open(q);
    SaleRows rows(q);
    bool whole = false;
    {
        core::WorkProgressScope progress(progress_, QString::fromUtf8(kBusyCaption), total);
        whole = groupedReport_ ? grouped(progress, rows) : plain(progress, rows);
    }
    q.close();
    if (detailed_ && !groupedReport_ && !p_.workFolder.isEmpty()) {
        // The error list is rewritten at every detailed run, kept after a cancel.
        r_.errorFile = QDir(p_.workFolder).filePath(QStringLiteral("KlaidosPard.TXT"));
        QFile f(r_.errorFile);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            QString text;
            for (const QString &line : r_.errors) text += line + QStringLiteral("\r\n");
            f.write(text::toCp1257(text));
        }
    }
    if (!whole) {
        r_.cancelled = true;
        return;
    }
    advance();
    ProfitRow &t = row();
    t.kind = ProfitRow::GrandTotal;
    t.text = QStringLiteral("Iš viso:");
    totals(t, grand_);
    advance();
}

}  // namespace

SalesProfitResult BuildSalesProfit(const SalesProfitParams &p, core::WorkProgress *progress) {
    SalesProfitResult r;
    ProfitBuild(p, r, progress).run();
    return r;
}

// ---------------------------------------------------------------- the grid model

SalesProfitModel::SalesProfitModel(const SalesProfitResult &result, QObject *parent)
    : QAbstractTableModel(parent), result_(result), rows_(int(result.rows.size())) {}

void SalesProfitModel::reload() {
    beginResetModel();
    rows_ = int(result_.rows.size());
    endResetModel();
}

int SalesProfitModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : rows_; }

int SalesProfitModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : 9; }

QVariant SalesProfitModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= rows_ || index.column() >= 9) return {};
    const ProfitRow &row = result_.rows[size_t(index.row())];
    const bool number = index.column() >= 2 && index.column() <= 7;
    if (role == Qt::DisplayRole) {
        const QString text = profitCell(result_, row, index.column());
        return number ? text.trimmed() : text;
    }
    if (role == Qt::TextAlignmentRole) return int((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    return {};
}

QVariant SalesProfitModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= 9)
        return QAbstractTableModel::headerData(section, orientation, role);
    return salesProfitTitles().value(section);
}

// ---------------------------------------------------------------- CSV

QByteArray salesProfitCsv(const SalesProfitResult &r, const QString &companyHeading, const QString &today) {
    QString text;
    const QString eol = QStringLiteral("\r\n");
    text += companyHeading + eol;
    text += today + u';' + r.caption + u';' + eol;
    text += r.labelLaikotarpis + eol;
    text += r.labelKlientas + QStringLiteral(";;;") + r.labelPreke + eol;
    text += r.labelPadalinys + QStringLiteral(";;;") + r.labelGrupe + eol;
    text += eol;
    const QStringList titles = salesProfitTitles();
    for (const QString &t : titles) text += t.trimmed() + u';';
    text += eol;
    for (const ProfitRow &row : r.rows) {
        for (int c = 0; c < 9; ++c) text += profitCell(r, row, c).trimmed() + u';';
        text += eol;
    }
    return text::toCp1257(text);
}

}  // namespace trade
