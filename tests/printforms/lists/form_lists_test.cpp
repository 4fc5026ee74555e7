/*
 * Copies print forms between a company's data folder and other folders, and deletes them, with a
 * scripted prompter answering the questions. A form is a header in dokum1.db plus element rows in
 * dokum2.db under the same type and number, so the tests look at both through numbers() and
 * elementRows(). A test sets prompter.answers before a call that asks, and reads prompter.asked or
 * texts() afterwards. Since asked keeps growing, it is cleared where a later check needs a fresh
 * list. Folders whose tables were used are released before their temporary directory is removed.
 */
#include "core/prompter.h"
#include "core/record_helpers.h"
#include "platform/db/folder.h"
#include "printforms/elements.h"
#include "printforms/form_lists.h"
#include "printforms/form_storage.h"
#include "printforms/registry.h"
#include "support/company_fixture.h"
#include "support/table_rows.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace printforms;

namespace {

class FormLists : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        // The source folder starts without tables. Tests that need them call makeSourceTables, and
        // the export check relies on their absence.
        source = other.filePath("saltinis");
        QDir().mkpath(source);
        prompts = std::make_unique<core::ScopedPrompter>(&prompter);
    }
    void TearDown() override {
        // The scoped prompter goes first, while the prompter it points to still exists. The source
        // is released here because its directory is deleted later, when the member `other` is
        // destroyed.
        prompts.reset();
        db::Folder::release(source);
        CompanyFixture::TearDown();
    }
    // A form with a band and two texts.
    void makeForm(const QString &folder, int type, int number, const QString &name, const QString &text) {
        // The header puts the form on the list and SaveForm writes its elements: four rows, for
        // the page, the band and two texts.
        AddFormHeader(folder, type, number, name);
        Form f;
        f.type = type;
        f.number = number;
        Element *band = f.addBand(BandDocumentHeader);
        band->Naujas(KindText, kLiteralText)->text = text;
        band->Naujas(KindText, 15)->text = QStringLiteral("Pirkėjo pavadinimas");
        SaveForm(folder, f);
    }
    // The source gets the company's (empty) form tables.
    void makeSourceTables() {
        // Call this before adding forms to the data folder; afterwards the copies would carry
        // those forms along.
        db::Folder::copyTable(dataFolder(), "dokum1.db", source);
        db::Folder::copyTable(dataFolder(), "dokum2.db", source);
    }
    QStringList elementRows(const QString &folder, int type, int number) {
        QStringList out;
        // The first two cells, type and number, are skipped below. A form copied to another number
        // therefore compares equal to its source.
        for (const testsupport::StoredRow &r : testsupport::ReadKeyRows(folder, "dokum2.db", "Tipas;Ataskaita",
                                                                        {type, number})) {
            QStringList cells;
            for (int i = 2; i < r.cells.size(); ++i)
                cells << r.cells.at(i).text;
            out << cells.join('|');
        }
        return out;
    }
    QList<int> numbers(const QString &folder, int type) {
        QList<int> out;
        for (const FormHeader &h : FormsOfType(folder, type))
            out << h.number;
        return out;
    }

    QTemporaryDir other;
    QString source;
    core::ScriptedPrompter prompter;
    std::unique_ptr<core::ScopedPrompter> prompts;
};

