/*
 * Collects the filters of a client debt summary in a query window and shows the computed rows in a
 * report window. The query's recordOk() opens the report, whose constructor fills report_ first
 * and then builds the labels and the grid from it. Print form and workbook are made later from the
 * same report_, with headings taken from the labels, so screen, paper and sheet agree. The report
 * works on its own parameters and does not look back at the query's controls.
 */
#include "debts/ui/dimension_summary_windows.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/excel_handover.h"
#include "core/open_request.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/ui/text_list_printer.h"
#include "debts/budget/dimension_printout.h"
#include "debts/ui/query_controls.h"
#include "printforms/printing.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace debts {

namespace {

// The numbers tell the key handling which list belongs to a field. The values are fixed codes and
// not a sequence, so they must not be renumbered. The expense item and the debt account share
// kDpAccounts.
enum DimensionPick { kDpAccounts = 4, kDpClients = 10, kDpMethods = 13, kDpDepartments = 16, kDpProjects = 22, kDpObjects = 23 };

// One string built on the first call and shared by both windows; the static keeps the returned
// reference valid.
const QString &dimensionCaption() {
    static const QString c = QStringLiteral("Klientų suvestinė pagal padalinius,projektus,objektus");
    return c;
}

}  // namespace

// ---------------------------------------------------------------- query window

TfKlientPagalProjUzkl::TfKlientPagalProjUzkl(QMdiArea *area, QWidget *parent) : DebtQueryWindow(area, parent) {
    setUp(kDimensionQueryClass, dimensionCaption(), 23065);
    auto *v = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    v->addLayout(grid);
    int row = 0;
    EditLaikotarpis = labelledEdit(grid, "EditLaikotarpis", "Ataskaitinis laikotarpis", row++);
    EditProjektas = labelledEdit(grid, "EditProjektas", "Projektas", row++);
    EditObjektas = labelledEdit(grid, "EditObjektas", "Objektas", row++);
    EditPadalinys = labelledEdit(grid, "EditPadalinys", "Padalinys", row++);
    EditKlientas = labelledEdit(grid, "EditKlientas", "Klientas", row++);
    EditIstraipsnis = labelledEdit(grid, "EditIstraipsnis", "Išlaidų straipsnis", row++);
    EditBsask = labelledEdit(grid, "EditBsask", "Skolų sąskaita", row++);
    // No row++ here: the line after the next looks up the label at this same row. Counting on
    // would make itemAtPosition return null, which is then dereferenced.
    Edit1 = labelledEdit(grid, "Edit1", "Skolų perleidim.mok.būdas", row);
    Label1Caption = qobject_cast<QLabel *>(grid->itemAtPosition(row, 0)->widget());
    // The debt transfers belong to budget institutions' company types only.
    const QString type = core::companySettings().company.Itipas.trimmed();
    // The type is compared as trimmed text. For other types the field and its label are hidden but
    // still exist, so the picks below can name Edit1 in either case.
    const bool transfers = type == QLatin1String("4") || type == QLatin1String("5");
    Edit1->setVisible(transfers);
    if (Label1Caption) Label1Caption->setVisible(transfers);
    // The order of the captions matters, since parameters() hands the choice on as a number in
    // layout.
    RadioGroup1 = radioBox(this, "RadioGroup1", QStringLiteral("Ataskaita"),
                           {QStringLiteral("Be galutinių sumų"), QStringLiteral("Su galutinėm sumom"),
                            QStringLiteral("Tik galutinės sumos")});
    v->addWidget(RadioGroup1);
    CheckBox1 = checkBox(this, "CheckBox1", QStringLiteral("Be išlaidų straipsnių"));
    CheckBox2 = checkBox(this, "CheckBox2", QStringLiteral("Be padalinių"));
    CheckBox3 = checkBox(this, "CheckBox3", QStringLiteral("Be projekų"));
    CheckBox4 = checkBox(this, "CheckBox4", QStringLiteral("Be objektų"));
    for (QCheckBox *b : {CheckBox1, CheckBox2, CheckBox3, CheckBox4}) v->addWidget(b);
    // Fills both pointers through their addresses, so it has to run before rememberParameters()
    // uses them.
    v->addLayout(rememberRow(&CheckBoxIsiminti, &SpeedButton1, "SpeedButton1"));
    v->addStretch();
    keys.period = EditLaikotarpis;
    // Pairs each field with its list. The period is not among them, as it has its own slot in
    // keys.
    keys.picks = {{EditProjektas, kDpProjects},     {EditObjektas, kDpObjects},      {EditPadalinys, kDpDepartments},
                  {EditKlientas, kDpClients},       {EditIstraipsnis, kDpAccounts},  {EditBsask, kDpAccounts},
                  {Edit1, kDpMethods}};
    keys.last = EditBsask;
    rememberParameters(CheckBoxIsiminti, SpeedButton1);
    EditLaikotarpis->setFocus();
}

