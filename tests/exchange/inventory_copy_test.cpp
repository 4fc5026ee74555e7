// One period of the inventory accounting's database carried into the open
// one, with hand-worked figures: purchases of the purchase book under their
// number or the highest + 1 (their book entry likewise), reduced to an amount
// and a VAT line, the total with VAT and no VAT of their own; sales under
// their number, one held by another invoice refused and listed; operations of
// types 8 and 9 as type 6 from the highest type-6 number. A second run copies
// nothing; the other database is never written; a failure before a commit
// rolls back that document only; documents committed in batches leave the
// same rows as one transaction each, and a cancel keeps the finished ones.
#include "exchange/imports/inventory_copy.h"

#include "core/company_settings.h"
#include "core/ledger/ledger_posting.h"
#include "platform/db/db_types.h"
#include "platform/db/folder.h"
#include "platform/db/transaction.h"
#include "support/company_fixture.h"
#include "support/company_session.h"
#include "core/work_progress.h"
#include "support/table_rows.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using testsupport::InsertRow;

// The tables of purchases, the purchase book, sales and the ledger. SetUp empties them in the own
// folder and creates them in the other one, and snapshot() compares just these, so a table the
// copy newly writes to has to be added here to be checked.
const char *const kTables[] = {"pirkim1.db", "pirkim2.db", "pirkim3.db", "pirknyg1.db", "pirknyg2.db", "pard1.db",
                               "pard2.db",   "pard3.db",   "Buh1.db",    "buh2.db",     "dkapm.db",   "bh1.db",
                               "bh2.db"};

