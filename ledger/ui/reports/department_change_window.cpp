#include "ledger/ui/reports/department_change_window.h"

#include "core/clock.h"
#include "core/dates.h"
#include "core/excel_handover.h"
#include "core/messages.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/ui/progress_window.h"
#include "core/widgets/period_keys.h"
#include "core/widgets/pick_list.h"
#include "core/widgets/query_params.h"
#include "platform/ini/ini_file.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QTableView>
#include <QVBoxLayout>

namespace ledger {

namespace {

constexpr int kDcAccountKind = 4, kDcDepartmentKind = 16, kDcProjectKind = 22, kDcObjectKind = 23;
constexpr int kDcHelpContext = 13103;
const QString kDcCaption = QStringLiteral("Sąskaitų apyvartos pokytis pagal padalinius");
const QString kCsvSection = QStringLiteral("SaskApyvPadal");
const QString kCsvFolderKey = QStringLiteral("CSVKatalogas");

bool isDepartmentQueryEnter(const QKeyEvent *k) { return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter; }

}  // namespace

TfSaskApyvPadalUzkl::TfSaskApyvPadalUzkl(QMdiArea *area, QWidget *parent) : QWidget(parent), area_(area) {
    setObjectName(QStringLiteral("TfSaskApyvPadalUzkl"));
    setWindowTitle(kDcCaption);
    setProperty("helpContext", kDcHelpContext);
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
    form->addRow(QStringLiteral("Ataskaitinis laikotarpis"), EditLaikotarpis);
    form->addRow(QStringLiteral("Sąskaita"), EditSask);
    form->addRow(QStringLiteral("Padalinys"), EditPadalinys);
    form->addRow(QStringLiteral("Projektas"), EditProjektas);
    form->addRow(QStringLiteral("Objektas"), EditObjektas);
    auto *box = new QGroupBox(QStringLiteral("Sąskaitos"), this);
    box->setObjectName(QStringLiteral("GroupBoxSaskaitos"));
    RadioButtonVisos = new QRadioButton(QStringLiteral("Visos"), box);
    RadioButtonVisos->setObjectName(QStringLiteral("RadioButtonVisos"));
    RadioButtonPanaudotos = new QRadioButton(QStringLiteral("Tik panauduotos"), box);
    RadioButtonPanaudotos->setObjectName(QStringLiteral("RadioButtonPanaudotos"));
    RadioButtonPanaudotos->setChecked(true);
    auto *bl = new QHBoxLayout(box);
    bl->addWidget(RadioButtonVisos);
    bl->addWidget(RadioButtonPanaudotos);
    CheckBox4 = new QCheckBox(QStringLiteral("Pridėti  pagr.padalinio poskyrius"), this);
    CheckBox4->setObjectName(QStringLiteral("CheckBox4"));
    CheckBox4->hide();
    CheckBoxIsiminti = new QCheckBox(QStringLiteral(" Įsiminti parametrus"), this);
    CheckBoxIsiminti->setObjectName(QStringLiteral("CheckBoxIsiminti"));
    ButtonIsvalyti = new QPushButton(QStringLiteral("Išvalyti"), this);
    ButtonIsvalyti->setObjectName(QStringLiteral("ButtonIsvalyti"));
    ButtonIsvalyti->setFocusPolicy(Qt::NoFocus);
    auto *v = new QVBoxLayout(this);
    v->addLayout(form);
    v->addWidget(box);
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

TfSaskApyvPadalUzkl::~TfSaskApyvPadalUzkl() = default;

DepartmentChangeParams TfSaskApyvPadalUzkl::parameters() {
    QString period = EditLaikotarpis->text(), from, to;
    core::NormalizePeriodEdit(&period, &from, &to);
    EditLaikotarpis->setText(period);
    DepartmentChangeParams p;
    p.dataFolder = core::session().dataFolder;
    p.periodText = period;
    p.dateFrom = from;
    p.dateTo = to;
    p.account = EditSask->text();
    p.department = EditPadalinys->text();
    p.project = EditProjektas->text();
    p.object = EditObjektas->text();
    p.allAccounts = RadioButtonVisos->isChecked();
    return p;
}

void TfSaskApyvPadalUzkl::recordOk() {
    auto *report = new TfSaskApyvPadal(parameters());
    if (reportShown)
        reportShown(report);
    else
        core::showWindow(report, area_, {}, true);
}

std::array<bool, core::RecordActionCount> TfSaskApyvPadalUzkl::offeredActions() const {
    std::array<bool, core::RecordActionCount> a{};
    a[core::ActionGerai] = true;
    return a;
}

core::ToolbarState TfSaskApyvPadalUzkl::toolbarState() const {
    core::ToolbarState s{};
    s[core::ActionGerai] = 1;
    return s;
}

bool TfSaskApyvPadalUzkl::eventFilter(QObject *o, QEvent *e) {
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
        {EditSask, kDcAccountKind}, {EditPadalinys, kDcDepartmentKind}, {EditProjektas, kDcProjectKind},
        {EditObjektas, kDcObjectKind}};
    for (const auto &[edit, kind] : pickers)
        if (o == edit && core::PickOnKey(kind, edit, k)) return true;
    if (o == EditObjektas && isDepartmentQueryEnter(k)) {
        recordOk();
        return true;
    }
    if (isDepartmentQueryEnter(k) || k->key() == Qt::Key_Down) {
        focusNextChild();
        return true;
    }
    if (k->key() == Qt::Key_Up) {
        focusPreviousChild();
        return true;
    }
    return QWidget::eventFilter(o, e);
}

void TfSaskApyvPadalUzkl::closeEvent(QCloseEvent *e) {
    if (!core::session().pdbPath.isEmpty()) params_->Save(core::session().pdbPath);
    core::ResetToolbarIfLastChild();
    QWidget::closeEvent(e);
}

// ---------------------------------------------------------------- report window

TfSaskApyvPadal::TfSaskApyvPadal(const DepartmentChangeParams &params, QWidget *parent)
    : QWidget(parent), params_(params) {
    setObjectName(QStringLiteral("TfSaskApyvPadal"));
    setWindowTitle(kDcCaption);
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
    ButtonExcel = new QPushButton(QStringLiteral("Ataskaitą į EXCEL"), this);
    ButtonExcel->setObjectName(QStringLiteral("ButtonExcel"));
    ButtonCsv = new QPushButton(QStringLiteral("CSV"), this);
    ButtonCsv->setObjectName(QStringLiteral("ButtonCsv"));
    ButtonCsv->setToolTip(QStringLiteral("Ataskaitą į CSV formatą"));
    for (QPushButton *b : {ButtonExcel, ButtonCsv}) b->setFocusPolicy(Qt::NoFocus);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(ButtonExcel);
    buttons->addWidget(ButtonCsv);
    buttons->addStretch();
    v->addLayout(buttons);
    model_ = new DepartmentChangeModel(this);
    grid_ = new QTableView(this);
    grid_->setModel(model_);
    grid_->verticalHeader()->hide();
    grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 4);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->addWidget(grid_, 1);
    connect(ButtonExcel, &QPushButton::clicked, this, [this] { ButtonExcelClick(); });
    connect(ButtonCsv, &QPushButton::clicked, this, [this] { ButtonCsvClick(); });
    chooseFolder = [this](const QString &start) {
        return QFileDialog::getExistingDirectory(this, QStringLiteral("CSV failo katalogas"), start);
    };

