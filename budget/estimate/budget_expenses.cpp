/*
 * Turns accumulated month rows into a grid held in BudgetExpensesResult and hands that grid to the
 * window, an Excel sheet or a filled template. BuildBudgetExpenses finds the columns first and the
 * amounts after, so a stored amount carries a column index instead of a code. With all kinds asked
 * for, an item gets a header and a fixed layout of lines below it; with one kind it gets a single
 * row. RoundBudgetExpensesToThousands changes the result in place, and the outputs format by its
 * flag. They share one column numbering: code, name, groups, total.
 */
#include "budget/estimate/budget_expenses.h"

#include "budget/budget_names.h"
#include "budget/estimate/budget_accumulation.h"
#include "core/excel_handover.h"
#include "core/rounding.h"
#include "core/text_helpers.h"
#include "core/work_progress.h"
#include "ddf/names.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/excel/workbook.h"
#include "platform/excel/workbook_reader.h"
#include "tax/definitions/definition_lines.h"

#include <QHash>

#include <cmath>
#include <map>
#include <set>

namespace budget {

namespace {

namespace B = ddf::BiudzetSamata;


// The rows of an item, in their order: kinds 1 to 4, the overrun (5), the
// use of funds (a label, 6 here), the creditor debt (7) and "FIN 02" (8).
enum Line { Overrun = 5, FundsUse = 6, Fin02 = 8 };

// Stored kinds and derived lines share one numbering, so a single switch labels both; a number
// without a case gives a null label.
QString lineLabel(int line) {
    switch (line) {
    case kEstimate: return QStringLiteral("Samata");
    case kFinancing: return QStringLiteral("Gautas finansavimas");
    case kCashExpenses: return QStringLiteral("Kasinės išlaidos");
    case kActualExpenses: return QStringLiteral("Faktinės išlaidos");
    case Overrun: return QStringLiteral("Samatos viršijimas/ekonomija");
    case FundsUse: return QStringLiteral("Lėšų panaudojimo %");
    case kCreditorDebt: return QStringLiteral("Kreditorinis įsiskolinimas");
    case Fin02: return QStringLiteral("FIN 02");
    }
    return QString();
}

// Closes an item's block: BuildBudgetExpenses walks this list after the stored kinds and adds each
// line not yet written as a blank row.
const int kLineOrder[] = {kEstimate, kFinancing, kCashExpenses, kActualExpenses, Overrun, FundsUse, kCreditorDebt, Fin02};

// One accumulated row reduced to what the sums need. The group is an index into the result's
// groups, not a department or project code. The minus stays apart from the amount because the
// derived lines apply it to the financing only.
struct Stored {
    int kind;
    int group;
    double plain;   // DebLikutis - KreLikutis
    bool minus;
};

// Follows the same choice of decimals as the number format in WriteBudgetExpensesSheet.
QString amountText(double v, bool thousands) { return QString::number(v, 'f', thousands ? 1 : 2); }

}  // namespace

// Kind 0, or a number without a case, gives the bare caption.
QString BudgetExpensesCaption(int kind) {
    const QString caption = QStringLiteral("Biudžeto išlaidos");
    switch (kind) {
    case kEstimate: return caption + QStringLiteral(" - Samata");
    case kFinancing: return caption + QStringLiteral(" - Gautas finansavimas");
    case kCashExpenses: return caption + QStringLiteral(" - Kasinės išlaidos");
    case kActualExpenses: return caption + QStringLiteral(" - Faktinės išlaidos");
    case kCreditorDebt: return caption + QStringLiteral(" - Kreditorinis įsiskolinimas");
    }
    return caption;
}

// Reads the period's rows twice with the same filters, once for the columns and once for the
// amounts, then lays out the items. A missing definition returns early with a message and no
// groups or rows. A cancelled run returns no rows either, but keeps the groups and sets no
// message.
BudgetExpensesResult BuildBudgetExpenses(const BudgetExpensesParams &p, core::WorkProgress *progress) {
    BudgetExpensesResult r;
    r.caption = BudgetExpensesCaption(p.kind);
    r.byProjects = p.byProjects;
    const QString table = DefinitionTableOf(p.dataFolder, p.definition);
    if (table.isEmpty()) {
        r.message = MissingDefinition(p.definition).shownText();
        return r;
    }
    // The definition's items and names; a code kept twice counts once.
    QHash<QString, QString> names;
    // The first line of a code gives its name. The keys also decide which items are reported,
    // since a stored row whose item is not among them is skipped below.
    for (const tax::DefinitionLine &line :
         tax::ReadDefinitionLines(p.dataFolder, table, tax::DefinitionFamily::UserReports)) {
        const QString code = line.Kodas.trimmed();
        if (!code.isEmpty() && !names.contains(code)) names.insert(code, line.Tekstas);
    }

    const db::SqlTable b(p.dataFolder, l1(B::table_), QStringLiteral("b"));
    const QString group = b.field(l1(p.byProjects ? B::Projektas : B::Padalinys));
    // Both queries append these conditions. They open with WHERE, so a later condition has to
    // begin with AND, and binds must be added in the order of their question marks.
    core::SqlLines filters;
    // Months "yyyy.mm" order alike with or without regard to case, so the
    // month index serves the range.
    filters.lines << QStringLiteral(" WHERE %1 >= ? AND %1 <= ? AND %2 >= ? AND %2 <= ?")
                         .arg(b.key(l1(B::MetaiMenuo)), b.field(l1(B::MetaiMenuo)));
    // The first seven characters are the month, so a period from yyyy.03.15 to yyyy.05.10 takes in
    // the whole of months 03, 04 and 05.
    filters.binds << p.from.left(7) << p.to.left(7) << p.from.left(7) << p.to.left(7);
    core::AppendValueListCondition(QStringLiteral("b.Padalinys"), p.departments, QString(), &filters);
    core::AppendValueListCondition(QStringLiteral("b.Projektas"), p.projects, QString(), &filters);
    core::AppendValueListCondition(QStringLiteral("b.Istraipsnis"), p.items, QStringLiteral("'"), &filters);

    // The columns: every department (or project) of the period's rows.
    {
        db::Query q(p.dataFolder);
        core::SqlLines sql;
        // Rows without a department or project fall into group 0. Neither the kind nor the
        // definition's items narrow this query, so a column can stay empty in the finished report.
        sql.lines << QStringLiteral("SELECT DISTINCT coalesce(%1, 0) FROM %2").arg(group, b.from());
        core::AppendLines(&sql, filters);
        sql.lines << QStringLiteral(" ORDER BY 1");
        core::PrepareWithBinds(q, sql);
        q.exec();
        for (; !q.eof(); q.next()) r.groups << QString::number(q.value(0).toLongLong());
    }
    // Leads from a code back to its column. Both queries use the same filters and the same
    // coalesce to 0, which is what makes the lookup below find its group; a code not in the hash
    // would fall to column 0.
    QHash<qint64, int> column;
    for (int i = 0; i < r.groups.size(); ++i) column.insert(r.groups.at(i).toLongLong(), i);

    // The rows by item in code order.
    std::map<QString, std::vector<Stored>> byItem;
    {
        db::Query q(p.dataFolder);
        core::SqlLines sql;
        sql.lines << QStringLiteral("SELECT %1, %2, coalesce(%3, 0), coalesce(%4, 0) - coalesce(%5, 0), %6 FROM %7")
                         .arg(b.field(l1(B::Istraipsnis)), b.field(l1(B::Pozymis)), group,
                              b.field(l1(B::DebLikutis)), b.field(l1(B::KreLikutis)), b.field(l1(B::Minusas)),
                              b.from());
        core::AppendLines(&sql, filters);
        // Added after the shared filters so that its bind also comes last. The column query does
        // not have this condition.
        if (p.kind != 0) {
            sql.lines << QStringLiteral(" AND %1 = ?").arg(b.field(l1(B::Pozymis)));
            sql.binds << p.kind;
        }
        core::PrepareWithBinds(q, sql);
        q.exec();
        for (; !q.eof(); q.next()) {
            const QString item = q.value(0).toString().trimmed();
            if (!names.contains(item)) continue;
            byItem[item].push_back(
                Stored{q.value(1).toInt(), column.value(q.value(2).toLongLong()), q.value(3).toDouble(),
                       q.value(4).toBool()});
        }
    }

    core::WorkProgressScope scope(progress, progressCaption(), qint64(byItem.size()));
    qint64 done = 0;
    const size_t groups = size_t(r.groups.size());
    for (const auto &[item, stored] : byItem) {
        if (scope.stepAndCancelled(++done)) {
            r.rows.clear();
            return r;
        }
        // Per kind and group: the amounts with their minus; the derived
        // lines without it (the overrun) or with it on the financing only.
        std::map<int, std::vector<std::optional<double>>> sums;
        // An unset cell means that the group has no stored row and shows as blank, while a set
        // zero shows as 0.00.
        std::vector<std::optional<double>> overrun(groups), fin02(groups);
        for (const Stored &s : stored) {
            auto &cells = sums[s.kind];
            cells.resize(groups);
            const double signedAmount = s.minus ? -s.plain : s.plain;
            cells[size_t(s.group)] = cells[size_t(s.group)].value_or(0) + signedAmount;
            // Both derived cells are set for each stored row, whatever its kind, so a group with
            // nothing but actual expenses has 0 in them and not an unset cell.
            double &o = overrun[size_t(s.group)].emplace(overrun[size_t(s.group)].value_or(0));
            double &f = fin02[size_t(s.group)].emplace(fin02[size_t(s.group)].value_or(0));
            // With an estimate of 1000, cash expenses of 700 and a creditor debt of 200 the
            // overrun is 1000 - 700 - 200 = 100. With financing of 800, "FIN 02" is 800 - 700 =
            // 100.
            if (s.kind == kEstimate) o += s.plain;
            if (s.kind == kCashExpenses || s.kind == kCreditorDebt) o -= s.plain;
            if (s.kind == kFinancing) f += signedAmount;
            if (s.kind == kCashExpenses) f -= s.plain;
        }
        // Rounded after all additions, so rounding errors do not build up from row to row.
        for (auto *cells : {&overrun, &fin02})
            for (auto &c : *cells)
                if (c) c = core::RoundToDecimals(2, *c);
        BudgetExpensesRow head;
        head.code = item;
        head.name = names.value(item);
        // With one kind the item's only row holds both code and amounts. The query let through
        // that kind alone, so sums has its entry.
        if (p.kind != 0) {
            head.cells = sums[p.kind];
            head.cells.resize(groups);
            r.rows.push_back(std::move(head));
            continue;
        }
        // The header row keeps its cells vector empty and its total unset. Readers that fall back
        // to the total past the last cell therefore show nothing for it.
        head.header = true;
        r.rows.push_back(std::move(head));
        std::set<int> written;
        // Writes one line and records it in the set, which lets the loops below add missing lines
        // without doubling them. A null pointer gives a row of unset cells.
        const auto put = [&](int line, const std::vector<std::optional<double>> *cells) {
            BudgetExpensesRow row;
            row.name = lineLabel(line);
            if (cells) row.cells = *cells;
            row.cells.resize(groups);
            r.rows.push_back(std::move(row));
            written.insert(line);
        };
        // The map yields kinds in ascending order, and blank rows are put in for missing lines
        // below a kind before it is written. An item with only estimate and actual expenses gets
        // the estimate, blank financing, blank cash expenses, the actual expenses and then the
        // overrun; the walk over kLineOrder adds the use of funds, creditor debt and "FIN 02" as
        // blanks.
        for (const auto &[kind, cells] : sums) {
            for (int lower = kEstimate; lower < std::min(kind, int(kCreditorDebt)) && lower <= kActualExpenses; ++lower)
                if (!written.count(lower)) put(lower, nullptr);
            if (kind == kCreditorDebt && !written.count(FundsUse)) put(FundsUse, nullptr);
            put(kind, &cells);
            if (kind > kCashExpenses && !written.count(Overrun)) put(Overrun, &overrun);
            if (kind == kCreditorDebt) put(Fin02, &fin02);
        }
        for (int line : kLineOrder)
            if (!written.count(line)) put(line, nullptr);
    }
    // The total of each row's groups, shown when it is not nothing.
    for (BudgetExpensesRow &row : r.rows) {
        // The limit lies just under one cent: 50 and -50 leave the total unset, while 50 and
        // -49.99 give 0.01.
        double total = 0;
        for (const auto &c : row.cells) total += c.value_or(0);
        if (std::abs(total) > 0.009) row.total = core::RoundToDecimals(2, total);
    }
    return r;
}

// The division happens in place, so the flag must stop a second run from dividing again. Cells and
// total are rounded separately and need not add up: 140 and 140 become 0.1 and 0.1, while their
// total of 280 becomes 0.3.
void RoundBudgetExpensesToThousands(BudgetExpensesResult *r) {
    if (r->thousands) return;
    r->thousands = true;
    for (BudgetExpensesRow &row : r->rows) {
        for (auto &c : row.cells)
            if (c) c = core::RoundToDecimals(1, *c / 1000);
        if (row.total) row.total = core::RoundToDecimals(1, *row.total / 1000);
    }
}

// The list is three longer than the groups, which start at index 2; the total is last. The other
// functions here rely on these positions.
QStringList BudgetExpensesTitles(const BudgetExpensesResult &r) {
    QStringList t{QStringLiteral("     Kodai"), QStringLiteral("                           Išlaidų pavadinimas")};
    t << r.groups << QStringLiteral("Iš viso");
    return t;
}

// The column just past the last cell is the total. This works because rows with amounts are sized
// to the number of groups; a shorter vector would pull the total to the left.
QString BudgetExpensesCell(const BudgetExpensesResult &r, const BudgetExpensesRow &row, int column) {
    if (column == 0) return row.code;
    if (column == 1) return row.name;
    const size_t at = size_t(column - 2);
    if (at < row.cells.size()) return row.cells[at] ? amountText(*row.cells[at], r.thousands) : QString();
    if (at == row.cells.size()) return row.total ? amountText(*row.total, r.thousands) : QString();
    return QString();
}

void WriteBudgetExpensesSheet(excel::Sheet &sheet, const BudgetExpensesResult &r, const BudgetExpensesLabels &labels) {
    sheet.setColumnWidth(excel::Range(1, 1, 1, 26), 10);
    // Set after the range above, which includes column 2 and would otherwise overwrite this width.
    sheet.setColumnWidth(2, 30);
    sheet.setText(1, 1, labels.company);
    sheet.setText(2, 3, r.caption);
    sheet.setHorizontalAlignment(excel::Range(2, 3), excel::HorizontalAlignment::Right);
    sheet.setText(3, 1, labels.period);
    sheet.setText(4, 1, labels.project);
    sheet.setText(5, 1, labels.department);
    const QStringList titles = BudgetExpensesTitles(r);
    const auto left = [&sheet](int row, int column, const QString &text) {
        sheet.setText(row, column, text);
        sheet.setHorizontalAlignment(excel::Range(row, column), excel::HorizontalAlignment::Left);
    };
    left(6, 1, titles.at(0));
    left(6, 2, titles.at(1));
    // Titles count from 0 and sheet columns from 1, so the first group, title 2, stands in sheet
    // column 3.
    for (int c = 2; c < titles.size(); ++c) sheet.setText(6, c + 1, titles.at(c).trimmed());
    const QString format = r.thousands ? QStringLiteral("0.0") : QStringLiteral("0.00");
    int at = 7;
    for (const BudgetExpensesRow &row : r.rows) {
        left(at, 1, row.code);
        left(at, 2, row.name);
        for (int c = 2; c < titles.size(); ++c) {
            const size_t i = size_t(c - 2);
            const std::optional<double> v = i < row.cells.size() ? row.cells[i] : row.total;
            // An unset amount leaves its sheet cell unwritten instead of putting 0 there.
            if (!v) continue;
            sheet.setNumber(at, c + 1, *v);
            sheet.setNumberFormat(excel::Range(at, c + 1), format);
        }
        ++at;
    }
}

QString ExportBudgetExpensesToExcel(const BudgetExpensesResult &r, const BudgetExpensesLabels &labels) {
    excel::Workbook wb = core::StartExcel(QStringLiteral("Samata"));
    WriteBudgetExpensesSheet(wb.activeSheet(), r, labels);
    return core::FinishExcel(wb, QStringLiteral("SamatosIslaidos"));
}

// Gathers header texts and amounts as a list of cell values, placing the items by reading the
// template first, and writes them in one FillTemplate call. A bad address or a failed fill comes
// back as a message with ok false. An item whose code is not found in the sheet is passed over
// without a message.
BudgetExpensesCopy CopyBudgetExpensesToTemplate(const BudgetExpensesResult &r, const BudgetExpensesTemplate &t,
                                                const QDate &today) {
    BudgetExpensesCopy e;
    QString workbook, sheetName;
    if (!core::SplitTemplatePath(t.address, &workbook, &sheetName)) {
        e.message = QStringLiteral("Neteisingai nurodėte Excel adresą.");
        return e;
    }
    int startColumn = 1, startRow = 1;
    core::TemplateStartCell(t.corner, &startColumn, &startRow);
    excel::WorkbookCells book;
    try {
        book = excel::ReadWorkbook(workbook);
    } catch (const std::exception &) {
        // The filler below says why the workbook cannot be used.
    }
    // Points into book, which has to stay alive during the search. If the named sheet is not
    // there, the last sheet is searched; if no sheet was read, no item is placed.
    const excel::SheetCells *sheet = book.sheet(sheetName);
    if (!sheet && !book.sheets.isEmpty()) sheet = &book.sheets.last();

    // The grid columns taken: the groups, and the total unless left out.
    const int lastColumn = int(r.groups.size()) + 1 + (t.withTotal ? 1 : 0);
    // Grid column 2, the first group, lands on the start column: with start column 4, grid columns
    // 2 and 3 go to sheet columns 4 and 5. Code and name are not copied.
    const auto sheetColumn = [&](int c) { return c + startColumn - 2; };
    std::vector<excel::TemplateValue> values;
    // The header: a department's street (Gatve) or a project's name.
    {
        db::Query q(t.dataFolder);
        const db::SqlTable d(t.dataFolder, l1(ddf::Padal::table_), QStringLiteral("d"));
        const db::SqlTable pr(t.dataFolder, l1(ddf::projekt::table_), QStringLiteral("p"));
        q.exec(QStringLiteral("SELECT %1, %2 FROM %3").arg(d.field(l1(ddf::Padal::Kodas)),
                                                           d.field(l1(ddf::Padal::Gatve)), d.from()));
        // Filled completely before the same query object runs the next statement.
        QHash<qint64, QString> streets;
        for (; !q.eof(); q.next()) streets.insert(q.value(0).toLongLong(), q.value(1).toString());
        q.exec(QStringLiteral("SELECT %1, %2 FROM %3").arg(pr.field(l1(ddf::projekt::Kodas)),
                                                           pr.field(l1(ddf::projekt::Pavadinimas)), pr.from()));
        QHash<qint64, QString> projectNames;
        for (; !q.eof(); q.next()) projectNames.insert(q.value(0).toLongLong(), q.value(1).toString());
        const QStringList titles = BudgetExpensesTitles(r);
        for (int c = 2; c <= lastColumn; ++c) {
            // A group without an entry in the lookup keeps its code as heading. The total's title
            // is no number and stays as it is.
            const QString title = titles.at(c).trimmed();
            bool number = false;
            const qint64 code = title.toLongLong(&number);
            QString text = title;
            if (number && c - 2 < r.groups.size()) {
                const QHash<qint64, QString> &lookup = r.byProjects ? projectNames : streets;
                if (lookup.contains(code)) text = lookup.value(code);
            }
            excel::TemplateValue v{startRow, sheetColumn(c), {}};
            v.value.kind = excel::CellKind::Text;
            v.value.text = text;
            values.push_back(std::move(v));
        }
    }
    // The items' blocks of nine rows at their codes in column A.
    int searchFrom = startRow;
    for (size_t i = 0; i < r.rows.size();) {
        const BudgetExpensesRow &head = r.rows[i];
        if (head.code.isEmpty()) {
            ++i;
            continue;
        }
        // The item's rows: its header and the rows below it without a code.
        size_t end = i + 1;
        while (end < r.rows.size() && r.rows[end].code.isEmpty()) ++end;
        int found = 0;
        // The search only moves forward and stops after row 1000, so the template has to list the
        // codes in the report's order. Column A is read whatever the start column is.
        for (int row = searchFrom; sheet && row <= 1000; ++row)
            if (sheet->text(row, 1) == head.code) {
                found = row;
                break;
            }
        if (found) {
            for (size_t k = 0; i + k < end; ++k) {
                const int sheetRow = found + int(k);
                // A formula in the start column keeps the whole sheet row out, not just that one
                // cell.
                if (sheet && sheet->isFormula(sheetRow, startColumn)) continue;
                const BudgetExpensesRow &row = r.rows[i + k];
                for (int c = 2; c <= lastColumn; ++c) {
                    excel::TemplateValue v{sheetRow, sheetColumn(c), {}};
                    const size_t at = size_t(c - 2);
                    const std::optional<double> a = at < row.cells.size() ? row.cells[at] : row.total;
                    // An unset amount is still added to the list, with neither kind nor number
                    // assigned.
                    if (a) {
                        v.value.kind = excel::CellKind::Number;
                        v.value.number = *a;
                    }
                    values.push_back(std::move(v));
                }
            }
            // Goes on from the last row of the block just placed: nine rows found at row 12 end at
            // row 20, where the next search begins.
            searchFrom = found + int(end - i) - 1;
        }
        i = end;
    }
    const QString copy = core::TemplateCopyPath(t.workFolder, workbook, today);
    try {
        excel::FillTemplate(workbook, sheetName, values, copy);
    } catch (const excel::TemplateFillError &err) {
        e.message = QStringLiteral("Excel šablono %1 užpildyti nepavyko: %2").arg(workbook, err.reason());
        return e;
    }
    e.ok = true;
    e.copy = copy;
    e.message = QStringLiteral("Excel formavimas baigtas.");
    return e;
}

}  // namespace budget
