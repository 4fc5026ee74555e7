/*
 * Lists the operations of a period with their account lines and their debit and credit sums, as a
 * flat sequence of typed rows. BuildGeneralJournal makes the sequence from one ordered query: a
 * heading for each operation, its entries, optional totals, a blank row, and the grand totals at
 * the end. generalJournalCell turns a row and a column into text, and the sheet is filled through
 * it. TOpZurnContainer takes the same rows for printing but puts them into numbered slots, and
 * those numbers have to agree with the ones journalVariablesMenus offers.
 */
#include "ledger/reports/general_journal.h"

#include "core/rounding.h"
#include "ddf/names.h"
#include "ledger/operation_list.h"
#include "ledger/reports/report_table.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/excel/workbook.h"
#include "printforms/fillers.h"

#include <QSet>

#include <cmath>
#include <utility>

namespace ledger {

namespace {

using JKind = JournalRow::Kind;

// A small negative such as -0.001 rounds to minus zero, which would print as "-0.00"; the test
// against 0 replaces it with a plain zero.
QString journalSlotAmount(double v) {
    const double r = core::RoundToDecimals(2, v);
    return QString::number(r == 0 ? 0.0 : r, 'f', 2);
}

}  // namespace

QString journalHeadCaption() {
    return QStringLiteral("Oper. nr.           |  Komentaras                                                       | "
                          "Dokumentas |  Registr.data   |  Operac.data ");
}

// Describes the same five columns as journalHeadCaption: heading rows and entry rows put different
// things into one column, as generalJournalCell does.
QString journalEntryCaption() {
    return QStringLiteral("Sąskaita           | Pavadinimas                                                       |   "
                          "Padalinys   |      Debetas      |    Kreditas");
}

// An operation is known by the pair Dtip and Dnum, and the sums run along while the ordered rows
// come in. After a cancel the rows and grand sums cover the operations finished so far, and the
// closing grand rows are absent.
JournalResult BuildGeneralJournal(const LedgerReportParams &p, WorkProgress *reporter) {
    JournalResult res;
    res.dataFolder = p.dataFolder;
    res.caption = QStringLiteral("Bendrasis žurnalas");
    res.label1 = companyHeading();
    res.label2 = periodLabel(p.Edit[1]);
    res.label5 = p.Edit[2].isEmpty() ? QStringLiteral("Visos operacijos") : QStringLiteral("Operacijos : ") + p.Edit[2];
    res.withTotals = p.Switch2;
    const QString folder = p.dataFolder;
    const db::SqlTable h(folder, QLatin1String(ddf::Buh1::table_), QStringLiteral("h"));
    const db::SqlTable l(folder, QLatin1String(ddf::buh2::table_), QStringLiteral("l"));
    const db::SqlTable s(folder, QLatin1String(ddf::SASK::table_), QStringLiteral("s"));
    const auto hf = [&h](const char *f) { return h.field(QLatin1String(f)); };
    const auto lf = [&l](const char *f) { return l.field(QLatin1String(f)); };
    const bool byJournals = p.Switch3;
    // Both orders keep the lines of an operation together, which the change test in the loop
    // depends on. By journals, Dtip leads and the date follows; otherwise the date leads.
    const QString order = byJournals ? QStringLiteral("%1, %2, %3").arg(hf(ddf::Buh1::Dtip), h.key(QLatin1String(ddf::Buh1::Rdata)), hf(ddf::Buh1::Dnum))
                                     : QStringLiteral("%1, %2, %3").arg(h.key(QLatin1String(ddf::Buh1::Rdata)), hf(ddf::Buh1::Dtip), hf(ddf::Buh1::Dnum));
    // The place marks are filled in stages: an arg call with nine values takes the nine lowest
    // marks and the next call goes on from %10. The loop reads the values by position in this
    // select list, 0 to 13, so a column put in the middle shifts the later ones. The LEFT JOINs
    // keep an operation that has no lines and a line whose account is not in the chart.
    const QString sql =
        QStringLiteral("SELECT %1, %2, coalesce(%3, ''), coalesce(%4, ''), coalesce(%5, ''), coalesce(%6, ''), %7, %8, "
                       "%9, %10, coalesce(%11, 0), ")
            .arg(hf(ddf::Buh1::Dtip), hf(ddf::Buh1::Dnum), hf(ddf::Buh1::Rdata), hf(ddf::Buh1::Odata),
                 hf(ddf::Buh1::Koment), hf(ddf::Buh1::Dokumentas), lf(ddf::buh2::Bsask),
                 s.field(QLatin1String(ddf::SASK::SAPAV)), lf(ddf::buh2::Pkodas))
            .arg(lf(ddf::buh2::Sapoz), lf(ddf::buh2::Suma)) +
        QStringLiteral("coalesce(%1, ''), coalesce(%2, ''), %3 FROM %4 LEFT JOIN %5 ON %6 AND %7 LEFT JOIN %8 ON %9 "
                       "WHERE %10 AND %11 AND %12 ORDER BY %13, %14, %15, %16, %17, %18, %19")
            .arg(lf(ddf::buh2::Projekt), lf(ddf::buh2::Objekt), lf(ddf::buh2::Dtip), h.from(), l.from(),
                 l.where(QLatin1String(ddf::buh2::Dtip), QStringLiteral("="), hf(ddf::Buh1::Dtip)),
                 l.where(QLatin1String(ddf::buh2::Dnum), QStringLiteral("="), hf(ddf::Buh1::Dnum)), s.from(),
                 s.where(QLatin1String(ddf::SASK::BSASK), QStringLiteral("="), lf(ddf::buh2::Bsask)))
            .arg(h.between(QLatin1String(ddf::Buh1::Rdata), QStringLiteral(":f"), QStringLiteral(":t")),
                 h.between(QLatin1String(ddf::Buh1::Dtip), QStringLiteral(":j1"), QStringLiteral(":j2")),
                 h.between(QLatin1String(ddf::Buh1::Dnum), QStringLiteral(":n1"), QStringLiteral(":n2")), order,
                 lf(ddf::buh2::Sapoz), lf(ddf::buh2::Bsask), lf(ddf::buh2::Pkodas), lf(ddf::buh2::Tekstas))
            .arg(lf(ddf::buh2::Projekt), lf(ddf::buh2::Objekt));
    db::Query q(folder);
    q.prepare(sql);
    q.bind(QStringLiteral("f"), p.DateFrom);
    q.bind(QStringLiteral("t"), p.DateTo);
    q.bind(QStringLiteral("j1"), p.Range3From);
    q.bind(QStringLiteral("j2"), p.Range3To);
    q.bind(QStringLiteral("n1"), p.NumFrom);
    q.bind(QStringLiteral("n2"), p.NumTo);
    q.exec();
    WorkProgressScope progress(reporter, QStringLiteral("Prašom palaukti - skaičiuoju operacijas..."), 0);
    // -1 means that no operation is open yet; close returns at once on it, so the first heading
    // has no totals or blank row before it.
    int dtip = -1, dnum = -1;
    double debit = 0, credit = 0;
    qint64 operations = 0;
    // Ends the open operation, both when the next one begins and once after the loop. The grand
    // sums grow here and not line by line, so they hold finished operations only, with or without
    // the totals rows.
    const auto close = [&] {
        if (dtip < 0) return;
        if (res.withTotals) {
            JournalRow rule;
            rule.kind = JKind::Rule;
            res.rows.push_back(rule);
            JournalRow t;
            t.kind = JKind::Totals;
            t.debit = debit;
            t.credit = credit;
            // The sums are doubles, so they are compared with a margin: 0.1 + 0.2 against 0.3
            // passes, while a difference of 0.01 is marked.
            t.error = std::fabs(debit - credit) > 0.001;
            res.rows.push_back(t);
        }
        res.grandDebit += debit;
        res.grandCredit += credit;
        res.rows.push_back(JournalRow{});
    };
    for (; !q.eof(); q.next()) {
        const int t = q.value(0).toInt(), n = q.value(1).toInt();
        if (t != dtip || n != dnum) {
            close();
            // Progress counts operations, not lines. The previous operation is already closed here
            // and the new one has no rows yet, so stopping leaves none half listed.
            if (progress.stepAndCancelled(++operations)) {
                res.cancelled = true;
                return res;
            }
            dtip = t;
            dnum = n;
            debit = credit = 0;
            JournalRow head;
            head.kind = JKind::Heading;
            head.dtip = qint16(t);
            head.dnum = n;
            head.a = q.value(2).toString();
            head.b = q.value(3).toString();
            head.c = q.value(4).toString();
            head.d = q.value(5).toString();
            res.rows.push_back(head);
        }
        // Column 13 is the line's own Dtip, part of the join condition, so it is NULL just when
        // the join found no line.
        if (q.value(13).isNull()) continue;  // an operation without lines
        JournalRow e;
        e.kind = JKind::Entry;
        e.dtip = qint16(t);
        e.dnum = n;
        e.a = q.value(6).toString();
        e.b = q.value(7).toString();  // null when the account is not in the chart
        // Kept as a variant so that a missing department stays distinct from department 0;
        // generalJournalCell and Kopijuoti test it for null.
        e.department = q.value(8);
        // Sapoz 1 means debit and another value credit. The flag picks both the field of the row
        // and the running sum, so the two stay in step.
        e.debitSide = q.value(9).toInt() == 1;
        (e.debitSide ? e.debit : e.credit) = q.value(10).toDouble();
        (e.debitSide ? debit : credit) += q.value(10).toDouble();
        e.project = q.value(11).toString();
        e.object = q.value(12).toString();
        res.rows.push_back(e);
    }
    // The last operation has no successor to close it. The blank row added here and the two below
    // make three before the grand rule.
    close();
    res.rows.push_back(JournalRow{});
    res.rows.push_back(JournalRow{});
    JournalRow rule;
    rule.kind = JKind::GrandRule;
    res.rows.push_back(rule);
    JournalRow totals;
    totals.kind = JKind::GrandTotals;
    totals.debit = res.grandDebit;
    totals.credit = res.grandCredit;
    res.rows.push_back(totals);
    return res;
}

// A column that has no text for the row's kind ends in the empty string, so a caller can ask for
// all five columns of any row.
QString generalJournalCell(const JournalRow &r, int column) {
    switch (r.kind) {
    case JKind::Heading:
        switch (column) {
        case 0: return operationPrefix(r.dtip) + QString::number(r.dnum);
        case 1: return r.c;
        case 2: return r.d.isEmpty() ? QString::number(r.dnum) : r.d;
        // A date of ten characters, such as 2024.03.01, gets seven blanks in front.
        case 3: return r.a.rightJustified(17);
        case 4: return r.b.rightJustified(17);
        }
        break;
    case JKind::Entry:
        switch (column) {
        case 0: return r.a;
        case 1: return r.b;
        case 2: return QStringLiteral("     ") + (r.department.isNull() ? QString() : r.department.toString());
        // The amount appears on its own side and the other side stays blank, so a zero debit still
        // differs from a credit.
        case 3: return r.debitSide ? paddedAmount(r.debit, 13) : QString();
        case 4: return r.debitSide ? QString() : paddedAmount(r.credit, 13);
        }
        break;
    case JKind::Rule:
    case JKind::GrandRule: return column == 3 ? QString(29, u'-') : column == 4 ? QString(25, u'-') : QString();
    case JKind::Totals:
    case JKind::GrandTotals:
        // The error text takes the second column, and the two differing sums still appear beside
        // it.
        if (column == 1 && r.error) return QStringLiteral("****** K L A I D A ********");
        return column == 3 ? paddedAmount(r.debit, 13) : column == 4 ? paddedAmount(r.credit, 13) : QString();
    case JKind::Empty: break;
    }
    return QString();
}

// Rows 1 to 5 hold the headings and rows 6 and 7 the two title lines. Journal row i goes to sheet
// row 8 + i, blank rows included.
void fillGeneralJournalSheet(excel::Sheet &sheet, const JournalResult &res, const QString &today) {
    sheet.setText(1, 1, res.label1);
    sheet.setText(2, 2, res.caption);
    sheet.setHorizontalAlignment(excel::Range(2, 2), excel::HorizontalAlignment::Right);
    sheet.setText(3, 1, res.label5);
    sheet.setText(4, 1, res.label2);
    sheet.setText(5, 1, today);
    const char *const heads[] = {"Oper. Nr.", "Komentaras", "Dokumentas", "Registr.data", "Operac.data"};
    const char *const entries[] = {"Sąskaita", "Pavadinimas", "Padalinys", "Debetas", "Kreditas"};
    for (int c = 0; c < 5; ++c) {
        sheet.setText(6, c + 1, QString::fromUtf8(heads[c]));
        sheet.setText(7, c + 1, QString::fromUtf8(entries[c]));
    }
    const excel::Range head(QStringLiteral("A6:E7"));
    sheet.setVerticalAlignment(head, excel::VerticalAlignment::Center);
    sheet.setBorders(head, excel::AllEdges);
    sheet.setRowHeight(excel::Range(QStringLiteral("A6:A7")), 25);
    sheet.setBold(excel::Range(QStringLiteral("A1:E7")));
    int row = 8;
    for (const JournalRow &r : res.rows) {
        for (int c = 0; c < 5; ++c) {
            const QString text = generalJournalCell(r, c);
            if (c == 0) {
                // The leading apostrophe is the spreadsheet's mark for text, so an account such as
                // 0271 keeps its zero. An empty cell gets no apostrophe.
                sheet.setValue(row, 1, text.isEmpty() ? QString() : QStringLiteral("'") + text);
            } else {
                sheet.setValue(row, c + 1, text);
            }
            if (c < 2) sheet.setHorizontalAlignment(excel::Range(row, c + 1), excel::HorizontalAlignment::Left);
        }
        ++row;
    }
    sheet.setColumnWidth(1, 8);
    sheet.setColumnWidth(2, 40);
    sheet.setColumnWidth(3, 10);
    sheet.setColumnWidth(excel::Range(QStringLiteral("D:E")), 14);
}

// ---------------------------------------------------------------- container of type 86

TOpZurnContainer::TOpZurnContainer() : Container(Kind::Detail) {}

// A source of another type leaves the container as it was. Otherwise the rows are walked twice:
// once to gather the codes that need names, then to fill the print rows.
void TOpZurnContainer::Kopijuoti(const printforms::PrintSource *source) {
    const auto *r = dynamic_cast<const JournalResult *>(source);
    if (!r) return;
    printforms::SetCompanyVariables(*this);
    setSlot(60, r->caption);
    setSlot(61, r->label2);
    setSlot(62, r->label5);
    // Sets drop the repeats, so names are fetched with one call for each table and not for each
    // entry.
    QSet<int> departments, projects, objects;
    for (const JournalRow &row : r->rows) {
        if (row.kind != JKind::Entry) continue;
        if (!row.department.isNull()) departments << row.department.toInt();
        bool ok = false;
        // toInt sets ok anew on each call, so an empty or non-numeric code stays out of its set
        // without affecting the next one.
        if (const int p = row.project.toInt(&ok); ok) projects << p;
        if (const int o = row.object.toInt(&ok); ok) objects << o;
    }
    const auto deptNames = codeNames(r->dataFolder, QLatin1String(ddf::Padal::table_), departments);
    const auto projectNames = codeNames(r->dataFolder, QLatin1String(ddf::projekt::table_), projects);
    const auto objectNames = codeNames(r->dataFolder, QLatin1String(ddf::objekt::table_), objects);
    // Gives an empty name both for a code that is not a number and for one that has no name in the
    // table.
    const auto nameOf = [](const QHash<int, QString> &names, const QString &code) {
        bool ok = false;
        const int n = code.toInt(&ok);
        return ok ? names.value(n) : QString();
    };
    JKind previous = JKind::Empty;
    for (const JournalRow &row : r->rows) {
        // Holds the kind of the row before this one, so a run of blanks adds one print row: Entry,
        // Empty, Empty, Empty gives one. Starting from Empty means that a blank at the very top
        // would add none.
        const JKind kind = std::exchange(previous, row.kind);
        switch (row.kind) {
        case JKind::Heading: {
            printforms::TEilute &e = rows().AddRow();
            e.AddValue(69, operationPrefix(row.dtip) + QString::number(row.dnum));
            e.AddValue(70, row.a);
            e.AddValue(71, row.b);
            e.AddValue(72, row.c);
            e.AddValue(73, row.d);  // as stored: no number in its place
            break;
        }
        case JKind::Entry: {
            printforms::TEilute &e = rows().AddRow();
            e.AddValue(75, row.a);
            e.AddValue(76, row.b);
            const QString dept = row.department.isNull() ? QString() : row.department.toString();
            e.AddValue(74, dept);
            e.AddValue(87, nameOf(deptNames, dept));
            e.AddValue(86, row.project);
            e.AddValue(88, nameOf(projectNames, row.project));
            e.AddValue(81, row.object);
            e.AddValue(82, nameOf(objectNames, row.object));
            // One of slots 83 and 84 is filled for an entry; the other gets no value in that row.
            e.AddValue(row.debitSide ? 83 : 84, journalSlotAmount(row.debitSide ? row.debit : row.credit));
            break;
        }
        case JKind::Totals: {
            printforms::TEilute &e = rows().AddRow();
            // The asterisks tell an operation's totals from entry amounts, since both use slots 83
            // and 84.
            e.AddValue(83, QStringLiteral("***") + journalSlotAmount(row.debit));
            e.AddValue(84, QStringLiteral("***") + journalSlotAmount(row.credit));
            break;
        }
        case JKind::Empty:
            if (kind != JKind::Empty) rows().AddRow();  // the one after each operation
            break;
        case JKind::Rule:
        case JKind::GrandRule:
        // The grand sums make no print row; they go into slots 91 and 92 after the loop.
        case JKind::GrandTotals: break;
        }
    }
    setSlot(91, journalSlotAmount(r->grandDebit));
    setSlot(92, journalSlotAmount(r->grandCredit));
}

// Each number here is a slot that Kopijuoti fills, by setSlot for the header and by AddValue for
// the rows. Changing a number on one side alone would tie a caption to the wrong value or to none.
printforms::VariablesMenus journalVariablesMenus() {
    const auto item = [](const char *caption, int slot) {
        const QString c = QString::fromUtf8(caption);
        return printforms::VariableItem{c, c, slot};
    };
    printforms::VariablesMenus m;
    m.header = {item("Ataskaitos pavadinimas", 60), item("Laikotarpis", 61), item("Operacijos numeris", 62),
                item("Debeto suma iš viso", 91), item("Kredito suma iš viso", 92)};
    // Kopijuoti fills the company variables separately, through SetCompanyVariables.
    printforms::InsertSharedGroup(m.header, 0, printforms::SharedGroup::Company);
    m.rows = {item("Numeris", 69),          item("Registravimo data", 70),    item("Operacijos data", 71),
              item("Komentaras", 72),       item("Dokumentas", 73),           item("Sąskaita", 75),
              item("Sąskaitos pavadinimas", 76), item("Padalinys", 74),       item("Padalinio pavadimas", 87),
              item("Projektas", 86),        item("Projekto pavadinimas", 88), item("Objektas", 81),
              item("Objekto pavadinimas", 82), item("Debeto suma", 83),       item("Kredito suma", 84)};
    return m;
}

// Both registrations share one document type, which ties the menus to the container they describe.
// The factory makes a new container on each call, so rows from an earlier print do not carry over.
void registerJournalPrinting() {
    printforms::RegisterContainer(kJournalDocumentType, [] { return std::make_unique<TOpZurnContainer>(); });
    printforms::RegisterVariablesMenus(kJournalDocumentType, journalVariablesMenus());
}

}  // namespace ledger
