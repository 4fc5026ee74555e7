// The client periodic summary as a person asks for it: the query window
// typed into, Enter in the department edit opening the summary; the sales
// invoice's request opening one buyer's summary on its last row.
#include "debts/debts_fixture.h"

#include "core/clock.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "debts/open_requests.h"
#include "debts/ui/balance_totals_window.h"
#include "debts/ui/services_debts_window.h"
#include "debts/ui/summary_windows.h"
#include "platform/db/date_text.h"
#include "printforms/registry.h"
#include "debts/acts/act_container.h"
#include "debts/ui/act_forming_window.h"
#include "support/filter_buttons.h"
#include <QTableWidget>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using debts::TfKlientoSkola;
using debts::TfSkolaUzklausa;

class SummaryWindowsTest : public debtstest::DebtsFixture {
protected:
    void SetUp() override {
        DebtsFixture::SetUp();
        scoped_ = std::make_unique<core::ScopedPrompter>(&prompter);
        core::registerStandardFormNames();
        core::FormRegistry::instance().clearFactories();
        debts::registerSummaryWindows(core::FormRegistry::instance());
        debts::registerBalanceTotalsWindow(core::FormRegistry::instance());
        debts::registerServicesDebtsWindow(core::FormRegistry::instance());
        area = std::make_unique<QMdiArea>();
        area->resize(1000, 760);
        area->show();
        sale(1, "2024.01.10", 121, "2410");
        sale(2, "2024.02.10", 242, "2410");
        saleLine(2, "2410", 1, 242);
        saleLine(2, "5000", 2, 200);
        saleLine(2, "4492", 2, 42);
        receipt(7, "2024.02.05", 1, "2024.01.10", 121, "2410");
    }
    void TearDown() override {
        area.reset();
        core::FormRegistry::instance().clearFactories();
        core::session().CurrentModuleName = QStringLiteral("Didžioji knyga");
        scoped_.reset();
        DebtsFixture::TearDown();
    }
    // The summary's parameters for February 2024.
    debts::DebtSummaryParams february() const {
        debts::DebtSummaryParams p;
        p.dataFolder = dataFolder();
        p.workFolder = workFolder();
        p.periodText = QStringLiteral("2024.02.01-2024.02.29");
        p.periodFrom = QStringLiteral("2024.02.01");
        p.periodTo = QStringLiteral("2024.02.29");
        return p;
    }
    // The summary of February 2024 with buyer 150, whose openings cancel
    // out, and its act forming window ("Skolų suderinimo aktai") with form 1
    // of the settlement act, a child of the frame as the program opens it.
    debts::TfSuderAktFormav *openActForming(std::unique_ptr<TfKlientoSkola> &report) {
        client(150, QStringLiteral("UAB Lygus"));
        sale(5, "2024.01.05", 10, "2410", 150);
        sale(6, "2024.01.06", 10, "2410", 150, {{"MTerm", "G"}});  // a return term: -10
        printforms::RegisterContainer(debts::kSettlementActDocumentType,
                                      [] { return std::make_unique<debts::TSudContainer>(); });
        add("dokum1.db", {{"Tipas", debts::kSettlementActDocumentType}, {"Ataskaita", 1}, {"Pavadinimas", "Aktas"}});
        report = std::make_unique<TfKlientoSkola>(february());
        report->show();
        QTest::mouseClick(report->SpeedButton2, Qt::LeftButton);
        debts::TfSuderAktFormav *w = nullptr;
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->objectName() == QLatin1String("TfSuderAktFormav") && top->isVisible())
                w = dynamic_cast<debts::TfSuderAktFormav *>(top);
        if (!w) return nullptr;
        area->addSubWindow(w)->show();
        QApplication::processEvents();
        return w;
    }
    TfSkolaUzklausa *openQuery() {
        auto *w = dynamic_cast<TfSkolaUzklausa *>(
            core::FormRegistry::instance().open(core::OpenRequest(QString::fromLatin1(debts::kSummaryQueryClass)), area.get()));
        EXPECT_NE(w, nullptr);
        if (w) w->reportShown = [this](QWidget *report) { reports.push_back(report); };
        return w;
    }
    static void typeInto(QLineEdit *edit, const QString &text, Qt::Key end = Qt::Key_Tab) {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, end);
        QCoreApplication::processEvents();
    }
    static QStringList column(QTableView *grid, int c) {
        QStringList out;
        for (int r = 0; r < grid->model()->rowCount(); ++r) out << grid->model()->index(r, c).data().toString();
        return out;
    }

    core::ScriptedPrompter prompter;
    std::unique_ptr<core::ScopedPrompter> scoped_;
    std::unique_ptr<QMdiArea> area;
    std::vector<QWidget *> reports;
};

