/*
 * Shows three ledger reports as result windows and prints them: the general ledger, and the
 * balance and the profit and loss, which share one window class told apart by its kind. Each
 * constructor lays out the labels, buttons and an empty grid, runs the build into result_, and
 * only then fills the labels and the model. The cell callbacks, the printout, the workbook and the
 * CSV file all read that same result_, so none of them builds the report again. The print
 * functions stand outside the classes and take the printer, the result and the date as arguments.
 */
#include "ledger/ui/reports/general_ledger_window.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/dates.h"
#include "core/excel_handover.h"
#include "core/messages.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/ui/text_list_printer.h"
#include "core/ui/work_progress_window.h"
#include "ledger/reports/report_table.h"
#include "platform/ini/ini_file.h"
#include "platform/output/output_file.h"

#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace ledger {

namespace {

// Section and key of the last CSV folder in the ini file at the session's pdbPath.
// SpeedButton1Click reads and writes with the same pair, so changing either string loses the
// folders already remembered.
const QString kCsvSection = QStringLiteral("DidziojiKnyga");
const QString kCsvFolderKey = QStringLiteral("CSVKatalogas");

}  // namespace

// ---------------------------------------------------------------- TA3Forma

TA3Forma::TA3Forma(const LedgerReportParams &params, QWidget *parent) : ReportResultWindow(true, parent) {
    // The object name has no leading T, while the registration at the end of the file uses
    // "TA3Forma"; the two strings are not interchangeable.
    setObjectName(QStringLiteral("A3Forma"));
    setWindowTitle(QStringLiteral("Didžioji knyga"));
    setProperty("helpContext", 13030);
    resetToolbarOnClose = true;
    auto *v = new QVBoxLayout(this);
    // Holds the addresses of the members, so one loop can create the labels and another can fill
    // them after the build. The order counts: labels[i] pairs with names[i] here and with
    // result_.label[i + 1] below, so Label1 shows label[1] and label[0] is not used.
    QLabel **labels[] = {&Label1, &Label2, &Label3, &Label4, &Label5, &Label6};
    const char *names[] = {"Label1", "Label2", "Label3", "Label4", "Label5", "Label6"};
    for (int i = 0; i < 6; ++i) *labels[i] = headLabel(v, names[i]);
    sbXLS = excelButton("sbXLS");
    SpeedButton2 = csvButton("SpeedButton2");
    SpeedButton1 = csvButton("SpeedButton1");
    // Two buttons of one caption: their hints tell them apart.
    SpeedButton1->setToolTip(QStringLiteral("Ataskaitą į CSV formatą su stulpeliu „Suma EUR“"));
    // With NoFocus neither Tab nor a click moves the keyboard focus to a button, so it can stay in
    // the grid.
    for (QPushButton *b : {sbXLS, SpeedButton1, SpeedButton2}) b->setFocusPolicy(Qt::NoFocus);
    auto *top = new QHBoxLayout;
    top->addWidget(sbXLS);
    top->addWidget(SpeedButton2);
    top->addStretch();
    v->addLayout(top);
    model_ = new ReportTableModel(generalLedgerTitles(), this);
    // Zero-based columns: 0 and 1 are the account and its name, 2 to 5 the four amounts.
    model_->setRightAligned({2, 3, 4, 5});
    Grid = reportGrid(model_, 2, true);
    v->addWidget(Grid, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(SpeedButton1);
    bottom->addStretch();
    v->addLayout(bottom);
    connect(sbXLS, &QPushButton::clicked, this, [this] { sbXLSClick(); });
    // Both CSV buttons share one method, and only the flag differs. The lambdas also drop the
    // checked argument of clicked() and the returned path.
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(true); });
    connect(SpeedButton2, &QPushButton::clicked, this, [this] { SpeedButton1Click(false); });
    // Cancelling the dialog gives an empty string, which SpeedButton1Click takes as the sign to
    // stop.
    chooseFolder = [this](const QString &start) {
        return QFileDialog::getExistingDirectory(this, QStringLiteral("CSV failo katalogas"), start);
    };
    // Has to finish before the lines below, which read result_. The lambda holds params and
    // result_ by reference, so it must not be kept for later use.
    buildWithProgress([&](WorkProgress &progress) { result_ = BuildGeneralLedger(params, &progress); });
    for (int i = 0; i < 6; ++i) (*labels[i])->setText(result_.label[i + 1]);
    // The model gets a row count and a callback, not the rows. The callback indexes result_.rows,
    // so whoever replaces result_ must reset the model again, or the old count could reach past
    // the new rows.
    model_->reset(int(result_.rows.size()),
                  [this](int r, int c) { return generalLedgerCell(result_.rows[size_t(r)], c); });
    setColumnWidths(Grid, {79, 234, 91, 90, 91, 88});
    resize(760, 520);
}

