// A computed user report as its window (TfAtVart) keeps it, without the
// window: the rows of one computation with the labels and column titles, the
// thousands switch, and the three workbook outputs (a new workbook, the
// user's template filled from its start cell, the block of the five amount
// columns). The print container of type 7 reads the same object.
#pragma once

#include "printforms/container.h"
#include "tax/definitions/period_parameters.h"
#include "tax/userreports/user_report_compute.h"
#include "platform/forward.h"

#include <QDate>
#include <QString>

#include <array>
#include <functional>
#include <vector>

namespace tax::userreports {

struct UserReport : printforms::PrintSource {
    PeriodParameters params;
    QString caption;  // the definition's name
    UserReportLabels labels;
    QList<UserReportRow> rows;
    std::array<QString, 5> titles;  // of Suma1 .. Suma5
    bool thousands = false;
    bool cancelled = false;
};

// The definition's lines, the excluded payment methods (pdbPath), the
// company's switches and the labels read, then the report computed.
UserReport RunUserReport(const QString &folder, const QString &pdbPath, const PeriodParameters &p,
                         core::WorkProgress *progress = nullptr);

// Every amount that is not empty in thousands formatted "0.0", once: false
// (nothing changed) the second time.
bool ScaleToThousands(UserReport &r);

// The new workbook "VARATASK": heading, titles in row 5, the rows from row 7
// (the rows not printed too), amounts as numbers "0.00".
void FillUserReportSheet(excel::Sheet &sheet, const UserReport &r);

// The template cells: from the start cell down, one sheet row per row that
// is printed, the amounts from firstAmount (1..5) to Suma5 rightwards. A cell
// holding a formula stops its row there. An empty amount is written as 0
// with zerosIntoEmpty, else its cell is left as it is.
std::vector<excel::TemplateValue> UserReportTemplateValues(const UserReport &r, int firstAmount, bool zerosIntoEmpty,
                                                           int column, int row,
                                                           const std::function<bool(int row, int column)> &isFormula);
// The block: every row (the rows not printed too), Suma1 to Suma5, from the
// start cell.
std::vector<excel::TemplateValue> UserReportBlockValues(const UserReport &r, int column, int row);

struct UserTemplateExport {
    bool ok = false;
    QString copy;     // the filled copy in the work folder
    QString message;  // shown when not ok; empty when there was nothing to do
};
// Both fill a copy of the template "path!sheet" (start cell from corner)
// and leave the template itself as it was.
UserTemplateExport ExportUserReportToTemplate(const UserReport &r, const QString &templatePath, const QString &corner,
                                              int firstAmount, bool zerosIntoEmpty, const QString &workFolder,
                                              const QDate &today);
// Nothing (ok false, no message) for a report without rows.
UserTemplateExport ExportUserReportBlock(const UserReport &r, const QString &templatePath, const QString &corner,
                                         const QString &workFolder, const QDate &today);

}  // namespace tax::userreports
