/*
 * Compares the money a person received on one account up to an end date with the documents that
 * use it, then moves money paid without an item onto the keys those documents carry.
 * BuildDistribution runs the four source statements, nets them by key (item, project, object) and
 * returns the open money and the unmatched documents. The amounts of those rows are filled in
 * before DistributePayments is called, by EqualizeDistribution for instance. DistributePayments
 * reads the payment lines inside a transaction, splits or rekeys them in memory through DsPayment,
 * checks the closing date, and only then writes them and posts the payments again.
 */
#include "budget/advance/distribution.h"

#include "budget/budget_names.h"
#include "core/ledger/closing_date.h"
#include "core/ledger/ledger_posting.h"
#include "core/rounding.h"
#include "core/text_helpers.h"
#include "ddf/names.h"
#include "payments/payment_model.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>

namespace budget {

namespace {

constexpr int kDsPaymentOperation = 5;

// Orders keys by item without regard to case, then by project, then by object; zero means the same
// key. The map, the sort and the search for payment lines share it, so "ab" and "AB" are one key
// in all three. Spaces around an item do not matter because dsKey and DsPayment::text trim it
// first.
int dsCompareKeys(const DistributionKey &a, const DistributionKey &b) {
    if (const int c = a.item.compare(b.item, Qt::CaseInsensitive)) return c;
    if (a.project != b.project) return a.project < b.project ? -1 : 1;
    if (a.object != b.object) return a.object < b.object ? -1 : 1;
    return 0;
}

struct DsKeyLess {
    bool operator()(const DistributionKey &a, const DistributionKey &b) const { return dsCompareKeys(a, b) < 0; }
};

// Adding 0.0 turns a negative zero into plain zero, so a rounded -0.001 shows as 0.00 and not as
// -0.00.
double dsCents(double v) { return core::RoundToDecimals(2, v) + 0.0; }

enum DsSource { DsPayments, DsReceipts, DsPurchases, DsAdvances };

// Each source bound by person (:p), account (:a) and end date (:end).
QString dsStatement(const QString &d, DsSource s) {
    const QString eq = QStringLiteral("=");
    // Receipts are read with the payment's field names, so ipl1 and ipl2 must share those names
    // with mok1 and mok2. BuildDistribution reads the columns by position: number, Tpkodas,
    // Vkodas, item, project, object, amount. %2 serves twice: a nonzero Tpkodas admits the line
    // whatever its account.
    if (s == DsPayments || s == DsReceipts) {
        const bool receipts = s == DsReceipts;
        const db::SqlTable h(d, l1(receipts ? ddf::ipl1::table_ : ddf::mok1::table_), QStringLiteral("h"));
        const db::SqlTable l(d, l1(receipts ? ddf::ipl2::table_ : ddf::mok2::table_), QStringLiteral("l"));
        // A payment to a supplier names its client; the person's own money
        // names none (a blank or 0, as the payment's save stores it).
        return QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7 FROM %8 JOIN %9 ON %10 WHERE %11 = 'T' AND %12 AND %13 "
                              "AND (%14 OR %2 <> 0) ORDER BY %15, %16, %17")
            .arg(h.field(l1(ddf::mok1::Mnum)), h.field(l1(ddf::mok1::Tpkodas)), h.field(l1(ddf::mok1::Vkodas)),
                 l.field(l1(ddf::mok2::Istraipsnis)), l.field(l1(ddf::mok2::Projekt)), l.field(l1(ddf::mok2::Objekt)),
                 l.field(l1(ddf::mok2::Suma)), h.from(), l.from())
            .arg(l.where(l1(ddf::mok2::Mnum), eq, h.field(l1(ddf::mok1::Mnum))), h.field(l1(ddf::mok1::Tpoz)),
                 h.where(l1(ddf::mok1::MatAts), eq, QStringLiteral(":p")),
                 h.where(l1(ddf::mok1::Mdata), QStringLiteral("<="), QStringLiteral(":end")),
                 l.where(l1(ddf::mok2::Bsask), eq, QStringLiteral(":a")), h.key(l1(ddf::mok1::Mdata)),
                 h.key(l1(ddf::mok1::Mnum)), l.addedOrder());
    }
    // Here and for advances the key starts at column 0, not at column 3 as for payments. The first
    // arg call fills %1 to %9 and the second the rest, so a new column means renumbering the
    // placeholders and moving that split.
    if (s == DsPurchases) {
        const db::SqlTable h(d, l1(ddf::pirkim1::table_), QStringLiteral("h"));
        const db::SqlTable l(d, l1(ddf::pirkim2::table_), QStringLiteral("l"));
        return QStringLiteral("SELECT %1, %2, %3, %4, %5, %6 FROM %7 JOIN %8 ON %9 WHERE %10 = 'T' AND %11 AND %12 AND %13 "
                              "AND %14 IS NULL ORDER BY %15, %16, %17")
            .arg(l.field(l1(ddf::pirkim2::Istraipsnis)), l.field(l1(ddf::pirkim2::Projekt)),
                 l.field(l1(ddf::pirkim2::Objekt)), l.field(l1(ddf::pirkim2::PrSuma)),
                 l.field(l1(ddf::pirkim2::PVMsuma)), h.field(l1(ddf::pirkim1::IsKur)), h.from(), l.from(),
                 l.where(l1(ddf::pirkim2::FaktNr), eq, h.field(l1(ddf::pirkim1::FaktNr))))
            .arg(h.field(l1(ddf::pirkim1::TPoz)), h.where(l1(ddf::pirkim1::Matats), eq, QStringLiteral(":p")),
                 h.where(l1(ddf::pirkim1::BSask), eq, QStringLiteral(":a")),
                 h.where(l1(ddf::pirkim1::FaktD), QStringLiteral("<="), QStringLiteral(":end")),
                 h.field(l1(ddf::pirkim1::Gpoz)), h.key(l1(ddf::pirkim1::FaktD)), h.key(l1(ddf::pirkim1::FaktNr)),
                 l.field(l1(ddf::pirkim2::EilNr)));
    }
    // For advances the item part of the key is the line's Bsask, not its IslKodas.
    const db::SqlTable h(d, l1(ddf::AvansAp1::table_), QStringLiteral("h"));
    const db::SqlTable l(d, l1(ddf::AvansAp2::table_), QStringLiteral("l"));
    return QStringLiteral("SELECT %1, %2, %3, %4 FROM %5 JOIN %6 ON %7 WHERE %8 = 1 AND %9 AND %10 AND %11 "
                          "ORDER BY %12, %13, %14")
        .arg(l.field(l1(ddf::AvansAp2::Bsask)), l.field(l1(ddf::AvansAp2::Projekt)),
             l.field(l1(ddf::AvansAp2::Objekt)), l.field(l1(ddf::AvansAp2::Suma)), h.from(), l.from(),
             l.where(l1(ddf::AvansAp2::Nr), eq, h.field(l1(ddf::AvansAp1::Nr))), h.field(l1(ddf::AvansAp1::patvirt)),
             h.where(l1(ddf::AvansAp1::matats), eq, QStringLiteral(":p")))
        .arg(h.where(l1(ddf::AvansAp1::bsask), eq, QStringLiteral(":a")),
             h.where(l1(ddf::AvansAp1::DataIki), QStringLiteral("<="), QStringLiteral(":end")),
             h.key(l1(ddf::AvansAp1::DataIki)), h.key(l1(ddf::AvansAp1::Nr)), l.field(l1(ddf::AvansAp2::ID)));
}

DistributionKey dsKey(const db::Query &q, int at) {
    return DistributionKey{q.value(at).toString().trimmed(), int(q.integer(at + 1)), int(q.integer(at + 2))};
}

// The money rows by key, each key's rows in the order they were made.
class DsMoney {
public:
    // Rows are only appended, since byKey_ holds positions in this vector. Positions survive its
    // growth, whereas a pointer from first or a reference from add is good only until the next
    // add.
    std::vector<DistributionMoney> rows;
    DistributionMoney *first(const DistributionKey &k) {
        const auto it = byKey_.find(k);
        return it == byKey_.end() ? nullptr : &rows[it->second.front()];
    }
    std::vector<size_t> *of(const DistributionKey &k) {
        const auto it = byKey_.find(k);
        return it == byKey_.end() ? nullptr : &it->second;
    }
    DistributionMoney &add(DistributionMoney m) {
        byKey_[m.key].push_back(rows.size());
        rows.push_back(std::move(m));
        return rows.back();
    }

private:
    std::map<DistributionKey, std::vector<size_t>, DsKeyLess> byKey_;
};

}  // namespace

