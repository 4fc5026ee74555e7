#include "stock/reports/movement_report.h"

#include "core/big_buffer.h"
#include "core/error_messages.h"
#include "core/text_helpers.h"
#include "core/work_progress.h"
#include "platform/db/date_text.h"
#include "platform/db/db_types.h"
#include "stock/reports/line_order.h"
#include "stock/reports/place_index.h"

#include <QDate>

#include <algorithm>
#include <cmath>
#include <deque>
#include <numeric>
#include <unordered_map>
#include <set>
#include <unordered_set>

namespace stock {

namespace {

struct MovKey {
    int a, b, c, d, e;
    bool operator==(const MovKey &) const = default;
    bool operator<(const MovKey &o) const { return std::tie(a, b, c, d, e) < std::tie(o.a, o.b, o.c, o.d, o.e); }
};

struct MovKeyHash {
    quint64 operator()(const MovKey &k) const {
        return mixHash(mixHash(mixHash(0, quint64(quint32(k.a)) << 32 | quint32(k.b)),
                               quint64(quint32(k.c)) << 32 | quint32(k.d)),
                       quint32(k.e));
    }
};

MovKey movKeyOf(const At601Row &r) { return {r.Padal, r.PrGrupe, r.PrKodas, r.OpKodas, r.EilNr}; }

// The document row codes of each pass; the phase of the period adds 1.
constexpr int kMovementDocumentCode[] = {10, 20, 30, 40};
constexpr int kSeparatorCode = 50;

QString movCut(const QString &text) { return text.left(50); }

double movValue(const std::optional<double> &v) { return v ? *v : 0.0; }

// A purchase's or sale's document row text: kind, number, date, department
// and partner.
QString movInvoiceText(const char *kind, const QString &number, int date, int department, const QString &partner) {
    return movCut(QString::fromLatin1(kind) + number + QStringLiteral(" :  ") + dateText(date) + QStringLiteral(" [") +
                  QString::number(department) + QStringLiteral("] ") + partner);
}

// A write-off's or movement's: the kind and number padded, date and departments.
QString movPaddedText(const char *kind, qint64 number, int date, const QString &departments) {
    return movCut(QStringLiteral("  ") + core::PadNumberLeft(QString::fromLatin1(kind) + QString::number(number), 12) +
                  QStringLiteral(" : ") + dateText(date) + QStringLiteral(" [") + departments + QLatin1Char(']'));
}

// A movement's departments as its side reads them ("UL" for no sender).
QString movSides(int sender, int receiver, bool sending) {
    const QString from = sender == -99 ? QStringLiteral("UL") : QString::number(sender);
    const QString to = QString::number(receiver);
    return sending ? from + QStringLiteral("->") + to : to + QStringLiteral("<-") + from;
}

const char *const kMovementColumnNames[] = {"PradLikutis", "Pirkimai", "Pardavimai", "Nurasymai",
                                            "VJudejimas",  "Pelnas",   "GalLikutis"};

}  // namespace

QString DayBeforeText(const QString &date) {
    const QDate d = db::textToDate(date.trimmed());
    if (!d.isValid())
        throw core::ConvertError(QStringLiteral("'%1' is not a valid date").arg(date).toStdString());
    return db::dateToText(d.addDays(-1));
}

// ---------------------------------------------------------------- which lines count

std::vector<StockMove> stockMoves(MovementPass pass, const DocLine &l, const MovementRules &rules) {
    std::vector<StockMove> out;
    if (rules.phase == MovementPhase::Opening ? l.date > rules.openingDate
                                              : (l.date < rules.periodStart || l.date > rules.periodEnd))
        return out;
    const bool confirmed = l.headMark == MarkT;
    const bool returned = l.returnTerm;
    StockMove m;
    const auto invoiceText = [&](const char *kind, const QString &own) {
        return movInvoiceText(kind, rules.supplierNumbers ? own : QString::number(l.number), l.date, m.department,
                              l.partner());
    };
    const auto paddedText = [&](const char *kind, const QString &departments) {
        return movPaddedText(kind, l.number, l.date, departments);
    };
    switch (pass) {
    case MovementPass::Purchases: {
        m.department = l.department();
        if (!rules.departments.contains(m.department) || !confirmed)
            return out;
        double q = l.quantity;
        double a = r2(l.amount) + r2(l.costShare);
        if (returned) {  // without its share of the additional costs
            q = -q;
            a = -r2(l.amount);
        }
        m.column = McPirkimai;
        m.columnQuantity = m.balanceQuantity = m.documentQuantity = q;
        m.columnAmount = m.balanceAmount = m.documentAmount = a;
        m.price = l.price;
        if (rules.texts)
            m.text = invoiceText(" Pi.", l.documentText());
        out.push_back(m);
        break;
    }
    case MovementPass::Sales: {
        m.department = l.department();
        if (l.notStocked || !rules.departments.contains(m.department) || !confirmed || l.returnDocument)
            return out;
        double q = l.quantity;
        double sale = r2(l.amount);
        double cost = r2(l.price * l.quantity);
        if (returned) {
            q = -q;
            sale = -sale;
            cost = -cost;
        }
        const double a = rules.salePrices ? sale : cost;
        m.column = McPardavimai;
        m.columnQuantity = m.documentQuantity = q;
        m.columnAmount = m.documentAmount = a;
        m.balanceQuantity = -q;
        m.balanceAmount = -a;
        m.price = rules.salePrices ? l.salePrice : l.price;
        m.profit = r2(l.profit);
        if (rules.texts)
            m.text = invoiceText(" Pa.", l.documentText());
        out.push_back(m);
        break;
    }
    case MovementPass::WriteOffs: {
        m.department = l.headDepartment;
        if (!rules.departments.contains(m.department) || !confirmed)
            return out;
        m.column = McNurasymai;
        m.columnQuantity = m.documentQuantity = l.quantity;
        m.columnAmount = m.documentAmount = r2(l.amount);
        m.balanceQuantity = -l.quantity;
        m.balanceAmount = -r2(l.amount);
        m.price = l.price;
        if (rules.texts)
            m.text = paddedText("Nu.", QString::number(m.department));
        out.push_back(m);
        break;
    }
    case MovementPass::Movements: {
        const bool sends = l.sender != -99 && rules.departments.contains(l.sender);
        const bool receives = rules.departments.contains(l.receiver);
        if ((!sends && !receives) || (l.lineMark == MarkBlank && l.headMark == MarkBlank))
            return out;
        const double q = l.quantity, a = r2(l.amount);
        m.column = McVJudejimas;
        m.price = l.price;
        if (sends) {
            StockMove s = m;
            s.department = l.sender;
            s.columnQuantity = s.balanceQuantity = s.documentQuantity = -q;
            s.columnAmount = s.balanceAmount = s.documentAmount = -a;
            if (rules.texts)
                s.text = paddedText("VJ.", movSides(l.sender, l.receiver, true));
            out.push_back(s);
        }
        if (receives) {
            m.department = l.receiver;
            m.columnQuantity = m.balanceQuantity = m.documentQuantity = q;
            m.columnAmount = m.balanceAmount = m.documentAmount = a;
            if (rules.texts)
                m.text = paddedText("VJ.", movSides(l.sender, l.receiver, false));
            out.push_back(m);
        }
        break;
    }
    }
    return out;
}

// ---------------------------------------------------------------- the kept lines

namespace {

// A line that counts in a phase, as the walk needs it: its moves' figures
// and what its document rows' texts are made of (a report of all goods
// keeps a year's million lines, 64 bytes each).
struct MoveLine {
    qint32 goods, date, number, lineNo;
    qint32 a;      // the move's department; a movement's sender
    qint32 b;      // a movement's receiver
    qint32 texts;  // the header's partner and own number in the store's list
    quint8 phase;  // MovementPhase
    quint8 sides;  // a movement's: 1 the sending side counts, 2 the receiving
    bool profit;
    double quantity, amount, price, profitValue;  // a movement's without its sign
};
static_assert(sizeof(MoveLine) == 64);

// A document row of a kept line: its key and the line (family, side, place).
struct DocRef {
    int key[5];
    quint32 line;
};
static_assert(sizeof(DocRef) == 24);

// A row of the document row's key, nothing else.
At601Row keyRow(const DocRef &d) {
    At601Row r;
    r.Padal = d.key[0];
    r.PrGrupe = d.key[1];
    r.PrKodas = d.key[2];
    r.OpKodas = d.key[3];
    r.EilNr = d.key[4];
    return r;
}

constexpr quint32 kSendingSide = 1u << 28;
// A separator row's "line": no line, nothing but its key.
constexpr quint32 kSeparatorLine = 0xffffffffu;
quint32 docLineRef(MovementPass pass, quint32 i, bool sending) {
    return quint32(pass) << 29 | (sending ? kSendingSide : 0u) | i;
}

}  // namespace

// The lines of the four families that count in a phase, each family's in
// the order the walk takes them: by goods, then date, number and line,
// ties in the order read.
class MovementLineStore {
public:
    // Reads the family's lines once in the table's own order and keeps
    // those with moves; the moves kept.
    size_t read(const QString &dataFolder, MovementPass pass, const QString &lastDate, MovementRules rules) {
        Family &f = families_[size_t(pass)];
        static const DocFamily kFamilies[] = {DocFamily::Purchases, DocFamily::Sales, DocFamily::WriteOffs,
                                              DocFamily::Movements};
        const bool texts = rules.texts;
        const auto scan = std::make_unique<DocLineScan>(dataFolder, kFamilies[size_t(pass)], lastDate, texts);
        f.lines.reserve(scan->rowsToReserve());
        rules.texts = false;  // a text is made when its row is read
        size_t moves = 0;
        const DocTexts *lastTexts = nullptr;
        qint32 last = 0;
        scan->run([&](const DocLine &l) {
            rules.phase = l.date <= rules.openingDate ? MovementPhase::Opening : MovementPhase::Period;
            const std::vector<StockMove> found = stockMoves(pass, l, rules);
            if (found.empty())
                return;
            moves += found.size();
            MoveLine &k = f.lines.emplace_back();
            k.number = qint32(l.number);
            k.goods = l.goods;
            k.date = l.date;
            k.lineNo = qint32(l.lineNo);
            k.phase = quint8(rules.phase);
            k.price = found.front().price;
            k.b = k.texts = 0;
            k.sides = 0;
            k.profit = false;
            k.profitValue = 0;
            if (pass == MovementPass::Movements) {
                const bool sends = l.sender != -99 && rules.departments.contains(l.sender);
                k.a = l.sender;
                k.b = l.receiver;
                k.sides = quint8((sends ? 1 : 0) | (found.size() > 1 || !sends ? 2 : 0));
                k.quantity = sends ? -found.front().columnQuantity : found.front().columnQuantity;
                k.amount = sends ? -found.front().columnAmount : found.front().columnAmount;
                return;
            }
            k.a = found.front().department;
            k.quantity = found.front().columnQuantity;
            k.amount = found.front().columnAmount;
            if (found.front().profit) {
                k.profit = true;
                k.profitValue = *found.front().profit;
            }
            if (texts && pass != MovementPass::WriteOffs) {
                // Each header's texts once: a company has far fewer
                // partners than documents.
                if (l.texts != lastTexts) {
                    lastTexts = l.texts;
                    // The own number only where the rows show it: otherwise
                    // the partners are few.
                    last = listed({l.partner(), rules.supplierNumbers ? l.documentText() : QString()});
                }
                k.texts = last;
            }
        });
        f.sort();
        return moves;
    }

