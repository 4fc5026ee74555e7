// The advance report's outputs: the running numbers (payments from 1,
// documents from 1 again, the report's lines after them), the printed form
// of type 84 (header slots, "Iš viso gauta:" without trailing blanks, slot 48
// the documents plus the lines, the line's project name) and the sheet
// "AvansoAp" with every line whole; the fixed printout's pages.
#include "budget/advance/printouts.h"

#include "budget/budget_test_print.h"
#include "core/company_settings.h"
#include "core/page_description.h"
#include "platform/excel/workbook.h"
#include "support/page_canvas.h"
#include "support/company_fixture.h"
#include "support/table_rows.h"

#include <gtest/gtest.h>

namespace {

using budget::AdvancePrintout;

// Runs one sample advance report through four outputs: the numbered rows, the printed form, the
// sheet and the drawn pages. The fixture fills the shared company settings and adds a project
// record to the test's data folder, and report() builds a fresh sample for each call, so a test
// may clear or extend its copy. The expectations differ where the outputs do: form and sheet keep
// a long text whole, paper cuts it. The settings are global, so they are reset before and after a
// test.
class AdvancePrintoutsTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        core::resetCompanySettings();
        core::CompanySettings &cs = core::companySettings();
        cs.currencySign = QStringLiteral("EUR");
        cs.companyTitle = QStringLiteral("UAB Įmonė - 123");
        cs.company.Imfin = QStringLiteral("Finansininkė");
        cs.company.Imvad = QStringLiteral("Vadovas");
        // The first report line names project 3; the printed form has to turn that code into
        // "Statyba".
        testsupport::InsertRow(dataFolder(), QStringLiteral("projekt.db"), {{"Kodas", 3}, {"Pavadinimas", "Statyba"}});
    }
    // Resets the shared settings before the base class finishes, so a later test does not see this
    // company's title or signatures.
    void TearDown() override {
        core::resetCompanySettings();
        CompanyFixture::TearDown();
    }
    // Two payments of 100.00 and 20.00, an invoice of 121.00 with its
    // account line 6110, the report's lines 80.00 (project 3) and 92.59.
    AdvancePrintout report() const {
        AdvancePrintout p;
        p.dataFolder = dataFolder();
        p.number = QStringLiteral("A-7");
        p.dateFrom = QStringLiteral("2024.03.01");
        p.dateTo = QStringLiteral("2024.03.31");
        p.comment = QStringLiteral("Komandiruotė");
        p.account = QStringLiteral("2440");
        p.person = 12;
        p.personName = QStringLiteral("Jonaitis Jonas");
        // The balances agree: 300.00 opening + 120.00 received - 293.59 spent = 126.41 closing.
        // They are ready texts, so a changed payment or line needs them changed by hand.
        p.opening = QStringLiteral("300.00");
        p.received = QStringLiteral("      120.00");
        p.spent = QStringLiteral("293.59");
        p.closing = QStringLiteral("126.41");
        // The invoice total alone. Adding its account line of 100.00 as well would bring slot 48
        // to 393.59.
        p.documentsSpent = 121;
        p.payments = {{"2024.03.05", "P2", "Avansas", "2440", "      100.00", "      100.00"},
                      {"2024.03.07", "P3", "Avansas", "2440", "       20.00", "       20.00"}};
        // The third field is "7" on the invoice but an account code on the line below it, which
        // has no date or number. RunningNumbers expects no account for the first and 6110 for the
        // second.
        p.documents = {{"2024.03.10", "PI-10", "7", "UAB Tiekėjas", "      121.00", "      121.00"},
                       {"", "", "6110", "Kelionės", "      100.00", ""}};
        budget::AdvancePrintLine a;
        a.date = QStringLiteral("2024.03.15");
        a.text = QStringLiteral("Benzinas");
        a.account = QStringLiteral("6110");
        a.amount = a.currencyAmount = 80;
        a.project = 3;
        budget::AdvancePrintLine b;
        b.date = QStringLiteral("2024.03.16");
        b.text = QString(60, u'x');
        b.account = QStringLiteral("6120");
        // Unlike in the first line, the two amounts differ here, so an output that took the
        // currency amount would show 100 instead of 92.59.
        b.amount = 92.59;
        b.currencyAmount = 100;
        p.lines = {a, b};
        return p;
    }
};

