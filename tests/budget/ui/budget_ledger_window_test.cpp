// The budget institution's general ledger as a person runs it: the ledger
// report parameter window for "Biudžet.įmonių Didžioji knyga" typed into
// (period, Enter through the edits, "Apyvartos be vidinių judėjimų" ticked
// by mouse, Enter on the last edit), the client account split into debtors
// and creditors by its summary, the ordinary account netted; then the text
// printout, the workbook cell by cell and the print container's rows.
#include "budget/reports/budget_ledger_outputs.h"
#include "budget/ui/budget_ledger_window.h"
#include "budget/ui/budget_module.h"

#include "core/prompter.h"
#include "core/ui/form_registry.h"
#include "core/ui/progress_window.h"
#include "core/ui/text_list_printer.h"
#include "ledger/reports/book_fixture.h"
#include "ledger/reports/report_params.h"
#include "debts/summary/debt_summary.h"
#include "platform/db/query.h"
#include "ledger/ui/reports/report_params_window.h"
#include "platform/process/launcher.h"
#include "printforms/registry.h"
#include "support/table_rows.h"
#include "support/text_list_dump.h"
#include "support/xlsx_reader.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Fixture for the ledger tests, built on LedgerBook. SetUp leaves only the budget module's windows
// in the registry and empties the client tables. book() then posts one month that every test here
// starts from. Messages raised by the program go to prompter_, where a test can read them.
class BudgetLedgerWindow : public reportbook::LedgerBook {
protected:
    void SetUp() override {
        LedgerBook::SetUp();
        // The registry is one object for the whole process, so factories left by another test are
        // dropped before the budget windows go in.
        core::FormRegistry::instance().clearFactories();
        budget::BudgetModule().registerWindows(core::FormRegistry::instance());
        // Sales, purchases, clients and payment terms start empty, so the figures expected below
        // come from nothing but the rows added here and in book().
        for (const char *t : {"Pirktiek.db", "pard1.db", "pirknyg1.db", "Mter.db"})
            db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
        // The invoices in book() refer to this row through MTerm "30".
        add("Mter.db", {{"Kodas", "30"}, {"Tipas", "N"}, {"Dienos", 30}});
        add("Pirktiek.db", {{"Tpkodas", 101}, {"TPav", "UAB Pirkėjas"}, {"Poztp", 1}});
        add("Pirktiek.db", {{"Tpkodas", 102}, {"TPav", "UAB Tiekėjas"}, {"Poztp", 2}});
    }
    void TearDown() override {
        // Window factories and print registrations outlive a single test, so both are cleared here
        // before the base takes its own state down.
        core::FormRegistry::instance().clearFactories();
        printforms::ClearRegistrations();
        LedgerBook::TearDown();
    }
    void add(const char *table, const testsupport::FieldValues &values) {
        testsupport::InsertRow(dataFolder(), QString::fromLatin1(table), values);
    }
    // January 2024: the client account 2410, buyer 101 owing 1000.00 for a
    // sale and supplier 102 owed 300.00 for a purchase; the ordinary account
    // 6000 with 1000.00 debit and 300.00 credit; an internal movement of
    // 50.00 from 6010 to 6000; all of department 5.
    void book() {
        // Only the client account gets a third argument. It is the one reported with debtors and
        // creditors side by side, while 6000 and 6010 are netted.
        account("2410", "Pirkėjai", 6);
        account("6000", "Sąnaudos");
        account("6010", "Atsargos");
        // The two tuples must deduce to the same type or the loop won't compile, hence 1000.0 and
        // 300.0 rather than plain integers.
        for (const auto &[table, number, date, amount, client] :
             {std::tuple{"pard1.db", 1, "2024.01.10", 1000.0, 101}, std::tuple{"pirknyg1.db", 2, "2024.01.12", 300.0, 102}}) {
            testsupport::FieldValues v{{"FaktNr", number}, {"FaktD", date},    {"OData", date},
                                       {"TpKodas", client}, {"BSask", "2410"}, {"Suma", amount},
                                       {"TPoz", "T"},       {"MTerm", "30"}};
            // The purchase row carries one field more than the sale. The names are compared as
            // QLatin1String because == on two char pointers would compare addresses, not text.
            if (QLatin1String(table) == QLatin1String("pirknyg1.db")) v += testsupport::FieldValues{{"TFaktNr", "T2"}};
            add(table, v);
        }
        // Each line is account, side, amount and department, where side 1 is debit and 2 is
        // credit. Neither this operation nor the next has a line for 2410, whose figures come from
        // the invoices above.
        operation(1, 1, "2024.01.10", {{"6000", 1, 1000, "5"}});
        operation(1, 2, "2024.01.20", {{"6000", 2, 300, "5"}});
        // The first argument, 9 instead of 1, sets the internal movement apart from the ordinary
        // operations. With the box ticked these 50.00 drop out of both accounts; without it they
        // count.
        operation(9, 1, "2024.01.15", {{"6000", 1, 50, "5"}, {"6010", 2, 50, "5"}});
        turnoversAgree();
    }
    // Joins the display texts of one row with bars so a whole row is compared at once. Empty cells
    // keep their bars: eight empty columns read as seven bars in a row.
    static QString cells(const QAbstractItemModel *m, int row) {
        QStringList out;
        for (int c = 0; c < m->columnCount(); ++c) out << m->index(row, c).data().toString();
        return out.join(u'|');
    }
    // Declared before scoped_, which takes its address; members are destroyed in reverse order, so
    // the scope ends while the prompter still exists.
    core::ScriptedPrompter prompter_;
    core::ScopedPrompter scoped_{&prompter_};
};

