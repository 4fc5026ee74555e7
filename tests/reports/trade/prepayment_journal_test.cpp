/*
 * Tests the prepayment journal from table rows to the finished result. A test puts prepayments and
 * clients into the emptied tables, adjusts the March parameters and builds the journal, mostly
 * through run, which also watches the database queries made on the way. The result is compared as
 * text rows, together with its caption, column titles and count label. The sales cases share the
 * four prepayments of marchPrepayments, chosen so that period, status, order and paid amount each
 * change the outcome.
 */
#include "journal_fixture.h"

#include "reports/trade/prepayment_journal.h"
#include "support/query_plan_check.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using journaltest::FieldValues;
using journaltest::JournalCompany;
using trade::JournalResult;
using trade::PrepaymentJournalParams;

class PrepaymentJournal : public JournalCompany {
protected:
    PrepaymentJournalParams params(int mode = 1) const { return marchParams<PrepaymentJournalParams>(mode); }
    // The table is a parameter because sales prepayments (parduz1.db) and purchase ones
    // (Pirkuz1.db) take the same fields. Asuma is the paid part of suma; nothing checks that it is
    // smaller.
    void prepayment(const char *table, int nr, const char *date, int clientCode, double suma, double pvm,
                    double asuma, bool confirmed, FieldValues more = {}) {
        // The prepayment's own name reads "Klientas 10" while the client table says "Pirmas".
        // Document rows show the first and group headings the second, so the expected rows tell
        // the two sources apart.
        more << qMakePair(QStringLiteral("Faktnr"), QVariant(nr))
             << qMakePair(QStringLiteral("Faktd"), QVariant(QString::fromLatin1(date)))
             << qMakePair(QStringLiteral("Tpkodas"), QVariant(clientCode))
             << qMakePair(QStringLiteral("Tpav"), QVariant(QStringLiteral("Klientas %1").arg(clientCode)))
             << qMakePair(QStringLiteral("Suma"), QVariant(suma)) << qMakePair(QStringLiteral("PVMSu"), QVariant(pvm))
             << qMakePair(QStringLiteral("Asuma"), QVariant(asuma));
        if (confirmed) more << qMakePair(QStringLiteral("Tpoz"), QVariant(QStringLiteral("T")));
        put(table, more);
    }
    // March 2024: a confirmed one of client 10 half paid, an unconfirmed one
    // of client 20, a confirmed one of client 10 paid 0.0005, one of April.
    void marchPrepayments() {
        // Only client 10 gets a category; client 20 has none, which makes the nameless group when
        // grouping by category.
        client(10, "Pirmas", {{"PTKat", 3}});
        client(20, "Antras");
        put("pirktiekkat.db", {{"Kodas", 3}, {"Pavadinimas", "Didmena"}});
        put("Padal.db", {{"Kodas", 3}, {"Pava", "Trečias"}});
        prepayment("parduz1.db", 1, "2024.03.05", 10, 100.00, 21.00, 50.00, true, {{"Pkodas", 3}});
        prepayment("parduz1.db", 2, "2024.03.06", 20, 200.00, 42.00, 0.00, false);
        // Number 3 is dated before number 1, so sorting by date gives 3, 1 and by number 1, 3. Its
        // paid 0.0005 is above zero but too small to count as paid.
        prepayment("parduz1.db", 3, "2024.03.04", 10, 30.00, 5.00, 0.0005, true);
        // Paid in full, but one day past the end of the period, so a wrong upper bound would show
        // in the totals.
        prepayment("parduz1.db", 4, "2024.04.01", 10, 9.00, 1.00, 9.00, true);
    }
    JournalResult run(const PrepaymentJournalParams &p) {
        // Has to exist before the build so that it sees the queries the build makes.
        testsupport::QueryPlanCheck plans(dataFolder());
        JournalResult r = trade::BuildPrepaymentJournal(p);
        EXPECT_TRUE(plans.violations().isEmpty()) << plans.violations().join(u'\n').toStdString();
        // Without this, a build that ran no query at all would pass the check for violations.
        EXPECT_GT(plans.statements(), 0);
        return r;
    }
};

