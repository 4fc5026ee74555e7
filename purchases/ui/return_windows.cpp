/*
 * Holds three document windows for purchases: the return, the bill and the prepayment invoice.
 * They share one cycle: an edit or grid cell hands its text to the model, the model judges and
 * recalculates, and the widgets are then filled again from the model, so the model remains the
 * only source of what is shown. Each constructor builds its widgets first and applies the open
 * request last. The return can also be handed to the waybill window and to the print forms. At the
 * end the windows are registered along with the lists of returns and prepayment invoices.
 */
#include "purchases/ui/return_windows.h"

#include "core/company_settings.h"
#include "core/dates.h"
#include "core/session_state.h"
#include "core/text_helpers.h"
#include "core/widgets/document_lists.h"
#include "ddf/names.h"
#include "documents/amounts.h"
#include "platform/db/table.h"
#include "printforms/printing.h"
#include "purchases/ui/prepayment_print.h"
#include "sales/container/invoice_sources.h"
#include "sales/returns/return_invoice_picker.h"
#include "stock/open_requests.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace purchases {

namespace {

// For texts with Lithuanian letters, which are UTF-8 in the source; object names below go through
// QStringLiteral or Latin-1 instead.
QString pwU(const char *s) { return QString::fromUtf8(s); }

// A code of 0 means none and is shown as an empty edit: 0 gives "", 12 gives "12".
QString pwCode(int v) { return v != 0 ? QString::number(v) : QString(); }

// The open purchase return as the invoice container prints it (source 11).
class PwReturnSource : public sales::PurchaseReturnSource {
public:
    // Keeps a reference and no copy, so the model has to outlive the source.
    explicit PwReturnSource(PurchaseReturnModel &m) : m_(m) {}
    // Builds a fresh set of values at each call from the model as it stands, including edits that
    // are not saved yet. The result is a copy, which later changes to the model do not reach.
    sales::ReturnValues values() const override {
        sales::ReturnValues v;
        v.dataFolder = m_.dataFolder();
        // Unlike the department below, a missing supplier is passed on as "0" and not as empty
        // text.
        v.clientText = QString::number(m_.supplier);
        v.date = m_.date;
        v.departmentCode = pwCode(m_.department);
        v.departmentName = m_.departmentName;
        v.comment = m_.comment;
        v.invoiceText = m_.invoiceText;
        v.supplierInvoiceNumber = m_.supplierDocument;
        v.byInvoice = m_.mode == ReturnMode::ByInvoice;
        v.returnNumber = m_.numberText;
        v.currencyCode = m_.currency;
        v.net = m_.totals.lineSums;
        v.vat = m_.totals.vat;
        v.gross = m_.totals.grand;
        v.packaging = m_.totals.packaging;
        for (const PurchaseReturnLine &l : m_.lines()) {
            sales::ReturnLine r;
            r.Kodas = l.Kodas;
            // Both quantities go along: Kiekis and the quantity given back, GrazKiekis.
            r.Kiekis = l.Kiekis;
            r.GrazKiekis = l.GrazKiekis;
            r.Kaina = l.Kaina;
            r.Suma = l.Suma;
            r.Pvm = l.Pvm;
            r.PVMsuma = l.PVMSuma;
            r.Tekstas = l.Tekstas;
            v.lines << r;
        }
        return v;
    }

private:
    PurchaseReturnModel &m_;
};

}  // namespace

// ================================================================ TfPirkgraz

