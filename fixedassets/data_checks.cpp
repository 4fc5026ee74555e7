/*
 * Loads the cards, their value changes and the per-card depreciation totals into memory, then runs
 * its checks over those copies and collects protocol lines and findings. The checks depend on how
 * the data was loaded: cards come in number order, value changes are held both by card and as one
 * ordered list, and the latest calculated period is gathered along the way. Dates stay text as
 * stored and are compared as text, which follows the calendar for "yyyy.mm.dd". A cancelled run
 * returns what it has gathered. ProtocolRows then prepares the findings for printing.
 */
#include "fixedassets/data_checks.h"

#include "core/work_progress.h"
#include "ddf/names.h"
#include "fixedassets/routines.h"
#include "fixedassets/sql_names.h"
#include "platform/db/date_text.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace fixedassets {

namespace {

namespace AM = ddf::AMORT;

// State, method and group stay QVariant because a null there has its own meaning: checks 2 and 4
// test for it, and a plain int would turn it into 0.
struct CheckedCard {
    QString invNr;
    QVariant stovis, metodas, grupe;
    int iturtId = 0;
    QString klase, kortData, pirkData, eksplData, nursData, pardData;
    double pradVerte = 0, pradNusdv = 0, likvVerte = 0;
};

// The date is kept unparsed, so check 5 can still report one that does not parse and check 6 can
// compare it as text.
struct CardChange {
    QString date;  // as stored
    double suma = 0;
};

// sum adds up the period amounts, while last is the running total stored with lastPeriod. Check 7
// tests them separately, as the two can differ.
struct CardRows {
    double sum = 0;
    double last = 0;
    QString lastPeriod;
};

// Judges the first ten characters, so "2024.05.17 00:00" is tested as "2024.05.17". Blank text is
// not a date.
bool checkIsDate(const QString &text) { return !text.trimmed().isEmpty() && db::textToDate(text.trimmed().left(10)).isValid(); }

int checkInt(const QVariant &v) { return v.isNull() ? 0 : v.toInt(); }

}  // namespace

