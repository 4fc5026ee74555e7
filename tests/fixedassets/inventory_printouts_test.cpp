// The inventory description's printouts as page descriptions: the title
// sheet alone on the first page, the list with its sheet footers, the last
// row kept with the summary (whose sheet has no footer), the final sheet, the
// comparison statement's shortages and surpluses, the empty fact columns, the
// securities sheet numbers, the intangible name split, location subtotals.
#include "fixedassets/fa_fixture.h"

#include "fixedassets/inventory_description.h"
#include "fixedassets/inventory_printouts.h"
#include "platform/excel/workbook.h"
#include "printforms/container.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace fixedassets;
namespace AM = ddf::AMORT;
using testing::Contains;
using testing::HasSubstr;
using testing::Not;

namespace {

// Flattens the report into one list of strings for each page, in the order the page description
// gives its items. Empty texts are dropped, so a blank cell takes no place in the list. The tests
// that cut out a row with indexOf and mid rely on both.
QList<QStringList> Pages(const printforms::BandedReport &r) {
    const core::PageDescription d = printforms::DescribeReport(r);
    QList<QStringList> out;
    for (int i = 0; i < d.pageCount(); ++i) {
        QStringList texts;
        for (const core::PageItem &item : d.page(i))
            if (item.kind == core::PageItem::Kind::Text && !item.text.isEmpty()) texts << item.text;
        out << texts;
    }
    return out;
}

// Matches a part of any text on the page, with case. Contains from gmock, used beside it, wants a
// whole text equal to its argument, so the two are not interchangeable.
bool Holds(const QStringList &page, const QString &part) {
    for (const QString &t : page)
        if (t.contains(part)) return true;
    return false;
}

// Holds one formed description and one heading, which each test may alter before printing.
// GoogleTest builds a new fixture object for each test, so neither carries over to the next.
class InventoryPrintoutsTest : public fatest::Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        // Book values behind the expected figures: 101 is 1200 + 120 = 1320, 102 is 800 and 205 is
        // 2400 + 240 = 2640, together 4760. Both changes are dated before the June 2024 of form(),
        // so they count.
        card("101", {{AM::PradVerte, 1200.0}, {AM::ITVieta, 2}, {AM::Pavadinimas, "Staklės"}});
        valueChange("101", 1, "2024.03.10", 120);
        card("102", {{AM::PradVerte, 800.0}, {AM::ITVieta, 1}, {AM::Pavadinimas, "Kompiuteris"}});
        card("205", {{AM::PradVerte, 2400.0}, {AM::ITVieta, 2}, {AM::Pavadinimas, "Automobilis"}});
        valueChange("205", 1, "2024.04.01", 240);
        heading.company = QStringLiteral("UAB Bandymas");
        heading.number = QStringLiteral("7");
        heading.chairman = QStringLiteral("Jonaitis Jonas, direktorius");
    }
    // With factIsBook the found quantities start equal to the book ones, and a test changes only
    // the rows that should differ. With false the facts stay blank. The method returns void
    // because the ASSERT macros need that.
    void form(const QString &group = QStringLiteral("1"), bool factIsBook = true) {
        InventoryRequest r;
        r.group = group;
        r.year = 2024;
        r.month = 6;
        r.factIsBook = factIsBook;
        ASSERT_TRUE(d.form(dataFolder(), r));
    }
    // Changes a copy of the row and hands it back through postMaterial. The row is an index in the
    // description's current order: after form() 0 is 101, 1 is 102 and 2 is 205.
    void setFact(int row, int quantity) {
        MaterialRow m = d.material()[row];
        m.faktKiekis = quantity;
        d.postMaterial(row, m);
    }
    InventoryDescription d;
    InventoryHeading heading;
};