// The empty second argument names no PDF path, which leaves the choice of output to printOrPdf.
void TA3Forma::recordPrint() {
    printOrPdf(QStringLiteral("DK"), QString(),
               [&](core::TextListPrinter &p) { printGeneralLedger(p, result_, core::today()); });
}

QString TA3Forma::sbXLSClick() {
    excel::Workbook book = core::StartExcel(windowTitle());
    fillGeneralLedgerSheet(book.activeSheet(), result_, windowTitle(), core::today());
    return core::FinishExcel(book, QLatin1String(kGeneralLedgerWorkbook));
}

// Chooses a start folder, asks for the target, writes the file and then remembers the folder. An
// empty return means either a cancelled choice or a failed write; only the failed write shows an
// error.
QString TA3Forma::SpeedButton1Click(bool withEuro) {
    const QString pdb = core::session().pdbPath;
    // Without a pdbPath there is no ini file to read, so the start stays empty and the next line
    // supplies the work folder.
    QString start = pdb.isEmpty() ? QString() : ini::IniFile(pdb).readString(kCsvSection, kCsvFolderKey, QString());
    // A remembered folder that has since been deleted or is out of reach also falls back to the
    // work folder.
    if (start.isEmpty() || !QDir(start).exists()) start = core::session().workFolder;
    // With no chooser set, the start folder is taken without asking.
    const QString folder = chooseFolder ? chooseFolder(start) : start;
    if (folder.isEmpty()) return QString();
    const QString path = QDir(folder).filePath(QLatin1String(kGeneralLedgerCsv));
    output::OutputFile file(path);
    const QByteArray csv =
        generalLedgerCsv(result_, windowTitle(), core::today(), withEuro, core::companySettings().euroRate);
    // The steps run in this order and stop at the first failure, so the reason shown belongs to
    // the step that failed. Success is reported only once commit has returned true.
    if (!file.open() || !file.write(csv) || !file.commit()) {
        core::prompter().message(core::MessageKind::Error, core::catalogueCaption(),
                                 QStringLiteral("Nepavyko įrašyti failo %1: %2").arg(path, file.reason()));
        return QString();
    }
    // Reached only after a successful write, so a folder that could not be written to does not
    // replace the remembered one.
    if (!pdb.isEmpty()) {
        ini::IniFile::Changes folderKey;
        folderKey.writeString(kCsvSection, kCsvFolderKey, folder);
        (void)ini::IniFile(pdb).update(folderKey);  // only the folder proposed next time
    }
    // Despite the name of the call, this point is reached only on success. The message gets the
    // path with native separators, while the caller gets it with Qt's forward slashes.
    core::ShowErrorByCode(41, QDir::toNativeSeparators(path));
    return path;
}