// Sets up two databases, the company's own and a second one holding a month of documents, with
// numbers that collide on purpose. run() copies March 2024 from the second into the first, and the
// tests compare rows() or whole snapshots with figures worked out by hand. The options of run()
// let a test fail a chosen document, change the batch size, cancel, or write into a twin folder.
class InventoryCopyTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        testsupport::StartSession(dataFolder(), work_.path());
        // A date in Uzdata inside the period stops the run, so it starts blank.
        core::companySettings().company.Uzdata.clear();
        for (const char *t : kTables) {
            db::Folder::emptyTable(dataFolder(), QLatin1String(t));
            // Created from the definitions of the own tables, so both databases have the same
            // fields and the copy meets no difference of structure.
            db::Folder::createTable(other(), QLatin1String(t), db::Folder::tableDef(dataFolder(), QLatin1String(t)));
        }
        // The other database: purchases 10 (with VAT), 11 (without), 12 not
        // in the book, 13 after the period; sales 300 and 301; operations
        // 8/5 and 9/2 in the period, 8/6 after it.
        purchase(10, "2024.03.05", 501, "Tiekėjas", "AB-1", "T", 20, 100.00, 21.00);
        purchase(11, "2024.03.10", 502, "Kitas", "X-7", "T", 21, 50.00, 0.00);
        purchase(12, "2024.03.12", 503, "Trečias", "N-1", "N", 22, 5.00, 0.00);
        purchase(13, "2024.04.02", 504, "Vėlesnis", "V-1", "T", 23, 5.00, 0.00);
        // The account rows balance: 100.00 and 21.00 on side 1 against 121.00 on side 2. The copy
        // carries them over unchanged except for the number.
        line(other(), "pirkim3.db", 10, "2040", 1, 100.00);
        line(other(), "pirkim3.db", 10, "2441", 1, 21.00);
        line(other(), "pirkim3.db", 10, "4430", 2, 121.00);
        line(other(), "pirkim3.db", 11, "6000", 1, 50.00);
        line(other(), "pirkim3.db", 11, "4430", 2, 50.00);
        // Book entry 20 belongs to purchase 10 through its PKnyga. It keeps net and VAT apart, as
        // the copied entry must too.
        InsertRow(other(), "pirknyg1.db", {{"FaktNr", 20}, {"FaktD", "2024.03.05"}, {"TpKodas", 501}, {"TFaktNr", "AB-1"},
                                           {"BSask", "4430"}, {"Suma", 100.00}, {"PVMSu", 21.00}});
        InsertRow(other(), "pirknyg2.db", {{"Faktnr", 20}, {"Bsask", "2040"}, {"Sapoz", 1}, {"Suma", 100.00}});
        // Book entry 21 has no account rows, so only the entry of purchase 10 brings any into
        // pirknyg2.
        InsertRow(other(), "pirknyg1.db", {{"FaktNr", 21}, {"FaktD", "2024.03.10"}, {"TpKodas", 502}, {"Suma", 50.00}});
        // The total includes VAT: 242.00 less 42.00 leaves 200.00 for the first line of the copied
        // sale.
        sale(300, "2024.03.07", 700, "Pirkėjas", 242.00, 42.00);
        sale(301, "2024.03.08", 701, "Kitas pirkėjas", 10.00, 0.00);
        line(other(), "pard3.db", 300, "2410", 1, 242.00);
        line(other(), "pard3.db", 300, "5000", 2, 200.00);
        line(other(), "pard3.db", 300, "4492", 2, 42.00);
        // The ledger operation of sale 300. The result counts it with the sale, not among the
        // operations.
        operation(other(), 2, 300, "2024.03.07", "", {{"2410", 1, 242.00}, {"5000", 2, 200.00}, {"4492", 2, 42.00}});
        operation(other(), 8, 5, "2024.03.15", "Perkėlimas", {{"2040", 1, 30.00}, {"2010", 2, 30.00}});
        operation(other(), 9, 2, "2024.03.20", "Nurašymas", {{"6000", 1, 12.50}, {"2040", 2, 12.50}});
        // Dated one day after the period ends, so a bound taken too wide would show as 6/43.
        operation(other(), 8, 6, "2024.04.01", "Vėliau", {{"2040", 1, 1.00}, {"2010", 2, 1.00}});
        // The own database: purchase numbers 10 and 15 and book numbers 20
        // and 25 taken, sales invoice 301 of another client, operation 6/40.
        InsertRow(dataFolder(), "pirkim1.db", {{"FaktNr", 10}, {"FaktD", "2024.01.02"}, {"TpKodas", 900}, {"TFaktNr", "Z"}});
        InsertRow(dataFolder(), "pirkim1.db", {{"FaktNr", 15}, {"FaktD", "2024.01.03"}, {"TpKodas", 900}, {"TFaktNr", "Y"}});
        InsertRow(dataFolder(), "pirknyg1.db", {{"FaktNr", 20}, {"FaktD", "2024.01.02"}});
        InsertRow(dataFolder(), "pirknyg1.db", {{"FaktNr", 25}, {"FaktD", "2024.01.03"}});
        InsertRow(dataFolder(), "pard1.db", {{"FaktNr", 301}, {"FaktD", "2024.02.01"}, {"TpKodas", 999}});
        // Operation 6/40 is the highest of type 6, so the copied operations must start at 41.
        operation(dataFolder(), 6, 40, "2024.02.10", "Sava", {{"2040", 1, 5.00}, {"2010", 2, 5.00}});
    }
    void TearDown() override {
        // The settings are shared by the whole process; a date left here would stop the runs of
        // later tests.
        core::companySettings().company.Uzdata.clear();
        testsupport::EndSession();
        CompanyFixture::TearDown();
    }
    QString other() const { return other_.path(); }
    // Writes a purchase header only. Its account rows and book entry are added apart with line()
    // and InsertRow, joined by number and by the book number in PKnyga. The net amount goes in as
    // Suma, while the copied header holds the total with VAT.
    void purchase(int number, const char *date, int supplier, const char *name, const char *supplierNumber,
                  const char *inBook, int book, double net, double vat) {
        InsertRow(other(), "pirkim1.db",
                  {{"FaktNr", number}, {"FaktD", date}, {"TpKodas", supplier}, {"TPav", name}, {"TFaktNr", supplierNumber},
                   {"PKnyg", inBook}, {"PKnyga", book}, {"Suma", net}, {"PVMsu", vat}, {"TPoz", "T"}});
    }
    // Here the amount is the total with VAT in it, unlike in purchase().
    void sale(int number, const char *date, int client, const char *name, double total, double vat) {
        InsertRow(other(), "pard1.db",
                  {{"FaktNr", number}, {"FaktD", date}, {"TpKodas", client}, {"TPav", name}, {"Suma", total},
                   {"PVMSu", vat}, {"TPoz", "T"}});
    }
    // Works for any table of account rows keyed by Faktnr. Side 1 is debit and side 2 credit.
    static void line(const QString &folder, const char *table, int number, const char *account, int side, double amount) {
        InsertRow(folder, table, {{"Faktnr", number}, {"Bsask", account}, {"Sapoz", side}, {"Suma", amount}});
    }
    struct Entry {
        const char *account;
        int side;
        double amount;
    };
    // Posts through LedgerPosting in a transaction of its own instead of inserting rows, so the
    // turnovers in dkapm.db arise along with the operation; the test of a failure inside a batch
    // counts 6/40 in them.
    static void operation(const QString &folder, int type, int number, const char *date, const char *comment,
                          std::initializer_list<Entry> entries) {
        db::Transaction tx;
        core::OperationHeader h;
        h.Dtip = type;
        h.Dnum = number;
        h.Odata = h.Rdata = QString::fromLatin1(date);
        h.Koment = QString::fromUtf8(comment);
        QList<core::OperationLine> lines;
        for (const Entry &e : entries)
            lines.append({QString::fromLatin1(e.account), QStringLiteral("Pardavimas"), QString(), e.side, e.amount, {}, {}, {}});
        core::LedgerPosting(folder).ReplaceOperation(h, lines, core::HeaderFields::Posting);
        tx.commit();
    }
    // The default batch of 500 is far above the number of documents here, so a run is one batch
    // unless a test says otherwise. beforeCommit is called once for each document copied, not once
    // for each batch, which lets a test fail a document by its place in the order. An empty folder
    // means the own database.
    exchange::InventoryCopyResult run(std::function<void()> beforeCommit = {}, int goods = 9001, int batch = 500,
                                      core::WorkProgress *progress = nullptr, const QString &folder = QString()) {
        exchange::InventoryCopyOptions o;
        o.batchDocuments = batch;
        o.progress = progress;
        o.from = QStringLiteral("2024.03.01");
        o.to = QStringLiteral("2024.03.31");
        o.goodsCode = goods;
        o.vatCode = 9002;
        o.beforeCommit = std::move(beforeCommit);
        return exchange::ImportInventoryAccounting(folder.isEmpty() ? dataFolder() : folder, other(), o);
    }
    // Joins the fields of each row with a blank; a blank field leaves only its separator, so
    // expected texts can end in blanks.
    QStringList rows(const char *table, const QStringList &fields, const QString &folder = QString()) {
        QStringList out;
        for (const testsupport::StoredRow &r :
             testsupport::ReadRows(folder.isEmpty() ? dataFolder() : folder, QString::fromLatin1(table))) {
            QStringList values;
            for (const QString &f : fields) values << r.text(f);
            out << values.join(u' ');
        }
        return out;
    }
    // The text of all rows of kTables in a folder, for comparing a database with itself before and
    // after a run or with a twin.
    QStringList snapshot(const QString &folder) {
        QStringList names;
        for (const char *t : kTables) names << QString::fromLatin1(t);
        return testsupport::TableSnapshot(folder, names);
    }
    QTemporaryDir work_;
    QTemporaryDir other_;
};

