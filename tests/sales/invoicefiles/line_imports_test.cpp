// The R-Keeper sales file and the data-collector file read into invoice
// lines. Figures by hand: a count of 3 paid 10.00 is a price of 3.33 (10 / 3
// to 2 decimals) and a sum of 10.00; a collector quantity of 2,5 at a price
// of 1.23 is 3.075, a sum of 3.08 (cents half away from zero).
#include "sales/invoicefiles/line_imports.h"
#include "sales/takeover/line_sources.h"

#include "platform/text/cp1257.h"
#include "support/bad_inputs.h"
#include "support/dbf_writer.h"
#include "support/hostile_files.h"
#include "support/sparse_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using sales::CollectorLines;
using sales::ImportLineContext;
using sales::LineRow;
using testsupport::DbfField;
using testsupport::DbfRecord;

// Builds a goods card whose accounts, cost and write-off method are the same for each goods; the
// callers vary the code, name, article and the two sale prices. The accounts come back on the
// invoice line as SasP 5000, SasD 6000 and SasK 2040, and the cost 0.8 is what the card-cost test
// expects, so a change here moves those expectations.
core::CurrentGoodsRecord item(int code, const QString &name, double rKaina, double withVat, const QString &article) {
    core::CurrentGoodsRecord g;
    g.PrKodas = code;
    g.PrPav = name;
    g.Vienet = QStringLiteral("vnt");
    g.RKaina = rKaina;
    g.KainaSuPVM = withVat;
    g.Kaina = 0.8;
    g.PVMKodas = 1;
    g.Artikulas = article;
    g.PardSa = QStringLiteral("5000");
    g.PardSvk = QStringLiteral("6000");
    g.PirkSa = QStringLiteral("2040");
    g.Stocked = true;
    g.NurasMetodas = 1;
    return g;
}

// The lookups that the line builders call, answered from fixed values instead of tables. Only
// goods 10 and 11 exist; any other code gives nullopt, which is how the tests reach unknown goods.
// The switches for article, VAT, price list and card cost are left as the type sets them, and a
// test that needs one sets it on its own copy.
ImportLineContext context() {
    ImportLineContext c;
    c.goods = [](int code) -> std::optional<core::CurrentGoodsRecord> {
        if (code == 10) return item(10, QStringLiteral("Kava"), 1.23, 1.49, QStringLiteral("00123"));
        if (code == 11) return item(11, QStringLiteral("Arbata"), 2.00, 2.42, QStringLiteral("A11"));
        return std::nullopt;
    };
    // Articles are compared as text, so the leading zeros of "00123" count and "123" would find
    // nothing. The answer 0 means no such article, and since the goods lookup knows no goods 0 the
    // line then stays without goods.
    c.codeOfArticle = [](const QString &a) { return a == QLatin1String("00123") ? 10 : a == QLatin1String("A11") ? 11 : 0; };
    // The pair holds the price without VAT first and with VAT second: 1.80 and 2.18. Goods 10 has
    // no entry in list 4, which lets a test see the fall back to the sale price 1.23 of its card.
    c.listPrice = [](int goods, int list) -> std::optional<std::pair<double, double>> {
        if (goods == 11 && list == 4) return std::make_pair(1.80, 2.18);
        return std::nullopt;
    };
    // Comes back as Pkodas on the lines built, 3 in the tests below.
    c.department = 3;
    return c;
}

class LineImportsTest : public ::testing::Test {
protected:
    // Writes the bytes as given, with no line-end translation. The file is closed when f leaves
    // scope, before the caller reads it, and opening for writing empties an existing file, so a
    // loop can reuse one name for each case.
    QString write(const QString &name, const QByteArray &bytes) {
        const QString path = QDir(dir_.path()).filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }
    // Writes the sales table with the six fields read from it. A record's values must stand in
    // this field order: code, count, sum paid, start date, finish date, modified mark.
    QString itemsa(const QList<DbfRecord> &records) {
        const QString path = QDir(dir_.path()).filePath(QStringLiteral("Itemsa.dbf"));
        EXPECT_TRUE(testsupport::WriteDbf(path,
                                          {{"Code", 'C', 10}, {"Count", 'N', 12, 3}, {"PaySumma", 'N', 12, 2},
                                           {"StartDate", 'C', 8}, {"FinishDate", 'C', 8}, {"modify", 'L', 1}},
                                          records));
        return path;
    }
    // Collector columns: document 1-14, code 16-28, quantity 30-43.
    static QByteArray collectorLine(const QString &doc, const QString &code, const QString &quantity) {
        // The widths add up as 14 + 1 + 13 + 1 + 14 = 43 characters, one byte each in the code
        // page, so columns and bytes agree; "2,5" lands in columns 41-43. The justifying pads but
        // does not cut: a longer quantity runs past column 43, and a longer document or code would
        // shift the columns after it.
        return text::toCp1257(doc.leftJustified(14) + u' ' + code.leftJustified(13) + u' ' + quantity.rightJustified(14)) +
               "\r\n";
    }
    // A new folder for each test, as the framework builds a new fixture object each time; its
    // files go with it.
    QTemporaryDir dir_;
};