TfPirkgraz::TfPirkgraz(const core::OpenRequest &request, QWidget *parent) : ReturnForm(model_, parent) {
    // The mode buttons, the waybill button, the edits and the grid have to exist before apply() at
    // the end, because showing the document writes into them.
    setObjectName(QStringLiteral("TfPirkgraz"));
    auto *group = new QButtonGroup(this);
    ByInvoice = new QRadioButton(pwU("Pagal nurodytą faktūrą"), this);
    ByInvoice->setObjectName(QStringLiteral("ByInvoice"));
    ByFifo = new QRadioButton(pwU("FIFO metodu"), this);
    ByFifo->setObjectName(QStringLiteral("ByFifo"));
    group->addButton(ByInvoice, 0);
    group->addButton(ByFifo, 1);
    auto *modes = new QHBoxLayout;
    modes->addWidget(new QLabel(pwU("Grąžinimas"), this));
    modes->addWidget(ByInvoice);
    modes->addWidget(ByFifo);
    modes->addStretch(1);
    WaybillButton = new QPushButton(pwU("Suformuoti važtaraštį"), this);
    WaybillButton->setObjectName(QStringLiteral("WaybillButton"));
    // Leaves 24 pixels beyond the width of the caption, so the layout cannot squeeze the button
    // until its text is cut.
    WaybillButton->setMinimumWidth(WaybillButton->fontMetrics().horizontalAdvance(WaybillButton->text()) + 24);
    modes->addWidget(WaybillButton);
    connect(WaybillButton, &QPushButton::clicked, this, [this] { WaybillButtonClick(); });
    // Index 0 puts the mode row above whatever the layout already holds.
    mainLayout()->insertLayout(0, modes);
    // idClicked comes from clicks and not from setChecked(), so showOwn can set the buttons
    // without switching the mode again. The ids are those given to addButton above: 0 by invoice,
    // 1 FIFO.
    connect(group, &QButtonGroup::idClicked, this, [this](int id) {
        if (loading) return;
        model_.SetMode(id == 1 ? ReturnMode::Fifo : ReturnMode::ByInvoice);
        showModel();
    });
    addHead(EditTiek, LabelTiek, "EditTiek", "LabelTiek", pwU("&Tiekėjas"),
            [this](int code) { return model_.LeaveSupplier(code); }, 6, pwU("Pa&dalinys"));
    EditTfakt = addEdit("EditTfakt", pwU("Tiek.&fakt.Nr."), [this] {
        model_.supplierDocument = EditTfakt->text();
        model_.SetModified();
        return leave(true);
    });
    EditKoment = addEdit("EditKoment", pwU("Komentaras"), [this] {
        model_.comment = EditKoment->text();
        model_.SetModified();
        return leave(true);
    });
    addConfirmAndTotals();
    addTabs({}, [this](int row, const QString &f, const QString &text) { return setCell(row, f, text); });
    // Lines are added by hand only in FIFO mode, and -1 tells the grid that no row was added.
    // Otherwise the index of the last row after reloading is returned.
    Grid->appendRow = [this]() -> int {
        if (model_.readOnly() || model_.mode != ReturnMode::Fifo) return -1;
        model_.AppendLine();
        return reloadRows() - 1;
    };
    apply(request);
}

// Opens the waybill window with a snapshot of the return as it stands on screen, without saving
// first. Changes made to the return afterwards do not reach the waybill. A return without a number
// opens nothing.
void TfPirkgraz::WaybillButtonClick() {
    if (EditNr->text().trimmed().isEmpty()) return;
    core::OpenRequest r(QString::fromLatin1(stock::kWaybillCardClass));
    r.DocumentToOpen = EditNr->text().trimmed().toInt();
    r.RequestedWindowKind = 2;  // a purchase return
    stock::WaybillRequest w;
    w.date = model_.date;
    w.receiver = model_.supplier;
    w.receiverName = model_.supplierName;
    for (const PurchaseReturnLine &l : model_.lines()) {
        stock::WaybillLineSnapshot s;
        s.Kodas = l.Kodas;
        // The waybill carries the quantity given back and not Kiekis: with 10 in Kiekis and 3 in
        // GrazKiekis it lists 3.
        s.Kiekis = l.GrazKiekis;
        s.Kaina = l.Kaina;
        s.Suma = l.Suma;
        s.Pvm = l.Pvm;
        s.Pastaba = l.Tekstas;
        s.Tara = l.Tara;
        w.lines.push_back(s);
    }
    r.carry(w);
    QMdiArea *area = nullptr;
    // Climbs the parents to the nearest MDI area, since the window is not necessarily its direct
    // child. Without one, area stays null and is passed on like that.
    for (QWidget *p = parentWidget(); p && !area; p = p->parentWidget()) area = qobject_cast<QMdiArea *>(p);
    core::FormRegistry::instance().open(r, area);
}

