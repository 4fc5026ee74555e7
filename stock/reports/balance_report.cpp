#include "stock/reports/balance_report.h"

#include "core/rounding.h"
#include "core/text_helpers.h"
#include "core/work_progress.h"

#include <algorithm>
#include <functional>
#include <tuple>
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

namespace {

// The entries of a line into out (at most two: a movement's sides); their
// number. No allocation: the walk calls it for every line.
int entriesOf(BalancePass pass, const DocLine &l, const BalanceRules &rules, BalanceEntry out[2]) {
    if (l.date > rules.date)
        return 0;
    const bool confirmed = l.lineMark != MarkBlank || l.headMark != MarkBlank;
    const bool returned = l.returnTerm;
    BalanceEntry &e = out[0];
    e = BalanceEntry();
    switch (pass) {
    case BalancePass::Purchases:
        e.department = l.department();
        if (!rules.departments.contains(e.department) || !confirmed)
            return 0;
        e.quantity = l.quantity;
        e.price = l.price;
        e.value = r2(l.amount) + r2(l.costShare);
        if (returned) {  // without its share of the additional costs
            e.quantity = -e.quantity;
            e.value = -r2(l.amount);
        }
        if (rules.texts)
            e.text = balCut(balDocText(" Pi.", l, QString::number(e.department)));
        return 1;
    case BalancePass::Sales:
        e.department = l.department();
        if (l.notStocked || !rules.departments.contains(e.department) || !confirmed || l.returnDocument)
            return 0;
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
        return 1;
    case BalancePass::WriteOffs:
        e.department = l.headDepartment;
        if (l.lineMark != MarkT || !rules.departments.contains(e.department))
            return 0;
        e.quantity = l.quantity;
        e.price = l.price;
        e.value = r2(l.amount);
        e.balanceSign = -1;
        if (rules.texts)
            e.text = balCut(balPaddedText("Nu.", l, QString::number(e.department)));
        return 1;
    case BalancePass::Movements: {
        const bool sends = l.sender != -99 && rules.departments.contains(l.sender);
        const bool receives = rules.departments.contains(l.receiver);
        if ((!sends && !receives) || !confirmed)
            return 0;
        e.quantity = l.quantity;
        e.price = l.price;
        e.value = r2(l.amount);
        if (rules.texts) {
            const QString sender = l.sender == -99 ? QStringLiteral("UL") : QString::number(l.sender);
            e.text = balCut(balPaddedText("VJ.", l, sender + QStringLiteral("->") + QString::number(l.receiver)));
        }
        if (!sends) {
            e.department = l.receiver;
            return 1;
        }
        if (receives) {
            out[1] = e;
            out[1].department = l.receiver;
        }
        e.department = l.sender;
        e.balanceSign = e.ownSign = -1;
        return receives ? 2 : 1;
    }
    }
    return 0;
}

}  // namespace

std::vector<BalanceEntry> balanceEntries(BalancePass pass, const DocLine &l, const BalanceRules &rules) {
    BalanceEntry e[2];
    const int n = entriesOf(pass, l, rules, e);
    return std::vector<BalanceEntry>(e, e + n);
}

// ---------------------------------------------------------------- the packed rows

