// The payroll month into the ledger, with hand-worked figures: equal keys
// summed under the first row's date and name, a client row as a purchase
// invoice, the month's earlier operations replaced, a second run leaving one
// set; a refused row, a missing or wrong month, a failure before the commit
// each leaving the ledger as it was.
#include "exchange/imports/payroll_ledger.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/ledger/ledger_posting.h"
#include "exchange/imports/payroll_codes.h"
#include "platform/db/db_types.h"
#include "platform/db/folder.h"
#include "platform/db/transaction.h"
#include "support/bad_inputs.h"
#include "support/company_fixture.h"
#include "support/company_session.h"
#include "support/paradox_writer.h"
#include "support/table_rows.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

namespace {

using Row = QList<QVariant>;

// Imports small hand-made payroll months into a company's books and compares what the books hold
// afterwards. SetUp leaves two earlier operations, a client, a goods item and the recoding tables;
// month() writes a Paradox file into payroll_, run() imports it, and ledger() or everything()
// reads the result. On the way the rows are recoded, summed by key and posted as operations or,
// with a known client, as purchases. A month goes in whole or not at all, so the tests of refusals
// and failures take everything() before the run and compare it after.
class PayrollLedgerTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        testsupport::StartSession(dataFolder(), work_.path());
        // Fixed because the purchase's KData is taken from the clock: it must read 2024.06.10, not
        // the May date of the payroll row.
        core::setClock(QDateTime(QDate(2024, 6, 10), QTime(9, 0)));
        core::companySettings().company.Pr_Kiek = 2;
        for (const char *t : {"PIRKSASK.DB", "Lentyna.db", "prekes.db", "Pirktiek.db", "Buh1.db", "buh2.db",
                              "pirknyg1.db", "pirkim1.db"})
            db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
        // K_TKODAS of a payroll row is matched with Ikodas, so "111111111" leads to client 501.
        add(dataFolder(), "Pirktiek.db", {{"Tpkodas", 501}, {"TPav", QStringLiteral("UAB Tiekėjas")}, {"Ikodas", "111111111"}});
        // A purchase line needs goods, and the account leads to them: payroll account 6000 becomes
        // 6301, group 4 has 6301 as its PirkSa, and goods 10 belong to group 4.
        add(dataFolder(), "Lentyna.db", {{"Lnr", 4}, {"LPav", "Paslaugos"}, {"Poz", "P"}, {"PirkSa", "6301"}});
        add(dataFolder(), "prekes.db", {{"PrKodas", 10}, {"PrPav", "Draudimas"}, {"LNr", 4}});
        // The row carries no numbers yet, so the first purchase takes 1 both in the book and as an
        // invoice.
        add(dataFolder(), "PIRKSASK.DB", {{"Fdata", "2024.01.01"}});
        // May's earlier import (replaced) and April's (kept).
        operation(1, "2024.05.31", 999.00);
        // Once operation 1 is removed, 2 is the highest number left of this type, so May's new
        // operations start at 3.
        operation(2, "2024.04.30", 10.00);

