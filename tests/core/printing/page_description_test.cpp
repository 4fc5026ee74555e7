/*
 * Builds page descriptions item by item and compares their text dump with a stored golden file,
 * covering text, line, rectangle, picture and bar code items over two pages. A description with
 * nothing added must have no pages and an empty dump.
 */
#include "core/page_description.h"

#include "support/golden.h"

#include <gtest/gtest.h>

using core::PageDescription;
using core::PageItem;

namespace {

PageItem textItem(int x, int y, const QString &t, bool bold = false) {
    PageItem i;
    i.kind = PageItem::Kind::Text;
    i.rect = QRect(x, y, 400, 50);
    i.fontFamily = QStringLiteral("Liberation Serif");
    i.pointSize = 10;
    i.bold = bold;
    i.text = t;
    return i;
}

}  // namespace

TEST(PageDescription, DumpsEveryKindPageByPage) {
    PageDescription d;
    d.add(textItem(120, 340, QStringLiteral("Lapas 1"), true));  // starts page 1
    PageItem line;
    line.kind = PageItem::Kind::Line;
    // The two-point form takes the end points themselves, so the line ends exactly at x = 600; the
    // four-number form used for the frame takes a width and height.
    line.rect = QRect(QPoint(100, 200), QPoint(600, 200));
    line.penWidth = 1;
    d.add(line);
    PageItem frame;
    frame.kind = PageItem::Kind::Rect;
    frame.rect = QRect(100, 200, 500, 40);
    frame.penWidth = 3;
    d.add(frame);
    d.beginPage();
    PageItem picture;
    picture.kind = PageItem::Kind::Picture;
    picture.rect = QRect(10, 10, 200, 100);
    picture.text = QStringLiteral("logo.png");
    d.add(picture);
    PageItem bars;
    bars.kind = PageItem::Kind::BarCode;
    bars.rect = QRect(10, 500, 300, 60);
    bars.text = QStringLiteral("*123*");
    d.add(bars);
    // quotes, backslashes and line breaks stay on one line of the dump
    d.add(textItem(0, 0, QStringLiteral("UAB \"Rytas\"\\\nVilnius")));
    EXPECT_EQ(d.pageCount(), 2);
    // A change to the items above or to the dump's format needs the golden file changed with it.
    testsupport::expectMatchesGolden(d.dump(), QStringLiteral("printing/page_description.txt"));
}

TEST(PageDescription, EmptyDescriptionDumpsNothing) {
    PageDescription d;
    EXPECT_EQ(d.pageCount(), 0);
    EXPECT_TRUE(d.dump().isEmpty());
}
