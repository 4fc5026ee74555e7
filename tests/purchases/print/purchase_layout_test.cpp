// The purchase invoice and cash expense order drawn on the canvas:
// positions, geometry, pagination, the totals block and the order,
// compared on a recording canvas with fixed metrics.
#include "core/page_description.h"
#include "platform/ini/ini_file.h"
#include "printforms/elements.h"
#include "purchases/invoice/invoice_layout.h"
#include "support/page_canvas.h"

#include <QHash>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

using namespace purchases;

namespace {

// Draws a purchase invoice, a cash expense order or both into a list of page items and checks the
// texts, their places and the rules. plData() makes the input, and plDraw() builds the geometry
// from it, opens the first page and runs DrawPurchaseInvoice. Drawn keeps the pages together with
// the geometry, so that dots can be turned back into the line numbers and millimetres in which the
// tests state places. Tests change the print data before plDraw(), as nothing is drawn again
// afterwards.
constexpr int kLh = 50;       // line height in dots
constexpr int kWidth = 2100;  // 10 dots a millimetre
constexpr int kHeight = 3000; // 60 lines: half a page is 30

// Replaces real font metrics with a fixed line height, so that positions do not depend on the
// fonts of the machine. Of the font itself only boldness is recorded.
class FixedCanvas : public testsupport::PageCanvas {
public:
    explicit FixedCanvas(core::PageDescription &out) : PageCanvas(out, kLh, true) {}
    void setFont(const printforms::ElementFont &f, int) override { bold_ = f.style & printforms::StyleBold; }
    void drawText(int x, int y, const QString &t) override {
        // The bold state of the last setFont holds for all texts that follow, so it is stamped on
        // each item as it is added.
        core::PageItem i = textItem(x, y, t);
        i.bold = bold_;
        pages_.add(i);
    }

private:
    bool bold_ = false;
};

struct Drawn {
    core::PageDescription pages;
    PurchasePageGeometry g;

