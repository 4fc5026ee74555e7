/*
 * Drives a database update from a modal dialog that keeps responding while it works. The update
 * runs inside the start button's handler on the GUI thread and reports back through the UpdateView
 * methods. processEvents() lets clicks, timer ticks and close requests in while run() is still on
 * the stack, so the click and close handlers test isRunning() before acting. running(true) and
 * running(false) switch the buttons and the timer between the two states.
 */
#include "maintenance/ui/update_window.h"

#include "core/error_messages.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTextEdit>
#include <QTimer>

namespace maintenance {
namespace {

QString colourName(LogColour c) {
    switch (c) {
    case LogColour::Green:
        return QStringLiteral("#008000");
    case LogColour::Red:
        return QStringLiteral("#FF0000");
    case LogColour::Black:
        break;
    }
    return QStringLiteral("#000000");
}

}  // namespace

// update_ is given this as its view before any widget exists, so a view call made from its
// constructor would find no widgets.
TPoFAtnauj::TPoFAtnauj(const QString &dataFolder, QWidget *parent)
    : QDialog(parent), update_(dataFolder, this) {
    setObjectName(QStringLiteral("PoFAtnauj"));
    setWindowTitle(QStringLiteral("Duomenų bazės atnaujinimas"));
    setModal(true);
    resize(560, 420);

    RichEdit = new QTextEdit(this);
    RichEdit->setObjectName(QStringLiteral("RichEdit"));
    RichEdit->setReadOnly(true);
    RichEdit->setEnabled(false);  // greyed until the update starts
    LabelAtnauj = new QLabel(QStringLiteral("Atnaujinamas failas:"), this);
    LabelAtnauj->setObjectName(QStringLiteral("LabelAtnauj"));
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    LabelTrukme = new QLabel(UpdateDurationText(0), this);
    LabelTrukme->setObjectName(QStringLiteral("LabelTrukme"));
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    // A range of 0 to 0 would make Qt show a moving busy bar, so the idle bar gets 0 to 1 at value
    // 0.
    ProgressBar->setRange(0, 1);
    ProgressBar->setValue(0);
    ButtonAtnaujinti = new QPushButton(QStringLiteral("Atnaujinti"), this);
    ButtonAtnaujinti->setObjectName(QStringLiteral("ButtonAtnaujinti"));
    ButtonNutraukti = new QPushButton(QStringLiteral("Baigti"), this);
    ButtonNutraukti->setObjectName(QStringLiteral("ButtonNutraukti"));
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);

    auto *lay = new QGridLayout(this);
    lay->addWidget(RichEdit, 0, 0, 1, 3);
    lay->addWidget(LabelAtnauj, 1, 0);
    lay->addWidget(Label1, 1, 1);
    lay->addWidget(LabelTrukme, 1, 2, Qt::AlignRight);
    lay->addWidget(ProgressBar, 2, 0, 1, 3);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ButtonAtnaujinti);
    buttons->addWidget(ButtonNutraukti);
    lay->addLayout(buttons, 3, 0, 1, 3);
    lay->setColumnStretch(1, 1);

    connect(ButtonAtnaujinti, &QPushButton::clicked, this, &TPoFAtnauj::ButtonAtnaujintiClick);
    connect(ButtonNutraukti, &QPushButton::clicked, this, &TPoFAtnauj::ButtonNutrauktiClick);
    connect(Timer1, &QTimer::timeout, this, &TPoFAtnauj::Timer1Timer);
}

TPoFAtnauj::~TPoFAtnauj() = default;

void TPoFAtnauj::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    // A window can be shown more than once, so started_ limits the automatic start to the first
    // time. The zero timer puts the start off until the event loop is reached, because run() would
    // otherwise block inside the show event.
    if (automatic_ && !started_) {
        started_ = true;
        QTimer::singleShot(0, this, &TPoFAtnauj::ButtonAtnaujintiClick);
    }
}

