/*
 * Drives the quick entry of ledger operations from typed text to posted rows and print. One group
 * of tests fills the model directly and compares the printed lines. The other opens the real
 * window, sends it keys and record commands, and reads the outcome back from the model, the
 * toolbar state and the tables. Clock, session, settings, pick list and prompter are shared by the
 * whole process, so the fixture sets them before a test and puts them back after it. A scripted
 * prompter answers the questions, so answers must be set before the command that asks.
 */
#include "core/clock.h"
#include "core/company_settings.h"
#include "core/messages.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "core/ui/text_list_printer.h"
#include "core/widgets/pick_list.h"
#include "ledger/quick_entry.h"
#include "ledger/ui/quick_entry_print.h"
#include "ledger/ui/quick_entry_window.h"
#include "platform/db/folder.h"
#include "support/table_rows.h"
#include "support/company_session.h"
#include "support/golden.h"
#include "support/text_list_dump.h"

#include <QApplication>
#include <QLineEdit>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

#include "support/qstring_text.h"

namespace {

using M = ledger::QuickEntryModel;

class QuickEntryWindow : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        testsupport::StartSession(dataFolder(), work_.path());
        // A fixed day lets the tests expect 2026.05.20 in the date edit whenever they are run.
        core::setClock(QDateTime(QDate(2026, 5, 20), QTime(9, 0, 0)));
        core::companySettings().companyTitle = QStringLiteral("UAB Bandymas - 123456789");
        // With the operation tables empty, the first operation posted gets number 1, which the
        // grid test expects.
        for (const char *t : {"SASK.DB", "Buh1.db", "buh2.db", "dkapm.db"})
            db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
        // These are the accounts the rows may use; a row with another one, such as 9999, is
        // refused when posted.
        for (const char *a : {"6110", "2410", "5000"})
            testsupport::InsertRow(dataFolder(), QStringLiteral("SASK.DB"), {{"BSASK", QString::fromLatin1(a)}});
    }
    void TearDown() override {
        // The window goes first, while the pick list, session and settings it was opened with
        // still exist.
        window_.reset();
        core::destroyPickListWindow();
        core::setClock(QDateTime());
        core::resetSession();
        core::resetCompanySettings();
        CompanyFixture::TearDown();
    }
    // The place of a text in the list is its column, and an empty text leaves the cell untouched.
    // A failed ASSERT here leaves just this helper, so the calling test goes on.
    void typeRow(M &m, const QStringList &texts) {
        const int row = m.appendRow();
        for (int c = 0; c < texts.size(); ++c)
            if (!texts.at(c).isEmpty()) ASSERT_TRUE(m.setText(row, c, texts.at(c)));
    }
    // Prints the model to a PDF in the work folder and returns the printer's recorded lines as
    // text. The two pointers are optional and receive the number of printed rows and the lines per
    // page.
    QString printDump(const M &m, int *rows = nullptr, int *linesPerPage = nullptr) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(work_.filePath(QStringLiteral("quick.pdf")));
        core::TextListPrinter p(printer);
        const int n = ledger::printQuickEntry(p, m, QStringLiteral("Buhalterinių operacijų įvedimas"));
        if (rows) *rows = n;
        if (linesPerPage) *linesPerPage = p.linesPerPage();
        return testsupport::textListDump(p);
    }
    // Types into the current cell (the first key opens its editor) and ends with Enter.
    static void typeCell(QWidget *grid, const QString &text) {
        grid->setFocus();
        QTest::keyClick(grid, text.at(0).toLatin1());
        QWidget *editor = QApplication::focusWidget();
        // If the first key opened no editor, the focus is still on the grid and the remaining text
        // would go to the wrong widget.
        ASSERT_NE(editor, grid);
        QTest::keyClicks(editor, text.mid(1));
        // Press and release are sent apart because the editor closes in between: the press ends
        // the editor, and the release then arrives at the grid, as with a real keyboard.
        QTest::keyPress(editor, Qt::Key_Return);
        QCoreApplication::processEvents();  // the editor ends by a queued call
        QTest::keyRelease(grid, Qt::Key_Return);
    }
    void openWindow() {
        window_ = std::make_unique<ledger::TfBuhOperIvedimas>(dataFolder(), work_.path());
        window_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    }

    QTemporaryDir work_;
    core::ScriptedPrompter prompter_;
    // Declared after the prompter it points to, so it is destroyed first.
    core::ScopedPrompter scoped_{&prompter_};
    std::unique_ptr<ledger::TfBuhOperIvedimas> window_;
};

