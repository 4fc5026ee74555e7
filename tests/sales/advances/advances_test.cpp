/*
 * Checks, on real tables, how a buyer's advance receipts are offered to an invoice, charged when
 * it is saved, freed again and shown for a stored invoice. A test stores receipts as a head row
 * with paid-document lines, loads the offer, fills in the amounts to use and runs them through a
 * save. The outcome is then read from two places that must agree: the used amount on the receipt
 * and the rows kept under the invoice number. The save gives back the stored use before it writes
 * the new one, so that a repeated save does not add to the earlier charge.
 */
#include "sales/invoice/advances.h"
#include "sales/invoice/stock_issue.h"

#include "ddf/names.h"
#include "platform/db/transaction.h"
#include "sales/stored_rows.h"
#include "support/table_rows.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using salestest::putRow;

// Dates are stored as zero-padded year.month.day text. Receipts default to 2024.03.01, four days
// before this date, and so are on offer.
const QString kInvoiceDate = QStringLiteral("2024.03.05");

// A confirmed advance receipt of buyer 7 with its paid-document line.
void putAdvance(const QString &folder, int number, double sum, const QString &date = QStringLiteral("2024.03.01"),
                double used = 0, int project = 0) {
    // Both amounts get the same sum and both used amounts the same figure, with currency code 0,
    // so tests on these receipts need no exchange rate.
    putRow(folder, ddf::ipl1::table_,
           {{ddf::ipl1::Mnum, number},
            {ddf::ipl1::Tpkodas, 7},
            {ddf::ipl1::Tpoz, QStringLiteral("T")},
            {ddf::ipl1::Avans, 1},
            {ddf::ipl1::Mdata, date},
            {ddf::ipl1::Suma, sum},
            {ddf::ipl1::VSuma, sum},
            {ddf::ipl1::ASuma, used},
            {ddf::ipl1::AVsuma, used},
            {ddf::ipl1::Vkodas, 0}});
    // The line is tied to its head by Mnum. The offer takes its account 4481 and Pkodas 1 from
    // here, which the first test checks.
    putRow(folder, ddf::ipl2::table_,
           {{ddf::ipl2::Mnum, number},
            {ddf::ipl2::Gkodas, 7},
            {ddf::ipl2::Bsask, QStringLiteral("4481")},
            {ddf::ipl2::Pkodas, 1},
            {ddf::ipl2::Projekt, project},
            {ddf::ipl2::Suma, sum},
            {ddf::ipl2::VSuma, sum}});
}

// An empty TPoz stands for an unconfirmed invoice and "T" for a confirmed one, the same mark the
// receipts use.
void putInvoiceHead(const QString &folder, int invoice, bool confirmed) {
    putRow(folder, ddf::pard1::table_,
           {{ddf::pard1::FaktNr, invoice},
            {ddf::pard1::FaktD, kInvoiceDate},
            {ddf::pard1::TpKodas, 7},
            {ddf::pard1::TPoz, confirmed ? QStringLiteral("T") : QString()}});
}

// Receipt 1 with a stored field changed by `change`.
void changeReceipt(const QString &folder, const testsupport::FieldValues &change) {
    // The key is fixed at 1, so a caller must have put receipt 1 beforehand.
    testsupport::UpdateRow(folder, QString::fromLatin1(ddf::ipl1::table_), {1}, change);
}

// A missing receipt marks the test as failed but does not stop it. The 0 returned then cannot pass
// for an unused receipt.
double receiptUsed(const QString &folder, int number) {
    const auto row = testsupport::FindRow(folder, QString::fromLatin1(ddf::ipl1::table_), {number});
    EXPECT_TRUE(row.has_value());
    return row ? row->number(ddf::ipl1::ASuma) : 0;
}

// Counts the rows that record which advances an invoice uses. They exist for unconfirmed invoices
// too, so this count and receiptUsed can differ on purpose.
qint64 usedRows(const QString &folder, int invoice) {
    return testsupport::ReadKeyRows(folder, QString::fromLatin1(ddf::pard5::table_), QString(), {invoice}).size();
}

