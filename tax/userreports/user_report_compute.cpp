#include "tax/userreports/user_report_compute.h"

#include "ddf/names.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/db/table.h"
#include "tax/definitions/definition_lines.h"
#include "tax/definitions/period_parameters.h"
#include "tax/userreports/user_report_columns.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace tax::userreports {

namespace {

QString l1(const char *s) { return QString::fromLatin1(s); }

struct Period {
    QString start, end;  // yyyy.mm.dd
};

// Debit and credit amounts of one account.
struct Sides {
    double debit = 0, credit = 0;
};

// Where a row of the ledger, an opening balance or a payment belongs.
struct Dims {
    int department = 0, project = 0, object = 0;
};

// The ledger turnovers of an account in one department, project and object:
// before the main period, in it, in the second period.
struct AccountTurnover {
    Dims dims;
    Sides beforeMain, main, second;
};

struct Opening {
    QString date;
    int department = 0;
    double debit = 0, credit = 0;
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
            qsizetype cut = item.indexOf(u'-', 1);
            if (cut < 0) cut = item.indexOf(u':');
            bool ok1 = false, ok2 = false;
            const qint64 lo = (cut < 0 ? item : item.left(cut)).trimmed().toLongLong(&ok1);
            const qint64 hi = cut < 0 ? lo : item.mid(cut + 1).trimmed().toLongLong(&ok2);
            if (ok1 && (cut < 0 || ok2)) ranges_ << std::pair{lo, hi};
        }
    }
    bool contains(qint64 v) const {
        for (const auto &[lo, hi] : ranges_)
            if (v >= lo && v <= hi) return true;
        return false;
    }

private:
    QList<std::pair<qint64, qint64>> ranges_;
};

class UserReportRun {
public:
    UserReportRun(const QString &folder, const PeriodParameters &p, const UserReportSettings &s)
        : folder_(folder), settings_(s), departmentList_(p.departments.text) {
        main_ = {p.periodStart, p.periodEnd};
        second_ = p.secondStart.isEmpty() ? main_ : Period{p.secondStart, p.secondEnd};
        cashMode_ = p.skipClosingOperations;
        departments_ = p.departments;
        projects_ = p.projects;
        objects_ = p.objects;
        subDepartments_ = p.subDepartments;
        grouping_ = p.grouping;
        readChart();
        if (subDepartments_) readParents();
        readOpenings();
        readLedger();
    }

