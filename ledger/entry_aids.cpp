/*
 * Prepares entry lines in an operation card's buffer: it fills them from stored templates, works
 * out balancing and percentage amounts, and builds the lines that bring accounts of one type to
 * zero. Signs follow one convention, debit minus credit, so a positive remainder or balance lands
 * on the credit side. Totals are passed in by the caller and are not recomputed after a line
 * changes, so they must be summed before an aid that uses the remainder. The template and closing
 * readers query the database and return new values; the other functions work on the buffer, line
 * or totals they are given.
 */
#include "ledger/entry_aids.h"

#include "core/rounding.h"
#include "core/session_state.h"
#include "core/text_helpers.h"
#include "ddf/names.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/db/table.h"

#include <cmath>
#include <map>

namespace ledger {

namespace {

QString folderOr(const QString &folder) { return folder.isEmpty() ? core::session().dataFolder : folder; }

// Zero of either sign is replaced by plain 0.0, so a tiny negative remainder and a true zero give
// the same text. That matters because totalsBalance compares these texts.
QString amountText(double v) {
    const double r = core::RoundToDecimals(2, v);
    return QString::number(r == 0 ? 0.0 : r, 'f', 2);
}

}  // namespace

// Adds unrounded doubles; rounding to cents is left to the text functions, so totals may carry
// tiny binary fractions.
LineTotals sumLines(const LineBuffer &lines) {
    LineTotals t;
    for (const BufferLine &l : lines) {
        t.debit += l.Dsuma;
        t.credit += l.Ksuma;
    }
    return t;
}

QString totalsText(const LineTotals &t) {
    return core::PadNumberLeft(amountText(t.debit), 13) + core::PadNumberLeft(amountText(t.credit), 13);
}

QString differenceText(const LineTotals &t) { return amountText(t.difference()); }

// Compares rounded texts instead of doubles: a debit summed as 0.1 + 0.2 and a credit of 0.3 both
// read "0.30" and balance, though the doubles differ.
bool totalsBalance(const LineTotals &t) { return amountText(t.debit) == amountText(t.credit); }

// Writes *code only when it returns true. "12" gives 12, an empty text gives 0, and "40000"
// returns false with *code untouched.
bool templateCodeOf(const QString &accountText, int *code) {
    bool ok = false;
    const qlonglong n = accountText.trimmed().toLongLong(&ok);
    const qlonglong value = ok ? n : 0;
    if (value > 32000)
        return false;
    *code = int(value);
    return true;
}

// Header and lines are looked up independently, so lines can come back while headerFound is false,
// and the reverse.
OperationTemplate readOperationTemplate(int code, const QString &dataFolder) {
    const QString folder = folderOr(dataFolder);
    OperationTemplate out;
    db::Table h(folder, QString::fromLatin1(ddf::buhop::table_));
    h.open(db::OpenMode::ReadOnly);
    if (h.findKey({code})) {
        out.headerFound = true;
        out.Koment = h.field(ddf::buhop::Koment).asString();
    }
    db::Table l(folder, QString::fromLatin1(ddf::BUHOP2::table_));
    l.open(db::OpenMode::ReadOnly);
    // The index has to be chosen before the search: the key holds just the leading field, and this
    // order keeps the rows of one code together, sorted by eiln. The loop below can then stop at
    // the first row whose key differs.
    l.setIndexFields(QStringLiteral("okodas;eiln;bsask"));
    const QVariantList key{code};
    if (l.findKey(key)) {
        for (; !l.eof() && l.keyMatches(key); l.next())
            out.lines << TemplateLine{l.field(ddf::BUHOP2::BSASK).asString(),
                                      int(l.field(ddf::BUHOP2::SAPOZ).asInteger()),
                                      l.field(ddf::BUHOP2::FORM).asString()};
    }
    return out;
}

// A row equal to the buffer's size is accepted and appends. The first template line overwrites an
// existing line in place, so fields not assigned here, including its amounts, keep their values.
int applyTemplate(LineBuffer &lines, int row, const QList<TemplateLine> &tpl) {
    if (tpl.isEmpty() || row < 0 || row > lines.size())
        return 0;
    for (int i = 0; i < tpl.size(); ++i) {
        const TemplateLine &t = tpl.at(i);
        const int at = row + i;
        if (i > 0 || at == lines.size())
            lines.insert(at, BufferLine());
        // The reference is taken after the insert, because inserting can move the buffer's
        // elements.
        BufferLine &l = lines[at];
        l.Bsask = t.Bsask;
        l.Sapoz = t.Sapoz;
        l.Form = t.Form;
        const QString text = t.Form.trimmed();
        const qsizetype percent = text.indexOf(u'%');
        if (percent >= 0) {
            // A "%" without a number before it leaves the line without an amount.
            bool ok = false;
            // Accepts a decimal comma or point: "2,5 %" gives Proc 2.5. The amount itself is left
            // to applyPercentages, once the first line has its base.
            const double p = text.left(percent).trimmed().replace(u',', u'.').toDouble(&ok);
            l.Proc = ok ? p : 0;
            continue;
        }
        // Clears a percentage the reused line may still hold, which applyPercentages would
        // otherwise turn into an amount.
        l.Proc = 0;
        if (text.toLower() == QLatin1String("x")) {
            l.Form = t.Sapoz == 1 ? QStringLiteral("D") : QStringLiteral("K");
            continue;
        }
        if (text.isEmpty())
            continue;
        bool ok = false;
        const double amount = QString(text).replace(u',', u'.').toDouble(&ok);
        if (!ok || amount == 0)
            continue;
        (t.Sapoz == 1 ? l.Dsuma : l.Ksuma) = amount;
    }
    return int(tpl.size());
}

// With debit 100 and credit 60 the line gets credit 40; with debit 50 and credit 80 it gets debit
// 30. The opposite side is not cleared.
void putRemainder(BufferLine &line, const LineTotals &totals) {
    const double diff = totals.difference();
    if (diff >= 0)
        line.Ksuma = diff;
    else
        line.Dsuma = -diff;
}

void applyPercentages(LineBuffer &lines) {
    if (lines.isEmpty())
        return;
    // Without an amount on the first line the base is 0, so no stale share
    // of an earlier operation is written.
    double base = 0;
    if (lines.first().Ksuma != 0)
        base = lines.first().Ksuma;
    // Checked after the credit, so the debit wins when the first line carries both.
    if (lines.first().Dsuma != 0)
        base = lines.first().Dsuma;
    for (int i = 1; i < lines.size(); ++i) {
        BufferLine &l = lines[i];
        // A base of 200 with Proc 21 gives 42.00. A line without a percentage computes 0 and keeps
        // the amount it already has.
        const double amount = core::RoundToDecimals(2, base * l.Proc * 0.01);
        if (amount != 0)
            (l.Sapoz == 1 ? l.Dsuma : l.Ksuma) = amount;
        // Using up the percentage keeps a later run from overwriting an amount edited in the
        // meantime.
        l.Proc = 0;
    }
}

int leaveCreditColumn(LineBuffer &lines, int row, const LineTotals &lastTotals) {
    if (row < 0 || row >= lines.size())
        return row;
    const QString account = lines.at(row).Bsask;
    BufferLine &cur = lines[row];
    // Amounts under 0.009 count as none, so an amount already entered is not replaced by the
    // remainder.
    if (!cur.Bsask.trimmed().isEmpty() && std::fabs(cur.Dsuma) < 0.009 && std::fabs(cur.Ksuma) < 0.009)
        putRemainder(cur, lastTotals);
    // Runs after the remainder is placed, since the first line may have just received the amount
    // that serves as the base.
    applyPercentages(lines);
    // Searching from the end matters when an account repeats: with the same account on rows 1 and
    // 4, leaving row 1 returns 4.
    for (int i = int(lines.size()) - 1; i >= 0; --i)
        if (lines.at(i).Bsask == account)
            return i;
    return row;
}

// The mark must be exactly "=", without spaces. Clearing it makes a second call return false
// instead of placing the remainder again. Percentage lines are not filled here.
bool applyBalanceMark(LineBuffer &lines, int row, const LineTotals &lastTotals) {
    if (row < 0 || row >= lines.size() || lines.at(row).Form != QLatin1String("="))
        return false;
    putRemainder(lines[row], lastTotals);
    lines[row].Form.clear();
    return true;
}

namespace {

QString trimmedText(const QVariant &v) { return v.toString().trimmed(); }

// Puts the balance on the opposite side to cancel it: 120.50 becomes credit 120.50, and -80
// becomes debit 80.
void appendClosing(LineBuffer &out, const QString &account, const QString &name, const QString &dept,
                   const QString &projekt, const QString &objekt, double balance) {
    if (std::fabs(balance) <= 0.009)
        return;
    BufferLine l;
    l.Bsask = account;
    l.Sapav = name;
    l.Pkod = dept;
    l.Projekt = projekt;
    l.Objekt = objekt;
    // Written as "0.00" texts, so the amount carries two decimals.
    const double amount = amountText(std::fabs(balance)).toDouble();
    (balance > 0 ? l.Ksuma : l.Dsuma) = amount;
    out << l;
}

}  // namespace

// Runs one grouped query when split by dimensions. Otherwise it collects movements and opening
// balances in two maps keyed by account, then walks the account list to join them.
LineBuffer closingLines(int accountType, const QString &date, const QString &department, bool byDimensions,
                        const QString &dataFolder) {
    const QString folder = folderOr(dataFolder);
    LineBuffer out;
    db::Query q(folder);
    const db::SqlTable s(folder, QString::fromLatin1(ddf::SASK::table_), QStringLiteral("s"));
    const db::SqlTable k(folder, QString::fromLatin1(ddf::dkapm::table_), QStringLiteral("k"));
    const db::SqlTable b(folder, QString::fromLatin1(ddf::buh2::table_), QStringLiteral("b"));
    // Whole months before the date's month from the monthly turnovers (kept
    // equal to the sums of the stored lines by every posting), the lines of
    // the date's month up to the date: each through its index by account.
    const QString month = date.left(7);
    const QString dept = department.trimmed();
    // The department filter applies only to the per-account mode; the split by dimensions ignores
    // the department argument.
    const bool filtered = !byDimensions && !dept.isEmpty();
    // The :pkodas placeholder is in the statement only when filtering, so it is bound under the
    // same condition.
    const auto bindAll = [&] {
        q.bind(QStringLiteral(":tipas"), accountType);
        q.bind(QStringLiteral(":month"), month);
        q.bind(QStringLiteral(":datag"), date);
        if (filtered)
            q.bind(QStringLiteral(":pkodas"), dept.toInt());
    };
    // For 2024.03.15 the month is "2024.03": turnovers count below it, and entry lines from it up
    // to the 15th. The two ranges do not overlap, so nothing is counted twice.
    const QString turnoverFrom =
        QStringLiteral("FROM %1 JOIN %2 ON %3 WHERE s.%4 = :tipas AND %5%6")
            .arg(s.from(), k.from(), k.where(ddf::dkapm::Bsask, QStringLiteral("="), s.field(ddf::SASK::BSASK)),
                 ddf::SASK::SATIP, k.where(ddf::dkapm::Data, QStringLiteral("<"), QStringLiteral(":month")),
                 filtered ? QStringLiteral(" AND k.%1 = :pkodas").arg(ddf::dkapm::Pkodas) : QString());
    const QString lineFrom =
        QStringLiteral("FROM %1 JOIN %2 ON %3 WHERE s.%4 = :tipas AND %5 AND %6%7")
            .arg(s.from(), b.from(), b.where(ddf::buh2::Bsask, QStringLiteral("="), s.field(ddf::SASK::BSASK)),
                 ddf::SASK::SATIP, b.where(ddf::buh2::Rdata, QStringLiteral(">="), QStringLiteral(":month")),
                 b.where(ddf::buh2::Rdata, QStringLiteral("<="), QStringLiteral(":datag")),
                 filtered ? QStringLiteral(" AND coalesce(b.%1, 0) = :pkodas").arg(ddf::buh2::Pkodas) : QString());
    const QString turnover = QStringLiteral("coalesce(k.%1, 0) - coalesce(k.%2, 0)").arg(ddf::dkapm::Dsuma, ddf::dkapm::Ksuma);
    // Gives a line the sign the turnovers use, debit positive and credit negative, so both halves
    // of the union can be summed together.
    const QString line = QStringLiteral("CASE WHEN b.%1 = 1 THEN b.%2 ELSE -b.%2 END").arg(ddf::buh2::Sapoz, ddf::buh2::Suma);

    // UNION ALL is needed because a plain UNION would merge identical rows and lose one of two
    // equal entries. min(n) picks the account's name without making it part of the grouping.
    if (byDimensions) {
        // Per account, department, project and object; a line without a
        // department groups with department 0, as its turnover does.
        q.prepare(QStringLiteral("SELECT a, d, p, o, sum(v), min(n) FROM ("
                                 "SELECT k.%1 AS a, coalesce(k.%2, 0) AS d, k.%3 AS p, k.%4 AS o, %5 AS v, s.%6 AS n %7 "
                                 "UNION ALL SELECT b.%8, coalesce(b.%9, 0), b.%10, b.%11, %12, s.%6 %13) "
                                 "GROUP BY a, d, p, o ORDER BY a, d, p, o")
                      .arg(ddf::dkapm::Bsask, ddf::dkapm::Pkodas, ddf::dkapm::Projekt, ddf::dkapm::Objekt, turnover,
                           ddf::SASK::SAPAV, turnoverFrom, ddf::buh2::Bsask, ddf::buh2::Pkodas)
                      .arg(ddf::buh2::Projekt, ddf::buh2::Objekt, line, lineFrom));
        bindAll();
        q.exec();
        for (; !q.eof(); q.next()) {
            // Department 0 becomes an empty text, so the closing line carries no department code.
            const qint64 d = q.value(1).toLongLong();
            appendClosing(out, trimmedText(q.value(0)), trimmedText(q.value(5)), d == 0 ? QString() : QString::number(d),
                          trimmedText(q.value(2)), trimmedText(q.value(3)), q.value(4).toDouble());
        }
        return out;
    }

    // By account: the accounts of the type in code order, their sums to the
    // date and their opening balances.
    std::map<QString, double> lineSums, openingSums;
    q.prepare(QStringLiteral("SELECT a, sum(v) FROM (SELECT k.%1 AS a, %2 AS v %3 UNION ALL SELECT b.%4, %5 %6) "
                             "GROUP BY a")
                  .arg(ddf::dkapm::Bsask, turnover, turnoverFrom, ddf::buh2::Bsask, line, lineFrom));
    bindAll();
    q.exec();
    for (; !q.eof(); q.next())
        lineSums[trimmedText(q.value(0))] = q.value(1).toDouble();

    // Opening balances count when the account's first balance date is not
    // after the operation date.
    const db::SqlTable o(folder, QString::fromLatin1(ddf::dklik::table_), QStringLiteral("o"));
    // A second alias of the same table lets the subquery find the account's earliest balance date
    // across its rows, whatever department is filtered.
    const db::SqlTable f(folder, QString::fromLatin1(ddf::dklik::table_), QStringLiteral("f"));
    q.prepare(QStringLiteral("SELECT o.%1, sum(coalesce(o.%2, 0) - coalesce(o.%3, 0)) FROM %4 JOIN %5 ON %6 "
                             "WHERE s.%7 = :tipas%8 AND (SELECT min(f.%9) FROM %10 WHERE %11) <= :datag GROUP BY o.%1")
                  .arg(ddf::dklik::Bsask, ddf::dklik::Dsuma, ddf::dklik::Ksuma, s.from(), o.from(),
                       o.where(ddf::dklik::Bsask, QStringLiteral("="), s.field(ddf::SASK::BSASK)), ddf::SASK::SATIP,
                       filtered ? QStringLiteral(" AND coalesce(o.%1, 0) = :pkodas").arg(ddf::dklik::Pkodas) : QString(),
                       ddf::dklik::Pldata)
                  .arg(f.from(), f.where(ddf::dklik::Bsask, QStringLiteral("="), o.field(ddf::dklik::Bsask))));
    // Bound by hand instead of through bindAll, because this statement has no :month placeholder.
    q.bind(QStringLiteral(":tipas"), accountType);
    q.bind(QStringLiteral(":datag"), date);
    if (filtered)
        q.bind(QStringLiteral(":pkodas"), dept.toInt());
    q.exec();
    for (; !q.eof(); q.next())
        openingSums[trimmedText(q.value(0))] = q.value(1).toDouble();

    // This list supplies the names and the output order; the maps serve only for lookup.
    q.prepare(QStringLiteral("SELECT s.%1, s.%2 FROM %3 WHERE s.%4 = :tipas ORDER BY s.%1")
                  .arg(ddf::SASK::BSASK, ddf::SASK::SAPAV, s.from(), ddf::SASK::SATIP));
    q.bind(QStringLiteral(":tipas"), accountType);
    q.exec();
    for (; !q.eof(); q.next()) {
        const QString account = trimmedText(q.value(0));
        const auto l = lineSums.find(account);
        const auto op = openingSums.find(account);
        // An account with neither movements nor a counted opening balance is skipped.
        if (l == lineSums.end() && op == openingSums.end())
            continue;
        // The parts are added before the near-zero test: movements of -500 and an opening balance
        // of 200 give -300, hence debit 300, while 100 and -100 give no line.
        const double balance = (l == lineSums.end() ? 0 : l->second) + (op == openingSums.end() ? 0 : op->second);
        appendClosing(out, account, trimmedText(q.value(1)), dept, QString(), QString(), balance);
    }
    return out;
}

}  // namespace ledger
