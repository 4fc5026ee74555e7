// The sales profit windows as a person uses them: the registered query window
// driven by keys (Enter through the edits, '+' opening the goods list, Enter
// in "Grupavimas" running the report, twice), the report window over the
// result, its CSV file, and the printout as a page description.
#include "reports/trade/journal_fixture.h"

#include "core/prompter.h"
#include "core/text_helpers.h"
#include "core/ui/form_registry.h"
#include "core/ui/text_list_printer.h"
#include "core/widgets/pick_list.h"
#include "platform/text/cp1257.h"
#include "reports/ui/analysis_windows.h"
#include "reports/ui/profit_windows.h"
#include "support/text_list_dump.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QTableView>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using journaltest::JournalCompany;

// A small stock whose profit can be worked out by hand: one lot bought, one invoice selling from
// it, and a second article without any lot. Each test opens a query window from the registry, or
// builds the result directly, and compares grid, file or printout with those few numbers.
class ProfitWindows : public JournalCompany {
protected:
    void SetUp() override {
        JournalCompany::SetUp();
        // These tables are emptied so that the goods, groups and cost links put in below are the
        // only ones the reports can find.
        for (const char *t : {"pard4.db", "prekes.db", "Lentyna.db"})
            db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
        core::FormRegistry::instance().clearFactories();
        trade::registerProfitWindows(core::FormRegistry::instance());
        put("Lentyna.db", {{"Lnr", 1}, {"LPav", "Sandėliuojamos"}, {"Poz", "S"}});
        put("prekes.db", {{"PrKodas", 10}, {"PrPav", "Varžtas"}, {"LNr", 1}});
        put("prekes.db", {{"PrKodas", 11}, {"PrPav", "Veržlė"}, {"LNr", 1}});
        put("pvm.db", {{"PVMKod", 1}, {"PVMPr1", 21}, {"PVMPr2", 0}});
        // The lot that gives the cost: purchase 7 brought in article 10 at 2.00 each.
        put("pirkim2.db", {{"FaktNr", 7}, {"EilNr", 1}, {"PrKodas", 10}, {"FaktD", "2024.03.01"}, {"PrKaina", 2.00}});
        sale(1, "2024.03.05", 5, 24.00, 0);
        // The sale from that lot: 8 pieces at 3.00 make 24.00.
        put("pard2.db", {{"FaktNr", 1}, {"EilNr", 1}, {"PrKodas", 10}, {"Kaina", 3.00}, {"PrKiekis", 8},
                         {"PrSuma", 24.00}, {"PVM", 1}});
        // Article 11 gets no row in pard4.db, so no purchase is tied to it. It shows whether a
        // report takes in goods beyond article 10.
        put("pard2.db", {{"FaktNr", 1}, {"EilNr", 2}, {"PrKodas", 11}, {"Kaina", 1.00}, {"PrKiekis", 1},
                         {"PrSuma", 1.00}, {"PVM", 1}});
        put("pard4.db", {{"Faktnr", 1}, {"Pirknr", 7}, {"Eilnr", 1}, {"Prkodas", 10}, {"Prkiekis", 8},
                         {"Prsuma", 16.00}, {"Dtipas", 1}});
    }
    void TearDown() override {
        // The report windows were opened by the query windows and no test holds a pointer that
        // owns them, so they are deleted here, before the base takes its data away. The query
        // windows are already gone, as their unique_ptrs end with the test body. topLevelWidgets()
        // returns a list of its own, so deleting inside the loop does not disturb it.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<trade::TfPardPelnas *>(w) || qobject_cast<trade::TfPardPigiauSavikA *>(w) ||
                qobject_cast<trade::TfPardAnalize *>(w))
                delete w;
        core::FormRegistry::instance().clearFactories();
        JournalCompany::TearDown();
    }
    // Finds the open profit reports among the application's top-level windows, because the query
    // window opens them without handing back a pointer. Their order in that list is not fixed.
    static std::vector<trade::TfPardPelnas *> reports() {
        std::vector<trade::TfPardPelnas *> out;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *r = qobject_cast<trade::TfPardPelnas *>(w)) out.push_back(r);
        return out;
    }
    // Declared before scoped_, which keeps a pointer to it and must be destroyed first.
    core::ScriptedPrompter prompter_;
    core::ScopedPrompter scoped_{&prompter_};
};

