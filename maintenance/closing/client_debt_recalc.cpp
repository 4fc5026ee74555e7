/*
 * Recomputes what has been paid on one side, purchases or sales, for its documents, prepayment
 * invoices and payment headers. Recalc::run loads whole tables into Rows and keeps a parallel
 * vector of Paid, where entry i belongs to row i. Its passes go in a fixed order, since each adds
 * to the sums the earlier ones left: starting amounts, returns, payments, uses of advances,
 * refunds, settlement acts. Only after the last pass does writePaid store the rows that differ.
 * RecalculateClientDebts wraps it all in one transaction and turns a cancel, thrown as
 * RecalcCancelled, into a result flag.
 */
#include "maintenance/closing/client_debt_recalc.h"

#include "core/ledger/source_records.h"
#include "core/rounding.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/db/transaction.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <vector>

namespace closing {

namespace {

// The captions hold UTF-8 letters beyond Latin-1, so they have to go through QString::fromUtf8 on
// their way to start.
constexpr char kDebtDocumentsCaption[] = "Prašom palaukti - tikrinu dokumentus...";
constexpr char kDebtReturnsCaption[] = "Perskaičiuoju grąžinimus...";
constexpr char kDebtPaymentsCaption[] = "Prašom palaukti - skaičiuoju mokėjimus...";
constexpr char kDebtAdvancesCaption[] = "Prašom palaukti - perskaičiuoju avansinius mokėjimus...";
constexpr char kDebtRefundsCaption[] = "Prašom palaukti - perskaičiuoju avansų grąžinimus...";
constexpr char kDebtActsCaption[] = "Prašom palaukti - perskaičiuoju tarpusavio atsiskaitymo aktus...";

// Sums are rounded to cents after each addition, so binary remainders do not pile up and writePaid
// can compare with plain equality.
double money(double v) { return core::RoundToDecimals(2, v); }
QString text(const QVariant &v) { return v.toString(); }
bool blank(const QVariant &v) { return v.isNull() || v.toString().trimmed().isEmpty(); }

// The rows of one table read once, in its primary order, with the row ids
// the writes go back to.
class Rows {
public:
    // A table that does not exist gives zero rows, so the passes over it simply do nothing. The
    // row id ends the sort order and settles ties, which makes "the first match" the same on each
    // run.
    Rows(const QString &folder, const QString &table, const QStringList &fields) : fields_(fields) {
        if (!db::Folder::tableExists(folder, table))
            return;
        db::Query q(folder);
        const db::SqlTable t(folder, table, QStringLiteral("t"));
        const db::TableDef def = db::Folder::tableDef(folder, table);
        QStringList order;
        if (const db::IndexDef *primary = def.primary())
            for (const QString &k : primary->fields) order << t.key(k);
        order << QStringLiteral("t._rid");
        QStringList cols{QStringLiteral("t._rid")};
        for (const QString &f : fields) cols << t.field(f);
        q.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3").arg(cols.join(u','), t.from(), order.join(u',')));
        for (; !q.eof(); q.next()) {
            rid.push_back(q.value(0).toLongLong());
            QVariantList row;
            row.reserve(fields.size());
            // Column 0 of the query is the row id, so field i of the list sits in column i + 1.
            for (int i = 0; i < fields.size(); ++i) row << q.value(i + 1);
            v.push_back(std::move(row));
        }
    }
    // The search is case sensitive and answers -1 for a name not in the list, so callers must
    // spell a field just as the list does: "Matats" for purchases, but "MatAts" for sales.
    int col(const char *name) const { return int(fields_.indexOf(QLatin1String(name))); }
    size_t size() const { return rid.size(); }