double PaymentDistribution::toDistribute() const {
    double s = 0;
    for (const DistributionRow &r : rows) s += r.amount;
    return dsCents(s);
}

QList<QString> distributionStatements(const QString &dataFolder) {
    QList<QString> out;
    for (DsSource s : {DsPayments, DsReceipts, DsPurchases, DsAdvances}) out << dsStatement(dataFolder, s);
    return out;
}

PaymentDistribution BuildDistribution(const DistributionParams &p) {
    const QString &d = p.dataFolder;
    const auto open = [&](db::Query &q, DsSource s) {
        q.prepare(dsStatement(d, s));
        q.bind(QStringLiteral(":p"), p.person);
        q.bind(QStringLiteral(":a"), p.account);
        q.bind(QStringLiteral(":end"), p.dateTo);
        q.exec();
    };
    DsMoney money;
    // Money paid to the person in the base currency.
    {
        db::Query q(d);
        open(q, DsPayments);
        for (; !q.eof(); q.next())
            if (q.integer(1) == 0 && q.integer(2) == 0)
                money.add(DistributionMoney{q.integer(0), dsKey(q, 3), q.real(6), 0, false});
    }
    // Money returned lowers its key's money; a key without money gets a row
    // of its own that is never distributed.
    {
        db::Query q(d);
        open(q, DsReceipts);
        for (; !q.eof(); q.next()) {
            const DistributionKey k = dsKey(q, 3);
            // Only the first row of the key is lowered, even below zero: money of 50 and 30 with
            // 60 returned becomes -10 and 30. A later receipt of a key without money finds the row
            // made here and lowers it further.
            DistributionMoney *m = money.first(k);
            if (!m) m = &money.add(DistributionMoney{q.integer(0), k, 0, 0, true});
            m->money -= q.real(6);
        }
    }
    std::map<DistributionKey, DistributionRow, DsKeyLess> unmatched;
    // Uses up the key's money row by row, the earliest payment first. With balances of 100 and 50,
    // an amount of 120 takes 100 and then 20, and an amount of 170 takes both and leaves 20 in
    // unmatched. documents goes down as money is used, so it runs opposite in sign to the money.
    const auto match = [&](const DistributionKey &k, double amount) {
        if (std::vector<size_t> *rows = money.of(k)) {
            for (size_t i : *rows) {
                DistributionMoney &m = money.rows[i];
                const double balance = m.balance();
                if (std::fabs(balance) < 0.01) continue;
                // A row already below zero is taken whole, which raises what is left to match: a
                // balance of -10 against 40 gives a portion of -10 and leaves 50 for the next row.
                const double portion = balance > amount ? amount : balance;
                m.documents -= portion;
                amount -= portion;
            }
        }
        if (std::fabs(amount) > 0.009) {
            DistributionRow &r = unmatched[k];
            r.key = k;
            r.documents += amount;
        }
    };
    {
        // The order of the sources decides which documents meet the money first: purchases, then
        // advance reports, then payments that name a client. Later ones find only the balance
        // left.
        db::Query q(d);
        open(q, DsPurchases);
        for (; !q.eof(); q.next())
            match(dsKey(q, 0), q.integer(5) == 1 ? q.real(3) : q.real(3) + q.real(4));
    }
    {
        db::Query q(d);
        open(q, DsAdvances);
        for (; !q.eof(); q.next()) match(dsKey(q, 0), q.real(3));
    }
    {
        // The payments statement runs a second time because rows with a nonzero Tpkodas, passed
        // over above, count as documents and not as money. Lines with a nonzero Vkodas enter
        // neither pass.
        db::Query q(d);
        open(q, DsPayments);
        for (; !q.eof(); q.next())
            if (q.integer(1) != 0 && q.integer(2) == 0) match(dsKey(q, 3), q.real(6));
    }

    PaymentDistribution out;
    for (DistributionMoney &m : money.rows)
        if (std::fabs(m.balance()) >= 0.01) out.money.push_back(m);
    // The sort is stable, so rows of one key keep the date order of the payments. An empty item
    // sorts first, which puts money without an item at the head of the queue in
    // DistributePayments.
    std::stable_sort(out.money.begin(), out.money.end(),
                     [](const DistributionMoney &a, const DistributionMoney &b) { return dsCompareKeys(a.key, b.key) < 0; });
    // Only positive balances without an item count, and a negative one does not lower the sum: 80,
    // 20 and -15 give 100.
    double undistributed = 0;
    for (const DistributionMoney &m : out.money)
        if (m.key.item.isEmpty() && m.balance() > 0) undistributed += m.balance();
    out.undistributed = dsCents(undistributed);
    for (auto &[k, r] : unmatched) {
        r.documents = dsCents(r.documents);
        out.rows.push_back(r);
    }
    return out;
}

