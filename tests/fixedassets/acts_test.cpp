// The acts: lines filled from the cards, the save with its number, the
// write-off act's operation, the sale act's totals, the acceptance-transfer
// act, the picker's candidates and the mass transfers.
#include "fa_fixture.h"

#include "core/asks.h"
#include "core/company_settings.h"
#include "core/ledger/ledger_posting.h"
#include "fixedassets/acts/act_model.h"
#include "fixedassets/acts/act_print.h"
#include "fixedassets/acts/handover_act.h"
#include "fixedassets/acts/inventory_picker.h"
#include "fixedassets/acts/mass_transfer.h"
#include "fixedassets/acts/move_act.h"
#include "fixedassets/depreciation_run.h"
#include "fixedassets/routines.h"
#include "platform/excel/workbook.h"
#include "support/other_station.h"
#include "support/query_plan_check.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace fixedassets;
namespace AM = ddf::AMORT;

namespace {

// The company of the worked example: three classes, a card written off after
// five months' depreciation and one written off before any.
class Acts : public fatest::Fixture {
protected:
    // The base fixture is set up first, since the helpers below write into the data folder it
    // provides. The two cards are chosen so that one act covers both ways a line gets its
    // depreciation: from monthly rows (101) and from the card's own opening amount (102).
    void SetUp() override {
        Fixture::SetUp();
        // The last three arguments are the asset, depreciation and expense accounts. K1 and K2
        // share depreciation account 1219 while K3 has 1229; the posting tests rely on this to
        // tell merged debit lines from separate ones.
        assetClass("K1", "Įrenginiai", "1203", "1219", "6113");
        assetClass("K2", "Baldai", "1204", "1219", "6114");
        assetClass("K3", "Transportas", "1205", "1229", "6115");
        insert(ddf::asmenys::table_, {{ddf::asmenys::Kodas, 1}, {ddf::asmenys::Pava, "Jonaitis, Jonas"}, {ddf::asmenys::Pareig, "Direktorius"}});
        insert(ddf::asmenys::table_, {{ddf::asmenys::Kodas, 2}, {ddf::asmenys::Pava, "Petraitė, Ona"}, {ddf::asmenys::Pareig, "Buhalterė"}});
        insert(ddf::Padal::table_, {{ddf::Padal::Kodas, 1}, {ddf::Padal::Pava, "Gamyba"}});
        insert(ddf::Padal::table_, {{ddf::Padal::Kodas, 2}, {ddf::Padal::Pava, "Sandėlis"}});
        card("101", {{AM::Klase, "K1"}, {AM::PradVerte, 1200.0}, {AM::AmNorma, 10.0}, {AM::PirkData, "2024.01.15"},
                     {AM::EksplData, "2024.01.15"}, {AM::KortData, "2024.01.15"}, {AM::Stovis, 3},
                     {AM::NursData, "2024.06.20"}, {AM::Priezastis, 1}});
        // The change of 120 raises the value an act shows for card 101 from 1200 to 1320. The
        // card's own PradVerte stays 1200, so an act that read the card alone would fail the
        // expectations.
        valueChange("101", 1, "2024.03.10", 120);
        // Five monthly rows, 2024.02 to 2024.06, each with its month's amount and the running
        // total: 10, 20, 31, 42, 53. The unequal amounts make every total distinct, so a test can
        // tell from the figure which month's row was read.
        const double amounts[] = {10, 10, 11, 11, 11};
        double total = 0;
        for (int m = 0; m < 5; ++m) {
            total += amounts[m];
            // The month is padded to two digits because periods are stored and compared as text: m
            // = 0 gives 2024.02.
            element("101", QStringLiteral("2024.%1").arg(m + 2, 2, 10, QLatin1Char('0')), amounts[m], total);
        }
        // Card 102 gets no monthly rows, so its accumulated depreciation has to come from
        // PradNusdv, 300, leaving 500 of its 800.
        card("102", {{AM::Klase, "K2"}, {AM::PradVerte, 800.0}, {AM::PradNusdv, 300.0}, {AM::PirkData, "2024.06.01"},
                     {AM::EksplData, "2024.06.01"}, {AM::Stovis, 3}, {AM::NursData, "2024.06.25"}});
        insert(ddf::NurasPrz::table_, {{ddf::NurasPrz::NurasPrzID, 1}, {ddf::NurasPrz::pavadinimas, "Sugedo"}});
    }
    // Builds a write-off act in memory with one line per card and does not save it; tests that
    // need stored rows call save or PostOperation themselves. The credited residual account pair
    // is completed by 640, which the expected operations debit with the residual value.
    ActModel writeOffAct(const QStringList &cards) {
        ActModel act(dataFolder(), ActKind::WriteOff, "640");
        act.startNew();
        // The act date and the approval date are in different months on purpose: the operation's
        // lines and the monthly turnovers must follow the approval date, 2024.07.01, not the act
        // date.
        act.setHeader("Data", "2024.06.30");
        act.setHeader("TvirtData", "2024.07.01");
        // A non-fatal check is needed here, because the ASSERT macros return without a value and
        // do not compile in a function that returns an act.
        for (const QString &n : cards) EXPECT_TRUE(act.fillLineFromCard(act.addLine(), n)) << n.toStdString();
        return act;
    }
    // Flattens each line to position, number, value, depreciation and residual. Amounts are
    // rounded to two decimals, so a difference below half a cent does not show here; tests that
    // care compare the doubles directly.
    QStringList lineRows(const ActModel &act) {
        QStringList out;
        for (int i = 0; i < act.lineCount(); ++i)
            out << QStringLiteral("%1|%2|%3|%4|%5").arg(act.lineValue(i, "Pos").toString(), act.lineValue(i, "InvNr").toString())
                       .arg(act.lineValue(i, "PradVerte").toDouble(), 0, 'f', 2)
                       .arg(act.lineValue(i, "NusdvSuma").toDouble(), 0, 'f', 2)
                       .arg(act.lineValue(i, "LikvVerte").toDouble(), 0, 'f', 2);
        return out;
    }
    // Reads the ledger lines of one operation of type 13, the type a write-off act posts. Sapoz 2
    // is a credit and 1 a debit. Accounts sort as text, so 1219 comes before 640 in the expected
    // lists.
    QStringList operationLines(int dnum) {
        return rows(ddf::buh2::table_, "Sapoz, Bsask, Tekstas, Suma, Rdata",
                    QStringLiteral("WHERE Dtip = 13 AND Dnum = %1 ORDER BY Bsask, Sapoz").arg(dnum));
    }
    // Collects each message shown to the user in told instead of opening a window. The list is not
    // emptied between calls, so a test that checks several refusals clears it before each one.
    core::Answers answers() {
        core::Answers a;
        a.tell = [this](const core::Ask &m) { told << m.shownText(); };
        return a;
    }
    QStringList told;
};

TEST_F(Acts, WriteOffLinesAndOperationOfTheWorkedExample) {
    ActModel act = writeOffAct({"101", "102"});
    // Card 101: 1200 + 120 = 1320, less the last running total 53, leaves 1267. Card 102: 800 less
    // its opening 300 leaves 500.
    EXPECT_EQ(lineRows(act), (QStringList{"1|101|1320.00|53.00|1267.00", "2|102|800.00|300.00|500.00"}));
    EXPECT_EQ(act.lineValue(0, "LikvData").toString(), "2024.06.20");
    EXPECT_EQ(act.reasonName(act.lineValue(0, "Priezastis")), "Sugedo");
    const std::array<double, 3> t = act.totals();
    // The totals come in the order value, depreciation, residual: 1320 + 800 = 2120, 53 + 300 =
    // 353 and 1267 + 500 = 1767. The text form is right-aligned to ten characters, hence the three
    // leading spaces.
    EXPECT_EQ(ActTotalText(t[0]), "   2120.00");
    EXPECT_DOUBLE_EQ(t[1], 353.00);
    EXPECT_DOUBLE_EQ(t[2], 1767.00);

    // Created before the posting so that the posting's own queries run while the check is in
    // place.
    testsupport::QueryPlanCheck plans(dataFolder(), {"klases"});
    QString error;
    // The act has not been saved at this point; posting stores the act and its lines as well as
    // the operation, which the row checks further down confirm.
    ASSERT_TRUE(act.PostOperation(answers(), &error)) << error.toStdString() << told.join(',').toStdString();
    EXPECT_THAT(plans.violations(), testing::IsEmpty());
    EXPECT_EQ(act.number(), 1);
    EXPECT_EQ(act.header("DTip").toInt(), 13);
    const int dnum = act.header("DNum").toInt();
    EXPECT_EQ(dnum, 1);
    // Credits of 1320 + 800 equal debits of 353 + 1767, both 2120. Each credit line names its
    // depreciation account as the counterpart, while the debit lines leave that column empty.
    EXPECT_EQ(operationLines(dnum), (QStringList{"2|1203|1219|1320.00|2024.07.01", "2|1204|1219|800.00|2024.07.01",
                                                 "1|1219||353.00|2024.07.01", "1|640||1767.00|2024.07.01"}));
    // The header keeps both dates: Odata is the act date and Rdata the approval date, which is
    // also the one quoted in the comment text.
    EXPECT_EQ(rows(ddf::Buh1::table_, "Odata, Rdata, Koment", "WHERE Dtip = 13"),
              QStringList{"2024.06.30|2024.07.01|Ilg. turto nurašymo aktas Nr. 1 (2024.07.01)"});
    // The monthly turnovers moved by the same amounts.
    EXPECT_EQ(rows(ddf::dkapm::table_, "Bsask, Dsuma, Ksuma", "WHERE Data = '2024.07' ORDER BY Bsask"),
              (QStringList{"1203|0.00|1320.00", "1204|0.00|800.00", "1219|353.00|0.00", "640|1767.00|0.00"}));
    expectTurnoversAgree();
    // The act and its lines are stored with the link.
    EXPECT_EQ(rows(ddf::NURASAKT::table_, "ID, DTip, DNum"), QStringList{"1|13|1"});
    EXPECT_EQ(count(ddf::NADetalz::table_), 2);

    // "Pašalinti operaciją" takes it out and clears the link; the act posts anew.
    ASSERT_TRUE(act.RemoveOperation(answers(), &error)) << error.toStdString();
    EXPECT_FALSE(act.hasOperation());
    EXPECT_EQ(count(ddf::buh2::table_), 0);
    // The act's row survives the removal with both link columns null, which is what allows the
    // same act to be posted again below.
    EXPECT_EQ(rows(ddf::NURASAKT::table_, "ID, DTip, DNum"), QStringList{"1||"});
    expectTurnoversAgree();
    ASSERT_TRUE(act.PostOperation(answers(), &error));
    EXPECT_EQ(act.header("DNum").toInt(), 1);  // the greatest remaining + 1
    EXPECT_EQ(operationLines(1).size(), 4);
}

TEST_F(Acts, ALineFilledBeforeTheLastRunKeepsItsFigures) {
    // June's row is not there yet when the line is filled.
    db::Query q(dataFolder());
    // Without June's row the latest running total for card 101 is 42, the sum of 10, 10, 11 and
    // 11.
    q.exec(QStringLiteral("DELETE FROM %1 WHERE SkaicData = '2024.06'").arg(db::Folder::sqlName(dataFolder(), "ELEMENT.DB")));
    ActModel act = writeOffAct({"101"});
    ASSERT_TRUE(act.save());
    // June's row arrives after the act was saved. A line recomputed on loading would now show 53.
    element("101", "2024.06", 11, 53);
    // A fresh model is loaded so that the figures come from the stored lines and not from memory:
    // 42 stays, and the residual is 1320 - 42 = 1278.
    ActModel again(dataFolder(), ActKind::WriteOff);
    ASSERT_TRUE(again.load(1));
    EXPECT_EQ(lineRows(again), QStringList{"1|101|1320.00|42.00|1278.00"});
}

TEST_F(Acts, PostingEdgeCases) {
    // Card 103 shares class K1 with card 101 and has no depreciation, 104 brings the separate
    // account pair 1205 and 1229, and 105 has no class at all.
    card("103", {{AM::Klase, "K1"}, {AM::PradVerte, 100.0}, {AM::Stovis, 3}, {AM::NursData, "2024.06.01"}});
    card("104", {{AM::Klase, "K3"}, {AM::PradVerte, 200.0}, {AM::Stovis, 3}, {AM::NursData, "2024.06.01"}});
    card("105", {{AM::PradVerte, 50.0}, {AM::Stovis, 3}, {AM::NursData, "2024.06.01"}});
    // The cases run one after another on the same data, so acts and operations pile up. Card 101
    // is therefore posted in more than one act, which the posting does not refuse.
    const struct {
        const char *name;
        QStringList cards;
        QStringList lines;  // empty: refused
    } cases[] = {
        // Two lines of one class: one credit line per asset account and depreciation pair.
        {"same class", {"101", "103"}, {"2|1203|1219|1420.00", "1|1219||53.00", "1|640||1367.00"}},
        // Two classes sharing the depreciation account share the debit line.
        {"shared 1219", {"101", "102"}, {"2|1203|1219|1320.00", "2|1204|1219|800.00", "1|1219||353.00", "1|640||1767.00"}},
        {"another class", {"103", "104"}, {"2|1203|1219|100.00", "2|1205|1229|200.00", "1|1219||0.00", "1|1229||0.00", "1|640||300.00"}},
        {"no lines", {}, {}},
        {"no class", {"101", "105"}, {}},
    };
    int posted = 0;
    for (const auto &c : cases) {
        told.clear();
        ActModel act = writeOffAct(c.cards);
        const bool ok = act.PostOperation(answers());
        // The refused case is picked by its name because an empty list of lines does not identify
        // it: the act without lines also expects none, yet its posting succeeds.
        if (qstrcmp(c.name, "no class") == 0) {
            EXPECT_FALSE(ok);
            EXPECT_EQ(told, QStringList{"Kortelėms nenurodyta buhalterinė klasė: 105"});
            EXPECT_TRUE(act.isNew()) << "nothing written";
            continue;
        }
        ASSERT_TRUE(ok) << c.name;
        ++posted;
        QStringList got;
        // Keeps the first four fields and drops the date, which is the same approval date for
        // every case.
        for (const QString &l : operationLines(act.header("DNum").toInt())) got << l.section(u'|', 0, 3);
        EXPECT_EQ(got, c.lines) << c.name;
    }
    // Each successful posting leaves one header, including the act without lines, so four headers
    // are expected while the refused case adds none.
    EXPECT_EQ(rows(ddf::Buh1::table_, "COUNT(*)", "WHERE Dtip = 13"), QStringList{QString::number(posted)});
    expectTurnoversAgree();
}

TEST_F(Acts, PostingRefusalsWriteNothing) {
    // A card deleted since the line was filled.
    ActModel gone = writeOffAct({"101", "102"});
    // This act is saved before the card is deleted, so its row is the one that the later check of
    // the act table finds, still without a link.
    ASSERT_TRUE(gone.save());
    db::Query q(dataFolder());
    q.exec(QStringLiteral("DELETE FROM %1 WHERE InvNr = '102'").arg(db::Folder::sqlName(dataFolder(), "AMORT.DB")));
    EXPECT_FALSE(gone.PostOperation(answers()));
    EXPECT_THAT(told.join(",").toStdString(), testing::HasSubstr("102"));
    // No approval date.
    told.clear();
    // This act and the closed one below are not saved first. Their refusals must also leave the
    // act itself unstored, so the act table keeps a single row.
    ActModel noDate = writeOffAct({"101"});
    noDate.setHeader("TvirtData", QVariant());
    EXPECT_FALSE(noDate.PostOperation(answers()));
    EXPECT_EQ(told, QStringList{"Negalite sukurti įrašo į DK-\rnenurodyta \"Tvirtinimo data\"."});
    // A journal closed after the act date: catalogue message 1.
    told.clear();
    // The settings object is shared and changed in place. The closing date lies after the act date
    // 2024.06.30 and equals the approval date.
    core::companySettings().company.Uzdata = "2024.07.01";
    ActModel closed = writeOffAct({"101"});
    EXPECT_FALSE(closed.PostOperation(answers()));
    ASSERT_EQ(told.size(), 1);
    EXPECT_THAT(told.first().toStdString(), testing::HasSubstr("2024.07.01"));
    EXPECT_EQ(count(ddf::Buh1::table_), 0);
    EXPECT_EQ(count(ddf::buh2::table_), 0);
    // One unlinked row proves both points: the saved act got no operation, and the two unsaved
    // acts were not written by their failed postings.
    EXPECT_EQ(rows(ddf::NURASAKT::table_, "ID, DTip"), QStringList{"1|"});
    // Removing an operation of a closed period is refused the same way.
    core::companySettings().company.Uzdata.clear();
    // The period has to be open for this posting to succeed; it is closed again afterwards so that
    // the removal alone meets the closed journal.
    ActModel posted = writeOffAct({"101"});
    ASSERT_TRUE(posted.PostOperation(answers()));
    core::companySettings().company.Uzdata = "2024.07.01";
    told.clear();
    EXPECT_FALSE(posted.RemoveOperation(answers()));
    EXPECT_EQ(told.size(), 1);
    EXPECT_TRUE(posted.hasOperation());
    EXPECT_EQ(count(ddf::Buh1::table_), 1);
    // The closing date is emptied again so that the shared settings do not carry it on into
    // whatever runs next.
    core::companySettings().company.Uzdata.clear();
}

// A class without the accounts the act posts to (its asset or its
// depreciation account) is refused by name with its cards before anything
// is written, as the depreciation run refuses it, where the engine's NOT
// NULL error came out of the posting.
TEST_F(Acts, AClassWithoutAccountsIsRefusedByNameBeforeTheWrite) {
    // K4 lacks all its accounts and K5 lacks just the depreciation account, so either gap by
    // itself must be enough for a refusal.
    assetClass("K4", "Tuščia", "", "", "");
    assetClass("K5", "Be nusidėvėjimo", "1206", "", "6116");
    card("106", {{AM::Klase, "K4"}, {AM::PradVerte, 100.0}, {AM::Stovis, 3}, {AM::NursData, "2024.06.01"}});
    card("107", {{AM::Klase, "K5"}, {AM::PradVerte, 100.0}, {AM::Stovis, 3}, {AM::NursData, "2024.06.01"}});
    card("108", {{AM::Klase, "K4"}, {AM::PradVerte, 100.0}, {AM::Stovis, 3}, {AM::NursData, "2024.06.01"}});
    // Card 107 of K5 stands between the two cards of K4, which shows that the message groups cards
    // by class and not by their place in the act. Card 101 has a complete class and must not be
    // named.
    ActModel act = writeOffAct({"101", "106", "107", "108"});
    ASSERT_TRUE(act.save());
    QString error;
    EXPECT_FALSE(act.PostOperation(answers(), &error));
    // A refusal of this kind reaches the user through the tell answer; the error text stays empty,
    // so a caller must not take an empty error for success.
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    // One message covers both classes, a line for each, so the user sees all the gaps at once.
    EXPECT_EQ(told, QStringList{"Klasė K4 neturi sąskaitų: kortelės 106, 108\nKlasė K5 neturi sąskaitų: kortelės 107"});
    EXPECT_FALSE(act.hasOperation());
    EXPECT_EQ(count(ddf::Buh1::table_), 0);
    EXPECT_EQ(count(ddf::buh2::table_), 0);
    EXPECT_EQ(rows(ddf::NURASAKT::table_, "ID, DTip"), QStringList{"1|"});
}

TEST_F(Acts, NumbersAreTakenInsideTheSave) {
    ActModel first = writeOffAct({"101"});
    // Starting an act proposes a number without reserving it. As neither act is stored yet, both
    // get 1.
    ActModel second = writeOffAct({"102"});  // another station proposed the same number
    EXPECT_EQ(first.number(), 1);
    EXPECT_EQ(second.number(), 1);
    ASSERT_TRUE(first.save());
    ASSERT_TRUE(second.save());
    // The save found number 1 taken and moved on to 2. The stored lines below carry the final
    // number, not the one proposed when they were filled.
    EXPECT_EQ(second.number(), 2);
    EXPECT_EQ(rows(ddf::NADetalz::table_, "ID, Pos, InvNr", "ORDER BY ID"), (QStringList{"1|1|101", "2|1|102"}));
    // Deleting the act deletes its lines in one go; an operation stays.
    ASSERT_TRUE(second.PostOperation(answers()));
    // Removing the act leaves its operation in the journal, unlike RemoveOperation, which takes
    // the operation out and keeps the act.
    ASSERT_TRUE(second.remove());
    EXPECT_EQ(rows(ddf::NADetalz::table_, "ID"), QStringList{"1"});
    EXPECT_EQ(count(ddf::Buh1::table_), 1);
}

TEST_F(Acts, SaleActKeepsTheWholeDepreciationAndTotalsFromTheCards) {
    // The expected value of card 301 is 3000 - 200 = 2800, so a negative change counts too. Card
    // 302 has no class, which does not matter here because a sale act posts nothing.
    card("301", {{AM::Klase, "K1"}, {AM::PradVerte, 3000.0}, {AM::Stovis, 4}, {AM::PardData, "2024.09.30"}});
    valueChange("301", 1, "2024.05.01", -200);
    element("301", "2024.08", 50, 1450);
    card("302", {{AM::PradVerte, 2000000.0}, {AM::Stovis, 4}, {AM::PardData, "2024.09.30"}});
    element("302", "2024.08", 10, 1234567.89);
    ActModel act(dataFolder(), ActKind::Sale);
    act.startNew();
    const int line = act.addLine();
    ASSERT_TRUE(act.fillLineFromCard(line, "301"));
    // The sale price is entered by hand; it feeds the third total, which in a sale act is the
    // price and not the residual value.
    act.setLineValue(line, "PardVerte", 1500.0);
    EXPECT_EQ(act.lineValue(line, "PradVerte").toDouble(), 2800.00);
    EXPECT_EQ(act.lineValue(line, "NusdvSuma").toDouble(), 1450.00);
    EXPECT_EQ(act.lineValue(line, "PardData").toString(), "2024.09.30");
    // The edit changes the line and is stored with it as 1400.00, but the depreciation total is
    // taken from the card's rows and stays 1450.
    act.setLineValue(line, "NusdvSuma", 1400.0);
    std::array<double, 3> t = act.totals();
    EXPECT_DOUBLE_EQ(t[0], 2800.00);
    EXPECT_DOUBLE_EQ(t[1], 1450.00);  // the card's, not the edited line's
    EXPECT_DOUBLE_EQ(t[2], 1500.00);
    const int big = act.addLine();
    ASSERT_TRUE(act.fillLineFromCard(big, "302"));
    // An amount over a million with cents checks that the figure passes through the line and the
    // table without losing digits.
    EXPECT_DOUBLE_EQ(act.lineValue(big, "NusdvSuma").toDouble(), 1234567.89);
    ASSERT_TRUE(act.save());
    EXPECT_EQ(rows(ddf::PADetalz::table_, "InvNr, NusdvSuma", "ORDER BY Pos"), (QStringList{"301|1400.00", "302|1234567.89"}));
    EXPECT_EQ(count(ddf::Buh1::table_), 0);  // posts nothing
}

TEST_F(Acts, ServiceActNumbersTypedAndPicked) {
    // As a binary double 1.005 is slightly less than 1.005, so multiplying by 100 and rounding
    // could give 1.00. The expected 1.01 pins decimal rounding.
    card("201", {{AM::PradVerte, 500.0}, {AM::LikvVerte, 1.005}, {AM::PirkData, "2024.02.01"}, {AM::EksplData, "2024.02.10"}});
    card("202", {{AM::PradVerte, 700.0}, {AM::Stovis, 9}});
    ActModel act(dataFolder(), ActKind::Service);
    act.startNew();
    QString message;
    int line = act.addLine();
    EXPECT_TRUE(act.typeServiceNumber(line, "201", &message));
    EXPECT_EQ(act.lineValue(line, "Pavadinimas").toString(), "Turtas 201");
    EXPECT_DOUBLE_EQ(act.lineValue(line, "LikvVerte").toDouble(), 1.01);
    // The save is what makes number 201 taken: both the picker and the check of a typed number
    // below depend on the stored line.
    ASSERT_TRUE(act.save());
    // The put-into-service picker no longer offers it.
    QStringList offered;
    for (const PickerCandidate &c : PickerCandidates(dataFolder(), PickerCaller::Service)) offered << c.invNr;
    EXPECT_FALSE(offered.contains("201"));
    ActModel other(dataFolder(), ActKind::Service);
    other.startNew();
    line = other.addLine();
    // The check looks across acts: another act already holds 201, so typing is refused and the
    // message names that act's number.
    EXPECT_FALSE(other.typeServiceNumber(line, "201", &message));
    EXPECT_EQ(message, "201 įtrauktas į ekspl.aktą Nr. 1");
    // A card of state 9 or one that does not exist: kept as typed, not filled.
    for (const char *n : {"202", "999", "101"}) {
        EXPECT_TRUE(other.typeServiceNumber(line, n, &message)) << n;
        EXPECT_EQ(other.lineValue(line, "InvNr").toString(), n);
        EXPECT_TRUE(other.lineValue(line, "Pavadinimas").isNull()) << n;
    }
}

TEST_F(Acts, PickerCandidatesPerCaller) {
    // One card for each state: 1 and 2 are in use, 9 is offered by none of the four pickers below,
    // 4 is sold, and 205 has a null state, which must not slip into a list either.
    card("201", {{AM::PradVerte, 500.0}, {AM::Stovis, 1}, {AM::EksplData, "2024.02.10"}});
    card("202", {{AM::PradVerte, 500.0}, {AM::Stovis, 2}});
    card("203", {{AM::PradVerte, 500.0}, {AM::Stovis, 9}});
    card("204", {{AM::PradVerte, 500.0}, {AM::Stovis, 4}, {AM::PardData, "2024.05.05"}});
    card("205", {{AM::PradVerte, 500.0}, {AM::Stovis, QVariant()}});
    // The act has to be stored for the write-off picker to leave card 102 out, although the card's
    // state would otherwise qualify it.
    ActModel named = writeOffAct({"102"});
    ASSERT_TRUE(named.save());
    // Pairs each offered number with the date the picker shows. The date depends on the caller:
    // the write-off date, the sale date, or nothing for the other two, even though card 201 has a
    // start date.
    const auto numbers = [&](PickerCaller c) {
        QStringList out;
        for (const PickerCandidate &x : PickerCandidates(dataFolder(), c)) out << x.invNr + u'|' + x.date;
        return out;
    };
    testsupport::QueryPlanCheck plans(dataFolder());
    const struct {
        PickerCaller caller;
        QStringList offered;
    } cases[] = {
        {PickerCaller::WriteOff, {"101|2024.06.20"}},  // 102 is in an act
        {PickerCaller::Sale, {"204|2024.05.05"}},
        {PickerCaller::Service, {"201|", "202|"}},
        {PickerCaller::Transfer, {"201|", "202|"}},
    };
    for (const auto &c : cases) EXPECT_EQ(numbers(c.caller), c.offered) << int(c.caller);
    EXPECT_THAT(plans.violations(), testing::IsEmpty());
    // The acceptance-transfer act may take a card again.
    HandoverAct h(dataFolder());
    h.startNew();
    h.setText("InvNr", "201");
    ASSERT_TRUE(h.save());
    EXPECT_EQ(numbers(PickerCaller::Transfer), (QStringList{"201|", "202|"}));
}

TEST_F(Acts, HandoverActFilledFromTheCard) {
    // Opening depreciation, department, rate and code are all given distinct values, so a text
    // filled from the wrong column would show.
    card("401", {{AM::Klase, "K1"}, {AM::PradVerte, 1000.0}, {AM::PradNusdv, 100.0}, {AM::Padal, 2}, {AM::AmSifras, "A1"},
                 {AM::AmNorma, 12.5}, {AM::EksplData, "2024.02.01"}, {AM::TechDuomenys, "Staklės CNC"}});
    // The third decimal tests rounding: 1000 + 55.555 = 1055.555 must appear as 1055.56.
    valueChange("401", 1, "2024.03.01", 55.555);
    HandoverAct act(dataFolder());
    act.startNew();
    EXPECT_EQ(act.number(), 1);
    EXPECT_FALSE(act.tick("Isakymas"));
    act.setText("InvNr", "401");
    act.FillTransferFromCard();
    EXPECT_EQ(act.text("Pavadinimas"), "Turtas 401");
    EXPECT_EQ(act.text("PradVerte"), "1055.56");
    // The accounts come from the card's class, not from the card: K1 gives the asset account 1203
    // and the expense account 6113.
    EXPECT_EQ(act.text("DebS"), "1203");
    EXPECT_EQ(act.text("KreS"), "6113");
    EXPECT_EQ(act.text("ObjektPadal"), "2");
    EXPECT_EQ(act.text("AmNormaKodas"), "A1");
    EXPECT_EQ(act.text("AANAtstatymui"), "12.50");
    EXPECT_EQ(act.text("NusdvSuma"), "100.00");  // no rows: PradNusdv
    element("401", "2024.03", 10, 110);
    element("401", "2024.02", 5, 105);  // entered later, an earlier period
    act.FillTransferFromCard();
    EXPECT_EQ(act.text("NusdvSuma"), "110.00");  // the row of the greatest period
    // A number without a card: empty texts, 0.00 amounts.
    act.setText("InvNr", "nera");
    act.FillTransferFromCard();
    EXPECT_EQ(act.text("Pavadinimas"), "");
    EXPECT_EQ(act.text("PradVerte"), "0.00");
    EXPECT_EQ(act.text("AANAtstatymui"), "0.00");
    EXPECT_EQ(act.text("NusdvSuma"), "0.00");
    act.setTick("Isakymas", true);
    act.setText("Boss", "1");
    // The save accepts the act although its number belongs to no card. An unticked box is stored
    // as 0, not as null.
    ASSERT_TRUE(act.save());
    EXPECT_EQ(rows(ddf::ITPerdav::table_, "Nr, Isakymas, Potvarkis, Boss"), QStringList{"1|1|0|1"});
    TITPerdavContainer c;
    // The print container is filled from the act before any slot is read. A ticked box prints as
    // X, an unticked one as empty text, and the person's code is replaced by the name.
    c.prepare(1, &act);
    EXPECT_EQ(c.slot(114), "X");
    EXPECT_EQ(c.slot(115), "");
    EXPECT_EQ(c.slot(101), "Jonaitis, Jonas");
    ASSERT_TRUE(act.remove());
    EXPECT_EQ(count(ddf::ITPerdav::table_), 0);
}

// A person of the act deleted by another station after the checks looked
// him up, while the save waits to begin its write: the write looks him up
// again and refuses as the field does, storing nothing.
TEST_F(Acts, APersonAnotherStationDeletesAfterTheChecksIsRefusedByTheWrite) {
    testsupport::OtherStation other(dataFolder());
    HandoverAct act(dataFolder());
    act.startNew();
    act.setText("InvNr", "401");
    act.setText("Boss", "1");
    // The deletion is armed before the save and carried out by the other connection once the save
    // is waiting, which is after the first checks have passed.
    ASSERT_TRUE(other.writeWhenWaitedFor("DELETE FROM asmenys WHERE Kodas = 1"));
    QString error;
    EXPECT_FALSE(act.save(&error));
    EXPECT_EQ(error, QStringLiteral("Tokio kodo nėra !!!"));
    // Proves that the deletion really happened during the wait; without this the refusal could
    // come from the earlier checks and the second lookup would go untested.
    EXPECT_EQ(other.committedOnWait(), 1);
    // The refusal also records which field held the code, so that the caller can point to it.
    EXPECT_EQ(act.refusedCode.field, QStringLiteral("Boss"));
    EXPECT_EQ(count(ddf::ITPerdav::table_), 0);
}

// A person of 0 is none: the act is saved without a word and stores none.
TEST_F(Acts, APersonOfZeroIsNoneAndStoredAsNone) {
    HandoverAct act(dataFolder());
    act.startNew();
    act.setText("InvNr", "401");
    act.setText("Boss", "0");
    // Zero is recognised by its numeric value, so 00 counts as none as well. Kom2 holds a real
    // code to show that the others are not simply dropped.
    act.setText("Kom1", "00");
    act.setText("Kom2", "1");
    QString error;
    ASSERT_TRUE(act.save(&error)) << error.toStdString();
    EXPECT_EQ(rows(ddf::ITPerdav::table_, "Nr, Boss, Kom1, Kom2"), QStringList{"1|||1"});
}

TEST_F(Acts, WriteOffSheetCellByCell) {
    // The sign ends up in the column headings, so it is fixed here to make the expected heading
    // independent of the default.
    core::companySettings().currencySign = QStringLiteral("EUR");  // the base currency
    ActModel act = writeOffAct({"101", "102"});
    // People are given by code and looked up for the sheet. Komisija3 is left unset to cover the
    // missing third member.
    act.setHeader("Tvirtino", 1);
    act.setHeader("Pareigos", "Direktorius");
    act.setHeader("Komisija1", 1);
    act.setHeader("Komisija2", 2);
    act.setHeader("Buhalter", 2);
    act.setHeader("Priezastis", "Sugedę");
    // Saved first so that the act has its stored number, which the title prints.
    ASSERT_TRUE(act.save());
    excel::Workbook book = WriteOffWorkbook(act, "UAB Bandymas");
    const excel::Sheet &s = book.activeSheet();
    EXPECT_EQ(s.name(), "Nurasymas");
    const auto text = [&](int r, int c) { return s.cell(r, c).text; };
    EXPECT_EQ(text(1, 1), "UAB Bandymas");
    EXPECT_EQ(text(1, 6), "TVIRTINU");
    EXPECT_EQ(text(2, 6), "Direktorius");
    EXPECT_EQ(text(3, 6), "Jonaitis, Jonas");
    EXPECT_EQ(text(4, 6), "Tvirtinimo data: 2024.07.01");
    EXPECT_EQ(text(3, 1), "Ilgalaikio turto nurašymo aktas - 1");
    EXPECT_EQ(text(4, 1), "2024 m. birželio 30 d.");
    EXPECT_EQ(text(6, 6), "Prad.Vertė,EUR");
    EXPECT_DOUBLE_EQ(s.rowHeight(6), 25);
    EXPECT_TRUE(s.format(6, 9).bold);
    EXPECT_EQ(s.format(6, 1).vertical, excel::VerticalAlignment::Center);
    EXPECT_DOUBLE_EQ(s.columnWidth(1), 2);
    EXPECT_DOUBLE_EQ(s.columnWidth(3), 30);
    EXPECT_DOUBLE_EQ(s.columnWidth(9), 10);
    // Lines start at row 7, right below the headings, so two cards fill rows 7 and 8 and the
    // totals land in row 9. The rows expected further down are for an act of two lines.
    EXPECT_EQ(s.cell(7, 1).number, 1);
    EXPECT_EQ(text(7, 2), "101");
    // Amounts are written as number cells with a format, not as text, so the spreadsheet can
    // calculate with them.
    EXPECT_EQ(s.cell(7, 6).kind, excel::CellKind::Number);
    EXPECT_DOUBLE_EQ(s.cell(7, 6).number, 1320);
    EXPECT_DOUBLE_EQ(s.cell(8, 8).number, 500);
    EXPECT_EQ(s.format(8, 8).numberFormat, "0.00");
    EXPECT_EQ(text(7, 9), "1");  // the reason's code
    EXPECT_EQ(text(9, 5), "Iš viso:");
    EXPECT_DOUBLE_EQ(s.cell(9, 6).number, 2120);
    EXPECT_TRUE(s.format(9, 8).bold);
    EXPECT_EQ(text(11, 1), "Nurašymo priežastis: Sugedę");
    EXPECT_EQ(text(13, 1), "Komisijos nariai: ");
    EXPECT_EQ(text(15, 1), "1. Jonaitis, Jonas_________________________");
    EXPECT_EQ(text(17, 1), "2. Petraitė, Ona_________________________");
    EXPECT_EQ(s.cell(19, 1).kind, excel::CellKind::Empty);  // no third member
    EXPECT_EQ(text(20, 5), "Vyr. finansininkas(ė)  Petraitė, Ona_________________________");
}

// A transfer mid-month: the class moves, the act keeps the values with their changes.
class Transfers : public Acts {
protected:
    void SetUp() override {
        // The base class has filled its cards by now, so the tables are emptied here. Otherwise
        // the depreciation runs and the selections would pick up cards 101 and 102 and change the
        // expected counts.
        Acts::SetUp();
        // The write-off cards take no part here.
        db::Query q(dataFolder());
        for (const char *t : {"AMORT.DB", "ELEMENT.DB", "ITverte.DB"})
            q.exec(QStringLiteral("DELETE FROM %1").arg(db::Folder::sqlName(dataFolder(), QString::fromLatin1(t))));
        // At 20 percent a year, 2400 gives 480 a year or 40.00 a month, the figure the run tests
        // build on.
        card("205", {{AM::Klase, "K1"}, {AM::Padal, 1}, {AM::MatAtsk, 1}, {AM::PradVerte, 2400.0}, {AM::AmNorma, 20.0},
                     {AM::EksplData, "2023.12.10"}, {AM::KortData, "2023.12.10"}, {AM::PirkData, "2023.12.10"}});
        // The change takes effect from the month after its date: April still gives 40.00, and May
        // gives 2640 × 0.20 / 12 = 44.00.
        valueChange("205", 1, "2024.04.01", 240);
        // A fixed clock makes the act date, 2024.03.15, and the archive's time stamp predictable.
        core::setClock(QDateTime(QDate(2024, 3, 15), QTime(9, 0)));
    }
    // Runs one month's depreciation and dates its operation on the last day of that month. With
    // departments set, the ledger lines carry the card's department.
    RunResult run(const char *period, bool departments = false) {
        DepreciationRun r(dataFolder(), settings_);
        RunRequest request;
        request.period = period;
        request.ledgerDate = lastDayOfPeriod(request.period);
        request.useDepartments = departments;
        return r.Run(request);
    }
    // Goes through the whole order a transfer needs: codes first, then Select, ticks, Confirm and
    // FormAct. Select works from the codes, Confirm takes over the ticked rows, and FormAct writes
    // what was confirmed. Returns the act's number, which is 0 when forming is refused.
    int transfer(TransferKind kind, const TransferCodes &codes, QStringList cards = {"205"}) {
        MassTransfer t(dataFolder(), work_.path(), kind);
        t.codes = codes;
        t.Select();
        for (const SelectedRow &r : t.selection())
            if (cards.contains(r.invNr)) t.setTicked(r.nr, true);
        t.Confirm();
        QString error;
        const int id = t.FormAct(&error);
        EXPECT_GT(id, 0) << error.toStdString();
        return id;
    }
};

TEST_F(Transfers, ClassTransferMovesLaterRunsToTheNewClass) {
    // January and February are run before the transfer, so their rows and postings must stay with
    // the old class.
    ASSERT_EQ(run("2024.01").outcome, RunResult::Outcome::Written);
    ASSERT_EQ(run("2024.02").outcome, RunResult::Outcome::Written);
    TransferCodes codes;
    codes.fromClass = "K1";
    codes.toClass = "K3";
    codes.fromPerson = 1;
    codes.toPerson = 2;
    const int id = transfer(TransferKind::Class, codes);
    // The act shows 2400 + 240 = 2640 although the change is dated after the transfer; changes
    // count here whatever their date.
    EXPECT_EQ(rows(ddf::PerkAktD::table_, "ID, InvNr, PradVerte"), QStringList{QStringLiteral("%1|205|2640.00").arg(id)});
    EXPECT_EQ(rows(ddf::PerkAkt::table_, "ITPerkBd, Klase1, Klase2, MatAtsk1, MatAtsk2, Data"), QStringList{"3|K1|K3|1|2|2024.03.15"});
    // The archive row keeps the class as it was before the move, K1, so the earlier state can
    // still be traced after the card is changed.
    EXPECT_EQ(rows(ddf::AMORTARX::table_, "InvNr, Klase, Forma, Suma1, Investicija, DataARX"),
              QStringList{"205|K1|IT klasė -> IT klasė|||2024.03.15 09:00:00"});
    // The persons 1 and 2 were given in the codes and are recorded in the act, but a class
    // transfer must not write them to the card.
    EXPECT_EQ(rows(AM::table_, "Klase, Padal, MatAtsk", "WHERE InvNr = '205'"), QStringList{"K3|1|1"});  // only the class
    for (const char *p : {"2024.03", "2024.04", "2024.05"}) ASSERT_EQ(run(p).outcome, RunResult::Outcome::Written) << p;
    EXPECT_EQ(rows(ddf::ELEMENT::table_, "SkaicData, AmSuma", "WHERE InvNr = '205' ORDER BY SkaicData"),
              (QStringList{"2024.01|40.00", "2024.02|40.00", "2024.03|40.00", "2024.04|40.00", "2024.05|44.00"}));
    // February to 1219/6113, March wholly to 1229/6115.
    EXPECT_EQ(rows(ddf::buh2::table_, "Rdata, Sapoz, Bsask, Suma", "WHERE Dtip = 10 AND Rdata IN ('2024.02.29', '2024.03.31') ORDER BY Rdata, Sapoz"),
              (QStringList{"2024.02.29|1|6113|40.00", "2024.02.29|2|1219|40.00", "2024.03.31|1|6115|40.00", "2024.03.31|2|1229|40.00"}));
    // A second forming from the same confirmation writes a second act.
    MassTransfer t(dataFolder(), work_.path(), TransferKind::Class);
    EXPECT_EQ(t.codes.toClass.toString(), "K3");  // the kind's last codes
}

TEST_F(Transfers, DepartmentTransferPostsUnderTheNewDepartment) {
    TransferCodes codes;
    codes.fromDepartment = 1;
    codes.toDepartment = 2;
    codes.fromPerson = 1;
    codes.toPerson = 2;
    transfer(TransferKind::Department, codes);
    // Here too the person stays 1 on the card: the department kind changes the department and
    // records the persons in the act alone.
    EXPECT_EQ(rows(AM::table_, "Klase, Padal, MatAtsk", "WHERE InvNr = '205'"), QStringList{"K1|2|1"});
    // The run must post by department for the transfer to show in the ledger: both lines carry
    // department 2. The amount is still 40.00, since the April change has not begun to count.
    ASSERT_EQ(run("2024.03", true).outcome, RunResult::Outcome::Written);
    EXPECT_EQ(rows(ddf::buh2::table_, "Pkodas, Sapoz, Suma", "WHERE Dtip = 10 ORDER BY Sapoz"),
              (QStringList{"2|1|40.00", "2|2|40.00"}));
}

TEST_F(Transfers, KindsChangeOnlyTheirFieldsAndFormTwiceWritesTwoActs) {
    // The three added cards differ in state alone, all with the same class, person and department,
    // so the state is what decides whether they are selected.
    card("206", {{AM::Klase, "K1"}, {AM::Padal, 1}, {AM::MatAtsk, 1}, {AM::PradVerte, 10.0}, {AM::Stovis, 9}});
    card("207", {{AM::Klase, "K1"}, {AM::Padal, 1}, {AM::MatAtsk, 1}, {AM::PradVerte, 10.0}, {AM::Stovis, 3}});
    card("208", {{AM::Klase, "K1"}, {AM::Padal, 1}, {AM::MatAtsk, 1}, {AM::PradVerte, 10.0}, {AM::Stovis, 2}});
    MassTransfer t(dataFolder(), work_.path(), TransferKind::PersonDepartment);
    t.codes.fromPerson = 1;
    t.codes.fromDepartment = 1;
    t.codes.toPerson = 2;
    t.codes.toDepartment = 2;
    testsupport::QueryPlanCheck plans(dataFolder(), {"itverte"});
    EXPECT_EQ(t.Select(), 3);  // 205, 206 (state 9), 208 (conserved); never the written-off 207
    EXPECT_THAT(plans.violations(), testing::IsEmpty());
    QStringList selected;
    for (const SelectedRow &r : t.selection()) selected << r.invNr + u'|' + QString::number(r.pradVerte, 'f', 2);
    EXPECT_EQ(selected, (QStringList{"205|2640.00", "206|10.00", "208|10.00"}));  // changes whatever their date
    t.tickAll(true);
    EXPECT_EQ(t.Confirm(), 3);
    // Both acts are formed from one confirmation. After the first, the cards no longer match the
    // from-codes, but forming uses the confirmed list and does not select again.
    const int first = t.FormAct();
    const int second = t.FormAct();
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(rows(AM::table_, "InvNr, Klase, Padal, MatAtsk", "ORDER BY InvNr"),
              (QStringList{"205|K1|2|2", "206|K1|2|2", "207|K1|1|1", "208|K1|2|2"}));
    // Three cards in each of two acts make six archive rows and six act lines.
    EXPECT_EQ(count(ddf::AMORTARX::table_), 6);
    EXPECT_EQ(count(ddf::PerkAktD::table_), 6);
    // Kind 2 offers every card in use, without a from-condition.
    MassTransfer all(dataFolder(), work_.path(), TransferKind::NumberToPersonDepartment);
    EXPECT_EQ(all.Select(), 3);
    // Confirming nothing ticked: an act without lines changes no card.
    EXPECT_EQ(all.Confirm(), 0);
    all.codes.toPerson = 1;
    all.codes.toDepartment = 1;
    // An empty act still gets a number. The target department 1 differs from the card's present 2,
    // so a card changed by mistake would show in the next check.
    EXPECT_GT(all.FormAct(), 0);
    EXPECT_EQ(rows(AM::table_, "Padal", "WHERE InvNr = '205'"), QStringList{"2"});
}

// Two windows of one kind open at once: each selects, confirms and forms
// with its own tables and codes; a window opened later starts from the
// codes last used by its kind.
TEST_F(Transfers, TwoOpenWindowsKeepTheirOwnListsAndCodes) {
    // Card 209 is in department 2 and 205 in department 1, so each window's from-code finds
    // exactly one card and a mixed-up list is noticed at once.
    card("209", {{AM::Klase, "K1"}, {AM::Padal, 2}, {AM::PradVerte, 50.0}});
    MassTransfer first(dataFolder(), work_.path(), TransferKind::Department);
    MassTransfer second(dataFolder(), work_.path(), TransferKind::Department);
    first.codes.fromDepartment = 1;
    first.codes.toDepartment = 3;
    second.codes.fromDepartment = 2;
    second.codes.toDepartment = 4;
    // The calls of the two windows alternate at every step, so shared state between them would
    // make the first pick up the second's list or codes.
    EXPECT_EQ(first.Select(), 1);
    EXPECT_EQ(second.Select(), 1);
    // Each window has a selection table of its own, which is why the second Select does not
    // overwrite the first one's rows.
    EXPECT_NE(first.selectionTable(), second.selectionTable());
    first.tickAll(true);
    second.tickAll(true);
    EXPECT_EQ(first.Confirm(), 1);
    EXPECT_EQ(second.Confirm(), 1);
    ASSERT_EQ(first.toMove().size(), 1);
    EXPECT_EQ(first.toMove().first().invNr, "205");
    EXPECT_EQ(second.toMove().first().invNr, "209");
    ASSERT_GT(first.FormAct(), 0);
    ASSERT_GT(second.FormAct(), 0);
    EXPECT_EQ(rows(AM::table_, "InvNr, Padal", "ORDER BY InvNr"), (QStringList{"205|3", "209|4"}));
    EXPECT_EQ(rows(ddf::PerkAkt::table_, "Padal1, Padal2", "ORDER BY ID"), (QStringList{"1|3", "2|4"}));
    // The second selected last: a new window of the kind starts from its codes.
    MassTransfer third(dataFolder(), work_.path(), TransferKind::Department);
    EXPECT_EQ(third.codes.fromDepartment.toInt(), 2);
    EXPECT_EQ(third.codes.toDepartment.toInt(), 4);
}

TEST_F(Transfers, ACardGoneMeanwhileRefusesTheAct) {
    MassTransfer t(dataFolder(), work_.path(), TransferKind::NumberToPersonDepartment);
    t.codes.toPerson = 2;
    t.codes.toDepartment = 2;
    t.Select();
    t.tickAll(true);
    t.Confirm();
    // The card disappears between Confirm and FormAct, when the confirmed list still names it.
    // Forming has to notice this itself.
    db::Query q(dataFolder());
    q.exec(QStringLiteral("DELETE FROM %1 WHERE InvNr = '205'").arg(db::Folder::sqlName(dataFolder(), "AMORT.DB")));
    QString error;
    // A refusal returns 0 and names the card in the error text, with neither an act nor an archive
    // row left behind.
    EXPECT_EQ(t.FormAct(&error), 0);
    EXPECT_THAT(error.toStdString(), testing::HasSubstr("205"));
    EXPECT_EQ(count(ddf::PerkAkt::table_), 0);
    EXPECT_EQ(count(ddf::AMORTARX::table_), 0);
}

TEST_F(Transfers, TransferActEditorAndList) {
    TransferCodes codes;
    codes.fromDepartment = 1;
    codes.toDepartment = 2;
    const int id = transfer(TransferKind::Department, codes);
    MoveAct act(dataFolder());
    // The act is read back from the tables, so the names, total and panels below are derived from
    // stored data and not from the transfer that formed it.
    ASSERT_TRUE(act.load(id));
    EXPECT_EQ(act.kindName(), "Padalinys -> Padalinys");
    EXPECT_EQ(act.departmentName("Padal2"), "Sandėlis");
    EXPECT_EQ(act.totalText(), "   2640.00");
    const MoveAct::Panels p = act.panels();
    // Which panels show follows from the kind of the act: a department transfer shows the
    // department fields and hides the classes.
    EXPECT_TRUE(p.departments && p.fromDepartment && !p.classes);
    act.setValue("Vieta", "Vilnius");
    act.setValue("ID", 99);  // not editable: the lines are reached by it
    ASSERT_TRUE(act.save());
    EXPECT_EQ(rows(ddf::PerkAkt::table_, "ID, Vieta"), QStringList{QStringLiteral("%1|Vilnius").arg(id)});
    // The list sums up the lines of each act: one card worth 2640 here.
    const QList<MoveActListRow> list = ReadMoveActList(dataFolder());
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list.first().cards, 1);
    EXPECT_DOUBLE_EQ(list.first().pradVerte, 2640);
    TITPerkAktContainer c;
    c.prepare(1, &act);
    // The total in the slot is padded to ten characters like the editor's text, while the same
    // amount in a row of the table is printed without padding.
    EXPECT_EQ(c.slot(107), "   2640.00");
    EXPECT_EQ(c.slot(134), "Sandėlis");
    ASSERT_EQ(c.rows().count(), 1);
    EXPECT_EQ(c.rows().at(0).GetValue(124), "2640.00");
    // Removing the act deletes its lines with it but does not undo the transfer.
    ASSERT_TRUE(act.remove());
    EXPECT_EQ(count(ddf::PerkAktD::table_), 0);
    EXPECT_EQ(rows(AM::table_, "Padal", "WHERE InvNr = '205'"), QStringList{"2"});  // the card keeps its move
}

}  // namespace