// Nine records, each of the rejected ones breaking a single rule, so a rule that stops working
// shows as an extra row. The first, the second and the last remain. Both dates must lie in the
// period, and the first record, sold on 2024.03.01 itself, shows that the first day belongs to it.
TEST_F(LineImportsTest, RKeeperTakesThePeriodsUnmodifiedSales) {
    const QString path = itemsa({
        {{"10", 3.0, 10.00, "20240301", "20240301", false}},
        {{"11", 2.0, 5.00, "20240302", "20240303", false}},
        {{"10", 1.0, 4.00, "20240302", "20240302", true}},     // modified
        {{"10", 1.0, 4.00, "20240302", "20240302", QVariant()}},  // blank mark: not false
        {{"10", 1.0, 4.00, "20240228", "20240301", false}},    // started before
        {{"10", 1.0, 4.00, "20240305", "20240401", false}},    // finished after
        {{"", 1.0, 4.00, "20240302", "20240302", false}},      // no code
        {{"10", 1.0, 4.00, "20240302", "20240302", false}, true},  // deleted
        {{"12", 0.0, 1.00, "20240304", "20240304", false}},    // no count, unknown goods
    });
    const sales::RKeeperRead read = sales::ReadRKeeperSales(path, "2024.03.01", "2024.03.31");
    ASSERT_TRUE(read.error.isEmpty()) << read.error.toStdString();
    ASSERT_EQ(read.rows.size(), 3);
    // The date comes from the rows taken: the record finished on 2024.04.01 is later but lies
    // outside the period and does not move it.
    EXPECT_EQ(read.lastDate, "2024.03.04");
    const QList<LineRow> lines = sales::RKeeperLines(read.rows, context());
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0].Kodas, 10);
    EXPECT_EQ(lines[0].Pavadinimas, "Kava");
    EXPECT_DOUBLE_EQ(lines[0].Kiekis, 3);
    // The price is worked back from the sum paid, not taken from the card (1.23). The sum stays
    // the 10.00 paid, although 3 x 3.33 would give 9.99.
    EXPECT_DOUBLE_EQ(lines[0].Kaina, 3.33);
    EXPECT_DOUBLE_EQ(lines[0].Suma, 10.00);
    EXPECT_EQ(lines[0].SasP, "5000");
    EXPECT_EQ(lines[0].SasD, "6000");
    EXPECT_EQ(lines[0].SasK, "2040");
    EXPECT_EQ(lines[0].Pkodas, 3);
    EXPECT_EQ(lines[0].NurMetodas, 1);
    // The card has a cost of 0.8, but it is taken only when costFromCard is set, as the last cost
    // test does.
    EXPECT_DOUBLE_EQ(lines[0].Savikaina, 0);
    // 5.00 / 2 = 2.50, where the card's own price is 2.00.
    EXPECT_DOUBLE_EQ(lines[1].Kaina, 2.50);
    // Goods 12 is unknown, yet the line keeps the code and the sum of the file and only the name
    // stays empty. The collector's lines differ: there an unknown code becomes 0.
    EXPECT_EQ(lines[2].Kodas, 12);
    EXPECT_TRUE(lines[2].Pavadinimas.isEmpty());
    // A count of 0 cannot divide the sum, so the price is 0 while the 1.00 paid is kept.
    EXPECT_DOUBLE_EQ(lines[2].Kaina, 0);
    EXPECT_DOUBLE_EQ(lines[2].Suma, 1.00);
}