// Card 102 is not found and 205 is found twice. The fact total is then 1320 + 0 + 2 x 2640 = 6600,
// against a book total of 4760.
TEST_F(InventoryPrintoutsTest, DescriptionTitleListSummaryAndFinalSheet) {
    form();
    setFact(1, 0);
    setFact(2, 2);
    const QList<QStringList> pages = Pages(BuildInventoryPrintout(InventoryPrintout::Tangible, d, heading, {}));
    ASSERT_EQ(pages.size(), 3);
    // The title sheet alone, no sheet header.
    EXPECT_TRUE(Holds(pages[0], QStringLiteral("Titulinis lapas")));
    EXPECT_TRUE(Holds(pages[0], QStringLiteral("ILGALAIKIO  MATERIALIOJO  TURTO  INVENTORIZACIJOS  APRAŠAS  Nr. 7")));
    // The search respects case, so the small letter in "Titulinis lapas" on this same page does
    // not count as a sheet header. The final sheet's check below works the same way.
    EXPECT_FALSE(Holds(pages[0], QStringLiteral("Lapas ")));
    // The list, the summary and no footer on the summary's sheet.
    EXPECT_TRUE(Holds(pages[1], QStringLiteral("Lapas 2")));
    EXPECT_THAT(pages[1], Contains(QStringLiteral("Staklės")));
    EXPECT_THAT(pages[1], Contains(QStringLiteral("5280.00")));
    EXPECT_THAT(pages[1], Contains(QStringLiteral("IŠ  VISO:")));
    EXPECT_THAT(pages[1], Contains(QStringLiteral("6600.00")));  // fact value
    EXPECT_THAT(pages[1], Contains(QStringLiteral("4760.00")));  // book value
    EXPECT_TRUE(Holds(pages[1], QStringLiteral(" KIEKIS : ")));
    EXPECT_TRUE(Holds(pages[1], QStringLiteral("( 6600.00 )")));
    EXPECT_FALSE(Holds(pages[1], QStringLiteral("Visų lape įrašytų")));
    // The final sheet: no header or footer, the last row's number in words.
    EXPECT_TRUE(Holds(pages[2], QStringLiteral("Baigiamasis lapas")));
    EXPECT_TRUE(Holds(pages[2], QStringLiteral("paskutiniojo įrašo Nr.  ")));
    EXPECT_TRUE(Holds(pages[2], QStringLiteral("(3)")));
    EXPECT_FALSE(Holds(pages[2], QStringLiteral("Lapas ")));
    EXPECT_FALSE(Holds(pages[2], QStringLiteral("Paskutinis lape")));
}

TEST_F(InventoryPrintoutsTest, TheLastRowGoesWithTheSummaryAndEverySheetBeforeHasItsFooter) {
    // Adds 900 to 959, the counter padded to two digits. With the three cards of SetUp that makes
    // 63 rows, too many for one sheet.
    for (int i = 0; i < 60; ++i)
        card(QStringLiteral("9%1").arg(i, 2, 10, QChar(u'0')), {{AM::PradVerte, 10.0}});
    form();
    const QList<QStringList> pages = Pages(BuildInventoryPrintout(InventoryPrintout::Tangible, d, heading, {}));
    // Five pages mean a title, at least two plain list sheets, the summary's sheet and the final
    // one. With three pages the summary's index would be 1 and the footer loop below would check
    // nothing.
    ASSERT_GE(pages.size(), 5);
    const int summary = int(pages.size()) - 2;
    for (int p = 1; p < summary; ++p) EXPECT_TRUE(Holds(pages[p], QStringLiteral("Paskutinis lape"))) << p;
    EXPECT_THAT(pages[summary], Contains(QStringLiteral("IŠ  VISO:")));
    EXPECT_THAT(pages[summary], Contains(QStringLiteral("959")));  // the last card
    EXPECT_TRUE(Holds(pages[summary], QStringLiteral("(63)")));
    EXPECT_FALSE(Holds(pages[summary], QStringLiteral("Visų lape įrašytų")));
}

// The facts are those of the description test, so 102 has one missing and 205 one too many. Both
// differences show up in the same printout.
TEST_F(InventoryPrintoutsTest, ComparisonStatementShortagesAndSurpluses) {
    form();
    setFact(1, 0);
    setFact(2, 2);
    const QList<QStringList> pages = Pages(BuildInventoryPrintout(InventoryPrintout::TangibleStatement, d, heading, {}));
    ASSERT_EQ(pages.size(), 3);
    const QStringList &list = pages[1];
    EXPECT_TRUE(Holds(list, QStringLiteral("SUTIKRINIMO ŽINIARAŠTIS")));
    // 102: one short, its book value; 205: one over, fact less book.
    const int at102 = int(list.indexOf(QStringLiteral("102")));
    const int at205 = int(list.indexOf(QStringLiteral("205")));
    // indexOf gives -1 when no text equals the number. The slices below need real positions, so
    // the test stops here otherwise.
    ASSERT_GE(at102, 0);
    ASSERT_GE(at205, 0);
    const QStringList row102 = list.mid(at102, at205 - at102);
    EXPECT_THAT(row102, Contains(QStringLiteral("800.00")));
    // A side without a difference prints a dash for its quantity and another for its value, hence
    // two.
    EXPECT_EQ(row102.count(QStringLiteral("-")), 2);  // no surplus
    // 205 is the last row, so no following number marks its end and the slice takes a fixed
    // sixteen texts. The surplus is 2 x 2640 - 2640 = 2640.00.
    const QStringList row205 = list.mid(at205, 16);
    EXPECT_THAT(row205, Contains(QStringLiteral("2640.00")));
    EXPECT_EQ(row205.count(QStringLiteral("-")), 2);  // no shortage
}

