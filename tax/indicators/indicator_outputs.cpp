/*
 * Turns a computed indicator report into visible columns, amount texts and Excel cells. The period
 * parameters fix which columns are visible, and the export reads that same set to choose its
 * amounts. Amounts are held as text: the thousands switch rewrites the texts in place, so an
 * export run after it carries the scaled figures. The export goes from the template texts to a
 * start cell, then to a list of cell values, then to a filled copy. A refused template path or a
 * TemplateFillError comes back as a message with no copy path.
 */
#include "tax/indicators/indicator_outputs.h"

#include "core/excel_handover.h"
#include "tax/amount_texts.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

namespace tax {

namespace {

// The row's field of an amount column (Pokytis and APokytis have none).
int fieldOf(IndicatorColumn c) {
    switch (c) {
    case ColPSuma: return PSuma;
    case ColDSuma: return DSuma;
    case ColKSuma: return KSuma;
    case ColSuma: return Suma;
    case ColAPSuma: return APSuma;
    case ColADSuma: return ADSuma;
    case ColAKSuma: return AKSuma;
    case ColASuma: return ASuma;
    // Must not reach an index: the caller casts the result to size_t, which would make -1 a huge
    // number.
    default: return -1;
    }
}

// Columns not named here, the two change columns included, count as balances when the export picks
// its two amounts.
bool isTurnover(IndicatorColumn c) { return c == ColDSuma || c == ColKSuma || c == ColADSuma || c == ColAKSuma; }

}  // namespace

IndicatorColumns indicatorColumns(const PeriodParameters &p) {
    IndicatorColumns c;
    // With no switch set there would be no amount column at all, so the closing balance is shown.
    const bool none = !p.openingBalance && !p.turnovers && !p.closingBalance && !p.change;
    const bool closing = p.closingBalance || none;
    c.shown[ColPSuma] = p.openingBalance;
    c.shown[ColDSuma] = c.shown[ColKSuma] = p.turnovers;
    c.shown[ColSuma] = closing;
    c.shown[ColPokytis] = p.change;
    // The earlier period repeats the choice made for the first one. Without it these columns keep
    // the false that shown starts with.
    if (p.secondPeriodTyped) {
        c.shown[ColAPSuma] = p.openingBalance;
        c.shown[ColADSuma] = c.shown[ColAKSuma] = p.turnovers;
        c.shown[ColASuma] = closing;
        c.shown[ColAPokytis] = p.change;
    }
    // The closing balance needs its full name once an opening balance or turnovers stand beside
    // it; the change column alone leaves the default title.
    if (p.openingBalance || p.turnovers) c.sumaTitle = QStringLiteral("Galutinis likutis");
    // The name column gives up width to the amounts: 60 by default, 49 with turnovers, 45 with the
    // opening balance, 33 with both. The change and second-period columns do not alter it.
    if (p.openingBalance) c.nameWidth = p.turnovers ? 33 : 45;
    else if (p.turnovers) c.nameWidth = 49;
    return c;
}

QString indicatorColumnTitle(IndicatorColumn c) {
    // Indexed by the enum value, so the order must follow IndicatorColumn, and a new column needs
    // its title at the same position.
    static const char *const titles[] = {"Pradinis likutis",    "    Debetas",    "    Kreditas",
                                         "       Suma",         "Pokytis",        "Ankst. prad.likutis",
                                         "Ankst. debetas",      "Ankst. kreditas", "Ankst. gal.likutis",
                                         "Ankst. pokytis"};
    return QString::fromUtf8(titles[c]);
}

QString indicatorAmountText(const IndicatorResult &r, const IndicatorRow &row, IndicatorColumn c) {
    // The change columns have no stored amount and must leave here, before fieldOf gives -1 for
    // them.
    if (c == ColPokytis) return r.pokytisText(row);
    if (c == ColAPokytis) return r.apokytisText(row);
    return row.amounts[size_t(fieldOf(c))];
}

bool SwitchToThousands(IndicatorResult &r) {
    // The texts are overwritten, so a second pass would scale them again: 1500 becomes 1.5, then
    // 0.0015. The flag is set before the loop and makes the switch one-way.
    if (r.thousands) return false;
    r.thousands = true;
    r.numberFormat = QStringLiteral("0.0");
    for (IndicatorRow &row : r.rows)
        for (QString &a : row.amounts) {
            // A blank amount stays blank instead of turning into a formatted zero.
            if (a.trimmed().isEmpty()) continue;
            a = formatWithMask(numberOfText(a) * 0.001, r.numberFormat);
        }
    return true;
}

std::vector<excel::TemplateValue> IndicatorTemplateValues(const IndicatorResult &r, const IndicatorColumns &columns,
                                                          bool secondFirst, int column, int row) {
    // The two amounts: the first two visible balance columns.
    std::vector<IndicatorColumn> balances;
    // Enum order puts the first period ahead of the earlier one. Opening and closing balances give
    // PSuma and Suma; a closing balance alone with a second period gives Suma and ASuma.
    for (int c = 0; c < IndicatorColumnCount; ++c)
        if (columns.shown[size_t(c)] && !isTurnover(IndicatorColumn(c))) balances.push_back(IndicatorColumn(c));
    const IndicatorColumn first = !balances.empty() ? balances[0] : ColPSuma;
    const IndicatorColumn second = balances.size() > 1 ? balances[1] : ColSuma;
    // Text that reads as a number is sent as a number, so Excel can calculate with it. Other
    // non-blank text is sent as text, and what remains keeps the default cell value.
    const auto value = [](const QString &text) {
        excel::CellValue v;
        bool ok = false;
        const double n = numberOfText(text, &ok);
        if (ok) {
            v.kind = excel::CellKind::Number;
            v.number = n;
        } else if (!text.trimmed().isEmpty()) {
            v.kind = excel::CellKind::Text;
            v.text = text;
        }
        return v;
    };
    std::vector<excel::TemplateValue> out;
    int at = row;
    for (const IndicatorRow &ir : r.rows) {
        int col = column;
        // Moves one column right per cell written, so hidden turnovers leave no gap: from column
        // 2, a row fills 2 to 5 with both turnovers and 2 to 3 without them.
        const auto put = [&](IndicatorColumn c) { out.push_back({at, col++, value(indicatorAmountText(r, ir, c))}); };
        put(secondFirst ? second : first);
        if (columns.shown[ColDSuma]) put(ColDSuma);
        if (columns.shown[ColKSuma]) put(ColKSuma);
        put(secondFirst ? first : second);
        ++at;
    }
    return out;
}

void WriteTitleRow(excel::Sheet &sheet, int row, const QStringList &titles) {
    for (int c = 0; c < titles.size(); ++c) sheet.setText(row, c + 1, titles[c]);
    // Needs at least one title; an empty list would give a range ending at column 0, before its
    // start.
    const excel::Range range(row, 1, row, int(titles.size()));
    sheet.setVerticalAlignment(range, excel::VerticalAlignment::Center);
    sheet.setBorders(range, excel::Outline | excel::InsideVertical);
    sheet.setRowHeight(row, 25);
}

QString FillTemplateCopy(const QString &workbook, const QString &sheet, const std::vector<excel::TemplateValue> &values,
                         const QString &workFolder, const QDate &today, QString *message) {
    const QString copy = core::TemplateCopyPath(workFolder, workbook, today);
    try {
        // Only TemplateFillError becomes a message here; other exceptions pass on to the caller.
        excel::FillTemplate(workbook, sheet, values, copy);
    } catch (const excel::TemplateFillError &err) {
        *message = QStringLiteral("Excel šablono %1 užpildyti nepavyko: %2").arg(workbook, err.reason());
        return QString();
    }
    return copy;
}

TemplateExport ExportIndicatorsToTemplate(const IndicatorResult &r, const IndicatorColumns &columns, bool secondFirst,
                                          const QString &templatePath, const QString &corner,
                                          const QString &workFolder, const QDate &today) {
    TemplateExport e;
    QString workbook, sheet;
    if (!core::SplitTemplatePath(templatePath, &workbook, &sheet)) {
        e.message = QStringLiteral("Neteisingai nurodėte Excel šablono parametrus.");
        return e;
    }
    // Cell A1 is the start until the corner text is read into these two.
    int column = 1, row = 1;
    core::TemplateStartCell(corner, &column, &row);
    e.copy = FillTemplateCopy(workbook, sheet, IndicatorTemplateValues(r, columns, secondFirst, column, row),
                                    workFolder, today, &e.message);
    e.ok = !e.copy.isEmpty();
    return e;
}

}  // namespace tax