TEST_F(ProfitWindows, QueryByKeysOpensAReportEachTime) {
    QWidget *created = core::FormRegistry::instance().create(
        core::OpenRequest(QString::fromLatin1(trade::kSalesProfitQueryClass)), nullptr);
    std::unique_ptr<trade::TfPardPelnasUzkl> w(qobject_cast<trade::TfPardPelnasUzkl *>(created));
    ASSERT_NE(w, nullptr);
    // The unique_ptr is the only owner, so Qt must not delete the window when it closes.
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_EQ(w->windowTitle(), "Parduotų prekių pelnas/nuostolis");
    EXPECT_EQ(w->property("helpContext").toInt(), 99955);
    EXPECT_EQ(w->ComboBoxGrupavimas->currentText(), "");
    w->show();
    // Without an active window focusWidget() is null, and every check of where Enter leads would
    // fail.
    QApplication::setActiveWindow(w.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    w->EditLaikotarpis->setFocus();
    QTest::keyClicks(w->EditLaikotarpis, "2024.03.01-2024.03.31");
    QTest::keyClick(w->EditLaikotarpis, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w->EditKlientas);
    QTest::keyClick(w->EditKlientas, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), w->EditPreke);
    // '+' opens the goods list and types nothing.
    QTest::keyClick(w->EditPreke, Qt::Key_Plus, Qt::KeypadModifier);
    // An ASSERT, because the lines below ask this window for its kind and then hide it.
    ASSERT_TRUE(core::pickListWindow().isVisible());
    EXPECT_EQ(core::pickListWindow().kind(), 7);
    // The '+' is used up as a command and must not reach the text, where it would become part of
    // the goods filter.
    EXPECT_EQ(w->EditPreke->text(), "");
    // The list window is reached through a function and is not owned by the test. It is hidden,
    // and the query window made active again, so that the focus checks can go on.
    core::pickListWindow().hide();
    QApplication::setActiveWindow(w.get());
    w->EditPreke->setFocus();
    QTest::keyClicks(w->EditPreke, "10");
    // Walks the remaining edits in their Enter order. The check at the top of each round proves
    // that the Enter of the round before landed on the right edit, and the one after the loop
    // covers the last step.
    for (QLineEdit *e : {w->EditPreke, w->EditGrupe, w->EditPadalinys, w->EditAgentas, w->EditTiekejas,
                         w->EditKategorija, w->EditVadybininkas, w->EditArtikulas}) {
        ASSERT_EQ(QApplication::focusWidget(), e) << e->objectName().toStdString();
        QTest::keyClick(e, Qt::Key_Return);
    }
    ASSERT_EQ(QApplication::focusWidget(), w->ComboBoxGrupavimas);
    QTest::keyClick(w->ComboBoxGrupavimas, Qt::Key_Return);
    ASSERT_EQ(reports().size(), 1u);
    // The second run must open a window of its own and leave the first one standing, not reuse it.
    QTest::keyClick(w->ComboBoxGrupavimas, Qt::Key_Return);
    ASSERT_EQ(reports().size(), 2u);
    EXPECT_EQ(w->EditPreke->text(), "10");
    EXPECT_EQ(w->EditLaikotarpis->text(), "2024.03.01-2024.03.31");

    // Either report will do, as both were run with the same parameters.
    trade::TfPardPelnas *report = reports().front();
    EXPECT_EQ(report->windowTitle(), "Parduotų prekių pelnas/nuostolis");
    EXPECT_EQ(report->LabelPreke->text(), "Prekė: 10");
    EXPECT_EQ(report->LabelLaikotarpis->text(), "Ataskaitinis laikotarpis: 2024.03.01-2024.03.31");
    QAbstractItemModelTester tester(report->AtaskGrid->model(),
                                    QAbstractItemModelTester::FailureReportingMode::Warning);
    const QAbstractItemModel *m = report->AtaskGrid->model();
    // Only article 10 was asked for, so the single sale line gives row 0 and row 2 carries the
    // overall percentage.
    ASSERT_EQ(m->rowCount(), 3);
    EXPECT_EQ(m->headerData(7, Qt::Horizontal).toString(), "Pelnas/nuost.");
    EXPECT_EQ(m->index(0, 1).data().toString(), "Varžtas");
    // The cost of the goods sold, 8 pieces at 2.00, not the 24.00 they were sold for.
    EXPECT_EQ(m->index(0, 6).data().toString(), "16.00");
    // Profit is measured against cost: 8.00 / 16.00 is 50.00%. Against the sales sum it would be
    // 33.33%.
    EXPECT_EQ(m->index(2, 5).data().toString(), "50.00%");
    report->resize(900, 300);
    report->show();
    // Grabbing the window makes it and its grid paint themselves. Only the saving of the picture
    // is checked, not how it looks.
    EXPECT_TRUE(report->grab().save(QDir(work_.path()).filePath("pelnas.png")));

    // The CSV file goes to the folder chosen, message 41 naming it.
    QString proposed;
    // Stands in for the folder dialog, which would wait for a person. It also notes the folder the
    // window proposes to start from.
    report->chooseFolder = [&](const QString &start) {
        proposed = start;
        return work_.path();
    };
    const QString csv = report->SpeedButton4Click();
    EXPECT_EQ(proposed, work_.path());
    EXPECT_EQ(QFileInfo(csv).fileName(), "PardPelnas.CSV");
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file is in Windows-1257 with semicolons and CR LF. The row reads: code, name, quantity
    // 8.00, price 3.00, sales 24.00, cost price 2.00, cost 16.00, profit 8.00, and two empty
    // fields at the end.
    EXPECT_TRUE(text::fromCp1257(f.readAll()).contains("10;Varžtas;8.00;3.00;24.00;2.00;16.00;8.00;;\r\n"));
    // last() must not be called on an empty list, so this has to stop the test and not just
    // report.
    ASSERT_FALSE(prompter_.texts().isEmpty());
    EXPECT_TRUE(prompter_.texts().last().contains(csv));
    // A folder that cannot be written: a clear message, no file.
    report->chooseFolder = [&](const QString &) { return QDir(work_.path()).filePath("nera/ir/nebus"); };
    // The folders on this path do not exist and are not created by the export. The empty name
    // returned tells the caller that there is no file.
    EXPECT_EQ(report->SpeedButton4Click(), QString());
    EXPECT_TRUE(prompter_.texts().last().contains("Nepavyko įrašyti failo"));
}

