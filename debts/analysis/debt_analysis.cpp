/*
 * Computes the debt analysis: for each invoice and advance, a figure per column of the chosen
 * definition, summed by client, client category or account. Three SQL statements supply the data:
 * invoices, their payments, and advances. DebtAnalysis::run loads payments and advances into
 * memory first, then walks the invoices in group order, so each group is finished before the next
 * begins. The statements and the walk depend on each other through the order of the selected
 * fields and the sorting. The result is a flat list of rows whose Tipas tells headings, documents
 * and totals apart.
 */
#include "debts/analysis/debt_analysis.h"

#include "core/text_helpers.h"
#include "core/work_progress.h"
#include "ddf/names.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"

#include <QHash>

#include <cmath>

namespace debts {

namespace {

QString anField(const char *name) { return QString::fromLatin1(name); }

// Text that does not start with a yyyy.MM.dd date gives an invalid date.
QDate anDate(const QVariant &v) { return QDate::fromString(v.toString().left(10), QStringLiteral("yyyy.MM.dd")); }

enum class Grouping { Client, Category, Account };

// The texts are compared exactly, so they must match the choices passed in as the grouping. Any
// other text, an empty one included, groups by client.
Grouping groupingOf(const QString &text) {
    if (text == QStringLiteral("Klientų kategorija")) return Grouping::Category;
    if (text == QStringLiteral("Skolos sąskaita")) return Grouping::Account;
    return Grouping::Client;
}

// The tables of the side: invoices, payment headers, payment lines.
struct SideTables {
    const char *invoices, *headers, *lines;
};

// The values follow the member order of SideTables: invoices, headers, lines. Swapping two would
// still compile but read the wrong table.
SideTables sideOf(bool sales) {
    if (sales) return {ddf::pard1::table_, ddf::ipl1::table_, ddf::ipl2::table_};
    return {ddf::pirknyg1::table_, ddf::mok1::table_, ddf::mok2::table_};
}

// Drops rounding remains of a payment: 0.005 becomes 0, while 0.01 is kept.
double dropTiny(double v) { return std::abs(v) < 0.009 ? 0.0 : v; }

// Both ends are included, and an unset end leaves the period open on that side.
bool inRange(const QDate &d, const QDate &from, const QDate &to) {
    return (!from.isValid() || d >= from) && (!to.isValid() || d <= to);
}

// The date counts for a balance column: before the balance date (any date
// when none) and within the invoice dates.
bool countsForBalance(const QDate &d, const AnalysisColumn &c) {
    // The balance date itself is excluded: with a balance date of the 1st, an invoice of that day
    // does not count, but one of the day before does. The invoice period, by contrast, includes
    // its ends.
    return (!c.LikucioData.isValid() || d < c.LikucioData) && inRange(d, c.FakturosNuo, c.FakturosIki);
}

struct Payment {
    QDate date;
    double amount = 0;
};

// Tests each value by itself, not their sum: 5 and -5 together are not zero. An empty list counts
// as zero, so without columns no document rows are added.
bool allZero(const std::vector<double> &v) {
    for (double x : v)
        if (std::abs(x) > 0.009) return false;
    return true;
}

QString documentName(const QDate &date, const QString &number) {
    return date.toString(QStringLiteral("yyyy.MM.dd")) + QStringLiteral("  ") + number;
}

}  // namespace

DebtAnalysis::DebtAnalysis(DebtAnalysisParams params) : p_(std::move(params)) {}

// The invoice statement's FROM, joins and filters, shared by the payments
// statement so that both read the same invoices.
static void invoiceFromAndFilters(const DebtAnalysisParams &p, core::SqlLines &s, bool withGroupName) {
    const QString f = p.dataFolder;
    const SideTables side = sideOf(p.sales);
    const db::SqlTable inv(f, anField(side.invoices), QStringLiteral("fakturos"));
    const db::SqlTable cl(f, anField(ddf::Pirktiek::table_), QStringLiteral("pirktiek"));
    // The aliases fakturos and pirktiek are fixed because the callers' SELECT and ORDER BY texts
    // name them. The inner join leaves out invoices whose client is not in the client table.
    s.lines << QStringLiteral(" FROM %1 JOIN %2 ON %3")
                   .arg(inv.from(), cl.from(),
                        cl.where(anField(ddf::Pirktiek::Tpkodas), QStringLiteral("="), inv.field(QStringLiteral("TpKodas"))));
    if (withGroupName) {
        // Left joins keep an invoice whose category or account has no record of its own; only the
        // group's name is then empty. The payments statement needs no names and skips these joins.
        const Grouping g = groupingOf(p.grouping);
        if (g == Grouping::Category) {
            const db::SqlTable k(f, anField(ddf::pirktiekkat::table_), QStringLiteral("k"));
            s.lines << QStringLiteral(" LEFT JOIN %1 ON %2")
                           .arg(k.from(), k.where(anField(ddf::pirktiekkat::Kodas), QStringLiteral("="),
                                                  cl.field(anField(ddf::Pirktiek::PTKat))));
        } else if (g == Grouping::Account) {
            // The account's name is found whatever the case of its letters.
            const db::SqlTable a(f, anField(ddf::SASK::table_), QStringLiteral("s"));
            const QString account = anField(ddf::SASK::BSASK), invoiceAccount = inv.field(QStringLiteral("BSask"));
            s.lines << QStringLiteral(" LEFT JOIN %1 ON %2")
                           .arg(a.from(), a.keyIsNoCase(account)
                                              ? QStringLiteral("%1 = %2").arg(a.key(account), invoiceAccount)
                                              : a.where(account, QStringLiteral("="), invoiceAccount));
        }
    }
    // Opens the WHERE that the filters below, and the extra conditions of paymentsSql, extend with
    // AND. It has to stay after all the joins.
    s.lines << QStringLiteral(" WHERE fakturos.TPoz = 'T'");
    core::AppendValueListCondition(QStringLiteral("fakturos.TpKodas"), p.clients.trimmed(), {}, &s);
    core::AppendValueListCondition(QStringLiteral("pirktiek.PTKat"), p.categories.trimmed(), {}, &s);
    core::AppendValueListCondition(QStringLiteral("fakturos.BSask"), p.accounts.trimmed(), QStringLiteral("'"), &s);
    core::AppendValueListCondition(QStringLiteral("fakturos.VKodas"), p.currencies.trimmed(), {}, &s);
    core::AppendValueListCondition(QStringLiteral("fakturos.PKodas"), p.departments.trimmed(), {}, &s);
}

// Gives number, date, amount, group value and group name, read by run at positions 0 to 4. The
// sorting must begin with the group value, since run closes a group as soon as that value changes;
// otherwise one group would appear several times.
core::SqlLines DebtAnalysis::invoicesSql() const {
    core::SqlLines s;
    const Grouping g = groupingOf(p_.grouping);
    const QString group = g == Grouping::Category  ? QStringLiteral("pirktiek.PTKat")
                          : g == Grouping::Account ? QStringLiteral("fakturos.BSask")
                                                   : QStringLiteral("fakturos.TpKodas");
    const QString name = g == Grouping::Category  ? QStringLiteral("k.Pavadinimas")
                         : g == Grouping::Account ? QStringLiteral("s.SAPAV")
                                                  : QStringLiteral("pirktiek.TPav");
    s.lines << QStringLiteral("SELECT fakturos.FaktNr, fakturos.FaktD, fakturos.Suma, %1, %2").arg(group, name);
    invoiceFromAndFilters(p_, s, true);
    if (g == Grouping::Client)
        s.lines << QStringLiteral(" ORDER BY fakturos.TpKodas, fakturos.FaktD, fakturos.FaktNr");
    else if (g == Grouping::Category)
        s.lines << QStringLiteral(" ORDER BY pirktiek.PTKat, fakturos.TpKodas, fakturos.FaktD, fakturos.FaktNr");
    else
        s.lines << QStringLiteral(" ORDER BY fakturos.BSask, fakturos.FaktD, fakturos.FaktNr");
    return s;
}

// Built on the same joins and filters as the invoices, so a payment is fetched only for an invoice
// the report selects. One payment covering several invoices gives a row for each of its lines,
// with that line's amount.
core::SqlLines DebtAnalysis::paymentsSql() const {
    const QString f = p_.dataFolder;
    const SideTables side = sideOf(p_.sales);
    const db::SqlTable inv(f, anField(side.invoices), QStringLiteral("fakturos"));
    const db::SqlTable l(f, anField(side.lines), QStringLiteral("l"));
    const db::SqlTable h(f, anField(side.headers), QStringLiteral("h"));
    core::SqlLines s;
    s.lines << QStringLiteral("SELECT fakturos.FaktNr, h.Mdata, l.Suma");
    invoiceFromAndFilters(p_, s, false);
    // The lines of each invoice by its number, their headers by key:
    // confirmed payments that are no advances; lines marked 'M' are left out.
    const QString joins = QStringLiteral(" JOIN %1 ON %2 JOIN %3 ON %4")
                              .arg(l.from(), l.where(QStringLiteral("FaktNr"), QStringLiteral("="), inv.field(QStringLiteral("FaktNr"))),
                                   h.from(), h.where(QStringLiteral("Mnum"), QStringLiteral("="), l.field(QStringLiteral("Mnum"))));
    s.lines.insert(2, joins);
    // coalesce keeps lines with a null mark, which a bare <> would drop, and IS NOT 1 likewise
    // keeps headers where Avans is null.
    s.lines << QStringLiteral(" AND coalesce(l.Mpoz, '') <> 'M' AND h.Tpoz = 'T' AND h.Avans IS NOT 1");
    return s;
}

// Advances belong to no invoice here, so they are attached by group value: the client of the
// payment header, that client's category, or the account of the payment line. The value must be
// the same kind as in invoicesSql, because run matches the two as text.
core::SqlLines DebtAnalysis::advancesSql() const {
    const QString f = p_.dataFolder;
    const SideTables side = sideOf(p_.sales);
    const db::SqlTable h(f, anField(side.headers), QStringLiteral("h"));
    const db::SqlTable l(f, anField(side.lines), QStringLiteral("l"));
    const db::SqlTable cl(f, anField(ddf::Pirktiek::table_), QStringLiteral("pirktiek"));
    const Grouping g = groupingOf(p_.grouping);
    const QString group = g == Grouping::Category  ? QStringLiteral("pirktiek.PTKat")
                          : g == Grouping::Account ? QStringLiteral("l.Bsask")
                                                   : QStringLiteral("h.Tpkodas");
    core::SqlLines s;
    // One row per line of every confirmed advance.
    s.lines << QStringLiteral("SELECT h.Mnum, h.Mdata, l.Suma, %1 FROM %2 JOIN %3 ON %4 JOIN %5 ON %6 WHERE %7 AND h.Avans = 1")
                   .arg(group, h.from(), l.from(),
                        l.where(QStringLiteral("Mnum"), QStringLiteral("="), h.field(QStringLiteral("Mnum"))), cl.from(),
                        cl.where(anField(ddf::Pirktiek::Tpkodas), QStringLiteral("="), h.field(QStringLiteral("Tpkodas"))),
                        h.where(QStringLiteral("Tpoz"), QStringLiteral("="), QStringLiteral("'T'")));
    // The invoices' filters narrow the advances too: a report of some
    // clients lowers their balances by their own advances only.
    core::AppendValueListCondition(QStringLiteral("h.Tpkodas"), p_.clients.trimmed(), {}, &s);
    core::AppendValueListCondition(QStringLiteral("pirktiek.PTKat"), p_.categories.trimmed(), {}, &s);
    core::AppendValueListCondition(QStringLiteral("l.Bsask"), p_.accounts.trimmed(), QStringLiteral("'"), &s);
    core::AppendValueListCondition(QStringLiteral("h.Vkodas"), p_.currencies.trimmed(), {}, &s);
    core::AppendValueListCondition(QStringLiteral("l.Pkodas"), p_.departments.trimmed(), {}, &s);
    // The date order within a group is kept by run and becomes the order of the advance rows in a
    // detailed report.
    s.lines << QStringLiteral(" ORDER BY %1, h.Mdata, h.Mnum").arg(group);
    return s;
}

// Can be called again: earlier rows and columns are dropped first. With no matching invoices it
// returns with no rows at all.
void DebtAnalysis::run(core::WorkProgress *progress) {
    rows_.clear();
    columns_.clear();
    // An unknown definition code leaves no columns, so n is 0 and no figures are computed. A
    // longer definition is cut to the first kAnalysisComputedColumns columns.
    if (std::optional<AnalysisDefinition> d = LoadAnalysisDefinition(p_.dataFolder, p_.definitionCode))
        columns_ = d->columns.mid(0, kAnalysisComputedColumns);
    const int n = int(columns_.size());
    const bool detailed = p_.detailed;

    // Payments of the selected invoices by invoice number.
    QHash<qint64, std::vector<Payment>> payments;
    {
        db::Query q(p_.dataFolder);
        core::PrepareWithBinds(q, paymentsSql());
        for (q.exec(); !q.eof(); q.next())
            payments[q.integer(0)].push_back(Payment{anDate(q.value(1)), q.value(2).toDouble()});
    }
    // Advances by group value, in date order.
    struct Advance {
        QDate date;
        QString number;
        double amount = 0;
    };
    // Keyed by the group value as text, because it is a number or an account depending on the
    // grouping.
    QHash<QString, std::vector<Advance>> advances;
    {
        db::Query q(p_.dataFolder);
        core::PrepareWithBinds(q, advancesSql());
        for (q.exec(); !q.eof(); q.next())
            advances[q.value(3).toString()].push_back(
                Advance{anDate(q.value(1)), q.value(0).toString(), q.value(2).toDouble()});
    }

    // With forced, zeros are stored as values and can be shown; without it a zero stays absent and
    // its cell is empty. Group headings use the second form to carry a name but no figures. The
    // values must hold n elements.
    auto addRow = [&](const QString &code, const QString &name, bool forced, const std::vector<double> &values,
                      int kind) {
        DebtAnalysisRow r;
        r.Kodas = code;
        r.Pavadinimas = name;
        r.Tipas = kind;
        r.values.resize(n);
        for (int i = 0; i < n; ++i)
            if (forced || values[i] != 0.0) r.values[i] = values[i];
        rows_.push_back(std::move(r));
    };

    db::Query q(p_.dataFolder);
    core::PrepareWithBinds(q, invoicesSql());
    q.exec();
    if (q.eof()) return;
    core::WorkProgressScope scope(progress, QStringLiteral("Palaukite..."), 0);
    // doc is a scratch row overwritten for each document, group is reset at each new group, and
    // grand runs through the whole report.
    std::vector<double> doc(n, 0.0), group(n, 0.0), grand(n, 0.0);
    qint64 invoices = 0;
    QString current = QStringLiteral("-999");
    while (!q.eof()) {
        std::fill(group.begin(), group.end(), 0.0);
        current = q.value(3).toString();
        // The heading goes in before the group's documents are seen, so a detailed report shows it
        // even if all of them turn out to be zero.
        if (detailed) addRow(current, q.value(4).toString(), false, std::vector<double>(n, 0.0), 1);
        const QString groupName = q.value(4).toString();
        // The inner loop moves the same query as the outer one. It stops on the first invoice of
        // the next group, which the outer loop then takes up without a further next().
        while (!q.eof() && q.value(3).toString() == current) {
            scope.step(++invoices);
            const qint64 number = q.integer(0);
            const QDate date = anDate(q.value(1));
            const double suma = q.value(2).toDouble();
            // operator[] adds an empty list for an invoice without payments. The reference is used
            // only within this pass, as a later insertion may move the hash's contents.
            const std::vector<Payment> &paid = payments[number];
            for (int i = 0; i < n; ++i) {
                const AnalysisColumn &c = columns_.at(i);
                double v = 0;
                if (c.Tipas == AnalysisBalance) {
                    if (countsForBalance(date, c)) {
                        v = suma;
                        // An invoice of 100 with 40 paid the day before the balance date gives 60.
                        // A payment on the balance date itself is not yet deducted, so the figure
                        // would be 100.
                        if (c.LikucioData.isValid())
                            for (const Payment &pm : paid)
                                if (pm.date < c.LikucioData) v -= dropTiny(pm.amount);
                    }
                } else if (c.Tipas == AnalysisPayments) {
                    // Two periods apply: the invoice must fall in the first and the payment in the
                    // second. An invoice of January paid 30 in February and 20 in March gives 30
                    // when the payment period is February.
                    if (inRange(date, c.FakturosNuo, c.FakturosIki))
                        for (const Payment &pm : paid)
                            if (inRange(pm.date, c.MokejimaiNuo, c.MokejimaiIki)) v += dropTiny(pm.amount);
                }
                doc[i] = v;
                group[i] += v;
            }
            if (detailed && !allZero(doc)) addRow(QString(), documentName(date, QString::number(number)), true, doc, 2);
            q.next();
        }
        // Advances come after the group's invoices and lower its balance: invoices of 100 and an
        // advance of 25 give 75. They enter balance columns only, under the same date rule as
        // invoices.
        for (const Advance &a : advances.value(current)) {
            for (int i = 0; i < n; ++i) {
                const AnalysisColumn &c = columns_.at(i);
                doc[i] = c.Tipas == AnalysisBalance && countsForBalance(a.date, c) ? -a.amount : 0.0;
                group[i] += doc[i];
            }
            if (detailed && !allZero(doc)) addRow(QString(), documentName(a.date, a.number), true, doc, 2);
        }
        // The detailed report closes each group with a total row, even a zero one, since its
        // heading is already there. The short report has a single row per group, carrying code,
        // name and totals, and leaves out groups that are zero in all columns.
        if (detailed)
            addRow(QString(), QString(), true, group, 3);
        else if (!allZero(group))
            addRow(current, groupName, true, group, 1);
        // Added for groups left out above as well, so remainders too small to show still reach the
        // grand total.
        for (int i = 0; i < n; ++i) grand[i] += group[i];
    }
    // With a single invoice no grand total is added. Otherwise a blank row with no values
    // separates it from the last group.
    if (invoices > 1) {
        rows_.push_back(DebtAnalysisRow{QString(), QString(), 0, std::vector<std::optional<double>>(n)});
        addRow(QString(), QStringLiteral("IŠ VISO:"), true, grand, 4);
    }
}

}  // namespace debts
