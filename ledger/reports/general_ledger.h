// The general ledger ("Didžioji knyga"): per account of a range its opening
// balance, debit and credit turnovers and closing balance for a period, with
// the grand totals; summary accounts aggregated over their sub-accounts on
// request. Window-free: the computation, the grid's cells, the CSV file and
// the workbook sheet.
#pragma once

#include "ledger/open_requests.h"
#include "ledger/reports/account_balances.h"
#include "ledger/work_progress.h"
#include "platform/forward.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

namespace ledger {

struct GeneralLedgerRow {
    enum class Kind { Account, Own, Empty, DebitBalances, CreditBalances, Turnovers };
    Kind kind = Kind::Empty;
    QString code;  // as shown: "*24", "  24", "2410"
    QString name;
    double opening = 0, debit = 0, credit = 0, closing = 0;
};

struct GeneralLedgerResult {
    std::vector<GeneralLedgerRow> rows;
    // Label1 to Label6 of the window (index 1..6).
    QString label[7];
    bool cancelled = false;
};

GeneralLedgerResult BuildGeneralLedger(const LedgerReportParams &p, WorkProgress *progress = nullptr,
                                       BalanceSource source = BalanceSource::Turnovers);

// " Sąskaita", "Pavadinimas", "  Pradinis likutis", "          Debetas", ...
QStringList generalLedgerTitles();
// The grid's text of a cell (amounts padded to 13).
QString generalLedgerCell(const GeneralLedgerRow &row, int column);

// "Dknyga.CSV": the heading lines and one line per grid row, fields ended by
// ";", in Windows-1257 with CR LF; withEuro adds the closing balance in
// euros (divided by the rate, rounded to cents).
inline constexpr char kGeneralLedgerCsv[] = "Dknyga.CSV";
QByteArray generalLedgerCsv(const GeneralLedgerResult &result, const QString &caption, const QDate &today,
                            bool withEuro, double euroRate);

inline constexpr char kGeneralLedgerWorkbook[] = "DK";
// The general ledger sheets' head: the labels of A1..D5, today in A6 and the
// framed, bold title row 7 over columns A..lastColumn with their widths.
void fillLedgerSheetHead(excel::Sheet &sheet, const QString *label, const QString &caption, const QDate &today,
                         const QString &lastColumn);
void fillGeneralLedgerSheet(excel::Sheet &sheet, const GeneralLedgerResult &result, const QString &caption,
                            const QDate &today);

}  // namespace ledger
