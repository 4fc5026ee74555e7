/*
 * Wires the waybill journal's query window to its result window and lays out the journal's
 * printout. The query window binds most of its fields to params_, so parameters() only has to read
 * them in and add the sort order. The journal window builds result_ while it is being constructed,
 * and its grid, workbook, printout and print forms all take their data from that one object.
 * Registration at the end ties both window classes to the names under which they open each other.
 */
#include "reports/ui/waybill_windows.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/dates.h"
#include "core/error_messages.h"
#include "core/session_state.h"
#include "core/text_helpers.h"
#include "core/ui/form_registry.h"
#include "core/ui/text_list_printer.h"
#include "core/ui/wait_cursor.h"
#include "printforms/printing.h"
#include "reports/ui/radio_group.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace trade {

// ---------------------------------------------------------------- query window

TfVaztarZurnalUzkl::TfVaztarZurnalUzkl(QMdiArea *area, QWidget *parent) : TradeQuery(area, parent) {
    // Three of the fields hand over the address of their member in params_, which readParameters
    // later fills; the period field gives none here. The returned layout is needed below for the
    // radio group and the foot.
    QVBoxLayout *v = queryFrame("fVaztarZurnalUzkl", QString::fromUtf8(kWaybillCaption), kWaybillHelpContext,
                                {{&EditLaikotarpis, "EditLaikotarpis", "Ataskaitinis laikotarpis", 0},
                                 {&KlientasEdit, "KlientasEdit", "Klientas", kPickClients, &params_.client},
                                 {&VairuotEdit, "VairuotEdit", "Vairuotojas", kPickDrivers, &params_.driver},
                                 {&PadalinysEdit, "PadalinysEdit", "Padalinys", kPickDepartments, &params_.department}});
    ComboBoxGrupavimas = groupingCombo(waybillGroupings(), &params_.grouping);
    // The order of the items matters: parameters() takes index 1, "Numeris", as sorting by number.
    ComboBoxRusiavimas = labelledCombo("ComboBoxRusiavimas", "Rūšiavimas",
                                       {QStringLiteral("Data"), QStringLiteral("Numeris")});
    // Both combos keep their arrows; Enter in either runs the journal.
    ComboBoxGrupavimas->installEventFilter(this);
    // Only the grouping combo gets its Enter from eventFilter; this one is handed to lastField
    // instead.
    lastField(ComboBoxRusiavimas);
    RadioGroup1 = radioGroup(v, "RadioGroup1", QString(),
                             {QStringLiteral("Tik patvirtinti"), QStringLiteral("Nepatvirtinti"), QStringLiteral("Visi")},
                             &params_.choice);
    rememberFoot(v);
    // The class name must be the one registerWaybillWindows registers for the journal window.
    opens<WaybillJournalRequest>(kWaybillReportClass);
}

bool TfVaztarZurnalUzkl::eventFilter(QObject *o, QEvent *e) {
    if (o == ComboBoxGrupavimas && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        // Return is the main key and Enter the keypad's. Returning true ends the event here, so
        // the combo does not act on it as well.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            recordOk();
            return true;
        }
        // False lets the combo handle the arrow itself, and the base class filter is not asked.
        if (key == Qt::Key_Up || key == Qt::Key_Down) return false;
    }
    return TradeQueryWindow::eventFilter(o, e);
}

// Brings params_ up to date from the widgets and returns a copy, so a later change in the query
// window does not reach a request already made. With no sort item selected the index is -1 and
// byNumber stays false.
WaybillJournalParams TfVaztarZurnalUzkl::parameters() {
    readParameters(params_);
    params_.byNumber = ComboBoxRusiavimas->currentIndex() == 1;
    return params_;
}

// ---------------------------------------------------------------- journal window

