// The payment and receipt forecast: the worked example, the terms and the
// clients left out, groupings with their totals in both forms, and the
// statement's plan.
#include "debts/journals/payment_forecast.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "debts/debts_fixture.h"
#include "debts/journals/forecast_container.h"
#include "support/hostile_texts.h"
#include "support/query_plan_check.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

using debts::ForecastRow;
using debts::PaymentForecastParams;
using debts::PaymentForecastResult;

QString forecastText(const ForecastRow &r) {
    const auto a = [](const std::optional<double> &v) {
        return v ? QString::number(*v, 'f', 2) : QString();
    };
    return QStringList{
        r.Adata, r.Faktnr.trimmed(), r.Klientas ? QString::number(*r.Klientas) : QString(),
        r.Pavad, a(r.Suma1),         a(r.Suma2)}
        .join(QLatin1Char('|'));
}

class PaymentForecastTest : public debtstest::DebtsFixture {
protected:
    void SetUp() override {
        DebtsFixture::SetUp();
        add("Mter.db", {{"Kodas", "10"}, {"Tipas", "N"}, {"Dienos", 10}});
        add("Mter.db", {{"Kodas", "G0"}, {"Tipas", "G"}, {"Dienos", 0}});
        client(102, QStringLiteral("UAB Antras"), 1, {{"PTKat", 3}});
        client(110, QStringLiteral("Neįtraukiamas"), 10);
        add("pirktiekkat.db", {{"Kodas", 3}, {"Pavadinimas", "Didmena"}});
    }
    // A confirmed sales invoice with its client's name.
    void inv(int number, const QString &date, double sum, int client,
             const debtstest::FieldValues &more = {}) {
        sale(number, date, sum, "2410", client,
             debtstest::FieldValues{{"TPav", client == 101   ? "UAB Pirkėjas"
                                             : client == 102 ? "UAB Antras"
                                                             : "Kitas"}} +
                 more);
    }
    PaymentForecastParams params() const {
        PaymentForecastParams p;
        p.dataFolder = dataFolder();
        p.untilDate = QStringLiteral("2024.06.30");
        return p;
    }
    static QStringList run(const PaymentForecastParams &p, PaymentForecastResult *out = nullptr) {
        PaymentForecastResult r = debts::BuildPaymentForecast(p);
        QStringList rows;
        for (const ForecastRow &row : r.rows) rows << forecastText(row);
        if (out) *out = std::move(r);
        return rows;
    }
    // A receipts example: A (2024.05.01, 30 days, 100.00 paid 40.00), D
    // (2024.06.01, a return term of 0 days, 100.00), C (2024.06.20, 10 days,
    // 50.00), B (2024.06.15, 30 days: due after the date).
    void workedExample() {
        inv(1, "2024.05.01", 100, 101, {{"ASuma", 40}, {"MTerm", "30"}});
        inv(4, "2024.06.01", 100, 101, {{"MTerm", "G0"}});
        inv(3, "2024.06.20", 50, 102, {{"MTerm", "10"}});
        inv(2, "2024.06.15", 70, 101, {{"MTerm", "30"}});
    }
};

TEST_F(PaymentForecastTest, TheWorkedExample) {
    workedExample();
    PaymentForecastResult r;
    EXPECT_THAT(run(params(), &r),
                testing::ElementsAre("2024.05.31|1|101|UAB Pirkėjas|60.00|60.00",
                                     "2024.06.01|4|101|UAB Pirkėjas|-100.00|-40.00",
                                     "2024.06.30|3|102|UAB Antras|50.00|10.00", "|||||",
                                     "|||Iš viso:|10.00|"));
    EXPECT_EQ(r.labelVisoSk, QStringLiteral("Iš viso  3  faktūrų."));
    EXPECT_EQ(r.caption, QStringLiteral("Iplaukų prognozė - 2024.06.30"));
    EXPECT_DOUBLE_EQ(r.total, 10);
    // No date: every unpaid invoice.
    PaymentForecastParams p = params();
    p.untilDate.clear();
    EXPECT_EQ(run(p, &r).size(), 6);
    EXPECT_EQ(r.count, 4);
}

