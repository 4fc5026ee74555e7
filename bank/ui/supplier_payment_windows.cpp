/*
 * Supplier debts are calculated, reviewed and turned into payments through windows that share one
 * set of debt rows in the data folder. TfTiekSkolos calculates the debts and can export them to
 * Excel or to a filled template. TfEkstraMokejim loads the same rows through DebtRowsModel, where
 * pay amounts and ticks are edited, and then forms the payments. DebtRowsModel writes an edit to
 * the data folder before it changes its own copy, so after a bulk change the windows call reload
 * and then sum the rows again. TfEkstraParam edits the settings at pdbPath, which give the other
 * two windows their starting values.
 */
#include "bank/ui/supplier_payment_windows.h"

#include "bank/ui/receipt_window_parts.h"
#include "core/clock.h"
#include "core/company_settings.h"
#include "core/dates.h"
#include "core/excel_handover.h"
#include "core/messages.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "core/text_helpers.h"
#include "core/ui/form_registry.h"
#include "core/ui/work_progress_window.h"
#include "core/widgets/pick_list.h"
#include "core/widgets/query_params.h"
#include "ddf/names.h"
#include "platform/db/db_types.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFileDialog>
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

// Fixed two decimals before padding, so a sum of 1234.5 is padded as "1234.50" and the decimal
// points of the two totals can line up.
QString totalText(double v) { return core::PadNumberLeft(QString::number(v, 'f', 2), 12); }

// The caption doubles as the tooltip; a caller that wants a longer hint sets the tooltip again
// afterwards.
QToolButton *button(QWidget *parent, const char *name, const QString &text) {
    auto *b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    b->setToolTip(text);
    return b;
}

QLineEdit *edit(QWidget *parent, const char *name) {
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

// True for the release of the numeric keypad's plus; the plus on the main keys lacks the keypad
// modifier and is typed as usual. The windows act on this release, while isPlus lets them swallow
// the press that comes before it.
bool isKeypadPlus(QEvent *e) {
    if (e->type() != QEvent::KeyRelease) return false;
    auto *k = static_cast<QKeyEvent *>(e);
    return k->key() == Qt::Key_Plus && (k->modifiers() & Qt::KeypadModifier);
}

// The press half of the same key. Without swallowing it, a "+" would be typed into the edit or
// would open the grid's editor before the release is handled.
bool isPlus(QEvent *e) {
    if (e->type() != QEvent::KeyPress) return false;
    auto *k = static_cast<QKeyEvent *>(e);
    return k->key() == Qt::Key_Plus && (k->modifiers() & Qt::KeypadModifier);
}

// Changes the edit as well as returning its text: an empty date becomes today's, and the
// normalised form is written back, so the user sees the date that is really used.
QString normalizedDate(QLineEdit *e) {
    if (e->text().trimmed().isEmpty()) e->setText(core::systemDateText(core::today()));
    e->setText(core::NormalizeDateText(e->text()));
    return e->text();
}

}  // namespace

// ---- TfTiekSkolos