void TfPirkgraz::pickInvoice() {
    // The picker is asked for the invoices of this supplier, so without a supplier there is
    // nothing to offer.
    if (model_.supplier != 0)
        core::openDocumentWindow(sales::ReturnInvoicePickOpen(sales::ReturnPickMode::PurchaseInvoices, model_.supplier,
                                                              EditPad->text(), model_.date, EditFakt));
}

// Takes the text typed in a grid cell to the model method that fits the column. The result says
// whether the entry was accepted; the window is refreshed in both cases, so a refused text gives
// way to the value the model holds. A row without a line returns false at once.
bool TfPirkgraz::setCell(int row, const QString &f, const QString &text) {
    const std::optional<int> nr = lineNrAt(row);
    if (!nr) return false;
    double v = 0;
    bool ok = true;
    // The shared handler gets the first try and returns nullopt for columns that are not its own;
    // only then does the chain go on.
    if (const std::optional<bool> typed = typeQuantityOrSum(*nr, f, text)) {
        ok = *typed;
    } else if (f == QLatin1String("Kodas")) {
        // toInt() gives 0 for text that is no whole number, so the model method has to cope with
        // code 0.
        ok = model_.EnterGoodsCode(*nr, text.trimmed().toInt());
    } else if (f == QLatin1String("Artikulas")) {
        ok = model_.EnterArticle(*nr, text);
    } else if (f == QLatin1String("Pvm") || f == QLatin1String("Pkodas")) {
        model_.SetLineField(*nr, f, text.trimmed().toInt());
    } else if (f == QLatin1String("Tekstas")) {
        model_.SetLineField(*nr, f, text);
    } else {
        // Any remaining column has to hold an amount, but only "Kaina" is written. For "12.5"
        // there, v becomes 12.5 and SetPrice decides; if the text is no amount, SetPrice is not
        // called.
        ok = core::typedAmount(model_.answers, text, &v) && (f != QLatin1String("Kaina") || model_.SetPrice(*nr, v));
    }
    showModel();
    return ok;
}

// Fills the widgets that only the purchase return has, and fits the grid to the mode. By invoice,
// the goods code, price, VAT and department columns are read-only; in FIFO mode they can be typed.
void TfPirkgraz::showOwn(bool ro) {
    const PurchaseReturnModel &m = model_;
    const core::CompanySettings &cs = core::companySettings();
    const bool fifo = m.mode == ReturnMode::Fifo;
    ByInvoice->setChecked(!fifo);
    ByFifo->setChecked(fifo);
    ByInvoice->setEnabled(m.modeEditable());
    ByFifo->setEnabled(m.modeEditable());
    core::setEditText(EditTiek, pwCode(m.supplier));
    LabelTiek->setText(m.supplierName);
    core::setEditText(EditTfakt, m.supplierDocument);
    showTotals(m.totals.lineSums, m.totals.vat, m.totals.grand, m.totals.packaging);
    for (QLineEdit *e : {EditTiek, EditTfakt}) e->setReadOnly(ro);
    // In FIFO mode the return does not rest on one named invoice, so the invoice edit stays closed
    // even while the document can be edited.
    EditFakt->setReadOnly(ro || fifo);
    QList<core::RowsGridColumn> columns{{"Kodas", "Kodas", -1, !fifo},
                                        {"Pavadinimas", "Pavadinimas", -1, true},
                                        {"Vnt", "Vnt", -1, true},
                                        {"Kaina", "Kaina", cs.company.Pirk_Kain, !fifo},
                                        {"GrazKiekis", pwU("Graž.kiekis"), cs.company.Pr_Kiek},
                                        {"Suma", "Suma", 2},
                                        {"Pvm", "Pvm", -1, !fifo, 12},
                                        {"Pkodas", "Padal.", -1, !fifo, 16},
                                        {"PardKaina", "PardKaina", cs.company.Pard_Kain, true},
                                        {"Tekstas", "Tekstas"}};
    if (!fifo) {
        // The positions depend on the order of these two inserts. The list starts with ten
        // columns; Kiekis goes in at 4, before GrazKiekis, which moves PardKaina from 8 to 9.
        // Faktnr then goes in at 9, just before PardKaina.
        columns.insert(4, {"Kiekis", "Kiekis", cs.company.Pr_Kiek, true});
        columns.insert(9, {"Faktnr", "Fakt.Nr", -1, true});
    }
    // The count tells the modes apart, 10 columns for FIFO and 12 by invoice, so an ordinary
    // refresh leaves the grid's columns alone. A new difference between the modes that keeps both
    // counts would not be noticed here.
    if (linesModel_->columns().size() != columns.size()) linesModel_->setColumns(columns);
}

