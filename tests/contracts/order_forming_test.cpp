// "Pardavimo faktūrų formavimas iš užsakymų": the sales orders of a period
// listed and formed into unapproved sales invoices, each whole or not at
// all, committed in batches; an order invoiced is never formed again.
#include "contracts_fixture.h"

#include "contracts/order_forming.h"
#include "maintenance/closing/client_debt_recalc.h"
#include "maintenance/closing/stock_lot_rebuild.h"
#include "platform/db/db_types.h"
#include "support/other_station.h"
#include "support/query_plan_check.h"
#include "support/table_rows.h"

#include <QMap>

#include <gtest/gtest.h>

namespace {

class OrderFormingTest : public contractstest::ContractsFixture {
protected:
    void SetUp() override {
        ContractsFixture::SetUp();
        add("Pirktiek.db", {{"Tpkodas", 7}, {"TPav", "UAB Septyni"}, {"Agentas", 3}});
        add("tiekpadal.db", {{"TpKodas", 7}, {"PadalKodas", 2}, {"Agentas", 4}});
        // The document series of a new company's row 106.
        ASSERT_TRUE(testsupport::UpdateRow(dataFolder(), "param.db", {106},
                                           {{"Lauk1", "PR"}, {"Lauk2", "0099"}, {"Pav2", "4"}}));
    }
    // A sales order of client 7 with `lines` lines of goods 10 at 5.00.
    void salesOrder(int number, const QString &date, int lines, const testsupport::FieldValues &more = {}) {
        testsupport::FieldValues h{{"PirkPard", 2},       {"Numeris", number},    {"Pakeitimas", 0},
                                   {"Paskutinis", true},  {"Data", date},         {"Klientas", 7},
                                   {"SusumuotaViso", 12.1 * lines}, {"Padalinys", 5}, {"Komentaras", "Skubiai"}};
        for (const auto &f : more) h.push_back(f);
        add("sutart1.db", h);
        for (int i = 1; i <= lines; ++i)
            add("sutart3.db", {{"PirkPard", 2}, {"Numeris", number}, {"Pakeitimas", 0}, {"EilNr", i}, {"PrKodas", 10},
                               {"Kaina", 5.0}, {"Kiekis", 2.0}, {"Suma", 10.0}, {"PVMKodas", 21}, {"Proc", 0.0},
                               {"Padalinys", i == 2 ? 9 : 0}});
    }
    QString field(const char *table, const QVariantList &key, const char *name) {
        const auto t = testsupport::FindRow(dataFolder(), QString::fromLatin1(table), key);
        return t ? t->text(QString::fromLatin1(name)) : QStringLiteral("<none>");
    }
    double num(const char *table, const QVariantList &key, const char *name) {
        const auto t = testsupport::FindRow(dataFolder(), QString::fromLatin1(table), key);
        return t ? t->number(QString::fromLatin1(name)) : -1;
    }
    int lineCount(int invoice) {
        return int(testsupport::ReadKeyRows(dataFolder(), "pard2.db", {}, {invoice}).size());
    }
};

TEST_F(OrderFormingTest, ThreeOrdersTakeTheSeriesOnAndTheirLines) {
    salesOrder(1, "2024.06.03", 2);
    salesOrder(2, "2024.06.10", 1, {{"TpPadalinys", 2}});
    salesOrder(3, "2024.06.20", 0, {{"Asmuo", 6}});
    salesOrder(4, "2024.07.01", 1);  // after the period
    add("sutart1.db", {{"PirkPard", 3}, {"Numeris", 5}, {"Pakeitimas", 0}, {"Data", "2024.06.05"}});  // a purchase order
    testsupport::QueryPlanCheck plans(dataFolder());
    contracts::OrderInvoiceForming f(dataFolder());
    EXPECT_EQ(f.nextInvoiceNumber(), 1);
    EXPECT_EQ(f.proposedDocumentNumber(), "PR0100");
    ASSERT_TRUE(f.Atrinkti("2024.06.01", "2024.06.30"));
    ASSERT_EQ(f.rows().size(), 3);
    EXPECT_EQ(f.tickedCount(), 3);
    EXPECT_EQ(f.rows()[0].TPav, "UAB Septyni");
    EXPECT_EQ(f.rows()[0].Agentas, 3);  // the client's agent
    EXPECT_EQ(f.rows()[1].Agentas, 4);  // the client department's
    EXPECT_DOUBLE_EQ(f.rows()[1].Suma, 12.1);

    const contracts::OrderFormingResult r = f.Formuoti("2024.06.30", "1", "PR0100");
    EXPECT_TRUE(r.refused.isEmpty()) << r.refused.join('|').toStdString();
    EXPECT_EQ(r.invoices, (QList<int>{1, 2, 3}));
    EXPECT_EQ(field("pard1.db", {1}, "DokumentoNr"), "PR0100");
    EXPECT_EQ(field("pard1.db", {3}, "DokumentoNr"), "PR0102");
    EXPECT_EQ(field("param.db", {106}, "Lauk2"), "102");
    EXPECT_EQ(field("pard1.db", {1}, "Uzsakymas"), "1");
    EXPECT_EQ(field("pard1.db", {1}, "FaktD"), "2024.06.30");
    EXPECT_DOUBLE_EQ(num("pard1.db", {1}, "Suma"), 24.2);
    EXPECT_EQ(field("pard1.db", {1}, "Tekstas"), "Skubiai");
    EXPECT_EQ(field("pard1.db", {1}, "TPoz"), "");  // unapproved
    EXPECT_EQ(field("pard1.db", {1}, "Agentas"), "3");
    EXPECT_EQ(field("pard1.db", {3}, "Agentas"), "6");  // the order's person first
    EXPECT_EQ(field("pard1.db", {2}, "TpPadalinys"), "2");
    EXPECT_EQ(lineCount(1), 2);
    EXPECT_EQ(lineCount(3), 0);  // an order without lines: the header only
    EXPECT_DOUBLE_EQ(num("pard2.db", {1, 1, 10}, "PrSuma"), 10.0);
    EXPECT_DOUBLE_EQ(num("pard2.db", {1, 1, 10}, "PrKiekis"), 2.0);
    EXPECT_DOUBLE_EQ(num("pard2.db", {1, 1, 10}, "Kaina"), 5.0);
    EXPECT_EQ(field("pard2.db", {1, 1, 10}, "PVM"), "21");
    EXPECT_EQ(field("pard2.db", {1, 1, 10}, "PKodas"), "5");  // the order's department
    EXPECT_EQ(field("pard2.db", {1, 2, 10}, "PKodas"), "9");  // the line's own
    EXPECT_TRUE(plans.violations().isEmpty()) << plans.violations().join(u'\n').toStdString();
}

TEST_F(OrderFormingTest, ATakenStartGivesTheHighestPlusOneAndAnotherPrefixKeepsTheSeries) {
    add("pard1.db", {{"FaktNr", 50}, {"FaktD", "2024.01.01"}});
    add("pard1.db", {{"FaktNr", 73}, {"FaktD", "2024.01.01"}});
    for (int n = 1; n <= 5; ++n) salesOrder(n, "2024.06.03", 1);
    contracts::OrderInvoiceForming f(dataFolder());
    ASSERT_TRUE(f.Atrinkti("2024.06.01", "2024.06.30"));
    // Two of five unticked.
    f.setTicked(1, false);
    f.setTicked(3, false);
    EXPECT_EQ(f.tickedCount(), 3);
    const contracts::OrderFormingResult r = f.Formuoti("2024.06.30", "50", "XX0100");
    EXPECT_EQ(r.invoices, (QList<int>{74, 75, 76}));
    EXPECT_EQ(field("pard1.db", {74}, "Uzsakymas"), "1");
    EXPECT_EQ(field("pard1.db", {75}, "Uzsakymas"), "3");
    EXPECT_EQ(field("pard1.db", {75}, "DokumentoNr"), "XX0101");
    EXPECT_EQ(field("param.db", {106}, "Lauk2"), "0099");
}

TEST_F(OrderFormingTest, AnInvoiceThatFailsIsWrittenNotAtAll) {
    for (int n = 1; n <= 3; ++n) salesOrder(n, "2024.06.03", 1);
    // A stray line under number 2 makes the second invoice's line a key violation.
    add("pard2.db", {{"FaktNr", 2}, {"EilNr", 1}, {"PrKodas", 10}});
    contracts::OrderInvoiceForming f(dataFolder());
    ASSERT_TRUE(f.Atrinkti("2024.06.01", "2024.06.30"));
    const contracts::OrderFormingResult r = f.Formuoti("2024.06.30", "1", "PR0100");
    EXPECT_EQ(r.invoices, (QList<int>{1, 3}));
    ASSERT_EQ(r.refused.size(), 1);
    EXPECT_TRUE(r.refused[0].startsWith(QStringLiteral("Užsakymas 2: "))) << r.refused[0].toStdString();
    EXPECT_EQ(field("pard1.db", {2}, "FaktNr"), "<none>");
    // The document numbers go on without a gap; the series keeps the last one used.
    EXPECT_EQ(field("pard1.db", {3}, "DokumentoNr"), "PR0101");
    EXPECT_EQ(field("param.db", {106}, "Lauk2"), "101");
}

TEST_F(OrderFormingTest, NothingTickedFormsNothingAndKeepsTheSeries) {
    salesOrder(1, "2024.06.03", 1);
    contracts::OrderInvoiceForming f(dataFolder());
    ASSERT_TRUE(f.Atrinkti("2024.06.01", "2024.06.30"));
    f.setTicked(0, false);
    EXPECT_TRUE(f.Formuoti("2024.06.30", "1", "PR0100").invoices.isEmpty());
    EXPECT_EQ(field("param.db", {106}, "Lauk2"), "0099");
}

// A run made to fail at the third of five orders forms the others; the same
// run again (and a new one over the period) forms only the third: five
// invoices, each order linked once, and the recalculations change nothing.
TEST_F(OrderFormingTest, ARunAfterAFailureFormsOnlyTheOrdersNotYetInvoiced) {
    for (int n = 1; n <= 5; ++n) salesOrder(n, "2024.06.03", 2);
    contracts::OrderInvoiceForming f(dataFolder());
    ASSERT_TRUE(f.Atrinkti("2024.06.01", "2024.06.30"));
    f.beforeKept = [](const contracts::OrderToInvoice &o) {
        if (o.Numeris == 3) throw db::DbError(db::ErrorCode::IoError, QStringLiteral("diskas pilnas"));
    };
    const contracts::OrderFormingResult first = f.Formuoti("2024.06.30", "1", "PR0100");
    EXPECT_EQ(first.invoices, (QList<int>{1, 2, 4, 5}));
    ASSERT_EQ(first.refused.size(), 1);
    EXPECT_TRUE(first.refused[0].startsWith(QStringLiteral("Užsakymas 3: "))) << first.refused[0].toStdString();
    EXPECT_EQ(f.tickedCount(), 1);  // the formed orders unticked

    f.beforeKept = nullptr;
    const contracts::OrderFormingResult again = f.Formuoti("2024.06.30", "6", "PR0104");
    EXPECT_EQ(again.invoices, QList<int>{6});
    EXPECT_TRUE(again.refused.isEmpty());
    EXPECT_EQ(f.tickedCount(), 0);

    // A new run over the period lists the five again, each unticked with its
    // invoice; none can be ticked, none is formed.
    contracts::OrderInvoiceForming later(dataFolder());
    ASSERT_TRUE(later.Atrinkti("2024.06.01", "2024.06.30"));
    QList<int> invoices;
    for (const contracts::OrderToInvoice &o : later.rows()) invoices << o.invoice;
    EXPECT_EQ(invoices, (QList<int>{1, 2, 6, 4, 5}));
    EXPECT_EQ(later.tickedCount(), 0);
    later.setTicked(2, true);
    EXPECT_EQ(later.tickedCount(), 0);
    const contracts::OrderFormingResult third = later.Formuoti("2024.06.30", "7", "PR0105");
    EXPECT_TRUE(third.invoices.isEmpty());
    EXPECT_TRUE(third.invoiced.isEmpty());
    EXPECT_TRUE(third.refused.isEmpty());

    QMap<QString, int> linked;
    for (const testsupport::StoredRow &h : testsupport::ReadRows(dataFolder(), QStringLiteral("pard1.db"))) {
        ++linked[h.text(QStringLiteral("Uzsakymas"))];
        EXPECT_EQ(lineCount(int(h.integer(QStringLiteral("FaktNr")))), 2);
    }
    EXPECT_EQ(linked, (QMap<QString, int>{{"1", 1}, {"2", 1}, {"3", 1}, {"4", 1}, {"5", 1}}));
    EXPECT_EQ(field("pard1.db", {6}, "DokumentoNr"), "PR0104");
    EXPECT_EQ(field("param.db", {106}, "Lauk2"), "104");

    const QStringList tables{QStringLiteral("pard1.db"), QStringLiteral("pard2.db"), QStringLiteral("PrekJud.db")};
    const QStringList before = testsupport::TableSnapshot(dataFolder(), tables);
    EXPECT_FALSE(closing::RecalculateClientDebts(QString::fromLatin1(closing::kSalesSide)).cancelled);
    EXPECT_FALSE(closing::RecalculateStockLots().cancelled);
    EXPECT_EQ(testsupport::TableSnapshot(dataFolder(), tables), before);
}

// The batch's commit fails (another station holds the catalog): the batch
// rolls back whole and each order is formed again alone; the one that fails
// alone is listed and stays ticked, nothing is half-written.
TEST_F(OrderFormingTest, AFailedCommitFormsEachOrderAgainAlone) {
    for (int n = 1; n <= 4; ++n) salesOrder(n, "2024.06.03", 2);
    contracts::OrderInvoiceForming f(dataFolder());
    ASSERT_TRUE(f.Atrinkti("2024.06.01", "2024.06.30"));
    testsupport::OtherStation other(dataFolder());
    other.failNextCommit();
    QMap<int, int> formings;
    f.beforeKept = [&](const contracts::OrderToInvoice &o) {
        const int time = ++formings[o.Numeris];
        if (o.Numeris == 4 && time == 1) ASSERT_TRUE(other.read());  // before the batch's commit
        if (o.Numeris == 2 && time == 2) throw db::DbError(db::ErrorCode::IoError, QStringLiteral("diskas pilnas"));
    };
    const contracts::OrderFormingResult r = f.Formuoti("2024.06.30", "1", "PR0100");
    EXPECT_EQ(other.givenUp(), 1);
    EXPECT_EQ(formings, (QMap<int, int>{{1, 2}, {2, 2}, {3, 2}, {4, 2}}));
    EXPECT_EQ(r.invoices, (QList<int>{1, 3, 4}));
    ASSERT_EQ(r.refused.size(), 1);
    EXPECT_TRUE(r.refused[0].startsWith(QStringLiteral("Užsakymas 2: "))) << r.refused[0].toStdString();
    EXPECT_EQ(f.tickedCount(), 1);
    EXPECT_EQ(lineCount(1), 2);
    EXPECT_EQ(lineCount(2), 0);
    EXPECT_EQ(field("pard1.db", {2}, "FaktNr"), "<none>");
    EXPECT_EQ(field("pard1.db", {3}, "Uzsakymas"), "3");
    EXPECT_EQ(field("pard1.db", {3}, "DokumentoNr"), "PR0101");
}

}  // namespace
