// The purchase invoice model's work tables: their structures, the rows read
// and written whole, a buffer emptied and refilled in one write.
#include "purchases/invoice/invoice_model.h"

#include "core/text_helpers.h"
#include "documents/advance_buffer.h"
#include "documents/work_rows.h"
#include "documents/work_table.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "purchases/invoice/purchase_lookups.h"

#include <QHash>

namespace purchases {

namespace {

QString bfL(const char *s) { return QString::fromLatin1(s); }

db::FieldDef bfField(const char *name, db::FieldType type, int size = 0) {
    return db::FieldDef{bfL(name), type, size, false};
}

db::IndexDef bfPrimary(const QStringList &fields) { return documents::WorkPrimaryKey(fields); }

db::IndexDef bfSecondary(const char *name, const QStringList &fields) { return documents::WorkIndex(name, fields); }

using T = db::FieldType;

db::TableDef linesDef() {
    db::TableDef d;
    d.fields = {bfField("Nr", T::AutoInc),           bfField("Kodas", T::Integer),
                bfField("Pavadinimas", T::Alpha, 50), bfField("Vnt", T::Alpha, 10),
                bfField("Kiekis", T::Number),        bfField("Kaina", T::Number),
                bfField("Suma", T::Number),          bfField("Pvm", T::Short),
                bfField("Pisl", T::Number),          bfField("Poz", T::Alpha, 1),
                bfField("Bsask", T::Alpha, 10),      bfField("Sand", T::Logical),
                bfField("Padalinys", T::Short),      bfField("Sutartis", T::Integer),
                bfField("PVMSuma", T::Number),       bfField("Pazymeta", T::Logical),
                bfField("SubSask", T::Alpha, 2),     bfField("PislLt", T::Number),
                bfField("GaliojaIki", T::Alpha, 10), bfField("Tekstas", T::Alpha, 50),
                bfField("TekstoNr", T::Integer),     bfField("Tara", T::Logical),
                bfField("Projekt", T::Short),        bfField("Objekt", T::Short),
                bfField("Istraipsnis", T::Alpha, 10), bfField("Fondas", T::Alpha, 10),
                bfField("FizinisKiekis", T::Number), bfField("PardKaina", T::Number),
                bfField("PardSuma", T::Number),      bfField("Nuolaida", T::Number),
                bfField("Netto1", T::Number),        bfField("Netto2", T::Number),
                bfField("Brutto1", T::Number),       bfField("Brutto2", T::Number),
                bfField("Artikulas", T::Alpha, 20)};
    d.indexes = {bfPrimary({bfL("Nr")})};
    return d;
}

QVariant bfNr(int nr) { return nr > 0 ? QVariant(nr) : QVariant(); }

QVariantList lineValues(const LineRow &r) {
    return {bfNr(r.Nr), r.Kodas,      r.Pavadinimas, r.Vnt,     r.Kiekis,        r.Kaina,     r.Suma,
            r.Pvm,      r.Pisl,       r.Poz,         r.Bsask,   r.Sand,          r.Padalinys, r.Sutartis,
            r.PVMSuma,  r.Pazymeta,   r.SubSask,     r.PislLt,  r.GaliojaIki,    r.Tekstas,   r.TekstoNr,
            r.Tara,     r.Projekt,    r.Objekt,      r.Istraipsnis, r.Fondas,    r.FizinisKiekis,
            r.PardKaina, r.PardSuma,  r.Nuolaida,    r.Netto1,  r.Netto2,        r.Brutto1,   r.Brutto2,
            r.Artikulas};
}

LineRow lineFrom(db::Table &t) {
    auto s = [&t](int p) { return t.fieldByPos(p).asString(); };
    auto i = [&t](int p) { return int(t.fieldByPos(p).asInteger()); };
    auto f = [&t](int p) { return t.fieldByPos(p).asFloat(); };
    auto b = [&t](int p) { return t.fieldByPos(p).asBoolean(); };
    LineRow r;
    r.Nr = i(0); r.Kodas = i(1); r.Pavadinimas = s(2); r.Vnt = s(3); r.Kiekis = f(4); r.Kaina = f(5);
    r.Suma = f(6); r.Pvm = i(7); r.Pisl = f(8); r.Poz = s(9); r.Bsask = s(10); r.Sand = b(11);
    r.Padalinys = i(12); r.Sutartis = i(13); r.PVMSuma = f(14); r.Pazymeta = b(15); r.SubSask = s(16);
    r.PislLt = f(17); r.GaliojaIki = s(18); r.Tekstas = s(19); r.TekstoNr = i(20); r.Tara = b(21);
    r.Projekt = i(22); r.Objekt = i(23); r.Istraipsnis = s(24); r.Fondas = s(25); r.FizinisKiekis = f(26);
    r.PardKaina = f(27); r.PardSuma = f(28); r.Nuolaida = f(29); r.Netto1 = f(30); r.Netto2 = f(31);
    r.Brutto1 = f(32); r.Brutto2 = f(33); r.Artikulas = s(34);
    return r;
}

db::TableDef accountsDef() {
    db::TableDef d;
    d.fields = {bfField("Nr", T::AutoInc),        bfField("Saskaita", T::Alpha, 10), bfField("Ksask", T::Alpha, 10),
                bfField("Pkodas", T::Integer),    bfField("Projekt", T::Short),      bfField("Objekt", T::Short),
                bfField("Pavadinimas", T::Alpha, 50), bfField("Dsuma", T::Number),   bfField("Ksuma", T::Number),
                bfField("Pkn", T::Alpha, 1),      bfField("Pvm", T::Short),          bfField("Istraipsnis", T::Alpha, 10)};
    d.indexes = {bfPrimary({bfL("Nr")}),
                 bfSecondary("Saskaita;Ksask;Pkodas", {bfL("Saskaita"), bfL("Ksask"), bfL("Pkodas"), bfL("Projekt"),
                                                        bfL("Objekt"), bfL("Istraipsnis")})};
    return d;
}

QVariantList accountValues(const AccountRow &r) {
    return {QVariant(), r.Saskaita, r.Ksask, r.Pkodas, r.Projekt, r.Objekt, r.Pavadinimas,
            r.Dsuma,    r.Ksuma,    r.Pkn,   r.Pvm,    r.Istraipsnis};
}

AccountRow accountFrom(db::Table &t) {
    AccountRow r;
    r.Saskaita = t.fieldByPos(1).asString();
    r.Ksask = t.fieldByPos(2).asString();
    r.Pkodas = int(t.fieldByPos(3).asInteger());
    r.Projekt = int(t.fieldByPos(4).asInteger());
    r.Objekt = int(t.fieldByPos(5).asInteger());
    r.Pavadinimas = t.fieldByPos(6).asString();
    r.Dsuma = t.fieldByPos(7).asFloat();
    r.Ksuma = t.fieldByPos(8).asFloat();
    r.Pkn = t.fieldByPos(9).asString();
    r.Pvm = int(t.fieldByPos(10).asInteger());
    r.Istraipsnis = t.fieldByPos(11).asString();
    return r;
}

db::TableDef costsDef() {
    db::TableDef d;
    d.fields = {bfField("Nr", T::AutoInc),          bfField("Kodas", T::Alpha, 10),   bfField("Suma", T::Number),
                bfField("Vkodas", T::Short),        bfField("Vkursas", T::Number),    bfField("Tiekejas", T::Integer),
                bfField("Tfaktnr", T::Alpha, 35),   bfField("Bsask", T::Alpha, 10),   bfField("Vkiekis", T::Integer),
                bfField("Paskirstyti", T::Logical), bfField("Paskirstyta", T::Logical), bfField("Tiekejas2", T::Integer),
                bfField("SaskNr", T::Integer),      bfField("PaskirstytaSuma", T::Number), bfField("PVMkodas", T::Short),
                bfField("PVMSuma", T::Number)};
    d.indexes = {bfPrimary({bfL("Nr")})};
    return d;
}

QVariantList costValues(const CostRow &r) {
    return {bfNr(r.Nr),    r.Kodas,       r.Suma,      r.Vkodas, r.Vkursas,         r.Tiekejas,
            r.Tfaktnr,     r.Bsask,       r.Vkiekis,   r.Paskirstyti, r.Paskirstyta, r.Tiekejas2,
            r.SaskNr,      r.PaskirstytaSuma, r.PVMkodas, r.PVMSuma};
}

CostRow costFrom(db::Table &t) {
    auto i = [&t](int p) { return int(t.fieldByPos(p).asInteger()); };
    auto f = [&t](int p) { return t.fieldByPos(p).asFloat(); };
    CostRow r;
    r.Nr = i(0); r.Kodas = t.fieldByPos(1).asString(); r.Suma = f(2); r.Vkodas = i(3); r.Vkursas = f(4);
    r.Tiekejas = i(5); r.Tfaktnr = t.fieldByPos(6).asString(); r.Bsask = t.fieldByPos(7).asString();
    r.Vkiekis = i(8); r.Paskirstyti = t.fieldByPos(9).asBoolean(); r.Paskirstyta = t.fieldByPos(10).asBoolean();
    r.Tiekejas2 = i(11); r.SaskNr = i(12); r.PaskirstytaSuma = f(13); r.PVMkodas = i(14); r.PVMSuma = f(15);
    return r;
}

db::TableDef costAccountsDef() {
    db::TableDef d;
    d.fields = {bfField("Nr", T::AutoInc),      bfField("Tiekejas", T::Integer), bfField("IslKod", T::Alpha, 10),
                bfField("Pkodas", T::Integer),  bfField("Bsask", T::Alpha, 10),  bfField("Ksask", T::Alpha, 10),
                bfField("Suma", T::Number),     bfField("Otipas", T::Alpha, 1),  bfField("Istraipsnis", T::Alpha, 10),
                bfField("Skirstymas", T::Logical)};
    d.indexes = {bfPrimary({bfL("Nr")}),
                 bfSecondary("Tiekejas;IslKod;Pkodas",
                             {bfL("Tiekejas"), bfL("IslKod"), bfL("Pkodas"), bfL("Bsask"), bfL("Ksask")})};
    return d;
}

QVariantList costAccountValues(const CostAccountRow &r) {
    return {QVariant(), r.Tiekejas, r.IslKod, r.Pkodas, r.Bsask, r.Ksask, r.Suma, r.Otipas, r.Istraipsnis,
            r.fromDistribution};
}

CostAccountRow costAccountFrom(db::Table &t) {
    CostAccountRow r;
    r.Tiekejas = int(t.fieldByPos(1).asInteger());
    r.IslKod = t.fieldByPos(2).asString();
    r.Pkodas = int(t.fieldByPos(3).asInteger());
    r.Bsask = t.fieldByPos(4).asString();
    r.Ksask = t.fieldByPos(5).asString();
    r.Suma = t.fieldByPos(6).asFloat();
    r.Otipas = t.fieldByPos(7).asString();
    r.Istraipsnis = t.fieldByPos(8).asString();
    r.fromDistribution = t.fieldByPos(9).asBoolean();
    return r;
}

db::TableDef itemSumsDef() {
    db::TableDef d;
    d.fields = {bfField("IStraipsnis", T::Alpha, 10), bfField("FaktSuma", T::Number)};
    d.indexes = {bfPrimary({bfL("IStraipsnis")})};
    return d;
}

db::TableDef summedGoodsDef() {
    db::TableDef d;
    d.fields = {bfField("Kodas", T::Integer),       bfField("Pkodas", T::Short),      bfField("Kaina", T::Number),
                bfField("Kiekis", T::Number),       bfField("FizinisKiekis", T::Number), bfField("Suma", T::Number),
                bfField("Pvm", T::Short),           bfField("Projekt", T::Short),     bfField("Objekt", T::Short),
                bfField("SasD", T::Alpha, 10),      bfField("SubSask", T::Alpha, 2),  bfField("PVMSuma", T::Number),
                bfField("Tara", T::Logical),        bfField("TekstoNr", T::Integer),  bfField("Tekstas", T::Alpha, 50),
                bfField("Sand", T::Logical)};
    d.indexes = {bfPrimary({bfL("Kodas"), bfL("Pkodas"), bfL("Kaina")})};
    return d;
}

QString bfUniqueName(const QString &folder, const char *prefix) {
    QString name;
    do {
        name = bfL(prefix) + core::TimeTag() + QStringLiteral(".db");
    } while (db::Folder::tableExists(folder, name));
    return name;
}

template <typename Row>
QList<Row> bfRead(const QString &folder, const QString &table, Row (*from)(db::Table &)) {
    QList<Row> out;
    db::Table t(folder, table);
    t.open(db::OpenMode::ReadOnly);
    for (t.first(); !t.eof(); t.next()) out << from(t);
    return out;
}

template <typename Row>
void bfReplace(const QString &folder, const QString &table, const QList<Row> &rows, QVariantList (*values)(const Row &)) {
    // One write for the emptying and the refill: the buffer is this model's own.
    db::Transaction tr{db::Transaction::Deferred{}};
    db::Query(folder).exec(QStringLiteral("DELETE FROM ") + db::Folder::sqlName(folder, table));
    db::Table t(folder, table);
    t.open();
    for (const Row &r : rows) t.appendRecord(values(r));
    t.close();
    tr.commit();
}

void bfUpdate(const QString &folder, const QString &table, int nr, const QVariantList &v) {
    db::Table t(folder, table);
    t.open();
    if (!t.findKey({nr})) return;
    db::EditGuard g(t);
    for (int p = 1; p < v.size(); ++p) t.fieldByPos(p).setValue(v.at(p));
    g.post();
}

int bfAppend(const QString &folder, const QString &table, const QVariantList &v) {
    db::Table t(folder, table);
    t.open();
    t.appendRecord(v);
    t.last();
    return int(t.fieldByPos(0).asInteger());
}

}  // namespace

void PurchaseInvoiceModel::createBuffers() {
    // Every model has tables of its own: two invoice windows never share rows.
    const struct {
        const char *prefix;
        db::TableDef def;
    } defs[] = {{"pirp", linesDef()},         {"Fakts", accountsDef()},      {"Fakti", costsDef()},
                {"PagAvans", documents::AdvancesBufferDef()},  {"IslaiduSask", costAccountsDef()}, {"SumosPagIsl", itemSumsDef()},
                {"PirkPrekes2", summedGoodsDef()}};
    for (size_t i = 0; i < tables_.size(); ++i) {
        tables_[i] = bfUniqueName(workFolder_, defs[i].prefix);
        db::Folder::createTable(workFolder_, tables_[i], defs[i].def);
    }
}

QList<LineRow> PurchaseInvoiceModel::lines() const { return bfRead<LineRow>(workFolder_, linesTable(), lineFrom); }

int PurchaseInvoiceModel::lineCount() const {
    db::Table t(workFolder_, linesTable());
    t.open(db::OpenMode::ReadOnly);
    return int(t.recordCount());
}

void PurchaseInvoiceModel::setLines(const QList<LineRow> &rows) {
    bfReplace<LineRow>(workFolder_, linesTable(), rows, lineValues);
}

int PurchaseInvoiceModel::appendLine(const LineRow &row) {
    return bfAppend(workFolder_, linesTable(), lineValues(row));
}

void PurchaseInvoiceModel::updateLine(const LineRow &row) {
    bfUpdate(workFolder_, linesTable(), row.Nr, lineValues(row));
}

void PurchaseInvoiceModel::removeLine(int nr) {
    db::Table t(workFolder_, linesTable());
    t.open();
    if (t.findKey({nr})) t.remove();
}

void PurchaseInvoiceModel::writeChangedLines(const QList<LineRow> &before, const QList<LineRow> &after) {
    // The totals run after every cell and usually change a line or two:
    // rewriting a 300-line buffer each time costs far more than the sums.
    bool sameLines = before.size() == after.size();
    for (int i = 0; sameLines && i < before.size(); ++i) sameLines = before.at(i).Nr == after.at(i).Nr;
    QList<int> changedAt;
    for (int i = 0; sameLines && i < after.size(); ++i)
        if (lineValues(after.at(i)) != lineValues(before.at(i))) changedAt << i;
    if (!sameLines || changedAt.size() > 16) {
        setLines(after);
        return;
    }
    QList<std::pair<int, QVariantList>> changed;
    for (int i : changedAt) changed.append({after.at(i).Nr, lineValues(after.at(i))});
    if (!changed.isEmpty()) documents::UpdateWorkRows(workFolder_, linesTable(), changed);
}

QList<AccountRow> PurchaseInvoiceModel::accountRows() const {
    return bfRead<AccountRow>(workFolder_, accountsTable(), accountFrom);
}

void PurchaseInvoiceModel::setAccountRows(const QList<AccountRow> &rows) {
    // The recalculation rebuilds these rows after every change, mostly
    // unchanged: comparing costs less than emptying and refilling.
    const QList<AccountRow> now = accountRows();
    bool same = now.size() == rows.size();
    for (int i = 0; same && i < rows.size(); ++i) same = accountValues(now.at(i)) == accountValues(rows.at(i));
    if (same) return;
    bfReplace<AccountRow>(workFolder_, accountsTable(), rows, accountValues);
}

QList<CostRow> PurchaseInvoiceModel::costs() const { return bfRead<CostRow>(workFolder_, costsTable(), costFrom); }

void PurchaseInvoiceModel::setCosts(const QList<CostRow> &rows) {
    bfReplace<CostRow>(workFolder_, costsTable(), rows, costValues);
}

int PurchaseInvoiceModel::appendCost(const CostRow &row) { return bfAppend(workFolder_, costsTable(), costValues(row)); }

void PurchaseInvoiceModel::updateCost(const CostRow &row) {
    bfUpdate(workFolder_, costsTable(), row.Nr, costValues(row));
}

QList<AdvanceRow> PurchaseInvoiceModel::advances() const {
    return bfRead<AdvanceRow>(workFolder_, advancesTable(), documents::AdvanceFrom);
}

void PurchaseInvoiceModel::setAdvances(const QList<AdvanceRow> &rows) {
    bfReplace<AdvanceRow>(workFolder_, advancesTable(), rows, documents::AdvanceValues);
}

void PurchaseInvoiceModel::updateAdvance(const AdvanceRow &row) {
    bfUpdate(workFolder_, advancesTable(), row.Nr, documents::AdvanceValues(row));
}

QList<CostAccountRow> PurchaseInvoiceModel::costAccountRows() const {
    return bfRead<CostAccountRow>(workFolder_, costAccountsTable(), costAccountFrom);
}

void PurchaseInvoiceModel::setCostAccountRows(const QList<CostAccountRow> &rows) {
    bfReplace<CostAccountRow>(workFolder_, costAccountsTable(), rows, costAccountValues);
}

void PurchaseInvoiceModel::ClearBuffers() {
    for (const QString &t : tables_) db::Folder::emptyTable(workFolder_, t);
    totals.net = 0;
    totals.advancesCovered = 0;
    currentLine = 0;
}

PurchaseInvoiceModel::~PurchaseInvoiceModel() {
    for (const QString &t : tables_) {
        try {
            db::Folder::dropTable(workFolder_, t);
        } catch (const db::DbError &) {
            // A table still busy stays behind for the work folder's clean-up;
            // a destructor must not throw.
        }
    }
}

}  // namespace purchases