void TfPirkgraz::recordPrint() {
    // The request holds only the address of the source, and the source a reference to the model.
    // Both objects therefore stay on the stack until the print form call has returned.
    const PwReturnSource source(model_);
    const sales::InvoicePrintRequest request(int(sales::InvoiceSourceKind::PurchaseReturn), &source);
    printforms::ShowPrintFormList(3, 1, &request);
}

// ================================================================ TPirkFakt

TPirkFakt::TPirkFakt(const core::OpenRequest &request, QWidget *parent) : DocumentForm(parent) {
    setObjectName(QStringLiteral("TPirkFakt"));
    // Ends the edit handlers: shows the model again, whatever the outcome, and passes the outcome
    // on. The handlers capture it by value, because this local is gone once the constructor
    // returns.
    auto leave = [this](bool ok) {
        showModel();
        return ok;
    };
    Edit1 = addEdit("Edit1", pwU("&Nr."), [this, leave] {
        // LeaveNumber takes no argument, so the typed text has to be in the model before the call.
        model_.numberText = Edit1->text();
        return leave(model_.LeaveNumber());
    });
    Edit2 = addEdit("Edit2", pwU("&Fakt.data"), [this, leave] {
        model_.LeaveInvoiceDate(core::NormalizeDateText(Edit2->text()));
        return leave(true);
    });
    Edit3 = addEdit("Edit3", pwU("&Oper.data"), [this, leave] {
        // The date is written straight into the field, so the change has to be flagged by hand;
        // the invoice date above goes through a model method instead.
        model_.operationDate = core::NormalizeDateText(Edit3->text());
        model_.SetChanged();
        return leave(true);
    });
    Edit4 = addEdit("Edit4", pwU("&Tiekėjas"), [this, leave] { return leave(model_.LeaveSupplier(core::editNumber(Edit4))); }, 6);
    Label5 = addLabel("Label5");
    Edit8 = addEdit("Edit8", pwU("Tiek.&fakt.Nr."), [this, leave] {
        model_.LeaveSupplierNumber(Edit8->text());
        return leave(true);
    });
    Edit7 = addEdit("Edit7", pwU("Mokėjimo &terminas"), [this, leave] { return leave(model_.LeaveTerm(Edit7->text())); }, 14);
    // Has no leave handler: it only shows the model's due date.
    Edit9 = addEdit("Edit9", pwU("Atsiskaitymo data"));
    Edit9->setReadOnly(true);
    Edit6 = addEdit("Edit6", pwU("Padalinys"), [this, leave] { return leave(model_.LeaveDepartment(core::editNumber(Edit6))); }, 16);
    Label14 = addLabel("Label14");
    breakRow();
    Box1 = addBox("Box1", pwU("  P&atvirtinti"), [this](bool on) {
        model_.ClickConfirm(on);
        showModel();
    });
    Box3 = addBox("Box3", pwU(" Ap&mokėta iš anksto"), {});
    Box3->setEnabled(false);
    Edit10 = addEdit("Edit10", pwU("Iš viso"));
    Edit11 = addEdit("Edit11", pwU("P&VM"), [this, leave] {
        // A VAT total typed no longer follows the lines.
        model_.EnterVat();
        return leave(model_.LeaveVat(Edit11->text()));
    });
    Edit12 = addEdit("Edit12", pwU("Bendra suma"));
    Edit10->setReadOnly(true);
    Edit12->setReadOnly(true);
    lines_ = new core::RowsGridModel(this);
    // The grid reads shown_, the copy of the lines taken at the last refresh, and not the model
    // itself. Row numbers thus stay valid between refreshes, even while the model is changing its
    // lines.
    lines_->rows = [this] { return int(shown_.size()); };
    lines_->value = [this](int row, const QString &f) -> QVariant {
        const BillLine &l = shown_.at(row);
        if (f == QLatin1String("Saskaita")) return l.Saskaita;
        if (f == QLatin1String("Padal.")) return l.Padal;
        if (f == QLatin1String("Pavadinimas")) return l.Pavadinimas;
        if (f == QLatin1String("Suma")) return l.Suma;
        if (f == QLatin1String("Pvm")) return l.Pvm;
        if (f == QLatin1String("Projekt")) return l.Projekt;
        if (f == QLatin1String("Objekt")) return l.Objekt;
        // Istraipsnis is the fallback for any name not tested above, so a new column needs its own
        // test before this line.
        return l.Istraipsnis;
    };
    lines_->setText = [this](int row, const QString &f, const QString &text) { return setCell(row, f, text); };
    // A confirmed bill that is saved and untouched cannot be typed into. While it is new or has
    // changes, its cells stay open even with the confirmation set, unless the model is locked.
    lines_->editable = [this] { return !model_.locked() && !(model_.confirmed && !model_.isNew && !model_.changed); };
    lines_->setColumns({{"Saskaita", "Saskaita", -1, false, 4},
                        {"Padal.", "Padal.", -1, false, 16},
                        {"Pavadinimas", "Pavadinimas", -1, true},
                        {"Suma", "Suma", 2},
                        {"Pvm", "Pvm", -1, false, 12},
                        {"Projekt", "Projekt", -1, false, 22},
                        {"Objekt", "Objekt", -1, false, 23},
                        {"Istraipsnis", "Istraipsnis", -1, false, 4}});
    Grid = addGrid("Grid", lines_);
    Grid->onEscape = [this] { Edit7->setFocus(); };
    Grid->appendRow = [this]() -> int {
        // Stricter than editable above: a confirmed bill gets no new line, even while its existing
        // cells can still be changed.
        if (model_.locked() || model_.confirmed) return -1;
        model_.NewLine();
        // The copy is renewed so that the new line can be found in it: with two lines before,
        // shown_ now holds three and the index returned is 2.
        shown_ = model_.lines();
        return int(shown_.size()) - 1;
    };
    // Has to come last: apply() ends in showModel(), which writes into every edit, box and grid
    // model created above.
    apply(request);
}

