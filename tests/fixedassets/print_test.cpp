/*
 * Prints the fixed asset documents through the print containers and checks both the slot values
 * and the finished pages. Each fixture registers its container types and fills a small company; a
 * test then makes a container by document type and gives it a print source. prepare() alone is
 * enough to read slots, while Create() also works from a form stored beforehand with storeForm().
 * pagesOf() draws such a container onto a recording canvas, and the resulting dump is compared
 * with a golden file. Registrations and company settings are shared by the whole process, so the
 * fixtures clear the former after each test.
 */
#include "fa_fixture.h"

#include "core/company_settings.h"
#include "core/page_description.h"
#include "fixedassets/acts/act_model.h"
#include "fixedassets/acts/act_print.h"
#include "fixedassets/card_lists.h"
#include "fixedassets/card_model.h"
#include "fixedassets/card_print.h"
#include "fixedassets/element_register.h"
#include "fixedassets/list_print.h"
#include "fixedassets/print_types.h"
#include "printforms/canvas.h"
#include "printforms/container.h"
#include "printforms/elements.h"
#include "printforms/form_storage.h"
#include "printforms/registry.h"
#include "support/golden.h"
#include "support/page_canvas.h"

#include <gtest/gtest.h>

using namespace fixedassets;
using namespace printforms;
namespace AM = ddf::AMORT;

namespace {

// Keeps only the texts and their positions. Fonts are ignored, so a change of font alone does not
// alter a golden file.
class RecordingCanvas : public testsupport::PageCanvas {
public:
    // The canvas writes into the caller's page description, which must live as long as the canvas
    // does.
    explicit RecordingCanvas(core::PageDescription &pages) : PageCanvas(pages, 12, false) {}
    void setFont(const ElementFont &, int) override {}
    void drawText(int x, int y, const QString &text) override { pages_.add(textItem(x, y, text)); }
};

// Adds a text element bound to a slot. Its own text names the slot, such as "#123" for slot 123.
Element *text(Element &parent, int slot, int left, int top, int width) {
    Element *e = parent.Naujas(KindText, slot);
    e->left = left;
    e->top = top;
    e->width = width;
    e->height = 18;
    e->text = QStringLiteral("#") + QString::number(slot);
    return e;
}

// A stored form of the type: header slots one under another, row slots side by side.
void storeForm(const QString &folder, int type, const QList<int> &header, const QList<int> &row) {
    Form form;
    form.type = type;
    form.number = 1;
    Element *head = form.addBand(BandDocumentHeader);
    // Twenty units for each slot and twenty spare: the four header slots of the register form give
    // a height of 100.
    head->height = 20 * int(header.size()) + 20;
    for (int i = 0; i < header.size(); ++i) text(*head, header.at(i), 0, 20 * i, 1600);
    // A form without row slots, such as the card's, gets no row band at all.
    if (!row.isEmpty()) {
        Element *rows = form.addBand(BandRows);
        rows->height = 20;
        // Columns start 90 apart and are 85 wide, which leaves a gap of 5. The eighth column
        // starts at 630, well inside the page width of 1700.
        for (int i = 0; i < row.size(); ++i) text(*rows, row.at(i), 90 * i, 0, 85);
    }
    form.Islyginti();
    // The entry in the list of forms and the form itself are two separate writes. They must agree
    // on the type and on number 1, because Create() is later called with that type and 1.
    AddFormHeader(folder, type, 1, QStringLiteral("Forma"));
    SaveForm(folder, form);
}

// Dumps every page of a container. The date and time slots are overwritten with fixed values,
// otherwise the golden files would differ at each run; this must come after Create() or prepare()
// has filled the container.
QString pagesOf(Container &c) {
    c.setSlot(kPrintDateSlot, "2025.06.15");
    c.setSlot(kPrintTimeSlot, "10:00");
    core::PageDescription pages;
    RecordingCanvas canvas(pages);
    PageTarget target;
    target.canvas = &canvas;
    target.pageWidth = 1700;
    target.pageHeight = 2400;
    // Container pages are numbered from 1. A page is begun before each PrintPage(), since the
    // canvas adds its texts to the page that is open.
    for (int p = 1; p <= c.pageCount(); ++p) {
        pages.beginPage();
        c.PrintPage(target, p);
    }
    return pages.dump();
}

class Printing : public fatest::Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        core::companySettings().company.IMPAV = QStringLiteral("UAB Bandymas");
        registerListPrinting();
        registerCardPrinting();
        assetClass("1", "Staklės", "1210", "1219", "6113");
        insert(ddf::itvietos::table_, {{ddf::itvietos::id, 3}, {ddf::itvietos::pavadinimas, "Cechas"}});
        insert(ddf::stovis::table_, {{ddf::stovis::stovisid, 1}, {ddf::stovis::pavadinimas, "Naudojamas"}});
        // Figures the tests expect from card 5: the changes are 100 + 50 - 20 + 10 = 140, so its
        // value is 1640. Depreciation starts at 250 and the three months below bring it to 265.63,
        // 281.25 and 296.88.
        card("5", {{AM::PradVerte, 1500.0}, {AM::PradNusdv, 250.0}, {AM::KortData, "2004.10.01"},
                   {AM::EksplData, "2004.10.01"}, {AM::Klase, "1"}, {AM::ITVieta, 3}, {AM::AmNorma, 12.5},
                   {AM::LikvVerte, 1234.5}});
        // Location 9 is not in the dictionary, which gives a card whose location name cannot be
        // found.
        card("6", {{AM::PradVerte, 600.0}, {AM::ITVieta, 9}});
        element("5", "2004.11", 15.63, 265.63);
        element("5", "2004.12", 15.62, 281.25);
        element("5", "2005.01", 15.63, 296.88);
        valueChange("5", 1, "2005.01.01", 100);
        valueChange("5", 2, "2005.02.01", 50);
        valueChange("5", 3, "2005.03.01", -20);
        valueChange("5", 4, "2005.04.01", 10);
    }
    void TearDown() override {
        // The registry outlives the fixture, so what SetUp registered is removed before the next
        // test registers again.
        ClearRegistrations();
        Fixture::TearDown();
    }
};

