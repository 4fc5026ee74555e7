/*
 * Takes a period, ranges, an order and a layout from the user and shows the matching summary of
 * accountable persons as a grid, a printout or a workbook. The query window gathers its controls
 * into one PersonsSummaryParams; the report window fills report_ from it while being constructed
 * and afterwards only reads it, so the three forms show the same rows without calculating again.
 * The last four columns are the amounts, and one more column stands before them when columnShift()
 * is 0, so positions are counted from the end or corrected by the shift.
 */
#include "debts/ui/persons_summary_windows.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/dates.h"
#include "core/excel_handover.h"
#include "core/open_request.h"
#include "core/session_state.h"
#include "core/text_helpers.h"
#include "core/ui/form_registry.h"
#include "core/ui/text_list_printer.h"
#include "core/work_progress.h"
#include "debts/ui/query_controls.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace debts {

namespace {

// The values go into keys.picks unchanged, so they have to agree with what the base window takes
// them for and cannot be renumbered here alone.
enum PersonsPick { kPsPersons = 1, kPsAccounts = 4, kPsDepartments = 16, kPsProjects = 22, kPsObjects = 23 };

// Both windows take their title from here, and the printout and the workbook repeat it through
// windowTitle(). The string is built at the first call and lives until the program ends, which is
// why a reference can be returned.
const QString &personsCaption() {
    static const QString c = QStringLiteral("Atsakingų asmenų suvestinė");
    return c;
}

}  // namespace

// ---------------------------------------------------------------- query window

TfAtsakAsmUzkl::TfAtsakAsmUzkl(QMdiArea *area, QWidget *parent) : DebtQueryWindow(area, parent) {
    setUp(kPersonsQueryClass, personsCaption(), 111111);
    auto *v = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    v->addLayout(grid);
    // Each control takes the next grid line through row++, so a field inserted between the others
    // moves the later ones down. The order box uses the same row for its label and itself, and
    // only the second use advances it.
    int row = 0;
    Edit1 = labelledEdit(grid, "Edit1", "Ataskaitinis &laikotarpis", row++);
    Edit2 = labelledEdit(grid, "Edit2", "Atsakingas asmuo", row++);
    Edit3 = labelledEdit(grid, "Edit3", "Skolos sąskaita", row++);
    EditProjektas = labelledEdit(grid, "EditProjektas", "Projektas", row++);
    EditObjektas = labelledEdit(grid, "EditObjektas", "Objektas", row++);
    EditPadalinys = labelledEdit(grid, "EditPadalinys", "Padalinys", row++);
    Edit4 = labelledEdit(grid, "Edit4", "Išlaidų straipsnis", row++);
    ComboBoxRusiavimas = combo(this, "ComboBoxRusiavimas", {QStringLiteral("Kodas"), QStringLiteral("Pavardė")});
    ComboBoxRusiavimas->installEventFilter(this);
    grid->addWidget(new QLabel(QStringLiteral("Rūšiavimas"), this), row, 0);
    grid->addWidget(ComboBoxRusiavimas, row++, 1);
    // The order of the captions fixes the layout number: the buttons are named RadioGroup1_0 to
    // RadioGroup1_2 and radioIndex() reads the number back from the name, so the third one gives
    // layout 2. The workbook tests for layout 0, so reordering them changes the report.
    RadioGroup1 = radioBox(this, "RadioGroup1", QStringLiteral("Ataskaita"),
                           {QStringLiteral("Detali pagal balansines sąskaitas"),
                            QStringLiteral("Detali pagal dokumentus"), QStringLiteral("Trumpa (tik galutinės sumos)")});
    v->addWidget(RadioGroup1);
    ValiutaBox = checkBox(this, "ValiutaBox", QStringLiteral("Sumos valiuta"));
    IslaidosBox = checkBox(this, "IslaidosBox", QStringLiteral("Sumos pagal išlaidas"));
    CheckBox4 = checkBox(this, "CheckBox4", QStringLiteral("  Pridėti  pagr.padalinio poskyrius"));
    CheckBox1 = checkBox(this, "CheckBox1", QStringLiteral("  Debeto ir kredito likutis atskirai"));
    for (QCheckBox *b : {ValiutaBox, IslaidosBox, CheckBox4, CheckBox1}) v->addWidget(b);
    // Fills both pointers through their addresses, so it must come before rememberParameters()
    // uses them.
    v->addLayout(rememberRow(&CheckBoxIsiminti, &SpeedButton1, "SpeedButton1"));
    v->addStretch();
    keys.period = Edit1;
    keys.picks = {{Edit2, kPsPersons},          {Edit3, kPsAccounts},          {EditProjektas, kPsProjects},
                  {EditObjektas, kPsObjects},   {EditPadalinys, kPsDepartments}, {Edit4, kPsAccounts}};
    keys.ownArrows = ComboBoxRusiavimas;
    // Called once the controls exist under their object names, since the radio buttons are
    // remembered by name.
    rememberParameters(CheckBoxIsiminti, SpeedButton1);
    Edit1->setFocus();
}

