/*
 * Runs a designer window on a form stored in the fixture's data folder and checks both what the
 * window shows and what reaches the tables. SetUp registers the variable menus of type 3 and
 * stores form 1 before a test calls open, since the window reads both. Tests then act through
 * mouse, keys, actions or dialogs and look at the window's own Form through headerBand and child.
 * Saving is checked by loading the form back into a second Form. Questions and messages go to a
 * scripted prompter, whose answers are set before the step that asks.
 */
#include "core/messages.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "core/widgets/data_controls.h"
#include "printforms/container.h"
#include "printforms/form_storage.h"
#include "printforms/registry.h"
#include "printforms/ui/designer_window.h"
#include "printforms/ui/element_dialogs.h"
#include "support/company_fixture.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

using namespace printforms;

namespace {

class Designer : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        core::session().dataFolder = dataFolder();
        // Registrations are global, so those of an earlier test are dropped before this one adds
        // its own.
        ClearRegistrations();
        VariablesMenus menus;
        // Slot 15 has a short and a long string. The buyer element below is stored with the short
        // one, and a test expects the opened window to show the long one instead.
        menus.header = {{"Pavadinimas", "Pirkėjo pavadinimas", 15}, {"-", "", 0}, {"Kodas", "", 16}};
        menus.rows = {{"Prekė", "", 20}};
        RegisterVariablesMenus(3, menus);
        // Form 1 of type 3: a header band with a literal and the buyer.
        Form f;
        f.type = 3;
        f.number = 1;
        // The band is 200 high, with the title at its top and the buyer 40 below, which leaves
        // empty space near the bottom for a click that hits no text.
        Element *band = f.addBand(BandDocumentHeader);
        band->text = "Dokumento antraštė";
        band->height = 200;
        Element *title = band->Naujas(KindText, kLiteralText);
        title->text = "Sąskaita";
        Element *buyer = band->Naujas(KindText, 15);
        buyer->text = "Pavadinimas";
        buyer->top = 40;
        f.Islyginti();
        AddFormHeader(dataFolder(), 3, 1, "Sąskaita");
        SaveForm(dataFolder(), f);
        // Form 2 gets a header row but no saved body. That is enough to make number 2 taken, so
        // the next free number is 3.
        AddFormHeader(dataFolder(), 3, 2, "Kita");
    }
    void TearDown() override {
        // The window goes first, while the menus and the data folder it was opened on are still
        // there.
        window.reset();
        ClearRegistrations();
        CompanyFixture::TearDown();
    }
    void open(int formNo = 1, DesignerOpen how = DesignerOpen::Existing) {
        window = std::make_unique<DesignerWindow>(3, formNo, how);
        window->show();
    }
    // The result of findBand is dereferenced unchecked, so this works only while the form has a
    // document header band.
    Element &headerBand() { return *window->form().findBand(BandDocumentHeader); }
    // Indexes follow the order of creation in SetUp: 0 is the title, 1 the buyer, and later
    // additions come after them. An index past the end throws from at and fails the test.
    Element &child(int i) { return *headerBand().children.at(size_t(i)); }
    // A click at a page point of the design view.
    void clickAt(const Element &e, QPoint inside, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseClick(window->view(), button, {}, origin(e) + inside);
    }
    // Left and top are relative to the parent, while mouse events need page points, so the offsets
    // of all ancestors are added up. A child at 0,40 in a band at 80,50 gives 80,90 before the
    // parents further up are added.
    QPoint origin(const Element &e) {
        QPoint p(e.left, e.top);
        for (const Element *a = e.parent; a; a = a->parent)
            p += QPoint(a->left, a->top);
        return p;
    }
    // Declared before scoped, which holds its address. Members are destroyed in reverse order, so
    // the scope ends while the prompter still exists.
    core::ScriptedPrompter prompter;
    core::ScopedPrompter scoped{&prompter};
    std::unique_ptr<DesignerWindow> window;
};

