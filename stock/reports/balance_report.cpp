#include "stock/reports/balance_report.h"

#include "core/rounding.h"
#include "core/text_helpers.h"
#include "core/work_progress.h"
#include "platform/db/db_types.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/db/transaction.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace stock {

namespace {

struct BalKey {
    int a, b, c, d, e;
    bool operator==(const BalKey &) const = default;
    bool operator<(const BalKey &o) const {
        return std::tie(a, b, c, d, e) < std::tie(o.a, o.b, o.c, o.d, o.e);
    }
};

struct BalKeyHash {
    size_t operator()(const BalKey &k) const {
        quint64 h = 0xcbf29ce484222325ull;
        for (int v : {k.a, k.b, k.c, k.d, k.e})
            h = (h ^ quint32(v)) * 0x100000001b3ull;
        return size_t(h ^ (h >> 29));
    }
};

BalKey balKeyOf(const At600Row &r) { return {r.Padal, r.PrGrupe, r.PrKodas, r.OpKodas, r.EilNr}; }

const char *const kBalanceCaptions[] = {"    Pirkimai (iš viso):", "    Pardavimai (iš viso):",
                                        "    Nurašymai (iš viso):", "    Vid. judėjimas (iš viso):"};

QString balCut(const QString &text) { return text.left(50); }

QString balDocText(const char *kind, const DocLine &l, const QString &department) {
    return QString::fromLatin1(kind) + QString::number(l.number) + QStringLiteral(" :  ") + dateText(l.date) +
           QStringLiteral(" [") + department + QStringLiteral("] ") + l.partner();
}

QString balPaddedText(const char *kind, const DocLine &l, const QString &departments) {
    return QStringLiteral("  ") + core::PadNumberLeft(QString::fromLatin1(kind) + QString::number(l.number), 12) +
           QStringLiteral(" :  ") + dateText(l.date) + QStringLiteral(" [") + departments + QLatin1Char(']');
}

}  // namespace

// ---------------------------------------------------------------- which lines count

std::vector<BalanceEntry> balanceEntries(BalancePass pass, const DocLine &l, const BalanceRules &rules) {
    std::vector<BalanceEntry> out;
    if (l.date > rules.date)
        return out;
    const bool confirmed = l.lineMark != MarkBlank || l.headMark != MarkBlank;
    const bool returned = l.returnTerm;
    BalanceEntry e;
    switch (pass) {
    case BalancePass::Purchases:
        e.department = l.department();
        if (!rules.departments.contains(e.department) || !confirmed)
            return out;
        e.quantity = l.quantity;
        e.price = l.price;
        e.value = r2(l.amount) + r2(l.costShare);
        if (returned) {  // without its share of the additional costs
            e.quantity = -e.quantity;
            e.value = -r2(l.amount);
        }
        if (rules.texts)
            e.text = balCut(balDocText(" Pi.", l, QString::number(e.department)));
        out.push_back(e);
        break;
    case BalancePass::Sales:
        e.department = l.department();
        if (l.notStocked || !rules.departments.contains(e.department) || !confirmed || l.returnDocument)
            return out;
        e.quantity = l.quantity;
        e.price = core::RoundToDecimals(rules.purchasePriceDecimals, l.price);
        e.value = e.quantity * e.price;
        if (returned) {
            e.quantity = -e.quantity;
            e.value = -e.value;
        }
        e.balanceSign = -1;
        if (rules.texts)
            e.text = balCut(balDocText(" Pa.", l, QString::number(e.department)));
        out.push_back(e);
        break;
    case BalancePass::WriteOffs:
        e.department = l.headDepartment;
        if (l.lineMark != MarkT || !rules.departments.contains(e.department))
            return out;
        e.quantity = l.quantity;
        e.price = l.price;
        e.value = r2(l.amount);
        e.balanceSign = -1;
        if (rules.texts)
            e.text = balCut(balPaddedText("Nu.", l, QString::number(e.department)));
        out.push_back(e);
        break;
    case BalancePass::Movements: {
        const bool sends = l.sender != -99 && rules.departments.contains(l.sender);
        const bool receives = rules.departments.contains(l.receiver);
        if ((!sends && !receives) || !confirmed)
            return out;
        e.quantity = l.quantity;
        e.price = l.price;
        e.value = r2(l.amount);
        if (rules.texts) {
            const QString sender = l.sender == -99 ? QStringLiteral("UL") : QString::number(l.sender);
            e.text = balCut(balPaddedText("VJ.", l, sender + QStringLiteral("->") + QString::number(l.receiver)));
        }
        if (sends) {
            BalanceEntry s = e;
            s.department = l.sender;
            s.balanceSign = s.ownSign = -1;
            out.push_back(s);
        }
        if (receives) {
            e.department = l.receiver;
            out.push_back(e);
        }
        break;
    }
    }
    return out;
}