// An inventory without facts must not look like one where nothing was found. The fact and result
// columns print neither a dash nor 0.00, and the results line is left out, while the book total
// stays.
TEST_F(InventoryPrintoutsTest, NoFactsPrintNoFactColumnsNorResults) {
    form(QStringLiteral("1"), false);
    const QList<QStringList> pages = Pages(BuildInventoryPrintout(InventoryPrintout::TangibleStatement, d, heading, {}));
    ASSERT_EQ(pages.size(), 3);
    EXPECT_THAT(pages[1], Not(Contains(QStringLiteral("-"))));
    EXPECT_THAT(pages[1], Not(Contains(QStringLiteral("0.00"))));
    EXPECT_FALSE(Holds(pages[1], QStringLiteral(" KIEKIS : ")));
    EXPECT_THAT(pages[1], Contains(QStringLiteral("4760.00")));
}

// The same formed description is printed twice and only the heading's flag changes. When the title
// counts as sheet 1 the list is sheet 2, otherwise it is sheet 1.
TEST_F(InventoryPrintoutsTest, SecuritiesSheetsNumberedFromTheTitleOrNot) {
    card("300", {{AM::PradVerte, 1000.0}, {AM::TurtoGrupe, 3}});
    form(QStringLiteral("3"));
    for (const bool fromTitle : {true, false}) {
        heading.numberedFromTitle = fromTitle;
        const QList<QStringList> pages = Pages(BuildInventoryPrintout(InventoryPrintout::Securities, d, heading, {}));
        // This printout is the list sheet alone, without the title and final sheets that the other
        // kinds add.
        ASSERT_EQ(pages.size(), 1);
        EXPECT_THAT(pages[0], Contains(fromTitle ? QStringLiteral("Lapo Nr 2") : QStringLiteral("Lapo Nr 1")));
        EXPECT_FALSE(Holds(pages[0], QStringLiteral("Nr. 7")));  // no description number
        EXPECT_THAT(pages[0], Contains(QStringLiteral("1000.00")));
    }
}

// The name and the technical data are joined before the width is measured. The name alone has 51
// characters, 51 x 7 = 357, and fits; with " moduliu" it has 59, which is 413 and too wide. The
// break falls before that word, and the second line starts without the blank.
TEST_F(InventoryPrintoutsTest, IntangibleNameWiderThan400GoesOnASecondLine) {
    card("400", {{AM::PradVerte, 50.0}, {AM::TurtoGrupe, 2},
                 {AM::Pavadinimas, "Buhalterinės apskaitos programa su darbo užmokesčio"},
                 {AM::TechDuomenys, " moduliu ir sandėlio apskaitos plėtiniu"}});
    card("401", {{AM::PradVerte, 60.0}, {AM::TurtoGrupe, 2}, {AM::Pavadinimas, "Licencija"}});
    form(QStringLiteral("2"));
    // 7 units a character: 57 characters fit 400.
    const QList<QStringList> pages = Pages(BuildInventoryPrintout(InventoryPrintout::Intangible, d, heading, {}));
    ASSERT_EQ(pages.size(), 3);
    EXPECT_THAT(pages[1], Contains(QStringLiteral("Buhalterinės apskaitos programa su darbo užmokesčio")));
    EXPECT_THAT(pages[1], Contains(QStringLiteral("moduliu ir sandėlio apskaitos plėtiniu")));
    EXPECT_THAT(pages[1], Contains(QStringLiteral("Licencija")));
    EXPECT_THAT(pages[1], Contains(QStringLiteral("110.00")));
}

