// The PSDF report's outputs from the rows a window holds: the workbook laid
// out by the program ("PSDFApysk") and the amounts written into a copy of a
// workbook the user prepared.
#pragma once

#include "budget/psdf/psdf_report.h"

#include "platform/excel/template_filler.h"
#include "platform/forward.h"

#include <QString>

#include <vector>

class QDate;

namespace budget {

// The texts of the report window's head.
struct PsdfLabels {
    QString caption;  // the window's caption
    QString period;   // Label6
    QString items;    // Label3
    QString clients;  // Label5
    QString periodEnd;  // yyyy.mm.dd
};

// The grid's column titles in order: "Kodas", "Pavadinimas" and the amounts
// up to the highest payment column.
QStringList PsdfColumnTitles(const PsdfResult &r);
// The amount fields shown, in column order.
std::vector<int> PsdfShownAmounts(const PsdfResult &r);

void WritePsdfSheet(excel::Sheet &sheet, const PsdfResult &r, const PsdfLabels &labels);
// The workbook "PSDFApysk" written and opened (core::FinishExcel); the file.
QString ExportPsdfToExcel(const PsdfResult &r, const PsdfLabels &labels);

// The fourteen amounts of every row, the total row too, from the start cell
// on, one sheet row per report row.
std::vector<excel::TemplateValue> PsdfTemplateValues(const PsdfResult &r, int column, int row);

struct PsdfTemplateCopy {
    bool ok = false;
    QString copy;     // the filled copy
    QString message;  // why not
};
// The template address "workbook!sheet" and the start cell as typed.
PsdfTemplateCopy CopyPsdfToTemplate(const PsdfResult &r, const QString &address, const QString &corner,
                                    const QString &workFolder, const QDate &today);

}  // namespace budget
