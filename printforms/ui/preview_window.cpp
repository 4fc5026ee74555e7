/*
 * Shows a laid-out document page by page, with zoom, and prints it. The window owns the container,
 * which holds the current page and the zoom; the sheet inside the scroll area only refers to it
 * and draws from it on each repaint. Paging goes through showPage and zooming through setZoom,
 * which keep the container, the sheet and the controls in step. In fitting mode the zoom is worked
 * out again on every resize, until another zoom is chosen.
 */
#include "printforms/ui/preview_window.h"

#include "core/messages.h"
#include "core/prompter.h"
#include "printforms/container.h"
#include "printforms/layout_math.h"
#include "printforms/ui/print_entries.h"
#include "printforms/ui/print_job.h"
#include "printforms/ui/qt_canvas.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

namespace printforms {

namespace {

constexpr int kMinZoom = 10;
constexpr int kMaxZoom = 500;

// The sheet: the current page on white with a shadow; dragging it scrolls
// the view.
class PreviewSheet : public QWidget {
public:
    // Neither the container nor the view is owned, and both are used in later events. The opaque
    // attribute means Qt clears nothing beforehand, so paintEvent has to fill the whole widget
    // itself.
    PreviewSheet(Container &container, QScrollArea *view) : container_(container), view_(view) {
        setCursor(Qt::SizeAllCursor);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        const QColor face = palette().color(QPalette::Button);
        p.fillRect(rect(), face);
        // setZoom makes the widget 3 pixels larger than the page, 2 of them for the shadow. For a
        // page width of 800 the widget is 803 wide, the white sheet covers 0 to 800 and the shadow
        // 801 and 802.
        const int w = width() - 2;
        const int h = height() - 2;
        p.fillRect(0, 0, w, h, Qt::white);
        p.setPen(Qt::black);
        p.drawRect(0, 0, w - 1, h - 1);
        QtCanvas canvas(&p, nullptr, false);
        PageTarget t;
        t.canvas = &canvas;
        t.pageWidth = container_.currentWidth() - 3;
        t.pageHeight = container_.currentHeight() - 3;
        container_.PrintPage(t, container_.currentPage());
        // The shadow along the bottom and the right edge.
        p.fillRect(9, h, w - 9 + 2, 2, Qt::black);
        p.fillRect(w, 5, 2, h - 5, Qt::black);
        // The shadow starts a little way in, so these two corners get the background colour. With
        // the shadow the four strips fill the whole margin, over anything the page has drawn
        // there.
        p.fillRect(0, h, 9, 2, face);
        p.fillRect(w, 0, 2, 5, face);
    }

    void mousePressEvent(QMouseEvent *e) override {
        if (e->button() != Qt::LeftButton)
            return;
        dragging_ = true;
        moved_ = false;
        start_ = e->position().toPoint();
    }

    void mouseMoveEvent(QMouseEvent *e) override {
        if (!dragging_)
            return;
        moved_ = true;
        const QPoint at = e->position().toPoint();
        QScrollBar *hb = view_->horizontalScrollBar();
        QScrollBar *vb = view_->verticalScrollBar();
        // The value falls as the pointer moves right, so the page follows the hand. The division
        // is whole: 45 pixels with a step of 20 lower the value by 2. start_ stays as pressed
        // because positions are relative to the sheet, which moves with the scroll. qMax avoids a
        // division by zero.
        hb->setValue(hb->value() - (at.x() - start_.x()) / qMax(1, hb->singleStep()));
        vb->setValue(vb->value() - (at.y() - start_.y()) / qMax(1, vb->singleStep()));
    }

