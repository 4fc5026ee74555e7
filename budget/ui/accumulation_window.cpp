/*
 * Lets the user choose a month and one of two accumulation modes, then runs BudgetAccumulation for
 * them. The button leads to SpeedButton1Click, which checks the month, takes the folder and
 * settings from the session and shows progress while the run lasts. The registration at the end
 * makes the window available by name.
 */
#include "budget/ui/accumulation_window.h"
#include "budget/estimate/client_summary_totals.h"

#include "core/clock.h"
#include "core/error_messages.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/ui/window_parts.h"
#include "core/ui/work_progress_window.h"
#include "platform/db/db_types.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace budget {

TfSamatosKaupimas::TfSamatosKaupimas(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TfSamatosKaupimas"));
    setWindowTitle(QStringLiteral("Duomenų kaupimas"));
    // The window deletes itself when closed, so the code that creates it with new keeps no
    // ownership.
    setAttribute(Qt::WA_DeleteOnClose);
    // Taken once, when the window is created, and handed to each run in either mode.
    creditorTotals = ClientSummaryCreditorTotals(core::session().dataFolder);
    auto *grid = new QGridLayout(this);
    auto *label = new QLabel(QStringLiteral("Data (metai,mėnuo: yyyy.mm)"), this);
    label->setObjectName(QStringLiteral("Label1"));
    Edit1 = new QLineEdit(PreviousMonth(core::today()), this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    // Seven characters are exactly a month written as yyyy.mm.
    Edit1->setMaxLength(7);
    label->setBuddy(Edit1);
    grid->addWidget(label, 0, 0);
    grid->addWidget(Edit1, 0, 1);
    auto *group = new QGroupBox(this);
    group->setObjectName(QStringLiteral("RadioGroup1"));
    auto *radios = new QVBoxLayout(group);
    Kreditoriai = new QRadioButton(QStringLiteral("Kreditorių įsiskolinimas"), group);
    Kreditoriai->setObjectName(QStringLiteral("RadioGroup1_0"));
    VartotojoAtaskaitos = new QRadioButton(QStringLiteral("Vartotojo ataskaitos"), group);
    VartotojoAtaskaitos->setObjectName(QStringLiteral("RadioGroup1_1"));
    // One button is checked from the start, and the two exclude each other within the group, so
    // the click handler needs to look at only one of them.
    Kreditoriai->setChecked(true);
    radios->addWidget(Kreditoriai);
    radios->addWidget(VartotojoAtaskaitos);
    grid->addWidget(group, 1, 0, 1, 2);
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("Kaupti duomenis"));
    SpeedButton1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    grid->addWidget(SpeedButton1, 2, 0, 1, 2, Qt::AlignRight);
    grid->setRowStretch(3, 1);
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    resize(360, 180);
}

std::array<bool, core::RecordActionCount> TfSamatosKaupimas::offeredActions() const { return core::offeredOnly({}); }

core::ToolbarState TfSamatosKaupimas::toolbarState() const { return core::availableOnly({}); }

// Refused is returned both for text that is no month and for a database error; in each case the
// user has already been shown a message.
BudgetAccumulation::Result TfSamatosKaupimas::SpeedButton1Click() {
    const std::optional<MonthBounds> month = MonthOf(Edit1->text());
    if (!month) {
        core::promptAnswers().show(core::Ask::refusal(18, Edit1->text()));
        Edit1->setFocus();
        return BudgetAccumulation::Result::Refused;
    }
    // Puts the month back in the form MonthOf gives it, so the field shows what is actually being
    // accumulated.
    Edit1->setText(month->month);
    const core::SessionState &s = core::session();
    BudgetAccumulation run(s.dataFolder, ReadBudgetSettings(s.pdbPath));
    const AccumulationMode mode =
        VartotojoAtaskaitos->isChecked() ? AccumulationMode::UserReports : AccumulationMode::Creditors;
    core::ProgressWindowProgress progress;
    // Only database errors are turned into a message here; any other exception passes on to the
    // caller.
    try {
        return run.Accumulate(mode, *month, core::promptAnswers(), &progress, creditorTotals);
    } catch (const db::DbError &e) {
        core::ShowTranslatedException(e);
        return BudgetAccumulation::Result::Refused;
    }
}

// Enter moves to the next field instead of starting the accumulation, and the key is not passed on
// to the base class.
void TfSamatosKaupimas::keyPressEvent(QKeyEvent *e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    QWidget::keyPressEvent(e);
}

// The name given here matches the window's object name. The open request is not used, so the
// window opens the same way whatever it carries.
void registerAccumulationWindow(core::FormRegistry &registry) {
    registry.registerForm(QStringLiteral("TfSamatosKaupimas"), core::FormKind::F,
                          [](const core::OpenRequest &, QMdiArea *area) -> QWidget * {
                              auto *w = new TfSamatosKaupimas;
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
}

}  // namespace budget
