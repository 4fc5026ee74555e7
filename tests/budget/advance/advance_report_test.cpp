// The advance report without its window: numbering, the entry rules, the
// save in one transaction with its posting of operation 16 (figures worked
// by hand), the refusals that keep every edit, deletion and the expense
// items' dictionary.
#include "budget/advance/advance_report.h"
#include "budget/advance/expense_items.h"

#include "core/company_settings.h"
#include "core/dictionary/grid_edit_model.h"
#include "core/ledger/turnover_check.h"
#include "platform/db/db_types.h"
#include "budget/budget_test_print.h"
#include "support/company_fixture.h"
#include "support/other_station.h"
#include "support/scripted_answers.h"
#include "support/table_rows.h"

#include <gtest/gtest.h>

#include <algorithm>


namespace {

using budget::AdvanceReport;
using testsupport::FieldValues;

// Drives AdvanceReport through its public calls and checks the stored tables AvansAp1, AvansAp2,
// Buh1 and Buh2 afterwards. SetUp fills the dictionaries, sets the company settings and connects
// the report's questions to the scripted answers; most tests then call example() and save, with or
// without the approval tick. A second AdvanceReport on the same folder shows what was really
// stored, apart from what the first one holds in memory. The last two tests cover the expense
// items on the same data.
class AdvanceReportTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        // The settings are shared beyond this fixture, so they are copied here and put back in
        // TearDown; otherwise a closing date set by one test would reach the next. Clearing Uzdata
        // lets approval through by default.
        saved_ = core::companySettings();
        core::companySettings().company.Uzdata.clear();
        // The account for a person who has none of his own. It differs from person 12's 2440, so a
        // test can tell which of the two was taken.
        core::companySettings().purchaseAccounts[10] = QStringLiteral("2449");
        add("asmenys.db", {{"Kodas", 12}, {"Pava", "Jonaitis Jonas"}, {"AKodas", "38001010000"}, {"Bsask", "2440"}});
        add("asmenys.db", {{"Kodas", 14}, {"Pava", "Petraitė Ona"}, {"AKodas", "48001010000"}});
        add("avansisl.db", {{"Kodas", 1}, {"Tekstas", "Kelionės"}, {"Bsask", "6110"}});
        add("avansisl.db", {{"Kodas", 2}, {"Tekstas", "Nakvynė"}, {"Bsask", "6120"}});
        add("avansisl.db", {{"Kodas", 7}, {"Tekstas", "Kuras"}, {"Bsask", "6130"}});
        // The accounts approval may post to. 6999 is left out on purpose of this list, and a line
        // on it cannot be approved.
        for (const char *a : {"2440", "6110", "6120", "6130"}) add("SASK.DB", {{"BSASK", a}, {"SAPAV", a}});
        add("valiuta.db", {{"Kodas", 2}, {"Pavadinimas", "Doleris"}, {"Zenklas", "USD"}, {"Kursas", 1}});
        add("vkursas.db", {{"Kodas", 2}, {"Data", "2024.03.01"}, {"Kursas", 1.08}});  // USD for one euro
        report = std::make_unique<AdvanceReport>(dataFolder());
        report->answers = script.answering();
    }
    void TearDown() override {
        // The report goes first, before the settings are restored and the base fixture tears down
        // the folder it works on.
        report.reset();
        core::companySettings() = saved_;
        CompanyFixture::TearDown();
    }
    void add(const char *table, const FieldValues &values) {
        testsupport::InsertRow(dataFolder(), QString::fromLatin1(table), values);
    }
    // Every row of a table in its primary order, the fields joined by '|'.
    QStringList rows(const char *table, const QStringList &fields, bool sorted = false) {
        // Sorting is by the joined text, not by field values; it serves ledger lines, whose stored
        // order the tests do not fix.
        QStringList out = testsupport::FieldTexts(dataFolder(), QString::fromLatin1(table), fields);
        if (sorted) std::sort(out.begin(), out.end());
        return out;
    }
    // Enters a line in the order item, currency, amount and returns its index for further changes.
    // The checks are EXPECT because ASSERT can only be used in a function that returns void.
    int line(const QString &item, const QString &amount, const QString &currency = QString()) {
        const int i = report->appendLine();
        EXPECT_TRUE(report->setLineText(i, "IslKodas", item));
        if (!currency.isEmpty()) EXPECT_TRUE(report->setLineText(i, "Vkodas", currency));
        EXPECT_TRUE(report->setLineText(i, "Vsuma", amount));
        return i;
    }
    // Person 12 on 2440 in March 2024: 50.00 and 30.00 of item 1 (6110),
    // 100.00 USD of item 2 (6120) at 1.08 USD for one euro.
    void example() {
        // A failed ASSERT in here leaves only this function, not the test that called it, so the
        // calling test goes on with a partly filled report.
        report->NewReport();
        ASSERT_TRUE(report->setPerson("12"));
        ASSERT_TRUE(report->setDateFrom("2024.03.01"));
        ASSERT_TRUE(report->setDateTo("2024.03.31"));
        line("1", "50");
        line("1", "30");
        line("2", "100", "2");
    }

    core::CompanySettings saved_;
    testsupport::ScriptedAnswers script;
    std::unique_ptr<AdvanceReport> report;
};