void TPoFAtnauj::ButtonAtnaujintiClick() {
    if (update_.isRunning()) return;
    started_ = true;
    RichEdit->setEnabled(true);
    RichEdit->clear();
    scrollStopped_ = false;
    try {
        result_ = update_.run();
    } catch (const std::exception &e) {
        result_ = DatabaseUpdate::Result::Failed;
        core::HandleApplicationError(e);
    }
    ButtonNutraukti->setText(QStringLiteral("Baigti"));
    ProgressBar->setValue(0);
    // The log keeps going a little past its last line.
    QScrollBar *bar = RichEdit->verticalScrollBar();
    // setValue() stops at the maximum, so this moves a view held at a coloured line and leaves one
    // already at the end where it is.
    bar->setValue(bar->value() + 3 * bar->singleStep());
    // Any result but Done leaves the window open with its log.
    if (automatic_ && result_ == DatabaseUpdate::Result::Done) accept();
}

void TPoFAtnauj::ButtonNutrauktiClick() {
    if (update_.isRunning()) {
        // One request is enough: the button stays disabled until running(false) enables it again.
        ButtonNutraukti->setEnabled(false);
        update_.requestCancel();
        return;
    }
    close();
}

void TPoFAtnauj::Timer1Timer() {
    // Counts ticks, not clock time, so the label moves on only when the update lets events
    // through.
    ++seconds_;
    LabelTrukme->setText(UpdateDurationText(seconds_));
}

void TPoFAtnauj::lineLogged(const LogLine &line) {
    QString html = line.text.toHtmlEscaped();
    if (html.isEmpty()) html = QStringLiteral("&nbsp;");
    if (line.bold) html = QStringLiteral("<b>") + html + QStringLiteral("</b>");
    QScrollBar *bar = RichEdit->verticalScrollBar();
    // Read before append(), which may itself scroll the view.
    const int kept = bar->value();
    // The two-argument arg() fills both places in one pass, so a %1 inside the log text is left as
    // it is.
    RichEdit->append(QStringLiteral("<span style=\"color:%1\">%2</span>")
                         .arg(colourName(line.colour), html));
    // The log follows its lines until the first coloured one, which stays in view.
    if (scrollStopped_)
        bar->setValue(kept);
    else
        bar->setValue(bar->maximum());
    // Set after the scroll above, so the first green or red line is itself brought into view and
    // later lines no longer move it.
    if (line.colour != LogColour::Black) scrollStopped_ = true;
}

void TPoFAtnauj::currentTable(const QString &text) { Label1->setText(text); }

void TPoFAtnauj::currentCaption(const QString &text) { LabelAtnauj->setText(text); }

void TPoFAtnauj::progress(int position, int maximum) {
    ProgressBar->setRange(0, maximum > 0 ? maximum : 1);
    ProgressBar->setValue(position);
}

void TPoFAtnauj::running(bool on) {
    if (on) {
        ButtonNutraukti->setText(QStringLiteral("Nutraukti"));
        seconds_ = 0;
        LabelTrukme->setText(UpdateDurationText(0));
        Timer1->start();
        ButtonAtnaujinti->setEnabled(false);
    } else {
        Label1->clear();
        Timer1->stop();
        ButtonAtnaujinti->setEnabled(true);
        ButtonNutraukti->setEnabled(true);
        ButtonNutraukti->setText(QStringLiteral("Baigti"));
    }
}

void TPoFAtnauj::processEvents() { QApplication::processEvents(); }

void TPoFAtnauj::closeEvent(QCloseEvent *e) {
    // Not while the update runs: "Nutraukti" stops it first.
    if (update_.isRunning()) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

// Escape reaches QDialog through reject() without a close event, so closeEvent() alone would not
// hold the window open during a run.
void TPoFAtnauj::reject() {
    if (update_.isRunning()) return;
    QDialog::reject();
}

}  // namespace maintenance