// A request for a new bill wins over a document number. With neither, a new bill is started only
// if the model has none yet; reopen() filters such requests out, so that case arises when the
// window is constructed.
void TPirkFakt::apply(const core::OpenRequest &r) {
    if (r.NewRecordRequested) {
        model_.NewBill(r.CopyRequested != 0);
    } else if (r.DocumentToOpen > 0) {
        // The list's sort order is handed over before loading, and a blank text keeps the order
        // the model already has.
        if (!r.ListIndexText.trimmed().isEmpty()) model_.listOrder = r.ListIndexText;
        model_.LoadBill(r.DocumentToOpen);
        model_.browsing = true;
    } else if (model_.number == 0) {
        model_.NewBill();
    }
    showModel();
}

// Serves a window that is already open. A request that names nothing leaves the bill as it is,
// without a question. Otherwise unsaved changes are settled first, because apply() replaces the
// bill in the model; if that is refused, the current bill stays.
void TPirkFakt::reopen(const core::OpenRequest &r) {
    if (!r.NewRecordRequested && r.DocumentToOpen <= 0) return;
    if (!model_.AskSaveChanges()) return;
    apply(r);
}

// Works on a copy of the shown line: one field is changed, the line is written back and the model
// is told which column was left. Text that is no amount in Suma returns before anything is
// written; in the whole-number columns such text becomes 0.
bool TPirkFakt::setCell(int row, const QString &f, const QString &text) {
    if (row < 0 || row >= shown_.size()) return false;
    BillLine l = shown_.at(row);
    double v = 0;
    if (f == QLatin1String("Saskaita")) l.Saskaita = text.trimmed();
    else if (f == QLatin1String("Padal.")) l.Padal = text.trimmed().toInt();
    else if (f == QLatin1String("Pvm")) l.Pvm = text.trimmed().toInt();
    else if (f == QLatin1String("Projekt")) l.Projekt = text.trimmed().toInt();
    else if (f == QLatin1String("Objekt")) l.Objekt = text.trimmed().toInt();
    else if (f == QLatin1String("Istraipsnis")) l.Istraipsnis = text.trimmed();
    else if (f == QLatin1String("Suma")) {
        if (!core::typedAmount(model_.answers, text, &v)) return false;
        l.Suma = v;
    }
    // The line goes back first, because LeaveLineColumn gets only the line number and the column
    // name and has to find the new value in the model.
    model_.updateLine(l);
    model_.LeaveLineColumn(l.Nr, f);
    showModel();
    return true;
}

