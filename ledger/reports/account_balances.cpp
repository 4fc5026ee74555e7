/*
 * Computes the opening balances and period turnovers of ledger accounts from opening-balance rows,
 * monthly turnovers and single ledger lines. The entry points cut the wanted dates into whole
 * months, read from the monthly table, and the remaining days, read line by line, so that no day
 * counts twice. Each reader builds one statement, groupedSums totals it by department, and
 * addGroup drops unwanted departments and adds the rest to a shared AccountTotals. Dates and
 * months are compared as text, which works because year, month and day stand in that order. Parent
 * departments and summary operation numbers are read on first use and kept in the object, so the
 * entry points need no order of calls.
 */
#include "ledger/reports/account_balances.h"

#include "ddf/names.h"
#include "ledger/reports/report_common.h"
#include "platform/db/date_text.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"

#include <QDate>
#include <QRegularExpression>

#include <utility>

namespace ledger {

namespace {

using Binds = QList<std::pair<QString, QVariant>>;

// Binds the values whose names the statement uses.
void run(db::Query &q, const QString &sql, const Binds &binds) {
    q.prepare(sql);
    // Callers pass one list of values for all shapes of a statement, so a name the text lacks is
    // skipped. The lookahead demands a whole name: without it "acc" would be found inside
    // ":accend".
    for (const auto &[name, value] : binds)
        if (sql.contains(QRegularExpression(QLatin1Char(':') + name + QStringLiteral("(?![A-Za-z0-9_])"))))
            q.bind(name, value);
    q.exec();
}

// Decides whether the callers may split a period into months; a text that is no date sends them to
// the single lines instead.
bool isDate(const QString &text) { return db::textToDate(text).isValid(); }

// True when the month of the date is complete at its end, so its monthly turnover can serve:
// 2024.02.29 passes, 2024.02.28 does not. A text that is no date gives false.
bool lastDayOfMonth(const QString &date) {
    const QDate d = db::textToDate(date);
    return d.isValid() && d.day() == d.daysInMonth();
}

bool firstDayOfMonth(const QString &date) {
    const QDate d = db::textToDate(date);
    return d.isValid() && d.day() == 1;
}

// The rows of the account (exact) or of every code beginning with it
// (prefix), on the table's key for the field: a range where that key is
// binary, else the digits the code begins with on the case-insensitive key;
// the plain test beside it.
QString accountWhere(const db::SqlTable &t, const char *field, AccountMode mode, const QString &account) {
    const QString f = QLatin1String(field);
    if (mode == AccountMode::Exact) return t.where(f, QStringLiteral("="), QStringLiteral(":acc"));
    const QString prefix = QStringLiteral("substr(%1, 1, :len) = :acc").arg(t.field(f));
    // For account "24" the range runs from "24" to "24" followed by U+FFFF, which takes in "24",
    // "241" and "2415" but not "25".
    if (!t.keyIsNoCase(f))
        return QStringLiteral("(%1 AND %2)").arg(t.between(f, QStringLiteral(":acc"), QStringLiteral(":accend")), prefix);
    const QString digits = t.leadingDigits(f, account, account);
    // With no digits to narrow by, the prefix test stands alone; it picks the same rows, only
    // without help from the key.
    return digits.isEmpty() ? prefix : QStringLiteral("(%1 AND %2)").arg(digits, prefix);
}

// Supplies the names for both modes. Exact mode has no use for accend and len, which run() then
// leaves out, while acc is needed in both because groupedSums also compares with it.
Binds accountBinds(const QString &account) {
    return {{QStringLiteral("acc"), account},
            {QStringLiteral("accend"), account + QChar(0xFFFF)},
            {QStringLiteral("len"), int(account.size())}};
}

// Projects and objects as whole numbers; an empty code is 0.
QString dimensionsWhere(const db::SqlTable &t, const char *projekt, const char *objekt, const LedgerRowFilter &f) {
    // The text starts with AND, so it can only be appended to a condition that is already there.
    // Without project and object filters it is empty.
    QString s;
    // Both ends count, and a span that includes 0 also takes the rows without a code.
    if (f.projects)
        s += QStringLiteral(" AND CAST(coalesce(%1, '') AS INTEGER) BETWEEN :plo AND :phi")
                 .arg(t.field(QLatin1String(projekt)));
    if (f.objects)
        s += QStringLiteral(" AND CAST(coalesce(%1, '') AS INTEGER) BETWEEN :olo AND :ohi")
                 .arg(t.field(QLatin1String(objekt)));
    return s;
}

// Fills the names dimensionsWhere writes, under the same tests; a change to one needs the same
// change in the other.
Binds dimensionBinds(const LedgerRowFilter &f) {
    Binds b;
    if (f.projects) b << std::pair{QStringLiteral("plo"), QVariant(f.projects->lo)}
                      << std::pair{QStringLiteral("phi"), QVariant(f.projects->hi)};
    if (f.objects) b << std::pair{QStringLiteral("olo"), QVariant(f.objects->lo)}
                     << std::pair{QStringLiteral("ohi"), QVariant(f.objects->hi)};
    return b;
}

// The lines of the income-and-expense summary operations (type 1, header
// Otip 1), found through the header's index on Otip.
QString summaryLinesWhere(const db::SqlTable &lines, const db::SqlTable &heads) {
    // The operation type is tested on the header here and on the line below, since the two are
    // joined by number alone and a number by itself does not tell the type.
    const QString sub = QStringLiteral("SELECT %1 FROM %2 WHERE %3 AND %4 = 1")
                            .arg(heads.field(QLatin1String(ddf::Buh1::Dnum)), heads.from(),
                                 heads.where(QLatin1String(ddf::Buh1::Otip), QStringLiteral("="), QStringLiteral("1")),
                                 heads.field(QLatin1String(ddf::Buh1::Dtip)));
    return QStringLiteral("%1 AND %2")
        .arg(lines.where(QLatin1String(ddf::buh2::Dtip), QStringLiteral("="), QStringLiteral("1")),
             lines.in(QLatin1String(ddf::buh2::Dnum), sub));
}

// One result row of groupedSums: the opening debit and credit, then the period debit and credit,
// of one department. The own flag parts the rows booked on the asked code itself from those on
// longer codes, so one department can give two of these.
struct Grouped {
    int department = 0;
    bool own = false;
    double od = 0, oc = 0, pd = 0, pc = 0;
};

// Rows of one table grouped by department and own code: the sums of the
// opening and the period conditions.
std::vector<Grouped> groupedSums(db::Query &q, const db::SqlTable &t, const char *accField, const char *deptField,
                                 const QString &debitAmount, const QString &creditAmount, const QString &debitSide,
                                 const QString &creditSide, const QString &openingCond, const QString &periodCond,
                                 const QString &where, const Binds &binds) {
    const QString acc = t.field(QLatin1String(accField));
    const auto sum = [](const QString &cond, const QString &side, const QString &amount) {
        // A row outside the condition or on the other side adds 0, so one pass over the table
        // fills all four sums. A null amount counts as 0 too.
        return QStringLiteral("sum(CASE WHEN (%1) AND (%2) THEN coalesce(%3, 0) ELSE 0 END)").arg(cond, side, amount);
    };
    // The columns are read back by position below, so their order must match the fields of
    // Grouped. A null department becomes 0 and is grouped with the real zeros.
    const QString sql = QStringLiteral("SELECT coalesce(%1, 0), CASE WHEN %2 = :acc THEN 1 ELSE 0 END, %3, %4, %5, %6 "
                                       "FROM %7 WHERE %8 GROUP BY 1, 2")
                            .arg(t.field(QLatin1String(deptField)), acc, sum(openingCond, debitSide, debitAmount),
                                 sum(openingCond, creditSide, creditAmount), sum(periodCond, debitSide, debitAmount),
                                 sum(periodCond, creditSide, creditAmount), t.from(), where);
    run(q, sql, binds);
    std::vector<Grouped> out;
    for (; !q.eof(); q.next())
        out.push_back({q.value(0).toInt(), q.value(1).toInt() == 1, q.value(2).toDouble(), q.value(3).toDouble(),
                       q.value(4).toDouble(), q.value(5).toDouble()});
    return out;
}

}  // namespace

// Both ends are included and the comparison is by text, not by number: in "20" to "24" the code
// "203" lies inside, but "241" lies outside because it sorts after "24".
bool codeInRange(const QString &code, const QString &from, const QString &to) {
    return QString::compare(from, code, Qt::CaseSensitive) <= 0 && QString::compare(code, to, Qt::CaseSensitive) <= 0;
}

AccountBalances::AccountBalances(QString dataFolder, BalanceSource source)
    : folder_(std::move(dataFolder)), source_(source) {}

// Without a department filter everything passes. Otherwise the department itself must be in the
// span or, when the filter allows it, its direct parent; grandparents are not followed.
bool AccountBalances::DepartmentPasses(int department, const LedgerRowFilter &filter) {
    if (!filter.departments) return true;
    if (filter.departments->contains(department)) return true;
    if (!filter.withParentDepartments) return false;
    if (!parentsRead_) {
        // A small dictionary, read once.
        parentsRead_ = true;
        // The flag is set before the reading, so a dictionary without any parents is not queried
        // again for every group.
        db::Query q(folder_);
        const db::SqlTable p(folder_, QLatin1String(ddf::Padal::table_), QStringLiteral("p"));
        run(q,
            QStringLiteral("SELECT %1, %2 FROM %3 WHERE %2 IS NOT NULL")
                .arg(p.field(QLatin1String(ddf::Padal::Kodas)), p.field(QLatin1String(ddf::Padal::PagrPadalinys)),
                     p.from()),
            {});
        for (; !q.eof(); q.next()) parentOf_.insert(q.value(0).toInt(), q.value(1).toInt());
    }
    // A department with no entry has no parent and fails here.
    const auto parent = parentOf_.constFind(department);
    return parent != parentOf_.cend() && filter.departments->contains(*parent);
}

// Collects the numbers of the type 1 operations whose header has Otip 1. The set is filled on the
// first call and reused, so headers stored after that do not show up in it.
const QSet<int> &AccountBalances::summaryOperations() {
    if (!summaryOperations_) {
        summaryOperations_.emplace();
        db::Query q(folder_);
        const db::SqlTable h(folder_, QLatin1String(ddf::Buh1::table_), QStringLiteral("h"));
        run(q,
            QStringLiteral("SELECT %1 FROM %2 WHERE %3 AND %4 = 1")
                .arg(h.field(QLatin1String(ddf::Buh1::Dnum)), h.from(),
                     h.where(QLatin1String(ddf::Buh1::Otip), QStringLiteral("="), QStringLiteral("1")),
                     h.field(QLatin1String(ddf::Buh1::Dtip))),
            {});
        for (; !q.eof(); q.next()) summaryOperations_->insert(q.value(0).toInt());
    }
    return *summaryOperations_;
}

// The type is checked first because the set holds numbers of type 1 only: an operation of another
// type may carry the same number. It also spares loading the set when no type 1 line is met.
bool AccountBalances::IsIncomeExpenseSummaryLine(int dtip, int dnum) {
    return dtip == 1 && summaryOperations().contains(dnum);
}

// Both ends are included, and the rows come in the order of the code's key. A range typed
// backwards returns an empty list without a query.
std::vector<ChartAccount> AccountBalances::AccountsInRange(const QString &from, const QString &to) {
    std::vector<ChartAccount> out;
    if (QString::compare(from, to, Qt::CaseSensitive) > 0) return out;
    db::Query q(folder_);
    const db::SqlTable s(folder_, QLatin1String(ddf::SASK::table_), QStringLiteral("s"));
    const QString code = QLatin1String(ddf::SASK::BSASK);
    run(q,
        QStringLiteral("SELECT %1, %2, %3, %4 FROM %5 WHERE %6 ORDER BY %7")
            .arg(s.field(code), s.field(QLatin1String(ddf::SASK::SAPAV)), s.field(QLatin1String(ddf::SASK::SATIP)),
                 s.field(QLatin1String(ddf::SASK::Detali)), s.from(),
                 s.between(code, QStringLiteral(":f"), QStringLiteral(":t")), s.key(code)),
        {{QStringLiteral("f"), from}, {QStringLiteral("t"), to}});
    for (; !q.eof(); q.next())
        out.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toInt(), q.value(3).toInt()});
    return out;
}

