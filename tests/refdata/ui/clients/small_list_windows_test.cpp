/*
 * Exercises the windows built from the small code list definitions, together with the object card,
 * the workbook exports and the project printout. A test opens a list by class name, edits it
 * through the grid model or by keys, triggers a toolbar action, and compares the table, the grid
 * and the texts shown. The lists differ in when they write and whether they stay open, so many
 * tests run a table of cases, one per kind of list. The prompter collects texts across cases, so
 * loops that expect an exact list clear it first. The fixture empties a fixed set of tables; tests
 * that count rows in others empty those themselves.
 */
#include "refdata/ui/small_list_windows.h"

#include "core/dictionary/grid_edit_model.h"
#include "core/prompter.h"
#include "core/company_settings.h"
#include "core/session_state.h"
#include "core/ui/text_list_printer.h"
#include "core/ui/form_registry.h"
#include "platform/db/folder.h"
#include "platform/process/launcher.h"
#include "refdata/small_code_list_model.h"
#include "refdata/small_code_lists.h"
#include "refdata/ui/refdata_module.h"
#include "refdata/refdata_fixture.h"
#include "support/golden.h"
#include "support/xlsx_reader.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

class SmallListWindows : public refdatatest::SessionFixture, protected refdatatest::ScriptedQuestions {
protected:
    void SetUp() override {
        SessionFixture::SetUp();
        emptyTables({"SASK.DB", "miestai.db", "projekt.db", "objekt.db", "Akcizai.db", "Marsrutai.db", "Islaidos.db",
                     "buh2.db"});
        // The one account the tests rely on. An excise rate can be saved with 4492, while 9999
        // counts as unknown.
        add("SASK.DB", {{"BSASK", "4492"}});
    }
    // A window that survives its closing, so the test can look at it.
    core::GridDictionaryWindow *open(const char *className) {
        const refdata::SmallCodeList *l = refdata::findSmallCodeList(QString::fromLatin1(className));
        EXPECT_NE(l, nullptr) << className;
        auto *w = refdata::makeSmallListWindow(*l, dataFolder());
        // Callers take the returned window into a unique_ptr, so closing must not delete it as
        // well.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->show();
        return w;
    }
};

// "Gerai" writes the new row; the editor lists stay open, the others close.
TEST_F(SmallListWindows, GeraiWritesAndClosesByVariant) {
    // The texts fill the new row from column 0 on. The excise rate needs its fourth text to be the
    // account added in SetUp, or the save would be refused.
    struct Case {
        const char *className;
        const char *table;
        QStringList texts;
        bool staysOpen;
    } cases[] = {
        {"TfMiestai", "miestai.db", {"7", "Vilnius"}, true},
        {"TfProjekt", "projekt.db", {"3", "Statyba"}, true},
        {"TfMarsrutai", "Marsrutai.db", {"R1", "Pietūs"}, false},
        {"TfAkcizai", "Akcizai.db", {"A1", "Alus", "1,5", "4492"}, false},
    };
    for (const Case &c : cases) {
        std::unique_ptr<core::GridDictionaryWindow> w(open(c.className));
        w->recordNew();
        core::GridEditModel *m = w->view()->editModel();
        // A text the model does not accept stops the test here, before a half-filled row is saved.
        for (int i = 0; i < c.texts.size(); ++i) ASSERT_TRUE(m->setText(0, i, c.texts.at(i))) << c.className;
        w->recordOk();
        EXPECT_TRUE(prompter_.texts().isEmpty()) << c.className << prompter_.texts().join('|').toStdString();
        EXPECT_EQ(rows(QString::fromLatin1(c.table)), 1) << c.className;
        // Checked after the row count, so a window that closed without writing fails on its own
        // line.
        EXPECT_EQ(w->isVisible(), c.staysOpen) << c.className;
    }
}

TEST_F(SmallListWindows, ANewCityWithoutACodeIsDropped) {
    std::unique_ptr<core::GridDictionaryWindow> w(open("TfMiestai"));
    w->recordNew();
    // Column 1 is the name; the code in column 0 stays empty.
    w->view()->editModel()->setText(0, 1, "Kaunas");
    w->recordOk();
    EXPECT_TRUE(prompter_.texts().isEmpty());
    EXPECT_EQ(rows("miestai.db"), 0);
    // The city list stays open after "Gerai", so the dropped row has to leave the grid too and not
    // just be skipped when writing.
    EXPECT_EQ(w->view()->editModel()->rowCount(), 0);
}

