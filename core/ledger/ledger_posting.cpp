#include "core/ledger/ledger_posting.h"

#include "core/ledger/posting_batch.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/lock_wait.h"
#include "core/rounding.h"
#include "core/session_state.h"
#include "core/stamp_day.h"
#include "ddf/names.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"

#include <QHash>

#include <array>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace core {

namespace {

double round2(double v) { return RoundToDecimals(2, v); }

// The positions of named fields in a table, found once and checked by name
// at each use (a structure change moves them).
template <size_t N>
class FieldPositions {
public:
    explicit FieldPositions(const char *const (&names)[N]) {
        for (size_t i = 0; i < N; ++i)
            names_[i] = QLatin1String(names[i]);
    }
    const std::array<int, N> &in(const db::Table &t) {
        const QList<db::FieldDef> &fields = t.def().fields;
        bool same = true;
        // The name as written is the usual case; any case of it counts.
        for (size_t i = 0; i < N && same; ++i)
            same = at_[i] >= 0 && at_[i] < fields.size() &&
                   (fields[at_[i]].name == names_[i] ||
                    fields[at_[i]].name.compare(names_[i], Qt::CaseInsensitive) == 0);
        if (!same)
            for (size_t i = 0; i < N; ++i)
                at_[i] = t.fieldPos(names_[i]);
        return at_;
    }

private:
    std::array<QLatin1String, N> names_;
    std::array<int, N> at_{};
};

// The department of a turnover row: 0 when empty or not a number.
int departmentNumber(const QString &text) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : 0;
}

QString projectOf(const QString &projekt) {
    if (projekt.isEmpty() && companySettings().Pirkimai_Projektas == QLatin1String("0"))
        return QStringLiteral("0");
    return projekt;
}

// Stands the cursor on the month's turnover row for its edit, a new row when
// missing, and gives its two sides.
void openTurnover(db::Table &t, const QString &bsask, const QString &month, int pkodas, const QString &projekt,
                  const QString &objekt, double *ds, double *ks) {
    const QVariantList key{bsask, month, pkodas, projekt, objekt};
    if (t.findKey(key)) {
        // A turnover that cannot be adjusted would drift from its lines: the
        // whole save is refused instead.
        if (WaitForRecordUnlock(t))
            throw db::DbError(db::ErrorCode::RecordLocked, QString::fromUtf8(kRecordLockedMessage));
        t.edit();
    } else {
        t.insert();
        t.field(ddf::dkapm::Bsask).setValue(bsask);
        t.field(ddf::dkapm::Data).setValue(month);
        t.field(ddf::dkapm::Pkodas).setValue(pkodas);
        t.field(ddf::dkapm::Projekt).setValue(projekt);
        t.field(ddf::dkapm::Objekt).setValue(objekt);
    }
    *ds = t.field(ddf::dkapm::Dsuma).asFloat();
    *ks = t.field(ddf::dkapm::Ksuma).asFloat();
}

// One signed amount on one side; both sides stored rounded.
void moveTurnover(double *ds, double *ks, bool debit, double amount) {
    (debit ? *ds : *ks) += amount;
    *ds = round2(*ds);
    *ks = round2(*ks);
}

void closeTurnover(db::Table &t, double ds, double ks) {
    t.field(ddf::dkapm::Dsuma).setValue(ds);
    t.field(ddf::dkapm::Ksuma).setValue(ks);
    t.post();
}


// A department code given as text: its number; a text that is none stops
// the save as a conversion error.
int departmentKey(const QString &text) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (!ok)
        throw db::DbError(db::ErrorCode::ConvertError,
                          QStringLiteral("Department code %1 is not a number").arg(text.trimmed()));
    return n;
}

// A header's department field set in the row when a code is given (and the
// structure has the field).
void setDepartmentCode(const db::Table &h, QVariantList &row, const char *field, const QString &code) {
    if (code.trimmed().isEmpty())
        return;
    const int at = h.fieldPos(QLatin1String(field));
    if (at >= 0)
        row[at] = departmentKey(code);
}

