/*
 * Builds the buyer debt report by service in one pass over the buyers, with the invoices and
 * receipts read alongside as streams in the same buyer order. For each buyer the rows are first
 * gathered into a sorted work map, invoices before receipts because an ordinary receipt takes its
 * service from its invoice's row. The map is then walked service by service to write headings,
 * lines and totals, and the sums pass up from service to buyer to report. FillReport reads the
 * columns of both statements by position, so a change in a select list must be followed there.
 */
#include "debts/summary/services_debts.h"

#include "core/lookups/payment_term_types.h"
#include "core/work_progress.h"
#include "ddf/names.h"
#include "debts/summary/client_stream.h"
#include "platform/db/sql_keys.h"
#include "platform/db/table.h"

#include <QHash>

#include <cmath>
#include <map>
#include <tuple>

namespace debts {

namespace {

QString sn(const char *s) { return QString::fromLatin1(s); }

// Sums of doubles may miss zero by a hair, so anything up to 0.001 either way counts as nothing.
bool nonZero(double v) { return std::abs(v) > 0.001; }

QList<std::pair<QString, QVariant>> servicesBinds(const DebtSummaryParams &p) {
    const CodeRange c = clientRangeOf(p.clientRange);
    const TextRange a = accountRangeOf(p.accountRange);
    return {{QStringLiteral(":c1"), QVariant(c.from)},
            {QStringLiteral(":c2"), QVariant(c.to)},
            {QStringLiteral(":a1"), QVariant(a.from)},
            {QStringLiteral(":a2"), QVariant(a.to)},
            {QStringLiteral(":end"), QVariant(p.periodTo)}};
}

// The buyers' confirmed invoices up to the period end on the account range,
// with the number of their lines and the last line's service and amount.
detail::Statement invoicesStatement(const DebtSummaryParams &p) {
    const QString d = p.dataFolder;
    const db::SqlTable h(d, sn(ddf::pard1::table_), QStringLiteral("h"));
    const db::SqlTable m(d, sn(ddf::Mter::table_), QStringLiteral("m"));
    const db::SqlTable l(d, sn(ddf::pard2::table_), QStringLiteral("l"));
    const QString ofInvoice = l.where(sn(ddf::pard2::FaktNr), QStringLiteral("="), h.field(QStringLiteral("FaktNr")));
    // Template for one value of an invoice's last line. Service and amount are taken by two
    // subqueries with the same order, line number and then service code, so that both come from
    // the same line.
    const QString last = QStringLiteral("(SELECT %1 FROM %2 WHERE %3 ORDER BY %4 DESC, %5 DESC LIMIT 1)");
    const QString eil = l.key(QStringLiteral("EilNr")), code = l.key(QStringLiteral("PrKodas"));
    // The first arg call fills %1 to %9 and the second %10 to %16, lowest numbers first, so a
    // placeholder added in between shifts both lists. The order by buyer is what lets the stream
    // hand out one buyer's rows at a time.
    return {
        QStringLiteral(
            "SELECT %1, %2, %3, m.Tipas, %4, %5, (SELECT count(*) FROM %6 WHERE %7), %8, %9 FROM %10 "
            "LEFT JOIN %11 ON %12 WHERE %13 AND %14 = 'T' AND coalesce(%15, '') >= :a1 AND "
            "coalesce(%15, '') <= :a2 AND %3 <= :end ORDER BY %16, %2")
            .arg(h.field(QStringLiteral("TpKodas")), h.field(QStringLiteral("FaktNr")),
                 h.field(QStringLiteral("OData")), h.field(QStringLiteral("PVMSu")),
                 h.field(QStringLiteral("Avans")), l.from(), ofInvoice,
                 last.arg(l.field(QStringLiteral("PrKodas")), l.from(), ofInvoice, eil, code),
                 last.arg(l.field(QStringLiteral("PrSuma")), l.from(), ofInvoice, eil, code))
            .arg(h.from(), core::PaymentTermsSql(d, m.alias()),
                 core::PaymentTermOn(m.alias(), h.field(QStringLiteral("MTerm"))),
                 h.between(QStringLiteral("TpKodas"), QStringLiteral(":c1"), QStringLiteral(":c2")),
                 h.field(QStringLiteral("TPoz")), h.field(QStringLiteral("BSask")),
                 h.key(QStringLiteral("TpKodas"))),
        servicesBinds(p)};
}

// The buyers' confirmed receipt lines up to the period end on the account
// range; for an advance the number of its prepayment invoice's lines and the
// last line's service.
detail::Statement receiptsStatement(const DebtSummaryParams &p) {
    const QString d = p.dataFolder;
    const db::SqlTable l(d, sn(ddf::ipl2::table_), QStringLiteral("l"));
    const db::SqlTable z(d, sn(ddf::parduz2::table_), QStringLiteral("z"));
    const QString ofInvoice = z.where(sn(ddf::parduz2::Faktnr), QStringLiteral("="), l.field(QStringLiteral("FaktNr")));
    // Columns 7 and 8, the line count and the service, are null unless the receipt is an advance;
    // an ordinary receipt takes its service from the invoice it pays.
    return {QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, CASE WHEN %5 = 1 THEN (SELECT count(*) FROM %8 WHERE %9) END, "
                           "CASE WHEN %5 = 1 THEN (SELECT %10 FROM %8 WHERE %9 ORDER BY %11 DESC LIMIT 1) END FROM %12 "
                           "WHERE %13 AND %14 = 'T' AND coalesce(%15, '') <> 'M' AND coalesce(%16, '') >= :a1 AND "
                           "coalesce(%16, '') <= :a2 AND %7 <= :end ORDER BY %17, %2")
                .arg(l.field(QStringLiteral("Gkodas")), l.field(QStringLiteral("Mnum")), l.field(QStringLiteral("Faktd")),
                     l.field(QStringLiteral("FaktNr")), l.field(QStringLiteral("Avans")), l.field(QStringLiteral("Suma")),
                     l.field(QStringLiteral("Mdata")), z.from(), ofInvoice)
                .arg(z.field(sn(ddf::parduz2::Prkodas)), z.key(QStringLiteral("Eilnr")), l.from(),
                     l.between(QStringLiteral("Gkodas"), QStringLiteral(":c1"), QStringLiteral(":c2")),
                     l.field(QStringLiteral("Tpoz")), l.field(QStringLiteral("Mpoz")), l.field(QStringLiteral("Bsask")),
                     l.key(QStringLiteral("Gkodas"))),
            servicesBinds(p)};
}

// A row of the work table ASkol: by service, invoice date, invoice number,
// receipt date and receipt number.
using WorkKey = std::tuple<qint64, QString, QString, QString, qint64>;
struct WorkRow {
    // Suma is an invoice's amount or a receipt's; Asuma gathers what earlier receipts paid on that
    // invoice, and the report uses Suma less Asuma.
    double Suma = 0, Asuma = 0;
    bool Avansas = false;
};

}  // namespace

