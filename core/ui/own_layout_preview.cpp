#include "core/ui/own_layout_preview.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace core {

namespace {

// A4 at the screen's resolution.
constexpr int kDpi = 96;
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
    auto *top = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    const auto button = [this, bar](const char *name, const QString &text, const QString &hint, auto slot) {
        auto *b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setText(text);
        b->setToolTip(hint);
        connect(b, &QToolButton::clicked, this, slot);
        bar->addWidget(b);
    };
    button("FirstPage", QStringLiteral("|<"), QStringLiteral("Pirmas lapas"), [this] { showPage(0); });
    button("PriorPage", QStringLiteral("<"), QStringLiteral("Ankstesnis lapas"), [this] { showPage(page_ - 1); });
    button("NextPage", QStringLiteral(">"), QStringLiteral("Kitas lapas"), [this] { showPage(page_ + 1); });
    button("LastPage", QStringLiteral(">|"), QStringLiteral("Paskutinis lapas"), [this] { showPage(pageCount() - 1); });
    button("Print", QStringLiteral("Spausdinti"), QStringLiteral("Spausdinti"), [this] { printLayout(); });
    label_ = new QLabel(this);
    bar->addWidget(label_);
    bar->addStretch(1);
    top->addLayout(bar);
    auto *view = new QScrollArea(this);
    sheet_ = new QLabel;
    view->setWidget(sheet_);
    view->setAlignment(Qt::AlignHCenter);
    view->setBackgroundRole(QPalette::Dark);
    top->addWidget(view, 1);

    // Every sheet drawn once, as the printer would get it.
    images_.append(blankSheet());
    QPainter painter(&images_.last());
    painter.setRenderHint(QPainter::TextAntialiasing);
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
    page_ = qBound(0, page, qMax(0, pageCount() - 1));
    if (!images_.isEmpty()) {
        sheet_->setPixmap(QPixmap::fromImage(images_.at(page_)));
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
    if (owner) QObject::connect(owner, &QObject::destroyed, w, &QWidget::close);
    w->setWindowModality(Qt::ApplicationModal);
    if (!caption.isEmpty()) w->setWindowTitle(caption);
    w->resize(860, 760);
    w->show();
    return w;
}

}  // namespace core
