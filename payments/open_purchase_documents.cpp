// The payment's side of the listings: a supplier's open purchase-book
// entries or prepayment invoices, and the advance receipts it refunds.
#include "payments/open_documents.h"

#include "core/company_settings.h"
#include "core/lookups/payment_term_types.h"
#include "ddf/names.h"
#include "payments/paid_document_parts.h"
#include "payments/payment_internal.h"
#include "payments/refundable_advances.h"
#include "platform/db/sql_keys.h"
#include "platform/db/table.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace payments {

using namespace detail;

namespace {

// One header record, filled by readEntries from the purchase book or, for an advance, from the
// prepayment invoices. The second table supplies no MTerm, BSask, IStraipsnis, Avans, AvSuma or
// revalued, so these keep their defaults there; Rpoz in turn stays 0 for book entries.
struct BookEntry {
    int FaktNr = 0;
    QString FaktD, TFaktNr, MTerm, BSask, IStraipsnis, Tpoz, Apoz;
    int VKodas = 0, PKodas = 0, Avans = 0, Vkiekis = 1, Rpoz = 0;
    double Suma = 0, ASuma = 0, Vsuma = 0, Vapsuma = 0, AvSuma = 0, PVMsu = 0, Vkursas = 0, revalued = 0;
};

// The four values a document's debt is divided by when it is split. AddDebtShare gathers amounts
// with equal keys on one row of the document.
struct ShareKey {
    int Pkodas = 0, Projekt = 0, Objekt = 0;
    QString Istraipsnis;
};

// The sum of an entry's book lines that agree in key and Otipas. Otipas decides in
// SplitDocumentDebt whether the sum counts at all and whether advances are already among the
// lines.
struct GroupedLine {
    ShareKey key;
    QString Otipas;
    double Suma = 0;
};

// An amount for one share, added to its row with the sign it has here: advances are stored
// negated, VAT as it is. For VAT just base is filled, and the amount in the document's currency is
// worked out when it is used.
struct Reduction {
    ShareKey key;
    double inDocument = 0, base = 0;
};

// Lists one supplier's open documents. run() first reads the supplier's data into the maps below,
// then walks the entries in memory, so no query is made per document while splitting. The readers
// append to the members, so an object serves for one run.
class PurchaseListing {
public:
    explicit PurchaseListing(const PaymentListingInput &in) : in_(in) {}