// Appends the row unless a stored row has its primary key: then the cursor
// stands on that row and the answer is false. A value that does not convert
// for a new row fails as the append fails.
bool appendUnlessKeyExists(db::Table &t, const QVariantList &row, const QVariantList &key) {
    try {
        t.appendRecord(row);
        return true;
    } catch (const db::DbError &e) {
        if (e.code() != db::ErrorCode::KeyViolation && e.code() != db::ErrorCode::ConvertError)
            throw;
        if (!t.findKey(key)) {
            if (e.code() == db::ErrorCode::KeyViolation)
                throw db::DbError(db::ErrorCode::KeyViolation,
                                  QStringLiteral("%1: a key violation without a stored key").arg(e.message()));
            throw;
        }
        return false;
    }
}

// The Buh1 row of a header as a posting writes it.
QVariantList headerRow(const db::Table &h, const OperationHeader &hv) {
    QVariantList row(h.fieldCount());
    static const char *const names[] = {ddf::Buh1::Dtip,   ddf::Buh1::Dnum,  ddf::Buh1::Odata,
                                        ddf::Buh1::Rdata,  ddf::Buh1::Koment, ddf::Buh1::Dvieta,
                                        ddf::Buh1::Kdata,  ddf::Buh1::Dokumentas, ddf::Buh1::Rpoz};
    static FieldPositions positions(names);
    const auto &at = positions.in(h);
    const QVariant values[] = {hv.Dtip, hv.Dnum, hv.Odata, hv.Rdata, hv.Koment, session().userId, stampDay(),
                               hv.Dokumentas, session().expenseItem.trimmed().toInt()};
    for (size_t i = 0; i < at.size(); ++i)
        row[at[i]] = values[i];
    setDepartmentCode(h, row, ddf::Buh1::Pkodas, hv.Pkodas);
    setDepartmentCode(h, row, ddf::Buh1::Iskur, hv.Iskur);
    return row;
}

// A buh2 row of an entry line (its amount rounded) and its key.
struct LineRow {
    QVariantList row, key;
    QString dept;  // the department code as given, trimmed
    QVariant deptKey;
    QString projekt;
};

LineRow lineRow(const db::Table &l, int Dtip, int Dnum, const QString &Bsask, const QString &Tekstas,
                const QString &Pkodas, int Sapoz, const QString &Rdata, double Suma, const QString &Projekt,
                const QString &Objekt) {
    LineRow r;
    r.projekt = projectOf(Projekt);
    r.dept = Pkodas.trimmed();
    if (!r.dept.isEmpty()) {
        bool ok = false;
        r.deptKey = r.dept.toInt(&ok);
        if (!ok)
            throw db::DbError(db::ErrorCode::ConvertError,
                              QStringLiteral("Department code %1 is not a number").arg(r.dept));
    }
    r.row = QVariantList(l.fieldCount());
    static const char *const names[] = {ddf::buh2::Dtip,  ddf::buh2::Dnum,    ddf::buh2::Bsask, ddf::buh2::Tekstas,
                                        ddf::buh2::Sapoz, ddf::buh2::Rdata,   ddf::buh2::Projekt,
                                        ddf::buh2::Objekt, ddf::buh2::Suma,   ddf::buh2::Pkodas};
    static FieldPositions positions(names);
    const auto &at = positions.in(l);
    const QVariant values[] = {Dtip, Dnum, Bsask, Tekstas, Sapoz, Rdata, r.projekt, Objekt, round2(Suma), r.deptKey};
    for (size_t i = 0; i < at.size(); ++i)
        r.row[at[i]] = values[i];
    r.key = {Dtip, Dnum, Sapoz, Bsask, r.deptKey, Tekstas, r.projekt, Objekt};
    return r;
}

