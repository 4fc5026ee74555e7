/*
 * Computes debit and credit turnovers with opening and closing balances per client and per
 * combination of department, project, object and item. FillReport runs one SQL pass per document
 * kind, and each pass books its lines into a map of sums shared by them all. The map is then
 * walked client by client to build the report rows, the rows common to all clients and the totals.
 * The filters are parsed once into DimensionFilters, which drive the statement text, the bound
 * values and the checks made on the rows read. A cancelled run stops before any row is built.
 */
#include "debts/budget/dimension_summary.h"

#include "core/lookups/payment_term_types.h"
#include "debts/summary/debt_summary.h"

#include "core/text_helpers.h"
#include "core/work_progress.h"
#include "ddf/names.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <map>

namespace debts {

namespace {

QString dsName(const char *s) { return QString::fromLatin1(s); }
// Text of spaces alone counts as no filter.
bool dsGiven(const QString &typed) { return !typed.trimmed().isEmpty(); }

// The filters of the query window as values.
struct DimensionFilters {
    bool byClient = false, byDepartment = false, byProject = false, byObject = false, byItem = false;
    bool byAccount = false, transfers = false;
    CodeRange clients, departments, projects, objects, methods;
    TextRange items, accounts;
    // The account range read as numbers (a start that is no number reads 0,
    // an end 99999999); startIsNumber: the purchase filter also takes RPoz.
    qint64 accountFrom = 0, accountTo = 99999999;
    bool startIsNumber = false;
    // Both ends belong to the range. Callers pass 0 for a null RPoz, which is inside whenever the
    // range starts at 0.
    bool inNumericAccounts(qint64 v) const { return v >= accountFrom && v <= accountTo; }
};

DimensionFilters dimensionFiltersOf(const DimensionSummaryParams &p) {
    DimensionFilters f;
    f.byClient = dsGiven(p.clientRange);
    f.clients = clientRangeOf(p.clientRange);
    f.byDepartment = dsGiven(p.departmentRange);
    f.departments = smallRangeOf(p.departmentRange);
    f.byProject = dsGiven(p.projectRange);
    f.projects = smallRangeOf(p.projectRange);
    f.byObject = dsGiven(p.objectRange);
    f.objects = smallRangeOf(p.objectRange);
    f.byItem = dsGiven(p.itemRange);
    f.items = accountRangeOf(p.itemRange);
    f.byAccount = dsGiven(p.accountRange);
    f.accounts = accountRangeOf(p.accountRange);
    if (f.byAccount) {
        // The two ends are parsed separately. A range from "abc" to "500" gives 0 to 500 with
        // startIsNumber false, so the purchase statement then compares the account text only.
        bool ok = false;
        const qint64 a = f.accounts.from.trimmed().toLongLong(&ok);
        f.startIsNumber = ok;
        f.accountFrom = ok ? a : 0;
        const qint64 b = f.accounts.to.trimmed().toLongLong(&ok);
        f.accountTo = ok ? b : 99999999;
    }
    f.transfers = dsGiven(p.transferMethods);
    f.methods = smallRangeOf(p.transferMethods);
    return f;
}

// DsTransfers reads the same tables as DsPayments, narrowed to negative sums within the range of
// transfer methods.
enum DimensionPass { DsPurchases, DsPayments, DsSales, DsReceipts, DsTransfers };

// The conditions of the filters on the pass's columns, bound by name.
QString dimensionConditions(const DimensionFilters &f, const QString &client, const QString &department,
                            const QString &project, const QString &object, const QString &item,
                            const QString &account, const QString &accountNumber) {
    QString w;
    // The bounds are placeholder names, not values; bindDimensionFilters must know every name used
    // here.
    const auto between = [&w](const QString &field, const char *lo, const char *hi) {
        w += QStringLiteral(" AND %1 >= %2 AND %1 <= %3").arg(field, QLatin1String(lo), QLatin1String(hi));
    };
    if (f.byClient) between(client, ":c1", ":c2");
    if (f.byDepartment) between(department, ":d1", ":d2");
    if (f.byProject) between(project, ":p1", ":p2");
    if (f.byObject) between(object, ":o1", ":o2");
    if (f.byItem) between(item, ":i1", ":i2");
    if (f.byAccount) {
        // An invoice is found by its account text or by its numeric RPoz. Rows that came in
        // through RPoz alone are sorted out later in FillReport. Only the purchase pass gives an
        // accountNumber; the others pass an empty string and take the plain range.
        if (!accountNumber.isEmpty() && f.startIsNumber)
            w += QStringLiteral(" AND ((%1 >= :a1 AND %1 <= :a2) OR (%2 >= :n1 AND %2 <= :n2))")
                     .arg(account, accountNumber);
        else
            between(account, ":a1", ":a2");
    }
    return w;
}

// Builds the SELECT of one pass. FillReport reads the result by column number, so the order of the
// selected fields is a contract with the callbacks there. Each chained arg() fills the lowest
// markers still open, nine at most per call, so a field added in the middle shifts every marker
// and argument after it. The payment terms are left joined: an invoice without a matching term
// stays in, with an empty type.
QString dimensionStatement(const QString &d, const DimensionFilters &f, DimensionPass pass) {
    if (pass == DsPurchases) {
        const db::SqlTable h(d, dsName(ddf::pirknyg1::table_), QStringLiteral("h"));
        const db::SqlTable l(d, dsName(ddf::pirknyg2::table_), QStringLiteral("l"));
        const db::SqlTable m(d, dsName(ddf::Mter::table_), QStringLiteral("m"));
        return QStringLiteral(
                   "SELECT %1, %2, %3, %4, %5, %6, %7, %8, %9, %10, %11, %12, %13, %14 FROM %15 LEFT JOIN %16 "
                   "ON %17 JOIN %18 ON %19 WHERE %20 = 'T' AND coalesce(%21, 0) = 0 AND "
                   "coalesce(%22, '') IN ('t', 'a', 'k', '') AND %23%24 ORDER BY %25")
            .arg(h.field(QStringLiteral("FaktNr")), h.field(QStringLiteral("OData")),
                 h.field(QStringLiteral("TpKodas")), h.field(QStringLiteral("PKodas")),
                 m.field(QStringLiteral("Tipas")), l.field(QStringLiteral("Suma")),
                 l.field(QStringLiteral("Istraipsnis")), l.field(QStringLiteral("Projekt")),
                 l.field(QStringLiteral("Objekt")))
            .arg(l.field(QStringLiteral("Otipas")), h.field(QStringLiteral("PVMSu")),
                 h.field(QStringLiteral("IsKur")), h.field(QStringLiteral("BSask")),
                 h.field(QStringLiteral("RPoz")), h.from(), core::PaymentTermsSql(d, m.alias()),
                 core::PaymentTermOn(m.alias(), h.field(QStringLiteral("MTerm"))),
                 l.from())
            .arg(l.where(QStringLiteral("Faktnr"), QStringLiteral("="),
                         h.field(QStringLiteral("FaktNr"))),
                 h.field(QStringLiteral("TPoz")), h.field(QStringLiteral("Matats")),
                 l.field(QStringLiteral("Otipas")),
                 h.where(QStringLiteral("OData"), QStringLiteral("<="), QStringLiteral(":end")),
                 dimensionConditions(
                     f, h.field(QStringLiteral("TpKodas")), h.field(QStringLiteral("PKodas")),
                     l.field(QStringLiteral("Projekt")), l.field(QStringLiteral("Objekt")),
                     l.field(QStringLiteral("Istraipsnis")), h.field(QStringLiteral("BSask")),
                     h.field(QStringLiteral("RPoz"))),
                 h.key(QStringLiteral("FaktNr")));
    }
    if (pass == DsSales) {
        const db::SqlTable h(d, dsName(ddf::pard1::table_), QStringLiteral("h"));
        const db::SqlTable l(d, dsName(ddf::pard3::table_), QStringLiteral("l"));
        const db::SqlTable m(d, dsName(ddf::Mter::table_), QStringLiteral("m"));
        // The debt account filter takes the invoice's debt lines (the credit
        // lines, Sapoz 2, add nothing).
        return QStringLiteral(
                   "SELECT %1, %2, %3, %4, %5, %6, %7, %8, %9, %10, %11, %12, %13 FROM %14 LEFT JOIN %15 "
                   "ON %16 JOIN %17 ON %18 WHERE %19 = 'T' AND coalesce(%20, 0) = 0 AND "
                   "coalesce(%21, '') IN ('v', 'a', '') AND %22%23 ORDER BY %24")
            .arg(h.field(QStringLiteral("FaktNr")), h.field(QStringLiteral("FaktD")),
                 h.field(QStringLiteral("TpKodas")), l.field(QStringLiteral("Pkodas")),
                 m.field(QStringLiteral("Tipas")), l.field(QStringLiteral("Suma")),
                 l.field(QStringLiteral("Istraipsnis")), l.field(QStringLiteral("Projekt")),
                 l.field(QStringLiteral("Objekt")))
            .arg(l.field(QStringLiteral("Otipas")), l.field(QStringLiteral("Sapoz")),
                 h.field(QStringLiteral("BSask")), h.field(QStringLiteral("RPoz")), h.from(),
                 core::PaymentTermsSql(d, m.alias()),
                 core::PaymentTermOn(m.alias(), h.field(QStringLiteral("MTerm"))),
                 l.from(),
                 l.where(QStringLiteral("FaktNr"), QStringLiteral("="),
                         h.field(QStringLiteral("FaktNr"))))
            .arg(h.field(QStringLiteral("TPoz")), h.field(QStringLiteral("MatAts")),
                 l.field(QStringLiteral("Otipas")),
                 h.where(QStringLiteral("FaktD"), QStringLiteral("<="), QStringLiteral(":end")),
                 dimensionConditions(
                     f, h.field(QStringLiteral("TpKodas")), l.field(QStringLiteral("Pkodas")),
                     l.field(QStringLiteral("Projekt")), l.field(QStringLiteral("Objekt")),
                     l.field(QStringLiteral("Istraipsnis")), l.field(QStringLiteral("Bsask")),
                     QString()),
                 h.key(QStringLiteral("FaktNr")));
    }
    // Payments, receipts and transfers share one column list, which lets them share paymentKey in
    // FillReport. Rows with a null Tpkodas are excluded here, so the callbacks read the client
    // without a null test.
    const bool receipts = pass == DsReceipts;
    const db::SqlTable h(d, dsName(receipts ? ddf::ipl1::table_ : ddf::mok1::table_), QStringLiteral("h"));
    const db::SqlTable l(d, dsName(receipts ? ddf::ipl2::table_ : ddf::mok2::table_), QStringLiteral("l"));
    QString transfer;
    if (pass == DsTransfers)
        transfer = QStringLiteral(" AND %1 >= :m1 AND %1 <= :m2 AND %2 < 0")
                       .arg(h.field(QStringLiteral("Mbud")), l.field(QStringLiteral("Suma")));
    return QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8, %9, %10 FROM %11 JOIN %12 ON %13 WHERE %14 = 'T' AND "
                          "coalesce(%15, '') <> 'M' AND %16 IS NOT NULL AND %17%18%19 ORDER BY %20")
        .arg(h.field(QStringLiteral("Mnum")), h.field(QStringLiteral("Mdata")), h.field(QStringLiteral("Tpkodas")),
             l.field(QStringLiteral("Pkodas")), l.field(QStringLiteral("Suma")),
             l.field(QStringLiteral("KursoPasikeit")), l.field(QStringLiteral("Istraipsnis")),
             l.field(QStringLiteral("Projekt")), l.field(QStringLiteral("Objekt")))
        .arg(h.field(QStringLiteral("Avans")), h.from(), l.from(),
             l.where(QStringLiteral("Mnum"), QStringLiteral("="), h.field(QStringLiteral("Mnum"))),
             h.field(QStringLiteral("Tpoz")), l.field(QStringLiteral("Mpoz")), h.field(QStringLiteral("Tpkodas")),
             h.where(QStringLiteral("Mdata"), QStringLiteral("<="), QStringLiteral(":end")))
        .arg(dimensionConditions(f, h.field(QStringLiteral("Tpkodas")), l.field(QStringLiteral("Pkodas")),
                                 l.field(QStringLiteral("Projekt")), l.field(QStringLiteral("Objekt")),
                                 l.field(QStringLiteral("Istraipsnis")), l.field(QStringLiteral("Bsask")), QString()),
             transfer, h.key(QStringLiteral("Mnum")));
}

// Binds just the placeholders that occur in the statement, since the conditions present depend on
// the filters and the pass. The test is a plain substring search, so no placeholder name may be
// the beginning of another one.
void bindDimensionFilters(db::Query &q, const QString &sql, const DimensionFilters &f, const QString &end) {
    const auto bind = [&](const char *name, const QVariant &v) {
        if (sql.contains(QLatin1String(name))) q.bind(QLatin1String(name), v);
    };
    bind(":end", end);
    bind(":c1", f.clients.from);
    bind(":c2", f.clients.to);
    bind(":d1", f.departments.from);
    bind(":d2", f.departments.to);
    bind(":p1", f.projects.from);
    bind(":p2", f.projects.to);
    bind(":o1", f.objects.from);
    bind(":o2", f.objects.to);
    bind(":i1", f.items.from);
    bind(":i2", f.items.to);
    bind(":a1", f.accounts.from);
    bind(":a2", f.accounts.to);
    bind(":n1", f.accountFrom);
    bind(":n2", f.accountTo);
    bind(":m1", f.methods.from);
    bind(":m2", f.methods.to);
}

// Keeps a null code apart from a real one by mapping it to kBlankDimension, which
// DimensionKey::text() shows as empty.
qint64 dimensionOf(const db::Query &q, int i) {
    return q.kind(i) == db::Query::Kind::Null ? kBlankDimension : q.integer(i);
}

// The debit and credit sums of one client and dimensions.
struct DimensionSums {
    double openingDebit = 0, openingCredit = 0, debit = 0, credit = 0;
};

using DimensionSumKey = std::pair<qint64, DimensionKey>;

double dsAbs(double v) { return std::fabs(v); }
// An unset slot counts as 0 and is set from then on, so adding 0 makes the amount print as "0.00"
// instead of blank.
void addTo(std::optional<double> &slot, double v) { slot = slot.value_or(0) + v; }

}  // namespace

