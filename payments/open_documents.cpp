/*
 * Lists what a client still owes as rows a receipt can pay, and spreads a typed amount over such
 * rows. InvoiceListing first loads the client's documents, and for a listing by shares also the
 * invoice lines, earlier receipts and settlement acts; it then walks the documents once, turning
 * each open one into a single row or into one row per set of codes. Amounts run in two parallel
 * figures, one in the listing's currency and one in base currency, and both have to move together.
 * ListRefundablePayments leaves the work to the listing of refundable advances and supplies the
 * tables and account rule. DistributeAmount works on finished rows, and their order decides which
 * debt is paid first.
 */
#include "payments/open_documents.h"

#include "core/company_settings.h"
#include "core/lookups/payment_term_types.h"
#include "core/rounding.h"
#include "ddf/names.h"
#include "payments/paid_document_parts.h"
#include "payments/payment_internal.h"
#include "payments/refundable_advances.h"
#include "platform/db/sql_keys.h"
#include "platform/db/table.h"

#include <algorithm>
#include <cmath>

namespace payments {

using namespace detail;

namespace {


// One open document as the listing reads it.
struct OpenDocument {
    int FaktNr = 0;
    QString FaktD;
    int Vkodas = 0;
    // Suma and ASuma are the total and the paid part in base currency, Vsuma and Vapsuma the same
    // pair in the document's own currency. AvSuma is read for invoices and not for advance
    // documents, where it stays 0.
    double Suma = 0, ASuma = 0, Vsuma = 0, Vapsuma = 0, AvSuma = 0;
    QString MTerm, BSask, Tekstas, DokumentoNr, Tipas;
    int PKodas = 0, Sutartis = 0, Rpoz = 0, Vkiekis = 1;
    double Vkursas = 0, PerskaicKursas = 0;
};

// An invoice line reduced to its account, side, base amount and the four codes that make up a
// share.
struct ShareLine {
    QString Bsask;
    int Sapoz = 0;
    double Suma = 0;
    int Pkodas = 0, Projekt = 0, Objekt = 0;
    QString Istraipsnis;
};

// What an earlier receipt line took from an invoice: SumDokVal in the document's currency, base in
// base currency, with the codes of the share it paid.
struct EarlierPayment {
    double SumDokVal = 0, base = 0;
    int Pkodas = 0, Projekt = 0, Objekt = 0;
    QString Istraipsnis;
};

// Good for one run: the loaders append to docs_ and the hashes without clearing them, so a second
// run on the same object would list the documents twice.
class InvoiceListing {
public:
    explicit InvoiceListing(const ReceiptListingInput &in) : in_(in) {}

