/*
 * Saves and deletes purchase returns by undoing the stored return completely and then writing it
 * anew. SaveReturnBody and DeleteReturnBody hand callbacks to a common frame; the save callback
 * runs prWrite, which reads what the stored return left, takes back its lots and payments, removes
 * its rows, and writes lines, header, book row, paid sums, account rows and the ledger operation
 * in that order. The stored lines link the two halves: each names the lot it reduced and the book
 * row it paid, and TakeBackStoredPurchaseReturn relies on those names at the next save or delete.
 */
#include "purchases/returns/return_save.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/ledger/ledger_posting.h"
#include "core/ledger/source_records.h"
#include "core/lookups/reference_lookups.h"
#include "core/rounding.h"
#include "core/session_state.h"
#include "ddf/names.h"
#include "ddf/rows/pirkim1.h"
#include "ddf/rows/pirkim2.h"
#include "documents/amounts.h"
#include "documents/document_save.h"
#include "documents/numbering.h"
#include "documents/posting.h"
#include "documents/returns/return_save.h"
#include "platform/db/table.h"
#include "platform/ini/ini_file.h"
#include "purchases/invoice/purchase_book.h"
#include "purchases/invoice/purchase_settings.h"
#include "purchases/invoice/stored_invoice.h"
#include "purchases/returns/return_model.h"
#include "stock/lot_engine.h"
#include "stock/lot_read.h"

#include <QFileInfo>
#include <QSet>

#include <cmath>
#include <optional>
#include <type_traits>

namespace purchases {

// Raised by invoice, when a row returns more than the Kiekis it was loaded with. The check
// compares two values of the row itself and reads no lot.
EGrazinamaPerDaug EGrazinamaPerDaug::moreThanBought(int goods) {
    return EGrazinamaPerDaug(QStringLiteral("Negalima grąžinti daugiau negu pirkta. ") + documents::ReturnGoodsText(goods));
}

// Raised when the lots cannot give the quantity, either the invoice's own lot or the open lots a
// FIFO row draws on.
EGrazinamaPerDaug EGrazinamaPerDaug::alreadyIssued(int goods) {
    return EGrazinamaPerDaug(QStringLiteral("Negalima grąžinti, prekės jau nurašytos. ") + documents::ReturnGoodsText(goods));
}

namespace {

QString prL(const char *s) { return QString::fromLatin1(s); }
double prMoney(double v) { return documents::round2(v); }

// What the save writes: the kernel's checks with the side's own rows.
using PrChecked = documents::CheckedRows<PurchaseReturnLine, PurchaseReturnAccount, PurchaseReturnTotals>;

// What a return's mode-0 lines paid on the returned invoices' book rows, per
// book number: the line's sum + VAT, in the return's currency through its rate.
struct PrPaid {
    int book = 0;
    double base = 0, currency = 0;
};

// With `lines`, the return's lines as just written stand for the stored ones.
QList<PrPaid> prPaidOnBooks(const QString &folder, int returnNumber,
                            const QList<ddf::rows::pirkim2> *lines = nullptr) {
    // Adds up per book row what the return pays there. It reads the return's header first, so on
    // saving the header must be posted before this runs, and on undoing it must not be removed
    // yet.
    QList<PrPaid> out;
    int currency = 0;
    double rate = 1, units = 1;
    {
        db::Table h(folder, prL(ddf::pirkim1::table_));
        h.open(db::OpenMode::ReadOnly);
        // A return that is missing, not confirmed or not of type G has paid nothing, so the list
        // comes back empty.
        if (!h.findKey({returnNumber}) || !core::sourceMarkIs(h, ddf::pirkim1::TPoz, "T") ||
            !core::sourceMarkIs(h, ddf::pirkim1::Tipas, "G"))
            return out;
        currency = int(h.field(prL(ddf::pirkim1::VKodas)).asInteger());
        rate = h.field(prL(ddf::pirkim1::Vkursas)).asFloat();
        units = double(h.field(prL(ddf::pirkim1::Vkiekis)).asInteger());
    }
    // A rate or unit count left at zero counts as 1; the rate is a divisor below.
    if (rate == 0) rate = 1;
    if (units == 0) units = 1;
    QList<ddf::rows::pirkim2> stored;
    if (!lines) {
        db::Table t(folder, prL(ddf::pirkim2::table_));
        t.open(db::OpenMode::ReadOnly);
        t.setRange({returnNumber}, {returnNumber});
        const StoredLineReader read(t);
        for (t.first(); !t.eof(); t.next()) stored << read.at(t);
        // The list read here outlives the loop below, which runs the same way over given and
        // stored lines.
        lines = &stored;
    }
    for (const ddf::rows::pirkim2 &l : *lines) {
        const int book = l.GrazSaskaita;
        // A line without a book number pays no invoice. Lines made from FIFO lots leave the field
        // blank.
        if (book == 0) continue;
        const double r = prMoney(l.PrSuma + l.PVMsuma);
        PrPaid *at = nullptr;
        for (PrPaid &p : out)
            if (p.book == book) at = &p;
        if (!at) {
            out.append({book, 0, 0});
            at = &out.last();
        }
        // Each line is rounded before it is added. In a currency at rate 50 for 100 units, a line
        // of 10.00 adds 10.00 to base and 10 / 50 * 100 = 20.00 to currency; without a currency
        // both get the same amount.
        at->base = prMoney(at->base + r);
        at->currency = prMoney(at->currency + (currency != 0 ? prMoney(r / rate * units) : r));
    }
    return out;
}

// Adds the amounts to the paid sums of the book rows, or takes them off when sign is negative.
// Save and undo both come through here with amounts from prPaidOnBooks, which keeps the two
// symmetrical.
void prApplyPaid(const QString &folder, const QList<PrPaid> &paid, int sign) {
    db::Table book(folder, prL(ddf::pirknyg1::table_));
    book.open();
    for (const PrPaid &p : paid) {
        // A book row that no longer exists is passed over and does not stop the save.
        if (!book.findKey({p.book})) continue;
        if (sign < 0) {
            core::takeOffPaid(book, {ddf::pirknyg1::ASuma, ddf::pirknyg1::Vapsuma, ddf::pirknyg1::APoz}, p.base,
                              p.currency);
            continue;
        }
        // The row is held before its paid sum is read, because the new value is built on the old
        // one.
        core::holdSourceRecord(book);
        db::EditGuard e(book);
        const double asuma = prMoney(book.field(prL(ddf::pirknyg1::ASuma)).asFloat() + p.base);
        book.field(prL(ddf::pirknyg1::ASuma)).setAsFloat(asuma);
        book.field(prL(ddf::pirknyg1::Vapsuma)).setAsFloat(prMoney(book.field(prL(ddf::pirknyg1::Vapsuma)).asFloat() + p.currency));
        // Called after both paid sums are set and before the post, so that the settled mark
        // belongs to the same edit.
        core::markPaid(book, {ddf::pirknyg1::ASuma, ddf::pirknyg1::Vapsuma, ddf::pirknyg1::APoz});
        e.post();
    }
}

// The stored return as the save needs it: its book number and what was paid
// on its own book row beyond what it wrote there itself.
struct PrStored {
    bool exists = false;
    int book = 0;
    double paidBeyond = 0, paidBeyondCurrency = 0;
};

// Must run before prRemove, since the book number and the paid sums are lost with the rows. A
// return not stored yet gives book 0 and zero sums.
PrStored prReadStored(const QString &folder, int number) {
    PrStored s;
    db::Table h(folder, prL(ddf::pirkim1::table_));
    h.open(db::OpenMode::ReadOnly);
    if (!h.findKey({number})) return s;
    s.exists = true;
    s.book = int(h.field(prL(ddf::pirkim1::PKnyga)).asInteger());
    db::Table b(folder, prL(ddf::pirknyg1::table_));
    b.open(db::OpenMode::ReadOnly);
    if (s.book != 0 && b.findKey({s.book}) && core::sourceMarkIs(b, ddf::pirknyg1::TPoz, "T")) {
        const ReturnBookPaid own = ReturnOwnBookPaid(folder, number);
        // The return's own share is taken off to find what came from elsewhere. With a total of
        // 121.00 by FIFO the own share is 242.00, so a paid sum of 292.00 leaves 50.00, which
        // prWrite adds to the new own share.
        s.paidBeyond = prMoney(b.field(prL(ddf::pirknyg1::ASuma)).asFloat() - own.paid);
        s.paidBeyondCurrency = prMoney(b.field(prL(ddf::pirknyg1::Vapsuma)).asFloat() - own.currencyPaid);
    }
    return s;
}

// The writer of one save: its numbers, cursors and the return's line counter.
class PrWriter {
public:
    // The model and the checked rows are held by reference and must outlive the writer. The line
    // table stays open for the whole save.
    PrWriter(PurchaseReturnModel &m, const PrChecked &ck)
        : m_(m), ck_(ck), folder_(m.dataFolder()), cs_(core::companySettings()),
          lines_(folder_, prL(ddf::pirkim2::table_)), lots_(folder_, stock::Formats::company()) {
        lines_.open();
        rate_ = m.rate == 0 ? 1 : m.rate;
        units_ = m.units == 0 ? 1 : m.units;
    }

