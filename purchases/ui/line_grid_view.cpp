/*
 * Shows one column set of the goods lines model and turns keys into edits, moves and picker calls.
 * Keys come to keyPressEvent while no editor is open and to eventFilter while one is; both offer
 * the key to pickerKey before the ordinary handling. Model columns are numbered by LineField,
 * while fields_ holds the shown fields in their order, so each move translates between the two.
 * firstKey_ tells the next key release that it must not move the current cell.
 */
#include "purchases/ui/line_grid_view.h"

#include "core/ui/grid_edit_view.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>

#include <algorithm>

namespace purchases {

namespace {

// Cells are typed as text, the number as the company shows it selected.
class LineCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override {
        auto *e = new QLineEdit(parent);
        e->setFrame(false);
        return e;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override {
        auto *e = static_cast<QLineEdit *>(editor);
        e->setText(index.data(Qt::EditRole).toString());
        // With the whole text selected, the key that opened the editor replaces the old value
        // instead of being added to it.
        e->selectAll();
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override {
        model->setData(index, static_cast<QLineEdit *>(editor)->text(), Qt::EditRole);
    }
};

}  // namespace

LineGridView::LineGridView(LineGridModel *model, LineGrid grid, QWidget *parent)
    : LineGridKeys(parent), model_(model), grid_(grid) {
    setModel(model);
    setItemDelegate(new LineCellDelegate(this));
    // Without an editor Tab leaves the grid for the next control; inside an editor eventFilter
    // treats it as Enter.
    setTabKeyNavigation(false);
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                    QAbstractItemView::EditKeyPressed);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    applyColumns(LineGridOptions());
}

// Rebuilds fields_ from nothing, so it can be called again with other options; column widths are
// then set afresh as well.
void LineGridView::applyColumns(const LineGridOptions &options) {
    const QList<LineColumn> cols = GridColumns(grid_, options);
    fields_.clear();
    QList<int> shown;
    for (const LineColumn &c : cols) {
        fields_ << c.field;
        shown << int(c.field);
    }
    showColumnsInOrder(int(LineField::Count), shown);
    const QHeaderView *h = horizontalHeader();
    const int charWidth = fontMetrics().averageCharWidth();
    for (const LineColumn &c : cols) {
        const int logical = int(c.field);
        const bool name = c.field == LineField::Pavadinimas;
        // The model's title: it may carry the currency sign.
        const QString title = model_->headerData(logical, Qt::Horizontal).toString();
        // The wider of a character count and the title wins: at 7 pixels a character a common
        // column gets 63 and Pavadinimas 196, but a title 80 pixels wide makes the common one 94.
        setColumnWidth(logical, std::max(charWidth * (name ? 28 : 9), h->fontMetrics().horizontalAdvance(title) + 14));
    }
}

QString LineGridView::displayText(int row, LineField field) const {
    return model_->index(row, int(field)).data().toString();
}

void LineGridView::focusInEvent(QFocusEvent *e) {
    // The key release that brought the focus here is not a move.
    firstKey_ = true;
    QTableView::focusInEvent(e);
}

// Leaves the first shown field of the appended row current. Both callers make sure first that
// fields_ is not empty.
int LineGridView::beginNewLine() {
    const int row = model_->appendNewLine();
    setCurrentIndex(model_->index(row, int(fields_.value(0))));
    return row;
}

bool LineGridView::pickerKey(QKeyEvent *e) {
    const QModelIndex at = currentIndex();
    // Arrows and other keys without text end here, which also makes at(0) below valid.
    if (!at.isValid() || !onPicker || e->text().size() != 1) return false;
    const bool keypad = e->modifiers() & Qt::KeypadModifier;
    const LinePicker p = LinePickerFor(grid_, LineField(at.column()), e->text().at(0), keypad, model_->editable(),
                                       projectsByDepartment);
    if (p == LinePicker::None) return false;
    e->accept();
    // Closing does not commit, so text half typed in the cell is dropped before the picker opens.
    if (QWidget *editor = indexWidget(at)) closeEditor(editor, QAbstractItemDelegate::NoHint);
    onPicker(at.row(), p);
    return true;
}

void LineGridView::keyPressEvent(QKeyEvent *e) {
    firstKey_ = false;
    const bool editable = model_->editable();
    if (e->key() == Qt::Key_Insert && (e->modifiers() & Qt::ControlModifier)) {
        e->accept();
        if (editable && onTransfer)
            onTransfer();
        return;
    }
    // Shift and the keypad still count as plain, so capitals and keypad digits can start a line.
    const bool plain = !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    const int rows = model_->rowCount();
    const QModelIndex at = currentIndex();
    const bool onLast = at.isValid() && at.row() == rows - 1;
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    const bool typed = plain && !e->text().isEmpty() && e->text().at(0).isPrint();
    if (editable && plain && !fields_.isEmpty()) {
        // A last line whose Kodas is 0 stops Down from adding another, so empty lines do not pile
        // up.
        const bool downFromLast = e->key() == Qt::Key_Down && onLast && model_->line(at.row()).Kodas != 0;
        // In an empty grid Enter, Down or a printable character is enough to begin the first line.
        if (e->key() == Qt::Key_Insert || downFromLast || (rows == 0 && (enter || e->key() == Qt::Key_Down || typed))) {
            beginNewLine();
            // Another printable character, say "5", falls through to the base class, which opens
            // the editor of the new line with it. The three signs go only to pickerKey and are
            // otherwise swallowed, so they never become cell text here.
            if (!typed || e->text() == QLatin1String("+") || e->text() == QLatin1String("*") ||
                e->text() == QLatin1String("-")) {
                if (typed && pickerKey(e)) return;
                // The release of the Enter that made the line must not step off its first cell.
                firstKey_ = enter;
                e->accept();
                return;
            }
        }
    }
    if (enter) {
        e->accept();  // the move is made on release
        return;
    }
    if (pickerKey(e)) return;
    QTableView::keyPressEvent(e);
}

bool LineGridView::eventFilter(QObject *o, QEvent *e) {
    // The view's editors are children of its viewport. Returning true keeps the key from the
    // editor and from the delegate's own handling.
    if (e->type() == QEvent::KeyPress && o->parent() == viewport()) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (pickerKey(k)) return true;
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Tab) {
            // The cell is written and its editor closed, then the grid moves
            // from the cell written; the release that follows is no move.
            core::commitOpenCellEditor(this);
            moveByStop();
            firstKey_ = true;
            return true;
        }
        if (k->key() == Qt::Key_Escape) {
            if (QWidget *editor = indexWidget(currentIndex())) closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
            return true;
        }
    }
    return QTableView::eventFilter(o, e);
}