    Listing run() {
        Listing out;
        if (in_.clientKind == 11) return out;
        readEntries();
        // Prepayment invoices are not split: the share tables are joined to the purchase book,
        // which an advance does not list.
        const bool split = in_.splitByProjects && !in_.advance;
        if (split) readShares();
        if (!in_.advance) readComments();
        const core::PaymentTermTypes terms(in_.folder);
        // The end of the month as text: "2024.02.15" gives "2024.02.31". It need not be a real
        // date, since FaktD is compared with it as a string.
        const QString cutoff = in_.paymentDate.left(8) + QStringLiteral("31");
        AdvanceRowAccounts advanceAccounts([&](int department) {
            return ResolveCreditorAccount(in_.folder, in_.supplierAdvanceAccount, department, false, 0,
                                          in_.supplierAdvanceAccount);
        });
        for (const BookEntry &e : entries_) {
            if (!e.Apoz.trimmed().isEmpty()) continue;
            if (e.FaktD > cutoff) continue;
            if (!in_.advance && e.Avans == 1) continue;
            // A blank debt account lets entries of all accounts through; otherwise the accounts
            // are compared without outer spaces and without regard to case.
            if (!in_.advance && !in_.debtAccount.trimmed().isEmpty() &&
                e.BSask.trimmed().compare(in_.debtAccount.trimmed(), Qt::CaseInsensitive) != 0)
                continue;
            // A document in another currency gives no row. It just raises the flag, and that only
            // when Suma and ASuma differ by more than a rounding remainder; the date and account
            // conditions above have been met by then.
            if (e.VKodas != in_.currency) {
                if (std::fabs(e.Suma - e.ASuma) > 0.009) out.otherCurrency = true;
                continue;
            }
            // A return is a credit: not yet paid it is open by -Suma, as the
            // payment that pays it will store it (Asuma = 2 x Suma).
            const bool isReturn = terms.isReturn(e.MTerm);
            // On a return, ASuma 0 means that no payment has touched it. PaidAmounts::add first
            // raises ASuma to twice Suma: for a return of 100 it becomes 200, and the payment line
            // of -100 then brings it to 100, equal to Suma.
            const bool marked = std::fabs(e.ASuma) >= 0.001;
            const double base = bookEntryOpen(e.Suma, e.ASuma, isReturn, marked);
            if (std::fabs(base) <= 0.001) continue;
            // Both amounts use the mark taken from ASuma, so the base and the currency debt of a
            // return are read in the same state.
            const double debt = in_.currency == 0 ? base : bookEntryOpen(e.Vsuma, e.Vapsuma, isReturn, marked);
            // rate_ and units_ belong to the entry being walked and must be set before
            // SplitDocumentDebt, which reads them as members. A book entry's revaluation rate,
            // when above 0, goes before the rate it was entered at; a prepayment invoice takes the
            // payment's own rate.
            rate_ = in_.currency == 0 ? 1 : in_.advance ? in_.rate : e.revalued > 0 ? e.revalued : e.Vkursas;
            // The number of currency units the rate is quoted for: amounts are converted as base /
            // rate * units. For operations after 2014.12.31, and for a quantity below 1, it is 1.
            // The date is compared as text.
            units_ = in_.operationDate > QLatin1String("2014.12.31") || e.Vkiekis < 1 ? 1 : e.Vkiekis;
            const QString comment = in_.advance ? QString() : comments_.value(e.FaktNr);
            // An open document in the payment's currency was found. byCode stays true just when
            // the walk meets neither such a document nor an unpaid one in another currency.
            out.byCode = false;
            if (!split) {
                PaidRow r;
                r.Data = e.FaktD;
                r.Tfaktnr = e.TFaktNr;
                r.Skola = r.SkolaDokVal = debt;
                r.MoksumaLt = base;
                r.Faktnr = e.FaktNr;
                r.Vkodas = in_.currency;
                r.Vkursas = core::RoundToDecimals(12, rate_);
                r.Pkodas = e.PKodas;
                r.Tekstas = comment;
                if (in_.advance) {
                    r.Bsask = advanceAccounts.of(e.Rpoz, e.PKodas);
                } else {
                    r.Bsask = e.BSask;
                    r.IStraipsnis = e.IStraipsnis;
                }
                // A document open in base currency may have nothing open in its own; it gets no
                // row.
                if (std::fabs(r.Skola) > 0.001) out.rows << r;
            } else {
                SplitDocumentDebt(e, isReturn, comment, out.rows);
            }
            // The total is taken from the header's open debt, not from the rows, so it does not
            // depend on splitting or on the later setting of returns against invoices.
            out.totalOpenDebt += debt;
        }
        if (out.otherCurrency) out.byCode = false;
        // This has to wait until all rows exist: entries come in number order, and the row a
        // return is set against may belong to a later entry.
        if (split) setReturnsAgainstInvoices(terms, out.rows);
        return out;
    }

private:
    // Reads the confirmed documents of the client, paid ones included; run() does the filtering.
    // The order by FaktNr becomes the order of the rows, which is the order DistributeAmount pays
    // them in.
    void readEntries() {
        const db::SqlTable p(in_.folder, tableName(in_.advance ? ddf::Pirkuz1::table_ : ddf::pirknyg1::table_),
                             QStringLiteral("p"));
        QStringList cols{QStringLiteral("FaktNr"), QStringLiteral("FaktD"), QStringLiteral("TFaktNr"),
                         QStringLiteral("VKodas"), QStringLiteral("Suma"),  QStringLiteral("ASuma"),
                         QStringLiteral("Vsuma"),  QStringLiteral("Vapsuma"), QStringLiteral("Vkursas"),
                         QStringLiteral("Vkiekis"), QStringLiteral("Apoz"), QStringLiteral("PVMsu"),
                         QStringLiteral("PKodas")};
        // Columns from index 13 on differ between the two tables. The reading loop below takes
        // values by position, so a column added here has to be matched there.
        if (in_.advance)
            cols << QStringLiteral("Rpoz");
        else
            cols << QStringLiteral("MTerm") << QStringLiteral("BSask") << QStringLiteral("IStraipsnis")
                 << QStringLiteral("Avans") << QStringLiteral("AvSuma") << QStringLiteral("PerskaicKursas");
        QStringList fields;
        for (const QString &c : cols) fields << p.field(c);
        Rows r(in_.folder);
        r.q.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 AND %4 = 'T' ORDER BY %5")
                        .arg(fields.join(QStringLiteral(", ")), p.from(),
                             p.where(QStringLiteral("Tpkodas"), QStringLiteral("="), QStringLiteral(":k")),
                             p.field(QStringLiteral("Tpoz")), p.key(QStringLiteral("FaktNr"))));
        r.q.bind(QStringLiteral(":k"), in_.client);
        for (r.q.exec(); !r.q.eof(); r.q.next()) {
            BookEntry e;
            e.FaktNr = r.i(0);
            e.FaktD = r.s(1);
            e.TFaktNr = r.s(2);
            e.VKodas = r.i(3);
            e.Suma = r.d(4);
            e.ASuma = r.d(5);
            e.Vsuma = r.d(6);
            e.Vapsuma = r.d(7);
            e.Vkursas = r.d(8);
            e.Vkiekis = r.i(9);
            e.Apoz = r.s(10);
            e.PVMsu = r.d(11);
            e.PKodas = r.i(12);
            if (in_.advance) {
                e.Rpoz = r.i(13);
            } else {
                e.MTerm = r.s(13);
                e.BSask = r.s(14);
                e.IStraipsnis = r.s(15);
                e.Avans = r.i(16);
                e.AvSuma = r.d(17);
                e.revalued = numberOf(r.v(18));
            }
            entries_ << e;
        }
    }