    // Returns the first match in the order of the page's items, so the prefix must be long enough
    // to tell texts apart: "UAB" alone fits both the buyer and the supplier.
    std::optional<core::PageItem> text(int page, const QString &prefix) const {
        for (const core::PageItem &i : pages.page(page))
            if (i.kind == core::PageItem::Kind::Text && i.text.startsWith(prefix)) return i;
        return std::nullopt;
    }
    int lineOf(int page, const QString &prefix) const {
        const auto i = text(page, prefix);
        return i ? i->rect.y() / kLh : -1;
    }
    // Measured from the left margin, not from the page edge, so results compare directly with the
    // position table: with 10 dots a millimetre and a margin of 150, x = 1120 gives (1120 - 150) /
    // 10 = 97.
    int mmOf(int page, const QString &prefix) const {
        const auto i = text(page, prefix);
        return i ? (i->rect.x() - g.leftMargin) / g.mm : -1;
    }
    bool has(int page, const QString &prefix) const { return text(page, prefix).has_value(); }
    // The text item whose trimmed text is t.
    std::optional<core::PageItem> exact(int page, const QString &t) const {
        // Amounts are drawn with blanks in front, so a search by prefix would miss them; here the
        // trimmed text is compared whole.
        for (const core::PageItem &i : pages.page(page))
            if (i.kind == core::PageItem::Kind::Text && i.text.trimmed() == t) return i;
        return std::nullopt;
    }
    // Takes only texts whose top is exactly the top of the line, in the order of the page's items.
    // Comparing the whole list therefore also proves that nothing else stands on that line.
    QStringList onLine(int page, int line) const {
        QStringList out;
        for (const core::PageItem &i : pages.page(page))
            if (i.kind == core::PageItem::Kind::Text && i.rect.y() == line * kLh) out << i.text.trimmed();
        return out;
    }
    // Horizontal lines of the page at y.
    int hlinesAt(int page, int y) const {
        int n = 0;
        for (const core::PageItem &i : pages.page(page))
            if (i.kind == core::PageItem::Kind::Line && i.rect.top() == y && i.rect.bottom() == y) ++n;
        return n;
    }
};

PurchasePrintLine plLine(int n, double qty = 2, double cost = 3.5) {
    PurchasePrintLine l;
    l.name = QStringLiteral("Prekė %1").arg(n);
    l.unit = QStringLiteral("vnt");
    l.quantity = qty;
    l.unitCost = cost;
    l.sum = qty * cost;
    return l;
}

PurchasePrintData plData(int lines) {
    PurchasePrintData d;
    d.positions = DefaultPurchasePositions();
    d.number = QStringLiteral("15");
    d.dateText = QStringLiteral("2024 m. kovo 1 d.");
    d.invoiceDate = QStringLiteral("2024.03.01");
    d.companyHeading = QStringLiteral("UAB Bandymas - 123456789");
    // Longer than 35 characters on purpose of the checks: the invoice head cuts the name, while
    // the cash order shows it in full.
    d.supplierName = QStringLiteral("UAB Tiekėjas su labai ilgu pavadinimu, kuris netelpa");
    d.supplierInvoice = QStringLiteral("TK-77");
    d.paymentText = PurchasePaymentText(QStringLiteral("N"), false, QStringLiteral("2024.03.31"));
    d.currencySign = QStringLiteral("EUR");
    for (int i = 1; i <= lines; ++i) d.lines << plLine(i);
    // Holds for the default line of 2 * 3.5 = 7.00: two lines give net 14.00, VAT 2.94 and 16.94
    // to pay. Lines added by a test afterwards do not change these totals.
    d.net = 7.0 * lines;
    d.vat = d.net * 0.21;
    d.orderAmount = d.net + d.vat;
    d.orderNumber = 15;
    d.baseSign = QStringLiteral("EUR");
    d.baseCents = QStringLiteral("ct");
    d.baseWord = QStringLiteral(" eurai");
    return d;
}

Drawn plDraw(const PurchasePrintData &d) {
    Drawn r;
    // The canvas gets r.pages by reference, so the items it draws land in the result that is
    // returned.
    FixedCanvas canvas(r.pages);
    r.g = MakePurchaseGeometry(kWidth, kHeight, kLh, d.positions);
    r.pages.beginPage();
    // The first page is opened above by the caller; the drawing asks for each further page through
    // the callback.
    DrawPurchaseInvoice(canvas, r.g, d, QStringLiteral("Serif"), 42, 2, [&] { r.pages.beginPage(); });
    return r;
}

}  // namespace

TEST(PurchaseLayout, PositionsKeepTheirDefaultsForMissingErrorTextAndZero) {
    const PurchasePositions def = DefaultPurchasePositions();
    // Entry 0 is a filler, so that the index equals the number in the keys E1 to E14.
    const int expected[] = {0, 95, 110, 135, 165, 97, 115, 137, 170, 97, 112, 139, 165, 15, 10};
    for (int k = 1; k <= 14; ++k) EXPECT_EQ(def[k], expected[k]) << k;
    struct Case {
        QString text;
        int result;
    };
    // Zero counts as no value and keeps the default, so a position cannot be set to 0 this way.
    // Blanks around a number are ignored.
    const Case cases[] = {{"20", 20}, {"", 15}, {"ERROR", 15}, {"abc", 15}, {"0", 15}, {" 25 ", 25}};
    for (const Case &c : cases) {
        PurchasePositions p = DefaultPurchasePositions();
        ApplyPurchasePositionOverrides(p, [&](const QString &k) { return k == "E13" ? c.text : QString(); });
        EXPECT_EQ(p[13], c.result) << c.text.toStdString();
    }
}

TEST(PurchaseLayout, PositionsAreReadFromThePardfaktSection) {
    QTemporaryDir dir;
    const QString pdb = dir.filePath(QStringLiteral("imone.pdb"));
    {
        ini::IniFile f(pdb);
        f.writeString(QStringLiteral("PARDFAKT"), QStringLiteral("E13"), QStringLiteral("20"));
        f.writeString(QStringLiteral("PARDFAKT"), QStringLiteral("E5"), QStringLiteral("abc"));
        // A section whose name merely begins the same must not be read: E1 has to stay 95 and not
        // become 50.
        f.writeString(QStringLiteral("PARDFAKT2"), QStringLiteral("E1"), QStringLiteral("50"));
    }
    // The block above has destroyed the writing IniFile before the file is read here.
    const PurchasePositions p = ReadPurchasePositions(pdb);
    EXPECT_EQ(p[13], 20);
    EXPECT_EQ(p[5], 97);
    EXPECT_EQ(p[1], 95);
    EXPECT_EQ(ReadPurchasePositions(QString())[13], 15);
}