TfTiekSkolos::TfTiekSkolos(const QString &dataFolder, const QString &pdbPath, QWidget *parent)
    : QWidget(parent), dataFolder_(dataFolder), pdbPath_(pdbPath) {
    setObjectName(QStringLiteral("fTiekSkolos"));
    setWindowTitle(QStringLiteral("Tiekėjų skolų paskaičiavimas"));
    setMinimumWidth(420);
    auto *form = new QFormLayout(this);
    date_ = edit(this, "Edit1");
    suppliers_ = edit(this, "Edit2");
    account_ = edit(this, "Edit3");
    form->addRow(QStringLiteral("Data"), date_);
    form->addRow(QStringLiteral("Tiekėjai"), suppliers_);
    form->addRow(QStringLiteral("Skolos sąskaita"), account_);
    excel_ = new QCheckBox(QStringLiteral(" Eksportuoti į Excel"), this);
    excel_->setObjectName(QStringLiteral("ExcelBox"));
    form->addRow(excel_);
    template_ = new QCheckBox(QStringLiteral("Eksportuoti į EXCEL-io šabloną"), this);
    template_->setObjectName(QStringLiteral("CheckBox1"));
    form->addRow(template_);
    templatePath_ = edit(this, "Edit4");
    auto *pick = button(this, "SpeedButton2", QStringLiteral("..."));
    auto *pathRow = new QWidget(this);
    auto *pathLayout = new QHBoxLayout(pathRow);
    pathLayout->setContentsMargins(0, 0, 0, 0);
    pathLayout->addWidget(templatePath_);
    pathLayout->addWidget(pick);
    corner_ = edit(this, "Edit5");
    sum_ = edit(this, "Edit6");
    auto *l4 = new QLabel(QStringLiteral("Šablono adresas"), this);
    auto *l5 = new QLabel(QStringLiteral("Pradinis kampas"), this);
    auto *l6 = new QLabel(QStringLiteral("Skirstoma suma"), this);
    form->addRow(l4, pathRow);
    form->addRow(l5, corner_);
    form->addRow(l6, sum_);
    // These must be the field widgets of their form rows, because showTemplateControls finds a row
    // by its widget. That is why pathRow is listed and not templatePath_, which sits inside it.
    templateControls_ = {pathRow, corner_, sum_};
    remember_ = new QCheckBox(QStringLiteral("Įsiminti parametrus"), this);
    remember_->setObjectName(QStringLiteral("CheckBoxIsiminti"));
    auto *clear = button(this, "SpeedButton3", QStringLiteral("Išvalyti"));
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(remember_);
    bottom->addWidget(clear);
    form->addRow(bottom);

    params_ = new core::TUzklParametrai(this);
    params_->CheckBoxIsiminti = remember_;
    params_->Load(pdbPath_);
    // The date and the Excel tick are set after Load, so they win over whatever Load may have put
    // there: the date opens as today's and the tick follows the Ekstra settings.
    date_->setText(core::systemDateText(core::today()));
    excel_->setChecked(ReadEkstraSettings(pdbPath_).excelExport);
    // Called by hand once, because toggled is emitted only on a change and is not connected yet.
    // Without this call the template rows would stay visible beside an unticked box.
    showTemplateControls(template_->isChecked());
    connect(template_, &QCheckBox::toggled, this, &TfTiekSkolos::showTemplateControls);
    connect(clear, &QToolButton::clicked, this, [this] { params_->ClearEdits(this); });
    chooseFile = [this](const QString &start) {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Pasirinkti katalogą"), start,
                                            QStringLiteral("EXCEL-io failai (*.xls *.xlsx);;Visi failai (*.*)"));
    };
    // A cancelled dialog gives an empty name, and the path already in the edit is then kept.
    connect(pick, &QToolButton::clicked, this, [this] {
        const QString f = chooseFile ? chooseFile(templatePath_->text()) : QString();
        if (!f.isEmpty()) templatePath_->setText(f);
    });
    // A replaceable function, as are chooseFile and progress, so the calculation can run without
    // Excel, a dialog or a progress window. CalculateDebts checks that it is set before calling
    // it.
    writeList = [](const QList<SupplierDebt> &rows) {
        excel::Workbook book = core::StartExcel(QStringLiteral("Tiekeju skolos"));
        WriteDebtList(book, core::companySettings().company.IMPAV, rows);
        return core::FinishExcel(book, QStringLiteral("EKSTRA"));
    };
    progress = [] { return std::make_unique<core::ProgressWindowProgress>(); };
    for (QWidget *w : {static_cast<QWidget *>(date_), static_cast<QWidget *>(suppliers_),
                       static_cast<QWidget *>(account_)})
        w->installEventFilter(this);
}

TfTiekSkolos::~TfTiekSkolos() = default;

