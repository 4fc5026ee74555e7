/*
 * Saves and deletes a sales return by giving callbacks to the shared save and delete frames. A
 * confirmed return is stored twice over: as the return itself and as a receiving purchase whose
 * lots bring the goods back into stock. Both paths therefore begin with rsTakeBack, which undoes
 * the stored return's paid amounts, lots and purchase; a save then writes everything anew under
 * the same number. A lot already issued from stops either path, and a failure inside a callback is
 * thrown as SaveAbort. The order of steps matters throughout, since several of them read rows that
 * earlier steps stored or removed.
 */
#include "sales/returns/return_save.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/ledger/ledger_posting.h"
#include "core/ledger/source_records.h"
#include "core/messages.h"
#include "core/rounding.h"
#include "core/session_state.h"
#include "ddf/names.h"
#include "documents/amounts.h"
#include "documents/document_save.h"
#include "documents/numbering.h"
#include "documents/posting.h"
#include "documents/returns/return_save.h"
#include "platform/db/table.h"
#include "sales/invoice/invoice_numbers.h"
#include "sales/invoice/own_paid.h"
#include "sales/returns/return_model.h"
#include "sales/returns/returned_amounts.h"
#include "stock/lot_engine.h"
#include "stock/lot_read.h"


#include <QMap>

#include <cmath>
#include <optional>

