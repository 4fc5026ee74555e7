// How much of a department's indirect expenses each tenant carries per square
// metre of its rented area, against a coefficient the user gives
// (TfIslKontrol): one row per tenant, the total row, and the excess row when
// the department as a whole is above the coefficient.
#pragma once

#include "core/forward.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace rent {

struct ControlParams {
    QString departmentText;  // no whole number: code -1, no rows
    QString from, to;        // dates; their "yyyy.mm" bound the months
    QString coefficientText; // "0.00" or empty (every positive ratio flagged)
    int documents = 0;       // 0 confirmed only, 1 not confirmed, 2 all
};

struct ControlReport {
    // Five cells per row: code, name, area, amount, ratio with its flag.
    QList<QStringList> rows;
    bool cutShort = false;
    int department = -1;
    QString departmentName;  // empty when the department is not found
};

// The coefficient as the query window rewrites it: "0.00", empty when no number.
QString controlCoefficientText(const QString &typed);
ControlReport BuildDistributionControl(const QString &dataFolder, const ControlParams &params,
                                       core::WorkProgress *progress = nullptr);
// The grid's ratio cells drawn in bold.
inline bool controlCellFlagged(const QString &cell) { return cell.contains(u'*'); }

}  // namespace rent
