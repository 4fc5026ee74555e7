/*
 * Tests the two ways a low-value card comes into being: typed in as an opening balance, or formed
 * from a purchase line. Both forms work alike: fields are set as text, exit methods derive dates,
 * accounts and sums from them, and save() checks the result and writes the card's rows. The
 * fixture's script_ supplies answers to questions and keeps the messages shown, so a refusal is
 * checked by its text and by unchanged tables. FormingTest adds a purchase to the lookup rows of
 * CardsTest. Forming a line ends with closeLinks(), which marks the purchase once its lines are
 * formed.
 */
#include "lv_fixture.h"

#include "lowvalue/card_list.h"
#include "lowvalue/opening_card.h"
#include "lowvalue/purchase_forming.h"
#include "support/query_plan_check.h"

#include <gmock/gmock.h>

namespace {

using lowvalue::OpeningCard;
using lowvalue::PurchaseLineForm;

class CardsTest : public lvtest::Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        // Poz separates the reasons: code 1 with Poz 0 is accepted for an acquisition, while code
        // 2 with Poz 1 is refused by save().
        insert("TTPrezas.db", {{"Poz", 0}, {"kodas", 1}, {"pavad", "Pirkimas"}});
        insert("TTPrezas.db", {{"Poz", 1}, {"kodas", 2}, {"pavad", "Nurašymo"}});
        insert("TTRusys.db", {{"kodas", 3}, {"pavad", "Baldai"}, {"Metai", 3.0}});
        // The digit after the point counts months, not tenths of a year: 1.6 is one year and six
        // months.
        insert("TTRusys.db", {{"kodas", 4}, {"pavad", "Įrankiai"}, {"Metai", 1.6}});
        insert("TTRusys.db", {{"kodas", 5}, {"pavad", "Kompiuteriai"}, {"Metai", 2.0}});
    }
    std::unique_ptr<OpeningCard> card() {
        auto c = std::make_unique<OpeningCard>(dataFolder());
        c->answers = script_.answering();
        return c;
    }
    // A new opening balance of department 2, person 7, class K1.
    std::unique_ptr<OpeningCard> filled(const QString &number = QString()) {
        // The exits run in the order a user leaves the fields. Dates come before lifeExit(), which
        // adds the kind's life to the start date, and price and quantity before amountsExit(),
        // which multiplies them. A given number replaces the one newCard() proposed.
        auto c = card();
        EXPECT_TRUE(c->newCard());
        if (!number.isEmpty()) c->KortNr = number;
        c->Pavad = QStringLiteral("Stalas");
        c->Matvnt = QStringLiteral("vnt");
        c->Data = "2024.01.01";
        c->dateExit();
        c->Priezastis = "1";
        c->Rusys = "3";
        c->lifeExit();
        c->Klase = "K1";
        c->classExit();
        c->PKodas = "2";
        c->Matats = "7";
        c->Kaina = "2.5";
        c->Kiekis = "3";
        c->amountsExit();
        return c;
    }
    // The tables a card is stored in; a snapshot of them before and after shows that a refused
    // call wrote nothing.
    const QStringList cardTables{"ttkort.db", "TTLikuc.db", "TTKortP.db"};
};