TEST_F(SummaryWindowsTest, TheQueryWindowOpensTheSummaryOnEnterInTheDepartmentEdit) {
    core::session().CurrentModuleName = QStringLiteral("Pardavimai");
    TfSkolaUzklausa *w = openQuery();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->PirkPardBox->text(), " Rodyti ir pirkimus");
    typeInto(w->Edit1, QStringLiteral("2024.02.01-2024.02.29"));
    typeInto(w->Edit2, QStringLiteral("101"));
    typeInto(w->Edit5, QString(), Qt::Key_Return);
    ASSERT_EQ(reports.size(), 1u);
    std::unique_ptr<QWidget> owned(reports[0]);
    auto *report = dynamic_cast<TfKlientoSkola *>(reports[0]);
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->windowTitle(), "Periodinė pirkėjų suvestinė");
    QTableView *grid = report->grid();
    const QStringList texts = column(grid, 0);
    ASSERT_EQ(texts.size(), 13);
    EXPECT_EQ(texts[0], "101    UAB Pirkėjas");
    EXPECT_EQ(texts[2], "    2024.02.05  Pg.7");
    // The client total and the grand total are bold; the "D" line's
    // turnover stands in italics.
    EXPECT_TRUE(grid->model()->index(6, 0).data(Qt::FontRole).value<QFont>().bold());
    EXPECT_TRUE(grid->model()->index(8, 2).data(Qt::FontRole).value<QFont>().bold());
    EXPECT_TRUE(grid->model()->index(5, 4).data(Qt::FontRole).value<QFont>().italic());
    EXPECT_EQ(grid->model()->index(8, 6).data().toString(), "242.00");
    // Net balances: the credit balance columns are hidden.
    EXPECT_TRUE(grid->isColumnHidden(3));
    EXPECT_EQ(report->SpinEdit1->maximum(), 13);
    EXPECT_TRUE(report->Label4->text().startsWith("Iš viso ataskaitoje eilučių:  13"));
    // The euro export is of one account only.
    EXPECT_TRUE(report->SpeedButton4->isHidden());
    // "CSV" writes into the chosen folder and names the file.
    report->folderChooser = [this](const QString &) { return workFolder(); };
    QTest::mouseClick(report->SpeedButton3, Qt::LeftButton);
    EXPECT_TRUE(QFile::exists(workFolder() + QStringLiteral("/KlientoSkola.CSV")));
    EXPECT_TRUE(prompter.texts().join('|').contains(QStringLiteral("KlientoSkola.CSV"))) << prompter.texts().join('|').toStdString();
}