TEST_F(InventoryCopyTest, APeriodIsCopiedOnceWithHandWorkedFigures) {
    // Taken before the run to prove at the end that the source was only read.
    const QStringList otherBefore = snapshot(other());
    const exchange::InventoryCopyResult r = run();
    ASSERT_FALSE(r.stopped()) << r.stopText.toStdString();
    ASSERT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    // Purchases 10 and 11. Number 12 is not in the book and 13 is dated in April.
    EXPECT_EQ(r.purchases, 2);
    EXPECT_EQ(r.sales, 1);
    EXPECT_EQ(r.operations, 2);
    EXPECT_EQ(r.refused, QStringList{QStringLiteral("Pardavimo faktūros numeris užimtas: 301")});

    // Purchase 10's number and book 20 are taken: 16 and 26; 11 keeps its own.
    // (Blank fields of the own rows read "".)
    EXPECT_EQ(rows("pirkim1.db", {"FaktNr", "TpKodas", "TFaktNr", "FaktD", "PKnyga", "Suma", "PVMsu"}),
              (QStringList{"10 900 Z 2024.01.02   ", "11 502 X-7 2024.03.10 21 50 0", "15 900 Y 2024.01.03   ",
                           "16 501 AB-1 2024.03.05 26 121 0"}));
    // An amount becomes a line with price 1 and the amount as quantity: 1 x 100 = 100. The VAT of
    // purchase 10 is a second line under code 9002, 1 x 21 = 21; purchase 11 has no VAT and so one
    // line only.
    EXPECT_EQ(rows("pirkim2.db", {"FaktNr", "EilNr", "PrKodas", "FaktD", "TPoz", "PrKaina", "PrKiekis", "PrSuma", "Vsuma", "Vkaina"}),
              (QStringList{"11 1 9001 2024.03.10 T 1 50 50 50 1", "16 1 9001 2024.03.05 T 1 100 100 100 1",
                           "16 2 9002 2024.03.05 T 1 21 21 21 1"}));
    // The rows of purchase 10 appear under 16, the number it was given, with accounts, sides and
    // amounts as they were.
    EXPECT_EQ(rows("pirkim3.db", {"Faktnr", "Bsask", "Sapoz", "Suma"}),
              (QStringList{"11 4430 2 50", "11 6000 1 50", "16 2040 1 100", "16 2441 1 21", "16 4430 2 121"}));
    // The header above holds 121 with no VAT, but the book entry keeps the split into 100 and 21.
    EXPECT_EQ(rows("pirknyg1.db", {"FaktNr", "TpKodas", "Suma", "PVMSu"}),
              (QStringList{"20   ", "21 502 50 ", "25   ", "26 501 100 21"}));
    EXPECT_EQ(rows("pirknyg2.db", {"Faktnr", "Bsask", "Suma"}), QStringList{"26 2040 100"});

    // Sale 300 keeps its number; 301 is held by another client's invoice.
    EXPECT_EQ(rows("pard1.db", {"FaktNr", "TpKodas", "FaktD", "Suma", "PVMSu"}),
              (QStringList{"300 700 2024.03.07 242 0", "301 999 2024.02.01  "}));
    // The same reduction for a sale: 242 - 42 = 200 under the goods code and 42 under the VAT
    // code.
    EXPECT_EQ(rows("pard2.db", {"FaktNr", "EilNr", "PrKodas", "Kaina", "PrKiekis", "PrSuma", "Vsuma", "Vkaina"}),
              (QStringList{"300 1 9001 1 200 200 200 1", "300 2 9002 1 42 42 42 1"}));
    EXPECT_EQ(rows("pard3.db", {"FaktNr", "Bsask", "Sapoz", "Suma"}),
              (QStringList{"300 2410 1 242", "300 4492 2 42", "300 5000 2 200"}));

    // The ledger: 4/26, 4/21, 2/300, and 8/5, 9/2 as 6/41 and 6/42.
    EXPECT_EQ(rows("Buh1.db", {"Dtip", "Dnum", "Odata", "Rdata", "Koment", "Dokumentas"}),
              (QStringList{"2 300 2024.03.07 2024.03.07 700  Pirkėjas 300", "4 21 2024.03.10 2024.03.10 502  Kitas X-7",
                           "4 26 2024.03.05 2024.03.05 501  Tiekėjas AB-1", "6 40 2024.02.10 2024.02.10 Sava ",
                           "6 41 2024.03.15 2024.03.15 Perkėlimas Pps.5", "6 42 2024.03.20 2024.03.20 Nurašymas Pv.2"}));
    QStringList lines = rows("buh2.db", {"Dtip", "Dnum", "Bsask", "Sapoz", "Suma", "Rdata", "Tekstas"});
    // Sorted as text so that the check does not hang on the order in which the rows are stored or
    // read.
    lines.sort();
    EXPECT_EQ(lines, (QStringList{"2 300 2410 1 242 2024.03.07 Pardavimas", "2 300 4492 2 42 2024.03.07 Pardavimas",
                                  "2 300 5000 2 200 2024.03.07 Pardavimas", "4 21 4430 2 50 2024.03.10 ",
                                  "4 21 6000 1 50 2024.03.10 ", "4 26 2040 1 100 2024.03.05 ", "4 26 2441 1 21 2024.03.05 ",
                                  "4 26 4430 2 121 2024.03.05 ", "6 40 2010 2 5 2024.02.10 Pardavimas",
                                  "6 40 2040 1 5 2024.02.10 Pardavimas", "6 41 2010 2 30 2024.03.15 Pardavimas",
                                  "6 41 2040 1 30 2024.03.15 Pardavimas", "6 42 2040 2 12.5 2024.03.20 Pardavimas",
                                  "6 42 6000 1 12.5 2024.03.20 Pardavimas"}));
    EXPECT_EQ(snapshot(other()), otherBefore);

    // The second run is held against this state: equal snapshots mean that not a row was added or
    // changed, in the turnovers either.
    const QStringList ownAfter = snapshot(dataFolder());
    const exchange::InventoryCopyResult again = run();
    EXPECT_EQ(again.purchases + again.sales + again.operations, 0);
    // Invoice 301 is listed again because another client still holds the number, while sale 300,
    // already copied, passes without a word.
    EXPECT_EQ(again.refused, QStringList{QStringLiteral("Pardavimo faktūros numeris užimtas: 301")});
    EXPECT_EQ(snapshot(dataFolder()), ownAfter);
}

