/*
 * Holds one sales invoice in memory and in three work tables (goods lines, account rows, advances)
 * while it is shown, entered, copied, saved or deleted. Showing reads the stored header first,
 * because its status, currency and type decide how the lines and accounts are then loaded. A
 * confirmed invoice shows its stored amounts, while an open one goes through RecalcTotals, which
 * passes header, lines and advances to a service and writes back what it changed. The computing
 * services are optional callbacks, so the code tests them before use. Saving and deleting are done
 * by SaveInvoiceBody and DeleteInvoiceBody, which work on this model.
 */
#include "sales/invoice/invoice_model.h"

#include "documents/advance_buffer.h"
#include "documents/document_error.h"
#include "documents/document_steps.h"
#include "documents/invoice_core.h"
#include "documents/stored_rows.h"
#include "documents/work_rows.h"
#include "documents/work_table.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "sales/open_requests.h"
#include "core/clock.h"
#include "core/company_settings.h"
#include "core/currency_rates.h"
#include "core/lookups/reference_lookups.h"
#include "core/messages.h"
#include "core/open_request.h"
#include "core/prompter.h"
#include "core/rounding.h"
#include "core/session_state.h"
#include "core/text_helpers.h"
#include "ddf/names.h"
#include "documents/amounts.h"
#include "ddf/rows/pard2.h"
#include "ddf/rows/pard3.h"
#include "sales/invoice/invoice_delete.h"
#include "sales/invoice/invoice_numbers.h"
#include "sales/invoice/invoice_save.h"
#include "sales/invoice/line_computation_lookups.h"
#include "sales/invoice/lines_without_goods.h"
#include "sales/invoice/stock_issue.h"

#include <QHash>
#include <QScopeGuard>
#include <QList>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace sales {

namespace {

// Amounts are compared as doubles, so a rest of up to 0.009 counts as nothing and one cent (0.01)
// counts as an amount. This keeps rounding noise from locking an invoice or reporting an advance.
constexpr double kImNoAmount = 0.009;
constexpr char kImPrepaymentMode[] = "@@6A";

QString imL(const char *s) { return QString::fromLatin1(s); }

db::FieldDef imField(const char *name, db::FieldType type, int size = 0) {
    return db::FieldDef{imL(name), type, size, false};
}

db::IndexDef imSecondary(const char *name, const QStringList &fields) { return documents::WorkIndex(name, fields); }

db::IndexDef imPrimary(const QStringList &fields) { return documents::WorkPrimaryKey(fields); }

// The field order here is a contract: imLineValues lists its values and imLineFrom reads them by
// position, without names. A field added, removed or moved must be changed in all three, otherwise
// values land in the wrong columns.
db::TableDef imLinesDef() {
    using T = db::FieldType;
    db::TableDef d;
    d.fields = {imField("Nr", T::AutoInc),        imField("Kodas", T::Integer),      imField("Pavadinimas", T::Alpha, 60),
                imField("Vnt", T::Alpha, 5),       imField("Kiekis", T::Number),      imField("Kaina", T::Number),
                imField("Proc", T::Number),        imField("Suma", T::Number),        imField("Pvm", T::Short),
                imField("Savikaina", T::Number),   imField("Pnur", T::Alpha, 1),      imField("Nur_Kie", T::Number),
                imField("Pelnas", T::Number),      imField("SvkSuma", T::Number),     imField("SasD", T::Alpha, 10),
                imField("SasK", T::Alpha, 10),     imField("SasP", T::Alpha, 10),     imField("Sutartis", T::Integer),
                imField("Pkodas", T::Integer),     imField("NurMetodas", T::Short),   imField("SvorioVnt", T::Alpha, 6),
                imField("Netto1", T::Number),      imField("Netto2", T::Number),      imField("Brutto1", T::Number),
                imField("Brutto2", T::Number),     imField("SubSask", T::Alpha, 3),   imField("GaliojaIki", T::Alpha, 10),
                imField("Pastaba", T::Alpha, 50),  imField("TekstoNr", T::Integer),   imField("Tara", T::Logical),
                imField("PVMSuma", T::Number),     imField("Projekt", T::Short),      imField("Objekt", T::Short),
                imField("Istraipsnis", T::Alpha, 10), imField("Fondas", T::Alpha, 10), imField("Grupe", T::Short),
                imField("AkcizoKodas", T::Alpha, 9), imField("AkcizoTarifas", T::Number), imField("AkcizoSuma", T::Number),
                imField("Artikulas", T::Alpha, 20)};
    d.indexes = {imPrimary({imL("Nr")}), imSecondary("Kodas", {imL("Kodas")}), imSecondary("Grupe", {imL("Grupe")})};
    return d;
}

// These are the same six fields, in the same order, by which setAccountRows merges its rows. If
// the two differ, rows that were not merged can collide on this primary key.
QStringList imAccountKey() {
    return {imL("Saskaita"), imL("KSask"), imL("Pkodas"), imL("Projekt"), imL("Objekt"), imL("Istraipsnis")};
}

db::TableDef imAccountsDef() {
    using T = db::FieldType;
    db::TableDef d;
    d.fields = {imField("Saskaita", T::Alpha, 10), imField("KSask", T::Alpha, 10), imField("Pkodas", T::Integer),
                imField("Projekt", T::Short),      imField("Objekt", T::Short),    imField("Istraipsnis", T::Alpha, 10),
                imField("Pavadinimas", T::Alpha, 50), imField("Dsuma", T::Number), imField("Ksuma", T::Number),
                imField("Otipas", T::Alpha, 1)};
    d.indexes = {imPrimary(imAccountKey())};
    return d;
}

// One value for each field of imLinesDef, in its order. The row number goes through rowNumber
// because Nr is an auto-increment field.
QVariantList imLineValues(const LineRow &r) {
    return {documents::rowNumber(r.Nr), r.Kodas,     r.Pavadinimas, r.Vnt,         r.Kiekis,      r.Kaina,       r.Proc,
            r.Suma,        r.Pvm,       r.Savikaina,   r.Pnur,        r.Nur_Kie,     r.Pelnas,      r.SvkSuma,
            r.SasD,        r.SasK,      r.SasP,        r.Sutartis,    r.Pkodas,      r.NurMetodas,  r.SvorioVnt,
            r.Netto1,      r.Netto2,    r.Brutto1,     r.Brutto2,     r.SubSask,     r.GaliojaIki,  r.Pastaba,
            r.TekstoNr,    r.Tara,      r.PVMSuma,     r.Projekt,     r.Objekt,      r.Istraipsnis, r.Fondas,
            r.Grupe,       r.AkcizoKodas, r.AkcizoTarifas, r.AkcizoSuma, r.Artikulas};
}

// Reads the record from its first field to its last, so the chain must name the members exactly in
// the order of imLinesDef.
LineRow imLineFrom(db::Table &t) {
    LineRow r;
    documents::WorkRecordReader(t) >> r.Nr >> r.Kodas >> r.Pavadinimas >> r.Vnt >> r.Kiekis >> r.Kaina >> r.Proc >>
        r.Suma >> r.Pvm >> r.Savikaina >> r.Pnur >> r.Nur_Kie >> r.Pelnas >> r.SvkSuma >> r.SasD >> r.SasK >> r.SasP >>
        r.Sutartis >> r.Pkodas >> r.NurMetodas >> r.SvorioVnt >> r.Netto1 >> r.Netto2 >> r.Brutto1 >> r.Brutto2 >>
        r.SubSask >> r.GaliojaIki >> r.Pastaba >> r.TekstoNr >> r.Tara >> r.PVMSuma >> r.Projekt >> r.Objekt >>
        r.Istraipsnis >> r.Fondas >> r.Grupe >> r.AkcizoKodas >> r.AkcizoTarifas >> r.AkcizoSuma >> r.Artikulas;
    return r;
}

// The order is that of imAccountsDef. setAccountRows also compares rows through this list, so a
// field left out here would hide a change from it.
QVariantList imAccountValues(const AccountRow &r) {
    return {r.Saskaita, r.KSask, r.Pkodas, r.Projekt, r.Objekt, r.Istraipsnis, r.Pavadinimas,
            r.Dsuma,    r.Ksuma, r.Otipas};
}

AccountRow imAccountFrom(db::Table &t) {
    AccountRow r;
    documents::WorkRecordReader(t) >> r.Saskaita >> r.KSask >> r.Pkodas >> r.Projekt >> r.Objekt >> r.Istraipsnis >>
        r.Pavadinimas >> r.Dsuma >> r.Ksuma >> r.Otipas;
    return r;
}

}  // namespace

