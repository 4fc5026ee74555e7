/*
 * Gathers what a client and a supplier still have open and turns it into numbered act lines.
 * CollectOpenDocuments converts the typed codes, then runs the four collectors for purchases,
 * sales, payments and receipts, or hands the work to CollectOpenDocumentsAtDate when a debt date
 * is given. Both paths append to the same result, which is then cleared of near-zero lines, sorted
 * and numbered, in that order. The accounts that payments and receipts fall back on travel in the
 * query, which openDocumentsQuery prepares.
 */
#include "debts/acts/open_documents.h"

#include "core/company_settings.h"
#include "debts/client_debt.h"
#include "ddf/names.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/db/table.h"

#include <algorithm>
#include <cmath>

namespace debts {

namespace {

QString fieldText(const char *n) { return QString::fromLatin1(n); }

// A code edit's text as a party; not a whole number: a code no client has.
qint64 partyOf(const QString &typed) {
    // An empty text fails to convert as well, so when only one party is typed the other becomes
    // -999 and its collectors still run, finding nothing.
    bool ok = false;
    const qint64 v = typed.trimmed().toLongLong(&ok);
    return ok ? v : -999;
}

// The contract is compared as trimmed text, not as a number: a filter of "07" does not pass
// contract 7.
bool contractPasses(const OpenDocumentsQuery &q, const QString &contract) {
    return q.contract.trimmed().isEmpty() || contract.trimmed() == q.contract.trimmed();
}

void collectPurchases(const OpenDocumentsQuery &query, qint64 party, std::vector<ActLine> &out) {
    namespace P = ddf::pirknyg1;
    db::Query q(query.dataFolder);
    const db::SqlTable p(query.dataFolder, fieldText(P::table_), QStringLiteral("p"));
    const db::SqlTable g(query.dataFolder, fieldText(ddf::pirkim1::table_), QStringLiteral("g"));
    auto f = [&p](const char *field) { return p.field(fieldText(field)); };
    // The contract of an entry is that of the goods invoice booked under it.
    const QString sql =
        QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8, %9, %10, %11, %12, "
                       "(SELECT COALESCE(CAST(%13 AS TEXT), '') FROM %14 WHERE %15 LIMIT 1) FROM %16 WHERE %17 AND %18 = 'T'")
            .arg(f(P::FaktNr), f(P::FaktD), f(P::TFaktNr), f(P::BSask), f(P::PKodas), f(P::VKodas), f(P::Vkursas),
                 f(P::Suma), f(P::ASuma), f(P::Vsuma), f(P::Vapsuma), f(P::TpKodas))
            .arg(g.field(fieldText(ddf::pirkim1::Sutartis)), g.from(),
                 g.where(fieldText(ddf::pirkim1::PKnyga), QStringLiteral("="), f(P::FaktNr)), p.from(),
                 p.where(fieldText(P::TpKodas), QStringLiteral("="), QStringLiteral(":c")), f(P::TPoz));
    // Column 12 keeps two cases apart: NULL when the subquery finds no goods invoice, and an empty
    // text, from COALESCE, when the invoice has no contract. Under a contract filter the loop
    // passes the first and rejects the second. The loop reads by position, so a change in the
    // field order must be made in both places.
    q.prepare(sql);
    q.bind(QStringLiteral("c"), party);
    for (q.exec(); !q.eof(); q.next()) {
        const double open = q.value(7).toDouble() - q.value(8).toDouble();
        // The amounts are doubles, so a remainder below about a cent counts as paid: 100.00 less
        // 99.995 leaves 0.005 and is skipped. An overpaid entry has a negative remainder and
        // stays.
        if (std::fabs(open) < 0.009) continue;
        // An entry with no goods invoice passes any contract.
        if (!q.value(12).isNull() && !contractPasses(query, q.value(12).toString())) continue;
        ActLine l;
        l.Tipas = 1;
        l.SaskNr = q.value(0).toLongLong();
        l.Data = q.value(1).toString();
        l.FaktNr = q.value(2).toString();
        l.Bsask = q.value(3).toString();
        l.PKodas = q.value(4).toInt();
        l.VKodas = q.value(5).toInt();
        // A missing or zero rate becomes 1.
        l.VKursas = q.value(6).toDouble() == 0 ? 1 : q.value(6).toDouble();
        // Purchases and receipts put their open amount in KSuma, sales and payments in DSuma.
        l.KSuma = open;
        l.VSuma = q.value(9).toDouble() - q.value(10).toDouble();
        out.push_back(l);
    }
}

void collectSales(const OpenDocumentsQuery &query, qint64 party, OpenDocuments &out) {
    ClientDebtWalk walk;
    walk.dataFolder = query.dataFolder;
    walk.client = party;
    WalkOpenSales(walk, [&](const OpenSale &s) {
        // This comes before the amount and contract tests, so a sale that is then left out still
        // reports its missing term code, once per code.
        if (!s.termType && !out.missingTerms.contains(s.MTerm)) out.missingTerms << s.MTerm;
        if (std::fabs(s.open) < 0.009) return;
        // Contract 0 means that the sale has none, so it fails under any filter, even a typed "0".
        if (!query.contract.trimmed().isEmpty() &&
            (s.Sutartis == 0 || !contractPasses(query, QString::number(s.Sutartis))))
            return;
        ActLine l;
        l.Tipas = 2;
        l.SaskNr = s.FaktNr;
        l.Data = s.FaktD;
        // Only the shown number changes; SaskNr keeps the internal one, which identifies the
        // document.
        l.FaktNr = query.printedSalesNumbers && !s.DokumentoNr.trimmed().isEmpty() ? s.DokumentoNr
                                                                                   : QString::number(s.FaktNr);
        l.Bsask = s.BSask;
        l.PKodas = s.PKodas;
        l.VKodas = s.VKodas;
        l.VKursas = s.Vkursas;
        l.DSuma = s.open;
        l.VSuma = s.openCurrency;
        out.lines.push_back(l);
    });
}

// A client's own account field, empty when the client or the field is.
class ClientAccounts {
public:
    // The table is opened once and stays open with the object, so collectPayments can look up an
    // account for each payment by key alone.
    explicit ClientAccounts(const QString &folder) : t_(folder, fieldText(ddf::Pirktiek::table_)) {
        t_.open(db::OpenMode::ReadOnly);
    }
    QString account(qint64 client, const char *field) {
        if (!t_.findKey({client})) return QString();
        return t_.field(fieldText(field)).asString().trimmed();
    }

private:
    db::Table t_;
};

// Takes the party's confirmed payments with Avans = 1. The account of each comes from its first
// line that is not a method line; failing that from the client's Ksask4, and last from the query's
// default.
void collectPayments(const OpenDocumentsQuery &query, qint64 party, std::vector<ActLine> &out) {
    namespace M = ddf::mok1;
    db::Query q(query.dataFolder);
    const db::SqlTable m(query.dataFolder, fieldText(M::table_), QStringLiteral("m"));
    auto f = [&m](const char *field) { return m.field(fieldText(field)); };
    q.prepare(QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8, %9, %10 FROM %11 WHERE %12 AND %13 = 'T' AND %14 = 1")
                  .arg(f(M::Mnum), f(M::Mdata), f(M::Vkodas), f(M::Vkursas), f(M::Sutartis), f(M::Suma),
                       f(M::ASuma), f(M::VSuma), f(M::AVsuma), f(M::Tpkodas))
                  .arg(m.from(), m.where(fieldText(M::Tpkodas), QStringLiteral("="), QStringLiteral(":c")), f(M::Tpoz),
                       f(M::Avans)));
    q.bind(QStringLiteral("c"), party);
    db::Table lines(query.dataFolder, fieldText(ddf::mok2::table_));
    lines.open(db::OpenMode::ReadOnly);
    ClientAccounts clients(query.dataFolder);
    for (q.exec(); !q.eof(); q.next()) {
        const double open = q.value(5).toDouble() - q.value(6).toDouble();
        if (std::fabs(open) < 0.009) continue;
        if (!contractPasses(query, q.value(4).toString()) ||
            (!query.contract.trimmed().isEmpty() && q.value(4).toString().trimmed().isEmpty()))
            continue;
        ActLine l;
        l.Tipas = 3;
        l.SaskNr = q.value(0).toLongLong();
        l.FaktNr = QString::number(l.SaskNr);
        l.Data = q.value(1).toString();
        l.VKodas = q.value(2).toInt();
        l.VKursas = q.value(3).toDouble();
        l.DSuma = open;
        l.VSuma = q.value(7).toDouble() - q.value(8).toDouble();
        // The first line that is not a method line names the debt account.
        bool found = false;
        const QVariantList key{l.SaskNr};
        // findNearest goes to the payment's first line, and keyMatches ends the walk when the next
        // payment begins.
        for (lines.findNearest(key); !lines.eof() && lines.keyMatches(key); lines.next()) {
            if (lines.field(fieldText(ddf::mok2::Mpoz)).asString().trimmed() == QLatin1String("M")) continue;
            found = true;
            l.PKodas = int(lines.field(fieldText(ddf::mok2::Pkodas)).asInteger());
            l.Bsask = lines.field(fieldText(ddf::mok2::Bsask)).asString().trimmed();
            break;
        }
        // A line that was found with a blank account also lands here, but the PKodas taken from it
        // stays.
        if (!found || l.Bsask.isEmpty()) {
            l.Bsask = query.paymentsAccount;
            const QString own = clients.account(q.value(9).toLongLong(), ddf::Pirktiek::Ksask4);
            if (!own.isEmpty()) l.Bsask = own;
        }
        out.push_back(l);
    }
}

void collectReceipts(const OpenDocumentsQuery &query, qint64 party, bool supplierParty, std::vector<ActLine> &out) {
    ClientDebtWalk walk;
    walk.dataFolder = query.dataFolder;
    walk.client = party;
    db::Table lines(query.dataFolder, fieldText(ddf::ipl2::table_));
    lines.open(db::OpenMode::ReadOnly);
    ClientAccounts clients(query.dataFolder);
    // Read once before the walk, since the receipts all belong to this one party.
    const QString own = clients.account(party, ddf::Pirktiek::Ksask3);
    // A remainder of 0.005 is therefore dropped for a separate supplier party and kept otherwise.
    const double threshold = supplierParty ? 0.009 : 0.001;
    WalkUnusedReceipts(walk, [&](const UnusedReceipt &r) {
        if (std::fabs(r.unused) < threshold) return;
        if (!query.contract.trimmed().isEmpty() &&
            (r.Sutartis.trimmed().isEmpty() || !contractPasses(query, r.Sutartis)))
            return;
        ActLine l;
        l.Tipas = 4;
        l.SaskNr = r.MNum;
        l.FaktNr = QString::number(r.MNum);
        l.Data = r.MData;
        l.VKodas = r.VKodas;
        l.VKursas = r.Vkursas;
        l.KSuma = r.unused;
        l.VSuma = r.unusedCurrency;
        if (lines.findKey({r.MNum})) l.PKodas = int(lines.field(fieldText(ddf::ipl2::Pkodas)).asInteger());
        l.Bsask = own.isEmpty() ? query.receiptsAccount : own;
        out.push_back(l);
    });
}

}  // namespace

