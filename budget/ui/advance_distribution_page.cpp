/*
 * Shows the person's distribution d_ as an editable grid, takes edits back into d_, and hands d_
 * to DistributePayments when the user confirms. The page is built empty; bringUpToDate fills it
 * when it is shown and the report has marked it stale or it was never built. A cell edit travels
 * from cellChanged to amountEdited or keyEdited, which change d_ first and then redraw the grid
 * from it, so d_ is the master and the cells a copy. Redrawing also fires cellChanged, so the code
 * that writes cells sets showing_ to keep the edit handlers out.
 */
#include "budget/ui/advance_distribution_page.h"

#include "budget/advance/advance_report.h"
#include "budget/ui/advance_windows.h"
#include "core/error_messages.h"
#include "core/messages.h"
#include "core/prompts.h"
#include "core/ui/form_registry.h"
#include "core/ui/grid_edit_view.h"
#include "core/widgets/field_captions.h"
#include "core/widgets/pick_list.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace budget {

namespace {

// The literals are stored as UTF-8, so they go through fromUtf8 to keep their Lithuanian letters.
QString dpU(const char *s) { return QString::fromUtf8(s); }

// ColCount is the number of columns, not a column. The default current column 4 of showRows in the
// header is ColAmount, so a changed order here needs that default changed too.
enum DistributionColumn { ColItem, ColProject, ColObject, ColDocuments, ColAmount, ColCount };

// Rounds to cents before formatting, halves away from zero: 12.346 becomes 1234.6, then 1235, and
// is shown as 12.35.
QString amountCell(double v) { return QString::number(std::round(v * 100) / 100, 'f', 2); }

constexpr int kItemLength = 10;  // an expense item is a code of up to 10 characters

// The pick list kind for a column. 0 means the column has no list, and callers test it as false.
int pickKindOf(int column) {
    switch (column) {
    case ColItem: return 4;
    case ColProject: return 22;
    case ColObject: return 23;
    default: return 0;
    }
}

// Compares the typed text rather than the key code, so the main keys and the number pad both count
// and Shift may be held. With Ctrl or Alt the press is left to others.
bool pickKey(const QKeyEvent *k) {
    return !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
           (k->text() == QLatin1String("+") || k->text() == QLatin1String("*"));
}

// The item's editor takes no more characters than the item holds.
class DistributionDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The limit applies to typing only; keyEdited cuts the text again, because a value can reach
    // the cell without this editor.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto *line = qobject_cast<QLineEdit *>(editor); line && index.column() == ColItem)
            line->setMaxLength(kItemLength);
        return editor;
    }
};

