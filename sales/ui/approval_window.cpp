/*
 * Lets the user choose a period, tick invoices in the list built for it and approve the ticked
 * ones. Leaving the period edit makes approval_ rebuild its work table; the grid is then filled
 * from approval_.rows(), while view_, a separate read-only cursor on the same table, serves the
 * filter and the search. The two sides meet by the key Nr: the cursor supplies the keys that pass
 * the filter and the record that was found. The cursor has to be closed while the list is rebuilt
 * and opened again before the grid is refreshed.
 */
#include "sales/ui/approval_window.h"

#include "core/error_messages.h"
#include "core/ui/ticked_list_model.h"
#include "core/ui/window_parts.h"
#include "core/ui/work_progress_window.h"
#include "core/widgets/filter_window.h"
#include "core/widgets/find_window.h"
#include "core/widgets/period_keys.h"
#include "platform/db/table.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

namespace sales {

// WA_DeleteOnClose makes close() also dispose of the window, so code that closes it must not count
// on the window afterwards.
TfPardTvirt::TfPardTvirt(const core::OpenRequest &, QWidget *parent) : QWidget(parent) {
    setObjectName(QString::fromLatin1(kApprovalWindowClass));
    setAttribute(Qt::WA_DeleteOnClose);
    build();
}

TfPardTvirt::~TfPardTvirt() {
    // The edit outlives the model while the children go: no focus change may
    // reach the filter then.
    for (QObject *o : {static_cast<QObject *>(EditLaikotarpis), static_cast<QObject *>(FilterButton1),
                       static_cast<QObject *>(FindButton1), static_cast<QObject *>(SMDBGrid1)})
        o->removeEventFilter(this);
}

void TfPardTvirt::build() {
    setWindowTitle(QStringLiteral("Pardavimo faktūrų tvirtinimas"));
    view_ = std::make_unique<db::Table>(approval_.workFolder(), approval_.workListTable());
    // The cursor object is made once and its address handed to both buttons below. PeriodLeft
    // therefore closes and reopens this same object; replacing it would leave the buttons with a
    // dangling pointer.
    view_->open(db::OpenMode::ReadOnly);

    auto *top = new QVBoxLayout(this);
    auto *panel = new QHBoxLayout;
    panel->addWidget(new QLabel(QStringLiteral("Laikotarpis"), this));
    EditLaikotarpis = new QLineEdit(this);
    EditLaikotarpis->setObjectName(QStringLiteral("EditLaikotarpis"));
    EditLaikotarpis->setMaxLength(40);
    EditLaikotarpis->installEventFilter(this);
    // Typing just keeps the model's text current; the list is rebuilt later, in PeriodLeft.
    connect(EditLaikotarpis, &QLineEdit::textChanged, this,
            [this](const QString &t) { approval_.setPeriodText(t); });
    panel->addWidget(EditLaikotarpis, 1);
    FilterButton1 = new core::TFilterButton(this);
    FilterButton1->setObjectName(QStringLiteral("FilterButton1"));
    FilterButton1->setText(QStringLiteral("Filtras"));
    FilterButton1->setToolTip(QStringLiteral("Filtras"));
    FindButton1 = new core::TFindButton(this);
    FindButton1->setObjectName(QStringLiteral("FindButton1"));
    FindButton1->setText(QStringLiteral("Paieška"));
    FindButton1->setToolTip(QStringLiteral("Paieška"));
    // The tick is the list's own: the filter and search offer the five shown fields.
    using T = db::FieldType;
    // Each entry pairs the table's field name with the caption for the user, so the field Faktd
    // appears as "Data", like the grid's column.
    const QList<core::FilterField> fields{{QStringLiteral("Faktnr"), QStringLiteral("Faktnr"), T::Integer, 0},
                                          {QStringLiteral("Faktd"), QStringLiteral("Data"), T::Date, 0},
                                          {QStringLiteral("TpKodas"), QStringLiteral("Klientas"), T::Integer, 0},
                                          {QStringLiteral("TPav"), QStringLiteral("Pavadinimas"), T::Alpha, 0},
                                          {QStringLiteral("Suma"), QStringLiteral("Suma"), T::Number, 0}};
    FilterButton1->SetDBDataSet(view_.get(), fields);
    FindButton1->SetDBDataSet(view_.get(), fields);
    connect(FilterButton1, &core::TFilterButton::filterChanged, this, [this] { refreshRows(); });
    connect(FindButton1, &core::TFindButton::recordFound, this, [this] { showFound(); });
    // The buttons are watched as well, so that Enter, Escape and the arrows move the focus from
    // them as they do from the period edit.
    FilterButton1->installEventFilter(this);
    FindButton1->installEventFilter(this);
    panel->addWidget(FilterButton1);
    panel->addWidget(FindButton1);
    top->addLayout(panel);

    SMDBGrid1 = new QTableView(this);
    SMDBGrid1->setObjectName(QStringLiteral("SMDBGrid1"));
    // Five read-only columns and the tick.
    rows_ = new core::TickedListModel({{QStringLiteral("Faktnr"), true},
                                       {QStringLiteral("Data")},
                                       {QStringLiteral("Klientas"), true},
                                       {QStringLiteral("Pavadinimas")},
                                       {QStringLiteral("Suma"), true}},
                                      QStringLiteral("Tvirtinti"),
                                      {[this](int nr, bool on) {
                                           // A tick goes to the model at once under the invoice's
                                           // Nr. ApproveInvoices passes no ticks of its own, so a
                                           // tick left in the grid alone would not be approved.
                                           approval_.setTicked(nr, on);
                                           return true;
                                       },
                                       {}},
                                      this);
    rows_->setHeaderAlignment(Qt::AlignCenter);
    SMDBGrid1->setModel(rows_);
    SMDBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    SMDBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    SMDBGrid1->verticalHeader()->hide();
    SMDBGrid1->setColumnWidth(3, 260);
    SMDBGrid1->installEventFilter(this);
    top->addWidget(SMDBGrid1, 1);
    resize(680, 420);
}

// The list read again; with a filter on the cursor only its rows.
void TfPardTvirt::refreshRows() {
    QList<core::TickedListModel::Row> rows;
    // The sum is turned into text with two decimals here, 1234.5 becoming "1234.50"; the tick
    // travels beside the five cells, not among them.
    for (const ApprovalListRow &r : approval_.rows())
        rows << core::TickedListModel::Row{r.Nr, {r.Faktnr, r.Faktd, r.TpKodas, r.TPav, QString::number(r.Suma, 'f', 2)},
                                           r.Tvirtinti};
    // Every row of the list is passed on together with the keys the cursor's filter lets through,
    // so the filter narrows the rows by Nr.
    rows_->setRows(rows, core::TickedListModel::filteredKeys(view_.get()));
}

void TfPardTvirt::updateToolbar() {
    const core::ToolbarState s = toolbarState();
    core::SetToolbarState(s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7]);
}