// ---------------------------------------------------------------- the rows

struct BalanceRows::Impl {
    BalanceParams p;
    DepartmentNames departments;
    double threshold = 0.001;
    int documentsFrom = 0;  // 0: every document
    BalanceRules rules;
    std::vector<At600Row> rows;
    std::unordered_map<BalKey, size_t, BalKeyHash> index;

    Impl(const BalanceParams &params, const QString &dataFolder) : p(params), departments(dataFolder) {}

    At600Row *find(const BalKey &k) {
        const auto it = index.find(k);
        return it == index.end() ? nullptr : &rows[it->second];
    }
    At600Row &append(At600Row row, bool indexed) {
        if (indexed)
            index.emplace(balKeyOf(row), rows.size());
        rows.push_back(std::move(row));
        return rows.back();
    }
    void average(At600Row &r) const {
        if (r.Kiekis && aboveThreshold(*r.Kiekis, threshold))
            r.Kaina = r.Suma / *r.Kiekis;
    }
};

BalanceRows::BalanceRows(const BalanceParams &params, const QString &dataFolder) : d(new Impl(params, dataFolder)) {
    d->threshold = stock::zeroThreshold(params.decimals.purchasePrice);
    d->rules.date = dateNumber(params.date);
    d->documentsFrom = dateNumber(params.documentsFrom);
    d->rules.departments = params.departments;
    d->rules.purchasePriceDecimals = params.decimals.purchasePrice;
    d->rules.texts = params.detail >= 3;
}

BalanceRows::~BalanceRows() = default;

void BalanceRows::post(BalancePass pass, const GoodsItem &item, const BalanceEntry &e, int date, int *documents) {
    const BalanceParams &p = d->p;
    const bool rounded = pass == BalancePass::Purchases;
    const auto add = [rounded](double &sum, double v) { sum = rounded ? r2(sum + v) : sum + v; };
    const double bq = e.quantity * e.balanceSign, bv = e.value * e.balanceSign;
    const double oq = e.quantity * e.ownSign, ov = e.value * e.ownSign;
    const int padal = p.grouping == 2 ? e.department : 0;
    const int group = p.grouping == 1 ? item.group : 0;
    const int passNo = int(pass);

    if (p.grouping == 1 || p.grouping == 2) {
        const BalKey k{padal, group, 0, 0, 0};
        if (At600Row *r = d->find(k)) {
            add(r->Suma, bv);
        } else {
            At600Row t;
            t.Padal = padal;
            t.PrGrupe = group;
            t.PrKodasTxt = QString::number(p.grouping == 1 ? group : padal);
            t.Pavadinimas = balCut(core::UpperCaseLt(p.grouping == 1 ? item.groupName : d->departments.name(padal)));
            t.Suma = bv;
            d->append(std::move(t), true);
        }
    }
    if (p.grouping == 0 || p.detail >= 1) {
        const BalKey k{padal, group, item.code, 0, 0};
        At600Row *r = d->find(k);
        if (r) {
            *r->Kiekis += bq;
            add(r->Suma, bv);
        } else {
            At600Row t;
            t.Padal = padal;
            t.PrGrupe = group;
            t.PrKodas = item.code;
            t.PrKodasTxt = QString::number(item.code);
            t.Pavadinimas = balCut(item.name);
            t.Mvnt = item.unit.left(5);
            t.Kiekis = bq;
            t.Kaina = e.price;
            t.Suma = bv;
            r = &d->append(std::move(t), true);
        }
        d->average(*r);
    }
    if (p.detail >= 2) {
        const BalKey k{padal, group, item.code, kBalanceTotalCode[passNo], 0};
        At600Row *r = d->find(k);
        if (r) {
            *r->Kiekis += oq;
            add(r->Suma, ov);
        } else {
            At600Row t;
            t.Padal = padal;
            t.PrGrupe = group;
            t.PrKodas = item.code;
            t.OpKodas = kBalanceTotalCode[passNo];
            t.Pavadinimas = QString::fromUtf8(kBalanceCaptions[passNo]);
            t.Kiekis = oq;
            t.Kaina = e.price;
            t.Suma = ov;
            r = &d->append(std::move(t), true);
        }
        d->average(*r);
    }
    if (p.detail >= 3 && date >= d->documentsFrom) {
        At600Row t;
        t.Padal = padal;
        t.PrGrupe = group;
        t.PrKodas = item.code;
        t.OpKodas = kBalanceDocumentCode[passNo];
        t.EilNr = ++*documents;
        t.Pavadinimas = e.text;
        t.Kiekis = oq;
        t.Kaina = e.price;
        t.Suma = ov;
        d->append(std::move(t), false);
    }
}

