/*
 * Decides whether a period may be calculated, calculates it and stores the result, and can later
 * correct a card's last row. walkCards is the shared core: it only reads, and fills a CardWalk
 * that serves both the refusal checks and the writing. Run makes that pass once before anything
 * changes and again inside its transaction, then writes the card rows, the account totals and last
 * the ledger operation, which is built from the stored totals. OpKodas in the totals ties them to
 * their operation, so deletion and correction can find it. Periods are zero-padded "yyyy.mm" text
 * and are compared as text.
 */
#include "fixedassets/depreciation_run.h"

#include "core/company_settings.h"
#include "core/ledger/closing_date.h"
#include "core/ledger/ledger_posting.h"
#include "core/rounding.h"
#include "core/text_helpers.h"
#include "core/work_progress.h"
#include "ddf/names.h"
#include "fixedassets/routines.h"
#include "fixedassets/sql_names.h"
#include "platform/db/date_text.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"

#include <QHash>
#include <QSet>

#include <cmath>
#include <map>
#include <vector>

namespace fixedassets {

namespace {


const char *const kDeletionLines[] = {"Bus panaikintas įrašas iš", "Didžiosios knygos.", "Naikinti įrašą?"};

// The caller supplies the first line, which tells the situations in CheckPeriod apart; the warning
// about the ledger and the question itself are the same each time.
QStringList deletionQuestion(const char *first) {
    QStringList lines{QString::fromUtf8(first)};
    for (const char *l : kDeletionLines) lines << QString::fromUtf8(l);
    return lines;
}

RunMessage message(int kind, const QStringList &lines, const QString &separator = QStringLiteral("\r\n")) {
    RunMessage m;
    m.kind = kind;
    m.lines = lines;
    m.separator = separator;
    return m;
}


}  // namespace

// What one pass over the cards yields, held in memory so that a refused or cancelled run has
// nothing of it to undo. The maps merge cards that share accounts, date and department, and keep a
// fixed order for writing.
struct DepreciationRun::CardWalk {
    struct Row {
        QString invNr;
        double amount = 0;
        double total = 0;
    };
    std::vector<Row> rows;
    std::map<TotalKey, double> credits;
    std::map<TotalKey, double> debits;
    QStringList missingClasses;
    // The cards of each class without the accounts the posting needs.
    std::map<QString, QStringList> classesWithoutAccounts;
    // Set when a card was really calculated. Conserved cards add rows without setting it, so a
    // period with nothing else gets rows but no ledger operation.
    bool computed = false;
    bool cancelled = false;
};

DepreciationRun::DepreciationRun(const QString &folder, const FixedAssetSettings &settings)
    : folder_(folder), settings_(settings) {
    // The coefficient is brought to 4 decimals once, here, so that each later walk calculates with
    // the same value.
    settings_.RIDAKOEF = core::RoundReal(4, settings_.RIDAKOEF);
    openingDate_ = DetectOpeningBalanceDate();
}

// Takes the date of the first opening-balance card in inventory number order and lets it stand for
// the whole folder. Without such a card it returns the marker kNoOpeningBalance, which the callers
// compare against before using the text as a date.
QString DepreciationRun::DetectOpeningBalanceDate() const {
    using namespace ddf::AMORT;
    db::Query q(folder_);
    const Sql s{folder_};
    q.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = 1 ORDER BY %4 LIMIT 1")
                  .arg(L(KortData), s.table(table_), L(Likutis), s.key(table_, InvNr)));
    q.exec();
    if (q.eof()) return QString::fromUtf8(kNoOpeningBalance);
    return q.value(0).toString();
}

// In yearly mode the month given is ignored and the year is represented by December: 2024 and 3
// give "2024.12", in monthly mode "2024.03". The zero padding is what makes periods sort correctly
// as text.
QString DepreciationRun::periodOf(int year, int month) const {
    if (settings_.BUDGET) month = 12;
    return QStringLiteral("%1.%2").arg(year, 4, 10, QLatin1Char('0')).arg(month, 2, 10, QLatin1Char('0'));
}

RunMessage DepreciationRun::periodControlMessage(const QString &period, const QDate &today) const {
    // A month is compared with a full date. On 2024.05.17 the period "2024.05" is a prefix of
    // today's text and sorts before it, so the current month is allowed, while "2024.06" is
    // refused. A yearly period is therefore refused until December.
    if (period > db::dateToText(today))
        return message(2, {QStringLiteral("Negalima skaičiuoti nusidėvėjimo"), QStringLiteral("į ateitį ! ")});
    // The month of the opening balance itself is still allowed. An empty message means there is no
    // objection.
    if (openingDate_ != QString::fromUtf8(kNoOpeningBalance) && period < openingDate_.left(7))
        return message(2, {QStringLiteral("Negalima skaičiuoti."),
                           QStringLiteral("Likučiai suvesti ") + openingDate_ + QStringLiteral(" d.")});
    return {};
}

