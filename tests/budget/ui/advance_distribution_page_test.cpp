// The advance report window's distribution page and its output buttons as a
// person uses them: the page chosen by mouse, amounts typed into "Mok.suma",
// too much refused, "Sulyginti", "Paskirstyti mokėjimus" answered yes and the
// payment's stored lines and operation compared with figures worked out by
// hand; "Spausdinti", the printed forms and "Excel" clicked on the window.
#include "budget/advance/advance_report.h"
#include "budget/advance/distribution.h"
#include "budget/ui/advance_distribution_page.h"
#include "budget/ui/advance_windows.h"
#include "budget/ui/budget_module.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/ledger/ledger_posting.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/ui/record_toolbar.h"
#include "core/widgets/pick_list.h"
#include "core/widgets/sort_grid.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "printforms/container.h"
#include "printforms/printing.h"
#include "printforms/registry.h"
#include "printforms/ui/print_entries.h"
#include "budget/ui/advance_window_fixture.h"
#include "support/other_station.h"
#include "support/table_rows.h"
#include "support/xlsx_reader.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using budget::AdvanceDistributionPage;
using budget::TfAvansoApyskaita;
using testsupport::FieldValues;

class AdvanceDistributionWindow : public budgettest::AdvanceWindowHost {
protected:
    void SetUp() override {
        AdvanceWindowHost::SetUp();
        for (const char *a : {"2440", "2710", "6110", "6120"}) add("SASK.DB", {{"BSASK", a}, {"SAPAV", a}});
        add("mokejim.db", {{"mkod", 1}, {"bsask", "2710"}});
        add("AvansAp1.db", {{"Nr", 1}, {"ApyskNr", "A-1"}, {"matats", 12}, {"Pavarde", "Jonaitis Jonas"},
                            {"bsask", "2440"}, {"DataNuo", "2024.03.01"}, {"DataIki", "2024.03.31"}});
    }
    // Payment 7 of 100.00 to person 12 on 2440 without an item, posted.
    void payment() {
        add("mok1.db", {{"Mnum", 7}, {"Mbud", 1}, {"Mdata", "2024.03.05"}, {"Tpoz", "T"}, {"MatAts", 12},
                        {"Pnum", "P7"}});
        add("mok2.db", {{"Mnum", 7}, {"Mbud", 1}, {"Mdata", "2024.03.05"}, {"Tpoz", "T"}, {"Bsask", "2440"},
                        {"Pnum", "1"}, {"FaktNr", 1}, {"Suma", 100}, {"VSuma", 100}, {"SumDokVal", 100}});
        core::OperationHeader h;
        h.Dtip = 5;
        h.Dnum = 7;
        h.Odata = QStringLiteral("2024.03.05");
        h.Rdata = QStringLiteral("2024.03.05");
        h.Koment = QStringLiteral("12  Jonaitis Jonas");
        db::Transaction tx;
        core::LedgerPosting(dataFolder()).ReplaceOperation(
            h,
            {core::OperationLine{QStringLiteral("2440"), QStringLiteral("2710"), QString(), 1, 100, QString()},
             core::OperationLine{QStringLiteral("2710"), QString(), QString(), 2, 100, QString()}},
            core::HeaderFields::Posting);
        tx.commit();
    }
    // Two purchases paid by the person: 6110 project 3 net 60.00 (VAT
    // recoverable), 6120 project 2 50.00 + 10.50 VAT = 60.50.
    void purchases() {
        add("pirkim1.db", {{"FaktNr", 10}, {"FaktD", "2024.03.10"}, {"Matats", 12}, {"BSask", "2440"},
                           {"TPoz", "T"}, {"IsKur", 1}});
        add("pirkim2.db", {{"FaktNr", 10}, {"EilNr", 1}, {"PrKodas", 1}, {"PrSuma", 60}, {"PVMsuma", 12.6},
                           {"Istraipsnis", "6110"}, {"Projekt", 3}});
        add("pirkim1.db", {{"FaktNr", 11}, {"FaktD", "2024.03.12"}, {"Matats", 12}, {"BSask", "2440"},
                           {"TPoz", "T"}, {"IsKur", 0}});
        add("pirkim2.db", {{"FaktNr", 11}, {"EilNr", 1}, {"PrKodas", 1}, {"PrSuma", 50}, {"PVMsuma", 10.5},
                           {"Istraipsnis", "6120"}, {"Projekt", 2}});
    }
    TfAvansoApyskaita *openReport() {
        core::OpenRequest r(QStringLiteral("TfAvansoApyskaita"));
        r.DocumentToOpen = 1;
        auto *w = dynamic_cast<TfAvansoApyskaita *>(core::FormRegistry::instance().open(r, area));
        QApplication::processEvents();
        if (w)
            if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget())) area->setActiveSubWindow(sub);
        QApplication::processEvents();
        return w;
    }
    TfAvansoApyskaita *newest() {
        TfAvansoApyskaita *found = nullptr;
        for (QMdiSubWindow *s : area->subWindowList(QMdiArea::CreationOrder))
            if (auto *w = dynamic_cast<TfAvansoApyskaita *>(s->widget())) found = w;
        return found;
    }
    static void clickTab(QTabWidget *tabs, int index) {
        QTabBar *bar = tabs->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(index).center());
        QApplication::processEvents();
    }
    // Types into a cell of the grid (the first key opens the editor) and Enter.
    static void typeCell(QTableWidget *grid, int row, int column, const QString &text) {
        grid->setFocus();
        grid->setCurrentCell(row, column);
        QTest::keyClick(grid, text.at(0).toLatin1());
        QWidget *editor = QApplication::focusWidget();
        ASSERT_TRUE(editor && editor != grid);
        QTest::keyClicks(editor, text.mid(1));
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
    }
    // mok2's lines of payment 7: item|project|FaktNr|Suma|VSuma|SumDokVal|Tpoz|Bsask.
    QStringList lines() const {
        QStringList out;
        db::Query q(dataFolder());
        q.exec(QStringLiteral("SELECT Istraipsnis, Projekt, FaktNr, Suma, VSuma, SumDokVal, Tpoz, Bsask FROM %1 "
                              "WHERE Mnum = 7 ORDER BY Suma DESC")
                   .arg(db::Folder::sqlName(dataFolder(), QStringLiteral("mok2.db"))));
        for (; !q.eof(); q.next()) {
            QStringList row;
            for (int i = 0; i < 8; ++i)
                row << (i >= 3 && i <= 5 ? QString::number(q.real(i), 'f', 2) : q.value(i).toString().trimmed());
            out << row.join(u'|');
        }
        return out;
    }
    // Operation 5/7: side|account|project|amount.
    QStringList ledger() const {
        QStringList out;
        db::Query q(dataFolder());
        q.exec(QStringLiteral("SELECT Sapoz, Bsask, Projekt, Suma FROM %1 WHERE Dtip = 5 AND Dnum = 7 "
                              "ORDER BY Sapoz, Suma DESC")
                   .arg(db::Folder::sqlName(dataFolder(), QStringLiteral("buh2.db"))));
        for (; !q.eof(); q.next())
            out << QStringLiteral("%1|%2|%3|%4")
                       .arg(q.value(0).toString(), q.value(1).toString().trimmed(), q.value(2).toString(),
                            QString::number(q.real(3), 'f', 2));
        return out;
    }
    void grab(QWidget *w, const char *name) {
        const QString dir = qEnvironmentVariable("TARVEL_PNG_DIR");
        if (!dir.isEmpty()) w->grab().save(QDir(dir).filePath(QString::fromLatin1(name)));
    }

};

