/*
 * Builds the history of the accounts in a code range (opening balance, dated entries, turnovers,
 * closing balance) as a flat list of rows, then renders them as grid cells or an Excel sheet. A
 * builder walks the chart's accounts one by one, adding opening rows, monthly turnovers and lines
 * to running sums that the account's footer uses. In the correspondents mode the operations are
 * paired once beforehand and the walk looks up its rows in that sorted result. Rows keep numbers,
 * NAN for a blank amount, and indexes into a shared text list; accountHistoryCell turns them into
 * text for both outputs.
 */
#include "ledger/reports/account_history.h"

#include "core/company_settings.h"
#include "ddf/names.h"
#include "ledger/operation_list.h"
#include "ledger/reports/report_common.h"
#include "ledger/reports/report_table.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/excel/workbook.h"

#include <QMap>

#include <algorithm>
#include <cmath>
#include <map>

namespace ledger {

namespace {

using HKind = HistoryRow::Kind;

// Packs the date into an integer that sorts as dates do: "2024.03.15" gives 20240315. Text shorter
// than ten characters gives 0, which the builder reads as no date yet.
qint32 dateNumber(const QString &date) {
    return date.size() >= 10 ? date.left(4).toInt() * 10000 + date.mid(5, 2).toInt() * 100 + date.mid(8, 2).toInt()
                             : 0;
}

// Reverses dateNumber: for 20240315 the month is 202403 % 100 = 3, padded to "03". The padding
// matters because dateNumber reads fixed positions.
QString dateText(qint32 d) {
    return QStringLiteral("%1.%2.%3")
        .arg(d / 10000, 4, 10, QLatin1Char('0'))
        .arg(d / 100 % 100, 2, 10, QLatin1Char('0'))
        .arg(d % 100, 2, 10, QLatin1Char('0'));
}

// The entry lines of a range of codes in date order: the account's own, or
// those beginning with its code.
QString accountCondition(const db::SqlTable &t, const char *field, bool prefix, const QString &code) {
    const QString f = QLatin1String(field);
    if (!prefix) return t.where(f, QStringLiteral("="), QStringLiteral(":acc"));
    // The first :len characters must equal the code, so 24 takes 24, 2410 and 24199 but not 25.
    // This test is exact by itself; the conditions joined to it below narrow the rows by the key.
    const QString plain = QStringLiteral("substr(%1, 1, :len) = :acc").arg(t.field(f));
    // In a binary key the codes beginning with the code lie between it and the code followed by
    // U+FFFF. Those ends do not fit the order of a key that ignores case, so there a condition on
    // the leading digits is used, or the plain test alone when there is none.
    if (!t.keyIsNoCase(f))
        return QStringLiteral("(%1 AND %2)").arg(t.between(f, QStringLiteral(":acc"), QStringLiteral(":accend")), plain);
    const QString digits = t.leadingDigits(f, code, code);
    return digits.isEmpty() ? plain : QStringLiteral("(%1 AND %2)").arg(digits, plain);
}

// Binds only the parameters that accountCondition left in the SQL: the exact form has :acc alone,
// the prefix forms add :len and perhaps :accend. Pass the whole statement, as prepared.
void bindAccount(db::Query &q, const QString &sql, const QString &code) {
    q.bind(QStringLiteral("acc"), code);
    if (sql.contains(QLatin1String(":accend"))) q.bind(QStringLiteral("accend"), code + QChar(0xFFFF));
    if (sql.contains(QLatin1String(":len"))) q.bind(QStringLiteral("len"), int(code.size()));
}

// One correspondence of an operation: the amounts of an account against one corresponding account.
// The fields corr and text are indexes into the result's texts, -1 for none; nr is the order of
// creation and settles the order within one account and date.
struct At21Row {
    QString account;
    qint32 date = 0;
    qint32 nr = 0;
    qint16 dtip = 0;
    qint32 dnum = 0;
    qint32 corr = -1;
    qint32 text = -1;
    std::optional<int> department;
    double debit = 0, credit = 0;
};

// Holds the state of a single build() call. Rows, texts, caches and group sums are never reset, so
// a builder serves one report. It keeps a reference to the parameters, which must outlive it.
class HistoryBuilder {
public:
    HistoryBuilder(const LedgerReportParams &p, WorkProgress *reporter, const HistoryPairing &pairing)
        : p_(p), reporter_(reporter), pairing_(pairing), folder_(p.dataFolder) {}
    HistoryResult build();

private:
    bool departmentPasses(const QVariant &pkodas);
    qint32 text(const QString &a, const QString &b);
    qint32 operationText(int dtip, int dnum, const QString &document, const QString &comment);
    qint32 accountText(const QString &code);
    // Rows made here carry no date or operation; dayTotal sets the date on the pushed row
    // afterwards. The group mark follows groupFooter_, which build() raises only around the
    // closing block of a group.
    void row(HKind kind, double debit = 0, double credit = 0, qint32 text = -1) {
        HistoryRow r;
        r.kind = kind;
        r.debit = debit;
        r.credit = credit;
        r.text = text;
        r.group = groupFooter_;
        res_.rows.push_back(r);
    }
    void heading();
    void dayTotal();
    void footer(const QString &code);
    // Shows a signed balance on one side: 120 gives debit 120 and a blank credit, -50 a blank
    // debit and credit 50, zero a debit of 0. The other side needs NAN because a plain 0 would be
    // printed.
    void balanceLine(HKind kind, double balance) {
        row(kind, balance >= 0 ? balance : 0, balance < 0 ? -balance : 0);
        if (balance < 0) res_.rows.back().debit = NAN;
        else res_.rows.back().credit = NAN;
    }
    void corrTurnovers(const std::map<QString, std::pair<double, double>> &sums, bool summed);
    void openingRows(const QString &code, bool prefix);
    void openingTurnovers(const QString &code, bool prefix);
    void plainLines(const QString &code, bool prefix);
    void collectOperations();
    void entry(qint32 date);
    // The project and object ranges on a table's fields, and their values.
    QString dimensionSql(const db::SqlTable &t, const char *projekt, const char *objekt) const;
    void bindDimensions(db::Query &q) const;

