/*
 * Shows the invoice lines in an editable grid and drives both that grid and the advances grid from
 * the keyboard. Keys reach the line grid through keyPressEvent, or through eventFilter while a
 * cell editor is open; both first offer them to lineKey and pickerKey, which pass the work to
 * callbacks. Moving to another cell ends in currentChanged, which commits the edit and then runs
 * the model's columnExit for the cell left. The flags closingEditor_ and firstKey_ keep one Enter
 * from counting as two moves. The advances part sends key releases and button clicks to
 * AdvanceOffsets and then refreshes the view.
 */
#include "sales/ui/line_grids.h"

#include "core/company_settings.h"
#include "core/currency_rates.h"
#include "core/ui/currency_dialog.h"
#include "core/ui/grid_edit_view.h"
#include "core/widgets/pickers.h"
#include "sales/invoice/advance_offsets.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <QStyledItemDelegate>

#include <algorithm>
#include <cmath>

namespace sales {

namespace {

// Numbers shown with the decimals of their kind; the model keeps them raw.
class LineNumberDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Doubles are written with a fixed number of decimals and a point whatever the locale: with
    // two decimals 1.5 becomes 1.50. Other types keep the standard text.
    QString displayText(const QVariant &value, const QLocale &locale) const override {
        if (value.typeId() == QMetaType::Double) return QString::number(value.toDouble(), 'f', decimals);
        return QStyledItemDelegate::displayText(value, locale);
    }
    // Cells are typed as text: a spin box would round the company's decimals
    // away, and the model reads a comma as the decimal point.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override {
        auto *e = new QLineEdit(parent);
        e->setFrame(false);
        return e;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override {
        // The editor starts with the same decimals the cell shows, so opening it does not change
        // what the user sees.
        const QVariant v = index.data(Qt::EditRole);
        auto *e = static_cast<QLineEdit *>(editor);
        e->setText(v.typeId() == QMetaType::Double ? displayText(v, QLocale()) : v.toString());
        e->selectAll();  // typing replaces the cell, as in a data grid
    }
    // The text goes to the model unparsed; reading it as a number is the model's part.
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override {
        model->setData(index, static_cast<QLineEdit *>(editor)->text(), Qt::EditRole);
    }
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        // Alignment follows the type of the value and not the column, so a column of codes held as
        // text stays on the left.
        const int type = index.data().typeId();
        if (type == QMetaType::Double || type == QMetaType::Int)
            option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
    }
    int decimals = 2;
};

// Decimals for a field, mostly from the company's settings. Weights use their own setting only
// where PrekesSvoris is on, otherwise 2, which is also the value for fields not listed.
int lgvDecimals(LineField f) {
    const core::CompanySettings &cs = core::companySettings();
    switch (f) {
    case LineField::Kiekis: return cs.company.Pr_Kiek;
    case LineField::Kaina:
    case LineField::KainLt: return cs.company.Pard_Kain;
    case LineField::Savikaina: return cs.company.Pirk_Kain;
    case LineField::Netto1:
    case LineField::Netto2:
    case LineField::Brutto1:
    case LineField::Brutto2: return cs.PrekesSvoris ? cs.company.Svoris_Decm : 2;
    default: return 2;
    }
}

}  // namespace