// Adds the amount to the stored line the cursor stands on; what the line moved.
double addToStoredLine(db::Table &l, const LineRow &r, double amount) {
    l.edit();
    db::Field sum = l.field(ddf::buh2::Suma);
    const double before = sum.asFloat();
    const double after = round2(before + amount);
    sum.setValue(after);
    if (!r.dept.isEmpty())
        l.field(ddf::buh2::Pkodas).setValue(r.deptKey);
    l.post();
    return after - before;
}

}  // namespace

// The month turnover rows of the cached tables' folder. Inside a write
// transaction a row is found by its key through one kept statement, held as
// an edit would hold it (the same wait while another station has it), and
// its two sums written by row id through another: the cursor's find, edit
// and post read and convert far more for the same two numbers. Outside a
// transaction the cursor's edit keeps the record locked while it writes.
class TurnoverWriter {
public:
    explicit TurnoverWriter(CachedTables &tables) : tables_(tables) {}

    // Moves (debit, amount) in order onto the row of the key, appending the
    // row when missing; both sides stored rounded after each move.
    void move(const QString &bsask, const QString &month, int pkodas, const QString &projekt, const QString &objekt,
              const std::pair<bool, double> *moves, qsizetype n) {
        bool opened = false;
        db::Table &t = tables_.table(CachedDkapm, &opened);
        if (!db::inTransaction()) {
            double ds = 0, ks = 0;
            openTurnover(t, bsask, month, pkodas, projekt, objekt, &ds, &ks);
            for (qsizetype i = 0; i < n; ++i)
                moveTurnover(&ds, &ks, moves[i].first, moves[i].second);
            closeTurnover(t, ds, ks);
            return;
        }
        if (opened || !find_)
            prepare(t);
        // The key as the cursor's find converts it: texts cut to their
        // field's size, a blank as the empty text.
        const QString key[] = {bsask, month, projekt, objekt};
        for (int i = 0; i < 4; ++i)
            find_->bindText(textParam_[i], QStringView(key[i]).left(textSize_[i] > 0 ? textSize_[i] : key[i].size()));
        find_->bindInteger(pkodasParam_, pkodas);
        find_->exec();
        qint64 rid = 0;
        double ds = 0, ks = 0;
        if (!find_->eof()) {
            rid = find_->integer(0);
            ds = find_->real(1);
            ks = find_->real(2);
            find_->next();  // past the one row: the statement lets go
        }
        for (qsizetype i = 0; i < n; ++i)
            moveTurnover(&ds, &ks, moves[i].first, moves[i].second);
        if (rid == 0) {
            QVariantList row(t.fieldCount());
            row[at_[0]] = bsask;
            row[at_[1]] = month;
            row[at_[2]] = pkodas;
            row[at_[3]] = projekt;
            row[at_[4]] = objekt;
            row[at_[5]] = ds;
            row[at_[6]] = ks;
            t.appendRecord(row);
            return;
        }
        // A turnover that cannot be adjusted would drift from its lines: the
        // whole save is refused instead.
        if (!t.gotoBookmark({rid}))
            throw db::DbError(db::ErrorCode::NoCurrentRecord, QStringLiteral("Turnover row %1 is gone").arg(rid));
        if (WaitForRecordHold(t))
            throw db::DbError(db::ErrorCode::RecordLocked, QString::fromUtf8(kRecordLockedMessage));
        update_->bindReal(1, ds);
        update_->bindReal(2, ks);
        update_->bindInteger(3, rid);
        update_->exec();
    }

private:
    void prepare(db::Table &t) {
        const QString folder = t.folder();
        find_ = std::make_unique<db::Query>(folder);
        update_ = std::make_unique<db::Query>(folder);
        const db::SqlTable k(folder, QString::fromLatin1(ddf::dkapm::table_), QString());
        static const char *const names[] = {ddf::dkapm::Bsask,  ddf::dkapm::Data,  ddf::dkapm::Pkodas,
                                            ddf::dkapm::Projekt, ddf::dkapm::Objekt, ddf::dkapm::Dsuma,
                                            ddf::dkapm::Ksuma};
        for (int i = 0; i < 7; ++i)
            at_[i] = t.fieldPos(QLatin1String(names[i]));
        // Parameters: 1..4 the texts (Bsask, Data, Projekt, Objekt), 5 Pkodas.
        const int textField[] = {0, 1, 3, 4};
        QStringList where;
        for (int i = 0; i < 4; ++i) {
            where << k.binaryKey(QLatin1String(names[textField[i]])) + QStringLiteral("=?%1").arg(i + 1);
            textParam_[i] = i + 1;
            textSize_[i] = t.def().fields[at_[textField[i]]].size;
        }
        where << k.binaryKey(QLatin1String(ddf::dkapm::Pkodas)) + QStringLiteral("=?5");
        pkodasParam_ = 5;
        find_->prepare(QStringLiteral("SELECT _rid, %1, %2 FROM %3 WHERE %4")
                           .arg(k.field(QLatin1String(ddf::dkapm::Dsuma)), k.field(QLatin1String(ddf::dkapm::Ksuma)),
                                k.from(), where.join(QStringLiteral(" AND "))));
        update_->prepare(QStringLiteral("UPDATE %1 SET %2=?1, %3=?2 WHERE _rid=?3")
                             .arg(k.from(), k.field(QLatin1String(ddf::dkapm::Dsuma)),
                                  k.field(QLatin1String(ddf::dkapm::Ksuma))));
    }