// 2410 from its summary: nothing at the start, 1000.00 / 300.00 turnovers,
// 1000.00 owed by debtors and 300.00 to creditors at the end, side by side.
// 6000 without the internal movement: 1000.00 / 300.00, closing 700.00 on
// the debit side only; 6010 has nothing left (no row). Totals 0.00, 0.00,
// 2000.00, 600.00, 1700.00, 300.00.
TEST_F(BudgetLedgerWindow, TypedIntoTheParameterWindowRunAndHandedOn) {
    book();
    ledger::TApForma form(QString::fromUtf8(ledger::kBudgetLedgerReport), nullptr);
    std::unique_ptr<QWidget> shown;
    // Stands in for the program's own way of opening a report. The window is made without a parent
    // and kept in shown, while the form gets only the plain pointer.
    form.openReportWindow = [&](const core::OpenRequest &r) {
        shown.reset(core::FormRegistry::instance().create(r, nullptr));
        return shown.get();
    };
    form.show();
    form.activateWindow();
    // hasFocus() is true only inside the active window, so the focus checks below would fail
    // without this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    // Which boxes the window offers is checked for this report's name. isVisible() needs the form
    // to be on screen already.
    EXPECT_TRUE(form.CheckBox5->isVisible());
    EXPECT_TRUE(form.CheckBox6->isVisible());
    EXPECT_FALSE(form.CheckBox4->isVisible());
    form.Edit1->setFocus();
    QTest::keyClicks(form.Edit1, "2024.01.01-2024.01.31");
    QTest::keyClick(form.Edit1, Qt::Key_Return);
    // Enter doesn't follow the numbers of the edits: the path is Edit1, Edit3, Edit2, Edit5,
    // Edit4.
    EXPECT_TRUE(form.Edit3->hasFocus()) << "Enter moves to the department";
    QTest::keyClick(form.Edit3, Qt::Key_Return);
    EXPECT_TRUE(form.Edit2->hasFocus());
    // A check box reacts only over its indicator and label, so the click lands 5 pixels from the
    // left edge instead of in the middle of a possibly wider widget.
    QTest::mouseClick(form.CheckBox6, Qt::LeftButton, {}, QPoint(5, form.CheckBox6->height() / 2));
    EXPECT_TRUE(form.CheckBox6->isChecked());
    // The click may have taken the focus to the box, so the Enter chain is picked up again where
    // it stopped.
    form.Edit2->setFocus();
    QTest::keyClick(form.Edit2, Qt::Key_Return);
    EXPECT_TRUE(form.Edit5->hasFocus());
    QTest::keyClick(form.Edit5, Qt::Key_Return);
    EXPECT_TRUE(form.Edit4->hasFocus());
    QTest::keyClick(form.Edit4, Qt::Key_Return);  // Enter in the last edit runs the report

    auto *report = qobject_cast<budget::TfDKnygaBiudzet *>(shown.get());
    // The cast yields null both when no window was opened and when one of another type was, so
    // this one check covers either case.
    ASSERT_NE(report, nullptr);
    report->show();
    EXPECT_EQ(report->windowTitle(), "Didžioji knyga");
    EXPECT_EQ(report->Label1->text(), "UAB Bandymas - 123456789");
    EXPECT_EQ(report->Label2->text(), "Ataskaitinis laikotarpis :  2024.01.01-2024.01.31");
    EXPECT_EQ(report->Label3->text(), "Visos sąskaitos");
    // Empty because no single department was typed; the next test covers the other case.
    EXPECT_EQ(report->Label4->text(), "");
    const QAbstractItemModel *m = report->DBGrid1->model();
    // Two accounts, an empty row and the totals.
    ASSERT_EQ(m->rowCount(), 4);
    EXPECT_EQ(m->headerData(2, Qt::Horizontal).toString(), "Lik.debetas");
    EXPECT_EQ(m->headerData(7, Qt::Horizontal).toString(), "Lik.kreditas");
    EXPECT_EQ(cells(m, 0), "2410|Pirkėjai|0.00|0.00|1000.00|300.00|1000.00|300.00");
    EXPECT_EQ(cells(m, 1), "6000|Sąnaudos|0.00|0.00|1000.00|300.00|700.00|0.00");
    EXPECT_EQ(cells(m, 2), "|||||||");
    // Each total is the sum of its own column and isn't netted: 1000 + 1000 = 2000, 300 + 300 =
    // 600, 1000 + 700 = 1700, 300 + 0 = 300.
    EXPECT_EQ(cells(m, 3), "||0.00|0.00|2000.00|600.00|1700.00|300.00");
    // Saves a picture only when the variable names a folder; the outcome of the save isn't
    // checked.
    if (!qEnvironmentVariableIsEmpty("TARVEL_SHOTS"))
        report->grab().save(qEnvironmentVariable("TARVEL_SHOTS") + QStringLiteral("/TfDKnygaBiudzet.png"));

    // The text printout: the head on page 1, a row a line from line 10.
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("dk.pdf"));
    core::TextListPrinter out(printer);
    EXPECT_EQ(budget::printBudgetLedger(out, report->report(), QDate(2009, 2, 3)), 4);
    const QString page = testsupport::textListDump(out);
    for (const char *expected :
         {"text 0 line 0 \"UAB Bandymas - 123456789\"", "text 185 line 0 \"Lapas 1\"",
          "text 75 line 2 \"Didžioji knyga\"", "text 0 line 4 \"Visos sąskaitos\"",
          "text 0 line 5 \"Ataskaitinis laikotarpis :  2024.01.01-2024.01.31\"", "text 0 line 6 \"2009.02.03\"",
          "frame 0 line 7 width 200 lines 2", "text 82 line 8 \"Pr.likutisD\"", "text 182 line 8 \"G.likutisK\"",
          "text 0 line 10 \"2410\"", "text 20 line 10 \"Pirkėjai\"", "text 120 line 10 \"    1000.00\"",
          "text 180 line 10 \"      300.00\"", "text 160 line 11 \"      700.00\"", "text 180 line 11 \"          0.00\"",
          "text 80 line 12 \"          0.00\"", "text 140 line 13 \"      600.00\"",
          "\"Buhalterė  _________________________\""})
        EXPECT_TRUE(page.contains(QString::fromUtf8(expected))) << expected << "\n" << page.toStdString();

    // The workbook "DKBiudzet": heads, titles in row 7, the rows from row 8,
    // amounts as numbers, the empty row's amounts left empty.
    process::RecordingLauncher launcher;
    // In place before the export, so that what the click launches goes to the recorder.
    process::ScopedLauncher scopedLauncher(&launcher);
    // The click returns the path of the workbook it wrote, which is then read back from disk.
    const QString book = report->sbXLSClick();
    testsupport::XlsxFile x(book);
    ASSERT_TRUE(x.ok()) << x.error().toStdString();
    EXPECT_TRUE(QFileInfo(book).fileName().startsWith(QStringLiteral("DKBiudzet")));
    const testsupport::XlsxSheet &s = x.sheet(0);
    EXPECT_EQ(s.cell("A1").text, "UAB Bandymas - 123456789");
    EXPECT_EQ(s.cell("C2").text, "Didžioji knyga");
    EXPECT_EQ(s.cell("A3").text, "Visos sąskaitos");
    EXPECT_EQ(s.cell("A4").text, "Ataskaitinis laikotarpis :  2024.01.01-2024.01.31");
    EXPECT_EQ(s.cell("A6").text, "2009.02.03");
    EXPECT_EQ(s.cell("A7").text, "Sąskaita");
    EXPECT_EQ(s.cell("H7").text, "Lik.kreditas");
    // Grid row r is sheet row r + 8 and columns 0 to 7 are A to H. G9 is therefore the closing
    // debit of 6000, row 10 the empty row and row 11 the totals.
    EXPECT_EQ(s.cell("A8").text, "2410");
    EXPECT_EQ(s.cell("B8").text, "Pirkėjai");
    EXPECT_EQ(s.cell("G8").number, 1000);
    EXPECT_EQ(s.cell("H8").number, 300);
    EXPECT_EQ(s.cell("G9").number, 700);
    EXPECT_EQ(s.cell("C10").text, "");
    EXPECT_EQ(s.cell("E11").number, 2000);
    EXPECT_EQ(s.cell("F11").number, 600);
    EXPECT_EQ(s.cell("G11").number, 1700);
    EXPECT_EQ(s.cell("H11").number, 300);
    // The cell holds the number 1000; the two decimals come from its format alone.
    EXPECT_EQ(x.format(0, "G8").numberFormat, "0.00");
    EXPECT_TRUE(x.format(0, "H7").bold);

    // The print container of type 69 over this window's rows.
    std::unique_ptr<printforms::Container> c = printforms::CreateContainer(budget::kBudgetLedgerDocumentType);
    ASSERT_TRUE(c);
    // The container gets a pointer to the report held by the window, so the window has to stay
    // alive while the container is prepared.
    c->prepare(1, &report->report());
    EXPECT_EQ(c->slot(60), "Didžioji knyga");
    EXPECT_EQ(c->slot(61), "Ataskaitinis laikotarpis :  2024.01.01-2024.01.31");
    EXPECT_EQ(c->slot(62), "Visos sąskaitos");
    // The department's slot, empty for the same reason as Label4.
    EXPECT_EQ(c->slot(63), "");
    ASSERT_EQ(c->rows().count(), 4);
    const auto pairs = [&](int row) {
        QStringList out;
        for (const auto &[slot, value] : c->rows().at(row).pairs()) out << QStringLiteral("%1=%2").arg(slot).arg(value);
        return out;
    };
    // Slots 70 to 76 follow grid columns 0 to 6, but the closing credit is in slot 69 and comes
    // last. The lists are compared in order, so a changed sequence fails as well.
    EXPECT_EQ(pairs(1), (QStringList{"0=", "70=6000", "71=Sąnaudos", "72=0.00", "73=0.00", "74=1000.00", "75=300.00",
                                     "76=700.00", "69=0.00"}));
    EXPECT_EQ(pairs(3), (QStringList{"0=", "70=", "71=", "72=0.00", "73=0.00", "74=2000.00", "75=600.00",
                                     "76=1700.00", "69=300.00"}));
}