    // The condition names the parameter :k, so a statement built with it must bind the client to
    // :k before it is run.
    QString supplierCondition(const db::SqlTable &b) const {
        return b.where(QStringLiteral("TpKodas"), QStringLiteral("="), QStringLiteral(":k"));
    }

    // Comments come from the purchase invoices, tied to their book entry by PKnyga.
    void readComments() {
        const db::SqlTable b(in_.folder, tableName(ddf::pirknyg1::table_), QStringLiteral("b"));
        const db::SqlTable i(in_.folder, tableName(ddf::pirkim1::table_), QStringLiteral("i"));
        Rows r(in_.folder);
        r.q.prepare(QStringLiteral("SELECT %1, %2, %3 FROM %4 JOIN %5 ON %6 WHERE %7")
                        .arg(b.field(QStringLiteral("FaktNr")), i.field(QStringLiteral("Tekstas")),
                             i.field(QStringLiteral("FaktNr")), b.from(), i.from(),
                             i.where(QStringLiteral("PKnyga"), QStringLiteral("="), b.field(QStringLiteral("FaktNr"))),
                             supplierCondition(b)));
        r.q.bind(QStringLiteral(":k"), in_.client);
        for (r.q.exec(); !r.q.eof(); r.q.next()) {
            // Several purchase invoices may point to one book entry; the first one returned gives
            // the comment.
            if (!comments_.contains(r.i(0))) comments_.insert(r.i(0), r.s(1));
        }
    }