TEST(PurchaseLayout, Geometry) {
    const PurchasePageGeometry g = MakePurchaseGeometry(4960, 7000, 60, DefaultPurchasePositions());
    // A page of 4960 dots over 210 mm has 23.6 dots a millimetre, cut to 23. The left margin is
    // counted in these whole dots, 15 * 23 = 345.
    EXPECT_EQ(g.mm, 23);
    EXPECT_EQ(g.leftMargin, 15 * 23);
    // The two margins, 15 + 10 = 25 mm, are taken off by the exact ratio and not as 25 * 23 = 575,
    // so the order of multiplying and dividing matters.
    EXPECT_EQ(g.width, 4960 - 590);  // 4960 * 25 / 210 = 590.48
    // Whole lines at both steps: 7000 / 60 gives 116, and half of that is 58.
    EXPECT_EQ(g.halfPage, (7000 / 60) / 2);
}

TEST(PurchaseLayout, PaymentTexts) {
    // For K the flag does not matter: it is true here and false in the cash order test, with the
    // same text. For N it chooses between the advance and the due date.
    EXPECT_EQ(PurchasePaymentText("K", true, "2024.03.31"), QStringLiteral("Apmokėta grynais per kasą."));
    EXPECT_EQ(PurchasePaymentText("N", true, "2024.03.31"), QStringLiteral("Apmokėta avansu."));
    EXPECT_EQ(PurchasePaymentText("N", false, "2024.03.31"), QStringLiteral("Apmokėti iki 2024.03.31"));
}

TEST(PurchaseLayout, HeadPartiesAndTableHead) {
    const Drawn r = plDraw(plData(2));
    ASSERT_EQ(r.pages.pageCount(), 1);
    const auto title = r.text(0, "PIRKIMO SĄSKAITA - FAKTŪRA Nr.  15");
    ASSERT_TRUE(title);
    EXPECT_TRUE(title->bold);
    EXPECT_EQ(r.lineOf(0, "PIRKIMO"), 1);
    EXPECT_EQ(r.mmOf(0, "PIRKIMO"), 50);
    EXPECT_EQ(r.lineOf(0, "2024 m. kovo"), 2);
    EXPECT_EQ(r.mmOf(0, "2024 m. kovo"), 70);
    EXPECT_EQ(r.lineOf(0, "Pirkėjas:"), 4);
    EXPECT_TRUE(r.text(0, "Pirkėjas:")->bold);
    EXPECT_EQ(r.mmOf(0, "UAB Bandymas"), 30);
    EXPECT_EQ(r.lineOf(0, "Tiekėjas:"), 5);
    EXPECT_EQ(r.text(0, "UAB Tiekėjas")->text.size(), 35);  // the first 35 characters
    EXPECT_EQ(r.onLine(0, 6), QStringList{"Tiekėjo faktūros Nr.:   TK-77"});
    // The frame at line 8, the titles at 9, the rule at 10, goods from 11.
    EXPECT_EQ(r.hlinesAt(0, 8 * kLh), 1);
    EXPECT_EQ(r.lineOf(0, "Pavadinimas (prekės"), 9);
    EXPECT_EQ(r.mmOf(0, "Pavadinimas (prekės"), 5);
    // The last four column titles stand at E5 to E8 of the default positions: 97, 115, 137 and
    // 170.
    EXPECT_EQ(r.mmOf(0, "M.vnt."), 97);
    EXPECT_EQ(r.mmOf(0, "Kiekis"), 115);
    EXPECT_EQ(r.text(0, "Kaina (")->text, QStringLiteral("Kaina (EUR)"));
    EXPECT_EQ(r.mmOf(0, "Kaina ("), 137);
    EXPECT_EQ(r.mmOf(0, "Suma (EUR)"), 170);
    EXPECT_EQ(r.hlinesAt(0, 10 * kLh + 2), 1);
    EXPECT_EQ(r.lineOf(0, "Prekė 1"), 11);
    EXPECT_EQ(r.onLine(0, 11), (QStringList{"Prekė 1", "vnt", "2.00", "3.50", "7.00"}));
    // Six vertical rules 3 + 2 lines high.
    int verticals = 0;
    // With two goods lines they run from 8 * 50 = 400 to 13 * 50 + 2 = 652, which is also the y of
    // the rule closing the table.
    for (const core::PageItem &i : r.pages.page(0))
        if (i.kind == core::PageItem::Kind::Line && i.rect.left() == i.rect.right() && i.rect.top() == 8 * kLh &&
            i.rect.bottom() == 13 * kLh + 2)
            ++verticals;
    EXPECT_EQ(verticals, 6);
}

