// Every line, sum and document row of the client debt summary, over a
// company with blanks and odd documents, compared with the texts the build
// gave when this test was written (tests/fixtures/debts/summary_rows.txt):
// a change of how the summary reads or keeps its rows must give them all
// again, bit for bit. A second company holds keys that need not be unique,
// each written out of its order (tests/fixtures/debts/summary_equal_keys.txt):
// rows of equal keys must come in the order they came before.
// TARVEL_SUMMARY_ROWS_OUT=<file> writes what this build gives, to compare by
// hand.
#include "debts/debts_fixture.h"

#include "debts/summary/debt_summary.h"
#include "platform/db/sql_keys.h"
#include "support/query_rows.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include <gmock/gmock.h>

#include <functional>
#include <string>

namespace {

using debts::DebtSummary;
using debts::DebtSummaryParams;
using debts::SummaryContent;
using debts::SummaryReport;
using debtstest::FieldValues;

// 17 significant digits are enough to tell any two different doubles apart, so a sum that moves by
// its last bit changes the text. The price is that 0.1 prints as 0.10000000000000001, and the
// golden files hold such long forms.
QString exact(double v) { return QString::number(v, 'g', 17); }
// An absent value prints as a lone "-", which no number gives, so a blank cell and a stored zero
// ("0") stay different in the comparison.
QString exact(const std::optional<double> &v) { return v ? exact(*v) : QStringLiteral("-"); }

// One way of building the summary. The name goes into the "== " heading above the run's lines, so
// renaming a run changes the golden file too.
struct SummaryRun {
    std::string name;
    // Called on a fresh copy of params(), so a run states just what differs from those values and
    // nothing carries over from the run before it.
    std::function<void(DebtSummaryParams &)> set;
};

// Each test fills the tables with one of the two data sets, company() or equalKeys(), then hands
// its list of runs to asBefore(), which builds a summary per run and compares everything() it
// gives. The data sets are alternatives: both write clients 102, 201 and 202 and reuse document
// numbers, such as payment 50 in one and the S-1 entries in the other being tied to their own
// invoices. Any change to a row here may change the golden text of many runs.
class SummaryComparison : public debtstest::DebtsFixture {
protected:
    // Clients: 101 (the fixture's), 102, 103 of a non-ASCII name and in
    // currency, 104 of category 5, suppliers 201 and 202; documents of
    // client 0, of no client and of client 150 missing from the list.
    void company() {
        client(102, QStringLiteral("UAB Antras"));
        client(103, QStringLiteral("Šilas ir Ąžuolas"));
        // Category 5 lies inside the range 1-9 that one of the runs asks for.
        client(104, QStringLiteral("Kategorija"), 1, {{"PTKat", 5}});
        client(201, QStringLiteral("UAB Tiekėjas"));
        client(202, QStringLiteral("UAB Kitas tiekėjas"));
        add("SASK.DB", {{"BSASK", "5000"}, {"SAPAV", "Pajamos"}});
        add("SASK.DB", {{"BSASK", "2410"}, {"SAPAV", "Pirkėjų skolos"}});
        add("valiuta.db", {{"Kodas", 2}, {"Zenklas", "USD"}});
        add("valiuta.db", {{"Kodas", 3}, {"Zenklas", "GBP"}});
        add("pvm.db", {{"PVMKod", 1}, {"PVMPr2", 0.0}});
        add("pvm.db", {{"PVMKod", 2}, {"PVMPr2", 9.0}});
        // The first entry spells out std::tuple and so fixes the element type; the braced entries
        // after it convert to that type. Number 5 is there twice, differing in Pakeitimas and
        // text, so that the invoices with Sutartis 5 meet two candidate rows. Number 7 is the one
        // the pirkim1.db row below refers to.
        for (const auto &[kind, numeris, pakeitimas, text] :
             {std::tuple{0, 5, "1", "S-5"}, {0, 5, "0", "S-5 pradinis"}, {1, 7, "1", "P-7"}})
            add("sutart1.db",
                {{"PirkPard", kind}, {"Numeris", numeris}, {"Pakeitimas", pakeitimas}, {"SutNumeris", text}});

        // Sales invoices.
        sale(1, "2023.12.10", 121, "2410", 101, {{"VKodas", 2}, {"Vsuma", 30.0}, {"PVMSu", 21.0}});
        // The lines balance the invoice: 100 + 21 on side 2 against 121 on side 1. Invoice 3 below
        // does the same with 200 + 42 = 242.
        saleLine(1, "5000", 2, 100);
        saleLine(1, "4492", 2, 21);
        saleLine(1, "2410", 1, 121);
        sale(2, "2024.01.15", 50, "2410", 101, {{"Sutartis", 5}});
        sale(3, "2024.02.05", 242, "2410", 101, {{"DokumentoNr", "DOK-3"}});
        saleLine(3, "2410", 1, 242);
        saleLine(3, "5000", 2, 200);
        saleLine(3, "4492", 2, 42);
        // Three lines outside the 242 of the invoice, each with a tag of its own: 150 on side 2
        // against 150 on side 1, and a single 12. Counting them with the untagged lines would no
        // longer give 242.
        saleLine(3, "6000", 2, 150, "s");
        saleLine(3, "2040", 1, 150, "k");
        saleLine(3, "4510", 1, 12, "a");
        sale(4, "2024.02.10", 0, "2410", 102);
        saleLine(4, "5000", 2, 0);
        sale(5, "2024.02.11", 100, "2410", 0);
        // Written field by field to leave TpKodas out altogether, which is a different case from
        // invoice 5 above, where the client is given as 0.
        add("pard1.db", {{"FaktNr", 15}, {"FaktD", "2024.02.11"}, {"OData", "2024.02.11"}, {"BSask", "2410"},
                         {"Suma", 15.0}, {"TPoz", "T"}, {"MTerm", "30"}});
        sale(6, "2024.02.12", 80, "2410", 150, {{"PKodas", 2}});
        saleLine(6, "5000", 2, 80);
        // A return: the amount is negative, GrazFaktura names invoice 3, and the sides are swapped
        // against that invoice, with 2410 on side 2 and 5000 on side 1.
        sale(7, "2024.02.13", -24.2, "2410", 101, {{"Tipas", "G"}, {"MTerm", "G"}, {"GrazFaktura", 3}});
        saleLine(7, "2410", 2, -24.2);
        saleLine(7, "5000", 1, -20);
        sale(8, "2024.01.20", -12.1, "2410", 101, {{"Tipas", "G"}, {"MTerm", "G"}, {"GrazFaktura", 2}});
        // Return 8 gets no account lines, just these two pard2.db rows. The first makes up its
        // whole amount, 10.0 + 2.1 = 12.1. The second uses PVM code 2, whose PVMPr2 is 9.0, and
        // 0.45 is 9 per cent of 5.0.
        add("pard2.db", {{"FaktNr", 8}, {"EilNr", 1}, {"PrKodas", 1}, {"PrSuma", 10.0}, {"PVM", 1}, {"PVMsuma", 2.1},
                         {"GrazFaktura", 2}, {"Proc2", 0.0}});
        add("pard2.db", {{"FaktNr", 8}, {"EilNr", 2}, {"PrKodas", 2}, {"PrSuma", 5.0}, {"PVM", 2}, {"PVMsuma", 0.45},
                         {"GrazFaktura", 2}, {"Proc2", 10.0}, {"Vsuma", 1.5}});
        sale(9, "2024.02.14", 60, "2410", 102, {{"Avans", 1}});
        sale(10, "2024.02.15", 70, "2410", 103, {{"VKodas", 3}, {"Vsuma", 20.0}, {"AvSuma", 20.0}});
        saleLine(10, "5000", 2, 70);
        // Ties invoice 10 to advance receipt 30 written further down: AvSuma, this row and the
        // receipt all say 20.0, and the 5.0 in currency agrees with the receipt's VSuma. Invoice
        // 17 and receipt 31 form the same chain with 44.0, there covering the whole invoice.
        // Change one amount of a chain and the others must follow.
        add("pard5.db", {{"FaktNr", 10}, {"MokNr", 30}, {"Suma", 20.0}, {"Vsuma", 5.0}, {"Vkodas", 3},
                         {"SumMokVal", 5.0}, {"KursoSask", "6290"}, {"KursoPasikeit", 0.5}});
        sale(11, "2024.02.16", 40, "2420", 101, {{"PKodas", 2}, {"DokumentoNr", "DOK-11"}, {"Sutartis", 5}});
        saleLine(11, "5000", 2, 40);
        // Dated one day past the period's end of 2024.02.29, the edge opposite to invoices 1, 2, 8
        // and 17, which come before its start.
        sale(12, "2024.03.01", 30, "2410", 101);
        // Like invoice 15 this row is written directly, but here the client is known and TPoz is
        // the field left out.
        add("pard1.db", {{"FaktNr", 13}, {"FaktD", "2024.02.18"}, {"OData", "2024.02.18"}, {"TpKodas", 101},
                         {"BSask", "2410"}, {"Suma", 13.0}, {"MTerm", "30"}});
        sale(14, "2024.02.17", 33, "2410", 104);
        // Less than half a cent: it becomes 0.00 when rounded to cents, yet exact() would show it
        // if it reached a sum unrounded.
        sale(16, "2024.02.19", 0.004, "2410", 102);
        sale(17, "2024.01.25", 44, "4510", 102, {{"AvSuma", 44.0}, {"RPoz", 2410}});
        add("pard5.db", {{"FaktNr", 17}, {"MokNr", 31}, {"Suma", 44.0}});
        // MTerm is text. Beside the number "30" the invoices carry "G", "K" and "ZZ", so a reader
        // of the field meets values that do not convert to a number.
        sale(18, "2024.02.20", 55, "2410", 101, {{"MTerm", "K"}});
        sale(19, "2024.02.21", 66, "2410", 101, {{"MTerm", "ZZ"}});

        // Receipts.
        receipt(7, "2024.02.05", 1, "2023.12.10", 121, "2410");
        settling("ipl1.db", "ipl2.db", 8, "2024.02.06", 101, {{"Suma", 15.0}},
                 {{"Bsask", "2410"}, {"Suma", 15.0}});
        // No invoice 999 exists in this company, so the receipt has nothing to settle but the
        // number and date it carries itself.
        receipt(9, "2024.02.07", 999, "2024.02.01", 10, "2410", 102);
        // Paid on 2024.01.05 for an invoice dated 2024.01.15: the money comes before the document.
        receipt(10, "2024.01.05", 2, "2024.01.15", 20, "2410");
        settling("ipl1.db", "ipl2.db", 30, "2024.01.03", 103, {{"Suma", 20.0}, {"Avans", 1}, {"Vkodas", 3}},
                 {{"FaktNr", 0}, {"Bsask", "2410"}, {"Suma", 20.0}, {"VSuma", 5.0}, {"Pkodas", 1}});
        settling("ipl1.db", "ipl2.db", 31, "2024.01.04", 102, {{"Suma", 44.0}, {"Avans", 1}},
                 {{"FaktNr", 0}, {"Bsask", "2410"}, {"Suma", 44.0}});
        receipt(32, "2024.02.08", 1, "2023.12.10", 9.5, "2410", 101,
                {{"Vkodas", 2}, {"VSuma", 2.5}});
        // A second line of receipt 32, tied to it by Mnum. Invoice 1 was already paid in full by
        // the 121 of receipt 7, so 9.5 + 3.0 on top of that takes it to 133.5, and the client has
        // overpaid.
        add("ipl2.db", {{"Mnum", 32}, {"Mbud", 1}, {"Pnum", "B"}, {"Gkodas", 101}, {"FaktNr", 1},
                        {"Faktd", "2023.12.10"}, {"Bsask", "2410"}, {"Suma", 3.0}, {"VSuma", 1.0}, {"SumDokVal", 0.8},
                        {"KursoSask", "6290"}, {"KursoPasikeit", 1.5}, {"Tpoz", "T"}});
        receipt(33, "2024.02.09", 1, "2023.12.10", 1.25, "2410", 101, {{"Pnum", "Kurso pasikeit."}});
        settling("ipl1.db", "ipl2.db", 34, "2024.02.10", 0, {{"Suma", 7.0}},
                 {{"FaktNr", 5}, {"Faktd", "2024.02.11"}, {"Bsask", "2410"}, {"Suma", 7.0}});
        settling("ipl1.db", "ipl2.db", 35, "2024.02.11", 101, {{"Suma", 4.0}},
                 {{"FaktNr", 3}, {"Faktd", "2024.02.05"}, {"Bsask", "2410"}, {"Suma", 4.0}, {"Mpoz", "M"}});
        receipt(36, "2024.02.12", 3, "2024.02.05", 0, "2410");
        // QVariant() is Qt's null, put in place of a value for Mbud. In SQL a comparison with NULL
        // is not true, so a join on this field treats the line differently from those holding 1.
        receipt(37, "2024.02.13", 11, "2024.02.16", 40, "2420", 101, {{"Mbud", QVariant()}});
        // Advance returns: paid back to buyer 102, received from supplier 201.
        settling("mok1.db", "mok2.db", 40, "2024.02.20", 102, {{"Suma", 12.0}, {"Avans", 2}},
                 {{"TfaktNr", "31"}, {"Faktd", "2024.01.04"}, {"Bsask", "2410"}, {"Suma", 12.0}, {"Mpoz", "G"}});
        // The return just above names receipt 31 by number and date, giving back 12 of its 44.
        // This one names A-1 of 2024.01.06, for which the company has no document.
        settling("ipl1.db", "ipl2.db", 41, "2024.02.21", 201, {{"Suma", 9.0}, {"Avans", 2}},
                 {{"TfaktNr", "A-1"}, {"Faktd", "2024.01.06"}, {"Bsask", "4430"}, {"Suma", 9.0}, {"Mpoz", "G"},
                  {"KursoSask", "6290"}, {"KursoPasikeit", 0.25}});

        // Purchase book entries and payments.
        purchase(1, "2024.01.10", 60, "4430", 201, {{"PVMSu", 10.0}, {"VKodas", 2}, {"Vsuma", 15.0}});
        // 50 here and the entry's PVMSu of 10 make its 60. Entry 2 is made up likewise, 25 + 5 =
        // 30, and its line with Otipas "a" comes on top of that.
        add("pirknyg2.db", {{"Faktnr", 1}, {"Bsask", "6000"}, {"Sapoz", 1}, {"Suma", 50.0}});
        purchase(2, "2024.02.10", 30, "4430", 201, {{"TFaktNr", ""}, {"PVMSu", 5.0}});
        add("pirknyg2.db", {{"Faktnr", 2}, {"Bsask", "6000"}, {"Sapoz", 1}, {"Suma", 25.0}});
        add("pirknyg2.db", {{"Faktnr", 2}, {"Bsask", "2040"}, {"Sapoz", 1}, {"Suma", 5.0}, {"Otipas", "a"}});
        purchase(3, "2024.02.12", 20, "4430", 0);
        // T1 is also the number that payment 50 and both settlement acts give, but with the date
        // 2024.01.10 of entry 1. Number and supplier alone do not tell the two apart here; the
        // date does.
        purchase(4, "2024.02.14", -6, "4430", 201, {{"TFaktNr", "T1"}, {"MTerm", "G"}});
        purchase(5, "2024.02.15", 45, "4430", 202, {{"IsKur", 99}, {"PVMSu", 7.0}, {"AvSuma", 9.0}});
        // Entry 5 is reached through purchase 50: PKnyga and SaskNr both hold 5, and MokNr leads
        // on to advance payment 60 of the same 9.0. Payment 50 below shares just the number and
        // belongs to other tables.
        add("pirkim1.db", {{"FaktNr", 50}, {"PKnyga", 5}, {"Sutartis", 7}});
        add("pirkim5.db", {{"FaktNr", 50}, {"SaskNr", 5}, {"MokNr", 60}, {"Suma", 9.0}});
        purchase(6, "2024.02.16", 0, "4430", 202);
        settling("mok1.db", "mok2.db", 50, "2024.02.16", 201, {{"Suma", 60.0}},
                 {{"FaktNr", 1}, {"TfaktNr", "T1"}, {"Faktd", "2024.01.10"}, {"Bsask", "4430"}, {"Suma", 60.0}});
        settling("mok1.db", "mok2.db", 51, "2024.02.17", 201, {{"Suma", 8.0}},
                 {{"TfaktNr", ""}, {"Bsask", "4430"}, {"Suma", 8.0}});
        // Entry 12 is not in the book, and the payment is dated before the period, so it can
        // matter to the opening balance without a document behind it.
        settling("mok1.db", "mok2.db", 52, "2024.01.17", 202, {{"Suma", 5.0}},
                 {{"FaktNr", 12}, {"TfaktNr", "X-9"}, {"Faktd", "2024.01.02"}, {"Bsask", "4430"}, {"Suma", 5.0},
                  {"KursoSask", "6290"}, {"KursoPasikeit", -0.5}});
        settling("mok1.db", "mok2.db", 60, "2024.01.18", 202, {{"Suma", 9.0}, {"Avans", 1}},
                 {{"FaktNr", 0}, {"Bsask", "4430"}, {"Suma", 9.0}});

        // Settlement acts: a three-party one and one of buyer 102.
        for (const auto &[act, buyer, supplier] : {std::tuple{5, 101, 201}, {6, 102, 0}}) {
            // Supplier 0 in the loop stands for having none: TiekejoKodas is then written as null,
            // not 0, and Trisalis is false.
            add("Suder1.db", {{"Numeris", act}, {"Data", "2024.02.20"}, {"TPoz", "T"}, {"KlientoKodas", buyer},
                              {"TiekejoKodas", supplier ? QVariant(supplier) : QVariant()},
                              {"Trisalis", supplier != 0}});
            // Both acts set off the same pair, sale 3 of 2024.02.05 and T1 of 2024.01.10, by 30 on
            // each side. For act 6 the buyer is 102 although sale 3 was written for 101, so the
            // client must be looked at as well as the document.
            add("Suder2.db", {{"Numeris", act}, {"Tipas", 2}, {"SaskNr", 3}, {"FaktNr", "3"}, {"Data", "2024.02.05"},
                              {"DApmSuma", 30.0}, {"VApmSuma", 30.0}});
            add("Suder2.db", {{"Numeris", act}, {"Tipas", 4}, {"SaskNr", 1}, {"FaktNr", "T1"}, {"Data", "2024.01.10"},
                              {"KApmSuma", 30.0}, {"VKursas", 2.0}, {"Vkodas", 2}});
            add("Suder3.db", {{"Numeris", act}, {"Saskaita", "4890"}, {"Tipas", 1}, {"DSuma", 30.0}});
        }
        // Just act 6 has this third line: a set-off of zero against sale 4, whose own amount is
        // zero.
        add("Suder2.db", {{"Numeris", 6}, {"Tipas", 2}, {"SaskNr", 4}, {"FaktNr", ""}, {"Data", "2024.02.10"},
                          {"DApmSuma", 0.0}});
    }

