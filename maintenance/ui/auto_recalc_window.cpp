/*
 * Waits for a clock time typed by the user and then runs the ticked rebuilds. The constructor
 * fills the boxes from the stored settings and starts the timer. Each tick reads the boxes afresh
 * through settings(), so a change made while waiting counts at once. When the minute comes the
 * timer stops, the run goes ahead inside that same tick, and its lines land in the memo. Closing
 * stores whatever the boxes hold then.
 */
#include "maintenance/ui/auto_recalc_window.h"

#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/ui/work_progress_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QVBoxLayout>

namespace maintenance {

TfAutoPerskaiciavim::TfAutoPerskaiciavim(const QString &pdbPath, QWidget *parent,
                                         std::unique_ptr<closing::AutoRecalc> run)
    : QWidget(parent), pdbPath_(pdbPath), run_(std::move(run)) {
    setObjectName(QStringLiteral("TfAutoPerskaiciavim"));
    setWindowTitle(QStringLiteral("Automatinis likučių perskaičiavimas"));
    // progress_ is made first because its bare pointer goes into the services. It is declared
    // before run_, so it is also destroyed after it.
    if (!run_) {
        progress_ = std::make_unique<core::ProgressWindowProgress>();
        run_ = std::make_unique<closing::AutoRecalc>(closing::AutoRecalcJobs::services(progress_.get()));
    }
    auto *layout = new QVBoxLayout(this);
    auto *top = new QGridLayout;
    auto *label = new QLabel(QStringLiteral("Perskaičiavimus pradėti  (val.:min.)"), this);
    label->setObjectName(QStringLiteral("Label1"));
    MaskEdit1 = new QLineEdit(this);
    MaskEdit1->setObjectName(QStringLiteral("MaskEdit1"));
    MaskEdit1->setInputMask(QStringLiteral("90:00;_"));
    // The mask takes digits only; the validator refuses a time of no day.
    MaskEdit1->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("^(([ _01]?[0-9_])|(2[0-3_])|_+)?:[0-5_][0-9_]$")), MaskEdit1));
    top->addWidget(label, 0, 0);
    top->addWidget(MaskEdit1, 0, 1);
    layout->addLayout(top);
    // A caption's place is the index of its setting: the first is CheckBox1 on screen and
    // Perskait[0] in the settings, so the order must stay.
    static const char *captions[5] = {"Indeksų atkūrimas", "Atsargų likučiai", "Tiekėjų skolos", "Pirkėjų skolos",
                                      "DK likučiai"};
    for (int i = 0; i < 5; ++i) {
        CheckBox[i] = new QCheckBox(QString::fromUtf8(captions[i]), this);
        CheckBox[i]->setObjectName(QStringLiteral("CheckBox%1").arg(i + 1));
        layout->addWidget(CheckBox[i]);
    }
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    layout->addWidget(Memo1);

    const closing::AutoRecalcSettings s = closing::ReadAutoRecalcSettings(pdbPath_);
    MaskEdit1->setText(s.Laikas);
    for (int i = 0; i < 5; ++i) CheckBox[i]->setChecked(s.Perskait[i]);

    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(QTime::currentTime()); });
    Timer1->start();
}

TfAutoPerskaiciavim::~TfAutoPerskaiciavim() = default;

closing::AutoRecalcSettings TfAutoPerskaiciavim::settings() const {
    closing::AutoRecalcSettings s;
    s.Laikas = MaskEdit1->text();
    for (int i = 0; i < 5; ++i) s.Perskait[i] = CheckBox[i]->isChecked();
    return s;
}

// Compares hour and minute alone: with 22:30 set, a tick anywhere from 22:30:00 to 22:30:59 starts
// the run, so a late tick still hits. The date is not looked at, so a window opened at 22:31 waits
// for the next day. An invalid start time runs nothing.
void TfAutoPerskaiciavim::Timer1Timer(const QTime &now) {
    if (!Timer1->isActive())
        return;
    const closing::AutoRecalcSettings s = settings();
    const QTime start = closing::AutoRecalcStart(s.Laikas);
    if (!start.isValid() || now.hour() != start.hour() || now.minute() != start.minute())
        return;
    // Off before the jobs: an error in one leaves it off, and they run once.
    Timer1->stop();
    // On an error the lines gathered so far still reach the memo before the exception goes on to
    // the caller.
    try {
        run_->tick(now, s);
    } catch (...) {
        for (const QString &line : run_->lines()) Memo1->appendPlainText(line);
        throw;
    }
    for (const QString &line : run_->lines()) Memo1->appendPlainText(line);
}

void TfAutoPerskaiciavim::closeEvent(QCloseEvent *event) {
    // Stopped before the settings are written, so no tick can start a run once closing has begun.
    Timer1->stop();
    closing::WriteAutoRecalcSettings(pdbPath_, settings());
    QWidget::closeEvent(event);
}

void TfAutoPerskaiciavim::registerWindow(core::FormRegistry &registry) {
    registry.registerForm(QStringLiteral("TfAutoPerskaiciavim"), core::FormKind::N,
                          [](const core::OpenRequest &, QMdiArea *area) -> QWidget * {
                              auto *w = new TfAutoPerskaiciavim(core::session().pdbPath);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
}

}  // namespace maintenance
