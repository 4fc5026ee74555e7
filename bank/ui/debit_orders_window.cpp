/*
 * Lists the open invoices of a period, lets the user tick rows and forms receipts from the ticked
 * list. Leaving the period edit fills list_, and DebitRowsModel shows a copy of its rows while
 * passing each tick back to it. The forming reads list_ together with the method, number and date
 * edits, then stores the last order number and closes the window. Settings are read once in the
 * constructor and saved both after a forming and on closing, with lastNumber_ carrying the number
 * between them.
 */
#include "bank/ui/debit_orders_window.h"

#include "bank/orders/supplier_payments.h"

#include "core/clock.h"
#include "core/dates.h"
#include "core/messages.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/ui/work_progress_window.h"
#include "core/widgets/pick_list.h"
#include "ddf/names.h"
#include "platform/db/db_types.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace bank {

namespace {
// Placed in the order of DebitRowsModel::Column; a new column needs its title at the same
// position.
const char *const kDebitTitles[DebitRowsModel::ColumnCount] = {"Klientas", "Pavadinimas", "Faktnr", "Data", "Suma",
                                                               "Pažymėti"};
}  // namespace

DebitRowsModel::DebitRowsModel(DebitList *list, QObject *parent) : TitledTableModel(titlesOf(kDebitTitles, ColumnCount), false, parent), list_(list) {}

// Takes a fresh copy of the list's rows. The reset calls around it make attached views drop their
// old indexes, which may point past the end of a shorter list.
void DebitRowsModel::reload() {
    beginResetModel();
    rows_ = list_->rows();
    endResetModel();
}

// A valid parent means a child of a cell, and a flat table has none.
int DebitRowsModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(rows_.size()); }
QVariant DebitRowsModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= rows_.size()) return {};
    const DebitRow &r = rows_.at(index.row());
    // The tick is given only as a check state; for the same column the display role falls to the
    // default branch, so no text stands beside the box.
    if (role == Qt::CheckStateRole && index.column() == ColTicked) return r.Tvirtinti ? Qt::Checked : Qt::Unchecked;
    if (role == Qt::TextAlignmentRole && index.column() != ColName && index.column() != ColTicked)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole) return {};
    switch (index.column()) {
    case ColClient: return r.TpKodas;
    case ColName: return r.TPav;
    case ColInvoice: return r.Faktnr;
    case ColDate: return r.Faktd;
    // Fixed to two decimals: 12.5 is shown as 12.50.
    case ColSum: return QString::number(r.Suma, 'f', 2);
    default: return {};
    }
}

Qt::ItemFlags DebitRowsModel::flags(const QModelIndex &index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == ColTicked) f |= Qt::ItemIsUserCheckable;
    return f;
}

// Changes the tick in two places: in the copy that the grid shows and, by the row's line, in the
// list that the forming reads. Without the second, the tick would have no effect on the forming
// and would vanish at the next reload. Only the check state of the tick column is accepted.
bool DebitRowsModel::setData(const QModelIndex &index, const QVariant &value, int role) {
    if (!index.isValid() || index.column() != ColTicked || role != Qt::CheckStateRole) return false;
    DebitRow &r = rows_[index.row()];
    r.Tvirtinti = value.toInt() == Qt::Checked;
    list_->setTicked(r.line, r.Tvirtinti);
    emit dataChanged(index, index);
    return true;
}

