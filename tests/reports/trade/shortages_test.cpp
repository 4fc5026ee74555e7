// The goods shortage report: March 2024's shortages summed per goods item,
// the three forms, the groupings, the filters, the skipped near-zero records
// and the CSV file, worked out by hand.
#include "reports/trade/journal_fixture.h"

#include "core/text_helpers.h"
#include "platform/text/cp1257.h"
#include "reports/trade/shortages.h"
#include "support/query_plan_check.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using journaltest::JournalCompany;

// Builds a small company by hand for March 2024 and compares the text of the shortage report with
// figures worked out from it. SetUp stores goods, groups, departments, clients, invoices and
// shortage records; params() describes a run over March, build() runs it under a query plan check,
// and rows() turns the grid into one string. A shortage record carries no date or client of its
// own, so both have to come from the invoice it names. The tests narrow this data by parameters or
// add to it, so changing a record in SetUp moves many expected strings.
class Shortages : public JournalCompany {
protected:
    void SetUp() override {
        // The base set-up runs first because the lines below empty and fill tables in the folder
        // that dataFolder() names.
        JournalCompany::SetUp();
        for (const char *t : {"PrekTrukumai.db", "prekes.db", "Lentyna.db"})
            db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
        put("Lentyna.db", {{"Lnr", 1}, {"LPav", "Tvirtinimo"}});
        put("Lentyna.db", {{"Lnr", 2}, {"LPav", "Kita"}});
        put("prekes.db", {{"PrKodas", 10}, {"PrPav", "Varžtas"}, {"Vienet", "vnt"}, {"LNr", 1}});
        put("prekes.db", {{"PrKodas", 11}, {"PrPav", "Veržlė"}, {"Vienet", "kg"}, {"LNr", 2}});
        for (int d = 1; d <= 3; ++d) put("Padal.db", {{"Kodas", d}, {"Pava", QStringLiteral("Padalinys %1").arg(d)}});
        client(5, "Pirkėjas");
        client(6, "Kitas");
        sale(1, "2024.03.05", 5, 0, 0);
        sale(2, "2024.03.06", 6, 0, 0);
        sale(3, "2024.04.01", 5, 0, 0);
        // In March goods 10 come to 2 + 1 = 3 units for 9.00 and goods 11 to 4 units for 2.06 +
        // 0.02 = 2.08, so the report totals 11.08. The April record and the one without an invoice
        // carry 100.00 and 5.00, so counting either by mistake would stand out.
        shortage(1, 10, 1, 2, 3.00, 6.00);
        shortage(2, 10, 1, 1, 3.00, 3.00);
        shortage(1, 11, 3, 4, 0.515, 2.06);
        shortage(2, 11, 3, 0, 0, 0.004);  // skipped
        shortage(2, 11, 3, 0, 0, 0.02);   // counted
        shortage(3, 10, 1, 100, 1.00, 100.00);  // April
        shortage(99, 10, 1, 5, 1.00, 5.00);     // its invoice is gone
    }
    void shortage(int nr, int goods, int department, double qty, double price, double sum) {
        put("PrekTrukumai.db", {{"FaktNr", nr}, {"Preke", goods}, {"Pkodas", department}, {"Kiekis", qty},
                                {"Kaina", price}, {"Suma", sum}});
    }
    // Form 0 is the short report, 1 the detailed one with invoice lines, 2 the totals only. The
    // period text and the two dates are separate fields; nothing here derives one from the other.
    trade::ShortagesParams params(const char *grouping = "", int form = 0) const {
        trade::ShortagesParams p;
        p.dataFolder = dataFolder();
        p.periodText = QStringLiteral("2024.03.01-2024.03.31");
        p.dateFrom = QStringLiteral("2024.03.01");
        p.dateTo = QStringLiteral("2024.03.31");
        p.grouping = QString::fromUtf8(grouping);
        p.form = form;
        return p;
    }
    // The checker is created before the report runs and asked for violations after it. EXPECT is
    // used instead of ASSERT because gtest's fatal assertions need a function that returns void.
    trade::ShortagesResult build(const trade::ShortagesParams &p, core::WorkProgress *progress = nullptr) {
        testsupport::QueryPlanCheck plans(dataFolder());
        trade::ShortagesResult r = trade::BuildShortages(p, progress);
        EXPECT_TRUE(plans.violations().isEmpty()) << plans.violations().join(u'\n').toStdString();
        return r;
    }
    // Six cells joined by bars, so an empty grid row reads as five bars. Trimming drops any
    // padding, so these strings say nothing about column widths.
    static std::string rows(const trade::ShortagesResult &r) {
        QStringList out;
        for (const trade::ShortageRow &row : r.rows) {
            QStringList cells;
            for (int c = 0; c < 6; ++c) cells << trade::shortagesCell(r, row, c).trimmed();
            out << cells.join(u'|');
        }
        return out.join(u'\n').toStdString();
    }
};

