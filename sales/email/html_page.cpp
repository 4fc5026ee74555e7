/*
 * Turns one page of a report description into a complete HTML document, placing each text item as
 * an absolutely positioned span in a box of the given pixel size.
 */
#include "sales/email/html_page.h"

namespace sales::email {

QByteArray PageToHtml(const core::PageDescription &pages, int page, int width, int height) {
    QString html = QStringLiteral(
                       "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n"
                       "<style>body{margin:0}div.p{position:relative;width:%1px;height:%2px}"
                       "span{position:absolute;white-space:pre}</style>\n</head>\n<body>\n<div class=\"p\">\n")
                       .arg(width)
                       .arg(height);
    // A page number out of range still gives a whole document, with an empty box.
    if (page >= 0 && page < pages.pageCount()) {
        for (const core::PageItem &item : pages.page(page)) {
            if (item.kind != core::PageItem::Kind::Text)
                continue;
            // The text is filled in last, so a "%1" inside it is not taken for a place marker.
            html += QStringLiteral("<span style=\"left:%1px;top:%2px;font-family:'%3';font-size:%4pt%5\">%6</span>\n")
                        .arg(item.rect.x())
                        .arg(item.rect.y())
                        .arg(item.fontFamily.toHtmlEscaped())
                        .arg(item.pointSize)
                        .arg(item.bold ? QStringLiteral(";font-weight:bold") : QString())
                        .arg(item.text.toHtmlEscaped());
        }
    }
    html += QStringLiteral("</div>\n</body>\n</html>\n");
    // Has to agree with the charset named in the head.
    return html.toUtf8();
}

}  // namespace sales::email
