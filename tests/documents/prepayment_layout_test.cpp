// The prepayment invoices' own layout and sheet: the pages of
// both layouts (45 lines a page, the totals on a page of their own past 29),
// the positions from [PARDFAKT], the VAT caption of mixed rates, the amount
// in words on two lines, the signature lines, and the sheet's cells read back
// from the written file.
#include "core/company_settings.h"
#include "core/page_description.h"
#include "documents/prepayment_layout.h"
#include "platform/excel/workbook.h"
#include "printforms/elements.h"
#include "support/page_canvas.h"
#include "support/xlsx_reader.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

using namespace documents;

namespace {

// Canvas, geometry and lineOf() all use this one line height, so a text's y divided by it is its
// line on the page. Changing it for one of them alone would break the line comparisons below.
constexpr int kLh = 50;
constexpr int kWidth = 2100;  // 10 dots a unit

// Records each drawn text as an item of the page description given to it, so the tests can search
// texts and positions instead of pixels. Of the font only the bold flag survives; family and size
// are dropped.
class FixedCanvas : public testsupport::PageCanvas {
public:
    explicit FixedCanvas(core::PageDescription &out) : PageCanvas(out, kLh, true) {}
    // The flag stays until the next call, so a text is bold or not by the last font set before it
    // was drawn.
    void setFont(const printforms::ElementFont &f, int) override { bold_ = f.style & printforms::StyleBold; }
    void drawText(int x, int y, const QString &t) override {
        core::PageItem i = textItem(x, y, t);
        i.bold = bold_;
        pages_.add(i);
    }

private:
    bool bold_ = false;
};

// The result of one drawing together with the geometry it was drawn with, which unitOf() needs to
// turn dots back into layout units.
struct Drawn {
    core::PageDescription pages;
    PrepaymentPageGeometry g;
    // Leading blanks are skipped for the comparison only; the item returned keeps its text as
    // drawn. The first match in the page's item order wins, so a prefix must be long enough to
    // tell similar texts apart.
    std::optional<core::PageItem> text(int page, const QString &prefix) const {
        for (const core::PageItem &i : pages.page(page))
            if (i.kind == core::PageItem::Kind::Text && i.text.trimmed().startsWith(prefix)) return i;
        return std::nullopt;
    }
    bool has(int page, const QString &prefix) const { return text(page, prefix).has_value(); }
    // Undoes the placing of a text: left margin taken off, then divided by the unit. With 10 dots
    // a unit, a text 1370 dots right of the margin gives 137. A text that is not on the page gives
    // -1.
    int unitOf(int page, const QString &prefix) const {
        const auto i = text(page, prefix);
        return i ? (i->rect.x() - g.leftMargin) / g.unit : -1;
    }
    int lineOf(int page, const QString &prefix) const {
        const auto i = text(page, prefix);
        return i ? i->rect.y() / kLh : -1;
    }
    // Goods lines printed on the page ("Prekė n").
    int goods(int page) const {
        // Relies on the names ppData() gives its lines and on the name being drawn as a text that
        // begins with it, since nothing is trimmed here.
        int n = 0;
        for (const core::PageItem &i : pages.page(page))
            if (i.kind == core::PageItem::Kind::Text && i.text.startsWith(QStringLiteral("Prekė "))) ++n;
        return n;
    }
};

// Builds an invoice whose sums follow from the line count: each line is 2 x 5 = 10, so 60 lines
// give net 600, VAT 126 and total 726. The rate argument reaches the lines only; the VAT sum is 21
// percent of the net whatever it is.
PrepaymentPrintData ppData(bool sales, int lines, double rate = 21) {
    PrepaymentPrintData d;
    d.sales = sales;
    d.positions = DefaultPrepaymentPositions();
    d.number = QStringLiteral("12");
    d.date = QStringLiteral("2024.03.01");
    d.dateText = QStringLiteral("2024 m. kovo 1 d.");
    d.companyName = QStringLiteral("UAB Bandymas");
    d.companyVatCode = QStringLiteral("LT100");
    d.companyCode = QStringLiteral("123456789");
    d.companyAddress = QStringLiteral("Vilnius");
    d.companyPhone = QStringLiteral("8-5-1");
    d.bankAccount = QStringLiteral("LT01");
    d.bankCode = QStringLiteral("70440");
    d.bankName = QStringLiteral("SEB");
    d.partnerName = QStringLiteral("UAB Partneris");
    d.partnerCode = QStringLiteral("987");
    d.partnerStreet = QStringLiteral("Gedimino 1");
    d.partnerAddress = QStringLiteral("Kaunas");
    d.supplierInvoice = QStringLiteral("TK-5");
    // One currency for the invoice and its base amounts. A test that wants a foreign invoice has
    // to replace the sign and the words itself and set the foreign flag.
    d.baseSign = d.currencySign = QStringLiteral("EUR");
    d.baseWords = d.words = CurrencyWords{QStringLiteral(" eurai"), QStringLiteral("ct"), QStringLiteral("EUR")};
    for (int i = 1; i <= lines; ++i) {
        PrepaymentPrintLine l;
        l.Kodas = i;
        l.name = QStringLiteral("Prekė %1").arg(i);
        l.unit = QStringLiteral("vnt");
        l.quantity = 2;
        l.price = 5;
        l.sum = 10;
        // These two are the base currency's price and sum beside the invoice currency's above.
        // They are equal here because both currencies are the same.
        l.KainLt = 5;
        l.SumLt = 10;
        l.vatRate = rate;
        d.lines << l;
    }
    d.net = d.baseNet = 10.0 * lines;
    d.vat = d.baseVat = d.net * 0.21;
    d.total = d.baseTotal = d.net + d.vat;
    d.vatOn = true;
    d.dueDate = QStringLiteral("2024.03.31");
    d.comment = QStringLiteral("Avansas");
    // The third entry of each list is the title that a person's name takes the place of, when the
    // invoice has one; the first entry stays as it is.
    d.sellerFooter = {"Direktorius", "", "Išrašė", "", ""};
    d.buyerFooter = {"Priėmė", "", "Gavo", "", ""};
    return d;
}

// Draws the whole invoice into a fresh description. The column positions are read here, when the
// geometry is made, so a test must apply its overrides to the data before calling this.
Drawn ppDraw(const PrepaymentPrintData &d) {
    Drawn r;
    FixedCanvas canvas(r.pages);
    r.g = MakePrepaymentGeometry(kWidth, kLh, d.positions);
    // The first page is begun by the caller; the drawing asks through the callback only for
    // further ones. Without this line the page count would be one short of what the tests expect.
    r.pages.beginPage();
    DrawPrepayment(canvas, r.g, d, QStringLiteral("Serif"), 42, 2, [&] { r.pages.beginPage(); });
    return r;
}

}  // namespace

