/*
 * Checks how the chart of accounts and the employee list print, and how the account list and card
 * windows behave, using real tables in a test data folder. A test seeds rows, drives a printer, a
 * card or a list, and then reads the outcome from the widgets, the table or a golden dump. An
 * OpenRequest decides whether a card starts as a new record, a view or a correction, and which
 * edit receives the saved code. Questions go to prompter_, so its answers must be set before the
 * step that asks.
 */
#include "refdata/ui/chart_windows.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "core/ui/text_list_printer.h"
#include "core/widgets/pick_list.h"
#include "platform/db/folder.h"
#include "refdata/chart_of_accounts.h"
#include "refdata/employees.h"
#include "support/text_list_dump.h"
#include "refdata/refdata_fixture.h"
#include "support/golden.h"

#include <QButtonGroup>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

const QString kSask = QStringLiteral("SASK.DB");

class ChartWindows : public refdatatest::SessionFixture, protected refdatatest::ScriptedQuestions {
protected:
    void SetUp() override {
        SessionFixture::SetUp();
        // A fixed clock keeps anything that depends on the current time the same from run to run,
        // which golden comparisons need.
        core::setClock(QDateTime(QDate(2024, 5, 6), QTime(9, 0)));
        // Only the account table is emptied here. A test that uses another table has to clear it
        // itself, or leftover rows would upset its counts.
        db::Folder::emptyTable(dataFolder(), kSask);
    }
    void TearDown() override {
        // Takes the fixed time away again, so that 6 May 2024 does not leak into tests that run
        // later in the same process.
        core::setClock(QDateTime());
        SessionFixture::TearDown();
    }
    // The type is the stored SATIP value, which counts from 1, while the button ids of the card's
    // radio group count from 0.
    void addAccount(const QString &code, const QString &name, int type) {
        add(kSask, {{"BSASK", code}, {"SAPAV", name}, {"SATIP", type}});
    }
    QString nameOf(const QString &code) {
        const auto row = testsupport::FindRow(dataFolder(), kSask, {code});
        return row ? row->text("SAPAV") : QStringLiteral("<none>");
    }
    static QString layoutDump(const core::TextListPrinter &p) { return testsupport::textListDump(p); }

};

TEST_F(ChartWindows, PrintoutLayout) {
    addAccount("0101", "Nematerialus turtas", 1);
    addAccount("2411", "Pirkėjų skolos", 6);
    addAccount("9000", "Atskaitymai", 7);
    core::companySettings().companyTitle = QStringLiteral("UAB Bandymas - 123456789");
    // Declared before the printer and so destroyed after it: the folder must outlive the printer
    // that writes its PDF there.
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("sask.pdf"));
    core::TextListPrinter p(printer);
    // The return value counts the printed rows, here one for each of the three accounts.
    EXPECT_EQ(core::printTextList(p, refdata::chartPrintLayout(), refdata::chartPrintRows(dataFolder())), 3);
    // The title sits in settings shared by the whole process, so it is reset as soon as printing
    // is over. The dump below still shows it, because the printer object has already taken in the
    // page texts.
    core::resetCompanySettings();
    testsupport::expectMatchesGolden(layoutDump(p), QStringLiteral("refdata/chart_printout.txt"));
}

TEST_F(ChartWindows, EmployeeListPrintoutLayout) {
    db::Folder::emptyTable(dataFolder(), QStringLiteral("asmenys.db"));
    testsupport::InsertRow(dataFolder(), QStringLiteral("asmenys.db"),
                           {{"Kodas", 1},
                            {"Pava", QStringLiteral("Jonaitis, Jonas")},
                            {"Pareig", QStringLiteral("Vadybininkas")},
                            {"Pasas", QStringLiteral("12345678")},
                            {"AKodas", QStringLiteral("38001010000")}});
    core::companySettings().companyTitle = QStringLiteral("UAB Bandymas - 123456789");
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("asm.pdf"));
    core::TextListPrinter p(printer);
    // One employee was inserted into the freshly emptied table, so exactly one row may be printed.
    EXPECT_EQ(core::printTextList(p, refdata::employeesPrintLayout(), refdata::employeesPrintRows(dataFolder())), 1);
    core::resetCompanySettings();
    testsupport::expectMatchesGolden(layoutDump(p), QStringLiteral("refdata/employees_printout.txt"));
}