// ---------------------------------------------------------------- life

InvoiceModel::InvoiceModel(const QString &dataFolder, const QString &workFolder, const QString &pdbPath)
    : dataFolder_(dataFolder.isEmpty() ? core::session().dataFolder : dataFolder),
      workFolder_(workFolder.isEmpty() ? core::session().workFolder : workFolder),
      pdbPath_(pdbPath.isEmpty() ? core::session().pdbPath : pdbPath) {
    // Needs workFolder_ already set, which the initialiser list has done: an empty argument there
    // falls back to the folder or path of the session.
    createBuffers();
}

// The work tables live only as long as the model, so nothing may use their names after it is gone.
InvoiceModel::~InvoiceModel() { documents::DropWorkTables(workFolder_, {linesTable_, accountsTable_, advancesTable_}); }

void InvoiceModel::createBuffers() {
    // Every model has tables of its own: two invoice windows never share rows.
    linesTable_ = documents::CreateWorkTable(workFolder_, "parp", imLinesDef());
    accountsTable_ = documents::CreateWorkTable(workFolder_, "pars", imAccountsDef());
    advancesTable_ = documents::CreateWorkTable(workFolder_, "PagAvans", documents::AdvancesBufferDef());
}

// ---------------------------------------------------------------- buffers

QList<LineRow> InvoiceModel::lines() const { return documents::ReadWorkRows(workFolder_, linesTable_, imLineFrom); }

int InvoiceModel::lineCount() const { return documents::WorkRowCount(workFolder_, linesTable_); }

// Replaces the whole buffer. For a change of a few rows writeChangedLines or updateLine writes
// less.
void InvoiceModel::setLines(const QList<LineRow> &rows) {
    documents::RefillWorkTable(workFolder_, linesTable_, documents::WorkValues(rows, imLineValues));
}

int InvoiceModel::appendLine(const LineRow &row) {
    return documents::AppendWorkRow(workFolder_, linesTable_, imLineValues(row));
}

// The record is found by row.Nr, so the row must come from lines() or carry the number that
// appendLine returned.
void InvoiceModel::updateLine(const LineRow &row) {
    documents::UpdateWorkRow(workFolder_, linesTable_, row.Nr, imLineValues(row));
}

void InvoiceModel::removeLine(int nr) { documents::RemoveWorkRow(workFolder_, linesTable_, nr); }

QList<AccountRow> InvoiceModel::accountRows() const {
    return documents::ReadWorkRows(workFolder_, accountsTable_, imAccountFrom);
}

void InvoiceModel::setAccountRows(const QList<AccountRow> &rows) {
    // The key of the buffer is the account, its side and the analytics: a
    // second row of the same key adds to the first, as pard3.db does.
    QList<AccountRow> merged;
    // Maps the key of a row to its index in merged, which keeps the order in which the keys first
    // appear.
    QHash<QString, int> at;
    for (const AccountRow &r : rows) {
        // Codes are trimmed and put in upper case, so "abc " and "ABC" are one account. The
        // separator character keeps neighbouring fields apart: without it account "12" with side
        // "3" would give the same key as "1" with "23".
        const QString key = QStringList{r.Saskaita.trimmed().toUpper(), r.KSask.trimmed().toUpper(),
                                        QString::number(r.Pkodas), QString::number(r.Projekt),
                                        QString::number(r.Objekt), r.Istraipsnis.trimmed().toUpper()}
                                .join(QChar(0x1f));
        const auto it = at.constFind(key);
        if (it == at.constEnd()) {
            at.insert(key, int(merged.size()));
            merged << r;
        } else {
            // Only the two sums are added. The name and Otipas stay those of the first row with
            // this key: debits of 100 and 50 become one row of 150.
            merged[*it].Dsuma += r.Dsuma;
            merged[*it].Ksuma += r.Ksuma;
        }
    }
    // The totals rebuild these rows after every cell, mostly unchanged:
    // emptying and refilling the buffer costs more than comparing.
    auto asTexts = [](const QList<AccountRow> &list) {
        // Each row becomes one joined text and the list is sorted, so the same rows in another
        // order count as unchanged.
        QStringList out;
        for (const AccountRow &r : list) {
            QStringList v;
            for (const QVariant &x : imAccountValues(r)) v << x.toString();
            out << v.join(QChar(0x1f));
        }
        out.sort();
        return out;
    };
    if (asTexts(accountRows()) == asTexts(merged)) return;
    documents::RefillWorkTable(workFolder_, accountsTable_, documents::WorkValues(merged, imAccountValues));
}

