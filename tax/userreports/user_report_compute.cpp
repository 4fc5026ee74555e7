/*
 * Computes the rows of a user report from its definition lines. A UserReportRun loads the chart,
 * openings and grouped ledger turnovers when it is built, and reads single ledger lines and
 * payments later, when the columns need them. For a line of type 1, evaluateColumn turns a column
 * text into an amount and writeValue puts it into the newest row and into the sums by line number;
 * the sum lines are worked out from those sums afterwards. With a grouping the same lines are
 * computed once per department, project or object. The free functions at the end read the settings
 * and heading texts around a run.
 */
#include "tax/userreports/user_report_compute.h"

#include "core/company_settings.h"
#include "core/work_progress.h"
#include "ddf/names.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/db/table.h"
#include "platform/ini/ini_file.h"
#include "tax/definitions/definition_lines.h"
#include "tax/definitions/period_parameters.h"
#include "tax/userreports/user_report_columns.h"

#include <QHash>
#include <QSet>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace tax::userreports {

namespace {

QString l1(const char *s) { return QString::fromLatin1(s); }

struct Period {
    // The texts are compared as plain strings throughout, which gives the order in time because
    // the year comes first and the parts have a fixed width.
    QString start, end;  // yyyy.mm.dd
};

// Debit and credit amounts of one account.
struct Sides {
    double debit = 0, credit = 0;
};

// Where a row of the ledger, an opening balance or a payment belongs.
struct Dims {
    int department = 0, project = 0, object = 0;
    // Set from the ledger query only. The payment readers leave it false and test the payment
    // method itself.
    bool excluded = false;  // a ledger line of a payment by an excluded method
};

// The ledger turnovers of an account in one department, project and object:
// before the main period, in it, in the second period.
struct AccountTurnover {
    Dims dims;
    // The main and the second period may overlap or be the same, so an amount can stand in more
    // than one of these. They are not parts of one total.
    Sides beforeMain, main, second, beforeSecond;
};

// An account's opening balance on one date in one department. It has no project or object, so only
// the department filter can be applied to it.
struct Opening {
    QString date;
    int department = 0;
    double debit = 0, credit = 0;
};

// One ledger line of an account an itemised column lists.
struct LedgerEntry {
    QString date;
    // False stands for the credit side, whatever other value the field holds.
    bool debit = false;  // Sapoz 1
    double amount = 0;
    Dims dims;
    QString comment;  // Koment of its operation
};

// One payment or receipt line, for the itemised rows.
struct PaymentEntry {
    QString item;  // in lower case
    QString date;
    double amount = 0;
    int mbud = 0;
    bool hasMbud = false;
    QString bsask;
    Dims dims;
    QString text;  // the document number and the header's client
};

// Payments or receipts of one item, method and debt account, by period.
struct PaymentSums {
    Dims dims;
    int mbud = 0;
    bool hasMbud = false;
    QString bsask;
    double main = 0, second = 0;
};

// A value list typed by the user: codes and ranges ("a-b", "a:b") between
// ',' or ';'; an item that is no number matches nothing.
class CodeList {
public:
    explicit CodeList(const QString &text) {
        for (QString item : text.split(QRegularExpression(QStringLiteral("[,;]")))) {
            item = item.trimmed();
            if (item.isEmpty()) continue;
            // The search starts at the second character, so a leading minus belongs to the number:
            // "-5" is one code and "-5-3" is the range from -5 to 3.
            qsizetype cut = item.indexOf(u'-', 1);
            if (cut < 0) cut = item.indexOf(u':');
            bool ok1 = false, ok2 = false;
            const qint64 lo = (cut < 0 ? item : item.left(cut)).trimmed().toLongLong(&ok1);
            const qint64 hi = cut < 0 ? lo : item.mid(cut + 1).trimmed().toLongLong(&ok2);
            // A range counts only when both ends are numbers. "10-20, 35, x" gives the pairs 10 to
            // 20 and 35 to 35, and nothing for x.
            if (ok1 && (cut < 0 || ok2)) ranges_ << std::pair{lo, hi};
        }
    }
    // Both ends are included. An empty list contains nothing, so a caller for whom an empty filter
    // means everything has to test for that first, as departmentPasses does.
    bool contains(qint64 v) const {
        for (const auto &[lo, hi] : ranges_)
            if (v >= lo && v <= hi) return true;
        return false;
    }

private:
    QList<std::pair<qint64, qint64>> ranges_;
};

// One computation of one report. The data read stays in the object for the whole run, so a grouped
// report goes through the same turnovers again for another group instead of querying again. The
// filters are therefore applied when amounts are added up, not in the queries.
class UserReportRun {
public:
    // The periods have to be set before readOpenings and readLedger are called, as the ledger
    // query sorts its amounts by them. The parents are read only when sub-departments are added;
    // departmentPasses does not look at them otherwise.
    UserReportRun(const QString &folder, const PeriodParameters &p, const UserReportSettings &s)
        : folder_(folder), settings_(s), departmentList_(p.departments.text) {
        main_ = {p.periodStart, p.periodEnd};
        // Without a second period the columns that ask for it get the main one, so they need no
        // case of their own.
        second_ = p.secondStart.isEmpty() ? main_ : Period{p.secondStart, p.secondEnd};
        cashMode_ = p.skipClosingOperations;
        departments_ = p.departments;
        projects_ = p.projects;
        objects_ = p.objects;
        // Lets a department count through its parent, see departmentPasses.
        subDepartments_ = p.subDepartments;
        grouping_ = p.grouping;
        readChart();
        if (subDepartments_) readParents();
        readOpenings();
        readLedger();
    }

    QList<UserReportRow> compute(const std::vector<DefinitionLine> &lines, core::WorkProgress *progress);
    bool cancelled() const { return cancelled_; }

private:
    enum class GroupBy { None, Department, Project, Object };
    void readChart();
    void readParents();
    void readOpenings();
    void readLedger();
    void readPayments();
    bool departmentPasses(int department) const;
    // The department and the group computed are checked in either case; withRanges adds the typed
    // project and object ranges.
    bool passes(const Dims &d, bool withRanges) const;
    // False when cancelled (ungrouped only: the rows so far kept).
    bool computeLines(const std::vector<DefinitionLine> &lines, core::WorkProgressScope *scope);
    void computeGrouped(const std::vector<DefinitionLine> &lines, core::WorkProgressScope &scope);
    // Sum form only for now: the value of one column text over a period.
    // The accounts an itemised column lists: their lines are read, with the
    // operations' comments, in one statement.
    void readEntries(const std::vector<DefinitionLine> &lines);
    void readPaymentEntries();
    void accountsOf(const ColumnText &c, QSet<QString> *accounts) const;
    double evaluateColumn(int column, const QString &text, bool second, bool substitute, ColumnText *read);
    double sumAccountRange(int column, const QString &from, const QString &to, const ColumnText &c, bool second,
                           bool substitute);
    double sumPayments(int column, const QString &code, SourceKind kind, bool second, bool itemised);
    double balanceAtStart(const QString &account, bool second) const;
    // An itemised row: its date (or nothing), text and the amount in the column.
    void appendDetailRow(const QString &kodas, const QString &text, int column, const QString &amount);
    void writeValue(const QString &apval, int column, double value, const ColumnText &c, bool itemisedFifth);
    void evaluateSumLine(const DefinitionLine &line);