// The tables have to be opened before a row can be filled and are closed at the end. A number that
// is empty or has no card adds no slots, not even empty ones, so the count tells a missing card
// from one with blank fields.
TEST_F(Printing, CardVariablesOfARow) {
    CardVariables v;
    TEilute row;
    v.PutITCardVariables(row, "5");  // not open: nothing
    EXPECT_EQ(row.count(), 0);
    v.OpenITCardTables(dataFolder());
    v.PutITCardVariables(row, "5");
    EXPECT_EQ(row.GetValue(30), "5");
    EXPECT_EQ(row.GetValue(39), "1500");
    EXPECT_EQ(row.GetValue(40), "250");
    EXPECT_EQ(row.GetValue(41), "1234.5");
    EXPECT_EQ(row.GetValue(42), "12.5");
    EXPECT_EQ(row.GetValue(48), "3");
    EXPECT_EQ(row.GetValue(50), "Cechas");
    // All 21 slots come from card 5. Card 6 gives 20 because the location name, slot 50, is left
    // out rather than set to an empty text.
    EXPECT_EQ(row.count(), 21);
    TEilute other;
    v.PutITCardVariables(other, "6");  // a location that is not there: no slot 50
    EXPECT_EQ(other.count(), 20);
    TEilute none;
    v.PutITCardVariables(none, "");
    v.PutITCardVariables(none, "99");
    EXPECT_EQ(none.count(), 0);
    v.CloseITCardTables();
}