// Rebuilds the list when the period differs from the one it was built for; otherwise returns
// early, leaving the ticks and the current row alone.
void TfPardTvirt::PeriodLeft() {
    approval_.setPeriodText(EditLaikotarpis->text());
    if (!approval_.periodChanged()) return;
    // The list is emptied under no open cursor; a filter set stays.
    const db::Condition filter = view_->filter();
    // The filter is read before the cursor closes, so that it can be set again on the reopened
    // table.
    view_->close();
    core::ProgressWindowProgress progress;
    // A database error is reported and the method goes on: the cursor still has to be reopened and
    // the grid brought in line with what the table now holds.
    try {
        approval_.leavePeriod(&progress);
    } catch (const db::DbError &e) {
        core::HandleApplicationError(e);
    }
    view_->open(db::OpenMode::ReadOnly);
    if (!filter.isEmpty()) view_->setFilter(filter);
    {
        // The model's form of the period replaces the typed one. With signals on, this would run
        // the textChanged handler and hand the text back to the model as if typed.
        const QSignalBlocker quiet(EditLaikotarpis);
        EditLaikotarpis->setText(approval_.periodText());
    }
    refreshRows();
    SMDBGrid1->setFocus();
    // The first row becomes current in the tick column, ready for ticking.
    if (rows_->rowCount() > 0) SMDBGrid1->setCurrentIndex(rows_->index(0, rows_->tickColumn()));
    // The list may have become empty or stopped being so, which decides the state of "Gerai".
    updateToolbar();
}

