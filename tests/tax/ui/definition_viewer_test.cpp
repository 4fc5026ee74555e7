/*
 * Exercises the definition viewer together with the windows opened from it: the line editor, the
 * payment methods grid and the printout. Tests either open the list and press its "Naujas", or
 * store definitions directly and open the viewer with a request. Input goes through widgets, while
 * results are mostly read back through newly made stores, line readers or an IniFile, so that they
 * show what was stored and not what a window holds. Answers to questions are queued in the
 * prompter before the action that asks.
 */
#include "tax_window_fixture.h"

#include "platform/db/folder.h"
#include "platform/ini/ini_file.h"
#include "tax/definitions/definition_lines.h"
#include "tax/definitions/definition_store.h"
#include "tax/ui/definition_list_window.h"
#include "core/page_description.h"
#include "core/ui/text_list_printer.h"
#include "tax/ui/definition_viewer.h"
#include "tax/open_requests.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace {

class DefinitionViewer : public taxtest::WindowFixture {
protected:
    // Puts definitions in place without a window: the list table first, then for each code a list
    // row and a line table, so "35" gives definitions 3 and 5.
    void make(tax::DefinitionFamily family, const QString &codes) {
        tax::DefinitionStore store(family);
        store.ensureListTable();
        for (QChar c : codes) {
            insert(family == tax::DefinitionFamily::Indicators ? "Fin_rod.db" : "Atask.db",
                   {{"Bylos_kodas", QString(c)}, {"Pavadinimas", QStringLiteral("Apibrėžimas ") + c}});
            store.ensureLineTable(c);
        }
    }
    // Opens the viewer the way the list does, with the family and code carried as the request's
    // payload. `newDefinition` is not set here, and the titles checked after it are those of an
    // existing definition.
    tax::TFFinList *view(tax::DefinitionFamily family, QChar code) {
        core::OpenRequest r(QStringLiteral("TFFinList"));
        tax::DefinitionViewRequest p;
        p.family = family;
        p.code = code;
        r.carry(p);
        return open<tax::TFFinList>(r);
    }
    bool exists(const QString &t) { return db::Folder::tableExists(dataFolder(), t); }
    // `item` is the button's id in the group, not its position. The click lands near the left
    // edge, on the radio's indicator, since the middle of a wide button can lie beyond its text,
    // where a click does nothing.
    void clickRadio(QButtonGroup *g, int item) {
        QAbstractButton *b = g->button(item);
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
    }
};

TEST_F(DefinitionViewer, ANewDefinitionDeclinedOnCloseLeavesNothing) {
    core::OpenRequest r(QStringLiteral("TFinRod"));
    r.DefinitionListCode = QStringLiteral("@@12");
    auto *list = open<tax::TFinRod>(r);
    ASSERT_TRUE(list);
    press(core::ActionNaujas);
    auto *v = find<tax::TFFinList>();
    ASSERT_TRUE(v);
    EXPECT_EQ(v->windowTitle(), QStringLiteral("Naujas finansinis rodiklis"));
    // With an empty list the first code given is 1.
    EXPECT_EQ(v->edit(1)->text(), QStringLiteral("1"));
    activate(v);
    typeInto(v->edit(2), QStringLiteral("Laikinas"));
    // Tab takes the focus off the field, which finishes the edit before the window is closed.
    QTest::keyClick(v->edit(2), Qt::Key_Tab);
    // The question is asked inside close(), so the answer has to be waiting by then.
    prompter_.answers = {core::Answer::No};
    v->close();
    QApplication::processEvents();
    EXPECT_EQ(prompter_.texts(), QStringList({"Dokumentas buvo pakeistas. Ar išsaugoti?"}));
    EXPECT_FALSE(exists(QStringLiteral("Fin_rod1.db")));
    // Declining removes both parts of the definition: its line table and its row in the list.
    EXPECT_TRUE(tax::DefinitionStore(tax::DefinitionFamily::Indicators).definitions().empty());

    // Accepted: the definition and its name stay.
    activate(list);
    press(core::ActionNaujas);
    v = find<tax::TFFinList>();
    ASSERT_TRUE(v);
    activate(v);
    typeInto(v->edit(2), QStringLiteral("Pelningumas"));
    QTest::keyClick(v->edit(2), Qt::Key_Tab);
    prompter_.answers = {core::Answer::Yes};
    v->close();
    QApplication::processEvents();
    // The second definition has code 1 again, because the declined one left no row that would hold
    // the code.
    const auto d = tax::DefinitionStore(tax::DefinitionFamily::Indicators).definition(u'1');
    ASSERT_TRUE(d);
    EXPECT_EQ(d->Pavadinimas, QStringLiteral("Pelningumas"));
}