// Returns the rows printed; 0 can mean an empty result or a begin that failed. The page head keeps
// references to r and today and stays set on the printer, so no further page may be started with
// it after they are gone.
int printGeneralLedger(core::TextListPrinter &printer, const GeneralLedgerResult &r, const QDate &today) {
    // Set before begin, so that the first page can have its heading too.
    printer.pageHead = [&](core::TextListPrinter &p) {
        p.text(0, r.label[1]);
        p.text(185, QStringLiteral("Lapas ") + QString::number(p.pageNumber()));
        p.skipLines(2);
        // The title and the report labels stand on page 1 only; later pages go from the page
        // number straight to the date and the column titles.
        if (p.pageNumber() == 1) {
            p.text(75, QStringLiteral("Didžioji knyga"), false, 14);
            p.skipLines(2);
            p.text(0, r.label[3]);
            p.skipLines(1);
            p.text(0, r.label[2]);
            p.skipLines(1);
            // An empty label takes no line, so the table moves up instead of leaving a gap. The
            // same holds for labels 5 and 6 below.
            if (!r.label[4].isEmpty()) {
                p.text(90, r.label[4]);
                p.skipLines(1);
            }
            for (int i : {5, 6})
                if (!r.label[i].isEmpty()) {
                    p.text(0, r.label[i]);
                    p.skipLines(1);
                }
        }
        p.text(0, core::systemDateText(today));
        p.skipLines(1);
        // These inner positions equal the x at which the rows print columns 1 to 5 (20, 80, 110,
        // 140, 170). The titles have positions of their own, so moving a column means changing all
        // three lists.
        p.frame(200, 2, {20, 80, 110, 140, 170});
        p.skipLines(1);
        const std::pair<double, const char *> titles[] = {{0, "Sąskaita"},      {30, "Pavadinimas"},
                                                          {85, "Prad.likutis"}, {120, "Debetas"},
                                                          {150, "Kreditas"},    {180, "G.likutis"}};
        for (const auto &[x, t] : titles) p.text(x, QString::fromUtf8(t));
        p.skipLines(2);
    };
    if (!printer.begin(10)) return 0;
    int count = 0;
    for (const GeneralLedgerRow &row : r.rows) {
        // Asked before the first cell, so that a page change cannot fall between the cells of one
        // row.
        printer.ensureRoom(3);
        printer.text(0, generalLedgerCell(row, 0));
        // The name has to fit between x 20 and x 80, hence the cut to 40 characters and the
        // smaller type. The cut affects the paper only, not result_.
        printer.text(20, generalLedgerCell(row, 1).left(40), false, 9);
        const double at[] = {80, 110, 140, 170};
        // Column c takes at[c - 2]: the opening balance (c = 2) goes to 80, the closing balance (c
        // = 5) to 170.
        for (int c = 2; c < 6; ++c) printer.text(at[c - 2], generalLedgerCell(row, c));
        printer.skipLines(1);
        ++count;
    }
    printFinanceSignature(printer);
    printer.end();
    return count;
}

// ---------------------------------------------------------------- TA4Forma, TA5Forma

LineReportWindow::LineReportWindow(LineReportKind kind, const LedgerReportParams &params, QWidget *parent)
    : ReportResultWindow(true, parent), kind_(kind) {
    // The single switch between the two reports for names, help context, columns and sizes. The
    // balance has five columns with amounts in 2 to 4, the profit and loss three with the amount
    // in 2; the right-aligned sets and the width lists below have to agree with that.
    const bool balance = kind == LineReportKind::Balance;
    setObjectName(balance ? QStringLiteral("A4Forma") : QStringLiteral("A5Forma"));
    setWindowTitle(balance ? QStringLiteral("Balansas") : QStringLiteral("Pelnas ir nuostolis"));
    setProperty("helpContext", balance ? 13040 : 13050);
    resetToolbarOnClose = true;
    auto *v = new QVBoxLayout(this);
    Label1 = headLabel(v, "Label1");
    Label2 = headLabel(v, "Label2");
    sbXLS = excelButton("sbXLS");
    sbXLS->setFocusPolicy(Qt::NoFocus);
    auto *top = new QHBoxLayout;
    top->addWidget(sbXLS);
    top->addStretch();
    v->addLayout(top);
    model_ = new ReportTableModel(lineReportTitles(kind), this);
    model_->setRightAligned(balance ? QSet<int>{2, 3, 4} : QSet<int>{2});
    Grid = reportGrid(model_, 2, true);
    v->addWidget(Grid, 1);
    connect(sbXLS, &QPushButton::clicked, this, [this] { sbXLSClick(); });
    // Fills result_ before the labels and the model read it, as in TA3Forma.
    buildWithProgress([&](WorkProgress &progress) { result_ = BuildLineReport(kind, params, &progress); });
    Label1->setText(result_.label1);
    Label2->setText(result_.label2);
    model_->reset(int(result_.rows.size()),
                  [this](int r, int c) { return lineReportCell(kind_, result_.rows[size_t(r)], c); });
    if (balance)
        setColumnWidths(Grid, {64, 186, 91, 93, 98});
    else
        setColumnWidths(Grid, {64, 236, 91});
    resize(balance ? 600 : 460, 520);
    // Kept because recordPrint runs long after params is gone, and the profit and loss heading is
    // made from this text.
    periodText_ = params.Edit[1];
    // Comes last, so the labels and the grid are already filled when the message appears. An empty
    // definition is only reported; the window is still created.
    if (result_.emptyDefinition)
        core::prompter().message(core::MessageKind::Information, core::catalogueCaption(),
                                 emptyLineDefinitionText(kind));
}