TEST(PurchaseLayout, ZeroQuantityAndTinySums) {
    PurchasePrintData d = plData(0);
    d.lines << plLine(1, 0, 3.5) << plLine(2, 1, 0.009);
    // plLine made this sum 0 * 3.5 = 0. Set to 5, it shows that a line without quantity drops
    // quantity and price but still prints its sum.
    d.lines[0].sum = 5;
    const Drawn r = plDraw(d);
    EXPECT_EQ(r.onLine(0, 11), (QStringList{"Prekė 1", "vnt", "5.00"}));
    // Price and sum are both 0.009, yet only one of them is printed, as 0.01: the line has four
    // texts instead of five.
    EXPECT_EQ(r.onLine(0, 12), (QStringList{"Prekė 2", "vnt", "1.00", "0.01"}));
}

TEST(PurchaseLayout, FortyFiveLinesFillPageOneTheFortySixthStartsPageTwo) {
    {
        const Drawn r = plDraw(plData(45));
        EXPECT_EQ(r.lineOf(0, "Prekė 45"), 55);
        // 45 lines on the last page push the totals to page 2 at line 10.
        ASSERT_EQ(r.pages.pageCount(), 2);
        EXPECT_EQ(r.lineOf(1, "PIRKIMO SĄSKAITA - FAKTŪRA Nr.  15 - tęsinys.       Lapas 2"), 10);
        EXPECT_EQ(r.mmOf(1, "PIRKIMO"), 35);
        EXPECT_FALSE(r.has(1, "Prekė"));
        EXPECT_EQ(r.lineOf(1, "Papildoma informacija"), 13);
    }
    {
        const Drawn r = plDraw(plData(46));
        ASSERT_EQ(r.pages.pageCount(), 2);
        EXPECT_FALSE(r.has(0, "Prekė 46"));
        const auto cont = r.text(1, "PIRKIMO SĄSKAITA - FAKTŪRA Nr.  15 - tęsinys.");
        ASSERT_TRUE(cont);
        EXPECT_TRUE(cont->text.endsWith(QStringLiteral("Lapas 2")));
        EXPECT_TRUE(cont->bold);
        EXPECT_EQ(r.lineOf(1, "PIRKIMO"), 2);
        EXPECT_EQ(r.lineOf(1, "Pavadinimas (prekės"), 5);
        EXPECT_EQ(r.lineOf(1, "Prekė 46"), 7);
        // One line on page 2: the totals follow on it.
        EXPECT_EQ(r.lineOf(1, "Papildoma informacija"), 9);
    }
}

TEST(PurchaseLayout, TotalsStayOnTheLastPageBelowThirtyLines) {
    {
        const Drawn r = plDraw(plData(29));
        ASSERT_EQ(r.pages.pageCount(), 1);
        EXPECT_EQ(r.lineOf(0, "Papildoma informacija"), 11 + 29 + 1);
    }
    {
        const Drawn r = plDraw(plData(30));
        ASSERT_EQ(r.pages.pageCount(), 2);
        EXPECT_EQ(r.lineOf(1, "PIRKIMO"), 10);
        EXPECT_TRUE(r.text(1, "PIRKIMO")->text.endsWith("Lapas 2"));
    }
    {
        // 45 + 30: page 2 holds 30 lines, the totals go to page 3.
        const Drawn r = plDraw(plData(75));
        ASSERT_EQ(r.pages.pageCount(), 3);
        EXPECT_TRUE(r.text(2, "PIRKIMO")->text.endsWith("Lapas 3"));
    }
}

