// The prepayment-invoice journal: the sales (parduz1.db) or purchase
// (pirkuz1.db) prepayment invoices of a period with the amount and the VAT,
// optionally grouped by client, client category or department with group
// totals. Window-free: the parameters its query window fills on "Gerai",
// the computation and its result.
#pragma once

#include "core/work_progress.h"
#include "reports/trade/journal_rows.h"

#include <QString>
#include <QStringList>

namespace trade {

// The groupings of the query window: (empty), "Klientas", "Kliento
// kategorija", "Padalinys".
QStringList prepaymentJournalGroupings();
inline constexpr char kPrepaymentJournalCaption[] = "Sąskaitų išankstiniam apmokėjimui žurnalas";

struct PrepaymentJournalParams {
    QString dataFolder;
    int mode = 1;    // 1 sales, 2 purchases
    int form = 0;    // 0 "Trumpa", 1 "Galutinės sumos"
    int status = 0;  // 0 confirmed, 1 unconfirmed, 2 all, 3 paid
    QString periodText, dateFrom, dateTo;
    QString grouping;
    int sortOrder = 0;  // 0 "Data", 1 "Numeris"
    QString client, category, department;
};

QString prepaymentJournalBadItem(const PrepaymentJournalParams &p);

JournalResult BuildPrepaymentJournal(const PrepaymentJournalParams &p, core::WorkProgress *progress = nullptr);

}  // namespace trade