    // The positions of the item's lines of the family, items asked for in
    // rising order (an item again for its second phase).
    std::span<const quint32> linesOf(MovementPass pass, int goods) {
        Family &f = families_[size_t(pass)];
        if (f.from < f.at && f.lines[f.order[f.from]].goods == goods)
            return std::span<const quint32>(f.order.data() + f.from, f.at - f.from);
        while (f.at < f.order.size() && f.lines[f.order[f.at]].goods < goods)
            ++f.at;
        f.from = f.at;
        while (f.at < f.order.size() && f.lines[f.order[f.at]].goods == goods)
            ++f.at;
        return std::span<const quint32>(f.order.data() + f.from, f.at - f.from);
    }
    const MoveLine &line(MovementPass pass, quint32 i) const { return families_[size_t(pass)].lines[i]; }

    // The moves of a kept line as stockMoves gave them (the sending side
    // first), without texts.
    static int moves(MovementPass pass, const MoveLine &l, StockMove (&out)[2]) {
        StockMove m;
        m.price = l.price;
        switch (pass) {
        case MovementPass::Purchases:
            m.department = l.a;
            m.column = McPirkimai;
            m.columnQuantity = m.balanceQuantity = m.documentQuantity = l.quantity;
            m.columnAmount = m.balanceAmount = m.documentAmount = l.amount;
            out[0] = m;
            return 1;
        case MovementPass::Sales:
        case MovementPass::WriteOffs:
            m.department = l.a;
            m.column = pass == MovementPass::Sales ? McPardavimai : McNurasymai;
            m.columnQuantity = m.documentQuantity = l.quantity;
            m.columnAmount = m.documentAmount = l.amount;
            m.balanceQuantity = -l.quantity;
            m.balanceAmount = -l.amount;
            if (l.profit)
                m.profit = l.profitValue;
            out[0] = m;
            return 1;
        case MovementPass::Movements: break;
        }
        m.column = McVJudejimas;
        int n = 0;
        if (l.sides & 1) {
            StockMove &s = out[n++] = m;
            s.department = l.a;
            s.columnQuantity = s.balanceQuantity = s.documentQuantity = -l.quantity;
            s.columnAmount = s.balanceAmount = s.documentAmount = -l.amount;
        }
        if (l.sides & 2) {
            StockMove &r = out[n++] = m;
            r.department = l.b;
            r.columnQuantity = r.balanceQuantity = r.documentQuantity = l.quantity;
            r.columnAmount = r.balanceAmount = r.documentAmount = l.amount;
        }
        return n;
    }