TEST_F(AdvanceReportTest, ANewReportInAnEmptyTableIsNumberOne) {
    report->NewReport();
    EXPECT_EQ(report->header.Nr, 1);
    EXPECT_EQ(report->header.ApyskNr, "1");
    EXPECT_TRUE(report->changed);
    EXPECT_TRUE(report->isNew);
}

TEST_F(AdvanceReportTest, NumberingFollowsTheLastReport) {
    add("AvansAp1.db", {{"Nr", 4}, {"ApyskNr", "17"}});
    // The two numbers advance separately, each from the last stored report: Nr 4 gives 5 while
    // ApyskNr 17 gives 18.
    report->NewReport();
    EXPECT_EQ(report->header.Nr, 5);
    EXPECT_EQ(report->header.ApyskNr, "18");
    // A last report number that is no whole number: the report's Nr + 1.
    add("AvansAp1.db", {{"Nr", 9}, {"ApyskNr", "A-3"}});
    report->NewReport();
    EXPECT_EQ(report->header.Nr, 10);
    EXPECT_EQ(report->header.ApyskNr, "10");
}

TEST_F(AdvanceReportTest, ThePersonFillsNameCodeAndAccount) {
    report->NewReport();
    ASSERT_TRUE(report->setPerson("12"));
    EXPECT_EQ(report->header.Pavarde, "Jonaitis Jonas");
    EXPECT_EQ(report->personalCode, "38001010000");
    EXPECT_EQ(report->header.Bsask, "2440");
    // A person without an account of his own: the standard account 111;
    // an account already there stays.
    report->NewReport();
    // Person 14 has no Bsask, so 2449 is filled in. Choosing person 12 afterwards must not replace
    // it with 2440, because only an empty account is filled.
    ASSERT_TRUE(report->setPerson("14"));
    EXPECT_EQ(report->header.Bsask, "2449");
    ASSERT_TRUE(report->setPerson("12"));
    EXPECT_EQ(report->header.Bsask, "2449");
    // A code not in the employees: message 7 and the name cleared.
    EXPECT_FALSE(report->setPerson("99"));
    EXPECT_TRUE(report->header.Pavarde.isEmpty());
    EXPECT_TRUE(report->personalCode.isEmpty());
    ASSERT_FALSE(script.texts().isEmpty());
    EXPECT_EQ(script.texts().last(), QStringLiteral("Kodo 99 nėra žodynuose!"));
}

