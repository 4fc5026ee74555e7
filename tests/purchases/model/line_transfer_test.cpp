// Lines carried into the purchase invoice: the worked example's workbook
// rows through the code map (purchase-price decimals kept, unknown codes
// listed, a zero quantity skipped, the reading ending at the first empty
// code), the price rules of a row without a price, a file that is no
// workbook, and the goods-list and write-off sources.
#include "purchases/purchase_fixture.h"

#include "platform/excel/workbook_reader.h"
#include "platform/excel/workbook.h"
#include "purchases/invoice/line_transfer.h"
#include "stock/reports/goods_list.h"
#include "support/bad_inputs.h"

#include <QFile>

#include <cmath>

namespace {

using purchases::LineTransfer;
using purchases::PurchaseInvoiceModel;

class LineTransferTest : public purchasetest::PurchaseFixture {
protected:
    void SetUp() override {
        PurchaseFixture::SetUp();
        core::companySettings().company.Pirk_Kain = 3;
        addRow("prekes.db", {{"PrKodas", 12}, {"PrPav", "Veržlės"}, {"Vienet", "vnt"}, {"LNr", 3}, {"PVMKodas", 1},
                             {"Kaina", 1.20}});
        addRow("prekiukodai.db", {{"Tipas", 1}, {"Kodas", "X-100"}, {"PrekesKodas", 10}});
        // Another kind's row of the same outside code is not this window's.
        addRow("prekiukodai.db", {{"Tipas", 2}, {"Kodas", "12"}, {"PrekesKodas", 20}});
        invoice_ = std::make_unique<PurchaseInvoiceModel>();
        invoice_->NewInvoice();
        invoice_->header.TpKodas = 100;
        invoice_->LeaveSupplier();
        invoice_->header.PKodas = 1;
        invoice_->LeaveDepartment();
    }
    static excel::SheetCells sheet(const QList<QStringList> &rows) {
        excel::SheetCells cells;
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows[r].size(); ++c)
                cells.set(r + 1, c + 1, rows[r][c]);
        return cells;
    }
    // "code|quantity|price|sum|department|project" per line.
    QStringList lines() const {
        QStringList out;
        for (const purchases::LineRow &l : invoice_->lines())
            out << QStringLiteral("%1|%2|%3|%4|%5|%6")
                       .arg(l.Kodas)
                       .arg(l.Kiekis)
                       .arg(QString::number(l.Kaina, 'f', 3))
                       .arg(QString::number(l.Suma, 'f', 2))
                       .arg(l.Padalinys)
                       .arg(l.Projekt);
        return out;
    }
    void TearDown() override {
        invoice_.reset();
        PurchaseFixture::TearDown();
    }
    std::unique_ptr<PurchaseInvoiceModel> invoice_;
};

TEST_F(LineTransferTest, TheWorkbookRowsOfTheExample) {
    LineTransfer t(*invoice_);
    t.RunExcelRows(sheet({{"X-100", "5", "0", "12.5"},
                          {"12", "2", "1.234", "0"},
                          {"999", "1", "1", "1"},
                          {"10", "0", "1", "0"},
                          {"", "", "", ""},
                          {"10", "1", "1", "1"}}));
    EXPECT_EQ(lines(), (QStringList{"10|5|2.500|12.50|1|0", "12|2|1.234|2.47|1|0"}));
    EXPECT_EQ(t.Memo1, QStringList{"Nerastas prekės kodas: 999"});
    EXPECT_EQ(t.appended(), 2);
    EXPECT_NEAR(invoice_->totals.net, 14.97, 1e-9);
    // A name of goods and its unit come with the line.
    EXPECT_EQ(invoice_->lines().at(1).Pavadinimas, "Veržlės");
    EXPECT_EQ(t.resolve(QStringLiteral("abc")), -999);
    EXPECT_EQ(t.resolve(QStringLiteral(" X-100 ")), 10);
}

TEST_F(LineTransferTest, ARowWithoutAPrice) {
    struct Case {
        const char *what;
        QStringList row;
        const char *want;
    };
    const Case cases[] = {
        {"no sum: the goods' purchase price", {"12", "3", "", "0"}, "12|3|1.200|3.60|1|0"},
        {"a sum: the sum by the quantity", {"12", "3", "0", "10"}, "12|3|3.333|10.00|1|0"},
        {"a sum without a quantity: nothing", {"12", "0", "0", "10"}, nullptr},
    };
    for (const Case &c : cases) {
        invoice_->setLines({});
        LineTransfer t(*invoice_);
        t.RunExcelRows(sheet({c.row}));
        EXPECT_EQ(lines(), c.want ? QStringList{QString::fromUtf8(c.want)} : QStringList()) << c.what;
        EXPECT_TRUE(t.Memo1.isEmpty()) << c.what;
    }
}