TEST_F(LineImportsTest, RKeeperRefusesAFileWithoutItsFields) {
    const QString path = QDir(dir_.path()).filePath(QStringLiteral("Itemsa.dbf"));
    // Code is present and Count is not, so the message must name Count, although PaySumma and the
    // later fields are absent too.
    ASSERT_TRUE(testsupport::WriteDbf(path, {{"Code", 'C', 10}, {"Kiekis", 'N', 12, 3}}, {{{"10", 1.0}}}));
    const sales::RKeeperRead read = sales::ReadRKeeperSales(path, "2024.03.01", "2024.03.31");
    EXPECT_EQ(read.error, "Faile Itemsa.dbf nėra lauko Count.");
    EXPECT_TRUE(read.rows.isEmpty());
    const QString notDbf = write("Kitas.dbf", "ne dBase failas");
    EXPECT_FALSE(sales::ReadRKeeperSales(notDbf, "2024.03.01", "2024.03.31").error.isEmpty());
}

// The sales files of other programs (the R-Keeper table, the collector's
// and the register's text files): one byte over the bound of outside files
// refused unread by name and bound, empty and one line read.
TEST_F(LineImportsTest, AFileOverTheBoundIsRefusedUnread) {
    const QString over = testsupport::OverBoundFile(dir_.path(), QStringLiteral("didelis.dat"));
    // One text is expected of all three readers, whatever format each of them reads.
    const QString refusal = testsupport::OverBoundRefusal(over);
    EXPECT_EQ(sales::ReadCollectorFile(over, QString()).error, refusal);
    EXPECT_EQ(sales::takeover::ReadRegisterText(over).error, refusal);
    EXPECT_EQ(sales::ReadRKeeperSales(over, "2024.03.01", "2024.03.31").error, refusal);
    // For the text formats a file of no bytes is a file of no lines and no error.
    const QString empty = testsupport::SparseFile(dir_.path(), QStringLiteral("tuscias.dat"), 0);
    // The text is exactly 5 bytes, so it fills the file. The line read back must have lost its
    // line end and must not be followed by an empty second line.
    const QString oneLine = testsupport::SparseFile(dir_.path(), QStringLiteral("eilute.dat"), 5, "1;2\r\n");
    EXPECT_TRUE(sales::ReadCollectorFile(empty, QString()).error.isEmpty());
    EXPECT_TRUE(sales::takeover::ReadRegisterText(empty).error.isEmpty());
    EXPECT_EQ(sales::takeover::ReadRegisterText(oneLine).lines, QStringList{QStringLiteral("1;2")});
}

// A pipe no one writes and the endless devices: refused at once by name (a
// line read of /dev/zero never found its end).
TEST_F(LineImportsTest, AFileThatIsNoPlainFileIsRefusedAtOnce) {
    // Each read runs under a deadline, so that a reader which opens the pipe or device and waits
    // fails its case instead of halting the whole run.
    for (const testsupport::HostileFile &h : testsupport::HostileFiles(dir_.path(), QStringLiteral("kaup.dat"))) {
        SCOPED_TRACE(h.what);
        // The text readers answer with the words used for a file that is not found, followed by
        // the path. Of the table reader below only some error is asked, not its wording.
        const QString refusal = QStringLiteral("Nerastas failas: ") + h.path;
        EXPECT_EQ(testsupport::WithinDeadline(h.what, [&] { return sales::ReadCollectorFile(h.path, QString()).error; }),
                  refusal);
        EXPECT_EQ(testsupport::WithinDeadline(h.what, [&] { return sales::takeover::ReadRegisterText(h.path).error; }),
                  refusal);
        EXPECT_FALSE(
            testsupport::WithinDeadline(h.what, [&] { return sales::ReadRKeeperSales(h.path, "2024.03.01", "2024.03.31").error; })
                .isEmpty());
    }
}