        const QString f = payroll_.path();
        // Makes the tables that the rows below go into, so it has to come first.
        exchange::OpenRecodingTables(f, {dataFolder(), work_.path()});
        // The codes that have no row here are the ones the tests expect to be reported: department
        // 9, debit account 7000, project P2 and expense item S9.
        add(f, "PadalKodai.db", {{"UzmPkodas", 7}, {"Pkodas", 3}});
        add(f, "DsaskKodai.db", {{"UzmDsask", "6000"}, {"Dsask", "6301"}});
        add(f, "DsaskKodai.db", {{"UzmDsask", "6010"}, {"Dsask", "6302"}});
        add(f, "KsaskKodai.db", {{"UzmKsask", "4480"}, {"Ksask", "4481"}});
        add(f, "ProjektKodai.db", {{"UzmProjekt", "P1"}, {"Projekt", 12}});
        add(f, "ObjektKodai.db", {{"UzmPriemone", 1}, {"Objektas", 5}});
        add(f, "IstraipsnKodai.db", {{"UzmIstraipsnis", "S1"}, {"Istraipsnis", "2.1.1"}});
    }
    void TearDown() override {
        testsupport::EndSession();
        CompanyFixture::TearDown();
    }
    static void add(const QString &folder, const char *table, const testsupport::FieldValues &values) {
        testsupport::InsertRow(folder, QString::fromLatin1(table), values);
    }
    // Posts a balanced pair, the same amount on 6301 as side 1 and on 4481 as side 2. Type 15 is
    // the one the import itself writes, so an operation made here for May counts as an earlier
    // import of that month.
    void operation(int number, const char *date, double amount) {
        db::Transaction tx;
        core::OperationHeader h;
        h.Dtip = 15;
        h.Dnum = number;
        h.Odata = h.Rdata = QString::fromLatin1(date);
        core::LedgerPosting(dataFolder())
            .ReplaceOperation(h, {{QStringLiteral("6301"), QString(), QString(), 1, amount, {}, {}, {}},
                                  {QStringLiteral("4481"), QString(), QString(), 2, amount, {}, {}, {}}},
                              core::HeaderFields::Posting);
        tx.commit();
    }
    // Data, Dvieta, Mokr, Dsask, Krsask, Straip, Projekt, Priemone, Pavad, Suma[, K_TKODAS]
    void month(const char *file, const QList<Row> &rows, bool clientField = true) {
        // The values of a Row are matched to these fields by position, so both must change
        // together.
        QList<testsupport::ParadoxField> fields{{"Data", pxfDate, 4},    {"Dvieta", pxfShort, 2}, {"Mokr", pxfShort, 2},
                                               {"Dsask", pxfAlpha, 10},  {"Krsask", pxfAlpha, 10}, {"Straip", pxfAlpha, 10},
                                               {"Projekt", pxfAlpha, 10}, {"Priemone", pxfShort, 2}, {"Pavad", pxfAlpha, 40},
                                               {"Suma", pxfNumber, 8}};
        // Without this field the rows must be one value shorter as well.
        if (clientField) fields.append({"K_TKODAS", pxfAlpha, 12});
        // ASSERT_TRUE returns from the function it stands in, which is why this helper has to be
        // void.
        ASSERT_TRUE(testsupport::WriteParadoxTable(payroll_.filePath(QString::fromLatin1(file)), fields, rows));
    }
    // Five rows that make four keys. The first two differ only in date, name and amount and are
    // summed; the third has an unknown expense item, S9; the fourth names client 501 by code; the
    // fifth names a client, 999, that does not exist.
    QList<Row> may() {
        return {
            {"2024.05.31", 7, 1, "6000", "4480", QVariant(), QVariant(), 1, "Atlyginimai", 1000.00, QVariant()},
            {"2024.05.30", 7, 1, "6000", "4480", QVariant(), QVariant(), 1, "Kitas", 234.56, QVariant()},
            {"2024.05.31", 7, 2, "6010", "4480", "S9", "P1", 1, "Premijos", 100.00, QVariant()},
            {"2024.05.31", 7, 3, "6000", "4480", "S1", QVariant(), 1, "Draudimas", 50.00, "111111111"},
            {"2024.05.31", 7, 5, "6000", "4480", QVariant(), QVariant(), 1, QStringLiteral("Įmoka"), 20.00, "999"},
        };
    }
    // A test can pass a beforeCommit that throws, which breaks the import after its work and
    // before the commit. The month is text because "5" and "05" must both be taken.
    exchange::PayrollMonthResult run(const char *monthText = "5", const char *year = "2024",
                                     std::function<void()> beforeCommit = {}) {
        exchange::PayrollMonthOptions o;
        o.year = QString::fromLatin1(year);
        o.month = QString::fromLatin1(monthText);
        // The folders in which the import must not look for or make payroll tables.
        o.ownFolders = {dataFolder(), work_.path()};
        o.beforeCommit = std::move(beforeCommit);
        return exchange::ImportPayroll(dataFolder(), payroll_.path(), o);
    }
    QStringList rows(const char *table) { return testsupport::TableSnapshot(dataFolder(), {QString::fromLatin1(table)}); }
    // Each operation as "type/number date comment document" and its lines
    // as "account side amount department project object text".
    QStringList ledger() {
        // Headers come first, then the lines, indented. An empty field still keeps its place, so
        // "50.00 3  5" reads as department 3, no project, object 5.
        QStringList out;
        for (const testsupport::StoredRow &h : testsupport::ReadRows(dataFolder(), QStringLiteral("Buh1.db")))
            out << QStringLiteral("%1/%2 %3 %4 %5 [%6]")
                       .arg(h.integer("Dtip"))
                       .arg(h.integer("Dnum"))
                       .arg(h.text("Odata"), h.text("Rdata"), h.text("Koment"), h.text("Dokumentas"));
        for (const testsupport::StoredRow &l : testsupport::ReadRows(dataFolder(), QStringLiteral("buh2.db")))
            out << QStringLiteral("  %1/%2 %3 %4 %5 %6 %7 %8 [%9]")
                       .arg(l.integer("Dtip"))
                       .arg(l.integer("Dnum"))
                       .arg(l.text("Bsask"))
                       .arg(l.integer("Sapoz"))
                       .arg(l.number("Suma"), 0, 'f', 2)
                       .arg(l.text("Pkodas"), l.text("Projekt"), l.text("Objekt"), l.text("Tekstas"));
        return out;
    }
    // Takes the ledger, the purchase tables and the counters together, so that a purchase without
    // its posting, or a counter moved for nothing, shows as a difference.
    QStringList everything() {
        return testsupport::TableSnapshot(dataFolder(), {QStringLiteral("Buh1.db"), QStringLiteral("buh2.db"),
                                                         QStringLiteral("dkapm.db"), QStringLiteral("bh1.db"),
                                                         QStringLiteral("pirknyg1.db"), QStringLiteral("pirknyg2.db"),
                                                         QStringLiteral("pirkim1.db"), QStringLiteral("pirkim2.db"),
                                                         QStringLiteral("pirkim3.db"), QStringLiteral("PIRKSASK.DB")});
    }
    QString protocolFile() {
        QFile f(payroll_.filePath(QStringLiteral("UzmImportoKlaidos.TXT")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<none>");
    }
    QTemporaryDir work_;
    QTemporaryDir payroll_;
};

TEST_F(PayrollLedgerTest, AMonthReplacesItsEarlierOperationsAndAClientRowBecomesAPurchase) {
    month("Uzm05.db", may());
    const exchange::PayrollMonthResult r = run("5");
    ASSERT_FALSE(r.stopped()) << r.stopMessage.toStdString();
    ASSERT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    // The month is posted although the protocol has two lines; a month that is refused ends with
    // 43 instead.
    EXPECT_EQ(r.finishingCode(), 35);
    // Only May's operation 1 goes; operation 2 is dated in April.
    EXPECT_EQ(r.removed, 1);
    // The five rows make four keys, of which one is the purchase: 4 - 1 = 3.
    EXPECT_EQ(r.operations, 3);
    EXPECT_EQ(r.purchases, 1);
    // Neither miss refuses its row. Row 3 is still posted, as 15/5, and row 5, its client unknown,
    // becomes the ordinary operation 15/4.
    EXPECT_EQ(r.protocol, (QStringList{QStringLiteral("Įrašo Nr:3    Nerastas islaidu straipsnis:  S9"),
                                       QStringLiteral("Įrašo Nr:5    Nerastas klientas:  999")}));
    // Each protocol line in the file, the last one too, ends in CRLF.
    EXPECT_EQ(protocolFile(), r.protocol.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));

    // Keys in order: (3, 6301, 4481, 0, 5) of Mokr 1, 3 (the purchase), 5; then 6302 of Mokr 2.
    // Mokr 1: 1000.00 + 234.56 under the first row's date and name.
    EXPECT_EQ(ledger().join(u'\n').toStdString(), (QStringList{
                            QStringLiteral("4/1 2024.05.31 2024.05.31 501  UAB Tiekėjas [3-3]"),
                            QStringLiteral("15/2 2024.04.30 2024.04.30  []"),
                            QStringLiteral("15/3 2024.05.31 2024.05.31 Atlyginimai [1]"),
                            QStringLiteral("15/4 2024.05.31 2024.05.31 Įmoka [5]"),
                            QStringLiteral("15/5 2024.05.31 2024.05.31 Premijos [2]"),
                            QStringLiteral("  4/1 6301 1 50.00 3  5 [4481]"),
                            QStringLiteral("  4/1 4481 2 50.00 3  5 []"),
                            QStringLiteral("  15/2 6301 1 10.00    []"),
                            QStringLiteral("  15/2 4481 2 10.00    []"),
                            QStringLiteral("  15/3 6301 1 1234.56 3  5 []"),
                            QStringLiteral("  15/3 4481 2 1234.56 3  5 []"),
                            QStringLiteral("  15/4 6301 1 20.00 3  5 []"),
                            QStringLiteral("  15/4 4481 2 20.00 3  5 []"),
                            QStringLiteral("  15/5 6302 1 100.00 3 12 5 []"),
                            QStringLiteral("  15/5 4481 2 100.00 3 12 5 []"),
                        }.join(u'\n').toStdString()));
    // The purchase: the amount as a quantity at price 1, no VAT, the
    // translated expense item on the book's and the line's rows.
    EXPECT_EQ(rows("pirknyg1.db").size(), 1);
    const auto book = testsupport::FirstRow(dataFolder(), QStringLiteral("pirknyg1.db"));
    ASSERT_TRUE(book.has_value());
    EXPECT_EQ(book->integer("FaktNr"), 1);
    EXPECT_EQ(book->integer("TpKodas"), 501);
    EXPECT_EQ(book->text("TFaktNr"), QStringLiteral("3-3"));
    EXPECT_EQ(book->text("BSask"), QStringLiteral("4481"));
    EXPECT_DOUBLE_EQ(book->number("Suma"), 50.00);
    EXPECT_DOUBLE_EQ(book->number("PVMSu"), 0);
    EXPECT_TRUE(book->boolean("BuhPoz"));
    // The day of the import by the fixed clock, while the ledger operation keeps the payroll date
    // 2024.05.31.
    EXPECT_EQ(book->text("KData"), QStringLiteral("2024.06.10"));
    const auto inv = testsupport::FirstRow(dataFolder(), QStringLiteral("pirkim1.db"));
    ASSERT_TRUE(inv.has_value());
    EXPECT_EQ(inv->integer("FaktNr"), 1);
    EXPECT_EQ(inv->integer("PKnyga"), 1);
    EXPECT_EQ(inv->text("PKnyg"), QStringLiteral("T"));
    // Reads the lines of invoice 1 only; the check for an empty list must stay ahead of first().
    const QList<testsupport::StoredRow> lines = testsupport::ReadKeyRows(dataFolder(), QStringLiteral("pirkim2.db"), {}, {1});
    ASSERT_FALSE(lines.isEmpty());
    const testsupport::StoredRow &line = lines.first();
    // Found through the recoded debit account: 6000 to 6301, then group 4, then goods 10.
    EXPECT_EQ(line.integer("PrKodas"), 10);
    // The amount stands as the quantity, 50.00 x 1 = 50.00, so the line's sum equals the payroll
    // amount.
    EXPECT_DOUBLE_EQ(line.number("PrKiekis"), 50.00);
    EXPECT_DOUBLE_EQ(line.number("PrKaina"), 1);
    EXPECT_DOUBLE_EQ(line.number("PrSuma"), 50.00);
    // Payroll item S1 as IstraipsnKodai translates it.
    EXPECT_EQ(line.text("Istraipsnis"), QStringLiteral("2.1.1"));
    const QList<testsupport::StoredRow> bookLines =
        testsupport::ReadKeyRows(dataFolder(), QStringLiteral("pirknyg2.db"), {}, {1});
    ASSERT_FALSE(bookLines.isEmpty());
    const testsupport::StoredRow &bookLine = bookLines.first();
    EXPECT_EQ(bookLine.text("Bsask"), QStringLiteral("6301"));
    EXPECT_EQ(bookLine.text("Istraipsnis"), QStringLiteral("2.1.1"));
    EXPECT_DOUBLE_EQ(bookLine.number("Suma"), 50.00);
    // The purchase moves both counters from empty to 1; operations of type 15 leave no trace here.
    const auto counters = testsupport::FirstRow(dataFolder(), QStringLiteral("PIRKSASK.DB"));
    ASSERT_TRUE(counters.has_value());
    EXPECT_EQ(counters->integer("Knygnr"), 1);
    EXPECT_EQ(counters->integer("Faktnr"), 1);

    // Again, the month typed "05": one set of operations, the purchase found.
    const QStringList firstLedger = ledger();
    const exchange::PayrollMonthResult again = run("05");
    ASSERT_TRUE(again.error.isEmpty());
    // These are operations 15/3 to 15/5 of the first run. The purchase's operation has type 4 and
    // is not among those replaced.
    EXPECT_EQ(again.removed, 3);
    EXPECT_EQ(again.purchases, 0);
    // The purchase of the first run is recognised and counted here instead of being entered a
    // second time.
    EXPECT_EQ(again.purchasesPresent, 1);
    QStringList expected = firstLedger;
    // The purchase's operation and April's stay; May's three are written anew under the same numbers.
    EXPECT_EQ(ledger(), expected);
    EXPECT_EQ(rows("pirknyg1.db").size(), 1);
    EXPECT_EQ(rows("pirkim2.db").size(), 1);
}

