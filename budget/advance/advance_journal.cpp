#include "budget/advance/advance_journal.h"

#include "budget/budget_names.h"
#include "core/rounding.h"
#include "core/text_helpers.h"
#include "ddf/names.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"

namespace budget {

namespace {

QString amountText(double v) { return QString::number(core::RoundToDecimals(2, v), 'f', 2); }

enum class Grouping { None, Person, Account };

Grouping groupingOf(const QString &text) {
    if (text == kGroupByPerson) return Grouping::Person;
    if (text == kGroupByAccount) return Grouping::Account;
    return Grouping::None;
}

core::SqlLines journalSql(const AdvanceJournalParams &p) {
    const QString d = p.dataFolder;
    const db::SqlTable a(d, l1(ddf::AvansAp1::table_), QStringLiteral("a"));
    const Grouping g = groupingOf(p.grouping);
    core::SqlLines sql;
    QString names = QStringLiteral("NULL");
    QString join;
    if (g == Grouping::Person) {
        const db::SqlTable n(d, l1(ddf::asmenys::table_), QStringLiteral("n"));
        names = n.field(QStringLiteral("Pava"));
        join = QStringLiteral(" LEFT JOIN %1 ON %2").arg(n.from(), n.where(QStringLiteral("Kodas"), QStringLiteral("="), a.field(QStringLiteral("matats"))));
    } else if (g == Grouping::Account) {
        const db::SqlTable n(d, l1(ddf::SASK::table_), QStringLiteral("n"));
        names = n.field(QStringLiteral("SAPAV"));
        join = QStringLiteral(" LEFT JOIN %1 ON %2").arg(n.from(), n.where(QStringLiteral("BSASK"), QStringLiteral("="), a.field(QStringLiteral("bsask"))));
    }
    sql.lines << QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8, %9 FROM %10%11 WHERE %12")
                     .arg(a.field(QStringLiteral("Nr")), a.field(QStringLiteral("ApyskNr")), a.field(QStringLiteral("DataIki")),
                          a.field(QStringLiteral("matats")), a.field(QStringLiteral("Pavarde")), a.field(QStringLiteral("bsask")),
                          a.field(QStringLiteral("Suma")), a.field(QStringLiteral("Komentaras")), names, a.from(), join,
                          a.between(QStringLiteral("DataIki"), QStringLiteral(":datap"), QStringLiteral(":datag")));
    // The two named dates come first in the text, so they hold the first two
    // places of the binds; the value lists' '?' follow them.
    sql.binds << p.dateFrom << p.dateTo;
    core::AppendValueListCondition(QStringLiteral("a.matats"), p.persons.trimmed(), QString(), &sql);
    core::AppendValueListCondition(QStringLiteral("a.bsask"), p.accounts.trimmed(), QStringLiteral("'"), &sql);
    QString order = QStringLiteral(" ORDER BY ");
    if (g == Grouping::Person) order += a.field(QStringLiteral("matats")) + QStringLiteral(", ");
    if (g == Grouping::Account) order += a.field(QStringLiteral("bsask")) + QStringLiteral(", ");
    order += a.field(QStringLiteral("Nr")) + QStringLiteral(", ") + a.field(QStringLiteral("ApyskNr"));
    sql.lines << order;
    return sql;
}

}  // namespace

AdvanceJournalResult BuildJournal(const AdvanceJournalParams &p, const std::function<bool()> &cancelled) {
    AdvanceJournalResult r;
    db::Query q(p.dataFolder);
    core::PrepareWithBinds(q, journalSql(p));
    q.exec();
    const Grouping g = groupingOf(p.grouping);
    const bool shortForm = p.form == 0;
    bool inGroup = false;
    QString groupValue;
    double groupTotal = 0;
    int groupHeader = -1;
    auto endGroup = [&](bool last) {
        if (!inGroup) return;
        if (shortForm) {
            AdvanceJournalLine t;
            t.Suma = amountText(groupTotal);
            r.rows << t;
            if (!last) r.rows << AdvanceJournalLine{};
        } else {
            r.rows[groupHeader].Suma = amountText(groupTotal);
        }
        inGroup = false;
    };
    for (; !q.eof(); q.next()) {
        if (cancelled && cancelled()) {
            r.cancelled = true;
            break;
        }
        const QString person = q.value(3).toString();
        const QString account = q.value(5).toString();
        if (g != Grouping::None) {
            const QString value = g == Grouping::Person ? person : account;
            if (!inGroup || value != groupValue) {
                endGroup(false);
                AdvanceJournalLine h;
                h.Kodas = value;
                h.Pavarde = q.value(8).toString();
                groupHeader = int(r.rows.size());
                r.rows << h;
                inGroup = true;
                groupValue = value;
                groupTotal = 0;
            }
        }
        const double sum = q.value(6).toDouble();
        if (shortForm) {
            AdvanceJournalLine l;
            l.Numeris = q.value(1).toString();
            l.Data = q.value(2).toString();
            l.Kodas = person;
            l.Pavarde = q.value(4).toString();
            l.Bsask = account;
            l.Suma = amountText(sum);
            l.Komentaras = q.value(7).toString();
            r.rows << l;
        }
        groupTotal = core::RoundToDecimals(2, groupTotal + sum);
        r.total = core::RoundToDecimals(2, r.total + sum);
        ++r.count;
    }
    endGroup(true);
    // A group left open by a cancel is closed as the last one.
    return r;
}

}  // namespace budget