    QString folder_;
    UserReportSettings settings_;
    Period main_, second_;
    bool cashMode_ = false;
    CodeRange departments_, projects_, objects_;
    CodeList departmentList_;
    bool subDepartments_ = false;
    QString grouping_;
    GroupBy groupBy_ = GroupBy::None;
    // Has a meaning only while groupBy_ is not None, and must be set before the lines of a group
    // are computed.
    int groupCode_ = 0;  // the department, project or object of the group computed
    QHash<int, int> parents_;  // department -> its parent, when it has one
    QStringList chart_;  // in binary text order
    QHash<QString, QList<Opening>> openings_;  // by account, by date
    QHash<QString, QList<AccountTurnover>> ledger_;
    bool paymentsRead_ = false;
    QHash<QString, QList<PaymentSums>> paid_, received_;  // by the item in lower case
    // Payments whether they have an item or not, for the sums by method and by debt account.
    // Receipts are not in it.
    QList<PaymentSums> paidAll_;
    bool entriesRead_ = false;
    QHash<QString, QList<LedgerEntry>> entries_;  // by account, by date
    bool paymentEntriesRead_ = false;
    QList<PaymentEntry> paidEntries_, receivedEntries_;
    // Index 0 is column 1. Both are cleared for each line and filled column by column, so that
    // column 5 can close the line with the balances of the first four.
    std::array<double, 5> periodValue_{}, opening_{};  // of the line computed
    Period columnPeriod_;
    // The rounded amounts by line number, which the sum lines read. A grouped run clears them
    // between groups.
    ColumnSums sums_;
    // Set once an amount above 0.009 is met; a group that leaves it false is left out of the
    // report.
    bool hasData_ = false;
    bool cancelled_ = false;
    QList<UserReportRow> rows_;
};

// Later walks go through this list, so an account that occurs in the ledger but is not in the
// chart is not reached by a range or a list.
void UserReportRun::readChart() {
    db::Query q(folder_);
    const db::SqlTable s(folder_, l1(ddf::SASK::table_), QStringLiteral("s"));
    q.exec(QStringLiteral("SELECT %1 FROM %2 WHERE %1 IS NOT NULL").arg(s.field(l1(ddf::SASK::BSASK)), s.from()));
    for (; !q.eof(); q.next()) chart_ << q.value(0).toString();
    // Ranges compare as plain text: 24105 lies between 2410 and 2419, 242 does not.
    std::sort(chart_.begin(), chart_.end());
}

void UserReportRun::readParents() {
    db::Query q(folder_);
    const db::SqlTable d(folder_, l1(ddf::Padal::table_), QStringLiteral("d"));
    // Departments without a parent, empty or 0, are left out, so a lookup that finds nothing means
    // there is no parent to try.
    q.exec(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %2 IS NOT NULL AND %2 <> 0")
               .arg(d.field(l1(ddf::Padal::Kodas)), d.field(l1(ddf::Padal::PagrPadalinys)), d.from()));
    for (; !q.eof(); q.next()) parents_.insert(q.value(0).toInt(), q.value(1).toInt());
}

// Without a grouping by department an empty filter lets every department through. With one, only
// the group's own code is compared, because computeGrouped has already applied the typed range to
// the groups.
bool UserReportRun::departmentPasses(int department) const {
    // One level up only: a department's parent stands for it when the
    // department itself is outside and sub-departments are added.
    const auto in = [this](int code) {
        if (groupBy_ == GroupBy::Department) return code == groupCode_;
        return departmentList_.contains(code);
    };
    if (groupBy_ != GroupBy::Department && departments_.text.isEmpty()) return true;
    if (in(department)) return true;
    if (!subDepartments_) return false;
    // With 10 typed and sub-departments added, department 101 whose parent is 10 passes.
    // Department 1011 whose parent is 101 does not, since the parent's own parent is not looked
    // up.
    const auto parent = parents_.constFind(department);
    return parent != parents_.cend() && in(*parent);
}

// The common filter for ledger and payment amounts. When grouping by project or object, the amount
// must belong to the group computed and still pass the department filter and the ranges.
bool UserReportRun::passes(const Dims &d, bool withRanges) const {
    if (!departmentPasses(d.department)) return false;
    if (groupBy_ == GroupBy::Project && d.project != groupCode_) return false;
    if (groupBy_ == GroupBy::Object && d.object != groupCode_) return false;
    if (!withRanges) return true;
    return projects_.contains(d.project) && objects_.contains(d.object);
}

void UserReportRun::readOpenings() {
    db::Query q(folder_);
    const db::SqlTable d(folder_, l1(ddf::dklik::table_), QStringLiteral("d"));
    // The date order matters: the callers look at the first row of an account to see whether its
    // balances begin early enough, and one walk stops at the first date outside the period. Rows
    // of the same account, date and department are added together, and a missing department counts
    // as 0.
    q.exec(QStringLiteral("SELECT %1, %2, coalesce(%3, 0), sum(coalesce(%4, 0)), sum(coalesce(%5, 0)) FROM %6 "
                          "GROUP BY 1, 2, 3 ORDER BY 1, 2")
               .arg(d.field(l1(ddf::dklik::Bsask)), d.field(l1(ddf::dklik::Pldata)), d.field(l1(ddf::dklik::Pkodas)),
                    d.field(l1(ddf::dklik::Dsuma)), d.field(l1(ddf::dklik::Ksuma)), d.from()));
    for (; !q.eof(); q.next())
        openings_[q.value(0).toString()] << Opening{q.value(1).toString(), q.value(2).toInt(), q.value(3).toDouble(),
                                                    q.value(4).toDouble()};
}

void UserReportRun::readLedger() {
    // One grouped pass over the ledger up to the later end: per account,
    // department, project, object and side, what lies before the main
    // period, in it and in the second period.
    db::Query q(folder_);
    const db::SqlTable l(folder_, l1(ddf::buh2::table_), QStringLiteral("l"));
    const QString date = l.field(l1(ddf::buh2::Rdata));
    // Project and object are compared as numbers. A missing one becomes 0, and texts such as "07"
    // and "7" fall into the same group.
    const QString number = QStringLiteral("CAST(coalesce(%1, '0') AS INTEGER)");
    // Payments by an excluded method: their header's method, looked up for
    // the payment lines (type 5) only.
    QString excluded = QStringLiteral("0");
    // With no excluded methods the constant 0 stays in the query, so the column positions and the
    // grouping are the same in both cases.
    if (!settings_.excludedMethods.isEmpty()) {
        const db::SqlTable h(folder_, l1(ddf::mok1::table_), QStringLiteral("h"));
        QStringList marks;
        for (qsizetype i = 0; i < settings_.excludedMethods.size(); ++i) marks << QStringLiteral(":x%1").arg(i);
        // EXISTS only asks whether a matching header is there. A join could repeat a ledger line
        // that has several matches and so count its amount more than once.
        excluded = QStringLiteral("CASE WHEN %1 = 5 AND EXISTS (SELECT 1 FROM %2 WHERE %3 AND %4 IN (%5)) THEN 1 ELSE 0 END")
                       .arg(l.field(l1(ddf::buh2::Dtip)), h.from(),
                            h.where(l1(ddf::mok1::Mnum), QStringLiteral("="), l.field(l1(ddf::buh2::Dnum))),
                            h.field(l1(ddf::mok1::Mbud)), marks.join(u','));
    }
    // The two date codes differ in their numbering. For the main period 0 is before, 1 inside and
    // 2 after; for the second period 2 is before, 1 inside and 0 after. GROUP BY names the
    // positions of all columns except the eighth, which is the sum, so a column added to the list
    // means changing these numbers and the value indexes below.
    q.prepare(QStringLiteral("SELECT %1, coalesce(%6, 0), %7, %8, CASE WHEN %2 = 1 THEN 1 ELSE 0 END, "
                             "CASE WHEN %3 < :ms THEN 0 WHEN %3 <= :me THEN 1 ELSE 2 END, "
                             "CASE WHEN %3 < :ss THEN 2 WHEN %3 <= :se THEN 1 ELSE 0 END, sum(coalesce(%4, 0)), %9 "
                             "FROM %5 WHERE %3 <= :last AND %1 IS NOT NULL GROUP BY 1, 2, 3, 4, 5, 6, 7, 9")
                  .arg(l.field(l1(ddf::buh2::Bsask)), l.field(l1(ddf::buh2::Sapoz)), date,
                       l.field(l1(ddf::buh2::Suma)), l.from(), l.field(l1(ddf::buh2::Pkodas)),
                       number.arg(l.field(l1(ddf::buh2::Projekt))), number.arg(l.field(l1(ddf::buh2::Objekt))),
                       excluded));
    // The names must match the marks x0, x1 and so on built above; without excluded methods there
    // are neither marks nor bindings.
    for (qsizetype i = 0; i < settings_.excludedMethods.size(); ++i)
        q.bind(QStringLiteral("x%1").arg(i), settings_.excludedMethods.at(i));
    q.bind(QStringLiteral("ms"), main_.start);
    q.bind(QStringLiteral("me"), main_.end);
    q.bind(QStringLiteral("ss"), second_.start);
    q.bind(QStringLiteral("se"), second_.end);
    // Entries after both periods are of no use to any column. Earlier ones are read without a
    // lower limit, because they make up the balances at the start.
    q.bind(QStringLiteral("last"), std::max(main_.end, second_.end));
    q.exec();
    for (; !q.eof(); q.next()) {
        const Dims dims{q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt(), q.value(8).toInt() == 1};
        QList<AccountTurnover> &cells = ledger_[q.value(0).toString()];
        // The query gives separate rows for each side and each pair of date codes. They are
        // brought together here in one cell per department, project, object and exclusion.
        auto cell = std::find_if(cells.begin(), cells.end(), [&](const AccountTurnover &t) {
            return t.dims.department == dims.department && t.dims.project == dims.project &&
                   t.dims.object == dims.object && t.dims.excluded == dims.excluded;
        });
        if (cell == cells.end()) {
            cells << AccountTurnover{dims, {}, {}, {}, {}};
            cell = cells.end() - 1;
        }
        const bool debit = q.value(4).toInt() == 1;
        const double amount = q.value(7).toDouble();
        const auto add = [&](Sides &s) { (debit ? s.debit : s.credit) += amount; };
        const int inMain = q.value(5).toInt();
        // The main and second codes are tested apart from each other, so one amount may be added
        // twice on purpose. With the second quarter as main and the first as second period, a
        // February entry goes into beforeMain and into second. An amount after a period adds
        // nothing for that period.
        if (inMain == 0) add(cell->beforeMain);
        if (inMain == 1) add(cell->main);
        if (q.value(6).toInt() == 1) add(cell->second);
        if (q.value(6).toInt() == 2) add(cell->beforeSecond);
    }
}

// Called at the first payment column in sum form, so a report without one does not run these
// queries. The flag is set at the start and keeps later columns from adding the same rows again.
void UserReportRun::readPayments() {
    paymentsRead_ = true;
    // One span covers both periods. Payments in a gap between them are read too, but get 0 for
    // both flags and so add nothing.
    const QString from = std::min(main_.start, second_.start), to = std::max(main_.end, second_.end);
    for (const bool receipts : {false, true}) {
        db::Query q(folder_);
        const db::SqlTable m(folder_, l1(receipts ? ddf::ipl2::table_ : ddf::mok2::table_), QStringLiteral("m"));
        // The field names of mok2 serve for ipl2 as well, here and in the statement below, so the
        // fields used must have the same names in both tables.
        const QString date = m.field(l1(ddf::mok2::Mdata));
        q.prepare(QStringLiteral("SELECT %1, %2, %3, CASE WHEN %4 >= :ms AND %4 <= :me THEN 1 ELSE 0 END, "
                                 "CASE WHEN %4 >= :ss AND %4 <= :se THEN 1 ELSE 0 END, sum(coalesce(%5, 0)), "
                                 "coalesce(%9, 0), coalesce(%10, 0), coalesce(%11, 0) "
                                 "FROM %6 WHERE %7 = 'T' AND %8 GROUP BY 1, 2, 3, 4, 5, 7, 8, 9")
                      .arg(m.field(l1(ddf::mok2::Istraipsnis)), m.field(l1(ddf::mok2::Mbud)),
                           m.field(l1(ddf::mok2::Bsask)), date, m.field(l1(ddf::mok2::Suma)), m.from(),
                           m.field(l1(ddf::mok2::Tpoz)),
                           m.between(l1(ddf::mok2::Mdata), QStringLiteral(":from"), QStringLiteral(":to")),
                           m.field(l1(ddf::mok2::Pkodas)), m.field(l1(ddf::mok2::Projekt)),
                           m.field(l1(ddf::mok2::Objekt))));
        q.bind(QStringLiteral("ms"), main_.start);
        q.bind(QStringLiteral("me"), main_.end);
        q.bind(QStringLiteral("ss"), second_.start);
        q.bind(QStringLiteral("se"), second_.end);
        q.bind(QStringLiteral("from"), from);
        q.bind(QStringLiteral("to"), to);
        q.exec();
        for (; !q.eof(); q.next()) {
            PaymentSums s;
            s.dims = {q.value(6).toInt(), q.value(7).toInt(), q.value(8).toInt()};
            // The method is kept apart from whether there is one, because a missing method would
            // otherwise read as method 0.
            s.hasMbud = !q.value(1).isNull();
            s.mbud = q.value(1).toInt();
            s.bsask = q.value(2).toString();
            const double amount = q.value(5).toDouble();
            // The flags are independent: with two equal periods the amount is stored in both
            // fields.
            if (q.value(3).toInt() == 1) s.main = amount;
            if (q.value(4).toInt() == 1) s.second = amount;
            // The lower-case key makes the match of items independent of case; sumPayments lowers
            // the code it looks up in the same way.
            const QString item = q.value(0).toString().toLower();
            // A row without an item cannot be found by item, but a payment still goes into
            // paidAll_ for the sums by method and debt account.
            if (!q.value(0).isNull()) (receipts ? received_ : paid_)[item] << s;
            if (!receipts) paidAll_ << s;
        }
    }
}

// The single lines behind the same amounts, read at the first itemised payment column. They are
// kept apart from the grouped sums, so a report that uses both forms runs both sets of queries,
// each once.
void UserReportRun::readPaymentEntries() {
    paymentEntriesRead_ = true;
    const QString from = std::min(main_.start, second_.start), to = std::max(main_.end, second_.end);
    for (const bool receipts : {false, true}) {
        db::Query q(folder_);
        const db::SqlTable m(folder_, l1(receipts ? ddf::ipl2::table_ : ddf::mok2::table_), QStringLiteral("m"));
        const db::SqlTable h(folder_, l1(receipts ? ddf::ipl1::table_ : ddf::mok1::table_), QStringLiteral("h"));
        // The left join keeps a payment line whose header is missing. The order by date and then
        // by Mnum is the order in which the detail rows appear.
        q.prepare(QStringLiteral("SELECT %1, %2, coalesce(%3, 0), %4, %5, %6, %7, coalesce(%8, 0), coalesce(%9, 0), "
                                 "coalesce(%10, 0) FROM %11 LEFT JOIN %12 ON %13 WHERE %14 = 'T' AND %15 "
                                 "ORDER BY %2, %16")
                      .arg(m.field(l1(ddf::mok2::Istraipsnis)), m.field(l1(ddf::mok2::Mdata)),
                           m.field(l1(ddf::mok2::Suma)), m.field(l1(ddf::mok2::TfaktNr)), h.field(l1(ddf::mok1::Tpav)),
                           m.field(l1(ddf::mok2::Mbud)), m.field(l1(ddf::mok2::Bsask)), m.field(l1(ddf::mok2::Pkodas)),
                           m.field(l1(ddf::mok2::Projekt)), m.field(l1(ddf::mok2::Objekt)), m.from(), h.from(),
                           h.where(l1(ddf::mok1::Mnum), QStringLiteral("="), m.field(l1(ddf::mok2::Mnum))),
                           m.field(l1(ddf::mok2::Tpoz)),
                           m.between(l1(ddf::mok2::Mdata), QStringLiteral(":from"), QStringLiteral(":to")),
                           m.field(l1(ddf::mok2::Mnum))));
        q.bind(QStringLiteral("from"), from);
        q.bind(QStringLiteral("to"), to);
        q.exec();
        for (; !q.eof(); q.next()) {
            PaymentEntry e;
            e.item = q.value(0).toString().toLower();
            e.date = q.value(1).toString();
            e.amount = q.value(2).toDouble();
            // A header that is missing leaves the document number alone.
            e.text = q.value(3).toString() + (q.value(4).isNull() ? QString() : QStringLiteral("  ") + q.value(4).toString());
            e.hasMbud = !q.value(5).isNull();
            e.mbud = q.value(5).toInt();
            e.bsask = q.value(6).toString();
            e.dims = {q.value(7).toInt(), q.value(8).toInt(), q.value(9).toInt()};
            (receipts ? receivedEntries_ : paidEntries_) << e;
        }
    }
}

// Payments add to the result and receipts take away from it. The code is read by kind: as an
// expense item, as a payment method number or as a debt account. In the itemised form each amount
// also becomes a row; the total is returned in both forms.
double UserReportRun::sumPayments(int column, const QString &code, SourceKind kind, bool second, bool itemised) {
    const Period &per = second ? second_ : main_;
    bool ok = false;
    int method = code.trimmed().toInt(&ok);
    // A method text that is no number is taken as method 0, which matches only payments that
    // really have method 0.
    if (!ok) method = 0;
    // Decides whether one payment counts. By item, the excluded methods are left out. By method,
    // the payment must also name a debt account. By debt account, the account must be equal to the
    // code exactly, case included, and the payment must have a method from 0 to 32760.
    const auto counts = [&](const QString &item, bool hasMbud, int mbud, const QString &bsask, const Dims &dims) {
        if (!passes(dims, true)) return false;
        switch (kind) {
        case SourceKind::Ledger:
            return item == code.toLower() && !(hasMbud && settings_.excludedMethods.contains(mbud));
        case SourceKind::PaymentMethod:
            return hasMbud && mbud == method && !bsask.isEmpty() && bsask <= QLatin1String("zzzzzzzzzz");
        case SourceKind::DebtAccount: return hasMbud && mbud >= 0 && mbud <= 32760 && bsask == code;
        }
        return false;
    };
    double value = 0;
    if (itemised) {
        // Every payment and receipt counted is a row; its amount in column 4.
        if (!paymentEntriesRead_) readPaymentEntries();
        for (const bool receipts : {false, true}) {
            // Receipts are set against payments by item only; the sums by method and by debt
            // account are of payments alone.
            if (receipts && kind != SourceKind::Ledger) break;
            for (const PaymentEntry &e : receipts ? receivedEntries_ : paidEntries_) {
                // The entries were read for the span of both periods, so the period of this column
                // has to be checked here.
                if (e.date < per.start || e.date > per.end) continue;
                if (!counts(e.item, e.hasMbud, e.mbud, e.bsask, e.dims)) continue;
                const double amount = receipts ? -e.amount : e.amount;
                value += amount;
                appendDetailRow(e.date, e.text, 4, QString::number(amount, 'f', 2));
            }
        }
        Q_UNUSED(column);
        return value;
    }
    if (!paymentsRead_) readPayments();
    // Picks the amount of the column's period, which readPayments has already separated.
    const auto in = [second](const PaymentSums &s) { return second ? s.second : s.main; };
    // The sums by item are found directly under their key, so the item itself needs no further
    // test, only the filters and the excluded methods.
    if (kind == SourceKind::Ledger) {
        const auto kept = [this](const PaymentSums &s) {
            return passes(s.dims, true) && !(s.hasMbud && settings_.excludedMethods.contains(s.mbud));
        };
        for (const PaymentSums &s : paid_.value(code.toLower()))
            if (kept(s)) value += in(s);
        for (const PaymentSums &s : received_.value(code.toLower()))
            if (kept(s)) value -= in(s);
        return value;
    }
    // The empty item does no harm: for these two kinds the test does not look at it.
    for (const PaymentSums &s : paidAll_)
        if (counts(QString(), s.hasMbud, s.mbud, s.bsask, s.dims)) value += in(s);
    return value;
}

// Debit less credit, so a credit balance comes out negative; the one-side prefixes have no effect
// here. A text that names no known account finds neither openings nor turnovers and gives 0, as
// the range "2410-2419" does.
double UserReportRun::balanceAtStart(const QString &account, bool second) const {
    const Period &per = second ? second_ : main_;
    double value = 0;
    const QList<Opening> &rows = openings_.value(account);
    if (!rows.isEmpty() && rows.first().date <= per.start)
        for (const Opening &o : rows)
            if (departmentPasses(o.department)) value += o.debit - o.credit;
    // The entries before the main period, whatever the column's period.
    for (const AccountTurnover &t : ledger_.value(account))
        if (passes(t.dims, true)) value += t.beforeMain.debit - t.beforeMain.credit;
    return value;
}

// Collects the accounts of the chart that a column text covers, by the same walk as
// sumAccountRange. The two must agree, or an itemised column would meet an account whose lines
// were not read.
void UserReportRun::accountsOf(const ColumnText &c, QSet<QString> *accounts) const {
    const auto range = [&](const QString &from, const QString &to) {
        // The walk starts at the first account not below the lower end. If the ends are the wrong
        // way round, as in "30-20", it stops before the first account; a code that is not in the
        // chart gives nothing either.
        for (auto it = std::lower_bound(chart_.cbegin(), chart_.cend(), from); it != chart_.cend() && *it <= to; ++it)
            accounts->insert(*it);
    };
    if (c.shape == AccountShape::List)
        for (const QString &a : c.list) range(a, a);
    else
        range(c.from, c.to);
}

// Has to run before the lines are computed, as sumAccountRange takes its detail rows from entries_
// and does not read them itself.
void UserReportRun::readEntries(const std::vector<DefinitionLine> &lines) {
    entriesRead_ = true;
    QSet<QString> accounts;
    for (const DefinitionLine &line : lines) {
        if (line.Tipas.trimmed() != QLatin1String("1")) continue;
        for (const QString &text : {line.Saskaita, line.Saskait[0], line.Saskait[1], line.Saskait[2], line.Saskait[3]}) {
            const ColumnText c = ParseColumnText(text);
            // Literals, sums and balances write no ledger rows; the grouped turnovers are enough
            // for them.
            if (!c.literal && !c.sumForm && !c.balance) accountsOf(c, &accounts);
        }
    }
    // Without accounts there is nothing to list, and the statement would end in an empty IN list.
    if (accounts.isEmpty()) return;
    // The lines of those accounts up to the later end, with their
    // operations' comments, in one statement; the rest stays grouped.
    db::Query q(folder_);
    const db::SqlTable l(folder_, l1(ddf::buh2::table_), QStringLiteral("l"));
    const db::SqlTable h(folder_, l1(ddf::Buh1::table_), QStringLiteral("h"));
    const QString number = QStringLiteral("CAST(coalesce(%1, '0') AS INTEGER)");
    QStringList marks;
    for (qsizetype i = 0; i < accounts.size(); ++i) marks << QStringLiteral("?");
    // Two conditions join the operation, its type and its number, since both are needed to find
    // the comment. A line without such an operation stays, with an empty comment. The order by
    // account and date lets sumAccountRange stop at the first entry after its period.
    q.prepare(QStringLiteral("SELECT %1, %2, CASE WHEN %3 = 1 THEN 1 ELSE 0 END, coalesce(%4, 0), coalesce(%5, 0), %6, "
                             "%7, %8 FROM %9 LEFT JOIN %10 ON %11 AND %12 WHERE %2 <= ? AND %1 IN (%13) "
                             "ORDER BY %1, %2, %14")
                  .arg(l.field(l1(ddf::buh2::Bsask)), l.field(l1(ddf::buh2::Rdata)), l.field(l1(ddf::buh2::Sapoz)),
                       l.field(l1(ddf::buh2::Suma)), l.field(l1(ddf::buh2::Pkodas)),
                       number.arg(l.field(l1(ddf::buh2::Projekt))), number.arg(l.field(l1(ddf::buh2::Objekt))),
                       h.field(l1(ddf::Buh1::Koment)), l.from(), h.from(),
                       h.where(l1(ddf::Buh1::Dtip), QStringLiteral("="), l.field(l1(ddf::buh2::Dtip))),
                       h.where(l1(ddf::Buh1::Dnum), QStringLiteral("="), l.field(l1(ddf::buh2::Dnum))),
                       marks.join(u','), l.addedOrder()));
    // The marks are bound by position: the date limit comes first in the statement, then the
    // accounts. The set has no fixed order, which makes no difference inside IN.
    int n = 0;
    q.bind(++n, std::max(main_.end, second_.end));
    for (const QString &a : accounts) q.bind(++n, a);
    q.exec();
    for (; !q.eof(); q.next())
        entries_[q.value(0).toString()] << LedgerEntry{q.value(1).toString(), q.value(2).toInt() == 1,
                                                       q.value(3).toDouble(),
                                                       {q.value(4).toInt(), q.value(5).toInt(), q.value(6).toInt()},
                                                       q.value(7).toString()};
}

// The new row becomes the last one, and writeValue writes to the last row, so appending here also
// moves where the later amounts of the line go. It is given no line number.
void UserReportRun::appendDetailRow(const QString &kodas, const QString &text, int column, const QString &amount) {
    UserReportRow row;
    row.Kodas = kodas.left(20);
    row.Pavadinimas = text.left(60);
    // Columns are counted from 1 to 5, the array from 0.
    row.Suma[size_t(column - 1)] = amount;
    rows_ << row;
}

// Adds up the turnover of the chart's accounts between two codes as debit less credit. With debit
// 50 and credit 30 the result is 20, with "[deb]" it is 50 and with "[kre]" it is -30. As a side
// effect it may add to opening_ and append rows. The minus of "-suma(" is applied by the caller.
double UserReportRun::sumAccountRange(int column, const QString &from, const QString &to, const ColumnText &c,
                                      bool second, bool substitute) {
    const Period &per = second ? second_ : main_;
    const bool itemised = !c.sumForm;
    // The sum form of edition 1 walks as the itemised form does, without rows.
    const bool walk = itemised || settings_.verNr == 1;
    const size_t k = size_t(column - 1);
    double value = 0;
    for (auto it = std::lower_bound(chart_.cbegin(), chart_.cend(), from); it != chart_.cend() && *it <= to; ++it) {
        const QString &account = *it;
        // Here the account code is used to look up payments instead of ledger amounts, so openings
        // and turnovers of the account are passed over.
        if ((column == 4 && settings_.payments) || substitute) {
            value += sumPayments(column, account, c.source, second, itemised);
            continue;
        }
        const QList<Opening> &rows = openings_.value(account);
        if (!rows.isEmpty() && rows.first().date <= per.end) {
            if (walk) {
                // Balances up to the start open the column; later ones are its turnover.
                for (const Opening &o : rows) {
                    if (!departmentPasses(o.department)) continue;
                    // With a period from January 1, a balance dated January 1 belongs to the
                    // opening and one dated February 1 to the turnover. The opening takes both
                    // sides, while the turnover keeps to the sides the column asks for.
                    if (o.date <= per.start) {
                        opening_[k] += o.debit - o.credit;
                    } else {
                        if (c.debit) value += o.debit;
                        if (c.credit) value -= o.credit;
                    }
                }
                if (itemised && std::abs(value) > 0.001)
                    appendDetailRow(QString(), QStringLiteral("Prad.likutis"), column, QString::number(value, 'f', 2));
            } else {
                // Opening balances dated inside the period count as its
                // turnover; the walk stops at the first row outside it.
                for (const Opening &o : rows) {
                    if (o.date < per.start || o.date > per.end) break;
                    if (!departmentPasses(o.department)) continue;
                    if (c.debit) value += o.debit;
                    if (c.credit) value -= o.credit;
                }
            }
        }
        if (itemised) {
            for (const LedgerEntry &e : entries_.value(account)) {
                // The entries of an account are in date order, so nothing after this one can be in
                // the period.
                if (e.date > per.end) break;
                if (!passes(e.dims, true)) continue;
                // Earlier entries make no row; they only move the balance at the start.
                if (e.date < per.start) {
                    if (e.debit && c.debit) opening_[k] += e.amount;
                    if (!e.debit && c.credit) opening_[k] -= e.amount;
                    continue;
                }
                // An entry on a side that is switched off leaves this text empty and does not
                // change the value, but it still gets its row with date and comment.
                QString amount;
                if (e.debit && c.debit) {
                    value += e.amount;
                    amount = QString::number(e.amount, 'f', 2);
                } else if (!e.debit && c.credit) {
                    value -= e.amount;
                    amount = QString::number(-e.amount, 'f', 2);
                }
                appendDetailRow(e.date, e.comment, column, amount);
            }
            continue;
        }
        for (const AccountTurnover &t : ledger_.value(account)) {
            if (!passes(t.dims, true)) continue;
            // Ledger lines of payments by an excluded method are left out in the plain sum form
            // only; the walking form counts them.
            if (t.dims.excluded && !walk) continue;
            const Sides &s = second ? t.second : t.main;
            if (c.debit) value += s.debit;
            if (c.credit) value -= s.credit;
            // The amounts before the period are collected only for the walking form, where the
            // line can close with its balances.
            if (walk) {
                const Sides &before = second ? t.beforeSecond : t.beforeMain;
                if (c.debit) opening_[k] += before.debit;
                if (c.credit) opening_[k] -= before.credit;
            }
        }
    }
    return value;
}

// Gives the signed amount of one column and hands the parsed text back through read, so that
// writeValue need not parse it again. The parser sets a negative sign only for "-suma(", so the
// other forms come out as they were computed.
double UserReportRun::evaluateColumn(int column, const QString &text, bool second, bool substitute,
                                     ColumnText *read) {
    const ColumnText c = ParseColumnText(text);
    *read = c;
    if (c.literal) return c.literalValue;
    double value = 0;
    // Tested before the source and the shape, because a balance is taken from one account whatever
    // else the text says.
    if (c.balance) {
        // In column 4 a "[mbud]" text holds a payment method, which is not an account, so it must
        // not be looked up in the chart. A "[skolsask]" text does name accounts and goes through
        // the chart below.
        value = balanceAtStart(c.balanceAccount, second);
    } else if (column == 4 && c.source == SourceKind::PaymentMethod) {
        value = sumPayments(column, c.from, c.source, second, !c.sumForm);
    } else if (c.shape == AccountShape::List) {
        // Each account of a list is a range of its own, from the code to the same code, so one
        // missing from the chart adds nothing.
        for (const QString &a : c.list) value += sumAccountRange(column, a, a, c, second, substitute);
    } else {
        value = sumAccountRange(column, c.from, c.to, c, second, substitute);
    }
    return value * c.sign;
}

// Stores and shows the amount of one column. It must be called for columns 1 to 5 in order, after
// the column has been evaluated, because it relies on what the earlier columns left in
// periodValue_ and opening_.
void UserReportRun::writeValue(const QString &apval, int column, double value, const ColumnText &c,
                               bool itemisedFifth) {
    const size_t k = size_t(column - 1);
    if (std::abs(value) > 0.009) hasData_ = true;
    // A zero alone writes nothing. But if column 1 had a turnover of 20, a zero in column 5 goes
    // on, so that the closing balances of the line are still written.
    bool quiet = std::abs(value) <= 0.0001;
    for (size_t j = 0; j < 4 && quiet; ++j)
        if (std::abs(periodValue_[j]) > 0.001 || std::abs(opening_[j]) > 0.001) quiet = false;
    if (quiet) return;
    const bool itemised = !c.literal && !c.sumForm;
    if (column == 5 && itemisedFifth) {
        // The line's balances of columns 1 to 4: at the start, over the
        // period and at the end; column 5's value goes into the last.
        const auto summary = [&](const QString &label, int which) {
            UserReportRow row;
            row.Pavadinimas = label;
            for (size_t j = 0; j < 4; ++j) {
                // An opening of 100 and a turnover of 20 give the three rows 100, 20 and 120.
                const double v = which == 0 ? opening_[j] : which == 1 ? periodValue_[j] : opening_[j] + periodValue_[j];
                row.Suma[j] = FormatLineValue(apval, v);
            }
            // Appending may move the rows in memory, so a reference to a row must be taken after
            // the three summaries, not before.
            rows_ << row;
        };
        summary(QStringLiteral("Likutis pradžioje:"), 0);
        summary(QStringLiteral("Iš viso per laikotarpį:"), 1);
        summary(QStringLiteral("Likutis pabaigoje:"), 2);
    }
    // The current row is the last written: once a column appended rows, the
    // later amounts of the line go there and count for no line.
    UserReportRow &row = rows_.last();
    // The amount is rounded before it is added, so a sum line adds what its lines keep: 2.5 under
    // code "0" goes in as 2.
    if (row.hasNr) sums_[row.Nr][k] += RoundLineValue(apval, value);
    // The rows of an itemised column already show its amounts. Its total is only remembered, for
    // the summary rows of column 5.
    if (column <= 4 && itemised) {
        periodValue_[k] = value;
        return;
    }
    row.Suma[k] = FormatLineValue(apval, value);
    // Edition 1 walks its sums like itemised columns, so their totals are remembered for the
    // summary rows too.
    if (column <= 4 && settings_.verNr == 1) periodValue_[k] = value;
}

// Fills in the row that the first stage left without amounts. The lines named in the formula must
// have their sums by now, which computeLines sees to by its order.
void UserReportRun::evaluateSumLine(const DefinitionLine &line) {
    const ColumnAmounts totals = SumLineParts(line.Saskaita, sums_);
    const QString apval = line.Apval.isEmpty() ? QStringLiteral("2") : line.Apval;
    for (UserReportRow &row : rows_) {
        if (!row.hasNr || row.Nr != line.Numeris) continue;
        // Amounts close to 0 leave the cell as it was.
        for (size_t k = 0; k < 5; ++k)
            if (std::abs(totals[k]) > 0.001) row.Suma[k] = FormatLineValue(apval, totals[k]);
        break;
    }
    ColumnAmounts &own = sums_[line.Numeris];
    for (size_t k = 0; k < 5; ++k) own[k] += totals[k];
}

// Works in two stages: first a row for each line, with the amounts of the account lines, then the
// sum lines. The second stage has to wait, because a formula may name a line that stands further
// down.
bool UserReportRun::computeLines(const std::vector<DefinitionLine> &lines, core::WorkProgressScope *scope) {
    qint64 done = 0;
    for (const DefinitionLine &line : lines) {
        // A grouped run passes no scope and counts its groups instead. Stopping here leaves out
        // the sum lines, so the rows kept have no totals.
        if (scope && scope->stepAndCancelled(++done)) return false;
        UserReportRow own;
        own.Nr = line.Numeris;
        own.hasNr = true;
        own.EiNr = line.EilNr.left(3);
        own.Kodas = line.Kodas.left(20);
        own.Pavadinimas = line.Tekstas.left(60);
        own.SpPoz = line.SpPoz.left(1);
        // The row is added before its columns are computed, because writeValue writes into the
        // last row.
        rows_ << own;
        // The balances belong to one line; without clearing them the next line would close with
        // amounts of this one.
        periodValue_ = {};
        opening_ = {};
        bool isNumber = false;
        const int tipas = line.Tipas.trimmed().toInt(&isNumber);
        // Other types keep their row with its texts, and the sum lines among them get their
        // amounts in the second stage.
        if (!isNumber || tipas != 1) continue;
        const QString apval = line.Apval.isEmpty() ? QStringLiteral("2") : line.Apval;
        const QString &s2 = line.Saskait[0], &s3 = line.Saskait[1], &s4 = line.Saskait[2], &s5 = line.Saskait[3];
        const ColumnText fifth = ParseColumnText(s5);
        const bool itemisedFifth = !fifth.literal && !fifth.sumForm;
        ColumnText c;
        // The evaluation has to come first, as it fills c, which writeValue reads, and may append
        // the detail rows.
        const auto column = [&](int k, const QString &text, bool second, bool substitute) {
            const double v = evaluateColumn(k, text, second, substitute, &c);
            writeValue(apval, k, v, c, itemisedFifth);
        };
        // Column 1 is computed over the second period. In cash mode an empty text borrows that of
        // column 3, so the same accounts are shown for the other period.
        column(1, line.Saskaita.isEmpty() && cashMode_ ? s3 : line.Saskaita, true, false);
        // In cash mode an empty column 2 takes the text of column 4 over the second period, and
        // the flag makes its accounts count as payment items. Otherwise column 2 is computed over
        // the main period like the ones after it.
        if (s2.isEmpty() && cashMode_)
            column(2, s4, true, true);
        else
            column(2, s2, false, false);
        column(3, s3, false, false);
        column(4, s4, false, false);
        column(5, s5, false, false);
    }
    // Type 2 lines come before type 4 lines wherever they stand, so a line of type 4 can add up
    // lines of type 2. Within one type the order is that of the definition, and a line sees the
    // totals of those before it.
    for (const QString &pass : {QStringLiteral("2"), QStringLiteral("4")})
        for (const DefinitionLine &line : lines)
            if (line.Tipas == pass) evaluateSumLine(line);
    return true;
}

// Computes the whole report once per group and puts the results one after another. The rows are
// gathered in a list of their own, because rows_ is the working list of computeLines.
void UserReportRun::computeGrouped(const std::vector<DefinitionLine> &lines, core::WorkProgressScope &scope) {
    // The dictionary of the grouping, by code, within the typed range.
    const char *table = groupBy_ == GroupBy::Department ? ddf::Padal::table_
                        : groupBy_ == GroupBy::Project  ? ddf::projekt::table_
                                                        : ddf::objekt::table_;
    const CodeRange &range = groupBy_ == GroupBy::Department ? departments_
                             : groupBy_ == GroupBy::Project  ? projects_
                                                             : objects_;
    QList<std::pair<int, QString>> groups;
    // Without the dictionary table there are no groups, and the report comes out empty.
    if (db::Folder::tableExists(folder_, l1(table))) {
        db::Table t(folder_, l1(table));
        t.open(db::OpenMode::ReadOnly);
        if (!range.text.isEmpty()) t.setRange({range.from}, {range.to});
        // The first two fields are taken by position as code and name, which lets one loop serve
        // the three dictionaries.
        for (t.first(); !t.eof(); t.next())
            groups << std::pair{int(t.fieldByPos(0).asInteger()), t.fieldByPos(1).asString()};
    }
    scope.progress().start(QStringLiteral("Prašom palaukti - skaičiuoju..."), qint64(groups.size()));
    QList<UserReportRow> all;
    qint64 done = 0;
    for (const auto &[code, name] : groups) {
        // Sums left from the group before would be added into the sum lines of this one.
        sums_.clear();
        hasData_ = false;
        rows_.clear();
        // The rows were cleared just above, so a cancelled grouped report returns no rows, not
        // even those of finished groups.
        if (scope.stepAndCancelled(++done)) {
            cancelled_ = true;
            return;
        }
        // The filters read this code, so it has to be set before the lines are computed.
        groupCode_ = code;
        // Without a scope it cannot be cancelled inside a group, so the result need not be looked
        // at.
        computeLines(lines, nullptr);
        if (!hasData_) continue;
        UserReportRow heading;
        heading.Kodas = QString::number(code);
        heading.Pavadinimas = name;
        all << heading << rows_;
    }
    rows_ = all;
}

// Meant to be called once per object: the entries, the sums and the ungrouped rows are added to
// what is there, not cleared first.
QList<UserReportRow> UserReportRun::compute(const std::vector<DefinitionLine> &lines, core::WorkProgress *progress) {
    core::WorkProgressScope scope(progress);
    readEntries(lines);
    // The grouping is recognised by these exact words; any other text, an empty one included,
    // gives the ungrouped report.
    groupBy_ = grouping_ == QLatin1String("Padalinys")  ? GroupBy::Department
               : grouping_ == QLatin1String("Projektas") ? GroupBy::Project
               : grouping_ == QLatin1String("Objektas")  ? GroupBy::Object
                                                          : GroupBy::None;
    if (groupBy_ == GroupBy::None) {
        scope.progress().start(QStringLiteral("Prašom palaukti - skaičiuoju..."), qint64(lines.size()));
        // A cancelled ungrouped report still returns the rows reached so far, and the flag tells
        // the caller that they are incomplete.
        cancelled_ = !computeLines(lines, &scope);
    } else {
        computeGrouped(lines, scope);
    }
    return rows_;
}

}  // namespace