TEST_F(Shortages, FormsAndGroupings) {
    struct Case {
        const char *name;
        std::function<void(trade::ShortagesParams &)> set;
        const char *expected;
        // Compared apart from the grid, because the totals form without a grouping gives no rows
        // and still has a total of 11.08.
        double total;
    };
    const Case cases[] = {
        {"short, no grouping: 0.004 skipped, 0.02 counted", [](trade::ShortagesParams &) {},
         "10|Varžtas|vnt|3.00|3.00|9.00\n11|Veržlė|kg|4.00|0.52|2.08", 11.08},
        {"short by group: header, goods, subtotal; an empty line at the end",
         [](trade::ShortagesParams &p) { p.grouping = QStringLiteral("Grupė"); },
         "1|Tvirtinimo||||\n10|Varžtas|vnt|3.00|3.00|9.00\n|||3.00||9.00\n"
         "2|Kita||||\n11|Veržlė|kg|4.00|0.52|2.08\n|||4.00||2.08\n|||||",
         11.08},
        {"totals by client: the header and its subtotal on one line",
         [](trade::ShortagesParams &p) {
             p.grouping = QStringLiteral("Klientas");
             // Client 5 has 2 + 4 = 6 units for 6.00 + 2.06 = 8.06; client 6 has 1 unit for 3.00 +
             // 0.02 = 3.02.
             p.form = 2;
         },
         "5|Pirkėjas||6.00||8.06\n6|Kitas||1.00||3.02\n|||||", 11.08},
        {"totals, no grouping: the grid stays empty",
         [](trade::ShortagesParams &p) { p.form = 2; }, "", 11.08},
        {"detailed: invoice lines, the goods row, an empty line",
         [](trade::ShortagesParams &p) {
             // The invoice lines say "Klientas 5" although client 5 is stored as "Pirkėjas", so
             // this text does not come from the client's record.
             p.form = 1;
             p.goods = QStringLiteral("10");
         },
         "|1  2024.03.05  Klientas 5||2.00|3.00|6.00\n|2  2024.03.06  Klientas 6||1.00|3.00|3.00\n"
         "10|Varžtas|vnt|3.00|3.00|9.00\n|||||",
         9.00},
        {"detailed by group: the header before the group's first invoice line",
         [](trade::ShortagesParams &p) {
             // One empty line closes the goods item and another the group, with the subtotal
             // between them. The price 2.06 / 4 = 0.515 shows as 0.52, and the record without a
             // quantity shows 0.00.
             p.form = 1;
             p.grouping = QStringLiteral("Grupė");
             p.group = QStringLiteral("2");
         },
         "2|Kita||||\n|1  2024.03.05  Klientas 5||4.00|0.52|2.06\n|2  2024.03.06  Klientas 6||0.00|0.00|0.02\n"
         "11|Veržlė|kg|4.00|0.52|2.08\n|||||\n|||4.00||2.08\n|||||",
         2.08},
        {"a client filter counts that client's invoices only",
         [](trade::ShortagesParams &p) { p.client = QStringLiteral("5"); },
         "10|Varžtas|vnt|2.00|3.00|6.00\n11|Veržlė|kg|4.00|0.52|2.06", 8.06},
        {"department 1 only", [](trade::ShortagesParams &p) { p.department = QStringLiteral("1"); },
         "10|Varžtas|vnt|3.00|3.00|9.00", 9.00},
    };
    for (const Case &c : cases) {
        // Each case starts from fresh parameters, so a filter set by one never reaches the next.
        trade::ShortagesParams p = params();
        c.set(p);
        const trade::ShortagesResult r = build(p);
        EXPECT_EQ(rows(r), c.expected) << c.name;
        // The tolerance is far below a cent on purpose: a wrongly counted 0.004 would make the
        // total 11.084, while a cell with two decimals would still read 2.08.
        EXPECT_NEAR(r.total, c.total, 1e-9) << c.name;
        EXPECT_FALSE(r.cancelled);
    }
}

