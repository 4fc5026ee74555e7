// The payment-order lists: both workbooks' cells and the print container of
// type 87 (client values only for rows with a client, the total in words in
// the base currency).
#include "bank/orders/order_lists.h"

#include "support/company_fixture.h"
#include "support/company_session.h"
#include "support/table_rows.h"

#include "platform/excel/workbook.h"
#include "printforms/registry.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Feeds the same two orders and heading to three outputs: the full workbook list, the short one
// and the print container. The second order is a copy of the first turned into an employee payment
// and unmarked, which shows that row kind decides about client values and that marks do not filter
// the lists. The workbooks are filled straight from the head and rows, while the container has to
// be registered, created and prepared from a source before its slots can be read.
class OrderListsTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        testsupport::StartSession(dataFolder(), work_.path());
        testsupport::InsertRow(dataFolder(), "Pirktiek.db", {{"Tpkodas", 7}, {"TPav", "UAB Ąžuolas"}, {"Ikodas", "300111"}});
        bank::OrderRow a;
        a.MNum = 10;
        a.PNum = QStringLiteral("10");
        a.MData = QDate(2024, 3, 5);
        a.TpKodas = 7;
        a.Tpav = QStringLiteral("UAB Ąžuolas");
        a.Ikodas = QStringLiteral("300111");
        a.Suma = 1250.50;
        a.ASask = QStringLiteral("LT0001");
        a.MKodas = QStringLiteral("2101");
        a.Paskirtis = QStringLiteral("Sask.F1-1250.50; ");
        // A copy, so fields not changed below, such as MKodas 2101 and the date, are the same in
        // both rows.
        bank::OrderRow b = a;
        b.MNum = 11;
        b.TpKodas = 7;  // an employee whose code is also a client's
        b.kind = bank::OrderRowKind::EmployeePayment;
        b.Tpav = QStringLiteral("Jonas");
        b.Suma = 100;
        b.Formuoti = false;
        rows_ = {a, b};
        head_.companyHeading = QStringLiteral("UAB Tarvelis - 111");
        head_.bankCode = QStringLiteral("73000");
        head_.bankText = QStringLiteral("Swedbank");
        head_.account = QStringLiteral("LT60");
        head_.method = QStringLiteral("1");
        head_.period = QStringLiteral("2024.03.01-2024.03.31");
    }
    QTemporaryDir work_;
    QList<bank::OrderRow> rows_;
    bank::OrderListHead head_;
};

TEST_F(OrderListsTest, Workbooks) {
    excel::Workbook book;
    excel::Sheet &full = book.addSheet(QStringLiteral("ElPavedimai"));
    bank::FillFullOrderList(full, head_, rows_);
    // Cells are addressed by row, then column. The company is in row 1, the title in row 2, the
    // bank in row 3 and the column names in row 4; row 5 stays empty and orders start in row 6.
    EXPECT_EQ(full.cell(1, 1).text, QStringLiteral("UAB Tarvelis - 111"));
    EXPECT_EQ(full.cell(2, 6).text, QStringLiteral("Elektroniniai pavedimai"));
    EXPECT_EQ(full.cell(3, 2).text, QStringLiteral("Swedbank"));
    EXPECT_EQ(full.cell(4, 16).text, QStringLiteral("Mok.kodas"));
    EXPECT_EQ(full.cell(4, 17).text, QStringLiteral("Mokėjimo paskirtis"));
    EXPECT_EQ(full.cell(5, 1).kind, excel::CellKind::Empty);
    EXPECT_EQ(full.cell(6, 3).text, QStringLiteral("2024.03.05"));
    // The sum is stored as a number, not as formatted text, so it can be calculated with in the
    // sheet.
    EXPECT_DOUBLE_EQ(full.cell(6, 7).number, 1250.50);
    EXPECT_EQ(full.cell(6, 12).kind, excel::CellKind::Text);
    EXPECT_EQ(full.cell(7, 9).text, QStringLiteral("False"));  // unmarked rows are listed too
    excel::Sheet &brief = book.addSheet(QStringLiteral("T"));
    // With no orders the headings are still written and the first order row stays empty.
    bank::FillShortOrderList(brief, head_, {});
    EXPECT_EQ(brief.cell(4, 9).text, QStringLiteral("Mokėjimo paskirtis"));
    EXPECT_EQ(brief.cell(6, 1).kind, excel::CellKind::Empty);
    // Fills the same sheet a second time, now with orders, which land below the headings already
    // there.
    bank::FillShortOrderList(brief, head_, rows_);
    EXPECT_EQ(brief.cell(6, 3).text, QStringLiteral("300111"));
    EXPECT_EQ(brief.cell(7, 8).text, QStringLiteral("2101"));
}

TEST_F(OrderListsTest, PrintContainer) {
    // Registration has to come first, because the container is created by looking up its type
    // number.
    bank::registerOrderListPrinting();
    auto c = printforms::CreateContainer(bank::kOrderListType);
    ASSERT_TRUE(c);
    bank::OrderListSource source;
    source.dataFolder = dataFolder();
    source.head = head_;
    source.rows = rows_;
    c->prepare(1, &source);
    EXPECT_EQ(c->slot(60), QStringLiteral("Elektroniniai pavedimai"));
    EXPECT_EQ(c->slot(93), QStringLiteral("1"));
    EXPECT_EQ(c->slot(94), QStringLiteral("2024.03.01-2024.03.31"));
    // The total counts the unmarked order too: 1250.50 + 100.00 = 1350.50. The next slot spells
    // out the same amount in words.
    EXPECT_EQ(c->slot(95), QStringLiteral("1350.50"));
    EXPECT_EQ(c->slot(96), QStringLiteral("Vienas tūkstantis trys šimtai penkiasdešimt eurų 50 ct"));
    ASSERT_EQ(c->rows().count(), 2);
    EXPECT_GT(c->rows().at(0).count(), 16);  // the client's values, then the row's
    // Code 7 does exist in the client table, so it is the row's kind that keeps the client's
    // values out.
    EXPECT_EQ(c->rows().at(1).count(), 16);  // an employee: the row's only
    EXPECT_EQ(c->rows().at(0).GetValue(106), QStringLiteral("1250.50"));
    EXPECT_EQ(c->rows().at(1).GetValue(105), QStringLiteral("Jonas"));
    EXPECT_EQ(c->rows().at(1).GetValue(111), QStringLiteral("False"));
    // Empties the shared registry again so that this registration does not carry over into other
    // tests.
    printforms::ClearRegistrations();
}

}  // namespace