// Fills the rows in their order until the undistributed money is gone. With 100 to give and
// documents of 60, 30 and 25, the amounts become 60, 30 and 10. Amounts are cleared first, so a
// row past the point where the money ends holds 0 and not an earlier value.
void EqualizeDistribution(PaymentDistribution *d) {
    for (DistributionRow &r : d->rows) r.amount = 0;
    double rest = d->undistributed;
    for (DistributionRow &r : d->rows) {
        if (rest < 0.01) break;
        r.amount = dsCents(r.documents <= rest ? r.documents : rest);
        rest = dsCents(rest - r.amount);
    }
}

QString distributionAmountText(double v, int width) {
    return core::PadNumberLeft(QString::number(dsCents(v), 'f', 2), width);
}

namespace {

// A payment's lines as stored, changed in memory and written back.
class DsPayment {
public:
    DsPayment(db::Table &t, qint64 number) : t_(t), number_(number) {
        // The order must match enum Field below, because at_ is indexed by its values; a name
        // added to one goes at the same place in the other.
        static const char *const names[] = {ddf::mok2::Mnum,   ddf::mok2::Mbud,        ddf::mok2::Pnum,
                                            ddf::mok2::Gkodas, ddf::mok2::FaktNr,      ddf::mok2::Projekt,
                                            ddf::mok2::Objekt, ddf::mok2::Istraipsnis, ddf::mok2::Suma,
                                            ddf::mok2::VSuma,  ddf::mok2::SumDokVal,   ddf::mok2::Bsask,
                                            ddf::mok2::Pkodas, ddf::mok2::Mdata,       ddf::mok2::Tpoz};
        for (const char *n : names) at_.push_back(t.fieldPos(l1(n)));
        // The payments of one run share this table, so the range is cancelled once this payment's
        // records are copied.
        t.setRange({number}, {number});
        for (t.first(); !t.eof(); t.next()) {
            // The record is held for this transaction; another station's
            // edit makes the whole distribution wait or fail, never half done.
            if (!t.holdRecordForWrite())
                throw db::DbError(db::ErrorCode::RecordLocked, QString::fromUtf8(core::kRecordLockedMessage));
            Line l;
            l.rid = t.bookmark();
            for (int i = 0; i < t.fieldCount(); ++i) l.values << t.fieldByPos(i).value();
            l.stored = l.values;
            lines_.push_back(std::move(l));
        }
        t.cancelRange();
    }

