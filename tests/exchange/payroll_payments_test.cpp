// The payroll payments from a KFIuzm.db fixture, with hand-worked figures:
// three rows of one date, number and recipient one payment of lines 1 to 3,
// the method's last number 7 -> "8"; an unconfirmed payment not posted; the
// company itself as recipient; a currency payment with its receipt; an
// unknown recipient listed; the imported rows deleted from the source (kept,
// and skipped, beside an index file); a failure before the commit leaving
// every table and the source as they were.
#include "exchange/imports/payroll_payments.h"

#include "core/clock.h"
#include "exchange/imports/payroll_codes.h"
#include "maintenance/closing/client_debt_recalc.h"
#include "maintenance/closing/period_closing.h"
#include "platform/db/db_types.h"
#include "platform/db/folder.h"
#include "platform/paradox/paradox_table.h"
#include "support/company_fixture.h"
#include "support/company_session.h"
#include "support/paradox_writer.h"
#include "support/table_rows.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Runs the payroll payment import on a small company whose tables are emptied and refilled before
// each test, then compares the stored rows, as text, with figures worked out by hand. SetUp fills
// the data folder with payment methods, recipients and codes, and a temporary payroll folder with
// the code tables and the source table. A test starts the import and reads back both the company
// tables and whatever is left in the source. Snapshots taken before and after a second step show
// whether it changed anything. The expected numbers depend on the exact rows inserted here, so
// changing a fixture row shifts results in several tests.
class PayrollPaymentsTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        testsupport::StartSession(dataFolder(), work_.path());
        // The fixed day comes back as the Data value 2024.06.10 in KFIuzmImp.db; with the real
        // clock that expectation would change daily.
        core::setClock(QDateTime(QDate(2024, 6, 10), QTime(9, 0)));
        // The expected document numbers start at 1 in mok1.db and ipl1.db, which holds only if no
        // earlier documents remain in these tables.
        for (const char *t : {"mokejim.db", "asmenys.db", "Pirktiek.db", "IMONE.DB", "Buh1.db", "buh2.db", "mok1.db",
                              "mok2.db", "mok3.db", "ipl1.db", "ipl2.db", "ipl3.db", "KFIuzmImp.db"})
            db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
        db::Folder::emptyTable(dataFolder(), QStringLiteral("param.db"));
        add(dataFolder(), "IMONE.DB", {{"IMKOD", "300000000"}, {"IMPAV", QStringLiteral("UAB Įmonė")}});
        // Method 1 continues from 7, so its payments get 8 and 9; method 2 starts from 0 and gets
        // 1. They also differ in Vkodas: the payment by method 2, with Vkodas 1, is the one that
        // gets a receipt.
        add(dataFolder(), "mokejim.db", {{"mkod", 1}, {"bsask", "2710"}, {"asask", "LT001"}, {"LastNum", 7}, {"Vkodas", 0}});
        add(dataFolder(), "mokejim.db", {{"mkod", 2}, {"bsask", "2711"}, {"asask", "LT002"}, {"LastNum", 0}, {"Vkodas", 1}});
        add(dataFolder(), "asmenys.db", {{"Kodas", 11}, {"Pava", "Jonas Jonaitis"}, {"AKodas", "38001010000"}});
        add(dataFolder(), "Pirktiek.db", {{"Tpkodas", 501}, {"TPav", QStringLiteral("UAB Tiekėjas")}, {"Ikodas", "111111111"}});
        // Ikodas equals the company's own IMKOD, 300000000. That is how source row 6, which names
        // no recipient, ends up with client 600.
        add(dataFolder(), "Pirktiek.db",
            {{"Tpkodas", 600}, {"TPav", QStringLiteral("UAB Įmonė (klientas)")}, {"Ikodas", "300000000"}, {"Rejestras", "R"}});
        // A second code with a different account: a receipt line showing 9999 instead of 2410
        // would mean the wrong param.db row was picked.
        add(dataFolder(), "param.db", {{"Kodas", 300}, {"Pav2", "X"}, {"Lauk1", "9999"}});
        add(dataFolder(), "param.db", {{"Kodas", 301}, {"Pav2", "IP"}, {"Lauk1", "2410"}});
        const QString f = payroll_.path();
        // Comes before the three inserts below, because the payroll folder is a fresh temporary
        // directory and they need its code tables in place.
        exchange::OpenRecodingTables(f, {dataFolder(), work_.path()});
        // The codes chain: account 4480 becomes 4481, and 4481, not 4480, is then the key that
        // gives DU in the next table. Section 1 becomes 3, while source rows with a blank Pkodas
        // end up with 0.
        add(f, "DsaskKodai.db", {{"UzmDsask", "4480"}, {"Dsask", "4481"}});
        add(f, "MokKodai.db", {{"UzmDsask", "4481"}, {"MokKodas", "DU"}});
        add(f, "PadalKodai.db", {{"UzmPkodas", 1}, {"Pkodas", 3}});
        writeSource();
    }
    // Undoes SetUp in reverse: the session ends while the folders it was started on still exist.
    void TearDown() override {
        testsupport::EndSession();
        CompanyFixture::TearDown();
    }
    static void add(const QString &folder, const char *table, const testsupport::FieldValues &values) {
        testsupport::InsertRow(folder, QString::fromLatin1(table), values);
    }
    // Fik, Mbud, Mdat, Pnum, GavejoKod, GavejoPav, GavejoSask, Dsask, Pkodas, Suma, ValiutKurs, ValiutSuma, Koment, Tvirt
    void writeSource() {
        using V = QVariant;
        // Rows 1 to 3 add up to 100.00 + 50.00 + 25.50 = 175.50, the last written with a decimal
        // comma to cover that form. Row 4 shares their method, date and number but has another
        // recipient, so it becomes a payment of its own. In row 6, 20.00 at 3.4528 is 69.056,
        // rounded to 69.06.
        writeSource({
            {1, 1, "2024.05.31", "A1", "38001010000", "Jonas", "LT9", "4480", "1", "100.00", V(), V(), "Atlyginimas", 1},
            {2, 1, "2024.05.31", "A1", "38001010000", "Jonas", "LT9", "4480", "1", "50.00", V(), V(), V(), 1},
            {3, 1, "2024.05.31", "A1", "38001010000", "Jonas", "LT9", "4480", "1", "25,50", V(), V(), V(), 1},
            {4, 1, "2024.05.31", "A1", "111111111", "x", "LT8", "4480", V(), "10.00", V(), V(), V(), 0},
            {5, 1, "2024.05.31", "A2", "999", QStringLiteral("Nėra"), V(), "4480", V(), "1.00", V(), V(), V(), 1},
            {6, 2, "2024.05.31", "A3", V(), V(), V(), "4480", V(), "20.00", "3.4528", "69.06", V(), 1},
        });
    }
    // ASSERT_TRUE returns from this helper only, so a test body that calls it carries on after a
    // failed write. When SetUp makes the call, a fatal failure keeps the test body from running.
    void writeSource(const QList<QList<QVariant>> &rows) {
        // Values are matched to columns by position, so the order here must follow the rows. The
        // rows give 14 values for 18 columns; the last four columns receive none. Amounts are text
        // columns, which lets a row hold "25,50" as typed.
        ASSERT_TRUE(testsupport::WriteParadoxTable(
            payroll_.filePath(QStringLiteral("KFIuzm.db")),
            {{"Fik", pxfLong, 4}, {"Mbud", pxfShort, 2}, {"Mdat", pxfDate, 4}, {"Pnum", pxfAlpha, 15},
             {"GavejoKod", pxfAlpha, 15}, {"GavejoPav", pxfAlpha, 30}, {"GavejoSask", pxfAlpha, 25}, {"Dsask", pxfAlpha, 10},
             {"Pkodas", pxfAlpha, 10}, {"Suma", pxfAlpha, 15}, {"ValiutKurs", pxfAlpha, 15}, {"ValiutSuma", pxfAlpha, 15},
             {"Koment", pxfAlpha, 60}, {"Tvirt", pxfShort, 2}, {"GavejoBank", pxfAlpha, 15}, {"Projekt", pxfAlpha, 10},
             {"Objekt", pxfAlpha, 10}, {"Istraipsnis", pxfAlpha, 10}},
            rows));
    }
    // The hook is empty by default; a test passes one that throws to break the import just before
    // its commit.
    exchange::PayrollPaymentsResult run(std::function<void()> beforeCommit = {}) {
        exchange::PayrollPaymentsOptions o;
        o.ownFolders = {dataFolder(), work_.path()};
        // Matches Pav2 of param.db row 301, whose account 2410 then appears on the receipt.
        o.receiptPaymentCode = QStringLiteral("IP");
        o.formReceipts = true;
        o.beforeCommit = std::move(beforeCommit);
        return exchange::ImportPayrollPayments(dataFolder(), payroll_.path(), o);
    }
    // Gives one string per stored row, fields joined by "|", so a mismatch prints readably. Number
    // fields are cut to two decimals, which avoids comparing doubles but hides finer digits: the
    // rate 3.4528 reads as 3.45.
    QStringList rows(const char *table, const QStringList &fields) {
        QStringList out;
        for (const testsupport::StoredRow &r : testsupport::ReadRows(dataFolder(), QString::fromLatin1(table))) {
            QStringList row;
            for (const QString &f : fields) {
                // A field name that is not found gives a negative index; the check keeps it from
                // being used on the field list.
                const int at = r.def.fieldIndex(f);
                const bool number = at >= 0 && r.def.fields.at(at).type == db::FieldType::Number;
                row << (number ? QString::number(r.number(f), 'f', 2) : r.text(f));
            }
            out << row.join(u'|');
        }
        return out;
    }
    // Only for before-and-after comparison. dkapm.db is included although SetUp does not empty it,
    // since its content need not be known. The source table is not covered; sourceFiks() checks
    // that.
    QStringList everything() {
        QStringList tables;
        for (const char *t : {"mok1.db", "mok2.db", "mok3.db", "ipl1.db", "ipl2.db", "ipl3.db", "mokejim.db", "Buh1.db",
                              "buh2.db", "dkapm.db", "KFIuzmImp.db"})
            tables << QString::fromLatin1(t);
        return testsupport::TableSnapshot(dataFolder(), tables);
    }
    // A source that cannot be opened gives an empty list and an unreadable record is skipped, so
    // compare the result with a non-empty expectation, as the tests here do.
    QList<qint64> sourceFiks() {
        QList<qint64> out;
        paradox::Table t;
        if (!t.open(payroll_.filePath(QStringLiteral("KFIuzm.db")))) return out;
        for (int i = 0; i < t.recordCount(); ++i)
            if (t.read(i)) out << t.value(QStringLiteral("Fik")).toLongLong();
        return out;
    }
    // Two separate folders: work_ serves the session and the closing, payroll_ holds the source
    // and its code tables. Both are created anew for each test and removed with the fixture
    // object.
    QTemporaryDir work_;
    QTemporaryDir payroll_;
};

