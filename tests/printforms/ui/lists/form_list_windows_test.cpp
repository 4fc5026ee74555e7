/*
 * Runs the form list, the import and export windows, the form combo and the list's module against
 * form tables in more than one folder. SetUp copies the two form tables into a second folder, and
 * makeForm fills either folder with a header and a body for each form. Tests choose a document
 * type, act through the windows' own methods and then read the grids or the headers in the target
 * folder. Requests to open the designer are caught by an opener the test installs, and questions
 * are answered by a scripted prompter.
 */
#include "core/prompter.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "platform/db/folder.h"
#include "printforms/default_forms.h"
#include "printforms/elements.h"
#include "printforms/form_storage.h"
#include "printforms/registry.h"
#include "printforms/ui/dokum_combo.h"
#include "printforms/ui/form_list.h"
#include "printforms/ui/form_list_module.h"
#include "printforms/ui/form_transfer.h"
#include "support/company_fixture.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace printforms;

namespace {

class FormListWindows : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        prompts = std::make_unique<core::ScopedPrompter>(&prompter);
        source = other.filePath("kita");
        // The folder has to exist before tables can be copied into it.
        QDir().mkpath(source);
        db::Folder::copyTable(dataFolder(), "dokum1.db", source);
        db::Folder::copyTable(dataFolder(), "dokum2.db", source);
    }
    void TearDown() override {
        // A test's opener captures its local list by reference, so it must not stay installed
        // after the test.
        SetFormDesignerOpener(nullptr);
        prompts.reset();
        // The folder is released before the temporary directory, a member destroyed after
        // TearDown, deletes its files.
        db::Folder::release(source);
        CompanyFixture::TearDown();
    }
    // Writes the header row and then the body, whose single literal text repeats the name.
    void makeForm(const QString &folder, int type, int number, const QString &name) {
        AddFormHeader(folder, type, number, name);
        Form f;
        f.type = type;
        f.number = number;
        f.addBand(BandDocumentHeader)->Naujas(KindText, kLiteralText)->text = name;
        SaveForm(folder, f);
    }
    // Reads one column of the top-level rows in the order shown, so a comparison checks the
    // sorting as well as the content.
    static QStringList column(QTreeWidget *grid, int c) {
        QStringList out;
        for (int i = 0; i < grid->topLevelItemCount(); ++i)
            out << grid->topLevelItem(i)->text(c);
        return out;
    }

    core::ScriptedPrompter prompter;
    // Held by pointer so that the scope starts after the base SetUp and ends before the base
    // TearDown.
    std::unique_ptr<core::ScopedPrompter> prompts;
    QTemporaryDir other;
    QString source;
};

TEST_F(FormListWindows, TheListShowsTheFormsOfTheChosenType) {
    makeForm(dataFolder(), 3, 1, "Sąskaita");
    makeForm(dataFolder(), 3, 4, "Kita sąskaita");
    SetDefaultForm(3, 4);
    TPoFList w(dataFolder(), 2);
    EXPECT_EQ(w.modules()->currentText(), "Pardavimai");
    w.modules()->setCurrentIndex(kAllModules);
    ASSERT_EQ(w.types()->count(), 96);
    // Two neighbouring types share a caption, so an entry has to be told apart by its position and
    // not by its text.
    EXPECT_EQ(w.types()->itemText(26), w.types()->itemText(27));
    w.types()->setCurrentIndex(2);  // type 3
    EXPECT_EQ(w.chosenType(), 3);
    EXPECT_EQ(w.defaultForm()->value(), 4);
    EXPECT_EQ(column(w.grid(), 0), (QStringList{"1", "4"}));
    EXPECT_EQ(column(w.grid(), 1), (QStringList{"Sąskaita", "Kita sąskaita"}));

    // Changing the value stores the new default at once; no save step follows.
    w.defaultForm()->setValue(1);
    EXPECT_EQ(DefaultFormOf(3), 1);

    QList<std::tuple<int, int, DesignRequest>> opened;
    SetFormDesignerOpener([&](int t, int f, DesignRequest r) { opened.append({t, f, r}); });
    // The grid's first row is current, so this asks for form 1 of type 3.
    w.recordOk();
    w.recordNew();
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened.at(0), std::make_tuple(3, 1, DesignRequest::Existing));
    // The form number that comes with a request for a new form is left unchecked.
    EXPECT_EQ(std::get<2>(opened.at(1)), DesignRequest::New);

    prompter.answers = {core::Answer::Yes};
    w.recordDelete();
    EXPECT_EQ(column(w.grid(), 0), QStringList{"4"});
    // An empty grid opens nothing but a new form.
    w.types()->setCurrentIndex(3);
    // Forms were made for type 3 only, so the grid is now empty. The two earlier requests are
    // dropped so that the check below speaks for these calls alone.
    opened.clear();
    w.recordOk();
    w.recordCopy();
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(FormListWindows, ImportWindowListsChosenFormsThenImportsThem) {
    makeForm(source, 3, 1, "A");
    makeForm(source, 3, 2, "B");
    makeForm(dataFolder(), 3, 5, "Mano");
    TPoFDokImport w(source, dataFolder(), 2);
    w.types()->setCurrentIndex(w.types()->findText(DocumentType(3)->caption));
    ASSERT_EQ(w.sourceGrid()->topLevelItemCount(), 2);
    EXPECT_FALSE(w.importButton()->isEnabled());
    // Drops whatever row the window selected by itself, so that only form B goes to the list.
    w.sourceGrid()->clearSelection();
    w.sourceGrid()->topLevelItem(1)->setSelected(true);
    // This only puts the form on the list; nothing is written to the target until importListed.
    w.insertSelected();
    EXPECT_TRUE(w.importButton()->isEnabled());
    EXPECT_EQ(column(w.listGrid(), 0), QStringList{"Pardavimai"});
    EXPECT_EQ(column(w.listGrid(), 2), QStringList{"B"});

    prompter.answers = {core::Answer::Yes};
    w.importListed();
    EXPECT_EQ(w.listGrid()->topLevelItemCount(), 0);
    // B was number 2 in the source, but the target already has a form 5, so it is stored as 6.
    EXPECT_TRUE(FormHeaderExists(dataFolder(), 3, 6));

    // addUnchecked goes past the limit that insertSelected keeps, and the grid shows the entries
    // only after showList. The import emptied the list, so the count is exactly 1001 and must stay
    // so when the next insert is refused.
    for (int i = 0; i < 1001; ++i)
        w.importList().addUnchecked({3, 1, "Pardavimai", "x", "y"});
    w.showList();
    w.sourceGrid()->selectAll();
    w.insertSelected();
    EXPECT_EQ(w.listGrid()->topLevelItemCount(), 1001);
    EXPECT_EQ(prompter.texts().last(), "Daugiau nebetelpa.");
}

