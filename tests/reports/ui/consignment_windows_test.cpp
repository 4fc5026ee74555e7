// The consignment windows as a person uses them: the registered query window
// driven by keys (a typed period, Enter through the edits, '+' in "Klientas"
// opening the buyers, Enter in "Klientas" running the report), the report
// window over the result and its own work table, its printout.
#include "reports/trade/journal_fixture.h"

#include "core/text_helpers.h"
#include "core/ui/form_registry.h"
#include "core/ui/text_list_printer.h"
#include "core/widgets/pick_list.h"
#include "platform/db/folder.h"
#include "reports/ui/consignment_windows.h"
#include "reports/ui/profit_windows.h"
#include "support/text_list_dump.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QTableView>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using journaltest::JournalCompany;

// Sets up one consigned goods line whose values match what the test later types into the query, so
// the report must hold exactly one goods row and its total. Report windows are found through the
// application's top-level widgets, because the query window hands back no pointer to them.
class ConsignmentWindows : public JournalCompany {
protected:
    void SetUp() override {
        JournalCompany::SetUp();
        // Emptied first, so that the row counts and totals checked below come from the rows put
        // here alone.
        for (const char *t : {"Pvid1.db", "pvid2.db", "prekes.db"}) db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
        // The registry is one shared instance. It is cleared before registering and again in
        // TearDown, so no factory passes from one test to the next.
        core::FormRegistry::instance().clearFactories();
        trade::registerProfitWindows(core::FormRegistry::instance());
        put("prekes.db", {{"PrKodas", 10}, {"PrPav", "Varžtas"}, {"Vienet", "vnt"}});
        client(50, "Konsignantas");
        // The date lies inside the typed period 2024.03.01-2024.03.31, Gavejas 3 equals the "3"
        // typed into EditPadalinys, and Tpkodas 50 equals the client typed into EditKlientas.
        put("Pvid1.db", {{"Nr", 1}, {"Data", "2024.03.05"}, {"Siuntejas", 1}, {"Gavejas", 3}, {"Tpkodas", "50"},
                         {"Tpoz", "T"}});
        // 5 pieces at 6.05 make the 30.25 expected in the grid and in the printed total.
        put("pvid2.db", {{"Nr", 1}, {"Eilnr", 1}, {"Prkodas", 10}, {"Prkiekis", 5}, {"PardavimoKaina", 6.05},
                         {"PardavimoSuma", 30.25}});
    }
    void TearDown() override {
        // The test owns none of the report windows it opens, so those still alive are deleted
        // here, ahead of the base teardown. Deleting one also drops its work table, as the end of
        // the test checks.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<trade::TfPrekesKonsign *>(w)) delete w;
        core::FormRegistry::instance().clearFactories();
        JournalCompany::TearDown();
    }
    // Qt promises no order for topLevelWidgets(), so front() need not be the window opened first.
    // The test can use either one because both come from the same query.
    static std::vector<trade::TfPrekesKonsign *> reports() {
        std::vector<trade::TfPrekesKonsign *> out;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *r = qobject_cast<trade::TfPrekesKonsign *>(w)) out.push_back(r);
        return out;
    }
};

