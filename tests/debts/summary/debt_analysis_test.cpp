// The debt analysis: definitions kept with their columns (codes, column
// numbering, the record rules, copy and delete) and the calculation of
// balance and payment columns per invoice, with the group's advances, in
// the short and detailed forms; the worked example and the edge cases.
#include "debts/debts_fixture.h"

#include "core/text_helpers.h"
#include "debts/analysis/analysis_container.h"
#include "debts/analysis/analysis_definitions.h"
#include "debts/analysis/debt_analysis.h"
#include "platform/db/query.h"
#include "support/query_plan_check.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

namespace {

using debts::AnalysisColumn;
using debts::AnalysisDefinition;
using debts::DebtAnalysisParams;
using debts::DebtAnalysisRow;
using Value = std::optional<double>;

// Text that does not parse as a date gives an invalid QDate, which the columns carry as a date
// that is not set.
QDate d(const char *text) { return QDate::fromString(QString::fromLatin1(text), QStringLiteral("yyyy.MM.dd")); }

// The balance date is exclusive: documents dated on it are not counted, as EdgeCases shows. The
// last two arguments limit the invoice dates and stay unset unless given.
AnalysisColumn balance(const char *title, const char *at, const char *from = "", const char *to = "") {
    AnalysisColumn c;
    c.Pavadinimas = QString::fromUtf8(title);
    c.Tipas = debts::AnalysisBalance;
    c.LikucioData = d(at);
    c.FakturosNuo = d(from);
    c.FakturosIki = d(to);
    return c;
}

// The end date is inclusive: in EdgeCases a period ending 2024.07.15 takes in the payment made
// that day. Advances do not count as payments here.
AnalysisColumn paid(const char *title, const char *from, const char *to) {
    AnalysisColumn c;
    c.Pavadinimas = QString::fromUtf8(title);
    c.Tipas = debts::AnalysisPayments;
    c.MokejimaiNuo = d(from);
    c.MokejimaiIki = d(to);
    return c;
}

// The letters stand for the first and second columns of the definition. In the worked example A-B
// would be 170.00 - 50.00 = 120.00, while the tests expect the column to hold 0.00.
AnalysisColumn formula(const char *title) {
    AnalysisColumn c;
    c.Pavadinimas = QString::fromUtf8(title);
    c.Tipas = debts::AnalysisFormula;
    c.Formule = QStringLiteral("A-B");
    return c;
}

// Optionals let one comparison tell a value that was never stored, written {}, from a stored 0.00.
std::vector<Value> values(std::initializer_list<Value> v) { return std::vector<Value>(v); }

// Clients 5 and 6 share category 2, so grouping by category merges them while grouping by client
// keeps them apart. The names of the category and of account 4430 are added because the group rows
// show them.
class DebtAnalysisTest : public debtstest::DebtsFixture {
protected:
    void SetUp() override {
        DebtsFixture::SetUp();
        client(5, QStringLiteral("UAB Penki"), 1, {{"PTKat", 2}});
        client(6, QStringLiteral("UAB Šeši"), 1, {{"PTKat", 2}});
        add("pirktiekkat.db", {{"Kodas", 2}, {"Pavadinimas", "Tiekėjai"}});
        add("SASK.DB", {{"BSASK", "4430"}, {"SAPAV", "Skolos tiekėjams"}});
    }
    // A definition of the columns under the code; its ID.
    int define(int code, QList<AnalysisColumn> columns, const char *name = "Analizė") {
        AnalysisDefinition def;
        def.Kodas = code;
        def.Pavadinimas = QString::fromUtf8(name);
        // The number is taken before the column is appended, so numbering starts at 1. The list is
        // passed by value, and the caller's columns keep their own numbers.
        for (AnalysisColumn &c : columns) c.EilNr = int(def.columns.size()) + 1, def.columns << c;
        const debts::AnalysisSaveResult r = debts::SaveAnalysisDefinition(dataFolder(), def);
        // An ASSERT_ macro cannot be used in a function that returns a value, so a refused save is
        // only recorded here and the test goes on. The save fills in def.ID, which is what the
        // caller gets back.
        EXPECT_TRUE(r.saved) << r.message.toStdString();
        return def.ID;
    }
    // The line names the entry, which makes the sum lower that invoice's balance and count in the
    // payment columns.
    void pay(int number, const char *date, int entry, double suma, int client = 5) {
        settling("mok1.db", "mok2.db", number, QString::fromLatin1(date), client, {{"Suma", suma}},
                 {{"FaktNr", entry}, {"Suma", suma}, {"Bsask", "4430"}});
    }
    // The header is marked with Avans and the line names no entry, so the sum belongs to the
    // client and not to an invoice. It lowers the balance of the client's group and gets a row of
    // its own in the detailed form.
    void advance(int number, const char *date, double suma, int client = 5) {
        settling("mok1.db", "mok2.db", number, QString::fromLatin1(date), client, {{"Suma", suma}, {"Avans", 1}},
                 {{"Suma", suma}, {"Bsask", "4430"}});
    }
    // The worked example's documents of client 5.
    void example() {
        purchase(1, "2024.06.10", 300.00, "4430", 5);
        pay(1, "2024.06.20", 1, 100.00);
        pay(2, "2024.07.15", 1, 50.00);
        purchase(2, "2024.07.05", 80.00, "4430", 5);
        advance(3, "2024.06.25", 30.00);
    }
    QList<AnalysisColumn> exampleColumns() {
        return {balance("Likutis", "2024.07.01"), paid("Mokėjimai", "2024.07.01", "2024.07.31"), formula("Formulė")};
    }
    // The defaults are the purchase side, grouping by client, and definition code 1, which is why
    // the calculation tests save their definition under code 1.
    DebtAnalysisParams params(int code = 1, bool detailed = false) const {
        DebtAnalysisParams p;
        p.dataFolder = dataFolder();
        p.grouping = QStringLiteral("Klientas");
        p.definitionCode = code;
        p.detailed = detailed;
        return p;
    }
    static std::vector<DebtAnalysisRow> run(const DebtAnalysisParams &p) {
        debts::DebtAnalysis a(p);
        a.run();
        return a.rows();
    }
    int count(const char *table) { return testsupport::RowCount(dataFolder(), QString::fromLatin1(table)); }
};

// ---------------------------------------------------------------- calculation

TEST_F(DebtAnalysisTest, TheWorkedExampleShort) {
    example();
    define(1, exampleColumns());
    const std::vector<DebtAnalysisRow> rows = run(params());
    // The rows are the group (Tipas 1), an empty row (0) and the report's total (4). The total
    // comes because client 5 has two invoices, even though the July one adds nothing to the
    // columns.
    ASSERT_EQ(rows.size(), 3u);
    // A: 300.00 - 100.00 paid before 1 July - the advance of 30.00 (the
    // July invoice is not before the balance date); B: 50.00 paid in July;
    // the formula column is never computed.
    EXPECT_EQ(rows[0].Kodas, "5");
    EXPECT_EQ(rows[0].Pavadinimas, "UAB Penki");
    EXPECT_EQ(rows[0].Tipas, 1);
    EXPECT_EQ(rows[0].values, values({170.00, 50.00, 0.00}));
    EXPECT_EQ(rows[1].Tipas, 0);
    EXPECT_EQ(rows[1].values, values({{}, {}, {}}));
    EXPECT_EQ(rows[2].Pavadinimas, "IŠ VISO:");
    EXPECT_EQ(rows[2].Tipas, 4);
    EXPECT_EQ(rows[2].values, values({170.00, 50.00, 0.00}));
}

TEST_F(DebtAnalysisTest, TheWorkedExampleDetailed) {
    example();
    define(1, exampleColumns());
    const std::vector<DebtAnalysisRow> rows = run(params(1, true));
    // The six rows are the group, invoice 1, the advance, the group's total (Tipas 3), the empty
    // row and the report's total. Invoice 1 has 300.00 - 100.00 = 200.00, and with the advance of
    // -30.00 the group comes to 170.00.
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0].Kodas, "5");
    EXPECT_EQ(rows[0].Tipas, 1);
    EXPECT_EQ(rows[0].values, values({{}, {}, {}}));  // the group row carries no values
    EXPECT_EQ(rows[1].Pavadinimas, "2024.06.10  1");
    EXPECT_EQ(rows[1].values, values({200.00, 50.00, 0.00}));
    // The July invoice has nothing in either column: no row of its own.
    EXPECT_EQ(rows[2].Pavadinimas, "2024.06.25  3");
    EXPECT_EQ(rows[2].values, values({-30.00, 0.00, 0.00}));
    EXPECT_EQ(rows[3].Tipas, 3);
    EXPECT_EQ(rows[3].values, values({170.00, 50.00, 0.00}));
    EXPECT_EQ(rows[4].Tipas, 0);
    EXPECT_EQ(rows[5].values, values({170.00, 50.00, 0.00}));
}