TEST_F(FormLists, AnImportedFormTakesTheTypesLastNumberPlusOne) {
    makeSourceTables();
    makeForm(source, 3, 1, "Iš kitur", "kitur");
    // The gap after 2 is deliberate: the new number must be 5 + 1 = 6, not the free 3. The form
    // 4/9 below must not count, as it is of another type.
    for (int n : {1, 2, 5})
        makeForm(dataFolder(), 3, n, QString("Mano %1").arg(n), "mano");
    makeForm(dataFolder(), 4, 9, "Kito tipo", "kitas");
    // Stale element rows under the new number are replaced.
    {
        // Saved without a header, so number 6 is still free on the list although dokum2.db already
        // has a row for it.
        Form stale;
        stale.type = 3;
        stale.number = 6;
        SaveForm(dataFolder(), stale);
    }
    EXPECT_EQ(ImportForm(source, dataFolder(), 3, 1), 6);
    EXPECT_EQ(numbers(dataFolder(), 3), (QList<int>{1, 2, 5, 6}));
    EXPECT_EQ(FormsOfType(dataFolder(), 3).last().name, "Iš kitur");
    EXPECT_EQ(elementRows(dataFolder(), 3, 6), elementRows(source, 3, 1));
    // Four rows, not five: the stale page row was removed before the copy was written.
    EXPECT_EQ(elementRows(dataFolder(), 3, 6).size(), 4);
    // A type without forms starts at 1; a missing source form adds nothing.
    EXPECT_EQ(ImportForm(source, dataFolder(), 3, 1), 7);
    EXPECT_EQ(ImportForm(source, dataFolder(), 3, 2), 0);
    EXPECT_EQ(numbers(dataFolder(), 3), (QList<int>{1, 2, 5, 6, 7}));
    makeForm(source, 8, 4, "Aštuntas", "8");
    // The number in the source does not matter: form 4 becomes 1, as the target has no form of
    // type 8.
    EXPECT_EQ(ImportForm(source, dataFolder(), 8, 4), 1);
    // The loaded copy is the same tree.
    Form a, b;
    // Different numbers on purpose: 3/1 in the source and its copy 3/6 in the data folder.
    a.type = 3, a.number = 1, b.type = 3, b.number = 6;
    ASSERT_TRUE(LoadForm(source, a));
    ASSERT_TRUE(LoadForm(dataFolder(), b));
    ASSERT_EQ(b.root.children.size(), a.root.children.size());
    EXPECT_EQ(b.root.children.front()->children.front()->text, "kitur");
}

TEST_F(FormLists, ImportOfTheListAsksAndChecksBothTables) {
    ImportList list;
    makeSourceTables();
    makeForm(source, 3, 1, "A", "a");
    makeForm(source, 3, 2, "B", "b");
    ASSERT_TRUE(list.Add(3, FormsOfType(source, 3)));
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.entries().at(1).formName, "B");
    EXPECT_EQ(list.entries().at(1).module, "Pardavimai");

    prompter.answers = {core::Answer::No};
    EXPECT_FALSE(ImportForms(list, source, dataFolder()));
    // After a No not even the first form of the list has been copied.
    EXPECT_TRUE(FormsOfType(dataFolder(), 3).isEmpty());

    // A single Yes covers both forms; the question is about the list, not about each entry.
    prompter.answers = {core::Answer::Yes};
    EXPECT_TRUE(ImportForms(list, source, dataFolder()));
    EXPECT_EQ(numbers(dataFolder(), 3), (QList<int>{1, 2}));

    // The list was filled while both tables existed, so the check has to happen at the import
    // itself.
    db::Folder::dropTable(source, "dokum2.db");
    prompter.asked.clear();
    prompter.answers = {core::Answer::Yes};
    EXPECT_FALSE(ImportForms(list, source, dataFolder()));
    EXPECT_EQ(prompter.texts().last(), "Kataloge " + source +
                                           " nėra lentelės dokum2.db. Importui reikalingos lentelės: "
                                           "\"dokum1.db\", \"dokum2.db\".");
    // Still the two forms from before: no headers were added for forms whose elements could not be
    // read.
    EXPECT_EQ(numbers(dataFolder(), 3), (QList<int>{1, 2}));
}