    // Reads what SplitDocumentDebt needs, for the whole supplier at once. Apart from the earlier
    // payments, which are kept by the supplier's invoice number, the results are kept by book
    // entry number.
    void readShares() {
        const db::SqlTable b(in_.folder, tableName(ddf::pirknyg1::table_), QStringLiteral("b"));
        {
            const db::SqlTable l(in_.folder, tableName(ddf::pirknyg2::table_), QStringLiteral("l"));
            Rows r(in_.folder);
            // The same list serves as selected columns, grouping and order, so the positions read
            // below follow it and the sum comes last, at index 6.
            const QString group = QStringList{l.field(QStringLiteral("Faktnr")), l.field(QStringLiteral("Pkodas")),
                                              l.field(QStringLiteral("Projekt")), l.field(QStringLiteral("Objekt")),
                                              l.field(QStringLiteral("Istraipsnis")), l.field(QStringLiteral("Otipas"))}
                                      .join(QStringLiteral(", "));
            // The order matters beyond tidiness: SplitDocumentDebt carries a key over from one
            // line to the next, so another order could put an amount on another share.
            r.q.prepare(QStringLiteral("SELECT %1, sum(%2) FROM %3 JOIN %4 ON %5 WHERE %6 GROUP BY %1 ORDER BY %1")
                            .arg(group, l.field(QStringLiteral("Suma")), b.from(), l.from(),
                                 l.where(QStringLiteral("Faktnr"), QStringLiteral("="), b.field(QStringLiteral("FaktNr"))),
                                 supplierCondition(b)));
            r.q.bind(QStringLiteral(":k"), in_.client);
            for (r.q.exec(); !r.q.eof(); r.q.next())
                lines_[r.i(0)] << GroupedLine{{r.i(1), r.i(2), r.i(3), r.s(4)}, r.s(5).trimmed(), r.d(6)};
        }
        {
            const db::SqlTable i(in_.folder, tableName(ddf::pirkim1::table_), QStringLiteral("i"));
            const db::SqlTable l(in_.folder, tableName(ddf::pirkim2::table_), QStringLiteral("l"));
            Rows r(in_.folder);
            // The column order here is not that of the book lines: Istraipsnis is at 1, Pkodas at
            // 4 and SkolPkodas at 5.
            const QString group = QStringList{i.field(QStringLiteral("PKnyga")), l.field(QStringLiteral("Istraipsnis")),
                                              l.field(QStringLiteral("Projekt")), l.field(QStringLiteral("Objekt")),
                                              l.field(QStringLiteral("Pkodas")), i.field(QStringLiteral("SkolPkodas"))}
                                      .join(QStringLiteral(", "));
            r.q.prepare(QStringLiteral("SELECT %1, sum(%2) FROM %3 JOIN %4 ON %5 WHERE %6 AND %7 = 'T' AND %2 <> 0 GROUP BY %1")
                            .arg(group, l.field(QStringLiteral("PVMsuma")), i.from(), l.from(),
                                 l.where(QStringLiteral("FaktNr"), QStringLiteral("="), i.field(QStringLiteral("FaktNr"))),
                                 i.where(QStringLiteral("TpKodas"), QStringLiteral("="), QStringLiteral(":k")),
                                 i.field(QStringLiteral("PKnyg"))));
            r.q.bind(QStringLiteral(":k"), in_.client);
            for (r.q.exec(); !r.q.eof(); r.q.next()) {
                Reduction v;
                // A SkolPkodas on the invoice header goes before the line's Pkodas: with 12 on the
                // header and 7 on the line the VAT goes to 12. Groups that end up with equal keys
                // are added together by AddDebtShare.
                v.key = {r.i(5) != 0 ? r.i(5) : r.i(4), r.i(2), r.i(3), r.s(1)};
                v.base = r.d(6);
                vat_[r.i(0)] << v;
            }
        }
        {
            const db::SqlTable u(in_.folder, tableName(ddf::pirkim5::table_), QStringLiteral("u"));
            Rows r(in_.folder);
            r.q.prepare(QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7 FROM %8 JOIN %9 ON %10 WHERE %11")
                            .arg(u.field(QStringLiteral("SaskNr")), u.field(QStringLiteral("VSuma")),
                                 u.field(QStringLiteral("Suma")), u.field(QStringLiteral("Pkodas")),
                                 u.field(QStringLiteral("Projekt")), u.field(QStringLiteral("Objekt")),
                                 u.field(QStringLiteral("Istraipsnis")), b.from(), u.from(),
                                 u.where(QStringLiteral("SaskNr"), QStringLiteral("="), b.field(QStringLiteral("FaktNr"))),
                                 supplierCondition(b)));
            r.q.bind(QStringLiteral(":k"), in_.client);
            // Stored negated, so that adding them to a row lowers its debt.
            for (r.q.exec(); !r.q.eof(); r.q.next())
                advances_[r.i(0)] << Reduction{{r.i(3), r.i(4), r.i(5), r.s(6)}, -r.d(1), -r.d(2)};
        }
        {
            const db::SqlTable m(in_.folder, tableName(ddf::mok2::table_), QStringLiteral("m"));
            Rows r(in_.folder);
            r.q.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                            .arg(PaidLine::columns(QStringLiteral("m")), m.from(),
                                 m.where(QStringLiteral("Gkodas"), QStringLiteral("="), QStringLiteral(":k"))));
            r.q.bind(QStringLiteral(":k"), in_.client);
            for (r.q.exec(); !r.q.eof(); r.q.next()) {
                PaidLine l;
                l.read(r.q, 0);
                // Unconfirmed payment lines have not reduced the debt yet, and lines with Avans 1
                // or more are not payments of book entries here.
                if (l.Tpoz.trimmed() != QLatin1String("T") || l.Avans >= 1) continue;
                // The supplier's invoice number is not unique, so SplitDocumentDebt still checks
                // date and entry number before using a line.
                earlier_[l.TfaktNr.trimmed()] << l;
            }
        }
        {
            // The supplier's FIFO returns (their header names no invoice).
            const db::SqlTable i(in_.folder, tableName(ddf::pirkim1::table_), QStringLiteral("i"));
            Rows r(in_.folder);
            r.q.prepare(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 AND %5 = 'G'")
                            .arg(i.field(QStringLiteral("PKnyga")), i.field(QStringLiteral("GrazFaktura")), i.from(),
                                 i.where(QStringLiteral("TpKodas"), QStringLiteral("="), QStringLiteral(":k")),
                                 i.field(QStringLiteral("Tipas"))));
            r.q.bind(QStringLiteral(":k"), in_.client);
            for (r.q.exec(); !r.q.eof(); r.q.next())
                if (r.s(1).trimmed().isEmpty()) fifoReturnBooks_.insert(r.i(0));
        }
        {
            // Amounts of Suder2 with Tipas 1, summed per book entry in base currency;
            // SplitDocumentDebt spreads them over the rows.
            const db::SqlTable s(in_.folder, tableName(ddf::Suder2::table_), QStringLiteral("s"));
            Rows r(in_.folder);
            r.q.prepare(QStringLiteral("SELECT %1, sum(%2) FROM %3 JOIN %4 ON %5 WHERE %6 AND %7 = 1 GROUP BY %1")
                            .arg(s.field(QStringLiteral("SaskNr")), s.field(QStringLiteral("KApmSuma")), b.from(), s.from(),
                                 s.where(QStringLiteral("SaskNr"), QStringLiteral("="), b.field(QStringLiteral("FaktNr"))),
                                 supplierCondition(b), s.field(QStringLiteral("Tipas"))));
            r.q.bind(QStringLiteral(":k"), in_.client);
            for (r.q.exec(); !r.q.eof(); r.q.next()) settled_.insert(r.i(0), r.d(1));
        }
    }

    // Converts at the entry's own Vkursas and Vkiekis, not at rate_ and units_: 50 at a rate of
    // 2.5 per 100 units gives 2000. A base-currency entry, or one without a rate, keeps the amount
    // unchanged, which also avoids a division by zero.
    double inDocumentCurrency(const BookEntry &e, double base) const {
        if (e.VKodas == 0 || e.Vkursas == 0) return base;
        return money(base / e.Vkursas * (e.Vkiekis < 1 ? 1 : e.Vkiekis));
    }

    // TMokejimas.AddDebtShare: a return's rows stay at 0.
    void AddDebtShare(const BookEntry &e, bool isReturn, const QString &comment, QList<PaidRow> &rows, int first,
                      const ShareKey &k, double inDocument, double base) {
        PaidRow *row = nullptr;
        // The search starts at the document's first row, so shares are never merged with rows of
        // documents listed before it.
        for (int i = first; i < rows.size() && !row; ++i)
            if (rows[i].sameShare(e.FaktNr, k.Pkodas, k.Projekt, k.Objekt, k.Istraipsnis)) row = &rows[i];
        // A return gets its row too, though at 0: setReturnsAgainstInvoices can put the credit on
        // it when no earlier row carries the same supplier number. A row still at 0 after that is
        // removed.
        if (!row) {
            PaidRow r;
            r.Data = e.FaktD;
            r.Tfaktnr = e.TFaktNr;
            r.Faktnr = e.FaktNr;
            r.Vkodas = in_.currency;
            r.Pkodas = k.Pkodas;
            r.Projekt = k.Projekt;
            r.Objekt = k.Objekt;
            r.IStraipsnis = k.Istraipsnis;
            r.Vkursas = core::RoundToDecimals(12, rate_);
            r.Bsask = e.BSask;
            rows << r;
            // Taken after the append, which may move the list's elements; the pointer is not kept
            // beyond this call.
            row = &rows.last();
        }
        if (!isReturn) {
            row->Skola += inDocument;
            row->SkolaDokVal += inDocument;
            row->MoksumaLt += base;
        }
        row->Tekstas = comment;
    }

    // TMokejimas.SplitDocumentDebt.
    void SplitDocumentDebt(const BookEntry &e, bool isReturn, const QString &comment, QList<PaidRow> &rows) {
        // Rows from this index on belong to this document; the share search and the settlement
        // loop below both stay within them.
        const int first = int(rows.size());
        bool advancesInLines = false;
        bool any = false;
        ShareKey key;
        double bases = 0;
        for (const GroupedLine &l : lines_.value(e.FaktNr)) {
            // Lines of type "k" are no part of the split, and they are missing from bases too,
            // which the VAT test below compares with Suma.
            if (l.Otipas.compare(QLatin1String("k"), Qt::CaseInsensitive) == 0) continue;
            // An advance line already lowers the debt through its own amount, so the advances read
            // separately must not be taken off a second time.
            if (l.Otipas.compare(QLatin1String("a"), Qt::CaseInsensitive) == 0) advancesInLines = true;
            const double base = l.Suma;
            const double amount = inDocumentCurrency(e, base);
            // A negative line, or one below 0.01 in the document's currency, stays on the key
            // before it unless it is the first or practically zero. Lines of 100 for Projekt 1 and
            // -20 for Projekt 2 thus leave one row of 80 for Projekt 1.
            if (!any || std::fabs(base) <= 0.001 || amount >= 0.01) {
                key = l.key;
                if (key.Istraipsnis.trimmed().isEmpty()) key.Istraipsnis = e.IStraipsnis;
            }
            any = true;
            AddDebtShare(e, isReturn, comment, rows, first, key, amount, base);
            bases += base;
        }
        // VAT is added just when the lines do not already make up the total. With Suma 121 and
        // PVMsu 21, lines of 100 need it; lines of 121 contain it.
        if (e.PVMsu > 0.009 && std::fabs(bases - e.Suma) > 0.009) {
            const QList<Reduction> vat = vat_.value(e.FaktNr);
            if (!vat.isEmpty()) {
                for (const Reduction &v : vat) AddDebtShare(e, isReturn, comment, rows, first, v.key, inDocumentCurrency(e, v.base), v.base);
            } else {
                // Without purchase invoice lines to divide it, the whole VAT goes to the last key
                // used, with a blank Istraipsnis. An entry without counted lines has no such key
                // and takes Pkodas from the header.
                ShareKey k = key;
                k.Istraipsnis.clear();
                if (!any) k.Pkodas = e.PKodas;
                AddDebtShare(e, isReturn, comment, rows, first, k, inDocumentCurrency(e, e.PVMsu), e.PVMsu);
            }
        }
        if (!advancesInLines && std::fabs(e.AvSuma) > 0.009)
            for (const Reduction &a : advances_.value(e.FaktNr))
                AddDebtShare(e, isReturn, comment, rows, first, a.key, a.inDocument, a.base);
        if (std::fabs(e.ASuma) > 0.009) {
            for (const PaidLine &p : earlier_.value(e.TFaktNr.trimmed())) {
                // Supplier numbers can repeat, so the date must agree too.
                if (p.Faktd != e.FaktD) continue;
                // A line with an amount in VSuma must also name this entry by FaktNr; one with
                // VSuma 0 is accepted by supplier number and date alone.
                if (std::fabs(p.VSuma) > 0.0001 && p.FaktNr != e.FaktNr) continue;
                // The base amount is the one paidBase gives for a payment, rate difference
                // included, so the shares fall by what the payment added to the entry's ASuma.
                AddDebtShare(e, isReturn, comment, rows, first, {p.Pkodas, p.Projekt, p.Objekt, p.Istraipsnis},
                             -p.SumDokVal, -(p.Suma + p.KursoPasikeit));
            }
        }
        double settled = settled_.value(e.FaktNr);
        if (std::fabs(settled) <= 0.009) return;
        // Takes the settled amount off row by row until less than 0.009 is left. In base currency,
        // 70 settled against rows of 50 and 80 takes 50 from the first and the remaining 20 from
        // the second, leaving 0 and 60.
        for (int i = first; i < rows.size() && std::fabs(settled) >= 0.009; ++i) {
            PaidRow &r = rows[i];
            const double open = r.Skola - r.MokSuma;
            const double part = std::fabs(open) <= 0.009 || open >= settled ? settled : open;
            // The part is in base currency and is converted at the rate run() has just set for
            // this entry, which may be the revalued one.
            const double inDocument = e.VKodas != 0 && rate_ != 0 ? part / rate_ * units_ : part;
            r.Skola -= inDocument;
            r.SkolaDokVal -= inDocument;
            r.MoksumaLt -= part;
            settled -= part;
        }
    }

    // Returns set against the rows of the invoices they return (same
    // supplier number); rows left at 0 go. The rows come from the invoices'
    // book lines, which a return by invoice paying its invoice down does not
    // touch: such a return is set against them by its whole total. A FIFO
    // return is a credit of its own: by what it has left open (what a
    // payment set off of it is not set against them again).
    void setReturnsAgainstInvoices(const core::PaymentTermTypes &terms, QList<PaidRow> &rows) {
        // The walk goes over all entries read, not over the rows: a return that run() passed over
        // as having nothing open can still lower the row of its invoice.
        for (const BookEntry &e : entries_) {
            if (!terms.isReturn(e.MTerm)) continue;
            for (PaidRow &r : rows) {
                if (r.Tfaktnr.trimmed() != e.TFaktNr.trimmed()) continue;
                // Either way a plain return gives a negative amount. One by invoice, with Suma 100
                // or -100, counts as -100 whatever its ASuma; an untouched FIFO return of 100 also
                // counts as -100, but once payments have used it, just what is left open counts.
                const double base = fifoReturnBooks_.contains(e.FaktNr)
                                        ? bookEntryOpen(e.Suma, e.ASuma, true, std::fabs(e.ASuma) >= 0.001)
                                        : -std::fabs(e.Suma);
                // Rate and units are worked out anew for the return, because rate_ and units_
                // still hold the values of the last entry run() listed.
                const double rate = e.revalued > 0 ? e.revalued : e.Vkursas;
                const int units = in_.operationDate > QLatin1String("2014.12.31") || e.Vkiekis < 1 ? 1 : e.Vkiekis;
                const double inDocument = e.VKodas != 0 && rate != 0 ? base / rate * units : base;
                r.Skola += inDocument;
                r.SkolaDokVal += inDocument;
                r.MoksumaLt += base;
                // The whole return goes to the first row with its number; further shares of the
                // same invoice stay as they are.
                break;
            }
        }
        // The test looks at the debt in the document's currency alone, so a row at 0 there goes
        // even if a rounding remainder is left in MoksumaLt.
        rows.erase(std::remove_if(rows.begin(), rows.end(), [](const PaidRow &r) { return std::fabs(r.Skola) <= 0.001; }),
                   rows.end());
    }

    // A reference, not a copy: the input must outlive the listing.
    const PaymentListingInput &in_;
    QList<BookEntry> entries_;
    QHash<int, QString> comments_;
    QHash<int, QList<GroupedLine>> lines_;
    QHash<int, QList<Reduction>> vat_;
    QHash<int, QList<Reduction>> advances_;
    // Kept by the trimmed supplier invoice number, unlike the other maps here, whose key is the
    // book entry number.
    QHash<QString, QList<PaidLine>> earlier_;
    QHash<int, double> settled_;
    QSet<int> fifoReturnBooks_;
    // Rate and units of the entry run() is at; they mean nothing outside its loop.
    double rate_ = 1;
    int units_ = 1;
};

}  // namespace