TEST_F(Printing, TheCardPrintout) {
    CardModel card(dataFolder(), settings_, CardModel::Rules::Editor, "IT elemento kortelė");
    ASSERT_TRUE(card.load("5"));
    auto c = CreateContainer(kCardDocumentType);
    ASSERT_TRUE(c);
    // prepare() fills the slots from the model without a stored form, so the values can be checked
    // before any layout exists.
    c->prepare(1, &card);
    EXPECT_EQ(c->slot(2), "UAB Bandymas");
    EXPECT_EQ(c->slot(104), "[ ]");
    EXPECT_EQ(c->slot(105), "1");
    EXPECT_EQ(c->slot(107), "");  // neither written off nor sold
    EXPECT_EQ(c->slot(108), "");
    EXPECT_EQ(c->slot(123), "1500.00");
    EXPECT_EQ(c->slot(129), "296.88");
    EXPECT_EQ(c->slot(130), "1343.12");  // 1500 + 140 of changes - 296.88
    EXPECT_EQ(c->slot(139), "1210");
    EXPECT_EQ(c->slot(140), "");
    EXPECT_EQ(c->slot(157), "Cechas");
    // Each piece padded to its width with two blanks per missing character.
    EXPECT_EQ(c->slot(151), "  2004 |" + QString("                |").repeated(10) + "      15.63 |      15.62 |" +
                                "                31.25 |");
    // Slots 171 to 174 take the four value changes in their order. The negative third one keeps
    // its place as an empty line, so the fourth does not move up.
    EXPECT_FALSE(c->slot(171).isEmpty());
    EXPECT_FALSE(c->slot(172).isEmpty());
    EXPECT_TRUE(c->slot(173).isEmpty());  // a negative change prints an empty line
    EXPECT_FALSE(c->slot(174).isEmpty());
    // The form has to be stored before Create(), which looks it up by type. The list mixes header
    // amounts, history lines and value changes, slot 173 with its empty line among them.
    storeForm(dataFolder(), kCardDocumentType, {2, 101, 123, 129, 130, 150, 151, 152, 180, 171, 173, 174}, {});
    auto stored = CreateContainer(kCardDocumentType);
    ASSERT_TRUE(stored->Create(dataFolder(), kCardDocumentType, 1, 1, &card));
    testsupport::expectMatchesGolden(pagesOf(*stored), "fixedassets/card_print.txt");
}

TEST_F(Printing, HistoryLinesAndFifteenYears) {
    EXPECT_EQ(HistoryHeadingLine().left(22), "METAI |      01      |");
    // The list is indexed from 0, so 10 is November and 11 is December. The other months stay
    // empty and still take their column.
    QStringList months(12);
    months[10] = " 10.00";
    months[11] = " 10.00";
    const QString line = HistoryLine("   2004", months, "     20.00");
    // The year and " |" to width 7: one character short gives two blanks.
    EXPECT_TRUE(line.startsWith("  2004 |"));
    EXPECT_TRUE(line.endsWith("  20.00 |"));
    // Without a year the whole line is empty, whatever the months hold, so unused history slots
    // print nothing.
    EXPECT_EQ(HistoryLine("", months, ""), "");
    // Twenty years from 1980 to 1999 join the 2004 and 2005 of SetUp, 22 in all against 15 lines.
    // The earliest are kept: the first line is 1980 and the fifteenth is 1980 + 14 = 1994. Its
    // slot is 190 and not 151 + 14, so the history slots are not one unbroken run.
    for (int y = 1980; y < 2000; ++y) element("5", QString::number(y) + ".12", 1, 1);
    CardModel card(dataFolder(), settings_, CardModel::Rules::Editor, QString());
    card.load("5");
    auto c = CreateContainer(kCardDocumentType);
    c->prepare(1, &card);
    EXPECT_TRUE(c->slot(151).trimmed().startsWith("1980"));
    EXPECT_TRUE(c->slot(190).trimmed().startsWith("1994"));  // the 15th year; the rest are not printed
}