// This order decides both which sums fall together in the maps and how rows follow each other
// within a client. Items are compared with case, so "a1" and "A1" are separate keys.
bool DimensionKey::operator<(const DimensionKey &o) const {
    if (department != o.department) return department < o.department;
    if (project != o.project) return project < o.project;
    if (object != o.object) return object < o.object;
    return item < o.item;
}

// Pads the three codes to 7 characters and the item to 12, so the parts line up as columns within
// the single text field of a row.
QString DimensionKey::text() const {
    const auto code = [](qint64 v) { return v == kBlankDimension ? QString() : QString::number(v); };
    return core::PadNumberLeft(code(department), 7) + core::PadNumberLeft(code(project), 7) +
           core::PadNumberLeft(code(object), 7) + core::PadNumberLeft(item, 12);
}

// The index follows the column order of the print form. Any index outside 0 to 4 gives the closing
// credit.
std::optional<double> DimensionSummaryRow::amount(int i) const {
    switch (i) {
        case 0: return openingDebit;
        case 1: return openingCredit;
        case 2: return debit;
        case 3: return credit;
        case 4: return closingDebit;
        default: return closingCredit;
    }
}

struct DimensionSummary::Impl {
    // A reference, so the parameters must outlive the Impl; FillReport keeps it on the stack while
    // p_ stays in place.
    const DimensionSummaryParams &p;
    DimensionFilters f;
    // Ordered by client first and key second, so that all entries of one client are adjacent. The
    // row building in FillReport relies on this.
    std::map<DimensionSumKey, DimensionSums> sums;