    QList<UserReportRow> compute(const std::vector<DefinitionLine> &lines);

private:
    enum class GroupBy { None, Department, Project, Object };
    void readChart();
    void readParents();
    void readOpenings();
    void readLedger();
    void readPayments();
    bool departmentPasses(int department) const;
    bool passes(const Dims &d, bool withRanges) const;
    void computeLines(const std::vector<DefinitionLine> &lines);
    void computeGrouped(const std::vector<DefinitionLine> &lines);
    // Sum form only for now: the value of one column text over a period.
    double evaluateColumn(int column, const QString &text, bool second, bool substitute);
    double sumAccountRange(int column, const QString &from, const QString &to, const ColumnText &c, bool second,
                           bool substitute);
    double sumPayments(const QString &code, SourceKind kind, bool second);
    double balanceAtStart(const QString &account, bool second) const;
    void writeValue(UserReportRow &row, const QString &apval, int column, double value);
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
    int groupCode_ = 0;  // the department, project or object of the group computed
    QHash<int, int> parents_;  // department -> its parent, when it has one
    QStringList chart_;  // in binary text order
    QHash<QString, QList<Opening>> openings_;  // by account, by date
    QHash<QString, QList<AccountTurnover>> ledger_;
    bool paymentsRead_ = false;
    QHash<QString, QList<PaymentSums>> paid_, received_;  // by the item in lower case
    QList<PaymentSums> paidAll_;
    ColumnSums sums_;
    bool hasData_ = false;
    QList<UserReportRow> rows_;
};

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
    q.exec(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %2 IS NOT NULL AND %2 <> 0")
               .arg(d.field(l1(ddf::Padal::Kodas)), d.field(l1(ddf::Padal::PagrPadalinys)), d.from()));
    for (; !q.eof(); q.next()) parents_.insert(q.value(0).toInt(), q.value(1).toInt());
}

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
    const auto parent = parents_.constFind(department);
    return parent != parents_.cend() && in(*parent);
}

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
    const QString number = QStringLiteral("CAST(coalesce(%1, '0') AS INTEGER)");
    q.prepare(QStringLiteral("SELECT %1, coalesce(%6, 0), %7, %8, CASE WHEN %2 = 1 THEN 1 ELSE 0 END, "
                             "CASE WHEN %3 < :ms THEN 0 WHEN %3 <= :me THEN 1 ELSE 2 END, "
                             "CASE WHEN %3 >= :ss AND %3 <= :se THEN 1 ELSE 0 END, sum(coalesce(%4, 0)) "
                             "FROM %5 WHERE %3 <= :last AND %1 IS NOT NULL GROUP BY 1, 2, 3, 4, 5, 6, 7")
                  .arg(l.field(l1(ddf::buh2::Bsask)), l.field(l1(ddf::buh2::Sapoz)), date,
                       l.field(l1(ddf::buh2::Suma)), l.from(), l.field(l1(ddf::buh2::Pkodas)),
                       number.arg(l.field(l1(ddf::buh2::Projekt))), number.arg(l.field(l1(ddf::buh2::Objekt)))));
    q.bind(QStringLiteral("ms"), main_.start);
    q.bind(QStringLiteral("me"), main_.end);
    q.bind(QStringLiteral("ss"), second_.start);
    q.bind(QStringLiteral("se"), second_.end);
    q.bind(QStringLiteral("last"), std::max(main_.end, second_.end));
    q.exec();
    for (; !q.eof(); q.next()) {
        const Dims dims{q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt()};
        QList<AccountTurnover> &cells = ledger_[q.value(0).toString()];
        auto cell = std::find_if(cells.begin(), cells.end(), [&](const AccountTurnover &t) {
            return t.dims.department == dims.department && t.dims.project == dims.project &&
                   t.dims.object == dims.object;
        });
        if (cell == cells.end()) {
            cells << AccountTurnover{dims, {}, {}, {}};
            cell = cells.end() - 1;
        }
        const bool debit = q.value(4).toInt() == 1;
        const double amount = q.value(7).toDouble();
        const auto add = [&](Sides &s) { (debit ? s.debit : s.credit) += amount; };
        const int inMain = q.value(5).toInt();
        if (inMain == 0) add(cell->beforeMain);
        if (inMain == 1) add(cell->main);
        if (q.value(6).toInt() == 1) add(cell->second);
    }
}

void UserReportRun::readPayments() {
    paymentsRead_ = true;
    const QString from = std::min(main_.start, second_.start), to = std::max(main_.end, second_.end);
    for (const bool receipts : {false, true}) {
        db::Query q(folder_);
        const db::SqlTable m(folder_, l1(receipts ? ddf::ipl2::table_ : ddf::mok2::table_), QStringLiteral("m"));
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
            s.hasMbud = !q.value(1).isNull();
            s.mbud = q.value(1).toInt();
            s.bsask = q.value(2).toString();
            const double amount = q.value(5).toDouble();
            if (q.value(3).toInt() == 1) s.main = amount;
            if (q.value(4).toInt() == 1) s.second = amount;
            const QString item = q.value(0).toString().toLower();
            if (!q.value(0).isNull()) (receipts ? received_ : paid_)[item] << s;
            if (!receipts) paidAll_ << s;
        }
    }
}