TfKlientPagalProjUzkl::~TfKlientPagalProjUzkl() = default;

// Reads the controls into a plain parameter set. It is not const because normalizing the period
// works on the edit field itself.
DimensionSummaryParams TfKlientPagalProjUzkl::parameters() {
    DimensionSummaryParams p;
    p.dataFolder = core::session().dataFolder;
    normalizePeriod(EditLaikotarpis, &p.periodFrom, &p.periodTo);
    // Read after normalizePeriod(), so the text matches the two dates taken from the same field.
    p.periodText = EditLaikotarpis->text();
    p.projectRange = EditProjektas->text().trimmed();
    p.objectRange = EditObjektas->text().trimmed();
    p.departmentRange = EditPadalinys->text().trimmed();
    p.clientRange = EditKlientas->text().trimmed();
    p.itemRange = EditIstraipsnis->text().trimmed();
    p.accountRange = EditBsask->text().trimmed();
    // isHidden() tells only of an explicit hide. isVisible() would also be false while the window
    // itself is not yet shown, and the typed methods would be lost.
    if (!Edit1->isHidden()) p.transferMethods = Edit1->text().trimmed();
    p.layout = radioIndex(RadioGroup1);
    p.noItems = CheckBox1->isChecked();
    p.noDepartments = CheckBox2->isChecked();
    p.noProjects = CheckBox3->isChecked();
    p.noObjects = CheckBox4->isChecked();
    return p;
}

void TfKlientPagalProjUzkl::recordOk() { openReportOf<TfKlientPagalProj>(*this); }

// ---------------------------------------------------------------- report window

TfKlientPagalProj::TfKlientPagalProj(const DimensionSummaryParams &params, QWidget *parent)
    : DebtReportWindow(parent), report_(params) {
    setProperty("helpContext", 23065);
    // The labels and rows below are read right after this call, so the filling has to be finished
    // when startFrame() returns.
    QVBoxLayout *v = startFrame(kDimensionReportClass, dimensionCaption(),
                                [this](core::WorkProgress &progress) { report_.FillReport(&progress); });
    setWindowTitle(dimensionCaption() + report_.captionSuffix());
    Label1 = headLabel(v, "Label1");
    Label2 = headLabel(v, "Label2");
    Label3 = headLabel(v, "Label3");
    Label4 = headLabel(v, "Label4");
    Label5 = headLabel(v, "Label5");
    Label6 = headLabel(v, "Label6");
    Label1->setText(core::companyHeadingLine());
    Label2->setText(report_.periodLabel());
    Label3->setText(report_.departmentLabel());
    Label4->setText(report_.projectLabel());
    Label5->setText(report_.objectLabel());
    Label6->setText(report_.clientLabel());
    // Empty filter labels take no room; the company and the period stay in view regardless.
    for (QLabel *l : {Label3, Label4, Label5, Label6}) l->setVisible(!l->text().isEmpty());
    const QStringList titles{QStringLiteral("Klientas"),    QStringLiteral("Padalinys,projektas,objektas,straipsnis"),
                             QStringLiteral("Debeto lik."), QStringLiteral("Kredito lik."),
                             QStringLiteral("Debetas"),     QStringLiteral("Kreditas"),
                             QStringLiteral("Debeto lik."), QStringLiteral("Kredito lik.")};
    const std::vector<DimensionSummaryRow> &rows = report_.rows();
    // The model is a child of the window and owns the items set into it.
    model_ = new QStandardItemModel(int(rows.size()), titles.size(), this);
    model_->setHorizontalHeaderLabels(titles);
    for (int i = 0; i < int(rows.size()); ++i) {
        const DimensionSummaryRow &r = rows[size_t(i)];
        // A row without a client number gets an empty cell, not a zero.
        model_->setItem(i, 0, new QStandardItem(r.client ? QString::number(*r.client) : QString()));
        model_->setItem(i, 1, new QStandardItem(r.text));
        // Amounts 0 to 5 land in columns 2 to 7, in the order of the titles: opening pair,
        // turnover pair, closing pair.
        for (int c = 0; c < 6; ++c) {
            auto *item = new QStandardItem(dimensionAmountText(r.amount(c)));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            model_->setItem(i, 2 + c, item);
        }
    }
    finishGrid(v, {64, 236, 71, 70, 70, 68, 68, 67}, 760);
    // The padded dimensions are wider in this font than the designed column.
    grid()->resizeColumnToContents(1);
    // The window grows by what the text column needs beyond 236: at a width of 300 it becomes 64
    // wider. A narrower result is set back to 236.
    const int textWidth = grid()->columnWidth(1);
    if (textWidth > 236)
        resize(width() + textWidth - 236, height());
    else
        grid()->setColumnWidth(1, 236);
    // A member that can be replaced, so the print form can be received without a window opening.
    preview = [](const printforms::BandedReport &form) {
        printforms::ShowReportPreview(form, QStringLiteral("Ataskaita"), true);
    };
}

