// The stock documents' printouts as page descriptions (the write-off act, the
// movement's waybill), their workbooks read back, and the print containers of
// types 13 and 14.
#include "stock/documents_fixture.h"

#include "core/dates.h"
#include "core/error_messages.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/excel/workbook.h"
#include "printforms/fillers.h"
#include "printforms/registry.h"
#include "stock/movement_model.h"
#include "stock/stock_containers.h"
#include "stock/stock_printouts.h"
#include "stock/write_off_model.h"
#include "support/page_canvas.h"
#include "support/xlsx_reader.h"

#include <gtest/gtest.h>

namespace {

// Texts with their font's boldness and size.
class RecordingCanvas : public testsupport::PageCanvas {
public:
    explicit RecordingCanvas(core::PageDescription &pages) : PageCanvas(pages, 10, true) {}
    // The font is just kept; it applies to each text drawn after it until the next call.
    void setFont(const printforms::ElementFont &f, int) override { font_ = f; }
    // The place comes from the base class's textItem, the look from the font set last. A text
    // drawn before the first setFont is recorded with a default-constructed font.
    void drawText(int x, int y, const QString &text) override {
        core::PageItem i = textItem(x, y, text);
        i.bold = font_.style & printforms::StyleBold;
        i.pointSize = font_.size;
        pages_.add(i);
    }

private:
    printforms::ElementFont font_;
};

// "x,y text" of every text of a page; x and y in device units (10 a mm, 10 a line).
QStringList texts(const core::PageDescription &d, int page) {
    // A bold text gets a '*' in front, so one string pins place, boldness and wording together:
    // "1500,20 *TVIRTINU:" is a bold text 150 mm from the left at y 20. The point size is recorded
    // on the item but not shown in these strings.
    QStringList out;
    for (const core::PageItem &i : d.page(page))
        if (i.kind == core::PageItem::Kind::Text)
            out << QStringLiteral("%1,%2 %3%4").arg(i.rect.x()).arg(i.rect.y()).arg(i.bold ? "*" : "").arg(i.text);
    return out;
}

stock::TextPrintGeometry geometry(int linesPerPage) {
    stock::TextPrintGeometry g;
    g.unitsPerMm = 10;
    g.lineHeight = 10;
    g.linesPerPage = linesPerPage;
    g.fontName = QStringLiteral("Serif");
    g.pixelSize = 10;
    return g;
}

// Holds what the printout tests share: company settings and two persons for the head and the
// commission, a stored write-off 7 loaded into a model, and the drawing of its act into a page
// description that the tests then search.
class PrintoutsTest : public stocktest::StockDocumentsFixture {
protected:
    void SetUp() override {
        // The base fixture goes first, because the put calls below write into the company it
        // prepares.
        StockDocumentsFixture::SetUp();
        // This is a reference, so the assignments change the shared settings themselves. They come
        // back in the act's head as "UAB Bandymas - 123" and "J. Vadovas".
        core::CompanySettings &cs = core::companySettings();
        cs.company.IMPAV = QStringLiteral("UAB Bandymas");
        cs.company.Imkod = QStringLiteral("123");
        cs.company.Imvad = QStringLiteral("J. Vadovas");
        cs.currencySign = QStringLiteral("EUR");
        // Person 1 has a post and person 2 has none, which covers both forms of a commission name:
        // "Vedėjas Jonas" and plain "Ona".
        put(ddf::asmenys::table_, {{"Kodas", 1}, {"Pava", "Jonas"}, {"Pareig", "Vedėjas"}});
        put(ddf::asmenys::table_, {{"Kodas", 2}, {"Pava", "Ona"}});
    }
    // Write-off 7 stored unconfirmed with the lines (goods, quantity, price,
    // amount) and shown in a model.
    std::unique_ptr<stock::WriteOffModel> writeOff(const QList<std::tuple<int, double, double, double>> &lines,
                                                   bool department = true) {
        // Without a department the code is stored as null rather than 0, and the head then loses
        // its "Padalinys" line. Persons 3 to 5 stay unset, so the act's empty member lines can be
        // tested. Each call stores the same number 7, so a test that calls this repeatedly
        // rebuilds the fixture in between.
        put(ddf::Atsnur1::table_, {{"Nr", 7}, {"Data", "2024.03.05"}, {"Pkodas", department ? QVariant(1) : QVariant()},
                                   {"Komentaras", "Sugedę"}, {"Asmuo1", 1}, {"Asmuo2", 2}, {"Npoz", 1}});
        // Lines are numbered from 1 in the order given, lines of quantity 0 included, so the
        // stored number can differ from the number printed on the act.
        int n = 0;
        for (const auto &[goods, q, p, s] : lines)
            put(ddf::atsnur2::table_, {{"Nr", 7}, {"Data", "2024.03.05"}, {"EilNr", ++n}, {"Prkodas", goods},
                                       {"Prkiekis", q}, {"PrKaina", p}, {"PrSuma", s}, {"Bsask", "6000"}});
        auto m = std::make_unique<stock::WriteOffModel>();
        m->answers = script_.answering();
        // The number has to be set before ShowDocument, which loads the document it names.
        m->number = 7;
        m->ShowDocument();
        return m;
    }
    // The first page is opened here, since the drawing code calls the callback just for further
    // pages. A one-page act therefore gives a pageCount of 1.
    core::PageDescription act(stock::WriteOffModel &m, int linesPerPage) {
        core::PageDescription d;
        RecordingCanvas c(d);
        d.beginPage();
        stock::DrawWriteOffAct(c, geometry(linesPerPage), m, [&] { d.beginPage(); });
        return d;
    }
};

TEST_F(PrintoutsTest, TheActPrintsTheHeadTheLinesTheWordsAndTheCommission) {
    // The middle line has quantity 0 and is left out altogether: the two others stand at y 110 and
    // 120, and the total follows at 130 with no gap.
    auto m = writeOff({{10, 2, 2.40, 4.80}, {11, 0, 1.00, 0}, {11, 1, 1.00, 1.00}});
    const core::PageDescription d = act(*m, 60);
    ASSERT_EQ(d.pageCount(), 1);
    const QStringList t = texts(d, 0);
    const QStringList expected = {
        "100,10 UAB Bandymas - 123",
        "1850,10 Lapas 1",
        "1500,20 *TVIRTINU:",
        "1500,30 J. Vadovas",
        "850,40 *Medžiagų nurašymo aktas - 7",
        "900,50 2024 m. kovo 5 d.",
        "100,60 Sugedę",
        "100,70 Padalinys: 1  Sandėlis",
        "120,90 Eil.Nr.",
        // The line of quantity 0 takes no number.
        "100,110       1",
        "250,110 10   Varžtai",
    };
    // Each text is looked up on its own, so the order of drawing does not matter, but place,
    // boldness and the padding blanks before a number must match exactly.
    for (const QString &e : expected)
        EXPECT_TRUE(t.contains(e)) << e.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("100,120       2"))) << "the second printed line";
    EXPECT_FALSE(t.contains(QStringLiteral("100,130       3")));
    EXPECT_TRUE(t.contains(QStringLiteral("270,130 Iš viso:")));
    EXPECT_TRUE(t.contains(QStringLiteral("100,150 *Suma žodžiais:")));
    EXPECT_TRUE(t.contains(QStringLiteral("100,170 Komisija:")));
    // The signature rule is part of the same text as the name: 30 underscores directly after it,
    // with no blank between.
    EXPECT_TRUE(t.contains(QStringLiteral("100,180 Komisijos pirmininkas: Vedėjas Jonas") + QString(30, u'_')));
    EXPECT_TRUE(t.contains(QStringLiteral("100,200 Nariai: Ona") + QString(30, u'_')));
    EXPECT_TRUE(t.contains(QStringLiteral("300,220 ") + QString(30, u'_'))) << "member 3 is printed even empty";
    EXPECT_FALSE(t.contains(QStringLiteral("300,240 ") + QString(30, u'_'))) << "member 4 only when given";
    // The column box under the head.
    bool box = false;
    // QRect::bottomRight is the last point inside the rectangle (left + width - 1), so these
    // corners mean a box 2021 wide and 31 high. It encloses the column captions at y 90 and ends
    // where the first row is drawn.
    for (const core::PageItem &i : d.page(0))
        if (i.kind == core::PageItem::Kind::Rect && i.rect.topLeft() == QPoint(100, 80) &&
            i.rect.bottomRight() == QPoint(2120, 110))
            box = true;
    EXPECT_TRUE(box);
}