TEST_F(PayrollPaymentsTest, PaymentsOfTheRowsWithAReceiptForTheCurrencyMethod) {
    const exchange::PayrollPaymentsResult r = run();
    ASSERT_FALSE(r.stopped()) << r.stopMessage.toStdString();
    ASSERT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    EXPECT_EQ(r.messages, QStringList{QStringLiteral("Nerastas gavėjas:  999")});
    EXPECT_EQ(r.finishingCode(), 36);
    // Five accepted rows make three payments: rows 1 to 3 together, row 4, and row 6. Row 5 is
    // refused.
    EXPECT_EQ(r.payments, 3);
    EXPECT_EQ(r.receipts, 1);

    // Mnum|Mbud|Pnum|Tpkodas|MatAts|Tpav|Suma|VSuma|Vkodas|Vkursas|Tpoz|Ipoz|BuhPoz|Rpoz|Tekstas|Asask|TSask
    const QStringList head{"Mnum", "Mbud", "Pnum", "Tpkodas", "MatAts", "Tpav", "Suma", "VSuma", "Vkodas", "Vkursas",
                           "Tpoz", "Ipoz", "BuhPoz", "Rpoz", "Tekstas", "Asask", "TSask"};
    // A person's code goes to MatAts and a client's to Tpkodas. The person keeps the source name
    // "Jonas", while client 501 shows its own table's name, not the source's "x". Tekstas is the
    // row's Koment if given, otherwise the client's code and name. The unconfirmed payment 2 has
    // an empty Tpoz and BuhPoz False.
    EXPECT_EQ(rows("mok1.db", head).join(u'\n').toStdString(),
              QStringList({QStringLiteral("1|1|8||11|Jonas|175.50|175.50|0|1.00|T|T|True|15|Atlyginimas|LT001|LT9"),
                           QStringLiteral("2|1|9|501||UAB Tiekėjas|10.00|10.00|0|1.00||T|False|15|501  UAB Tiekėjas|LT001|LT8"),
                           QStringLiteral("3|2|1|600||UAB Įmonė (klientas)|20.00|69.06|1|3.45|T|T|True|15|600  UAB Įmonė (klientas)|LT002|")})
                  .join(u'\n')
                  .toStdString());
    // No line pays a document: numbered by its ordinal, the line's Avans 1 as an advance line's.
    EXPECT_EQ(rows("mok2.db", {"Mnum", "FaktNr", "Avans", "Pnum", "Gkodas", "Suma", "VSuma", "TfaktNr", "Bsask", "Pkodas", "Tpoz",
                               "Rpoz", "Mpoz"})
                  .join(u'\n')
                  .toStdString(),
              QStringList({QStringLiteral("1|1|1|8|11|100.00|100.00|DU|4481|3|T|15|M"),
                           QStringLiteral("1|2|1|8|11|50.00|50.00|DU|4481|3|T|15|M"),
                           QStringLiteral("1|3|1|8|11|25.50|25.50|DU|4481|3|T|15|M"),
                           QStringLiteral("2|1|1|9|501|10.00|10.00|DU|4481|0||15|M"),
                           QStringLiteral("3|1|1|1|600|20.00|69.06|DU|4481|0|T|15|M")})
                  .join(u'\n')
                  .toStdString());
    // Two entries per payment: the recoded account with Sapoz 1 and the method's account with
    // Sapoz 2. The three lines of payment 1 share account 4481 and merge into one 175.50 entry.
    // Payment 3 is entered at 20.00, not at the currency sum 69.06.
    EXPECT_EQ(rows("mok3.db", {"Mnum", "Bsask", "Sapoz", "Suma", "Pkodas"}),
              (QStringList{"1|2710|2|175.50|3", "1|4481|1|175.50|3", "2|2710|2|10.00|0", "2|4481|1|10.00|0",
                           "3|2711|2|20.00|0", "3|4481|1|20.00|0"}));
    // The method's number moved on for every payment, confirmed or not.
    EXPECT_EQ(rows("mokejim.db", {"mkod", "LastNum"}), (QStringList{"1|9", "2|1"}));
    // The receipt of the currency payment: its own number, the receipt code's account.
    EXPECT_EQ(rows("ipl1.db", {"Mnum", "Pnum", "Tpkodas", "Suma", "VSuma", "Ipoz", "BuhPoz"}),
              QStringList{QStringLiteral("1|1|600|20.00|69.06||True")});
    EXPECT_EQ(rows("ipl2.db", {"Mnum", "FaktNr", "Avans", "TfaktNr", "Bsask", "Suma"}), QStringList{"1|1|1|IP|2410|20.00"});
    // The receipt enters 2711 with Sapoz 1, opposite to the payment's Sapoz 2 for the same 20.00,
    // so the two cancel out on the method's account.
    EXPECT_EQ(rows("ipl3.db", {"Mnum", "Bsask", "Sapoz", "Suma"}), (QStringList{"1|2410|2|20.00", "1|2711|1|20.00"}));
    // Posted: the confirmed payments (type 5) and the receipt (type 3); not the unconfirmed one.
    EXPECT_EQ(rows("Buh1.db", {"Dtip", "Dnum", "Odata", "Dokumentas"}),
              (QStringList{"3|1|2024.05.31|1", "5|1|2024.05.31|8", "5|3|2024.05.31|1"}));
    // Dnum repeats across document types, so 3|1 and 5|1 are different documents. In each pair,
    // Tekstas on the other account's row names the method's account, 2710 or 2711.
    EXPECT_EQ(rows("buh2.db", {"Dtip", "Dnum", "Bsask", "Sapoz", "Suma", "Tekstas"}),
              (QStringList{"3|1|2711|1|20.00|", "3|1|2410|2|20.00|2711", "5|1|4481|1|175.50|2710", "5|1|2710|2|175.50|",
                           "5|3|4481|1|20.00|2711", "5|3|2711|2|20.00|"}));
    // Fik 5 is absent, which leaves the refused row open to a later run; the unconfirmed row 4 is
    // recorded like the others.
    EXPECT_EQ(rows("KFIuzmImp.db", {"Fik", "Data"}),
              (QStringList{"1|2024.06.10", "2|2024.06.10", "3|2024.06.10", "4|2024.06.10", "6|2024.06.10"}));

    // The payroll program's table keeps only the refused row.
    EXPECT_EQ(r.sourceRowsDeleted, 5);
    EXPECT_TRUE(r.sourceNotice.isEmpty());
    EXPECT_EQ(sourceFiks(), QList<qint64>{5});

    // Again: only the refused row is read again.
    const QStringList before = everything();
    const exchange::PayrollPaymentsResult again = run();
    // Zero because the imported rows are gone from the source, so there is nothing left to skip.
    EXPECT_EQ(again.alreadyImported, 0);
    EXPECT_EQ(again.payments, 0);
    EXPECT_EQ(again.messages, QStringList{QStringLiteral("Nerastas gavėjas:  999")});
    EXPECT_EQ(everything(), before);
}

