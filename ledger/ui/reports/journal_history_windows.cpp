/*
 * Shows and prints two reports on ledger operations: the general journal and the account history.
 * Both windows build their report once in the constructor and keep it in result_, which the grid
 * callbacks, the workbook and the printout then read. The journal can also be passed as a print
 * source to the list of print forms. The two print functions set the page head first, begin the
 * output, draw one line per row and return the number of rows.
 */
#include "ledger/ui/reports/journal_history_windows.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/dates.h"
#include "core/excel_handover.h"
#include "core/ui/form_registry.h"
#include "core/ui/text_list_printer.h"
#include "ledger/reports/report_table.h"
#include "printforms/printing.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace ledger {

// ---------------------------------------------------------------- TA1Form

TA1Form::TA1Form(const LedgerReportParams &params, QWidget *parent) : ReportResultWindow(true, parent) {
    setObjectName(QStringLiteral("A1Form"));
    setWindowTitle(QStringLiteral("Bendrasis žurnalas"));
    resetToolbarOnClose = true;
    auto *v = new QVBoxLayout(this);
    Label1 = headLabel(v, "Label1");
    Label2 = headLabel(v, "Label2");
    Label5 = headLabel(v, "Label5");
    sbXLS = excelButton("sbXLS");
    SpeedButton1 = new QPushButton(QStringLiteral("Ataskaitos dokumentai"), this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {sbXLS, SpeedButton1}) {
        b->setFocusPolicy(Qt::NoFocus);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    v->addLayout(buttons);
    // The grid's five columns serve two kinds of row, the operation and its entries, so two
    // captions above it explain them. Both are fixed texts and need no result, unlike Label1,
    // Label2 and Label5.
    Label3 = headLabel(v, "Label3");
    Label4 = headLabel(v, "Label4");
    Label3->setText(journalHeadCaption());
    Label4->setText(journalEntryCaption());
    model_ = new ReportTableModel({QStringLiteral("Oper. nr."), QStringLiteral("Komentaras"), QStringLiteral("Dokumentas"),
                                   QStringLiteral("Registr.data"), QStringLiteral("Operac.data")},
                                  this);
    model_->setRightAligned({3, 4});
    Grid = reportGrid(model_, 2, true);
    boldRows(Grid);
    v->addWidget(Grid, 1);
    connect(sbXLS, &QPushButton::clicked, this, [this] { sbXLSClick(); });
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
    // Held in a member, so the action can be replaced; SpeedButton1Click also accepts an empty one
    // and then does nothing.
    showFormList = [](int type, int copies, const printforms::PrintSource *source) {
        printforms::ShowPrintFormList(type, copies, source);
    };
    // result_ must be complete before the labels and the model below read it.
    buildWithProgress([&](WorkProgress &progress) { result_ = BuildGeneralJournal(params, &progress); });
    Label1->setText(result_.label1);
    Label2->setText(result_.label2);
    Label5->setText(result_.label5);
    // The second callback reports each row's error flag to the model. Both callbacks index
    // result_.rows, so a changed result needs a new reset with its own row count.
    model_->reset(
        int(result_.rows.size()), [this](int r, int c) { return generalJournalCell(result_.rows[size_t(r)], c); },
        [this](int r) { return result_.rows[size_t(r)].error; });
    setColumnWidths(Grid, {90, 330, 110, 110, 110});
    resize(800, 520);
}

// Recording is switched off before the first line is drawn, for the reason given in
// TA2Form::recordPrint.
void TA1Form::recordPrint() {
    printOrPdf(QStringLiteral("BZUR"), QString(), [&](core::TextListPrinter &p) {
        p.setRecording(false);
        printGeneralJournal(p, result_, core::today());
    });
}

QString TA1Form::sbXLSClick() {
    excel::Workbook book = core::StartExcel(windowTitle());
    fillGeneralJournalSheet(book.activeSheet(), result_, core::systemDateText(core::today()));
    return core::FinishExcel(book, QLatin1String(kJournalWorkbook));
}

// Passes the address of result_, not a copy, so this window must exist for as long as the list
// uses the source.
void TA1Form::SpeedButton1Click() {
    if (showFormList) showFormList(kJournalDocumentType, 1, &result_);
}

// Returns the rows printed, or 0 when begin fails. The page head refers to r and today, so both
// must outlive the printing.
int printGeneralJournal(core::TextListPrinter &printer, const JournalResult &r, const QDate &today) {
    printer.pageHead = [&](core::TextListPrinter &p) {
        p.text(0, r.label1);
        p.text(175, QStringLiteral("Lapas ") + QString::number(p.pageNumber()));
        p.skipLines(2);
        // The title and labels 5 and 2, in that order, stand on the first page only.
        if (p.pageNumber() == 1) {
            p.text(70, QStringLiteral("Bendrasis žurnalas"), false, 14);
            p.skipLines(2);
            p.text(0, r.label5);
            p.skipLines(1);
            p.text(0, r.label2);
            p.skipLines(1);
        }
        p.text(0, core::systemDateText(today));
        p.skipLines(1);
        // The heading has two title rows, one for operations and one for entries, because both
        // kinds of row share the same columns. The second frame has no inner positions.
        p.frame(195, 5, {25, 115, 138, 168});
        p.skipLines(1);
        const std::pair<double, const char *> heads[] = {
            {5, "Oper.nr"}, {35, "Komentaras"}, {116, "Dokument"}, {140, "Registr.data"}, {170, "Operac.data"}};
        for (const auto &[x, t] : heads) p.text(x, QString::fromUtf8(t));
        p.skipLines(1);
        p.frame(195, 0, {});
        p.skipLines(1);
        const std::pair<double, const char *> entries[] = {
            {5, "Sąskaita"}, {35, "Pavadinimas"}, {116, "Padalinys"}, {143, "Debetas"}, {173, "Kreditas"}};
        for (const auto &[x, t] : entries) p.text(x, QString::fromUtf8(t));
        p.skipLines(2);
    };
    if (!printer.begin(10)) return 0;
    int count = 0;
    for (const JournalRow &row : r.rows) {
        // Checked before the row's first cell, so that its five cells stay on one page.
        printer.ensureRoom(3);
        const double at[] = {0, 25, 115, 140, 170};
        // Column 1 holds the comment or the account name, the longest text, and is therefore
        // printed smaller. The x positions are close to the frame's inner ones but not equal to
        // them.
        for (int c = 0; c < 5; ++c) printer.text(at[c], generalJournalCell(row, c), false, c == 1 ? 9 : 0);
        printer.skipLines(1);
        ++count;
    }
    printer.end();
    return count;
}

// ---------------------------------------------------------------- TA2Form

TA2Form::TA2Form(const LedgerReportParams &params, QWidget *parent) : ReportResultWindow(true, parent) {
    setObjectName(QStringLiteral("A2Form"));
    setWindowTitle(QStringLiteral("Sąskaitų istorija"));
    setProperty("helpContext", 13020);
    resetToolbarOnClose = true;
    auto *v = new QVBoxLayout(this);
    Label1 = headLabel(v, "Label1");
    Label2 = headLabel(v, "Label2");
    Label3 = headLabel(v, "Label3");
    Label4 = headLabel(v, "Label4");
    sbXLS = excelButton("sbXLS");
    sbXLS->setFocusPolicy(Qt::NoFocus);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(sbXLS);
    buttons->addStretch();
    v->addLayout(buttons);
    model_ = new ReportTableModel(accountHistoryTitles(), this);
    // Columns 4 and 5 are debit and credit, the only amounts of this report.
    model_->setRightAligned({4, 5});
    Grid = reportGrid(model_, 2, true);
    v->addWidget(Grid, 1);
    connect(sbXLS, &QPushButton::clicked, this, [this] { sbXLSClick(); });
    // The two company settings are read here, so the build gets them as an argument. The values
    // are matched to the fields by position, so their order must follow HistoryPairing.
    const HistoryPairing pairing{core::companySettings().budgetInstitution, core::companySettings().companyType};
    buildWithProgress([&](WorkProgress &progress) { result_ = BuildAccountHistory(params, &progress, pairing); });
    Label1->setText(result_.label1);
    Label2->setText(result_.label2);
    Label3->setText(result_.label3);
    Label4->setText(result_.label4);
    // The cell function takes the whole result besides the row, so a row alone is not enough to
    // produce its text.
    model_->reset(int(result_.rows.size()),
                  [this](int r, int c) { return accountHistoryCell(result_, result_.rows[size_t(r)], c); });
    setColumnWidths(Grid, {90, 80, 90, 275, 95, 92});
    resize(760, 520);
}

void TA2Form::recordPrint() {
    printOrPdf(QStringLiteral("SIST"), QString(), [&](core::TextListPrinter &p) {
        p.setRecording(false);  // a whole ledger's lines are not kept twice
        printAccountHistory(p, result_, windowTitle(), core::today());
    });
}

QString TA2Form::sbXLSClick() {
    excel::Workbook book = core::StartExcel(windowTitle());
    fillAccountHistorySheet(book.activeSheet(), result_, windowTitle(), core::systemDateText(core::today()));
    return core::FinishExcel(book, QLatin1String(kHistoryWorkbook));
}

// The caption is an argument, and recordPrint passes the window title, so the heading on paper
// matches the window. Returns 0 when begin fails.
int printAccountHistory(core::TextListPrinter &printer, const HistoryResult &r, const QString &caption,
                        const QDate &today) {
    printer.pageHead = [&](core::TextListPrinter &p) {
        p.text(0, r.label1);
        p.text(165, QStringLiteral("Lapas ") + QString::number(p.pageNumber()));
        p.skipLines(2);
        if (p.pageNumber() == 1) {
            p.text(65, caption, false, 14);
            p.skipLines(2);
            // Prints label 3 before label 2. The pointer comparison limits the skipping to label
            // 4: an empty label 2 or 3 still takes its line.
            for (const QString *l : {&r.label3, &r.label2, &r.label4}) {
                if (l == &r.label4 && l->isEmpty()) continue;
                p.text(0, *l);
                p.skipLines(1);
            }
        }
        p.text(0, core::systemDateText(today));
        p.skipLines(1);
        // The rows use starting points of their own in at[], a little left of some of these
        // positions: 38 against 40 and 151 against 155. Moving a column means changing the frame,
        // the titles and at[].
        p.frame(205, 3, {20, 40, 65, 155, 180});
        p.skipLines(1);
        const std::pair<double, const char *> titles[] = {{2, "Oper.nr"},     {25, "Data"},     {41, "Dokumentas"},
                                                          {95, "Komentaras"}, {160, "Debetas"}, {185, "Kreditas"}};
        for (const auto &[x, t] : titles) p.text(x, QString::fromUtf8(t));
        p.skipLines(2);
    };
    if (!printer.begin(8)) return 0;
    int count = 0;
    const double at[] = {0, 21, 38, 65, 151, 176};
    for (const HistoryRow &row : r.rows) {
        printer.ensureRoom(3);
        // The first four columns, which hold text, are printed in size 9; debit and credit are
        // not. The cells are drawn one by one at fixed positions, so a skipped cell does not shift
        // the others.
        for (int c = 0; c < 6; ++c) {
            const QString text = accountHistoryCell(r, row, c);
            // A blank cell (an operation without a document) draws nothing.
            if (!text.trimmed().isEmpty()) printer.text(at[c], text, false, c < 4 ? 9 : 0);
        }
        printer.skipLines(1);
        ++count;
    }
    // Follows the last row, also when there are no rows. The journal printout ends without this
    // signature.
    printFinanceSignature(printer);
    printer.end();
    return count;
}

// The names here carry the leading T, while the windows' object names do not. Each factory creates
// a window without a parent and leaves it to the caller.
void registerJournalHistoryWindows(core::FormRegistry &registry) {
    registerParameterReport(registry, QStringLiteral("TA1Form"),
                            [](const LedgerReportParams &p) { return new TA1Form(p); });
    registerParameterReport(registry, QStringLiteral("TA2Form"),
                            [](const LedgerReportParams &p) { return new TA2Form(p); });
}

}  // namespace ledger
