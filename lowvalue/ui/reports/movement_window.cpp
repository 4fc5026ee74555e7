/*
 * Gathers the settings of a movement report on one form and turns them into a printout. The
 * constructor builds the fields, names them in keys and then calls rememberParameters. RunReport
 * copies the fields into MovementParams, builds the table with BuildMovementTable and passes
 * parameters and result together to the printout function, which by default opens a preview.
 * recordOk is the way in from the toolbar, and registerMovementWindow lets the form registry open
 * the window by its class name.
 */
#include "lowvalue/ui/reports/movement_window.h"

#include "core/error_messages.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/ui/record_toolbar.h"
#include "core/ui/window_parts.h"
#include "core/ui/work_progress_window.h"
#include "lowvalue/reports/movement_printouts.h"
#include "lowvalue/reports/report_support.h"
#include "printforms/printing.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace lowvalue {

namespace {
constexpr int kMoveDepartmentPick = 16, kMovePersonPick = 1;
}

TfrmTTJudAt::TfrmTTJudAt(QMdiArea *area, QWidget *parent) : ReportQueryWindow(area, parent) {
    printsItself = true;
    setObjectName(QStringLiteral("frmTTJudAt"));
    setWindowTitle(QStringLiteral("TT. Judėjimas už laikotarpį"));
    setProperty("helpContext", 73005);
    // Qt deletes the window once it is closed, so a pointer kept to it must not be used
    // afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    resetToolbarOnClose = true;
    auto *v = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    v->addLayout(grid);
    int row = 0;
    ebLaikotarpis = labelledEdit(grid, "ebLaikotarpis", "Laikotarpis", row++);
    ebKodas = labelledEdit(grid, "ebKodas", "Kort.Nr", row++);
    ebGrupe = labelledEdit(grid, "ebGrupe", "Turto rūšis", row++);
    ebMAA = labelledEdit(grid, "ebMAA", "Mat.atsakingas", row++);
    ebPadal = labelledEdit(grid, "ebPadal", "Padalinys", row++);
    cbGrupping = new QComboBox(this);
    cbGrupping->setObjectName(QStringLiteral("cbGrupping"));
    // The position is what counts: RunReport passes the index on as the grouping, 0 for none, 1
    // for persons and 2 for departments. Reordering the entries changes the report.
    cbGrupping->addItems({QString(), QStringLiteral("Mat.ats.asmenys"), QStringLiteral("Padalinius")});
    auto *groupCaption = new QLabel(QStringLiteral("Grupuoti pagal"), this);
    groupCaption->setBuddy(cbGrupping);
    grid->addWidget(groupCaption, row, 0);
    grid->addWidget(cbGrupping, row++, 1);

    auto *form = new QGroupBox(QStringLiteral(" Ataskaita "), this);
    auto *fl = new QVBoxLayout(form);
    cbDetail = new QComboBox(form);
    cbDetail->setObjectName(QStringLiteral("cbDetail"));
    // RunReport compares these texts letter by letter, including the space at the end of the
    // second. A text changed only here makes it return false without a report.
    cbDetail->addItems({QStringLiteral("Trumpai"), QStringLiteral("Detaliai ")});
    cbEmpty = new QCheckBox(QStringLiteral("TT pavadinimas spausdinamas per dvi eilutes"), form);
    cbEmpty->setObjectName(QStringLiteral("cbEmpty"));
    CheckBox3 = new QCheckBox(QStringLiteral("Detalizacija pagal padalinį"), form);
    CheckBox3->setObjectName(QStringLiteral("CheckBox3"));
    CheckBox3->setChecked(true);
    fl->addWidget(cbDetail);
    fl->addWidget(cbEmpty);
    fl->addWidget(CheckBox3);
    v->addWidget(form);
    // Remembered with the others though never shown.
    auto *documentFrom = new QLineEdit(this);
    documentFrom->setObjectName(QStringLiteral("ebDokNuo"));
    documentFrom->hide();
    auto *index = new QComboBox(this);
    index->setObjectName(QStringLiteral("ComboBox1"));
    index->hide();
    QPushButton *clear = nullptr;
    v->addLayout(rememberRow(&CheckBoxIsiminti, &clear, "SpeedButton2"));
    CheckBoxIsiminti->setText(QStringLiteral("Įsiminti parametrus"));
    // The line edits are not in this list; eventFilter gives these combo boxes and check boxes
    // their Escape and Enter keys.
    for (QWidget *w : std::initializer_list<QWidget *>{cbGrupping, cbDetail, cbEmpty, CheckBox3})
        w->installEventFilter(this);

    keys.period = ebLaikotarpis;
    keys.picks = {{ebMAA, kMovePersonPick}, {ebPadal, kMoveDepartmentPick}};
    // The two-line names belong to the short form only.
    connect(cbDetail, &QComboBox::currentIndexChanged, this,
            [this](int i) { cbEmpty->setVisible(i == 0); });
    // Called after keys, the object names and the connection above are in place, so a change of
    // cbDetail from here on also switches cbEmpty.
    rememberParameters(CheckBoxIsiminti, clear);
    // The signal comes only when the index changes, so the starting state is set here by hand.
    cbEmpty->setVisible(cbDetail->currentIndex() == 0);
    // Set as a replaceable function so that a caller can receive the finished data without a
    // preview opening.
    printout = [](const MovementPrintout &p) { ShowMovementPrintout(p); };
    ebLaikotarpis->setFocus();
}