    // The loaders come before the walk, because SplitInvoiceDebt reads only the hashes they fill
    // and makes no query of its own. A client of kind 11 gets an empty listing before anything is
    // read.
    Listing run() {
        Listing out;
        if (in_.clientKind == 11) return out;
        readDocuments();
        if (in_.splitByProjects && !in_.advance) readShares();
        const core::PaymentTermTypes terms(in_.folder);
        db::Table sask(in_.folder, tableName(ddf::SASK::table_));
        sask.open(db::OpenMode::ReadOnly);
        bool interestShown = false;
        AdvanceRowAccounts advanceAccounts([&](int department) {
            return ResolveDebtorAccount(in_.folder, in_.clientAdvanceAccount, department, false, 0,
                                        in_.clientAdvanceAccount);
        });
        for (const OpenDocument &doc : docs_) {
            // Rows carry a single currency, so a document in another one gives no row. It raises
            // otherCurrency only if more than 0.009 of it is open in base currency, so settled
            // documents do not set the flag.
            if (doc.Vkodas != in_.currency) {
                if (std::fabs(doc.Suma - doc.ASuma) > 0.009) out.otherCurrency = true;
                continue;
            }
            const QString type = terms.of(doc.MTerm);
            if (type == QLatin1String("K")) continue;
            const bool inCurrency = in_.currency != 0;
            double debt = 0, base = 0;
            const bool isReturn = type == QLatin1String("G");
            base = salesDocumentOpen(doc.Suma, doc.ASuma, isReturn);
            debt = inCurrency ? salesDocumentOpen(doc.Vsuma, doc.Vapsuma, isReturn) : base;
            // Less than a cent is taken as rounding residue. The test is on the absolute value, so
            // a negative debt stays in the listing as a credit.
            if (std::fabs(debt) < 0.009) continue;
            // Each contract's interest overwrites the previous figure until one comes above 0.009;
            // that one stands and later contracts are not asked. Documents without a contract, and
            // advance documents, are passed over.
            if (!interestShown && !in_.advance && in_.interest && doc.Sutartis != 0) {
                const double rate = in_.interest->dailyRate(doc.Sutartis);
                if (rate > 0.009) {
                    out.interestGoodsCode = in_.interest->interestGoodsCode();
                    out.lateInterest = in_.interest->ComputeLateInterest(in_.client, doc.Sutartis, rate,
                                                                         in_.paymentDate, out.interestGoodsCode);
                    interestShown = out.lateInterest > 0.009;
                }
            }
            // Base currency has rate 1 and an advance takes the rate of the input. An invoice
            // takes its PerskaicKursas when that is above 0 and its own Vkursas otherwise. Set
            // before the rows are built, as SplitInvoiceDebt and AddDebtShare read it from the
            // member.
            usedRate_ = !inCurrency ? 1 : in_.advance ? in_.rate : doc.PerskaicKursas > 0 ? doc.PerskaicKursas : doc.Vkursas;
            // Dates are compared as text, which works because year, month and day stand in that
            // order. From 2015 on the units are 1; before that, or with an empty operation date,
            // the document's Vkiekis counts, with anything below 1 taken as 1.
            units_ = in_.operationDate > QLatin1String("2014.12.31") || doc.Vkiekis < 1 ? 1 : doc.Vkiekis;
            out.byCode = false;
            if (!in_.splitByProjects || in_.advance) {
                PaidRow r;
                r.Data = doc.FaktD;
                r.Tfaktnr = !in_.advance && in_.documentNumbers && !doc.DokumentoNr.trimmed().isEmpty()
                                ? doc.DokumentoNr
                                : QString::number(doc.FaktNr);
                // Skola and SkolaDokVal start equal, both in the listing's currency; MoksumaLt
                // holds the same debt in base currency.
                r.Skola = r.SkolaDokVal = debt;
                r.MoksumaLt = base;
                r.Faktnr = doc.FaktNr;
                r.Vkodas = in_.currency;
                r.Vkursas = usedRate_;
                if (in_.advance) {
                    r.Bsask = advanceAccounts.of(doc.Rpoz, doc.PKodas);
                } else {
                    r.Bsask = doc.BSask;
                    r.Tekstas = doc.Tekstas;
                    r.Sutartis = doc.Sutartis;
                }
                r.Pkodas = doc.PKodas;
                out.rows << r;
            } else {
                SplitInvoiceDebt(doc, out.rows);
            }
            // The total adds the document's own open debt, not the sum of its rows, so it does not
            // depend on how the debt was split into shares.
            out.totalOpenDebt += debt;
        }
        if (out.otherCurrency) out.byCode = false;
        return out;
    }

private:
    // The client's confirmed open documents up to the end of the payment's month.
    void readDocuments() {
        const bool advance = in_.advance;
        const QString table = tableName(advance ? ddf::parduz1::table_ : ddf::pard1::table_);
        Rows r(in_.folder);
        const db::SqlTable p(in_.folder, table, QStringLiteral("p"));
        QStringList cols{QStringLiteral("FaktNr"), QStringLiteral("FaktD"), QStringLiteral("Vkodas"),
                         QStringLiteral("Suma"),   QStringLiteral("ASuma"), QStringLiteral("VSuma"),
                         QStringLiteral("Vapsuma"), QStringLiteral("MTerm"), QStringLiteral("PKodas"),
                         QStringLiteral("Vkursas"), QStringLiteral("Vkiekis"), QStringLiteral("Tekstas")};
        // The first twelve columns are common to both tables, and the branches differ from index
        // 12 on. The reads below go by position, so a column added here has to be added there in
        // the same place.
        if (advance) cols << QStringLiteral("Rpoz");
        else cols << QStringLiteral("BSask") << QStringLiteral("Sutartis") << QStringLiteral("DokumentoNr")
                  << QStringLiteral("AvSuma") << QStringLiteral("PerskaicKursas") << QStringLiteral("Tipas");
        QStringList fields;
        for (const QString &c : cols) fields << p.field(c);
        // The IS NULL test is needed because in SQL a comparison of NULL with 'A' is not true, and
        // rows with an empty Apoz would drop out.
        QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 AND %4 = 'T' AND (%5 IS NULL OR %5 <> 'A') AND %6 <= :lim")
                          .arg(fields.join(QStringLiteral(", ")), p.from(),
                               p.where(QStringLiteral("Tpkodas"), QStringLiteral("="), QStringLiteral(":c")),
                               p.field(QStringLiteral("Tpoz")), p.field(QStringLiteral("Apoz")),
                               p.field(QStringLiteral("FaktD")));
        if (!advance) sql += QStringLiteral(" AND (%1 IS NULL OR %1 <> 'G')").arg(p.field(QStringLiteral("Tipas")));
        // Rows are built in this order, and DistributeAmount pays from the first row down.
        sql += QStringLiteral(" ORDER BY %1").arg(p.key(QStringLiteral("FaktNr")));
        r.q.prepare(sql);
        r.q.bind(QStringLiteral(":c"), in_.client);
        // Keeps the year and month and puts day 31 after them: 2024.02.15 gives 2024.02.31. That
        // is no real date, but as text it is not below any day of the month, so the whole month is
        // let in.
        r.q.bind(QStringLiteral(":lim"), in_.paymentDate.left(8) + QStringLiteral("31"));
        for (r.q.exec(); !r.q.eof(); r.q.next()) {
            OpenDocument d;
            d.FaktNr = r.i(0);
            d.FaktD = r.s(1);
            d.Vkodas = r.i(2);
            d.Suma = r.d(3);
            d.ASuma = r.d(4);
            d.Vsuma = r.d(5);
            d.Vapsuma = r.d(6);
            d.MTerm = r.s(7);
            d.PKodas = r.i(8);
            d.Vkursas = r.d(9);
            d.Vkiekis = r.i(10);
            d.Tekstas = r.s(11);
            if (advance) {
                d.Rpoz = r.i(12);
            } else {
                d.BSask = r.s(12);
                d.Sutartis = r.i(13);
                d.DokumentoNr = r.s(14);
                d.AvSuma = r.d(15);
                d.PerskaicKursas = numberOf(r.v(16));
                d.Tipas = r.s(17);
            }
            docs_ << d;
        }
    }

