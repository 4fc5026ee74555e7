/*
 * Compares what each contract is worth with what was invoiced and paid under it, client by client.
 * esContracts reads the chosen contracts with their versions; the invoices, the money lines on
 * them and the advances are then each loaded whole into hashes, so the walk in
 * BuildExecutionSummary only looks things up. That walk relies on the contracts being ordered by
 * client. EsRows builds the row texts, EsTotals carries the sums from contract to client to grand
 * total, and `form` (0 to 3) sets how much detail is listed. The sheet and CSV writers print the
 * finished rows.
 */
#include "contracts/reports/execution_summary.h"

#include "core/clock.h"
#include "core/dates.h"
#include "core/lookups/payment_term_types.h"
#include "core/rounding.h"
#include "core/text_helpers.h"
#include "core/work_progress.h"
#include "ddf/names.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/excel/workbook.h"
#include "platform/text/delimited.h"

#include <QDate>
#include <QHash>

#include <cmath>

namespace contracts {

namespace {

QString esName(const char *n) { return QString::fromLatin1(n); }
// Gives the bare "alias.field" text for the typed value-list conditions, so a query using them has
// to declare its tables under the same aliases.
QString esPlain(const char *alias, const char *f) { return QString::fromLatin1(alias) + QLatin1Char('.') + esName(f); }
// Text that is empty or not a date gives an invalid QDate, which esContractAmount tests for before
// using it.
QDate esDate(const QString &text) { return QDate::fromString(text.trimmed(), QStringLiteral("yyyy.MM.dd")); }
// A contract number in a text field ("12", " 12"); 0 when none.
int esNumber(const QVariant &v) { return v.toString().trimmed().toInt(); }

// One version of a contract, the first one (Pakeitimas 0) included. Tipas does not come from the
// version's own row but from the base row, so it is the same in all versions of a contract.
struct EsVersion {
    int Pakeitimas = 0;
    bool Tipas = false;
    double VSuma = 0;
    int Period = 0, KuriMenesi = 0;
    QString SkaicNuoData, IkiData, NuoData;
};

// The descriptive fields come from the base row, while `versions` holds all versions in rising
// Pakeitimas order. esContractAmount depends on that order to find where each version ends.
struct EsContract {
    int PirkPard = 0, Numeris = 0, Klientas = 0, VKodas = 0;
    QString Data, SutNumeris, TPav;
    double VSuma = 0, Kursas = 0;  // the base row's; Kursas 0: no rate
    QList<EsVersion> versions;
};

struct EsInvoice {
    int FaktNr = 0, VKodas = 0, PKnyga = 0;
    QString FaktD, number, account;  // number: FaktNr, or the supplier's for purchases
    double amount = 0;               // the contract's share, VAT included
    double whole = 0;                // purchases: Suma + PVMsu
    bool returned = false;           // a "G" payment term
};

// Both readers fill this by position, so changing the order of the fields means changing their
// initialisers too.
struct EsMoney {
    int Mnum = 0, VKodas = 0;
    QString Mdata, account;
    double Suma = 0;
};

// Invoices per client and contract number, in the client's invoice order.
using EsKey = quint64;
// Puts the client in the upper 32 bits and the contract number in the lower: client 1 and number
// 12 give 4294967308. The casts through quint32 keep a negative number from spreading its sign
// bits into the client's half.
EsKey esKey(int client, int number) { return (quint64(quint32(client)) << 32) | quint32(number); }

// The contracts' base rows chosen by the typed codes, each bound.
void esContractConditions(const ExecutionSummaryParams &p, core::SqlLines *sql) {
    // Expects the contracts under alias `b` and the clients under `c`. Each call appends to the
    // same SqlLines, which carries the bound values along with the text.
    core::AppendValueListCondition(esPlain("b", ddf::sutart1::Klientas), p.clients, QString(), sql);
    core::AppendValueListCondition(esPlain("b", ddf::sutart1::Asmuo), p.person, QString(), sql);
    core::AppendValueListCondition(esPlain("b", ddf::sutart1::Rusis), p.kind, QString(), sql);
    core::AppendValueListCondition(esPlain("b", ddf::sutart1::VKodas), p.currency, QString(), sql);
    core::AppendValueListCondition(esPlain("b", ddf::sutart1::Padalinys), p.department, QString(), sql);
    core::AppendValueListCondition(esPlain("b", ddf::sutart1::Numeris), p.contract, QString(), sql);
    core::AppendValueListCondition(esPlain("c", ddf::Pirktiek::PTKat), p.category, QString(), sql);
}

// The documents' client (and its category) as the contracts' are chosen;
// one client code on the client's index.
void esClientConditions(const ExecutionSummaryParams &p, const db::SqlTable &table, const char *clientField,
                        core::SqlLines *sql) {
    bool single = false;
    // The whole text has to parse as one number to take the direct comparison; a range or a list
    // fails the parse and goes through the value-list condition instead.
    const qint64 code = p.clients.trimmed().toLongLong(&single);
    if (single) {
        // A parsed number, no typed text.
        sql->lines << QStringLiteral(" AND ") + table.where(esName(clientField), QStringLiteral("="), QString::number(code));
    } else {
        core::AppendValueListCondition(esPlain(table.alias().toLatin1().constData(), clientField), p.clients, QString(), sql);
    }
    core::AppendValueListCondition(esPlain("c", ddf::Pirktiek::PTKat), p.category, QString(), sql);
}

QString esClientJoin(const QString &folder, const QString &clientField) {
    // The left join keeps a document whose client has no record of its own. The alias `c` is what
    // the category condition refers to, so this join has to be part of every query that uses it.
    if (clientField.isEmpty()) return {};
    const db::SqlTable c(folder, esName(ddf::Pirktiek::table_), QStringLiteral("c"));
    return QStringLiteral(" LEFT JOIN %1 ON %2")
        .arg(c.from(), c.where(esName(ddf::Pirktiek::Tpkodas), QStringLiteral("="), clientField));
}

QList<EsContract> esContracts(const QString &folder, const ExecutionSummaryParams &p) {
    const db::SqlTable b(folder, esName(ddf::sutart1::table_), QStringLiteral("b"));
    const db::SqlTable v(folder, esName(ddf::sutart1::table_), QStringLiteral("v"));
    const db::SqlTable k(folder, esName(ddf::vkursas::table_), QStringLiteral("k"));
    const db::SqlTable c(folder, esName(ddf::Pirktiek::table_), QStringLiteral("c"));
    const auto bf = [&b](const char *f) { return b.field(esName(f)); };
    const auto vf = [&v](const char *f) { return v.field(esName(f)); };
    core::SqlLines sql;
    // The reads below go by column position: 0 to 7 come from the base row, its rate and its
    // client, 8 to 15 from the version. The eighth placeholder of the second line holds two
    // fields, the base row's Tipas and PirkPard, which become columns 16 and 17. A field added
    // anywhere but at the end shifts everything after it.
    sql.lines << QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8, %9, ")
                     .arg(bf(ddf::sutart1::Numeris), bf(ddf::sutart1::Klientas), bf(ddf::sutart1::Data),
                          bf(ddf::sutart1::VKodas), bf(ddf::sutart1::SutNumeris), bf(ddf::sutart1::VSuma),
                          k.field(esName(ddf::vkursas::Kursas)), c.field(esName(ddf::Pirktiek::TPav)),
                          vf(ddf::sutart1::Pakeitimas))
              << QStringLiteral("%1, %2, %3, %4, %5, %6, %7, %8 FROM %9")
                     .arg(vf(ddf::sutart1::Tipas), vf(ddf::sutart1::VSuma), vf(ddf::sutart1::Period),
                          vf(ddf::sutart1::KuriMenesi), vf(ddf::sutart1::SkaicNuoData), vf(ddf::sutart1::IkiData),
                          vf(ddf::sutart1::NuoData), bf(ddf::sutart1::Tipas) + QStringLiteral(", ") + bf(ddf::sutart1::PirkPard),
                          b.from())
              << QStringLiteral(" JOIN %1 ON %2 AND %3")
                     .arg(v.from(), v.where(esName(ddf::sutart1::PirkPard), QStringLiteral("="), bf(ddf::sutart1::PirkPard)),
                          v.where(esName(ddf::sutart1::Numeris), QStringLiteral("="), bf(ddf::sutart1::Numeris)))
              << QStringLiteral(" LEFT JOIN %1 ON %2 AND %3")
                     .arg(k.from(), k.where(esName(ddf::vkursas::Kodas), QStringLiteral("="), bf(ddf::sutart1::VKodas)),
                          k.where(esName(ddf::vkursas::Data), QStringLiteral("="), bf(ddf::sutart1::Data)))
              << esClientJoin(folder, bf(ddf::sutart1::Klientas))
              // Contracts only (orders are kinds 2 and 3); the side is 0 or 1, no typed text.
              << QStringLiteral(" WHERE %1 AND %2 AND (%3 = %4 OR COALESCE(%5, 0) <> 0)")
                     .arg(b.between(esName(ddf::sutart1::PirkPard), QStringLiteral("0"), QStringLiteral("1")),
                          b.where(esName(ddf::sutart1::Pakeitimas), QStringLiteral("="), QStringLiteral("0")),
                          bf(ddf::sutart1::PirkPard), QString::number(p.side == 1 ? 1 : 0), bf(ddf::sutart1::PozymisBendra));
    // Unless settled contracts are wanted too, only those whose Atsiskaityta is 0 or NULL stay in.
    if (!p.settledToo) sql.lines << QStringLiteral(" AND COALESCE(%1, 0) = 0").arg(bf(ddf::sutart1::Atsiskaityta));
    esContractConditions(p, &sql);
    // This order does two jobs: it keeps a client's contracts together for the summary, and it
    // keeps a contract's versions together and rising for the grouping below.
    sql.lines << QStringLiteral(" ORDER BY %1, %2, %3, %4, %5")
                     .arg(bf(ddf::sutart1::Klientas), bf(ddf::sutart1::Data), bf(ddf::sutart1::Numeris),
                          bf(ddf::sutart1::PirkPard), vf(ddf::sutart1::Pakeitimas));
    db::Query q(folder);
    core::PrepareWithBinds(q, sql);
    QList<EsContract> out;
    for (q.exec(); !q.eof(); q.next()) {
        const int number = int(q.integer(0)), client = int(q.integer(1));
        const QString date = q.value(2).toString().trimmed();
        const int side = int(q.integer(17));
        // A new contract starts as soon as one of these four values changes; otherwise the row is
        // a further version of the last contract. The side is compared as well, because a contract
        // common to both sides can carry the same number as one of the other side.
        if (out.isEmpty() || out.last().Numeris != number || out.last().PirkPard != side || out.last().Klientas != client ||
            out.last().Data != date) {
            EsContract c;
            c.PirkPard = side;
            c.Numeris = number;
            c.Klientas = client;
            c.Data = date;
            c.VKodas = int(q.integer(3));
            c.SutNumeris = q.value(4).toString().trimmed();
            c.VSuma = q.real(5);
            c.Kursas = q.real(6);
            c.TPav = q.value(7).toString().trimmed();
            out << c;
        }
        EsVersion v;
        v.Pakeitimas = int(q.integer(8));
        // Whether it bills by periods is the contract's: its first version's.
        v.Tipas = q.integer(16) != 0;
        v.VSuma = q.real(10);
        v.Period = int(q.integer(11));
        v.KuriMenesi = int(q.integer(12));
        v.SkaicNuoData = q.value(13).toString().trimmed();
        v.IkiData = q.value(14).toString().trimmed();
        v.NuoData = q.value(15).toString().trimmed();
        out.last().versions << v;
    }
    return out;
}

// What the contract is worth today: a periodic contract its due periods,
// each version's by its own amount up to the day before the newer one bills;
// any other contract its amount.
double esContractAmount(const EsContract &c, bool inCurrency) {
    // Currency code 0 needs no conversion, and in currency mode amounts stay as stored. Otherwise
    // the amount is multiplied by the rate and rounded to cents, so 100 at 1.25 becomes 125.00; a
    // missing rate counts as 1.
    const auto converted = [&](double amount) {
        if (c.VKodas == 0 || inCurrency) return amount;
        return core::RoundToDecimals(2, amount * (c.Kursas == 0 ? 1 : c.Kursas));
    };
    // A contract that does not bill by periods is worth its base row's amount, whatever its later
    // versions say.
    if (c.versions.isEmpty() || !c.versions.first().Tipas) return converted(c.VSuma);
    const QDate today = core::today();
    double sum = 0;
    for (int i = 0; i < c.versions.size(); ++i) {
        const EsVersion &v = c.versions.at(i);
        const QDate start = esDate(v.SkaicNuoData);
        // A version without a valid billing start, or one that starts after today, adds nothing.
        if (!start.isValid() || start > today) continue;
        QDate end = esDate(v.IkiData);
        // An open or future end is cut to today, so only periods due by now are counted.
        if (!end.isValid() || end > today) end = today;
        if (i + 1 < c.versions.size()) {
            const EsVersion &next = c.versions.at(i + 1);
            // The next version's billing start closes this one, or its NuoData when that start is
            // empty. If version 0 runs from 2024.01.01 and version 1 bills from 2024.04.01,
            // version 0 ends on 2024.03.31 and no day belongs to both.
            const QDate boundary = esDate(!next.SkaicNuoData.isEmpty() ? next.SkaicNuoData : next.NuoData);
            if (boundary.isValid() && boundary.addDays(-1) < end) end = boundary.addDays(-1);
        }
        const int n = core::CountDuePeriods(v.Period, v.KuriMenesi, start, end, start);
        // The amount of one period is converted and rounded first and then multiplied, so three
        // periods of 33.33 give 99.99. A count of zero or less is ignored.
        if (n > 0) sum += n * converted(v.VSuma);
    }
    return sum;
}

// Each confirmed invoice's share of each contract its lines name (the line
// amounts raised by their VAT rates), in the client's invoice order.
QHash<EsKey, QList<EsInvoice>> esInvoices(const QString &folder, const ExecutionSummaryParams &p) {
    // One function serves both sides: the tables change with the side, but most fields are named
    // through pard1 and pard2, so the purchase tables have to use the same names for them.
    const bool purchases = p.side == 1;
    const db::SqlTable i(folder, esName(purchases ? ddf::pirkim1::table_ : ddf::pard1::table_), QStringLiteral("i"));
    const db::SqlTable j(folder, esName(purchases ? ddf::pirkim2::table_ : ddf::pard2::table_), QStringLiteral("j"));
    const db::SqlTable t(folder, esName(ddf::pvm::table_), QStringLiteral("t"));
    const db::SqlTable m(folder, esName(ddf::Mter::table_), QStringLiteral("m"));
    const db::SqlTable n(folder, esName(ddf::pirknyg1::table_), QStringLiteral("n"));
    const auto f = [&i](const char *name) { return i.field(esName(name)); };
    const QString client = f(ddf::pard1::TpKodas);
    const QString line = p.inCurrency ? j.field(esName(ddf::pard2::Vsuma)) : j.field(esName(ddf::pard2::PrSuma));
    // Adds the VAT to each line before summing: 100 at 21 % becomes 121, and a line without a
    // matching VAT code counts with 0 %. Writing 100.0 keeps the division from being done in whole
    // numbers.
    const QString share = QStringLiteral("SUM(%1 * (1 + COALESCE(%2, 0) / 100.0))").arg(line, t.field(esName(ddf::pvm::PVMPr1)));
    core::SqlLines sql;
    // Purchases: every line, so that an invoice naming the contract only in
    // its header is there too.
    sql.lines << QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8, ")
                     .arg(client, f(ddf::pard1::FaktNr), f(ddf::pard1::FaktD),
                          j.field(esName(ddf::pard2::Sutartis)), share, f(ddf::pard1::VKodas),
                          m.field(esName(ddf::Mter::Tipas)),
                          purchases ? n.field(esName(ddf::pirknyg1::BSask)) : f(ddf::pard1::BSask))
              << (purchases
                      ? QStringLiteral("%1, %2, %3, %4, %5")
                            .arg(f(ddf::pirkim1::TFaktNr), f(ddf::pirkim1::PKnyga),
                                 f(ddf::pirkim1::Sutartis),
                                 p.inCurrency ? f(ddf::pirkim1::Vsuma) : f(ddf::pirkim1::Suma),
                                 f(ddf::pirkim1::PVMsu))
                      : QStringLiteral("0, 0, 0, 0, 0"))
              << QStringLiteral(" FROM %1 %2 JOIN %3 ON %4 LEFT JOIN %5 ON %6 LEFT JOIN %7 ON %8")
                     .arg(i.from(), purchases ? QStringLiteral("LEFT") : QString(), j.from(),
                          j.where(esName(ddf::pard2::FaktNr), QStringLiteral("="),
                                  f(ddf::pard1::FaktNr)),
                          t.from(),
                          t.where(esName(ddf::pvm::PVMKod), QStringLiteral("="),
                                  j.field(esName(ddf::pard2::PVM))),
                          core::PaymentTermsSql(folder, m.alias()),
                          core::PaymentTermOn(m.alias(), f(ddf::pard1::MTerm)));
    // Brings in the purchase book, which supplies the account in column 7; for sales that column
    // comes from the invoice itself.
    if (purchases)
        sql.lines << QStringLiteral(" LEFT JOIN %1 ON %2")
                         .arg(n.from(), n.where(esName(ddf::pirknyg1::FaktNr), QStringLiteral("="), f(ddf::pirkim1::PKnyga)));
    sql.lines << esClientJoin(folder, client)
              << QStringLiteral(" WHERE %1").arg(i.where(esName(ddf::pard1::TPoz), QStringLiteral("="), QStringLiteral("'T'")));
    // Purchases leave out documents marked "G" in Gpoz but keep lines without a contract, since
    // the header may name one. Sales need only the lines that name a contract.
    if (purchases)
        sql.lines << QStringLiteral(" AND (%1 <> 'G' OR %1 IS NULL)").arg(f(ddf::pirkim1::Gpoz));
    else
        sql.lines << QStringLiteral(" AND COALESCE(%1, 0) <> 0").arg(j.field(esName(ddf::pard2::Sutartis)));
    esClientConditions(p, i, ddf::pard1::TpKodas, &sql);
    // One row per invoice and contract. Ordering by client and then invoice number keeps an
    // invoice's rows together, which the header handling below needs to notice where one invoice
    // ends.
    sql.lines << QStringLiteral(" GROUP BY %1, %2 ORDER BY %3, %1, %2")
                     .arg(f(ddf::pard1::FaktNr), j.field(esName(ddf::pard2::Sutartis)), client);
    db::Query q(folder);
    core::PrepareWithBinds(q, sql);
    QHash<EsKey, QList<EsInvoice>> out;
    // Purchases: the header's contract counts when no line names it.
    int lastInvoice = -1;
    // Collects the contracts that the current invoice's lines have named. `header` keeps that
    // invoice's data until its last row has been seen, because only then is it known whether a
    // line named the header's contract.
    QList<int> named;
    EsInvoice header;
    int headerClient = 0, headerContract = 0;
    // Settles the invoice just finished: if the header names a contract that no line did, that
    // contract gets the whole invoice. With Suma 100 and PVMsu 21 that is 121, or -121 for a
    // return. Does nothing before the first invoice or when the header names no contract.
    const auto flushHeader = [&] {
        if (lastInvoice < 0 || headerContract == 0 || named.contains(headerContract)) return;
        EsInvoice inv = header;
        inv.amount = inv.whole * (inv.returned ? -1 : 1);
        out[esKey(headerClient, headerContract)] << inv;
    };
    for (q.exec(); !q.eof(); q.next()) {
        EsInvoice inv;
        const int invoiceClient = int(q.integer(0));
        inv.FaktNr = int(q.integer(1));
        inv.FaktD = q.value(2).toString().trimmed();
        const int contract = int(q.integer(3));
        inv.amount = q.real(4);
        inv.VKodas = int(q.integer(5));
        inv.returned = q.value(6).toString().trimmed() == QLatin1String("G");
        inv.account = q.value(7).toString().trimmed();
        inv.number = QString::number(inv.FaktNr);
        if (purchases) {
            inv.number = q.value(8).toString().trimmed();
            inv.PKnyga = int(q.integer(9));
            inv.whole = q.real(11) + q.real(12);
            // The previous invoice has to be flushed before its header data is overwritten.
            // Flushing here also places its entry ahead of the next invoice's, which keeps the
            // lists in invoice order.
            if (inv.FaktNr != lastInvoice) {
                flushHeader();
                lastInvoice = inv.FaktNr;
                named.clear();
                header = inv;
                headerClient = invoiceClient;
                headerContract = esNumber(q.value(10));
            }
            // Rows without a contract, or with less than half a cent, are passed over before the
            // contract is noted as named, so the header can still claim the invoice for it.
            if (contract == 0 || std::fabs(inv.amount) < 0.005) continue;
            named << contract;
            if (inv.returned) inv.amount = -inv.amount;
        } else if (std::fabs(inv.amount) < 0.005) {
            continue;
        }
        out[esKey(invoiceClient, contract)] << inv;
    }
    // The loop flushes an invoice only when the next one begins, so the last one is settled here.
    flushHeader();
    return out;
}

// The confirmed money lines per invoice (receipts of sales invoices by their
// number, payments of purchase invoices by the purchase-book number), the
// method's account beside each.
QHash<int, QList<EsMoney>> esInvoiceMoney(const QString &folder, const ExecutionSummaryParams &p) {
    // Sales take the receipt tables and purchases the payment tables, again through the ipl field
    // names. The hash is keyed by the line's FaktNr, which the caller matches with the invoice
    // number for sales and with PKnyga for purchases.
    const bool purchases = p.side == 1;
    const db::SqlTable h(folder, esName(purchases ? ddf::mok1::table_ : ddf::ipl1::table_), QStringLiteral("h"));
    const db::SqlTable l(folder, esName(purchases ? ddf::mok2::table_ : ddf::ipl2::table_), QStringLiteral("l"));
    const db::SqlTable k(folder, esName(ddf::mokejim::table_), QStringLiteral("k"));
    const QString client = h.field(esName(ddf::ipl1::Tpkodas));
    core::SqlLines sql;
    // The account comes through a left join on the payment method, so a money line whose method is
    // not found still counts, only without an account. Further down, only lines with an empty or
    // NULL Mpoz are taken.
    sql.lines << QStringLiteral("SELECT %1, %2, %3, %4, %5, %6 FROM %7 JOIN %8 ON %9 LEFT JOIN %10 ON %11")
                     .arg(l.field(esName(ddf::ipl2::FaktNr)), h.field(esName(ddf::ipl1::Mnum)),
                          h.field(esName(ddf::ipl1::Mdata)),
                          l.field(esName(p.inCurrency ? ddf::ipl2::VSuma : ddf::ipl2::Suma)), h.field(esName(ddf::ipl1::Vkodas)),
                          k.field(esName(ddf::mokejim::bsask)), h.from(), l.from(),
                          l.where(esName(ddf::ipl2::Mnum), QStringLiteral("="), h.field(esName(ddf::ipl1::Mnum))), k.from(),
                          k.where(esName(ddf::mokejim::mkod), QStringLiteral("="), h.field(esName(ddf::ipl1::Mbud))))
              << esClientJoin(folder, client)
              << QStringLiteral(" WHERE %1 AND (%2 = '' OR %2 IS NULL)")
                     .arg(h.where(esName(ddf::ipl1::Tpoz), QStringLiteral("="), QStringLiteral("'T'")),
                          l.field(esName(ddf::ipl2::Mpoz)));
    esClientConditions(p, h, ddf::ipl1::Tpkodas, &sql);
    sql.lines << QStringLiteral(" ORDER BY %1, %2, %3")
                     .arg(l.field(esName(ddf::ipl2::FaktNr)), h.field(esName(ddf::ipl1::Mdata)), h.field(esName(ddf::ipl1::Mnum)));
    db::Query q(folder);
    core::PrepareWithBinds(q, sql);
    QHash<int, QList<EsMoney>> out;
    for (q.exec(); !q.eof(); q.next())
        out[int(q.integer(0))] << EsMoney{int(q.integer(1)), int(q.integer(4)), q.value(2).toString().trimmed(),
                                          q.value(5).toString().trimmed(), q.real(3)};
    return out;
}

// The confirmed advances naming a contract, signed: received ones add for
// sales, paid ones for purchases; refunds the other way.
QHash<EsKey, QList<EsMoney>> esAdvances(const QString &folder, const ExecutionSummaryParams &p) {
    QHash<EsKey, QList<EsMoney>> out;
    // Reads one table's documents with the given Avans value and adds them, times `sign`, to the
    // shared result.
    const auto read = [&](const char *table, int avans, double sign) {
        const db::SqlTable h(folder, esName(table), QStringLiteral("h"));
        const db::SqlTable k(folder, esName(ddf::mokejim::table_), QStringLiteral("k"));
        const QString client = h.field(esName(ddf::ipl1::Tpkodas));
        core::SqlLines sql;
        sql.lines << QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7 FROM %8 LEFT JOIN %9 ON %10")
                         .arg(client, h.field(esName(ddf::ipl1::Sutartis)), h.field(esName(ddf::ipl1::Mnum)),
                              h.field(esName(ddf::ipl1::Mdata)),
                              h.field(esName(p.inCurrency ? ddf::ipl1::VSuma : ddf::ipl1::Suma)),
                              h.field(esName(ddf::ipl1::Vkodas)), k.field(esName(ddf::mokejim::bsask)), h.from(), k.from(),
                              k.where(esName(ddf::mokejim::mkod), QStringLiteral("="), h.field(esName(ddf::ipl1::Mbud))))
                  << esClientJoin(folder, client)
                  << QStringLiteral(" WHERE %1 AND %2")
                         .arg(h.where(esName(ddf::ipl1::Tpoz), QStringLiteral("="), QStringLiteral("'T'")),
                              h.where(esName(ddf::ipl1::Avans), QStringLiteral("="), QString::number(avans)));
        esClientConditions(p, h, ddf::ipl1::Tpkodas, &sql);
        sql.lines << QStringLiteral(" ORDER BY %1, %2, %3").arg(client, h.field(esName(ddf::ipl1::Mdata)), h.field(esName(ddf::ipl1::Mnum)));
        db::Query q(folder);
        core::PrepareWithBinds(q, sql);
        for (q.exec(); !q.eof(); q.next()) {
            // The contract is stored as text here; one that is empty or no number gives 0 and the
            // advance is left out.
            const int contract = esNumber(q.value(1));
            if (contract == 0) continue;
            out[esKey(int(q.integer(0)), contract)] << EsMoney{int(q.integer(2)), int(q.integer(5)),
                                                               q.value(3).toString().trimmed(),
                                                               q.value(6).toString().trimmed(), sign * q.real(4)};
        }
    };
    const bool purchases = p.side == 1;
    // Advances are read before refunds, so in each contract's list the refunds follow all the
    // advances, whatever their dates. An advance of 500 with 200 given back is kept as 500 and
    // -200.
    read(purchases ? ddf::mok1::table_ : ddf::ipl1::table_, 1, 1);
    read(purchases ? ddf::ipl1::table_ : ddf::mok1::table_, 2, -1);
    return out;
}

QHash<int, QString> esCurrencySymbols(const QString &folder) {
    const db::SqlTable v(folder, esName(ddf::valiuta::table_), QStringLiteral("v"));
    db::Query q(folder);
    q.prepare(QStringLiteral("SELECT %1, %2 FROM %3")
                  .arg(v.field(esName(ddf::valiuta::Kodas)), v.field(esName(ddf::valiuta::Zenklas)), v.from()));
    QHash<int, QString> out;
    for (q.exec(); !q.eof(); q.next()) out.insert(int(q.integer(0)), q.value(1).toString().trimmed());
    return out;
}

// Spaces put before the text, indexed by the row kind, 0 to 8. A new kind needs an entry here;
// kind -1, the client's heading, is kept out by the test in EsRows::add.
constexpr int kEsIndent[] = {0, 2, 6, 9, 27, 23, 0, 0, 0};

// The five amounts of a contract, a client or the whole list. into() sets all of them, so a total
// row shows 0.00 where a detail row would leave an unset amount empty.
struct EsTotals {
    double Suma = 0, Israsyta = 0, Apmoketa = 0, Nesumoketa = 0, Skola = 0;
    void add(const EsTotals &o) {
        Suma += o.Suma;
        Israsyta += o.Israsyta;
        Apmoketa += o.Apmoketa;
        Nesumoketa += o.Nesumoketa;
        Skola += o.Skola;
    }
    void into(ExecutionSummaryRow &r) const {
        r.Suma = Suma;
        r.Israsyta = Israsyta;
        r.Apmoketa = Apmoketa;
        r.Nesumoketa = Nesumoketa;
        r.Skola = Skola;
    }
};

// Holds references to the parameters and the symbols, so both have to outlive it. add() returns a
// reference into the list, good only until the next row is added to that list, which is why
// callers set the amounts straight away.
class EsRows {
public:
    EsRows(const ExecutionSummaryParams &p, const QHash<int, QString> &symbols) : p_(p), symbols_(symbols) {}