TEST_F(ConsignmentWindows, QueryByKeysOpensTheReport) {
    QWidget *created = core::FormRegistry::instance().create(
        core::OpenRequest(QString::fromLatin1(trade::kConsignmentQueryClass)), nullptr);
    // The factory returns a plain QWidget. The cast gives null for another class, which the next
    // check stops on.
    std::unique_ptr<trade::TfPrekesKonsignUzkl> w(qobject_cast<trade::TfPrekesKonsignUzkl *>(created));
    ASSERT_NE(w, nullptr);
    // The unique_ptr owns this window. If closing deleted it too, it would be destroyed twice.
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_EQ(w->windowTitle(), "Prekės atiduotos konsignacijai");
    EXPECT_EQ(w->property("helpContext").toInt(), 33072);
    w->show();
    QApplication::setActiveWindow(w.get());
    // focusWidget() reports the focus of the active window, so each focus check below depends on
    // this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    w->EditLaikotarpis->setFocus();
    QTest::keyClicks(w->EditLaikotarpis, "2024.03.01-2024.03.31");
    QTest::keyClick(w->EditLaikotarpis, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), w->EditPreke);
    QTest::keyClick(w->EditPreke, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), w->EditGrupe);
    QTest::keyClick(w->EditGrupe, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), w->EditPadalinys);
    QTest::keyClicks(w->EditPadalinys, "3");
    QTest::keyClick(w->EditPadalinys, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), w->EditKlientas);
    // '+' opens the buyers and types nothing.
    QTest::keyClick(w->EditKlientas, Qt::Key_Plus, Qt::KeypadModifier);
    ASSERT_TRUE(core::pickListWindow().isVisible());
    EXPECT_EQ(core::pickListWindow().kind(), 10);
    EXPECT_EQ(w->EditKlientas->text(), "");
    // The list is hidden and the query window activated again before setFocus, since focus takes
    // effect only in an active window.
    core::pickListWindow().hide();
    QApplication::setActiveWindow(w.get());
    w->EditKlientas->setFocus();
    QTest::keyClicks(w->EditKlientas, "50");
    QTest::keyClick(w->EditKlientas, Qt::Key_Return);
    ASSERT_EQ(reports().size(), 1u);
    // A second run opens a second window with a table of its own.
    QTest::keyClick(w->EditKlientas, Qt::Key_Return);
    ASSERT_EQ(reports().size(), 2u);
    trade::TfPrekesKonsign *r = reports().front();
    EXPECT_NE(r->tableName(), reports().back()->tableName());
    // Shows that the table exists while the window lives, which gives the check after the delete
    // its meaning.
    EXPECT_TRUE(db::Folder::tableExists(work_.path(), r->tableName()));

    EXPECT_EQ(r->windowTitle(), "Prekės atiduotos konsignacijai");
    EXPECT_EQ(r->LabelLaikotarpis->text(), "Laikotarpis: 2024.03.01-2024.03.31");
    EXPECT_EQ(r->LabelKlientas->text(), "Klientas:  50  Konsignantas");
    EXPECT_EQ(r->LabelPreke->text(), "");
    // Watches the model for consistency from here on. In Warning mode a violation is logged and
    // does not fail the test.
    QAbstractItemModelTester tester(r->AtaskGrid->model(), QAbstractItemModelTester::FailureReportingMode::Warning);
    const QAbstractItemModel *m = r->AtaskGrid->model();
    // One goods row and the "Iš viso:" row.
    ASSERT_EQ(m->rowCount(), 2);
    EXPECT_EQ(m->headerData(12, Qt::Horizontal).toString(), "Lik.kiekis");
    EXPECT_EQ(m->index(0, 0).data().toString(), "10");
    EXPECT_EQ(m->index(0, 6).data().toString(), "5.00");
    EXPECT_EQ(m->index(0, 13).data().toString(), "30.25");
    EXPECT_EQ(m->index(1, 1).data().toString(), "Iš viso:");
    r->resize(900, 300);
    r->show();
    EXPECT_TRUE(r->grab().save(QDir(work_.path()).filePath("konsign.png")));

    // PDF output to a file needs no physical printer.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QDir(work_.path()).filePath(QStringLiteral("konsign.pdf")));
    core::TextListPrinter text(printer);
    trade::printConsignment(text, r->result());
    const QString dump = testsupport::textListDump(text);
    for (const char *item : {"text 0 line 1 \"UAB Bandymas - 123456789\"", "text 170 line 1 \"Lapas 1\"",
                             "text 60 line 3 bold \"Prekės atiduotos konsignacijai\"",
                             "text 0 line 5 \"Laikotarpis: 2024.03.01-2024.03.31\"",
                             "text 175 line 6 \"2024.04.02\"", "frame 0 line 7 width 200 lines 3",
                             "text 182 line 8 \"Likutis\"", "text 0 line 11 \"Varžtas\"",
                             "text 0 line 13 \"Iš viso:\""})
        EXPECT_TRUE(dump.contains(QString::fromUtf8(item))) << item << "\n" << dump.toStdString();
    EXPECT_TRUE(dump.contains(QStringLiteral("text 100 line 10 \"%1\"").arg(core::PadNumberLeft("5.00", 12))));
    EXPECT_TRUE(dump.contains(QStringLiteral("text 175 line 13 \"%1\"").arg(core::PadNumberLeft("30.25", 12))));

    // Closing the window drops its table.
    const QString name = r->tableName();
    delete r;
    EXPECT_FALSE(db::Folder::tableExists(work_.path(), name));
}

}  // namespace
