/*
 * Runs the sales and the purchase analysis through one pair of windows, told apart by a kind
 * number: 2 is purchases, anything else is treated as sales. The query window turns its edits,
 * combos and radio choice into AnalysisParams and hands them to an opener. The report window
 * builds one AnalysisResult in its constructor. Head labels, grid, printed forms, workbook and CSV
 * text all read that same object, so it must be filled in place before the model is reloaded and
 * the labels are shown.
 */
#include "reports/ui/analysis_windows.h"

#include "core/clock.h"
#include "core/dates.h"
#include "core/error_messages.h"
#include "core/messages.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/ui/text_list_printer.h"
#include "core/ui/wait_cursor.h"
#include "printforms/printing.h"
#include "reports/trade/profit_container.h"
#include "reports/ui/csv_output.h"
#include "reports/ui/radio_group.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace trade {

namespace {

// The values are passed on as numbers, so they are written out and must not be renumbered. Agent,
// manager and own person all pick from the employee list.
enum AnalysisPick { kAnPickEmployees = 1, kAnPickGoods = 7, kAnPickClients = 10, kAnPickGroups = 11,
                    kAnPickDepartments = 16, kAnPickCategories = 28, kAnPickDrivers = 29, kAnPickCities = 43,
                    kAnPickRoutes = 52, kAnPickArticles = 54 };

}  // namespace

// Normalizes the kind once, so 0 or 7 becomes 1 and the rest of the class can rely on it being 1
// or 2.
TfPardAnalizeUzkl::TfPardAnalizeUzkl(int kind, QMdiArea *area, QWidget *parent)
    : TradeQueryWindow(area, parent), kind_(kind == 2 ? 2 : 1) {
    const bool sales = kind_ == 1;
    // Caption and help context both follow the kind; the set of edits is the same for both.
    QVBoxLayout *v = queryFrame("fPardAnalizeUzkl", analysisCaption(kind_), sales ? 33062 : 23062,
                                {{&EditLaikotarpis, "EditLaikotarpis", "Ataskaitinis laikotarpis", 0},
                                 {&EditKlientas, "EditKlientas", "Klientas", kAnPickClients},
                                 {&EditAgentas, "EditAgentas", "Agentas", kAnPickEmployees},
                                 {&EditVairuot, "EditVairuot", "Vairuotojas", kAnPickDrivers},
                                 {&EditPreke, "EditPreke", "Prekė", kAnPickGoods},
                                 {&EditGrupe, "EditGrupe", "Grupė", kAnPickGroups},
                                 {&EditPadalinys, "EditPadalinys", "Padalinys", kAnPickDepartments},
                                 {&EditMiestas, "EditMiestas", "Miestas", kAnPickCities},
                                 {&EditKategorija, "EditKategorija", "Kliento kategorija", kAnPickCategories},
                                 {&EditMarsrutas, "EditMarsrutas", "Maršrutas", kAnPickRoutes},
                                 {&EditVadybininkas, "EditVadybininkas", "Vadybininkas", kAnPickEmployees},
                                 {&EditArtikulas, "EditArtikulas", "Artikulas", kAnPickArticles},
                                 {&EditAsmuo, "EditAsmuo", "Mūsų asmuo", kAnPickEmployees}});
    QGridLayout *grid = editGrid();
    // The purchase lines carry no driver and no invoice agent.
    if (!sales)
        for (QLabel *label : findChildren<QLabel *>())
            if (label->buddy() == EditVairuot || label->buddy() == EditAsmuo) {
                // Label and edit are hidden rather than deleted, so EditVairuot and EditAsmuo stay
                // valid pointers. The edit is found through the label's buddy, which queryFrame
                // must therefore have set.
                label->hide();
                label->buddy()->hide();
            }
    ComboBoxGrupavimas = groupingCombo(analysisGroupings());
    ComboBoxGrupavimas->setMaxVisibleItems(14);
    lastField(ComboBoxGrupavimas);
    // Read once and used for both cells: adding the label in this row already makes the grid one
    // row longer, so a second rowCount() call would put the combo a row below its label.
    const int row = grid->rowCount();
    ComboBoxStulp = new QComboBox(this);
    ComboBoxStulp->setObjectName(QStringLiteral("ComboBoxStulp"));
    // The user may also type a step that is not in the list; parameters() takes the text, not the
    // index.
    ComboBoxStulp->setEditable(true);
    ComboBoxStulp->addItems(analysisColumnSteps());
    ComboBoxStulp->setCurrentIndex(0);
    grid->addWidget(new QLabel(QStringLiteral("Ataskaitos stulpeliai"), this), row, 0);
    grid->addWidget(ComboBoxStulp, row, 1);
    // The position becomes p.measure: 0 quantity, 1 sum, 2 net weight, 3 sum with VAT. Reordering
    // the captions would change what a choice means.
    RadioGroupLaukas = new JournalRadioGroup(this, "RadioGroupLaukas", QStringLiteral("Stulpelio laukas"),
                                             {QStringLiteral("Kiekis"), QStringLiteral("Suma"),
                                              QStringLiteral("Svoris netto"), QStringLiteral("Suma su PVM")});
    v->addWidget(RadioGroupLaukas);
    rememberFoot(v);
    reportOpener = resultOpener<AnalysisRequest, AnalysisParams>(area, kAnalysisReportClass);
    EditLaikotarpis->setFocus();
}

TfPardAnalizeUzkl::~TfPardAnalizeUzkl() = default;

