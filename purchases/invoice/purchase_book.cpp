/*
 * Turns a confirmed purchase invoice into purchase book rows, their account lines and a ledger
 * operation. WritePurchaseBook hands the input to a BookWriter, whose write() settles the book
 * number, stores the invoice's own row, adjusts the returned purchase for a return, and then takes
 * other suppliers' costs group by group. Along the way it fills one PostingBuilder, which is
 * posted or removed from the ledger at the end. Without distributed costs the lines come from the
 * account rows; with them, from the cost account rows.
 */
#include "purchases/invoice/purchase_book.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/ledger/ledger_posting.h"
#include "core/ledger/source_records.h"
#include "core/lookups/reference_lookups.h"
#include "core/messages.h"
#include "core/session_state.h"
#include "ddf/names.h"
#include "documents/amounts.h"
#include "documents/numbering.h"
#include "documents/posting.h"
#include "platform/db/table.h"
#include "purchases/invoice/invoice_save.h"
#include "purchases/invoice/purchase_settings.h"

#include <QMap>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace purchases {

namespace {

QString pbL(const char *s) { return QString::fromLatin1(s); }
double pbR2(double v) { return documents::round2(v); }

// The side and amount an account line posts: both sides filled, their
// difference on the larger; else the debit when it is above 0.009 (also a
// negative one), otherwise the credit.
documents::SideAmount pbSide(const AccountRow &r) {
    if (std::fabs(r.Dsuma) > 0.001 && std::fabs(r.Ksuma) > 0.001) return documents::sideOf(r.Dsuma, r.Ksuma);
    if (std::fabs(r.Dsuma) > 0.009) return {documents::Side::Debit, pbR2(r.Dsuma)};
    return {documents::Side::Credit, pbR2(r.Ksuma)};
}

// One pirknyg1.db row.
struct BookRow {
    int number = 0;
    int supplier = 0;
    QString name, supplierInvoice, account;
    double sum = 0, vat = 0, currencySum = 0;
    double rate = 1;
    int units = 1, currency = 0;
    bool main = false;
    QString term;
    double advances = 0, paid = 0, currencyPaid = 0, saleSum = 0;
    bool paidInFull = false;
    int isKur = 0;
};

// Account lines that agree in these five fields share one pirknyg2.db row; the ordering is what
// QMap needs and also fixes the order of insertion.
struct BookLineKey {
    QString account;
    int department = 0, project = 0, object = 0;
    QString item;
    bool operator<(const BookLineKey &o) const {
        return std::tie(account, department, project, object, item) <
               std::tie(o.account, o.department, o.project, o.object, o.item);
    }
};

// The sum adds up over merged lines, while pvm and kind are overwritten, so the last merged line
// decides them.
struct BookLine {
    double sum = 0;
    int pvm = 0;
    QString kind;
};

// Holds the input by reference, so the input must outlive the writer.
class BookWriter {
public:
    BookWriter(const QString &folder, const BookInput &in) : folder_(folder), in_(in) {}

    BookResult write();

private:
    void writeRow(const BookRow &r);
    void writeLines(int number, const QMap<BookLineKey, BookLine> &lines);
    void postPair(const QString &debit, const QString &credit, double amount, int department, const QString &item);
    int numberOfGroup(int supplier, const QString &code);
    QString debtAccountFor(int supplier) const;

