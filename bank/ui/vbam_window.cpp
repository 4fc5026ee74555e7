/*
 * Imports payments from a VBAM export in two steps: Button2Click stages the chosen file into
 * table_ and shows the rows or the errors, then IplaukuFormavBtnClick forms from that same table.
 * The grid shows a copy of the staged rows, so its model is reloaded after a staging, and a tick
 * is written to both the copy and the table. Two more pages edit the code translations, through
 * models that store a row once its VBAM code is filled in. The form's choices are read from the
 * ini file in the constructor and written back in closeEvent.
 */
#include "bank/ui/vbam_window.h"

#include "bank/ui/receipt_window_parts.h"
#include "core/messages.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/ui/grid_edit_view.h"
#include "core/ui/work_progress_window.h"
#include "core/widgets/pick_list.h"
#include "platform/db/db_types.h"
#include "platform/ini/ini_file.h"

#include <QCheckBox>
#include <QChildEvent>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace bank {

namespace {
const char kVbamSection[] = "VBAM";
// The order must match kVbamTitles entry by entry, since a heading is found by column number
// alone. A column added here without a title would leave a null entry at the end of that array.
enum VbamColumn { VMnum, VMData, VTpKodas, VTPav, VAsask, VSuma, VFormuoti, VIstraipsnis, VPkodas,
              VProjekt, VObjekt, VColumnCount };
const char *const kVbamTitles[VColumnCount] = {"Paved.Nr.", "MData",   "TpKodas", "TPav",    "Asask",  "Suma",
                                               "Formuoti",  "Istraipsnis", "Pkodas", "Projekt", "Objekt"};
// The standing payments and the standing receipts the code pages translate to.
constexpr int kStandingPaymentPick = 20;
constexpr int kStandingReceiptPick = 41;
// The payment code column of VbamCodesModel. In column 0, the VBAM code, '+' and '*' are left to
// the cell as ordinary characters.
constexpr int kCodeColumn = 1;

// Goes by the text typed and not by the key code, so the main keyboard and the numeric pad both
// count. Shift is allowed because many layouts need it for these characters; combinations with
// Ctrl or Alt are left to others.
bool isPickKey(const QEvent *e) {
    if (e->type() != QEvent::KeyPress) return false;
    const auto *k = static_cast<const QKeyEvent *>(e);
    return !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
           (k->text() == QLatin1String("+") || k->text() == QLatin1String("*"));
}
}  // namespace

// ---- VbamRowsModel

VbamRowsModel::VbamRowsModel(const QString &dataFolder, VbamTable *table, QObject *parent)
    : TitledTableModel(titlesOf(kVbamTitles, VColumnCount), false, parent), dataFolder_(dataFolder), table_(table) {}

void VbamRowsModel::reload() {
    // A staging can replace the whole set of rows, so the views are told of a reset and drop their
    // old indexes instead of being given single insertions and removals.
    beginResetModel();
    rows_ = table_->rows(dataFolder_);
    endResetModel();
}

int VbamRowsModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(rows_.size()); }
QVariant VbamRowsModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= rows_.size()) return {};
    const VbamRow &r = rows_.at(index.row());
    // The tick column answers the check state alone and gives no text, so its cell shows just the
    // box.
    if (index.column() == VFormuoti) {
        if (role == Qt::CheckStateRole) return r.Formuoti ? Qt::Checked : Qt::Unchecked;
        return {};
    }
    if (role == Qt::TextAlignmentRole && index.column() == VSuma) return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole) return {};
    switch (index.column()) {
    case VMnum: return r.MNum;
    case VMData: return r.MData;
    case VTpKodas: return r.TpKodas;
    case VTPav: return r.name;
    case VAsask: return r.ASask;
    // Two decimals in each case, with a point and no thousands separator: 1234.5 reads 1234.50.
    case VSuma: return QString::number(r.Suma, 'f', 2);
    case VIstraipsnis: return r.Istraipsnis;
    // Zero stands for no value in these last three columns and is shown as an empty cell.
    case VPkodas: return r.Pkodas ? QVariant(r.Pkodas) : QVariant();
    case VProjekt: return r.Projekt ? QVariant(r.Projekt) : QVariant();
    case VObjekt: return r.Objekt ? QVariant(r.Objekt) : QVariant();
    }
    return {};
}

