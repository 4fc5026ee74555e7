/*
 * Checks what becomes of a finished journal: the slots and rows given to the printed form, and the
 * workbook written to the work folder. Each test fills the tables, builds a JournalResult from
 * them and hands it to TFaktZurnContainer or ExportJournalToExcel, then reads the slots or cells
 * back. The invoice figures of both tests go back to marchSales, so a changed sale there moves
 * group totals, grand totals and possibly row positions in both. The fixed clock and work folder
 * of the shared company decide the name and place of the workbook.
 */
#include "journal_fixture.h"

#include "core/prompter.h"
#include "platform/process/launcher.h"
#include "reports/trade/invoice_journal.h"
#include "reports/trade/journal_container.h"
#include "reports/trade/journal_output.h"
#include "reports/trade/prepayment_journal.h"
#include "support/xlsx_reader.h"

#include <gtest/gtest.h>

namespace {

using journaltest::JournalCompany;
using trade::InvoiceJournalParams;
using trade::JournalResult;

class JournalOutput : public JournalCompany {
protected:
    InvoiceJournalParams params(int mode = 1) const { return marchParams<InvoiceJournalParams>(mode); }
    // The March sales of the journal's tests, with an account 2410 whose
    // number is also a client's code.
    void marchSales() {
        // Client 10 has both codes and client 20 only Ikodas. Slot 124 shows the VAT payer code
        // where there is one, LT100, and otherwise the other code, 220.
        client(10, "Pirmas", {{"PVMMokKodas", "LT100"}, {"Ikodas", "110"}});
        client(20, "Antras", {{"Ikodas", "220"}});
        client(2410, "Sąskaitos numeris", {{"PVMMokKodas", "LT2410"}});
        account("2410", "Pirkėjai");
        account("4492", "Mokėtinas PVM");
        put("Padal.db", {{"Kodas", 3}, {"Pava", "Trečias"}});
        // Sale 1 names contract 5, the contract names type 2 and the type has its name in the next
        // table; slots 133 and 134 depend on this whole chain.
        put("sutart1.db", {{"PirkPard", 0}, {"Numeris", 5}, {"Pakeitimas", 0}, {"Rusis", 2}});
        put("sutrusys.db", {{"Kodas", "2"}, {"Pavadinimas", "Nuoma"}});
        sale(1, "2024.03.05", 10, 121.00, 21.00, true, "N",
             {{"Tekstas", "Pirmoji"}, {"Sutartis", 5}, {"PKodas", 3}, {"OData", "2024.03.04"}});
        saleLine(1, "2410", 1, 121.00);
        saleLine(1, "4492", 2, 21.00);
        // The header has no VAT but the line on 4492 has 10.50. The journal counts the line:
        // client 10's VAT total is 21.00 + 10.50 = 31.50.
        sale(2, "2024.03.06", 10, 60.50, 0.00);
        saleLine(2, "4492", 2, 10.50);
        // A return without lines, so its VAT can only come from the header. It lowers the totals:
        // 181.50 - 24.20 = 157.30 and 31.50 - 4.20 = 27.30.
        sale(3, "2024.03.07", 20, 24.20, 4.20, true, "G");
        // Unconfirmed, so the journal of confirmed invoices leaves it out; counted, it would raise
        // the total to 207.30.
        sale(4, "2024.03.08", 20, 50.00, 8.68, false);
    }
    static QStringList values(const printforms::TEilute &row, std::initializer_list<int> which) {
        QStringList out;
        // Values come back in the order the slots were asked for, so the expected list must follow
        // that order and not the slot numbers.
        for (int s : which) out << row.GetValue(s);
        return out;
    }
};

TEST_F(JournalOutput, TheFormOfType54GetsEveryRowButTheShortFormsGrandTotal) {
    marchSales();
    InvoiceJournalParams p = params();
    p.grouping = QStringLiteral("Klientas");
    const JournalResult grouped = trade::BuildJournal(p);
    trade::TFaktZurnContainer c;
    // The grouped journal has nine rows: heading, two invoices and total of client 10, heading,
    // invoice and total of client 20, an empty row and the grand total. The form gets the first
    // eight, which fixes the indexes used below.
    c.prepare(1, &grouped);
    // Headings, documents, group totals and the empty row; no grand total.
    ASSERT_EQ(c.rows().count(), int(grouped.rows.size()) - 1);
    EXPECT_EQ(values(c.rows().at(0), {83, 84, 124}), QStringList({"10", "Pirmas", "LT100"})) << "a client heading";
    EXPECT_EQ(values(c.rows().at(1), {81, 82, 83, 85, 86, 97, 124}),
              QStringList({"2024.03.05", "SF1", "10", "121.00", "21.00", "100.00", "LT100"}));
    EXPECT_EQ(values(c.rows().at(1), {87, 88, 90, 96, 133, 134, 135, 136}),
              QStringList({"Pirmoji", "5", "SF1", "2024.03.04", "2", "Nuoma", "3", "Trečias"}));
    EXPECT_EQ(values(c.rows().at(3), {84, 85, 86, 124}), QStringList({"", "181.50", "31.50", ""})) << "a group total";
    EXPECT_EQ(values(c.rows().at(5), {85, 86, 97, 124}), QStringList({"-24.20", "-4.20", "-20.00", "220"}));
    // The grand total that has no row on the form is still there in the slots: 157.30 - 27.30 =
    // 130.00 without VAT.
    EXPECT_EQ(c.slot(102), "157.30");
    EXPECT_EQ(c.slot(103), "27.30");
    EXPECT_EQ(c.slot(125), "130.00");
    EXPECT_EQ(c.slot(104), "Pardavimo faktūrų žurnalas - (patvirtintos)");
    EXPECT_FALSE(c.slot(132).isEmpty());

    // The detailed form: also the grand total and the last summary row; an
    // account row whose number is a client's code carries no client values.
    p = params();
    // Starts from fresh parameters, so the grouping by client set above does not carry over.
    p.form = 1;
    const JournalResult detailed = trade::BuildJournal(p);
    trade::TFaktZurnContainer d;
    d.prepare(1, &detailed);
    ASSERT_EQ(d.rows().count(), int(detailed.rows.size()));
    EXPECT_EQ(values(d.rows().at(1), {83, 84, 124}), QStringList({"2410", "Pirkėjai", ""}));
    // The summary adds up account lines only: 21.00 + 10.50 = 31.50. The return of sale 3 has no
    // lines, so its 4.20 does not lower this figure as it lowers slot 103.
    EXPECT_EQ(values(d.rows().at(d.rows().count() - 1), {83, 84, 86}), QStringList({"4492", "Mokėtinas PVM", "31.50"}));

    // Without a journal (the designer's preview): the company slots only.
    trade::TFaktZurnContainer alone;
    alone.prepare(1, nullptr);
    EXPECT_EQ(alone.rows().count(), 0);
    EXPECT_TRUE(alone.slot(102).isEmpty());

    // The prepayment journal: its rows, the amount without VAT, no document slots.
    put("parduz1.db", {{"Faktnr", 1}, {"Faktd", "2024.03.05"}, {"Tpkodas", 10}, {"Tpav", "Pirmas"}, {"Suma", 60.5},
                       {"PVMSu", 10.5}, {"Tpoz", "T"}});
    // The mode is left at its default, which reads the sales side, where the row was just put.
    trade::PrepaymentJournalParams pp;
    pp.dataFolder = dataFolder();
    pp.dateFrom = QStringLiteral("2024.03.01");
    pp.dateTo = QStringLiteral("2024.03.31");
    const JournalResult prepayments = trade::BuildPrepaymentJournal(pp);
    trade::TFaktZurnContainer e;
    e.prepare(1, &prepayments);
    ASSERT_EQ(e.rows().count(), 1);
    // LT100 is found through client 10 of marchSales, not on the prepayment itself; 60.50 - 10.50
    // gives the 50.00 without VAT.
    EXPECT_EQ(values(e.rows().at(0), {82, 85, 97, 124, 87}), QStringList({"1", "60.50", "50.00", "LT100", ""}));
    EXPECT_EQ(e.slot(125), "50.00");
    EXPECT_TRUE(e.slot(120).isEmpty());
}

TEST_F(JournalOutput, TheWorkbookHasTheBoxedHeaderAtRow6AndNumbers) {
    marchSales();
    // Takes the place of the real launcher until the test ends, so that whatever the export
    // launches is only recorded. Declared before the scope object, it is destroyed after it.
    process::RecordingLauncher launcher;
    process::ScopedLauncher scoped(&launcher);
    InvoiceJournalParams p = params();
    p.grouping = QStringLiteral("Klientas");
    const JournalResult r = trade::BuildJournal(p);
    const QString first = trade::ExportJournalToExcel(r);
    // The same journal on the same day wants the same name, and the first file must survive, so
    // the second gets " (2)".
    const QString second = trade::ExportJournalToExcel(r);
    EXPECT_EQ(QFileInfo(first).fileName(), "FAKTZUR240402.xlsx");
    EXPECT_EQ(QFileInfo(second).fileName(), "FAKTZUR240402 (2).xlsx");
    EXPECT_EQ(QFileInfo(first).absolutePath(), QFileInfo(work_.path()).absoluteFilePath());
    const testsupport::XlsxFile x(first);
    ASSERT_TRUE(x.ok()) << x.error().toStdString();
    const testsupport::XlsxSheet &s = x.sheet(0);
    EXPECT_EQ(s.name, "Fakturos");
    EXPECT_EQ(s.cell("A1").text, "UAB Bandymas - 123456789");
    EXPECT_EQ(s.cell("C2").text, "Pardavimo faktūrų žurnalas - (patvirtintos)");
    EXPECT_EQ(s.cell("A3").text, "Ataskaitinis laikotarpis: 2024.03.01-2024.03.31");
    EXPECT_EQ(s.cell("C6").text, "Pirkėjas");
    EXPECT_EQ(s.cell("E6").text, "Mok.suma");
    const testsupport::XlsxFormat head = x.format(0, "B6");
    EXPECT_TRUE(head.bold);
    EXPECT_EQ(head.vertical, "center");
    EXPECT_EQ(head.top, "thin");
    // The box is checked at its two ends: column A is the first and F the last of the six journal
    // columns.
    EXPECT_EQ(x.format(0, "A6").left, "thin");
    EXPECT_EQ(x.format(0, "F6").right, "thin");
    EXPECT_DOUBLE_EQ(s.rowHeights.value(6), 25);
    // Row 7 is the heading of client 10, row 8 its first invoice.
    EXPECT_EQ(s.cell("C7").text, "10");
    // A heading has no amount, so the cell must be truly empty: neither a number 0 nor a text.
    EXPECT_NE(s.cell("E7").type, testsupport::XlsxCell::Number);
    EXPECT_TRUE(s.cell("E7").text.isEmpty());
    // The padding in front of the number is part of the cell. Comparisons through rows() would not
    // notice its loss, since they trim.
    EXPECT_EQ(s.cell("B8").text, QString(12, u' ') + "SF1");
    EXPECT_EQ(s.cell("E8").type, testsupport::XlsxCell::Number);
    EXPECT_DOUBLE_EQ(s.cell("E8").number, 121.0);
    EXPECT_EQ(x.format(0, "E8").numberFormat, "0.00");
    EXPECT_EQ(x.format(0, "A8").horizontal, "left");
    // Journal row 0 stands on sheet row 7, so the grand total, row 8 of the nine, is on sheet row
    // 15.
    EXPECT_DOUBLE_EQ(s.cell("F15").number, 27.30);
    EXPECT_EQ(s.cell("D15").text, "Iš viso:");
    EXPECT_DOUBLE_EQ(x.sheet(0).columnWidthChars(4), 30);

    // The prepayment journal's name; a folder that cannot be written: no file, a message.
    trade::PrepaymentJournalParams pp;
    pp.dataFolder = dataFolder();
    const JournalResult prepayments = trade::BuildPrepaymentJournal(pp);
    EXPECT_EQ(trade::journalWorkbookName(prepayments), "FAKTISZUR");
    core::ScriptedPrompter prompter;
    core::ScopedPrompter scopedPrompter(&prompter);
    // Nothing can be created under /proc on Linux, even by root, so the write fails wherever the
    // test runs there. TearDown clears the folder again.
    core::session().workFolder = QStringLiteral("/proc/nope");
    EXPECT_TRUE(trade::ExportJournalToExcel(prepayments).isEmpty());
    // Must be fatal: the next line reads the first message and would go out of range without one.
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_TRUE(prompter.texts().at(0).contains("FAKTISZUR")) << prompter.texts().at(0).toStdString();
}

}  // namespace
