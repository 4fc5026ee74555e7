/*
 * Computes opening balance, turnovers and closing balance per account, optionally broken down by
 * department, project, object or investment project, and presents them as a table model and a
 * workbook sheet. Collector reads the chart, the stored balances and then either entry lines or
 * monthly turnovers, adding everything into one sorted map. BuildGroupTurnover walks that map once
 * and emits headings, group rows, subtotals and grand totals, relying on the map's order. The
 * model and the sheet only format the finished rows, guided by each row's filled flags.
 */
#include "ledger/reports/group_turnover.h"

#include "core/dates.h"
#include "ddf/names.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/excel/workbook.h"

#include <QHash>

#include <climits>

#include <cmath>
#include <map>
#include <tuple>

namespace ledger {

// The position of a text is its TurnoverGrouping value, because turnoverGroupingFromText casts the
// index; reordering the list would change what a chosen text means.
QStringList turnoverGroupingTexts() {
    return {QString(), QStringLiteral("Padalinys"), QStringLiteral("Projektas"), QStringLiteral("Objektas"),
            QStringLiteral("Invest.projektas")};
}

TurnoverGrouping turnoverGroupingFromText(const QString &text) {
    const int i = turnoverGroupingTexts().indexOf(text.trimmed());
    // Blank text is found at 0 and unknown text gives -1, and both mean no grouping. "Projektas"
    // is found at 2 and becomes TurnoverGrouping(2).
    return i <= 0 ? TurnoverGrouping::None : TurnoverGrouping(i);
}

QString turnoverGroupingTitle(TurnoverGrouping grouping) {
    switch (grouping) {
    case TurnoverGrouping::Department: return QStringLiteral("Padalinys");
    case TurnoverGrouping::Project: return QStringLiteral("Projektas");
    case TurnoverGrouping::Object: return QStringLiteral("Objektas");
    case TurnoverGrouping::InvestProject: return QStringLiteral("InvestPr");
    case TurnoverGrouping::None: break;
    }
    return QString();
}

// Repeats the parsing that Collector does on the same parameters, so the labels name the ranges
// really applied. A range that is not set leaves its label empty.
GroupTurnoverLabels groupTurnoverLabels(const GroupTurnoverParams &p) {
    GroupTurnoverLabels l;
    l.period = QStringLiteral("Ataskaitinis laikotarpis: ") + p.periodText;
    const IntRange dep = parseIntRange(p.department);
    if (dep.set) {
        l.department = QStringLiteral("Padalinys:") + dep.text;
        // A name is looked up only when the range is one department; a wider range shows just its
        // text.
        if (dep.from == dep.to) {
            const QString name = departmentName(p.dataFolder, dep.from);
            if (!name.isEmpty()) l.department += QStringLiteral("  ") + name;
        }
    }
    const AccountRange acc = parseAccountRange(p.account, p.dataFolder);
    if (acc.set) {
        l.account = QStringLiteral("Sąskaita: ") + acc.text;
        if (acc.single) {
            const QString name = accountName(p.dataFolder, acc.from);
            if (!name.isEmpty()) l.account += QStringLiteral("  ") + name;
        }
    }
    const IntRange pro = parseIntRange(p.project);
    if (pro.set) l.project = QStringLiteral("Projektas:") + pro.text;
    const IntRange obj = parseIntRange(p.object);
    if (obj.set) l.object = QStringLiteral("Objektas:") + obj.text;
    return l;
}

namespace {

// PrLik is a signed opening, debit less credit, while the two turnovers are kept apart. The
// closing is not stored but derived in amountsRow.
struct Sums {
    double PrLik = 0, DSuma = 0, KSuma = 0;
};

// Index of the account in the chart's order, main department, group code.
using TurnoverKey = std::tuple<int, int, int>;

// Gathers the sums for one report. Each reader narrows its rows in SQL by account and passes them
// to add(), which applies the department rules, so figures from different tables meet under the
// same key.
class Collector {
public:
    Collector(const GroupTurnoverParams &p, WorkProgressScope &progress)
        : p_(p), progress_(progress), folder_(p.dataFolder), q_(p.dataFolder) {
        accounts_ = parseAccountRange(p.account, folder_);
        departments_ = parseIntRange(p.department);
        projects_ = parseIntRange(p.project);
        objects_ = parseIntRange(p.object);
        rollUp_ = p.addSubdepartments;
        // Without a department range or the roll-up, the main department is not told apart and its
        // key part stays 0.
        mainKnown_ = departments_.set || p.addSubdepartments;
    }

