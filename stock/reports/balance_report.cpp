#include "stock/reports/balance_report.h"

#include "core/rounding.h"
#include "core/text_helpers.h"
#include "core/work_progress.h"
#include "stock/reports/line_order.h"

#include <algorithm>
#include <array>
#include <functional>
#include <map>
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

QString balDocText(const char *kind, qint64 number, int date, const QString &department, const QString &partner) {
    return QString::fromLatin1(kind) + QString::number(number) + QStringLiteral(" :  ") + dateText(date) +
           QStringLiteral(" [") + department + QStringLiteral("] ") + partner;
}

QString balDocText(const char *kind, const DocLine &l, const QString &department) {
    return balDocText(kind, l.number, l.date, department, l.partner());
}

QString balPaddedText(const char *kind, qint64 number, int date, const QString &departments) {
    return QStringLiteral("  ") + core::PadNumberLeft(QString::fromLatin1(kind) + QString::number(number), 12) +
           QStringLiteral(" :  ") + dateText(date) + QStringLiteral(" [") + departments + QLatin1Char(']');
}

QString balPaddedText(const char *kind, const DocLine &l, const QString &departments) {
    return balPaddedText(kind, l.number, l.date, departments);
}

QString balMovementDepartments(int sender, int receiver) {
    const QString from = sender == -99 ? QStringLiteral("UL") : QString::number(sender);
    return from + QStringLiteral("->") + QString::number(receiver);
}

}  // namespace

// ---------------------------------------------------------------- which lines count

// Most amounts already are the double of a number of cents: v * 100
// rounded to a whole k gives v back as k / 100 exactly when v is the double
// nearest to k cents, and the shortest text of such a double has at most
// two decimals, which the rounding leaves as they are.
double balanceR2(double v) {
    const double cents = std::nearbyint(v * 100);
    if (std::fabs(cents) < 1e15 && cents / 100 == v)
        return v;
    return r2(v);
}