// Cards are grouped by location here, 701 in location 1, then 702 and 703 in location 2, so index
// 2 below is 703. Setting its fact to 0 leaves location 2 with a shortage of exactly that card.
TEST_F(InventoryPrintoutsTest, LocationSubtotalsOfTheShortTermStatement) {
    // The price heading takes its currency from these shared settings, so they must be set before
    // the printout is built.
    core::companySettings().currencySign = QStringLiteral("EUR");  // the base currency
    card("701", {{AM::PradVerte, 30.0}, {AM::TurtoGrupe, 7}, {AM::ITVieta, 1}});
    card("702", {{AM::PradVerte, 40.0}, {AM::TurtoGrupe, 7}, {AM::ITVieta, 2}});
    card("703", {{AM::PradVerte, 50.0}, {AM::TurtoGrupe, 7}, {AM::ITVieta, 2}});
    InventoryRequest r;
    r.group = QStringLiteral("7");
    r.year = 2024;
    r.month = 6;
    r.order = InventoryCardOrder::Location;
    ASSERT_TRUE(d.form(dataFolder(), r));
    MaterialRow m = d.material()[2];
    m.faktKiekis = 0;
    d.postMaterial(2, m);
    const QList<QStringList> pages =
        Pages(BuildInventoryPrintout(InventoryPrintout::ShortTermStatement, d, heading, {{1, QStringLiteral("Sandėlis")}}));
    ASSERT_EQ(pages.size(), 3);
    const QStringList &list = pages[1];
    EXPECT_THAT(list, Contains(QStringLiteral("1 Sandėlis")));
    EXPECT_THAT(list, Contains(QStringLiteral("2 ")));  // a location the dictionary lacks
    // Location 2: fact 1 / 40.00, book 2 / 90.00, short 1 / 50.00.
    const int at2 = int(list.indexOf(QStringLiteral("2 ")));
    // Nine texts are the location's heading and room for four pairs of quantity and value: fact,
    // book, shortage and surplus. The short slice keeps the checks on the subtotal and away from
    // the card rows further down.
    const QStringList header2 = list.mid(at2, 9);
    EXPECT_THAT(header2, Contains(QStringLiteral("90.00")));
    EXPECT_THAT(header2, Contains(QStringLiteral("50.00")));
    EXPECT_THAT(header2, Contains(QStringLiteral("-")));  // no surplus there
    EXPECT_TRUE(Holds(list, QStringLiteral("TRUMPALAIKIO")));
    // The price in the base currency.
    EXPECT_THAT(list, Contains(QStringLiteral("Kaina, EUR")));
    EXPECT_FALSE(Holds(list, QStringLiteral(", Lt")));
}

TEST_F(InventoryPrintoutsTest, SheetNormalAndWideInTheListsOrder) {
    form();
    // The fact is posted before the rows are reordered, while index 2 still means 205. By name 205
    // comes first, and the same call would change 101.
    setFact(2, 2);
    d.orderRows(InventoryRowOrder::Name);  // Automobilis, Kompiuteris, Staklės
    for (const bool wide : {false, true}) {
        excel::Workbook book;
        WriteInventorySheet(book.activeSheet(), d, wide, false, QStringLiteral("UAB Bandymas"));
        const excel::Sheet &s = book.activeSheet();
        // The wide sheet gives the name a column of its own, which moves the columns from the
        // price onwards one to the right. Adding w lets one set of checks serve both layouts.
        const int w = wide ? 1 : 0;
        EXPECT_EQ(s.name(), "inventIT");
        EXPECT_EQ(s.cell(1, 1).text, "UAB Bandymas");
        EXPECT_EQ(s.cell(2, 2).text, "ILGALAIKIO  MATERIALIOJO  TURTO  INVENTORIZACIJOS  APRAŠAS");
        EXPECT_EQ(s.cell(3, 1).text, "Eil.Nr ");
        EXPECT_EQ(s.cell(3, w + 7).text, "faktiškai rasta");
        EXPECT_EQ(s.cell(4, w + 10).text, "vertė");
        // Normal: the name on its own row above the figures; wide: beside.
        const int first = 6, figures = wide ? 6 : 7;
        EXPECT_EQ(s.cell(first, wide ? 3 : 2).text, "Automobilis");
        EXPECT_DOUBLE_EQ(s.cell(figures, 1).number, 3);  // the forming's number stays
        EXPECT_EQ(s.cell(figures, 2).text, "205");
        EXPECT_DOUBLE_EQ(s.cell(figures, w + 6).number, 2640);
        EXPECT_DOUBLE_EQ(s.cell(figures, w + 7).number, 2);
        EXPECT_DOUBLE_EQ(s.cell(figures, w + 8).number, 5280);
        EXPECT_DOUBLE_EQ(s.cell(figures, w + 10).number, 2640);
        // The total stands two rows below the row after the last card. Wide takes one row a card,
        // 6 + 3 + 2 = 11; normal takes two, 6 + 6 + 2 = 14. The fact value is 1320 + 800 + 5280 =
        // 7400.
        const int total = (wide ? 6 + 3 : 6 + 6) + 2;
        EXPECT_EQ(s.cell(total, 1).text, "Iš viso");
        EXPECT_DOUBLE_EQ(s.cell(total, w + 7).number, 4);
        EXPECT_DOUBLE_EQ(s.cell(total, w + 8).number, 7400);
        EXPECT_DOUBLE_EQ(s.cell(total, w + 9).number, 3);
        EXPECT_DOUBLE_EQ(s.cell(total, w + 10).number, 4760);
    }
    excel::Workbook book;
    WriteInventorySheet(book.activeSheet(), d, false, true, QString());
    EXPECT_EQ(book.activeSheet().cell(2, 2).text, "TRUMPALAIKIO  MATERIALIOJO  TURTO  INVENTORIZACIJOS  APRAŠAS");
}

