/*
 * Offers two ledger reports, the account turnover by quarters and the summary of corresponding
 * accounts, each as a query window and a result window. A query window collects its controls into
 * a parameter struct, and recordOk creates the result window, whose constructor builds the report
 * and keeps it in result_. The grid, the workbook, the form list and the text printout all read
 * that one result_, so it has to stay unchanged while the window shows it. The text printout of
 * the corresponding accounts is laid out here as well.
 */
#include "ledger/ui/reports/pairing_report_windows.h"

#include "core/company_settings.h"
#include "core/excel_handover.h"
#include "core/session_state.h"
#include "core/text_helpers.h"
#include "core/ui/form_registry.h"
#include "core/ui/text_list_printer.h"
#include "ledger/reports/report_table.h"
#include "printforms/printing.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

namespace ledger {

namespace {

QCheckBox *namedBox(QWidget *parent, const char *name, const char *text) {
    auto *b = new QCheckBox(QString::fromUtf8(text), parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

// Wraps the form list in a function object, so that each window holds it in showFormList, where it
// can be replaced or emptied.
FormListHook formList() {
    return [](int type, int copies, const printforms::PrintSource *source) {
        printforms::ShowPrintFormList(type, copies, source);
    };
}

// Each kind is paired with an edit in keys.picks; two edits that take the same sort of value share
// a kind.
constexpr int kAccountKind = 4, kDepartmentKind = 16, kProjectKind = 22, kObjectKind = 23;

}  // namespace

// ---------------------------------------------------------------- quarters

TfSaskPagalKetvUzkl::TfSaskPagalKetvUzkl(QMdiArea *area, QWidget *parent) : ReportQueryWindow(area, parent) {
    setObjectName(QStringLiteral("TfSaskPagalKetvUzkl"));
    setWindowTitle(QStringLiteral("Sąskaitos apyvarta už ketvirtį"));
    setProperty("helpContext", 13102);
    auto *grid = new QGridLayout;
    EditMetai = new QSpinBox(this);
    EditMetai->setObjectName(QStringLiteral("EditMetai"));
    EditMetai->setRange(1, 3000);
    // The start value is fixed and doesn't follow the current date; the range makes the spin box
    // hold a year from 1 to 3000.
    EditMetai->setValue(2005);
    // The spin box and the combo box are created here directly, so the window installs itself as
    // their event filter to see their keys before they do.
    EditMetai->installEventFilter(this);
    grid->addWidget(new QLabel(QStringLiteral("Metai"), this), 0, 0);
    grid->addWidget(EditMetai, 0, 1);
    ComboBoxKetvirtis = new QComboBox(this);
    ComboBoxKetvirtis->setObjectName(QStringLiteral("ComboBoxKetvirtis"));
    ComboBoxKetvirtis->addItems({QStringLiteral("I ketvirtis"), QStringLiteral("II ketvirtis"),
                                 QStringLiteral("III ketvirtis"), QStringLiteral("IV ketvirtis"), QStringLiteral("Visi")});
    // Nothing is chosen at first; parameters() treats that as all quarters.
    ComboBoxKetvirtis->setCurrentIndex(-1);
    ComboBoxKetvirtis->installEventFilter(this);
    grid->addWidget(new QLabel(QStringLiteral("Ketvirtis"), this), 1, 0);
    grid->addWidget(ComboBoxKetvirtis, 1, 1);
    EditSask = labelledEdit(grid, "EditSask", "Sąskaita", 2);
    EditPadalinys = labelledEdit(grid, "EditPadalinys", "Padalinys", 3);
    EditProjektas = labelledEdit(grid, "EditProjektas", "Projektas", 4);
    EditObjektas = labelledEdit(grid, "EditObjektas", "Objektas", 5);
    CheckBox2 = namedBox(this, "CheckBox2", "Apyvartos pagal koresp.sąskaitas");
    CheckBox4 = namedBox(this, "CheckBox4", "Pridėti  pagr.padalinio poskyrius");
    auto *v = new QVBoxLayout(this);
    v->addLayout(grid);
    v->addWidget(CheckBox2);
    v->addWidget(CheckBox4);
    v->addLayout(rememberRow(&CheckBoxIsiminti, &SpeedButton1, "SpeedButton1"));
    keys.picks = {{EditSask, kAccountKind}, {EditPadalinys, kDepartmentKind}, {EditProjektas, kProjectKind},
                  {EditObjektas, kObjectKind}};
    keys.last = EditObjektas;
    // A combo box changes its choice with the up and down arrows, so it is named apart from the
    // other fields.
    keys.ownArrows = ComboBoxKetvirtis;
    resetToolbarOnClose = true;
    rememberParameters(CheckBoxIsiminti, SpeedButton1);
    EditMetai->setFocus();
}

TfSaskPagalKetvUzkl::~TfSaskPagalKetvUzkl() = default;

QuarterTurnoverParams TfSaskPagalKetvUzkl::parameters() const {
    QuarterTurnoverParams p;
    p.dataFolder = core::session().dataFolder;
    p.year = EditMetai->value();
    // The quarter is the list index counted from 0: "III ketvirtis" gives 2 and "Visi" gives 4.
    // With no choice the index is -1 and becomes 4 as well, but quarterText is then empty.
    p.quarter = ComboBoxKetvirtis->currentIndex() < 0 ? 4 : ComboBoxKetvirtis->currentIndex();
    p.quarterText = ComboBoxKetvirtis->currentText();
    p.account = EditSask->text();
    p.department = EditPadalinys->text();
    p.project = EditProjektas->text();
    p.object = EditObjektas->text();
    p.byCorrespondents = CheckBox2->isChecked();
    p.mainDepartments = CheckBox4->isChecked();
    return p;
}

// The report is built inside the constructor, so openReport receives a window whose build has
// already ended.
void TfSaskPagalKetvUzkl::recordOk() { openReport(new TfSaskPagalKetv(parameters())); }

TfSaskPagalKetv::TfSaskPagalKetv(const QuarterTurnoverParams &params, QWidget *parent)
    : ReportResultWindow(true, parent) {
    setObjectName(QStringLiteral("TfSaskPagalKetv"));
    setWindowTitle(QStringLiteral("Sąskaitų apyvarta pagal ketvirčius"));
    resetToolbarOnClose = true;
    auto *v = new QVBoxLayout(this);
    LabelLaikotarpis = headLabel(v, "LabelLaikotarpis");
    Label1 = headLabel(v, "Label1");
    Label2 = headLabel(v, "Label2");
    Label3 = headLabel(v, "Label3");
    Label4 = headLabel(v, "Label4");
    sbXLS = excelButton("sbXLS");
    // Without focus the button doesn't take the keyboard from the grid when it is clicked.
    sbXLS->setFocusPolicy(Qt::NoFocus);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(sbXLS);
    buttons->addStretch();
    v->addLayout(buttons);
    // Created without titles, because they are part of the result and are set only after the
    // build.
    model_ = new ReportTableModel({}, this);
    model_->setRightAligned({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    Grid = reportGrid(model_, 2, true);
    boldRows(Grid);
    v->addWidget(Grid, 1);
    connect(sbXLS, &QPushButton::clicked, this, [this] { sbXLSClick(); });
    showFormList = formList();
    // Has to come before the lines below, as the labels, the titles and the row count are all read
    // from result_.
    buildWithProgress([&](WorkProgress &progress) { result_ = BuildQuarterTurnover(params, &progress); });
    LabelLaikotarpis->setText(result_.periodLabel);
    Label1->setText(result_.departmentLabel);
    Label2->setText(result_.accountLabel);
    Label3->setText(result_.projectLabel);
    Label4->setText(result_.objectLabel);
    model_->setTitles(result_.titles);
    // The model gets the row count and two functions instead of the rows; cells are read from
    // result_ when asked for. Replacing result_ therefore needs another reset, or the old count
    // could index past the new rows. The second function picks the rows shown in bold, those with
    // pozymis 1.
    model_->reset(
        int(result_.rows.size()), [this](int r, int c) { return quarterTurnoverCell(result_.rows[size_t(r)], c); },
        [this](int r) { return result_.rows[size_t(r)].pozymis == 1; });
    Grid->setColumnWidth(0, 80);
    // Columns 1 to 12 are the right-aligned ones, so together with the account column the grid has
    // 13.
    for (int c = 1; c < 13; ++c) Grid->setColumnWidth(c, 78);
    resize(1000, 520);
}

// There is no text layout for this report: printing opens the form list for its document type with
// one copy. The list gets a pointer to result_, not a copy, so the window must live while the list
// uses it.
void TfSaskPagalKetv::recordPrint() {
    if (showFormList) showFormList(kQuarterDocumentType, 1, &result_);
}

QString TfSaskPagalKetv::sbXLSClick() {
    excel::Workbook book = core::StartExcel(QStringLiteral("Sąskaitų apyvarta ketvirčiais"));
    // The sheet is filled from result_ and not from the grid, so column widths or a selection
    // there have no effect on the workbook.
    fillQuarterTurnoverSheet(book.activeSheet(), result_);
    return core::FinishExcel(book, QLatin1String(kQuarterWorkbook));
}

// ---------------------------------------------------------------- corresponding accounts

TfKorespSaskUzkl::TfKorespSaskUzkl(QMdiArea *area, QWidget *parent) : ReportQueryWindow(area, parent) {
    setObjectName(QStringLiteral("TfKorespSaskUzkl"));
    setWindowTitle(QStringLiteral("Koresponduojancių sąskaitų suvestinė"));
    setProperty("helpContext", 13099);
    auto *grid = new QGridLayout;
    EditLaikotarpis = labelledEdit(grid, "EditLaikotarpis", "Ataskaitinis laikotarpis", 0);
    EditSask = labelledEdit(grid, "EditSask", "Sąskaita", 1);
    EditPadalinys = labelledEdit(grid, "EditPadalinys", "Padalinys", 2);
    EditKorSask = labelledEdit(grid, "EditKorSask", "Koresponduojanti sąskaita", 3);
    EditKorPadalinys = labelledEdit(grid, "EditKorPadalinys", "Koresponduojantis padalinys", 4);
    EditProjektas = labelledEdit(grid, "EditProjektas", "Projektas", 5);
    EditObjektas = labelledEdit(grid, "EditObjektas", "Objektas", 6);
    auto *form = new QGroupBox(QStringLiteral(" Forma "), this);
    form->setObjectName(QStringLiteral("RadioGroup1"));
    auto *fl = new QVBoxLayout(form);
    // Both radio buttons have the group box as parent, which makes them exclude each other. The
    // short form is the default.
    Trumpa = new QRadioButton(QStringLiteral("  Trumpa"), form);
    Trumpa->setObjectName(QStringLiteral("Trumpa"));
    Detali = new QRadioButton(QStringLiteral("  Detali"), form);
    Detali->setObjectName(QStringLiteral("Detali"));
    Trumpa->setChecked(true);
    fl->addWidget(Trumpa);
    fl->addWidget(Detali);
    CheckBox1 = namedBox(this, "CheckBox1", "Apyvartos pagal padalinius");
    CheckBox2 = namedBox(this, "CheckBox2", "Apyvartos pagal koresp.sąskaitas");
    CheckBox3 = namedBox(this, "CheckBox3", "Tik pagal koresp.sąskaitas");
    CheckBox4 = namedBox(this, "CheckBox4", "Pridėti  pagr.padalinio poskyrius");
    auto *v = new QVBoxLayout(this);
    v->addLayout(grid);
    v->addWidget(form);
    for (QCheckBox *b : {CheckBox1, CheckBox2, CheckBox3, CheckBox4}) v->addWidget(b);
    v->addLayout(rememberRow(&CheckBoxIsiminti, &SpeedButton1, "SpeedButton1"));
    keys.period = EditLaikotarpis;
    // The account and its correspondent share one kind, and so do the two departments; only the
    // edit that receives the value differs.
    keys.picks = {{EditSask, kAccountKind},         {EditPadalinys, kDepartmentKind}, {EditKorSask, kAccountKind},
                  {EditKorPadalinys, kDepartmentKind}, {EditProjektas, kProjectKind},  {EditObjektas, kObjectKind}};
    keys.last = EditObjektas;
    resetToolbarOnClose = true;
    rememberParameters(CheckBoxIsiminti, SpeedButton1);
    EditLaikotarpis->setFocus();
}

TfKorespSaskUzkl::~TfKorespSaskUzkl() = default;

CorrespondentsParams TfKorespSaskUzkl::parameters() {
    CorrespondentsParams p;
    // Comes before periodText is read: the function is given the edit itself, so the text taken
    // afterwards is the one it leaves there.
    normalizePeriod(EditLaikotarpis, &p.dateFrom, &p.dateTo);
    p.dataFolder = core::session().dataFolder;
    p.periodText = EditLaikotarpis->text();
    p.account = EditSask->text();
    p.department = EditPadalinys->text();
    p.correspondent = EditKorSask->text();
    p.correspondentDepartment = EditKorPadalinys->text();
    p.project = EditProjektas->text();
    p.object = EditObjektas->text();
    // Reading one of the two buttons is enough, as exactly one of them is checked.
    p.detailed = Detali->isChecked();
    p.byDepartments = CheckBox1->isChecked();
    p.byCorrespondents = CheckBox2->isChecked();
    p.correspondentsOnly = CheckBox3->isChecked();
    p.mainDepartments = CheckBox4->isChecked();
    return p;
}

void TfKorespSaskUzkl::recordOk() { openReport(new TfKorespSaskAtask(parameters())); }

TfKorespSaskAtask::TfKorespSaskAtask(const CorrespondentsParams &params, QWidget *parent)
    : ReportResultWindow(true, parent) {
    setObjectName(QStringLiteral("TfKorespSaskAtask"));
    setWindowTitle(QStringLiteral("Koresponduojancių sąskaitų suvestinė"));
    resetToolbarOnClose = true;
    auto *v = new QVBoxLayout(this);
    LabelLaikotarpis = headLabel(v, "LabelLaikotarpis");
    Label1 = headLabel(v, "Label1");
    Label2 = headLabel(v, "Label2");
    Label3 = headLabel(v, "Label3");
    Label4 = headLabel(v, "Label4");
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
    // The titles depend only on the form chosen, so unlike in the quarter report they are known
    // before the build.
    model_ = new ReportTableModel(correspondentsTitles(params.detailed), this);
    // Columns 0 to 5 hold the texts that the printout also takes from correspondentsCell; the two
    // amounts follow them.
    model_->setRightAligned({6, 7});
    Grid = reportGrid(model_, 2, true);
    v->addWidget(Grid, 1);
    connect(sbXLS, &QPushButton::clicked, this, [this] { sbXLSClick(); });
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { PrintForms(); });
    showFormList = formList();
    buildWithProgress([&](WorkProgress &progress) { result_ = BuildCorrespondents(params, &progress); });
    LabelLaikotarpis->setText(result_.periodLabel);
    Label1->setText(result_.departmentLabel);
    Label2->setText(result_.accountLabel);
    Label3->setText(result_.projectLabel);
    Label4->setText(result_.objectLabel);
    // As in the quarter report the cells are read from result_ on demand, here without a function
    // for bold rows.
    model_->reset(int(result_.rows.size()),
                  [this](int r, int c) { return correspondentsCell(result_.rows[size_t(r)], c); });
    resize(params.detailed ? 1050 : 900, 520);
}

// The empty path forces no PDF, so printOrPdf chooses the target itself. The layout comes from
// printCorrespondents, while the forms are reached through PrintForms.
void TfKorespSaskAtask::recordPrint() {
    printOrPdf(QStringLiteral("KorespSask"), QString(),
               [&](core::TextListPrinter &p) { printCorrespondents(p, result_); });
}

QString TfKorespSaskAtask::sbXLSClick() {
    excel::Workbook book = core::StartExcel(QStringLiteral("Koresponduojančios sąskaitos"));
    fillCorrespondentsSheet(book.activeSheet(), result_);
    return core::FinishExcel(book, QLatin1String(kCorrespondentsWorkbook));
}

// Passes a pointer to result_, which must outlive the use of the list; an emptied showFormList
// makes the button do nothing.
void TfKorespSaskAtask::PrintForms() {
    if (showFormList) showFormList(kCorrespondentsDocumentType, 1, &result_);
}

// Expects a printer that has not begun yet, as the page head is set before begin(). Returns the
// number of report rows printed, or 0 when the printer doesn't start.
int printCorrespondents(core::TextListPrinter &printer, const CorrespondentsResult &r) {
    // One of the two being set is enough to add the extra heading line, and the head then leaves
    // the other's place blank.
    const bool dims = r.projectSet || r.objectSet;
    const int f = dims ? 7 : 6;  // the line of the column titles' frame
    printer.pageHead = [&](core::TextListPrinter &p) {
        p.skipLines(1);
        p.text(0, core::companySettings().companyTitle);
        p.text(160, QStringLiteral("Lapas ") + QString::number(p.pageNumber()));
        p.skipLines(1);
        p.text(55, r.caption, true);
        p.skipLines(1);
        p.text(55, r.periodLabel);
        p.skipLines(2);
        p.text(0, r.accountLabel);
        p.text(120, r.departmentLabel);
        if (dims) {
            p.skipLines(1);
            if (r.projectSet) p.text(0, r.projectLabel);
            if (r.objectSet) p.text(120, r.objectLabel);
        }
        p.skipLines(f - p.line());
        // The dividers 20 to 150 match the positions of the row cells below, so a column has to be
        // moved in both places.
        p.frame(180, 3, {20, 40, 60, 80, 100, 120, 150});
        p.skipLines(1);
        const std::pair<double, const char *> titles[] = {{2, "Sąskaita"},   {22, "Koresp.sąsk."}, {45, "Padalinys"},
                                                          {62, "Koresp.padal."}, {85, "Projektas"}, {105, "Objektas"},
                                                          {132, "Debetas"},   {160, "Kreditas"}};
        for (const auto &[x, t] : titles) p.text(x, QString::fromUtf8(t));
        p.skipLines(2);
    };
    if (!printer.begin(20)) return 0;
    int count = 0;
    for (const CorrespondentsRow &row : r.rows) {
        if (printer.linesPerPage() - 5 < printer.line()) printer.newPage();
        const double at[] = {0, 20, 40, 60, 80, 100};
        for (int c = 0; c < 6; ++c) printer.text(at[c], core::PadNumberLeft(correspondentsCell(row, c), 9));
        // The amounts are optional, and a missing one leaves its column blank.
        if (row.dsuma) printer.text(120, paddedAmount(*row.dsuma, 12));
        if (row.ksuma) printer.text(150, paddedAmount(*row.ksuma, 12));
        // The second line needs the detailed form and both an operation and a date; with either of
        // them empty the row takes a single line.
        if (r.detailed && !row.operacija.isEmpty() && !row.data.isEmpty()) {
            printer.skipLines(1);
            printer.text(0, core::PadNumberLeft(row.data, 9));
            printer.text(20, core::PadNumberLeft(row.operacija, 12));
            printer.text(45, core::PadNumberLeft(row.dokumentas, 12));
            printer.text(70, core::PadNumberLeft(row.komentaras, 12));
            printer.skipLines(1);
        }
        // Ends the row in both forms, which after a detail line leaves one blank line before the
        // next row.
        printer.skipLines(1);
        // Counts report rows, not printed lines: a row with its detail line adds 1.
        ++count;
    }
    printer.end();
    return count;
}

void registerPairingReportWindows(core::FormRegistry &registry) {
    registerQueryWindow(registry, QStringLiteral("TfSaskPagalKetvUzkl"),
                        [](QMdiArea *area) { return new TfSaskPagalKetvUzkl(area); });
    registerQueryWindow(registry, QStringLiteral("TfKorespSaskUzkl"),
                        [](QMdiArea *area) { return new TfKorespSaskUzkl(area); });
    // These two calls go with the windows above, whose results are printed through the form list
    // under their own document types.
    registerQuarterPrinting();
    registerCorrespondentsPrinting();
}

}  // namespace ledger