// The tables are read before the first check, so a cancel takes effect between checks and inside
// check 7, not during the reading. A check cut short has its heading in the protocol but no count
// line.
DataCheckResult RunDataChecks(const QString &folder, core::WorkProgress *progress) {
    DataCheckResult r;
    core::WorkProgressScope scope(progress);
    db::Query q(folder);

    // The cards, in number order.
    QList<CheckedCard> cards;
    {
        // The ORDER BY matters to check 1, which finds repeated numbers by comparing neighbours.
        const db::SqlTable a(folder, L(AM::table_), QStringLiteral("a"));
        // The order of this array fixes the indexes of q.value() below: a field added in the
        // middle shifts those after it.
        const char *fields[] = {AM::InvNr,    AM::Stovis,   AM::SkaicMetodas, AM::TurtoGrupe, AM::ITurtID,
                                AM::Klase,    AM::KortData, AM::PirkData,     AM::EksplData,  AM::NursData,
                                AM::PardData, AM::PradVerte, AM::PradNusdv,   AM::LikvVerte};
        QStringList cols;
        for (const char *f : fields) cols << a.field(L(f));
        q.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3").arg(cols.join(u','), a.from(), a.key(L(AM::InvNr))));
        for (; !q.eof(); q.next()) {
            CheckedCard c;
            c.invNr = q.value(0).toString();
            c.stovis = q.value(1);
            c.metodas = q.value(2);
            c.grupe = q.value(3);
            c.iturtId = checkInt(q.value(4));
            c.klase = q.value(5).toString();
            c.kortData = q.value(6).toString();
            c.pirkData = q.value(7).toString();
            c.eksplData = q.value(8).toString();
            c.nursData = q.value(9).toString();
            c.pardData = q.value(10).toString();
            c.pradVerte = q.value(11).toDouble();
            c.pradNusdv = q.value(12).toDouble();
            c.likvVerte = q.value(13).toDouble();
            cards << c;
        }
    }
    // The value changes by card, in the order of their key.
    QHash<QString, QList<CardChange>> changes;
    // The same changes as in the hash, but in key order, which a QHash does not keep. Check 5
    // walks this list so that its findings come out in a steady order.
    QList<QPair<QString, CardChange>> changeRows;
    {
        using namespace ddf::ITverte;
        const db::SqlTable v(folder, L(table_), QStringLiteral("v"));
        q.exec(QStringLiteral("SELECT %1, %2, %3 FROM %4 ORDER BY %5, %6")
                   .arg(v.field(L(InvNr)), v.field(L(Data)), v.field(L(Suma)), v.from(), v.key(L(InvNr)),
                        v.key(L(EilNr))));
        for (; !q.eof(); q.next()) {
            const CardChange c{q.value(1).toString(), q.value(2).toDouble()};
            changes[q.value(0).toString()] << c;
            changeRows << qMakePair(q.value(0).toString(), c);
        }
    }
    // Each card's depreciation rows: their sum, the last period and its total,
    // in one pass (beside a single max() SQLite takes the other bare columns
    // from the row holding the maximum: the latest period's running total).
    QHash<QString, CardRows> rows;
    // The greatest period over the cards' rows. It stays empty when there are no depreciation
    // rows, and check 7 then skips its comparison with the period.
    QString latest;
    {
        using namespace ddf::ELEMENT;
        const db::SqlTable e(folder, L(table_), QStringLiteral("e"));
        q.exec(QStringLiteral("SELECT %1, SUM(%2), MAX(%3), %4 FROM %5 GROUP BY %6")
                   .arg(e.field(L(InvNr)), e.field(L(AmSuma)), e.field(L(SkaicData)), e.field(L(AmIsViso)), e.from(),
                        e.key(L(InvNr))));
        for (; !q.eof(); q.next()) {
            CardRows &x = rows[q.value(0).toString()];
            x.sum = q.value(1).toDouble();
            x.lastPeriod = q.value(2).toString();
            x.last = q.value(3).toDouble();
            latest = std::max(latest, x.lastPeriod);
        }
    }

    auto &protocol = r.protocol;
    auto &found = r.findings;
    const auto add = [&](const QString &text, const QString &invNr) { found << CheckFinding{text, invNr}; };
    // Ends a check with two lines, the fixed text and the count. The + binds tighter than <<, so
    // the number joins countLine instead of becoming a line of its own.
    const auto close = [&](const QString &countLine, int n) {
        protocol << QStringLiteral("Tikrinamas praėjo") << countLine + QString::number(n);
    };
    const QString wrongRows = QStringLiteral("Klaidingų įrašų skaičius ");

    // 1. Numbers that repeat.
    protocol << QStringLiteral("Tikrinam ar yra pasikartojantis inventorinis Nr ......................");
    {
        int groups = 0;
        // Walks runs of equal numbers: for 5, 7, 7, 7, 9 the run of 7 goes from i = 1 to j = 4,
        // gives one finding and one group, and the walk resumes at 9.
        for (int i = 0; i < cards.size();) {
            int j = i + 1;
            while (j < cards.size() && cards.at(j).invNr == cards.at(i).invNr) ++j;
            if (j - i > 1) {
                add(QStringLiteral("Kartojasi "), cards.at(i).invNr);
                ++groups;
            }
            i = j;
        }
        close(QStringLiteral("Pasikartojančių InvNr skaičius "), groups);
    }
    if (scope.cancelRequested()) return r;

    // 2. State, method, group. A blank method counts as 0 and is found too.
    protocol << QStringLiteral("Tikrinam stovį,skaič.metodą,grupę ...........");
    {
        int n = 0;
        for (const CheckedCard &c : cards) {
            const int state = checkInt(c.stovis);
            const int method = checkInt(c.metodas);
            // A null state is tested on its own, since checkInt would turn it into 0.
            const bool badState = c.stovis.isNull() || !(state == 1 || state == 2 || state == 3 || state == 4 || state == 9);
            const bool badMethod = method < 1 || method > 2;
            if (!badState && !badMethod && !c.grupe.isNull()) continue;
            // A card gets one finding here even if several of the three values are bad, and the
            // method's text takes precedence.
            add(badMethod ? QStringLiteral("Blogas skaič.metodas") : QStringLiteral("Blogas stovis arba IT grupė"), c.invNr);
            ++n;
        }
        close(wrongRows, n);
    }

    // 3. Start of use before the purchase.
    protocol << QStringLiteral("Tikriname, ar eksploatacijos data yra mažesnė už pirkimo datą...");
    {
        int n = 0;
        for (const CheckedCard &c : cards) {
            // Equal dates pass, and a card lacking either date is skipped, as empty text would
            // sort before a real date.
            if (c.eksplData.isEmpty() || c.pirkData.isEmpty() || !(c.eksplData < c.pirkData)) continue;
            if (c.invNr.trimmed().isEmpty()) continue;
            add(QStringLiteral("Klaidingos datos "), c.invNr);
            ++n;
        }
        close(wrongRows, n);
    }

    // 4. Write-off or sale dates on cards neither written off nor sold.
    protocol << QStringLiteral("Tikrinam nurašymo ir pardavimo datos..........");
    {
        int n = 0;
        for (const CheckedCard &c : cards) {
            // A card without a state was already reported by check 2.
            if (c.stovis.isNull()) continue;
            const int state = checkInt(c.stovis);
            // Written-off and sold cards may carry these dates; check 6 examines them.
            if (state == 3 || state == 4) continue;
            if (c.nursData.isEmpty() && c.pardData.isEmpty()) continue;
            add(QStringLiteral("Nurodyta nurašymo/pardavimo data. Daiktas nenurašytas"), c.invNr);
            ++n;
        }
        close(wrongRows, n);
    }

    // 5. Value changes without a date.
    protocol << QStringLiteral("Tikrinam pradinės vertės padidėjimą ......................");
    {
        int n = 0;
        for (const auto &[invNr, change] : changeRows) {
            if (checkIsDate(change.date)) continue;
            add(QStringLiteral("Bloga pradinės vertės padidėjimo data"), invNr);
            ++n;
        }
        close(wrongRows, n);
    }
    if (scope.cancelRequested()) return r;

    // 6. Written-off and sold cards: their dates and later value changes.
    protocol << QStringLiteral("Tikrinam nurašymus ir pardavimus ......................");
    {
        int n = 0;
        for (const CheckedCard &c : cards) {
            const int state = checkInt(c.stovis);
            if (state != 3 && state != 4) continue;
            // State 3 is judged by the write-off date and state 4 by the sale date.
            const QString closing = state == 3 ? c.nursData : c.pardData;
            if (!checkIsDate(closing)) {
                add(state == 3 ? QStringLiteral("Bloga nurašymo data") : QStringLiteral("Bloga pardavimo data"), c.invNr);
                ++n;
            }
            // A blank closing date sorts before any dated change, so without this line each such
            // change would be reported as later than the closing.
            if (closing.trimmed().isEmpty()) continue;
            for (const CardChange &ch : changes.value(c.invNr)) {
                // A change on the closing day passes. One card can add several findings, one for
                // each later change.
                if (ch.date > closing) {
                    add(QStringLiteral("Vertės padidėjimo data vėlesnė negu nurašymo data "), c.invNr);
                    ++n;
                }
            }
        }
        close(wrongRows, n);
    }

    // 7. Classes, opening dates, values and depreciation against the latest period.
    protocol << QStringLiteral("Tikrinam nusidėvėjima ......................");
    {
        int n = 0;
        scope.progress().start(QStringLiteral("Tikrinam nusidėvėjima"), cards.size());
        qint64 done = 0;
        for (const CheckedCard &c : cards) {
            if (scope.stepAndCancelled(++done)) return r;
            const auto error = [&](const QString &text) {
                add(text, c.invNr);
                ++n;
            };
            if (c.klase.trimmed().isEmpty()) error(QStringLiteral("Nenurodyta klasė"));
            if (c.iturtId == kOpeningBalanceCard && !c.kortData.isEmpty() && !c.pirkData.isEmpty() &&
                c.kortData < c.pirkData)
                error(QStringLiteral("Kortelės likučio data mažesnė už pirkimo datą"));
            double value = c.pradVerte;
            for (const CardChange &ch : changes.value(c.invNr)) value += ch.suma;
            // What may still be depreciated after the opening depreciation. Opening value 1000
            // with changes of 200, less 100 already depreciated and a liquidation value of 50,
            // leaves 1050.
            const double depreciable = value - c.pradNusdv - c.likvVerte;
            // The small margin keeps binary fractions from turning an exact zero into a finding.
            if (depreciable < -0.0001) error(QStringLiteral("Prad.nusidėvėjimas+likvidac.vertė>vertė"));
            if (latest.isEmpty()) continue;
            const int state = checkInt(c.stovis);
            const bool boughtLater = c.pirkData.left(7) > latest;
            // A card closed in the latest period itself is still expected to have its row; an
            // earlier closing ends the comparison.
            const bool writtenOffBefore = state == 3 && !c.nursData.isEmpty() && c.nursData.left(7) < latest;
            const bool soldBefore = state == 4 && !c.pardData.isEmpty() && c.pardData.left(7) < latest;
            // Depreciation is expected from the month after the start of use. With latest
            // "2024.05", a start on 2024.05.03 is left out and one on 2024.04.30 is checked.
            const bool notInUse = c.eksplData.isEmpty() || !(c.eksplData.left(7) < latest);
            if (boughtLater || writtenOffBefore || soldBefore || notInUse) continue;
            const auto it = rows.constFind(c.invNr);
            // The tests below need a row to read, so a card without one gets this single finding.
            if (it == rows.constEnd()) {
                error(QStringLiteral("Nepriskaičiuotas nusidėvėjimas už visą laikotarpį"));
                continue;
            }
            if (it->last < 0) error(QStringLiteral("Minusinis nusidėvėjimas(nuo ekspl.pr)"));
            // A negative sum takes back opening depreciation and may not exceed it: with 100
            // opening, a sum of -80 passes, while -120 leaves -20 and is reported.
            if (it->sum < 0 && c.pradNusdv - std::fabs(it->sum) < -0.01)
                error(QStringLiteral("Priskaičiuota perdaug nusidėvėjimo(nuo ekspl.pr)"));
            else if (it->sum - depreciable > 0.01)
                error(QStringLiteral("Priskaičiuota perdaug nusidėvėjimo(nuo ekspl.pr)"));
            if (it->lastPeriod < latest) error(QStringLiteral("Nepriskaičiuotas nusidėvėjimas už ") + latest);
        }
        close(wrongRows, n);
    }
    protocol << QStringLiteral("Pabaiga. Duomenys patikrinti");
    return r;
}

// The inventory number is cut to 10 characters as well. The input list is left as it was.
QList<CheckFinding> ProtocolRows(const QList<CheckFinding> &findings, bool sortedByNumber) {
    QList<CheckFinding> out;
    for (const CheckFinding &f : findings)
        if (!f.invNr.trimmed().isEmpty()) out << CheckFinding{f.text.left(70), f.invNr.left(10)};
    // Numbers are compared as text without regard to case, so "10" comes before "9". Findings with
    // equal numbers keep the order in which the checks made them.
    if (sortedByNumber)
        std::stable_sort(out.begin(), out.end(), [](const CheckFinding &a, const CheckFinding &b) {
            return a.invNr.compare(b.invNr, Qt::CaseInsensitive) < 0;
        });
    return out;
}

}  // namespace fixedassets
