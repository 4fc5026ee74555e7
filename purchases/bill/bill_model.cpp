/*
 * Holds one purchase bill while it is edited: its header, its lines in a work buffer and its
 * totals. NewBill and LoadBill fill the state; the Leave methods take what was typed into a field,
 * check it, store it and mark the bill changed. Edits to lines lead to RecalcTotals, which adds up
 * the buffer through RecalcBillTotals. The flag vatFollows decides whether VAT is calculated or
 * typed. Saving and deleting go to SaveBillBody and DeleteBillBody, and moving to another bill
 * asks about unsaved changes first.
 */
#include "purchases/bill/bill_model.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/rounding.h"
#include "core/session_state.h"
#include "ddf/names.h"
#include "ddf/rows/pirknyg1.h"
#include "documents/amounts.h"
#include "documents/document_error.h"
#include "documents/document_steps.h"
#include "documents/invoice_core.h"
#include "documents/save_abort.h"
#include "documents/work_rows.h"
#include "documents/work_table.h"
#include "platform/db/table.h"
#include "purchases/bill/bill_save.h"
#include "purchases/invoice/purchase_lookups.h"
#include "purchases/invoice/purchase_settings.h"

#include <cmath>

namespace purchases {

namespace {

QString bmL(const char *s) { return QString::fromLatin1(s); }

// The field order here is shared with bmValues and bmFrom, which match values by position; a new
// column goes into all three at the same place.
db::TableDef bmLinesDef() {
    using T = db::FieldType;
    using documents::WorkField;
    db::TableDef d;
    d.fields = {WorkField("Nr", T::AutoInc),       WorkField("Saskaita", T::Alpha, 10), WorkField("Padal", T::Short),
                WorkField("Pavadinimas", T::Alpha, 50), WorkField("Suma", T::Number),   WorkField("Pvm", T::Short),
                WorkField("Projekt", T::Short),    WorkField("Objekt", T::Short),       WorkField("Istraipsnis", T::Alpha, 10)};
    d.indexes = {documents::WorkKey()};
    return d;
}

QVariantList bmValues(const BillLine &l) {
    return {documents::rowNumber(l.Nr), l.Saskaita, l.Padal, l.Pavadinimas, l.Suma, l.Pvm, l.Projekt, l.Objekt,
            l.Istraipsnis};
}

BillLine bmFrom(const QVariantList &v) {
    BillLine l;
    documents::WorkRowReader(v) >> l.Nr >> l.Saskaita >> l.Padal >> l.Pavadinimas >> l.Suma >> l.Pvm >> l.Projekt >>
        l.Objekt >> l.Istraipsnis;
    return l;
}

QString bmPrefixed(const QString &caption) {
    const QString prefix = core::session().expenseItemTitle;
    return prefix.isEmpty() || caption.startsWith(prefix) ? caption : prefix + caption;
}

}  // namespace

// Works only on its arguments. VAT is rounded per line and then added: two lines of 10.03 at 21
// percent give 2.11 each, 4.22 together, where rounding the total once would give 4.21. A line
// whose code is not in codes counts in the net sum but adds no VAT.
BillTotals RecalcBillTotals(const QList<BillLine> &lines, const QHash<int, BillVatCode> &codes,
                            const QString &fallbackAccount, bool vatFollows, double typedVat) {
    BillTotals t;
    for (const BillLine &l : lines) {
        t.net += l.Suma;
        const auto code = codes.constFind(l.Pvm);
        if (code == codes.constEnd()) continue;
        const double vat = documents::round2(code->rate * l.Suma * 0.01);
        const QString account = code->account.trimmed().isEmpty() ? fallbackAccount : code->account.trimmed();
        BillVatSlot *slot = nullptr;
        for (BillVatSlot &s : t.vatSlots)
            if (s.account == account) slot = &s;
        if (!slot) {
            t.vatSlots.append({account, 0});
            slot = &t.vatSlots.last();
        }
        slot->amount += vat;
        if (vatFollows) t.vat += vat;
    }
    // A typed VAT holds only while one account at most takes it. With two or more slots there is
    // no telling how to split it, so the calculated amounts replace it: slots of 21.00 and 5.00
    // give 26.00 whatever was typed. The slots keep their calculated amounts in either case.
    if (!vatFollows) {
        t.vat = typedVat;
        if (t.vatSlots.size() > 1) {
            t.vat = 0;
            for (const BillVatSlot &s : t.vatSlots) t.vat += s.amount;
        }
    }
    t.net = documents::round2(t.net);
    t.vat = documents::round2(t.vat);
    return t;
}

PurchaseBillModel::PurchaseBillModel(const QString &dataFolder, const QString &workFolder, const QString &pdbPath)
    : dataFolder_(dataFolder.isEmpty() ? core::session().dataFolder : dataFolder),
      workFolder_(workFolder.isEmpty() ? core::session().workFolder : workFolder),
      pdbPath_(pdbPath.isEmpty() ? core::session().pdbPath : pdbPath) {
    answers = core::promptAnswers();
    lookups_ = std::make_unique<DbPurchaseLookups>(dataFolder_);
    openLines(workFolder_, QStringLiteral("pirks"), bmLinesDef(), bmValues, bmFrom);
    db::Table s(dataFolder_, bmL(ddf::PIRKSASK::table_));
    s.open(db::OpenMode::ReadOnly);
    if (!s.isEmpty()) defaultVatCode = int(s.field(bmL(ddf::PIRKSASK::Pvmkod)).asInteger());
}

PurchaseBillModel::~PurchaseBillModel() = default;

DbPurchaseLookups &PurchaseBillModel::lookups() { return *lookups_; }

bool PurchaseBillModel::numberEditable() const { return isNew && !core::companySettings().NegalimaKeistiNr; }

std::array<int, 8> PurchaseBillModel::toolbarState() const {
    return {changed ? 1 : 0, 1, isNew ? 0 : 1, deleteAllowed() ? 1 : 0, 0, browsing ? 1 : 0, browsing ? 1 : 0,
            changed ? 1 : 0};
}

void PurchaseBillModel::SetChanged() { changed = true; }

void PurchaseBillModel::clear() {
    lines_->clear();
    supplier = department = 0;
    for (QString *text : {&supplierName, &supplierNumber, &term, &dueDate, &departmentName, &matAts}) text->clear();
    totals = BillTotals();
}

// For a copy LoadBill reads the stored bill again and sets its own number, caption and flags, so
// everything that makes the bill new is assigned after it.
void PurchaseBillModel::NewBill(bool asCopy) {
    lookups_->reset();
    if (asCopy) {
        // A copy keeps the header and the lines on screen and starts
        // unconfirmed and editable, also of a posted or paid bill.
        LoadBill(number);
        copy = true;
    } else {
        clear();
        date = operationDate = documents::NewDocumentDate();
        dueDate.clear();
        copy = false;
    }
    isNew = true;
    confirmed = posted = paidLock = prepaid = false;
    dateFollows = vatFollows = true;
    // Proposes the number after the last one in the settings, 121 after 120. The setting is only
    // read here, and LeaveNumber may still change the number.
    number = ReadPurchaseSettings(dataFolder_).Knygnr + 1;
    numberText = QString::number(number);
    caption = bmPrefixed(QStringLiteral("Pirkimo sąskaita - nauja"));
    // LoadBill leaves a confirmed source bill with its stored totals, so a copy is recalculated
    // from its lines. It counts as changed at once, while an empty new bill can be left without a
    // question.
    if (asCopy) {
        RecalcTotals();
        changed = true;
    } else {
        changed = false;
    }
}

bool PurchaseBillModel::LoadBill(int billNumber) {
    lines_->clear();
    ddf::rows::pirknyg1 h;
    {
        db::Table t(dataFolder_, bmL(ddf::pirknyg1::table_));
        t.open(db::OpenMode::ReadOnly);
        if (!t.findKey({billNumber})) return false;
        h.read(t);
    }
    number = billNumber;
    numberText = QString::number(billNumber);
    date = h.FaktD;
    operationDate = h.OData.trimmed().isEmpty() ? h.FaktD : h.OData;
    supplier = h.TpKodas;
    term = h.MTerm.trimmed();
    supplierNumber = h.TFaktNr;
    ApplyPaymentTerm();
    department = h.PKodas;
    supplierName = h.TPav;
    matAts = h.Matats != 0 ? QString::number(h.Matats) : QString();
    posted = h.BuhPoz;
    // A paid amount locks the bill unless it is marked prepaid or has a Matats number: ASuma 50
    // with Avans 0 and Matats 0 locks, the same with Avans 1 does not. The margin of 0.001 ignores
    // floating-point remainders.
    paidLock = std::fabs(h.ASuma) > 0.001 && h.Avans != 1 && h.Matats == 0;
    prepaid = h.Avans == 1;
    confirmed = h.TPoz.trimmed() == QLatin1String("T");
    if (!confirmed) posted = paidLock = false;
    departmentName.clear();
    if (department != 0)
        if (const auto d = lookups_->department(department)) departmentName = d->Pava;
    QList<BillLine> rows;
    {
        db::Table t(dataFolder_, bmL(ddf::pirknyg2::table_));
        t.open(db::OpenMode::ReadOnly);
        t.setRange({billNumber}, {billNumber});
        for (t.first(); !t.eof(); t.next()) {
            BillLine l;
            l.Saskaita = t.field(bmL(ddf::pirknyg2::Bsask)).asString().trimmed();
            l.Pavadinimas = lookups_->accountExists(l.Saskaita) ? lookups_->accountName(l.Saskaita) : QStringLiteral("Nerasta !");
            l.Suma = t.field(bmL(ddf::pirknyg2::Suma)).asFloat();
            l.Pvm = int(t.field(bmL(ddf::pirknyg2::Pvm)).asInteger());
            l.Padal = int(t.field(bmL(ddf::pirknyg2::Pkodas)).asInteger());
            l.Projekt = int(t.field(bmL(ddf::pirknyg2::Projekt)).asInteger());
            l.Objekt = int(t.field(bmL(ddf::pirknyg2::Objekt)).asInteger());
            l.Istraipsnis = t.field(bmL(ddf::pirknyg2::Istraipsnis)).asString().trimmed();
            rows << l;
        }
    }
    setLines(rows);
    vatFollows = true;
    // A confirmed bill shows the amounts it was stored with, so RecalcTotals is run first for the
    // VAT slots and its net and VAT are then overwritten: Suma 121 with PVMSu 21 gives 100 and 21.
    if (confirmed) {
        RecalcTotals();
        totals.net = documents::round2(h.Suma - h.PVMSu);
        totals.vat = h.PVMSu;
    } else {
        RecalcTotals();
    }
    isNew = copy = false;
    changed = false;
    caption = bmPrefixed(QStringLiteral("Pirkimo sąskaita"));
    return true;
}

bool PurchaseBillModel::move(Move m) {
    if (!AskSaveChanges()) return false;
    const auto found = documents::StepToDocument(dataFolder_, bmL(ddf::pirknyg1::table_),
                                                 bmL(ddf::pirknyg1::FaktNr), listOrder, number,
                                                 documents::Step(int(m)));
    return found && LoadBill(*found);
}

bool PurchaseBillModel::AskSaveChanges() {
    // True means the caller may go on. A bill whose net sum is practically 0 is left without
    // asking, even when changed.
    if (!changed || std::fabs(totals.net) < 0.001) return true;
    return documents::AskSaveChanges(answers, [this] { return Uzrasyti(answers); });
}

void PurchaseBillModel::ApplyPaymentTerm() {
    QString account;
    // An unknown term is reported, then treated as type N with the due date equal to the invoice
    // date, so no due date of an earlier term remains.
    if (!documents::TakeDueTerm(dataFolder_, term.trimmed(), date, termType, account, dueDate)) {
        answers.show(core::Ask::refusal(7, QStringLiteral("Mok.term.") + term));
        termType = QStringLiteral("N");
        dueDate = date;
    }
    // An account the chart lacks is no term account.
    termAccount = !account.isEmpty() && lookups_->accountExists(account) ? account : QString();
}

QHash<int, BillVatCode> PurchaseBillModel::vatCodes() const {
    QHash<int, BillVatCode> out;
    for (const BillLine &l : lines()) {
        if (out.contains(l.Pvm)) continue;
        if (const auto v = lookups_->vatCode(l.Pvm)) out.insert(l.Pvm, {v->Pvmpr1, v->Pvmpirk.trimmed()});
    }
    return out;
}

void PurchaseBillModel::RecalcTotals() {
    // The current VAT is handed back as the typed one, so an amount entered by hand survives
    // changes elsewhere in the bill.
    totals = RecalcBillTotals(lines(), vatCodes(), core::companySettings().purchaseAccount(2).trimmed(), vatFollows,
                              totals.vat);
}

bool PurchaseBillModel::LeaveNumber() {
    if (!isNew) return true;
    const std::optional<int> parsed = documents::TypedDocumentNumber(answers, numberText, number);
    if (!parsed) return false;
    const int typed = *parsed;
    db::Table t(dataFolder_, bmL(ddf::pirknyg1::table_));
    t.open(db::OpenMode::ReadOnly);
    if (t.findKey({typed})) {
        answers.show(core::Ask::refusal(4, numberText));
        return false;
    }
    if (typed != number) SetChanged();
    number = typed;
    return true;
}

// A new invoice date also resets the operation date and the due date; the early return keeps a
// separately set operation date when the field is only passed through.
void PurchaseBillModel::LeaveInvoiceDate(const QString &text) {
    if (text == date) return;
    date = text;
    dateFollows = true;
    operationDate = text;
    ApplyPaymentTerm();
    SetChanged();
}

// An unknown code changes nothing. A known one also replaces the term by the client's own, and so
// the due date.
bool PurchaseBillModel::LeaveSupplier(int code) {
    const auto c = lookups_->client(code);
    if (!c) {
        answers.show(core::Ask::refusal(7, QString::number(code)));
        return false;
    }
    if (code != supplier) SetChanged();
    supplier = code;
    supplierName = c->TPav;
    term = c->Mterm.trimmed();
    ApplyPaymentTerm();
    return true;
}

bool PurchaseBillModel::LeaveSupplierNumber(const QString &text) {
    if (text != supplierNumber) SetChanged();
    // Stored before the check, so a duplicate is reported but the text stays. The check pairs it
    // with the current supplier, and a bill already saved is not checked, as it would find itself.
    supplierNumber = text;
    if (!isNew || text.trimmed().isEmpty()) return true;
    db::Table t(dataFolder_, bmL(ddf::pirknyg1::table_));
    t.open(db::OpenMode::ReadOnly);
    t.setIndexFields(QStringLiteral("TpKodas;TFaktNr"));
    if (t.findKey({supplier, text})) {
        answers.show(core::Ask::notice(0, QStringLiteral("Tokia tiekėjo faktūra jau yra")));
        return false;
    }
    return true;
}

bool PurchaseBillModel::LeaveTerm(const QString &text) {
    if (text != term) SetChanged();
    term = text.trimmed();
    ApplyPaymentTerm();
    return true;
}

bool PurchaseBillModel::LeaveDepartment(int code) {
    // A department alone changes what the bill posts: it marks the bill changed.
    return documents::LeaveDepartmentCode(answers, code, department, departmentName, changed,
                                          [this](int c) { return lookups_->department(c); });
}

// From here RecalcTotals keeps the VAT amount; a changed line sum, a load or a new bill turns the
// calculation on again.
void PurchaseBillModel::EnterVat() { vatFollows = false; }

bool PurchaseBillModel::LeaveVat(const QString &text) {
    bool ok = false;
    // A decimal comma is accepted: 21,50 is read as 21.5. Empty text is not a number and is
    // refused.
    const double v = QString(text).replace(u',', u'.').trimmed().toDouble(&ok);
    if (!ok) {
        answers.show(core::Ask::refusal(5, text));
        return false;
    }
    if (std::fabs(v - totals.vat) > 0.001) SetChanged();
    totals.vat = documents::round2(v);
    return true;
}

void PurchaseBillModel::ClickConfirm(bool checked) {
    if (locked()) return;
    if (checked && lineCount() == 0) {
        answers.show(core::Ask::refusal(0, documents::NoLinesToConfirmText()));
        return;
    }
    confirmed = checked;
    SetChanged();
}

int PurchaseBillModel::NewLine() {
    BillLine l;
    l.Pvm = defaultVatCode;
    return appendLine(l);
}

void PurchaseBillModel::LeaveLineColumn(int nr, const QString &column) {
    for (BillLine l : lines()) {
        if (l.Nr != nr) continue;
        if (column == QLatin1String("Saskaita")) {
            l.Saskaita = l.Saskaita.trimmed();
            l.Pavadinimas = lookups_->accountExists(l.Saskaita) ? lookups_->accountName(l.Saskaita)
                                                                 : QStringLiteral("Nerasta !");
            updateLine(l);
        }
        // Set before RecalcTotals below, so a new line sum replaces a VAT typed earlier.
        if (column == QLatin1String("Suma")) vatFollows = true;
        // Every column of a line is part of what the bill books.
        SetChanged();
        RecalcTotals();
        return;
    }
}

bool PurchaseBillModel::Uzrasyti() { return Uzrasyti(answers); }

bool PurchaseBillModel::Uzrasyti(const core::Answers &by, const std::function<void()> &beforeCommit) {
    // The lambda turns the outcome into a yes or no: everything but Stopped counts as saved.
    return documents::SaveOrShowWhy(
        by, [&] { return SaveBillBody(*this, by, beforeCommit) != SaveOutcome::Stopped; });
}

bool PurchaseBillModel::Pasalinti() { return Pasalinti(answers); }

bool PurchaseBillModel::Pasalinti(const core::Answers &by, const std::function<void()> &beforeCommit) {
    try {
        // Only database errors become a message and a result of false; other exceptions pass on to
        // the caller.
        return DeleteBillBody(*this, by, beforeCommit);
    } catch (const db::DbError &e) {
        by.show(documents::SaveFailureAsk(e));
    }
    return false;
}

}  // namespace purchases
