#include "stock/ui/reports/internal_movement_windows.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/dates.h"
#include "core/error_messages.h"
#include "core/messages.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/ui/text_list_printer.h"
#include "core/ui/wait_cursor.h"
#include "printforms/printing.h"
#include "stock/ui/reports/report_window_parts.h"

#include <QGroupBox>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace stock {

namespace {

constexpr int kVjHelp = 43045;
constexpr int kVjDepartmentPick = 16, kVjGoodsPick = 7, kVjGroupPick = 11, kVjClientPick = 10, kVjReasonPick = 46,
              kVjArticlePick = 55;

}  // namespace

// ---------------------------------------------------------------- query window

TfVidJudUzkl::TfVidJudUzkl(QMdiArea *area, QWidget *parent) : ReportQueryWindow(area, parent) {
    setObjectName(QStringLiteral("fVidJudUzkl"));
    setWindowTitle(QStringLiteral("Atsargų vidinis judėjimas"));
    setProperty("helpContext", kVjHelp);
    setAttribute(Qt::WA_DeleteOnClose);
    resetToolbarOnClose = true;
    auto *v = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    v->addLayout(grid);
    Edit1 = labelledEdit(grid, "Edit1", "Ataskaitinis &laikotarpis", 0);
    Edit2 = labelledEdit(grid, "Edit2", "Siuntėjas", 1);
    Edit3 = labelledEdit(grid, "Edit3", "Gavėjas", 2);
    Edit4 = labelledEdit(grid, "Edit4", "Prekė", 3);
    Edit5 = labelledEdit(grid, "Edit5", "Prekės grupė", 4);
    Edit6 = labelledEdit(grid, "Edit6", "Klientas", 5);
    Edit7 = labelledEdit(grid, "Edit7", "Priežastis", 6);
    Edit8 = labelledEdit(grid, "Edit8", "Artikulas", 7);
    ComboBoxGrupavimas = queryCombo(this, "ComboBoxGrupavimas", movementGroupingCaptions());
    grid->addWidget(new QLabel(QStringLiteral("Grupavimas"), this), 8, 0);
    grid->addWidget(ComboBoxGrupavimas, 8, 1);
    RadioGroupForma = std::make_unique<RadioChoice>(
        this, "RadioGroupForma", QStringLiteral(" Forma "),
        QStringList{QStringLiteral("Trumpa"), QStringLiteral("Detali"), QStringLiteral("Galutinės sumos")});
    v->addWidget(RadioGroupForma->box());
    CheckBox1 = new QCheckBox(QStringLiteral("Pridėti  pagr.padalinio poskyrius"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setFocusPolicy(Qt::NoFocus);
    v->addWidget(CheckBox1);
    v->addLayout(rememberRow(&CheckBoxIsiminti, &SpeedButton1, "SpeedButton1"));
    CheckBoxIsiminti->setObjectName(QStringLiteral("CheckBoxIsiminti"));
    CheckBoxIsiminti->setText(QStringLiteral("Įsiminti parametrus"));
    keys.period = Edit1;
    keys.picks = {{Edit2, kVjDepartmentPick}, {Edit3, kVjDepartmentPick}, {Edit4, kVjGoodsPick},
                  {Edit5, kVjGroupPick},      {Edit6, kVjClientPick},     {Edit7, kVjReasonPick},
                  {Edit8, kVjArticlePick}};
    keys.last = ComboBoxGrupavimas;
    rememberParameters(CheckBoxIsiminti, SpeedButton1);
    reportOpener = [this](const InternalMovementParams &p) { openReport(new TfVidJudAtask(p)); };
}

TfVidJudUzkl::~TfVidJudUzkl() = default;

bool TfVidJudUzkl::eventFilter(QObject *o, QEvent *e) { return ReportQueryWindow::eventFilter(o, e); }

InternalMovementParams TfVidJudUzkl::parameters() const {
    InternalMovementParams p;
    p.dataFolder = core::session().dataFolder;
    p.workFolder = core::session().workFolder;
    p.heading = core::companyHeadingLine();
    normalizePeriod(Edit1, &p.periodStart, &p.periodEnd);
    p.sender = Edit2->text();
    p.receiver = Edit3->text();
    p.goods = Edit4->text();
    p.groups = Edit5->text();
    p.client = Edit6->text();
    p.reason = Edit7->text();
    p.article = Edit8->text();
    p.grouping = MovementGrouping(qMax(0, ComboBoxGrupavimas->currentIndex()));
    p.form = RadioGroupForma->index();
    p.subDepartments = CheckBox1->isChecked();
    p.decimals = ReportDecimals::company();
    p.weightDecimals = core::companySettings().company.Svoris_Decm;
    return p;
}

void TfVidJudUzkl::RunReport() {
    const InternalMovementParams p = parameters();
    core::WaitCursor wait;
    if (reportOpener)
        reportOpener(p);
}

void TfVidJudUzkl::recordOk() {
    try {
        RunReport();
    } catch (const core::ConvertError &e) {
        core::HandleApplicationError(e);
    }
}

// ---------------------------------------------------------------- report window

TfVidJudAtask::TfVidJudAtask(const InternalMovementParams &params, QWidget *parent)
    : ReportResultWindow(true, parent), report_(new InternalMovementReport(params)) {
    model_ = new InternalMovementModel(*report_, this);
    QHBoxLayout *top = nullptr;
    QVBoxLayout *v = reportWindowTop(this, QStringLiteral("fVidJudAtask"), report_->caption(), params.heading,
                                     &Label1, &sbXLS, &top);
    resetToolbarOnClose = true;
    SpeedButton1 = reportButton(this, top, "SpeedButton1", "Dokumentai", "Ataskaitos dokumentai");
    LabelSiuntejas = headLabel(v, "LabelSiuntejas");
    LabelGavejas = headLabel(v, "LabelGavejas");
    LabelPreke = headLabel(v, "LabelPreke");
    LabelGrupe = headLabel(v, "LabelGrupe");
    LabelPriezastis = headLabel(v, "LabelPriezastis");
    LabelKlientas = headLabel(v, "LabelKlientas");
    LabelSiuntejas->setText(report_->senderLabel());
    LabelGavejas->setText(report_->receiverLabel());
    LabelPreke->setText(report_->goodsLabel());
    LabelGrupe->setText(report_->groupLabel());
    LabelPriezastis->setText(report_->reasonLabel());
    LabelKlientas->setText(report_->clientLabel());
    AtaskGrid = reportGrid(model_, 2, true);
    AtaskGrid->setObjectName(QStringLiteral("AtaskGrid"));
    setColumnWidths(AtaskGrid, {64, 256, 41, 70, 74, 73});
    v->addWidget(AtaskGrid, 1);
    connect(sbXLS, &QPushButton::clicked, this, [this] { sbXLSClick(); });
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
    resize(760, 560);
    core::buildWithProgress([this](core::WorkProgress &progress) { report_->BuildReport(&progress); });
    model_->reload();
    AtaskGrid->setFocus();
}

TfVidJudAtask::~TfVidJudAtask() = default;

void TfVidJudAtask::recordPrint() { PrintReport(); }

core::PageDescription TfVidJudAtask::PrintReport(const QString &pdfPath) {
    const InternalMovementReport &r = *report_;
    const QString today = core::systemDateText(core::today());
    return core::PrintTextOutput(QStringLiteral("VidJud"), pdfPath, [&](core::TextListPrinter &p) {
        p.pageHead = [&](core::TextListPrinter &t) {
            t.text(0, r.params().heading);
            t.text(170, QStringLiteral("Lapas ") + QString::number(t.pageNumber()));
            t.skipLines(2);
            t.text(50, r.caption(), true);
            t.skipLines(2);
            t.text(0, r.senderLabel());
            t.text(140, r.goodsLabel());
            t.skipLines(1);
            t.text(0, r.receiverLabel());
            t.text(140, r.groupLabel());
            t.skipLines(1);
            t.text(0, today);
            t.text(140, r.reasonLabel());
            t.skipLines(1);
            t.frame(190, 3, {20, 100, 115, 140, 165});
            t.skipLines(1);
            t.text(3, QStringLiteral("Kodas"));
            t.text(40, QStringLiteral("Pavadinimas"));
            t.text(102, QStringLiteral("M.vnt."));
            t.text(120, QStringLiteral("Kaina"));
            t.text(145, QStringLiteral("Kiekis"));
            t.text(170, QStringLiteral("Suma"));
            t.skipLines(2);
        };
        if (!p.begin(20))
            return;
        const double x[] = {0, 20, 100, 115, 140, 165};
        for (const VidJudRow &row : r.rows()) {
            p.ensureRoom(3);
            for (int c = 0; c < 6; ++c)
                p.text(x[c], row.cells.value(c));
            p.skipLines(1);
        }
        p.end();
    });
}

QString TfVidJudAtask::sbXLSClick() {
    try {
        return ExportInternalMovementToExcel(*report_);
    } catch (const std::exception &e) {
        core::HandleApplicationError(e);
        return QString();
    }
}

void TfVidJudAtask::SpeedButton1Click() {
    printforms::ShowPrintFormList(kInternalMovementReportType, 1, report_.get());
}

void registerInternalMovementWindows(core::FormRegistry &registry) {
    registry.registerForm(QStringLiteral("TfVidJudUzkl"), core::FormKind::N,
                          [](const core::OpenRequest &, QMdiArea *area) -> QWidget * {
                              QWidget *w = new TfVidJudUzkl(area);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
}

}  // namespace stock