double UserReportRun::sumPayments(const QString &code, SourceKind kind, bool second) {
    if (!paymentsRead_) readPayments();
    const auto in = [second](const PaymentSums &s) { return second ? s.second : s.main; };
    double value = 0;
    switch (kind) {
    case SourceKind::Ledger:
        for (const PaymentSums &s : paid_.value(code.toLower()))
            if (passes(s.dims, true)) value += in(s);
        for (const PaymentSums &s : received_.value(code.toLower()))
            if (passes(s.dims, true)) value -= in(s);
        break;
    case SourceKind::PaymentMethod: {
        bool ok = false;
        int method = code.trimmed().toInt(&ok);
        if (!ok) method = 0;
        for (const PaymentSums &s : paidAll_)
            if (s.hasMbud && s.mbud == method && !s.bsask.isEmpty() && s.bsask <= QLatin1String("zzzzzzzzzz") &&
                passes(s.dims, true))
                value += in(s);
        break;
    }
    case SourceKind::DebtAccount:
        for (const PaymentSums &s : paidAll_)
            if (s.hasMbud && s.mbud >= 0 && s.mbud <= 32760 && s.bsask == code && passes(s.dims, true))
                value += in(s);
        break;
    }
    return value;
}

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

double UserReportRun::sumAccountRange(int column, const QString &from, const QString &to, const ColumnText &c,
                                      bool second, bool substitute) {
    const Period &per = second ? second_ : main_;
    double value = 0;
    for (auto it = std::lower_bound(chart_.cbegin(), chart_.cend(), from); it != chart_.cend() && *it <= to; ++it) {
        const QString &account = *it;
        if ((column == 4 && settings_.payments) || substitute) {
            value += sumPayments(account, c.source, second);
            continue;
        }
        // Opening balances dated inside the period count as its turnover; the
        // walk stops at the first row outside it.
        const QList<Opening> &rows = openings_.value(account);
        if (!rows.isEmpty() && rows.first().date <= per.end) {
            for (const Opening &o : rows) {
                if (o.date < per.start || o.date > per.end) break;
                if (!departmentPasses(o.department)) continue;
                if (c.debit) value += o.debit;
                if (c.credit) value -= o.credit;
            }
        }
        for (const AccountTurnover &t : ledger_.value(account)) {
            if (!passes(t.dims, true)) continue;
            const Sides &s = second ? t.second : t.main;
            if (c.debit) value += s.debit;
            if (c.credit) value -= s.credit;
        }
    }
    return value;
}

double UserReportRun::evaluateColumn(int column, const QString &text, bool second, bool substitute) {
    const ColumnText c = ParseColumnText(text);
    if (c.literal) return c.literalValue;
    // The itemised form (rows per entry) is not computed yet: nothing.
    if (!c.sumForm) return 0;
    double value = 0;
    if (c.balance) {
        value = balanceAtStart(c.balanceAccount, second);
    } else if (column == 4 && c.source == SourceKind::PaymentMethod) {
        value = sumPayments(c.from, c.source, second);
    } else if (c.shape == AccountShape::List) {
        for (const QString &a : c.list) value += sumAccountRange(column, a, a, c, second, substitute);
    } else {
        value = sumAccountRange(column, c.from, c.to, c, second, substitute);
    }
    return value * c.sign;
}

void UserReportRun::writeValue(UserReportRow &row, const QString &apval, int column, double value) {
    if (std::abs(value) > 0.009) hasData_ = true;
    if (std::abs(value) <= 0.0001) return;
    sums_[row.Nr][size_t(column - 1)] += RoundLineValue(apval, value);
    row.Suma[size_t(column - 1)] = FormatLineValue(apval, value);
}

void UserReportRun::evaluateSumLine(const DefinitionLine &line) {
    const ColumnAmounts totals = SumLineParts(line.Saskaita, sums_);
    const QString apval = line.Apval.isEmpty() ? QStringLiteral("2") : line.Apval;
    for (UserReportRow &row : rows_) {
        if (!row.hasNr || row.Nr != line.Numeris) continue;
        for (size_t k = 0; k < 5; ++k)
            if (std::abs(totals[k]) > 0.001) row.Suma[k] = FormatLineValue(apval, totals[k]);
        break;
    }
    ColumnAmounts &own = sums_[line.Numeris];
    for (size_t k = 0; k < 5; ++k) own[k] += totals[k];
}

