#include "ledger/ui/reports/group_turnover_window.h"

#include "core/clock.h"
#include "core/dates.h"
#include "core/excel_handover.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/ui/progress_window.h"
#include "core/widgets/period_keys.h"
#include "core/widgets/pick_list.h"
#include "core/widgets/query_params.h"
#include "ledger/ui/reports/group_turnover_print.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace ledger {

namespace {

constexpr int kGtAccountKind = 4, kGtDepartmentKind = 16, kGtProjectKind = 22, kGtObjectKind = 23;
const QString kReportCaption = QStringLiteral("Sąskaitų apyvarta");

bool isGroupQueryEnter(const QKeyEvent *k) { return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter; }

}  // namespace

// ---------------------------------------------------------------- query window

TfSaskApyvGrupUzkl::TfSaskApyvGrupUzkl(QMdiArea *area, QWidget *parent) : QWidget(parent), area_(area) {
    setObjectName(QStringLiteral("TfSaskApyvGrupUzkl"));
    setWindowTitle(QStringLiteral("Saskaitų apyvarta"));
    // Its own section: every window without a help context would share "Query0".
    setProperty("querySection", QStringLiteral("QuerySaskApyvGrup"));
    auto *form = new QFormLayout;
    auto edit = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setMinimumWidth(200);
        e->installEventFilter(this);
        return e;
    };
    EditLaikotarpis = edit("EditLaikotarpis");
    EditSask = edit("EditSask");
    EditPadalinys = edit("EditPadalinys");
    EditProjektas = edit("EditProjektas");
    EditObjektas = edit("EditObjektas");
    ComboBoxGrupavimas = new QComboBox(this);
    ComboBoxGrupavimas->setObjectName(QStringLiteral("ComboBoxGrupavimas"));
    ComboBoxGrupavimas->addItems(turnoverGroupingTexts());
    ComboBoxGrupavimas->installEventFilter(this);
    form->addRow(QStringLiteral("Ataskaitinis laikotarpis"), EditLaikotarpis);
    form->addRow(QStringLiteral("Sąskaita"), EditSask);
    form->addRow(QStringLiteral("Padalinys"), EditPadalinys);
    form->addRow(QStringLiteral("Projektas"), EditProjektas);
    form->addRow(QStringLiteral("Objektas"), EditObjektas);
    form->addRow(QStringLiteral("Grupavimas"), ComboBoxGrupavimas);
    CheckBox4 = new QCheckBox(QStringLiteral("Pridėti  pagr.padalinio poskyrius"), this);
    CheckBox4->setObjectName(QStringLiteral("CheckBox4"));
    CheckBox1 = new QCheckBox(QStringLiteral("Paskaičiuoti  pagr.padalinio apyvartas"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBoxIsiminti = new QCheckBox(QStringLiteral(" Įsiminti parametrus"), this);
    CheckBoxIsiminti->setObjectName(QStringLiteral("CheckBoxIsiminti"));
    ButtonIsvalyti = new QPushButton(QStringLiteral("Išvalyti"), this);
    ButtonIsvalyti->setObjectName(QStringLiteral("ButtonIsvalyti"));
    ButtonIsvalyti->setFocusPolicy(Qt::NoFocus);
    auto *v = new QVBoxLayout(this);
    v->addLayout(form);
    v->addWidget(CheckBox4);
    v->addWidget(CheckBox1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(CheckBoxIsiminti);
    bottom->addStretch();
    bottom->addWidget(ButtonIsvalyti);
    v->addLayout(bottom);
    params_ = new core::TUzklParametrai(this);
    params_->CheckBoxIsiminti = CheckBoxIsiminti;
    connect(ButtonIsvalyti, &QPushButton::clicked, this, [this] { params_->ClearEdits(this); });
    if (!core::session().pdbPath.isEmpty()) params_->Load(core::session().pdbPath);
    EditLaikotarpis->setFocus();
}

TfSaskApyvGrupUzkl::~TfSaskApyvGrupUzkl() = default;

GroupTurnoverParams TfSaskApyvGrupUzkl::parameters() {
    QString period = EditLaikotarpis->text(), from, to;
    core::NormalizePeriodEdit(&period, &from, &to);
    EditLaikotarpis->setText(period);
    GroupTurnoverParams p;
    p.dataFolder = core::session().dataFolder;
    p.periodText = period;
    p.dateFrom = from;
    p.dateTo = to;
    p.account = EditSask->text();
    p.department = EditPadalinys->text();
    p.project = EditProjektas->text();
    p.object = EditObjektas->text();
    p.grouping = turnoverGroupingFromText(ComboBoxGrupavimas->currentText());
    p.addSubdepartments = CheckBox4->isChecked();
    p.mainDepartmentTotals = CheckBox1->isChecked();
    return p;
}

void TfSaskApyvGrupUzkl::recordOk() {
    auto *report = new TfSaskApyvGrup(parameters());
    if (reportShown)
        reportShown(report);
    else
        core::showWindow(report, area_, {}, true);
}

std::array<bool, core::RecordActionCount> TfSaskApyvGrupUzkl::offeredActions() const {
    std::array<bool, core::RecordActionCount> a{};
    a[core::ActionGerai] = true;
    return a;
}

core::ToolbarState TfSaskApyvGrupUzkl::toolbarState() const {
    core::ToolbarState s{};
    s[core::ActionGerai] = 1;
    return s;
}

bool TfSaskApyvGrupUzkl::eventFilter(QObject *o, QEvent *e) {
    if (e->type() == QEvent::FocusOut && o == EditLaikotarpis) {
        QString period = EditLaikotarpis->text(), from, to;
        core::NormalizePeriodEdit(&period, &from, &to);
        EditLaikotarpis->setText(period);
        return false;
    }
    if (e->type() != QEvent::KeyPress) return QWidget::eventFilter(o, e);
    auto *k = static_cast<QKeyEvent *>(e);
    if (o == EditLaikotarpis && !k->text().isEmpty()) {
        QChar key = k->text().at(0);
        core::PickPeriodOnKey(EditLaikotarpis, &key);
        if (key.isNull()) return true;
    }
    const std::pair<QLineEdit *, int> pickers[] = {
        {EditSask, kGtAccountKind}, {EditPadalinys, kGtDepartmentKind}, {EditProjektas, kGtProjectKind},
        {EditObjektas, kGtObjectKind}};
    for (const auto &[edit, kind] : pickers)
        if (o == edit && core::PickOnKey(kind, edit, k)) return true;
    if (o == ComboBoxGrupavimas && isGroupQueryEnter(k)) {
        recordOk();
        return true;
    }
    if (isGroupQueryEnter(k) || (k->key() == Qt::Key_Down && o != ComboBoxGrupavimas)) {
        focusNextChild();
        return true;
    }
    if (k->key() == Qt::Key_Up && o != ComboBoxGrupavimas) {
        focusPreviousChild();
        return true;
    }
    return QWidget::eventFilter(o, e);
}

void TfSaskApyvGrupUzkl::closeEvent(QCloseEvent *e) {
    if (!core::session().pdbPath.isEmpty()) params_->Save(core::session().pdbPath);
    core::ResetToolbarIfLastChild();
    QWidget::closeEvent(e);
}

// ---------------------------------------------------------------- report window

TfSaskApyvGrup::TfSaskApyvGrup(const GroupTurnoverParams &params, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TfSaskApyvGrup"));
    setWindowTitle(kReportCaption);
    auto *v = new QVBoxLayout(this);
    auto label = [this, v](const char *name) {
        auto *l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        v->addWidget(l);
        return l;
    };
    LabelLaikotarpis = label("LabelLaikotarpis");
    LabelPadalinys = label("LabelPadalinys");
    LabelSask = label("LabelSask");
    LabelProjektas = label("LabelProjektas");
    LabelObjektas = label("LabelObjektas");
    sbXLS = new QPushButton(QStringLiteral("Ataskaitą į EXCEL"), this);
    sbXLS->setObjectName(QStringLiteral("sbXLS"));
    sbXLS->setFocusPolicy(Qt::NoFocus);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(sbXLS);
    buttons->addStretch();
    v->addLayout(buttons);
    model_ = new GroupTurnoverModel(this);
    grid_ = new QTableView(this);
    grid_->setModel(model_);
    grid_->verticalHeader()->hide();
    grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 4);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->addWidget(grid_, 1);
    connect(sbXLS, &QPushButton::clicked, this, [this] { sbXLSClick(); });

    core::StartProgress(QStringLiteral("Prašom palaukti - skaičiuoju..."), 100);
    ReportProgress progress;
    progress.step = [](const QString &text, int position, int maximum) {
        core::StepProgress(text, maximum > 0 ? position * 100 / maximum : 0);
        QApplication::processEvents();
    };
    progress.cancelled = [] { return core::CancelRequested; };
    const GroupTurnoverResult result = BuildGroupTurnover(params, progress);
    core::CloseProgress();
    model_->setResult(result);
    LabelLaikotarpis->setText(result.labels.period);
    LabelPadalinys->setText(result.labels.department);
    LabelSask->setText(result.labels.account);
    LabelProjektas->setText(result.labels.project);
    LabelObjektas->setText(result.labels.object);
    for (QLabel *l : {LabelPadalinys, LabelSask, LabelProjektas, LabelObjektas}) l->setVisible(!l->text().isEmpty());
    grid_->setColumnWidth(0, 80);
    grid_->setColumnWidth(1, 240);
    grid_->setColumnWidth(2, 70);
    for (int c = 3; c < 7; ++c) grid_->setColumnWidth(c, 110);
    resize(940, 520);
}

void TfSaskApyvGrup::recordPrint() { PrintGroupTurnover(model_->result()); }

QString TfSaskApyvGrup::sbXLSClick() {
    excel::Workbook book = core::StartExcel(windowTitle());
    fillGroupTurnoverSheet(book.activeSheet(), model_->result(), windowTitle(), core::today());
    return core::FinishExcel(book, QLatin1String(kGroupTurnoverWorkbook));
}

std::array<bool, core::RecordActionCount> TfSaskApyvGrup::offeredActions() const {
    std::array<bool, core::RecordActionCount> a{};
    a[core::ActionSpausdinti] = true;
    return a;
}

core::ToolbarState TfSaskApyvGrup::toolbarState() const {
    core::ToolbarState s{};
    s[core::ActionSpausdinti] = 1;
    return s;
}

void TfSaskApyvGrup::closeEvent(QCloseEvent *e) {
    core::ResetToolbarIfLastChild();
    QWidget::closeEvent(e);
}

void registerGroupTurnoverWindows(core::FormRegistry &registry) {
    registry.registerForm(QStringLiteral("TfSaskApyvGrupUzkl"), core::FormKind::F,
                          [](const core::OpenRequest &, QMdiArea *area) -> QWidget * {
                              auto *w = new TfSaskApyvGrupUzkl(area);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
}

}  // namespace ledger