    bool empty() const { return lines_.empty(); }

    // Pushes what is left onto the payment's lines without an item; what was
    // distributed.
    double distribute(const DistributionKey &target, double remaining) {
        double done = 0;
        // Lines appended inside the loop hold a rest without an item; the count taken here keeps
        // this call from visiting them.
        const size_t count = lines_.size();
        for (size_t i = 0; i < count && remaining > 0.009; ++i) {
            if (lines_[i].removed || !text(i, Istraipsnis).isEmpty()) continue;
            const double amount = number(i, Suma);
            if (amount <= 0.005) continue;
            if (dsCompareKeys(keyOf(i), target) == 0) {
                // Money without an item given to documents without one:
                // the line stays as it is.
                const double x = std::min(amount, remaining);
                done += x;
                remaining = dsCents(remaining - x);
                continue;
            }
            double x = amount;
            // The line holds more than is wanted. Of 100 with 30 remaining, an existing line of
            // the target key gains 30 and this one keeps 70. Without such a line this one takes
            // the target key with 30, and the 70 goes to a line of the former key, found or
            // appended.
            if (amount > remaining) {
                x = remaining;
                const double rest = dsCents(amount - x);
                // The key is copied before setKey overwrites it. Once line i carries the target
                // key, the search for the former key cannot return line i itself.
                const DistributionKey former = keyOf(i);
                if (const std::optional<size_t> t = targetLine(target)) {
                    add(i, -x);
                    add(*t, x);
                } else {
                    setKey(i, target);
                    set(i, Suma, x);
                    set(i, VSuma, x);
                    set(i, SumDokVal, x);
                    // The rest stays without an item on a line of its own.
                    size_t r = 0;
                    if (const std::optional<size_t> t = targetLine(former)) {
                        r = *t;
                    } else {
                        r = append(i, former);
                    }
                    add(r, rest);
                }
            } else {
                // The whole line takes the key; onto a line of that key where
                // there is one.
                if (const std::optional<size_t> t = targetLine(target); t && *t != i) {
                    add(*t, amount);
                    lines_[i].removed = true;
                } else {
                    // Its number and client stay; the document number goes.
                    setKey(i, target);
                    // targetLine accepts a document number of 0 but not a null one, so this line
                    // can take more money of the same key later, provided it has no payment number
                    // or client.
                    lines_[i].values[at_[FaktNr]] = 0;
                }
            }
            done += x;
            remaining = dsCents(remaining - x);
        }
        return dsCents(done);
    }

