/*
 * Exercises the form designer's logic without opening a window: band menus, variable names, mouse
 * grips, page settings and the DesignSurface that edits a form. The surface works directly on the
 * Form it is given, so the tests read results from the form's own elements and learn of changes
 * through the DesignNotices callbacks. A variable is tied to its menu item by slot number, kept in
 * the element's sort. Mouse and key cases are tables of input and expected geometry. Deleting a
 * band asks first, so that test installs a scripted prompter.
 */
#include "core/prompter.h"
#include "printforms/container.h"
#include "printforms/designer_model.h"

#include <gtest/gtest.h>

using namespace printforms;

namespace {

TEST(BandsMenu, EachDocumentClassOffersItsBandsInStackingOrder) {
    EXPECT_EQ(BandsMenuKinds(DocumentClass::Static), QList<int>({100}));
    EXPECT_EQ(BandsMenuKinds(DocumentClass::Standard), QList<int>({100, 101, 102, 103, 104}));
    // Stacking order is not numeric order: 105 comes before the rows of 102, and 106 follows them
    // ahead of 103 and 104.
    EXPECT_EQ(BandsMenuKinds(DocumentClass::MasterDetail), QList<int>({100, 101, 105, 102, 106, 103, 104}));
    // The caption of kind 100 depends on the document class, so a kind alone is not enough to name
    // a band.
    EXPECT_EQ(BandCaption(100, DocumentClass::Static), "Dokumentas");
    EXPECT_EQ(BandCaption(100, DocumentClass::Standard), "Dokumento antraštė");
    EXPECT_EQ(BandsMenuText(101, DocumentClass::Standard), "  Puslapio antraštė");
    EXPECT_EQ(BandsMenuText(102, DocumentClass::MasterDetail).trimmed(), "Detalizacija");
    // The rows lie deeper inside a master record than the master's bands.
    auto depth = [](int kind) {
        const QString t = BandsMenuText(kind, DocumentClass::MasterDetail);
        return t.size() - t.trimmed().size();
    };
    EXPECT_GT(depth(102), depth(105));
    EXPECT_GT(depth(105), depth(101));
    EXPECT_EQ(depth(100), 0);
}

// Each item is a caption, a hint and a slot. Besides plain items there are a separator, a column
// break that carries slot 1, captions without a hint, a caption of 120 characters and a slot that
// is out of range.
VariablesMenus invoiceMenus() {
    VariablesMenus m;
    m.header = {{"Pavadinimas", "Pirkėjo pavadinimas", 15},
                {"-", "", 0},
                {"|", "", 1},
                {"Kodas", "", 16},
                {QString(120, QLatin1Char('x')), "", 17},
                {"Už ribų", "", 300}};
    m.rows = {{"Prekė", "Prekės pavadinimas", 20}};
    m.master = {{"Užsakymas", "", 40}};
    return m;
}

TEST(VariableNames, HintsNameTheSlotsAndCaptionsStandInWithoutOne) {
    // DesignerMenus adds the designer's own items, such as the row number and the print date, to
    // the document's menus. Without it their slots would have no name.
    const VariableNames names = VariableNames::FromMenus(DesignerMenus(invoiceMenus()));
    struct Case {
        int slot;
        QString name;
    };
    // The hint wins over the caption, and the caption is used if the hint is empty. Names are cut
    // to 100 characters, so the caption of 120 comes back shorter. Slots 300 and -1 give an empty
    // name instead of an error.
    const Case cases[] = {
        {15, "Pirkėjo pavadinimas"}, {16, "Kodas"}, {17, QString(100, QLatin1Char('x'))},
        {20, "Prekės pavadinimas"},  {40, "Užsakymas"},
        // Separators and column breaks name nothing.
        {0, ""}, {1, ""},
        // The designer's own items.
        {kRowNumberSlot, "Eil.nr."}, {kMasterNumberSlot, "Eil.nr."},
        {kPrintDateSlot, "Spausd. data"}, {kPrintTimeSlot, "Spausd. laikas"},
        {300, ""}, {-1, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(names.name(c.slot), c.name) << c.slot;
}

TEST(VariableNames, AStoredVariableShowsTheCurrentNameOfItsSlot) {
    Form form;
    Element *band = form.addBand(BandDocumentHeader);
    Element *buyer = band->Naujas(KindText, 15);
    buyer->text = "Pavadinimas (senas)";
    Element *literal = band->Naujas(KindText, kLiteralText);
    literal->text = "Sąskaita";
    Element *page = form.root.Naujas(KindText, kPageNumberSlot);
    page->text = "Lapas [Psl]";
    // No menu item has slot 250, so there is no current name to replace the stored one.
    Element *unnamed = band->Naujas(KindText, 250);
    unnamed->text = "Senas vardas";
    // Renaming starts at the page and reaches the elements inside bands. Text is replaced if its
    // slot has a name; the literal, the page number and slot 250 have none in these menus and keep
    // what they had.
    RenameVariables(form.root, VariableNames::FromMenus(invoiceMenus()));
    EXPECT_EQ(buyer->text, "Pirkėjo pavadinimas");
    EXPECT_EQ(literal->text, "Sąskaita");
    EXPECT_EQ(page->text, "Lapas [Psl]");
    EXPECT_EQ(unnamed->text, "Senas vardas");
}

TEST(VariableNames, EachBandKindOffersItsMenu) {
    const VariablesMenus m = invoiceMenus();
    // Rows (102) offer the rows menu, both master bands (105 and 106) the master menu, and the
    // remaining kinds the header menu.
    EXPECT_EQ(MenuForBand(m, 102).at(0).slot, 20);
    EXPECT_EQ(MenuForBand(m, 105).at(0).slot, 40);
    EXPECT_EQ(MenuForBand(m, 106).at(0).slot, 40);
    for (int kind : {100, 101, 103, 104})
        EXPECT_EQ(MenuForBand(m, kind).at(0).slot, 15) << kind;
}

TEST(Grips, ZonesOfAHundredByFortyElement) {
    // Corner grips are squares of 4 units: (3, 3) is still the corner, (4, 3) already moves, and
    // the bottom right one starts at 100 - 4 = 96 and 40 - 4 = 36. Grips in the middle of an edge
    // reach 2 units to either side of its center, so on the top edge 52 hits and 53 does not.
    struct Case {
        int x, y, grip;
    };
    const Case cases[] = {
        {0, 0, GripTopLeft},    {3, 3, GripTopLeft},      {4, 3, GripMove},      {99, 39, GripBottomRight},
        {96, 36, GripBottomRight}, {99, 0, GripTopRight}, {0, 39, GripBottomLeft}, {0, 20, GripLeft},
        {2, 22, GripLeft},      {2, 23, GripMove},        {99, 18, GripRight},   {50, 0, GripTop},
        {52, 3, GripTop},       {53, 3, GripMove},        {48, 39, GripBottom},  {50, 20, GripMove},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GripAt(c.x, c.y, 100, 40), c.grip) << c.x << "," << c.y;
}

TEST(Grips, DraggingPutsTheEdgeTwoUnitsBeyondTheMouse) {
    // Mouse positions are relative to the element. A move uses the distance from the pressed
    // point: 30 - 10 = 20 takes left from 100 to 120. Resizing ignores the pressed point and keeps
    // the opposite edge still: the top left grip at (10, 20) gives left 100 + 10 - 2 = 108 and
    // width 100 - 8 = 92, the bottom right one at (150, 60) gives 152 by 62.
    struct Case {
        int grip, x, y;
        int left, top, width, height;
    };
    // The element: left 100, top 50, 100 x 40; pressed at (10, 10).
    const Case cases[] = {
        {GripMove, 30, 5, 120, 45, 100, 40},
        {GripBottomRight, 150, 60, 100, 50, 152, 62},
        {GripTopLeft, 10, 20, 108, 68, 92, 22},
        {GripTopRight, 50, -10, 100, 38, 52, 52},
        {GripBottomLeft, -10, 30, 88, 50, 112, 32},
        {GripTop, 0, 5, 100, 53, 100, 37},
        {GripBottom, 0, 70, 100, 50, 100, 72},
        {GripLeft, 20, 0, 118, 50, 82, 40},
        {GripRight, 60, 0, 100, 50, 62, 40},
    };
    for (const Case &c : cases) {
        Element e(KindText, kLiteralText);
        e.left = 100;
        e.top = 50;
        e.width = 100;
        e.height = 40;
        DragGrip(e, c.grip, c.x, c.y, 10, 10);
        EXPECT_EQ(QList<int>({e.left, e.top, e.width, e.height}), QList<int>({c.left, c.top, c.width, c.height}))
            << "grip " << c.grip;
    }
    // A band only follows the mouse with its height, at the bottom grips.
    Element band(KindBand, BandRows);
    band.left = 40;
    band.height = 40;
    // Neither moving nor the right grip changes a band.
    DragGrip(band, GripMove, 50, 50, 0, 0);
    DragGrip(band, GripRight, 150, 10, 0, 0);
    EXPECT_EQ(QList<int>({band.left, band.top, band.width, band.height}), QList<int>({40, 0, 100, 40}));
    // The mouse at 70 plus the 2 units gives a height of 72; the horizontal position is ignored.
    DragGrip(band, GripBottom, 10, 70, 0, 0);
    EXPECT_EQ(band.height, 72);
}

TEST(Insertion, NewElementsLandAtTheScrollPositionWithinTheBand) {
    Element band(KindBand, BandRows);
    band.top = 200;
    band.height = 100;
    // The scroll position is turned into a place inside the band and kept within it. 150 lies
    // above the band and gives 0, and 230 - 200 gives 30. 290 would give 90 but is held at 100 -
    // 20 = 80, so that the new element's room fits.
    EXPECT_EQ(InsertTop(150, band, 20), 0);
    EXPECT_EQ(InsertTop(230, band, 20), 30);
    EXPECT_EQ(InsertTop(290, band, 20), 80);
    EXPECT_EQ(InsertTop(900, band, 40), 60);
    // This is the room that InsertTop takes as its last argument; it differs by element kind.
    EXPECT_EQ(InsertRoom(KindLine), 30);
    EXPECT_EQ(InsertRoom(KindPicture), 40);
    EXPECT_EQ(InsertRoom(KindText), 20);
}

TEST(Fonts, TheTextDialogDescribesTheFont) {
    ElementFont f;
    EXPECT_EQ(FontDescription(f), "Times New Roman, Normal, 10");
    f.style = StyleBold | StyleItalic | StyleStrikeOut;
    f.size = 12;
    EXPECT_EQ(FontDescription(f), "Times New Roman, Bold Italic Strikeout, 12");
    f.style = StyleUnderline;
    EXPECT_EQ(FontDescription(f), "Times New Roman,  Underline, 12");
}

TEST(PageSettings, MarginsMustLeaveRoomOnThePage) {
    struct Case {
        int left, right, top, bottom, width, height, answer;
    };
    // Answer 1 means that left and right use up the width, 2 that top and bottom use up the
    // height, and 0 that the settings are accepted. Margins that add up to exactly the page size
    // are refused (20 + 190 = 210), while one millimetre less passes.
    const Case cases[] = {
        {20, 190, 10, 10, 210, 297, 1}, {20, 189, 10, 10, 210, 297, 0}, {10, 10, 150, 147, 210, 297, 2},
        {10, 10, 150, 146, 210, 297, 0}, {0, 0, 0, 0, 1, 1, 0},
    };
    for (const Case &c : cases) {
        PageSettingsMm s;
        s.left = c.left;
        s.right = c.right;
        s.top = c.top;
        s.bottom = c.bottom;
        s.width = c.width;
        s.height = c.height;
        EXPECT_EQ(CheckPageSettings(s), c.answer) << c.left << "+" << c.right << ", " << c.top << "+" << c.bottom;
    }
}

TEST(PageSettings, StoredInDesignUnitsAndShownInMillimetres) {
    Form form;
    form.paperSize = 9;
    Element *band = form.addBand(BandDocumentHeader);
    PageSettingsMm s = PageSettingsOf(form);
    // The paper size is translated, not copied: the stored 9 appears as 0 in the settings.
    EXPECT_EQ(s.paperSize, 0);
    // A millimetre is 4 design units, so 834 / 4 = 208.5, which is rounded up to 209.
    EXPECT_EQ(s.width, 209);  // 837 - 3 units
    EXPECT_EQ(s.height, 296);
    EXPECT_EQ(s.left, 10);
    s.left = 20;
    s.right = 15;
    s.width = 297;
    s.height = 210;
    s.landscape = true;
    s.newPagePerRecord = true;
    ApplyPageSettings(form, s);
    EXPECT_EQ(form.leftMargin, 80);
    EXPECT_EQ(form.rightMargin, 60);
    // The 3 extra units belong to the page size alone; margins are a plain multiple of 4, as 20 *
    // 4 = 80 above shows.
    EXPECT_EQ(form.width(), 297 * 4 + 3);
    EXPECT_EQ(form.height(), 210 * 4 + 3);
    EXPECT_TRUE(form.landscape);
    EXPECT_TRUE(form.newPagePerRecord);
    // The existing band is laid out again between the new margins: it starts at 80 and is 1191 -
    // 80 - 60 - 2 = 1049 wide.
    EXPECT_EQ(band->left, 80);
    EXPECT_EQ(band->width, form.width() - 80 - 60 - 2);
    // Sizes entered in whole millimetres survive the way back, since (1191 - 3) / 4 is exactly
    // 297.
    const PageSettingsMm back = PageSettingsOf(form);
    EXPECT_EQ(QList<int>({back.left, back.right, back.width, back.height}), QList<int>({20, 15, 297, 210}));
}

// Writes each notice of a surface into one list, so a test can check their order as well as their
// presence.
struct Heard {
    QStringList notices;
    // The callbacks hold a pointer to this object, so it must stay in place and outlive the
    // surface that uses them. In the test it is declared before the surface for that reason.
    DesignNotices notices_() {
        DesignNotices n;
        n.elementSelected = [this] { notices << "element"; };
        n.groupSelected = [this] { notices << "group"; };
        n.bandCreated = [this](int k) { notices << QStringLiteral("created %1").arg(k); };
        n.bandDestroyed = [this](int k) { notices << QStringLiteral("destroyed %1").arg(k); };
        n.saved = [this] { notices << "saved"; };
        n.modified = [this] { notices << "modified"; };
        return n;
    }
};

TEST(Surface, ASecondBandOfAKindWaitsUntilTheFirstIsDeleted) {
    core::ScriptedPrompter prompter;
    core::ScopedPrompter scoped(&prompter);
    Form form;
    Heard heard;
    DesignSurface s(form, heard.notices_());
    Element *first = s.addBand(BandPageHeader);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->text, "Puslapio antraštė");
    // One band of each kind is allowed, and the refusal is a null pointer that the caller has to
    // expect.
    EXPECT_EQ(s.addBand(BandPageHeader), nullptr);
    s.select(first);
    // Cancel keeps the band.
    prompter.answers = {core::Answer::No};
    EXPECT_FALSE(s.deleteSelected());
    EXPECT_EQ(form.findBand(BandPageHeader), first);
    prompter.answers = {core::Answer::Yes};
    EXPECT_TRUE(s.deleteSelected());
    EXPECT_EQ(form.findBand(BandPageHeader), nullptr);
    // The question was asked for both attempts, the declined one included.
    EXPECT_EQ(prompter.texts(), QStringList(2, "Ar tikrai norite pašalinti juostą \"Puslapio antraštė\"?"));
    EXPECT_EQ(prompter.asked.at(0).caption, "Dėmesio!");
    EXPECT_NE(s.addBand(BandPageHeader), nullptr);
    // The refused second band and the declined delete leave no trace in this list. The first
    // "group" comes from selecting the band, the second from the selection changing when it is
    // destroyed.
    EXPECT_EQ(heard.notices, QStringList({"created 101", "modified", "group", "destroyed 101", "group",
                                          "modified", "created 101", "modified"}));
}

TEST(Surface, AddingNeedsAnActiveBand) {
    Form form;
    DesignSurface s(form);
    // Nothing is selected, so there is no band to add to; the form is also not marked as modified.
    EXPECT_EQ(s.addToBand(KindText, kLiteralText, 0, 0, "<<Tekstas>>"), nullptr);
    EXPECT_FALSE(s.isModified());
    Element *band = s.addBand(BandDocumentHeader);
    s.select(band);
    // The vertical position is given on the page and stored relative to the band, so band->top +
    // 10 becomes 10.
    Element *t = s.addToBand(KindText, kLiteralText, 30, band->top + 10, "<<Tekstas>>");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->parent, band);
    EXPECT_EQ(QList<int>({t->left, t->top}), QList<int>({30, 10}));
    // With an element selected its band is the active one.
    s.select(t);
    EXPECT_EQ(s.activeBand(), band);
    Element *line = s.addToBand(KindLine, LineVertical, 0, 0);
    EXPECT_EQ(line->parent, band);
    EXPECT_EQ(line->sort, LineVertical);
    Element *page = s.addPageNumber();
    // The page number belongs to the page itself, even though an element inside a band is
    // selected.
    EXPECT_EQ(page->parent, &form.root);
    EXPECT_EQ(page->sort, kPageNumberSlot);
    EXPECT_EQ(page->text, "Lapas [Psl]");
    EXPECT_TRUE(s.isModified());
}

TEST(Surface, KeysResizeAndMoveWithinTheParent) {
    Form form;
    DesignSurface s(form);
    Element *band = s.addBand(BandDocumentHeader);
    band->height = 100;
    form.Islyginti();
    Element *t = band->Naujas(KindText, kLiteralText);
    // Leaves one unit between the text and the band's right edge, which the last key cases depend
    // on.
    t->left = band->width - t->width - 1;
    s.select(t);
    struct Case {
        int key;
        bool shift, ctrl;
        int dLeft, dTop, dWidth, dHeight;
    };
    // Shift resizes and Ctrl moves, one unit per key. The cases build on each other, so their
    // order counts: the width goes up and back down, Ctrl+Left widens the gap at the right edge
    // from 1 to 2, two steps right use it up, and the third finds no room.
    const Case cases[] = {
        {Qt::Key_Right, true, false, 0, 0, 1, 0},  {Qt::Key_Left, true, false, 0, 0, -1, 0},
        {Qt::Key_Down, true, false, 0, 0, 0, 1},   {Qt::Key_Up, true, false, 0, 0, 0, -1},
        {Qt::Key_Down, false, true, 0, 1, 0, 0},   {Qt::Key_Up, false, true, 0, -1, 0, 0},
        {Qt::Key_Left, false, true, -1, 0, 0, 0},  {Qt::Key_Right, false, true, 1, 0, 0, 0},
        {Qt::Key_Right, false, true, 1, 0, 0, 0},
        // At the parent's right edge it stays.
        {Qt::Key_Right, false, true, 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        const QList<int> before{t->left, t->top, t->width, t->height};
        // The return value says that the key was one for editing, not that something changed: it
        // is also true for the last case, where the text stays put.
        EXPECT_TRUE(s.keyEdit(c.key, c.shift, c.ctrl));
        EXPECT_EQ(QList<int>({t->left - before[0], t->top - before[1], t->width - before[2], t->height - before[3]}),
                  QList<int>({c.dLeft, c.dTop, c.dWidth, c.dHeight}))
            << c.key << (c.shift ? " shift" : " ctrl");
    }
    EXPECT_EQ(t->left + t->width, band->width);
    // Other keys, and arrows without Shift or Ctrl, are left to the caller.
    EXPECT_FALSE(s.keyEdit(Qt::Key_A, false, true));
    EXPECT_FALSE(s.keyEdit(Qt::Key_Right, false, false));
}

TEST(Surface, FrontAndBackReorderTheSiblings) {
    Form form;
    DesignSurface s(form);
    Element *band = s.addBand(BandDocumentHeader);
    Element *a = band->Naujas(KindText, kLiteralText);
    Element *b = band->Naujas(KindText, kLiteralText);
    Element *c = band->Naujas(KindText, kLiteralText);
    s.select(a);
    s.bringToFront();
    // The front is the end of the children list and the back is its start, so reordering changes
    // the list itself.
    EXPECT_EQ(band->children.back().get(), a);
    s.select(c);
    s.sendToBack();
    EXPECT_EQ(band->children.front().get(), c);
    // From a, b, c the first step makes b, c, a and the second c, b, a; siblings that are not
    // selected keep their order among themselves.
    EXPECT_EQ(band->children.at(1).get(), b);
}

}  // namespace