BalanceRows::PassResult BalanceRows::pass(BalancePass pass, const GoodsItem &item, DocLines lines) {
    PassResult result;
    int documents = 0;
    for (const DocLine &l : lines) {
        for (const BalanceEntry &e : balanceEntries(pass, l, d->rules)) {
            result.found = true;
            const int sign = pass == BalancePass::Movements ? e.balanceSign : 1;
            if (pass == BalancePass::Purchases)
                result.value = r2(result.value + e.value);
            else
                result.value += sign * e.value;
            result.quantity += sign * e.quantity;
            post(pass, item, e, l.date, &documents);
        }
    }
    return result;
}

void BalanceRows::addEmptyItemRow(const GoodsItem &item) {
    At600Row t;
    t.PrKodas = item.code;
    t.PrKodasTxt = QString::number(item.code);
    t.Pavadinimas = balCut(item.name);
    t.Mvnt = item.unit.left(5);
    t.Kiekis = 0.0;
    t.Kaina = 0.0;
    t.Suma = 0;
    d->append(std::move(t), true);
}

std::vector<At600Row> BalanceRows::takeSorted() {
    d->index.clear();
    std::vector<At600Row> out = std::move(d->rows);
    d->rows.clear();
    std::sort(out.begin(), out.end(), [](const At600Row &a, const At600Row &b) { return balKeyOf(a) < balKeyOf(b); });
    return out;
}

// ---------------------------------------------------------------- the report

db::TableDef at600Def() {
    using db::FieldType;
    return reportTableDef({{QStringLiteral("Pavadinimas"), FieldType::Alpha, 50},
                           {QStringLiteral("M.vnt."), FieldType::Alpha, 5},
                           {QStringLiteral("Kiekis"), FieldType::Number},
                           {QStringLiteral("Kaina"), FieldType::Number},
                           {QStringLiteral("Suma"), FieldType::Number},
                           {QStringLiteral("PrKodasTxt"), FieldType::Alpha, 15}});
}

StockBalanceReport::StockBalanceReport(BalanceParams params)
    : p_(std::move(params)), table_(new ReportWorkTable(p_.workFolder, QStringLiteral("At600"), at600Def())) {}

StockBalanceReport::~StockBalanceReport() = default;

double StockBalanceReport::zeroThreshold() const { return stock::zeroThreshold(p_.decimals.purchasePrice); }
QString StockBalanceReport::tableName() const { return table_->name(); }
QString StockBalanceReport::tableFolder() const { return table_->folder(); }

