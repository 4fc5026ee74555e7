#include "core/ledger/ledger_posting.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/lock_wait.h"
#include "core/rounding.h"
#include "core/session_state.h"
#include "ddf/names.h"
#include "platform/db/table.h"

#include <array>
#include <cmath>
#include <limits>

namespace core {

namespace {

double round2(double v) { return RoundToDecimals(2, v); }

// The positions of named fields in a table, found once and checked by name
// at each use (a structure change moves them).
template <size_t N>
class FieldPositions {
public:
    explicit FieldPositions(const char *const (&names)[N]) : names_(names) {}
    const std::array<int, N> &in(const db::Table &t) {
        const QList<db::FieldDef> &fields = t.def().fields;
        bool same = true;
        for (size_t i = 0; i < N && same; ++i)
            same = at_[i] >= 0 && at_[i] < fields.size() &&
                   fields[at_[i]].name.compare(QLatin1String(names_[i]), Qt::CaseInsensitive) == 0;
        if (!same)
            for (size_t i = 0; i < N; ++i)
                at_[i] = t.fieldPos(QLatin1String(names_[i]));
        return at_;
    }

private:
    const char *const (&names_)[N];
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

// Adds a signed amount to one side of a month's turnover row, appending the
// row when missing.
void addTurnover(db::Table &t, const QString &bsask, const QString &month, int pkodas,
                 const QString &projekt, const QString &objekt, bool debit, double amount) {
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
    db::Field d = t.field(ddf::dkapm::Dsuma);
    db::Field k = t.field(ddf::dkapm::Ksuma);
    double ds = d.asFloat(), ks = k.asFloat();
    (debit ? ds : ks) += amount;
    d.setValue(round2(ds));
    k.setValue(round2(ks));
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

}  // namespace

LedgerPosting::LedgerPosting(const QString &dataFolder) : tables_(dataFolder) {}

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
    QVariantList row(h.fieldCount());
    static const char *const names[] = {ddf::Buh1::Dtip,   ddf::Buh1::Dnum,  ddf::Buh1::Odata,
                                        ddf::Buh1::Rdata,  ddf::Buh1::Koment, ddf::Buh1::Dvieta,
                                        ddf::Buh1::Kdata,  ddf::Buh1::Dokumentas, ddf::Buh1::Rpoz};
    static FieldPositions positions(names);
    const auto &at = positions.in(h);
    const QVariant values[] = {hv.Dtip, hv.Dnum, hv.Odata, hv.Rdata, hv.Koment, session().userId, today(),
                               hv.Dokumentas, session().expenseItem.trimmed().toInt()};
    for (size_t i = 0; i < at.size(); ++i)
        row[at[i]] = values[i];
    setDepartmentCode(h, row, ddf::Buh1::Pkodas, hv.Pkodas);
    setDepartmentCode(h, row, ddf::Buh1::Iskur, hv.Iskur);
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
            h.field(ddf::Buh1::Kdata).setValue(today());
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
    const QString projekt = projectOf(Projekt);
    const QString dept = Pkodas.trimmed();
    QVariant deptKey;
    if (!dept.isEmpty()) {
        bool ok = false;
        deptKey = dept.toInt(&ok);
        if (!ok)
            throw db::DbError(db::ErrorCode::ConvertError,
                              QStringLiteral("Department code %1 is not a number").arg(dept));
    }

    db::Table &l = tables_.table(CachedBuh2);
    // The turnover moves by exactly what the stored line moved, so that the
    // turnovers keep equal to the sum of the stored (rounded) lines. A new
    // line goes in by the fast path (nothing reads it back here); a line of
    // the same key adds its amount to the stored one.
    double lineChange = round2(Suma);
    QVariantList row(l.fieldCount());
    static const char *const names[] = {ddf::buh2::Dtip,  ddf::buh2::Dnum,    ddf::buh2::Bsask, ddf::buh2::Tekstas,
                                        ddf::buh2::Sapoz, ddf::buh2::Rdata,   ddf::buh2::Projekt,
                                        ddf::buh2::Objekt, ddf::buh2::Suma,   ddf::buh2::Pkodas};
    static FieldPositions positions(names);
    const auto &at = positions.in(l);
    const QVariant values[] = {Dtip, Dnum, Bsask, Tekstas, Sapoz, Rdata, projekt, Objekt, lineChange, deptKey};
    for (size_t i = 0; i < at.size(); ++i)
        row[at[i]] = values[i];
    if (!appendUnlessKeyExists(l, row, {Dtip, Dnum, Sapoz, Bsask, deptKey, Tekstas, projekt, Objekt})) {
        l.edit();
        db::Field sum = l.field(ddf::buh2::Suma);
        const double before = sum.asFloat();
        const double after = round2(before + Suma);
        lineChange = after - before;
        sum.setValue(after);
        if (!dept.isEmpty())
            l.field(ddf::buh2::Pkodas).setValue(deptKey);
        l.post();
    }

    addTurnover(tables_.table(CachedDkapm), Bsask, Rdata.left(7), departmentNumber(dept), projekt, Objekt,
                Sapoz == 1, lineChange);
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
    db::Table &turnovers = tables_.table(CachedDkapm);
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
        addTurnover(turnovers, l.field(ddf::buh2::Bsask).asString(),
                    l.field(ddf::buh2::Rdata).asString().left(7),
                    int(l.field(ddf::buh2::Pkodas).asInteger()),
                    l.field(ddf::buh2::Projekt).asString(), l.field(ddf::buh2::Objekt).asString(),
                    l.field(ddf::buh2::Sapoz).asInteger() == 1, -l.field(ddf::buh2::Suma).asFloat());
        l.remove();
    }
}

}  // namespace core