// Works on a copy, so the offered row keeps its zero use. Setting all four amounts alike fits the
// receipts of putAdvance, where both currencies hold the same sum.
sales::AdvanceRow applied(sales::AdvanceRow r, double amount) {
    r.MokSuma = r.MokSuma2 = r.SumMokVal = r.SumDokVal = amount;
    return r;
}

class AdvancesTest : public salestest::NoLockWaitFixture {
protected:
    // Invoice 100 is the number the tests save under. The load needs it to tell this invoice's own
    // use of an advance from that of other invoices.
    sales::AdvanceQuery query(int invoice = 100) const {
        sales::AdvanceQuery q;
        q.dataFolder = dataFolder();
        q.invoice = invoice;
        q.buyer = 7;
        q.invoiceDate = kInvoiceDate;
        return q;
    }

    // The save's order for a stored invoice: give back, then write again.
    void save(int invoice, bool confirmed, const QList<sales::AdvanceRow> &rows) {
        // All steps share one transaction. When WriteAdvances throws, the commit is not reached,
        // and the tests of a missing and of a held receipt expect no trace of the save.
        db::Transaction tx;
        // Runs while the old head is still stored. On a first save there is neither head nor use,
        // and the call must cope with that.
        sales::GiveBackStoredInvoice(dataFolder(), invoice, 2);
        testsupport::RemoveRows(dataFolder(), QString::fromLatin1(ddf::pard1::table_), {invoice});
        putInvoiceHead(dataFolder(), invoice, confirmed);
        sales::WriteAdvances(dataFolder(), invoice, confirmed, rows);
        tx.commit();
    }
};

// The used amount goes 0, 100, 100 and back to 0.
TEST_F(AdvancesTest, AnAdvanceIsChargedOnceWhateverTheResavesAndFreedByTheDelete) {
    putAdvance(dataFolder(), 1, 100.00);
    const QList<sales::AdvanceRow> offered = sales::LoadClientAdvances(query());
    ASSERT_EQ(offered.size(), 1);
    EXPECT_DOUBLE_EQ(offered[0].Suma, 100.00);
    EXPECT_EQ(offered[0].Bsask, QStringLiteral("4481"));
    EXPECT_EQ(offered[0].Pkodas, 1);
    const QList<sales::AdvanceRow> rows{applied(offered[0], 100.00)};

    save(100, true, rows);
    EXPECT_DOUBLE_EQ(receiptUsed(dataFolder(), 1), 100.00);
    // The second save gives back 100 and charges 100. Without the first half the receipt would
    // stand at 200 of its 100.
    save(100, true, rows);
    EXPECT_DOUBLE_EQ(receiptUsed(dataFolder(), 1), 100.00);
    EXPECT_EQ(usedRows(dataFolder(), 100), 1);
    {
        // A delete is the give-back alone, with no write after it. It must both lower the used
        // amount and remove the invoice's rows.
        db::Transaction tx;
        sales::GiveBackStoredInvoice(dataFolder(), 100, 2);
        tx.commit();
    }
    EXPECT_DOUBLE_EQ(receiptUsed(dataFolder(), 1), 0.00);
    EXPECT_EQ(usedRows(dataFolder(), 100), 0);
}

TEST_F(AdvancesTest, AnUnconfirmedInvoiceKeepsItsRowsButChargesNoReceipt) {
    putAdvance(dataFolder(), 1, 100.00);
    // value(0) yields a default row when nothing is offered, so an empty offer shows up as a
    // failed check and not as a crash.
    const QList<sales::AdvanceRow> rows{applied(sales::LoadClientAdvances(query()).value(0), 40.00)};
    save(100, false, rows);
    EXPECT_DOUBLE_EQ(receiptUsed(dataFolder(), 1), 0.00);
    EXPECT_EQ(usedRows(dataFolder(), 100), 1);
    // The stored row of 40 charged nothing while unconfirmed, so giving it back must not lower the
    // receipt. Taking 40 off and adding 40 would end at 0.
    save(100, true, rows);
    EXPECT_DOUBLE_EQ(receiptUsed(dataFolder(), 1), 40.00);
}