TEST_F(DebtAnalysisTest, FiltersNarrowTheAdvancesToo) {
    example();
    purchase(3, "2024.06.01", 40.00, "4430", 6);
    advance(4, "2024.06.02", 15.00, 6);
    define(1, exampleColumns());
    DebtAnalysisParams p = params();
    p.grouping = QStringLiteral("Klientų kategorija");
    // Both clients in category 2: the advances of both lower the balance.
    std::vector<DebtAnalysisRow> rows = run(p);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0].Kodas, "2");
    EXPECT_EQ(rows[0].Pavadinimas, "Tiekėjai");
    // Client 6 adds 40.00 - 15.00 = 25.00, so the category has 195.00 in the balance column.
    EXPECT_EQ(rows[0].values, values({170.00 + 25.00, 50.00, 0.00}));
    // Client 5 only: client 6's advance is not subtracted.
    p.clients = QStringLiteral(" 5 ");
    rows = run(p);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0].values, values({170.00, 50.00, 0.00}));
    // By debt account, with the account's name.
    p.grouping = QStringLiteral("Skolos sąskaita");
    rows = run(p);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0].Kodas, "4430");
    EXPECT_EQ(rows[0].Pavadinimas, "Skolos tiekėjams");
    EXPECT_EQ(rows[0].values, values({170.00, 50.00, 0.00}));
}