    QString folder_;
    const BookInput &in_;
    // Points to a local of write() when posting is on, otherwise stays null; postPair uses it as
    // the posting switch. It must not be used after write() returns.
    documents::PostingBuilder *operation_ = nullptr;
};

// Gives an account just for the client named by PavNr in the purchase settings. For another
// supplier, a PavNr of 0 or an unknown client the result is empty, and callers then keep the
// account they had.
QString BookWriter::debtAccountFor(int supplier) const {
    const PurchaseSettingsRow s = ReadPurchaseSettings(folder_);
    if (s.PavNr == 0 || supplier != s.PavNr) return QString();
    const std::optional<core::CurrentClientRecord> c = core::ReferenceLookups(folder_).findClient(s.PavNr);
    return c ? c->Ksask2.trimmed() : QString();
}

// Inserts one book row; the fields have to be set between the guard and row.post(). The row's sums
// are rounded here because write() adds them up unrounded.
void BookWriter::writeRow(const BookRow &r) {
    const PurchaseHeader &h = in_.header;
    db::Table t(folder_, pbL(ddf::pirknyg1::table_));
    t.open();
    db::EditGuard row(t, db::EditGuard::Start::Insert);
    using namespace ddf::pirknyg1;
    t.field(FaktNr).setAsInteger(r.number);
    t.field(FaktD).setAsString(h.FaktD);
    t.field(OData).setAsString(h.Odata);
    t.field(TpKodas).setAsInteger(r.supplier);
    t.field(TPav).setAsString(r.name);
    t.field(TFaktNr).setAsString(r.supplierInvoice);
    t.field(BSask).setAsString(r.account);
    t.field(Suma).setAsFloat(pbR2(r.sum));
    t.field(PVMSu).setAsFloat(pbR2(r.vat));
    t.field(Vsuma).setAsFloat(pbR2(r.currencySum));
    t.field(Vkursas).setAsFloat(r.rate);
    t.field(Vkiekis).setAsInteger(r.units);
    t.field(VKodas).setAsInteger(r.currency);
    // The row's own part (the invoice's only) beside what others paid on it.
    const BookPaid others = in_.paidByOthers.value(r.number);
    if (r.main) {
        // With 20 paid by others and 30 from advances, ASuma becomes 50; with paidInFull the row's
        // whole sum takes the place of the 30.
        const double paid = pbR2(others.paid + pbR2(r.paidInFull ? r.sum : r.paid));
        t.field(MTerm).setAsString(r.term);
        t.field(AvSuma).setAsFloat(pbR2(r.advances));
        t.field(ASuma).setAsFloat(paid);
        t.field(Vapsuma).setAsFloat(pbR2(others.currencyPaid + pbR2(r.paidInFull ? r.currencySum : r.currencyPaid)));
        t.field(PardSuma).setAsFloat(pbR2(r.saleSum));
        t.field(Fondas).setAsString(h.Fondas);
        t.field(IStraipsnis).setAsString(h.IStraipsnis);
        if (BookPaidMark(r.paidInFull, pbR2(r.sum), paid)) t.field(APoz).setAsString(QStringLiteral("A"));
        if (in_.advanceFlag) t.field(Avans).setAsInteger(1);
    } else if (others.any()) {
        // A cost supplier's row has no paid part of its own, so a rewrite puts back what others
        // paid and otherwise leaves the fields unset.
        t.field(ASuma).setAsFloat(others.paid);
        t.field(Vapsuma).setAsFloat(others.currencyPaid);
        if (BookPaidMark(false, pbR2(r.sum), others.paid)) t.field(APoz).setAsString(QStringLiteral("A"));
    }
    if (r.isKur != 0) t.field(IsKur).setAsInteger(r.isKur);
    t.field(PKodas).setAsInteger(h.PKodas);
    if (h.Matats != 0) t.field(Matats).setAsInteger(h.Matats);
    t.field(TPoz).setAsString(QStringLiteral("T"));
    t.field(RPoz).setAsInteger(in_.expenseItemPick != 0 ? in_.expenseItemPick : h.RPoz);
    t.field(DVieta).setAsInteger(core::session().userId);
    t.field(KData).setAsDate(core::today());
    t.field(BuhPoz).setAsBoolean(in_.post);
    row.post();
}

void BookWriter::writeLines(int number, const QMap<BookLineKey, BookLine> &lines) {
    db::Table t(folder_, pbL(ddf::pirknyg2::table_));
    t.open();
    for (auto it = lines.constBegin(); it != lines.constEnd(); ++it) {
        // Lines that cancelled out while merging, such as 10 and -10, leave no row.
        if (std::fabs(it.value().sum) <= 0.001) continue;
        db::EditGuard row(t, db::EditGuard::Start::Insert);
        using namespace ddf::pirknyg2;
        t.field(Faktnr).setAsInteger(number);
        t.field(Bsask).setAsString(it.key().account);
        t.field(Sapoz).setAsInteger(1);
        t.field(Odata).setAsString(in_.header.FaktD);
        t.field(Pkodas).setAsInteger(it.key().department);
        t.field(Projekt).setAsInteger(it.key().project);
        t.field(Objekt).setAsInteger(it.key().object);
        t.field(Pvm).setAsInteger(it.value().pvm);
        t.field(Istraipsnis).setAsString(it.key().item);
        t.field(Suma).setAsFloat(pbR2(it.value().sum));
        t.field(Otipas).setAsString(it.value().kind);
        row.post();
    }
}

// Adds a matching debit and credit to the operation, or nothing when not posting. A negative
// amount swaps the accounts: debit A, credit B, -15 becomes debit B, credit A, 15. The
// recalculation stores some cost rows with a minus and relies on this.
void BookWriter::postPair(const QString &debit, const QString &credit, double amount, int department,
                          const QString &item) {
    if (!operation_ || std::fabs(amount) <= 0.001) return;
    QString d = debit, c = credit;
    if (amount < 0) {
        std::swap(d, c);
        amount = -amount;
    }
    operation_->add({d, documents::Side::Debit, pbR2(amount), department, 0, 0, c, QString()});
    operation_->add({c, documents::Side::Credit, pbR2(amount), department, 0, 0, QString(), QString()});
}

// Reuses the number the group had before, so a rewritten row keeps it and writeRow can find the
// payments recorded under it. A missing entry gives 0, and a new number is drawn.
int BookWriter::numberOfGroup(int supplier, const QString &code) {
    const int previous = in_.costBookNumbers.value({supplier, code.trimmed()});
    return previous != 0 ? previous : DrawBookNumber(folder_);
}

BookResult BookWriter::write() {
    const PurchaseHeader &h = in_.header;
    BookResult res;
    // Sized up front so that it can be indexed like the costs; costs billed by the invoice's own
    // supplier stay 0.
    res.costBookNumbers = QList<int>(in_.costs.size(), 0);
    const bool isReturn = in_.termType == QLatin1String(kTermReturn);
    const double rate = h.Vkursas == 0 ? 1 : h.Vkursas;
    const double units = h.Vkiekis == 0 ? 1 : h.Vkiekis;
    // An amount of 200 at a rate of 35 per 100 units gives 200 * 35 / 100 = 70.
    auto toBase = [&](double v) { return pbR2(v * rate / units); };

    // Supplier and cost code lead the sort key because the group loop below joins neighbouring
    // rows; unsorted rows would split one group into several book rows.
    QList<CostAccountRow> rows = in_.costAccounts;
    std::stable_sort(rows.begin(), rows.end(), [](const CostAccountRow &a, const CostAccountRow &b) {
        return std::tie(a.Tiekejas, a.IslKod, a.Pkodas, a.Bsask, a.Ksask) <
               std::tie(b.Tiekejas, b.IslKod, b.Pkodas, b.Bsask, b.Ksask);
    });
    const bool distributed = in_.costsDistributed;
    // With no cost account row for the invoice's own supplier the function leaves before a number
    // is drawn or the ledger touched, and the result keeps book number 0.
    if (distributed &&
        std::none_of(rows.begin(), rows.end(), [&](const CostAccountRow &r) { return r.Tiekejas == h.TpKodas; }))
        return res;

    const int number = in_.bookNumber != 0 ? in_.bookNumber : DrawBookNumber(folder_);
    res.bookNumber = number;
    documents::PostingBuilder operation(4, number);
    QString comment = QString::number(h.TpKodas) + QStringLiteral("  ") + in_.supplierName;
    if (isReturn) comment += QStringLiteral(" - Grąžinimas");
    operation.setHeader(h.FaktD, h.Odata, comment.left(255), h.TFaktNr);
    if (in_.post) operation_ = &operation;

    BookRow main;
    main.number = number;
    main.main = true;
    main.supplier = h.TpKodas;
    main.name = in_.supplierName;
    main.supplierInvoice = h.TFaktNr;
    main.account = in_.settlementAccount;
    // The debt client's account replaces the settlement account when the supplier is that client.
    const QString ownDebt = debtAccountFor(h.TpKodas);
    if (!ownDebt.isEmpty()) main.account = ownDebt;
    main.rate = rate;
    main.units = int(units);
    main.currency = h.VKodas;
    main.term = h.MTerm;
    main.advances = in_.advancesUsed;
    main.paid = in_.advancesPaid;
    main.currencyPaid = in_.advancesDocument;
    main.saleSum = in_.saleSum;
    main.isKur = in_.buyerPaysVat ? kBuyerPaysVatMark : 0;
    main.paidInFull = PaidAtPurchase(in_.termType, h.Matats, in_.advanceFlag);

    QMap<BookLineKey, BookLine> mainLines;
    if (!distributed) {
        main.vat = in_.baseVat;
        // When the buyer pays the VAT, the supplier is owed the net alone: net 100 and VAT 21 give
        // 100 instead of 121, while the VAT field still gets 21.
        main.sum = in_.buyerPaysVat ? in_.baseNet : in_.baseNet + in_.baseVat;
        main.currencySum = in_.buyerPaysVat ? in_.net : in_.net + in_.vat;
        // Supplier kind 6 has the VAT taken out: 121 becomes 100 with VAT 0. With buyerPaysVat the
        // sum did not include it, hence the test.
        if (in_.supplierKind == 6) {
            if (!in_.buyerPaysVat) main.sum -= in_.baseVat;
            main.vat = 0;
        }
        for (const AccountRow &r : in_.accounts) {
            // Goods, advance and rate effect rows become book lines; rows with another mark go to
            // the ledger operation alone.
            if (r.Pkn == QLatin1String(kGoodsMark) || r.Pkn == QLatin1String(kAdvanceMark) ||
                r.Pkn == QLatin1String(kRateEffectMark)) {
                BookLine &l = mainLines[{r.Saskaita, in_.debtDepartment != 0 ? in_.debtDepartment : r.Pkodas,
                                         r.Projekt, r.Objekt, r.Istraipsnis}];
                const double v = r.Dsuma - r.Ksuma;
                // Goods of a return stand on the credit side, so a credit of 50 gives -50 here and
                // is added to the book line as 50.
                l.sum += isReturn ? std::fabs(v) : v;
                l.pvm = r.Pvm;
                l.kind = r.Pkn;
            }
            if (operation_) {
                const documents::SideAmount s = pbSide(r);
                operation.add({r.Saskaita, s.side, s.amount, r.Pkodas, r.Projekt, r.Objekt, r.Ksask, QString()});
            }
        }
    } else {
        // The supplier's own bill: the goods without their cost shares, their
        // VAT, and the costs it billed itself with their VAT.
        double ownSum = 0, ownVat = 0, ownBase = 0, ownVatBase = 0;
        for (int i = 0; i < in_.costs.size(); ++i) {
            const CostRow &c = in_.costs.at(i);
            if (c.Tiekejas != 0 && c.Tiekejas != h.TpKodas) continue;
            // Own costs are added to the goods in the invoice currency, so a different currency
            // cannot be summed. The exception comes before a book row is written, though a new
            // number may be drawn by then.
            if (c.Vkodas != h.VKodas) throw ENetvarkaIslaid(core::errorTextByCode(34, QString()));
            ownSum += c.Suma;
            ownVat += c.PVMSuma;
            ownBase += CostBaseAmount(c);
            ownVatBase += c.Vkodas == 0 ? c.PVMSuma : pbR2(c.PVMSuma * c.Vkursas / (c.Vkiekis == 0 ? 1 : c.Vkiekis));
        }
        const double invoiceVatBase = toBase(in_.vat);
        // Goods 100, VAT 21 and an own cost of 10 with VAT 2.10 give 133.10, or 112.10 when the
        // buyer pays the VAT, as the costs' VAT stays in.
        main.currencySum = in_.goodsNet + (in_.buyerPaysVat ? 0 : in_.vat) + ownSum + ownVat;
        main.sum = toBase(in_.goodsNet) + (in_.buyerPaysVat ? 0 : invoiceVatBase) + ownBase + ownVatBase;
        main.vat = invoiceVatBase + ownVatBase;
        if (in_.supplierKind == 6) {
            main.sum -= main.vat;
            main.currencySum -= ownVat;
            main.vat = 0;
        }
        for (const CostAccountRow &r : rows) {
            if (r.Tiekejas != h.TpKodas) continue;
            // VAT the buyer pays gets no book line under the supplier, but postPair below still
            // sends it to the ledger.
            if (!(in_.buyerPaysVat && r.Otipas == QLatin1String(kCostVatMark))) {
                BookLine &l = mainLines[{r.Bsask, r.Pkodas, 0, 0, r.Istraipsnis}];
                l.sum += r.Suma;
                l.kind = r.Otipas;
            }
            postPair(r.Bsask, r.Ksask, r.Suma, r.Pkodas, r.Istraipsnis);
        }
    }
    writeRow(main);
    writeLines(number, mainLines);

    if (isReturn) {
        // The return pays down the purchase it returns (never its own row).
        const int returned = [&] {
            db::Table t(folder_, pbL(ddf::pirknyg1::table_));
            t.open(db::OpenMode::ReadOnly);
            t.setIndexFields(QStringLiteral("TpKodas;TFaktNr"));
            t.setRange({h.TpKodas, h.TFaktNr}, {h.TpKodas, h.TFaktNr});
            // The main row was just inserted with the same supplier and invoice number, so it lies
            // within the range and has to be stepped over. The first other row is taken; 0 means
            // there is none.
            for (t.first(); !t.eof(); t.next())
                if (t.field(pbL(ddf::pirknyg1::FaktNr)).asInteger() != number)
                    return int(t.field(pbL(ddf::pirknyg1::FaktNr)).asInteger());
            return 0;
        }();
        // A second table object without the supplier index and range, since findKey has to search
        // by book number.
        db::Table t(folder_, pbL(ddf::pirknyg1::table_));
        t.open();
        if (returned != 0 && t.findKey({returned})) {
            db::EditGuard e(t);
            using namespace ddf::pirknyg1;
            // The return adds to what the purchase already shows as paid: 30 paid and a return of
            // 50 make 80.
            const double paid = pbR2(t.field(ASuma).asFloat() + pbR2(main.sum));
            t.field(ASuma).setAsFloat(paid);
            t.field(Vapsuma).setAsFloat(pbR2(t.field(Vapsuma).asFloat() + pbR2(main.currencySum)));
            core::markPaid(t, {ASuma, Vapsuma, APoz});
            e.post();
        }
    }

    if (distributed) {
        core::ReferenceLookups refs(folder_);
        for (int i = 0; i < rows.size();) {
            const CostAccountRow &first = rows.at(i);
            // These rows went into the main row's lines and the operation above.
            if (first.Tiekejas == h.TpKodas) {
                ++i;
                continue;
            }
            // Entries under kNoSupplier go to the ledger without a book row.
            if (first.Tiekejas == kNoSupplier) {
                postPair(first.Bsask, first.Ksask, first.Suma, first.Pkodas, first.Istraipsnis);
                ++i;
                continue;
            }
            int end = i;
            // Sorted rows 5/A, 5/A, 5/B give a group of two and then a group of one.
            while (end < rows.size() && rows.at(end).Tiekejas == first.Tiekejas && rows.at(end).IslKod == first.IslKod)
                ++end;
            BookRow g;
            g.number = numberOfGroup(first.Tiekejas, first.IslKod);
            g.supplier = first.Tiekejas;
            const std::optional<core::CurrentClientRecord> client = refs.findClient(first.Tiekejas);
            g.name = client ? client->TPav : QString();
            g.isKur = kCostSupplierBookRow;
            // Stays when no cost matches the group; a matching cost brings its own number or, if
            // that is blank, the invoice's FaktNr.
            g.supplierInvoice = h.TFaktNr;
            const QString debt = debtAccountFor(first.Tiekejas);
            // Costs of the same supplier and code add up in one row, while account, invoice
            // number, currency and rate come from the last match.
            for (int c = 0; c < in_.costs.size(); ++c) {
                const CostRow &cost = in_.costs.at(c);
                if (cost.Tiekejas != first.Tiekejas || cost.Kodas.trimmed() != first.IslKod) continue;
                g.account = cost.Bsask.trimmed().isEmpty() ? in_.settlementAccount : cost.Bsask.trimmed();
                if (!debt.isEmpty()) g.account = debt;
                g.supplierInvoice = cost.Tfaktnr.trimmed().isEmpty() ? QString::number(h.FaktNr) : cost.Tfaktnr;
                g.currency = cost.Vkodas;
                g.rate = cost.Vkodas == 0 ? 1 : cost.Vkursas;
                g.units = cost.Vkiekis == 0 ? 1 : cost.Vkiekis;
                const double vatBase = cost.Vkodas == 0 ? cost.PVMSuma : pbR2(cost.PVMSuma * cost.Vkursas / g.units);
                g.sum += CostBaseAmount(cost) + vatBase;
                g.currencySum += cost.Suma + cost.PVMSuma;
                g.vat += vatBase;
                res.costBookNumbers[c] = g.number;
            }
            QMap<BookLineKey, BookLine> lines;
            double groupTotal = 0;
            for (int r = i; r < end; ++r) {
                const CostAccountRow &row = rows.at(r);
                BookLine &l = lines[{row.Bsask, row.Pkodas, 0, 0, row.Istraipsnis}];
                l.sum += row.Suma;
                l.kind = row.Otipas;
                groupTotal += row.Suma;
                postPair(row.Bsask, row.Ksask, row.Suma, row.Pkodas, row.Istraipsnis);
            }
            // For the debt client's rows without a cost code the amounts are taken from the
            // account rows: rows of 21 and 4.20 add 25.20 to both sums. The account may still be
            // empty if no cost matched.
            if (!debt.isEmpty() && first.IslKod.isEmpty() && std::fabs(groupTotal) > 0.009) {
                g.sum += groupTotal;
                g.currencySum += groupTotal;
                if (g.account.isEmpty()) g.account = debt;
            }
            writeRow(g);
            writeLines(g.number, lines);
            i = end;
        }
        refs.CloseLookupTables();
    }

    core::LedgerPosting posting(folder_);
    if (in_.post)
        operation.post(posting, in_.debtDepartment != 0);
    else
        // An operation left from an earlier posting would no longer match.
        operation.remove(posting);
    return res;
}

}  // namespace

// The search starts after the stored counter, at 42 when Knygnr is 41; qMax keeps the start at 1
// or above when the counter is negative. Raising the counter makes the next draw begin past this
// number.
int DrawBookNumber(const QString &folder) {
    const PurchaseSettingsRow s = ReadPurchaseSettings(folder);
    const documents::NumberSeries series{folder, pbL(ddf::pirknyg1::table_), QString(), {}, pbL(ddf::pirknyg1::FaktNr)};
    const qint64 n = documents::takeNumber(series, qMax(1, s.Knygnr + 1), 9);
    documents::raiseTableCounter(folder, pbL(ddf::PIRKSASK::table_), pbL(ddf::PIRKSASK::Knygnr), n);
    return int(n);
}

BookResult WritePurchaseBook(const QString &folder, const BookInput &input) {
    return BookWriter(folder, input).write();
}

}  // namespace purchases
