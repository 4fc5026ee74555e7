/*
 * Checks the rules of the invoice header: what happens when an edit is left, which picker a key
 * opens, and how stored texts become labels. The first tests call plain functions; the rest work
 * over small database tables seeded by the fixture. A test puts text into HeaderFields, calls the
 * matching exit method and then reads the result from three places: the fields' own texts, the
 * header and lines of the InvoiceModel they share, and the messages caught by the prompter.
 * Recalculation, debt and late interest are reached through replaceable hooks, so the tests can
 * count calls or supply amounts.
 */
#include "sales/invoice_fixture.h"

#include "core/company_settings.h"

#include "support/table_rows.h"
#include "sales/invoice/header_fields.h"
#include "sales/invoice/invoice_model.h"

#include <gtest/gtest.h>

#include <QMap>

namespace {

using sales::HeaderEdit;
using sales::HeaderFields;
using sales::HeaderPick;
using sales::InvoiceModel;
using sales::LineRow;

// ---------------------------------------------------------------- pure rules

TEST(HeaderTexts, PickerKinds) {
    struct Case {
        HeaderEdit edit;
        QChar key;
        bool numpad;
        HeaderPick want;
    };
    // A default HeaderPick stands for a key that opens nothing.
    const HeaderPick none;
    auto d = [](int k) { return HeaderPick{HeaderPick::Dictionary, k}; };
    const Case cases[] = {
        {HeaderEdit::Buyer, '+', false, d(10)},
        {HeaderEdit::Buyer, '*', false, {HeaderPick::BuyerDepartments, 0}},
        {HeaderEdit::Term, '+', false, d(14)},
        {HeaderEdit::Term, '*', false, none},
        {HeaderEdit::Comment, '*', false, d(9)},
        {HeaderEdit::Department, '+', false, d(16)},
        {HeaderEdit::Employee, '*', false, d(26)},
        {HeaderEdit::PriceList, '+', false, d(21)},
        {HeaderEdit::Contract, '+', false, {HeaderPick::ContractPicker, 0}},
        {HeaderEdit::Order, '+', false, {HeaderPick::ContractPicker, 2}},
        {HeaderEdit::DocumentNumber, '+', false, d(53)},
        {HeaderEdit::Responsible, '+', false, d(1)},
        {HeaderEdit::Excise, '*', false, d(51)},
        {HeaderEdit::Driver, '+', false, d(29)},
        {HeaderEdit::Agent, '+', false, none},
        {HeaderEdit::Agent, QChar(), true, d(1)},
        {HeaderEdit::Currency, QChar(), true, d(17)},
        {HeaderEdit::Language, QChar(), true, {HeaderPick::LanguageList, 0}},
        {HeaderEdit::Department, 'a', false, none},
    };
    // The table covers keys that look alike but differ: a plain plus on the agent opens nothing
    // while the keypad opens dictionary 1. Contract and order share one picker and are told apart
    // by 0 and 2, the same kinds the contract rows carry in the tests below.
    for (const Case &c : cases) {
        const HeaderPick got = sales::headerPickerFor(c.edit, c.key, c.numpad);
        EXPECT_EQ(got.kind, c.want.kind) << int(c.edit) << " " << c.key.toLatin1();
        EXPECT_EQ(got.dictionary, c.want.dictionary) << int(c.edit);
    }
}

TEST(HeaderTexts, BadInputBecomesTheRulesValue) {
    // Text that is no number turns into -999, but empty text stays empty, so a missing kind is not
    // mistaken for a bad one. The large value wraps: 70000 - 65536 = 4464.
    EXPECT_EQ(sales::orderKindText("abc"), "-999");
    EXPECT_EQ(sales::orderKindText(" 12 "), "12");
    EXPECT_EQ(sales::orderKindText("70000"), "4464");  // a 16-bit whole number
    EXPECT_EQ(sales::orderKindText(""), "");
    struct {
        const char *text;
        int want;
    } languages[] = {{"0", 0}, {"1", 1}, {"29", 29}, {"30", 0}, {"x", 0}, {"-3", 0}};
    // Codes from 0 to 29 are kept; 30, negative numbers and letters all fall back to 0.
    for (const auto &l : languages) EXPECT_EQ(sales::languageCode(l.text), l.want) << l.text;
    // The stored number is the last one used, so the text shows the next, padded to five digits:
    // 123 gives 00124. Longer numbers are not cut, as 99999 becomes 100000.
    EXPECT_EQ(sales::seriesNumberText("AB", 123), "AB00124");
    EXPECT_EQ(sales::seriesNumberText("AB", 99999), "AB100000");
    EXPECT_EQ(sales::seriesNumberText("AB", 123456), "AB123457");
    // The whole text must be a number, so 12a is not read as 12. The fallback is -1 unless the
    // caller passes another.
    EXPECT_EQ(sales::headerCode("12a"), -1);
    EXPECT_EQ(sales::headerCode("12a", -2), -2);
    EXPECT_EQ(sales::surchargeText(-5), "-5.00");
    // A positive value carries a space where the minus would stand, so this leading blank is part
    // of the expected text.
    EXPECT_EQ(sales::surchargeText(3.456), " 3.46");
}

// ---------------------------------------------------------------- over a database

class FakeInterest : public sales::TfDelspinigiai {
public:
    QString GetInterestGoodsCode() override { return code; }
    void OpenTables() override { ++opened; }
    void CloseTables() override { ++closed; }
    // Returns the amount the test has set and records the question as client/contract/rate/date,
    // so one string comparison checks four arguments. The last parameter is ignored.
    double ComputeLateInterest(int client, int contract, double rate, const QString &date,
                               const QString &) override {
        asked = QStringLiteral("%1/%2/%3/%4").arg(client).arg(contract).arg(rate).arg(date);
        return interest;
    }
    // An empty code means that no goods item is set up for interest, which is the first case of
    // the late interest test.
    QString code;
    double interest = 0;
    int opened = 0, closed = 0;
    QString asked;
};

// Keeps a new invoice and the header fields working on it. The buyers, person, departments and
// goods seeded here are the codes the tests type.
class HeaderFieldsTest : public salestest::InvoiceFixture {
protected:
    void SetUp() override {
        InvoiceFixture::SetUp();
        // Buyer 5 has an e-mail, a surcharge and agent 3; buyer 6 has neither e-mail nor agent and
        // another Poztp, which changes how its Kontakt text is shown.
        addRow("Pirktiek.db", {{"Tpkodas", 5}, {"TPav", "UAB Pirkėjas"}, {"Poztp", 1}, {"Kontakt", "Jonas"},
                               {"Pnuol", -5.0}, {"Epastas", "a@b.lt"}, {"Agentas", 3}});
        addRow("Pirktiek.db", {{"Tpkodas", 6}, {"TPav", "Antras"}, {"Poztp", 8}, {"Kontakt", "38001010000"}});
        addRow("asmenys.db", {{"Kodas", 3}, {"Pava", "Petras Petraitis"}, {"Pareig", "Vadybininkas"},
                              {"Bsask", "2440"}});
        // 32760 is the highest department code accepted, so this row tests the limit from inside.
        addRow("Padal.db", {{"Kodas", 32760}, {"Pava", "Didysis"}, {"Subsask", "9"}});
        addRow("Padal.db", {{"Kodas", 4}, {"Pava", "Sandėlis"}});
        addRow("prekes.db", {{"PrKodas", 10}, {"PrPav", "Varžtas"}, {"Vienet", "vnt"}, {"PVMKodas", 1}});
        addRow("prekes.db", {{"PrKodas", 77}, {"PrPav", "Delspinigiai"}, {"Vienet", "Eur"}});
        model = std::make_unique<InvoiceModel>(dataFolder(), work_.path(), pdbPath());
        model->header.FaktNr = 1;
        // Both dates start on 2024.03.05, the day the order and date tests measure earlier and
        // later against.
        model->header.FaktD = "2024.03.05";
        model->header.OData = "2024.03.05";
        model->isNew = true;
        fields = std::make_unique<HeaderFields>(*model);
    }
    void TearDown() override {
        // The fields were built on a reference to the model, so they go first.
        fields.reset();
        model.reset();
        InvoiceFixture::TearDown();
    }
    // Adds the current version of a contract for buyer 5. Kind 0 is entered through the contract
    // edit and kind 2 through the order edit; number 7 gets the printed number S-7. Further
    // columns can be passed in the last argument.
    void addContract(int kind, int number, const QString &date, const QList<QPair<QString, QVariant>> &more = {}) {
        addRow("sutart1.db", QList<QPair<QString, QVariant>>{{"PirkPard", kind}, {"Numeris", number},
                                                              {"Pakeitimas", "1"}, {"Paskutinis", true},
                                                              {"Klientas", 5}, {"Data", date},
                                                              {"SutNumeris", "S-" + QString::number(number)}} +
                                 more);
    }
    // The sum is stored as given and need not equal quantity x price, which lets a test see which
    // of the two the loading uses.
    void addContractLine(int kind, int number, int eil, int goods, double qty, double price, double sum,
                         double proc = 0) {
        addRow("sutart3.db", {{"PirkPard", kind}, {"Numeris", number}, {"Pakeitimas", "1"}, {"EilNr", eil},
                              {"PrKodas", goods}, {"Kiekis", qty}, {"Kaina", price}, {"Suma", sum},
                              {"Proc", proc}, {"PVMKodas", 1}});
    }