TEST_F(AdvanceReportTest, LineRules) {
    report->NewReport();
    ASSERT_TRUE(report->setDateFrom("2024.03.01"));
    // Nothing is remembered yet in a fresh report, so the first line takes its date from DataNuo.
    const int a = report->appendLine();
    EXPECT_EQ(report->lines[a].Data, "2024.03.01");  // the period's start
    // "007" finds item 7: its text and account.
    ASSERT_TRUE(report->setLineText(a, "IslKodas", "007"));
    EXPECT_EQ(report->lines[a].IslKodas, "007");
    EXPECT_EQ(report->lines[a].Tekstas, "Kuras");
    EXPECT_EQ(report->lines[a].Bsask, "6130");
    // An unknown item keeps what was typed by hand.
    const int b = report->appendLine();
    // Text and account are typed before the code, to show that a code with no match is accepted
    // and does not clear them.
    ASSERT_TRUE(report->setLineText(b, "Tekstas", "Taksi"));
    ASSERT_TRUE(report->setLineText(b, "Bsask", "6140"));
    ASSERT_TRUE(report->setLineText(b, "IslKodas", "55"));
    EXPECT_EQ(report->lines[b].Tekstas, "Taksi");
    EXPECT_EQ(report->lines[b].Bsask, "6140");
    // The base currency: rate 1 for 1 unit, Suma the amount to cents.
    ASSERT_TRUE(report->setLineText(b, "Vsuma", "12,345"));
    EXPECT_DOUBLE_EQ(report->lines[b].Vkursas, 1);
    EXPECT_EQ(report->lines[b].Vkiekis, 1);
    EXPECT_DOUBLE_EQ(report->lines[b].Suma, 12.35);
    // The remembered date, department, project and object go to a new line.
    ASSERT_TRUE(report->setLineText(b, "Data", "240305"));
    EXPECT_EQ(report->lines[b].Data, "2024.03.05");
    ASSERT_TRUE(report->setLineText(b, "Pkodas", "3"));
    ASSERT_TRUE(report->setLineText(b, "Projekt", "4"));
    const int c = report->appendLine();
    EXPECT_EQ(report->lines[c].Data, "2024.03.05");
    EXPECT_EQ(report->lines[c].Pkodas, 3);
    EXPECT_EQ(report->lines[c].Projekt, 4);
    // No object was entered on any line, so there is none to carry over and the field stays 0.
    EXPECT_EQ(report->lines[c].Objekt, 0);
    // Refused texts leave the line as it was.
    EXPECT_FALSE(report->setLineText(c, "Vsuma", "1a"));
    // Suma takes no typed value; it is worked out from the amount, the rate and the units.
    EXPECT_FALSE(report->setLineText(c, "Suma", "5"));
    // A rate quoted for 0 units counts one unit: 2 x 10.00 = 20.00.
    ASSERT_TRUE(report->setLineText(c, "Vsuma", "10"));
    ASSERT_TRUE(report->setLineText(c, "Vkursas", "2"));
    ASSERT_TRUE(report->setLineText(c, "Vkiekis", "0"));
    EXPECT_DOUBLE_EQ(report->lines[c].Suma, 20.0);
    // Line a never got an amount and adds nothing: 0 + 12.35 + 20.00 = 32.35.
    EXPECT_DOUBLE_EQ(report->linesTotal, 32.35);
}