TEST_F(Printing, TheRegisterPrintout) {
    ElementRegister list(dataFolder());
    // The 1 is the key of the state inserted in SetUp, whose name comes back in slot 110. Both
    // cards of the fixture fall under it.
    list.fill(1, ElementRegister::ColumnInvNr);
    storeForm(dataFolder(), kRegisterDocumentType, {2, 110, 111, 112}, {101, 102, 104, 105, 40, 50});
    auto c = CreateContainer(kRegisterDocumentType);
    ASSERT_TRUE(c->Create(dataFolder(), kRegisterDocumentType, 1, 1, &list));
    ASSERT_EQ(c->rows().count(), 2);
    // The value includes the changes, 1500 + 140, and not only the purchase value.
    EXPECT_EQ(c->rows().at(0).GetValue(104), "1640.00");
    EXPECT_EQ(c->slot(110), "Naudojamas");
    testsupport::expectMatchesGolden(pagesOf(*c), "fixedassets/register_print.txt");
}

TEST_F(Printing, TheListPrintouts) {
    // Only a sale reason and a write-off reason are inserted, and the purchase reasons are left
    // without rows on purpose to show an empty group. The seven rows are then three headings, two
    // reasons and two empty lines between the groups.
    insert(ddf::PardPrz::table_, {{ddf::PardPrz::PardPrzID, 1}, {ddf::PardPrz::pavadinimas, "Parduota"}});
    insert(ddf::NurasPrz::table_, {{ddf::NurasPrz::NurasPrzID, 2}, {ddf::NurasPrz::pavadinimas, "Sugedo"}});
    ReasonsPrintSource reasons;
    reasons.folder = dataFolder();
    storeForm(dataFolder(), kReasonsDocumentType, {2}, {101, 102});
    auto c = CreateContainer(kReasonsDocumentType);
    ASSERT_TRUE(c->Create(dataFolder(), kReasonsDocumentType, 1, 1, &reasons));
    // Empty purchase reasons still print their heading.
    ASSERT_EQ(c->rows().count(), 7);
    EXPECT_EQ(c->rows().at(0).GetValue(102), " PIRKIMO PRIEŽASTYS");
    EXPECT_EQ(c->rows().at(1).GetValue(102), "");
    EXPECT_EQ(c->rows().at(3).GetValue(102), "Sugedo");
    testsupport::expectMatchesGolden(pagesOf(*c), "fixedassets/reasons_print.txt");

    // The dictionaries share one source that is told its table and fields. The class printout
    // reads its columns from these names, so they must match the table's own.
    TablePrintSource classes;
    classes.folder = dataFolder();
    classes.table = ddf::klases::table_;
    classes.fields = {"klaseid", "pavadinima", "TurtoSask", "SandSask", "NusdSask"};
    auto k = CreateContainer(kClassesDocumentType);
    k->prepare(1, &classes);
    ASSERT_EQ(k->rows().count(), 1);
    // Slot 104 holds 6113 and slot 105 holds 1219, the reverse of the order in which assetClass()
    // takes them. The slot cannot be worked out from the position of the field.
    EXPECT_EQ(k->rows().at(0).GetValue(104), "6113");
    EXPECT_EQ(k->rows().at(0).GetValue(105), "1219");
    EXPECT_EQ(VariablesMenusOf(kClassesDocumentType).rows.at(4).caption, "Nusidėvėjimo sąsk.");
    EXPECT_EQ(VariablesMenusOf(kCardDocumentType).header.first().slot, 2);  // the company group on top
    // Every type listed must have been registered by the two calls in SetUp. A type dropped from
    // either registration is named in the failure.
    for (int type : {16, 22, 23, 24, 25, 26, 27, 28, 29, 57, 58, 62, 63}) EXPECT_TRUE(HasContainer(type)) << type;
}