TEST_F(DebtAnalysisTest, EdgeCases) {
    // Without a balance date the payments are not subtracted but the advance is: 300.00 + 80.00 -
    // 30.00 = 350.00. At 2024.06.20 neither the payment of that day nor the later advance counts,
    // which leaves 300.00. With invoices limited to July only the 80.00 remains, and the June
    // advance is not subtracted from it.
    struct Case {
        const char *what;
        AnalysisColumn column;
        double expected;
    } cases[] = {
        {"no balance date: the whole amount, nothing subtracted", balance("A", ""), 300.00 + 80.00 - 30.00},
        {"an invoice on the balance date is left out", balance("A", "2024.07.05"), 300.00 - 100.00 - 30.00},
        {"a payment on the balance date is not subtracted", balance("A", "2024.06.20"), 300.00},
        {"invoice dates limit the balance", balance("A", "2024.08.01", "2024.07.01", "2024.07.31"), 80.00 - 0.00},
        {"an advance before the balance date only", balance("A", "2024.06.25"), 300.00 - 100.00},
        {"payments within the period", paid("B", "2024.06.01", "2024.07.15"), 150.00},
        {"payments after the period", paid("B", "2024.07.16", ""), 0.00},
    };
    // The documents are written once for all the cases; only the definition changes between them.
    example();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const int id = define(1, {c.column});
        const std::vector<DebtAnalysisRow> rows = run(params());
        // Code 1 is used again by the next case, and a save under a taken code is refused, so the
        // definition has to go first. The rows are already a copy and stay valid.
        debts::DeleteAnalysisDefinition(dataFolder(), id);
        if (c.expected == 0.0) {  // no group row; the total row of the two invoices
            ASSERT_EQ(rows.size(), 2u);
            EXPECT_EQ(rows.back().values, values({0.00}));
            continue;
        }
        ASSERT_EQ(rows.size(), 3u);
        EXPECT_EQ(rows.front().values, values({c.expected}));
        EXPECT_EQ(rows.back().values, values({c.expected}));
    }
}

TEST_F(DebtAnalysisTest, TinyPaymentsOneInvoiceAndZeroGroups) {
    purchase(1, "2024.06.10", 10.00, "4430", 5);
    // If this payment counted, the balance would be 9.995 instead of 10.00. With a single invoice
    // neither the empty row nor the total row follows the group.
    pay(1, "2024.06.11", 1, 0.005);
    define(1, {balance("A", "2024.07.01")});
    // A payment of 0.005 counts as nothing; one invoice: no total row.
    std::vector<DebtAnalysisRow> rows = run(params());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].values, values({10.00}));
    // A group whose balance is nothing: left out of the short form, kept
    // (group row and total row) in the detailed one.
    pay(2, "2024.06.12", 1, 9.995);
    rows = run(params());
    EXPECT_TRUE(rows.empty()) << rows.size();
    rows = run(params(1, true));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Tipas, 1);
    EXPECT_EQ(rows[1].Tipas, 3);
    ASSERT_TRUE(rows[1].values[0]);  // stored, though within a cent of nothing
    // The comparison needs a tolerance because 9.995 has no exact binary form, so the difference
    // is not exactly 0.005.
    EXPECT_NEAR(*rows[1].values[0], 0.005, 1e-9);
}

