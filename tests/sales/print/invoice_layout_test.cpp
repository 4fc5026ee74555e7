/*
 * Draws whole invoices onto a canvas that records texts and rules as page items, then checks where
 * they landed in text lines and print units. lyData builds a consistent invoice, a test changes
 * the fields it cares about, lyDraw takes the geometry from the data's positions and runs
 * DrawInvoice, and the returned Drawn is searched by text prefix. The first tests draw nothing and
 * check the positions, the geometry, the row budget with its page plan and the name split by
 * themselves. Canvas, geometry and lookups share one line height, so a recorded y divides back
 * into a line number.
 */
#include "core/page_description.h"
#include "platform/ini/ini_file.h"
#include "printforms/canvas.h"
#include "printforms/elements.h"
#include "sales/invoice/invoice_layout.h"
#include "support/page_canvas.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

using namespace sales;

namespace {

constexpr int kLh = 50;      // line height in dots
constexpr int kWidth = 2100; // print unit 10 dots

// Records texts and lines with fixed metrics.
class FixedCanvas : public testsupport::PageCanvas {
public:
    explicit FixedCanvas(core::PageDescription &out) : PageCanvas(out, kLh, true) {}
    // drawText is given no font, so the bold bit of the last setFont is kept here and put on each
    // text that follows.
    void setFont(const printforms::ElementFont &f, int) override { bold_ = f.style & printforms::StyleBold; }
    void drawText(int x, int y, const QString &t) override {
        core::PageItem i = textItem(x, y, t);
        i.bold = bold_;
        pages_.add(i);
    }

private:
    bool bold_ = false;
};

struct Drawn {
    core::PageDescription pages;
    PageGeometry g;

