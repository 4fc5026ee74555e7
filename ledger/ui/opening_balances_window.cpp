/*
 * Shows and edits the opening balances through a BalanceEditor, which holds the date, the grid's
 * rows and the totals, while the window only moves values between it and the controls. Leaving a
 * grid cell runs the editor's column exit, and the debit and credit columns then refresh the
 * totals and may bring the grid back to the row they belong to. Saving and closing run that exit
 * for the current cell first, since it has not been left yet. The date field has its own leave
 * step, driven by the event filter.
 */
#include "ledger/ui/opening_balances_window.h"

#include "core/company_settings.h"
#include "core/dates.h"
#include "core/dictionary/grid_edit_model.h"
#include "core/page_description.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/ui/grid_edit_view.h"
#include "core/ui/text_list_printer.h"
#include "core/ui/window_parts.h"
#include "ledger/opening_balances.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>
#include <QVBoxLayout>

namespace ledger {

namespace {
const QString kCaption = QStringLiteral("Pradiniai likučiai");
}

TLikForma::TLikForma(const QString &dataFolder, const QString &workFolder, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TLikForma"));
    setWindowTitle(kCaption);
    // The editor has to exist before the controls: the date field, the grid's model and the totals
    // are all taken from it below.
    editor_ = std::make_unique<BalanceEditor>(dataFolder, workFolder, core::companySettings().TIK_DATA_E1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto *top = new QHBoxLayout;
    auto *dateLabel = new QLabel(QStringLiteral("Likučių &data :"), this);
    date_ = new QLineEdit(editor_->dateText(), this);
    date_->setObjectName(QStringLiteral("Edit1"));
    date_->setMaximumWidth(110);
    dateLabel->setBuddy(date_);
    date_->installEventFilter(this);
    top->addWidget(dateLabel);
    top->addWidget(date_);
    top->addSpacing(20);
    top->addWidget(new QLabel(core::companyHeadingLine(), this), 1);
    layout->addLayout(top);

    grid_ = new core::GridEditView(&editor_->grid(), this);
    // The window's own title, spelled as its field is.
    editor_->grid().setTitle(BalanceEditor::AccountColumn, QStringLiteral("Saskaita"));
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    // Pick list numbers by column, the same 4 and 16 that the operation card uses for its account
    // and department columns.
    grid_->pickKinds = {{BalanceEditor::AccountColumn, 4}, {BalanceEditor::DepartmentColumn, 16}};
    // The exit always answers true, so a cell is never held back here; the editor only takes note
    // of what was left.
    grid_->columnExitCheck = [this](int row, int column) {
        editor_->columnExit(row, column);
        if (column == BalanceEditor::DebitColumn || column == BalanceEditor::CreditColumn) {
            showTotals();
            returnAfterTotals();
        }
        refreshToolbar();
        return true;
    };
    grid_->setColumnWidth(BalanceEditor::NameColumn, 220);
    layout->addWidget(grid_, 1);

    auto *bottom = new QHBoxLayout;
    auto *searchLabel = new QLabel(QStringLiteral("&Rasti"), this);
    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("Edit2"));
    search_->setMaximumWidth(110);
    searchLabel->setBuddy(search_);
    connect(search_, &QLineEdit::returnPressed, this, [this] { findTyped(); });
    currency_ = new QCheckBox(QStringLiteral("   Likučiai valiuta"), this);
    connect(currency_, &QCheckBox::toggled, this, [this](bool on) { showCurrency(on); });
    totals_ = new QLineEdit(this);
    totals_->setObjectName(QStringLiteral("Edit3"));
    totals_->setReadOnly(true);
    totals_->setMinimumWidth(260);
    bottom->addWidget(searchLabel);
    bottom->addWidget(search_);
    bottom->addWidget(currency_);
    bottom->addStretch(1);
    bottom->addWidget(new QLabel(QStringLiteral("Iš viso"), this));
    bottom->addWidget(totals_);
    layout->addLayout(bottom);

    showCurrency(false);
    showTotals();
    resize(680, 420);
}

TLikForma::~TLikForma() = default;

void TLikForma::showTotals() { totals_->setText(editor_->totalsText()); }

void TLikForma::returnAfterTotals() {
    const auto back = [this] {
        const int row = editor_->totalsRow();
        const QModelIndex at = grid_->currentIndex();
        // A negative row means there is no row to return to, and a grid already standing on the
        // row is left alone so that the column is not disturbed.
        if (row < 0 || (at.isValid() && at.row() == row)) return;
        const QModelIndex to = editor_->grid().index(row, at.isValid() ? at.column() : 0);
        if (grid_->checkingLeave()) grid_->moveFromCheck(to); else grid_->setCurrentIndex(to);
    };
    // Leaving the cell by a key or a click, the totals go back before the
    // grid moves, and the move starts from that row (moving first and going
    // back after took the next keys typed into the new row). Otherwise once
    // the grid has finished moving: this runs while it moves.
    if (grid_->checkingLeave())
        back();
    else
        QTimer::singleShot(0, this, back);
}

// The frame is widened only when the window is already visible. The constructor's call with false
// therefore hides the columns without taking 130 off the starting width. Later a frame 700 wide
// grows to 830 and shrinks back to 700. Inside the window area the subwindow is resized, as it is
// the frame around this widget.
void TLikForma::showCurrency(bool shown) {
    grid_->setColumnHidden(BalanceEditor::CurrencyDebitColumn, !shown);
    grid_->setColumnHidden(BalanceEditor::CurrencyCreditColumn, !shown);
    if (isVisible()) {
        QWidget *frame = qobject_cast<QMdiSubWindow *>(parentWidget()) ? parentWidget() : this;
        frame->resize(frame->width() + (shown ? 130 : -130), frame->height());
    }
}

// The search text is cleared whether or not a row was found; a negative row leaves the grid where
// it stood.
void TLikForma::findTyped() {
    const int row = editor_->search(search_->text());
    search_->clear();
    if (row >= 0) grid_->setCurrentIndex(editor_->grid().index(row, BalanceEditor::AccountColumn));
    grid_->setFocus();
}

core::PageDescription TLikForma::print(const QString &pdfPath) {
    const QList<QStringList> lines = editor_->printLines();
    int next = 0;
    // The line supplier hands out one line per call and answers false at the end, at once for an
    // empty list. It borrows the local list and counter, so it is valid only during this call.
    return core::PrintTextList(
        balanceListLayout(kCaption, editor_->dateText()),
        [&lines, &next](QStringList *texts) {
            if (next >= lines.size()) return false;
            *texts = lines.at(next++);
            return true;
        },
        pdfPath);
}

void TLikForma::recordPrint() { print(); }

// The toolbar's OK does not move the grid, so the current cell's exit is run by hand before
// saving; otherwise the save would miss that step.
void TLikForma::recordOk() {
    const QModelIndex i = grid_->currentIndex();
    if (i.isValid()) editor_->columnExit(i.row(), i.column());
    editor_->save();
    showTotals();
    refreshToolbar();
}

void TLikForma::recordNew() {
    core::GridEditModel &m = editor_->grid();
    // The old row count is the index of the row about to be added: with 5 rows the new one is row
    // 5.
    const int row = m.rowCount();
    m.insertRows(row, 1);
    grid_->setCurrentIndex(m.index(row, 0));
    grid_->setFocus();
}

void TLikForma::recordDelete() {
    const QModelIndex i = grid_->currentIndex();
    if (i.isValid() && editor_->deleteRow(i.row())) {
        showTotals();
        returnAfterTotals();
    }
    refreshToolbar();
}

void TLikForma::recordCancel() {
    // Set before closing, because the close event reads it to skip both the cell exit and the
    // question.
    closeWithoutQuestion_ = true;
    core::closeWithFrame(this);
}

std::array<bool, core::RecordActionCount> TLikForma::offeredActions() const {
    std::array<bool, core::RecordActionCount> a{};
    a[core::ActionGerai] = a[core::ActionNaujas] = a[core::ActionPasalinti] = true;
    a[core::ActionSpausdinti] = a[core::ActionNutraukti] = true;
    return a;
}

core::ToolbarState TLikForma::toolbarState() const {
    core::ToolbarState s{};
    s[core::ActionGerai] = s[core::ActionNaujas] = s[core::ActionPasalinti] = s[core::ActionSpausdinti] = 1;
    s[core::ActionNutraukti] = editor_->isModified() ? 1 : 0;
    return s;
}

void TLikForma::refreshToolbar() {
    if (core::RecordToolbar *t = core::RecordToolbar::instance()) {
        // The toolbar is shared by the windows in the area, so this one writes its state only
        // while it is the active one.
        if (t->area() && t->area()->activeSubWindow() && t->area()->activeSubWindow()->widget() == this)
            t->setState(toolbarState());
    }
}

// The current cell is left first so that the editor judges the close with that exit done. The flag
// is cleared at the end, so a skipped question holds for one close only.
void TLikForma::closeEvent(QCloseEvent *e) {
    if (!closeWithoutQuestion_) {
        const QModelIndex i = grid_->currentIndex();
        if (i.isValid()) editor_->columnExit(i.row(), i.column());
        if (!editor_->confirmClose()) {
            // A refused or cancelled save keeps the window with its edits.
            showTotals();
            e->ignore();
            return;
        }
    }
    closeWithoutQuestion_ = false;
    e->accept();
}

bool TLikForma::leaveDate() {
    if (leavingDate_) return true;
    const QString typed = date_->text();
    // An empty or blank date skips the date routine and is stored as typed; other text must be
    // accepted by it first.
    if (!typed.trimmed().isEmpty()) {
        // The message box takes the focus while it is up: no second leaving.
        leavingDate_ = true;
        const std::optional<QString> date = core::AcceptTypedDate(typed);
        leavingDate_ = false;
        if (!date) return false;  // refused: the text stays to be mended
        editor_->setDateText(*date);
    } else {
        editor_->setDateText(typed);
    }
    if (date_->text() != editor_->dateText()) date_->setText(editor_->dateText());
    refreshToolbar();
    return true;
}

bool TLikForma::eventFilter(QObject *o, QEvent *e) {
    if (o == date_ && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Down) {
            // Return, Enter and Down move to the grid only if the date was accepted. The key is
            // consumed either way.
            if (leaveDate()) grid_->setFocus();
            return true;
        }
    }
    // The focus is already on its way elsewhere when this runs, so it is taken back from a timer,
    // after the change has finished.
    if (o == date_ && core::leavesField(e, o) && !leaveDate())
        QTimer::singleShot(0, date_, [this] { core::takeFocusInOwnWindow(date_); });
    return QWidget::eventFilter(o, e);
}

void registerOpeningBalanceWindow(core::FormRegistry &registry) {
    registry.registerForm(QStringLiteral("TLikForma"), core::FormKind::F,
                          [](const core::OpenRequest &, QMdiArea *area) -> QWidget * {
                              auto *w = new TLikForma(core::session().dataFolder, core::session().workFolder);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
}

}  // namespace ledger