QList<AdvanceRow> InvoiceModel::advances() const {
    return documents::ReadWorkRows(workFolder_, advancesTable_, documents::AdvanceFrom);
}

void InvoiceModel::setAdvances(const QList<AdvanceRow> &rows) {
    documents::RefillWorkTable(workFolder_, advancesTable_, documents::WorkValues(rows, documents::AdvanceValues));
}

// Empties the tables, the totals and lineFound, but leaves the header and the state flags alone.
// Callers that start another invoice also call resetState and replace the header.
void InvoiceModel::ClearBuffers() {
    for (const QString &t : {linesTable_, accountsTable_, advancesTable_}) db::Folder::emptyTable(workFolder_, t);
    lineFound = false;
    totals = ShownTotals();
}

// ---------------------------------------------------------------- state

bool InvoiceModel::numberEditable() const { return isNew && !core::companySettings().NegalimaKeistiNr; }

// The states are 1 or 0 by button position. The third and fifth need a stored invoice, the fourth
// one that may be edited, and the first unsaved changes.
std::array<int, 8> InvoiceModel::toolbarState() const {
    return {changed ? 1 : 0, 1, isNew ? 0 : 1, readOnly() ? 0 : 1, isNew ? 0 : 1, 1, 1, 1};
}

void InvoiceModel::MarkChanged() { changed = true; }

// Works out termType, termAccount and dueDate from the term text and the invoice date of the
// header, so both must be set before the call. The result must be true before termType is relied
// on.
bool InvoiceModel::SetDueDate() {
    return documents::TakeDueTerm(dataFolder_, header.MTerm.trimmed(), header.FaktD, termType, termAccount, dueDate);
}

// Without a buyer code nothing is touched, and baseCurrency and the sign stay as resetState left
// them. The reset flag is passed on: ShowInvoice sets it for open invoices only, to take the rate
// of the day.
void InvoiceModel::ApplyCurrency(bool reset) {
    if (header.TpKodas == 0) return;
    baseCurrency = header.VKodas == 0;
    documents::ShowHeaderCurrency(dataFolder_, header.FaktD, reset, false, core::companySettings().currencySign,
                                  {header.VKodas, header.Vkursas, header.Vkiekis, currencySign, unitsPerEuro});
}

// Looks through the buyer's confirmed advance documents dated up to the invoice date. Dates are
// texts of the form yyyy.MM.dd, so comparing them as text gives their order in time.
bool InvoiceModel::HasUnusedAdvance(int buyer) const {
    using namespace ddf::ipl1;
    db::Table t(dataFolder_, imL(table_));
    t.open(db::OpenMode::ReadOnly);
    t.setIndexFields(imL(Tpkodas));
    t.setRange({buyer}, {buyer});
    t.setFilter(db::Condition::all({db::Condition::eq(imL(Tpoz), QStringLiteral("T")), db::Condition::eq(imL(Avans), 1),
                                    db::Condition::le(imL(Mdata), header.FaktD)}));
    // Stops at the first advance with something left: a sum of 100.00 with 99.99 used leaves 0.01,
    // which is above the limit, while a fully used one is passed over.
    for (t.first(); !t.eof(); t.next())
        if (t.field(imL(Suma)).asFloat() - t.field(imL(ASuma)).asFloat() > kImNoAmount) return true;
    return false;
}

// Returns the status, currency, term and payment fields to those of an open, unpaid invoice in the
// base currency. It does not touch header, isNew, changed, copy or pricesWithVat, so callers set
// these themselves.
void InvoiceModel::resetState() {
    confirmed = posted = locked = paidInAdvance = buyerPaysVat = false;
    baseCurrency = true;
    unitsPerEuro = 1;
    currencySign = core::companySettings().currencySign;
    termType = QStringLiteral("N");
    termAccount.clear();
    dueDate.clear();
    paidLabel.clear();
    paymentsAtSale = {};
    registerReceipts.clear();
    vatCorrected = false;
    buyerDepartmentOnly = false;
}

// The plain totals used when no recalcTotals service is set. Lines of 100 with VAT 21 and 50 with
// VAT 10.50 give net 150, VAT 31.50 and gross 181.50.
void InvoiceModel::sumLines() {
    ShownTotals t;
    for (const LineRow &l : lines()) {
        // A row without a goods code is not counted in the sums or in lineCount.
        if (l.Kodas == 0) continue;
        t.net += l.Suma;
        t.vat += l.PVMSuma;
        t.profit += l.Pelnas;
        ++t.lineCount;
    }
    t.gross = t.net + t.vat;
    // The covered advances cannot be worked out from the lines, so the value is carried over
    // before the old totals are replaced.
    t.advancesCovered = totals.advancesCovered;
    totals = t;
}

// Run after any change to lines, header or advances, so that totals and account rows fit them
// again. The service may also change the lines, for example by spreading rounding.
void InvoiceModel::RecalcTotals() {
    if (!services.recalcTotals) {
        sumLines();
        return;
    }
    // Kept unchanged beside the working copy, so that only the lines the service altered are
    // written to the work table.
    const QList<LineRow> before = lines();
    QList<LineRow> rows = before;
    QList<AccountRow> accounts;
    services.recalcTotals(header, rows, advances(), accounts, totals);
    writeChangedLines(before, rows);
    setAccountRows(accounts);
}

void InvoiceModel::writeChangedLines(const QList<LineRow> &before, const QList<LineRow> &after) {
    documents::WriteChangedWorkRows(workFolder_, linesTable_, documents::WorkValues(before, imLineValues),
                                    documents::WorkValues(after, imLineValues));
}