// Every missing account, an empty one too, refuses the whole save.
TEST_F(SmallListWindows, AnExciseRateWithAnUnknownAccountWritesNothing) {
    for (const char *account : {"9999", ""}) {
        prompter_.asked.clear();
        std::unique_ptr<core::GridDictionaryWindow> w(open("TfAkcizai"));
        core::GridEditModel *m = w->view()->editModel();
        w->recordNew();
        // The first row is complete and its account exists. It is there to show that one bad row
        // holds back the good one as well: the table stays at 0 rows while the grid keeps both.
        m->setText(0, 0, "A1");
        m->setText(0, 3, "4492");
        w->recordNew();
        m->setText(1, 0, "A2");
        m->setText(1, 3, QString::fromLatin1(account));
        w->recordOk();
        EXPECT_EQ(prompter_.texts(), QStringList{QStringLiteral("Sąskaitos %1 nėra žodynuose!").arg(account)});
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(m->rowCount(), 2);
        EXPECT_EQ(rows("Akcizai.db"), 0);
        w->recordCancel();
    }
}

TEST_F(SmallListWindows, AProjectOnALedgerLineCannotBeDeleted) {
    add("projekt.db", {{"Kodas", 5}, {"Pavadinimas", "Naudojamas"}});
    add("projekt.db", {{"Kodas", 6}, {"Pavadinimas", "Laisvas"}});
    // The ledger line holds the project as the text "5" while the project's own code is the number
    // 5, and the two still have to match.
    add("buh2.db", {{"Dtip", 1}, {"Dnum", 1}, {"Projekt", "5"}});
    std::unique_ptr<core::GridDictionaryWindow> w(open("TfProjekt"));
    core::GridEditView *v = w->view();
    v->setCurrentIndex(v->editModel()->index(0, 0));
    w->recordDelete();
    // The list holds the refusal alone, so the user was not asked to confirm a deletion that
    // cannot happen.
    EXPECT_EQ(prompter_.texts(), QStringList{"Negalima pašalinti! Yra įvesta duomenų!"});
    EXPECT_EQ(rows("projekt.db"), 2);
    // Emptied so that the next comparison sees just the confirmation for project 6.
    prompter_.asked.clear();
    prompter_.answers = {core::Answer::Yes};
    v->setCurrentIndex(v->editModel()->index(1, 0));
    w->recordDelete();
    EXPECT_EQ(prompter_.texts(), QStringList{"Ar tikrai pašalinti šį įrašą ?"});
    // The free project is gone from the table right after the deletion, without "Gerai".
    EXPECT_EQ(rows("projekt.db"), 1);
    EXPECT_EQ(v->editModel()->rowCount(), 1);
}

// The editor asks question 9, the save-and-close lists question 6.
TEST_F(SmallListWindows, ClosingWithChangesAsksTheListsQuestion) {
    // One list of each closing behaviour, with the question it is expected to ask.
    struct Case {
        const char *className;
        const char *question;
    } cases[] = {{"TfMiestai", "Žodynas buvo pakeistas. Ar išsaugoti pakeitimus?"},
                 {"TfMarsrutai", "Įrašas buvo pakeistas. Ar išsaugoti?"}};
    for (const Case &c : cases) {
        prompter_.asked.clear();
        std::unique_ptr<core::GridDictionaryWindow> w(open(c.className));
        w->recordNew();
        w->view()->editModel()->setText(0, 0, "1");
        // Cancel keeps the window and its edit, so the second close() asks the same question
        // again. With No it closes, and the text list ends up with the question twice.
        prompter_.answers = {core::Answer::Cancel};
        EXPECT_FALSE(w->close()) << c.className;
        prompter_.answers = {core::Answer::No};
        EXPECT_TRUE(w->close()) << c.className;
        EXPECT_EQ(prompter_.texts(), (QStringList{c.question, c.question})) << c.className;
    }
    // Row counts cannot be negative, so a sum of 0 means that neither table was written.
    EXPECT_EQ(rows("miestai.db") + rows("Marsrutai.db"), 0);
}

