// What the windows of client debts and settlements are handed beside the
// shared values of core::OpenRequest.
#pragma once

#include "core/open_request.h"
#include "debts/summary/debt_summary.h"

namespace debts {

// A new mutual settlement act TPoFSuder formed from a purchase invoice: its
// supplier as the client and its contract.
struct SettlementActRequest : core::OpenPayload {
    int client = 0;
    int contract = 0;
};

}  // namespace debts

namespace debts {

// The client debt summary TfKlientoSkola of one buyer over a period, opened
// by the sales invoice's "Skola" button without the query window; the
// report shows its last row.
struct DebtSummaryRequest : core::OpenPayload {
    int client = 0;
    QString periodFrom, periodTo;  // yyyy.mm.dd
};

// A report of the client periodic summary dialog TfSkolaUzklausa opened by
// its class name (TfKlientoSkola2): the dialog's parameters.
struct SummaryReportRequest : core::OpenPayload {
    DebtSummaryParams params;
};

}  // namespace debts

#include "debts/journals/group_journal.h"
#include "debts/journals/payment_journal.h"

namespace debts {

// The payment and receipt journal TfMokZurnalAtask opened by its class name:
// the query window's parameters.
struct PaymentJournalRequest : core::OpenPayload {
    PaymentJournalParams params;
};

// The journal by groups TfMokZurnalGrupAtask opened by its class name.
struct GroupJournalRequest : core::OpenPayload {
    GroupJournalParams params;
};

}  // namespace debts
