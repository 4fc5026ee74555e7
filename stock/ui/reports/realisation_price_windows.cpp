/*
 * Turns a set of sales filters into a calculated report that can be viewed, printed or exported.
 * On OK the query window packs its fields into one RealisationParams value, and the report window
 * built from it owns the RealisationPrices object that does the calculation. The grid model and
 * the print source both refer to that object, so neither holds rows of its own. The calculation
 * runs inside the report window's constructor, after the grid exists, and the model has to be
 * reloaded when it returns.
 */
#include "stock/ui/reports/realisation_price_windows.h"

#include "core/clock.h"
#include "core/dates.h"
#include "core/error_messages.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/ui/text_list_printer.h"
#include "core/widgets/field_captions.h"
#include "printforms/printing.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace stock {

namespace {

constexpr int kRpHelp = 33073;
// Numbers of the pick lists, paired with the edits in keys.picks. Goods 7, groups 11 and
// departments 16 are the same numbers as in StockQueryWindow::addWriteOffRows(), so a renumbering
// has to change both places.
constexpr int kRpEmployeePick = 1, kRpGoodsPick = 7, kRpClientPick = 10, kRpGroupPick = 11,
              kRpDepartmentPick = 16, kRpCategoryPick = 28;

}  // namespace

// ---------------------------------------------------------------- grid model

RealisationPricesModel::RealisationPricesModel(const RealisationPrices &report, QObject *parent)
    : ReportCellsModel(core::FieldCaptions(RealisationPrices::titles()), true, parent), report_(report) {
    // The base constructor cannot do this: while it runs, reportRows() of this class is not yet in
    // effect and report_ is not yet bound.
    reload();
}

// ---------------------------------------------------------------- query window

TfPardRkainaUzkl::TfPardRkainaUzkl(QMdiArea *area, QWidget *parent) : ReportQueryWindow(area, parent) {
    // queryWindowTop() creates the grid and hands it back through this pointer. The grid already
    // sits in the column v, so whatever is added to v later comes below the edits.
    QGridLayout *grid = nullptr;
    QVBoxLayout *v = queryWindowTop(this, QStringLiteral("fPardRkainaUzkl"),
                                    RealisationPrices::caption(), kRpHelp, &grid);
    resetToolbarOnClose = true;
    EditLaikotarpis = labelledEdit(grid, "EditLaikotarpis", "Ataskaitinis laikotarpis", 0);
    EditPreke = labelledEdit(grid, "EditPreke", "Prekė", 1);
    EditGrupe = labelledEdit(grid, "EditGrupe", "Grupė", 2);
    EditPadalinys = labelledEdit(grid, "EditPadalinys", "Padalinys", 3);
    EditKlientas = labelledEdit(grid, "EditKlientas", "Klientas", 4);
    EditKategor = labelledEdit(grid, "EditKategor", "Kliento kategorija", 5);
    EditAgentas = labelledEdit(grid, "EditAgentas", "Agentas", 6);
    // parameters() passes on the text of the chosen item, not its position, so rewording an item
    // changes the value the report receives. The blank first item gives an empty grouping.
    ComboBoxGrupavimas = queryCombo(this, "ComboBoxGrupavimas",
                                    {QString(), QStringLiteral("Grupė"), QStringLiteral("Padalinys"),
                                     QStringLiteral("Klientas"), QStringLiteral("Kliento kategorija"),
                                     QStringLiteral("Agentas")});
    // The seven edits take rows 0 to 6, which leaves row 7 for the combo. One more edit means
    // moving both of these numbers.
    grid->addWidget(new QLabel(QStringLiteral("Grupavimas"), this), 7, 0);
    grid->addWidget(ComboBoxGrupavimas, 7, 1);
    // The order of the items is the value of p.form: "Trumpa" gives 0, "Detali" 1 and "Galutinės
    // sumos" 2.
    RadioGroupForma = std::make_unique<RadioChoice>(
        this, "RadioGroupForma", QStringLiteral(" Forma "),
        QStringList{QStringLiteral("Trumpa"), QStringLiteral("Detali"), QStringLiteral("Galutinės sumos")});
    v->addWidget(RadioGroupForma->box());
    v->addLayout(rememberRow(&CheckBoxIsiminti, &SpeedButton1, "SpeedButton1"));
    CheckBoxIsiminti->setObjectName(QStringLiteral("CheckBoxIsiminti"));
    CheckBoxIsiminti->setText(QStringLiteral("Įsiminti parametrus"));
    keys.period = EditLaikotarpis;
    // The period edit has no pick list and is set through keys.period instead.
    keys.picks = {{EditPreke, kRpGoodsPick},       {EditGrupe, kRpGroupPick},       {EditPadalinys, kRpDepartmentPick},
                  {EditKlientas, kRpClientPick}, {EditKategor, kRpCategoryPick}, {EditAgentas, kRpEmployeePick}};
    keys.last = ComboBoxGrupavimas;
    keys.ownArrows = ComboBoxGrupavimas;
    rememberParameters(CheckBoxIsiminti, SpeedButton1);
}

