/*
 * Computes, for each accountable person, an opening balance, the debit and credit of a period and
 * a closing balance, and lays them out as report rows. Eight statements are opened together,
 * sorted by person, date and document, and read forward only, so the persons are walked in code
 * order and the lines are merged beside their invoices. For a person, FillReport first sums the
 * rows before the period start, then writes the period's rows from where that stopped. Each
 * person's rows and sums gather in a Block; the blocks are then sorted into the order asked and
 * joined, and the end rows follow.
 */
#include "debts/budget/persons_summary.h"

#include "debts/summary/debt_summary.h"

#include "core/company_settings.h"
#include "core/rounding.h"
#include "core/text_helpers.h"
#include "core/work_progress.h"
#include "ddf/names.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/db/table.h"

#include <QHash>
#include <QMap>

#include <cmath>
#include <algorithm>
#include <memory>

namespace debts {

namespace {

QString tn(const char *s) { return QString::fromLatin1(s); }

// Just under one cent: a sum of 0.01 still counts, while the residue of adding doubles, say
// 0.0000001, is taken as zero. It is compared with absolute values, since balances can be
// negative.
constexpr double kTiny = 0.009;

double two(double v) { return core::RoundToDecimals(2, v); }

QString textOf(const db::Query &q, int i) { return q.value(i).toString(); }
// Spaces alone count as nothing typed, so they switch no filter on.
bool given(const QString &typed) { return !typed.trimmed().isEmpty(); }
// A code field that holds something (blank is NULL; 0 is no code either).
bool filled(const db::Query &q, int i) { return q.kind(i) != db::Query::Kind::Null && q.integer(i) != 0; }

// The filters of the query window as values.
struct Filters {
    // The person range has no flag of its own, because its two ends are bound in every statement.
    // The other ranges matter only while their flag below is set.
    CodeRange persons, projects, objects, departments;
    TextRange accounts, items;
    // singleAccount implies byAccount. It is kept apart because one account is tested for
    // equality, and because payments then also look at whether the line is on that account.
    bool byAccount = false, singleAccount = false;
    bool byProject = false, byObject = false, byDepartment = false, byItem = false;
    // Tells whether amounts must be summed from the document lines instead of taken from the
    // invoice head. The account range is left out on purpose: it is applied to the head in the
    // SQL, or to payments and receipts in settlingPasses.
    bool lineFilter() const { return byProject || byObject || byDepartment || byItem; }
};

Filters filtersOf(const PersonsSummaryParams &p) {
    Filters f;
    f.persons = smallRangeOf(p.personRange);
    f.byAccount = given(p.accountRange);
    f.accounts = accountRangeOf(p.accountRange);
    // Relies on the two assignments before it: without byAccount an empty range could not be told
    // from a single account.
    f.singleAccount = f.byAccount && f.accounts.single();
    f.byProject = given(p.projectRange);
    f.projects = smallRangeOf(p.projectRange);
    f.byObject = given(p.objectRange);
    f.objects = smallRangeOf(p.objectRange);
    f.byDepartment = given(p.departmentRange);
    f.departments = smallRangeOf(p.departmentRange);
    f.byItem = given(p.itemRange);
    f.items = accountRangeOf(p.itemRange);
    return f;
}

enum Source { Payments, Purchases, Advances, Sales, Receipts, PurchaseGoods, PurchaseAccounts, SaleAccounts };

// The statements, each ordered by person, date and document: the five
// sources and the lines of the purchases and sales, read beside their
// invoices in the same order.
QString statementOf(const QString &d, const Filters &f, Source s) {
    // Gives nothing without an account range. With a single account the text holds :a1 but not
    // :a2, which is why Stream looks for each placeholder in the SQL before binding it.
    const auto accountCondition = [&](const QString &field) {
        if (!f.byAccount) return QString();
        return f.singleAccount ? QStringLiteral(" AND %1 = :a1").arg(field)
                               : QStringLiteral(" AND %1 >= :a1 AND %1 <= :a2").arg(field);
    };
    // The three purchase statements share one WHERE and one ORDER BY. The line statements must
    // return the same invoices in the same order as the head statement, or linesOf would run past
    // lines it still needs. There is an end date but no start date, since the earlier rows make up
    // the opening balance.
    if (s == Purchases || s == PurchaseGoods || s == PurchaseAccounts) {
        const db::SqlTable h(d, tn(ddf::pirkim1::table_), QStringLiteral("h"));
        const QString where =
            QStringLiteral("%1 AND %2 = 'T' AND coalesce(%3, '') = '' AND %4%5")
                .arg(h.between(QStringLiteral("Matats"), QStringLiteral(":p1"), QStringLiteral(":p2")),
                     h.field(QStringLiteral("TPoz")), h.field(QStringLiteral("Gpoz")),
                     h.where(QStringLiteral("FaktD"), QStringLiteral("<="), QStringLiteral(":end")),
                     accountCondition(h.field(QStringLiteral("BSask"))));
        const QString order = QStringLiteral("%1, %2, %3")
                                  .arg(h.key(QStringLiteral("Matats")), h.key(QStringLiteral("FaktD")),
                                       h.key(QStringLiteral("FaktNr")));
        // One placeholder but three columns, so %2 in the SELECT is column 3. Stream expects
        // person, date and document number in columns 0 to 2.
        const QString head = QStringLiteral("%1, %2, %3")
                                 .arg(h.field(QStringLiteral("Matats")), h.field(QStringLiteral("FaktD")),
                                      h.field(QStringLiteral("FaktNr")));
        // Later code reads by position: 3 the printed number, 4 and 5 the two amounts, 7 to 9 the
        // currency code, rate and units, 10 Tipas, 11 IsKur, 12 the department. The second arg
        // call fills the lowest markers left, so its first value goes to %10. Adding a column in
        // the middle shifts the indexes used in FillReport.
        if (s == Purchases)
            return QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8, %9, %10, %11 FROM %12 WHERE %13 ORDER BY %14")
                .arg(head, h.field(QStringLiteral("TFaktNr")), h.field(QStringLiteral("Suma")),
                     h.field(QStringLiteral("PVMsu")), h.field(QStringLiteral("BSask")),
                     h.field(QStringLiteral("VKodas")), h.field(QStringLiteral("Vkursas")),
                     h.field(QStringLiteral("Vkiekis")), h.field(QStringLiteral("Tipas")))
                .arg(h.field(QStringLiteral("IsKur")), h.field(QStringLiteral("PKodas")), h.from(), where, order);
        if (s == PurchaseGoods) {
            const db::SqlTable l(d, tn(ddf::pirkim2::table_), QStringLiteral("l"));
            // Columns 3 and 4 are the line's two amounts; 5 to 8 are the project, object,
            // department and item that goodsOf passes to the filter.
            return QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, 0 FROM %8 JOIN %9 ON %10 WHERE %11 ORDER BY %12")
                .arg(head, l.field(QStringLiteral("PrSuma")), l.field(QStringLiteral("PVMsuma")),
                     l.field(QStringLiteral("Projekt")), l.field(QStringLiteral("Objekt")),
                     l.field(QStringLiteral("Pkodas")), l.field(QStringLiteral("Istraipsnis")), h.from(), l.from(),
                     l.where(QStringLiteral("FaktNr"), QStringLiteral("="), h.field(QStringLiteral("FaktNr"))),
                     where, order);
        }
        const db::SqlTable l(d, tn(ddf::pirkim3::table_), QStringLiteral("l"));
        // The NULL stands in column 7, where the sale lines have their item. It keeps Sapoz in
        // column 8 and Bsask in column 9 for both kinds of account lines; these lines have no item
        // to filter on.
        return QStringLiteral("SELECT %1, %2, %3, %4, %5, NULL, %6, %7 FROM %8 JOIN %9 ON %10 WHERE %11 "
                              "ORDER BY %12")
            .arg(head, l.field(QStringLiteral("Suma")), l.field(QStringLiteral("Projekt")),
                 l.field(QStringLiteral("Objekt")), l.field(QStringLiteral("Pkodas")),
                 l.field(QStringLiteral("Sapoz")), l.field(QStringLiteral("Bsask")), h.from(), l.from(),
                 l.where(QStringLiteral("Faktnr"), QStringLiteral("="), h.field(QStringLiteral("FaktNr"))), where,
                 order);
    }
    // Same arrangement as for purchases: the head and the line statement share conditions and
    // order so that they can be read side by side.
    if (s == Sales || s == SaleAccounts) {
        const db::SqlTable h(d, tn(ddf::pard1::table_), QStringLiteral("h"));
        const QString where = QStringLiteral("%1 AND %2 = 'T' AND %3%4")
                                  .arg(h.between(QStringLiteral("MatAts"), QStringLiteral(":p1"), QStringLiteral(":p2")),
                                       h.field(QStringLiteral("TPoz")),
                                       h.where(QStringLiteral("FaktD"), QStringLiteral("<="), QStringLiteral(":end")),
                                       accountCondition(h.field(QStringLiteral("BSask"))));
        const QString order = QStringLiteral("%1, %2, %3")
                                  .arg(h.key(QStringLiteral("MatAts")), h.key(QStringLiteral("FaktD")),
                                       h.key(QStringLiteral("FaktNr")));
        const QString head = QStringLiteral("%1, %2, %3")
                                 .arg(h.field(QStringLiteral("MatAts")), h.field(QStringLiteral("FaktD")),
                                      h.field(QStringLiteral("FaktNr")));
        // There is no units column here, unlike in purchases, so a sale is converted by its rate
        // alone. The currency code is column 5, the rate 6 and the department 7.
        if (s == Sales)
            return QStringLiteral("SELECT %1, %2, %3, %4, %5, %6 FROM %7 WHERE %8 ORDER BY %9")
                .arg(head, h.field(QStringLiteral("Suma")), h.field(QStringLiteral("BSask")),
                     h.field(QStringLiteral("VKodas")), h.field(QStringLiteral("Vkursas")),
                     h.field(QStringLiteral("PKodas")), h.from(), where, order);
        const db::SqlTable l(d, tn(ddf::pard3::table_), QStringLiteral("l"));
        return QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8 FROM %9 JOIN %10 ON %11 WHERE %12 "
                              "ORDER BY %13")
            .arg(head, l.field(QStringLiteral("Suma")), l.field(QStringLiteral("Projekt")),
                 l.field(QStringLiteral("Objekt")), l.field(QStringLiteral("Pkodas")),
                 l.field(QStringLiteral("Istraipsnis")), l.field(QStringLiteral("Sapoz")),
                 l.field(QStringLiteral("Bsask")), h.from(), l.from(),
                 l.where(QStringLiteral("FaktNr"), QStringLiteral("="), h.field(QStringLiteral("FaktNr"))), where,
                 order);
    }
    // Heads and lines come joined, one row for each line, so this source needs no second stream.
    // The inner join leaves out a report without lines, and patvirt = 1 is required of the head.
    if (s == Advances) {
        const db::SqlTable h(d, tn(ddf::AvansAp1::table_), QStringLiteral("h"));
        const db::SqlTable l(d, tn(ddf::AvansAp2::table_), QStringLiteral("l"));
        // The debt account tested is the report's own (the person's account).
        return QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8, %9, %10, %11 FROM %12 JOIN %13 ON %14 "
                              "WHERE %15 AND %16 = 1 AND %17%18 ORDER BY %19, %20, %21")
            .arg(h.field(QStringLiteral("matats")), h.field(QStringLiteral("DataIki")), h.field(QStringLiteral("Nr")),
                 l.field(QStringLiteral("IslKodas")), l.field(QStringLiteral("Vkodas")),
                 l.field(QStringLiteral("Bsask")), l.field(QStringLiteral("Suma")), l.field(QStringLiteral("Vsuma")),
                 l.field(QStringLiteral("Projekt")))
            .arg(l.field(QStringLiteral("Objekt")), l.field(QStringLiteral("Pkodas")), h.from(), l.from(),
                 l.where(QStringLiteral("Nr"), QStringLiteral("="), h.field(QStringLiteral("Nr"))),
                 h.between(QStringLiteral("matats"), QStringLiteral(":p1"), QStringLiteral(":p2")),
                 h.field(QStringLiteral("patvirt")),
                 h.where(QStringLiteral("DataIki"), QStringLiteral("<="), QStringLiteral(":end")),
                 accountCondition(h.field(QStringLiteral("bsask"))))
            .arg(h.key(QStringLiteral("matats")), h.key(QStringLiteral("DataIki")), h.key(QStringLiteral("Nr")));
    }
    // Payments and receipts with their lines and the payment method.
    const bool receipts = s == Receipts;
    // Payments and receipts have the same shape, so one statement text serves both with different
    // tables. The left joins keep a document that has no lines or no matching method; its line
    // columns are then NULL, which settlingPasses checks for.
    const db::SqlTable h(d, tn(receipts ? ddf::ipl1::table_ : ddf::mok1::table_), QStringLiteral("h"));
    const db::SqlTable l(d, tn(receipts ? ddf::ipl2::table_ : ddf::mok2::table_), QStringLiteral("l"));
    const db::SqlTable m(d, tn(ddf::mokejim::table_), QStringLiteral("m"));
    // With a range the SQL only narrows the rows. A document with a client is let through whatever
    // its line account is, because its method's account has to be tested instead, and
    // settlingPasses does that. Tightening this condition alone would lose such documents.
    QString account;
    if (f.singleAccount)
        account = QStringLiteral(" AND (%1 = :a1 OR %2 = :a1)").arg(l.field(QStringLiteral("Bsask")),
                                                                     m.field(QStringLiteral("bsask")));
    else if (f.byAccount)
        account = QStringLiteral(" AND ((%1 >= :a1 AND %1 <= :a2) OR coalesce(%2, 0) <> 0)")
                      .arg(l.field(QStringLiteral("Bsask")), h.field(QStringLiteral("Tpkodas")));
    return QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8, %9, %10, %11, %12, %13 FROM %14 LEFT JOIN %15 ON %16 "
                          "LEFT JOIN %17 ON %18 WHERE %19 AND %20 = 'T' AND %21%22 ORDER BY %23, %24, %25")
        .arg(h.field(QStringLiteral("MatAts")), h.field(QStringLiteral("Mdata")), h.field(QStringLiteral("Mnum")),
             h.field(QStringLiteral("Vkodas")), l.field(QStringLiteral("Suma")), l.field(QStringLiteral("Bsask")),
             l.field(QStringLiteral("VSuma")), m.field(QStringLiteral("bsask")), h.field(QStringLiteral("Tpkodas")))
        .arg(l.field(QStringLiteral("Projekt")), l.field(QStringLiteral("Objekt")), l.field(QStringLiteral("Pkodas")),
             l.field(QStringLiteral("Istraipsnis")), h.from(), l.from(),
             l.where(QStringLiteral("Mnum"), QStringLiteral("="), h.field(QStringLiteral("Mnum"))), m.from(),
             m.where(QStringLiteral("mkod"), QStringLiteral("="), h.field(QStringLiteral("Mbud"))),
             h.between(QStringLiteral("MatAts"), QStringLiteral(":p1"), QStringLiteral(":p2")))
        .arg(h.field(QStringLiteral("Tpoz")), h.where(QStringLiteral("Mdata"), QStringLiteral("<="), QStringLiteral(":end")),
             account, h.key(QStringLiteral("MatAts")), h.key(QStringLiteral("Mdata")), h.key(QStringLiteral("Mnum")));
}