    std::unique_ptr<InvoiceModel> model;
    std::unique_ptr<HeaderFields> fields;
};

TEST_F(HeaderFieldsTest, BuyerLoadsOnceAfterTyping) {
    fields->buyerText = "5";
    // Marks the buyer as typed; without this the exit below would not read the table.
    fields->buyerTyped();
    EXPECT_TRUE(fields->Edit3Exit());
    EXPECT_EQ(fields->buyerName, "UAB Pirkėjas");
    EXPECT_EQ(model->header.TpKodas, 5);
    EXPECT_EQ(model->header.APard, "Jonas");
    // The name comes from agent 3 on the buyer's row: the position, two spaces, then the person.
    EXPECT_EQ(model->header.APirk, "Vadybininkas  Petras Petraitis");
    EXPECT_EQ(model->surchargeEdit, "-5.00");
    EXPECT_TRUE(fields->emailShown);
    EXPECT_TRUE(fields->advancesStale);

    // Entering and leaving again without typing reloads nothing.
    ASSERT_TRUE(testsupport::UpdateRow(dataFolder(), "Pirktiek.db", {5}, {{"TPav", "Pervadintas"}}));
    // The stored name has just been changed, so the old name surviving this exit proves that the
    // table was not read again.
    fields->headerEntered();
    EXPECT_TRUE(fields->Edit3Exit());
    EXPECT_EQ(fields->buyerName, "UAB Pirkėjas");
    // Typing again does.
    fields->buyerTyped();
    fields->Edit3Exit();
    EXPECT_EQ(fields->buyerName, "Pervadintas");
}

TEST_F(HeaderFieldsTest, BuyerKindsAndUnknownBuyer) {
    fields->buyerText = "6";
    fields->buyerTyped();
    fields->Edit3Exit();
    // Buyer 6 has Poztp 8, for which the contact text is taken as a personal code and gets this
    // prefix.
    EXPECT_EQ(model->header.APard, "Asmens kodas  38001010000");
    EXPECT_FALSE(fields->emailShown);

    fields->buyerText = "99";
    fields->buyerTyped();
    // An unknown code is refused: the exit returns false, empties the edit, asks for the focus
    // back and names the code in its message.
    EXPECT_FALSE(fields->Edit3Exit());
    EXPECT_TRUE(fields->buyerText.isEmpty());
    EXPECT_TRUE(fields->focusBack);
    ASSERT_FALSE(prompter_.texts().isEmpty());
    EXPECT_TRUE(prompter_.texts().last().contains("99")) << prompter_.texts().last().toStdString();
}

TEST_F(HeaderFieldsTest, DebtOfANewInvoiceComesFromTheHook) {
    fields->debtButtonShown = true;
    // The amount is given only for buyer 5, so the caption also proves that the code was in the
    // header before the hook was called.
    model->services.clientDebt = [](const sales::InvoiceHeader &h) { return h.TpKodas == 5 ? 12.5 : 0.0; };
    fields->buyerText = "5";
    fields->buyerTyped();
    fields->Edit3Exit();
    EXPECT_EQ(fields->debtCaption, "Skola - 12.50");
}

TEST_F(HeaderFieldsTest, DepartmentLimitAndLookUp) {
    // One above the limit: the edit is emptied and a message shown, so the code never gets as far
    // as a look-up.
    fields->departmentText = "32761";
    EXPECT_FALSE(fields->Edit13Exit());
    EXPECT_TRUE(fields->departmentText.isEmpty());
    ASSERT_EQ(prompter_.texts().size(), 1);
    EXPECT_TRUE(prompter_.texts().first().contains("Kodas negali būti didesnis kaip 32760"));

    fields->departmentText = "32760";
    EXPECT_TRUE(fields->Edit13Exit());
    EXPECT_EQ(fields->departmentName, "Didysis");
    EXPECT_EQ(fields->departmentSubaccount, "9");
    EXPECT_EQ(model->header.PKodas, 32760);
    // The count is still the one message from 32761, so the accepted code added none.
    EXPECT_EQ(prompter_.texts().size(), 1);

    // 0 is no department, as nothing typed is: taken without a word.
    for (const char *none : {"0", " 00 "}) {
        fields->departmentText = QString::fromLatin1(none);
        EXPECT_TRUE(fields->Edit13Exit()) << none;
        EXPECT_EQ(model->header.PKodas, 0) << none;
        EXPECT_TRUE(fields->departmentName.isEmpty()) << none;
    }
    EXPECT_EQ(prompter_.texts().size(), 1);
}

TEST_F(HeaderFieldsTest, DepartmentChangeRecomputesOnlyWithANetTotal) {
    int recomputed = 0;
    // Called once per line, so with the two lines appended below a full recomputation counts 2.
    model->services.recalcLine = [&recomputed](const sales::InvoiceHeader &, LineRow &) {
        ++recomputed;
        return true;
    };
    LineRow a;
    a.Kodas = 10;
    a.Kiekis = 1;
    model->appendLine(a);
    model->appendLine(a);
    // With no net total there is nothing to recompute, yet the previous department must still
    // follow the change.
    model->totals.net = 0;
    fields->departmentText = "4";
    fields->Edit13Exit();
    EXPECT_EQ(recomputed, 0);
    EXPECT_EQ(fields->previousDepartment, 4);

    model->totals.net = 100;
    fields->departmentText = "32760";
    fields->Edit13Exit();
    EXPECT_EQ(recomputed, 2);
    // Remembering the department is what makes the repeated exit below a non-change.
    EXPECT_EQ(fields->previousDepartment, 32760);
    // The same code again recomputes nothing.
    fields->Edit13Exit();
    EXPECT_EQ(recomputed, 2);
}

TEST_F(HeaderFieldsTest, SeriesCompletesTheDocumentNumber) {
    addRow("DokumentNr.db", {{"Serija", "AB"}, {"Numeris", 123}});
    addRow("DokumentNr.db", {{"Serija", "CD"}, {"Numeris", 123456}});
    struct {
        const char *typed, *want;
    } cases[] = {{"AB", "AB00124"}, {"CD", "CD123457"}, {"XY", "XY"}};
    // The first two texts are known series and get their next number; XY is not a series and stays
    // as typed.
    for (const auto &c : cases) {
        fields->documentNumberText = c.typed;
        fields->DokumEditExit();
        EXPECT_EQ(fields->documentNumberText, c.want) << c.typed;
    }
    EXPECT_EQ(fields->series, "CD");  // the last series found
    // The header takes the final text even when no series matched, while the remembered series
    // does not change.
    EXPECT_EQ(model->header.DokumentoNr, "XY");
}

TEST_F(HeaderFieldsTest, OrderLinesMoveEarlierDates) {
    // The order is dated five days after the invoice, so both invoice dates have to move up to it.
    // Its kind 3 and department 4 must arrive in the header edits.
    addContract(2, 7, "2024.03.10", {{"Rusis", 3}, {"Padalinys", 4}});
    addContractLine(2, 7, 1, 10, 2, 5, 10);
    addContractLine(2, 7, 2, 10, 3, 2.5, 7.5);
    fields->orderText = "7";
    fields->Edit32Exit();
    EXPECT_EQ(model->header.FaktD, "2024.03.10");
    EXPECT_EQ(model->header.OData, "2024.03.10");
    EXPECT_EQ(fields->orderKind, "3");
    EXPECT_EQ(fields->departmentText, "4");
    EXPECT_TRUE(fields->agentText.isEmpty());  // no person on the order: no "0" in the edit
    EXPECT_EQ(model->header.TpKodas, 5);
    const QList<LineRow> lines = model->lines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].Pavadinimas, "Varžtas");
    EXPECT_DOUBLE_EQ(lines[1].Suma, 7.5);
    EXPECT_EQ(lines[0].Sutartis, 0);  // only contract lines carry the number
    // The order's department is passed on to its lines, which carry none of their own in the
    // table.
    EXPECT_EQ(lines[0].Pkodas, 4);
    EXPECT_TRUE(model->header.Tekstas.contains("S-7")) << model->header.Tekstas.toStdString();
}