// The added record has a quantity of 1 and so gets a goods line, although its sum is the same
// 0.004 as that of the record without a quantity that is skipped.
TEST_F(Shortages, AGroupNettingToNothingLeavesNoLine) {
    // Department 2 nets 0.004: no subtotal; in the totals form department 3's
    // header takes its line.
    shortage(1, 10, 2, 1, 0.004, 0.004);
    trade::ShortagesParams p = params("Padalinys", 2);
    EXPECT_EQ(rows(build(p)), "1|Padalinys 1||3.00||9.00\n3|Padalinys 3||4.00||2.08\n|||||");
    // In the short form the heading of department 2 stays, since a goods line follows it; only its
    // subtotal is missing.
    p.form = 0;
    EXPECT_EQ(rows(build(p)),
              "1|Padalinys 1||||\n10|Varžtas|vnt|3.00|3.00|9.00\n|||3.00||9.00\n"
              "2|Padalinys 2||||\n10|Varžtas|vnt|1.00|0.00|0.00\n"
              "3|Padalinys 3||||\n11|Veržlė|kg|4.00|0.52|2.08\n|||4.00||2.08\n|||||");
}

TEST_F(Shortages, LabelsCsvAndCancel) {
    trade::ShortagesParams p = params();
    p.client = QStringLiteral("5");
    trade::ShortagesResult r = build(p);
    EXPECT_EQ(r.caption, "Prekių trūkumai");
    EXPECT_EQ(r.labelKlientas, "Klientas: 5  Pirkėjas");
    EXPECT_EQ(r.labelPreke, "Prekė:Visos;");
    EXPECT_EQ(r.labelGrupe, "Grupė:Visos;");
    EXPECT_EQ(r.labelPadalinys, "Padalinys: Visi;");
    EXPECT_EQ(trade::shortagesTotal(r), QStringLiteral("%1").arg(core::PadNumberLeft(QStringLiteral("8.06"), 15)));
    // A single code is labelled with the client's name, a range only with its text.
    p.client = QStringLiteral("5-6");
    EXPECT_EQ(build(p).labelKlientas, "Klientas: 5-6");

    // The file is built from r, still the result for client 5 alone, not from the range run above.
    // It is decoded from code page 1257 before the comparison, so the Lithuanian letters are
    // checked too.
    const QString csv = text::fromCp1257(trade::shortagesCsv(r, QStringLiteral("UAB Bandymas"), QStringLiteral("2024.04.02")));
    EXPECT_EQ(csv, QStringLiteral("UAB Bandymas\r\n2024.04.02;Prekių trūkumai;\r\n"
                                  "Ataskaitinis laikotarpis: 2024.03.01-2024.03.31\r\nKlientas: 5  Pirkėjas\r\n"
                                  "Padalinys: Visi;;;;Grupė:Visos;\r\n\r\n"
                                  "Kodas;Pavadinimas;Vnt.;Kiekis;Kaina;Suma;\r\n"
                                  "10;Varžtas;vnt;2.00;3.00;6.00;\r\n11;Veržlė;kg;4.00;0.52;2.06;\r\n;;;;;8.06;\r\n"));

    // Cancels by counting steps, not by time, so the run stops at the same record every time.
    struct CancelAtSecond : core::WorkProgress {
        int steps = 0;
        void step(qint64) override { ++steps; }
        bool cancelRequested() override { return steps >= 2; }
    } progress;
    const trade::ShortagesResult cancelled = build(params("", 1), &progress);
    EXPECT_TRUE(cancelled.cancelled);
    // The line already built stays in the grid, but neither its goods row nor a total follows.
    EXPECT_EQ(rows(cancelled), "|1  2024.03.05  Klientas 5||2.00|3.00|6.00");
    EXPECT_EQ(trade::shortagesTotal(cancelled), QString());
}

}  // namespace