Qt::ItemFlags VbamRowsModel::flags(const QModelIndex &index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.column() == VFormuoti) f |= Qt::ItemIsUserCheckable;
    return f;
}

bool VbamRowsModel::setData(const QModelIndex &index, const QVariant &value, int role) {
    // The tick is the one thing that can be edited; false tells the view that another change was
    // not taken.
    if (role != Qt::CheckStateRole || index.column() != VFormuoti || index.row() >= rows_.size()) return false;
    VbamRow &r = rows_[index.row()];
    r.Formuoti = value.toInt() == Qt::Checked;
    // Forming is given the table and not rows_, so a tick kept in memory alone would not reach it
    // and would be gone after the next reload. The row is found by its Nr, not by its place in the
    // grid.
    table_->setFormuoti(r.Nr, r.Formuoti);
    emit dataChanged(index, index);
    return true;
}

// ---- VbamCodesModel

VbamCodesModel::VbamCodesModel(const QString &dataFolder, int kind, QObject *parent)
    : TitledTableModel({QStringLiteral("VBAM kodas"), QStringLiteral("Mokėjimo kodas")}, false, parent), dataFolder_(dataFolder), kind_(kind) {}

void VbamCodesModel::reload() {
    beginResetModel();
    rows_ = ReadVbamCodes(dataFolder_, kind_);
    // The typing row is emptied with each reload: after a save its contents are among the stored
    // rows, and would otherwise show twice.
    pending_ = VbamCode();
    endResetModel();
}

void VbamCodesModel::removeRowAt(int row) {
    // The blank row stands at index rows_.size() and has no record behind it, so a request to
    // remove it does nothing. With three stored rows, 0 to 2 can be removed and 3 is ignored.
    if (row < 0 || row >= rows_.size()) return;
    RemoveVbamCode(dataFolder_, kind_, rows_.at(row).vbam);
    reload();
}

// One more than is stored, for the blank row at the end; an empty list therefore still offers a
// row to type into.
int VbamCodesModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(rows_.size()) + 1; }
QVariant VbamCodesModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
    const VbamCode &c = index.row() < rows_.size() ? rows_.at(index.row()) : pending_;
    return index.column() == 0 ? c.vbam : c.code;
}

Qt::ItemFlags VbamCodesModel::flags(const QModelIndex &index) const {
    return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
}

// Each finished cell edit arrives here separately, so a new row passes through a half-filled state
// before it can be stored.
bool VbamCodesModel::setData(const QModelIndex &index, const QVariant &value, int role) {
    if (role != Qt::EditRole || !index.isValid()) return false;
    const QString text = value.toString().trimmed();
    const bool isNew = index.row() >= rows_.size();
    // A copy is edited, so that rows_ keeps the stored values until the reload reads them back.
    VbamCode c = isNew ? pending_ : rows_.at(index.row());
    const QString oldVbam = c.vbam;
    (index.column() == 0 ? c.vbam : c.code) = text.left(20);
    // A row without a VBAM code can't be stored. A new one waits in pending_, which lets the
    // payment code be typed first. For a stored row the emptied code is dropped with the copy, and
    // the signal makes the view show the old value again.
    if (c.vbam.isEmpty()) {
        if (isNew) pending_ = c;
        emit dataChanged(index, index);
        return true;
    }
    // SaveVbamCode isn't told the former code, so a rename removes that record first: changing
    // "A1" to "B2" removes "A1" and then saves "B2" with the same payment code. A change of the
    // payment code alone skips the removal.
    if (!isNew && oldVbam != c.vbam) RemoveVbamCode(dataFolder_, kind_, oldVbam);
    SaveVbamCode(dataFolder_, kind_, c);
    // Brings the saved row in from storage and a fresh blank row after it. The reset makes the
    // index passed in unusable from here on.
    reload();
    return true;
}

// ---- TfImportVBAM