// A statement read once: columns 0 to 2 are the person, the date and the
// document, in that order.
class Stream {
public:
    Stream(const QString &folder, const QString &sql, const PersonsSummaryParams &p, const Filters &f) : q_(folder) {
        q_.prepare(sql);
        q_.bind(QStringLiteral(":p1"), f.persons.from);
        q_.bind(QStringLiteral(":p2"), f.persons.to);
        q_.bind(QStringLiteral(":end"), p.periodTo);
        // A single account leaves out :a2 and no account range leaves out both, so only
        // placeholders present in the text are bound.
        if (sql.contains(QLatin1String(":a1"))) q_.bind(QStringLiteral(":a1"), f.accounts.from);
        if (sql.contains(QLatin1String(":a2"))) q_.bind(QStringLiteral(":a2"), f.accounts.to);
        q_.exec();
    }
    // Moves to the person's first row; true while a row of the person is current.
    bool at(qint64 person) {
        while (!q_.eof() && q_.integer(0) < person) q_.next();
        // Rows of lower codes have been passed for good by now, among them those of persons who
        // are not in the person list. Calls must therefore come with rising codes; going back to a
        // lower code finds nothing.
        return of(person);
    }
    bool of(qint64 person) const { return !q_.eof() && q_.integer(0) == person; }
    QString date() const { return textOf(q_, 1); }
    qint64 number() const { return q_.integer(2); }
    db::Query &q() { return q_; }