    // Without a currency the value passes through unchanged. The result is not rounded; callers
    // round to the decimals of the field they fill.
    double inCurrency(double v) const { return m_.currency != 0 ? v / rate_ * units_ : v; }

    // WriteReturnLine: one line of a row as it stands (by invoice: the
    // invoice's lot reduced when the return is confirmed).
    void writeRow(PurchaseReturnLine l) {
        // The row is a copy, so the text number given here goes into the stored line and not back
        // into the caller's row.
        if (!l.Tekstas.trimmed().isEmpty()) {
            core::ReferenceLookups refs(folder_);
            l.TekstoNr = refs.storeGoodsText(l.Kodas, l.TekstoNr, 1, l.Tekstas);
            refs.CloseLookupTables();
        }
        const bool byInvoice = m_.mode == ReturnMode::ByInvoice;
        int lotKind = 0, lotLine = 0;
        // Stock is touched here for a confirmed return by invoice of goods kept in stock.
        // Confirmed FIFO rows of such goods go through takeFromLots instead.
        if (ck_.confirm && l.Sand && byInvoice) {
            bool taken = false;
            // The lot is named by the returned invoice, its line and the goods code. A refusal
            // must leave this function as an exception, because the lines and undo steps before it
            // are already written.
            if (!lots_.takeFromLot({stock::kPurchaseLots, l.Faktnr, l.EilNr, l.Kodas}, l.GrazKiekis, prMoney(l.Suma), &taken))
                throw EGrazinamaPerDaug::alreadyIssued(l.Kodas);
            // The call can succeed without taking anything. The line then names no lot, and a
            // later undo gives nothing back for it.
            if (taken) {
                lotKind = stock::kPurchaseLots;
                lotLine = l.EilNr;
            }
        }
        ddf::rows::pirkim2 s;
        s.FaktNr = m_.number;
        // By invoice the line keeps the number of the invoice line it returns; by FIFO numbers run
        // from 1 over the whole return.
        s.EilNr = byInvoice ? l.EilNr : ++counter_;
        s.PrKodas = l.Kodas;
        s.Pkodas = l.Pkodas;
        s.FaktD = m_.date;
        s.PirkKaina = l.PirkimKaina;
        s.PrKaina = core::RoundToDecimals(cs_.company.Pirk_Kain, l.Kaina);
        s.PrKiekis = core::RoundToDecimals(cs_.company.Pr_Kiek, l.GrazKiekis);
        s.PrSuma = prMoney(l.Suma);
        // PiSuma holds a quantity here, the returnable Kiekis, and is therefore rounded with the
        // quantity decimals.
        s.PiSuma = core::RoundToDecimals(cs_.company.Pr_Kiek, l.Kiekis);
        s.Vkaina = core::RoundToDecimals(cs_.company.Pirk_Kain, inCurrency(l.Kaina));
        // Converted from the sum itself, not from the rounded currency price times the quantity,
        // which could drift by cents.
        s.Vsuma = prMoney(inCurrency(l.Suma));
        s.PVMsuma = prMoney(l.PVMSuma);
        s.PVM = l.Pvm;
        s.GrazFaktura = l.Faktnr;
        s.GrazSaskaita = l.SaskNr;
        // The lot this line reduced, for the give-back of a later re-save,
        // delete or undo.
        s.Dtipas = lotKind;
        s.EilNr2 = lotKind != 0 ? lotLine : 0;
        s.TekstoNr = l.TekstoNr;
        s.PardKaina = l.PardKaina;
        s.PardSuma = prMoney(l.PardSuma);
        s.PerkainKaina = l.PardKaina;
        // An unconfirmed line leaves the mark empty, and insertLine then does not set the field.
        if (ck_.confirm) s.TPoz = QStringLiteral("T");
        insertLine(s, false);
    }