// 60 lines do not fit one page: both layouts print 45 + 15; the second page
// is headed with its number, and its 15 lines leave the totals there.
TEST(PrepaymentLayout, SixtyLinesPrintFortyFiveAndFifteenOnBothLayouts) {
    for (bool sales : {true, false}) {
        const Drawn r = ppDraw(ppData(sales, 60));
        ASSERT_EQ(r.pages.pageCount(), 2) << sales;
        EXPECT_EQ(r.goods(0), 45) << sales;
        EXPECT_EQ(r.goods(1), 15) << sales;
        // The number is preceded by two spaces, and the match is on the exact text, so the spacing
        // is part of what is checked.
        const QString heading = sales ? QStringLiteral("SĄSKAITA IŠANKSTINIAM APMOKĖJIMUI Nr.  12 - tęsinys.")
                                      : QStringLiteral("PIRKIMO SĄSKAITA IŠANKSTINIAM MOKĖJIMUI Nr.  12 - tęsinys.");
        ASSERT_TRUE(r.has(1, heading)) << sales;
        EXPECT_TRUE(r.text(1, heading)->text.endsWith(QStringLiteral("Lapas 2")));
        EXPECT_TRUE(r.text(1, heading)->bold);
        EXPECT_TRUE(r.has(1, QStringLiteral("Mokama suma"))) << sales;
        EXPECT_FALSE(r.has(0, QStringLiteral("Mokama suma"))) << sales;
    }
    // The first title of each.
    EXPECT_TRUE(ppDraw(ppData(true, 1)).has(0, QStringLiteral("SĄSKAITA IŠANKSTINIAM APMOKĖJIMUI Nr.  12")));
    // The purchase layout's first title is shorter than its continuation heading: the word before
    // "Nr." in the latter is missing here, so one prefix cannot serve for both pages.
    const Drawn p = ppDraw(ppData(false, 1));
    EXPECT_TRUE(p.has(0, QStringLiteral("PIRKIMO SĄSKAITA IŠANKSTINIAM Nr.  12")));
    EXPECT_TRUE(p.has(0, QStringLiteral("Tiekėjo faktūros Nr.:   TK-5")));
    EXPECT_TRUE(p.has(0, QStringLiteral("Tiekėjas:")));
    EXPECT_TRUE(p.has(0, QStringLiteral("Atsakingas už pirkimą")));
}

