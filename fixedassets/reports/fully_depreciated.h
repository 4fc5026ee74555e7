// The fully depreciated assets at a date: the cards bought by the date and
// not written off or sold by it whose value, less the accumulated
// depreciation of the months before the date's, is within a cent of their
// liquidation value; plain, by asset account or by department, detailed or
// one line per group. Rows are values one function formats for grid,
// workbook and printout.
#pragma once

#include "core/text_helpers.h"
#include "core/forward.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace fixedassets {

enum class StatusRowKind { Empty, Header, Card, Dashes, GroupTotal, CompanyTotal };

struct FullyDepreciatedRow {
    StatusRowKind kind = StatusRowKind::Empty;
    int number = 0;
    QString code;  // AmSifras
    QString invNr;
    QString text;  // name; header: the group code; totals: their label or the group's name
    QString groupCode;
    double value = 0, accumulated = 0, remaining = 0;  // remaining: value less accumulated
    double norm = 0;
    double period = 0;  // written-off and sold: the depreciation within the period
    QString purchaseMonth;  // "yyyy.mm"
    bool shortForm = false;  // a short group total: the code in column 2
};

// The nine grid texts of a row.
QStringList FullyDepreciatedCells(const FullyDepreciatedRow &row);

struct FullyDepreciatedRequest {
    QString date;            // "yyyy.mm.dd"
    int type = 0;            // 0 plain, 1 by asset account, 2 by department
    core::SqlLines condition;  // over turtoSask (1) or padal (2)
    bool shortForm = false;
};

struct FullyDepreciatedReport {
    QList<FullyDepreciatedRow> rows;  // row 0 stays empty
    double value = 0, accumulated = 0, remaining = 0;
    bool cancelled = false;  // "Nutraukti": the rows so far, no separator, no totals
};

FullyDepreciatedReport BuildFullyDepreciated(const QString &folder, const FullyDepreciatedRequest &request,
                                             core::WorkProgress *progress = nullptr);

}  // namespace fixedassets
