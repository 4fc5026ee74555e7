/*
 * Collects a period, three filters, a grouping and two display options, and reports additional
 * expenses in a grid, a printout and a workbook. The query window's controls are bound to fields
 * of params_ as they are created. The report window builds its result once from the parameters it
 * receives, and its outputs read that result. Grid and printout take their texts from the same
 * cell function but arrange them differently, so a change in column numbering affects both.
 */
#include "reports/ui/expenses_windows.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/dates.h"
#include "core/error_messages.h"
#include "core/session_state.h"
#include "core/text_helpers.h"
#include "core/ui/form_registry.h"
#include "core/ui/text_list_printer.h"
#include "core/ui/wait_cursor.h"
#include "reports/ui/radio_group.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace trade {

// ---------------------------------------------------------------- query window

TfPapildIslUzkl::TfPapildIslUzkl(QMdiArea *area, QWidget *parent) : TradeQuery(area, parent) {
    // Client and main supplier choose from the same client list but fill different parameters.
    QVBoxLayout *v = queryFrame("fPapildIslUzkl", QString::fromUtf8(kExpensesCaption), kExpensesHelpContext,
                                {{&EditLaikotarpis, "EditLaikotarpis", "Ataskaitinis laikotarpis", 0},
                                 {&KlientasEdit, "KlientasEdit", "Klientas", kPickClients, &params_.client},
                                 {&PagrTiekEdit, "PagrTiekEdit", "Pagrindinis tiekėjas", kPickClients, &params_.mainSupplier},
                                 {&IslaidaEdit, "IslaidaEdit", "Papildoma išlaida", kPickExpenses, &params_.expense}});
    // The combo follows the edits, so that Enter walks from the last edit to
    // it and runs the report there; the form is chosen by the mouse.
    lastField(ComboBoxGrupavimas = groupingCombo(additionalExpensesGroupings(), &params_.grouping));
    // The position is what reaches params_.form: 0 is the short form, 1 the final sums.
    RadioGroupForma = radioGroup(v, "RadioGroupForma", QStringLiteral(" Forma "),
                                 {QStringLiteral("Trumpa"), QStringLiteral("Galutinės sumos")}, &params_.form);
    // Fills CheckBoxIsiminti and SpeedButton1, which rememberParameters needs below. The row is
    // added here so that it stands above the invoice number option.
    v->addLayout(rememberRow(&CheckBoxIsiminti, &SpeedButton1, "SpeedButton1"));
    CheckBox1 = optionBox(v, "CheckBox1", QStringLiteral("Pagal tiekėjo faktūros numerį"),
                          &params_.supplierInvoiceNumber);
    // The option is on by default. This is set before rememberParameters, so that it cannot
    // overwrite a value that call may put into the box.
    CheckBox1->setChecked(true);
    rememberParameters(CheckBoxIsiminti, SpeedButton1);
    opens<AdditionalExpensesRequest>(kExpensesReportClass);
}

// ---------------------------------------------------------------- report window

TfPapildIslAtask::TfPapildIslAtask(const AdditionalExpensesParams &params, QWidget *parent)
    : PrintedResultWindow(true, parent) {
    // Only addresses of the label texts are handed over here; the texts come with the build.
    const ResultHead h = resultHead("fPapildIslAtask",
                                    {{&LabelLaikotarpis, "LabelLaikotarpis", &result_.labelLaikotarpis},
                                     {&LabelKlientas, "LabelKlientas", &result_.labelKlientas}});
    printout("PapildIsl", [this](core::TextListPrinter &p) { printAdditionalExpenses(p, result_); });
    workbook = [this] { return ExportAdditionalExpensesToExcel(result_, core::companySettings().companyTitle); };
    outputButtons(h, {{&sbXLS, "sbXLS"}});
    // Cell texts are trimmed for the screen, so any padding they carry does not shift them in the
    // columns. The mask, the widths and the titles describe the same six columns and have to
    // change together.
    AtaskGrid = resultGrid(h.column,
                           rowsModel(result_.rows, ".#..##", additionalExpensesTitles(),
                                     [](const ExpenseRow &row, int column) {
                                         return additionalExpensesCell(row, column).trimmed();
                                     }),
                           "AtaskGrid", {84, 70, 70, 220, 90, 90});
    // The build runs after grid and buttons exist and fills the same result_ they already refer
    // to.
    showBuilt(700, 460, [&](core::WorkProgress &progress) { result_ = BuildAdditionalExpenses(params, &progress); },
              result_.caption);
}

TfPapildIslAtask::~TfPapildIslAtask() = default;

void printAdditionalExpenses(core::TextListPrinter &printer, const AdditionalExpensesResult &r) {
    const QString today = core::systemDateText(core::today());
    // Refers to the local date and to r, so it is valid only while this function runs. Client and
    // date get a head line each, the date below the client.
    printer.pageHead = [&](core::TextListPrinter &p) {
        printPageTop(p, r.caption, 60, &r.labelLaikotarpis);
        core::printHeadLines(p, {{}, {{0, r.labelKlientas}}, {{0, today}}});
        core::printColumnTitles(p, 190, {20, 40, 60, 140, 165},
                                {{6, "Data"}, {23, "Numeris"}, {43, "Kodas"}, {85, "Turinys"}, {146, "Suma"}, {168, "PVM suma"}});
    };
    // A refused start leaves the function with nothing printed.
    if (!printer.begin(15)) return;
    // The code right aligned at 45, printed before the other cells.
    core::printRows(printer, int(r.rows.size()), {45, 0, 20, 62, 140, 165}, [&](int i, int c) {
        const ExpenseRow &row = r.rows[size_t(i)];
        // Print column 0 is the code, so the others are shifted around it: 1 and 2 take cells 0
        // and 1 (date, number), while 3, 4 and 5 take the cells of the same number. Cell 2 is the
        // code itself and is left to the lines below.
        if (c > 0) return additionalExpensesCell(row, c < 3 ? c - 1 : c);
        const QString code = additionalExpensesCell(row, 2).trimmed();
        // An empty code is returned before padding, so its place stays blank. Otherwise it is
        // padded to 8 places: a three-digit code gets five in front, which keeps the right edges
        // in line.
        return code.isEmpty() ? code : core::PadNumberLeft(code, 8);
    });
    printer.end();
}

// ---------------------------------------------------------------- registration

void registerExpenseWindows(core::FormRegistry &registry) {
    // Registers both windows under the names used for opening them; the report name must equal the
    // one passed to opens above.
    registerTradeReport<TfPapildIslUzkl, TfPapildIslAtask, AdditionalExpensesRequest>(registry, kExpensesQueryClass,
                                                                                      kExpensesReportClass);
}

}  // namespace trade
