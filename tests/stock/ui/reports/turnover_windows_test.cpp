// The stock turnover windows as a person uses them: the quantity turnover
// opened from the ledger's parameter window by keys, its head labels, text
// print, both workbooks and the print container of type 55; the value
// turnover's summary rows, text print, workbook and CSV; two windows keeping
// their own tables.
#include "stock/reports/report_fixture.h"

#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "ledger/open_requests.h"
#include "ledger/ui/ledger_module.h"
#include "ledger/ui/reports/report_params_window.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/excel/workbook.h"
#include "platform/text/cp1257.h"
#include "printforms/registry.h"
#include "printforms/ui/print_job.h"
#include "stock/ui/reports/turnover_windows.h"
#include "stock/ui/stock_module.h"
#include "support/golden.h"
#include "support/text_form.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QtTest/QTest>

#include <gtest/gtest.h>


namespace {

// A failed wait is recorded as a failure but ends only this helper, not the test that called it.
// The focus checks after it mean something only in an active window.
void toShowActive(QWidget &w) {
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
}

// A grid row's cells joined by '|'.
QString gridRow(const QAbstractItemModel *m, int row) {
    QStringList out;
    for (int c = 0; c < m->columnCount(); ++c)
        out << m->index(row, c).data().toString();
    // An empty cell still leaves its bar, so the position of a value can be read from the text. A
    // row whose first four cells are empty starts with four bars, and a value that slipped one
    // column would change the string.
    return out.join(u'|');
}

// Windows are reached in two ways: through the form registry, as the program opens them, and
// through quantityWindow and valueWindow, which build them straight from ledger parameters without
// a parameter window.
class TurnoverWindows : public reporttest::ReportCompany {
protected:
    void SetUp() override {
        ReportCompany::SetUp();
        core::companySettings().company.IMPAV = QStringLiteral("UAB Bandymas");
        core::companySettings().company.Imkod = QStringLiteral("123");
        // Pr_Kiek sets the decimals of the quantities: 3 gives 10.000 in the grids. The workbook
        // test sets it to 2 before it builds its window.
        core::companySettings().company.Pr_Kiek = 3;
        core::companySettings().companyTitle = QStringLiteral("UAB Bandymas - 123");
        // The value turnover offers this folder first when it writes its CSV file.
        core::session().workFolder = work_.path();
        printforms::ClearRegistrations();
        stock::StockModule module;
        module.registerWindows(core::FormRegistry::instance());
        // The parameter window belongs to the ledger, so the stock module's registration does not
        // bring it. Without this line TApForma could not be opened by name.
        ledger::registerReportParameterWindow(core::FormRegistry::instance());
        turnoverExample();
    }
    // Windows still open are deleted before the base fixture is taken down, while the company data
    // their reports were built on is still there. topLevelWidgets returns its list by value, so
    // deleting widgets does not disturb the loop.
    void TearDown() override {
        for (QWidget *w : QApplication::topLevelWidgets())
            delete w;
        ReportCompany::TearDown();
    }
    // The statement names its table as %1, which is replaced by the SQL name of the table in the
    // test's data folder.
    void sql(const QString &statement, const char *table) {
        db::Query(dataFolder()).exec(statement.arg(db::Folder::sqlName(dataFolder(), QString::fromLatin1(table))));
    }
    // What the saves write besides: the sales' cost, header amounts and the
    // account lines of the movement, a sale and a write-off.
    void valueExample() {
        // These updates change rows that turnoverExample inserted in SetUp. An UPDATE that matches
        // no row raises no error, so running this without that data would leave the report short
        // without a sign here.
        sql(QStringLiteral("UPDATE %1 SET Suma = 6 WHERE Nr = 2"), ddf::Pvid1::table_);
        sql(QStringLiteral("UPDATE %1 SET SandSuma = 12, TpKodas = 501 WHERE FaktNr = 1"), ddf::pard1::table_);
        sql(QStringLiteral("UPDATE %1 SET SandSuma = 2, TpKodas = 502 WHERE FaktNr = 2"), ddf::pard1::table_);
        sql(QStringLiteral("UPDATE %1 SET Suma = 6"), ddf::Atsnur1::table_);
        sql(QStringLiteral("UPDATE %1 SET Npoz = '3' WHERE Nr = 2"), ddf::Atsnur1::table_);
        sql(QStringLiteral("UPDATE %1 SET Bsask = '2041' WHERE Nr = 2"), ddf::atsnur2::table_);
        sql(QStringLiteral("UPDATE %1 SET Bsask = '2045' WHERE Kodas = 1"), ddf::Padal::table_);
        // Each of the three documents gets two account lines of the same amount on different
        // accounts, one for each side: 6.00 on 2041 and 2040, 12.00 on 6000 and 2040, and 6.00 on
        // 6209 and 2040.
        put(ddf::pvid3::table_, {{"Nr", 2}, {"Sapoz", 1}, {"Suma", 6.00}, {"Bsask", "2041"}});
        put(ddf::pvid3::table_, {{"Nr", 2}, {"Sapoz", 2}, {"Suma", 6.00}, {"Bsask", "2040"}});
        put(ddf::pard3::table_, {{"FaktNr", 1}, {"Sapoz", 1}, {"Suma", 12.00}, {"Bsask", "6000"}, {"Pkodas", 1}});
        put(ddf::pard3::table_, {{"FaktNr", 1}, {"Sapoz", 2}, {"Suma", 12.00}, {"Bsask", "2040"}, {"Pkodas", 1}});
        put(ddf::buh2::table_, {{"Dtip", 8}, {"Dnum", 1}, {"Sapoz", 1}, {"Suma", 6.00}, {"Bsask", "6209"}});
        put(ddf::buh2::table_, {{"Dtip", 8}, {"Dnum", 1}, {"Sapoz", 2}, {"Suma", 6.00}, {"Bsask", "2040"}});
    }
    // Stands for an accepted parameter window. The array indexes follow the numbers in the control
    // names, so Edit[4] is the department field Edit4. The period is given twice, as typed text
    // and as two dates, and the two must agree.
    ledger::LedgerReportParams request(const char *caption) const {
        ledger::LedgerReportParams p;
        p.caption = QString::fromUtf8(caption);
        p.dataFolder = dataFolder();
        p.DateFrom = QStringLiteral("2024.02.01");
        p.DateTo = QStringLiteral("2024.03.31");
        p.Edit[1] = QStringLiteral("2024.02.01-2024.03.31");
        p.RBtn[1] = true;
        p.RB[1] = true;
        return p;
    }
    std::unique_ptr<stock::TPadJudF> quantityWindow(const ledger::LedgerReportParams &lp) {
        stock::TurnoverTexts texts;
        // The conversion also fills texts through the pointer. It stands in a statement of its own
        // because the order in which arguments are evaluated is not fixed, and the window must
        // receive texts after they are filled.
        const stock::QuantityTurnoverParams p = stock::quantityTurnoverParams(lp, &texts);
        return std::make_unique<stock::TPadJudF>(p, texts);
    }
    // Same steps as quantityWindow, with the value turnover's own conversion. The caller owns the
    // window, so it is gone before TearDown looks for windows left open.
    std::unique_ptr<stock::TPadApyv> valueWindow(const ledger::LedgerReportParams &lp) {
        stock::TurnoverTexts texts;
        const stock::ValueTurnoverParams p = stock::valueTurnoverParams(lp, &texts);
        return std::make_unique<stock::TPadApyv>(p, texts);
    }
    // Gives the first quantity window in creation order, or null when none is open. The test calls
    // it while only one exists and looks for the second by excluding this one.
    static stock::TPadJudF *openedQuantity(QMdiArea &area) {
        for (QMdiSubWindow *s : area.subWindowList())
            if (auto *w = qobject_cast<stock::TPadJudF *>(s->widget()))
                return w;
        return nullptr;
    }
};

TEST_F(TurnoverWindows, TheQuantityTurnoverByKeysFromTheParameterWindow) {
    QMdiArea area;
    area.resize(1100, 700);
    toShowActive(area);
    core::OpenRequest r(QStringLiteral("TApForma"));
    // One parameter window serves several reports, and this text selects the one to open. It also
    // becomes the title of the report window.
    r.OpenModeText = QStringLiteral("Atsargų kiekinė apyvarta");
    auto *form = qobject_cast<ledger::TApForma *>(core::FormRegistry::instance().open(r, &area));
    ASSERT_NE(form, nullptr);
    form->Edit1->setFocus();
    QTest::keyClicks(form->Edit1, QStringLiteral("2024.02.01-2024.03.31"));
    QTest::keyClick(form->Edit1, Qt::Key_Return);
    // Return follows the order of the fields on the form and not their numbers: Edit1, Edit3,
    // Edit2, Edit5, Edit4. In the last of them it accepts the form.
    ASSERT_EQ(QApplication::focusWidget(), form->Edit3);  // the supplier
    QTest::keyClick(form->Edit3, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), form->Edit2);  // the goods
    QTest::keyClick(form->Edit2, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), form->Edit5);  // the group
    QTest::keyClick(form->Edit5, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), form->Edit4);  // the department
    QTest::keyClick(form->Edit4, Qt::Key_Return);         // "Gerai"
    stock::TPadJudF *w = openedQuantity(area);
    ASSERT_NE(w, nullptr);
    QAbstractItemModelTester tester(w->model(), QAbstractItemModelTester::FailureReportingMode::Warning);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Atsargų kiekinė apyvarta"));
    EXPECT_EQ(w->Label1->text(), QStringLiteral("UAB Bandymas - 123"));
    EXPECT_EQ(w->Label2->text(), QStringLiteral("Ataskaitinis laikotarpis :  2024.02.01-2024.03.31"));
    EXPECT_EQ(w->Label3->text(), QString());
    // A goods item at one price takes two rows, quantities above and values below, so six rows are
    // three such lines.
    ASSERT_EQ(w->model()->rowCount(), 6);
    // The quantity format on the value rows too: the whole column has it.
    EXPECT_EQ(gridRow(w->model(), 0), QStringLiteral("10|Varžtai|vnt|2.00|10.000|3.000|10.000|3.000"));
    // Opening 10 x 2.00 = 20.000, received 3 x 2.00 = 6.000, issued 20.000 and left 6.000. Across
    // the row, opening plus received less issued gives the closing amount.
    EXPECT_EQ(gridRow(w->model(), 1), QStringLiteral("||||20.000|6.000|20.000|6.000"));
    EXPECT_EQ(gridRow(w->model(), 5), QStringLiteral("||||15.000|0.000|6.000|9.000"));
    // The totals are values: 50.00 + 6.00 - 32.00 = 24.00. simplified() reduces the padding
    // between them to single spaces, so the check does not depend on the column widths.
    EXPECT_EQ(w->Edit1->text().simplified(), QStringLiteral("50.00 6.00 32.00 24.00"));
    EXPECT_EQ(w->model()->headerData(4, Qt::Horizontal).toString(), QStringLiteral("  Pradinis likutis"));

    // In group order by the mouse, department 1 typed: a second window.
    form->Edit4->setFocus();
    // On the buttons' marks: a radio button takes a click on its mark and text only.
    QTest::mouseClick(form->RB3, Qt::LeftButton, {}, QPoint(8, form->RB3->height() / 2));
    QTest::mouseClick(form->RBtn2, Qt::LeftButton, {}, QPoint(8, form->RBtn2->height() / 2));
    // If the click had missed the mark, the second report would come out ungrouped and the later
    // checks would fail for a misleading reason.
    ASSERT_TRUE(form->RB3->isChecked());
    form->Edit4->setFocus();
    QTest::keyClicks(form->Edit4, QStringLiteral("1"));
    QTest::keyClick(form->Edit4, Qt::Key_Return);
    stock::TPadJudF *grouped = nullptr;
    // Looks for the quantity window that is not the first one. A report that reused the open
    // window would leave grouped null.
    for (QMdiSubWindow *s : area.subWindowList())
        if (auto *x = qobject_cast<stock::TPadJudF *>(s->widget()); x && x != w)
            grouped = x;
    ASSERT_NE(grouped, nullptr);
    EXPECT_EQ(grouped->windowTitle(), QStringLiteral("Atsargų kiekinė apyvarta  (tik panaudotos)"));
    EXPECT_EQ(grouped->Label3->text(), QStringLiteral("Padalinys : 1  Sandėlis"));
    ASSERT_GE(grouped->model()->rowCount(), 1);
    const int last = grouped->model()->rowCount() - 1;
    // The last row is the group's total, with the group number 5 added to its name.
    EXPECT_EQ(grouped->model()->index(last, 1).data().toString(), QStringLiteral("Iš viso:5"));
    EXPECT_EQ(w->model()->rowCount(), 6);  // the first window keeps its rows
    // The first window still has its six rows because each report works on a table of its own
    // name.
    EXPECT_NE(w->report().tableName(), grouped->report().tableName());
}