TfKlientPagalProj::~TfKlientPagalProj() = default;

void TfKlientPagalProj::recordPrint() { PrintReport(); }

// The headings come from the labels. A hidden label has an empty text, so its heading is empty
// too.
printforms::BandedReport TfKlientPagalProj::PrintForm() const {
    DimensionPrintHeading h;
    h.company = Label1->text();
    h.caption = windowTitle();
    h.period = Label2->text();
    h.department = Label3->text();
    h.project = Label4->text();
    h.object = Label5->text();
    h.client = Label6->text();
    h.printedAt = core::now().toString(QStringLiteral("yyyy.MM.dd hh:mm"));
    return BuildDimensionSummaryPrintout(report_, h);
}

void TfKlientPagalProj::PrintReport() {
    // Calling an empty std::function would throw, so a cleared preview means nothing is shown.
    if (preview) preview(PrintForm());
}

QString TfKlientPagalProj::sbXLSClick() {
    excel::Workbook book = core::StartExcel(QStringLiteral("Suvestinė"));
    excel::Sheet &s = book.activeSheet();
    // The common width goes first; the other order would put the text column back to 10.
    s.setColumnWidth(excel::Range(QStringLiteral("A:H")), 10);
    s.setColumnWidth(2, 45);
    s.setText(QStringLiteral("A1"), Label1->text());
    s.setText(QStringLiteral("B2"), windowTitle());
    s.setText(QStringLiteral("A3"), Label2->text());
    s.setText(QStringLiteral("C1"), Label3->text());
    s.setText(QStringLiteral("C3"), Label4->text());
    // Row 4 the grid's titles, framed and bold.
    for (int c = 0; c < 8; ++c) s.setText(4, c + 1, model_->headerData(c, Qt::Horizontal).toString());
    const excel::Range head(QStringLiteral("A4:H4"));
    s.setVerticalAlignment(head, excel::VerticalAlignment::Center);
    s.setRowHeight(4, 25);
    s.setBold(head);
    s.setBorders(head, excel::Outline | excel::InsideVertical);
    // Row 5 stays empty between the head and the data.
    int row = 6;
    for (const DimensionSummaryRow &r : report_.rows()) {
        if (r.client) s.setNumber(row, 1, double(*r.client));
        if (!r.text.isEmpty()) s.setText(row, 2, r.text);
        // Amounts go in as numbers with a format, so the sheet can calculate with them. Amount 0
        // is column C and amount 5 is column H; an absent one leaves its cell blank.
        for (int c = 0; c < 6; ++c)
            if (const std::optional<double> a = r.amount(c)) {
                s.setNumber(row, 3 + c, *a);
                s.setNumberFormat(excel::Range(row, 3 + c), QStringLiteral("0.00"));
            }
        ++row;
    }
    return core::FinishExcel(book, QStringLiteral("KlientPagalProj"));
}

// Only the query window is registered. The report needs parameters and is opened from recordOk().
void registerDimensionSummaryWindows(core::FormRegistry &registry) {
    registry.registerForm(QString::fromLatin1(kDimensionQueryClass), core::FormKind::N,
                          [](const core::OpenRequest &, QMdiArea *area) -> QWidget * {
                              auto *w = new TfKlientPagalProjUzkl(area);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
}

}  // namespace debts