    std::vector<qint64> rid;
    std::vector<QVariantList> v;

private:
    QStringList fields_;
};

// A document or prepayment invoice with the paid amounts being computed.
struct Paid {
    // Index of the row in its Rows, which is also the index of this entry in its vector. Asuma is
    // in the base currency, VApsuma in the currency of the document or payment; only entries with
    // touched set are considered for writing.
    size_t row = 0;
    double Asuma = 0, VApsuma = 0;
    QString Apoz;
    bool touched = false;
};

class Recalc {
public:
    Recalc(const QString &folder, bool purchases, const QString &before, WorkProgress &p)
        : folder_(folder), purchases_(purchases), before_(before), p_(p) {}
    qint64 run();

private:
    // Without a cut-off date everything counts; with one, only what dateBefore places ahead of it.
    bool counts(const QVariant &date) const { return before_.isEmpty() || dateBefore(text(date), before_); }
    // Reports and checks for a cancel at every 1024th row. Callers pass i + 1, so the first check
    // comes at row 1024; shorter passes rely on the check in start.
    void tick(qint64 n) {
        if (n % 1024 == 0) {
            p_.step(n);
            if (p_.cancelRequested())
                throw RecalcCancelled();
        }
    }
    void start(const QString &caption, qint64 total) {
        p_.start(caption, total);
        if (p_.cancelRequested())
            throw RecalcCancelled();
    }
    QString termType(const QVariant &term) const { return terms_.of(term); }
    // Adds to both sums but leaves the paid mark alone. For documents and prepayment invoices the
    // caller has to refresh it afterwards; payment headers have no mark.
    void apply(Rows &rows, std::vector<Paid> &paid, size_t i, double base, double cur) {
        Paid &d = paid[i];
        d.Asuma = money(d.Asuma + base);
        d.VApsuma = money(d.VApsuma + cur);
        d.touched = true;
    }
    // Sets or clears the mark from the base currency sum as it now stands, so a later pass can
    // take back an "A" that an earlier one gave.
    void markByTotal(Rows &rows, std::vector<Paid> &paid, size_t i, const char *totalField) {
        Paid &d = paid[i];
        d.Apoz = core::paidInFull(rows.v[i][rows.col(totalField)].toDouble(), d.Asuma) ? QStringLiteral("A") : QString();
    }

    // Must stay declared ahead of terms_, which is built from it; members are initialised in order
    // of declaration.
    const QString folder_;
    const bool purchases_;
    const QString before_;
    WorkProgress &p_;
    // The FIFO purchase returns' book rows (a return that names no invoice):
    // each stays open for its payment at twice its total, as its save keeps it.
    QSet<int> fifoReturnBooks() const {
        QSet<int> out;
        db::Query q(folder_);
        const db::SqlTable h(folder_, QStringLiteral("pirkim1.db"), QStringLiteral("h"));
        // The set holds PKnyga values, which run compares with the FaktNr of the purchase
        // documents. Only returns whose TPoz is T are taken.
        q.prepare(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 AND %5 = 'T'")
                      .arg(h.field("PKnyga"), h.field("GrazFaktura"), h.from(), h.where("Tipas", "=", ":g"),
                           h.field("TPoz")));
        q.bind(QStringLiteral(":g"), QStringLiteral("G"));
        for (q.exec(); !q.eof(); q.next())
            if (namesNoInvoice(q.value(1)))
                out.insert(q.value(0).toInt());
        return out;
    }