    core::StartProgress(QStringLiteral("Prašom palaukti - skaičiuoju..."), 100);
    ReportProgress progress;
    progress.step = [](const QString &text, int position, int maximum) {
        core::StepProgress(text, maximum > 0 ? position * 100 / maximum : 0);
        QApplication::processEvents();
    };
    progress.cancelled = [] { return core::CancelRequested; };
    const DepartmentChangeResult result = BuildDepartmentChange(params, progress);
    core::CloseProgress();
    model_->setResult(result);
    LabelLaikotarpis->setText(result.periodLabel);
    LabelPadalinys->setText(result.departmentLabel);
    LabelSask->setText(result.accountLabel);
    LabelProjektas->setText(result.projectLabel);
    LabelObjektas->setText(result.objectLabel);
    for (QLabel *l : {LabelPadalinys, LabelSask, LabelProjektas, LabelObjektas}) l->setVisible(!l->text().isEmpty());
    grid_->setColumnWidth(0, 90);
    for (int c = 1; c < model_->columnCount(); ++c) grid_->setColumnWidth(c, 100);
    resize(760, 480);
}

QString TfSaskApyvPadal::ButtonExcelClick() {
    excel::Workbook book = core::StartExcel(QLatin1String(kDepartmentChangeSheet));
    fillDepartmentChangeSheet(book.activeSheet(), model_->result());
    return core::FinishExcel(book, QLatin1String(kDepartmentChangeWorkbook));
}

QString TfSaskApyvPadal::ButtonCsvClick() {
    const QString pdb = core::session().pdbPath;
    QString start = pdb.isEmpty() ? QString() : ini::IniFile(pdb).readString(kCsvSection, kCsvFolderKey, QString());
    if (start.isEmpty() || !QDir(start).exists()) start = core::session().workFolder;
    const QString folder = chooseFolder ? chooseFolder(start) : start;
    if (folder.isEmpty()) return QString();
    const QString path = QDir(folder).filePath(departmentChangeCsvName(params_.dateFrom));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(departmentChangeCsv(model_->result())) < 0 || !file.commit()) {
        core::prompter().message(core::MessageKind::Error, core::catalogueCaption(),
                                 QStringLiteral("Nepavyko įrašyti failo %1: %2").arg(path, file.errorString()));
        return QString();
    }
    if (!pdb.isEmpty()) ini::IniFile(pdb).writeString(kCsvSection, kCsvFolderKey, folder);
    core::ShowErrorByCode(41, path);
    return path;
}

std::array<bool, core::RecordActionCount> TfSaskApyvPadal::offeredActions() const { return {}; }

core::ToolbarState TfSaskApyvPadal::toolbarState() const { return {}; }

void TfSaskApyvPadal::closeEvent(QCloseEvent *e) {
    core::ResetToolbarIfLastChild();
    QWidget::closeEvent(e);
}

void registerDepartmentChangeWindows(core::FormRegistry &registry) {
    registry.registerForm(QStringLiteral("TfSaskApyvPadalUzkl"), core::FormKind::F,
                          [](const core::OpenRequest &, QMdiArea *area) -> QWidget * {
                              auto *w = new TfSaskApyvPadalUzkl(area);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
}

}  // namespace ledger