TEST_F(ProfitWindows, ThePrintoutOfTheShortAndDetailedForms) {
    // The parameters are filled in by hand, with the dates given both as text for the heading and
    // as limits for the selection, so the printout is tested without a window.
    trade::SalesProfitParams p;
    p.dataFolder = dataFolder();
    p.periodText = QStringLiteral("2024.03.01-2024.03.31");
    p.dateFrom = QStringLiteral("2024.03.01");
    p.dateTo = QStringLiteral("2024.03.31");
    p.goods = QStringLiteral("10");
    // Prints a result to a PDF in the work folder and returns the page description. The
    // description is taken while the printer objects still exist, as they end with the lambda.
    const auto dump = [&](const trade::SalesProfitResult &r, const char *name) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QDir(work_.path()).filePath(QString::fromLatin1(name)));
        core::TextListPrinter printerText(printer);
        trade::printSalesProfit(printerText, r);
        return testsupport::textListDump(printerText);
    };
    const QString shortForm = dump(trade::BuildSalesProfit(p), "trumpa.pdf");
    for (const char *item : {"text 0 line 1 \"UAB Bandymas - 123456789\"", "text 170 line 1 \"Lapas 1\"",
                             "text 60 line 3 bold \"Parduotų prekių pelnas/nuostolis\"",
                             "text 0 line 5 \"Ataskaitinis laikotarpis: 2024.03.01-2024.03.31\"",
                             "text 150 line 5 \"Prekė: 10\"", "text 0 line 6 \"Klientas: Visi;\"",
                             "text 150 line 6 \"Grupė: Visos;\"", "text 0 line 7 \"Padalinys: Visi;\"",
                             "text 150 line 7 \"2024.04.02\"", "frame 0 line 8 width 190 lines 3",
                             "text 112 line 9 \"Kiekis/Pelnas\"", "text 0 line 11 \"10\"",
                             "text 20 line 11 \"Varžtas\"", "text 20 line 15 \"Iš viso:\""})
        EXPECT_TRUE(shortForm.contains(QString::fromUtf8(item))) << item << "\n" << shortForm.toStdString();
    // Numbers padded to 12 as the grid pads them: the profit under the quantity.
    const auto at = [](int x, int line, const char *number) {
        return QStringLiteral("text %1 line %2 \"%3\"").arg(x).arg(line).arg(core::PadNumberLeft(QString::fromUtf8(number), 12));
    };
    for (const QString &item : {at(110, 11, "8.00"), at(165, 11, "24.00"), at(110, 12, "8.00"), at(137, 12, "2.00"),
                                at(165, 12, "16.00"), at(137, 16, "50.00%")})
        EXPECT_TRUE(shortForm.contains(item)) << item.toStdString() << "\n" << shortForm.toStdString();
    // Only the form changes, so the detailed printout is made from the same sale and the same lot.
    p.form = 1;
    const QString detailed = dump(trade::BuildSalesProfit(p), "detali.pdf");
    for (const char *item : {"text 10 line 9 \"Dokumentas\"", "text 0 line 11 bold \"10    Varžtas\"",
                             "text 0 line 13 \"2024.03.05  -  1  -  SF1\"", "text 0 line 14 \"Pi.7  2024.03.01\""})
        EXPECT_TRUE(detailed.contains(QString::fromUtf8(item))) << item << "\n" << detailed.toStdString();
    for (const QString &item : {at(40, 13, "8.00"), at(40, 14, "8.00"), at(115, 14, "2.00"), at(140, 14, "16.00")})
        EXPECT_TRUE(detailed.contains(item)) << item.toStdString() << "\n" << detailed.toStdString();
}