    // The first text item on the page starting with prefix.
    std::optional<core::PageItem> text(int page, const QString &prefix) const {
        for (const core::PageItem &i : pages.page(page))
            if (i.kind == core::PageItem::Kind::Text && i.text.startsWith(prefix)) return i;
        return std::nullopt;
    }
    // The division drops the remainder, so a text a few dots below the top of a line still counts
    // to it: y 520 / 50 = 10. A missing text gives -1, and two missing texts compare equal, so
    // pair such a comparison with has() or a fixed number.
    int lineOf(int page, const QString &prefix) const {
        const auto i = text(page, prefix);
        return i ? i->rect.y() / kLh : -1;
    }
    // Counts whole units from the left margin, not from the paper's edge, so the result compares
    // directly with a layout position: x 1520 with margin 150 and unit 10 gives 137. A missing
    // text gives -1.
    int unitOf(int page, const QString &prefix) const {
        const auto i = text(page, prefix);
        return i ? (i->rect.x() - g.leftMargin) / g.unit : -1;
    }
    bool has(int page, const QString &prefix) const { return text(page, prefix).has_value(); }
    // Texts drawn on a text line of the page.
    QStringList onLine(int page, int line) const {
        // Stricter than lineOf: only texts at the exact y of the line are taken. They come in
        // drawing order, which the comparisons of whole rows depend on, and trimmed, so padding
        // does not matter.
        QStringList out;
        for (const core::PageItem &i : pages.page(page))
            if (i.kind == core::PageItem::Kind::Text && i.rect.y() == line * kLh) out << i.text.trimmed();
        return out;
    }
};

// The base currency sum simply equals the sum here. A test with a discount or a foreign currency
// has to overwrite Suma and SumLt itself.
InvoicePrintLine lyLine(int n, int vat = 1, double qty = 1, double price = 10) {
    InvoicePrintLine l;
    l.Kodas = n;
    l.name = QStringLiteral("Prekė %1").arg(n);
    l.unit = QStringLiteral("vnt");
    l.Kiekis = qty;
    l.Kaina = price;
    l.Suma = qty * price;
    l.SumLt = l.Suma;
    l.Pvm = vat;
    return l;
}

// Each line has code 1 and price 10, so three lines give net 30.00, VAT 6.30 and gross 36.30. With
// 0 lines there is no VAT slot and the totals are 0. Lines appended afterwards do not update them,
// so a test that reads totals or the VAT block must set those fields too.
InvoicePrintData lyData(int lines, int layout = 0) {
    InvoicePrintData d;
    d.layout = layout;
    d.positions = DefaultPositions(layout);
    d.titleNumber = QStringLiteral("AB 12");
    d.numberText = QStringLiteral("12");
    d.invoiceNumber = 12;
    d.dateText = QStringLiteral("2024 m. kovo 5 d.");
    d.companyName = QStringLiteral("UAB Bandymas");
    d.buyerName = QStringLiteral("UAB Pirkėjas");
    d.baseSymbol = QStringLiteral("EUR");
    d.invoiceSymbol = QStringLiteral("EUR");
    // Codes 1 and 2 add their rate to the price; code 3 has its 21 in the last field, as a rate
    // already contained in the price.
    d.vatCodes.insert(1, {1, QString(), 21, 0});
    d.vatCodes.insert(2, {2, QString(), 9, 0});
    d.vatCodes.insert(3, {3, QString(), 0, 21});
    for (int i = 1; i <= lines; ++i) d.lines << lyLine(i);
    double net = 0;
    for (const auto &l : d.lines) net += l.Suma;
    if (lines > 0) d.vatSlots << VatSlot{1, QString(), 21, net, net * 0.21};
    d.vat = net * 0.21;
    d.gross = net + d.vat;
    d.baseNet = net;
    d.baseVat = d.vat;
    d.grandTotal = d.gross;
    d.payment.payment = QStringLiteral("Mokėjimo sąlygos:     ");
    return d;
}

Drawn lyDraw(const InvoicePrintData &d) {
    Drawn r;
    FixedCanvas canvas(r.pages);
    r.g = MakeGeometry(kWidth, kLh, d.positions);
    // The first page is opened here and the callback opens the later ones, so an invoice that fits
    // on one page never calls it.
    r.pages.beginPage();
    DrawInvoice(canvas, r.g, d, QStringLiteral("Serif"), 42, 2, [&] { r.pages.beginPage(); });
    return r;
}

// ---------------------------------------------------------------- pure parts

TEST(InvoiceLayout, PositionsAndOverrides) {
    const LayoutPositions a = DefaultPositions(0), b = DefaultPositions(3);
    EXPECT_EQ(a[3], 135);
    EXPECT_EQ(a[14], 10);
    EXPECT_EQ(a[15], 0);
    EXPECT_EQ(b[3], 125);
    EXPECT_EQ(b[14], 0);
    EXPECT_EQ(b[15], 152);
    EXPECT_EQ(PositionSection(2), "PARDFAKT");
    EXPECT_EQ(PositionSection(3), "PARDFAKT2");
    LayoutPositions p = DefaultPositions(3);
    // The test for zero comes after the cut to one byte, which is why "256" ends at the default
    // just as "0" does, while 261 − 256 = 5 is taken as a position.
    const QHash<QString, QString> keys{{"E3", "120"}, {"E4", "x"}, {"E5", "0"}, {"E6", "261"}, {"E7", "256"}};
    ApplyPositionOverrides(p, [&](const QString &k) { return keys.value(k); });
    EXPECT_EQ(p[3], 120);
    EXPECT_EQ(p[4], 175);  // not a number: default
    EXPECT_EQ(p[5], 97);   // 0: default
    EXPECT_EQ(p[6], 5);    // kept in one byte
    EXPECT_EQ(p[7], 132);  // 256 is 0 in a byte
}

TEST(InvoiceLayout, OverridesAreReadFromTheLayoutGroupsSection) {
    QTemporaryDir dir;
    const QString pdb = dir.filePath(QStringLiteral("imone.pdb"));
    {
        // The inner scope destroys the IniFile before ReadPositions opens the same path.
        ini::IniFile f(pdb);
        f.writeString(QStringLiteral("PARDFAKT2"), QStringLiteral("E3"), QStringLiteral("120"));
        f.writeString(QStringLiteral("PARDFAKT"), QStringLiteral("E12"), QStringLiteral("abc"));
    }
    // Shop and currency layouts share PARDFAKT2, so one E3 moves both, while the VAT invoice reads
    // PARDFAKT and keeps 135. "abc" is no number, so the waybill keeps its default 167, and an
    // empty path leaves the defaults.
    EXPECT_EQ(ReadPositions(LayoutShop, pdb)[3], 120);
    EXPECT_EQ(ReadPositions(LayoutCurrency, pdb)[3], 120);
    EXPECT_EQ(ReadPositions(LayoutVatInvoice, pdb)[3], 135);
    EXPECT_EQ(ReadPositions(LayoutWaybill, pdb)[12], 167);
    EXPECT_EQ(ReadPositions(LayoutShop, QString())[3], 125);
}

TEST(InvoiceLayout, Geometry) {
    const PageGeometry g = MakeGeometry(4960, 60, DefaultPositions(0));
    // 4960 / 210 = 23.6 is cut to 23, so positions fall on whole dots. The margin is 15 of these
    // cut units, 345 dots, but the printed width is reckoned from the full paper width.
    EXPECT_EQ(g.unit, 23);
    EXPECT_EQ(g.leftMargin, 15 * 23);
    EXPECT_EQ(g.printedWidth, 4960 - 590);  // 4960 * 25 / 210 = 590.48
}

TEST(InvoiceLayout, BudgetAndPagination) {
    const VatSlot r21{1, QString(), 21, 100, 21}, r0{2, QString(), 0, 100, 0}, r9{3, QString(), 9, 100, 9};
    struct Case {
        int lines;
        QList<VatSlot> vatSlots;
        int budget, shown;
        QList<int> reserved, rows;
        bool totalsAlone;
    };
    // A single code with a rate above 0 needs no VAT block, so 29 lines cost 29 rows. Otherwise
    // the shown slots cost two rows each and the block one more: 3 lines with two slots give 3 + 2
    // × 2 + 1 = 8, with a lone rate of 0 it is 3 + 2 + 1 = 6. An empty invoice still reserves 25
    // rows. A page takes 45 rows, so 60 splits into 45 and 15. 33 reserved rows leave room for the
    // totals below the table; 44 do not, and the totals move to a new page.
    const Case cases[] = {
        {0, {}, 0, 0, {25}, {0}, false},
        {29, {r21}, 29, 0, {29}, {29}, false},
        {44, {r21}, 44, 0, {44}, {44}, true},
        {60, {r21}, 60, 0, {45, 15}, {45, 15}, false},
        {3, {r0}, 6, 1, {6}, {3}, false},
        {3, {r21, r9}, 8, 2, {8}, {3}, false},
        {28, {r21, r9}, 33, 2, {33}, {28}, false},
        {40, {r21, r9}, 45, 2, {45}, {40}, true},
        {90, {r21}, 90, 0, {45, 45}, {45, 45}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lines);
        const LineBudget b = ComputeLineBudget(c.lines, c.vatSlots);
        EXPECT_EQ(b.budget, c.budget);
        EXPECT_EQ(b.shownSlots, c.shown);
        const TablePlan plan = PlanTable(c.lines, b.budget);
        QList<int> reserved, rows;
        // The comma keeps both appends inside the loop body without braces.
        for (const TablePage &p : plan.pages) reserved << p.reserved, rows << p.rows;
        EXPECT_EQ(reserved, c.reserved);
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(plan.totalsOnNewPage, c.totalsAlone);
    }
}

TEST(InvoiceLayout, BuyerNameSplit) {
    // 38 characters still stay in one piece. At 39 the cut goes back to the last space, which
    // stays with the first part: 36 + 3 characters, so the two parts joined give the whole name
    // back.
    const QString n38 = QStringLiteral("UAB Labai ilgas pavadinimas pirkėjo 38");
    ASSERT_EQ(n38.size(), 38);
    EXPECT_EQ(SplitBuyerName(n38).second, QString());
    const QString n39 = n38 + QStringLiteral("x");
    const auto s = SplitBuyerName(n39);
    EXPECT_EQ(s.first, QStringLiteral("UAB Labai ilgas pavadinimas pirkėjo "));  // cut at a word
    EXPECT_EQ(s.second, QStringLiteral("38x"));
    EXPECT_FALSE(s.second.isEmpty());
}

// ---------------------------------------------------------------- pages

TEST(InvoicePages, OneRateGivesNoVatBlockAndTheRateCaption) {
    const Drawn r = lyDraw(lyData(3));
    ASSERT_EQ(r.pages.pageCount(), 1);
    EXPECT_FALSE(r.has(0, "PVM suma"));
    EXPECT_TRUE(r.has(0, "PVM (21.00%)"));
    // The caption starts two units to the right of the border at position 3.
    EXPECT_EQ(r.unitOf(0, "PVM (21.00%)"), 135 + 2);
}

TEST(InvoicePages, TwoCodesGiveTheBlockAndThePlainCaption) {
    InvoicePrintData d = lyData(2);
    d.lines[1].Pvm = 2;
    // A slot without a name prints the standard sentence with its rate, a named one prints its
    // name. Two rates leave no single rate for the totals caption, so that becomes a bare "PVM",
    // on the same line as the payment terms.
    d.vatSlots = {VatSlot{1, QString(), 21, 10, 2.1}, VatSlot{2, QStringLiteral("Lengvatinis"), 9, 10, 0.9}};
    const Drawn r = lyDraw(d);
    EXPECT_TRUE(r.has(0, "Prekių, paslaugų suma,apmokestinama 21.00% PVM tarifu "));
    EXPECT_TRUE(r.has(0, "Lengvatinis"));
    int vatRows = 0;
    // Adds 0 or 1 for each item. The whole text is compared, trailing space included, so longer
    // texts with the same beginning do not count.
    for (const auto &i : r.pages.page(0)) vatRows += i.text == "PVM suma ";
    EXPECT_EQ(vatRows, 2);
    EXPECT_TRUE(r.onLine(0, r.lineOf(0, "Papildoma")).size() > 0);
    const int vatLine = r.lineOf(0, "Mokėjimo");
    EXPECT_TRUE(r.onLine(0, vatLine).contains("PVM"));
}

TEST(InvoicePages, NoLinesGiveTwentyFiveEmptyRowsAndTheFixedRate) {
    InvoicePrintData d = lyData(0);
    d.zeroVatRow = true;
    const Drawn r = lyDraw(d);
    const int heading = r.lineOf(0, "Pavadinimas (prekės");
    // The table rows start two lines under the captions; 25 rows, a rule, then the totals.
    EXPECT_EQ(r.lineOf(0, "Papildoma informacija"), heading + 2 + 25 + 1);
    // There is no slot to take a rate from, yet the caption still names 21.00% and the amount
    // prints as 0.00.
    EXPECT_TRUE(r.has(0, "PVM (21.00%)"));
    EXPECT_FALSE(r.has(0, "PVM suma"));
    EXPECT_TRUE(r.onLine(0, r.lineOf(0, "PVM (21.00%)")).contains("0.00"));
}

TEST(InvoicePages, FortyFourLinesPutTheTotalsOnPageTwo) {
    const Drawn r = lyDraw(lyData(44));
    ASSERT_EQ(r.pages.pageCount(), 2);
    EXPECT_TRUE(r.has(0, "Prekė 44"));
    EXPECT_FALSE(r.has(0, "Papildoma informacija"));
    EXPECT_EQ(r.lineOf(1, "PVM SĄSKAITA - FAKTŪRA Serija  AB 12 - tęsinys.       Lapas 2"), 10);
    EXPECT_EQ(r.lineOf(1, "Papildoma informacija"), 13);

    const Drawn s = lyDraw(lyData(29));
    EXPECT_EQ(s.pages.pageCount(), 1);
    EXPECT_TRUE(s.has(0, "Papildoma informacija"));
}

TEST(InvoicePages, SixtyLinesBreakAfterFortyFive) {
    const Drawn r = lyDraw(lyData(60));
    ASSERT_EQ(r.pages.pageCount(), 2);
    EXPECT_TRUE(r.has(0, "Prekė 45"));
    EXPECT_FALSE(r.has(0, "Prekė 46"));
    EXPECT_EQ(r.lineOf(1, "SĄSKAITA - FAKTŪRA Nr.  12 - tęsinys.       Lapas 2"), 2);
    EXPECT_EQ(r.lineOf(1, "Pavadinimas (prekės"), 5);  // heading rule at line 4, captions under it
    // Rows begin three lines under the heading's rule, 4 + 3 = 7, so row 60, the fifteenth on this
    // page, stands at 7 + 14 = 21.
    EXPECT_EQ(r.lineOf(1, "Prekė 46"), 7);
    EXPECT_EQ(r.lineOf(1, "Prekė 60"), 21);
    // The heading's top rule at line 4; the unit-column borders end at row 15 of this page.
    bool topRule = false, unitBorder = false;
    const int unitX = r.g.leftMargin + 95 * r.g.unit;
    for (const auto &i : r.pages.page(1)) {
        if (i.kind != core::PageItem::Kind::Line) continue;
        if (i.rect.top() == 4 * kLh && i.rect.bottom() == 4 * kLh) topRule = true;
        if (i.rect.left() == unitX && i.rect.right() == unitX)
            unitBorder = i.rect.top() == 4 * kLh && i.rect.bottom() == (4 + 3 + 15) * kLh + 2;
    }
    EXPECT_TRUE(topRule);
    EXPECT_TRUE(unitBorder);
    EXPECT_TRUE(r.has(1, "Papildoma informacija"));
}

TEST(InvoicePages, ShortBlankMovesTheBlocksUp) {
    InvoicePrintData d = lyData(2);
    const Drawn full = lyDraw(d);
    d.fullBlank = false;
    const Drawn shortBlank = lyDraw(d);
    EXPECT_EQ(full.unitOf(0, "2024 m."), 75);
    EXPECT_EQ(shortBlank.unitOf(0, "2024 m."), 15);
    // Compared with the full blank and not with fixed lines, so only the shifts matter: one line
    // for the seller's block, two for the table. The two frames of the full blank disappear.
    EXPECT_EQ(shortBlank.lineOf(0, "Pardavėjas:"), full.lineOf(0, "Pardavėjas:") - 1);
    EXPECT_EQ(shortBlank.lineOf(0, "Pavadinimas (prekės"), full.lineOf(0, "Pavadinimas (prekės") - 2);
    int frames = 0;
    for (const auto &i : full.pages.page(0)) frames += i.kind == core::PageItem::Kind::Rect;
    EXPECT_EQ(frames, 2);
    for (const auto &i : shortBlank.pages.page(0)) EXPECT_NE(i.kind, core::PageItem::Kind::Rect);
}

TEST(InvoicePages, CoveredAdvancesPrintTheRemainder) {
    InvoicePrintData d = lyData(1);
    d.lines[0].Kaina = d.lines[0].Suma = d.lines[0].SumLt = 100;
    d.vatSlots = {VatSlot{1, QString(), 21, 100, 21}};
    d.gross = 121;
    d.vat = 21;
    // The texts come from MakePaymentTexts, so the drawing is checked with the wording it really
    // gets: 121 − 100 = 21.00 left to pay.
    PaymentTextInput in;
    in.termText = QStringLiteral("N");
    in.covered = 100;
    in.gross = 121;
    in.baseSymbol = QStringLiteral("EUR");
    d.payment = MakePaymentTexts(in);
    const Drawn r = lyDraw(d);
    EXPECT_TRUE(r.has(0, "Atskaitant iš sumokėto avanso,mokama suma mažinama 100.00 EUR"));
    const auto note = r.text(0, "Liko sumokėti pagal šią faktūrą: 21.00 EUR");
    ASSERT_TRUE(note.has_value());
    EXPECT_TRUE(note->bold);
}

TEST(InvoicePages, SecondCopyStartsAgainAtTheStartLine) {
    InvoicePrintData d = lyData(2);
    d.copies = 2;
    d.startLine = 4;
    // Each copy of this short invoice takes its own page and honours startLine; the equal item
    // counts show that the second lacks nothing.
    const Drawn r = lyDraw(d);
    ASSERT_EQ(r.pages.pageCount(), 2);
    EXPECT_EQ(r.lineOf(0, "PVM SĄSKAITA - FAKTŪRA Serija  AB 12"), 4);
    EXPECT_EQ(r.lineOf(1, "PVM SĄSKAITA - FAKTŪRA Serija  AB 12"), 4);
    EXPECT_EQ(r.pages.page(0).size(), r.pages.page(1).size());
    // With no copies nothing is drawn, but page 0 exists because lyDraw opened it, so it can be
    // read and is empty.
    d.copies = 0;
    EXPECT_TRUE(lyDraw(d).pages.page(0).isEmpty());
}

TEST(InvoicePages, ShopLayoutPricesWithAndWithoutVat) {
    InvoicePrintData d = lyData(0, LayoutShop);
    // Two ways to the same cells. Code 3 contains its VAT: 12.10 / 1.21 = 10.00 and 121.00 / 1.21
    // = 100.00. Code 1 adds it: 10 × 1.21 = 12.10, and the sum stays 100.00.
    d.lines << lyLine(1, 3, 10, 12.10);
    d.lines << lyLine(2, 1, 10, 10);  // VAT added to the price
    const Drawn r = lyDraw(d);
    const int row = r.lineOf(0, "Prekė 1");
    EXPECT_EQ(r.onLine(0, row), (QStringList{"Prekė 1", "vnt", "10.00", "12.10", "10.00", "100.00"}));
    const int row2 = r.lineOf(0, "Prekė 2");
    EXPECT_EQ(r.onLine(0, row2), (QStringList{"Prekė 2", "vnt", "10.00", "12.10", "10.00", "100.00"}));
    const int caps = r.lineOf(0, "Pavadinimas (prekės");
    EXPECT_EQ(r.unitOf(0, "K.su PVM"), 132);
    EXPECT_EQ(r.unitOf(0, "K.be PVM"), 154);
    EXPECT_EQ(r.lineOf(0, "K.be PVM"), caps);
    // the price with VAT at 11, without at 15 + 2
    for (const auto &i : r.pages.page(0)) {
        if (i.rect.y() == row * kLh && i.text.trimmed() == "12.10") {
            EXPECT_EQ(i.rect.x(), r.g.leftMargin + 132 * r.g.unit);
        }
        // "10.00" stands twice in this row, as quantity and as price; x beyond 140 units picks the
        // price. The loop passes if no text matches, so it relies on the cell comparison above to
        // prove that both are there.
        if (i.rect.y() == row * kLh && i.text.trimmed() == "10.00" && i.rect.x() > r.g.leftMargin + 140 * r.g.unit) {
            EXPECT_EQ(i.rect.x(), r.g.leftMargin + 154 * r.g.unit);
        }
    }
}

TEST(InvoicePages, LineCells) {
    struct Case {
        const char *name;
        int layout;
        int vat;
        double qty, price, proc, sum;
        QStringList cells;
    };
    // With code 3 in layout 3, 25 less 10 % is 22.50, without VAT 22.50 / 1.21 = 18.60, and the
    // sum 90 / 1.21 = 74.38. Layout 0 prints the price before the discount and the sum as stored.
    // Code 42 is unknown, so no VAT comes off and 22.50 fills both price columns. Quantity 0
    // leaves the number cells out, except a sum other than 0, but layout 4 prints zeros.
    const Case cases[] = {
        {"quantity 0 with a sum", 0, 1, 0, 0, 0, 5, {"Prekė 1", "vnt", "5.00"}},
        {"quantity 0 without a sum", 0, 1, 0, 0, 0, 0, {"Prekė 1", "vnt"}},
        {"discount, VAT in the price", 3, 3, 4, 25, -10, 90, {"Prekė 1", "vnt", "4.00", "22.50", "18.60", "74.38"}},
        {"discount, other layout", 0, 3, 4, 25, -10, 90, {"Prekė 1", "vnt", "4.00", "25.00", "90.00"}},
        {"unknown code in layout 3", 3, 42, 4, 25, -10, 90, {"Prekė 1", "vnt", "4.00", "22.50", "22.50", "90.00"}},
        {"quantity 0 in layout 4", 4, 1, 0, 0, 0, 0, {"Prekė 1", "vnt", "0.00", "0.00"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        InvoicePrintData d = lyData(0, c.layout);
        InvoicePrintLine l = lyLine(1, c.vat, c.qty, c.price);
        l.Proc = c.proc;
        // lyLine made the sum 4 × 25 = 100, without the discount, so the case's own sum replaces
        // it.
        l.Suma = l.SumLt = c.sum;
        d.lines << l;
        const Drawn r = lyDraw(d);
        EXPECT_EQ(r.onLine(0, r.lineOf(0, "Prekė 1")), c.cells);
    }
}

TEST(InvoicePages, ShopPositionOverrideMovesOnlyItsGroup) {
    const QHash<QString, QString> keys{{"E3", "120"}};
    LayoutPositions shop = DefaultPositions(LayoutShop), plain = DefaultPositions(LayoutVatInvoice);
    ApplyPositionOverrides(shop, [&](const QString &k) { return keys.value(k); });  // PARDFAKT2
    InvoicePrintData d = lyData(1, LayoutShop);
    // Has to be set before lyDraw, which derives the geometry from these positions. The border
    // then stands at 120 and the caption two units further, at 122.
    d.positions = shop;
    const Drawn r = lyDraw(d);
    const int x = r.g.leftMargin + 120 * r.g.unit;
    bool border = false;
    for (const auto &i : r.pages.page(0))
        border |= i.kind == core::PageItem::Kind::Line && i.rect.left() == x && i.rect.right() == x;
    EXPECT_TRUE(border);
    EXPECT_EQ(r.unitOf(0, "Iš viso"), 122);
    EXPECT_EQ(plain[3], 135);
}

TEST(InvoicePages, CurrencyLayoutsPrintBothAmountsAndSurviveRateZero) {
    InvoicePrintData d = lyData(0, LayoutVatCurrency);
    d.baseCurrency = false;
    d.invoiceSymbol = QStringLiteral("USD");
    d.lines << lyLine(1, 1, 2, 50);
    // One line in two currencies: 2 × 50 = 100 USD, and 200 in the base currency at rate 2. lyData
    // was given no lines, so slots and totals are filled by hand to match.
    d.lines[0].SumLt = 200;
    d.vatSlots = {VatSlot{1, QString(), 21, 200, 42}, VatSlot{2, QString(), 9, 0, 0}};
    d.rate = 2;
    d.gross = 121;
    d.vat = 21;
    d.baseNet = 200;
    d.baseVat = 42;
    d.grandTotal = 242;
    const Drawn r = lyDraw(d);
    EXPECT_TRUE(r.has(0, "Suma (USD)"));
    EXPECT_TRUE(r.has(0, "Suma,EUR"));
    const QStringList row = r.onLine(0, r.lineOf(0, "Prekė 1"));
    EXPECT_TRUE(row.contains("100.00") && row.contains("200.00"));
    EXPECT_TRUE(r.onLine(0, r.lineOf(0, "Prekių, paslaugų")).contains("100.00"));
    EXPECT_TRUE(r.onLine(0, r.lineOf(0, "Mokama suma")).contains("242.00"));
    // The net in the invoice's currency is the base amount divided by the rate, 200 / 2 = 100.00.
    // Taking 0 as 1 avoids a division by zero and prints 200.00.
    d.rate = 0;  // counts as 1
    const Drawn z = lyDraw(d);
    EXPECT_TRUE(z.onLine(0, z.lineOf(0, "Prekių, paslaugų")).contains("200.00"));
}

TEST(InvoicePages, WaybillBlockAndFooterOverrides) {
    InvoicePrintData d = lyData(1, LayoutWaybill);
    d.carrier = QStringLiteral("UAB Vežėjas");
    d.sellerFooter = QStringList{"S1", "S2", "S3", "S4", "S5"};
    d.buyerFooter = QStringList{"B1", "B2", "B3", "B4", "B5"};
    d.ourPerson = QStringLiteral("Jonas");
    const Drawn r = lyDraw(d);
    EXPECT_TRUE(r.has(0, "Vežėjas:"));
    EXPECT_EQ(r.lineOf(0, "UAB Vežėjas"), r.lineOf(0, "Vežėjas:"));
    EXPECT_FALSE(r.has(0, "S3"));
    // Our person's name replaces the seller's third footer line: S3 is not printed, and the name
    // stands level with B3, directly under S2.
    EXPECT_EQ(r.lineOf(0, "Jonas"), r.lineOf(0, "B3"));
    EXPECT_EQ(r.lineOf(0, "S2") + 1, r.lineOf(0, "Jonas"));
}

}  // namespace