// A sale of stocked goods posts its cost too; the buyer's detail lists the
// revenue and VAT lines and the invoice's own debt line, never the cost of
// sales or the stock it came from. Every column is as wide as its title.
TEST_F(SummaryWindowsTest, TheBuyersDetailLeavesTheCostOfTheSaleOut) {
    core::session().CurrentModuleName = QStringLiteral("Pardavimai");
    // 3 x 9.00 + 1 x 20.00 = 47.00, VAT 9.87, 56.87 owed; cost 27.50.
    sale(3, "2024.02.20", 56.87, "2410");
    saleLine(3, "2410", 1, 56.87, "v");
    saleLine(3, "5000", 2, 47.00);
    saleLine(3, "4492", 2, 9.87, "1");
    saleLine(3, "6000", 1, 27.50, "s");
    saleLine(3, "2040", 2, 27.50, "s");
    TfSkolaUzklausa *w = openQuery();
    ASSERT_NE(w, nullptr);
    typeInto(w->Edit1, QStringLiteral("2024.02.15-2024.02.29"));
    typeInto(w->Edit2, QStringLiteral("101"));
    typeInto(w->Edit5, QString(), Qt::Key_Return);
    ASSERT_EQ(reports.size(), 1u);
    std::unique_ptr<QWidget> owned(reports[0]);
    auto *report = dynamic_cast<TfKlientoSkola *>(reports[0]);
    ASSERT_NE(report, nullptr);
    QTableView *grid = report->grid();
    const QStringList accounts = column(grid, 1);
    EXPECT_FALSE(accounts.contains(QStringLiteral("2040")));
    EXPECT_FALSE(accounts.contains(QStringLiteral("6000")));
    EXPECT_TRUE(accounts.contains(QStringLiteral("5000")));
    EXPECT_TRUE(accounts.contains(QStringLiteral("4492")));
    // The invoice's lines: revenue 47.00 and VAT 9.87, then the debt line's
    // 56.87 (in italics, carrying the invoice) as the buyer's debit.
    QStringList lines;
    for (int r = 0; r < grid->model()->rowCount(); ++r) {
        const QString account = grid->model()->index(r, 1).data().toString();
        const QString debit = grid->model()->index(r, 4).data().toString();
        if (account.isEmpty() || debit.isEmpty() ||
            grid->model()->index(r, 0).data().toString().startsWith(QStringLiteral("  Iš viso")))
            continue;  // the opening of invoice 2, the totals
        lines << account + u'|' + grid->model()->index(r, 4).data().toString() + u'|' +
                     grid->model()->index(r, 5).data().toString();
    }
    EXPECT_EQ(lines, (QStringList{"4492|9.87|", "5000|47.00|", "2410|56.87|"}));
    const QFontMetrics fm = grid->horizontalHeader()->fontMetrics();
    for (int c = 0; c < grid->model()->columnCount(); ++c) {
        if (grid->isColumnHidden(c)) continue;
        const QString title = grid->model()->headerData(c, Qt::Horizontal).toString();
        EXPECT_GE(grid->columnWidth(c), grid->horizontalHeader()->sectionSizeHint(c)) << title.toStdString();
        EXPECT_GT(grid->columnWidth(c), fm.horizontalAdvance(title)) << title.toStdString();
    }
}

TEST_F(SummaryWindowsTest, SidesAndAnEmptyPeriod) {
    core::session().CurrentModuleName = QStringLiteral("Pirkimai");
    TfSkolaUzklausa *w = openQuery();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->PirkPardBox->text(), " Rodyti ir pardavimus");
    EXPECT_EQ(w->property("helpContext").toInt(), 23025);
    w->Edit1->clear();
    const debts::DebtSummaryParams p = w->parameters();
    const QString today = db::dateToText(core::today());
    EXPECT_EQ(p.periodFrom, today);
    EXPECT_EQ(p.periodTo, today);
    EXPECT_FALSE(p.buyers);
    // Services are the buyers' report: suppliers get the summary by accounts.
    w->report[3]->setChecked(true);
    EXPECT_EQ(w->parameters().report, debts::SummaryReport::ByAccounts);
}

// "Pagal paslaugas" of the buyers, chosen by the mouse, Enter: the debts by
// services open with the dialog's parameters; an invoice of two lines is
// left out and message 20 said once. Printed and copied.
TEST_F(SummaryWindowsTest, TheDebtsByServicesOpenFromTheDialog) {
    add("prekes.db", {{"PrKodas", 300}, {"PrPav", "Konsultacija"}});
    add("pard2.db", {{"FaktNr", 1}, {"EilNr", 1}, {"PrKodas", 300}, {"PrSuma", 100}});
    add("pard1.db", {{"FaktNr", 3}, {"FaktD", "2024.02.11"}, {"OData", "2024.02.11"}, {"TpKodas", 101},
                     {"BSask", "2410"}, {"Suma", 20}, {"TPoz", "T"}});
    add("pard2.db", {{"FaktNr", 3}, {"EilNr", 1}, {"PrKodas", 300}, {"PrSuma", 10}});
    add("pard2.db", {{"FaktNr", 3}, {"EilNr", 2}, {"PrKodas", 300}, {"PrSuma", 10}});
    core::session().CurrentModuleName = QStringLiteral("Pardavimai");
    TfSkolaUzklausa *w = openQuery();
    ASSERT_NE(w, nullptr);
    QRadioButton *services = w->report[3];
    QTest::mouseClick(services, Qt::LeftButton, {}, QPoint(8, services->height() / 2));
    ASSERT_TRUE(services->isChecked());
    typeInto(w->Edit1, QStringLiteral("2024.02.01-2024.02.29"));
    typeInto(w->Edit5, QString(), Qt::Key_Return);
    const QList<debts::TVideo1a *> opened = area->findChildren<debts::TVideo1a *>();
    ASSERT_EQ(opened.size(), 1);
    debts::TVideo1a *report = opened[0];
    EXPECT_EQ(report->windowTitle(), "Pirkėjo skolų suvestinė pagal paslaugas");
    EXPECT_EQ(report->Label3->text(), "Pirkėjai: Visi ; ");
    // Invoice 1's one line (100.00, no VAT) before the period, receipt 7 of
    // 121.00 in it; invoice 2 has no line.
    QTableView *grid = report->grid();
    EXPECT_EQ(column(grid, 1),
              QStringList({"UAB Pirkėjas", "", "Konsultacija", "2024.01.10    1", "2024.02.05    7",
                           "IŠ VISO: Konsultacija", "", "IŠ VISO: UAB Pirkėjas", "", "IŠ VISO:"}));
    EXPECT_EQ(column(grid, 5).value(0), "...");
    EXPECT_EQ(column(grid, 5).value(2), "..");
    EXPECT_EQ(grid->model()->index(3, 2).data().toString(), "       100.00");
    EXPECT_EQ(grid->model()->index(9, 5).data().toString(), "     -21.00");
    EXPECT_TRUE(grid->model()->index(0, 1).data(Qt::FontRole).value<QFont>().bold());
    EXPECT_EQ(prompter.texts().count(QStringLiteral("Į ataskaitą bus įtrauktos tik tos faktūros,kuriose yra tik viena paslauga!")), 1)
        << prompter.texts().join('|').toStdString();
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(grid->currentIndex().row(), 1);
    const QString dump = report->PrintReport(workFolder() + QStringLiteral("/services.pdf")).dump();
    EXPECT_TRUE(dump.contains("Prad.likutis")) << dump.toStdString();
    EXPECT_TRUE(dump.contains("IŠ VISO:"));
    const QString book = report->sbXLSClick();
    EXPECT_TRUE(book.contains("SUVP")) << book.toStdString();
    EXPECT_TRUE(QFile::exists(book));
    delete report;
}

