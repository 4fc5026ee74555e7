/*
 * Pairs overpaid documents with unpaid ones of the same client and account, then writes the pairs
 * as settlement documents whose lines add up to zero. The search reads confirmed documents into
 * groups and spends each group's overpayments on its debts in date order, leaving the pairs in
 * proposals_. The write sorts those pairs by client, checks each one against the stored amounts
 * and makes one head, one ledger operation and one set of lines per client. proposals_ is the link
 * between the two steps: a new search empties it at the start, the write only after its commit.
 */
#include "payments/settlement/overpaid_covering.h"

#include "core/clock.h"
#include "core/ledger/ledger_posting.h"
#include "core/lookups/reference_lookups.h"
#include "core/session_state.h"
#include "core/work_progress.h"
#include "ddf/rows/ipl1.h"
#include "documents/document_save.h"
#include "payments/paid_amounts.h"
#include "payments/payment_internal.h"
#include "payments/settlement/settlement_common.h"
#include "platform/db/date_text.h"
#include "platform/db/sql_keys.h"

#include <cmath>
#include <map>

namespace payments {

using namespace detail;

namespace {

// Below one cent, so a remainder left by floating point arithmetic counts as settled while a real
// difference of 0.01 still counts as open.
constexpr double kSettledCent = 0.009;

// A document of the side as the search reads it.
struct OverpaidDoc {
    int client = 0;
    int number = 0;
    QString text;
    double sum = 0;
    double paid = 0;
    QString date;
    QString account;
    bool unpaidKind = true;  // on the sales side only invoices without a Tipas count as unpaid
    // Negative when overpaid: a sum of 100 with 130 paid gives -30. Positive is a debt.
    double open() const { return sum - paid; }
};

}  // namespace

OverpaidCovering::OverpaidCovering(const QString &dataFolder, SettlementSide side)
    : folder_(dataFolder), side_(side) {}

QString OverpaidCovering::caption() const { return QStringLiteral("Permokėtų dokumentų padengimas"); }

bool OverpaidCovering::FindOverpaid(core::WorkProgress *progress,
                                    const std::function<void(const QString &)> &recalculate) {
    const bool sales = side_ == SettlementSide::Sales;
    proposals_.clear();
    // Must come before the query below, because the search judges documents by their stored ASuma.
    if (!companyType1 && recalculate)
        recalculate(sales ? QStringLiteral("Pardavimai") : QStringLiteral("Pirkimai"));

    // Every confirmed document in the base currency that is not settled, in
    // the order client, account, date: one statement, grouped as it is read.
    QList<QList<OverpaidDoc>> groups;
    {
        Rows r(folder_);
        const db::SqlTable d(folder_, tableName(sales ? ddf::pard1::table_ : ddf::pirknyg1::table_),
                             QStringLiteral("d"));
        const QString text = sales ? d.field(QStringLiteral("FaktNr")) : d.field(QStringLiteral("TFaktNr"));
        // Purchases select a constant NULL, so both sides return eight columns and the reading
        // loop can use the same positions.
        const QString kind = sales ? d.field(QStringLiteral("Tipas")) : QStringLiteral("NULL");
        const QString sum = QStringLiteral("COALESCE(%1, 0)").arg(d.field(QStringLiteral("Suma")));
        const QString paid = QStringLiteral("COALESCE(%1, 0)").arg(d.field(QStringLiteral("ASuma")));
        // The 0.009 repeats kSettledCent and has to change with it. Sorting by client and account
        // puts the documents of one group next to each other, which the grouping below relies on;
        // date and then number decide who gives and who is covered first.
        r.q.prepare(QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8 FROM %9 WHERE %10 = 'T' AND "
                                   "(%11 = 0 OR %11 IS NULL) AND abs(%4 - %5) > 0.009 "
                                   "ORDER BY %1, %7, %6, %2")
                        .arg(d.field(QStringLiteral("TpKodas")), d.field(QStringLiteral("FaktNr")), text, sum, paid,
                             d.field(QStringLiteral("FaktD")), d.field(QStringLiteral("BSask")), kind, d.from(),
                             d.field(QStringLiteral("TPoz")), d.field(QStringLiteral("VKodas"))));
        for (r.q.exec(); !r.q.eof(); r.q.next()) {
            OverpaidDoc doc;
            doc.client = r.i(0);
            doc.number = r.i(1);
            doc.text = r.s(2).trimmed();
            doc.sum = r.d(3);
            doc.paid = r.d(4);
            doc.date = r.s(5);
            doc.account = r.s(6).trimmed();
            doc.unpaidKind = !sales || r.v(7).isNull() || r.s(7).trimmed().isEmpty();
            // Only the last group is compared, so a new one starts as soon as client or trimmed
            // account changes. A group is never empty, which makes first() valid here.
            if (groups.isEmpty() || groups.last().first().client != doc.client ||
                groups.last().first().account != doc.account)
                groups.append(QList<OverpaidDoc>());
            groups.last().append(doc);
        }
    }