    // The lines of a document of the person read in the same order:
    // calls take for each and tells whether there was any.
    template <typename F>
    bool linesOf(qint64 person, const QString &date, qint64 number, F take) {
        // Compares person, then date, then number, the same order as the ORDER BY. Dates are
        // compared as text, which works while they are written year first with fixed width. For
        // person 7, number 12, a row of person 7 with the same date and number 11 is before, and
        // one with number 12 is not.
        const auto before = [&] {
            if (q_.eof()) return false;
            const qint64 p = q_.integer(0);
            if (p != person) return p < person;
            const QString d = date_();
            if (d != date) return d < date;
            return q_.integer(2) < number;
        };
        while (before()) q_.next();
        // Passing the earlier rows above also drops the lines of documents the caller skipped, so
        // a caller may leave out a document without reading its lines.
        bool any = false;
        while (!q_.eof() && q_.integer(0) == person && q_.integer(2) == number && date_() == date) {
            // Each matching line is consumed, so a second call for the same document finds none.
            // The caller has to take everything it needs in one pass.
            take(q_);
            any = true;
            q_.next();
        }
        // True when the document has lines at all, even if the callback ignored every one of them.
        // Callers use this to tell an invoice without lines from one whose lines were filtered
        // out.
        return any;
    }

private:
    QString date_() const { return textOf(q_, 1); }
    db::Query q_;
};

// Sums of one currency.
struct Slot {
    int code = 0;
    double opening = 0, debit = 0, credit = 0;
};

// Slots by currency code, code 0 first, then in the order met.
struct Slots {
    // Starts with a slot for code 0, so the currency totals always have at least one row, even
    // when its sums are zero.
    std::vector<Slot> list{Slot{}};
    Slot &of(int code) {
        for (Slot &s : list)
            if (s.code == code) return s;
        // May move the list in memory, so a reference returned earlier must not be kept across
        // another call.
        list.push_back(Slot{code});
        return list.back();
    }
};

// Correspondent account sums in the order met.
struct AccountSums {
    // Each account goes with its debit sum first and its credit sum second. The search is linear,
    // which keeps the order met without a second index.
    std::vector<std::pair<QString, std::pair<double, double>>> list;
    void add(const QString &account, bool debit, double amount) {
        for (auto &a : list)
            if (a.first == account) {
                (debit ? a.second.first : a.second.second) += amount;
                return;
            }
        // A new account starts with the other side at zero: a credit of 50 gives the pair 0 and
        // 50.
        list.push_back({account, debit ? std::pair{amount, 0.0} : std::pair{0.0, amount}});
    }
};

// A person's part of the report: the rows and what the report sums.
struct Block {
    // Rows are built per person and not written straight to the report, because persons are
    // computed in code order but may be printed by name.
    std::vector<PersonsSummaryRow> rows;
    bool rowOpen = false;  // the last row is still the current one
    // Set when one of the person's three sums exceeds kTiny. The joining step leaves a block
    // without it out of the report totals, the currency sums and the account sums.
    bool counted = false;  // the total rows were written
    double opening = 0, debit = 0, credit = 0;
    Slots currencies;
    AccountSums accounts;
    QMap<QString, double> expenses;

    // Starts a row only when none is open, so several steps can fill the same row: in layout 2 the
    // header and the totals share one. The reference is good only until the next row is added.
    PersonsSummaryRow &cur() {
        if (!rowOpen) {
            rows.emplace_back();
            rowOpen = true;
        }
        return rows.back();
    }
    // The next row becomes the current one (an empty row when nothing was
    // written on this one).
    void close() {
        // Calling this twice in a row leaves a blank row, which is how the gap after a person's
        // totals is made.
        if (!rowOpen) rows.emplace_back();
        rowOpen = false;
    }
};

}  // namespace

