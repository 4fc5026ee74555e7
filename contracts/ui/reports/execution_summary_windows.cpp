/*
 * Gathers the filters of a contract execution report and shows the result in a grid that can be
 * printed, put in a workbook or written as CSV. The query window turns its edits, radio boxes and
 * check boxes into an ExecutionSummaryParams, and recordOk passes that to a new report window. The
 * constructor of that window does the main work: it fills the head labels, runs the calculation
 * under a progress window and copies the rows into the grid once. The result stays in summary_,
 * and the print source, the workbook and the CSV text are made from that member, not from the
 * grid.
 */
#include "contracts/ui/reports/execution_summary_windows.h"

#include "contracts/open_requests.h"
#include "contracts/ui/reports/report_window_parts.h"
#include "core/clock.h"
#include "core/dates.h"
#include "core/excel_handover.h"
#include "core/session_state.h"
#include "core/ui/document_form.h"
#include "core/ui/text_list_printer.h"
#include "core/ui/window_parts.h"
#include "core/ui/work_progress_window.h"
#include "core/widgets/pick_list.h"
#include "platform/excel/workbook.h"
#include "printforms/printing.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFileDialog>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace contracts {

namespace {

const QString kEsCaption = QStringLiteral("Sutarčių vykdymo suvestinė");
// The pick numbers here and the name numbers below are two separate numberings and must not be
// mixed. A client is 10 when picked but 1 when its name is looked up, while 1 as a pick number is
// the employee.
constexpr int kEsPickClient = 10, kEsPickEmployee = 1, kEsPickDepartment = 16, kEsPickCurrency = 17,
              kEsPickContractKind = 24, kEsPickCategory = 28;
constexpr int kEsNameEmployee = 0, kEsNameClient = 1, kEsNameCurrency = 2, kEsNameContractKind = 4, kEsNameCategory = 7,
              kEsNameDepartment = 8;

// The position of a caption is the value of params.form: the radio box is filled from this list,
// and the report head looks the caption up by that number, so form 2 shows "Detali". Moving an
// entry changes what a form number means in both windows.
const QStringList &esForms() {
    static const QStringList forms{QStringLiteral("Bendros sumos"), QStringLiteral("Trumpa"), QStringLiteral("Detali"),
                                   QStringLiteral("Išplėsta")};
    return forms;
}

// NoFocus keeps the box out of the Tab order, and a click on it leaves the cursor in the edit
// where the user was typing.
QCheckBox *esCheck(QWidget *owner, QVBoxLayout *into, const char *name, const QString &text) {
    auto *c = new QCheckBox(text, owner);
    c->setObjectName(QLatin1String(name));
    c->setFocusPolicy(Qt::NoFocus);
    into->addWidget(c);
    return c;
}

}  // namespace

