// What a printout draws, page by page, as plain data: the print engines record
// it beside painting, and tests compare its text dump with golden files, so
// printouts are checked without pixels. One format for every printout.
#pragma once

#include <QList>
#include <QRect>
#include <QString>

namespace core {

struct PageItem {
    enum class Kind { Text, Line, Rect, Picture, BarCode };
    Kind kind = Kind::Text;
    // Device units. A line runs from rect.topLeft() to rect.bottomRight()
    // (QRect's right() and bottom() are inclusive, so build it with QPoint pairs).
    QRect rect;
    QString text;  // text items and bar codes; a picture's source name
    QString fontFamily;
    double pointSize = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int penWidth = 0;  // lines and frames
};

class PageDescription {
public:
    void beginPage();
    // Starts the first page when none is begun.
    void add(const PageItem &item);
    int pageCount() const { return int(pages_.size()); }
    const QList<PageItem> &page(int index) const { return pages_.at(index); }
    void clear() { pages_.clear(); }

    // One line per page head ("page 1") and per item, for example
    //   text 120,340 400x50 "Liberation Serif" 10 bold "Lapas 1"
    //   line 100,200 -> 600,200 pen 1
    //   rect 100,200 500x40 pen 3
    //   picture 10,10 200x100 "logo.png"
    //   barcode 10,500 300x60 "*123*"
    // Quotes and backslashes in texts are escaped with a backslash, line
    // breaks written as \n.
    QString dump() const;
    static QString dumpItem(const PageItem &item);

private:
    QList<QList<PageItem>> pages_;
};

}  // namespace core