TEST_F(TurnoverWindows, TheHeadLabelsOfTheTypedRanges) {
    put(ddf::Pirktiek::table_, {{"Tpkodas", 7}, {"TPav", "UAB Tiekėjas"}});
    // Typed ranges on the left, expected labels on the right. A single number is looked up and
    // gets its name, a range stays as typed, and blanks around the text are dropped. The range "
    // 7-7 " has equal ends and so counts as the single supplier 7.
    const struct {
        const char *departments, *groups, *suppliers, *department, *group;
    } cases[] = {
        {"", "", "", "", ""},
        {"1", "5", "", "Padalinys : 1  Sandėlis", "Grupė : 5    "},
        {"1-2", "", "", "Padalinys : 1-2", ""},
        {"9", "", "", "Padalinys : 9", ""},  // no such department: no name
        {"", "5", " 7-7 ", "", "Tiekėjas :   7  UAB Tiekėjas"},  // the supplier replaces the group
        {"", "", "7-9", "", "Tiekėjas :   7-9"},
    };
    for (const auto &c : cases) {
        stock::TurnoverTexts t;
        t.departments = QString::fromUtf8(c.departments);
        t.groups = QString::fromUtf8(c.groups);
        t.suppliers = QString::fromUtf8(c.suppliers);
        const stock::TurnoverLabels l = stock::quantityTurnoverLabels(dataFolder(), t, stock::TurnoverGoods::All);
        EXPECT_EQ(l.department, QString::fromUtf8(c.department)) << c.departments;
        EXPECT_EQ(l.group, QString::fromUtf8(c.group)) << c.suppliers;
    }
    // With no ranges typed, the caption still gets a suffix from the choice of goods: Unused adds
    // "(nenaudotos)".
    EXPECT_EQ(stock::quantityTurnoverLabels(dataFolder(), {}, stock::TurnoverGoods::Unused).caption,
              QStringLiteral("Atsargų kiekinė apyvarta  (nenaudotos)"));
}