TEST_F(InventoryCopyTest, ARunThatCannotStartWritesNothing) {
    const QStringList before = snapshot(dataFolder());
    // The value that stands for a goods code not set stops the run before any document.
    exchange::InventoryCopyResult r = run({}, exchange::kInventoryCodeNotSet);
    EXPECT_EQ(r.stopText, QStringLiteral("Nesutvarkyti importo parametrai!"));
    // A date within the period asked for. The caller gets stop code 1 and the bare date as the
    // text, not a finished sentence.
    core::companySettings().company.Uzdata = QStringLiteral("2024.03.10");
    r = run();
    EXPECT_EQ(r.stopCode, 1);
    EXPECT_EQ(r.stopText, QStringLiteral("2024.03.10"));
    // Cleared so that the next stop can only come from the folders.
    core::companySettings().company.Uzdata.clear();
    exchange::InventoryCopyOptions o;
    o.from = QStringLiteral("2024.03.01");
    o.to = QStringLiteral("2024.03.31");
    // Any codes that are set will do; they only have to get past the check of the parameters.
    o.goodsCode = 1;
    o.vatCode = 2;
    // The path differs as text but leads to the same folder, so comparing the two strings would
    // not be enough.
    r = exchange::ImportInventoryAccounting(dataFolder(), dataFolder() + QStringLiteral("/."), o);
    EXPECT_EQ(r.stopText, QStringLiteral("Negalima importuoti iš tos pačios duomenų bazės."));
    EXPECT_EQ(snapshot(dataFolder()), before);
}