// 100.00 USD at 1.08 USD for one euro: rate 1 / 1.08 = 0.925925... kept as
// 0.9259, 0.9259 x 100.00 = 92.59. Lines 50.00 + 30.00 + 92.59 = 172.59.
// Operation 16/1: credit 2440 172.59 (the three credit lines share their
// analytics), debit 6110 80.00, debit 6120 92.59.
TEST_F(AdvanceReportTest, ApprovingPostsOperation16) {
    example();
    EXPECT_DOUBLE_EQ(report->lines[2].Vkursas, 0.9259);
    EXPECT_EQ(report->lines[2].Vkiekis, 1);
    EXPECT_DOUBLE_EQ(report->lines[2].Suma, 92.59);
    EXPECT_DOUBLE_EQ(report->linesTotal, 172.59);
    report->setApproveBox(true);
    // On failure the message texts are printed, since they hold the reason for a refusal. Once
    // saved and posted, the report is closed: neither its lines nor its approval tick can be
    // changed.
    ASSERT_TRUE(report->SaveReport()) << script.texts().join("\n").toStdString();
    EXPECT_FALSE(report->changed);
    EXPECT_FALSE(report->editable);
    EXPECT_FALSE(report->approveBoxEnabled);
    EXPECT_EQ(rows("AvansAp1.db", {"Nr", "ApyskNr", "DataNuo", "DataIki", "matats", "Pavarde", "bsask", "Suma", "patvirt"}),
              QStringList{"1|1|2024.03.01|2024.03.31|12|Jonaitis Jonas|2440|172.59|True"});
    EXPECT_EQ(rows("AvansAp2.db", {"Nr", "IslKodas", "Data", "Tekstas", "Vkodas", "Vsuma", "Vkursas", "Vkiekis", "Suma", "Bsask"}),
              (QStringList{"1|1|2024.03.01|Kelionės|0|50|1|1|50|6110", "1|1|2024.03.01|Kelionės|0|30|1|1|30|6110",
                           "1|2|2024.03.01|Nakvynė|2|100|0.9259|1|92.59|6120"}));
    // Both dates of the operation come from DataIki, the comment joins the person's code and name,
    // and the document is the report's own number.
    EXPECT_EQ(rows("Buh1.db", {"Dtip", "Dnum", "Odata", "Rdata", "Koment", "Dokumentas"}),
              QStringList{"16|1|2024.03.31|2024.03.31|12  Jonaitis Jonas|1"});
    // Sapoz 1 marks the debit lines and 2 the credit ones. The two lines of 6110 merge, 50 + 30 =
    // 80, and 80 + 92.59 equals the credit of 172.59.
    EXPECT_EQ(rows("Buh2.db", {"Dtip", "Dnum", "Sapoz", "Bsask", "Suma", "Pkodas", "Projekt", "Objekt"}, true),
              (QStringList{"16|1|1|6110|80|||", "16|1|1|6120|92.59|||", "16|1|2|2440|172.59|||"}));
    // Posting also moves the accounts' turnovers; an empty result means that they agree with the
    // ledger lines.
    EXPECT_TRUE(core::CompareTurnoversWithLines(dataFolder()).isEmpty());
    // Shown again: approved, read-only, the same lines.
    AdvanceReport again(dataFolder());
    ASSERT_TRUE(again.ShowReport(1));
    EXPECT_TRUE(again.approveBox);
    EXPECT_TRUE(again.readOnly());
    EXPECT_EQ(again.lines.size(), 3);
    EXPECT_EQ(again.personalCode, "38001010000");
    EXPECT_FALSE(again.setLineText(0, "Vsuma", "1"));
}

TEST_F(AdvanceReportTest, EqualAnalyticsMergeAndDepartmentsSplit) {
    report->NewReport();
    ASSERT_TRUE(report->setPerson("12"));
    ASSERT_TRUE(report->setDateTo("2024.03.31"));
    line("1", "10");
    line("1", "15");
    const int c = line("1", "5");
    // Only this line gets a department, so it differs from the other two in its analytics though
    // the account is the same.
    ASSERT_TRUE(report->setLineText(c, "Pkodas", "2"));
    report->setApproveBox(true);
    ASSERT_TRUE(report->SaveReport());
    // Both sides split alike: 10 + 15 = 25 without a department and 5 with department 2, on the
    // debit and on the credit, 30 each.
    EXPECT_EQ(rows("Buh2.db", {"Sapoz", "Bsask", "Suma", "Pkodas"}, true),
              (QStringList{"1|6110|25|", "1|6110|5|2", "2|2440|25|", "2|2440|5|2"}));
    EXPECT_TRUE(core::CompareTurnoversWithLines(dataFolder()).isEmpty());
}