    // Returns false when cancelled; the sums are then incomplete and must not be reported.
    bool run();

    // Parallel lists in chart order. The first part of a key in sums is an index into both.
    QStringList accounts, names;
    // Being a sorted map, it yields the entries by account, then main department, then group code,
    // which the row building depends on.
    std::map<TurnoverKey, Sums> sums;

private:
    void readChart();
    void readMainDepartments();
    // The department after the roll-up; false when the range skips it.
    bool department(int pkodas, int *mainDepartment) const;
    void add(const QString &bsask, int pkodas, int code, double opening, double debit, double credit);
    void readBalances();
    void readLines(const QString &lo, const QString &hi);
    void readMonthlyTurnovers(const QString &openingBefore, const QString &from, const QString &to);
    QString rangeConditions(const QString &projektField, const QString &objektField) const;
    void bindRanges();
    QString groupExpression(bool lines) const;

    // Held by reference, so the parameters and the progress scope must outlive the collector.
    const GroupTurnoverParams &p_;
    WorkProgressScope &progress_;
    QString folder_;
    // One query object serves all the readers. Each prepares it anew, so a reader has to finish
    // its loop before another one starts.
    db::Query q_;
    AccountRange accounts_;
    IntRange departments_, projects_, objects_;
    bool rollUp_ = false, mainKnown_ = false;
    // Filled by readChart and used in the SQL of readLines, which makes readChart the necessary
    // first step.
    QString chartKey_;
    QHash<QString, int> accountIndex_;
    QHash<int, int> mainOf_;
};

// Fixes the set and order of the accounts: a code absent from accountIndex_ is dropped by add()
// later on.
void Collector::readChart() {
    const db::TableDef def = db::Folder::tableDef(folder_, QLatin1String(ddf::SASK::table_));
    const QString k = indexedColumn(def, QLatin1String(ddf::SASK::BSASK));
    chartKey_ = k;
    q_.prepare(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 >= :f AND %4 <= :t ORDER BY %4")
                   .arg(QLatin1String(ddf::SASK::BSASK), QLatin1String(ddf::SASK::SAPAV),
                        sqlTable(folder_, QLatin1String(ddf::SASK::table_)), k));
    q_.bind(QStringLiteral("f"), accounts_.from);
    q_.bind(QStringLiteral("t"), accounts_.to);
    q_.exec();
    for (; !q_.eof(); q_.next()) {
        const QString code = q_.value(0).toString().trimmed();
        // Codes equal after trimming keep the first row only, so that each account has one index.
        if (accountIndex_.contains(code)) continue;
        // The size before the append is the position the code is about to take.
        accountIndex_.insert(code, int(accounts.size()));
        accounts << code;
        names << q_.value(1).toString();
    }
}

void Collector::readMainDepartments() {
    // With the roll-up off the map stays empty and department() does not consult it.
    if (!rollUp_) return;
    q_.prepare(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %2 IS NOT NULL AND %2 <> 0")
                   .arg(QLatin1String(ddf::Padal::Kodas), QLatin1String(ddf::Padal::PagrPadalinys),
                        sqlTable(folder_, QLatin1String(ddf::Padal::table_))));
    q_.exec();
    for (; !q_.eof(); q_.next()) mainOf_.insert(q_.value(0).toInt(), q_.value(1).toInt());
}

bool Collector::department(int pkodas, int *mainDepartment) const {
    // The roll-up goes one level up, and a department without a parent stands for itself.
    const int d = rollUp_ ? mainOf_.value(pkodas, pkodas) : pkodas;
    // The range is tested after the roll-up. If 12 belongs to 10, a range of 10 to 10 lets the
    // entries of 12 in with the roll-up on and rejects them with it off. On rejection the output
    // argument is left untouched.
    if (departments_.set && !departments_.contains(d)) return false;
    *mainDepartment = p_.mainDepartmentTotals && mainKnown_ ? d : 0;
    return true;
}

// The common entry point of the three readers. Calls with the same key accumulate, so a stored
// balance and later turnovers end up in one Sums.
void Collector::add(const QString &bsask, int pkodas, int code, double opening, double debit, double credit) {
    const auto at = accountIndex_.constFind(bsask.trimmed());
    if (at == accountIndex_.cend()) return;  // not in the chart's range
    int main = 0;
    if (!department(pkodas, &main)) return;
    // A key seen for the first time starts with zero sums through the member defaults.
    Sums &s = sums[{*at, main, code}];
    s.PrLik += opening;
    s.DSuma += debit;
    s.KSuma += credit;
}

void Collector::readBalances() {
    const db::TableDef def = db::Folder::tableDef(folder_, QLatin1String(ddf::dklik::table_));
    const QString k = indexedColumn(def, QLatin1String(ddf::dklik::Bsask));
    q_.prepare(QStringLiteral("SELECT %1, ifnull(%2, ''), ifnull(%3, 0), ifnull(%4, 0), ifnull(%5, 0) FROM %6 "
                              "WHERE %7 >= :f AND %7 <= :t")
                   .arg(QLatin1String(ddf::dklik::Bsask), QLatin1String(ddf::dklik::Pldata),
                        QLatin1String(ddf::dklik::Pkodas), QLatin1String(ddf::dklik::Dsuma),
                        QLatin1String(ddf::dklik::Ksuma), sqlTable(folder_, QLatin1String(ddf::dklik::table_)), k));
    q_.bind(QStringLiteral("f"), accounts_.from);
    q_.bind(QStringLiteral("t"), accounts_.to);
    q_.exec();
    for (; !q_.eof(); q_.next()) {
        const int pkodas = q_.value(2).toInt();
        // Stored balances are split by department only; under the other groupings they are
        // collected under code 0.
        const int code = p_.grouping == TurnoverGrouping::Department ? pkodas : 0;
        // The date test below compares text, which follows the calendar because yyyy.MM.dd puts
        // the year first. A missing date reads as an empty string and so sorts before a given
        // period start, making the balance an opening one.
        const double d = q_.value(3).toDouble(), c = q_.value(4).toDouble();
        // A balance dated inside the period counts as turnover.
        if (q_.value(1).toString() < p_.dateFrom)
            add(q_.value(0).toString(), pkodas, code, d - c, 0, 0);
        else
            add(q_.value(0).toString(), pkodas, code, 0, std::fabs(d) > 0.009 ? d : 0, std::fabs(c) > 0.009 ? c : 0);
    }
}

// Gives the SQL for the third column selected, the group code. The monthly query receives the same
// buh2 column names, so both tables have to share them. Project and object codes are cast to
// integers, with null or empty text becoming 0.
QString Collector::groupExpression(bool lines) const {
    switch (p_.grouping) {
    case TurnoverGrouping::Department: return QStringLiteral("ifnull(%1, 0)").arg(QLatin1String(ddf::buh2::Pkodas));
    case TurnoverGrouping::Project:
        return QStringLiteral("CAST(ifnull(%1, '') AS INTEGER)").arg(QLatin1String(ddf::buh2::Projekt));
    case TurnoverGrouping::Object:
        return QStringLiteral("CAST(ifnull(%1, '') AS INTEGER)").arg(QLatin1String(ddf::buh2::Objekt));
    case TurnoverGrouping::InvestProject:
        // Only the entry lines are split by investment project, which is why run() avoids the
        // monthly turnovers for this grouping.
        if (lines) return QStringLiteral("ifnull(%1, 0)").arg(QLatin1String(ddf::buh2::InvestPr));
        break;
    case TurnoverGrouping::None: break;
    }
    return QStringLiteral("0");
}

// Each piece begins with AND, so it must follow an existing WHERE condition. BETWEEN includes both
// ends, and null or empty codes compare as 0.
QString Collector::rangeConditions(const QString &projektField, const QString &objektField) const {
    QString sql;
    if (projects_.set) sql += QStringLiteral(" AND CAST(ifnull(%1, '') AS INTEGER) BETWEEN :pf AND :pt").arg(projektField);
    if (objects_.set) sql += QStringLiteral(" AND CAST(ifnull(%1, '') AS INTEGER) BETWEEN :of AND :ot").arg(objektField);
    return sql;
}

// The names bound here must match the placeholders written by rangeConditions and by the account
// condition of the calling reader.
void Collector::bindRanges() {
    q_.bind(QStringLiteral("f"), accounts_.from);
    q_.bind(QStringLiteral("t"), accounts_.to);
    bindRange(q_, QStringLiteral("pf"), QStringLiteral("pt"), projects_);
    bindRange(q_, QStringLiteral("of"), QStringLiteral("ot"), objects_);
}

// Lines dated from lo (no lower end when empty) to hi: those before the first
// date of the period make the opening balance. A window of a few days is
// sought account by account of the chart's range, so that the date range uses
// the index too; the whole history is read in the index's account range.
void Collector::readLines(const QString &lo, const QString &hi) {
    const db::TableDef def = db::Folder::tableDef(folder_, QLatin1String(ddf::buh2::table_));
    const QString acc = indexedColumn(def, QLatin1String(ddf::buh2::Bsask));
    const QString date = indexedColumn(def, QLatin1String(ddf::buh2::Rdata));
    const QString rdata = QStringLiteral("ifnull(%1, '')").arg(QLatin1String(ddf::buh2::Rdata));
    const QString side = QLatin1String(ddf::buh2::Sapoz), sum = QLatin1String(ddf::buh2::Suma);
    // The three sums are the signed opening, the debit and the credit turnover. With a period from
    // 2024.03.01, a debit of 100 dated 2024.02.10 adds 100 to the opening, and a credit of 40
    // dated 2024.03.05 adds 40 to the last sum. IS NOT 1 also takes a null side, so it counts as
    // credit, as in the opening sum. The first arg() call fills %1 to %9 and leaves %10 to the
    // second.
    QString sql = QStringLiteral(
                      "SELECT %1, ifnull(%2, 0), %3, "
                      "sum(CASE WHEN %4 < :from THEN (CASE WHEN %5 = 1 THEN %6 ELSE -%6 END) ELSE 0 END), "
                      "sum(CASE WHEN %4 >= :from AND %5 = 1 THEN %6 ELSE 0 END), "
                      "sum(CASE WHEN %4 >= :from AND %5 IS NOT 1 THEN %6 ELSE 0 END) "
                      "FROM %7%10 WHERE %8 AND %9 <= :hi")
                      .arg(QLatin1String(ddf::buh2::Bsask), QLatin1String(ddf::buh2::Pkodas), groupExpression(true),
                           rdata, side, sum, sqlTable(folder_, QLatin1String(ddf::buh2::table_)),
                           lo.isEmpty() ? QStringLiteral("%1 >= :f AND %1 <= :t").arg(acc)
                                        : QStringLiteral("%1 IN (SELECT %2 FROM %3 WHERE %2 >= :f AND %2 <= :t)")
                                              .arg(acc, chartKey_, sqlTable(folder_, QLatin1String(ddf::SASK::table_))),
                           date)
                      // Every line of every account: reading the table in its own order is several
                      // times faster than following the index.
                      .arg(lo.isEmpty() && !accounts_.set ? QStringLiteral(" NOT INDEXED") : QString());
    // The placeholder exists only in this case, so the binding further down is made under the same
    // condition.
    if (!lo.isEmpty()) sql += QStringLiteral(" AND %1 >= :lo").arg(date);
    sql += rangeConditions(QLatin1String(ddf::buh2::Projekt), QLatin1String(ddf::buh2::Objekt));
    // Groups by the first three selected columns: account, department and code. The department
    // must stay separate here because the roll-up happens only in add().
    sql += QStringLiteral(" GROUP BY 1, 2, 3");
    q_.prepare(sql);
    bindRanges();
    q_.bind(QStringLiteral("from"), p_.dateFrom);
    q_.bind(QStringLiteral("hi"), hi);
    if (!lo.isEmpty()) q_.bind(QStringLiteral("lo"), lo);
    q_.exec();
    for (; !q_.eof(); q_.next())
        add(q_.value(0).toString(), q_.value(1).toInt(), q_.value(2).toInt(), q_.value(3).toDouble(),
            q_.value(4).toDouble(), q_.value(5).toDouble());
}

// Months before openingBefore make the opening balance, months from..to the
// turnover (none when from is after to).
void Collector::readMonthlyTurnovers(const QString &openingBefore, const QString &from, const QString &to) {
    const db::TableDef def = db::Folder::tableDef(folder_, QLatin1String(ddf::dkapm::table_));
    const QString acc = indexedColumn(def, QLatin1String(ddf::dkapm::Bsask));
    const QString month = indexedColumn(def, QLatin1String(ddf::dkapm::Data));
    const QString d = QStringLiteral("ifnull(%1, 0)").arg(QLatin1String(ddf::dkapm::Dsuma));
    const QString c = QStringLiteral("ifnull(%1, 0)").arg(QLatin1String(ddf::dkapm::Ksuma));
    // The turnover sums test only the lower month, since the WHERE clause already cuts off months
    // after :mt. When :mf is later than :mt, no month can satisfy the second branch and only the
    // opening remains.
    QString sql = QStringLiteral(
                      "SELECT %1, ifnull(%2, 0), %3, "
                      "sum(CASE WHEN %4 < :ob THEN %5 - %6 ELSE 0 END), "
                      "sum(CASE WHEN %4 >= :mf THEN %5 ELSE 0 END), "
                      "sum(CASE WHEN %4 >= :mf THEN %6 ELSE 0 END) "
                      "FROM %7 WHERE %8 >= :f AND %8 <= :t AND (%4 < :ob OR (%4 >= :mf AND %4 <= :mt))")
                      .arg(QLatin1String(ddf::dkapm::Bsask), QLatin1String(ddf::dkapm::Pkodas), groupExpression(false),
                           month, d, c, sqlTable(folder_, QLatin1String(ddf::dkapm::table_)), acc);
    sql += rangeConditions(QLatin1String(ddf::dkapm::Projekt), QLatin1String(ddf::dkapm::Objekt));
    sql += QStringLiteral(" GROUP BY 1, 2, 3");
    q_.prepare(sql);
    bindRanges();
    q_.bind(QStringLiteral("ob"), openingBefore);
    q_.bind(QStringLiteral("mf"), from);
    q_.bind(QStringLiteral("mt"), to);
    q_.exec();
    for (; !q_.eof(); q_.next())
        add(q_.value(0).toString(), q_.value(1).toInt(), q_.value(2).toInt(), q_.value(3).toDouble(),
            q_.value(4).toDouble(), q_.value(5).toDouble());
}

// The chart and the main departments have to be read before any amounts, as add() looks up both.
// Cancelling is checked between the table reads, not inside them.
bool Collector::run() {
    progress_.step(reportPercent(0, 4));
    readChart();
    readMainDepartments();
    if (progress_.cancelRequested()) return false;
    readBalances();
    progress_.step(reportPercent(1, 4));
    if (progress_.cancelRequested()) return false;
    const QDate from = QDate::fromString(p_.dateFrom, QStringLiteral("yyyy.MM.dd"));
    const QDate to = QDate::fromString(p_.dateTo, QStringLiteral("yyyy.MM.dd"));
    // Monthly figures can serve only if both dates parse, since the period has to be cut at month
    // borders; otherwise the entry lines are used.
    const bool byMonths = p_.source == GroupTurnoverParams::Source::MonthlyTurnovers &&
                          p_.grouping != TurnoverGrouping::InvestProject && from.isValid() && to.isValid();
    if (!byMonths) {
        // An empty lower end reads the whole history up to the period's end, so the lines supply
        // both the opening and the turnover.
        readLines(QString(), p_.dateTo);
        progress_.step(reportPercent(3, 4));
        return !progress_.cancelRequested();
    }
    // Whole months come from the monthly table and the broken ones at the ends from the lines. For
    // 2024.03.15 to 2024.06.10, months before 2024.03 give the opening and 2024.04 to 2024.05 the
    // turnover. The lines of March add days 1 to 14 to the opening and the rest to the turnover,
    // and those of June run from day 1 to 10.
    const QString fm = p_.dateFrom.left(7), tm = p_.dateTo.left(7);
    const bool fromWhole = from.day() == 1;
    const bool toWhole = to.day() == to.daysInMonth();
    readMonthlyTurnovers(fm, fromWhole ? fm : nextMonth(fm), toWhole ? tm : previousMonth(tm));
    progress_.step(reportPercent(2, 4));
    if (progress_.cancelRequested()) return false;
    // Within one month a single read covers both broken ends; two reads would count the same days
    // twice. For 2024.03.05 to 2024.03.20 the monthly range runs from 2024.04 to 2024.02 and so is
    // empty.
    if (fm == tm) {
        if (!fromWhole || !toWhole) readLines(fm + QStringLiteral(".01"), p_.dateTo);
    } else {
        // Dates are compared as text, so .31 works as the end of any month: 2024.02.31 sorts after
        // every day of February.
        if (!fromWhole) readLines(fm + QStringLiteral(".01"), fm + QStringLiteral(".31"));
        if (!toWhole) readLines(tm + QStringLiteral(".01"), p_.dateTo);
    }
    progress_.step(reportPercent(3, 4));
    return !progress_.cancelRequested();
}

// The names of the grouping's dictionary for the codes from lo to hi.
QHash<int, QString> groupNames(const QString &folder, TurnoverGrouping grouping, int lo, int hi) {
    QString table, code, name;
    switch (grouping) {
    case TurnoverGrouping::Department:
        table = QLatin1String(ddf::Padal::table_), code = QLatin1String(ddf::Padal::Kodas),
        name = QLatin1String(ddf::Padal::Pava);
        break;
    case TurnoverGrouping::Project:
        table = QLatin1String(ddf::projekt::table_), code = QLatin1String(ddf::projekt::Kodas),
        name = QLatin1String(ddf::projekt::Pavadinimas);
        break;
    case TurnoverGrouping::Object:
        table = QLatin1String(ddf::objekt::table_), code = QLatin1String(ddf::objekt::Kodas),
        name = QLatin1String(ddf::objekt::Pavadinimas);
        break;
    case TurnoverGrouping::InvestProject:
        table = QLatin1String(ddf::InvestProjekt::table_), code = QLatin1String(ddf::InvestProjekt::Kodas),
        name = QLatin1String(ddf::InvestProjekt::Pavadinimas);
        break;
    case TurnoverGrouping::None: return {};
    }
    QHash<int, QString> names;
    db::Query q(folder);
    q.prepare(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %1 >= :lo AND %1 <= :hi")
                  .arg(code, name, sqlTable(folder, table)));
    q.bind(QStringLiteral("lo"), lo);
    q.bind(QStringLiteral("hi"), hi);
    q.exec();
    for (; !q.eof(); q.next()) names.insert(q.value(0).toInt(), q.value(1).toString().trimmed());
    return names;
}

// Derives the closing from the sums: opening 100, debit 50 and credit 20 give 130. All four
// amounts are marked as filled, so zeros are shown as well.
GroupTurnoverRow amountsRow(GroupTurnoverRow::Kind kind, const QString &bsask, const QString &pavad, const Sums &s) {
    GroupTurnoverRow r;
    r.kind = kind;
    r.Bsask = bsask;
    r.Pavad = pavad;
    r.PrLik = s.PrLik;
    r.DSuma = s.DSuma;
    r.KSuma = s.KSuma;
    r.GaLik = s.PrLik + s.DSuma - s.KSuma;
    r.filled = GroupTurnoverRow::All;
    return r;
}

GroupTurnoverRow emptyRow() { return GroupTurnoverRow{}; }

}  // namespace

GroupTurnoverResult BuildGroupTurnover(const GroupTurnoverParams &p, WorkProgress *reporter) {
    // The scope runs to 100 because the steps reported are percentages.
    WorkProgressScope progress(reporter, QString::fromUtf8(kReportBusyCaption), 100);
    GroupTurnoverResult result;
    result.labels = groupTurnoverLabels(p);
    result.codeTitle = turnoverGroupingTitle(p.grouping);
    // A period that ends before it starts gives labels and no rows, and is not flagged as
    // cancelled. The check is skipped when either date is empty.
    if (!p.dateFrom.isEmpty() && !p.dateTo.isEmpty() && p.dateFrom > p.dateTo) return result;

    Collector c(p, progress);
    if (!c.run()) {
        result.cancelled = true;
        return result;
    }
    const bool grouped = p.grouping != TurnoverGrouping::None;
    QHash<int, QString> names;
    if (grouped && !c.sums.empty()) {
        // Finds the smallest and largest code in use: codes 3, 17 and 250 lead to one query for 3
        // to 250. The test for empty sums above keeps these starting values out of the query.
        int lo = INT_MAX, hi = INT_MIN;
        for (const auto &[key, s] : c.sums) {
            lo = qMin(lo, std::get<2>(key));
            hi = qMax(hi, std::get<2>(key));
        }
        names = groupNames(p.dataFolder, p.grouping, lo, hi);
    }

    Sums total;
    double openingDebit = 0, openingCredit = 0, closingDebit = 0, closingCredit = 0;
    const int accountCount = int(c.accounts.size());
    auto it = c.sums.cbegin();
    // Each pass handles one account. The inner loop moves the same iterator on to the next
    // account's first entry, so nothing else may advance it.
    while (it != c.sums.cend()) {
        const int account = std::get<0>(it->first);
        progress.step(reportPercent(account, accountCount));
        if (progress.cancelRequested()) {
            result.cancelled = true;
            // The rows built so far are returned without the grand totals.
            return result;
        }
        const QString &bsask = c.accounts.at(account);
        const QString &name = c.names.at(account);
        if (grouped) {
            GroupTurnoverRow heading;
            heading.kind = GroupTurnoverRow::Kind::Heading;
            heading.Bsask = bsask;
            heading.Pavad = name;
            result.rows << heading;
        }
        Sums accountSums, mainSums;
        int rows = 0, main = std::get<1>(it->first);
        // Captures by reference and so prints main and mainSums as they are at the call. It has to
        // run before they are reset for the next main department.
        const auto addMainSubtotal = [&] {
            result.rows << amountsRow(GroupTurnoverRow::Kind::Subtotal, QString(),
                                      QStringLiteral("Iš viso pagal pagr.padalinį: ") + QString::number(main), mainSums)
                        << emptyRow();
        };
        for (; it != c.sums.cend() && std::get<0>(it->first) == account; ++it) {
            const int rowMain = std::get<1>(it->first), code = std::get<2>(it->first);
            if (grouped && p.mainDepartmentTotals && rowMain != main) {
                addMainSubtotal();
                mainSums = Sums{};
                main = rowMain;
            }
            const Sums &s = it->second;
            GroupTurnoverRow r = grouped ? amountsRow(GroupTurnoverRow::Kind::Group, QString(), names.value(code), s)
                                         : amountsRow(GroupTurnoverRow::Kind::Account, bsask, name, s);
            r.Kodas = code;
            r.hasKodas = true;
            result.rows << r;
            // Every group row feeds both levels, so the account total does not depend on whether
            // subtotals are shown.
            for (Sums *t : {&accountSums, &mainSums}) {
                t->PrLik += s.PrLik;
                t->DSuma += s.DSuma;
                t->KSuma += s.KSuma;
            }
            ++rows;
        }
        // With a single row a total would only repeat it, so none is written. The loop writes a
        // subtotal when the main department changes, which leaves the last one to be added here.
        if (grouped && rows > 1) {
            if (p.mainDepartmentTotals) addMainSubtotal();
            result.rows << amountsRow(GroupTurnoverRow::Kind::Total, QString(), QStringLiteral("Iš viso: ") + bsask,
                                      accountSums)
                        << emptyRow();
        }
        // The side is chosen by the account's net balance, not group by group: groups of 100 and
        // -40 put 60 on the debit side. Credit balances add up as negative numbers.
        const double opening = accountSums.PrLik;
        const double closing = accountSums.PrLik + accountSums.DSuma - accountSums.KSuma;
        (opening > 0 ? openingDebit : openingCredit) += opening;
        (closing > 0 ? closingDebit : closingCredit) += closing;
        total.DSuma += accountSums.DSuma;
        total.KSuma += accountSums.KSuma;
    }

    // The grand totals take two rows. The first carries the debit balances and both turnovers, the
    // second the credit balances alone, and its filled flags leave the turnover cells blank
    // instead of zero.
    GroupTurnoverRow debit;
    debit.kind = GroupTurnoverRow::Kind::GrandDebit;
    debit.Pavad = QStringLiteral("               Iš viso:");
    debit.PrLik = openingDebit;
    debit.DSuma = total.DSuma;
    debit.KSuma = total.KSuma;
    debit.GaLik = closingDebit;
    debit.filled = GroupTurnoverRow::All;
    GroupTurnoverRow credit;
    credit.kind = GroupTurnoverRow::Kind::GrandCredit;
    credit.PrLik = openingCredit;
    credit.GaLik = closingCredit;
    credit.filled = GroupTurnoverRow::Opening | GroupTurnoverRow::Closing;
    result.rows << debit << credit;
    progress.step(reportPercent(accountCount, accountCount));
    return result;
}

// ---------------------------------------------------------------- grid

QStringList groupTurnoverTitles(const QString &codeTitle) {
    // The order is shared with the model and the sheet: three descriptive columns, then the four
    // amounts, so amount i stands in grid column 3 + i.
    return {QStringLiteral("Sąskaita"),        QStringLiteral("Pavadinimas"), codeTitle,
            QStringLiteral("Likutis pradžiai"), QStringLiteral("Debetas"),     QStringLiteral("Kreditas"),
            QStringLiteral("Likutis pabaigai")};
}

GroupTurnoverModel::GroupTurnoverModel(QObject *parent) : QAbstractTableModel(parent) {}

// Keeps its own copy, and the reset makes attached views reread the rows and the code column's
// title.
void GroupTurnoverModel::setResult(const GroupTurnoverResult &result) {
    beginResetModel();
    result_ = result;
    endResetModel();
}

int GroupTurnoverModel::rowCount(const QModelIndex &parent) const {
    // A valid parent means a cell, and cells of a table have no children.
    return parent.isValid() ? 0 : int(result_.rows.size());
}

int GroupTurnoverModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : 7; }