// The cast holds because the constructor installs a QFormLayout as this window's own layout;
// another layout type there would break it.
void TfTiekSkolos::showTemplateControls(bool on) {
    // Whole rows, captions with them, so no gap stays where they were.
    auto *form = static_cast<QFormLayout *>(layout());
    for (QWidget *w : templateControls_) form->setRowVisible(w, on);
}

// Runs the calculation from the three edits, then the ticked exports, and closes the window. False
// means that the calculation failed or was cancelled; the window then stays open with its input.
// True speaks for the calculation alone, since a template that could not be filled is reported by
// message and does not change the result.
bool TfTiekSkolos::CalculateDebts() {
    DebtQuery q;
    q.date = normalizedDate(date_);
    q.suppliers = suppliers_->text();
    q.account = account_->text().trimmed();
    // An empty progress function gives a null pointer, and the calculation then gets no progress
    // object.
    std::unique_ptr<core::WorkProgress> p = progress ? progress() : nullptr;
    DebtCalculation c;
    try {
        // The bank:: prefix is needed: inside the class the plain name finds this member function,
        // which hides the free function.
        c = bank::CalculateDebts(dataFolder_, q, p.get());
    } catch (const db::DbError &e) {
        core::ShowErrorByCode(0, e.message());
        return false;
    }
    // Leaves before the exports, so a cancelled run writes neither the list nor the template.
    if (c.cancelled) return false;
    // The list is read back from the data folder for the same account, so it shows the rows as
    // stored.
    if (excel_->isChecked() && writeList) writeList(ReadSupplierDebts(dataFolder_, q.account));
    if (template_->isChecked()) {
        QString message;
        const QString workbook = templatePath_->text().trimmed();
        // The target is a separate path built from the work folder, the template's name and
        // today's date. An empty result means failure, and message then holds the reason.
        lastCopy_ = FillDebtTemplate(dataFolder_, workbook, corner_->text(), sum_->text(),
                                     core::TemplateCopyPath(core::session().workFolder, workbook, core::today()),
                                     &message);
        if (lastCopy_.isEmpty()) core::ShowErrorByCode(0, message);
        else core::ShowErrorByCode(0, QStringLiteral("Šablonas užpildytas: ") + lastCopy_, core::MessageKind::Information);
    }
    core::closeWithFrame(this);
    return true;
}

// The braces clear the whole array first, so Gerai is the one action offered. toolbarState has to
// enable the same action.
std::array<bool, core::RecordActionCount> TfTiekSkolos::offeredActions() const {
    std::array<bool, core::RecordActionCount> a{};
    a[core::ActionGerai] = true;
    return a;
}

core::ToolbarState TfTiekSkolos::toolbarState() const {
    core::ToolbarState s{};
    s[core::ActionGerai] = 1;
    return s;
}