// A user report made as the README says: "Naujas" in "Vartotojo ataskaitų
// apibrėžimas", "Naujas" in the report for a line, "Užrašyti". Nothing asks
// about what is stored: not the line card after "Užrašyti", not the report
// with a stored line. A new report closed untouched asks nothing and leaves
// nothing; one with only its name typed asks whether to keep it.
TEST_F(DefinitionViewer, AUserReportAsksOnlyForWhatIsNotStored) {
    core::OpenRequest r(QStringLiteral("TFinRod"));
    r.DefinitionListCode = QStringLiteral("@@22");
    auto *list = open<tax::TFinRod>(r);
    ASSERT_TRUE(list);
    // Closes the parent widget around the window, not the window itself as the test above does.
    // The events are then run so that work put off by the close is done before the checks.
    const auto closeWindow = [](QWidget *w) {
        w->parentWidget()->close();
        QApplication::processEvents();
    };
    // A new store is made on each call, so the count comes from the tables as they are at that
    // moment.
    const auto definitions = [] { return tax::DefinitionStore(tax::DefinitionFamily::UserReports).definitions().size(); };

    press(core::ActionNaujas);
    auto *v = find<tax::TFFinList>();
    ASSERT_TRUE(v);
    EXPECT_EQ(v->windowTitle(), QStringLiteral("Nauja vartotojo ataskaita"));
    closeWindow(v);
    EXPECT_EQ(prompter_.texts(), QStringList());
    EXPECT_EQ(definitions(), 0u);
    EXPECT_FALSE(exists(QStringLiteral("Atask1.db")));

    activate(list);
    press(core::ActionNaujas);
    v = find<tax::TFFinList>();
    ASSERT_TRUE(v);
    activate(v);
    typeInto(v->edit(2), QStringLiteral("Sąmata"));
    QTest::keyClick(v->edit(2), Qt::Key_Tab);
    // "Naujas" pressed in the viewer adds a line to the report, whereas the same action pressed in
    // the list makes a report.
    press(core::ActionNaujas);
    auto *e = find<tax::DefinitionLineWindow>();
    ASSERT_TRUE(e);
    activate(e);
    EXPECT_EQ(e->edit(QStringLiteral("Numeris"))->text(), QStringLiteral("1"));
    typeInto(e->edit(QStringLiteral("Tekstas")), QStringLiteral("Darbo užmokestis"));
    typeInto(e->edit(QStringLiteral("Kodas")), QStringLiteral("2.1"));
    typeInto(e->edit(QStringLiteral("Saskait2")), QStringLiteral("suma(6110-6120)"));
    // The button shows while the line has changes to store and hides once they are stored, so its
    // visibility tells whether closing would have something to ask about.
    auto *save = e->findChild<QPushButton *>(QStringLiteral("RBtn"));
    ASSERT_TRUE(save && save->isVisible());
    QTest::mouseClick(save, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_FALSE(save->isVisible());
    closeWindow(e);
    activate(v);
    closeWindow(v);
    // No answer was queued for either close, and the empty list proves that neither window asked.
    // Storing the line had already stored the report with its typed name.
    EXPECT_EQ(prompter_.texts(), QStringList());
    const auto kept = tax::DefinitionStore(tax::DefinitionFamily::UserReports).definition(u'1');
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->Pavadinimas, QStringLiteral("Sąmata"));
    const auto lines = tax::DefinitionLines(tax::DefinitionFamily::UserReports, u'1').read();
    ASSERT_EQ(lines.size(), 1u);
    // The edits named Saskait are numbered from 2 here while the array starts at 0, so Saskait2 is
    // read back from Saskait[0].
    EXPECT_EQ(lines[0].Saskait[0], QStringLiteral("suma(6110-6120)"));

    // Only a name typed: the report is not made yet; "Ne" leaves nothing of it.
    activate(list);
    press(core::ActionNaujas);
    v = find<tax::TFFinList>();
    ASSERT_TRUE(v);
    activate(v);
    typeInto(v->edit(2), QStringLiteral("Bandymas"));
    QTest::keyClick(v->edit(2), Qt::Key_Tab);
    prompter_.answers = {core::Answer::No};
    closeWindow(v);
    EXPECT_EQ(prompter_.texts(), QStringList({"Dokumentas buvo pakeistas. Ar išsaugoti?"}));
    // The report kept earlier is still the one definition in the list; the declined one would have
    // been code 2, hence the check for Atask2.db.
    EXPECT_EQ(definitions(), 1u);
    EXPECT_FALSE(exists(QStringLiteral("Atask2.db")));
}