TEST_F(CardsTest, AnOpeningBalanceWritesItsThreeRows) {
    auto c = filled();
    EXPECT_EQ(c->KortNr, "1");  // no batches at all
    // The sum is 2.5 x 3 = 7.50, the accounts come from class K1, and the end date is 2024.01.01
    // plus the 3 years of kind 3.
    EXPECT_EQ(c->Suma, "7.50");
    EXPECT_EQ(c->TSask, "2044");
    EXPECT_EQ(c->Fondas, "2049");
    EXPECT_EQ(c->PrData, "2024.01.01");
    EXPECT_EQ(c->Pabdata, "2027.01.01");
    ASSERT_TRUE(c->save()) << script_.texts().join('\n').toStdString();
    const QString columns = "KortNr, KortEil, KoNr, Data, DTipas, Pkodas, MatAts, Kaina, Kiekis, Suma, PardKie, "
                            "ifnull(PardPoz, 0), Klase, Tsask, Fondas, Rusys, Priezastis, PrData, PabData";
    // KoNr holds the digits of the card number, and DTipas 0 marks an opening balance where a
    // formed purchase has 1. The same row must stand in TTLikuc.db and in ttkort.db.
    const QStringList expected{"1|1|1|2024.01.01|0|2|7|2.50|3.00|7.50|0.00|0|K1|2044|2049|3|1|2024.01.01|2027.01.01"};
    EXPECT_EQ(rows("TTLikuc.db", columns), expected);
    EXPECT_EQ(rows("ttkort.db", columns), expected);
    EXPECT_EQ(rows("TTKortP.db", "KortNr, Pavad, Matvnt, PirkData"), QStringList{"1|Stalas|vnt|2024.01.01"});
    EXPECT_FALSE(c->changed);
    // Emptied, the quantity gives 0.00; a life of 1.6 years and six months.
    c->Kiekis.clear();
    c->amountsExit();
    EXPECT_EQ(c->Suma, "0.00");
    c->Rusys = "4";
    c->lifeExit();
    // 2024.01.01 plus one year and six months; reading 1.6 as a decimal would end later, in
    // August.
    EXPECT_EQ(c->Pabdata, "2025.07.01");
}

TEST_F(CardsTest, NumbersAndCodesAreCheckedBeforeAnythingIsWritten) {
    // Takes number 9, which the first case then tries to use again.
    batch("9", 1, 2, 7, 1, 1, 1, "2024.01.01");
    const struct {
        const char *field;
        QString value, focus, text;
    } cases[] = {
        {"KortNr", "9", "KortNr", "Toks kodas jau yra!"},
        {"KortNr", "ABC", "KortNr", "Neteisingai įvedėte duomenis. Taisykite !!! "},
        {"Priezastis", "2", "Priezastis", "Tokio kodo nėra !!!"},  // a write-off reason is no reason of acquisition
        {"PKodas", "9", "PKodas", "Tokio kodo nėra !!!"},
        {"Matats", "", "Matats", "Tokio kodo nėra !!!"},
        {"Matats", "x", "Matats", "Neteisingai įvedėte duomenis. Taisykite !!! "},
        {"Rusys", "x", "Rusys", "Neteisingai įvedėte duomenis. Taisykite !!! "},
        {"Klase", "K7", "Klase", "Tokio kodo nėra !!!"},
    };
    // A valid card gets one wrong field per case, set after the exits have run, so save() itself
    // has to catch it. It must name the field to return to and leave the tables as they were. An
    // empty person counts as an unknown code, while letters count as bad input.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.field);
        const QStringList before = snapshot(cardTables);
        auto k = filled();
        const QString f = QString::fromLatin1(c.field);
        if (f == "KortNr") k->KortNr = c.value;
        if (f == "Priezastis") k->Priezastis = c.value;
        if (f == "PKodas") k->PKodas = c.value;
        if (f == "Matats") k->Matats = c.value;
        if (f == "Rusys") k->Rusys = c.value;
        if (f == "Klase") k->Klase = c.value;
        EXPECT_FALSE(k->save());
        EXPECT_EQ(k->focus, c.focus);
        EXPECT_EQ(script_.texts().last(), c.text);
        EXPECT_EQ(snapshot(cardTables), before);
    }
}