TPoFSutartVykdUzkl::TPoFSutartVykdUzkl(QMdiArea *area, QWidget *parent) : ReportQueryWindow(area, parent) {
    setObjectName(QStringLiteral("TPoFSutartVykdUzkl"));
    setProperty("helpContext", 73015);
    setWindowTitle(kEsCaption);
    QVBoxLayout *v = nullptr;
    QGridLayout *grid = queryGrid(&v);
    EditKlientas = labelledEdit(grid, "EditKlientas", "Klientas", 0);
    EditKlientuGrupe = labelledEdit(grid, "EditKlientuGrupe", "Klientų kategorija", 1);
    EditAsmuo = labelledEdit(grid, "EditAsmuo", "Atsakingas asmuo", 2);
    EditSutartiesRusis = labelledEdit(grid, "EditSutartiesRusis", "Sutarties rūšis", 3);
    EditValiuta = labelledEdit(grid, "EditValiuta", "Valiuta", 4);
    EditPadalinys = labelledEdit(grid, "EditPadalinys", "Padalinys", 5);
    EditSutartis = labelledEdit(grid, "EditSutartis", "Sutarties nr.", 6);
    auto *radios = new QHBoxLayout;
    v->addLayout(radios);
    RadioGroupSutartys = reportRadioBox(this, radios, "RadioGroupSutartys", QStringLiteral(" Sutartys "),
                                        {QStringLiteral("Pardavimo"), QStringLiteral("Pirkimo")});
    RadioGroupForma = reportRadioBox(this, radios, "RadioGroupForma", QStringLiteral(" Forma "), esForms());
    auto *checks = new QVBoxLayout;
    radios->addLayout(checks);
    CheckBoxSuSaskaitomis = esCheck(this, checks, "CheckBoxSuSaskaitomis", QStringLiteral("Su buh. sąskaitomis"));
    CheckBoxSumosValiuta = esCheck(this, checks, "CheckBoxSumosValiuta", QStringLiteral("Sumos valiuta"));
    CheckBoxAtsiskaityta = esCheck(this, checks, "CheckBoxAtsiskaityta", QStringLiteral("Atsiskaitytos sutartys"));
    checks->addStretch();
    // rememberRow creates the check box and the button through the two addresses, so
    // CheckBoxIsiminti can be used only after this call.
    v->addLayout(rememberRow(&CheckBoxIsiminti, &SpeedButton1, "SpeedButton1"));
    CheckBoxIsiminti->setObjectName(QStringLiteral("CheckBoxIsiminti"));
    CheckBoxIsiminti->setText(QStringLiteral("Įsiminti parametrus"));
    v->addStretch();
    // EditSutartis has no entry in this list because its '+' needs the typed client and the chosen
    // side as well; eventFilter handles it.
    keys.picks = {{EditKlientas, kEsPickClient},           {EditKlientuGrupe, kEsPickCategory},
                  {EditAsmuo, kEsPickEmployee},            {EditSutartiesRusis, kEsPickContractKind},
                  {EditValiuta, kEsPickCurrency},          {EditPadalinys, kEsPickDepartment}};
    keys.last = EditSutartis;
    rememberParameters(CheckBoxIsiminti, SpeedButton1);
    EditKlientas->setFocus();
}

TPoFSutartVykdUzkl::~TPoFSutartVykdUzkl() = default;

// Compares the typed text and not a key code, so '+' works from the main keys and from the numeric
// keypad. Returning true swallows the key, which keeps the sign out of the contract number; other
// events go on to the base class.
bool TPoFSutartVykdUzkl::eventFilter(QObject *o, QEvent *e) {
    if (o == EditSutartis && e->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(e)->text() == QLatin1String("+")) {
        // The typed client's contracts of the chosen side; the number comes back into the edit.
        core::OpenRequest r(QStringLiteral("TPoFPasirSutart"));
        ContractPickRequest p;
        // The same rule as in parameters(), so the picker offers the side the report will be run
        // for.
        p.ContractKind = RadioGroupSutartys->checkedId() == 1 ? 1 : 0;
        p.ClientText = EditKlientas->text().trimmed();
        r.carry(p);
        r.PickTarget = EditSutartis;
        core::openDocumentWindow(r);
        return true;
    }
    return ReportQueryWindow::eventFilter(o, e);
}

ExecutionSummaryParams TPoFSutartVykdUzkl::parameters() const {
    ExecutionSummaryParams p;
    // Trimming comes before the cut, so outer spaces don't use up the 255 characters: three spaces
    // followed by 255 characters keep all 255.
    const auto typed = [](const QLineEdit *e) { return e->text().trimmed().left(255); };
    p.clients = typed(EditKlientas);
    p.category = typed(EditKlientuGrupe);
    p.person = typed(EditAsmuo);
    p.kind = typed(EditSutartiesRusis);
    p.currency = typed(EditValiuta);
    p.department = typed(EditPadalinys);
    p.contract = typed(EditSutartis);
    // checkedId() is -1 while no button is checked; qMax turns that into form 0, and the
    // comparison below turns it into side 0.
    p.form = qMax(0, RadioGroupForma->checkedId());
    p.side = RadioGroupSutartys->checkedId() == 1 ? 1 : 0;
    p.withAccounts = CheckBoxSuSaskaitomis->isChecked();
    p.inCurrency = CheckBoxSumosValiuta->isChecked();
    p.settledToo = CheckBoxAtsiskaityta->isChecked();
    return p;
}