// Enter and Tab go to the next editable cell (acted on when pressed, so the
// release of the key that brought the focus here moves nothing); '+' or '*'
// in the item, project or object opens its pick list, whose choice lands in
// the cell.
class DistributionGrid : public QTableWidget {
public:
    DistributionGrid(int rows, int columns, QWidget *parent) : QTableWidget(rows, columns, parent) {
        // A view does not take ownership of its delegate, so the grid is made its parent and
        // deletes it.
        setItemDelegate(new DistributionDelegate(this));
    }

protected:
    // Handles keys that reach the grid itself while no cell editor has the focus; eventFilter does
    // the same for an open editor.
    void keyPressEvent(QKeyEvent *e) override {
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            moveOn(true);
            return;
        }
        if (e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab) {
            moveOn(e->key() == Qt::Key_Tab && !(e->modifiers() & Qt::ShiftModifier));
            return;
        }
        // openPicker refuses in a column without a list, and '+' or '*' then goes on to the base
        // class as ordinary typing.
        if (pickKey(e) && openPicker(e)) return;
        QTableWidget::keyPressEvent(e);
    }
    // Qt asks this for a Tab press before keyPressEvent gets it. Returning true keeps the focus in
    // the grid even when moveOn finds no further cell; a hidden or disabled grid lets the focus
    // pass as usual.
    bool focusNextPrevChild(bool next) override {
        if (!isVisible() || !isEnabled()) return QTableWidget::focusNextPrevChild(next);
        moveOn(next);
        return true;
    }
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override {
        // '+' or '*' typed on a key cell opens the list, not an editor.
        if (trigger == AnyKeyPressed && event && event->type() == QEvent::KeyPress &&
            pickKey(static_cast<QKeyEvent *>(event)) && pickKindOf(index.column()))
            return false;
        // The base call opens the editor and installs the delegate's event filter on it. The
        // grid's filter has to be added afterwards, since Qt runs the last installed filter first
        // and the delegate would otherwise take Enter and Tab.
        const bool opened = QTableWidget::edit(index, trigger, event);
        // Enter, Tab and the picker keys are the grid's while a cell is typed.
        if (opened)
            if (QWidget *editor = indexWidget(index)) editor->installEventFilter(this);
        return opened;
    }
    bool eventFilter(QObject *o, QEvent *e) override {
        // An open cell editor is a child of the viewport; this test leaves other watched objects
        // to the base class.
        if (e->type() == QEvent::KeyPress && o->parent() == viewport()) {
            auto *k = static_cast<QKeyEvent *>(e);
            switch (k->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                // The commit comes before the move, because it can run keyEdited, which may sort
                // the row to another place and make it current there. If row 0 becomes row 2,
                // moveOn continues from row 2.
                core::commitOpenCellEditor(this);
                moveOn(true);
                return true;
            case Qt::Key_Tab:
            case Qt::Key_Backtab:
                core::commitOpenCellEditor(this);
                moveOn(k->key() == Qt::Key_Tab && !(k->modifiers() & Qt::ShiftModifier));
                return true;
            default:
                // In the amount column there is no list, so the key falls through and is typed
                // into the editor.
                if (pickKey(k) && pickKindOf(currentColumn())) {
                    core::commitOpenCellEditor(this);
                    openPicker(k);
                    return true;
                }
            }
        }
        return QTableWidget::eventFilter(o, e);
    }

private:
    // Returns true when the key has been used up. Both callers check pickKey first, so the text
    // has a first character to read.
    bool openPicker(const QKeyEvent *k) {
        const int kind = pickKindOf(currentColumn());
        if (!kind || currentRow() < 0) return false;
        QChar c = k->text().at(0);
        core::PickOnKey(kind, this, c);
        return true;
    }
    void moveOn(bool forward) {
        if (state() == EditingState) core::commitOpenCellEditor(this);
        // Read only after the commit above, which may have changed the current row.
        int row = currentRow(), col = currentColumn();
        if (row < 0 || col < 0) return;
        // Steps cell by cell, wrapping at row ends and skipping cells that cannot be edited.
        // Forward from the object column, 2, passes the documents column, 3, and stops at the
        // amount, 4; the next step goes to column 0 of the following row. Past the first or last
        // row the current cell stays where it is.
        for (;;) {
            col += forward ? 1 : -1;
            if (col >= columnCount()) { col = 0; ++row; }
            if (col < 0) { col = columnCount() - 1; --row; }
            if (row < 0 || row >= rowCount()) return;  // no rows are added here
            const QTableWidgetItem *it = item(row, col);
            if (it && (it->flags() & Qt::ItemIsEditable)) {
                setCurrentCell(row, col);
                return;
            }
        }
    }
};

// The editable flag set here is also what moveOn looks at when it chooses the next cell. The table
// owns the item once setItem has been called.
QTableWidgetItem *cellItem(const QString &text, Qt::Alignment align, bool editable) {
    auto *item = new QTableWidgetItem(text);
    if (!editable) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    item->setTextAlignment(align | Qt::AlignVCenter);
    return item;
}