// The plain lists write a row as the grid leaves it, and on closing.
TEST_F(SmallListWindows, APlainListWritesTheRowItLeaves) {
    std::unique_ptr<core::GridDictionaryWindow> w(open("TIslaidos"));
    core::GridEditView *v = w->view();
    core::GridEditModel *m = v->editModel();
    // The row is inserted in the model directly and not through recordNew().
    m->insertRows(0, 1);
    v->setCurrentIndex(m->index(0, 0));
    m->setText(0, 0, "TR");
    m->setText(0, 1, "Transportas");
    // Enter past the last cell appends a row and leaves this one.
    v->setCurrentIndex(m->index(0, m->columnCount() - 1));
    QTest::keyClick(v, Qt::Key_Return);
    ASSERT_EQ(m->rowCount(), 2);
    // The first row is in the table as soon as the current cell moves to row 1, before any save or
    // close. The appended row is still blank and is not counted.
    EXPECT_EQ(rows("Islaidos.db"), 1);
    ASSERT_TRUE(m->setText(1, 0, "DR"));
    // Row 1 was not left by moving on, so it is the closing that writes it and brings the count
    // from 1 to 2.
    EXPECT_TRUE(w->close());
    EXPECT_EQ(rows("Islaidos.db"), 2);
    EXPECT_TRUE(prompter_.texts().isEmpty()) << prompter_.texts().join('|').toStdString();
}

TEST_F(SmallListWindows, EveryListOpensByItsClassName) {
    core::FormRegistry &registry = core::FormRegistry::instance();
    // Opening by class name needs the module's factories in the shared registry; they are cleared
    // again below.
    refdata::RefdataModule().registerWindows(registry);
    QMdiArea area;
    for (const refdata::SmallCodeList &l : refdata::smallCodeLists()) {
        SCOPED_TRACE(l.className.toStdString());
        QWidget *w = registry.open(core::OpenRequest(l.className), &area);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->windowTitle(), l.caption);
        EXPECT_EQ(w->objectName(), l.className);
    }
    // As many subwindows as lists means that no list was given a window already open for another.
    EXPECT_EQ(area.subWindowList().size(), refdata::smallCodeLists().size());
    area.closeAllSubWindows();
    registry.clearFactories();
    // Opening and closing lists without an edit must not ask anything.
    EXPECT_TRUE(prompter_.texts().isEmpty());
}

// Cities, projects, objects and procurement codes carry the export button;
// the cities' export lists code and name in code order.
TEST_F(SmallListWindows, TheExportListsCodesAndNames) {
    for (const refdata::SmallCodeList &l : refdata::smallCodeLists()) {
        std::unique_ptr<core::GridDictionaryWindow> w(refdata::makeSmallListWindow(l, dataFolder()));
        bool button = false;
        for (QPushButton *b : w->findChildren<QPushButton *>()) button |= b->text() == "Ataskaitą į EXCEL";
        // The button has to be present exactly when the list names an export file, so both a
        // missing and a surplus button fail.
        EXPECT_EQ(button, !l.exportFile.isEmpty()) << l.className.toStdString();
    }
    // Entered as 12 and then 3. Code order by number puts 3 first, while an order by text would
    // put 12 first, and the cells below tell the two apart.
    add("miestai.db", {{"kodas", 12}, {"pavad", "Utena"}});
    add("miestai.db", {{"kodas", 3}, {"pavad", "Alytus"}});
    QTemporaryDir dir;
    core::session().workFolder = dir.path();
    process::RecordingLauncher launcher;
    process::ScopedLauncher scopedLauncher(&launcher);
    const QString file =
        refdata::ExportSmallCodeList(dataFolder(), *refdata::findSmallCodeList(QStringLiteral("TfMiestai")));
    // Reset before the first ASSERT after the export, so that a failure does not leave the session
    // pointing at a deleted directory.
    core::session().workFolder.clear();
    ASSERT_FALSE(file.isEmpty());
    EXPECT_TRUE(QFileInfo(file).fileName().startsWith(QStringLiteral("Miestai"))) << file.toStdString();
    testsupport::XlsxFile x(file);
    ASSERT_TRUE(x.ok()) << x.error().toStdString();
    const testsupport::XlsxSheet &s = x.sheet(0);
    EXPECT_EQ(s.cell("A1").text, "Kodas");
    EXPECT_EQ(s.cell("B1").text, "Pavadinimas");
    EXPECT_EQ(s.cell("A2").text, "3");
    EXPECT_EQ(s.cell("B2").text, "Alytus");
    EXPECT_EQ(s.cell("B3").text, "Utena");
    // The header and two cities fill rows 1 to 3, so an empty A4 shows that nothing follows them.
    EXPECT_TRUE(s.cell("A4").text.isEmpty());
}

