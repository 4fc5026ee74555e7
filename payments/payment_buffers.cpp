/*
 * Keeps the rows being edited for a receipt or a payment in work tables of their own, created by
 * each buffer's constructor and dropped by its destructor. BufferKind chooses the table layout,
 * and fields are reached by name, so one set of read and write routines serves both kinds.
 * PaidRowsBuffer also holds its rows in memory after the first read, and each of its writes brings
 * that copy into line with the table. AccountLinesBuffer has no such copy: it reads the table on
 * every call and replaces its content as a whole. The free functions at the end merge and name
 * account rows in memory before they are written.
 */
#include "payments/payment_buffers.h"

#include "core/text_helpers.h"
#include "ddf/names.h"
#include "payments/payment_internal.h"
#include "platform/db/folder.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"

#include <QSet>

#include <algorithm>

namespace payments {

using namespace detail;

namespace {

using db::FieldType;

db::FieldDef F(const char *name, FieldType type, int size = 0) { return {QString::fromLatin1(name), type, size, false}; }

// Uniqueness follows `primary`, so a secondary index accepts rows with equal keys.
db::IndexDef index(const char *name, const QStringList &fields, bool primary = false, bool noCase = false) {
    db::IndexDef i;
    i.name = QString::fromLatin1(name);
    i.fields = fields;
    i.primary = primary;
    i.unique = primary;
    i.caseInsensitive = noCase;
    return i;
}

// ApiDok.db of the receipt and APMDOK.DB of the payment.
db::TableDef paidRowsDef(BufferKind kind) {
    const bool receipt = kind == BufferKind::Receipt;
    db::TableDef d;
    d.fields = {F("Nr", FieldType::AutoInc),
                F("Data", FieldType::Alpha, 10),
                F("Tfaktnr", FieldType::Alpha, receipt ? 15 : 35),
                F("Skola", FieldType::Number),
                F(kMokSumaField, FieldType::Number),
                F("Tekstas", FieldType::Alpha, 60),
                F("Faktnr", FieldType::Integer),
                F("Poz", FieldType::Alpha, 1),
                F("Bsask", FieldType::Alpha, 10),
                F("Vkodas", FieldType::Integer),
                F("Vkursas", FieldType::Number),
                F("Pkodas", FieldType::Integer)};
    // Both kinds end up with the same fields apart from the receipt's Sutartis; only the order
    // differs, which does not matter to readRow and writeRow because they go by name.
    if (receipt) d.fields << F("KursoSask", FieldType::Alpha, 10) << F("KursoPasikeit", FieldType::Number)
                          << F("MoksumaLt", FieldType::Number) << F("SkolaDokVal", FieldType::Number)
                          << F("MoksumDokVal", FieldType::Number) << F("IStraipsnis", FieldType::Alpha, 10)
                          << F("Projekt", FieldType::Short) << F("Objekt", FieldType::Short)
                          << F("MokamaSumaLt", FieldType::Number) << F("Sutartis", FieldType::Integer);
    else d.fields << F("IStraipsnis", FieldType::Alpha, 10) << F("KursoSask", FieldType::Alpha, 10)
                  << F("KursoPasikeit", FieldType::Number) << F("MoksumaLt", FieldType::Number)
                  << F("SkolaDokVal", FieldType::Number) << F("MoksumDokVal", FieldType::Number)
                  << F("Projekt", FieldType::Short) << F("Objekt", FieldType::Short)
                  << F("MokamaSumaLt", FieldType::Number);
    // The index made from these is named after three fields but covers all five parts of a share,
    // the same five that PaidRow::sameShare compares. It is not unique, so the table itself does
    // not refuse a second row for a share.
    const QStringList share{QStringLiteral("Faktnr"), QStringLiteral("Pkodas"), QStringLiteral("Projekt"),
                            QStringLiteral("Objekt"), QStringLiteral("Istraipsnis")};
    d.indexes = {index("Nr", {QStringLiteral("Nr")}, true), index("Data", {QStringLiteral("Data")}, false, true),
                 index("Faktnr;Projekt;Objekt", share, false, true)};
    if (!receipt) d.indexes << index("TFaktnr", {QStringLiteral("TFaktnr")}, false, true);
    return d;
}

// IplBuh.db of the receipt and MokBuh.db of the payment.
db::TableDef accountRowsDef(BufferKind kind) {
    // The receipt's rows are identified by Nr, so its account index may hold equal keys. In the
    // payment's table the five account fields are themselves the primary key, so rows meant for it
    // must already be merged by that key, as addToAccountRows does.
    db::TableDef d;
    if (kind == BufferKind::Receipt) {
        d.fields = {F("Nr", FieldType::AutoInc),       F("Saskaita", FieldType::Alpha, 10),
                    F("Ksask", FieldType::Alpha, 10),  F("Pkodas", FieldType::Integer),
                    F("Projekt", FieldType::Short),    F("Objekt", FieldType::Short),
                    F("Pavadinimas", FieldType::Alpha, 50), F("Dsuma", FieldType::Number),
                    F("Ksuma", FieldType::Number)};
        d.indexes = {index("Nr", {QStringLiteral("Nr")}, true),
                     index("Saskaita;Pkodas",
                           {QStringLiteral("Saskaita"), QStringLiteral("Ksask"), QStringLiteral("Pkodas"),
                            QStringLiteral("Projekt"), QStringLiteral("Objekt")},
                           false, true)};
    } else {
        d.fields = {F("Saskaita", FieldType::Alpha, 10), F("Projekt", FieldType::Short),
                    F("Objekt", FieldType::Short),       F("Pkodas", FieldType::Short),
                    F("Ksask", FieldType::Alpha, 10),    F("Pavadinimas", FieldType::Alpha, 50),
                    F("Dsuma", FieldType::Number),       F("Ksuma", FieldType::Number)};
        d.indexes = {index("Saskaita;Projekt;Objekt",
                           {QStringLiteral("Saskaita"), QStringLiteral("Projekt"), QStringLiteral("Objekt"),
                            QStringLiteral("Pkodas"), QStringLiteral("Ksask")},
                           true, true)};
    }
    return d;
}

// Takes a new time tag until no table in the folder has the name, which lets several windows keep
// their buffers in one work folder.
QString freeName(const QString &folder, const QString &prefix) {
    QString name;
    do {
        name = prefix + core::TimeTag() + QStringLiteral(".db");
    } while (db::Folder::tableExists(folder, name));
    return name;
}


// storedAvans has no column, so a row read from the table keeps its default of -1.
void readRow(db::Table &t, PaidRow &r) {
    r.Nr = int(t.field(tableName("Nr")).asInteger());
    r.Data = t.field(tableName("Data")).asString();
    r.Tfaktnr = t.field(tableName("Tfaktnr")).asString();
    r.Skola = t.field(tableName("Skola")).asFloat();
    r.MokSuma = t.field(tableName(kMokSumaField)).asFloat();
    r.Tekstas = t.field(tableName("Tekstas")).asString();
    r.Faktnr = int(t.field(tableName("Faktnr")).asInteger());
    r.Poz = t.field(tableName("Poz")).asString();
    r.Bsask = t.field(tableName("Bsask")).asString();
    r.Vkodas = int(t.field(tableName("Vkodas")).asInteger());
    r.Vkursas = t.field(tableName("Vkursas")).asFloat();
    r.Pkodas = int(t.field(tableName("Pkodas")).asInteger());
    r.KursoSask = t.field(tableName("KursoSask")).asString();
    r.KursoPasikeit = t.field(tableName("KursoPasikeit")).asFloat();
    r.MoksumaLt = t.field(tableName("MoksumaLt")).asFloat();
    r.SkolaDokVal = t.field(tableName("SkolaDokVal")).asFloat();
    r.MoksumDokVal = t.field(tableName("MoksumDokVal")).asFloat();
    r.IStraipsnis = t.field(tableName("IStraipsnis")).asString();
    r.Projekt = int(t.field(tableName("Projekt")).asInteger());
    r.Objekt = int(t.field(tableName("Objekt")).asInteger());
    r.MokamaSumaLt = t.field(tableName("MokamaSumaLt")).asFloat();
    // Only the receipt's table has this field; a payment's row keeps 0.
    if (t.hasField(tableName("Sutartis"))) r.Sutartis = int(t.field(tableName("Sutartis")).asInteger());
}

// Empty text is written as an empty QVariant, not as a string of length zero.
void setText(db::Table &t, const char *f, const QString &v) { t.field(tableName(f)).setValue(v.isEmpty() ? QVariant() : QVariant(v)); }

// Writes every column, Nr included: the buffer hands out the numbers itself instead of waiting for
// the AutoInc field. The table must already be in edit or insert state, which the callers'
// EditGuard sees to.
void writeRow(db::Table &t, const PaidRow &r) {
    t.field(tableName("Nr")).setAsInteger(r.Nr);
    setText(t, "Data", r.Data);
    setText(t, "Tfaktnr", r.Tfaktnr);
    t.field(tableName("Skola")).setAsFloat(r.Skola);
    t.field(tableName(kMokSumaField)).setAsFloat(r.MokSuma);
    setText(t, "Tekstas", r.Tekstas);
    t.field(tableName("Faktnr")).setAsInteger(r.Faktnr);
    setText(t, "Poz", r.Poz);
    setText(t, "Bsask", r.Bsask);
    t.field(tableName("Vkodas")).setAsInteger(r.Vkodas);
    t.field(tableName("Vkursas")).setAsFloat(r.Vkursas);
    t.field(tableName("Pkodas")).setAsInteger(r.Pkodas);
    setText(t, "KursoSask", r.KursoSask);
    t.field(tableName("KursoPasikeit")).setAsFloat(r.KursoPasikeit);
    t.field(tableName("MoksumaLt")).setAsFloat(r.MoksumaLt);
    t.field(tableName("SkolaDokVal")).setAsFloat(r.SkolaDokVal);
    t.field(tableName("MoksumDokVal")).setAsFloat(r.MoksumDokVal);
    setText(t, "IStraipsnis", r.IStraipsnis);
    t.field(tableName("Projekt")).setAsInteger(r.Projekt);
    t.field(tableName("Objekt")).setAsInteger(r.Objekt);
    t.field(tableName("MokamaSumaLt")).setAsFloat(r.MokamaSumaLt);
    if (t.hasField(tableName("Sutartis"))) t.field(tableName("Sutartis")).setAsInteger(r.Sutartis);
}

// Compares every stored value except Nr, by which the caller has already matched the rows. Amounts
// are compared exactly, so even the smallest difference counts as a change. A field added to
// PaidRow and writeRow must be added here too, or store() would skip rows in which only that field
// changed.
bool sameRow(const PaidRow &a, const PaidRow &b) {
    return a.Data == b.Data && a.Tfaktnr == b.Tfaktnr && a.Skola == b.Skola && a.MokSuma == b.MokSuma &&
           a.Tekstas == b.Tekstas && a.Faktnr == b.Faktnr && a.Poz == b.Poz && a.Bsask == b.Bsask &&
           a.Vkodas == b.Vkodas && a.Vkursas == b.Vkursas && a.Pkodas == b.Pkodas && a.KursoSask == b.KursoSask &&
           a.KursoPasikeit == b.KursoPasikeit && a.MoksumaLt == b.MoksumaLt && a.SkolaDokVal == b.SkolaDokVal &&
           a.MoksumDokVal == b.MoksumDokVal && a.IStraipsnis == b.IStraipsnis && a.Projekt == b.Projekt &&
           a.Objekt == b.Objekt && a.MokamaSumaLt == b.MokamaSumaLt && a.Sutartis == b.Sutartis;
}

// Ignores outer spaces as well as case, so " ab" equals "AB".
bool sameKeyText(const QString &a, const QString &b) {
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

}  // namespace

// The four numbers must be equal; the item goes through sameKeyText, so an item of spaces matches
// an empty one.
bool PaidRow::sameShare(int faktnr, int pkodas, int projekt, int objekt, const QString &item) const {
    return Faktnr == faktnr && Pkodas == pkodas && Projekt == projekt && Objekt == objekt &&
           sameKeyText(IStraipsnis, item);
}

// ---------------------------------------------------------------- paid rows

PaidRowsBuffer::PaidRowsBuffer(BufferKind kind, const QString &workFolder) : kind_(kind), folder_(workFolder) {
    // The name is settled before the table is made, and it stays the same for the buffer's
    // lifetime; each method opens the table anew by folder and name.
    table_ = freeName(folder_, kind == BufferKind::Receipt ? QStringLiteral("ApiDok") : QStringLiteral("ApmDok"));
    db::Folder::createTable(folder_, table_, paidRowsDef(kind));
}

// A database error must not leave the destructor, since an exception escaping from it would end
// the program.
PaidRowsBuffer::~PaidRowsBuffer() {
    try {
        db::Folder::dropTable(folder_, table_);
    } catch (const db::DbError &) {
        // The clean-up of the work folder removes it later.
    }
}

namespace {

// Data is compared as text and Nr settles equal dates: rows (B, 1), (A, 3), (A, 2) come out with
// Nr 2, 3, 1.
void inListOrder(QList<PaidRow> &rows) {
    std::stable_sort(rows.begin(), rows.end(), [](const PaidRow &a, const PaidRow &b) {
        return a.Data != b.Data ? a.Data < b.Data : a.Nr < b.Nr;
    });
}

}  // namespace

// Only the first call reads the table; later ones return a copy of rows_, so changing the result
// does not touch the buffer. An empty list in rows_ counts as loaded, unlike an unset one.
QList<PaidRow> PaidRowsBuffer::rows() const {
    if (rows_) return *rows_;
    db::Table t(folder_, table_);
    t.open(db::OpenMode::ReadOnly);
    QList<PaidRow> out;
    for (t.first(); !t.eof(); t.next()) {
        PaidRow r;
        readRow(t, r);
        out << r;
    }
    inListOrder(out);
    rows_ = out;
    return out;
}

int PaidRowsBuffer::count() const { return int(rows().size()); }

// Nr 0 in the result means "not found", which the setters below test. Asking for 0 or a negative
// number therefore gives an empty row as well.
PaidRow PaidRowsBuffer::row(int nr) const {
    for (const PaidRow &r : rows())
        if (r.Nr == nr && nr > 0) return r;
    return PaidRow();
}

// Works out the difference between the given rows and those held so far, and writes just that. The
// list in memory is replaced only after the commit, so an exception on the way leaves rows_ as it
// was, though new rows in the caller's list may already have their Nr.
void PaidRowsBuffer::store(QList<PaidRow> &rows) {
    QHash<int, PaidRow> stored;
    for (const PaidRow &r : this->rows()) stored.insert(r.Nr, r);
    db::Transaction tx{db::Transaction::Deferred{}};
    db::Table t(folder_, table_);
    t.open();
    int next = 1;
    // New numbers start above the highest stored one: with 1, 2 and 5 stored, new rows get 6 and
    // 7. This is done before anything is removed, so a new row cannot take the number of a row
    // that this same call drops.
    for (auto it = stored.cbegin(); it != stored.cend(); ++it) next = std::max(next, it.key() + 1);
    QSet<int> kept;
    for (PaidRow &r : rows) {
        // A row counts as existing only if its Nr is among the stored ones; with any other number
        // it is treated as new and renumbered.
        if (r.Nr > 0 && stored.contains(r.Nr)) {
            kept.insert(r.Nr);
            // An unchanged row is already marked as kept, so it is neither rewritten nor removed.
            if (sameRow(r, stored.value(r.Nr))) continue;
            if (!t.findKey({r.Nr})) continue;
            db::EditGuard e(t);
            writeRow(t, r);
            e.post();
            continue;
        }
        r.Nr = next++;
        kept.insert(r.Nr);
        db::EditGuard e(t, db::EditGuard::Start::Insert);
        writeRow(t, r);
        e.post();
    }
    // What was stored but not met in `rows` has been deleted by the caller. Leaving a row out of
    // the list is thus enough to remove it, and a partial list must not be passed.
    for (auto it = stored.cbegin(); it != stored.cend(); ++it)
        if (!kept.contains(it.key()) && t.findKey({it.key()})) t.remove();
    tx.commit();
    // The sorting is done on a copy, because append() relies on the caller's list keeping its
    // order.
    QList<PaidRow> now = rows;
    inListOrder(now);
    rows_ = now;
}

void PaidRowsBuffer::append(PaidRow &row) {
    QList<PaidRow> all = rows();
    // Clearing Nr makes store() insert the row even when it was copied from an existing one.
    row.Nr = 0;
    all << row;
    store(all);
    // The new row is still last in `all`, whatever its date, so its number can be taken from
    // there.
    row.Nr = all.last().Nr;
}

// Writes a single row without comparing it to the stored one. When the table has no row with this
// Nr, nothing is inserted.
void PaidRowsBuffer::update(const PaidRow &row) {
    db::Transaction tx{db::Transaction::Deferred{}};
    db::Table t(folder_, table_);
    t.open();
    if (t.findKey({row.Nr})) {
        db::EditGuard e(t);
        writeRow(t, row);
        e.post();
    }
    tx.commit();
    // Rows not loaded yet stay unloaded, and the next rows() reads the new value from the table.
    // Loaded ones are sorted again, as Data may have changed.
    if (rows_) {
        for (PaidRow &r : *rows_)
            if (r.Nr == row.Nr) r = row;
        inListOrder(*rows_);
    }
}

// Changes MokSuma alone; the row's other amounts, such as MoksumaLt and MoksumDokVal, stay as they
// were.
bool PaidRowsBuffer::setAmount(int nr, double amount) {
    PaidRow r = row(nr);
    if (r.Nr == 0) return false;
    r.MokSuma = amount;
    update(r);
    return true;
}

// Replaces all four values together, so the caller passes the present value for each one it wants
// to keep.
bool PaidRowsBuffer::setDimensions(int nr, int department, int project, int object, const QString &item) {
    PaidRow r = row(nr);
    if (r.Nr == 0) return false;
    r.Pkodas = department;
    r.Projekt = project;
    r.Objekt = object;
    r.IStraipsnis = item;
    update(r);
    return true;
}

bool PaidRowsBuffer::setText(int nr, const QString &text) {
    PaidRow r = row(nr);
    if (r.Nr == 0) return false;
    r.Tekstas = text;
    update(r);
    return true;
}

// The other rows keep their numbers, and the order in memory stays valid without sorting. An
// unknown nr changes nothing.
void PaidRowsBuffer::remove(int nr) {
    db::Transaction tx{db::Transaction::Deferred{}};
    db::Table t(folder_, table_);
    t.open();
    if (t.findKey({nr})) t.remove();
    tx.commit();
    if (rows_) rows_->removeIf([nr](const PaidRow &r) { return r.Nr == nr; });
}

void PaidRowsBuffer::clear() {
    db::Folder::emptyTable(folder_, table_);
    // Set to an empty list instead of being reset, so the next rows() need not open the table.
    rows_ = QList<PaidRow>();
}

// ---------------------------------------------------------------- account lines

AccountLinesBuffer::AccountLinesBuffer(BufferKind kind, const QString &workFolder) : kind_(kind), folder_(workFolder) {
    table_ = freeName(folder_, kind == BufferKind::Receipt ? QStringLiteral("IplBuh") : QStringLiteral("MokBuh"));
    db::Folder::createTable(folder_, table_, accountRowsDef(kind));
}

// Holds back database errors for the same reason as the destructor of PaidRowsBuffer.
AccountLinesBuffer::~AccountLinesBuffer() {
    try {
        db::Folder::dropTable(folder_, table_);
    } catch (const db::DbError &) {
        // The clean-up of the work folder removes it later.
    }
}

QList<AccountRow> AccountLinesBuffer::rows() const {
    db::Table t(folder_, table_);
    t.open(db::OpenMode::ReadOnly);
    // The receipt's primary index is Nr, the order of insertion, so the account index has to be
    // chosen for the rows to come by account. The payment's primary key already begins with the
    // account, though it then sorts by project, object and department before Ksask.
    if (kind_ == BufferKind::Receipt) t.setIndex(QStringLiteral("Saskaita;Pkodas"));
    QList<AccountRow> out;
    for (t.first(); !t.eof(); t.next()) {
        AccountRow r;
        r.Saskaita = t.field(tableName("Saskaita")).asString();
        r.Ksask = t.field(tableName("Ksask")).asString();
        r.Pkodas = int(t.field(tableName("Pkodas")).asInteger());
        r.Projekt = int(t.field(tableName("Projekt")).asInteger());
        r.Objekt = int(t.field(tableName("Objekt")).asInteger());
        r.Pavadinimas = t.field(tableName("Pavadinimas")).asString();
        r.Dsuma = t.field(tableName("Dsuma")).asFloat();
        r.Ksuma = t.field(tableName("Ksuma")).asFloat();
        out << r;
    }
    return out;
}

// Emptying and refilling share one transaction, so no half-filled table is committed.
void AccountLinesBuffer::replace(const QList<AccountRow> &rows) {
    db::Transaction tx{db::Transaction::Deferred{}};
    db::Folder::emptyTable(folder_, table_);
    db::Table t(folder_, table_);
    t.open();
    int nr = 0;
    for (const AccountRow &r : rows) {
        db::EditGuard e(t, db::EditGuard::Start::Insert);
        // Only the receipt's table has Nr; it is counted from 1 again on each call, so it gives
        // the place in `rows` and does not identify a line over time.
        if (kind_ == BufferKind::Receipt) t.field(tableName("Nr")).setAsInteger(++nr);
        setText(t, "Saskaita", r.Saskaita);
        setText(t, "Ksask", r.Ksask);
        t.field(tableName("Pkodas")).setAsInteger(r.Pkodas);
        t.field(tableName("Projekt")).setAsInteger(r.Projekt);
        t.field(tableName("Objekt")).setAsInteger(r.Objekt);
        setText(t, "Pavadinimas", r.Pavadinimas);
        t.field(tableName("Dsuma")).setAsFloat(r.Dsuma);
        t.field(tableName("Ksuma")).setAsFloat(r.Ksuma);
        e.post();
    }
    tx.commit();
}

void AccountLinesBuffer::clear() { db::Folder::emptyTable(folder_, table_); }

// Debit and credit add up separately and are not set off against each other: a row with debit 100
// that receives credit 40 holds 100 and 40.
void addToAccountRows(QList<AccountRow> &rows, const AccountRow &key, double debit, double credit) {
    for (AccountRow &r : rows) {
        if (sameKeyText(r.Saskaita, key.Saskaita) && sameKeyText(r.Ksask, key.Ksask) && r.Pkodas == key.Pkodas &&
            r.Projekt == key.Projekt && r.Objekt == key.Objekt) {
            r.Dsuma += debit;
            r.Ksuma += credit;
            return;
        }
    }
    // The amounts inside `key` are ignored, but its name is carried into the new row.
    AccountRow r = key;
    r.Dsuma = debit;
    r.Ksuma = credit;
    rows << r;
}

// Overwrites Pavadinimas in every row, including names already filled in.
void nameAccounts(const QString &dataFolder, QList<AccountRow> &rows, const QString &missingName) {
    QHash<QString, QString> names;
    db::Table sask(dataFolder, tableName(ddf::SASK::table_));
    sask.open(db::OpenMode::ReadOnly);
    for (AccountRow &r : rows) {
        const QString key = r.Saskaita.trimmed();
        // A missing account is remembered under missingName too, so it is searched for once,
        // however many rows use it.
        if (!names.contains(key))
            names.insert(key, sask.findKey({key}) ? sask.fieldByPos(1).asString() : missingName);
        r.Pavadinimas = names.value(key);
    }
}

}  // namespace payments
