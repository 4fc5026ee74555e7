/*
 * Prints low-value asset documents and a card on a canvas that records text, and compares the
 * recorded pages with golden files. For the form-based prints a test stores a form whose elements
 * name slots, creates the container registered for the type, lets it fill its slots and rows from
 * a document or view, and prints it page by page. The containers must be registered before one can
 * be created, which the fixture does, clearing the registry after each test. The last test goes
 * round forms and containers and draws the two built-in printouts straight from the documents.
 */
#include "lv_fixture.h"

#include "lowvalue/card_view.h"
#include "lowvalue/containers.h"
#include "lowvalue/printouts.h"
#include "lowvalue/transfer_document.h"
#include "lowvalue/write_off_document.h"
#include "printforms/container.h"
#include "printforms/elements.h"
#include "printforms/form_storage.h"
#include "printforms/registry.h"
#include "support/golden.h"
#include "support/page_canvas.h"

namespace {

using namespace printforms;

// Keeps each text with its position and ignores fonts, so a golden file changes when a text or its
// place changes, not when the type does.
class RecordingCanvas : public testsupport::PageCanvas {
public:
    explicit RecordingCanvas(core::PageDescription &pages) : PageCanvas(pages, 12, false) {}
    void setFont(const ElementFont &, int) override {}
    void drawText(int x, int y, const QString &text) override { pages_.add(textItem(x, y, text)); }
};

// The text "#82" stands for slot 82 and is what the container's value replaces when the form is
// printed. The height of 18 leaves a gap of 2 in the step of 20 that storeForm uses.
Element *slotText(Element &parent, int slot, int left, int top, int width) {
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
    // The band is one step taller than its slots need: 18 slots give 380, and the last one, at
    // 340, ends at 358.
    head->height = 20 * int(header.size()) + 20;
    for (int i = 0; i < header.size(); ++i) slotText(*head, header.at(i), 0, 20 * i, 1600);
    Element *rows = form.addBand(BandRows);
    rows->height = 20;
    // A step of 90 with a width of 85 keeps neighbours 5 apart; twelve slots end at 1075, inside
    // the page width of 1700.
    for (int i = 0; i < row.size(); ++i) slotText(*rows, row.at(i), 90 * i, 0, 85);
    form.Islyginti();
    AddFormHeader(folder, type, 1, QStringLiteral("Forma"));
    SaveForm(folder, form);
}

QString pagesOf(Container &c) {
    // Print date and time are overwritten before the first page is drawn, so that the golden text
    // does not depend on when the test runs.
    c.setSlot(kPrintDateSlot, "2024.06.15");
    c.setSlot(kPrintTimeSlot, "10:00");
    core::PageDescription pages;
    RecordingCanvas canvas(pages);
    PageTarget target;
    target.canvas = &canvas;
    target.pageWidth = 1700;
    target.pageHeight = 2400;
    for (int p = 1; p <= c.pageCount(); ++p) {
        // Pages count from 1 for the container. Each needs its own beginPage first, because the
        // canvas adds texts to the page begun last.
        pages.beginPage();
        c.PrintPage(target, p);
    }
    return pages.dump();
}

class Printing : public lvtest::Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        lowvalue::registerLowValueContainers();
        core::companySettings().companyTitle = QStringLiteral("UAB Įmonė - 123456789");
        // Card 15 held by department 2 and person 7 in two batches of 2 and 3.
        batch("15", 1, 2, 7, 2, 16, 32, "2024.03.05", {{"PrData", "2024.03.05"}});
        // Replacing Tsask puts the card's second batch on another asset account than the first,
        // while the class stays K1.
        batch("15", 2, 2, 7, 3, 17, 51, "2024.03.06", {{"PrData", "2024.03.06"}, {"Tsask", "2045"}});
        insert("TTKortP.db", {{"KortNr", "15"}, {"Pavad", QStringLiteral("Kėdė biuro")}, {"Artikulas", "juoda"},
                              {"Matvnt", "vnt"}, {"Prkodas", 11}});
    }
    void TearDown() override {
        // Registrations outlive a test object, so they are dropped here and each SetUp starts from
        // an empty registry.
        ClearRegistrations();
        Fixture::TearDown();
    }
    // Builds the act as a user would: the header texts, then the exits of their fields, then a
    // line with card and quantity. The 3 units asked for exceed the first batch's 2, so a
    // confirmed act takes 2 at 16.00 and 1 at 17.00, two batches for one line. With `confirm` the
    // act is also saved, which changes the stored batches.
    std::unique_ptr<lowvalue::WriteOffDocument> writeOff(bool confirm) {
        auto d = std::make_unique<lowvalue::WriteOffDocument>(dataFolder(), work_.path());
        d->answers = script_.answering();
        d->newDocument();
        d->date = "2024.04.30";
        d->departmentText = "2";
        d->personText = "7";
        d->reasonText = "4";
        d->departmentExit();
        d->personExit();
        d->reasonExit();
        d->commission[0] = "8";
        d->commissionExit(0);
        d->comment = QStringLiteral("Sugedo");
        const int nr = d->appendLine();
        d->cardEntered(nr, "15");
        d->quantityEntered(nr, 3);
        d->confirmBox = confirm;
        // EXPECT and not ASSERT, since a fatal assertion returns without a value and cannot stand
        // in a function that returns one.
        if (confirm) EXPECT_TRUE(d->save());
        return d;
    }
};