TfImportVBAM::TfImportVBAM(const QString &dataFolder, const QString &workFolder, const QString &pdbPath, QWidget *parent)
    : QWidget(parent), ImportWindowFrame(this, "TfImportVBAM", dataFolder, pdbPath), table_(workFolder) {
    setObjectName(QStringLiteral("fImportVBAM"));
    setWindowTitle(QStringLiteral("Mokėjimų importas iš VBAM"));
    const auto named = [](QWidget *w, const char *name) { w->setObjectName(QString::fromLatin1(name)); };
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    method_ = new QLineEdit(this);
    named(method_, "EditMKodas");
    method_->setMaximumWidth(80);
    form->addRow(QStringLiteral("Mok. būdas"), method_);
    file_ = new QLineEdit(this);
    named(file_, "EditFailas");
    browse_ = new QToolButton(this);
    named(browse_, "SpeedButton1");
    browse_->setText(QStringLiteral("..."));
    read_ = new QPushButton(QStringLiteral("Atrinkti"), this);
    named(read_, "Button2");
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(file_);
    fileRow->addWidget(browse_);
    fileRow->addWidget(read_);
    form->addRow(QStringLiteral("Failas"), fileRow);
    layout->addLayout(form);

    auto *group = new QGroupBox(QStringLiteral("Pagal"), this);
    named(group, "RadioGroup1");
    auto *radios = new QHBoxLayout(group);
    byRequest_ = new QRadioButton(QStringLiteral("Mokėjimo paraiškos Nr."), group);
    byInvoice_ = new QRadioButton(QStringLiteral("Tiekėjo sąsk.-faktūros Nr."), group);
    radios->addWidget(byRequest_);
    radios->addWidget(byInvoice_);
    auto *run = new QHBoxLayout;
    run->addWidget(group);
    confirm_ = new QCheckBox(QStringLiteral("Formuoti patvirtintus mokėjimus"), this);
    named(confirm_, "CheckBoxTvirtinti");
    form_ = new QPushButton(QStringLiteral("Suformuoti mokėjimus"), this);
    named(form_, "IplaukuFormavBtn");
    run->addWidget(confirm_);
    run->addStretch();
    run->addWidget(form_);
    layout->addLayout(run);

    pages_ = new QTabWidget(this);
    named(pages_, "PageControl1");
    grid_ = new QTableView(pages_);
    named(grid_, "SMDBGrid1");
    errors_ = new QPlainTextEdit(pages_);
    named(errors_, "Memo1");
    errors_->setReadOnly(true);
    paymentCodes_ = new QTableView(pages_);
    named(paymentCodes_, "DBGrid1");
    receiptCodes_ = new QTableView(pages_);
    named(receiptCodes_, "DBGrid2");
    pages_->addTab(grid_, QStringLiteral("Importuoti mokėjimai"));
    pages_->addTab(errors_, QStringLiteral("Klaidingi įrašai"));
    pages_->addTab(paymentCodes_, QStringLiteral("Mokėjimų kodai"));
    pages_->addTab(receiptCodes_, QStringLiteral("Įplaukų kodai"));
    delete_ = new QToolButton(this);
    named(delete_, "DelBtn");
    delete_->setText(QStringLiteral("−"));
    delete_->setToolTip(QStringLiteral("Pašalinti dokumento eilutę"));
    pages_->setCornerWidget(delete_);
    layout->addWidget(pages_, 1);

    // No reload follows for this model, unlike the two code models below: the grid stays empty
    // until a file has been staged.
    model_ = new VbamRowsModel(dataFolder_, &table_, this);
    grid_->setModel(model_);
    paymentCodesModel_ = new VbamCodesModel(dataFolder_, 1, this);
    paymentCodes_->setModel(paymentCodesModel_);
    receiptCodesModel_ = new VbamCodesModel(dataFolder_, 2, this);
    receiptCodes_->setModel(receiptCodesModel_);
    for (QTableView *v : {paymentCodes_, receiptCodes_}) {
        v->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
        // The grid's keys and, through the viewport, those of its cell editors.
        v->installEventFilter(this);
        v->viewport()->installEventFilter(this);
    }
    paymentCodesModel_->reload();
    receiptCodesModel_->reload();
    resize(820, 500);

    const ini::IniFile f(pdbPath_);
    const QString sep = f.readString(QStringLiteral("SYSTEM"), QStringLiteral("MokZenklas"), QStringLiteral("|"));
    // Just the first character of the setting counts, so ";;" gives ';'. The test for empty comes
    // first because at(0) needs at least one character.
    separator_ = sep.isEmpty() ? QLatin1Char('|') : sep.at(0);
    const QString s = QString::fromLatin1(kVbamSection);
    // Reads the keys that closeEvent writes. A Pagal of 1 selects the invoice number and any other
    // value the request number, so one of the two buttons is checked from the start.
    method_->setText(f.readString(s, QStringLiteral("MBUDAS")));
    file_->setText(f.readString(s, QStringLiteral("FAILAS")));
    (f.readInteger(s, QStringLiteral("Pagal"), 0) == 1 ? byInvoice_ : byRequest_)->setChecked(true);
    confirm_->setChecked(f.readBool(s, QStringLiteral("Tvirtinti"), false));
    method_->installEventFilter(this);

    // The dialog opens in the folder of the path passed in: "C:/in/a.txt" starts it in "C:/in". An
    // empty path leaves the starting folder to Qt.
    chooseFile = [this](const QString &start) {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Pasirinkti failą"),
                                            start.isEmpty() ? QString() : QFileInfo(start).path(),
                                            QStringLiteral("Visi failai (*.*)"));
    };
    connect(browse_, &QToolButton::clicked, this, [this] { browseFrom(file_); });
    connect(read_, &QPushButton::clicked, this, &TfImportVBAM::Button2Click);
    connect(form_, &QPushButton::clicked, this, [this] { IplaukuFormavBtnClick(); });
    connect(delete_, &QToolButton::clicked, this, &TfImportVBAM::DelBtnClick);
}