// The designer's variables name the amounts in the open company's base
// currency; the litas only for a company still kept in litas.
TEST_F(Printing, TheVariablesNameTheBaseCurrency) {
    // Joins the caption and the hint so that one comparison covers both. An unknown slot gives an
    // empty text, which fails against any expected caption.
    const auto itemOf = [](int slot) {
        for (const VariableItem &v : VariablesMenusOf(kCardDocumentType).header)
            if (v.slot == slot) return v.caption + " | " + v.hint;
        return QString();
    };
    // The currency sign belongs to the shared settings, so it is kept here and put back at the
    // end. The menus are asked for again after each change, and the captions must follow the sign
    // in force at that moment.
    const QString kept = core::companySettings().currencySign;
    core::companySettings().currencySign = "EUR";
    EXPECT_EQ(itemOf(123), "Pradinė vertė, EUR | SUMOS");
    // A rate has no currency, so its caption stays the same whatever the sign.
    EXPECT_EQ(itemOf(136), "Am. norma, %/metus | Am. norma, %/metus");
    core::companySettings().currencySign = "LTL";
    EXPECT_EQ(itemOf(123), "Pradinė vertė, Lt | SUMOS");
    core::companySettings().currencySign = kept;
}

class Mileage : public MileagePrintSource {
public:
    // The cells are ready texts, which the container passes on as they are. The second vehicle has
    // no date and no mileage, to cover empty cells.
    QList<Row> mileageRows() const override {
        return {{"6", "Automobilis", "2005.02.01", "600.00", "1500.500"}, {"7", "Sunkvežimis", "", "900.00", ""}};
    }
    QString printedPeriod() const override { return "2005 m.  Kovas"; }
};

TEST_F(Printing, TheMileagePrintout) {
    Mileage m;
    auto c = CreateContainer(kMileageDocumentType);
    c->prepare(1, &m);
    EXPECT_EQ(c->slot(101), "2005 m.  Kovas");
    ASSERT_EQ(c->rows().count(), 2);
    // The five texts of a row go to slots in their order, the second to 112 and the fifth to 115.
    EXPECT_EQ(c->rows().at(0).GetValue(115), "1500.500");
    EXPECT_EQ(c->rows().at(1).GetValue(112), "Sunkvežimis");
}

// The acts' printouts over the cards of a small company: two classes, a
// department, two persons and a supplier.
class ActPrinting : public fatest::Fixture {
protected:
    // Class K9, used by a card later, is left out on purpose. The two persons have different
    // positions, so a printout that mixes them up shows.
    void SetUp() override {
        Fixture::SetUp();
        core::companySettings().company.IMPAV = QStringLiteral("UAB Bandymas");
        registerActPrinting();
        registerCardListPrinting();
        assetClass("K1", "Įrenginiai", "1203", "1219", "6113");
        assetClass("K2", "Baldai", "1204", "1219", "6114");
        insert(ddf::asmenys::table_, {{ddf::asmenys::Kodas, 1}, {ddf::asmenys::Pava, "Jonaitis, Jonas"}, {ddf::asmenys::Pareig, "Direktorius"}});
        insert(ddf::asmenys::table_, {{ddf::asmenys::Kodas, 2}, {ddf::asmenys::Pava, "Petraitė, Ona"}, {ddf::asmenys::Pareig, "Buhalterė"}});
        insert(ddf::Padal::table_, {{ddf::Padal::Kodas, 1}, {ddf::Padal::Pava, "Gamyba"}});
        insert(ddf::Pirktiek::table_, {{ddf::Pirktiek::Tpkodas, 5}, {ddf::Pirktiek::TPav, "UAB Tiekėjas"}});
        insert(ddf::NurasPrz::table_, {{ddf::NurasPrz::NurasPrzID, 1}, {ddf::NurasPrz::pavadinimas, "Sugedo"}});
    }
    void TearDown() override {
        ClearRegistrations();
        Fixture::TearDown();
    }
    // The head every act prints alike.
    void fillHead(ActModel &act) {
        act.setHeader("Vieta", "Vilnius");
        act.setHeader("Tvirtino", 1);
        act.setHeader("Pareigos", "Direktorius");
        act.setHeader("Komisija1", 1);
        act.setHeader("Komisija2", 2);
        act.setHeader("Buhalter", 2);
        act.setHeader("Padal", 1);
    }
};