    // Invoice lines, earlier receipts and settlement acts of the client's
    // invoices, each in one statement.
    void readShares() {
        // The three statements take all the client's invoices, without the date and state
        // conditions of readDocuments. Entries for invoices that are not listed stay in the hashes
        // unused, as the lookup goes by the number of a listed document.
        const db::SqlTable p(in_.folder, tableName(ddf::pard1::table_), QStringLiteral("p"));
        const QString client = p.where(QStringLiteral("Tpkodas"), QStringLiteral("="), QStringLiteral(":c"));
        {
            Rows r(in_.folder);
            const db::SqlTable l(in_.folder, tableName(ddf::pard3::table_), QStringLiteral("l"));
            // QString::arg takes at most nine strings in one call, so the values go in by two
            // calls; the second fills the placeholders from %9 on.
            r.q.prepare(QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8 FROM %9 JOIN %10 ON %11 WHERE %12")
                            .arg(l.field(QStringLiteral("FaktNr")), l.field(QStringLiteral("Bsask")),
                                 l.field(QStringLiteral("Sapoz")), l.field(QStringLiteral("Suma")),
                                 l.field(QStringLiteral("Pkodas")), l.field(QStringLiteral("Projekt")),
                                 l.field(QStringLiteral("Objekt")), l.field(QStringLiteral("Istraipsnis")))
                            .arg(p.from(), l.from(),
                                 l.where(QStringLiteral("FaktNr"), QStringLiteral("="), p.field(QStringLiteral("FaktNr"))),
                                 client));
            r.q.bind(QStringLiteral(":c"), in_.client);
            for (r.q.exec(); !r.q.eof(); r.q.next())
                lines_[r.i(0)] << ShareLine{r.s(1), r.i(2), r.d(3), r.i(4), r.i(5), r.i(6), r.s(7)};
        }
        {
            Rows r(in_.folder);
            const db::SqlTable i(in_.folder, tableName(ddf::ipl2::table_), QStringLiteral("i"));
            r.q.prepare(QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8, %9, %10, %11 FROM %12 JOIN %13 ON %14 WHERE %15")
                            .arg(i.field(QStringLiteral("FaktNr")), i.field(QStringLiteral("Avans")),
                                 i.field(QStringLiteral("Tpoz")), i.field(QStringLiteral("Mpoz")),
                                 i.field(QStringLiteral("SumDokVal")), i.field(QStringLiteral("Suma")),
                                 i.field(QStringLiteral("KursoPasikeit")), i.field(QStringLiteral("Pkodas")),
                                 i.field(QStringLiteral("Projekt")))
                            .arg(i.field(QStringLiteral("Objekt")), i.field(QStringLiteral("Istraipsnis")), p.from(),
                                 i.from(),
                                 i.where(QStringLiteral("FaktNr"), QStringLiteral("="), p.field(QStringLiteral("FaktNr"))),
                                 client));
            r.q.bind(QStringLiteral(":c"), in_.client);
            for (r.q.exec(); !r.q.eof(); r.q.next()) {
                // Only lines with Tpoz T, Mpoz other than M and no Avans number count as having
                // paid the invoice.
                if (r.i(1) > 0 || r.s(2).trimmed() != QLatin1String("T") || r.s(3).trimmed() == QLatin1String("M"))
                    continue;
                // The base amount is Suma less KursoPasikeit, so the rate difference does not
                // count as debt paid.
                earlier_[r.i(0)] << EarlierPayment{r.d(4), r.d(5) - r.d(6), r.i(7), r.i(8), r.i(9), r.s(10)};
            }
        }
        {
            Rows r(in_.folder);
            const db::SqlTable s(in_.folder, tableName(ddf::Suder2::table_), QStringLiteral("s"));
            r.q.prepare(QStringLiteral("SELECT %1, sum(%2) FROM %3 JOIN %4 ON %5 WHERE %6 AND %7 = 2 GROUP BY %1")
                            .arg(s.field(QStringLiteral("SaskNr")), s.field(QStringLiteral("DApmSuma")), p.from(), s.from(),
                                 s.where(QStringLiteral("SaskNr"), QStringLiteral("="), p.field(QStringLiteral("FaktNr"))),
                                 client, s.field(QStringLiteral("Tipas"))));
            r.q.bind(QStringLiteral(":c"), in_.client);
            // Grouped by invoice, so each number comes once and insert overwrites nothing.
            for (r.q.exec(); !r.q.eof(); r.q.next()) settled_.insert(r.i(0), r.d(1));
        }
    }