namespace sales {

// Thrown from two places: the check per invoice and goods, and the check of each row against its
// own lot while the rows are written.
EGrazinamaPerDaug::EGrazinamaPerDaug(int goods)
    : SaveAbort(QStringLiteral("Negalima grąžinti daugiau negu parduota. ") + documents::ReturnGoodsText(goods)) {}

namespace {

QString rsL(const char *s) { return QString::fromLatin1(s); }
double rsMoney(double v) { return documents::round2(v); }

// What the save writes: the kernel's checks with the side's own rows.
using RsChecked = documents::CheckedRows<SalesReturnLine, SalesReturnAccount, ReturnTotals>;

// The goods of the first lot of the return's receiving purchase that was
// issued from; 0 when none (or no stored confirmed return).
int rsIssuedLot(const QString &folder, int returnNumber) {
    // A return that is not stored, one not confirmed and one without a purchase all end as 0 here,
    // and so as nothing issued.
    const int purchase =
        documents::ConfirmedReturnField(folder, ddf::pard1::table_, returnNumber, ddf::pard1::RPoz).value_or(0);
    if (purchase == 0) return 0;
    db::Table lots(folder, stock::LotTable());
    lots.open(db::OpenMode::ReadOnly);
    // The small threshold keeps a floating-point remainder from counting as an issue, and lots of
    // other kinds under the same document number are passed over.
    for (const stock::Lot &l : stock::ReceiptLots(lots, purchase))
        if (l.Dtipas == stock::kSalesReturnLots && l.Pardkie > 0.000001) return l.Prkodas;
    return 0;
}

// Message 25 for a stored return whose receiving purchase's lots were
// issued from.
std::optional<core::Ask> rsIssuedRefusal(const QString &folder, int returnNumber) {
    // This only reads, and names the goods in the message. rsTakeBack can still meet an issued lot
    // when it removes the receipt, and its callers then raise the same message 25 without the
    // goods.
    if (const int goods = rsIssuedLot(folder, returnNumber))
        return core::Ask::refusal(25, QStringLiteral(" Prekė: ") + QString::number(goods));
    return std::nullopt;
}

// More returned than the invoice sold less what the earlier confirmed
// returns took back, per invoice and goods.
void rsCheckQuantities(SalesReturnModel &m, const QList<SalesReturnLine> &lines) {
    // One invoice line can be split over several lots, so the rows are summed first: 3 and 4 of
    // the same goods from one invoice are tested as 7.
    QMap<std::pair<int, int>, double> returning;
    for (const SalesReturnLine &l : lines)
        if (l.Kodas != 0) returning[{l.Faktnr, l.Kodas}] += l.GrazKiekis;
    db::Table sold(m.dataFolder(), rsL(ddf::pard2::table_));
    sold.open(db::OpenMode::ReadOnly);
    // The range below gives the first two fields of this index, so it takes in the goods' rows at
    // every price.
    sold.setIndexFields(QStringLiteral("FaktNr;PrKodas;Kaina"));
    QHash<int, QList<EarlierReturn>> earlier;
    for (auto it = returning.constBegin(); it != returning.constEnd(); ++it) {
        const auto [invoice, goods] = it.key();
        double left = 0;
        sold.setRange({invoice, goods}, {invoice, goods});
        for (sold.first(); !sold.eof(); sold.next()) left += sold.field(rsL(ddf::pard2::PrKiekis)).asFloat();
        // Kept per invoice, so an invoice with many goods has its earlier returns read once.
        if (!earlier.contains(invoice)) earlier.insert(invoice, m.earlierReturns(invoice));
        for (const EarlierReturn &e : earlier.value(invoice))
            if (e.goods == goods) left -= e.quantity;
        // With 10 sold and 4 returned earlier, 6 are left: returning 6 passes and 7 ends the save.
        // The 0.01 leaves room for rounding.
        if (it.value() > left + 0.01) throw EGrazinamaPerDaug(goods);
    }
}

// pard3.db rows, the receiving purchase's pirkim3.db rows and the lines of
// the type-2 operation, each account row on the side its sums give.
void rsWriteAccounts(SalesReturnModel &m, const RsChecked &ck, int purchase, const QString &comment) {
    const QString folder = m.dataFolder();
    // The same amounts are grouped in three ways. The return's own rows ignore the corresponding
    // account, the purchase's rows ignore project, object and expense item too, and the ledger
    // operation gets a line for each account row. Two rows of 10.00 and 5.00 on one side that
    // differ only in KSask thus become one own row of 15.00 but two ledger lines.
    documents::ReturnAccountSums own, received;
    documents::PostingBuilder operation(2, m.number);
    operation.setHeader(m.date, m.date, comment, QString::number(m.number));
    for (const SalesReturnAccount &a : ck.accounts) {
        const documents::SideAmount s = documents::sideOf(a.Dsuma, a.Ksuma);
        // Rounded before it is added anywhere, so the three groupings are built from the same
        // cents.
        const double amount = rsMoney(s.amount);
        const QString account = a.Saskaita.trimmed();
        own[{account, int(s.side), a.Pkodas, a.Projekt, a.Objekt, a.Istraipsnis.trimmed()}] += amount;
        if (ck.confirm) received[{account, int(s.side), a.Pkodas}] += amount;
        // A row with a blank account is left out of the ledger operation.
        if (ck.post && !account.isEmpty())
            operation.add({account, s.side, amount, a.Pkodas, a.Projekt, a.Objekt, a.KSask.trimmed(), QString()});
    }
    using namespace ddf::pard3;
    documents::WriteAccountRows(folder, {table_, FaktNr, FaktD, Projekt, Objekt, Istraipsnis}, m.number, m.date, own);
    if (ck.confirm) documents::WriteAccountRows(folder, documents::kPurchaseAccountRows, purchase, m.date, received);
    core::LedgerPosting posting(folder);
    // Removing matters when a return posted earlier is saved again without posting; its old
    // operation would otherwise stay in the ledger.
    if (ck.post)
        operation.post(posting);
    else
        operation.remove(posting);
}

// The purchase number the stored return had (0 none); null when a lot of it
// was issued from.
std::optional<int> rsTakeBack(const QString &folder, int returnNumber) {
    const std::optional<int> stored =
        documents::ConfirmedReturnField(folder, ddf::pard1::table_, returnNumber, ddf::pard1::RPoz);
    // Nothing confirmed is stored, so there is nothing to undo; this 0 is a success, unlike the
    // null below.
    if (!stored) return 0;
    const int purchase = *stored;
    // Must run while the stored return's rows still exist, since the amounts are read from them.
    // The sign -1 reverses the +1 that rsWrite applies after a confirmed save.
    ApplyReturnedAmounts(folder, StoredReturnAmounts(folder, returnNumber), -1);
    if (purchase != 0) {
        // On null the paid amounts above have already been taken back, so the caller has to
        // abandon the transaction; the save and the delete do it by throwing SaveAbort.
        if (!stock::LotEngine(folder, stock::Formats::company()).removeReceipt(stock::kSalesReturnLots, purchase, true))
            return std::nullopt;
        documents::RemoveStoredRows(folder, ddf::pirkim2::table_, purchase);
        documents::RemoveStoredRows(folder, ddf::pirkim3::table_, purchase);
        documents::RemoveStoredRecord(folder, ddf::pirkim1::table_, purchase);
    }
    return purchase;
}

// Inside the save's transaction, the number free: what the stored return
// added taken back, the return and its receiving purchase written again.
// The receiving purchase's number.
int rsWrite(SalesReturnModel &m, const RsChecked &ck) {
    const core::CompanySettings &cs = core::companySettings();
    const QString folder = m.dataFolder();
    const int number = m.number;
    // A rate or unit count of 0 is read as 1, which also keeps the division below from dividing by
    // zero. With rate 50 per 100 units, 200 becomes 200 / 50 x 100 = 400; without a currency the
    // amount stays as it is.
    const double rate = m.rate == 0 ? 1 : m.rate;
    const int units = m.units == 0 ? 1 : m.units;
    auto inCurrency = [&](double v) { return m.currency != 0 ? v / rate * units : v; };
    int purchase = 0;
    double costTotal = 0;
    // Comes before any removal, because the purchase number to be used again is found through the
    // stored header.
    const std::optional<int> stored = rsTakeBack(folder, number);
    if (!stored) throw SaveAbort(core::errorTextByCode(25, QString()));
    // Only a new return moves the sales counter and keeps the document series; an edited one
    // already has its number.
    if (m.isNew) {
        documents::raiseTableCounter(folder, rsL(ddf::PARDSASK::table_), rsL(ddf::PARDSASK::Knygnr), number);
        if (!m.series.isEmpty() && !m.documentNumber.trimmed().isEmpty()) KeepDocumentSeries(folder, m.documentNumber);
    }
    // Also needed for a stored return that was not confirmed, for which rsTakeBack did nothing.
    for (const char *table : {ddf::pard2::table_, ddf::pard3::table_, ddf::pard4::table_})
        documents::RemoveStoredRows(folder, table, number);
    // A return has no part of its own; what receipts paid on it stays.
    const PaidAmounts paidByOthers = PaidByOthers(folder, number);
    documents::RemoveStoredRecord(folder, ddf::pard1::table_, number);
    // Runs only now that the stored version is gone; otherwise an edited return's own earlier
    // quantities would count against it.
    rsCheckQuantities(m, ck.lines);

    if (ck.confirm) {
        // An edited return asks for its old purchase number again. With none, the counter plus one
        // is wanted: 240 gives 241, and an empty settings table gives 1. The number used is the
        // one takeNumber returns.
        qint64 wanted = *stored;
        if (wanted == 0) {
            db::Table s(folder, rsL(ddf::PIRKSASK::table_));
            s.open(db::OpenMode::ReadOnly);
            wanted = (s.isEmpty() ? 0 : s.field(rsL(ddf::PIRKSASK::Faktnr)).asInteger()) + 1;
        }
        const documents::NumberSeries purchases{folder, rsL(ddf::pirkim1::table_), QString(), {},
                                                rsL(ddf::pirkim1::FaktNr)};
        purchase = int(documents::takeNumber(purchases, wanted, 0));
        documents::raiseTableCounter(folder, rsL(ddf::PIRKSASK::table_), rsL(ddf::PIRKSASK::Faktnr), purchase);
    }

    const bool internal = m.buyerKind == kInternalDepartment;
    const ReturnTotals &t = ck.totals;
    {
        // The cost the lots take back, as the lines write it.
        for (const SalesReturnLine &l : ck.lines)
            if (l.Kodas != 0 && ck.confirm && std::fabs(l.GrazKiekis) >= 1e-7)
                costTotal += rsMoney(core::RoundToDecimals(cs.company.Pirk_Kain, l.Savikaina) * l.GrazKiekis);
        if (!ck.confirm) costTotal = t.cost;
        db::Table h(folder, rsL(ddf::pard1::table_));
        h.open();
        db::EditGuard row(h, db::EditGuard::Start::Insert);
        documents::WriteReturnHeader(h, m, m.buyer,
                                     m.buyerDepartmentName.isEmpty()
                                         ? m.buyerName
                                         : m.buyerName + QStringLiteral("  (") + m.buyerDepartmentName + u')',
                                     t.packaging, ck.confirm, ck.confirm && ck.post);
        using namespace ddf::pard1;
        h.field(OData).setAsString(m.date);
        h.field(TpPadalinys).setAsInteger(m.buyerDepartment);
        h.field(Agentas).setAsInteger(m.agent);
        // An internal return is worth its cost. For others the grand total leaves out the
        // discount: a sum of 100, d 10 and VAT 23.10 give grand 123.10 and a total of 133.10,
        // which is what the debt account is credited.
        const double total = internal ? t.cost : t.grand + t.discount;
        h.field(Suma).setAsFloat(rsMoney(total));
        h.field(Vsuma).setAsFloat(rsMoney(internal ? t.cost : inCurrency(total)));
        if (!internal) h.field(NuolaidSuma).setAsFloat(rsMoney(t.discount));
        h.field(PVMSu).setAsFloat(rsMoney(t.vat));
        // The link to the receiving purchase: rsIssuedLot and rsTakeBack find the lots and
        // purchase rows through this field when the return is later edited or deleted.
        if (ck.confirm) h.field(RPoz).setAsInteger(purchase);
        // The paid amounts as numbers, as the debt recalculation writes them.
        h.field(ASuma).setAsFloat(rsMoney(paidByOthers.paid));
        h.field(Vapsuma).setAsFloat(rsMoney(paidByOthers.currencyPaid));
        // Both sides are compared in cents, as they are stored.
        if (ck.confirm && core::paidInFull(rsMoney(total), rsMoney(paidByOthers.paid)))
            h.field(APoz).setAsString(QStringLiteral("A"));
        // A text that is not a number is stored as 0.
        h.field(GrazFaktura).setAsInteger(m.invoiceText.trimmed().toInt());
        h.field(DokumentoNr).setAsString(m.documentNumber);
        row.post();
    }

    {
        db::Table lines(folder, rsL(ddf::pard2::table_));
        lines.open();
        db::Table received(folder, rsL(ddf::pirkim2::table_));
        received.open();
        stock::LotEngine lots(folder, stock::Formats::company());
        // Shared by the return row, the purchase row and the lot, so the three carry the same line
        // number. Rows without goods take no number; a row with no quantity takes one but leaves a
        // gap in the purchase.
        int counter = 0;
        for (const SalesReturnLine &l : ck.lines) {
            if (l.Kodas == 0) continue;
            // The window stays as it was, its confirm box too.
            if (l.Kiekis - l.GrazKiekis < -0.01) throw EGrazinamaPerDaug(l.Kodas);
            // Cost, price and quantity each have their own number of decimals in the company
            // settings.
            const double cost = core::RoundToDecimals(cs.company.Pirk_Kain, l.Savikaina);
            const double price = core::RoundToDecimals(cs.company.Pard_Kain, l.Kaina);
            const double quantity = core::RoundToDecimals(cs.company.Pr_Kiek, l.GrazKiekis);
            {
                db::EditGuard row(lines, db::EditGuard::Start::Insert);
                using namespace ddf::pard2;
                lines.field(FaktNr).setAsInteger(number);
                lines.field(EilNr).setAsInteger(counter);
                lines.field(PrKodas).setAsInteger(l.Kodas);
                lines.field(PKodas).setAsInteger(l.Pkodas);
                lines.field(FaktD).setAsString(m.date);
                lines.field(Savik).setAsFloat(cost);
                lines.field(Kaina).setAsFloat(price);
                lines.field(PrKiekis).setAsFloat(quantity);
                // Despite its name this field holds the quantity sold from the lot and not yet
                // returned; the discount per cent goes into Proc2.
                lines.field(Proc).setAsFloat(core::RoundToDecimals(cs.company.Pr_Kiek, l.Kiekis));
                lines.field(PrSuma).setAsFloat(rsMoney(l.Suma));
                lines.field(Vsuma).setAsFloat(rsMoney(inCurrency(l.Suma)));
                lines.field(Vkaina).setAsFloat(core::RoundToDecimals(cs.company.Pard_Kain, inCurrency(l.Kaina)));
                lines.field(PVMsuma).setAsFloat(rsMoney(l.PVMSuma));
                lines.field(PVM).setAsInteger(l.Pvm);
                lines.field(GrazFaktura).setAsInteger(l.Faktnr);
                lines.field(Proc2).setAsFloat(rsMoney(l.Proc));
                if (ck.confirm) lines.field(TPoz).setAsString(QStringLiteral("T"));
                lines.field(TekstoNr).setAsInteger(l.TekstoNr);
                lines.field(Sutartis).setAsInteger(m.contract);
                lines.field(Projekt).setAsInteger(l.Projekt);
                lines.field(Objekt).setAsInteger(l.Objekt);
                lines.field(Istraipsnis).setAsString(l.Istraipsnis);
                row.post();
            }
            // The same quantity test as in the cost total above, so the purchase's header and its
            // rows cover the same goods.
            if (ck.confirm && std::fabs(l.GrazKiekis) >= 1e-7) {
                // The goods come back at the cost of the lot they left.
                const int department = m.settings.returnDepartment != 0 ? m.settings.returnDepartment : l.Pkodas;
                const double sum = rsMoney(cost * quantity);
                {
                    db::EditGuard row(received, db::EditGuard::Start::Insert);
                    using namespace ddf::pirkim2;
                    received.field(FaktNr).setAsInteger(purchase);
                    received.field(EilNr).setAsInteger(counter);
                    received.field(PrKodas).setAsInteger(l.Kodas);
                    received.field(Pkodas).setAsInteger(department);
                    received.field(FaktD).setAsString(m.date);
                    received.field(PrKaina).setAsFloat(cost);
                    // The purchase is kept in the base currency: the currency price and sum repeat
                    // the cost, whereas the return's own row converts them.
                    received.field(Vkaina).setAsFloat(cost);
                    received.field(PrKiekis).setAsFloat(quantity);
                    received.field(PrSuma).setAsFloat(sum);
                    received.field(Vsuma).setAsFloat(sum);
                    received.field(PardKaina).setAsFloat(price);
                    received.field(PerkainKaina).setAsFloat(price);
                    received.field(PardSuma).setAsFloat(rsMoney(l.Suma));
                    received.field(PerkainSuma).setAsFloat(rsMoney(l.Suma));
                    received.field(TPoz).setAsString(QStringLiteral("T"));
                    received.field(TekstoNr).setAsInteger(l.TekstoNr);
                    received.field(Projekt).setAsInteger(l.Projekt);
                    received.field(Objekt).setAsInteger(l.Objekt);
                    received.field(Istraipsnis).setAsString(l.Istraipsnis);
                    row.post();
                }
                stock::NewLot lot;
                lot.kind = stock::kSalesReturnLots;
                // Kind and purchase number are what removeReceipt is given later to take these
                // lots out again.
                lot.document = purchase;
                lot.line = counter;
                lot.department = department;
                lot.goods = l.Kodas;
                lot.date = m.date;
                lot.quantity = l.GrazKiekis;
                lot.price = cost;
                lot.sum = sum;
                lot.salePrice = price;
                lot.textNumber = l.TekstoNr;
                lot.user = QString::number(core::session().userId);
                lots.receive(lot);
            }
            ++counter;
        }
    }

    // The header follows its rows, and the returned amounts are applied last because they are read
    // back from the return as just stored.
    if (ck.confirm) {
        db::Table p(folder, rsL(ddf::pirkim1::table_));
        p.open();
        db::EditGuard row(p, db::EditGuard::Start::Insert);
        using namespace ddf::pirkim1;
        p.field(FaktNr).setAsInteger(purchase);
        p.field(FaktD).setAsString(m.date);
        p.field(TpKodas).setAsInteger(m.buyer);
        p.field(TPav).setAsString(m.buyerName + QStringLiteral(" (pard.grąžinimas)"));
        // Without a return department in the settings the header takes the return's own
        // department, while each row above takes the department of its goods row.
        p.field(PKodas).setAsInteger(m.settings.returnDepartment != 0 ? m.settings.returnDepartment : m.department);
        // Without a document number the purchase carries the return's: return 57 gives "57".
        p.field(TFaktNr).setAsString(m.documentNumber.trimmed().isEmpty() ? QString::number(number)
                                                                           : m.documentNumber);
        p.field(DVieta).setAsInteger(core::session().userId);
        p.field(KData).setAsDate(core::today());
        p.field(Suma).setAsFloat(rsMoney(costTotal));
        p.field(Vsuma).setAsFloat(rsMoney(costTotal));
        p.field(SandSuma).setAsFloat(rsMoney(costTotal));
        p.field(TPoz).setAsString(QStringLiteral("T"));
        p.field(Gpoz).setAsString(QStringLiteral("P"));
        row.post();
        // The returned invoices are paid by what came back.
        ApplyReturnedAmounts(folder, StoredReturnAmounts(folder, number), 1);
    }

    // Needs the purchase number settled above, under which a confirmed return's second set of
    // account rows is stored. For an unconfirmed one it is 0 and is not used.
    rsWriteAccounts(m, ck, purchase,
                    QString::number(m.buyer) + QStringLiteral("  ") + m.buyerName + QStringLiteral(" - grąžinimas"));
    return purchase;
}

// The side as the save kernel runs it.
documents::ReturnSaveSide rsSide(SalesReturnModel &m) {
    const QString folder = m.dataFolder();
    // Sales are posted from the sales settings' date.
    const auto journalStart = [folder] {
        // An empty settings table gives an empty start date.
        db::Table s(folder, rsL(ddf::PARDSASK::table_));
        s.open(db::OpenMode::ReadOnly);
        return s.isEmpty() ? QString() : s.field(rsL(ddf::PARDSASK::Fdata)).asString().trimmed();
    };
    // The refusal callback holds the model by reference and reads its number when called, so the
    // model must outlive this side.
    return {.partner = m.buyer,
            .noPartner = QStringLiteral("Būtina nurodyti pirkėją"),
            .journalStart = journalStart,
            .invoiceHeaders = ddf::pard1::table_,
            .storedRefusal = [&m] { return rsIssuedRefusal(m.dataFolder(), m.number); },
            .keepZeroQuantities = m.settings.keepZeroQuantities,
            .lockedTables = {ddf::pard1::table_, ddf::pard2::table_, ddf::pard3::table_, ddf::pirkim1::table_,
                             ddf::pirkim2::table_},
            .writtenTables = {ddf::pard1::table_, ddf::pirkim1::table_}};
}

}  // namespace

// True also when no confirmed return is stored. On false the paid amounts have already been
// changed, so the caller must run this in a transaction it can roll back.
bool TakeBackStoredReturn(const QString &folder, int returnNumber) { return rsTakeBack(folder, returnNumber).has_value(); }

// The checked rows and the purchase number live here because both callbacks share them: the write
// step fills them and the saved step carries them into the model.
ReturnSaveOutcome SaveReturnBody(SalesReturnModel &m, const core::Answers &answers,
                                 const std::function<void()> &beforeCommit) {
    RsChecked ck;
    int purchase = 0;
    documents::ReturnSaveSide side = rsSide(m);
    side.write = [&](documents::DocumentSave &, const documents::ReturnChecked &checked) {
        // Has to come first, as rsWrite takes its rows, totals and the confirm and post choices
        // from here.
        ck.take(m, checked);
        purchase = rsWrite(m, ck);
    };
    side.saved = [&](const documents::ReturnChecked &checked) {
        // The goods buffer is replaced only when the checks dropped rows, so that it matches what
        // was stored.
        if (checked.linesDropped) m.setLines(ck.lines);
        // Becomes 0 when the return was saved unconfirmed.
        m.purchase = purchase;
    };
    return documents::SaveReturnFrame(m, side, answers, beforeCommit);
}

bool DeleteReturnBody(SalesReturnModel &m, const core::Answers &answers, const std::function<void()> &beforeCommit) {
    documents::ReturnSaveSide side = rsSide(m);
    side.remove = [&m] {
        const QString folder = m.dataFolder();
        const int number = m.number;
        // Goes before the removals below, since it needs the stored header and rows to find the
        // purchase and the paid amounts. The throw stops the delete before the ledger operation or
        // the return's own rows are touched.
        if (!rsTakeBack(folder, number)) throw SaveAbort(core::errorTextByCode(25, QString()));
        core::LedgerPosting(folder).RemoveOperation(2, number);
        for (const char *table : {ddf::pard2::table_, ddf::pard3::table_, ddf::pard4::table_})
            documents::RemoveStoredRows(folder, table, number);
        documents::RemoveStoredRecord(folder, ddf::pard1::table_, number);
    };
    return documents::DeleteReturnFrame(m, side, answers, beforeCommit);
}

}  // namespace sales