    CachedTables &tables_;
    std::unique_ptr<db::Query> find_, update_;
    std::array<int, 7> at_{};
    int textParam_[4] = {};
    int textSize_[4] = {};
    int pkodasParam_ = 0;
};

LedgerPosting::LedgerPosting(const QString &dataFolder)
    : tables_(dataFolder), turnovers_(std::make_unique<TurnoverWriter>(tables_)) {}

LedgerPosting::~LedgerPosting() = default;

void LedgerPosting::CloseLookupTables() {
    tables_.closeAll();
    // Its statements keep the folder in use: made again at the next write.
    turnovers_ = std::make_unique<TurnoverWriter>(tables_);
}

void LedgerPosting::addTurnover(const QString &bsask, const QString &month, int pkodas, const QString &projekt,
                                const QString &objekt, bool debit, double amount) {
    const std::pair<bool, double> m{debit, amount};
    turnovers_->move(bsask, month, pkodas, projekt, objekt, &m, 1);
}

LedgerPosting &ledgerPosting() {
    static LedgerPosting service;
    return service;
}

void LedgerPosting::WriteOperationHeader(int Dtip, int Dnum, const QString &Odata, const QString &Rdata,
                                    const QString &Koment, const QString &Dokumentas) {
    OperationHeader h;
    h.Dtip = Dtip;
    h.Dnum = Dnum;
    h.Odata = Odata;
    h.Rdata = Rdata;
    h.Koment = Koment;
    h.Dokumentas = Dokumentas;
    writeHeader(h);
}

void LedgerPosting::writeHeader(const OperationHeader &hv) {
    db::Table &h = tables_.table(CachedBuh1);
    const QVariantList row = headerRow(h, hv);
    // Most headers are new: the insert itself finds a stored one.
    if (appendUnlessKeyExists(h, row, {hv.Dtip, hv.Dnum}))
        return;
    LastHistoryNumber = copyHeaderToHistory(h);
    h.remove();
    moveLinesToHistory(hv.Dtip, hv.Dnum, LastHistoryNumber);
    h.appendRecord(row);
}

int LedgerPosting::copyHeaderToHistory(db::Table &h) {
    db::Table &bh1 = tables_.table(CachedBh1);
    // By name, so that a field added to the header has its history column
    // as soon as the structure gives it one.
    QVariantList row(bh1.fieldCount());
    for (int i = 0; i < h.fieldCount(); ++i) {
        const int to = bh1.fieldPos(h.def().fields[i].name);
        if (to > 0)
            row[to] = h.fieldByPos(i).value();
    }
    const QDateTime when = now();
    row[bh1.fieldPos(QLatin1String(ddf::bh1::Vartotojas))] = session().userId;
    row[bh1.fieldPos(QLatin1String(ddf::bh1::KeitData))] = when.date();
    row[bh1.fieldPos(QLatin1String(ddf::bh1::KeitLaikas))] = when.time().toString(QStringLiteral("HH:mm:ss"));
    bh1.insert();
    for (int i = 1; i < row.size(); ++i)
        if (!row[i].isNull())
            bh1.fieldByPos(i).setValue(row[i]);
    bh1.post();
    return int(bh1.fieldByPos(0).asInteger());
}