// Adds to the totals and never resets them, so the readers can be called one after another on the
// same t, and negative sums take amounts back out. With 100 debit on "24" and 40 on "241" in the
// period, a prefix call for "24" ends with PeriodDebit 140 and OwnPeriodDebit 100.
void AccountBalances::addGroup(const LedgerRowFilter &filter, int department, bool own, AccountMode mode,
                               const Sums &s, AccountTotals *t) {
    if (!DepartmentPasses(department, filter)) return;
    t->OpeningDebit += s.od;
    t->OpeningCredit += s.oc;
    t->PeriodDebit += s.pd;
    t->PeriodCredit += s.pc;
    // In Exact mode every row is on the asked code, so the own sums would only repeat the totals
    // and are left at their values.
    if (mode == AccountMode::Prefix && own) {
        t->OwnOpeningDebit += s.od;
        t->OwnOpeningCredit += s.oc;
        t->OwnPeriodDebit += s.pd;
        t->OwnPeriodCredit += s.pc;
    }
}

// Opening-balance rows: dated up to openingTo (inclusive or not) to the
// opening, after it up to periodTo to the period.
void AccountBalances::readBalances(const QString &account, AccountMode mode, const QString &openingTo,
                                   const QString &periodTo, bool openingInclusive, const LedgerRowFilter &filter,
                                   AccountTotals *t) {
    // Of the filter only the departments take effect here, through addGroup; projects and objects
    // are not tested, so callers must decide whether these rows belong in the result.
    db::Query q(folder_);
    const db::SqlTable d(folder_, QLatin1String(ddf::dklik::table_), QStringLiteral("d"));
    // A missing date becomes the empty text, which sorts before every date, so such a row falls
    // into the opening.
    const QString date = QStringLiteral("coalesce(%1, '')").arg(d.field(QLatin1String(ddf::dklik::Pldata)));
    const QString opening = QStringLiteral("%1 %2 :ot").arg(date, openingInclusive ? QStringLiteral("<=") : QStringLiteral("<"));
    // The operator is the exact complement of the one above, so a row dated openingTo lands in one
    // of the two sums and never in both.
    const QString period = QStringLiteral("%1 %2 :ot AND %1 <= :pt").arg(date, openingInclusive ? QStringLiteral(">") : QStringLiteral(">="));
    Binds b = accountBinds(account);
    b << std::pair{QStringLiteral("ot"), QVariant(openingTo)} << std::pair{QStringLiteral("pt"), QVariant(periodTo)};
    // Debit and credit are separate amount columns in this table, so no side has to be tested and
    // the side condition is simply true.
    const QString one = QStringLiteral("1 = 1");
    for (const Grouped &g :
         groupedSums(q, d, ddf::dklik::Bsask, ddf::dklik::Pkodas, d.field(QLatin1String(ddf::dklik::Dsuma)),
                     d.field(QLatin1String(ddf::dklik::Ksuma)), one, one, opening, period,
                     accountWhere(d, ddf::dklik::Bsask, mode, account), b))
        addGroup(filter, g.department, g.own, mode, {g.od, g.oc, g.pd, g.pc}, t);
}

