/*
 * Exercises the account card, the print rows and the workbook export on a SASK.DB refilled with
 * four accounts before each test. Most tests edit through the card model and then read the table
 * directly, so what the card shows and what is stored are checked separately. Messages and
 * questions go to a scripted prompter: answers are set before the call that asks, and the recorded
 * texts are cleared where a test checks more than one round. The clock is fixed because a save
 * stamps the row with the date.
 */
#include "refdata/chart_of_accounts.h"

#include "core/clock.h"
#include "core/messages.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "platform/db/folder.h"
#include "platform/process/launcher.h"
#include "refdata/refdata_fixture.h"
#include "support/xlsx_reader.h"

#include <QDir>

#include <gtest/gtest.h>

using core::DictionaryCardModel;
using Save = core::DictionaryCardModel::SaveResult;

namespace {

const QString kSask = QStringLiteral("SASK.DB");

class ChartOfAccounts : public refdatatest::DataFixture {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        core::setClock(QDateTime(QDate(2024, 5, 6), QTime(9, 0)));
        db::Folder::emptyTable(dataFolder(), kSask);
        // Inserted out of code order, so the sorted sequences expected later cannot come from
        // insertion order. Only 5000 has Detali 1, and 9000 has type 7, for which print and export
        // give no class name.
        addAccount("2411", "Pirkėjų skolos", 6, 0);
        addAccount("5000", "Pajamos", 3, 1);
        addAccount("0101", "Nematerialus turtas", 1, 0);
        addAccount("9000", "Atskaitymai", 7, 0);
    }
    void TearDown() override {
        // Drops the fixed time so it does not carry over into tests of other fixtures.
        core::setClock(QDateTime());
        DataFixture::TearDown();
    }
    void addAccount(const QString &code, const QString &name, int type, int detail) {
        add(kSask, {{"BSASK", code}, {"SAPAV", name}, {"SATIP", type}, {"Detali", detail}});
    }
    QStringList codes() {
        QStringList out;
        for (const testsupport::StoredRow &r : testsupport::ReadRows(dataFolder(), kSask)) out << r.text("BSASK");
        return out;
    }
    QString nameOf(const QString &code) {
        const auto row = testsupport::FindRow(dataFolder(), kSask, {code});
        return row ? row->text("SAPAV") : QStringLiteral("<none>");
    }
    DictionaryCardModel card() { return DictionaryCardModel(refdata::chartOfAccountsDescription(), dataFolder()); }

    // Must stay declared before scoped_, which holds a pointer to it: members are destroyed in
    // reverse order, so the prompter outlives its registration.
    core::ScriptedPrompter prompter_;
    core::ScopedPrompter scoped_{&prompter_};
};