TEST_F(PrepaymentJournal, StatusesGroupingsAndFormsAsATable) {
    marchPrepayments();
    const struct {
        const char *name;
        // Changes a fresh copy of the March parameters, so a case lists only what differs from
        // confirmed sales by date, and no case affects the next.
        std::function<void(PrepaymentJournalParams &)> set;
        QStringList expected;
        const char *caption;
        const char *count;
    } cases[] = {
        {"confirmed, by date", [](PrepaymentJournalParams &) {},
         {"2024.03.04|3|10|Klientas 10|30.00|5.00", "2024.03.05|1|10|Klientas 10|100.00|21.00",
          "|||Iš viso:|130.00|26.00"},
         " - (patvirtintos)", "Iš viso  2  sąskaitų."},
        {"confirmed, by number", [](PrepaymentJournalParams &p) { p.sortOrder = 1; },
         {"2024.03.05|1|10|Klientas 10|100.00|21.00", "2024.03.04|3|10|Klientas 10|30.00|5.00",
          "|||Iš viso:|130.00|26.00"},
         " - (patvirtintos)", "Iš viso  2  sąskaitų."},
        {"unconfirmed", [](PrepaymentJournalParams &p) { p.status = 1; },
         {"2024.03.06|2|20|Klientas 20|200.00|42.00", "|||Iš viso:|200.00|42.00"}, " - (nepatvirtintos)",
         "Iš viso  1  sąskaitų."},
        {"all, the unconfirmed too", [](PrepaymentJournalParams &p) { p.status = 2; },
         {"2024.03.04|3|10|Klientas 10|30.00|5.00", "2024.03.05|1|10|Klientas 10|100.00|21.00",
          "2024.03.06|2|20|Klientas 20|200.00|42.00", "|||Iš viso:|330.00|68.00"},
         "", "Iš viso  3  sąskaitų."},
        {"paid: the paid amount and the VAT as stored, 0.0005 and 0 left out",
         [](PrepaymentJournalParams &p) { p.status = 3; },
         {"2024.03.05|1|10|Klientas 10|50.00|21.00", "|||Iš viso:|50.00|21.00"}, " - (apmokėtos)",
         "Iš viso  1  sąskaitų."},
        {"all by client",
         [](PrepaymentJournalParams &p) {
             // With all statuses the rows run: heading, documents and total of each client, an
             // empty row, the grand total. Client 10 has 30.00 + 100.00 = 130.00, and with the
             // 200.00 of client 20 that makes 330.00.
             p.status = 2;
             p.grouping = QStringLiteral("Klientas");
         },
         {"||10|Pirmas||", "2024.03.04|3|10|Klientas 10|30.00|5.00", "2024.03.05|1|10|Klientas 10|100.00|21.00",
          "||||130.00|26.00", "||20|Antras||", "2024.03.06|2|20|Klientas 20|200.00|42.00", "||||200.00|42.00",
          "|||||", "|||Iš viso:|330.00|68.00"},
         "", "Iš viso  3  sąskaitų."},
        {"totals only by client: a row a group, an empty row, the total",
         [](PrepaymentJournalParams &p) {
             p.status = 2;
             // Form 1 drops the document rows and puts heading and total in one row; the count
             // label still counts the three prepayments, not the two groups.
             p.form = 1;
             p.grouping = QStringLiteral("Klientas");
         },
         {"||10|Pirmas|130.00|26.00", "||20|Antras|200.00|42.00", "|||||", "|||Iš viso:|330.00|68.00"}, "",
         "Iš viso  3  sąskaitų."},
        {"totals only by category: a client without one has no name",
         [](PrepaymentJournalParams &p) {
             p.status = 2;
             p.form = 1;
             // The group without a category has neither code nor name and sorts before category 3.
             p.grouping = QStringLiteral("Kliento kategorija");
         },
         {"||||200.00|42.00", "||3|Didmena|130.00|26.00", "|||||", "|||Iš viso:|330.00|68.00"}, "",
         "Iš viso  3  sąskaitų."},
        {"department filter and grouping",
         [](PrepaymentJournalParams &p) {
             // Only prepayment 1 has a department, so the other confirmed one of client 10 drops
             // out and the total is 100.00 instead of 130.00.
             p.department = QStringLiteral("3");
             p.grouping = QStringLiteral("Padalinys");
         },
         {"||3|Trečias||", "2024.03.05|1|10|Klientas 10|100.00|21.00", "||||100.00|21.00", "|||||",
          "|||Iš viso:|100.00|21.00"},
         " - (patvirtintos)", "Iš viso  1  sąskaitų."},
        {"client and category lists",
         [](PrepaymentJournalParams &p) {
             p.status = 2;
             // Items of one list widen the choice, but the two filters narrow each other: clients
             // 10 and 20 are both asked for, and category 3 leaves only client 10.
             p.client = QStringLiteral("10;20");
             p.category = QStringLiteral("3");
         },
         {"2024.03.04|3|10|Klientas 10|30.00|5.00", "2024.03.05|1|10|Klientas 10|100.00|21.00",
          "|||Iš viso:|130.00|26.00"},
         "", "Iš viso  2  sąskaitų."},
    };
    // All cases read the same rows, put once before the loop. The checks are not fatal, so later
    // cases still run, and the name tells which one failed.
    for (const auto &c : cases) {
        PrepaymentJournalParams p = params();
        c.set(p);
        const JournalResult r = run(p);
        EXPECT_EQ(rows(r), lines(c.expected)) << c.name;
        EXPECT_EQ(r.caption, QString::fromUtf8(trade::kPrepaymentJournalCaption) + QString::fromUtf8(c.caption))
            << c.name;
        EXPECT_EQ(r.labelVisoSk, QString::fromUtf8(c.count)) << c.name;
    }
}