TEST_F(CardsTest, ACardThatMovedIsNeitherChangedNorDeleted) {
    auto c = filled("20");
    ASSERT_TRUE(c->save());
    const struct {
        const char *sql;
    } moves[] = {
        {"INSERT INTO %1 (KortNr, KortEil, Kiekis, PardKie, Suma, PardSum) VALUES ('20', 2, 1, 0, 1, 0)"},  // a second batch
        {"UPDATE %1 SET PardKie = 1, PardSum = 2.5 WHERE KortNr = '20'"},  // partly written off
    };
    for (const auto &m : moves) {
        // The move is written straight into ttkort.db, behind the card's back, so show() and
        // save() meet it as stored data.
        db::Query(dataFolder()).exec(QString::fromLatin1(m.sql).arg(db::Folder::sqlName(dataFolder(), "ttkort.db")));
        const QStringList before = snapshot(cardTables);
        auto k = card();
        ASSERT_TRUE(k->show("20"));
        k->Pavad = "Kitas";
        k->changed = true;
        EXPECT_FALSE(k->save());
        EXPECT_EQ(script_.texts().last(), QStringLiteral("Negalima koreguoti. Buvo judėjimas"));
        // The user's consent does not override the check: the removal is refused with Yes in the
        // script.
        script_.answers.push_back(core::Answer::Yes);
        bool close = false;
        EXPECT_FALSE(k->remove(&close));
        EXPECT_EQ(script_.texts().last(), "Negalima anuliuoti. Buvo judejimas");
        EXPECT_EQ(snapshot(cardTables), before);
        // Undoes the move before the next case; a second batch left behind would be reason enough
        // for a refusal and would hide whether usage alone causes one.
        db::Query(dataFolder()).exec("DELETE FROM " + db::Folder::sqlName(dataFolder(), "ttkort.db") +
                                     " WHERE KortEil = 2");
        db::Query(dataFolder()).exec("UPDATE " + db::Folder::sqlName(dataFolder(), "ttkort.db") +
                                     " SET PardKie = 0, PardSum = 0");
    }
}

TEST_F(CardsTest, RenamingCopyingAndDeletingACard) {
    ASSERT_TRUE(filled("20")->save());
    auto c = card();
    ASSERT_TRUE(c->show("20"));
    // Changing the number of a shown card renames its rows instead of adding new ones, and KoNr
    // follows, from 20 to 21.
    c->KortNr = "21";
    c->changed = true;
    ASSERT_TRUE(c->save());
    for (const char *t : {"ttkort.db", "TTLikuc.db", "TTKortP.db"}) EXPECT_EQ(rows(t, "KortNr"), QStringList{"21"}) << t;
    EXPECT_EQ(rows("ttkort.db", "KoNr"), QStringList{"21"});
    // A copy keeps its own number and takes all the rest.
    ASSERT_TRUE(c->copyCard());
    EXPECT_EQ(c->KortNr, "22");
    EXPECT_EQ(c->Klase, "K1");
    EXPECT_EQ(c->Suma, "7.50");
    ASSERT_TRUE(c->save());
    EXPECT_EQ(rows("TTLikuc.db", "KortNr, Suma", "ORDER BY KortNr"), (QStringList{"21|7.50", "22|7.50"}));
    // Deleting shows the nearest balance left; the last one closes the window.
    bool close = false;
    script_.answers.push_back(core::Answer::Yes);
    // Removes the copy, 22, so the form moves to 21; the second removal leaves no card to show and
    // sets close.
    ASSERT_TRUE(c->remove(&close));
    EXPECT_FALSE(close);
    EXPECT_EQ(c->KortNr, "21");
    script_.answers.push_back(core::Answer::Yes);
    ASSERT_TRUE(c->remove(&close));
    EXPECT_TRUE(close);
    for (const char *t : {"ttkort.db", "TTLikuc.db", "TTKortP.db"}) EXPECT_EQ(count(t), 0) << t;
}

// ---------------------------------------------------------------- purchases

