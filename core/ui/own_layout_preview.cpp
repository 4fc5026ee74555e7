/*
 * Runs a drawing callback once, at construction, onto one white A4 image per sheet, then pages
 * through the stored images. Paging never draws again, while printing calls the same callback anew
 * on the printer, so whatever the callback reads must outlive the window. The buttons and labels
 * come from buildPreview.
 */
#include "core/ui/own_layout_preview.h"

#include "core/ui/preview_bar.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>

#include <cmath>

namespace core {

namespace {

// A4 at the screen's resolution.
constexpr int kDpi = 96;
// 210 / 25.4 * 96 = 793.7 gives 794 dots across; 297 mm gives 1123 down.
const int kPageWidth = int(std::lround(210.0 / 25.4 * kDpi));
const int kPageHeight = int(std::lround(297.0 / 25.4 * kDpi));

QImage blankSheet() {
    QImage image(kPageWidth, kPageHeight, QImage::Format_RGB32);
    image.setDotsPerMeterX(int(std::lround(kDpi / 0.0254)));
    image.setDotsPerMeterY(int(std::lround(kDpi / 0.0254)));
    image.fill(Qt::white);
    return image;
}

}  // namespace

OwnLayoutPreview::OwnLayoutPreview(const QString &jobTitle, OwnLayoutDraw draw, QWidget *parent)
    : QWidget(parent), jobTitle_(jobTitle), draw_(std::move(draw)) {
    setObjectName(QStringLiteral("OwnLayoutPreview"));
    setWindowTitle(QStringLiteral("Peržiūra"));
    const PreviewParts parts = buildPreview(
        this, {[this] { showPage(0); }, [this] { showPage(page_ - 1); }, [this] { showPage(page_ + 1); },
               [this] { showPage(pageCount() - 1); }, [this] { printLayout(); }});
    label_ = parts.pageLabel;
    sheet_ = parts.sheet;

    // Every sheet drawn once, as the printer would get it.
    images_.append(blankSheet());
    QPainter painter(&images_.last());
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Each new page ends the painter before the list grows, since growth may move the image being
    // painted on. A fresh begin resets the painter, so the hint is set again.
    pages_ = draw_(&painter, kPageWidth, kDpi, [&] {
        painter.end();
        images_.append(blankSheet());
        painter.begin(&images_.last());
        painter.setRenderHint(QPainter::TextAntialiasing);
    });
    painter.end();
    showPage(0);
}

void OwnLayoutPreview::showPage(int page) {
    // Clamps rather than refuses: of 3 sheets, page 3 shows index 2 and -1 shows 0. The buttons
    // rely on this at both ends.
    page_ = qBound(0, page, qMax(0, pageCount() - 1));
    if (!images_.isEmpty()) {
        sheet_->setPixmap(QPixmap::fromImage(images_.at(page_)));
        // The scroll area leaves its widget's size alone by default, so the label must grow to the
        // picture here.
        sheet_->adjustSize();
    }
    label_->setText(QStringLiteral("Lapas %1 iš %2").arg(page_ + 1).arg(pageCount()));
}

OwnLayoutPrint OwnLayoutPreview::printLayout(const QString &pdfPath) {
    printed_ = PrintOwnLayout(jobTitle_, draw_, pdfPath);
    return printed_;
}

OwnLayoutPreview *PreviewOwnLayout(const QString &jobTitle, const OwnLayoutDraw &draw, QObject *owner,
                                   const QString &caption) {
    auto *w = new OwnLayoutPreview(jobTitle, draw);
    w->setAttribute(Qt::WA_DeleteOnClose);
    // Closing also deletes the window, because of WA_DeleteOnClose above.
    if (owner) QObject::connect(owner, &QObject::destroyed, w, &QWidget::close);
    w->setWindowModality(Qt::ApplicationModal);
    if (!caption.isEmpty()) w->setWindowTitle(caption);
    w->resize(860, 760);
    w->show();
    return w;
}

}  // namespace core