    // Counts overpaid documents later than dateLimit too, since the loop below steps the progress
    // for those as well.
    qint64 overpaidCount = 0;
    for (const QList<OverpaidDoc> &g : groups)
        for (const OverpaidDoc &d : g) overpaidCount += d.open() < -kSettledCent ? 1 : 0;
    core::WorkProgressScope scope(progress, QStringLiteral("Prašom palaukti - skaičiuoju dokumentus..."),
                                  overpaidCount);
    const int limit = [&] {
        bool ok = false;
        const int n = countLimit.trimmed().toInt(&ok);
        return ok ? n : 150;
    }();

    qint64 stepped = 0;
    int groupCount = 0;
    int nr = 0;
    for (const QList<OverpaidDoc> &g : groups) {
        QList<OverpaidDoc> over;
        QList<OverpaidDoc> under;
        for (const OverpaidDoc &d : g) {
            // Dates are compared as text, which follows the calendar for the yyyy.mm.dd form. The
            // limit applies to overpaid documents only; debts of a later date still take part.
            if (d.open() < -kSettledCent) {
                // Company type 1 counts only documents up to the date edit.
                if (!companyType1 || d.date <= dateLimit) over << d;
                else if (scope.stepAndCancelled(++stepped)) return false;
            } else if (d.open() > kSettledCent && d.unpaidKind) {
                // A sales invoice with a Tipas is never offered as a debt, though when overpaid it
                // can still give its surplus.
                under << d;
            }
        }
        if (over.isEmpty()) continue;
        if (under.isEmpty()) {
            // Nothing can be covered in this group, but its overpaid documents still move the
            // progress and give the user a chance to cancel.
            for (int i = 0; i < over.size(); ++i)
                if (scope.stepAndCancelled(++stepped)) return false;
            continue;
        }
        // Only groups having both overpayments and debts count. With a limit of 3 the fourth such
        // group ends the search, and true is returned because this is not a cancel.
        if (companyType1 && ++groupCount > limit) return true;
        QList<double> debt;
        for (const OverpaidDoc &u : under) debt << money(u.open());
        // Kept outside the loop over overpaid documents, so the next one continues at the debt
        // where the previous one stopped, with debt[] holding what is left of it.
        int j = 0;
        for (const OverpaidDoc &o : over) {
            if (scope.stepAndCancelled(++stepped)) return false;
            double left = money(std::fabs(o.open()));
            while (left > kSettledCent && j < under.size()) {
                const OverpaidDoc &u = under[j];
                // A debt used up, and on the purchase side the overpaid entry's
                // own number and date, are passed over.
                if (debt[j] <= kSettledCent || (!sales && u.text == o.text && u.date == o.date)) {
                    ++j;
                    continue;
                }
                // Takes the smaller of the two remainders. An overpayment of 30 against debts of
                // 20 and 50 gives proposals of 20 and 10; the second debt keeps 40 for the next
                // overpaid document.
                const double amount = left <= debt[j] ? left : debt[j];
                OverpaidProposal p;
                p.Nr = ++nr;
                p.Tpkodas = o.client;
                p.FaktNr1 = o.number;
                p.FaktNr2 = u.number;
                p.TFaktNr1 = o.text;
                p.TFaktNr2 = u.text;
                p.Suma = money(amount);
                p.Data1 = o.date;
                p.Data2 = u.date;
                p.account = o.account;
                proposals_ << p;
                left = money(left - amount);
                debt[j] = money(debt[j] - amount);
                if (debt[j] <= kSettledCent) ++j;
            }
            // The group's debts are used up, so its remaining overpaid documents get no proposal.
            if (j >= under.size()) break;
        }
    }
    return true;
}