DebtsByServices::DebtsByServices(DebtSummaryParams params) : p_(std::move(params)) {}

QString DebtsByServices::periodLabel() const { return QStringLiteral("Ataskaitinis laikotarpis :  ") + p_.periodText; }

QString DebtsByServices::selectionLabel() const {
    QString t = QStringLiteral("Pirkėjai: ") + (p_.clientRange.isEmpty() ? QStringLiteral("Visi ; ") : p_.clientRange);
    if (!p_.accountRange.isEmpty()) t += QStringLiteral("    Sąsk.:   ") + p_.accountRange;
    return t;
}

QStringList DebtsByServices::statements() const { return {invoicesStatement(p_).sql, receiptsStatement(p_).sql}; }

bool DebtsByServices::FillReport(core::WorkProgress *progress) {
    rows_.clear();
    severalLines_ = false;
    const QString d = p_.dataFolder;
    const QString from = p_.periodFrom;
    const CodeRange range = clientRangeOf(p_.clientRange);
    detail::ClientStream invoices(d, invoicesStatement(p_));
    detail::ClientStream receipts(d, receiptsStatement(p_));
    detail::ClientStream clientWalk(d, detail::clientsOfRange(d, range));
    db::Table goods(d, sn(ddf::prekes::table_));
    goods.open(db::OpenMode::ReadOnly);
    QHash<qint64, QString> goodsNames;
    // Looks a service's name up once and keeps it; a code without a goods record is kept as an
    // empty name, so it is not searched again either.
    const auto goodsName = [&](qint64 code) {
        const auto it = goodsNames.constFind(code);
        if (it != goodsNames.cend()) return *it;
        const QString name = goods.findKey({code}) ? goods.field(sn(ddf::prekes::PrPav)).asString() : QString();
        goodsNames.insert(code, name);
        return name;
    };
    const auto add = [this](ServicesDebtRow r) { rows_.push_back(std::move(r)); };
    const auto empty = [this] { rows_.push_back(ServicesDebtRow{}); };
    // The balance is derived here and nowhere else: opening 100, debit 50 and credit 30 give 120.
    const auto amounts = [](ServicesDebtRow r, double o, double dt, double kr) {
        r.PradLikutis = o;
        r.Debetas = dt;
        r.Kreditas = kr;
        r.Likutis = o + dt - kr;
        return r;
    };

    core::WorkProgressScope scope(progress, QStringLiteral("Prašom palaukti - skaičiuoju ..."),
                                  detail::countClientsOfRange(d, range));
    double reportOpening = 0, reportDebit = 0, reportCredit = 0;
    qint64 done = 0;
    for (db::Query &c = clientWalk.q(); !c.eof(); c.next()) {
        // Asked before a buyer's rows are begun, so a cancelled report ends with a whole block.
        if (scope.stepAndCancelled(++done)) return false;
        const qint64 client = c.integer(0);
        const QString clientName = c.value(1).toString();
        std::map<WorkKey, WorkRow> work;
        // The invoice rows by date and number as the secondary index finds
        // them (the number without regard to case): the first in key order.
        QHash<QString, WorkKey> byInvoice;
        // The separator keeps the date and number from running into each other; lower case makes
        // the match blind to case.
        const auto invoiceKey = [](const QString &date, const QString &number) {
            return date + QLatin1Char('\x1f') + number.toLower();
        };
        // Of several rows with one date and number the smallest key wins, so the lowest service
        // code gets the receipts.
        const auto note = [&](const WorkKey &k) {
            const QString ik = invoiceKey(std::get<1>(k), std::get<2>(k));
            const auto it = byInvoice.find(ik);
            if (it == byInvoice.end() || k < *it) byInvoice.insert(ik, k);
        };

        if (invoices.at(client)) {
            for (db::Query &q = invoices.q(); invoices.of(client); q.next()) {
                const QString term = q.value(3).toString().trimmed().toUpper();
                if (term == QLatin1String("K")) continue;
                const qint64 lines = q.integer(6);
                // Only an invoice of one line belongs wholly to one service. Several lines raise
                // the flag, while an invoice without lines is passed over silently.
                if (lines > 1) {
                    severalLines_ = true;
                    continue;
                }
                if (lines == 0) continue;
                const double sign = term == QLatin1String("G") ? -1 : 1;
                // With a single line, column 8 is the whole line amount, and column 4 is added to
                // it: 100 and 21 give 121, or -121 for type G.
                const double amount = (q.value(8).toDouble() + q.value(4).toDouble()) * sign;
                // The empty receipt date and the zero number mark an invoice row, and sort it
                // before the receipts of the same invoice.
                const WorkKey k{q.integer(7), q.value(2).toString(), QString::number(q.integer(1)), QString(), 0};
                WorkRow &w = work[k];
                w.Suma += amount;
                w.Avansas = q.integer(5) == 1;
                note(k);
            }
        }
        if (receipts.at(client)) {
            for (db::Query &q = receipts.q(); receipts.of(client); q.next()) {
                const qint64 mnum = q.integer(1);
                const QString faktd = q.value(2).toString();
                const QString faktNr = q.value(3).isNull() ? QString() : QString::number(q.integer(3));
                const QString mdata = q.value(6).toString();
                double amount = q.value(5).toDouble();
                if (q.integer(4) == 1) {
                    // An earlier advance is turned negative because it goes into the opening
                    // balance, where it lowers what the buyer owes; one within the period stays
                    // positive and lands in the credit column. 500 received before the period
                    // opens at -500.
                    if (mdata < from) amount = -amount;
                    const qint64 lines = q.integer(7);
                    if (lines > 1) severalLines_ = true;
                    // The flag is raised only for several lines; an advance whose prepayment
                    // invoice has no lines drops out too.
                    if (lines != 1) continue;
                    WorkRow &w = work[WorkKey{q.integer(8), faktd, faktNr, mdata, mnum}];
                    w.Suma += amount;
                    w.Avansas = true;
                    continue;
                }
                // An ordinary receipt finds its invoice's row by the invoice
                // date and number written on its line; none: skipped as its
                // invoice was.
                const auto it = byInvoice.constFind(invoiceKey(faktd, faktNr));
                if (it == byInvoice.cend()) continue;
                if (mdata < from) {
                    // Paid before the period: it lowers the invoice itself, so 121 with 21 paid
                    // earlier enters the report as 100.
                    work[*it].Asuma += amount;
                    continue;
                }
                // A receipt of the period keeps a row of its own, placed under the service of its
                // invoice.
                WorkRow &w = work[WorkKey{std::get<0>(*it), faktd, faktNr, mdata, mnum}];
                w.Suma += amount;
                w.Avansas = false;
            }
        }
        if (work.empty()) continue;

        // The buyer's block.
        add(ServicesDebtRow{QString::number(client), clientName, {}, {}, {}, {}, QStringLiteral("..."), 2});
        empty();
        double clientOpening = 0, clientDebit = 0, clientCredit = 0;
        bool anyLine = false;
        // The outer loop has no step of its own: the inner one moves the shared iterator to the
        // first row of the next service.
        for (auto it = work.cbegin(); it != work.cend();) {
            const qint64 service = std::get<0>(it->first);
            const QString name = goodsName(service);
            double opening = 0, debit = 0, credit = 0, advance = 0;
            bool headed = false;
            for (; it != work.cend() && std::get<0>(it->first) == service; ++it) {
                const QString &faktd = std::get<1>(it->first), &tfaktnr = std::get<2>(it->first),
                              &mdata = std::get<3>(it->first);
                const qint64 mnum = std::get<4>(it->first);
                const double amount = it->second.Suma - it->second.Asuma;
                // A row settled to nothing is dropped before the heading, so a service with only
                // such rows gets no heading.
                if (!nonZero(amount)) continue;
                if (!headed) {
                    add(ServicesDebtRow{QString::number(service), name, {}, {}, {}, {}, QStringLiteral(".."), 1});
                    headed = true;
                    anyLine = true;
                }
                const bool receipt = mnum != 0;
                const QString date = receipt ? mdata : faktd;
                // Earlier advances do not get lines of their own; they are summed into the one
                // advance line written after the service's rows.
                if (it->second.Avansas && date < from) {
                    advance += amount;
                    continue;
                }
                ServicesDebtRow line;
                line.Pavadinimas = date + QStringLiteral("    ") + (receipt ? QString::number(mnum) : tfaktnr);
                // What is still dated before the period here is an ordinary invoice, since earlier
                // receipts went into Asuma and earlier advances were taken out above.
                if (date < from) {
                    line.PradLikutis = amount;
                    opening += amount;
                } else if (receipt) {
                    line.Kreditas = amount;
                    credit += amount;
                } else {
                    line.Debetas = amount;
                    debit += amount;
                }
                add(line);
            }
            if (nonZero(advance)) {
                ServicesDebtRow a;
                a.Pavadinimas = QStringLiteral("Avanso likutis");
                a.PradLikutis = advance;
                add(a);
                // The total's opening thus holds earlier invoices less earlier advances: 300 and
                // -500 give -200.
                opening += advance;
            }
            if (nonZero(opening) || nonZero(debit) || nonZero(credit)) {
                ServicesDebtRow total;
                total.Pavadinimas = QStringLiteral("IŠ VISO: ") + name;
                total.step = 2;
                add(amounts(total, opening, debit, credit));
                empty();
                // Sums go up only together with a written total, so the buyer's total agrees with
                // the service totals shown above it.
                clientOpening += opening;
                clientDebit += debit;
                clientCredit += credit;
            }
        }
        if (anyLine && (nonZero(clientOpening) || nonZero(clientDebit) || nonZero(clientCredit))) {
            ServicesDebtRow total;
            total.Pavadinimas = QStringLiteral("IŠ VISO: ") + clientName;
            total.step = 2;
            add(amounts(total, clientOpening, clientDebit, clientCredit));
            empty();
            reportOpening += clientOpening;
            reportDebit += clientDebit;
            reportCredit += clientCredit;
        }
    }
    // Written for a finished report even when no buyer had rows, with zero amounts.
    ServicesDebtRow total;
    total.Pavadinimas = QStringLiteral("IŠ VISO:");
    total.step = 2;
    add(amounts(total, reportOpening, reportDebit, reportCredit));
    return true;
}

}  // namespace debts