    // Looks up the type letter of a payment term; run acts on K, L and G.
    const TermTypes terms_{folder_};
};

// The sales list names TpKodas twice to fill the place of the supplier number, so both lists keep
// the same positions. Several other lists are read by bare position in run, so a new field belongs
// at the end.
const QStringList kDocFields{"FaktNr", "FaktD", "TpKodas", "TFaktNr", "BSask", "Suma", "Vsuma",
                             "VKodas", "Vkursas", "MTerm", "ASuma", "Vapsuma", "APoz", "TPoz", "Matats"};
const QStringList kSalesFields{"FaktNr", "FaktD", "TpKodas", "TpKodas", "BSask", "Suma", "Vsuma",
                               "VKodas", "Vkursas", "MTerm", "ASuma", "Vapsuma", "APoz", "TPoz", "MatAts", "Tipas"};
const QStringList kPrepayFields{"Faktnr", "Faktd", "Tpkodas", "Tfaktnr", "Suma", "VSuma", "Vkodas",
                                "Asuma", "Vapsuma", "Apoz", "Tpoz"};
const QStringList kHeadFields{"Mnum", "Mdata", "Vkodas", "VSuma", "Vkursas", "Suma", "ASuma", "AVsuma", "Tpoz", "Avans"};
const QStringList kLineFields{"Mnum", "Gkodas", "FaktNr", "TfaktNr", "Faktd", "Mdata", "Mpoz", "Avans", "Tpoz",
                              "Suma", "VSuma", "SumDokVal", "KursoPasikeit", "Bsask"};

// Stores the computed sums of one table and adds the number of rows updated to written. Pass a
// null apoz for a table without a paid mark; the statement then has three parameters instead of
// four.
void writePaid(const QString &folder, const QString &table, const Rows &rows, const std::vector<Paid> &paid,
               const char *asuma, const char *vapsuma, const char *apoz, qint64 &written) {
    db::Query u(folder);
    u.prepare(apoz ? QStringLiteral("UPDATE %1 SET %2 = ?, %3 = ?, %4 = ? WHERE _rid = ?")
                         .arg(db::Folder::sqlName(folder, table), QLatin1String(asuma), QLatin1String(vapsuma),
                              QLatin1String(apoz))
                   : QStringLiteral("UPDATE %1 SET %2 = ?, %3 = ? WHERE _rid = ?")
                         .arg(db::Folder::sqlName(folder, table), QLatin1String(asuma), QLatin1String(vapsuma)));
    const int ca = rows.col(asuma), cv = rows.col(vapsuma), cp = apoz ? rows.col(apoz) : -1;
    for (const Paid &d : paid) {
        if (!d.touched)
            continue;
        const QVariantList &r = rows.v[d.row];
        // Unchanged rows are skipped. A null amount reads as 0 and would look equal to a computed
        // 0, so the null checks force a real 0 into the field. A null mark does equal an empty one
        // and is left.
        if (r[ca].toDouble() == d.Asuma && r[cv].toDouble() == d.VApsuma && (cp < 0 || text(r[cp]).trimmed() == d.Apoz) &&
            !r[ca].isNull() && !r[cv].isNull())
            continue;
        int i = 1;
        u.bind(i++, d.Asuma);
        u.bind(i++, d.VApsuma);
        // No mark is stored as null, not as an empty string.
        if (apoz)
            u.bind(i++, d.Apoz.isEmpty() ? QVariant() : QVariant(d.Apoz));
        u.bind(i, rows.rid[d.row]);
        u.exec();
        ++written;
    }
}

// Computes everything in memory and returns the number of rows updated. Every cancel check comes
// before the first write, so a cancelled run has changed nothing in the tables.
qint64 Recalc::run() {
    const QString docsTable = purchases_ ? QStringLiteral("pirknyg1.db") : QStringLiteral("pard1.db");
    const QString prepayTable = purchases_ ? QStringLiteral("Pirkuz1.db") : QStringLiteral("parduz1.db");
    const QString headTable = purchases_ ? QStringLiteral("mok1.db") : QStringLiteral("ipl1.db");
    const QString lineTable = purchases_ ? QStringLiteral("mok2.db") : QStringLiteral("ipl2.db");
    // Refunds of advances lie on the opposite side: money paid to a supplier comes back as a
    // receipt, and a client's advance goes back as a payment.
    const QString refundHeadTable = purchases_ ? QStringLiteral("ipl1.db") : QStringLiteral("mok1.db");
    const QString refundLineTable = purchases_ ? QStringLiteral("ipl2.db") : QStringLiteral("mok2.db");
    const QString usesTable = purchases_ ? QStringLiteral("pirkim5.db") : QStringLiteral("pard5.db");

    // Pass 1: every prepayment invoice starts unpaid.
    start(QString::fromUtf8(kDebtDocumentsCaption), 0);
    QStringList prepayFields = kPrepayFields;
    if (!purchases_)
        prepayFields[3] = QStringLiteral("Faktn");  // sales prepayments keep no supplier number
    Rows prepay(folder_, prepayTable, prepayFields);
    std::vector<Paid> prepayPaid(prepay.size());
    QHash<int, size_t> prepayByNr;
    std::multimap<std::pair<int, QString>, size_t> prepayBySupplier;
    for (size_t i = 0; i < prepay.size(); ++i) {
        // Touched from the start, so an invoice that no payment reaches still has its old paid
        // amount reset to 0.
        prepayPaid[i] = {i, 0, 0, QString(), true};
        prepayByNr.insert(prepay.v[i][0].toInt(), i);
        // Equal keys keep the order of insertion in a multimap, so the first hit for a supplier
        // and number is the first in the table's primary order. The number is trimmed and case
        // folded, and a lookup must do the same.
        prepayBySupplier.emplace(std::make_pair(prepay.v[i][2].toInt(), text(prepay.v[i][3]).trimmed().toCaseFolded()), i);
    }

    // Pass 3: documents, from nothing or from their whole amount when the
    // term or an accountable person paid them at once.
    Rows docs(folder_, docsTable, purchases_ ? kDocFields : kSalesFields);
    start(QString::fromUtf8(kDebtDocumentsCaption), qint64(docs.size()));
    const int dNr = docs.col("FaktNr"), dDate = docs.col("FaktD"), dSupplier = docs.col("TpKodas"),
              dNumber = purchases_ ? docs.col("TFaktNr") : -1, dBsask = docs.col("BSask"), dSuma = docs.col("Suma"),
              dVsuma = docs.col("Vsuma"), dCur = docs.col("VKodas"), dRate = docs.col("Vkursas"),
              dTerm = docs.col("MTerm"), dAsuma = docs.col("ASuma"), dVap = docs.col("Vapsuma"),
              dApoz = docs.col("APoz"), dTpoz = docs.col("TPoz"), dPerson = purchases_ ? docs.col("Matats") : docs.col("MatAts");
    std::vector<Paid> docPaid(docs.size());
    QHash<int, size_t> docByNr;
    std::multimap<std::pair<int, QString>, size_t> docBySupplier;  // purchase side: supplier, number (case folded)
    struct PurchaseReturn {
        int supplier;
        QString number;
        double suma, sumaVal;
        int faktNr;
    };
    std::vector<PurchaseReturn> purchaseReturns;
    std::vector<int> salesReturns;
    for (size_t i = 0; i < docs.size(); ++i) {
        tick(qint64(i + 1));
        const QVariantList &r = docs.v[i];
        // Starts from the stored amounts, untouched. A document past the cut-off or without the T
        // mark leaves the loop with these and is not written unless a later pass pays into it.
        docPaid[i] = {i, r[dAsuma].toDouble(), r[dVap].toDouble(), text(r[dApoz]).trimmed(), false};
        docByNr.insert(r[dNr].toInt(), i);
        // This key is case folded but not trimmed, unlike the one for prepayment invoices. The
        // lookups in passes 4 and 5 build it the same way.
        if (purchases_)
            docBySupplier.emplace(std::make_pair(r[dSupplier].toInt(), text(r[dNumber]).toCaseFolded()), i);
        if (!counts(r[dDate]) || !markIs(r[dTpoz], "T"))
            continue;
        if (!purchases_ && markIs(r[docs.col("Tipas")], "G"))
            salesReturns.push_back(r[dNr].toInt());
        const QString type = termType(r[dTerm]);
        Paid &d = docPaid[i];
        d.touched = true;
        // The writers store no accountable person as 0.
        const bool person = !blank(r[dPerson]) && r[dPerson].toString().trimmed() != QLatin1String("0");
        // Term types K and L, or an accountable person, settle the document at once: a total of
        // 120 starts at 120 paid with mark A. Otherwise it starts at 0 and the later passes build
        // the sum up.
        if (type == QLatin1String("K") || type == QLatin1String("L") || person) {
            d.Asuma = money(r[dSuma].toDouble());
            d.VApsuma = money(r[dVsuma].toDouble());
            d.Apoz = QStringLiteral("A");
        } else {
            d.Asuma = 0;
            d.VApsuma = 0;
            d.Apoz.clear();
        }
        // A purchase return counts as fully paid by itself and is kept aside; pass 4 then looks
        // for the invoice it pays down.
        if (purchases_ && type == QLatin1String("G")) {
            d.Asuma = money(r[dSuma].toDouble());
            d.VApsuma = money(r[dVsuma].toDouble());
            d.Apoz = QStringLiteral("A");
            purchaseReturns.push_back({r[dSupplier].toInt(), text(r[dNumber]), r[dSuma].toDouble(),
                                       r[dVsuma].toDouble(), r[dNr].toInt()});
        }
    }

    // Pass 4: returns.
    start(QString::fromUtf8(kDebtReturnsCaption), 0);
    if (!purchases_ && !salesReturns.empty()) {
        QHash<QString, double> vatSecond;
        Rows vat(folder_, QStringLiteral("pvm.db"), {"PVMKod", "PVMPr2"});
        for (size_t i = 0; i < vat.size(); ++i) vatSecond.insert(text(vat.v[i][0]).trimmed().toCaseFolded(), vat.v[i][1].toDouble());
        std::sort(salesReturns.begin(), salesReturns.end());
        salesReturns.erase(std::unique(salesReturns.begin(), salesReturns.end()), salesReturns.end());
        const QSet<int> wanted(salesReturns.begin(), salesReturns.end());
        db::Query q(folder_);
        const db::SqlTable l(folder_, QStringLiteral("pard2.db"), QStringLiteral("l"));
        const db::SqlTable h(folder_, QStringLiteral("pard1.db"), QStringLiteral("h"));
        // The first arg call fills %1 to %8 and the second %9 to %12, since each call replaces the
        // lowest numbers still left. The subquery only narrows the lines to documents with some
        // Tipas; the exact choice is made by wanted.
        q.exec(QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7 FROM %8 WHERE %9 ORDER BY %10, %11, %12")
                   .arg(l.field("FaktNr"), l.field("PrSuma"), l.field("Vsuma"), l.field("Proc2"), l.field("PVM"),
                        l.field("PVMsuma"), l.field("GrazFaktura"), l.from())
                   .arg(l.in(QStringLiteral("FaktNr"),
                             QStringLiteral("SELECT %1 FROM %2 WHERE %3 IS NOT NULL")
                                 .arg(h.field("FaktNr"), h.from(), h.field("Tipas"))),
                        l.key("FaktNr"), l.key("EilNr"), l.key("PrKodas")));
        for (; !q.eof(); q.next()) {
            if (!wanted.contains(q.value(0).toInt()))
                continue;
            double base = q.value(1).toDouble(), cur = q.value(2).toDouble();
            const double proc = q.value(3).toDouble();
            // Proc2 is a percentage on top of the line amount: 200 with a Proc2 of 5 becomes 210.
            base += money(base * proc * 0.01);
            cur += money(cur * proc * 0.01);
            const auto rate = vatSecond.constFind(text(q.value(4)).trimmed().toCaseFolded());
            // The VAT sum is added when the line's code is unknown or its PVMPr2 is not above
            // 0.001; with a real second rate it is left out.
            if (rate == vatSecond.constEnd() || !(rate.value() > 0.001)) {
                base += q.value(5).toDouble();
                cur += q.value(5).toDouble();
            }
            // The mark follows the paid amount as every save of a return sets it.
            const auto target = docByNr.constFind(q.value(6).toInt());
            // Each line names its own invoice, so one return can pay down several. A line whose
            // number matches no document is passed over.
            if (target != docByNr.constEnd()) {
                apply(docs, docPaid, target.value(), base, cur);
                markByTotal(docs, docPaid, target.value(), "Suma");
            }
        }
    }
    if (purchases_ && !purchaseReturns.empty()) {
        const QSet<int> fifoReturns = fifoReturnBooks();
        std::stable_sort(purchaseReturns.begin(), purchaseReturns.end(), [](const PurchaseReturn &a, const PurchaseReturn &b) {
            return std::make_pair(a.supplier, a.number.toCaseFolded()) < std::make_pair(b.supplier, b.number.toCaseFolded());
        });
        for (const PurchaseReturn &ret : purchaseReturns) {
            // A FIFO return names no invoice, so it pays none down, whatever
            // shares its supplier number: its save keeps it a credit of its
            // own, open at twice its total, which a payment sets off.
            if (fifoReturns.contains(ret.faktNr)) {
                if (const auto own = docByNr.constFind(ret.faktNr); own != docByNr.constEnd()) {
                    // Pass 3 already set the paid sum to the total, so adding it again gives the
                    // double: a total of 80 goes from 80 to 160.
                    apply(docs, docPaid, own.value(), ret.suma, ret.sumaVal);
                    markByTotal(docs, docPaid, own.value(), "Suma");
                }
                continue;
            }
            const auto range = docBySupplier.equal_range({ret.supplier, ret.number.toCaseFolded()});
            if (range.first == range.second)
                continue;
            // With a number on the return, or no term on the first entry found, the first entry
            // marked T is taken. Otherwise an entry of term type G is passed over unless it is the
            // return itself, so that one unnumbered return does not pay down another.
            const bool anyConfirmed = blank(docs.v[range.first->second][dTerm]) || !ret.number.isEmpty();
            std::optional<size_t> taken;
            for (auto it = range.first; it != range.second && !taken; ++it) {
                const QVariantList &r = docs.v[it->second];
                if (!markIs(r[dTpoz], "T"))
                    continue;
                if (anyConfirmed || r[dNr].toInt() == ret.faktNr || termType(r[dTerm]) != QLatin1String("G"))
                    taken = it->second;
            }
            // A return that finds only itself keeps the full payment of pass 3.
            if (!taken || docs.v[*taken][dNr].toInt() == ret.faktNr)
                continue;
            apply(docs, docPaid, *taken, ret.suma, ret.sumaVal);
            markByTotal(docs, docPaid, *taken, "Suma");
        }
    }

    // Pass 5: payments or receipts.
    Rows heads(folder_, headTable, kHeadFields);
    QHash<int, size_t> headByNr;
    // If a number occurs twice, the later row replaces the earlier one in the hash.
    for (size_t i = 0; i < heads.size(); ++i) headByNr.insert(heads.v[i][0].toInt(), i);
    Rows lines(folder_, lineTable, kLineFields);
    start(QString::fromUtf8(kDebtPaymentsCaption), qint64(lines.size()));
    const int pCur = prepay.col("Vkodas");
    for (size_t i = 0; i < lines.size(); ++i) {
        tick(qint64(i + 1));
        const QVariantList &r = lines.v[i];
        // The line's own date decides here, not that of its header.
        if (!counts(r[5]))
            continue;
        const auto head = headByNr.constFind(r[0].toInt());
        // A line without a header is taken to be in currency 1.
        const int currency = head == headByNr.constEnd() ? 1 : heads.v[head.value()][2].toInt();
        if (markIs(r[6], "M") || !markIs(r[8], "T"))
            continue;
        const double kurso = r[12].toDouble();
        // The exchange difference counts with opposite signs on the two sides: a Suma of 100 with
        // KursoPasikeit 3 pays 103 of a purchase but 97 of a sale.
        const double base = purchases_ ? r[9].toDouble() + kurso : r[9].toDouble() - kurso;
        const double cur = r[10].toDouble(), docCur = r[11].toDouble();
        // What the line pays is the kind of its document, as the save and
        // the undo read it; a line without a header keeps its own mark.
        const int avans = head == headByNr.constEnd() ? r[7].toInt() : heads.v[head.value()][9].toInt();
        // VSuma is in the currency of the payment. When the invoice has another currency,
        // SumDokVal, the same payment in the invoice's currency, is added instead; applyDoc
        // follows the same rule.
        const auto applyPrepay = [&](size_t k) {
            apply(prepay, prepayPaid, k, base, prepay.v[k][pCur].toInt() != currency ? docCur : cur);
            markByTotal(prepay, prepayPaid, k, "Suma");
        };
        const auto applyDoc = [&](size_t k, double b, double c, double dc) {
            apply(docs, docPaid, k, b, docs.v[k][dCur].toInt() != currency ? dc : c);
            markByTotal(docs, docPaid, k, "Suma");
        };
        // Kind 1 pays prepayment invoices and kind 0 documents. Other kinds add nothing here: a
        // header of kind 2 refunds an advance of the opposite side and is counted in pass 7 when
        // that side is recalculated.
        if (avans == 1) {
            if (purchases_) {
                const auto range = prepayBySupplier.equal_range({r[1].toInt(), text(r[3]).trimmed().toCaseFolded()});
                if (range.first == range.second)
                    continue;
                const size_t found = range.first->second;
                // The first entry serves when the line gives no date or the same date. Otherwise
                // the search goes over all entries with this supplier and number, by date and T
                // mark.
                if (blank(r[4]) || text(r[4]) == text(prepay.v[found][1])) {
                    applyPrepay(found);
                } else {
                    for (auto it = range.first; it != range.second; ++it)
                        if (markIs(prepay.v[it->second][10], "T") && text(prepay.v[it->second][1]) == text(r[4]))
                            applyPrepay(it->second);
                }
            } else {
                // Only a prepayment invoice of the line's own client.
                const auto found = prepayByNr.constFind(r[2].toInt());
                if (found != prepayByNr.constEnd() && prepay.v[found.value()][2].toInt() == r[1].toInt())
                    applyPrepay(found.value());
            }
        } else if (avans == 0) {
            const auto found = docByNr.constFind(r[2].toInt());
            if (!purchases_) {
                if (found != docByNr.constEnd())
                    applyDoc(found.value(), base, cur, docCur);
                continue;
            }
            if (found != docByNr.constEnd()) {
                const QVariantList &d = docs.v[found.value()];
                // The book number alone is not enough on the purchase side: supplier and supplier
                // number must agree as well, or the line falls through to the search below.
                if (d[dSupplier].toInt() == r[1].toInt() &&
                    text(d[dNumber]).trimmed().toLower() == text(r[3]).trimmed().toLower()) {
                    applyDoc(found.value(), base, cur, docCur);
                    continue;
                }
            }
            // Matched by supplier number, date and account: the amount once,
            // over the entries in number order, each up to what it owes.
            std::vector<size_t> matches;
            const auto range = docBySupplier.equal_range({r[1].toInt(), text(r[3]).toCaseFolded()});
            for (auto it = range.first; it != range.second; ++it) {
                const QVariantList &d = docs.v[it->second];
                if (markIs(d[dTpoz], "T") && text(d[dNumber]).toLower() == text(r[3]).toLower() &&
                    text(d[dDate]) == text(r[4]) && text(d[dBsask]) == text(r[13]))
                    matches.push_back(it->second);
            }
            std::sort(matches.begin(), matches.end(),
                      [&](size_t a, size_t b) { return docs.v[a][dNr].toInt() < docs.v[b][dNr].toInt(); });
            double restBase = base, restCur = cur, restDocCur = docCur;
            for (size_t m = 0; m < matches.size(); ++m) {
                const size_t k = matches[m];
                double share = restBase;
                // Every entry but the last gets at most what it still owes, and the last takes the
                // whole rest. A payment of 90 over entries owing 40 and 100 gives 40 and 50. The
                // inner max keeps the upper bound from falling below 0, which std::clamp requires;
                // a negative payment thus goes wholly to the last entry.
                if (m + 1 < matches.size())
                    share = std::clamp(money(docs.v[k][dSuma].toDouble() - docPaid[k].Asuma), 0.0, std::max(0.0, restBase));
                // The currency amounts are split in the same proportion: with 45 in currency for a
                // base of 90, a share of 40 takes 20 and the last entry the remaining 25. A base
                // of 0 would divide by zero, so the part is 0 and the last entry takes all.
                const double part = base != 0 ? share / base : 0;
                const double c = m + 1 < matches.size() ? money(cur * part) : restCur;
                const double dc = m + 1 < matches.size() ? money(docCur * part) : restDocCur;
                applyDoc(k, share, c, dc);
                restBase = money(restBase - share);
                restCur = money(restCur - c);
                restDocCur = money(restDocCur - dc);
            }
        }
    }

    // Pass 6: advances, from nothing; their rate when missing.
    start(QString::fromUtf8(kDebtAdvancesCaption), qint64(heads.size()));
    std::vector<Paid> headPaid(heads.size());
    QHash<size_t, double> newRates;
    for (size_t i = 0; i < heads.size(); ++i) {
        const QVariantList &r = heads.v[i];
        // Only advances without a rate get one. Currency 0 means rate 1; otherwise it is Suma /
        // VSuma, so 250 over 200 gives 1.25. With a VSuma of 0 the rate stays missing.
        if (r[9].toInt() == 1 && r[4].toDouble() == 0) {
            if (r[2].toInt() == 0)
                newRates.insert(i, 1);
            else if (r[3].toDouble() != 0)
                newRates.insert(i, core::RoundToDecimals(12, r[5].toDouble() / r[3].toDouble()));
        }
        // Touched for every header, so one whose advance is no longer used goes back to 0.
        headPaid[i] = {i, 0, 0, QString(), true};
    }
    {
        const bool sales = !purchases_;
        // Sales advances name the invoice in FaktNr, purchase ones the book entry in SaskNr.
        Rows uses(folder_, usesTable,
                  sales ? QStringList{"FaktNr", "FaktNr", "MokNr", "Suma", "Vsuma", "SumMokVal", "KursoPasikeit"}
                        : QStringList{"FaktNr", "SaskNr", "MokNr", "Suma", "VSuma", "SumMokVal", "KursoPasikeit"});
        for (size_t i = 0; i < uses.size(); ++i) {
            tick(qint64(i + 1));
            const QVariantList &u = uses.v[i];
            // The sales list repeats FaktNr in second place, so the fields from MokNr on have the
            // same positions for both sides.
            const auto doc = docByNr.constFind(sales ? u[0].toInt() : u[1].toInt());
            if (doc == docByNr.constEnd())
                continue;
            const QVariantList &d = docs.v[doc.value()];
            // Whether a use counts depends on the date and mark of the document it pays, not on
            // those of the advance.
            if (!markIs(d[dTpoz], "T") || !counts(d[dDate]))
                continue;
            const auto head = headByNr.constFind(u[2].toInt());
            // The advance is used up by the amount plus the exchange difference, the document paid
            // by the amount alone: 100 with a difference of 2 takes 102 from the advance and pays
            // 100. The document is credited even when the header is not found.
            if (head != headByNr.constEnd())
                apply(heads, headPaid, head.value(), u[3].toDouble() + u[6].toDouble(), u[5].toDouble());
            apply(docs, docPaid, doc.value(), u[3].toDouble(), u[4].toDouble());
            markByTotal(docs, docPaid, doc.value(), "Suma");
        }
    }

    // Pass 7: refunds of advances.
    start(QString::fromUtf8(kDebtRefundsCaption), 0);
    {
        Rows refundHeads(folder_, refundHeadTable, {"Mnum", "Mdata", "Tpoz", "Avans"});
        QSet<int> refunds;
        for (size_t i = 0; i < refundHeads.size(); ++i) {
            const QVariantList &r = refundHeads.v[i];
            // Kind 2 marks a refund. Unlike in pass 5, the date and the T mark are taken from the
            // header, not from the line.
            if (r[3].toInt() == 2 && markIs(r[2], "T") && counts(r[1]))
                refunds.insert(r[0].toInt());
        }
        if (!refunds.isEmpty()) {
            Rows refundLines(folder_, refundLineTable, {"Mnum", "FaktNr", "Suma", "VSuma", "KursoPasikeit"});
            for (size_t i = 0; i < refundLines.size(); ++i) {
                tick(qint64(i + 1));
                const QVariantList &r = refundLines.v[i];
                if (!refunds.contains(r[0].toInt()))
                    continue;
                // FaktNr on a refund line holds the number of the advance's header on this side,
                // not an invoice number.
                const auto head = headByNr.constFind(r[1].toInt());
                if (head == headByNr.constEnd())
                    continue;
                const double k = r[4].toDouble();
                // A refund uses up the advance just as an invoice does, so it is added. The signs
                // are the reverse of pass 5 because the lines come from the opposite side's table.
                apply(heads, headPaid, head.value(), purchases_ ? r[2].toDouble() - k : r[2].toDouble() + k,
                      r[3].toDouble());
            }
        }
    }

    // Pass 8: settlement acts, at the rate of the document or payment.
    start(QString::fromUtf8(kDebtActsCaption), 0);
    {
        Rows acts(folder_, QStringLiteral("Suder1.db"), {"Numeris", "Data", "TPoz"});
        QSet<int> counted;
        for (size_t i = 0; i < acts.size(); ++i)
            if (markIs(acts.v[i][2], "T") && counts(acts.v[i][1]))
                counted.insert(acts.v[i][0].toInt());
        if (!counted.isEmpty()) {
            Rows actLines(folder_, QStringLiteral("Suder2.db"), {"Numeris", "Tipas", "SaskNr", "VApmSuma", "DApmSuma", "KApmSuma"});
            // Line kinds 1 and 3 are purchase documents and payments, 2 and 4 the sales ones.
            // Lines of the other side's kinds match neither test and are skipped.
            const int docKind = purchases_ ? 1 : 2, payKind = purchases_ ? 3 : 4;
            for (size_t i = 0; i < actLines.size(); ++i) {
                const QVariantList &r = actLines.v[i];
                if (!counted.contains(r[0].toInt()))
                    continue;
                // A purchase line with a null VApmSuma takes the sum of DApmSuma and KApmSuma; a
                // stored 0 stays 0.
                const double amount = purchases_ && r[3].isNull() ? r[4].toDouble() + r[5].toDouble() : r[3].toDouble();
                const int kind = r[1].toInt();
                if (kind == docKind) {
                    const auto doc = docByNr.constFind(r[2].toInt());
                    if (doc == docByNr.constEnd())
                        continue;
                    const size_t k = doc.value();
                    // The act's amount is in the document's currency, so the rate gives the base
                    // sum: 50 at a rate of 2 adds 100. The mark is therefore judged by the
                    // currency total, not by Suma as in the other passes.
                    apply(docs, docPaid, k, docs.v[k][dRate].toDouble() * amount, amount);
                    docPaid[k].Apoz = core::paidInFull(docs.v[k][dVsuma].toDouble(), docPaid[k].VApsuma)
                                          ? QStringLiteral("A")
                                          : QString();
                } else if (kind == payKind) {
                    const auto head = headByNr.constFind(r[2].toInt());
                    if (head == headByNr.constEnd())
                        continue;
                    const size_t k = head.value();
                    // A rate found in pass 6 is not in the loaded row, which still holds 0, so it
                    // has to be looked up first.
                    const double rate = newRates.contains(k) ? newRates.value(k) : heads.v[k][4].toDouble();
                    apply(heads, headPaid, k, rate * amount, amount);
                }
            }
        }
    }

    qint64 written = 0;
    writePaid(folder_, prepayTable, prepay, prepayPaid, "Asuma", "Vapsuma", "Apoz", written);
    writePaid(folder_, docsTable, docs, docPaid, "ASuma", "Vapsuma", "APoz", written);
    writePaid(folder_, headTable, heads, headPaid, "ASuma", "AVsuma", nullptr, written);
    if (!newRates.isEmpty()) {
        db::Query u(folder_);
        u.prepare(QStringLiteral("UPDATE %1 SET Vkursas = ? WHERE _rid = ?").arg(db::Folder::sqlName(folder_, headTable)));
        // The keys are indexes into heads, turned into row ids here. These updates are not
        // included in the returned count.
        for (auto it = newRates.cbegin(); it != newRates.cend(); ++it) {
            u.bind(1, it.value());
            u.bind(2, heads.rid[it.key()]);
            u.exec();
        }
    }
    return written;
}

}  // namespace

// A side other than kPurchaseSide is treated as sales. On a cancel the function returns before the
// commit, with cancelled set and no count filled in; other exceptions pass on to the caller, also
// without a commit.
DebtRecalcResult RecalculateClientDebts(const QString &side, const RecalcOptions &options, WorkProgress *progress) {
    const QString folder = dataFolderOf(options);
    core::WorkProgressScope scope(progress);
    DebtRecalcResult result;
    // Opened before the tables are read, so that the reading and the writing belong to the same
    // transaction.
    db::Transaction transaction;
    Recalc recalc(folder, side == QLatin1String(kPurchaseSide), options.beforeDate, scope.progress());
    try {
        result.documentsWritten = recalc.run();
    } catch (const RecalcCancelled &) {
        result.cancelled = true;
        return result;
    }
    transaction.commit();
    return result;
}

}  // namespace closing