TEST_F(PayrollLedgerTest, WithoutTheClientFieldEveryRowIsAnOperation) {
    QList<Row> rows = may();
    // Drops the K_TKODAS value, leaving ten values for the ten fields that month() writes without
    // it.
    for (Row &r : rows) r.removeLast();
    month("Uzm05.db", rows, false);
    const exchange::PayrollMonthResult r = run();
    // The same four keys as before, but the client's row is now an operation too: 3 + 1 = 4. With
    // no client field there is also no note about client 999.
    EXPECT_EQ(r.operations, 4);
    EXPECT_EQ(r.purchases, 0);
    EXPECT_EQ(r.protocol, QStringList{QStringLiteral("Įrašo Nr:3    Nerastas islaidu straipsnis:  S9")});
    // Written with this-> because the local list named rows hides the method.
    EXPECT_TRUE(this->rows("pirknyg1.db").isEmpty());
}

// Nothing replaced: the ledger as it was, the reason given.
TEST_F(PayrollLedgerTest, ARefusedRowOrAWrongMonthChangesNothing) {
    month("Uzm05.db", may());
    // Each row fails on a different code: department 9, project P2, debit account 7000. All three
    // are reported, so the import goes on checking after the first bad row.
    month("Uzm06.db", {{"2024.06.30", 9, 1, "6000", "4480", QVariant(), QVariant(), 1, "A", 1.0, QVariant()},
                       {"2024.06.30", 7, 1, "6000", "4480", QVariant(), "P2", 1, "B", 1.0, QVariant()},
                       {"2024.06.30", 7, 1, "7000", "4480", QVariant(), QVariant(), 2, "C", 1.0, QVariant()}});
    // A file with its fields but no rows. Uzm08.db is not written at all, which gives the case of
    // a missing file.
    month("Uzm07.db", {});
    const QStringList before = everything();
    struct Case {
        const char *month, *year;
        int stopCode;
        QString stopMessage;
        QStringList protocol;
    };
    // Month 6 is refused through its protocol, the other three through a stop message. The last
    // one reads the valid May file but asks for 2023, and the message names the year found in the
    // data.
    const Case cases[] = {
        {"6", "2024", 0, QString(),
         {QStringLiteral("Įrašo Nr:1    Nerastas padalinys:  9"), QStringLiteral("Įrašo Nr:2    Nerastas projektas:  P2"),
          QStringLiteral("Įrašo Nr:3    Nerasta debeto sąskaita:  7000")}},
        {"8", "2024", 22, QStringLiteral("Nurodytu adresu importo failo nėra. "), {}},
        {"7", "2024", 0, QStringLiteral("Importo faile duomenų nėra."), {}},
        {"5", "2023", 0, QStringLiteral("Ne tų metų duomenys:2024"), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.month);
        const exchange::PayrollMonthResult r = run(c.month, c.year);
        EXPECT_EQ(r.stopCode, c.stopCode);
        EXPECT_EQ(r.stopMessage, c.stopMessage);
        EXPECT_EQ(r.protocol, c.protocol);
        // The finishing code is looked at only for a month that was not stopped, as month 6.
        if (!r.stopped()) EXPECT_EQ(r.finishingCode(), 43);
        EXPECT_EQ(everything(), before);
    }
}

