/*
 * Collects the filters for the settlements report and shows the result as a grid that can be
 * printed or sent to Excel. Confirming the query turns its fields into a SettlementsParams and
 * creates the report window, whose constructor builds the report and fills the grid from it. The
 * report stays in that window's report_ member, which the workbook reads directly and the print
 * source refers to by pointer, so the export works from the report's values and not from the
 * grid's text.
 */
#include "contracts/ui/reports/settlements_windows.h"

#include "contracts/ui/reports/report_window_parts.h"
#include "core/excel_handover.h"
#include "core/session_state.h"
#include "core/ui/text_list_printer.h"
#include "core/ui/window_parts.h"
#include "core/ui/work_progress_window.h"
#include "platform/excel/workbook.h"
#include "printforms/printing.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace contracts {

namespace {

const QString kSrCaption = QStringLiteral(" Atsiskaitymai pagal sutartis");
// Each number is paired with its edit field in keys.picks, so a new pick field needs an entry
// there as well.
constexpr int kSrPickClient = 10, kSrPickCategory = 28, kSrPickContractKind = 24, kSrPickCity = 43;

}  // namespace

TfGrSkoluUzkl::TfGrSkoluUzkl(QMdiArea *area, QWidget *parent) : ReportQueryWindow(area, parent) {
    setObjectName(QStringLiteral("TfGrSkoluUzkl"));
    setProperty("helpContext", 73007);
    setWindowTitle(kSrCaption);
    QVBoxLayout *v = nullptr;
    QGridLayout *grid = queryGrid(&v);
    EditLaikotarpis = labelledEdit(grid, "EditLaikotarpis", "Ataskaitinis laikotarpis", 0);
    EditKlientas = labelledEdit(grid, "EditKlientas", "Klientas", 1);
    EditKategor = labelledEdit(grid, "EditKategor", "Kliento kategorija", 2);
    EditRusis = labelledEdit(grid, "EditRusis", "Sutarties rūšys", 3);
    EditMiestas = labelledEdit(grid, "EditMiestas", "Miestas/rajonas", 4);
    ComboBoxGrupavimas = new QComboBox(this);
    ComboBoxGrupavimas->setObjectName(QStringLiteral("ComboBoxGrupavimas"));
    // parameters() passes on the chosen text and not its index, so rewording an item changes the
    // value BuildSettlementsReport receives. The blank first item gives an empty grouping.
    ComboBoxGrupavimas->addItems({QString(), QStringLiteral("Kliento kategorija"), QStringLiteral("Miestas"),
                                  QStringLiteral("Agentas")});
    // Lets the window see the combo's events before the combo handles them.
    ComboBoxGrupavimas->installEventFilter(this);
    grid->addWidget(new QLabel(QStringLiteral("Grupavimas"), this), 5, 0);
    grid->addWidget(ComboBoxGrupavimas, 5, 1);
    auto *radios = new QHBoxLayout;
    v->addLayout(radios);
    RadioGroupForma = reportRadioBox(this, radios, "RadioGroupForma", QStringLiteral(" Forma "),
                                     {QStringLiteral("Trumpa"), QStringLiteral("Detali"), QStringLiteral("Galutinės sumos")});
    RadioGroupFakturos = reportRadioBox(this, radios, "RadioGroupFakturos", QStringLiteral(" Faktūros "),
                                        {QStringLiteral("Tik patvirtintos"), QStringLiteral("Visos")});
    v->addLayout(rememberRow(&CheckBoxIsiminti, &SpeedButton1, "SpeedButton1"));
    CheckBoxIsiminti->setObjectName(QStringLiteral("CheckBoxIsiminti"));
    CheckBoxIsiminti->setText(QStringLiteral("Įsiminti parametrus"));
    v->addStretch();
    // The keys hold the widget pointers themselves, so they are filled in only after the fields
    // and the combo exist.
    keys.period = EditLaikotarpis;
    keys.picks = {{EditKlientas, kSrPickClient}, {EditKategor, kSrPickCategory}, {EditRusis, kSrPickContractKind},
                  {EditMiestas, kSrPickCity}};
    keys.last = ComboBoxGrupavimas;
    keys.ownArrows = ComboBoxGrupavimas;
    // Both pointers are set by rememberRow above, so this call has to come after it.
    rememberParameters(CheckBoxIsiminti, SpeedButton1);
    EditLaikotarpis->setFocus();
}

TfGrSkoluUzkl::~TfGrSkoluUzkl() = default;

SettlementsParams TfGrSkoluUzkl::parameters() {
    SettlementsParams p;
    // The edit itself is passed, not its text, and the two dates come back through the pointers.
    normalizePeriod(EditLaikotarpis, &p.from, &p.to);
    p.grouping = ComboBoxGrupavimas->currentText();
    // checkedId() is -1 when nothing is checked; qMax turns that into 0, the "Trumpa" form.
    p.form = qMax(0, RadioGroupForma->checkedId());
    // Only id 1, "Visos", lets unconfirmed invoices in; id 0 and the unchecked -1 both give true.
    p.confirmedOnly = RadioGroupFakturos->checkedId() != 1;
    p.clients = EditKlientas->text().trimmed();
    p.categories = EditKategor->text().trimmed();
    p.kinds = EditRusis->text().trimmed();
    p.cities = EditMiestas->text().trimmed();
    return p;
}

