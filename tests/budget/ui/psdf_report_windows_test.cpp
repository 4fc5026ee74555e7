// The PSDF report windows as a person uses them: the registered query window
// driven by keys (the period typed, Enter through the edits, the radio groups
// by mouse, Enter in "Klientas" opening a report, twice: each window its own
// rows), the grid without the payment columns the definition does not use,
// the rounding to thousands once, the workbook cell by cell, the template
// copy and the printed form's slots.
#include "budget/psdf/psdf_container.h"
#include "budget/ui/budget_module.h"
#include "budget/ui/psdf_report_windows.h"

#include "core/company_settings.h"
#include "core/excel_handover.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "platform/excel/workbook.h"
#include "platform/excel/workbook_reader.h"
#include "platform/process/launcher.h"
#include "budget/budget_test_print.h"
#include "support/company_fixture.h"
#include "support/table_rows.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Checks the PSDF report from the query window to its three outputs: the workbook, the copy of a
// template and the printed form. SetUp stores a small definition, two invoices and three payments
// whose sums can be followed by hand, and the tests look for the same amounts in each output. The
// first test opens reports through the query window; the others build one directly with report().
// Reports stay open as top-level widgets until TearDown deletes them, before the session is reset.
class PsdfWindows : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        core::resetSession();
        core::resetCompanySettings();
        core::session().dataFolder = dataFolder();
        core::session().workFolder = work_.path();
        core::session().pdbPath = pdbPath();
        core::FormRegistry::instance().clearFactories();
        budget::BudgetModule().registerWindows(core::FormRegistry::instance());
        add("PSDFapyskap.db", {{"Pozymis", 1}, {"Kodas", "2211"}, {"Turinys", "Prekės"}, {"StulpNr", "10"}});
        add("PSDFapyskap.db", {{"Pozymis", 1}, {"Kodas", "22"}, {"Turinys", "Prekės ir paslaugos"}, {"StulpNr", "5"}});
        // Kind 2 rows send a payment method to a payment column: method 3 to column 1 and method 4
        // to column 2. No higher column is used, which decides how many payment columns the grid
        // shows.
        add("PSDFapyskap.db", {{"Pozymis", 2}, {"Kodas", "3"}, {"StulpNr", "1"}});
        add("PSDFapyskap.db", {{"Pozymis", 2}, {"Kodas", "4"}, {"StulpNr", "2"}});
        // The values 4 and 4 fit the account used below: four characters of 44322115 from the
        // fourth on read 2211, the item under which the tests find the amounts.
        add("PSDFapyskap.db", {{"Pozymis", 3}, {"Kodas", "4"}, {"StulpNr", "4"}});
        add("Pirktiek.db", {{"Tpkodas", 100}, {"TPav", "UAB Tiekėjas"}});
        // Invoice 1 is dated before the period that starts on 2024.04.01. Of its 500, 200 were
        // paid on 2024.03.25, so 300 is still owed when the period opens.
        add("pirknyg1.db", {{"FaktNr", 1}, {"TpKodas", 100}, {"BSask", "44322115"}, {"Suma", 500.0},
                            {"OData", "2024.03.20"}, {"TPoz", "T"}});
        // Invoice 2 falls inside the period, so its 1100 counts as invoiced and not as an opening
        // balance.
        add("pirknyg1.db", {{"FaktNr", 2}, {"TpKodas", 100}, {"BSask", "44322115"}, {"Suma", 1100.0},
                            {"OData", "2024.05.10"}, {"TPoz", "T"}});
        add("mok2.db", {{"Mnum", 1}, {"Mbud", 3}, {"FaktNr", 1}, {"Suma", 200.0}, {"Mdata", "2024.03.25"},
                        {"Tpoz", "T"}});
        // This payment and the next fall inside the period: 300 by method 3 and 60 by method 4,
        // 360 together. The closing debt is 300 + 1100 - 360 = 1040.
        add("mok2.db", {{"Mnum", 2}, {"Mbud", 3}, {"FaktNr", 1}, {"Suma", 300.0}, {"Mdata", "2024.04.15"},
                        {"Tpoz", "T"}});
        add("mok2.db", {{"Mnum", 3}, {"Mbud", 4}, {"FaktNr", 2}, {"Suma", 60.0}, {"Mdata", "2024.05.20"},
                        {"Tpoz", "T"}});
    }
    void TearDown() override {
        // The reports have no other owner, so they are deleted here; the list is a copy and is not
        // changed by the deletes.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<budget::TfPSDFapyskaita *>(w) || qobject_cast<budget::TfPSDFapyskaitaUzkl *>(w)) delete w;
        core::FormRegistry::instance().clearFactories();
        core::resetSession();
        core::resetCompanySettings();
        CompanyFixture::TearDown();
    }
    void add(const char *table, const testsupport::FieldValues &values) {
        testsupport::InsertRow(dataFolder(), QString::fromLatin1(table), values);
    }
    // Qt promises no order for topLevelWidgets(), so with two reports open a caller must not take
    // the last one for the newest.
    static std::vector<budget::TfPSDFapyskaita *> reports() {
        std::vector<budget::TfPSDFapyskaita *> out;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *r = qobject_cast<budget::TfPSDFapyskaita *>(w)) out.push_back(r);
        return out;
    }
    // Reads the displayed text, so an amount that was never set ("") can be told from a zero
    // ("0.00").
    static QStringList gridRow(QTableView *grid, int row) {
        QStringList out;
        for (int c = 0; c < grid->model()->columnCount(); ++c) out << grid->model()->index(row, c).data().toString();
        return out;
    }
    // Opens the second quarter with neither item nor client set, skipping the query window. The
    // caller gets a plain pointer and must not delete it; TearDown does.
    budget::TfPSDFapyskaita *report() {
        budget::PsdfParams p;
        p.dataFolder = dataFolder();
        p.from = QStringLiteral("2024.04.01");
        p.to = QStringLiteral("2024.06.30");
        auto *r = new budget::TfPSDFapyskaita(p, QStringLiteral("2024.04.01-2024.06.30"));
        r->show();
        return r;
    }

    QTemporaryDir work_;
    core::ScriptedPrompter prompter_;
    core::ScopedPrompter scoped_{&prompter_};
};