// The object card proposes the next code, saves it and hands it to the
// control the pick list served; a taken code is message 32.
TEST_F(SmallListWindows, TheObjectCardAddsTheNextObjectForThePickList) {
    add("objekt.db", {{"Kodas", 3}, {"Pavadinimas", "Sandėlis"}});
    add("objekt.db", {{"Kodas", 12}, {"Pavadinimas", "Parduotuvė"}});
    // Declared before the card, and so destroyed after it; the request holds just a pointer to
    // this field.
    QLineEdit target;
    core::OpenRequest r(QStringLiteral("TfObjektas"));
    r.NewRecordRequested = 1;
    r.PickTarget = &target;
    core::DictionaryCardWindow card(refdata::objectCardDef(), r);
    card.show();
    // The highest code is 12, so 13 is proposed. Counting the rows would give 3, and filling the
    // first gap after 3 would give 4.
    EXPECT_EQ(card.edit("Kodas")->text(), "13");
    QTest::keyClicks(card.edit("Pavadinimas"), "Biuras");
    EXPECT_TRUE(card.saveCard());
    EXPECT_EQ(rows("objekt.db"), 3);
    // The pick target receives the code of the object just saved, so the user need not choose it
    // again.
    EXPECT_EQ(target.text(), "13");
    EXPECT_TRUE(prompter_.texts().isEmpty());

    core::OpenRequest again(QStringLiteral("TfObjektas"));
    again.NewRecordRequested = 1;
    core::DictionaryCardWindow second(refdata::objectCardDef(), again);
    second.show();
    // The card comes up with a proposed code, which has to go before the taken one is typed.
    second.edit("Kodas")->clear();
    QTest::keyClicks(second.edit("Kodas"), "12");
    QTest::keyClicks(second.edit("Pavadinimas"), "Kitas");
    EXPECT_FALSE(second.saveCard());
    EXPECT_EQ(prompter_.texts(), QStringList{"Nepavyko išsaugoti. Yra pasikartojančių kodų."});
    // Still the two original objects and the one saved by the first card; the refused object added
    // nothing.
    EXPECT_EQ(rows("objekt.db"), 3);
}

// Texts and frames of the printout, in mm from the margin and in lines.
QString printoutDump(const core::TextListPrinter &p) {
    // One line of text is written per item, page by page in the order the items were placed, so a
    // moved, missing or reordered item shows up as a difference from the golden file.
    QString out;
    const core::PageDescription &d = p.description();
    for (int i = 0; i < d.pageCount(); ++i) {
        out += QStringLiteral("page %1\n").arg(i + 1);
        for (const core::PageItem &it : d.page(i)) {
            // Device units are turned into millimetres and the left margin is taken off, so an
            // item at the margin gives 0. Rounding to whole millimetres hides small shifts.
            const int x = qRound(double(it.rect.left()) / p.unitsPerMm() - p.leftMarginMm());
            const int line = it.rect.top() / p.linePitch();
            // The text itself is the last argument filled in. Placed earlier, a percent sign
            // followed by a digit inside it could be taken for a placeholder by the next arg()
            // call.
            if (it.kind == core::PageItem::Kind::Text)
                out += QStringLiteral("text %1 line %2%3 \"%4\"\n").arg(x).arg(line).arg(it.bold ? " bold" : "").arg(it.text);
            else if (it.kind == core::PageItem::Kind::Rect)
                out += QStringLiteral("frame %1 line %2 width %3\n").arg(x).arg(line).arg(qRound(double(it.rect.width()) / p.unitsPerMm()));
            else if (it.kind == core::PageItem::Kind::Line)
                out += QStringLiteral("rule %1 line %2\n").arg(x).arg(line);
        }
    }
    return out;
}