class FormingTest : public CardsTest {
protected:
    // The base set-up comes first, as forming a card looks up the reason, kinds and class seeded
    // there.
    void SetUp() override {
        CardsTest::SetUp();
        // Purchase 77 of supplier 501: link 1 with 6 chairs and 2 tables.
        insert("ttpirk1.db", {{"DokNr", 1}, {"FaktNr", 77}, {"FaktD", "2024.03.05"}, {"TPkodas", 501}, {"Suma", 160.0}});
        // 6 x 16.67 is 100.02 but the invoice line says 100.00, so a card that multiplied instead
        // of taking the line's sum would show.
        line(QStringLiteral("Kėdė biuro"), 11, 6, 16.67, 100.00);
        line(QStringLiteral("Stalas"), 12, 2, 30.00, 60.00);
    }
    // TPoz false means that no card has been formed from the line yet; DokNr 1 ties it to the
    // purchase.
    void line(const QString &name, int goods, double qty, double price, double sum) {
        insert("ttpirk2.db", {{"DokNr", 1}, {"FaktNr", 77}, {"FaktD", "2024.03.05"}, {"TFaktNr", "T-77"},
                              {"Prkodas", goods}, {"Pavad", name}, {"Matvnt", "vnt"}, {"Kaina", price},
                              {"Kiekis", qty}, {"Suma", sum}, {"Tpkodas", 501}, {"Pkodas", 2}, {"TPoz", false}});
    }
    // Opens a line by its Fiktiv: 1 is the chairs and 2 the tables, in the order of insertion.
    std::unique_ptr<PurchaseLineForm> form(int fiktiv) {
        auto f = std::make_unique<PurchaseLineForm>(dataFolder());
        f->answers = script_.answering();
        EXPECT_TRUE(f->show(fiktiv));
        return f;
    }
    // Fills what the purchase line lacks for a card. lifeExit() needs the kind and the start date,
    // so changing PrData afterwards calls for another lifeExit(). With confirmBox set, the next
    // save() forms the card.
    void complete(PurchaseLineForm &f, const QString &card, const char *kind = "3") {
        f.line.KortNr = card;
        f.priezastisText = "1";
        f.matAtsText = "7";
        f.rusysText = QString::fromLatin1(kind);
        f.lifeExit();
        f.line.Klase = "K1";
        f.confirmBox = true;
    }
};

TEST_F(FormingTest, TheWorkedExampleFormsCard15) {
    auto f = form(1);
    EXPECT_EQ(f->line.KortNr, "1");  // proposed, the invoice's date to start from
    EXPECT_EQ(f->line.PrData, "2024.03.05");
    EXPECT_TRUE(f->changed);
    // 15 replaces the proposed 1, and kind 3 adds three years to the invoice date.
    complete(*f, "15");
    EXPECT_EQ(f->line.PabData, "2027.03.05");
    ASSERT_TRUE(f->save()) << script_.texts().join('\n').toStdString();
    EXPECT_TRUE(f->readOnly());
    EXPECT_EQ(rows("TTKortP.db", "KortNr, Pavad, Prkodas, PirkData"), QStringList{"15|Kėdė biuro|11|2024.03.05"});
    // DTipas 1 with DNum 1 leads back to the purchase, and TPkodas keeps its supplier. Department,
    // person, dates and the line's own sum of 100.00 arrive in the batch.
    EXPECT_EQ(rows("ttkort.db", "KortNr, KortEil, KoNr, Kiekis, Kaina, Suma, DTipas, DNum, TPkodas, Tsask, Fondas, "
                                "PabData, Pkodas, MatAts, Data"),
              QStringList{"15|1|15|6.00|16.67|100.00|1|1|501|2044|2049|2027.03.05|2|7|2024.03.05"});
    // The link's mark follows when the forming ends, and only when all lines are formed.
    EXPECT_EQ(rows("ttpirk1.db", "ifnull(TPoz, '')"), QStringList{""});
    // Succeeds with one of the two lines formed, but the purchase stays unmarked until the tables
    // are formed as well.
    ASSERT_TRUE(f->closeLinks());
    EXPECT_EQ(rows("ttpirk1.db", "ifnull(TPoz, '')"), QStringList{""});
    auto g = form(2);
    complete(*g, "15", "5");
    g->line.PrData = "2024.01.15";
    // Recomputes the end from the new start: 2024.01.15 plus the 2 years of kind 5. Without this
    // call the date would still count from the invoice's 2024.03.05.
    g->lifeExit();
    EXPECT_EQ(g->line.PabData, "2026.01.15");
    // The first line has already formed card 15. The refusal leaves the form open, so a new number
    // is enough for the next save().
    EXPECT_FALSE(g->save());
    EXPECT_EQ(script_.texts().last(), "Toks kodas jau yra!");
    g->line.KortNr = "16";
    ASSERT_TRUE(g->save());
    ASSERT_TRUE(g->closeLinks());
    EXPECT_EQ(rows("ttpirk1.db", "TPoz"), QStringList{"T"});
}