TfAtsakAsmUzkl::~TfAtsakAsmUzkl() = default;

bool TfAtsakAsmUzkl::eventFilter(QObject *o, QEvent *e) {
    // Enter in the order box opens the report.
    if (o == ComboBoxRusiavimas && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        // Qt reports the main Enter key as Key_Return and the keypad one as Key_Enter, so both are
        // tested. Returning true keeps the key press from reaching the combo box as well.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            recordOk();
            return true;
        }
    }
    return DebtQueryWindow::eventFilter(o, e);
}

// Takes a snapshot of the controls, so later typing does not reach a report already built from it.
// Ranges are trimmed, so an edit holding only blanks counts as empty.
PersonsSummaryParams TfAtsakAsmUzkl::parameters() {
    PersonsSummaryParams p;
    p.dataFolder = core::session().dataFolder;
    normalizePeriod(Edit1, &p.periodFrom, &p.periodTo);
    // Read after normalizePeriod(), which is given the edit itself, so any rewriting done there is
    // included.
    p.periodText = Edit1->text();
    p.personRange = Edit2->text().trimmed();
    p.accountRange = Edit3->text().trimmed();
    p.projectRange = EditProjektas->text().trimmed();
    p.objectRange = EditObjektas->text().trimmed();
    p.departmentRange = EditPadalinys->text().trimmed();
    p.itemRange = Edit4->text().trimmed();
    // Index 1 is the surname entry, by the order in which the constructor adds the items.
    p.byName = ComboBoxRusiavimas->currentIndex() == 1;
    p.layout = radioIndex(RadioGroup1);
    p.currency = ValiutaBox->isChecked();
    p.byExpenses = IslaidosBox->isChecked();
    p.subDepartments = CheckBox4->isChecked();
    p.splitBalances = CheckBox1->isChecked();
    return p;
}

// The report's constructor takes the type that parameters() returns, so the two have to change
// together.
void TfAtsakAsmUzkl::recordOk() { openReportOf<TfAtsakAsmAtask>(*this); }

// ---------------------------------------------------------------- report window

