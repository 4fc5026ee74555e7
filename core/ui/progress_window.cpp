#include "core/ui/progress_window.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

namespace core {

bool CancelRequested = false;

namespace {
QPointer<TfrmProcess> g_window;

void bringUp(TfrmProcess *w) {
    w->repaint();
    w->raise();
}
}  // namespace

TfrmProcess::TfrmProcess(QWidget *parent)
    : QWidget(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("frmProcess"));
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Raised);
    Label1 = new QLabel(QStringLiteral("Vyksta skaičiavimai.."), Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    SpeedButton1 = new QToolButton(Panel1);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("Nutraukti"));
    G = new QProgressBar(Panel1);
    G->setObjectName(QStringLiteral("G"));
    auto *inner = new QVBoxLayout(Panel1);
    inner->addWidget(Label1);
    inner->addWidget(G);
    inner->addWidget(SpeedButton1, 0, Qt::AlignHCenter);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(Panel1);
    setFixedWidth(360);
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
}

void TfrmProcess::SpeedButton1Click() {
    CancelRequested = true;
    QApplication::processEvents();
}

void StartProgress(const QString &caption, int maximum) {
    CancelRequested = false;
    // A window still open from an earlier pass is not left on screen.
    CloseProgress();
    g_window = new TfrmProcess;
    g_window->Label1->setText(caption);
    g_window->G->setRange(0, qMax(maximum, 0));
    g_window->G->setValue(0);
    g_window->adjustSize();
    if (const QScreen *s = QGuiApplication::primaryScreen()) {
        QRect r = g_window->frameGeometry();
        r.moveCenter(s->availableGeometry().center());
        g_window->move(r.topLeft());
    }
    g_window->show();
    bringUp(g_window);
}

void StepProgress(const QString &text, int position) {
    if (!g_window) return;
    g_window->Label1->setText(text);
    g_window->G->setValue(position);
    bringUp(g_window);
}

void StepProgressByRecord(qint64 recordNumber) {
    if (!g_window) return;
    g_window->G->setValue(static_cast<int>(qMin<qint64>(recordNumber, g_window->G->maximum())));
    bringUp(g_window);
    QApplication::processEvents();
}

void CloseProgress() {
    if (!g_window) return;
    // Later, in case the close comes from inside the window's own click.
    g_window->hide();
    g_window->deleteLater();
    g_window = nullptr;
}

TfrmProcess *progressWindow() { return g_window.data(); }

}  // namespace core
