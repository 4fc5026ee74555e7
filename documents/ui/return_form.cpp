/*
 * Builds and runs the widgets of a return window over an OpenReturn that holds the actual values.
 * Typed text goes from a field's leave handler into the document, and showModel then writes the
 * document back over the fields, so the screen follows the document and not the typing. The grids
 * read row copies that reloadRows takes. The deriving window must call addHead,
 * addConfirmAndTotals and addTabs and create EditKoment before showModel runs, because that uses
 * widgets from all of them.
 */
#include "documents/ui/return_form.h"

#include "core/dates.h"
#include "documents/amounts.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace documents {

namespace {

QString rfU(const char *s) { return QString::fromUtf8(s); }

}  // namespace

// Binds the reference and nothing more: the model is the deriving window's own and may be
// constructed after this base, so the body must not call it.
ReturnForm::ReturnForm(OpenReturn &document, QWidget *parent) : DocumentForm(parent), document_(document) {}

// Shows the model even when ok is false, so a refused entry is overwritten by what the document
// kept; ok passes through unchanged as the handler's result.
bool ReturnForm::leave(bool ok) {
    showModel();
    return ok;
}

void ReturnForm::addHead(QLineEdit *&partnerEdit, QLabel *&partnerLabel, const char *editName, const char *labelName,
                         const QString &partnerCaption, std::function<bool(int)> leavePartner, int partnerPick,
                         const QString &departmentCaption) {
    EditNr = addEdit("EditNr", rfU("Numeris"), [this] {
        document_.numberText = EditNr->text();
        return leave(document_.CheckReturnNumber());
    });
    EditData = addEdit("EditData", rfU("Data"), [this] {
        document_.date = core::NormalizeDateText(EditData->text());
        document_.SetModified();
        return leave(true);
    });
    // The handler captures the caller's pointer variable by reference, because the edit it must
    // read exists only once addEdit has returned. That variable therefore has to live as long as
    // the form, as a member does; a local would dangle.
    partnerEdit = addEdit(editName, partnerCaption,
                          [this, &partnerEdit, leavePartner] { return leave(leavePartner(core::editNumber(partnerEdit))); },
                          partnerPick);
    partnerLabel = addLabel(labelName);
    partnerEdit_ = &partnerEdit;
    EditFakt = addEdit("EditFakt", rfU("Faktūros Nr."), [this] {
        document_.LeaveInvoice(EditFakt->text());
        return leave(true);
    });
    EditPad = addEdit("EditPad", departmentCaption,
                      [this] { return leave(document_.LeaveDepartment(core::editNumber(EditPad))); }, 16);
}

void ReturnForm::addConfirmAndTotals() {
    breakRow();
    Box1 = addBox("Box1", rfU("P&atvirtinti"), [this](bool on) {
        document_.ClickConfirm(on);
        showModel();
    });
    DelBtn = addButton("DelBtn", rfU("Pašalinti dokumento eilutę"), [this] {
        const QModelIndex at = Grid->currentIndex();
        // The grid's row is a position, while DeleteLine wants the line's number; with no current
        // row nothing is deleted.
        const std::optional<int> nr = at.isValid() ? lineNrAt(at.row()) : std::nullopt;
        if (nr && document_.DeleteLine(*nr)) showModel();
    });
    SBtn5 = addButton("SBtn5", rfU("Išsaugoti"), [this] { recordOk(); });
    breakRow();
    EditViso = addEdit("EditViso", rfU("Iš viso"));
    EditPVM = addEdit("EditPVM", rfU("PVM"), [this] { return leave(document_.TypeVat(EditPVM->text())); });
    EditBendra = addEdit("EditBendra", rfU("Bendra suma"));
    EditTara = addEdit("EditTara", rfU("T.sk tara"));
    for (QLineEdit *e : {EditViso, EditBendra, EditTara}) e->setReadOnly(true);
}

void ReturnForm::addTabs(const QList<core::RowsGridColumn> &columns,
                         std::function<bool(int, const QString &, const QString &)> setText) {
    auto *tabs = new QTabWidget(this);
    linesModel_ = new core::RowsGridModel(this);
    linesModel_->rows = [this] { return int(shownLines_.size()); };
    linesModel_->value = [this](int row, const QString &f) {
        return shownLines_.at(row).value(document_.lineField(f));
    };
    linesModel_->setText = std::move(setText);
    linesModel_->editable = [this] { return !document_.readOnly(); };
    if (!columns.isEmpty()) linesModel_->setColumns(columns);
    Grid = new core::RowsGridView(linesModel_, tabs);
    Grid->setObjectName(QStringLiteral("Grid"));
    // EditKoment is looked up when Escape is pressed, so the window may create it after the tabs.
    Grid->onEscape = [this] { EditKoment->setFocus(); };
    accountsModel_ = new core::RowsGridModel(this);
    accountsModel_->rows = [this] { return int(shownAccounts_.size()); };
    accountsModel_->value = [this](int row, const QString &f) {
        return shownAccounts_.at(row).value(document_.accountField(f));
    };
    accountsModel_->editable = [] { return false; };
    accountsModel_->setColumns({{"Saskaita", rfU("Sąskaita"), -1, true},
                           {"Turinys", "Turinys", -1, true},
                           {"Pkodas", "Padalinys", -1, true},
                           {"Dsuma", "Debetas", 2, true},
                           {"Ksuma", "Kreditas", 2, true}});
    AccountsGrid = new core::RowsGridView(accountsModel_, tabs);
    AccountsGrid->setObjectName(QStringLiteral("AccountsGrid"));
    tabs->addTab(Grid, rfU("Prekės"));
    tabs->addTab(AccountsGrid, rfU("Sąskaitos"));
    mainLayout()->addWidget(tabs, 1);
}

