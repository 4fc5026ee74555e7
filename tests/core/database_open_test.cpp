/*
 * Checks what opening a database leaves in the shared settings and session, and what it asks,
 * calls or rewrites on the way. Most tests prepare the .pdb file, the company row or other tables,
 * call open() and compare core::companySettings(). Those settings live on between opens, so
 * several tests open more than once to see which values are replaced, kept or cleared. Questions
 * to the user are caught by a scripted prompter; modules, hooks and commands are watched through
 * closures that record into locals of the test.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "core/prompter.h"
#include "core_test_support.h"
#include "core/dates.h"
#include "core/record_helpers.h"
#include "ddf/names.h"
#include "platform/db/db_internal.h"
#include "platform/db/engine.h"
#include "platform/db/folder.h"
#include "platform/db/table.h"
#include "platform/ini/ini_file.h"

namespace {

using core::CompanySettings;
using Settings = core::CompanySettings;
using coretest::OpenedCompany;

// The message texts are compared word for word with what the prompter was shown, so a new wording
// in the program has to be repeated here.
const QString kNoImone = QStringLiteral(
    "Duomenų bazės kataloge nerandu failo IMONE.DB. Padarykite duomenų atnaujinimą.");
const QString kUpdateQuestion =
    QStringLiteral("Naujai programai reikia atnaujinti duomenų bazę. Ar daryti atnaujinimą?");

// Booleans and numbers are turned into text so that fields of different types can share one table
// and one comparison.
QString b(bool v) {
    return v ? QStringLiteral("1") : QStringLiteral("0");
}
QString n(qint64 v) {
    return QString::number(v);
}

// One key of the .pdb file: what a missing key gives, and what a written value gives.
struct PdbKey {
    const char *section;
    const char *key;
    const char *written;
    // A plain function pointer, so the lambdas in the table can't capture anything; each reads one
    // field and returns it as text.
    QString (*get)(const CompanySettings &);
    const char *byDefault;
    const char *whenWritten;
};

// The written values are chosen to show how each key is read, not just that it is. OrdSumaGavau
// takes "2" as true while Kodas takes it as false; GrazinimaiSuMinusu stays true for "taip";
// BlankP turns false for "Trumpa". For numbers, "x" in Ivedimo_forma and an empty Pard both give
// 0. A new key needs its default and a written value that tells its rule apart.
const PdbKey kPdbKeys[] = {
    {"TIK_DATA", "E1", "2024.01.01", [](const Settings &c) { return c.TIK_DATA_E1; }, "", "2024.01.01"},
    {"TIK_DATA", "E2", "2024.12.31", [](const Settings &c) { return c.TIK_DATA_E2; }, "", "2024.12.31"},
    {"VerNr", "E1", "3", [](const Settings &c) { return n(c.VerNr_E1); }, "0", "3"},
    {"AVANS_PVM", "E1", "1", [](const Settings &c) { return b(c.AVANS_PVM_E1); }, "0", "1"},
    {"TIK_DATA", "OperPadalinys", "1", [](const Settings &c) { return b(c.OperPadalinys); }, "0", "1"},
    {"Pirkimai", "OrdSumaGavau", "2", [](const Settings &c) { return b(c.OrdSumaGavau); }, "0", "1"},
    {"SYSTEM", "NegalimaKeistiNr", "1", [](const Settings &c) { return b(c.NegalimaKeistiNr); }, "0", "1"},
    {"SYSTEM", "XLS_AUTOSAVE", "2", [](const Settings &c) { return n(c.XLS_AUTOSAVE); }, "0", "2"},
    {"SYSTEM", "EuruKursas", "1.5", [](const Settings &c) { return c.EuruKursas; }, "3.4528", "1.5"},
    {"Preke", "Nuo", "4", [](const Settings &c) { return n(c.Nuo); }, "-1", "4"},
    {"Preke", "Iki", "9", [](const Settings &c) { return n(c.Iki); }, "-1", "9"},
    {"Spausd_Font", "E1", "Arial", [](const Settings &c) { return c.printFontName; }, "Times New Roman",
     "Arial"},
    {"FAKTURA_Nr", "PardFakturosNr", "12", [](const Settings &c) { return n(c.PardFakturosNr); }, "-1",
     "12"},
    {"FAKTURA_Nr", "PardDokNr", "7", [](const Settings &c) { return n(c.PardDokNr); }, "-1", "7"},
    {"FAKTURA_Nr", "PardDokSerija", "AB", [](const Settings &c) { return c.PardDokSerija; }, "", "AB"},
    {"FAKTURA_NUO", "NeperspetiApieNr", "1", [](const Settings &c) { return b(c.NeperspetiApieNr); }, "0",
     "1"},
    {"FAKTURA_NUO", "BlankP", "Trumpa", [](const Settings &c) { return b(c.BlankP); }, "1", "0"},
    {"FAKTURA_NUO", "Kodas", "2", [](const Settings &c) { return b(c.Kodas); }, "0",
     "0"},  // only "1" counts
    {"FAKTURA_NUO", "Koment", "1", [](const Settings &c) { return b(c.Koment); }, "0", "1"},
    {"FAKTURA_NUO", "AntkainNuolaida", "0", [](const Settings &c) { return b(c.AntkainNuolaida); }, "1",
     "0"},
    {"FAKTURA_NUO", "PardavimuKasosID", "K1", [](const Settings &c) { return c.PardavimuKasosID; }, "",
     "K1"},
    {"FAKTURA_NUO", "Ivedimo_forma", "x", [](const Settings &c) { return n(c.Ivedimo_forma); }, "0", "0"},
    {"PVM", "NulPVM", "1", [](const Settings &c) { return b(c.NulPVM); }, "0", "1"},
    {"FAKTURA_NUO", "Projektas", "1", [](const Settings &c) { return b(c.FAKTURA_NUO_Projektas); }, "0",
     "1"},
    {"FAKTURA_NUO", "GrazinimaiSuMinusu", "taip",
     [](const Settings &c) { return b(c.GrazinimaiSuMinusu); }, "1", "1"},
    {"FAKTURA", "PVMNuoBendrosSumos", "1", [](const Settings &c) { return b(c.PVMNuoBendrosSumos); }, "0",
     "1"},
    {"Pirkimai", "Projektas", "P1", [](const Settings &c) { return c.Pirkimai_Projektas; }, "", "P1"},
    {"Padalinys", "Pirkim", "5", [](const Settings &c) { return n(c.Pirkim); }, "0", "5"},
    {"Padalinys", "Pard", "", [](const Settings &c) { return n(c.Pard); }, "0", "0"},
    {"Padalinys", "VidinioPardKainaSuPVM", "1",
     [](const Settings &c) { return n(c.VidinioPardKainaSuPVM); }, "0", "1"},
    {"Pirkimai", "MokPagalPadalinius", "0", [](const Settings &c) { return b(c.MokPagalPadalinius); }, "1",
     "0"},
    {"Pirkimai", "MokNeigSumos", "0", [](const Settings &c) { return b(c.MokNeigSumos); }, "1", "0"},
    {"Pirkimai", "AvansaiPagalSutartis", "0", [](const Settings &c) { return b(c.AvansaiPagalSutartis); },
     "1", "0"},
    {"Pirkimai", "MokDvigubaDsask", "271", [](const Settings &c) { return c.MokDvigubaDsask; }, "", "271"},
    {"Pirkimai", "EM_komentaras", "0", [](const Settings &c) { return b(c.EM_komentaras); }, "1", "0"},
    {"Pirkimai", "EM_istraipsnis", "1", [](const Settings &c) { return b(c.EM_istraipsnis); }, "0", "1"},
    {"Pirkimai", "EM_faktdata", "0", [](const Settings &c) { return b(c.EM_faktdata); }, "1", "0"},
    {"Pirkimai", "EM_faktsuma", "0", [](const Settings &c) { return b(c.EM_faktsuma); }, "1", "0"},
    {"VartAtask", "Mokejimai", "0", [](const Settings &c) { return b(c.Mokejimai); }, "1", "0"},
    {"VATASKAITA", "SASKAITA1", "4481", [](const Settings &c) { return c.SASKAITA[0]; }, "Sąskaita1",
     "4481"},
    {"VATASKAITA", "SASKAITA5", "4485", [](const Settings &c) { return c.SASKAITA[4]; }, "Sąskaita5",
     "4485"},
    {"SYSTEM", "SkoluCentai", "0", [](const Settings &c) { return b(c.SkoluCentai); }, "1", "0"},
    {"SYSTEM", "KoreguotiKaina", "0", [](const Settings &c) { return b(c.priceListsEnabled); }, "1", "0"},
    {"PARAMETRAI", "DKPProjektus", "1", [](const Settings &c) { return b(c.DKPProjektus); }, "0", "1"},
    {"PirkimoTiekejas", "PirkimoTiekejas", "T9", [](const Settings &c) { return c.PirkimoTiekejas; }, "",
     "T9"},
    {"FAKTURA_NUO", "PossaCom", "COM3", [](const Settings &c) { return c.PossaCom; }, "COM1", "COM3"},
    {"FAKTURA_NUO", "KasosAparatas", "2", [](const Settings &c) { return n(c.KasosAparatas); }, "0", "2"},
    {"FAKTURA_NUO", "KaupiklioLikuciai", "K", [](const Settings &c) { return c.KaupiklioLikuciai; }, "",
     "K"},
};

// SetUp makes a new company for each test, but within one test the .pdb file, the tables and the
// settings carry over from one open to the next. Loops over cases therefore have to overwrite or
// erase what the case before left.
class DatabaseOpen : public OpenedCompany {
protected:
    void writePdb(const QString &section, const QString &key, const QString &value) {
        ini::IniFile(pdbPath()).writeString(section, key, value);
    }
    // The fallback "(none)" tells a missing key from one that is present but empty, which
    // IndexRebuildRequest relies on for its last case.
    QString readPdb(const QString &section, const QString &key) {
        return ini::IniFile(pdbPath()).readString(section, key, QStringLiteral("(none)"));
    }
    // Any prompt not scripted by the test fails it.
    void open() { core::openDatabase(); }
};

// The first open runs before the test has written any key, so it shows the defaults; the second
// shows the written values replacing them.
TEST_F(DatabaseOpen, PdbKeysAndTheirDefaults) {
    open();
    for (const PdbKey &k : kPdbKeys)
        EXPECT_EQ(k.get(core::companySettings()), QString::fromUtf8(k.byDefault))
            << "default of " << k.section << "/" << k.key;

    // All the keys are written before one single open, so this also shows that no key in the table
    // spoils the value of another.
    for (const PdbKey &k : kPdbKeys)
        writePdb(QString::fromUtf8(k.section), QString::fromUtf8(k.key),
                 QString::fromUtf8(k.written));
    open();
    for (const PdbKey &k : kPdbKeys)
        EXPECT_EQ(k.get(core::companySettings()), QString::fromUtf8(k.whenWritten))
            << k.section << "/" << k.key << " = " << k.written;
}

// The module, two hooks and the lookup closer append to the same list, so its content gives the
// order of the steps across all of them.
TEST_F(DatabaseOpen, FileReadersAndDerivedValues) {
    QStringList order;
    auto &h = core::databaseOpenHooks();
    core::registerModule(std::make_unique<RecordingModule>(&order));
    h.loadModulePanelPlace = [&] { order << "panel"; };
    const int closer = core::addCachedLookupCloser([&] { order << "lookups"; });
    h.refreshModulePanel = [&] { order << "refresh"; };
    writePdb("PARAMETRAI", "OP_NR", "7");
    setCompanyFields({{"IMPAV", "UAB Ąžuolas"}, {"IMKOD", "123"}});
    // An Imone.new folder beside the program is expected to be gone once the open is over; the
    // last line of the test checks that.
    QDir(programFolder()).mkdir(QStringLiteral("Imone.new"));
    open();
    // The closer captures the local list, and TearDown doesn't take it away, so it has to be
    // removed before the test ends.
    core::removeCachedLookupCloser(closer);
    // The module reads its settings first and hears "opened" only after the panel place is loaded
    // and the cached lookups are closed; the panel is refreshed last.
    EXPECT_EQ(order, (QStringList{"settings", "panel", "lookups", "opened", "refresh"}));
    EXPECT_EQ(core::dateTexts().OperationNumberSetting, 7);
    const CompanySettings &c = core::companySettings();
    EXPECT_EQ(core::session().databaseName, QStringLiteral("Imone"));
    // The title joins the name and the code of the company row, while the caption below joins the
    // name and the database name, Imone.
    EXPECT_EQ(c.companyTitle, QStringLiteral("UAB Ąžuolas - 123"));
    EXPECT_EQ(core::mainCaption(),
              QStringLiteral("\"DOVALT - apskaita\" - Didžioji knyga - UAB Ąžuolas (Imone)"));
    EXPECT_EQ(c.currencySign, QStringLiteral("EUR"));
    EXPECT_FALSE(QDir(programFolder()).exists(QStringLiteral("Imone.new")));
}

TEST_F(DatabaseOpen, IndexRebuildRequest) {
    int rebuilds = 0;
    core::commands().add(QStringLiteral("indexRebuild"), std::function<void()>([&] { ++rebuilds; }));
    struct Case {
        const char *value;
        int rebuildsAfterTwoOpens;
        const char *fileAfter;
    };
    // "10" asks for one rebuild: the first open does it and sets the key to "0", so the second
    // does nothing. "1" asks for a rebuild at each open and stays, which gives 2 after two opens.
    // "0" and an empty value rebuild nothing and are left as they were.
    const Case cases[] = {{"10", 1, "0"}, {"1", 2, "1"}, {"0", 0, "0"}, {"", 0, ""}};
    for (const Case &c : cases) {
        rebuilds = 0;
        writePdb("INDEKSAI", "E1", c.value);
        open();
        open();
        EXPECT_EQ(rebuilds, c.rebuildsAfterTwoOpens) << c.value;
        EXPECT_EQ(readPdb("INDEKSAI", "E1"), QString::fromUtf8(c.fileAfter)) << c.value;
    }
}

TEST_F(DatabaseOpen, DateWindowNeedsBothDates) {
    struct Case {
        const char *e1, *e2;
        bool window;
    };
    // One date alone gives no window. As the settings survive between opens, the cases after the
    // first also show that a window held before is switched off again.
    const Case cases[] = {{"2024.01.01", "2024.12.31", true},
                          {"2024.01.01", "", false},
                          {"", "2024.12.31", false},
                          {"", "", false}};
    for (const Case &c : cases) {
        writePdb("TIK_DATA", "E1", c.e1);
        writePdb("TIK_DATA", "E2", c.e2);
        open();
        EXPECT_EQ(core::companySettings().dateWindow, c.window) << c.e1 << " / " << c.e2;
    }
}

TEST_F(DatabaseOpen, CompanyTypeAndBudgetInstitution) {
    struct Case {
        const char *itipas;
        const char *verNr;              // nullptr: key absent
        const char *mokPagalProjektus;  // nullptr: key absent
        int type;
        bool budget, expenseItems, byProjects;
    };
    // The type comes from Itipas when that is a number other than 0, so "3" wins over VerNr 2; an
    // empty, blank or "0" Itipas gives way to VerNr. Types 4 and 5 count as budget institutions
    // and turn the expense items on. MokPagalProjektus follows the budget flag when its key is
    // absent, but a written key decides: "0" turns it off for type 5 and "1" turns it on for type
    // 2.
    const Case cases[] = {
        {"4", nullptr, nullptr, 4, true, true, true},
        {"5", nullptr, "0", 5, true, true, false},
        {"", "3", nullptr, 3, false, false, false},
        {" ", "2", "1", 2, false, false, true},
        {"0", "1", nullptr, 1, false, false, false},  // VerNr 1 keeps type 1
        {"3", "2", nullptr, 3, false, false, false},
        {"x", nullptr, nullptr, 0, false, false, false},
    };
    for (const Case &c : cases) {
        ini::IniFile pdb(pdbPath());
        // Both sections are erased for each case, because a null in the table means an absent key
        // and the file still holds what the case before wrote.
        pdb.eraseSection("VerNr");
        pdb.eraseSection("Pirkimai");
        if (c.verNr) pdb.writeString("VerNr", "E1", c.verNr);
        if (c.mokPagalProjektus)
            pdb.writeString("Pirkimai", "MokPagalProjektus", c.mokPagalProjektus);
        setCompanyFields({{"Itipas", c.itipas}});
        open();
        const CompanySettings &s = core::companySettings();
        const std::string what =
            std::string("Itipas '") + c.itipas + "' VerNr " + (c.verNr ? c.verNr : "-");
        EXPECT_EQ(s.companyType, c.type) << what;
        EXPECT_EQ(s.budgetInstitution, c.budget) << what;
        EXPECT_EQ(s.IslaiduStraipsniai, c.expenseItems) << what;
        EXPECT_EQ(s.MokPagalProjektus, c.byProjects) << what;
    }
}

TEST_F(DatabaseOpen, NumberFormatsFromTheDecimals) {
    // The number of decimals becomes the number of zeros after the point: 3 gives "0.000", and 0
    // gives "0" with no point at all. The amount format is expected to have two decimals though no
    // field is set for it here.
    setCompanyFields({{"Pr_Kiek", 0}, {"Pard_Kain", 3}, {"Pirk_Kain", 2}, {"Svoris_Decm", 1}});
    open();
    const CompanySettings &c = core::companySettings();
    EXPECT_EQ(c.quantityFormat, QStringLiteral("0"));
    EXPECT_EQ(c.salePriceFormat, QStringLiteral("0.000"));
    EXPECT_EQ(c.purchasePriceFormat, QStringLiteral("0.00"));
    EXPECT_EQ(c.weightFormat, QStringLiteral("0.0"));
    EXPECT_EQ(c.amountFormat, QStringLiteral("0.00"));
}

TEST_F(DatabaseOpen, AccountPositionsWithFallBacks) {
    {
        // The block ends the life of this table object before the open reads the same table.
        db::Table t(dataFolder(), QStringLiteral("SASK.DB"));
        t.open();
        struct Row {
            const char *code;
            int poz1, poz2;
        };
        // A position is 100 plus the slot, with Poz1 for purchases and Poz2 for sales. The row
        // 4000 with 112 and 111 therefore fills purchase slot 12 and sales slot 11, and 5000 with
        // 0 and 101 fills sales slot 1 only. The row 6000 aims past the last slot on both sides
        // and must leave no trace.
        const Row rows[] = {
            {"1000", 101, 0},   {"2000", 101, 0},  // the first of position 101 wins
            {"3000 x", 110, 0},                    // cut before the blank
            {"4000", 112, 111}, {"5000", 0, 101},
            {"0500", 0, 107},   {"6000", 116, 118},  // beyond the slots
        };
        for (const Row &r : rows) {
            t.insert();
            t.field("BSASK").setAsString(r.code);
            // A zero means no position, so the field is left unset instead of being written as 0.
            if (r.poz1) t.field("Poz1").setAsInteger(r.poz1);
            if (r.poz2) t.field("Poz2").setAsInteger(r.poz2);
            t.post();
        }
    }
    open();
    const CompanySettings &c = core::companySettings();
    EXPECT_EQ(c.purchaseAccount(1), QStringLiteral("1000"));
    EXPECT_EQ(c.purchaseAccount(5), QStringLiteral("1000"));  // from slot 1
    EXPECT_EQ(c.purchaseAccount(10), QStringLiteral("3000"));
    EXPECT_EQ(c.purchaseAccount(14), QStringLiteral("3000"));  // from slot 10
    EXPECT_EQ(c.purchaseAccount(12), QStringLiteral("4000"));
    EXPECT_EQ(c.purchaseAccount(15), QStringLiteral("4000"));  // from slot 12
    // Not every empty slot borrows: slot 2 stays empty although slot 1 is filled, and so does
    // sales slot 16.
    EXPECT_EQ(c.purchaseAccount(2), QString());
    EXPECT_EQ(c.salesAccount(1), QStringLiteral("5000"));
    EXPECT_EQ(c.salesAccount(7), QStringLiteral("0500"));  // its own account
    EXPECT_EQ(c.salesAccount(11), QStringLiteral("4000"));
    EXPECT_EQ(c.salesAccount(17), QStringLiteral("4000"));  // from slot 11
    EXPECT_EQ(c.salesAccount(16), QString());

    // Without Sask.db the positions stay as they were.
    db::Folder::dropTable(dataFolder(), QStringLiteral("SASK.DB"));
    open();
    EXPECT_EQ(core::companySettings().purchaseAccount(1), QStringLiteral("1000"));
}

TEST_F(DatabaseOpen, EuroRateAndCurrencySign) {
    struct Case {
        const char *text;  // nullptr: key absent
        double rate;
    };
    // The default 3.4528 stands in for a missing key, an empty value, text that is no number, and
    // zero. Both the point and the comma work as the decimal sign, so "2,5" gives 2.5.
    const Case cases[] = {{nullptr, 3.4528}, {"1.5", 1.5}, {"0", 3.4528},
                          {"abc", 3.4528},   {"", 3.4528}, {"2,5", 2.5}};
    for (const Case &c : cases) {
        ini::IniFile pdb(pdbPath());
        // The key is deleted first so that the null case really has none; for the other cases the
        // write below simply puts it back.
        pdb.deleteKey("SYSTEM", "EuruKursas");
        if (c.text) pdb.writeString("SYSTEM", "EuruKursas", c.text);
        open();
        EXPECT_DOUBLE_EQ(core::companySettings().euroRate, c.rate) << (c.text ? c.text : "-");
    }
    EXPECT_EQ(core::companySettings().currencySign, QStringLiteral("EUR"));
    {
        db::Table v(dataFolder(), QStringLiteral("valiuta.db"));
        v.open();
        // The sign depends on the row with key 0 in valiuta.db: with it the sign is EUR, without
        // it LTL. The assertion guards the removal, which acts on the row that findKey has just
        // found.
        ASSERT_TRUE(v.findKey({0}));
        v.remove();
    }
    open();
    EXPECT_EQ(core::companySettings().currencySign, QStringLiteral("LTL"));
}

TEST_F(DatabaseOpen, VersionCheckAsksThroughThePrompter) {
    int updates = 0;
    core::commands().add(QStringLiteral("databaseUpdateAtOpen"), std::function<void()>([&] { ++updates; }));
    const QString ddf = programFolder() + QStringLiteral("/update32.ddf");
    // The shipped file is read once, and each case edits a fresh copy of it, so the changes don't
    // pile up.
    const QByteArray shipped = coretest::readFile(ddf);
    struct Case {
        const char *ddfVersion;  // nullptr: key absent; "-": no file
        const char *dbVersion;
        bool asked;
        core::Answer answer;
    };
    // The program's version is compared with the one in the company row, and the question comes
    // only when the program's is greater. A missing key counts as "NERA" and so asks; blanks
    // around 4.48.008 are ignored, which makes the versions equal; with no update32.ddf at all
    // nothing is asked, even if the database has no version.
    const Case cases[] = {
        {nullptr, "4.48.008", true, core::Answer::No},  // "NERA" is greater than a digit
        {nullptr, "4.48.008", true, core::Answer::Yes},
        {"4.48.009", "4.48.008", true, core::Answer::Yes},
        {" 4.48.008 ", "4.48.008", false, core::Answer::No},
        {"4.47.900", "4.48.008", false, core::Answer::No},
        {"nera", "", true, core::Answer::No},
        {"-", "", false, core::Answer::No},
    };
    for (const Case &c : cases) {
        QByteArray text = shipped;
        // The replacement works only if the shipped file holds exactly this version text. When
        // that version moves on, this literal has to follow, or the cases would all run with the
        // shipped version.
        text.replace("DDFVERSION=4.48.037", c.ddfVersion && strcmp(c.ddfVersion, "-") != 0
                                                ? QByteArray("DDFVERSION=") + c.ddfVersion
                                                : QByteArray("OTHER=1"));
        // The file of the case before is removed first, and for "-" nothing is written in its
        // place.
        QFile::remove(ddf);
        if (!c.ddfVersion || strcmp(c.ddfVersion, "-") != 0) coretest::writeFile(ddf, text);
        setCompanyFields({{"Versija", c.dbVersion}});

        core::ScriptedPrompter p;
        core::ScopedPrompter scoped(&p);
        // An answer is scripted even for cases that expect no question; the comparison of the
        // texts below is what shows whether one was asked.
        p.answers = {c.answer};
        updates = 0;
        open();
        const std::string what =
            std::string(c.ddfVersion ? c.ddfVersion : "(none)") + " vs " + c.dbVersion;
        EXPECT_EQ(p.texts(), c.asked ? QStringList{kUpdateQuestion} : QStringList()) << what;
        // The update command runs only when the question was asked and answered with Yes, and then
        // exactly once.
        EXPECT_EQ(updates, c.asked && c.answer == core::Answer::Yes ? 1 : 0) << what;
    }
}

// The texts are compared character by character, and only a greater program version asks for an
// update. "NERA" beats "4.48" because letters come after digits, any text beats an empty one, and
// equal texts, two empty ones included, need nothing.
TEST(DatabaseVersion, PlainCharacterComparison) {
    EXPECT_TRUE(core::databaseUpdateNeeded("NERA", "4.48"));
    EXPECT_TRUE(core::databaseUpdateNeeded("4.48.006", "4.48.005"));
    EXPECT_TRUE(core::databaseUpdateNeeded("4.48", ""));
    EXPECT_FALSE(core::databaseUpdateNeeded("4.48.005", "4.48.005"));
    EXPECT_FALSE(core::databaseUpdateNeeded("4.47", "4.48"));
    EXPECT_FALSE(core::databaseUpdateNeeded("", ""));
}

TEST_F(DatabaseOpen, MissingCompanyTableIsToldAndTheOpenGoesOn) {
    setCompanyFields({{"IMPAV", "Senoji"}});
    open();
    db::Folder::dropTable(dataFolder(), QStringLiteral("IMONE.DB"));
    // The rate is changed after the first open, so the 2.0 below proves that the .pdb was still
    // read after the message about the missing table.
    writePdb("SYSTEM", "EuruKursas", "2");
    core::ScriptedPrompter p;
    core::ScopedPrompter scoped(&p);
    open();
    // This has to be an assertion that stops the test, since the next line takes the first element
    // of the list.
    ASSERT_EQ(p.texts(), QStringList{kNoImone});
    EXPECT_EQ(p.asked[0].kind, core::MessageKind::Error);
    // With the table gone, the company data of the open before stays. An empty table behaves
    // differently: see EmptyCompanyTableLeavesNothingOfTheDatabaseBefore.
    EXPECT_EQ(core::companySettings().company.IMPAV, QStringLiteral("Senoji"));
    EXPECT_DOUBLE_EQ(core::companySettings().euroRate, 2.0);
}

TEST_F(DatabaseOpen, MissingPdbKeepsTheSettingsButClearsTheDerivedOnes) {
    writePdb("Preke", "Nuo", "5");
    writePdb("TIK_DATA", "E1", "2024.01.01");
    writePdb("TIK_DATA", "E2", "2024.12.31");
    writePdb("FAKTURA_NUO", "Ivedimo_forma", "3");
    setCompanyFields({{"Itipas", ""}});
    open();
    ASSERT_TRUE(core::companySettings().dateWindow);
    // The first open has loaded the values; from here on there is no file to read them from. Nuo
    // keeps its 5, while Ivedimo_forma falls from 3 back to 0.
    QFile::remove(pdbPath());
    open();
    const CompanySettings &c = core::companySettings();
    EXPECT_EQ(c.Nuo, 5);
    EXPECT_EQ(c.Ivedimo_forma, 0);
    // The dates stay, so the window holds again.
    EXPECT_TRUE(c.dateWindow);
}

}  // namespace

namespace {

TEST_F(DatabaseOpen, EmptyCompanyTableLeavesNothingOfTheDatabaseBefore) {
    // Each value differs from what an empty record gives, so anything left over would show: a
    // name, three decimals, and type 4 with its budget flag.
    setCompanyFields({{"IMPAV", "Ankstesnė"}, {"Pr_Kiek", 3}, {"Itipas", "4"}});
    open();
    ASSERT_EQ(core::companySettings().company.IMPAV, QStringLiteral("Ankstesnė"));
    // The table stays but has no row, so the old company must be cleared, and no message about a
    // missing IMONE.DB is expected.
    db::Folder::emptyTable(dataFolder(), QStringLiteral("IMONE.DB"));
    core::ScriptedPrompter p;
    core::ScopedPrompter scoped(&p);
    open();
    // Without a version the database counts as older than the program.
    EXPECT_EQ(p.texts(), QStringList{kUpdateQuestion});
    const CompanySettings &c = core::companySettings();
    EXPECT_TRUE(c.company.IMPAV.isEmpty());
    EXPECT_EQ(c.quantityFormat, QStringLiteral("0"));
    EXPECT_EQ(c.companyType, 0);
    EXPECT_FALSE(c.budgetInstitution);
    EXPECT_EQ(c.companyTitle, QString());
}

// The company heading of a company without a code is its name alone, never
// the name with a lone dash.
TEST_F(DatabaseOpen, ACompanyWithoutACodeIsNamedByItsNameAlone) {
    // A code of blanks alone counts as no code, just like an empty one.
    const struct {
        const char *code, *title;
    } cases[] = {{"", "Nauja įmonė"}, {"   ", "Nauja įmonė"}, {"302", "Nauja įmonė - 302"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        setCompanyFields({{"IMPAV", "Nauja įmonė"}, {"IMKOD", c.code}});
        open();
        EXPECT_EQ(core::companySettings().companyTitle, QString::fromUtf8(c.title));
    }
}

// A database whose case-insensitive indexes were built with the sort order of
// the first versions gets them rebuilt at the open, under the progress window,
// and its pick lists walk in the Lithuanian order.
TEST_F(DatabaseOpen, IndexesOfAnOlderSortOrderAreRebuiltUnderTheProgressWindow) {
    // The names are inserted out of order and start with letters that a plain comparison of
    // character codes would place differently, such as Ą, Č and Y.
    const char *const names[] = {"Žaliavos", "Ąžuolai", "Yla", "Azotas", "Čekiai", "Ilgalaikis"};
    {
        db::Table t(dataFolder(), ddf::SASK::table_);
        t.open();
        // The counter is raised before use, so the codes run from 9991 to 9996; the common start
        // 999 is what the filter below selects by.
        int code = 9990;
        for (const char *n : names) {
            t.insert();
            t.field(ddf::SASK::BSASK).setValue(QString::number(++code));
            t.field(ddf::SASK::SAPAV).setValue(QString::fromUtf8(n));
            t.post();
        }
    }
    db::detail::Session &engine = db::detail::Session::get();
    // The user_version number kept in the SQLite file is set to 0 to make the indexes pass for
    // ones built with the older order. The data folder is an attached database, hence its alias in
    // front.
    engine.exec("PRAGMA \"" + engine.aliasOf(dataFolder()).toUtf8() + "\".user_version = 0");
    // The engine is closed so that the next open meets the folder anew and looks at that number
    // again.
    db::shutdown();

    QStringList seen;
    int total = 0;
    // The three callbacks are start, step and close. They capture locals of the test, which is why
    // they are replaced by empty ones as soon as the open is over.
    core::installIndexOrderProgress({[&](const QString &caption, int maximum) {
                                         seen << "start " + caption;
                                         total = maximum;
                                     },
                                     [&](const QString &, int position) { seen << QString::number(position); },
                                     [&] { seen << "close"; }});
    open();
    core::installIndexOrderProgress({});
    // Without this check a rebuild that never started would leave total at 0; more than one step
    // is wanted so that the positions really count up.
    ASSERT_GT(total, 1);
    QStringList expected{"start Indeksai perrikiuojami pagal lietuvių abėcėlę"};
    // The positions run from 0 to total - 1: with a total of 3 the list would be start, 0, 1, 2,
    // close.
    for (int i = 0; i < total; ++i)
        expected << QString::number(i);
    expected << "close";
    EXPECT_EQ(seen, expected);

    db::Table t(dataFolder(), ddf::SASK::table_);
    t.open();
    // The walk follows the index on the name, one of those just rebuilt, so the order seen is the
    // order stored in it. The filter keeps accounts other than the six added above out of the
    // result.
    t.setIndex(ddf::SASK::SAPAV);
    t.setFilter(db::Condition::startsWith(ddf::SASK::BSASK, QStringLiteral("999")));
    QStringList order;
    for (t.first(); !t.eof(); t.next()) order << t.field(ddf::SASK::SAPAV).asString();
    // Ą is ranked with A, so z before ž puts Azotas ahead of Ąžuolai. Y is ranked with I, so the
    // third letter decides and Yla comes before Ilgalaikis.
    EXPECT_EQ(order, QStringList({"Azotas", "Ąžuolai", "Čekiai", "Yla", "Ilgalaikis", "Žaliavos"}));

    // Recorded: the next open rebuilds nothing.
    seen.clear();
    db::shutdown();
    // Only the start callback is given: a single call to it would already mean that a rebuild had
    // begun.
    core::installIndexOrderProgress({[&](const QString &, int) { seen << "start"; }, {}, {}});
    open();
    core::installIndexOrderProgress({});
    EXPECT_TRUE(seen.isEmpty());
}

}  // namespace