// Covers three states of a line: a card with all its links, a card whose class does not exist, and
// a card deleted after the act was saved. The totals must still count all three.
TEST_F(ActPrinting, WriteOffActWithAGoneCardAndAMissingClass) {
    card("101", {{AM::Klase, "K1"}, {AM::PradVerte, 1200.0}, {AM::PirkData, "2024.01.15"}, {AM::Stovis, 3},
                 {AM::NursData, "2024.06.20"}, {AM::Priezastis, 1}, {AM::GamIslMetai, 2020}, {AM::Padal, 1},
                 {AM::MatAtsk, 2}});
    valueChange("101", 1, "2024.03.10", 120);
    element("101", "2024.06", 11, 53);
    card("102", {{AM::Klase, "K9"}, {AM::PradVerte, 800.0}, {AM::PradNusdv, 300.0}, {AM::Stovis, 3},
                 {AM::NursData, "2024.06.25"}});
    card("103", {{AM::Klase, "K2"}, {AM::PradVerte, 100.0}, {AM::Stovis, 3}, {AM::NursData, "2024.06.25"}});
    ActModel act(dataFolder(), ActKind::WriteOff);
    act.startNew();
    act.setHeader("Data", "2024.06.30");
    act.setHeader("TvirtData", "2024.07.01");
    act.setHeader("Priezastis", "Sugedę");
    act.setHeader("Matatsk", 2);
    fillHead(act);
    // The lines take their figures from the cards here, and the act is saved before card 103 is
    // removed. Filling after the removal would find no card.
    for (const char *n : {"101", "102", "103"}) ASSERT_TRUE(act.fillLineFromCard(act.addLine(), n));
    ASSERT_TRUE(act.save());
    // 103 is deleted after its line was filled: its own slots print, the card's stay empty.
    ASSERT_EQ(testsupport::RemoveRows(dataFolder(), QString::fromLatin1(AM::table_), {"103"}), 1);
    storeForm(dataFolder(), kWriteOffActDocumentType, {2, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 130, 131, 119, 133, 134},
              {121, 122, 125, 126, 127, 128, 129, 140});
    auto c = CreateContainer(kWriteOffActDocumentType);
    ASSERT_TRUE(c->Create(dataFolder(), kWriteOffActDocumentType, 1, 1, &act));
    // 1320.00 / 53.00 / 1267.00, 800.00 / 300.00 / 500.00 and 100.00 / 0.00 / 100.00.
    EXPECT_EQ(c->slot(107), "   2220.00");
    EXPECT_EQ(c->slot(108), "    353.00");
    EXPECT_EQ(c->slot(109), "   1867.00");
    EXPECT_EQ(c->slot(133), "1  Gamyba");
    EXPECT_EQ(c->slot(134), "Petraitė, Ona");
    EXPECT_EQ(c->slot(131), "Buhalterė");
    ASSERT_EQ(c->rows().count(), 3);
    // Joins the wanted slots of one row in the order given, so a single comparison shows which of
    // them is wrong.
    const auto row = [&](int r, const QList<int> &wanted) {
        QStringList out;
        for (int slot : wanted) out << c->rows().at(r).GetValue(slot);
        return out.join(u'|');
    };
    // Slots read from the card and its links rather than from the line: year, department,
    // responsible person and two accounts. From here to the end of the test the name hides the
    // fixture's card() helper.
    const QList<int> card{136, 138, 139, 137, 143, 140, 141};
    EXPECT_EQ(row(0, card), "2020|1|Gamyba|2|Petraitė, Ona|1203|1219");
    // The card is there but has no year, department or person, so only the class could have filled
    // anything, and its accounts stay empty.
    EXPECT_EQ(row(1, card), "||||||");  // class K9 does not exist
    EXPECT_EQ(row(2, card), "||||||");  // the card is gone
    EXPECT_EQ(row(2, {121, 122, 126, 127, 128}), "3|103|100.00|0.00|100.00");
    testsupport::expectMatchesGolden(pagesOf(*c), "fixedassets/write_off_act_print.txt");
}