LineGridView::LineGridView(LineGridModel *model, GridLayout layout, QWidget *parent)
    : LineGridKeys(parent), model_(model), layout_(layout) {
    setModel(model);
    setTabKeyNavigation(true);
    // AllEditTriggers includes the change of the current cell, so an editable cell opens its
    // editor as soon as it is reached. keyPressEvent counts on this when it hands the first typed
    // character to the new line's editor.
    setEditTriggers(LayoutReadOnly(layout) ? QAbstractItemView::NoEditTriggers
                                           : QAbstractItemView::AllEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    // The value of LineField is the logical column, so hidden fields get a delegate too and a
    // later applyLayout has no need to make any. The view is their parent and deletes them.
    for (int c = 0; c < int(LineField::Count); ++c) {
        auto *d = new LineNumberDelegate(this);
        d->decimals = lgvDecimals(LineField(c));
        setItemDelegateForColumn(c, d);
    }
    // Fills fields_, without which no new line can be begun and moveByStop finds no column.
    applyLayout(GridOptions());
}

// Shows the columns of the layout in its order and sets their widths. It may be called again with
// other options. fields_ keeps the shown fields in display order, and the moves between cells are
// counted in it.
void LineGridView::applyLayout(const GridOptions &options) {
    const QList<GridColumn> cols = LayoutColumns(layout_, options);
    fields_.clear();
    QList<int> shown;
    for (const GridColumn &c : cols) {
        fields_ << c.field;
        shown << int(c.field);
    }
    showColumnsInOrder(int(LineField::Count), shown);
    const QHeaderView *h = horizontalHeader();
    // Titles in bold, as the header draws the chosen cell's column.
    QFont bold = h->font();
    bold.setBold(true);
    const QFontMetrics titles(bold);
    const int charWidth = fontMetrics().averageCharWidth();
    for (const GridColumn &c : cols) {
        const int logical = int(c.field);
        // A width given in characters is used as it is; 0 asks for a calculated one. With
        // characters of 7 pixels a number column gets at least 70 and a name column 210, and a
        // title 80 pixels wide raises the number column to 94.
        int width = charWidth * c.widthChars;
        if (width == 0) {
            // The model's title: it may carry the currency sign.
            const QString title = model_->headerData(logical, Qt::Horizontal).toString();
            const bool name = c.field == LineField::Pavadinimas || c.field == LineField::PavKitaKalba;
            width = std::max(charWidth * (name ? 30 : 10), titles.horizontalAdvance(title) + 14);
        }
        setColumnWidth(logical, width);
    }
}

void LineGridView::focusInEvent(QFocusEvent *e) {
    // The key release that brought the focus here is not a move; the Enter
    // that closed a cell editor is.
    if (!closingEditor_) firstKey_ = true;
    QTableView::focusInEvent(e);
}

// Closing an editor gives the focus back to the grid during the base call, so the flag has to
// surround it for focusInEvent to tell this case from a focus that comes from outside.
void LineGridView::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) {
    closingEditor_ = true;
    QTableView::closeEditor(editor, hint);
    closingEditor_ = false;
}

// Blank means no code, article or name and a sum that rounds to zero: 0.004 is blank, 0.005 is
// not. Other fields, such as the quantity, are not looked at. A row outside the model is not
// blank.
bool LineGridView::isBlankLine(int row) const {
    if (row < 0 || row >= model_->rowCount()) return false;
    const LineRow l = model_->line(row);
    return l.Kodas == 0 && l.Artikulas.trimmed().isEmpty() && l.Pavadinimas.trimmed().isEmpty() &&
           std::fabs(l.Suma) < 0.005;
}

int LineGridView::beginNewLine() {
    // A blank line at the end is the new line already.
    const int rows = model_->rowCount();
    const int row = rows > 0 && isBlankLine(rows - 1) ? rows - 1 : model_->appendNewLine();
    // Goes to the first shown column, which also opens its editor where the cell can be edited.
    // The caller makes sure that fields_ is not empty.
    setCurrentIndex(model_->index(row, int(fields_.value(0))));
    return row;
}

void LineGridView::keyPressEvent(QKeyEvent *e) {
    // A press seen here belongs to this grid, so its release may count as a move again.
    firstKey_ = false;
    const bool editable = !model_->state.readOnly && !LayoutReadOnly(layout_);
    const bool plain = !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    const int rows = model_->rowCount();
    const bool onLast = currentIndex().isValid() && currentIndex().row() == rows - 1;
    const bool typed = plain && !e->text().isEmpty() && e->text().at(0).isPrint();
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    // The first line of an empty grid: Insert, Down, Enter or typing begins
    // it; later lines: Insert, and Down from the last line.
    if (editable && plain && !fields_.isEmpty() &&
        (e->key() == Qt::Key_Insert || (e->key() == Qt::Key_Down && (rows == 0 || onLast)) ||
         (rows == 0 && (enter || typed)))) {
        // Down on a last line that is still blank adds nothing and stays there, but the key is
        // used up. Insert on such a line comes to the same row, because beginNewLine reuses it.
        if (!(e->key() == Qt::Key_Down && onLast && isBlankLine(rows - 1))) beginNewLine();
        if (!typed) {
            firstKey_ = enter;  // the Enter that began the line is no move
            e->accept();
            return;
        }
        // The new line's first cell opened its editor already: the key that
        // began the line is its first character.
        if (QWidget *editor = indexWidget(currentIndex())) {
            // If no editor has opened, the key falls through to the ordinary handling below.
            QCoreApplication::sendEvent(editor, e);
            return;
        }
    }
    if (enter) {
        e->accept();  // the move is made on release
        return;
    }
    // Line keys come before picker keys, in the same order as in eventFilter, so a key acts alike
    // with and without an open editor.
    if (lineKey(e) || pickerKey(e)) return;
    // A cell that takes no edits (the price without KoreguotiKaina) ignores
    // what is typed rather than searching its column for another line.
    if (editable && typed && currentIndex().isValid() && !(model_->flags(currentIndex()) & Qt::ItemIsEditable)) {
        e->accept();
        return;
    }
    QTableView::keyPressEvent(e);
}