// The constructor of the report window calculates the whole report, so the rows are already there
// when openReport gets the window.
void TPoFSutartVykdUzkl::recordOk() { openReport(new TPoFSutartVykdAts(parameters())); }

// ---------------------------------------------------------------- report window

TPoFSutartVykdAts::TPoFSutartVykdAts(const ExecutionSummaryParams &params, QWidget *parent)
    : ReportResultWindow(true, parent), inCurrency_(params.inCurrency) {
    setObjectName(QStringLiteral("TPoFSutartVykdAts"));
    setProperty("helpContext", 73020);
    setWindowTitle(kEsCaption);
    // Closing destroys the window together with summary_ and print_, so a pointer to either must
    // not be kept past that.
    setAttribute(Qt::WA_DeleteOnClose);
    resetToolbarOnClose = true;
    auto *v = new QVBoxLayout(this);
    sbXLS = excelButton("sbXLS");
    SpeedButton3 = csvButton("SpeedButton3");
    const QList<QLabel *> head = reportHead(this, v,
                                            {{QStringLiteral("Klientų kat:"), "LabelKlientuKat"},
                                             {QStringLiteral("Klientas:"), "LabelKlientas"},
                                             {QStringLiteral("Asmuo:"), "LabelAsmuo"},
                                             {QStringLiteral("Sutarties rūšis:"), "LabelRusis"},
                                             {QStringLiteral("Forma:"), "LabelForma"},
                                             {QStringLiteral("Sutartys:"), "LabelSutartys"},
                                             {QStringLiteral("Valiuta:"), "LabelValiuta"},
                                             {QStringLiteral("Padalinys:"), "LabelPadalinys"}},
                                            {sbXLS, SpeedButton3});
    // The positions follow the order of the captions given to reportHead above; a caption inserted
    // there shifts the ones after it. These labels hold values without captions, which is why
    // their text can be copied into print_ below.
    LabelKlientuKat = head.at(0);
    LabelKlientas = head.at(1);
    LabelAsmuo = head.at(2);
    LabelRusis = head.at(3);
    LabelForma = head.at(4);
    LabelSutartys = head.at(5);
    LabelValiuta = head.at(6);
    LabelPadalinys = head.at(7);
    core::ShowCodeWithName(kEsNameCategory, params.category, LabelKlientuKat);
    core::ShowCodeWithName(kEsNameClient, params.clients, LabelKlientas);
    core::ShowCodeWithName(kEsNameEmployee, params.person, LabelAsmuo);
    core::ShowCodeWithName(kEsNameContractKind, params.kind, LabelRusis);
    core::ShowCodeWithName(kEsNameCurrency, params.currency, LabelValiuta);
    core::ShowCodeWithName(kEsNameDepartment, params.department, LabelPadalinys);
    // value() gives an empty string for a number outside the list, where at() would assert.
    LabelForma->setText(esForms().value(params.form));
    QString side = params.side == 1 ? QStringLiteral("Pirkimo") : QStringLiteral("Pardavimo");
    // A contract number is added to the side, so purchases with contract 15 read "Pirkimo Nr. 15",
    // in the head as well as in the print source.
    if (!params.contract.isEmpty()) side += QStringLiteral(" Nr. ") + params.contract;
    LabelSutartys->setText(side);

    // Seven columns are expected: the client, five amounts and the currency sign. The list of
    // widths, the hidden column 6 and the cells added per row below rely on that count and order.
    QStringList titles = QStringList{QStringLiteral("Klientas")} + executionSummaryTitles();
    titles << QStringLiteral("Val.");
    model_ = new QStandardItemModel(0, int(titles.size()), this);
    model_->setHorizontalHeaderLabels(titles);
    for (int col = 0; col < titles.size(); ++col) model_->horizontalHeaderItem(col)->setTextAlignment(Qt::AlignCenter);
    AtaskGrid = reportGrid(model_, 2, true);
    AtaskGrid->setObjectName(QStringLiteral("AtaskGrid"));
    // In currency the client column gives the currency's its room.
    setColumnWidths(AtaskGrid, {params.inCurrency ? 300 : 340, 84, 84, 84, 84, 90, 40});
    // The currency column is hidden, not left out, so the column numbers are the same in both
    // cases. Its width of 40 and the narrower client column of 300 make up the 340 used without
    // it.
    AtaskGrid->setColumnHidden(6, !params.inCurrency);
    v->addWidget(AtaskGrid, 1);
    resize(860, 520);
    connect(sbXLS, &QPushButton::clicked, this, [this] { sbXLSClick(); });
    connect(SpeedButton3, &QPushButton::clicked, this, [this] { SpeedButton3Click(); });
    chooseFolder = [this](const QString &start) {
        return QFileDialog::getExistingDirectory(this, QStringLiteral("CSV failo katalogas"), start);
    };

    // The work below refers to this local and to params by reference, and summary_ is read
    // straight afterwards, so the calculation has to be over when runWithProgress returns.
    const QString dataFolder = core::session().dataFolder;
    // Cancelled, the rows made so far stay on screen.
    core::runWithProgress([&](core::WorkProgress &progress) { summary_ = BuildExecutionSummary(dataFolder, params, &progress); });
    for (const ExecutionSummaryRow &r : std::as_const(summary_.rows)) {
        QList<QStandardItem *> items{new QStandardItem(r.Klientas)};
        // Only the amounts of rows of type 6 and 7 turn bold; the client and the currency sign
        // keep the ordinary font.
        const bool total = r.Tipas == 6 || r.Tipas == 7;
        for (const std::optional<double> &value : {r.Suma, r.Israsyta, r.Apmoketa, r.Nesumoketa, r.Skola}) {
            // A missing amount leaves the cell empty, while a real zero shows as "0.00".
            // QString::number writes a decimal point whatever the locale, so 1234.5 becomes
            // "1234.50".
            auto *item = new QStandardItem(value ? QString::number(*value, 'f', 2) : QString());
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (total) {
                QFont bold = item->font();
                bold.setBold(true);
                item->setFont(bold);
            }
            items << item;
        }
        // Added even when column 6 is hidden, so that the model's rows have the same seven cells
        // in both cases.
        items << new QStandardItem(r.VZenklas);
        model_->appendRow(items);
    }
    // print_ keeps the address of summary_, not a copy, so it is valid only as long as this
    // window. The head texts are copied, names included, and therefore have to be taken after the
    // labels are filled.
    print_.summary = &summary_;
    print_.client = LabelKlientas->text();
    print_.category = LabelKlientuKat->text();
    print_.side = LabelSutartys->text();
    print_.kind = LabelRusis->text();
    print_.form = LabelForma->text();
    print_.person = LabelAsmuo->text();
    AtaskGrid->setFocus();
}