TfPardRkainaUzkl::~TfPardRkainaUzkl() = default;

// Reads the session folders and the date at the moment of the call. The six pick edits are
// trimmed, so a field with only spaces counts as empty.
RealisationParams TfPardRkainaUzkl::parameters() const {
    RealisationParams p;
    p.dataFolder = core::session().dataFolder;
    p.workFolder = core::session().workFolder;
    p.heading = core::companyHeadingLine();
    p.today = core::systemDateText(core::today());
    normalizePeriod(EditLaikotarpis, &p.periodStart, &p.periodEnd);
    // Read after normalizePeriod(), which gets the edit itself, so the report shows the period as
    // that call leaves it.
    p.periodText = EditLaikotarpis->text();
    p.goods = EditPreke->text().trimmed();
    p.groups = EditGrupe->text().trimmed();
    p.departments = EditPadalinys->text().trimmed();
    p.clients = EditKlientas->text().trimmed();
    p.categories = EditKategor->text().trimmed();
    p.agents = EditAgentas->text().trimmed();
    p.grouping = ComboBoxGrupavimas->currentText();
    p.form = RadioGroupForma->index();
    p.decimals = ReportDecimals::company();
    return p;
}

// Both steps run inside runReportQuery(), so a core::ConvertError from either is shown as a
// message. The report window calculates in its constructor, before openReport() receives it, so a
// failure there opens no window. The variable p stands outside the two lambdas because the first
// fills it and the second uses it.
void TfPardRkainaUzkl::recordOk() {
    RealisationParams p;
    // A cancel shows the rows read so far, without the totals.
    runReportQuery([&] { p = parameters(); }, [&] { openReport(new TfPardRkaina(p)); });
}

// ---------------------------------------------------------------- report window

TfPardRkaina::TfPardRkaina(const RealisationParams &params, QWidget *parent)
    : ReportResultWindow(true, parent), report_(new RealisationPrices(params)) {
    // A plain pointer into report_, so the report must not be replaced without setting it again.
    print_.report = report_.get();
    model_ = new RealisationPricesModel(*report_, this);
    QVBoxLayout *v = reportWindowTop(this, QStringLiteral("fPardRkaina"), RealisationPrices::caption(), params.heading,
                                     &Label1, &sbXLS);
    resetToolbarOnClose = true;
    LabelLaikotarpis = headLabel(v, "LabelLaikotarpis");
    LabelPreke = headLabel(v, "LabelPreke");
    LabelGrupe = headLabel(v, "LabelGrupe");
    LabelKlientas = headLabel(v, "LabelKlientas");
    // Read before Calculate() runs, so these are the texts as the report's constructor left them.
    LabelLaikotarpis->setText(report_->LabelLaikotarpis);
    LabelPreke->setText(report_->LabelPreke);
    LabelGrupe->setText(report_->LabelGrupe);
    LabelKlientas->setText(report_->LabelKlientas);
    // Only the goods and group lines disappear when empty; the period and client lines keep their
    // place.
    for (QLabel *l : {LabelPreke, LabelGrupe})
        l->setVisible(!l->text().isEmpty());
    DBGrid2 = reportGrid(model_, 2, true);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    v->addWidget(DBGrid2, 1);
    connect(sbXLS, &QPushButton::clicked, this, [this] { sbXLSClick(); });
    resize(820, 520);
    buildWithProgress([this](core::WorkProgress &progress) { report_->Calculate(&progress); });
    // The model still has the row count taken in its constructor, so without this call the
    // calculated rows would not appear.
    model_->reload();
    // Follows the reload because it measures cell contents and selects the first row. The widths
    // are minimums.
    focusReportGrid(DBGrid2, {60, 283, 40, 70, 70, 80, 70, 80});
}

TfPardRkaina::~TfPardRkaina() = default;

void TfPardRkaina::recordPrint() { printforms::ShowPrintFormList(kGoodsListPrintType, 1, &print_); }

// Returns an empty string when the export throws. It catches std::exception, not just
// core::ConvertError, because it runs from a button's signal and Qt does not allow exceptions to
// leave a slot.
QString TfPardRkaina::sbXLSClick() {
    try {
        return ExportRealisationPricesToExcel(*report_);
    } catch (const std::exception &e) {
        core::HandleApplicationError(e);
        return QString();
    }
}

// The open request is not used, so nothing in it reaches the new window. registerReportQuery()
// does the same steps for other query windows.
void registerRealisationPriceWindows(core::FormRegistry &registry) {
    registry.registerForm(QStringLiteral("TfPardRkainaUzkl"), core::FormKind::N,
                          [](const core::OpenRequest &, QMdiArea *area) -> QWidget * {
                              QWidget *w = new TfPardRkainaUzkl(area);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
}

}  // namespace stock