// The report is built inside the window's constructor, so the building is over before openReport
// gets the window.
void TfGrSkoluUzkl::recordOk() { openReport(new TfGrSkoluAtask(parameters())); }

// ---------------------------------------------------------------- report window

TfGrSkoluAtask::TfGrSkoluAtask(const SettlementsParams &params, QWidget *parent) : ReportResultWindow(true, parent) {
    setObjectName(QStringLiteral("TfGrSkoluAtask"));
    setWindowTitle(kSrCaption);
    QVBoxLayout *v = nullptr;
    QHBoxLayout *top = nullptr;
    QVBoxLayout *labels = labelsHead(&v, &top);
    LabelImone = headLabel(labels, "LabelImone");
    LabelKlientas = headLabel(labels, "LabelKlientas");
    LabelRusis = headLabel(labels, "LabelRusis");
    LabelMiestas = headLabel(labels, "LabelMiestas");
    sbXLS = excelButton("sbXLS");
    top->addLayout(buttonColumn({sbXLS}));
    v->addLayout(top);
    LabelImone->setText(core::companyHeadingLine());
    // An empty client filter reads as "Visi;", and categories are appended only when given: no
    // clients and category A make "Klientas: Visi;  Kateg.:A".
    QString client = QStringLiteral("Klientas: ") + (params.clients.isEmpty() ? QStringLiteral("Visi;") : params.clients);
    if (!params.categories.isEmpty()) client += QStringLiteral("  Kateg.:") + params.categories;
    LabelKlientas->setText(client);
    LabelRusis->setText(QStringLiteral("Sutarties rūšis:") + params.kinds);
    LabelMiestas->setText(QStringLiteral("Miestas/rajonas:") + params.cities);

    const QStringList titles = QStringList{QStringLiteral("Kodas"), QStringLiteral("Pavadinimas")} + settlementsTitles();
    model_ = new QStandardItemModel(0, int(titles.size()), this);
    model_->setHorizontalHeaderLabels(titles);
    AtaskGrid = reportGrid(model_, 2, true);
    AtaskGrid->setObjectName(QStringLiteral("AtaskGrid"));
    // Nine widths: code, name and the seven amounts that each row appends below.
    setColumnWidths(AtaskGrid, {60, 220, 80, 80, 90, 80, 80, 90, 90});
    v->addWidget(AtaskGrid, 1);
    resize(980, 500);
    connect(sbXLS, &QPushButton::clicked, this, [this] { sbXLSClick(); });

    const QString dataFolder = core::session().dataFolder;
    // Cancelled, the rows made so far stay on screen.
    core::runWithProgress([&](core::WorkProgress &progress) { report_ = BuildSettlementsReport(dataFolder, params, &progress); });
    for (const SettlementsRow &r : std::as_const(report_.rows)) {
        // A row without a code gets an empty cell, not a 0.
        QList<QStandardItem *> items{new QStandardItem(r.Kodas ? QString::number(*r.Kodas) : QString()),
                                     new QStandardItem(r.Pavad)};
        items[0]->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The order here decides which column an amount lands in, so it must stay in step with
        // settlementsTitles(). A missing value leaves the cell blank while a real zero shows as
        // 0.00; 12.5 becomes "12.50".
        for (const std::optional<double> &value :
             {r.PirkSuma, r.PardSuma, r.TarpDengSuma, r.MokSuma, r.IplSuma, r.PirkSkola, r.PardSkola}) {
            auto *item = new QStandardItem(value ? QString::number(*value, 'f', 2) : QString());
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            items << item;
        }
        model_->appendRow(items);
    }
    // print_ points at report_ in the same window, so the two live equally long. The texts are
    // copies of the labels, which is why this comes after the labels are set; a label changed
    // later would not reach the printed forms.
    print_.report = &report_;
    print_.caption = windowTitle();
    print_.from = params.from;
    print_.to = params.to;
    print_.client = LabelKlientas->text();
    print_.kind = LabelRusis->text();
    print_.city = LabelMiestas->text();
    AtaskGrid->setFocus();
}

// Passes the address of print_, which the constructor has already filled, so the forms use the
// report as built and nothing is queried again here.
void TfGrSkoluAtask::recordPrint() { printforms::ShowPrintFormList(kSettlementsDocumentType, 1, &print_); }

QString TfGrSkoluAtask::sbXLSClick() {
    excel::Workbook book = core::StartExcel(QStringLiteral("Atsiskaitymai"));
    // The head texts go in a set order: company, title, client, contract kind, city.
    fillSettlementsSheet(book.activeSheet(), report_,
                         {LabelImone->text(), windowTitle(), LabelKlientas->text(), LabelRusis->text(), LabelMiestas->text()});
    return core::FinishExcel(book, QStringLiteral("AtsSut"));
}

void registerSettlementsWindows(core::FormRegistry &registry) {
    // Only the query window is registered; the report window is created by its recordOk().
    registerReportQuery<TfGrSkoluUzkl>(registry, QStringLiteral("TfGrSkoluUzkl"));
}

}  // namespace contracts