bool DepreciationRun::periodHasRows(const QString &period) const {
    using namespace ddf::ELEMENT;
    db::Query q(folder_);
    const Sql s{folder_};
    q.prepare(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = :p LIMIT 1").arg(s.table(table_), s.key(table_, SkaicData)));
    q.bind(QStringLiteral("p"), period);
    q.exec();
    return !q.eof();
}

// Looks at which neighbouring periods already have rows and either stops, asks whether to delete
// the earlier calculation, or returns the check without a message when the period is free. It
// writes nothing.
PeriodCheck DepreciationRun::CheckPeriod(const QString &period) const {
    PeriodCheck check;
    const auto stop = [&](int kind, const QStringList &lines, const QString &separator = QStringLiteral("\r\n")) {
        check.outcome = PeriodCheck::Outcome::Stop;
        check.message = message(kind, lines, separator);
        return check;
    };
    const auto ask = [&](const char *first) {
        check.outcome = PeriodCheck::Outcome::AskDeletion;
        check.message = message(1, deletionQuestion(first));
        return check;
    };
    const bool cur = periodHasRows(period);
    if (settings_.BUDGET) {
        // Yearly periods are twelve months apart, so the next one after "2024.12" is "2025.12".
        // The year before is not required here, unlike the previous month in monthly mode.
        const bool next = periodHasRows(QString::number(period.left(4).toInt() + 1) + QStringLiteral(".12"));
        if (cur && next)
            return stop(2, {QStringLiteral("Negalima skaičiuoti!"), QStringLiteral("Buvo skaičiuota vėliau.")},
                        QStringLiteral("\r"));
        if (cur) return ask("Jau skaičiavote šį laikotarpį!");
        return check;
    }

    const bool lik = openingDate_ != QString::fromUtf8(kNoOpeningBalance);
    // The month before the period, which must have been calculated already unless this is the
    // first calculation.
    const QString pp = periodBefore(period);
    // The cards in KortData order: the leading opening-balance cards give S,
    // the first other card K.
    QString s = lik ? openingDate_.left(7) : pp;
    // Stays empty when there is no ordinary card, and then never equals the period below.
    QString k;
    {
        using namespace ddf::AMORT;
        db::Table t(folder_, L(table_));
        t.open(db::OpenMode::ReadOnly);
        // The loop relies on this order: it stops at the first ordinary card, whose month is thus
        // the earliest among the ordinary cards.
        t.setIndex(QStringLiteral("byKortData"));
        bool leading = true;
        for (t.first(); !t.eof(); t.next()) {
            const bool balance = t.field(L(Likutis)).asBoolean();
            const QString month = t.field(L(KortData)).asString().left(7);
            if (balance && leading) {
                // Overwritten by each leading card, so it ends as the month of the last
                // opening-balance card before the first ordinary one.
                s = month;
            } else if (!balance) {
                leading = false;
                k = month;
                break;
            }
        }
    }
    db::Query q(folder_);
    const Sql sql{folder_};
    q.prepare(QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(sql.table(ddf::ELEMENT::table_)));
    q.exec();
    if (q.eof()) {
        // The first calculation ever.
        const QString e = lik ? period : pp;
        // With an opening balance the first period must be its month. Without one, and with no
        // opening-balance card leading, s still holds pp and equals e, so the first calculation
        // may start in any month.
        if (s == e) return check;
        if (s > e && lik)
            return stop(2, {QStringLiteral("Likučiai buvo suvesti"),
                            openingDate_ + QStringLiteral(" d.") + QStringLiteral("Skaičiuokite nuo ") +
                                openingDate_.left(7)});
        if (s > e) return stop(2, {QStringLiteral("Daiktai suvesti vėliau"), s + QStringLiteral(" mėn.")});
        return stop(2, {QStringLiteral("Daiktai suvesti anksčiau"), s + QStringLiteral(" mėn.")});
    }
    // The tests below depend on their order. With rows for 03, 04 and 05, a request for 05 ends in
    // the question, 04 is stopped because 05 exists, 06 is free, and 07 is stopped because 06 is
    // absent.
    const bool prev = periodHasRows(pp);
    const bool next = periodHasRows(periodAfter(period));
    const QStringList later{QStringLiteral("Negalite skaičiuoti šį mėnesį!"), QStringLiteral("Buvo skaičiuota vėliau.")};
    // Rows for this month but for neither neighbour mean it is the only one of the three
    // calculated. It has to be caught before the test for a missing previous month, which would
    // otherwise stop the recalculation of a first month.
    if (cur && lik && !prev && !next) return ask("Šį mėnesį jau skaičiavote!");
    if (cur && lik && next)
        return stop(4, {QStringLiteral("Negalima skaičiuoti šį mėnesį!"), QStringLiteral("Buvo skaičiuota vėliau.")});
    if (cur && !lik && !prev && !next) return ask("Skaičiavote šį mėnesį!");
    if (k == period && !lik && next) return stop(4, later);
    if (cur && !lik && next) return stop(4, later);
    if (!prev)
        return stop(2, {QStringLiteral("Negalite skaičiuoti šį mėnesį,"),
                        QStringLiteral("kadangi praeitą mėnesį neskaičiuota!"),
                        QStringLiteral("Suskaičiuokite praeitą mėnesį.")});
    if (next) return stop(2, later);
    // Here the previous month exists and the next does not, so this is the latest calculated month
    // and may be replaced.
    if (cur) return ask("Skaičiuoti šį mėnesį!");
    return check;
}

// Tells why a period's posting may not be touched: its depreciation operation is marked closed,
// the journal is closed, or both, in which case one message gives both reasons. Empty when neither
// holds.
RunMessage DepreciationRun::closedPeriodMessage(const QString &period) const {
    using namespace ddf::Buh1;
    db::Query q(folder_);
    const Sql s{folder_};
    q.prepare(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = :t AND %3 >= :lo AND %3 <= :hi AND %4 = '1' LIMIT 1")
                  .arg(s.table(table_), s.key(table_, Dtip), s.key(table_, Rdata), L(Upoz)));
    q.bind(QStringLiteral("t"), kDepreciationDocumentType);
    q.bind(QStringLiteral("lo"), period + QStringLiteral(".01"));
    // The bounds are text, so ".31" serves for shorter months too: "2024.02.29" lies between
    // "2024.02.01" and "2024.02.31".
    q.bind(QStringLiteral("hi"), period + QStringLiteral(".31"));
    q.exec();
    const bool operationClosed = !q.eof();
    // The month is closed when it begins before the closing date.
    const QString closing = core::journalClosedBefore(period);
    const bool journalClosed = !closing.isEmpty();
    if (!operationClosed && !journalClosed) return {};
    QStringList lines;
    if (journalClosed)
        lines << QStringLiteral("Operacijų žurnalas uždarytas") << QStringLiteral("iki ") + closing + QStringLiteral(" d.");
    if (operationClosed) lines << QStringLiteral("Operacija uždaryta!");
    lines << QStringLiteral("Skaičiavimas neįmanomas.");
    return message(4, lines);
}

// A yearly run is dated the last day of the year, a monthly one the last day of its month.
QString DepreciationRun::proposedLedgerDate(const QString &period) const {
    if (settings_.BUDGET) return period.left(4) + QStringLiteral(".12.31");
    return lastDayOfPeriod(period);
}

bool DepreciationRun::ledgerDateAllowed(const QString &period, const QString &date) {
    // The length test demands the full padded form, because the date is later compared and
    // searched as text. The month must be the period's own, since deletion and correction look for
    // the totals by a range over that month; in yearly mode this leaves the dates of December.
    return date.size() == 10 && db::textToDate(date).isValid() && date.left(7) == period;
}

QString DepreciationRun::operationComment(const QString &period) const {
    if (settings_.BUDGET)
        return QStringLiteral(" Ilg. turto nusidėvėjimo už ") + period.left(4) + QStringLiteral(" m. paskaičiavimas.");
    return QStringLiteral(" Ilg. turto nusidėvėjimo už ") + period + QStringLiteral(" paskaičiavimas.");
}

// Collects what the calculation needs into hashes keyed by inventory number, then goes over the
// card table once, so there are no queries per card. It writes nothing; results go to walk.
// earlierDeleted tells it to behave as if the period's rows were gone, whether or not they have
// been deleted yet.
void DepreciationRun::walkCards(const QString &period, const QString &ledgerDate, bool earlierDeleted,
                                bool useDepartments, core::WorkProgress *progress, CardWalk &walk) const {
    const Sql s{folder_};
    db::Query q(folder_);
    // The classes' accounts.
    QHash<QString, ClassAccounts> classes;
    {
        using namespace ddf::klases;
        q.exec(QStringLiteral("SELECT %1, %2, %3 FROM %4").arg(L(klaseid), L(NusdSask), L(SandSask), s.table(table_)));
        for (; !q.eof(); q.next())
            classes.insert(q.value(0).toString(), {q.value(1).toString(), q.value(2).toString()});
    }
    // Each card's latest row other than the period's, its row of the year
    // before's December and whether it has a row of the period.
    QHash<QString, double> latest, yearEnd;
    QSet<QString> periodRows;
    {
        using namespace ddf::ELEMENT;
        const QString inv = s.key(table_, InvNr), sd = s.key(table_, SkaicData);
        // One pass over the primary index (InvNr;SkaicData).
        q.prepare(QStringLiteral("SELECT %1, MAX(%2), %3 FROM %4 WHERE %2 <> :p GROUP BY %5")
                      .arg(L(InvNr), s.primary(table_, SkaicData), L(AmIsViso), s.table(table_),
                           s.primary(table_, InvNr)));
        // The period's own rows are left out, so a recalculation does not carry in the very total
        // it is about to replace.
        q.bind(QStringLiteral("p"), period);
        q.exec();
        for (; !q.eof(); q.next()) latest.insert(q.value(0).toString(), q.value(2).toDouble());
        if (settings_.BUDGET) {
            q.prepare(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = :p").arg(L(InvNr), L(AmIsViso), s.table(table_), sd));
            // For "2024.12" this is "2023.12", the row that CarriedInDepreciation uses in yearly
            // mode.
            q.bind(QStringLiteral("p"), QString::number(period.left(4).toInt() - 1) + QStringLiteral(".12"));
            q.exec();
            for (; !q.eof(); q.next()) yearEnd.insert(q.value(0).toString(), q.value(1).toDouble());
        }
        // When the earlier calculation is to be replaced the set stays empty. postingRefusal walks
        // before the deletion, and with the old rows in the set CardQualifies would turn those
        // cards away and their missing accounts would go unnoticed.
        if (!earlierDeleted) {
            q.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :p").arg(inv, s.table(table_), sd));
            q.bind(QStringLiteral("p"), period);
            q.exec();
            for (; !q.eof(); q.next()) periodRows.insert(q.value(0).toString());
        }
    }
    QHash<QString, double> changes, kms;
    {
        using namespace ddf::ITverte;
        q.prepare(QStringLiteral("SELECT %1, SUM(%2) FROM %3 WHERE %4 < :d GROUP BY %5")
                      .arg(L(InvNr), L(Suma), s.table(table_), L(Data), s.primary(table_, InvNr)));
        // A value change dated inside the period counts from the next one: for "2024.05" a change
        // on 2024.04.30 is included and one on 2024.05.01 is not. In yearly mode the limit is the
        // first of December.
        q.bind(QStringLiteral("d"), period + QStringLiteral(".01"));
        q.exec();
        for (; !q.eof(); q.next()) changes.insert(q.value(0).toString(), q.value(1).toDouble());
    }
    {
        using namespace ddf::ITRida;
        q.prepare(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = :p").arg(L(InvNr), L(Km), s.table(table_), L(Periodas)));
        q.bind(QStringLiteral("p"), period);
        q.exec();
        for (; !q.eof(); q.next()) kms.insert(q.value(0).toString(), q.value(1).toDouble());
    }

    DepreciationContext context;
    context.period = period;
    context.ledgerDate = ledgerDate;
    context.openingBalanceDate = openingDate_;
    context.useDepartments = useDepartments;
    context.yearly = settings_.BUDGET;
    // Any code other than "P" makes the calculation read AmNorma as a life in years instead of a
    // yearly percentage.
    context.normInYears = settings_.CALCMODE != QLatin1String("P");
    context.mileageCoefficient = settings_.RIDAKOEF;
    context.roundToWhole = settings_.APVALINIMAS;

    using namespace ddf::AMORT;
    db::Table t(folder_, L(table_));
    t.open(db::OpenMode::ReadOnly);
    core::WorkProgressScope scope(progress, QStringLiteral("Vyksta nusidėvėjimo skaičiavimas..."), t.recordCount());
    // The fields are looked up once before the loop; they read the record on which the table
    // currently stands.
    const db::Field fInv = t.field(L(InvNr)), fValue = t.field(L(PradVerte)), fInitial = t.field(L(PradNusdv)),
                    fPending = t.field(L(PaktData)), fNorm = t.field(L(AmNorma)), fBalance = t.field(L(Likutis)),
                    fCardDate = t.field(L(KortData)), fStart = t.field(L(EksplData)), fEnd = t.field(L(LikvData)),
                    fSalvage = t.field(L(LikvVerte)), fDept = t.field(L(Padal)), fClass = t.field(L(Klase)),
                    fMethod = t.field(L(SkaicMetodas)), fState = t.field(L(Stovis)), fWrittenOff = t.field(L(NursData)),
                    fSold = t.field(L(PardData));
    qint64 n = 0;
    for (t.first(); !t.eof(); t.next()) {
        if (scope.stepAndCancelled(++n)) {
            // The walk is incomplete at this point, so the flag must be tested before its rows or
            // totals are used.
            walk.cancelled = true;
            return;
        }
        DepreciationCard c;
        c.InvNr = fInv.asString();
        c.PradVerte = fValue.asFloat();
        c.PradNusdv = fInitial.asFloat();
        c.PaktData = fPending.asString();
        c.AmNorma = fNorm.asFloat();
        c.Likutis = fBalance.asBoolean();
        c.KortData = fCardDate.asString();
        c.EksplData = fStart.asString();
        c.LikvData = fEnd.asString();
        c.LikvVerte = fSalvage.asFloat();
        c.Padal = int(fDept.asInteger());
        c.Klase = fClass.asString();
        // A method of 0 counts as straight line. The first walk of a run comes before the
        // statement that stores 1 for such cards, so both walks treat them alike.
        c.SkaicMetodas = fMethod.asInteger() == 0 ? int(MethodStraightLine) : int(fMethod.asInteger());
        DepreciationRows rows;
        rows.hasPeriodRow = periodRows.contains(c.InvNr);
        // The optional stays empty when there is no earlier row. That differs from a stored total
        // of 0: without a row the card starts from PradNusdv, with one it starts from 0.
        if (latest.contains(c.InvNr)) rows.latestAccumulated = latest.value(c.InvNr);
        if (yearEnd.contains(c.InvNr)) rows.previousYearAccumulated = yearEnd.value(c.InvNr);
        // A card absent from these hashes gets 0, so it has no value change and, by the mileage
        // method, no amount.
        rows.valueChangesBefore = changes.value(c.InvNr);
        rows.km = kms.value(c.InvNr);

        bool calculate = false;
        const int state = int(fState.asInteger());
        switch (state) {
        case StateInUse:
        case StateFutureExpense:
            calculate = true;
            break;
        case StateConserved:
            // A conserved card bypasses CardQualifies, so an existing row of the period has to be
            // tested here to avoid a second one.
            if (!rows.hasPeriodRow) {
                // Carried forward with a zero amount and no totals.
                const double carried = roundAmount(rows.latestAccumulated ? *rows.latestAccumulated : c.PradNusdv);
                // The row keeps the accumulated total going, so a later period finds it as the
                // card's latest.
                walk.rows.push_back({c.InvNr, 0, carried});
            }
            break;
        case StateWrittenOff:
        case StateSold: {
            const QString date = (state == StateWrittenOff ? fWrittenOff : fSold).asString();
            // In monthly mode the month of disposal still counts: a card sold on 2024.05.10 is
            // calculated for "2024.05" but not for "2024.06". In yearly mode the year of disposal
            // does not count. A card without the date is not calculated in either mode.
            calculate = settings_.BUDGET ? date.left(4).toInt() > period.left(4).toInt() : date.left(7) >= period;
            break;
        }
        default:
            break;
        }
        if (!calculate) continue;
        const auto cls = classes.constFind(c.Klase);
        const bool known = !c.Klase.isEmpty() && cls != classes.constEnd();
        // A card of no known class is calculated with account "0" so that the walk goes on and
        // gathers the other such cards as well. It is listed in missingClasses below, and Run
        // refuses to write while that list has entries.
        const ClassAccounts accounts = known ? *cls : ClassAccounts{QStringLiteral("0"), QStringLiteral("0")};
        const CardDepreciation d = CalculateCardDepreciation(c, rows, accounts, context);
        if (!d.computed) continue;
        // A written-off card never put into service nor dated, with nothing
        // to depreciate, gets no row of 0.00.
        if (state == StateWrittenOff && c.EksplData.isEmpty() && c.KortData.isEmpty() && std::fabs(d.AmSuma) < 0.005)
            continue;
        // The walk notes the card and continues, so one message can name them together instead of
        // one card at a time.
        if (!known) walk.missingClasses << c.InvNr;
        else if (!accounts.complete()) walk.classesWithoutAccounts[c.Klase] << c.InvNr;
        walk.computed = true;
        walk.rows.push_back({c.InvNr, d.AmSuma, d.AmIsViso});
        // operator[] starts a new total at 0. Rounding after each addition keeps binary fractions
        // from piling up over many cards.
        double &credit = walk.credits[d.credit];
        credit = roundAmount(credit + d.AmSuma);
        double &debit = walk.debits[d.debit];
        debit = roundAmount(debit + d.AmSuma);
    }
}

// The ledger date and departments affect only the totals, which are dropped here, so the period's
// last day and false will do.
QStringList DepreciationRun::cardsWithoutClass(const QString &period, bool earlierDeleted) const {
    CardWalk walk;
    walkCards(period, lastDayOfPeriod(period), earlierDeleted, false, nullptr, walk);
    return walk.missingClasses;
}

// Turns the lists of a walk into one message: first the cards without a known class, then a line
// for each class that lacks accounts, in class order. An empty message means the cards can be
// posted.
RunMessage DepreciationRun::unpostableCards(const CardWalk &walk) {
    QStringList lines;
    if (!walk.missingClasses.isEmpty())
        lines << QStringLiteral("Kortelėms nenurodyta buhalterinė klasė: ") + core::ListedItems(walk.missingClasses);
    for (const auto &[klase, cards] : walk.classesWithoutAccounts) lines << classWithoutAccountsLine(klase, cards);
    return lines.isEmpty() ? RunMessage() : message(2, lines);
}

// A trial pass that leaves the database as it is. earlierDeleted must match what the run will do,
// or the trial would examine a different set of cards.
RunMessage DepreciationRun::postingRefusal(const QString &period, bool earlierDeleted) const {
    CardWalk walk;
    walkCards(period, lastDayOfPeriod(period), earlierDeleted, false, nullptr, walk);
    return unpostableCards(walk);
}

// Removes the period's card rows, its account totals and the ledger operations those totals name.
// It opens no transaction itself: Run calls it inside its own, so a later refusal or cancel brings
// everything back.
void DepreciationRun::DeletePeriodDepreciation(const QString &period) {
    const Sql s{folder_};
    db::Query q(folder_);
    q.prepare(QStringLiteral("DELETE FROM %1 WHERE %2 = :p")
                  .arg(s.table(ddf::ELEMENT::table_), s.key(ddf::ELEMENT::table_, ddf::ELEMENT::SkaicData)));
    q.bind(QStringLiteral("p"), period);
    q.exec();
    using namespace ddf::ITSASKBH;
    const QString where = QStringLiteral("WHERE %1 >= :lo AND %1 <= :hi").arg(s.key(table_, Data));
    const auto bindMonth = [&] {
        // The bounds enclose every day of the month as text, whatever ledger date was chosen:
        // "2024.05.31" lies between "2024.05.00" and "2024.05.99".
        q.bind(QStringLiteral("lo"), period + QStringLiteral(".00"));
        q.bind(QStringLiteral("hi"), period + QStringLiteral(".99"));
    };
    // The operation numbers are known from these totals, so they must be read before the totals
    // are deleted. There may be several when the month holds totals of different operations.
    q.prepare(QStringLiteral("SELECT DISTINCT %1 FROM %2 %3").arg(L(OpKodas), s.table(table_), where));
    bindMonth();
    q.exec();
    QList<int> operations;
    for (; !q.eof(); q.next())
        if (!q.value(0).isNull()) operations << q.value(0).toInt();
    q.prepare(QStringLiteral("DELETE FROM %1 %2").arg(s.table(table_), where));
    bindMonth();
    q.exec();
    core::LedgerPosting posting(folder_);
    for (int number : operations) posting.RemoveOperation(kDepreciationDocumentType, number);
}

// Builds the operation from the totals stored for the ledger date, not from the walk, so it has to
// run after Run has written them. A total that already stood under that date is therefore included
// in the new operation.
void DepreciationRun::WriteDepreciationOperation(const QString &period, const QString &ledgerDate, int number) {
    using namespace ddf::ITSASKBH;
    const Sql s{folder_};
    db::Query q(folder_);
    // The first arg call fills %1 to %9 and the second %10 and %11. The sort follows the key of
    // the totals, so the lines come out in a fixed order.
    q.prepare(QStringLiteral("SELECT %1, %2, %3, %4, %5 FROM %6 WHERE %7 = :d ORDER BY %8, %9, %10, %11")
                  .arg(L(SaskID), L(KorespSask), L(Padal), L(Debetas), L(Kreditas), s.table(table_),
                       s.key(table_, Data), s.primary(table_, SaskID), s.primary(table_, KorespSask))
                  .arg(s.primary(table_, Data), s.primary(table_, Padal)));
    q.bind(QStringLiteral("d"), ledgerDate);
    q.exec();
    QList<core::OperationLine> lines;
    for (; !q.eof(); q.next()) {
        core::OperationLine l;
        l.Bsask = q.value(0).toString();
        l.Pkodas = QString::number(q.value(2).toInt());
        // The side is told by which column is filled: Run sets one of them on insert, so a total
        // with a null Debetas is a credit. A debit total of 150.00 becomes a line with Sapoz 1, a
        // credit total one with Sapoz 2.
        const bool debit = !q.value(3).isNull();
        l.Sapoz = debit ? 1 : 2;
        l.Suma = roundAmount(debit ? q.value(3).toDouble() : q.value(4).toDouble());
        // A credit line names the expense account here. ChangeLastDepreciation recognises the line
        // by it later, and a debit line by its being empty.
        if (!debit) l.Tekstas = q.value(1).toString();
        lines << l;
    }
    core::OperationHeader header;
    header.Dtip = kDepreciationDocumentType;
    header.Dnum = number;
    header.Odata = ledgerDate;
    header.Rdata = ledgerDate;
    header.Koment = operationComment(period);
    core::LedgerPosting posting(folder_);
    posting.ReplaceOperation(header, lines, core::HeaderFields::Posting);
}

// The order of the steps matters: refusal, closed period, deletion, second walk, card rows,
// totals, operation, commit. Each return before the commit gives up what was changed up to then.
RunResult DepreciationRun::Run(const RunRequest &request, core::WorkProgress *progress) {
    RunResult result;
    const QString &P = request.period;
    const QString &D = request.ledgerDate;
    // Cards the run could not post stop it before anything is written.
    result.message = postingRefusal(P, request.deleteEarlier);
    if (!result.message.isEmpty()) {
        result.outcome = RunResult::Outcome::MissingClasses;
        return result;
    }
    db::Transaction tx;
    if (request.deleteEarlier) {
        // Deleting takes entries out of the ledger, so the closed period has to be ruled out
        // first.
        result.message = closedPeriodMessage(P);
        if (!result.message.isEmpty()) {
            result.outcome = RunResult::Outcome::ClosedJournal;
            return result;
        }
        DeletePeriodDepreciation(P);
    }
    const Sql s{folder_};
    db::Query q(folder_);
    {
        using namespace ddf::AMORT;
        // Stores the method that walkCards assumes for such cards, so the card agrees with the
        // calculated row. It belongs to the transaction and is undone with it.
        q.exec(QStringLiteral("UPDATE %1 SET %2 = 1 WHERE %2 IS NULL OR %2 = 0").arg(s.table(table_), L(SkaicMetodas)));
    }
    CardWalk walk;
    // Walks again because the first result may be out of date: the earlier rows may now be
    // deleted, and here the chosen ledger date and departments shape the totals. What is written
    // below comes from this walk.
    walkCards(P, D, request.deleteEarlier, request.useDepartments, progress, walk);
    if (walk.cancelled) {
        result.outcome = RunResult::Outcome::Cancelled;
        return result;  // rolled back
    }
    // Changed by another station since the check: rolled back.
    result.message = unpostableCards(walk);
    if (!result.message.isEmpty()) {
        result.outcome = RunResult::Outcome::MissingClasses;
        return result;
    }
    {
        using namespace ddf::Buh1;
        q.prepare(QStringLiteral("SELECT MAX(%1) FROM %2 WHERE %3 = :t")
                      .arg(s.key(table_, Dnum), s.table(table_), s.key(table_, Dtip)));
        q.bind(QStringLiteral("t"), kDepreciationDocumentType);
        q.exec();
        // MAX over no operations is null and reads as 0, so the first number is 1; after 41 comes
        // 42. The number is needed before the totals, which store it.
        result.operationNumber = q.value(0).toInt() + 1;
    }
    {
        using namespace ddf::ELEMENT;
        db::Table e(folder_, L(table_));
        e.open();
        // One row is reused for all records. The four fields set in the loop are overwritten each
        // time and the others stay null.
        QVariantList row(e.fieldCount());
        const int pInv = e.fieldPos(L(InvNr)), pPeriod = e.fieldPos(L(SkaicData)), pAmount = e.fieldPos(L(AmSuma)),
                  pTotal = e.fieldPos(L(AmIsViso));
        for (const CardWalk::Row &r : walk.rows) {
            row[pInv] = r.invNr;
            row[pPeriod] = P;
            row[pAmount] = roundAmount(r.amount);
            row[pTotal] = roundAmount(r.total);
            e.appendRecord(row);
        }
        result.rowsWritten = int(walk.rows.size());
    }
    {
        using namespace ddf::ITSASKBH;
        db::Table t(folder_, L(table_));
        t.open();
        // Adds an amount to the total with the same key or inserts a new one. A stored credit of
        // 100.00 and an amount of 25.50 give 125.50, and the total moves to the new operation
        // number, by which DeletePeriodDepreciation finds the operation later.
        const auto add = [&](const TotalKey &k, double amount, const char *side) {
            if (t.findKey({k.SaskID, k.KorespSask, k.Data, k.Padal})) {
                db::EditGuard g(t);
                db::Field f = t.field(L(side));
                f.setValue(roundAmount(f.asFloat() + amount));
                t.field(L(OpKodas)).setValue(result.operationNumber);
                g.post();
                return;
            }
            // Only the given side is set; the other stays unset, which is how
            // WriteDepreciationOperation tells a credit from a debit.
            db::EditGuard g(t, db::EditGuard::Start::Insert);
            t.field(L(SaskID)).setValue(k.SaskID);
            t.field(L(KorespSask)).setValue(k.KorespSask);
            t.field(L(Data)).setValue(k.Data);
            t.field(L(Padal)).setValue(k.Padal);
            t.field(L(side)).setValue(roundAmount(amount));
            t.field(L(OpKodas)).setValue(result.operationNumber);
            g.post();
        };
        // Credits and debits cannot fall on one record: a credit key carries the expense account
        // in KorespSask, a debit key has it empty, and cards without that account were refused
        // above.
        for (const auto &[k, amount] : walk.credits) add(k, amount, Kreditas);
        for (const auto &[k, amount] : walk.debits) add(k, amount, Debetas);
    }
    // Without a calculated card there are no totals to post. Rows carried forward for conserved
    // cards are still committed, but the outcome is not set to Written.
    if (walk.computed) {
        WriteDepreciationOperation(P, D, result.operationNumber);
        result.outcome = RunResult::Outcome::Written;
    }
    tx.commit();
    return result;
}

// Replaces the amount and accumulated total of the card's latest row and moves the period's
// account totals and ledger operation by the same difference. An empty message is returned on
// success and also when the card or its row is not found, in which case nothing is written.
RunMessage DepreciationRun::ChangeLastDepreciation(const QString &invNr, double newAmount, double newAccumulated,
                                                   bool useDepartments) {
    const Sql s{folder_};
    db::Transaction tx;
    db::Query q(folder_);
    QString klase;
    int department = 0;
    {
        using namespace ddf::AMORT;
        db::Table t(folder_, L(table_));
        t.open(db::OpenMode::ReadOnly);
        if (!t.findKey({invNr})) return {};
        klase = t.field(L(Klase)).asString();
        department = int(t.field(L(Padal)).asInteger());
    }
    ClassAccounts accounts{QStringLiteral("0"), QStringLiteral("0")};
    {
        using namespace ddf::klases;
        db::Table t(folder_, L(table_));
        t.open(db::OpenMode::ReadOnly);
        if (!klase.isEmpty() && t.findKey({klase}))
            accounts = {t.field(L(NusdSask)).asString(), t.field(L(SandSask)).asString()};
    }
    // The card's last row.
    QString period;
    double oldAmount = 0, oldAccumulated = 0;
    {
        using namespace ddf::ELEMENT;
        // Descending order with LIMIT 1 picks the card's latest period; older rows cannot be
        // changed here, as later ones build on their accumulated total.
        q.prepare(QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE %5 = :k ORDER BY %5 DESC, %6 DESC LIMIT 1")
                      .arg(L(SkaicData), L(AmSuma), L(AmIsViso), s.table(table_), s.primary(table_, InvNr),
                           s.primary(table_, SkaicData)));
        q.bind(QStringLiteral("k"), invNr);
        q.exec();
        if (q.eof()) return {};
        period = q.value(0).toString();
        oldAmount = q.value(1).toDouble();
        oldAccumulated = q.value(2).toDouble();
    }
    // Compares the amounts as text with two decimals, the precision in which they are stored, so
    // 10.001 and 10.00 count as equal and cause no new posting.
    if (QString::number(roundAmount(newAmount), 'f', 2) == QString::number(roundAmount(oldAmount), 'f', 2) &&
        QString::number(roundAmount(newAccumulated), 'f', 2) == QString::number(roundAmount(oldAccumulated), 'f', 2))
        return message(3, {QStringLiteral("Pradinės ir naujosios sumos sutampa !"),
                           QStringLiteral("Pakeitimai nebus įrašyti.")},
                       QStringLiteral("\r"));
    RunMessage closed = closedPeriodMessage(period);
    if (!closed.isEmpty()) return closed;
    // The totals and ledger lines may hold other cards too, so they are shifted rather than
    // replaced: going from 120 to 150 adds 30 to each, and a smaller amount gives a negative
    // shift.
    const double delta = newAmount - oldAmount;

    // The period's totals and its operation.
    using namespace ddf::ITSASKBH;
    db::Table totals(folder_, L(ddf::ITSASKBH::table_));
    totals.open();
    totals.setIndex(L(Data));
    // Limits the walk to the period's month by text bounds, so the exact ledger date need not be
    // known.
    totals.setRange({period + QStringLiteral(".00")}, {period + QStringLiteral(".99")});
    int operation = 0;
    // The places are only noted during the walk. The changes wait until the operation is known to
    // exist, so a refusal comes before the first write.
    QList<db::Bookmark> credits, debits;
    for (totals.first(); !totals.eof(); totals.next()) {
        if (useDepartments && totals.field(L(Padal)).asInteger() != department) continue;
        // The first nonzero number found is taken as the period's operation.
        if (!operation) operation = int(totals.field(L(OpKodas)).asInteger());
        const QString account = totals.field(L(SaskID)).asString();
        const QString corresponding = totals.field(L(KorespSask)).asString();
        // Same pattern as the keys CalculateCardDepreciation builds: a credit has the expense
        // account as corresponding account, a debit has none.
        if (account == accounts.NusdSask && corresponding == accounts.SandSask) credits << totals.bookmark();
        else if (account == accounts.SandSask && corresponding.isEmpty()) debits << totals.bookmark();
    }
    bool exists = false;
    if (operation) {
        db::Table h(folder_, L(ddf::Buh1::table_));
        h.open(db::OpenMode::ReadOnly);
        exists = h.findKey({kDepreciationDocumentType, operation});
    }
    // Without the operation the row and the ledger would no longer agree, so the change is refused
    // as a whole.
    if (!exists)
        return message(4, {QStringLiteral("Nerasta laikotarpio ") + period + QStringLiteral(" nusidėvėjimo operacija."),
                           QStringLiteral("Pakeitimai nebus įrašyti.")});

    {
        using namespace ddf::ELEMENT;
        db::Table e(folder_, L(ddf::ELEMENT::table_));
        e.open();
        // Finds the record whose period was read above, within the same transaction.
        e.findKey({invNr, period});
        db::EditGuard g(e);
        e.field(L(AmSuma)).setValue(roundAmount(newAmount));
        e.field(L(AmIsViso)).setValue(roundAmount(newAccumulated));
        g.post();
    }
    const auto shift = [&](const QList<db::Bookmark> &marks, const char *side) {
        for (const db::Bookmark &b : marks) {
            totals.gotoBookmark(b);
            db::EditGuard g(totals);
            db::Field f = totals.field(L(side));
            f.setValue(roundAmount(f.asFloat() + delta));
            g.post();
        }
    };
    // Both sides move by the same difference, so debit and credit remain equal to each other as
    // before.
    shift(credits, Kreditas);
    shift(debits, Debetas);

    // The operation again with its changed lines, through the one posting path.
    core::OperationHeader header;
    header.Dtip = kDepreciationDocumentType;
    header.Dnum = operation;
    QList<core::OperationLine> lines;
    {
        db::Table h(folder_, L(ddf::Buh1::table_));
        h.open(db::OpenMode::ReadOnly);
        h.findKey({kDepreciationDocumentType, operation});
        // The dates, comment and document are read back from the stored operation, because
        // ReplaceOperation receives a complete header and not just the changes.
        header.Odata = h.field(L(ddf::Buh1::Odata)).asString();
        header.Rdata = h.field(L(ddf::Buh1::Rdata)).asString();
        header.Koment = h.field(L(ddf::Buh1::Koment)).asString();
        header.Dokumentas = h.field(L(ddf::Buh1::Dokumentas)).asString();
        using namespace ddf::buh2;
        db::Table l(folder_, L(ddf::buh2::table_));
        l.open(db::OpenMode::ReadOnly);
        // Equal lower and upper bounds select the lines of this one operation.
        l.setRange({kDepreciationDocumentType, operation}, {kDepreciationDocumentType, operation});
        for (l.first(); !l.eof(); l.next()) {
            core::OperationLine line;
            line.Sapoz = int(l.field(L(ddf::buh2::Sapoz)).asInteger());
            line.Bsask = l.field(L(ddf::buh2::Bsask)).asString();
            line.Tekstas = l.field(L(ddf::buh2::Tekstas)).asString();
            line.Pkodas = l.field(L(ddf::buh2::Pkodas)).asString();
            line.Rdata = l.field(L(ddf::buh2::Rdata)).asString();
            line.Suma = l.field(L(ddf::buh2::Suma)).asFloat();
            line.Projekt = l.field(L(ddf::buh2::Projekt)).asString();
            line.Objekt = l.field(L(ddf::buh2::Objekt)).asString();
            // With departments in use the line must also belong to the card's department, which
            // WriteDepreciationOperation stored as text in Pkodas.
            const bool ours = !useDepartments || line.Pkodas.toInt() == department;
            const bool creditLine = line.Sapoz == 2 && line.Bsask == accounts.NusdSask && line.Tekstas == accounts.SandSask;
            const bool debitLine = line.Sapoz == 1 && line.Bsask == accounts.SandSask && line.Tekstas.isEmpty();
            // A credit line of 1000.00 with a difference of 30 becomes 1030.00, in step with the
            // total shifted above.
            if (ours && (creditLine || debitLine)) line.Suma = roundAmount(line.Suma + delta);
            // Lines that do not match are passed on unchanged, since the operation is replaced
            // with exactly this list.
            lines << line;
        }
    }
    core::LedgerPosting posting(folder_);
    posting.ReplaceOperation(header, lines, core::HeaderFields::Card, true);
    tx.commit();
    return {};
}

}  // namespace fixedassets
