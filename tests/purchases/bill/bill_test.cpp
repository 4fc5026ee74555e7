// The purchase bill without stock: VAT per purchase-VAT account, the return
// bill settling the bill it returns once, the changed flag of every line
// column, the numbers, the checks and a failed delete.
#include "purchases/purchase_fixture.h"

#include "purchases/bill/bill_model.h"

namespace {

using purchases::BillLine;
using purchases::PurchaseBillModel;

class BillTest : public purchasetest::PurchaseFixture {
protected:
    void SetUp() override {
        PurchaseFixture::SetUp();
        addRow("Mter.db", {{"Kodas", "GR"}, {"Pavad", "Grąžinimas"}, {"Tipas", "G"}});
    }
    // A bill of supplier 100 with the supplier's number, lines (account, sum,
    // VAT code), confirmed as asked.
    void start(PurchaseBillModel &m, const QString &supplierNumber, const QList<std::tuple<QString, double, int>> &lines,
               bool confirm, const QString &term = QString()) {
        m.answers = answers_.answering();
        m.NewBill();
        m.date = m.operationDate = QStringLiteral("2024.03.04");
        ASSERT_TRUE(m.LeaveSupplier(100));
        if (!term.isEmpty()) m.LeaveTerm(term);
        m.LeaveSupplierNumber(supplierNumber);
        for (const auto &[account, sum, code] : lines) {
            BillLine l;
            l.Nr = m.NewLine();
            l.Saskaita = account;
            l.Suma = sum;
            l.Pvm = code;
            m.updateLine(l);
            m.LeaveLineColumn(l.Nr, QStringLiteral("Saskaita"));
            m.LeaveLineColumn(l.Nr, QStringLiteral("Suma"));
        }
        m.ClickConfirm(confirm);
    }
    bool save(PurchaseBillModel &m) { return m.Uzrasyti(answers_.answering()); }
    // The VAT accounts the operation debits, with their amounts.
    QMap<QString, double> vatLines(int book, const QStringList &vatAccounts) {
        QMap<QString, double> out;
        const QMap<QString, double> net = ledgerNet(book);
        for (auto it = net.constBegin(); it != net.constEnd(); ++it)
            if (vatAccounts.contains(it.key())) out.insert(it.key(), it.value());
        return out;
    }
};

// Two VAT accounts post two VAT lines; sixteen codes with sixteen accounts
// post sixteen, every VAT kept in the total.
TEST_F(BillTest, EveryPurchaseVatAccountPostsItsOwnLine) {
    addRow("pvm.db", {{"PVMKod", 2}, {"PVMPr1", 9}, {"PVMPr2", 0}, {"Pvmpirk", "2442"}});
    addRow("SASK.DB", {{"BSASK", "2442"}, {"SAPAV", "PVM 9"}});
    PurchaseBillModel m;
    ASSERT_NO_FATAL_FAILURE(start(m, "S-1", {{"6000", 100.00, 1}, {"6000", 50.00, 2}}, true));
    EXPECT_DOUBLE_EQ(m.totals.vat, 25.50);
    ASSERT_EQ(m.totals.vatSlots.size(), 2);
    ASSERT_TRUE(save(m)) << answers_.texts().join(u'\n').toStdString();
    EXPECT_EQ(ledgerNet(m.number),
              (QMap<QString, double>{{"6000", 150.00}, {"2441", 21.00}, {"2442", 4.50}, {"4430", -175.50}}));
    EXPECT_DOUBLE_EQ(number("pirknyg1.db", eq("FaktNr", m.number), "Suma"), 175.50);
    EXPECT_DOUBLE_EQ(number("pirknyg1.db", eq("FaktNr", m.number), "PVMSu"), 25.50);

    QStringList accounts;
    QList<std::tuple<QString, double, int>> lines;
    for (int code = 10; code < 26; ++code) {
        const QString account = QStringLiteral("24%1").arg(code);
        addRow("pvm.db", {{"PVMKod", code}, {"PVMPr1", 10}, {"PVMPr2", 0}, {"Pvmpirk", account}});
        addRow("SASK.DB", {{"BSASK", account}, {"SAPAV", account}});
        accounts << account;
        lines.append({QStringLiteral("6000"), 10.00, code});
    }
    PurchaseBillModel many;
    ASSERT_NO_FATAL_FAILURE(start(many, "S-2", lines, true));
    EXPECT_DOUBLE_EQ(many.totals.vat, 16.00);
    ASSERT_TRUE(save(many)) << answers_.texts().join(u'\n').toStdString();
    const QMap<QString, double> vat = vatLines(many.number, accounts);
    EXPECT_EQ(vat.size(), 16);
    for (const double v : vat) EXPECT_DOUBLE_EQ(v, 1.00);
    EXPECT_DOUBLE_EQ(ledgerNet(many.number).value("4430"), -176.00);
}

// A VAT code whose account is empty books on the purchase-VAT account of the
// settings, in the one slot of that account.
TEST_F(BillTest, ACodeWithoutAnAccountBooksOnTheSettingsAccount) {
    QHash<int, purchases::BillVatCode> codes{{1, {21, QString()}}, {3, {21, QStringLiteral("2441")}}};
    const purchases::BillTotals t = purchases::RecalcBillTotals(
        {BillLine{1, "6000", 0, "", 100, 1, 0, 0, ""}, BillLine{2, "6000", 0, "", 100, 3, 0, 0, ""}}, codes,
        QStringLiteral("2441"), true, 0);
    ASSERT_EQ(t.vatSlots.size(), 1);
    EXPECT_EQ(t.vatSlots.first().account, "2441");
    EXPECT_DOUBLE_EQ(t.vatSlots.first().amount, 42.00);
    // A typed VAT stays while one account is in use; with two it is their sum.
    EXPECT_DOUBLE_EQ(purchases::RecalcBillTotals({BillLine{1, "6000", 0, "", 100, 1, 0, 0, ""}}, codes, "2441", false,
                                                  20.99)
                         .vat,
                     20.99);
    codes.insert(4, {9, QStringLiteral("2442")});
    EXPECT_DOUBLE_EQ(purchases::RecalcBillTotals(
                         {BillLine{1, "6000", 0, "", 100, 1, 0, 0, ""}, BillLine{2, "6000", 0, "", 100, 4, 0, 0, ""}},
                         codes, "2441", false, 20.99)
                         .vat,
                     30.00);
}

// Changing only a line's VAT code (or project, object, expense item, the
// department) is a change the save writes.
TEST_F(BillTest, AVatCodeChangeAloneIsSaved) {
    addRow("pvm.db", {{"PVMKod", 2}, {"PVMPr1", 9}, {"PVMPr2", 0}});
    PurchaseBillModel m;
    ASSERT_NO_FATAL_FAILURE(start(m, "S-3", {{"6000", 100.00, 1}}, false));
    ASSERT_TRUE(save(m));
    PurchaseBillModel shown;
    shown.answers = answers_.answering();
    ASSERT_TRUE(shown.LoadBill(m.number));
    EXPECT_FALSE(shown.changed);
    BillLine l = shown.lines().first();
    l.Pvm = 2;
    shown.updateLine(l);
    shown.LeaveLineColumn(l.Nr, QStringLiteral("Pvm"));
    EXPECT_TRUE(shown.changed);
    ASSERT_TRUE(save(shown));
    EXPECT_DOUBLE_EQ(number("pirknyg2.db", eq("Faktnr", m.number), "Pvm"), 2);
    EXPECT_DOUBLE_EQ(number("pirknyg1.db", eq("FaktNr", m.number), "PVMSu"), 9.00);
    ASSERT_TRUE(shown.LeaveDepartment(1));
    EXPECT_TRUE(shown.changed);
}

// A return bill settles the bill of its supplier's number once, through
// saves again and its delete; alone it settles nothing but itself.
TEST_F(BillTest, AReturnBillSettlesTheMatchingBillOnce) {
    PurchaseBillModel alone;
    ASSERT_NO_FATAL_FAILURE(start(alone, "S-9", {{"6000", 10.00, 1}}, true, QStringLiteral("GR")));
    ASSERT_TRUE(save(alone)) << answers_.texts().join(u'\n').toStdString();
    EXPECT_DOUBLE_EQ(number("pirknyg1.db", eq("FaktNr", alone.number), "ASuma"), 12.10);

    PurchaseBillModel bill;
    ASSERT_NO_FATAL_FAILURE(start(bill, "S-7", {{"6000", 100.00, 1}}, true));
    ASSERT_TRUE(save(bill));
    PurchaseBillModel back;
    ASSERT_NO_FATAL_FAILURE(start(back, "S-7", {{"6000", 100.00, 1}}, true, QStringLiteral("GR")));
    ASSERT_TRUE(save(back)) << answers_.texts().join(u'\n').toStdString();
    const db::Condition settledBill = eq("FaktNr", bill.number);
    EXPECT_DOUBLE_EQ(number("pirknyg1.db", settledBill, "ASuma"), 121.00);
    EXPECT_DOUBLE_EQ(number("pirknyg1.db", eq("FaktNr", back.number), "ASuma"), 121.00);
    EXPECT_EQ(text("pirknyg1.db", eq("FaktNr", back.number), "APoz"), "A");
    // Sides swapped: the line account credited.
    EXPECT_EQ(ledgerNet(back.number), (QMap<QString, double>{{"6000", -100.00}, {"2441", -21.00}, {"4430", 121.00}}));

    back.changed = true;
    ASSERT_TRUE(save(back));
    EXPECT_DOUBLE_EQ(number("pirknyg1.db", settledBill, "ASuma"), 121.00);
    back.confirmed = false;
    back.changed = true;
    ASSERT_TRUE(save(back));
    EXPECT_DOUBLE_EQ(number("pirknyg1.db", settledBill, "ASuma"), 0.00);
    EXPECT_TRUE(ledgerNet(back.number).isEmpty());
}

// A copy of a posted bill starts new, unconfirmed and editable with the
// lines of the bill; saved, it is a bill of its own and the original stays.
TEST_F(BillTest, ACopyOfAPostedBillStartsUnconfirmedAndEditable) {
    PurchaseBillModel m;
    ASSERT_NO_FATAL_FAILURE(start(m, "S-8", {{"6000", 100.00, 1}}, true));
    ASSERT_TRUE(save(m)) << answers_.texts().join(u'\n').toStdString();
    ASSERT_TRUE(m.LoadBill(m.number));
    ASSERT_TRUE(m.locked());
    const int original = m.number;
    m.NewBill(true);
    EXPECT_TRUE(m.isNew);
    EXPECT_TRUE(m.copy);
    EXPECT_FALSE(m.confirmed);
    EXPECT_FALSE(m.locked());
    EXPECT_EQ(m.number, original + 1);
    ASSERT_EQ(m.lines().size(), 1);
    EXPECT_DOUBLE_EQ(m.lines().first().Suma, 100.00);
    ASSERT_TRUE(save(m)) << answers_.texts().join(u'\n').toStdString();
    EXPECT_DOUBLE_EQ(number("pirknyg1.db", eq("FaktNr", original + 1), "Suma"), 121.00);
    EXPECT_EQ(text("pirknyg1.db", eq("FaktNr", original + 1), "TPoz"), "");
    EXPECT_EQ(text("pirknyg1.db", eq("FaktNr", original), "TPoz"), "T");
    EXPECT_EQ(ledgerNet(original), (QMap<QString, double>{{"6000", 100.00}, {"2441", 21.00}, {"4430", -121.00}}));
}

// A number taken meanwhile gives message 4 and the last + 1; a failed delete
// leaves the bill whole.
TEST_F(BillTest, ATakenNumberMovesOnAndAFailedDeleteLeavesEverything) {
    PurchaseBillModel first;
    ASSERT_NO_FATAL_FAILURE(start(first, "S-4", {{"6000", 10.00, 1}}, false));
    PurchaseBillModel second;
    ASSERT_NO_FATAL_FAILURE(start(second, "S-5", {{"6000", 20.00, 1}}, false));
    ASSERT_EQ(first.number, second.number);
    ASSERT_TRUE(save(first));
    ASSERT_TRUE(save(second)) << answers_.texts().join(u'\n').toStdString();
    EXPECT_TRUE(answers_.texts().contains(QStringLiteral("Numeris  %1  jau yra!").arg(first.number)));
    EXPECT_EQ(second.number, first.number + 1);

    const QStringList before = tables();
    answers_.answers = {core::Answer::Yes};
    EXPECT_FALSE(second.Pasalinti(answers_.answering(), [] { throw db::DbError(db::ErrorCode::TableBusy, "užimta"); }));
    EXPECT_EQ(tables(), before);
    answers_.answers = {core::Answer::Yes};
    ASSERT_TRUE(second.Pasalinti(answers_.answering()));
    EXPECT_EQ(count("pirknyg1.db", eq("FaktNr", first.number + 1)), 0);
    EXPECT_EQ(count("pirknyg2.db", eq("Faktnr", first.number + 1)), 0);
}

// The checks stop the save before anything is written.
TEST_F(BillTest, TheChecksStopTheSave) {
    struct Case {
        const char *account;
        const char *shown;
    } cases[] = {{"9999", "Sąskaitos 9999 nėra žodynuose!"}};
    for (const Case &c : cases) {
        PurchaseBillModel m;
        ASSERT_NO_FATAL_FAILURE(start(m, "S-6", {{QString::fromLatin1(c.account), 10.00, 1}}, true));
        const QStringList before = tables();
        answers_.met.clear();
        EXPECT_FALSE(save(m));
        EXPECT_TRUE(answers_.texts().contains(QString::fromUtf8(c.shown))) << answers_.texts().join(u'\n').toStdString();
        EXPECT_FALSE(m.confirmed);
        EXPECT_EQ(tables(), before);
    }
    core::companySettings().company.Uzdata = QStringLiteral("2024.03.05");
    PurchaseBillModel closed;
    ASSERT_NO_FATAL_FAILURE(start(closed, "S-8", {{"6000", 10.00, 1}}, true));
    answers_.met.clear();
    EXPECT_FALSE(save(closed));
    EXPECT_TRUE(answers_.texts().contains("Operacijų žurnalas uždarytas iki: 2024.03.05"));
    closed.operationDate = QStringLiteral("2024.03.05");
    closed.ClickConfirm(true);
    EXPECT_TRUE(save(closed)) << answers_.texts().join(u'\n').toStdString();
    EXPECT_TRUE(closed.posted);
}

// Before the purchase documents' posting date, "Taip" stores the bill
// confirmed, unposted and editable; a bill loaded and saved unchanged writes
// nothing; lines of 0 are dropped by the save, leaving a header of 0.
TEST_F(BillTest, UnpostedBeforeTheDateUnchangedAndZeroBills) {
    PurchaseBillModel early;
    ASSERT_NO_FATAL_FAILURE(start(early, "S-10", {{"6000", 10.00, 1}}, true));
    early.date = early.operationDate = QStringLiteral("2023.12.15");
    answers_.answers = {core::Answer::Yes};
    ASSERT_TRUE(save(early)) << answers_.texts().join(u'\n').toStdString();
    const db::Condition earlyRow = eq("FaktNr", early.number);
    EXPECT_EQ(text("pirknyg1.db", earlyRow, "TPoz"), "T");
    EXPECT_EQ(text("pirknyg1.db", earlyRow, "BuhPoz"), "0");
    EXPECT_TRUE(ledgerNet(early.number).isEmpty());
    PurchaseBillModel shown;
    shown.answers = answers_.answering();
    ASSERT_TRUE(shown.LoadBill(early.number));
    EXPECT_FALSE(shown.locked());

    const QStringList before = tables();
    answers_.answers = {core::Answer::Yes};
    EXPECT_TRUE(save(shown)) << answers_.texts().join(u'\n').toStdString();
    EXPECT_EQ(tables(), before);

    PurchaseBillModel zero;
    ASSERT_NO_FATAL_FAILURE(start(zero, "S-11", {{"6000", 0.00, 1}, {"6000", 0.00, 1}}, false));
    ASSERT_TRUE(save(zero)) << answers_.texts().join(u'\n').toStdString();
    EXPECT_DOUBLE_EQ(number("pirknyg1.db", eq("FaktNr", zero.number), "Suma"), 0.00);
    EXPECT_EQ(count("pirknyg2.db", eq("Faktnr", zero.number)), 0);
    EXPECT_TRUE(zero.lines().isEmpty());
}

}  // namespace