struct AccountablePersonsSummary::Impl {
    // A reference, not a copy: the parameters must outlive this object. FillReport builds it on
    // the stack from its own p_, so they do.
    const PersonsSummaryParams &p;
    Filters f;
    int layout = 0;
    bool currency = false;
    QHash<int, int> parents;      // padal.db PagrPadalinys by Kodas
    QHash<int, QString> symbols;  // valiuta.db Zenklas by Kodas
    QHash<QString, QString> expenseNames;

    explicit Impl(const PersonsSummaryParams &params) : p(params), f(filtersOf(params)) {
        // A layout outside 0 to 2 is treated as 0, so FillReport compares this value and not the
        // one in the parameters.
        layout = p.layout < 0 || p.layout > 2 ? 0 : p.layout;
        currency = p.currency;
    }

    // With sub-departments on, a code is replaced by its parent before the range test. If
    // department 12 has parent 3, it passes the range "3" and fails the range "12". One level is
    // followed; a department that has no parent or is unknown keeps its own code.
    int department(qint64 code) const {
        if (p.subDepartments) {
            const int parent = parents.value(int(code));
            if (parent != 0) return parent;
        }
        return int(code);
    }
    bool inDepartments(qint64 code) const { return !f.byDepartment || f.departments.contains(department(code)); }
    // A line of a purchase, a sale or a payment (step 5 of the filters):
    // project, object, department and, where the line has one, the item.
    bool passes(const db::Query &q, int project, int object, int dept, int item) const {
        // The arguments are column positions, since each statement has these fields elsewhere. A
        // filter that was not asked for lets everything through, and a negative item position
        // means the line has no item, so the item range is not tested.
        if (f.byProject && !f.projects.contains(q.integer(project))) return false;
        if (f.byObject && !f.objects.contains(q.integer(object))) return false;
        if (!inDepartments(q.integer(dept))) return false;
        if (f.byItem && item >= 0 && !f.items.contains(textOf(q, item))) return false;
        return true;
    }
    // The currency table comes first. Code 0 falls back to the company's own sign, and another
    // code missing from the table gives a blank.
    QString symbol(int code) const {
        const auto it = symbols.constFind(code);
        if (it != symbols.cend()) return *it;
        return code == 0 ? core::companySettings().currencySign : QString();
    }
};

AccountablePersonsSummary::AccountablePersonsSummary(PersonsSummaryParams params) : p_(std::move(params)) {}
AccountablePersonsSummary::~AccountablePersonsSummary() = default;

int AccountablePersonsSummary::columnShift() const {
    // The third column exists for the account in layout 0 or for the currency sign. Without it the
    // amount columns move one place left, so titles and cell both depend on this value.
    return p_.layout == 0 || p_.currency ? 0 : 1;
}

QStringList AccountablePersonsSummary::titles() const {
    QStringList t{QStringLiteral("Kodas"), QStringLiteral("        Pavardė, vardas")};
    if (columnShift() == 0) t << (p_.currency ? QStringLiteral("   Valiuta") : QStringLiteral("   Sąskaita"));
    t << QStringLiteral("   Prad.likutis") << QStringLiteral("    Debetas") << QStringLiteral("     Kreditas")
      << QStringLiteral("    Likutis");
    return t;
}

std::optional<double> AccountablePersonsSummary::amount(const PersonsSummaryRow &r, int i) {
    // Every index other than 0, 1 and 2 gives the closing balance, so the caller checks the range
    // first, as cell does.
    switch (i) {
        case 0: return r.opening;
        case 1: return r.debit;
        case 2: return r.credit;
        default: return r.closing;
    }
}

QString AccountablePersonsSummary::cell(const PersonsSummaryRow &r, int column) const {
    if (column == 0) return r.code;
    if (column == 1) return r.text;
    const int shift = columnShift();
    if (shift == 0 && column == 2) return r.account;
    // With the third column shown, column 3 is amount 0 (3 - 3 + 0). Without it, column 2 is
    // amount 0 (2 - 3 + 1) and column 5 is the closing balance.
    const int i = column - 3 + shift;
    if (i < 0 || i > 3) return QString();
    const std::optional<double> v = amount(r, i);
    // An amount never written stays blank, while a written zero prints as 0.00.
    if (!v) return QString();
    QString t = QString::number(*v, 'f', 2);
    // A tiny negative such as -0.001 is formatted as -0.00, so the sign is taken off the text.
    if (t == QLatin1String("-0.00")) t = QStringLiteral("0.00");
    return core::PadNumberLeft(t, 12);
}

QString AccountablePersonsSummary::periodLabel() const {
    return QStringLiteral("Ataskaitinis laikotarpis: ") + p_.periodText;
}
QString AccountablePersonsSummary::personLabel() const {
    return QStringLiteral("Atsakingas asmuo:") + (given(p_.personRange) ? p_.personRange : QStringLiteral("Visi"));
}
QString AccountablePersonsSummary::accountLabel() const {
    return QStringLiteral("Sąskaita:") + (given(p_.accountRange) ? p_.accountRange : QStringLiteral("Visos"));
}
QString AccountablePersonsSummary::filterLabel() const {
    QString t;
    if (given(p_.projectRange)) t = QStringLiteral("Projektas: ") + p_.projectRange + QStringLiteral("    ");
    if (given(p_.objectRange)) t += QStringLiteral("Objektas: ") + p_.objectRange;
    if (given(p_.departmentRange)) t += QStringLiteral("Padalinys: ") + p_.departmentRange;
    if (given(p_.itemRange)) t += QStringLiteral("Istraipsnis: ") + p_.itemRange;
    // The name is filled in by FillReport, and only for a range of one department, so the label is
    // shorter before the first run.
    if (!departmentName_.isEmpty()) t += QStringLiteral("  ") + departmentName_;
    return t;
}

QStringList AccountablePersonsSummary::statements() const {
    // The filters are built afresh from the parameters, so the texts match those FillReport runs
    // and can be read without running it first.
    const Filters f = filtersOf(p_);
    QStringList out;
    for (Source s : {Payments, Purchases, Advances, Sales, Receipts, PurchaseGoods, PurchaseAccounts, SaleAccounts})
        out << statementOf(p_.dataFolder, f, s);
    return out;
}

