// The stock documents' printouts as page descriptions (the write-off act, the
// movement's waybill), their workbooks read back, and the print containers of
// types 13 and 14.
#include "stock/documents_fixture.h"

#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/excel/workbook.h"
#include "printforms/fillers.h"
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
    void setFont(const printforms::ElementFont &f, int) override { font_ = f; }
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

class PrintoutsTest : public stocktest::StockDocumentsFixture {
protected:
    void SetUp() override {
        StockDocumentsFixture::SetUp();
        core::CompanySettings &cs = core::companySettings();
        cs.company.IMPAV = QStringLiteral("UAB Bandymas");
        cs.company.Imkod = QStringLiteral("123");
        cs.company.Imvad = QStringLiteral("J. Vadovas");
        cs.currencySign = QStringLiteral("EUR");
        put(ddf::asmenys::table_, {{"Kodas", 1}, {"Pava", "Jonas"}, {"Pareig", "Vedėjas"}});
        put(ddf::asmenys::table_, {{"Kodas", 2}, {"Pava", "Ona"}});
    }
    // Write-off 7 stored unconfirmed with the lines (goods, quantity, price,
    // amount) and shown in a model.
    std::unique_ptr<stock::WriteOffModel> writeOff(const QList<std::tuple<int, double, double, double>> &lines,
                                                   bool department = true) {
        put(ddf::Atsnur1::table_, {{"Nr", 7}, {"Data", "2024.03.05"}, {"Pkodas", department ? QVariant(1) : QVariant()},
                                   {"Komentaras", "Sugedę"}, {"Asmuo1", 1}, {"Asmuo2", 2}, {"Npoz", 1}});
        int n = 0;
        for (const auto &[goods, q, p, s] : lines)
            put(ddf::atsnur2::table_, {{"Nr", 7}, {"Data", "2024.03.05"}, {"EilNr", ++n}, {"Prkodas", goods},
                                       {"Prkiekis", q}, {"PrKaina", p}, {"PrSuma", s}, {"Bsask", "6000"}});
        auto m = std::make_unique<stock::WriteOffModel>();
        m->answers = script_.answering();
        m->number = 7;
        m->ShowDocument();
        return m;
    }
    core::PageDescription act(stock::WriteOffModel &m, int linesPerPage) {
        core::PageDescription d;
        RecordingCanvas c(d);
        d.beginPage();
        stock::DrawWriteOffAct(c, geometry(linesPerPage), m, [&] { d.beginPage(); });
        return d;
    }
};

TEST_F(PrintoutsTest, TheActPrintsTheHeadTheLinesTheWordsAndTheCommission) {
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
    for (const QString &e : expected)
        EXPECT_TRUE(t.contains(e)) << e.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("100,120       2"))) << "the second printed line";
    EXPECT_FALSE(t.contains(QStringLiteral("100,130       3")));
    EXPECT_TRUE(t.contains(QStringLiteral("270,130 Iš viso:")));
    EXPECT_TRUE(t.contains(QStringLiteral("100,150 *Suma žodžiais:")));
    EXPECT_TRUE(t.contains(QStringLiteral("100,170 Komisija:")));
    EXPECT_TRUE(t.contains(QStringLiteral("100,180 Komisijos pirmininkas: Vedėjas Jonas") + QString(30, u'_')));
    EXPECT_TRUE(t.contains(QStringLiteral("100,200 Nariai: Ona") + QString(30, u'_')));
    EXPECT_TRUE(t.contains(QStringLiteral("300,220 ") + QString(30, u'_'))) << "member 3 is printed even empty";
    EXPECT_FALSE(t.contains(QStringLiteral("300,240 ") + QString(30, u'_'))) << "member 4 only when given";
    // The column box under the head.
    bool box = false;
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
        TearDown();
        SetUp();
        QList<std::tuple<int, double, double, double>> lines;
        for (int i = 0; i < c.lines; ++i)
            lines.append({10, 1, 2.00 + i, 2.00 + i});
        auto m = writeOff(lines, c.department);
        core::PageDescription d = act(*m, c.linesPerPage);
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
    const QString word = QStringLiteral("aaaa ");
    QString ninetyNine = word.repeated(19) + QStringLiteral("bbbb");
    QString hundred = ninetyNine + u'c';
    ASSERT_EQ(ninetyNine.size(), 99);
    EXPECT_EQ(stock::SplitWordsLine(ninetyNine), QStringList{ninetyNine});
    const QStringList split = stock::SplitWordsLine(hundred);
    ASSERT_EQ(split.size(), 2);
    EXPECT_EQ(split.join(QString()), hundred);
    EXPECT_LE(split.at(0).size(), 96);
}