// The opposite case: an order of 2024.03.01 must not pull the invoice back from 2024.03.05.
TEST_F(HeaderFieldsTest, OrderDatedEarlierKeepsTheInvoiceDate) {
    addContract(2, 8, "2024.03.01");
    addContractLine(2, 8, 1, 10, 1, 5, 5);
    fields->orderText = "8";
    fields->Edit32Exit();
    EXPECT_EQ(model->header.FaktD, "2024.03.05");
}

TEST_F(HeaderFieldsTest, ContractLinesAndTheQuestionAboutExistingLines) {
    addContract(0, 9, "2024.01.01");
    // Here 4 x 2.5 would give 10, so a result of 9 shows that the stored sum was used.
    addContractLine(0, 9, 1, 10, 4, 2.5, 9.0, 0);   // Suma kept when no per cent
    // With 5 per cent set the stored 99 is ignored and the sum becomes 2 x 10 = 20.
    addContractLine(0, 9, 2, 10, 2, 10, 99, 5);     // price x quantity with a per cent
    LineRow old;
    old.Kodas = 10;
    model->appendLine(old);

    prompter_.answers.push_back(core::Answer::Cancel);
    // Cancel returns -1, which differs from loading no lines, and leaves the existing line in
    // place.
    EXPECT_EQ(fields->LoadContractLines("9", 0, false), -1);
    EXPECT_EQ(model->lineCount(), 1);

    prompter_.answers.push_back(core::Answer::Yes);
    // Yes replaces the old line with the contract's two, so the count is 2 and not 3.
    EXPECT_EQ(fields->LoadContractLines("9", 0, false), 2);
    QList<LineRow> lines = model->lines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_DOUBLE_EQ(lines[0].Suma, 9.0);
    EXPECT_DOUBLE_EQ(lines[1].Suma, 20.0);
    EXPECT_EQ(lines[0].Sutartis, 9);

    prompter_.answers.push_back(core::Answer::No);
    EXPECT_EQ(fields->LoadContractLines("9", 0, false), 2);
    // No keeps what is there and appends, so the two lines become four.
    EXPECT_EQ(model->lineCount(), 4);
}