TEST_F(PsdfWindows, QueryByKeysOpensAReportWindowEachTime) {
    QWidget *created =
        core::FormRegistry::instance().create(core::OpenRequest(QStringLiteral("TfPSDFapyskaitaUzkl")), nullptr);
    std::unique_ptr<budget::TfPSDFapyskaitaUzkl> w(qobject_cast<budget::TfPSDFapyskaitaUzkl *>(created));
    ASSERT_NE(w, nullptr);
    // The unique_ptr is the owner, so the window must not delete itself when closed.
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_EQ(w->windowTitle(), "PSDF biudžeto išlaidų apyskaita");
    EXPECT_EQ(w->property("helpContext").toInt(), 23066);
    // Button ids count from 0; in RadioGroup1, 0 lists by items and 1 by clients.
    EXPECT_EQ(w->RadioGroup1->checkedId(), 0);
    EXPECT_EQ(w->RadioGroup2->checkedId(), 0);
    w->show();
    QApplication::setActiveWindow(w.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    w->EditLaikotarpis->setFocus();
    QTest::keyClicks(w->EditLaikotarpis, "2024.04.01-2024.06.30");
    QTest::keyClick(w->EditLaikotarpis, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), w->EditIstraipsnis);
    QTest::keyClick(w->EditIstraipsnis, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), w->EditKlientas);
    QTest::keyClicks(w->EditKlientas, "100");
    QTest::keyClick(w->EditKlientas, Qt::Key_Return);  // "Gerai"
    ASSERT_EQ(reports().size(), 1u);
    budget::TfPSDFapyskaita *first = reports().front();
    EXPECT_EQ(first->Label6->text(), "2024.04.01-2024.06.30");
    // Just the code 100 was typed; the name is looked up for the label.
    EXPECT_EQ(first->Label5->text(), "100 UAB Tiekėjas");
    EXPECT_EQ(first->Label3->text(), "");
    // By items: "22" (line 5), "2211" (line 10), the total; the payment
    // columns 3 to 7 left out (the highest column is 2).
    QAbstractItemModel *m = first->Grid->model();
    ASSERT_EQ(m->rowCount(), 3);
    // Eleven columns: code and name, five amounts up to the payments total, the two payment
    // columns in use and the two closing balances. With all seven payment columns there would be
    // sixteen.
    ASSERT_EQ(m->columnCount(), 11);
    EXPECT_EQ(m->headerData(7, Qt::Horizontal).toString(), QString::fromUtf8("Apmokėta suma1"));
    EXPECT_EQ(m->headerData(8, Qt::Horizontal).toString(), QString::fromUtf8("Apmokėta suma2"));
    EXPECT_EQ(m->headerData(9, Qt::Horizontal).toString(), QString::fromUtf8("Deb.skola pabaigoje"));
    // Document 1: 300 owed at the start, paid 300 by method 3; document 2:
    // 1100 invoiced, 60 paid by method 4, 1040 owed at the end.
    EXPECT_EQ(gridRow(first->Grid, 1),
              (QStringList{"2211", "Prekės", "", "300.00", "", "1100.00", "360.00", "300.00", "60.00", "0.00",
                           "1040.00"}));
    // The total row has 0.00 for the opening debit and the contract amount, where the item row
    // above leaves both empty.
    EXPECT_EQ(gridRow(first->Grid, 2),
              (QStringList{"_", "Iš viso:", "0.00", "300.00", "0.00", "1100.00", "360.00", "300.00", "60.00",
                           "0.00", "1040.00"}));

    // By clients, chosen by mouse, with the same query: a second window.
    QTest::mouseClick(w->RadioGroup1->button(1), Qt::LeftButton, {}, QPoint(4, w->RadioGroup1->button(1)->height() / 2));
    w->EditKlientas->setFocus();
    QTest::keyClick(w->EditKlientas, Qt::Key_Return);
    ASSERT_EQ(reports().size(), 2u);
    // Takes whichever report is not the first one, whatever order the widgets come in.
    budget::TfPSDFapyskaita *second = reports().front() == first ? reports().back() : reports().front();
    // One client row and the total, since the query still holds client 100.
    ASSERT_EQ(second->Grid->model()->rowCount(), 2);
    EXPECT_EQ(gridRow(second->Grid, 0).mid(0, 2), (QStringList{"100", "UAB Tiekėjas"}));
    EXPECT_EQ(first->Grid->model()->rowCount(), 3);  // each window keeps its own rows
}