AnalysisParams TfPardAnalizeUzkl::parameters() {
    AnalysisParams p;
    p.dataFolder = core::session().dataFolder;
    p.kind = kind_;
    normalizePeriod(EditLaikotarpis, &p.dateFrom, &p.dateTo);
    // Taken after normalizePeriod, so it agrees with the dates if that call rewrites the edit.
    p.periodText = EditLaikotarpis->text();
    // The grouping travels as its displayed text, so the wording of the list entries is part of
    // what the report receives.
    p.grouping = ComboBoxGrupavimas->currentText();
    p.measure = RadioGroupLaukas->index();
    p.columnStep = ComboBoxStulp->currentText();
    p.client = EditKlientas->text();
    p.agent = EditAgentas->text();
    p.goods = EditPreke->text();
    p.group = EditGrupe->text();
    p.department = EditPadalinys->text();
    p.city = EditMiestas->text();
    p.category = EditKategorija->text();
    p.route = EditMarsrutas->text();
    p.manager = EditVadybininkas->text();
    p.article = EditArtikulas->text();
    // For purchases these two edits are hidden, and the matching parameters stay empty.
    if (kind_ == 1) {
        p.driver = EditVairuot->text();
        p.person = EditAsmuo->text();
    }
    return p;
}

void TfPardAnalizeUzkl::recordOk() {
    runKeepingToolbar([this] {
        const AnalysisParams p = parameters();
        core::WaitCursor wait;
        // The opener is a public member that can be replaced; when it is empty, confirming opens
        // nothing.
        if (reportOpener) reportOpener(p);
    });
}

// The model is tied to result_ while that is still empty. result_ is declared before model_, so it
// is constructed first; keep the members in that order.
TfPardAnalize::TfPardAnalize(const AnalysisParams &params, QWidget *parent)
    : TradeResultWindow(false, parent), model_(new AnalysisModel(result_, this)) {
    setObjectName(QStringLiteral("fPardAnalize"));
    const auto [v, left, right, top] = resultHead();
    // The labels are registered with the addresses of result_'s strings, which are still empty
    // here. Assigning a new result later keeps those addresses valid, and showHeads() then puts
    // the built texts on screen.
    headLabels(left, {{&LabelLaikotarpis, "LabelLaikotarpis", &result_.labelLaikotarpis},
                      {&LabelKlientas, "LabelKlientas", &result_.labelKlientas},
                      {&LabelPadalinys, "LabelPadalinys", &result_.labelPadalinys}});
    headLabels(right, {{&LabelAgentas, "LabelAgentas", &result_.labelAgentas},
                       {&LabelVairuot, "LabelVairuot", &result_.labelVairuot},
                       {&LabelMiestas, "LabelMiestas", &result_.labelMiestas}});
    workbook = [this] { return ExportAnalysisToExcel(result_); };
    sbXLS = excelButton("sbXLS");
    SpeedButton1 = new QPushButton(QStringLiteral("Formos"), this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setToolTip(QStringLiteral("Spausdinti formą"));
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
    SpeedButton3 = csvButton("SpeedButton3");
    addOutputButtons(top, {sbXLS, SpeedButton1, SpeedButton3});
    connect(sbXLS, &QPushButton::clicked, this, [this] { sbXLSClick(); });
    connect(SpeedButton3, &QPushButton::clicked, this, [this] { SpeedButton3Click(); });
    v->addLayout(top);
    // No widths are given, because the number of columns is known only after the build.
    AtaskGrid = resultGrid(v, model_, "AtaskGrid", {});
    resize(820, 520);
    // Assigned into the existing member, not a new object, since the model, the labels and the
    // button handlers all refer to it.
    buildWithProgress([&](core::WorkProgress &progress) { result_ = BuildAnalysis(params, &progress); });
    model_->reload();
    // Needs the reloaded model, as columnCount() depends on the result. The first two columns get
    // 66 and 249, the rest 64 each: with five columns, 2, 3 and 4 are set in the loop.
    AtaskGrid->setColumnWidth(0, 66);
    AtaskGrid->setColumnWidth(1, 249);
    for (int c = 2; c < model_->columnCount(); ++c) AtaskGrid->setColumnWidth(c, 64);
    setWindowTitle(result_.caption);
    showHeads();
    // Purchases have no driver to name.
    if (params.kind == 2) LabelVairuot->hide();
    AtaskGrid->setFocus();
}

TfPardAnalize::~TfPardAnalize() = default;

// The forms work on the window's own result through its address; no copy is made here.
void TfPardAnalize::SpeedButton1Click() { printforms::ShowPrintFormList(kAnalysisFormType, 1, &result_); }

QString TfPardAnalize::SpeedButton3Click() {
    // Each kind has its own settings section, so the folders chosen for sales and for purchases
    // are remembered separately.
    const QString section = result_.kind == 2 ? QStringLiteral("PirkimuAnalize") : QStringLiteral("PardavimuAnalize");
    return WriteReportCsv(section, analysisCsvName(result_.kind),
                          analysisCsv(result_, core::companyHeadingLine(), core::systemDateText(core::today())),
                          chooseFolder);
}

void registerAnalysisWindows(core::FormRegistry &registry) {
    // Registered by hand because the query window's constructor needs the kind from the open
    // request.
    registry.registerForm(QString::fromLatin1(kAnalysisQueryClass), core::FormKind::N,
                          [](const core::OpenRequest &request, QMdiArea *area) -> QWidget * {
                              QWidget *w = new TfPardAnalizeUzkl(request.RequestedWindowKind == 2 ? 2 : 1, area);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
    registry.registerForm(QString::fromLatin1(kAnalysisReportClass), core::FormKind::N,
                          [](const core::OpenRequest &request, QMdiArea *area) -> QWidget * {
                              auto params = request.payloadOr<AnalysisRequest>().params;
                              // A request without parameters, or with no data folder in them,
                              // falls back to the session's folder.
                              if (params.dataFolder.isEmpty()) params.dataFolder = core::session().dataFolder;
                              QWidget *w = new TfPardAnalize(params);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
}

}  // namespace trade