TEST_F(HeaderFieldsTest, ContractTextThatIsNotANumberMatchesNothing) {
    addContract(0, 9, "2024.01.01");
    addContractLine(0, 9, 1, 10, 4, 2.5, 10);
    const sales::InvoiceHeader before = model->header;
    // Contract 9 exists, so reading only the leading digit of this text would wrongly load its
    // line.
    fields->contractText = "9x";
    fields->Edit31Exit();
    EXPECT_EQ(model->lineCount(), 0);
    EXPECT_EQ(model->header.TpKodas, before.TpKodas);
    EXPECT_TRUE(prompter_.texts().isEmpty());
    EXPECT_EQ(model->header.Sutartis, 0);
    // A contract without a current version leaves the values as they were.
    model->header.MTerm = "X1";
    fields->contractText = "10";
    fields->Edit31Exit();
    EXPECT_EQ(model->lineCount(), 0);
    // The number is well formed and is kept in the header although no such contract was found.
    EXPECT_EQ(model->header.Sutartis, 10);
    EXPECT_EQ(model->header.TpKodas, before.TpKodas);
    EXPECT_EQ(model->header.MTerm, "X1");
}

TEST_F(HeaderFieldsTest, RentContractTakesTheLastPeriod) {
    addContract(0, 11, "2024.01.01", {{"NuomPlotas", 50.0}});
    // Three monthly runs, of which only the first two are marked paskirstyta. The rows of nuoma2
    // below belong to them by number.
    addRow("nuoma1.db", {{"nr", 1}, {"data", "2024.01"}, {"padalinys", 4}, {"paskirstyta", true}});
    addRow("nuoma1.db", {{"nr", 2}, {"data", "2024.02"}, {"padalinys", 4}, {"paskirstyta", true}});
    addRow("nuoma1.db", {{"nr", 3}, {"data", "2024.03"}, {"padalinys", 4}, {"paskirstyta", false}});
    addRow("nuoma2.db", {{"nr", 1}, {"Tpkodas", 5}, {"PrKodas", 10}, {"kiekis", 50.0}, {"tarifas", 2.0},
                         {"suma", 100.0}, {"sutartis", 11}, {"data", "2024.01"}});
    addRow("nuoma2.db", {{"nr", 2}, {"Tpkodas", 5}, {"PrKodas", 10}, {"kiekis", 50.0}, {"tarifas", 2.2},
                         {"suma", 110.0}, {"sutartis", 11}, {"data", "2024.02"}});
    addRow("nuoma2.db", {{"nr", 3}, {"Tpkodas", 5}, {"PrKodas", 10}, {"kiekis", 50.0}, {"tarifas", 3.0},
                         {"suma", 150.0}, {"sutartis", 11}, {"data", "2024.03"}});
    fields->contractText = "11";
    fields->Edit31Exit();
    const QList<LineRow> lines = model->lines();
    ASSERT_EQ(lines.size(), 1);
    // March is the latest month but not marked, so February counts: 50 x 2.2 = 110. Neither
    // January's 100 nor March's 150 may appear.
    EXPECT_DOUBLE_EQ(lines[0].Suma, 110.0);
    EXPECT_EQ(lines[0].GaliojaIki, "2024.02");
    EXPECT_EQ(lines[0].Sutartis, 11);
}

