#include "ledger/entry_aids.h"

#include "core/rounding.h"
#include "core/session_state.h"
#include "core/text_helpers.h"
#include "ddf/names.h"
#include "platform/db/db.h"

#include <cmath>
#include <map>

namespace ledger {

namespace {

QString folderOr(const QString &folder) { return folder.isEmpty() ? core::session().dataFolder : folder; }

QString amountText(double v) {
    const double r = core::RoundToDecimals(2, v);
    return QString::number(r == 0 ? 0.0 : r, 'f', 2);
}

}  // namespace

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

bool totalsBalance(const LineTotals &t) { return amountText(t.debit) == amountText(t.credit); }

bool templateCodeOf(const QString &accountText, int *code) {
    bool ok = false;
    const qlonglong n = accountText.trimmed().toLongLong(&ok);
    const qlonglong value = ok ? n : 0;
    if (value > 32000)
        return false;
    *code = int(value);
    return true;
}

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

int applyTemplate(LineBuffer &lines, int row, const QList<TemplateLine> &tpl) {
    if (tpl.isEmpty() || row < 0 || row > lines.size())
        return 0;
    for (int i = 0; i < tpl.size(); ++i) {
        const TemplateLine &t = tpl.at(i);
        const int at = row + i;
        if (i > 0 || at == lines.size())
            lines.insert(at, BufferLine());
        BufferLine &l = lines[at];
        l.Bsask = t.Bsask;
        l.Sapoz = t.Sapoz;
        l.Form = t.Form;
        const QString text = t.Form.trimmed();
        const qsizetype percent = text.indexOf(u'%');
        if (percent >= 0) {
            // A "%" without a number before it leaves the line without an amount.
            bool ok = false;
            const double p = text.left(percent).trimmed().replace(u',', u'.').toDouble(&ok);
            l.Proc = ok ? p : 0;
            continue;
        }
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
    if (lines.first().Dsuma != 0)
        base = lines.first().Dsuma;
    for (int i = 1; i < lines.size(); ++i) {
        BufferLine &l = lines[i];
        const double amount = core::RoundToDecimals(2, base * l.Proc * 0.01);
        if (amount != 0)
            (l.Sapoz == 1 ? l.Dsuma : l.Ksuma) = amount;
        l.Proc = 0;
    }
}

int leaveCreditColumn(LineBuffer &lines, int row, const LineTotals &lastTotals) {
    if (row < 0 || row >= lines.size())
        return row;
    const QString account = lines.at(row).Bsask;
    BufferLine &cur = lines[row];
    if (!cur.Bsask.trimmed().isEmpty() && std::fabs(cur.Dsuma) < 0.009 && std::fabs(cur.Ksuma) < 0.009)
        putRemainder(cur, lastTotals);
    applyPercentages(lines);
    for (int i = int(lines.size()) - 1; i >= 0; --i)
        if (lines.at(i).Bsask == account)
            return i;
    return row;
}

bool applyBalanceMark(LineBuffer &lines, int row, const LineTotals &lastTotals) {
    if (row < 0 || row >= lines.size() || lines.at(row).Form != QLatin1String("="))
        return false;
    putRemainder(lines[row], lastTotals);
    lines[row].Form.clear();
    return true;
}

namespace {

QString trimmedText(const QVariant &v) { return v.toString().trimmed(); }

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

LineBuffer closingLines(int accountType, const QString &date, const QString &department, bool byDimensions,
                        const QString &dataFolder) {
    const QString folder = folderOr(dataFolder);
    const QString buh2 = db::Folder::sqlName(folder, ddf::buh2::table_);
    const QString sask = db::Folder::sqlName(folder, ddf::SASK::table_);
    LineBuffer out;
    db::Query q(folder);
    if (byDimensions) {
        // One grouped read: per account, department, project and object.
        q.prepare(QStringLiteral("SELECT b.%1, coalesce(b.%2, ''), coalesce(b.%3, ''), coalesce(b.%4, ''), "
                                 "sum(CASE WHEN b.%5 = 1 THEN b.%6 ELSE -b.%6 END), min(s.%7) "
                                 "FROM %8 b LEFT JOIN %9 s ON b.%1 = s.%10 "
                                 "WHERE s.%11 = :tipas AND b.%12 <= :datag "
                                 "GROUP BY b.%1, b.%2, b.%3, b.%4 ORDER BY b.%1, b.%2, b.%3, b.%4")
                      .arg(ddf::buh2::Bsask, ddf::buh2::Pkodas, ddf::buh2::Projekt, ddf::buh2::Objekt,
                           ddf::buh2::Sapoz, ddf::buh2::Suma, ddf::SASK::SAPAV, buh2, sask)
                      .arg(ddf::SASK::BSASK, ddf::SASK::SATIP, ddf::buh2::Rdata));
        q.bind(QStringLiteral(":tipas"), accountType);
        q.bind(QStringLiteral(":datag"), date);
        q.exec();
        for (; !q.eof(); q.next())
            appendClosing(out, trimmedText(q.value(0)), trimmedText(q.value(5)), trimmedText(q.value(1)),
                          trimmedText(q.value(2)), trimmedText(q.value(3)), q.value(4).toDouble());
        return out;
    }

    // By account: the accounts of the type in code order, their lines up to
    // the date and their opening balances, each read grouped once.
    const QString dept = department.trimmed();
    const bool filtered = !dept.isEmpty();
    std::map<QString, double> lineSums, openingSums;
    // Both sums queries take the same values and give an account's sum per row.
    const auto readSums = [&](std::map<QString, double> &sums) {
        q.bind(QStringLiteral(":tipas"), accountType);
        q.bind(QStringLiteral(":datag"), date);
        if (filtered)
            q.bind(QStringLiteral(":pkodas"), dept.toInt());
        q.exec();
        for (; !q.eof(); q.next())
            sums[trimmedText(q.value(0))] = q.value(1).toDouble();
    };
    QString deptCond = filtered ? QStringLiteral(" AND coalesce(b.%1, 0) = :pkodas").arg(ddf::buh2::Pkodas)
                                : QString();
    q.prepare(QStringLiteral("SELECT b.%1, sum(CASE WHEN b.%2 = 1 THEN b.%3 ELSE -b.%3 END) FROM %4 b "
                             "JOIN %5 s ON b.%1 = s.%6 WHERE s.%7 = :tipas AND b.%8 <= :datag%9 GROUP BY b.%1")
                  .arg(ddf::buh2::Bsask, ddf::buh2::Sapoz, ddf::buh2::Suma, buh2, sask, ddf::SASK::BSASK,
                       ddf::SASK::SATIP, ddf::buh2::Rdata, deptCond));
    readSums(lineSums);

    // Opening balances count when the account's first balance date is not
    // after the operation date.
    const QString dklik = db::Folder::sqlName(folder, ddf::dklik::table_);
    deptCond = filtered ? QStringLiteral(" AND coalesce(k.%1, 0) = :pkodas").arg(ddf::dklik::Pkodas) : QString();
    q.prepare(QStringLiteral("SELECT k.%1, sum(coalesce(k.%2, 0) - coalesce(k.%3, 0)) FROM %4 k "
                             "JOIN %5 s ON k.%1 = s.%6 WHERE s.%7 = :tipas%8 "
                             "AND (SELECT min(f.%9) FROM %4 f WHERE f.%1 = k.%1) <= :datag GROUP BY k.%1")
                  .arg(ddf::dklik::Bsask, ddf::dklik::Dsuma, ddf::dklik::Ksuma, dklik, sask, ddf::SASK::BSASK,
                       ddf::SASK::SATIP, deptCond, ddf::dklik::Pldata));
    readSums(openingSums);

    q.prepare(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = :tipas ORDER BY %1")
                  .arg(ddf::SASK::BSASK, ddf::SASK::SAPAV, sask, ddf::SASK::SATIP));
    q.bind(QStringLiteral(":tipas"), accountType);
    q.exec();
    for (; !q.eof(); q.next()) {
        const QString account = trimmedText(q.value(0));
        const auto l = lineSums.find(account);
        const auto o = openingSums.find(account);
        if (l == lineSums.end() && o == openingSums.end())
            continue;
        const double balance = (l == lineSums.end() ? 0 : l->second) + (o == openingSums.end() ? 0 : o->second);
        appendClosing(out, account, trimmedText(q.value(1)), dept, QString(), QString(), balance);
    }
    return out;
}

}  // namespace ledger
