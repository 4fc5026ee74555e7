// The receipt import: a fixed-column bank file on income accounts, and a
// workbook matched against open invoices in the method's currency.
#include "bank/receipts/receipt_import.h"

#include "bank/receipts/statement_staging.h"
#include "payments/payments_fixture.h"

#include "core/ledger/turnover_check.h"
#include "support/table_rows.h"
#include "platform/excel/workbook.h"

#include <QFile>

#include <gmock/gmock.h>

namespace {

using bank::ImportMode;
using bank::ImportRequest;

// Builds one payment line of the fixed-column bank file. Offsets count from 0, so 365 is the 366th
// character, and the cents have the last 12 places of a 377-character line. Every value overwrites
// as many blanks as it has bytes, which keeps the fields after it in place; more than 12 bytes of
// cents would lengthen the line.
QByteArray columns(const QByteArray &account, const QByteArray &document, const QByteArray &purpose,
                   const QByteArray &cents) {
    QByteArray l(377, ' ');
    l.replace(97, account.size(), account);
    l.replace(143, document.size(), document);
    l.replace(223, purpose.size(), purpose);
    l.replace(365, cents.size(), cents);
    return l + "\r\n";
}

class ReceiptImportTest : public paytest::PaymentsFixture {
protected:
    QString bankFile() {
        // The date stands in the header alone, as yyMMdd at offset 32: "250310" comes back as
        // 2025.03.10 on the staged row. The payment lines from columns() carry none.
        QByteArray header(40, ' ');
        header.replace(4, 3, "000");
        header.replace(32, 6, "250310");
        const QString path = work_.filePath(QStringLiteral("lk.txt"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // Two payments, so that one can be staged (LT777) and the other reported (LT000). The file
        // is closed when f goes out of scope, before the caller reads it by the returned path.
        f.write(header + "\r\n" + columns("LT777", "P-1", "Nuoma", "12345") + columns("LT000", "P-2", "Kita", "500"));
        return path;
    }
    // Writes the rows under a heading, so rows.at(0) lands on sheet row 2 and the row numbers in
    // error messages run one ahead of the list's count. An empty string leaves its cell unset. The
    // path is the same on every call: stage one workbook before building the next.
    QString workbook(const QList<QStringList> &rows) {
        excel::Workbook book;
        excel::Sheet &s = book.addSheet(QStringLiteral("Lapas1"));
        s.setText(1, 1, QStringLiteral("Kodas"));
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows.at(r).size(); ++c)
                if (!rows.at(r).at(c).isEmpty()) s.setText(r + 2, c + 1, rows.at(r).at(c));
        const QString path = work_.filePath(QStringLiteral("iplaukos.xlsx"));
        book.save(path);
        return path;
    }
};

// Runs the two steps in order: StageImport fills the table from the file, then FormImportReceipts
// makes receipts from the staged rows. Forming is tried first with a row that has no income
// account and again once it is filled in, on the same table.
TEST_F(ReceiptImportTest, BankFileOnIncomeAccounts) {
    bank::StatementTable table(work_.path(), QStringLiteral("PavedimLK"));
    ImportRequest r;
    r.filePath = bankFile();
    r.methodText = QStringLiteral("1");
    const bank::ImportResult staged = bank::StageImport(dataFolder(), table, r);
    ASSERT_TRUE(staged.message.isEmpty()) << staged.message.toStdString();
    // An unmatched account does not stop the import: message stays empty, the payment is listed
    // here with its 500 cents shown as 5.00, and the other line is still staged.
    EXPECT_EQ(staged.errorLines, QStringList{"LT000 -  - 5.00 - Kita"});
    ASSERT_EQ(table.rows().size(), 1);
    // A copy, so the change to Istraipsnis further down reaches the table through update() and not
    // before.
    bank::StagedPayment row = table.rows().first();
    EXPECT_EQ(row.MData, QStringLiteral("2025.03.10"));
    EXPECT_DOUBLE_EQ(row.Suma, 123.45);
    EXPECT_EQ(row.Mnum, QStringLiteral("P-1"));
    // The line names no client; the account LT777 is what leads to this one.
    EXPECT_EQ(row.TpKodas, paytest::kClient);
    EXPECT_DOUBLE_EQ(row.Vkursas, 1.0);

    // Without an income account the run fails and writes nothing.
    bank::FormingOutcome out = bank::FormImportReceipts(dataFolder(), table, ImportMode::Bank, QStringLiteral("1"), true);
    EXPECT_EQ(out.status, bank::FormingOutcome::Status::Failed);
    EXPECT_TRUE(out.message.startsWith(QStringLiteral("Nesutvarkytos pardavimo sąskaitos.Klientas:7")));
    EXPECT_EQ(count("ipl1.db"), 0);

    add("param.db", {{"Kodas", 300}});
    // Ties 5000 to NUO; the formed line is expected to carry NUO in TfaktNr.
    add("param.db", {{"Kodas", 301}, {"Lauk1", "5000"}, {"Pav2", "NUO"}});
    row.Istraipsnis = QStringLiteral("5000");
    ASSERT_TRUE(table.update(row));
    out = bank::FormImportReceipts(dataFolder(), table, ImportMode::Bank, QStringLiteral("1"), true);
    // Must be an ASSERT: receipts.first() below needs a non-empty list.
    ASSERT_EQ(out.status, bank::FormingOutcome::Status::Formed) << out.message.toStdString();
    const qint64 n = out.receipts.first();
    EXPECT_EQ(text("ipl1.db", {n}, "Asask"), QString());
    EXPECT_EQ(text("ipl1.db", {n}, "Tpoz"), QStringLiteral("T"));
    const auto l = testsupport::FirstRow(dataFolder(), QStringLiteral("ipl2.db"));
    ASSERT_TRUE(l.has_value());
    EXPECT_EQ(l->text(QStringLiteral("Mpoz")), QStringLiteral("M"));
    EXPECT_EQ(l->text(QStringLiteral("Bsask")), QStringLiteral("5000"));
    EXPECT_EQ(l->text(QStringLiteral("Istraipsnis")), QStringLiteral("5000"));
    EXPECT_EQ(l->text(QStringLiteral("TfaktNr")), QStringLiteral("NUO"));
    EXPECT_THAT(core::CompareTurnoversWithLines(dataFolder()), testing::IsEmpty());

    // A method that is no number is answered with this message. The comparison is exact, double
    // spaces included.
    EXPECT_EQ(bank::FormImportReceipts(dataFolder(), table, ImportMode::Bank, QStringLiteral("x"), true).message,
              QStringLiteral("Klaidingas  mokėjimo būdo  kodas!"));
}

// Payments of 120 and 30 meet invoices of 100 and 50. Both sides come to 150, so both invoices
// must end fully paid and no payment is left over.
TEST_F(ReceiptImportTest, WorkbookMatchedInTheMethodsCurrency) {
    salesInvoice(501, 100.00);
    salesInvoice(502, 50.00, {{"FaktD", "2025.03.02"}});
    // Columns A, B and D hold the code, the date and the amount. The rows cover a plain date, an
    // unknown client, a date as an Excel serial number, an empty code, and a good row after it
    // that must not be staged.
    const QString path = workbook({{"123456", "2025.03.10", "", "120"},
                                   {"404", "2025.03.10", "", "5"},
                                   {"123456", "45727", "", "30"},
                                   {"", "2025.03.12", "", "99"},
                                   {"123456", "2025.03.12", "", "99"}});
    bank::StatementTable table(work_.path(), QStringLiteral("PavedimLK"));
    ImportRequest r;
    r.filePath = path;
    r.mode = ImportMode::Sheet;
    r.methodText = QStringLiteral("1");
    const bank::ImportResult staged = bank::StageImport(dataFolder(), table, r);
    ASSERT_TRUE(staged.message.isEmpty()) << staged.message.toStdString();
    EXPECT_EQ(staged.errorLines, QStringList{"Klaidingas klientas: 404"});
    ASSERT_EQ(table.rows().size(), 2);  // reading stops at the empty code
    // The serial 45727 read as a date: 45658 is 2025.01.01, and 69 days later is 2025.03.11.
    EXPECT_EQ(table.rows().at(1).MData, QStringLiteral("2025.03.11"));
    // The sheet has no account column, so this value is found through the client.
    EXPECT_EQ(table.rows().at(0).ASask, QStringLiteral("LT777"));

    bool confirmed = false;
    const bank::FormingOutcome out =
        bank::FormImportReceipts(dataFolder(), table, ImportMode::Sheet, QStringLiteral("1"), true, nullptr, &confirmed);
    ASSERT_EQ(out.status, bank::FormingOutcome::Status::Formed) << out.message.toStdString();
    EXPECT_TRUE(confirmed);
    EXPECT_DOUBLE_EQ(amount("pard1.db", {501}, "Asuma"), 100.00);
    EXPECT_DOUBLE_EQ(amount("pard1.db", {502}, "Asuma"), 50.00);
    EXPECT_EQ(text("ipl1.db", {out.receipts.first()}, "Pnum"), QString());
    EXPECT_EQ(text("ipl1.db", {out.receipts.first()}, "Asask"), QString());

    // A dollar method: the rate of the day, unconfirmed, an advance (no invoice in dollars).
    add("mokejim.db", {{"mkod", 3}, {"bsask", "2710"}, {"Vkodas", paytest::kDollars}});
    // Opened on the same folder and name as the table above, which was staged with two rows. The
    // count of 1 checked below shows that staging does not add to them.
    bank::StatementTable dollars(work_.path(), QStringLiteral("PavedimLK"));
    r.methodText = QStringLiteral("3");
    r.filePath = workbook({{"123456", "2025.03.10", "", "10"}});
    // Stands in for the rate lookup: it gives 0.925 for dollars whatever the second argument is,
    // and no rate for any other currency.
    const bank::ImportResult d = bank::StageImport(dataFolder(), dollars, r, [](int code, const QString &) {
        return code == paytest::kDollars ? std::optional(std::make_pair(0.925, 1)) : std::nullopt;
    });
    ASSERT_EQ(dollars.rows().size(), 1);
    EXPECT_DOUBLE_EQ(dollars.rows().first().Vkursas, 0.925);
    const bank::FormingOutcome usd =
        bank::FormImportReceipts(dataFolder(), dollars, ImportMode::Sheet, QStringLiteral("3"), true, nullptr, &confirmed);
    ASSERT_EQ(usd.status, bank::FormingOutcome::Status::Formed) << usd.message.toStdString();
    // The variable still holds true from the first forming, so false here shows that this run set
    // it.
    EXPECT_FALSE(confirmed);
    const qint64 n = usd.receipts.first();
    EXPECT_EQ(text("ipl1.db", {n}, "Tpoz"), QString());
    // 10.00 dollars at 0.925 make 9.25; VSuma keeps the amount in dollars.
    EXPECT_DOUBLE_EQ(amount("ipl1.db", {n}, "Suma"), 9.25);
    EXPECT_DOUBLE_EQ(amount("ipl1.db", {n}, "VSuma"), 10.00);
    EXPECT_DOUBLE_EQ(amount("ipl1.db", {n}, "Vkursas"), 0.925);
    EXPECT_EQ(value("ipl1.db", {n}, "Avans").toInt(), 1);

    // A date that does not read refuses the workbook.
    r.methodText = QStringLiteral("1");
    // "vakar" is in the second data row, which is sheet row 3 under the heading, hence "Eilutė 3,
    // stulpelis B".
    r.filePath = workbook({{"123456", "2025.03.10", "", "10"}, {"123456", "vakar", "", "10"}});
    EXPECT_EQ(bank::StageImport(dataFolder(), table, r).message, QStringLiteral("Eilutė 3, stulpelis B: „vakar“ – ne data"));
    r.filePath = bankFile();  // not a workbook
    // r.mode is still Sheet, so the text file goes to the workbook import. The test asks for some
    // message, not for its wording.
    EXPECT_FALSE(bank::StageImport(dataFolder(), table, r).message.isEmpty());
}

}  // namespace