TEST_F(LineImportsTest, TheCollectorFileByItsColumns) {
    const QString path = write("kaup.dat", collectorLine("D1", "10", "2,5") + collectorLine("D2", "11", "1") +
                                               collectorLine("D1", "99", "1") + collectorLine("D1", "11", "0") +
                                               collectorLine("D3", "10", "12,5x"));
    // A quantity that is no number was read as 0 and its line left out
    // silently: it refuses the file, its line and columns named.
    const sales::CollectorRead all = sales::ReadCollectorFile(path, QString());
    // With no document named, all five lines are read. The fifth is refused, and the sound lines
    // before it are not handed out either.
    EXPECT_EQ(all.error, QStringLiteral("Eilutė 5, laukas 30–43: „12,5x“ – ne skaičius"));
    EXPECT_TRUE(all.rows.isEmpty());
    // Another document's lines are not read.
    const sales::CollectorRead d1 = sales::ReadCollectorFile(path, "D1");
    ASSERT_TRUE(d1.error.isEmpty()) << d1.error.toStdString();
    ASSERT_EQ(d1.rows.size(), 2);  // the zero left out
    // The number is the line's place in the file, counting the D2 line passed over. Later refusals
    // name the line by it, so it must not become an index into the rows.
    EXPECT_EQ(d1.rows[1].line, 3);
    const QList<LineRow> lines = CollectorLines(d1.rows, context());
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].Kodas, 10);
    EXPECT_DOUBLE_EQ(lines[0].Kiekis, 2.5);
    EXPECT_DOUBLE_EQ(lines[0].Kaina, 1.23);
    EXPECT_DOUBLE_EQ(lines[0].Suma, 3.08);
    // The line is kept with code 0 and sum 0, so the rows and the lines stay equal in number.
    EXPECT_EQ(lines[1].Kodas, 0);  // goods 99 unknown
    EXPECT_DOUBLE_EQ(lines[1].Suma, 0);
}

