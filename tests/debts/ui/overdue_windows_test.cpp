// The overdue debts as a person asks for them: the query window typed into
// with real keys, Enter in the client edit opening the report, its grid,
// totals, printout and workbook; a debt date that is no date opens nothing.
#include "debts/debts_fixture.h"

#include "core/prompter.h"
#include "core/ui/form_registry.h"
#include "debts/ui/overdue_windows.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using debts::TfUzdelstSkoluAtask;
using debts::TfUzdelstuSkoluUzkl;

// Checks the overdue debts query and its report against a small database with known sums. SetUp
// stores the documents and registers the windows, openQuery opens the query through the registry
// and sets its reportShown hook, and the report made from it lands in reports, where a test reads
// the grid, totals, printout and workbook. Messages go to the scripted prompter, so a refused
// query shows as a text there and an empty reports. The hook has to be set before the step that
// opens a report, because it is what hands the report to the test.
class OverdueWindowsTest : public debtstest::DebtsFixture {
protected:
    // The prompter is in place before a window can open, so that messages are recorded for the
    // test to read. The registry is emptied before the registration, which keeps factories left by
    // another test out of this one.
    void SetUp() override {
        DebtsFixture::SetUp();
        scoped_ = std::make_unique<core::ScopedPrompter>(&prompter);
        core::registerStandardFormNames();
        core::FormRegistry::instance().clearFactories();
        debts::registerOverdueWindows(core::FormRegistry::instance());
        area = std::make_unique<QMdiArea>();
        area->resize(1000, 760);
        area->show();
        client(102, QStringLiteral("UAB Antras"));
        // 200.00 due 2024.05.31 paid 50.00; an unused advance of 40.00.
        sale(1, "2024.05.01", 200, "2410");
        // 50.00 of the 200.00 is paid, so 150.00 stays open. Its due date is 30 days before the
        // 2024.06.30 the tests type, which puts it in the interval "21 - 30d.".
        receipt(1, "2024.06.10", 1, "2024.05.01", 50, "2410");
        // Dated ten days before 2024.06.30, the advance counts as -40.00 under "0 - 10d.". The
        // buyer 101 therefore owes 150.00 - 40.00 = 110.00 in total.
        settling("ipl1.db", "ipl2.db", 2, "2024.06.20", 101, {{"Suma", 40}, {"Avans", 1}},
                 {{"Bsask", "4410"}, {"Suma", 40}, {"Avans", 1}});
        // Another buyer's invoice not yet due, and a purchase.
        sale(3, "2024.06.20", 30, "2410", 102);
        // Client 102 is a buyer and a supplier at once, so a report that mixed the two sides would
        // show 500.00 beside the 30.00.
        purchase(4, "2024.03.01", 500, "4430", 102);
    }
    // The windows go first, while the registry and the prompter they were opened with are still in
    // place; the base fixture is taken down last.
    void TearDown() override {
        area.reset();
        core::FormRegistry::instance().clearFactories();
        scoped_.reset();
        DebtsFixture::TearDown();
    }
    // Kind 1 asks for the buyers' debts and kind 2 for the suppliers'. A failed open is only noted
    // here and gives null, so each test asserts the pointer before using it.
    TfUzdelstuSkoluUzkl *openQuery(int kind) {
        core::OpenRequest r(QString::fromLatin1(debts::kOverdueQueryClass));
        r.RequestedWindowKind = kind;
        auto *w = dynamic_cast<TfUzdelstuSkoluUzkl *>(core::FormRegistry::instance().open(r, area.get()));
        EXPECT_NE(w, nullptr);
        if (w) w->reportShown = [this](QWidget *report) { reports.emplace_back(report); };
        return w;
    }
    // Selecting the old text first makes the keys replace it instead of adding to it. The closing
    // key moves the focus on, so the edit is left as a person would leave it.
    static void typeInto(QLineEdit *edit, const QString &text, Qt::Key end = Qt::Key_Tab) {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, end);
        QCoreApplication::processEvents();
    }
    static QStringList row(QTableView *grid, int r) {
        QStringList out;
        for (int c = 0; c < grid->model()->columnCount(); ++c) out << grid->model()->index(r, c).data().toString();
        return out;
    }

    core::ScriptedPrompter prompter;
    std::unique_ptr<core::ScopedPrompter> scoped_;
    std::unique_ptr<QMdiArea> area;
    // Owns the reports handed over by the hook. They outlive TearDown and go with the fixture
    // object.
    std::vector<std::unique_ptr<QWidget>> reports;
};

