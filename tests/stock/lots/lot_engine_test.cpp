// The stock-lot engine over a company's PrekJud.db: which lots an issue
// takes and at what cost, what a give-back restores, a receipt's lots
// written and removed, and the read side.
#include "stock/lot_engine.h"
#include "stock/lot_read.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/lock_wait.h"
#include "core/prompter.h"
#include "ddf/names.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/query_plan.h"
#include "platform/db/sql_keys.h"
#include "platform/db/transaction.h"
#include "support/company_fixture.h"
#include "support/table_rows.h"

#include <QMap>

#include <gtest/gtest.h>

#include <limits>

#include <cmath>
#include <functional>

namespace {

using stock::IssueKind;

// A lot as a test lays it out; blank used-up flag unless said.
struct L {
    const char *name;  // "A", "B"...: its Dnum is the letter's place
    int department;
    const char *date;
    double quantity, price, sum;
    double issued = 0, issuedSum = 0;
    int flag = -1;  // -1 blank, 0 false, 1 true
    int kind = stock::kPurchaseLots;
};

int docOf(const char *name) { return name[0] - 'A' + 1; }

struct State {
    double issued = 0, cost = 0;
    bool usedUp = false;
    bool operator==(const State &o) const {
        return std::abs(issued - o.issued) < 1e-9 && std::abs(cost - o.cost) < 1e-9 && usedUp == o.usedUp;
    }
};

std::ostream &operator<<(std::ostream &os, const State &s) {
    return os << "(" << s.issued << ", " << s.cost << ", " << s.usedUp << ")";
}

struct Taken {
    QString lot;
    double quantity, cost;
    bool operator==(const Taken &o) const {
        return lot == o.lot && std::abs(quantity - o.quantity) < 1e-9 && std::abs(cost - o.cost) < 1e-9;
    }
};

std::ostream &operator<<(std::ostream &os, const Taken &t) {
    return os << "(" << t.lot.toStdString() << ", " << t.quantity << ", " << t.cost << ")";
}

class LotEngineTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        core::setLockProbeIntervalMs(0);
        saved_ = core::companySettings().company;
        core::companySettings().company.Pr_Kiek = 2;
        core::companySettings().company.Pirk_Kain = 2;
    }
    void TearDown() override {
        core::companySettings().company = saved_;
        core::setLockProbeIntervalMs(500);
        CompanyFixture::TearDown();
    }

    static constexpr int kGoods = 10;

    void put(const L &l) {
        testsupport::FieldValues v{{ddf::PrekJud::Pkodas, l.department}, {ddf::PrekJud::PrKodas, kGoods},
                                   {ddf::PrekJud::Data, QString::fromLatin1(l.date)}, {ddf::PrekJud::Dtipas, l.kind},
                                   {ddf::PrekJud::Dnum, docOf(l.name)}, {ddf::PrekJud::Eilnr, 1},
                                   {ddf::PrekJud::Kiekis, l.quantity}, {ddf::PrekJud::Kaina, l.price},
                                   {ddf::PrekJud::Suma, l.sum}, {ddf::PrekJud::PardKie, l.issued},
                                   {ddf::PrekJud::PardSum, l.issuedSum}};
        if (l.flag >= 0)
            v.append({ddf::PrekJud::PardPoz, l.flag == 1});
        testsupport::InsertRow(dataFolder(), stock::LotTable(), v);
    }
    State state(const char *name, int kind = stock::kPurchaseLots) {
        const testsupport::OpenedTable t = testsupport::OpenTable(dataFolder(), stock::LotTable(), true);
        const stock::Lot lot = stock::LotByKey(*t, {kind, docOf(name), 1, kGoods});
        return {lot.Pardkie, lot.PardSum, lot.Pardpoz};
    }
    stock::IssueResult issue(const stock::IssueRequest &q, QList<Taken> *taken = nullptr) {
        stock::LotEngine lots(dataFolder(), stock::Formats::company());
        return lots.issue(q, [&](const stock::Portion &p) {
            if (taken)
                taken->append({QString(QChar('A' + p.lot.document - 1)), p.quantity, p.cost});
        });
    }

    core::CompanyRecord saved_;
    core::ScriptedPrompter prompter_;
    core::ScopedPrompter scoped_{&prompter_};
};