// Copies the whole model into the widgets. It runs after each edit, so it has to show whatever the
// model corrected or derived. The loading flag is raised meanwhile to tell these writes from the
// user's own input.
void TPirkFakt::showModel() {
    loading = true;
    const PurchaseBillModel &m = model_;
    setWindowTitle(m.caption);
    core::setEditText(Edit1, m.numberText);
    core::setEditText(Edit2, m.date);
    core::setEditText(Edit3, m.operationDate);
    core::setEditText(Edit4, pwCode(m.supplier));
    Label5->setText(m.supplierName);
    core::setEditText(Edit8, m.supplierNumber);
    core::setEditText(Edit7, m.term);
    core::setEditText(Edit9, m.dueDate);
    core::setEditText(Edit6, pwCode(m.department));
    Label14->setText(m.departmentName);
    core::setEditText(Edit10, core::PadNumberLeft(documents::amountText(m.totals.net), 15));
    core::setEditText(Edit11, core::PadNumberLeft(documents::amountText(m.totals.vat), 13));
    // The grand total is added up here from the two sums above: net 100.00 and VAT 21.00 show as
    // 121.00, padded on the left to 15 characters.
    core::setEditText(Edit12, core::PadNumberLeft(documents::amountText(m.totals.net + m.totals.vat), 15));
    Box1->setChecked(m.confirmed);
    Box3->setChecked(m.prepaid);
    const bool ro = m.locked();
    for (QLineEdit *e : {Edit2, Edit3, Edit4, Edit6, Edit7, Edit8, Edit11}) e->setReadOnly(ro);
    // The number follows a rule of its own, which is why Edit1 is missing from the loop above.
    Edit1->setReadOnly(!m.numberEditable());
    Box1->setEnabled(!ro);
    // The copy has to be renewed before the reload, since the grid model's callbacks read from
    // shown_; the other way round the grid would show the old lines.
    shown_ = m.lines();
    lines_->reload();
    loading = false;
    refreshToolbar();
}

// Starts from everything offered and takes printing away, so an action added to the enumeration
// later is offered here without a change.
std::array<bool, core::RecordActionCount> TPirkFakt::offeredActions() const {
    std::array<bool, core::RecordActionCount> a{};
    a.fill(true);
    a[core::ActionSpausdinti] = false;
    return a;
}

core::ToolbarState TPirkFakt::toolbarState() const { return model_.toolbarState(); }

void TPirkFakt::recordOk() {
    // Text still being typed reaches the model only when its edit is left, so the focused edit is
    // made to finish first; if it refuses, nothing is saved.
    if (!leaveFocusedEdit()) return;
    model_.Uzrasyti(model_.answers);
    // Comes before the focus is moved, so the user lands in an edit that already shows the state
    // after the save.
    showModel();
    // A supplier or department the save found unknown: its edit.
    const QString &refused = model_.refusedCode.field;
    if (refused == QLatin1String(ddf::pirknyg1::TpKodas)) Edit4->setFocus();
    else if (refused == QLatin1String(ddf::pirknyg1::PKodas)) Edit6->setFocus();
}

void TPirkFakt::recordNew() {
    // The order matters: first the focused edit is finished, so its text counts as a change, then
    // the question about unsaved changes is asked. A refusal at either step keeps the current
    // bill.
    if (!leaveFocusedEdit() || !model_.AskSaveChanges()) return;
    model_.NewBill();
    showModel();
    Edit2->setFocus();
}

