/*
 * Asks for the ranges and the grouping of an account turnover, then builds and shows it. On
 * confirmation the query window turns its controls into a parameter struct and hands a new report
 * window to openReport. That window builds the report in its constructor and passes it to the
 * model, from which the printout and the workbook later read it.
 */
#include "ledger/ui/reports/group_turnover_window.h"

#include "core/clock.h"
#include "core/dates.h"
#include "core/excel_handover.h"
#include "core/session_state.h"
#include "ledger/ui/reports/group_turnover_print.h"
#include "core/ui/work_progress_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace ledger {

namespace {

const QString kReportCaption = QStringLiteral("Sąskaitų apyvarta");

}  // namespace

// ---------------------------------------------------------------- query window

TfSaskApyvGrupUzkl::TfSaskApyvGrupUzkl(QMdiArea *area, QWidget *parent) : ReportQueryWindow(area, parent) {
    setObjectName(QStringLiteral("TfSaskApyvGrupUzkl"));
    setWindowTitle(QStringLiteral("Saskaitų apyvarta"));
    // Its own section: every window without a help context would share "Query0".
    setProperty("querySection", QStringLiteral("QuerySaskApyvGrup"));
    auto *form = new QFormLayout;
    // The order is that of rangeEdits: account before department. The members are all of one type,
    // so the compiler would not notice a swap.
    std::tie(EditLaikotarpis, EditSask, EditPadalinys, EditProjektas, EditObjektas) = rangeEdits(form);
    ComboBoxGrupavimas = new QComboBox(this);
    ComboBoxGrupavimas->setObjectName(QStringLiteral("ComboBoxGrupavimas"));
    ComboBoxGrupavimas->addItems(turnoverGroupingTexts());
    // Sends the combo box's events through this window's eventFilter first, so key presses can be
    // handled before the box sees them.
    ComboBoxGrupavimas->installEventFilter(this);
    form->addRow(QStringLiteral("Grupavimas"), ComboBoxGrupavimas);
    CheckBox4 = new QCheckBox(QStringLiteral("Pridėti  pagr.padalinio poskyrius"), this);
    CheckBox4->setObjectName(QStringLiteral("CheckBox4"));
    CheckBox1 = new QCheckBox(QStringLiteral("Paskaičiuoti  pagr.padalinio apyvartas"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    // Sets both member pointers, so it has to run before rememberParameters uses them.
    QHBoxLayout *bottom = rememberRow(&CheckBoxIsiminti, &ButtonIsvalyti, "ButtonIsvalyti");
    auto *v = new QVBoxLayout(this);
    v->addLayout(form);
    v->addWidget(CheckBox4);
    v->addWidget(CheckBox1);
    v->addLayout(bottom);
    keys.last = ComboBoxGrupavimas;
    // A combo box needs the arrow keys itself to change its choice.
    keys.ownArrows = ComboBoxGrupavimas;
    resetToolbarOnClose = true;
    rememberParameters(CheckBoxIsiminti, ButtonIsvalyti);
    EditLaikotarpis->setFocus();
}

TfSaskApyvGrupUzkl::~TfSaskApyvGrupUzkl() = default;

GroupTurnoverParams TfSaskApyvGrupUzkl::parameters() {
    GroupTurnoverParams p;
    readRanges(&p);
    // The choice is mapped back from its text, so the texts from turnoverGroupingTexts and
    // turnoverGroupingFromText must stay in step.
    p.grouping = turnoverGroupingFromText(ComboBoxGrupavimas->currentText());
    p.addSubdepartments = CheckBox4->isChecked();
    p.mainDepartmentTotals = CheckBox1->isChecked();
    return p;
}

void TfSaskApyvGrupUzkl::recordOk() { openReport(new TfSaskApyvGrup(parameters())); }

// ---------------------------------------------------------------- report window

TfSaskApyvGrup::TfSaskApyvGrup(const GroupTurnoverParams &params, QWidget *parent)
    : ReportResultWindow(true, parent) {
    setObjectName(QStringLiteral("TfSaskApyvGrup"));
    setWindowTitle(kReportCaption);
    resetToolbarOnClose = true;
    auto *v = new QVBoxLayout(this);
    // Here the department comes before the account, unlike in the tie of the query window; the
    // order must follow rangeLabels.
    std::tie(LabelLaikotarpis, LabelPadalinys, LabelSask, LabelProjektas, LabelObjektas) = rangeLabels(v);
    sbXLS = excelButton("sbXLS");
    sbXLS->setFocusPolicy(Qt::NoFocus);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(sbXLS);
    buttons->addStretch();
    v->addLayout(buttons);
    model_ = new GroupTurnoverModel(this);
    grid_ = reportGrid(model_, 4, true);
    v->addWidget(grid_, 1);
    connect(sbXLS, &QPushButton::clicked, this, [this] { sbXLSClick(); });

    // A local object, so it lives until the constructor ends and outlasts the build that reports
    // to it.
    core::ProgressWindowProgress progress;
    const GroupTurnoverResult result = BuildGroupTurnover(params, &progress);
    // The local result goes away with the constructor; later readers use model_->result().
    model_->setResult(result);
    showRangeLabels(result.labels, false);
    // Seven widths for the seven columns, the same number as the printed titles.
    setColumnWidths(grid_, {80, 240, 70, 110, 110, 110, 110});
    resize(940, 520);
}

void TfSaskApyvGrup::recordPrint() { PrintGroupTurnover(model_->result()); }

QString TfSaskApyvGrup::sbXLSClick() {
    excel::Workbook book = core::StartExcel(windowTitle());
    fillGroupTurnoverSheet(book.activeSheet(), model_->result(), windowTitle(), core::today());
    return core::FinishExcel(book, QLatin1String(kGroupTurnoverWorkbook));
}

// Only the query window is registered, because the report window needs parameters and is created
// by recordOk.
void registerGroupTurnoverWindows(core::FormRegistry &registry) {
    registerQueryWindow(registry, QStringLiteral("TfSaskApyvGrupUzkl"),
                        [](QMdiArea *area) { return new TfSaskApyvGrupUzkl(area); });
}

}  // namespace ledger
