/*
 * Shows a banded report page by page as an image on a sheet and prints it through
 * PrintOnDefaultPrinter(). showPage() redraws the whole sheet and is the one place that sets the
 * current page, so buttons, resizing and printing all end there. PaintReport() draws the pages on
 * a printer through the same canvas class. The report is prepared again before each printing, and
 * InstallReportPreview() registers preview and printing with printing.h.
 */
#include "printforms/ui/report_preview_window.h"

#include "core/page_description.h"
#include "core/ui/preview_bar.h"
#include "printforms/printing.h"
#include "printforms/ui/print_job.h"
#include "printforms/ui/qt_canvas.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPrinter>
#include <QScreen>
#include <QScrollArea>

namespace printforms {

ReportPreviewWindow::ReportPreviewWindow(BandedReport report, QWidget *parent)
    : QWidget(parent), report_(std::move(report)), pages_(report_.pageCount()) {
    setWindowTitle(QStringLiteral("Ataskaita"));
    // The buttons pass page numbers past either end as they come; showPage() brings them into
    // range.
    const core::PreviewParts parts = core::buildPreview(
        this, {[this] { showPage(0); }, [this] { showPage(page_ - 1); }, [this] { showPage(page_ + 1); },
               [this] { showPage(pages_ - 1); }, [this] { printReport(); }});
    label_ = parts.pageLabel;
    sheet_ = parts.sheet;
    view_ = parts.view;
    // Always there, so that a page shown to the width does not make it come and go.
    view_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    view_->viewport()->installEventFilter(this);
    showPage(0);
}

void ReportPreviewWindow::showPage(int page) {
    // Pages count from 0: of 3 pages a request for 5 gives 2. A report without pages gives 0, a
    // white sheet and a label with two zeros.
    page_ = qBound(0, page, qMax(0, pages_ - 1));
    QImage image(report_.width(), report_.height(), QImage::Format_RGB32);
    image.fill(Qt::white);
    // The painter ends with this block, before the image it paints on is replaced by a scaled one.
    if (pages_ > 0) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::TextAntialiasing);
        QtCanvas canvas(&painter, nullptr, false);
        report_.drawPage(canvas, page_);
    }
    // A page wider than the window (a landscape sheet) is shown to the
    // window's width: the whole row of every line in view.
    const int room = view_->viewport()->width() - 2;
    // In a viewport 860 wide an image of 1100 is scaled to 858; a narrower image is not enlarged,
    // and with room for 100 pixels or less nothing is scaled.
    if (room > 100 && image.width() > room)
        image = image.scaledToWidth(room, Qt::SmoothTransformation);
    sheet_->setPixmap(QPixmap::fromImage(image));
    sheet_->adjustSize();
    label_->setText(QStringLiteral("Lapas %1 iš %2").arg(pages_ > 0 ? page_ + 1 : 0).arg(pages_));
}

bool ReportPreviewWindow::eventFilter(QObject *o, QEvent *e) {
    // The view's new width is known once its viewport has it.
    if (o == view_->viewport() && e->type() == QEvent::Resize && width_ != view_->viewport()->width()) {
        // Stored before drawing, so a further resize event at the same width, such as a change of
        // height, does not draw the page again.
        width_ = view_->viewport()->width();
        showPage(page_);
    }
    return QWidget::eventFilter(o, e);
}

bool ReportPreviewWindow::printReport() {
    // Printing again starts from the first row with cleared running values.
    pages_ = report_.prepare();
    const bool done = PrintOnDefaultPrinter([this](QPrinter &printer) { return PaintReport(report_, printer, record_); });
    // The new page count may be smaller, so the current page is brought into range again.
    showPage(page_);
    return done;
}

bool PaintReport(const BandedReport &report, QPrinter &printer, core::PageDescription *record) {
    printer.setFullPage(true);
    printer.setPageOrientation(report.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setDocName(QStringLiteral("Ataskaita"));
    const int pages = report.pageCount();
    if (pages == 0)
        return true;
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    // Report units are 1/96 inch: at 300 dpi the factor is 3.125 and 96 units become 300 pixels.
    painter.scale(printer.resolution() / 96.0, printer.resolution() / 96.0);
    QtCanvas canvas(&painter, record, true);
    for (int p = 0; p < pages; ++p) {
        if (p > 0 && !printer.newPage()) {
            painter.end();
            return false;
        }
        if (record)
            record->beginPage();
        report.drawPage(canvas, p);
    }
    return painter.end();
}

void InstallReportPreview() {
    ReportWindows w;
    w.showPreview = [](BandedReport report, const QString &title, bool wait) {
        QPointer<ReportPreviewWindow> window = new ReportPreviewWindow(std::move(report));
        window->setAttribute(Qt::WA_DeleteOnClose);
        if (!title.isEmpty())
            window->setWindowTitle(title);
        // As wide as the page (a landscape sheet too) while the screen has room.
        QSize size(qMax(860, window->report().width() + 60), 760);
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            size = size.boundedTo(screen->availableGeometry().size());
        window->resize(size);
        window->show();
        if (!wait)
            return;
        QEventLoop loop;
        // The window deletes itself on close, and that ends the wait.
        QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
        loop.exec();
    };
    w.print = [](const BandedReport &report) {
        // prepare() changes the report, so the caller's constant one is copied; the copy lives
        // until the painting is done.
        BandedReport copy = report;
        copy.prepare();
        return PrintOnDefaultPrinter([&copy](QPrinter &printer) { return PaintReport(copy, printer); });
    };
    SetReportWindows(std::move(w));
}

}  // namespace printforms
