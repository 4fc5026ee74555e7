/*
 * Filters grid rows held in memory: cell texts are tested against condition rows, and the view
 * hides the rows that fail. A click gathers the column headings, lets the dialog edit a copy of
 * the stored conditions and, once accepted, hands them to apply, which tests each row through
 * gridRowPasses and gridCellMatches. The stored conditions are kept only while they hide
 * something, so the pressed look of the button and the stored list stay in step. The model is not
 * changed, just the hidden flags of the view.
 */
#include "debts/ui/grid_filter.h"

#include "core/widgets/filter_window.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>

#include <optional>

namespace debts {

namespace {

// A cell's text as a number: blanks inside left out, a decimal comma read as a point.
std::optional<double> gridNumber(const QString &text) {
    // simplified() turns inner whitespace into plain spaces before they are removed, so "1 234,50"
    // ends up as 1234.5. A text with both marks, such as "1.234,50", gets two points, fails to
    // parse and is compared as text.
    QString t = text.simplified().remove(QLatin1Char(' '));
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

}  // namespace

bool gridCellMatches(const QString &cell, int condition, const QString &value) {
    const QString c = cell.trimmed(), v = value.trimmed();
    int order = 0;
    const std::optional<double> a = gridNumber(c), b = gridNumber(v);
    // One side that is not a number sends both to the text comparison. As numbers 10 is above 9
    // and "12" equals "12,00"; as texts neither would hold.
    if (a && b)
        order = *a < *b ? -1 : (*a > *b ? 1 : 0);
    else
        order = QString::compare(c, v, Qt::CaseInsensitive);
    switch (condition) {
        case 0: return order == 0;
        case 1: return order != 0;
        case 2: return order > 0;
        case 3: return order < 0;
        case 4: return order >= 0;
        case 5: return order <= 0;
        // From here the conditions look at the text and ignore the computed order, so "12,50"
        // starts with "12" but does not contain "12.5".
        case 6: return c.startsWith(v, Qt::CaseInsensitive);
        case 7: return c.endsWith(v, Qt::CaseInsensitive);
        default: return c.contains(v, Qt::CaseInsensitive);
    }
}

bool gridRowPasses(const QStringList &cells, const QList<GridFilterRow> &rows) {
    // Groups of "IR" rows joined by "ARBA".
    bool any = false, result = false, group = true, groupHasRow = false;
    for (const GridFilterRow &r : rows) {
        // A skipped row takes its connective with it: an "ARBA" on a row with a blank value does
        // not close the group.
        if (r.column < 0 || r.column >= cells.size() || r.value.trimmed().isEmpty()) continue;
        any = true;
        groupHasRow = true;
        group = group && gridCellMatches(cells[r.column], r.condition, r.value);
        // "ARBA" closes the group that ends with this row. For A IR B ARBA C with A false and B, C
        // true, the first group gives false, and C then makes the result true.
        if (r.connective == 1) {
            result = result || group;
            group = true;
            groupHasRow = false;
        }
    }
    // Adds the last group when it ended on "IR". Without the flag, a trailing "ARBA" would leave
    // an empty group that is still true and let each grid row pass.
    if (groupHasRow) result = result || group;
    return !any || result;
}

GridFilterWindow::GridFilterWindow(const QStringList &columns, QWidget *parent) : QDialog(parent), columns_(columns) {
    setObjectName(QStringLiteral("TfFilterForm"));
    setWindowTitle(QStringLiteral("Filtras"));
    auto *v = new QVBoxLayout(this);
    rowsLayout_ = new QVBoxLayout;
    v->addLayout(rowsLayout_);
    auto *add = new QPushButton(QStringLiteral("Nauja eilutė"), this);
    add->setObjectName(QStringLiteral("SpeedButton1"));
    connect(add, &QPushButton::clicked, this, [this] { addRow(); });
    v->addWidget(add);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("Filtruoti"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("SBFilter"));
    QPushButton *cancel = buttons->addButton(QStringLiteral("Atsisakyti"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("SBCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    v->addWidget(buttons);
    // The dialog opens with one blank row, which setRows reuses for the first condition it gets.
    addRow();
}

void GridFilterWindow::addRow() {
    RowControls c;
    auto *h = new QHBoxLayout;
    c.column = new QComboBox(this);
    c.column->addItems(columns_);
    c.condition = new QComboBox(this);
    for (const char *caption : core::kFilterConditionCaptions) c.condition->addItem(QString::fromUtf8(caption));
    c.value = new QLineEdit(this);
    c.connective = new QComboBox(this);
    c.connective->addItems({QStringLiteral("IR"), QStringLiteral("ARBA")});
    h->addWidget(c.column);
    h->addWidget(c.condition);
    h->addWidget(c.value, 1);
    h->addWidget(c.connective);
    rowsLayout_->addLayout(h);
    // The list keeps the rows in screen order, which is the order gridRowPasses joins them in. The
    // widgets belong to the dialog, so the pointers hold as long as it does.
    controls_ << c;
    c.value->setFocus();
}

QList<GridFilterRow> GridFilterWindow::rows() const {
    QList<GridFilterRow> out;
    for (const RowControls &c : controls_)
        out << GridFilterRow{c.column->currentIndex(), c.condition->currentIndex(), c.value->text(),
                             c.connective->currentIndex()};
    return out;
}

void GridFilterWindow::setRows(const QList<GridFilterRow> &rows) {
    while (controls_.size() < rows.size()) addRow();
    // Rows are added when too few exist but not removed, so surplus rows keep what they had.
    for (int i = 0; i < rows.size(); ++i) {
        controls_[i].column->setCurrentIndex(rows[i].column);
        controls_[i].condition->setCurrentIndex(rows[i].condition);
        controls_[i].value->setText(rows[i].value);
        controls_[i].connective->setCurrentIndex(rows[i].connective);
    }
}

GridFilterButton::GridFilterButton(QTableView *grid, QWidget *parent) : QToolButton(parent), grid_(grid) {
    setObjectName(QStringLiteral("FilterButton1"));
    setText(QStringLiteral("Filtras"));
    setToolTip(QStringLiteral("Filtras"));
    setCheckable(true);
    setFocusPolicy(Qt::NoFocus);
    // The header empties nextCheckState, so a click does not toggle the button by itself; the
    // pressed state comes from the setChecked calls below.
    connect(this, &QToolButton::clicked, this, [this] { Click(); });
}

void GridFilterButton::Click() {
    QStringList columns;
    QAbstractItemModel *m = grid_->model();
    // Hidden columns are listed too, which keeps the index in the column box equal to the model
    // column that apply reads.
    for (int c = 0; c < m->columnCount(); ++c) columns << m->headerData(c, Qt::Horizontal).toString();
    GridFilterWindow w(columns, this);
    if (!rows_.isEmpty()) w.setRows(rows_);
    bool accepted = false;
    if (windowShown) {
        windowShown(w);
        accepted = w.result() == QDialog::Accepted;
    } else {
        accepted = w.exec() == QDialog::Accepted;
    }
    if (accepted) apply(w.rows());
    // Also covers a cancelled dialog: the button goes back to what the stored conditions say.
    setChecked(!rows_.isEmpty());
}

void GridFilterButton::apply(const QList<GridFilterRow> &rows) {
    rows_ = rows;
    QAbstractItemModel *m = grid_->model();
    bool hidden = false;
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < m->columnCount(); ++c) cells << m->index(r, c).data().toString();
        const bool pass = gridRowPasses(cells, rows_);
        grid_->setRowHidden(r, !pass);
        hidden = hidden || !pass;
    }
    // Conditions that hide nothing are dropped, so the next click opens a blank dialog.
    if (!hidden) rows_.clear();
    setChecked(hidden);
    emit filterChanged();
}

void GridFilterButton::clear() {
    rows_.clear();
    for (int r = 0; r < grid_->model()->rowCount(); ++r) grid_->setRowHidden(r, false);
    setChecked(false);
    emit filterChanged();
}

void GridFilterButton::mousePressEvent(QMouseEvent *event) {
    if (event->button() == Qt::RightButton) {
        clear();
        return;
    }
    QToolButton::mousePressEvent(event);
}

}  // namespace debts
