/*
 * Checks what printed elements draw and where they are placed. Most tests build an element under a
 * Form, print it through Printing on a fake canvas and compare the recorded calls with literal
 * strings. Expected coordinates follow from the canvas's fixed 10 by 12 character cell. The tests
 * of SetInto and Islyginti draw nothing and compare positions and sizes directly.
 */
#include "fake_canvas.h"
#include "printforms/elements.h"
#include "printforms/print_elements.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace printforms;

namespace {

// The context points at this object's own canvas and the slot function captures this, so a
// Printing must not be copied or moved. Slot 80 follows the page member, which a test may change
// between prints.
struct Printing {
    explicit Printing(bool printer) : canvas(printer) {
        ctx.canvas = &canvas;
        ctx.slot = [this](int i) { return i == 15 ? QStringLiteral("UAB Rytas") : i == 80 ? page : QString(); };
    }
    // y is a copy here, so a caller does not see it advance; the band test calls PrintElement
    // itself for that.
    QStringList print(const Element &e, int x = 0, int y = 0) {
        canvas.log.clear();
        PrintElement(e, ctx, x, y);
        return canvas.log;
    }
    pftest::FakeCanvas canvas;
    PrintContext ctx;
    QString page = QStringLiteral("1");
};

// For a text, sort says where the words come from: kLiteralText prints the text itself, other
// values name a slot.
Element &textIn(Element &group, const QString &text, int sort, int width, int height) {
    Element *e = group.Naujas(KindText, sort);
    e->width = width;
    e->height = height;
    e->text = text;
    return *e;
}

// Eleven characters need 110 pixels and only 80 are there, so the line breaks after the space,
// which stays on the first line. Text starts one pixel inside the box: 100 + 5 + 1 = 106.
TEST(TextElement, TwoWordsInANarrowBoxGoOnTwoLines) {
    Form form;
    Element &e = textIn(form.root, "Labas rytas", kLiteralText, 80, 40);
    e.left = 5;
    e.top = 7;
    Printing p(false);
    EXPECT_EQ(p.print(e, 100, 200), (QStringList{"text 106,207 \"Labas \"", "text 106,219 \"rytas\""}));
}

TEST(TextElement, AWordWiderThanTheBoxIsCutAndGoesOn) {
    Form form;
    Element &e = textIn(form.root, "Abcdefghij", kLiteralText, 45, 40);
    Printing p(false);
    // 4 characters fit 45; the line of 4 (40 < 45) is written, the rest follows.
    EXPECT_EQ(p.print(e), (QStringList{"text 1,0 \"Abcd\"", "text 1,12 \"efgh\"", "text 1,24 \"ij\""}));
}

TEST(TextElement, LinesBelowTheBoxAreNotPrinted) {
    Form form;
    // H = 30, line height 12: lines start while y < 30 - 6.
    Element &e = textIn(form.root, "aa bb cc dd", kLiteralText, 30, 30);
    // Lines may start at 0 and 12, but a third would start at 24, which is not below 24.
    Printing p(false);
    EXPECT_EQ(p.print(e).size(), 2);
}

TEST(TextElement, TextsLongerThan254AreCutIntoLinesOfTheFirstLinesLength) {
    Form form;
    Element &e = textIn(form.root, QString(), 20, 100, 60);
    Printing p(false);
    // 13 + 290 = 303 characters, over the limit. The first line, "aaaa ", has 5 characters, so the
    // rest is cut every 5 without regard to words. Height 60 allows starts below 54, which makes
    // five lines.
    const QString value = QStringLiteral("aaaa bbbbbbbb ") + QString(290, 'c');
    p.ctx.slot = [&](int) { return value; };
    EXPECT_EQ(p.print(e), (QStringList{"text 1,0 \"aaaa \"", "text 1,12 \"bbbbb\"", "text 1,24 \"bbb c\"",
                                       "text 1,36 \"ccccc\"", "text 1,48 \"ccccc\""}));
}

TEST(TextElement, PageNumberTagInAnyCaseOnEveryPage) {
    Form form;
    Element &e = textIn(form.root, "lapas [psl] iš", kPageNumberSlot, 300, 18);
    Element &plain = textIn(form.root, "Lapas", kPageNumberSlot, 300, 18);
    Printing p(false);
    // The tag is replaced with the page text at each print, so the same element gives a new result
    // when p.page changes. A caption without the tag is printed as it stands.
    for (const QString page : {QStringLiteral("1"), QStringLiteral("2")}) {
        p.page = page;
        EXPECT_EQ(p.print(e), QStringList{"text 1,0 \"lapas " + page + " iš\""});
    }
    EXPECT_EQ(p.print(plain), QStringList{"text 1,0 \"Lapas\""});
}

TEST(TextElement, ASlotTextPrintsTheValueNeverTheCaption) {
    Form form;
    Element &e = textIn(form.root, "Pirkėjo pavadinimas", 15, 300, 18);
    Element &empty = textIn(form.root, "Kita", 200, 300, 18);
    Element &outside = textIn(form.root, "Bloga", 300, 300, 18);
    // The slot function answers an empty string for both 200 and 300, and an empty value draws
    // nothing.
    Printing p(false);
    EXPECT_EQ(p.print(e), QStringList{"text 1,0 \"UAB Rytas\""});
    EXPECT_TRUE(p.print(empty).isEmpty());
    EXPECT_TRUE(p.print(outside).isEmpty());
}

TEST(TextElement, ACentredTextLiesFurtherRightOnThePrinter) {
    Form form;
    Element &e = textIn(form.root, "abcd", kLiteralText, 100, 18);
    e.alignment = 1;
    Printing preview(false), printer(true);
    // Preview: 50 - 40 / 2; printer: 50 - Round(40 * 0.9) / 2.
    EXPECT_EQ(preview.print(e), QStringList{"text 30,0 \"abcd\""});
    EXPECT_EQ(printer.print(e), QStringList{"text 32,0 \"abcd\""});
    // Right alignment keeps the one pixel inset: 100 - 40 - 1 = 59.
    e.alignment = 2;
    EXPECT_EQ(preview.print(e), QStringList{"text 59,0 \"abcd\""});
}

TEST(TextElement, TheBarCodeFontDrawsBarsAsHighAsTheBox) {
    Form form;
    Element &e = textIn(form.root, "*123*", kLiteralText, 200, 40);
    e.font.name = QStringLiteral("Free 3 of 9 Extended");
    e.font.size = 32;
    // The bars fill the element's box exactly, without the inset of ordinary text; the font size
    // only sets the bar widths.
    Printing p(false);
    p.ctx.previewPixelsPerInch = 96;
    // 32 pt at 96 per inch are 43 pixels; narrow 2, wide 6.
    EXPECT_EQ(p.print(e), QStringList{"barcode 0,0 200x40 \"*123*\" 2/6"});
}

TEST(FontStyleCode, CharsetFollowsTheFontName) {
    // The low byte of a code is the style, as in 0xBA03, which gives 3. The charset comes from the
    // name, whatever the high byte says, so the name is set before the code. Case does not matter,
    // but a shortened name such as "Free 3 of" stays at 186.
    const struct { const char *name; int code; int style; int charset; } cases[] = {
        {"Times New Roman", 1, 1, 186},       // below 256: Baltic
        {"Arial", 0xBA03, 3, 186},
        {"FREE 3 OF 9", 0xBA00, 0, 0},
        {"free 3 of 9 extended", 5, 5, 0},
        {"Free 3 of", 0, 0, 186},
    };
    for (const auto &c : cases) {
        ElementFont f;
        f.name = c.name;
        f.setStyleCode(c.code);
        EXPECT_EQ(f.style, c.style) << c.name;
        EXPECT_EQ(f.charset, c.charset) << c.name;
    }
    ElementFont f;
    f.style = StyleBold | StyleUnderline;
    EXPECT_EQ(f.styleCode(), 5 | (186 << 8));
}

TEST(LineElement, RectangleOfWidthThreeIsInsetOneAndTwo) {
    Form form;
    Element *e = form.root.Naujas(KindLine, LineRectangle);
    e->left = 10;
    e->top = 20;
    e->width = 100;
    e->height = 50;
    // For a line element the font size is the pen width. The box ends at 110,70, so insets of 1
    // and 2 keep a pen of 3 within it.
    e->font.size = 3;
    Printing p(true);
    EXPECT_EQ(p.print(*e), QStringList{"frame 11,21 108,68 pen 3"});
}

TEST(LineElement, EndsFollowShapeAndAlignment) {
    Form form;
    Element *e = form.root.Naujas(KindLine, LineHorizontal);
    e->left = 10;
    e->top = 20;
    e->width = 100;
    e->height = 9;
    e->font.size = 3;
    Printing p(true);
    // Alignment moves a straight line from one edge over the middle to the other, half a pen
    // inside: 3 / 2 = 1 gives 21 and 28 for a box from 20 to 29. Diagonals run from corner to
    // corner without an inset.
    const struct { int shape, align; const char *out; } cases[] = {
        {LineHorizontal, 0, "line 10,21 110,21 pen 3"},
        {LineHorizontal, 1, "line 10,25 110,25 pen 3"},
        {LineHorizontal, 2, "line 10,28 110,28 pen 3"},
        {LineVertical, 0, "line 11,20 11,29 pen 3"},
        {LineVertical, 1, "line 60,20 60,29 pen 3"},
        {LineVertical, 2, "line 109,20 109,29 pen 3"},
        {LineRising, 0, "line 110,20 10,29 pen 3"},
        {LineFalling, 0, "line 10,20 110,29 pen 3"},
    };
    for (const auto &c : cases) {
        e->sort = c.shape;
        e->alignment = c.align;
        EXPECT_EQ(p.print(*e), QStringList{c.out}) << c.shape << "/" << c.align;
    }
    // The preview scales the pen by zoom over the printer factor, at least 1.
    Printing preview(false);
    preview.ctx.printerFactorX = 2.0;
    // At a factor of 2 a pen of 5 becomes 2.5 and is drawn as 3.
    e->font.size = 5;
    e->sort = LineFalling;
    EXPECT_EQ(preview.print(*e), QStringList{"line 10,20 110,29 pen 3"});
    e->font.size = 1;
    EXPECT_EQ(preview.print(*e), QStringList{"line 10,20 110,29 pen 1"});
}

TEST(GroupElement, ChildrenShareTheRunningYThatGrowsByTheHeight) {
    Form form;
    Element *band = form.root.Naujas(KindBand, BandRows);
    band->height = 20;
    band->width = 500;
    textIn(*band, "a", kLiteralText, 50, 18).top = 2;
    Printing p(false);
    p.ctx.scaleY = 2.0;
    // PrintElement moves y on by the scaled height, 100 + 20 * 2 = 140, while the child is placed
    // from the old value: 100 + 2 * 2 = 104.
    int y = 100;
    PrintElement(*band, p.ctx, 7, y);
    EXPECT_EQ(y, 140);
    EXPECT_EQ(p.canvas.log, QStringList{"text 8,104 \"a\""});
}

TEST(PictureElement, MissingFilesPrintEmptyAndPrinterUsesFixedFactors) {
    QTemporaryDir dir;
    QFile f(dir.filePath("logo.png"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // One byte is enough, because the file only has to exist; the fake canvas records the path and
    // decodes no image.
    f.write("x");
    f.close();
    Form form;
    Element *e = form.root.Naujas(KindPicture, 1);
    e->left = 100;
    e->top = 100;
    e->width = 200;
    e->height = 100;
    e->text = "missing.png";
    Printing p(true);
    p.ctx.dataFolder = dir.path();
    p.ctx.pageWidth = 7940;
    p.ctx.pageHeight = 11524;
    EXPECT_TRUE(p.print(*e).isEmpty());
    e->text = "logo.png";  // relative: against the data folder
    // fx = 7940 / 793.9995 = 10.00001, fy = 11524 / 1152.36 = 10.0003.
    EXPECT_EQ(p.print(*e), QStringList{"picture 1000,1000 2000x1000 " + dir.filePath("logo.png")});
    Printing preview(false);
    preview.ctx.dataFolder = dir.path();
    preview.ctx.scaleX = 2;
    preview.ctx.scaleY = 2;
    // In the preview the scale moves the corner from 100 to 200, but the size stays 200x100.
    EXPECT_EQ(preview.print(*e), QStringList{"picture 200,200 200x100 " + dir.filePath("logo.png")});
}

TEST(SetInto, KeepsTheElementInsideItsParent) {
    // The parent is 200 by 100. In turn: negative offsets become 0, sizes grow to at least 4, an
    // element over the right edge moves back to 200 - 50 = 150, an oversized one shrinks to the
    // parent, and one over the bottom moves up to 100 - 10 = 90.
    const struct { int l, t, w, h; int el, et, ew, eh; } cases[] = {
        {-5, -7, 50, 10, 0, 0, 50, 10},
        {10, 10, 2, 1, 10, 10, 4, 4},
        {180, 10, 50, 10, 150, 10, 50, 10},
        {0, 0, 500, 500, 0, 0, 200, 100},
        {10, 95, 20, 10, 10, 90, 20, 10},
    };
    Form form;
    Element *group = form.root.Naujas(KindGroup, 0);
    group->width = 200;
    group->height = 100;
    for (const auto &c : cases) {
        Element *e = group->Naujas(KindText, kLiteralText);
        e->left = c.l;
        e->top = c.t;
        e->width = c.w;
        e->height = c.h;
        e->SetInto();
        EXPECT_EQ(QRect(e->left, e->top, e->width, e->height), QRect(c.el, c.et, c.ew, c.eh));
    }
    // An unknown kind yields null and adds no child, so the root still holds just the group.
    EXPECT_EQ(form.root.Naujas(9, 0), nullptr);
    EXPECT_EQ(form.root.children.size(), 1u);
}

TEST(Islyginti, StacksBandsInKindOrderAndEqualisesTallOnes) {
    Form form;
    form.addBand(BandDocumentFooter)->height = 50;
    form.addBand(BandDocumentHeader)->height = 60;
    form.addBand(BandRows)->height = 20;
    // The bands were added out of order. Stacking starts at 40, then 40 + 60 = 100 and 100 + 20 =
    // 120.
    form.Islyginti();
    EXPECT_EQ(form.findBand(BandDocumentHeader)->top, 40);
    EXPECT_EQ(form.findBand(BandRows)->top, 100);
    EXPECT_EQ(form.findBand(BandDocumentFooter)->top, 120);
    EXPECT_EQ(form.findBand(BandRows)->left, 40);
    EXPECT_EQ(form.findBand(BandRows)->width, 837 - 80 - 2);
    // Taller in sum than 1185 - 80: every band gets 1105 / 3.
    form.findBand(BandRows)->height = 1000;
    // 60 + 1000 + 50 = 1110 exceeds 1105, so even the low bands are set to 368, the fraction
    // dropped.
    form.Islyginti();
    for (int k : {BandDocumentHeader, BandRows, BandDocumentFooter})
        EXPECT_EQ(form.findBand(k)->height, 368) << k;
    EXPECT_EQ(form.findBand(BandDocumentFooter)->top, 40 + 2 * 368);
}

}  // namespace
