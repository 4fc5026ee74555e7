/*
 * Holds what the stock documents' windows and saves lean on, between their models and the database
 * layer. A window's lines live in a work table: workTableDef describes it, WorkTables creates and
 * later drops it, and WorkRows reads and writes its rows by the key in position 0. WorkRows opens
 * a new cursor for each call, while KeptReads, AccountChart and LotOrigins keep theirs open for
 * repeated look-ups. A save runs inside RunDocumentSave, which turns a refusal or an engine error
 * into a message and a false result. Numbers on their way to text are rounded by the company's
 * decimals first.
 */
#include "stock/stock_documents.h"

#include "core/asks.h"
#include "core/company_settings.h"
#include "core/lookups/reference_lookups.h"
#include "core/rounding.h"
#include "core/text_helpers.h"
#include "ddf/names.h"
#include "documents/document_error.h"
#include "documents/save_abort.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/row_id_writer.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "stock/lot_read.h"

#include <QHash>
#include <QVarLengthArray>

#include <bit>
#include <cmath>

namespace stock {

namespace {

using namespace ddf;

QString sdTable(const char *t) { return QString::fromLatin1(t); }

// Whether the field holds already what writing `value` stores (an alpha cut
// to its size, an empty text a blank, a number as it is, a box as 0/1). Only
// the fields that change are written: a row rewritten whole rewrites every
// index entry of it too. Any case not listed counts as a change.
bool holdsAlready(const db::FieldDef &f, const QVariant &stored, const QVariant &value) {
    switch (value.typeId()) {
    case QMetaType::QString: {
        if (f.type != db::FieldType::Alpha)
            return false;
        // The cast of constData is valid only because the switch has already matched the type. The
        // cut below is made on a view, without a copy: for an alpha of size 10, a text of 14
        // characters is compared by its first 10.
        QStringView text = *static_cast<const QString *>(value.constData());
        if (f.size > 0 && text.size() > f.size)
            text = text.first(f.size);
        // Decided before the comparison below, so an empty text over a blank field is no change,
        // while over a filled one it is.
        if (text.isEmpty())
            return stored.isNull();
        return stored.typeId() == QMetaType::QString && *static_cast<const QString *>(stored.constData()) == text;
    }
    case QMetaType::Double: {
        const double d = *static_cast<const double *>(value.constData());
        // An infinity or a NaN counts as a change, so no rule is needed here for how such a value
        // is stored.
        if (f.type != db::FieldType::Number || !std::isfinite(d) || stored.typeId() != QMetaType::Double)
            return false;
        // Bit for bit: 0.0 and -0.0 are stored apart.
        return std::bit_cast<quint64>(*static_cast<const double *>(stored.constData())) == std::bit_cast<quint64>(d);
    }
    case QMetaType::Int:
    case QMetaType::LongLong:
        // Int and LongLong are both compared as 64-bit numbers, because a stored integer is
        // accepted here only when it comes back as a LongLong.
        return (f.type == db::FieldType::Integer || f.type == db::FieldType::Short) &&
               stored.typeId() == QMetaType::LongLong && stored.toLongLong() == value.toLongLong();
    case QMetaType::Bool:
        return f.type == db::FieldType::Logical && stored.typeId() == QMetaType::LongLong &&
               stored.toLongLong() == (value.toBool() ? 1 : 0);
    // An invalid QVariant ends here too, so clearing a field is written even when the field is
    // blank already.
    default:
        return false;
    }
}

// Writes the fields of the current row (every one but the key) that change.
void writeChangedFields(db::Table &t, const QVariantList &values) {
    const db::TableDef &def = t.def();
    QVarLengthArray<int, 32> changed;
    // Starts at 1 because position 0 is the key. The list may be shorter than the row: fields past
    // its end keep what they hold. The comparing is finished before the edit below starts, so an
    // unchanged row is never put into edit.
    for (int p = 1; p < values.size(); ++p)
        if (p >= def.fields.size() || !holdsAlready(def.fields.at(p), t.fieldByPos(p).value(), values.at(p)))
            changed.append(p);
    if (changed.isEmpty())
        return;
    db::EditGuard g(t);
    for (int p : changed)
        t.fieldByPos(p).setValue(values.at(p));
    g.post();
}

}  // namespace

// toStdString stores the text as UTF-8 and text() reads it back with fromStdString, so Lithuanian
// letters survive the trip through what().
ENeraLikucio::ENeraLikucio(const QString &text, bool unconfirm)
    : std::runtime_error(text.toStdString()), unconfirm_(unconfirm) {}

QString lotLockedText() { return QStringLiteral("Įrašas užblokuotas"); }
QString noBalanceText(int goods) { return QStringLiteral("Nėra likučio prekės ") + QString::number(goods); }

// ---------------------------------------------------------------- formats

DocFormats DocFormats::company() {
    // The weight decimals are copied, so an object that is kept goes on with the setting in force
    // when it was made.
    DocFormats f;
    f.lots = Formats::company();
    f.weightDecimals = core::companySettings().company.Svoris_Decm;
    return f;
}

double DocFormats::quantity(double v) const { return core::RoundToDecimals(lots.quantityDecimals, v); }
double DocFormats::price(double v) const { return core::RoundToDecimals(lots.priceDecimals, v); }
double DocFormats::salePrice(double v) const { return core::RoundToDecimals(lots.salePriceDecimals, v); }
QString DocFormats::quantityText(double v) const {
    return QString::number(quantity(v), 'f', std::max(0, lots.quantityDecimals));
}
// samePrice compares these texts, so a change here also changes which prices match. With 2
// decimals 1.231 and 1.23 both give "1.23" and count as one price.
QString DocFormats::priceText(double v) const {
    return QString::number(price(v), 'f', std::max(0, lots.priceDecimals));
}
QString DocFormats::salePriceText(double v) const {
    return QString::number(salePrice(v), 'f', std::max(0, lots.salePriceDecimals));
}
QString DocFormats::weightText(double v) const {
    return QString::number(core::RoundToDecimals(weightDecimals, v), 'f', std::max(0, weightDecimals));
}

double round2(double v) { return core::RoundToDecimals(2, v); }
// Two decimals whatever the company's settings are: 12.5 gives "12.50".
QString amountText(double v) { return QString::number(round2(v), 'f', 2); }

// The whole trimmed text must be a number: " 12 " gives 12, while "12a", an empty text or a value
// beyond int gives 0 with ok false. Without ok a caller cannot tell a typed 0 from a wrong entry.
int intOf(const QString &text, bool *ok) {
    bool good = false;
    const int v = text.trimmed().toInt(&good);
    if (ok)
        *ok = good;
    return good ? v : 0;
}

// ---------------------------------------------------------------- counters

QString counterName(int code) {
    // Any code other than kWriteOffCounter gets the movements' name, so a further counter needs a
    // branch of its own here.
    return code == kWriteOffCounter ? QStringLiteral("Nurasymu numeracija") : QStringLiteral("Vid.judejimu numeracija");
}

// Opens the table read-only and makes no row; that is left to keepCounter. The result 0 does not
// tell a missing row from a text that is no number.
qint64 readCounter(const QString &folder, int code) {
    db::Table p(folder, sdTable(param::table_));
    p.open(db::OpenMode::ReadOnly);
    if (!p.findKey({code}))
        return 0;
    bool ok = false;
    const qint64 v = p.field(param::Pav2).asString().trimmed().toLongLong(&ok);
    return ok ? v : 0;
}

// The stored number only goes up: with "17" stored, 15 changes nothing and 18 writes "18". So
// saving a document with an older number does not set the numbering back.
void keepCounter(const QString &folder, int code, qint64 number, bool raise) {
    db::Table p(folder, sdTable(param::table_));
    p.open();
    if (!p.findKey({code})) {
        db::EditGuard row(p, db::EditGuard::Start::Insert);
        p.field(param::Kodas).setAsInteger(code);
        p.field(param::Pavadinimas).setAsString(counterName(code));
        // With raise false Pav2 of the new row is not set, so the row exists without claiming a
        // number as used.
        if (raise)
            p.field(param::Pav2).setAsString(QString::number(number));
        row.post();
        return;
    }
    if (!raise)
        return;
    bool ok = false;
    const qint64 v = p.field(param::Pav2).asString().trimmed().toLongLong(&ok);
    // Compared as numbers, since Pav2 is a text and "9" would sort after "10". A text that is no
    // number counts as 0 and gives way to any positive number.
    if ((ok ? v : 0) < number) {
        db::EditGuard row(p);
        p.field(param::Pav2).setAsString(QString::number(number));
        row.post();
    }
}

// Only the first row of the table is looked at. A table without rows gives an empty text, so
// callers must be ready for no date.
QString postingStartDate(const QString &folder) {
    db::Table s(folder, sdTable(PARDSASK::table_));
    s.open(db::OpenMode::ReadOnly);
    s.first();
    return s.eof() ? QString() : s.field(PARDSASK::Fdata).asString().trimmed();
}

// ---------------------------------------------------------------- accounts

AccountChart::AccountChart(const QString &folder) : folder_(folder) {}
AccountChart::~AccountChart() = default;

// The trimmed text is the key of both the cache and the search, so " 2711" and "2711" are one
// account. A blank text is answered without opening the table. Misses are remembered too: an
// account added later stays unknown to this object.
bool AccountChart::exists(const QString &account) {
    const QString a = account.trimmed();
    if (a.isEmpty())
        return false;
    const auto known = known_.constFind(a);
    if (known != known_.constEnd())
        return *known;
    if (!table_) {
        table_ = std::make_unique<db::Table>(folder_, sdTable(SASK::table_));
        table_->open(db::OpenMode::ReadOnly);
    }
    const bool found = table_->findKey({a});
    known_.insert(a, found);
    return found;
}

KeptReads::KeptReads(const QString &dataFolder) : folder_(dataFolder) {}
KeptReads::~KeptReads() = default;

// The name is lower-cased for the hash, so two spellings of one table share a cursor. Being
// shared, it can be moved by any other caller: read the fields before the next search. The entry
// is filled only after open succeeds, so a failed opening is tried again at the next call. The
// reference stays valid when the hash grows, as the table itself is held by a pointer.
db::Table &KeptReads::table(const QString &name) {
    std::shared_ptr<db::Table> &t = tables_[name.toLower()];
    if (!t) {
        auto opened = std::make_shared<db::Table>(folder_, name);
        opened->open(db::OpenMode::ReadOnly);
        t = std::move(opened);
    }
    return *t;
}

// Made at the first call and owned by this object, so the reference must not be kept beyond it.
// lookups() works the same way.
LotsLeftAtPrice &KeptReads::lotsLeft() {
    if (!lotsLeft_)
        lotsLeft_ = std::make_unique<LotsLeftAtPrice>(folder_);
    return *lotsLeft_;
}

core::ReferenceLookups &KeptReads::lookups() {
    if (!lookups_)
        lookups_ = std::make_unique<core::ReferenceLookups>(folder_);
    return *lookups_;
}

// ---------------------------------------------------------------- work tables

WorkTables::WorkTables(const QString &workFolder) : folder_(workFolder) {}

WorkTables::~WorkTables() {
    // Each drop has a try of its own, so one table that cannot be dropped does not keep the rest
    // from going.
    for (const QString &t : std::as_const(made_)) {
        try {
            db::Folder::dropTable(folder_, t);
        } catch (const db::DbError &) {
            // A table still busy stays for the work folder's clean-up; a
            // destructor must not throw.
        }
    }
}

QString WorkTables::make(const char *prefix, const db::TableDef &def) {
    QString name;
    // Two windows may draw the same time tag; a new one is taken until no table in the folder has
    // the name.
    do {
        name = QString::fromLatin1(prefix) + core::TimeTag() + QStringLiteral(".db");
    } while (db::Folder::tableExists(folder_, name));
    db::Folder::createTable(folder_, name, def);
    // Noted only after the creation succeeded, so the destructor drops just the tables made here.
    made_ << name;
    return name;
}

void WorkTables::empty(const QString &table) { db::Folder::emptyTable(folder_, table); }

// The callback gets the cursor that drives the loop. It may read fields, but moving the cursor
// would make the loop skip or repeat rows.
void WorkRows::readAll(const std::function<void(db::Table &)> &each) const {
    db::Table t(folder_, table_);
    t.open(db::OpenMode::ReadOnly);
    t.readEveryField();  // a buffer row is read whole
    for (t.first(); !t.eof(); t.next())
        each(t);
}

// The callback runs at most once, with the cursor on the row, and the cursor is gone when this
// returns: values must be copied out inside it.
bool WorkRows::readOne(int key, const std::function<void(db::Table &)> &read) const {
    db::Table t(folder_, table_);
    t.open(db::OpenMode::ReadOnly);
    t.readEveryField();
    if (!t.findKey({key}))
        return false;
    read(t);
    return true;
}

int WorkRows::count() const {
    db::Table t(folder_, table_);
    t.open(db::OpenMode::ReadOnly);
    return int(t.recordCount());
}

int WorkRows::append(const QVariantList &values) const {
    db::Table t(folder_, table_);
    t.open();
    t.appendRecord(values);
    // The key is an autoincrement and the cursor runs in key order, so the row just added is the
    // last one and carries its new key.
    t.last();
    return int(t.fieldByPos(0).asInteger());
}

void WorkRows::update(int key, const QVariantList &values) const {
    db::Table t(folder_, table_);
    t.open();
    // A key that is no longer there is passed over without an error.
    if (!t.findKey({key}))
        return;
    writeChangedFields(t, values);
}

void WorkRows::update(const QList<QVariantList> &rows) const {
    if (rows.isEmpty())
        return;
    // The buffer is walked once in its key's order and each row's changed
    // fields written by its row id: a search and a cursor edit per row cost
    // several times the write. A key given twice: its last values (the row
    // reads as it after two writes too).
    QHash<qint64, qsizetype> byKey;
    // A row without any value has no key and is left out. The hash keeps the position in rows, not
    // a copy of the values.
    for (qsizetype i = 0; i < rows.size(); ++i)
        if (!rows.at(i).isEmpty())
            byKey.insert(rows.at(i).first().toLongLong(), i);
    struct Write {
        qint64 rid = 0;
        QList<int> fields;
        QVariantList values;
    };
    QList<Write> writes;
    db::Transaction tr{db::Transaction::Deferred{}};
    db::Table t(folder_, table_);
    t.open();
    t.readEveryField();  // every field of a row is compared
    const db::TableDef &def = t.def();
    // Stops as soon as the last wanted key has been met. Keys that the table does not hold stay in
    // the hash and are ignored.
    for (t.first(); !t.eof() && !byKey.isEmpty(); t.next()) {
        const auto at = byKey.constFind(t.fieldByPos(0).asInteger());
        if (at == byKey.constEnd())
            continue;
        // Taken before the erase, which makes the iterator invalid.
        const QVariantList &values = rows.at(*at);
        byKey.erase(at);
        Write w;
        for (int p = 1; p < values.size(); ++p)
            if (p >= def.fields.size() || !holdsAlready(def.fields.at(p), t.fieldByPos(p).value(), values.at(p))) {
                w.fields << p;
                w.values << values.at(p);
            }
        if (w.fields.isEmpty())
            continue;
        w.rid = t.bookmark().rid;
        // Collected now and written after the walk, so the cursor does not step through rows that
        // are being changed under it.
        writes << w;
    }
    {
        // The writer works on t, so its block ends before t is closed and the transaction
        // committed.
        db::RowIdWriter writer(t);
        for (const Write &w : std::as_const(writes))
            writer.write(w.rid, w.fields, w.values);
    }
    t.close();
    tr.commit();
}

void WorkRows::remove(int key) const {
    db::Table t(folder_, table_);
    t.open();
    if (t.findKey({key}))
        t.remove();
}

void WorkRows::replace(const QList<QVariantList> &rows) const {
    // Deletion and refilling share one transaction: when an append fails, the old rows come back
    // instead of an empty table.
    db::Transaction tr{db::Transaction::Deferred{}};
    db::Query(folder_).exec(QStringLiteral("DELETE FROM ") + db::Folder::sqlName(folder_, table_));
    db::Table t(folder_, table_);
    t.open();
    t.appendRecords(rows);
    t.close();
    tr.commit();
}

// unconfirm must point to a bool; it is cleared first, so only a refusal that asks for it leaves
// it true. Exceptions of other kinds are not caught and reach the caller.
bool RunDocumentSave(const core::Answers &answers, const std::function<void()> &save, bool *unconfirm) {
    *unconfirm = false;
    try {
        save();
        return true;
    } catch (const ENeraLikucio &e) {
        *unconfirm = e.unconfirm();
        documents::TellSaveFailure(answers, e.text());
    } catch (const db::DbError &e) {
        documents::TellSaveFailure(answers, e);
    }
    return false;
}

db::TableDef workTableDef(const char *fields, const QString &primary, const QStringList &secondary) {
    db::TableDef d;
    for (const QString &f : QString::fromLatin1(fields).split(u' ', Qt::SkipEmptyParts)) {
        // "SasD:A10" gives the name SasD, the letter A and size 10; "Nr:+" gives the letter + and
        // size 0. Each entry needs a letter after its colon, since the first character of the type
        // is read without a test.
        const int colon = f.indexOf(u':');
        db::FieldDef fd;
        fd.name = f.left(colon);
        const QString type = f.mid(colon + 1);
        db::fieldTypeFromLetter(type.at(0), &fd.type);
        fd.size = type.size() > 1 ? type.mid(1).toInt() : 0;
        d.fields << fd;
    }
    if (!primary.isEmpty()) {
        db::IndexDef i;
        i.name = primary;
        i.fields = primary.split(u';');
        i.primary = true;
        i.unique = true;
        d.indexes << i;
    }
    for (const QString &s : secondary) {
        db::IndexDef i;
        // A secondary index is named by its fields run together: "Kodas;Kain;Enr" becomes
        // "KodasKainEnr". The primary one keeps its text as written.
        i.name = QString(s).remove(u';');
        i.fields = s.split(u';');
        i.caseInsensitive = true;
        d.indexes << i;
    }
    return d;
}

// ---------------------------------------------------------------- origins

struct LotOrigins::Impl {
    db::Table purchases;
    db::Table movements;
};

// Both tables are opened once and kept, so asking for the origin of many lots costs one search
// each.
LotOrigins::LotOrigins(const QString &folder) : d(std::make_unique<Impl>()) {
    d->purchases.setFolder(folder);
    d->purchases.setTableName(sdTable(pirkim2::table_));
    d->purchases.open(db::OpenMode::ReadOnly);
    d->movements.setFolder(folder);
    d->movements.setTableName(sdTable(pvid2::table_));
    d->movements.open(db::OpenMode::ReadOnly);
    // of() searches by these three values in this order, so the index and the findKey call must be
    // changed together.
    d->movements.setIndexFields(QStringLiteral("Nr;Eilnr;Prkodas"));
}

LotOrigins::~LotOrigins() = default;

Origin LotOrigins::of(const Lot &lot) {
    Origin o;
    // The lot's type decides which table its document number belongs to; without it the number
    // would be searched among the wrong documents.
    if (lot.Dtipas == kPurchaseLots) {
        if (d->purchases.findKey({lot.Dnum, lot.Eilnr, lot.Prkodas})) {
            o.project = int(d->purchases.field(pirkim2::Projekt).asInteger());
            o.object = int(d->purchases.field(pirkim2::Objekt).asInteger());
        }
    } else if (d->movements.findKey({lot.Dnum, lot.Eilnr, lot.Prkodas})) {
        o.project = int(d->movements.field(pvid2::Projekt).asInteger());
        o.object = int(d->movements.field(pvid2::Objekt).asInteger());
    }
    return o;
}

}  // namespace stock