TEST_F(FormLists, TheImportListHoldsAThousandAndOneSelectionMore) {
    // The limit is tested before adding, against the forms already listed. With 1000 listed, a
    // selection of 50 still goes in and makes 1050; with 1001 it is refused with a message. Types
    // 0 and 97 lie outside 1 to 96 and add nothing, without a message.
    const struct {
        int listed;
        int type;
        int chosen;
        int after;
        bool refused;
    } cases[] = {{1001, 3, 50, 1001, true}, {1000, 3, 50, 1050, false}, {0, 96, 1, 1, false},
                 {0, 0, 1, 0, false},       {0, 97, 1, 0, false}};
    for (const auto &c : cases) {
        ImportList list;
        for (int i = 0; i < c.listed; ++i)
            list.addUnchecked({3, i + 1, "Pardavimai", "x", "y"});
        QList<FormHeader> chosen;
        for (int i = 0; i < c.chosen; ++i)
            chosen << FormHeader{i + 1, QString("F%1").arg(i)};
        prompter.asked.clear();
        list.Add(c.type, chosen);
        EXPECT_EQ(list.count(), c.after) << c.listed << " listed, type " << c.type;
        EXPECT_EQ(prompter.texts().contains("Daugiau nebetelpa."), c.refused) << c.listed;
    }
}

TEST_F(FormLists, TheSourceFolderOfAnImport) {
    QDir(other.path()).mkpath("kita");
    const QString kita = other.filePath("kita");
    int pdbs = 0;
    auto pdbWith = [&](const QString &body) {
        // Each call writes a file of its own, x1.pdb, x2.pdb and so on. The case table calls this
        // several times before any case runs, so one shared name would leave just the last
        // content.
        const QString p = other.filePath(QString("x%1.pdb").arg(++pdbs));
        QFile f(p);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(body.toUtf8());
        return p;
    };
    // Just dokum1.db is copied, which is enough for a folder to be accepted at this stage.
    db::Folder::copyTable(dataFolder(), "dokum1.db", kita);
    QDir(other.path()).mkpath("tuscia");
    const QString empty = other.filePath("tuscia");
    // A source is named either by a .pdb file with an Adresas entry under [DBAZE] or by dokum1.db
    // itself. The address may use backslashes, and the table's name may be in capitals. Choosing
    // the company's own database is refused either way, with a different message for each.
    const struct {
        QString file;
        QString folder;   // empty: refused
        QString message;  // the refusal
    } cases[] = {
        {pdbWith("[DBAZE]\nAdresas=" + kita + "\n"), kita, ""},
        {pdbWith("[DBAZE]\nAdresas=" + QString(kita).replace('/', '\\') + "\n"), kita, ""},
        {pdbWith("[KITA]\nA=1\n"), "", "Faile nėra nuorodos į duomenų bazės katalogą."},
        {pdbWith("[DBAZE]\nAdresas=" + kita + "/nera\n"), "", "Nerastas katalogas: " + kita + "/nera"},
        {pdbWith("[DBAZE]\nAdresas=" + dataFolder() + "\n"), "", "Negalima importuoti iš tos pačios duomenų bazės."},
        {QDir(kita).filePath("dokum1.db"), kita, ""},
        {QDir(dataFolder()).filePath("DOKUM1.DB"), "", "Negalima importuoti iš to paties failo."},
        {QDir(kita).filePath("kita.txt"), "", "Importas iš šio failo negalimas"},
        {QDir(empty).filePath("dokum1.db"), "", "Kataloge " + empty + " nėra lentelės dokum1.db."},
    };
    for (const auto &c : cases) {
        prompter.asked.clear();
        const std::optional<QString> got = ImportSourceFolder(c.file, dataFolder());
        if (c.folder.isEmpty()) {
            EXPECT_FALSE(got.has_value()) << c.file.toStdString();
            // One message per refusal. The assertion also protects the front() call below, which
            // needs an entry.
            ASSERT_EQ(prompter.asked.size(), 1u) << c.message.toStdString();
            EXPECT_TRUE(prompter.asked.front().text.contains(c.message)) << prompter.asked.front().text.toStdString();
        } else {
            ASSERT_TRUE(got.has_value()) << c.file.toStdString();
            // The paths are compared in canonical form because the same folder can be spelled in
            // more than one way.
            EXPECT_EQ(QDir(*got).canonicalPath(), QDir(c.folder).canonicalPath());
            EXPECT_TRUE(prompter.asked.empty());
        }
    }
    // TearDown releases just the source folder, so this one has to be released here.
    db::Folder::release(kita);
}