    void mouseReleaseEvent(QMouseEvent *e) override {
        if (e->button() != Qt::LeftButton)
            return;
        dragging_ = false;
        if (moved_)
            update();
    }

private:
    Container &container_;
    QScrollArea *view_;
    bool dragging_ = false;
    bool moved_ = false;
    QPoint start_;
};

QToolButton *previewTool(QWidget *parent, QBoxLayout *bar, const QString &text) {
    auto *b = new QToolButton(parent);
    b->setText(text);
    b->setToolTip(text);
    b->setAutoRaise(true);
    bar->addWidget(b);
    return b;
}

}  // namespace

// The container must not be null: the sheet takes a reference to it and the first zoom and page
// are set here.
PreviewWindow::PreviewWindow(std::unique_ptr<Container> container, QWidget *parent)
    : QWidget(parent), container_(std::move(container)) {
    setWindowTitle(QStringLiteral("Spausdinimo peržiūra"));
    // Two rows: paging and zoom above, printing and the fits below.
    auto *bar = new QHBoxLayout;
    auto *tools = new QHBoxLayout;
    QToolButton *first = previewTool(this, bar, QStringLiteral("Pirmas puslapis"));
    QToolButton *previous = previewTool(this, bar, QStringLiteral("Ankstesnis puslapis"));
    QToolButton *next = previewTool(this, bar, QStringLiteral("Kitas puslapis"));
    QToolButton *last = previewTool(this, bar, QStringLiteral("Paskutinis puslapis"));
    label_ = new QLabel(this);
    bar->addWidget(label_);
    zoom_ = new QLineEdit(QStringLiteral("100"), this);
    zoom_->setMaximumWidth(60);
    bar->addWidget(zoom_);
    bar->addWidget(new QLabel(QStringLiteral("%"), this));
    bar->addStretch();
    QToolButton *printAllButton = previewTool(this, tools, QStringLiteral("Spausdinti visą dokumentą"));
    QToolButton *printPageButton = previewTool(this, tools, QStringLiteral("Spausdinti tik aktyvų lapą"));
    fit_ = previewTool(this, tools, QStringLiteral("Rodyti visą lapą"));
    // A click toggles a checkable button by itself, but setZoom then sets the mark from the mode,
    // so clicking it again in fitting mode leaves it on.
    fit_->setCheckable(true);
    QToolButton *enlarged = previewTool(this, tools, QStringLiteral("Rodyti padidintą lapą"));
    tools->addStretch();
    auto *ok = new QPushButton(QStringLiteral("Gerai"), this);
    tools->addWidget(ok);

    view_ = new QScrollArea(this);
    view_->setBackgroundRole(QPalette::Button);
    // The sheet keeps the size setZoom gives it and the area scrolls, instead of stretching it to
    // the view.
    view_->setWidgetResizable(false);
    sheet_ = new PreviewSheet(*container_, view_);
    view_->setWidget(sheet_);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(bar);
    layout->addLayout(tools);
    layout->addWidget(view_, 1);

    connect(printAllButton, &QToolButton::clicked, this, [this] { printAll(); });
    connect(printPageButton, &QToolButton::clicked, this, [this] { printCurrentPage(); });
    connect(first, &QToolButton::clicked, this, [this] { firstPage(); });
    connect(previous, &QToolButton::clicked, this, [this] { previousPage(); });
    connect(next, &QToolButton::clicked, this, [this] { nextPage(); });
    connect(last, &QToolButton::clicked, this, [this] { lastPage(); });
    connect(fit_, &QToolButton::clicked, this, [this] { fitWholePage(); });
    connect(enlarged, &QToolButton::clicked, this, [this] { showEnlarged(); });
    connect(zoom_, &QLineEdit::editingFinished, this, [this] { applyZoomText(); });
    connect(ok, &QPushButton::clicked, this, &QWidget::close);

    // The initial text 100 goes through the same path as a typed zoom, which gives the sheet its
    // first size.
    applyZoomText();
    showPage(container_->currentPage());
    resize(900, 700);
}

PreviewWindow::~PreviewWindow() = default;

// The page is held within the document, so the paging buttons need no checks: previous on page 1
// asks for 0 and gets 1. qMax keeps the upper bound from falling below the lower when there are no
// pages.
void PreviewWindow::showPage(int page) {
    container_->setCurrentPage(qBound(1, page, qMax(1, container_->pageCount())));
    label_->setText(QStringLiteral("%1 iš %2 psl.    ").arg(container_->currentPage()).arg(container_->pageCount()));
    sheet_->update();
}

void PreviewWindow::firstPage() { showPage(1); }
void PreviewWindow::previousPage() { showPage(container_->currentPage() - 1); }
void PreviewWindow::nextPage() { showPage(container_->currentPage() + 1); }
void PreviewWindow::lastPage() { showPage(container_->pageCount()); }

void PreviewWindow::applyZoomText() {
    bool ok = false;
    int percent = zoom_->text().trimmed().toInt(&ok);
    if (!ok) {
        const QString typed = zoom_->text();
        // The last accepted zoom is put back before the message, so the edit holds a valid number
        // while the message is open; the typed text is saved first for its wording.
        zoom_->setText(QString::number(percent_));
        core::ShowErrorByCode(3, typed);
        return;
    }
    if (percent > kMaxZoom) {
        core::prompter().message(core::MessageKind::Error, QStringLiteral("Klaida"),
                                 QStringLiteral("Procentas negali būti didesnis už 500."));
        percent = kMaxZoom;
    } else if (percent < kMinZoom) {
        core::prompter().message(core::MessageKind::Error, QStringLiteral("Klaida"),
                                 QStringLiteral("Procentas negali būti mažesnis už 10."));
        percent = kMinZoom;
    }
    setZoom(percent, false);
}

// The container takes the zoom first, because the sheet's size comes from its current width and
// height, which depend on it.
void PreviewWindow::setZoom(int percent, bool fitting) {
    percent_ = percent;
    zoom_->setText(QString::number(percent));
    container_->SetZoom(percent / 100.0);
    sheet_->resize(container_->currentWidth() + 3, container_->currentHeight() + 3);
    sheet_->update();
    fitting_ = fitting;
    fit_->setChecked(fitting);
}

// The smaller of the two ratios lets both sides fit. For a view of 800 by 600 and a form of 804 by
// 1204 the sides count as 800 and 1200, giving 100 and 50, so the zoom is 50. qMax keeps the
// divisors above zero.
void PreviewWindow::fitWholePage() {
    const QSize client = view_->viewport()->size();
    const int w = qMax(1, container_->form().width() - 4);
    const int h = qMax(1, container_->form().height() - 4);
    const int percent = qMin(RoundHalf(client.width() * 100.0 / w), RoundHalf(client.height() * 100.0 / h));
    // A window resized below the smallest zoom keeps it without a message on
    // every resize.
    setZoom(qBound(kMinZoom, percent, kMaxZoom), true);
}

void PreviewWindow::showEnlarged() { setZoom(100, false); }

void PreviewWindow::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    if (fitting_)
        fitWholePage();
}

// Zero means the whole document, with the form's own count; a page number prints that page with a
// count of 1.
void PreviewWindow::print(int onePage) {
    PrintOnDefaultPrinter([&](QPrinter &printer) {
        return PrintAll(*container_, printer, onePage ? 1 : container_->form().count, onePage, record_);
    });
    sheet_->update();
}

void PreviewWindow::printAll() { print(0); }
void PreviewWindow::printCurrentPage() { print(container_->currentPage()); }

// The window has no parent and takes over the container, so it deletes itself on closing and the
// container goes with it.
void InstallPreviewWindow() {
    SetPreviewOpener([](std::unique_ptr<Container> container) {
        auto *w = new PreviewWindow(std::move(container));
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
    });
}

}  // namespace printforms