TEST_F(ProfitWindows, BelowCostByKeysAndItsPrintout) {
    // A sale under cost: 2 pieces at 1.50 bring in 3.00, while the same 2 pieces from the lot at
    // 2.00 cost 4.00.
    put("pard2.db", {{"FaktNr", 2}, {"EilNr", 1}, {"PrKodas", 10}, {"Kaina", 1.50}, {"PrKiekis", 2}, {"PVM", 1}});
    sale(2, "2024.03.06", 5, 3.00, 0);
    put("pard4.db", {{"Faktnr", 2}, {"Pirknr", 7}, {"Eilnr", 1}, {"Prkodas", 10}, {"Prkiekis", 2}, {"Prsuma", 4.00},
                     {"Dtipas", 1}});
    QWidget *created = core::FormRegistry::instance().create(
        core::OpenRequest(QString::fromLatin1(trade::kBelowCostQueryClass)), nullptr);
    std::unique_ptr<trade::TfPardPigiauSavik> w(qobject_cast<trade::TfPardPigiauSavik *>(created));
    ASSERT_NE(w, nullptr);
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_EQ(w->windowTitle(), "Pardavimai mažesni už savikainą");
    w->show();
    QApplication::setActiveWindow(w.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    w->Edit1->setFocus();
    QTest::keyClicks(w->Edit1, "2024.03.01-2024.03.31");
    // This window has a period to fill in and Enter in that edit runs the report at once.
    QTest::keyClick(w->Edit1, Qt::Key_Return);
    // The report is looked up among the top-level windows, since the key press gives no pointer
    // back. TearDown deletes it.
    std::vector<trade::TfPardPigiauSavikA *> opened;
    for (QWidget *t : QApplication::topLevelWidgets())
        if (auto *r = qobject_cast<trade::TfPardPigiauSavikA *>(t)) opened.push_back(r);
    ASSERT_EQ(opened.size(), 1u);
    trade::TfPardPigiauSavikA *report = opened.front();
    EXPECT_EQ(report->windowTitle(), "Prekės,parduotos mažesnėmis kainomis negu savikaina");
    EXPECT_EQ(report->Label1->text(), "UAB Bandymas - 123456789");
    EXPECT_EQ(report->Label2->text(), "Ataskaitinis laikotarpis :  2024.03.01-2024.03.31");
    QAbstractItemModelTester tester(report->Grid->model(), QAbstractItemModelTester::FailureReportingMode::Warning);
    const QAbstractItemModel *m = report->Grid->model();
    // Invoice 1 sold at 3.00 from a lot at 2.00; invoice 2 at 1.50.
    ASSERT_EQ(m->rowCount(), 2);
    // Invoice 2 is the only one listed. Invoice 1 made a profit, and its line for article 11 has
    // no lot to compare with.
    EXPECT_EQ(m->index(0, 0).data().toString(), "2");
    // The difference is for the whole line and shown as a positive number: 4.00 - 3.00 = 1.00, not
    // 0.50 a piece.
    EXPECT_EQ(m->index(0, 8).data().toString(), "1.00");
    EXPECT_EQ(m->index(1, 7).data().toString(), "Iš viso:");
    EXPECT_EQ(m->headerData(8, Qt::Horizontal).toString(), "Skirtumas");

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QDir(work_.path()).filePath("pigiau.pdf"));
    core::TextListPrinter p(printer);
    // Prints the result the window already holds, so paper and grid come from the same
    // calculation.
    trade::printBelowCost(p, report->result());
    const QString dump = testsupport::textListDump(p);
    // The third place is where "bold " would stand and is left empty here. The last two values go
    // in with one call, so a percent sign in the text is not taken for another place to fill.
    const auto at = [](int x, int line, const QString &text) {
        return QStringLiteral("text %1 line %2 %3\"%4\"").arg(x).arg(line).arg(QString(), text);
    };
    for (const QString &item :
         {at(180, 1, QStringLiteral("Lapas 1")), QStringLiteral("text 40 line 2 bold \"Prekės,parduotos mažesnėmis kainomis negu savikaina\""),
          at(0, 4, report->Label2->text()), at(175, 4, QStringLiteral("2024.04.02")),
          QStringLiteral("frame 0 line 5 width 200 lines 3"), at(182, 6, QStringLiteral("Skirtumas")),
          at(0, 8, core::PadNumberLeft(QStringLiteral("2"), 9)), at(180, 8, core::PadNumberLeft(QStringLiteral("1.00"), 10)),
          at(155, 9, QStringLiteral("Iš viso:"))})
        EXPECT_TRUE(dump.contains(item)) << item.toStdString() << "\n" << dump.toStdString();
}