TEST_F(HeaderFieldsTest, LateInterest) {
    addContract(0, 12, "2024.01.01", {{"tarifas", 0.05}});
    FakeInterest interest;
    interest.interest = 12.5;
    // Connects the fake, which stands in for the part that works out interest.
    fields->lateInterest = &interest;
    fields->buyerText = "5";
    model->header.TpKodas = 5;

    // Without an interest goods code: message 38 and no line.
    fields->contractText = "12";
    fields->Edit31Exit();
    EXPECT_EQ(model->lineCount(), 0);
    ASSERT_FALSE(prompter_.texts().isEmpty());
    EXPECT_TRUE(prompter_.texts().last().contains("delspinigių kodo")) << prompter_.texts().last().toStdString();
    EXPECT_EQ(interest.opened, 1);
    // The tables are closed again even though the missing goods code stopped the line from being
    // added.
    EXPECT_EQ(interest.closed, 1);
    // Buyer 5, contract 12, the contract's own rate of 0.05 and the invoice date are passed on, in
    // that order.
    EXPECT_EQ(interest.asked, "5/12/0.05/2024.03.05");

    interest.code = "77";
    fields->Edit31Exit();
    const QList<LineRow> lines = model->lines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].Kodas, 77);
    EXPECT_DOUBLE_EQ(lines[0].Kiekis, 1);
    // The whole interest becomes the price of a quantity of 1, so price and sum are equal.
    EXPECT_DOUBLE_EQ(lines[0].Kaina, 12.5);
    EXPECT_DOUBLE_EQ(lines[0].Suma, 12.5);
}

TEST_F(HeaderFieldsTest, VatCorrectionMovesOneOfEachRow) {
    // A balanced posting: 121 on the debtor's debit side against 21 of VAT and 100 of sales on the
    // credit side.
    sales::AccountRow v, one, sales;
    v.Saskaita = "2410";
    v.Otipas = "v";
    v.Dsuma = 121;
    one.Saskaita = "4492";
    one.Otipas = "1";
    one.Ksuma = 21;
    sales.Saskaita = "5000";
    sales.Ksuma = 100;
    model->setAccountRows({v, one, sales});
    LineRow a, b;
    a.Kodas = 10;
    // This line carries no VAT and so must not receive any of the correction.
    a.PVMSuma = 0;
    b.Kodas = 10;
    b.PVMSuma = 21;
    model->setLines({a, b});
    model->totals.net = 100;
    model->totals.vat = 21;
    model->totals.baseVat = 21;
    model->totals.vatOnlyAdded = true;

    // One cent more than the calculated 21.00, small enough that it should land on a single row of
    // each sort.
    fields->vatText = "21.01";
    ASSERT_TRUE(fields->vatExit());
    const QList<sales::AccountRow> rows = model->accountRows();
    ASSERT_EQ(rows.size(), 3);
    QMap<QString, double> net;
    // Netting debit against credit for each account makes the check independent of the order of
    // the rows. The cent raises the debtor to 121.01 and VAT to -21.01, so the posting still
    // balances.
    for (const sales::AccountRow &r : rows) net[r.Saskaita] += r.Dsuma - r.Ksuma;
    EXPECT_NEAR(net["2410"], 121.01, 1e-9);
    EXPECT_NEAR(net["4492"], -21.01, 1e-9);
    EXPECT_NEAR(net["5000"], -100, 1e-9);
    const QList<LineRow> lines = model->lines();
    EXPECT_NEAR(lines[0].PVMSuma, 0, 1e-9);
    // The cent goes to the line that already has VAT, keeping the lines' total equal to the
    // corrected 21.01.
    EXPECT_NEAR(lines[1].PVMSuma, 21.01, 1e-9);
    EXPECT_NEAR(model->totals.gross, 121.01, 1e-9);
    EXPECT_TRUE(model->vatCorrected);
}