    // Keys that need not be unique, each written out of its order: account
    // lines of one invoice and account (and of one supplier entry), payment
    // lines alike but for their budget item, advance usages of one invoice
    // and payment; invoices, receipts and supplier entries of one client and
    // date, and equal dates and numbers across clients.
    void equalKeys() {
        client(102, QStringLiteral("UAB Antras"));
        client(201, QStringLiteral("UAB Tiekėjas"));
        client(202, QStringLiteral("UAB Kitas tiekėjas"));
        add("SASK.DB", {{"BSASK", "5000"}, {"SAPAV", "Pajamos"}});

        sale(21, "2024.02.10", 100, "2410", 101);
        // The order is wrong on purpose at each level: Pkodas 3, 1, 2, then Projekt 5 before 4,
        // and Sapoz 1 last. "b" and "B" are equal when case is ignored, while by character code
        // "B" comes first, so a change of collation shows. The amounts all differ, which lets the
        // golden text tell which row landed where. Keep them distinct when adding a line.
        for (const FieldValues &l : std::vector<FieldValues>{
                 {{"Sapoz", 2}, {"Pkodas", 3}, {"Suma", 30.0}},
                 {{"Sapoz", 2}, {"Pkodas", 1}, {"Suma", 10.0}},
                 {{"Sapoz", 2}, {"Pkodas", 2}, {"Projekt", 5}, {"Suma", 20.0}},
                 {{"Sapoz", 2}, {"Pkodas", 2}, {"Projekt", 4}, {"Objekt", 1}, {"Istraipsnis", "b"}, {"Suma", 7.0}},
                 {{"Sapoz", 2}, {"Pkodas", 2}, {"Projekt", 4}, {"Objekt", 1}, {"Istraipsnis", "B"}, {"Suma", 8.0}},
                 {{"Sapoz", 2}, {"Pkodas", 2}, {"Projekt", 4}, {"Suma", 15.0}},
                 {{"Sapoz", 1}, {"Pkodas", 9}, {"Otipas", "a"}, {"Suma", 3.0}},
                 {{"Sapoz", 1}, {"Suma", 100.0}},
             })
            add("pard3.db", FieldValues{{"FaktNr", 21}, {"Bsask", "5000"}} + l);
        saleLine(21, "2410", 1, 100);
        // Same client and date as invoice 21, but a lower number written later: order by number
        // and order of writing disagree.
        sale(20, "2024.02.10", 50, "2410", 101);
        add("pard3.db", {{"FaktNr", 20}, {"Bsask", "5000"}, {"Sapoz", 2}, {"Pkodas", 2}, {"Suma", 26.0}});
        add("pard3.db", {{"FaktNr", 20}, {"Bsask", "5000"}, {"Sapoz", 2}, {"Pkodas", 1}, {"Suma", 24.0}});
        sale(22, "2024.02.10", 40, "2410", 102);
        add("pard3.db", {{"FaktNr", 22}, {"Bsask", "5000"}, {"Sapoz", 2}, {"Pkodas", 2}, {"Suma", 39.5}});
        add("pard3.db", {{"FaktNr", 22}, {"Bsask", "5000"}, {"Sapoz", 2}, {"Pkodas", 1}, {"Suma", 0.5}});
        sale(23, "2024.01.10", 70, "2410", 102);
        sale(24, "2024.02.12", 90, "2410", 102, {{"AvSuma", 35.0}});
        // Two usages of receipt 71 by invoice 24, alike but for Projekt and amount, then one of
        // receipt 70. Together 10 + 20 + 5 = 35, the invoice's AvSuma; receipt 71 is the 30 of the
        // first two and receipt 70 the 5 of the last.
        add("pard5.db", {{"FaktNr", 24}, {"MokNr", 71}, {"Projekt", 2}, {"Suma", 10.0}, {"Vsuma", 10.0}});
        add("pard5.db", {{"FaktNr", 24}, {"MokNr", 71}, {"Projekt", 1}, {"Suma", 20.0}, {"Vsuma", 20.0}});
        add("pard5.db", {{"FaktNr", 24}, {"MokNr", 70}, {"Suma", 5.0}, {"Vsuma", 5.0}});
        settling("ipl1.db", "ipl2.db", 71, "2024.01.20", 102, {{"Suma", 30.0}, {"Avans", 1}},
                 {{"FaktNr", 0}, {"Bsask", "2410"}, {"Suma", 30.0}});
        settling("ipl1.db", "ipl2.db", 70, "2024.01.20", 102, {{"Suma", 5.0}, {"Avans", 1}},
                 {{"FaktNr", 0}, {"Bsask", "2410"}, {"Suma", 5.0}});

        // Receipts of one date, written against their numbers' order, and
        // of another client on that date.
        receipt(81, "2024.02.15", 21, "2024.02.10", 60, "2410", 101);
        receipt(80, "2024.02.15", 20, "2024.02.10", 50, "2410", 101);
        // A second line of receipt 80 paying invoice 21, which receipt 81 pays too: 60 + 5 = 65 of
        // its 100, leaving 35 open. Two receipts of one date thus meet on one invoice.
        add("ipl2.db", {{"Mnum", 80}, {"Mbud", 1}, {"Gkodas", 101}, {"FaktNr", 21}, {"Faktd", "2024.02.10"},
                        {"Mdata", "2024.02.15"}, {"Tpoz", "T"}, {"Bsask", "2410"}, {"Suma", 5.0}});
        receipt(82, "2024.02.15", 22, "2024.02.10", 40, "2410", 102);
        // Advance money paid back to buyer 102: two lines but for their item.
        settling("mok1.db", "mok2.db", 92, "2024.02.20", 102, {{"Suma", 10.0}, {"Avans", 2}},
                 {{"TfaktNr", "71"}, {"Faktd", "2024.01.20"}, {"Bsask", "2410"}, {"Suma", 4.0}, {"Mpoz", "G"},
                  {"Istraipsnis", "z"}});
        // With the 4 above this makes the 10 of payment 92. Both lines name advance receipt 71,
        // and item "z" is written before "y".
        add("mok2.db", {{"Mnum", 92}, {"Mbud", 1}, {"Gkodas", 102}, {"TfaktNr", "71"}, {"Faktd", "2024.01.20"},
                        {"Mdata", "2024.02.20"}, {"Tpoz", "T"}, {"Bsask", "2410"}, {"Suma", 6.0}, {"Mpoz", "G"},
                        {"Istraipsnis", "y"}});

        // Supplier entries: one number twice of supplier 201 on one date,
        // and the same number and date of supplier 202.
        purchase(31, "2024.02.10", 60, "4430", 201, {{"TFaktNr", "S-1"}, {"PVMSu", 10.0}});
        // 30 + 12 + 8 = 50, and PVMSu 10 brings entry 31 to 60. The last two lines share Pkodas 1
        // and differ by having a Projekt or none.
        add("pirknyg2.db", {{"Faktnr", 31}, {"Bsask", "6000"}, {"Sapoz", 1}, {"Pkodas", 2}, {"Suma", 30.0}});
        add("pirknyg2.db", {{"Faktnr", 31}, {"Bsask", "6000"}, {"Sapoz", 1}, {"Pkodas", 1}, {"Projekt", 3}, {"Suma", 12.0}});
        add("pirknyg2.db", {{"Faktnr", 31}, {"Bsask", "6000"}, {"Sapoz", 1}, {"Pkodas", 1}, {"Suma", 8.0}});
        // Number, date and supplier all equal those of entry 31; Faktnr is what separates them,
        // and the lower one is written second.
        purchase(30, "2024.02.10", 10, "4430", 201, {{"TFaktNr", "S-1"}});
        add("pirknyg2.db", {{"Faktnr", 30}, {"Bsask", "6000"}, {"Sapoz", 1}, {"Suma", 10.0}});
        purchase(32, "2024.02.10", 40, "4430", 202, {{"TFaktNr", "S-1"}});
        add("pirknyg2.db", {{"Faktnr", 32}, {"Bsask", "6000"}, {"Sapoz", 1}, {"Istraipsnis", "b"}, {"Suma", 25.0}});
        add("pirknyg2.db", {{"Faktnr", 32}, {"Bsask", "6000"}, {"Sapoz", 1}, {"Istraipsnis", "a"}, {"Suma", 15.0}});
        purchase(33, "2024.02.12", 45, "4430", 202, {{"TFaktNr", "S-2"}, {"AvSuma", 9.0}});
        // The advance of entry 33 in two parts, 4 + 5 = 9, both from payment 93 and differing in
        // Projekt.
        add("pirkim5.db", {{"FaktNr", 55}, {"SaskNr", 33}, {"MokNr", 93}, {"Projekt", 2}, {"Suma", 4.0}, {"Vsuma", 4.0}});
        add("pirkim5.db", {{"FaktNr", 55}, {"SaskNr", 33}, {"MokNr", 93}, {"Projekt", 1}, {"Suma", 5.0}, {"Vsuma", 5.0}});
        settling("mok1.db", "mok2.db", 93, "2024.01.25", 202, {{"Suma", 9.0}, {"Avans", 1}},
                 {{"FaktNr", 0}, {"Bsask", "4430"}, {"Suma", 9.0}});
        // Payments of one date: lines but for their item, and another supplier's.
        settling("mok1.db", "mok2.db", 90, "2024.02.20", 201, {{"Suma", 60.0}},
                 {{"FaktNr", 31}, {"TfaktNr", "S-1"}, {"Faktd", "2024.02.10"}, {"Bsask", "4430"}, {"Suma", 25.0},
                  {"Istraipsnis", "b"}});
        add("mok2.db", {{"Mnum", 90}, {"Mbud", 1}, {"Gkodas", 201}, {"FaktNr", 31}, {"TfaktNr", "S-1"},
                        {"Faktd", "2024.02.10"}, {"Mdata", "2024.02.20"}, {"Tpoz", "T"}, {"Bsask", "4430"},
                        {"Suma", 35.0}, {"Istraipsnis", "a"}});
        // Numbers that look like dates (and one nearly).
        purchase(34, "2024.02.13", 12, "4430", 202, {{"TFaktNr", "2024.02.13"}});
        // As long as a date and wrong in its last character alone, so a check of length or of the
        // first characters takes it for one.
        purchase(35, "2024.02.14", 13, "4430", 202, {{"TFaktNr", "2024.02.1x"}});
        settling("mok1.db", "mok2.db", 91, "2024.02.20", 202, {{"Suma", 40.0}},
                 {{"FaktNr", 32}, {"TfaktNr", "S-1"}, {"Faktd", "2024.02.10"}, {"Bsask", "4430"}, {"Suma", 40.0}});
    }

