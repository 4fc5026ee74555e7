/*
 * Lays out one settlement act on a worksheet and finishes it as a workbook. ExportActToExcel
 * starts the workbook and passes its active sheet to WriteActSheet, which puts the heading and
 * parties into fixed cells, the column titles into row 9 and one row per act line from row 11 on.
 * The content comes from the act in memory and the two names passed beside it.
 */
#include "debts/acts/act_workbook.h"

#include "core/dates.h"
#include "core/excel_handover.h"
#include "debts/acts/settlement_act.h"
#include "debts/settlement_act_names.h"
#include "platform/excel/workbook.h"

namespace debts {

namespace {

// Any number other than 1, 2 or 3 gets the iplauka word, so a new kind would print under that word
// until it has a branch here.
QString actKindWord(int tipas) {
    const SettlementActTypeNamesData &n = SettlementActTypeNames();
    const QString w = tipas == 1 ? n.pirkimas : tipas == 2 ? n.pardavimas : tipas == 3 ? n.mokejimas : n.iplauka;
    return w.left(10);
}

}  // namespace

void WriteActSheet(excel::Sheet &sheet, const SettlementAct &act, const ActSheetTexts &texts) {
    const ActHeader &h = act.header;
    sheet.setColumnWidth(1, 9.7);
    sheet.setColumnWidth(2, 10.3);
    sheet.setColumnWidth(excel::Range(1, 3, 1, 6), 17);
    sheet.setText(1, 5, QStringLiteral("Akto Nr. ") + h.AktoNumeris);
    sheet.setText(2, 3, QStringLiteral("          TARPUSAVIO ATSISKAITYMŲ SUDERINIMO"));
    sheet.setText(3, 4, QStringLiteral("AKTAS"));
    sheet.setBold(excel::Range(3, 4));
    // A date that does not parse as yyyy.MM.dd is printed as it is stored, so the sentence never
    // loses its date.
    const QDate date = QDate::fromString(h.Data, QStringLiteral("yyyy.MM.dd"));
    sheet.setText(5, 1, (date.isValid() ? core::DateToLithuanianText(date) : h.Data) +
                            QStringLiteral(" mes, žemiau pasirašiusieji, ") + texts.companyName + QLatin1Char(' ') +
                            h.Asmuo);
    sheet.setText(6, 2, QStringLiteral("ir ") + texts.clientName + QLatin1Char(' ') + h.KlientoAsmuo);
    sheet.setText(7, 3, QStringLiteral("surašėme šį tarpusavio atsiskaitymų suderinimo aktą:"));
    const QStringList titles{QStringLiteral("Numeris"),       QStringLiteral("Data"),
                             QStringLiteral("Kreditas"),      QStringLiteral("Debitas"),
                             QStringLiteral("Deng.kreditas"), QStringLiteral("Deng.debitas")};
    for (int c = 0; c < int(titles.size()); ++c) sheet.setText(9, c + 1, titles[c]);
    int row = 11;
    for (const ActLine &l : act.lines) {
        sheet.setText(row, 1, actKindWord(l.Tipas) + QLatin1Char('.') + l.FaktNr);
        sheet.setText(row, 2, l.Data);
        // The order matches columns 3 to 6 of the title row; a covered amount that is not set
        // counts as zero.
        const double amounts[] = {l.KSuma, l.DSuma, l.KApmSuma.value_or(0), l.DApmSuma.value_or(0)};
        for (int i = 0; i < 4; ++i) {
            sheet.setNumberFormat(excel::Range(row, 3 + i), QStringLiteral("0.00"));
            // Zero leaves the cell blank although its format is set: a line with only KSuma 100
            // shows 100.00 in column 3 and nothing in 4 to 6.
            if (amounts[i] != 0) sheet.setNumber(row, 3 + i, amounts[i]);
        }
        ++row;
    }
}

QString ExportActToExcel(const SettlementAct &act, const ActSheetTexts &texts) {
    excel::Workbook wb = core::StartExcel(QStringLiteral("Tarpusavio atsiskaitymo aktas"));
    WriteActSheet(wb.activeSheet(), act, texts);
    return core::FinishExcel(wb, QStringLiteral("Aktas"));
}

}  // namespace debts