bool LineGridView::pickerKey(QKeyEvent *e) {
    const QModelIndex at = currentIndex();
    // Keypad characters are left out, so a plus from the keypad does not open the picker that the
    // main plus key opens. Without a callback no key is a picker key.
    if (!at.isValid() || !onPicker || e->text().size() != 1 || (e->modifiers() & Qt::KeypadModifier)) return false;
    // Set anew for each key, since the invoice can become read-only while the grid is open.
    pickerSettings.editable = !model_->state.readOnly && !LayoutReadOnly(layout_);
    const LinePicker p = PickerForKey(LineField(at.column()), e->text().at(0), pickerSettings);
    if (p == LinePicker::None) return false;
    e->accept();
    onPicker(at.row(), LineField(at.column()), p);
    return true;
}

bool LineGridView::lineKey(QKeyEvent *e) {
    const QModelIndex at = currentIndex();
    if (!onLineKey) return false;
    // With no current cell only Ctrl+Insert is accepted, and the callback gets row -1 in place of
    // a line.
    if (!at.isValid()) {
        // An invoice without lines takes lines over too.
        if (!(e->modifiers() & Qt::ControlModifier) || e->key() != Qt::Key_Insert || model_->state.readOnly ||
            LayoutReadOnly(layout_))
            return false;
        e->accept();
        onLineKey(-1, LineKey::LineTransfer);
        return true;
    }
    LineKeyPress k;
    k.key = e->key();
    k.ctrl = e->modifiers() & Qt::ControlModifier;
    k.keypad = e->modifiers() & Qt::KeypadModifier;
    const bool editable = !model_->state.readOnly && !LayoutReadOnly(layout_);
    // The last argument tells whether the line has a code, so the choice of action can depend on
    // it.
    const LineKey key = LineKeyFor(LineField(at.column()), k, editable, model_->line(at.row()).Kodas != 0);
    if (key == LineKey::None) return false;
    e->accept();
    // The open editor would write its text back over what the key does.
    if (QWidget *editor = indexWidget(at)) closeEditor(editor, QAbstractItemDelegate::NoHint);
    onLineKey(at.row(), key);
    return true;
}

bool LineGridView::eventFilter(QObject *o, QEvent *e) {
    // A child of the viewport is an open cell editor. Returning true keeps the character from
    // being typed into it as well.
    if (e->type() == QEvent::KeyPress && o->parent() == viewport()) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (lineKey(k) || pickerKey(k)) return true;
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // The cell is written and its editor closed first, then the grid
            // moves from the cell written; the release that follows is no
            // second move.
            closingEditor_ = true;
            core::commitOpenCellEditor(this);
            closingEditor_ = false;
            moveByStop();
            // Set by hand, because closingEditor_ kept focusInEvent from setting it during the
            // commit.
            firstKey_ = true;
            return true;
        }
    }
    return QTableView::eventFilter(o, e);
}

QString LineGridView::displayText(int row, LineField field) const {
    const QModelIndex at = model_->index(row, int(field));
    // The cast holds because the constructor gives each field's column a delegate derived from
    // QStyledItemDelegate. The result is the text as seen in the cell, with its decimals.
    auto *d = static_cast<QStyledItemDelegate *>(itemDelegateForColumn(int(field)));
    return d->displayText(at.data(), locale());
}

// Opens the picker chosen by PickerForKey, with this grid as the target of the choice. False for
// the two stock lot pickers means they are not opened here and remain for the caller.
bool LineGridView::openPicker(int row, LinePicker picker, const QString &headerDepartment) {
    using P = LinePicker;
    const LineRow l = model_->line(row);
    QChar plus(u'+');
    switch (picker) {
    case P::None: return true;
    case P::GoodsGroups: return core::PickGoodsGroupOnKey(this, plus);
    case P::StockAllDepartments:
    case P::StockHeaderDepartment:
    case P::StockRememberedDepartment: {
        QChar star(u'*');
        // An empty department stands for all of them. A remembered department 7 gives "7", while 0
        // means none is remembered and gives the empty text too.
        const QString department = picker == P::StockAllDepartments    ? QString()
                                   : picker == P::StockHeaderDepartment ? headerDepartment.trimmed()
                                   : model_->state.rememberedDepartment != 0
                                       ? QString::number(model_->state.rememberedDepartment)
                                       : QString();
        return core::PickStockBalanceOnKey(this, department, star);
    }
    case P::VatCodes: return core::PickOnKey(12, this, plus);
    case P::Projects: return core::PickOnKey(22, this, plus);
    case P::Objects: return core::PickOnKey(23, this, plus);
    case P::DepartmentProjects: return core::PickDepartmentProjectOnKey(this, l.Pkodas, plus);
    case P::DepartmentObjects: return core::PickDepartmentObjectOnKey(this, l.Pkodas, plus);
    case P::GoodsTexts: return core::PickGoodsTextOnKey(this, l.Kodas, plus);
    case P::Accounts: return core::PickOnKey(4, this, plus);
    case P::ExciseCodes: return core::PickOnKey(51, this, plus);
    case P::StockLots:
    case P::StockLotsChoosing: return false;
    }
    return false;
}