TEST_F(AdvancesTest, WhatIsOffered) {
    struct Case {
        const char *what;
        std::function<void(const QString &)> put;
        bool confirmedInvoice;
        QString contract;
        int rows;
        double total;
    };
    const Case cases[] = {
        {"an unused advance", [](const QString &f) { putAdvance(f, 1, 80); }, false, {}, 1, 80},
        {"a receipt dated after the invoice", [](const QString &f) { putAdvance(f, 1, 80, QStringLiteral("2024.03.06")); },
         false, {}, 0, 0},
        {"a receipt used up to less than 0.001",
         [](const QString &f) {
             // 80 − 79.9995 leaves 0.0005, under the limit of 0.001.
             putAdvance(f, 1, 80, QStringLiteral("2024.03.01"), 79.9995);
             // more left in its own currency
             changeReceipt(f, {{ddf::ipl1::AVsuma, 50.0}});
         },
         false, {}, 0, 0},
        {"a confirmed invoice is offered nothing", [](const QString &f) { putAdvance(f, 1, 80); }, true, {}, 0, 0},
        {"another buyer's receipt",
         [](const QString &f) {
             putAdvance(f, 1, 80);
             // Only the head moves to buyer 8 while the line keeps buyer 7, so the case shows that
             // the buyer on the head decides.
             changeReceipt(f, {{ddf::ipl1::Tpkodas, qint64(8)}});
         },
         false, {}, 0, 0},
        {"two receipts, one partly used",
         [](const QString &f) {
             putAdvance(f, 1, 80);
             // The offer is 80 + (50 − 20) = 110.
             putAdvance(f, 2, 50, QStringLiteral("2024.03.02"), 20);
         },
         false, {}, 2, 110},
        {"another contract's receipt",
         [](const QString &f) {
             putAdvance(f, 1, 80);
             changeReceipt(f, {{ddf::ipl1::Sutartis, QStringLiteral("12")}});
         },
         false, QStringLiteral(" 13 "), 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case writes in its own transaction and rolls it back, so the next one can put
        // receipt 1 again. The load has to see these uncommitted rows.
        db::Transaction tx;
        c.put(dataFolder());
        sales::AdvanceQuery q = query();
        q.confirmed = c.confirmedInvoice;
        q.contract = c.contract;
        q.byContract = true;
        // Starting from -1 makes a load that leaves the total untouched fail, even in the cases
        // that expect 0.
        double total = -1;
        EXPECT_EQ(sales::LoadClientAdvances(q, &total).size(), c.rows);
        EXPECT_NEAR(total, c.total, 1e-9);
        tx.rollback();
    }
}

TEST_F(AdvancesTest, AForeignAdvanceIsOfferedPerLineLessOtherInvoicesAndConfirmedRefunds) {
    // Suma 300 is VSuma 100 at the rate of 3. The two lines below split both amounts in half, 150
    // and 50 for each project.
    putRow(dataFolder(), ddf::ipl1::table_,
           {{ddf::ipl1::Mnum, 3}, {ddf::ipl1::Tpkodas, 7}, {ddf::ipl1::Tpoz, QStringLiteral("T")},
            {ddf::ipl1::Avans, 1}, {ddf::ipl1::Mdata, QStringLiteral("2024.03.01")}, {ddf::ipl1::Suma, 300},
            {ddf::ipl1::VSuma, 100}, {ddf::ipl1::Vkodas, 2}, {ddf::ipl1::Vkursas, 3}});
    for (int project : {1, 2})
        putRow(dataFolder(), ddf::ipl2::table_,
               {{ddf::ipl2::Mnum, 3}, {ddf::ipl2::Gkodas, 7}, {ddf::ipl2::Projekt, project},
                {ddf::ipl2::Bsask, QStringLiteral("4481")}, {ddf::ipl2::Suma, 150}, {ddf::ipl2::VSuma, 50}});
    // Invoice 90 used 30 (10 in the currency) of project 1; this invoice's own row does not count.
    for (int invoice : {90, 100})
        putRow(dataFolder(), ddf::pard5::table_,
               {{ddf::pard5::FaktNr, invoice}, {ddf::pard5::MokNr, 3}, {ddf::pard5::Projekt, 1},
                {ddf::pard5::Suma, 30}, {ddf::pard5::SumMokVal, 10}});
    // A confirmed refund of project 2 and an unconfirmed one.
    putRow(dataFolder(), ddf::mok1::table_, {{ddf::mok1::Mnum, 1}, {ddf::mok1::Tpoz, QStringLiteral("T")}});
    // With no Tpoz this refund is unconfirmed and must not reduce the offer.
    putRow(dataFolder(), ddf::mok1::table_, {{ddf::mok1::Mnum, 2}});
    for (int refund : {1, 2})
        putRow(dataFolder(), ddf::mok2::table_,
               {{ddf::mok2::Mnum, refund}, {ddf::mok2::FaktNr, 3}, {ddf::mok2::Avans, 2}, {ddf::mok2::Projekt, 2},
                {ddf::mok2::Suma, 60}, {ddf::mok2::VSuma, 20}});
    const QList<sales::AdvanceRow> rows = sales::LoadClientAdvances(query());
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].Projekt, 1);
    // Project 1 has 50 − 10 = 40 left in the currency and 150 − 30 = 120 in the other amount.
    // Counting this invoice's own row as well would give 30 and 90.
    EXPECT_DOUBLE_EQ(rows[0].VSuma, 40);
    EXPECT_DOUBLE_EQ(rows[0].Suma, 120);
    EXPECT_DOUBLE_EQ(rows[0].Vkursas, 3);
    EXPECT_EQ(rows[1].Projekt, 2);
    // Project 2 has 50 − 20 = 30 and 150 − 60 = 90 left. With both refunds counted it would be 10
    // and 30.
    EXPECT_DOUBLE_EQ(rows[1].VSuma, 30);
    EXPECT_DOUBLE_EQ(rows[1].Suma, 90);
}