// PickOnKey gets the first look at keys in the supplier and account edits, and true means it has
// used the key. Enter in the date edit starts the calculation, which may close the window, so the
// event goes no further.
bool TfTiekSkolos::eventFilter(QObject *o, QEvent *e) {
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (o == suppliers_ && core::PickOnKey(6, suppliers_, k)) return true;
        if (o == account_ && core::PickOnKey(4, account_, k)) return true;
        if (o == date_ && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            CalculateDebts();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

void TfTiekSkolos::closeEvent(QCloseEvent *e) {
    // Saved on closing, so the parameters are stored after a finished calculation and also when
    // the user just closes the window.
    params_->Save(pdbPath_);
    QWidget::closeEvent(e);
}

// ---- DebtRowsModel

namespace {
// The order must follow the model's column enum, because a title is found by its column number.
const char *const kDebtTitles[DebtRowsModel::ColumnCount] = {"Kodas", "Pavadinimas", "Skola", "Mokama suma", "Skol.sąsk.",
                                                             "Tvirtinti"};
}  // namespace

DebtRowsModel::DebtRowsModel(const QString &dataFolder, QObject *parent)
    : TitledTableModel(titlesOf(kDebtTitles, ColumnCount), false, parent), dataFolder_(dataFolder) {}

// The reset makes attached views drop their indexes into the old rows. The grid loses its current
// cell with it, so a caller that needs one has to set it again.
void DebtRowsModel::reload(const QString &account) {
    beginResetModel();
    rows_ = ReadSupplierDebts(dataFolder_, account);
    endResetModel();
}

// A flat table: a valid parent is a cell, and cells have no child rows.
int DebtRowsModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(rows_.size()); }
QVariant DebtRowsModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= rows_.size()) return {};
    const SupplierDebt &r = rows_.at(index.row());
    if (role == Qt::CheckStateRole && index.column() == ColConfirm) return r.Pozymis ? Qt::Checked : Qt::Unchecked;
    if (role == Qt::TextAlignmentRole && (index.column() == ColDebt || index.column() == ColPay || index.column() == ColCode))
        return int(Qt::AlignRight | Qt::AlignVCenter);
    // Tick and alignment are answered above; from here on only text is given. Display and edit
    // share it, so the editor opens with the two decimals seen in the grid, for example "12.50"
    // for 12.5.
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    switch (index.column()) {
    case ColCode: return r.Tpkodas;
    case ColName: return r.name;
    case ColDebt: return QString::number(r.Skola, 'f', 2);
    case ColPay: return QString::number(r.MokSuma, 'f', 2);
    case ColAccount: return r.SkolSask;
    default: return {};
    }
}

// Only the pay amount can be typed and only the confirm column ticked. setData accepts the same
// two pairs of column and role, so a new editable column needs a change in both.
Qt::ItemFlags DebtRowsModel::flags(const QModelIndex &index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == ColPay) f |= Qt::ItemIsEditable;
    if (index.column() == ColConfirm) f |= Qt::ItemIsUserCheckable;
    return f;
}

// Stores the change first and updates the row in memory after that. If the database throws, the
// error is shown and the row keeps its old value, so the grid and the stored data agree. The
// stored row is found by supplier code and debt account together.
bool DebtRowsModel::setData(const QModelIndex &index, const QVariant &value, int role) {
    if (!index.isValid() || index.row() >= rows_.size()) return false;
    SupplierDebt &r = rows_[index.row()];
    try {
        if (index.column() == ColPay && role == Qt::EditRole) {
            double amount = 0;
            const QString text = value.toString().trimmed();
            // An emptied cell means a pay amount of 0. Text that is not a number is refused and
            // the old amount stays.
            if (!text.isEmpty() && !core::ReadFileNumber(text, &amount)) return false;
            SetPayAmount(dataFolder_, r.Tpkodas, r.SkolSask, amount);
            r.MokSuma = amount;
        } else if (index.column() == ColConfirm && role == Qt::CheckStateRole) {
            const bool on = value.toInt() == Qt::Checked;
            SetConfirm(dataFolder_, r.Tpkodas, r.SkolSask, on);
            r.Pozymis = on;
        } else {
            return false;
        }
    } catch (const db::DbError &e) {
        core::ShowErrorByCode(0, e.message());
        return false;
    }
    // The window's totals do not listen to this signal; they are summed again when the grid
    // regains focus, on the recalculate button or after a reload.
    emit dataChanged(index, index);
    return true;
}

// ---- TfEkstraMokejim