// Looks at the keys E1 to E5 of the section named after the line table. Gaps are passed over, so
// E1 and E4 alone give a list of two methods.
QList<int> ReadExcludedPaymentMethods(const QString &pdbPath, const QString &lineTable) {
    QList<int> methods;
    const ini::IniFile pdb(pdbPath);
    const QString section = lineTable + QStringLiteral("_MokBudai");
    for (int n = 1; n <= 5; ++n) {
        const QString text = pdb.readString(section, QStringLiteral("E%1").arg(n)).trimmed();
        if (!text.isEmpty()) methods << text.toInt();  // 0 when it is no number
    }
    return methods;
}

// Each call builds a new run, so nothing is carried over from one report to the next. The pointer
// cancelled may be null when the caller does not need to know.
QList<UserReportRow> ComputeUserReport(const QString &folder, const PeriodParameters &p,
                                       const std::vector<DefinitionLine> &lines, const UserReportSettings &settings,
                                       core::WorkProgress *progress, bool *cancelled) {
    UserReportRun run(folder, p, settings);
    QList<UserReportRow> rows = run.compute(lines, progress);
    if (cancelled) *cancelled = run.cancelled();
    return rows;
}

namespace {

// The name of a dictionary record by its code (Kodas, the first field, the
// key), or nothing when the table or the record is missing.
bool dictionaryName(const QString &folder, const char *table, int code, QString *name) {
    // The table is checked before it is opened. When the function returns false, name keeps the
    // value it had.
    if (!db::Folder::tableExists(folder, l1(table))) return false;
    db::Table t(folder, l1(table));
    t.open(db::OpenMode::ReadOnly);
    if (!t.findKey({code})) return false;
    *name = t.fieldByPos(1).asString();
    return true;
}

// "Projektas: " / "Objektas: " + the text, and the name of a single one found.
QString dimensionLabel(const QString &folder, const char *table, const QString &caption, const CodeRange &r,
                       QString *code, QString *name) {
    // An empty filter gives a single space and leaves code and name untouched.
    if (r.text.isEmpty()) return QStringLiteral(" ");
    QString label = caption + r.text;
    // A single code that is found adds its name, as in "Projektas: 12  Name". For several codes,
    // or one that is not in the dictionary, the label is just the typed text, and code and name
    // are left alone.
    if (r.single() && dictionaryName(folder, table, r.from, name)) {
        *code = QString::number(r.from);
        label += QStringLiteral("  ") + *name;
    }
    return label;
}

}  // namespace

// Gathers the heading texts from the company settings, the typed period and the filters. It does
// not depend on a computed report, so it can be called before or after one.
UserReportLabels ReadUserReportLabels(const QString &folder, const PeriodParameters &p) {
    UserReportLabels l;
    l.companyHeading = core::companySettings().companyTitle;
    l.periodLabel = QStringLiteral("Ataskaitinis laikotarpis :  ") + p.periodText;
    QString department;
    // The department label is set only for a single department found in the dictionary. Unlike the
    // project and object labels it does not show the typed text in the other cases.
    if (p.departments.single() && dictionaryName(folder, ddf::Padal::table_, p.departments.from, &department))
        l.departmentLabel =
            QStringLiteral("Padalinys:  ") + QString::number(p.departments.from) + QStringLiteral("  ") + department;
    l.projectLabel = dimensionLabel(folder, ddf::projekt::table_, QStringLiteral("Projektas: "), p.projects,
                                    &l.projectCode, &l.projectName);
    l.objectLabel = dimensionLabel(folder, ddf::objekt::table_, QStringLiteral("Objektas: "), p.objects,
                                   &l.objectCode, &l.objectName);
    return l;
}

}  // namespace tax::userreports
