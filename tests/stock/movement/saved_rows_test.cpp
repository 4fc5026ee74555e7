// Every row the confirmed saves of a movement and a write-off leave in the
// company, compared whole with the rows recorded from the saves as they
// were: lots of several kinds and costs, used-up lots (one still holding a
// trace), a lot stored a little below its price, blank issued fields, a
// line without quantity and two lines of one goods item.
#include "stock/documents_fixture.h"
#include "stock/movement_model.h"
#include "stock/write_off_model.h"

#include "platform/db/folder.h"
#include "support/golden.h"

#include <gtest/gtest.h>

namespace {

using stocktest::LotState;

class SavedRowsTest : public stocktest::StockDocumentsFixture {
protected:
    void SetUp() override {
        StockDocumentsFixture::SetUp();
        // Goods 10 at 2.40 in department 1: oldest a lot with blank issued
        // fields, a used-up one, a sales return's, one stored a little below
        // the price, a movement's; a lot at another cost between them.
        put(ddf::PrekJud::table_, {{"Pkodas", 1}, {"PrKodas", 10}, {"Data", "2024.02.01"}, {"Dtipas", 1}, {"Dnum", 1},
                                   {"Eilnr", 1}, {"Kiekis", 3}, {"Kaina", 2.40}, {"Suma", 7.21}});
        putLot({"B2", 1, "2024.02.02", 5, 2.40, 12.00, 5, 12.00});
        putLot({"B3", 1, "2024.02.03", 4, 2.40, 9.60, 0, 0, 10, stock::kSalesReturnLots});
        putLot({"B4", 1, "2024.02.04", 6, 2.3999999, 14.40});
        putLot({"B5", 1, "2024.02.05", 9, 2.50, 22.50});
        putLot({"B6", 1, "2024.02.06", 8, 2.40, 19.20, 1, 2.40, 10, stock::kMovementLots});
        // Used up by its flag with a trace left.
        put(ddf::PrekJud::table_, {{"Pkodas", 1}, {"PrKodas", 10}, {"Data", "2024.02.05"}, {"Dtipas", 1}, {"Dnum", 7},
                                   {"Eilnr", 1}, {"Kiekis", 2}, {"Kaina", 2.40}, {"Suma", 4.80}, {"PardKie", 1.999995},
                                   {"PardSum", 4.80}, {"PardPoz", true}});
        // Goods 11 at 1.00 and 1.50; one lot dated after the documents.
        putLot({"B8", 1, "2024.01.10", 5, 1.00, 5.00, 2, 2.00, 11});
        putLot({"B9", 1, "2024.01.11", 5, 1.50, 7.50, 0, 0, 11});
        putLot({"B10", 1, "2024.01.12", 4, 1.00, 4.00, 0, 0, 11});
        putLot({"B11", 1, "2024.04.01", 9, 1.00, 9.00, 0, 0, 11});
        // Department 2 already holds goods 10.
        putLot({"B12", 2, "2024.01.05", 2, 2.40, 4.80});
    }

    // Every row of every table of the company (but the users', whose
    // password hashes are salted anew), values at full precision, sorted
    // within each table (the order of writing aside).
    QString snapshot() {
        QStringList out;
        QStringList tables = db::Folder::listTables(dataFolder());
        tables.sort(Qt::CaseInsensitive);
        for (const QString &table : std::as_const(tables)) {
            if (table.compare(QLatin1String("secure.db"), Qt::CaseInsensitive) == 0)
                continue;
            QStringList rows;
            for (const testsupport::StoredRow &r : testsupport::ReadRows(dataFolder(), table)) {
                QStringList row;
                for (const testsupport::StoredRow::Cell &c : r.cells) {
                    const QVariant &v = c.value;
                    row << (v.isNull() ? QStringLiteral("-")
                            : v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'g', 17)
                                                              : v.toString());
                }
                rows << row.join(u'|');
            }
            rows.sort();
            for (const QString &r : std::as_const(rows))
                out << table.toLower() + u'|' + r;
        }
        return out.join(u'\n') + u'\n';
    }
};