    // TIplaukos.AddDebtShare.
    void AddDebtShare(const OpenDocument &doc, QList<PaidRow> &rows, int first, double inDocument, double base,
                      int pkodas, int projekt, int objekt, const QString &item) {
        // The search begins at this invoice's first row, so shares are joined within one invoice
        // only. Amounts may be negative: a deduction lowers the matching share, or opens a
        // negative row of its own if no share has those codes.
        for (int k = first; k < rows.size(); ++k) {
            PaidRow &r = rows[k];
            if (!r.sameShare(doc.FaktNr, pkodas, projekt, objekt, item)) continue;
            r.Skola += inDocument;
            r.SkolaDokVal += inDocument;
            r.MoksumaLt += base;
            return;
        }
        PaidRow r;
        r.Data = doc.FaktD;
        r.Tfaktnr = doc.DokumentoNr.trimmed().isEmpty() ? QString::number(doc.FaktNr) : doc.DokumentoNr;
        r.Faktnr = doc.FaktNr;
        r.Vkodas = in_.currency;
        r.Pkodas = pkodas;
        r.Projekt = projekt;
        r.Objekt = objekt;
        r.IStraipsnis = item;
        r.Vkursas = core::RoundToDecimals(12, usedRate_);
        r.Bsask = doc.BSask;
        r.Sutartis = doc.Sutartis;
        r.Tekstas = doc.Tekstas;
        r.Skola = r.SkolaDokVal = inDocument;
        r.MoksumaLt = base;
        rows << r;
    }

