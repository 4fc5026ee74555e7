// The figures a movement's save works out for its lines from the sender's
// lots as they stand when it runs: several goods and prices in one document,
// two lines on one price of one goods item, lots with blank issued fields,
// used up, holding a trace, part issued, and lots changed after the lines
// were typed; the accounts of the lines worked out checked against the chart.
#include "stock/documents_fixture.h"
#include "stock/movement_model.h"

#include "core/company_settings.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/query_plan.h"
#include "stock/lot_read.h"
#include "support/table_rows.h"

#include <gtest/gtest.h>

namespace {

using stock::MovementLine;
using stock::MovementModel;

class MovementAmountsTest : public stocktest::StockDocumentsFixture {};

// Goods, quantity, amount, quantity on hand and quantity covered of each
// line, in line order.
QStringList lineFigures(const MovementModel &m) {
    QList<MovementLine> lines = m.lines();
    std::stable_sort(lines.begin(), lines.end(),
                     [](const MovementLine &a, const MovementLine &b) { return a.EilNr < b.EilNr; });
    QStringList out;
    for (const MovementLine &l : std::as_const(lines))
        out << QStringLiteral("%1 %2 %3 %4 %5")
                   .arg(l.Kodas)
                   .arg(l.Kiekis, 0, 'g', 12)
                   .arg(l.Suma, 0, 'g', 12)
                   .arg(l.Likutis, 0, 'g', 12)
                   .arg(l.Nur_Kiek, 0, 'g', 12);
    return out;
}

TEST_F(MovementAmountsTest, ASaveWorksOutEachLineFromTheLotsAsTheyStandWhenItRuns) {
    // Goods 10 at 2.40: one with blank issued fields, one part issued, one
    // used up, one used up by its flag with a trace left; one at 2.50.
    put(ddf::PrekJud::table_, {{"Pkodas", 1}, {"PrKodas", 10}, {"Data", "2024.03.01"}, {"Dtipas", 1}, {"Dnum", 1},
                               {"Eilnr", 1}, {"Kiekis", 4}, {"Kaina", 2.40}, {"Suma", 9.62}});
    putLot({"B2", 1, "2024.03.03", 10, 2.40, 24.00, 3, 7.20});
    putLot({"B4", 1, "2024.03.02", 6, 2.50, 15.00});
    putLot({"B5", 1, "2024.02.20", 5, 2.40, 12.00, 5, 12.00});
    put(ddf::PrekJud::table_, {{"Pkodas", 1}, {"PrKodas", 10}, {"Data", "2024.02.25"}, {"Dtipas", 1}, {"Dnum", 6},
                               {"Eilnr", 1}, {"Kiekis", 2}, {"Kaina", 2.40}, {"Suma", 4.80}, {"PardKie", 1.999995},
                               {"PardSum", 4.80}, {"PardPoz", true}});
    // Goods 11 at 1.00: 4 left.
    putLot({"B3", 1, "2024.03.01", 5, 1.00, 5.00, 1, 1.00, 11});

    auto m = std::make_unique<MovementModel>();
    m->answers = script_.answering();
    m->Nforma();
    m->numberText = QStringLiteral("12");
    m->CheckNumber();
    m->date = QStringLiteral("2024.03.05");
    m->senderText = QStringLiteral("1");
    m->senderExit();
    m->receiverText = QStringLiteral("2");
    m->receiverExit();
    const auto line = [&](int goods, double quantity, double price) {
        const int enr = m->appendLine();
        m->goodsEntered(enr, goods);
        m->priceExit(enr, price);
        m->quantityExit(enr, quantity);
    };
    line(10, 9, 2.40);
    line(10, 3, 2.50);
    line(11, 4, 1.00);
    line(10, 2, 2.40);

    // Meanwhile another lot of goods 10 at 2.40, older than the others, and
    // one more of goods 11 issued.
    putLot({"B7", 1, "2024.02.10", 1, 2.40, 2.41});
    db::Query(dataFolder())
        .exec(QStringLiteral("UPDATE %1 SET PardKie = 2, PardSum = 2.00 WHERE PrKodas = 11")
                  .arg(db::Folder::sqlName(dataFolder(), QString::fromLatin1(ddf::PrekJud::table_))));

    // Confirmed as the save's caller sets it (the window's box would make
    // the lines read only).
    m->confirmBox = true;
    m->SetChanged();
    core::companySettings().dateWindow = true;
    core::companySettings().TIK_DATA_E1 = QStringLiteral("2024.04.01");
    core::companySettings().TIK_DATA_E2 = QStringLiteral("2024.04.30");
    script_.answers = {core::Answer::No};
    EXPECT_FALSE(m->Uzrasyti());
    EXPECT_EQ(m->lastSave, stock::MovementSaved::Stopped);
    // By date at 2.40: B7 whole (2.41), B5 and the trace passed over, B1
    // whole (9.62 of its blank issued cost), 4 of B2's 7 at 2.40 (9.60):
    // 21.63. At 2.50: 3 of B4 (7.50). Goods 11: only B3's 3 left, taken
    // whole (5.00 - 2.00), the line cut to 3. The fourth line reads the same
    // lots as the first: B7 (2.41) and 1 of B1 (2.40).
    EXPECT_EQ(lineFigures(*m), (QStringList{"10 9 21.63 9 9", "10 3 7.5 3 3", "11 3 3 3 3", "10 2 4.81 2 2"}));
    EXPECT_DOUBLE_EQ(m->costTotal, 21.63 + 7.50 + 3.00 + 4.81);
}

TEST_F(MovementAmountsTest, AnAccountOfTheLinesWorkedOutMissingFromTheChartStopsTheSave) {
    putLot({"B1", 1, "2024.03.01", 4, 2.40, 9.62});
    putLot({"B3", 1, "2024.03.01", 5, 1.00, 5.00, 0, 0, 11});
    MovementModel m;
    m.answers = script_.answering();
    m.Nforma();
    m.numberText = QStringLiteral("12");
    m.CheckNumber();
    m.date = QStringLiteral("2024.03.05");
    m.senderText = QStringLiteral("1");
    m.senderExit();
    m.receiverText = QStringLiteral("2");
    m.receiverExit();
    for (const int goods : {10, 11}) {
        const int enr = m.appendLine();
        m.goodsEntered(enr, goods);
        m.priceExit(enr, goods == 10 ? 2.40 : 1.00);
        m.quantityExit(enr, 2);
    }
    // The goods group's account leaves the chart after the lines were typed.
    db::Query(dataFolder()).exec(QStringLiteral("DELETE FROM %1 WHERE BSASK = '2040'")
                                     .arg(db::Folder::sqlName(dataFolder(), QStringLiteral("SASK.DB"))));
    m.confirmBox = true;
    m.SetChanged();
    EXPECT_FALSE(m.Uzrasyti());
    EXPECT_EQ(m.lastSave, stock::MovementSaved::Stopped);
    EXPECT_TRUE(m.confirmBox) << "the box as it was: the next save does not store it unconfirmed";
    ASSERT_EQ(script_.texts().size(), 1);
    EXPECT_TRUE(script_.texts().first().contains(QLatin1String("2040"))) << script_.texts().first().toStdString();
    EXPECT_EQ(count(ddf::pvid2::table_), 0);
}

// Goods items with blanks, out of code order, with gaps, one read twice: the
// lines the save keeps and shows again take each item's names, units,
// article and accounts as the item gives them.
TEST_F(MovementAmountsTest, TheLinesShownAfterASaveTakeTheirGoodsItemsWithTheirBlanks) {
    core::companySettings().purchaseAccounts[0] = QStringLiteral("6900");
    put(ddf::Lentyna::table_, {{"Lnr", 6}, {"LPav", "Paslaugos"}, {"Poz", "P"}});
    put(ddf::prekes::table_, {{"PrKodas", 12}});  // all blank, no group
    put(ddf::prekes::table_, {{"PrKodas", 13}, {"PrPav", "Nenaudojama"}, {"LNr", 5}});
    put(ddf::prekes::table_, {{"PrKodas", 14}, {"PrPav", "Be grupės"}, {"Vienet", "kg"}, {"LNr", 7}});
    put(ddf::prekes::table_, {{"PrKodas", 20}, {"PrPav", "Darbas"}, {"Vienet", "val"}, {"LNr", 6},
                              {"Artikulas", "D-20"}});
    MovementModel m;
    m.answers = script_.answering();
    m.Nforma();
    m.numberText = QStringLiteral("12");
    m.CheckNumber();
    m.date = QStringLiteral("2024.03.05");
    m.senderText = QStringLiteral("1");
    m.senderExit();
    m.receiverText = QStringLiteral("2");
    m.receiverExit();
    for (const int goods : {20, 12, 10, 14, 11, 20}) {
        const int enr = m.appendLine();
        m.goodsEntered(enr, goods);
        MovementLine l = *m.line(enr);
        l.Kain = l.Kaina = 1.50;
        l.Kiekis = 2;
        m.updateLine(l);
    }
    m.SetChanged();
    ASSERT_TRUE(m.Uzrasyti()) << script_.texts().join(u'/').toStdString();
    ASSERT_EQ(m.lastSave, stock::MovementSaved::Saved);
    QList<MovementLine> lines = m.lines();
    std::stable_sort(lines.begin(), lines.end(),
                     [](const MovementLine &a, const MovementLine &b) { return a.EilNr < b.EilNr; });
    QStringList shown;
    for (const MovementLine &l : std::as_const(lines))
        shown << QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8")
                     .arg(l.Kodas)
                     .arg(l.Pavadinimas, l.Mvnt, l.Artikulas, l.Bsask, l.Ksask)
                     .arg(l.Sand ? 1 : 0)
                     .arg(l.Kaina, 0, 'g', 12);
    // Group 5 is stocked with 2040 in the chart; group 6 and the missing
    // group 7 have no account: the 101 one (6900).
    EXPECT_EQ(shown, (QStringList{"20|Darbas|val|D-20|6900|6900|0|1.5", "12||||6900|6900|0|1.5",
                                  "10|Varžtai|vnt|V-10|2040|2040|1|1.5", "14|Be grupės|kg||6900|6900|0|1.5",
                                  "11|Veržlės|vnt|V-11|2040|2040|1|1.5", "20|Darbas|val|D-20|6900|6900|0|1.5"}));
    EXPECT_EQ(rows(ddf::pvid2::table_, {"Eilnr", "Prkodas", "Bsask"}, QStringLiteral("Nr;Eilnr;Prkodas")),
              (QStringList{"1 20 6900", "2 12 6900", "3 10 2040", "4 14 6900", "5 11 2040", "6 20 6900"}));
}

// The receiver's list prices of the lines shown again after a save: an item
// with rows of other lists around the receiver's, an item with another
// list's row only, a list row with a blank price, items with no list row
// (the item's own sale price), an item twice.
TEST_F(MovementAmountsTest, TheLinesShownAfterASaveTakeTheReceiversListPrices) {
    ASSERT_TRUE(testsupport::UpdateRow(dataFolder(), QString::fromLatin1(ddf::Padal::table_), {2},
                                       {{"Kainorastis", 3}}));
    ASSERT_TRUE(testsupport::UpdateRow(dataFolder(), QString::fromLatin1(ddf::prekes::table_), {11},
                                       {{"RKaina", 1.75}, {"KainaSuPVM", 2.12}}));
    put(ddf::prekes::table_, {{"PrKodas", 12}, {"PrPav", "Kaiščiai"}, {"LNr", 5}});
    put(ddf::prekes::table_, {{"PrKodas", 14}, {"PrPav", "Poveržlės"}, {"LNr", 5}, {"RKaina", 0.40}});
    put(ddf::prekes::table_, {{"PrKodas", 20}, {"PrPav", "Sraigtai"}, {"LNr", 5}, {"RKaina", 0.90}});
    put(ddf::kainos::table_, {{"Preke", 10}, {"Kainorastis", 2}, {"Kaina", 9.00}, {"KainaSuPVM", 10.89}});
    put(ddf::kainos::table_, {{"Preke", 10}, {"Kainorastis", 3}, {"Kaina", 4.00}, {"KainaSuPVM", 4.84}});
    put(ddf::kainos::table_, {{"Preke", 10}, {"Kainorastis", 4}, {"Kaina", 5.00}, {"KainaSuPVM", 6.05}});
    put(ddf::kainos::table_, {{"Preke", 11}, {"Kainorastis", 2}, {"Kaina", 7.00}, {"KainaSuPVM", 8.47}});
    put(ddf::kainos::table_, {{"Preke", 12}, {"Kainorastis", 3}, {"KainaSuPVM", 1.21}});
    put(ddf::kainos::table_, {{"Preke", 14}, {"Kainorastis", 3}, {"Kaina", 3.30}});
    MovementModel m;
    m.answers = script_.answering();
    m.Nforma();
    m.numberText = QStringLiteral("12");
    m.CheckNumber();
    m.date = QStringLiteral("2024.03.05");
    m.senderText = QStringLiteral("1");
    m.senderExit();
    m.receiverText = QStringLiteral("2");
    m.receiverExit();
    for (const int goods : {20, 12, 10, 14, 11, 20}) {
        const int enr = m.appendLine();
        m.goodsEntered(enr, goods);
        MovementLine l = *m.line(enr);
        l.Kain = l.Kaina = 1.50;
        l.Kiekis = 2;
        l.PardKaina = 0;
        m.updateLine(l);
    }
    m.SetChanged();
    ASSERT_TRUE(m.Uzrasyti()) << script_.texts().join(u'/').toStdString();
    ASSERT_EQ(m.lastSave, stock::MovementSaved::Saved);
    QList<MovementLine> lines = m.lines();
    std::stable_sort(lines.begin(), lines.end(),
                     [](const MovementLine &a, const MovementLine &b) { return a.EilNr < b.EilNr; });
    QStringList shown;
    for (const MovementLine &l : std::as_const(lines))
        shown << QStringLiteral("%1 %2 %3").arg(l.Kodas).arg(l.PardKainaBePVM, 0, 'g', 12).arg(l.PardKaina, 0, 'g', 12);
    // 20 and 11: no row of list 3, the item's own 0.90 and 1.75; 12: list
    // 3's blank price; 10: 4.00 of list 3; 14: 3.30. The sale price shown
    // is the one stored with the line (0 here).
    EXPECT_EQ(shown, (QStringList{"20 0.9 0", "12 0 0", "10 4 0", "14 3.3 0", "11 1.75 0", "20 0.9 0"}));
}

// Each field of a buffer row as stored: "-" a blank, else the value with
// its kind (d a number, i a whole number, s a text).
QString storedBufferRow(const testsupport::StoredRow &row) {
    QStringList out;
    for (const testsupport::StoredRow::Cell &c : row.cells) {
        if (c.value.isNull())
            out << QStringLiteral("-");
        else if (c.value.typeId() == QMetaType::Double)
            out << QString::number(c.value.toDouble(), 'g', 12) + u'd';
        else if (c.value.typeId() == QMetaType::QString)
            out << c.value.toString() + u's';
        else
            out << c.value.toString() + u'i';
    }
    return out.join(u' ');
}

// The buffer as the preparation of a save leaves it: rows typed and rows
// with blank fields, a text longer than its field, a line emptied, lines cut
// to the lots; the save then stopped by its date question.
TEST_F(MovementAmountsTest, ThePreparedBufferRowsKeepTheirStoredKindsBlanksAndCutTexts) {
    putLot({"B1", 1, "2024.03.01", 4, 2.40, 9.62});
    putLot({"B3", 1, "2024.03.01", 5, 1.00, 5.00, 0, 0, 11});
    MovementModel m;
    m.answers = script_.answering();
    m.Nforma();
    m.numberText = QStringLiteral("12");
    m.CheckNumber();
    m.date = QStringLiteral("2024.03.05");
    m.senderText = QStringLiteral("1");
    m.senderExit();
    m.receiverText = QStringLiteral("2");
    m.receiverExit();
    MovementLine a;
    a.Kodas = 10;
    a.Kain = a.Kaina = 2.40;
    a.Kiekis = 3;
    a.Sand = true;
    a.Bsask = QStringLiteral("9999");
    a.Pastaba = QString(60, u'x');
    m.appendLine(a);
    // Rows of blank fields but those given.
    const QString work = m.workFolder();
    testsupport::InsertRow(work, m.linesTable(), {{"Kodas", 11}, {"Kain", 1.0}, {"Kaina", 1.0}, {"Kiekis", 7},
                                                  {"Sand", true}, {"EilNr", 5}});
    testsupport::InsertRow(work, m.linesTable(), {{"Kodas", 10}, {"Kaina", 2.40}, {"Kiekis", 0}, {"EilNr", 6}});
    MovementLine d;
    d.Kodas = 11;
    d.Kain = d.Kaina = 3.00;
    d.Kiekis = 1;
    m.appendLine(d);
    m.confirmBox = true;
    m.SetChanged();
    core::companySettings().dateWindow = true;
    core::companySettings().TIK_DATA_E1 = QStringLiteral("2024.04.01");
    core::companySettings().TIK_DATA_E2 = QStringLiteral("2024.04.30");
    script_.answers = {core::Answer::No};
    EXPECT_FALSE(m.Uzrasyti());
    EXPECT_EQ(m.lastSave, stock::MovementSaved::Stopped);
    QStringList stored;
    for (const testsupport::StoredRow &row : testsupport::ReadRows(work, m.linesTable()))
        stored << storedBufferRow(row);
    // ENr Kodas Kain Pavadinimas Kaina PardKaina Likutis Kiekis Suma PardSuma
    // Bsask Ksask Sand Nur_Kiek Mvnt Nur_Sum GaliojaIki Pastaba TekstoNr
    // PardKainaBePVM EilNr Projekt Objekt FizinisKiekis Priezastis Artikulas.
    // The first: 3 of B1 at 2.40 (7.20), the accounts the group's. The
    // second: blanks written as the zeros the line reads, cut to B3's 5. The
    // third emptied: gone. The fourth: no lot at 3.00, cut to 0, its amount
    // worked out before the cut.
    const QString x50(50, u'x');
    EXPECT_EQ(stored, (QStringList{
                          "1i 10i 2.4d - 2.4d 0d 3d 3d 7.2d 0d 2040s 2040s 1i 3d - 0d - " + x50 +
                              "s 0i 0d 1i 0i 0i 0d 0i -",
                          "2i 11i 1d - 1d 0d 5d 5d 5d 0d 2040s 2040s 1i 5d - 0d - - 0i 0d 5i 0i 0i 0d 0i -",
                          "4i 11i 3d - 3d 0d 0d 0d 3d 0d 2040s 2040s 0i 0d - 0d - - 0i 0d 2i 0i 0i 0d 0i -"}));
}

// The stored lines of a confirmed save, a row per line and lot: a line of
// two lots (one with blank issued fields), a line with an expiry and a
// project; the blanks of what the lines leave empty.
TEST_F(MovementAmountsTest, TheIssuedRowsOfAConfirmedSaveKeepTheirStoredKindsAndBlanks) {
    putLot({"B1", 1, "2024.03.01", 4, 2.40, 9.62});
    putLot({"B2", 1, "2024.03.03", 10, 2.40, 24.00, 3, 7.20});
    putLot({"B3", 1, "2024.03.01", 5, 1.00, 5.00, 0, 0, 11});
    MovementModel m;
    m.answers = script_.answering();
    m.Nforma();
    m.numberText = QStringLiteral("12");
    m.CheckNumber();
    m.date = QStringLiteral("2024.03.05");
    m.senderText = QStringLiteral("1");
    m.senderExit();
    m.receiverText = QStringLiteral("2");
    m.receiverExit();
    MovementLine a;
    a.Kodas = 10;
    a.Kain = a.Kaina = 2.40;
    a.Kiekis = 6;
    a.Sand = true;
    m.appendLine(a);
    MovementLine b;
    b.Kodas = 11;
    b.Kain = b.Kaina = 1.00;
    b.Kiekis = 2;
    b.Sand = true;
    b.GaliojaIki = QStringLiteral("2025.01.01");
    b.Projekt = 3;
    b.PardKaina = 1.25;
    b.FizinisKiekis = 2;
    m.appendLine(b);
    m.confirmBox = true;
    m.SetChanged();
    ASSERT_TRUE(m.Uzrasyti()) << script_.texts().join(u'/').toStdString();
    ASSERT_EQ(m.lastSave, stock::MovementSaved::Saved);
    QStringList stored;
    for (const testsupport::StoredRow &row : testsupport::ReadKeyRows(
             dataFolder(), QString::fromLatin1(ddf::pvid2::table_), QStringLiteral("Nr;Eilnr;Prkodas;FaktNr;FaktEilnr;Dtipas"), {}))
        stored << storedBufferRow(row);
    // Nr Eilnr Prkodas Data Kaina Prkiekis FizinisKiekis Prsuma
    // PardavimoKaina PerkainKaina PardavimoSuma Tpoz GaliojaIki TarosSk
    // TekstoNr Projekt Objekt Priezastis Bsask FaktNr FaktEilnr Dtipas.
    // Line 1: B1's 4 whole (9.62), 2 of B2's 7 left at 2.40 (4.80); its
    // physical quantity (0) on its first row only. Line 2: 2 of B3 at 1.00,
    // sold at 1.25 (2.50).
    EXPECT_EQ(stored, (QStringList{
                          "12i 1i 10i 2024.03.05s 2.4d 4d 0d 9.62d 0d 0d 0d Ts - - 0i 0i 0i 0i - 1i 1i 1i",
                          "12i 1i 10i 2024.03.05s 2.4d 2d 0d 4.8d 0d 0d 0d Ts - - 0i 0i 0i 0i - 2i 1i 1i",
                          "12i 2i 11i 2024.03.05s 1d 2d 2d 2d 1.25d 1.25d 2.5d Ts 2025.01.01s - 0i 3i 0i 0i - 3i 1i 1i"}));
    // The buffer shown again from them: a line per line, its rows' sums,
    // the rest from the goods items and the group's accounts.
    QStringList shown;
    for (const testsupport::StoredRow &row : testsupport::ReadRows(m.workFolder(), m.linesTable()))
        shown << storedBufferRow(row).section(u' ', 1);
    EXPECT_EQ(shown, (QStringList{"10i 2.4d Varžtais 2.4d 0d 0d 6d 14.42d 0d 2040s 2040s 1i 0d vnts 0d - - 0i 0d 1i 0i 0i "
                                  "0d 0i V-10s",
                                  "11i 1d Veržlėss 1d 1.25d 0d 2d 2d 2.5d 2040s 2040s 1i 0d vnts 0d 2025.01.01s - 0i 0d "
                                  "2i 3i 0i 2d 0i V-11s"}));
}

TEST_F(MovementAmountsTest, LotsOfManyBandsAreThoseOfEachBandReadOnTheSameIndex) {
    put(ddf::PrekJud::table_, {{"Pkodas", 1}, {"PrKodas", 10}, {"Data", "2024.03.01"}, {"Dtipas", 1}, {"Dnum", 1},
                               {"Eilnr", 1}, {"Kiekis", 4}, {"Kaina", 2.40}, {"Suma", 9.62}});
    putLot({"B2", 1, "2024.03.03", 10, 2.40, 24.00, 3, 7.20});
    putLot({"B4", 1, "2024.03.02", 6, 2.50, 15.00});
    putLot({"B5", 1, "2024.02.20", 5, 2.40, 12.00, 5, 12.00});
    putLot({"B6", 1, "2024.02.10", 2, 2.3999999, 4.80});
    putLot({"B3", 1, "2024.03.01", 5, 1.00, 5.00, 1, 1.00, 11});
    putLot({"B7", 2, "2024.03.01", 5, 2.40, 12.00});
    QStringList reads;
    db::setQueryPrepareHook([&](const QString &sql) {
        for (const db::TableRead &r : db::tableReads(sql))
            if (r.table == QLatin1String("prekjud"))
                reads << r.detail;
    });
    stock::LotsLeftAtPrice left(dataFolder());
    const QList<stock::LotBand> some{{10, 2.39999, 2.40001}, {10, 2.4999, 2.5001}, {11, 0.99999, 1.00001},
                                     {12, 1, 3}, {10, 2.40, 2.40}};
    const QList<QList<stock::LotInBand>> got = left.lotsOfBands(1, some, 0.00000045);
    ASSERT_EQ(got.size(), some.size());
    for (qsizetype i = 0; i < some.size(); ++i) {
        stock::LotWalkStart start;
        const QList<qint64> rows = left.rows(1, some[i].goods, some[i].low, some[i].high, 0.00000045, &start);
        QList<qint64> rids;
        for (const stock::LotInBand &l : got[i])
            rids << l.rid;
        EXPECT_EQ(rids, rows) << i;
        if (!got[i].isEmpty()) {
            EXPECT_EQ(got[i].first().cost, start.cost);
            EXPECT_EQ(got[i].first().date, start.date);
        }
    }
    // B6 a little below the price first; B1 with its blank issued fields
    // as a cursor reads them; B5 used up left out.
    ASSERT_EQ(got[0].size(), 3);
    EXPECT_EQ(got[0][0].Kaina, 2.3999999);
    EXPECT_EQ(got[0][1].Kiekis, 4);
    EXPECT_EQ(got[0][1].Pardkie, 0);
    EXPECT_EQ(got[0][1].PardSum, 0);
    EXPECT_EQ(got[0][1].Suma, 9.62);
    EXPECT_EQ(got[0][2].Pardkie, 3);
    EXPECT_EQ(got[0][2].PardSum, 7.20);
    EXPECT_EQ(got[3].size(), 0);
    EXPECT_EQ(got[4].size(), 2);
    // Every number of bands, in one statement or more, searches the lots
    // on the index one band's statement uses.
    for (const int n : {1, 2, 3, 50, 100, 150, 200, 201, 450})
        EXPECT_EQ(left.lotsOfBands(1, QList<stock::LotBand>(n, some[0]), 0.00000045).size(), n);
    db::setQueryPrepareHook({});
    ASSERT_GE(reads.size(), 2);
    for (const QString &r : std::as_const(reads))
        EXPECT_EQ(r, reads.last());
}


// Which lots of a band have something left, by their two quantities as
// stored: blanks, equal figures of either kind, a trace within the
// tolerance and one just past it, more issued than received, text in a
// number field. A band read alone and many bands read together agree.
TEST_F(MovementAmountsTest, ALotIsLeftOutOnlyWhenItsTwoQuantitiesAreWithinTheTolerance) {
    struct Case {
        const char *what;
        QVariant received, issued;
        bool left;
    };
    const QList<Case> cases{
        {"both blank", QVariant(), QVariant(), true},
        {"received blank", QVariant(), 3.0, true},
        {"issued blank", 3.0, QVariant(), true},
        {"equal", 5.0, 5.0, false},
        {"equal, whole and real", 5, 5.0, false},
        {"a trace within the tolerance", 2.0, 1.9999996, false},
        {"a trace past it", 2.0, 1.9999994, true},
        {"more issued than received", 2.0, 2.5, true},
        {"part issued", 10.0, 3.0, true},
        {"zero received, zero issued", 0.0, 0.0, false},
    };
    for (qsizetype i = 0; i < cases.size(); ++i)
        put(ddf::PrekJud::table_, {{"Pkodas", 1}, {"PrKodas", 10}, {"Data", "2024.03.01"}, {"Dtipas", 1},
                                   {"Dnum", int(i + 1)}, {"Eilnr", 1}, {"Kiekis", cases[i].received},
                                   {"Kaina", 2.40}, {"Suma", 1.00}, {"PardKie", cases[i].issued}});
    // Text where a number belongs, as an old import may have left: equal
    // texts count as nothing left, a text against a number as something.
    put(ddf::PrekJud::table_, {{"Pkodas", 1}, {"PrKodas", 10}, {"Data", "2024.03.01"}, {"Dtipas", 1},
                               {"Dnum", 100}, {"Eilnr", 1}, {"Kiekis", 1.0}, {"Kaina", 2.40}, {"PardKie", 1.0}});
    put(ddf::PrekJud::table_, {{"Pkodas", 1}, {"PrKodas", 10}, {"Data", "2024.03.01"}, {"Dtipas", 1},
                               {"Dnum", 101}, {"Eilnr", 1}, {"Kiekis", 1.0}, {"Kaina", 2.40}, {"PardKie", 1.0}});
    const QString lots = db::Folder::sqlName(dataFolder(), QString::fromLatin1(ddf::PrekJud::table_));
    db::Query(dataFolder()).exec(QStringLiteral("UPDATE %1 SET Kiekis = 'x', PardKie = 'x' WHERE Dnum = 100").arg(lots));
    db::Query(dataFolder()).exec(QStringLiteral("UPDATE %1 SET Kiekis = 'x', PardKie = 4 WHERE Dnum = 101").arg(lots));

    QStringList expected;
    for (qsizetype i = 0; i < cases.size(); ++i)
        if (cases[i].left)
            expected << QString::number(i + 1);
    expected << QStringLiteral("101");
    std::sort(expected.begin(), expected.end());

    db::Query numbers(dataFolder());
    numbers.prepare(QStringLiteral("SELECT Dnum FROM %1 WHERE _rid = ?").arg(lots));
    const auto documents = [&](const QList<qint64> &rids) {
        QStringList out;
        for (const qint64 rid : rids) {
            numbers.bindInteger(1, rid);
            numbers.exec();
            out << numbers.value(0).toString();
        }
        std::sort(out.begin(), out.end());
        return out;
    };
    stock::LotsLeftAtPrice left(dataFolder());
    EXPECT_EQ(documents(left.rows(1, 10, 2.39999, 2.40001, 0.00000045)), expected);
    QList<qint64> together;
    const QList<QList<stock::LotInBand>> bands = left.lotsOfBands(1, {{10, 2.39999, 2.40001}}, 0.00000045);
    ASSERT_EQ(bands.size(), 1);
    for (const stock::LotInBand &l : bands.at(0))
        together << l.rid;
    EXPECT_EQ(documents(together), expected);
}

}  // namespace