    explicit Impl(const DimensionSummaryParams &params) : p(params), f(dimensionFiltersOf(params)) {}

    // A dimension left out by its switch stays blank.
    DimensionKey keyOf(qint64 department, qint64 project, qint64 object, const QString &item) const {
        // Leaving a dimension blank merges all its codes into one entry. With noProjects set,
        // lines of projects 1 and 2 that agree in the rest add up under the same key.
        DimensionKey k;
        if (!p.noDepartments) k.department = department;
        if (!p.noProjects) k.project = project;
        if (!p.noObjects) k.object = object;
        if (!p.noItems) k.item = item.trimmed();
        return k;
    }
    // Books an amount as opening when dated before the period, otherwise as turnover. The dates
    // are compared as text, so the column and periodFrom need the same sortable format. There is
    // no upper check here, because the statements already stop at periodTo. Amounts may be
    // negative and then lower the chosen side.
    void add(qint64 client, const DimensionKey &key, const QString &date, bool debitSide, double amount) {
        DimensionSums &s = sums[{client, key}];
        if (date < p.periodFrom)
            (debitSide ? s.openingDebit : s.openingCredit) += amount;
        else
            (debitSide ? s.debit : s.credit) += amount;
    }
};

DimensionSummary::DimensionSummary(DimensionSummaryParams params) : p_(std::move(params)) {}
DimensionSummary::~DimensionSummary() = default;