// Finishes the entry of one line: item data if the code changed, then the line's amounts, then the
// totals. False means that the line does not exist or was removed.
bool InvoiceModel::EnterLine(int nr, bool codeChanged) {
    const QList<LineRow> rows = lines();
    auto it = std::find_if(rows.begin(), rows.end(), [nr](const LineRow &r) { return r.Nr == nr; });
    if (it == rows.end()) return false;
    LineRow row = *it;
    if (codeChanged && services.fillLineFromItem) services.fillLineFromItem(header, row);
    // The service may refuse the line, which is then deleted from the buffer and not left half
    // computed. Without the service the line is kept as entered.
    const bool kept = services.recalcLine ? services.recalcLine(header, row) : true;
    if (kept) updateLine(row);
    else removeLine(nr);
    changed = true;
    // Needed after a removal as well, since the totals and account rows still contain the line.
    RecalcTotals();
    return kept;
}

// ---------------------------------------------------------------- showing

void InvoiceModel::readHeader(db::Table &t) { header.read(t); }

// Shows the invoice whose number is in header.FaktNr and returns whether it was found. With
// keptLines the given lines are used in place of the stored ones. For an unknown number the header
// stays blank except for that number, and the buffers stay empty.
bool InvoiceModel::ShowInvoice(const QList<LineRow> *keptLines) {
    // Taken out first, because the header is replaced by an empty one below.
    const int number = header.FaktNr;
    // The buffers emptied and filled again in one write of the work folder,
    // not one durable commit for each.
    db::Transaction buffers{db::Transaction::Deferred{}};
    ClearBuffers();
    resetState();
    header = InvoiceHeader();
    header.FaktNr = number;
    numberText = QString::number(number);
    db::Table p1(dataFolder_, imL(ddf::pard1::table_));
    p1.open(db::OpenMode::ReadOnly);
    p1.readEveryField();  // the header is read whole
    const bool found = p1.findKey({number});
    if (found) readHeader(p1);
    p1.close();
    paidInAdvance = header.Avans == 1;
    // Must be known before the lines are loaded: LoadLines leaves the amounts of a confirmed
    // invoice as stored and recomputes those of an open one.
    confirmed = header.TPoz == QLatin1String("T");
    posted = confirmed && header.BuhPoz;
    buyerPaysVat = header.IsKur == 1;
    if (confirmed) {
        paidLabel = QStringLiteral("Apmokėta: ") + QString::number(header.ASuma, 'f', 2);
        // A confirmed invoice with payments is locked, unless the payment came from advances. With
        // ASuma 50, Avans 0 and AvSuma 0 it is locked; with AvSuma 50 it is not.
        locked = header.ASuma > kImNoAmount && !paidInAdvance && !(header.AvSuma > kImNoAmount);
    }
    // SetDueDate fills termType, so it has to stand before the comparisons. Terms K and L lift the
    // lock that payments have set.
    if (found && SetDueDate() && (termType == QLatin1String("K") || termType == QLatin1String("L")))
        locked = false;
    // Stands after the exception for terms K and L, so an invoice of type G is locked whatever its
    // term.
    if (header.Tipas == QLatin1String("G")) locked = true;
    if (header.VKodas == 0) {
        header.Vkursas = 1;
        header.Vkiekis = 1;
    } else {
        // Rate and units are divided and multiplied below. A stored 0 would divide by zero or turn
        // the amounts into 0, so it counts as 1.
        if (header.Vkiekis == 0) header.Vkiekis = 1;
        if (header.Vkursas == 0) header.Vkursas = 1;
    }
    if (found) {
        // A confirmed invoice keeps the rate it was saved with: its stored
        // amounts were made with it, and the rate table's rate of the day
        // (entered later, or the other way round) would convert its VAT
        // wrong. An open one takes the day's rate as a new one would.
        ApplyCurrency(!confirmed);
        // The caller's lines replace the stored ones as they are; neither LoadLines nor the
        // restoring of lines without goods runs for them.
        if (keptLines)
            setLines(*keptLines);
        else
            LoadLines();
        // Set before the totals are computed, because sumLines carries this value over and the
        // service receives the same totals object.
        totals.advancesCovered = header.AvSuma;
        if (header.AvSuma != 0 && services.loadUsedAdvances) setAdvances(services.loadUsedAdvances(header));
        QList<StoredAccountRow> stored;
        // Collected for both uses below: restoring lines without goods, and the account rows of a
        // confirmed invoice. Sapoz 1 marks the debit side.
        documents::ForEachStoredRow<ddf::rows::pard3>(dataFolder_, number, [&stored](const ddf::rows::pard3 &row) {
            stored << StoredAccountRow{row.Bsask, row.Sapoz == 1, int(row.Pkodas), int(row.Projekt), int(row.Objekt),
                                       row.Istraipsnis, row.Otipas, row.Suma};
        });
        if (!keptLines) RestoreStoredLinesWithoutGoods(stored);
        if (confirmed) {
            // The stored amounts are in the base currency; the window shows
            // those of the invoice's currency.
            const bool foreign = header.VKodas != 0;
            // Units of the invoice currency for one unit of the base currency. With Vkiekis 1 and
            // Vkursas 0.8 this is 1.25, so a stored VAT of 21.00 is shown as 26.25.
            const double perBase = double(header.Vkiekis) / header.Vkursas;
            const double discount = foreign ? documents::round2(header.NuolaidSuma * perBase) : header.NuolaidSuma;
            totals.gross = (foreign ? header.Vsuma : header.Suma) - discount;
            totals.vat = foreign ? documents::round2(header.PVMSu * perBase) : header.PVMSu;
            // Net is the difference of the two amounts above and not a conversion of its own, so
            // net and VAT always add up to the gross shown.
            totals.net = totals.gross - totals.vat;
            totals.grandTotal = header.Suma - header.NuolaidSuma;
            totals.baseVat = header.PVMSu;
            totals.baseNet = totals.grandTotal - totals.baseVat;
            totals.fromStoredHeader = true;
            totals.lineCount = lineCount();
            QList<AccountRow> rows;
            QSet<QString> accounts;
            for (const StoredAccountRow &s : std::as_const(stored)) {
                AccountRow r;
                r.Saskaita = s.account;
                (s.debit ? r.Dsuma : r.Ksuma) = s.amount;
                // The side is part of the buffer's key, so an account with both a debit and a
                // credit keeps two rows.
                r.KSask = QString::number(s.debit ? 1 : 2);
                r.Pkodas = s.department;
                r.Projekt = s.project;
                r.Objekt = s.object;
                r.Istraipsnis = s.item;
                r.Otipas = s.kind;
                accounts.insert(r.Saskaita);
                rows << r;
            }
            // One look-up per account of the invoice, not per row.
            QHash<QString, QString> names;
            db::Table sask(dataFolder_, imL(ddf::SASK::table_));
            sask.open(db::OpenMode::ReadOnly);
            for (const QString &a : accounts)
                if (sask.findKey({a})) names.insert(a, sask.field(imL(ddf::SASK::SAPAV)).asString());
            sask.close();
            // An account that is missing from the chart gets an empty name; its amounts are still
            // shown.
            for (AccountRow &r : rows) r.Pavadinimas = names.value(r.Saskaita);
            setAccountRows(rows);
        } else {
            // An open invoice has no binding stored totals, so they are computed from the lines
            // just loaded.
            RecalcTotals();
        }
    }
    // While copy is set, isNew and changed keep the values given by NewInvoice. Callers that open
    // a stored invoice must therefore clear copy before calling.
    if (!copy) {
        isNew = false;
        changed = false;
    }
    title = QStringLiteral("Pardavimo faktūra");
    if (header.Tipas == QLatin1String("G")) title += QStringLiteral(" - grąžinimas");
    buffers.commit();
    return found;
}