    // The row text: the date, the kind's indent, the abbreviation, the text,
    // the account; cut to 60.
    ExecutionSummaryRow &add(QList<ExecutionSummaryRow> &rows, int kind, const QString &date, const QString &abbreviation,
                             const QString &text, const QString &account = QString(), int currency = -1) {
        // Kind 2 with the date 2024.03.05, "Pa." and "17" gives three spaces, the date, six spaces
        // and "Pa. 17".
        QString t;
        if (!date.isEmpty()) t = QStringLiteral("   ") + date;
        if (kind >= 0) t += QString(kEsIndent[kind], QLatin1Char(' '));
        if (!abbreviation.isEmpty()) t += abbreviation + QLatin1Char(' ');
        t += text;
        if (p_.withAccounts && !account.isEmpty()) t += QStringLiteral("  ") + account;
        ExecutionSummaryRow r;
        r.Tipas = kind;
        r.Klientas = t.left(60);
        // The default currency of -1 leaves the symbol empty; total rows rely on this, as does a
        // client's heading.
        if (p_.inCurrency && currency >= 0) r.VZenklas = symbols_.value(currency);
        rows << r;
        return rows.last();
    }

private:
    const ExecutionSummaryParams &p_;
    const QHash<int, QString> &symbols_;
};

// A single code, not a range nor a list.
bool esSingleClient(const QString &typed) {
    const QString t = typed.trimmed();
    // No typed client is not a single client, so the grand total is still wanted then.
    if (t.isEmpty()) return false;
    for (const QChar ch : t)
        if (ch == QLatin1Char('-') || ch == QLatin1Char(':') || ch == QLatin1Char(',') || ch == QLatin1Char(';')) return false;
    return true;
}

}  // namespace

// The outer loop takes one client at a time and the inner one moves `at` through that client's
// contracts, so there is no separate step in the outer loop. Rows gather per contract, then per
// client, and reach the summary only when the client turns out to have something to show.
ExecutionSummary BuildExecutionSummary(const QString &folder, const ExecutionSummaryParams &p, core::WorkProgress *progress) {
    ExecutionSummary summary;
    const bool purchases = p.side == 1;
    const QList<EsContract> contracts = esContracts(folder, p);
    core::WorkProgressScope work(progress, QStringLiteral("Sutarčių vykdymo suvestinė"), contracts.size());
    // Without contracts there is nothing to match, so the document queries are not run.
    if (contracts.isEmpty()) return summary;
    const QHash<EsKey, QList<EsInvoice>> invoices = esInvoices(folder, p);
    const QHash<int, QList<EsMoney>> money = esInvoiceMoney(folder, p);
    const QHash<EsKey, QList<EsMoney>> advances = esAdvances(folder, p);
    const QHash<int, QString> symbols = p.inCurrency ? esCurrencySymbols(folder) : QHash<int, QString>();
    EsRows make(p, symbols);
    const QString invoiceAbbreviation = purchases ? QStringLiteral("Pi.") : QStringLiteral("Pa.");

    EsTotals grand;
    QList<int> allCurrencies;
    for (int at = 0; at < contracts.size();) {
        const int client = contracts.at(at).Klientas;
        QList<ExecutionSummaryRow> clientRows;
        if (p.form >= 1)
            make.add(clientRows, -1, {}, {}, QString::number(client) + QLatin1Char(' ') + contracts.at(at).TPav);
        EsTotals clientTotals;
        QList<int> currencies;
        bool listed = false;
        for (; at < contracts.size() && contracts.at(at).Klientas == client; ++at) {
            if (work.stepAndCancelled(at + 1)) {
                // Cancelling keeps the earlier clients and what is finished of the current one,
                // but adds no client total and no grand total.
                summary.rows << clientRows;
                summary.cutShort = true;
                return summary;
            }
            const EsContract &c = contracts.at(at);
            // The contract's rows are kept apart until its totals are known, so that a contract
            // with nothing to show can be dropped together with its detail.
            QList<ExecutionSummaryRow> rows;
            EsTotals t;
            t.Suma = esContractAmount(c, p.inCurrency);
            const QString text = QString::number(c.Numeris) + QStringLiteral("  ") + c.SutNumeris;
            // In the detailed forms an opening row with the date and worth comes before the
            // invoices; the totals follow in a second row once everything has been added up.
            if (p.form >= 2) make.add(rows, 1, c.Data, {}, text, {}, c.VKodas).Suma = t.Suma;
            for (const EsInvoice &inv : invoices.value(esKey(c.Klientas, c.Numeris))) {
                const QList<EsMoney> lines = money.value(purchases ? inv.PKnyga : inv.FaktNr);
                double paid = 0;
                for (const EsMoney &m : lines) paid += m.Suma;
                if (purchases) {
                    // The payments' share of this contract; none when the invoice is 0.
                    paid = inv.whole == 0 ? 0 : paid * std::fabs(inv.amount) / inv.whole;
                    if (inv.returned) paid = -paid;
                }
                t.Israsyta += inv.amount;
                t.Apmoketa += paid;
                t.Skola += inv.amount - paid;
                if (p.form == 2) {
                    ExecutionSummaryRow &r = make.add(rows, 2, inv.FaktD, invoiceAbbreviation, inv.number, {}, inv.VKodas);
                    r.Israsyta = inv.amount;
                    r.Apmoketa = paid;
                    // Sales show the contract's running debt and purchases the invoice's own.
                    // Invoices of 100 with 60 paid and 50 with nothing paid show 40 and 90 for
                    // sales, but 40 and 50 for purchases.
                    r.Skola = purchases ? inv.amount - paid : t.Skola;
                } else if (p.form == 3) {
                    // The fullest form gives each invoice an opening row, a row for every money
                    // line and a closing row. Money rows show the whole amount of the line, while
                    // the closing row shows what was counted as paid for this contract and the
                    // running debt.
                    ExecutionSummaryRow &r = make.add(rows, 2, inv.FaktD, invoiceAbbreviation, inv.number, inv.account, inv.VKodas);
                    r.Israsyta = inv.amount;
                    // Set amounts print as 0.00 and unset ones stay empty, so these zeros only
                    // affect how the row looks.
                    if (purchases) r.Suma = r.Apmoketa = r.Nesumoketa = r.Skola = 0.0;
                    for (const EsMoney &m : lines)
                        make.add(rows, purchases ? 2 : 3, m.Mdata, purchases ? QStringLiteral("Pm.") : QStringLiteral("Pg."),
                                 QString::number(m.Mnum), m.account, m.VKodas)
                            .Apmoketa = m.Suma;
                    ExecutionSummaryRow &b = make.add(rows, 4, {}, purchases ? QString() : invoiceAbbreviation,
                                                      QString::number(inv.FaktNr), {}, inv.VKodas);
                    b.Apmoketa = paid;
                    b.Skola = t.Skola;
                    if (!purchases) b.Nesumoketa = 0.0;
                }
            }
            // An advance is tied to the contract and not to an invoice, so it raises the paid sum
            // and lowers the debt directly. An invoice of 400 with 300 paid and an advance of 200
            // leave a debt of -100. In the shorter forms it is seen only in the totals.
            for (const EsMoney &a : advances.value(esKey(c.Klientas, c.Numeris))) {
                t.Apmoketa += a.Suma;
                t.Skola -= a.Suma;
                if (p.form == 3)
                    make.add(rows, 3, a.Mdata, QStringLiteral("Pg."), QString::number(a.Mnum), a.account, a.VKodas).Apmoketa = a.Suma;
            }
            // Measured against the contract's worth, not the invoices: with a worth of 1000 and
            // 500 paid, 500 remains even if less has been invoiced.
            t.Nesumoketa = t.Suma - t.Apmoketa;
            // The contract is dropped only when its worth, debt and remainder are all about zero.
            // One worth 0 that has been invoiced and paid keeps a remainder of minus the paid sum
            // and is therefore listed.
            if (std::fabs(t.Suma) < 0.001 && std::fabs(t.Skola) < 0.005 && std::fabs(t.Nesumoketa) < 0.005) continue;
            // The detailed forms already gave the date and currency in the opening row, so the
            // total row leaves them out. In form 1 this is the contract's only row and carries
            // them itself.
            if (p.form >= 2)
                t.into(make.add(rows, 5, {}, {}, text));
            else if (p.form == 1)
                t.into(make.add(rows, 5, c.Data, {}, text, {}, c.VKodas));
            if (p.form >= 1) clientRows << rows;
            clientTotals.add(t);
            // Currencies are noted only for listed contracts, so a dropped one cannot hold back a
            // total.
            if (!currencies.contains(c.VKodas)) currencies << c.VKodas;
            if (!allCurrencies.contains(c.VKodas)) allCurrencies << c.VKodas;
            listed = true;
        }
        // A client none of whose contracts is listed shows nothing.
        if (!listed) continue;
        // The inner loop has already moved past this client, so its last contract is at `at - 1`.
        const QString name = contracts.at(at - 1).TPav;
        if (p.form == 0) {
            // Form 0 has no heading or contract rows; this single row stands for the client and so
            // carries the code as well as the name.
            clientTotals.into(make.add(clientRows, 8, {}, {}, QString::number(client) + QLatin1Char(' ') + name));
        } else if (currencies.size() == 1) {
            // A client total is given only when the listed contracts share one currency, and an
            // empty row then separates it from the next client.
            clientTotals.into(make.add(clientRows, 6, {}, {}, QStringLiteral("Iš viso: ") + name));
            make.add(clientRows, 0, {}, {}, {});
        }
        summary.rows << clientRows;
        grand.add(clientTotals);
    }
    // The grand total follows the same rule across all clients. It is also left out for a single
    // typed client, whose own total already says the same, and when nothing was listed.
    if (!esSingleClient(p.clients) && allCurrencies.size() == 1)
        grand.into(make.add(summary.rows, 7, {}, {}, QStringLiteral("IŠ VISO:")));
    return summary;
}

QStringList executionSummaryTitles() {
    // The order has to match the amounts written by both the sheet and the CSV. "Skirtumas" heads
    // Nesumoketa and "Įsiskolinimas" heads Skola.
    return {QStringLiteral("Suma"), QStringLiteral("Išrašyta"), QStringLiteral("Apmokėta"), QStringLiteral("Skirtumas"),
            QStringLiteral("Įsiskolinimas")};
}

void fillExecutionSummarySheet(excel::Sheet &sheet, const ExecutionSummary &s, const QString &companyTitle,
                               const QString &caption) {
    // The titles stand in row 4 and the rows follow from row 5 in the order they were built; the
    // indent inside the first column's text is what shows the levels.
    sheet.setColumnWidth(1, 35);
    sheet.setColumnWidth(QStringLiteral("B:F"), 10);
    sheet.setText(1, 1, companyTitle);
    sheet.setText(2, 2, caption);
    // Each title over its own values (the currency column is not written).
    const QStringList titles = QStringList{QStringLiteral("Klientas")} + executionSummaryTitles();
    for (int col = 0; col < titles.size(); ++col) sheet.setText(4, col + 1, titles.at(col));
    const excel::Range head(QStringLiteral("A4:F4"));
    sheet.setVerticalAlignment(head, excel::VerticalAlignment::Center);
    sheet.setRowHeight(4, 25);
    sheet.setBorders(head, excel::AllEdges);
    sheet.setBold(head);
    int at = 5;
    for (const ExecutionSummaryRow &r : s.rows) {
        sheet.setText(at, 1, r.Klientas);
        const std::optional<double> values[] = {r.Suma, r.Israsyta, r.Apmoketa, r.Nesumoketa, r.Skola};
        for (int k = 0; k < 5; ++k) {
            sheet.setNumberFormat(excel::Range(at, 2 + k), QStringLiteral("0.00"));
            // An amount that was never set leaves its cell empty, while a set 0 is written as
            // 0.00.
            if (values[k]) sheet.setNumber(at, 2 + k, *values[k]);
        }
        ++at;
    }
}

QByteArray executionSummaryCsv(const ExecutionSummary &s, const QString &todayText, const QString &caption, bool inCurrency) {
    // QString::number writes a decimal point whatever the system's locale; an unset amount becomes
    // an empty cell, so the columns stay aligned.
    const auto amount = [](const std::optional<double> &v) { return v ? QString::number(*v, 'f', 2) : QString(); };
    QStringList titles = QStringList{QStringLiteral("Klientas")} + executionSummaryTitles();
    if (inCurrency) titles << QStringLiteral("Val.");
    delimited::Writer w;
    // The first record holds only the date and the caption, so the column titles are in the second
    // one.
    w.record({todayText, caption});
    w.record(titles);
    for (const ExecutionSummaryRow &r : s.rows) {
        QStringList cells{r.Klientas, amount(r.Suma), amount(r.Israsyta), amount(r.Apmoketa), amount(r.Nesumoketa),
                          amount(r.Skola)};
        // The currency cell is added under the same condition as its title, which keeps each row
        // as long as the title record.
        if (inCurrency) cells << r.VZenklas;
        w.record(cells);
    }
    return w.bytes();
}

}  // namespace contracts