void OverpaidCovering::removeProposal(int row) {
    // An index outside the list, such as -1 for no selection, changes nothing.
    if (row >= 0 && row < proposals_.size()) proposals_.removeAt(row);
}

OverpaidWriteResult OverpaidCovering::Uzrasyti(const std::function<void()> &beforeCommit) {
    const bool sales = side_ == SettlementSide::Sales;
    OverpaidWriteResult result;
    if (proposals_.isEmpty()) return result;
    const char *docTable = sales ? ddf::pard1::table_ : ddf::pirknyg1::table_;
    const char *headTable = sales ? ddf::ipl1::table_ : ddf::mok1::table_;
    const char *lineTable = sales ? ddf::ipl2::table_ : ddf::mok2::table_;
    const PaidSide paidSide = sales ? PaidSide::Receipt : PaidSide::Payment;
    const int operationType = sales ? 3 : 5;
    // Only company type 1 with a filled dateLimit sets the settlement date itself. The head's
    // Kdata is today's date in either case.
    const QString date = companyType1 && !dateLimit.trimmed().isEmpty() ? dateLimit.trimmed()
                                                                          : db::dateToText(core::today());

    // The proposals by client, each client's in the order of its overpaid documents.
    QList<OverpaidProposal> ordered = proposals_;
    // Gathers each client's pairs into one run, which the loop below needs to make a single
    // document per client. The sort is stable, so pairs of the same overpaid document keep the
    // order the search gave them.
    std::stable_sort(ordered.begin(), ordered.end(), [](const OverpaidProposal &a, const OverpaidProposal &b) {
        return a.Tpkodas != b.Tpkodas ? a.Tpkodas < b.Tpkodas : a.FaktNr1 < b.FaktNr1;
    });

    documents::DocumentSave save{QString()};
    db::Table docs(folder_, tableName(docTable));
    docs.open();
    const int method = firstPaymentMethod(folder_);
    core::ReferenceLookups lookups(folder_);
    core::LedgerPosting posting(folder_);
    PaidAmounts paid(folder_);
    QList<qint64> written;

    // What each document has left to give or take, read inside the
    // transaction: the pairs of a run share documents.
    std::map<int, double> openOf;
    // Reads a document once and afterwards answers from openOf. The paid amounts are raised only
    // after all of a client's pairs are checked, so reading the table again would show the old
    // amount and let two pairs take the same money. A missing or unconfirmed document gives
    // nothing.
    const auto openNowOf = [&](int number) -> std::optional<double> {
        const auto it = openOf.find(number);
        if (it != openOf.end()) return it->second;
        if (!docs.findKey({number}) || docs.field(QStringLiteral("TPoz")).asString().trimmed() != QLatin1String("T"))
            return std::nullopt;
        const double open = money(docs.field(QStringLiteral("Suma")).asFloat() - docs.field(QStringLiteral("ASuma")).asFloat());
        openOf[number] = open;
        return open;
    };

    for (int i = 0; i < ordered.size();) {
        const int client = ordered[i].Tpkodas;
        int end = i;
        while (end < ordered.size() && ordered[end].Tpkodas == client) ++end;

        // The lines of this client's settlement: one per document, amounts summed.
        struct Line {
            int number = 0;
            QString text;
            QString date;
            double amount = 0;
        };
        QList<Line> lines;
        // Merges amounts by document number: pairs of 20 and 10 from one overpaid document become
        // a single line of -30 beside the debts' lines of 20 and 10.
        const auto addLine = [&](int number, const QString &text, const QString &docDate, double amount) {
            for (Line &l : lines)
                if (l.number == number) {
                    l.amount = money(l.amount + amount);
                    return;
                }
            lines << Line{number, text, docDate, amount};
        };
        for (int k = i; k < end; ++k) {
            const OverpaidProposal &p = ordered[k];
            const std::optional<double> over = openNowOf(p.FaktNr1);
            const std::optional<double> debt = openNowOf(p.FaktNr2);
            // The overpaid document is a credit its proposals set off.
            if (!proposalFits(true, p.Suma, over ? std::optional<double>(-*over) : std::nullopt) ||
                !proposalFits(false, p.Suma, debt)) {
                result.skipped << p.Nr;
                continue;
            }
            // Both balances move towards zero. With -30 and 50 open and 20 taken they become -10
            // and 30, and the next pair sharing either document is checked against those.
            openOf[p.FaktNr1] = money(*over + p.Suma);
            openOf[p.FaktNr2] = money(*debt - p.Suma);
            addLine(p.FaktNr1, p.TFaktNr1, p.Data1, -p.Suma);
            addLine(p.FaktNr2, p.TFaktNr2, p.Data2, p.Suma);
        }
        // Has to move on before the continue below, or a client whose pairs were all skipped would
        // be visited forever. Such a client gets no document and uses up no number.
        i = end;
        if (lines.isEmpty()) continue;

        // Taken anew for each client, after the previous client's head has been posted, so the
        // numbers of one run follow each other.
        const qint64 number = highestNumber(folder_, headTable) + 1;
        const QString name = lookups.clientField(client, QStringLiteral("TPav"));
        {
            ddf::rows::ipl1 h;
            h.Mnum = int(number);
            h.Mbud = method;
            h.Mdata = date;
            h.Odata = date;
            h.Tpkodas = client;
            h.Tpoz = QStringLiteral("T");
            h.Tpav = name;
            // The head's total is zero because every accepted pair adds the same amount once with
            // minus and once with plus.
            h.Suma = 0;
            h.Vkodas = 0;
            h.Dvieta = core::session().userId;
            h.Kdata = db::dateToText(core::today());
            h.Vkursas = 1;
            h.VSuma = 0;
            h.BuhPoz = true;
            db::Table t(folder_, tableName(headTable));
            t.open();
            db::EditGuard row(t, db::EditGuard::Start::Insert);
            h.write(t);
            // The head row type is that of the sales table and serves both sides; Ipoz is set
            // separately, for purchases only.
            if (!sales) t.field(QStringLiteral("Ipoz")).setAsString(QStringLiteral("T"));
            row.post();
        }
        core::OperationHeader header;
        // The operation carries the head's number, with type 3 for sales and 5 for purchases, so
        // the two stay matched.
        header.Dtip = operationType;
        header.Dnum = int(number);
        header.Odata = date;
        header.Rdata = date;
        header.Koment = (QString::number(client) + QStringLiteral("  ") + name).left(255);
        posting.ReplaceOperation(header, {}, core::HeaderFields::Posting);

        PaidDocument doc;
        doc.side = paidSide;
        doc.number = number;
        doc.client = client;
        db::Table stored(folder_, tableName(lineTable));
        stored.open();
        for (const Line &l : lines) {
            PaidLine pl;
            pl.Mnum = int(number);
            pl.Mbud = method;
            pl.Pnum = QStringLiteral("0");
            pl.Gkodas = client;
            pl.FaktNr = l.number;
            pl.TfaktNr = l.text;
            pl.Faktd = l.date;
            pl.Mdata = date;
            pl.Tpoz = QStringLiteral("T");
            pl.Suma = l.amount;
            pl.VSuma = l.amount;
            pl.SumDokVal = l.amount;
            {
                db::EditGuard row(stored, db::EditGuard::Start::Insert);
                pl.write(stored);
                row.post();
            }
            // Carries the signed line over to the document's paid amount: the minus line lowers it
            // on the overpaid document, the plus line raises it on the debt.
            paid.add(doc, pl);
        }
        written << number;
    }
    save.commit(beforeCommit);
    result.documents = written;
    // Reached only after the commit, so a throw leaves the list for another try. Skipped pairs are
    // cleared too and remain known only by their Nr in the result.
    proposals_.clear();
    return result;
}

}  // namespace payments