TfAtsakAsmAtask::TfAtsakAsmAtask(const PersonsSummaryParams &params, QWidget *parent)
    : DebtReportWindow(parent), report_(params) {
    setProperty("helpContext", 111111);
    // startFrame() runs FillReport() before it returns, so the labels, titles and rows read below
    // belong to the filled report. The lambda may use report_ because the member initializers have
    // already constructed it.
    QVBoxLayout *v = startFrame(kPersonsReportClass, personsCaption(),
                                [this](core::WorkProgress &progress) { report_.FillReport(&progress); });
    LabelLaikotarpis = headLabel(v, "LabelLaikotarpis");
    LabelAsmuo = headLabel(v, "LabelAsmuo");
    LabelSaskaita = headLabel(v, "LabelSaskaita");
    Label1 = headLabel(v, "Label1");
    LabelLaikotarpis->setText(report_.periodLabel());
    LabelAsmuo->setText(report_.personLabel());
    LabelSaskaita->setText(report_.accountLabel());
    Label1->setText(report_.filterLabel());
    // Without a filter the label is hidden, so it takes no line above the grid.
    Label1->setVisible(!Label1->text().isEmpty());
    const QStringList titles = report_.titles();
    const std::vector<PersonsSummaryRow> &rows = report_.rows();
    model_ = new QStandardItemModel(int(rows.size()), titles.size(), this);
    model_->setHorizontalHeaderLabels(titles);
    // With seven titles the amounts are columns 3 to 6, with six they are 2 to 5. The model owns
    // each item once setItem() has taken it.
    for (int i = 0; i < int(rows.size()); ++i)
        for (int c = 0; c < titles.size(); ++c) {
            // Codes and amounts without their padding; the texts keep their indent.
            const bool amount = c >= titles.size() - 4;
            const QString cell = report_.cell(rows[size_t(i)], c);
            auto *item = new QStandardItem(amount || c == 0 ? cell.trimmed() : cell);
            if (amount) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            model_->setItem(i, c, item);
        }
    // Each list needs one width per title. The seven widths add up to 701 in a window of 730 and
    // the six to 619 in one of 648, so 29 are left beside the columns either way.
    if (report_.columnShift() == 0)
        finishGrid(v, {59, 236, 82, 83, 82, 80, 79}, 730);
    else
        finishGrid(v, {59, 236, 83, 82, 80, 79}, 648);
}

TfAtsakAsmAtask::~TfAtsakAsmAtask() = default;

void TfAtsakAsmAtask::recordPrint() { PrintReport(); }

// Lays the rows out as text at fixed horizontal positions. printText() runs the lambda before it
// returns, which is why the locals can be captured by reference.
core::PageDescription TfAtsakAsmAtask::PrintReport(const QString &pdfPath) {
    const bool accountColumn = report_.columnShift() == 0;
    const QStringList titles = report_.titles();
    return printText(pdfPath, QStringLiteral("AtsakAsm"), [&](core::TextListPrinter &p) {
        // Set before p.begin(), so that the head is in place when the first page starts.
        p.pageHead = [&](core::TextListPrinter &pr) {
            pr.text(0, core::companyHeadingLine());
            pr.text(170, QStringLiteral("Lapas ") + QString::number(pr.pageNumber()));
            pr.skipLines(2);
            pr.text(60, windowTitle(), true);
            pr.skipLines(2);
            pr.text(0, LabelLaikotarpis->text());
            pr.text(140, LabelSaskaita->text());
            pr.skipLines(1);
            if (!Label1->text().isEmpty()) {
                pr.text(0, Label1->text());
                pr.skipLines(1);
            }
            pr.text(0, core::systemDateText(core::today()));
            pr.text(140, LabelAsmuo->text());
            pr.skipLines(1);
            // Without the account column the rule at 70 is dropped and the name field runs from 20
            // to 90, while the amount rules keep their places.
            QList<double> rules{20};
            if (accountColumn) rules << 70;
            rules << 90 << 115 << 140 << 165;
            pr.frame(190, 3, rules);
            pr.skipLines(1);
            pr.text(6, QStringLiteral("Kodas"));
            pr.text(30, QStringLiteral("Pavardė,vardas"));
            if (accountColumn) pr.text(73, titles.at(2).trimmed());
            pr.text(92, QStringLiteral("Prad.likutis"));
            pr.text(120, QStringLiteral("Debetas"));
            pr.text(145, QStringLiteral("Kreditas"));
            pr.text(170, QStringLiteral("Likutis"));
            pr.skipLines(2);
        };
        // When begin() refuses, no rows and no end() follow; printText() still finishes the job.
        if (!p.begin(15)) return;
        const int columns = report_.columnCount();
        for (const PersonsSummaryRow &r : report_.rows()) {
            // Asks for three lines although a row takes one, so a row does not start at the very
            // foot of a page.
            p.ensureRoom(3);
            p.text(0, report_.cell(r, 0));
            p.text(20, report_.cell(r, 1));
            if (accountColumn) p.text(75, report_.cell(r, 2));
            const double at[4] = {90, 115, 140, 165};
            // Counted from the end: with seven columns these are cells 3 to 6, starting at the
            // rules 90, 115, 140 and 165.
            for (int i = 0; i < 4; ++i) p.text(at[i], report_.cell(r, columns - 4 + i));
            p.skipLines(1);
        }
        p.end();
    });
}