namespace {

// The sales lines' cost prices rounded, each distinct price once: a year's
// sales hold a few hundred distinct cost prices in a million lines. The
// rounding is a function of the price's bits alone.
class RoundedPrices {
public:
    explicit RoundedPrices(int decimals) : decimals_(decimals) {}
    double operator()(double price) {
        quint64 bits = 0;
        std::memcpy(&bits, &price, sizeof bits);
        Slot &s = slots_[size_t(((bits ^ (bits >> 31)) * 0x9E3779B97F4A7C15ull) >> (64 - kSlotBits))];
        if (!s.used || s.bits != bits)
            s = {bits, core::RoundToDecimals(decimals_, price), true};
        return s.rounded;
    }

private:
    static constexpr int kSlotBits = 10;
    struct Slot {
        quint64 bits = 0;
        double rounded = 0;
        bool used = false;
    };
    int decimals_;
    std::array<Slot, size_t(1) << kSlotBits> slots_{};
};

// The entries of a line into out (at most two: a movement's sides); their
// number. No allocation: the walk calls it for every line. prices: the
// rounded cost prices met so far, or none.
int entriesOf(BalancePass pass, const DocLine &l, const BalanceRules &rules, BalanceEntry out[2],
              RoundedPrices *prices = nullptr) {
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
        e.value = balanceR2(l.amount) + balanceR2(l.costShare);
        if (returned) {  // without its share of the additional costs
            e.quantity = -e.quantity;
            e.value = -balanceR2(l.amount);
        }
        if (rules.texts)
            e.text = balCut(balDocText(" Pi.", l, QString::number(e.department)));
        return 1;
    case BalancePass::Sales:
        e.department = l.department();
        if (l.notStocked || !rules.departments.contains(e.department) || !confirmed || l.returnDocument)
            return 0;
        e.quantity = l.quantity;
        e.price = prices ? (*prices)(l.price) : core::RoundToDecimals(rules.purchasePriceDecimals, l.price);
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
        e.value = balanceR2(l.amount);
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
        e.value = balanceR2(l.amount);
        if (rules.texts)
            e.text = balCut(balPaddedText("VJ.", l, balMovementDepartments(l.sender, l.receiver)));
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

// ---------------------------------------------------------------- the kept lines

namespace {

// A counted line as the walk needs it: its entry's figures, the order keys
// and what its document row's text is made of (48 bytes: a year of a busy
// company is a million lines). A movement's sides follow from its sender
// and receiver under the department range.
struct BalanceLine {
    qint32 goods, date, number, lineNo;
    qint32 a;  // the entry's department; a movement's sender
    qint32 b;  // a movement's receiver; else the header's partner in the store's list
    double quantity, price, value;
};
static_assert(sizeof(BalanceLine) == 48);

}  // namespace

// The lines of the four families that count, each family's in the order
// the walk takes them: by goods, then date, number and line, ties in the
// order read.
class BalanceLineStore {
public:
    // Reads the family's lines once in the table's own order and keeps
    // those with entries under the rules; the entries kept.
    size_t read(const QString &dataFolder, BalancePass pass, const QString &lastDate, const BalanceRules &rules) {
        Family &f = families_[size_t(pass)];
        static const DocFamily kFamilies[] = {DocFamily::Purchases, DocFamily::Sales, DocFamily::WriteOffs,
                                              DocFamily::Movements};
        const auto scan = std::make_unique<DocLineScan>(dataFolder, kFamilies[size_t(pass)], lastDate, rules.texts);
        using V = DocLineScan::Value;
        switch (pass) {
        case BalancePass::Purchases: scan->leaveOut({V::SalePrice, V::Profit}); break;
        case BalancePass::Sales: scan->leaveOut({V::SalePrice, V::Amount, V::CostShare, V::Profit}); break;
        case BalancePass::WriteOffs:
        case BalancePass::Movements: scan->leaveOut({V::SalePrice, V::CostShare, V::Profit}); break;
        }
        // Room reserved and not filled takes no memory: no copy to shrink.
        f.lines.reserve(scan->rowsToReserve());
        BalanceRules figures = rules;
        figures.texts = false;  // a text is made when its row is read
        const bool moves = pass == BalancePass::Movements;
        size_t entries = 0;
        const DocTexts *lastTexts = nullptr;
        quint32 lastPartner = 0;
        const auto prices = std::make_unique<RoundedPrices>(rules.purchasePriceDecimals);
        scan->run([&](const DocLine &l) {
            BalanceEntry e[2];
            const int n = entriesOf(pass, l, figures, e, prices.get());
            if (n == 0)
                return;
            entries += size_t(n);
            BalanceLine &k = f.lines.emplace_back();
            k.goods = l.goods;
            k.date = l.date;
            k.number = qint32(l.number);
            k.lineNo = qint32(l.lineNo);
            k.b = 0;
            if (moves) {
                k.a = l.sender;
                k.b = l.receiver;
            } else {
                k.a = e[0].department;
            }
            if (rules.texts && !moves) {
                // Each partner's name once: a company has far fewer
                // partners than documents.
                if (l.texts != lastTexts) {
                    lastTexts = l.texts;
                    const QString partner = l.partner();
                    const auto it = partnerIndex_.constFind(partner);
                    if (it != partnerIndex_.constEnd()) {
                        lastPartner = *it;
                    } else {
                        lastPartner = quint32(partners_.size());
                        partners_.push_back(partner);
                        partnerIndex_.insert(partner, lastPartner);
                    }
                }
                k.b = qint32(lastPartner);
            }
            k.quantity = e[0].quantity;
            k.price = e[0].price;
            k.value = e[0].value;
        });
        f.sort();
        return entries;
    }

    // The positions of the item's lines of the family, items asked for in
    // rising order.
    std::span<const quint32> linesOf(BalancePass pass, int goods) {
        Family &f = families_[size_t(pass)];
        while (f.at < f.order.size() && f.lines[f.order[f.at]].goods < goods)
            ++f.at;
        const size_t from = f.at;
        while (f.at < f.order.size() && f.lines[f.order[f.at]].goods == goods)
            ++f.at;
        return std::span<const quint32>(f.order.data() + from, f.at - from);
    }
    const BalanceLine &line(BalancePass pass, quint32 i) const { return families_[size_t(pass)].lines[i]; }

    // A line's reference in a document row (with its side: the sending
    // one of a movement), and the row's text and figures from it.
    static constexpr quint64 kSentSide = quint64(1) << 40;
    static quint64 ref(BalancePass pass, quint32 i) { return (quint64(pass) + 1) << 32 | i; }
    static BalancePass passOf(quint64 ref) { return BalancePass(int((ref >> 32) & 0xff) - 1); }
    const BalanceLine &line(quint64 ref) const { return line(passOf(ref), quint32(ref)); }
    QString text(quint64 ref) const {
        const BalancePass pass = passOf(ref);
        const BalanceLine &l = line(pass, quint32(ref));
        const QString partner = pass != BalancePass::Movements && size_t(quint32(l.b)) < partners_.size()
                                    ? partners_[size_t(quint32(l.b))]
                                    : QString();
        switch (pass) {
        case BalancePass::Purchases: return balCut(balDocText(" Pi.", l.number, l.date, QString::number(l.a), partner));
        case BalancePass::Sales: return balCut(balDocText(" Pa.", l.number, l.date, QString::number(l.a), partner));
        case BalancePass::WriteOffs: return balCut(balPaddedText("Nu.", l.number, l.date, QString::number(l.a)));
        case BalancePass::Movements:
            return balCut(balPaddedText("VJ.", l.number, l.date, balMovementDepartments(l.a, l.b)));
        }
        return QString();
    }

private:
    struct Family {
        core::BigVector<BalanceLine> lines;
        core::BigVector<quint32> order;
        size_t at = 0;
        void sort() { orderLinesByGoods(lines, order); }
    };
    std::array<Family, 4> families_;
    std::vector<QString> partners_;
    QHash<QString, quint32> partnerIndex_;
};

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

namespace {

// A packed row's key, flags and figures (1 quantity set, 2 price set, 4 marked, and more).
template <typename Packed>
void packRow(Packed &p, const At600Row &r, bool marked, quint8 more) {
    p.key[0] = r.Padal;
    p.key[1] = r.PrGrupe;
    p.key[2] = r.PrKodas;
    p.key[3] = r.OpKodas;
    p.key[4] = r.EilNr;
    p.flags = quint8((r.Kiekis ? 1 : 0) | (r.Kaina ? 2 : 0) | (marked ? 4 : 0) | more);
    p.quantity = r.Kiekis.value_or(0);
    p.price = r.Kaina.value_or(0);
    p.value = r.Suma;
}

}  // namespace

void BalanceRowStore::addDocument(const int (&key)[5], bool marked, quint64 line) {
    const quint64 index = line & 0xffffffffu;
    if (index < (quint64(1) << 28)) {
        Document doc;
        std::copy(std::begin(key), std::end(key), doc.key);
        doc.line = quint32(index) | quint32(int(BalanceLineStore::passOf(line))) << 28 |
                   ((line & BalanceLineStore::kSentSide) ? 1u << 30 : 0u) | (marked ? 1u << 31 : 0u);
        documents_.push_back(doc);
        return;
    }
    // Past the room of a compact row's reference: a full row.
    Packed p;
    std::copy(std::begin(key), std::end(key), p.key);
    p.flags = quint8(1 | 2 | (marked ? 4 : 0) | 8);
    const BalanceLine &l = lines_->line(line);
    const double own = (line & BalanceLineStore::kSentSide) ? -1 : 1;
    p.quantity = l.quantity * own;
    p.price = l.price;
    p.value = l.value * own;
    p.text = line;
    rows_.push_back(p);
}

void BalanceRowStore::setLines(std::shared_ptr<const BalanceLineStore> lines) { lines_ = std::move(lines); }

void BalanceRowStore::add(const At600Row &r, bool marked) {
    Packed p;
    packRow(p, r, marked, 0);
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

namespace {

// A row's place: department, group, goods item, operation, line.
At600Row rowOfKey(const int (&key)[5]) {
    At600Row r;
    r.Padal = key[0];
    r.PrGrupe = key[1];
    r.PrKodas = key[2];
    r.OpKodas = key[3];
    r.EilNr = key[4];
    return r;
}

}  // namespace

At600Row BalanceRowStore::at(size_t i) const {
    if (!documents_.empty()) {
        const quint32 o = order_.at(i);
        if (o & 0x80000000u) {
            const Document &doc = documents_[o & 0x7fffffffu];
            const quint64 ref = BalanceLineStore::ref(BalancePass((doc.line >> 28) & 3), doc.line & 0x0fffffffu);
            const BalanceLine &l = lines_->line(ref);
            // The own sign of the line's side: a movement's sending side is negative.
            const double own = (doc.line & (1u << 30)) ? -1 : 1;
            At600Row r = rowOfKey(doc.key);
            r.Kiekis = l.quantity * own;
            r.Kaina = l.price;
            r.Suma = l.value * own;
            r.Pavadinimas = lines_->text(ref);
            return r;
        }
        i = o;
    }
    const Packed &p = rows_.at(i);
    At600Row r = rowOfKey(p.key);
    if (p.flags & 1)
        r.Kiekis = p.quantity;
    if (p.flags & 2)
        r.Kaina = p.price;
    r.Suma = p.value;
    if (p.flags & 8) {  // a document row: no unit and no code text
        r.Pavadinimas = lines_->text(p.text);
        return r;
    }
    const char *block = texts_[size_t(p.text >> 32)].data();
    size_t at = size_t(p.text & 0xffffffffu);
    r.Pavadinimas = takeText(block, at);
    r.Mvnt = takeText(block, at);
    r.PrKodasTxt = takeText(block, at);
    return r;
}

namespace {

// Puts rows in key order. The walk adds them by goods item, and within one
// department or group (a row of its total first) that is already the keys'
// order: so each row is given its place among those of its department,
// group and kind, stably, and the rows are moved along the permutation's
// cycles. Rows still out of order after that are sorted whole.
template <typename Row>
void sortRowsByKey(core::BigVector<Row> &rows) {
    const auto before = [](const Row &a, const Row &b) {
        return std::lexicographical_compare(std::begin(a.key), std::end(a.key), std::begin(b.key), std::end(b.key));
    };
    if (std::is_sorted(rows.begin(), rows.end(), before))
        return;
    const auto part = [](const Row &r) { return std::tuple(r.key[0], r.key[1], r.key[2] == 0 ? 0 : 1); };
    // A part's count, then the place of its next row (references into the
    // map stay valid as it grows).
    std::map<std::tuple<int, int, int>, size_t> places;
    auto placeOf = [&places, &part, last = static_cast<size_t *>(nullptr),
                    lastPart = std::tuple(0, 0, 0)](const Row &r) mutable -> size_t & {
        const auto p = part(r);
        if (!last || p != lastPart) {
            last = &places[p];
            lastPart = p;
        }
        return *last;
    };
    for (const Row &r : rows)
        ++placeOf(r);
    size_t place = 0;
    for (auto &[p, count] : places) {
        const size_t rowsOfPart = count;
        count = place;
        place += rowsOfPart;
    }
    const size_t n = rows.size();
    core::BigVector<quint32> to(n);  // the place of row i
    for (size_t i = 0; i < n; ++i)
        to[i] = quint32(placeOf(rows[i])++);
    for (size_t i = 0; i < n; ++i) {
        while (to[i] != i) {
            const size_t j = to[i];
            std::swap(rows[i], rows[j]);
            std::swap(to[i], to[j]);
        }
    }
    to = {};
    if (!std::is_sorted(rows.begin(), rows.end(), before))
        std::sort(rows.begin(), rows.end(), before);
}

}  // namespace

void BalanceRowStore::sortByKey() {
    sortRowsByKey(rows_);
    sortRowsByKey(documents_);
    merge();
}

void BalanceRowStore::removeMarked() {
    rows_.erase(std::remove_if(rows_.begin(), rows_.end(), [](const Packed &p) { return (p.flags & 4) != 0; }),
                rows_.end());
    documents_.erase(std::remove_if(documents_.begin(), documents_.end(),
                                    [](const Document &d) { return (d.line & 0x80000000u) != 0; }),
                     documents_.end());
    // The texts of the rows removed stay in the buffer: a few per item.
    merge();
}

// The order of both kinds of rows, each sorted by key (keys are unique).
void BalanceRowStore::merge() {
    order_.clear();
    if (documents_.empty()) {
        order_.shrink_to_fit();
        return;
    }
    order_.reserve(size());
    size_t r = 0, d = 0;
    while (r < rows_.size() || d < documents_.size()) {
        const bool document =
            r == rows_.size() ||
            (d < documents_.size() && std::lexicographical_compare(std::begin(documents_[d].key),
                                                                   std::end(documents_[d].key),
                                                                   std::begin(rows_[r].key), std::end(rows_[r].key)));
        order_.push_back(document ? quint32(d++) | 0x80000000u : quint32(r++));
    }
}

void BalanceRowStore::clear() {
    rows_.clear();
    rows_.shrink_to_fit();
    documents_.clear();
    documents_.shrink_to_fit();
    order_.clear();
    order_.shrink_to_fit();
    texts_.clear();
    texts_.shrink_to_fit();
    lines_.reset();
}

void BalanceRowStore::reserve(size_t rows) { rows_.reserve(rows); }
void BalanceRowStore::reserveDocuments(size_t rows) { documents_.reserve(rows); }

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
        // The row last found or added at each level (total, item,
        // operation): a line's entries mostly go to the rows the previous
        // line's went to.
        struct Last {
            BalKey key;
            size_t row = 0;
            bool set = false;
        };
        std::array<Last, 3> last;
        static size_t levelOf(const BalKey &k) { return k.c == 0 ? 0 : k.d == 0 ? 1 : 2; }
        void clear() {
            rows.clear();
            index.clear();
            last = {};
        }
    } totals, item;
    // The item's document rows of kept lines: the key and the line.
    struct LineRow {
        int key[5];
        quint64 line;
    };
    std::vector<LineRow> itemLines;
    std::optional<int> itemCode;
    BalanceRowStore store;
    std::shared_ptr<BalanceLineStore> lines;

    Impl(const BalanceParams &params, const QString &dataFolder) : p(params), departments(dataFolder) {}

    Rows &rowsOf(const BalKey &k) { return k.c == 0 ? totals : item; }
    At600Row *find(const BalKey &k) {
        Rows &r = rowsOf(k);
        Rows::Last &last = r.last[Rows::levelOf(k)];
        if (last.set && last.key == k)
            return &r.rows[last.row];
        const auto it = r.index.find(k);
        if (it == r.index.end())
            return nullptr;
        last = {k, it->second, true};
        return &r.rows[it->second];
    }
    At600Row &append(At600Row row, bool indexed) {
        const BalKey k = balKeyOf(row);
        Rows &r = rowsOf(k);
        if (indexed && r.index.emplace(k, r.rows.size()).second)
            r.last[Rows::levelOf(k)] = {k, r.rows.size(), true};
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
        const auto isZero = [&zero](int padal, int group) {
            return std::find(zero.begin(), zero.end(), std::pair(padal, group)) != zero.end();
        };
        for (const At600Row &r : item.rows)
            store.add(r, isZero(r.Padal, r.PrGrupe));
        for (const LineRow &r : itemLines)
            store.addDocument(r.key, isZero(r.key[0], r.key[1]), r.line);
        item.clear();
        itemLines.clear();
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

void BalanceRows::post(BalancePass pass, const GoodsItem &item, const BalanceEntry &e, int date, int *documents,
                       quint64 line) {
    const BalanceParams &p = d->p;
    const bool rounded = pass == BalancePass::Purchases;
    const auto add = [rounded](double &sum, double v) { sum = rounded ? balanceR2(sum + v) : sum + v; };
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
    if (p.detail >= 3 && date >= d->documentsFrom && line) {
        // A kept line's row: its figures and text are the line's.
        d->itemLines.push_back({{padal, group, item.code, kBalanceDocumentCode[passNo], ++*documents}, line});
        return;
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

void BalanceRows::take(BalancePass pass, const GoodsItem &item, const BalanceEntry &e, int date, int *documents,
                       PassResult &result, quint64 line) {
    result.found = true;
    const int sign = pass == BalancePass::Movements ? e.balanceSign : 1;
    if (pass == BalancePass::Purchases)
        result.value = balanceR2(result.value + e.value);
    else
        result.value += sign * e.value;
    result.quantity += sign * e.quantity;
    post(pass, item, e, date, documents, line);
}

BalanceRows::PassResult BalanceRows::pass(BalancePass pass, const GoodsItem &item, DocLines lines) {
    d->startItem(item.code);
    PassResult result;
    int documents = 0;
    BalanceEntry entries[2];
    for (const DocLine &l : lines) {
        const int n = entriesOf(pass, l, d->rules, entries);
        for (int i = 0; i < n; ++i)
            take(pass, item, entries[i], l.date, &documents, result, 0);
    }
    return result;
}

size_t BalanceRows::keepAllLines() {
    d->lines = std::make_shared<BalanceLineStore>();
    size_t entries = 0;
    for (BalancePass pass : {BalancePass::Purchases, BalancePass::Sales, BalancePass::WriteOffs, BalancePass::Movements})
        entries += d->lines->read(d->p.dataFolder, pass, d->p.date, d->rules);
    if (d->rules.texts) {
        // The document rows are made of the lines.
        d->store.setLines(d->lines);
    }
    return entries;
}

BalanceRows::PassResult BalanceRows::passKept(BalancePass pass, const GoodsItem &item) {
    d->startItem(item.code);
    PassResult result;
    int documents = 0;
    BalanceLineStore &store = *d->lines;
    const bool texts = d->rules.texts;
    BalanceEntry e;
    for (const quint32 i : store.linesOf(pass, item.code)) {
        const BalanceLine &l = store.line(pass, i);
        const quint64 line = texts ? BalanceLineStore::ref(pass, i) : 0;
        e.quantity = l.quantity;
        e.price = l.price;
        e.value = l.value;
        if (pass != BalancePass::Movements) {
            e.department = l.a;
            e.balanceSign = pass == BalancePass::Purchases ? 1 : -1;
            e.ownSign = 1;
            take(pass, item, e, l.date, &documents, result, line);
            continue;
        }
        // The sending side first, then the receiving one (a line kept has
        // at least one).
        if (l.a != -99 && d->rules.departments.contains(l.a)) {
            e.department = l.a;
            e.balanceSign = e.ownSign = -1;
            take(pass, item, e, l.date, &documents, result, line ? line | BalanceLineStore::kSentSide : 0);
        }
        if (d->rules.departments.contains(l.b)) {
            e.department = l.b;
            e.balanceSign = e.ownSign = 1;
            take(pass, item, e, l.date, &documents, result, line);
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

void BalanceRows::reserve(size_t rows) {
    d->store.reserve(rows);
    d->store.reserveDocuments(rows);
}

BalanceRowStore BalanceRows::takeStore() {
    d->finishItem();
    for (const At600Row &r : d->totals.rows)
        d->store.add(r, false);
    d->totals.clear();
    BalanceRowStore out = std::move(d->store);
    d->store = BalanceRowStore();
    d->lines.reset();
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
    const qint64 goodsCount = countGoods(p_.dataFolder, p_.goods);
    pr.start(QStringLiteral("Vyksta likučių skaičiavimas..."), goodsCount);
    const bool texts = p_.detail >= 3;
    // All goods read each line table once in its own order, keeping what
    // the walk needs of each line that counts (a walk through the goods
    // index fetches each line from another page: three times slower on the
    // 1,000,000-line company); a range of goods through the goods index.
    const bool all = !p_.goods.given;
    std::vector<std::unique_ptr<DocLineReader>> readers;
    const DocFamily families[] = {DocFamily::Purchases, DocFamily::Sales, DocFamily::WriteOffs, DocFamily::Movements};
    if (all) {
        const size_t entries = build_->keepAllLines();
        if (texts) {
            // A row per entry and as many again for the item and operation
            // rows of each department or group (up to five per item in
            // each): the store does not grow by doubling, which would hold
            // it twice for a moment. Room reserved and not filled takes no
            // memory.
            build_->reserve(2 * entries + size_t(std::max<qint64>(goodsCount, 0)) * 5 + 65536);
        }
    } else {
        for (const DocFamily f : families)
            readers.emplace_back(std::make_unique<DocLineReader>(p_.dataFolder, f, p_.goods, p_.date, texts));
    }
    const auto run = [&](BalancePass pass, const GoodsItem &item) {
        if (all)
            return build_->passKept(pass, item);
        const DocLines lines = readers[size_t(pass)]->linesOf(item.code);
        switch (pass) {
        case BalancePass::Purchases: return CalculatePurchases(item, lines);
        case BalancePass::Sales: return CalculateSalesAtCost(item, lines);
        case BalancePass::WriteOffs: return CalculateWriteOffs(item, lines);
        case BalancePass::Movements: break;
        }
        return CalculateInternalMovements(item, lines);
    };
    GoodsFilter filter{p_.goods, p_.groups, p_.articles};
    const bool completed = walkGoods(p_.dataFolder, filter, pr, [&](const GoodsItem &item) {
        const BalanceRows::PassResult a = run(BalancePass::Purchases, item);
        if (!a.found && p_.showEmptyRows)
            build_->addEmptyItemRow(item);
        const BalanceRows::PassResult s = run(BalancePass::Sales, item);
        const BalanceRows::PassResult w = run(BalancePass::WriteOffs, item);
        const BalanceRows::PassResult m = run(BalancePass::Movements, item);
        t.purchases += a.value;
        t.sales += s.value;
        t.writeOffs += w.value;
        t.movements += m.value;
        t.balance += a.value - s.value - w.value + m.value;
    });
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
