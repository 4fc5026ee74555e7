// What a report's line joins to in a dictionary (its payment term's kind,
// its client's or goods item's fields), found once a value instead of joined
// to each of a year's lines by the statement.
#pragma once

#include "platform/db/query.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>

#include <bit>
#include <memory>
#include <vector>

namespace stock {

// One column's value of a line and what it joins to: the first line with
// the value is joined by its row as the whole statement would join it, and
// every later line with the same value (same kind, same bytes) takes that
// answer.
template <class T>
class JoinedOnce {
public:
    template <class Join>
    T of(const db::Query &q, int column, Join &&join) {
        using K = db::Query::Kind;
        const K kind = q.kind(column);
        if (kind == K::Integer) {
            const qint64 v = q.integer(column);
            if (const auto it = integers_.constFind(v); it != integers_.cend())
                return *it;
            return *integers_.insert(v, join());
        }
        const quint64 bits = kind == K::Real ? std::bit_cast<quint64>(q.real(column)) : 0;
        const QByteArrayView bytes = kind == K::Text || kind == K::Blob ? q.utf8(column) : QByteArrayView();
        for (const Other &o : others_)
            if (o.kind == kind && o.bits == bits && QByteArrayView(o.bytes) == bytes)
                return o.answer;
        others_.push_back(Other{kind, bits, bytes.toByteArray(), join()});
        return others_.back().answer;
    }

private:
    struct Other {
        db::Query::Kind kind;
        quint64 bits;
        QByteArray bytes;
        T answer;
    };
    QHash<qint64, T> integers_;
    std::vector<Other> others_;
};

// The one row of a statement that joins a line's or head's row (":r") to a
// dictionary; prepared on first use.
template <class Sql>
const db::Query &JoinedRow(const QString &folder, std::unique_ptr<db::Query> &query, qint64 row, Sql &&sql) {
    if (!query) {
        query = std::make_unique<db::Query>(folder);
        query->prepare(sql());
    }
    query->bind(QStringLiteral("r"), row);
    query->exec();
    return *query;
}

}  // namespace stock
