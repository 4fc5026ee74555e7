// The budget expenses report ("Biudžeto išlaidos"): the accumulated months
// of BiudzetSamata.db set against the estimate, item by item for the items
// of the first user-report definition, one column per department or project
// and a total; for all kinds the overrun or saving and "FIN 02" derived per
// item and group. The rows are held by the window that asked for them.
#pragma once

#include "platform/excel/template_filler.h"
#include "core/forward.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class QDate;

namespace budget {

struct BudgetExpensesParams {
    QString dataFolder;
    QString from;  // the period's first day, yyyy.mm.dd
    QString to;    // its last day
    QString departments;  // value lists as typed
    QString projects;
    QString items;
    bool byProjects = false;  // RadioGroup1: columns per project, else per department
    int kind = 0;             // 0 all, else 1, 2, 3, 4 or 7
    QString definition;       // VartAtaskSamata E1
};

struct BudgetExpensesRow {
    QString code;  // the item's code on its first row
    QString name;  // the item's name, or the row's label
    bool header = false;  // drawn in bold
    std::vector<std::optional<double>> cells;  // per group
    std::optional<double> total;
};

struct BudgetExpensesResult {
    QString caption;         // "Biudžeto išlaidos" and the kind
    QStringList groups;      // the column titles: the departments or projects
    std::vector<BudgetExpensesRow> rows;
    bool byProjects = false; // the groups are projects
    bool thousands = false;  // the amounts are thousands ("0.0")
    QString message;         // why the report is empty (a missing definition)
};

// "Biudžeto išlaidos", with one kind " - Samata", ...
QString BudgetExpensesCaption(int kind);

// The report. Throws the engine's error when a table cannot be read, and
// std::invalid_argument for a value list that is no list.
BudgetExpensesResult BuildBudgetExpenses(const BudgetExpensesParams &params, core::WorkProgress *progress = nullptr);

// Every amount as thousands with one decimal; once only.
void RoundBudgetExpensesToThousands(BudgetExpensesResult *result);

// The window's head for the outputs.
struct BudgetExpensesLabels {
    QString company;
    QString period;
    QString project;
    QString department;
    QString item;
};

// The grid as the window shows it: the title row, then one line per row;
// column 0 the code, 1 the name, then the groups and "Iš viso".
QStringList BudgetExpensesTitles(const BudgetExpensesResult &r);
QString BudgetExpensesCell(const BudgetExpensesResult &r, const BudgetExpensesRow &row, int column);

void WriteBudgetExpensesSheet(excel::Sheet &sheet, const BudgetExpensesResult &r, const BudgetExpensesLabels &labels);
// The workbook "SamatosIslaidos" written and opened; the file.
QString ExportBudgetExpensesToExcel(const BudgetExpensesResult &r, const BudgetExpensesLabels &labels);

struct BudgetExpensesTemplate {
    QString address;      // Edit1: "workbook!sheet"
    QString corner;       // Edit2
    bool withTotal = false;  // CheckBox3 not ticked: the total column too
    QString dataFolder;   // the departments' and projects' names
    QString workFolder;
};
struct BudgetExpensesCopy {
    bool ok = false;
    QString copy;
    QString message;
};
// The header row of group names at the start cell and each item's nine rows
// at the row whose column A holds its code.
BudgetExpensesCopy CopyBudgetExpensesToTemplate(const BudgetExpensesResult &r, const BudgetExpensesTemplate &t,
                                                const QDate &today);

}  // namespace budget
