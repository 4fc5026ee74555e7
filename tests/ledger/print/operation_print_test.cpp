/*
 * Checks how an operation card is turned into a printed document. Registering operation printing
 * lets CreateContainer build a container for the document type; the container then reads the card
 * and fills numbered slots for the header and totals, plus one row per card line. One test stores
 * a small form, draws it on a recording canvas and compares the page dump with a golden text. The
 * others mostly skip the form and read slots and row values directly, or look at the menus that
 * offer those slots.
 */
#include "ledger/card_fixture.h"

#include "core/page_description.h"
#include "ledger/operation_card.h"
#include "ledger/operation_print.h"
#include "printforms/canvas.h"
#include "printforms/container.h"
#include "printforms/elements.h"
#include "printforms/form_storage.h"
#include "printforms/registry.h"
#include "support/golden.h"
#include "support/page_canvas.h"

using namespace printforms;

namespace {

// Records what a page draws, with characters 10 pixels wide and lines 12 high.
class RecordingCanvas : public testsupport::PageCanvas {
public:
    explicit RecordingCanvas(core::PageDescription &pages) : PageCanvas(pages, 12, false) {}
    // The font is only remembered here and is attached to each text drawn afterwards, so it has to
    // be set before drawText.
    void setFont(const ElementFont &font, int pixelSize) override {
        family_ = font.name;
        size_ = pixelSize;
    }
    void drawText(int x, int y, const QString &text) override {
        core::PageItem i = textItem(x, y, text);
        i.fontFamily = family_;
        i.pointSize = size_;
        pages_.add(i);
    }

private:
    QString family_;
    int size_ = 0;
};

// Adds a text element under the given band. The slot ties it to a value of the container, the same
// numbers the slot tests read, and t is the element's own text. The element is returned so that
// callers can adjust it further, as the amount columns do with their alignment.
Element *text(Element &parent, int slot, const char *t, int left, int top, int width) {
    Element *e = parent.Naujas(KindText, slot);
    e->left = left;
    e->top = top;
    e->width = width;
    e->height = 18;
    e->text = QString::fromUtf8(t);
    return e;
}

// The small stored form of an operation: number, dates and comment on top,
// a row per line, the totals below.
void storeOperationForm(const QString &folder) {
    Form form;
    form.type = ledger::kOperationDocumentType;
    // Together with the type, this number is what the printing test passes to Create to find the
    // form.
    form.number = 1;
    Element *head = form.addBand(BandDocumentHeader);
    head->height = 80;
    text(*head, 2, "Įmonė", 0, 0, 400);
    text(*head, 60, "Nr.", 0, 20, 100);
    text(*head, 62, "Data", 120, 20, 120);
    text(*head, 63, "Komentaras", 260, 20, 400);
    text(*head, 65, "Projektas", 0, 40, 60);
    text(*head, 66, "Pavadinimas", 80, 40, 300);
    Element *rowsBand = form.addBand(BandRows);
    rowsBand->height = 20;
    text(*rowsBand, 75, "Sąskaita", 0, 0, 80);
    text(*rowsBand, 76, "Pavadinimas", 90, 0, 250);
    text(*rowsBand, 87, "Padalinys", 350, 0, 120);
    text(*rowsBand, 83, "Debetas", 480, 0, 100)->alignment = 2;
    text(*rowsBand, 84, "Kreditas", 600, 0, 100)->alignment = 2;
    Element *foot = form.addBand(BandDocumentFooter);
    foot->height = 40;
    // Slots 91 and 92 hold the totals, placed at the same left edge and width as the amounts in
    // slots 83 and 84, so each total stands under its column.
    text(*foot, 91, "Debetas", 480, 0, 100)->alignment = 2;
    text(*foot, 92, "Kreditas", 600, 0, 100)->alignment = 2;
    form.Islyginti();
    AddFormHeader(folder, form.type, form.number, QStringLiteral("Operacija"));
    SaveForm(folder, form);
}

class OperationPrint : public cardtest::CardFixture {
protected:
    void SetUp() override {
        CardFixture::SetUp();
        // Slot 2 prints this name, so it is set before a container is prepared.
        core::companySettings().company.IMPAV = QStringLiteral("UAB Bandymas");
        ledger::registerOperationPrinting();
    }
    void TearDown() override {
        // Registrations are shared beyond the fixture, so they are removed before the next test
        // registers its own.
        ClearRegistrations();
        CardFixture::TearDown();
    }
    // Prepares a container from the card without any stored form, enough to read its slots and
    // rows. The card is passed by address, and each caller declares it before the container, so it
    // lives longer.
    std::unique_ptr<Container> built(const ledger::OperationCardModel &card) {
        auto c = CreateContainer(ledger::kOperationDocumentType);
        // ASSERT_TRUE cannot be used in a function that returns a value. A null container is
        // therefore returned after this check, and callers assert on it.
        EXPECT_TRUE(c);
        if (c)
            c->prepare(1, &card);
        return c;
    }
    // The amounts are debit, then credit; the last two arguments are the department and project
    // codes.
    static ledger::BufferLine line(const char *account, const char *name, double d, double k, const char *dept,
                                   const char *proj) {
        ledger::BufferLine l;
        l.Bsask = account;
        l.Sapav = QString::fromUtf8(name);
        l.Dsuma = d;
        l.Ksuma = k;
        l.Pkod = dept;
        l.Projekt = proj;
        return l;
    }
};

TEST_F(OperationPrint, TheStoredFormPrintsTheCardsOperation) {
    storeOperationForm(dataFolder());
    ledger::OperationCardModel card(dataFolder());
    card.numberText = "12";
    card.dateText = "2025.03.10";
    card.registrationDateText = "2025.03.11";
    card.commentText = "Nuoma už kovą";
    // The debits 100 and 21 add up to the credit of 121, so both printed totals are equal.
    card.lines = {line("6300", "Nuoma", 100, 0, "1", "7"), line("4480", "PVM", 21, 0, "", ""),
                  line("2410", "Pirkėjų skolos", 0, 121, "2", "")};
    auto c = CreateContainer(ledger::kOperationDocumentType);
    ASSERT_TRUE(c);
    ASSERT_TRUE(c->Create(dataFolder(), ledger::kOperationDocumentType, 1, 1, &card));
    // Date and time of printing are set to fixed values, since the golden text could not match if
    // they followed the clock.
    c->setSlot(kPrintDateSlot, "2025.03.12");
    c->setSlot(kPrintTimeSlot, "12:00");
    core::PageDescription pages;
    RecordingCanvas canvas(pages);
    PageTarget target;
    target.canvas = &canvas;
    target.pageWidth = 837;
    target.pageHeight = 1185;
    // Pages count from 1, and each is opened in the description before the canvas adds items to
    // it.
    for (int p = 1; p <= c->pageCount(); ++p) {
        pages.beginPage();
        c->PrintPage(target, p);
    }
    testsupport::expectMatchesGolden(pages.dump(), "ledger/operation_print.txt");
}

TEST_F(OperationPrint, SlotsOfTheHeaderAndTheRows) {
    ledger::OperationCardModel card(dataFolder());
    card.numberText = "3";
    card.registrationDateText = "2025.02.02";
    card.dateText = "2025.02.01";
    card.referenceText = "SF-1";
    card.lines = {line("6300", "Nuoma", 50, 0, "2", "7"), line("2410", "Skolos", 0, 50, "9", "0")};
    // Only the first line has an object; its code and name appear in header slots 67 and 68, and
    // the name again in row slot 82.
    card.lines[0].Objekt = "3";
    auto c = built(card);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->slot(2), "UAB Bandymas");
    // The header takes its project from the first line: code "7" in slot 65 and the name "Statyba"
    // in 66, although the second line has "0". Slot 61 is the registration date and 62 the
    // operation date.
    const QStringList header{c->slot(60), c->slot(61), c->slot(62), c->slot(64), c->slot(65),
                             c->slot(66), c->slot(67), c->slot(68), c->slot(91), c->slot(92)};
    EXPECT_EQ(header, (QStringList{"3", "2025.02.02", "2025.02.01", "SF-1", "7", "Statyba", "3", "Sandėlis", "50.00",
                                   "50.00"}));
    ASSERT_EQ(c->rows().count(), 2);
    const TEilute &debitRow = c->rows().at(0);
    EXPECT_EQ(debitRow.GetValue(75), "6300");
    EXPECT_EQ(debitRow.GetValue(76), "Nuoma");
    // Rows show names looked up from the codes: department "2" becomes "Filialas" and project "7"
    // becomes "Statyba".
    EXPECT_EQ(debitRow.GetValue(87), "Filialas");
    EXPECT_EQ(debitRow.GetValue(88), "Statyba");
    EXPECT_EQ(debitRow.GetValue(82), "Sandėlis");
    EXPECT_EQ(debitRow.GetValue(83), "50.00");
    EXPECT_EQ(debitRow.GetValue(84), "");  // a debit-only line: no "0.00" credit
    const TEilute &creditRow = c->rows().at(1);
    EXPECT_EQ(creditRow.GetValue(83), "");
    EXPECT_EQ(creditRow.GetValue(84), "50.00");
    EXPECT_EQ(creditRow.GetValue(87), "");  // unknown department
}

