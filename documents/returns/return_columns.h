// The columns of a return's buffer as data: each names the work-table
// field, its type and the member of the side's row it holds. One list gives
// the table's structure and both directions of the row's conversion, so the
// sales and purchase rows are not converted by hand twice.
#pragma once

#include "documents/work_table.h"
#include "platform/db/db_types.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <initializer_list>
#include <variant>

namespace documents {

inline void fromValue(int &x, const QVariant &v) { x = v.toInt(); }
inline void fromValue(double &x, const QVariant &v) { x = v.toDouble(); }
inline void fromValue(QString &x, const QVariant &v) { x = v.toString(); }
inline void fromValue(bool &x, const QVariant &v) { x = v.toBool(); }

template <class Row>
struct ReturnColumn {
    const char *name;
    db::FieldType type;
    int size;
    std::variant<int Row::*, double Row::*, QString Row::*, bool Row::*> member;
};

// The buffer's first field is always its "Nr" counter: the row's own `nr`
// member, or none (the row is then appended with a new number).
template <class Row>
class ReturnColumns {
public:
    ReturnColumns(std::initializer_list<ReturnColumn<Row>> columns, int Row::*nr = nullptr)
        : columns_(columns), nr_(nr) {}

    db::TableDef def() const {
        db::TableDef d;
        d.fields << WorkField("Nr", db::FieldType::AutoInc);
        for (const ReturnColumn<Row> &c : columns_) d.fields << WorkField(c.name, c.type, c.size);
        d.indexes = {WorkKey()};
        return d;
    }

    QVariantList values(const Row &r) const {
        QVariantList v;
        v << (nr_ ? rowNumber(r.*nr_) : QVariant());
        for (const ReturnColumn<Row> &c : columns_)
            std::visit([&](auto member) { v << QVariant(r.*member); }, c.member);
        return v;
    }

    Row from(const QVariantList &v) const {
        Row r;
        if (nr_) r.*nr_ = v.value(0).toInt();
        for (int p = 0; p < columns_.size(); ++p)
            std::visit([&](auto member) { fromValue(r.*member, v.value(p + 1)); }, columns_.at(p).member);
        return r;
    }

    QList<Row> rows(const WorkTable &t) const {
        QList<Row> out;
        for (const QVariantList &v : t.rows()) out << from(v);
        return out;
    }

    void replace(WorkTable &t, const QList<Row> &rows) const {
        QList<QVariantList> v;
        for (const Row &r : rows) v << values(r);
        t.replace(v);
    }

private:
    QList<ReturnColumn<Row>> columns_;
    int Row::*nr_;
};

}  // namespace documents