BalanceRows::PassResult StockBalanceReport::CalculatePurchases(const GoodsItem &item, DocLines lines) {
    return build_->pass(BalancePass::Purchases, item, lines);
}
BalanceRows::PassResult StockBalanceReport::CalculateSalesAtCost(const GoodsItem &item,
                                                                 DocLines lines) {
    return build_->pass(BalancePass::Sales, item, lines);
}
BalanceRows::PassResult StockBalanceReport::CalculateWriteOffs(const GoodsItem &item, DocLines lines) {
    return build_->pass(BalancePass::WriteOffs, item, lines);
}
BalanceRows::PassResult StockBalanceReport::CalculateInternalMovements(const GoodsItem &item,
                                                                       DocLines lines) {
    return build_->pass(BalancePass::Movements, item, lines);
}

void StockBalanceReport::CalculateBalances(core::WorkProgress *progress) {
    core::WorkProgressScope scope(progress);
    core::WorkProgress &pr = scope.progress();
    rows_.clear();
    totals_.reset();
    build_ = std::make_unique<BalanceRows>(p_, p_.dataFolder);
    BalanceTotals t;
    pr.start(QStringLiteral("Vyksta likučių skaičiavimas..."), countGoods(p_.dataFolder, p_.goods));
    const bool texts = p_.detail >= 3;
    auto purchases = std::make_unique<DocLineReader>(p_.dataFolder, DocFamily::Purchases, p_.goods, p_.date, texts);
    auto sales = std::make_unique<DocLineReader>(p_.dataFolder, DocFamily::Sales, p_.goods, p_.date, texts);
    auto writeOffs = std::make_unique<DocLineReader>(p_.dataFolder, DocFamily::WriteOffs, p_.goods, p_.date, texts);
    auto movements = std::make_unique<DocLineReader>(p_.dataFolder, DocFamily::Movements, p_.goods, p_.date, texts);
    GoodsFilter filter{p_.goods, p_.groups, p_.articles};
    const bool completed = walkGoods(p_.dataFolder, filter, pr, [&](const GoodsItem &item) {
        const BalanceRows::PassResult a = CalculatePurchases(item, purchases->linesOf(item.code));
        if (!a.found && p_.showEmptyRows)
            build_->addEmptyItemRow(item);
        const BalanceRows::PassResult s = CalculateSalesAtCost(item, sales->linesOf(item.code));
        const BalanceRows::PassResult w = CalculateWriteOffs(item, writeOffs->linesOf(item.code));
        const BalanceRows::PassResult m = CalculateInternalMovements(item, movements->linesOf(item.code));
        t.purchases += a.value;
        t.sales += s.value;
        t.writeOffs += w.value;
        t.movements += m.value;
        t.balance += a.value - s.value - w.value + m.value;
    });
    // The lines are no longer needed once the rows are built.
    purchases.reset();
    sales.reset();
    writeOffs.reset();
    movements.reset();
    {
        const std::vector<At600Row> rows = build_->takeSorted();
        build_.reset();
        table_->replaceRows(qint64(rows.size()), [&rows](qint64 i, QVariantList &v) {
            const At600Row &r = rows[size_t(i)];
            const auto opt = [](const std::optional<double> &x) { return x ? QVariant(*x) : QVariant(); };
            v << r.Padal << r.PrGrupe << r.PrKodas << r.OpKodas << r.EilNr << r.Pavadinimas << r.Mvnt << opt(r.Kiekis)
              << opt(r.Kaina) << r.Suma << r.PrKodasTxt;
        });
    }
    cancelled_ = !completed;
    if (completed) {
        if (!p_.showEmptyRows && !p_.showAllMoved)
            removeZeroBalances();
        totals_ = t;
    }
    readBack();
}