TEST_F(DefinitionViewer, RenameTakesOnlyAFreeCodeOfTheDefinitionsOwnCharacters) {
    make(tax::DefinitionFamily::Indicators, QStringLiteral("35"));
    auto *v = view(tax::DefinitionFamily::Indicators, u'3');
    ASSERT_TRUE(v);
    EXPECT_EQ(v->windowTitle(), QStringLiteral("Finansinio rodiklio peržiūra"));
    // A null `message` means the rename goes through without a prompt; `code` is what the field
    // holds afterwards.
    struct Case {
        const char *typed;
        const char *message;
        const char *code;
    };
    // The order matters: the two refused codes must leave definition 3 open under its own code,
    // and the accepted 7 comes last because it changes that code. "*" is not a permitted character
    // and "5" belongs to the other definition, so in both cases the field returns to 3.
    for (const Case &c : {Case{"*", "Įveskite finansinio rodiklio kodą.", "3"},
                          Case{"5", "Sąraše jau yra rodiklis su tokiu kodu.", "3"}, Case{"7", nullptr, "7"}}) {
        SCOPED_TRACE(c.typed);
        prompter_.asked.clear();
        typeInto(v->edit(1), QString::fromLatin1(c.typed));
        QTest::keyClick(v->edit(1), Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_EQ(prompter_.texts(), c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList());
        EXPECT_EQ(v->edit(1)->text(), QString::fromLatin1(c.code));
    }
    // A rename carries the line table along: Fin_rod3.db becomes Fin_rod7.db, and the neighbour's
    // table is left alone.
    EXPECT_TRUE(exists(QStringLiteral("Fin_rod7.db")));
    EXPECT_FALSE(exists(QStringLiteral("Fin_rod3.db")));
    EXPECT_TRUE(exists(QStringLiteral("Fin_rod5.db")));
    // The next definition by its button.
    QTest::mouseClick(v->moveButton(3), Qt::LeftButton);
    EXPECT_EQ(v->edit(1)->text(), QStringLiteral("7"));  // 5 then 7: 7 is the last
    // Definitions are walked in code order, so after the rename from 3 to 7 this one stands behind
    // 5, and stepping back reaches 5.
    QTest::mouseClick(v->moveButton(2), Qt::LeftButton);
    EXPECT_EQ(v->edit(1)->text(), QStringLiteral("5"));
}

TEST_F(DefinitionViewer, IndicatorLineEditorNewLineRangePickAndCaptionLength) {
    make(tax::DefinitionFamily::Indicators, QStringLiteral("1"));
    auto *v = view(tax::DefinitionFamily::Indicators, u'1');
    ASSERT_TRUE(v);
    press(core::ActionNaujas);
    auto *e = find<tax::DefinitionLineWindow>();
    ASSERT_TRUE(e);
    activate(e);
    // One class serves both families; the object name tells which form it took, TFinrodg for
    // indicators and TfAtask for user reports.
    EXPECT_EQ(e->objectName(), QStringLiteral("TFinrodg"));
    EXPECT_EQ(e->windowTitle(), QStringLiteral("Apibrėžimas 1 - nauja eilutė"));
    // An indicator line starts without a number, unlike a user report line, which is offered the
    // next one.
    EXPECT_TRUE(e->edit(QStringLiteral("Numeris"))->text().isEmpty());
    typeInto(e->edit(QStringLiteral("Numeris")), QStringLiteral("10"));
    // One character over the limit: the 59th is dropped, the first 58 stay and a single message is
    // shown.
    typeInto(e->edit(QStringLiteral("Tekstas")), QString(59, u'x'));
    EXPECT_EQ(e->edit(QStringLiteral("Tekstas"))->text(), QString(58, u'x'));
    EXPECT_EQ(prompter_.texts(), QStringList({"Galima įvesti tik iki 58 simbolių!"}));
    QLineEdit *accounts = e->edit(QStringLiteral("Saskaita"));
    typeInto(accounts, QStringLiteral("2410"));
    typeKeys(accounts, QStringLiteral("+"));  // the range's dash, then the picker
    EXPECT_EQ(accounts->text(), QStringLiteral("2410-"));
    // The picker is closed without a choice so that the end of the range can be typed by hand.
    // typeKeys adds to the text already there, which makes "2410-" into "2410-2420".
    core::destroyPickListWindow();
    activate(e);
    typeKeys(accounts, QStringLiteral("2420"));
    press(core::ActionGerai);
    const auto lines = tax::DefinitionLines(tax::DefinitionFamily::Indicators, u'1').read();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].Numeris, 10);
    EXPECT_EQ(lines[0].Saskaita, QStringLiteral("2410-2420"));
    // Tipas was not touched, so "1" is what a new indicator line starts with.
    EXPECT_EQ(lines[0].Tipas, QStringLiteral("1"));
    // The title loses its "nauja eilutė" part: after the save the editor stays open on the stored
    // line, so the next save changes that line and does not add a second one.
    EXPECT_EQ(e->windowTitle(), QStringLiteral("Apibrėžimas 1"));

    // A choice alone is a change: closing asks, "Taip" stores it.
    clickRadio(e->group(3), 1);
    // The message about the caption's length is still recorded and would otherwise be counted with
    // the question on closing.
    prompter_.asked.clear();
    prompter_.answers = {core::Answer::Yes};
    e->close();
    QApplication::processEvents();
    EXPECT_EQ(prompter_.texts(), QStringList({"Įrašas buvo pakeistas. Ar išsaugoti?"}));
    EXPECT_EQ(tax::DefinitionLines(tax::DefinitionFamily::Indicators, u'1').read()[0].SpPoz, QStringLiteral("R"));
}