// Ticked nothing, the internal movement counts: 6000 turns over 1050.00 on
// the debit side (closing 750.00) and 6010 shows 50.00 credit. A single
// department typed is named in Label4 and in the container's slot 63.
TEST_F(BudgetLedgerWindow, MovementsCountedWithoutTheBoxAndOneDepartmentNamed) {
    book();
    // Gives department 5 a name, which Label4 is expected to show after the number.
    department(5, "Centras");
    ledger::LedgerReportParams p;
    // The parameters are filled in directly, without the parameter window. The indexes of Edit
    // match its edits: 1 the period, 2 the accounts, 3 the department.
    p.caption = QString::fromUtf8(ledger::kBudgetLedgerReport);
    p.dataFolder = dataFolder();
    p.DateFrom = QStringLiteral("2024.01.01");
    p.DateTo = QStringLiteral("2024.01.31");
    p.Edit[1] = QStringLiteral("2024.01.01-2024.01.31");
    p.Edit[2] = QStringLiteral("6000-6010");
    p.Edit[3] = QStringLiteral("5");
    // Called once the fields are set and before p is copied into the payload, since later changes
    // to p wouldn't reach the request.
    ledger::completeReportParams(&p);
    core::OpenRequest request(QStringLiteral("TfDKnygaBiudzet"));
    ledger::LedgerReportRequest payload;
    payload.params = p;
    request.carry(payload);
    std::unique_ptr<QWidget> w(core::FormRegistry::instance().create(request, nullptr));
    auto *report = qobject_cast<budget::TfDKnygaBiudzet *>(w.get());
    ASSERT_NE(report, nullptr);
    // The range leaves out 2410, so the grid starts with 6000.
    EXPECT_EQ(report->Label3->text(), "Sąskaitos : 6000-6010");
    EXPECT_EQ(report->Label4->text(), "Padalinys: 5  Centras");
    const QAbstractItemModel *m = report->DBGrid1->model();
    ASSERT_EQ(m->rowCount(), 4);
    // 1000 + 50 = 1050 on the debit side, and 1050 - 300 = 750 at the end.
    EXPECT_EQ(cells(m, 0), "6000|Sąnaudos|0.00|0.00|1050.00|300.00|750.00|0.00");
    EXPECT_EQ(cells(m, 1), "6010|Atsargos|0.00|0.00|0.00|50.00|0.00|50.00");
    // Netting is done per account and not in the totals: turnovers 300 + 50 = 350 on credit,
    // closing 750 and 50 kept apart.
    EXPECT_EQ(cells(m, 3), "||0.00|0.00|1050.00|350.00|750.00|50.00");
    std::unique_ptr<printforms::Container> c = printforms::CreateContainer(budget::kBudgetLedgerDocumentType);
    c->prepare(1, &report->report());
    EXPECT_EQ(c->slot(63), "Padalinys: 5  Centras");
}