TEST_F(FormListWindows, ExportWindowWritesToTheTypedFolder) {
    makeForm(dataFolder(), 3, 1, "A");
    TPoFDokEksport w(dataFolder());
    // Source and target are the same folder here, which is refused with a message and writes
    // nothing.
    w.folderEdit()->setText(dataFolder());
    w.exportToChosen();
    EXPECT_EQ(prompter.texts().last(), "Negalima eksportuoti į tą patį katalogą.");
    // Nothing has created this folder, so the export has to make it along with its tables.
    const QString target = other.filePath("eksportas");
    w.folderEdit()->setText(target);
    w.exportToChosen();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_TRUE(FormHeaderExists(target, 3, 1));
    // TearDown releases only the source folder, so this one is released here.
    db::Folder::release(target);
}

TEST_F(FormListWindows, ComboListsTheFormsOfItsType) {
    makeForm(dataFolder(), 7, 2, "Antra");
    makeForm(dataFolder(), 7, 9, "Devinta");
    // A form of another type, which must not appear in the box.
    makeForm(dataFolder(), 8, 1, "Kito tipo");
    TDokumComboBox box;
    // Zero means that no form is chosen, as before loading.
    EXPECT_EQ(box.Ataskaita(), 0);
    // The folder and the type are both set before LoadForms, which reads by them.
    box.setDatabaseName(dataFolder());
    box.setTipas(7);
    box.LoadForms();
    ASSERT_EQ(box.count(), 2);
    // The result is the form's number and not its index: index 0 gives 2 and index 1 gives 9.
    EXPECT_EQ(box.Ataskaita(), 2);
    box.setCurrentIndex(1);
    EXPECT_EQ(box.currentText(), "Devinta");
    EXPECT_EQ(box.Ataskaita(), 9);
}

// Opened by its class name, the list starts on the module the main window shows.
TEST_F(FormListWindows, TheModuleOpensTheListOnTheCurrentModule) {
    core::SessionState &s = core::session();
    s.dataFolder = dataFolder();
    s.CurrentModuleName = "Atsargos";
    FormListModule().registerWindows(core::FormRegistry::instance());
    // The area owns the opened subwindow, so w is valid only until the windows are closed below.
    QMdiArea area;
    auto *w = dynamic_cast<TPoFList *>(core::FormRegistry::instance().open(core::OpenRequest("TPoFList"), &area));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Dokumentų formos");
    EXPECT_EQ(w->modules()->currentText(), "Atsargos");
    for (int t : TypesOfModule(3))
        EXPECT_EQ(int(DocumentType(t)->module), 3);
    EXPECT_EQ(w->types()->count(), TypesOfModule(3).size());
    // The session and the registry are shared by the whole test program, so the window is closed,
    // the factories removed and the session values put back for later tests.
    area.closeAllSubWindows();
    core::FormRegistry::instance().clearFactories();
    s.dataFolder.clear();
    s.CurrentModuleName = "Didžioji knyga";
}

}  // namespace
