#include "stock/reports/movement_report.h"

#include "core/error_messages.h"
#include "core/text_helpers.h"
#include "core/work_progress.h"
#include "platform/db/date_text.h"
#include "platform/db/db_types.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/db/transaction.h"

#include <QDate>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace stock {

namespace {

struct MovKey {
    int a, b, c, d, e;
    bool operator==(const MovKey &) const = default;
    bool operator<(const MovKey &o) const { return std::tie(a, b, c, d, e) < std::tie(o.a, o.b, o.c, o.d, o.e); }
};

struct MovKeyHash {
    size_t operator()(const MovKey &k) const {
        quint64 h = 0x84222325cbf29ce4ull;
        for (int v : {k.a, k.b, k.c, k.d, k.e})
            h = (h ^ quint32(v)) * 0x100000001b3ull;
        return size_t(h ^ (h >> 31));
    }
};

MovKey movKeyOf(const At601Row &r) { return {r.Padal, r.PrGrupe, r.PrKodas, r.OpKodas, r.EilNr}; }

// The document row codes of each pass; the phase of the period adds 1.
constexpr int kMovementDocumentCode[] = {10, 20, 30, 40};
constexpr int kSeparatorCode = 50;

QString movCut(const QString &text) { return text.left(50); }

double movValue(const std::optional<double> &v) { return v ? *v : 0.0; }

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
        return movCut(QString::fromLatin1(kind) + (rules.supplierNumbers ? own : QString::number(l.number)) +
                      QStringLiteral(" :  ") + dateText(l.date) + QStringLiteral(" [") + QString::number(m.department) +
                      QStringLiteral("] ") + l.partner());
    };
    const auto paddedText = [&](const char *kind, const QString &departments) {
        return movCut(QStringLiteral("  ") +
                      core::PadNumberLeft(QString::fromLatin1(kind) + QString::number(l.number), 12) +
                      QStringLiteral(" : ") + dateText(l.date) + QStringLiteral(" [") + departments + QLatin1Char(']'));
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
        const QString sender = l.sender == -99 ? QStringLiteral("UL") : QString::number(l.sender);
        const QString receiver = QString::number(l.receiver);
        m.column = McVJudejimas;
        m.price = l.price;
        if (sends) {
            StockMove s = m;
            s.department = l.sender;
            s.columnQuantity = s.balanceQuantity = s.documentQuantity = -q;
            s.columnAmount = s.balanceAmount = s.documentAmount = -a;
            if (rules.texts)
                s.text = paddedText("VJ.", sender + QStringLiteral("->") + receiver);
            out.push_back(s);
        }
        if (receives) {
            m.department = l.receiver;
            m.columnQuantity = m.balanceQuantity = m.documentQuantity = q;
            m.columnAmount = m.balanceAmount = m.documentAmount = a;
            if (rules.texts)
                m.text = paddedText("VJ.", receiver + QStringLiteral("<-") + sender);
            out.push_back(m);
        }
        break;
    }
    }
    return out;
}

// ---------------------------------------------------------------- the rows

struct MovementRows::Impl {
    MovementParams p;
    double threshold = 0.001;
    int openingDate = 0, periodStart = 0, periodEnd = 0, documentsFrom = 0;
    DepartmentNames departments;
    std::vector<At601Row> rows;
    std::unordered_map<MovKey, size_t, MovKeyHash> index;

    explicit Impl(const MovementParams &params) : p(params), departments(params.dataFolder) {}

    At601Row *find(const MovKey &k) {
        const auto it = index.find(k);
        return it == index.end() ? nullptr : &rows[it->second];
    }
    size_t append(At601Row row, bool indexed) {
        if (indexed)
            index.emplace(movKeyOf(row), rows.size());
        rows.push_back(std::move(row));
        return rows.size() - 1;
    }
    double price(double amount, double quantity) const {
        return atLeastThreshold(quantity, threshold) ? amount / quantity : 0.0;
    }
    void postTotal(MovementPass pass, MovementPhase phase, const GoodsItem &item, const StockMove &m, int padal,
                   int group);
    void postItem(MovementPhase phase, const GoodsItem &item, const StockMove &m, int padal, int group);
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
    const MovKey sk{padal, group, item.code, kSeparatorCode, 1};
    if (!find(sk)) {
        At601Row s;
        s.Padal = padal;
        s.PrGrupe = group;
        s.PrKodas = item.code;
        s.OpKodas = kSeparatorCode;
        s.EilNr = 1;
        append(std::move(s), true);
    }
}