    // Inserts one line as s holds it and keeps it for the showing after the
    // save. A line of a lot taken leaves blank the fields it does not carry;
    // a line that names no lot leaves its lot blank. Appended by position:
    // the cursor is not moved onto each new line.
    void insertLine(const ddf::rows::pirkim2 &s, bool ofLot) {
        // Field positions are looked up once, at the first line, and reused for the rest of the
        // save.
        if (!at_) at_.emplace(lines_);
        const LineFields &f = *at_;
        // Fields not assigned below keep an invalid variant, which is how they are left blank.
        QVariantList v(lines_.fieldCount());
        v[f.FaktNr] = s.FaktNr;
        v[f.EilNr] = s.EilNr;
        v[f.PrKodas] = s.PrKodas;
        v[f.Pkodas] = s.Pkodas;
        v[f.FaktD] = s.FaktD;
        v[f.PirkKaina] = s.PirkKaina;
        v[f.PrKaina] = s.PrKaina;
        v[f.PrKiekis] = s.PrKiekis;
        v[f.PrSuma] = s.PrSuma;
        if (!ofLot) v[f.PiSuma] = s.PiSuma;
        v[f.Vkaina] = s.Vkaina;
        v[f.Vsuma] = s.Vsuma;
        if (!ofLot) v[f.PVMsuma] = s.PVMsuma;
        v[f.PVM] = s.PVM;
        v[f.GrazFaktura] = s.GrazFaktura;
        if (!ofLot) v[f.GrazSaskaita] = s.GrazSaskaita;
        if (ofLot || s.Dtipas != 0) {
            v[f.Dtipas] = s.Dtipas;
            v[f.EilNr2] = s.EilNr2;
        }
        if (!ofLot) v[f.TekstoNr] = s.TekstoNr;
        v[f.PardKaina] = s.PardKaina;
        v[f.PardSuma] = s.PardSuma;
        v[f.PerkainKaina] = s.PerkainKaina;
        if (!s.TPoz.isEmpty()) v[f.TPoz] = s.TPoz;
        lines_.appendRecord(v);
        // The whole struct is kept, including values not written to the table. prPaidOnBooks and
        // the display after the save use this list in place of the stored rows.
        written << s;
    }

    // The open lots of every goods item the rows take from, read at once
    // before the first take rather than once a row.
    void readOpenLots(const QList<PurchaseReturnLine> &lines) {
        // The filter matches the rows that prWrite later sends to takeFromLots: a goods code is
        // set and the goods are kept in stock.
        QList<stock::LotPlace> places;
        for (const PurchaseReturnLine &l : lines)
            if (l.Kodas != 0 && l.Sand) places.append({l.Pkodas, l.Kodas});
        lots_.readOpenLots(places);
    }