TEST_F(AdvanceReportTest, TheClosingDate) {
    struct Case {
        const char *closed;
        bool saved;
    };
    // The operation would be dated 2024.03.31. A closing date one day later refuses it, while a
    // closing date equal to it lets it through, so only earlier dates count as closed.
    for (const Case &k : {Case{"2024.04.01", false}, Case{"2024.03.31", true}}) {
        SCOPED_TRACE(k.closed);
        core::companySettings().company.Uzdata = QString::fromLatin1(k.closed);
        // The first pass fills the report. After the refusal it is still new and editable, so the
        // second pass saves the very same edits instead of entering them again.
        if (!report->editable || !report->isNew) example();
        report->setApproveBox(true);
        EXPECT_EQ(report->SaveReport(), k.saved);
        if (!k.saved) {
            EXPECT_EQ(script.texts().last(), QStringLiteral("Operacijų žurnalas uždarytas iki: 2024.04.01"));
            EXPECT_TRUE(report->changed);
            EXPECT_EQ(report->lines.size(), 3);
            EXPECT_TRUE(rows("AvansAp1.db", {"Nr"}).isEmpty());
            EXPECT_TRUE(rows("Buh1.db", {"Dnum"}).isEmpty());
        } else {
            EXPECT_EQ(rows("Buh1.db", {"Dnum"}), QStringList{"1"});
        }
    }
    // Unticked, the closed period does not stop the save.
    example();
    EXPECT_TRUE(report->SaveReport());
    // The second example() is numbered after the stored report and gets Nr 2; it was saved without
    // the tick.
    EXPECT_EQ(rows("AvansAp1.db", {"Nr", "patvirt"}), (QStringList{"1|True", "2|False"}));
}

TEST_F(AdvanceReportTest, AnUnknownAccountSavesUnapproved) {
    example();
    // Index 1 is the line of 30.00. One bad account is enough to hold back the whole posting.
    ASSERT_TRUE(report->setLineText(1, "Bsask", "6999"));
    report->setApproveBox(true);
    // The save itself succeeds: the header and all three lines are stored, but the tick is taken
    // off, nothing is posted and the report stays open for correction.
    ASSERT_TRUE(report->SaveReport());
    EXPECT_TRUE(script.texts().contains(QStringLiteral("Sąskaitos 6999 nėra žodynuose!")));
    EXPECT_FALSE(report->approveBox);
    EXPECT_TRUE(report->editable);
    EXPECT_EQ(rows("AvansAp1.db", {"Nr", "patvirt"}), QStringList{"1|False"});
    EXPECT_EQ(rows("AvansAp2.db", {"Nr"}).size(), 3);
    EXPECT_TRUE(rows("Buh1.db", {"Dnum"}).isEmpty());
}

TEST_F(AdvanceReportTest, AnEngineErrorKeepsTheEdits) {
    example();
    report->setApproveBox(true);
    // The function passed in throws during the save. SaveReport has to catch the error, show a
    // message and return false, with no row left in any of the tables.
    EXPECT_FALSE(report->SaveReport([] { throw db::DbError(db::ErrorCode::RecordLocked, QStringLiteral("Įrašas užblokuotas")); }));
    EXPECT_FALSE(script.texts().isEmpty());
    EXPECT_TRUE(report->changed);
    EXPECT_TRUE(report->isNew);
    EXPECT_TRUE(report->editable);
    EXPECT_EQ(report->lines.size(), 3);
    for (const char *t : {"AvansAp1.db", "AvansAp2.db", "Buh1.db", "Buh2.db"}) EXPECT_TRUE(rows(t, {"Nr"}).isEmpty()) << t;
    // The same edits save on the next try.
    ASSERT_TRUE(report->SaveReport());
    EXPECT_EQ(rows("Buh1.db", {"Dnum"}), QStringList{"1"});
}

