/*
 * Takes a period and ranges of accounts, departments, projects and objects, builds the change in
 * account turnover by department for them and offers the table as an Excel workbook or a CSV file.
 * The query window's OK creates the report window, whose constructor runs the build under a
 * progress display and stores the result in the model. Both exports read that stored result, so
 * nothing is calculated again. The CSV folder last used is remembered in the ini file at the
 * session's pdbPath, when there is one.
 */
#include "ledger/ui/reports/department_change_window.h"

#include "core/clock.h"
#include "core/dates.h"
#include "core/excel_handover.h"
#include "core/messages.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "ledger/reports/report_common.h"
#include "core/ui/work_progress_window.h"
#include "platform/ini/ini_file.h"
#include "platform/output/output_file.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace ledger {

namespace {

constexpr int kDcHelpContext = 13103;
const QString kDcCaption = QStringLiteral("Sąskaitų apyvartos pokytis pagal padalinius");
// ButtonCsvClick() both reads and writes the folder under this section and key; renaming either
// loses a folder already stored.
const QString kDepartmentCsvSection = QStringLiteral("SaskApyvPadal");
const QString kDepartmentCsvFolderKey = QStringLiteral("CSVKatalogas");

}  // namespace

TfSaskApyvPadalUzkl::TfSaskApyvPadalUzkl(QMdiArea *area, QWidget *parent) : ReportQueryWindow(area, parent) {
    setObjectName(QStringLiteral("TfSaskApyvPadalUzkl"));
    setWindowTitle(kDcCaption);
    setProperty("helpContext", kDcHelpContext);
    auto *form = new QFormLayout;
    // std::tie assigns by position only. Here the account comes before the department, while
    // rangeLabels() in the report window gives the department first.
    std::tie(EditLaikotarpis, EditSask, EditPadalinys, EditProjektas, EditObjektas) = rangeEdits(form);
    auto *box = new QGroupBox(QStringLiteral("Sąskaitos"), this);
    box->setObjectName(QStringLiteral("GroupBoxSaskaitos"));
    // Both radio buttons have the box as parent, so Qt keeps just one of them checked and
    // parameters() needs to read only this one.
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
    QHBoxLayout *bottom = rememberRow(&CheckBoxIsiminti, &ButtonIsvalyti, "ButtonIsvalyti");
    auto *v = new QVBoxLayout(this);
    v->addLayout(form);
    v->addWidget(box);
    v->addLayout(bottom);
    keys.last = EditObjektas;
    resetToolbarOnClose = true;
    // Takes the check box and the button that rememberRow() has stored through its pointers, so it
    // must come after that call.
    rememberParameters(CheckBoxIsiminti, ButtonIsvalyti);
    EditLaikotarpis->setFocus();
}

TfSaskApyvPadalUzkl::~TfSaskApyvPadalUzkl() = default;

DepartmentChangeParams TfSaskApyvPadalUzkl::parameters() {
    DepartmentChangeParams p;
    readRanges(&p);
    p.allAccounts = RadioButtonVisos->isChecked();
    return p;
}

// The report is already built when openReport() gets the window, because the constructor does the
// whole build.
void TfSaskApyvPadalUzkl::recordOk() { openReport(new TfSaskApyvPadal(parameters())); }

// ---------------------------------------------------------------- report window

TfSaskApyvPadal::TfSaskApyvPadal(const DepartmentChangeParams &params, QWidget *parent)
    : ReportResultWindow(false, parent), params_(params) {
    setObjectName(QStringLiteral("TfSaskApyvPadal"));
    setWindowTitle(kDcCaption);
    resetToolbarOnClose = true;
    auto *v = new QVBoxLayout(this);
    std::tie(LabelLaikotarpis, LabelPadalinys, LabelSask, LabelProjektas, LabelObjektas) = rangeLabels(v);
    ButtonExcel = excelButton("ButtonExcel");
    ButtonCsv = csvButton("ButtonCsv");
    for (QPushButton *b : {ButtonExcel, ButtonCsv}) b->setFocusPolicy(Qt::NoFocus);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(ButtonExcel);
    buttons->addWidget(ButtonCsv);
    buttons->addStretch();
    v->addLayout(buttons);
    model_ = new DepartmentChangeModel(this);
    grid_ = reportGrid(model_, 4, false);
    v->addWidget(grid_, 1);
    connect(ButtonExcel, &QPushButton::clicked, this, [this] { ButtonExcelClick(); });
    connect(ButtonCsv, &QPushButton::clicked, this, [this] { ButtonCsvClick(); });
    chooseFolder = [this](const QString &start) {
        return QFileDialog::getExistingDirectory(this, QStringLiteral("CSV failo katalogas"), start);
    };

    core::ProgressWindowProgress progress;
    const DepartmentChangeResult result = BuildDepartmentChange(params, &progress);
    model_->setResult(result);
    // The texts follow the order of the labels from rangeLabels(): period, department, account,
    // project, object. Swapping two would show a range under the wrong label.
    showRangeLabels({result.periodLabel, result.departmentLabel, result.accountLabel, result.projectLabel,
                     result.objectLabel},
                    false);
    grid_->setColumnWidth(0, 90);
    // The number of columns is asked from the model, so this loop has to come after setResult().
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
    // Without a pdbPath no ini file is read, and the empty start then falls back to the work
    // folder, as it does for a folder that no longer exists.
    QString start = pdb.isEmpty() ? QString() : ini::IniFile(pdb).readString(kDepartmentCsvSection, kDepartmentCsvFolderKey, QString());
    if (start.isEmpty() || !QDir(start).exists()) start = core::session().workFolder;
    const QString folder = chooseFolder ? chooseFolder(start) : start;
    if (folder.isEmpty()) return QString();
    // The name is made from the start date and not the end date, so two periods with the same
    // start get the same file name in a folder.
    const QString path = QDir(folder).filePath(departmentChangeCsvName(params_.dateFrom));
    output::OutputFile file(path);
    // The steps run in this order and stop at the first that fails; the export counts as done only
    // after commit() succeeds.
    if (!file.open() || !file.write(departmentChangeCsv(model_->result())) || !file.commit()) {
        core::prompter().message(core::MessageKind::Error, core::catalogueCaption(),
                                 QStringLiteral("Nepavyko įrašyti failo %1: %2").arg(path, file.reason()));
        return QString();
    }
    // Reached only after a successful commit, so a failed export does not change the folder
    // proposed next time.
    if (!pdb.isEmpty()) {
        ini::IniFile::Changes folderKey;
        folderKey.writeString(kDepartmentCsvSection, kDepartmentCsvFolderKey, folder);
        (void)ini::IniFile(pdb).update(folderKey);  // only the folder proposed next time
    }
    core::ShowErrorByCode(41, path);
    return path;
}

void registerDepartmentChangeWindows(core::FormRegistry &registry) {
    registerQueryWindow(registry, QStringLiteral("TfSaskApyvPadalUzkl"),
                        [](QMdiArea *area) { return new TfSaskApyvPadalUzkl(area); });
}

}  // namespace ledger