// Passes the stored account rows, the loaded lines and a way to compute the accounts of any trial
// list to RestoreLinesWithoutGoods, and appends the lines it returns. Without the totals service
// no trial can be made, so nothing is restored.
void InvoiceModel::RestoreStoredLinesWithoutGoods(const QList<StoredAccountRow> &stored) {
    if (!services.recalcTotals || stored.isEmpty()) return;
    LinesWithoutGoodsInput in;
    in.stored = stored;
    in.lines = lines();
    const QList<AdvanceRow> offered = advances();
    // Trial runs of the totals: the header, the lines and the VAT box stay.
    in.accountsOf = [this, &offered](const QList<LineRow> &rows) {
        // The service takes these by reference and may change them, so each trial works on its own
        // copies and returns only the accounts.
        InvoiceHeader h = header;
        QList<LineRow> trial = rows;
        QList<AccountRow> accounts;
        ShownTotals shown = totals;
        // This is a member and not an argument, so it cannot be shielded by a copy and is put back
        // after the call.
        const bool withVat = pricesWithVat;
        services.recalcTotals(h, trial, offered, accounts, shown);
        pricesWithVat = withVat;
        return accounts;
    };
    in.vatRates = DbSalesLookups(dataFolder_).vatRates();
    // A line of a VAT code no longer known would have the trial runs name it.
    QSet<int> known;
    for (const VatRate &r : std::as_const(in.vatRates)) known.insert(r.PVMKod);
    // One such line stops the restoring for the whole invoice. Code 0 means no VAT code and is let
    // through.
    for (const LineRow &l : std::as_const(in.lines))
        if (l.Pvm != 0 && !known.contains(l.Pvm)) return;
    if (header.VKodas != 0 && header.Vkursas != 0) in.documentPerBase = double(header.Vkiekis) / header.Vkursas;
    in.reversed = termType == QLatin1String("G");
    const QList<LineRow> restored = RestoreLinesWithoutGoods(in);
    if (!restored.isEmpty()) appendLines(restored);
}

// Works in two passes: the stored rows are read first, then the goods data is added, so that an
// item on several lines is looked up once. Relies on header and confirmed being set already.
void InvoiceModel::LoadLines() {
    const core::CompanySettings &cs = core::companySettings();
    const bool base = header.VKodas == 0;
    const bool isReturn = header.Tipas == QLatin1String("G");
    QList<LineRow> rows;
    QList<int> textNumbers;
    documents::ForEachStoredRow<ddf::rows::pard2>(dataFolder_, header.FaktNr, [&](const ddf::rows::pard2 &l) {
        LineRow r;
        r.Kodas = l.PrKodas;
        r.Kiekis = l.PrKiekis;
        r.Savikaina = l.Savik;
        // The cost sum is not stored; an open invoice's recomputation
        // keeps it, so without it the estimated cost would become 0.
        r.SvkSuma = core::RoundToDecimals(2, l.Savik * l.PrKiekis);
        // In a foreign currency the line shows the price and sum stored in that currency, not
        // converted base amounts.
        r.Kaina = base ? l.Kaina : l.Vkaina;
        r.Suma = base ? l.PrSuma : l.Vsuma;
        r.PVMSuma = l.PVMsuma;
        r.Pvm = l.PVM;
        r.Pelnas = l.Pelnas;
        if (!isReturn) r.Proc = l.Proc;
        r.Sutartis = l.Sutartis;
        // A line stored without a department of its own takes the one of the header.
        r.Pkodas = l.PKodas != 0 ? l.PKodas : header.PKodas;
        r.Projekt = l.Projekt;
        r.Objekt = l.Objekt;
        r.Istraipsnis = l.Istraipsnis;
        r.Fondas = l.Fondas;
        // One field of the line serves two stored values: a TarosSk other than 0 is shown as a
        // number in place of the GaliojaIki text.
        r.GaliojaIki = l.TarosSk != 0 ? QString::number(l.TarosSk) : l.GaliojaIki;
        r.TekstoNr = l.TekstoNr;
        r.AkcizoKodas = l.AkcizoKodas;
        r.AkcizoTarifas = core::RoundToDecimals(2, l.AkcizoTarifas);
        r.AkcizoSuma = core::RoundToDecimals(2, l.AkcizoSuma);
        r.Netto2 = l.NettoSvoris;
        r.Brutto2 = l.BruttoSvoris;
        // Only the weights of the whole line are stored. The weight of one unit is worked out from
        // them: 12.5 for a quantity of 5 gives 2.5. With quantity 0 there is nothing to divide by
        // and the unit weights stay unset.
        if (r.Kiekis != 0) {
            r.Netto1 = core::RoundToDecimals(cs.company.Svoris_Decm, r.Netto2 / r.Kiekis);
            r.Brutto1 = core::RoundToDecimals(cs.company.Svoris_Decm, r.Brutto2 / r.Kiekis);
        }
        r.Pnur = l.PNur;
        rows << r;
    });
    // The goods data: one look-up per distinct item.
    core::ReferenceLookups look(dataFolder_);
    QHash<int, core::CurrentGoodsRecord> goods;
    for (const LineRow &r : rows)
        if (r.Kodas != 0 && !goods.contains(r.Kodas))
            if (const auto g = GoodsLookupBatch::goodsItem(look, dataFolder_, r.Kodas)) goods.insert(r.Kodas, *g);
    for (LineRow &r : rows) {
        const auto g = goods.constFind(r.Kodas);
        // A line whose item is no longer found is kept, but without name, unit and accounts.
        if (g != goods.constEnd()) {
            documents::TakeGoodsNames(*g, r.Pavadinimas, r.Vnt, r.Artikulas, r.Tara);
            r.Grupe = g->LNr;
            r.NurMetodas = g->NurasMetodas;
            r.SasP = g->PardSa;
            r.SasD = g->PardSvk;
            r.SasK = g->PirkSa;
        }
        if (r.TekstoNr != 0) r.Pastaba = look.goodsText(r.Kodas, r.TekstoNr);
        // Runs after the goods data is filled in, as the service receives the complete row.
        // Confirmed invoices are left out so that their stored amounts do not change.
        if (!confirmed && services.recalcLineWithoutStock) services.recalcLineWithoutStock(header, r);
    }
    // Closed only here, because goodsText above still reads through the same look-ups.
    look.CloseLookupTables();
    setLines(rows);
    // The first line's per cent fills an empty surcharge/discount edit.
    if (surchargeEdit.trimmed().isEmpty() && !rows.isEmpty())
        surchargeEdit = QString::asprintf("%5.2f", rows.first().Proc);
}