TEST_F(AdvancesTest, TwoProjectsOfOneReceiptGiveTwoRows) {
    putAdvance(dataFolder(), 1, 100.00);
    sales::AdvanceRow a = applied(sales::LoadClientAdvances(query()).value(0), 30);
    // The rows share receipt number and amount and differ in the project alone, so they must be
    // kept apart by project while their charges add up to 30 + 30 = 60.
    sales::AdvanceRow b = a;
    b.Projekt = 4;
    save(100, true, {a, b});
    EXPECT_EQ(usedRows(dataFolder(), 100), 2);
    EXPECT_DOUBLE_EQ(receiptUsed(dataFolder(), 1), 60.00);
}

TEST_F(AdvancesTest, AMissingReceiptStopsTheSaveAndNothingIsWritten) {
    putAdvance(dataFolder(), 1, 100.00);
    sales::AdvanceRow gone = applied(sales::LoadClientAdvances(query()).value(0), 10);
    gone.MokNr = 5;
    // The good row stands before the one for the absent receipt 5, so the checks after the catch
    // also cover a charge to receipt 1 from the same save.
    const QList<sales::AdvanceRow> rows{applied(sales::LoadClientAdvances(query()).value(0), 10), gone};
    try {
        save(100, true, rows);
        FAIL() << "no error";
    } catch (const sales::SaveAbort &e) {
        EXPECT_EQ(e.text(), QStringLiteral("Avanso įplaukos Nr. 5 nėra!"));
    }
    EXPECT_EQ(usedRows(dataFolder(), 100), 0);
    EXPECT_DOUBLE_EQ(receiptUsed(dataFolder(), 1), 0.00);
}

