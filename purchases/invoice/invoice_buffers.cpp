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

// Gives the invoice model its own work tables and moves rows between them and plain structs. For
// goods lines, account rows, costs and cost postings, a Def function lays out the columns, a
// Values function turns a struct into a record, and a From function reads a record back. The three
// agree by column position alone, so a new column must go in at the same place in all of them.
// createBuffers makes the tables, the getters read a table into a list, and the setters refill it
// or write single rows by Nr. The destructor drops the tables.
QString bfL(const char *s) { return QString::fromLatin1(s); }

db::FieldDef bfField(const char *name, db::FieldType type, int size = 0) {
    return db::FieldDef{bfL(name), type, size, false};
}

db::IndexDef bfPrimary(const QStringList &fields) { return documents::WorkPrimaryKey(fields); }

db::IndexDef bfSecondary(const char *name, const QStringList &fields) { return documents::WorkIndex(name, fields); }

using T = db::FieldType;

db::TableDef linesDef() {
    db::TableDef d;
    // The order here is the record layout: lineValues fills it and lineFrom reads it strictly left
    // to right. A column inserted in the middle of one list only would shift every value after it
    // into the wrong field.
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

QVariantList lineValues(const LineRow &r) {
    // The line's own Nr goes into the record, unlike the account rows, whose number is left blank.
    // Lines need it because updateLine, removeLine and the edit rules address a line by its Nr.
    return {documents::rowNumber(r.Nr), r.Kodas,      r.Pavadinimas, r.Vnt,     r.Kiekis,        r.Kaina,     r.Suma,
            r.Pvm,      r.Pisl,       r.Poz,         r.Bsask,   r.Sand,          r.Padalinys, r.Sutartis,
            r.PVMSuma,  r.Pazymeta,   r.SubSask,     r.PislLt,  r.GaliojaIki,    r.Tekstas,   r.TekstoNr,
            r.Tara,     r.Projekt,    r.Objekt,      r.Istraipsnis, r.Fondas,    r.FizinisKiekis,
            r.PardKaina, r.PardSuma,  r.Nuolaida,    r.Netto1,  r.Netto2,        r.Brutto1,   r.Brutto2,
            r.Artikulas};
}

LineRow lineFrom(db::Table &t) {
    LineRow r;
    // The reader starts at the first column and moves on by one with each >>, so the chain must
    // name the fields in the order of linesDef, Nr included.
    documents::WorkRecordReader(t) >> r.Nr >> r.Kodas >> r.Pavadinimas >> r.Vnt >> r.Kiekis >> r.Kaina >> r.Suma >>
        r.Pvm >> r.Pisl >> r.Poz >> r.Bsask >> r.Sand >> r.Padalinys >> r.Sutartis >> r.PVMSuma >> r.Pazymeta >>
        r.SubSask >> r.PislLt >> r.GaliojaIki >> r.Tekstas >> r.TekstoNr >> r.Tara >> r.Projekt >> r.Objekt >>
        r.Istraipsnis >> r.Fondas >> r.FizinisKiekis >> r.PardKaina >> r.PardSuma >> r.Nuolaida >> r.Netto1 >>
        r.Netto2 >> r.Brutto1 >> r.Brutto2 >> r.Artikulas;
    return r;
}

db::TableDef accountsDef() {
    db::TableDef d;
    d.fields = {bfField("Nr", T::AutoInc),        bfField("Saskaita", T::Alpha, 10), bfField("Ksask", T::Alpha, 10),
                bfField("Pkodas", T::Integer),    bfField("Projekt", T::Short),      bfField("Objekt", T::Short),
                bfField("Pavadinimas", T::Alpha, 50), bfField("Dsuma", T::Number),   bfField("Ksuma", T::Number),
                bfField("Pkn", T::Alpha, 1),      bfField("Pvm", T::Short),          bfField("Istraipsnis", T::Alpha, 10)};
    // The name of the second index lists three fields, but its key goes on with Projekt, Objekt
    // and Istraipsnis, so rows that differ only in those still have different keys.
    d.indexes = {bfPrimary({bfL("Nr")}),
                 bfSecondary("Saskaita;Ksask;Pkodas", {bfL("Saskaita"), bfL("Ksask"), bfL("Pkodas"), bfL("Projekt"),
                                                        bfL("Objekt"), bfL("Istraipsnis")})};
    return d;
}

QVariantList accountValues(const AccountRow &r) {
    // The first value is empty because Nr is an auto-increment column and the row's number is not
    // carried over. That also keeps numbers out of the comparison in setAccountRows, where only
    // the contents should count.
    return {QVariant(), r.Saskaita, r.Ksask, r.Pkodas, r.Projekt, r.Objekt, r.Pavadinimas,
            r.Dsuma,    r.Ksuma,    r.Pkn,   r.Pvm,    r.Istraipsnis};
}

AccountRow accountFrom(db::Table &t) {
    AccountRow r;
    // Reading starts at position 1, past Nr, which matches the blank first value written by
    // accountValues.
    documents::WorkRecordReader(t, 1) >> r.Saskaita >> r.Ksask >> r.Pkodas >> r.Projekt >> r.Objekt >> r.Pavadinimas >>
        r.Dsuma >> r.Ksuma >> r.Pkn >> r.Pvm >> r.Istraipsnis;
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
    // Cost rows keep their Nr through a write, since updateCost and DeleteCostRow find a row by
    // it.
    return {documents::rowNumber(r.Nr),    r.Kodas,       r.Suma,      r.Vkodas, r.Vkursas,         r.Tiekejas,
            r.Tfaktnr,     r.Bsask,       r.Vkiekis,   r.Paskirstyti, r.Paskirstyta, r.Tiekejas2,
            r.SaskNr,      r.PaskirstytaSuma, r.PVMkodas, r.PVMSuma};
}

CostRow costFrom(db::Table &t) {
    CostRow r;
    documents::WorkRecordReader(t) >> r.Nr >> r.Kodas >> r.Suma >> r.Vkodas >> r.Vkursas >> r.Tiekejas >> r.Tfaktnr >>
        r.Bsask >> r.Vkiekis >> r.Paskirstyti >> r.Paskirstyta >> r.Tiekejas2 >> r.SaskNr >> r.PaskirstytaSuma >>
        r.PVMkodas >> r.PVMSuma;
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
    // Number left blank as in accountValues. The last value, fromDistribution, is stored in the
    // column called Skirstymas, the one field here whose struct name differs from its column name.
    return {QVariant(), r.Tiekejas, r.IslKod, r.Pkodas, r.Bsask, r.Ksask, r.Suma, r.Otipas, r.Istraipsnis,
            r.fromDistribution};
}

CostAccountRow costAccountFrom(db::Table &t) {
    CostAccountRow r;
    documents::WorkRecordReader(t, 1) >> r.Tiekejas >> r.IslKod >> r.Pkodas >> r.Bsask >> r.Ksask >> r.Suma >>
        r.Otipas >> r.Istraipsnis >> r.fromDistribution;
    return r;
}

db::TableDef itemSumsDef() {
    db::TableDef d;
    d.fields = {bfField("IStraipsnis", T::Alpha, 10), bfField("FaktSuma", T::Number)};
    // One row per expense item. CoverAdvances fills the table from a map keyed by the trimmed
    // item, so a key cannot come twice in one filling.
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
    // SumUpGoods looks rows up by these three values in this order and merges the lines that share
    // them. It also reads the columns back by position, 0 for Kodas to 15 for Sand, so the field
    // order above matters as well.
    d.indexes = {bfPrimary({bfL("Kodas"), bfL("Pkodas"), bfL("Kaina")})};
    return d;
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
    // Entry i of defs becomes tables_[i], so the order of the entries decides which name each
    // table gets. The loop runs to the size of tables_, which means defs must have at least as
    // many entries; a new buffer needs both enlarged together.
    for (size_t i = 0; i < tables_.size(); ++i) tables_[i] = documents::CreateWorkTable(workFolder_, defs[i].prefix, defs[i].def);
}

QList<LineRow> PurchaseInvoiceModel::lines() const { return documents::ReadWorkRows(workFolder_, linesTable(), lineFrom); }

int PurchaseInvoiceModel::lineCount() const { return documents::WorkRowCount(workFolder_, linesTable()); }

// Replaces the whole table: a line missing from the list is gone afterwards. Callers therefore
// read all the lines, change the list and hand it back complete.
void PurchaseInvoiceModel::setLines(const QList<LineRow> &rows) {
    documents::RefillWorkTable(workFolder_, linesTable(), documents::WorkValues(rows, lineValues));
}

int PurchaseInvoiceModel::appendLine(const LineRow &row) {
    return documents::AppendWorkRow(workFolder_, linesTable(), lineValues(row));
}

// Writes every column of the line found by row.Nr, not only the changed ones. Pass a row that came
// from lines(); one built from scratch would put its default values over the stored ones.
void PurchaseInvoiceModel::updateLine(const LineRow &row) {
    documents::UpdateWorkRow(workFolder_, linesTable(), row.Nr, lineValues(row));
}

void PurchaseInvoiceModel::removeLine(int nr) { documents::RemoveWorkRow(workFolder_, linesTable(), nr); }

// Both states are turned into records by the same function, so they can be compared value by
// value. The list given as before should be the one read from the table.
void PurchaseInvoiceModel::writeChangedLines(const QList<LineRow> &before, const QList<LineRow> &after) {
    documents::WriteChangedWorkRows(workFolder_, linesTable(), documents::WorkValues(before, lineValues),
                                    documents::WorkValues(after, lineValues));
}

QList<AccountRow> PurchaseInvoiceModel::accountRows() const {
    return documents::ReadWorkRows(workFolder_, accountsTable(), accountFrom);
}

void PurchaseInvoiceModel::setAccountRows(const QList<AccountRow> &rows) {
    // The recalculation rebuilds these rows after every change, mostly
    // unchanged: comparing costs less than emptying and refilling.
    const QList<QVariantList> now = documents::WorkValues(accountRows(), accountValues);
    const QList<QVariantList> values = documents::WorkValues(rows, accountValues);
    // The comparison is exact and by position: the same rows in another order, or an amount that
    // differs in its last binary digit, count as a change and cause a refill. Equal lists write
    // nothing.
    if (now != values) documents::RefillWorkTable(workFolder_, accountsTable(), values);
}

QList<CostRow> PurchaseInvoiceModel::costs() const { return documents::ReadWorkRows(workFolder_, costsTable(), costFrom); }

void PurchaseInvoiceModel::setCosts(const QList<CostRow> &rows) {
    documents::RefillWorkTable(workFolder_, costsTable(), documents::WorkValues(rows, costValues));
}

int PurchaseInvoiceModel::appendCost(const CostRow &row) {
    return documents::AppendWorkRow(workFolder_, costsTable(), costValues(row));
}

// Like updateLine, this stores the whole row under its Nr, so the row needs the number it was read
// with.
void PurchaseInvoiceModel::updateCost(const CostRow &row) {
    documents::UpdateWorkRow(workFolder_, costsTable(), row.Nr, costValues(row));
}

QList<AdvanceRow> PurchaseInvoiceModel::advances() const {
    return documents::ReadWorkRows(workFolder_, advancesTable(), documents::AdvanceFrom);
}

// The advances have no conversion functions here; their columns, AdvanceValues and AdvanceFrom
// come together from the documents module and have to change together there.
void PurchaseInvoiceModel::setAdvances(const QList<AdvanceRow> &rows) {
    documents::RefillWorkTable(workFolder_, advancesTable(), documents::WorkValues(rows, documents::AdvanceValues));
}

void PurchaseInvoiceModel::updateAdvance(const AdvanceRow &row) {
    documents::UpdateWorkRow(workFolder_, advancesTable(), row.Nr, documents::AdvanceValues(row));
}

QList<CostAccountRow> PurchaseInvoiceModel::costAccountRows() const {
    return documents::ReadWorkRows(workFolder_, costAccountsTable(), costAccountFrom);
}

// The list replaces all posting rows, those of the distribution and any others, so a caller that
// changes a few must start from costAccountRows(), as ClickAdvanceBox does.
void PurchaseInvoiceModel::setCostAccountRows(const QList<CostAccountRow> &rows) {
    documents::RefillWorkTable(workFolder_, costAccountsTable(), documents::WorkValues(rows, costAccountValues));
}

// Empties the tables but keeps them in place for the next use. Only the net, the covered advances
// and the current line go back to zero here; the other totals and the flags keep their values.
void PurchaseInvoiceModel::ClearBuffers() {
    for (const QString &t : tables_) db::Folder::emptyTable(workFolder_, t);
    totals.net = 0;
    totals.advancesCovered = 0;
    currentLine = 0;
}

PurchaseInvoiceModel::~PurchaseInvoiceModel() {
    // The names in tables_ are the ones createBuffers stored, so the tables last exactly as long
    // as the model that made them.
    documents::DropWorkTables(workFolder_, QStringList(tables_.begin(), tables_.end()));
}

}  // namespace purchases