TEST_F(SavedRowsTest, AConfirmedMovementLeavesTheRowsItAlwaysLeft) {
    stock::MovementModel m;
    m.answers = script_.answering();
    m.Nforma();
    m.numberText = QStringLiteral("12");
    m.CheckNumber();
    m.date = QStringLiteral("2024.03.05");
    m.senderText = QStringLiteral("1");
    m.senderExit();
    m.receiverText = QStringLiteral("2");
    m.receiverExit();
    const auto line = [&](int goods, double quantity, double price) {
        const int enr = m.appendLine();
        m.goodsEntered(enr, goods);
        m.priceExit(enr, price);
        m.quantityExit(enr, quantity);
    };
    line(10, 12, 2.40);
    line(11, 4, 1.00);
    line(10, 0, 2.40);
    line(10, 3, 2.40);
    m.confirmBox = true;
    m.SetChanged();
    ASSERT_TRUE(m.Uzrasyti()) << script_.texts().join(u';').toStdString();
    ASSERT_EQ(m.lastSave, stock::MovementSaved::Saved);
    // By cost then date: the lot a little below the price first (6, 14.40),
    // the blank one (3, 7.21), 3 of the return's at 2.40; the fourth line
    // the return's last one (2.40), the trace whole (nothing of its cost
    // left) and 1.999995 of the movement's (4.80).
    EXPECT_EQ(lot("B4"), (LotState{6, 14.40, true}));
    EXPECT_EQ(lot("B1"), (LotState{3, 7.21, true}));
    EXPECT_EQ(lot("B3", 10, stock::kSalesReturnLots), (LotState{4, 9.60, true}));
    EXPECT_EQ(lot("B7"), (LotState{2, 4.80, true}));
    EXPECT_EQ(lot("B6", 10, stock::kMovementLots), (LotState{3, 7.20, false}));
    EXPECT_EQ(lot("B5"), (LotState{0, 0, false}));
    EXPECT_EQ(lot("B8", 11), (LotState{5, 5.00, true}));
    EXPECT_EQ(lot("B10", 11), (LotState{1, 1.00, false}));
    EXPECT_TRUE(turnoversAgree());
    testsupport::expectMatchesGolden(snapshot(), QStringLiteral("stock/movement_saved_rows.txt"));
}

TEST_F(SavedRowsTest, AConfirmedWriteOffLeavesTheRowsItAlwaysLeft) {
    stock::WriteOffModel m;
    m.answers = script_.answering();
    m.ClearForNew();
    m.numberText = QStringLiteral("7");
    m.numberExit();
    m.date = QStringLiteral("2024.03.05");
    m.departmentText = QStringLiteral("1");
    m.EnterDepartment();
    const auto line = [&](int goods, double quantity, double price) {
        const int nr = m.appendLine();
        m.goodsChanged(nr, goods);
        m.priceChanged(nr, price);
        m.quantityChanged(nr, quantity);
    };
    line(10, 11, 2.40);
    line(11, 5, 1.00);
    line(10, 0, 2.40);
    line(10, 2, 2.40);
    m.confirmBox = true;
    m.SetChanged();
    ASSERT_TRUE(m.Uzrasyti()) << script_.texts().join(u';').toStdString();
    ASSERT_EQ(m.lastSave, stock::WriteOffSaved::Saved);
    // 6 + 3 + 2 of the return's at 2.40 (4.80); the fourth line its other 2
    // (what its cost has left, 4.80).
    EXPECT_EQ(lot("B4"), (LotState{6, 14.40, true}));
    EXPECT_EQ(lot("B1"), (LotState{3, 7.21, true}));
    EXPECT_EQ(lot("B3", 10, stock::kSalesReturnLots), (LotState{4, 9.60, true}));
    EXPECT_EQ(lot("B6", 10, stock::kMovementLots), (LotState{1, 2.40, false}));
    EXPECT_EQ(lot("B5"), (LotState{0, 0, false}));
    EXPECT_TRUE(turnoversAgree());
    testsupport::expectMatchesGolden(snapshot(), QStringLiteral("stock/write_off_saved_rows.txt"));
}

}  // namespace