TEST_F(PrepaymentJournal, PurchasesShowTheSuppliersNumber) {
    client(30, "Tiekėjas");
    // The journal must show the supplier's number TX-9 in the second column, not the prepayment's
    // own number 1.
    prepayment("Pirkuz1.db", 1, "2024.03.05", 30, 60.50, 10.50, 0, true, {{"Tfaktnr", "TX-9"}});
    const JournalResult r = run(params(2));
    EXPECT_EQ(rows(r), lines(QStringList({"2024.03.05|TX-9|30|Klientas 30|60.50|10.50", "|||Iš viso:|60.50|10.50"})));
    EXPECT_EQ(r.labelKlientas, "Klientas: Visi;");
    EXPECT_EQ(r.titles.value(2), "Tiekėjas");
    // No sales prepayment was put in this test: the title depends on the mode and not on finding
    // rows.
    EXPECT_EQ(run(params(1)).titles.value(2), "Pirkėjas");
}

TEST_F(PrepaymentJournal, BadInputNamesTheBadItemOrGivesAnEmptyJournal) {
    marchPrepayments();
    PrepaymentJournalParams p = params();
    p.department = QStringLiteral("5;x");
    // Built directly because run expects at least one query, which is no part of what bad input
    // promises. Of the list "5;x" only the second item is reported.
    JournalResult r = trade::BuildPrepaymentJournal(p);
    EXPECT_EQ(r.badItem, "x");
    EXPECT_TRUE(r.rows.empty());
    // A period typed backwards, a filter of nobody: the zero total only.
    p = params();
    // No date is both on or after the 31st and on or before the 1st, so nothing matches, yet the
    // total row is still written with zeros.
    std::swap(p.dateFrom, p.dateTo);
    EXPECT_EQ(rows(run(p)), lines(QStringList({"|||Iš viso:|0.00|0.00"})));
    // A cancelled build keeps the rows so far, without totals and count.
    struct Cancel : core::WorkProgress {
        int steps = 0;
        void step(qint64) override { ++steps; }
        // Turns true from the second step on, which lets exactly one row through, the earliest by
        // date.
        bool cancelRequested() override { return steps > 1; }
    } cancel;
    r = trade::BuildPrepaymentJournal(params(), &cancel);
    EXPECT_TRUE(r.cancelled);
    // The missing "Iš viso:" row matters: a total over part of the rows could be taken for the
    // real one.
    EXPECT_EQ(rows(r), lines(QStringList({"2024.03.04|3|10|Klientas 10|30.00|5.00"})));
    EXPECT_TRUE(r.labelVisoSk.isEmpty());
}

}  // namespace