TEST_F(Designer, AStoredVariableShowsItsCurrentName) {
    open();
    EXPECT_EQ(window->windowTitle(), DocumentType(3)->caption);
    EXPECT_EQ(child(0).text, "Sąskaita");
    EXPECT_EQ(child(1).text, "Pirkėjo pavadinimas");
    EXPECT_EQ(window->variableNames().name(15), "Pirkėjo pavadinimas");
    // No menu registered in SetUp has this name, so the window must know the print date without
    // them.
    EXPECT_EQ(window->variableNames().name(kPrintDateSlot), "Spausd. data");
    EXPECT_EQ(window->nameEdit()->text(), "Sąskaita");
    // Replacing the stored variable name on opening does not count as a change, so there is
    // nothing to save yet.
    EXPECT_FALSE(window->action("Išsaugoti")->isEnabled());
}

TEST_F(Designer, SelectingTellsTheWindowWhatMayBeDone) {
    open();
    // The spies must exist before the click, because they count only signals sent after they are
    // attached.
    QSignalSpy elements(window.get(), &DesignerWindow::elementSelected);
    QSignalSpy groups(window.get(), &DesignerWindow::groupSelected);
    clickAt(child(0), {10, 5});
    EXPECT_EQ(window->surface().selected(), &child(0));
    EXPECT_EQ(elements.count(), 1);
    // New elements go into a band, so with a text selected the insert actions are off and those
    // that act on an element are on.
    for (const char *hint : {"Tekstas", "Vertikali linija", "Išraiška", "Paveikslėlis"})
        EXPECT_FALSE(window->action(QString::fromUtf8(hint))->isEnabled()) << hint;
    for (const char *hint : {"Pašalinti", "Išraiškos parametrai", "Iškelti į viršų", "Nustumti į apačią"})
        EXPECT_TRUE(window->action(QString::fromUtf8(hint))->isEnabled()) << hint;
    EXPECT_FALSE(window->numberEdit()->isEnabled());
    // This point lies inside the band but well below both texts, so the click selects the band
    // itself.
    clickAt(headerBand(), {300, 150});
    EXPECT_EQ(groups.count(), 1);
    EXPECT_EQ(window->surface().selected(), &headerBand());
    EXPECT_TRUE(window->action("Tekstas")->isEnabled());
    // Adding a text lands in the active band.
    window->action("Tekstas")->trigger();
    EXPECT_EQ(headerBand().children.back()->text, "<<Tekstas>>");
    EXPECT_TRUE(window->action("Išsaugoti")->isEnabled());
}

TEST_F(Designer, ABandKindIsOfferedOnlyWhileNoneExists) {
    open();
    EXPECT_FALSE(window->bandAction(BandDocumentHeader)->isEnabled());
    // The action object outlives the band, so the same pointer shows it going off when the band is
    // added and on again when it is removed.
    QAction *pageHeader = window->bandAction(BandPageHeader);
    ASSERT_NE(pageHeader, nullptr);
    EXPECT_EQ(pageHeader->text(), "  Puslapio antraštė");
    pageHeader->trigger();
    EXPECT_FALSE(pageHeader->isEnabled());
    Element *band = window->form().findBand(BandPageHeader);
    ASSERT_NE(band, nullptr);
    window->surface().select(band);
    // The question is asked while the trigger runs, so the answer has to be waiting beforehand.
    prompter.answers = {core::Answer::Yes};
    window->action("Pašalinti")->trigger();
    EXPECT_EQ(window->form().findBand(BandPageHeader), nullptr);
    EXPECT_TRUE(pageHeader->isEnabled());
    EXPECT_EQ(prompter.texts(), QStringList("Ar tikrai norite pašalinti juostą \"Puslapio antraštė\"?"));
}