void LedgerPosting::ReplaceOperation(const OperationHeader &hv, const QList<OperationLine> &lines,
                                     HeaderFields fields, bool mustExist) {
    db::Table &h = tables_.table(CachedBuh1);
    const bool exists = h.findKey({hv.Dtip, hv.Dnum});
    if (!exists && mustExist)
        throw db::DbError(db::ErrorCode::NoCurrentRecord, QString::fromUtf8(kOperationGoneMessage));

    if (fields == HeaderFields::Posting) {
        writeHeader(hv);
    } else {
        const auto setCardFields = [&] {
            h.field(ddf::Buh1::Otip).setValue(hv.Dtip == 1 && hv.Otip == 1 ? QVariant(1) : QVariant());
            h.field(ddf::Buh1::Odata).setValue(hv.Odata);
            h.field(ddf::Buh1::Rdata).setValue(hv.Rdata);
            h.field(ddf::Buh1::Koment).setValue(hv.Koment);
            h.field(ddf::Buh1::Dvieta).setValue(session().userId);
            h.field(ddf::Buh1::Kdata).setValue(stampDay());
            h.field(ddf::Buh1::Dokumentas).setValue(hv.Dokumentas);
            if (!hv.Pkodas.trimmed().isEmpty())
                h.field(ddf::Buh1::Pkodas).setValue(departmentKey(hv.Pkodas));
            if (!hv.Iskur.trimmed().isEmpty() && h.hasField(QLatin1String(ddf::Buh1::Iskur)))
                h.field(ddf::Buh1::Iskur).setValue(departmentKey(hv.Iskur));
        };
        if (exists) {
            LastHistoryNumber = copyHeaderToHistory(h);
            moveLinesToHistory(hv.Dtip, hv.Dnum, LastHistoryNumber);
            if (!h.findKey({hv.Dtip, hv.Dnum}))
                throw db::DbError(db::ErrorCode::NoCurrentRecord, QString::fromUtf8(kOperationGoneMessage));
            db::EditGuard g(h);
            setCardFields();
            g.post();
        } else {
            db::EditGuard g(h, db::EditGuard::Start::Insert);
            h.field(ddf::Buh1::Dtip).setValue(hv.Dtip);
            h.field(ddf::Buh1::Dnum).setValue(hv.Dnum);
            setCardFields();
            g.post();
        }
    }
    for (const OperationLine &l : lines)
        PostOperationLine(hv.Dtip, hv.Dnum, l.Bsask, l.Tekstas, l.Pkodas, l.Sapoz,
                          l.Rdata.isEmpty() ? hv.Rdata : l.Rdata, l.Suma, l.Projekt, l.Objekt);
}

bool LedgerPosting::RemoveOperation(int Dtip, int Dnum) {
    db::Table &h = tables_.table(CachedBuh1);
    if (!h.findKey({Dtip, Dnum})) {
        // Lines without a header still leave the book and its turnovers.
        moveLinesToHistory(Dtip, Dnum, 0);
        return false;
    }
    LastHistoryNumber = copyHeaderToHistory(h);
    h.remove();
    moveLinesToHistory(Dtip, Dnum, LastHistoryNumber);
    return true;
}