TEST(PurchaseLayout, TotalsBlock) {
    PurchasePrintData d = plData(2);  // net 14.00, VAT 2.94
    const Drawn r = plDraw(d);
    const int top = 13;  // the line after the last goods line
    EXPECT_EQ(r.hlinesAt(0, top * kLh + 2), 1);
    EXPECT_EQ(r.onLine(0, top + 1), (QStringList{"Papildoma informacija", "Iš viso", "14.00"}));
    EXPECT_EQ(r.mmOf(0, "Papildoma informacija"), 30);
    EXPECT_EQ(r.mmOf(0, "Iš viso"), 132);
    // This x is where the leading blanks begin, so the digits themselves appear further to the
    // right.
    EXPECT_EQ(r.exact(0, "14.00")->rect.x(), r.g.leftMargin + 165 * r.g.mm);
    EXPECT_EQ(r.exact(0, "14.00")->text, QString(10, u' ') + QStringLiteral("14.00"));  // padded to 10
    EXPECT_EQ(r.onLine(0, top + 2), (QStringList{"Mokėjimo sąlygos:     Apmokėti iki 2024.03.31", "PVM", "2.94"}));
    EXPECT_EQ(r.mmOf(0, "PVM"), 139);
    EXPECT_EQ(r.onLine(0, top + 3), (QStringList{"Mokama suma", "16.94"}));
    EXPECT_EQ(r.hlinesAt(0, (top + 5) * kLh + 2), 1);
    EXPECT_EQ(r.lineOf(0, "Atsakingas už pirkimą  ____"), top + 6);
    // No VAT, no net: only the captions.
    d.vat = 0;
    d.net = 0;
    // orderAmount is still 16.94 here, so the missing figure beside "Mokama suma" shows that the
    // invoice works it out from net and VAT.
    const Drawn z = plDraw(d);
    EXPECT_EQ(z.onLine(0, top + 1), (QStringList{"Papildoma informacija", "Iš viso"}));
    EXPECT_EQ(z.onLine(0, top + 3), QStringList{"Mokama suma"});
}

TEST(PurchaseLayout, AnInvoiceWithoutLinesHasAFrameOfTwentyFiveLines) {
    const Drawn r = plDraw(plData(0));
    EXPECT_EQ(r.lineOf(0, "Pavadinimas (prekės"), 9);
    EXPECT_EQ(r.lineOf(0, "Papildoma informacija"), 11 + 25 + 1);
}

TEST(PurchaseLayout, LeftMarginTwentyMovesEverythingFiveMillimetresRight) {
    PurchasePrintData d = plData(3);
    const Drawn a = plDraw(d);
    d.positions[13] = 20;
    const Drawn b = plDraw(d);
    // The loop below walks both pages by one index, so they must hold the same number of items.
    ASSERT_EQ(a.pages.page(0).size(), b.pages.page(0).size());
    // The right margin E14 stays: only the rules' right ends keep their place.
    const int rightEnd = a.g.leftMargin + a.g.width;
    EXPECT_EQ(b.g.leftMargin + b.g.width, rightEnd);
    for (int i = 0; i < a.pages.page(0).size(); ++i) {
        const core::PageItem &x = a.pages.page(0).at(i), &y = b.pages.page(0).at(i);
        EXPECT_EQ(y.rect.top(), x.rect.top()) << i;
        // A rule that starts at the right end belongs to the fixed right margin and stays;
        // everything else moves by 50 dots.
        if (x.kind == core::PageItem::Kind::Text || x.rect.left() != rightEnd)
            EXPECT_EQ(y.rect.left(), x.rect.left() + 50) << i;
        else
            EXPECT_EQ(y.rect.left(), rightEnd) << i;
    }
}

