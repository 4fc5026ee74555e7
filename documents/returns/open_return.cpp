/*
 * Keeps one return open for editing: header values in members, goods and account rows in two
 * work-table buffers whose column places the constructor finds once. A stored return is shown in a
 * fixed order: showStoredHeader, then the model's own goods rows, then showStoredRows, which
 * clears the change flags raised on the way. Row edits mostly pass through editLine, which writes
 * the row back before RecalcReturn derives the rest; TypeVat adjusts a row and the totals itself.
 * Saving and deleting share guarded, which runs the model's writeBody and turns its abort text or
 * a database error into a message.
 */
#include "documents/returns/open_return.h"

#include "core/company_settings.h"
#include "core/lookups/lookup_records.h"
#include "core/lookups/payment_term_types.h"
#include "core/session_state.h"
#include "documents/amounts.h"
#include "documents/document_error.h"
#include "documents/document_steps.h"
#include "documents/work_table.h"
#include "platform/db/row_io.h"
#include "platform/db/table.h"
#include "platform/ini/ini_file.h"

#include <QFileInfo>
#include <QHash>
#include <QStringList>

#include <cmath>

namespace documents {

namespace {

// Gives -1 for a field the definition lacks. Only Projekt and Objekt are tested for that before
// use, so both sides' definitions need the other fields named in the constructor.
int columnOf(const db::TableDef &def, const char *name) {
    for (int i = 0; i < def.fields.size(); ++i)
        if (def.fields.at(i).name == QLatin1String(name)) return i;
    return -1;
}

// AutoInc stays an invalid QVariant, so a blank row claims no row number; the types not listed are
// read as whole numbers and start at 0.
QVariant blankValue(db::FieldType type) {
    switch (type) {
    case db::FieldType::Alpha: return QString();
    case db::FieldType::Number: return 0.0;
    case db::FieldType::Logical: return false;
    case db::FieldType::AutoInc: return QVariant();
    default: return 0;
    }
}

}  // namespace

void ReadReturnSettings(ReturnSettingsCommon &s, const QString &pdbPath, const char *contractKey,
                        const std::function<void(ini::IniFile &)> &side) {
    // The company's setting survives only when there is no .pdb. An existing file replaces it
    // below, even one without the key, because that read defaults to false.
    s.salePrices = core::companySettings().PirkimaiPardKaina;
    if (pdbPath.isEmpty() || !QFileInfo::exists(pdbPath)) return;
    ini::IniFile f(pdbPath);
    if (side) side(f);
    // Read as a number, so any non-zero value turns it on; a missing key gives 1 and keeps the
    // zero quantities.
    s.keepZeroQuantities = f.readInteger(QStringLiteral("FAKTURA"), QStringLiteral("GrazinimeNulinKiekiai"), 1) != 0;
    s.salePrices = f.readBool(QStringLiteral("Pirkimai"), QStringLiteral("PirkimaiPardKaina"), false);
    s.contractShown = f.readBool(QStringLiteral("SUTARTYS"), QString::fromLatin1(contractKey), false);
}

// The buffers' columns the kernel reads and writes, found by name.
struct OpenReturn::Columns {
    // Places in a buffer row, not in a stored table. The constructor fills this struct by
    // position, so a member moved here must be moved there too.
    int kaina, kiekis, grazKiekis, suma, pvm, pvmSuma;
    QVariantList blankAccount;
    int saskaita, pkodas, projekt, objekt, dsuma, ksuma, turinys;
    QStringList lineNames, accountNames;
    QList<db::FieldType> lineTypes, accountTypes;
    // While forEachStoredLine walks its cursor: each pair of storedLine's
    // names as its place in the row and its field in the stored table,
    // found at the first line rather than by name on every line.
    const db::Table *storedTable = nullptr;
    // The key compares the two pointers, not their text. Equal text at another address only costs
    // one more look-up by name, but the names must outlive the walk, as literals do.
    QHash<std::pair<const char *, const char *>, std::pair<int, int>> storedAt;
};

namespace {

// The rows with each value of its field's type, as the sides' rows give them.
QList<QVariantList> typedRows(const WorkTable &t, const QList<db::FieldType> &types) {
    // Works on a copy, so the buffer keeps its own values. An invalid or null value becomes its
    // type's empty one: an empty text, 0 or false.
    QList<QVariantList> out = t.storedRows();
    for (QVariantList &row : out)
        for (int i = 0; i < row.size() && i < types.size(); ++i) {
            const QVariant v = row.at(i);
            switch (types.at(i)) {
            case db::FieldType::AutoInc: row[i] = rowNumber(v.toInt()); break;
            case db::FieldType::Alpha: row[i] = v.toString(); break;
            case db::FieldType::Number: row[i] = v.toDouble(); break;
            case db::FieldType::Logical: row[i] = v.toBool(); break;
            default: row[i] = v.toInt(); break;
            }
        }
    return out;
}

}  // namespace

// The table and field names of `kind` are kept as bare pointers, so they must live as long as the
// return; its table definitions are read only while constructing.
OpenReturn::OpenReturn(const OpenReturnKind &kind, const QString &caption, const QString &dataFolder,
                       const QString &workFolder, const QString &pdbPath)
    : caption(caption),
      dataFolder_(dataFolder.isEmpty() ? core::session().dataFolder : dataFolder),
      workFolder_(workFolder.isEmpty() ? core::session().workFolder : workFolder),
      pdbPath_(pdbPath.isEmpty() ? core::session().pdbPath : pdbPath),
      headerTable_(kind.headerTable),
      numberField_(kind.numberField),
      linesTable_(kind.linesTable),
      postingsTable_(kind.postingsTable),
      accountsByDepartment_(kind.accountsByDepartment),
      departmentWhenReadOnly_(kind.departmentWhenReadOnly),
      title_(caption) {
    answers = core::promptAnswers();
    lines_ = std::make_unique<WorkTable>(workFolder_, QString::fromLatin1(kind.linesPrefix), kind.lines);
    accounts_ = std::make_unique<WorkTable>(workFolder_, QString::fromLatin1(kind.accountsPrefix), kind.accounts);
    // Without a stored return term the member's initial value stays.
    returnTerm = core::FirstReturnTerm(dataFolder_).value_or(returnTerm);
    const db::TableDef &l = kind.lines, &a = kind.accounts;
    // The values follow the declaration order of Columns; the empty braces stand for blankAccount,
    // which the loop below fills.
    columns_ = std::make_unique<Columns>(Columns{
        columnOf(l, "Kaina"), columnOf(l, "Kiekis"), columnOf(l, "GrazKiekis"), columnOf(l, "Suma"), columnOf(l, "Pvm"),
        columnOf(l, "PVMSuma"), {}, columnOf(a, "Saskaita"), columnOf(a, "Pkodas"), columnOf(a, "Projekt"),
        columnOf(a, "Objekt"), columnOf(a, "Dsuma"), columnOf(a, "Ksuma"), columnOf(a, "Turinys")});
    // The three lists grow together in field order, so one place serves a field's blank value, its
    // name and its type.
    for (const db::FieldDef &f : a.fields) {
        columns_->blankAccount << blankValue(f.type);
        columns_->accountNames << f.name;
        columns_->accountTypes << f.type;
    }
    for (const db::FieldDef &f : l.fields) {
        columns_->lineNames << f.name;
        columns_->lineTypes << f.type;
    }
}

QList<QVariantList> OpenReturn::lineRows() const { return typedRows(*lines_, columns_->lineTypes); }
QList<QVariantList> OpenReturn::accountRows() const { return typedRows(*accounts_, columns_->accountTypes); }
int OpenReturn::lineField(const QString &name) const { return int(columns_->lineNames.indexOf(name)); }
int OpenReturn::accountField(const QString &name) const { return int(columns_->accountNames.indexOf(name)); }

// Defined here because Columns is complete only in this source, and unique_ptr needs the whole
// type to delete it.
OpenReturn::~OpenReturn() = default;

QString OpenReturn::linesTable() const { return lines_->name(); }
QString OpenReturn::accountsTable() const { return accounts_->name(); }

void OpenReturn::clearBuffers() {
    lines_->clear();
    accounts_->clear();
}

// The entries follow the button order given in the header. A stored return just opened gives
// 0,1,0,1,1,0,0,1; an edit turns the first to 1, and a new return has 0 in the fourth.
std::array<int, 8> OpenReturn::toolbarState() const {
    // A stored return can be deleted, confirmed or not: the delete takes
    // back everything it wrote.
    return {modified ? 1 : 0, 1, 0, isNew ? 0 : 1, 1, 0, 0, 1};
}

void OpenReturn::SetModified() {
    modified = true;
    changed = true;
}

// A return without rows is left without a question, even when its header was edited.
bool OpenReturn::AskSaveChanges() {
    if (!changed || lines_->count() == 0) return true;
    return documents::AskSaveChanges(answers, [this] { return SaveReturn(answers); });
}

// A stored return keeps its number, so only a new one is checked against the header table.
bool OpenReturn::CheckReturnNumber() {
    if (!isNew) return true;
    return CheckNewDocumentNumber(answers, dataFolder_, QString::fromLatin1(headerTable_),
                                  QString::fromLatin1(numberField_), numberText, number);
}

bool OpenReturn::DeleteLine(int nr) {
    if (readOnly()) return false;
    if (answers.answer(core::Ask::question(7)) != core::Answer::Yes) return false;
    lines_->remove(nr);
    SetModified();
    RecalcReturn();
    return true;
}

// Ticking the box does not lock the return: readOnly() looks at storedConfirmed, so the box can be
// cleared again until the stored state says confirmed.
void OpenReturn::ClickConfirm(bool checked) {
    if (readOnly()) return;
    confirmed = checked;
    SetModified();
}

// Clearing storedConfirmed makes the return editable again, and clearing the department's suffix
// and stock account keeps those of the return shown before out of the new rows. The number and the
// partner are left to the model.
void OpenReturn::startNew() {
    clearBuffers();
    isNew = true;
    modified = changed = confirmed = storedConfirmed = posted = linesLoaded = false;
    department = contract = currency = 0;
    invoiceText.clear();
    departmentName.clear();
    comment.clear();
    debtAccount.clear();
    departmentSuffix.clear();
    departmentStockAccount.clear();
    rate = 1;
    units = 1;
    date = NewDocumentDate();
    caption = title_ + QStringLiteral(" - naujas");
}

// Code 0 means no department and is accepted. An unknown code is refused with message 7 only where
// the department's accounts matter; the code then stays in `department` with the name, suffix and
// stock account empty.
bool OpenReturn::LeaveDepartment(int code) {
    departmentSuffix.clear();
    departmentStockAccount.clear();
    departmentName.clear();
    if (code != department) SetModified();
    department = code;
    if (code == 0) return true;
    // The name is always shown; a side that keeps no accounts of a confirmed
    // return's department leaves its suffix and stock account empty.
    const std::optional<core::CurrentDepartmentRecord> d = findDepartment(code);
    // For a confirmed return of a side without departmentWhenReadOnly_ this is false: an unknown
    // department then passes silently, and a known one gives its name only.
    const bool accountsKept = !readOnly() || departmentWhenReadOnly_;
    if (!d) {
        if (accountsKept) answers.show(core::Ask::refusal(7, QString::number(code)));
        return !accountsKept;
    }
    departmentName = d->Pava;
    if (!accountsKept) return true;
    departmentSuffix = d->Subsask.trimmed();
    departmentStockAccount = d->Bsask.trimmed();
    return true;
}

// Leaving the field with the same text does not load again once linesLoaded is set, so quantities
// already entered are not overwritten. Empty or non-numeric text is kept but loads nothing.
void OpenReturn::LeaveInvoice(const QString &text) {
    if (text != invoiceText) {
        invoiceText = text;
        linesLoaded = false;
        SetModified();
    }
    bool ok = false;
    const int invoice = text.trimmed().toInt(&ok);
    if (!linesLoaded && !readOnly() && takesInvoiceLines() && ok) LoadInvoiceLines(invoice);
}

// `edit` changes a copy of the row whose first value is nr. The update must come before
// RecalcReturn, or the totals would be computed from the old row.
bool OpenReturn::editLine(int nr, const std::function<void(QVariantList &)> &edit) {
    for (QVariantList row : lines_->rows()) {
        if (row.value(0).toInt() != nr) continue;
        edit(row);
        lines_->update(nr, row);
        SetModified();
        RecalcReturn();
        return true;
    }
    return false;
}

void OpenReturn::quantityEntered(QVariantList &, double) {}

bool OpenReturn::SetLineField(int nr, const QString &field, const QVariant &value) {
    const int at = lineField(field);
    return editLine(nr, [&](QVariantList &row) {
        // Place 0 holds the row number that finds the row again, and -1 is an unknown name;
        // neither is written, though the return still counts as edited.
        if (at > 0) row[at] = value;
    });
}

bool OpenReturn::SetReturnedQuantity(int nr, double quantity) {
    const Columns &c = *columns_;
    return editLine(nr, [&](QVariantList &row) {
        row[c.grazKiekis] = quantity;
        // Price 12.50 and quantity 3 give 37.50. It is set before the hook so that quantityEntered
        // sees the new sum.
        row[c.suma] = round2(row.at(c.kaina).toDouble() * quantity);
        quantityEntered(row, quantity);
    });
}

bool OpenReturn::SetLineSum(int nr, double sum) {
    const Columns &c = *columns_;
    return editLine(nr, [&](QVariantList &row) {
        const double product = round2(row.at(c.kaina).toDouble() * row.at(c.grazKiekis).toDouble());
        // A typed sum may differ from price times quantity by rounding only. With 3.33 × 3 = 9.99,
        // a typed 10.00 is kept, while 10.05 is 0.06 off and goes back to 9.99.
        row[c.suma] = std::fabs(sum - product) > 0.03 ? product : sum;
        // Computed last, because lineVat reads the sum just accepted.
        row[c.pvmSuma] = lineVat(row);
    });
}

bool OpenReturn::LeaveReturnedQuantity(int nr) {
    if (!takesInvoiceLines()) return true;
    for (const QVariantList &row : lines_->rows()) {
        if (row.value(0).toInt() != nr) continue;
        const double left = row.at(columns_->kiekis).toDouble();
        // The margin absorbs rounding: with 5 left, 5.005 passes and 5.02 is refused.
        if (left - row.at(columns_->grazKiekis).toDouble() < -0.01) {
            answers.show(core::Ask::refusal(31));
            // Set back through the normal edit, so the sum, the VAT and the totals follow the
            // corrected quantity.
            SetReturnedQuantity(nr, left);
            return false;
        }
        return true;
    }
    return true;
}

// False means only that the text is no number; a confirmed return and a change below one cent give
// true with nothing altered.
bool OpenReturn::TypeVat(const QString &text) {
    if (confirmed || readOnly()) return true;
    bool ok = false;
    // A decimal comma is accepted, so "12,34" reads as 12.34.
    const double typed = QString(text).replace(u',', u'.').trimmed().toDouble(&ok);
    if (!ok) return false;
    ReturnTotalsCommon &totals = shownTotals();
    const double diff = round2(typed - totals.vat);
    if (std::fabs(diff) <= 0.009) return true;
    const Columns &c = *columns_;
    // The whole difference goes to one row. If the VAT was 21.00 and 21.02 is typed, a first row
    // with 10.50 becomes 10.52, and with line sums of 100.00 the grand total becomes 121.02.
    for (QVariantList row : lines_->rows()) {
        if (std::fabs(row.at(c.pvmSuma).toDouble()) <= 0.009) continue;
        const std::optional<QString> account = addedVatAccount(row.at(c.pvm).toInt());
        // When the first row with VAT has a code that adds none, the typed total is dropped and
        // nothing changes.
        if (!account) return true;
        // Called before the row changes, so the hook still sees the row's old VAT.
        bookVatDifference(row, *account, diff);
        row[c.pvmSuma] = row.at(c.pvmSuma).toDouble() + diff;
        lines_->update(row.value(0).toInt(), row);
        break;
    }
    totals.vat = typed;
    totals.grand = totals.lineSums + totals.vat;
    SetModified();
    return true;
}

// Serves returns and invoices alike, as both are in the same header table. A new text or
// whole-number field needs a member in Header and an entry in the matching list.
void OpenReturn::readHeader(db::Table &t, Header &h) {
    static const std::pair<const char *, QString Header::*> texts[] = {
        {"FaktD", &Header::FaktD}, {"Tekstas", &Header::Tekstas}, {"BSask", &Header::BSask},
        {"TPoz", &Header::TPoz}, {"Tipas", &Header::Tipas}};
    static const std::pair<const char *, int Header::*> numbers[] = {
        {"TpKodas", &Header::TpKodas}, {"PKodas", &Header::PKodas}, {"Sutartis", &Header::Sutartis},
        {"Vkiekis", &Header::Vkiekis}, {"VKodas", &Header::VKodas}};
    db::RowReader r(t);
    for (const auto &[name, field] : texts) r.get(h.*field, name);
    for (const auto &[name, field] : numbers) r.get(h.*field, name);
    r.get(h.Vkursas, "Vkursas");
    r.get(h.BuhPoz, "BuhPoz");
}

bool OpenReturn::showStoredHeader(int returnNumber, const std::function<void(db::Table &)> &readSide) {
    Header h;
    {
        // The record is read completely into `h` inside this block, and the table is gone before
        // the department is looked up. Nothing shown has changed yet if the number is not found.
        db::Table t(dataFolder_, QString::fromLatin1(headerTable_));
        t.open(db::OpenMode::ReadOnly);
        if (!t.findKey({returnNumber})) return false;
        readHeader(t, h);
        readSide(t);
    }
    number = returnNumber;
    numberText = QString::number(returnNumber);
    isNew = false;
    date = h.FaktD;
    // The department is left in this return's state, not the one shown before.
    storedConfirmed = confirmed = h.TPoz.trimmed() == QLatin1String("T");
    // Starting from 0 makes LeaveDepartment see a change and raise the modified flags, which is
    // why showStoredRows has to follow.
    department = 0;
    LeaveDepartment(h.PKodas);
    comment = h.Tekstas;
    contract = h.Sutartis;
    debtAccount = h.BSask.trimmed();
    currency = h.VKodas;
    // Without a currency the rate is 1 whatever is stored, and a stored 0 also becomes 1; the
    // units follow the same rule.
    rate = currency != 0 && h.Vkursas != 0 ? h.Vkursas : 1;
    units = currency != 0 && h.Vkiekis != 0 ? h.Vkiekis : 1;
    posted = storedConfirmed && h.BuhPoz;
    return true;
}

// The last step of showing a stored return: the flags are cleared after the rows and accounts are
// set, so loading does not count as an edit.
void OpenReturn::showStoredRows(int returnNumber) {
    if (storedConfirmed)
        showStoredAccounts(returnNumber);
    else
        RecalcReturn();
    linesLoaded = true;
    modified = changed = false;
    caption = title_;
}

void OpenReturn::showStoredAccounts(int returnNumber) {
    // One row per account (and department), its debit and credit summed.
    const Columns &c = *columns_;
    const std::function<QString(const QString &)> name = accountNamer();
    QList<QVariantList> rows;
    db::Table t(dataFolder_, QString::fromLatin1(postingsTable_));
    t.open(db::OpenMode::ReadOnly);
    // The same number at both ends limits the walk to this return's postings.
    t.setRange({returnNumber}, {returnNumber});
    for (t.first(); !t.eof(); t.next()) {
        const QString account = t.field(QStringLiteral("Bsask")).asString();
        const int dep = int(t.field(QStringLiteral("Pkodas")).asInteger());
        QVariantList *row = nullptr;
        for (QVariantList &a : rows)
            if (a.at(c.saskaita).toString() == account && (!accountsByDepartment_ || a.at(c.pkodas).toInt() == dep))
                row = &a;
        if (!row) {
            // A merged row keeps the department, project and object of its first posting; later
            // postings add only their amounts.
            QVariantList n = c.blankAccount;
            n[c.saskaita] = account;
            n[c.pkodas] = dep;
            if (c.projekt >= 0) n[c.projekt] = int(t.field(QStringLiteral("Projekt")).asInteger());
            if (c.objekt >= 0) n[c.objekt] = int(t.field(QStringLiteral("Objekt")).asInteger());
            n[c.turinys] = name(account);
            rows << n;
            // Taken after the append, which may move the list's elements; the pointer is not kept
            // past this posting.
            row = &rows.last();
        }
        // Sapoz 1 is debit, any other value credit. Postings of 10 and 5 with 1 and of 4 with 2 on
        // one account give Dsuma 15 and Ksuma 4.
        const int side = t.field(QStringLiteral("Sapoz")).asInteger() == 1 ? c.dsuma : c.ksuma;
        (*row)[side] = row->at(side).toDouble() + t.field(QStringLiteral("Suma")).asFloat();
    }
    accounts_->replace(rows);
}

// The same code is looked up again only while its name is still empty. A refused code leaves the
// partner, name and kind as they were.
bool OpenReturn::leavePartner(int code, int &partner, QString &name, int &kind) {
    if (code == partner && !name.isEmpty()) return true;
    const std::optional<core::CurrentClientRecord> c = findPartner(code);
    if (!c) {
        answers.show(core::Ask::refusal(7, QString::number(code)));
        return false;
    }
    // Compared before `partner` is overwritten, or the hook would never learn of a change.
    const bool other = code != partner;
    partner = code;
    name = c->TPav;
    kind = c->Poztp;
    partnerTaken(*c, other);
    return true;
}

void OpenReturn::forEachStoredLine(int number, const std::function<void(db::Table &)> &line, const QString &index) const {
    db::Table t(dataFolder_, QString::fromLatin1(linesTable_));
    t.open(db::OpenMode::ReadOnly);
    // The index is chosen before the range, because the range applies to the index in use.
    if (!index.isEmpty()) t.setIndexFields(index);
    t.setRange({number}, {number});
    Columns &c = *columns_;
    // Places found in an earlier walk may belong to another index or table opening, so each walk
    // starts with none.
    c.storedAt.clear();
    c.storedTable = &t;
    struct Done {
        Columns &c;
        // Runs also when `line` throws, so no pointer to the local table remains. After a walk
        // nested inside `line`, the outer one simply goes back to looking fields up by name.
        ~Done() { c.storedTable = nullptr; }
    } done{c};
    for (t.first(); !t.eof(); t.next()) line(t);
}

QVariantList OpenReturn::storedLine(db::Table &t, StoredFields fields, QVariantList row) const {
    Columns &c = *columns_;
    // A row passed in must already have a value for each buffer field, in the buffer's order.
    if (row.isEmpty())
        for (const db::FieldType type : c.lineTypes) row << blankValue(type);
    for (const auto &[field, stored] : fields) {
        std::pair<int, int> place{-1, -1};
        const auto known = c.storedTable == &t ? c.storedAt.constFind({field, stored}) : c.storedAt.constEnd();
        if (known != c.storedAt.constEnd()) {
            place = *known;
        } else {
            place.first = int(c.lineNames.indexOf(QLatin1String(field)));
            place.second = t.fieldPos(QLatin1String(stored));
            // A field that is missing is remembered too, as -1, so it is not searched for again on
            // the next line.
            if (c.storedTable == &t) c.storedAt.insert({field, stored}, place);
        }
        const auto [at, pos] = place;
        // A name the buffer lacks is skipped, so a field list may name columns that only one side
        // has.
        if (at < 0) continue;
        // A field the table lacks reads as the type's blank.
        switch (c.lineTypes.at(at)) {
        case db::FieldType::Alpha:
            row[at] = pos < 0 ? QString() : t.fieldByPos(pos).asString();
            break;
        case db::FieldType::Number:
            row[at] = pos < 0 ? 0.0 : t.fieldByPos(pos).asFloat();
            break;
        case db::FieldType::Logical:
            row[at] = pos < 0 ? false : t.fieldByPos(pos).asBoolean();
            break;
        default:
            row[at] = pos < 0 ? 0 : int(t.fieldByPos(pos).asInteger());
        }
    }
    return row;
}

// With purchase account "2040" and suffix "1" the result is "20401" if it exists, else "2040",
// else the fallback. A department's own stock account that does not exist goes straight to the
// fallback, without trying the purchase account.
QString OpenReturn::stockAccount(const QString &purchaseAccount, const std::function<bool(const QString &)> &exists,
                                 const QString &fallback) const {
    QString stock = departmentStockAccount;
    if (stock.isEmpty()) {
        const QString own = purchaseAccount + departmentSuffix;
        stock = exists(own) ? own : purchaseAccount;
    }
    return exists(stock) ? stock : fallback;
}

QHash<int, QString> OpenReturn::invoiceDebtAccounts(const QSet<int> &invoices) const {
    QHash<int, QString> out;
    db::Table t(dataFolder_, QString::fromLatin1(headerTable_));
    t.open(db::OpenMode::ReadOnly);
    // An invoice not found gets no entry, so callers have to allow for a missing key.
    for (const int invoice : invoices)
        if (t.findKey({invoice})) out.insert(invoice, t.field(QStringLiteral("BSask")).asString().trimmed());
    return out;
}

OpenReturn::InvoiceHeader OpenReturn::takeInvoiceHeader(int invoice, int partner,
                                                        const std::function<void(db::Table &)> &readSide) {
    Header h;
    {
        db::Table t(dataFolder_, QString::fromLatin1(headerTable_));
        t.open(db::OpenMode::ReadOnly);
        if (!t.findKey({invoice})) return InvoiceHeader::Missing;
        readHeader(t, h);
        readSide(t);
    }
    // These four are set for a Refused invoice as well; the contract and department change only
    // when it is Taken, and Missing changes nothing.
    debtAccount = h.BSask.trimmed();
    currency = h.VKodas;
    units = h.Vkiekis == 0 ? 1 : h.Vkiekis;
    rate = h.Vkursas == 0 ? 1 : h.Vkursas;
    // Dates are compared as text, which works because yyyy.mm.dd puts the year first and pads with
    // zeros. An invoice of the return's own date passes.
    if (h.TPoz.trimmed() != QLatin1String("T") || h.TpKodas != partner || h.FaktD > date ||
        h.Tipas.trimmed() == QLatin1String("G"))
        return InvoiceHeader::Refused;
    contract = h.Sutartis;
    // A department already chosen for the return is kept.
    if (department == 0 && h.PKodas != 0) LeaveDepartment(h.PKodas);
    return InvoiceHeader::Taken;
}

bool OpenReturn::guarded(const core::Answers &by, bool save, const std::function<void()> &beforeCommit) {
    // A refused or failed save or delete says why, and only that.
    std::optional<QString> abort;
    try {
        if (writeBody(save, by, beforeCommit, abort)) return true;
        // Stopped without an abort text: nothing is shown here.
        if (!abort) return false;
    } catch (const db::DbError &e) {
        by.show(SaveFailureAsk(e));
        return false;
    }
    by.show(core::Ask::refusal(0, *abort));
    return false;
}

bool OpenReturn::SaveReturn(const core::Answers &by, const std::function<void()> &beforeCommit) {
    return guarded(by, true, beforeCommit);
}

// Differs from SaveReturn only in the flag, so a refused delete and a database error are reported
// the same way.
bool OpenReturn::DeleteReturn(const core::Answers &by, const std::function<void()> &beforeCommit) {
    return guarded(by, false, beforeCommit);
}

}  // namespace documents