    // Removed rows first, then the changed ones, then the new ones: no
    // write meets a key that is about to go.
    void write() {
        for (const Line &l : lines_)
            if (l.removed && l.rid.isValid() && t_.gotoBookmark(l.rid)) t_.remove();
        for (const Line &l : lines_) {
            if (l.removed || !l.rid.isValid() || l.values == l.stored || !t_.gotoBookmark(l.rid)) continue;
            db::EditGuard g(t_);
            for (int i = 0; i < l.values.size(); ++i)
                if (l.values[i] != l.stored[i]) t_.fieldByPos(i).setValue(l.values[i]);
            g.post();
        }
        // A line appended and then removed before the write has no valid bookmark, so it passes
        // through all three loops and is never stored.
        for (const Line &l : lines_)
            if (!l.removed && !l.rid.isValid()) t_.appendRecord(l.values);
    }

    // The entry date of the payment's operation 5; nullopt when it is not in
    // the ledger.
    std::optional<QString> postedDate(const QString &folder) const {
        db::Query q(folder);
        const db::SqlTable h(folder, l1(ddf::Buh1::table_), QStringLiteral("h"));
        q.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 AND %4")
                      .arg(h.field(l1(ddf::Buh1::Rdata)), h.from(),
                           h.where(l1(ddf::Buh1::Dtip), QStringLiteral("="), QStringLiteral(":t")),
                           h.where(l1(ddf::Buh1::Dnum), QStringLiteral("="), QStringLiteral(":n"))));
        q.bind(QStringLiteral(":t"), kDsPaymentOperation);
        q.bind(QStringLiteral(":n"), number_);
        q.exec();
        if (q.eof()) return std::nullopt;
        return q.value(0).toString();
    }

private:
    enum Field { Mnum, Mbud, Pnum, Gkodas, FaktNr, Projekt, Objekt, Istraipsnis, Suma, VSuma, SumDokVal, Bsask, Pkodas,
                 Mdata, Tpoz };
    struct Line {
        db::Bookmark rid;  // invalid: a new line
        // values is edited while stored stays as read; write compares the two to find what
        // changed.
        QVariantList values, stored;
        bool removed = false;
    };

    QString text(size_t i, Field f) const { return lines_[i].values[at_[f]].toString().trimmed(); }
    double number(size_t i, Field f) const { return lines_[i].values[at_[f]].toDouble(); }
    void set(size_t i, Field f, double v) { lines_[i].values[at_[f]] = dsCents(v); }
    void add(size_t i, double v) {
        for (Field f : {Suma, VSuma, SumDokVal}) set(i, f, number(i, f) + v);
    }
    // A project or object of 0 is stored as null, and keyOf reads null back as 0, so the key still
    // compares equal.
    static QVariant codeValue(int v) { return v == 0 ? QVariant() : QVariant(v); }
    void setKey(size_t i, const DistributionKey &k) {
        QVariantList &v = lines_[i].values;
        v[at_[Istraipsnis]] = k.item.isEmpty() ? QVariant() : QVariant(k.item);
        v[at_[Projekt]] = codeValue(k.project);
        v[at_[Objekt]] = codeValue(k.object);
    }
    DistributionKey keyOf(size_t i) const {
        const QVariantList &v = lines_[i].values;
        return DistributionKey{text(i, Istraipsnis), v[at_[Projekt]].toInt(), v[at_[Objekt]].toInt()};
    }
    // The payment's line of the key that takes distributed money: no
    // payment number or client, document 0.
    std::optional<size_t> targetLine(const DistributionKey &k) const {
        for (size_t i = 0; i < lines_.size(); ++i) {
            const QVariantList &v = lines_[i].values;
            if (lines_[i].removed || !text(i, Pnum).isEmpty() || v[at_[Gkodas]].toLongLong() != 0 ||
                v[at_[FaktNr]].isNull() || v[at_[FaktNr]].toLongLong() != 0)
                continue;
            if (dsCompareKeys(keyOf(i), k) == 0) return i;
        }
        return std::nullopt;
    }
    // Copies what ties the line to its payment and leaves Pnum and Gkodas null, so that targetLine
    // can find the new line. The result is an index because push_back may move the lines; v must
    // not be used after it.
    size_t append(size_t from, const DistributionKey &k) {
        Line l;
        l.values = QVariantList(lines_[from].values.size());
        const QVariantList &v = lines_[from].values;
        for (Field f : {Mnum, Mbud, Bsask, Pkodas, Mdata}) l.values[at_[f]] = v[at_[f]];
        l.values[at_[FaktNr]] = 0;
        l.values[at_[Tpoz]] = QStringLiteral("T");
        for (Field f : {Suma, VSuma, SumDokVal}) l.values[at_[f]] = 0.0;
        lines_.push_back(std::move(l));
        setKey(lines_.size() - 1, k);
        return lines_.size() - 1;
    }