// ---------------------------------------------------------------- new

void InvoiceModel::NewInvoice(bool asCopy) {
    // Starts a blank invoice or a copy of the one shown. Both ways meet again at the title and the
    // number, which are set last.
    const core::CompanySettings &cs = core::companySettings();
    const InvoiceHeader shown = header;
    ClearBuffers();
    resetState();
    isNew = true;
    copy = asCopy;
    if (asCopy) {
        header = shown;
        // Reads the source again by its number, so the copy takes what is stored and not unsaved
        // edits. This is why the new number may only be proposed afterwards.
        ShowInvoice();
        // ShowInvoice has taken over confirmed, posted, locked and the paid label from the source.
        // The copy must start as an open and unpaid invoice, and the header fields below are
        // cleared for the same reason.
        resetState();
        header.TPoz.clear();
        header.BuhPoz = false;
        header.APoz.clear();
        header.ASuma = 0;
        header.AvSuma = 0;
        header.Avans = 0;
        QList<LineRow> rows = lines();
        // If the source was confirmed, LoadLines skipped this computation, so it is made up for
        // here.
        if (services.recalcLineWithoutStock)
            for (LineRow &r : rows) services.recalcLineWithoutStock(header, r);
        setLines(rows);
        // Advances used by the source do not pass to the copy. It gets those the service offers
        // for the client, or none.
        setAdvances(services.loadClientAdvances ? services.loadClientAdvances(header) : QList<AdvanceRow>());
        RecalcTotals();
        changed = true;
    } else {
        header = InvoiceHeader();
        header.FaktD = documents::NewDocumentDate();
        header.OData = header.FaktD;
        if (cs.Pard != 0) header.PKodas = cs.Pard;
        bool ok = false;
        // The setting is a text: only a number other than 0 becomes the buyer, anything else
        // leaves the buyer empty.
        const int buyer = cs.PirkimoTiekejas.trimmed().toInt(&ok);
        if (ok && buyer != 0) header.TpKodas = buyer;
        changed = false;
    }
    // Depends on registerReceiptMode, which applyOpenRequest sets before it calls this method.
    pricesWithVat = cs.PardavimasSuPVM || registerReceiptMode;
    title = QStringLiteral("Pardavimo faktūra - nauja");
    const QString prefix = core::session().expenseItem.trimmed();
    if (!prefix.isEmpty() && !title.startsWith(prefix)) title = prefix + QStringLiteral(" - ") + title;
    header.FaktNr = ProposeInvoiceNumber(dataFolder_, pdbPath_);
    numberText = QString::number(header.FaktNr);
    // A document number is proposed only when the header panel is shown; register receipts hide
    // it.
    if (headerPanelVisible) header.DokumentoNr = ProposeDocumentNumber(dataFolder_, pdbPath_);
    isNew = true;
}

void InvoiceModel::NewFromPrepayment(int prepayment) {
    ClearBuffers();
    resetState();
    header = InvoiceHeader();
    isNew = true;
    copy = false;
    title = QStringLiteral("Pardavimo faktūra - nauja");
    // The settings-file counter is not used for these.
    header.FaktNr = ProposeInvoiceNumber(dataFolder_, pdbPath_, false);
    numberText = QString::number(header.FaktNr);
    changed = true;
    // Sets single header fields and does not replace the header, so the invoice number proposed
    // above stays.
    LoadFromPrepayment(prepayment);
    header.DokumentoNr = ProposeDocumentNumber(dataFolder_, pdbPath_);
    if (services.recalcLineWithoutStock) {
        QList<LineRow> rows = lines();
        for (LineRow &r : rows) services.recalcLineWithoutStock(header, r);
        setLines(rows);
    }
    RecalcTotals();
    prepaymentNumber = prepayment;
    prepaymentLinkPending = true;
}