    // The common start of every run: February 2024 over the fixture's folders. Fields not set here
    // keep the defaults of DebtSummaryParams, so changing such a default can alter many runs at
    // once. The dates are written year first, so that comparing them as text gives their order in
    // time.
    DebtSummaryParams params() const {
        DebtSummaryParams p;
        p.dataFolder = dataFolder();
        p.workFolder = workFolder();
        p.periodText = QStringLiteral("2024.02.01-2024.02.29");
        p.periodFrom = QStringLiteral("2024.02.01");
        p.periodTo = QStringLiteral("2024.02.29");
        return p;
    }

    // Every value the summary gives: its lines, the first grand total, the
    // grand sums, the account table and the document rows.
    QStringList everything(const DebtSummary &s) const {
        // The order of the sections and of the fields in each row is part of the golden text. A
        // new field must be added to the row here and the golden files written again.
        QStringList out;
        for (const debts::SummaryRow &r : s.summaryRows(1, s.rowCount()))
            out << QStringList{QString::number(r.Enr),      QString::number(r.Tpkodas), r.Tekstas,
                               r.DokumentNr,                r.DokumentData,             QString::number(r.DokumentTipas),
                               r.Saskaita,                  exact(r.DebetoLikutis),     exact(r.KreditoLikutis),
                               exact(r.DebetoApyvarta),     exact(r.KreditoApyvarta),   exact(r.DebetoGalutLikutis),
                               exact(r.KreditoGalutLikutis), r.Dpoz,                    QString::number(r.Sutartis),
                               r.SutNumeris}
                       .join(u'|');
        const debts::SummarySums g = s.grandSums();
        // The two numbers fill %1 and %2 one after the other; the last call puts in all six sums
        // at once, for %3 to %8.
        out << QStringLiteral("rows %1, grand totals from %2; %3 %4 %5 %6 %7 %8")
                   .arg(s.rowCount())
                   .arg(s.firstGrandTotalRow())
                   .arg(exact(g.debitOpening), exact(g.creditOpening), exact(g.debitTurnover), exact(g.creditTurnover),
                        exact(g.debitClosing), exact(g.creditClosing));
        out << s.labels().rows;
        // The account table is read straight from the work folder. SELECT * brings a new column
        // into the comparison by itself, and the explicit ORDER BY is needed because SQL promises
        // no row order without one.
        const db::SqlTable a(workFolder(), s.accountsTable(), QStringLiteral("a"));
        for (const QString &row : testsupport::QueryRows(
                 workFolder(), QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(a.from(), a.addedOrder())))
            out << QStringLiteral("account ") + row;
        for (const debts::DebtDocumentRow &r : s.allDocumentRows())
            out << QStringLiteral("document ") +
                       QStringList{QString::number(r.Enr),
                                   QString::number(r.Tpkodas),
                                   r.DokumentNr,
                                   r.DokumentData,
                                   QString::number(r.DokumentTipas),
                                   r.MokejimNr,
                                   r.MokejimData,
                                   r.Saskaita,
                                   exact(r.DebetoLikutis),
                                   exact(r.KreditoLikutis),
                                   exact(r.DebetoApyvarta),
                                   exact(r.KreditoApyvarta),
                                   exact(r.AvansoSuma),
                                   r.Dpoz,
                                   QString::number(r.Vkodas),
                                   r.OperData,
                                   QString::number(r.Pkodas),
                                   r.DokumentoNr,
                                   QString::number(r.Dienos),
                                   QString::number(r.Sutartis),
                                   r.SutNumeris}
                           .join(u'|');
        return out;
    }