TEST_F(ChartWindows, ALongChartGoesOnASecondPage) {
    QList<testsupport::FieldValues> accounts;
    // The codes run from 1000 to 1119, so all 120 keys differ and the rows are too many for one
    // page.
    for (int i = 0; i < 120; ++i)
        accounts.append({{"BSASK", QString::number(1000 + i)}, {"SAPAV", QStringLiteral("Sąskaita")}, {"SATIP", 1}});
    testsupport::InsertRows(dataFolder(), kSask, accounts);
    QTemporaryDir dir;
    // This form takes a path and returns a description of the pages, so their texts can be checked
    // without reading the PDF back.
    const core::PageDescription d = core::PrintTextList(refdata::chartPrintLayout(),
                                                        refdata::chartPrintRows(dataFolder()), dir.filePath("a.pdf"));
    // Has to stop the test when it fails, because the second page is read right after it. The
    // exact number of pages is left open.
    ASSERT_GE(d.pageCount(), 2);
    QStringList page2;
    // Pages count from 0, so page(1) is the one that prints "Lapas 2". The title and the column
    // heading have to be repeated on it.
    for (const core::PageItem &it : d.page(1)) page2 << it.text;
    EXPECT_TRUE(page2.contains("Lapas 2"));
    EXPECT_TRUE(page2.contains("Sąskaitų planas"));
    EXPECT_TRUE(page2.contains("Kodas"));
    EXPECT_TRUE(QFileInfo(dir.filePath("a.pdf")).size() > 0);
}

TEST_F(ChartWindows, NewAccountFromAPickListLandsInTheAskingEdit) {
    QLineEdit target;
    core::OpenRequest r(QStringLiteral("Tsaskpforma"));
    r.NewRecordRequested = 1;
    // The edit that asked for a new account; a successful save writes the new code into it.
    r.PickTarget = &target;
    core::DictionaryCardWindow card(refdata::chartCardDef(), r);
    EXPECT_EQ(card.windowTitle(), "Nauja sąskaita");
    EXPECT_FALSE(card.edit("BSASK")->isReadOnly());
    // The card is never shown here, so isVisible() would be false in any case. isVisibleTo() tells
    // whether the button would appear together with the card.
    EXPECT_FALSE(card.saveButton()->isVisibleTo(&card));
    // Typed key by key, so that the edit's own input handling runs. The blank is dropped and "61
    // 00" becomes "6100".
    QTest::keyClicks(card.edit("BSASK"), "61 00");
    EXPECT_EQ(card.edit("BSASK")->text(), "6100");
    QTest::keyClicks(card.edit("SAPAV"), "Nauja");
    EXPECT_TRUE(card.saveButton()->isVisibleTo(&card));
    ASSERT_TRUE(card.saveCard());
    EXPECT_EQ(target.text(), "6100");
    EXPECT_EQ(nameOf("6100"), "Nauja");
    // Saved without a click on the type: what the card showed, "Turtas".
    EXPECT_EQ(card.radioGroup("SATIP")->checkedId(), 0);
    {
        const auto t = testsupport::FindRow(dataFolder(), kSask, {"6100"});
        ASSERT_TRUE(t.has_value());
        // Button ids start at 0 and stored types at 1, so the untouched button 0 has to arrive in
        // the table as 1.
        EXPECT_EQ(t->integer("SATIP"), 1);
    }
    // After the save the same window turns from entry into view: another title, a locked code and
    // no save button until the next change.
    EXPECT_EQ(card.windowTitle(), "Sąskaitos peržiūra");
    EXPECT_TRUE(card.edit("BSASK")->isReadOnly());
    EXPECT_FALSE(card.saveButton()->isVisibleTo(&card));
}

TEST_F(ChartWindows, ClosingAChangedCardAsksAndAtsisakytiKeepsItOpen) {
    addAccount("2411", "Pirkėjų skolos", 6);
    core::OpenRequest r(QStringLiteral("Tsaskpforma"));
    r.RecordKey = QStringLiteral("2411");
    core::DictionaryCardWindow card(refdata::chartCardDef(), r);
    card.show();
    EXPECT_EQ(card.edit("SAPAV")->text(), "Pirkėjų skolos");
    // Stored type 6 selects button 5, one less than the stored value.
    EXPECT_EQ(card.radioGroup("SATIP")->checkedId(), 5);
    // click() acts like the user's click and emits the button's signals, through which the card
    // learns of the change.
    card.radioGroup("SATIP")->button(2)->click();
    EXPECT_TRUE(card.model().isModified());

    // Cancel refuses the close and must also keep the unsaved choice, button 2.
    prompter_.answers = {core::Answer::Cancel};
    EXPECT_FALSE(card.close());
    EXPECT_TRUE(card.isVisible());
    EXPECT_EQ(card.radioGroup("SATIP")->checkedId(), 2);

    // No lets the card close and drops the change: the table keeps type 6 and does not get 3, the
    // stored value of button 2.
    prompter_.answers = {core::Answer::No};
    EXPECT_TRUE(card.close());
    const auto t = testsupport::FindRow(dataFolder(), kSask, {"2411"});
    ASSERT_TRUE(t.has_value());
    EXPECT_EQ(t->integer("SATIP"), 6);
}