// The person deleted by another station after the checks looked him up,
// while the save waits to begin its write: the write looks him up again,
// stores nothing, says what his field says and keeps the edits.
TEST_F(AdvanceReportTest, APersonAnotherStationDeletesAfterTheChecksIsRefusedByTheWrite) {
    example();
    report->setApproveBox(true);
    testsupport::OtherStation other(dataFolder());
    ASSERT_TRUE(other.writeWhenWaitedFor("DELETE FROM asmenys WHERE Kodas = 12"));
    // Messages met so far are dropped, so that the comparison below covers this save alone and
    // proves there was exactly one.
    script.met.clear();
    EXPECT_FALSE(report->SaveReport());
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("Kodo 12 nėra žodynuose!")});
    // Proves that the deletion was committed during the wait; without it the refusal could have
    // come from the earlier checks and the test would show nothing.
    EXPECT_EQ(other.committedOnWait(), 1);
    // The refusal names the field at fault, the person, as well as giving the message.
    EXPECT_EQ(report->refusedCode.field, QStringLiteral("matats"));
    for (const char *t : {"AvansAp1.db", "AvansAp2.db", "Buh1.db", "Buh2.db"}) EXPECT_TRUE(rows(t, {"Nr"}).isEmpty()) << t;
    EXPECT_TRUE(report->changed);
    EXPECT_TRUE(report->isNew);
    EXPECT_EQ(report->lines.size(), 3);
}

TEST_F(AdvanceReportTest, ANumberTakenMeanwhileGivesTheNext) {
    example();
    // NewReport only proposed number 1 and stored nothing, so another row can take it first. The
    // save then moves to 2, and the three lines must carry the new number as well.
    add("AvansAp1.db", {{"Nr", 1}, {"ApyskNr", "1"}});  // another station
    ASSERT_TRUE(report->SaveReport());
    EXPECT_EQ(report->header.Nr, 2);
    EXPECT_EQ(rows("AvansAp2.db", {"Nr"}), (QStringList{"2", "2", "2"}));
}

TEST_F(AdvanceReportTest, TickedWithoutLinesPostsNothingAndStaysOpen) {
    report->NewReport();
    ASSERT_TRUE(report->setPerson("12"));
    report->setApproveBox(true);
    ASSERT_TRUE(report->SaveReport());
    // The approval is stored although there is nothing to post. What keeps the report open is the
    // missing operation, not the flag.
    EXPECT_EQ(rows("AvansAp1.db", {"Nr", "patvirt"}), QStringList{"1|True"});
    EXPECT_TRUE(rows("Buh1.db", {"Dnum"}).isEmpty());
    EXPECT_TRUE(report->approveBoxEnabled);
    // Lines added later and saved approved post it then.
    AdvanceReport again(dataFolder());
    again.answers = script.answering();
    ASSERT_TRUE(again.ShowReport(1));
    EXPECT_TRUE(again.approveBoxEnabled);
    EXPECT_TRUE(again.editable);
    const int i = again.appendLine();
    ASSERT_TRUE(again.setLineText(i, "IslKodas", "1"));
    ASSERT_TRUE(again.setLineText(i, "Vsuma", "40"));
    // The tick is not set again: it was read back with the report, and the first line is enough
    // for this save to post 40 on both sides.
    ASSERT_TRUE(again.SaveReport());
    EXPECT_EQ(rows("Buh2.db", {"Sapoz", "Bsask", "Suma"}, true), (QStringList{"1|6110|40", "2|2440|40"}));
}

TEST_F(AdvanceReportTest, EditedLinesAreRewrittenAndDeletedOnes) {
    example();
    ASSERT_TRUE(report->SaveReport());
    AdvanceReport again(dataFolder());
    again.answers = script.answering();
    ASSERT_TRUE(again.ShowReport(1));
    ASSERT_EQ(again.lines.size(), 3);
    script.answers = {core::Answer::Yes};
    // Deleting asks first, hence the scripted Yes. The lines then move up, so index 0 is now the
    // former 30.00 line.
    ASSERT_TRUE(again.deleteLine(0));
    ASSERT_TRUE(again.setLineText(0, "Vsuma", "35"));
    ASSERT_TRUE(again.SaveReport());
    EXPECT_EQ(rows("AvansAp2.db", {"IslKodas", "Suma"}), (QStringList{"1|35", "2|92.59"}));
    // The header's sum follows the lines left: 35.00 + 92.59 = 127.59.
    EXPECT_EQ(rows("AvansAp1.db", {"Suma"}), QStringList{"127.59"});
}

