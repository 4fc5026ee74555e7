// The read model of a stored sales invoice: one read gives the header with
// its term, department and agent, the lines in their order with goods,
// texts and VAT codes, the VAT groups and the payment and advance texts,
// every statement on an index.
#include "sales/container/container_fixture.h"

#include "documents/document_error.h"
#include "platform/db/query.h"
#include "sales/invoice/stored_invoice.h"

#include <QRegularExpression>

namespace {

// Tests that need a full invoice call storeTheInvoice; the others store bare headers of their own.
// Invoice 8 is a neighbour whose line and advance must not show up in the read of invoice 7.
class StoredInvoice : public containertest::ContainerFixture {
protected:
    void storeTheInvoice() {
        addRow("Padal.db", {{"Kodas", 4}, {"Pava", "Centras"}});
        addRow("asmenys.db", {{"Kodas", 9}, {"Pava", "Agentė Ona"}});
        addRow("prekinfo.db", {{"PrKodas", 11}, {"TekstoNr", 1}, {"Tekstas", "Cinkuota"}});
        storeInvoice(7, 155.34, 26.34,
                     {{"OData", "2024.03.02"}, {"TPav", "UAB Pirkėjas"}, {"TpPadalinys", 2}, {"PKodas", 4},
                      {"Agentas", 9}, {"MTerm", "30"}, {"APard", "Petras"}, {"APirk", "Ona"}, {"Tekstas", "Ačiū"},
                      {"DokumentoNr", "AB0007"}, {"Sutartis", 12}, {"AvSuma", 20}, {"BuhPoz", true},
                      {"Vkursas", 1}, {"Vkiekis", 1}});
        storeInvoice(8, 1, 0);
        // Stored out of their order.
        storeLine(7, 3, 10, 1, 8, 8, 3, 0.72);
        storeLine(7, 1, 10, 2, 10, 20, 1, 4.2, {{"Vkaina", 10}, {"Vsuma", 20}, {"Savik", 6}, {"Projekt", 2}});
        storeLine(7, 4, 10, 1, 2, 2, 1, 0.42);
        storeLine(7, 2, 11, 1, 121, 121, 2, 21, {{"TekstoNr", 1}, {"Sutartis", 12}});
        storeLine(8, 1, 11, 1, 1, 1, 1, 0.21);
        // Invoice 7 is linked to both advances, but with a zero amount to number 3, so the date
        // quoted must be that of number 5. Invoice 8 does use number 3: a read that mixed the
        // invoices up would quote 2024.02.10 instead.
        addRow("ipl1.db", {{"Mnum", 3}, {"Mdata", "2024.02.10"}});
        addRow("ipl1.db", {{"Mnum", 5}, {"Mdata", "2024.02.20"}});
        addRow("pard5.db", {{"FaktNr", 7}, {"MokNr", 3}, {"Suma", 0.0}});
        addRow("pard5.db", {{"FaktNr", 7}, {"MokNr", 5}, {"Suma", 20.0}});
        addRow("pard5.db", {{"FaktNr", 8}, {"MokNr", 3}, {"Suma", 1.0}});
    }
};

TEST_F(StoredInvoice, OneReadGivesTheHeaderTheLinesAndTheVatGroups) {
    storeTheInvoice();
    const documents::DocumentView v = sales::ReadStoredInvoice(dataFolder(), 7);
    // The remaining checks have no meaning for an invoice that was not found, so the test stops
    // here in that case.
    ASSERT_TRUE(v.found);
    const documents::DocumentHeader &h = v.header;
    EXPECT_EQ(h.number, 7);
    // Compared as one list, so a failure shows the ten texts together. The numbers stored for the
    // buyer's department and the contract come back as the texts 2 and 12, and the cash register,
    // which was not stored, as an empty text.
    EXPECT_EQ((QStringList{h.date, h.operationDate, h.clientName, h.clientDepartment, h.contact, h.ourPerson,
                           h.comment, h.documentNumber, h.contract, h.cashRegister}),
              (QStringList{"2024.03.01", "2024.03.02", "UAB Pirkėjas", "2", "Petras", "Ona", "Ačiū", "AB0007", "12",
                           ""}));
    EXPECT_EQ(h.client, 5);
    EXPECT_EQ(h.department, 4);
    EXPECT_EQ(h.departmentName, "Centras");
    EXPECT_EQ(h.agentName, "Agentė Ona");
    // The stored term "30" is resolved to type N with 30 days. The due date checked at the end is
    // counted from these days.
    EXPECT_TRUE(h.term.found);
    EXPECT_EQ(h.term.type, "N");
    EXPECT_EQ(h.term.days, 30);
    EXPECT_DOUBLE_EQ(h.total, 155.34);
    EXPECT_DOUBLE_EQ(h.vat, 26.34);
    EXPECT_DOUBLE_EQ(h.advance, 20);
    EXPECT_TRUE(h.confirmed());
    EXPECT_TRUE(h.posted);

    // Stops the test before at(0) and at(1) could reach outside a shorter list.
    ASSERT_EQ(v.lines.size(), 4);
    QList<int> order;
    for (const documents::DocumentLine &l : v.lines) order << l.line;
    // The lines were stored as 3, 1, 4, 2, so this order has to come from the read and not from
    // the order of insertion.
    EXPECT_EQ(order, (QList<int>{1, 2, 3, 4}));
    const documents::DocumentLine &first = v.lines.at(0);
    EXPECT_EQ(first.goods, 10);
    // Name, unit, group mark and weight were not stored with the line; they are joined from the
    // goods by code 10.
    EXPECT_EQ(first.name, "Varžtas");
    EXPECT_EQ(first.unit, "vnt");
    EXPECT_EQ(first.groupMark, "S");
    EXPECT_DOUBLE_EQ(first.goodsWeight, 0.5);
    EXPECT_DOUBLE_EQ(first.quantity, 2);
    EXPECT_DOUBLE_EQ(first.price, 10);
    EXPECT_DOUBLE_EQ(first.amountDocument, 20);
    EXPECT_DOUBLE_EQ(first.cost, 6);
    EXPECT_EQ(first.project, 2);
    EXPECT_TRUE(first.vatRateFound);
    EXPECT_DOUBLE_EQ(first.vatRate.added, 21);
    EXPECT_TRUE(first.goodsText.isEmpty());
    const documents::DocumentLine &second = v.lines.at(1);
    EXPECT_EQ(second.goodsText, "Cinkuota");
    EXPECT_EQ(second.contract, "12");
    // Code 2 has its VAT inside the price, unlike code 1, whose 21 is added on top. The group
    // amounts below depend on this difference.
    EXPECT_TRUE(second.vatRate.isContained());

    // By hand: code 1 taxes 20 + 2 with 4.20 + 0.42; code 2 holds 21 of VAT
    // in 121; code 3 taxes 8 with 0.72. In the order the codes appear.
    ASSERT_EQ(v.vatGroups.size(), 3);
    // The groups are compared by position, so their order counts as well. For code 2 the taxable
    // amount is 121 - 21 = 100, not the 121 stored in the line.
    const struct {
        int code;
        const char *name;
        double rate, taxable, vat;
    } groups[] = {{1, "PVM 21%", 21, 22, 4.62}, {2, "Su PVM", 21, 100, 21}, {3, "PVM 9%", 9, 8, 0.72}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(v.vatGroups[i].code, groups[i].code);
        EXPECT_EQ(v.vatGroups[i].name, groups[i].name);
        EXPECT_DOUBLE_EQ(v.vatGroups[i].rate, groups[i].rate);
        EXPECT_DOUBLE_EQ(v.vatGroups[i].taxable, groups[i].taxable);
        EXPECT_DOUBLE_EQ(v.vatGroups[i].vat, groups[i].vat);
    }

    // 30 days from the first of March; the advance quoted is the first that covers a part.
    EXPECT_EQ(v.dueDate, "2024.03.31");
    EXPECT_EQ(v.termText, "Mokėjimo sąlygos:     Apmokėti iki 2024.03.31");
    // Without the mark for payment by advances the payment text is the term text unchanged, even
    // though the header holds an advance of 20.
    EXPECT_EQ(v.paymentText, v.termText);
    EXPECT_EQ(v.advanceText, "2024.02.20");
}

// The invoices here have a header and no lines or advance rows. A term without a known meaning
// leaves the heading alone, and payment by advances replaces the heading too, yet the due date is
// still worked out from the 30 days.
TEST_F(StoredInvoice, PaymentTextsOfTheTerms) {
    struct Case {
        const char *name;
        QList<QPair<QString, QVariant>> header;
        QString payment, due;
    };
    // The spaces after the colon are part of the printed text. The cases with an unknown term and
    // with no term expect them at the very end.
    const QString head = QStringLiteral("Mokėjimo sąlygos:     ");
    const Case cases[] = {
        {"cash", {{"MTerm", "K"}}, head + "Apmokėta grynaisiais per kasą.", ""},
        {"return", {{"MTerm", "G"}}, head + "Grąžinimas", ""},
        {"unknown term", {{"MTerm", "99"}}, head, ""},
        {"no term", {}, head, ""},
        {"paid by advances", {{"MTerm", "30"}, {"Avans", 1}}, "Apmokėta avansu.", "2024.03.31"},
    };
    int number = 20;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        storeInvoice(++number, 10, 0, c.header);
        const documents::DocumentView v = sales::ReadStoredInvoice(dataFolder(), number);
        EXPECT_EQ(v.paymentText, c.payment);
        EXPECT_EQ(v.dueDate, c.due);
        EXPECT_TRUE(v.advanceText.isEmpty());
        EXPECT_TRUE(v.lines.isEmpty());
    }
}