// Every number of the workbook through the file-number reader: a quantity,
// a price or a sum that no field keeps, a price times a quantity past 1e12,
// or a sum by a quantity that gives such a price (1e11 / 0.01 = 1e13), refuses
// the workbook with its row and column named, and the invoice takes none of
// its lines, the good one above included. "-0", a blank (0), "1,5" typed as
// text and a negative number read.
TEST_F(LineTransferTest, BadNumbersRefuseTheWorkbookWithTheRowNamed) {
    const testsupport::NumberFieldKind cell{true, true, true};
    const auto sumPer = [](const char *label, const char *quantity, const char *sum, bool refused) {
        return testsupport::BadInputCase{QString::fromUtf8(label),
                                         [=](QStringList &f) {
                                             f[1] = QString::fromLatin1(quantity);
                                             f[2] = QStringLiteral("0");
                                             f[3] = QString::fromLatin1(sum);
                                         },
                                         refused, refused, 0};
    };
    // A price below 0 is none: the goods' own price is taken.
    QList<testsupport::BadInputCase> timesPrice = testsupport::ComputedAmountCases(2, 3);
    for (testsupport::BadInputCase &c : timesPrice)
        if (c.label == QLatin1String("1e7 times -1e6"))
            c.refused = c.namesField = false;
    struct Column {
        int at;
        QList<testsupport::BadInputCase> cases;
    };
    for (const Column &column :
         {Column{2, testsupport::BadNumberCases(2, cell)}, Column{3, testsupport::BadNumberCases(3, cell) + timesPrice},
          Column{4, testsupport::BadNumberCases(4, cell) +
                        QList<testsupport::BadInputCase>{sumPer("sum 1e11 per 0.01", "0.01", "100000000000", true),
                                                         sumPer("sum -1e11 per 0.01", "0.01", "-100000000000", true),
                                                         sumPer("sum 9999999 per 0.01", "0.01", "9999999", false)}}}) {
        testsupport::ExpectBadInputs(
            {dataFolder(), {}, 2, excel::columnName(column.at)}, column.cases,
            [&](const testsupport::BadInputCase &c, int) {
                invoice_->setLines({});
                QStringList row{"12", "2", "1.234", "0"};
                c.change(row);
                LineTransfer t(*invoice_);
                const QString refusal = t.RunExcelRows(sheet({{"X-100", "5", "2.5", "0"}, row}));
                EXPECT_EQ(refusal.isEmpty(), !c.refused) << refusal.toStdString();
                if (c.refused)
                    EXPECT_TRUE(invoice_->lines().isEmpty());
                for (const purchases::LineRow &l : invoice_->lines())
                    EXPECT_TRUE(std::fabs(l.Kaina) <= 1e12 && std::fabs(l.Suma) <= 1e12) << lines().join(u' ').toStdString();
                return refusal.isEmpty() ? QStringList() : QStringList{refusal};
            });
    }
}

TEST_F(LineTransferTest, AFileThatIsNoWorkbookAppendsNothing) {
    const QString path = work_.filePath(QStringLiteral("ne.xlsx"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("ne darbaknygė");
    f.close();
    LineTransfer t(*invoice_);
    QString error;
    EXPECT_FALSE(t.RunExcel(path, &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Failo ") + path + QStringLiteral(" nepavyko atidaryti: ")))
        << error.toStdString();
    EXPECT_TRUE(invoice_->lines().isEmpty());
}

TEST_F(LineTransferTest, TheGoodsListAndTheWriteOff) {
    std::vector<stock::GoodsListRow> rows(4);
    rows[0].Kodas = QStringLiteral("X-100");
    rows[0].Kiekis = 4;
    rows[0].KainaBePVM = 2.5;
    rows[1].Pavadinimas = QStringLiteral("IŠ VISO:");  // no code
    rows[1].Kiekis = 4;
    rows[2].Kodas = QStringLiteral("12");
    rows[2].Kiekis = 0.005;  // too little
    rows[3].Kodas = QStringLiteral("12");
    rows[3].Kiekis = 1;
    rows[3].KainaBePVM = 1.5;
    LineTransfer t(*invoice_);
    t.RunGoodsList(rows, QStringLiteral("7"), QStringLiteral("x"));
    EXPECT_EQ(lines(), (QStringList{"10|4|2.500|10.00|1|7", "12|1|1.500|1.50|1|7"}));
    EXPECT_TRUE(t.Memo1.isEmpty());

    // The write-off's codes are goods codes: no code map.
    invoice_->setLines({});
    t.RunWriteOff({{QStringLiteral("10"), 2, 2.1, 4.2, 3, 4}, {QStringLiteral("X-100"), 1, 1, 1, 0, 0}});
    EXPECT_EQ(lines(), QStringList{"10|2|2.100|4.20|1|3"});
    EXPECT_EQ(invoice_->lines().first().Objekt, 4);
    EXPECT_EQ(t.Memo1, QStringList{"Nerastas prekės kodas: X-100"});
}

}  // namespace