// Never listed: a cash term, a client kept out of the summaries, a sales
// invoice of kind "G", 0.009 left; listed: 0.01 and a missing term (due on
// its date).
TEST_F(PaymentForecastTest, WhatIsLeftOut) {
    inv(1, "2024.05.15", 10, 101, {{"MTerm", "K"}});
    inv(2, "2024.05.15", 10, 110);
    inv(3, "2024.05.15", 10, 101, {{"Tipas", "G"}});
    inv(4, "2024.05.15", 10, 101, {{"ASuma", 9.992}});
    inv(5, "2024.05.15", 10, 101, {{"ASuma", 9.99}});
    inv(6, "2024.06.30", 10, 101, {{"MTerm", QVariant()}});
    EXPECT_THAT(run(params()), testing::ElementsAre("2024.06.14|5|101|UAB Pirkėjas|0.01|0.01",
                                                    "2024.06.30|6|101|UAB Pirkėjas|10.00|10.01",
                                                    "|||||", "|||Iš viso:|10.01|"));
}

// Grouped by client: the invoices and each client's total (no header);
// "Galutinės sumos" a header a client with its total; by category a header,
// the rows, the total and a separator but after the last.
TEST_F(PaymentForecastTest, Groupings) {
    workedExample();
    PaymentForecastParams p = params();
    p.grouping = QStringLiteral("Klientas");
    EXPECT_THAT(run(p),
                testing::ElementsAre("2024.05.31|1|101|UAB Pirkėjas|60.00|60.00",
                                     "2024.06.01|4|101|UAB Pirkėjas|-100.00|-40.00",
                                     "|||Iš viso: UAB Pirkėjas|-40.00|",
                                     "2024.06.30|3|102|UAB Antras|50.00|50.00",
                                     "|||Iš viso: UAB Antras|50.00|", "|||Iš viso:|10.00|"));
    p.form = 1;
    EXPECT_THAT(run(p), testing::ElementsAre("||101|UAB Pirkėjas|-40.00|",
                                             "||102|UAB Antras|50.00|", "|||Iš viso:|10.00|"));
    p = params();
    p.grouping = QStringLiteral("Kliento kategorija");
    EXPECT_THAT(run(p), testing::ElementsAre(
                            "||0|||", "2024.05.31|1|101|UAB Pirkėjas|60.00|60.00",
                            "2024.06.01|4|101|UAB Pirkėjas|-100.00|-40.00", "|||Iš viso: |-40.00|",
                            "|||||", "||3|Didmena||", "2024.06.30|3|102|UAB Antras|50.00|50.00",
                            "|||Iš viso: Didmena|50.00|", "|||||", "|||Iš viso:|10.00|"));
    // The client range and the category range bound: letters find nothing.
    p = params();
    p.client = QStringLiteral("102");
    EXPECT_THAT(run(p), testing::ElementsAre("2024.06.30|3|102|UAB Antras|50.00|50.00", "|||||",
                                             "|||Iš viso:|50.00|"));
    p.client = QStringLiteral("5-3");
    EXPECT_THAT(run(p), testing::ElementsAre("|||||", "|||Iš viso:|0.00|"));
}

TEST_F(PaymentForecastTest, PurchasesAndPrepaymentsAndThePlans) {
    workedExample();
    purchase(7, "2024.05.20", 30, "4430", 102, {{"TPav", "UAB Antras"}});
    testsupport::QueryPlanCheck plans(dataFolder(), {"pard1", "pirknyg1", "parduz1", "pirkuz1", "Mter"});
    PaymentForecastParams p = params();
    p.mode = 2;
    p.numberChoice = true;
    EXPECT_THAT(run(p), testing::ElementsAre("2024.06.19|T7|102|UAB Antras|30.00|30.00", "|||||",
                                             "|||Iš viso:|30.00|"));
    for (int mode : {1, 2})
        for (int kind : {0, 1})
            for (const QString &g : debts::paymentForecastGroupings(1)) {
                p = params();
                p.mode = mode;
                p.kind = kind;
                p.grouping = g;
                p.subDepartments = true;
                p.department = QStringLiteral("1-3");
                p.category = QStringLiteral("3");
                p.agent = QStringLiteral("4");
                p.debtAccount = QStringLiteral("2410-4430");
                EXPECT_FALSE(debts::BuildPaymentForecast(p).cancelled);
            }
    EXPECT_THAT(plans.violations(), testing::IsEmpty());
}

}  // namespace