void TfPardTvirt::ApproveInvoices() {
    if (approval_.isEmpty()) return;
    const core::Answers answers = core::promptAnswers();
    core::ProgressWindowProgress progress;
    const ApprovalOutcome out = approval_.ApproveInvoices(answers, &progress);
    switch (out.status) {
    case ApprovalOutcome::Status::Approved:
        // The skipped invoices are reported while the window is still there, before the close
        // below.
        if (!out.skipped.isEmpty()) answers.show(core::Ask::notice(1, ServiceApproval::skippedText(out)));
        // Returning right away keeps the refresh at the end from running on a closed window.
        close();
        return;
    case ApprovalOutcome::Status::Failed: {
        core::Ask failure;
        failure.kind = core::Ask::Kind::Failure;
        failure.text = out.error;
        answers.show(failure);
        break;
    }
    case ApprovalOutcome::Status::Cancelled:
        break;
    }
    // The list stays as it was.
    refreshRows();
}

// Moves the grid to the record the search stopped at, translating the cursor's Nr into a grid row.
void TfPardTvirt::showFound() {
    if (!view_->isOpen() || view_->eof()) return;
    const int nr = int(view_->field(QStringLiteral("Nr")).asInteger());
    const int i = rows_->rowOfKey(nr);
    // A found record may have no row in the grid; the current row then stays.
    if (i < 0) return;
    // The column is kept. With no current cell column() gives -1, which is raised to 0.
    SMDBGrid1->setCurrentIndex(rows_->index(i, std::max(0, SMDBGrid1->currentIndex().column())));
    SMDBGrid1->setFocus();
}

std::array<bool, core::RecordActionCount> TfPardTvirt::offeredActions() const {
    std::array<bool, core::RecordActionCount> a{};
    a[core::ActionGerai] = true;
    return a;
}

core::ToolbarState TfPardTvirt::toolbarState() const {
    core::ToolbarState s{};
    // An empty list gives 0 and a list with rows 1; the other actions keep the zero of the
    // initialisation.
    s[core::ActionGerai] = approval_.isEmpty() ? 0 : 1;
    return s;
}

bool TfPardTvirt::eventFilter(QObject *o, QEvent *e) {
    // The event is not consumed: it goes on to the base class, so the edit still handles its own
    // loss of focus.
    if (o == EditLaikotarpis && e->type() == QEvent::FocusOut && core::leftWithinItsWindow(EditLaikotarpis)) PeriodLeft();
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (o == EditLaikotarpis && k->text() == QLatin1String("+")) {
            QChar key = u'+';
            // The plus sign is a command here, and returning true keeps it out of the period text.
            core::PickPeriodOnKey(EditLaikotarpis, &key);
            return true;
        }
        // In the grid the arrows walk the rows; elsewhere Enter and the down
        // arrow go to the next control, Escape and the up arrow back.
        const bool arrows = o != SMDBGrid1;
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || (arrows && k->key() == Qt::Key_Down)) {
            focusNextChild();
            return true;
        }
        if (k->key() == Qt::Key_Escape || (arrows && k->key() == Qt::Key_Up)) {
            focusPreviousChild();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

void registerApprovalWindow(core::FormRegistry &registry) {
    registry.registerForm(QString::fromLatin1(kApprovalWindowClass), core::FormKind::N,
                          [](const core::OpenRequest &r, QMdiArea *area) -> QWidget * {
                              // No owner is kept here: the window removes itself when closed.
                              auto *w = new TfPardTvirt(r);
                              core::showWindow(w, area);
                              return w;
                          });
}

}  // namespace sales