TEST_F(DefinitionViewer, UserReportLineEditorProposesTheNextNumberAndKeepsEditsOnAFailedSave) {
    make(tax::DefinitionFamily::UserReports, QStringLiteral("2"));
    tax::DefinitionLine l;
    l.Numeris = 4;
    l.Tekstas = QStringLiteral("Ketvirta");
    // Stored directly, before the viewer opens, so that the highest number is 4 and the editor
    // offers 5.
    tax::DefinitionLines(tax::DefinitionFamily::UserReports, u'2').save(l, std::nullopt);
    auto *v = view(tax::DefinitionFamily::UserReports, u'2');
    ASSERT_TRUE(v);
    EXPECT_EQ(v->windowTitle(), QStringLiteral("Vartotojo ataskaitos apibrėžimo peržiūra"));
    press(core::ActionNaujas);
    auto *e = find<tax::DefinitionLineWindow>();
    ASSERT_TRUE(e);
    activate(e);
    EXPECT_EQ(e->objectName(), QStringLiteral("TfAtask"));
    EXPECT_EQ(e->edit(QStringLiteral("Numeris"))->text(), QStringLiteral("5"));
    // The number of a line that exists: refused, the typed text kept.
    typeInto(e->edit(QStringLiteral("Numeris")), QStringLiteral("4"));
    typeInto(e->edit(QStringLiteral("Tekstas")), QStringLiteral("Penkta"));
    prompter_.asked.clear();
    press(core::ActionGerai);
    EXPECT_EQ(prompter_.texts().last(), QStringLiteral("Numeris  4  jau yra!"));
    // A refused save leaves the editor open with its contents, so correcting the number alone is
    // enough for the next save to succeed.
    EXPECT_EQ(e->edit(QStringLiteral("Tekstas"))->text(), QStringLiteral("Penkta"));
    EXPECT_EQ(tax::DefinitionLines(tax::DefinitionFamily::UserReports, u'2').read().size(), 1u);
    typeInto(e->edit(QStringLiteral("Numeris")), QStringLiteral("5"));
    press(core::ActionGerai);
    EXPECT_EQ(tax::DefinitionLines(tax::DefinitionFamily::UserReports, u'2').read().size(), 2u);
    // Back in the viewer the new line is listed.
    activate(v);
    // The grid is reread explicitly, so the count of two does not depend on activation doing it.
    v->refresh();
    EXPECT_EQ(v->grid()->rowCount(), 2);
}

}  // namespace