    const LedgerReportParams &p_;
    WorkProgress *reporter_;
    HistoryPairing pairing_;
    QString folder_;
    HistoryResult res_;
    HistoryMode mode_ = HistoryMode::Plain;
    // Parents count only with an active department filter, and parentOf_ is read only then.
    bool deptActive_ = false, parents_ = false;
    IntRange projects_, objects_;
    QHash<int, int> parentOf_;
    QHash<quint64, qint32> operationTexts_;
    QHash<QString, qint32> accountTexts_;
    QHash<QString, QString> names_;
    // The first and last date, the month of the first date and that month's first day; for
    // 2024.03.15 the last two are "2024.03" and "2024.03.01".
    QString F_, T_, M_, M01_;
    qint32 f_ = 0, t_ = 0;
    // The account being walked.
    QString account_;
    bool headed_ = false;
    // Debit and credit of the opening, the period and the current day; build() clears them for
    // each account.
    double od_ = 0, oc_ = 0, pd_ = 0, pc_ = 0, dayD_ = 0, dayC_ = 0;
    qint32 day_ = 0;
    // The group of one summary account chosen alone.
    bool group_ = false, groupFooter_ = false;
    QString groupCode_;
    double groupOpening_ = 0, groupD_ = 0, groupC_ = 0;
    // Sorted by account, date and nr at the end of collectOperations; the search in build()
    // depends on it.
    std::vector<At21Row> at21_;
    // Both are keyed by the corresponding account's code; at22_ is cleared for each account,
    // groupSums_ runs on through the whole walk.
    std::map<QString, std::pair<double, double>> at22_, groupSums_;
};

// Gives text to append to a WHERE clause, empty when no range is set. A missing project or object
// becomes empty text, which SQLite casts to 0, so a range 0..5 also takes the lines without one.
QString HistoryBuilder::dimensionSql(const db::SqlTable &t, const char *projekt, const char *objekt) const {
    QString sql;
    if (projects_.set)
        sql += QStringLiteral(" AND CAST(coalesce(%1, '') AS INTEGER) BETWEEN :plo AND :phi").arg(t.field(QLatin1String(projekt)));
    if (objects_.set)
        sql += QStringLiteral(" AND CAST(coalesce(%1, '') AS INTEGER) BETWEEN :olo AND :ohi").arg(t.field(QLatin1String(objekt)));
    return sql;
}

// Tests the same flags as dimensionSql, so a parameter is bound exactly when the SQL names it.
// Change the two together.
void HistoryBuilder::bindDimensions(db::Query &q) const {
    if (projects_.set) {
        q.bind(QStringLiteral("plo"), projects_.from);
        q.bind(QStringLiteral("phi"), projects_.to);
    }
    if (objects_.set) {
        q.bind(QStringLiteral("olo"), objects_.from);
        q.bind(QStringLiteral("ohi"), objects_.to);
    }
}

bool HistoryBuilder::departmentPasses(const QVariant &pkodas) {
    if (!deptActive_) return true;
    if (pkodas.isNull()) return false;  // a line without a department never passes
    const int d = pkodas.toInt();
    if (d >= p_.Range3From && d <= p_.Range3To) return true;
    if (!parents_) return false;
    // Looks one level up only: with the range 10..19, department 105 passes when its direct parent
    // is 12, but not when only the parent's parent is.
    const auto parent = parentOf_.constFind(d);
    return parent != parentOf_.cend() && *parent >= p_.Range3From && *parent <= p_.Range3To;
}

// Texts are only appended, so an index once given to a row stays good.
qint32 HistoryBuilder::text(const QString &a, const QString &b) {
    res_.texts.emplace_back(a, b);
    return qint32(res_.texts.size() - 1);
}

qint32 HistoryBuilder::operationText(int dtip, int dnum, const QString &document, const QString &comment) {
    // The type sits above the lower 32 bits that hold the number: type 9, number 15 gives 9 * 2^32
    // + 15. The unsigned casts keep a negative number from spreading its sign bits over the type.
    const quint64 key = (quint64(quint16(dtip)) << 32) | quint32(dnum);
    const auto at = operationTexts_.constFind(key);
    if (at != operationTexts_.cend()) return *at;
    const qint32 t = text(document, comment);
    operationTexts_.insert(key, t);
    return t;
}

// The name is stored as known at the first call for a code, so names_ has to be filled before; a
// code it lacks keeps an empty name.
qint32 HistoryBuilder::accountText(const QString &code) {
    const auto at = accountTexts_.constFind(code);
    if (at != accountTexts_.cend()) return *at;
    const qint32 t = text(code, names_.value(code));
    accountTexts_.insert(code, t);
    return t;
}

// Called ahead of the rows an account may begin with. Only the first call writes, so an account
// with nothing to show gets no title.
void HistoryBuilder::heading() {
    if (headed_) return;
    headed_ = true;
    row(HKind::Dash);
    row(HKind::AccountTitle, 0, 0, accountText(account_));
    row(HKind::Dash);
}

// The sums are cleared even when no total is written, since the next day's lines are added to the
// same fields.
void HistoryBuilder::dayTotal() {
    if (p_.Switch5 && (std::fabs(dayD_) > 0.001 || std::fabs(dayC_) > 0.001)) {
        row(HKind::DayTotal, dayD_, dayC_);
        res_.rows.back().date = day_;
    }
    dayD_ = dayC_ = 0;
}

// Must run before the new line's amounts are added and its row is pushed, because a change of date
// first writes the total of the day before. A day_ of 0 means no line yet for this account. The
// latest date is kept over all accounts.
void HistoryBuilder::entry(qint32 date) {
    if (day_ != 0 && date != day_) dayTotal();
    day_ = date;
    if (date > dateNumber(res_.lastEntryDate)) res_.lastEntryDate = dateText(date);
}

void HistoryBuilder::footer(const QString &code) {
    // An account with only an opening balance has no earlier row, so its title is written here.
    heading();
    if (!p_.Switch4) row(HKind::FooterDashes);
    row(HKind::PeriodTurnover, pd_, pc_, accountText(code));
    const double opening = od_ - oc_;
    balanceLine(HKind::Opening, opening);
    // Runs only for accounts that reach a footer; the others have four zero sums and would change
    // nothing.
    if (group_) {
        groupOpening_ += opening;
        groupD_ += pd_;
        groupC_ += pc_;
    }
    // The change is one signed figure in the debit column: debit 100 against credit 130 shows -30.
    // With an opening of 200 the closing balance is then 200 + 100 - 130 = 170.
    row(HKind::Change, pd_ - pc_, NAN);
    balanceLine(HKind::Closing, opening + pd_ - pc_);
}

// Lists the turnovers by corresponding account or, with summed, gathered under the chart's summary
// accounts. An empty map writes nothing, not even a title.
void HistoryBuilder::corrTurnovers(const std::map<QString, std::pair<double, double>> &sums, bool summed) {
    const auto line = [&](const QString &code, double d, double c) {
        row(HKind::CorrTurnover, std::fabs(d) > 0 ? d : NAN, std::fabs(c) > 0 ? c : NAN, accountText(code));
    };
    if (!summed || sums.empty()) {
        if (sums.empty()) return;
        row(HKind::Empty);
        row(HKind::CorrTitle);
        for (const auto &[code, s] : sums) line(code, s.first, s.second);
        return;
    }
    row(HKind::Empty);
    row(HKind::SummaryCorrTitle);
    // The summary accounts of the chart from the first character of the first code.
    AccountBalances chart(folder_);
    // Starting from the first character and not from the first code keeps the shorter summary
    // codes: when the first code is 2410, both 2 and 24 sort before it and would be missed.
    for (const ChartAccount &a : chart.AccountsInRange(sums.begin()->first.left(1), QString(QChar(0xFFFF)))) {
        if (!a.summary()) continue;
        double d = 0, c = 0;
        // Codes with the same beginning lie together in the map, so the scan stops at the first
        // other code. Summary accounts may nest: 2410 counts under 24 and again under 241.
        for (auto it = sums.lower_bound(a.code); it != sums.end() && it->first.startsWith(a.code); ++it) {
            d += it->second.first;
            c += it->second.second;
        }
        if (std::fabs(d) > 0.009 || std::fabs(c) > 0.009) line(a.code, d, c);
    }
}

// Opening-balance rows: up to the first date opening, after it in the period listed.
void HistoryBuilder::openingRows(const QString &code, bool prefix) {
    // The query below has no project or object condition, so with such a range the correspondents
    // mode leaves these rows out; the other modes count them in full.
    if (mode_ == HistoryMode::Correspondents && (projects_.set || objects_.set)) return;
    db::Query q(folder_);
    const db::SqlTable d(folder_, QLatin1String(ddf::dklik::table_), QStringLiteral("d"));
    const QString sql = QStringLiteral("SELECT coalesce(%1, ''), %2, coalesce(%3, 0), coalesce(%4, 0) FROM %5 WHERE %6 "
                                       "ORDER BY %7")
                            .arg(d.field(QLatin1String(ddf::dklik::Pldata)), d.field(QLatin1String(ddf::dklik::Pkodas)),
                                 d.field(QLatin1String(ddf::dklik::Dsuma)), d.field(QLatin1String(ddf::dklik::Ksuma)),
                                 d.from(), accountCondition(d, ddf::dklik::Bsask, prefix, code),
                                 d.key(QLatin1String(ddf::dklik::Bsask)));
    q.prepare(sql);
    bindAccount(q, sql, code);
    q.exec();
    for (; !q.eof(); q.next()) {
        if (!departmentPasses(q.value(1))) continue;
        const QString date = q.value(0).toString();
        const double ds = q.value(2).toDouble(), ks = q.value(3).toDouble();
        // Dates in this form compare as texts. A row dated on the first date itself is still
        // opening, while an entry line of the same day belongs to the period.
        if (date <= F_) {
            od_ += ds;
            oc_ += ks;
        } else if (date <= T_) {
            heading();
            // Counts in the period turnover but not in a day total or the latest entry date, since
            // entry() is not called for it.
            row(HKind::OpeningLine, ds > 0 ? ds : NAN, ks > 0 ? ks : NAN);
            pd_ += ds;
            pc_ += ks;
        }
    }
}

void HistoryBuilder::openingTurnovers(const QString &code, bool prefix) {
    db::Query q(folder_);
    const db::SqlTable m(folder_, QLatin1String(ddf::dkapm::table_), QStringLiteral("m"));
    QString sql = QStringLiteral("SELECT %1, sum(coalesce(%2, 0)), sum(coalesce(%3, 0)) FROM %4 WHERE %5 AND %6")
                      .arg(m.field(QLatin1String(ddf::dkapm::Pkodas)), m.field(QLatin1String(ddf::dkapm::Dsuma)),
                           m.field(QLatin1String(ddf::dkapm::Ksuma)), m.from(),
                           accountCondition(m, ddf::dkapm::Bsask, prefix, code),
                           m.where(QLatin1String(ddf::dkapm::Data), QStringLiteral("<"), QStringLiteral(":m")));
    sql += dimensionSql(m, ddf::dkapm::Projekt, ddf::dkapm::Objekt);
    // One sum per department, because the department filter with its parent lookup is applied in
    // code and needs the department of each amount.
    sql += QStringLiteral(" GROUP BY 1");
    q.prepare(sql);
    bindAccount(q, sql, code);
    q.bind(QStringLiteral("m"), M_);
    bindDimensions(q);
    q.exec();
    for (; !q.eof(); q.next()) {
        if (!departmentPasses(q.value(0))) continue;
        od_ += q.value(1).toDouble();
        oc_ += q.value(2).toDouble();
    }
}

// The lines of the account from the first day of the month of the first date
// to the last date: before the first date opening, then listed, the lines of
// one operation and side on one row.
void HistoryBuilder::plainLines(const QString &code, bool prefix) {
    db::Query q(folder_);
    const db::SqlTable l(folder_, QLatin1String(ddf::buh2::table_), QStringLiteral("l"));
    const db::SqlTable h(folder_, QLatin1String(ddf::Buh1::table_), QStringLiteral("h"));
    const QString rdata = QLatin1String(ddf::buh2::Rdata);
    // The left join keeps lines whose operation has no header; their document and comment come out
    // empty. The second arg call fills the lowest placeholders left, %10 to %15, so its arguments
    // must stay in that order.
    QString sql =
        QStringLiteral("SELECT coalesce(%1, ''), %2, %3, %4, coalesce(%5, 0), %6, %7, %8, %9 FROM %10 LEFT JOIN %11 ON %12 "
                       "AND %13 WHERE %14 AND %15")
            .arg(l.field(rdata), l.field(QLatin1String(ddf::buh2::Dtip)), l.field(QLatin1String(ddf::buh2::Dnum)),
                 l.field(QLatin1String(ddf::buh2::Sapoz)), l.field(QLatin1String(ddf::buh2::Suma)),
                 l.field(QLatin1String(ddf::buh2::Pkodas)), l.field(QLatin1String(ddf::buh2::Bsask)),
                 h.field(QLatin1String(ddf::Buh1::Dokumentas)), h.field(QLatin1String(ddf::Buh1::Koment)))
            .arg(l.from(), h.from(),
                 h.where(QLatin1String(ddf::Buh1::Dtip), QStringLiteral("="), l.field(QLatin1String(ddf::buh2::Dtip))),
                 h.where(QLatin1String(ddf::Buh1::Dnum), QStringLiteral("="), l.field(QLatin1String(ddf::buh2::Dnum))),
                 accountCondition(l, ddf::buh2::Bsask, prefix, code),
                 l.between(rdata, QStringLiteral(":lo"), QStringLiteral(":hi")));
    sql += dimensionSql(l, ddf::buh2::Projekt, ddf::buh2::Objekt);
    // In the index's order: by date, then the stored order of the lines.
    sql += QStringLiteral(" ORDER BY %1, %2, %3, %4, %5, %6")
               .arg(prefix ? l.field(rdata) : l.key(rdata), l.field(QLatin1String(ddf::buh2::Dtip)),
                    l.field(QLatin1String(ddf::buh2::Dnum)), l.field(QLatin1String(ddf::buh2::Sapoz)),
                    l.field(QLatin1String(ddf::buh2::Bsask)), l.field(QLatin1String(ddf::buh2::Pkodas)));
    q.prepare(sql);
    bindAccount(q, sql, code);
    q.bind(QStringLiteral("lo"), M01_);
    q.bind(QStringLiteral("hi"), T_);
    bindDimensions(q);
    q.exec();
    HistoryRow *open = nullptr;  // the row of the operation and side being added up
    QString openAccount;
    for (; !q.eof(); q.next()) {
        const QString date = q.value(0).toString();
        const bool passes = departmentPasses(q.value(5));
        const double amount = q.value(4).toDouble();
        const bool debit = q.value(3).toInt() == 1;
        if (date < F_) {
            // For a first date of 2024.03.15 these are the lines of 2024.03.01 to 2024.03.14; they
            // move the opening and leave no row.
            if (passes) (debit ? od_ : oc_) += amount;
            continue;
        }
        const int dtip = q.value(1).toInt(), dnum = q.value(2).toInt();
        const QString account = q.value(6).toString();
        const qint32 d = dateNumber(date);
        // An entry has NAN on its empty side, so a debit other than NAN tells a debit row. Two
        // debit lines of 100 and 50 of one operation, on one account and day, end as a single row
        // of 150.
        if (open && open->dtip == dtip && open->dnum == dnum && !std::isnan(open->debit) == debit &&
            openAccount == account && open->date == d) {
            // A line whose department fails adds nothing but leaves the row open, so a later
            // passing line of the same operation still joins it.
            if (passes) {
                (debit ? open->debit : open->credit) += amount;
                (debit ? pd_ : pc_) += amount;
                (debit ? dayD_ : dayC_) += amount;
            }
            continue;
        }
        // The calls below push rows, which may move the vector's storage, so the pointer is
        // dropped first and taken again after the push.
        open = nullptr;
        if (!passes) continue;
        entry(d);
        heading();
        HistoryRow r;
        r.kind = HKind::Entry;
        r.dtip = qint16(dtip);
        r.dnum = dnum;
        r.date = d;
        r.text = operationText(dtip, dnum, q.value(7).toString(), q.value(8).toString());
        r.debit = debit ? amount : NAN;
        r.credit = debit ? NAN : amount;
        res_.rows.push_back(r);
        open = &res_.rows.back();
        openAccount = account;
        (debit ? pd_ : pc_) += amount;
        (debit ? dayD_ : dayC_) += amount;
    }
}

// Every operation registered from the first day of the first date's month to
// the last date, paired into the correspondences of its accounts.
void HistoryBuilder::collectOperations() {
    db::Query q(folder_);
    const db::SqlTable h(folder_, QLatin1String(ddf::Buh1::table_), QStringLiteral("h"));
    const db::SqlTable l(folder_, QLatin1String(ddf::buh2::table_), QStringLiteral("l"));
    // The inner join drops headers without lines, and the period is tested on the header's date,
    // not on the line's as in plainLines. Project and object ranges cut the lines before pairing,
    // so an operation is paired from the lines that remain.
    QString sql =
        QStringLiteral("SELECT %1, %2, coalesce(%3, ''), %4, coalesce(%5, 0), %6, %7, %8, coalesce(%9, 0), %10, %11 "
                       "FROM %12 JOIN %13 ON %14 AND %15 WHERE %16")
            .arg(h.field(QLatin1String(ddf::Buh1::Dtip)), h.field(QLatin1String(ddf::Buh1::Dnum)),
                 h.field(QLatin1String(ddf::Buh1::Rdata)), h.field(QLatin1String(ddf::Buh1::Dokumentas)),
                 h.field(QLatin1String(ddf::Buh1::Rpoz)), h.field(QLatin1String(ddf::Buh1::Koment)),
                 l.field(QLatin1String(ddf::buh2::Sapoz)), l.field(QLatin1String(ddf::buh2::Bsask)),
                 l.field(QLatin1String(ddf::buh2::Suma)))
            .arg(l.field(QLatin1String(ddf::buh2::Pkodas)), l.field(QLatin1String(ddf::buh2::Tekstas)), h.from(),
                 l.from(),
                 l.where(QLatin1String(ddf::buh2::Dtip), QStringLiteral("="), h.field(QLatin1String(ddf::Buh1::Dtip))),
                 l.where(QLatin1String(ddf::buh2::Dnum), QStringLiteral("="), h.field(QLatin1String(ddf::Buh1::Dnum))),
                 h.between(QLatin1String(ddf::Buh1::Rdata), QStringLiteral(":lo"), QStringLiteral(":hi")));
    sql += dimensionSql(l, ddf::buh2::Projekt, ddf::buh2::Objekt);
    sql += QStringLiteral(" ORDER BY %1, %2, %3, %4, %5, %6, %7")
               .arg(h.key(QLatin1String(ddf::Buh1::Rdata)), h.field(QLatin1String(ddf::Buh1::Dtip)),
                    h.field(QLatin1String(ddf::Buh1::Dnum)), l.field(QLatin1String(ddf::buh2::Sapoz)),
                    l.field(QLatin1String(ddf::buh2::Bsask)), l.field(QLatin1String(ddf::buh2::Pkodas)),
                    l.field(QLatin1String(ddf::buh2::Tekstas)));
    q.prepare(sql);
    q.bind(QStringLiteral("lo"), M01_);
    q.bind(QStringLiteral("hi"), T_);
    bindDimensions(q);
    q.exec();
    // Also lets through the accounts that begin with the last code, which the prefix walk of a
    // summary account needs: with CodeTo 24, account 2410 stays.
    const QString upper = p_.CodeTo + QChar(0xFFFF);
    QHash<QString, qint32> merge;  // account, operation, corresponding account [, department] -> row
    qint32 nr = 0;
    std::vector<HistoryLine> lines;
    int dtip = 0, dnum = 0, rpoz = 0;
    qint32 date = 0, texts = -1;
    const bool byDepartment = !p_.Edit[3].isEmpty();
    // Pairs the lines gathered for one operation and merges the result into at21_. The captured
    // type, number, date and texts must still be those of that operation, so call it before they
    // are overwritten.
    const auto flush = [&] {
        if (lines.empty()) return;
        for (const Correspondence &c : pairHistoryOperation(dtip, rpoz, lines, pairing_)) {
            if (!codeInRange(c.account, p_.CodeFrom, upper)) continue;
            // Character 1 keeps the parts apart; without it number 1 of type 12 and number 11 of
            // type 2 would both read 112.
            QString key = c.account + QChar(1) + QString::number(dnum) + QChar(1) + QString::number(dtip) + QChar(1) +
                          c.correspondent;
            // Otherwise the departments merge into one row, which keeps the department of the
            // first. Operations of type 9 are split by department even without a filter.
            if (byDepartment || dtip == 9)
                key += QChar(1) + (c.department ? QString::number(*c.department) : QStringLiteral("-"));
            qint32 at = merge.value(key, -1);
            if (at < 0) {
                At21Row r;
                r.account = c.account;
                r.date = date;
                r.nr = nr++;
                r.dtip = qint16(dtip);
                r.dnum = dnum;
                r.corr = accountText(c.correspondent);
                r.text = texts;
                r.department = c.department;
                at = qint32(at21_.size());
                at21_.push_back(r);
                merge.insert(key, at);
            }
            if (std::fabs(c.debit) > 0.001) at21_[size_t(at)].debit += c.debit;
            if (std::fabs(c.credit) > 0.001) at21_[size_t(at)].credit += c.credit;
        }
        lines.clear();
    };
    for (; !q.eof(); q.next()) {
        const int t = q.value(0).toInt(), n = q.value(1).toInt();
        // An empty list marks the first row read, when there is no earlier operation to compare
        // with.
        if (lines.empty() || t != dtip || n != dnum) {
            flush();
            dtip = t;
            dnum = n;
            date = dateNumber(q.value(2).toString());
            rpoz = q.value(4).toInt();
            texts = operationText(t, n, q.value(3).toString(), q.value(5).toString());
        }
        HistoryLine line;
        line.side = q.value(6).toInt() == 1 ? 1 : 2;
        line.account = q.value(7).toString();
        line.amount = q.value(8).toDouble();
        if (!q.value(9).isNull()) line.department = q.value(9).toInt();
        line.text = q.value(10).toString().trimmed().left(10);
        lines.push_back(line);
    }
    // No further row follows to close the last operation.
    flush();
    // The account must be compared just as in the lower_bound of build(), or the search there
    // would miss rows. Within an account come the date and then the order of creation.
    std::stable_sort(at21_.begin(), at21_.end(), [](const At21Row &a, const At21Row &b) {
        const int c = QString::compare(a.account, b.account, Qt::CaseSensitive);
        return c != 0 ? c < 0 : a.date != b.date ? a.date < b.date : a.nr < b.nr;
    });
}

// The steps depend on each other: the filters come before the queries, group_ before the account
// list, names_ before the first accountText, and collectOperations before the walk that searches
// its rows.
HistoryResult HistoryBuilder::build() {
    mode_ = historyMode(p_);
    F_ = p_.DateFrom;
    T_ = p_.DateTo;
    M_ = F_.left(7);
    M01_ = M_ + QStringLiteral(".01");
    f_ = dateNumber(F_);
    t_ = dateNumber(T_);
    res_.label1 = companyHeading();
    res_.label2 = periodLabel(p_.Edit[1]);
    deptActive_ = !p_.Edit[3].isEmpty();
    parents_ = deptActive_ && p_.CheckBox[4];
    // Edit[5] holds the projects and Edit[4] the objects, against the order one might expect.
    projects_ = parseIntRange(p_.Edit[5]);
    objects_ = parseIntRange(p_.Edit[4]);
    AccountBalances chart(folder_);
    if (parents_) parentOf_ = departmentParents(folder_);
    // Labels, and the group of one summary account.
    if (p_.Edit[2].isEmpty()) {
        res_.label3 = QStringLiteral("Visos sąskaitos");
    } else {
        res_.label3 = QStringLiteral("Sąskaitos : ") + p_.Edit[2];
        // Only a single code can open a group; for a range group_ stays false and no group footer
        // follows.
        if (p_.CodeFrom == p_.CodeTo) {
            const std::vector<ChartAccount> one = chart.AccountsInRange(p_.CodeFrom, p_.CodeTo);
            if (!one.empty()) {
                res_.label3 += QStringLiteral("  ") + one.front().name;
                group_ = one.front().summary();
                groupCode_ = one.front().code;
            }
        }
    }
    if (!p_.Edit[3].isEmpty()) {
        res_.label4 = QStringLiteral("Padalinys: ") + p_.Edit[3] + QStringLiteral("  ");
        bool found = false;
        if (p_.Range3From == p_.Range3To) {
            const QString name = departmentName(folder_, p_.Range3From, &found);
            if (found) res_.label4 += QStringLiteral("  ") + name;
        }
    }
    const auto dimensionLabel = [&](const QString &edit, const char *caption, const IntRange &range, const char *table) {
        if (edit.isEmpty()) return;
        res_.label4 += QString::fromUtf8(caption) + edit + QStringLiteral("  ");
        if (range.set && range.from == range.to) {
            const QString name = codeName(folder_, QLatin1String(table), range.from);
            if (!name.isNull()) res_.label4 += name + QStringLiteral("  ");
        }
    };
    dimensionLabel(p_.Edit[5], "Projektas: ", projects_, ddf::projekt::table_);
    dimensionLabel(p_.Edit[4], "Objektas: ", objects_, ddf::objekt::table_);

    // For a group the upper end brings in the accounts beginning with its code: 24 takes 24, 2410
    // and 24199 as well.
    std::vector<ChartAccount> accounts =
        chart.AccountsInRange(p_.CodeFrom, group_ ? p_.CodeTo + QChar(0xFFFF) : p_.CodeTo);
    // In the summary mode the list is cut to the group's own account, which comes first as the
    // shortest code; its prefix queries already take in the accounts under it.
    if (group_ && mode_ != HistoryMode::SummaryAccounts)
        accounts.erase(std::remove_if(accounts.begin(), accounts.end(),
                                      [&](const ChartAccount &a) { return !a.code.startsWith(groupCode_); }),
                       accounts.end());
    else if (group_)
        accounts.resize(accounts.empty() ? 0 : 1);
    for (const ChartAccount &a : accounts) names_.insert(a.code, a.name);
    if (mode_ == HistoryMode::Correspondents) {
        // The corresponding accounts' names: the chart is a small dictionary.
        for (const ChartAccount &a : chart.AccountsInRange(QString(), QString(QChar(0xFFFF))))
            names_.insert(a.code, a.name);
    }
    const bool corrMode = mode_ == HistoryMode::Correspondents;
    WorkProgressScope progress(reporter_,
                               corrMode ? QStringLiteral("Prašom palaukti - skaičiuoju apyvartas...")
                                        : QString::fromUtf8(kReportBusyCaption),
                               qint64(accounts.size()));
    // Done once for the whole range, since pairing needs the lines of an operation on both sides,
    // whichever accounts they belong to.
    if (corrMode) collectOperations();
    qint64 done = 0;
    for (const ChartAccount &a : accounts) {
        // A cancelled run returns the rows built so far, without the group footer and the latest
        // entry date.
        if (progress.stepAndCancelled(++done)) {
            res_.cancelled = true;
            return res_;
        }
        // In the correspondents mode CheckBox[5] narrows the walk to summary accounts; the summary
        // mode does so by itself.
        const bool summaryOnly = mode_ == HistoryMode::SummaryAccounts || (corrMode && p_.CheckBox[5]);
        if (summaryOnly && !a.summary()) continue;
        // With a prefix, account 24 sums up what is booked on 2410 and 2411. In the plain mode an
        // account has only the lines of its exact code.
        const bool prefix = mode_ == HistoryMode::SummaryAccounts || (corrMode && a.summary());
        account_ = a.code;
        headed_ = false;
        od_ = oc_ = pd_ = pc_ = dayD_ = dayC_ = 0;
        day_ = 0;
        at22_.clear();
        openingRows(a.code, prefix);
        openingTurnovers(a.code, prefix);
        if (!corrMode) {
            plainLines(a.code, prefix);
        } else {
            // Lands on the first row of the account or, with a prefix, of the first code beginning
            // with it. Such codes lie together, so the loop may end at the first one that does not
            // fit.
            auto it = std::lower_bound(at21_.begin(), at21_.end(), a.code, [](const At21Row &r, const QString &c) {
                return QString::compare(r.account, c, Qt::CaseSensitive) < 0;
            });
            for (; it != at21_.end() && (prefix ? it->account.startsWith(a.code) : it->account == a.code); ++it) {
                // A missing department is passed as a null variant, the form that departmentPasses
                // rejects while a filter is active.
                if (!departmentPasses(it->department ? QVariant(*it->department) : QVariant())) continue;
                if (it->date < f_) {
                    od_ += it->debit;
                    oc_ += it->credit;
                    continue;
                }
                if (it->date > t_) continue;
                entry(it->date);
                heading();
                pd_ += it->debit;
                pc_ += it->credit;
                dayD_ += it->debit;
                dayC_ += it->credit;
                const QString corr = res_.texts[size_t(it->corr)].first;
                auto &s = at22_[corr];
                s.first += it->debit;
                s.second += it->credit;
                if (group_) {
                    auto &g = groupSums_[corr];
                    g.first += it->debit;
                    g.second += it->credit;
                }
                // Switch4 hides only the entry rows; the sums above are already taken, so day
                // totals and turnovers do not change.
                if (!p_.Switch4) {
                    HistoryRow r;
                    r.kind = HKind::CorrEntry;
                    r.dtip = it->dtip;
                    r.dnum = it->dnum;
                    r.date = it->date;
                    r.text = it->text;
                    r.corr = it->corr;
                    r.debit = it->debit;
                    r.credit = it->credit;
                    res_.rows.push_back(r);
                }
            }
        }
        // No later entry closes the last day, and this has to come before the footer rows.
        dayTotal();
        // Each sum is tested by itself, so an account with debit 100 and credit 100 is shown
        // though its balance is 0.
        if (od_ != 0 || oc_ != 0 || pd_ != 0 || pc_ != 0) {
            footer(a.code);
            if (corrMode) corrTurnovers(at22_, p_.CheckBox[6]);
        }
    }
    // In the summary mode the group is a single account whose own footer gives these figures.
    if (group_ && mode_ != HistoryMode::SummaryAccounts) {
        row(HKind::Empty);
        groupFooter_ = true;
        row(HKind::Dash);
        row(HKind::PeriodTurnover, groupD_, groupC_, accountText(groupCode_));
        balanceLine(HKind::Opening, groupOpening_);
        row(HKind::Change, groupD_ - groupC_, NAN);
        balanceLine(HKind::Closing, groupOpening_ + groupD_ - groupC_);
        if (p_.Switch2) corrTurnovers(groupSums_, false);
        groupFooter_ = false;
    }
    // Added after the walk, because any account may hold the latest entry. A period without
    // entries leaves the label as it is.
    if (!res_.lastEntryDate.isEmpty()) {
        const char *note = mode_ == HistoryMode::Plain             ? "       Paskutinio įrašo data : "
                           : mode_ == HistoryMode::SummaryAccounts ? "       Paskutinio įrašo data: "
                                                                   : "  Paskutinio įrašo data : ";
        res_.label2 += QString(35, u' ') + QString::fromUtf8(note) + res_.lastEntryDate;
    }
    return res_;
}

}  // namespace

// The order of the tests matters: with CheckBox[5] also set the correspondents mode still wins,
// and the box then only limits which accounts are walked.
HistoryMode historyMode(const LedgerReportParams &p) {
    if (p.Switch2 || p.CheckBox[6]) return HistoryMode::Correspondents;
    if (p.CheckBox[5]) return HistoryMode::SummaryAccounts;
    return HistoryMode::Plain;
}

HistoryResult BuildAccountHistory(const LedgerReportParams &p, WorkProgress *progress, const HistoryPairing &pairing) {
    HistoryPairing options = pairing;
    // Replaces whatever the caller passed: true for a filter such as 12..12, false for a wider
    // range or an empty filter.
    options.singleDepartment = !p.Edit[3].isEmpty() && p.Range3From == p.Range3To;
    return HistoryBuilder(p, progress, options).build();
}

QStringList accountHistoryTitles() {
    return {QStringLiteral(" Oper. nr."), QStringLiteral("  Data"), QStringLiteral("  Dokumentas"),
            QStringLiteral("  Komentaras"), QStringLiteral("          Debetas"), QStringLiteral("          Kreditas")};
}

// Gives the text of one cell, the columns 0 to 5 being those of accountHistoryTitles. Keep the
// column within these ends, as a dash row uses it as an array index. NAN amounts give empty text.
QString accountHistoryCell(const HistoryResult &res, const HistoryRow &r, int column) {
    const auto amount = [](double v) { return std::isnan(v) ? QString() : paddedAmount(v, 12); };
    const auto texts = [&res](qint32 i) {
        // An index of -1, or one past the list, gives two empty texts.
        return i >= 0 && size_t(i) < res.texts.size() ? res.texts[size_t(i)] : std::pair<QString, QString>();
    };
    switch (r.kind) {
    case HKind::Entry:
    case HKind::CorrEntry: {
        const auto [document, comment] = texts(r.text);
        switch (column) {
        case 0: return operationPrefix(r.dtip) + QString::number(r.dnum);
        case 1: return dateText(r.date);
        case 2: return document.rightJustified(12);
        case 3: {
            if (r.kind == HKind::Entry) return comment;
            QString corr = texts(r.corr).first;
            // Pads short codes ahead of the comment: 24 grows to six characters and 241 to five,
            // while longer codes stay as they are.
            if (corr.size() == 2) corr += QStringLiteral("    ");
            else if (corr.size() == 3) corr += QStringLiteral("  ");
            return QStringLiteral("   ") + corr + QStringLiteral("    ") + comment;
        }
        // A plain entry shows its side's sum; a corresponding one each amount not zero.
        case 4: return r.kind == HKind::Entry || r.debit != 0 ? amount(r.debit) : QString();
        case 5: return r.kind == HKind::Entry || r.credit != 0 ? amount(r.credit) : QString();
        }
        return QString();
    }
    case HKind::OpeningLine:
        return column == 0 ? QStringLiteral("PRAD.LIKUTIS") : column == 4 ? amount(r.debit) : column == 5 ? amount(r.credit) : QString();
    case HKind::DayTotal:
        return column == 3 ? QStringLiteral("Iš viso : ") + dateText(r.date)
               : column == 4 ? amount(r.debit) : column == 5 ? amount(r.credit) : QString();
    case HKind::Dash: {
        static const int widths[] = {30, 20, 33, 91, 31, 27};
        return QString(widths[column], u'-');
    }
    case HKind::AccountTitle:
        return column == 2 ? texts(r.text).first : column == 3 ? texts(r.text).second : QString();
    case HKind::FooterDashes:
        return column == 4 ? QString(29, u'-') : column == 5 ? QString(25, u'-') : QString();
    case HKind::PeriodTurnover:
        return column == 3 ? texts(r.text).first + QStringLiteral(" sąskaitos periodo apyvartos :")
               : column == 4 ? amount(r.debit) : column == 5 ? amount(r.credit) : QString();
    case HKind::Opening:
    case HKind::Closing:
        if (column == 3)
            return r.kind == HKind::Opening ? (r.group ? QStringLiteral("Pradinis likutis :") : QStringLiteral("Pradinis likutis :  "))
                                           : (r.group ? QStringLiteral("Galutinis likutis :") : QStringLiteral("Galutinis likutis :  "));
        return column == 4 ? amount(r.debit) : column == 5 ? amount(r.credit) : QString();
    case HKind::Change:
        return column == 3 ? QStringLiteral("Pokytis :") : column == 4 ? amount(r.debit) : QString();
    case HKind::CorrTitle:
        return column == 3 ? QStringLiteral("Apyvartos pagal koresp.sąskaitas :") : QString();
    case HKind::SummaryCorrTitle:
        return column == 3 ? QStringLiteral("Apyvartos pagal sumines koresp.sąskaitas :") : QString();
    case HKind::CorrTurnover:
        return column == 2 ? texts(r.text).first
               : column == 3 ? texts(r.text).second
               : column == 4 ? amount(r.debit) : column == 5 ? amount(r.credit) : QString();
    case HKind::Empty: break;
    }
    return QString();
}

// Writes the labels to rows 1 to 5, the titles to row 6 and one sheet row for each result row from
// row 7 on. Sheet columns count from 1 and cell columns from 0, hence the c + 1.
void fillAccountHistorySheet(excel::Sheet &sheet, const HistoryResult &res, const QString &caption,
                             const QString &today) {
    sheet.setColumnWidth(excel::Range(QStringLiteral("A:B")), 10);
    sheet.setColumnWidth(excel::Range(QStringLiteral("C:F")), 15);
    // Has to follow the C:F call, which would otherwise set the comment column D back to 15.
    sheet.setColumnWidth(4, 37);
    sheet.setText(QStringLiteral("A1"), res.label1);
    sheet.setText(QStringLiteral("C2"), caption);
    sheet.setHorizontalAlignment(QStringLiteral("C2"), excel::HorizontalAlignment::Right);
    sheet.setText(QStringLiteral("A3"), res.label3);
    sheet.setText(QStringLiteral("A4"), res.label2);
    sheet.setText(QStringLiteral("A5"), today);
    sheet.setText(QStringLiteral("C5"), res.label4);
    const excel::Range head(QStringLiteral("A6:F6"));
    sheet.setVerticalAlignment(head, excel::VerticalAlignment::Center);
    sheet.setBorders(head, excel::Outline);
    sheet.setRowHeight(6, 25);
    sheet.setBold(excel::Range(QStringLiteral("A1:F6")));
    const QStringList titles = accountHistoryTitles();
    for (int c = 0; c < 6; ++c) sheet.setText(6, c + 1, titles.at(c).trimmed());
    int row = 7;
    for (const HistoryRow &r : res.rows) {
        for (int c = 0; c < 6; ++c) {
            const QString text = accountHistoryCell(res, r, c);
            // The first four columns go in as text, so a document number made of digits is not
            // converted here.
            if (c < 4) {
                if (!text.isEmpty()) sheet.setText(row, c + 1, text);
                sheet.setHorizontalAlignment(excel::Range(row, c + 1), excel::HorizontalAlignment::Left);
                continue;
            }
            const QString t = text.trimmed();
            if (t.isEmpty()) continue;
            bool number = false;
            const double v = t.toDouble(&number);
            // Amounts arrive as padded text and are turned back into numbers, which the sheet can
            // calculate with. Rules of dashes do not parse as numbers and go in as text. The first
            // result row, on row 7, is a rule or a blank and holds no amount.
            if (row >= 8 && number && !t.contains(QLatin1String("---"))) {
                sheet.setNumber(row, c + 1, v);
                sheet.setNumberFormat(excel::Range(row, c + 1), QStringLiteral("0.00"));
            } else {
                sheet.setText(row, c + 1, t);
            }
        }
        ++row;
    }
}

}  // namespace ledger