// NextLineStop works in positions within fields_, not in LineField numbers, for both the place
// given and stop.column. A current column that is not shown has no position, and the cell stays.
void LineGridView::moveByStop() {
    const QModelIndex at = currentIndex();
    if (!at.isValid()) return;
    const int shown = int(fields_.indexOf(LineField(at.column())));
    if (shown < 0) return;
    const LineStop stop = NextLineStop(grid_, fields_, shown, stopSettings);
    if (!stop.nextLine) {
        setCurrentIndex(model_->index(at.row(), int(fields_.value(stop.column))));
        return;
    }
    // With 3 rows, row 1 goes on to row 2; from row 2 a line is begun if the model is editable,
    // otherwise the cell stays.
    if (at.row() + 1 < model_->rowCount()) {
        setCurrentIndex(model_->index(at.row() + 1, int(fields_.value(0))));
    } else if (model_->editable()) {
        beginNewLine();
    }
}

bool LineGridView::canReceivePick() const { return model_->editable() && currentIndex().isValid(); }

void LineGridView::setPickedText(const QString &value) {
    const QModelIndex at = currentIndex();
    if (!at.isValid()) return;
    // An editor left open could later commit its old text over the picked value.
    if (QWidget *editor = indexWidget(at)) closeEditor(editor, QAbstractItemDelegate::NoHint);
    model_->setData(at, value, Qt::EditRole);
}

QString LineGridView::selectedFieldName() const {
    const QModelIndex at = currentIndex();
    return at.isValid() ? LineFieldName(LineField(at.column())) : QString();
}

// Looks through all LineField values, not just fields_, so a picker can also fill a field this
// grid does not show.
bool LineGridView::hasField(const QString &name) const {
    for (int f = 0; f < int(LineField::Count); ++f)
        if (LineFieldName(LineField(f)).compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

// Writes to the current row as text in the edit role, the same way a typed cell is written. A name
// that matches no field changes nothing.
void LineGridView::setFieldValue(const QString &name, const QVariant &value) {
    const QModelIndex at = currentIndex();
    if (!at.isValid()) return;
    for (int f = 0; f < int(LineField::Count); ++f)
        if (LineFieldName(LineField(f)).compare(name, Qt::CaseInsensitive) == 0)
            model_->setData(model_->index(at.row(), f), value.toString(), Qt::EditRole);
}

}  // namespace purchases