TEST_F(InventoryCopyTest, AFailureBeforeACommitRollsBackThatDocumentOnly) {
    int calls = 0;
    const exchange::InventoryCopyResult r = run([&] {
        // The first call belongs to purchase 10 and the second to purchase 11, so the failure
        // comes when the rows of 11 are written but not yet committed.
        if (++calls == 2) throw db::DbError(db::ErrorCode::KeyViolation, QStringLiteral("bandymas"));
    });
    EXPECT_EQ(r.error, QStringLiteral("bandymas"));
    EXPECT_EQ(r.purchases, 1);
    // Purchase 10 stays as 16, and no header 11 is left behind.
    EXPECT_EQ(rows("pirkim1.db", {"FaktNr"}), (QStringList{"10", "15", "16"}));
    EXPECT_EQ(rows("pirkim2.db", {"FaktNr"}), (QStringList{"16", "16"}));
    // Book entry 26 belongs to the kept purchase; 21, the entry of the failed one, is gone with
    // it.
    EXPECT_EQ(rows("pirknyg1.db", {"FaktNr"}), (QStringList{"20", "25", "26"}));
    // The posting 4/26 stays and there is no 4/21: ledger and documents roll back together.
    EXPECT_EQ(rows("Buh1.db", {"Dtip", "Dnum"}), (QStringList{"4 26", "6 40"}));
}

TEST_F(InventoryCopyTest, BatchesLeaveTheRowsOfOneTransactionPerDocument) {
    // Twins of the own database before the run: one document per
    // transaction, batches of two (commits between documents of one kind
    // and across kinds) and one batch.
    QTemporaryDir twoDir, wholeDir;
    // The copies are taken before the first run, since that run changes the own database the twins
    // must start from.
    for (const char *t : kTables) {
        db::Folder::copyTable(dataFolder(), QLatin1String(t), twoDir.path(), QLatin1String(t));
        db::Folder::copyTable(dataFolder(), QLatin1String(t), wholeDir.path(), QLatin1String(t));
    }
    // A batch of one document commits after each, which makes this run the measure for the other
    // two.
    const exchange::InventoryCopyResult single = run({}, 9001, 1);
    const exchange::InventoryCopyResult two = run({}, 9001, 2, nullptr, twoDir.path());
    const exchange::InventoryCopyResult whole = run({}, 9001, 500, nullptr, wholeDir.path());
    for (const exchange::InventoryCopyResult *r : {&single, &two, &whole}) {
        EXPECT_TRUE(r->error.isEmpty()) << r->error.toStdString();
        EXPECT_EQ(r->purchases, 2);
        EXPECT_EQ(r->sales, 1);
        EXPECT_EQ(r->operations, 2);
        EXPECT_EQ(r->refused, QStringList{QStringLiteral("Pardavimo faktūros numeris užimtas: 301")});
    }
    const QStringList rows = snapshot(dataFolder());
    // Folder names aside, the rows are the same row for row (blank fields included).
    EXPECT_EQ(snapshot(twoDir.path()), rows);
    EXPECT_EQ(snapshot(wholeDir.path()), rows);
    // Guards against three snapshots that are equal only because nothing was copied: purchase 10
    // must be there under its new number 16, exactly once.
    EXPECT_EQ(rows.filter(QRegularExpression(QStringLiteral("^pirkim1\\.db\\|16\\|"))).size(), 1);
}