bool AccountablePersonsSummary::FillReport(core::WorkProgress *progress) {
    // The results of an earlier run are dropped first, because the totals below are built up by
    // adding.
    rows_.clear();
    totals_ = Totals{};
    departmentName_.clear();
    Impl x(p_);
    const Filters &f = x.f;
    const QString d = p_.dataFolder;
    const bool currency = x.currency;
    const int layout = x.layout;

    // The dictionaries, small and read whole.
    {
        db::Query q(d);
        const db::SqlTable pd(d, tn(ddf::Padal::table_), QStringLiteral("d"));
        q.exec(QStringLiteral("SELECT %1, %2, %3 FROM %4")
                   .arg(pd.field(QStringLiteral("Kodas")), pd.field(QStringLiteral("PagrPadalinys")),
                        pd.field(QStringLiteral("Pava")), pd.from()));
        // A name can be shown only if the range is a single code. It is looked up here, while the
        // departments are being read anyway.
        const bool oneDepartment = f.byDepartment && f.departments.from == f.departments.to;
        for (; !q.eof(); q.next()) {
            x.parents.insert(int(q.integer(0)), int(q.integer(1)));
            if (oneDepartment && q.integer(0) == f.departments.from) departmentName_ = textOf(q, 2).trimmed();
        }
        const db::SqlTable v(d, tn(ddf::valiuta::table_), QStringLiteral("v"));
        q.exec(QStringLiteral("SELECT %1, %2 FROM %3")
                   .arg(v.field(QStringLiteral("Kodas")), v.field(QStringLiteral("Zenklas")), v.from()));
        for (; !q.eof(); q.next()) x.symbols.insert(int(q.integer(0)), textOf(q, 1).trimmed());
        // The expense names are needed only for the closing list by expense, so the table is not
        // read otherwise.
        if (p_.byExpenses) {
            const db::SqlTable e(d, tn(ddf::avansisl::table_), QStringLiteral("e"));
            q.exec(QStringLiteral("SELECT %1, %2 FROM %3")
                       .arg(e.field(QStringLiteral("Kodas")), e.field(QStringLiteral("Tekstas")), e.from()));
            for (; !q.eof(); q.next()) x.expenseNames.insert(textOf(q, 0), textOf(q, 1));
        }
    }

    // The persons of the range, ranked in the order asked and walked in
    // code order (the order of the statements).
    struct Person {
        // The rank is the person's place in the printed order. If the names sort codes 9, 2, 5,
        // they get ranks 0, 1, 2; they are computed as 2, 5, 9 and their blocks sorted back to 9,
        // 2, 5.
        qint64 code = 0;
        QString name;
        int rank = 0;
    };
    std::vector<Person> persons;
    {
        const db::SqlTable a(d, tn(ddf::asmenys::table_), QStringLiteral("a"));
        db::Query q(d);
        q.prepare(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 ORDER BY %5")
                      .arg(a.field(QStringLiteral("Kodas")), a.field(QStringLiteral("Pava")), a.from(),
                           a.between(QStringLiteral("Kodas"), QStringLiteral(":p1"), QStringLiteral(":p2")),
                           p_.byName ? a.key(QStringLiteral("Pava")) + QStringLiteral(", ") + a.key(QStringLiteral("Kodas"))
                                     : a.key(QStringLiteral("Kodas"))));
        q.bind(QStringLiteral(":p1"), f.persons.from);
        q.bind(QStringLiteral(":p2"), f.persons.to);
        q.exec();
        for (int rank = 0; !q.eof(); q.next(), ++rank) persons.push_back({q.integer(0), textOf(q, 1), rank});
        // Needed by the streams, which cannot go back: walking in name order would pass the rows
        // of lower codes before their turn.
        std::sort(persons.begin(), persons.end(), [](const Person &l, const Person &r) { return l.code < r.code; });
    }

    // The streams stay open over the whole person loop, each keeping its own position. The line
    // statements have streams of their own, because an invoice's goods lines and account lines are
    // each consumed once.
    Stream payments(d, statementOf(d, f, Payments), p_, f);
    Stream purchases(d, statementOf(d, f, Purchases), p_, f);
    Stream advances(d, statementOf(d, f, Advances), p_, f);
    Stream sales(d, statementOf(d, f, Sales), p_, f);
    Stream receipts(d, statementOf(d, f, Receipts), p_, f);
    Stream goods(d, statementOf(d, f, PurchaseGoods), p_, f);
    Stream purchaseAccounts(d, statementOf(d, f, PurchaseAccounts), p_, f);
    Stream saleAccounts(d, statementOf(d, f, SaleAccounts), p_, f);

    const QString from = p_.periodFrom;
    // Sums by correspondent account are kept for layouts 0 and 2. In currency mode the account
    // text is replaced by the currency sign, so collecting them there would add up signs instead
    // of accounts.
    const bool toTable = (layout == 0 || layout == 2) && !currency;
    std::vector<std::pair<int, Block>> blocks;  // by person code; the rank first
    bool cancelled = false;

    core::WorkProgressScope scope(progress, QStringLiteral("Prašom palaukti - skaičiuoju pirkimus..."),
                                  qint64(persons.size()));
    qint64 done = 0;
    for (const Person &person : persons) {
        // Checked before a person is started, so a cancelled run never leaves a half-computed
        // block.
        if (scope.stepAndCancelled(++done)) {
            cancelled = true;
            break;
        }
        Block b;
        bool headerWritten = false;
        // Set by each pass before it calls line, which takes the sign and the currency slot from
        // here.
        int currentCurrency = 0;
        // Leaves the row open. The caller decides whether the opening balance or the totals still
        // go on it.
        const auto header = [&] {
            PersonsSummaryRow &r = b.cur();
            r.code = core::PadNumberLeft(QString::number(person.code), 8);
            r.text = person.name;
            headerWritten = true;
        };
        // A detail line (the one writer of the period pass).
        const auto line = [&](const QString &text, bool debit, bool counts, double amount, QString account,
                              std::optional<bool> currencyDebit = std::nullopt) {
            // The header is written late, so a person with neither an opening balance nor a period
            // row gets none. In layout 2 it stays open for the totals, since no detail rows are
            // written there. When counts is false the caller adds the amount to the person's sums
            // itself, and adding it here too would double it. currencyDebit, when given, sets the
            // side of the currency slot alone.
            if (!headerWritten) {
                header();
                if (layout != 2) b.close();
            }
            if (currency) account = x.symbol(currentCurrency);
            if (layout != 2) {
                PersonsSummaryRow &r = b.cur();
                r.text = text;
                r.account = layout == 0 || currency ? account : QString();
                (debit ? r.debit : r.credit) = amount;
                b.close();
            }
            if (counts) {
                (debit ? b.debit : b.credit) += amount;
                if (currency) {
                    Slot &s = b.currencies.of(currentCurrency);
                    (currencyDebit.value_or(debit) ? s.debit : s.credit) += amount;
                }
            }
            // Runs even when counts is false and when no row was written, so layout 2 still gets
            // its account table.
            if (toTable && !account.isEmpty()) b.accounts.add(account, debit, amount);
        };

        // The opening pass: the rows before the period start.
        const auto before = [&](Stream &s) { return s.of(person.code) && s.date() < from; };
        // Tipas "G" turns the sign round. The amount is column 4 alone when IsKur is 1, otherwise
        // columns 4 and 5 together: 100 and 21 give 100 or 121, and 121 becomes -121 for a "G"
        // invoice once the caller applies the sign.
        const auto purchaseValues = [](db::Query &q, double *sign, double *base) {
            *sign = textOf(q, 10) == QLatin1String("G") ? -1 : 1;
            *base = q.integer(11) == 1 ? q.real(4) : q.real(4) + q.real(5);
        };
        // The rate is for a number of units: 121 at a rate of 1.1 for 1 unit gives 110.00, and 50
        // at 4 for 100 units gives 1250.00. Missing or negative units count as 1, and a zero rate
        // returns the amount unchanged instead of dividing by it.
        const auto purchaseCurrency = [](db::Query &q, double base) {
            const double rate = q.real(8);
            if (rate == 0) return base;
            const qint64 units = q.integer(9);
            return two(base / rate * double(units > 0 ? units : 1));
        };
        const auto saleCurrency = [](db::Query &q) {
            const double rate = q.real(6);
            return rate != 0 ? two(q.real(3) / rate) : q.real(3);
        };
        // Purchase goods lines: the line amount by the invoice's IsKur.
        const auto goodsOf = [&](db::Query &h, double sign, double *sum, bool *anyPassed) {
            // Uses the head's IsKur for every line, so the lines are summed on the same basis as
            // the invoice itself. A line of 10 and 2.10 adds 12.10, or 10 when IsKur is 1.
            const bool net = h.integer(11) == 1;
            return goods.linesOf(person.code, textOf(h, 1), h.integer(2), [&](db::Query &l) {
                if (!x.passes(l, 5, 6, 7, 8)) return;
                *sum += sign * (net ? l.real(3) : l.real(3) + l.real(4));
                *anyPassed = true;
            });
        };

        // Purchases are on the credit side, so they lower the opening balance. The loop stops at
        // the first row on or after the period start and leaves the stream there; the period pass
        // goes on from that row.
        for (purchases.at(person.code); before(purchases); purchases.q().next()) {
            db::Query &q = purchases.q();
            double sign, base;
            purchaseValues(q, &sign, &base);
            if (currency && !x.inDepartments(q.integer(12))) continue;
            if (f.lineFilter()) {
                double sum = 0;
                bool any = false;
                goodsOf(q, sign, &sum, &any);
                b.opening -= sum;
            } else {
                b.opening -= sign * base;
            }
            if (currency) b.currencies.of(int(q.integer(7))).opening += sign * purchaseCurrency(q, -base);
        }
        // Sales raise the opening balance. With a line filter only account lines with Sapoz 2 are
        // summed, the same lines the period pass puts on the debit side.
        for (sales.at(person.code); before(sales); sales.q().next()) {
            db::Query &q = sales.q();
            if (currency && !x.inDepartments(q.integer(7))) continue;
            if (f.lineFilter()) {
                saleAccounts.linesOf(person.code, textOf(q, 1), q.integer(2), [&](db::Query &l) {
                    if (l.integer(8) == 2 && x.passes(l, 4, 5, 6, 7)) b.opening += l.real(3);
                });
            } else {
                b.opening += q.real(3);
            }
            if (currency) b.currencies.of(int(q.integer(5))).opening += saleCurrency(q);
        }
        const auto advancePasses = [&](db::Query &q) {
            if (f.byProject && !f.projects.contains(q.integer(8))) return false;
            if (f.byObject && !f.objects.contains(q.integer(9))) return false;
            if (!x.inDepartments(q.integer(10))) return false;
            if (f.byItem && !f.items.contains(textOf(q, 5))) return false;
            return true;
        };
        for (advances.at(person.code); before(advances); advances.q().next()) {
            db::Query &q = advances.q();
            if (!advancePasses(q)) continue;
            // The balance takes column 6 and the currency slot column 7, the line's amount in its
            // own currency, so no rate is applied here.
            b.opening -= q.real(6);
            if (currency) b.currencies.of(int(q.integer(4))).opening -= q.real(7);
        }
        // Payments and receipts: the lines' filters, and with an account
        // range the account (the method's with a client, else the line's).
        const auto settlingPasses = [&](db::Query &q) {
            // Both the amount and the account of the line are NULL only when the left join found
            // no line to use. Such a document passes without line filters and fails with them.
            if (q.kind(4) == db::Query::Kind::Null && q.kind(5) == db::Query::Kind::Null) {
                // A document without lines has nothing to filter on.
                if (f.lineFilter()) return false;
            } else if (!x.passes(q, 9, 10, 11, 12)) {
                return false;
            }
            // A single account has been settled by the SQL, so this test is for a wider range,
            // where the SQL let documents with a client through.
            if (f.byAccount && !f.singleAccount)
                return f.accounts.contains(filled(q, 8) ? textOf(q, 7) : textOf(q, 5));
            return true;
        };
        for (payments.at(person.code); before(payments); payments.q().next()) {
            db::Query &q = payments.q();
            if (!settlingPasses(q)) continue;
            const double suma = q.real(4);
            // A payment of 50 without a client raises the balance by 50, and one with a client
            // lowers it by 50. With a single account asked for, a line on another account lowers
            // it too: such a row was selected for its method's account.
            if (filled(q, 8) || (f.singleAccount && textOf(q, 5) != f.accounts.from))
                b.opening -= suma;
            else
                b.opening += suma;
            if (currency) b.currencies.of(int(q.integer(3))).opening += filled(q, 8) ? -q.real(6) : q.real(6);
        }
        for (receipts.at(person.code); before(receipts); receipts.q().next()) {
            db::Query &q = receipts.q();
            if (!settlingPasses(q)) continue;
            // The opposite of payments: a receipt with a client raises the balance and one without
            // lowers it.
            b.opening += filled(q, 8) ? q.real(4) : -q.real(4);
            if (currency) b.currencies.of(int(q.integer(3))).opening += filled(q, 8) ? q.real(6) : -q.real(6);
        }
        // In currency mode the opening column stays blank, since the balance is shown by currency
        // in the total rows. Layout 0 closes the row so that the details start below it, while
        // layout 2 keeps it open for the totals.
        if (std::abs(b.opening) > kTiny) {
            header();
            if (!currency) b.cur().opening = b.opening;
            if (layout == 0) b.close();
        }

        // The period pass: payments, purchases, advance reports, sales, receipts.
        const auto settlingText = [](const char *kind, db::Query &q) {
            return QStringLiteral("      ") + QLatin1String(kind) + QString::number(q.integer(2)) +
                   QStringLiteral("    ") + textOf(q, 1);
        };
        const auto byDocument = [&](Stream &s, bool receipt) {
            // Layout 1: the rows of one document summed, one line.
            while (s.of(person.code)) {
                db::Query &q = s.q();
                // The number, client, text and currency all belong to the document head. They are
                // read before the inner loop, which leaves the stream on the next document.
                const qint64 number = q.integer(2);
                const bool client = filled(q, 8);
                const QString text = settlingText(receipt ? "Pg." : "Pm.", q);
                currentCurrency = int(q.integer(3));
                double sum = 0;
                for (; s.of(person.code) && q.integer(2) == number; q.next())
                    if (settlingPasses(q)) sum += currency ? q.real(6) : q.real(4);
                line(text, receipt ? client : !client, true, sum, QString());
            }
        };
        if (layout == 1) {
            byDocument(payments, false);
        } else {
            // No date test is needed: the opening pass has consumed the rows before the period,
            // and the statement ends at its last day.
            for (; payments.of(person.code); payments.q().next()) {
                db::Query &q = payments.q();
                if (!settlingPasses(q)) continue;
                currentCurrency = int(q.integer(3));
                const bool client = filled(q, 8);
                const double amount = currency ? q.real(6) : q.real(4);
                const bool credit = client || (f.singleAccount && textOf(q, 5) != f.accounts.from);
                // The account shown is the correspondent one: the line's with a client, otherwise
                // the method's. That is the reverse of the account settlingPasses tests against
                // the range.
                line(settlingText("Pm.", q), !credit, true, amount, client ? textOf(q, 5) : textOf(q, 7), !client);
            }
        }

        for (; purchases.of(person.code); purchases.q().next()) {
            db::Query &q = purchases.q();
            double sign, base;
            purchaseValues(q, &sign, &base);
            if (currency && !x.inDepartments(q.integer(12))) continue;
            currentCurrency = int(q.integer(7));
            const QString text = QStringLiteral("      Pi.") + textOf(q, 3) + QStringLiteral("    ") + textOf(q, 1);
            // Currency mode books the whole invoice as one converted credit and does not read its
            // lines. The line streams catch up by themselves at the next document asked for.
            if (currency) {
                line(text, false, true, sign * purchaseCurrency(q, base), QString());
                continue;
            }
            struct AccountLine {
                double suma;
                QString account;
                bool shown;
            };
            std::vector<AccountLine> accountLines;
            // The lines are held back because the invoice is handled differently when it has none.
            // Only lines with Sapoz 1 that pass the filters will be shown, but hidden ones still
            // count as the invoice having account lines.
            const bool hasAccounts = purchaseAccounts.linesOf(person.code, textOf(q, 1), q.integer(2), [&](db::Query &l) {
                const bool shown = l.integer(8) == 1 && x.passes(l, 4, 5, 6, -1);
                accountLines.push_back({l.real(3), textOf(l, 9), shown});
            });
            double sum = 0;
            bool anyGoods = false;
            const bool hasGoods = goodsOf(q, sign, &sum, &anyGoods);
            if (!hasAccounts) {
                line(text, false, true, sign * base, QString());
                continue;
            }
            // The account lines have no item, so with an item range they are not shown. They are
            // passed as not counted, because the credit is added once below: an invoice of 121
            // with lines of 100 and 21 shows two rows and adds 121 to the person's credit.
            if ((layout == 0 || layout == 2) && !f.byItem)
                for (const AccountLine &a : accountLines)
                    if (a.shown) line(text, false, false, sign * a.suma, a.account);
            // With a line filter the person's credit is the sum of the goods lines that passed,
            // not of the account lines shown above.
            if (f.lineFilter()) {
                if (hasGoods) {
                    b.credit += sum;
                    if (layout == 1) line(text, false, false, sum, QString());
                }
            } else {
                b.credit += sign * base;
                // The amount was added on the line before, so this row only shows it.
                if (layout == 1) line(text, false, false, sign * base, QString());
            }
        }

        if (layout == 1) {
            // The rows of one report are summed into one line. The number and text are taken
            // first, because the inner loop moves the stream to the next report.
            while (advances.of(person.code)) {
                db::Query &q = advances.q();
                const qint64 number = q.integer(2);
                const QString text = QStringLiteral("      Apysk.") + QString::number(number) + QStringLiteral("   ") +
                                     textOf(q, 1);
                currentCurrency = int(q.integer(4));
                double sum = 0;
                for (; advances.of(person.code) && q.integer(2) == number; q.next()) {
                    if (!advancePasses(q)) continue;
                    const double a = currency ? q.real(7) : q.real(6);
                    sum += a;
                    // Expenses are summed by the code in column 3, in the same currency basis as
                    // the line itself.
                    if (p_.byExpenses) b.expenses[textOf(q, 3)] += a;
                }
                line(text, false, true, sum, QString());
            }
        } else {
            for (; advances.of(person.code); advances.q().next()) {
                db::Query &q = advances.q();
                if (!advancePasses(q)) continue;
                currentCurrency = int(q.integer(4));
                QString text = QStringLiteral("      Apysk.") + QString::number(q.integer(2)) + QStringLiteral("   ") +
                               textOf(q, 1);
                if (p_.byExpenses) text += QStringLiteral("  -  ") + textOf(q, 3);
                const double a = currency ? q.real(7) : q.real(6);
                line(text, false, true, a, textOf(q, 5));
                if (p_.byExpenses) b.expenses[textOf(q, 3)] += a;
            }
        }

        for (; sales.of(person.code); sales.q().next()) {
            db::Query &q = sales.q();
            if (currency && !x.inDepartments(q.integer(7))) continue;
            currentCurrency = int(q.integer(5));
            const QString text = QStringLiteral("      Pa.") + QString::number(q.integer(2)) + QStringLiteral("    ") +
                                 textOf(q, 1);
            if (currency) {
                line(text, true, true, saleCurrency(q), QString());
                continue;
            }
            // The debit is built from the lines with Sapoz 2 that pass, so those rows are not
            // counted again by line. Lines of 100 and 21 give two rows and a debit of 121. The
            // head's amount is used only when the invoice has no account lines.
            double sum = 0;
            const bool hasLines = saleAccounts.linesOf(person.code, textOf(q, 1), q.integer(2), [&](db::Query &l) {
                if (l.integer(8) != 2 || !x.passes(l, 4, 5, 6, 7)) return;
                b.debit += l.real(3);
                sum += l.real(3);
                if (layout != 1) line(text, true, false, l.real(3), textOf(l, 9));
            });
            if (!hasLines)
                line(text, true, true, q.real(3), QString());
            else if (layout == 1)
                line(text, true, false, sum, QString());
        }

        if (layout == 1) {
            byDocument(receipts, true);
        } else {
            for (; receipts.of(person.code); receipts.q().next()) {
                db::Query &q = receipts.q();
                if (!settlingPasses(q)) continue;
                currentCurrency = int(q.integer(3));
                const bool client = filled(q, 8);
                // A receipt with a client goes to debit and one without to credit, matching the
                // signs of the opening pass.
                line(settlingText("Pg.", q), client, true, currency ? q.real(6) : q.real(4),
                     client ? textOf(q, 5) : textOf(q, 7));
            }
        }

        // The person's total rows.
        if (std::abs(b.opening) > kTiny || std::abs(b.debit) > kTiny || std::abs(b.credit) > kTiny) {
            b.counted = true;
            const QString label = layout == 2 ? person.name : QStringLiteral("Iš viso:  ") + person.name;
            if (!currency) {
                // In layout 2 this is the header row left open, so code, name and figures end up
                // on one line. The closing balance is opening plus debit minus credit: 100 + 50 -
                // 121 = 29.
                PersonsSummaryRow &r = b.cur();
                r.text = label;
                r.opening = b.opening;
                r.debit = b.debit;
                r.credit = b.credit;
                r.closing = b.opening + b.debit - b.credit;
                b.close();
            } else {
                // The name gets a row of its own and the figures follow, one row for each
                // currency.
                b.cur().text = label;
                b.close();
                for (const Slot &s : b.currencies.list) {
                    PersonsSummaryRow &r = b.cur();
                    r.account = x.symbol(s.code);
                    r.opening = s.opening;
                    r.debit = s.debit;
                    r.credit = s.credit;
                    r.closing = s.opening + s.debit - s.credit;
                    b.close();
                }
            }
            // The row is already closed, so this adds the blank row between persons.
            if (layout != 2) b.close();
        }
        blocks.push_back({person.rank, std::move(b)});
    }

    // The blocks in the order asked.
    std::sort(blocks.begin(), blocks.end(), [](const auto &l, const auto &r) { return l.first < r.first; });
    Slots reportSlots;
    AccountSums reportAccounts;
    QMap<QString, double> expenses;
    bool rowOpen = false;
    for (auto &[key, b] : blocks) {
        // A header row left without totals takes the next person's header.
        if (rowOpen && !rows_.empty()) rows_.pop_back();
        for (PersonsSummaryRow &r : b.rows) rows_.push_back(std::move(r));
        // This arises in layout 2, when a person had period rows but the sums came to nothing,
        // such as a debit of 50 and another of -50. The header is then the open last row, and the
        // next turn of the loop removes it.
        rowOpen = b.rowOpen && !b.counted;
        // Done before the test for counted, so the expenses of a person without totals still reach
        // the list by expense.
        for (auto it = b.expenses.cbegin(); it != b.expenses.cend(); ++it) expenses[it.key()] += it.value();
        if (!b.counted) continue;
        totals_.opening += b.opening;
        totals_.debit += b.debit;
        totals_.credit += b.credit;
        (b.opening > 0 ? totals_.debtorsOpening : totals_.creditorsOpening) += b.opening;
        // Opening and closing are sorted by sign separately. A person who opens with 30 and closes
        // with -20 adds to the debtors at the opening and to the creditors at the closing; the
        // creditors' sums stay negative.
        const double closing = b.opening + b.debit - b.credit;
        (closing > 0 ? totals_.debtorsClosing : totals_.creditorsClosing) += closing;
        for (const Slot &s : b.currencies.list) {
            Slot &t = reportSlots.of(s.code);
            t.opening += s.opening;
            t.debit += s.debit;
            t.credit += s.credit;
        }
        for (const auto &[account, sums] : b.accounts.list) {
            reportAccounts.add(account, true, sums.first);
            reportAccounts.add(account, false, sums.second);
        }
    }
    // The finished persons have been joined by now, but a cancelled run gets no end rows and hands
    // nothing to the ledger.
    if (cancelled) return false;

    // The end rows.
    if (rowOpen) rows_.back() = PersonsSummaryRow{};
    else rows_.emplace_back();
    // Adding a row may move the list and make this pointer invalid, so the branches below write
    // through it before they add rows, or not at all.
    PersonsSummaryRow *r = &rows_.back();
    r->text = QStringLiteral("     Iš viso:");
    if (currency) {
        for (const Slot &s : reportSlots.list) {
            PersonsSummaryRow &c = rows_.emplace_back();
            c.account = x.symbol(s.code);
            c.opening = s.opening;
            c.debit = s.debit;
            c.credit = s.credit;
            c.closing = s.opening + s.debit - s.credit;
        }
    } else {
        r->opening = totals_.opening;
        r->debit = totals_.debit;
        r->credit = totals_.credit;
        r->closing = totals_.opening + totals_.debit - totals_.credit;
        if (p_.splitBalances) {
            PersonsSummaryRow &debtors = rows_.emplace_back();
            debtors.opening = totals_.debtorsOpening;
            debtors.closing = totals_.debtorsClosing;
            PersonsSummaryRow &creditors = rows_.emplace_back();
            creditors.opening = totals_.creditorsOpening;
            creditors.closing = totals_.creditorsClosing;
            // Reached only with split balances and outside currency mode. The creditors' sums are
            // negative here and are handed over as positive amounts, under the first account of
            // the range.
            if (p_.ledgerHandOff)
                WriteDebtAccountBalances(d, f.accounts.from, p_.periodFrom, p_.periodTo,
                                         {totals_.debtorsOpening, std::abs(totals_.creditorsOpening), totals_.debit,
                                          totals_.credit, totals_.debtorsClosing,
                                          std::abs(totals_.creditorsClosing)});
        }
        // Sets the account table apart. If nothing follows, the trimming at the end removes this
        // blank row again.
        rows_.emplace_back();
        if (!reportAccounts.list.empty()) {
            db::Table chart(d, tn(ddf::SASK::table_));
            chart.open(db::OpenMode::ReadOnly);
            for (const auto &[account, sums] : reportAccounts.list) {
                // An account is left out only if both of its sides are negligible; below, a side
                // that is negligible by itself stays blank.
                if (std::abs(sums.first) <= kTiny && std::abs(sums.second) <= kTiny) continue;
                PersonsSummaryRow &a = rows_.emplace_back();
                a.code = account;
                // An account missing from the chart keeps its code and sums and just has no name.
                if (chart.findKey({account})) a.text = chart.field(tn(ddf::SASK::SAPAV)).asString();
                if (std::abs(sums.first) > kTiny) a.debit = sums.first;
                if (std::abs(sums.second) > kTiny) a.credit = sums.second;
            }
        }
    }
    if (p_.byExpenses) {
        rows_.emplace_back();
        // The map is sorted by key, so the list comes out in expense code order. The sums go in
        // the credit column, the side on which advance reports are booked.
        for (auto it = expenses.cbegin(); it != expenses.cend(); ++it) {
            PersonsSummaryRow &e = rows_.emplace_back();
            e.code = it.key();
            e.text = x.expenseNames.value(it.key());
            e.credit = it.value();
        }
    }
    while (!rows_.empty() && rows_.back().empty()) rows_.pop_back();
    return true;
}

}  // namespace debts
