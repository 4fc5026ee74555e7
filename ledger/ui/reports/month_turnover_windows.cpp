/*
 * Asks for the ranges of the month turnover report and shows the result in a grid that can be
 * printed or exported. The query window turns its controls into MonthTurnoverParams and hands them
 * to reportOpener, which by default creates the report window. That window builds the report in
 * its constructor and moves the rows into its model, and both printing and export read them back
 * from there.
 */
#include "ledger/ui/reports/month_turnover_windows.h"

#include "core/session_state.h"
#include "ledger/reports/month_turnover_model.h"
#include "ledger/ui/reports/month_turnover_print.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace ledger {

namespace {

const char kMonthCaption[] = "Sąskaitų apyvarta pagal mėnesius";
constexpr int kMonthHelpContext = 13100;

// Bold rows of the report grid.
class MonthTurnoverDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The base call fills the option from the index first; the bold flag set before it could be
    // overwritten by the font it loads.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.data(MonthTurnoverModel::BoldRole).toBool())
            option->font.setBold(true);
    }
};

}  // namespace

// ---------------------------------------------------------------- query window

TfSaskPagalMenUzkl::TfSaskPagalMenUzkl(QMdiArea *area, QWidget *parent) : ReportQueryWindow(area, parent) {
    setObjectName(QStringLiteral("TfSaskPagalMenUzkl"));
    setWindowTitle(QString::fromUtf8(kMonthCaption));
    setProperty("helpContext", kMonthHelpContext);
    auto *grid = new QGridLayout(this);
    // The edits are assigned by position and share one type, so a changed order would compile and
    // silently mix up the fields.
    std::tie(EditLaikotarpis, EditSask, EditPadalinys, EditProjektas, EditObjektas) = rangeEdits(grid);
    auto box = [this, grid](const char *name, const char *caption, int row) {
        auto *c = new QCheckBox(QString::fromUtf8(caption), this);
        c->setObjectName(QString::fromLatin1(name));
        grid->addWidget(c, row, 0, 1, 2);
        return c;
    };
    // Rows 5 to 8 are used here, which leaves rows 0 to 4 for the five range edits.
    CheckBox2 = box("CheckBox2", "Apyvartos pagal koresp.sąskaitas", 5);
    CheckBox4 = box("CheckBox4", "Pridėti  pagr.padalinio poskyrius", 6);
    CheckBoxIsiminti = rememberBox();
    grid->addWidget(CheckBoxIsiminti, 7, 0, 1, 2);
    Isvalyti = clearButton("Isvalyti");
    grid->addWidget(Isvalyti, 8, 1, Qt::AlignRight);
    keys.normalizeBlankPeriod = false;
    keys.last = EditObjektas;
    rememberParameters(CheckBoxIsiminti, Isvalyti);
    // Can be replaced to receive the parameters without opening a window; recordOk does nothing
    // more when it is empty.
    reportOpener = [this](const MonthTurnoverParams &p) { showReport(new TfSaskPagalMen(p)); };
}

TfSaskPagalMenUzkl::~TfSaskPagalMenUzkl() = default;

MonthTurnoverParams TfSaskPagalMenUzkl::parameters() {
    MonthTurnoverParams p;
    normalizePeriod(EditLaikotarpis, &p.firstDate, &p.lastDate);
    p.dataFolder = core::session().dataFolder;
    p.workFolder = core::session().workFolder;
    p.accountRange = EditSask->text().trimmed();
    p.departmentRange = EditPadalinys->text().trimmed();
    p.projectRange = EditProjektas->text().trimmed();
    p.objectRange = EditObjektas->text().trimmed();
    p.byCorrespondents = CheckBox2->isChecked();
    p.mainDepartments = CheckBox4->isChecked();
    return p;
}

void TfSaskPagalMenUzkl::recordOk() {
    const MonthTurnoverParams p = parameters();
    if (reportOpener)
        reportOpener(p);
}

// ---------------------------------------------------------------- report window

TfSaskPagalMen::TfSaskPagalMen(const MonthTurnoverParams &params, QWidget *parent)
    : ReportResultWindow(true, parent), report_(new MonthTurnoverReport(params)),
      model_(new MonthTurnoverModel(this)) {
    setObjectName(QStringLiteral("TfSaskPagalMen"));
    setWindowTitle(QString::fromUtf8(kMonthCaption));
    setAttribute(Qt::WA_DeleteOnClose);
    auto *v = new QVBoxLayout(this);
    // Here the department comes before the account, while rangeEdits gives the account first.
    std::tie(LabelLaikotarpis, LabelPadalinys, LabelSask, LabelProjektas, LabelObjektas) = rangeLabels(v);
    sbXLS = excelButton("sbXLS");
    v->addWidget(sbXLS, 0, Qt::AlignLeft);
    Grid = reportGrid(model_, 6, true);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setItemDelegate(new MonthTurnoverDelegate(Grid));
    v->addWidget(Grid, 1);
    connect(sbXLS, &QPushButton::clicked, this, [this] { sbXLSClick(); });
    resize(760, 520);
    // Runs last because build() fills the range labels, the model and the grid columns made above.
    build();
}

TfSaskPagalMen::~TfSaskPagalMen() = default;

void TfSaskPagalMen::build() {
    // The labels are taken before the build, so the heading shows even when the build doesn't
    // finish.
    labels_ = report_->labels();
    showRangeLabels(labels_, true);
    MonthTurnoverResult result;
    // The rows go into a local result, so an unfinished build leaves the model as it was.
    if (!buildWithProgress([&](WorkProgress &progress) { result = report_->build(&progress); }))
        return;
    // The rows are moved, not copied; from here on the model is the place to read them.
    model_->setRows(std::move(result.rows));
    setColumnWidths(Grid, {80, 260, 95, 95, 105, 105});
}

// Uses the labels kept by build() and the model's rows, so nothing is calculated again.
void TfSaskPagalMen::recordPrint() { PrintMonthTurnover(windowTitle(), labels_, model_->rows()); }

QString TfSaskPagalMen::sbXLSClick() { return ExportMonthTurnoverToExcel(windowTitle(), labels_, model_->rows()); }

void registerMonthTurnoverWindows(core::FormRegistry &registry) {
    registerQueryWindow(registry, QStringLiteral("TfSaskPagalMenUzkl"),
                        [](QMdiArea *area) { return new TfSaskPagalMenUzkl(area); });
}

}  // namespace ledger