// Fills header fields and lines from the prepayment. Returns false when it does not exist, and
// then neither the header nor the lines have been touched.
bool InvoiceModel::LoadFromPrepayment(int prepayment) {
    const core::CompanySettings &cs = core::companySettings();
    db::Table u1(dataFolder_, imL(ddf::parduz1::table_));
    u1.open(db::OpenMode::ReadOnly);
    if (!u1.findKey({prepayment})) return false;
    {
        using namespace ddf::parduz1;
        header.FaktD = core::today().toString(QStringLiteral("yyyy.MM.dd"));
        header.OData = header.FaktD;
        header.TpKodas = int(u1.field(imL(Tpkodas)).asInteger());
        header.TPav = u1.field(imL(Tpav)).asString();
        header.MTerm = u1.field(imL(Mterm)).asString();
        // The prepayment's contact is ours here and the other way round.
        header.APard = u1.field(imL(Apirk)).asString();
        header.APirk = u1.field(imL(Apard)).asString();
        header.Tekstas = u1.field(imL(Koment)).asString();
        header.PKodas = int(u1.field(imL(Pkodas)).asInteger());
        header.VKodas = int(u1.field(imL(Vkodas)).asInteger());
    }
    u1.close();
    const bool base = header.VKodas == 0;
    // The rows are gathered first, so that VAT rates and goods can be looked up once per code
    // before the lines are built.
    struct Source {
        int code;
        double quantity, price, sum, proc;
        int vat;
    };
    QList<Source> src;
    {
        using namespace ddf::parduz2;
        db::Table u2(dataFolder_, imL(table_));
        u2.open(db::OpenMode::ReadOnly);
        u2.setRange({prepayment}, {prepayment});
        for (u2.first(); !u2.eof(); u2.next())
            src << Source{int(u2.field(imL(Prkodas)).asInteger()), u2.field(imL(Prkiekis)).asFloat(),
                          base ? u2.field(imL(Prkaina)).asFloat() : u2.field(imL(Vkaina)).asFloat(),
                          u2.field(imL(Prsuma)).asFloat(), u2.field(imL(Proc)).asFloat(),
                          int(u2.field(imL(Pvm)).asInteger())};
    }
    // Rates by VAT code, read once.
    QHash<int, std::pair<double, double>> rates;
    {
        db::Table v(dataFolder_, imL(ddf::pvm::table_));
        v.open(db::OpenMode::ReadOnly);
        for (v.first(); !v.eof(); v.next())
            rates.insert(int(v.field(imL(ddf::pvm::PVMKod)).asInteger()),
                         {v.field(imL(ddf::pvm::PVMPr1)).asFloat(), v.field(imL(ddf::pvm::PVMPr2)).asFloat()});
    }
    core::ReferenceLookups look(dataFolder_);
    QHash<int, core::CurrentGoodsRecord> goods;
    for (const Source &s : src)
        if (!goods.contains(s.code))
            if (const auto g = look.findGoodsItem(s.code)) goods.insert(s.code, *g);
    look.CloseLookupTables();
    QList<LineRow> rows;
    for (const Source &s : src) {
        // An unknown item gives an empty record here: the line is still made, with its code and
        // quantity but without a name.
        const core::CurrentGoodsRecord g = goods.value(s.code);
        LineRow r;
        r.Kodas = s.code;
        r.Pavadinimas = g.PrPav;
        r.Vnt = g.Vienet;
        r.Grupe = g.LNr;
        r.NurMetodas = g.NurasMetodas;
        r.Artikulas = g.Artikulas;
        r.Kiekis = s.quantity;
        r.Proc = s.proc;
        r.Pkodas = header.PKodas;
        double price = s.price;
        // With this setting the line keeps the prepayment's VAT code and its price as it stands.
        // Otherwise the code comes from the goods item, and the price is freed of added VAT unless
        // the code has a second rate.
        const bool ownVat = cs.AVANS_PVM_E1;
        r.Pvm = ownVat ? s.vat : g.PVMKodas;
        // Must follow the choice of the VAT code. An unknown code gives 0 for both rates.
        const std::pair<double, double> rate = rates.value(r.Pvm);
        if (!ownVat && rate.second == 0) price = documents::withoutAddedVat(price, rate.first);
        // A quantity of 0 forces the price to 0, which sends the line to the branch below that
        // uses the stored sum.
        price = s.quantity == 0 ? 0 : core::RoundToDecimals(cs.company.Pard_Kain, price);
        r.Kaina = price;
        // A price too small for the set decimals would make the line worth nothing. A quantity of
        // 1000 at 0.0004, rounded to two decimals, has price 0, so the line's sum is taken from
        // the stored one less VAT.
        if (price <= 0.001) {
            // The second rate is a share of the sum including VAT: 200 at 18 gives 200 - 36 = 164.
            // The first rate is added on top of the net sum, so it is taken out by
            // withoutAddedVat.
            const double net = rate.second != 0 ? s.sum - s.sum * rate.second / 100
                                                : documents::withoutAddedVat(s.sum, rate.first);
            r.Suma = core::RoundToDecimals(2, net);
        } else {
            // Uses the price after rounding, so the sum agrees with the price printed on the line.
            r.Suma = core::RoundToDecimals(2, price * s.quantity);
        }
        rows << r;
    }
    setLines(rows);
    return true;
}

// ---------------------------------------------------------------- hand-over