// The first card has a supplier and the second has none. Slot 107 adds their values, 500.00 +
// 250.50 = 750.50, without taking off the liquidation value of 1.00.
TEST_F(ActPrinting, ServiceActWithAndWithoutSupplier) {
    card("201", {{AM::PradVerte, 500.0}, {AM::LikvVerte, 1.0}, {AM::PirkData, "2024.02.01"}, {AM::EksplData, "2024.02.10"},
                 {AM::TieKodas, 5}, {AM::SaskFakt, "PF-17"}});
    card("202", {{AM::PradVerte, 250.5}, {AM::PirkData, "2024.03.01"}, {AM::EksplData, "2024.03.05"}, {AM::SaskFakt, "K-2"}});
    ActModel act(dataFolder(), ActKind::Service);
    act.startNew();
    act.setHeader("Data", "2024.03.31");
    act.setHeader("TvirtData", "2024.04.01");
    act.setHeader("Koment", "Naujos staklės");
    act.setHeader("MatAtsk", 1);
    fillHead(act);
    QString message;
    for (const char *n : {"201", "202"}) ASSERT_TRUE(act.typeServiceNumber(act.addLine(), n, &message));
    ASSERT_TRUE(act.save());
    storeForm(dataFolder(), kServiceActDocumentType, {2, 101, 102, 105, 107, 108, 109, 111, 128, 119, 131},
              {121, 127, 124, 125, 126, 132, 133, 134});
    auto c = CreateContainer(kServiceActDocumentType);
    ASSERT_TRUE(c->Create(dataFolder(), kServiceActDocumentType, 1, 1, &act));
    EXPECT_EQ(c->slot(107), "    750.50");
    // The responsible person is code 1 here, so slot 109 gives the name and slot 128 the position
    // of the same person.
    EXPECT_EQ(c->slot(109), "Jonaitis, Jonas");
    EXPECT_EQ(c->slot(128), "Direktorius");
    ASSERT_EQ(c->rows().count(), 2);
    EXPECT_EQ(c->rows().at(0).GetValue(133), "UAB Tiekėjas");
    // Without a supplier both its code and its name stay empty, but the invoice number beside them
    // is still printed.
    EXPECT_EQ(c->rows().at(1).GetValue(132), "");
    EXPECT_EQ(c->rows().at(1).GetValue(133), "");
    EXPECT_EQ(c->rows().at(1).GetValue(134), "K-2");
    testsupport::expectMatchesGolden(pagesOf(*c), "fixedassets/service_act_print.txt");
}

TEST_F(ActPrinting, SaleActAndTheCompanyOnlyAct) {
    insert(ddf::PardPrz::table_, {{ddf::PardPrz::PardPrzID, 1}, {ddf::PardPrz::pavadinimas, "Parduota"}});
    card("301", {{AM::Klase, "K1"}, {AM::PradVerte, 3000.0}, {AM::PirkData, "2020.01.10"}, {AM::Stovis, 4},
                 {AM::PardData, "2024.09.30"}, {AM::Priezastis, 1}});
    // A negative change lowers the value: 3000 - 200 = 2800. The depreciation of 1450 is the
    // running total of the month below, not its monthly 50.
    valueChange("301", 1, "2024.05.01", -200);
    element("301", "2024.08", 50, 1450);
    ActModel act(dataFolder(), ActKind::Sale);
    act.startNew();
    act.setHeader("Data", "2024.09.30");
    act.setHeader("Priezastis", "Pardavimas");
    fillHead(act);
    const int line = act.addLine();
    ASSERT_TRUE(act.fillLineFromCard(line, "301"));
    // The sale price is entered on the line after it has been filled from the card, as a user
    // would type it, and has to be there before save().
    act.setLineValue(line, "PardVerte", 1500.0);
    ASSERT_TRUE(act.save());
    storeForm(dataFolder(), kSaleActDocumentType, {2, 101, 102, 107, 108, 109, 110, 133},
              {121, 122, 125, 126, 127, 128, 129});
    auto c = CreateContainer(kSaleActDocumentType);
    ASSERT_TRUE(c->Create(dataFolder(), kSaleActDocumentType, 1, 1, &act));
    EXPECT_EQ(c->rows().at(0).GetValue(126) + '|' + c->rows().at(0).GetValue(127) + '|' + c->rows().at(0).GetValue(128),
              "2800.00|1450.00|1500.00");
    // Code 1 exists among the sale reasons and among the write-off reasons of SetUp. "Parduota"
    // shows that a sale act looks in the sale reasons; the other list would give "Sugedo".
    EXPECT_EQ(c->rows().at(0).GetValue(129), "Parduota");
    testsupport::expectMatchesGolden(pagesOf(*c), "fixedassets/sale_act_print.txt");

    // Type 18 fills the company slots and nothing of the act.
    storeForm(dataFolder(), kActDocumentType, {2, 1, 67}, {56});
    auto a = CreateContainer(kActDocumentType);
    ASSERT_TRUE(a->Create(dataFolder(), kActDocumentType, 1, 1, &act));
    EXPECT_EQ(a->slot(2), "UAB Bandymas");
    EXPECT_EQ(a->slot(67), "");
    // The same act has a line, yet this type makes no rows, although its form has a row band.
    EXPECT_EQ(a->rows().count(), 0);
}