void UserReportRun::computeLines(const std::vector<DefinitionLine> &lines) {
    for (const DefinitionLine &line : lines) {
        UserReportRow row;
        row.Nr = line.Numeris;
        row.hasNr = true;
        row.EiNr = line.EilNr.left(3);
        row.Kodas = line.Kodas.left(20);
        row.Pavadinimas = line.Tekstas.left(60);
        row.SpPoz = line.SpPoz.left(1);
        bool isNumber = false;
        const int tipas = line.Tipas.trimmed().toInt(&isNumber);
        if (isNumber && tipas == 1) {
            const QString apval = line.Apval.isEmpty() ? QStringLiteral("2") : line.Apval;
            const QString &s2 = line.Saskait[0], &s3 = line.Saskait[1], &s4 = line.Saskait[2], &s5 = line.Saskait[3];
            const QString col1 = line.Saskaita.isEmpty() && cashMode_ ? s3 : line.Saskaita;
            writeValue(row, apval, 1, evaluateColumn(1, col1, true, false));
            if (s2.isEmpty() && cashMode_)
                writeValue(row, apval, 2, evaluateColumn(2, s4, true, true));
            else
                writeValue(row, apval, 2, evaluateColumn(2, s2, false, false));
            writeValue(row, apval, 3, evaluateColumn(3, s3, false, false));
            writeValue(row, apval, 4, evaluateColumn(4, s4, false, false));
            writeValue(row, apval, 5, evaluateColumn(5, s5, false, false));
        }
        rows_ << row;
    }
    for (const QString &pass : {QStringLiteral("2"), QStringLiteral("4")})
        for (const DefinitionLine &line : lines)
            if (line.Tipas == pass) evaluateSumLine(line);
}

void UserReportRun::computeGrouped(const std::vector<DefinitionLine> &lines) {
    // The dictionary of the grouping, by code, within the typed range.
    const char *table = groupBy_ == GroupBy::Department ? ddf::Padal::table_
                        : groupBy_ == GroupBy::Project  ? ddf::projekt::table_
                                                        : ddf::objekt::table_;
    const CodeRange &range = groupBy_ == GroupBy::Department ? departments_
                             : groupBy_ == GroupBy::Project  ? projects_
                                                             : objects_;
    QList<std::pair<int, QString>> groups;
    if (db::Folder::tableExists(folder_, l1(table))) {
        db::Table t(folder_, l1(table));
        t.open(db::OpenMode::ReadOnly);
        if (!range.text.isEmpty()) t.setRange({range.from}, {range.to});
        for (t.first(); !t.eof(); t.next())
            groups << std::pair{int(t.fieldByPos(0).asInteger()), t.fieldByPos(1).asString()};
    }
    QList<UserReportRow> all;
    for (const auto &[code, name] : groups) {
        sums_.clear();
        hasData_ = false;
        rows_.clear();
        groupCode_ = code;
        computeLines(lines);
        if (!hasData_) continue;
        UserReportRow heading;
        heading.Kodas = QString::number(code);
        heading.Pavadinimas = name;
        all << heading << rows_;
    }
    rows_ = all;
}

QList<UserReportRow> UserReportRun::compute(const std::vector<DefinitionLine> &lines) {
    groupBy_ = grouping_ == QLatin1String("Padalinys")  ? GroupBy::Department
               : grouping_ == QLatin1String("Projektas") ? GroupBy::Project
               : grouping_ == QLatin1String("Objektas")  ? GroupBy::Object
                                                          : GroupBy::None;
    if (groupBy_ == GroupBy::None)
        computeLines(lines);
    else
        computeGrouped(lines);
    return rows_;
}

}  // namespace

QList<UserReportRow> ComputeUserReport(const QString &folder, const PeriodParameters &p,
                                       const std::vector<DefinitionLine> &lines, const UserReportSettings &settings) {
    UserReportRun run(folder, p, settings);
    return run.compute(lines);
}

}  // namespace tax::userreports