    db::Table &t_;
    qint64 number_;
    std::vector<int> at_;
    std::vector<Line> lines_;
};

}  // namespace

DistributeOutcome DistributePayments(const QString &dataFolder, const PaymentDistribution &d) {
    DistributeOutcome out;
    if (d.rows.empty() || std::fabs(d.toDistribute()) < 0.005) return out;
    // The limit is the sum BuildDistribution found, with a cent of tolerance, and is not counted
    // afresh.
    if (d.toDistribute() - d.undistributed > 0.01) {
        out.refused = core::Ask::refusal(0, QString::fromUtf8(kDistributeTooMuch));
        return out;
    }
    // The money distributed from, in key order; rows made for receipts are
    // never taken (their numbers are no payments).
    std::vector<DistributionMoney> queue;
    for (const DistributionMoney &m : d.money)
        if (!m.receipt) queue.push_back(m);
    // head is shared by the rows and never set back, so money one row leaves over serves the next.
    // With 100 in front and rows of 60 and 70, the first takes 60 and the second takes 40, then 30
    // from the money that follows.
    size_t head = 0;

    // The model the payments are read into to be posted again (its work
    // tables made before the transaction).
    payments::PaymentModel model(dataFolder);
    db::Transaction tx;
    db::Table mok2(dataFolder, l1(ddf::mok2::table_));
    mok2.open();
    // Keeps a payment's lines as changed so far, since several rows can draw on the same payment.
    // The objects refer to mok2, which is declared before them so that it is destroyed after them.
    std::map<qint64, std::unique_ptr<DsPayment>> payments;
    std::vector<qint64> touched;
    for (const DistributionRow &row : d.rows) {
        double remaining = dsCents(row.amount);
        while (remaining > 0.009 && head < queue.size()) {
            DistributionMoney &m = queue[head];
            auto it = payments.find(m.payment);
            if (it == payments.end()) it = payments.emplace(m.payment, std::make_unique<DsPayment>(mok2, m.payment)).first;
            DsPayment &payment = *it->second;
            if (payment.empty()) {
                ++head;
                continue;
            }
            const double x = payment.distribute(row.key, remaining);
            // A payment with no line left without an item has nothing more
            // to give: the next money is taken.
            if (x <= 0.005) {
                ++head;
                continue;
            }
            if (std::find(touched.begin(), touched.end(), m.payment) == touched.end()) touched.push_back(m.payment);
            m.documents -= x;
            remaining = dsCents(remaining - x);
            if (std::fabs(m.money) <= std::fabs(m.documents)) ++head;
        }
    }
    // A payment posted before the ledger's closing date is not posted again:
    // the distribution writes nothing.
    for (qint64 number : touched)
        if (const std::optional<QString> date = payments.at(number)->postedDate(dataFolder))
            if (std::optional<core::Ask> closed = core::closedJournalRefusal(*date)) {
                out.refused = std::move(closed);
                return out;
            }
    // Until here the changes exist only in the DsPayment objects, which is why the refusal above
    // can simply return. The lines of all touched payments are written before the first one is
    // posted again.
    for (qint64 number : touched) {
        payments.at(number)->write();
        out.payments << number;
    }
    // Each payment posted again from its new lines as its own save posts
    // it, its stored account lines with it: a later save, the journal check
    // and the undo all meet what the distribution left.
    for (qint64 number : touched) payments::RepostStoredPayment(model, number);
    tx.commit();
    out.written = !touched.empty();
    return out;
}

}  // namespace budget