TEST_F(DebtAnalysisTest, AdvancesOnlyOfClientsWithInvoicesAndUnconfirmedLeftOut) {
    purchase(1, "2024.06.10", 10.00, "4430", 5);
    // A null TPoz keeps the invoice out altogether. If it counted, the balance would be 109.00,
    // and a second invoice would also bring the empty row and the total row.
    purchase(2, "2024.06.10", 99.00, "4430", 5, {{"TPoz", QVariant()}});
    advance(3, "2024.06.01", 7.00, 6);  // client 6 has no invoice
    define(1, {balance("A", "")});
    const std::vector<DebtAnalysisRow> rows = run(params());
    // The single row also shows that client 6 gets no group of its own with -7.00 from the
    // advance.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Kodas, "5");
    EXPECT_EQ(rows[0].values, values({10.00}));
}

TEST_F(DebtAnalysisTest, TheFirst25ColumnsOnly) {
    purchase(1, "2024.06.10", 10.00, "4430", 5);
    QList<AnalysisColumn> many;
    // A definition may hold 26 columns, so this one is saved in full, and the limit of 25 comes
    // from the calculation. The columns and the values of a row are cut alike, so an index into
    // one fits the other.
    for (int i = 0; i < 26; ++i) many << balance("X", "");
    define(1, many);
    debts::DebtAnalysis a(params());
    a.run();
    EXPECT_EQ(a.columns().size(), 25);
    ASSERT_EQ(a.rows().size(), 1u);
    EXPECT_EQ(a.rows()[0].values.size(), 25u);
}

TEST_F(DebtAnalysisTest, SalesSide) {
    sale(1, "2024.06.10", 121.00, "2410", 5);
    receipt(1, "2024.06.15", 1, "2024.06.10", 21.00, "2410", 5);
    // This advance has no account on its line, unlike those of the advance() helper, and is still
    // subtracted: 121.00 - 21.00 - 20.00 = 80.00. The payment column has no dates and takes every
    // receipt for the invoice, 21.00, but not the advance.
    settling("ipl1.db", "ipl2.db", 2, "2024.06.01", 5, {{"Suma", 20.00}, {"Avans", 1}}, {{"Suma", 20.00}});
    define(1, {balance("A", "2024.07.01"), paid("B", "", "")});
    DebtAnalysisParams p = params();
    p.sales = true;
    const std::vector<DebtAnalysisRow> rows = run(p);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].values, values({80.00, 21.00}));
}

TEST_F(DebtAnalysisTest, StatementsOnTheKeyColumns) {
    example();
    define(1, exampleColumns());
    // The check starts after the documents and the definition are written. Three groupings on two
    // sides make six runs, each in the detailed form with both filters set, so at least 18
    // statements means three a run on average.
    testsupport::QueryPlanCheck plans(dataFolder(), {"pirknyg1", "pard1"});
    for (const char *grouping : {"Klientas", "Klientų kategorija", "Skolos sąskaita"})
        for (bool sales : {false, true}) {
            DebtAnalysisParams p = params(1, true);
            p.grouping = QString::fromUtf8(grouping);
            p.sales = sales;
            p.clients = QStringLiteral("1-9");
            p.accounts = QStringLiteral("4430");
            run(p);
        }
    EXPECT_GE(plans.statements(), 18);
    EXPECT_THAT(plans.violations(), testing::IsEmpty());
}

TEST_F(DebtAnalysisTest, ValueListsAreBound) {
    example();
    define(1, exampleColumns());
    // Each text has to be taken as a plain value that matches no account. Placed in the statement
    // itself, the quoted one would turn the condition true for every invoice. No rows are left at
    // all, not even a total.
    for (const char *bad : {"5' OR '1'='1", "%", "5-3", "x"}) {
        DebtAnalysisParams p = params();
        p.accounts = QString::fromLatin1(bad);
        EXPECT_TRUE(run(p).empty()) << bad;
    }
}