// Written in the cell as the grid shows it, the item kept when there is one.
void setCell(QTableWidget *grid, int row, int column, const QString &text, Qt::Alignment align, bool editable) {
    // Alignment and the editable flag are used only when the item is created. That is enough
    // because a column is given the same ones on every redraw.
    if (QTableWidgetItem *it = grid->item(row, column))
        it->setText(text);
    else
        grid->setItem(row, column, cellItem(text, align, editable));
}

// The rows in key order, as the grid reads them.
bool keyLess(const DistributionKey &a, const DistributionKey &b) {
    // Items that differ only in letter case count as equal here, and the project and then the
    // object, compared as numbers, decide the order.
    const int c = QString::compare(a.item, b.item, Qt::CaseInsensitive);
    if (c != 0) return c < 0;
    if (a.project != b.project) return a.project < b.project;
    return a.object < b.object;
}

}  // namespace

// Keeps a reference to the report, which must outlive the page. No data is read here; until the
// first rebuild the buttons do nothing, as equalize and distribute check built_.
AdvanceDistributionPage::AdvanceDistributionPage(AdvanceReport &report, QWidget *parent)
    : QWidget(parent), report_(report) {
    setObjectName(QStringLiteral("AdvanceDistributionPage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(dpU("Nepaskirstyta suma:"), this));
    EditNepaskirstyta = new QLineEdit(this);
    EditNepaskirstyta->setObjectName(QStringLiteral("EditNepaskirstyta"));
    EditNepaskirstyta->setReadOnly(true);
    EditNepaskirstyta->setAlignment(Qt::AlignRight);
    EditNepaskirstyta->setMaximumWidth(110);
    top->addWidget(EditNepaskirstyta);
    top->addSpacing(16);
    top->addWidget(new QLabel(dpU("Skirstoma suma:"), this));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setReadOnly(true);
    Edit1->setAlignment(Qt::AlignRight);
    Edit1->setMaximumWidth(110);
    top->addWidget(Edit1);
    top->addSpacing(16);
    SBLygu = new QPushButton(dpU("Sulyginti"), this);
    SBLygu->setObjectName(QStringLiteral("SBLygu"));
    SBLygu->setToolTip(dpU("Sulyginti dokumentų ir mokėjimų sumas"));
    top->addWidget(SBLygu);
    SpeedButton1 = new QPushButton(dpU("Paskirstyti mokėjimus"), this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    top->addWidget(SpeedButton1);
    top->addStretch(1);
    layout->addLayout(top);

    DBGrid1 = new DistributionGrid(0, ColCount, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels(
        {core::FieldCaption("Istraipsnis"), QStringLiteral("Projektas"), QStringLiteral("Objektas"),
         QStringLiteral("Dok.suma"), QStringLiteral("Mok.suma")});
    DBGrid1->verticalHeader()->setVisible(false);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectItems);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                             QAbstractItemView::EditKeyPressed);
    layout->addWidget(DBGrid1, 1);

    // Connected once for the page's life. cellChanged comes from typed text and from setText or
    // setItem alike, so both handlers test showing_ before anything else.
    connect(DBGrid1, &QTableWidget::cellChanged, this, [this](int r, int c) {
        if (c == ColAmount)
            amountEdited(r, c);
        else
            keyEdited(r, c);
    });
    connect(SBLygu, &QPushButton::clicked, this, [this] { equalize(); });
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { distribute(); });
}

// Coming back to a page that is not stale keeps the amounts and keys typed so far; a rebuild
// discards them.
void AdvanceDistributionPage::bringUpToDate() {
    if (built_ && !report_.distributionStale) return;
    rebuild();
}

// Reads the report header as it is now and replaces d_ whole.
void AdvanceDistributionPage::rebuild() {
    DistributionParams p;
    p.dataFolder = report_.dataFolder();
    p.person = report_.header.MatAts;
    p.account = report_.header.Bsask.trimmed();
    p.dateTo = report_.header.DataIki;
    d_ = BuildDistribution(p);
    // The flags change only after BuildDistribution has returned, so if it throws the distribution
    // still counts as out of date and the next call tries again.
    built_ = true;
    report_.distributionStale = false;
    EditNepaskirstyta->setText(distributionAmountText(d_.undistributed, 9));
    showRows();
    showToDistribute();
}

// Redraws the whole grid from d_ and puts the cursor on the given cell. The caller refreshes the
// total itself if amounts have changed.
void AdvanceDistributionPage::showRows(int currentRow, int currentColumn) {
    showing_ = true;
    DBGrid1->setRowCount(int(d_.rows.size()));
    for (int i = 0; i < int(d_.rows.size()); ++i) {
        const DistributionRow &row = d_.rows[size_t(i)];
        setCell(DBGrid1, i, ColItem, row.key.item, Qt::AlignLeft, true);
        setCell(DBGrid1, i, ColProject, QString::number(row.key.project), Qt::AlignRight, true);
        setCell(DBGrid1, i, ColObject, QString::number(row.key.object), Qt::AlignRight, true);
        setCell(DBGrid1, i, ColDocuments, amountCell(row.documents), Qt::AlignRight, false);
        setCell(DBGrid1, i, ColAmount, amountCell(row.amount), Qt::AlignRight, true);
    }
    DBGrid1->resizeColumnsToContents();
    // An empty grid is skipped, because clamp needs an upper bound not below the lower one. A
    // current row of -1, meaning no cell was current, becomes row 0.
    if (DBGrid1->rowCount() > 0)
        DBGrid1->setCurrentCell(std::clamp(currentRow, 0, DBGrid1->rowCount() - 1), currentColumn);
    showing_ = false;
}

void AdvanceDistributionPage::showToDistribute() {
    Edit1->setText(distributionAmountText(d_.toDistribute(), 10));
}

// A typed amount is kept when it reads as a number (a comma taken as the
// decimal point); otherwise the cell shows the amount it had.
void AdvanceDistributionPage::amountEdited(int row, int column) {
    if (showing_ || column != ColAmount || row < 0 || row >= int(d_.rows.size())) return;
    QTableWidgetItem *item = DBGrid1->item(row, column);
    if (!item) return;
    QString text = item->text().trimmed();
    text.replace(u',', u'.');
    bool ok = false;
    // The C locale makes reading independent of the user's settings. "12,5" has become "12.5" and
    // reads as 12.5, while "1.234,50" becomes "1.234.50" and fails. For a blank cell ok stays
    // false, so the next line tests for blank separately and stores 0.
    const double v = text.isEmpty() ? 0.0 : QLocale::c().toDouble(text, &ok);
    if (ok || text.isEmpty()) d_.rows[size_t(row)].amount = std::round(v * 100) / 100;
    showing_ = true;
    // Rewrites the cell from d_ in either case, so "7,128" shows as 7.13 and a refused text gives
    // way to the old amount.
    item->setText(amountCell(d_.rows[size_t(row)].amount));
    showing_ = false;
    showToDistribute();
}

// A typed or picked item, project or object gives the row its new key: the
// item at most 10 characters, the project and object whole numbers of a
// small integer (blank is 0). A refused entry says why and shows the key the
// row had. The rows keep their key order, the row edited staying current.
void AdvanceDistributionPage::keyEdited(int row, int column) {
    if (showing_ || row < 0 || row >= int(d_.rows.size())) return;
    QTableWidgetItem *item = DBGrid1->item(row, column);
    if (!item) return;
    DistributionKey &key = d_.rows[size_t(row)].key;
    const QString text = item->text().trimmed();
    if (column == ColItem) {
        // A longer item is cut to the limit without a message.
        key.item = text.left(kItemLength);
    } else if (column == ColProject || column == ColObject) {
        // Starts true so that a blank entry, which skips toInt, is accepted as 0.
        bool ok = true;
        const int v = text.isEmpty() ? 0 : text.toInt(&ok);
        // The limits are those of a signed 16-bit integer: 32767 passes and 40000 is refused. The
        // return below comes before the key is changed or the rows are sorted.
        if (!ok || v < -32768 || v > 32767) {
            showing_ = true;
            item->setText(QString::number(column == ColProject ? key.project : key.object));
            showing_ = false;
            core::ShowTranslatedException(
                core::ConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text).toStdString()));
            return;
        }
        (column == ColProject ? key.project : key.object) = v;
    } else {
        return;
    }
    // Marks the edited row by its address rather than its key, since two rows may have equal keys.
    // The address holds good until d_.rows is replaced below.
    const DistributionRow *at = &d_.rows[size_t(row)];
    std::vector<size_t> order(d_.rows.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Sorts positions, not rows, so the edited row can be followed. Rows with equal keys keep
    // their order and are not merged. With items A, B, C, changing A to D gives the order 1, 2, 0,
    // and now becomes 2.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return keyLess(d_.rows[a].key, d_.rows[b].key); });
    std::vector<DistributionRow> sorted;
    int now = row;
    for (size_t i : order) {
        if (&d_.rows[i] == at) now = int(sorted.size());
        sorted.push_back(d_.rows[i]);
    }
    d_.rows = std::move(sorted);
    showRows(now, column);
}

