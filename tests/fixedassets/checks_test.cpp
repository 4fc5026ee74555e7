// The data checks, the module parameters and the import of another
// database's fixed-asset tables.
#include "fa_fixture.h"

#include "core/app_paths.h"
#include "core/error_messages.h"
#include "fixedassets/data_checks.h"
#include "fixedassets/parameters.h"
#include "fixedassets/routines.h"
#include "platform/ini/ini_file.h"
#include "support/query_plan_check.h"

#include <QDir>
#include <QFile>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace fixedassets;
namespace AM = ddf::AMORT;

namespace {

// Shared by the tests of the checks, of the protocol rows and of the code lookup.
class DataChecks : public fatest::Fixture {
protected:
    // "text|number" of every finding.
    QStringList found(const DataCheckResult &r) {
        // Joining text and number ties an error to its card, so a right message on the wrong card
        // does not pass.
        QStringList out;
        for (const CheckFinding &f : r.findings) out << f.text + u'|' + f.invNr;
        return out;
    }
};

TEST_F(DataChecks, EachCaseFindsItsError) {
    // A sound card, depreciated up to the latest period.
    card("1", {{AM::Klase, "1"}, {AM::PradVerte, 1200.0}, {AM::PirkData, "2024.01.10"}, {AM::EksplData, "2024.01.15"}});
    // Put into use in January, the card is depreciated from February. These rows also set the
    // latest period, 2024.03, against which the other cards are measured.
    element("1", "2024.02", 10, 10);
    element("1", "2024.03", 10, 20);
    // Each case names just the fields that break the card; the rest comes from the sound values in
    // the loop below. For card 13, 80 + 30 = 110 exceeds the value of 100. Card 14 is in use since
    // January but has no depreciation row at all, which is a different error from card 17, whose
    // rows end too early.
    const struct {
        const char *invNr;
        fatest::Values fields;
        const char *error;
    } cases[] = {
        {"10", {{AM::Stovis, 5}}, "Blogas stovis arba IT grupė"},
        {"11", {{AM::SkaicMetodas, QVariant()}}, "Blogas skaič.metodas"},
        {"12", {{AM::NursData, "2024.02.01"}}, "Nurodyta nurašymo/pardavimo data. Daiktas nenurašytas"},
        {"13", {{AM::PradVerte, 100.0}, {AM::PradNusdv, 80.0}, {AM::LikvVerte, 30.0}},
         "Prad.nusidėvėjimas+likvidac.vertė>vertė"},
        {"14", {{AM::PirkData, "2024.01.10"}, {AM::EksplData, "2024.01.10"}},
         "Nepriskaičiuotas nusidėvėjimas už visą laikotarpį"},
        {"15", {{AM::EksplData, "2023.12.01"}, {AM::PirkData, "2024.01.01"}}, "Klaidingos datos "},
        {"16", {{AM::TurtoGrupe, QVariant()}}, "Blogas stovis arba IT grupė"},
    };
    for (const auto &c : cases) {
        fatest::Values v{{AM::Klase, "1"}, {AM::PradVerte, 100.0}};
        // A field of the case replaces the default of the same name, so PradVerte in card 13 does
        // not clash with the one set above.
        for (const auto &[k, value] : c.fields) v[k] = value;
        card(c.invNr, v);
    }
    // Depreciated up to February only: behind the latest period 2024.03.
    card("17", {{AM::Klase, "1"}, {AM::PradVerte, 100.0}, {AM::PirkData, "2024.01.01"}, {AM::EksplData, "2024.01.01"}});
    element("17", "2024.02", 1, 1);
    // Written off, a value change dated after the write-off.
    card("18", {{AM::Klase, "1"}, {AM::PradVerte, 100.0}, {AM::Stovis, 3}, {AM::NursData, "2024.02.10"}});
    // One day after the write-off is an error, the day itself is not. The two changes together fix
    // that boundary.
    valueChange("18", 1, "2024.02.11", 5);
    valueChange("18", 2, "2024.02.10", 5);
    // No class; too much depreciation.
    card("19", {{AM::PradVerte, 100.0}, {AM::PirkData, "2024.01.01"}, {AM::EksplData, "2024.01.01"}});
    // The running total of 150 is above the value of 100, so this card must turn up with two
    // errors.
    element("19", "2024.03", 150, 150);
    // The latest period's running total decides, whatever order the rows were written in.
    for (const char *n : {"20", "21"})
        card(n, {{AM::Klase, "1"}, {AM::PradVerte, 100.0}, {AM::PirkData, "2024.01.01"}, {AM::EksplData, "2024.01.01"}});
    // For both cards March is written before February. Card 20 ends at -5 in March and is an
    // error; card 21 ends at 3 and is not, although the row written last has -2. Taking the last
    // row written instead of the latest period would swap the two results.
    element("20", "2024.03", -10, -5);
    element("20", "2024.02", 5, 5);
    element("21", "2024.03", 5, 3);
    element("21", "2024.02", -2, -2);

    // Each table is read once, whole, on its key.
    testsupport::QueryPlanCheck plans(dataFolder(), {"amort", "itverte", "element"});
    const DataCheckResult r = RunDataChecks(dataFolder());
    EXPECT_THAT(plans.violations(), testing::IsEmpty());
    const QStringList all = found(r);
    // The finding must be among the others; a case may raise more errors than the one it names.
    for (const auto &c : cases) EXPECT_TRUE(all.contains(QString::fromUtf8(c.error) + u'|' + c.invNr)) << c.invNr;
    EXPECT_TRUE(all.contains("Nepriskaičiuotas nusidėvėjimas už 2024.03|17"));
    EXPECT_TRUE(all.contains("Vertės padidėjimo data vėlesnė negu nurašymo data |18"));
    EXPECT_EQ(all.count("Vertės padidėjimo data vėlesnė negu nurašymo data |18"), 1);  // the change of that day is not later
    EXPECT_TRUE(all.contains("Nenurodyta klasė|19"));
    EXPECT_TRUE(all.contains("Priskaičiuota perdaug nusidėvėjimo(nuo ekspl.pr)|19"));
    EXPECT_TRUE(all.contains("Minusinis nusidėvėjimas(nuo ekspl.pr)|20"));
    for (const QString &f : all) EXPECT_FALSE(f.endsWith("|21")) << f.toStdString();
    // The sound card finds nothing.
    for (const QString &f : all) EXPECT_FALSE(f.endsWith("|1")) << f.toStdString();
    // The protocol: headings, "Tikrinamas praėjo" and the counts, then the end.
    EXPECT_EQ(r.protocol.first(), "Tikrinam ar yra pasikartojantis inventorinis Nr ......................");
    EXPECT_EQ(r.protocol.at(1), "Tikrinamas praėjo");
    // Each check writes three lines: its heading, the line that it has run, and its count. The
    // count of check n, from 0, is therefore at index 3n + 2: 2 for the repeated numbers and 5 for
    // the second check.
    EXPECT_EQ(r.protocol.at(2), "Pasikartojančių InvNr skaičius 0");
    EXPECT_EQ(r.protocol.at(5), "Klaidingų įrašų skaičius 3");  // states, method, group
    EXPECT_EQ(r.protocol.last(), "Pabaiga. Duomenys patikrinti");
    // Seven checks of three lines and the closing line make 22.
    EXPECT_EQ(r.protocol.size(), 7 * 3 + 1);
}

TEST_F(DataChecks, WithoutDepreciationRowsOnlyClassDatesAndValues) {
    card("1", {{AM::PradVerte, 100.0}, {AM::PirkData, "2024.01.01"}, {AM::EksplData, "2024.01.01"}});
    // A card of opening balances has its own date rule: the card date 2023.12.31 must not lie
    // before the purchase date 2024.01.01.
    card("2", {{AM::Klase, "1"}, {AM::PradVerte, 100.0}, {AM::ITurtID, kOpeningBalanceCard},
               {AM::KortData, "2023.12.31"}, {AM::PirkData, "2024.01.01"}});
    const QStringList all = found(RunDataChecks(dataFolder()));
    // The list must match completely. Card 1 is in use since January without depreciation, and
    // still no missing month is reported, because without any depreciation rows there is no latest
    // period to compare with.
    EXPECT_THAT(all, testing::UnorderedElementsAre("Nenurodyta klasė|1", "Kortelės likučio data mažesnė už pirkimo datą|2"));
}

TEST_F(DataChecks, ProtocolRowsSortedByNumberKeepTheOrderWithinACard) {
    // Covers four rules at once: numbers out of order, two findings of one card, a finding without
    // a number, and a text of 80 characters.
    const QList<CheckFinding> f{{"b", "2"}, {"a", "10"}, {"c", "2"}, {"no number", ""}, {QString(80, u'x'), "1"}};
    const QList<CheckFinding> sorted = ProtocolRows(f, true);
    // The finding without a number is left out, so five become four.
    ASSERT_EQ(sorted.size(), 4);
    EXPECT_EQ(sorted.at(0).invNr, "1");
    EXPECT_EQ(sorted.at(0).text.size(), 70);
    // Numbers sort as text: 1, 10, 2.
    EXPECT_EQ(sorted.at(1).invNr, "10");
    // b stays before c, as they were found, so the sort has to be a stable one.
    EXPECT_EQ(sorted.at(2).text, "b");
    EXPECT_EQ(sorted.at(3).text, "c");
    // Without sorting, the findings keep the order in which they were given.
    EXPECT_EQ(ProtocolRows(f, false).at(0).text, "b");
}

class Parameters : public fatest::Fixture {};

TEST_F(Parameters, OpenAndCloseWritesTheSameValuesBack) {
    ini::IniFile pdb(pdbPath());
    // The values are put in as text, the factor with a decimal comma, so that reading has
    // something to convert.
    ASSERT_TRUE(pdb.writeString("ITURTAS", "DEFAULT_Nr", "1"));
    ASSERT_TRUE(pdb.writeString("ITURTAS", "RIDAKOEF", "0,5"));
    ParameterControls c = ReadParameterControls(pdbPath());
    EXPECT_TRUE(c.DEFAULT_Nr);
    EXPECT_EQ(c.RIDAKOEF, "0.5");
    // Written into an empty section, the keys come in the window's order.
    ASSERT_TRUE(pdb.eraseSection("ITURTAS"));
    ASSERT_TRUE(StoreParameterControls(pdbPath(), c));
    // pdb holds its own copy of the file, and the store went through the path, so the values must
    // be read again.
    pdb.reload();
    EXPECT_EQ(pdb.readString("ITURTAS", "DEFAULT_Nr"), "1");
    EXPECT_EQ(pdb.readString("ITURTAS", "RIDAKOEF"), "0.5");
    // The settings not written above come back as their defaults, so a store fills in keys that
    // the section did not have.
    EXPECT_EQ(pdb.readString("ITURTAS", "CALCMODE"), "P");
    EXPECT_EQ(pdb.readString("ITURTAS", "LPP"), "50");
    EXPECT_EQ(pdb.readString("ITURTAS", "BYLIST"), "1");
    // The keys in the window's order.
    const QStringList keys = pdb.keys("ITURTAS");
    const QStringList order{"SHOWNF", "BUDGET", "APVALINIMAS", "LPP", "TXT_SUMA1", "TXT_SUMA5", "REPORTFONT", "NPS",
                            "CALCMODE", "RIDAKOEF", "LIKUCIU_DATA", "AS_CNT", "BYLIST", "DEFAULT_LV", "DEFAULT_Nr", "LIKV_APVAL"};
    // Starting at -1 catches a missing first key as well: its position stays -1, which is not
    // greater than last.
    int last = -1;
    for (const QString &k : order) {
        int at = -1;
        for (int i = 0; i < keys.size(); ++i)
            if (keys.at(i).compare(k, Qt::CaseInsensitive) == 0) at = i;
        // Each key must stand after the one before it; other keys may lie between them.
        EXPECT_GT(at, last) << k.toStdString();
        last = at;
    }
}

TEST_F(Parameters, YearsAndACommaAndANonNumber) {
    ParameterControls c = ReadParameterControls(pdbPath());
    c.normInYears = true;
    c.RIDAKOEF = "0,75";
    c.LIKUCIU_DATA = "2024.01.01";
    ASSERT_TRUE(StoreParameterControls(pdbPath(), c));
    ini::IniFile pdb(pdbPath());
    EXPECT_EQ(pdb.readString("ITURTAS", "CALCMODE"), "M");
    EXPECT_EQ(pdb.readString("ITURTAS", "RIDAKOEF"), "0.75");
    // The module's settings show the new values without a restart.
    EXPECT_EQ(moduleSettings().CALCMODE, "M");  // read again
    EXPECT_EQ(moduleSettings().LIKUCIU_DATA, "2024.01.01");
    // A text that is no number: the conversion error, nothing written.
    for (const char *field : {"LPP", "AS_CNT", "RIDAKOEF"}) {
        ParameterControls bad = c;
        // This would turn CALCMODE into P if anything were stored. Finding M afterwards shows that
        // the numbers are checked before the first key is written.
        bad.normInYears = false;
        // A reference to the one field under test, so that the other two stay valid and the error
        // can only come from it.
        QString &text = field == QLatin1String("LPP") ? bad.LPP : field == QLatin1String("AS_CNT") ? bad.AS_CNT : bad.RIDAKOEF;
        text = "5x";
        EXPECT_THROW(StoreParameterControls(pdbPath(), bad), core::ConvertError) << field;
        pdb.reload();
        EXPECT_EQ(pdb.readString("ITURTAS", "CALCMODE"), "M") << field;
    }
}

TEST_F(Parameters, ListedFilesCountTwelve) {
    QTemporaryDir dir;
    QFile f(dir.filePath("UPDATE32E.DDF"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    QByteArray text = "[FILES]\r\nFILESCOUNT=12\r\n";
    // The keys have two digits, FILE01 to FILE12, so the step from nine to ten is covered.
    for (int i = 1; i <= 12; ++i) text += QByteArray(i < 10 ? "FILE0" : "FILE") + QByteArray::number(i) + "=t" + QByteArray::number(i) + ".db\r\n";
    f.write(text);
    f.close();
    const QStringList names = ImportListedTables(dir.filePath("update32e.ddf"));  // found without regard to case
    ASSERT_EQ(names.size(), 12);
    // The names come in the order of their keys: index 8 is FILE09 and index 11 is FILE12.
    EXPECT_EQ(names.at(8), "t9.db");
    EXPECT_EQ(names.at(11), "t12.db");
    // A missing list gives an empty result, not an error.
    EXPECT_TRUE(ImportListedTables(dir.filePath("none.ddf")).isEmpty());
    // The shipped list: the card's tables and the module's dictionaries.
    const QStringList shipped = ImportListedTables(core::programFile("update32e.ddf"));
    EXPECT_EQ(shipped.size(), 16);
    EXPECT_TRUE(shipped.contains("AMORT.DB"));
    EXPECT_TRUE(shipped.contains("ELEMENT.DB"));
}

// Two databases side by side: the target has card 1 and the other company has card 77, so the card
// numbers tell afterwards whether the import took place. writeList() makes the list of tables to
// copy, and import() runs with that list and the given .pdb name.
class Import : public fatest::Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        other_ = std::make_unique<testsupport::CompanyDatabase>(QStringLiteral("Kita"));
        ASSERT_TRUE(other_->isValid());
        // The other company's card.
        testsupport::InsertRow(other_->dataFolder(), "AMORT.DB",
                               {{"InvNr", "77"}, {"Pavadinimas", "Kitas"}, {"Stovis", 1}, {"PradVerte", 500.0}});
        card("1", {{AM::PradVerte, 100.0}});
        list_ = QDir(work_.path()).filePath("update32e.ddf");
    }
    // Truncate replaces the list of an earlier step. The key is built with a fixed zero, so at
    // most nine names fit.
    void writeList(const QStringList &names) {
        QFile f(list_);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QByteArray text = "[FILES]\nFILESCOUNT=" + QByteArray::number(names.size()) + "\n";
        for (int i = 0; i < names.size(); ++i) text += "FILE0" + QByteArray::number(i + 1) + "=" + names.at(i).toUtf8() + "\n";
        f.write(text);
    }
    ImportResult import(const QString &pdb) {
        ImportRequest r;
        r.pdbName = pdb;
        r.targetFolder = dataFolder();
        // This is where a .pdb name without a folder is looked up; it points to the other
        // company's folder so that its bare file name can be found.
        r.userDataFolder = QFileInfo(other_->pdbPath()).absolutePath();
        r.listFile = list_;
        return ImportFixedAssetTables(r);
    }
    std::unique_ptr<testsupport::CompanyDatabase> other_;
    QString list_;
};

TEST_F(Import, ReplacesTheListedTables) {
    writeList({"AMORT.DB", "ELEMENT.DB"});
    // A relative name is read in the user's data folder.
    const ImportResult r = import(QFileInfo(other_->pdbPath()).fileName());
    // The message is printed on failure, since the outcome alone would not tell why the import was
    // refused.
    ASSERT_EQ(r.outcome, ImportOutcome::Copied) << r.message.toStdString();
    EXPECT_EQ(r.message, "IT failų perkėlimas baigtas.\r\nBŪTINAI padarykite indeksų atkūrimą !!!");
    // Card 1 is gone: the table is replaced, not merged with the other one.
    EXPECT_EQ(rows(AM::table_, "InvNr, PradVerte"), QStringList{"77|500.00"});
}

TEST_F(Import, ABadListOrSourceChangesNothing) {
    const struct {
        QStringList list;
        const char *pdb;  // empty: the other company's
    } cases[] = {
        {{"AMORT.DB", "nera.db"}, ""},        // missing in the source too: unknown here
        {{"AMORT.DB", "../AMORT.DB"}, ""},    // a folder in the name
        {{"AMORT.DB", "sub/klases.db"}, ""},
        {{}, ""},                             // no list: "Nėra UPDATE32E.DDF failo."
        {{"AMORT.DB"}, "/no/such/file.pdb"},  // no .pdb
    };
    for (const auto &c : cases) {
        // The list of the previous case must not remain, or the case without a list would run with
        // it.
        QFile::remove(list_);
        if (!c.list.isEmpty()) writeList(c.list);
        const ImportResult r = import(*c.pdb ? QString::fromLatin1(c.pdb) : other_->pdbPath());
        EXPECT_EQ(r.outcome, ImportOutcome::Refused) << c.list.join(',').toStdString();
        // In the lists AMORT.DB is a good name and comes first. Card 1 still being there shows
        // that the whole request is checked before the first table is copied.
        EXPECT_EQ(rows(AM::table_, "InvNr"), QStringList{"1"});
    }
    QFile::remove(list_);
    EXPECT_EQ(import(other_->pdbPath()).message, "Nėra UPDATE32E.DDF failo.");
    // A table of ours the source lacks stops the import before anything changes.
    db::Folder::dropTable(other_->dataFolder(), "ELEMENT.DB");
    writeList({"AMORT.DB", "ELEMENT.DB"});
    EXPECT_EQ(import(other_->pdbPath()).outcome, ImportOutcome::Refused);
    EXPECT_EQ(rows(AM::table_, "InvNr"), QStringList{"1"});
    // A .pdb without ADRESAS; our own database.
    ini::IniFile pdb(other_->pdbPath());
    ASSERT_TRUE(pdb.writeString("DBAZE", "ADRESAS", ""));
    EXPECT_EQ(import(other_->pdbPath()).outcome, ImportOutcome::Refused);
    // Importing from our own database would make the source and the target the same tables.
    EXPECT_EQ(import(pdbPath()).outcome, ImportOutcome::Refused);
    EXPECT_EQ(rows(AM::table_, "InvNr"), QStringList{"1"});
    // An empty name has an outcome of its own, so a caller can tell it from an error.
    EXPECT_EQ(import(QString()).outcome, ImportOutcome::NothingTyped);
}

TEST_F(DataChecks, LookupCodeNameByKind) {
    insert(ddf::asmenys::table_, {{ddf::asmenys::Kodas, 5}, {ddf::asmenys::Pava, "Petraitis, Jonas"}});
    assetClass("K1", "Staklės", "1203", "1219", "6113");
    // The last argument limits the length of the name, here to its first 8 characters.
    CodeName n = LookupCodeName(dataFolder(), ddf::asmenys::table_, 5, CodePersons, false, 8);
    EXPECT_TRUE(n.found);
    EXPECT_EQ(n.name, "Petraiti");  // cut to the length asked
    // The kind goes with the table: persons are looked up by a number, classes by a text code.
    // Without a length the name comes whole.
    EXPECT_EQ(LookupCodeName(dataFolder(), ddf::klases::table_, "K1", CodeClasses, false).name, "Staklės");
    EXPECT_TRUE(prompter_.texts().isEmpty());
    // The flag set to true keeps a missing code silent; the same lookup with false shows the
    // message. The result says not found both times, so the caller does not depend on the prompt.
    n = LookupCodeName(dataFolder(), ddf::asmenys::table_, 6, CodePersons, true);
    EXPECT_FALSE(n.found);
    EXPECT_TRUE(prompter_.texts().isEmpty());
    n = LookupCodeName(dataFolder(), ddf::asmenys::table_, 6, CodePersons, false);
    EXPECT_FALSE(n.found);
    EXPECT_EQ(prompter_.texts(), QStringList{"Tokio kodo nėra !!!"});
}

}  // namespace