    // Builds every run and compares all it gives, line by line, with the
    // golden file; TARVEL_SUMMARY_ROWS_OUT=<file> writes what this build gives.
    QString asBefore(const std::vector<SummaryRun> &runs, const QString &golden) const {
        QStringList got;
        for (const SummaryRun &run : runs) {
            DebtSummaryParams p = params();
            run.set(p);
            // All runs use one work folder, so each summary is read out in full before the next
            // one is built.
            DebtSummary s(p);
            // EXPECT and not ASSERT: after a failed build the heading and whatever rows there are
            // still go in, and the remaining runs are built too.
            EXPECT_TRUE(s.build()) << run.name;
            got << QStringLiteral("== ") + QString::fromStdString(run.name);
            got << everything(s);
        }
        const QString text = got.join(u'\n') + u'\n';
        // Written before the comparison, so the new text is there even when the test fails.
        // Opening with WriteOnly empties the file first, and both tests use the same path: run one
        // test at a time to keep its output.
        if (qEnvironmentVariableIsSet("TARVEL_SUMMARY_ROWS_OUT")) {
            QFile out(qEnvironmentVariable("TARVEL_SUMMARY_ROWS_OUT"));
            EXPECT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(text.toUtf8());
        }
        // Looked up beside the test program, not in the source tree, so the build has to put the
        // fixtures there.
        QFile want(QCoreApplication::applicationDirPath() + QStringLiteral("/fixtures/debts/") + golden);
        EXPECT_TRUE(want.open(QIODevice::ReadOnly)) << want.fileName().toStdString();
        const QStringList wanted = QString::fromUtf8(want.readAll()).split(u'\n');
        const QStringList lines = text.split(u'\n');
        // Line by line, so that a difference names its run and line.
        QString run;
        // Goes to the end of the longer list, so lines missing from or added to the tail are
        // reported as well.
        for (qsizetype i = 0; i < std::max(lines.size(), wanted.size()); ++i) {
            const QString a = i < lines.size() ? lines[i] : QStringLiteral("<none>");
            const QString b = i < wanted.size() ? wanted[i] : QStringLiteral("<none>");
            // The heading is taken from the golden side, before the lines are compared, so a
            // changed heading is reported under the name that was expected.
            if (b.startsWith(QStringLiteral("== "))) run = b;
            if (a != b) {
                ADD_FAILURE() << run.toStdString() << ", line " << i + 1 << "\n  got:  " << a.toStdString()
                              << "\n  want: " << b.toStdString();
                // One extra row shifts all that follow, so just the first difference is worth
                // reporting. The line number counts from the top of the golden file, not from the
                // run's heading.
                break;
            }
        }
        return text;
    }
};

TEST_F(SummaryComparison, EveryLineAndSumAsBefore) {
    company();
    std::vector<SummaryRun> runs;
    const std::pair<const char *, SummaryReport> reports[] = {{"by accounts", SummaryReport::ByAccounts},
                                                              {"by documents", SummaryReport::ByDocuments},
                                                              {"totals only", SummaryReport::TotalsOnly}};
    for (const char *side : {"buyers", "suppliers", "both"}) {
        // Side, then report, then currency: 3 x 3 x 2 = 18 runs in this fixed order. The golden
        // file holds them in the same order, so loops must not be swapped.
        for (const auto &[reportName, report] : reports) {
            for (bool currency : {false, true}) {
                runs.push_back({std::string(side) + ", " + reportName + (currency ? ", in currency" : ""),
                                [side = QByteArray(side), report = report, currency](DebtSummaryParams &p) {
                                    // The captured side is a QByteArray, so these comparisons look
                                    // at the characters; on a plain const char * they would
                                    // compare addresses. "both" sets buyers and bothSides,
                                    // "suppliers" clears the two.
                                    p.buyers = side != "suppliers";
                                    p.bothSides = side == "both";
                                    p.report = report;
                                    p.documentCurrency = currency;
                                }});
            }
        }
    }
    const std::vector<SummaryRun> more = {
        {"both, trade debts", [](DebtSummaryParams &p) { p.bothSides = true; p.content = SummaryContent::TradeDebts; }},
        {"both, advances", [](DebtSummaryParams &p) { p.bothSides = true; p.content = SummaryContent::Advances; }},
        {"suppliers, advances, by documents",
         [](DebtSummaryParams &p) {
             p.buyers = false;
             p.content = SummaryContent::Advances;
             p.report = SummaryReport::ByDocuments;
         }},
        {"both, split balances, due dates, by documents",
         [](DebtSummaryParams &p) {
             p.bothSides = true;
             p.splitBalances = true;
             p.showDueDate = true;
             p.report = SummaryReport::ByDocuments;
         }},
        {"both, split balances, totals only",
         [](DebtSummaryParams &p) {
             p.bothSides = true;
             p.splitBalances = true;
             p.report = SummaryReport::TotalsOnly;
         }},
        {"buyers, without cents", [](DebtSummaryParams &p) { p.showCents = false; }},
        {"buyers, account 2410", [](DebtSummaryParams &p) { p.accountRange = QStringLiteral("2410"); }},
        {"buyers, accounts 2400-2999", [](DebtSummaryParams &p) { p.accountRange = QStringLiteral("2400-2999"); }},
        {"both, clients 101-150", [](DebtSummaryParams &p) { p.bothSides = true; p.clientRange = QStringLiteral("101-150"); }},
        {"buyers, client 102", [](DebtSummaryParams &p) { p.clientRange = QStringLiteral("102"); }},
        {"buyers, department 2", [](DebtSummaryParams &p) { p.departmentRange = QStringLiteral("2"); }},
        {"buyers, categories 1-9", [](DebtSummaryParams &p) { p.categoryRange = QStringLiteral("1-9"); }},
        {"suppliers, whole year",
         [](DebtSummaryParams &p) {
             // Moves the limits and leaves periodText at February. January documents, part of the
             // opening balance in other runs, fall inside the period here.
             p.buyers = false;
             p.periodFrom = QStringLiteral("2024.01.01");
             p.periodTo = QStringLiteral("2024.12.31");
         }},
    };
    // These 13 go after the 18 of the loops, 31 runs in all; a new run is best added at the end,
    // where it shifts no line of the others.
    runs.insert(runs.end(), more.begin(), more.end());

    const QString text = asBefore(runs, QStringLiteral("summary_rows.txt"));
    // The fixture holds what it is meant to: rows of every kind.
    for (const char *kind : {"|P|", "|K|", "|T|", "|V|", "|Z|", "|D|", "|M|", "|R|", "|E|"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(kind))) << kind;
}

TEST_F(SummaryComparison, EqualKeysKeepTheirOrder) {
    equalKeys();
    std::vector<SummaryRun> runs;
    for (const auto &[name, report] : {std::pair{"by accounts", SummaryReport::ByAccounts},
                                       {"by documents", SummaryReport::ByDocuments},
                                       {"totals only", SummaryReport::TotalsOnly}}) {
        // Six runs, each over both sides, so that equal numbers and dates of buyers and suppliers
        // meet in one summary.
        for (bool currency : {false, true})
            runs.push_back({std::string("both, ") + name + (currency ? ", in currency" : ""),
                            [report = report, currency](DebtSummaryParams &p) {
                                p.bothSides = true;
                                p.report = report;
                                p.documentCurrency = currency;
                            }});
    }
    runs.push_back({"both, advances, by documents", [](DebtSummaryParams &p) {
                        p.bothSides = true;
                        p.content = SummaryContent::Advances;
                        p.report = SummaryReport::ByDocuments;
                    }});
    runs.push_back({"suppliers, split balances, by documents", [](DebtSummaryParams &p) {
                        p.buyers = false;
                        p.splitBalances = true;
                        p.report = SummaryReport::ByDocuments;
                    }});
    runs.push_back({"buyers, whole year", [](DebtSummaryParams &p) {
                        // From January on, invoice 23 of 2024.01.10 and advance receipts 70 and 71
                        // of 2024.01.20 lie inside the period instead of before it.
                        p.periodFrom = QStringLiteral("2024.01.01");
                        p.periodTo = QStringLiteral("2024.12.31");
                    }});
    // The patterns searched for below follow the field order of everything(): number, date,
    // document type, then the account in a summary line or the payment number in a document row.
    // Reordering those fields means changing the patterns too.
    const QString text = asBefore(runs, QStringLiteral("summary_equal_keys.txt"));
    // The ties are there: the lines of one invoice and account, each its own row.
    for (const char *row : {"|21|2024.02.10|2|5000|", "|S-1|2024.02.10|4|6000|", "|71|2024.01.20|2||"})
        EXPECT_GE(text.count(QString::fromLatin1(row)), 2) << row;
}

}  // namespace
