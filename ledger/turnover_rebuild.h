// The monthly turnovers (dkapm.db) built again from the entry lines
// (buh2.db), for books whose turnovers drifted from their lines.
#pragma once

#include "ledger/work_progress.h"

#include <QString>

namespace ledger {

inline constexpr char kRebuildCaption[] = "Prašom palaukti - skaičiuoju...";

struct RebuildResult {
    bool cancelled = false;
    qint64 lines = 0;           // entry lines read
    qint64 linesRounded = 0;    // lines whose amount was written back to 2 decimals
    qint64 turnoverRows = 0;    // rows of dkapm.db afterwards
    qint64 linesWithoutKey = 0; // lines without account or date: no turnover row can hold them
};

// Empties dkapm.db and adds every entry line to the row of its account, month
// (the first seven characters of Rdata), department, project and object: side
// 1 to Dsuma, any other to Ksuma, each row rounded to 2 decimals after every
// addition. A line whose amount has more than 2 decimals is written back
// rounded, and its row adds that rounded amount, so that the turnovers equal
// the lines to the cent (and the order of the lines does not matter). All of it
// is one write transaction: other stations wait for its commit, and a cancel
// or an engine error leaves the turnovers and lines as they were. An empty
// folder follows the open database.
RebuildResult RecalculateLedgerBalances(WorkProgress *progress = nullptr,
                                        const QString &dataFolder = QString());

}  // namespace ledger
