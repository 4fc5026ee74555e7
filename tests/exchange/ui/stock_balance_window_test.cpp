// The stock balance import as a person uses it, opened by its class name:
// the department ('+' opens the departments), the date, the supplier ('+'
// opens the suppliers) and the workbook typed with Enter, Enter on
// "Importuoti": message 35 and the window closes; a supplier that is none
// is said and the window stays.
#include "exchange/ui/stock_balance_window.h"

#include "core/clock.h"
#include "core/prompter.h"
#include "core/ui/form_registry.h"
#include "core/widgets/pick_list.h"
#include "exchange/ui/exchange_module.h"
#include "platform/db/folder.h"
#include "platform/excel/workbook.h"
#include "support/qstring_text.h"
#include "support/exchange_window_fixture.h"
#include "support/company_session.h"
#include "support/table_rows.h"

#include <QApplication>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Builds a workbook with one stock line and imports it through the window by keys alone, first
// with a supplier code that does not exist and then with the right one. The wrong code passes the
// field and is refused only when the import starts, so the test can check that nothing was written
// and then walk back to correct it in the same window. Success closes the window, and the stored
// purchase line is compared with the cells of the workbook.
class StockBalanceWindowTest : public testsupport::ExchangeWindowFixture {
protected:
    void SetUp() override {
        startWindows(QDate(2024, 1, 5));
        for (const char *t : {"Lentyna.db", "prekes.db", "Pirktiek.db", "Padal.db", "pirkim1.db", "pirkim2.db", "PrekJud.db"})
            db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
        add("Pirktiek.db", {{"Tpkodas", 501}, {"TPav", QStringLiteral("UAB Tiekėjas")}});
        add("Padal.db", {{"Kodas", 1}, {"Pava", "Sandėlis"}});
        // Goods 10 belong to shelf 3, and the first cell of the workbook line names these goods.
        add("Lentyna.db", {{"Lnr", 3}, {"LPav", QStringLiteral("Prekės")}, {"Poz", "S"}});
        add("prekes.db", {{"PrKodas", 10}, {"PrPav", "Miltai"}, {"LNr", 3}});
    }
};