void StockBalanceReport::removeZeroBalances() {
    // Strictly inside the thousandth in decimal terms: a balance of 0.001
    // left by a difference (1.001 - 1) stays.
    const double limit = 0.001 * (1 - 1e-9);
    const db::SqlTable w(table_->folder(), table_->name(), QString());
    const auto k = [&w](const char *f) { return QString::fromLatin1(f); };
    db::Query q(table_->folder());
    db::Transaction tr;
    if (p_.grouping == 2 && p_.detail == 1) {
        // Each department's goods rows of a zero balance.
        q.prepare(QStringLiteral("DELETE FROM %1 WHERE %2 <> 0 AND %3 > :lo AND %3 < :hi")
                      .arg(w.from(), w.field(k("PrKodas")), w.field(k("Kiekis"))));
        q.bind(QStringLiteral("lo"), -limit);
        q.bind(QStringLiteral("hi"), limit);
        q.exec();
    } else {
        // Every row of an item row's goods (in its department or group) whose
        // balance is zero.
        q.prepare(QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE %3 <> 0 AND %5 = 0 AND %6 = 0 AND %7 > :lo AND %7 < :hi")
                      .arg(w.field(k("Padal")), w.field(k("PrGrupe")), w.field(k("PrKodas")), w.from(),
                           w.field(k("OpKodas")), w.field(k("EilNr")), w.field(k("Kiekis"))));
        q.bind(QStringLiteral("lo"), -limit);
        q.bind(QStringLiteral("hi"), limit);
        std::vector<std::array<int, 3>> zero;
        for (q.exec(); !q.eof(); q.next())
            zero.push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt()});
        q.prepare(QStringLiteral("DELETE FROM %1 WHERE %2 AND %3 AND %4")
                      .arg(w.from(), w.where(k("Padal"), QStringLiteral("="), QStringLiteral(":a")),
                           w.where(k("PrGrupe"), QStringLiteral("="), QStringLiteral(":b")),
                           w.where(k("PrKodas"), QStringLiteral("="), QStringLiteral(":c"))));
        for (const auto &z : zero) {
            q.bind(QStringLiteral("a"), z[0]);
            q.bind(QStringLiteral("b"), z[1]);
            q.bind(QStringLiteral("c"), z[2]);
            q.exec();
        }
    }
    tr.commit();
}

void StockBalanceReport::readBack() {
    db::Query q(table_->folder());
    q.prepare(table_->selectInKeyOrder());
    rows_.clear();
    const auto opt = [&q](int c) {
        const QVariant v = q.value(c);
        return v.isNull() ? std::optional<double>() : std::optional<double>(v.toDouble());
    };
    for (q.exec(); !q.eof(); q.next()) {
        At600Row r;
        r.Padal = q.value(0).toInt();
        r.PrGrupe = q.value(1).toInt();
        r.PrKodas = q.value(2).toInt();
        r.OpKodas = q.value(3).toInt();
        r.EilNr = q.value(4).toInt();
        r.Pavadinimas = q.value(5).toString();
        r.Mvnt = q.value(6).toString();
        r.Kiekis = opt(7);
        r.Kaina = opt(8);
        r.Suma = q.value(9).toDouble();
        r.PrKodasTxt = q.value(10).toString();
        rows_.push_back(std::move(r));
    }
}

// ---------------------------------------------------------------- labels

QString StockBalanceReport::caption() const {
    return QStringLiteral("Atsargų likučiai ") + p_.date + QStringLiteral(" dienai.");
}

QString StockBalanceReport::goodsLabel() const { return goodsRangeLabel(p_.goods, p_.articles); }
QString StockBalanceReport::groupLabel() const { return groupRangeLabel(p_.groups); }
QString StockBalanceReport::departmentLabel() const { return departmentRangeLabel(p_.departments); }
QString StockBalanceReport::documentsLabel() const { return documentsFromLabel(p_.documentsFrom); }

QString StockBalanceReport::totalText(Total which) const {
    if (!totals_)
        return QString();
    const BalanceTotals &t = *totals_;
    double v = 0;
    switch (which) {
    case Total::Purchases: v = t.purchases; break;
    case Total::Sales: v = t.sales; break;
    case Total::WriteOffs: v = t.writeOffs; break;
    case Total::Movements: v = t.movements; break;
    case Total::Balance: v = t.balance; break;
    }
    return core::PadNumberLeft(fixedText(v, 2), 10);
}

}  // namespace stock