MovementRows::MovementRows(const MovementParams &params) : d(new Impl(params)) {
    d->threshold = stock::zeroThreshold(params.decimals.purchasePrice);
    d->openingDate = dateNumber(DayBeforeText(params.periodStart));
    d->periodStart = dateNumber(params.periodStart);
    d->periodEnd = dateNumber(params.periodEnd);
    d->documentsFrom = dateNumber(params.documentsFrom);
}

MovementRows::~MovementRows() = default;

void MovementRows::pass(MovementPass pass, MovementPhase phase, const GoodsItem &item,
                        DocLines lines) {
    const MovementParams &p = d->p;
    MovementRules rules;
    rules.phase = phase;
    rules.openingDate = d->openingDate;
    rules.periodStart = d->periodStart;
    rules.periodEnd = d->periodEnd;
    rules.departments = p.departments;
    rules.salePrices = p.salePrices;
    rules.supplierNumbers = p.supplierNumbers;
    rules.texts = p.detail >= 2;
    int documents = 0;
    for (const DocLine &l : lines) {
        for (const StockMove &m : stockMoves(pass, l, rules)) {
            const int padal = p.grouping == 2 ? m.department : 0;
            const int group = p.grouping == 1 ? item.group : 0;
            if (p.grouping != 0)
                d->postTotal(pass, phase, item, m, padal, group);
            if (p.grouping == 0 || p.detail >= 1)
                d->postItem(phase, item, m, padal, group);
            if (p.detail >= 2 && l.date >= d->documentsFrom) {
                At601Row t;
                t.Padal = padal;
                t.PrGrupe = group;
                t.PrKodas = item.code;
                t.OpKodas = kMovementDocumentCode[int(pass)] + (phase == MovementPhase::Period ? 1 : 0);
                t.EilNr = ++documents;
                t.Pavadinimas = m.text;
                t.v[McPradLikutis] = m.documentQuantity;
                t.v[McPirkimai] = m.price;
                t.v[McPardavimai] = m.documentAmount;
                if (m.profit)
                    t.v[McPelnas] = *m.profit;
                d->append(std::move(t), false);
            }
        }
    }
}

std::vector<At601Row> MovementRows::takeSorted() {
    d->index.clear();
    std::vector<At601Row> out = std::move(d->rows);
    d->rows.clear();
    std::sort(out.begin(), out.end(), [](const At601Row &a, const At601Row &b) { return movKeyOf(a) < movKeyOf(b); });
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

QString StockMovementReport::tableName() const { return table_->name(); }
QString StockMovementReport::tableFolder() const { return table_->folder(); }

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
    rows_.clear();
    totals_.reset();
    build_ = std::make_unique<MovementRows>(p_);
    pr.start(QStringLiteral("Vyksta likučių skaičiavimas..."), countGoods(p_.dataFolder, p_.goods));
    const bool texts = p_.detail >= 2;
    auto purchases = std::make_unique<DocLineReader>(p_.dataFolder, DocFamily::Purchases, p_.goods, p_.periodEnd, texts);
    auto sales = std::make_unique<DocLineReader>(p_.dataFolder, DocFamily::Sales, p_.goods, p_.periodEnd, texts);
    auto writeOffs = std::make_unique<DocLineReader>(p_.dataFolder, DocFamily::WriteOffs, p_.goods, p_.periodEnd, texts);
    auto movements = std::make_unique<DocLineReader>(p_.dataFolder, DocFamily::Movements, p_.goods, p_.periodEnd, texts);
    GoodsFilter filter{p_.goods, p_.groups, p_.articles};
    const bool completed = walkGoods(p_.dataFolder, filter, pr, [&](const GoodsItem &item) {
        const DocLines a = purchases->linesOf(item.code);
        const DocLines s = sales->linesOf(item.code);
        const DocLines w = writeOffs->linesOf(item.code);
        const DocLines m = movements->linesOf(item.code);
        for (MovementPhase phase : {MovementPhase::Opening, MovementPhase::Period}) {
            phase_ = phase;
            AddPurchases(item, a);
            AddSales(item, s);
            AddWriteOffs(item, w);
            AddInternalMovements(item, m);
        }
    });
    // The lines are no longer needed once the rows are built.
    purchases.reset();
    sales.reset();
    writeOffs.reset();
    movements.reset();
    {
        const std::vector<At601Row> rows = build_->takeSorted();
        build_.reset();
        table_->replaceRows(qint64(rows.size()), [&rows](qint64 i, QVariantList &v) {
            const At601Row &r = rows[size_t(i)];
            v << r.Padal << r.PrGrupe << r.PrKodas << r.OpKodas << r.EilNr << r.Pavadinimas;
            for (const std::optional<double> &x : r.v)
                v << (x ? QVariant(*x) : QVariant());
        });
    }
    cancelled_ = !completed;
    if (completed)
        finish(pr);
    readBack();
}