TEST_F(AdvancesTest, TheAdvancesOfAStoredInvoiceAreShown) {
    putAdvance(dataFolder(), 1, 100.00);
    putAdvance(dataFolder(), 2, 50.00);
    save(100, true, {applied(sales::LoadClientAdvances(query()).value(0), 25)});
    // Unconfirmed: the offered rows take what the invoice uses.
    QList<sales::AdvanceRow> rows = sales::LoadClientAdvances(query());
    EXPECT_DOUBLE_EQ(sales::ShowUsedAdvances(dataFolder(), 100, false, rows), 25);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_DOUBLE_EQ(rows[0].MokSuma, 25);
    EXPECT_DOUBLE_EQ(rows[0].Suma, 75);  // still what is unused
    EXPECT_DOUBLE_EQ(rows[1].MokSuma, 0);
    // Confirmed: only the rows it uses.
    QList<sales::AdvanceRow> shown;
    // Here the list starts empty and is filled from the invoice's own rows. The amounts are
    // therefore the 25 used and not the 75 still free, and receipt 2 does not appear.
    EXPECT_DOUBLE_EQ(sales::ShowUsedAdvances(dataFolder(), 100, true, shown), 25);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].MokNr, 1);
    EXPECT_DOUBLE_EQ(shown[0].MokSuma2, 25);
    EXPECT_DOUBLE_EQ(shown[0].VSuma, 25);
}

TEST_F(AdvancesTest, PaymentsAtTheSaleBecomeReceiptsAfterTheLast) {
    // Receipt 41 sets the last number in the table, so the payments below must continue with 42.
    putAdvance(dataFolder(), 41, 10.00);
    sales::InvoiceHeader h;
    h.FaktNr = 100;
    h.FaktD = kInvoiceDate;
    h.TpKodas = 7;
    h.TPav = QStringLiteral("UAB Pirkėjas");
    h.BSask = QStringLiteral("2410");
    h.PKodas = 1;
    h.DokumentoNr = QStringLiteral("AB001");
    db::Transaction tx;
    // With 0 as the kind of payment no receipt is made. The next call getting 42 shows that no
    // number was used up either.
    EXPECT_EQ(sales::PayAtSale(dataFolder(), h, 0, 5.00), 0);
    EXPECT_EQ(sales::PayAtSale(dataFolder(), h, 1, 12.345), 42);
    EXPECT_EQ(sales::PayAtSale(dataFolder(), h, 2, 7.00), 43);
    tx.commit();
    const auto t = testsupport::FindRow(dataFolder(), QString::fromLatin1(ddf::ipl1::table_), {42});
    ASSERT_TRUE(t.has_value());
    // The paid 12.345 is stored rounded to two decimals. The receipt also starts unconfirmed, with
    // an empty Tpoz.
    EXPECT_DOUBLE_EQ(t->number(ddf::ipl1::Suma), 12.35);
    EXPECT_TRUE(t->text(ddf::ipl1::Tpoz).isEmpty());
    EXPECT_EQ(t->integer(ddf::ipl1::Mbud), 1);
    const auto l = testsupport::FindRow(dataFolder(), QString::fromLatin1(ddf::ipl2::table_), {43});
    ASSERT_TRUE(l.has_value());
    // The line leads back to the invoice by its number, and carries the invoice's document number
    // and buyer account as well.
    EXPECT_EQ(l->integer(ddf::ipl2::FaktNr), 100);
    EXPECT_EQ(l->text(ddf::ipl2::TfaktNr), QStringLiteral("AB001"));
    EXPECT_EQ(l->text(ddf::ipl2::Bsask), QStringLiteral("2410"));
    EXPECT_DOUBLE_EQ(l->number(ddf::ipl2::SumDokVal), 7.00);
}

TEST_F(AdvancesTest, AReceiptHeldByAnotherUserEndsTheSave) {
    putAdvance(dataFolder(), 1, 100.00);
    const QList<sales::AdvanceRow> rows{applied(sales::LoadClientAdvances(query()).value(0), 10)};
    // The offer is loaded before the row is held, so it is the save that meets the lock. The
    // holder must live until the save has failed.
    testsupport::HeldLocatedRow other(dataFolder(), QString::fromLatin1(ddf::ipl1::table_), {ddf::ipl1::Mnum}, {1});
    try {
        save(100, true, rows);
        FAIL() << "no error";
    } catch (const sales::EZemiauSavik &e) {
        EXPECT_EQ(e.text(), QStringLiteral("Įrašas užblokuotas"));
    }
    // Let go before the table is read again, so the check does not depend on the held row.
    other.release();
    EXPECT_EQ(usedRows(dataFolder(), 100), 0);
}

}  // namespace