TEST_F(SmallListWindows, TheProjectsPrintInCodeOrder) {
    // Code 12 is entered before 3, so the order in the printout cannot simply be the order of
    // entry.
    add("projekt.db", {{"Kodas", 12}, {"Pavadinimas", "Statyba"}});
    add("projekt.db", {{"Kodas", 3}, {"Pavadinimas", "Remontas"}});
    // The company settings are shared, so they are reset after printing and before the comparison,
    // which may fail.
    core::companySettings().companyTitle = QStringLiteral("UAB Bandymas - 123456789");
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("projektai.pdf"));
    core::TextListPrinter p(printer);
    const refdata::SmallCodeList &l = *refdata::findSmallCodeList(QStringLiteral("TfProjekt"));
    EXPECT_EQ(core::printTextList(p, refdata::smallCodeListPrintLayout(l), refdata::smallCodeListPrintRows(dataFolder(), l)), 2);
    core::resetCompanySettings();
    testsupport::expectMatchesGolden(printoutDump(p), QStringLiteral("refdata/projects_printout.txt"));
}

// The toolbar by variant; the editor lists offer Gerai only with edits.
TEST_F(SmallListWindows, TheToolbarFollowsTheVariant) {
    using A = core::RecordAction;
    // The list names the enabled actions; the loop over all action numbers also requires that the
    // ones not named are off.
    struct Case {
        const char *className;
        QList<A> enabled;
    } cases[] = {
        {"TfMiestai", {A::ActionNaujas, A::ActionPasalinti}},
        {"TfProjekt", {A::ActionNaujas, A::ActionPasalinti, A::ActionSpausdinti}},
        {"TfAkcizai", {A::ActionGerai, A::ActionNaujas, A::ActionPasalinti, A::ActionNutraukti, A::ActionSpausdinti}},
        {"TIslaidos", {A::ActionGerai, A::ActionPasalinti}},
    };
    for (const Case &c : cases) {
        std::unique_ptr<core::GridDictionaryWindow> w(open(c.className));
        const core::ToolbarState s = w->toolbarState();
        for (int a = 0; a < core::RecordActionCount; ++a)
            EXPECT_EQ(s[a] != 0, c.enabled.contains(A(a))) << c.className << " action " << a;
        w->recordCancel();
    }
    std::unique_ptr<core::GridDictionaryWindow> w(open("TfMiestai"));
    w->recordNew();
    w->view()->editModel()->setText(0, 0, "4");
    // With no edits this list had "Gerai" off, as the first case shows; a new row with a code
    // turns it on.
    EXPECT_EQ(w->toolbarState()[core::ActionGerai], 1);
    prompter_.answers = {core::Answer::No};
}

