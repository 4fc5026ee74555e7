/*
 * Lists the advance reports of a period from one SQL statement, turns them into grid rows in a
 * single pass, and can write those rows to an Excel sheet. The pass starts a new group when the
 * grouping value changes, so the statement has to sort by that value first. It also reads columns
 * by position, so the SELECT list and the reading loop must change together. The sheet is filled
 * from the finished rows without another query.
 */
#include "budget/advance/advance_journal.h"

#include "budget/budget_names.h"
#include "core/excel_handover.h"
#include "core/rounding.h"
#include "core/text_helpers.h"
#include "ddf/names.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/excel/workbook.h"

namespace budget {

namespace {

QString amountText(double v) { return QString::number(core::RoundToDecimals(2, v), 'f', 2); }

enum class Grouping { None, Person, Account };

// The label has to match exactly; an empty or unknown text means no grouping.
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
    // A literal NULL keeps the name column in place when nothing is joined, so the result has nine
    // columns in each grouping.
    QString names = QStringLiteral("NULL");
    QString join;
    if (g == Grouping::Person) {
        const db::SqlTable n(d, l1(ddf::asmenys::table_), QStringLiteral("n"));
        names = n.field(QStringLiteral("Pava"));
        join = QStringLiteral(" LEFT JOIN %1 ON %2").arg(n.from(), n.where(QStringLiteral("Kodas"), QStringLiteral("="), a.field(QStringLiteral("matats"))));
    } else if (g == Grouping::Account) {
        const db::SqlTable n(d, l1(ddf::SASK::table_), QStringLiteral("n"));
        names = n.field(QStringLiteral("SAPAV"));
        // A LEFT JOIN, so a report whose code is missing from the joined table still appears; its
        // group header then has no name.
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
    // The alias "a" is written out here and has to stay the one given to the table above.
    core::AppendValueListCondition(QStringLiteral("a.matats"), p.persons.trimmed(), QString(), &sql);
    core::AppendValueListCondition(QStringLiteral("a.bsask"), p.accounts.trimmed(), QStringLiteral("'"), &sql);
    QString order = QStringLiteral(" ORDER BY ");
    // Without the group field in front, reports of one person or account would not be adjacent and
    // would be split over several groups.
    if (g == Grouping::Person) order += a.field(QStringLiteral("matats")) + QStringLiteral(", ");
    if (g == Grouping::Account) order += a.field(QStringLiteral("bsask")) + QStringLiteral(", ");
    order += a.field(QStringLiteral("Nr")) + QStringLiteral(", ") + a.field(QStringLiteral("ApyskNr"));
    sql.lines << order;
    return sql;
}

}  // namespace

// In the short form, two reports of 10.00 and 15.50 in one group give a header, two rows and a
// total row of 25.50. The totals form gives one row holding the group's value, name and 25.50;
// without grouping it has no rows, just the total and count.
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
    // An index rather than a reference, because appending rows can move the list's storage. It is
    // meaningful while inGroup is true.
    int groupHeader = -1;
    // Does nothing while no group is open, which covers both the first group and a journal without
    // grouping.
    auto endGroup = [&](bool last) {
        if (!inGroup) return;
        if (shortForm) {
            AdvanceJournalLine t;
            t.Suma = amountText(groupTotal);
            r.rows << t;
            // The empty row separates two groups, so the last group gets none.
            if (!last) r.rows << AdvanceJournalLine{};
        } else {
            r.rows[groupHeader].Suma = amountText(groupTotal);
        }
        inGroup = false;
    };
    for (; !q.eof(); q.next()) {
        // Asked before the report is taken in, so the total and count agree with the reports
        // already handled.
        if (cancelled && cancelled()) {
            r.cancelled = true;
            break;
        }
        const QString person = q.value(3).toString();
        const QString account = q.value(5).toString();
        if (g != Grouping::None) {
            const QString value = g == Grouping::Person ? person : account;
            // The inGroup test matters for a first group with an empty value, which would
            // otherwise equal the initial groupValue and get no header.
            if (!inGroup || value != groupValue) {
                endGroup(false);
                AdvanceJournalLine h;
                h.Kodas = value;
                // The group's name comes from the joined table, while a report row shows the name
                // stored in the report itself.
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
        // Rounding after each addition keeps binary fractions from piling up over a long list.
        groupTotal = core::RoundToDecimals(2, groupTotal + sum);
        r.total = core::RoundToDecimals(2, r.total + sum);
        ++r.count;
    }
    endGroup(true);
    // A group left open by a cancel is closed as the last one.
    return r;
}

void WriteAdvanceJournalSheet(excel::Sheet &sheet, const AdvanceJournalResult &r, const AdvanceJournalHeading &h) {
    sheet.setText(1, 2, h.caption);
    sheet.setText(2, 1, h.period);
    sheet.setText(3, 1, QStringLiteral("Atskaitingas asmuo: ") + h.persons);
    sheet.setText(3, 5, QStringLiteral("Sąskaita: ") + h.accounts);
    const QStringList titles{QStringLiteral("Numeris"),    QStringLiteral("Data"), QStringLiteral("Kodas"),
                             QStringLiteral("Vardas, pavardė"), QStringLiteral("Komentaras"),
                             QStringLiteral("Suma"),       QStringLiteral("Bsask")};
    for (int c = 0; c < titles.size(); ++c) sheet.setText(4, c + 1, titles.at(c));
    sheet.setVerticalAlignment(excel::Range(4, 1, 4, 7), excel::VerticalAlignment::Center);
    sheet.setRowHeight(4, 25);
    sheet.setBorders(excel::Range(4, 1, 4, 7), excel::Outline | excel::InsideVertical);
    sheet.setBold(excel::Range(1, 1, 4, 7));
    int row = 5;
    for (const AdvanceJournalLine &l : r.rows) {
        sheet.setText(row, 1, l.Numeris);
        sheet.setText(row, 2, l.Data);
        sheet.setText(row, 3, l.Kodas);
        sheet.setText(row, 4, l.Pavarde);
        sheet.setText(row, 5, l.Komentaras);
        if (!l.Suma.trimmed().isEmpty()) {
            sheet.setNumber(row, 6, l.Suma.toDouble());
            sheet.setNumberFormat(excel::Range(row, 6), QStringLiteral("0.00"));
        }
        sheet.setText(row, 7, l.Bsask);
        ++row;
    }
    sheet.setColumnWidth(excel::Range(1, 1, 1, 3), 10);
    sheet.setColumnWidth(excel::Range(1, 4, 1, 5), 40);
    sheet.setColumnWidth(excel::Range(1, 6, 1, 7), 10);
}

// The sheet has to be filled before FinishExcel, which ends the work on the workbook and gives the
// returned path.
QString ExportAdvanceJournalToExcel(const AdvanceJournalResult &r, const AdvanceJournalHeading &h) {
    excel::Workbook wb = core::StartExcel(QStringLiteral("Avanso apyskaitos"));
    WriteAdvanceJournalSheet(wb.activeSheet(), r, h);
    return core::FinishExcel(wb, QStringLiteral("AvApysk"));
}

}  // namespace budget
