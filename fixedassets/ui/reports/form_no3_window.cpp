/*
 * Takes a year and two check boxes, has the form's rows computed from the data folder, and sends
 * that one result either to a print preview or to a workbook. The window's recordOk leads to
 * Calculate, which goes in a fixed order: read the year, compute, warn of an incomplete year, then
 * output. The computed data stays in result_, where result() reads it until a later run replaces
 * or empties it. Errors of the computation and of the workbook end the run with a message.
 */
#include "fixedassets/ui/reports/form_no3_window.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/error_messages.h"
#include "core/excel_handover.h"
#include "core/prompts.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/ui/window_parts.h"
#include "core/ui/work_progress_window.h"
#include "fixedassets/settings.h"
#include "platform/excel/workbook.h"
#include "printforms/printing.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QSpinBox>
#include <QVBoxLayout>

namespace fixedassets {

TfrmITVartApyskaita::TfrmITVartApyskaita(const QString &folder, QWidget *parent) : QWidget(parent), folder_(folder) {
    setObjectName(QStringLiteral("frmITVartApyskaita"));
    setWindowTitle(QStringLiteral("Duomenys formai Nr.3"));
    auto *layout = new QVBoxLayout(this);
    auto *yearBox = new QGroupBox(QStringLiteral("Ataskaitos metai"), this);
    auto *yearLayout = new QHBoxLayout(yearBox);
    seMetai = new QSpinBox(yearBox);
    seMetai->setObjectName(QStringLiteral("seMetai"));
    // Any year may be typed; the computation refuses one outside its range.
    seMetai->setRange(0, 9999);
    seMetai->setValue(core::today().year());
    yearLayout->addWidget(seMetai);
    yearLayout->addStretch(1);
    layout->addWidget(yearBox);
    CheckBox1 = new QCheckBox(QStringLiteral("Apvalinimas tūkst."), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox2 = new QCheckBox(QStringLiteral("Ataskaita į Excel"), this);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    layout->addWidget(CheckBox1);
    layout->addWidget(CheckBox2);
    layout->addStretch(1);
    resize(320, 170);
}

QString TfrmITVartApyskaita::Calculate() {
    // "Gerai" stays offered for the next run.
    const struct Reenable {
        // Runs on each way out of Calculate, refusals and errors included, so none of the returns
        // below has to restore the action itself.
        ~Reenable() { core::EnableOkAction(true); }
    } reenable;
    // Parsed from the text shown, not taken as the spin box's number. A year refused here leaves
    // result_ as the previous run left it.
    const std::optional<int> year = ParseFormNo3Year(seMetai->text());
    if (!year) {
        core::ShowMessageBox(0, QStringLiteral("Klaidinga data."));
        return QString();
    }
    const bool thousands = CheckBox1->isChecked();
    try {
        // Lives only inside the try block, so it is gone before a message box below is shown.
        core::ProgressWindowProgress progress;
        result_ = BuildFormNo3(folder_, *year, reloadModuleSettings().LIKUCIU_DATA, thousands, &progress);
    } catch (const std::exception &e) {
        // A throw skips the assignment above and would leave the earlier run's rows in result(),
        // so they are emptied.
        result_ = FormNo3Result{};
        core::ShowTranslatedException(e);
        return QString();
    }
    // A warning only: the output still follows.
    if (result_.incompleteYear) core::ShowMessageBox(0, QStringLiteral("Jūsų duomenys suvesti už nepilnus metus."));
    const QString companyLine = core::companySettings().companyTitle;
    // The preview is shown even for a result without rows; the test for emptiness below concerns
    // just the workbook.
    if (!CheckBox2->isChecked()) {
        printforms::ShowReportPreview(BuildFormNo3Printout(result_, *year, thousands, companyLine),
                                      windowTitle());
        return QString();
    }
    // Nothing to write: no workbook and no message.
    if (result_.rows.isEmpty()) return QString();
    try {
        excel::Workbook book = core::StartExcel(QStringLiteral("DUOMENYS"));
        WriteFormNo3Sheet(book.activeSheet(), result_, *year, companyLine);
        return core::FinishExcel(book, QStringLiteral("DUOMENYS"));
    } catch (const std::exception &e) {
        core::ShowTranslatedException(e);
        return QString();
    }
}

void TfrmITVartApyskaita::recordCancel() { core::closeInFrame(this); }

std::array<bool, core::RecordActionCount> TfrmITVartApyskaita::offeredActions() const {
    return core::offeredOnly({core::ActionGerai, core::ActionNutraukti});
}

core::ToolbarState TfrmITVartApyskaita::toolbarState() const {
    return core::availableOnly({core::ActionGerai, core::ActionNutraukti});
}

void registerFormNo3Window(core::FormRegistry &registry) {
    registry.registerForm(QStringLiteral("TfrmITVartApyskaita"), core::FormKind::N,
                          [](const core::OpenRequest &, QMdiArea *area) -> QWidget * {
                              // The folder is read when the window opens; a window already open
                              // keeps its own copy.
                              auto *w = new TfrmITVartApyskaita(core::session().dataFolder);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
}

}  // namespace fixedassets