void TPoFSutartVykdAts::recordPrint() { printforms::ShowPrintFormList(kExecutionSummaryDocumentType, 1, &print_); }

// The sheet is filled from summary_, so widths or a hidden column in the grid have no effect on
// it. The window title serves as its heading text.
QString TPoFSutartVykdAts::sbXLSClick() {
    excel::Workbook book = core::StartExcel(QStringLiteral("Suvestinė"));
    fillExecutionSummarySheet(book.activeSheet(), summary_, core::companyHeadingLine(), windowTitle());
    return core::FinishExcel(book, QStringLiteral("SUV"));
}

// The CSV text is an argument, so it is built before writeReportCsv can ask for a folder. Its date
// is the day the button is pressed, not the day the report was calculated.
QString TPoFSutartVykdAts::SpeedButton3Click() {
    return writeReportCsv(chooseFolder, QStringLiteral("SutartVykdSuvest.CSV"),
                          executionSummaryCsv(summary_, core::systemDateText(core::today()), windowTitle(), inCurrency_));
}

// Only the query window is registered; the report window needs parameters and is created by
// recordOk.
void registerExecutionSummaryWindows(core::FormRegistry &registry) {
    registerReportQuery<TPoFSutartVykdUzkl>(registry, QStringLiteral("TPoFSutartVykdUzkl"));
}

}  // namespace contracts