TfIplFormav::TfIplFormav(const QString &dataFolder, const QString &workFolder, const QString &pdbPath, QWidget *parent)
    : QWidget(parent), dataFolder_(dataFolder), pdbPath_(pdbPath), list_(workFolder) {
    setObjectName(QStringLiteral("fIplFormav"));
    setWindowTitle(QStringLiteral("Debeto mokėjimo pavedimai "));
    const DebitSettings s = ReadDebitSettings(pdbPath_);
    lastNumber_ = s.number;
    auto *layout = new QVBoxLayout(this);
    auto *top = new QFormLayout;
    // Every edit made here gets the window as event filter, which gives all four the same Enter
    // and arrow key movement.
    const auto edit = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->installEventFilter(this);
        return e;
    };
    period_ = edit("EditLaikotarpis");
    period_->setText(s.period);
    method_ = edit("Edit1");
    method_->setText(s.method);
    methodName_ = new QLabel(this);
    methodName_->setObjectName(QStringLiteral("Label3"));
    auto *methodRow = new QHBoxLayout;
    methodRow->addWidget(method_);
    methodRow->addWidget(methodName_, 1);
    number_ = edit("Edit2");
    // The settings hold the last number used, the edit proposes the next: a stored 41 gives 42.
    // lastNumber_ itself stays 41 until a forming succeeds.
    number_->setText(QString::number(s.number + 1));
    date_ = edit("Edit3");
    date_->setText(core::systemDateText(core::today()));
    top->addRow(QStringLiteral("Laikotarpis"), period_);
    top->addRow(QStringLiteral("Mok.būdas"), methodRow);
    top->addRow(QStringLiteral("Numeruoti nuo"), number_);
    top->addRow(QStringLiteral("Formavimo data"), date_);
    layout->addLayout(top);
    form_ = new QToolButton(this);
    form_->setObjectName(QStringLiteral("MokFormavButton"));
    form_->setText(QStringLiteral("Suformuoti mokėjimus"));
    layout->addWidget(form_);
    model_ = new DebitRowsModel(&list_, this);
    grid_ = new QTableView(this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setModel(model_);
    grid_->verticalHeader()->hide();
    grid_->setColumnWidth(DebitRowsModel::ColName, 220);
    resize(700, 460);
    layout->addWidget(grid_, 1);
    progress = [] { return std::make_unique<core::ProgressWindowProgress>(); };
    // Called directly because setText does not emit editingFinished, so the stored method would
    // otherwise have no name beside it. The invoices are not listed here; that waits until the
    // period edit is left.
    refreshMethodName();
    connect(form_, &QToolButton::clicked, this, [this] { FormDebitReceipts(); });
    connect(method_, &QLineEdit::editingFinished, this, &TfIplFormav::refreshMethodName);
    connect(period_, &QLineEdit::editingFinished, this, &TfIplFormav::ListOpenInvoices);
    connect(date_, &QLineEdit::editingFinished, this, [this] {
        // An empty date is left alone, so the edit can be cleared.
        if (!date_->text().trimmed().isEmpty()) date_->setText(core::NormalizeDateText(date_->text()));
    });
}

TfIplFormav::~TfIplFormav() = default;

void TfIplFormav::refreshMethodName() {
    methodName_->setText(PaymentMethodName(dataFolder_, method_->text()));
}

void TfIplFormav::ListOpenInvoices() {
    // A null listed_ means nothing has been listed yet. It is tested apart because Qt treats a
    // null and an empty string as equal, and an empty period would otherwise never get its first
    // listing.
    if (!listed_.isNull() && period_->text() == listed_) return;
    QString text = period_->text(), from, to;
    core::NormalizePeriodEdit(&text, &from, &to);
    period_->setText(text);
    // Holds the normalized text, the same as the edit now shows, and is set before the work
    // starts. An editingFinished raised by the focus moving to the progress window or the grid
    // then stops at the check above.
    listed_ = text;
    std::unique_ptr<core::WorkProgress> p = progress ? progress() : nullptr;
    try {
        list_.ListOpenInvoices(dataFolder_, from, to, p.get());
    } catch (const db::DbError &e) {
        core::ShowErrorByCode(0, e.message());
    }
    model_->reload();
    grid_->setFocus();
}