TEST_F(PrintoutsTest, TheWaybillPrintsSearchTextsOnASecondLineAndKeepsTheFootWhole) {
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
        EXPECT_TRUE(last.contains(QStringLiteral("50,%1 Atidavė __________________________________").arg((footLine + 5) * 10)));
    }
}

TEST_F(PrintoutsTest, TheActsWorkbookShortAndFull) {
    for (bool full : {false, true}) {
        SCOPED_TRACE(full);
        TearDown();
        SetUp();
        auto m = writeOff({{10, 2, 2.40, 4.80}});
        const QString path = work_.filePath(QStringLiteral("act.xlsx"));
        excel::Workbook wb;
        wb.addSheet(QStringLiteral("Nurasymas"));
        stock::FillWriteOffActSheet(wb.activeSheet(), *m, full);
        wb.save(path);
        testsupport::XlsxFile x(path);
        ASSERT_TRUE(x.ok()) << x.error().toStdString();
        const testsupport::XlsxSheet &s = x.sheet(0);
        EXPECT_EQ(s.cell("A1").text, QStringLiteral("UAB Bandymas - 123"));
        EXPECT_EQ(s.cell("E1").text, QStringLiteral("TVIRTINU"));
        EXPECT_EQ(s.cell("B3").text, QStringLiteral("Medžiagų nurašymo aktas - 7"));
        EXPECT_EQ(s.cell("F6").text, QStringLiteral("Suma"));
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

TEST_F(PrintoutsTest, TheMovementsWorkbookTakesThePagesPrices) {
    put(ddf::Pvid1::table_, {{"Nr", 12}, {"Data", "2024.03.05"}, {"Siuntejas", 1}, {"Gavejas", 2}, {"Tpoz", "T"}});
    put(ddf::pvid2::table_, {{"Nr", 12}, {"Eilnr", 1}, {"Prkodas", 10}, {"Kaina", 2.40}, {"Prkiekis", 2.0},
                             {"Prsuma", 4.80}, {"PardavimoKaina", 3.0}, {"PardavimoSuma", 6.0}, {"Tpoz", "T"}});
    stock::MovementModel m;
    m.number = 12;
    m.ShowDocument();
    for (stock::MovementPage page : {stock::MovementPage::Cost, stock::MovementPage::Accounts}) {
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
    for (const Case &c : {Case{100, 21, true, 100, 121}, Case{100, 21, false, 82.64, 100}, Case{10, 0, false, 10, 10}}) {
        const stock::NetGross r = stock::SalePriceWithVat(c.price, c.rate, c.withoutVat, 2);
        EXPECT_DOUBLE_EQ(r.net, c.net);
        EXPECT_DOUBLE_EQ(r.gross, c.gross);
    }
}

TEST_F(PrintoutsTest, TheMovementContainerFindsThePurchaseByTheLinesNumber) {
    put(ddf::pvm::table_, {{"PVMKod", 1}, {"PVMPr1", 21.0}});
    db::Query(dataFolder()).exec(QStringLiteral("UPDATE %1 SET PVMKodas = 1, Svoris = 0.5 WHERE PrKodas = 10")
                                     .arg(db::Folder::sqlName(dataFolder(), QStringLiteral("prekes.db"))));
    core::companySettings().VidinioPardKainaSuPVM = 1;
    put(ddf::Pvid1::table_, {{"Nr", 12}, {"Data", "2024.03.05"}, {"Siuntejas", 1}, {"Gavejas", 2}, {"Tpoz", "T"}});
    // Stored lines 2 and 5: the buffer shows them as its first and second row.
    put(ddf::pvid2::table_, {{"Nr", 12}, {"Eilnr", 2}, {"Prkodas", 10}, {"Kaina", 2.40}, {"Prkiekis", 2.0},
                             {"Prsuma", 4.80}, {"PardavimoKaina", 100.0}, {"FaktNr", 31}, {"Dtipas", 1}, {"Tpoz", "T"}});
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
    EXPECT_EQ(c.rows().at(0).GetValue(58), QStringLiteral("1.00"));
    EXPECT_EQ(c.slot(105), QStringLiteral("12"));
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

}  // namespace