// Lists the statements of all five passes, the transfers included even when no transfer methods
// are given and FillReport would skip them.
QStringList DimensionSummary::statements() const {
    const DimensionFilters f = dimensionFiltersOf(p_);
    QStringList out;
    for (DimensionPass pass : {DsPurchases, DsPayments, DsSales, DsReceipts, DsTransfers})
        out << dimensionStatement(p_.dataFolder, f, pass);
    return out;
}

QString DimensionSummary::periodLabel() const {
    return QStringLiteral("Ataskaitinis laikotarpis :  ") + p_.periodText;
}

QString DimensionSummary::clientLabel() const {
    QString t;
    if (dsGiven(p_.clientRange)) t = QStringLiteral("Klientas: ") + p_.clientRange;
    // Appended whether or not a client range is given, so with an item range alone the label
    // starts with the three spaces.
    if (dsGiven(p_.itemRange)) t += QStringLiteral("   Išl.straipsnis: ") + p_.itemRange;
    return t;
}

QString DimensionSummary::captionSuffix() const {
    return dsGiven(p_.accountRange) ? QStringLiteral("  -  ") + p_.accountRange : QString();
}

// Sorts a copy, leaving common_ in key order. The sort is stable, so rows with equal items keep
// their order by department, project and object. It has rows to return only after a completed
// FillReport.
std::vector<DimensionSummaryRow> DimensionSummary::commonRowsByItem() const {
    std::vector<DimensionSummaryRow> out = common_;
    std::stable_sort(out.begin(), out.end(), [](const DimensionSummaryRow &a, const DimensionSummaryRow &b) {
        return a.key.item.compare(b.key.item, Qt::CaseInsensitive) < 0;
    });
    return out;
}