TEST_F(FormingTest, AConfirmationIsWithdrawnOnlyWhileTheCardHasNotMoved) {
    auto f = form(1);
    complete(*f, "15");
    ASSERT_TRUE(f->save());
    // Stands in for one unit written off; withdrawing the confirmation would delete a card that
    // has been used.
    db::Query(dataFolder()).exec("UPDATE " + db::Folder::sqlName(dataFolder(), "ttkort.db") + " SET PardKie = 1");
    script_.answers.push_back(core::Answer::Yes);
    EXPECT_FALSE(f->withdraw());
    EXPECT_EQ(script_.texts().last(), "Negalima anuliuoti. Buvo judejimas");
    db::Query(dataFolder()).exec("UPDATE " + db::Folder::sqlName(dataFolder(), "ttkort.db") + " SET PardKie = 0");
    script_.answers.push_back(core::Answer::Yes);
    ASSERT_TRUE(f->withdraw());
    EXPECT_EQ(count("ttkort.db"), 0);
    EXPECT_EQ(count("TTKortP.db"), 0);
    // Withdrawing removes the card's rows and clears the line's mark, but the line keeps number 15
    // and can be edited and confirmed again.
    EXPECT_EQ(rows("ttpirk2.db", "KortNr, TPoz", "WHERE Fiktiv = 1"), QStringList{"15|0"});
    EXPECT_FALSE(f->readOnly());
}

TEST_F(FormingTest, TheCardListShowsWhatIsLeft) {
    // The two batches differ in department and price, so the list shows them as separate rows of
    // one card.
    batch("30", 1, 2, 7, 3, 10, 30, "2024.01.10");
    batch("30", 2, 3, 7, 2, 12, 24, "2024.01.10");
    batch("31", 1, 2, 7, 4, 5, 20, "2024.01.10", {{"PardKie", 4.0}, {"PardSum", 20.0}, {"PardPoz", true}});
    cardRow("30", "Lempa");
    // Limits the plan check to statements on ttkort.
    testsupport::QueryPlanCheck plans(dataFolder(), {"ttkort"});
    auto text = [](const QList<lowvalue::CardListRow> &rows) {
        QStringList out;
        for (const auto &r : rows)
            out << QStringLiteral("%1|%2|%3|%4|%5").arg(r.KortNr, r.Pavad).arg(r.kaina).arg(r.Lkiekis).arg(r.LSuma);
        return out;
    };
    // With true the list holds what is left; with false the used-up card 31 joins with quantity
    // and value 0. It has no row in TTKortP.db, which leaves its name empty but does not drop it.
    EXPECT_EQ(text(lowvalue::readCardList(dataFolder(), true)), (QStringList{"30|Lempa|10|3|30", "30|Lempa|12|2|24"}));
    EXPECT_EQ(text(lowvalue::readCardList(dataFolder(), false)),
              (QStringList{"30|Lempa|10|3|30", "30|Lempa|12|2|24", "31||5|0|0"}));
    EXPECT_THAT(plans.violations(), testing::IsEmpty());
}

}  // namespace