void TPirkFakt::recordCopy() {
    if (!leaveFocusedEdit() || !model_.AskSaveChanges()) return;
    // The flag makes the new bill a copy, so this has to run while the bill to be copied is still
    // in the model.
    model_.NewBill(true);
    showModel();
    Edit2->setFocus();
}

void TPirkFakt::recordDelete() {
    // The model gets the object that answers its questions. Whether or not the bill was deleted,
    // the refresh below shows what the model holds afterwards.
    model_.Pasalinti(model_.answers);
    showModel();
}

void TPirkFakt::recordPrevious() {
    model_.move(PurchaseBillModel::Move::Prior);
    showModel();
}

void TPirkFakt::recordNext() {
    model_.move(PurchaseBillModel::Move::Next);
    showModel();
}

void TPirkFakt::recordCancel() {
    // Has to be set before closing, because closeEvent reads it to skip the question about unsaved
    // changes.
    discard_ = true;
    core::closeWithFrame(this);
}

// Asks about saving only if the bill has changes and at least one line; a changed bill without
// lines closes without a question. No closes and drops the changes, while any answer other than
// Yes or No keeps the window open.
void TPirkFakt::closeEvent(QCloseEvent *e) {
    if (!discard_ && model_.changed && model_.lineCount() > 0) {
        switch (model_.answers.answer(core::Ask::question(2))) {
            case core::Answer::Yes:
                // A failed save keeps the window open, so the entries are not lost, and the
                // refresh shows the state in which the save left the model.
                if (!model_.Uzrasyti(model_.answers)) {
                    e->ignore();
                    showModel();
                    return;
                }
                break;
            case core::Answer::No:
                break;
            default:
                e->ignore();
                return;
        }
    }
    e->accept();
}

// ================================================================ TPirkUzsa

TPirkUzsa::TPirkUzsa(const core::OpenRequest &request, QWidget *parent) : PrepaymentForm(model_, parent) {
    setObjectName(QStringLiteral("TPirkUzsa"));
    addHead(pwU("&Tiekėjas"), 6);
    // The edit is tied to the model's field by a member pointer, so no leave handler has to be
    // written for it here.
    Edit4 = addText("Edit4", pwU("T&iek.fakt.Nr."), &PurchasePrepaymentModel::supplierNumber, 15);
    addTermAndComment();
    Edit9 = addDepartment("Edit9", pwU("&Padalinys"));
    Pavad = addLabel("Pavad");
    addCurrency();
    addTotals();
    // Two callbacks are handed over: one creates the purchase invoice from this document, the
    // other writes the workbook. They use the model at the moment they are called.
    addHandOver(pwU("Sukurti pirkimą"), [this] { return model_.CreatePurchaseInvoice(); },
                [this] { return WritePurchasePrepaymentWorkbook(model_); });
    addLines(goodsColumns(core::companySettings().company.Pirk_Kain, false),
             [](const PurchasePrepaymentRow &l, const QString &f) -> QVariant {
                 if (f == QLatin1String("Kodas")) return l.Kodas;
                 if (f == QLatin1String("Pavadinimas")) return l.Pavadinimas;
                 if (f == QLatin1String("Vnt")) return l.Vnt;
                 if (f == QLatin1String("Kiekis")) return l.Kiekis;
                 if (f == QLatin1String("Kaina")) return l.Kaina;
                 if (f == QLatin1String("Suma")) return l.Suma;
                 // Pvm is the fallback for every name not tested above; a new column needs its own
                 // test before it.
                 return l.Pvm;
             });
    apply(request);
}

// A request that names neither a new record nor a document changes nothing. Unsaved changes are
// settled before apply() loads over them.
void TPirkUzsa::reopen(const core::OpenRequest &r) {
    if (!r.NewRecordRequested && r.DocumentToOpen <= 0) return;
    if (!model_.AskSaveChanges()) return;
    apply(r);
}