    // A confirmed FIFO row of goods kept in stock: its quantity taken from
    // the oldest lots, one line per lot.
    QList<LotTaken> takeFromLots(const PurchaseReturnLine &l) {
        QList<LotTaken> taken;
        stock::IssueRequest q;
        q.kind = stock::IssueKind::PurchaseReturnFifo;
        q.department = l.Pkodas;
        q.goods = l.Kodas;
        q.quantity = l.GrazKiekis;
        q.upToDate = m_.date;
        // The callback runs for each portion and inserts its line at once, so lines are already in
        // the table when the result is checked below.
        const stock::IssueResult r = lots_.issue(q, [&](const stock::Portion &p) {
            // This sum goes into both the stored line and the LotTaken entry, so BookFifoRow books
            // the same cents that the line shows.
            const double saleSum = prMoney(p.salePrice * p.quantity);
            taken.append({p.quantity, p.cost, saleSum});
            ddf::rows::pirkim2 s;
            s.FaktNr = m_.number;
            s.EilNr = ++counter_;
            s.PrKodas = l.Kodas;
            s.Pkodas = l.Pkodas;
            s.FaktD = m_.date;
            s.PirkKaina = l.PirkimKaina;
            // Price and sum are those of the lot, not the typed ones. The difference from the
            // typed sum appears in the account rows, where BookFifoRow puts it.
            s.PrKaina = p.lotPrice;
            s.PrKiekis = core::RoundToDecimals(cs_.company.Pr_Kiek, p.quantity);
            s.PrSuma = p.cost;
            s.Vkaina = core::RoundToDecimals(cs_.company.Pirk_Kain, inCurrency(p.lotPrice));
            s.Vsuma = prMoney(inCurrency(p.cost));
            s.PVM = l.Pvm;
            // Document, kind and line number of the lot, together with the goods code, are the key
            // with which TakeBackStoredPurchaseReturn later finds the lot again.
            s.GrazFaktura = p.lot.document;
            s.Dtipas = p.lot.kind;
            s.EilNr2 = p.lot.line;
            s.PardKaina = p.salePrice;
            s.PardSuma = saleSum;
            // The sale price of the row, while PardKaina above is the sale price of the lot; the
            // two can differ.
            s.PerkainKaina = l.PardKaina;
            s.TPoz = QStringLiteral("T");
            insertLine(s, true);
        });
        if (r.lockedOut) throw EMinusSand(QStringLiteral("Įrašas užblokuotas"));
        // Anything still missing stops the save: 10 asked with 6 in the lots leaves a rest of 4
        // and throws, although lines for the 6 are inserted. The rest is rounded to the quantity
        // decimals first, so floating-point residue does not count.
        if (core::RoundToDecimals(cs_.company.Pr_Kiek, r.rest) > 0.000001) throw EGrazinamaPerDaug::alreadyIssued(l.Kodas);
        return taken;
    }

    // Every line inserted, in the order of its number.
    QList<ddf::rows::pirkim2> written;

private:
    // The positions of the line fields a save writes, found at its first
    // line (a missing field fails as by name).
    struct LineFields {
        // A new line field needs an entry here, a lookup in the constructor and an assignment in
        // insertLine. A position left out of the constructor would stay uninitialised.
        int FaktNr, EilNr, PrKodas, Pkodas, FaktD, PirkKaina, PrKaina, PrKiekis, PrSuma, PiSuma, Vkaina, Vsuma,
            PVMsuma, PVM, GrazFaktura, GrazSaskaita, Dtipas, EilNr2, TekstoNr, PardKaina, PardSuma, PerkainKaina,
            TPoz;
        explicit LineFields(db::Table &t) {
            const auto at = [&t](const char *name) { return t.field(QString::fromLatin1(name)).position(); };
            FaktNr = at(ddf::pirkim2::FaktNr);
            EilNr = at(ddf::pirkim2::EilNr);
            PrKodas = at(ddf::pirkim2::PrKodas);
            Pkodas = at(ddf::pirkim2::Pkodas);
            FaktD = at(ddf::pirkim2::FaktD);
            PirkKaina = at(ddf::pirkim2::PirkKaina);
            PrKaina = at(ddf::pirkim2::PrKaina);
            PrKiekis = at(ddf::pirkim2::PrKiekis);
            PrSuma = at(ddf::pirkim2::PrSuma);
            PiSuma = at(ddf::pirkim2::PiSuma);
            Vkaina = at(ddf::pirkim2::Vkaina);
            Vsuma = at(ddf::pirkim2::Vsuma);
            PVMsuma = at(ddf::pirkim2::PVMsuma);
            PVM = at(ddf::pirkim2::PVM);
            GrazFaktura = at(ddf::pirkim2::GrazFaktura);
            GrazSaskaita = at(ddf::pirkim2::GrazSaskaita);
            Dtipas = at(ddf::pirkim2::Dtipas);
            EilNr2 = at(ddf::pirkim2::EilNr2);
            TekstoNr = at(ddf::pirkim2::TekstoNr);
            PardKaina = at(ddf::pirkim2::PardKaina);
            PardSuma = at(ddf::pirkim2::PardSuma);
            PerkainKaina = at(ddf::pirkim2::PerkainKaina);
            TPoz = at(ddf::pirkim2::TPoz);
        }
    };
    std::optional<LineFields> at_;