TEST_F(PrintoutsTest, TheActBreaksPagesByItsLineCounts) {
    struct Case {
        const char *what;
        int lines;
        int linesPerPage;
        bool department;
        int pages;
    };
    // The head takes 10 lines (11 with a department): rows start at line 11
    // (12) and print while the counter is at most lines per page - 5.
    const QList<Case> cases = {
        {"all rows and the commission on one page", 3, 40, true, 1},
        {"a row past the limit starts a page with its head", 2, 16, true, 2},
        {"without a department the box moves up a line", 2, 16, false, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Every case stores write-off 7 again, so the fixture is taken down and set up anew to
        // keep lines of the previous case out. Taking down first keeps the calls paired with the
        // ones GoogleTest makes around the test.
        TearDown();
        SetUp();
        QList<std::tuple<int, double, double, double>> lines;
        // The quantity is 1, so price and amount are equal: 2.00, 3.00, 4.00.
        for (int i = 0; i < c.lines; ++i)
            lines.append({10, 1, 2.00 + i, 2.00 + i});
        auto m = writeOff(lines, c.department);
        core::PageDescription d = act(*m, c.linesPerPage);
        // Pages are counted by their heads and not by pageCount, because the commission block can
        // move to a further page that has no head, as the 20-line act below does.
        int pageHeads = 0;
        for (int p = 0; p < d.pageCount(); ++p)
            pageHeads += texts(d, p).contains(QStringLiteral("850,40 *Medžiagų nurašymo aktas - 7"));
        EXPECT_EQ(pageHeads, c.pages);
    }
    // A commission block that no longer fits goes to a page of its own at line 5, without the head.
    TearDown();
    SetUp();
    auto m = writeOff({{10, 1, 2.00, 2.00}});
    const core::PageDescription d = act(*m, 20);
    ASSERT_EQ(d.pageCount(), 2);
    EXPECT_TRUE(texts(d, 1).contains(QStringLiteral("100,50 Komisija:")));
    EXPECT_FALSE(texts(d, 1).contains(QStringLiteral("1850,10 Lapas 2")));
}

TEST(PrintoutWords, NinetyNineCharactersStayOnOneLineAHundredAreSplit) {
    // Nineteen words of four letters and a blank make 95 characters, and "bbbb" brings them to 99.
    // The added 'c' makes 100 by lengthening the last word, not by adding a new place to cut.
    const QString word = QStringLiteral("aaaa ");
    QString ninetyNine = word.repeated(19) + QStringLiteral("bbbb");
    QString hundred = ninetyNine + u'c';
    ASSERT_EQ(ninetyNine.size(), 99);
    EXPECT_EQ(stock::SplitWordsLine(ninetyNine), QStringList{ninetyNine});
    const QStringList split = stock::SplitWordsLine(hundred);
    ASSERT_EQ(split.size(), 2);
    // Joining the parts with nothing between them must give back the whole text, so the blank at
    // the cut has to stay in one of the parts. A cut after the last blank, for instance, gives 95
    // characters and "bbbbc", which keeps within the 96 checked below.
    EXPECT_EQ(split.join(QString()), hundred);
    EXPECT_LE(split.at(0).size(), 96);
}

TEST_F(PrintoutsTest, TheWaybillPrintsSearchTextsOnASecondLineAndKeepsTheFootWhole) {
    // The fixture already stores goods 10, so its row is updated. Goods 11 gets no search text
    // here and takes one line on the waybill, against two for goods 10.
    db::Query(dataFolder()).exec(QStringLiteral("UPDATE %1 SET Paieska = 'VARZTAS M6' WHERE PrKodas = 10")
                                     .arg(db::Folder::sqlName(dataFolder(), QStringLiteral("prekes.db"))));
    put(ddf::Pvid1::table_, {{"Nr", 12}, {"Data", "2024.03.05"}, {"Siuntejas", 1}, {"Gavejas", 2}});
    put(ddf::pvid2::table_, {{"Nr", 12}, {"Eilnr", 1}, {"Prkodas", 10}, {"Kaina", 2.40}, {"Prkiekis", 2.0}, {"Prsuma", 4.80}});
    put(ddf::pvid2::table_, {{"Nr", 12}, {"Eilnr", 2}, {"Prkodas", 11}, {"Kaina", 1.00}, {"Prkiekis", 3.0}, {"Prsuma", 3.00}});
    stock::MovementModel m;
    m.answers = script_.answering();
    m.number = 12;
    m.ShowDocument();
    for (int perPage : {40, 21}) {
        SCOPED_TRACE(perPage);
        core::PageDescription d;
        RecordingCanvas c(d);
        d.beginPage();
        stock::DrawMovementWaybill(c, geometry(perPage), m, [&] { d.beginPage(); });
        const QStringList t = texts(d, 0);
        EXPECT_TRUE(t.contains(QStringLiteral("400,30 *ATSARGŲ PERKĖLIMO ĮMONĖS VIDUJE VAŽTARAŠTIS Nr.12")));
        EXPECT_TRUE(t.contains(QStringLiteral("300,60 1  Sandėlis")));
        EXPECT_TRUE(t.contains(QStringLiteral("50,110 10")));
        EXPECT_TRUE(t.contains(QStringLiteral("270,120 VARZTAS M6"))) << "the search text under its line";
        EXPECT_TRUE(t.contains(QStringLiteral("50,130 11")));
        // Lines end at 14; the foot needs the counter at most lines per page - 8.
        const QStringList last = texts(d, d.pageCount() - 1);
        const int footLine = perPage == 40 ? 15 : 12;
        EXPECT_EQ(d.pageCount(), perPage == 40 ? 1 : 2);
        EXPECT_TRUE(last.contains(QStringLiteral("1250,%1 Viso:").arg(footLine * 10)));
        // The signatures stand five lines below the total. Finding both on the last page shows
        // that the foot was not split.
        EXPECT_TRUE(last.contains(QStringLiteral("50,%1 Atidavė __________________________________").arg((footLine + 5) * 10)));
    }
}

TEST_F(PrintoutsTest, TheActsWorkbookShortAndFull) {
    // The full form differs from the short one by the account in column G; the cells checked in
    // columns A to F are the same in both.
    for (bool full : {false, true}) {
        SCOPED_TRACE(full);
        TearDown();
        SetUp();
        auto m = writeOff({{10, 2, 2.40, 4.80}});
        const QString path = work_.filePath(QStringLiteral("act.xlsx"));
        excel::Workbook wb;
        wb.addSheet(QStringLiteral("Nurasymas"));
        stock::FillWriteOffActSheet(wb.activeSheet(), *m, full);
        // The sheet is saved and read back from the file, so the checks cover what was really
        // written, number formats included.
        wb.save(path);
        testsupport::XlsxFile x(path);
        ASSERT_TRUE(x.ok()) << x.error().toStdString();
        const testsupport::XlsxSheet &s = x.sheet(0);
        EXPECT_EQ(s.cell("A1").text, QStringLiteral("UAB Bandymas - 123"));
        EXPECT_EQ(s.cell("E1").text, QStringLiteral("TVIRTINU"));
        EXPECT_EQ(s.cell("B3").text, QStringLiteral("Medžiagų nurašymo aktas - 7"));
        EXPECT_EQ(s.cell("F6").text, QStringLiteral("Suma"));
        // Row 6 holds the captions, the one line is in row 7 and the total in row 8. Quantity and
        // amount are read as numbers, so cells written as text would not pass.
        EXPECT_DOUBLE_EQ(s.cell("D7").number, 2);
        EXPECT_DOUBLE_EQ(s.cell("F7").number, 4.80);
        EXPECT_EQ(x.format(0, "F7").numberFormat, QStringLiteral("0.00"));
        EXPECT_EQ(s.cell("B8").text, QStringLiteral("Iš viso:"));
        EXPECT_TRUE(s.cell("A10").text.startsWith(QStringLiteral("Suma žodžiais: Keturi")));
        EXPECT_EQ(s.cell("A12").text, QStringLiteral("Komisija:"));
        EXPECT_EQ(s.cell("A17").text, QStringLiteral("Materialiai atsakingi asmenys: ") + QString(30, u'_'));
        EXPECT_EQ(s.cell("G7").text, full ? QStringLiteral("6000") : QString());
        EXPECT_TRUE(x.format(0, "A6").bold);
    }
}

// The line carries two price pairs, 2.40 and 4.80 at cost and 3.0 and 6.0 at sale price, so every
// expected figure shows which pair was taken.
TEST_F(PrintoutsTest, TheMovementsWorkbookTakesThePagesPrices) {
    put(ddf::Pvid1::table_, {{"Nr", 12}, {"Data", "2024.03.05"}, {"Siuntejas", 1}, {"Gavejas", 2}, {"Tpoz", "T"}});
    put(ddf::pvid2::table_, {{"Nr", 12}, {"Eilnr", 1}, {"Prkodas", 10}, {"Kaina", 2.40}, {"Prkiekis", 2.0},
                             {"Prsuma", 4.80}, {"PardavimoKaina", 3.0}, {"PardavimoSuma", 6.0}, {"Tpoz", "T"}});
    stock::MovementModel m;
    m.number = 12;
    m.ShowDocument();
    for (stock::MovementPage page : {stock::MovementPage::Cost, stock::MovementPage::Accounts}) {
        // Changing the page is enough to switch the prices: the document is loaded once and not
        // shown again before the second sheet is filled.
        m.page = page;
        const QString path = work_.filePath(QStringLiteral("vid.xlsx"));
        excel::Workbook wb;
        wb.addSheet(QStringLiteral("Vidiniss"));
        stock::FillMovementSheet(wb.activeSheet(), m);
        wb.save(path);
        testsupport::XlsxFile x(path);
        const testsupport::XlsxSheet &s = x.sheet(0);
        const bool cost = page == stock::MovementPage::Cost;
        EXPECT_EQ(s.cell("A4").text, QStringLiteral("Siuntėjas: Sandėlis"));
        EXPECT_EQ(s.cell("A6").text, QString()) << "no client: row 6 is empty";
        // The price is taken from the line's row 8, the amount from the total's row 9.
        EXPECT_DOUBLE_EQ(s.cell("E8").number, cost ? 2.40 : 3.0);
        EXPECT_DOUBLE_EQ(s.cell("F9").number, cost ? 4.80 : 6.0);
        EXPECT_EQ(s.cell("C11").text, QStringLiteral("Gavo __________________________________"));
    }
}

TEST(StockContainers, ASalePriceWithAndWithoutVat) {
    struct Case {
        double price, rate;
        bool withoutVat;
        double net, gross;
    };
    // A price of 100 at 21 % is either net, giving 100 × 1.21 = 121, or gross, giving 100 / 1.21 =
    // 82.6446, rounded to 82.64. At a rate of 0 net and gross are equal.
    for (const Case &c : {Case{100, 21, true, 100, 121}, Case{100, 21, false, 82.64, 100}, Case{10, 0, false, 10, 10}}) {
        const stock::NetGross r = stock::SalePriceWithVat(c.price, c.rate, c.withoutVat, 2);
        EXPECT_DOUBLE_EQ(r.net, c.net);
        EXPECT_DOUBLE_EQ(r.gross, c.gross);
    }
}

TEST_F(PrintoutsTest, TheMovementContainerFindsThePurchaseByTheLinesNumber) {
    // Goods 10 reach the 21 % rate through PVMKodas, which has to match PVMKod of this row.
    put(ddf::pvm::table_, {{"PVMKod", 1}, {"PVMPr1", 21.0}});
    db::Query(dataFolder()).exec(QStringLiteral("UPDATE %1 SET PVMKodas = 1, Svoris = 0.5 WHERE PrKodas = 10")
                                     .arg(db::Folder::sqlName(dataFolder(), QStringLiteral("prekes.db"))));
    // With the setting at 1 the sale price counts as net: 100.00 goes to slot 116 and 121.00 with
    // VAT to slot 133.
    core::companySettings().VidinioPardKainaSuPVM = 1;
    put(ddf::Pvid1::table_, {{"Nr", 12}, {"Data", "2024.03.05"}, {"Siuntejas", 1}, {"Gavejas", 2}, {"Tpoz", "T"}});
    // Stored lines 2 and 5: the buffer shows them as its first and second row.
    put(ddf::pvid2::table_, {{"Nr", 12}, {"Eilnr", 2}, {"Prkodas", 10}, {"Kaina", 2.40}, {"Prkiekis", 2.0},
                             {"Prsuma", 4.80}, {"PardavimoKaina", 100.0}, {"FaktNr", 31}, {"Dtipas", 1}, {"Tpoz", "T"}});
    // Dtipas 2 is what keeps number 40 out of slot 132; the line above has Dtipas 1 and shows its
    // 31.
    put(ddf::pvid2::table_, {{"Nr", 12}, {"Eilnr", 5}, {"Prkodas", 11}, {"Kaina", 1.00}, {"Prkiekis", 1.0},
                             {"Prsuma", 1.00}, {"FaktNr", 40}, {"Dtipas", 2}, {"Tpoz", "T"}});
    stock::MovementModel m;
    m.number = 12;
    m.ShowDocument();
    stock::TAtsVidContainer c;
    c.prepare(1, &m);
    ASSERT_EQ(c.rows().count(), 2);
    EXPECT_EQ(c.rows().at(0).GetValue(132), QStringLiteral("31"));
    EXPECT_EQ(c.rows().at(1).GetValue(132), QString()) << "a movement lot has no purchase invoice";
    EXPECT_EQ(c.rows().at(0).GetValue(116), QStringLiteral("100.00"));
    EXPECT_EQ(c.rows().at(0).GetValue(133), QStringLiteral("121.00"));
    // The weight is that of the whole line: 2 × 0.5.
    EXPECT_EQ(c.rows().at(0).GetValue(58), QStringLiteral("1.00"));
    EXPECT_EQ(c.slot(105), QStringLiteral("12"));
    // The totals cover both lines: amounts 4.80 + 1.00 and, in slot 22, quantities 2 + 1.
    EXPECT_EQ(c.slot(24), QStringLiteral("5.80"));
    EXPECT_EQ(c.slot(22), QStringLiteral("3.00"));
    EXPECT_EQ(c.slot(121), QStringLiteral("0"));
    EXPECT_EQ(c.slot(27), QStringLiteral("Sandėlis"));

    auto w = writeOff({{10, 2, 2.40, 4.80}});
    stock::TAtsNurContainer n;
    n.prepare(1, w.get());
    ASSERT_EQ(n.rows().count(), 1);
    EXPECT_EQ(n.rows().at(0).GetValue(101), QStringLiteral("2.00"));
    EXPECT_EQ(n.slot(24), QStringLiteral("4.80"));
}

// ---- the write-off act printed from the document (type 14)

class WriteOffActTest : public PrintoutsTest {
protected:
    // Gives goods 10 a net and a gross weight and a second price of 3.0, and adds project 7 and
    // purchase 31. The expected slots derive from these: for a quantity of 2 the weights are 1.00
    // and 1.20 and the amount at the second price is 6.00.
    void SetUp() override {
        PrintoutsTest::SetUp();
        db::Query(dataFolder())
            .exec(QStringLiteral("UPDATE %1 SET Svoris = 0.5, SvorisBrutto = 0.6, SvorioVienet = 'kg', RKaina = 3.0 "
                                 "WHERE PrKodas = 10")
                      .arg(db::Folder::sqlName(dataFolder(), QStringLiteral("prekes.db"))));
        put(ddf::projekt::table_, {{"Kodas", 7}, {"Pavadinimas", "Statyba"}});
        put(ddf::pirkim1::table_, {{"FaktNr", 31}, {"FaktD", "2024.03.01"}, {"TFaktNr", "PF-100"}});
    }
    // Write-off 7 as the window shows it, a stocktaking with its commission.
    std::unique_ptr<stock::WriteOffModel> document() {
        // The model is filled by hand and neither stored nor loaded, so what the container shows
        // of the document comes from the model's fields, while goods, project and purchase details
        // are looked up in the tables.
        auto m = std::make_unique<stock::WriteOffModel>();
        m->answers = script_.answering();
        m->numberText = QStringLiteral("7");
        m->date = QStringLiteral("2024.03.05");
        m->departmentText = QStringLiteral("1");
        m->departmentName = QStringLiteral("Sandėlis");
        m->commissionNames = {QStringLiteral("Jonas"), QStringLiteral("Ona"), QStringLiteral("Petras"),
                              QStringLiteral("Rasa"), QStringLiteral("Vida")};
        m->comment = QStringLiteral("Sugedę");
        m->kind = stock::kStocktaking;
        return m;
    }
    // Sets the fields common to the tests. Balance amount, counted quantity, project, text and
    // purchase number stay at their defaults unless the caller sets them.
    static stock::WriteOffLine line(int goods, double price, double quantity, double balance, double sum,
                                    const char *debit, const char *credit) {
        stock::WriteOffLine l;
        l.Kodas = goods;
        l.Kaina = price;
        l.Kiekis = quantity;
        l.Likutis = balance;
        l.Suma = sum;
        // fromLatin1 copies the characters, so the caller may pass a pointer into a temporary.
        l.SasD = QString::fromLatin1(debit);
        l.SasK = QString::fromLatin1(credit);
        return l;
    }
    // Expected texts are read as UTF-8 because some hold Lithuanian letters. The message names the
    // slot, as one call checks many.
    static void expectSlots(const printforms::TEilute &row, const QList<std::pair<int, const char *>> &expected,
                            const char *what) {
        for (const auto &[slot, text] : expected)
            EXPECT_EQ(row.GetValue(slot), QString::fromUtf8(text)) << what << " slot " << slot;
    }
    static void expectSlots(const stock::TAtsNurContainer &c, const QList<std::pair<int, const char *>> &expected) {
        for (const auto &[slot, text] : expected)
            EXPECT_EQ(c.slot(slot), QString::fromUtf8(text)) << "slot " << slot;
    }
};

// Two document lines: goods 10 (2 x 2.40 of a balance of 5 worth 12.00,
// 3 counted, project 7, purchase 31) and goods 99, missing from the goods
// table (1 x 1.50 of 4 worth 6.00, invoice 55 not found).
TEST_F(WriteOffActTest, TheDocumentLinesTheirTotalsAndTwoAccountsASide) {
    auto m = document();
    stock::WriteOffLine a = line(10, 2.40, 2, 5, 4.80, "6000", "2040");
    a.LikSuma = 12.00;
    a.FaktKiekis = 3;
    a.Projekt = 7;
    a.Turinys = QStringLiteral("Sugedę");
    a.FaktNr = QStringLiteral("31");
    stock::WriteOffLine b = line(99, 1.50, 1, 4, 1.50, "6900", "2041");
    b.LikSuma = 6.00;
    b.FaktNr = QStringLiteral("55");
    m->appendLine(a);
    m->appendLine(b);
    // Totals adds up the lines appended so far, 4.80 + 1.50 = 6.30, so it is called after the last
    // of them.
    m->Totals();
    ASSERT_NEAR(m->totalAmount, 6.30, 1e-9);

    stock::TAtsNurContainer c;
    c.prepare(1, m.get());
    ASSERT_EQ(c.rows().count(), 2);
    // Slot 118 is the counted quantity at the line's price, 3 × 2.40 = 7.20. Slot 182 shows the
    // purchase's own number PF-100 in place of the stored 31. Slot numbers are particular to the
    // container: 116 and 133 are sale prices on a movement, but the balance amount and the credit
    // account here.
    expectSlots(c.rows().at(0), {{100, "2.40"}, {101, "2.00"}, {102, "5.00"}, {103, "4.80"}, {104, "6000"},
                                 {116, "12.00"}, {117, "3.00"}, {118, "7.20"}, {57, "kg"}, {58, "1.00"},
                                 {59, "1.20"}, {112, "3.00"}, {115, "6.00"}, {125, "Sugedę"}, {126, "7"},
                                 {127, "Statyba"}, {128, ""}, {129, ""}, {131, "2.40"}, {133, "2040"},
                                 {182, "PF-100"}},
                "goods 10");
    // Without a goods row the weights and the second price's slots stay blank, not 0.00, while an
    // uncounted quantity prints as 0.00. A purchase that is not found leaves the line's number,
    // 55, as it was entered.
    expectSlots(c.rows().at(1), {{100, "1.50"}, {116, "6.00"}, {117, "0.00"}, {118, "0.00"}, {57, ""}, {58, ""},
                                 {59, ""}, {112, ""}, {115, ""}, {126, ""}, {133, "2041"}, {182, "55"}},
                "goods 99");
    // Slots 162 to 166 hold debit accounts and 167 to 171 their sums; 172 to 176 and 177 to 181 do
    // the same for credit. Unused ones are blank. Slot 119 sums the balance amounts, 12.00 + 6.00,
    // and 123 the balances, 5 + 4. Goods 99 add nothing to the weights or to slot 113.
    expectSlots(c, {{33, "7"},          {1, "2024.03.05"},     {132, "2024 m. kovo 5 d."},
                    {26, "1"},          {27, "Sandėlis"},      {28, "Jonas"},
                    {29, "Ona"},        {30, "Petras"},        {34, "Rasa"},
                    {35, "Vida"},       {31, "Inventorizacija"}, {32, "Sugedę"},
                    {22, "3.00"},       {24, "6.30"},          {110, "1.00"},
                    {111, "1.20"},      {113, "6.00"},         {119, "18.00"},
                    {121, "7.20"},      {123, "9.00"},         {124, "3.00"},
                    {162, "6000"},      {163, "6900"},         {164, ""},
                    {166, ""},          {167, "4.80"},         {168, "1.50"},
                    {169, ""},          {171, ""},             {172, "2040"},
                    {173, "2041"},      {174, ""},             {177, "4.80"},
                    {178, "1.50"},      {181, ""}});
    EXPECT_EQ(c.slot(25), stock::AmountWordsOf(6.30));
    EXPECT_EQ(c.slot(120), stock::AmountWordsOf(18.00));
}

// Seven debit accounts of 1.00 to 7.00: the fifth slot holds the fifth and
// the later ones with their sum; an account netting 0.005 takes no slot.
TEST_F(WriteOffActTest, TheFifthAccountSlotTakesTheRest) {
    auto m = document();
    // The temporary array lives until the whole statement ends, by which time line() has copied
    // the account. Adding i to '0' gives one digit, so this way of building accounts 6001 to 6007
    // works up to 9.
    for (int i = 1; i <= 7; ++i)
        m->appendLine(line(11, i, 1, 10, i, QByteArray("600").append(char('0' + i)).constData(), "2040"));
    m->appendLine(line(11, 0.50, 1, 10, 0.50, "6008", "2041"));
    // Account 6008 nets 0.50 - 0.495 = 0.005, and so does credit account 2041. Neither shows up:
    // 6008 is missing from the joined fifth slot and slot 173 is blank.
    m->appendLine(line(11, 0.495, -1, 10, -0.495, "6008", "2041"));
    m->Totals();
    stock::TAtsNurContainer c;
    c.prepare(1, m.get());
    // The fifth sum is 5 + 6 + 7 = 18.00, while credit account 2040 gathers all seven lines: 1 + 2
    // + ... + 7 = 28.00.
    expectSlots(c, {{162, "6001"}, {163, "6002"}, {164, "6003"}, {165, "6004"}, {166, "6005;6006;6007"},
                    {167, "1.00"}, {168, "2.00"}, {169, "3.00"}, {170, "4.00"}, {171, "18.00"},
                    {172, "2040"}, {177, "28.00"}, {173, ""}, {178, ""}});
}

// The page "Pagal FIFO" prints its lot lines when it has any; an empty page
// or another page prints the document's lines and total.
TEST_F(WriteOffActTest, TheFifoPagePrintsItsLotLines) {
    auto m = document();
    stock::WriteOffLine d = line(10, 2.40, 2, 5, 4.80, "6000", "2040");
    d.LikSuma = 12.00;
    m->appendLine(d);
    m->Totals();
    // The flag alone does not switch the print to lots: while the page has no lot lines, the
    // document's own line and total are used.
    m->fifoPageShown = true;
    {
        stock::TAtsNurContainer c;
        c.prepare(1, m.get());
        ASSERT_EQ(c.rows().count(), 1) << "an empty lot page";
        EXPECT_EQ(c.rows().at(0).GetValue(116), QStringLiteral("12.00"));
        EXPECT_EQ(c.slot(24), QStringLiteral("4.80"));
    }
    // The lots come to 2.40 + 3.00 = 5.40 against the document's 4.80, so the total in slot 24
    // tells which set of lines was printed.
    stock::FifoLine l1;
    l1.Kodas = 10;
    l1.Kaina = 2.40;
    l1.Likutis = 5;
    l1.FaktKiekis = 4;
    l1.Kiekis = 1;
    l1.Suma = 2.40;
    l1.SasD = QStringLiteral("6000");
    l1.SasK = QStringLiteral("2040");
    stock::FifoLine l2;
    l2.Kodas = 11;
    l2.Kaina = 1.00;
    l2.Likutis = 3;
    l2.Kiekis = 3;
    l2.Suma = 3.00;
    m->appendFifoLine(l1);
    m->appendFifoLine(l2);
    stock::TAtsNurContainer c;
    c.prepare(1, m.get());
    ASSERT_EQ(c.rows().count(), 2);
    // On this page slot 116 takes the lot line's amount, 2.40, and not its balance at the price,
    // which would be 5 × 2.40 = 12.00. Slot 118 is still counted quantity times price, 4 × 2.40 =
    // 9.60.
    expectSlots(c.rows().at(0), {{100, "2.40"}, {101, "1.00"}, {102, "5.00"}, {103, "2.40"}, {104, "6000"},
                                 {116, "2.40"}, {117, "4.00"}, {118, "9.60"}, {131, "2.40"}, {133, "2040"},
                                 {58, "0.50"}, {115, "3.00"}, {125, ""}, {182, ""}},
                "lot 1");
    expectSlots(c.rows().at(1), {{116, "3.00"}, {117, "0.00"}, {103, "3.00"}}, "lot 2");
    // The totals follow the lots with no new call of Totals: balances 5 + 3 = 8.00, quantities 1 +
    // 3 = 4.00. Weights and slot 113 come from goods 10 alone.
    expectSlots(c, {{24, "5.40"}, {22, "4.00"}, {123, "8.00"}, {119, "5.40"}, {124, "4.00"}, {121, "9.60"},
                    {113, "3.00"}, {110, "0.50"}, {111, "0.60"}});

    // The lot lines are still in the model; clearing the flag is enough to bring back the
    // document's line and total.
    m->fifoPageShown = false;
    stock::TAtsNurContainer lines;
    lines.prepare(1, m.get());
    EXPECT_EQ(lines.rows().count(), 1);
    EXPECT_EQ(lines.slot(24), QStringLiteral("4.80"));
}

// A date the program cannot read and an invoice number that is no whole
// number stop the copy with a conversion error.
TEST_F(WriteOffActTest, UnreadableDateOrInvoiceNumberStopsTheCopy) {
    auto m = document();
    // February 2024 has 29 days, so the text has the right form but names no real day. The
    // document has no lines yet, which shows that the date is converted even then.
    m->date = QStringLiteral("2024.02.30");
    stock::TAtsNurContainer c;
    EXPECT_THROW(c.prepare(1, m.get()), core::DateConversionError);
    // The date is made readable again first, so that the second exception comes from the invoice
    // number.
    m->date = QStringLiteral("2024.03.05");
    stock::WriteOffLine a = line(10, 2.40, 2, 5, 4.80, "6000", "2040");
    a.FaktNr = QStringLiteral("PF-1");
    m->appendLine(a);
    stock::TAtsNurContainer d;
    EXPECT_THROW(d.prepare(1, m.get()), core::ConvertError);
}

// The designer offers the amount of a row where both modes put it (103),
// the document's number at 33 and the account sub-menus.
TEST_F(WriteOffActTest, TheMenusOfferTheActsSlots) {
    // Registration comes before the menus are asked for by document type.
    stock::registerStockContainers();
    const printforms::VariablesMenus menus = printforms::VariablesMenusOf(stock::kWriteOffDocumentType);
    QList<int> rowSlots;
    // The last 18 entries are compared in menu order, which is not numeric: 103 stands before 102,
    // and 133 after 104.
    for (const printforms::VariableItem &v : menus.rows.mid(menus.rows.size() - 18))
        rowSlots << v.slot;
    EXPECT_EQ(rowSlots, (QList<int>{100, 101, 103, 102, 116, 117, 118, 104, 133, 112, 115, 125, 126, 127, 128, 129,
                                    131, 182}));
    for (const printforms::VariableItem &v : menus.rows)
        if (v.caption == QStringLiteral("Suma"))
            EXPECT_EQ(v.slot, 103);
    // Finds the first header entry with exactly this hint, sub-menu prefix included. The -1 for a
    // missing hint equals none of the expected slots, so a renamed entry fails its check.
    auto slotOf = [&](const QString &hint) {
        for (const printforms::VariableItem &v : menus.header)
            if (v.hint == hint)
                return v.slot;
        return -1;
    };
    EXPECT_EQ(slotOf(QStringLiteral("Numeris")), 33);
    EXPECT_EQ(slotOf(QStringLiteral("Pilna data")), 132);
    EXPECT_EQ(slotOf(QStringLiteral("Debeto sąskaitos: Sąskaita5")), 166);
    EXPECT_EQ(slotOf(QStringLiteral("Kredito sąskaitos: Suma5")), 181);
    EXPECT_EQ(slotOf(QStringLiteral("Komisijos narys 5")), 35);
    // Calling last() on an empty list is not allowed, so the test stops here if the header menu is
    // empty.
    ASSERT_FALSE(menus.header.isEmpty());
    EXPECT_EQ(menus.header.last().slot, 184);
}

}  // namespace