TEST_F(ChartWindows, CorrectionModeClosesAfterASaveAndAClosedTargetReceivesNothing) {
    addAccount("2411", "Pirkėjų skolos", 6);
    auto target = std::make_unique<QLineEdit>();
    core::OpenRequest r(QStringLiteral("Tsaskpforma"));
    r.RecordKey = QStringLiteral("2411");
    r.CorrectionMode = 1;
    r.PickTarget = target.get();
    // Created with new because WA_DeleteOnClose makes Qt delete the card; an object on the stack
    // would be destroyed twice.
    auto *card = new core::DictionaryCardWindow(refdata::chartCardDef(), r);
    QPointer<core::DictionaryCardWindow> alive(card);
    card->setAttribute(Qt::WA_DeleteOnClose);
    card->show();
    QTest::keyClicks(card->edit("SAPAV"), " (pataisyta)");
    // The request still named this edit when the card was built. The save has to notice that it is
    // gone, skip writing the code back and succeed all the same.
    target.reset();  // the asking window went away meanwhile
    EXPECT_TRUE(card->saveCard());
    // Qt deletes a closed WA_DeleteOnClose window through a deferred event, and no event loop runs
    // here to deliver it. From here on card may dangle, so only the QPointer is looked at.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
    EXPECT_EQ(nameOf("2411"), "Pirkėjų skolos (pataisyta)");
    EXPECT_TRUE(prompter_.asked.empty());
}

TEST_F(ChartWindows, AmountsPrintWithTwoDecimalsPaddedLeft) {
    // Two blanks stand for a missing digit in the print font.
    EXPECT_EQ(core::TextListPrinter::amount(1234.5, 8), QStringLiteral("  1234.50"));
    EXPECT_EQ(core::TextListPrinter::amount(0, 4), QStringLiteral("0.00"));
    EXPECT_EQ(core::TextListPrinter::amount(-3, 5), QStringLiteral("  -3.00"));
}

TEST_F(ChartWindows, ListOpensCardsWithTypedRequestsAndEnablesByEmptiness) {
    // Built while the table is empty: adding a record has to be possible, but choosing and
    // printing have nothing to work on.
    core::DictionaryListWindow empty(refdata::chartListDef(), core::OpenRequest("TSaskForm"), nullptr);
    core::ToolbarState s = empty.toolbarState();
    EXPECT_EQ(s[core::ActionNaujas], 1);
    EXPECT_EQ(s[core::ActionGerai], 0);
    EXPECT_EQ(s[core::ActionSpausdinti], 0);

    addAccount("2411", "Pirkėjų skolos", 6);
    addAccount("5000", "Pajamos", 3);
    // A second window, because the first one read its rows before these accounts were added.
    core::DictionaryListWindow list(refdata::chartListDef(), core::OpenRequest("TSaskForm"), nullptr);
    s = list.toolbarState();
    EXPECT_EQ(s[core::ActionGerai], 1);
    EXPECT_EQ(s[core::ActionKopija], 1);
    EXPECT_EQ(s[core::ActionSpausdinti], 1);
    EXPECT_EQ(s[core::ActionPasalinti], 1);
    // Rows count from 0, so this is the second account, 5000.
    list.grid()->selectRow(1);
    // The first argument asks for a new record, the second for a copy. A copy needs both, and it
    // carries the key of the selected row as its source.
    const core::OpenRequest copy = list.cardRequest(true, true);
    EXPECT_EQ(copy.className, "Tsaskpforma");
    EXPECT_EQ(copy.NewRecordRequested, 1);
    EXPECT_EQ(copy.CopyRequested, 1);
    EXPECT_EQ(copy.RecordKey.toString(), "5000");
    EXPECT_EQ(copy.ListIndexFields, "BSASK");
    // A plain new record must not carry a key, although a row is selected in the list.
    EXPECT_FALSE(list.cardRequest(true, false).RecordKey.isValid());

    // A row added elsewhere shows after a refresh (activation).
    addAccount("6000", "Sąnaudos", 4);
    list.refresh();
    EXPECT_EQ(list.grid()->gridModel()->rowCount(), 3);
}

}  // namespace