// Defined in the file of the dated queries and declared here, not in the header. A change to the
// parameters must be made in both places, or the call no longer links.
void CollectOpenDocumentsAtDate(const OpenDocumentsQuery &query, qint64 client, qint64 supplier,
                                OpenDocuments &out);

OpenDocuments CollectOpenDocuments(const OpenDocumentsQuery &query) {
    OpenDocuments result;
    if (query.client.trimmed().isEmpty() && query.supplier.trimmed().isEmpty()) return result;
    const qint64 client = partyOf(query.client);
    const qint64 supplier = partyOf(query.supplier);
    // The typed texts are compared, not the codes: "7" and "07" count as two parties though both
    // convert to 7.
    const bool otherSupplier = query.client.trimmed() != query.supplier.trimmed();
    if (!query.debtDate.isEmpty()) {
        CollectOpenDocumentsAtDate(query, client, supplier, result);
    } else {
        collectPurchases(query, supplier, result.lines);
        collectSales(query, client, result);
        collectPayments(query, supplier, result.lines);
        collectReceipts(query, otherSupplier ? supplier : client, otherSupplier, result.lines);
    }
    // The collectors test their amounts too, but the dated path can change a purchase line after
    // its test by adding a credit to it, so the check is repeated on the finished lines.
    result.lines.erase(std::remove_if(result.lines.begin(), result.lines.end(),
                                      [](const ActLine &l) { return std::fabs(l.open()) < 0.001; }),
                       result.lines.end());
    // Lines that compare equal keep the order of collection: purchases, sales, payments, receipts.
    // Numbering follows the removal and the sort, so Nr runs from 1 without gaps.
    std::stable_sort(result.lines.begin(), result.lines.end(), actLineBefore);
    for (size_t i = 0; i < result.lines.size(); ++i) result.lines[i].Nr = int(i) + 1;
    return result;
}

// The caller still has to fill in the parties and, if wanted, the contract and date; with both
// parties blank CollectOpenDocuments returns an empty result.
OpenDocumentsQuery openDocumentsQuery(const QString &dataFolder) {
    const core::CompanySettings &s = core::companySettings();
    OpenDocumentsQuery q;
    q.dataFolder = dataFolder;
    q.paymentsAccount = s.purchaseAccount(5).trimmed();
    // Purchase account 1 stands in when account 5 is blank. Receipts have no such second choice.
    if (q.paymentsAccount.isEmpty()) q.paymentsAccount = s.purchaseAccount(1).trimmed();
    q.receiptsAccount = s.salesAccount(7).trimmed();
    return q;
}

}  // namespace debts