bool LineGridView::canReceivePick() const {
    return !model_->state.readOnly && !LayoutReadOnly(layout_) && currentIndex().isValid();
}

void LineGridView::setPickedText(const QString &value) {
    const QModelIndex at = currentIndex();
    if (!at.isValid()) return;
    // An editor still open on the cell would write its old text back.
    if (QWidget *editor = indexWidget(at)) closeEditor(editor, QAbstractItemDelegate::NoHint);
    // Goes through the model's setData like a typed text, so a picked value is handled by the same
    // rules.
    model_->setData(at, value);
}

QString LineGridView::selectedFieldName() const {
    const QModelIndex at = currentIndex();
    return at.isValid() ? LineFieldName(LineField(at.column())) : QString();
}

// LineFieldByName answers an unknown name with Count, which setFieldValue tests for as well.
bool LineGridView::hasField(const QString &name) const { return LineFieldByName(name) != LineField::Count; }

void LineGridView::setFieldValue(const QString &name, const QVariant &value) {
    const LineField f = LineFieldByName(name);
    const QModelIndex at = currentIndex();
    if (f == LineField::Count || !at.isValid()) return;
    // Writes to another column of the current row as text, the form in which the model also
    // receives typed cells. The current cell does not move, so no exit runs here.
    model_->setData(model_->index(at.row(), int(f)), value.toString());
}

void LineGridView::columnExit() {
    // Runs the exit of the current cell without leaving it, for a caller that needs its result at
    // once.
    const QModelIndex at = currentIndex();
    if (!at.isValid()) return;
    // The exit runs now; leaving the cell later must not fill the line again.
    const bool typed = model_->state.codeTyped;
    model_->state.codeTyped = false;
    model_->columnExit(at.row(), LineField(at.column()), typed);
}

void LineGridView::moveByStop() {
    const QModelIndex at = currentIndex();
    if (!at.isValid()) return;
    // The position among the shown columns is needed, not the logical column, as the layout
    // decides their order. A hidden current column gives -1 and no move.
    const int shown = int(fields_.indexOf(LineField(at.column())));
    if (shown < 0) return;
    tabSettings.editable = !model_->state.readOnly && !LayoutReadOnly(layout_);
    const bool last = at.row() == model_->rowCount() - 1;
    const TabStop stop = NextTabStop(fields_, shown, last, tabSettings);
    int row = at.row();
    // A stop on the next line either appends a line or goes one row down: from row 1 of 3 to row
    // 2. On the last row without append the row stays, and only the column changes.
    if (stop.nextLine) {
        if (stop.append) row = model_->appendNewLine();
        else if (!last) ++row;
    }
    // stop.column is a position in fields_ and is turned back into the logical column. Setting the
    // current cell runs currentChanged, and with it the exit of the cell left.
    const QModelIndex to = model_->index(row, int(fields_.value(stop.column)));
    if (to.isValid()) setCurrentIndex(to);
}

void LineGridView::currentChanged(const QModelIndex &current, const QModelIndex &previous) {
    QTableView::currentChanged(current, previous);  // commits the open edit first
    const bool leaving = previous.isValid() && !LayoutReadOnly(layout_) &&
                         (previous.row() != current.row() || previous.column() != current.column());
    // Read after the base call, because the commit made there may be what marks the code as typed.
    const bool typed = model_->state.codeTyped;
    const LineField to = current.isValid() ? LineField(current.column()) : LineField::Count;
    // Entering a code cell starts with a clear flag, so only typing done in it counts. The value
    // for the cell being left is already kept in typed.
    if (to == LineField::Kodas || to == LineField::Artikulas) model_->state.codeTyped = false;
    if (!leaving) return;
    const LineField from = LineField(previous.column());
    if (from == LineField::Kodas || from == LineField::Artikulas) model_->state.codeTyped = false;
    model_->columnExit(previous.row(), from, typed);
}

