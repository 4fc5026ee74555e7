/*
 * Collects drawn items page by page and turns them into a stable line-by-line text. beginPage
 * opens a page, add puts items on the last one, and dump walks pages and items in the order they
 * were added, handing each item to dumpItem. The helpers fix how texts, sizes and rectangles are
 * written, so a change in them changes the dump of every printout.
 */
#include "core/page_description.h"

namespace core {
namespace {

// Line feeds and carriage returns become two visible characters, so an item never spreads over
// several dump lines.
QString quoted(const QString &text) {
    QString out;
    out.reserve(text.size() + 2);
    out += u'"';
    for (QChar c : text) {
        if (c == u'"' || c == u'\\')
            out += u'\\';
        if (c == u'\n') {
            out += QStringLiteral("\\n");
            continue;
        }
        if (c == u'\r') {
            out += QStringLiteral("\\r");
            continue;
        }
        out += c;
    }
    out += u'"';
    return out;
}

// Four significant digits without trailing zeros: 10.0 gives "10", 9.75 gives "9.75".
QString pointSizeText(double size) {
    return QString::number(size, 'g', 4);
}

QString position(const QRect &r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

}  // namespace

void PageDescription::beginPage() { pages_.append(QList<PageItem>()); }

void PageDescription::add(const PageItem &item) {
    // last() needs a page to exist; after clear() the list is empty again and the next item opens
    // a new first page.
    if (pages_.isEmpty())
        beginPage();
    pages_.last().append(item);
}

QString PageDescription::dumpItem(const PageItem &item) {
    switch (item.kind) {
    case PageItem::Kind::Text: {
        QString s = QStringLiteral("text ") + position(item.rect) + u' ' + quoted(item.fontFamily) + u' ' +
                    pointSizeText(item.pointSize);
        if (item.bold)
            s += QStringLiteral(" bold");
        if (item.italic)
            s += QStringLiteral(" italic");
        if (item.underline)
            s += QStringLiteral(" underline");
        return s + u' ' + quoted(item.text);
    }
    case PageItem::Kind::Line:
        // Written by its end points, since inclusive edges make a QRect from 100,200 to 600,200
        // 501 wide and 1 high.
        return QStringLiteral("line %1,%2 -> %3,%4 pen %5")
            .arg(item.rect.left())
            .arg(item.rect.top())
            .arg(item.rect.right())
            .arg(item.rect.bottom())
            .arg(item.penWidth);
    case PageItem::Kind::Rect:
        return QStringLiteral("rect ") + position(item.rect) + QStringLiteral(" pen ") +
               QString::number(item.penWidth);
    case PageItem::Kind::Picture:
        return QStringLiteral("picture ") + position(item.rect) + u' ' + quoted(item.text);
    case PageItem::Kind::BarCode:
        return QStringLiteral("barcode ") + position(item.rect) + u' ' + quoted(item.text);
    }
    return QString();
}

QString PageDescription::dump() const {
    QString out;
    for (int p = 0; p < pages_.size(); ++p) {
        // Pages count from 1, and a page without items still gets its head line.
        out += QStringLiteral("page %1\n").arg(p + 1);
        for (const PageItem &item : pages_[p])
            out += dumpItem(item) + u'\n';
    }
    return out;
}

}  // namespace core