TEST_F(TurnoverWindows, TheQuantityTurnoverPrintsAndWritesBothWorkbooks) {
    // Has to be set before the window is built below. It replaces the three decimals from SetUp.
    core::companySettings().company.Pr_Kiek = 2;
    ledger::LedgerReportParams lp = request("Atsargų kiekinė apyvarta");
    lp.CheckBox[3] = false;
    auto w = quantityWindow(lp);
    ASSERT_EQ(w->model()->rowCount(), 6);
    // PrintReport is given a PDF path and also returns the description of its pages. The golden
    // text is compared with that description, not with the PDF.
    testsupport::expectMatchesGolden(w->PrintReport(work_.filePath(QStringLiteral("q.pdf"))).dump(),
                                     QStringLiteral("stock/quantity_turnover_print.txt"));
    excel::Workbook book;
    excel::Sheet &s = book.addSheet(QStringLiteral("Atsargu kiekinė apyvarta"));
    // The writer fills a sheet in memory from the report and its labels, so cells can be checked
    // without a file or a button.
    stock::writeQuantityTurnoverSheet(s, w->report(), w->source().labels);
    EXPECT_EQ(s.cell(2, 2).text, QStringLiteral("Atsargų kiekinė apyvarta"));
    EXPECT_EQ(s.cell(4, 8).text, QStringLiteral("  Galutinis likutis"));
    // Sheet row 5 is row 0 of the grid. Six grid rows fill 5 to 10, and the totals follow directly
    // in row 11.
    EXPECT_EQ(s.cell(5, 1).text, QStringLiteral("10"));
    EXPECT_EQ(s.cell(5, 1).kind, excel::CellKind::Text);
    EXPECT_EQ(s.cell(5, 4).number, 2.0);
    EXPECT_EQ(s.format(5, 4).numberFormat, QStringLiteral("0.00"));
    // A value row: 0 in the price column, in the price format.
    EXPECT_EQ(s.cell(6, 4).kind, excel::CellKind::Number);
    EXPECT_EQ(s.cell(6, 4).number, 0.0);
    EXPECT_EQ(s.cell(6, 5).number, 20.0);
    EXPECT_EQ(s.cell(11, 4).text, QStringLiteral("Iš viso:"));
    EXPECT_EQ(s.cell(11, 8).number, 24.0);

    excel::Workbook wideBook;
    excel::Sheet &x = wideBook.addSheet(QStringLiteral("Atsargu kiekinė apyvarta"));
    stock::writeQuantityTurnoverWideSheet(x, w->report(), w->source().labels);
    EXPECT_EQ(x.cell(4, 7).text, QStringLiteral("Pajamos   (kiekis, suma))"));
    // One line per goods item and price: quantities in E, G, I, K, values in F, H, J, L.
    EXPECT_EQ(x.cell(5, 5).number, 10.0);
    EXPECT_EQ(x.cell(5, 6).number, 20.0);
    EXPECT_EQ(x.cell(5, 11).number, 3.0);
    EXPECT_EQ(x.cell(5, 12).number, 6.0);
    EXPECT_EQ(x.format(5, 12).numberFormat, QStringLiteral("0.00"));
    EXPECT_EQ(x.cell(7, 1).text, QStringLiteral("11"));
    EXPECT_EQ(x.cell(8, 4).text, QStringLiteral("Iš viso:"));
    EXPECT_EQ(x.cell(8, 6).number, 50.0);
    EXPECT_EQ(x.cell(8, 12).number, 24.0);
}

