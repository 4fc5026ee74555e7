/*
 * Covers open invoices with the unused advances of the same client, on the sales or the purchase
 * side. side_ selects a CoveringSide, whose table names let the same code serve both.
 * BuildProposals pairs advances with invoices in date order and leaves the pairs in proposals_,
 * where rows can be removed or printed. Uzrasyti checks each pair against the stored amounts again
 * and carries it through invoice, advance, link and account lines. Ledger lines are collected on
 * the way and posted after the loop, one operation per invoice, before the single commit.
 */
#include "payments/settlement/advance_covering.h"

#include "core/company_settings.h"
#include "core/ledger/ledger_posting.h"
#include "core/ledger/source_records.h"
#include "core/lookups/payment_term_types.h"
#include "core/lookups/reference_lookups.h"
#include "core/work_progress.h"
#include "documents/document_save.h"
#include "payments/payment_internal.h"
#include "payments/settlement/settlement_common.h"
#include "platform/db/sql_keys.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

namespace payments {

using namespace detail;

namespace {

// Just under a cent, so that a remainder of 0.01 still counts as open while floating-point noise
// does not. The queries below use the same limit as a literal.
constexpr double kAdvanceCent = 0.009;

// An advance during matching. left starts at the stored remainder and falls as invoices take from
// it; the database is not touched.
struct OpenAdvance {
    int number = 0;
    int client = 0;
    QString date;
    double left = 0;
    QString account;
};

// An invoice during matching. open falls in the same way, so a later advance of the client sees
// only what earlier ones left.
struct OpenInvoice {
    int number = 0;
    QString date;
    double open = 0;
    QString account;
    QString term;
};

// The tables and rules of a side.
struct CoveringSide {
    // Also switches what table names cannot express: the filter on returns, the separate purchase
    // header and the SaskNr of a link.
    bool sales;
    const char *heads;     // advance headers
    const char *lines;     // their paid-document lines
    const char *docs;      // the invoices covered
    const char *accounts;  // the invoice account lines
    const char *links;     // advance links
    // The Dtip under which the operations of these invoices are looked up in the ledger.
    int operationType;
    int advanceSide;  // of the line on the advance account (1 debit, 2 credit)
};

// The two sides mirror each other: for sales the advance account is debited and the invoice
// account credited, for purchases the reverse.
const CoveringSide kSalesCovering{true, ddf::ipl1::table_, ddf::ipl2::table_, ddf::pard1::table_, ddf::pard3::table_,
                  ddf::pard5::table_, 2, 1};
const CoveringSide kPurchaseCovering{false, ddf::mok1::table_, ddf::mok2::table_, ddf::pirknyg1::table_, ddf::pirkim3::table_,
                      ddf::pirkim5::table_, 4, 2};

// markPaid gets these names on both sides, so the purchase-book table must have the four fields
// under the same names as pard1.
const core::PaidFields kCoveredInvoicePaid{ddf::pard1::ASuma, ddf::pard1::Vapsuma, ddf::pard1::APoz,
                                    ddf::pard1::PerskaicKursas};

double coveringAmount(db::Table &t, const QString &f) { return t.field(f).asFloat(); }
// Adds to what the current row holds, so the table must already be on the right row and in an edit
// or insert.
void addCoveringAmount(db::Table &t, const QString &f, double amount) {
    t.field(f).setAsFloat(money(t.field(f).asFloat() + amount));
}

}  // namespace

AdvanceCovering::AdvanceCovering(const QString &dataFolder, SettlementSide side) : folder_(dataFolder), side_(side) {}

QString AdvanceCovering::caption() { return QStringLiteral("Avansinių mokėjimų padengimas"); }

// Returns false only when the user cancels; proposals_ then holds the pairs found so far. A
// finished run returns true even if it found none.
bool AdvanceCovering::BuildProposals(core::WorkProgress *progress) {
    const CoveringSide &s = side_ == SettlementSide::Sales ? kSalesCovering : kPurchaseCovering;
    proposals_.clear();
    // A blank account means no filter.
    const QString only = advanceAccount.trimmed();
    const QString fallbackAccount = core::companySettings().salesAccounts[6];

    // The advances with something left, by client and date; the account of
    // each is its first line's.
    QList<OpenAdvance> advances;
    {
        Rows r(folder_);
        const db::SqlTable h(folder_, tableName(s.heads), QStringLiteral("h"));
        const db::SqlTable l(folder_, tableName(s.lines), QStringLiteral("l"));
        // The subquery takes one line per advance, and its fixed order makes the choice
        // repeatable. An advance without lines yields no account there and gets the fallback.
        // Sorting by client, date and number lets the oldest advance be used first.
        r.q.prepare(QStringLiteral("SELECT %1, %2, %3, COALESCE(%4, 0) - COALESCE(%5, 0), "
                                   "(SELECT %6 FROM %7 WHERE %8 ORDER BY %9, %10, %11, %12 LIMIT 1) "
                                   "FROM %13 WHERE %14 = 1 AND %15 = 'T' AND (%16 = 0 OR %16 IS NULL) AND "
                                   "COALESCE(%4, 0) - COALESCE(%5, 0) > 0.009 ORDER BY %2, %3, %1")
                        .arg(h.field(QStringLiteral("Mnum")), h.field(QStringLiteral("Tpkodas")),
                             h.field(QStringLiteral("Mdata")), h.field(QStringLiteral("Suma")),
                             h.field(QStringLiteral("ASuma")), l.field(QStringLiteral("Bsask")), l.from(),
                             l.where(QStringLiteral("Mnum"), QStringLiteral("="), h.field(QStringLiteral("Mnum"))),
                             l.field(QStringLiteral("Mbud")), l.field(QStringLiteral("Pnum")),
                             l.field(QStringLiteral("Gkodas")), l.field(QStringLiteral("FaktNr")))
                        .arg(h.from(), h.field(QStringLiteral("Avans")), h.field(QStringLiteral("Tpoz")),
                             h.field(QStringLiteral("Vkodas"))));
        for (r.q.exec(); !r.q.eof(); r.q.next()) {
            OpenAdvance a;
            a.number = r.i(0);
            a.client = r.i(1);
            a.date = r.s(2);
            a.left = money(r.d(3));
            a.account = r.s(4).trimmed();
            if (a.account.isEmpty()) a.account = fallbackAccount;
            advances << a;
        }
    }

    // The open invoices of the clients that have advances, by date.
    QHash<int, QList<OpenInvoice>> invoices;
    {
        Rows r(folder_);
        const db::SqlTable d(folder_, tableName(s.docs), QStringLiteral("d"));
        const db::SqlTable h(folder_, tableName(s.heads), QStringLiteral("h"));
        // The inner select limits the invoices to clients with a marked advance, without checking
        // whether anything is left on it. Clients whose advances are used up may therefore be
        // loaded, but no advance in the list will ask for them.
        QString sql = QStringLiteral("SELECT %1, %2, %3, COALESCE(%4, 0) - COALESCE(%5, 0), %6, %7 FROM %8 "
                                     "WHERE %9 = 'T' AND (%10 = 0 OR %10 IS NULL) AND "
                                     "COALESCE(%4, 0) - COALESCE(%5, 0) > 0.009 AND %1 IN "
                                     "(SELECT %11 FROM %12 WHERE %13 = 1 AND %14 = 'T')")
                          .arg(d.field(QStringLiteral("TpKodas")), d.field(QStringLiteral("FaktNr")),
                               d.field(QStringLiteral("FaktD")), d.field(QStringLiteral("Suma")),
                               d.field(QStringLiteral("ASuma")), d.field(QStringLiteral("BSask")),
                               d.field(QStringLiteral("MTerm")), d.from(), d.field(QStringLiteral("TPoz")))
                          .arg(d.field(QStringLiteral("VKodas")), h.field(QStringLiteral("Tpkodas")), h.from(),
                               h.field(QStringLiteral("Avans")), h.field(QStringLiteral("Tpoz")));
        // Returns are never covered on the sales side.
        if (s.sales) sql += QStringLiteral(" AND (%1 IS NULL OR %1 <> 'G')").arg(d.field(QStringLiteral("Tipas")));
        // Added last because the sales filter has to come before ORDER BY. The lists built per
        // client below inherit this order.
        sql += QStringLiteral(" ORDER BY %1, %2, %3").arg(d.field(QStringLiteral("TpKodas")),
                                                          d.field(QStringLiteral("FaktD")),
                                                          d.field(QStringLiteral("FaktNr")));
        r.q.prepare(sql);
        for (r.q.exec(); !r.q.eof(); r.q.next()) {
            OpenInvoice i;
            i.number = r.i(1);
            i.date = r.s(2);
            i.open = money(r.d(3));
            i.account = r.s(4).trimmed();
            i.term = r.s(5).trimmed().toUpper();
            invoices[r.i(0)] << i;
        }
    }
    const core::PaymentTermTypes terms(folder_);

    core::WorkProgressScope scope(progress, QStringLiteral("Prašom palaukti - skaičiuoju avansus..."),
                                  advances.size());
    qint64 n = 0;
    int nr = 0;
    for (OpenAdvance &a : advances) {
        // Counted before the account filter, so the progress reaches its total even when many
        // advances are passed over.
        if (scope.stepAndCancelled(++n)) return false;
        // With a filter set, both the advance and the invoice must have this account. Such pairs
        // need no move between accounts when written.
        if (!only.isEmpty() && a.account != only) continue;
        auto it = invoices.find(a.client);
        if (it == invoices.end()) continue;
        // Taken by reference, so the reduced open amount stays in the hash for the client's next
        // advance.
        for (OpenInvoice &i : *it) {
            if (a.left < kAdvanceCent) break;
            // An advance covers invoices of its own date or later. The dates are compared as text.
            if (i.date < a.date) continue;
            if (!only.isEmpty() && i.account != only) continue;
            const std::optional<QString> term = terms.find(i.term);
            // An invoice with no term, or with one the lookup does not know, stays in. Only a
            // known term of another kind than N shuts it out.
            if (!i.term.isEmpty() && term && *term != QLatin1String("N")) continue;
            if (i.open <= kAdvanceCent) continue;
            // The whole open amount unless it exceeds the advance left by more than a cent.
            const double amount = money(i.open - a.left > kAdvanceCent ? a.left : i.open);
            AdvanceProposal p;
            p.Nr = ++nr;
            p.Tpkodas = a.client;
            p.FaktNr = i.number;
            p.MokNr = a.number;
            p.FaktSask = i.account;
            p.MokSask = a.account;
            p.Suma = amount;
            proposals_ << p;
            i.open = money(i.open - amount);
            a.left = money(a.left - amount);
        }
    }
    return true;
}

// The other rows keep their Nr and amounts; what the removed row would have used is not passed on.
// An index outside the list is ignored.
void AdvanceCovering::removeProposal(int row) {
    if (row >= 0 && row < proposals_.size()) proposals_.removeAt(row);
}

QList<QStringList> AdvanceCovering::printRows() const {
    QList<QStringList> out;
    for (const AdvanceProposal &p : proposals_)
        out << QStringList{QString::number(p.Tpkodas), QString::number(p.FaktNr), QString::number(p.MokNr),
                           p.FaktSask, p.MokSask, QString::number(p.Suma, 'f', 2).rightJustified(15)};
    return out;
}

// Writes the pairs in the transaction of one DocumentSave. A pair that no longer fits is reported
// by its Nr in skipped and the rest go on.
AdvanceWriteResult AdvanceCovering::Uzrasyti(const std::function<void()> &beforeCommit) {
    const CoveringSide &s = side_ == SettlementSide::Sales ? kSalesCovering : kPurchaseCovering;
    AdvanceWriteResult result;
    if (proposals_.isEmpty()) return result;
    QList<AdvanceProposal> ordered = proposals_;
    // Sorts a copy, so the list shown keeps its order. The order matters when an invoice has less
    // open than proposed: the advance with the lower number is tried first.
    std::stable_sort(ordered.begin(), ordered.end(), [](const AdvanceProposal &a, const AdvanceProposal &b) {
        if (a.Tpkodas != b.Tpkodas) return a.Tpkodas < b.Tpkodas;
        if (a.FaktNr != b.FaktNr) return a.FaktNr < b.FaktNr;
        return a.MokNr < b.MokNr;
    });

    documents::DocumentSave save{QString()};
    db::Table docs(folder_, tableName(s.docs));
    docs.open();
    db::Table heads(folder_, tableName(s.heads));
    heads.open();
    db::Table links(folder_, tableName(s.links));
    links.open();
    db::Table accounts(folder_, tableName(s.accounts));
    accounts.open();
    // The links and account lines of a purchase belong to a pirkim1 header, not to the
    // purchase-book entry itself. That header is found through PKnyga, which holds the book
    // number. For sales this stays empty.
    std::optional<db::Table> purchaseHeads;
    if (!s.sales) {
        purchaseHeads.emplace(folder_, tableName(ddf::pirkim1::table_));
        purchaseHeads->open();
        purchaseHeads->setIndexFields(QStringLiteral("PKnyga"));
    }
    core::ReferenceLookups lookups(folder_);

    // What each invoice and advance has open, read inside the transaction
    // once, then kept as the run spends it.
    std::map<int, std::optional<double>> invoiceOpen;
    std::map<int, std::optional<double>> advanceLeft;
    // The lines each ledger operation gains, posted once per operation.
    std::map<int, QList<core::OperationLine>> operationLines;

    for (const AdvanceProposal &p : ordered) {
        if (!invoiceOpen.count(p.FaktNr)) {
            std::optional<double> open;
            if (docs.findKey({p.FaktNr}) && core::sourceMarkIs(docs, ddf::pard1::TPoz, "T"))
                open = money(coveringAmount(docs, QStringLiteral("Suma")) - coveringAmount(docs, QStringLiteral("ASuma")));
            invoiceOpen[p.FaktNr] = open;
        }
        if (!advanceLeft.count(p.MokNr)) {
            std::optional<double> left;
            // The pard1 and ipl1 mark names are used for both sides here, so the purchase tables
            // must share them.
            if (heads.findKey({p.MokNr}) && heads.field(QStringLiteral("Avans")).asInteger() == 1 &&
                core::sourceMarkIs(heads, ddf::ipl1::Tpoz, "T"))
                left = money(coveringAmount(heads, QStringLiteral("Suma")) - coveringAmount(heads, QStringLiteral("ASuma")));
            advanceLeft[p.MokNr] = left;
        }
        std::optional<double> &open = invoiceOpen[p.FaktNr];
        std::optional<double> &left = advanceLeft[p.MokNr];
        // Both checks come before the first write, so a skipped pair leaves no trace. The
        // dereferences below rely on proposalFits refusing an empty value.
        if (!proposalFits(false, p.Suma, open) || !proposalFits(true, p.Suma, left)) {
            result.skipped << p.Nr;
            continue;
        }
        // Lowered in memory for the pairs that follow: with 100 open, a pair of 60 leaves 40, and
        // another of 60 would then be judged against 40.
        open = money(*open - p.Suma);
        left = money(*left - p.Suma);

        // 1. The invoice: paid by the advance.
        docs.findKey({p.FaktNr});
        const QString invoiceDate = docs.field(QStringLiteral("FaktD")).asString();
        {
            core::holdSourceRecord(docs);
            db::EditGuard e(docs);
            addCoveringAmount(docs, QStringLiteral("ASuma"), p.Suma);
            addCoveringAmount(docs, QStringLiteral("Vapsuma"), p.Suma);
            addCoveringAmount(docs, QStringLiteral("AvSuma"), p.Suma);
            // Called after the sums are raised and before the post, so that amounts and mark are
            // saved as one edit.
            core::markPaid(docs, kCoveredInvoicePaid);
            e.post();
        }
        // 2. The advance: used by as much.
        heads.findKey({p.MokNr});
        {
            core::holdSourceRecord(heads);
            db::EditGuard e(heads);
            // The search for advances subtracts ASuma from Suma, so this is what keeps the used
            // part from being proposed again.
            addCoveringAmount(heads, QStringLiteral("ASuma"), p.Suma);
            addCoveringAmount(heads, QStringLiteral("AVsuma"), p.Suma);
            e.post();
        }
        // 3. The invoice header that owns the links and account lines.
        int n = p.FaktNr;
        if (!s.sales) {
            db::Table &ph = *purchaseHeads;
            if (ph.findKey({p.FaktNr})) {
                n = int(ph.field(QStringLiteral("FaktNr")).asInteger());
                core::holdSourceRecord(ph);
                db::EditGuard e(ph);
                addCoveringAmount(ph, QStringLiteral("AvSuma"), p.Suma);
                e.post();
            } else {
                ph.setIndex(QString());
                // A new header takes the book number as its own if that is free. If header 45
                // already exists for something else and the highest is 112, the new one becomes
                // 113.
                if (ph.findKey({p.FaktNr})) n = int(highestNumber(folder_, ddf::pirkim1::table_) + 1);
                db::EditGuard e(ph, db::EditGuard::Start::Insert);
                ph.field(QStringLiteral("FaktNr")).setAsInteger(n);
                ph.field(QStringLiteral("FaktD")).setValue(invoiceDate);
                ph.field(QStringLiteral("TPoz")).setAsString(QStringLiteral("T"));
                ph.field(QStringLiteral("TpKodas")).setAsInteger(p.Tpkodas);
                ph.field(QStringLiteral("TPav")).setAsString(lookups.clientField(p.Tpkodas, QStringLiteral("TPav")));
                ph.field(QStringLiteral("Suma")).setAsFloat(p.Suma);
                ph.field(QStringLiteral("AvSuma")).setAsFloat(p.Suma);
                ph.field(QStringLiteral("RPoz")).setValue(p.FaktSask);
                ph.field(QStringLiteral("PKnyg")).setAsString(QStringLiteral("T"));
                ph.field(QStringLiteral("BSask")).setAsString(p.FaktSask);
                // Ties the new header to the entry, so the next pair on the same entry finds it
                // and only raises AvSuma.
                ph.field(QStringLiteral("PKnyga")).setAsInteger(p.FaktNr);
                ph.field(QStringLiteral("Vkursas")).setAsFloat(1);
                ph.field(QStringLiteral("Vkiekis")).setAsInteger(1);
                e.post();
                // Set back for the next pair, whose lookup is again by book number.
                ph.setIndexFields(QStringLiteral("PKnyga"));
            }
        }
        // 4. The advance link.
        {
            // The rows of the invoice and advance, by the key's prefix (a
            // range per proposal would build its statement each time).
            bool found = false;
            const QVariantList pair{n, p.MokNr};
            // Walks the rows that share invoice and advance. Only a link without project, object,
            // department and item is reused, so links broken down by those keep their sums. The
            // break leaves the table on the row to be edited.
            for (bool at = links.findKey(pair); at && !links.eof() && links.keyMatches(pair); links.next()) {
                if (links.field(QStringLiteral("Projekt")).asInteger() == 0 &&
                    links.field(QStringLiteral("Objekt")).asInteger() == 0 &&
                    links.field(QStringLiteral("Pkodas")).asInteger() == 0 &&
                    links.field(QStringLiteral("Istraipsnis")).asString().trimmed().isEmpty()) {
                    found = true;
                    break;
                }
            }
            db::EditGuard e(links, found ? db::EditGuard::Start::Edit : db::EditGuard::Start::Insert);
            if (!found) {
                links.field(QStringLiteral("FaktNr")).setAsInteger(n);
                links.field(QStringLiteral("MokNr")).setAsInteger(p.MokNr);
                links.field(QStringLiteral("Projekt")).setAsInteger(0);
            }
            // Adds to a link already there: 60 stored and 40 now make 100. The three sums are then
            // set to the same value.
            const double sum = money(links.field(QStringLiteral("Suma")).asFloat() + p.Suma);
            links.field(QStringLiteral("Suma")).setAsFloat(sum);
            links.field(QStringLiteral("VSuma")).setAsFloat(sum);
            links.field(QStringLiteral("SumMokVal")).setAsFloat(sum);
            // The book number, kept beside the header number in FaktNr. AdvanceCorrections finds
            // the links of an entry by this field.
            if (!s.sales) links.field(QStringLiteral("SaskNr")).setAsInteger(p.FaktNr);
            e.post();
        }
        // 5. The amount moves from the advance account to the invoice account.
        if (p.MokSask != p.FaktSask) {
            // The opposite side, so the two lines cancel out. For a sales pair of 40, the advance
            // account gets 40 on side 1 and the invoice account 40 on side 2, with the advance
            // account named in its text.
            const int invoiceSide = s.advanceSide == 1 ? 2 : 1;
            for (const auto &[account, sapoz, text] :
                 {std::tuple<QString, int, QString>{p.MokSask, s.advanceSide, QString()},
                  std::tuple<QString, int, QString>{p.FaktSask, invoiceSide, p.MokSask}}) {
                bool found = false;
                const QVariantList line{n, account, sapoz};
                // The same search as for links: only a line without department, project and object
                // takes the amount, otherwise a new line is inserted.
                for (bool at = accounts.findKey(line); at && !accounts.eof() && accounts.keyMatches(line);
                     accounts.next())
                    if (accounts.field(QStringLiteral("Pkodas")).asInteger() == 0 &&
                        accounts.field(QStringLiteral("Projekt")).asInteger() == 0 &&
                        accounts.field(QStringLiteral("Objekt")).asInteger() == 0) {
                        found = true;
                        break;
                    }
                db::EditGuard e(accounts, found ? db::EditGuard::Start::Edit : db::EditGuard::Start::Insert);
                if (!found) {
                    accounts.field(QStringLiteral("FaktNr")).setAsInteger(n);
                    accounts.field(QStringLiteral("Bsask")).setAsString(account);
                    accounts.field(QStringLiteral("Sapoz")).setAsInteger(sapoz);
                    accounts.field(QStringLiteral("FaktD")).setValue(invoiceDate);
                    accounts.field(QStringLiteral("Otipas")).setAsString(QStringLiteral("a"));
                    accounts.field(QStringLiteral("Pkodas")).setAsInteger(0);
                }
                addCoveringAmount(accounts, QStringLiteral("Suma"), p.Suma);
                e.post();
                // The account lines are written either way; this decides only about the ledger.
                // The lines are filed under p.FaktNr and not n, because the operation is looked up
                // by the invoice or book number.
                if (writeToLedger) {
                    core::OperationLine l;
                    l.Bsask = account;
                    l.Tekstas = text;
                    l.Sapoz = sapoz;
                    l.Rdata = invoiceDate;
                    l.Suma = p.Suma;
                    operationLines[p.FaktNr] << l;
                }
            }
        }
        ++result.written;
    }

    // The invoices' operations gain their lines through the one posting path;
    // an invoice without an operation keeps only its account lines.
    if (!operationLines.empty()) {
        core::LedgerPosting posting(folder_);
        db::Table buh1(folder_, tableName(ddf::Buh1::table_));
        buh1.open(db::OpenMode::ReadOnly);
        db::Table buh2(folder_, tableName(ddf::buh2::table_));
        buh2.open(db::OpenMode::ReadOnly);
        // The range below is given as type and number, so the index has to start with these two
        // fields.
        buh2.setIndexFields(QStringLiteral("Dtip;Dnum"));
        for (const auto &[number, added] : operationLines) {
            if (!buh1.findKey({s.operationType, number})) continue;
            core::OperationHeader h;
            h.Dtip = s.operationType;
            h.Dnum = number;
            h.Otip = int(buh1.field(QStringLiteral("Otip")).asInteger());
            h.Odata = buh1.field(QStringLiteral("Odata")).asString();
            h.Rdata = buh1.field(QStringLiteral("Rdata")).asString();
            h.Koment = buh1.field(QStringLiteral("Koment")).asString();
            h.Dokumentas = buh1.field(QStringLiteral("Dokumentas")).asString();
            // The replacement is given the complete set of lines, so the stored ones are read back
            // first. Leaving them out would reduce the operation to the new lines alone.
            QList<core::OperationLine> all;
            buh2.setRange({s.operationType, number}, {s.operationType, number});
            for (buh2.first(); !buh2.eof(); buh2.next()) {
                core::OperationLine l;
                l.Bsask = buh2.field(QStringLiteral("Bsask")).asString();
                l.Tekstas = buh2.field(QStringLiteral("Tekstas")).asString();
                const qint64 dept = buh2.field(QStringLiteral("Pkodas")).asInteger();
                // Zero means no department and becomes an empty string, as the ledger line takes
                // text.
                l.Pkodas = dept != 0 ? QString::number(dept) : QString();
                l.Sapoz = int(buh2.field(QStringLiteral("Sapoz")).asInteger());
                l.Suma = buh2.field(QStringLiteral("Suma")).asFloat();
                l.Projekt = buh2.field(QStringLiteral("Projekt")).asString();
                l.Objekt = buh2.field(QStringLiteral("Objekt")).asString();
                l.Rdata = buh2.field(QStringLiteral("Rdata")).asString();
                all << l;
            }
            // Appended, not merged: two advances on one invoice add four lines, even where an
            // account repeats.
            all << added;
            posting.ReplaceOperation(h, all, core::HeaderFields::Card, true);
        }
    }
    save.commit(beforeCommit);
    // Only after the commit, so a failure before it leaves the pairs in place, while a repeated
    // call after success writes nothing twice.
    proposals_.clear();
    return result;
}

}  // namespace payments