namespace {

// The methods of a report are kept in a section named after its table, with keys E1, E2 and so on,
// one to a grid row counted from 1. E2 is therefore shown at row index 1.
TEST_F(DefinitionViewer, PaymentMethodsOfAUserReportKeptInTheDatabaseSettings) {
    make(tax::DefinitionFamily::UserReports, QStringLiteral("4"));
    {
        // The block ends this object before the window opens, so the two do not work on the same
        // file at once. E1 is left unset, which makes the first row start empty.
        ini::IniFile pdb(pdbPath());
        pdb.writeString(QStringLiteral("Atask4.db_MokBudai"), QStringLiteral("E2"), QStringLiteral("5"));
        pdb.writeString(QStringLiteral("Atask4.db_MokBudai"), QStringLiteral("E3"), QStringLiteral("7"));
    }
    auto *v = view(tax::DefinitionFamily::UserReports, u'4');
    ASSERT_TRUE(v);
    ASSERT_TRUE(v->methodsButton()->isVisible());
    QTest::mouseClick(v->methodsButton(), Qt::LeftButton);
    auto *m = find<tax::TfAtVartMokBudai>();
    ASSERT_TRUE(m);
    activate(m);
    EXPECT_EQ(m->windowTitle(), QStringLiteral("Vartotojo ataskaita"));
    QTableWidget *g = m->grid();
    EXPECT_EQ(g->item(1, 0)->text(), QStringLiteral("5"));
    g->setFocus();
    g->setCurrentCell(0, 0);
    typeKeys(g, QStringLiteral("3"));
    // Typing opened an editor over the cell, and the editor now has the focus. Return is sent
    // there because it is the editor that has to finish the input.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // Row 2 emptied in its editor.
    g->setCurrentCell(1, 0);
    QTest::keyClick(g, Qt::Key_F2);
    QWidget *editor = QApplication::focusWidget();
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Delete);
    QTest::keyClick(editor, Qt::Key_Return);
    m->close();
    QApplication::processEvents();
    // Opened after the window is closed, so it reads what the window left in the file.
    const ini::IniFile pdb(pdbPath());
    EXPECT_EQ(pdb.readString(QStringLiteral("Atask4.db_MokBudai"), QStringLiteral("E1")), QStringLiteral("3"));
    // The default "x" tells an emptied key from an absent one: an empty result means that E2 is
    // still there with no value, while a removed key would give "x".
    EXPECT_EQ(pdb.readString(QStringLiteral("Atask4.db_MokBudai"), QStringLiteral("E2"), QStringLiteral("x")), QString());
    EXPECT_EQ(pdb.readString(QStringLiteral("Atask4.db_MokBudai"), QStringLiteral("E3")), QStringLiteral("7"));
    // The indicators' viewer has no such button.
    make(tax::DefinitionFamily::Indicators, QStringLiteral("1"));
    auto *fin = view(tax::DefinitionFamily::Indicators, u'1');
    ASSERT_TRUE(fin);
    EXPECT_FALSE(fin->methodsButton()->isVisible());
}

}  // namespace