// 30 lines on the last page put the totals on a page of their own, headed
// "Nr. 12 - tęsinys. Lapas 2"; 29 keep them; none leaves 25 empty lines.
TEST(PrepaymentLayout, TheTotalsMoveToAPageOfTheirOwnPastTwentyNineLines) {
    // No lines still give one page, with 0 lines on it, so an empty invoice gets printed. Exactly
    // 45 stay one page without an empty one after it, and 91 split into 45 + 45 + 1.
    EXPECT_EQ(PrepaymentTablePages(0), QList<int>{0});
    EXPECT_EQ(PrepaymentTablePages(45), QList<int>{45});
    EXPECT_EQ(PrepaymentTablePages(91), (QList<int>{45, 45, 1}));
    EXPECT_FALSE(PrepaymentTotalsOnNewPage(29));
    EXPECT_TRUE(PrepaymentTotalsOnNewPage(30));
    // The limit applies to the lines on the last page and not to the whole count: 74 lines leave
    // 29 there, so the totals still fit.
    EXPECT_FALSE(PrepaymentTotalsOnNewPage(45 + 29));
    const Drawn r = ppDraw(ppData(true, 30));
    // The 30 lines themselves fit one page of 45; the second page comes from the totals alone.
    ASSERT_EQ(r.pages.pageCount(), 2);
    EXPECT_EQ(r.goods(0), 30);
    EXPECT_TRUE(r.has(1, QStringLiteral("Nr.  12 - tęsinys.       Lapas 2")));
    EXPECT_TRUE(r.has(1, QStringLiteral("Mokama suma")));
    EXPECT_EQ(ppDraw(ppData(true, 29)).pages.pageCount(), 1);
    const Drawn empty = ppDraw(ppData(true, 0));
    EXPECT_EQ(empty.pages.pageCount(), 1);
    // The filler lines keep the lower part in place: the additional information comes at least 27
    // lines below the column titles, although no goods are printed between them.
    EXPECT_GE(empty.lineOf(0, QStringLiteral("Papildoma informacija")) -
                  empty.lineOf(0, QStringLiteral("Pavadinimas (prekės")),
              25 + 2);
}

// [PARDFAKT] E7 140 moves the price title; 0 or a text keeps 137.
TEST(PrepaymentLayout, PriceTitleFollowsE7) {
    // Three values for the same key: a usable number, a zero, and a text that does not read as a
    // number. The last two must fall back to the default.
    for (const auto &[text, unit] : {std::pair{QStringLiteral("140"), 140}, std::pair{QStringLiteral("0"), 137},
                                     std::pair{QStringLiteral("abc"), 137}}) {
        PrepaymentPrintData d = ppData(true, 1);
        // The copy in the capture list is needed because a lambda cannot capture a structured
        // binding by name before C++20. Keys other than E7 get no value, so the other columns keep
        // their defaults.
        ApplyPrepaymentPositionOverrides(d.positions, [&, text = text](const QString &k) { return k == "E7" ? text : QString(); });
        EXPECT_EQ(ppDraw(d).unitOf(0, QStringLiteral("Kaina, EUR")), unit) << text.toStdString();
    }
    PrepaymentPrintData d = ppData(true, 1);
    ApplyPrepaymentPositionOverrides(d.positions, [](const QString &k) { return k == "E13" ? "40" : QString(); });
    EXPECT_EQ(d.positions[13], 15);  // the margins are not read
}

