/*
 * Runs a user report and turns its result into a new sheet or into cell values for a template
 * copy. RunUserReport gathers settings, labels and definition lines, and the UserReport it returns
 * is what the outputs read. Amounts are kept as texts, so amountCell has to turn them back into
 * numbers for the workbook. ScaleToThousands rewrites those texts in place, so an output made
 * after it carries the scaled amounts. Both template exports share fillCopy and differ in the
 * callback that makes the values.
 */
#include "tax/userreports/user_report_outputs.h"

#include "core/company_settings.h"
#include "core/excel_handover.h"
#include "platform/excel/template_filler.h"
#include "platform/excel/workbook.h"
#include "platform/excel/workbook_reader.h"
#include "tax/amount_texts.h"
#include "tax/definitions/definition_lines.h"
#include "tax/indicators/indicator_outputs.h"

#include <QFileInfo>

#include <algorithm>
#include <optional>

namespace tax::userreports {

namespace {

// An amount text as a cell: a number, a text that is none as it stands,
// nothing for a blank one.
excel::CellValue amountCell(const QString &text) {
    // A blank text returns this value untouched; UserReportTemplateValues relies on its kind being
    // Empty.
    excel::CellValue v;
    const QString t = text.trimmed();
    if (t.isEmpty()) return v;
    bool ok = false;
    const double n = numberOfText(t, &ok);
    if (ok) {
        v.kind = excel::CellKind::Number;
        v.number = n;
    } else {
        v.kind = excel::CellKind::Text;
        v.text = t;
    }
    return v;
}

// The formula marks of the sheet FillTemplate writes (by name, else the
// last); none when the workbook cannot be read here (the filler then says why).
std::optional<excel::SheetCells> templateSheet(const QString &workbook, const QString &sheet) {
    // The suffix is lowered first so that "XLS" matches too. These two formats are not read here,
    // and without formula marks no row of the export is cut short.
    const QString suffix = QFileInfo(workbook).suffix().toLower();
    if (suffix == u"xls" || suffix == u"xlt") return std::nullopt;
    try {
        const excel::WorkbookCells cells = excel::ReadWorkbook(workbook);
        // The sheet is copied into the result, because cells ends with this block.
        if (const excel::SheetCells *s = cells.sheet(sheet)) return *s;
        if (!cells.sheets.isEmpty()) return cells.sheets.last();
    } catch (const std::exception &) {
    }
    return std::nullopt;
}

struct Target {
    QString workbook, sheet;
    int column = 1, row = 1;
};

// The template "path!sheet" and its start cell read, then the copy filled
// with the values made for them.
UserTemplateExport fillCopy(const QString &templatePath, const QString &corner, const QString &workFolder,
                            const QDate &today,
                            const std::function<std::vector<excel::TemplateValue>(const Target &)> &values) {
    UserTemplateExport e;
    Target t;
    // On failure the values callback is never called, since it needs the sheet name and start cell
    // found here.
    if (!core::SplitTemplatePath(templatePath, &t.workbook, &t.sheet)) {
        e.message = QStringLiteral("Neteisingai nurodėte Excel šablono parametrus.");
        return e;
    }
    core::TemplateStartCell(corner, &t.column, &t.row);
    e.copy = FillTemplateCopy(t.workbook, t.sheet, values(t), workFolder, today, &e.message);
    // Success is judged by the copy's path alone: an empty path means failure, with the filler's
    // message left in e.message.
    e.ok = !e.copy.isEmpty();
    return e;
}

}  // namespace

UserReport RunUserReport(const QString &folder, const QString &pdbPath, const PeriodParameters &p,
                         core::WorkProgress *progress) {
    UserReport r;
    r.params = p;
    r.caption = p.title;
    const core::CompanySettings &cs = core::companySettings();
    // A blank caption would leave the column without a title.
    for (int i = 0; i < 5; ++i)
        r.titles[size_t(i)] = cs.SASKAITA[i].trimmed().isEmpty() ? QStringLiteral("Sąskaita%1").arg(i + 1) : cs.SASKAITA[i];
    r.labels = ReadUserReportLabels(folder, p);
    UserReportSettings settings;
    settings.payments = cs.Mokejimai;
    settings.verNr = cs.VerNr_E1;
    // Without a line table there is no settings section to look up, so the list stays empty and no
    // payment method is left out.
    if (!p.lineTable.isEmpty()) settings.excludedMethods = ReadExcludedPaymentMethods(pdbPath, p.lineTable);
    const std::vector<DefinitionLine> lines = ReadDefinitionLines(folder, p.lineTable, DefinitionFamily::UserReports);
    // A cancelled run still returns a report, whose rows may be partial or absent; callers have to
    // look at r.cancelled.
    r.rows = ComputeUserReport(folder, p, lines, settings, progress, &r.cancelled);
    return r;
}

bool ScaleToThousands(UserReport &r) {
    // The flag keeps a second call from dividing again: 5000000 would go to 5000 and then to 5. A
    // new report from RunUserReport starts with it unset.
    if (r.thousands) return false;
    r.thousands = true;
    for (UserReportRow &row : r.rows)
        for (QString &a : row.Suma) {
            // A blank amount stays blank, so later outputs still see an empty cell and not a zero.
            if (a.trimmed().isEmpty()) continue;
            // The rounded text replaces the original, so the full amount can't be recovered from
            // the report: 12340 is 12.34 before the mask cuts it to one decimal.
            a = formatWithMask(numberOfText(a) * 0.001, QStringLiteral("0.0"));
        }
    return true;
}

void FillUserReportSheet(excel::Sheet &sheet, const UserReport &r) {
    sheet.setColumnWidth(QStringLiteral("A:A"), 4);
    sheet.setColumnWidth(QStringLiteral("B:B"), 8);
    sheet.setColumnWidth(QStringLiteral("C:C"), 50);
    sheet.setColumnWidth(QStringLiteral("D:H"), 14);
    sheet.setText(1, 1, r.labels.companyHeading);
    sheet.setText(2, 2, r.caption);
    sheet.setText(3, 1, r.labels.periodLabel);
    sheet.setText(4, 1, r.labels.projectLabel);
    sheet.setText(4, 4, r.labels.objectLabel);
    // Three fixed titles and the five amount titles make eight, matching columns A to H below.
    QStringList titles{QStringLiteral("EiNr"), QStringLiteral("Kodas"), QStringLiteral("Pavadinimas")};
    for (const QString &t : r.titles) titles << t;
    WriteTitleRow(sheet, 5, titles);
    int at = 7;
    for (const UserReportRow &row : r.rows) {
        // The line number and code stay texts.
        sheet.setText(at, 1, row.EiNr);
        sheet.setText(at, 2, row.Kodas);
        sheet.setText(at, 3, row.Pavadinimas);
        sheet.setNumberFormat(excel::Range(at, 4, at, 8), QStringLiteral("0.00"));
        for (int k = 0; k < 5; ++k) {
            const excel::CellValue v = amountCell(row.Suma[size_t(k)]);
            // Amounts go to columns 4 to 8 (D to H). A blank one writes nothing, leaving a
            // formatted but empty cell.
            if (v.kind == excel::CellKind::Number) sheet.setNumber(at, 4 + k, v.number);
        }
        ++at;
    }
}

std::vector<excel::TemplateValue> UserReportTemplateValues(const UserReport &r, int firstAmount, bool zerosIntoEmpty,
                                                           int column, int row,
                                                           const std::function<bool(int, int)> &isFormula) {
    // Keeps the index k - 1 within the five amounts: 0 becomes 1 and 9 becomes 5.
    firstAmount = std::clamp(firstAmount, 1, 5);
    std::vector<excel::TemplateValue> out;
    for (const UserReportRow &ur : r.rows) {
        if (ur.SpPoz == u"N") continue;
        // The first chosen amount always lands in the start column: with firstAmount 3 and column
        // 4, Suma3 goes to 4, Suma4 to 5 and Suma5 to 6.
        int col = column;
        for (int k = firstAmount; k <= 5; ++k, ++col) {
            // Tested before the amount is looked at, so a formula ends the row even where the
            // amount is empty. The next report row still moves one sheet row down.
            if (isFormula && isFormula(row, col)) break;
            excel::CellValue v = amountCell(ur.Suma[size_t(k - 1)]);
            if (v.kind == excel::CellKind::Empty) {
                // Skipping still advances col with k, so the amounts after a gap keep their own
                // columns.
                if (!zerosIntoEmpty) continue;
                v.kind = excel::CellKind::Number;
                v.number = 0;
            }
            out.push_back({row, col, v});
        }
        // Reached only by printed rows, so an "N" row leaves no gap: with a start row of 10 and
        // the second of three rows marked "N", the others go to 10 and 11.
        ++row;
    }
    return out;
}

std::vector<excel::TemplateValue> UserReportBlockValues(const UserReport &r, int column, int row) {
    std::vector<excel::TemplateValue> out;
    for (const UserReportRow &ur : r.rows) {
        // Each row gives five values, empty amounts included, and formulas are not looked for,
        // unlike in UserReportTemplateValues.
        for (int k = 0; k < 5; ++k) out.push_back({row, column + k, amountCell(ur.Suma[size_t(k)])});
        ++row;
    }
    return out;
}

UserTemplateExport ExportUserReportToTemplate(const UserReport &r, const QString &templatePath, const QString &corner,
                                              int firstAmount, bool zerosIntoEmpty, const QString &workFolder,
                                              const QDate &today) {
    return fillCopy(templatePath, corner, workFolder, today, [&](const Target &t) {
        // The marks are read once per export and looked up for each cell. The lambdas may capture
        // by reference because fillCopy calls them before it returns.
        const std::optional<excel::SheetCells> cells = templateSheet(t.workbook, t.sheet);
        const auto isFormula = [&cells](int y, int x) { return cells && cells->isFormula(y, x); };
        return UserReportTemplateValues(r, firstAmount, zerosIntoEmpty, t.column, t.row, isFormula);
    });
}

UserTemplateExport ExportUserReportBlock(const UserReport &r, const QString &templatePath, const QString &corner,
                                         const QString &workFolder, const QDate &today) {
    // Callers tell this case from a failure by the empty message. ExportUserReportToTemplate has
    // no such test and goes on to the filler even without rows.
    if (r.rows.isEmpty()) return {};
    return fillCopy(templatePath, corner, workFolder, today,
                    [&](const Target &t) { return UserReportBlockValues(r, t.column, t.row); });
}

}  // namespace tax::userreports
