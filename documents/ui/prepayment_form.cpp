/*
 * Binds the edits, grid and record commands of a prepayment invoice window to its
 * PrepaymentDocument. Leaving an edit passes the text to the document, and showModel then writes
 * the document's state back to the window, so what is shown is the document's view and not the raw
 * typing. The grid works on shown_, a copy of the document's lines that showModel renews. The
 * window must have made its places before showModel first runs, because that method uses them
 * without a check. Closing asks about unsaved changes unless recordCancel has set discard_.
 */
#include "documents/ui/prepayment_form.h"

#include "core/company_settings.h"
#include "core/dates.h"
#include "documents/amounts.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

namespace documents {

namespace {

QString pfU(const char *s) { return QString::fromUtf8(s); }

}  // namespace

PrepaymentForm::PrepaymentForm(PrepaymentDocument &document, QWidget *parent)
    : DocumentForm(parent), document_(document) {}

// Redraws even when the rule refused the entry, so the edit shows what the document now holds; ok
// is passed on unchanged as the answer of the edit's rule.
bool PrepaymentForm::leave(bool ok) {
    showModel();
    return ok;
}

void PrepaymentForm::addHead(const QString &partnerCaption, int partnerPick) {
    Edit1 = addEdit("Edit1", pfU("&Numeris"), [this] {
        // CheckNumber takes no argument, so the typed text has to be in the document before it
        // runs.
        document_.numberText = Edit1->text();
        return leave(document_.CheckNumber());
    });
    Edit2 = addEdit("Edit2", pfU("&Data"), [this] {
        document_.LeaveDate(core::NormalizeDateText(Edit2->text()));
        return leave(true);
    });
    Edit3 = addEdit("Edit3", partnerCaption, [this] { return leave(document_.LeaveClient(core::editNumber(Edit3))); },
                    partnerPick);
    Label4 = addLabel("Label4");
}

QLineEdit *PrepaymentForm::addText(const char *name, const QString &caption, QString PrepaymentDocument::*field,
                                   int width, int pick) {
    // The rule reads the edit it is made for, known once it is added.
    auto edit = std::make_shared<QLineEdit *>(nullptr);
    *edit = addEdit(name, caption, [this, edit, field, width] {
        // Longer text is cut without a message: the comment, added with width 58, keeps its first
        // 58 characters.
        document_.*field = (*edit)->text().left(width);
        document_.SetChanged();
        return leave(true);
    }, pick);
    return *edit;
}

void PrepaymentForm::addTermAndComment() {
    Edit5 = addEdit("Edit5", pfU("&Mokėjimo terminas"), [this] {
        // The term is stored and marked as a change first, since ApplyPaymentTerm takes no
        // argument; the redraw in leave then brings the due date into Edit6.
        document_.term = Edit5->text().trimmed();
        document_.SetChanged();
        return leave(document_.ApplyPaymentTerm());
    }, 14);
    Edit6 = addEdit("Edit6", pfU("Atsiskaitymo data"));
    Edit6->setReadOnly(true);
    Edit7 = addText("Edit7", pfU("&Komentaras"), &PrepaymentDocument::comment, 58, 3);
}

QLineEdit *PrepaymentForm::addDepartment(const char *name, const QString &caption) {
    auto edit = std::make_shared<QLineEdit *>(nullptr);
    *edit = addEdit(name, caption, [this, edit] { return leave(document_.LeaveDepartment(core::editNumber(*edit))); },
                    16);
    // Kept so that recordOk can put the focus here when a save refuses the department code.
    departmentEdit_ = *edit;
    return *edit;
}

void PrepaymentForm::addCurrency() {
    Edit13 = addEdit("Edit13", pfU("Valiuta"), [this] {
        document_.LeaveCurrency(Edit13->text());
        return leave(true);
    }, 17);
    Edit12 = addEdit("Edit12", pfU("Kursas"), [this] { return leave(document_.LeaveRate(Edit12->text())); });
}

void PrepaymentForm::addTotals() {
    breakRow();
    Edit8 = addEdit("Edit8", pfU("Iš viso :"));
    Edit11 = addEdit("Edit11", pfU("PVM"), [this] { return leave(document_.TypeVat(Edit11->text())); });
    Edit14 = addEdit("Edit14", pfU("Bendra suma"));
    Edit8->setReadOnly(true);
    Edit14->setReadOnly(true);
    // The redraw after the click sets the tick from the document's confirmed flag, so the box
    // follows the document's decision and not the click.
    Box1 = addBox("Box1", pfU("  P&atvirtinti"), [this](bool on) {
        document_.ClickConfirm(on);
        showModel();
    });
}

void PrepaymentForm::addDeleteLine() {
    DelBtn = addButton("DelBtn", pfU("Pašalinti dokumento eilutę"), [this] {
        const QModelIndex at = Grid->currentIndex();
        // The grid row is turned into the line's Nr through shown_, and the row check covers an
        // empty grid. A deletion that did not happen leaves the window as it is.
        if (at.isValid() && at.row() < shown_.size() && document_.DeleteLine(shown_.at(at.row()).Nr)) showModel();
    });
}

QList<core::RowsGridColumn> PrepaymentForm::goodsColumns(int priceDecimals, bool discount) {
    QList<core::RowsGridColumn> c{{"Kodas", "Kodas"},
                                  {"Pavadinimas", "Pavadinimas", -1, true},
                                  {"Vnt", "Vnt", -1, true},
                                  {"Kiekis", "Kiekis", core::companySettings().company.Pr_Kiek},
                                  {"Kaina", "Kaina", priceDecimals}};
    if (discount) c.append({"Proc", "Proc", 2});
    c.append({"Suma", "Suma", 2});
    c.append({"Pvm", "Pvm", -1, false, 12});
    return c;
}

void PrepaymentForm::addLines(const QList<core::RowsGridColumn> &columns,
                              std::function<QVariant(const PrepaymentRow &, const QString &)> value) {
    // The callbacks read shown_ and not the document, so whoever changes the lines must renew
    // shown_ before the grid reads them again.
    lines_ = new core::RowsGridModel(this);
    lines_->rows = [this] { return int(shown_.size()); };
    lines_->value = [this, value](int row, const QString &f) { return value(shown_.at(row), f); };
    lines_->setText = [this](int row, const QString &f, const QString &text) { return setCell(row, f, text); };
    lines_->editable = [this] { return !document_.readOnly(); };
    lines_->setColumns(columns);
    Grid = addGrid("Grid", lines_);
    Grid->onEscape = [this] { Edit7->setFocus(); };
    // Returns the index of the new row, or -1 when the document is read-only: with three lines
    // before, four are shown after and the result is 3. shown_ is renewed here because showModel
    // is not called.
    Grid->appendRow = [this]() -> int {
        if (document_.readOnly()) return -1;
        document_.appendLine();
        shown_ = document_.lines();
        return int(shown_.size()) - 1;
    };
}

void PrepaymentForm::apply(const core::OpenRequest &r) {
    // A new record wins over a document number. With neither requested, a document that already
    // has a number stays as it is and is only redrawn.
    if (r.NewRecordRequested) {
        document_.StartNew(r.CopyRequested != 0);
    } else if (r.DocumentToOpen > 0) {
        // The list's order is set before loading, and a blank one keeps the order the document
        // already has.
        if (!r.ListIndexText.trimmed().isEmpty()) document_.listOrder = r.ListIndexText;
        document_.LoadPrepayment(r.DocumentToOpen);
        document_.browsing = true;
    } else if (document_.number == 0) {
        document_.StartNew();
    }
    showModel();
}

bool PrepaymentForm::setCell(int row, const QString &f, const QString &text) {
    if (row < 0 || row >= shown_.size()) return false;
    // The edit is made on a copy; nothing reaches the document until updateLine below.
    PrepaymentRow l = shown_.at(row);
    double v = 0;
    if (f == QLatin1String("Kodas")) {
        // Text that is no whole number becomes 0 here, as it does for Pvm; neither goes through
        // typedAmount.
        l.Kodas = text.trimmed().toInt();
    } else if (f == QLatin1String("Pvm")) {
        l.Pvm = text.trimmed().toInt();
    } else if (!core::typedAmount(document_.answers, text, &v)) {
        // A refused amount ends the edit before the document is touched. When it is accepted, v
        // goes to the column named in the branches below.
        return false;
    } else if (f == QLatin1String("Kiekis")) {
        l.Kiekis = v;
    } else if (f == QLatin1String("Kaina")) {
        l.Kaina = v;
    } else if (f == QLatin1String("Proc")) {
        l.Proc = v;
    } else if (f == QLatin1String("Suma")) {
        l.Suma = v;
    }
    // The line is stored first because LeaveLineColumn gets only its Nr and the column. After a
    // typed quantity of 3, for example, the document already holds Kiekis 3 when the column's rule
    // runs.
    document_.updateLine(l);
    document_.LeaveLineColumn(l.Nr, f);
    showModel();
    return true;
}

void PrepaymentForm::showModel() {
    // Stays true while the widgets are filled and is cleared before the toolbar is refreshed.
    loading = true;
    const PrepaymentDocument &m = document_;
    setWindowTitle(m.caption);
    core::setEditText(Edit1, m.numberText);
    core::setEditText(Edit2, m.date);
    core::setEditText(Edit3, m.client ? QString::number(m.client) : QString());
    core::setEditText(Edit5, m.term);
    core::setEditText(Edit6, m.dueDate);
    core::setEditText(Edit7, m.comment);
    core::setEditText(Edit13, m.currency != 0 ? QString::number(m.currency) : QStringLiteral("0"));
    // The rate has twelve decimals, so 1.25 shows as 1.250000000000; without a currency the field
    // is blank while Edit13 shows 0.
    core::setEditText(Edit12, m.currency != 0 ? QString::number(m.rate, 'f', 12) : QString());
    // Base amounts are shown only for a document with a currency code; with currency 0 the
    // baseView flag has no effect.
    const bool base = m.baseView && m.currency != 0;
    const PrepaymentTotals &t = m.totals;
    core::setEditText(Edit8, paddedAmount(base ? t.baseNet : t.net, 12));
    core::setEditText(Edit11, paddedAmount(base ? t.baseVat : t.vat, 12));
    core::setEditText(Edit14, paddedAmount(base ? t.baseTotal : t.total, 12));
    Box1->setChecked(m.confirmed);
    const bool ro = m.readOnly();
    // Edit4 is made by none of the methods here, so the window has to supply it before the first
    // showModel.
    for (QLineEdit *e : {Edit2, Edit3, Edit4, Edit5, Edit7, Edit11, Edit12, Edit13}) e->setReadOnly(ro);
    // The number can be typed only in a new document, and then only while the company setting does
    // not forbid it.
    Edit1->setReadOnly(!(m.isNew && !core::companySettings().NegalimaKeistiNr));
    // Depends on the stored confirmation and not on the current tick, so a tick not yet saved can
    // still be taken back.
    Box1->setEnabled(!m.storedConfirmed);
    DelBtn->setVisible(!ro);
    showOwn(ro);
    // Renewed before the reload, since the grid's callbacks read row count and values from shown_.
    shown_ = m.lines();
    lines_->reload();
    loading = false;
    refreshToolbar();
}

std::array<bool, core::RecordActionCount> PrepaymentForm::offeredActions() const {
    std::array<bool, core::RecordActionCount> a{};
    a.fill(true);
    return a;
}

core::ToolbarState PrepaymentForm::toolbarState() const { return document_.toolbarState(); }

void PrepaymentForm::recordOk() {
    // Text still being typed reaches the document only through its edit's rule, so that rule runs
    // first, and a refusal stops the save.
    if (!leaveFocusedEdit()) return;
    document_.Uzrasyti(document_.answers);
    showModel();
    // A code the save found unknown: its field.
    const QString &refused = document_.refusedCode.field;
    QLineEdit *at = refused == QLatin1String("TpKodas") ? Edit3
                    : refused == QLatin1String("PKodas") ? departmentEdit_
                                                          : nullptr;
    // Comes after showModel, so the user lands in the refused field with the window already
    // redrawn; another field name, or none, leaves the focus alone.
    if (at) at->setFocus();
}

bool PrepaymentForm::startNew(bool asCopy) {
    // The focused edit is taken in first so that the question about saving counts its change; a
    // refusal at either point keeps the current document.
    if (!leaveFocusedEdit() || !document_.AskSaveChanges()) return false;
    document_.StartNew(asCopy);
    showModel();
    return true;
}

void PrepaymentForm::recordNew() {
    if (startNew(false)) Edit2->setFocus();
}

void PrepaymentForm::addHandOver(const QString &caption, std::function<std::optional<core::OpenRequest>()> handOver,
                                 std::function<QString()> excel) {
    FBtn = addButton("FBtn", caption, [handOver] {
        // An empty result opens no window.
        if (const auto r = handOver()) core::openDocumentWindow(*r);
    });
    addDeleteLine();
    ExcelBtn = addButton("ExcelBtn", pfU("Faktūrą į EXCEL"), [this, excel] {
        // When the focused edit refuses to be left, no workbook is written and lastWorkbook keeps
        // its earlier value.
        if (leaveFocusedEdit()) lastWorkbook = excel();
    });
}

void PrepaymentForm::recordDelete() {
    document_.Pasalinti(document_.answers);
    showModel();
}

void PrepaymentForm::recordPrevious() {
    document_.move(PrepaymentDocument::Move::Prior);
    showModel();
}

void PrepaymentForm::recordNext() {
    document_.move(PrepaymentDocument::Move::Next);
    showModel();
}

void PrepaymentForm::recordCancel() {
    // Set before closing, because closeEvent reads it to let the changes go without asking.
    discard_ = true;
    core::closeWithFrame(this);
}

void PrepaymentForm::closeEvent(QCloseEvent *e) {
    // The question is put only for a changed document with at least one line: a new one with just
    // a date typed closes silently. A false answer keeps the window open.
    if (!discard_ && document_.changed && document_.lineCount() > 0 && !document_.AskSaveChanges()) {
        e->ignore();
        return;
    }
    e->accept();
}

}  // namespace documents
