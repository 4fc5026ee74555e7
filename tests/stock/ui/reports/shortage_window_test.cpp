// Stock shortages as a person uses them: the query window through the
// registry (one window, brought back by a second opening), codes typed,
// the grouping chosen by a key and Enter on it running "Gerai"; the report
// window's grid, labels and total, its text print and the CSV into the
// folder chosen, remembered for the next time.
#include "stock/reports/report_fixture.h"

#include "core/page_description.h"
#include "core/program_settings.h"
#include "core/ui/form_registry.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/ini/ini_file.h"
#include "platform/text/cp1257.h"
#include "stock/ui/reports/report_window_parts.h"
#include "stock/ui/reports/shortage_windows.h"
#include "stock/ui/stock_module.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPointer>
#include <QRadioButton>
#include <QTableView>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

// Takes one product that is below its minimum stock through every output of the shortage report:
// the grid, the total, the text print and the CSV file. SetUp fixes the minimum, the prices and
// what is left of one lot, and the figures in the test all follow from these. The query form is
// filled in by keys and hands its report window to the reportShown hook. The export asks a
// folderChooser hook, so no dialog stops the test, and a second report at the end must not touch
// the first.
class ShortageWindow : public reporttest::ReportCompany {
protected:
    void SetUp() override {
        ReportCompany::SetUp();
        core::companySettings().companyTitle = QStringLiteral("UAB Bandymas - 123");
        stock::StockModule module;
        module.registerWindows(core::FormRegistry::instance());
        // The minimum is 8. The two prices differ on purpose of the check: 5 missing at RKaina 5
        // is 25.00, while at Kaina 2 it would be 10.00.
        db::Query(dataFolder()).exec(
            QStringLiteral("UPDATE %1 SET MinRez = 8, Kaina = 2, RKaina = 5 WHERE PrKodas = 10")
                .arg(db::Folder::sqlName(dataFolder(), QString::fromLatin1(ddf::prekes::table_))));
        // 10 came in at 2.00 and 7 went out, so 3 are left and 8 - 3 = 5 are missing.
        putLot({"B1", 1, "2024.01.05", 10, 2.00, 20.00, 7, 14.00});
    }
    void TearDown() override {
        for (QWidget *w : QApplication::topLevelWidgets())
            delete w;
        ReportCompany::TearDown();
    }
};