TfEkstraMokejim::TfEkstraMokejim(const QString &dataFolder, const QString &pdbPath, QWidget *parent)
    : QWidget(parent), dataFolder_(dataFolder) {
    setObjectName(QStringLiteral("fEkstraMokejim"));
    setWindowTitle(QStringLiteral("Mokėjimo pavedimų formavimas"));
    // Read once at opening, so a later save in TfEkstraParam does not reach a window that is
    // already open.
    const EkstraSettings s = ReadEkstraSettings(pdbPath);
    auto *layout = new QVBoxLayout(this);
    auto *top = new QFormLayout;
    date_ = edit(this, "Edit3");
    date_->setText(s.date);
    method_ = edit(this, "Edit4");
    method_->setText(s.method);
    methodName_ = new QLabel(this);
    methodName_->setObjectName(QStringLiteral("Label4"));
    auto *methodRow = new QHBoxLayout;
    methodRow->addWidget(method_);
    methodRow->addWidget(new QLabel(QStringLiteral("Mok.būdas"), this));
    methodRow->addWidget(methodName_, 1);
    account_ = edit(this, "Edit5");
    top->addRow(QStringLiteral("Data"), date_);
    top->addRow(QStringLiteral("Mokėjimo būdas"), methodRow);
    top->addRow(QStringLiteral("Skolos sąskaita"), account_);
    layout->addLayout(top);

    auto *buttons = new QHBoxLayout;
    auto *fromExcel = button(this, "sbExcel", QStringLiteral("Importuoti iš EXCEL bylos"));
    auto *equal = button(this, "SBLygu", QStringLiteral("Perskaičiuoti bendrą mokamą sumą"));
    form_ = button(this, "MokFormavButton", QStringLiteral("Suformuoti mokėjimus"));
    auto *all = button(this, "SpeedButton1", QStringLiteral("Pažymėti visus"));
    all->setToolTip(QStringLiteral("Visus mokėjimus tvirtinti"));
    auto *none = button(this, "SpeedButton2", QStringLiteral("Atžymėti visus"));
    none->setToolTip(QStringLiteral("Visus mokėjimus netvirtinti"));
    for (QToolButton *b : {fromExcel, equal, form_, all, none}) {
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    layout->addLayout(buttons);

    model_ = new DebtRowsModel(dataFolder_, this);
    grid_ = new QTableView(this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setModel(model_);
    // AnyKeyPressed lets typing start an edit at once. It would also open the editor on the keypad
    // plus, which is why eventFilter stops that press.
    grid_->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::DoubleClicked);
    grid_->verticalHeader()->hide();
    grid_->setColumnWidth(DebtRowsModel::ColName, 220);
    layout->addWidget(grid_, 1);

    auto *totals = new QHBoxLayout;
    totals->addStretch(1);
    totals->addWidget(new QLabel(QStringLiteral("Iš viso:"), this));
    debtTotal_ = edit(this, "Edit1");
    debtTotal_->setReadOnly(true);
    payTotal_ = edit(this, "Edit2");
    totals->addWidget(debtTotal_);
    totals->addWidget(payTotal_);
    layout->addLayout(totals);

    // Must come before the first reload, or the grid would show the old ticks. A database error is
    // shown and the window still opens with the rows it can read.
    try {
        // Every row starts as "Tvirtinti".
        SetAllConfirm(dataFolder_, QString(), true);
    } catch (const db::DbError &e) {
        core::ShowErrorByCode(0, e.message());
    }
    model_->reload(filter_);
    refreshMethodName();
    showTotals();

    connect(fromExcel, &QToolButton::clicked, this, &TfEkstraMokejim::sbExcelClick);
    connect(equal, &QToolButton::clicked, this, [this] { RecalcPayTotal(false); });
    connect(form_, &QToolButton::clicked, this, [this] { MokFormavButtonClick(); });
    // Both buttons change just the rows of the current account filter, then reload, because the
    // change is made in the data folder and not in the model. The capture on = on is needed
    // because a structured binding could not be captured by its plain name before C++20.
    for (auto [b, on] : {std::pair{all, true}, std::pair{none, false}})
        connect(b, &QToolButton::clicked, this, [this, on = on] {
            SetAllConfirm(dataFolder_, filter_, on);
            model_->reload(filter_);
        });
    // An empty date is left empty here, unlike in normalizedDate, which fills in today's.
    connect(date_, &QLineEdit::editingFinished, this, [this] {
        if (!date_->text().trimmed().isEmpty()) date_->setText(core::NormalizeDateText(date_->text()));
    });
    connect(method_, &QLineEdit::editingFinished, this, &TfEkstraMokejim::refreshMethodName);
    connect(account_, &QLineEdit::editingFinished, this, &TfEkstraMokejim::applyAccountFilter);
    chooseFile = [this](const QString &start) {
        return QFileDialog::getOpenFileName(this, QString(), start, QStringLiteral(" MS Excel bylos (*.xls *.xlsx)"));
    };
    progress = [] { return std::make_unique<core::ProgressWindowProgress>(); };
    for (QWidget *w : {static_cast<QWidget *>(date_), static_cast<QWidget *>(method_),
                       static_cast<QWidget *>(account_), static_cast<QWidget *>(payTotal_),
                       static_cast<QWidget *>(grid_)})
        w->installEventFilter(this);
}

void TfEkstraMokejim::refreshMethodName() {
    methodName_->setText(PaymentMethodName(dataFolder_, method_->text()));
}

// Reached from several places for one and the same exit from the edit: Enter, Tab, loss of focus
// and editingFinished. The comparison lets the first call reload the rows and makes the rest do
// nothing.
void TfEkstraMokejim::applyAccountFilter() {
    const QString account = account_->text().trimmed();
    if (account == filter_) return;
    filter_ = account;
    model_->reload(filter_);
    showTotals();
}

// Sums the rows held by the model, so it must follow reload and not precede it. With debts of 100
// and 50.5 and pay amounts of 100 and 0 it shows 150.50 and 100.00. Whatever was typed in the pay
// total is overwritten.
void TfEkstraMokejim::showTotals() {
    double debt = 0, pay = 0;
    for (const SupplierDebt &r : model_->rows()) {
        debt += r.Skola;
        pay += r.MokSuma;
    }
    debtTotal_->setText(totalText(debt));
    payTotal_->setText(totalText(pay));
}

// With copy, the debts under the current filter are first stored as pay amounts and the model is
// reloaded, as the sum below is taken from its rows. Without copy, the present amounts are just
// added up. The debt total is not touched.
void TfEkstraMokejim::RecalcPayTotal(bool copy) {
    if (copy) {
        CopyDebtsToPayAmounts(dataFolder_, filter_);
        model_->reload(filter_);
    }
    double pay = 0;
    for (const SupplierDebt &r : model_->rows()) pay += r.MokSuma;
    payTotal_->setText(totalText(pay));
}

SupplierPaymentOutcome TfEkstraMokejim::MokFormavButtonClick() {
    // A tool button does not take the focus when clicked, so an account just typed may not have
    // been applied yet. Without this call the payments would be formed for the previous filter.
    applyAccountFilter();
    std::unique_ptr<core::WorkProgress> p = progress ? progress() : nullptr;
    const SupplierPaymentOutcome out =
        FormSupplierPayments(dataFolder_, filter_, method_->text(), date_->text(), p.get());
    // Formed is shown as information and any other status as an error; an outcome with no message
    // ends silently.
    if (out.status == SupplierPaymentOutcome::Status::Formed)
        core::ShowErrorByCode(0, out.message, core::MessageKind::Information);
    else if (!out.message.isEmpty())
        core::ShowErrorByCode(0, out.message);
    // Done for every outcome, so the grid and totals show what is now stored.
    model_->reload(filter_);
    showTotals();
    return out;
}

void TfEkstraMokejim::sbExcelClick() {
    const QString f = chooseFile ? chooseFile(QString()) : QString();
    // An empty name is a cancelled dialog, and a name with "*" is a file mask and not a file;
    // nothing is read in either case.
    if (f.isEmpty() || f.contains(QLatin1Char('*'))) return;
    const PayAmountsImport r = ReadPayAmountsFromWorkbook(dataFolder_, f);
    if (r.ok) core::ShowErrorByCode(0, r.message, core::MessageKind::Information);
    else core::ShowErrorByCode(0, r.message);
    model_->reload(filter_);
    showTotals();
    // The reload has dropped the current cell, so the grid is put back on the first one.
    grid_->setCurrentIndex(model_->index(0, 0));
}

// No toolbar actions are offered, as the window's work is done by its own buttons and keys.
std::array<bool, core::RecordActionCount> TfEkstraMokejim::offeredActions() const { return {}; }
core::ToolbarState TfEkstraMokejim::toolbarState() const { return core::ToolbarState{}; }

// Sees the events of the listed edits and the grid before they do; returning true keeps an event
// from them. The order matters: both halves of the keypad plus are dealt with before the general
// key handling.
bool TfEkstraMokejim::eventFilter(QObject *o, QEvent *e) {
    if (o == grid_ && isKeypadPlus(e) && grid_->currentIndex().column() == DebtRowsModel::ColPay) {
        const QModelIndex at = grid_->currentIndex();
        // Goes through setData as text, just as a typed amount would, so it is also stored: a debt
        // of 120.5 is passed as "120.50". With no current cell the column is -1 and this branch is
        // not entered.
        model_->setData(at, QString::number(model_->rows().at(at.row()).Skola, 'f', 2), Qt::EditRole);
        return true;
    }
    if (o == grid_ && isPlus(e) && grid_->currentIndex().column() == DebtRowsModel::ColPay)
        return true;  // the release copies the debt; the press opens no editor
    if (o == payTotal_ && isKeypadPlus(e)) {
        // In the total the same key works on all rows of the filter at once, where in the grid it
        // fills a single row.
        RecalcPayTotal(true);
        return true;
    }
    if (o == payTotal_ && isPlus(e)) return true;
    // The grid is left out so that Enter and the other keys keep their usual work there.
    if (e->type() == QEvent::KeyPress && o != grid_) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (o == method_ && core::PickOnKey(13, method_, k)) return true;
        if (o == account_ && core::PickOnKey(4, account_, k)) return true;
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // Enter leaves the edit as Tab does, with its exit.
            if (o == method_) refreshMethodName();
            if (o == account_) applyAccountFilter();
            // The edit never sees this Enter, so the focus is moved by hand.
            focusNextChild();
            return true;
        }
        // The filter is applied before Tab moves on, and the key is not consumed, so the focus
        // still moves as usual.
        if (o == account_ && k->key() == Qt::Key_Tab) applyAccountFilter();
    }
    if (e->type() == QEvent::FocusOut && o == account_) applyAccountFilter();
    // Closing a cell editor gives the focus back to the grid, so the totals catch up with an
    // amount just typed.
    if (o == grid_ && e->type() == QEvent::FocusIn) showTotals();
    return QWidget::eventFilter(o, e);
}