TfrmTTJudAt::~TfrmTTJudAt() = default;

// Escape closes the window and Enter moves on to the next field, as Tab does. Returning true keeps
// the key from the box itself; other keys and other widgets go to the base class.
bool TfrmTTJudAt::eventFilter(QObject *o, QEvent *e) {
    if (e->type() == QEvent::KeyPress && (qobject_cast<QComboBox *>(o) || qobject_cast<QCheckBox *>(o))) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_Escape) {
            core::closeWithFrame(this);
            return true;
        }
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return ReportQueryWindow::eventFilter(o, e);
}

// The trimmed texts are written back, so the fields show exactly what the report used. An unknown
// form ends the run before anything is built, a cancelled build before anything is printed.
bool TfrmTTJudAt::RunReport() {
    for (QLineEdit *e : {ebLaikotarpis, ebKodas, ebGrupe, ebMAA, ebPadal}) e->setText(e->text().trimmed());
    MovementPrintout out;
    MovementParams &p = out.params;
    normalizePeriod(ebLaikotarpis, &p.from, &p.to);
    p.cards = ebKodas->text();
    p.kinds = ebGrupe->text();
    p.persons = ebMAA->text();
    p.departments = ebPadal->text();
    // A combo box without a selection has index -1, which is taken as 0, the same as the blank
    // first entry.
    p.grouping = cbGrupping->currentIndex() < 0 ? 0 : cbGrupping->currentIndex();
    if (cbDetail->currentText() == QStringLiteral("Trumpai"))
        p.detailed = false;
    else if (cbDetail->currentText() == QStringLiteral("Detaliai "))
        p.detailed = true;
    else
        return false;
    p.detailByDepartment = CheckBox3->isChecked();
    out.nameOnTwoLines = cbEmpty->isChecked();
    out.dataFolder = core::session().dataFolder;
    const DepartmentTree tree(out.dataFolder);
    // Problems in the department tree are shown one after another but do not stop the report,
    // which goes on with the same tree.
    for (const QString &problem : tree.problems()) core::ShowErrorByCode(0, problem);
    {
        // The inner block ends the life of the progress object before the printout is shown, so
        // the two do not overlap.
        core::ProgressWindowProgress progress;
        out.result = BuildMovementTable(out.dataFolder, p, tree, &progress);
    }
    // The result of a cancelled run is dropped here, so a partly built table does not reach the
    // printout.
    if (out.result.cancelled) return false;
    if (printout) printout(out);
    return true;
}

// The outcome of RunReport is not passed on: a cancelled run and a printed one end alike here.
void TfrmTTJudAt::recordOk() {
    runKeepingToolbar([this] { RunReport(); });
}

void ShowMovementPrintout(const MovementPrintout &p) {
    printforms::ShowReportPreview(BuildMovementPrintout(p), QStringLiteral("Ataskaita"));
}

void registerMovementWindow(core::FormRegistry &registry) {
    registry.registerForm(QStringLiteral("TfrmTTJudAt"), core::FormKind::N,
                          [](const core::OpenRequest &, QMdiArea *area) -> QWidget * {
                              // Each opening request creates a new window without a parent; its
                              // contents do not depend on the request.
                              auto *w = new TfrmTTJudAt(area);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
}

}  // namespace lowvalue