    // Converts at the document's own rate and units, not at usedRate_. With a rate of 2.5 for 100
    // units, a base amount of 50 gives 50 / 2.5 * 100 = 2000. Base currency, or a rate of 0, which
    // could not be divided by, returns the amount unchanged.
    double inDocumentCurrency(const OpenDocument &doc, double base) const {
        if (doc.Vkodas == 0 || doc.Vkursas == 0) return base;
        const int units = doc.Vkiekis < 1 ? 1 : doc.Vkiekis;
        return money(base / doc.Vkursas * units);
    }

    // TIplaukos.SplitInvoiceDebt: the invoice's debit-account lines, less
    // what earlier receipts and settlement acts took.
    void SplitInvoiceDebt(const OpenDocument &doc, QList<PaidRow> &rows) {
        const int first = int(rows.size());
        double advance = doc.AvSuma;
        ShareLine lastCodes;
        bool any = false;
        for (const ShareLine &l : lines_.value(doc.FaktNr)) {
            // Only lines on the invoice's own debtor account make up the debt; case and
            // surrounding spaces do not matter.
            if (l.Bsask.trimmed().compare(doc.BSask.trimmed(), Qt::CaseInsensitive) != 0) continue;
            any = true;
            double base = l.Suma;
            if (l.Sapoz != 1) {
                base = -l.Suma;
                // Lines on the other side already take part of the advance off the debt, so that
                // part must not be taken twice. With AvSuma 100 and such a line of 60, the line
                // gives a share of -60 and 40 is left to deduct below.
                if (std::fabs(advance) > 0.009) advance -= l.Suma;
            }
            AddDebtShare(doc, rows, first, inDocumentCurrency(doc, base), base, l.Pkodas, l.Projekt, l.Objekt,
                         l.Istraipsnis);
            lastCodes = l;
        }
        if (!any) AddDebtShare(doc, rows, first, doc.Vsuma - doc.Vapsuma, doc.Suma - doc.ASuma, 0, 0, 0, QString());
        // The part of the advance that no line covered comes off the share of the last matching
        // line.
        if (std::fabs(advance) > 0.009)
            AddDebtShare(doc, rows, first, inDocumentCurrency(doc, -advance), -advance, lastCodes.Pkodas,
                         lastCodes.Projekt, lastCodes.Objekt, lastCodes.Istraipsnis);
        for (const EarlierPayment &e : earlier_.value(doc.FaktNr))
            AddDebtShare(doc, rows, first, -e.SumDokVal, -e.base, e.Pkodas, e.Projekt, e.Objekt, e.Istraipsnis);
        double settled = settled_.value(doc.FaktNr);
        // An invoice without settlement acts reads as 0 from the hash and ends here.
        if (std::fabs(settled) <= 0.009) return;
        // Settled money is taken from this invoice's rows in order. In base currency, with shares
        // of 30 and 50 and 60 settled, the first goes to 0 and the second to 20.
        for (int k = first; k < rows.size() && std::fabs(settled) >= 0.009; ++k) {
            PaidRow &r = rows[k];
            const double available = r.Skola - r.MokSuma;
            const double part = std::fabs(available) <= 0.009 ? settled : std::min(available, settled);
            const double inDocument = doc.Vkodas != 0 && usedRate_ != 0 ? part / usedRate_ * units_ : part;
            r.Skola -= inDocument;
            r.SkolaDokVal -= inDocument;
            r.MoksumaLt -= part;
            settled -= part;
        }
    }