TEST_F(PayrollLedgerTest, AFailureBeforeTheCommitLeavesEverythingAsItWas) {
    month("Uzm05.db", may());
    const QStringList before = everything();
    // The exception does not leave ImportPayroll: its text comes back in error, and the count of
    // operations is 0 although the work had been done by then.
    const exchange::PayrollMonthResult r =
        run("5", "2024", [] { throw db::DbError(db::ErrorCode::KeyViolation, QStringLiteral("bandymas")); });
    EXPECT_EQ(r.error, QStringLiteral("bandymas"));
    EXPECT_EQ(r.operations, 0);
    EXPECT_EQ(everything(), before);
}

// A client row on a stocked goods group whose summed amount is negative
// cannot be received as a lot: the month is refused with the rows named,
// in the protocol file too, and nothing is written.
TEST_F(PayrollLedgerTest, ANegativeStockedGroupRowRefusesTheMonth) {
    // Group 6 has Poz "S", unlike group 4 with its "P", and is reached through account 6302, into
    // which payroll account 6010 is recoded.
    add(dataFolder(), "Lentyna.db", {{"Lnr", 6}, {"LPav", QStringLiteral("Prekės")}, {"Poz", "S"}, {"PirkSa", "6302"}});
    add(dataFolder(), "prekes.db", {{"PrKodas", 20}, {"PrPav", QStringLiteral("Prekė")}, {"LNr", 6}});
    // Rows 2 and 3 share a key and are judged by their sum, 50.00 - 80.00 = -30.00. Row 1 is good
    // by itself, yet it is not posted either.
    month("Uzm05.db", {{"2024.05.31", 7, 1, "6000", "4480", QVariant(), QVariant(), 1, "Atlyginimai", 1000.00, QVariant()},
                       {"2024.05.31", 7, 4, "6010", "4480", QVariant(), QVariant(), 1, "Prekės", 50.00, "111111111"},
                       {"2024.05.31", 7, 4, "6010", "4480", QVariant(), QVariant(), 1, QStringLiteral("Grąžinta"), -80.00,
                        "111111111"}});
    const QStringList before = everything();
    const exchange::PayrollMonthResult r = run();
    EXPECT_FALSE(r.stopped());
    EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    // Names both records that went into the sum, then the goods, the client and the summed amount.
    const QString line = QStringLiteral("Įrašo Nr:2,3    Neigiama sandėliuojamos prekės 20 pirkimo suma (klientas 501):  -30.00");
    EXPECT_EQ(r.protocol, QStringList{line});
    // Counts the refused key once, not the two rows behind it.
    EXPECT_EQ(r.rejected, 1);
    EXPECT_EQ(r.finishingCode(), 43);
    EXPECT_EQ(protocolFile(), line + QStringLiteral("\r\n"));
    EXPECT_EQ(everything(), before);
}