// Monthly turnovers: months before openingBefore to the opening, months
// periodFrom..periodTo to the period.
void AccountBalances::readTurnovers(const QString &account, AccountMode mode, const QString &openingBefore,
                                    const QString &periodFrom, const QString &periodTo, const LedgerRowFilter &filter,
                                    AccountTotals *t) {
    // An empty openingBefore means no opening is wanted, and an empty or reversed period means no
    // turnover; with neither there is nothing to read.
    const bool opening = !openingBefore.isEmpty();
    const bool period = !periodFrom.isEmpty() && periodFrom <= periodTo;
    if (!opening && !period) return;
    // The first month no longer needed, which is the later of the two ends. For an opening before
    // 2024.03 and a period 2024.04 to 2024.04 it is 2024.05.
    const QString limit = period && nextMonth(periodTo) > openingBefore ? nextMonth(periodTo) : openingBefore;
    db::Query q(folder_);
    const db::SqlTable m(folder_, QLatin1String(ddf::dkapm::table_), QStringLiteral("m"));
    const QString month = m.field(QLatin1String(ddf::dkapm::Data));
    Binds b = accountBinds(account);
    b << std::pair{QStringLiteral("ob"), QVariant(openingBefore)} << std::pair{QStringLiteral("pm1"), QVariant(periodFrom)}
      << std::pair{QStringLiteral("pm2"), QVariant(periodTo)} << std::pair{QStringLiteral("lim"), QVariant(limit)};
    b << dimensionBinds(filter);
    const QString one = QStringLiteral("1 = 1");
    // The opening needs all earlier months, so the lower bound is set only when the period alone
    // is read. With both wanted, a month between them, such as 2024.03 in the example above, is
    // read but matches neither condition and adds 0.
    const QString where = QStringLiteral("%1 AND %2%3")
                              .arg(accountWhere(m, ddf::dkapm::Bsask, mode, account),
                                   m.where(QLatin1String(ddf::dkapm::Data), QStringLiteral("<"), QStringLiteral(":lim")),
                                   dimensionsWhere(m, ddf::dkapm::Projekt, ddf::dkapm::Objekt, filter)) +
                          (opening ? QString()
                                   : QStringLiteral(" AND ") + m.where(QLatin1String(ddf::dkapm::Data), QStringLiteral(">="),
                                                                       QStringLiteral(":pm1")));
    for (const Grouped &g : groupedSums(q, m, ddf::dkapm::Bsask, ddf::dkapm::Pkodas,
                                        m.field(QLatin1String(ddf::dkapm::Dsuma)),
                                        m.field(QLatin1String(ddf::dkapm::Ksuma)), one, one,
                                        opening ? QStringLiteral("%1 < :ob").arg(month) : QStringLiteral("1 = 0"),
                                        period ? QStringLiteral("%1 >= :pm1 AND %1 <= :pm2").arg(month)
                                               : QStringLiteral("1 = 0"),
                                        where, b))
        addGroup(filter, g.department, g.own, mode, {g.od, g.oc, g.pd, g.pc}, t);
}