bool InvoiceModel::applyOpenRequest(const core::OpenRequest &r) {
    // The receipt mode is settled before anything is opened, because NewInvoice reads it, and the
    // visibility of the header panel, for the VAT mode and the document number. The result tells
    // whether the request was carried out.
    const InvoiceRequest values = r.payloadOr<InvoiceRequest>();
    registerReceiptMode = values.CashReceiptFlag == 1;
    if (registerReceiptMode) {
        headerPanelVisible = false;
        pricesWithVat = true;
    }
    if (r.NewRecordRequested) {
        // A window brought back for a new invoice first offers to save its own.
        if (!OfferSave()) return false;
        // The kind of payload decides the source: a purchase, late interest, or neither, which
        // gives a plain new invoice or a copy.
        if (const auto *purchase = r.payloadAs<PurchaseSaleRequest>()) {
            NewFromPurchase(PurchaseRecordHandOver(*purchase));
            return true;
        }
        if (const auto *interest = r.payloadAs<LateInterestRequest>()) {
            NewFromReceipt(ReceiptRecordHandOver(*interest));
            return true;
        }
        NewInvoice(r.CopyRequested != 0);
        return true;
    }
    if (r.OpenModeText == QLatin1String(kImPrepaymentMode)) {
        // Only at the first activation: the hand-over makes one invoice.
        if (header.FaktNr == 0 && numberText.trimmed().isEmpty()) {
            NewFromPrepayment(values.SalesPrepaymentNumber);
            return true;
        }
        return false;
    }
    // Both 0 and -1 mean that no document is named; the request then opens nothing.
    if (r.DocumentToOpen != 0 && r.DocumentToOpen != -1) {
        header.FaktNr = r.DocumentToOpen;
        // Remembered for move, so that stepping follows the order of the list the invoice was
        // opened from.
        listOrder = r.ListIndexFields.trimmed().isEmpty() ? QStringLiteral("FaktNr") : r.ListIndexFields;
        copy = false;
        ShowInvoice();
        changed = false;
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- numbers

void InvoiceModel::CheckInvoiceNumber() {
    // A stored invoice keeps its number. For a new one the check returns both the number and the
    // edit's text, and both are taken so that they stay in step.
    if (!isNew) return;
    const NumberCheck c =
        sales::CheckInvoiceNumber(dataFolder_, numberText, header.FaktNr, !core::companySettings().NeperspetiApieNr);
    header.FaktNr = c.number;
    numberText = c.editText;
    // The check can only withdraw lineFound; it does not set it.
    if (!c.lineFound) lineFound = false;
}

bool InvoiceModel::TakeBlankNumber(int blank) {
    // False means that the blank's number is taken. When the result is Moved the invoice changes
    // to the blank's number; any other result leaves it and still counts as success.
    const BlankNumberResult r = sales::TakeBlankNumber(dataFolder_, header.FaktNr, blank);
    if (r == BlankNumberResult::Taken) return false;
    if (r == BlankNumberResult::Moved) {
        header.FaktNr = blank;
        numberText = QString::number(blank);
    }
    return true;
}

// ---------------------------------------------------------------- questions

bool InvoiceModel::OfferSave() {
    // True means the caller may go on: nothing worth saving, saved, or the user chose not to save.
    // A failed save or a cancelled question gives false. An invoice with a net sum below 0.001 is
    // not asked about.
    if (!changed || std::fabs(totals.net) < 0.001) return true;
    switch (core::AskByCode(2)) {
        case core::Answer::Yes: return Uzrasyti();
        case core::Answer::No: return true;
        default: return false;
    }
}

bool InvoiceModel::closeQuestion() {
    // Differs from OfferSave in its test: lines are counted, not their sum, so closing a changed
    // invoice whose lines add up to 0 still asks.
    if (!changed || lineCount() == 0) return true;
    switch (core::AskByCode(2)) {
        case core::Answer::Yes: return Uzrasyti();
        case core::Answer::No: return true;
        default: return false;
    }
}

// ---------------------------------------------------------------- moves

QString InvoiceModel::pard1IndexFields() const {
    return listOrder.trimmed().isEmpty() ? QStringLiteral("FaktNr") : listOrder.trimmed();
}

// Steps to a neighbour in the order of the list. The current invoice stays when the save question
// is cancelled, the save fails or there is no neighbour. Move is cast to documents::Step, so both
// enums must keep the same values.
bool InvoiceModel::move(Move m) {
    if (!OfferSave()) return false;
    const auto number = documents::StepToDocument(dataFolder_, imL(ddf::pard1::table_), imL(ddf::pard1::FaktNr),
                                                  pard1IndexFields(), header.FaktNr, documents::Step(int(m)));
    if (!number) return false;
    header.FaktNr = *number;
    // Cleared before ShowInvoice, which would otherwise leave isNew and changed as they were for a
    // copy.
    copy = false;
    ShowInvoice();
    changed = false;
    return true;
}

// ---------------------------------------------------------------- save and delete

bool InvoiceModel::Uzrasyti() { return Uzrasyti(core::promptAnswers()); }

// A failed save: message 40, then its reason, an engine error in the words
// every document's save tells it with.
bool InvoiceModel::Uzrasyti(const core::Answers &answers, const std::function<void()> &beforeCommit) {
    // Only Stopped counts as not saved; the other outcomes return true.
    return documents::SaveOrShowWhy(
        answers, [&] { return SaveInvoiceBody(*this, answers, beforeCommit) != SaveOutcome::Stopped; });
}

bool InvoiceModel::Pasalinti() { return Pasalinti(core::promptAnswers()); }

bool InvoiceModel::Pasalinti(const core::Answers &answers, const std::function<void()> &beforeCommit) {
    // A failed delete says only why.
    try {
        // Only a completed delete returns true. A refusal thrown as SaveAbort shows its own text,
        // a database error is put into words first, and both end in false.
        return DeleteInvoiceBody(*this, answers, beforeCommit) == DeleteOutcome::Deleted;
    } catch (const SaveAbort &e) {
        answers.show(core::Ask::refusal(0, e.text()));
    } catch (const db::DbError &e) {
        answers.show(documents::SaveFailureAsk(e));
    }
    return false;
}

// Loads a stored invoice and saves it as confirmed without a window. Unlike Uzrasyti it reports a
// failure by throwing, so the caller has to catch SaveAbort and database errors.
void InvoiceModel::reconfirm(int invoice, const core::Answers &answers, const std::function<void()> &beforeCommit) {
    // Each goods item is read once for the showing and the save's checks.
    const GoodsLookupBatch goodsOnce;
    header.FaktNr = invoice;
    copy = false;
    if (!ShowInvoice()) throw SaveAbort(QStringLiteral("Faktūros Nr. %1 nėra!").arg(invoice));
    // Set after ShowInvoice, which fills confirmed from the stored record and clears changed.
    confirmed = true;
    changed = true;
    // No window shows the invoice after the save.
    showAfterSave = false;
    // Restores the flag on leaving the method by any way, including an exception from the save.
    const auto shownAgain = qScopeGuard([this] { showAfterSave = true; });
    // A save stopped by an answer is not an error by itself, so it is turned into one here;
    // otherwise the caller would take the invoice as confirmed.
    if (SaveInvoiceBody(*this, answers, beforeCommit) == SaveOutcome::Stopped)
        throw SaveAbort(saveInterruptedText());
}

}  // namespace sales