TEST_F(ProfitWindows, AnalysisOfSalesAndOfPurchasesByKeys) {
    // The window kind chooses between the analysis of sales, 1, and of purchases, 2. The caller
    // owns the window, so delete-on-close is switched off.
    const auto open = [](int kind) {
        core::OpenRequest r{QString::fromLatin1(trade::kAnalysisQueryClass)};
        r.RequestedWindowKind = kind;
        auto *w = qobject_cast<trade::TfPardAnalizeUzkl *>(core::FormRegistry::instance().create(r, nullptr));
        EXPECT_NE(w, nullptr);
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        return std::unique_ptr<trade::TfPardAnalizeUzkl>(w);
    };
    // Stays open while the sales window is used, so the two modes must not disturb each other.
    auto purchases = open(2);
    EXPECT_EQ(purchases->windowTitle(), "Pirkimų analizė");
    EXPECT_EQ(purchases->property("helpContext").toInt(), 23062);
    // These edits are hidden on purpose in the purchase mode. isHidden shows that even though the
    // window itself was never shown.
    EXPECT_TRUE(purchases->EditVairuot->isHidden());
    EXPECT_TRUE(purchases->EditAsmuo->isHidden());
    auto w = open(1);
    EXPECT_EQ(w->windowTitle(), "Pardavimų analizė");
    EXPECT_EQ(w->property("helpContext").toInt(), 33062);
    EXPECT_FALSE(w->EditVairuot->isHidden());
    w->show();
    QApplication::setActiveWindow(w.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    w->EditLaikotarpis->setFocus();
    QTest::keyClicks(w->EditLaikotarpis, "2024.03.01-2024.03.31");
    QTest::keyClick(w->EditLaikotarpis, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w->EditKlientas);
    // One column for each month of the period. The period typed above is March alone, so one such
    // column is expected.
    w->ComboBoxStulp->setCurrentText(QStringLiteral("Mėnuo"));
    w->ComboBoxGrupavimas->setFocus();
    QTest::keyClick(w->ComboBoxGrupavimas, Qt::Key_Return);
    std::vector<trade::TfPardAnalize *> opened;
    for (QWidget *t : QApplication::topLevelWidgets())
        if (auto *r = qobject_cast<trade::TfPardAnalize *>(t)) opened.push_back(r);
    ASSERT_EQ(opened.size(), 1u);
    trade::TfPardAnalize *report = opened.front();
    // The title names what is counted. The figures below are therefore pieces, 8 and 1, and not
    // the sums 24.00 and 1.00.
    EXPECT_EQ(report->windowTitle(), "Pardavimų analizė - (pagal kiekius)");
    QAbstractItemModelTester tester(report->AtaskGrid->model(), QAbstractItemModelTester::FailureReportingMode::Warning);
    const QAbstractItemModel *m = report->AtaskGrid->model();
    // Two leading columns, one for March and one for the row's total.
    ASSERT_EQ(m->columnCount(), 4);
    EXPECT_EQ(m->headerData(2, Qt::Horizontal).toString(), "Kovas");
    EXPECT_EQ(m->index(0, 1).data().toString(), "Varžtas");
    EXPECT_EQ(m->index(0, 3).data().toString(), "8.00");
    EXPECT_EQ(m->index(2, 1).data().toString(), "Iš viso:");
    // No goods filter was given, so article 11 is in as well: 8 + 1 = 9 pieces.
    EXPECT_EQ(m->index(2, 3).data().toString(), "9.00");
    // Answers the folder question at once, as no dialog can be served in a test.
    report->chooseFolder = [&](const QString &) { return work_.path(); };
    const QString csv = report->SpeedButton3Click();
    EXPECT_EQ(QFileInfo(csv).fileName(), "PardavimuAnalize.csv");
    // The message must name the full path that was returned, so the user knows where the file
    // went.
    EXPECT_TRUE(prompter_.texts().last().contains(csv));
}

}  // namespace