// Code "0" counts as the first project even though it gives no name; the search does not go on to
// "7" on the second line.
TEST_F(OperationPrint, FirstProjectZeroFillsItsCodeAndNoName) {
    ledger::OperationCardModel card(dataFolder());
    card.lines = {line("6300", "Nuoma", 5, 0, "", "0"), line("2410", "Skolos", 0, 5, "", "7")};
    auto c = built(card);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->slot(65), "0");
    EXPECT_EQ(c->slot(66), "");
}

TEST_F(OperationPrint, NoLinesGiveNoRowsAndZeroTotals) {
    ledger::OperationCardModel card(dataFolder());
    auto c = built(card);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->rows().count(), 0);
    // A zero total is written out as "0.00", unlike a zero amount in a row, which stays empty.
    EXPECT_EQ(c->slot(91), "0.00");
    EXPECT_EQ(c->slot(92), "0.00");
}

TEST_F(OperationPrint, TheVariablesMenusOfferTheSlotsInOrder) {
    const VariablesMenus m = VariablesMenusOf(ledger::kOperationDocumentType);
    ASSERT_FALSE(m.header.isEmpty());
    EXPECT_EQ(m.header.first().slot, 2);  // the company group on top
    // Slots below 60, such as the company name in slot 2, are left out, so the list compares just
    // the operation's own entries. The totals 91 and 92 stand between 64 and 65, so the order is
    // not numeric.
    QList<int> own;
    for (const VariableItem &i : m.header)
        if (i.slot >= 60)
            own << i.slot;
    EXPECT_EQ(own, (QList<int>{60, 61, 62, 63, 64, 91, 92, 65, 66, 67, 68}));
    QList<int> rowSlots;
    for (const VariableItem &i : m.rows)
        rowSlots << i.slot;
    EXPECT_EQ(rowSlots, (QList<int>{75, 76, 74, 87, 86, 88, 81, 82, 83, 84}));
    // Index 3 is slot 87 in the order checked above.
    EXPECT_EQ(m.rows.at(3).caption, "Padalinio pavadimas");
}

}  // namespace