// Shows which price wins. A price list's entry goes before the card's price, the VAT switch picks
// the half of the pair or the card field, and goods missing from the list fall back to the card. A
// code or article that finds nothing gives code 0 and price 0.
TEST_F(LineImportsTest, CollectorPricesAsATable) {
    struct Case {
        const char *what;
        bool byArticle, withVat;
        int priceList;
        const char *code;
        int wantCode;
        double price;
    };
    const Case cases[] = {
        {"the sale price", false, false, 0, "11", 11, 2.00},
        {"the price with VAT", false, true, 0, "11", 11, 2.42},
        {"the price list's", false, false, 4, "11", 11, 1.80},
        {"the price list's with VAT", false, true, 4, "11", 11, 2.18},
        {"no price in the list", false, false, 4, "10", 10, 1.23},
        {"an article", true, false, 0, "00123", 10, 1.23},
        {"an unknown article", true, false, 0, "00999", 0, 0},
        {"a code that is no number", false, false, 0, "1x", 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A new context for each case, so no switch carries over to the next.
        ImportLineContext ctx = context();
        ctx.byArticle = c.byArticle;
        ctx.pricesWithVat = c.withVat;
        ctx.priceList = c.priceList;
        // The row is line number, document, code and quantity. With quantity 2 the list price 1.80
        // must give a sum of 3.60.
        const QList<LineRow> lines = CollectorLines({{1, "D", c.code, 2}}, ctx);
        ASSERT_EQ(lines.size(), 1);
        EXPECT_EQ(lines[0].Kodas, c.wantCode);
        EXPECT_DOUBLE_EQ(lines[0].Kaina, c.price);
        EXPECT_DOUBLE_EQ(lines[0].Suma, 2 * c.price);
    }
}

// A quantity that reads but makes with the goods' price (2.00) a line sum
// beyond what an amount keeps refuses the file, its line named: the invoice
// takes none of its lines.
TEST_F(LineImportsTest, ALineSumBeyondTheBoundRefusesTheFile) {
    // Each quantity fits its 14 columns and is read without error; only the product with 2.00
    // decides. 999999999999 x 2.00 = 1999999999998 is refused, in the minus too, while
    // 499999999999 x 2.00 = 999999999998 stays just under 1e12.
    const struct {
        const char *quantity;
        bool refused;
    } cases[] = {{"999999999999", true}, {"-999999999999", true}, {"499999999999", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.quantity);
        const QString path = write("kaup.dat", collectorLine("D1", "10", "1") + collectorLine("D1", "11", c.quantity));
        const sales::CollectorRead read = sales::ReadCollectorFile(path, QStringLiteral("D1"));
        ASSERT_TRUE(read.error.isEmpty()) << read.error.toStdString();
        QString refusal;
        // The third argument receives the refusal. The reader cannot raise it, since it does not
        // know the price.
        const QList<LineRow> lines = CollectorLines(read.rows, context(), &refusal);
        if (c.refused) {
            EXPECT_TRUE(refusal.startsWith(QStringLiteral("Eilutė 2, laukas 30–43: „"))) << refusal.toStdString();
            EXPECT_TRUE(refusal.endsWith(QStringLiteral("– suma per didelė"))) << refusal.toStdString();
            // The sound first line, goods 10, is withdrawn as well.
            EXPECT_TRUE(lines.isEmpty());
        } else {
            EXPECT_TRUE(refusal.isEmpty()) << refusal.toStdString();
            ASSERT_EQ(lines.size(), 2);
            EXPECT_DOUBLE_EQ(lines[1].Suma, 999999999998.0);
        }
    }
}

TEST_F(LineImportsTest, TheCostFromTheCardAndAMissingFile) {
    ImportLineContext ctx = context();
    ctx.costFromCard = true;
    // The row is code, count, sum paid and date. The context is the usual one except for
    // costFromCard, so the 0.8 can only come from the card.
    const QList<LineRow> lines = sales::RKeeperLines({{10, 1, 2.0, "2024.03.01"}}, ctx);
    EXPECT_DOUBLE_EQ(lines[0].Savikaina, 0.8);
    const sales::CollectorRead missing = sales::ReadCollectorFile(QDir(dir_.path()).filePath("nera.dat"), QString());
    EXPECT_FALSE(missing.error.isEmpty());
    EXPECT_TRUE(missing.rows.isEmpty());
}

// Every bad quantity of the collector file, and every bad count of the
// R-Keeper file, refuses the file with its line and field named: the
// invoice takes none of its lines. A quantity is cut to its 14 columns.
TEST_F(LineImportsTest, BadNumbersRefuseTheFileWithTheLineNamed) {
    QList<testsupport::BadInputCase> cases = testsupport::BadNumberCases(3, {true, true, true});
    cases += testsupport::DamagedLineCases(3, 1).mid(2);
    // Each case spoils the third field of one sound collector line and says whether that must be
    // refused. The same text then goes into the Count field of the R-Keeper table.
    for (int i = 0; i < cases.size(); ++i) {
        const testsupport::BadInputCase &c = cases.at(i);
        SCOPED_TRACE(c.label.toStdString());
        QStringList fields{"D1", "10", "2,5"};
        c.change(fields);
        const QString path = write("kaup.dat", QByteArray(c.blankLinesBefore, '\n') + collectorLine("D1", "11", "1") +
                                                   collectorLine(fields.at(0), fields.at(1), fields.at(2)));
        const sales::CollectorRead read = sales::ReadCollectorFile(path, QStringLiteral("D1"));
        if (c.refused) {
            EXPECT_TRUE(read.error.startsWith(QStringLiteral("Eilutė %1, laukas 30–43: „").arg(2 + c.blankLinesBefore)))
                << read.error.toStdString();
            EXPECT_TRUE(read.rows.isEmpty());
        } else {
            EXPECT_TRUE(read.error.isEmpty()) << read.error.toStdString();
        }
        // Holds for the accepted cases too: whatever is read must be finite and at most 1e12 in
        // size.
        for (const sales::CollectorRow &r : read.rows) EXPECT_TRUE(std::isfinite(r.quantity) && std::fabs(r.quantity) <= 1e12);

        // The dBase field holds the text as it stands, when it fits its 12 characters.
        const bool fits = c.namesField && fields.at(2).size() <= 12;
        // All the other values are sound and inside the period, so a refusal can only come from
        // the count.
        QList<QVariant> record{"10", 3.0, 10.00, "20240301", "20240301", false};
        if (fits) record[1] = fields.at(2);
        // The first record is sound, which makes the spoilt one number 2 in the message.
        const sales::RKeeperRead rk = sales::ReadRKeeperSales(itemsa({{{"11", 1.0, 2.00, "20240301", "20240301", false}}, {record}}),
                                                              "2024.03.01", "2024.03.31");
        if (fits) {
            EXPECT_TRUE(rk.error.startsWith(QStringLiteral("Eilutė 2, laukas Count: „"))) << rk.error.toStdString();
            EXPECT_TRUE(rk.rows.isEmpty());
        }
    }
}

}  // namespace
