// What the indicator report window shows and hands on, without the window:
// the amount columns the period form's switches show, the thousands switch,
// and the export into the user's workbook template (a copy of it filled in
// the work folder).
#pragma once

#include "platform/excel/template_filler.h"
#include "tax/indicators/indicator_computation.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace tax {

// The ten amount columns of the row view, in field order.
enum IndicatorColumn { ColPSuma, ColDSuma, ColKSuma, ColSuma, ColPokytis, ColAPSuma, ColADSuma, ColAKSuma, ColASuma,
                       ColAPokytis, IndicatorColumnCount };

struct IndicatorColumns {
    std::array<bool, IndicatorColumnCount> shown{};
    QString sumaTitle = QStringLiteral("       Suma");
    int nameWidth = 60;
};
IndicatorColumns indicatorColumns(const PeriodParameters &p);
QString indicatorColumnTitle(IndicatorColumn c);
// The text of a row's amount column (Pokytis and APokytis computed).
QString indicatorAmountText(const IndicatorResult &r, const IndicatorRow &row, IndicatorColumn c);

// Every amount in thousands formatted "0.0"; false (nothing changed) when
// the switch was used already.
bool SwitchToThousands(IndicatorResult &r);

// The cells of the template export: row by row from the start cell, the
// first amount (or the second, secondFirst), the turnovers when shown, then
// the other amount. The amounts are the first two visible balance columns,
// PSuma and Suma when fewer are shown.
std::vector<excel::TemplateValue> IndicatorTemplateValues(const IndicatorResult &r, const IndicatorColumns &columns,
                                                          bool secondFirst, int column, int row);

struct TemplateExport {
    bool ok = false;
    QString copy;     // the file written
    QString message;  // what the window shows when not ok
};
// A report workbook's column titles in the row from column A: centred
// vertically, framed with lines between them, 25 points high.
void WriteTitleRow(excel::Sheet &sheet, int row, const QStringList &titles);

// The template's copy in the work folder (core::TemplateCopyPath) written
// with the values in the sheet; empty, with *message ("Excel šablono <file>
// užpildyti nepavyko: <why>"), when it cannot be.
QString FillTemplateCopy(const QString &workbook, const QString &sheet, const std::vector<excel::TemplateValue> &values,
                         const QString &workFolder, const QDate &today, QString *message);

// The whole export of the template texts given; nothing written on a refusal.
TemplateExport ExportIndicatorsToTemplate(const IndicatorResult &r, const IndicatorColumns &columns, bool secondFirst,
                                          const QString &templatePath, const QString &corner,
                                          const QString &workFolder, const QDate &today);

}  // namespace tax
