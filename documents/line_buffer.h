// A document model's lines kept as typed rows in a buffer of its own (a
// WorkTable): the side gives the buffer's structure and how a row becomes
// its values and back; reading, writing and counting are written here once.
#pragma once

#include "documents/work_table.h"

#include <QList>
#include <QVariant>

#include <memory>

namespace documents {

template <class Row>
class LineBuffer {
public:
    using ValuesOf = QVariantList (*)(const Row &);
    using RowOf = Row (*)(const QVariantList &);

    QString linesTable() const { return lines_->name(); }
    QList<Row> lines() const {
        QList<Row> out;
        for (const QVariantList &v : lines_->rows()) out << rowOf_(v);
        return out;
    }
    void setLines(const QList<Row> &rows) {
        QList<QVariantList> v;
        for (const Row &r : rows) v << valuesOf_(r);
        lines_->replace(v);
    }
    int appendLine(const Row &row = Row()) { return lines_->append(valuesOf_(row)); }
    void updateLine(const Row &row) { lines_->update(row.Nr, valuesOf_(row)); }
    int lineCount() const { return lines_->count(); }

protected:
    // Creates the buffer (the model's folders are known only in its body).
    void openLines(const QString &workFolder, const QString &prefix, const db::TableDef &def, ValuesOf valuesOf,
                   RowOf rowOf) {
        lines_ = std::make_unique<WorkTable>(workFolder, prefix, def);
        valuesOf_ = valuesOf;
        rowOf_ = rowOf;
    }

    std::unique_ptr<WorkTable> lines_;

private:
    ValuesOf valuesOf_ = nullptr;
    RowOf rowOf_ = nullptr;
};

}  // namespace documents