QString TfAtsakAsmAtask::sbXLSClick() {
    excel::Workbook book = core::StartExcel(QStringLiteral("Asmenys"));
    excel::Sheet &s = book.activeSheet();
    s.setColumnWidth(excel::Range(QStringLiteral("A:G")), 10);
    // Set after A:G, because it replaces the width of 10 for this one column.
    s.setColumnWidth(2, 30);
    s.setText(QStringLiteral("A1"), core::companyHeadingLine());
    s.setText(QStringLiteral("C2"), windowTitle());
    s.setHorizontalAlignment(excel::Range(QStringLiteral("C2")), excel::HorizontalAlignment::Right);
    s.setText(QStringLiteral("A3"), LabelLaikotarpis->text());
    s.setText(QStringLiteral("A4"), LabelAsmuo->text());
    s.setText(QStringLiteral("A5"), LabelSaskaita->text());
    const excel::Range head(QStringLiteral("A6:G6"));
    s.setVerticalAlignment(head, excel::VerticalAlignment::Center);
    s.setBorders(head, excel::Outline);
    s.setRowHeight(6, 25);
    s.setBold(excel::Range(QStringLiteral("A1:G6")));
    // The amounts start in sheet column 4 - shift: D to G for a shift of 0, C to F for a shift of
    // 1.
    const int shift = report_.columnShift();
    const bool accountColumn = report_.params().layout == 0;
    // Row 6 the titles, then a row per grid row: codes as text, amounts as numbers.
    const QStringList titles = report_.titles();
    s.setText(6, 1, titles.at(0));
    s.setText(6, 2, titles.at(1).trimmed());
    if (accountColumn) s.setText(6, 3, titles.at(2).trimmed());
    for (int i = 0; i < 4; ++i) s.setText(6, 4 - shift + i, titles.at(titles.size() - 4 + i).trimmed());
    int row = 7;
    for (const PersonsSummaryRow &r : report_.rows()) {
        if (!r.code.trimmed().isEmpty()) s.setText(row, 1, r.code.trimmed());
        if (!r.text.isEmpty()) s.setText(row, 2, r.text);
        if (accountColumn && !r.account.isEmpty()) s.setText(row, 3, r.account);
        // A row may have no value for an amount; its cell then stays blank, which differs from a
        // written 0.00.
        for (int i = 0; i < 4; ++i)
            if (const std::optional<double> a = AccountablePersonsSummary::amount(r, i)) {
                s.setNumber(row, 4 - shift + i, *a);
                s.setNumberFormat(excel::Range(row, 4 - shift + i), QStringLiteral("0.00"));
            }
        ++row;
    }
    return core::FinishExcel(book, QStringLiteral("ATSAKASM"));
}

// Registers the query window alone, because the report window needs parameters and is opened
// through recordOk().
void registerPersonsSummaryWindows(core::FormRegistry &registry) {
    registry.registerForm(QString::fromLatin1(kPersonsQueryClass), core::FormKind::N,
                          [](const core::OpenRequest &, QMdiArea *area) -> QWidget * {
                              auto *w = new TfAtsakAsmUzkl(area);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
}

}  // namespace debts