TEST_F(HeaderFieldsTest, VatCorrectionRefusesText) {
    model->totals.vatOnlyAdded = true;
    fields->vatText = "2x";
    // A text that is no amount is refused as a whole: the 2 is not used, the edit is emptied and
    // one message appears.
    EXPECT_FALSE(fields->vatExit());
    EXPECT_TRUE(fields->vatText.isEmpty());
    ASSERT_EQ(prompter_.texts().size(), 1);
    EXPECT_TRUE(prompter_.texts().first().contains("Klaidinga suma")) << prompter_.texts().first().toStdString();
}

TEST_F(HeaderFieldsTest, SurchargeTextAndConfirmationBox) {
    model->surchargeEdit = "abc";
    // Unlike a valid 5, which is rewritten with two decimals, a bad surcharge is emptied and
    // reported once.
    EXPECT_FALSE(fields->NuolEditExit());
    EXPECT_TRUE(model->surchargeEdit.isEmpty());
    EXPECT_EQ(prompter_.texts().size(), 1);
    model->surchargeEdit = "5";
    EXPECT_TRUE(fields->NuolEditExit());
    EXPECT_EQ(model->surchargeEdit, " 5.00");

    // No lines: the box goes back unticked.
    EXPECT_FALSE(fields->Box1Click(true));
    LineRow a;
    a.Kodas = 10;
    model->appendLine(a);
    // The return value is the state the box should show, so with a line present the tick stays and
    // the header is marked T.
    EXPECT_TRUE(fields->Box1Click(true));
    EXPECT_EQ(model->header.TPoz, "T");
    model->locked = true;
    // On a locked invoice the attempt to untick is answered with true, which puts the tick back.
    EXPECT_TRUE(fields->Box1Click(false));
}

TEST_F(HeaderFieldsTest, KitaAndWaybillPages) {
    addRow("Vairuotojai.db", {{"Kodas", 2}, {"Pavarde", "Vairuotojas"}, {"Transportas", "MAN"}, {"Numeris", "ABC123"}});
    addRow("Akcizai.db", {{"akcizokodas", "A1"}, {"AkcizoTarifas", 1.5}});
    fields->driverText = "2";
    fields->VairuotEditExit();
    EXPECT_EQ(fields->driverName, "Vairuotojas");
    // The car text joins make and number with two spaces.
    EXPECT_EQ(fields->car, "MAN  ABC123");
    fields->driverText = "3";
    fields->VairuotEditExit();
    // An unknown driver has to clear the car, or the previous driver's would stay on the waybill.
    EXPECT_TRUE(fields->car.isEmpty());
    addRow("Vairuotojai.db", {{"Kodas", "A1"}, {"Pavarde", "Raidinis"}, {"Transportas", "DAF"}, {"Numeris", "X1"}});
    // The leading blank is deliberate; the look-up must find A1 without it.
    fields->driverText = " A1";
    fields->VairuotEditExit();
    EXPECT_EQ(fields->driverName, "Raidinis");
    EXPECT_EQ(fields->car, "DAF  X1");

    fields->exciseCodeText = "A1";
    fields->EditAkcizoKodasExit();
    EXPECT_EQ(fields->exciseRateText, "1.50");
    fields->exciseCodeText = "ZZ";
    fields->EditAkcizoKodasExit();
    // An unknown excise code sets the rate to zero instead of leaving the 1.50 of the code before.
    EXPECT_EQ(fields->exciseRateText, "0.00");

    fields->orderKind = "x";
    fields->EditRusisUExit();
    EXPECT_EQ(fields->orderKind, "-999");

    model->numberText = "12a";
    // The waybill takes only a whole number, so 12a counts as 0 and not as 12.
    EXPECT_EQ(fields->waybillInvoiceNumber(), 0);
    model->numberText = "42";
    EXPECT_EQ(fields->waybillInvoiceNumber(), 42);

    model->header.TPav = "UAB Pirkėjas";
    model->header.TpKodas = 5;
    fields->showWaybillPage();
    ASSERT_EQ(fields->carriers.size(), 2);
    // The buyer is offered as the second carrier, by the name in the header and not by a fresh
    // look-up.
    EXPECT_EQ(fields->carriers[1], "UAB Pirkėjas");
    EXPECT_TRUE(fields->loadingPlace.endsWith("2024.03.05"));
}

}  // namespace

