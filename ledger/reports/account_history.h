// The account history ("Sąskaitų istorija"): per account of a range its
// opening balance, the entries of the period with their operations, the
// period's turnovers and the closing balance; optionally daily totals, the
// corresponding account of every entry with the turnovers per corresponding
// account, or only summary accounts with the entries of their sub-accounts.
// Window-free: the computation, the grid's cells and the workbook sheet.
// Rows are held as small values and formatted when shown or printed.
#pragma once

#include "ledger/open_requests.h"
#include "ledger/reports/account_balances.h"
#include "ledger/reports/operation_pairing.h"
#include "ledger/work_progress.h"
#include "platform/forward.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

namespace ledger {

struct HistoryRow {
    enum class Kind : quint8 {
        Entry,         // an operation's lines of one side: number, date, document, comment, amount
        CorrEntry,     // the same with its corresponding account
        OpeningLine,   // "PRAD.LIKUTIS"
        DayTotal,      // "Iš viso : " + date
        Dash,          // the dash line
        AccountTitle,  // code and name between dash lines
        FooterDashes,  // the dashes over the footer's amounts
        PeriodTurnover,
        Opening,       // "Pradinis likutis :"
        Change,        // "Pokytis :"
        Closing,       // "Galutinis likutis :"
        CorrTitle,     // "Apyvartos pagal koresp.sąskaitas :"
        SummaryCorrTitle,
        CorrTurnover,  // a corresponding account's turnovers
        Empty,
    };
    Kind kind = Kind::Empty;
    bool group = false;  // a line of the group footer
    qint16 dtip = 0;
    qint32 dnum = 0;
    qint32 date = 0;  // yyyymmdd
    qint32 text = -1;  // an operation's texts, or an account's code and name (HistoryResult::texts)
    qint32 corr = -1;  // a CorrEntry's corresponding account (its code in HistoryResult::texts)
    double debit = 0, credit = 0;
};

struct HistoryResult {
    std::vector<HistoryRow> rows;
    // Texts the rows point to: (document, comment) of an operation, (code,
    // name) of an account.
    std::vector<std::pair<QString, QString>> texts;
    QString label1, label2, label3, label4;
    QString lastEntryDate;
    bool cancelled = false;
};

enum class HistoryMode { Plain, SummaryAccounts, Correspondents };
HistoryMode historyMode(const LedgerReportParams &p);

HistoryResult BuildAccountHistory(const LedgerReportParams &p, WorkProgress *progress = nullptr,
                                  const HistoryPairing &pairing = {});

QStringList accountHistoryTitles();
QString accountHistoryCell(const HistoryResult &result, const HistoryRow &row, int column);

inline constexpr char kHistoryWorkbook[] = "SIST";
void fillAccountHistorySheet(excel::Sheet &sheet, const HistoryResult &result, const QString &caption,
                             const QString &today);

}  // namespace ledger