// An amount of the payroll table that is no number an amount keeps was
// summed as it stood (1e300 posted): the row is refused by its record and
// field, and the month writes nothing.
TEST_F(PayrollLedgerTest, AnAmountThatIsNoNumberRefusesTheMonth) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double amount;
        const char *shown;
    } cases[] = {{inf, "inf"}, {-inf, "-inf"}, {1e300, "1e+300"}, {1e13, "1e+13"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shown);
        // The bad amount stands in the second row, after a good one, so the protocol must name
        // record 2 and nothing of the first row may be posted. Each pass writes Uzm05.db anew.
        month("Uzm05.db", {{"2024.05.31", 7, 1, "6000", "4480", QVariant(), QVariant(), 1, "Atlyginimai", 1000.00, QVariant()},
                           {"2024.05.31", 7, 1, "6000", "4480", QVariant(), QVariant(), 1, "Kitas", c.amount, QVariant()}});
        const QStringList before = everything();
        const exchange::PayrollMonthResult r = run();
        EXPECT_EQ(r.protocol, QStringList{QStringLiteral("Įrašo Nr:2    Eilutė 2, laukas Suma: „%1“ – ne skaičius")
                                              .arg(QLatin1String(c.shown))});
        EXPECT_EQ(r.finishingCode(), 43);
        EXPECT_EQ(everything(), before);
    }
}