TEST_F(OverdueWindowsTest, EnterInTheClientEditOpensTheBuyersReport) {
    TfUzdelstuSkoluUzkl *w = openQuery(1);
    ASSERT_NE(w, nullptr);
    // Ten days and four intervals are the defaults. They give nine columns: code, name, total, not
    // yet due, four intervals and the rest above 40 days.
    EXPECT_EQ(w->SpinEdit1->value(), 10);
    EXPECT_TRUE(w->Keturi->isChecked());
    typeInto(w->EditLaikotarpis, QStringLiteral("2024.06.30"));
    // Down moves on from the client edit.
    w->EditKlientas->setFocus();
    QTest::keyClick(w->EditKlientas, Qt::Key_Down);
    EXPECT_TRUE(w->SpinEdit1->hasFocus());
    w->EditKlientas->setFocus();
    QTest::keyClick(w->EditKlientas, Qt::Key_Return);
    ASSERT_EQ(reports.size(), 1u);
    auto *report = dynamic_cast<TfUzdelstSkoluAtask *>(reports[0].get());
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->windowTitle(), "Uždelstos klientų skolos");
    EXPECT_EQ(report->Label1->text(), "Skolos datai: 2024.06.30");
    EXPECT_TRUE(report->Label2->text().isEmpty());
    QTableView *grid = report->grid();
    ASSERT_EQ(grid->model()->rowCount(), 2);
    EXPECT_EQ(row(grid, 0), QStringList({"101", "UAB Pirkėjas", "110.00", "", "-40.00", "", "150.00", "", ""}));
    EXPECT_EQ(row(grid, 1), QStringList({"102", "UAB Antras", "30.00", "30.00", "", "", "", "", ""}));
    EXPECT_EQ(grid->model()->headerData(4, Qt::Horizontal).toString(), "0 - 10d.");
    EXPECT_EQ(grid->model()->headerData(8, Qt::Horizontal).toString(), "> 40d.");
    // The sums run in the order of the grid's number columns: 110.00 + 30.00 = 140.00 in total,
    // then 30.00 not yet due, -40.00 and 150.00. The padding is part of the comparison.
    EXPECT_EQ(report->Edit1->text(),
              "       140.00      30.00     -40.00       0.00     150.00       0.00       0.00");

    const core::PageDescription printed = report->Print(workFolder() + QStringLiteral("/overdue.pdf"));
    const QString dump = printed.dump();
    EXPECT_TRUE(dump.contains("\"Skolos datai: 2024.06.30\"")) << dump.toStdString();
    EXPECT_TRUE(dump.contains("\"21 - 30d.\""));
    EXPECT_TRUE(dump.contains("      150.00")) << dump.toStdString();
    EXPECT_TRUE(dump.contains("\"Iš viso:\""));
    const QString book = report->sbXLSClick();
    EXPECT_FALSE(book.isEmpty());
    EXPECT_TRUE(QFile::exists(book)) << book.toStdString();
}

// Suppliers with twelve 30-day intervals: the purchase of 2024.03.01 due
// 2024.03.31 is 91 days late at 2024.06.30, the fourth interval.
TEST_F(OverdueWindowsTest, SuppliersInTwelveIntervals) {
    TfUzdelstuSkoluUzkl *w = openQuery(2);
    ASSERT_NE(w, nullptr);
    typeInto(w->EditLaikotarpis, QStringLiteral("2024.06.30"));
    w->SpinEdit1->setFocus();
    // Without the selection the typed 30 would join the default 10 instead of replacing it.
    w->SpinEdit1->selectAll();
    QTest::keyClicks(w->SpinEdit1, QStringLiteral("30"));
    // The click lands near the left edge, on the button's mark, because the middle of a wide radio
    // button can lie outside the part that reacts.
    QTest::mouseClick(w->Dvylika, Qt::LeftButton, {}, QPoint(8, w->Dvylika->height() / 2));
    w->recordOk();
    ASSERT_EQ(reports.size(), 1u);
    auto *report = dynamic_cast<TfUzdelstSkoluAtask *>(reports[0].get());
    ASSERT_NE(report, nullptr);
    QTableView *grid = report->grid();
    // Code, name, total and not yet due, then twelve intervals and the column for the rest: 4 + 12
    // + 1 = 17.
    ASSERT_EQ(grid->model()->columnCount(), 17);
    EXPECT_EQ(grid->model()->headerData(15, Qt::Horizontal).toString(), "331 - 360d.");
    EXPECT_EQ(grid->model()->headerData(16, Qt::Horizontal).toString(), "> 360d.");
    ASSERT_EQ(grid->model()->rowCount(), 1);
    // Index 7 is the fourth interval, 91 - 120 days, since the intervals start at index 4. The
    // comparison stops there.
    EXPECT_EQ(row(grid, 0).mid(0, 8), QStringList({"102", "UAB Antras", "500.00", "", "", "", "", "500.00"}));
    // Every interval is printed, the ones past the fifth too.
    const QString dump = report->Print(workFolder() + QStringLiteral("/overdue12.pdf")).dump();
    EXPECT_TRUE(dump.contains("\"331 - 360d.\"")) << dump.toStdString();
}

TEST_F(OverdueWindowsTest, ADebtDateThatIsNoDateOpensNothing) {
    TfUzdelstuSkoluUzkl *w = openQuery(1);
    ASSERT_NE(w, nullptr);
    w->EditLaikotarpis->setText(QStringLiteral("abc"));
    w->EditKlientas->setFocus();
    QTest::keyClick(w->EditKlientas, Qt::Key_Return);
    EXPECT_TRUE(reports.empty()) << w->EditLaikotarpis->text().toStdString();
    // The texts are joined because the message only has to appear somewhere among them.
    EXPECT_TRUE(prompter.texts().join(QLatin1Char('|')).contains(QStringLiteral("'abc' is not a valid date")))
        << prompter.texts().join(QLatin1Char('|')).toStdString();
}

}  // namespace