int ReturnForm::reloadRows() {
    shownLines_ = document_.lineRows();
    shownAccounts_ = document_.accountRows();
    return int(shownLines_.size());
}

std::optional<int> ReturnForm::lineNrAt(int row) const {
    if (row < 0 || row >= shownLines_.size()) return std::nullopt;
    return shownLines_.at(row).value(0).toInt();
}

// Three outcomes: nullopt when the field is neither of the two, false when the amount or the
// document refuses, true when both accept. For GrazKiekis, LeaveReturnedQuantity runs only after
// SetReturnedQuantity has accepted the value.
std::optional<bool> ReturnForm::typeQuantityOrSum(int nr, const QString &f, const QString &text) {
    const bool quantity = f == QLatin1String("GrazKiekis");
    if (!quantity && f != QLatin1String("Suma")) return std::nullopt;
    double v = 0;
    if (!core::typedAmount(document_.answers, text, &v)) return false;
    if (quantity) return document_.SetReturnedQuantity(nr, v) && document_.LeaveReturnedQuantity(nr);
    return document_.SetLineSum(nr, v);
}

void ReturnForm::showTotals(double lineSums, double vat, double grand, double packaging) {
    core::setEditText(EditViso, paddedAmount(lineSums, 12));
    core::setEditText(EditPVM, paddedAmount(vat, 10));
    core::setEditText(EditBendra, paddedAmount(grand, 12));
    core::setEditText(EditTara, paddedAmount(packaging, 10));
}

bool ReturnForm::eventFilter(QObject *o, QEvent *e) {
    if (o == EditFakt && e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->text() == QLatin1String("+")) {
        if (!EditFakt->isReadOnly()) pickInvoice();
        // The key is swallowed even when the field is read-only, so '+' is not typed into the
        // text.
        return true;
    }
    return DocumentForm::eventFilter(o, e);
}

// A new-record request wins over a document number. With neither, a document already loaded stays,
// and only one whose number is 0 is started anew.
void ReturnForm::apply(const core::OpenRequest &r) {
    if (r.NewRecordRequested)
        document_.NewReturn();
    else if (r.DocumentToOpen > 0)
        document_.LoadReturn(r.DocumentToOpen);
    else if (document_.number == 0)
        document_.NewReturn();
    showModel();
}

void ReturnForm::reopen(const core::OpenRequest &r) {
    if (!r.NewRecordRequested && r.DocumentToOpen <= 0) return;
    if (!document_.AskSaveChanges()) return;
    apply(r);
}

void ReturnForm::showModel() {
    loading = true;
    const OpenReturn &m = document_;
    setWindowTitle(m.caption);
    core::setEditText(EditNr, m.numberText);
    core::setEditText(EditData, m.date);
    core::setEditText(EditFakt, m.invoiceText);
    core::setEditText(EditPad, m.department ? QString::number(m.department) : QString());
    core::setEditText(EditKoment, m.comment);
    Box1->setChecked(m.confirmed);
    const bool ro = m.readOnly();
    for (QLineEdit *e : {EditData, EditFakt, EditPad, EditKoment, EditPVM}) e->setReadOnly(ro);
    // Unlike the other fields, the number is locked by isNew and not by readOnly: it can be typed
    // only in a new document.
    EditNr->setReadOnly(!m.isNew);
    Box1->setEnabled(!ro);
    DelBtn->setVisible(!ro);
    SBtn5->setVisible(m.modified);
    showOwn(ro);
    // The copies are taken before the models reload, since both models count and fill their rows
    // from them; the other way round would show the old rows.
    reloadRows();
    linesModel_->reload();
    accountsModel_->reload();
    loading = false;
    refreshToolbar();
}

std::array<bool, core::RecordActionCount> ReturnForm::offeredActions() const {
    std::array<bool, core::RecordActionCount> a{};
    a[core::ActionGerai] = a[core::ActionNaujas] = a[core::ActionPasalinti] = a[core::ActionSpausdinti] =
        a[core::ActionNutraukti] = true;
    return a;
}

core::ToolbarState ReturnForm::toolbarState() const { return document_.toolbarState(); }

void ReturnForm::recordOk() {
    // Leaving the focused field first puts its typed text into the document, so the save includes
    // the last entry. If leaving is refused, nothing is saved.
    if (!leaveFocusedEdit()) return;
    document_.SaveReturn(document_.answers);
    showModel();
    // A code the save found unknown: its field.
    const QString &refused = document_.refusedCode.field;
    // TpKodas leads to the partner's edit through the pointer addHead kept; a field with neither
    // name moves no focus.
    QLineEdit *at = refused == QLatin1String("PKodas") ? EditPad
                    : refused == QLatin1String("TpKodas") && partnerEdit_ ? *partnerEdit_
                                                                        : nullptr;
    if (at) at->setFocus();
}

void ReturnForm::recordNew() {
    // The field is left before the question, so AskSaveChanges judges the document with the last
    // entry in it.
    if (!leaveFocusedEdit() || !document_.AskSaveChanges()) return;
    document_.NewReturn();
    showModel();
    EditData->setFocus();
}

void ReturnForm::recordDelete() {
    if (document_.DeleteReturn(document_.answers)) {
        // Set before closing so that closeEvent does not ask to save a document just deleted.
        discard_ = true;
        core::closeWithFrame(this);
        return;
    }
    showModel();
}

void ReturnForm::recordCancel() {
    // Cancelling skips the save question in closeEvent, so unsaved changes are dropped.
    discard_ = true;
    core::closeWithFrame(this);
}

void ReturnForm::closeEvent(QCloseEvent *e) {
    if (!discard_ && !document_.AskSaveChanges()) {
        e->ignore();
        return;
    }
    e->accept();
}

}  // namespace documents
