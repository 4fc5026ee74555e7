/*
 * Carries the ledger in and out: the report's parameters become the inputs of the two computing
 * steps, and the finished rows go to table cells, an Excel sheet and the print container. These
 * three outputs take their amounts from ledgerAmountText, so a figure reads the same in each. The
 * six amounts are addressed by an index from 0 to 5, and the titles, sheet columns and print slots
 * depend on that order.
 */
#include "budget/reports/budget_ledger_outputs.h"

#include "ddf/names.h"
#include "ledger/reports/general_ledger.h"
#include "ledger/reports/report_common.h"
#include "ledger/reports/report_table.h"
#include "platform/excel/workbook.h"
#include "printforms/fillers.h"
#include "printforms/registry.h"

namespace budget {

namespace {

// k must be 0 to 5, as it is not checked here. Changing the order moves the amounts under other
// titles and into other print slots.
double ledgerAmount(const BudgetLedgerRow &r, int k) {
    const double v[] = {r.LikPrDeb, r.LikPrKre, r.Debetas, r.Kreditas, r.LikGDeb, r.LikGKre};
    return v[k];
}

// "0.00"; an empty amount (the empty row) too, as the printouts show it.
QString ledgerAmountText(const BudgetLedgerRow &r, int k) {
    return ledger::paddedAmount(r.hasAmounts ? ledgerAmount(r, k) : 0.0, 0);
}

printforms::VariableItem ledgerVariable(const char *caption, int slot) {
    const QString c = QString::fromUtf8(caption);
    return printforms::VariableItem{c, c, slot};
}

}  // namespace

// An empty Edit text leaves its span unset, so the Range numbers count only when something was
// typed. Edit 3, 4 and 5 are departments, objects and projects, here as in settlementSplitParams
// and the labels.
BudgetLedgerParams budgetLedgerParams(const ledger::LedgerReportParams &p) {
    BudgetLedgerParams b;
    b.dataFolder = p.dataFolder;
    b.dateFrom = p.DateFrom;
    b.dateTo = p.DateTo;
    b.codeFrom = p.CodeFrom;
    b.codeTo = p.CodeTo;
    if (!p.Edit[3].isEmpty()) b.filter.departments = ledger::NumberSpan{p.Range3From, p.Range3To};
    if (!p.Edit[4].isEmpty()) b.filter.objects = ledger::NumberSpan{p.Range4From, p.Range4To};
    if (!p.Edit[5].isEmpty()) b.filter.projects = ledger::NumberSpan{p.Range5From, p.Range5To};
    b.filter.withoutInternalMovements = p.CheckBox[6];
    b.balanceSheetOnly = p.CheckBox[1];
    b.summaryMode = p.CheckBox[2];
    b.summaryOnly = p.CheckBox[5];
    return b;
}

// Passes the texts as typed, not the number spans. Use the same p as for budgetLedgerParams, since
// the ledger looks the stored rows up by the dates given here.
SettlementSplitParams settlementSplitParams(const ledger::LedgerReportParams &p, const QString &workFolder) {
    SettlementSplitParams s;
    s.dataFolder = p.dataFolder;
    s.workFolder = workFolder;
    s.dateFrom = p.DateFrom;
    s.dateTo = p.DateTo;
    s.departmentText = p.Edit[3];
    s.objectText = p.Edit[4];
    s.projectText = p.Edit[5];
    return s;
}

// Labels 1 to 3 are set on each call, but 4 to 6 only when their text is given; otherwise they
// keep what r already held.
void fillBudgetLedgerLabels(const ledger::LedgerReportParams &p, BudgetLedgerReport *r) {
    const QString *e = p.Edit;
    r->label[1] = ledger::companyHeading();
    r->label[2] = ledger::periodLabel(e[1]);
    // A typed account range takes precedence over the balance-sheet caption.
    r->label[3] = !e[2].isEmpty() ? QStringLiteral("Sąskaitos : ") + e[2]
                  : p.CheckBox[1] ? QStringLiteral("Balansinės sąskaitos")
                                  : QStringLiteral("Visos sąskaitos");
    if (!e[3].isEmpty()) {
        r->label[4] = QStringLiteral("Padalinys: ") + e[3];
        bool found = false;
        // The name is looked up only when the range is a single number; a wider range shows just
        // the typed text.
        const QString name =
            p.Range3From == p.Range3To ? ledger::departmentName(p.dataFolder, p.Range3From, &found) : QString();
        if (found) r->label[4] += QStringLiteral("  ") + name;
    }
    const struct {
        int edit, from, to, label;
        const char *caption, *table;
    } named[] = {{4, p.Range4From, p.Range4To, 5, "Objektas: ", ddf::objekt::table_},
                 {5, p.Range5From, p.Range5To, 6, "Projektas: ", ddf::projekt::table_}};
    for (const auto &n : named) {
        if (e[n.edit].isEmpty()) continue;
        r->label[n.label] = QString::fromUtf8(n.caption) + e[n.edit];
        if (n.from != n.to) continue;
        const QString name = ledger::codeName(p.dataFolder, QLatin1String(n.table), n.from);
        if (!name.isNull()) r->label[n.label] += QStringLiteral("  ") + name;
    }
}

QStringList budgetLedgerTitles() {
    return {QStringLiteral("Sąskaita"),    QStringLiteral("Turinys"), QStringLiteral("Lik.debetas"),
            QStringLiteral("Lik.kreditas"), QStringLiteral("Debetas"), QStringLiteral("Kreditas"),
            QStringLiteral("Lik.debetas"), QStringLiteral("Lik.kreditas")};
}

// Column 2 is amount 0 (LikPrDeb) and column 7 is amount 5 (LikGKre). The empty row gives blank
// text here, while the print container gets 0.00 for it.
QString budgetLedgerCell(const BudgetLedgerRow &row, int column) {
    if (column == 0) return row.Bsask;
    if (column == 1) return row.Turinys;
    if (!row.hasAmounts || column < 2 || column > 7) return QString();
    return ledgerAmountText(row, column - 2);
}

void fillBudgetLedgerSheet(excel::Sheet &sheet, const BudgetLedgerReport &r, const QDate &today) {
    ledger::fillLedgerSheetHead(sheet, r.label, r.caption, today, QStringLiteral("H"));
    const QStringList titles = budgetLedgerTitles();
    for (int c = 0; c < titles.size(); ++c) sheet.setText(7, c + 1, titles.at(c));
    int row = 8;
    for (const BudgetLedgerRow &x : r.result.rows) {
        // The leading apostrophe is Excel's mark for text, so that a code such as 241 is not taken
        // for a number.
        sheet.setValue(row, 1, QStringLiteral("'") + x.Bsask);
        sheet.setValue(row, 2, x.Turinys.isEmpty() ? QString() : QStringLiteral("'") + x.Turinys);
        if (x.hasAmounts)
            for (int k = 0; k < 6; ++k) {
                sheet.setValue(row, k + 3, ledgerAmountText(x, k));
                sheet.setNumberFormat(excel::Range(row, k + 3), QStringLiteral("0.00"));
            }
        // Moves on for the row without amounts too, which leaves a gap above the totals.
        ++row;
    }
}

TDknygaContainer::TDknygaContainer() : Container(Kind::Detail) {}

void TDknygaContainer::Kopijuoti(const printforms::PrintSource *source) {
    printforms::SetCompanyVariables(*this);
    // A null source or one of another type ends here, with only the company variables set.
    const auto *r = dynamic_cast<const BudgetLedgerReport *>(source);
    if (!r) return;
    setSlot(60, r->caption);
    // Labels 2 to 6 go to slots 61 to 65, the numbers offered in the header menu. Label 1, the
    // company heading, is not copied.
    for (int i = 2; i <= 6; ++i) setSlot(59 + i, r->label[i]);
    // KopijuotiPrekes: one print row per row of the window, in its order.
    const int amountSlots[] = {72, 73, 74, 75, 76, 69};
    for (const BudgetLedgerRow &x : r->result.rows) {
        printforms::TEilute &e = rows().AddRow();
        e.AddValue(70, x.Bsask);
        e.AddValue(71, x.Turinys);
        // The closing credit goes to slot 69, outside the run 72 to 76, so the slots come from a
        // table and cannot be counted up from k.
        for (int k = 0; k < 6; ++k) e.AddValue(amountSlots[k], ledgerAmountText(x, k));
    }
}

void registerBudgetLedgerContainer() {
    printforms::RegisterContainer(kBudgetLedgerDocumentType, [] { return std::make_unique<TDknygaContainer>(); });
    printforms::VariablesMenus menus;
    menus.header = {ledgerVariable("Ataskaitos pavadinimas", 60), ledgerVariable("Laikotarpis", 61),
                    ledgerVariable("Sąskaitos", 62),            ledgerVariable("Padalinys", 63),
                    ledgerVariable("Objektas", 64),             ledgerVariable("Projektas", 65)};
    printforms::InsertSharedGroup(menus.header, 0, printforms::SharedGroup::Company);
    // These slot numbers must agree with the ones Kopijuoti fills, or a form would print another
    // figure under the caption, or none.
    menus.rows = {ledgerVariable("Sąskaita", 70),
                  ledgerVariable("Turinys", 71),
                  ledgerVariable("Pradinis likutis debeto", 72),
                  ledgerVariable("Pradinis likutis kredito", 73),
                  ledgerVariable("Debetas", 74),
                  ledgerVariable("Kreditas", 75),
                  ledgerVariable("Likutis debeto", 76),
                  ledgerVariable("Likutis kredito", 69)};
    printforms::RegisterVariablesMenus(kBudgetLedgerDocumentType, menus);
}

}  // namespace budget