// An index file beside KFIuzm.db: the file is left whole and the run says so;
// the recorded rows are still never imported twice.
TEST_F(PayrollPaymentsTest, AnIndexedSourceKeepsItsRowsAndARerunSkipsThem) {
    // An empty file is enough: its presence beside the table is what counts here, not its content.
    QFile index(payroll_.filePath(QStringLiteral("KFIuzm.X02")));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.close();
    const exchange::PayrollPaymentsResult r = run();
    EXPECT_EQ(r.payments, 3);
    EXPECT_FALSE(r.sourceNotice.isEmpty());
    EXPECT_EQ(sourceFiks(), (QList<qint64>{1, 2, 3, 4, 5, 6}));
    const QStringList before = everything();
    const exchange::PayrollPaymentsResult again = run();
    // All six rows are still there, but Fik 5 was never recorded, so five count as already
    // imported.
    EXPECT_EQ(again.alreadyImported, 5);
    EXPECT_EQ(again.payments, 0);
    EXPECT_EQ(everything(), before);
}

TEST_F(PayrollPaymentsTest, AFailureBeforeTheCommitLeavesEveryTableAsItWas) {
    const QStringList before = everything();
    // The exception does not reach the test: the import catches it and returns its text in error.
    const exchange::PayrollPaymentsResult r =
        run([] { throw db::DbError(db::ErrorCode::KeyViolation, QStringLiteral("bandymas")); });
    EXPECT_EQ(r.error, QStringLiteral("bandymas"));
    EXPECT_EQ(everything(), before);
    // The source rows must not be deleted before the commit, or a failed run would lose payments
    // that were never stored.
    EXPECT_EQ(sourceFiks().size(), 6);
}

