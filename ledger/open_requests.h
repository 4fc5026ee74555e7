// What the windows of the general ledger are handed beside the shared values
// of core::OpenRequest.
#pragma once

#include "core/open_request.h"

#include <QString>

namespace ledger {

// The currency revaluation window TfKLientSkolVal: the side (1 suppliers,
// 2 buyers) and the caption of the list that opened it; the document is
// DocumentToOpen.
struct RevaluationRequest : core::OpenPayload {
    int RevaluationSide = 0;
    QString RevaluationCaption;
};

}  // namespace ledger

namespace ledger {

// What the ledger report parameter window TApForma hands the report it opens
// (and the stock turnover reports): the dates, the ranges parsed from its
// edits, the switches of that report, its boxes and the texts of its edits.
struct LedgerReportParams {
    QString caption;  // the report's name, the parameter window's caption
    QString dataFolder;
    QString DateFrom, DateTo;  // yyyy.mm.dd
    QString CodeFrom;
    QString CodeTo = QStringLiteral("zzzzzzzzzzz");
    int NumFrom = 0, NumTo = 2147483640;
    int Range3From = 0, Range3To = 2147483640;
    int Range4From = 0, Range4To = 999999;
    int Range5From = 0, Range5To = 99999;
    // The switches the running report sets; false for the others.
    bool Switch1 = false, Switch2 = false, Switch3 = false, Switch4 = false, Switch5 = false;
    bool CheckBox[7] = {};  // CheckBox1..CheckBox6 at 1..6
    bool RBtn[4] = {};      // RBtn1..RBtn3
    bool RB[4] = {};        // RB1..RB3
    QString Edit[6];        // Edit1..Edit5 at 1..5
};

struct LedgerReportRequest : core::OpenPayload {
    LedgerReportParams params;
};

}  // namespace ledger