// ---------------------------------------------------------------- advances

namespace {

// Sends the advances grid's key releases to its handlers.
class AdvanceKeyFilter : public QObject {
public:
    // The pointer is not owned: the handlers must live as long as the grid that carries this
    // filter.
    AdvanceKeyFilter(AdvanceGridHandlers *h, QObject *parent) : QObject(parent), h_(h) {}
    bool eventFilter(QObject *o, QEvent *e) override {
        if (e->type() == QEvent::KeyRelease) {
            auto *k = static_cast<QKeyEvent *>(e);
            if (h_->keyUp(k->key(), k->modifiers() & Qt::KeypadModifier)) return true;
        }
        return QObject::eventFilter(o, e);
    }

private:
    AdvanceGridHandlers *h_;
};

}  // namespace

AdvanceGridHandlers::AdvanceGridHandlers(AdvanceOffsets &offsets, QTableView *grid, std::function<void()> refresh)
    : offsets_(offsets), grid_(grid), refresh_(std::move(refresh)) {
    // A rate question set beforehand is kept. Otherwise a dialog over the grid's window asks for
    // it, and the answer is read from the shared currency state after GetRate returns. The grid
    // pointer is captured as it is, so the grid must outlive calls to askRate.
    if (!offsets_.askRate) {
        QTableView *g = grid;
        offsets_.askRate = [g](int currency, const QString &date) {
            core::TValiutDlg dialog(g ? g->window() : nullptr);
            dialog.GetRate(currency, date, true);
            return core::currencyState().RateKnown;
        };
    }
}

// Puts the grid and its two buttons on a new page; adding the grid to the layout makes the page
// its parent. The click handlers hold this object's pointer, so it has to outlive the page.
QWidget *AdvanceGridHandlers::makePage(QWidget *parent) {
    auto *page = new QWidget(parent);
    auto *v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(grid_);
    auto *buttons = new QHBoxLayout;
    auto *equalise = new QPushButton(QStringLiteral("Sulyginti avansus su faktūros suma"), page);
    equalise->setObjectName(QStringLiteral("SBLygu"));
    auto *remove = new QPushButton(QStringLiteral("Pašalinti deng.avansų eilutę"), page);
    remove->setObjectName(QStringLiteral("SpeedButton3"));
    buttons->addWidget(equalise);
    buttons->addWidget(remove);
    buttons->addStretch();
    v->addLayout(buttons);
    QObject::connect(equalise, &QPushButton::clicked, page, [this] { SBLyguClick(); });
    QObject::connect(remove, &QPushButton::clicked, page, [this] { SpeedButton3Click(); });
    grid_->installEventFilter(new AdvanceKeyFilter(this, grid_));
    return page;
}

// True uses up the key release. Tab and Enter outside usedColumn go to sumColumn in the same row;
// on usedColumn they take the advance and go one row down.
bool AdvanceGridHandlers::keyUp(int key, bool keypad) {
    const QModelIndex at = grid_->currentIndex();
    if (!at.isValid()) return false;
    if (key == Qt::Key_Tab || key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (at.column() != usedColumn) {
            grid_->setCurrentIndex(at.sibling(at.row(), sumColumn));
            return true;
        }
        offsets_.enterOnUsed(at.row());
        if (refresh_) refresh_();
        // Asked for after the refresh and by row number, since the refresh may have rebuilt the
        // rows. Below the last row the index is invalid and the current cell stays.
        const QModelIndex next = grid_->model()->index(at.row() + 1, at.column());
        if (next.isValid()) grid_->setCurrentIndex(next);
        return true;
    }
    if (key == Qt::Key_Plus && keypad && at.column() == coveredColumn) {
        offsets_.plusKey(at.row());
        if (refresh_) refresh_();
        return true;
    }
    return false;
}

void AdvanceGridHandlers::SBLyguClick() {
    // The view is refreshed only when equalise reports true, and only if a refresh function was
    // given.
    if (offsets_.equalise() && refresh_) refresh_();
}

void AdvanceGridHandlers::SpeedButton3Click() {
    const QModelIndex at = grid_->currentIndex();
    // With no current cell row 0 is passed, and deleteRow decides whether there is anything to
    // remove.
    if (offsets_.deleteRow(at.isValid() ? at.row() : 0) && refresh_) refresh_();
}

}  // namespace sales