TfVaztarZurnal::TfVaztarZurnal(const WaybillJournalParams &params, QWidget *parent)
    : TradeResultWindow(true, parent) {
    // The labels get the addresses of texts in result_ while it is still empty. The build below
    // assigns into the same object, so these addresses stay valid.
    const ResultHead h = resultHead("fVaztarZurnal",
                                    {{&LabelLaikotarpis, "LabelLaikotarpis", &result_.labelLaikotarpis},
                                     {&LabelKlientas, "LabelKlientas", &result_.labelKlientas}},
                                    {{&LabelVairuot, "LabelVairuot", &result_.labelVairuot},
                                     {&PadalinysLabel, "PadalinysLabel", &result_.labelPadalinys}});
    // The lambda reads result_ and the company title when the export runs, not when the window is
    // made.
    workbook = [this] { return ExportWaybillJournalToExcel(result_, core::companySettings().companyTitle); };
    outputButtons(h, {{&sbXLS, "sbXLS"},
                      {&SpeedButton1, "SpeedButton1", [this] { SpeedButton1Click(); }, Output::Forms, "Forma",
                       "Spausdinimo formos"}});
    // Cell text comes from waybillCell, as on the printout, so screen and paper agree; only the
    // grid trims it.
    AtaskGrid = resultGrid(h.column,
                           rowsModel(result_.rows, ".##.##", waybillTitles(),
                                     [this](const WaybillRow &row, int column) {
                                         return waybillCell(result_, row, column).trimmed();
                                     }),
                           "AtaskGrid", {59, 67, 66, 219, 77, 75});
    LabelVisoSk = headLabel(h.column, "LabelVisoSk");
    // The build lambda holds params by reference, so it may run only while this constructor does.
    // The count label is set in the last callback because its text exists only after the build.
    showBuilt(640, 460, [&](core::WorkProgress &progress) { result_ = BuildWaybillJournal(params, &progress); },
              result_.caption, [this] { LabelVisoSk->setText(result_.labelVisoSk); });
}

TfVaztarZurnal::~TfVaztarZurnal() = default;

void TfVaztarZurnal::recordPrint() { PrintJournal(); }

core::PageDescription TfVaztarZurnal::PrintJournal(const QString &pdfPath) {
    return printReportText(QStringLiteral("VaztarZurnal"), pdfPath,
                           [&](core::TextListPrinter &p) { printWaybillJournal(p, result_); });
}

// The print form list receives a pointer to this window's own result_, which lives no longer than
// the window.
void TfVaztarZurnal::SpeedButton1Click() { printforms::ShowPrintFormList(kWaybillFormType, 1, &result_); }

// Prints the result through a printer that calls pageHead for its pages. The callback refers to r
// and to the local date text, so it is usable only until this function returns.
void printWaybillJournal(core::TextListPrinter &printer, const WaybillJournalResult &r) {
    // Read once, so that a printout running past midnight carries the same date on each page.
    const QString today = core::systemDateText(core::today());
    // Set before begin(), so that the first page has its head too.
    printer.pageHead = [&](core::TextListPrinter &p) {
        printPageTop(p, r.caption, 60, &r.labelLaikotarpis);
        core::printHeadLines(p, {{}, {{0, r.labelKlientas}, {140, r.labelVairuot}}, {{0, today}}});
        core::printColumnTitles(p, 190, {20, 40, 60, 140, 165},
                                {{6, "Data"}, {23, "Numeris"}, {43, "Klientas"}, {85, "Pavadinimas"}, {144, "Svoris"}, {168, "Suma"}});
    };
    // When the printer does not begin, nothing is printed and end() is not called.
    if (!printer.begin(15)) return;
    core::printRows(printer, int(r.rows.size()), {0, 20, 40, 62, 140, 165},
                    [&](int row, int c) { return waybillCell(r, r.rows[size_t(row)], c); });
    // One line past the grid's last.
    printer.ensureRoom(3);
    // The count and the signature line are printed even when the journal has no rows.
    printer.skipLines(2);
    printer.text(0, r.labelVisoSk);
    printer.skipLines(3);
    printer.text(0, QStringLiteral("Atsakingas asmuo ____________________________"));
    printer.end();
}

// ---------------------------------------------------------------- registration

void registerWaybillWindows(core::FormRegistry &registry) {
    registerWaybillContainer();
    registerTradeReport<TfVaztarZurnalUzkl, TfVaztarZurnal, WaybillJournalRequest>(registry, kWaybillQueryClass,
                                                                                   kWaybillReportClass);
}

}  // namespace trade