    PurchaseReturnModel &m_;
    const PrChecked &ck_;
    // Must be declared before lines_ and lots_, because members are initialised in declaration
    // order and both are built from it.
    QString folder_;
    const core::CompanySettings &cs_;
    db::Table lines_;
    stock::LotEngine lots_;
    double rate_ = 1;
    int units_ = 1;
    // Shared by writeRow and takeFromLots, so lot lines and plain lines of one FIFO return never
    // get the same number.
    int counter_ = 0;
};

// Writes the account rows three ways: summed for the return, the marked credits summed for the
// purchase book, and singly for the ledger operation. The operation is keyed by type 4 and the
// book number, so an unconfirmed return has none.
void prWriteAccounts(PurchaseReturnModel &m, const QList<PurchaseReturnAccount> &accounts, bool confirm, bool post,
                     int book, int storedBook) {
    const QString folder = m.dataFolder();
    documents::ReturnAccountSums own, inBook;
    std::optional<documents::PostingBuilder> operation;
    if (post && book != 0) {
        operation.emplace(4, book);
        operation->setHeader(m.date, m.date,
                             QString::number(m.supplier) + QStringLiteral("  ") + m.supplierName +
                                 QStringLiteral(" - grąžinimas"),
                             QString::number(m.number));
    }
    for (const PurchaseReturnAccount &a : accounts) {
        const documents::SideAmount s = documents::sideOf(a.Dsuma, a.Ksuma);
        const double amount = prMoney(s.amount);
        const QString account = a.Saskaita.trimmed();
        // The corresponding account is not in the key: two credits to one account against
        // different accounts become one stored row, while the ledger operation below keeps them
        // apart.
        own[{account, int(s.side), a.Pkodas}] += amount;
        // The book takes credits alone, and of these the ones carrying the mark.
        if (confirm && s.side == documents::Side::Credit && a.Pozymis == QLatin1String(kBookMark))
            inBook[{account, 1, a.Pkodas}] += amount;
        // A row without an account is left out of the ledger operation, although its sum stays in
        // the return's own rows.
        if (operation && !account.isEmpty())
            operation->add({account, s.side, amount, a.Pkodas, 0, 0, a.KSask.trimmed(), QString()});
    }
    documents::WriteAccountRows(folder, documents::kPurchaseAccountRows, m.number, m.date, own);
    if (confirm && book != 0) {
        using namespace ddf::pirknyg2;
        documents::WriteAccountRows(folder, {table_, Faktnr, Odata}, book, m.date, inBook, [](db::Table &t) {
            t.field(Otipas).setAsString(QString::fromLatin1(kBookMark));
        });
    }
    core::LedgerPosting posting(folder);
    if (operation)
        operation->post(posting);
    else if (storedBook != 0)
        posting.RemoveOperation(4, storedBook);
}

// Gives -1 when there is no path, no file or no such key, and prWrite then raises the counter in
// the table instead.
int prFileCounter(const QString &pdbPath) {
    if (pdbPath.isEmpty() || !QFileInfo::exists(pdbPath)) return -1;
    ini::IniFile f(pdbPath);
    f.reload();
    return f.readInteger(QStringLiteral("FAKTURA_Nr"), QStringLiteral("PardFakturosNr"), -1);
}

// The stored return's rows, by its own number, and its book rows (a book
// number 0 names none).
void prRemove(const QString &folder, int number, const PrStored &stored) {
    // Must follow TakeBackStoredPurchaseReturn, which finds the lots and paid book rows through
    // the header and lines deleted here.
    documents::RemoveStoredRecord(folder, ddf::pirkim1::table_, number);
    documents::RemoveStoredRows(folder, ddf::pirkim2::table_, number);
    documents::RemoveStoredRows(folder, ddf::pirkim3::table_, number);
    if (stored.book != 0) {
        documents::RemoveStoredRecord(folder, ddf::pirknyg1::table_, stored.book);
        documents::RemoveStoredRows(folder, ddf::pirknyg2::table_, stored.book);
    }
}

// Inside the save's transaction, the number free: what the stored return
// added taken back, its rows and book rows removed, the return written
// again. The return's book number (0 when not confirmed).
int prWrite(PurchaseReturnModel &m, const PrChecked &ck, const QString &supplierDocument,
            documents::PdbCounters &counters, QList<ddf::rows::pirkim2> &written) {
    const QString folder = m.dataFolder();
    // Read for a new return alone; saving a stored one again leaves the counters as they are.
    const int counter = m.isNew ? prFileCounter(m.pdbPath()) : -1;
    int book = 0;
    QList<PurchaseReturnAccount> accounts = ck.accounts;
    // These three steps depend on their order: first read the book number and foreign payments,
    // then give back lots and payments using the stored rows, then delete the rows. Deleting
    // earlier would leave the lots reduced twice after the new lines are written.
    const PrStored stored = prReadStored(folder, m.number);
    TakeBackStoredPurchaseReturn(folder, m.number);
    if (m.isNew) {
        if (counter == -1)
            documents::raiseTableCounter(folder, prL(ddf::PARDSASK::table_), prL(ddf::PARDSASK::Faktnr), m.number);
        else
            counters.raiseTo(QStringLiteral("FAKTURA_Nr"), QStringLiteral("PardFakturosNr"), m.number);
    }
    prRemove(folder, m.number, stored);
    // A return confirmed before keeps its book number, so its place in the purchase book does not
    // change. A number is drawn for a first confirmation, and an unconfirmed return has 0.
    if (ck.confirm) book = stored.book != 0 ? stored.book : DrawBookNumber(folder);

    const PurchaseReturnContext ctx = m.recalcContext(ck.all);
    const bool fifo = m.mode == ReturnMode::Fifo;
    if (fifo) {
        // The recalculated rows rest on the typed sums, but by FIFO stock must fall by the cost of
        // the lots. They are dropped and built again below, row by row, once the lots are known.
        accounts.clear();
        if (std::fabs(ck.totals.vat) > 0.009 && !ck.lines.isEmpty()) {
            // VAT is booked once for the whole return, on the debt account and department of the
            // first row.
            const PurchaseReturnLine &first = ck.lines.first();
            AddReturnEntry(accounts, m.vatAccount, first.SkolSask, first.Pkodas, 0, ck.totals.vat);
            AddReturnEntry(accounts, first.SkolSask, QString(), first.Pkodas, ck.totals.vat, 0);
        }
    }
    PrWriter writer(m, ck);
    // The lots given back above have to be in place by now, so that this return can take the same
    // goods again.
    if (ck.confirm && fifo) writer.readOpenLots(ck.lines);
    for (const PurchaseReturnLine &l : ck.lines) {
        if (l.Kodas == 0) continue;
        // The tolerance of 0.01 absorbs rounding: with 5 returnable, 5.005 passes and 5.02 throws.
        if (!fifo && l.Kiekis - l.GrazKiekis < -0.01) throw EGrazinamaPerDaug::moreThanBought(l.Kodas);
        if (ck.confirm && fifo && l.Sand) {
            // The lots are taken first, as the argument of the call, and the lines they produce
            // are inserted before the row is booked.
            BookFifoRow(accounts, l, writer.takeFromLots(l), ctx);
        } else if (ck.confirm && fifo) {
            // Goods not kept in stock have no lots, so the typed sum is booked straight from the
            // stock account of the row to the supplier's debt.
            writer.writeRow(l);
            AddReturnEntry(accounts, l.SkolSask, QString(), l.Pkodas, l.Suma, 0);
            AddReturnEntry(accounts, l.SasK, l.SkolSask, l.Pkodas, 0, l.Suma, QString::fromLatin1(kBookMark));
        } else {
            // By invoice the account rows came with the checked data and need nothing more here.
            writer.writeRow(l);
        }
    }

    const PurchaseReturnTotals &t = ck.totals;
    const bool post = ck.confirm && ck.post;
    {
        // The block posts and closes the header before prPaidOnBooks reads it from the table
        // further down.
        db::Table h(folder, prL(ddf::pirkim1::table_));
        h.open();
        db::EditGuard row(h, db::EditGuard::Start::Insert);
        documents::WriteReturnHeader(h, m, m.supplier, m.supplierName, t.packaging, ck.confirm, post);
        using namespace ddf::pirkim1;
        h.field(TFaktNr).setAsString(supplierDocument);
        if (m.matAts != 0) h.field(Matats).setAsInteger(m.matAts);
        if (book != 0) h.field(PKnyga).setAsInteger(book);
        h.field(Suma).setAsFloat(prMoney(t.lineSums));
        h.field(Vsuma).setAsFloat(prMoney(writer.inCurrency(t.lineSums)));
        h.field(PVMsu).setAsFloat(prMoney(t.vat));
        h.field(PardSuma).setAsFloat(prMoney(t.saleSums));
        h.field(SandSuma).setAsFloat(prMoney(t.lineSums));
        if (ck.confirm) h.field(PKnyg).setAsString(QStringLiteral("T"));
        // The blank text also marks a return by FIFO: ReturnOwnBookPaid reads it to decide whether
        // the own paid sum is once or twice the total. Changing what is stored here changes that
        // result.
        h.field(GrazFaktura).setAsString(fifo ? QString() : m.invoiceText.trimmed());
        row.post();
    }
    if (ck.confirm) {
        db::Table b(folder, prL(ddf::pirknyg1::table_));
        b.open();
        db::EditGuard row(b, db::EditGuard::Start::Insert);
        using namespace ddf::pirknyg1;
        const double grand = prMoney(t.grand);
        const double grandCurrency = prMoney(writer.inCurrency(t.grand));
        // A return by FIFO stays open for its payment at twice its total,
        // one by invoice is settled; what payments added is kept.
        const double own = fifo ? 2 * grand : grand;
        const double ownCurrency = fifo ? 2 * grandCurrency : grandCurrency;
        b.field(FaktNr).setAsInteger(book);
        b.field(FaktD).setAsString(m.date);
        b.field(OData).setAsString(m.date);
        b.field(TpKodas).setAsInteger(m.supplier);
        b.field(BSask).setAsString(m.debtAccount);
        b.field(TPav).setAsString(m.supplierName);
        b.field(MTerm).setAsString(m.returnTerm);
        b.field(TFaktNr).setAsString(supplierDocument);
        b.field(Suma).setAsFloat(grand);
        b.field(Vsuma).setAsFloat(grandCurrency);
        // With 50.00 paid from elsewhere on the stored row, a new FIFO total of 100.00 is written
        // as 200 + 50 = 250.00.
        b.field(ASuma).setAsFloat(prMoney(own + stored.paidBeyond));
        b.field(Vapsuma).setAsFloat(prMoney(ownCurrency + stored.paidBeyondCurrency));
        // A return by invoice is marked settled at once; by FIFO the field stays unset.
        if (!fifo) b.field(APoz).setAsString(QStringLiteral("A"));
        if (m.matAts != 0) b.field(Matats).setAsInteger(m.matAts);
        b.field(VKodas).setAsInteger(m.currency);
        b.field(Vkursas).setAsFloat(m.rate == 0 ? 1 : m.rate);
        b.field(Vkiekis).setAsInteger(m.units == 0 ? 1 : m.units);
        b.field(PKodas).setAsInteger(m.department);
        b.field(PVMSu).setAsFloat(prMoney(t.vat));
        b.field(PardSuma).setAsFloat(prMoney(t.saleSums));
        b.field(TPoz).setAsString(QStringLiteral("T"));
        b.field(DVieta).setAsInteger(core::session().userId);
        b.field(KData).setAsDate(core::today());
        b.field(BuhPoz).setAsBoolean(post);
        row.post();
        // Pays the book rows of the returned invoices from the lines just written.
        // TakeBackStoredPurchaseReturn makes the same call with the opposite sign.
        prApplyPaid(folder, prPaidOnBooks(folder, m.number, &writer.written), 1);
    }
    // The former book number is passed on when it differs from the present one, so a return that
    // keeps its number does not have its operation removed.
    prWriteAccounts(m, accounts, ck.confirm, post, book, stored.book != book ? stored.book : 0);
    // The list is moved out last, because prPaidOnBooks above still reads it.
    written = std::move(writer.written);
    return book;
}

// By FIFO the price is typed: a row of a confirmed return that gives back a
// quantity at a sum of 0.00 leaves the supplier owing nothing for it (goods
// kept in stock still leave the lots at their cost). Asked once per goods
// item, before anything is written; "Ne" is the default.
void prAskFreeRows(PurchaseReturnModel &m, core::Checks &c, const documents::ReturnChecked &ck) {
    // An unconfirmed return moves no stock, and by invoice the price comes from the invoice, so
    // neither is asked about.
    if (m.mode != ReturnMode::Fifo || !ck.confirm) return;
    QSet<int> asked;
    for (const int i : ck.kept) {
        // The kept list holds positions in the checked rows, so rows the check dropped raise no
        // question.
        const PurchaseReturnLine l = m.lineOf(ck.rows.at(i));
        // The sum is rounded first: 0.004 counts as 0.00 and is asked about. A row with no
        // quantity gives nothing away and is passed over.
        if (l.Kodas == 0 || std::fabs(l.GrazKiekis) < 0.000001 || std::fabs(prMoney(l.Suma)) > 0.001 ||
            asked.contains(l.Kodas))
            continue;
        asked.insert(l.Kodas);
        // Enter answers "Ne": "Taip" gives the goods away.
        core::Ask free = core::Ask::question(
            0, QStringLiteral("Prekės kaina lygi nuliui. Grąžinti nemokamai? ") + documents::ReturnGoodsText(l.Kodas));
        free.enterAnswer = core::Answer::No;
        c.confirm(free);
        // Once an answer has ended the checks, the remaining goods are not asked about.
        if (c.ended()) return;
    }
}

// The side as the save kernel runs it.
documents::ReturnSaveSide prSide(PurchaseReturnModel &m) {
    const QString folder = m.dataFolder();
    // The folder is captured by value, but the row questions hold the model by reference, so the
    // result must not outlive the model. By FIFO there is no returned invoice and invoiceHeaders
    // is null.
    return {.partner = m.supplier,
            .noPartner = QStringLiteral("Būtina nurodyti tiekėją"),
            .journalStart = [folder] { return ReadPurchaseSettings(folder).Fdata.trimmed(); },
            .vatCodesChecked = true,
            .invoiceHeaders = m.mode == ReturnMode::ByInvoice ? ddf::pirkim1::table_ : nullptr,
            .keepZeroQuantities = m.settings.keepZeroQuantities,
            .rowQuestions = [&m](core::Checks &c, const documents::ReturnChecked &ck) { prAskFreeRows(m, c, ck); },
            .lockedTables = {ddf::pirknyg1::table_, ddf::pirknyg2::table_, ddf::pirkim1::table_,
                             ddf::pirkim2::table_, ddf::pirkim3::table_},
            .writtenTables = {ddf::pirkim1::table_, ddf::pirknyg1::table_}};
}

}  // namespace

// The paid sum the return itself put on its own book row, worked out from that row's total. It
// mirrors the own share in prWrite and is empty when the return or its marked book row is not
// found.
ReturnBookPaid ReturnOwnBookPaid(const QString &folder, int returnNumber) {
    db::Table h(folder, prL(ddf::pirkim1::table_));
    h.open(db::OpenMode::ReadOnly);
    if (!h.findKey({returnNumber}) || !core::sourceMarkIs(h, ddf::pirkim1::Tipas, "G")) return {};
    const int book = int(h.field(prL(ddf::pirkim1::PKnyga)).asInteger());
    // No returned invoice in the header means a return by FIFO, whose own paid sum was written at
    // twice the total: 121.00 gives 242.00.
    const int times = h.field(prL(ddf::pirkim1::GrazFaktura)).asString().trimmed().isEmpty() ? 2 : 1;
    db::Table b(folder, prL(ddf::pirknyg1::table_));
    b.open(db::OpenMode::ReadOnly);
    if (book == 0 || !b.findKey({book}) || !core::sourceMarkIs(b, ddf::pirknyg1::TPoz, "T")) return {};
    return {prMoney(times * b.field(prL(ddf::pirknyg1::Suma)).asFloat()),
            prMoney(times * b.field(prL(ddf::pirknyg1::Vsuma)).asFloat())};
}

// Looks the positions up once for a whole loop of rows. The order of the names is binding, because
// at() walks the positions by count and not by name.
StoredLineReader::StoredLineReader(db::Table &t) {
    using namespace ddf::pirkim2;
    for (const char *name : {PrKodas, PrKiekis, PardKaina, PardSuma, PVMsuma, PVM, Pkodas, EilNr, GrazFaktura,
                             GrazSaskaita, TekstoNr, PirkKaina, PrKaina, PiSuma, PrSuma, Dtipas, EilNr2})
        at_ << t.fieldPos(QLatin1String(name));
}

// Reads the current row of the table. The groups below must follow the order of names in the
// constructor, or values would land in the wrong members without an error.
ddf::rows::pirkim2 StoredLineReader::at(db::Table &t) const {
    ddf::rows::pirkim2 s;
    int i = 0;
    const auto get = [&](auto &v) {
        const int p = at_.at(i++);
        // A field the table lacks has a negative position, and its member keeps the default.
        if (p < 0) return;
        if constexpr (std::is_same_v<std::decay_t<decltype(v)>, double>)
            v = t.fieldByPos(p).asFloat();
        else
            v = int(t.fieldByPos(p).asInteger());
    };
    for (int *v : {&s.PrKodas}) get(*v);
    for (double *v : {&s.PrKiekis, &s.PardKaina, &s.PardSuma, &s.PVMsuma}) get(*v);
    for (int *v : {&s.PVM, &s.Pkodas, &s.EilNr, &s.GrazFaktura, &s.GrazSaskaita, &s.TekstoNr}) get(*v);
    for (double *v : {&s.PirkKaina, &s.PrKaina, &s.PiSuma, &s.PrSuma}) get(*v);
    for (int *v : {&s.Dtipas, &s.EilNr2}) get(*v);
    return s;
}

// Undoes what a confirmed return did to book rows and lots, leaving its own rows for prRemove. For
// a return that is not confirmed there is nothing to undo.
void TakeBackStoredPurchaseReturn(const QString &folder, int returnNumber) {
    const std::optional<int> stored =
        documents::ConfirmedReturnField(folder, ddf::pirkim1::table_, returnNumber, ddf::pirkim1::PKnyga);
    if (!stored) return;
    const int book = *stored;
    // The lines are read into memory and the table closed before the book rows and lots are
    // changed.
    QList<ddf::rows::pirkim2> rows;
    {
        db::Table t(folder, prL(ddf::pirkim2::table_));
        t.open(db::OpenMode::ReadOnly);
        t.setRange({returnNumber}, {returnNumber});
        const StoredLineReader read(t);
        for (t.first(); !t.eof(); t.next()) rows << read.at(t);
    }
    // The lines of this writer name the lot each took from and the book row
    // each paid; those of an older writer name neither: they took from the
    // returned purchase line's own lot and paid the book row of the same
    // supplier's invoice number the return's total.
    bool named = false;
    // One line naming a lot or a book row settles the question for the whole return, so the two
    // ways are never mixed.
    for (const ddf::rows::pirkim2 &r : rows) named = named || r.Dtipas != 0 || r.GrazSaskaita != 0;
    if (named) {
        // The lines already read are passed in, so the amounts come from the same rows that give
        // back the lots below.
        prApplyPaid(folder, prPaidOnBooks(folder, returnNumber, &rows), -1);
    } else if (book != 0) {
        db::Table b(folder, prL(ddf::pirknyg1::table_));
        b.open();
        if (b.findKey({book})) {
            // Both sums are read while the cursor stands on the return's own row; the search for
            // the returned row below moves it.
            const double sum = b.field(prL(ddf::pirknyg1::Suma)).asFloat();
            const double currencySum = b.field(prL(ddf::pirknyg1::Vsuma)).asFloat();
            // The own book number is passed along, as the return's row carries a supplier and
            // invoice number too.
            const int returned = ReturnedBookRow(folder, int(b.field(prL(ddf::pirknyg1::TpKodas)).asInteger()),
                                                 b.field(prL(ddf::pirknyg1::TFaktNr)).asString(), book);
            if (returned != 0 && b.findKey({returned}))
                core::takeOffPaid(b, {ddf::pirknyg1::ASuma, ddf::pirknyg1::Vapsuma, ddf::pirknyg1::APoz}, sum,
                                  currencySum);
        }
    }
    stock::LotEngine lots(folder, stock::Formats::company());
    for (const ddf::rows::pirkim2 &r : rows) {
        // The line goes back to the exact lot it names, with its quantity and cost. In a return
        // whose lines name their sources, a line with Dtipas 0 took nothing and gives nothing
        // back.
        if (named && r.Dtipas != 0)
            lots.giveBack({r.Dtipas, r.GrazFaktura, r.EilNr2, r.PrKodas}, r.Pkodas, r.PrKiekis, r.PrSuma,
                          stock::GiveBack::ToLinkedLot);
        else if (!named && r.GrazFaktura != 0)
            lots.giveBack({stock::kPurchaseLots, r.GrazFaktura, r.EilNr, r.PrKodas}, 0, r.PrKiekis, r.PrSuma,
                          stock::GiveBack::OverLotsOfKey);
    }
}

SaveOutcome SaveReturnBody(PurchaseReturnModel &m, const core::Answers &answers,
                           const std::function<void()> &beforeCommit) {
    // The callbacks below fill these locals by reference, and the later one uses what the earlier
    // one left. They stay valid because the frame is run before this function returns.
    PrChecked ck;
    int book = 0;
    QString supplierDocument;
    QList<ddf::rows::pirkim2> written;
    documents::ReturnSaveSide side = prSide(m);
    side.write = [&](documents::DocumentSave &save, const documents::ReturnChecked &checked) {
        // An empty supplier document takes the return's number. The model gets the value in the
        // saved step, so a stopped save leaves the field as typed.
        supplierDocument = m.supplierDocument.trimmed().isEmpty() ? QString::number(m.number) : m.supplierDocument;
        ck.take(m, checked);
        book = prWrite(m, ck, supplierDocument, save.pdbCounters(), written);
    };
    side.saved = [&](const documents::ReturnChecked &checked) {
        // When the check dropped rows, the goods buffer is set to the rows that were really saved.
        if (checked.linesDropped) m.setLines(ck.lines);
        // A confirmed FIFO return is stored as one line per lot, which no longer matches the typed
        // rows, so the window's rows are replaced by the written ones.
        if (m.mode == ReturnMode::Fifo && ck.confirm) m.ShowSavedReturn(m.number, &written);
        // Set after the return is shown again, so these values are the ones that remain in the
        // model.
        m.bookNumber = book;
        m.supplierDocument = supplierDocument;
    };
    switch (documents::SaveReturnFrame(m, side, answers, beforeCommit)) {
    case documents::ReturnSaved::Saved: return SaveOutcome::Saved;
    case documents::ReturnSaved::NothingToSave: return SaveOutcome::NothingToSave;
    case documents::ReturnSaved::Stopped: break;
    }
    return SaveOutcome::Stopped;
}

// Shares the side description with the save, but its step only undoes and removes.
bool DeleteReturnBody(PurchaseReturnModel &m, const core::Answers &answers, const std::function<void()> &beforeCommit) {
    documents::ReturnSaveSide side = prSide(m);
    side.remove = [&m] {
        const QString folder = m.dataFolder();
        // Read first, because the book number is needed for the ledger operation and the book rows
        // after the undo. The header and lines are removed last, since the undo works from them.
        const PrStored stored = prReadStored(folder, m.number);
        TakeBackStoredPurchaseReturn(folder, m.number);
        if (stored.book != 0) core::LedgerPosting(folder).RemoveOperation(4, stored.book);
        prRemove(folder, m.number, stored);
    };
    return documents::DeleteReturnFrame(m, side, answers, beforeCommit);
}

}  // namespace purchases
