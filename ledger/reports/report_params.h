// The ledger report parameter window's rules, window-free: the reports it
// serves (name, help context, report window), the reading of its edits into
// ranges and of its boxes into the running report's switches.
#pragma once

#include "ledger/open_requests.h"

#include <QString>

namespace ledger {

inline constexpr char kJournalReport[] = "Bendrasis žurnalas";
inline constexpr char kHistoryReport[] = "Sąskaitų istorija";
inline constexpr char kGeneralLedgerReport[] = "Didžioji knyga";
inline constexpr char kBalanceReport[] = "Balansas";
inline constexpr char kProfitReport[] = "Pelnas (nuostolis)";
inline constexpr char kCostItemsReport[] = "Sąnaudų straipsniai";
inline constexpr char kBudgetLedgerReport[] = "Biudžet.įmonių Didžioji knyga";
inline constexpr char kCashOrdersReport[] = "Kasos išlaidų orderių sąrašas";
inline constexpr char kStockSumReport[] = "Atsargų suminė apyvarta";
inline constexpr char kStockQuantityReport[] = "Atsargų kiekinė apyvarta";

inline constexpr char kOpenUpperCode[] = "zzzzzzzzzzz";
inline constexpr int kOpenUpperNumber = 2147483640;

// The help context of the report's parameters (their section "Query" + it);
// 13025 for a name it does not know.
int reportHelpContext(const QString &caption);

// Edit2: codes and numbers, and for the general journal a typed journal
// prefix ("bz." .. "aa.", the last match in the table's order wins) that
// selects one journal. A missing upper end is the open end.
void parseMainRange(const QString &text, bool journal, LedgerReportParams *p);
// Edit4 (0..999999), Edit5 (0..99999) and, but for the general journal,
// Edit3 (0..2147483640, a lone number v gives v..v, a text that is no
// number the whole range).
void parseOtherRanges(const QString &edit3, const QString &edit4, const QString &edit5, bool journal,
                      LedgerReportParams *p);
// The running report's switches from its boxes and radio buttons.
void setReportSwitches(LedgerReportParams *p);
// The class of the report window the parameters open.
QString reportWindowClass(const LedgerReportParams &p);

// Everything of a run: the ranges from the edit texts (p->Edit) and the
// switches; the dates are the caller's (the period normalised before).
void completeReportParams(LedgerReportParams *p);

}  // namespace ledger
