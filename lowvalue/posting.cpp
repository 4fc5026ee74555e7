/*
 * Collects amounts by pair of debit and credit account, turns them into operation lines, builds
 * the headers for transfers and write-offs, and reads stored lines back for display. Pairs are
 * first gathered with AddPostingPair() and then written out together, so repeated postings to the
 * same two accounts merge into one sum. In the lines Sapoz 1 marks the debit side and 2 the credit
 * side, both when writing and when reading.
 */
#include "lowvalue/posting.h"

#include "core/rounding.h"
#include "ddf/names.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"

namespace lowvalue {

namespace {
double lvRound2(double v) { return core::RoundToDecimals(2, v); }
QString lvT(const char *name) { return QString::fromLatin1(name); }
}  // namespace

// Accounts are matched without regard to case or outer spaces, but the spelling of the first call
// is what the lines will show. The sum is rounded after each addition: 10.25 and then 4.50 for one
// pair give 14.75.
void PostingPairs::AddPostingPair(const QString &debit, const QString &credit, double amount) {
    const QPair<QString, QString> key{debit.trimmed().toUpper(), credit.trimmed().toUpper()};
    auto it = pairs_.find(key);
    if (it == pairs_.end())
        pairs_.insert(key, {{debit.trimmed(), credit.trimmed()}, lvRound2(amount)});
    else
        it->second = lvRound2(it->second + amount);
}

// A pair never added gives 0.
double PostingPairs::amount(const QString &debit, const QString &credit) const {
    return pairs_.value({debit.trimmed().toUpper(), credit.trimmed().toUpper()}).second;
}

// Each debit account yields its credit lines first and then one debit line with their total. Debit
// A against B for 10 and C for 5 gives credits of 10 and 5, then a debit of 15 on A.
QList<core::OperationLine> PostingPairs::WriteAssetOperationLines(const QString &creditDepartment,
                                                                  const QString &debitDepartment) const {
    QList<core::OperationLine> out;
    auto it = pairs_.cbegin();
    while (it != pairs_.cend()) {
        const QString debitKey = it.key().first;
        const QString debit = it.value().first.first;
        double debitTotal = 0;
        // Advances the same iterator as the outer loop, which therefore has no step of its own.
        // The grouping relies on pairs_ keeping equal debit keys next to each other.
        for (; it != pairs_.cend() && it.key().first == debitKey; ++it) {
            const double total = lvRound2(it.value().second);
            debitTotal += total;
            if (total <= 0) continue;
            core::OperationLine l;
            l.Sapoz = 2;
            l.Bsask = it.value().first.second;
            l.Pkodas = creditDepartment.trimmed();
            // The credit line carries its debit account as text, since the debit line itself is a
            // total and names no credit account.
            l.Tekstas = debit;
            l.Suma = total;
            out << l;
        }
        debitTotal = lvRound2(debitTotal);
        if (debitTotal > 0) {
            core::OperationLine l;
            l.Sapoz = 1;
            l.Bsask = debit;
            l.Pkodas = debitDepartment.trimmed();
            l.Suma = debitTotal;
            out << l;
        }
    }
    return out;
}

core::OperationHeader TransferOperationHeader(int DokNr, const QString &date, const QString &sendingDepartment,
                                              const QString &receivingDepartment) {
    core::OperationHeader h;
    h.Dtip = 17;
    h.Dnum = DokNr;
    h.Odata = date;
    h.Rdata = date;
    // Departments 3 and 7 give a text ending in "3->7".
    h.Koment = QStringLiteral("TT.Vidinis.Padalinys ") + sendingDepartment + QStringLiteral("->") + receivingDepartment;
    h.Pkodas = sendingDepartment.trimmed();
    h.Iskur = receivingDepartment.trimmed();
    return h;
}

core::OperationHeader WriteOffOperationHeader(int DokNr, const QString &date) {
    core::OperationHeader h;
    h.Dtip = 18;
    h.Dnum = DokNr;
    h.Odata = date;
    h.Rdata = date;
    h.Koment = QStringLiteral("TT. Nurašymas ");
    // The number is repeated as text here, which the transfer header does not do.
    h.Dokumentas = QString::number(DokNr);
    return h;
}

// The left join keeps lines whose account is not in the chart, with an empty name. Ordering by
// Sapoz puts the debit lines before the credit lines.
QList<AccountLine> LoadOperationLines(const QString &dataFolder, int Dtip, int Dnum) {
    db::Query q(dataFolder);
    const db::SqlTable l(dataFolder, lvT(ddf::buh2::table_), QStringLiteral("l"));
    const db::SqlTable s(dataFolder, lvT(ddf::SASK::table_), QStringLiteral("s"));
    q.prepare(QStringLiteral("SELECT %1, %2, %3, %4 FROM %5 LEFT JOIN %6 ON %7 WHERE %8 AND %9 ORDER BY %10, %11, %12")
                  .arg(l.field(QStringLiteral("Bsask")), l.field(QStringLiteral("Sapoz")),
                       l.field(QStringLiteral("Suma")), s.field(QStringLiteral("SAPAV")), l.from(), s.from(),
                       s.where(QStringLiteral("BSASK"), QStringLiteral("="), l.field(QStringLiteral("Bsask"))),
                       l.where(QStringLiteral("Dtip"), QStringLiteral("="), QStringLiteral(":dtip")),
                       l.where(QStringLiteral("Dnum"), QStringLiteral("="), QStringLiteral(":dnum")),
                       l.key(QStringLiteral("Dtip")), l.key(QStringLiteral("Dnum")), l.key(QStringLiteral("Sapoz"))));
    q.bind(QStringLiteral("dtip"), Dtip);
    q.bind(QStringLiteral("dnum"), Dnum);
    q.exec();
    QList<AccountLine> out;
    for (; !q.eof(); q.next()) {
        AccountLine a;
        // Counted from 1 in reading order, not taken from the table.
        a.EilNr = int(out.size()) + 1;
        a.Sask = q.value(0).toString();
        a.SaPoz = q.value(1).toInt();
        const double sum = q.value(2).toDouble();
        (a.SaPoz == 1 ? a.SumaD : a.SumaK) = sum;
        a.SasPav = q.value(3).toString();
        out << a;
    }
    q.close();
    return out;
}

}  // namespace lowvalue
