/*
 * Turns query rows into cell values and into small integers that stand in for the values when rows
 * are sorted. A report walks its rows once, taking texts and numbers through the cell readers, a
 * number per code from CodesMet and an id per sort value from OrderRanks. Only when the walk is
 * over does it ask for CodesMet::read and OrderRanks::ranks, since both work from what has been
 * collected by then. The ids and the ranks are vector indexes, which is why both are handed out
 * densely from 0.
 */
#include "reports/trade/engine_order.h"

#include "ddf/names.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"

#include <QLocale>

#include <algorithm>
#include <cstdint>
#include <new>

namespace trade::engineorder {

QString TextPool::get(QByteArrayView utf8) {
    // The look-up key borrows the caller's bytes, so a repeated text costs no allocation. The key
    // stored below is a copy of its own, because the map outlives the caller's buffer.
    const QByteArray key = QByteArray::fromRawData(utf8.data(), utf8.size());
    const auto it = texts_.constFind(key);
    if (it != texts_.constEnd()) return *it;
    const QString text = QString::fromUtf8(utf8);
    texts_.insert(QByteArray(utf8.data(), utf8.size()), text);
    return text;
}

QString TextPool::number(qint64 value) {
    const auto it = numbers_.constFind(value);
    if (it != numbers_.constEnd()) return *it;
    const QString text = QString::number(value);
    numbers_.insert(value, text);
    return text;
}

QString cellText(const db::Query &q, int i, TextPool &pool) {
    switch (q.kind(i)) {
    case db::Query::Kind::Null: return QString();
    case db::Query::Kind::Integer: return pool.number(q.integer(i));
    // Shortest form that reads back as the same double: 0.1 gives "0.1", not a long tail of
    // digits.
    case db::Query::Kind::Real: return QString::number(q.real(i), 'g', QLocale::FloatingPointShortest);
    default: return pool.get(q.utf8(i));
    }
}

QString cellText(const db::Query &q, int i) {
    switch (q.kind(i)) {
    case db::Query::Kind::Null: return QString();
    case db::Query::Kind::Integer: return QString::number(q.integer(i));
    case db::Query::Kind::Real: return QString::number(q.real(i), 'g', QLocale::FloatingPointShortest);
    default: return QString::fromUtf8(q.utf8(i));
    }
}

// A whole number or a number, as the column mostly holds, read by one call
// into the engine; anything else as the value converts.
int cellInt(const db::Query &q, int i) {
    bool isInteger = false;
    const qint64 value = q.integer(i, &isInteger);
    // A text such as "12" still converts to 12; a value that does not convert reads as 0.
    return isInteger ? int(value) : q.value(i).toInt();
}

double cellReal(const db::Query &q, int i) {
    bool isNumber = false;
    const double value = q.real(i, &isNumber);
    if (isNumber) return value;
    return q.kind(i) == db::Query::Kind::Null ? 0 : q.value(i).toDouble();
}

int CodesMet::number(int code) {
    const auto known = index_.constFind(code);
    if (known != index_.constEnd()) return *known;
    // The initial range 0..-1 marks "no codes yet". The first code must replace both ends: with
    // 500 the range becomes 500..500, whereas widening alone would leave 0..500.
    if (low_ > high_) low_ = high_ = code;
    low_ = std::min(low_, code);
    high_ = std::max(high_, code);
    // Taken before the insert, so the numbers run 0, 1, 2 and can index a caller's vector.
    const int n = int(index_.size());
    index_.insert(code, n);
    return n;
}

void CodesMet::read(const QString &folder, const QString &sql,
                    const std::function<void(const db::Query &, int)> &row) const {
    // Without codes there is no range to bind, and the query is not run at all.
    if (!any()) return;
    db::Query q(folder);
    q.prepare(sql);
    q.bind(QStringLiteral("c1"), low_);
    q.bind(QStringLiteral("c2"), high_);
    q.exec();
    for (; !q.eof(); q.next()) {
        if (q.kind(0) == db::Query::Kind::Null) continue;
        // The range also covers codes never met: with 3 and 900 collected, a row of code 40 is
        // read and dropped here.
        const auto known = index_.constFind(cellInt(q, 0));
        if (known != index_.constEnd()) row(q, *known);
    }
}

QHash<int, double> vatSecondRates(const QString &folder) {
    QHash<int, double> rates;
    const db::SqlTable v(folder, QLatin1String(ddf::pvm::table_), QStringLiteral("pvm"));
    db::Query q(folder);
    // No order is asked for, so among rows of one code the first the engine returns counts. Rows
    // with a NULL code are passed over; cellInt would read them as 0 and give a rate to lines
    // without a code.
    q.prepare(QStringLiteral("SELECT pvm.PVMKod, pvm.PVMPr2 FROM %1").arg(v.from()));
    q.exec();
    for (; !q.eof(); q.next())
        if (q.kind(0) != db::Query::Kind::Null && !rates.contains(cellInt(q, 0))) rates.insert(cellInt(q, 0), cellReal(q, 1));
    return rates;
}

qint64 keyRowCount(const QString &folder, const QString &table, const QString &field, qint64 from, qint64 to) {
    if (from > to) return 0;
    const db::SqlTable t(folder, table, QStringLiteral("t"));
    db::Query q(folder);
    q.prepare(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 >= :n1 AND %2 <= :n2").arg(t.from(), t.key(field)));
    q.bind(QStringLiteral("n1"), from);
    q.bind(QStringLiteral("n2"), to);
    q.exec();
    return q.eof() ? 0 : q.integer(0);
}

OrderKey OrderKey::of(const db::Query &q, int i) {
    OrderKey k;
    switch (q.kind(i)) {
    case db::Query::Kind::Null: break;
    case db::Query::Kind::Integer:
    case db::Query::Kind::Real:
        // Integers and reals share one type, so 5 and 5.0 compare as equal.
        k.type = 1;
        k.number = q.real(i);
        break;
    default:
        k.type = 2;
        // A copy of the bytes, since the key is kept after the query moves on.
        k.bytes = q.utf8(i).toByteArray();
    }
    return k;
}

// Ids follow the order of first reading and say nothing of sorting. Equal values may hold two ids,
// as 5 and 5.0 can when another value is read between them, so compare ranks, not ids.
int OrderRanks::id(const db::Query &q, int i) {
    // A whole number (codes, numbers) by one call into the engine.
    bool isInteger = false;
    const qint64 value = q.integer(i, &isInteger);
    if (isInteger) return id(value);
    const db::Query::Kind kind = q.kind(i);
    // Rows of one invoice or item repeat their values: the last one is kept.
    if (lastId_ >= 0) {
        const OrderKey &last = keys_[size_t(lastId_)];
        switch (kind) {
        case db::Query::Kind::Null:
            if (last.type == 0) return lastId_;
            break;
        case db::Query::Kind::Integer:
        case db::Query::Kind::Real:
            if (last.type == 1 && last.number == q.real(i)) return lastId_;
            break;
        default:
            if (last.type == 2 && QByteArrayView(last.bytes) == q.utf8(i)) return lastId_;
        }
    }
    int id = -1;
    if (kind == db::Query::Kind::Integer) {
        id = integerId(q.integer(i));
    } else if (kind != db::Query::Kind::Null && kind != db::Query::Kind::Real) {
        const QByteArrayView bytes = q.utf8(i);
        // Searched through borrowed bytes; only a text not seen before is copied into a key.
        const auto found = texts_.constFind(QByteArray::fromRawData(bytes.data(), bytes.size()));
        if (found != texts_.constEnd()) {
            id = *found;
        } else {
            OrderKey key = OrderKey::of(q, i);
            // The id is the index its key is about to take in keys_, so it has to be read before
            // the push_back.
            id = int(keys_.size());
            texts_.insert(key.bytes, id);
            keys_.push_back(std::move(key));
        }
    } else {
        OrderKey key = OrderKey::of(q, i);
        auto found = others_.find(key);
        if (found == others_.end()) {
            found = others_.emplace(key, int(keys_.size())).first;
            keys_.push_back(key);
        }
        id = found->second;
    }
    lastId_ = id;
    return id;
}

int OrderRanks::id(qint64 value) {
    // Rows of one invoice or item repeat their values: the last one is kept.
    if (lastId_ >= 0) {
        const OrderKey &last = keys_[size_t(lastId_)];
        if (last.type == 1 && last.number == double(value)) return lastId_;
    }
    // A number not seen before is added here too and gets a new id, so such calls also belong
    // before ranks().
    lastId_ = integerId(value);
    return lastId_;
}

int OrderRanks::integerId(qint64 value) {
    const auto add = [&] {
        OrderKey key;
        key.type = 1;
        key.number = double(value);
        keys_.push_back(key);
        return int(keys_.size() - 1);
    };
    // Numbers below a million by their place in a table, the rest hashed.
    constexpr qint64 kSmall = 1 << 20;
    if (value >= 0 && value < kSmall) {
        // Grows to at least double, capped at the table's limit, with -1 in the new slots: at size
        // 100, value 150 gives 200 slots and value 5000 gives 5001.
        if (size_t(value) >= small_.size())
            small_.resize(std::min<size_t>(size_t(kSmall), std::max<size_t>(size_t(value) + 1, small_.size() * 2)), -1);
        // The reference stays valid across add(), which appends to keys_ and leaves small_ alone.
        int &known = small_[size_t(value)];
        if (known < 0) known = add();
        return known;
    }
    const auto found = integers_.find(value);
    if (found != integers_.end()) return found->second;
    const int id = add();
    integers_.emplace(value, id);
    return id;
}

int OrderRanks::nullId() {
    // Same map and key that id() uses for a NULL cell, so a failed look-up and a NULL read from a
    // row share one id. lastId_ is left as it was.
    auto found = others_.find(OrderKey());
    if (found == others_.end()) {
        found = others_.emplace(OrderKey(), int(keys_.size())).first;
        keys_.push_back(OrderKey());
    }
    return found->second;
}

// The result is indexed by id and covers the ids given so far; one given later lies past its end.
// For "b", 5, NULL, 5.0 read as ids 0 to 3, the sorted ids are 2, 1, 3, 0 and the result is 2, 1,
// 0, 1.
std::vector<int> OrderRanks::ranks() const {
    std::vector<int> byKey(keys_.size());
    for (size_t i = 0; i < byKey.size(); ++i) byKey[i] = int(i);
    std::sort(byKey.begin(), byKey.end(), [&](int a, int b) { return keys_[size_t(a)] < keys_[size_t(b)]; });
    // Equal values (5 and 5.0) share a place.
    std::vector<int> out(keys_.size());
    int rank = 0;
    for (size_t i = 0; i < byKey.size(); ++i) {
        // Neighbours are already sorted, so "not less" means equal and the rank stays. Ranks
        // therefore have no gaps and remain below size().
        if (i > 0 && keys_[size_t(byKey[i - 1])] < keys_[size_t(byKey[i])]) ++rank;
        out[size_t(byKey[i])] = rank;
    }
    return out;
}

}  // namespace trade::engineorder