TEST_F(StockBalanceWindowTest, ImportedByKeysAndClosed) {
    const QString path = work_.filePath(QStringLiteral("likuciai.xlsx"));
    {
        excel::Workbook wb;
        excel::Sheet &s = wb.addSheet(QStringLiteral("Likučiai"));
        // The cells hold text, not numbers: goods 10, price 2.5, quantity 4 and the sum 10, which
        // is 4 times 2.5.
        s.setValue(5, 1, QStringLiteral("10"));
        s.setValue(5, 4, QStringLiteral("2.5"));
        s.setValue(5, 5, QStringLiteral("4"));
        s.setValue(5, 6, QStringLiteral("10"));
        wb.save(path);
    }
    // The QPointer turns null when the window is deleted, which is how the end of the test knows
    // that it closed.
    QPointer<exchange::TfAtsarguLikImp> w =
        qobject_cast<exchange::TfAtsarguLikImp *>(core::FormRegistry::instance().open(QStringLiteral("TfAtsarguLikImp"), nullptr));
    ASSERT_FALSE(w.isNull());
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Atsargų likučių importas iš EXCEL"));
    EXPECT_TRUE(w->layoutItem(0)->isChecked());
    EXPECT_FALSE(w->waitLabel()->isVisible());

    w->departmentEdit()->setFocus();
    QTest::keyClick(w->departmentEdit(), Qt::Key_Plus);
    ASSERT_TRUE(core::pickListWindow().isVisible());
    EXPECT_EQ(core::pickListWindow().kind(), 16);
    // One pick list serves both fields and only its kind differs, 16 here and 6 for suppliers. It
    // is hidden by hand, and the window has to be activated again before typing goes on.
    core::pickListWindow().hide();
    w->activateWindow();
    w->departmentEdit()->setFocus();
    QTest::keyClicks(w->departmentEdit(), QStringLiteral("1"));
    QTest::keyClick(w->departmentEdit(), Qt::Key_Return);
    ASSERT_EQ(w->focusWidget(), w->dateEdit());
    QTest::keyClicks(w->dateEdit(), QStringLiteral("2024.01.01"));
    // Down moves to the next field as Return does.
    QTest::keyClick(w->dateEdit(), Qt::Key_Down);
    ASSERT_EQ(w->focusWidget(), w->supplierEdit());
    QTest::keyClick(w->supplierEdit(), Qt::Key_Plus);
    ASSERT_TRUE(core::pickListWindow().isVisible());
    EXPECT_EQ(core::pickListWindow().kind(), 6);
    core::pickListWindow().hide();
    w->activateWindow();
    w->supplierEdit()->setFocus();
    // Pirktiek.db has only supplier 501, yet the field lets 777 through and the focus moves on.
    QTest::keyClicks(w->supplierEdit(), QStringLiteral("777"));
    QTest::keyClick(w->supplierEdit(), Qt::Key_Return);
    ASSERT_EQ(w->focusWidget(), w->fileEdit());
    QTest::keyClicks(w->fileEdit(), path);
    QTest::keyClick(w->fileEdit(), Qt::Key_Return);
    // Passes the fields between the file and the button. The limit keeps a stuck focus from
    // looping for ever, and the check after it reports that case.
    for (int i = 0; i < 3 && w->focusWidget() != w->importButton(); ++i) QTest::keyClick(w->focusWidget(), Qt::Key_Return);
    ASSERT_EQ(w->focusWidget(), w->importButton());
    if (qEnvironmentVariableIsSet("TARVEL_SHOTS"))
        w->grab().save(qEnvironmentVariable("TARVEL_SHOTS") + QStringLiteral("/TfAtsarguLikImp.png"));

    // No such supplier: said, nothing written, the window ready again.
    QTest::keyClick(w->importButton(), Qt::Key_Return);
    EXPECT_EQ(prompter_.texts(), QStringList{QStringLiteral("Kodo 777 nėra žodynuose!")});
    ASSERT_FALSE(w.isNull());
    EXPECT_TRUE(w->importButton()->isVisible());
    EXPECT_FALSE(w->waitLabel()->isVisible());
    // The supplier is checked before anything is stored, so no purchase line is left behind.
    EXPECT_TRUE(testsupport::TableSnapshot(dataFolder(), {"pirkim2.db"}).isEmpty());

    // Back with Esc from the file to the supplier, the right one, and on to "Importuoti".
    w->fileEdit()->setFocus();
    // Esc steps back one field at a time without closing the window, again with a limit on the
    // steps.
    for (int i = 0; i < 5 && w->focusWidget() != w->supplierEdit(); ++i) QTest::keyClick(w->focusWidget(), Qt::Key_Escape);
    ASSERT_EQ(w->focusWidget(), w->supplierEdit());
    // Selected so that 501 replaces the 777 still in the field.
    w->supplierEdit()->selectAll();
    QTest::keyClicks(w->supplierEdit(), QStringLiteral("501"));
    for (int i = 0; i < 5 && w->focusWidget() != w->importButton(); ++i) QTest::keyClick(w->focusWidget(), Qt::Key_Return);
    ASSERT_EQ(w->focusWidget(), w->importButton());
    QTest::keyClick(w->importButton(), Qt::Key_Return);
    // The second message of the test; the refusal of 777 is still the first in the list.
    EXPECT_EQ(prompter_.texts().value(1), QStringLiteral("Duomenų importas įvykdytas.\nImportuota dokumentų: 1, atmesta: 0."));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    const auto line = testsupport::FirstRow(dataFolder(), QStringLiteral("pirkim2.db"));
    ASSERT_TRUE(line.has_value());
    // The line agrees with the workbook: goods from column 1, quantity 4 from column 5, price 2.5
    // from column 4.
    EXPECT_EQ(line->integer("PrKodas"), 10);
    EXPECT_DOUBLE_EQ(line->number("PrKiekis"), 4.0);
    EXPECT_DOUBLE_EQ(line->number("PrKaina"), 2.5);
}

}  // namespace