TEST_F(AdvanceReportTest, NoDropsTheLineEditsOfAStoredReport) {
    example();
    ASSERT_TRUE(report->SaveReport());
    script.answers = {core::Answer::Yes};
    ASSERT_TRUE(report->deleteLine(1));
    report->appendLine();
    script.answers = {core::Answer::No};
    // No returns true, so the caller may go on, and the lines are again those stored. Cancel
    // further down returns false, and the caller must stay.
    EXPECT_TRUE(report->AskSaveChanges());
    EXPECT_EQ(report->lines.size(), 3);
    EXPECT_FALSE(report->changed);
    // "Atsisakyti" stays with the edits.
    report->appendLine();
    script.answers = {core::Answer::Cancel};
    EXPECT_FALSE(report->AskSaveChanges());
    EXPECT_EQ(report->lines.size(), 4);
}

TEST_F(AdvanceReportTest, NaujasSavesAChangedReportWithoutAsking) {
    example();
    const int asked = int(script.met.size());
    ASSERT_TRUE(report->Nforma());
    // No question or message may be added by the call. Nforma stores the report and starts the
    // next one in a single step.
    EXPECT_EQ(int(script.met.size()), asked);
    EXPECT_EQ(rows("AvansAp1.db", {"Nr"}), QStringList{"1"});
    EXPECT_EQ(report->header.Nr, 2);
    EXPECT_EQ(report->header.ApyskNr, "2");
}

TEST_F(AdvanceReportTest, DeletingAReportTakesItsLines) {
    example();
    ASSERT_TRUE(report->SaveReport());
    report->NewReport();
    ASSERT_TRUE(report->setPerson("14"));
    line("1", "5");
    ASSERT_TRUE(report->SaveReport());
    ASSERT_TRUE(report->ShowReport(1));
    EXPECT_TRUE(report->atFirst());
    EXPECT_FALSE(report->atLast());
    bool close = false;
    script.answers = {core::Answer::No};
    // A No leaves both reports in place and the call returns false.
    EXPECT_FALSE(report->Pasalinti(&close));
    EXPECT_EQ(rows("AvansAp1.db", {"Nr"}).size(), 2);
    script.answers = {core::Answer::Yes};
    ASSERT_TRUE(report->Pasalinti(&close));
    // Another report remains to be shown, so the window need not close; the flag turns true only
    // when the last report is deleted.
    EXPECT_FALSE(close);
    EXPECT_EQ(report->header.Nr, 2);  // the next one shown
    EXPECT_EQ(rows("AvansAp1.db", {"Nr"}), QStringList{"2"});
    EXPECT_EQ(rows("AvansAp2.db", {"Nr"}), QStringList{"2"});
    script.answers = {core::Answer::Yes};
    ASSERT_TRUE(report->Pasalinti(&close));
    EXPECT_TRUE(close);
    EXPECT_TRUE(rows("AvansAp1.db", {"Nr"}).isEmpty());
}

TEST_F(AdvanceReportTest, AnApprovedReportIsNotDeleted) {
    example();
    report->setApproveBox(true);
    ASSERT_TRUE(report->SaveReport());
    bool close = false;
    // Yes is prepared, so the refusal can come only from the approval and not from the answer.
    script.answers = {core::Answer::Yes};
    EXPECT_FALSE(report->Pasalinti(&close));
    EXPECT_EQ(rows("AvansAp1.db", {"Nr"}), QStringList{"1"});
}

TEST_F(AdvanceReportTest, MovesThroughTheReports) {
    // The numbers have gaps, so a move has to look for the nearest stored report rather than add
    // or subtract one. At either end it returns false.
    for (int nr : {2, 5, 9}) add("AvansAp1.db", {{"Nr", nr}, {"ApyskNr", QString::number(nr)}});
    ASSERT_TRUE(report->ShowReport(5));
    ASSERT_TRUE(report->move(budget::ReportMove::Next));
    EXPECT_EQ(report->header.Nr, 9);
    EXPECT_FALSE(report->move(budget::ReportMove::Next));
    ASSERT_TRUE(report->move(budget::ReportMove::First));
    EXPECT_EQ(report->header.Nr, 2);
    EXPECT_FALSE(report->move(budget::ReportMove::Prior));
    ASSERT_TRUE(report->move(budget::ReportMove::Last));
    ASSERT_TRUE(report->move(budget::ReportMove::Prior));
    EXPECT_EQ(report->header.Nr, 5);
}