// Lines dated lo..hi (no lower end when lo is empty): before periodFrom to
// the opening, periodFrom..periodTo to the period. The subtracting picks
// take the lines of the summary operations or of the internal movements
// alone and subtract them.
void AccountBalances::readLines(const QString &account, AccountMode mode, const QString &lo, const QString &hi,
                                const QString &periodFrom, const QString &periodTo, const LedgerRowFilter &filter,
                                LinePick pick, AccountTotals *t) {
    db::Query q(folder_);
    const db::SqlTable l(folder_, QLatin1String(ddf::buh2::table_), QStringLiteral("l"));
    const db::SqlTable h(folder_, QLatin1String(ddf::Buh1::table_), QStringLiteral("h"));
    // The sums are split on the date with null read as empty text, while the range tests below use
    // the field itself.
    const QString date = QStringLiteral("coalesce(%1, '')").arg(l.field(QLatin1String(ddf::buh2::Rdata)));
    const QString side = l.field(QLatin1String(ddf::buh2::Sapoz));
    const QString amount = l.field(QLatin1String(ddf::buh2::Suma));
    QString where = accountWhere(l, ddf::buh2::Bsask, mode, account);
    if (!lo.isEmpty()) where += QStringLiteral(" AND ") + l.where(QLatin1String(ddf::buh2::Rdata), QStringLiteral(">="), QStringLiteral(":lo"));
    where += QStringLiteral(" AND ") + l.where(QLatin1String(ddf::buh2::Rdata), QStringLiteral("<="), QStringLiteral(":hi"));
    where += dimensionsWhere(l, ddf::buh2::Projekt, ddf::buh2::Objekt, filter);
    // The names lo, plo and the like are bound only if the conditions chosen above wrote them into
    // the statement.
    Binds b = accountBinds(account);
    b << std::pair{QStringLiteral("lo"), QVariant(lo)} << std::pair{QStringLiteral("hi"), QVariant(hi)}
      << std::pair{QStringLiteral("pf"), QVariant(periodFrom)} << std::pair{QStringLiteral("pt"), QVariant(periodTo)};
    b << dimensionBinds(filter);
    const QString opening = QStringLiteral("%1 < :pf").arg(date);
    const QString period = QStringLiteral("%1 >= :pf AND %1 <= :pt").arg(date);
    const QString debit = QStringLiteral("%1 = 1").arg(side);
    // Debit is side 1 and everything else is credit, a null side included, so no line is left out
    // of both.
    const QString credit = QStringLiteral("coalesce(%1, 0) <> 1").arg(side);
    if (pick == LinePick::SummaryOperationsSubtracted) where += QStringLiteral(" AND ") + summaryLinesWhere(l, h);
    if (pick == LinePick::InternalMovementsSubtracted)
        where += QStringLiteral(" AND ") + l.where(QLatin1String(ddf::buh2::Dtip), QStringLiteral("="), QStringLiteral("9"));
    // A subtracting pick enters with the opposite sign. It cancels correctly only if its lo, hi
    // and period ends cover lines that were counted before.
    const double k = pick == LinePick::All ? 1 : -1;
    for (const Grouped &g : groupedSums(q, l, ddf::buh2::Bsask, ddf::buh2::Pkodas, amount, amount, debit, credit,
                                        opening, period, where, b))
        addGroup(filter, g.department, g.own, mode, {k * g.od, k * g.oc, k * g.pd, k * g.pc}, t);
}

