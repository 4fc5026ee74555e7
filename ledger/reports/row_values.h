// The columns of the current row of a walk over many lines, read with one
// call into the engine (db::Query::values) and each taken as the column's
// QVariant takes it, so that the figures do not hang on how the walk reads.
#pragma once

#include "platform/db/query.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QVariant>

#include <vector>

namespace ledger {

class RowValues {
public:
    RowValues(const db::Query &q, int count) : q_(q), v_(size_t(count)) {}

    // Columns first .. first + count - 1 of the current row; those read
    // before stay as they were.
    void read(int first, int count) { q_.values(first, count, v_.data() + first); }
    void read() { read(0, int(v_.size())); }

    bool null(int i) const { return at(i).kind == db::Query::Kind::Null; }
    // As QVariant::toInt(), toLongLong() and toDouble() take the column.
    // (Another kind through the QVariant, out of the walk's line.)
    int integer(int i) const {
        const db::Query::Value &v = at(i);
        if (v.kind == db::Query::Kind::Integer)
            return int(v.integer);
        return v.kind == db::Query::Kind::Null ? 0 : otherInteger(i);
    }
    qint64 integer64(int i) const {
        const db::Query::Value &v = at(i);
        if (v.kind == db::Query::Kind::Integer)
            return v.integer;
        return v.kind == db::Query::Kind::Null ? 0 : q_.value(i).toLongLong();
    }
    double real(int i) const {
        const db::Query::Value &v = at(i);
        if (v.kind == db::Query::Kind::Integer || v.kind == db::Query::Kind::Real)
            return v.real;
        return v.kind == db::Query::Kind::Null ? 0 : otherReal(i);
    }
    // A text's (or blob's) stored bytes; a null view for any other value.
    QByteArrayView utf8(int i) const {
        const db::Query::Value &v = at(i);
        return v.kind == db::Query::Kind::Text || v.kind == db::Query::Kind::Blob ? v.utf8 : QByteArrayView();
    }
    // The bytes of the column's text: a text's as stored, another value's as
    // QVariant::toString() gives it (held until the next call), none for null.
    QByteArrayView text(int i) {
        const db::Query::Value &v = at(i);
        if (v.kind == db::Query::Kind::Text || v.kind == db::Query::Kind::Blob)
            return v.utf8;
        if (v.kind == db::Query::Kind::Null)
            return {};
        held_ = q_.value(i).toString().toUtf8();
        return held_;
    }
    // The column's QVariant.
    QVariant value(int i) const { return q_.value(i); }

private:
    const db::Query::Value &at(int i) const { return v_[size_t(i)]; }
    [[gnu::noinline]] int otherInteger(int i) const { return q_.value(i).toInt(); }
    [[gnu::noinline]] double otherReal(int i) const { return q_.value(i).toDouble(); }

    const db::Query &q_;
    std::vector<db::Query::Value> v_;
    QByteArray held_;
};

}  // namespace ledger