// A NaN in the amount field was read as the tiny number pxlib decodes its
// stored bytes as, and posted as 0: every value the field holds that is no
// number refuses the month by its record and field; a blank one is empty,
// never "not a number".
TEST_F(PayrollLedgerTest, AStoredNumberThatIsNoNumberRefusesTheMonth) {
    for (const testsupport::StoredNumberCase &c : testsupport::StoredNumberCases()) {
        SCOPED_TRACE(c.label);
        month("Uzm05.db", {{"2024.05.31", 7, 1, "6000", "4480", QVariant(), QVariant(), 1, "Atlyginimai", 1000.00, QVariant()},
                           {"2024.05.31", 7, 1, "6000", "4480", QVariant(), QVariant(), 1, "Kitas", c.value, QVariant()}});
        // Taken again for each case, because an accepted case posts the month and changes what the
        // next one starts from.
        const QStringList before = everything();
        const exchange::PayrollMonthResult r = run();
        // The cases hold both kinds of value: a refused one must be shown in the protocol as
        // c.shown, an accepted one must add nothing to the sum.
        if (c.refused) {
            EXPECT_EQ(r.protocol, QStringList{QStringLiteral("Įrašo Nr:2    Eilutė 2, laukas Suma: „%1“ – ne skaičius")
                                                  .arg(QLatin1String(c.shown))});
            EXPECT_EQ(r.finishingCode(), 43);
            EXPECT_EQ(everything(), before);
        } else {
            // Both rows one key: the month posts 1000.00 as its sum.
            EXPECT_TRUE(r.protocol.isEmpty()) << r.protocol.join(u'|').toStdString();
            // The spaces on both sides match the amount as ledger() sets it in a line, so a larger
            // number that merely ends in 1000.00 would not pass.
            EXPECT_TRUE(ledger().join(u'|').contains(QStringLiteral(" 1000.00 "))) << ledger().join(u'|').toStdString();
        }
    }
}

}  // namespace