// ---- TfEkstraParam

TfEkstraParam::TfEkstraParam(const QString &pdbPath, QWidget *parent) : QWidget(parent), pdbPath_(pdbPath) {
    setObjectName(QStringLiteral("fEkstraParam"));
    setWindowTitle(QStringLiteral("Ekstra mokėjimo pavedimų parametrai"));
    const EkstraSettings s = ReadEkstraSettings(pdbPath_);
    auto *form = new QFormLayout(this);
    date_ = edit(this, "Edit1");
    date_->setText(s.date);
    method_ = edit(this, "Edit2");
    method_->setText(s.method);
    comment_ = edit(this, "Edit3");
    comment_->setText(s.comment);
    invoiceNumbers_ = new QCheckBox(QStringLiteral(" Atspausdinti apmokamų faktūrų numerius"), this);
    invoiceNumbers_->setObjectName(QStringLiteral("CheckBox1"));
    invoiceNumbers_->setChecked(s.invoiceNumbers);
    excelExport_ = new QCheckBox(QStringLiteral(" Tiekėjų skolas eksportuoti į EXCEL"), this);
    excelExport_->setObjectName(QStringLiteral("CheckBox2"));
    excelExport_->setChecked(s.excelExport);
    debtAccountName_ =
        new QCheckBox(QStringLiteral(" Komentaras iš kliento kortelėje nurodytos skolų sąskaitos pavadinimo"), this);
    debtAccountName_->setObjectName(QStringLiteral("CheckBox3"));
    debtAccountName_->setChecked(s.debtAccountName);
    form->addRow(QStringLiteral("Mokėjimo data"), date_);
    form->addRow(QStringLiteral("Mokėjimo būdas"), method_);
    form->addRow(QStringLiteral("Komentaras"), comment_);
    form->addRow(invoiceNumbers_);
    form->addRow(excelExport_);
    form->addRow(debtAccountName_);
    // All fields are watched, the boxes too, so that the keys that step the focus work the same
    // from each of them.
    for (QWidget *w : {static_cast<QWidget *>(date_), static_cast<QWidget *>(method_), static_cast<QWidget *>(comment_),
                       static_cast<QWidget *>(invoiceNumbers_), static_cast<QWidget *>(excelExport_),
                       static_cast<QWidget *>(debtAccountName_)})
        w->installEventFilter(this);
    connect(date_, &QLineEdit::editingFinished, this, [this] {
        if (!date_->text().trimmed().isEmpty()) date_->setText(core::NormalizeDateText(date_->text()));
    });
}

