/*
 * Moves contract and order versions between three keyed tables and plain value structs, and
 * answers questions about their numbering. A version's header, goods lines and plan rows share the
 * key of kind, number and version, so its child rows are reached by a range on those three values.
 * A blank field travels as 0, -1, an empty string or a separate flag, and the writers turn it back
 * into null. The functions that change rows start no transaction themselves, so the caller must
 * hold one for a delete and the inserts after it to count as one step.
 */
#include "contracts/contract_records.h"

#include "ddf/names.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/db/table.h"

#include <QVariant>

namespace contracts {

namespace {

namespace H = ddf::sutart1;
namespace P = ddf::sutart2;
namespace L = ddf::sutart3;

QString rn(const char *s) { return QString::fromLatin1(s); }

// A code field: 0 is stored blank.
QVariant rcode(int v) { return v == 0 ? QVariant() : QVariant(v); }
// Text of spaces alone is stored as null, but other text keeps its outer spaces, because the
// trimmed copy is used for the test only.
QVariant rtext(const QString &s) { return s.trimmed().isEmpty() ? QVariant() : QVariant(s); }

// The two arrays run in parallel: readHeader and writeHeader use one index k for both, so the code
// at k and the percentage at k must belong together. Their length has to match Kuratorius and
// KuratorProc in ContractHeader.
const char *const kCurators[4] = {H::Kuratorius1, H::Kuratorius2, H::Kuratorius3, H::Kuratorius4};
const char *const kCuratorPercents[4] = {H::Kurator1Proc, H::Kurator2Proc, H::Kurator3Proc, H::Kurator4Proc};

}  // namespace

QString ContractListTitle(int kind) {
    switch (kind) {
    case kSalesContract: return QStringLiteral("Pardavimo sutartys");
    case kPurchaseContract: return QStringLiteral("Pirkimo sutartys");
    case kSalesOrder: return QStringLiteral("Užsakymai pardavimui");
    case kPurchaseOrder: return QStringLiteral("Užsakymai pirkimui");
    }
    return QStringLiteral("Klaida");
}

QString ContractEditorTitle(int kind) {
    switch (kind) {
    case kSalesContract: return QStringLiteral("Pardavimo sutartis");
    case kPurchaseContract: return QStringLiteral("Pirkimo sutartis");
    case kSalesOrder: return QStringLiteral("Užsakymas pardavimui");
    case kPurchaseOrder: return QStringLiteral("Užsakymas pirkimui");
    }
    return QStringLiteral("Klaida");
}

// Reads the row the cursor already stands on and does not move it, so the caller positions the
// cursor first. A field added to ContractHeader has to be added here and in writeHeader too, or a
// header that is read and written elsewhere would carry only its default.
ContractHeader readHeader(db::Table &t) {
    ContractHeader h;
    auto i = [&t](const char *f) { return int(t.field(rn(f)).asInteger()); };
    auto d = [&t](const char *f) { return t.field(rn(f)).asFloat(); };
    auto s = [&t](const char *f) { return t.field(rn(f)).asString(); };
    auto b = [&t](const char *f) { return t.field(rn(f)).asBoolean(); };
    h.PirkPard = i(H::PirkPard);
    h.Numeris = i(H::Numeris);
    h.Pakeitimas = i(H::Pakeitimas);
    h.Paskutinis = b(H::Paskutinis);
    h.Data = s(H::Data);
    h.Klientas = i(H::Klientas);
    h.SutNumeris = s(H::SutNumeris);
    h.Rusis = i(H::Rusis);
    h.NuoData = s(H::NuoData);
    h.IkiData = s(H::IkiData);
    h.SumaLt = d(H::SumaLt);
    h.VSuma = d(H::VSuma);
    // A double cannot show null, so the blank state is kept beside the amount; writeHeader uses
    // the flag to store null again instead of 0.
    h.VSumaBlank = t.field(rn(H::VSuma)).isNull();
    h.VKodas = i(H::VKodas);
    h.Tipas = b(H::Tipas);
    h.Period = i(H::Period);
    h.KuriMenesi = i(H::KuriMenesi);
    h.SkaicNuoData = s(H::SkaicNuoData);
    h.Tarifas = d(H::tarifas);
    h.MTer = s(H::MTer).trimmed();
    h.Asmuo = i(H::Asmuo);
    h.Padalinys = i(H::Padalinys);
    h.TpPadalinys = i(H::TpPadalinys);
    h.Proc = d(H::Proc);
    h.Vairuotojas = s(H::Vairuotojas).trimmed();
    h.NuomPlotas = d(H::NuomPlotas);
    h.Komentaras = s(H::Komentaras);
    h.Atsiskaityta = b(H::Atsiskaityta);
    h.PozymisBendra = b(H::PozymisBendra);
    h.Susumuota = d(H::Susumuota);
    h.SusumuotaPVM = d(H::SusumuotaPVM);
    h.SusumuotaViso = d(H::SusumuotaViso);
    h.SusumuotaApmok = d(H::SusumuotaApmok);
    h.SusumuotaApmokProc = d(H::SusumuotaApmokProc);
    h.Iniciatorius = i(H::Iniciatorius);
    h.IniciatorProc = d(H::IniciatorProc);
    for (int k = 0; k < 4; ++k) {
        h.Kuratorius[k] = i(kCurators[k]);
        h.KuratorProc[k] = d(kCuratorPercents[k]);
    }
    h.Sutartis = i(H::Sutartis);
    h.LikDienos = i(H::LikDienos);
    h.Tarifas1 = d(H::Tarifas1);
    h.Tarifas2 = d(H::Tarifas2);
    return h;
}

// The caller begins the edit or insert and posts it; only field values are set here. The three key
// fields are among them, so a header with another version number puts the edited row under that
// key. Codes of 0 and blank texts become null, while amounts and percentages keep a real 0. VKodas
// is also stored as 0, unlike the codes that pass through rcode.
void writeHeader(db::Table &t, const ContractHeader &h) {
    auto set = [&t](const char *f, const QVariant &v) { t.field(rn(f)).setValue(v); };
    set(H::PirkPard, h.PirkPard);
    set(H::Numeris, h.Numeris);
    set(H::Pakeitimas, h.Pakeitimas);
    set(H::Paskutinis, h.Paskutinis);
    set(H::Data, rtext(h.Data));
    set(H::Klientas, rcode(h.Klientas));
    set(H::SutNumeris, rtext(h.SutNumeris));
    set(H::Rusis, rcode(h.Rusis));
    set(H::NuoData, rtext(h.NuoData));
    set(H::IkiData, rtext(h.IkiData));
    set(H::SumaLt, h.SumaLt);
    set(H::VSuma, h.VSumaBlank ? QVariant() : QVariant(h.VSuma));
    set(H::VKodas, h.VKodas);
    set(H::Tipas, h.Tipas);
    set(H::Period, rcode(h.Period));
    set(H::KuriMenesi, rcode(h.KuriMenesi));
    set(H::SkaicNuoData, rtext(h.SkaicNuoData));
    set(H::tarifas, h.Tarifas);
    set(H::MTer, rtext(h.MTer));
    set(H::Asmuo, rcode(h.Asmuo));
    set(H::Padalinys, rcode(h.Padalinys));
    set(H::TpPadalinys, rcode(h.TpPadalinys));
    set(H::Proc, h.Proc);
    set(H::Vairuotojas, rtext(h.Vairuotojas));
    set(H::NuomPlotas, h.NuomPlotas == 0 ? QVariant() : QVariant(h.NuomPlotas));
    set(H::Komentaras, rtext(h.Komentaras));
    set(H::Atsiskaityta, h.Atsiskaityta);
    set(H::PozymisBendra, h.PozymisBendra);
    set(H::Susumuota, h.Susumuota);
    set(H::SusumuotaPVM, h.SusumuotaPVM);
    set(H::SusumuotaViso, h.SusumuotaViso);
    set(H::SusumuotaApmok, h.SusumuotaApmok);
    set(H::SusumuotaApmokProc, h.SusumuotaApmokProc);
    set(H::Iniciatorius, rcode(h.Iniciatorius));
    set(H::IniciatorProc, h.IniciatorProc);
    for (int k = 0; k < 4; ++k) {
        set(kCurators[k], rcode(h.Kuratorius[k]));
        set(kCuratorPercents[k], h.KuratorProc[k]);
    }
    set(H::Sutartis, rcode(h.Sutartis));
    set(H::LikDienos, rcode(h.LikDienos));
    set(H::Tarifas1, h.Tarifas1);
    set(H::Tarifas2, h.Tarifas2);
}

GoodsLine readGoodsLine(db::Table &t) {
    GoodsLine l;
    l.EilNr = int(t.field(rn(L::EilNr)).asInteger());
    l.PrKodas = int(t.field(rn(L::PrKodas)).asInteger());
    l.Kaina = t.field(rn(L::Kaina)).asFloat();
    l.Kiekis = t.field(rn(L::Kiekis)).asFloat();
    l.Suma = t.field(rn(L::Suma)).asFloat();
    l.ProcBlank = t.field(rn(L::Proc)).isNull();
    l.Proc = t.field(rn(L::Proc)).asFloat();
    // Null becomes -1 because 0 is kept as a stored value for this field; replaceVersionRows turns
    // a negative code back into null.
    l.PVMKodas = t.field(rn(L::PVMKodas)).isNull() ? -1 : int(t.field(rn(L::PVMKodas)).asInteger());
    l.Projekt = int(t.field(rn(L::Projekt)).asInteger());
    l.Objekt = int(t.field(rn(L::Objekt)).asInteger());
    l.Padalinys = int(t.field(rn(L::Padalinys)).asInteger());
    return l;
}

PaymentRow readPaymentRow(db::Table &t) {
    PaymentRow r;
    r.EilNr = int(t.field(rn(P::EilNr)).asInteger());
    r.Data = t.field(rn(P::Data)).asString();
    r.Suma = t.field(rn(P::Suma)).asFloat();
    r.ProcentasBlank = t.field(rn(P::Procentas)).isNull();
    r.Procentas = t.field(rn(P::Procentas)).asFloat();
    return r;
}

// A null output pointer skips that table, so callers pay only for the parts they ask for. The
// result speaks of the header alone: without a header pointer it is false even when lines were
// read. When the header is not found, *header keeps its old content, whereas the lists are cleared
// before they are filled.
bool readVersion(const QString &folder, int kind, int number, int version, ContractHeader *header,
                 QList<GoodsLine> *lines, QList<PaymentRow> *plan) {
    bool found = false;
    if (header) {
        db::Table t(folder, rn(H::table_));
        t.open(db::OpenMode::ReadOnly);
        if (t.findKey({kind, number, version})) {
            *header = readHeader(t);
            found = true;
        }
    }
    if (lines) {
        lines->clear();
        db::Table t(folder, rn(L::table_));
        t.open(db::OpenMode::ReadOnly);
        // The same three values at both ends select exactly the rows of this version, since the
        // line number that follows them in the key is left open.
        t.setRange({kind, number, version}, {kind, number, version});
        for (t.first(); !t.eof(); t.next()) *lines << readGoodsLine(t);
    }
    if (plan) {
        plan->clear();
        db::Table t(folder, rn(P::table_));
        t.open(db::OpenMode::ReadOnly);
        t.setRange({kind, number, version}, {kind, number, version});
        for (t.first(); !t.eof(); t.next()) *plan << readPaymentRow(t);
    }
    return found;
}

// Clears the goods lines and the payment plan only; the header row stays, and removing it is up to
// the caller.
void deleteVersionRows(const QString &folder, int kind, int number, int version) {
    for (const char *table : {L::table_, P::table_}) {
        db::Table t(folder, rn(table));
        t.open();
        removeVersionRows(t, kind, number, version);
    }
}

void removeVersionRows(db::Table &t, int kind, int number, int version) {
    t.setRange({kind, number, version}, {kind, number, version});
    // The loop below has no next(): it relies on remove() leaving the cursor on the following row,
    // and an added next() would skip rows.
    t.first();
    while (!t.eof()) t.remove();
    // The cursor belongs to the caller, who goes on to append rows or handle another version
    // through it, so the range must not stay behind.
    t.cancelRange();
}

void replaceVersionRows(const QString &folder, const ContractHeader &h, const QList<GoodsLine> &lines,
                        const QList<PaymentRow> &plan) {
    // Both tables are opened before either is changed, so a failure to open the second one comes
    // before any row is deleted.
    db::Table goods(folder, rn(L::table_)), payments(folder, rn(P::table_));
    goods.open();
    payments.open();
    replaceVersionRows(goods, payments, h, lines, plan);
}

void replaceVersionRows(db::Table &goods, db::Table &payments, const ContractHeader &h,
                        const QList<GoodsLine> &lines, const QList<PaymentRow> &plan) {
    removeVersionRows(goods, h.PirkPard, h.Numeris, h.Pakeitimas);
    removeVersionRows(payments, h.PirkPard, h.Numeris, h.Pakeitimas);
    // Numbering takes two passes: the largest given EilNr is found first, then lines without a
    // number continue after it. Lines numbered 3, 0, 1, 0 are stored as 3, 4, 1, 5. Numbering
    // during a single pass could hand out a number that a later line already has. Given numbers
    // are not checked for duplicates here.
    int last = 0;
    for (const GoodsLine &l : lines) last = qMax(last, l.EilNr);
    {
        db::Table &t = goods;
        int next = last;
        for (const GoodsLine &l : lines) {
            // The row starts as one null value per table field, so a field that is not put below
            // is stored blank. Positions are looked up by name, which keeps this independent of
            // the field order in the table.
            QVariantList row(t.fieldCount());
            auto put = [&](const char *f, const QVariant &v) { row[t.fieldPos(rn(f))] = v; };
            put(L::PirkPard, h.PirkPard);
            put(L::Numeris, h.Numeris);
            put(L::Pakeitimas, h.Pakeitimas);
            put(L::EilNr, l.EilNr > 0 ? l.EilNr : ++next);
            put(L::PrKodas, rcode(l.PrKodas));
            put(L::Kaina, l.Kaina);
            put(L::Kiekis, l.Kiekis);
            put(L::Suma, l.Suma);
            put(L::Proc, l.ProcBlank ? QVariant() : QVariant(l.Proc));
            put(L::PVMKodas, l.PVMKodas < 0 ? QVariant() : QVariant(l.PVMKodas));
            put(L::Projekt, rcode(l.Projekt));
            put(L::Objekt, rcode(l.Objekt));
            put(L::Padalinys, rcode(l.Padalinys));
            t.appendRecord(row);
        }
    }
    // The plan has its own numbering, so the count starts again from its own largest EilNr and not
    // from that of the goods lines.
    last = 0;
    for (const PaymentRow &r : plan) last = qMax(last, r.EilNr);
    db::Table &t = payments;
    int next = last;
    for (const PaymentRow &r : plan) {
        QVariantList row(t.fieldCount());
        auto put = [&](const char *f, const QVariant &v) { row[t.fieldPos(rn(f))] = v; };
        put(P::PirkPard, h.PirkPard);
        put(P::Numeris, h.Numeris);
        put(P::Pakeitimas, h.Pakeitimas);
        put(P::EilNr, r.EilNr > 0 ? r.EilNr : ++next);
        put(P::Data, rtext(r.Data));
        put(P::Suma, r.Suma);
        put(P::Procentas, r.ProcentasBlank ? QVariant() : QVariant(r.Procentas));
        t.appendRecord(row);
    }
}

// The two version numbers must differ, because the loop ends when no row is left under the old
// one. Rows already stored under the target version are not removed first, so their line numbers
// must not collide with the moved ones.
void moveVersionRows(const QString &folder, int kind, int number, int from, int to) {
    for (const char *table : {L::table_, P::table_}) {
        db::Table t(folder, rn(table));
        t.open();
        t.setRange({kind, number, from}, {kind, number, from});
        t.first();
        while (!t.eof()) {
            db::EditGuard g(t);
            // The field name comes from the goods lines table but is used for both tables, so the
            // plan table must call its version field the same.
            t.field(rn(L::Pakeitimas)).setValue(to);
            g.post();
            // The row left the range: the cursor stands on the next one.
            t.first();
        }
    }
}

int largestNumber(const QString &folder, int kind) {
    db::Table t(folder, rn(H::table_));
    t.open(db::OpenMode::ReadOnly);
    t.setRange({kind}, {kind});
    t.last();
    // Standing at both ends at once means an empty range. Otherwise the last row holds the largest
    // number, because Numeris follows the kind in the key order.
    return t.eof() && t.bof() ? 0 : int(t.field(rn(H::Numeris)).asInteger());
}

// Since 0 is a real version, -1 marks a contract without rows; adding 1 to the result then gives
// 0, the number of a first version.
int largestVersion(const QString &folder, int kind, int number) {
    db::Table t(folder, rn(H::table_));
    t.open(db::OpenMode::ReadOnly);
    t.setRange({kind, number}, {kind, number});
    if (t.isEmpty()) return -1;
    t.last();
    return int(t.field(rn(H::Pakeitimas)).asInteger());
}

// Walks the first versions in number order and stops at the first gap. With lower 10 and numbers
// 11, 12 and 14 stored, counter goes to 11 and 12, 14 is not 13, and the result is 13. If the
// whole interval is taken the result is upper + 1, so the caller has to compare it with upper.
int firstFreeNumber(const QString &folder, int kind, int lower, int upper) {
    db::Table t(folder, rn(H::table_));
    t.open(db::OpenMode::ReadOnly);
    t.setRange({kind, lower + 1}, {kind, upper});
    int counter = lower;
    for (t.first(); !t.eof(); t.next()) {
        // Later versions repeat a number already passed and would look like a gap. A number stored
        // only with later versions therefore counts as free.
        if (t.field(rn(H::Pakeitimas)).asInteger() != 0) continue;
        const int number = int(t.field(rn(H::Numeris)).asInteger());
        if (number != counter + 1) break;
        counter = number;
    }
    return counter + 1;
}

int countNumbersInInterval(const QString &folder, int kind, int lower, int upper) {
    const db::SqlTable s(folder, rn(H::table_), QStringLiteral("s"));
    db::Query q(folder);
    // Each version has a header row of its own, hence DISTINCT: number 11 with versions 0 and 1
    // plus number 12 with version 0 count as 2, not 3.
    q.prepare(QStringLiteral("SELECT count(DISTINCT %1) FROM %2 WHERE %3 AND %4")
                  .arg(s.field(rn(H::Numeris)), s.from(),
                       s.where(rn(H::PirkPard), QStringLiteral("="), QStringLiteral(":k")),
                       s.between(rn(H::Numeris), QStringLiteral(":lo"), QStringLiteral(":hi"))));
    q.bind(QStringLiteral("k"), kind);
    // Widened before the addition, so a lower bound near the largest int cannot overflow.
    q.bind(QStringLiteral("lo"), qint64(lower) + 1);
    q.bind(QStringLiteral("hi"), upper);
    q.exec();
    return q.eof() ? 0 : int(q.value(0).toLongLong());
}

}  // namespace contracts