    // Held by reference, so the input must outlive the listing; ListOpenInvoices builds and runs
    // it within one expression.
    const ReceiptListingInput &in_;
    QList<OpenDocument> docs_;
    QHash<int, QList<ShareLine>> lines_;
    QHash<int, QList<EarlierPayment>> earlier_;
    QHash<int, double> settled_;
    double usedRate_ = 1;
    int units_ = 1;
};

}  // namespace

// Hands the receipt side's table and two company accounts to the rule shared by both sides. The
// accounts are trimmed, so a setting of spaces goes on as an empty string.
QString ResolveDebtorAccount(const QString &folder, const QString &account, int department, bool refund,
                             int refundedPayment, const QString &clientAdvanceAccount) {
    const core::CompanySettings &s = core::companySettings();
    return resolveSideAccount(folder, account, department, refund, refundedPayment, clientAdvanceAccount,
                              {ddf::mok2::table_, s.salesAccount(7).trimmed(), s.purchaseAccount(5).trimmed(), true});
}

Listing ListOpenInvoices(const ReceiptListingInput &in) { return InvoiceListing(in).run(); }

// A receipt refunds what was paid out, so the advances and their lines come from the payments'
// tables mok1 and mok2, while earlier refunds are looked for in the receipts' lines, ipl2. The
// account rule is asked with refund set and the number of the advance.
Listing ListRefundablePayments(const ReceiptListingInput &in) {
    RefundSide side;
    side.advances = ddf::mok1::table_;
    side.lines = ddf::mok2::table_;
    side.uses = ddf::pirkim5::table_;
    side.refunds = ddf::ipl2::table_;
    side.account = [&in](int advance) {
        return ResolveDebtorAccount(in.folder, in.clientAdvanceAccount, 0, true, advance, in.clientAdvanceAccount);
    };
    return ListRefundableAdvances(in.folder, in.client, in.currency, in.splitByProjects, side);
}

// Sets MokSuma on every row, overwriting what was there. The first walk pays rows in order, and
// the steps after it place what is left. stopBelow ends the walk early once the rest is smaller;
// with 0 every row is visited.
void DistributeAmount(QList<PaidRow> &rows, double amount, double stopBelow) {
    double rest = amount;
    // No amount pays nothing: every row 0.
    bool stopped = std::fabs(amount) <= 0.001;
    for (PaidRow &r : rows) {
        if (stopped) {
            r.MokSuma = 0;
            continue;
        }
        double part = r.Skola;
        // A debt larger than the rest gets only the rest. A credit is taken whole and raises the
        // rest: rows of -30 and 100 with an amount of 50 give -30, then 80.
        if (r.Skola > 0 && std::fabs(r.Skola) > std::fabs(rest)) part = rest;
        r.MokSuma = money(part);
        rest -= part;
        if (std::fabs(rest) < stopBelow) stopped = true;
    }
    if (std::fabs(amount) <= 0.001) return;
    // Reached with a negative amount, since a positive one is not overdrawn by the walk. One row
    // of 20 and an amount of -50 give 20 and a rest of -70, and the last row ends at -50.
    if (rest < -0.001) {
        if (!rows.isEmpty()) rows.last().MokSuma = money(rows.last().MokSuma + rest);
        return;
    }
    // A credit is set off only as far as the debts need it, the latest
    // first; it is never paid.
    for (qsizetype i = rows.size() - 1; i >= 0 && rest > 0.001; --i) {
        PaidRow &r = rows[i];
        if (r.Skola >= 0 || r.MokSuma >= 0) continue;
        // Rows of -30 and 60 with an amount of 50: the walk gives -30 and 60 and leaves 20, so the
        // credit shrinks to -10 and the rows add up to 50.
        const double back = std::min(rest, -r.MokSuma);
        r.MokSuma = money(r.MokSuma + back);
        rest -= back;
    }
    // No debt to take it (credits only): it stays on no row, as with nothing listed.
    for (qsizetype i = rows.size() - 1; i >= 0 && rest > 0.001; --i) {
        if (rows[i].Skola <= 0) continue;
        // What is still left goes whole to the last row with a debt, even above its Skola: rows of
        // 100 and 50 with an amount of 200 end at 100 and 100. Setting rest to 0 ends the loop.
        rows[i].MokSuma = money(rows[i].MokSuma + rest);
        rest = 0;
    }
}

}  // namespace payments