TEST_F(Printing, TheWriteOffActPrintsItsBatchesOnceConfirmedAndItsLinesBefore) {
    const QList<int> header{2, 101, 102, 103, 104, 74, 75, 140, 141, 105, 106, 112, 113, 114, 139, 81, 82, 83};
    const QList<int> row{121, 70, 71, 72, 73, 85, 122, 123, 124, 125, 128, 129};
    storeForm(dataFolder(), lowvalue::kWriteOffActType, header, row);
    struct Case {
        bool confirm;
        const char *golden;
    } cases[] = {{false, "lowvalue/write_off_act_lines.txt"}, {true, "lowvalue/write_off_act_batches.txt"}};
    // The unconfirmed case has to run first: both share the same stored card, and saving the
    // confirmed act uses up 3 of its 5 units.
    for (const Case &c : cases) {
        // Declared before the container, so it is destroyed after it; the container was given a
        // bare pointer to this document.
        auto d = writeOff(c.confirm);
        std::unique_ptr<Container> k = CreateContainer(lowvalue::kWriteOffActType);
        ASSERT_TRUE(k->Create(dataFolder(), lowvalue::kWriteOffActType, 1, 1, d.get()));
        ASSERT_EQ(k->rows().count(), c.confirm ? 2 : 1);
        // Confirmed, the batches give 32.00 and 17.00; before, the line 3 x 17.00.
        EXPECT_EQ(k->slot(82), c.confirm ? "49.00" : "51.00");
        EXPECT_TRUE(k->slot(83).startsWith(c.confirm ? QStringLiteral("Keturiasdešimt devyni")
                                                     : QStringLiteral("Penkiasdešimt vienas")))
            << k->slot(83).toStdString();
        // The quantity does not depend on confirmation: 2 + 1 from the batches, or 3 from the
        // line.
        EXPECT_EQ(k->slot(139), "3.00");
        testsupport::expectMatchesGolden(pagesOf(*k), QString::fromLatin1(c.golden));
    }
}

// The receiver of the header (department 5, person 8) applies to a line unless the line has its
// own. The first line is given department 3 and must print 3; the second must fall back to 5 and
// 8.
TEST_F(Printing, TheTransferActNamesEachLinesReceiver) {
    storeForm(dataFolder(), lowvalue::kTransferActType, {101, 74, 140, 142, 144, 82}, {121, 70, 71, 122, 124, 87, 88});
    lowvalue::TransferDocument d(dataFolder(), work_.path());
    d.answers = script_.answering();
    d.newDocument();
    d.date = "2024.04.10";
    d.departmentText = "2";
    d.personText = "7";
    d.receivingDepartmentText = "5";
    d.receivingPersonText = "8";
    for (int i = 0; i < 2; ++i) {
        const int nr = d.appendLine();
        d.cardEntered(nr, i == 0 ? "15" : "99");  // 99 has no card
        d.quantityEntered(nr, 1);
    }
    // A copy of the line; the changed department reaches the document through setLine.
    lowvalue::AssetLine l = d.lines().first();
    l.GPkodas = 3;
    d.setLine(l);
    std::unique_ptr<Container> k = CreateContainer(lowvalue::kTransferActType);
    ASSERT_TRUE(k->Create(dataFolder(), lowvalue::kTransferActType, 1, 1, &d));
    ASSERT_EQ(k->rows().count(), 2);
    EXPECT_EQ(k->rows().at(0).GetValue(87), "3");
    EXPECT_EQ(k->rows().at(1).GetValue(87), "5");
    EXPECT_EQ(k->rows().at(1).GetValue(88), "8");
    // Card 99 has no entry in the card table, so the row still prints, with an empty name.
    EXPECT_EQ(k->rows().at(1).GetValue(71), QString());
    EXPECT_TRUE(k->slot(105).isEmpty());
    testsupport::expectMatchesGolden(pagesOf(*k), QStringLiteral("lowvalue/transfer_act.txt"));
}