// What a list window hands its container: the grid's rows as filtered, the
// totals of the whole condition.
class ShownList : public CardListPrintSource {
public:
    // Public and changeable, so one source can serve both list types in turn.
    CardListKind kind = CardListKind::NewCards;
    CardListKind listKind() const override { return kind; }
    QString balanceDateText() const override { return QStringLiteral("2024.01.01"); }
    QString countText() const override { return QStringLiteral("3"); }
    // These totals do not match the rows below: the rows add up to 5000.50 and there are two of
    // them, not three. A container that summed or counted the rows itself would print other
    // figures.
    QString valueTotalText() const override { return QStringLiteral("   6500.50"); }
    QString depreciationTotalText() const override { return QStringLiteral("   1500.00"); }
    QList<CardListRow> printedRows() const override {
        return {{"7", "Staklės", "2024.01.02", 5000.0, 1500.0}, {"9", "Kėdė", "", 0.5, 0.0}};
    }
};

TEST_F(ActPrinting, TheListsOfNewCardsAndOfBalances) {
    ShownList shown;
    storeForm(dataFolder(), kNewCardsListDocumentType, {2, 101, 102}, {121, 122, 123, 124});
    auto c = CreateContainer(kNewCardsListDocumentType);
    ASSERT_TRUE(c->Create(dataFolder(), kNewCardsListDocumentType, 1, 1, &shown));
    testsupport::expectMatchesGolden(pagesOf(*c), "fixedassets/new_cards_list_print.txt");
    // The source must report the kind that belongs to the document type, so it is switched before
    // the second container reads it.
    shown.kind = CardListKind::Balances;
    storeForm(dataFolder(), kBalancesListDocumentType, {2, 101, 102, 103, 104}, {121, 122, 123, 124, 125});
    auto b = CreateContainer(kBalancesListDocumentType);
    ASSERT_TRUE(b->Create(dataFolder(), kBalancesListDocumentType, 1, 1, &shown));
    EXPECT_EQ(b->slot(101), "2024.01.01");
    EXPECT_EQ(b->slot(104), "   1500.00");
    ASSERT_EQ(b->rows().count(), 2);
    // Amounts reach the container as numbers and are given two decimals there, 0.5 as "0.50". The
    // totals come as ready texts and keep their padding, as slot 104 shows.
    EXPECT_EQ(b->rows().at(1).GetValue(124), "0.50");
    EXPECT_EQ(b->rows().at(0).GetValue(125), "1500.00");
    testsupport::expectMatchesGolden(pagesOf(*b), "fixedassets/balances_list_print.txt");
}

}  // namespace
