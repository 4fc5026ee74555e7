/*
 * Checks trade::BuildGroupJournal, which lists a period's sales or purchase invoices under nested
 * grouping fields with a subtotal for each group, together with the caption lookup and the layout
 * files that keep a chosen grouping. A test first writes its tables into the fixture's data
 * folder, then sets the parameters, builds the journal and compares its rows as text, six cells to
 * a row with bars between them. Amounts come from the invoice lines, so the heads and the lines
 * must both be written before a build. Most builds go through run(), which also watches the SQL
 * plans; the ones with a rejected code or a cancelling progress object call the builder directly.
 */
#include "journal_fixture.h"

#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "reports/trade/group_journal.h"
#include "support/query_plan_check.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>

namespace {

using journaltest::FieldValues;
using journaltest::JournalCompany;
using trade::GroupJournalParams;
using trade::JournalResult;

// Adds invoice lines with VAT codes to the shared company, because this journal sums the lines and
// not the invoice heads: the head of invoice 1 holds 181.50, but its row in the flat list shows
// the lines' 150.00.
class GroupJournal : public JournalCompany {
protected:
    // Mode 1 stands for sales and 2 for purchases. The fields nest in the order given, the first
    // outermost, and an empty list asks for the flat journal.
    GroupJournalParams params(int mode = 1, QStringList fields = {}) const {
        GroupJournalParams p = marchParams<GroupJournalParams>(mode);
        p.fields = std::move(fields);
        return p;
    }
    // Writes one line of a sale (pard2.db) or a purchase (pirkim2.db). The line number doubles as
    // PrKodas. The list is taken by value, so the common columns can be appended to it without
    // touching the caller's.
    void line(const char *table, int nr, int eil, double prSuma, double pvmSuma, int vatCode, FieldValues more = {}) {
        more << qMakePair(QStringLiteral("FaktNr"), QVariant(nr)) << qMakePair(QStringLiteral("EilNr"), QVariant(eil))
             << qMakePair(QStringLiteral("PrKodas"), QVariant(eil))
             << qMakePair(QStringLiteral("PrSuma"), QVariant(prSuma))
             << qMakePair(QStringLiteral("PVMsuma"), QVariant(pvmSuma)) << qMakePair(QStringLiteral("PVM"), QVariant(vatCode));
        put(table, more);
    }
    // March 2024, sales: invoice 1 of client 10 with lines in projects 1 and
    // 2, invoice 2 of client 10 whose VAT code has PVMpr2 0, a return 3 of
    // client 20, an unconfirmed 4.
    void marchSales() {
        client(10, "Pirmas");
        client(20, "Antras");
        put("projekt.db", {{"Kodas", 1}, {"Pavadinimas", "Statyba"}});
        put("projekt.db", {{"Kodas", 2}, {"Pavadinimas", "Keliai"}});
        // The two codes differ only in PVMPr2, and that decides the amount column: under code 1 a
        // line of 40.00 with VAT 8.40 would show 40.00, under code 2 it shows 48.40. The VAT
        // column has 8.40 either way.
        put("pvm.db", {{"PVMKod", 1}, {"PVMPr1", 21.0}, {"PVMPr2", 21.0}});
        put("pvm.db", {{"PVMKod", 2}, {"PVMPr1", 21.0}, {"PVMPr2", 0.0}});
        sale(1, "2024.03.05", 10, 181.50, 31.50);
        line("pard2.db", 1, 1, 100.00, 21.00, 1, {{"Projekt", 1}});
        line("pard2.db", 1, 2, 50.00, 10.50, 1, {{"Projekt", 2}});
        sale(2, "2024.03.06", 10, 48.40, 8.40);
        line("pard2.db", 2, 1, 40.00, 8.40, 2, {{"Projekt", 1}});
        // The return is stored with positive amounts, here and in its line; the term "G" is what
        // makes the journal show -10.00 and -2.10.
        sale(3, "2024.03.07", 20, 12.10, 2.10, true, "G");
        line("pard2.db", 3, 1, 10.00, 2.10, 1, {{"Projekt", 1}});
        // Has a line in project 1 like the others, so if the journal let unconfirmed invoices
        // through, the 41.32 would show in client 20's subtotals.
        sale(4, "2024.03.08", 20, 50.00, 8.68, false);
        line("pard2.db", 4, 1, 41.32, 8.68, 1, {{"Projekt", 1}});
    }
    JournalResult run(const GroupJournalParams &p) {
        // The checker has to exist before the build so that it sees the build's statements. Mter
        // is named as the one table that may be read whole.
        testsupport::QueryPlanCheck plans(dataFolder(), {"Mter"});
        JournalResult r = trade::BuildGroupJournal(p);
        EXPECT_TRUE(plans.violations().isEmpty()) << plans.violations().join(u'\n').toStdString();
        // Without this, a build that ran no SQL at all would pass the plan check with nothing
        // checked.
        EXPECT_GT(plans.statements(), 0);
        return r;
    }
};

TEST_F(GroupJournal, SalesByClientThenProjectSplitAnInvoiceOverItsProjects) {
    marchSales();
    JournalResult r = run(params(1, {QStringLiteral("klientas"), QStringLiteral("projekt")}));
    // Only the outer field gets a heading row; the project shows in its subtotal alone. Project 1
    // of client 10 is 100.00 + 48.40 = 148.40, the client is 148.40 + 50.00 = 198.40, and the
    // return brings the grand total to 188.40. Its VAT is 39.90 - 2.10 = 37.80.
    EXPECT_EQ(rows(r), lines(QStringList({"|10||Pirmas||",
                                          "2024.03.05|SF1|10|Klientas 10|100.00|21.00",
                                          "2024.03.06|SF2|10|Klientas 10|48.40|8.40",
                                          "|||Iš viso: 1  Statyba|148.40|29.40",
                                          "2024.03.05|SF1|10|Klientas 10|50.00|10.50",
                                          "|||Iš viso: 2  Keliai|50.00|10.50",
                                          "|||Iš viso: 10  Pirmas|198.40|39.90",
                                          "|||||",
                                          "|20||Antras||",
                                          "2024.03.07|SF3|20|Klientas 20|-10.00|-2.10",
                                          "|||Iš viso: 1  Statyba|-10.00|-2.10",
                                          "|||Iš viso: 20  Antras|-10.00|-2.10",
                                          "|||||",
                                          "|||Iš viso:|188.40|37.80"})));
    // Counts the document rows listed, not the different invoices: SF1 stands under two projects
    // and counts twice, SF2 and SF3 once each.
    EXPECT_EQ(r.count, 4);
    // A client's heading carries the client code as a value besides its text, while the subtotal
    // in row 3 has none.
    EXPECT_EQ(r.rows[0].client, 10);
    EXPECT_FALSE(r.rows[3].client.has_value());
    EXPECT_EQ(r.caption, "Pardavimo  faktūrų žurnalas");
    EXPECT_EQ(r.titles.at(2), "   Klientas");

    // No field: a flat list by invoice number, each invoice once.
    EXPECT_EQ(rows(run(params())), lines(QStringList({"2024.03.05|SF1|10|Klientas 10|150.00|31.50",
                                                      "2024.03.06|SF2|10|Klientas 10|48.40|8.40",
                                                      "2024.03.07|SF3|20|Klientas 20|-10.00|-2.10",
                                                      "|||Iš viso:|188.40|37.80"})));
    // The invoice's own number when the document number is not chosen; a series bound as data.
    GroupJournalParams p = params();
    // Changes only the number shown, from SF3 to 3. The series filter below still goes by the
    // document number.
    p.numberChoice = false;
    p.series = QStringLiteral("SF3");
    EXPECT_EQ(rows(run(p)), lines(QStringList({"2024.03.07|3|20|Klientas 20|-10.00|-2.10", "|||Iš viso:|-10.00|-2.10"})));
    // Taken as an SQL pattern, the underscore and the percent could match more than themselves,
    // and the quote could end a text literal. As plain data the series fits no invoice, which
    // leaves the total row with zeros.
    p.series = QStringLiteral("S_'%");
    EXPECT_EQ(rows(run(p)), lines(QStringList({"|||Iš viso:|0.00|0.00"})));
}

TEST_F(GroupJournal, LevelsFiltersAndPurchasesAsATable) {
    marchSales();
    put("tiekpadal.db", {{"TpKodas", 10}, {"PadalKodas", 1}, {"Pavadinimas", "Vilniaus filialas"}});
    put("tiekpadal.db", {{"TpKodas", 20}, {"PadalKodas", 2}, {"Pavadinimas", "Kauno filialas"}});
    put("valiuta.db", {{"Kodas", 2}, {"Pavadinimas", "Doleris"}, {"Zenklas", "USD"}});
    put("Padal.db", {{"Kodas", 7}, {"Pava", "Septintas"}});
    put("Padal.db", {{"Kodas", 12}, {"Pava", "Dvyliktas"}, {"PagrPadalinys", 7}});
    {
        // The departments are set by UPDATE because marchSales() writes its invoices without them.
        // TpPadalinys, the client's department, belongs to the invoice head, PKodas below to the
        // single line. The block ends the query before the first journal is built.
        db::Query q(dataFolder());
        for (const char *sql : {"UPDATE %1 SET TpPadalinys = 1 WHERE FaktNr IN (1, 2)",
                                "UPDATE %1 SET TpPadalinys = 2 WHERE FaktNr = 3"})
            ASSERT_TRUE(q.exec(QString::fromLatin1(sql).arg(db::Folder::sqlName(dataFolder(), QStringLiteral("pard1.db")))));
        ASSERT_TRUE(q.exec(QStringLiteral("UPDATE %1 SET PKodas = 12 WHERE FaktNr = 2 AND EilNr = 1")
                               .arg(db::Folder::sqlName(dataFolder(), QStringLiteral("pard2.db")))));
    }
    client(30, "Tiekėjas");
    // The payable of purchase 5 is worked out from its two lines: 100.00 + 5.00 of PiSuma, then
    // 10.00 + 1.00 + 2.10, the last being the VAT of code 2 that goes into the amount. That makes
    // 118.10, with VAT 21.00 + 2.10 = 23.10.
    put("pirkim1.db", {{"FaktNr", 5}, {"FaktD", "2024.03.05"}, {"TpKodas", 30}, {"TPav", "Tiekėjas 30"},
                       {"TFaktNr", "T-5"}, {"MTerm", "N"}, {"VKodas", 2}, {"PKnyg", "T"}, {"PKnyga", 77},
                       {"TPoz", "T"}});
    line("pirkim2.db", 5, 1, 100.00, 21.00, 1, {{"PiSuma", 5.00}});
    line("pirkim2.db", 5, 2, 10.00, 2.10, 2, {{"PiSuma", 1.00}});
    // Unlike purchase 5 it has no PKnyg, PKnyga or currency. Both purchase cases expect it to be
    // absent, so its 99.00 would show at once in their totals.
    put("pirkim1.db", {{"FaktNr", 6}, {"FaktD", "2024.03.06"}, {"TpKodas", 30}, {"TPav", "Tiekėjas 30"},
                       {"TFaktNr", "T-6"}, {"MTerm", "N"}, {"TPoz", "T"}});
    line("pirkim2.db", 6, 1, 99.00, 0.00, 1);

    // Each case changes a fresh set of March sales parameters and names the full list of rows it
    // expects. The cases share the tables written above and must only read them.
    const struct {
        const char *name;
        std::function<void(GroupJournalParams &)> set;
        QStringList expected;
    } cases[] = {
        {"client departments: each subtotal named with its own client",
         [](GroupJournalParams &p) { p.fields = {QStringLiteral("tppadalinys")}; },
         {"|1||Vilniaus filialas||", "2024.03.05|SF1|10|Klientas 10|150.00|31.50",
          "2024.03.06|SF2|10|Klientas 10|48.40|8.40", "|||Iš viso: 1  Vilniaus filialas|198.40|39.90", "|||||",
          "|2||Kauno filialas||", "2024.03.07|SF3|20|Klientas 20|-10.00|-2.10",
          "|||Iš viso: 2  Kauno filialas|-10.00|-2.10", "|||||", "|||Iš viso:|188.40|37.80"}},
        {"a project list and a client list",
         [](GroupJournalParams &p) {
             // Both filters must hold for the same row. Invoice 1 stays with its line in project 2
             // alone, 50.00 of its 150.00, and client 10's invoice 2 drops out because its line is
             // in project 1.
             p.project = QStringLiteral("2");
             p.client = QStringLiteral("10");
         },
         {"2024.03.05|SF1|10|Klientas 10|50.00|10.50", "|||Iš viso:|50.00|10.50"}},
        {"departments 7 with sub-departments: the line of department 12",
         [](GroupJournalParams &p) {
             // No line has department 7 itself. Only the line of invoice 2, moved to 12 above, is
             // reached, through the PagrPadalinys of 12.
             p.department = QStringLiteral("7");
             p.subDepartments = true;
         },
         {"2024.03.06|SF2|10|Klientas 10|48.40|8.40", "|||Iš viso:|48.40|8.40"}},
        {"purchases by currency: the additional costs in the payable, the supplier's number",
         [](GroupJournalParams &p) {
             p.mode = 2;
             // The field is looked up by its caption, so this case also depends on the mapping
             // that CaptionsMapToFieldsAndLabels checks.
             p.fields = {trade::GroupCaptionToField(QStringLiteral("Valiuta"))};
         },
         {"|2||Doleris||", "2024.03.05|T-5|30|Tiekėjas 30|118.10|23.10", "|||Iš viso: 2  Doleris|118.10|23.10",
          "|||||", "|||Iš viso:|118.10|23.10"}},
        {"purchases without grouping, the book number", [](GroupJournalParams &p) {
             p.mode = 2;
             // For purchases the other number is PKnyga, 77, and not FaktNr as for sales.
             p.numberChoice = false;
         },
         {"2024.03.05|77|30|Tiekėjas 30|118.10|23.10", "|||Iš viso:|118.10|23.10"}},
    };
    for (const auto &c : cases) {
        GroupJournalParams p = params();
        c.set(p);
        // The case name goes into the failure message, and EXPECT lets the remaining cases run
        // after a mismatch.
        EXPECT_EQ(rows(run(p)), lines(c.expected)) << c.name;
    }
}

// Purchases by project and expense item, an invoice's lines in three of
// them: each line's amount and VAT under its own group, the grand total's
// VAT the invoices' 31.50.
TEST_F(GroupJournal, PurchasesByProjectAndExpenseItemCountEachLinesVatOnce) {
    purchasesInSeveralGroups();
    const JournalResult r = run(params(2, {QStringLiteral("projekt"), QStringLiteral("istraipsnis")}));
    // Document T-8 appears three times, with 60.00, 20.00 and 40.00, and its VAT is 12.60 + 4.20 +
    // 8.40 = 25.20. With the 6.30 of T-9 that gives 31.50; repeating the full 25.20 in each group
    // would give 81.90. Rows follow the groups first, so T-9 of 6 March comes before T-8 of 5
    // March.
    EXPECT_EQ(rows(r), lines(QStringList({"|1||Statyba||",
                                          "2024.03.05|T-8|30|Tiekėjas 30|60.00|12.60",
                                          "|||Iš viso: 6001  Reklama|60.00|12.60",
                                          "2024.03.05|T-8|30|Tiekėjas 30|20.00|4.20",
                                          "|||Iš viso: 6002  Ryšiai|20.00|4.20",
                                          "|||Iš viso: 1  Statyba|80.00|16.80",
                                          "|||||",
                                          "|2||Keliai||",
                                          "2024.03.06|T-9|30|Tiekėjas 30|30.00|6.30",
                                          "|||Iš viso: 6001  Reklama|30.00|6.30",
                                          "2024.03.05|T-8|30|Tiekėjas 30|40.00|8.40",
                                          "|||Iš viso: 6002  Ryšiai|40.00|8.40",
                                          "|||Iš viso: 2  Keliai|70.00|14.70",
                                          "|||||",
                                          "|||Iš viso:|150.00|31.50"})));
    EXPECT_DOUBLE_EQ(r.totalVat, 31.50);
}

TEST_F(GroupJournal, CaptionsMapToFieldsAndLabels) {
    EXPECT_EQ(trade::GroupCaptionToField(QStringLiteral("Valiuta")), "vkodas");
    EXPECT_EQ(trade::GroupCaptionToField(QStringLiteral("Išlaidų straipsniai")), "istraipsnis");
    // An unknown caption gives an empty text, so a caller can tell it from a field.
    EXPECT_EQ(trade::GroupCaptionToField(QStringLiteral("Nėra tokio")), "");
    EXPECT_EQ(trade::groupJournalFieldCaptions(2).size(), 8);
    EXPECT_EQ(trade::groupJournalFieldCaptions(1).size(), 11);
    put("projekt.db", {{"Kodas", 1}, {"Pavadinimas", "Statyba"}});
    GroupJournalParams p = params();
    p.project = QStringLiteral("1");
    // The debt account goes into the caption, while the project and the currency go into labels of
    // their own. The agent is left unset, and its label then reads "Visi".
    p.debtAccount = QStringLiteral("2410");
    p.contractKind = QStringLiteral("4");
    p.currency = QStringLiteral("2");
    const JournalResult r = run(p);
    EXPECT_EQ(r.label1, "Projektas:1;    Statyba;  ");
    EXPECT_EQ(r.caption, "Pardavimo  faktūrų žurnalas - sąskaita: 2410");
    EXPECT_EQ(r.labelRusis, "  Valiuta:2");
    EXPECT_EQ(r.labelAgentas, "Agentas:  Visi;");
    // No invoice was written, yet the journal still ends with its total row.
    EXPECT_EQ(rows(r), lines(QStringList({"|||Iš viso:|0.00|0.00"})));
    p.object = QStringLiteral("1-x");
    // The whole item "1-x" is reported, not just its bad part. The builder is called directly
    // because run() insists on at least one executed statement.
    EXPECT_EQ(trade::BuildGroupJournal(p).badItem, "1-x");
}

TEST_F(GroupJournal, LayoutFilesInWindows1257) {
    const QString path = QDir(work_.path()).filePath(trade::groupLayoutFileName(1, 1));
    EXPECT_EQ(trade::groupLayoutFileName(1, 1), "FaktPardAtaskaita1.txt");
    EXPECT_EQ(trade::groupLayoutFileName(2, 2), "FaktPirkAtaskaita2.txt");
    // A missing file gives no value, which differs from the empty list that an empty file gives
    // further down.
    EXPECT_FALSE(trade::readGroupLayoutFile(path).has_value());
    const QStringList captions{QStringLiteral("Klientas"), QStringLiteral("Išlaidų straipsniai")};
    ASSERT_TRUE(trade::writeGroupLayoutFile(path, captions));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file is opened without text mode so that the CR LF pairs stay visible. In Windows-1257
    // "š" is the byte F0 and "ų" is F8; each escape ends before a character that is no hex digit,
    // so the literal needs no splitting.
    EXPECT_EQ(f.readAll(), QByteArray("Klientas\r\nI\xF0laid\xF8 straipsniai\r\n"));
    f.close();
    EXPECT_EQ(trade::readGroupLayoutFile(path), captions);
    // UTF-8 without the last line break, and an empty file.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QStringLiteral("Projektas\nIšlaidų straipsniai").toUtf8());
    f.close();
    // The reader has to recognise the encoding by itself: the same Lithuanian caption comes back
    // from UTF-8 bytes as from the Windows-1257 file, and a bare LF divides the lines as well as
    // CR LF.
    EXPECT_EQ(trade::readGroupLayoutFile(path), QStringList({QStringLiteral("Projektas"), captions[1]}));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.close();
    EXPECT_EQ(trade::readGroupLayoutFile(path), QStringList());
    // A folder that cannot be written.
    EXPECT_FALSE(trade::writeGroupLayoutFile(QStringLiteral("/proc/nope/FaktPardAtaskaita1.txt"), captions));
}

TEST_F(GroupJournal, ACancelledRunKeepsItsRowsWithoutTheTotal) {
    marchSales();
    // Lets two steps pass and asks to stop from the third on, so the break falls inside the second
    // client's group.
    struct Cancel : core::WorkProgress {
        int steps = 0;
        void step(qint64) override { ++steps; }
        bool cancelRequested() override { return steps > 2; }
    } cancel;
    const JournalResult r = trade::BuildGroupJournal(params(1, {QStringLiteral("klientas")}), &cancel);
    EXPECT_TRUE(r.cancelled);
    // The finished group of client 10 keeps its subtotal. Client 20 has its heading but neither
    // SF3 nor a subtotal, and no grand total row follows.
    EXPECT_EQ(rows(r), lines(QStringList({"|10||Pirmas||", "2024.03.05|SF1|10|Klientas 10|150.00|31.50",
                                          "2024.03.06|SF2|10|Klientas 10|48.40|8.40",
                                          "|||Iš viso: 10  Pirmas|198.40|39.90", "|||||", "|20||Antras||"})));
    // The total stays zero, not the 198.40 summed so far, so a partial sum cannot pass for the
    // journal's total.
    EXPECT_EQ(r.totalAmount, 0.0);
}

}  // namespace