// The latest date of a line counted in from..to: read backwards through the
// account's index to the first line that passes the filters.
QString AccountBalances::lastEntry(const QString &account, AccountMode mode, const QString &from, const QString &to,
                                   const LedgerRowFilter &filter, bool skipSummaryOperations) {
    // Works on text dates with both ends included; an empty or reversed range, or no matching
    // line, gives an empty text.
    if (from.isEmpty() || to.isEmpty() || from > to) return QString();
    db::Query q(folder_);
    const db::SqlTable l(folder_, QLatin1String(ddf::buh2::table_), QStringLiteral("l"));
    const QString rdata = QLatin1String(ddf::buh2::Rdata);
    QString where = accountWhere(l, ddf::buh2::Bsask, mode, account) + QStringLiteral(" AND ") +
                    l.between(rdata, QStringLiteral(":f"), QStringLiteral(":t")) +
                    dimensionsWhere(l, ddf::buh2::Projekt, ddf::buh2::Objekt, filter);
    // A date cannot be subtracted afterwards as the sums can, so the internal movements are kept
    // out by the condition itself.
    if (filter.withoutInternalMovements)
        where += QStringLiteral(" AND coalesce(%1, 0) <> 9").arg(l.field(QLatin1String(ddf::buh2::Dtip)));
    Binds b = accountBinds(account);
    b << std::pair{QStringLiteral("f"), QVariant(from)} << std::pair{QStringLiteral("t"), QVariant(to)};
    b << dimensionBinds(filter);
    // The four columns are the date, department, type and number, and the loop below reads them by
    // position. The grouped statement puts zeros for type and number, so skipSummaryOperations has
    // an effect in Exact mode only.
    const QString cols = QStringLiteral("%1, coalesce(%2, 0), %3, %4")
                             .arg(l.field(rdata), l.field(QLatin1String(ddf::buh2::Pkodas)),
                                  l.field(QLatin1String(ddf::buh2::Dtip)), l.field(QLatin1String(ddf::buh2::Dnum)));
    // One account: its lines stand in date order in the index. Several:
    // the latest date of each department.
    const QString sql = mode == AccountMode::Exact
                            ? QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4 DESC")
                                  .arg(cols, l.from(), where, l.key(rdata))
                            : QStringLiteral("SELECT max(%1), coalesce(%2, 0), 0, 0 FROM %3 WHERE %4 GROUP BY 2")
                                  .arg(l.field(rdata), l.field(QLatin1String(ddf::buh2::Pkodas)), l.from(), where);
    // Fills the set before the main query opens; otherwise the first type 1 line would start a
    // second query in the middle of the loop.
    if (skipSummaryOperations) summaryOperations();
    run(q, sql, b);
    QString latest;
    for (; !q.eof(); q.next()) {
        if (!DepartmentPasses(q.value(1).toInt(), filter)) continue;
        if (skipSummaryOperations && IsIncomeExpenseSummaryLine(q.value(2).toInt(), q.value(3).toInt())) continue;
        const QString d = q.value(0).toString();
        // The lines come latest first, so the first one that passes is the answer. In Prefix mode
        // the departments come in no order by date, and the latest of them all has to be kept.
        if (mode == AccountMode::Exact) {
            latest = d;
            break;
        }
        if (d > latest) latest = d;
    }
    q.close();
    return latest;
}