TEST_F(ShortageWindow, TheReportByKeysItsPrintAndItsCsv) {
    QMdiArea area;
    area.resize(1000, 700);
    area.show();
    QApplication::setActiveWindow(&area);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&area));
    QPointer<QWidget> opened = core::FormRegistry::instance().open(QStringLiteral("TfAtsargTrukUzkl"), &area);
    auto *q = qobject_cast<stock::TfAtsargTrukUzkl *>(opened.data());
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->windowTitle(), QStringLiteral("Atsargų trūkumai"));
    // A second request gives back the same window, so pointers to it stay good and what it holds
    // is shared by both openings.
    EXPECT_EQ(core::FormRegistry::instance().open(QStringLiteral("TfAtsargTrukUzkl"), &area), opened.data());
    QWidget *report = nullptr;
    q->reportShown = [&report](QWidget *w) { report = w; };
    q->RadioGroupKaina->button(1)->setFocus();
    QTest::keyClick(q->RadioGroupKaina->button(1), Qt::Key_Space);  // "Pardavimo kaina"
    ASSERT_EQ(q->RadioGroupKaina->index(), 1);
    q->Edit1->setFocus();
    // A range of codes, which the report's label later repeats as typed.
    QTest::keyClicks(q->Edit1, QStringLiteral("10-11"));
    QTest::keyClick(q->Edit1, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), q->Edit2);
    QTest::keyClick(q->Edit2, Qt::Key_Down);
    ASSERT_EQ(QApplication::focusWidget(), q->Edit3);
    QTest::keyClicks(q->Edit3, QStringLiteral("5"));
    QTest::keyClick(q->Edit3, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), q->Edit4);
    QTest::keyClick(q->Edit4, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), q->ComboBoxGrupavimas);
    QTest::keyClick(q->ComboBoxGrupavimas, Qt::Key_G);  // "Grupė"
    ASSERT_EQ(q->ComboBoxGrupavimas->currentText(), QStringLiteral("Grupė"));
    QTest::keyClick(q->ComboBoxGrupavimas, Qt::Key_Return);  // "Gerai"
    auto *w = qobject_cast<stock::TfAtsargTruk *>(report);
    ASSERT_NE(w, nullptr);
    QAbstractItemModelTester tester(w->model(), QAbstractItemModelTester::FailureReportingMode::Warning);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Atsargų trūkumai (pardavimo kaina) - 2024.03.20"));
    EXPECT_EQ(w->Label2->text(), QStringLiteral("Atsargos:10-11"));
    EXPECT_EQ(w->Label3->text(), QStringLiteral("Grupė:5"));
    EXPECT_FALSE(w->Label4->isVisibleTo(w));  // no department given
    // Group 5, goods 10 (3 left, 5 missing at the sale price 5.00), the subtotal.
    ASSERT_EQ(w->model()->rowCount(), 3);
    EXPECT_EQ(w->model()->index(0, 1).data().toString(), QStringLiteral("Prekės"));
    EXPECT_EQ(w->model()->index(1, 3).data().toString(), QStringLiteral("5.00"));
    EXPECT_EQ(w->model()->index(1, 4).data().toString(), QStringLiteral("3.00"));
    EXPECT_EQ(w->model()->index(1, 5).data().toString(), QStringLiteral("5.00"));
    EXPECT_EQ(w->model()->index(2, 6).data().toString(), QStringLiteral("25.00"));
    EXPECT_EQ(w->Edit1->text().trimmed(), QStringLiteral("25.00"));
    const QString printed = w->PrintReport(work_.filePath(QStringLiteral("t.pdf"))).dump();
    // The quotes are part of the dump, so each text has to match whole; on a failure the missing
    // one is printed.
    for (const char *text : {"\"Trūk.kiekis\"", "\"Iš viso:\"", "\"Atsargos:10-11\"", "\"Lapas 1\""})
        EXPECT_TRUE(printed.contains(QString::fromUtf8(text))) << text;

    // The CSV into the folder chosen, which the next export offers.
    const QString folder = work_.filePath(QStringLiteral("csv"));
    // The folder is made beforehand because the hook stands for choosing one that exists.
    QDir().mkpath(folder);
    QString offered;
    // Records the folder the export proposes and answers with the test's own. It captures locals
    // by reference, so it may only be called while this test runs.
    w->folderChooser = [&](const QString &start) {
        offered = start;
        return folder;
    };
    const QString path = w->SpeedButton3Click();
    // Before any export the proposal is the session's work folder.
    EXPECT_EQ(offered, core::session().workFolder);
    EXPECT_EQ(path, folder + QStringLiteral("/AtsarguTruk.CSV"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = text::fromCp1257(f.readAll()).split(QStringLiteral("\r\n"));
    // Eight lines each end in CR LF, so the split leaves a ninth, empty piece.
    ASSERT_EQ(lines.size(), 9);  // 4 head lines, 3 rows, the total, the last line's end
    EXPECT_TRUE(lines[5].startsWith(QStringLiteral("10;Varžtai;vnt;5;3;5;25;")));
    w->SpeedButton3Click();
    // The first export's folder was remembered and is now the one proposed.
    EXPECT_EQ(offered, folder);

    // The query window stays; a second report keeps its own rows.
    ASSERT_TRUE(opened);
    q->ComboBoxGrupavimas->setCurrentIndex(0);
    // Without the group filter and the grouping only the line of goods 10 is left, so the new grid
    // has one row where the first has three.
    q->Edit3->clear();
    q->recordOk();
    auto *plain = qobject_cast<stock::TfAtsargTruk *>(report);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(plain, w);
    EXPECT_EQ(plain->model()->rowCount(), 1);
    EXPECT_EQ(w->model()->rowCount(), 3);
    EXPECT_NE(plain->report().tableName(), w->report().tableName());
}

}  // namespace