TEST_F(QuickEntryWindow, PrintoutLayout) {
    M m(dataFolder(), work_.path());
    m.setDateText(QStringLiteral("2026.05.15"));
    m.setComment(QStringLiteral("Gegužės operacijos"));
    typeRow(m, {"SF-17", "6110", "2410", "2", "", "5", "", "", "9", "1234.5"});
    typeRow(m, {"", "5000", "2410", "", "", "", "", "", "", "-3"});
    // This row stops after column 2 and has no sum, yet it is printed and counted among the three.
    typeRow(m, {"Be sumos", "5000", "2410"});
    int rows = 0;
    const QString dump = printDump(m, &rows);
    EXPECT_EQ(rows, 3);
    testsupport::expectMatchesGolden(dump, QStringLiteral("ledger/quick_entry_printout.txt"));
}

TEST_F(QuickEntryWindow, NewPageWhenFewerThanFiveLinesAreLeft) {
    M m(dataFolder(), work_.path());
    // The row's number goes into column 0, where the pattern below can recognise it.
    for (int i = 0; i < 150; ++i) typeRow(m, {QString::number(i), "6110", "2410", "", "", "", "", "", "", "1"});
    int linesPerPage = 0;
    const QStringList lines = printDump(m, nullptr, &linesPerPage).split('\n');
    // The last row of each full page stands on lines per page - 5; every page has its head.
    int page = 0, lastRowLine = 0, heads = 0;
    QList<int> lastLines;
    // Matches a dumped line whose column 0 text is a number and captures the line it stands on.
    // Headings hold other text and do not match.
    static const QRegularExpression rowText(QStringLiteral("^text 0 line (\\d+) \"\\s*\\d+\"$"));
    for (const QString &l : lines) {
        if (l.startsWith(QLatin1String("page "))) {
            // A page's last row is known when the next page starts. The final page is therefore
            // never added, which is right, since it may be partly filled.
            if (page > 0) lastLines << lastRowLine;
            ++page;
        }
        if (l.contains(QLatin1String("\"Lapas "))) ++heads;
        const auto match = rowText.match(l);
        if (match.hasMatch()) lastRowLine = match.captured(1).toInt();
    }
    // With a single page the list of last lines would be empty and the loop below would check
    // nothing.
    ASSERT_GE(page, 2);
    EXPECT_EQ(heads, page);
    for (int last : lastLines) EXPECT_EQ(last, linesPerPage - 5);
}