// Builds a new settings object from the fields and does not start from the stored one. A setting
// added to EkstraSettings must therefore be filled in here too, or saving would replace its stored
// value with the default. The comment is kept as typed, while date and method are trimmed.
void TfEkstraParam::SaveSettings() {
    EkstraSettings s;
    s.date = date_->text().trimmed();
    s.method = method_->text().trimmed();
    s.comment = comment_->text();
    s.invoiceNumbers = invoiceNumbers_->isChecked();
    s.excelExport = excelExport_->isChecked();
    s.debtAccountName = debtAccountName_->isChecked();
    if (!SaveEkstraSettings(pdbPath_, s)) {
        core::ShowErrorByCode(core::kMsgFileNotWritten, pdbPath_);
        return;  // the window stays with what was typed
    }
    core::closeWithFrame(this);
}

std::array<bool, core::RecordActionCount> TfEkstraParam::offeredActions() const {
    std::array<bool, core::RecordActionCount> a{};
    a[core::ActionGerai] = true;
    return a;
}

core::ToolbarState TfEkstraParam::toolbarState() const {
    core::ToolbarState s{};
    s[core::ActionGerai] = 1;
    return s;
}

// The pick list opens when the keypad plus is released, and the press is swallowed so that no "+"
// lands in the method edit.
bool TfEkstraParam::eventFilter(QObject *o, QEvent *e) {
    if (o == method_ && isKeypadPlus(e)) {
        core::ShowPickList(13, method_);
        return true;
    }
    if (o == method_ && isPlus(e)) return true;
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        // Zero means that the key does not move the focus and goes on to the widget. A positive
        // step moves forward, a negative one back.
        if (const int step = FocusStepOfKey(k)) {
            focusNextPrevChild(step > 0);
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

// Ties each form name to a function that builds and shows the window. The session's paths are read
// when a window is opened and not at registration, so a window gets the folders in force at that
// moment. The open request itself is not used.
void registerSupplierPaymentWindows(core::FormRegistry &registry) {
    registry.registerForm(QStringLiteral("TfTiekSkolos"), core::FormKind::N,
                          [](const core::OpenRequest &, QMdiArea *area) -> QWidget * {
                              auto *w = new TfTiekSkolos(core::session().dataFolder, core::session().pdbPath);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
    registry.registerForm(QStringLiteral("TfEkstraMokejim"), core::FormKind::F,
                          [](const core::OpenRequest &, QMdiArea *area) -> QWidget * {
                              auto *w = new TfEkstraMokejim(core::session().dataFolder, core::session().pdbPath);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
    registry.registerForm(QStringLiteral("TfEkstraParam"), core::FormKind::F,
                          [](const core::OpenRequest &, QMdiArea *area) -> QWidget * {
                              auto *w = new TfEkstraParam(core::session().pdbPath);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
}

}  // namespace bank