    // A document row of a kept line, its text made now.
    At601Row documentRow(const DocRef &d, bool supplierNumbers) const {
        const MovementPass pass = MovementPass(d.line >> 29);
        const bool sending = (d.line & kSendingSide) != 0;
        const MoveLine &l = line(pass, d.line & (kSendingSide - 1));
        StockMove m[2];
        const int n = moves(pass, l, m);
        const StockMove &own = pass == MovementPass::Movements && !sending && n == 2 ? m[1] : m[0];
        At601Row r = keyRow(d);
        switch (pass) {
        case MovementPass::Purchases:
        case MovementPass::Sales:
            r.Pavadinimas = movInvoiceText(pass == MovementPass::Purchases ? " Pi." : " Pa.",
                                           supplierNumbers ? texts_[size_t(l.texts)].second : QString::number(l.number),
                                           l.date, own.department, texts_[size_t(l.texts)].first);
            break;
        case MovementPass::WriteOffs:
            r.Pavadinimas = movPaddedText("Nu.", l.number, l.date, QString::number(own.department));
            break;
        case MovementPass::Movements:
            r.Pavadinimas = movPaddedText("VJ.", l.number, l.date, movSides(l.a, l.b, sending));
            break;
        }
        r.v[McPradLikutis] = own.documentQuantity;
        r.v[McPirkimai] = own.price;
        r.v[McPardavimai] = own.documentAmount;
        if (own.profit)
            r.v[McPelnas] = *own.profit;
        return r;
    }

private:
    // A partner and own number's place in the list, each pair once.
    qint32 listed(const std::pair<QString, QString> &texts) {
        const auto it = textIndex_.constFind(texts);
        if (it != textIndex_.constEnd())
            return *it;
        const qint32 at = qint32(texts_.size());
        texts_.push_back(texts);
        textIndex_.insert(texts, at);
        return at;
    }