// Gives the opening and the period sums of one account or code prefix. An empty date returns
// zeros. For 2024.03.10 to 2024.05.20 the months before 2024.03 go to the opening, the lines of
// March are split at the 10th, April comes from the monthly table, and May from its lines up to
// the 20th.
AccountTotals AccountBalances::MonthSplitTotals(const QString &account, AccountMode mode, const QString &from,
                                                const QString &to, const LedgerRowFilter &filter) {
    AccountTotals t;
    if (from.isEmpty() || to.isEmpty()) return t;
    const bool dims = filter.projects || filter.objects;
    const QString periodTo = to < from ? from : to;  // a period typed backwards counts nothing
    // Balance rows dated on the first day itself belong to the opening here, while ledger lines of
    // that day belong to the period. With a project or object filter the rows are left out, since
    // readBalances cannot test it.
    if (!dims) readBalances(account, mode, from, to < from ? from : to, true, filter, &t);
    const bool dated = isDate(from) && isDate(to);
    // Single lines also serve when either date is not a real one, because the month arithmetic
    // below needs both.
    if (source_ == BalanceSource::Lines || !dated) {
        // Every line before the period is opening, the period's lines its turnover.
        readLines(account, mode, QString(), periodTo, from, to, filter, LinePick::All, &t);
    } else {
        const QString M = from.left(7), TM = to.left(7);
        const QString M01 = M + QStringLiteral(".01");
        // The whole months inside the period: a month begun after its first day or ended before
        // its last is left to the lines. For 2024.03.10 to 2024.03.20 this gives 2024.04 to
        // 2024.02, a reversed span that readTurnovers takes as no period.
        const QString pm1 = firstDayOfMonth(from) ? M : nextMonth(M);
        const QString pm2 = lastDayOfMonth(to) ? TM : previousMonth(TM);
        const bool backwards = to < from;
        readTurnovers(account, mode, M, backwards ? QString() : pm1, pm2, filter, &t);
        // The first month is read from its first day, not from the period's: the days before it
        // are missing from the opening months and are added to the opening here.
        if (!firstDayOfMonth(from)) {
            const QString monthEnd = M + QStringLiteral(".31");
            // As an upper bound in text, day 31 fits shorter months too, since no date of the
            // month sorts after it.
            readLines(account, mode, M01, backwards ? from : qMin(to, monthEnd), from, to, filter, LinePick::All,
                      &t);
        }
        // When both dates lie in one month that did not start on its first day, the reading above
        // already went up to the last date; without this test those lines would count twice.
        if (!backwards && !lastDayOfMonth(to) && !(TM == M && !firstDayOfMonth(from)))
            readLines(account, mode, TM + QStringLiteral(".01"), to, from, to, filter, LinePick::All, &t);
    }
    // The sums took the internal movements from the monthly turnovers and the
    // lines alike: those dated from the month's first day on are subtracted.
    if (filter.withoutInternalMovements)
        readLines(account, mode, from.left(7) + QStringLiteral(".01"), periodTo, from, to, filter,
                  LinePick::InternalMovementsSubtracted, &t);
    if (!(to < from)) t.LastEntryDate = lastEntry(account, mode, from, to, filter, false);
    return t;
}