// The excise rates and the series post a new row whose code is empty
// instead of dropping it: the engine refuses it, the window stays with its edits.
TEST_F(SmallListWindows, AnEmptyCodeIsPostedByTheExciseRatesAndSeries) {
    struct Case {
        const char *className;
        const char *table;
        QStringList texts;  // from the second column on
    } cases[] = {
        {"TfAkcizai", "Akcizai.db", {"Alus", "1", "4492"}},
        {"TfDokumentuNr", "DokumentNr.db", {"5", "Be serijos"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.className);
        prompter_.asked.clear();
        // The document series table is not among those SetUp empties, and the count of 0 below
        // depends on it being empty.
        db::Folder::emptyTable(dataFolder(), QString::fromLatin1(c.table));
        std::unique_ptr<core::GridDictionaryWindow> w(open(c.className));
        core::GridEditModel *m = w->view()->editModel();
        w->recordNew();
        // Filling starts one column to the right, so the code in column 0 stays empty. For the
        // excise rate this puts 4492 into column 3, the account, which leaves the empty code as
        // the reason for the refusal.
        for (int i = 0; i < c.texts.size(); ++i) ASSERT_TRUE(m->setText(0, i + 1, c.texts.at(i)));
        w->recordOk();
        // One message is expected, but its wording is not compared.
        EXPECT_EQ(prompter_.texts().size(), 1);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(m->rowCount(), 1);
        // The refused row must still count as an edit, or closing the window would lose it without
        // a question.
        EXPECT_TRUE(m->isModified());
        EXPECT_EQ(rows(QString::fromLatin1(c.table)), 0);
        w->recordCancel();
    }
}

// "Gerai" of the procurement and payment codes does nothing: the grid has
// written its rows already and the window stays.
TEST_F(SmallListWindows, GeraiOfThePlainCodeListsDoesNothing) {
    for (const char *className : {"TfVPkodai", "TfImokos"}) {
        SCOPED_TRACE(className);
        std::unique_ptr<core::GridDictionaryWindow> w(open(className));
        // These tables are not emptied by the fixture, so the count is compared with the one found
        // on opening and not with a fixed number.
        const int before = w->view()->editModel()->rowCount();
        w->recordOk();
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->view()->editModel()->rowCount(), before);
        EXPECT_TRUE(w->close());
    }
    EXPECT_TRUE(prompter_.texts().isEmpty());
}

// An editor list shows what others wrote when it is activated again, but
// never drops edits of its own.
TEST_F(SmallListWindows, AnEditorListRereadsItsTableOnActivation) {
    core::FormRegistry &registry = core::FormRegistry::instance();
    refdata::RefdataModule().registerWindows(registry);
    QMdiArea area;
    area.show();
    auto *w = qobject_cast<core::GridDictionaryWindow *>(registry.open(core::OpenRequest("TfMiestai"), &area));
    ASSERT_NE(w, nullptr);
    // The refresh takes the subwindow as well as the list, so the window is opened inside an MDI
    // area.
    QMdiSubWindow *sub = area.subWindowList().first();
    core::GridEditModel *m = w->view()->editModel();
    EXPECT_EQ(m->rowCount(), 0);
    add("miestai.db", {{"kodas", 1}, {"pavad", "Vilnius"}});
    // Called directly, so the test does not depend on the platform delivering an activation event.
    refdata::refreshSmallListOnActivation(w, sub);
    EXPECT_EQ(m->rowCount(), 1);
    w->recordNew();
    m->setText(1, 1, "Kaunas");
    add("miestai.db", {{"kodas", 2}, {"pavad", "Alytus"}});
    refdata::refreshSmallListOnActivation(w, sub);
    // Two rows alone prove nothing, since the table holds two rows by now as well. The name in row
    // 1 decides: "Kaunas" is the unsaved edit, while a reread would have put "Alytus" there.
    EXPECT_EQ(m->rowCount(), 2);
    EXPECT_EQ(m->value(1, "pavad").toString(), "Kaunas");
    // Drops the unsaved row before the area closes its windows.
    w->recordCancel();
    area.closeAllSubWindows();
    registry.clearFactories();
}

}  // namespace