// The printed form (type 61) over the forecast of one client: the invoice
// rows with their overdue days to the until date, the separator and the
// grand total without them; the header texts, the total and the buyer.
TEST_F(PaymentForecastTest, ThePrintedForm) {
    workedExample();
    PaymentForecastParams p = params();
    p.client = QStringLiteral("101");
    const PaymentForecastResult r = debts::BuildPaymentForecast(p);
    debts::TMokPrognozContainer c;
    c.prepare(1, &r);
    ASSERT_EQ(c.rows().count(), 4);
    const printforms::TEilute &first = c.rows().at(0);
    EXPECT_EQ(first.GetValue(81), "2024.05.31");
    EXPECT_EQ(first.GetValue(82).trimmed(), "1");
    EXPECT_EQ(first.GetValue(83), "101");
    EXPECT_EQ(first.GetValue(84), QStringLiteral("UAB Pirkėjas"));
    EXPECT_EQ(first.GetValue(85), "60.00");
    EXPECT_EQ(first.GetValue(86), "60.00");
    EXPECT_EQ(first.GetValue(87), "2410");
    EXPECT_EQ(first.GetValue(88), "30");
    EXPECT_EQ(first.GetValue(106), "30");
    EXPECT_EQ(first.GetValue(107), "2024.05.01");
    const printforms::TEilute &second = c.rows().at(1);
    EXPECT_EQ(second.GetValue(85), "-100.00");
    EXPECT_EQ(second.GetValue(86), "-40.00");
    EXPECT_EQ(second.GetValue(106), "29");
    const printforms::TEilute &total = c.rows().at(3);
    EXPECT_EQ(total.GetValue(84), QStringLiteral("Iš viso:"));
    EXPECT_EQ(total.GetValue(85), "-40.00");
    EXPECT_EQ(total.GetValue(106), "");
    EXPECT_EQ(total.GetValue(107), "");
    EXPECT_EQ(c.slot(104), QStringLiteral("Iplaukų prognozė - 2024.06.30"));
    // Slot 18 holds the client label; with one client the buyer's street
    // takes it, as the buyer's data are set after it.
    PaymentForecastParams all = params();
    const PaymentForecastResult everyone = debts::BuildPaymentForecast(all);
    debts::TMokPrognozContainer c2;
    c2.prepare(1, &everyone);
    EXPECT_EQ(c2.slot(18), QStringLiteral("Klientas: Visi;"));
    EXPECT_EQ(c2.slot(105), "10.00");
    EXPECT_EQ(c.slot(105), "-40.00");
    // The second buyer's data on the invoice rows, the buyer's in the header.
    bool rowNamed = false, headNamed = false;
    for (int slot = 1; slot < 260; ++slot) {
        if (slot == 84) continue;
        rowNamed = rowNamed || first.GetValue(slot) == QStringLiteral("UAB Pirkėjas");
        headNamed = headNamed || c.slot(slot) == QStringLiteral("UAB Pirkėjas");
    }
    EXPECT_TRUE(rowNamed);
    EXPECT_TRUE(headNamed);
}

// The forecast's CSV file: a hostile name stays one field of its row, the
// report's own ';' cell breaks in its labels stay as they were.
TEST(PaymentForecastCsvNames, EveryNameStaysOneFieldOfItsRecord) {
    const delimited::Layout layout = delimited::SemicolonLayout();
    for (const auto &[label, name] : testsupport::HostileTexts()) {
        SCOPED_TRACE(label);
        PaymentForecastResult r;
        r.caption = QStringLiteral("Įplaukų prognozė");
        r.labelKlientas = QStringLiteral("Klientas: Visi;");
        r.label1 = QStringLiteral("Skolos sąskaita: 2410;  Valiuta:EUR");
        ForecastRow row;
        row.Adata = QStringLiteral("2024.03.01");
        row.Faktnr = name;
        row.Klientas = 7;
        row.Pavad = name;
        row.Suma1 = 12.5;
        r.rows.push_back(row);
        QTemporaryDir dir;
        QString error;
        const QString path = debts::WriteForecastCsv(dir.path(), r, name, QStringLiteral("2024.03.31"),
                                                     {QStringLiteral("Data"), QStringLiteral("Faktūra")}, &error);
        ASSERT_FALSE(path.isEmpty()) << error.toStdString();
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QList<QStringList> records = testsupport::ReadDelimited(f.readAll(), layout);
        ASSERT_EQ(records.size(), 5);
        const QString written = testsupport::WrittenField(name, layout);
        EXPECT_EQ(records.at(0), QStringList({written, QString(), QString()}));
        EXPECT_EQ(records.at(2), QStringList({QStringLiteral("Klientas: Visi"), QString(), QString(), QString(),
                                              QStringLiteral("Skolos sąskaita: 2410"), QStringLiteral("  Valiuta:EUR")}));
        EXPECT_EQ(records.at(4), QStringList({QStringLiteral("2024.03.01"), written, QStringLiteral("7"), written,
                                              QStringLiteral("12.5"), QString(), QString(), QString(), QString()}));
    }
}