TEST_F(SummaryWindowsTest, TheInvoiceRequestOpensOneBuyersSummaryOnItsLastRow) {
    debts::DebtSummaryRequest q;
    q.client = 101;
    q.periodFrom = QStringLiteral("2024.02.01");
    q.periodTo = QStringLiteral("2024.02.10");
    core::OpenRequest r(QString::fromLatin1(debts::kSummaryWindowClass));
    r.carry(q);
    auto *report = dynamic_cast<TfKlientoSkola *>(core::FormRegistry::instance().open(r, area.get()));
    ASSERT_NE(report, nullptr);
    const int rows = report->grid()->model()->rowCount();
    ASSERT_GT(rows, 0);
    EXPECT_EQ(report->grid()->currentIndex().row(), rows - 1);
    EXPECT_EQ(report->summary().params().clientRange, "101");
}

TEST_F(SummaryWindowsTest, ThePrintoutStartsAtTheRowOfSpinEdit1) {
    for (int c = 200; c < 230; ++c) {
        client(c, QStringLiteral("Klientas %1").arg(c));
        sale(1000 + c, "2024.02.15", 10 + c, "2410", c);
    }
    const debts::DebtSummaryParams p = february();
    TfKlientoSkola report(p);
    ASSERT_GT(report.summary().rowCount(), 60);
    report.show();
    report.SpinEdit1->setFocus();
    report.SpinEdit1->selectAll();
    QTest::keyClicks(report.SpinEdit1, QStringLiteral("40"));
    QTest::keyClick(report.SpinEdit1, Qt::Key_Tab);
    EXPECT_EQ(report.SpinEdit1->value(), 40);
    const core::PageDescription d = report.PrintReport(workFolder() + QStringLiteral("/suvestine.pdf"));
    ASSERT_GE(d.pageCount(), 1);
    QStringList texts;
    for (int i = 0; i < d.pageCount(); ++i)
        for (const core::PageItem &item : d.page(i))
            if (item.kind == core::PageItem::Kind::Text) texts << item.text;
    const std::vector<debts::SummaryRow> rows = report.summary().summaryRows(1, report.summary().rowCount());
    EXPECT_TRUE(texts.contains(QStringLiteral("Lapas 1")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Periodinė pirkėjų suvestinė")));
    EXPECT_FALSE(texts.contains(rows[0].Tekstas));  // the first buyer's header stays out
    EXPECT_TRUE(texts.contains(rows[39].Tekstas.isEmpty() ? rows[40].Tekstas : rows[39].Tekstas));
    EXPECT_EQ(texts.last(), "Atsakingas asmuo ____________________________");
}

TEST_F(SummaryWindowsTest, ActFormingListsTheClientsWithABalanceAndPrintsTheTickedOnes) {
    std::unique_ptr<TfKlientoSkola> report;
    debts::TfSuderAktFormav *w = openActForming(report);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Edit2->text(), "2024.02.29");
    // Buyer 101 opens at 121.00; buyer 150's openings cancel out but it is listed.
    ASSERT_EQ(w->clients->rowCount(), 2);
    EXPECT_EQ(w->clients->item(0, 0)->text(), "101");
    EXPECT_EQ(w->clients->item(0, 2)->text(), "121.00");
    EXPECT_EQ(w->clients->item(1, 0)->text(), "150");
    EXPECT_EQ(w->clients->item(1, 2)->text(), "10.00");
    EXPECT_EQ(w->clients->item(1, 3)->text(), "10.00");
    ASSERT_EQ(w->forms->rowCount(), 1);
    std::vector<qint64> printed, previewed;
    w->printAct = [&](int, const debts::SummaryActPrintSource &s) {
        printed.push_back(s.client);
        return true;
    };
    w->previewAct = [&](int, const debts::SummaryActPrintSource &s) { previewed.push_back(s.client); };
    // Buyer 150 unticked: out of the printing, not out of the preview of its row.
    const QRect box = w->clients->visualItemRect(w->clients->item(1, 4));
    QTest::mouseClick(w->clients->viewport(), Qt::LeftButton, {}, QPoint(box.left() + 6, box.center().y()));
    EXPECT_EQ(w->clients->item(1, 4)->checkState(), Qt::Unchecked);
    w->copies->setValue(3);
    EXPECT_EQ(w->PrintActs(), 3);
    EXPECT_EQ(printed, (std::vector<qint64>{101, 101, 101}));
    w->clients->setCurrentCell(1, 0);
    w->clients->setFocus();
    QTest::keyClick(w->clients, Qt::Key_Escape);  // Esc previews
    EXPECT_EQ(previewed, (std::vector<qint64>{150}));
    report.reset();
    QCoreApplication::processEvents();
}

// The client list by keys: Enter steps on as Tab does; "Filtras" leaves
// buyer 150, whose act alone is printed; "Paieška" goes to a buyer.
TEST_F(SummaryWindowsTest, ActFormingFiltersAndSearchesItsClientsAndEnterMovesAsTab) {
    std::unique_ptr<TfKlientoSkola> report;
    debts::TfSuderAktFormav *w = openActForming(report);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->clients->rowCount(), 2);
    std::vector<qint64> printed;
    w->printAct = [&](int, const debts::SummaryActPrintSource &s) {
        printed.push_back(s.client);
        return true;
    };
    // Enter: to the next column, from the last one to the next row.
    w->clients->setFocus();
    w->clients->setCurrentCell(0, 3);
    QTest::keyClick(w->clients, Qt::Key_Return);
    EXPECT_EQ(w->clients->currentColumn(), 4);
    QTest::keyClick(w->clients, Qt::Key_Return);
    EXPECT_EQ(w->clients->currentRow(), 1);
    EXPECT_EQ(w->clients->currentColumn(), 0);

    // "Filtras": buyer 150 only, offered as "Klientas".
    ASSERT_NO_FATAL_FAILURE(testsupport::filterBy(w->FilterButton1, "Klientas", "150"));
    EXPECT_TRUE(w->clients->isRowHidden(0));
    EXPECT_FALSE(w->clients->isRowHidden(1));
    EXPECT_EQ(w->clients->currentRow(), 1);
    EXPECT_EQ(w->PrintActs(), 1);
    EXPECT_EQ(printed, (std::vector<qint64>{150}));
    // A right click shows every buyer again; both acts print.
    QTest::mouseClick(w->FilterButton1, Qt::RightButton);
    QApplication::processEvents();
    EXPECT_FALSE(w->clients->isRowHidden(0));
    printed.clear();
    EXPECT_EQ(w->PrintActs(), 2);
    EXPECT_EQ(printed, (std::vector<qint64>{101, 150}));

    // "Paieška" by the code moves the list to the buyer found.
    w->clients->setCurrentCell(0, 0);
    ASSERT_NO_FATAL_FAILURE(testsupport::findBy(w->FindButton1, "Klientas", "150"));
    EXPECT_EQ(w->clients->currentRow(), 1);
    report.reset();
    QCoreApplication::processEvents();
}

}  // namespace