// The print container of the description: the header as the window gives
// it, one row per row of the formed kind, zeros left empty where the form
// shows blanks.
class InventoryContainerSource : public InventoryPrintSource {
public:
    explicit InventoryContainerSource(const InventoryDescription &d) : d_(d) {}
    const InventoryDescription &printedDescription() const override { return d_; }
    QHash<int, QString> printedHeader() const override { return {{101, "7"}, {175, "1"}, {176, "1000.00"}}; }

private:
    // A reference and not a copy: the description must outlive the source, and the source sees
    // each later forming. The container test relies on that when it forms another group and passes
    // the same source again.
    const InventoryDescription &d_;
};

// Each kind of row fills its own slots, so a slot of one kind stays empty in a row of another.
// Slot 141 holds the running number for intangibles and is empty for securities.
TEST_F(InventoryPrintoutsTest, ContainerRowsOfIntangibleAndSecuritiesWithZerosEmpty) {
    card("400", {{AM::PradVerte, 50.0}, {AM::TurtoGrupe, 2}, {AM::Pavadinimas, "Programa"}});
    form(QStringLiteral("2"));
    ASSERT_EQ(d.intangible().size(), 1);
    IntangibleRow i = d.intangible()[0];
    i.verteDok = 0.001;  // rounds to "0.00": empty
    i.dokNr = QStringLiteral("S-5");
    d.postIntangible(0, i);
    TITApyrasContainer c;
    InventoryContainerSource source(d);
    c.prepare(1, &source);
    EXPECT_EQ(c.slot(101), "7");
    ASSERT_EQ(c.rows().count(), 1);
    EXPECT_EQ(c.rows().at(0).GetValue(141), "1");
    EXPECT_EQ(c.rows().at(0).GetValue(142), "Programa");
    EXPECT_EQ(c.rows().at(0).GetValue(146), "S-5");
    EXPECT_EQ(c.rows().at(0).GetValue(148), "");
    EXPECT_EQ(c.rows().at(0).GetValue(149), "50.00");
    EXPECT_EQ(c.rows().at(0).GetValue(121), "");

    card("300", {{AM::PradVerte, 1000.0}, {AM::TurtoGrupe, 3}});
    form(QStringLiteral("3"));
    ASSERT_EQ(d.financial().size(), 1);
    FinancialRow f = d.financial()[0];
    f.iKiekis = 0;
    // An unset nominal and the zero nominal set further down must both print as empty.
    f.iNominalas.reset();
    f.iIsigijimo = 12.5;
    f.iVisaVerte = 0;
    f.aKiekis = 2;
    f.aNominalas = 0;
    f.aIsigijimo = 500;
    f.aVisaVerte = 1000;
    d.postFinancial(0, f);
    TITApyrasContainer s;
    s.prepare(1, &source);
    EXPECT_EQ(s.slot(175), "1");
    EXPECT_EQ(s.slot(176), "1000.00");
    ASSERT_EQ(s.rows().count(), 1);
    const printforms::TEilute &row = s.rows().at(0);
    const QStringList values{row.GetValue(157), row.GetValue(158), row.GetValue(159), row.GetValue(160),
                            row.GetValue(161), row.GetValue(162), row.GetValue(163), row.GetValue(164)};
    // The values run in the order of the fields set above: quantity, nominal, purchase price and
    // total, first the i fields and then the a fields. Quantities print without decimals and
    // amounts with two.
    EXPECT_EQ(values, (QStringList{"", "", "12.50", "", "2", "", "500.00", "1000.00"}));
    EXPECT_EQ(row.GetValue(151), "1");
    EXPECT_EQ(row.GetValue(141), "");
}

// The words are for a row number, not an amount, so they must not end in hundredths. Searching for
// "rys" leaves the case of the first letter open.
TEST_F(InventoryPrintoutsTest, NumbersInWords) {
    EXPECT_THAT(InventoryNumberWords(3).toStdString(), HasSubstr("rys"));
    EXPECT_FALSE(InventoryNumberWords(3).endsWith(QLatin1String("00")));
}

}  // namespace
