// The summary's collection read per range of clients, the statement of the
// settling documents against the one it replaced, and the batch writers of
// the work tables.
#include "debts/debts_fixture.h"

#include "debts/summary/debt_summary.h"
#include "debts/summary/summary_internal.h"
#include "debts/work_tables.h"
#include "platform/db/folder.h"
#include "platform/db/sql_keys.h"
#include "platform/db/transaction.h"
#include "support/query_plan_check.h"
#include "support/query_rows.h"

#include <gmock/gmock.h>

namespace {

using debts::DebtSummary;
using debts::DebtSummaryParams;
using debtstest::FieldValues;

// Fixture that flattens what a summary collected into text, so that two ways of collecting can be
// compared string by string. A DebtSummary is built from the folders and the period in params(),
// and tables() then joins its stored work tables with the document rows it keeps in memory. A
// changed value, a lost row or a different order therefore shows as a text difference. The number
// of headers read per client range is set through a free function and not in the params, so its
// value is shared by the tests.
class SummaryCollection : public debtstest::DebtsFixture {
protected:
    void TearDown() override {
        // The setting outlives the summary it was made for: the range test ends with it at 2, and
        // a later test would then read its clients in small ranges. 0 is the value the range test
        // uses for its reference build.
        debts::detail::setHeadersPerRange(0);
        DebtsFixture::TearDown();
    }
    DebtSummaryParams params() const {
        DebtSummaryParams p;
        p.dataFolder = dataFolder();
        p.workFolder = workFolder();
        p.bothSides = true;
        p.periodText = QStringLiteral("2024.02.01-2024.02.29");
        // The period is the whole of February in a leap year. Documents of 2024.01.10 come before
        // it and count towards the opening, those of 2024.02.10 fall inside it.
        p.periodFrom = QStringLiteral("2024.02.01");
        p.periodTo = QStringLiteral("2024.02.29");
        return p;
    }
    // Every row of the summary's two work tables as stored, in the order
    // they were written, and every value of the document rows in their
    // order.
    QStringList tables(const DebtSummary &s) const {
        // The result holds one string per work table, with that table's rows joined by line
        // breaks, followed by one string per document row.
        QStringList out;
        for (const QString &t : {s.summaryTable(), s.accountsTable()}) {
            const db::SqlTable w(workFolder(), t, QStringLiteral("w"));
            // Only the first eight characters of the table name go into the text, so two summaries
            // whose work tables are named differently after that can still compare equal. Ordering
            // by the order of adding makes the sequence of writing part of the comparison.
            out << t.left(8) + testsupport::QueryRows(workFolder(), QStringLiteral("SELECT * FROM %1 ORDER BY %2")
                                                                        .arg(w.from(), w.addedOrder()))
                                   .join(u'\n');
        }
        // The document rows are taken from memory, not from a work table, and are not sorted here,
        // so their order is compared too.
        for (const debts::DebtDocumentRow &r : s.allDocumentRows()) out << documentText(r);
        return out;
    }
    static QString documentText(const debts::DebtDocumentRow &r) {
            // 17 significant digits are enough to tell any two different doubles apart, so amounts
            // that differ only in the last bit, for example from adding in another order, give
            // different texts. Rounding to cents would hide that.
            return QStringList{QString::number(r.Enr),
                               QString::number(r.Tpkodas),
                               r.DokumentNr,
                               r.DokumentData,
                               QString::number(r.DokumentTipas),
                               r.MokejimNr,
                               r.MokejimData,
                               r.Saskaita,
                               QString::number(r.DebetoLikutis, 'g', 17),
                               QString::number(r.KreditoLikutis, 'g', 17),
                               QString::number(r.DebetoApyvarta, 'g', 17),
                               QString::number(r.KreditoApyvarta, 'g', 17),
                               QString::number(r.AvansoSuma, 'g', 17),
                               r.Dpoz,
                               QString::number(r.Vkodas),
                               r.OperData,
                               QString::number(r.Pkodas),
                               r.DokumentoNr,
                               QString::number(r.Dienos),
                               QString::number(r.Sutartis),
                               r.SutNumeris}
                       .join(u'|');
    }
    static QStringList documentTexts(const std::vector<debts::DebtDocumentRow> &rows) {
        QStringList out;
        for (const debts::DebtDocumentRow &r : rows) out << documentText(r);
        return out;
    }
    // The document rows kept in memory are the rows, in the order, that the
    // document table gave them: written to one (last first) and read back.
    void documentsAsTheTableGaveThem(const DebtSummary &s, const QList<qint64> &clients) {
        // A table of its own under a free name leaves the work tables of the summary under test
        // untouched.
        const QString table = debts::freeWorkTableName(workFolder(), "SkoluDokum");
        db::Folder::createTable(workFolder(), table, debts::documentTableDef());
        std::vector<debts::DebtDocumentRow> all = s.allDocumentRows();
        // With no rows the comparisons below would hold trivially. The assertion leaves only this
        // helper, the calling test goes on.
        ASSERT_FALSE(all.empty());
        // Written last first, the rows can only come back in the expected order if the reading
        // sorts them. Written in their own order, a reading without any sorting could pass as
        // well.
        std::vector<debts::DebtDocumentRow> reversed(all.rbegin(), all.rend());
        {
            // The block commits the rows and closes the transaction before they are read back.
            db::Transaction tx;
            debts::writeDocumentRows(workFolder(), table, reversed);
            tx.commit();
        }
        // Without a client the reading must give the rows of all clients, in the order of
        // allDocumentRows().
        EXPECT_EQ(documentTexts(debts::readDocumentRows(workFolder(), table, std::nullopt)), documentTexts(all));
        // The same check per client. A client without rows, such as 999 in the range test, must
        // give an empty list from both the table and the memory.
        for (qint64 c : clients) {
            SCOPED_TRACE(c);
            EXPECT_EQ(documentTexts(debts::readDocumentRows(workFolder(), table, c)), documentTexts(s.documentRows(c)));
        }
        db::Folder::dropTable(workFolder(), table);
    }
};

// The statement as it read the paid invoice's contract before: a subquery
// for the contract, and the same subquery twice more inside the one for
// the contract's number text.
QString oldSettlingSql(const QString &data, bool b) {
    // b chooses the side: true reads receipts (ipl1, ipl2) that pay sales in pard1, false reads
    // payments (mok1, mok2) that pay purchases in pirkim1. The column list, filter and ordering
    // are the same for both.
    const db::SqlTable sh(data, b ? "ipl1.db" : "mok1.db", "h");
    const db::SqlTable sl(data, b ? "ipl2.db" : "mok2.db", "l");
    const db::SqlTable mb(data, "mokejim.db", "mb");
    const db::SqlTable k1(data, b ? "pard1.db" : "pirkim1.db", "k1");
    // Correlated with the settling line by its invoice number. A blank number or one of no invoice
    // finds nothing, so the contract is NULL but the line itself stays in the result.
    const QString contract = QStringLiteral("(SELECT %1 FROM %2 WHERE %3)")
                                 .arg(k1.field("Sutartis"), k1.from(), k1.where("FaktNr", "=", sl.field("FaktNr")));
    const db::SqlTable k(data, "sutart1.db", "k");
    // A contract can have several versions, and the one with the lowest Pakeitimas gives the text:
    // contract 5 of the sales side has versions 2, 1 and 0, so "S-5 pradinis" of version 0 is
    // taken. PirkPard keeps the sides apart, since the same contract number may exist on both.
    const QString contractText = QStringLiteral("(SELECT %1 FROM %2 WHERE %3 AND %4 ORDER BY %5 LIMIT 1)")
                                     .arg(k.field("SutNumeris"), k.from(), k.where("PirkPard", "=", b ? "0" : "1"),
                                          k.where("Numeris", "=", contract), k.key("Pakeitimas"));
    // The order of lines within a document is fixed by their fields, not by when they were added.
    // The test adds Pnum "B" before "A" to make a statement without this order fail.
    const QString lineOrder = QStringLiteral("%1, %2, %3, %4, %5, %6")
                                  .arg(sl.field("Mbud"), sl.field("Pnum"), sl.field("Gkodas"), sl.field("FaktNr"),
                                       sl.field("Projekt"), sl.field("Objekt"));
    // The columns are compared by position, so they must stay in the order that
    // settlingDocumentsSql gives them, with the contract and its text last.
    QStringList c;
    for (const char *f : {"Tpkodas", "Mnum", "Odata", "Pnum", "Avans", "Vkodas"}) c << sh.field(f);
    c << mb.field("bsask");
    for (const char *f : {"FaktNr", "TfaktNr", "Faktd", "Bsask", "Pkodas", "Mpoz", "Suma", "VSuma", "SumDokVal",
                          "KursoSask", "KursoPasikeit"})
        c << sl.field(f);
    c << contract << contractText;
    // The lines are joined on the document number alone, so header 2 with its blank Mbud still
    // finds its lines of Mbud 1. The payment method is a left join, as a blank method must not
    // drop the document. The first arg call fills %1 to %9, the second the remaining %10 to %13.
    return QStringLiteral("SELECT %1 FROM %2 JOIN %3 ON %4 LEFT JOIN %5 ON %6 WHERE %7 AND %8 = 'T' AND %9 <= :end "
                          "ORDER BY %10, %11, %12, %13")
        .arg(c.join(", "), sh.from(), sl.from(), sl.where("Mnum", "=", sh.field("Mnum")), mb.from(),
             mb.where("mkod", "=", sh.field("Mbud")), sh.between("Tpkodas", ":c1", ":c2"), sh.field("Tpoz"),
             sh.field("Odata"))
        .arg(sh.key("Tpkodas"), sh.field("Mdata"), sh.field("Mnum"), lineOrder);
}

// Receipts and payments whose lines pay an invoice with a contract of
// several versions, one without a contract, one with a contract missing
// from the register, a number of no invoice, a blank number; a blank
// payment method, an unconfirmed document and one after the end.
TEST_F(SummaryCollection, SettlingDocumentsGiveTheRowsOfTheStatementTheyReplaced) {
    client(102, "UAB Antras");
    for (const auto &[kind, numeris, pakeitimas, text] :
         {std::tuple{0, 5, "2", "S-5 antras"}, {0, 5, "1", "S-5"}, {0, 5, "0", "S-5 pradinis"}, {1, 5, "1", "P-5"},
          {1, 7, "1", "P-7"}, {0, 7, "1", "S-7"}})
        add("sutart1.db", {{"PirkPard", kind}, {"Numeris", numeris}, {"Pakeitimas", pakeitimas}, {"SutNumeris", text}});
    // The three sales cover a contract with versions, no contract, and contract 6, which is not in
    // the register: its number must be returned with an empty text.
    sale(1, "2024.01.10", 100, "2410", 101, {{"Sutartis", 5}});
    sale(2, "2024.01.11", 100, "2410", 101);
    sale(3, "2024.01.12", 100, "2410", 102, {{"Sutartis", 6}});
    // Contracts 7 and 5 exist on both sides, so invoice 10 must give "P-7" and not "S-7", and
    // invoice 12 "P-5" and not one of the "S-5" texts.
    add("pirkim1.db", {{"FaktNr", 10}, {"Sutartis", 7}});
    add("pirkim1.db", {{"FaktNr", 11}});
    add("pirkim1.db", {{"FaktNr", 12}, {"Sutartis", 5}});
    for (const auto &[headers, lines, invoices] :
         {std::tuple{"ipl1.db", "ipl2.db", std::vector<QVariant>{1, 2, 3, QVariant(), 99}},
          {"mok1.db", "mok2.db", std::vector<QVariant>{10, 11, 12, QVariant(), 98}}}) {
        int number = 0;
        for (const QVariant &invoice : invoices) {
            ++number;
            // Odd documents go to client 101 and even ones to 102, so the range 102-102 keeps
            // documents 2 and 4, four lines in all.
            const int clientCode = number % 2 ? 101 : 102;
            // Documents 1 to 5 get the dates 2024.02.11 to 2024.02.15. The end 2024.02.13
            // therefore keeps the first three, its own day included.
            const QString date = QStringLiteral("2024.02.%1").arg(10 + number);
            add(headers, {{"Mnum", number}, {"Mbud", number == 2 ? QVariant() : QVariant(1)}, {"Mdata", date},
                          {"Odata", date}, {"Tpkodas", clientCode}, {"Tpoz", "T"}, {"Suma", 10.0 * number}});
            for (const char *pnum : {"B", "A"})
                add(lines, {{"Mnum", number}, {"Mbud", 1}, {"Pnum", pnum}, {"Gkodas", clientCode}, {"FaktNr", invoice},
                            {"Bsask", "2410"}, {"Suma", 5.0 * number}, {"Tpoz", "T"}});
        }
        // No Tpoz is set, so this document must not appear whatever the end date.
        add(headers, {{"Mnum", 20}, {"Mbud", 1}, {"Mdata", "2024.02.20"}, {"Odata", "2024.02.20"}, {"Tpkodas", 101}});
        add(lines, {{"Mnum", 20}, {"Mbud", 1}, {"Gkodas", 101}, {"FaktNr", invoices[0]}, {"Suma", 1.0}});
        // Confirmed but dated in March: left out by the end 2024.02.13 and included by 2024.12.31.
        add(headers, {{"Mnum", 21}, {"Mbud", 1}, {"Mdata", "2024.03.20"}, {"Odata", "2024.03.20"}, {"Tpkodas", 101},
                      {"Tpoz", "T"}});
        add(lines, {{"Mnum", 21}, {"Mbud", 1}, {"Gkodas", 101}, {"FaktNr", invoices[0]}, {"Suma", 2.0}});
    }
    for (bool buyers : {true, false}) {
        for (const auto &[from, to, end] : {std::tuple{0, 2147483640, "2024.12.31"}, {102, 102, "2024.12.31"},
                                            {0, 2147483640, "2024.02.13"}}) {
            SCOPED_TRACE(QStringLiteral("%1 %2-%3 %4").arg(buyers).arg(from).arg(to).arg(end).toStdString());
            // Both statements get the same named values, so the new one has to keep the names c1,
            // c2 and end.
            const QList<QPair<QString, QVariant>> binds{{"c1", from}, {"c2", to}, {"end", QString::fromLatin1(end)}};
            const QStringList want = testsupport::QueryRows(dataFolder(), oldSettlingSql(dataFolder(), buyers), binds);
            // Created after the old statement has run, so that only the new one is checked for its
            // query plan.
            testsupport::QueryPlanCheck plans(dataFolder());
            const QStringList got = testsupport::QueryRows(
                dataFolder(), debts::detail::settlingDocumentsSql(dataFolder(), buyers), binds);
            EXPECT_EQ(got.join(u'\n').toStdString(), want.join(u'\n').toStdString());
            EXPECT_THAT(plans.violations(), testing::IsEmpty());
            if (QString::fromLatin1(end) == "2024.12.31" && from == 0) {
                // Both versions' first contract text, none for a contract missing or of the other side.
                EXPECT_THAT(got.join(u'\n').toStdString(), testing::HasSubstr(buyers ? "|5|S-5 pradinis" : "|7|P-7"));
                // Five documents of two lines each, plus the single line of document 21, make 11.
                // Document 20 is unconfirmed and adds none.
                EXPECT_EQ(got.size(), 11) << got.join(u'\n').toStdString();
            }
        }
    }
}

// The collection read client range after client range gives the very
// rows of reading all clients at once: sales with lines and receipts,
// purchases with payments, a client with only an act, and a three-party
// act whose supplier lies outside the client range (collected last) or
// before it (first).
TEST_F(SummaryCollection, RangesOfClientsGiveTheSameTables) {
    // Client 101 comes from the base fixture. 103 gets no invoices, only an act, while 202 and 50
    // are the suppliers of three-party acts on either side of the range 101-104.
    for (int c : {102, 103, 104, 105, 202, 50}) client(c, QStringLiteral("Klientas %1").arg(c));
    add("SASK.DB", {{"BSASK", "5000"}, {"SAPAV", "Pajamos"}});
    int number = 0;
    for (int c : {101, 102, 104, 105}) {
        for (const char *date : {"2024.01.10", "2024.02.10", "2024.02.11"}) {
            ++number;
            sale(number, date, 121, "2410", c);
            saleLine(number, "5000", 2, 100);
            saleLine(number, "4492", 2, 21);
            receipt(number, "2024.02.15", number, date, 50, "2410", c);
            purchase(number, date, 60, "4430", c);
            settling("mok1.db", "mok2.db", number, "2024.02.16", c, {{"Suma", 20.0}},
                     {{"FaktNr", number}, {"TfaktNr", QStringLiteral("T%1").arg(number)}, {"Faktd", date},
                      {"Bsask", "4430"}, {"Suma", 20.0}});
        }
    }
    // A supplier of 0 stands for a two-party act: the supplier is then stored as NULL and Trisalis
    // as false.
    for (const auto &[act, buyer, supplier] : {std::tuple{5, 101, 202}, {6, 103, 0}, {7, 104, 50}}) {
        add("Suder1.db", {{"Numeris", act}, {"Data", "2024.02.20"}, {"TPoz", "T"}, {"KlientoKodas", buyer},
                          {"TiekejoKodas", supplier ? QVariant(supplier) : QVariant()}, {"Trisalis", supplier != 0}});
        add("Suder2.db", {{"Numeris", act}, {"Tipas", 2}, {"SaskNr", 1}, {"FaktNr", "1"}, {"Data", "2024.01.10"},
                          {"DApmSuma", 30.0}, {"VApmSuma", 30.0}});
        add("Suder2.db", {{"Numeris", act}, {"Tipas", 4}, {"SaskNr", 9}, {"FaktNr", "9"}, {"Data", "2024.01.05"},
                          {"KApmSuma", 30.0}, {"VApmSuma", 30.0}});
        add("Suder3.db", {{"Numeris", act}, {"Saskaita", "4890"}, {"Tipas", 1}, {"DSuma", 30.0}});
    }
    // Act lines of one date whose numbers differ in case only, a blank one
    // and one longer than its field.
    for (const char *number : {"b-7", "A-7", "B-7", "a-7", "", "Š-123456789012345678901234567890123456789"})
        add("Suder2.db", {{"Numeris", 5}, {"Tipas", 2}, {"SaskNr", 1}, {"FaktNr", number}, {"Data", "2024.01.12"},
                          {"DApmSuma", 1.0}, {"VApmSuma", 1.0}});
    for (const debts::SummaryReport report : {debts::SummaryReport::ByAccounts, debts::SummaryReport::TotalsOnly}) {
        for (const char *clients : {"", "101-104"}) {
            SCOPED_TRACE(clients);
            DebtSummaryParams p = params();
            p.report = report;
            p.clientRange = QString::fromLatin1(clients);
            // Needed on every pass, because the loop below leaves the setting at 2 and the
            // reference would otherwise be read in ranges as well.
            debts::detail::setHeadersPerRange(0);
            DebtSummary whole(p);
            ASSERT_TRUE(whole.build());
            const QStringList want = tables(whole);
            // The act lines above that differ only in case, are blank or exceed their field matter
            // here: the rows in memory must be ordered and cut just as the table does it.
            documentsAsTheTableGaveThem(whole, {50, 101, 102, 103, 104, 105, 202, 999});
            // Clients 101, 102, 104 and 105 have three sales and three purchases each, so one
            // client alone already exceeds a limit of 1 or 2. Its documents must still come out
            // complete and in the same order.
            for (int headers : {1, 2}) {
                debts::detail::setHeadersPerRange(headers);
                DebtSummary ranged(p);
                ASSERT_TRUE(ranged.build());
                EXPECT_EQ(tables(ranged).join(u'\n').toStdString(), want.join(u'\n').toStdString()) << headers;
            }
            // The acts' clients are all there, 202 and 50 of the three-party acts.
            QList<qint64> actClients;
            // Each client is listed once however many act rows it has, since the matcher below
            // would count repeats. The same five are expected for "101-104" too: the range does
            // not cut off the suppliers 50 and 202.
            for (const debts::DebtDocumentRow &r : whole.allDocumentRows())
                if (r.Dpoz == "E" && !actClients.contains(r.Tpkodas)) actClients << r.Tpkodas;
            EXPECT_THAT(actClients, testing::UnorderedElementsAre(50, 101, 103, 104, 202));
        }
    }
}

// The batch writers write rows in statements of many rows and the rest in
// one more: each count reads back every row as written.
TEST_F(SummaryCollection, WorkTableWritersKeepEveryRowOfAnyCount) {
    // 63, 64 and 65 lie around 64, and 130 is twice 64 plus 2, so the counts vary both the number
    // of full statements and the size of the rest.
    for (const int count : {1, 63, 64, 65, 130}) {
        SCOPED_TRACE(count);
        // The tables of a pass are not dropped, so each count asks for new free names.
        const QString documents = debts::freeWorkTableName(workFolder(), "SkoluDokum");
        db::Folder::createTable(workFolder(), documents, debts::documentTableDef());
        const QString summary = debts::freeWorkTableName(workFolder(), "SkoluSuvest");
        db::Folder::createTable(workFolder(), summary, debts::summaryTableDef());
        std::vector<debts::DebtDocumentRow> rows;
        std::vector<debts::SummaryRow> lines;
        for (int i = 1; i <= count; ++i) {
            debts::DebtDocumentRow r;
            r.Enr = i;
            // The clients cycle through 101, 102 and 100, so the order of the document rows by
            // client differs from their order by Enr.
            r.Tpkodas = 100 + i % 3;
            r.DokumentNr = QStringLiteral("Š-%1").arg(i);
            // The day runs from 01 to 28, padded to two digits: i = 1 gives "02", i = 27 gives
            // "28" and i = 28 starts again at "01".
            r.DokumentData = QStringLiteral("2024.02.%1").arg(i % 28 + 1, 2, 10, QChar(u'0'));
            r.DebetoApyvarta = i / 100.0;
            // Blank and filled values alternate, so a value shifted to a neighbouring row of the
            // same statement is noticed.
            r.Dpoz = i % 2 ? QString() : QStringLiteral("D");
            r.Sutartis = i;
            rows.push_back(r);
            debts::SummaryRow l;
            l.Enr = i;
            l.Tpkodas = r.Tpkodas;
            l.Tekstas = QStringLiteral("eilutė %1").arg(i);
            // Left unset on even rows, to show that an absent amount is read back as absent and
            // not as 0.
            if (i % 2) l.KreditoLikutis = i;
            lines.push_back(l);
        }
        {
            // Both writers run in one transaction, and the rows are read only after its commit.
            db::Transaction tx;
            debts::writeDocumentRows(workFolder(), documents, rows);
            debts::writeSummaryRows(workFolder(), summary, lines);
            tx.commit();
        }
        const std::vector<debts::DebtDocumentRow> back = debts::readDocumentRows(workFolder(), documents, std::nullopt);
        ASSERT_EQ(back.size(), size_t(count));
        QSet<int> seen;
        for (const debts::DebtDocumentRow &r : back) {
            // The rows may come back in another order than written, so each is looked up by its
            // number. Enr counts from 1 and the vector from 0: Enr 65 is at index 64.
            const debts::DebtDocumentRow &w = rows[size_t(r.Enr - 1)];
            EXPECT_EQ(r.DokumentNr, w.DokumentNr);
            EXPECT_EQ(r.DokumentData, w.DokumentData);
            EXPECT_EQ(r.Dpoz, w.Dpoz);
            EXPECT_DOUBLE_EQ(r.DebetoApyvarta, w.DebetoApyvarta);
            EXPECT_EQ(r.Sutartis, r.Enr);
            seen.insert(r.Enr);
        }
        // The size alone would miss one row written twice in place of another. As many different
        // numbers as rows means each came back exactly once.
        EXPECT_EQ(seen.size(), count);
        const std::vector<debts::SummaryRow> shown = debts::readSummaryRows(workFolder(), summary, 1, count);
        // Fatal on purpose, as the loop below indexes up to count - 1.
        ASSERT_EQ(shown.size(), size_t(count));
        for (int i = 1; i <= count; ++i) {
            // Unlike the document rows, the summary rows must come back in the order of Enr, so
            // they are checked by position.
            EXPECT_EQ(shown[size_t(i - 1)].Enr, i);
            EXPECT_EQ(shown[size_t(i - 1)].Tekstas, lines[size_t(i - 1)].Tekstas);
            EXPECT_EQ(shown[size_t(i - 1)].KreditoLikutis.has_value(), i % 2 == 1);
        }
    }
}

}  // namespace