// The grouped report's container: the group total row's cost values in the
// value slots of its own row, added to no quantity sum.
TEST_F(TurnoverWindows, TheContainerOfType55FromTheWindow) {
    using namespace printforms;
    ledger::LedgerReportParams lp = request("Atsargų kiekinė apyvarta");
    // The parameters are plain flags and do not exclude each other as the radio buttons do, so the
    // old order has to be cleared by hand.
    lp.RB[1] = false;
    lp.RB[3] = true;  // "  Grupę"
    auto w = quantityWindow(lp);
    // Six rows as in the ungrouped report, plus one total row for the group.
    ASSERT_EQ(w->model()->rowCount(), 7);
    testsupport::storeTextForm(dataFolder(), stock::kQuantityTurnoverType, 1, QStringLiteral("Apyvarta"),
                               {{BandDocumentHeader,
                                 40,
                                 {{20, "Pavadinimas", 0, 0, 300}, {24, "Kiekis", 300, 0, 100, 2},
                                  {31, "Suma", 400, 0, 100, 2}}},
                                {BandRows,
                                 20,
                                 {{40, "Kodas", 0, 0, 60},
                                  {41, "Pavadinimas", 70, 0, 140},
                                  {100, "Kaina", 220, 0, 60, 2},
                                  {101, "Prad", 290, 0, 70, 2},
                                  {102, "Prad suma", 370, 0, 70, 2},
                                  {107, "Gal", 450, 0, 70, 2},
                                  {108, "Gal suma", 530, 0, 70, 2}}}});
    auto c = CreateContainer(stock::kQuantityTurnoverType);
    // The container gets the address of the window's source, so the window must stay alive as long
    // as the container uses it.
    ASSERT_TRUE(c->Create(dataFolder(), stock::kQuantityTurnoverType, 1, 1, &w->source()));
    EXPECT_EQ(c->slot(20), QStringLiteral("Atsargų kiekinė apyvarta"));
    EXPECT_EQ(c->slot(21), QStringLiteral("Ataskaitinis laikotarpis :  2024.02.01-2024.03.31"));
    // Quantities: 25 + 3 - 16 = 12 in slots 24, 26, 28 and 30. Values run from 50.00 in slot 25 to
    // 24.00 in slot 31. Had the group total been counted as a goods row, these sums would be
    // larger.
    EXPECT_EQ(c->slot(24), QStringLiteral("25.000"));
    EXPECT_EQ(c->slot(25), QStringLiteral("50.00"));
    EXPECT_EQ(c->slot(26), QStringLiteral("3.000"));
    EXPECT_EQ(c->slot(28), QStringLiteral("16.000"));
    EXPECT_EQ(c->slot(30), QStringLiteral("12.000"));
    EXPECT_EQ(c->slot(31), QStringLiteral("24.00"));
    auto printed = CreateContainer(stock::kQuantityTurnoverType);
    ASSERT_TRUE(printed->Create(dataFolder(), stock::kQuantityTurnoverType, 1, 1, &w->source()));
    // A fixed date and time keep the page text equal to the golden one from run to run.
    printed->setSlot(kPrintDateSlot, QStringLiteral("2024.03.20"));
    printed->setSlot(kPrintTimeSlot, QStringLiteral("09:00"));
    core::PageDescription pages;
    RecordPrinterPages(*printed, pages);
    testsupport::expectMatchesGolden(pages.dump(), QStringLiteral("stock/quantity_turnover_55.txt"));
    // Printed from the form list without a window: the company slots only.
    auto alone = CreateContainer(stock::kQuantityTurnoverType);
    // Creating the container without a source has to succeed; the report slots then stay empty.
    ASSERT_TRUE(alone->Create(dataFolder(), stock::kQuantityTurnoverType, 1, 1, nullptr));
    EXPECT_EQ(alone->slot(24), QString());
}