    struct Family {
        core::BigVector<MoveLine> lines;
        core::BigVector<quint32> order;
        size_t from = 0, at = 0;  // the last item's lines
        void sort() { orderLinesByGoods(lines, order); }
    };
    std::array<Family, 4> families_;
    std::vector<std::pair<QString, QString>> texts_{{}};
    QHash<std::pair<QString, QString>, qint32> textIndex_;
};

// ---------------------------------------------------------------- the packed rows

// The rows of At601 in key order: the item and total rows (and a range's
// document rows) as rows, kept where they were made, in an order of their
// places; the document rows of kept lines as their key and line, their
// texts made when read, and the separator rows as their key.
class MovementRowStore {
public:
    MovementRowStore(std::deque<At601Row> rows, core::BigVector<DocRef> documents,
                     std::shared_ptr<const MovementLineStore> lines, bool supplierNumbers)
        : rows_(std::move(rows)), documents_(std::move(documents)), lines_(std::move(lines)),
          supplierNumbers_(supplierNumbers) {
        rowOrder_.resize(rows_.size());
        std::iota(rowOrder_.begin(), rowOrder_.end(), 0u);
        std::sort(rowOrder_.begin(), rowOrder_.end(),
                  [this](quint32 a, quint32 b) { return movKeyOf(rows_[a]) < movKeyOf(rows_[b]); });
        std::sort(documents_.begin(), documents_.end(),
                  [](const DocRef &a, const DocRef &b) { return keyOf(a) < keyOf(b); });
        merge();
    }

    size_t size() const { return documents_.empty() ? rowOrder_.size() : order_.size(); }
    At601Row at(size_t i) const {
        At601Row r;
        if (documents_.empty())
            r = rows_[rowOrder_[i]];
        else if (order_[i] & kDocument)
            r = documentRow(documents_[order_[i] & ~kDocument]);
        else
            r = rows_[order_[i]];
        // As the work table gives it back: a zero without its sign.
        for (std::optional<double> &v : r.v)
            if (v && *v == 0)
                v = 0.0;
        return r;
    }
    // The rows that are not documents of kept lines, in key order.
    size_t rowCount() const { return rowOrder_.size(); }
    At601Row &row(size_t k) { return rows_[rowOrder_[k]]; }

    // Every row the test picks goes.
    void remove(const std::function<bool(const MovKey &)> &goes) {
        std::erase_if(rowOrder_, [&](quint32 r) { return goes(movKeyOf(rows_[r])); });
        size_t kept = 0;
        for (size_t i = 0; i < documents_.size(); ++i)
            if (!goes(keyOf(documents_[i])))
                documents_[kept++] = documents_[i];
        documents_.resize(kept);
        merge();
    }
    // The goods codes of every row of the line number.
    std::unordered_set<int> codesOfLine(int eilNr) const {
        std::unordered_set<int> codes;
        for (const quint32 r : rowOrder_)
            if (rows_[r].EilNr == eilNr)
                codes.insert(rows_[r].PrKodas);
        for (const DocRef &d : documents_)
            if (d.key[4] == eilNr)
                codes.insert(d.key[2]);
        return codes;
    }

private:
    static constexpr quint32 kDocument = 1u << 31;
    At601Row documentRow(const DocRef &d) const {
        if (d.line != kSeparatorLine)
            return lines_->documentRow(d, supplierNumbers_);
        return keyRow(d);
    }
    static MovKey keyOf(const DocRef &d) { return {d.key[0], d.key[1], d.key[2], d.key[3], d.key[4]}; }
    // Both kinds in one key order (a row by its place), when there are documents.
    void merge() {
        order_.clear();
        if (documents_.empty())
            return;
        order_.reserve(rowOrder_.size() + documents_.size());
        size_t a = 0, b = 0;
        while (a < rowOrder_.size() || b < documents_.size()) {
            if (b == documents_.size() ||
                (a < rowOrder_.size() && movKeyOf(rows_[rowOrder_[a]]) < keyOf(documents_[b])))
                order_.push_back(rowOrder_[a++]);
            else
                order_.push_back(quint32(b++) | kDocument);
        }
    }

    std::deque<At601Row> rows_;
    std::vector<quint32> rowOrder_;
    core::BigVector<DocRef> documents_;
    core::BigVector<quint32> order_;
    std::shared_ptr<const MovementLineStore> lines_;
    bool supplierNumbers_ = false;
};

// ---------------------------------------------------------------- the rows

struct MovementRows::Impl {
    MovementParams p;
    double threshold = 0.001;
    int openingDate = 0, periodStart = 0, periodEnd = 0, documentsFrom = 0;
    DepartmentNames departments;
    // The rows found by key (each row's key at its place), and the document
    // rows that carry their texts: where they are made, without the copies
    // a growing vector makes.
    std::deque<At601Row> rows, texted;
    std::vector<MovKey> keys;
    PlaceIndex<MovKey, MovKeyHash> index;
    std::shared_ptr<MovementLineStore> lines;
    core::BigVector<DocRef> documents;