// The printed form: titles in 30.., the labels in 70-75, a row per report
// line with the values in 100.. ("0.00"), a value never stored left empty.
TEST_F(DebtAnalysisTest, ContainerOfTypeTwenty) {
    example();
    define(1, exampleColumns(), "Birželio analizė");
    debts::DebtAnalysis a(params(1, true));
    a.run();
    debts::AnalysisPrintSource source;
    // The titles come from the analysis and not from the saved definition, so they line up with
    // the values of its rows even when columns are cut off.
    for (const AnalysisColumn &c : a.columns()) source.titles << c.Pavadinimas;
    source.definitionName = QStringLiteral("Birželio analizė");
    source.documents = QStringLiteral("Pirkimo");
    source.account = QStringLiteral("''");
    source.rows = a.rows();
    debts::TSkolAnalizContainer c;
    c.prepare(1, &source);
    // Titles fill the slots from 30 in column order, so three columns use 30 to 32 and slot 33
    // stays empty.
    EXPECT_EQ(c.slot(30), "Likutis");
    EXPECT_EQ(c.slot(32), "Formulė");
    EXPECT_EQ(c.slot(33), "");
    EXPECT_EQ(c.slot(70), "Birželio analizė");
    EXPECT_EQ(c.slot(71), "Pirkimo");
    EXPECT_EQ(c.slot(72), "''");
    ASSERT_EQ(c.rows().count(), 6);
    // Field 26 of a printed row holds the code and field 15 the name. Values start at field 100,
    // where a stored zero prints as "0.00" and an unset value as empty text.
    EXPECT_EQ(c.rows().at(0).GetValue(26), "5");
    EXPECT_EQ(c.rows().at(0).GetValue(15), "UAB Penki");
    EXPECT_EQ(c.rows().at(0).GetValue(100), "");  // the group row has no values
    const printforms::TEilute &doc = c.rows().at(1);
    EXPECT_EQ(doc.GetValue(15), "2024.06.10  1");
    EXPECT_EQ((QStringList{doc.GetValue(100), doc.GetValue(101), doc.GetValue(102)}),
              (QStringList{"200.00", "50.00", "0.00"}));
    EXPECT_EQ(c.rows().at(4).GetValue(102), "");  // the empty row
    EXPECT_EQ(c.rows().at(5).GetValue(15), "IŠ VISO:");
    EXPECT_EQ(c.rows().at(5).GetValue(100), "170.00");
}

// ---------------------------------------------------------------- definitions

TEST_F(DebtAnalysisTest, NextCodeAndColumnNumbering) {
    // With no definitions the first code is 1. Afterwards it is the highest code plus one and gaps
    // are not filled: 3 and 7 give 8, not 4.
    EXPECT_EQ(debts::NextAnalysisCode(dataFolder()), 1);
    define(3, {balance("A", "")});
    define(7, {balance("A", "")});
    EXPECT_EQ(debts::NextAnalysisCode(dataFolder()), 8);

    AnalysisDefinition def;
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(debts::AddAnalysisColumn(def));
    def.columns[0].Pavadinimas = "A";
    def.columns[1].Pavadinimas = "B";
    def.columns[2].Pavadinimas = "C";
    // The argument is a position counted from 0, so this removes B. C moves from number 3 to 2,
    // and its letter, which follows the number, becomes B.
    debts::RemoveAnalysisColumn(def, 1);
    ASSERT_EQ(def.columns.size(), 2);
    EXPECT_EQ(def.columns[1].Pavadinimas, "C");
    EXPECT_EQ(def.columns[1].EilNr, 2);
    EXPECT_EQ(debts::AnalysisColumnLetter(def.columns[1].EilNr), "B");
    while (def.columns.size() < debts::kAnalysisMaxColumns) ASSERT_TRUE(debts::AddAnalysisColumn(def));
    EXPECT_EQ(def.columns.last().EilNr, 26);
    EXPECT_EQ(debts::AnalysisColumnLetter(26), "Z");
    // The letters end at Z, so a 27th column is refused and the list stays as it was.
    EXPECT_FALSE(debts::AddAnalysisColumn(def));
    EXPECT_EQ(def.columns.size(), 26);
}