// One rate for all lines prints "PVM 21.00%", mixed rates "PVM".
TEST(PrepaymentLayout, TheVatCaptionNamesARateOnlyWhenAllLinesShareIt) {
    PrepaymentPrintData d = ppData(true, 3);
    EXPECT_EQ(PrepaymentVatCaption(d.lines), "PVM 21.00%");
    EXPECT_TRUE(ppDraw(d).has(0, QStringLiteral("PVM 21.00%")));
    // Only this line's rate changes; the VAT sum stays as it was, so the test is about the caption
    // and not about the amounts.
    d.lines[2].vatRate = 9;
    EXPECT_EQ(PrepaymentVatCaption(d.lines), "PVM");
    const Drawn r = ppDraw(d);
    EXPECT_FALSE(r.has(0, QStringLiteral("PVM 21")));
    EXPECT_FALSE(r.has(0, QStringLiteral("PVM 9")));
    // Without lines there is no common rate to name.
    EXPECT_EQ(PrepaymentVatCaption({}), "PVM");
    // VAT on prepayments off: only the payment conditions, no "Iš viso:".
    d.vatOn = false;
    const Drawn off = ppDraw(d);
    EXPECT_FALSE(off.has(0, QStringLiteral("Iš viso:")));
    EXPECT_TRUE(off.has(0, QStringLiteral("Mokėjimo sąlygos:     Apmokėti iki 2024.03.31")));
}

// Words of 56 characters or more go on two lines; the third signature line
// takes our person and the contact.
TEST(PrepaymentLayout, LongWordsTakeTwoLinesAndThePersonsSignTheThirdLine) {
    PrepaymentPrintData d = ppData(true, 1);
    // The words are made from the total alone, so the net and VAT can stay at the small amounts of
    // one line. This sum is large enough to need a long text.
    d.total = 987654.32;
    d.ourPerson = QStringLiteral("Jonas");
    d.contact = QStringLiteral("Ona");
    const Drawn r = ppDraw(d);
    const auto words = r.text(0, QStringLiteral("Suma žodžiais: "));
    ASSERT_TRUE(words);
    const int line = words->rect.y() / kLh;
    const QString full = AmountWords(d.words, d.total);
    // Guards the test itself: with a text under 56 characters no split would be due and the checks
    // below would prove nothing.
    ASSERT_GE(full.size(), 56);
    // Two different limits are at work: 56 characters decide whether to split, while the first
    // part holds at most 52 after its caption.
    EXPECT_LE(words->text.size() - QStringLiteral("Suma žodžiais: ").size(), 52);
    bool restFound = false;
    // The remainder must stand exactly one line lower. It is matched as the tail of the full
    // words, since the place of the split depends on the text.
    for (const core::PageItem &i : r.pages.page(0))
        if (i.rect.y() == (line + 1) * kLh && full.endsWith(i.text)) restFound = true;
    EXPECT_TRUE(restFound);
    EXPECT_TRUE(r.has(0, QStringLiteral("Jonas")));
    EXPECT_TRUE(r.has(0, QStringLiteral("Ona")));
    // The person's name replaces the title of the third line instead of being added to it, while
    // the first line's title remains.
    EXPECT_FALSE(r.has(0, QStringLiteral("Išrašė")));
    EXPECT_TRUE(r.has(0, QStringLiteral("Direktorius")));
    EXPECT_EQ(r.unitOf(0, QStringLiteral("Priėmė")), d.positions[1] + 5);
    // A percent line prints Suma / Kiekis as its price.
    d.lines[0].percent = 10;
    // The line's own price is still 5, so 5.50 can come only from the division 11 / 2.
    d.lines[0].sum = 11;
    EXPECT_TRUE(ppDraw(d).has(0, QStringLiteral("5.50")));
}