void LineReportWindow::recordPrint() {
    const bool balance = kind_ == LineReportKind::Balance;
    printOrPdf(balance ? QStringLiteral("BAL") : QStringLiteral("PEL"), QString(), [&](core::TextListPrinter &p) {
        printLineReport(p, kind_, result_, periodText_, core::today());
    });
}

// The kind chooses both the sheet layout and the workbook name, so the two reports do not share a
// file name.
QString LineReportWindow::sbXLSClick() {
    excel::Workbook book = core::StartExcel(windowTitle());
    fillLineReportSheet(kind_, book.activeSheet(), result_, windowTitle());
    return core::FinishExcel(book, QLatin1String(kind_ == LineReportKind::Balance ? kBalanceWorkbook
                                                                                 : kProfitWorkbook));
}

// Works like printGeneralLedger, with the kind choosing positions and columns. periodText is used
// for the profit and loss only; the balance prints label2 in that place.
int printLineReport(core::TextListPrinter &printer, LineReportKind kind, const LineReportResult &r,
                    const QString &periodText, const QDate &today) {
    const bool balance = kind == LineReportKind::Balance;
    printer.pageHead = [&](core::TextListPrinter &p) {
        p.text(0, r.label1);
        p.text(balance ? 175 : 140, QStringLiteral("Lapas ") + QString::number(p.pageNumber()));
        p.skipLines(2);
        if (p.pageNumber() == 1) {
            p.text(balance ? 80 : 60, balance ? QStringLiteral("Balansas") : QStringLiteral("Pelnas ir nuostolis"),
                   false, 14);
            p.skipLines(2);
            if (balance) {
                p.text(0, r.label2);
            } else {
                p.text(0, periodLabel(periodText));
                p.text(100, QStringLiteral("Paskutinio įrašo data: ") + r.lastEntryDate);
            }
            p.skipLines(1);
        }
        p.text(0, core::systemDateText(today));
        p.skipLines(1);
        if (balance) {
            // The rows compute their x as 100 + 30 * (c - 2), which gives 100, 130 and 160 for
            // columns 2 to 4. These are the last three positions here, so both must change
            // together.
            p.frame(190, 2, {20, 100, 130, 160});
            p.skipLines(1);
            const std::pair<double, const char *> titles[] = {
                {0, "Sąskaita"}, {30, "Pavadinimas"}, {105, "Prad.likutis"}, {140, "Pokytis"}, {170, "Balansas"}};
            for (const auto &[x, t] : titles) p.text(x, QString::fromUtf8(t));
            p.skipLines(2);
        } else {
            // The name and the sum of each row start at 30 and 125, the two positions given here;
            // the account is set in at 10.
            p.frame(155, 3, {30, 125});
            p.skipLines(1);
            p.text(5, QStringLiteral("Sąskaita"));
            p.text(40, QStringLiteral("Pavadinimas"));
            p.text(135, QStringLiteral("Suma"));
            p.skipLines(2);
        }
    };
    if (!printer.begin(balance ? 15 : 25)) return 0;
    int count = 0;
    for (const LineReportRow &row : r.rows) {
        printer.ensureRoom(3);
        if (balance) {
            printer.text(0, lineReportCell(kind, row, 0));
            printer.text(20, lineReportCell(kind, row, 1), false, 9);
            for (int c = 2; c < 5; ++c) printer.text(100 + 30 * (c - 2), lineReportCell(kind, row, c));
        } else {
            printer.text(10, lineReportCell(kind, row, 0));
            printer.text(30, lineReportCell(kind, row, 1));
            printer.text(125, lineReportCell(kind, row, 2));
        }
        printer.skipLines(1);
        ++count;
    }
    printFinanceSignature(printer);
    printer.end();
    return count;
}

// Each factory returns a window without a parent, so the caller takes charge of it. TA4Forma and
// TA5Forma differ only in the kind their constructors pass on.
void registerGeneralLedgerWindows(core::FormRegistry &registry) {
    registerParameterReport(registry, QStringLiteral("TA3Forma"),
                            [](const LedgerReportParams &p) { return new TA3Forma(p); });
    registerParameterReport(registry, QStringLiteral("TA4Forma"),
                            [](const LedgerReportParams &p) { return new TA4Forma(p); });
    registerParameterReport(registry, QStringLiteral("TA5Forma"),
                            [](const LedgerReportParams &p) { return new TA5Forma(p); });
}

}  // namespace ledger
