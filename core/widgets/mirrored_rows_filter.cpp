/*
 * Opens a read-only cursor on a work table and lets a filter button and a search button work on
 * it, translating between record keys and grid rows by firstKey_. When the filter changes,
 * readKept turns the filtered records into one flag per row, the attached grid hides the rows
 * without a flag, and rowsChanged goes out last. A found record comes back as rowFound, while the
 * grid's current row goes the other way through setCurrentRow and places the cursor.
 */
#include "core/widgets/mirrored_rows_filter.h"

#include "core/widgets/find_window.h"
#include "platform/db/db_types.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/table.h"

#include <QItemSelectionModel>
#include <QTableView>

namespace core {

MirroredRowsFilter::MirroredRowsFilter(const QString &folder, const QString &table, int firstKey,
                                       const QList<FilterField> &fields, QWidget *parent)
    : QObject(parent),
      view_(std::make_unique<db::Table>(folder, table)),
      folder_(folder),
      table_(table),
      firstKey_(firstKey) {
    view_->open(db::OpenMode::ReadOnly);
    for (const db::IndexDef &i : view_->def().indexes)
        if (i.primary && !i.fields.isEmpty()) key_ = i.fields.first();
    const QList<FilterField> offered = CheckedFields(*view_, fields);
    filter_ = new TFilterButton(parent);
    filter_->setObjectName(QStringLiteral("FilterButton1"));
    filter_->setText(QStringLiteral("Filtras"));
    filter_->setToolTip(QStringLiteral("Filtras"));
    find_ = new TFindButton(parent);
    find_->setObjectName(QStringLiteral("FindButton1"));
    find_->setText(QStringLiteral("Paieška"));
    find_->setToolTip(QStringLiteral("Paieška"));
    filter_->SetDBDataSet(view_.get(), offered);
    find_->SetDBDataSet(view_.get(), offered);
    connect(filter_, &TFilterButton::filterChanged, this, [this] {
        // The flags must be read before hideRows, which asks keeps() for each row.
        readKept();
        if (grid_) {
            hideRows();
            QAbstractItemModel *m = grid_->model();
            for (int r = 0; r < m->rowCount(); ++r)
                if (!grid_->isRowHidden(r)) {
                    grid_->setCurrentIndex(m->index(r, firstColumn_));
                    break;
                }
        }
        emit rowsChanged();
    });
    connect(find_, &TFindButton::recordFound, this, [this] {
        if (!view_->isOpen() || view_->eof()) return;
        // The key is turned back into a row: with firstKey_ 1, the record with key 5 is row 4.
        emit rowFound(int(view_->field(key_).asInteger()) - firstKey_);
    });
}

MirroredRowsFilter::~MirroredRowsFilter() {
    // The buttons' cursor goes before the table it reads.
    filter_->SetDBDataSet(nullptr, {});
    find_->SetDBDataSet(nullptr, {});
}

bool MirroredRowsFilter::filtered() const { return !view_->filter().isEmpty(); }

bool MirroredRowsFilter::keeps(int row) const {
    // A row made after the filter was applied is shown until it is applied again.
    return kept_.empty() || row >= known_ || (row >= 0 && size_t(row) < kept_.size() && kept_[size_t(row)]);
}

std::vector<char> MirroredRowsFilter::hiddenRows(int rowCount) const {
    std::vector<char> hidden;
    if (kept_.empty()) return hidden;
    hidden.assign(size_t(std::max(0, rowCount)), 1);
    for (int r = 0; r < rowCount; ++r) hidden[size_t(r)] = !keeps(r);
    return hidden;
}

void MirroredRowsFilter::attachView(QTableView *view, int firstColumn) {
    grid_ = view;
    firstColumn_ = firstColumn;
    connect(this, &MirroredRowsFilter::rowFound, view, [this](int row) {
        QAbstractItemModel *m = grid_->model();
        // A row the filter hides is not made current, even when the search has found its record.
        if (row < 0 || row >= m->rowCount() || grid_->isRowHidden(row)) return;
        grid_->setCurrentIndex(m->index(row, std::max(0, grid_->currentIndex().column())));
        grid_->setFocus();
    });
    // This binds to the selection model the view has now, so the view needs its model before
    // attachView is called.
    connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { setCurrentRow(current.row()); });
}

void MirroredRowsFilter::hideRows() {
    if (!grid_) return;
    const int n = grid_->model()->rowCount();
    for (int r = 0; r < n; ++r) grid_->setRowHidden(r, !keeps(r));
}

void MirroredRowsFilter::setCurrentRow(int row) {
    if (!view_->isOpen() || row < 0) return;
    view_->findKey({qint64(row) + firstKey_});
}

void MirroredRowsFilter::reread() { view_->refresh(); }

void MirroredRowsFilter::readKept() {
    kept_.clear();
    known_ = 0;
    if (!filtered()) return;
    {
        db::Query q(folder_);
        // The highest key is taken from the whole table, not from the filtered cursor. With keys 1
        // to 10 and firstKey_ 1, known_ is 10; if the filter keeps only key 3, kept_ has 3 flags,
        // rows 3 to 9 count as hidden, and a row 10 added later is shown.
        q.exec(QStringLiteral("SELECT max(\"%1\") FROM %2").arg(key_, db::Folder::sqlName(folder_, table_)));
        known_ = int(q.value(0).toLongLong() - firstKey_ + 1);
    }
    // The keys the filter keeps, read in one go.
    const db::Table::Rows r = view_->rowsAt(0, int(view_->recordCount()), {view_->def().fieldIndex(key_)});
    for (const QVariantList &v : r.values) {
        const qint64 row = v.value(0).toLongLong() - firstKey_;
        if (row < 0) continue;
        // Grows to the highest row met, so the keys may come in any order; the gaps are filled
        // with 0, which means hidden.
        if (size_t(row) >= kept_.size()) kept_.resize(size_t(row) + 1, 0);
        kept_[size_t(row)] = 1;
    }
    // A filter that keeps nothing still hides every row.
    if (kept_.empty()) kept_.push_back(0);
}

}  // namespace core