    explicit Impl(const MovementParams &params) : p(params), departments(params.dataFolder) {}

    At601Row *find(const MovKey &k) {
        const qint64 at = index.find(k, keys);
        return at < 0 ? nullptr : &rows[size_t(at)];
    }
    // A row whose key is not there yet, or a document row (not indexed).
    void append(At601Row row, bool indexed) {
        if (!indexed) {
            texted.push_back(std::move(row));
            return;
        }
        index.place(movKeyOf(row), keys);
        rows.push_back(std::move(row));
    }
    double price(double amount, double quantity) const {
        return atLeastThreshold(quantity, threshold) ? amount / quantity : 0.0;
    }
    MovementRules rules(MovementPhase phase) const {
        MovementRules r;
        r.phase = phase;
        r.openingDate = openingDate;
        r.periodStart = periodStart;
        r.periodEnd = periodEnd;
        r.departments = p.departments;
        r.salePrices = p.salePrices;
        r.supplierNumbers = p.supplierNumbers;
        r.texts = p.detail >= 2;
        return r;
    }
    void postTotal(MovementPass pass, MovementPhase phase, const GoodsItem &item, const StockMove &m, int padal,
                   int group);
    void postItem(MovementPhase phase, const GoodsItem &item, const StockMove &m, int padal, int group);
    // A move on the rows; line: the kept line its document row is made of
    // (none: the move's own text).
    void post(MovementPass pass, MovementPhase phase, const GoodsItem &item, const StockMove &m, int date,
              int &documentsMade, std::optional<quint32> line);
};

void MovementRows::Impl::postTotal(MovementPass pass, MovementPhase phase, const GoodsItem &item, const StockMove &m,
                                   int padal, int group) {
    const MovKey k{padal, group, 0, 0, 0};
    At601Row *r = find(k);
    const bool period = phase == MovementPhase::Period;
    if (r) {
        auto &v = r->v;
        if (period) {
            v[m.column] = r2(r2(movValue(v[m.column])) + m.columnAmount);
            if (m.profit)
                v[McPelnas] = r2(movValue(v[McPelnas]) + *m.profit);
            v[McGalLikutis] = r2(movValue(v[McGalLikutis]) + m.balanceAmount);
        } else {
            v[McPradLikutis] = r2(r2(movValue(v[McPradLikutis])) + m.balanceAmount);
            v[McGalLikutis] = v[McPradLikutis];
        }
        return;
    }
    At601Row t;
    t.Padal = padal;
    t.PrGrupe = group;
    if (p.grouping == 1) {
        const QString number = QString::number(group);
        const bool padded = pass == MovementPass::WriteOffs || pass == MovementPass::Movements;
        t.Pavadinimas = movCut((padded ? core::PadNumberLeft(number, 12) : number) + QStringLiteral("  ") +
                               core::UpperCaseLt(item.groupName));
    } else {
        t.Pavadinimas =
            movCut(QString::number(padal) + QStringLiteral("  ") + core::UpperCaseLt(departments.name(padal)));
    }
    if (period) {
        t.v[m.column] = m.columnAmount;
        t.v[McGalLikutis] = m.balanceAmount;
        if (m.profit)
            t.v[McPelnas] = *m.profit;
    } else {
        t.v[McPradLikutis] = t.v[McGalLikutis] = m.balanceAmount;
    }
    append(std::move(t), true);
}

void MovementRows::Impl::postItem(MovementPhase phase, const GoodsItem &item, const StockMove &m, int padal,
                                  int group) {
    const MovKey qk{padal, group, item.code, 0, 1};
    const bool period = phase == MovementPhase::Period;
    if (At601Row *quantities = find(qk)) {
        auto &q = quantities->v;
        auto &pr = find({padal, group, item.code, 0, 2})->v;
        auto &a = find({padal, group, item.code, 0, 3})->v;
        const auto step = [&](int column, double quantity, double amount) {
            q[column] = movValue(q[column]) + quantity;
            a[column] = r2(r2(movValue(a[column])) + amount);
            pr[column] = price(*a[column], *q[column]);
        };
        if (period) {
            step(m.column, m.columnQuantity, m.columnAmount);
            step(McGalLikutis, m.balanceQuantity, m.balanceAmount);
            if (m.profit)
                a[McPelnas] = r2(r2(movValue(a[McPelnas])) + *m.profit);
        } else {
            step(McPradLikutis, m.balanceQuantity, m.balanceAmount);
            q[McGalLikutis] = q[McPradLikutis];
            pr[McGalLikutis] = pr[McPradLikutis];
            a[McGalLikutis] = a[McPradLikutis];
        }
        return;
    }
    At601Row rq, rp, ra;
    for (At601Row *r : {&rq, &rp, &ra}) {
        r->Padal = padal;
        r->PrGrupe = group;
        r->PrKodas = item.code;
    }
    rq.EilNr = 1;
    rq.Pavadinimas = movCut(QString::number(item.code));
    rp.EilNr = 2;
    rp.Pavadinimas = movCut(QStringLiteral("      ") + item.name + QStringLiteral(",  ") + item.unit);
    ra.EilNr = 3;
    ra.Pavadinimas = QStringLiteral("Iš viso:");
    // A new item's price row starts from the line's own unit price, not its
    // amount / quantity: a purchase's amount carries its share of the
    // additional costs, which the price row does not show until a second
    // movement averages the rows.
    const auto put = [&](int column, double quantity, double amount) {
        rq.v[column] = quantity;
        rp.v[column] = m.price;
        ra.v[column] = amount;
    };
    if (period) {
        put(m.column, m.columnQuantity, m.columnAmount);
        put(McGalLikutis, m.balanceQuantity, m.balanceAmount);
        if (m.profit)
            ra.v[McPelnas] = *m.profit;
    } else {
        put(McPradLikutis, m.balanceQuantity, m.balanceAmount);
        put(McGalLikutis, m.balanceQuantity, m.balanceAmount);
    }
    append(std::move(rq), true);
    append(std::move(rp), true);
    append(std::move(ra), true);
    // The item's separator row, made with its rows: a key without figures.
    documents.push_back(DocRef{{padal, group, item.code, kSeparatorCode, 1}, kSeparatorLine});
}

void MovementRows::Impl::post(MovementPass pass, MovementPhase phase, const GoodsItem &item, const StockMove &m,
                              int date, int &documentsMade, std::optional<quint32> line) {
    const int padal = p.grouping == 2 ? m.department : 0;
    const int group = p.grouping == 1 ? item.group : 0;
    if (p.grouping != 0)
        postTotal(pass, phase, item, m, padal, group);
    if (p.grouping == 0 || p.detail >= 1)
        postItem(phase, item, m, padal, group);
    if (p.detail < 2 || date < documentsFrom)
        return;
    const int code = kMovementDocumentCode[int(pass)] + (phase == MovementPhase::Period ? 1 : 0);
    if (line) {
        this->documents.push_back(DocRef{{padal, group, item.code, code, ++documentsMade}, *line});
        return;
    }
    At601Row t;
    t.Padal = padal;
    t.PrGrupe = group;
    t.PrKodas = item.code;
    t.OpKodas = code;
    t.EilNr = ++documentsMade;
    t.Pavadinimas = m.text;
    t.v[McPradLikutis] = m.documentQuantity;
    t.v[McPirkimai] = m.price;
    t.v[McPardavimai] = m.documentAmount;
    if (m.profit)
        t.v[McPelnas] = *m.profit;
    append(std::move(t), false);
}

MovementRows::MovementRows(const MovementParams &params) : d(new Impl(params)) {
    d->threshold = stock::zeroThreshold(params.decimals.purchasePrice);
    d->openingDate = dateNumber(DayBeforeText(params.periodStart));
    d->periodStart = dateNumber(params.periodStart);
    d->periodEnd = dateNumber(params.periodEnd);
    d->documentsFrom = dateNumber(params.documentsFrom);
}

MovementRows::~MovementRows() = default;

void MovementRows::pass(MovementPass pass, MovementPhase phase, const GoodsItem &item, DocLines lines) {
    const MovementRules rules = d->rules(phase);
    int documents = 0;
    for (const DocLine &l : lines)
        for (const StockMove &m : stockMoves(pass, l, rules))
            d->post(pass, phase, item, m, l.date, documents, std::nullopt);
}

size_t MovementRows::keepAllLines() {
    d->lines = std::make_shared<MovementLineStore>();
    size_t moves = 0;
    for (MovementPass pass : {MovementPass::Purchases, MovementPass::Sales, MovementPass::WriteOffs,
                              MovementPass::Movements})
        moves += d->lines->read(d->p.dataFolder, pass, d->p.periodEnd, d->rules(MovementPhase::Period));
    // A document row per move and a separator per item row at most: the
    // store does not grow by doubling, which would hold it twice for a
    // moment (room reserved and not filled takes no memory).
    d->documents.reserve(d->p.detail >= 2 ? 2 * moves : moves);
    return moves;
}

void MovementRows::passKept(MovementPass pass, MovementPhase phase, const GoodsItem &item) {
    MovementLineStore &store = *d->lines;
    int documents = 0;
    StockMove moves[2];
    for (const quint32 i : store.linesOf(pass, item.code)) {
        const MoveLine &l = store.line(pass, i);
        if (MovementPhase(l.phase) != phase)
            continue;
        const int n = MovementLineStore::moves(pass, l, moves);
        for (int k = 0; k < n; ++k) {
            const bool sending = pass == MovementPass::Movements && k == 0 && (l.sides & 1);
            d->post(pass, phase, item, moves[k], l.date, documents, docLineRef(pass, i, sending));
        }
    }
}

std::unique_ptr<MovementRowStore> MovementRows::takeStore() {
    d->index = PlaceIndex<MovKey, MovKeyHash>();
    d->keys = {};
    std::deque<At601Row> rows = std::move(d->rows);
    for (At601Row &r : d->texted)
        rows.push_back(std::move(r));
    d->texted.clear();
    auto store = std::make_unique<MovementRowStore>(std::move(rows), std::move(d->documents), d->lines,
                                                    d->p.supplierNumbers);
    d->rows.clear();
    d->documents.clear();
    d->lines.reset();
    return store;
}

std::vector<At601Row> MovementRows::takeSorted() {
    const std::unique_ptr<MovementRowStore> store = takeStore();
    std::vector<At601Row> out;
    out.reserve(store->size());
    for (size_t i = 0; i < store->size(); ++i)
        out.push_back(store->at(i));
    return out;
}

// ---------------------------------------------------------------- the report

db::TableDef at601Def() {
    QList<db::FieldDef> fields = {{QStringLiteral("Pavadinimas"), db::FieldType::Alpha, 50}};
    for (const char *c : kMovementColumnNames)
        fields.append({QString::fromLatin1(c), db::FieldType::Number});
    return reportTableDef(fields);
}

StockMovementReport::StockMovementReport(MovementParams params) : p_(std::move(params)) {
    opening_ = DayBeforeText(p_.periodStart);
    table_ = std::make_unique<ReportWorkTable>(p_.workFolder, QStringLiteral("At601"), at601Def());
}

StockMovementReport::~StockMovementReport() = default;

QString StockMovementReport::tableName() const { return table_->filledName(); }
QString StockMovementReport::tableFolder() const { return table_->folder(); }

size_t StockMovementReport::rowCount() const { return rows_ ? rows_->size() : 0; }
At601Row StockMovementReport::row(size_t i) const { return rows_->at(i); }

std::vector<At601Row> StockMovementReport::rows() const {
    std::vector<At601Row> out;
    out.reserve(rowCount());
    for (size_t i = 0; i < rowCount(); ++i)
        out.push_back(row(i));
    return out;
}

void StockMovementReport::AddPurchases(const GoodsItem &item, DocLines lines) {
    build_->pass(MovementPass::Purchases, phase_, item, lines);
}
void StockMovementReport::AddSales(const GoodsItem &item, DocLines lines) {
    build_->pass(MovementPass::Sales, phase_, item, lines);
}
void StockMovementReport::AddWriteOffs(const GoodsItem &item, DocLines lines) {
    build_->pass(MovementPass::WriteOffs, phase_, item, lines);
}
void StockMovementReport::AddInternalMovements(const GoodsItem &item, DocLines lines) {
    build_->pass(MovementPass::Movements, phase_, item, lines);
}

void StockMovementReport::Calculate(core::WorkProgress *progress) {
    core::WorkProgressScope scope(progress);
    core::WorkProgress &pr = scope.progress();
    rows_.reset();
    totals_.reset();
    build_ = std::make_unique<MovementRows>(p_);
    pr.start(QStringLiteral("Vyksta likučių skaičiavimas..."), countGoods(p_.dataFolder, p_.goods));
    const bool texts = p_.detail >= 2;
    // All goods read each line table once in its own order, keeping what
    // the walk needs of each line that counts; a range of goods through the
    // goods index.
    const bool all = !p_.goods.given;
    std::vector<std::unique_ptr<DocLineReader>> readers;
    if (all) {
        build_->keepAllLines();
    } else {
        for (const DocFamily f : {DocFamily::Purchases, DocFamily::Sales, DocFamily::WriteOffs, DocFamily::Movements})
            readers.emplace_back(std::make_unique<DocLineReader>(p_.dataFolder, f, p_.goods, p_.periodEnd, texts));
    }
    const MovementPass passes[] = {MovementPass::Purchases, MovementPass::Sales, MovementPass::WriteOffs,
                                   MovementPass::Movements};
    GoodsFilter filter{p_.goods, p_.groups, p_.articles};
    const bool completed = walkGoods(p_.dataFolder, filter, pr, [&](const GoodsItem &item) {
        if (all) {
            for (MovementPhase phase : {MovementPhase::Opening, MovementPhase::Period})
                for (MovementPass pass : passes)
                    build_->passKept(pass, phase, item);
            return;
        }
        const DocLines a = readers[0]->linesOf(item.code);
        const DocLines s = readers[1]->linesOf(item.code);
        const DocLines w = readers[2]->linesOf(item.code);
        const DocLines m = readers[3]->linesOf(item.code);
        for (MovementPhase phase : {MovementPhase::Opening, MovementPhase::Period}) {
            phase_ = phase;
            AddPurchases(item, a);
            AddSales(item, s);
            AddWriteOffs(item, w);
            AddInternalMovements(item, m);
        }
    });
    // The lines are no longer needed once the rows are built.
    readers.clear();
    rows_ = build_->takeStore();
    build_.reset();
    cancelled_ = !completed;
    if (completed)
        finish(pr);
    // The window's table gets the rows when it is asked for.
    table_->writeRowsOnDemand(qint64(rows_->size()), [this](qint64 i, WorkTableRow &v) {
        const At601Row r = rows_->at(size_t(i));
        for (int k : {r.Padal, r.PrGrupe, r.PrKodas, r.OpKodas, r.EilNr})
            v.integer(k);
        v.text(r.Pavadinimas);
        for (const std::optional<double> &x : r.v)
            v.real(x);
    });
}

// The empty rows go (unless shown), then the closing balance of every total
// row and the totals, in the rows' key order as the table's walk took them.
void StockMovementReport::finish(core::WorkProgress &pr) {
    pr.start(QStringLiteral("Sumuojame galutinius rezultatus..."), 100);
    pr.step(10);
    MovementRowStore &rows = *rows_;
    // Strictly inside the cent in decimal terms (0.01 left by a difference stays).
    constexpr double limit = 0.01 * (1 - 1e-9);
    const auto allEmpty = [](const At601Row &r) {
        for (const std::optional<double> &v : r.v)
            if (v && !(*v > -limit && *v < limit))
                return false;
        return true;
    };
    const auto isTotal = [](const At601Row &r) { return r.PrKodas == 0 && r.OpKodas == 0 && r.EilNr == 0; };
    if (!p_.showEmptyRows) {
        // An item that neither stood nor moved (its quantity row empty in every
        // column) says nothing: every row of its goods code goes, documents and
        // separator too.
        std::set<std::array<int, 3>> items;
        for (size_t k = 0; k < rows.rowCount(); ++k)
            if (const At601Row &r = rows.row(k); r.PrKodas != 0 && r.OpKodas == 0 && r.EilNr == 1 && allEmpty(r))
                items.insert({r.Padal, r.PrGrupe, r.PrKodas});
        if (!items.empty())
            rows_->remove([&items](const MovKey &k) { return items.count({k.a, k.b, k.c}) > 0; });
        pr.step(30);
        // A group whose total row is empty goes whole, so its heading does not
        // stand over nothing.
        std::unordered_set<int> groups;
        for (size_t k = 0; k < rows.rowCount(); ++k)
            if (const At601Row &r = rows.row(k); r.PrGrupe != 0 && isTotal(r) && allEmpty(r))
                groups.insert(r.PrGrupe);
        if (!groups.empty())
            rows_->remove([&groups](const MovKey &k) { return k.b != 0 && groups.count(k.b) > 0; });
        pr.step(40);
        // Likewise a department whose total row is empty.
        std::unordered_set<int> departments;
        for (size_t k = 0; k < rows.rowCount(); ++k)
            if (const At601Row &r = rows.row(k); r.Padal != 0 && r.PrGrupe == 0 && isTotal(r) && allEmpty(r))
                departments.insert(r.Padal);
        if (!departments.empty())
            rows_->remove([&departments](const MovKey &k) { return k.a != 0 && departments.count(k.a) > 0; });
        pr.step(50);
        // A document or separator row whose item has no amount row left would
        // hang under no item.
        const std::unordered_set<int> amounts = rows_->codesOfLine(3);
        rows_->remove([&amounts](const MovKey &k) { return k.e == 1 && !amounts.count(k.c); });
    }
    pr.step(80);
    // The closing balance of every total row from its own columns.
    const auto n = [](const std::optional<double> &v) { return v ? *v : 0.0; };
    for (size_t k = 0; k < rows.rowCount(); ++k)
        if (At601Row &r = rows.row(k); isTotal(r))
            r.v[McGalLikutis] = r2(n(r.v[McPradLikutis])) + r2(n(r.v[McPirkimai])) - r2(n(r.v[McPardavimai])) -
                                r2(n(r.v[McNurasymai])) + r2(n(r.v[McVJudejimas]));
    pr.step(90);
    MovementTotals t;
    const int line = p_.grouping == 0 ? 3 : 0;
    for (int c = 0; c < McCount; ++c) {
        double sum = 0;
        for (size_t k = 0; k < rows.rowCount(); ++k)
            if (const At601Row &r = rows.row(k); r.OpKodas == 0 && r.EilNr == line && r.v[size_t(c)])
                sum += *r.v[size_t(c)] == 0 ? 0.0 : *r.v[size_t(c)];
        t.v[size_t(c)] = r2(sum);
    }
    totals_ = t;
    pr.step(100);
}

// ---------------------------------------------------------------- labels

QString StockMovementReport::caption() const {
    return QStringLiteral("Atsargų judėjimas nuo ") + p_.periodStart + QStringLiteral(" d. iki ") + p_.periodEnd +
           QStringLiteral(" d.");
}

QString StockMovementReport::goodsLabel() const { return goodsRangeLabel(p_.goods, p_.articles); }
QString StockMovementReport::groupLabel() const { return groupRangeLabel(p_.groups); }
QString StockMovementReport::departmentLabel() const { return departmentRangeLabel(p_.departments); }
QString StockMovementReport::documentsLabel() const { return documentsFromLabel(p_.documentsFrom); }

QString StockMovementReport::openingLabel() const { return QStringLiteral("LIKUTIS ") + opening_ + QStringLiteral(" d."); }

QString StockMovementReport::closingLabel() const {
    return QStringLiteral("LIKUTIS ") + p_.periodEnd + QStringLiteral(" d.");
}

QString StockMovementReport::salesCaption() const {
    return p_.salePrices ? QStringLiteral("Pardavimai (pard. kaina) ") : QStringLiteral("Pardavimai (savikaina) ");
}

QString StockMovementReport::totalText(MovementColumn column) const {
    if (!totals_)
        return QString();
    return core::PadNumberLeft(fixedText(totals_->v[size_t(column)], 2), 11);
}

}  // namespace stock
