// The waybill journal of March 2024: three waybills (an invoice's, a
// movement's, an unconfirmed one), the groupings, orders and filters, the
// printed form of type 71 with quantities and addresses, worked out by hand.
#include "reports/trade/journal_fixture.h"

#include "core/company_settings.h"
#include "core/text_helpers.h"
#include "reports/trade/waybill_journal.h"
#include "support/query_plan_check.h"

#include <gtest/gtest.h>

namespace {

using journaltest::FieldValues;
using journaltest::JournalCompany;

// Lists the waybills of one month and checks the grid, the labels and the printed form made from
// the same result. SetUp stores waybills that point to invoices or to a movement; weight and
// amount stand on the waybill itself, while quantities and delivery addresses have to be looked up
// through the document it names. params() and build() run the journal under a query plan check,
// and rows() flattens the grid into a string. The printed form needs a finished journal: prepare()
// takes the result and fills rows and slots from it.
class WaybillJournal : public JournalCompany {
protected:
    void SetUp() override {
        JournalCompany::SetUp();
        for (const char *t : {"Vaztar1.db", "pvid2.db"}) db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
        // These two settings are shared through core::companySettings(), not passed in the
        // parameters. They give weights two decimals, as in 7.53, and quantities in the printed
        // form three, as in 5.500, so the expected texts depend on them.
        core::companySettings().company.Svoris_Decm = 2;
        core::companySettings().company.Pr_Kiek = 3;
        client(10, "Pirkėjas", {{"Gatve", "Vilniaus g. 5"}, {"Adres", "Vilnius"}});
        client(20, "Parduotuvė");
        put("Vairuotojai.db", {{"Kodas", "D1"}, {"Pavarde", "Jonaitis"}});
        put("Vairuotojai.db", {{"Kodas", "D2"}, {"Pavarde", "Petraitis"}});
        // Department 2 of client 10 has an address of its own, different from the client's, so the
        // printed form shows which of the two was used.
        put("tiekpadal.db", {{"TpKodas", 10}, {"PadalKodas", 2}, {"Pavadinimas", "Kauno filialas"},
                             {"Adresas1", "Laisvės al. 1"}, {"Adresas2", "Kaunas"}});
        // Invoice 501 of department 1 for buyer department 2: 3 + 2.5 units;
        // invoice 502 of department 4 without a buyer department: 1 unit.
        put("pard1.db", {{"FaktNr", 501}, {"FaktD", "2024.03.05"}, {"TpKodas", 10}, {"PKodas", 1}, {"TpPadalinys", 2}});
        put("pard2.db", {{"FaktNr", 501}, {"EilNr", 1}, {"PrKodas", 1}, {"PrKiekis", 3.0}});
        put("pard2.db", {{"FaktNr", 501}, {"EilNr", 2}, {"PrKodas", 2}, {"PrKiekis", 2.5}});
        put("pard1.db", {{"FaktNr", 502}, {"FaktD", "2024.03.12"}, {"TpKodas", 10}, {"PKodas", 4}});
        put("pard2.db", {{"FaktNr", 502}, {"EilNr", 1}, {"PrKodas", 1}, {"PrKiekis", 1.0}});
        // Movement 601: 4 + 6 units.
        put("pvid2.db", {{"Nr", 601}, {"Eilnr", 1}, {"Prkodas", 1}, {"Prkiekis", 4.0}});
        put("pvid2.db", {{"Nr", 601}, {"Eilnr", 2}, {"Prkodas", 2}, {"Prkiekis", 6.0}});
        // The two numbers after the driver are the kind and number of the document: kind 0 with an
        // invoice, kind 1 with a movement. Waybills 17, 18 and 19 are dated out of number order,
        // so sorting by date and by number gives different lists.
        waybill(1, "17", "2024.03.05", 10, "Pirkėjas", 7.53, 121.00, "D1", 0, 501, true, "Stalai");
        waybill(2, "18", "2024.03.10", 20, "Parduotuvė", 2.60, 30.25, "D2", 1, 601, true, "Kėdės");
        waybill(3, "19", "2024.03.01", 10, "Pirkėjas", 1.00, 10.00, "D1", 0, 502, false, "");
        // April's is never listed.
        waybill(4, "20", "2024.04.01", 10, "Pirkėjas", 9.00, 90.00, "D1", 0, 502, true, "");
    }
    void waybill(int nr, const char *number, const char *date, int client, const char *name, double weight,
                 double amount, const char *driver, int dtipas, int document, bool confirmed, const char *text) {
        FieldValues v{{"Nr", nr},
                      {"VaztarNr", QString::fromLatin1(number)},
                      {"Data", QString::fromLatin1(date)},
                      {"TpKodas", client},
                      {"Pavad", QString::fromUtf8(name)},
                      {"Svoris", weight},
                      {"Suma", amount},
                      {"Vairuotojas", QString::fromLatin1(driver)},
                      {"Dtipas", dtipas},
                      {"DokumentNr", document},
                      {"Tekstas", QString::fromUtf8(text)}};
        // An unconfirmed waybill gets no Tpoz field at all, so the report has to treat a missing
        // mark as not confirmed.
        if (confirmed) v << qMakePair(QStringLiteral("Tpoz"), QVariant(QStringLiteral("T")));
        put("Vaztar1.db", v);
    }
    // Choice 0 lists confirmed waybills, 1 unconfirmed ones, 2 both. The default therefore leaves
    // out waybill 19.
    trade::WaybillJournalParams params(int choice = 0, const char *grouping = "") const {
        trade::WaybillJournalParams p;
        p.dataFolder = dataFolder();
        p.periodText = QStringLiteral("2024.03.01-2024.03.31");
        p.dateFrom = QStringLiteral("2024.03.01");
        p.dateTo = QStringLiteral("2024.03.31");
        p.choice = choice;
        p.grouping = QString::fromUtf8(grouping);
        return p;
    }
    trade::WaybillJournalResult build(const trade::WaybillJournalParams &p, core::WorkProgress *progress = nullptr) {
        testsupport::QueryPlanCheck plans(dataFolder());
        trade::WaybillJournalResult r = trade::BuildWaybillJournal(p, progress);
        // A plan violation is reported without stopping, so the rows are still compared; ASSERT
        // could not be used in a function that returns a value.
        EXPECT_TRUE(plans.violations().isEmpty()) << plans.violations().join(u'\n').toStdString();
        return r;
    }
    static std::string rows(const trade::WaybillJournalResult &r) {
        QStringList out;
        for (const trade::WaybillRow &row : r.rows) {
            QStringList cells;
            // Padding is trimmed away here, so the widths are checked separately at the end of the
            // grouping test.
            for (int c = 0; c < 6; ++c) cells << trade::waybillCell(r, row, c).trimmed();
            out << cells.join(u'|');
        }
        return out.join(u'\n').toStdString();
    }
};

TEST_F(WaybillJournal, GroupingsOrdersAndChoices) {
    struct Case {
        const char *name;
        int choice;
        const char *grouping;
        bool byNumber;
        const char *caption, *expected, *count;
    };
    // The subtotals add up to the closing line: by driver, D1 has 1.00 + 7.53 = 8.53 and 131.00,
    // D2 has 2.60 and 30.25, together 11.13 and 161.25. A grouped list has an empty line between
    // the last subtotal and the total; an ungrouped one does not.
    const Case cases[] = {
        {"confirmed by client: headings, subtotals, an empty line, the total", 0, "Klientas", false,
         "Krovinio važtaraščių žurnalas - (patvirtintos)",
         "||10|Pirkėjas||\n"
         "2024.03.05|17|10|Pirkėjas|7.53|121.00\n"
         "||||7.53|121.00\n"
         "||20|Parduotuvė||\n"
         "2024.03.10|18|20|Parduotuvė|2.60|30.25\n"
         "||||2.60|30.25\n"
         "|||||\n"
         "|||Iš viso:|10.13|151.25\n"
         "|||||",
         "Iš viso  2  važtaraščių."},
        {"unconfirmed", 1, "", false, "Krovinio važtaraščių žurnalas - (nepatvirtintos)",
         "2024.03.01|19|10|Pirkėjas|1.00|10.00\n|||Iš viso:|1.00|10.00\n|||||", "Iš viso  1  važtaraščių."},
        {"all by date", 2, "", false, "Krovinio važtaraščių žurnalas",
         "2024.03.01|19|10|Pirkėjas|1.00|10.00\n"
         "2024.03.05|17|10|Pirkėjas|7.53|121.00\n"
         "2024.03.10|18|20|Parduotuvė|2.60|30.25\n"
         "|||Iš viso:|11.13|161.25\n|||||",
         "Iš viso  3  važtaraščių."},
        {"all by number", 2, "", true, "Krovinio važtaraščių žurnalas",
         "2024.03.05|17|10|Pirkėjas|7.53|121.00\n"
         "2024.03.10|18|20|Parduotuvė|2.60|30.25\n"
         "2024.03.01|19|10|Pirkėjas|1.00|10.00\n"
         "|||Iš viso:|11.13|161.25\n|||||",
         "Iš viso  3  važtaraščių."},
        {"all by driver, a driver's name from its dictionary", 2, "Vairuotojas", false, "Krovinio važtaraščių žurnalas",
         "||D1|Jonaitis||\n"
         "2024.03.01|19|10|Pirkėjas|1.00|10.00\n"
         "2024.03.05|17|10|Pirkėjas|7.53|121.00\n"
         "||||8.53|131.00\n"
         "||D2|Petraitis||\n"
         "2024.03.10|18|20|Parduotuvė|2.60|30.25\n"
         "||||2.60|30.25\n"
         "|||||\n"
         "|||Iš viso:|11.13|161.25\n|||||",
         "Iš viso  3  važtaraščių."},
    };
    for (const Case &c : cases) {
        trade::WaybillJournalParams p = params(c.choice, c.grouping);
        // Set for every case, since params() has no argument for the order.
        p.byNumber = c.byNumber;
        const trade::WaybillJournalResult r = build(p);
        EXPECT_EQ(r.caption.toStdString(), c.caption) << c.name;
        EXPECT_EQ(rows(r), c.expected) << c.name;
        EXPECT_EQ(r.labelVisoSk.toStdString(), c.count) << c.name;
        EXPECT_EQ(r.labelLaikotarpis, "Ataskaitinis laikotarpis: 2024.03.01-2024.03.31");
        EXPECT_EQ(r.labelKlientas, "Klientas: Visi;");
        EXPECT_EQ(r.labelVairuot, "Vairuotojas: Visi;");
        EXPECT_EQ(r.labelPadalinys, "Padalinys:Visi;");
    }
    // The grid pads number and client code; the weight in the weight format.
    const trade::WaybillJournalResult r = build(params(0));
    // The untrimmed cells are compared here: 9 characters for the number, 10 for the client code,
    // 12 for the weight.
    EXPECT_EQ(trade::waybillCell(r, r.rows[0], 1), core::PadNumberLeft("17", 9));
    EXPECT_EQ(trade::waybillCell(r, r.rows[0], 2), core::PadNumberLeft("10", 10));
    EXPECT_EQ(trade::waybillCell(r, r.rows[0], 4), core::PadNumberLeft("7.53", 12));
}

TEST_F(WaybillJournal, Filters) {
    struct Case {
        const char *name;
        const char *client, *driver, *department;
        const char *numbers;
    };
    // The department is read from the invoice behind a waybill. Waybill 18 belongs to a movement,
    // so any department filter drops it, even the range 1-4 that covers both invoices. The results
    // come in date order, which puts 19 before 17.
    const Case cases[] = {
        {"the invoice's department keeps the invoices' waybills only", "", "", "1", "17"},
        {"a department range", "", "", "1-4", "19,17"},
        {"a department without invoices", "", "", "3", ""},
        {"one client", "20", "", "", "18"},
        {"a client range", "5-15", "", "", "19,17"},
        {"a bad end opens it: \"a-15\" is 0 to 15", "a-15", "", "", "19,17"},
        {"one driver fills both ends", "", "D2", "", "18"},
        {"a driver range", "", "D1-D2", "", "19,17,18"},
        {"quotes and percent are data", "", "D\"'%", "", ""},
    };
    for (const Case &c : cases) {
        // Starts from choice 2, so the unconfirmed waybill 19 can match as well.
        trade::WaybillJournalParams p = params(2);
        p.client = QString::fromUtf8(c.client);
        p.driver = QString::fromUtf8(c.driver);
        p.department = QString::fromUtf8(c.department);
        const trade::WaybillJournalResult r = build(p);
        QStringList numbers;
        // Total and empty rows are skipped, so a filter that matches nothing gives an empty
        // string.
        for (const trade::WaybillRow &row : r.rows)
            if (row.kind == trade::WaybillRow::Waybill) numbers << row.number;
        EXPECT_EQ(numbers.join(u',').toStdString(), c.numbers) << c.name;
    }
    trade::WaybillJournalParams p = params(2);
    p.client = QStringLiteral("10");
    p.driver = QStringLiteral("D1");
    p.department = QStringLiteral("1");
    const trade::WaybillJournalResult r = build(p);
    // The labels repeat the filter text alone; unlike the shortage report, a single client code is
    // not followed by its name.
    EXPECT_EQ(r.labelKlientas, "Klientas: 10");
    EXPECT_EQ(r.labelVairuot, "Vairuotojas: D1");
    EXPECT_EQ(r.labelPadalinys, "Padalinys:1");
}

TEST_F(WaybillJournal, EmptyPeriodMissingNameAndCancel) {
    trade::WaybillJournalParams p = params(0, "Klientas");
    // One day in February, before the first waybill. The period text is left as it was, and no
    // label with it is checked here.
    p.dateFrom = p.dateTo = QStringLiteral("2024.02.01");
    trade::WaybillJournalResult r = build(p);
    // Grouped, a zero subtotal comes before the total.
    EXPECT_EQ(rows(r), "||||0.00|0.00\n|||||\n|||Iš viso:|0.00|0.00\n|||||");
    EXPECT_EQ(r.labelVisoSk, "Iš viso  0  važtaraščių.");

    // A client missing from the dictionary: an empty name in its heading.
    waybill(5, "21", "2024.03.20", 77, "Nežinomas", 1.00, 1.00, "D1", 2, 0, true, "");
    p = params(0, "Klientas");
    p.client = QStringLiteral("77");
    EXPECT_EQ(rows(build(p)), "||77|||\n2024.03.20|21|77|Nežinomas|1.00|1.00\n||||1.00|1.00\n|||||\n"
                              "|||Iš viso:|1.00|1.00\n|||||");

    struct CancelAtSecond : core::WorkProgress {
        int steps = 0;
        void step(qint64) override { ++steps; }
        // The request is answered from the second step on, so exactly one waybill is listed before
        // the run stops.
        bool cancelRequested() override { return steps >= 2; }
    } progress;
    r = build(params(0, "Klientas"), &progress);
    EXPECT_TRUE(r.cancelled);
    // What was built stays, with the open group's heading, but no subtotal, total or count is
    // added, since they would describe only part of the month.
    EXPECT_EQ(rows(r), "||10|Pirkėjas||\n2024.03.05|17|10|Pirkėjas|7.53|121.00");
    EXPECT_EQ(r.labelVisoSk, "");
}

TEST_F(WaybillJournal, PrintedFormQuantitiesAndAddresses) {
    // All waybills by client: 19 (invoice 502, no buyer department) and 17
    // (invoice 501, buyer department 2) under client 10, 18 (movement 601) under 20.
    trade::WaybillJournalParams p = params(2, "Klientas");
    const trade::WaybillJournalResult r = build(p);
    trade::TVaztarZurContainer c;
    {
        // The quantities read on the lines' number index, the heads by key.
        testsupport::QueryPlanCheck plans(dataFolder());
        c.prepare(1, &r);
        EXPECT_TRUE(plans.violations().isEmpty()) << plans.violations().join(u'\n').toStdString();
    }
    // Heading, 19, 17, subtotal, heading, 18, subtotal, the empty line: the total and the last line left out.
    ASSERT_EQ(c.rows().count(), 8);
    const auto &heading = c.rows().at(0);
    EXPECT_EQ(heading.GetValue(112), "10");
    EXPECT_EQ(heading.GetValue(113), "Pirkėjas");
    EXPECT_EQ(heading.GetValue(15), "Pirkėjas");  // the client's variables of a known code
    EXPECT_EQ(heading.GetValue(115), "");
    const auto &w19 = c.rows().at(1);
    // Invoice 502 has no buyer department, so the address is the client's own and the name stands
    // alone.
    EXPECT_EQ(w19.GetValue(111), "19");
    EXPECT_EQ(w19.GetValue(115), "1.000");
    EXPECT_EQ(w19.GetValue(118), "Vilniaus g. 5  Vilnius");
    EXPECT_EQ(w19.GetValue(113), "Pirkėjas");
    const auto &w17 = c.rows().at(2);
    EXPECT_EQ(w17.GetValue(110), "2024.03.05");
    EXPECT_EQ(w17.GetValue(114), "7.53");
    // The lines of invoice 501 add up to 3 + 2.5 = 5.5, shown with the three decimals set in
    // SetUp.
    EXPECT_EQ(w17.GetValue(115), "5.500");
    EXPECT_EQ(w17.GetValue(116), "121.00");
    EXPECT_EQ(w17.GetValue(117), "Stalai");
    EXPECT_EQ(w17.GetValue(118), "Laisvės al. 1  Kaunas");
    // The buyer department's name is joined to the client's with a hyphen, and the address above
    // is the department's, not the client's.
    EXPECT_EQ(w17.GetValue(113), "Pirkėjas-Kauno filialas");
    const auto &w18 = c.rows().at(5);
    EXPECT_EQ(w18.GetValue(111), "18");
    // For a movement the quantity comes from the lines in pvid2.db, 4 + 6 = 10.
    EXPECT_EQ(w18.GetValue(115), "10.000");
    EXPECT_EQ(w18.GetValue(117), "Kėdės");
    EXPECT_EQ(w18.GetValue(118), "");
    // Row 3 is the subtotal of client 10, 1.00 + 7.53.
    EXPECT_EQ(c.rows().at(3).GetValue(114), "8.53");
    EXPECT_EQ(c.rows().at(7).GetValue(111), "");
    EXPECT_EQ(c.slot(101), "2024.03.01-2024.03.31");
    EXPECT_EQ(c.slot(102), "Klientas: Visi;");
    EXPECT_EQ(c.slot(103), "Vairuotojas: Visi;");
    EXPECT_EQ(c.slot(119), "11.13");
    // The journal itself holds no quantities, so this total is gathered while the form is
    // prepared: 1 + 5.5 + 10 = 16.5. Weight and amount match the journal's own total.
    EXPECT_EQ(c.slot(120), "16.500");
    EXPECT_EQ(c.slot(121), "161.25");

    // A waybill whose invoice is gone: no quantity, no address, only its text.
    put("Vaztar1.db", {{"Nr", 9}, {"VaztarNr", "30"}, {"Data", "2024.03.25"}, {"TpKodas", 20}, {"Dtipas", 0},
                       {"DokumentNr", 999}, {"Tekstas", "Be sąskaitos"}, {"Tpoz", "T"}});
    p = params(0);
    p.client = QStringLiteral("20");
    const trade::WaybillJournalResult gone = build(p);
    trade::TVaztarZurContainer g;
    g.prepare(1, &gone);
    // The journal has four rows, waybills 18 and 30, the total and an empty line; the last two are
    // left out again.
    ASSERT_EQ(g.rows().count(), 2);
    EXPECT_EQ(g.rows().at(1).GetValue(111), "30");
    // Without an invoice the quantity is an empty text, not 0.000, and it adds nothing to the
    // total below, which is the 10 units of waybill 18 alone.
    EXPECT_EQ(g.rows().at(1).GetValue(115), "");
    EXPECT_EQ(g.rows().at(1).GetValue(118), "");
    EXPECT_EQ(g.rows().at(1).GetValue(117), "Be sąskaitos");
    EXPECT_EQ(g.slot(120), "10.000");

    // Printed without a journal: only the company's slots.
    trade::TVaztarZurContainer none;
    // A null journal is allowed: prepare() must return without reading it and leave the rows and
    // the period slot empty.
    none.prepare(1, nullptr);
    EXPECT_EQ(none.rows().count(), 0);
    EXPECT_EQ(none.slot(101), "");
}

}  // namespace