TEST_F(DebtAnalysisTest, RefusedSavesWriteNothing) {
    const int id = define(3, {balance("A", "")}, "Pirma");
    AnalysisColumn badType = balance("A", "");
    badType.Tipas = 4;
    AnalysisColumn badInvoices = balance("A", "", "2024.02.01", "2024.01.31");
    AnalysisColumn badPayments = paid("A", "2024.02.01", "2024.01.31");
    struct Case {
        int code;
        AnalysisColumn column;
        const char *message;
    } cases[] = {
        {0, balance("A", ""), "Įveskite kodą"},
        {3, balance("A", ""), "Nepavyko išsaugoti. Toku kodu apibrežimas jau yra."},
        {4, badType, "\"Tipas\" gali įgyti reikšmes: 1,2,3."},
        {4, badInvoices, "Data \"Faktūros nuo\" turi būti  mažesnė arba lygi datai \"Faktūros iki\"."},
        {4, badPayments, "Data \"Mokėjimai nuo\" turi būti  mažesnė arba lygi datai \"Mokėjimai iki\"."},
    };
    // Each case starts from a new definition with ID 0. After the refusal the ID must still be 0,
    // and each table must hold only the one record of definition 3, so neither the header nor the
    // columns were written.
    for (const Case &c : cases) {
        AnalysisDefinition def;
        def.Kodas = c.code;
        def.columns << c.column << c.column;
        const debts::AnalysisSaveResult r = debts::SaveAnalysisDefinition(dataFolder(), def);
        EXPECT_FALSE(r.saved);
        EXPECT_EQ(r.message, QString::fromUtf8(c.message));
        EXPECT_EQ(def.ID, 0);
        EXPECT_EQ(count("SkolAnaliz1.db"), 1);
        EXPECT_EQ(count("SkolAnaliz2.db"), 1);
    }
    // An existing definition given a taken code keeps its own rows.
    define(5, {balance("A", ""), balance("B", "")}, "Antra");
    std::optional<AnalysisDefinition> second = debts::LoadAnalysisDefinition(dataFolder(), 5);
    ASSERT_TRUE(second);
    // The change also drops a column, so a save that wrote the columns before it checked the code
    // would leave one here instead of two.
    second->Kodas = 3;
    second->columns.removeLast();
    EXPECT_FALSE(debts::SaveAnalysisDefinition(dataFolder(), *second).saved);
    EXPECT_EQ(debts::LoadAnalysisDefinition(dataFolder(), 5)->columns.size(), 2);
    EXPECT_EQ(debts::LoadAnalysisDefinition(dataFolder(), 3)->ID, id);
}

TEST_F(DebtAnalysisTest, EditCopyAndDelete) {
    const int id = define(3, {balance("A", "2024.07.01"), paid("B", "2024.07.01", "2024.07.31")}, "Pirma");
    std::optional<AnalysisDefinition> def = debts::LoadAnalysisDefinition(dataFolder(), 3);
    ASSERT_TRUE(def);
    EXPECT_EQ(def->ID, id);
    EXPECT_EQ(def->Pavadinimas, "Pirma");
    ASSERT_EQ(def->columns.size(), 2);
    EXPECT_EQ(def->columns[1].MokejimaiIki, d("2024.07.31"));
    // Edited: a column fewer, renamed.
    def->Pavadinimas = QStringLiteral("Pakeista");
    // Position 0 is the balance column, so the payments column is left and must be saved as number
    // 1. The ID stays the same because the save replaces the existing definition and does not add
    // another.
    debts::RemoveAnalysisColumn(*def, 0);
    ASSERT_TRUE(debts::SaveAnalysisDefinition(dataFolder(), *def).saved);
    EXPECT_EQ(def->ID, id);
    def = debts::LoadAnalysisDefinition(dataFolder(), 3);
    ASSERT_EQ(def->columns.size(), 1);
    EXPECT_EQ(def->columns[0].EilNr, 1);
    EXPECT_EQ(def->columns[0].Tipas, debts::AnalysisPayments);
    EXPECT_EQ(def->Pavadinimas, "Pakeista");
    // The copy: the next code, a new ID, the same columns.
    const std::optional<AnalysisDefinition> copy = debts::CopyAnalysisDefinition(dataFolder(), 3);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->Kodas, 4);
    std::optional<AnalysisDefinition> copied = debts::LoadAnalysisDefinitionById(dataFolder(), copy->ID);
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->Kodas, 4);
    EXPECT_NE(copied->ID, id);
    ASSERT_EQ(copied->columns.size(), 1);
    EXPECT_EQ(copied->columns[0].MokejimaiNuo, d("2024.07.01"));
    EXPECT_EQ(debts::AnalysisDefinitionList(dataFolder()).size(), 2);
    // Deleted with its columns; the copy stays.
    debts::DeleteAnalysisDefinition(dataFolder(), id);
    EXPECT_FALSE(debts::LoadAnalysisDefinition(dataFolder(), 3));
    EXPECT_EQ(count("SkolAnaliz2.db"), 1);
    ASSERT_EQ(debts::AnalysisDefinitionList(dataFolder()).size(), 1);
    EXPECT_EQ(debts::AnalysisDefinitionList(dataFolder())[0].Kodas, 4);
}

}  // namespace