TEST_F(PayrollPaymentsTest, AMissingReceiptCodeFormsNoReceiptAndCountsNoError) {
    exchange::PayrollPaymentsOptions o;
    o.ownFolders = {dataFolder(), work_.path()};
    // Matches neither param.db code, X nor IP. The options are built by hand because run() always
    // sets IP.
    o.receiptPaymentCode = QStringLiteral("ZZ");
    o.formReceipts = true;
    const exchange::PayrollPaymentsResult r = exchange::ImportPayrollPayments(dataFolder(), payroll_.path(), o);
    EXPECT_EQ(r.messages.first(), QStringLiteral("Nenurodytas įplaukų mokėjimo kodas."));
    EXPECT_EQ(r.errors, 1);  // the unknown recipient only
    EXPECT_EQ(r.receipts, 0);
    EXPECT_TRUE(rows("ipl1.db", {"Mnum"}).isEmpty());
}

// A payroll payment pays no document of its recipient: after the import the
// purchase-side recalculation changes nothing, and a closing that splits the
// carried debts carries the recipient's entries 1-3 whole.
TEST_F(PayrollPaymentsTest, APaymentPaysNoEntryOfItsRecipient) {
    using V = QVariant;
    // Replaces the table written by SetUp. The three rows share one recipient, client 501, and so
    // form one payment of 10.00 + 20.00 + 30.00.
    writeSource({{1, 1, "2024.05.31", "A7", "111111111", "x", "LT8", "4480", V(), "10.00", V(), V(), V(), 1},
                 {2, 1, "2024.05.31", "A7", "111111111", "x", "LT8", "4480", V(), "20.00", V(), V(), V(), 1},
                 {3, 1, "2024.05.31", "A7", "111111111", "x", "LT8", "4480", V(), "30.00", V(), V(), V(), 1}});
    for (const char *t : {"pirknyg1.db", "pirknyg2.db", "pirkim1.db", "pard1.db"})
        db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
    // The entries are numbered 1 to 3 on purpose, the same as the payment's line ordinals in
    // mok2.db. Code that matched on FaktNr alone, ignoring Avans, would take 10.00 as paid on
    // entry 1 and leave 90.00 of its 100.00.
    for (int n = 1; n <= 3; ++n) {
        add(dataFolder(), "pirknyg1.db",
            {{"FaktNr", n}, {"FaktD", "2024.05.02"}, {"TpKodas", 501}, {"TFaktNr", QStringLiteral("S-%1").arg(n)},
             {"BSask", "4430"}, {"Suma", 100.0}, {"Vsuma", 100.0}, {"ASuma", 0.0}, {"Vapsuma", 0.0}, {"TPoz", "T"}});
        add(dataFolder(), "pirknyg2.db", {{"Faktnr", n}, {"Bsask", "6000"}, {"Sapoz", 1}, {"Suma", 100.0}});
    }
    const exchange::PayrollPaymentsResult r = run();
    ASSERT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    ASSERT_EQ(r.payments, 1);
    EXPECT_EQ(rows("mok2.db", {"FaktNr", "Avans", "Gkodas", "Suma"}),
              (QStringList{"1|1|501|10.00", "2|1|501|20.00", "3|1|501|30.00"}));

    const QStringList entries{QStringLiteral("pirknyg1.db"), QStringLiteral("pirknyg2.db")};
    const QStringList before = testsupport::TableSnapshot(dataFolder(), entries);
    EXPECT_FALSE(closing::RecalculateClientDebts(QString::fromLatin1(closing::kPurchaseSide)).cancelled);
    EXPECT_EQ(testsupport::TableSnapshot(dataFolder(), entries).join(u'\n').toStdString(), before.join(u'\n').toStdString());

    closing::ClosingOptions o;
    // Later than both the entries of 2024.05.02 and the payment of 2024.05.31, so all of them lie
    // before the closing date.
    o.date = QStringLiteral("2024.07.01");
    o.dataFolder = dataFolder();
    o.workFolder = work_.path();
    o.CheckBox3 = true;
    const closing::ClosingResult closed = closing::PeriodClosing(o);
    // Must hold before the figures are compared: a closing that stopped early would leave the
    // entries untouched, and the checks below would pass without proving anything.
    ASSERT_EQ(closed.outcome, closing::ClosingOutcome::Closed) << closed.message.toStdString();
    EXPECT_EQ(rows("pirknyg1.db", {"FaktNr", "Suma", "ASuma"}), (QStringList{"1|100.00|0.00", "2|100.00|0.00", "3|100.00|0.00"}));
    EXPECT_EQ(rows("pirknyg2.db", {"Faktnr", "Sapoz", "Suma"}),
              (QStringList{"1|1|100.00", "2|1|100.00", "3|1|100.00"}));
}

}  // namespace
