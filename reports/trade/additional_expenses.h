// The purchase additional expenses: the expense rows (pirkim6) of the
// confirmed purchase invoices of a period, filtered by the expense's client,
// the invoice's main supplier and the expense code, grouped by client or by
// expense. Window-free: parameters, computation, rows as values, the one
// formatting of a cell and the workbook.
#pragma once

#include "core/work_progress.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace trade {

inline constexpr char kExpensesCaption[] = "Pirkimų papildomos išlaidos";
inline constexpr char kExpensesQueryClass[] = "TfPapildIslUzkl";
inline constexpr char kExpensesReportClass[] = "TfPapildIslAtask";
inline constexpr int kExpensesHelpContext = 11112;

struct AdditionalExpensesParams {
    QString dataFolder;
    QString periodText, dateFrom, dateTo;  // yyyy.mm.dd
    int form = 0;                          // 0 "Trumpa", 1 "Galutinės sumos"
    QString grouping;                      // "", "Klientas", "Išlaida"
    bool supplierInvoiceNumber = true;     // "Pagal tiekėjo faktūros numerį"
    QString client, mainSupplier, expense; // the edits as typed
};

// A row of the grid (columns 0 date, 1 number, 2 code, 3 name, 4 amount, 5 VAT).
struct ExpenseRow {
    enum Kind { Empty, Line, Heading, GroupTotal, Total };
    Kind kind = Empty;
    QString date, number, code, name;
    std::optional<double> amount, vat;
};

struct AdditionalExpensesResult {
    QString caption;
    QString labelLaikotarpis, labelKlientas;
    std::vector<ExpenseRow> rows;
    double total = 0, totalVat = 0;
    bool cancelled = false;
};

QStringList additionalExpensesGroupings();
QStringList additionalExpensesTitles();
// A cell as the grid, printout and workbook read it, padded as the report pads.
QString additionalExpensesCell(const ExpenseRow &row, int column);

// Builds the report. Cancelled, it keeps the rows so far without the totals.
AdditionalExpensesResult BuildAdditionalExpenses(const AdditionalExpensesParams &p,
                                                 core::WorkProgress *progress = nullptr);

// StartExcel "Islaidos", the sheet, FinishExcel "PAPILDISL"; the file written, empty when none.
QString ExportAdditionalExpensesToExcel(const AdditionalExpensesResult &r, const QString &companyHeading);

}  // namespace trade
