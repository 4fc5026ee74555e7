// The preview window of a document's own layout (see PreviewOwnLayout).
#pragma once

#include "core/ui/own_layout_print.h"

#include <QImage>
#include <QList>
#include <QWidget>

class QLabel;

namespace core {

class OwnLayoutPreview : public QWidget {
public:
    OwnLayoutPreview(const QString &jobTitle, OwnLayoutDraw draw, QWidget *parent = nullptr);

    int pageCount() const { return int(images_.size()); }
    int currentPage() const { return page_; }
    void showPage(int page);
    // What the preview drew, page by page.
    const PageDescription &pages() const { return pages_; }
    // "Spausdinti": the layout drawn again on the printer (a PDF there when given).
    OwnLayoutPrint printLayout(const QString &pdfPath = QString());
    // What the last print drew.
    const OwnLayoutPrint &lastPrint() const { return printed_; }

private:
    QString jobTitle_;
    OwnLayoutDraw draw_;
    QList<QImage> images_;
    PageDescription pages_;
    OwnLayoutPrint printed_;
    int page_ = 0;
    QLabel *sheet_;
    QLabel *label_;
};

}  // namespace core
