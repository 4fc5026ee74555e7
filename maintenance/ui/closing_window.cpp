/*
 * Closes an accounting period up to a date the user confirms twice. Gerai() settles the date,
 * asks, locks the window, gathers the options and calls PeriodClosing(), which blocks until it
 * ends. Meanwhile the run reports to the nested Progress object, which lights the caption of the
 * current step and moves the gauge, painting directly because no events are handled. Success shows
 * a message and closes the window; otherwise the window stays open and locked.
 */
#include "maintenance/ui/closing_window.h"

#include "core/clock.h"
#include "core/dates.h"
#include "core/messages.h"
#include "core/prompts.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/ui/window_parts.h"
#include "core/work_progress.h"
#include "maintenance/closing/period_closing.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QVBoxLayout>

namespace maintenance {

namespace {

// A step is lit by comparing its caption with these texts, so they must match the run's captions
// letter for letter. Their order matters only on screen.
const char *const kFamilies[] = {"Buhalterinės operacijos",
                                 "Pirkimo faktūros",
                                 "Mokėjimai",
                                 "Pirkimo sąskaitos",
                                 "Išankstinės pirkimo sąskaitos",
                                 "Kasos išlaidų orderiai",
                                 "Įplaukos",
                                 "Pardavimo faktūros",
                                 "Išankstinės pardavimo sąskaitos",
                                 "Atsargų judėjimai",
                                 "Atsargų nurašymai",
                                 "Tarpusavio atsikaitymo aktai",
                                 "Gamybos dokumentai",
                                 "Avanso apyskaitos",
                                 "Krovinio važtaraščiai"};

}  // namespace

// The run's progress: the step's caption lit among the families (the pack's
// in the heading) and the gauge; the window is repainted as it goes.
class TfUzProc::Progress : public core::WorkProgress {
public:
    // Only stores the pointer: the window's widgets do not exist yet when its constructor makes
    // this object.
    explicit Progress(TfUzProc *w) : w_(w) {}
    void start(const QString &caption, qint64 total) override {
        total_ = total;
        w_->Gauge1->setValue(0);
        // Packing belongs to no family, so its caption goes to the heading and all families go
        // dark. An empty caption changes neither and leaves the last lit family as it was.
        if (caption == QStringLiteral("Pakuojamos lentelės...")) {
            w_->Label1->setText(caption);
            w_->light(QString());
        } else if (!caption.isEmpty()) {
            w_->light(caption);
        }
        w_->repaint();
    }
    // `done` is the record the pass stands on, not a count to add.
    void step(qint64 done) override {
        // A step without a known total leaves the gauge alone, which also keeps the division below
        // from meeting zero.
        if (total_ <= 0)
            return;
        // Record 50 of 200 gives 25; record 250 of 200 would give 125 and is held at 100.
        const int value = int(qBound<qint64>(qint64(0), done * 100 / total_, qint64(100)));
        // Most records do not move the gauge: 1000 and 1999 of 100000 both give 1, and repainting
        // for each would slow the pass.
        if (value == w_->Gauge1->value())
            return;
        // No event loop turns during the run: the gauge is painted here.
        w_->Gauge1->setValue(value);
        w_->Gauge1->repaint();
    }

private:
    TfUzProc *w_;
    qint64 total_ = 0;
};

TfUzProc::TfUzProc(const QString &pdbPath, QWidget *parent)
    : QWidget(parent), progress_(std::make_unique<Progress>(this)) {
    setObjectName(QStringLiteral("TfUzProc"));
    setWindowTitle(QStringLiteral("Laikotarpio uždarymas"));
    pardKodas_ = closing::ReadClosingGoodsCode(pdbPath);

    auto *layout = new QVBoxLayout(this);
    auto *date = new QGridLayout;
    Label2 = new QLabel(QStringLiteral("Įveskite uždarymo datą:"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    // The offered date is the first day of the current month: opened on 17 May, the box shows 1
    // May.
    const QDate today = core::today();
    Edit1->setText(core::systemDateText(QDate(today.year(), today.month(), 1)));
    date->addWidget(Label2, 0, 0);
    date->addWidget(Edit1, 0, 1);
    layout->addLayout(date);
    CheckBox1 = new QCheckBox(QStringLiteral("  Operacijas pernumeruoti nuo pirmo numerio"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox2 = new QCheckBox(QStringLiteral("  Didžiosios knygos prad.likučiai pagal padalinius"), this);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    CheckBox3 = new QCheckBox(QStringLiteral("  Klientų skolos pagal projektus,objektus"), this);
    CheckBox3->setObjectName(QStringLiteral("CheckBox3"));
    for (QCheckBox *c : {CheckBox1, CheckBox2, CheckBox3}) layout->addWidget(c);
    Label1 = new QLabel(QStringLiteral("Bus uždaromi:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    layout->addWidget(Label1);
    for (const char *family : kFamilies) {
        auto *l = new QLabel(QString::fromUtf8(family), this);
        captions_ << l;
        layout->addWidget(l);
    }
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto *panel = new QVBoxLayout(Panel1);
    Gauge1 = new QProgressBar(Panel1);
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    Gauge1->setRange(0, 100);
    panel->addWidget(Gauge1);
    layout->addWidget(Panel1);
    // The gauge's room is kept from the start: the window is not resized
    // when the run shows it.
    QSizePolicy keep = Panel1->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    Panel1->setSizePolicy(keep);
    Panel1->hide();
}

TfUzProc::~TfUzProc() = default;

// The bold font is itself the record of which family is lit, so this reads it back from the
// labels; empty when none is.
QString TfUzProc::litCaption() const {
    for (const QLabel *l : captions_)
        if (l->font().bold())
            return l->text();
    return QString();
}

// One pass lights the matching family and darkens the others, so no earlier one stays lit. An
// empty caption matches no label and darkens them all.
void TfUzProc::light(const QString &caption) {
    for (QLabel *l : captions_) {
        QFont f = l->font();
        f.setBold(l->text() == caption);
        l->setFont(f);
    }
}

void TfUzProc::Gerai() {
    // Nothing in this method sets running_ back, so a window makes at most one run, even when that
    // run fails. Answering no to either question returns before it is set, and the user may try
    // again.
    if (running_)
        return;
    // A text that is no date becomes today's, shown before the questions.
    const QString date = core::NormalizeDateText(Edit1->text());
    Edit1->setText(date);
    if (!core::AskYesNo(QStringLiteral("Visos operacijos iki datos %1 bus trinamos!. Ar pasidarėte duomenų kopiją "
                                       "diskeliuose?")
                            .arg(date)))
        return;
    if (!core::AskYesNo(QStringLiteral("Ar jūs tikrai įsitikinę, kad norite uždaryti laikotarpį???")))
        return;
    // Set before the work begins, together with switching the button off, so that toolbarState()
    // gives the same answer if the toolbar asks again.
    running_ = true;
    core::EnableOkAction(false);
    Panel1->show();
    Label2->hide();
    Edit1->hide();
    Label1->setText(QStringLiteral("Uždaromi:"));
    // The run below blocks the event loop, so the changed labels and the gauge have to be painted
    // now.
    repaint();

    closing::ClosingOptions o;
    // The run gets the normalized text shown in both the box and the question, not whatever was
    // first typed.
    o.date = date;
    o.CheckBox1 = CheckBox1->isChecked();
    o.CheckBox2 = CheckBox2->isChecked();
    o.CheckBox3 = CheckBox3->isChecked();
    o.PardKodas = pardKodas_;
    const closing::ClosingResult r = closing::PeriodClosing(o, progress_.get());
    if (r.outcome == closing::ClosingOutcome::Closed) {
        Gauge1->setValue(100);
        // The message can let events through, and the window may be destroyed while it is up. The
        // QPointer then turns null and the closing is skipped.
        QPointer<TfUzProc> self(this);
        core::ShowErrorByCode(0, QString::fromUtf8(closing::kClosingDone));
        if (self)
            core::closeWithFrame(this);
        return;
    }
    // The data folder is as it was; the window stays as the run left it
    // until the user closes it.
    if (!r.message.isEmpty())
        core::ShowErrorByCode(0, r.message);
}

std::array<bool, core::RecordActionCount> TfUzProc::offeredActions() const {
    return core::offeredOnly({core::ActionGerai});
}

core::ToolbarState TfUzProc::toolbarState() const {
    // Follows running_, so "Gerai" stays unavailable after a failed run as well.
    return running_ ? core::availableOnly({}) : core::availableOnly({core::ActionGerai});
}

void TfUzProc::registerWindow(core::FormRegistry &registry) {
    registry.registerForm(QStringLiteral("TfUzProc"), core::FormKind::F,
                          [](const core::OpenRequest &, QMdiArea *area) -> QWidget * {
                              auto *w = new TfUzProc(core::session().pdbPath);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
}

}  // namespace maintenance