QVariant GroupTurnoverModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= result_.rows.size()) return {};
    const GroupTurnoverRow &r = result_.rows.at(index.row());
    const int col = index.column();
    if (role == Qt::TextAlignmentRole)
        return col >= 2 ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant(int(Qt::AlignLeft | Qt::AlignVCenter));
    if (role != Qt::DisplayRole) return {};
    switch (col) {
    case 0: return r.Bsask;
    case 1: return r.Pavad;
    case 2: return r.hasKodas ? QString::number(r.Kodas) : QString();
    default: {
        // Amount columns start at 3, so column 3 tests bit 1 and column 6 bit 8. The flag bits
        // must keep the order of amount(0) to amount(3); the sheet depends on the same pairing.
        const auto bit = GroupTurnoverRow::Amount(1u << (col - 3));
        return r.has(bit) ? QString::number(r.amount(col - 3), 'f', 2) : QString();
    }
    }
}

QVariant GroupTurnoverModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= 7)
        return QAbstractTableModel::headerData(section, orientation, role);
    // The third title depends on the grouping, so it is taken from the result currently held.
    return groupTurnoverTitles(result_.codeTitle).at(section);
}

// ---------------------------------------------------------------- spreadsheet

void fillGroupTurnoverSheet(excel::Sheet &sheet, const GroupTurnoverResult &result, const QString &caption,
                            const QDate &today) {
    const GroupTurnoverLabels &l = result.labels;
    sheet.setText(QStringLiteral("A1"), l.department);
    sheet.setText(QStringLiteral("C2"), caption);
    sheet.setHorizontalAlignment(QStringLiteral("C2"), excel::HorizontalAlignment::Right);
    sheet.setText(QStringLiteral("A3"), l.project);
    sheet.setText(QStringLiteral("A4"), l.account);
    sheet.setText(QStringLiteral("D4"), l.object);
    sheet.setText(QStringLiteral("A5"), core::systemDateText(today));
    const QStringList titles = groupTurnoverTitles(result.codeTitle);
    // The titles are written from column 1, which makes the seven of them match the framed head
    // A6:G6.
    for (int c = 0; c < titles.size(); ++c) sheet.setText(6, c + 1, titles.at(c));
    const excel::Range head(QStringLiteral("A6:G6"));
    sheet.setVerticalAlignment(head, excel::VerticalAlignment::Center);
    sheet.setBorders(head, excel::Outline | excel::InsideVertical);
    sheet.setRowHeight(6, 25);
    sheet.setBold(excel::Range(QStringLiteral("A1:G6")));
    sheet.setColumnWidth(excel::Range(QStringLiteral("A:C")), 8);
    // Must come after the width for A:C, which would otherwise narrow the name column back to 8.
    sheet.setColumnWidth(2, 40);
    sheet.setColumnWidth(excel::Range(QStringLiteral("D:G")), 12);
    int row = 7;
    for (const GroupTurnoverRow &r : result.rows) {
        if (!r.Bsask.isEmpty()) sheet.setText(row, 1, r.Bsask);
        if (!r.Pavad.isEmpty()) sheet.setText(row, 2, r.Pavad);
        if (r.hasKodas) sheet.setNumber(row, 3, r.Kodas);
        for (int i = 0; i < 4; ++i) {
            // Amounts not filled leave the cell unwritten, so the second grand total row shows no
            // zero turnovers.
            if (!r.has(GroupTurnoverRow::Amount(1u << i))) continue;
            sheet.setNumber(row, 4 + i, r.amount(i));
            sheet.setNumberFormat(excel::Range(row, 4 + i), QStringLiteral("0.00"));
        }
        ++row;
    }
}

}  // namespace ledger
