// Reading a year's report rows as the engine streams them and ordering them
// in memory as the engine's ORDER BY would: NULL first, then numbers, then
// texts by their bytes. A report that reads its rows once and sorts them
// here leaves the engine no sort of wide rows.
#pragma once

#include "core/big_buffer.h"
#include "platform/forward.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <algorithm>
#include <functional>
#include <map>
#include <unordered_map>
#include <vector>

namespace trade::engineorder {

// The texts the rows repeat (dates, payment terms, names), kept once: a
// year's lines share a few thousand of them.
class TextPool {
public:
    QString get(QByteArrayView utf8);
    QString number(qint64 value);

private:
    QHash<QByteArray, QString> texts_;
    QHash<qint64, QString> numbers_;
};

// A column as QVariant::toString() gives it: blank for NULL.
QString cellText(const db::Query &q, int i, TextPool &pool);
// The same for a text each row has its own of (a document number), not kept
// in a pool.
QString cellText(const db::Query &q, int i);
int cellInt(const db::Query &q, int i);
double cellReal(const db::Query &q, int i);

// The codes a walk meets (goods items), numbered as met, with the range of
// their values, so that their rows are read once over it.
class CodesMet {
public:
    // The code's number; a code not met before gets the next one.
    int number(int code);
    int size() const { return int(index_.size()); }
    bool any() const { return low_ <= high_; }
    // Each row of `sql`, whose conditions bind :c1 and :c2 to the codes'
    // range (a key's range: the index serves it), handed to `row` with the
    // number of its code (column 0), when met.
    void read(const QString &folder, const QString &sql, const std::function<void(const db::Query &, int)> &row) const;

private:
    QHash<int, int> index_;
    int low_ = 0, high_ = -1;
};

// The second rate (PVMPr2) of each VAT code, read once: a sales line's
// rate as a look-up per line would give it (a line without code, or with a
// code missing here, reads 0; of two rows of one code the first).
QHash<int, double> vatSecondRates(const QString &folder);

// The rows of a table whose field (a key's leading field) lies in the
// range, counted on the key alone: what a reading reserves, so that a year's
// rows are not copied as their vector grows.
qint64 keyRowCount(const QString &folder, const QString &table, const QString &field, qint64 from, qint64 to);

// A value's place in the engine's ORDER BY.
struct OrderKey {
    int type = 0;  // 0 NULL, 1 number, 2 text or bytes
    double number = 0;
    QByteArray bytes;
    static OrderKey of(const db::Query &q, int i);
    bool operator<(const OrderKey &o) const {
        if (type != o.type) return type < o.type;
        if (type == 1) return number < o.number;
        return bytes < o.bytes;
    }
};

// The distinct values of one ORDER BY column, numbered as they are read;
// ranks() gives each number its place in the engine's order.
class OrderRanks {
public:
    int id(const db::Query &q, int i);
    // The id of a whole number already read.
    int id(qint64 value);
    // The id of NULL (a value no row gave: a look-up that found nothing).
    int nullId();
    std::vector<int> ranks() const;
    int size() const { return int(keys_.size()); }

private:
    int integerId(qint64 value);
    std::vector<int> small_;                    // ids of the small whole numbers (codes, numbers), -1 for none yet
    std::unordered_map<qint64, int> integers_;  // the other whole numbers, found without a tree
    QHash<QByteArray, int> texts_;              // texts, found without a copy
    std::map<OrderKey, int> others_;            // NULL and fractions
    std::vector<OrderKey> keys_;  // by id
    int lastId_ = -1;             // the id the last value read had
};

// The reading order of `rows` rows sorted on a few columns, each row's
// place in column c given by place(row, c) (below places[c]), ties kept in
// reading order: what a stable sort on the columns gives, by one sort of
// packed keys when the places and the row number fit 128 bits.
template <class Place>
std::vector<unsigned> orderByPlaces(size_t rows, const std::vector<size_t> &places, const Place &place) {
    const auto bitsFor = [](size_t n) {
        int b = 0;
        while (b < 64 && (size_t(1) << b) < n) ++b;
        return b;
    };
    std::vector<int> bits(places.size());
    const int rowBits = bitsFor(rows + 1);
    int total = rowBits;
    for (size_t c = 0; c < places.size(); ++c) total += bits[c] = bitsFor(places[c] + 1);
    std::vector<unsigned> order(rows);
    if (total <= 128) {
        using Key = unsigned __int128;
        core::BigVector<Key> keys(rows);
        for (size_t n = 0; n < rows; ++n) {
            Key k = 0;
            for (size_t c = 0; c < places.size(); ++c) k = (k << bits[c]) | Key(unsigned(place(n, c)));
            keys[n] = (k << rowBits) | Key(n);
        }
        std::sort(keys.begin(), keys.end());
        const Key mask = (Key(1) << rowBits) - 1;
        for (size_t n = 0; n < rows; ++n) order[n] = unsigned(keys[n] & mask);
        return order;
    }
    for (size_t n = 0; n < rows; ++n) order[n] = unsigned(n);
    std::stable_sort(order.begin(), order.end(), [&](unsigned a, unsigned b) {
        for (size_t c = 0; c < places.size(); ++c) {
            const int x = place(a, c), y = place(b, c);
            if (x != y) return x < y;
        }
        return false;
    });
    return order;
}

}  // namespace trade::engineorder