namespace {

TEST_F(HeaderFieldsTest, ShownInvoiceLooksUpItsLabels) {
    // Driver codes are texts: one with letters is found.
    addRow("Vairuotojai.db", {{"Kodas", "A1"}, {"Pavarde", "Vairuotojas"}, {"Transportas", "MAN"}, {"Numeris", "ABC123"}});
    addRow("tiekpadal.db", {{"TpKodas", 5}, {"PadalKodas", 1}, {"Pavadinimas", "Filialas"}});
    addInvoice(60, {{"TpKodas", 5}, {"TPav", "UAB Pirkėjas"}, {"PKodas", 4}, {"Agentas", 3},
                    {"Vairuotojas", "A1"}, {"TpPadalinys", 1}});
    model->header.FaktNr = 60;
    // Loads the stored header into the model; the look-ups that follow read their codes from
    // there, so this order matters.
    ASSERT_TRUE(model->ShowInvoice());
    fields->showLookups();
    EXPECT_EQ(fields->buyerText, "5");
    EXPECT_EQ(fields->departmentName, "Sandėlis");
    EXPECT_EQ(fields->agentName, "Petras Petraitis");
    EXPECT_EQ(fields->driverName, "Vairuotojas");
    EXPECT_EQ(fields->buyerDepartmentName, "Filialas");
    EXPECT_TRUE(fields->emailShown);
    // Taken from the stored invoice, so leaving the department edit unchanged is not mistaken for
    // a new department.
    EXPECT_EQ(fields->previousDepartment, 4);
}

TEST_F(HeaderFieldsTest, FirstDateExitOfANewInvoiceCopiesTheDate) {
    // Starts the state in which the first exit from the invoice date also sets the operation date.
    fields->newInvoiceStarted();
    fields->Edit2Exit("2024.03.07");
    EXPECT_EQ(model->header.FaktD, "2024.03.07");
    EXPECT_EQ(model->header.OData, "2024.03.07");
    // Short dates are completed.
    fields->Edit9Exit("240306");
    // The six digits are read as year, month and day, with the century added: 24 03 06.
    EXPECT_EQ(model->header.OData, "2024.03.06");
    // Later exits without typing keep the operation date.
    model->header.OData = "2024.03.01";
    // The copy was used up by the first exit, so an operation date set since then is not
    // overwritten.
    fields->Edit2Exit("2024.03.08");
    EXPECT_EQ(model->header.OData, "2024.03.01");
}

TEST_F(HeaderFieldsTest, BaseCurrencyToggle) {
    model->header.VKodas = 2;
    // Two base units for one of the currency: the net 100 becomes 200, and with the base VAT of 42
    // the total is 242.
    model->header.Vkursas = 2;
    model->header.Vkiekis = 1;
    model->currencySign = "USD";
    model->totals.net = 100;
    model->totals.vat = 21;
    model->totals.baseVat = 42;
    const QString caption = fields->ValLtClick();
    EXPECT_TRUE(fields->baseShown);
    // The caption offers the way back, so while base amounts are shown it names the invoice
    // currency.
    EXPECT_EQ(caption, "Perskaičiuoti į USD");
    EXPECT_EQ(fields->isVisoText.trimmed(), "200.00");
    EXPECT_EQ(fields->vatTotalText.trimmed(), "42.00");
    EXPECT_EQ(fields->bendraSumaText.trimmed(), "242.00");
    // Amounts are padded to 12 characters, which is why the other checks trim them first.
    EXPECT_EQ(fields->isVisoText.size(), 12);
    fields->ValLtClick();
    EXPECT_FALSE(fields->baseShown);
    EXPECT_EQ(fields->isVisoText.trimmed(), "100.00");
}

TEST_F(HeaderFieldsTest, ResponsiblePersonAndDebtDepartmentExits) {
    int totalsRuns = 0;
    // Counts the runs of the totals hook; the generic parameter pack accepts whatever arguments
    // the hook is called with.
    model->services.recalcTotals = [&totalsRuns](auto &&...) { ++totalsRuns; };
    fields->responsibleText = "3";
    fields->responsibleExit();
    EXPECT_EQ(model->header.MatAts, 3);
    EXPECT_EQ(fields->responsibleName, "Petras Petraitis");
    EXPECT_EQ(fields->departmentAccountText, "2440");
    EXPECT_EQ(totalsRuns, 0);  // no lines yet

    LineRow a;
    a.Kodas = 10;
    a.Kiekis = 1;
    model->appendLine(a);
    fields->responsibleText = "9";
    fields->responsibleExit();
    // Person 9 does not exist, so the header goes to 0 and the name and account of person 3 must
    // disappear with it.
    EXPECT_EQ(model->header.MatAts, 0);
    EXPECT_TRUE(fields->responsibleName.isEmpty());
    EXPECT_TRUE(fields->departmentAccountText.isEmpty());
    ASSERT_EQ(prompter_.texts().size(), 1);
    EXPECT_TRUE(prompter_.texts().first().contains("9"));
    // With a line on the invoice the totals run even for a refused person, since the debtor's
    // account may have changed.
    EXPECT_EQ(totalsRuns, 1);

    // The debt department recomputes only for a budget institution.
    const struct {
        bool budget;
        const char *typed;
        int kept;
        int runs;
    } cases[] = {{false, "4", 4, 0}, {true, "4", 4, 1}, {true, "x", 0, 1}, {true, "", 0, 1}};
    for (const auto &c : cases) {
        // Counted afresh in each round, so runs is the number for a single exit. Bad and empty
        // texts both store 0, and they also recompute in a budget institution.
        totalsRuns = 0;
        fields->budgetInstitution = c.budget;
        fields->debtDepartmentText = c.typed;
        fields->debtDepartmentExit();
        EXPECT_EQ(model->header.SkolPkodas, c.kept) << c.typed;
        EXPECT_EQ(totalsRuns, c.runs) << c.budget << c.typed;
    }

    // A posted invoice takes neither.
    model->posted = true;
    totalsRuns = 0;
    fields->debtDepartmentText = "4";
    fields->debtDepartmentExit();
    fields->responsibleText = "3";
    fields->responsibleExit();
    // Both values were 0 before posting, so finding 0 shows that the typed 4 and 3 were ignored.
    EXPECT_EQ(model->header.SkolPkodas, 0);
    EXPECT_EQ(model->header.MatAts, 0);
    EXPECT_EQ(totalsRuns, 0);
}

TEST_F(HeaderFieldsTest, TheResponsiblePersonsAccountBecomesTheDebtor) {
    // Account 2440 of person 3 must exist in the chart of accounts table for this test.
    addRow("SASK.DB", {{"BSASK", "2440"}});
    // The program's own services are used here instead of counters, because the account rows have
    // to be really built.
    model->services = sales::ProgramInvoiceServices(*model);
    LineRow a;
    a.Kodas = 10;
    a.Kiekis = 1;
    a.Kaina = 10;
    a.Suma = 10;
    model->appendLine(a);
    // Finds the account on the row of type v, or the word none, which the check below uses to make
    // sure such a row exists at all.
    const auto debtor = [&] {
        for (const sales::AccountRow &r : model->accountRows())
            if (r.Otipas == "v") return r.Saskaita.trimmed();
        return QStringLiteral("none");
    };
    model->RecalcTotals();
    const QString before = debtor();
    ASSERT_NE(before, "none");
    // The default debtor must differ from 2440, otherwise the change tested next could not be
    // seen.
    EXPECT_NE(before, "2440");
    fields->responsibleText = "3";
    fields->responsibleExit();
    EXPECT_EQ(debtor(), "2440");
    // Emptied, the debtor is chosen again.
    fields->responsibleText = "";
    fields->responsibleExit();
    EXPECT_EQ(debtor(), before);
}

TEST_F(HeaderFieldsTest, ABudgetInstitutionsDebtDepartmentCarriesTheDebtorLine) {
    // The flag is set here for the company as well as on the fields further down, since the
    // services are not handed the fields object.
    core::companySettings().budgetInstitution = true;
    model->services = sales::ProgramInvoiceServices(*model);
    LineRow a;
    a.Kodas = 10;
    a.Kiekis = 1;
    a.Kaina = 10;
    a.Suma = 10;
    a.Pkodas = 32760;  // the line's department, replaced by the debt department
    model->appendLine(a);
    // Reads the department of the debtor row; -1 means there is no such row and can match none of
    // the expected codes.
    const auto debtorDepartment = [&] {
        for (const sales::AccountRow &r : model->accountRows())
            if (r.Otipas == "v") return r.Pkodas;
        return -1;
    };
    fields->budgetInstitution = true;
    const struct {
        const char *typed;
        int department;  // of the debtor line
    } cases[] = {{"4", 4}, {"77", 32760}, {"", 32760}};  // 77: no such department
    // Department 4 exists and takes over the debtor row. The unknown 77 and the empty text both
    // fall back to 32760 from the goods line, so the earlier 4 must not linger.
    for (const auto &c : cases) {
        fields->debtDepartmentText = c.typed;
        fields->debtDepartmentExit();
        EXPECT_EQ(debtorDepartment(), c.department) << c.typed;
    }
}

TEST_F(HeaderFieldsTest, ShownInvoiceShowsItsPersonDebtDepartmentAndRate) {
    addInvoice(61, {{"TpKodas", 6}, {"MatAts", 3}, {"SkolPkodas", 4}, {"VKodas", 2}, {"Vkursas", 3.4528}});
    // Left-overs of a previously shown invoice, planted to see whether showing another one clears
    // them.
    fields->buyerEmail = "old@b.lt";
    fields->emailShown = true;
    fields->cargo1 = "Senas krovinys";
    model->header.FaktNr = 61;
    ASSERT_TRUE(model->ShowInvoice());
    fields->showLookups();
    EXPECT_EQ(fields->responsibleText, "3");
    EXPECT_EQ(fields->responsibleName, "Petras Petraitis");
    EXPECT_EQ(fields->debtDepartmentText, "4");
    // The rate is written with twelve decimals, so nothing of a stored rate such as 3.4528 is lost
    // in the edit.
    EXPECT_EQ(fields->rateText(), "3.452800000000");
    // The other buyer has no address; the cargo of the last invoice goes.
    EXPECT_FALSE(fields->emailShown);
    EXPECT_TRUE(fields->buyerEmail.isEmpty());
    EXPECT_TRUE(fields->cargo1.isEmpty());
}

}  // namespace