TEST_F(Printing, TheCardPrintsItsMovementsInTheOrderShown) {
    storeForm(dataFolder(), lowvalue::kCardPrintType, {70, 71, 101, 108, 109}, {150, 134, 112, 124, 125, 114, 119});
    // The act is saved before the view is opened, so the view reads the card with the write-off
    // already booked.
    auto d = writeOff(true);
    lowvalue::CardView v(dataFolder());
    ASSERT_TRUE(v.show("15"));
    std::unique_ptr<Container> k = CreateContainer(lowvalue::kCardPrintType);
    ASSERT_TRUE(k->Create(dataFolder(), lowvalue::kCardPrintType, 1, 1, &v));
    ASSERT_EQ(k->rows().count(), 2);
    EXPECT_EQ(k->rows().at(0).GetValue(134), "P");
    EXPECT_EQ(k->rows().at(1).GetValue(134), "N");
    v.sortBy("Pkodas");  // the write-off's sender first
    // Rows are taken from the view at Create, so the new order needs a new container. The golden
    // page below still comes from `k`, filled before the sort.
    std::unique_ptr<Container> sorted = CreateContainer(lowvalue::kCardPrintType);
    ASSERT_TRUE(sorted->Create(dataFolder(), lowvalue::kCardPrintType, 1, 1, &v));
    EXPECT_EQ(sorted->rows().at(0).GetValue(134), "P");
    EXPECT_EQ(sorted->rows().at(0).GetValue(150), "1");
    testsupport::expectMatchesGolden(pagesOf(*k), QStringLiteral("lowvalue/card.txt"));
}

TEST_F(Printing, TheOwnPrintoutsPrintTheWindowsLinesAsTheyStand) {
    auto d = writeOff(false);
    const int nr = d->appendLine();
    // A card without an entry and a quantity of 0 must not drop the line: the printout shows what
    // the window holds.
    d->cardEntered(nr, "77");  // no card: an empty name
    d->quantityEntered(nr, 0);
    core::PageDescription pages;
    RecordingCanvas canvas(pages);
    pages.beginPage();
    lowvalue::PrintoutPage page;
    page.dotsPerMm = 4;
    // The drawing code calls the lambda when a sheet is full. The first page is begun by the
    // caller beforehand, so the callback accounts for the later ones alone.
    lowvalue::DrawWriteOffPrintout(canvas, page, *d, [&] { pages.beginPage(); });
    testsupport::expectMatchesGolden(pages.dump(), QStringLiteral("lowvalue/write_off_printout.txt"));

    lowvalue::TransferDocument t(dataFolder(), work_.path());
    t.newDocument();
    t.date = "2024.04.10";
    t.departmentText = "2";
    t.receivingDepartmentText = "5";
    t.departmentExit();
    t.receivingDepartmentExit();
    // A hundred lines fill a second sheet; the header repeats there.
    for (int i = 0; i < 100; ++i) {
        const int n = t.appendLine();
        t.cardEntered(n, "15");
    }
    // A description of its own keeps the write-off's page out of both the page count and the
    // golden text.
    core::PageDescription transfer;
    RecordingCanvas tc(transfer);
    transfer.beginPage();
    lowvalue::DrawTransferPrintout(tc, page, t, [&] { transfer.beginPage(); });
    EXPECT_EQ(transfer.pageCount(), 2);
    testsupport::expectMatchesGolden(transfer.dump(), QStringLiteral("lowvalue/transfer_printout.txt"));
}

}  // namespace