TEST_F(TurnoverWindows, TheValueTurnoverShowsPrintsAndWritesItsFiles) {
    // Must come before the window is built, because the report takes its rows from the tables at
    // that point.
    valueExample();
    auto w = valueWindow(request("Atsargų suminė apyvarta"));
    QAbstractItemModelTester tester(w->model(), QAbstractItemModelTester::FailureReportingMode::Warning);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Atsargų suminė apyvarta"));
    ASSERT_EQ(w->model()->rowCount(), 23);
    // A summary row: only its name and its amount, in bold.
    EXPECT_EQ(gridRow(w->model(), 0), QStringLiteral("|||Pradinis likutis:|50.00||||"));
    EXPECT_TRUE(w->model()->index(0, 3).data(stock::ValueTurnoverModel::SummaryRole).toBool());
    // The purchase side of the movement: 6.00 stands in the debit column under account 2041, and
    // the credit column stays empty. The matching credit of 6.00 is on the next row, as the
    // workbook check on row 7 shows.
    EXPECT_EQ(gridRow(w->model(), 1), QStringLiteral("2|2024.02.15|1|Sandėlis|6.00|2041|6.00||2"));
    EXPECT_FALSE(w->model()->index(1, 3).data(stock::ValueTurnoverModel::SummaryRole).toBool());
    testsupport::expectMatchesGolden(w->PrintReport(work_.filePath(QStringLiteral("v.pdf"))).dump(),
                                     QStringLiteral("stock/value_turnover_print.txt"));

    excel::Workbook book;
    excel::Sheet &s = book.addSheet(QStringLiteral("Atsargu suminė apyvarta"));
    stock::writeValueTurnoverSheet(s, w->report(), w->labels());
    EXPECT_EQ(s.cell(2, 4).text, QStringLiteral("Atsargų suminė apyvarta"));
    EXPECT_EQ(s.cell(4, 9).text, QStringLiteral("Dokumento Nr."));
    // Sheet row 5 holds the opening balance, so grid row 1 is sheet row 6, and columns count from
    // 1 where the grid counts from 0.
    EXPECT_EQ(s.cell(6, 1).text, QStringLiteral("2"));
    EXPECT_EQ(s.cell(6, 5).number, 6.0);
    EXPECT_EQ(s.format(6, 5).numberFormat, QStringLiteral("0.00"));
    // An absent credit is an empty cell and not a zero.
    EXPECT_EQ(s.cell(6, 8).kind, excel::CellKind::Empty);  // no credit
    EXPECT_EQ(s.cell(7, 8).number, 6.0);

    // The CSV in the folder chosen, remembered; an unwritable folder says so.
    const QString folder = work_.filePath(QStringLiteral("csv"));
    QDir().mkpath(folder);
    QString start;
    // Takes the place of the folder dialog and keeps the folder it was offered, which shows what
    // the window remembers between two exports.
    w->folderChooser = [&](const QString &from) {
        start = from;
        return folder;
    };
    const QString path = w->SpeedButton4Click();
    EXPECT_EQ(start, work_.path());
    EXPECT_EQ(path, folder + QStringLiteral("/AtsarguSumApyvarta.CSV"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The whole file is decoded from code page 1257 and compared at once, so separators and line
    // ends are covered as well.
    testsupport::expectMatchesGolden(text::fromCp1257(f.readAll()), QStringLiteral("stock/value_turnover.csv"));
    EXPECT_EQ(prompter_.texts().back(), QStringLiteral("CSV failas suformuotas: AtsarguSumApyvarta.CSV"));
    w->SpeedButton4Click();
    EXPECT_EQ(start, folder);
    // Two levels of this path do not exist, so the file cannot be created there.
    w->folderChooser = [&](const QString &) { return work_.filePath(QStringLiteral("nėra/ir/nebus")); };
    // The count is taken before the call, because comparing only the last message could not show
    // that exactly one new message came.
    const int shown = int(prompter_.texts().size());
    EXPECT_EQ(w->SpeedButton4Click(), QString());
    EXPECT_EQ(int(prompter_.texts().size()), shown + 1);
    EXPECT_NE(prompter_.texts().back(), QStringLiteral("CSV failas suformuotas: AtsarguSumApyvarta.CSV"));
}

TEST_F(TurnoverWindows, TheValueTurnoverOpensByClassNameAndTwoKeepTheirTables) {
    valueExample();
    QMdiArea area;
    area.resize(1100, 700);
    toShowActive(area);
    core::OpenRequest r(QStringLiteral("TPadApyv"));
    ledger::LedgerReportRequest payload;
    payload.params = request("Atsargų suminė apyvarta");
    // Field 4 is the department. The window must turn the bare "2" into a label with the
    // department's name and keep only that department's rows.
    payload.params.Edit[4] = QStringLiteral("2");
    r.carry(payload);
    auto *two = qobject_cast<stock::TPadApyv *>(core::FormRegistry::instance().open(r, &area));
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->Label3->text(), QStringLiteral("Padalinys : 2  Parduotuvė"));
    auto all = valueWindow(request("Atsargų suminė apyvarta"));
    // Both windows are alive at this point, so separate table names are what lets one show all 23
    // rows while the other shows fewer.
    EXPECT_NE(two->report().rowsTableName(), all->report().rowsTableName());
    EXPECT_EQ(all->model()->rowCount(), 23);
    EXPECT_LT(two->model()->rowCount(), 23);
    // A department range that is no number: the conversion message, no window.
    payload.params.Edit[4] = QStringLiteral("x");
    core::OpenRequest bad(QStringLiteral("TPadApyv"));
    bad.carry(payload);
    // The registry passes the refusal on as a null pointer, so a caller that opens windows by name
    // has to expect one.
    EXPECT_EQ(core::FormRegistry::instance().open(bad, &area), nullptr);
}

}  // namespace