TEST_F(ChartOfAccounts, CodeRulesOnTypingAndSaving) {
    struct Case {
        const char *typed;
        const char *kept;
        const char *message;  // "" none
        bool saves;
    };
    // The order matters, as all cases share one table. The fourth saves 1234567890; the fifth
    // types eleven characters, is cut to those same ten, and so meets a code already stored.
    const Case cases[] = {
        {"24 11", "2411", "", false},  // exists: refused below with 16
        {" 1 2 ", "12", "", true},
        {"7", "7", "Sąskaitos kodas gali būti nuo 2 iki 10 ženklų!", false},
        {"1234567890", "1234567890", "", true},
        {"12345678901", "1234567890", "Galima įvesti tik iki 10 simbolių!", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        prompter_.asked.clear();
        DictionaryCardModel m = card();
        m.startNew();
        // setText returns the text the field kept: "24 11" comes back as "2411", with the spaces
        // gone.
        EXPECT_EQ(m.setText("BSASK", QString::fromUtf8(c.typed)), QString::fromUtf8(c.kept));
        m.setText("SAPAV", QStringLiteral("Nauja"));
        m.setValue("SATIP", 2);
        const Save r = m.save();
        if (c.saves) {
            EXPECT_EQ(r, Save::Saved);
            EXPECT_EQ(nameOf(QString::fromUtf8(c.kept)), "Nauja");
            EXPECT_FALSE(m.isModified());
            EXPECT_EQ(m.mode(), DictionaryCardModel::Mode::Showing);
        } else {
            EXPECT_EQ(r, Save::Refused);
            EXPECT_TRUE(m.isModified());
            EXPECT_EQ(m.focusField(), "BSASK");
        }
        // An empty message skips this check and does not claim silence: 2411 is refused as well.
        // Only the first text is compared, because typing and saving can each add one.
        if (*c.message) {
            ASSERT_FALSE(prompter_.texts().isEmpty());
            EXPECT_EQ(prompter_.texts().front(), QString::fromUtf8(c.message));
        }
    }
    // Two of the five cases added a row. Codes sort as text, so "1234567890" stands between "12"
    // and "2411".
    EXPECT_EQ(codes(), (QStringList{"0101", "12", "1234567890", "2411", "5000", "9000"}));
}

TEST_F(ChartOfAccounts, SavedRowCarriesItsFieldsAndTodaysDate) {
    DictionaryCardModel m = card();
    m.startNew();
    m.setText("BSASK", "6100");
    m.setText("SAPAV", QString(60, QLatin1Char('x')));
    // The name is cut from 60 to 50 characters on typing, before the save, so card and table
    // agree.
    EXPECT_EQ(m.text("SAPAV").size(), 50);
    m.setValue("SATIP", 4);
    m.setValue("Detali", 1);
    ASSERT_EQ(m.save(), Save::Saved);
    const auto t = testsupport::FindRow(dataFolder(), kSask, {"6100"});
    ASSERT_TRUE(t.has_value());
    EXPECT_EQ(t->integer("SATIP"), 4);
    EXPECT_EQ(t->integer("Detali"), 1);
    // The test sets no Kdata; the save takes it from the fixed clock.
    EXPECT_EQ(t->date("Kdata"), QDate(2024, 5, 6));
    EXPECT_EQ(t->text("SAPAV").size(), 50);
}

// A new account takes the type its card shows: the first one when the card
// opened new, the shown account's when "Naujas" is pressed over it.
TEST_F(ChartOfAccounts, NewAccountStoresTheTypeTheCardShows) {
    const struct {
        const char *shown;  // "" a card opened new
        const char *code;
        int satip;
    } cases[] = {{"", "6100", 1}, {"5000", "6200", 3}, {"9000", "6300", 7}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        DictionaryCardModel m = card();
        // Without the load, startNew runs on a card that has shown no account, and the type falls
        // to 1.
        if (*c.shown) ASSERT_TRUE(m.load(QString::fromLatin1(c.shown)));
        m.startNew();
        m.setText("BSASK", QString::fromLatin1(c.code));
        m.setText("SAPAV", QStringLiteral("Nauja"));
        ASSERT_EQ(m.save(), Save::Saved);
        const auto t = testsupport::FindRow(dataFolder(), kSask, {QString::fromLatin1(c.code)});
        ASSERT_TRUE(t.has_value());
        EXPECT_EQ(t->integer("SATIP"), c.satip);
        // The type is carried over from the shown account but this flag is not: 5000 is stored
        // with Detali 1, yet 6200 started over it gets 0.
        EXPECT_EQ(t->integer("Detali"), 0);
    }
}

TEST_F(ChartOfAccounts, CopySavedUnderItsSourceCodeIsRefusedAndKeepsItsValues) {
    DictionaryCardModel m = card();
    ASSERT_TRUE(m.load("2411"));
    m.startCopy();
    // A copy counts as modified before anything is typed.
    EXPECT_TRUE(m.isModified());
    EXPECT_EQ(m.save(), Save::Refused);
    EXPECT_EQ(prompter_.texts(), QStringList{"Kodas 2411 jau yra!"});
    EXPECT_TRUE(m.isModified());
    EXPECT_EQ(m.mode(), DictionaryCardModel::Mode::Copy);
    EXPECT_EQ(m.text("SAPAV"), "Pirkėjų skolos");
    EXPECT_EQ(m.value("SATIP").toInt(), 6);
    // The refusal left the card in Copy mode with its values, so a free code is all the second
    // save needs.
    m.setText("BSASK", "2412");
    EXPECT_EQ(m.save(), Save::Saved);
    EXPECT_EQ(nameOf("2412"), "Pirkėjų skolos");
}

TEST_F(ChartOfAccounts, AnAccountOnAPostingLineCannotBeDeletedOneWithOpeningBalancesCan) {
    // 2411 is used by a row of buh2.db, 5000 only by an opening balance in dklik.db. The first
    // blocks deletion, the second does not.
    testsupport::InsertRow(dataFolder(), QStringLiteral("buh2.db"), {{"Dtip", 1}, {"Dnum", 1}, {"Bsask", "2411"}});
    testsupport::InsertRow(dataFolder(), QStringLiteral("dklik.db"),
                           {{"Bsask", "5000"}, {"Pldata", QDate(2024, 1, 1)}, {"Dsuma", 100.0}});
    DictionaryCardModel m = card();
    ASSERT_TRUE(m.load("2411"));
    // No answer is scripted here, since the refusal comes in place of the question.
    EXPECT_FALSE(m.remove());
    EXPECT_EQ(prompter_.texts(), QStringList{"Negalima pašalinti! Yra įvesta duomenų!"});
    EXPECT_TRUE(codes().contains("2411"));

    prompter_.asked.clear();
    prompter_.answers = {core::Answer::Yes};
    ASSERT_TRUE(m.load("5000"));
    EXPECT_TRUE(m.remove());
    EXPECT_EQ(prompter_.texts(), QStringList{"Ar tikrai pašalinti šį įrašą ?"});
    EXPECT_FALSE(codes().contains("5000"));
    EXPECT_EQ(m.key().toString(), "9000");  // the row the table lands on

    // The card now shows 9000, so this refused question concerns that account.
    prompter_.answers = {core::Answer::No};
    EXPECT_FALSE(m.remove());
    EXPECT_TRUE(codes().contains("9000"));
}

TEST_F(ChartOfAccounts, PendingChangeQuestion) {
    struct Case {
        core::Answer answer;
        const char *typedCode;
        core::DictionaryCardModel::Pending expected;
        const char *stored;  // name of 2411 afterwards
    };
    // Yes comes last because it stores "Pakeista"; the two cases before it need the original name
    // in the table.
    const Case cases[] = {
        {core::Answer::Cancel, "", DictionaryCardModel::Pending::Stay, "Pirkėjų skolos"},
        {core::Answer::No, "", DictionaryCardModel::Pending::Proceed, "Pirkėjų skolos"},
        {core::Answer::Yes, "", DictionaryCardModel::Pending::Proceed, "Pakeista"},
    };
    for (const Case &c : cases) {
        DictionaryCardModel m = card();
        ASSERT_TRUE(m.load("2411"));
        m.setText("SAPAV", "Pakeista");
        prompter_.answers = {c.answer};
        prompter_.asked.clear();
        EXPECT_EQ(m.resolvePending(), c.expected);
        EXPECT_EQ(prompter_.texts().front(), "Įrašas buvo pakeistas. Ar išsaugoti?");
        EXPECT_EQ(nameOf("2411"), QString::fromUtf8(c.stored));
        EXPECT_EQ(m.isModified(), c.answer == core::Answer::Cancel);
        // After No the card shows the stored name again. After Yes the typed name stays, now equal
        // to the stored one.
        EXPECT_EQ(m.text("SAPAV"), c.answer == core::Answer::No ? "Pirkėjų skolos" : "Pakeista");
    }
    // "Taip" with a save refused stays, edits kept.
    DictionaryCardModel m = card();
    // A one-character code is below the minimum of two, so the save behind the Yes answer is
    // refused and the result is Stay.
    m.startNew();
    m.setText("BSASK", "5");
    prompter_.answers = {core::Answer::Yes};
    EXPECT_EQ(m.resolvePending(), DictionaryCardModel::Pending::Stay);
    EXPECT_EQ(m.text("BSASK"), "5");
    EXPECT_TRUE(m.isModified());
}

TEST_F(ChartOfAccounts, MovesInTheGivenOrder) {
    DictionaryCardModel m = card();
    ASSERT_TRUE(m.move(DictionaryCardModel::Move::First));
    EXPECT_EQ(m.key().toString(), "0101");
    ASSERT_TRUE(m.move(DictionaryCardModel::Move::Next));
    EXPECT_EQ(m.key().toString(), "2411");
    ASSERT_TRUE(m.move(DictionaryCardModel::Move::Last));
    EXPECT_EQ(m.key().toString(), "9000");
    EXPECT_FALSE(m.move(DictionaryCardModel::Move::Next));
    // By name: Atskaitymai, Nematerialus turtas, Pajamos, Pirkėjų skolos.
    m.setIndexOrder("SAPAV");
    // Changing the order does not move the card. It stays on 9000, which was last by code and is
    // first by name, so Prior fails and Next reaches 0101, "Nematerialus turtas".
    EXPECT_FALSE(m.move(DictionaryCardModel::Move::Prior));  // Atskaitymai is first
    EXPECT_EQ(m.key().toString(), "9000");
    ASSERT_TRUE(m.move(DictionaryCardModel::Move::Next));
    EXPECT_EQ(m.key().toString(), "0101");
}

TEST_F(ChartOfAccounts, PrintRowsAndExportLeaveTypeSevenEmptyAndKeepCodesAsText) {
    QStringList printed;
    // The row source is called repeatedly: each call fills the list with one row, and false ends
    // the loop.
    const core::TextListRowSource rows = refdata::chartPrintRows(dataFolder());
    QStringList texts;
    while (rows(&texts)) printed << texts.join('|');
    EXPECT_EQ(printed, (QStringList{"0101|Nematerialus turtas|Turtas", "2411|Pirkėjų skolos|Skolos",
                                    "5000|Pajamos|Pajamos", "9000|Atskaitymai|"}));

    QTemporaryDir dir;
    core::session().workFolder = dir.path();
    process::RecordingLauncher launcher;
    process::ScopedLauncher scopedLauncher(&launcher);
    const QString file = refdata::ExportChartOfAccounts(dataFolder(), QStringLiteral("Sąskaitų sąrašas"));
    // Cleared as soon as the file is written, so later tests do not inherit a folder that is
    // removed with this test.
    core::session().workFolder.clear();
    ASSERT_FALSE(file.isEmpty());
    EXPECT_TRUE(QFileInfo(file).fileName().startsWith("SASK"));
    testsupport::XlsxFile x(file);
    ASSERT_TRUE(x.error().isEmpty()) << x.error().toStdString();
    const testsupport::XlsxSheet &s = x.sheet(0);
    EXPECT_EQ(s.cell("A1").text, "Kodas");
    EXPECT_EQ(s.cell("C1").text, "Klasė");
    // The cell has to be text: stored as a number, 0101 would lose its leading zero.
    EXPECT_EQ(s.cell("A2").type, testsupport::XlsxCell::Text);
    EXPECT_EQ(s.cell("A2").text, "0101");
    EXPECT_EQ(s.cell("C2").text, "Turtas");
    // Row 4 is 5000, the third account by code after the heading row, and the one with Detali 1.
    EXPECT_EQ(s.cell("D4").text, "Suminė");
    EXPECT_EQ(s.cell("A5").text, "9000");
    // Row 5 is 9000. Its type 7 has no class name, so the cell must not hold text.
    EXPECT_NE(s.cell("C5").type, testsupport::XlsxCell::Text);
    EXPECT_TRUE(x.format(0, "A1").bold);
}

}  // namespace