TEST_F(AdvancePrintoutsTest, RunningNumbers) {
    AdvancePrintout p = report();
    std::vector<budget::AdvancePrintRow> rows = budget::AdvancePrintRows(p);
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0].number, 1);
    EXPECT_EQ(rows[1].number, 2);
    EXPECT_EQ(rows[2].number, 1);
    EXPECT_EQ(rows[3].number, 2);
    EXPECT_EQ(rows[3].account, "6110");  // an account line names its account
    EXPECT_EQ(rows[2].account, "");
    EXPECT_EQ(rows[4].number, 3);
    EXPECT_EQ(rows[5].number, 4);
    EXPECT_EQ(rows[5].amount, "92.59");
    // Without documents the lines start at 1; without payments the
    // documents do.
    p.documents.clear();
    p.payments.clear();
    rows = budget::AdvancePrintRows(p);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].number, 1);
}

TEST_F(AdvancePrintoutsTest, ThePrintedForm) {
    budget::AdvancePrintSource source;
    source.report = report();
    budget::TAvApyskContainer c;
    // Slots and rows are read only after prepare() has taken the report from the source.
    c.prepare(1, &source);
    EXPECT_EQ(c.slot(1), "A-7");
    // The form is dated by the period's end, with the month in words; slots 33 and 35 give both
    // ends with hyphens in place of dots.
    EXPECT_EQ(c.slot(31), "2024 m. kovo 31 d.");
    EXPECT_EQ(c.slot(33), "2024-03-01");
    EXPECT_EQ(c.slot(35), "2024-03-31");
    EXPECT_EQ(c.slot(40), "12");
    EXPECT_EQ(c.slot(41), "Jonaitis Jonas");
    // 121.00 of documents and 172.59 of lines.
    EXPECT_EQ(c.slot(48), "293.59");
    // Just the ending of the amount in words is checked: the cents of 293.59 stay in figures.
    EXPECT_TRUE(c.slot(49).endsWith("59 ct")) << c.slot(49).toStdString();
    EXPECT_EQ(c.slot(114), "2440");
    // Six entries give seven rows, because the received total is put in after the two payments, at
    // index 2. The documents therefore start at 3 and the report's lines at 5.
    ASSERT_EQ(c.rows().count(), 7);
    // The numbers are texts: a payment's has a leading blank, a document's has none.
    EXPECT_EQ(c.rows().at(0).GetValue(100), " 1");
    EXPECT_EQ(c.rows().at(0).GetValue(105), "100.00");
    EXPECT_EQ(c.rows().at(0).GetValue(107), "2024-03-05");
    EXPECT_EQ(c.rows().at(2).GetValue(103), "Iš viso gauta:");
    EXPECT_EQ(c.rows().at(2).GetValue(105), "120.00");
    EXPECT_EQ(c.rows().at(3).GetValue(100), "1");
    EXPECT_EQ(c.rows().at(3).GetValue(102), "PI-10");
    EXPECT_EQ(c.rows().at(3).GetValue(103), "UAB Tiekėjas");
    EXPECT_EQ(c.rows().at(4).GetValue(104), "6110");
    EXPECT_EQ(c.rows().at(5).GetValue(100), "3");
    EXPECT_EQ(c.rows().at(5).GetValue(109), "3");
    EXPECT_EQ(c.rows().at(5).GetValue(112), "Statyba");
    EXPECT_EQ(c.rows().at(6).GetValue(103), QString(60, u'x'));
    // The second line was given no project, and the form shows a blank for it, not "0".
    EXPECT_EQ(c.rows().at(6).GetValue(109), "");
}