TfImportVBAM::~TfImportVBAM() = default;

void TfImportVBAM::Button2Click() {
    errors_->clear();
    std::unique_ptr<core::WorkProgress> p = progress ? progress() : nullptr;
    VbamStaging staged;
    // A database error and a stop reported by the staging end alike: a message, with the grid's
    // rows and the current page left as they were. The error text of the previous run has already
    // been cleared.
    try {
        staged = StageVbamFile(dataFolder_, table_, file_->text().trimmed(), separator_, byInvoice_->isChecked(), p.get());
    } catch (const db::DbError &e) {
        core::ShowErrorByCode(0, e.message());
        return;
    }
    // Ends the progress window before a stop message or the result is shown, instead of at the end
    // of the method.
    p.reset();
    if (!staged.stop.isEmpty()) {
        core::ShowErrorByCode(0, staged.stop);
        return;
    }
    // Errors don't hold back the staged rows: both pages are filled, and the errors page comes to
    // the front if it has at least one line, so that they are noticed.
    model_->reload();
    errors_->setPlainText(staged.errors.join(QLatin1Char('\n')));
    pages_->setCurrentWidget(staged.errors.isEmpty() ? static_cast<QWidget *>(grid_) : errors_);
}

VbamFormingOutcome TfImportVBAM::IplaukuFormavBtnClick() {
    std::unique_ptr<core::WorkProgress> p = progress ? progress() : nullptr;
    const VbamFormingOutcome out = FormVbamRows(dataFolder_, table_, method_->text(), confirm_->isChecked(), p.get());
    // The progress window goes first, so that it doesn't stand beside the message.
    p.reset();
    if (!out.message.isEmpty()) core::ShowErrorByCode(0, out.message);
    // A message doesn't decide whether the window closes, the status does: with any other status
    // it stays open and the user can correct the input and run again. The outcome is a local
    // value, so it can still be returned after the closing.
    if (out.status == VbamFormingOutcome::Status::Formed) CloseWindowOf(this);
    return out;
}