TEST_F(AdvanceDistributionWindow, SulygintiAndPaskirstytiRewriteThePaymentByMouseAndKeys) {
    payment();
    purchases();
    TfAvansoApyskaita *w = openReport();
    ASSERT_TRUE(w);
    auto *page = dynamic_cast<AdvanceDistributionPage *>(w->distributionContent);
    ASSERT_TRUE(page);
    clickTab(w->PageControl1, 3);
    ASSERT_EQ(w->PageControl1->currentIndex(), 3);

    // 100.00 received without an item; uncovered 6110/3 60.00 and 6120/2 60.50.
    EXPECT_EQ(page->EditNepaskirstyta->text().trimmed(), "100.00");
    EXPECT_EQ(page->Edit1->text().trimmed(), "0.00");
    QTableWidget *grid = page->DBGrid1;
    ASSERT_EQ(grid->rowCount(), 2);
    const auto row = [&](int r) {
        QStringList cells;
        for (int c = 0; c < grid->columnCount(); ++c) cells << grid->item(r, c)->text();
        return cells.join(u'|');
    };
    EXPECT_EQ(grid->horizontalHeaderItem(3)->text(), "Dok.suma");
    EXPECT_EQ(grid->horizontalHeaderItem(4)->text(), "Mok.suma");
    EXPECT_EQ(row(0), "6110|3|0|60.00|0.00");
    EXPECT_EQ(row(1), "6120|2|0|60.50|0.00");
    EXPECT_FALSE(grid->item(0, 3)->flags() & Qt::ItemIsEditable);

    // 70.00 + 80.00 typed: 150.00 is more than the 100.00 there is.
    typeCell(grid, 0, 4, "70");
    EXPECT_EQ(page->Edit1->text().trimmed(), "70.00");
    typeCell(grid, 1, 4, "80,5");
    EXPECT_EQ(row(1), "6120|2|0|60.50|80.50");
    EXPECT_EQ(page->Edit1->text().trimmed(), "150.50");
    QTest::mouseClick(page->SpeedButton1, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_FALSE(prompter.texts().isEmpty());
    EXPECT_EQ(prompter.texts().last(), QString::fromUtf8(budget::kDistributeTooMuch));
    EXPECT_EQ(lines(), QStringList{"||1|100.00|100.00|100.00|T|2440"});

    // "Sulyginti": 60.00 to 6110/3, the 40.00 left to 6120/2.
    QTest::mouseClick(page->SBLygu, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(row(0), "6110|3|0|60.00|60.00");
    EXPECT_EQ(row(1), "6120|2|0|60.50|40.00");
    EXPECT_EQ(page->Edit1->text().trimmed(), "100.00");
    grab(w, "TfAvansoApyskaita_paskirstymas.png");

    // Answered no: nothing written, the window stays.
    prompter.answers = {core::Answer::No};
    QTest::mouseClick(page->SpeedButton1, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(prompter.texts().last(), QString::fromUtf8(budget::kDistributeQuestion));
    EXPECT_EQ(lines(), QStringList{"||1|100.00|100.00|100.00|T|2440"});
    ASSERT_EQ(newest(), w);

    // Yes: the 100.00 line split to 6110/3 60.00, its rest 40.00 on a new
    // line without an item, which then goes whole to 6120/2 as a line of no
    // document (number 0).
    prompter.answers = {core::Answer::Yes};
    QTest::mouseClick(page->SpeedButton1, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(lines(), (QStringList{"6110|3|1|60.00|60.00|60.00|T|2440", "6120|2|0|40.00|40.00|40.00|T|2440"}));
    EXPECT_EQ(ledger(), (QStringList{"1|2440|3|60.00", "1|2440|2|40.00", "2|2710|3|60.00", "2|2710|2|40.00"}));
    EXPECT_FALSE(newest());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();

    // Opened again: all money is matched; 6120/2 still lacks 20.50.
    w = openReport();
    ASSERT_TRUE(w);
    clickTab(w->PageControl1, 3);
    page = dynamic_cast<AdvanceDistributionPage *>(w->distributionContent);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->EditNepaskirstyta->text().trimmed(), "0.00");
    ASSERT_EQ(page->DBGrid1->rowCount(), 1);
    EXPECT_EQ(page->DBGrid1->item(0, 3)->text(), "20.50");
}

// The distribution fails in the engine (another station holds the data):
// the error is shown as every window shows an engine error, in the error
// box "Rozarera" through the catalogue, and nothing is written; the window
// stays.
TEST_F(AdvanceDistributionWindow, AnEngineErrorOfTheDistributionIsShownTranslated) {
    payment();
    purchases();
    TfAvansoApyskaita *w = openReport();
    ASSERT_TRUE(w);
    auto *page = dynamic_cast<AdvanceDistributionPage *>(w->distributionContent);
    ASSERT_TRUE(page);
    clickTab(w->PageControl1, 3);
    QTest::mouseClick(page->SBLygu, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(page->Edit1->text().trimmed(), "100.00");
    testsupport::OtherStation other(dataFolder());
    other.failNextCommit();
    ASSERT_TRUE(other.read());
    prompter.answers = {core::Answer::Yes};
    prompter.asked.clear();
    QTest::mouseClick(page->SpeedButton1, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(prompter.asked.size(), 2u) << prompter.texts().join(u'\n').toStdString();
    const core::Prompt &shown = prompter.asked.back();
    EXPECT_EQ(shown.kind, core::MessageKind::Error);
    EXPECT_EQ(shown.caption.toStdString(), "Rozarera");
    // A busy catalog has no catalogue text of its own: the engine's, closed
    // with the box's full stop.
    EXPECT_EQ(shown.text.toStdString(), "COMMIT: database is locked.");
    EXPECT_EQ(lines(), QStringList{"||1|100.00|100.00|100.00|T|2440"});
    EXPECT_EQ(newest(), w);
}

// A change of the end date builds the page again when it is chosen next.
TEST_F(AdvanceDistributionWindow, TheDatesChangedBuildThePageAgain) {
    payment();
    purchases();
    TfAvansoApyskaita *w = openReport();
    ASSERT_TRUE(w);
    auto *page = dynamic_cast<AdvanceDistributionPage *>(w->distributionContent);
    ASSERT_TRUE(page);
    clickTab(w->PageControl1, 3);
    ASSERT_EQ(page->DBGrid1->rowCount(), 2);
    clickTab(w->PageControl1, 0);
    // Up to 11 March: only the first purchase and the payment.
    w->DBEditDataIki->setFocus();
    w->DBEditDataIki->selectAll();
    QTest::keyClicks(w->DBEditDataIki, "2024.03.11");
    QTest::keyClick(w->DBEditDataIki, Qt::Key_Return);
    QApplication::processEvents();
    clickTab(w->PageControl1, 3);
    ASSERT_EQ(page->DBGrid1->rowCount(), 1);
    EXPECT_EQ(page->DBGrid1->item(0, 0)->text(), "6110");
}

// The key cells as a person works them: Enter and Tab walk the editable
// cells (the release of a key that brought the focus moves nothing), a bad
// project is refused with the old one kept, '+' opens the accounts, projects
// and objects and the choice lands in the cell (the rows keep key order), and
// the payment is distributed to the keys so made.
TEST_F(AdvanceDistributionWindow, KeysTypedAndPickedAreWhereThePaymentGoes) {
    payment();
    purchases();
    add("SASK.DB", {{"BSASK", "6130"}, {"SAPAV", "6130"}});
    add("projekt.db", {{"Kodas", 4}, {"Pavadinimas", "Remontas"}});
    add("objekt.db", {{"Kodas", 5}, {"Pavadinimas", "Sandėlis"}});
    TfAvansoApyskaita *w = openReport();
    ASSERT_TRUE(w);
    auto *page = dynamic_cast<AdvanceDistributionPage *>(w->distributionContent);
    ASSERT_TRUE(page);
    clickTab(w->PageControl1, 3);
    QTableWidget *grid = page->DBGrid1;
    ASSERT_EQ(grid->rowCount(), 2);
    const auto row = [&](int r) {
        QStringList cells;
        for (int c = 0; c < grid->columnCount(); ++c) cells << grid->item(r, c)->text();
        return cells.join(u'|');
    };
    const auto at = [&] { return QStringLiteral("%1,%2").arg(grid->currentRow()).arg(grid->currentColumn()); };
    const auto key = [&](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), k, m);
        QApplication::processEvents();
    };
    const auto pick = [&](int kind, const QString &code) {
        core::TPoFPasirink &list = core::pickListWindow();
        ASSERT_TRUE(list.isVisible());
        EXPECT_EQ(list.kind(), kind);
        EXPECT_EQ(list.target(), grid);
        list.searchFor(code);
        QTest::keyClick(list.grid(), Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_FALSE(list.isVisible());
        // The window under the list is active again, its grid with the focus.
        host->activateWindow();
        grid->setFocus();
        QApplication::processEvents();
    };
    const auto type = [&](const QString &text) {
        for (QChar c : text) QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
        key(Qt::Key_Return);
    };
    EXPECT_TRUE(grid->item(0, 0)->flags() & Qt::ItemIsEditable);
    EXPECT_TRUE(grid->item(0, 2)->flags() & Qt::ItemIsEditable);

    // Into the grid by a click; the release of an Enter pressed elsewhere is no move.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(0, 0)).center());
    QApplication::processEvents();
    ASSERT_TRUE(grid->hasFocus());
    ASSERT_EQ(at(), "0,0");
    QTest::keyRelease(grid, Qt::Key_Return);
    EXPECT_EQ(at(), "0,0");
    key(Qt::Key_Return);
    EXPECT_EQ(at(), "0,1");
    key(Qt::Key_Tab);
    EXPECT_EQ(at(), "0,2");
    key(Qt::Key_Return);  // past the read-only "Dok.suma"
    EXPECT_EQ(at(), "0,4");
    key(Qt::Key_Return);
    EXPECT_EQ(at(), "1,0");
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(at(), "0,4");

    // A project that is no whole number, or too large, is refused: the row keeps 2.
    grid->setCurrentCell(1, 1);
    const qsizetype shown = prompter.texts().size();
    type(QStringLiteral("x"));
    EXPECT_EQ(row(1), "6120|2|0|60.50|0.00");
    ASSERT_EQ(prompter.texts().size(), shown + 1);
    EXPECT_EQ(at(), "1,2");
    grid->setCurrentCell(1, 1);
    type(QStringLiteral("70000"));
    EXPECT_EQ(row(1), "6120|2|0|60.50|0.00");
    EXPECT_EQ(prompter.texts().size(), shown + 2);

    // '+' on the project: project 4 picked.
    grid->setCurrentCell(1, 1);
    key(Qt::Key_Plus);
    pick(22, QStringLiteral("4"));
    EXPECT_EQ(row(1), "6120|4|0|60.50|0.00");
    // '+' on the first row's item: 6130 picked, the row goes after 6120.
    grid->setCurrentCell(0, 0);
    key(Qt::Key_Plus);
    pick(4, QStringLiteral("6130"));
    EXPECT_EQ(row(0), "6120|4|0|60.50|0.00");
    EXPECT_EQ(row(1), "6130|3|0|60.00|0.00");
    EXPECT_EQ(at(), "1,0");
    // '*' on its object while the cell is typed into: object 5.
    grid->setCurrentCell(1, 2);
    QTest::keyClick(grid, '9');
    QApplication::processEvents();
    ASSERT_NE(QApplication::focusWidget(), grid);
    key(Qt::Key_Asterisk);
    pick(23, QStringLiteral("5"));
    EXPECT_EQ(row(1), "6130|3|5|60.00|0.00");
    EXPECT_EQ(prompter.texts().size(), shown + 2);

    // 30.00 to 6120/4 and 70.00 to 6130/3/5: all 100.00 there is.
    grid->setFocus();
    grid->setCurrentCell(0, 4);
    type(QStringLiteral("30"));
    EXPECT_EQ(at(), "1,0");
    grid->setCurrentCell(1, 4);
    type(QStringLiteral("70"));
    EXPECT_EQ(page->Edit1->text().trimmed(), "100.00");
    grab(w, "TfAvansoApyskaita_paskirstymas_raktai.png");

    // The 100.00 line split: 30.00 to 6120/4 (the line keeps its FaktNr 1, its
    // object stays blank, which is 0),
    // its rest 70.00 on a new line that then goes whole to 6130/3/5.
    prompter.answers = {core::Answer::Yes};
    QTest::mouseClick(page->SpeedButton1, Qt::LeftButton);
    QApplication::processEvents();
    QStringList stored;
    db::Query q(dataFolder());
    q.exec(QStringLiteral("SELECT Istraipsnis, Projekt, Objekt, FaktNr, Suma, VSuma, SumDokVal FROM %1 "
                          "WHERE Mnum = 7 ORDER BY Suma DESC")
               .arg(db::Folder::sqlName(dataFolder(), QStringLiteral("mok2.db"))));
    for (; !q.eof(); q.next())
        stored << QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                      .arg(q.value(0).toString().trimmed(), q.value(1).toString(), q.value(2).toString(),
                           q.value(3).toString(), QString::number(q.real(4), 'f', 2),
                           QString::number(q.real(5), 'f', 2), QString::number(q.real(6), 'f', 2));
    EXPECT_EQ(stored, (QStringList{"6130|3|5|0|70.00|70.00|70.00", "6120|4||1|30.00|30.00|30.00"}));
    EXPECT_EQ(ledger(), (QStringList{"1|2440|3|70.00", "1|2440|4|30.00", "2|2710|3|70.00", "2|2710|4|30.00"}));
    EXPECT_FALSE(newest());
}

TEST_F(AdvanceDistributionWindow, TheThreeOutputButtons) {
    add("AvansAp2.db", {{"Nr", 1}, {"IslKodas", "1"}, {"Data", "2024.03.20"}, {"Tekstas", "Kelionė"},
                        {"Suma", 25.5}, {"Bsask", "6110"}});
    core::companySettings().XLS_AUTOSAVE = 1;
    printforms::installPrintingWindows();
    TfAvansoApyskaita *w = openReport();
    ASSERT_TRUE(w);
    grab(w, "TfAvansoApyskaita_isvedimas.png");

    // "Spausdinti" from the toolbar: without a printer a PDF in the work folder.
    toolbar->action(core::ActionSpausdinti)->trigger();
    QApplication::processEvents();
    const QStringList pdfs = QDir(work_.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files);
    EXPECT_EQ(pdfs.size(), 1) << prompter.texts().join(u'\n').toStdString();

    // The printed forms: the chooser gets type 84 with the report as source.
    QList<int> types;
    std::unique_ptr<printforms::Container> container;
    printforms::PrintingWindows p;
    p.showFormList = [&](int type, int copies, const printforms::PrintSource *source) {
        types << type;
        container = printforms::CreateContainer(type);
        ASSERT_TRUE(container);
        container->prepare(copies, source);
    };
    printforms::SetPrintingWindows(p);
    QTest::mouseClick(w->SpeedButton2, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(types, QList<int>{84});
    ASSERT_TRUE(container);
    EXPECT_EQ(container->slot(1), "A-1");
    EXPECT_EQ(container->slot(40), "12");
    EXPECT_EQ(container->slot(41), "Jonaitis Jonas");
    EXPECT_EQ(container->slot(48), "25.50");

    // "Excel": saved in the data folder as AvansAp + today.
    QTest::mouseClick(w->sbXLS, Qt::LeftButton);
    QApplication::processEvents();
    const QString file = QDir(dataFolder()).filePath(QStringLiteral("AvansAp240331.xlsx"));
    ASSERT_TRUE(QFileInfo::exists(file)) << prompter.texts().join(u'\n').toStdString();
    const testsupport::XlsxFile f(file);
    ASSERT_TRUE(f.ok());
    EXPECT_EQ(f.sheet(0).name, "AvansoAp");
    EXPECT_EQ(f.sheet(0).cell("D3").text, "Avanso apyskaita Nr.A-1  2024 m. kovo 31 d.");
    EXPECT_EQ(f.sheet(0).cell("D7").text, "Kelionė");
    core::companySettings().XLS_AUTOSAVE = 0;
}

}  // namespace
