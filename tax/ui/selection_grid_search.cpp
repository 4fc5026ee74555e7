/*
 * Keeps one table record for each grid row, keyed by the zero-based row number, and carries
 * changes both ways. load() and rowEdited() copy cells into the table; showFiltered() and
 * showFound() turn records back into hidden rows and the current cell. The constructor claims a
 * table, setGrid() has to follow, and load() then supplies the records. A null table_ means that
 * no table could be had or that it was lost, and the grid goes on without filter and search.
 */
#include "tax/ui/selection_grid_search.h"

#include "core/session_state.h"
#include "core/widgets/find_window.h"
#include "platform/db/folder.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "tax/amount_texts.h"

#include <QBoxLayout>
#include <QSet>
#include <QTableWidget>

namespace tax {

namespace {

const QString kNr = QStringLiteral("Nr");

// Tables of this process's open windows: two windows of a kind take two tables.
QSet<QString> &tablesInUse() {
    // Names are put in and looked up in lower case, so spelling differences do not hide a claim.
    // Other processes are not seen here; they show up when the exclusive open fails.
    static QSet<QString> names;
    return names;
}

}  // namespace

SelectionGridSearch::SelectionGridSearch(QWidget *owner, QBoxLayout *top, const QString &tableName,
                                         const QList<db::FieldDef> &columns)
    : QObject(owner), folder_(core::session().workFolder), columns_(columns) {
    auto *bar = new QHBoxLayout;
    filter_ = new core::TFilterButton(owner);
    filter_->setObjectName(QStringLiteral("FilterButton1"));
    filter_->setText(QStringLiteral("Filtras"));
    bar->addWidget(filter_);
    find_ = new core::TFindButton(owner);
    find_->setObjectName(QStringLiteral("FindButton1"));
    find_->setText(QStringLiteral("Paieška"));
    bar->addWidget(find_);
    bar->addStretch();
    top->addLayout(bar);
    connect(filter_, &core::TFilterButton::filterChanged, this, &SelectionGridSearch::showFiltered);
    connect(find_, &core::TFindButton::recordFound, this, &SelectionGridSearch::showFound);

    db::TableDef def;
    // Nr stands first, so load() puts the row number ahead of the cell values. As the primary key
    // it also lets findKey() go from a grid row to its record.
    def.fields << db::FieldDef{kNr, db::FieldType::Integer, 0, false};
    def.fields += columns_;
    db::IndexDef primary;
    primary.name = kNr;
    primary.fields = {kNr};
    primary.primary = true;
    primary.unique = true;
    def.indexes << primary;
    // The first table no other window holds (here or in another process of
    // this work folder), made anew: a copy left by an older build may differ.
    const QString base = tableName.chopped(3);
    // For "Rows.db" the base is "Rows", and the tries run Rows.db, Rows_2.db and so on to
    // Rows_9.db. A DbError in any of the steps moves on to the next name.
    for (int n = 1; n <= 9 && !table_; ++n) {
        const QString name = n == 1 ? tableName : base + u'_' + QString::number(n) + QStringLiteral(".db");
        if (tablesInUse().contains(name.toLower())) continue;
        try {
            db::Folder::dropTable(folder_, name);
            db::Folder::createTable(folder_, name, def);
            table_ = std::make_unique<db::Table>(folder_, name);
            table_->open(db::OpenMode::Exclusive);
            name_ = name;
            // Claimed only after the open has succeeded, so a failed try leaves no name behind.
            tablesInUse().insert(name_.toLower());
        } catch (const db::DbError &) {
            table_.reset();
        }
    }
    // None free: the list works without the two buttons.
    filter_->setEnabled(bool(table_));
    find_->setEnabled(bool(table_));
}

// Gives back the name but does not drop the table; the next window to claim the name does that
// before creating its own.
SelectionGridSearch::~SelectionGridSearch() {
    if (table_) tablesInUse().remove(name_.toLower());
}

void SelectionGridSearch::setGrid(QTableWidget *grid) {
    grid_ = grid;
    connect(grid_, &QTableWidget::currentCellChanged, this, [this] { followCurrentRow(); });
    if (!table_) return;
    QList<core::FilterField> fields;
    // Captions come from the grid's header, so the titles must be set before setGrid() is called.
    for (int c = 0; c < columns_.size(); ++c) {
        const QTableWidgetItem *title = grid_->horizontalHeaderItem(c);
        fields << core::FilterField{columns_[c].name, title ? title->text() : QString(), columns_[c].type, 0};
    }
    filter_->SetDBDataSet(table_.get(), fields);
    find_->SetDBDataSet(table_.get(), fields);
}

QVariant SelectionGridSearch::cellValue(int row, int column) const {
    const QTableWidgetItem *item = grid_->item(row, column);
    // A cell without an item gives a null value, not an empty text or zero.
    if (!item) return {};
    switch (columns_[column].type) {
    case db::FieldType::Logical: return item->checkState() == Qt::Checked;
    case db::FieldType::Alpha: return item->text();
    default: return numberOfText(item->text());
    }
}

void SelectionGridSearch::load() {
    if (!table_ || !grid_) return;
    // Read before the table is closed and set again once all rows are in, so a new selection keeps
    // the user's filter.
    const db::Condition filter = table_->filter();
    try {
        table_->close();
        db::Folder::emptyTable(folder_, name_);
        table_->open(db::OpenMode::Exclusive);
        db::Transaction tx;
        for (int r = 0; r < grid_->rowCount(); ++r) {
            QVariantList values{r};
            for (int c = 0; c < columns_.size(); ++c) values << cellValue(r, c);
            table_->appendRecord(values);
        }
        tx.commit();
        table_->setFilter(filter);
        table_->first();
    } catch (const db::DbError &) {
        // The copy is lost (another process took the table): every row shows.
        filter_->SetDBDataSet(nullptr);
        // Both buttons were given the bare pointer, so they let go of it before reset() destroys
        // the table.
        find_->SetDBDataSet(nullptr);
        filter_->setEnabled(false);
        find_->setEnabled(false);
        tablesInUse().remove(name_.toLower());
        table_.reset();
        for (int r = 0; r < grid_->rowCount(); ++r) grid_->setRowHidden(r, false);
        return;
    }
    showFiltered();
}

void SelectionGridSearch::rowEdited(int row) {
    if (!table_ || !grid_) return;
    // A row the filter hides cannot be edited, so the cursor reaches it.
    if (!table_->findKey({row})) return;
    // Nr is left alone, since the row keeps its place. The filter is not applied again here: an
    // edited row that no longer matches stays visible until the next filter change or load().
    db::EditGuard edit(*table_);
    for (int c = 0; c < columns_.size(); ++c) table_->field(columns_[c].name).setValue(cellValue(row, c));
    edit.post();
}

void SelectionGridSearch::showFiltered() {
    if (!table_ || !grid_) return;
    // Without a filter each row starts as shown; with one each starts hidden and the records found
    // switch rows on. For five rows and records with Nr 1 and 3, rows 0, 2 and 4 are hidden.
    QList<bool> shown(grid_->rowCount(), !filter_->isFiltered());
    if (filter_->isFiltered()) {
        const db::Table::Rows rows = table_->rowsAt(0, int(table_->recordCount()), {0});
        for (const QVariantList &v : rows.values) {
            const int r = v.value(0).toInt();
            if (r >= 0 && r < shown.size()) shown[r] = true;
        }
    }
    int firstShown = -1;
    for (int r = 0; r < shown.size(); ++r) {
        grid_->setRowHidden(r, !shown[r]);
        if (shown[r] && firstShown < 0) firstShown = r;
    }
    const int current = grid_->currentRow();
    // The current cell moves only when its row is hidden or there is none; if no row is left
    // visible it stays put. The column is -1 when nothing is current, hence the qMax.
    if ((current < 0 || !shown.value(current)) && firstShown >= 0)
        grid_->setCurrentCell(firstShown, qMax(0, grid_->currentColumn()));
    // Needed even when the current cell did not move, as no signal then brings the table to the
    // grid's row.
    followCurrentRow();
}

void SelectionGridSearch::followCurrentRow() {
    // A search from the current record starts at the grid's row.
    if (!table_ || !grid_) return;
    const int r = grid_->currentRow();
    // With no current row, or one the filter leaves out, the search starts from the first record.
    if (r < 0 || !table_->findKey({r})) table_->first();
}

void SelectionGridSearch::showFound() {
    // The record the search stopped on names its grid row through Nr; a number outside the grid is
    // ignored.
    const int r = int(table_->field(kNr).asInteger());
    if (r < 0 || r >= grid_->rowCount()) return;
    grid_->setCurrentCell(r, qMax(0, grid_->currentColumn()));
    grid_->setFocus();
}

}  // namespace tax