TEST_F(QuickEntryWindow, GridWalkPicksAndRecordCommands) {
    openWindow();
    ledger::QuickEntryGrid *grid = window_->grid();
    M *m = window_->model();
    // The date edit starts on today (no upper check date) and expands short dates.
    EXPECT_EQ(window_->dateEdit()->text(), QStringLiteral("2026.05.20"));
    // Enter in the comment moves into the grid; its release is not the grid's.
    window_->commentEdit()->setFocus();
    // Just the press is sent, because the focus moves on it. The release then reaches the grid,
    // which must not take it as its own Enter: the current column has to stay 0.
    QTest::keyPress(window_->commentEdit(), Qt::Key_Return);
    EXPECT_TRUE(grid->hasFocus());
    QTest::keyRelease(grid, Qt::Key_Return);
    ASSERT_EQ(m->rowCount(), 1);
    EXPECT_EQ(grid->currentIndex().column(), 0);
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(grid->currentIndex().column(), 1);
    // '+' in an account column opens the account pick list for the grid.
    QTest::keyClicks(grid, "+");
    EXPECT_EQ(core::pickListWindow().kind(), 4);
    EXPECT_EQ(core::pickListWindow().target(), grid);
    core::pickListWindow().hide();
    window_->activateWindow();
    // Hands over the text as a choice from the pick list would; it lands in the current cell,
    // column Bsask of row 0.
    grid->setPickedText(QStringLiteral("6110"));
    EXPECT_EQ(m->value(0, M::Bsask).toString(), QStringLiteral("6110"));
    // Typing into a cell and walking past the last column appends a row.
    grid->setCurrentIndex(m->index(0, M::Ksask));
    typeCell(grid, "2410");
    EXPECT_EQ(m->value(0, M::Ksask).toString(), QStringLiteral("2410"));
    EXPECT_EQ(grid->currentIndex().column(), M::DPkodas);
    grid->setCurrentIndex(m->index(0, M::Suma));
    // The decimal comma is accepted, so "12,5" is stored as 12.5. As this is the last column,
    // Enter also adds row 1 and moves there.
    typeCell(grid, "12,5");
    EXPECT_DOUBLE_EQ(m->value(0, M::Suma).toDouble(), 12.5);
    EXPECT_EQ(m->rowCount(), 2);
    EXPECT_EQ(grid->currentIndex().row(), 1);
    EXPECT_EQ(window_->toolbarState()[core::ActionGerai], 1);

    // "Gerai" posts; the empty new row goes.
    window_->recordOk();
    EXPECT_EQ(m->rowCount(), 1);
    EXPECT_EQ(m->number(0), 1);
    EXPECT_EQ(window_->toolbarState()[core::ActionGerai], 0);

    // A refused row keeps the window with the focus on it.
    typeRow(*m, {"", "9999", "2410", "", "", "", "", "", "", "1"});
    window_->recordOk();
    EXPECT_EQ(grid->currentIndex().row(), 1);
    EXPECT_EQ(prompter_.texts().last(), QStringLiteral("Sąskaitos 9999 nėra žodynuose!"));

    // Ctrl+Delete deletes the current row after a question.
    grid->setFocus();
    grid->setCurrentIndex(m->index(1, 0));
    // The same key is tried with both answers: No keeps the two rows, Yes leaves one.
    prompter_.answers = {core::Answer::No};
    QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(m->rowCount(), 2);
    prompter_.answers = {core::Answer::Yes};
    QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(m->rowCount(), 1);
    // Gives the window something unposted again, without which closing would have no reason to
    // ask.
    typeRow(*m, {"", "6110", "2410", "", "", "", "", "", "", "3"});

    // Closing with a row to post asks question 2; "Atsisakyti" stays.
    prompter_.answers = {core::Answer::Cancel};
    // close() returns false when the window refuses the close event, so Cancel has kept it open.
    EXPECT_FALSE(window_->close());
    EXPECT_EQ(prompter_.texts().last(), QStringLiteral("Dokumentas buvo pakeistas. Ar išsaugoti?"));
    // "Nutraukti" closes without a question.
    const size_t asked = prompter_.asked.size();
    window_->recordCancel();
    EXPECT_FALSE(window_->isVisible());
    EXPECT_EQ(prompter_.asked.size(), asked);
}

TEST_F(QuickEntryWindow, NaujasClearsTheRowsAndTheComment) {
    openWindow();
    M *m = window_->model();
    window_->commentEdit()->setText(QStringLiteral("K"));
    // The comment is set in both the edit and the model, so the test does not depend on one
    // passing it to the other.
    m->setComment(QStringLiteral("K"));
    typeRow(*m, {"A", "6110", "2410", "", "", "", "", "", "", "5"});
    // No drops the typed row instead of posting it, so Buh1.db must still be empty at the end.
    prompter_.answers = {core::Answer::No};
    window_->recordNew();
    EXPECT_EQ(m->rowCount(), 0);
    EXPECT_TRUE(window_->commentEdit()->text().isEmpty());
    EXPECT_EQ(window_->dateEdit()->text(), QStringLiteral("2026.05.20"));
    EXPECT_EQ(testsupport::RowCount(dataFolder(), QStringLiteral("Buh1.db")), 0);
}

}  // namespace
