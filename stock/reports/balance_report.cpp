#include "stock/reports/balance_report.h"

#include "core/rounding.h"
#include "core/text_helpers.h"
#include "core/work_progress.h"

#include <algorithm>
#include <cmath>
#include <cstring>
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

// ---------------------------------------------------------------- the packed rows

namespace {

void putText(std::string &to, const QString &text) {
    const QByteArray u = text.toUtf8();
    const quint32 n = quint32(u.size());
    to.append(reinterpret_cast<const char *>(&n), sizeof n);
    to.append(u.constData(), size_t(u.size()));
}

QString takeText(const std::string &from, size_t &at) {
    quint32 n = 0;
    std::memcpy(&n, from.data() + at, sizeof n);
    at += sizeof n;
    const QString text = QString::fromUtf8(from.data() + at, qsizetype(n));
    at += n;
    return text;
}

}  // namespace

void BalanceRowStore::add(const At600Row &r, bool marked) {
    Packed p;
    p.key[0] = r.Padal;
    p.key[1] = r.PrGrupe;
    p.key[2] = r.PrKodas;
    p.key[3] = r.OpKodas;
    p.key[4] = r.EilNr;
    p.flags = quint8((r.Kiekis ? 1 : 0) | (r.Kaina ? 2 : 0) | (marked ? 4 : 0));
    p.quantity = r.Kiekis.value_or(0);
    p.price = r.Kaina.value_or(0);
    p.value = r.Suma;
    p.text = texts_.size();
    putText(texts_, r.Pavadinimas);
    putText(texts_, r.Mvnt);
    putText(texts_, r.PrKodasTxt);
    rows_.push_back(p);
}

At600Row BalanceRowStore::at(size_t i) const {
    const Packed &p = rows_.at(i);
    At600Row r;
    r.Padal = p.key[0];
    r.PrGrupe = p.key[1];
    r.PrKodas = p.key[2];
    r.OpKodas = p.key[3];
    r.EilNr = p.key[4];
    if (p.flags & 1)
        r.Kiekis = p.quantity;
    if (p.flags & 2)
        r.Kaina = p.price;
    r.Suma = p.value;
    size_t at = size_t(p.text);
    r.Pavadinimas = takeText(texts_, at);
    r.Mvnt = takeText(texts_, at);
    r.PrKodasTxt = takeText(texts_, at);
    return r;
}

void BalanceRowStore::sortByKey() {
    std::sort(rows_.begin(), rows_.end(), [](const Packed &a, const Packed &b) {
        return std::lexicographical_compare(std::begin(a.key), std::end(a.key), std::begin(b.key), std::end(b.key));
    });
}

void BalanceRowStore::removeMarked() {
    rows_.erase(std::remove_if(rows_.begin(), rows_.end(), [](const Packed &p) { return (p.flags & 4) != 0; }),
                rows_.end());
    // The texts of the rows removed stay in the buffer: a few per item.
}

void BalanceRowStore::clear() {
    rows_.clear();
    rows_.shrink_to_fit();
    texts_.clear();
    texts_.shrink_to_fit();
}

// ---------------------------------------------------------------- the rows

struct BalanceRows::Impl {
    BalanceParams p;
    DepartmentNames departments;
    double threshold = 0.001;
    int documentsFrom = 0;  // 0: every document
    BalanceRules rules;
    // The rows of department and group totals, and those of the item walked.
    struct Rows {
        std::vector<At600Row> rows;
        std::unordered_map<BalKey, size_t, BalKeyHash> index;
        void clear() {
            rows.clear();
            index.clear();
        }
    } totals, item;
    std::optional<int> itemCode;
    BalanceRowStore store;

    Impl(const BalanceParams &params, const QString &dataFolder) : p(params), departments(dataFolder) {}

    Rows &rowsOf(const BalKey &k) { return k.c == 0 ? totals : item; }
    At600Row *find(const BalKey &k) {
        Rows &r = rowsOf(k);
        const auto it = r.index.find(k);
        return it == r.index.end() ? nullptr : &r.rows[it->second];
    }
    At600Row &append(At600Row row, bool indexed) {
        Rows &r = rowsOf(balKeyOf(row));
        if (indexed)
            r.index.emplace(balKeyOf(row), r.rows.size());
        r.rows.push_back(std::move(row));
        return r.rows.back();
    }
    void average(At600Row &r) const {
        if (r.Kiekis && aboveThreshold(*r.Kiekis, threshold))
            r.Kaina = r.Suma / *r.Kiekis;
    }
    // The rows of an item go to the store once the walk is past it (the
    // rows of the next item start); the item's rows in a department or group
    // where its balance is zero are marked for the removal.
    void startItem(int code) {
        if (itemCode && *itemCode == code)
            return;
        finishItem();
        itemCode = code;
    }
    void finishItem() {
        // Strictly inside the thousandth in decimal terms: a balance of 0.001
        // left by a difference (1.001 - 1) stays.
        constexpr double limit = 0.001 * (1 - 1e-9);
        std::vector<std::pair<int, int>> zero;
        for (const At600Row &r : item.rows)
            if (r.isItem() && r.Kiekis && *r.Kiekis > -limit && *r.Kiekis < limit)
                zero.emplace_back(r.Padal, r.PrGrupe);
        for (const At600Row &r : item.rows)
            store.add(r, std::find(zero.begin(), zero.end(), std::pair(r.Padal, r.PrGrupe)) != zero.end());
        item.clear();
        itemCode.reset();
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
    d->startItem(item.code);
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
    d->startItem(item.code);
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

BalanceRowStore BalanceRows::takeStore() {
    d->finishItem();
    for (const At600Row &r : d->totals.rows)
        d->store.add(r, false);
    d->totals.clear();
    BalanceRowStore out = std::move(d->store);
    d->store = BalanceRowStore();
    out.sortByKey();
    return out;
}

std::vector<At600Row> BalanceRows::takeSorted() {
    const BalanceRowStore store = takeStore();
    std::vector<At600Row> out;
    out.reserve(store.size());
    for (size_t i = 0; i < store.size(); ++i)
        out.push_back(store.at(i));
    return out;
}

// ---------------------------------------------------------------- the report

StockBalanceReport::StockBalanceReport(BalanceParams params) : p_(std::move(params)) {}

StockBalanceReport::~StockBalanceReport() = default;

double StockBalanceReport::zeroThreshold() const { return stock::zeroThreshold(p_.decimals.purchasePrice); }

std::vector<At600Row> StockBalanceReport::rows() const {
    std::vector<At600Row> out;
    out.reserve(rows_.size());
    for (size_t i = 0; i < rows_.size(); ++i)
        out.push_back(rows_.at(i));
    return out;
}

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
    // All goods read each line table once in its own order (a walk through
    // the goods index fetches each line from another page: three times
    // slower on the 1,000,000-line company); a range of goods through the
    // goods index.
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
    purchases.reset();
    sales.reset();
    writeOffs.reset();
    movements.reset();
    rows_ = build_->takeStore();
    build_.reset();
    cancelled_ = !completed;
    if (completed) {
        // A cancel keeps the zero balances of the items walked.
        if (!p_.showEmptyRows && !p_.showAllMoved)
            rows_.removeMarked();
        totals_ = t;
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