void LedgerPosting::PostOperationLine(int Dtip, int Dnum, const QString &Bsask, const QString &Tekstas,
                                 const QString &Pkodas, int Sapoz, const QString &Rdata, double Suma,
                                 const QString &Projekt, const QString &Objekt) {
    db::Table &l = tables_.table(CachedBuh2);
    const LineRow r = lineRow(l, Dtip, Dnum, Bsask, Tekstas, Pkodas, Sapoz, Rdata, Suma, Projekt, Objekt);
    // The turnover moves by exactly what the stored line moved, so that the
    // turnovers keep equal to the sum of the stored (rounded) lines. A new
    // line goes in by the fast path (nothing reads it back here); a line of
    // the same key adds its amount to the stored one.
    double lineChange = round2(Suma);
    if (!appendUnlessKeyExists(l, r.row, r.key))
        lineChange = addToStoredLine(l, r, Suma);

    addTurnover(Bsask, Rdata.left(7), departmentNumber(r.dept), r.projekt, Objekt, Sapoz == 1, lineChange);
}

void LedgerPosting::FlagOperationHeader(int Dtip, int Dnum) {
    db::Table &h = tables_.table(CachedBuh1);
    if (!h.findKey({Dtip, Dnum}))
        return;
    h.edit();
    h.field(ddf::Buh1::Rpoz).setValue(1);
    h.post();
}

void LedgerPosting::MoveOperationLinesToHistory(int Dtip, int Dnum) {
    // Lines moved on their own belong to no history header: number 0 keeps
    // them out of the closing and renumbering of unrelated history headers.
    moveLinesToHistory(Dtip, Dnum, 0);
}

void LedgerPosting::moveLinesToHistory(int Dtip, int Dnum, int historyNumber) {
    db::Table &l = tables_.table(CachedBuh2);
    db::Table &bh2 = tables_.table(CachedBh2);
    const QVariantList op{Dtip, Dnum};
    if (!l.findKey(op))
        return;
    const int nLine = l.fieldCount();
    while (!l.eof() && l.keyMatches(op)) {
        // bh2: 2 the history number, 3..8 the line's fields 1..6, 9 Rdata, 10 field 8.
        QVariantList row(10);
        row[1] = historyNumber;
        for (int i = 0; i < 6 && i < nLine; ++i)
            row[2 + i] = l.fieldByPos(i).value();
        row[8] = l.field(ddf::buh2::Rdata).value();
        if (nLine > 7)
            row[9] = l.fieldByPos(7).value();
        while (row.size() > bh2.fieldCount())
            row.removeLast();
        bh2.appendRecord(row);

        // Out of the turnover it was added to, so that the turnovers keep
        // equal to the sum of the current lines.
        addTurnover(l.field(ddf::buh2::Bsask).asString(),
                    l.field(ddf::buh2::Rdata).asString().left(7),
                    int(l.field(ddf::buh2::Pkodas).asInteger()),
                    l.field(ddf::buh2::Projekt).asString(), l.field(ddf::buh2::Objekt).asString(),
                    l.field(ddf::buh2::Sapoz).asInteger() == 1, -l.field(ddf::buh2::Suma).asFloat());
        l.remove();
    }
}

// ---------------------------------------------------------------- batch

struct PostingBatch::Impl {
    explicit Impl(const QString &folder) : tables(folder), turnoverRows(tables), posting(folder) {}
    CachedTables tables;
    TurnoverWriter turnoverRows;
    LedgerPosting posting;  // operations stored already
    // A turnover row to move, with its moves in the order the lines came.
    struct Turnover {
        QString bsask, month, projekt, objekt;
        int pkodas = 0;
        QList<std::pair<bool, double>> moves;  // (debit, amount)
    };
    std::vector<Turnover> turnovers;
    QHash<QString, size_t> turnoverAt;

    void move(const QString &bsask, const QString &month, int pkodas, const QString &projekt, const QString &objekt,
              bool debit, double amount) {
        const QString key = bsask + u'\x1f' + month + u'\x1f' + QString::number(pkodas) + u'\x1f' + projekt +
                            u'\x1f' + objekt;
        auto it = turnoverAt.constFind(key);
        size_t at = 0;
        if (it == turnoverAt.cend()) {
            at = turnovers.size();
            turnoverAt.insert(key, at);
            turnovers.push_back(Turnover{bsask, month, projekt, objekt, pkodas, {}});
        } else {
            at = *it;
        }
        turnovers[at].moves.append({debit, amount});
    }
};