void TfImportVBAM::DelBtnClick() {
    // The button sits in the corner of all the pages but works on the two code pages; on the
    // others v stays null and nothing happens.
    QTableView *v = pages_->currentWidget() == paymentCodes_   ? paymentCodes_
                    : pages_->currentWidget() == receiptCodes_ ? receiptCodes_
                                                               : nullptr;
    if (!v || !v->currentIndex().isValid()) return;
    if (core::AskByCode(7) != core::Answer::Yes) return;
    // The cast holds because v can only be one of the two code grids, and both were given a
    // VbamCodesModel in the constructor.
    static_cast<VbamCodesModel *>(v->model())->removeRowAt(v->currentIndex().row());
}

// No toolbar record action is offered, as the work is started from the window's own buttons.
std::array<bool, core::RecordActionCount> TfImportVBAM::offeredActions() const { return {}; }

core::ToolbarState TfImportVBAM::toolbarState() const { return core::ToolbarState{}; }

bool TfImportVBAM::eventFilter(QObject *o, QEvent *e) {
    if (o == method_ && e->type() == QEvent::KeyPress && core::PickOnKey(13, method_, static_cast<QKeyEvent *>(e)))
        return true;
    // Pick keys come from the grid itself while no cell is being edited, and from the cell editor
    // otherwise. Qt makes editors children of the viewport, which is how they are caught when
    // added and recognised later by their parent.
    for (QTableView *v : {paymentCodes_, receiptCodes_}) {
        if (o == v->viewport() && e->type() == QEvent::ChildAdded) {
            // A cell editor opening: its '+' and '*' are the grid's too.
            if (auto *editor = qobject_cast<QWidget *>(static_cast<QChildEvent *>(e)->child()))
                editor->installEventFilter(this);
        } else if ((o == v || o->parent() == v->viewport()) && isPickKey(e) &&
                   v->currentIndex().column() == kCodeColumn) {
            // The key is consumed, so the '+' or '*' neither opens an editor nor ends up in the
            // code.
            PickStandingCode(v);
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

void TfImportVBAM::PickStandingCode(QTableView *view) {
    // The chosen code replaces what was typed into the cell so far.
    core::dropOpenCellEditors(this);
    // The choice comes back through a callback, by which time the model may have been reset or the
    // window destroyed. A persistent index turns invalid in the first case and the QPointer null
    // in the second, and the choice is then dropped.
    const QPersistentModelIndex at(view->currentIndex());
    QPointer<QAbstractItemModel> model(view->model());
    core::ShowPickFormWithCallback(view == paymentCodes_ ? kStandingPaymentPick : kStandingReceiptPick,
                                   [at, model](const QString &code) {
                                       // Goes the same way as typed text: a row with a VBAM code
                                       // is stored at once, while in a blank row the choice waits
                                       // for that code.
                                       if (model && at.isValid()) model->setData(at, code, Qt::EditRole);
                                   });
}

void TfImportVBAM::closeEvent(QCloseEvent *e) {
    // The values are gathered and handed over in one update, whose result is ignored so that the
    // window closes either way. The separator isn't among them; this window only reads it.
    ini::IniFile::Changes c;
    const QString s = QString::fromLatin1(kVbamSection);
    c.writeString(s, QStringLiteral("MBUDAS"), method_->text());
    c.writeString(s, QStringLiteral("FAILAS"), file_->text());
    c.writeInteger(s, QStringLiteral("Pagal"), byInvoice_->isChecked() ? 1 : 0);
    c.writeBool(s, QStringLiteral("Tvirtinti"), confirm_->isChecked());
    ini::IniFile f(pdbPath_);
    (void)f.update(c);
    QWidget::closeEvent(e);
}

void registerVbamWindow(core::FormRegistry &registry) {
    registry.registerForm(QStringLiteral("TfImportVBAM"), core::FormKind::F,
                          [](const core::OpenRequest &, QMdiArea *area) -> QWidget * {
                              // The session's folders are read when the window is opened, not when
                              // it is registered, so each new window gets those in force at that
                              // moment.
                              auto *w = new TfImportVBAM(core::session().dataFolder, core::session().workFolder,
                                                         core::session().pdbPath);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
}

}  // namespace bank