#include "debts/summary/summary_container.h"
#include "printforms/printing.h"

namespace {

// The picture button offers the forms of type 9 over the summary of the
// window pressed: two summaries open print their own figures.
TEST_F(SummaryWindowsTest, ThePictureButtonPrintsItsOwnSummaryThroughTypeNine) {
    client(102, QStringLiteral("UAB Antras"));
    sale(3, "2024.01.20", 50, "2410", 102);
    auto summaryOf = [&](const QString &clients) {
        debts::DebtSummaryParams p = february();
        p.clientRange = clients;
        p.report = debts::SummaryReport::ByDocuments;
        auto *w = new TfKlientoSkola(p);
        w->show();
        return std::unique_ptr<TfKlientoSkola>(w);
    };
    auto first = summaryOf(QStringLiteral("101"));
    auto second = summaryOf(QStringLiteral("102"));
    std::vector<std::pair<int, QString>> shown;  // type, slot 33
    printforms::PrintingWindows fake;
    fake.showFormList = [&](int type, int copies, const printforms::PrintSource *source) {
        EXPECT_EQ(copies, 1);
        debts::TKlientSkolContainer c;
        c.prepare(1, source);
        shown.emplace_back(type, c.slot(33));
    };
    printforms::SetPrintingWindows(fake);
    QTest::mouseClick(second->SpeedButton1, Qt::LeftButton);
    QTest::mouseClick(first->SpeedButton1, Qt::LeftButton);
    printforms::SetPrintingWindows({});
    // 101 opens the period at 121.00 (paid in February), 102 at 50.00.
    EXPECT_EQ(shown, (std::vector<std::pair<int, QString>>{{9, "50.00"}, {9, "121.00"}}));
}

// "Likutis bendra suma" chosen by the mouse, the period and client typed,
// Enter: the balance totals open with the dialog's parameters, one line per
// document of the period and the client's totals; printed and copied.
TEST_F(SummaryWindowsTest, TheBalanceTotalsOpenFromTheDialog) {
    core::session().CurrentModuleName = QStringLiteral("Pardavimai");
    TfSkolaUzklausa *w = openQuery();
    ASSERT_NE(w, nullptr);
    QRadioButton *totals = w->report[4];
    QTest::mouseClick(totals, Qt::LeftButton, {}, QPoint(8, totals->height() / 2));
    ASSERT_TRUE(totals->isChecked());
    typeInto(w->Edit1, QStringLiteral("2024.02.01-2024.02.29"));
    typeInto(w->Edit2, QStringLiteral("101"));
    typeInto(w->Edit5, QString(), Qt::Key_Return);
    const QList<debts::TfKlientoSkola2 *> opened = area->findChildren<debts::TfKlientoSkola2 *>();
    ASSERT_EQ(opened.size(), 1);
    debts::TfKlientoSkola2 *report = opened[0];
    EXPECT_EQ(report->windowTitle(), "Periodinė pirkėjų suvestinė");
    EXPECT_EQ(report->Label2->text(), "Ataskaitinis laikotarpis :  2024.02.01-2024.02.29");
    EXPECT_EQ(report->Label3->text(), "Pirkėjai: 101");
    QTableView *grid = report->grid();
    EXPECT_EQ(column(grid, 1), QStringList({"UAB Pirkėjas", "    2024.02.10  Pa.2 - ", "    2024.02.05  Pg.7 - ",
                                            "     Iš viso:101", "", ""}));
    EXPECT_EQ(column(grid, 3), QStringList({"", "242.00", "", "242.00", "", "242.00"}));
    EXPECT_EQ(column(grid, 5), QStringList({"", "", "", "242.00", "", "242.00"}));
    EXPECT_EQ(grid->model()->headerData(2, Qt::Horizontal).toString(), "Prad.likutis");
    // The grid takes the arrows; the toolbar's "Spausdinti" prints.
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(grid->currentIndex().row(), 1);
    const QString dump = report->PrintReport(workFolder() + QStringLiteral("/totals.pdf")).dump();
    for (const char *expected : {"A p y v a r t a", "Pradinis likutis", "     Iš viso:101", "Atsakingas asmuo"})
        EXPECT_TRUE(dump.contains(QString::fromUtf8(expected))) << expected << dump.toStdString();
    const QString book = report->sbXLSClick();
    EXPECT_TRUE(QFile::exists(book)) << book.toStdString();
    delete report;
}

}  // namespace