PostingBatch::PostingBatch(const QString &dataFolder) : d(std::make_unique<Impl>(dataFolder)) {}

PostingBatch::~PostingBatch() = default;

void PostingBatch::ReplaceOperation(const OperationHeader &hv, const QList<OperationLine> &lines) {
    db::Table &h = d->tables.table(CachedBuh1);
    if (!appendUnlessKeyExists(h, headerRow(h, hv), {hv.Dtip, hv.Dnum})) {
        // Replaced one by one: its history and the turnovers it takes out
        // must meet the turnovers as stored.
        flush();
        d->posting.ReplaceOperation(hv, lines, HeaderFields::Posting);
        return;
    }
    // The lines of one key as one row: its amount added up line by line as
    // the stored line would be, each line's move of the turnover kept.
    db::Table &l = d->tables.table(CachedBuh2);
    struct Group {
        LineRow row;
        QList<int> lines;
    };
    std::vector<Group> groups;
    QHash<QString, size_t> groupAt;
    QList<QString> rdata(lines.size());
    for (int i = 0; i < lines.size(); ++i) {
        const OperationLine &x = lines.at(i);
        rdata[i] = x.Rdata.isEmpty() ? hv.Rdata : x.Rdata;
        LineRow r = lineRow(l, hv.Dtip, hv.Dnum, x.Bsask, x.Tekstas, x.Pkodas, x.Sapoz, rdata[i], x.Suma, x.Projekt,
                            x.Objekt);
        const QString key = QString::number(x.Sapoz) + u'\x1f' + x.Bsask + u'\x1f' +
                            (r.deptKey.isValid() ? QString::number(r.deptKey.toInt()) : QString()) + u'\x1f' +
                            x.Tekstas + u'\x1f' + r.projekt + u'\x1f' + x.Objekt;
        auto it = groupAt.constFind(key);
        if (it == groupAt.cend()) {
            groupAt.insert(key, groups.size());
            groups.push_back(Group{std::move(r), {i}});
        } else {
            groups[*it].lines.append(i);
        }
    }
    QList<double> change(lines.size());
    const int sumAt = l.fieldPos(QLatin1String(ddf::buh2::Suma));
    for (Group &g : groups) {
        double sum = round2(lines.at(g.lines.first()).Suma);
        change[g.lines.first()] = sum;
        for (int k = 1; k < g.lines.size(); ++k) {
            const double after = round2(sum + lines.at(g.lines.at(k)).Suma);
            change[g.lines.at(k)] = after - sum;
            sum = after;
        }
        QVariantList row = g.row.row;
        row[sumAt] = sum;
        if (!appendUnlessKeyExists(l, row, g.row.key)) {
            // A line of the key stored already: each amount added to it.
            for (int i : std::as_const(g.lines))
                change[i] = addToStoredLine(l, g.row, lines.at(i).Suma);
        }
    }
    for (int i = 0; i < lines.size(); ++i) {
        const OperationLine &x = lines.at(i);
        d->move(x.Bsask, rdata[i].left(7), departmentNumber(x.Pkodas.trimmed()), projectOf(x.Projekt), x.Objekt,
                x.Sapoz == 1, change[i]);
    }
}

void PostingBatch::flush() {
    std::vector<Impl::Turnover> pending;
    pending.swap(d->turnovers);
    d->turnoverAt.clear();
    if (pending.empty())
        return;
    for (const Impl::Turnover &x : pending)
        d->turnoverRows.move(x.bsask, x.month, x.pkodas, x.projekt, x.objekt, x.moves.constData(), x.moves.size());
}

void PostingBatch::discard() {
    d->turnovers.clear();
    d->turnoverAt.clear();
}

}  // namespace core