// ---------------------------------------------------------------- items

TEST_F(AdvanceReportTest, ItemsFoundByTheirNumber) {
    struct Case {
        const char *typed;
        bool found;
    };
    // The typed text is compared as a number, so leading zeros and blanks around it do not matter;
    // text that is no whole number finds nothing, and neither does an empty one.
    for (const Case &k : {Case{"7", true}, Case{"007", true}, Case{" 7 ", true}, Case{"8", false}, Case{"7a", false},
                          Case{"", false}}) {
        SCOPED_TRACE(k.typed);
        const auto item = budget::findAdvanceExpenseItem(dataFolder(), QString::fromLatin1(k.typed));
        EXPECT_EQ(item.has_value(), k.found);
        if (item) EXPECT_EQ(item->Bsask, "6130");
    }
}

TEST_F(AdvanceReportTest, ARepeatedItemCodeKeepsEveryEdit) {
    budget::AdvanceExpenseItems items(dataFolder());
    items.answers = script.answering();
    core::GridEditModel &g = items.grid();
    ASSERT_EQ(g.rowCount(), 3);
    // Column 0 is the code and column 1 the text. This valid edit goes along with the repeated
    // code below, to show that the refusal holds back the whole dictionary and not just the faulty
    // row.
    ASSERT_TRUE(g.setText(0, 1, QStringLiteral("Kelionės išlaidos")));
    ASSERT_TRUE(g.insertRows(g.rowCount(), 1));
    ASSERT_TRUE(g.setText(3, 0, QStringLiteral("2")));
    ASSERT_TRUE(g.setText(3, 1, QStringLiteral("Dar kartą")));
    EXPECT_FALSE(items.Uzrasyti());
    EXPECT_EQ(script.texts().last(), QStringLiteral("Nepavyko išsaugoti. Yra pasikartojančių kodų."));
    EXPECT_TRUE(g.isModified());
    EXPECT_EQ(rows("avansisl.db", {"Kodas", "Tekstas"}), (QStringList{"1|Kelionės", "2|Nakvynė", "7|Kuras"}));
    // Corrected, all of it is written.
    ASSERT_TRUE(g.setText(3, 0, QStringLiteral("3")));
    ASSERT_TRUE(items.Uzrasyti());
    EXPECT_EQ(rows("avansisl.db", {"Kodas", "Tekstas"}),
              (QStringList{"1|Kelionės išlaidos", "2|Nakvynė", "3|Dar kartą", "7|Kuras"}));
    // Closing after an edit asks 9: "Atsisakyti" keeps the edit, "Ne" drops it.
    ASSERT_TRUE(g.setText(0, 1, QStringLiteral("X")));
    script.answers = {core::Answer::Cancel};
    EXPECT_FALSE(items.AskSaveChanges());
    EXPECT_EQ(script.texts().last(), QStringLiteral("Žodynas buvo pakeistas. Ar išsaugoti pakeitimus?"));
    EXPECT_TRUE(g.isModified());
    script.answers = {core::Answer::No};
    EXPECT_TRUE(items.AskSaveChanges());
    // The table still has the text saved earlier, so the dropped "X" never reached it.
    EXPECT_EQ(rows("avansisl.db", {"Tekstas"}).first(), "Kelionės išlaidos");
    // Deleting asks 7 and writes at once.
    script.answers = {core::Answer::Yes};
    // Row 0 is item 1. No Uzrasyti follows, yet the row is already gone from the table.
    ASSERT_TRUE(items.Pasalinti(0));
    EXPECT_EQ(rows("avansisl.db", {"Kodas"}), (QStringList{"2", "3", "7"}));
}

}  // namespace