// The outputs in full amounts are checked first, because rounding to thousands changes the
// report's own result and cannot be switched back in the window.
TEST_F(PsdfWindows, ThousandsOnceTheWorkbookAndThePrintedForm) {
    budget::TfPSDFapyskaita *r = report();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(r));
    r->grab().save(QDir(work_.path()).filePath("psdf_report.png"));

    process::RecordingLauncher launcher;
    // While this is in scope, launches are recorded and the finished workbook is not opened in a
    // real program. It is declared after the launcher it points to, so it is removed first.
    process::ScopedLauncher scopedLauncher(&launcher);
    // The handler is called directly because it returns the path of the file, which a mouse click
    // could not give.
    const QString file = r->sbXLSClick();
    ASSERT_FALSE(file.isEmpty());
    EXPECT_TRUE(QFileInfo(file).fileName().startsWith("PSDFApysk"));
    excel::SheetCells cells = excel::ReadActiveSheet(file);
    EXPECT_EQ(cells.text(1, 1), "Ataskaitinis laikotarpis: 2024.04.01-2024.06.30");
    EXPECT_EQ(cells.text(2, 2), "PSDF biudžeto išlaidų apyskaita");
    EXPECT_EQ(cells.text(3, 1), "");  // no item, no client
    EXPECT_EQ(cells.text(3, 3), "");
    const QStringList titles{"Kodas", "Pavadinimas", "DebSkolaPr", "KreSkolaPr", "SutartiesSuma", "FakturuSuma",
                             "MokejimuSuma", "MokejimuSuma1", "MokejimuSuma2", "DebSkolaPab", "KreSkolaPab"};
    for (int c = 0; c < titles.size(); ++c) EXPECT_EQ(cells.text(4, c + 1), titles.at(c)) << c;
    // Row 5 stays empty below the titles. The data starts in row 6 with "22", so "2211" is in row
    // 7 and the total in row 8.
    EXPECT_EQ(cells.text(5, 1), "");
    // "2211": C the opening debit as a number also when empty, E (contract)
    // empty, I the second payment column, J and K the closings.
    const QStringList item{"2211", "Prekės", "0", "300", "", "1100", "360", "300", "60", "0", "1040"};
    for (int c = 0; c < item.size(); ++c) EXPECT_EQ(cells.text(7, c + 1), item.at(c)) << c;
    EXPECT_EQ(cells.text(8, 1), "_");
    // Column 5 is the contract amount: a zero in the total row, although the item row leaves it
    // empty.
    EXPECT_EQ(cells.text(8, 5), "0");

    // The printed form: the header slots and the fourteen amounts of a row in
    // their slots (the total payment in 87, column 3 in 88).
    budget::PsdfPrintSource source;
    source.result = r->result();
    source.labels = r->labels();
    budget::TPSDFApyskContainer c;
    // The container takes the same result and labels as the window, so the printed form and the
    // grid cannot come from different calculations.
    c.prepare(1, &source);
    EXPECT_EQ(c.slot(60), "PSDF biudžeto išlaidų apyskaita");
    EXPECT_EQ(c.slot(61), "2024.04.01-2024.06.30");
    // The last day of the period, 2024.06.30, written out in words.
    EXPECT_EQ(c.slot(62), "2024 m. birželio 30 d.");
    ASSERT_EQ(c.rows().count(), 3);
    // The rows count from 0 as in the grid, so index 1 is again "2211".
    EXPECT_EQ(c.rows().at(1).GetValue(71), "2211");
    EXPECT_EQ(c.rows().at(1).GetValue(87), "360.00");
    EXPECT_EQ(c.rows().at(1).GetValue(78), "300.00");
    EXPECT_EQ(c.rows().at(1).GetValue(88), "0.00");
    EXPECT_EQ(c.rows().at(1).GetValue(73), "0.00");  // empty gives 0.00

    // Thousands: once, the box then disabled; the workbook in "0.0".
    QTest::mouseClick(r->CheckBox1, Qt::LeftButton, {}, QPoint(4, r->CheckBox1->height() / 2));
    EXPECT_TRUE(r->CheckBox1->isChecked());
    EXPECT_FALSE(r->CheckBox1->isEnabled());
    EXPECT_EQ(gridRow(r->Grid, 1).at(5), "1.1");
    excel::Workbook book;
    // Writes into a workbook in memory, so the number format can be read straight from the sheet
    // without a file. Sheet columns count from 1, so column 6 is the invoiced amount that the grid
    // holds at index 5.
    budget::WritePsdfSheet(book.activeSheet(), r->result(), r->labels());
    EXPECT_EQ(book.activeSheet().format(7, 6).numberFormat, "0.0");
    EXPECT_DOUBLE_EQ(book.activeSheet().cell(7, 6).number, 1.1);
}