// "Nutraukti" while the client account's summary runs: its message, no
// window, and the settlement figures stored for the period left as they
// were (nothing shown as zero).
TEST_F(BudgetLedgerWindow, ACancelledSummaryOpensNothingAndKeepsTheStoredFigures) {
    book();
    // Six different figures are stored beforehand, so that a rewrite by the cancelled run would
    // show in the sum at the end.
    debts::WriteDebtAccountBalances(dataFolder(), "2410", "2024.01.01", "2024.01.31", {1, 2, 3, 4, 5, 6});
    ledger::TApForma form(QString::fromUtf8(ledger::kBudgetLedgerReport), nullptr);
    int opened = 0;
    std::unique_ptr<QWidget> shown;
    form.openReportWindow = [&](const core::OpenRequest &r) {
        ++opened;
        shown.reset(core::FormRegistry::instance().create(r, nullptr));
        return shown.get();
    };
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    form.Edit1->setFocus();
    QTest::keyClicks(form.Edit1, "2024.01.01-2024.01.31");
    QTest::keyClick(form.Edit1, Qt::Key_Return);
    // Queued before recordOk(), which doesn't return until the run is over. The click fires when
    // events are processed during the summary; if no progress window is up by then, it does
    // nothing.
    QTimer::singleShot(0, [] {
        if (core::TfrmProcess *w = core::progressWindow()) QTest::mouseClick(w->SpeedButton1, Qt::LeftButton);
    });
    form.recordOk();  // "Gerai"
    // The opener was called once, yet the registry gave back no window: the cancelled run ends in
    // a null result, which the form has to accept.
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(shown.get(), nullptr);
    EXPECT_EQ(core::progressWindow(), nullptr);
    EXPECT_TRUE(prompter_.texts().contains(
        QStringLiteral("Skolų suvestinė nutraukta: skolų sąskaitų likučiai nepakeisti.")))
        << prompter_.texts().join(" | ").toStdString();
    // With no window to look at, the stored figures are read straight from the table.
    db::Query q(dataFolder());
    q.exec(QStringLiteral("SELECT count(*), sum(DebLikutis) FROM %1")
               .arg(db::Folder::sqlName(dataFolder(), QStringLiteral("DKSkoluSask.db"))));
    // The six figures take up two rows, with 1 and 5 as their DebLikutis. Rows overwritten with
    // zeros would keep the count but bring the sum down to 0.
    EXPECT_EQ(q.value(0).toInt(), 2);
    EXPECT_DOUBLE_EQ(q.value(1).toDouble(), 1 + 5);
}

}  // namespace