// Fills what is particular to the purchase prepayment invoice.
void TPirkUzsa::showOwn(bool ro) {
    const PurchasePrepaymentModel &m = model_;
    Label4->setText(m.clientName);
    core::setEditText(Edit4, m.supplierNumber);
    core::setEditText(Edit9, pwCode(m.department));
    Pavad->setText(m.departmentName);
    // Read at each refresh, so a change of this setting takes effect the next time the window is
    // shown afresh. Both edits are switched together.
    const bool vatShown = core::companySettings().AVANS_PVM_E1;
    Edit11->setVisible(vatShown);
    Edit14->setVisible(vatShown);
    Edit9->setReadOnly(ro);
    FBtn->setVisible(m.handOverShown());
}

void TPirkUzsa::recordCopy() { startNew(true); }

void TPirkUzsa::recordPrint() {
    // Changes are settled before printing; a refusal here ends the action before the print dialog
    // appears.
    if (!leaveFocusedEdit() || !model_.AskSaveChanges()) return;
    const core::OwnLayoutPrint r = PrintPurchasePrepayment(model_);
    // If the print dialog is cancelled, a default result comes back, so these fields describe the
    // latest attempt and not the last successful printout.
    lastPrintDrawn = r.drawn;
    lastPrintPages = r.pages.pageCount();
}

// ================================================================ registration

namespace {

// The common definition of the two lists registered below; they differ in names, table, client
// title and the filter. The caption is decoded as UTF-8, while the class and table names have to
// be plain ASCII.
core::DocumentListDef pwList(const char *className, const char *caption, const char *table, const char *document,
                             const char *clientTitle, bool returns) {
    core::DocumentListDef d;
    d.className = QString::fromLatin1(className);
    d.caption = pwU(caption);
    d.table = QString::fromLatin1(table);
    d.initialOrder = QStringLiteral("faktnr");
    d.columns = {core::listColumn("Faktnr", "Numeris"), core::listColumn("Faktd", "Data"),
                 core::listColumn("Tpoz", "Patvirt"), core::listColumn("Tpkodas", clientTitle),
                 core::listColumn("Tpav", "Pavadinimas"), core::listColumn("Suma")};
    d.orders = core::fieldNames({"Faktnr", "Faktd", "Tpoz", "Tpkodas", "Tpkodas"});
    d.documentClass = QString::fromLatin1(document);
    d.fieldTags = {{QStringLiteral("Tpkodas"), 6}, {QStringLiteral("PKodas"), 16}, {QStringLiteral("VKodas"), 17},
                   {QStringLiteral("BSask"), 4}};
    // The returns share pirkim1.db with the purchase invoice list, so only records whose Tipas is
    // "G" are let through. The prepayment invoices have a table of their own and need no filter.
    if (returns)
        d.onActivate = [](db::Table &t) { t.setFilter(db::Condition::eq(QStringLiteral("Tipas"), QStringLiteral("G"))); };
    d.closesLookupTables = true;
    return d;
}

// Registers a factory for a window class W that can be constructed from an open request alone. The
// constructor applies the request, so the window already holds its document when it is shown in
// the area.
template <typename W>
void pwRegister(core::FormRegistry &registry, const char *name) {
    registry.registerForm(QString::fromLatin1(name), core::FormKind::F, [](const core::OpenRequest &r, QMdiArea *area) -> QWidget * {
        auto *w = new W(r);
        core::showWindow(w, area, {}, true);
        return w;
    });
}

}  // namespace

// The names given here have to match the documentClass of the lists: "TfPirkgraz" and "TPirkUzsa"
// in the two definitions below, and "TPirkFakt" in the list of purchase bills, which is registered
// separately.
void registerReturnWindows(core::FormRegistry &registry) {
    pwRegister<TfPirkgraz>(registry, "TfPirkgraz");
    pwRegister<TPirkFakt>(registry, "TPirkFakt");
    pwRegister<TPirkUzsa>(registry, "TPirkUzsa");
    core::registerDocumentList(registry, pwList("TfPirkGrazSar", "Pirkimų grąžinimų sąrašas", "pirkim1.db", "TfPirkgraz",
                                                "Tiekėjas", true));
    core::registerDocumentList(registry, pwList("TPirUzsSar", "Sąskaitų išankstiniam mokėjimui sąrašas", "Pirkuz1.db",
                                                "TPirkUzsa", "Tiekėjas", false));
}

}  // namespace purchases