// A missing invoice and a wrong call are told apart. ReadStoredInvoice answers found = false for
// 55 and for 0, while the general reader throws a DocumentError whose reason names the cause.
TEST_F(StoredInvoice, AMissingInvoiceIsNotFoundAndABadNumberIsRefusedByName) {
    EXPECT_FALSE(sales::ReadStoredInvoice(dataFolder(), 55).found);
    EXPECT_FALSE(sales::ReadStoredInvoice(dataFolder(), 0).found);
    try {
        documents::readStoredDocument(dataFolder(), sales::salesInvoiceTables(), -3);
        // Reached when nothing was thrown; without it a reader that accepted -3 would pass the
        // test silently.
        ADD_FAILURE() << "read a number below one";
    } catch (const documents::DocumentError &e) {
        EXPECT_EQ(e.reason(), documents::DocumentError::Reason::BadNumber);
    }
    try {
        // The number 3 is a valid one here, so the refusal can come from nothing but the empty
        // table description.
        documents::readStoredDocument(dataFolder(), documents::DocumentTables(), 3);
        ADD_FAILURE() << "read without a description";
    } catch (const documents::DocumentError &e) {
        EXPECT_EQ(e.reason(), documents::DocumentError::Reason::UnknownTable);
    }
}

// Every statement of the read finds its rows through an index: the header
// and the lines by their number, every joined table by its key, the lines'
// order from the index, never a scan or a sort of its own.
TEST_F(StoredInvoice, EveryStatementOfTheReadUsesAnIndex) {
    for (const documents::DocumentTables *tables : {&sales::salesInvoiceTables(), &sales::prepaymentInvoiceTables()}) {
        const QStringList statements = documents::storedDocumentStatements(dataFolder(), *tables);
        // An empty list of statements would let the loop below pass without checking a thing.
        ASSERT_GE(statements.size(), 2);
        for (const QString &sql : statements) {
            SCOPED_TRACE(sql.toStdString());
            db::Query q(dataFolder());
            q.prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
            // EXPLAIN QUERY PLAN describes the statement without running it, so no invoice 7 has
            // to be stored for this test.
            q.bind(1, 7);
            q.exec();
            QStringList plan;
            for (; !q.eof(); q.next()) plan << q.asString("detail");
            ASSERT_FALSE(plan.isEmpty());
            for (const QString &step : plan) {
                // The pattern is anchored at the start, so a SCAN fails even when it walks an
                // index. An automatic index built for the one query fails too, since AUTOMATIC
                // then stands between USING and the index words.
                EXPECT_TRUE(step.contains(QRegularExpression("^SEARCH .* USING (COVERING )?INDEX")))
                    << step.toStdString();
                // SQLite reports a sort of its own as a step with a temporary B-tree. That means
                // the index did not deliver the lines in their order.
                EXPECT_FALSE(step.contains("TEMP B-TREE")) << step.toStdString();
            }
        }
    }
}

}  // namespace
