// The user-defined report's output: what its query window hands over (the
// filter labels, the period texts, the form and the lines), its workbook
// "VA" and its printout (type 65).
#pragma once

#include "printforms/container.h"
#include "platform/forward.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace fixedassets {

struct UserReportOutput {
    QString period;       // "Nusid. sk. laikotarpis"
    QStringList filters;  // the eight filter labels, "Padalinys" to "Turto rūšis"
    QString grouping, sorting;
    bool shortForm = false;
    QString periodStart, periodEnd;  // the period text split at its "-"
    QList<QStringList> rows;         // the lines below the headings, total line included
};

// The value the query window filled last; the output window copies it once.
UserReportOutput &userReportOutput();

// The grid's headings: twelve, nine in the short form.
QStringList UserReportHeadings(bool shortForm);

// The workbook sheet: the labels above, the headings in row 17, grid row i
// (from 0) in sheet row i + 19; amounts as numbers, texts as texts.
void WriteUserReportSheet(excel::Sheet &sheet, const UserReportOutput &labels, const QList<QStringList> &grid);

// What the output window gives its printout: the labels and its grid as shown.
class UserReportPrintSource : public printforms::PrintSource {
public:
    virtual UserReportOutput printedReport() const = 0;
    virtual QString printedFolder() const = 0;
};

void registerUserReportPrinting();

}  // namespace fixedassets
