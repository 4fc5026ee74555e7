#include "tax/userreports/user_report_compute.h"

#include "ddf/names.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "tax/definitions/definition_lines.h"
#include "tax/definitions/period_parameters.h"
#include "tax/userreports/user_report_columns.h"

#include <QHash>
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

// The ledger turnovers of an account: before the main period, in it, in the
// second period.
struct AccountTurnover {
    Sides beforeMain, main, second;
};

struct Opening {
    QString date;
    double debit = 0, credit = 0;
};

// Payments or receipts of one item, method and debt account, by period.
struct PaymentSums {
    int mbud = 0;
    bool hasMbud = false;
    QString bsask;
    double main = 0, second = 0;
};

class UserReportRun {
public:
    UserReportRun(const QString &folder, const PeriodParameters &p, const UserReportSettings &s)
        : folder_(folder), settings_(s) {
        main_ = {p.periodStart, p.periodEnd};
        second_ = p.secondStart.isEmpty() ? main_ : Period{p.secondStart, p.secondEnd};
        cashMode_ = p.skipClosingOperations;
        readChart();
        readOpenings();
        readLedger();
    }

    QList<UserReportRow> compute(const std::vector<DefinitionLine> &lines);

private:
    void readChart();
    void readOpenings();
    void readLedger();
    void readPayments();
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
    QStringList chart_;  // in binary text order
    QHash<QString, QList<Opening>> openings_;  // by account, by date
    QHash<QString, AccountTurnover> ledger_;
    bool paymentsRead_ = false;
    QHash<QString, QList<PaymentSums>> paid_, received_;  // by the item in lower case
    QList<PaymentSums> paidAll_;
    ColumnSums sums_;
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

void UserReportRun::readOpenings() {
    db::Query q(folder_);
    const db::SqlTable d(folder_, l1(ddf::dklik::table_), QStringLiteral("d"));
    q.exec(QStringLiteral("SELECT %1, %2, sum(coalesce(%3, 0)), sum(coalesce(%4, 0)) FROM %5 GROUP BY 1, 2 ORDER BY 1, 2")
               .arg(d.field(l1(ddf::dklik::Bsask)), d.field(l1(ddf::dklik::Pldata)), d.field(l1(ddf::dklik::Dsuma)),
                    d.field(l1(ddf::dklik::Ksuma)), d.from()));
    for (; !q.eof(); q.next())
        openings_[q.value(0).toString()] << Opening{q.value(1).toString(), q.value(2).toDouble(), q.value(3).toDouble()};
}

void UserReportRun::readLedger() {
    // One grouped pass over the ledger up to the later end: per account and
    // side, what lies before the main period, in it and in the second period.
    db::Query q(folder_);
    const db::SqlTable l(folder_, l1(ddf::buh2::table_), QStringLiteral("l"));
    const QString date = l.field(l1(ddf::buh2::Rdata));
    q.prepare(QStringLiteral("SELECT %1, CASE WHEN %2 = 1 THEN 1 ELSE 0 END, "
                             "CASE WHEN %3 < :ms THEN 0 WHEN %3 <= :me THEN 1 ELSE 2 END, "
                             "CASE WHEN %3 >= :ss AND %3 <= :se THEN 1 ELSE 0 END, sum(coalesce(%4, 0)) "
                             "FROM %5 WHERE %3 <= :last AND %1 IS NOT NULL GROUP BY 1, 2, 3, 4")
                  .arg(l.field(l1(ddf::buh2::Bsask)), l.field(l1(ddf::buh2::Sapoz)), date,
                       l.field(l1(ddf::buh2::Suma)), l.from()));
    q.bind(QStringLiteral("ms"), main_.start);
    q.bind(QStringLiteral("me"), main_.end);
    q.bind(QStringLiteral("ss"), second_.start);
    q.bind(QStringLiteral("se"), second_.end);
    q.bind(QStringLiteral("last"), std::max(main_.end, second_.end));
    q.exec();
    for (; !q.eof(); q.next()) {
        AccountTurnover &t = ledger_[q.value(0).toString()];
        const bool debit = q.value(1).toInt() == 1;
        const double amount = q.value(4).toDouble();
        const auto add = [&](Sides &s) { (debit ? s.debit : s.credit) += amount; };
        const int inMain = q.value(2).toInt();
        if (inMain == 0) add(t.beforeMain);
        if (inMain == 1) add(t.main);
        if (q.value(3).toInt() == 1) add(t.second);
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
                                 "CASE WHEN %4 >= :ss AND %4 <= :se THEN 1 ELSE 0 END, sum(coalesce(%5, 0)) "
                                 "FROM %6 WHERE %7 = 'T' AND %8 GROUP BY 1, 2, 3, 4, 5")
                      .arg(m.field(l1(ddf::mok2::Istraipsnis)), m.field(l1(ddf::mok2::Mbud)),
                           m.field(l1(ddf::mok2::Bsask)), date, m.field(l1(ddf::mok2::Suma)), m.from(),
                           m.field(l1(ddf::mok2::Tpoz)),
                           m.between(l1(ddf::mok2::Mdata), QStringLiteral(":from"), QStringLiteral(":to"))));
        q.bind(QStringLiteral("ms"), main_.start);
        q.bind(QStringLiteral("me"), main_.end);
        q.bind(QStringLiteral("ss"), second_.start);
        q.bind(QStringLiteral("se"), second_.end);
        q.bind(QStringLiteral("from"), from);
        q.bind(QStringLiteral("to"), to);
        q.exec();
        for (; !q.eof(); q.next()) {
            PaymentSums s;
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
        for (const PaymentSums &s : paid_.value(code.toLower())) value += in(s);
        for (const PaymentSums &s : received_.value(code.toLower())) value -= in(s);
        break;
    case SourceKind::PaymentMethod: {
        bool ok = false;
        int method = code.trimmed().toInt(&ok);
        if (!ok) method = 0;
        for (const PaymentSums &s : paidAll_)
            if (s.hasMbud && s.mbud == method && !s.bsask.isEmpty() && s.bsask <= QLatin1String("zzzzzzzzzz"))
                value += in(s);
        break;
    }
    case SourceKind::DebtAccount:
        for (const PaymentSums &s : paidAll_)
            if (s.hasMbud && s.mbud >= 0 && s.mbud <= 32760 && s.bsask == code) value += in(s);
        break;
    }
    return value;
}

double UserReportRun::balanceAtStart(const QString &account, bool second) const {
    const Period &per = second ? second_ : main_;
    double value = 0;
    const QList<Opening> &rows = openings_.value(account);
    if (!rows.isEmpty() && rows.first().date <= per.start)
        for (const Opening &o : rows) value += o.debit - o.credit;
    // The entries before the main period, whatever the column's period.
    const auto t = ledger_.constFind(account);
    if (t != ledger_.cend()) value += t->beforeMain.debit - t->beforeMain.credit;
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
                if (c.debit) value += o.debit;
                if (c.credit) value -= o.credit;
            }
        }
        const auto t = ledger_.constFind(account);
        if (t == ledger_.cend()) continue;
        const Sides &s = second ? t->second : t->main;
        if (c.debit) value += s.debit;
        if (c.credit) value -= s.credit;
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

QList<UserReportRow> UserReportRun::compute(const std::vector<DefinitionLine> &lines) {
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
    return rows_;
}

}  // namespace

QList<UserReportRow> ComputeUserReport(const QString &folder, const PeriodParameters &p,
                                       const std::vector<DefinitionLine> &lines, const UserReportSettings &settings) {
    UserReportRun run(folder, p, settings);
    return run.compute(lines);
}

}  // namespace tax::userreports