TEST(PurchaseLayout, CashOrderAfterAShortInvoiceInTheLowerHalf) {
    PurchasePrintData d = plData(2);
    d.paymentText = PurchasePaymentText("K", false, QString());
    // 2 draws the invoice and the order, while 1 further below draws the order alone.
    d.choice = 2;
    // Different from the invoice number 15, so the order title proves which of the two it uses.
    d.orderNumber = 7;
    const Drawn r = plDraw(d);
    ASSERT_EQ(r.pages.pageCount(), 1);
    const int L = 30 + 2;  // half page + 2
    EXPECT_EQ(r.onLine(0, L), QStringList{"UAB Bandymas - 123456789"});
    const auto title = r.text(0, "KASOS IŠLAIDŲ ORDERIS Nr.7");
    ASSERT_TRUE(title);
    EXPECT_TRUE(title->bold);
    EXPECT_EQ(r.lineOf(0, "KASOS"), L + 1);
    EXPECT_EQ(r.mmOf(0, "KASOS"), 50);
    EXPECT_EQ(r.onLine(0, L + 2), QStringList{"2024 m. kovo 1 d."});
    EXPECT_EQ(r.onLine(0, L + 7), (QStringList{"subsąskaita", "šifras", "EUR", "ct", "šifras"}));
    EXPECT_EQ(r.onLine(0, L + 9), QStringList{"16.94"});
    // onLine() trims its texts, so the blanks before the amount and its x are checked on the item
    // itself.
    for (const core::PageItem &i : r.pages.page(0)) {
        if (i.kind != core::PageItem::Kind::Text || i.rect.y() != (L + 9) * kLh) continue;
        EXPECT_EQ(i.text, QStringLiteral("        16.94"));
        EXPECT_EQ(i.rect.x(), r.g.leftMargin + 90 * r.g.mm);
    }
    EXPECT_TRUE(r.text(0, "Išduoti          UAB Tiekėjas su labai ilgu pavadinimu, kuris netelpa"));
    EXPECT_EQ(r.lineOf(0, "Pagrindas     Sąskaita - faktūra Nr.  TK-77    2024.03.01"), L + 15);
    // The words in the base currency.
    EXPECT_EQ(r.onLine(0, L + 17), QStringList{"Šešiolika eurų 94 ct"});
    EXPECT_TRUE(r.text(0, "Gavau  ____")->text.endsWith(QStringLiteral(" EUR ____ ct")));
    EXPECT_EQ(r.lineOf(0, "Išdavė kasininkas"), L + 30);
    EXPECT_EQ(r.text(0, "Mokėjimo sąlygos:")->text, QStringLiteral("Mokėjimo sąlygos:     Apmokėta grynais per kasą."));
}

TEST(PurchaseLayout, CashOrderOfALongInvoiceStartsANewPage) {
    PurchasePrintData d = plData(20);  // the invoice ends below the half page
    // The payment text is still the one for a due date, so it is choice that brings in the order.
    d.choice = 2;
    const Drawn r = plDraw(d);
    ASSERT_EQ(r.pages.pageCount(), 2);
    EXPECT_FALSE(r.has(0, "KASOS"));
    EXPECT_EQ(r.onLine(1, 1), QStringList{"UAB Bandymas - 123456789"});
    EXPECT_EQ(r.lineOf(1, "KASOS"), 2);
}

TEST(PurchaseLayout, OrderAloneOnItsPage) {
    PurchasePrintData d = plData(2);
    d.choice = 1;
    const Drawn r = plDraw(d);
    // The order uses the page plDraw() has already opened, so no empty page comes before it.
    ASSERT_EQ(r.pages.pageCount(), 1);
    EXPECT_FALSE(r.has(0, "PIRKIMO"));
    EXPECT_EQ(r.lineOf(0, "KASOS"), 2);
}

TEST(PurchaseLayout, ANonCashInvoiceNeverPrintsTheOrder) {
    // choice is left as PurchasePrintData has it, and no order appears although its number and
    // amount are filled in.
    const Drawn r = plDraw(plData(2));
    EXPECT_FALSE(r.has(0, "KASOS"));
}