TEST_F(InventoryCopyTest, AFailureInsideABatchKeepsTheFinishedDocumentsOfIt) {
    // Purchases 10 (as 16) and 11, then sale 300 fails: one batch, two documents kept.
    int calls = 0;
    const exchange::InventoryCopyResult r = run([&] {
        // The third call is sale 300, in the same batch as the two purchases. The sale must be
        // undone without taking them along.
        if (++calls == 3) throw db::DbError(db::ErrorCode::KeyViolation, QStringLiteral("bandymas"));
    });
    EXPECT_EQ(r.error, QStringLiteral("bandymas"));
    EXPECT_EQ(r.purchases, 2);
    EXPECT_EQ(r.sales, 0);
    EXPECT_EQ(r.operations, 0);
    // Both purchases are committed although the batch did not reach its end.
    EXPECT_EQ(rows("pirkim1.db", {"FaktNr"}), (QStringList{"10", "11", "15", "16"}));
    EXPECT_EQ(rows("pard1.db", {"FaktNr"}), QStringList{"301"});
    // The sale leaves neither goods lines nor account rows behind.
    EXPECT_TRUE(rows("pard2.db", {"FaktNr"}).isEmpty());
    EXPECT_TRUE(rows("pard3.db", {"FaktNr"}).isEmpty());
    EXPECT_EQ(rows("Buh1.db", {"Dtip", "Dnum"}), (QStringList{"4 21", "4 26", "6 40"}));
    // The turnovers hold the two purchases only: 2040 D 100, 2441 D 21, 6000 D 50, 4430 K 171, and 6/40.
    EXPECT_EQ(rows("dkapm.db", {"Bsask", "Data", "Dsuma", "Ksuma"}),
              (QStringList{"2010 2024.02 0 5", "2040 2024.02 5 0", "2040 2024.03 100 0", "2441 2024.03 21 0",
                           "4430 2024.03 0 171", "6000 2024.03 50 0"}));
}

// Cancels when the given document is read.
class CancelAt : public core::WorkProgress {
public:
    // Takes the count of documents read at which to ask for the stop; 4 lets three go by.
    explicit CancelAt(qint64 at) : at_(at) {}
    // The copy reports its progress here; the count is only kept for the next question in
    // cancelRequested().
    void step(qint64 done) override { done_ = done; }
    bool cancelRequested() override { return done_ >= at_; }

private:
    // The initial 0 belongs to done_ alone, so a cancel asked about before the first step is
    // refused for any at_ above 0.
    qint64 at_, done_ = 0;
};

TEST_F(InventoryCopyTest, ACancelCommitsTheFinishedDocumentsAndStops) {
    // Read in order: purchases 10, 11, 12 (not in the book), then sale 300.
    CancelAt cancel(4);
    const exchange::InventoryCopyResult r = run({}, 9001, 500, &cancel);
    EXPECT_TRUE(r.cancelled);
    // A cancel is told by its own flag and is not reported as an error.
    EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    EXPECT_EQ(r.purchases, 2);
    // Nothing after the cancel is copied: neither sale 300 nor the operations that come after the
    // sales.
    EXPECT_EQ(r.sales + r.operations, 0);
    EXPECT_EQ(rows("pirkim1.db", {"FaktNr"}), (QStringList{"10", "11", "15", "16"}));
    EXPECT_EQ(rows("pard1.db", {"FaktNr"}), QStringList{"301"});
    // The ledger agrees with the documents kept: the postings of the two purchases beside the
    // company's own 6/40.
    EXPECT_EQ(rows("Buh1.db", {"Dtip", "Dnum"}), (QStringList{"4 21", "4 26", "6 40"}));
}

}  // namespace
