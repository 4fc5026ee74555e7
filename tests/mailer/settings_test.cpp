/*
 * Checks how the mailer model reads its settings from an ini file, writes changes back and builds
 * the list of files to mail. The tests prepare the ini through fixture helpers, call activate()
 * and compare the model with what the ini then holds. activate() is the step that picks up ini
 * changes made outside the model, so a test that edits the ini midway has to call it again.
 */
#include "mailer_fixture.h"

namespace {

using mailer::Check;
using mailer::Edit;
using mailertest::MailerFixture;

class SettingsTest : public MailerFixture {};

TEST_F(SettingsTest, MissingIniShowsEmptyValuesAndIsNotCreated) {
    model().activate();
    EXPECT_TRUE(model().settings().edit(Edit::Katalogas).isEmpty());
    EXPECT_FALSE(model().settings().check(Check::Grupavimas));
    EXPECT_TRUE(model().files().isEmpty());
    // Activation may only read here: the settings file must not appear as a side effect, and its
    // absence is no reason for a message.
    EXPECT_FALSE(QFile::exists(startup.settingsPath));
    EXPECT_TRUE(messages.texts.isEmpty());
}

TEST_F(SettingsTest, NewKindStartsFromTheUnsuffixedSections) {
    writeIni("Duomenys", "Katalogas", mailFolder);
    writeIni("SMTP", "SMTPServeris", "smtp.imone.lt");
    writeIni("SMTP", "From", "saskaitos@imone.lt");
    writeIni("SMTP", "Grupavimas", "1");
    model().activate();
    EXPECT_EQ(model().settings().edit(Edit::Katalogas), mailFolder);
    EXPECT_EQ(model().settings().edit(Edit::From), "saskaitos@imone.lt");
    EXPECT_TRUE(model().settings().check(Check::Grupavimas));
    EXPECT_EQ(readIni("SMTP1", "SMTPServeris"), "smtp.imone.lt");
    // Patvirtinimas has no value in SMTP, yet its copy must read back as "0" and not as an empty
    // string.
    EXPECT_EQ(readIni("SMTP1", "Patvirtinimas"), "0");
    EXPECT_EQ(readIni("SMTP1", "laiskotekstas"), "");

    // Once the kind has a folder or a server, nothing is copied any more.
    writeIni("SMTP1", "SMTPServeris", "");
    // The server of SMTP1 is now empty, but Duomenys1 still has its folder, and one of the two is
    // enough to stop the copying. The new sender in SMTP must therefore not reach the model.
    writeIni("SMTP", "From", "kitas@imone.lt");
    model().activate();
    EXPECT_EQ(model().settings().edit(Edit::From), "saskaitos@imone.lt");
}

TEST_F(SettingsTest, EveryChangeIsWrittenAsTyped) {
    model().activate();
    model().setEdit(Edit::Subject, "  Sąskaita ");
    model().setEdit(Edit::Katalogas, mailFolder);
    model().setCheck(Check::Patvirtinimas, true);
    // The file is read raw, because an ini reader that strips blanks would hide a trimmed value.
    QFile file(startup.settingsPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(file.readAll()).contains("Subject=  Sąskaita \n")) << "written untrimmed";
    EXPECT_EQ(readIni("Duomenys1", "Katalogas"), mailFolder);
    EXPECT_EQ(readIni("SMTP1", "Patvirtinimas"), "1");
    EXPECT_EQ(readIni("SMTP1", "Kitas"), "0");
}

TEST_F(SettingsTest, ServiceModeTakesTheSenderAsServiceAddressAndForcesTheChecks) {
    // The two dependent boxes start opposite to what service mode demands, so both have to flip.
    // KVD is left out so that it must be filled from From.
    writeSmtp({{"From", "saskaitos@imone.lt"}, {"Kitas", "1"}, {"Patvirtinimas", "1"}, {"Grupavimas", "0"}});
    writeIni("Duomenys1", "Katalogas", mailFolder);
    model().activate();
    EXPECT_EQ(model().settings().edit(Edit::KVD), "saskaitos@imone.lt");
    EXPECT_EQ(readIni("SMTP1", "KVD"), "saskaitos@imone.lt");
    EXPECT_FALSE(model().settings().check(Check::Patvirtinimas));
    EXPECT_TRUE(model().settings().check(Check::Grupavimas));
    EXPECT_FALSE(model().checksEditable());

    // Off again: the boxes can change and keep the forced states.
    model().setCheck(Check::Kitas, false);
    EXPECT_TRUE(model().checksEditable());
    EXPECT_FALSE(model().settings().check(Check::Patvirtinimas));
    EXPECT_TRUE(model().settings().check(Check::Grupavimas));
    // The forced states are also the stored ones: Grupavimas was written as "0" above and stays
    // "1" after service mode ends.
    EXPECT_EQ(readIni("SMTP1", "Grupavimas"), "1");
    EXPECT_EQ(readIni("SMTP1", "Patvirtinimas"), "0");
}

TEST_F(SettingsTest, ListTakesTheMailedFilesAndTheIndexOnlyInServiceMode) {
    writeIni("Duomenys1", "Katalogas", mailFolder);
    for (const char *name : {"a@x.lt0001.htm", "b@x.lt0001.JPEG", "INVOICE5.XML", "KVD_INFO.XML", "c@x.lt.txt"})
        addFile(name);
    model().activate();
    EXPECT_EQ(model().files(), QStringList({"INVOICE5.XML", "a@x.lt0001.htm", "b@x.lt0001.JPEG"}));
    writeSmtp({{"Kitas", "1"}, {"KVD", "kvd@paslauga.lt"}});
    model().activate();
    EXPECT_EQ(model().files(), QStringList({"INVOICE5.XML", "KVD_INFO.XML", "a@x.lt0001.htm", "b@x.lt0001.JPEG"}));
}

TEST_F(SettingsTest, MissingMailFolderGivesAnEmptyList) {
    writeIni("Duomenys1", "Katalogas", tmp.filePath("nera"));
    model().activate();
    EXPECT_TRUE(model().files().isEmpty());
    EXPECT_TRUE(messages.texts.isEmpty());
}

}  // namespace