TEST_F(AdvancePrintoutsTest, TheSheet) {
    excel::Workbook wb;
    excel::Sheet &s = wb.addSheet(QStringLiteral("AvansoAp"));
    budget::WriteAdvanceSheet(s, report());
    EXPECT_EQ(s.cell(1, 1).text, "UAB Įmonė - 123");
    EXPECT_EQ(s.cell(3, 4).text, "Avanso apyskaita Nr.A-7  2024 m. kovo 31 d.");
    EXPECT_EQ(s.cell(6, 6).text, "Suma EUR");
    // Entries start under the headings of row 6: payments in 7 and 8, their total in 9, the
    // invoice in 11, the report's lines in 13 and 14, the spent total in 15.
    EXPECT_EQ(s.cell(7, 1).text, " 1");
    EXPECT_DOUBLE_EQ(s.cell(7, 6).number, 100);
    EXPECT_EQ(s.cell(9, 4).text, "Iš viso gauta:  ");
    EXPECT_DOUBLE_EQ(s.cell(9, 6).number, 120);
    EXPECT_EQ(s.cell(11, 3).text, "PI-10");
    EXPECT_EQ(s.cell(14, 4).text, QString(60, u'x'));
    // A report line has no document number; its cell stays unwritten instead of holding an empty
    // text.
    EXPECT_EQ(s.cell(14, 3).kind, excel::CellKind::Empty);
    EXPECT_EQ(s.cell(15, 4).text, "Iš viso išleista:  ");
    EXPECT_EQ(s.cell(16, 1).text, "Likutis  2024.03.31:  126.41");
    EXPECT_EQ(s.cell(20, 1).text, "Finansininkė _________________________");
    EXPECT_EQ(s.cell(24, 1).text, "Vadovas _________________________");
    EXPECT_EQ(s.rowHeight(6), 25);
}

// The printout's page: texts in millimetres from the 15 mm margin at 4 dots
// a millimetre, a line 12 dots high.
TEST_F(AdvancePrintoutsTest, ThePrintout) {
    core::PageDescription pages;
    testsupport::TextPageCanvas canvas(pages);
    // Clears the pages first, so the dump and the page count belong to one report. Page 1 is
    // opened here, later ones by the callback when the drawing asks for them.
    const auto draw = [&](const AdvancePrintout &p) {
        pages.clear();
        pages.beginPage();
        budget::DrawAdvancePrintout(canvas, budget::AdvancePrintPage{}, p, QStringLiteral("2024.04.02"),
                                    [&] { pages.beginPage(); });
        return pages.dump();
    };
    const QString one = draw(report());
    ASSERT_EQ(pages.pageCount(), 1);
    // The company at the margin, the sheet number at 170 mm.
    EXPECT_TRUE(one.contains("text 60,40 150x12 \"\" 0 \"UAB Įmonė - 123\"")) << one.toStdString();
    // 170 mm x 4 + 60 dots of margin = 740. The test canvas takes 10 dots a character, so the 7
    // characters of "Lapas 1" are 70 wide.
    EXPECT_TRUE(one.contains("text 740,40 70x12 \"\" 0 \"Lapas 1\""));
    EXPECT_TRUE(one.contains("\"Atskaitingas asmuo:  12    Jonaitis Jonas    \""));
    EXPECT_TRUE(one.contains("\"Avanso apyskaita Nr.A-7\""));
    EXPECT_TRUE(one.contains("\"2024 m. kovo 31 d.\""));
    EXPECT_TRUE(one.contains("\"Likutis 2024.03.01:  300.00\""));
    EXPECT_TRUE(one.contains("\"Kor.sąsk.\""));
    EXPECT_TRUE(one.contains("\"Suma EUR\""));
    // The received total at 90 and 150 mm, padded to 10.
    EXPECT_TRUE(one.contains("text 420,") && one.contains("\"Iš viso gauta:  \""));
    EXPECT_TRUE(one.contains("\"        120.00\""));
    // A text over 50 characters cut on paper.
    EXPECT_TRUE(one.contains(QStringLiteral("\"%1\"").arg(QString(50, u'x'))));
    EXPECT_FALSE(one.contains(QString(51, u'x')));
    EXPECT_TRUE(one.contains("\"Finansininkė _________________________\""));
    EXPECT_TRUE(one.contains("\"Vadovas _________________________\""));
    EXPECT_TRUE(one.contains("rect 60,"));

    // Many lines: the page header again, the opening balance only on page 1;
    // no payments, no received total.
    AdvancePrintout many = report();
    many.payments.clear();
    // 82 report lines and two document rows then have to be drawn, which must spill over to a
    // second page.
    for (int i = 0; i < 80; ++i) many.lines.push_back(many.lines.front());
    const QString pagesText = draw(many);
    EXPECT_GE(pages.pageCount(), 2);
    EXPECT_TRUE(pagesText.contains("\"Lapas 2\""));
    EXPECT_EQ(pagesText.count("Likutis 2024.03.01"), 1);
    EXPECT_FALSE(pagesText.contains("Iš viso gauta"));
}

}  // namespace