// The sheets' cells, read back from the written file: the sales sheet
// of a foreign-currency invoice has the words in both currencies; the
// purchase one none.
TEST(PrepaymentLayout, TheSheetsCellsReadBackFromTheWrittenFile) {
    // The sheet takes the bank details from these global settings by the invoice's bank index. The
    // three bank lists run in parallel, so they must be filled in the same order.
    core::companySettings().company.IMPAV = QStringLiteral("UAB Bandymas");
    core::companySettings().company.Pvmkodas = QStringLiteral("LT100");
    core::companySettings().company.Imkod = QStringLiteral("123456789");
    core::companySettings().company.ImAdr = QStringLiteral("Vilnius");
    core::companySettings().company.Telef = QStringLiteral("8-5-1");
    core::companySettings().company.Asask = {QStringLiteral("LT01"), QStringLiteral("LT02")};
    core::companySettings().company.Bkod = {QStringLiteral("70440"), QStringLiteral("73000")};
    core::companySettings().company.Bpav = {QStringLiteral("SEB"), QStringLiteral("Swedbank")};
    QTemporaryDir dir;
    PrepaymentPrintData d = ppData(true, 2);
    // The index counts from 0, so this picks LT02, 73000 and Swedbank, although the data's own
    // account field says LT01.
    d.bank = 1;
    d.foreign = true;
    d.currencySign = QStringLiteral("USD");
    d.words = CurrencyWords{QStringLiteral("USD"), QStringLiteral("ct"), QStringLiteral("USD")};
    // A third decimal is given on purpose, to show the rounding of the price column.
    d.lines[1].KainLt = 17.264;
    d.lines[1].SumLt = 34.53;
    // The base totals are given separately and do not match the lines, whose base sums are 10 and
    // 34.53. Reading 69.06 back therefore shows that the sheet copies the totals and does not add
    // up its column.
    d.baseNet = 69.06;
    d.baseVat = 14.50;
    d.baseTotal = 83.56;
    d.total = 24.20;
    {
        // The block ends the workbook's life before the file is opened for reading.
        excel::Workbook book;
        book.activeSheet().setName(PrepaymentSheetName(true));
        FillPrepaymentSheet(book.activeSheet(), d);
        book.save(dir.filePath("s.xlsx"));
    }
    const testsupport::XlsxFile f(dir.filePath("s.xlsx"));
    ASSERT_TRUE(f.ok()) << f.error().toStdString();
    const testsupport::XlsxSheet &s = f.sheet(0);
    EXPECT_EQ(s.name, "IsankstPardavimas");
    auto text = [&](const char *ref) { return s.cell(QString::fromLatin1(ref)).text; };
    auto num = [&](const char *ref) { return s.cell(QString::fromLatin1(ref)).number; };
    EXPECT_EQ(text("B1"), "2024.03.01  Nr.12");
    EXPECT_EQ(text("A2"), "Pardavėjas: UAB Bandymas");
    EXPECT_EQ(text("A3"), "PVM mokėtojo kodas: LT100    Įmonės kodas: 123456789");
    EXPECT_EQ(text("A4"), "Adresas: Vilnius    Telefonas: 8-5-1");
    EXPECT_EQ(text("A5"), "A.s.Nr.: LT02    Banko kodas: 73000    BankasSwedbank");
    // Blank means the cell is in the file with a format but no value, unlike a Missing one, which
    // was not written.
    EXPECT_EQ(s.cell("A6").type, testsupport::XlsxCell::Blank);  // bold, no value
    EXPECT_EQ(text("A7"), "Pirkėjas: UAB Partneris    Įmonės kodas: 987");
    EXPECT_EQ(text("A8"), "Adresas:  Gedimino 1  Kaunas");
    EXPECT_EQ(text("A9"), "Avansas");
    // In a foreign invoice columns E and F name the invoice's currency, while G and H hold the
    // base currency without a sign.
    const QStringList titles = {"Kodas", "Pavadinimas", "Vnt", "Kiekis", "Kaina USD", "Suma USD", "Kaina", "Suma"};
    for (int c = 0; c < 8; ++c) EXPECT_EQ(s.cell(QString(QChar('A' + c)) + "10").text, titles.at(c));
    // Row 10 holds the titles, so the lines start at 11 and the totals follow the last line
    // directly: two lines put them in rows 13 to 15.
    EXPECT_EQ(num("A11"), 1);
    EXPECT_EQ(text("B12"), "Prekė 2");
    EXPECT_EQ(text("C12"), "vnt");
    EXPECT_EQ(num("D12"), 2);
    EXPECT_EQ(num("E12"), 5);
    EXPECT_EQ(num("F12"), 10);
    // The number read back from the file is already rounded from 17.264, not merely displayed so.
    EXPECT_DOUBLE_EQ(num("G12"), 17.26);  // the price format "0.00"
    EXPECT_DOUBLE_EQ(num("H12"), 34.53);
    EXPECT_EQ(text("A13"), "Suma žodžiais: ");
    EXPECT_EQ(text("B13"), AmountWords(d.words, 24.20));
    EXPECT_EQ(text("B14"), AmountWords(d.baseWords, 83.56));
    EXPECT_TRUE(text("B14").contains(QStringLiteral("eur")));
    EXPECT_EQ(text("E13"), "Iš viso:");
    EXPECT_DOUBLE_EQ(num("F13"), 20);
    EXPECT_DOUBLE_EQ(num("H13"), 69.06);
    EXPECT_EQ(text("E14"), "PVM:");
    EXPECT_DOUBLE_EQ(num("F14"), 4.2);
    EXPECT_DOUBLE_EQ(num("H14"), 14.50);
    EXPECT_EQ(text("E15"), "Mokama suma:");
    EXPECT_DOUBLE_EQ(num("F15"), 24.20);
    EXPECT_DOUBLE_EQ(num("H15"), 83.56);
    // Formats: A:H 10 wide, B 30; row 10 centred, outlined, 25 high; A1:H10 bold.
    EXPECT_DOUBLE_EQ(s.columnWidthChars(1), 10);
    EXPECT_DOUBLE_EQ(s.columnWidthChars(2), 30);
    EXPECT_DOUBLE_EQ(s.columnWidthChars(8), 10);
    EXPECT_DOUBLE_EQ(s.rowHeights.value(10), 25);
    EXPECT_EQ(f.format(0, "A10").vertical, "center");
    EXPECT_EQ(f.format(0, "A10").left, "thin");
    EXPECT_EQ(f.format(0, "A10").left, "thin");
    EXPECT_EQ(f.format(0, "H10").right, "thin");
    // The outline runs around the row as a whole: an inner cell has lines above and below but none
    // at its side.
    EXPECT_EQ(f.format(0, "D10").top, "thin");
    EXPECT_EQ(f.format(0, "D10").bottom, "thin");
    EXPECT_EQ(f.format(0, "D10").left, "");
    EXPECT_TRUE(f.format(0, "B1").bold);
    EXPECT_TRUE(f.format(0, "A9").bold);
    EXPECT_FALSE(f.format(0, "B12").bold);

    // The purchase sheet: the roles swapped, the first bank, no words.
    PrepaymentPrintData p = ppData(false, 1);
    {
        excel::Workbook book;
        book.activeSheet().setName(PrepaymentSheetName(false));
        FillPrepaymentSheet(book.activeSheet(), p);
        book.save(dir.filePath("p.xlsx"));
    }
    const testsupport::XlsxFile g(dir.filePath("p.xlsx"));
    ASSERT_TRUE(g.ok());
    const testsupport::XlsxSheet &t = g.sheet(0);
    EXPECT_EQ(t.name, "IsankstinisPirkimas");
    EXPECT_EQ(t.cell("A2").text, "Pirkėjas: UAB Bandymas");
    EXPECT_EQ(t.cell("A5").text, "A.s.Nr.: LT01    Banko kodas: 70440    BankasSEB");
    EXPECT_EQ(t.cell("A7").text, "Pardavėjas: UAB Partneris    Įmonės kodas: 987");
    EXPECT_EQ(t.cell("E10").text, "Kaina EUR");
    // The amount in words is left out altogether on a purchase, so these cells are not even
    // written. With a single line the totals begin at row 12.
    EXPECT_EQ(t.cell("A12").type, testsupport::XlsxCell::Missing);
    EXPECT_EQ(t.cell("B12").type, testsupport::XlsxCell::Missing);
    EXPECT_EQ(t.cell("E12").text, "Iš viso:");
    EXPECT_EQ(t.cell("E14").text, "Mokama suma:");
    // One line of 10 plus 2.10 VAT.
    EXPECT_DOUBLE_EQ(t.cell("F14").number, 12.10);
    EXPECT_EQ(PrepaymentWorkbookName(true), "ISANKSTPARDFAKT");
    EXPECT_EQ(PrepaymentWorkbookName(false), "ISANKSTPIRKFAKT");
}