void AdvanceDistributionPage::equalize() {
    if (!built_ || EditNepaskirstyta->text().trimmed().isEmpty()) return;
    // The redraw sets the current cell, so the row is remembered first; the cursor ends in that
    // row's amount column.
    const int current = DBGrid1->currentRow();
    EqualizeDistribution(&d_);
    showRows(current, ColAmount);
    showToDistribute();
}

void AdvanceDistributionPage::distribute() {
    if (!built_ || d_.rows.empty() || Edit1->text().trimmed().isEmpty()) return;
    // The tolerance keeps rounding noise in the sums from refusing equal totals. With 100.00
    // undistributed, 100.02 is refused.
    if (d_.toDistribute() - d_.undistributed > 0.01) {
        core::ShowErrorByCode(0, dpU(kDistributeTooMuch));
        return;
    }
    if (!core::AskYesNo(dpU(kDistributeQuestion))) return;
    DistributeOutcome outcome;
    // A failure is reported and the page stays open with d_ as it was typed.
    try {
        outcome = DistributePayments(report_.dataFolder(), d_);
    } catch (const std::exception &e) {
        core::ShowTranslatedException(e);
        return;
    }
    // Nothing was written: a reason is shown if the outcome carries one, and the page stays open
    // for another try.
    if (!outcome.written) {
        if (outcome.refused) core::promptAnswers().show(*outcome.refused);
        return;
    }
    // Set only after a successful write, since the figures shown no longer match the data.
    report_.balanceStale = report_.distributionStale = true;
    // The report window closes as its own "Uždaryti" closes it.
    for (QWidget *w = parentWidget(); w; w = w->parentWidget())
        if (auto *form = dynamic_cast<TfAvansoApyskaita *>(w)) {
            // This page is a descendant of the form being closed, so the function returns at once
            // and touches no member afterwards.
            core::closeWithFrame(form);
            return;
        }
}

// Fills the two hooks for the page: one creates it, the other refreshes it when shown. The cast in
// the second skips content that is null or of another type.
void registerAdvanceDistributionPage() {
    AdvanceWindowHooks &h = advanceWindowHooks();
    h.distributionPage = [](AdvanceReport &report, QWidget *page) -> QWidget * {
        return new AdvanceDistributionPage(report, page);
    };
    h.distributionShown = [](AdvanceReport &, QWidget *content) {
        if (auto *p = dynamic_cast<AdvanceDistributionPage *>(content)) p->bringUpToDate();
    };
}

}  // namespace budget
