// The grid model over a report's rows of six text cells: the first three
// as the report pads them, the numbers trimmed and right-aligned.
#pragma once

#include <QAbstractTableModel>

namespace stock {

template <class Report>
class ReportRowsModel : public QAbstractTableModel {
public:
    static constexpr int KindRole = Qt::UserRole + 1;  // the row's kind as an int
    explicit ReportRowsModel(const Report &report, QObject *parent = nullptr)
        : QAbstractTableModel(parent), report_(report), rows_(int(report.rows().size())) {}

    void reload() {
        beginResetModel();
        rows_ = int(report_.rows().size());
        endResetModel();
    }
    int rowCount(const QModelIndex &parent = QModelIndex()) const override { return parent.isValid() ? 0 : rows_; }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override { return parent.isValid() ? 0 : 6; }
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override {
        if (!index.isValid() || index.row() >= rows_ || index.column() >= 6)
            return {};
        const auto &r = report_.rows()[size_t(index.row())];
        if (role == KindRole)
            return int(r.kind);
        // The cells keep the report's padding for the prints and files; the
        // grid shows the numbers without it, right-aligned, so they never elide.
        const bool number = index.column() >= 3;
        if (role == Qt::TextAlignmentRole && number)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        if (role == Qt::DisplayRole)
            return number ? r.cells.value(index.column()).trimmed() : r.cells.value(index.column());
        return {};
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= 6)
            return {};
        return Report::titles().at(section);
    }

private:
    const Report &report_;
    int rows_ = 0;
};

}  // namespace stock