TEST_F(LotEngineTest, WhatAnIssueTakesAndAtWhatCost) {
    struct Case {
        const char *what;
        QList<L> lots;
        IssueKind kind;
        double quantity, price;
        QList<Taken> taken;
        double rest;
        bool shortage;
        QList<State> after;  // of the lots in order
    };
    const Case cases[] = {
        // 5 x 2.00 used up whole (10.00), then 3 x 2.40 = 7.20.
        {"FIFO across lots",
         {{"A", 1, "2024.03.01", 5, 2.00, 10.00, 0, 0, 0}, {"B", 1, "2024.03.03", 10, 2.40, 24.00, 0, 0, 0}},
         IssueKind::Sale, 8, 0, {{"A", 5, 10.00}, {"B", 3, 7.20}}, 0, false, {{5, 10.00, true}, {3, 7.20, false}}},
        // The flagged lot is not read; 4 x 2.40 = 9.60 from the next.
        {"a used-up lot",
         {{"A", 1, "2024.03.01", 5, 2.00, 10.00, 5, 10.00, 1}, {"B", 1, "2024.03.03", 10, 2.40, 24.00}},
         IssueKind::Sale, 4, 0, {{"B", 4, 9.60}}, 0, false, {{5, 10.00, true}, {4, 9.60, false}}},
        // The later lot stays whole even though the line is short by 3.
        {"a lot dated after the document",
         {{"A", 1, "2024.03.01", 5, 2.00, 10.00}, {"B", 1, "2024.03.09", 10, 2.40, 24.00}},
         IssueKind::Sale, 8, 0, {{"A", 5, 10.00}}, 3, true, {{5, 10.00, true}, {0, 0, false}}},
        {"another department's lot",
         {{"A", 2, "2024.03.01", 5, 1.00, 5.00}, {"B", 1, "2024.03.03", 10, 2.40, 24.00}},
         IssueKind::Sale, 4, 0, {{"B", 4, 9.60}}, 0, false, {{0, 0, false}, {4, 9.60, false}}},
        {"a shortage", {{"A", 1, "2024.03.01", 5, 2.00, 10.00}}, IssueKind::Sale, 6, 0, {{"A", 5, 10.00}}, 1, true,
         {{5, 10.00, true}}},
        // Card cost 2.00: D (2.004, older) whole 8.02, then 2 x 2.00 of C;
        // B reads 2.00 but is stored below it, A is dearer and older still.
        {"method 4 equal costs oldest first",
         {{"A", 1, "2024.02.01", 9, 2.40, 21.60}, {"B", 1, "2024.02.15", 3, 1.996, 5.99},
          {"C", 1, "2024.03.02", 4, 2.00, 8.00}, {"D", 1, "2024.03.01", 4, 2.004, 8.02}},
         IssueKind::SaleAtCardCost, 6, 2.00, {{"D", 4, 8.02}, {"C", 2, 4.00}}, 0, false,
         {{0, 0, false}, {0, 0, false}, {2, 4.00, false}, {4, 8.02, true}}},
        // Chosen price 2.00 in cost order: B (1.999 reads 2.00, stored
        // below the price) whole, then 3 x 2.00 of C; D (2.004) is not
        // reached and A at another price is never touched.
        {"by price",
         {{"A", 1, "2024.03.01", 5, 2.40, 12.00}, {"B", 1, "2024.03.02", 2, 1.999, 4.00},
          {"C", 1, "2024.03.03", 4, 2.00, 8.00}, {"D", 1, "2024.03.02", 3, 2.004, 6.01}},
         IssueKind::WriteOffAtPrice, 5, 2.00, {{"B", 2, 4.00}, {"C", 3, 6.00}}, 0, false,
         {{0, 0, false}, {2, 4.00, true}, {3, 6.00, false}, {0, 0, false}}},
        // Part of a lot at its cost rounded to the price decimals: 3 x 1.23.
        {"by price, part of a lot", {{"A", 1, "2024.03.01", 10, 1.23456, 12.35}}, IssueKind::WriteOffAtPrice, 3, 1.23,
         {{"A", 3, 3.69}}, 0, false, {{3, 3.69, false}}},
        // Only the lots of the price: the older one at 3.00 leaves a shortfall.
        {"by price, other prices short", {{"A", 1, "2024.03.01", 5, 3.00, 15.00}, {"B", 1, "2024.03.02", 2, 2.00, 4.00}},
         IssueKind::WriteOffAtPrice, 3, 2.00, {{"B", 2, 4.00}}, 1, true, {{0, 0, false}, {2, 4.00, true}}},
        // A remainder of 0.00001 or less is no shortfall.
        {"the FIFO page drops a rest of 0.00001", {{"A", 1, "2024.03.01", 5, 2.00, 10.00}}, IssueKind::WriteOffFifo,
         5.00001, 0, {{"A", 5, 10.00}}, 0.00001, false, {{5, 10.00, true}}},
        {"quantity 0 touches nothing", {{"A", 1, "2024.03.01", 5, 2.00, 10.00}}, IssueKind::Sale, 0, 0, {}, 0, false,
         {{0, 0, false}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        db::Transaction tx;
        for (const L &l : c.lots)
            put(l);
        QList<Taken> taken;
        const stock::IssueResult r =
            issue({c.kind, 1, kGoods, c.quantity, QStringLiteral("2024.03.05"), c.price}, &taken);
        EXPECT_EQ(taken, c.taken);
        EXPECT_NEAR(r.rest, c.rest, 1e-9);
        EXPECT_EQ(r.shortage, c.shortage);
        EXPECT_FALSE(r.lockedOut);
        double cost = 0;
        for (const Taken &t : c.taken)
            cost += t.cost;
        EXPECT_NEAR(r.cost, cost, 1e-9);
        for (int i = 0; i < c.after.size(); ++i)
            EXPECT_EQ(state(c.lots[i].name), c.after[i]) << c.lots[i].name;
        tx.rollback();
    }
}

// The tolerances of the inventory documents' three kinds of issue, one
// table of cases each mode runs.
TEST_F(LotEngineTest, TheTolerancesOfEachInventoryMode) {
    const IssueKind modes[] = {IssueKind::WriteOffAtPrice, IssueKind::MovementAtPrice, IssueKind::WriteOffFifo};
    struct Case {
        const char *what;
        QList<L> lots;
        double quantity, price;
        // Per mode: write-off by price, movement by price, FIFO page.
        QList<Taken> taken[3];
        bool shortage[3];
        QList<State> firstLotAfter;  // of the first lot, per mode (empty: not checked)
    };
    const L five{"A", 1, "2024.03.01", 5, 2.00, 10.01};
    const Case cases[] = {
        {"a quantity of 0 touches nothing", {five}, 0, 2.00, {{}, {}, {}}, {false, false, false}, {}},
        {"a lot whose rest equals the quantity goes whole", {five}, 5, 2.00,
         {{{"A", 5, 10.01}}, {{"A", 5, 10.01}}, {{"A", 5, 10.01}}}, {false, false, false},
         {{5, 10.01, true}, {5, 10.01, true}, {5, 10.01, true}}},
        // A remains 0.00000095: below 0.000001, above 0.0000009.
        {"a remaining 0.00000095",
         {{"A", 1, "2024.03.01", 2.00000095, 2.00, 4.00, 2, 4.00}, {"B", 1, "2024.03.02", 5, 2.00, 10.00}}, 1, 2.00,
         {{{"B", 1, 2.00}}, {{"A", 0.00000095, 0}, {"B", 0.99999905, 2.00}}, {{"B", 1, 2.00}}},
         {false, false, false},
         {}},
        {"a rest of 0.00001 is no shortfall", {five}, 5.00001, 2.00,
         {{{"A", 5, 10.01}}, {{"A", 5, 10.01}}, {{"A", 5, 10.01}}}, {false, false, false}, {}},
        {"a rest of 0.000011 is", {five}, 5.000011, 2.00,
         {{{"A", 5, 10.01}}, {{"A", 5, 10.01}}, {{"A", 5, 10.01}}}, {true, true, true}, {}},
        {"a lot dated a day later", {{"A", 1, "2024.03.06", 5, 2.00, 10.00}}, 1, 2.00, {{}, {}, {}},
         {true, true, true}, {}},
        {"part of a lot at its cost rounded to the price decimals", {{"A", 1, "2024.03.01", 10, 1.23456, 12.35}}, 3,
         1.23, {{{"A", 3, 3.69}}, {{"A", 3, 3.69}}, {{"A", 3, 3.69}}}, {false, false, false}, {}},
    };
    for (const Case &c : cases) {
        for (int m = 0; m < 3; ++m) {
            SCOPED_TRACE(std::string(c.what) + " / mode " + std::to_string(m));
            db::Transaction tx;
            for (const L &l : c.lots)
                put(l);
            QList<Taken> taken;
            const stock::IssueResult r =
                issue({modes[m], 1, kGoods, c.quantity, QStringLiteral("2024.03.05"), c.price}, &taken);
            EXPECT_EQ(taken, c.taken[m]);
            EXPECT_EQ(r.shortage, c.shortage[m]);
            if (!c.firstLotAfter.isEmpty())
                EXPECT_EQ(state(c.lots.first().name), c.firstLotAfter[m]);
            tx.rollback();
        }
    }
    // The FIFO page across three prices: a portion at each lot's rounded price.
    db::Transaction tx;
    put({"A", 1, "2024.03.01", 1, 1.004, 1.00});
    put({"B", 1, "2024.03.02", 1, 2.006, 2.01});
    put({"C", 1, "2024.03.03", 2, 3.00, 6.00});
    QList<double> prices;
    stock::LotEngine lots(dataFolder(), stock::Formats::company());
    lots.issue({IssueKind::WriteOffFifo, 1, kGoods, 3, QStringLiteral("2024.03.05"), 0},
               [&](const stock::Portion &p) { prices << p.lotPrice; });
    EXPECT_EQ(prices, (QList<double>{1.00, 2.01, 3.00}));
    tx.rollback();
}

TEST_F(LotEngineTest, GivingBackWhatAnIssueTookRestoresEveryLotExactly) {
    // A was partly issued before: 1 of 5 for 2.00; the flag left blank.
    put({"A", 1, "2024.03.01", 5, 2.00, 10.00, 1, 2.00});
    put({"B", 1, "2024.03.03", 10, 2.40, 24.00, 0, 0, 0});
    put({"C", 1, "2024.03.04", 3, 2.50, 7.50, 0, 0, 0});
    const QList<State> before{state("A"), state("B"), state("C")};
    db::Transaction tx;
    QList<stock::Portion> portions;
    {
        stock::LotEngine lots(dataFolder(), stock::Formats::company());
        const stock::IssueResult r =
            lots.issue({IssueKind::Sale, 1, kGoods, 14.5, QStringLiteral("2024.03.05"), 0},
                       [&](const stock::Portion &p) { portions.append(p); });
        EXPECT_NEAR(r.cost, 8.00 + 24.00 + 1.25, 1e-9);
        for (const stock::Portion &p : portions)
            lots.giveBack(p.lot, p.department, p.quantity, p.cost, stock::GiveBack::ToLinkedLot);
    }
    EXPECT_EQ(portions.size(), 3);
    EXPECT_EQ((QList<State>{state("A"), state("B"), state("C")}), before);
    tx.commit();
}

// An issue writes a lot from what its walk read; a lot written by someone
// else in between (here the portion's receiver) is read again first, and
// the sale price reaches the portion either way.
TEST_F(LotEngineTest, ALotChangedAfterTheWalkReadItIsReadAgainBeforeItIsWritten) {
    put({"A", 1, "2024.03.01", 5, 2.00, 10.00});
    put({"B", 1, "2024.03.03", 10, 2.40, 24.00, 0, 0, 0});
    for (const char *lot : {"A", "B"})
        ASSERT_EQ(testsupport::UpdateRows(dataFolder(), stock::LotTable(), db::Condition::eq(ddf::PrekJud::Dnum, docOf(lot)),
                                          {{ddf::PrekJud::PardKaina, lot[0] == 'A' ? 3.10 : 3.50}}),
                  1);
    db::Transaction tx;
    QList<double> salePrices;
    {
        stock::LotEngine lots(dataFolder(), stock::Formats::company());
        const stock::IssueResult r =
            lots.issue({IssueKind::Sale, 1, kGoods, 8, QStringLiteral("2024.03.05"), 0}, [&](const stock::Portion &p) {
                salePrices.append(p.salePrice);
                if (p.lot.document != docOf("A"))
                    return;
                ASSERT_EQ(testsupport::UpdateRows(dataFolder(), stock::LotTable(),
                                                  db::Condition::eq(ddf::PrekJud::Dnum, docOf("B")),
                                                  {{ddf::PrekJud::PardKie, 4.0}, {ddf::PrekJud::PardSum, 9.60}}),
                          1);
            });
        EXPECT_NEAR(r.cost, 10.00 + 7.20, 1e-9);
    }
    EXPECT_EQ(state("A"), (State{5, 10.00, true}));
    EXPECT_EQ(state("B"), (State{7, 16.80, false}));
    EXPECT_EQ(salePrices, (QList<double>{3.10, 3.50}));
    tx.commit();
}

TEST_F(LotEngineTest, AReceiptsLotsAreWrittenAndRemovedByTheirOwner) {
    core::companySettings().company.Pr_Kiek = 3;
    db::Transaction tx;
    stock::LotEngine lots(dataFolder(), stock::Formats::company());
    stock::NewLot n;
    n.kind = stock::kSalesReturnLots;
    n.document = 300;
    n.line = 1;
    n.department = 1;
    n.goods = kGoods;
    n.date = QStringLiteral("2024.03.01");
    n.quantity = 2.00049;
    n.price = 1.23456;
    n.sum = 2.4691;
    n.expiry = QStringLiteral("2025.01.31");
    lots.receive(n);
    n.kind = stock::kPurchaseLots;  // a purchase of the same number
    n.quantityAsGiven = true;
    lots.receive(n);

    testsupport::OpenedTable t = testsupport::OpenTable(dataFolder(), stock::LotTable(), true);
    const stock::Lot back = stock::LotByKey(*t, {stock::kSalesReturnLots, 300, 1, kGoods});
    EXPECT_DOUBLE_EQ(back.Kiekis, 2.000);
    EXPECT_DOUBLE_EQ(back.Kaina, 1.23);
    EXPECT_DOUBLE_EQ(back.Suma, 2.47);
    EXPECT_FALSE(back.Pardpoz);
    EXPECT_DOUBLE_EQ(stock::LotByKey(*t, {stock::kPurchaseLots, 300, 1, kGoods}).Kiekis, 2.00049);
    t.reset();

    // The return's lot was sold from: nothing of it goes, the purchase stays.
    ASSERT_EQ(testsupport::UpdateRows(dataFolder(), stock::LotTable(),
                                      db::Condition::all({db::Condition::eq(ddf::PrekJud::Dtipas, stock::kSalesReturnLots),
                                                          db::Condition::eq(ddf::PrekJud::Dnum, 300)}),
                                      {{ddf::PrekJud::PardKie, 0.5}}),
              1);
    EXPECT_FALSE(lots.removeReceipt(stock::kSalesReturnLots, 300, true));
    EXPECT_EQ(prompter_.texts(),
              QStringList{QStringLiteral("Negalima pašalinti iš šio pirkimo jau nurašyta savikaina. Prekė: 10")});
    EXPECT_TRUE(lots.removeReceipt(stock::kPurchaseLots, 300, true));
    const testsupport::OpenedTable after = testsupport::OpenTable(dataFolder(), stock::LotTable(), true);
    EXPECT_EQ(testsupport::RowCount(dataFolder(), stock::LotTable()), 1);
    EXPECT_EQ(stock::LotByKey(*after, {stock::kSalesReturnLots, 300, 1, kGoods}).Pardkie, 0.5);
}

// Each field of a stored lot: "-" a blank, else the value with its kind (d a
// number, i a whole number or flag, s a text).
QString storedLot(const testsupport::StoredRow &row) {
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

// A purchase's lot with an expiry, an account, a user and a text; a
// movement's receiver lot with its source lot and nothing else: the
// fields a receipt leaves blank stay blank.
TEST_F(LotEngineTest, AReceivedLotIsStoredFieldByFieldWithItsBlanks) {
    core::setClock(QDateTime(QDate(2024, 3, 20), QTime(10, 0)));
    {
        db::Transaction tx;
        stock::LotEngine lots(dataFolder(), stock::Formats::company());
        stock::NewLot n;
        n.document = 301;
        n.line = 2;
        n.department = 1;
        n.goods = kGoods;
        n.date = QStringLiteral("2024.03.01");
        n.quantity = 2.00049;
        n.price = 1.23456;
        n.sum = 2.4691;
        n.salePrice = 1.5;
        n.textNumber = 4;
        n.expiry = QStringLiteral("2025.01.31");
        n.account = QStringLiteral("2041");
        n.user = QStringLiteral("3");
        lots.receive(n);
        stock::NewLot m;
        m.kind = stock::kMovementLots;
        m.document = 12;
        m.line = 1;
        m.department = 2;
        m.goods = kGoods;
        m.date = QStringLiteral("2024.03.05");
        m.quantity = 3;
        m.price = 2.40;
        m.sum = 7.20;
        m.expiry = QStringLiteral("2025");  // too short: not written
        m.sourceDocument = 1;
        m.sourceLine = 1;
        m.sourceKind = stock::kPurchaseLots;
        lots.receive(m);
        tx.commit();
    }
    core::setClock(QDateTime());
    QStringList stored;
    for (const testsupport::StoredRow &row : testsupport::ReadRows(dataFolder(), stock::LotTable()))
        stored << storedLot(row);
    // Pkodas PrKodas Data Dtipas Dnum Eilnr FaktNr FaktEilNr Dtipas2 Kiekis
    // Kaina Suma PardKie PardSum PardPoz TekstoNr PardKaina Bsask GaliojaIki
    // Dvieta Kdata; quantities and prices to 2 decimals, sums to cents.
    EXPECT_EQ(stored, (QStringList{
                          "1i 10i 2024.03.01s 1i 301i 2i - - - 2d 1.23d 2.47d - - 0i 4i 1.5d 2041s 2025.01.31s 3s 2024.03.20s",
                          "2i 10i 2024.03.05s 2i 12i 1i 1i 1i 1i 3d 2.4d 7.2d - - 0i 0i 0d - - - 2024.03.20s"}));
}

// Three lines at one price issued in turn by one engine, as a save does:
// a lot shared by two lines and used up by the second, a lot with blank
// issued fields, a trace of a flagged lot, a lot with no sale price, a cost
// that reads as the price. Each portion, its sale price, and every lot as
// stored after.
TEST_F(LotEngineTest, IssuesAtAPriceInTurnTakeTheLotsAsTheLinesBeforeLeftThem) {
    for (const IssueKind kind : {IssueKind::MovementAtPrice, IssueKind::WriteOffAtPrice}) {
        SCOPED_TRACE(int(kind));
        {
            db::Transaction tx;
            const auto lot = [&](const char *name, const char *date, double quantity, double price, double sum,
                                 testsupport::FieldValues more) {
                testsupport::FieldValues v{{ddf::PrekJud::Pkodas, 1}, {ddf::PrekJud::PrKodas, kGoods},
                                           {ddf::PrekJud::Data, QString::fromLatin1(date)},
                                           {ddf::PrekJud::Dtipas, stock::kPurchaseLots},
                                           {ddf::PrekJud::Dnum, docOf(name)}, {ddf::PrekJud::Eilnr, 1},
                                           {ddf::PrekJud::Kiekis, quantity}, {ddf::PrekJud::Kaina, price},
                                           {ddf::PrekJud::Suma, sum}};
                v.append(more);
                testsupport::InsertRow(dataFolder(), stock::LotTable(), v);
            };
            lot("A", "2024.03.01", 3, 2.00, 6.00, {{ddf::PrekJud::PardKaina, 3.10}});  // issued blank
            lot("B", "2024.03.01", 4, 2.00, 8.00,
                {{ddf::PrekJud::PardKie, 3.999995}, {ddf::PrekJud::PardSum, 7.99}, {ddf::PrekJud::PardPoz, true},
                 {ddf::PrekJud::PardKaina, 4.20}});  // 0.000005 left
            lot("C", "2024.03.02", 2, 2.00, 4.00,
                {{ddf::PrekJud::PardKie, 0.0}, {ddf::PrekJud::PardSum, 0.0}});  // no sale price
            lot("D", "2024.03.03", 5, 1.999, 10.00,
                {{ddf::PrekJud::PardKie, 1.0}, {ddf::PrekJud::PardSum, 2.00}, {ddf::PrekJud::PardPoz, false},
                 {ddf::PrekJud::PardKaina, 2.50}});  // first: its cost keys lowest
            lot("E", "2024.03.01", 5, 2.40, 12.00, {});  // another price
            tx.commit();
        }
        struct Took {
            int line;
            QString lot;
            double quantity, cost, salePrice, remainingBefore;
        };
        QList<Took> took;
        QList<double> rests;
        {
            db::Transaction tx;
            stock::LotEngine lots(dataFolder(), stock::Formats::company());
            int line = 0;
            for (const double quantity : {5.0, 2.0, 1.0}) {
                ++line;
                const stock::IssueResult r =
                    lots.issue({kind, 1, kGoods, quantity, QStringLiteral("2024.03.05"), 2.00}, [&](const stock::Portion &p) {
                        took.append({line, QString(QChar('A' + p.lot.document - 1)), p.quantity, p.cost, p.salePrice,
                                     p.remainingBefore});
                    });
                rests << r.rest;
            }
            tx.commit();
        }
        // 5: D's 4 left whole at 10.00 - 2.00, then 1 of A at 2.00. 2: A's
        // other 2 whole at 6.00 - 2.00. 1: B's trace at 8.00 - 7.99, then
        // 0.999995 of C at 2.00 (its issued quantity to 2 decimals: 1).
        const QList<Took> expected{{1, "D", 4, 8.00, 2.50, 4}, {1, "A", 1, 2.00, 3.10, 3},
                                   {2, "A", 2, 4.00, 3.10, 2}, {3, "B", 4 - 3.999995, 0.01, 4.20, 4 - 3.999995},
                                   {3, "C", 1 - (4 - 3.999995), 2.00, 0, 2}};
        ASSERT_EQ(took.size(), expected.size());
        for (qsizetype i = 0; i < took.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(took[i].line, expected[i].line);
            EXPECT_EQ(took[i].lot, expected[i].lot);
            EXPECT_NEAR(took[i].quantity, expected[i].quantity, 1e-12);
            EXPECT_NEAR(took[i].cost, expected[i].cost, 1e-12);
            EXPECT_EQ(took[i].salePrice, expected[i].salePrice);
            EXPECT_NEAR(took[i].remainingBefore, expected[i].remainingBefore, 1e-12);
        }
        EXPECT_EQ(rests, (QList<double>{0, 0, 0}));
        QStringList stored;
        for (const testsupport::StoredRow &row : testsupport::ReadRows(dataFolder(), stock::LotTable()))
            stored << storedLot(row);
        // Pkodas PrKodas Data Dtipas Dnum Eilnr FaktNr FaktEilNr Dtipas2 Kiekis
        // Kaina Suma PardKie PardSum PardPoz TekstoNr PardKaina Bsask GaliojaIki
        // Dvieta Kdata; in key order (department, goods, date).
        EXPECT_EQ(stored, (QStringList{
                              "1i 10i 2024.03.01s 1i 1i 1i - - - 3d 2d 6d 3d 6d 1i - 3.1d - - - -",
                              "1i 10i 2024.03.01s 1i 2i 1i - - - 4d 2d 8d 4d 8d 1i - 4.2d - - - -",
                              "1i 10i 2024.03.01s 1i 5i 1i - - - 5d 2.4d 12d - - - - - - - - -",
                              "1i 10i 2024.03.02s 1i 3i 1i - - - 2d 2d 4d 1d 2d - - - - - - -",
                              "1i 10i 2024.03.03s 1i 4i 1i - - - 5d 1.999d 10d 5d 10d 1i - 2.5d - - - -"}));
        testsupport::RemoveAllRows(dataFolder(), stock::LotTable());
    }
}

// A blank-dated lot is taken at a price in its turn (a blank date first),
// with its own sale price and its issued fields written.
TEST_F(LotEngineTest, AnIssueAtAPriceTakesABlankDatedLotInItsTurn) {
    {
        db::Transaction tx;
        const auto lot = [&](const char *name, const QVariant &date, double salePrice) {
            testsupport::InsertRow(dataFolder(), stock::LotTable(),
                                   {{ddf::PrekJud::Pkodas, 1}, {ddf::PrekJud::PrKodas, kGoods}, {ddf::PrekJud::Data, date},
                                    {ddf::PrekJud::Dtipas, stock::kPurchaseLots}, {ddf::PrekJud::Dnum, docOf(name)},
                                    {ddf::PrekJud::Eilnr, 1}, {ddf::PrekJud::Kiekis, 3.0}, {ddf::PrekJud::Kaina, 2.00},
                                    {ddf::PrekJud::Suma, 6.00}, {ddf::PrekJud::PardKaina, salePrice}});
        };
        lot("H", QStringLiteral("2024.03.01"), 6.00);
        lot("G", QVariant(), 5.00);  // a blank date comes first in the order
        tx.commit();
    }
    QStringList took;
    {
        db::Transaction tx;
        stock::LotEngine lots(dataFolder(), stock::Formats::company());
        const stock::IssueResult r = lots.issue({IssueKind::MovementAtPrice, 1, kGoods, 4.0, QStringLiteral("2024.03.05"), 2.00},
                                                [&](const stock::Portion &p) {
                                                    took << QStringLiteral("%1 %2 %3 %4")
                                                                .arg(QChar('A' + p.lot.document - 1))
                                                                .arg(p.quantity)
                                                                .arg(p.cost)
                                                                .arg(p.salePrice);
                                                });
        EXPECT_EQ(r.rest, 0);
        tx.commit();
    }
    // G's 3 whole at 6.00, then 1 of H at 2.00.
    EXPECT_EQ(took, (QStringList{"G 3 6 5", "H 1 2 6"}));
    QStringList stored;
    for (const testsupport::StoredRow &row : testsupport::ReadRows(dataFolder(), stock::LotTable()))
        stored << storedLot(row);
    EXPECT_EQ(stored, (QStringList{"1i 10i - 1i 7i 1i - - - 3d 2d 6d 3d 6d 1i - 5d - - - -",
                                   "1i 10i 2024.03.01s 1i 8i 1i - - - 3d 2d 6d 1d 2d - - 6d - - - -"}));
}

// A lot of document 15 (a purchase, or another receipt document) on line n.
struct DocLot {
    int line, kind, department;
    double quantity, price, sum;
    double issued = 0, issuedSum = 0;
};

TEST_F(LotEngineTest, APurchaseReturnTakesFromTheLotsOfThePurchaseByPrice) {
    struct Case {
        const char *what;
        QList<DocLot> lots;
        double quantity, price;
        QList<QPair<int, double>> taken;  // (line, cost)
        double rest;
        QList<State> after;  // of the lots in order
    };
    const Case cases[] = {
        {"part of one lot", {{1, 1, 1, 10, 2.00, 20.00}}, 4, 2.00, {{1, 8.00}}, 0, {{4, 8.00, false}}},
        {"exactly the lot's rest uses it up", {{1, 1, 1, 10, 2.00, 20.00, 6, 12.00}}, 4, 2.00, {{1, 8.00}}, 0,
         {{10, 20.00, true}}},
        // The first is used up with its unissued cost, the rest goes on the second.
        {"over two lots", {{1, 1, 1, 3, 2.00, 6.01}, {2, 1, 1, 10, 2.00, 20.00}}, 5, 2.00, {{1, 6.01}, {2, 4.00}}, 0,
         {{3, 6.01, true}, {2, 4.00, false}}},
        {"another price is no lot", {{1, 1, 1, 10, 2.00, 20.00}}, 4, 2.000002, {}, 4, {{0, 0, false}}},
        {"within 0.000001 is the price", {{1, 1, 1, 10, 2.00, 20.00}}, 4, 2.0000005, {{1, 8.00}}, 0,
         {{4, 8.00, false}}},
        {"another department's lot", {{1, 1, 2, 10, 2.00, 20.00}}, 4, 2.00, {}, 4, {{0, 0, false}}},
        {"more than the lots hold", {{1, 1, 1, 3, 2.00, 6.00}}, 4, 2.00, {{1, 6.00}}, 1, {{3, 6.00, true}}},
        // A sales return's receiving purchase keeps its lots under a kind of their own.
        {"a receipt lot of another kind", {{1, stock::kSalesReturnLots, 1, 10, 2.00, 20.00}}, 4, 2.00, {{1, 8.00}}, 0,
         {{4, 8.00, false}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        db::Transaction tx;
        for (const DocLot &l : c.lots)
            testsupport::InsertRow(dataFolder(), stock::LotTable(),
                                   {{ddf::PrekJud::Pkodas, l.department}, {ddf::PrekJud::PrKodas, kGoods},
                                    {ddf::PrekJud::Data, "2024.03.01"}, {ddf::PrekJud::Dtipas, l.kind},
                                    {ddf::PrekJud::Dnum, 15}, {ddf::PrekJud::Eilnr, l.line},
                                    {ddf::PrekJud::Kiekis, l.quantity}, {ddf::PrekJud::Kaina, l.price},
                                    {ddf::PrekJud::Suma, l.sum}, {ddf::PrekJud::PardKie, l.issued},
                                    {ddf::PrekJud::PardSum, l.issuedSum}, {ddf::PrekJud::PardPoz, false}});
        QList<QPair<int, double>> taken;
        stock::IssueResult r;
        {
            stock::LotEngine lots(dataFolder(), stock::Formats::company());
            r = lots.takeForReturn({15, 1, kGoods, c.quantity, c.price},
                                   [&](const stock::Portion &p) { taken.append({p.lot.line, p.cost}); });
        }
        EXPECT_EQ(taken, c.taken);
        EXPECT_NEAR(r.rest, c.rest, 1e-9);
        EXPECT_EQ(r.shortage, c.rest > 0.00001);
        for (int i = 0; i < c.after.size(); ++i) {
            const testsupport::OpenedTable t = testsupport::OpenTable(dataFolder(), stock::LotTable(), true);
            const stock::Lot lot = stock::LotByKey(*t, {c.lots[i].kind, 15, c.lots[i].line, kGoods});
            EXPECT_EQ((State{lot.Pardkie, lot.PardSum, lot.Pardpoz}), c.after[i]) << c.lots[i].line;
        }
        tx.rollback();
    }
}

TEST_F(LotEngineTest, AReceiptIsReplacedExceptItsIssuedLotsWhenTheyStayTheSame) {
    db::Transaction tx;
    stock::LotEngine lots(dataFolder(), stock::Formats::company());
    auto lot = [](int line, double quantity) {
        stock::NewLot n;
        n.document = 15;
        n.line = line;
        n.department = 1;
        n.goods = kGoods;
        n.date = QStringLiteral("2024.03.01");
        n.quantity = quantity;
        n.quantityAsGiven = true;
        n.price = 2.00;
        n.sum = quantity * 2.00;
        return n;
    };
    EXPECT_EQ(lots.replaceReceipt(15, {lot(1, 10), lot(3, 5)}), std::nullopt);
    auto issued = [&](int line) {
        const testsupport::OpenedTable t = testsupport::OpenTable(dataFolder(), stock::LotTable(), true);
        return stock::LotByKey(*t, {stock::kPurchaseLots, 15, line, kGoods});
    };
    ASSERT_EQ(testsupport::UpdateRows(dataFolder(), stock::LotTable(),
                                      db::Condition::all({db::Condition::eq(ddf::PrekJud::Dtipas, stock::kPurchaseLots),
                                                          db::Condition::eq(ddf::PrekJud::Dnum, 15),
                                                          db::Condition::eq(ddf::PrekJud::Eilnr, 1),
                                                          db::Condition::eq(ddf::PrekJud::PrKodas, kGoods)}),
                                      {{ddf::PrekJud::PardKie, 3.0}, {ddf::PrekJud::PardSum, 6.00}}),
              1);
    // Line 1 sold from and unchanged: kept with its issue; line 3 rewritten.
    EXPECT_EQ(lots.replaceReceipt(15, {lot(1, 10), lot(3, 6)}), std::nullopt);
    EXPECT_DOUBLE_EQ(issued(1).Pardkie, 3);
    EXPECT_DOUBLE_EQ(issued(3).Kiekis, 6);
    // A change of the sold lot is refused, and nothing changes.
    EXPECT_EQ(lots.replaceReceipt(15, {lot(1, 9), lot(3, 7)}), std::optional<int>(kGoods));
    EXPECT_DOUBLE_EQ(issued(1).Kiekis, 10);
    EXPECT_DOUBLE_EQ(issued(3).Kiekis, 6);
    EXPECT_EQ(lots.replaceReceipt(15, {}), std::optional<int>(kGoods));
    const testsupport::OpenedTable all = testsupport::OpenTable(dataFolder(), stock::LotTable(), true);
    EXPECT_EQ(stock::ReceiptLots(*all, 15).size(), 2);
    tx.rollback();
}

TEST_F(LotEngineTest, EntryPointsRefuseWrongArgumentsByName) {
    struct Case {
        const char *what;
        std::function<void(stock::LotEngine &, db::Table &)> call;
        stock::LotErrorCode code;
    };
    stock::NewLot unknown;
    unknown.kind = 7;
    stock::NewLot negative;
    negative.quantity = -1;
    const Case cases[] = {
        {"receive of an unknown owner", [&](stock::LotEngine &e, db::Table &) { e.receive(unknown); },
         stock::LotErrorCode::UnknownOwnerKind},
        {"receive of a negative quantity", [&](stock::LotEngine &e, db::Table &) { e.receive(negative); },
         stock::LotErrorCode::NegativeQuantity},
        {"removal for an unknown owner", [](stock::LotEngine &e, db::Table &) { e.removeReceipt(0, 5, true); },
         stock::LotErrorCode::UnknownOwnerKind},
        {"a write-off of less than nothing",
         [](stock::LotEngine &e, db::Table &) { e.issue({stock::IssueKind::WriteOffAtPrice, 1, kGoods, -7, "2024.03.05", 2.00}); },
         stock::LotErrorCode::NegativeQuantity},
        {"a FIFO write-off of NaN",
         [](stock::LotEngine &e, db::Table &) {
             e.issue({stock::IssueKind::WriteOffFifo, 1, kGoods, std::numeric_limits<double>::quiet_NaN(), "2024.03.05", 0});
         },
         stock::LotErrorCode::NegativeQuantity},
        {"a movement of an infinite quantity",
         [](stock::LotEngine &e, db::Table &) {
             e.issue({stock::IssueKind::MovementAtPrice, 1, kGoods, std::numeric_limits<double>::infinity(), "2024.03.05", 2.00});
         },
         stock::LotErrorCode::NegativeQuantity},
        {"a lot key that does not exist",
         [](stock::LotEngine &, db::Table &t) { stock::LotByKey(t, {stock::kPurchaseLots, 99, 1, kGoods}); },
         stock::LotErrorCode::NoSuchLot},
    };
    db::Transaction tx;
    stock::LotEngine lots(dataFolder(), stock::Formats::company());
    testsupport::OpenedTable t = testsupport::OpenTable(dataFolder(), stock::LotTable(), true);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.call(lots, *t);
            ADD_FAILURE() << "no error";
        } catch (const stock::LotError &e) {
            EXPECT_EQ(e.code(), c.code);
        }
    }
    EXPECT_EQ(testsupport::RowCount(dataFolder(), stock::LotTable()), 0) << "nothing written";
    t.reset();
    tx.rollback();
    try {
        stock::LotEngine outside(dataFolder(), stock::Formats::company());
        ADD_FAILURE() << "no error outside a transaction";
    } catch (const stock::LotError &e) {
        EXPECT_EQ(e.code(), stock::LotErrorCode::OutsideTransaction);
    }
}

TEST_F(LotEngineTest, TheOpenLotsInWalkOrderAndAsTheyStandOnceAnIssueWentBack) {
    // Same date: the primary key's order, kind then document.
    put({"C", 1, "2024.03.01", 5, 3.00, 15.00, 0, 0, -1, stock::kMovementLots});
    put({"B", 1, "2024.03.01", 5, 1.00, 5.00, 0, 0, 0});
    put({"A", 1, "2024.03.02", 5, 2.00, 10.00, 5, 10.00, 1});  // used up
    put({"D", 1, "2024.02.01", 5, 2.50, 12.50, 2, 5.00, -1});
    put({"E", 2, "2024.01.01", 5, 2.50, 12.50});  // another department
    testsupport::OpenedTable t = testsupport::OpenTable(dataFolder(), stock::LotTable(), true);
    auto names = [](const QList<stock::Lot> &lots) {
        QString s;
        for (const stock::Lot &l : lots)
            s += QChar('A' + l.Dnum - 1);
        return s;
    };
    EXPECT_EQ(names(stock::OpenLots(*t, 1, kGoods, stock::LotOrder::ByDate, 0)), QStringLiteral("DBC"));
    EXPECT_EQ(names(stock::OpenLots(*t, 1, kGoods, stock::LotOrder::ByCost, 2.00)), QStringLiteral("DC"));
    t.reset();

    // The stored document used A up and took 2 of D: both open again.
    stock::LotsGivenBack view(dataFolder());
    view.setTaken({{{stock::kPurchaseLots, docOf("A"), 1, kGoods}, 1, 5, 10.00},
                   {{stock::kPurchaseLots, docOf("D"), 1, kGoods}, 1, 1.5, 3.75},
                   {{stock::kPurchaseLots, docOf("D"), 1, kGoods}, 1, 0.5, 1.25}});
    const QList<stock::Lot> open = view.openLots(1, kGoods, stock::LotOrder::ByDate, 0);
    EXPECT_EQ(names(open), QStringLiteral("DBCA"));
    EXPECT_DOUBLE_EQ(open[0].Pardkie, 0);
    EXPECT_DOUBLE_EQ(open[0].PardSum, 0);
    EXPECT_DOUBLE_EQ(open[3].Pardkie, 0);
    EXPECT_DOUBLE_EQ(open[3].PardSum, 0);
    EXPECT_EQ(names(view.openLots(2, kGoods, stock::LotOrder::ByDate, 0)), QStringLiteral("E"));
}

// The given-back view's lots read at once for many places: a place the
// document took nothing from gives the lots as read (as often as asked, the
// same as a read of its own), a place it took from is still given back, a
// walk by cost still reads through the cursor.
TEST_F(LotEngineTest, TheGivenBackViewReadsThePlacesNothingWasTakenFromAtOnce) {
    put({"C", 1, "2024.03.01", 5, 3.00, 15.00, 0, 0, -1, stock::kMovementLots});
    put({"B", 1, "2024.03.01", 5, 1.00, 5.00, 0, 0, 0});
    put({"A", 1, "2024.03.02", 5, 2.00, 10.00, 5, 10.00, 1});  // used up
    put({"D", 1, "2024.02.01", 5, 2.50, 12.50, 2, 5.00, -1});
    put({"E", 2, "2024.01.01", 5, 2.50, 12.50});
    put({"F", 2, "2024.01.01", 1, 2.00, 2.00});  // same date and kind as E
    const auto text = [](const QList<stock::Lot> &lots) {
        QStringList out;
        for (const stock::Lot &l : lots)
            out << QStringLiteral("%1 %2 %3 %4 %5").arg(QChar('A' + l.Dnum - 1)).arg(l.Pardkie).arg(l.PardSum).arg(l.Data).arg(l.rid);
        return out.join(u',').toStdString();
    };
    const QList<stock::LotPlace> places{{1, kGoods}, {2, kGoods}, {1, kGoods + 1}};
    std::vector<std::string> own;
    {
        stock::LotsGivenBack alone(dataFolder());
        for (const stock::LotPlace &p : places)
            own.push_back(text(alone.openLots(p.department, p.goods, stock::LotOrder::ByDate, 0)));
    }
    stock::LotsGivenBack view(dataFolder());
    view.readOpenLots(places);
    for (int twice = 0; twice < 2; ++twice)
        for (size_t i = 0; i < own.size(); ++i)
            EXPECT_EQ(text(view.openLots(places[qsizetype(i)].department, places[qsizetype(i)].goods,
                                         stock::LotOrder::ByDate, 0)),
                      own[i])
                << i;
    EXPECT_EQ(own[1].substr(0, 1), "E");
    EXPECT_EQ(view.openLots(1, kGoods, stock::LotOrder::ByCost, 2.00).size(), 2);  // D C

    // Took 2 of D: given back, not as read before.
    view.setTaken({{{stock::kPurchaseLots, docOf("D"), 1, kGoods}, 1, 2, 5.00}});
    view.readOpenLots(places);
    const QList<stock::Lot> back = view.openLots(1, kGoods, stock::LotOrder::ByDate, 0);
    ASSERT_EQ(back.size(), 3);
    EXPECT_DOUBLE_EQ(back[0].Pardkie, 0);
    EXPECT_DOUBLE_EQ(back[0].PardSum, 0);
    EXPECT_EQ(text(view.openLots(2, kGoods, stock::LotOrder::ByDate, 0)), own[1]);
}

// The open lots of many places read by one statement: each place's as
// OpenLots reads them by date, a
// lot holding what only a cursor reads (an empty text for a date) read by
// its row, a place without lots empty; the statement searches the index by
// the used-up flag. An issue after the read takes what it takes without it.
TEST_F(LotEngineTest, TheOpenLotsOfManyPlacesReadAtOnceAreEachPlacesOwn) {
    put({"C", 1, "2024.03.01", 5, 3.00, 15.00, 0, 0, -1, stock::kMovementLots});
    put({"B", 1, "2024.03.01", 5, 1.00, 5.00, 0, 0, 0});
    put({"A", 1, "2024.03.02", 5, 2.00, 10.00, 5, 10.00, 1});  // used up
    put({"D", 1, "2024.02.01", 5, 2.50, 12.50, 2, 5.00, -1});
    const QString table = stock::LotTable();
    // Three lines of one document and date, the first flagged false.
    for (const auto &[quantity, flag] : {std::pair{1.0, 0}, {2.0, -1}, {3.0, -1}}) {
        testsupport::FieldValues v{{ddf::PrekJud::Pkodas, 2}, {ddf::PrekJud::PrKodas, kGoods},
                                   {ddf::PrekJud::Data, QStringLiteral("2024.01.01")}, {ddf::PrekJud::Dtipas, 1},
                                   {ddf::PrekJud::Dnum, docOf("E")}, {ddf::PrekJud::Eilnr, int(quantity)},
                                   {ddf::PrekJud::Kiekis, quantity}, {ddf::PrekJud::Kaina, 1.00},
                                   {ddf::PrekJud::Suma, quantity}};
        if (flag >= 0)
            v.append({ddf::PrekJud::PardPoz, false});
        testsupport::InsertRow(dataFolder(), table, v);
    }
    testsupport::InsertRow(dataFolder(), table,
                           {{ddf::PrekJud::Pkodas, 1}, {ddf::PrekJud::PrKodas, kGoods + 1},
                            {ddf::PrekJud::Data, QStringLiteral("2024.01.05")}, {ddf::PrekJud::Dtipas, 1},
                            {ddf::PrekJud::Dnum, docOf("G")}, {ddf::PrekJud::Eilnr, 2}, {ddf::PrekJud::Kiekis, 4.0}});
    {
        db::Transaction tx;
        db::Query(dataFolder())
            .exec(QStringLiteral("UPDATE %1 SET Data = '' WHERE Dnum = %2")
                      .arg(db::Folder::sqlName(dataFolder(), table))
                      .arg(docOf("D")));
        tx.commit();
    }
    const auto text = [](const QList<stock::Lot> &lots) {
        QStringList out;
        for (const stock::Lot &l : lots)
            out << QStringLiteral("%1 %2/%3 %4 %5:%6:%7 %8 %9 %10 %11 %12 %13 %14:%15:%16 @%17")
                       .arg(QChar('A' + l.Dnum - 1))
                       .arg(l.Pkodas)
                       .arg(l.Prkodas)
                       .arg(l.Data)
                       .arg(l.Dtipas)
                       .arg(l.Dnum)
                       .arg(l.Eilnr)
                       .arg(l.Kiekis)
                       .arg(l.Kaina)
                       .arg(l.Suma)
                       .arg(l.Pardkie)
                       .arg(l.PardSum)
                       .arg(l.Pardpoz)
                       .arg(l.FaktNr)
                       .arg(l.FaktEilNr)
                       .arg(l.Dtipas2)
                       .arg(l.rid);
        return out.join(u'\n').toStdString();
    };
    const QList<stock::LotPlace> places{{1, kGoods}, {2, kGoods}, {1, kGoods + 1}, {3, kGoods}, {1, kGoods}};
    QStringList prepared;
    db::setQueryPrepareHook([&](const QString &sql) {
        if (sql.startsWith(QLatin1String("WITH w(n, p, g)")))
            prepared << sql;
    });
    testsupport::OpenedTable t = testsupport::OpenTable(dataFolder(), table, true);
    const QList<QList<stock::Lot>> read = stock::OpenLotsByDate(*t, places);
    db::setQueryPrepareHook({});
    ASSERT_EQ(read.size(), places.size());
    for (qsizetype i = 0; i < places.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(text(read.at(i)),
                  text(stock::OpenLots(*t, places.at(i).department, places.at(i).goods, stock::LotOrder::ByDate, 0)));
    }
    EXPECT_EQ(read.at(0).size(), 3);  // D B C
    EXPECT_EQ(read.at(0).at(0).Dnum, docOf("D"));
    EXPECT_EQ(read.at(1).size(), 3);
    EXPECT_EQ(read.at(2).size(), 1);
    EXPECT_TRUE(read.at(3).isEmpty());
    t.reset();

    ASSERT_EQ(prepared.size(), 1);
    {
        db::Query plan(dataFolder());
        const QList<db::TableRead> reads = db::tableReads(prepared.first());
        ASSERT_EQ(reads.size(), 1);
        EXPECT_FALSE(reads[0].whole) << reads[0].detail.toStdString();
        EXPECT_FALSE(reads[0].automaticIndex) << reads[0].detail.toStdString();
        EXPECT_TRUE(reads[0].detail.contains(QLatin1String("USING INDEX"))) << reads[0].detail.toStdString();
    }

    // 7 of department 1 by the read and by the cursor: the same takes, and
    // the lots left as the cursor reads them after each issue the same.
    QStringList leftAfter[2];
    for (const bool before : {true, false}) {
        SCOPED_TRACE(before);
        db::Transaction tx;
        stock::LotEngine lots(dataFolder(), stock::Formats::company());
        if (before)
            lots.readOpenLots(places);
        QList<Taken> taken;
        const stock::IssueRequest q{IssueKind::PurchaseReturnFifo, 1, kGoods, 7, QStringLiteral("2024.03.05"), 0};
        for (int twice = 0; twice < 2; ++twice) {
            lots.issue(q, [&](const stock::Portion &p) {
                taken.append({QString(QChar('A' + p.lot.document - 1)), p.quantity, p.cost});
            });
            testsupport::OpenedTable now = testsupport::OpenTable(dataFolder(), table, true);
            leftAfter[before] << QString::fromStdString(text(stock::OpenLots(*now, 1, kGoods, stock::LotOrder::ByDate, 0)));
        }
        // D's 3 whole, 4 of B at its cost; again: B's last 1, C's 5, 1 short.
        const QList<Taken> expected{{"D", 3, 7.50}, {"B", 4, 4.00}, {"B", 1, 1.00}, {"C", 5, 15.00}};
        EXPECT_EQ(taken, expected);
        tx.rollback();
    }
    EXPECT_EQ(leftAfter[0], leftAfter[1]);
}

// The lots a by-price issue looks at, read through the statement that leaves
// out those with nothing left and through the cursor over every lot at the
// price: the same lots serve in the same order (ties of cost and date in the
// order of writing), a flagged lot with a trace above what the kind passes
// over still serves, blanks are judged as read.
TEST_F(LotEngineTest, ByPriceTheLotsWithSomethingLeftServeAsEveryLotReadInTurn) {
    const QString table = stock::LotTable();
    // Written in this order; each name's remainder in the comment.
    put({"A", 1, "2024.03.01", 5, 2.00, 10.00, 5, 10.00, 1});              // 0, flagged
    put({"B", 1, "2024.03.01", 4, 2.00, 8.00, 3.999995, 7.99, 1});         // 0.000005, flagged
    put({"C", 1, "2024.03.01", 3, 2.00, 6.00});                            // 3: after B though smaller
    put({"E", 1, "2024.03.02", 2, 1.999, 4.00});                           // 2, reads 2.00
    testsupport::InsertRow(dataFolder(), table,
                           {{ddf::PrekJud::Pkodas, 1}, {ddf::PrekJud::PrKodas, kGoods},
                            {ddf::PrekJud::Data, QStringLiteral("2024.03.02")}, {ddf::PrekJud::Dtipas, 1},
                            {ddf::PrekJud::Dnum, docOf("F")}, {ddf::PrekJud::Eilnr, 1}, {ddf::PrekJud::Kaina, 2.00}});
    testsupport::InsertRow(dataFolder(), table,
                           {{ddf::PrekJud::Pkodas, 1}, {ddf::PrekJud::PrKodas, kGoods},
                            {ddf::PrekJud::Data, QStringLiteral("2024.03.02")}, {ddf::PrekJud::Dtipas, 1},
                            {ddf::PrekJud::Dnum, docOf("M")}, {ddf::PrekJud::Eilnr, 1}, {ddf::PrekJud::Kiekis, 1.5},
                            {ddf::PrekJud::Kaina, 2.00}, {ddf::PrekJud::Suma, 3.00}});  // F blank: 0; M: 1.5
    put({"G", 1, "2024.03.03", 1, 2.00, 2.00, 0.9999992, 2.00, 1});        // 0.0000008, flagged
    put({"H", 1, "2024.03.03", 1, 2.00, 2.00, 0.99999905, 2.00, 1});       // 0.00000095, flagged
    put({"N", 1, "2024.03.03", 1, 2.00, 2.00, 0.9999997, 2.00, 1});        // 0.0000003, flagged
    put({"I", 1, "2024.03.04", 2, 2.00, 4.00, 3, 6.00});                   // -1: issued beyond
    put({"J", 1, "2024.03.01", 5, 2.40, 12.00});                           // another price
    put({"K", 1, "2024.03.06", 5, 2.00, 10.00});                           // after the date
    put({"L", 2, "2024.03.01", 5, 2.00, 10.00});                           // another department
    auto names = [](const QList<stock::Lot> &lots) {
        QString s;
        for (const stock::Lot &l : lots)
            s += QChar('A' + l.Dnum - 1);
        return s;
    };
    const stock::Formats f = stock::Formats::company();
    struct Case {
        IssueKind kind;
        const char *serving;
        QList<Taken> taken;  // of 6 at 2.00
    };
    // 6: E whole 4.00, B's trace at its 0.01 left, C whole 6.00, then
    // 0.999995 of M at 2.00.
    const QList<Taken> six{{"E", 2, 4.00}, {"B", 0.000005, 0.01}, {"C", 3, 6.00}, {"M", 0.999995, 2.00}};
    const Case cases[] = {{IssueKind::WriteOffAtPrice, "EBCMI", six}, {IssueKind::MovementAtPrice, "EBCMHI", six}};
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.kind));
        const stock::IssueRequest all{c.kind, 1, kGoods, 0, QStringLiteral("2024.03.05"), 2.00};
        const stock::IssueRequest q{c.kind, 1, kGoods, 6, QStringLiteral("2024.03.05"), 2.00};
        QMap<bool, QList<Taken>> previewed;
        QList<Taken> issued;
        stock::LotsLeftAtPrice left(dataFolder());
        EXPECT_TRUE(left.available());
        for (const bool leftOut : {true, false}) {
            SCOPED_TRACE(leftOut ? "used-up lots left out" : "every lot in turn");
            const testsupport::OpenedTable t = testsupport::OpenTable(dataFolder(), table, true);
            EXPECT_EQ(names(stock::ServingLots(*t, all, f, leftOut ? &left : nullptr)), QString::fromLatin1(c.serving));
            stock::PreviewIssue(
                *t, q, f,
                [&](const stock::Portion &p) {
                    previewed[leftOut].append({QString(QChar('A' + p.lot.document - 1)), p.quantity, p.cost});
                },
                leftOut ? &left : nullptr);
        }
        db::Transaction tx;
        const stock::IssueResult r = issue(q, &issued);
        EXPECT_NEAR(r.rest, 0, 1e-12);
        tx.rollback();
        EXPECT_EQ(previewed[true], six);
        EXPECT_EQ(previewed[false], six);
        EXPECT_EQ(issued, six);
    }

    // A start noted in a band inside the price's (the movement's line
    // amount, 2.00 within 0.00001): the lots below that band, then from its
    // first lot left in on; nothing left in it: the lots outside it only.
    {
        stock::LotsLeftAtPrice left(dataFolder());
        const auto rowsOf = [&](const QList<qint64> &rids) {
            const testsupport::OpenedTable t = testsupport::OpenTable(dataFolder(), table, true);
            const stock::LotReader read(*t);
            QList<stock::Lot> lots;
            for (const qint64 rid : rids)
                if (testsupport::GotoRow(*t, rid))
                    lots << read.at();
            return names(lots);
        };
        stock::LotWalkStart start;
        EXPECT_EQ(rowsOf(left.rows(1, kGoods, 1.99999, 2.00001, 0.00000045, &start)), QStringLiteral("BCFMGHIK"));
        EXPECT_TRUE(start.any);
        EXPECT_EQ(rowsOf(left.rowsAtPrice(1, kGoods, 2.00, 2, 0.00000045, &start)), QStringLiteral("EBCFMGHIK"));
        EXPECT_EQ(rowsOf(left.rowsAtPrice(1, kGoods, 2.00, 2, 0.00000045)), QStringLiteral("EBCFMGHIK"));
        // A, before the start, given back to meanwhile: read from the start on.
        {
            db::Transaction tx;
            ASSERT_EQ(testsupport::UpdateRows(dataFolder(), table,
                                              db::Condition::all({db::Condition::eq(ddf::PrekJud::Dtipas, 1),
                                                                  db::Condition::eq(ddf::PrekJud::Dnum, docOf("A"))}),
                                              {{ddf::PrekJud::PardKie, 4.0}}),
                      1);
            tx.commit();
        }
        EXPECT_EQ(rowsOf(left.rowsAtPrice(1, kGoods, 2.00, 2, 0.00000045, &start)), QStringLiteral("EBCFMGHIK"));
        EXPECT_EQ(rowsOf(left.rowsAtPrice(1, kGoods, 2.00, 2, 0.00000045)), QStringLiteral("EABCFMGHIK"));
        const stock::LotWalkStart none{1.99999, 2.00001, false, {}, {}, 0};
        EXPECT_EQ(rowsOf(left.rowsAtPrice(1, kGoods, 2.00, 2, 0.00000045, &none)), QStringLiteral("E"));
    }

    // SQLite finds the range and the order on the index by cost and date,
    // for the row ids and for the lots read whole.
    QStringList prepared;
    db::setQueryPrepareHook([&](const QString &text) {
        if (text.contains(QLatin1String("abs(")))
            prepared << text;
    });
    {
        stock::LotsLeftAtPrice left(dataFolder());
        left.rows(1, kGoods, 1.99, 2.01, 0);
        left.lotsAtPrice(1, kGoods, 2.00, 2, 0);
    }
    db::setQueryPrepareHook({});
    ASSERT_EQ(prepared.size(), 2);
    for (const QString &sql : std::as_const(prepared)) {
        SCOPED_TRACE(sql.toStdString());
        db::Query plan(dataFolder());
        const QList<db::TableRead> reads = db::tableReads(sql);
        ASSERT_EQ(reads.size(), 1);
        EXPECT_FALSE(reads[0].whole);
        EXPECT_FALSE(reads[0].automaticIndex);
        const QString used = reads[0].detail.section(QStringLiteral("USING INDEX "), 1).section(u' ', 0, 0);
        ASSERT_FALSE(used.isEmpty()) << reads[0].detail.toStdString();
        const QString schema = db::Folder::sqlName(dataFolder(), table).section(u'.', 0, 0);
        plan.prepare(QStringLiteral("SELECT sql FROM %1.sqlite_master WHERE name = ?1").arg(schema));
        plan.bind(1, used);
        plan.exec();
        ASSERT_FALSE(plan.eof());
        const db::SqlTable j(dataFolder(), table, QString());
        const QString made = plan.value(0).toString();
        EXPECT_TRUE(made.contains(j.binaryKey(QStringLiteral("Kaina")) + QStringLiteral(", ") + j.binaryKey(QStringLiteral("Data"))))
            << made.toStdString();
        plan.close();
    }
}

}  // namespace

namespace {

TEST(LotOwners, ReceiptKindsAreAnyReceiptButAMovement) {
    struct Case {
        int kind;
        bool owner, receipt;
    };
    const Case cases[] = {{stock::kPurchaseLots, true, true},     {stock::kMovementLots, true, false},
                          {stock::kSalesReturnLots, true, true},  {stock::kProductionLots, true, true},
                          {0, false, false},                      {5, false, false}};
    for (const Case &c : cases) {
        EXPECT_EQ(stock::IsOwnerKind(c.kind), c.owner) << c.kind;
        EXPECT_EQ(stock::IsReceiptLot(c.kind), c.receipt) << c.kind;
    }
}

}  // namespace