TEST_F(FormLists, ExportReplacesOnlyTheTwoFormTables) {
    makeSourceTables();  // the target holds old form tables ...
    makeForm(dataFolder(), 3, 1, "Mano", "mano");
    makeForm(source, 3, 7, "Sena", "sena");
    db::Folder::copyTable(dataFolder(), "Pirktiek.db", source);  // ... and another table
    // A copy of dokum1.db under a similar name, to show that export goes by the exact table names
    // and not by a pattern.
    db::Folder::copyTable(dataFolder(), "dokum1.db", source, "dokum3.db");

    // Exporting a database onto itself is refused.
    EXPECT_FALSE(ExportForms(dataFolder(), dataFolder()));
    prompter.answers = {core::Answer::No};
    EXPECT_FALSE(ExportForms(dataFolder(), source));
    // After a No the target still holds its old form 7.
    EXPECT_EQ(numbers(source, 3), QList<int>{7});

    prompter.asked.clear();
    prompter.answers = {core::Answer::Yes};
    EXPECT_TRUE(ExportForms(dataFolder(), source));
    EXPECT_EQ(prompter.texts().first(), "Kataloge dokumentų failai jau egzistuoja. Ar perrašyti?");
    // The target's tables are replaced, not merged: the old form 7 is gone and form 1 has arrived
    // with its own number.
    EXPECT_EQ(numbers(source, 3), QList<int>{1});
    EXPECT_EQ(elementRows(source, 3, 1), elementRows(dataFolder(), 3, 1));
    EXPECT_TRUE(db::Folder::tableExists(source, "Pirktiek.db"));
    EXPECT_TRUE(db::Folder::tableExists(source, "dokum3.db"));

    // A new folder gets its catalog without a question.
    prompter.asked.clear();
    // Neither level of this path exists yet, so the export has to create both.
    const QString fresh = other.filePath("nauja/vieta");
    EXPECT_TRUE(ExportForms(dataFolder(), fresh));
    EXPECT_TRUE(prompter.asked.empty());
    EXPECT_EQ(numbers(fresh, 3), QList<int>{1});
    db::Folder::release(fresh);
}

TEST_F(FormLists, ExportNeedsTheFormTable) {
    EXPECT_TRUE(CanExportForms(dataFolder()));
    // makeSourceTables was not called, so the source folder has no dokum1.db.
    EXPECT_FALSE(CanExportForms(source));
    EXPECT_EQ(prompter.texts().last(), "Eksportas nutraukiamas. Duomenų bazėje nėra failo dokum1.db.");
}

TEST_F(FormLists, DeletingAFormAsksAndRemovesItsRows) {
    makeForm(dataFolder(), 3, 1, "A", "a");
    makeForm(dataFolder(), 3, 2, "B", "b");
    prompter.answers = {core::Answer::No};
    EXPECT_FALSE(DeleteFormAsked(dataFolder(), 3, 1));
    // After a No the form is still on the list.
    EXPECT_EQ(numbers(dataFolder(), 3), (QList<int>{1, 2}));
    prompter.answers = {core::Answer::Yes};
    EXPECT_TRUE(DeleteFormAsked(dataFolder(), 3, 1));
    EXPECT_EQ(prompter.texts().last(), "Ar tikrai pašalinti dokumentą?");
    EXPECT_EQ(numbers(dataFolder(), 3), QList<int>{2});
    // The element rows must go with the header. Rows left behind would belong to a form that is no
    // longer listed.
    EXPECT_TRUE(elementRows(dataFolder(), 3, 1).isEmpty());
    EXPECT_EQ(elementRows(dataFolder(), 3, 2).size(), 4);
}