namespace {

TEST_F(DefinitionViewer, PrintFormCheckedOnMovingAndTheDefinitionPrinted) {
    make(tax::DefinitionFamily::Indicators, QStringLiteral("12"));
    // Cleared first so that number 3 is the one print form there is, which makes 7 an unknown
    // number.
    db::Folder::emptyTable(dataFolder(), QStringLiteral("dokum1.db"));
    insert("dokum1.db", {{"Tipas", 1}, {"Ataskaita", 3}, {"Pavadinimas", "Rodikliai"}});
    auto *v = view(tax::DefinitionFamily::Indicators, u'1');
    ASSERT_TRUE(v);
    // The unknown 7 is stored as empty and the existing 3 is stored as typed.
    for (const auto &[typed, kept] : {std::pair{"7", ""}, std::pair{"3", "3"}}) {
        SCOPED_TRACE(typed);
        typeInto(v->edit(3), QString::fromLatin1(typed));
        QTest::keyClick(v->edit(3), Qt::Key_Tab);
        // Moving away is what checks and stores the field, so definition 1 is read from the store
        // while the viewer shows definition 2.
        QTest::mouseClick(v->moveButton(3), Qt::LeftButton);  // to definition 2 and back
        EXPECT_EQ(tax::DefinitionStore(tax::DefinitionFamily::Indicators).definition(u'1')->Dokumentas,
                  QString::fromLatin1(kept));
        // Returns to definition 1 so that the next round types into the same definition.
        QTest::mouseClick(v->moveButton(1), Qt::LeftButton);
        EXPECT_EQ(v->edit(1)->text(), QStringLiteral("1"));
    }

    // The lines are made in memory, since printDefinition takes them as an argument and needs no
    // table. Ninety are enough to run past one page.
    std::vector<tax::DefinitionLine> lines;
    for (int i = 1; i <= 90; ++i) {
        tax::DefinitionLine l;
        l.Numeris = i;
        l.Tekstas = QStringLiteral("Eilutė %1").arg(i);
        l.Kodas = QStringLiteral("K%1").arg(i);
        l.Saskaita = QStringLiteral("24%1").arg(i);
        lines.push_back(l);
    }
    QTemporaryDir out;
    // The checks use the page description that is returned; the PDF goes to a temporary directory
    // that removes itself when the test ends.
    const core::PageDescription d = core::PrintTextOutput(
        QStringLiteral("Apibr"), out.filePath(QStringLiteral("a.pdf")),
        [&](core::TextListPrinter &p) { tax::printDefinition(p, QStringLiteral("Rodikliai"), lines); });
    ASSERT_GE(d.pageCount(), 2);  // more lines than a page holds continue on the next
    QStringList first;
    for (const core::PageItem &i : d.page(0)) first << i.text;
    EXPECT_EQ(first.mid(0, 5), QStringList({"Rodikliai", "1", "K1", "Eilutė 1", "241"}));
    // Counted over all pages, so a line lost or repeated at a page break would change the total of
    // 90.
    int printed = 0;
    for (int p = 0; p < d.pageCount(); ++p)
        for (const core::PageItem &i : d.page(p))
            if (i.text.startsWith(QStringLiteral("Eilutė "))) ++printed;
    EXPECT_EQ(printed, 90);
    // Page 1: the name and four texts a line; the next line number at the top of page 2.
    EXPECT_EQ(d.page(1).first().text, QString::number((d.page(0).size() - 1) / 4 + 1));
}

}  // namespace
