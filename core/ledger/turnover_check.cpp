/*
 * Adds up the entry lines and the stored monthly turnovers under one key and lists the keys where
 * the two disagree. Both reads fill the same map, so a key known to only one of them is compared
 * with zeros. Nothing is written, and differences are reported, not corrected.
 */
#include "core/ledger/turnover_check.h"

#include "core/session_state.h"
#include "ddf/names.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"

#include <QHash>

#include <cmath>
#include <map>
#include <tuple>

namespace core {

namespace {

using TurnoverKey = std::tuple<QString, QString, int, QString, QString>;

struct Sides {
    double linesDebit = 0, linesCredit = 0, turnoverDebit = 0, turnoverCredit = 0;
};

// SQL groups by the text as stored, so codes differing only in outer blanks arrive as separate
// rows; trimming brings them under one key.
QString trimmedText(const QVariant &v) { return v.toString().trimmed(); }

}  // namespace

QString TurnoverDifference::toString() const {
    return QStringLiteral("%1 %2 padal. %3 proj. %4 obj. %5: eilutės D %6 K %7, apyvartos D %8 K %9")
        .arg(Bsask, month)
        .arg(Pkodas)
        .arg(Projekt, Objekt)
        .arg(linesDebit, 0, 'f', 2)
        .arg(linesCredit, 0, 'f', 2)
        .arg(turnoverDebit, 0, 'f', 2)
        .arg(turnoverCredit, 0, 'f', 2);
}

QList<TurnoverDifference> CompareTurnoversWithLines(const QString &dataFolder) {
    const QString folder = dataFolder.isEmpty() ? session().dataFolder : dataFolder;
    std::map<TurnoverKey, Sides> sums;

    // A line dated 2024.03.15 falls under 2024.03, the form in which the turnover rows keep their
    // month. IS NOT 1 also catches a null side, which a plain <> would count on neither side.
    db::Query q(folder);
    // Lines count on the side they were posted to; the posting takes a missing
    // department as 0 and a blank side as credit.
    q.prepare(QStringLiteral("SELECT %1, substr(%2, 1, 7), coalesce(%3, 0), coalesce(%4, ''), coalesce(%5, ''), "
                             "sum(CASE WHEN %6 = 1 THEN %7 ELSE 0 END), sum(CASE WHEN %6 IS NOT 1 THEN %7 ELSE 0 END) "
                             "FROM %8 GROUP BY 1, 2, 3, 4, 5")
                  .arg(ddf::buh2::Bsask, ddf::buh2::Rdata, ddf::buh2::Pkodas, ddf::buh2::Projekt, ddf::buh2::Objekt,
                       ddf::buh2::Sapoz, ddf::buh2::Suma, db::Folder::sqlName(folder, ddf::buh2::table_)));
    q.exec();
    for (; !q.eof(); q.next()) {
        Sides &s = sums[{trimmedText(q.value(0)), q.value(1).toString(), q.value(2).toInt(), trimmedText(q.value(3)),
                         trimmedText(q.value(4))}];
        // Added, not assigned, because several groups can meet in one key after trimming.
        s.linesDebit += q.value(5).toDouble();
        s.linesCredit += q.value(6).toDouble();
    }
    // This read is not grouped: should one key have several turnover rows, they add up in the map.
    q.prepare(QStringLiteral("SELECT %1, %2, coalesce(%3, 0), coalesce(%4, ''), coalesce(%5, ''), %6, %7 FROM %8")
                  .arg(ddf::dkapm::Bsask, ddf::dkapm::Data, ddf::dkapm::Pkodas, ddf::dkapm::Projekt,
                       ddf::dkapm::Objekt, ddf::dkapm::Dsuma, ddf::dkapm::Ksuma,
                       db::Folder::sqlName(folder, ddf::dkapm::table_)));
    q.exec();
    for (; !q.eof(); q.next()) {
        Sides &s = sums[{trimmedText(q.value(0)), q.value(1).toString(), q.value(2).toInt(), trimmedText(q.value(3)),
                         trimmedText(q.value(4))}];
        s.turnoverDebit += q.value(5).toDouble();
        s.turnoverCredit += q.value(6).toDouble();
    }

    QList<TurnoverDifference> out;
    for (const auto &[key, s] : sums) {
        // Half a cent absorbs the noise of summed doubles: 150.00 against 149.99 is reported,
        // 150.00 against 149.999 is not. Debit and credit are tested apart, so an amount standing
        // on the other side shows even when the totals agree.
        if (std::fabs(s.linesDebit - s.turnoverDebit) < 0.005 && std::fabs(s.linesCredit - s.turnoverCredit) < 0.005)
            continue;
        TurnoverDifference d;
        std::tie(d.Bsask, d.month, d.Pkodas, d.Projekt, d.Objekt) = key;
        d.linesDebit = s.linesDebit;
        d.linesCredit = s.linesCredit;
        d.turnoverDebit = s.turnoverDebit;
        d.turnoverCredit = s.turnoverCredit;
        out << d;
    }
    return out;
}

}  // namespace core