// Gives the turnover of one exact code, with both dates included. Empty or reversed dates return
// zeros and no last entry.
SideSums AccountBalances::PeriodTurnover(const QString &account, const QString &from, const QString &to,
                                         const std::optional<NumberSpan> &departments, bool skipSummaryOperations) {
    SideSums s;
    if (from.isEmpty() || to.isEmpty() || to < from) return s;
    LedgerRowFilter filter;
    filter.departments = departments;
    AccountTotals t;
    // Balances dated from..to: everything before `from` lands in the opening sums, left aside.
    readBalances(account, AccountMode::Exact, from, to, false, filter, &t);
    // The balance rows are already in, with those dated on the first day counted in the period,
    // and this choice concerns the ledger lines alone.
    if (source_ == BalanceSource::Lines || !isDate(from) || !isDate(to)) {
        readLines(account, AccountMode::Exact, from, to, from, to, filter, LinePick::All, &t);
    } else {
        const QString M = from.left(7), TM = to.left(7);
        const QString pm1 = firstDayOfMonth(from) ? M : nextMonth(M);
        const QString pm2 = lastDayOfMonth(to) ? TM : previousMonth(TM);
        // No opening is asked for, so only the whole months of the period are read.
        readTurnovers(account, AccountMode::Exact, QString(), pm1, pm2, filter, &t);
        // Unlike in MonthSplitTotals, the lines start at the first date itself, as nothing before
        // it is wanted. For 2024.03.10 to 2024.05.20 this reads March 10 to 31, and the next step
        // May 1 to 20.
        if (!firstDayOfMonth(from))
            readLines(account, AccountMode::Exact, from, qMin(to, M + QStringLiteral(".31")), from, to, filter,
                      LinePick::All, &t);
        if (!lastDayOfMonth(to) && !(TM == M && !firstDayOfMonth(from)))
            readLines(account, AccountMode::Exact, TM + QStringLiteral(".01"), to, from, to, filter, LinePick::All, &t);
    }
    // The sums took the summary operations' lines too: the few are subtracted.
    if (skipSummaryOperations)
        readLines(account, AccountMode::Exact, from, to, from, to, filter, LinePick::SummaryOperationsSubtracted, &t);
    s.Debit = t.PeriodDebit;
    s.Credit = t.PeriodCredit;
    s.LastEntryDate = lastEntry(account, AccountMode::Exact, from, to, filter, skipSummaryOperations);
    return s;
}