TEST(FormListModules, ModulesAndTheirTypes) {
    const QStringList modules = FormListModules();
    // Ten modules and, as the last entry, the one that stands for all of them.
    ASSERT_EQ(modules.size(), 11);
    EXPECT_EQ(modules.last(), "------- Visi -------");
    const QList<int> all = TypesOfModule(kAllModules);
    ASSERT_EQ(all.size(), 96);
    EXPECT_EQ(all.first(), 1);
    EXPECT_EQ(all.last(), 96);
    // Two types share a caption, so a caption alone does not identify a type.
    EXPECT_EQ(DocumentType(27)->caption, DocumentType(28)->caption);
    // The types of the single modules are added up and compared with the full 96. A type that no
    // module listed would make the sum too small.
    int total = 0;
    for (int m = 0; m < kAllModules; ++m) {
        const QList<int> types = TypesOfModule(m);
        EXPECT_TRUE(std::is_sorted(types.begin(), types.end()));
        for (int t : types)
            EXPECT_EQ(int(DocumentType(t)->module), m);
        total += int(types.size());
    }
    EXPECT_EQ(total, 96);
    EXPECT_EQ(ModuleIndexOf("Pardavimai"), 2);
    // An unknown name gives 0, which is also the index of the first module, so the result does not
    // tell a caller that the name was not found.
    EXPECT_EQ(ModuleIndexOf("Nėra"), 0);
}

}  // namespace

namespace {

// The template forms of a new database: both tables or neither, a failure
// reported.
TEST_F(FormLists, TemplateFormsAreCopiedWholeOrReported) {
    // The template folder is built under programFolder() from the company's tables while they are
    // still empty, and then gets two forms of its own.
    const QString uninst = QDir(programFolder()).filePath("Uninst__.___");
    QDir().mkpath(uninst);
    db::Folder::copyTable(dataFolder(), "dokum1.db", uninst);
    db::Folder::copyTable(dataFolder(), "dokum2.db", uninst);
    makeForm(uninst, 3, 1, "Sąskaita", "pavyzdys");
    makeForm(uninst, 5, 2, "Mokėjimas", "pavyzdys");

    core::AppendDefaultDocumentForms(dataFolder());
    EXPECT_TRUE(prompter.asked.empty());
    EXPECT_EQ(numbers(dataFolder(), 3), QList<int>{1});
    // Template forms keep their numbers: 5/2 stays 5/2, where ImportForm would have made it 5/1.
    EXPECT_EQ(elementRows(dataFolder(), 5, 2), elementRows(uninst, 5, 2));

    // Copied again, the form list refuses its keys: nothing more is added.
    const QStringList before = elementRows(dataFolder(), 3, 1);
    core::AppendDefaultDocumentForms(dataFolder());
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_TRUE(prompter.asked.front().text.startsWith("Pavyzdinės dokumentų formos neperkeltos: "));
    // The element rows were not doubled, so the refused headers stopped the copying of dokum2.db
    // as well.
    EXPECT_EQ(elementRows(dataFolder(), 3, 1), before);
    db::Folder::release(uninst);
}

}  // namespace

namespace {

// Turns a table definition into text, one line per field and then one per index. Order is part of
// the result, which matters for rows that are appended field by field, and a failed comparison
// shows the line that differs.
QString describe(const db::TableDef &d) {
    QStringList out;
    for (const db::FieldDef &f : d.fields)
        out << QString("%1 %2 %3 %4").arg(f.name).arg(int(f.type)).arg(f.size).arg(f.required);
    for (const db::IndexDef &i : d.indexes)
        out << QString("%1 %2 %3 %4").arg(i.name, i.fields.join(';')).arg(i.primary).arg(i.unique);
    return out.join('\n');
}

// The template shipped beside the program has the form tables of a new
// database, so its rows append field by field.
TEST_F(FormLists, TheShippedTemplateHasTheFormTablesOfANewDatabase) {
    // This is the folder beside the running program, not one that the test has filled.
    const QString shipped = QDir(QCoreApplication::applicationDirPath()).filePath("Uninst__.___");
    for (const char *table : {"dokum1.db", "dokum2.db"}) {
        // Asserted first, because the next check reads the table's definition.
        ASSERT_TRUE(db::Folder::tableExists(shipped, table)) << table;
        EXPECT_EQ(describe(db::Folder::tableDef(shipped, table)), describe(db::Folder::tableDef(dataFolder(), table)))
            << table;
    }
    db::Folder::release(shipped);
}

}  // namespace