namespace {

void putText(std::string &to, const QString &text) {
    const QByteArray u = text.toUtf8();
    const quint32 n = quint32(u.size());
    to.append(reinterpret_cast<const char *>(&n), sizeof n);
    to.append(u.constData(), size_t(u.size()));
}

QString takeText(const char *from, size_t &at) {
    quint32 n = 0;
    std::memcpy(&n, from + at, sizeof n);
    at += sizeof n;
    const QString text = QString::fromUtf8(from + at, qsizetype(n));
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
    // The three texts of a row stand together in one block; a full block is
    // left as it is (a buffer that grows by doubling would hold twice the
    // texts for a moment).
    std::string &one = scratch_;
    one.clear();
    putText(one, r.Pavadinimas);
    putText(one, r.Mvnt);
    putText(one, r.PrKodasTxt);
    if (texts_.empty() || texts_.back().size() + one.size() > kTextBlock) {
        texts_.emplace_back();
        texts_.back().reserve(std::max(kTextBlock, one.size()));
    }
    p.text = (quint64(texts_.size() - 1) << 32) | quint64(texts_.back().size());
    texts_.back().append(one);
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
    const char *block = texts_[size_t(p.text >> 32)].data();
    size_t at = size_t(p.text & 0xffffffffu);
    r.Pavadinimas = takeText(block, at);
    r.Mvnt = takeText(block, at);
    r.PrKodasTxt = takeText(block, at);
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

void BalanceRowStore::reserve(size_t rows) { rows_.reserve(rows); }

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
    BalanceEntry entries[2];
    for (const DocLine &l : lines) {
        const int n = entriesOf(pass, l, d->rules, entries);
        for (int i = 0; i < n; ++i) {
            const BalanceEntry &e = entries[i];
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

void BalanceRows::reserve(size_t rows) { d->store.reserve(rows); }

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

namespace {

// What the balance needs of a line read whole, kept small (a year of a busy
// company is a million lines): the header's values with it, its texts by
// the scan's pointer.
struct KeptLine {
    qint32 goods, date, number, lineNo;
    qint32 a, b;  // the line's and the header's department; a movement's sender and receiver
    quint8 lineMark, headMark, flags;
    const DocTexts *texts;
    double quantity, price, amount, costShare;
};
constexpr quint8 kReturnDocument = 1, kReturnTerm = 2, kNotStocked = 4;

// One family's lines in the order the walk takes them: by goods, then date,
// number and line, ties in the order read.
class KeptLines {
public:
    KeptLines(const QString &dataFolder, DocFamily family, const QString &lastDate, bool texts)
        : family_(family), scan_(dataFolder, family, lastDate, texts) {
        lines_.reserve(scan_.rowsToReserve());
        const bool moves = family == DocFamily::Movements;
        scan_.run([this, moves](const DocLine &l) {
            KeptLine k;
            k.goods = l.goods;
            k.date = l.date;
            k.number = qint32(l.number);
            k.lineNo = qint32(l.lineNo);
            k.a = moves ? l.sender : l.lineDepartment;
            k.b = moves ? l.receiver : l.headDepartment;
            k.lineMark = l.lineMark;
            k.headMark = l.headMark;
            k.flags = quint8((l.returnDocument ? kReturnDocument : 0) | (l.returnTerm ? kReturnTerm : 0) |
                             (l.notStocked ? kNotStocked : 0));
            k.texts = l.texts;
            k.quantity = l.quantity;
            k.price = l.price;
            k.amount = l.amount;
            k.costShare = l.costShare;
            lines_.push_back(k);
        });
        lines_.shrink_to_fit();
        sort();
    }

    size_t size() const { return lines_.size(); }
    // The lines of the goods item, items asked for in rising order.
    DocLines linesOf(int goods) {
        while (at_ < order_.size() && lines_[order_[at_]].goods < goods)
            ++at_;
        buffer_.clear();
        const bool moves = family_ == DocFamily::Movements;
        for (; at_ < order_.size() && lines_[order_[at_]].goods == goods; ++at_) {
            const KeptLine &k = lines_[order_[at_]];
            DocLine &l = buffer_.emplace_back();
            l.goods = k.goods;
            l.date = k.date;
            l.number = k.number;
            l.lineNo = k.lineNo;
            if (moves) {
                l.sender = k.a;
                l.receiver = k.b;
            } else {
                l.lineDepartment = k.a;
                l.headDepartment = k.b;
            }
            l.lineMark = DocMark(k.lineMark);
            l.headMark = DocMark(k.headMark);
            l.returnDocument = (k.flags & kReturnDocument) != 0;
            l.returnTerm = (k.flags & kReturnTerm) != 0;
            l.notStocked = (k.flags & kNotStocked) != 0;
            l.texts = k.texts;
            l.quantity = k.quantity;
            l.price = k.price;
            l.amount = k.amount;
            l.costShare = k.costShare;
        }
        return buffer_;
    }

private:
    // By goods through 64-bit keys (goods, position), then each item's few
    // lines by date, number and line, stably.
    void sort() {
        const size_t n = lines_.size();
        std::vector<quint64> keys(n);
        for (size_t i = 0; i < n; ++i)
            keys[i] = (quint64(quint32(lines_[i].goods) ^ 0x80000000u) << 32) | quint64(i);
        std::sort(keys.begin(), keys.end());
        order_.resize(n);
        for (size_t i = 0; i < n; ++i)
            order_[i] = quint32(keys[i]);
        keys = {};
        const auto before = [this](quint32 x, quint32 y) {
            const KeptLine &a = lines_[x], &b = lines_[y];
            return std::tie(a.date, a.number, a.lineNo) < std::tie(b.date, b.number, b.lineNo);
        };
        for (size_t from = 0; from < n;) {
            size_t to = from + 1;
            while (to < n && lines_[order_[to]].goods == lines_[order_[from]].goods)
                ++to;
            std::stable_sort(order_.begin() + qsizetype(from), order_.begin() + qsizetype(to), before);
            from = to;
        }
    }

    DocFamily family_;
    DocLineScan scan_;  // holds the texts the lines point to
    std::vector<KeptLine> lines_;
    std::vector<quint32> order_;
    size_t at_ = 0;
    std::vector<DocLine> buffer_;
};

}  // namespace

void StockBalanceReport::CalculateBalances(core::WorkProgress *progress) {
    core::WorkProgressScope scope(progress);
    core::WorkProgress &pr = scope.progress();
    rows_.clear();
    totals_.reset();
    build_ = std::make_unique<BalanceRows>(p_, p_.dataFolder);
    BalanceTotals t;
    const qint64 goodsCount = countGoods(p_.dataFolder, p_.goods);
    pr.start(QStringLiteral("Vyksta likučių skaičiavimas..."), goodsCount);
    const bool texts = p_.detail >= 3;
    // All goods read each line table once in its own order, keeping a few
    // values of each line (a walk through the goods index fetches each line
    // from another page: three times slower on the 1,000,000-line company);
    // a range of goods through the goods index.
    using Lines = std::function<DocLines(int)>;
    std::array<Lines, 4> linesOf;
    std::vector<std::unique_ptr<KeptLines>> kept;
    std::vector<std::unique_ptr<DocLineReader>> readers;
    const DocFamily families[] = {DocFamily::Purchases, DocFamily::Sales, DocFamily::WriteOffs, DocFamily::Movements};
    for (size_t f = 0; f < 4; ++f) {
        if (!p_.goods.given) {
            KeptLines *k = kept.emplace_back(std::make_unique<KeptLines>(p_.dataFolder, families[f], p_.date, texts)).get();
            linesOf[f] = [k](int goods) { return k->linesOf(goods); };
        } else {
            DocLineReader *r =
                readers.emplace_back(std::make_unique<DocLineReader>(p_.dataFolder, families[f], p_.goods, p_.date, texts))
                    .get();
            linesOf[f] = [r](int goods) { return r->linesOf(goods); };
        }
    }
    if (texts && !kept.empty()) {
        // A row per counted line (a movement's two per line) and as many
        // again for the item and operation rows of each department or group
        // (up to five per item in each): the store does not grow by
        // doubling, which would hold it twice for a moment. Room reserved
        // and not filled takes no memory.
        size_t lines = 0;
        for (size_t f = 0; f < kept.size(); ++f)
            lines += kept[f]->size() * (f == 3 ? 2 : 1);
        build_->reserve(2 * lines + size_t(std::max<qint64>(goodsCount, 0)) * 5 + 65536);
    }
    GoodsFilter filter{p_.goods, p_.groups, p_.articles};
    const bool completed = walkGoods(p_.dataFolder, filter, pr, [&](const GoodsItem &item) {
        const BalanceRows::PassResult a = CalculatePurchases(item, linesOf[0](item.code));
        if (!a.found && p_.showEmptyRows)
            build_->addEmptyItemRow(item);
        const BalanceRows::PassResult s = CalculateSalesAtCost(item, linesOf[1](item.code));
        const BalanceRows::PassResult w = CalculateWriteOffs(item, linesOf[2](item.code));
        const BalanceRows::PassResult m = CalculateInternalMovements(item, linesOf[3](item.code));
        t.purchases += a.value;
        t.sales += s.value;
        t.writeOffs += w.value;
        t.movements += m.value;
        t.balance += a.value - s.value - w.value + m.value;
    });
    kept.clear();
    readers.clear();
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
