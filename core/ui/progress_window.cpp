#include "core/ui/progress_window.h"

#include "core/ui/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPointer>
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

// ---------------------------------------------------------------- gauge

GaugeBar::GaugeBar(QWidget *parent) : QProgressBar(parent) {
    setMinimumHeight(fontMetrics().height() + 6);
}

QColor GaugeBar::fillColor() { return QColor(0x00, 0x00, 0xc0); }

void GaugeBar::paintEvent(QPaintEvent *) {
    QPainter p(this);
    const QRect frame = rect().adjusted(0, 0, -1, -1);
    const QRect inner = rect().adjusted(1, 1, -1, -1);
    p.fillRect(inner, Qt::white);
    const qint64 span = qint64(maximum()) - minimum();
    const qint64 done = qBound<qint64>(0, qint64(value()) - minimum(), span);
    const int filled = span > 0 ? int(inner.width() * done / span) : 0;
    const QRect fill(inner.left(), inner.top(), filled, inner.height());
    p.fillRect(fill, fillColor());
    p.setPen(Qt::gray);
    p.drawRect(frame);
    if (!isTextVisible() || span <= 0) return;
    // The same text twice, each clipped to its own part of the gauge.
    const QString t = text();
    p.setClipRect(fill);
    p.setPen(Qt::white);
    p.drawText(inner, Qt::AlignCenter, t);
    p.setClipRect(QRect(fill.right() + 1, inner.top(), inner.width() - filled, inner.height()));
    p.setPen(Qt::black);
    p.drawText(inner, Qt::AlignCenter, t);
}

// ---------------------------------------------------------------- window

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
    G = new GaugeBar(Panel1);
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

void TfrmProcess::closeEvent(QCloseEvent *e) {
    CancelRequested = true;
    e->ignore();
}

void StartProgress(const QString &caption, int maximum) {
    CancelRequested = false;
    // A window still open from an earlier pass is not left on screen.
    CloseProgress();
    // Modal to the main window, so that no command of the program runs (or
    // closes the database) while the work lets window messages through.
    g_window = new TfrmProcess(TPforma::instance());
    g_window->setWindowModality(TPforma::instance() ? Qt::WindowModal : Qt::ApplicationModal);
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