// Gives the balance of one exact code at a date, which itself counts only when inclusive is set.
// The result is taken from the opening sums, and LastEntryDate is not filled in.
SideSums AccountBalances::BalanceUpToDate(const QString &account, const QString &date, bool inclusive,
                                          const std::optional<NumberSpan> &departments, bool skipSummaryOperations) {
    SideSums s;
    LedgerRowFilter filter;
    filter.departments = departments;
    AccountTotals t;
    readBalances(account, AccountMode::Exact, date, date, inclusive, filter, &t);
    // The lines: the opening sums of a period starting at the date (or the day after).
    const QString end = inclusive ? date + QChar(0xFFFF) : date;
    // When inclusive, end sorts just after the date, so its lines fall before the period and into
    // the opening. When not, end is the date itself: its lines are read but go to the period sums,
    // which are not used.
    if (source_ == BalanceSource::Lines || !isDate(date)) {
        readLines(account, AccountMode::Exact, QString(), date, end, end, filter, LinePick::All, &t);
    } else {
        const QString DM = date.left(7);
        // Inclusive 2024.03.31 takes the months before 2024.04 and needs no lines. Inclusive
        // 2024.03.15 takes the months before 2024.03 and the lines of March 1 to 15.
        const bool wholeMonth = inclusive && lastDayOfMonth(date);
        AccountTotals months;
        readTurnovers(account, AccountMode::Exact, wholeMonth ? nextMonth(DM) : DM, QString(), QString(), filter,
                      &months);
        t.OpeningDebit += months.OpeningDebit;
        t.OpeningCredit += months.OpeningCredit;
        // Up to the first of a month without that day, the earlier months are already the whole
        // answer, so no lines are read.
        if (!wholeMonth && !(firstDayOfMonth(date) && !inclusive))
            readLines(account, AccountMode::Exact, DM + QStringLiteral(".01"), date, end, end, filter, LinePick::All, &t);
    }
    if (skipSummaryOperations)
        readLines(account, AccountMode::Exact, QString(), date, end, end, filter,
                  LinePick::SummaryOperationsSubtracted, &t);
    s.Debit = t.OpeningDebit;
    s.Credit = t.OpeningCredit;
    return s;
}

}  // namespace ledger
