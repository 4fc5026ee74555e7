/*
 * Checks how a sales invoice gets its number: checking a typed one, proposing the next one, and
 * moving a stored invoice to another number. Each test first puts rows into the data folder or
 * keys into the settings file, then calls the free functions or the model on top of them. The
 * fixture's prompter records the messages shown, so a test can tell a silent correction from one
 * the user was told about. The model tests also check that the header number and the edit text
 * change together.
 */
#include "sales/invoice_fixture.h"

#include "platform/db/folder.h"
#include "support/table_rows.h"
#include "platform/ini/ini_file.h"
#include "sales/invoice/invoice_model.h"
#include "sales/invoice/invoice_numbers.h"
#include "support/query_plan_check.h"

namespace {

class InvoiceNumbers : public salestest::InvoiceFixture {
protected:
    // Row 106 holds the series in Lauk1, the last number used in Lauk2 and the digit count in
    // Pav2, all passed as text so that a test can store an empty or non-numeric value. A failed
    // ASSERT here leaves only this helper, and the test goes on.
    void setParam106(const QString &series, const QString &last, const QString &width) {
        ASSERT_TRUE(testsupport::UpdateRow(dataFolder(), "param.db", {106},
                                           {{"Lauk1", series}, {"Lauk2", last}, {"Pav2", width}}));
    }
    void writePdb(const QString &key, const QString &value) {
        ini::IniFile f(pdbPath());
        f.writeString("FAKTURA_Nr", key, value);
    }
};

// `previous` is the number to fall back on when `typed` is not numeric, and `warn` decides whether
// a taken number is reported. `messages` must match in full and in order.
struct CheckCase {
    const char *name;
    QList<int> stored;
    const char *typed;
    int previous;
    bool warn;
    int number;
    bool lineFound;
    QStringList messages;
};

TEST_F(InvoiceNumbers, CheckOfANewInvoiceNumber) {
    // Ten numbers in a row, 100 to 109. With 250 also stored the expected result is 251, although
    // 110 is free: the search for a gap gives up and the highest number plus one is used.
    QList<int> hundredToNine;
    for (int n = 100; n <= 109; ++n) hundredToNine << n;
    const QString notNumber = QStringLiteral("Klaidingas numeris ( gali būti tik skaičiai ): 12a");
    const QList<CheckCase> cases = {
        {"free number", {100}, "77", 50, true, 77, true, {}},
        {"not a number, previous free", {}, "12a", 57, true, 57, false, {notNumber}},
        {"taken, next free after 103", {100, 101, 102, 103}, "100", 1, true, 104, false,
         {QStringLiteral("Numeris  100  jau yra!")}},
        {"taken, no warning", {100, 101, 102, 103}, "100", 1, false, 104, false, {}},
        {"nine taken, last + 1", hundredToNine + QList<int>{250}, "100", 1, true, 251, false,
         {QStringLiteral("Numeris  100  jau yra!")}},
        {"not a number, previous taken", {100, 101}, "12a", 100, true, 102, false,
         {notNumber, QStringLiteral("Numeris  100  jau yra!")}},
    };
    for (const CheckCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so invoices and messages left by the previous case would
        // change this one's result.
        db::Folder::emptyTable(dataFolder(), "pard1.db");
        prompter_.asked.clear();
        for (int n : c.stored) addInvoice(n);
        const sales::NumberCheck r =
            sales::CheckInvoiceNumber(dataFolder(), QString::fromUtf8(c.typed), c.previous, c.warn);
        EXPECT_EQ(r.number, c.number);
        EXPECT_EQ(r.editText, QString::number(c.number));
        // The flag stays true only when the typed number itself was accepted. Any replacement
        // clears it, even a silent one.
        EXPECT_EQ(r.lineFound, c.lineFound);
        EXPECT_EQ(prompter_.texts(), c.messages);
    }
}

TEST_F(InvoiceNumbers, ModelChecksOnlyANewInvoice) {
    for (int n : {100, 101}) addInvoice(n);
    sales::InvoiceModel m(dataFolder(), work_.path(), pdbPath());
    m.header.FaktNr = 100;
    // 100 is already stored, so a check that ran on an existing invoice would find its own number
    // taken and renumber it.
    m.numberText = "100";
    m.lineFound = true;
    m.CheckInvoiceNumber();
    EXPECT_EQ(m.header.FaktNr, 100);
    EXPECT_TRUE(m.lineFound);
    EXPECT_TRUE(prompter_.asked.empty());

    // The same state with only the flag changed: 100 and 101 are taken, so the model moves to 102.
    m.isNew = true;
    m.CheckInvoiceNumber();
    EXPECT_EQ(m.header.FaktNr, 102);
    EXPECT_EQ(m.numberText, "102");
    EXPECT_FALSE(m.lineFound);
}

TEST_F(InvoiceNumbers, NewNumberComesFromTheSettingsFileOrTheLastNumber) {
    setLastNumber(57);
    // A counter of -1 is passed over, and the proposal is the last number plus one, 57 + 1 = 58.
    writePdb("PardFakturosNr", "-1");
    EXPECT_EQ(sales::ProposeInvoiceNumber(dataFolder(), pdbPath()), 58);
    // The file, not the value loaded at open: another station raised it.
    core::companySettings().PardFakturosNr = 5;
    writePdb("PardFakturosNr", "40");
    EXPECT_EQ(sales::ProposeInvoiceNumber(dataFolder(), pdbPath()), 41);
    // The prepayment hand-over ignores the file's counter.
    EXPECT_EQ(sales::ProposeInvoiceNumber(dataFolder(), pdbPath(), false), 58);
}

TEST_F(InvoiceNumbers, DocumentNumberFromTheSeriesOrTheSettingsCounter) {
    // The last number 007 becomes 8 and is padded to four digits, giving AB0008. A non-numeric
    // last number counts as 0 and an empty width adds no zeros, giving AB1. An empty last number
    // gives no proposal at all.
    setParam106("AB", "007", "4");
    EXPECT_EQ(sales::ProposeDocumentNumber(dataFolder(), pdbPath()), "AB0008");
    setParam106("AB", "x", "");
    EXPECT_EQ(sales::ProposeDocumentNumber(dataFolder(), pdbPath()), "AB1");
    setParam106("AB", "", "4");
    EXPECT_EQ(sales::ProposeDocumentNumber(dataFolder(), pdbPath()), "");

    // The counter is taken at once, also for an invoice never saved.
    setParam106("AB", "7", "3");
    // The settings counter now wins over the series row, which would give AB008. The width still
    // comes from that row: 12 + 1 in three digits is 013.
    writePdb("PardDokNr", "12");
    writePdb("PardDokSerija", "PR");
    EXPECT_EQ(sales::ProposeDocumentNumber(dataFolder(), pdbPath()), "PR013");
    EXPECT_EQ(sales::ProposeDocumentNumber(dataFolder(), pdbPath()), "PR014");
    ini::IniFile f(pdbPath());
    EXPECT_EQ(f.readInteger("FAKTURA_Nr", "PardDokNr", 0), 14);
}

TEST_F(InvoiceNumbers, BlankNumberMovesTheWholeInvoiceOrNothing) {
    addInvoice(10);
    addInvoice(15);
    for (int line : {1, 2}) addRow("pard2.db", {{"FaktNr", 10}, {"EilNr", line}, {"PrKodas", 7}});
    addRow("pard3.db", {{"FaktNr", 10}, {"Bsask", "2410"}, {"Sapoz", 1}, {"Suma", 12.5}});

    // A blank number of 0 means no change, which is a result of its own and not a refusal.
    EXPECT_EQ(sales::TakeBlankNumber(dataFolder(), 10, 0), sales::BlankNumberResult::Kept);
    EXPECT_EQ(sales::TakeBlankNumber(dataFolder(), 10, 15), sales::BlankNumberResult::Taken);
    EXPECT_EQ(prompter_.texts(), QStringList{"Numeris  15  jau yra!"});
    EXPECT_EQ(count("pard2.db", db::Condition::eq("FaktNr", 10)), 2);

    {
        // Each table's rows of the invoice are found through the number's index.
        testsupport::QueryPlanCheck plans(dataFolder());
        EXPECT_EQ(sales::TakeBlankNumber(dataFolder(), 10, 20), sales::BlankNumberResult::Moved);
        EXPECT_EQ(plans.violations().join(u'\n').toStdString(), "");
        // An empty violation list would also pass if nothing had been recorded, so at least one
        // statement for each of the three tables is required.
        EXPECT_GE(plans.statements(), 3);
    }
    EXPECT_EQ(count("pard1.db", db::Condition::eq("FaktNr", 15)), 1);  // another invoice stays
    EXPECT_EQ(count("pard1.db", db::Condition::eq("FaktNr", 10)), 0);
    EXPECT_EQ(count("pard1.db", db::Condition::eq("FaktNr", 20)), 1);
    EXPECT_EQ(count("pard2.db", db::Condition::eq("FaktNr", 20)), 2);
    EXPECT_EQ(count("pard3.db", db::Condition::eq("FaktNr", 20)), 1);
    EXPECT_EQ(count("pard2.db", db::Condition::eq("FaktNr", 10)), 0);

    sales::InvoiceModel m(dataFolder(), work_.path(), pdbPath());
    m.header.FaktNr = 20;
    // The model folds the three results into a bool: false only for a taken number, true both for
    // 0, which changes nothing, and for a real move.
    EXPECT_FALSE(m.TakeBlankNumber(15));
    EXPECT_EQ(m.header.FaktNr, 20);
    EXPECT_TRUE(m.TakeBlankNumber(0));
    EXPECT_EQ(m.header.FaktNr, 20);
    EXPECT_TRUE(m.TakeBlankNumber(31));
    EXPECT_EQ(m.header.FaktNr, 31);
    EXPECT_EQ(m.numberText, "31");
}

}  // namespace