// Asks its questions through the prompter, where anything but Yes counts as no. Only Formed saves
// and closes; for other results the message, if there is one, is shown and the window stays open
// for correction.
DebitOutcome TfIplFormav::FormDebitReceipts() {
    std::unique_ptr<core::WorkProgress> p = progress ? progress() : nullptr;
    // The bank:: prefix is needed: the method of the same name would hide the free function.
    const DebitOutcome out = bank::FormDebitReceipts(
        dataFolder_, list_, method_->text(), number_->text(), date_->text(),
        [](const QString &question) { return core::prompter().ask(core::catalogueCaption(), question, false) == core::Answer::Yes; },
        p.get());
    if (out.status == DebitOutcome::Status::Formed) {
        // Must be set before the window closes, because closeEvent saves lastNumber_ again and
        // would put the old number back. With 44 returned, 44 is stored and the next window
        // proposes 45.
        lastNumber_ = out.lastNumber;
        // The order number kept at once, not only when the window closes.
        SaveDebitSettings(pdbPath_, {period_->text(), method_->text().trimmed(), lastNumber_});
        core::closeWithFrame(this);
    } else if (!out.message.isEmpty()) {
        core::ShowErrorByCode(0, out.message);
    }
    return out;
}

core::PageDescription TfIplFormav::PrintList(const QString &pdfPath) {
    core::TextListLayout layout;
    layout.title = windowTitle() + QStringLiteral(" : ") + period_->text();
    layout.titleX = 40;
    layout.leftMarginMm = 15;
    layout.frameWidthMm = 180;
    layout.rules = {25, 105, 130, 150};
    layout.headLines = {core::systemDateText(core::today())};
    layout.columns = {{2, QStringLiteral("Kodas"), 7},
                      {25, QStringLiteral("Pavadinimas"), 53},
                      {107, QStringLiteral("Faktūros Nr.")},
                      {130, QStringLiteral("Data"), 137},
                      {154, QStringLiteral("Suma"), 160}};
    const QList<QStringList> lines = DebitListLines(model_->rows());
    int next = 0;
    // The printer pulls one line per call until it gets false: two lines mean two calls with text
    // and a third that ends the list. The callback refers to the locals lines and next, so it must
    // not be kept after PrintTextList returns.
    return core::PrintTextList(
        layout,
        [&lines, &next](QStringList *texts) {
            if (next >= lines.size()) return false;
            *texts = lines.at(next++);
            return true;
        },
        pdfPath);
}

std::array<bool, core::RecordActionCount> TfIplFormav::offeredActions() const {
    std::array<bool, core::RecordActionCount> a{};
    a[core::ActionSpausdinti] = true;
    return a;
}

core::ToolbarState TfIplFormav::toolbarState() const {
    core::ToolbarState s{};
    // Printing is always offered but enabled only while rows are listed.
    s[core::ActionSpausdinti] = model_->rowCount() > 0 ? 1 : 0;
    return s;
}

bool TfIplFormav::eventFilter(QObject *o, QEvent *e) {
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        // The pick list comes first, so a key it uses is not also taken as a move between the
        // edits.
        if (o == method_ && core::PickOnKey(13, method_, k)) return true;
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Down) {
            // Leaving with a key runs the edit's exit as leaving with the mouse does.
            if (o == method_) refreshMethodName();
            if (o == period_) {
                ListOpenInvoices();
                // Needed although ListOpenInvoices sets the focus too: for an unchanged period it
                // returns early, without reaching that line.
                grid_->setFocus();
                return true;
            }
            focusNextChild();
            return true;
        }
        // Escape steps back to the previous field here, as Up does, and does not reach the edit or
        // the window.
        if (k->key() == Qt::Key_Escape || k->key() == Qt::Key_Up) {
            focusPreviousChild();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

// Saves lastNumber_, not the number edit, so a number typed without a forming is not kept.
void TfIplFormav::closeEvent(QCloseEvent *e) {
    SaveDebitSettings(pdbPath_, {period_->text(), method_->text().trimmed(), lastNumber_});
    QWidget::closeEvent(e);
}

void registerDebitOrdersWindow(core::FormRegistry &registry) {
    registry.registerForm(QStringLiteral("TfIplFormav"), core::FormKind::F,
                          [](const core::OpenRequest &, QMdiArea *area) -> QWidget * {
                              auto *w = new TfIplFormav(core::session().dataFolder, core::session().workFolder,
                                                        core::session().pdbPath);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
}

}  // namespace bank