// Takes the template path through its three states: picked but without a sheet name and start
// cell, completed by keys, and copied with the amounts filled in.
TEST_F(PsdfWindows, TheTemplateCopyFromItsStartCell) {
    const QString tpl = QDir(work_.path()).filePath("forma.xlsx");
    {
        excel::Workbook wb;
        wb.activeSheet().setName(QStringLiteral("Forma"));
        wb.activeSheet().setText(1, 1, QStringLiteral("PSDF forma"));
        wb.save(tpl);
    }
    budget::TfPSDFapyskaita *r = report();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(r));
    // Ticking this box brings up the template edits, which the following steps type into.
    QTest::mouseClick(r->CheckBox2, Qt::LeftButton, {}, QPoint(4, r->CheckBox2->height() / 2));
    ASSERT_TRUE(r->Edit1->isVisible());
    process::RecordingLauncher launcher;
    process::ScopedLauncher scopedLauncher(&launcher);
    // Replaces the file dialog. It refers to the local path, so it must be called only during this
    // test.
    r->chooseTemplate = [&] { return tpl; };
    QTest::mouseClick(r->SpeedButton2, Qt::LeftButton);
    EXPECT_EQ(r->Edit1->text(), QDir::toNativeSeparators(tpl));
    // The path alone is not enough: with no sheet name after it and no start cell the address is
    // refused, and nothing is launched.
    QTest::mouseClick(r->SpeedButton3, Qt::LeftButton);
    EXPECT_EQ(prompter_.texts().last(), "Neteisingai nurodėte Excel adresą.");
    EXPECT_TRUE(launcher.calls.empty());

    r->Edit1->setFocus();
    // End moves behind the path, so the sheet name is appended as path!sheet and does not
    // overwrite what the button filled in.
    QTest::keyClick(r->Edit1, Qt::Key_End);
    QTest::keyClicks(r->Edit1, "!Forma");
    r->Edit2->setFocus();
    // Typed in lower case on purpose; "c12" must mean column 3, row 12, just as "C12" does.
    QTest::keyClicks(r->Edit2, "c12");
    const QString copy = r->SpeedButton3Click();
    ASSERT_FALSE(copy.isEmpty()) << prompter_.texts().last().toStdString();
    // One launch in total: the refused attempt above added none.
    ASSERT_EQ(launcher.calls.size(), 1u);
    const excel::SheetCells cells = excel::ReadActiveSheet(copy);
    EXPECT_EQ(cells.text(1, 1), "PSDF forma");
    // Row 12 "22", 13 "2211", 14 the total; the fourteen amounts from C on.
    EXPECT_EQ(cells.text(13, 3), "");       // DebSkolaPr never got an amount
    EXPECT_EQ(cells.text(13, 4), "300");    // KreSkolaPr
    EXPECT_EQ(cells.text(13, 6), "1100");   // FakturuSuma
    EXPECT_EQ(cells.text(13, 8), "300");    // MokejimuSuma1
    EXPECT_EQ(cells.text(13, 16), "1040");  // KreSkolaPab
    EXPECT_EQ(cells.text(14, 5), "0");      // the total's contract amount
    // The row above the start cell stays untouched; no titles are written into a template.
    EXPECT_EQ(cells.text(11, 3), "");

    // The start cells read as typed.
    const struct {
        const char *corner;
        // One letter followed by a row number is read as a cell. Two letters, or a letter without
        // a number, fall back to column 1, row 1.
        int column, row;
    } corners[] = {{"B7", 2, 7}, {"C12", 3, 12}, {"AB", 1, 1}, {"AB3", 1, 1}, {"H", 1, 1}};
    for (const auto &k : corners) {
        const auto values = budget::PsdfTemplateValues(r->result(), 1, 1);
        // Both start at 0, so the fallback of 1 and 1 has to be written by the function itself.
        int column = 0, row = 0;
        core::TemplateStartCell(QString::fromLatin1(k.corner), &column, &row);
        EXPECT_EQ(column, k.column) << k.corner;
        EXPECT_EQ(row, k.row) << k.corner;
        // Three rows of fourteen amounts give 42 values, empty ones included, so positions in the
        // template do not shift when an amount is missing.
        EXPECT_EQ(values.size(), r->result().rows.size() * 14);
    }
}

}  // namespace