void StockMovementReport::finish(core::WorkProgress &pr) {
    pr.start(QStringLiteral("Sumuojame galutinius rezultatus..."), 100);
    pr.step(10);
    const db::SqlTable w(table_->folder(), table_->name(), QString());
    const auto f = [&w](const char *name) { return w.field(QString::fromLatin1(name)); };
    const auto eq = [&w](const char *name, const char *value) {
        return w.where(QString::fromLatin1(name), QStringLiteral("="), QString::fromLatin1(value));
    };
    QStringList empty;
    for (const char *c : kMovementColumnNames)
        empty << QStringLiteral("((%1 > :lo AND %1 < :hi) OR %1 IS NULL)").arg(f(c));
    const QString allEmpty = empty.join(QStringLiteral(" AND "));
    db::Query q(table_->folder());
    // Strictly inside the cent in decimal terms (0.01 left by a difference stays).
    const double limit = 0.01 * (1 - 1e-9);
    const auto bindLimits = [&q, limit] {
        q.bind(QStringLiteral("lo"), -limit);
        q.bind(QStringLiteral("hi"), limit);
    };
    db::Transaction tr;
    if (!p_.showEmptyRows) {
        // An item that neither stood nor moved (its quantity row empty in every
        // column) says nothing: every row of its goods code goes, documents and
        // separator too.
        q.prepare(QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE %3 <> 0 AND %5 = 0 AND %6 = 1 AND %7")
                      .arg(f("Padal"), f("PrGrupe"), f("PrKodas"), w.from(), f("OpKodas"), f("EilNr"), allEmpty));
        bindLimits();
        std::vector<std::array<int, 3>> items;
        for (q.exec(); !q.eof(); q.next())
            items.push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt()});
        q.prepare(QStringLiteral("DELETE FROM %1 WHERE %2 AND %3 AND %4")
                      .arg(w.from(), eq("Padal", ":a"), eq("PrGrupe", ":b"), eq("PrKodas", ":c")));
        for (const auto &i : items) {
            q.bind(QStringLiteral("a"), i[0]);
            q.bind(QStringLiteral("b"), i[1]);
            q.bind(QStringLiteral("c"), i[2]);
            q.exec();
        }
        pr.step(30);
        // A group whose total row is empty goes whole, so its heading does not
        // stand over nothing.
        q.prepare(QStringLiteral("DELETE FROM %1 WHERE %2 <> 0 AND %2 IN (SELECT %2 FROM %1 WHERE %2 <> 0 AND %3 = 0 "
                                 "AND %4 = 0 AND %5 = 0 AND %6)")
                      .arg(w.from(), f("PrGrupe"), f("PrKodas"), f("OpKodas"), f("EilNr"), allEmpty));
        bindLimits();
        q.exec();
        pr.step(40);
        // Likewise a department whose total row is empty.
        q.prepare(QStringLiteral("DELETE FROM %1 WHERE %2 <> 0 AND %2 IN (SELECT %2 FROM %1 WHERE %2 <> 0 AND %3 = 0 "
                                 "AND %4 = 0 AND %5 = 0 AND %6 = 0 AND %7)")
                      .arg(w.from(), f("Padal"), f("PrGrupe"), f("PrKodas"), f("OpKodas"), f("EilNr"), allEmpty));
        bindLimits();
        q.exec();
        pr.step(50);
        // A document or separator row whose item has no amount row left would
        // hang under no item.
        q.prepare(QStringLiteral("DELETE FROM %1 WHERE %2 = 1 AND %3 NOT IN (SELECT %3 FROM %1 WHERE %2 = 3)")
                      .arg(w.from(), f("EilNr"), f("PrKodas")));
        q.exec();
    }
    pr.step(80);
    // The closing balance of every total row from its own columns.
    {
        q.prepare(QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7 FROM %8 WHERE %9 = 0 AND %10 = 0 AND %11 = 0")
                      .arg(f("Padal"), f("PrGrupe"), f("PradLikutis"), f("Pirkimai"), f("Pardavimai"), f("Nurasymai"),
                           f("VJudejimas"), w.from(), f("PrKodas"))
                      .arg(f("OpKodas"), f("EilNr")));
        struct Closing {
            int padal, group;
            double value;
        };
        std::vector<Closing> closings;
        const auto n = [&q](int c) { return q.value(c).toDouble(); };
        for (q.exec(); !q.eof(); q.next())
            closings.push_back({q.value(0).toInt(), q.value(1).toInt(),
                                r2(n(2)) + r2(n(3)) - r2(n(4)) - r2(n(5)) + r2(n(6))});
        q.prepare(QStringLiteral("UPDATE %1 SET %2 = :g WHERE %3 AND %4 AND %5 AND %6 AND %7")
                      .arg(w.from(), f("GalLikutis"), eq("Padal", ":a"), eq("PrGrupe", ":b"), eq("PrKodas", "0"),
                           eq("OpKodas", "0"), eq("EilNr", "0")));
        for (const Closing &c : closings) {
            q.bind(QStringLiteral("g"), c.value);
            q.bind(QStringLiteral("a"), c.padal);
            q.bind(QStringLiteral("b"), c.group);
            q.exec();
        }
    }
    pr.step(90);
    {
        QStringList sums;
        for (const char *c : kMovementColumnNames)
            sums << QStringLiteral("sum(%1)").arg(f(c));
        q.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = 0 AND %4 = :e")
                      .arg(sums.join(QStringLiteral(", ")), w.from(), f("OpKodas"), f("EilNr")));
        q.bind(QStringLiteral("e"), p_.grouping == 0 ? 3 : 0);
        MovementTotals t;
        q.exec();
        for (int c = 0; c < McCount && !q.eof(); ++c)
            t.v[size_t(c)] = r2(q.value(c).toDouble());
        q.close();
        totals_ = t;
    }
    tr.commit();
    pr.step(100);
}

void StockMovementReport::readBack() {
    db::Query q(table_->folder());
    q.prepare(table_->selectInKeyOrder());
    rows_.clear();
    for (q.exec(); !q.eof(); q.next()) {
        At601Row r;
        r.Padal = q.value(0).toInt();
        r.PrGrupe = q.value(1).toInt();
        r.PrKodas = q.value(2).toInt();
        r.OpKodas = q.value(3).toInt();
        r.EilNr = q.value(4).toInt();
        r.Pavadinimas = q.value(5).toString();
        for (int c = 0; c < McCount; ++c) {
            const QVariant v = q.value(6 + c);
            if (!v.isNull())
                r.v[size_t(c)] = v.toDouble();
        }
        rows_.push_back(std::move(r));
    }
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
