// The client debt summary's outputs: the "Suvestinė" workbook and the two
// CSV files, read from the summary table in its shown order.
#pragma once

#include "platform/forward.h"

#include <QString>

namespace debts {

class DebtSummary;

// The grid's columns as the window shows them (layout, balances, currency).
struct SummaryColumns {
    bool account = true;  // Saskaita (or the currency in currency mode)
    bool credit = true;   // the credit opening and closing (split balances)
};
SummaryColumns shownColumns(const DebtSummary &summary);

// Sheet "Suvestinė": head, titles in row 4, a line per table row from row 6.
void WriteSummarySheet(excel::Sheet &sheet, const DebtSummary &summary);
// The workbook "SUV"; the file written, empty when none was.
QString ExportSummaryToExcel(const DebtSummary &summary);

struct SummaryCsvContext {
    QString today;        // as the program writes dates
    QString companyText;  // the company's name and code
    QString baseSign;     // the base currency's symbol
    double euroRate = 3.4528;
    QChar decimalPoint = QLatin1Char('.');
};

// KlientoSkola.CSV in the folder (Windows-1257, CR LF); the full path.
// Throws std::runtime_error when the file cannot be written.
QString WriteSummaryCsv(const QString &folder, const DebtSummary &summary, const SummaryCsvContext &context);
// PirkejuSkolosEUR.CSV in the folder: the debts of one account in euro,
// a carry line per client for what stood before the period. Throws as above.
QString WriteEuroDebtCsv(const QString &folder, const DebtSummary &summary, double euroRate);

}  // namespace debts
