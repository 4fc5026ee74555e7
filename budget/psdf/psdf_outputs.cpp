/*
 * Turns a finished report into Excel output in two ways: a sheet laid out here, and plain cell
 * values put into a copy of the user's workbook. The laid-out sheet leaves out the payment columns
 * above the highest one in use, so its titles and amounts both take their order from the same
 * field list. The template route writes all fourteen amounts instead, which keeps the cell
 * positions independent of the definition. Neither route changes the report.
 */
#include "budget/psdf/psdf_outputs.h"

#include "core/excel_handover.h"
#include "platform/excel/workbook.h"

namespace budget {

namespace {

const QString kTitleTexts[] = {QStringLiteral("Ataskaitinis laikotarpis: "), QStringLiteral("Išlaidų straipsnis:"),
                               QStringLiteral("Klientas:")};

// One decimal matches the rounding of amounts turned into thousands.
QString numberFormat(const PsdfResult &r) { return r.thousands ? QStringLiteral("0.0") : QStringLiteral("0.00"); }

}  // namespace

std::vector<int> PsdfShownAmounts(const PsdfResult &r) {
    std::vector<int> out;
    // With a highest column of 3, fields 0 to 7 and the two closing debts pass, ten in all; with 0
    // the seven payment columns drop out.
    const int highest = std::clamp(r.highestColumn, 0, 7);
    for (int f = 0; f < PsdfAmountCount; ++f)
        if (f < MokejimuSuma1 + highest || f >= DebSkolaPab) out.push_back(f);
    return out;
}

QStringList PsdfColumnTitles(const PsdfResult &r) {
    QStringList out{QStringLiteral("Kodas"), QStringLiteral("Pavadinimas")};
    for (int f : PsdfShownAmounts(r)) out << PsdfAmountName(f);
    return out;
}

void WritePsdfSheet(excel::Sheet &sheet, const PsdfResult &r, const PsdfLabels &labels) {
    sheet.setColumnWidth(1, 8);
    sheet.setColumnWidth(2, 40);
    // Columns 3 to 16 hold fourteen amounts, the most the report can show.
    sheet.setColumnWidth(excel::Range(1, 3, 1, 16), 10);
    sheet.setText(1, 1, kTitleTexts[0] + labels.period);
    sheet.setText(2, 2, labels.caption);
    if (!labels.items.trimmed().isEmpty()) sheet.setText(3, 1, kTitleTexts[1] + labels.items);
    if (!labels.clients.isEmpty()) sheet.setText(3, 3, kTitleTexts[2] + labels.clients);
    const QStringList titles = PsdfColumnTitles(r);
    for (int c = 0; c < titles.size(); ++c) sheet.setText(4, c + 1, titles.at(c));
    const excel::Range head(4, 1, 4, 16);
    sheet.setVerticalAlignment(head, excel::VerticalAlignment::Center);
    sheet.setBorders(head, excel::Outline | excel::InsideVertical);
    sheet.setRowHeight(4, 25);
    const std::vector<int> shown = PsdfShownAmounts(r);
    // Row 5 stays blank between the headings and the first report row.
    int row = 6;
    for (const PsdfRow &pr : r.rows) {
        sheet.setNumberFormat(excel::Range(row, 3, row, 16), numberFormat(r));
        sheet.setText(row, 1, pr.Kodas);
        sheet.setText(row, 2, pr.Pavadinimas);
        int column = 3;
        for (int f : shown) {
            const std::optional<double> &a = pr.amounts[size_t(f)];
            // The opening and closing debit are numbers also when empty.
            if (a || f == DebSkolaPr || f == DebSkolaPab) sheet.setNumber(row, column, a.value_or(0));
            // The column moves on past an empty amount too, or the later amounts would land under
            // the wrong titles.
            ++column;
        }
        ++row;
    }
}

QString ExportPsdfToExcel(const PsdfResult &r, const PsdfLabels &labels) {
    excel::Workbook wb = core::StartExcel(QStringLiteral("PSDF apyskaita"));
    WritePsdfSheet(wb.activeSheet(), r, labels);
    return core::FinishExcel(wb, QStringLiteral("PSDFApysk"));
}

std::vector<excel::TemplateValue> PsdfTemplateValues(const PsdfResult &r, int column, int row) {
    std::vector<excel::TemplateValue> out;
    out.reserve(r.rows.size() * PsdfAmountCount);
    int at = row;
    for (const PsdfRow &pr : r.rows) {
        for (int f = 0; f < PsdfAmountCount; ++f) {
            // An absent amount still gets its entry, with the value left as made. From column 3,
            // row 5, field 12 of the third report row lands in column 15, row 7.
            excel::TemplateValue v{at, column + f, {}};
            if (const std::optional<double> &a = pr.amounts[size_t(f)]) {
                v.value.kind = excel::CellKind::Number;
                v.value.number = *a;
            }
            out.push_back(std::move(v));
        }
        ++at;
    }
    return out;
}

PsdfTemplateCopy CopyPsdfToTemplate(const PsdfResult &r, const QString &address, const QString &corner,
                                    const QString &workFolder, const QDate &today) {
    PsdfTemplateCopy e;
    QString workbook, sheet;
    if (!core::SplitTemplatePath(address, &workbook, &sheet)) {
        e.message = QStringLiteral("Neteisingai nurodėte Excel adresą.");
        return e;
    }
    int column = 1, row = 1;
    core::TemplateStartCell(corner, &column, &row);
    const QString copy = core::TemplateCopyPath(workFolder, workbook, today);
    try {
        excel::FillTemplate(workbook, sheet.left(255), PsdfTemplateValues(r, column, row), copy);
    } catch (const excel::TemplateFillError &err) {
        e.message = QStringLiteral("Excel šablono %1 užpildyti nepavyko: %2").arg(workbook, err.reason());
        return e;
    }
    // Reached when the filling threw nothing; an exception other than TemplateFillError goes on to
    // the caller.
    e.ok = true;
    e.copy = copy;
    return e;
}

}  // namespace budget