namespace {

// A cell typed as a person does: the editor opened on the current cell,
// the text typed, Enter to commit and move to the next cell.
void typeCell(core::GridEditView *v, const QString &text) {
    // Works on the current cell and relies on Enter to move on, so calling it once per text fills
    // a row from left to right. A failed ASSERT in here returns from this helper, not from the
    // test that called it.
    v->setFocus();
    v->edit(v->currentIndex());
    // The editor of this cell (the one of the cell before may not be gone yet).
    QLineEdit *editor = nullptr;
    for (QLineEdit *e : v->findChildren<QLineEdit *>())
        if (e->isVisible()) editor = e;
    ASSERT_NE(editor, nullptr);
    // The typed text has to replace what the cell holds, not be added to it.
    editor->selectAll();
    QTest::keyClicks(editor, text);
    // The position is kept so that it can be seen whether Enter moved the cell. If not, the second
    // Enter goes to the view, since the editor has done its part.
    const QModelIndex at = v->currentIndex();
    QTest::keyClick(editor, Qt::Key_Return);
    // Enter commits the cell; where it stays there, Enter again moves on.
    if (v->currentIndex() == at) QTest::keyClick(v, Qt::Key_Return);
}

// Client categories and drivers typed by keys: Enter past the last cell
// appends a row; "Gerai" writes them; a taken code is message 32 with every
// edit kept and nothing written.
TEST_F(SmallListWindows, CategoriesAndDriversTypedByKeysAndATakenCodeKeepsEveryEdit) {
    // The first row is typed by keys and needs one text for each column, because the Enter after
    // the last text is what appends the next row. The second row repeats its code and is set
    // through the model.
    struct Case {
        const char *className;
        const char *table;
        QStringList first, second;
    } cases[] = {
        {"TPoFPirkTiekKat", "pirktiekkat.db", {"3", "Didmena", "2"}, {"3", "Mažmena", ""}},
        // A driver's code is a text: letters are kept.
        {"TfVairuotojai", "Vairuotojai.db", {"A7", "Jonaitis, Jonas", "Volvo", "ABC123", "38001010000"},
         {"A7", "Petraitis", "MAN", "XYZ", ""}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.className);
        prompter_.asked.clear();
        db::Folder::emptyTable(dataFolder(), QString::fromLatin1(c.table));
        std::unique_ptr<core::GridDictionaryWindow> w(open(c.className));
        core::GridEditView *v = w->view();
        core::GridEditModel *m = v->editModel();
        w->recordNew();
        v->setCurrentIndex(m->index(0, 0));
        for (const QString &t : c.first) typeCell(v, t);
        // Enter in the last cell appended the second row.
        ASSERT_EQ(m->rowCount(), 2);
        // The cursor waits in the first cell of the new row, ready for the next code.
        EXPECT_EQ(v->currentIndex().row(), 1);
        EXPECT_EQ(v->currentIndex().column(), 0);
        w->recordOk();
        EXPECT_TRUE(prompter_.texts().isEmpty()) << prompter_.texts().join('|').toStdString();
        // The appended row is still blank, and "Gerai" stores the typed row without it and without
        // a message.
        EXPECT_EQ(rows(QString::fromLatin1(c.table)), 1);
        EXPECT_TRUE(w->isVisible());
        // The same code again, and a changed name on the first row.
        ASSERT_TRUE(m->setText(0, 1, QStringLiteral("Pakeista")));
        // The duplicate goes in at the end and is addressed as the last row, so the steps hold
        // whether or not the blank row is still in the grid after the save.
        m->insertRows(m->rowCount(), 1);
        for (int i = 0; i < c.second.size(); ++i) ASSERT_TRUE(m->setText(m->rowCount() - 1, i, c.second.at(i)));
        w->recordOk();
        EXPECT_EQ(prompter_.texts(), QStringList{"Nepavyko išsaugoti. Yra pasikartojančių kodų."});
        EXPECT_TRUE(w->isVisible());
        EXPECT_TRUE(m->isModified());
        // Fields are looked up by column, because the name column has a different field in the two
        // tables.
        EXPECT_EQ(m->value(0, m->columns().at(1).field).toString(), "Pakeista");
        EXPECT_EQ(m->value(m->rowCount() - 1, m->columns().at(1).field).toString(), c.second.at(1));
        EXPECT_EQ(rows(QString::fromLatin1(c.table)), 1);
        {
            const db::TableDef def = db::Folder::tableDef(dataFolder(), QString::fromLatin1(c.table));
            // The row has to be looked up with a key of the field's own type: "A7" stays a text
            // for the drivers, while a numeric code such as "3" is passed as the number 3.
            const bool textKey = def.fields.at(0).type == db::FieldType::Alpha;
            const auto row = testsupport::FindRow(dataFolder(), QString::fromLatin1(c.table),
                                                  {textKey ? QVariant(c.first.at(0)) : QVariant(c.first.at(0).toInt())});
            ASSERT_TRUE(row.has_value());
            // The table still has the name first typed, so the change on row 0, valid in itself,
            // was held back together with the duplicate.
            EXPECT_EQ(row->text(m->columns().at(1).field), c.first.at(1));
        }
        // The edits are still pending and closing asks about them; No lets the window go without
        // another try at saving.
        prompter_.answers = {core::Answer::No};
        w->close();
    }
}

// A deleted category waits for "Gerai": closing with "Ne" keeps it, with
// "Taip" it goes; a deleted driver goes at once.
TEST_F(SmallListWindows, ADeletedCategoryWaitsForTheSaveADriverGoesAtOnce) {
    db::Folder::emptyTable(dataFolder(), QStringLiteral("pirktiekkat.db"));
    db::Folder::emptyTable(dataFolder(), QStringLiteral("Vairuotojai.db"));
    add("pirktiekkat.db", {{"Kodas", 1}, {"Pavadinimas", "A"}});
    add("Vairuotojai.db", {{"Kodas", 4}, {"Pavarde", "Vairuotojas"}});
    // No has to come first: it leaves the category in the table for the second pass, whereas Yes
    // removes it.
    for (core::Answer closing : {core::Answer::No, core::Answer::Yes}) {
        std::unique_ptr<core::GridDictionaryWindow> w(open("TPoFPirkTiekKat"));
        w->view()->setCurrentIndex(w->view()->editModel()->index(0, 0));
        // The first answer confirms the deletion, the second is for the question asked on closing.
        prompter_.answers = {core::Answer::Yes, closing};
        w->recordDelete();
        // After the confirmed deletion the row is still in the table; what happens to it depends
        // on the closing answer.
        EXPECT_EQ(rows("pirktiekkat.db"), 1);
        EXPECT_TRUE(w->close());
        EXPECT_EQ(rows("pirktiekkat.db"), closing == core::Answer::No ? 1 : 0);
    }
    std::unique_ptr<core::GridDictionaryWindow> d(open("TfVairuotojai"));
    d->view()->setCurrentIndex(d->view()->editModel()->index(0, 0));
    prompter_.answers = {core::Answer::Yes};
    d->recordDelete();
    // Checked without "Gerai" and without closing, so the deletion itself must have removed the
    // row.
    EXPECT_EQ(rows("Vairuotojai.db"), 0);
}

// The drivers' workbook: every column under its title, codes as texts.
TEST_F(SmallListWindows, TheDriversWorkbook) {
    db::Folder::emptyTable(dataFolder(), QStringLiteral("Vairuotojai.db"));
    add("Vairuotojai.db", {{"Kodas", "A12"}, {"Pavarde", "Jonaitis"}, {"Transportas", "Volvo"}, {"Numeris", "ABC"},
                           {"AsmensKodas", "38001010000"}});
    // A code given as a number, and the other fields left out. Its place ahead of "A12" below fits
    // text order, in which digits come before letters.
    add("Vairuotojai.db", {{"Kodas", 3}, {"Pavarde", "Petraitis"}});
    QTemporaryDir dir;
    core::session().workFolder = dir.path();
    process::RecordingLauncher launcher;
    process::ScopedLauncher scopedLauncher(&launcher);
    const QString file =
        refdata::ExportSmallCodeList(dataFolder(), *refdata::findSmallCodeList(QStringLiteral("TfVairuotojai")));
    core::session().workFolder.clear();
    ASSERT_FALSE(file.isEmpty());
    EXPECT_TRUE(QFileInfo(file).fileName().startsWith(QStringLiteral("VAIRUOT"))) << file.toStdString();
    testsupport::XlsxFile x(file);
    ASSERT_TRUE(x.ok()) << x.error().toStdString();
    const testsupport::XlsxSheet &s = x.sheet(0);
    const QStringList titles{"Kodas", "Pavardė, vardas", "Transportas", "Numeris", "Asmens kodas"};
    const QStringList cells{"A1", "B1", "C1", "D1", "E1"};
    // The titles are compared in column order, so two swapped columns fail even if both are
    // present.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(s.cell(cells[i]).text, titles[i]);
    EXPECT_EQ(s.cell("A2").text, "3");
    EXPECT_EQ(s.cell("B2").text, "Petraitis");
    EXPECT_EQ(s.cell("A3").text, "A12");
    // The long number comes back with all its digits, neither rounded nor in exponent form, as
    // could happen to a numeric cell.
    EXPECT_EQ(s.cell("E3").text, "38001010000");
}

}  // namespace