// Gives the shared resolveSideAccount the payment side's values: the receipt lines as the table of
// refunded documents, and two accounts from the company settings, trimmed.
QString ResolveCreditorAccount(const QString &folder, const QString &account, int department, bool refund,
                               int refundedReceipt, const QString &supplierAdvanceAccount) {
    const core::CompanySettings &s = core::companySettings();
    return resolveSideAccount(folder, account, department, refund, refundedReceipt, supplierAdvanceAccount,
                              {ddf::ipl2::table_, s.purchaseAccount(5).trimmed(), s.salesAccount(7).trimmed(), false});
}

// A new listing for each call, so nothing read for one supplier reaches the next; the temporary
// lives until run() has returned its result by value.
Listing ListOpenDocuments(const PaymentListingInput &in) { return PurchaseListing(in).run(); }

// Describes the payment side to the shared ListRefundableAdvances: advances are receipts with
// their lines, and what reduces them is their use in pard5 and the refunds already made in mok2.
Listing ListRefundableReceipts(const PaymentListingInput &in) {
    RefundSide side;
    side.advances = ddf::ipl1::table_;
    side.lines = ddf::ipl2::table_;
    side.uses = ddf::pard5::table_;
    side.refunds = ddf::mok2::table_;
    side.refundAddsRateDifference = true;
    side.refundByDocumentNumber = true;
    side.openInDocumentCurrency = true;
    // The account is resolved per advance, as a refund and without a department, starting from the
    // buyer's advance account. The lambda holds the input by reference, so side must not be kept
    // after this call.
    side.account = [&in](int advance) {
        return ResolveCreditorAccount(in.folder, in.buyerAdvanceAccount, 0, true, advance, in.supplierAdvanceAccount);
    };
    return ListRefundableAdvances(in.folder, in.client, in.currency, in.splitByProjects, side);
}

}  // namespace payments
