// How the months' rent expenses were put on the tenants (TfNuomIslaidAtask):
// the distribution lines of a range of months by expense item, in three
// levels of detail, optionally grouped by department or by tenant, with the
// printout's and the sheet's rows.
#pragma once

#include "core/forward.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace rent {

enum class ReportGrouping { None, Department, Tenant };
// The combo box's texts: "", "Padalinys", "Klientas".
ReportGrouping reportGroupingFromText(const QString &text);

struct DistributionReportParams {
    QString from, to;          // dates; their "yyyy.mm" bound the months
    QString departmentText;    // a code or a range "3-7"; empty: every one
    QString clientText;
    QString itemText;
    ReportGrouping grouping = ReportGrouping::None;
    int form = 0;              // 0 "Trumpa", 1 "Detali", 2 "Galutinės sumos"
    int documents = 0;         // 0 confirmed only, 1 not confirmed, 2 all
};

struct DistributionReport {
    // Six cells per row, under the grid's title row.
    QList<QStringList> rows;
    bool cutShort = false;
    QString departmentLabel;   // "Padalinys: " + the range or "Visi" (+ the name of one)
    QString clientLabel;       // "Klientas: " + the range or "Visi"
    QString captionSuffix;     // " - (tik patvirtinti)", " - (nepatvirtinti)" or empty
    QList<int> unknownClients; // tenants of "Detali" rows missing from the clients
};

// The grid's titles, columns 0 to 5.
QStringList distributionReportTitles();
DistributionReport BuildDistributionReport(const QString &dataFolder, const DistributionReportParams &params,
                                           core::WorkProgress *progress = nullptr);
// The sheet "Nuomos": the heads in rows 1-5, the title row 6, the rows under it.
void fillDistributionReportSheet(excel::Sheet &sheet, const DistributionReport &report, const QString &caption,
                                 const QString &periodLabel);

}  // namespace rent