// Returns false when cancelled; the rows, common rows and totals are then empty, as they are
// cleared first and filled only after the last pass. The labels are already set by that time.
bool DimensionSummary::FillReport(core::WorkProgress *progress) {
    rows_.clear();
    common_.clear();
    totals_ = Totals{};
    Impl m(p_);
    const QString &d = p_.dataFolder;

    // The labels: a range of one code is followed by its name.
    const auto label = [&](const QString &typed, const char *caption, const CodeRange &r, const char *table,
                           const char *nameField) {
        if (!dsGiven(typed)) return QString();
        QString t = QLatin1String(caption) + typed;
        // With 5 typed and parsed as the range 5 to 5, the label becomes "Padalinys: 5" followed
        // by two spaces and the name. A code not found in the table leaves just the typed text.
        if (r.from == r.to) {
            const db::SqlTable n(d, dsName(table), QStringLiteral("n"));
            db::Query q(d);
            q.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                          .arg(n.field(dsName(nameField)), n.from(),
                               n.where(QStringLiteral("Kodas"), QStringLiteral("="), QStringLiteral(":k"))));
            q.bind(QStringLiteral(":k"), r.from);
            q.exec();
            if (!q.eof()) t += QStringLiteral("  ") + q.value(0).toString().trimmed();
        }
        return t;
    };
    departmentLabel_ = label(p_.departmentRange, "Padalinys: ", m.f.departments, ddf::Padal::table_, ddf::Padal::Pava);
    projectLabel_ = label(p_.projectRange, "Projektas: ", m.f.projects, ddf::projekt::table_, ddf::projekt::Pavadinimas);
    objectLabel_ = label(p_.objectRange, "Objektas: ", m.f.objects, ddf::objekt::table_, ddf::objekt::Pavadinimas);

    core::WorkProgressScope scope(progress);
    core::WorkProgress &pr = scope.progress();
    // Shared by all passes: once set, each later runPass returns before it queries anything.
    bool cancelled = false;
    const auto runPass = [&](DimensionPass pass, const QString &caption, const auto &take) {
        if (cancelled) return;
        const QString sql = dimensionStatement(d, m.f, pass);
        db::Query q(d);
        q.prepare(sql);
        bindDimensionFilters(q, sql, m.f, p_.periodTo);
        q.exec();
        pr.start(caption, 0);
        qint64 n = 0;
        for (; !q.eof(); q.next()) {
            // Progress and cancelling are handled at rows 64, 128 and so on. A request made after
            // the last such row is caught by the check behind the loop.
            if ((++n & 63) == 0) {
                pr.step(n);
                if (pr.cancelRequested()) {
                    cancelled = true;
                    return;
                }
            }
            take(q);
        }
        if (pr.cancelRequested()) cancelled = true;
    };

    // Purchases, invoice by invoice: the VAT after the invoice's lines with
    // the dimensions and date of the last line taken (none taken: no VAT).
    {
        // State carried from line to line of one invoice. It works only because the statement is
        // ordered by invoice number, which keeps the lines of an invoice together.
        qint64 invoice = 0;
        bool open = false, taken = false, returned = false;
        double vat = 0;
        qint64 client = kBlankDimension;
        DimensionKey lastKey;
        QString lastDate;
        // Books the VAT of the invoice just finished and resets the flags. A returned invoice
        // turns the sign: VAT of 21 becomes -21, booked as 21 opening debit if dated before the
        // period, or as -21 in the credit turnover within it. The balance moves by 21 towards
        // debit either way.
        const auto closeInvoice = [&] {
            if (open && taken && std::fabs(vat) > 0.009) {
                double v = returned ? -vat : vat;
                if (v < 0 && lastDate < p_.periodFrom)
                    m.add(client, lastKey, lastDate, true, dsAbs(v));
                else
                    m.add(client, lastKey, lastDate, false, v);
            }
            open = taken = false;
        };
        runPass(DsPurchases, QStringLiteral("Prašom palaukti - skaičiuoju faktūras..."), [&](const db::Query &q) {
            // A new number closes the previous invoice before its client, VAT, last key and date
            // are overwritten. VAT belongs to the invoice, so it is taken once here and not per
            // line; IsKur 99 starts it at zero.
            if (!open || q.integer(0) != invoice) {
                closeInvoice();
                open = true;
                invoice = q.integer(0);
                client = dimensionOf(q, 2);
                vat = q.integer(11) == 99 ? 0 : q.real(10);
            }
            const QString type = q.value(4).toString().trimmed();
            returned = type == QLatin1String("G");
            const QString otipas = q.value(9).toString().trimmed();
            const bool advance = otipas == QLatin1String("a");
            const bool rpozNull = q.kind(13) == db::Query::Kind::Null;
            const qint64 rpoz = rpozNull ? 0 : q.integer(13);
            const QString bsask = q.value(12).toString().trimmed();
            if (m.f.byAccount) {
                // The invoice matched through RPoz, but its own account lies outside the range.
                // Clearing the VAT as well keeps closeInvoice from booking it for lines taken
                // otherwise.
                if (!advance && m.f.inNumericAccounts(rpoz) && !m.f.accounts.contains(bsask)) {
                    vat = 0;
                    return;
                }
                // An advance whose RPoz and BSask name the same account is skipped. A null RPoz is
                // compared as empty text, not as "0".
                if (advance && (rpozNull ? QString() : QString::number(rpoz)) == bsask) return;
            } else if (advance) {
                // Without an account filter advance lines don't count at all.
                return;
            }
            // This returns before taken is set, so an invoice of type L books no VAT either.
            if (type == QLatin1String("L")) return;
            double amount = q.real(5);
            // The two sign changes can cancel out. An advance of 50 with RPoz in range becomes -50
            // and is booked as debit 50; on a returned invoice it turns back to 50 and is booked
            // as credit.
            if (advance && m.f.byAccount && m.f.inNumericAccounts(rpoz)) amount = -amount;
            if (returned) amount = -amount;
            // The department of a purchase is the invoice's, read as a number.
            const qint64 dept = q.kind(3) == db::Query::Kind::Null ? 0 : q.integer(3);
            // A null department was read as code 0 above, whereas a null project or object becomes
            // kBlankDimension. The key and date are kept for the VAT, which closeInvoice books
            // after the last line.
            lastKey = m.keyOf(dept, dimensionOf(q, 7), dimensionOf(q, 8), q.value(6).toString());
            lastDate = q.value(1).toString();
            taken = true;
            // The sign picks the side, so a negative line raises the debit instead of lowering the
            // credit, inside the period as well.
            if (amount >= 0)
                m.add(client, lastKey, lastDate, false, amount);
            else
                m.add(client, lastKey, lastDate, true, -amount);
        });
        // The loop closes an invoice only when the next one begins, so the last one has to be
        // closed here.
        closeInvoice();
    }

    // Payments: before the period a payment that is no advance lowers the credit.
    const auto paymentKey = [&](const db::Query &q) {
        return m.keyOf(dimensionOf(q, 3), dimensionOf(q, 7), dimensionOf(q, 8), q.value(6).toString());
    };
    runPass(DsPayments, QStringLiteral("Prašom palaukti - skaičiuoju mokėjimus..."), [&](const db::Query &q) {
        // The exchange difference is added for payments and subtracted for receipts below. Which
        // side an opening amount goes to doesn't alter the report, as the rows use only opening
        // debit minus opening credit: a payment of 40 gives 0 - (-40) = 40 or 40 - 0 = 40.
        const double amount = q.real(4) + q.real(5);
        const QString date = q.value(1).toString();
        if (date < p_.periodFrom && q.integer(9) != 1)
            m.add(q.integer(2), paymentKey(q), date, false, -amount);
        else
            m.add(q.integer(2), paymentKey(q), date, true, amount);
    });

    runPass(DsSales, QStringLiteral("Prašom palaukti - skaičiuoju pardavimo faktūras..."), [&](const db::Query &q) {
        const QString type = q.value(4).toString().trimmed();
        // Sales of types K and L are left out entirely.
        if (type == QLatin1String("K") || type == QLatin1String("L")) return;
        const QString otipas = q.value(9).toString().trimmed();
        const bool advance = otipas == QLatin1String("a");
        const bool rpozNull = q.kind(12) == db::Query::Kind::Null;
        const qint64 rpoz = rpozNull ? 0 : q.integer(12);
        const QString bsask = q.value(11).toString().trimmed();
        if (m.f.byAccount) {
            // The statement filtered by the account of the line; this check looks at the account
            // of the invoice. A line is dropped when RPoz is in the numeric range but the
            // invoice's BSask is not in the text range.
            if (!advance && m.f.inNumericAccounts(rpoz) && !m.f.accounts.contains(bsask)) return;
            if (advance && (rpozNull ? QString() : QString::number(rpoz)) == bsask) return;
        } else if (advance) {
            return;
        }
        double amount = q.real(5);
        // Advances reach this point only under an account filter, and here they change sign
        // whatever their RPoz is. On a type G invoice the next step changes the sign back.
        if (advance) amount = -amount;
        if (type == QLatin1String("G")) amount = -amount;
        if (q.integer(10) == 2) return;
        const QString date = q.value(1).toString();
        const DimensionKey key = m.keyOf(dimensionOf(q, 3), dimensionOf(q, 7), dimensionOf(q, 8), q.value(6).toString());
        const qint64 client = dimensionOf(q, 2);
        // Unlike purchase lines, a negative amount within the period stays on its side: a returned
        // sale of 30 gives a debit turnover of -30. Before the period it becomes 30 of opening
        // credit.
        if (amount < 0 && date < p_.periodFrom)
            m.add(client, key, date, false, -amount);
        else
            m.add(client, key, date, true, amount);
    });

    runPass(DsReceipts, QStringLiteral("Prašom palaukti - skaičiuoju mokėjimus..."), [&](const db::Query &q) {
        const double amount = q.real(4) - q.real(5);
        const QString date = q.value(1).toString();
        // The mirror of the payments: a receipt before the period that is no advance lowers the
        // opening debit, any other raises the credit side.
        if (date < p_.periodFrom && q.integer(9) != 1)
            m.add(q.integer(2), paymentKey(q), date, true, -amount);
        else
            m.add(q.integer(2), paymentKey(q), date, false, amount);
    });

    // A debt transfer moves both turnovers alike.
    if (m.f.transfers)
        runPass(DsTransfers, QStringLiteral("Prašom palaukti - skaičiuoju mokėjimus..."), [&](const db::Query &q) {
            // The statement takes negative sums only. With -25 and no exchange difference both
            // sides drop by 25, so the turnovers shrink while the balance stays as it was.
            const double amount = q.real(4) + q.real(5);
            const QString date = q.value(1).toString();
            m.add(q.integer(2), paymentKey(q), date, true, amount);
            m.add(q.integer(2), paymentKey(q), date, false, amount);
        });
    if (cancelled) return false;

    // The report rows.
    pr.start(QStringLiteral("Prašom palaukti - skaičiuoju skolas..."), qint64(m.sums.size()));
    // All names are read in one query up front instead of one per client. A client missing from
    // the table gets a heading with empty text.
    QHash<qint64, QString> names;
    {
        const db::SqlTable c(d, dsName(ddf::Pirktiek::table_), QStringLiteral("c"));
        db::Query q(d);
        QString where;
        if (m.f.byClient)
            where = QStringLiteral(" WHERE %1").arg(c.between(QStringLiteral("Tpkodas"), QStringLiteral(":c1"),
                                                                QStringLiteral(":c2")));
        q.prepare(QStringLiteral("SELECT %1, %2 FROM %3%4")
                      .arg(c.field(QStringLiteral("Tpkodas")), c.field(QStringLiteral("TPav")), c.from(), where));
        if (m.f.byClient) {
            q.bind(QStringLiteral(":c1"), m.f.clients.from);
            q.bind(QStringLiteral(":c2"), m.f.clients.to);
        }
        q.exec();
        for (; !q.eof(); q.next()) names.insert(q.integer(0), q.value(1).toString());
    }
    // Layout 0 lists the clients, 1 lists the clients and then the common rows, 2 lists the common
    // rows alone. Any other value is treated as 0.
    const int layout = p_.layout < 0 || p_.layout > 2 ? 0 : p_.layout;
    const bool clientRows = layout != 2;
    std::map<DimensionKey, DimensionSummaryRow> common;
    // Puts a signed balance on one side: 50 goes to debit, -50 to credit as 50. Zero goes to
    // credit, which then shows "0.00" while debit stays blank. With add the slot accumulates over
    // clients, otherwise it is overwritten.
    const auto split = [](double v, std::optional<double> &debitSlot, std::optional<double> &creditSlot, bool add) {
        if (v > 0) {
            if (add) addTo(debitSlot, v); else debitSlot = v;
        } else {
            if (add) addTo(creditSlot, dsAbs(v)); else creditSlot = dsAbs(v);
        }
    };
    auto it = m.sums.begin();
    while (it != m.sums.end()) {
        const qint64 client = it->first.first;
        Totals c;
        int filled = 0;
        size_t heading = 0;
        // Consumes every entry of the current client, moving the same iterator as the outer loop;
        // the skip below still advances it, since the step is in the loop header.
        for (; it != m.sums.end() && it->first.first == client; ++it) {
            const DimensionKey &key = it->first.second;
            const DimensionSums &s = it->second;
            const double opening = s.openingDebit - s.openingCredit;
            // Entries whose opening and both turnovers are under 0.01 give no row. Turnovers that
            // cancel out, such as debit 100 and credit 100, still do.
            if (std::fabs(opening) < 0.01 && std::fabs(s.debit) < 0.01 && std::fabs(s.credit) < 0.01) continue;
            // The heading waits for the first entry that is kept, so a client whose entries are
            // all skipped leaves no trace in the report.
            if (filled == 0 && clientRows) {
                DimensionSummaryRow h;
                if (client != kBlankDimension) h.client = client;
                h.text = names.value(client);
                h.mark = 1;
                rows_.push_back(h);
                heading = rows_.size() - 1;
            }
            DimensionSummaryRow *r = nullptr;
            if (clientRows) {
                // Amounts without any dimension go on the heading row itself if they are the
                // client's first kept entry. Otherwise the entry gets its own row. The pointer r
                // leads into rows_, so nothing may be appended to rows_ until its last use below.
                if (filled == 0 && key.blank()) {
                    r = &rows_[heading];
                } else {
                    rows_.emplace_back();
                    r = &rows_.back();
                    r->text = key.text();
                }
            }
            ++filled;
            DimensionSummaryRow &cr = common[key];
            cr.key = key;
            // Opening 100, debit 50 and credit 200 give -50, shown as closing credit 50.
            const double closing = opening + s.debit - s.credit;
            // Debit and credit balances are summed apart and not set off against each other: keys
            // with openings of 30 and -10 give the client 30 debit and 10 credit, not 20 debit.
            // The common rows and the grand total follow the same rule.
            if (opening > 0) c.openingDebit += opening; else c.openingCredit += dsAbs(opening);
            if (closing > 0) c.closingDebit += closing; else c.closingCredit += dsAbs(closing);
            c.debit += s.debit;
            c.credit += s.credit;
            split(opening, cr.openingDebit, cr.openingCredit, true);
            addTo(cr.debit, s.debit);
            addTo(cr.credit, s.credit);
            split(closing, cr.closingDebit, cr.closingCredit, true);
            if (r) {
                split(opening, r->openingDebit, r->openingCredit, false);
                r->debit = s.debit;
                r->credit = s.credit;
                split(closing, r->closingDebit, r->closingCredit, false);
            }
        }
        if (filled == 0) continue;
        // A client with a single entry needs no total, as that row already shows it. The empty row
        // after the total separates it from the next client.
        if (clientRows && filled > 1) {
            DimensionSummaryRow t;
            t.text = QStringLiteral("Iš viso:");
            t.openingDebit = c.openingDebit;
            t.openingCredit = c.openingCredit;
            t.debit = c.debit;
            t.credit = c.credit;
            t.closingDebit = c.closingDebit;
            t.closingCredit = c.closingCredit;
            t.mark = 2;
            rows_.push_back(t);
            rows_.emplace_back();
        }
        totals_.openingDebit += c.openingDebit;
        totals_.openingCredit += c.openingCredit;
        totals_.debit += c.debit;
        totals_.credit += c.credit;
        totals_.closingDebit += c.closingDebit;
        totals_.closingCredit += c.closingCredit;
    }
    // The map yields the common rows in key order, the order commonRowsByItem keeps among equal
    // items.
    for (auto &[key, row] : common) {
        row.text = key.text();
        common_.push_back(row);
    }
    if (layout != 0) {
        rows_.insert(rows_.end(), common_.begin(), common_.end());
        rows_.emplace_back();
    }
    // Written even when nothing was found, with zero amounts. It is taken from totals_, which add
    // up the clients alone, so the common rows of layout 1 are not counted twice. Mark 3 is what
    // the print form tests to give this row its second line.
    DimensionSummaryRow g;
    g.text = QStringLiteral("IŠ VISO:");
    g.openingDebit = totals_.openingDebit;
    g.openingCredit = totals_.openingCredit;
    g.debit = totals_.debit;
    g.credit = totals_.credit;
    g.closingDebit = totals_.closingDebit;
    g.closingCredit = totals_.closingCredit;
    g.mark = 3;
    rows_.push_back(g);
    return true;
}

}  // namespace debts