TEST_F(Designer, KeysResizeAndMoveTheSelectedText) {
    open();
    Element &t = child(0);
    clickAt(t, {10, 5});
    // Shift with an arrow changes the size and Ctrl with an arrow the position, one unit for each
    // key press.
    const int width = t.width;
    QTest::keyClick(window->view(), Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(t.width, width + 1);
    const int left = t.left;
    QTest::keyClick(window->view(), Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(t.left, left + 1);
    // A thousand steps are more than the band has room for, so the move must stop with the text's
    // right edge on the band's.
    for (int i = 0; i < 1000; ++i)
        QTest::keyClick(window->view(), Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(t.left + t.width, headerBand().width);
}

TEST_F(Designer, DraggingTheBottomRightGripResizes) {
    open();
    Element &t = child(0);
    clickAt(t, {10, 5});
    QWidget *v = window->view();
    // The last point inside the text is at width - 1 and height - 1, and a press there takes the
    // grip.
    const QPoint corner = origin(t) + QPoint(t.width - 1, t.height - 1);
    QTest::mousePress(v, Qt::LeftButton, {}, corner);
    QTest::mouseMove(v, corner + QPoint(30, 10));
    QTest::mouseRelease(v, Qt::LeftButton, {}, corner + QPoint(30, 10));
    // The text starts 100 wide, so the pointer is released at 99 + 30 = 129 from its left edge.
    // The new width is two more than that offset, 131. The height works alike: 17 + 10 + 2 = 29.
    EXPECT_EQ(t.width, 100 + 30 + 2 - 1);
    EXPECT_EQ(t.height, 18 + 10 + 2 - 1);
    // The middle moves it.
    const QPoint middle = origin(t) + QPoint(40, 10);
    // The offset 40,10 is away from the edges of the text, now 131 by 29, so this press moves it.
    // Left changes by exactly the 25 dragged, without the correction used in resizing.
    const int left = t.left;
    QTest::mousePress(v, Qt::LeftButton, {}, middle);
    QTest::mouseMove(v, middle + QPoint(25, 0));
    QTest::mouseRelease(v, Qt::LeftButton, {}, middle + QPoint(25, 0));
    EXPECT_EQ(t.left, left + 25);
}

TEST_F(Designer, SavingWritesTheFormAndRefusesAUsedNumber) {
    open();
    window->surface().select(&headerBand());
    window->action("Tekstas")->trigger();
    // Number 2 has only a header, yet the save is refused, and the form stays modified so that no
    // work is lost.
    window->numberEdit()->setText("2");
    EXPECT_FALSE(window->saveDocument());
    EXPECT_EQ(prompter.texts(), QStringList("Tokiu kodu dokumentas jau egzistuoja"));
    EXPECT_TRUE(window->surface().isModified());
    window->numberEdit()->setText("7");
    window->nameEdit()->setText("Nauja sąskaita");
    EXPECT_TRUE(window->saveDocument());
    EXPECT_FALSE(window->surface().isModified());
    EXPECT_FALSE(window->action("Išsaugoti")->isEnabled());
    // Saving under 7 moves the form: the header of its old number 1 is gone.
    EXPECT_FALSE(FormHeaderExists(dataFolder(), 3, 1));
    Form back;
    back.type = 3;
    back.number = 7;
    ASSERT_TRUE(LoadForm(dataFolder(), back));
    // The two texts from SetUp and the one added above.
    EXPECT_EQ(back.findBand(BandDocumentHeader)->children.size(), 3u);
}

TEST_F(Designer, ANewFormTakesTheNextNumberAndClosingAsksToSave) {
    open(1, DesignerOpen::New);
    // Numbers 1 and 2 are taken, so the new form gets 3 although 1 was passed to open.
    EXPECT_EQ(window->form().number, 3);
    // The header is written on opening, before any save.
    EXPECT_TRUE(FormHeaderExists(dataFolder(), 3, 3));
    EXPECT_TRUE(window->surface().isModified());
    EXPECT_EQ(window->nameEdit()->text(), DocumentType(3)->caption);
    // Cancel keeps the window open, so close returns false and can be tried again; No lets it
    // close.
    prompter.answers = {core::Answer::Cancel};
    EXPECT_FALSE(window->close());
    prompter.answers = {core::Answer::No};
    EXPECT_TRUE(window->close());
    // The prompter keeps its texts over both attempts, so the same question is expected twice.
    EXPECT_EQ(prompter.texts(), QStringList(2, "Dokumentas buvo pakeistas. Ar išsaugoti?"));
}

TEST_F(Designer, ACopyIsStoredUnderTheNextNumber) {
    open(1, DesignerOpen::Copy);
    EXPECT_EQ(window->form().number, 3);
    Form copy;
    copy.type = 3;
    copy.number = 3;
    // The copy is loaded from the tables without a save, so opening must already have stored its
    // body.
    ASSERT_TRUE(LoadForm(dataFolder(), copy));
    EXPECT_EQ(copy.findBand(BandDocumentHeader)->children.size(), 2u);
    window->surface().setModified(false);
}

TEST_F(Designer, ThePageDialogRefusesMarginsWithoutRoom) {
    open();
    PageDialog &d = window->pageDialog();
    d.load(window->form());
    EXPECT_FALSE(d.paper()->isEnabled());
    EXPECT_FALSE(d.widthBox()->isEnabled());
    // The dialog is not shown here, so isVisibleTo asks whether the field would appear if the
    // dialog were.
    EXPECT_FALSE(d.copies()->isVisibleTo(&d));
    // A disabled box still takes setValue, so the test can fix the page width at 210 to make the
    // margin sums known.
    d.widthBox()->setValue(210);
    d.margin(3)->setValue(20);
    // 190 + 20 uses up the whole width of 210, so apply must refuse and leave the form untouched.
    d.margin(1)->setValue(190);
    const int before = window->form().leftMargin;
    EXPECT_FALSE(d.apply(window->form()));
    EXPECT_EQ(window->form().leftMargin, before);
    d.margin(1)->setValue(15);
    EXPECT_TRUE(d.apply(window->form()));
    // The 15 typed in the dialog becomes 80 in the form's own units, and the header band moves to
    // the new margin with it.
    EXPECT_EQ(window->form().leftMargin, 80);
    EXPECT_EQ(headerBand().left, 80);
}

TEST_F(Designer, TheTextDialogEditsTextsOnlyWhereTheyAreLiteral) {
    open();
    TextDialog &d = window->textDialog();
    // The buyer's text comes from slot 15, so it is not open to typing. The page number added
    // below is, but with a warning shown.
    d.load(child(1));
    EXPECT_FALSE(d.textEdit()->isEnabled());
    EXPECT_FALSE(d.warning()->isVisibleTo(&d));
    EXPECT_EQ(d.fontLabel()->text(), "Times New Roman, Normal, 10");
    Element *page = window->surface().addPageNumber();
    d.load(*page);
    EXPECT_TRUE(d.textEdit()->isEnabled());
    EXPECT_TRUE(d.warning()->isVisibleTo(&d));
    d.textEdit()->setText("Psl. [Psl]");
    ElementFont code;
    code.name = "free 3 of 9";
    code.size = 24;
    // The font is only held by the dialog here; the element gets it in apply together with the
    // text and the alignment.
    d.setFont(code);
    d.alignment()->button(2)->setChecked(true);
    d.apply(*page);
    EXPECT_EQ(page->text, "Psl. [Psl]");
    EXPECT_EQ(page->font.charset, 0);
    EXPECT_EQ(page->alignment, 2);
    // Cancelling leaves the element alone: only apply changes it.
    d.load(child(1));
    // A disabled edit still accepts setText, so this shows that apply itself skips the text of a
    // variable.
    d.textEdit()->setText("x");
    d.apply(child(1));
    EXPECT_EQ(child(1).text, "Pirkėjo pavadinimas");
}

TEST_F(Designer, ThePictureDialogKnowsImagesByContent) {
    open();
    QTemporaryDir dir;
    QImage img(64, 32, QImage::Format_RGB32);
    img.fill(Qt::red);
    const QString namedJpg = dir.filePath("logo.jpg");
    // The explicit format wins over the suffix, so the file holds PNG data under a jpg name.
    ASSERT_TRUE(img.save(namedJpg, "PNG"));
    const QString notImage = dir.filePath("logo.bmp");
    QFile f(notImage);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("ne paveikslas");
    f.close();
    PictureDialog &d = window->pictureDialog();
    Element pic(KindPicture, 1);
    pic.left = 8;
    pic.top = 12;
    d.load(pic);
    EXPECT_TRUE(d.takePicture(namedJpg));
    int l = 0, t = 0, w = 0, h = 0;
    d.coords()->getValues(&l, &t, &w, &h);
    // Left and top come from the element, width and height from the size of the picture taken.
    EXPECT_EQ(QList<int>({l, t, w, h}), QList<int>({8, 12, 64, 32}));
    EXPECT_FALSE(d.takePicture(notImage));
    EXPECT_EQ(prompter.texts(), QStringList("Negaliu atidaryti failo."));
    // A refused file leaves the previously taken path in place.
    EXPECT_EQ(d.pathEdit()->text(), namedJpg);
    d.monochrome()->setChecked(true);
    d.apply(pic);
    EXPECT_EQ(pic.text, namedJpg);
    // The monochrome choice is kept in sort, where ticked is 0.
    EXPECT_EQ(pic.sort, 0);
}

TEST_F(Designer, TheLineDialogOffersThePositionsOfTheChosenShape) {
    open();
    LineDialog &d = window->lineDialog();
    Element line(KindLine, LineVertical);
    line.alignment = 2;
    d.load(line);
    EXPECT_TRUE(d.alignment(LineVertical)->button(2)->isChecked());
    // Each shape has its own group of positions, and only the group of the chosen shape is
    // enabled.
    EXPECT_TRUE(d.alignment(LineVertical)->button(0)->isEnabled());
    EXPECT_FALSE(d.alignment(LineHorizontal)->button(0)->isEnabled());
    d.shapes()->button(LineRectangle)->click();
    EXPECT_FALSE(d.alignment(LineVertical)->button(0)->isEnabled());
    d.widthBox()->setValue(3);
    d.apply(line);
    EXPECT_EQ(line.sort, LineRectangle);
    // A line has no field of its own for thickness: it is stored as the font size.
    EXPECT_EQ(line.font.size, 3);
}

TEST_F(Designer, EachDialogOpensItsHelpTopic) {
    open();
    QStringList topics;
    // The hook is global and captures the local list by reference, so it is reset below before the
    // list goes out of scope.
    core::messageHooks().helpJump = [&topics](const QString &topic) { topics << topic; };
    const QList<QDialog *> dialogs{&window->textDialog(), &window->lineDialog(), &window->pictureDialog(),
                                   &window->pageDialog()};
    for (QDialog *d : dialogs)
        for (QPushButton *b : d->findChildren<QPushButton *>())
            if (b->text() == "Pagalba")
                b->click();
    core::messageHooks().helpJump = nullptr;
    // One topic for each dialog, in the order of the list above. A dialog with two such buttons,
    // or none, would break the match.
    EXPECT_EQ(topics, QStringList({"Scribble10810", "Scribble10820", "Scribble10830", "Scribble10840"}));
    EXPECT_EQ(window->textDialog().windowTitle(), "Išraiškos parametrai");
    EXPECT_EQ(window->lineDialog().windowTitle(), "Linijos koordinatės ir orientacija");
    EXPECT_EQ(window->pictureDialog().windowTitle(), "Paveikslo parametrai");
    EXPECT_EQ(window->pageDialog().windowTitle(), "Parametrai");
}

}  // namespace
