// The stock balance and stock movement windows as a person uses them: the
// query windows by keys, the report windows with their grids, totals,
// workbooks and CSV file read back cell by cell, and the print containers
// of types 51 and 50 as page descriptions.
#include "stock/reports/report_fixture.h"

#include "core/error_messages.h"
#include "core/messages.h"
#include "core/page_description.h"
#include "core/text_helpers.h"
#include "core/ui/form_registry.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/text/cp1257.h"
#include "printforms/registry.h"
#include "printforms/ui/print_job.h"
#include "stock/reports/balance_report_model.h"
#include "stock/reports/movement_report_model.h"
#include "stock/reports/report_containers.h"
#include "stock/ui/reports/balance_windows.h"
#include "stock/ui/reports/movement_windows.h"
#include "stock/ui/stock_module.h"
#include "support/golden.h"
#include "support/printing_windows.h"
#include "support/text_form.h"
#include "support/xlsx_reader.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QtTest/QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using namespace printforms;

// Key clicks and focusWidget() checks need an active window, so the helper waits until the window
// system has activated it. The ASSERT leaves only this helper on a timeout: the failure is
// recorded, but the calling test goes on. That form of assertion is also why the return type is
// void.
void showActive(QWidget &w) {
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
}

// Expected amounts are built with core::PadNumberLeft, so the literals stay readable. The width
// belongs to the window under test: 10 characters in the balance window, 11 in the movement
// window. A change of column width there has to be followed here.
QString pad(const char *text, int width) { return core::PadNumberLeft(QString::fromUtf8(text), width); }

// Adds to the base fixture what the windows need: company texts, the stock module's registrations
// and sale prices for goods item 10. The company settings, the exception handler and the
// registries are global, so whatever a test changes there stays visible outside its own body.
class StockReportWindows : public reporttest::ReportCompany {
protected:
    // The base SetUp runs first because the UPDATE at the end needs dataFolder() and its goods
    // table. The print registrations are emptied before the module registers, so a test starts
    // from what this module puts there.
    void SetUp() override {
        ReportCompany::SetUp();
        // The name and the code come back joined as "UAB Bandymas - 123" in cell A2 of the balance
        // workbook and in the first CSV line, while print slot 2 holds the name alone.
        core::companySettings().company.IMPAV = QStringLiteral("UAB Bandymas");
        core::companySettings().company.Imkod = QStringLiteral("123");
        core::setTranslatedExceptionHandler(true);
        printforms::ClearRegistrations();
        // The module object is gone when SetUp returns, yet the tests open windows through the
        // registry afterwards. What it registers must therefore not refer back to this object.
        stock::StockModule module;
        module.registerWindows(core::FormRegistry::instance());
        // Gives item 10 two sale prices, 3.00 and 3.63, which is 3.00 x 1.21. Both are needed: the
        // sale-price workbook multiplies by 3.63, and print slots 129 and 130 use one price each.
        // The Paieska text is expected in cell H7. Other goods keep the fixture's values.
        db::Query(dataFolder()).exec(
            QStringLiteral("UPDATE %1 SET RKaina = 3.00, KainaSuPVM = 3.63, Paieska = 'VARZTAS' WHERE PrKodas = 10")
                .arg(db::Folder::sqlName(dataFolder(), QStringLiteral("prekes.db"))));
    }
    // The handler is a global switch turned on in SetUp; it is turned off again before the base
    // fixture is taken down, so it does not stay on for tests of other fixtures.
    void TearDown() override {
        core::setTranslatedExceptionHandler(false);
        ReportCompany::TearDown();
    }
    // The container of the type over the report, laid out on a stored form
    // and recorded at a printer's resolution.
    QString pages(int type, const printforms::PrintSource *source) {
        // The container is created with form number 1 of the type, so a test has to store that
        // form with storeTextForm first. The checks here are EXPECT and not ASSERT because the
        // function returns a value, and a fatal assertion compiles only in a void function.
        auto c = CreateContainer(type);
        EXPECT_TRUE(c->Create(dataFolder(), type, 1, 1, source));
        // The date and time slots are set by hand after Create and before the recording. The dump
        // is compared with a stored golden text, and a real clock value would make it differ from
        // run to run.
        c->setSlot(kPrintDateSlot, QStringLiteral("2024.03.20"));
        c->setSlot(kPrintTimeSlot, QStringLiteral("09:00"));
        core::PageDescription out;
        RecordPrinterPages(*c, out);
        return out.dump();
    }
    // Decodes the file from code page 1257 and splits it at CR LF. A file that ends in a line
    // break gives one empty last element, as "a\r\nb\r\n" gives "a", "b" and "", and removeLast
    // drops it. For a file that did not open, the single empty element is dropped and the list is
    // empty, so the caller's comparison fails too.
    QStringList csvLines(const QString &path) {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        EXPECT_TRUE(bytes.endsWith("\r\n"));
        QStringList lines = text::fromCp1257(bytes).split(QStringLiteral("\r\n"));
        lines.removeLast();
        return lines;
    }
};

// ---------------------------------------------------------------- stock balance

TEST_F(StockReportWindows, TheBalanceQueryByKeys) {
    // The window has no parent and is deleted by its own closing, not by the test. QPointer turns
    // null when that happens, which the last check of the test relies on; a plain pointer would
    // dangle.
    QPointer<stock::TfrmAtsrgDat> q = new stock::TfrmAtsrgDat(nullptr);
    std::optional<stock::BalanceParams> asked;
    // The opener is replaced, so accepting the query records the parameters instead of opening a
    // report window. The optional tells "not called" apart from "called with default values".
    q->reportOpener = [&asked](const stock::BalanceParams &p) { asked = p; };
    showActive(*q);
    // Nothing has been typed yet, so the focus and the date are the window's own starting state.
    EXPECT_EQ(QApplication::focusWidget(), q->ebData);
    EXPECT_EQ(q->ebData->text(), QStringLiteral("2024.03.20"));
    QTest::keyClick(q->ebData, Qt::Key_Return);
    // keyClick delivers to the widget it is given, focused or not. The focus checks between the
    // keys are therefore what proves that Return and Down move on to the next field.
    ASSERT_EQ(QApplication::focusWidget(), q->ebKodas);
    QTest::keyClicks(q->ebKodas, QStringLiteral("10-11"));
    QTest::keyClick(q->ebKodas, Qt::Key_Return);
    QTest::keyClick(q->ebGrupe, Qt::Key_Down);
    ASSERT_EQ(QApplication::focusWidget(), q->ebPadal);
    QTest::keyClicks(q->ebPadal, QStringLiteral("1"));
    QTest::keyClick(q->ebPadal, Qt::Key_Return);
    QTest::keyClick(q->Edit1, Qt::Key_Down);
    QTest::keyClick(q->cbKaina, Qt::Key_Down);
    ASSERT_EQ(QApplication::focusWidget(), q->cbGrupping);
    // Down leaves a combo box for the next field instead of stepping through its entries, so End
    // is used to change the choice. It picks the last entry, which arrives below as grouping 2
    // and, in the next box, as detail 3.
    QTest::keyClick(q->cbGrupping, Qt::Key_End);
    QTest::keyClick(q->cbGrupping, Qt::Key_Down);
    ASSERT_EQ(QApplication::focusWidget(), q->cbGruppedDet);
    // The documents-from date shows up only with the last detail choice. It then takes the focus
    // and is filled with the first day of the month of the query date: 2024.03.20 gives
    // 2024.03.01.
    EXPECT_FALSE(q->ebDokNuo->isVisible());
    QTest::keyClick(q->cbGruppedDet, Qt::Key_End);
    EXPECT_TRUE(q->ebDokNuo->isVisible());
    EXPECT_EQ(q->ebDokNuo->text(), QStringLiteral("2024.03.01"));
    EXPECT_EQ(QApplication::focusWidget(), q->ebDokNuo);
    // In this last field Return accepts the query instead of moving on, so the parameters must
    // have arrived right after it.
    QTest::keyClick(q->ebDokNuo, Qt::Key_Return);
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->date, QStringLiteral("2024.03.20"));
    // Three forms of range are covered here: "10-11" gives 10 to 11, the group left blank gives
    // the open range -1 to 32600, and a single "1" for the department gives 1 to 1.
    EXPECT_EQ(std::make_pair(asked->goods.from, asked->goods.to), std::make_pair(qint64(10), qint64(11)));
    EXPECT_EQ(std::make_pair(asked->groups.from, asked->groups.to), std::make_pair(qint64(-1), qint64(32600)));
    EXPECT_EQ(std::make_pair(asked->departments.from, asked->departments.to), std::make_pair(qint64(1), qint64(1)));
    EXPECT_EQ(asked->grouping, 2);
    EXPECT_EQ(asked->detail, 3);
    EXPECT_EQ(asked->documentsFrom, QStringLiteral("2024.03.01"));
    EXPECT_TRUE(q->isVisible()) << "the query window stays open";

    // Letters in a range: the conversion error, no report.
    asked.reset();
    // The earlier answer has been reset just before, so a report opened with the bad range cannot
    // hide behind the old value. The text is set directly because only the conversion on accepting
    // is of interest.
    q->ebKodas->setText(QStringLiteral("a-5"));
    q->Edit1->setFocus();
    // Return in Edit1 accepts the whole query, whereas Down earlier in the same field only moved
    // on.
    QTest::keyClick(q->Edit1, Qt::Key_Return);
    EXPECT_FALSE(asked);
    EXPECT_TRUE(prompter_.texts().join(u'|').contains(QStringLiteral("Neteisingai įvedėte duomenis"))) << prompter_.texts().join(u'|').toStdString();

    // All prices for two departments are refused; for one the window is not built yet.
    q->ebKodas->clear();
    q->cbKaina->setCurrentIndex(1);
    EXPECT_FALSE(q->rgA->isVisibleTo(q));
    q->ebPadal->setText(QStringLiteral("1-2"));
    // recordOk is called directly, so the outcome does not depend on which field has the focus.
    // The refusal must also bring the focus back to the department field, where the range has to
    // be corrected.
    q->recordOk();
    EXPECT_EQ(prompter_.texts().last(), QStringLiteral("Ši ataskaita skirta vienam padaliniui skaičiuoti !"));
    EXPECT_EQ(QApplication::focusWidget(), q->ebPadal);
    q->ebPadal->clear();
    q->recordOk();
    EXPECT_EQ(q->ebPadal->text(), QStringLiteral("0-0"));
    EXPECT_FALSE(asked);

    QTest::keyClick(q->ebPadal, Qt::Key_Escape);
    // The window is deleted through a deferred-delete event, which is normally handled once
    // control returns to the event loop. The test never gets there, so the event is delivered by
    // hand; without this line the QPointer would still be set.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(q.isNull()) << "Esc closes the window";
}

TEST_F(StockReportWindows, TheBalanceWindowShowsExportsAndPrintsItsReport) {
    workedExample();
    // With this setting at 1, a click on sbXLS leaves the workbook in the data folder under a
    // fixed name, where the test picks it up.
    core::companySettings().XLS_AUTOSAVE = 1;
    stock::BalanceParams p = balanceParams();
    // Detail 2 adds the operation rows under the goods row, which makes five rows: the goods item
    // first, the purchases next and the movement between departments last.
    p.detail = 2;
    stock::TfrmAtsrgLik w(p);
    // The tester checks the model's consistency now and again on its signals, and in Fatal mode a
    // violation aborts the run. It is declared after the window, so it is destroyed before the
    // model it watches.
    QAbstractItemModelTester tester(w.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    showActive(w);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Atsargų likučiai 2024.03.31 dienai."));
    EXPECT_EQ(w.Label2->text(), QStringLiteral("Prekių intervalas: Visos prekės."));
    EXPECT_EQ(w.Label11->text(), QStringLiteral("Dokumentai: Visi dokumentai."));
    // The closing stock is 6 x 2.10 = 12.60 and the purchases are 11 x 2.10 = 23.10. Both return
    // in the workbook, in F13 and A14.
    EXPECT_EQ(w.Edit1->text(), pad("12.60", 10));
    EXPECT_EQ(w.Edit2->text(), pad("23.10", 10));
    ASSERT_EQ(w.model()->rowCount(), 5);
    const auto cell = [&w](int r, int c) { return w.model()->index(r, c).data().toString(); };
    EXPECT_EQ(cell(0, stock::BcKiekis), pad("6.00", 10));
    EXPECT_EQ(cell(0, stock::BcKaina), pad("2.10", 10));
    EXPECT_EQ(cell(0, stock::BcSuma), pad("12.60", 10));
    EXPECT_EQ(cell(4, stock::BcPavadinimas), QStringLiteral("    Vid. judėjimas (iš viso):"));
    // The transfer leaves one department and enters another, so over all departments its quantity
    // is zero. That makes this row the edge case for the red colour.
    EXPECT_EQ(cell(4, stock::BcKiekis), pad("0.00", 10));
    EXPECT_FALSE(w.model()->index(4, 0).data(stock::StockBalanceModel::RedRole).toBool())
        << "a zero movement row is not red";
    // A click selects the whole row.
    const QRect second = w.dbgRes->visualRect(w.model()->index(1, 1));
    // visualRect gives viewport coordinates, so the click has to go to the viewport and not to the
    // table view itself.
    QTest::mouseClick(w.dbgRes->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(w.dbgRes->selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(w.dbgRes->currentIndex().row(), 1);

    // The workbook at cost.
    QTest::mouseClick(w.sbXLS, Qt::LeftButton);
    // The file name carries the working day 2024.03.20, not the report date 2024.03.31 of the
    // window title. Later exports on the same day therefore write to the same path.
    const QString file = QDir(dataFolder()).filePath(QStringLiteral("AL240320.xlsx"));
    {
        // The block ends the reader's life before the second export writes to the same path, and
        // the second reader then loads the new contents.
        testsupport::XlsxFile x(file);
        ASSERT_TRUE(x.ok()) << x.error().toStdString();
        const testsupport::XlsxSheet &s = x.sheet(0);
        EXPECT_EQ(s.name, QStringLiteral("Atsargų likutis"));
        EXPECT_EQ(s.cell("A2").text, QStringLiteral("UAB Bandymas - 123"));
        EXPECT_EQ(s.cell("D2").text, QStringLiteral("Prekių intervalas: Visos prekės."));
        EXPECT_EQ(s.cell("D3").text, QStringLiteral("Prekių grupė: Visos grupės."));
        EXPECT_EQ(s.cell("C5").text, QStringLiteral("M. vnt."));
        EXPECT_TRUE(x.format(0, "F5").bold);
        // The goods code is a text cell although it looks like a number. The quantity, price and
        // sum are true numbers, with the two decimals coming from the cell format.
        EXPECT_EQ(s.cell("A7").type, testsupport::XlsxCell::Text);
        EXPECT_EQ(s.cell("A7").text, QStringLiteral("10"));
        EXPECT_EQ(s.cell("B7").text, QStringLiteral("Varžtai"));
        EXPECT_DOUBLE_EQ(s.cell("D7").number, 6);
        EXPECT_EQ(x.format(0, "D7").numberFormat, QStringLiteral("0.00"));
        EXPECT_DOUBLE_EQ(s.cell("E7").number, 2.1);
        EXPECT_DOUBLE_EQ(s.cell("F7").number, 12.6);
        EXPECT_EQ(s.cell("G7").text, QStringLiteral("V-10"));
        EXPECT_EQ(s.cell("H7").text, QStringLiteral("VARZTAS"));
        EXPECT_EQ(s.cell("B8").text, QStringLiteral("    Pirkimai (iš viso):"));
        EXPECT_DOUBLE_EQ(s.cell("D8").number, 11);
        // Five rows from 7: the totals at row 13.
        EXPECT_EQ(s.cell("A13").text, QStringLiteral("Pirkimai"));
        EXPECT_EQ(s.cell("E13").text, QStringLiteral("LIKUTIS"));
        // Data fill rows 7 to 11, row 12 lies between, and the totals take 13 and 14. The closing
        // stock is 12.60, the purchases are 11 x 2.10 = 23.10 and the sales at cost are 4 x 2.10 =
        // 8.40.
        EXPECT_DOUBLE_EQ(s.cell("F13").number, 12.6);
        EXPECT_DOUBLE_EQ(s.cell("A14").number, 23.1);
        EXPECT_DOUBLE_EQ(s.cell("B14").number, 8.4);
        EXPECT_TRUE(x.format(0, "A14").bold);
        EXPECT_GT(s.columnWidthChars(2), s.columnWidthChars(3)) << "widths from the contents";
    }
    // At sale price: the item row's 6 x 3.63; the balance sums the item rows only.
    QTest::mouseClick(w.SpeedButton2, Qt::LeftButton);
    {
        testsupport::XlsxFile x(file);
        const testsupport::XlsxSheet &s = x.sheet(0);
        // Same file and same cells as before, now at 3.63: 6 x 3.63 = 21.78 on the goods row. F13
        // repeats just that amount although the purchases row shows 39.93, because operation rows
        // break down the goods row and would count it twice.
        EXPECT_DOUBLE_EQ(s.cell("E7").number, 3.63);
        EXPECT_DOUBLE_EQ(s.cell("F7").number, 21.78);
        EXPECT_DOUBLE_EQ(s.cell("F8").number, 39.93) << "11 x 3.63 on the purchases row";
        EXPECT_DOUBLE_EQ(s.cell("F13").number, 21.78);
    }

    // Type 51: the sale-price slots sum the goods rows once.
    testsupport::storeTextForm(dataFolder(), stock::kStockBalanceReportType, 1, QStringLiteral("Likučiai"),
                               {{BandDocumentHeader,
                                 60,
                                 {{2, "Įmonė", 0, 0, 300}, {101, "Pavadinimas", 0, 20, 300}, {103, "Prekės", 300, 20, 300},
                                  {110, "Likutis", 0, 40, 120}, {129, "Pard", 130, 40, 120}, {130, "PVM", 260, 40, 120}}},
                                {BandRows,
                                 20,
                                 {{121, "Kodas", 0, 0, 60},
                                  {122, "Pavadinimas", 70, 0, 220},
                                  {124, "Kiekis", 300, 0, 80, 2},
                                  {125, "Kaina", 390, 0, 80, 2},
                                  {126, "Suma", 480, 0, 80, 2},
                                  {128, "PVM", 570, 0, 80, 2}}}});
    // The form stored just above is number 1 of type 51, the one pages() asks for. The golden text
    // therefore covers both the container's values and their places on the page.
    const QString dump = pages(stock::kStockBalanceReportType, &w.report());
    testsupport::expectMatchesGolden(dump, QStringLiteral("stock/balance_report_51.txt"));
    // A second container is filled by prepare alone, without a stored form, so single slots and
    // rows can be read directly.
    stock::TAtsrgLikContainer c;
    c.prepare(1, &w.report());
    // Only the goods row counts: 6 x 3.00 = 18.00 and 6 x 3.63 = 21.78. The purchases row holds 11
    // x 3.00 = 33.00 in its own value 127, so adding the operation rows would give a far larger
    // total.
    EXPECT_EQ(c.slot(129), QStringLiteral("18.00"));
    EXPECT_EQ(c.slot(130), QStringLiteral("21.78"));
    EXPECT_EQ(c.rows().count(), 5);
    EXPECT_EQ(c.rows().at(0).GetValue(41), QStringLiteral("Varžtai")) << "the goods values";
    EXPECT_EQ(c.rows().at(1).GetValue(127), QStringLiteral("33.00")) << "an operation row keeps its own product";

    // From the form list without a report: the company slots only.
    stock::TAtsrgLikContainer alone;
    // A null source is a valid call: the container has to fill what comes from the company
    // settings and leave the report slots empty and the row list at zero.
    alone.prepare(1, nullptr);
    EXPECT_EQ(alone.slot(2), QStringLiteral("UAB Bandymas"));
    EXPECT_EQ(alone.slot(101), QString());
    EXPECT_EQ(alone.rows().count(), 0);
}

TEST_F(StockReportWindows, TwoBalanceWindowsKeepTheirOwnReports) {
    workedExample();
    stock::TfrmAtsrgLik march(balanceParams("2024.03.31"));
    // Both windows exist before either report is read. If they shared a table, building the
    // January window would have replaced the March rows, and the checks on the March window would
    // show it.
    stock::TfrmAtsrgLik january(balanceParams("2024.01.31"));
    EXPECT_NE(&march.report(), &january.report());
    stock::TAtsrgLikContainer a, b;
    a.prepare(1, &march.report());
    b.prepare(1, &january.report());
    // March closes with 6 x 2.10 = 12.60 and January with 10 x 2.10 = 21.00, so a mix-up shows in
    // the total as well as in the quantity.
    EXPECT_EQ(a.slot(110), pad("12.60", 10));
    EXPECT_EQ(b.slot(110), pad("21.00", 10));
    EXPECT_EQ(a.rows().at(0).GetValue(124), pad("6.00", 10));
    EXPECT_EQ(b.rows().at(0).GetValue(124), pad("10.00", 10));
    // Each exports its own rows.
    core::companySettings().XLS_AUTOSAVE = 1;
    // Both exports use the same file name, since it comes from the working day. Each file must be
    // read before the next click overwrites it, which is why the click and the check share one
    // loop body.
    for (auto [window, quantity] : {std::pair{&march, 6.0}, std::pair{&january, 10.0}}) {
        QTest::mouseClick(window->sbXLS, Qt::LeftButton);
        testsupport::XlsxFile x(QDir(dataFolder()).filePath(QStringLiteral("AL240320.xlsx")));
        EXPECT_DOUBLE_EQ(x.sheet(0).cell("D7").number, quantity);
    }
}

TEST_F(StockReportWindows, TheExportListsOpenTheGoodsListsWithTheirReport) {
    workedExample();
    // The goods-list windows belong to the exchange module; here their
    // requests are caught.
    std::vector<core::OpenRequest> opened;
    // Handlers are registered under the two class names that the export list asks for. They record
    // the request and return no window, so the test sees exactly what would be sent.
    for (const char *cls : {stock::kEmpirijaExportClass, stock::kAsteraExportClass})
        core::FormRegistry::instance().registerForm(QString::fromLatin1(cls), core::FormKind::F,
                                                    [&opened](const core::OpenRequest &r, QMdiArea *) -> QWidget * {
                                                        opened.push_back(r);
                                                        return nullptr;
                                                    });
    stock::BalanceParams p = balanceParams();
    p.detail = 2;
    stock::TfrmAtsrgLik w(p);
    ASSERT_EQ(w.model()->rowCount(), 5);
    // The goods row only (the operation rows repeat its code): 11 in, 4 sold,
    // 1 written off, the move between departments nets out: 6 at 12.60 / 6.
    const stock::GoodsExportRows rows = w.goodsExportRows();
    // Source 1 marks rows that come from the balance window, and the department limits are passed
    // on as the open range -1 to 32600 because none was chosen.
    EXPECT_EQ(rows.source, 1);
    EXPECT_EQ(rows.departmentFrom, -1);
    EXPECT_EQ(rows.departmentTo, 32600);
    ASSERT_EQ(rows.rows.size(), 1u);
    EXPECT_EQ(rows.rows[0].PrKodas, 10);
    // The row carries the quantity both as a number and as text with two decimals, and the price
    // text is 12.60 / 6 = 2.10. Both forms have to agree.
    EXPECT_DOUBLE_EQ(rows.rows[0].Kiekis, 6);
    EXPECT_EQ(rows.rows[0].KiekisText, QStringLiteral("6.00"));
    EXPECT_EQ(rows.rows[0].KainaText, QStringLiteral("2.10"));

    w.cbKA->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, which QComboBox keeps for a choice made by the
    // user, so the signal is emitted by hand. Entries 1 and 2 each send a request; entry 0 sends
    // none, hence two requests after three activations.
    emit w.cbKA->activated(1);
    w.cbKA->setCurrentIndex(2);
    emit w.cbKA->activated(2);
    w.cbKA->setCurrentIndex(0);
    emit w.cbKA->activated(0);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0].className, QStringLiteral("TfrmEmpirijaDOS"));
    EXPECT_EQ(opened[1].className, QStringLiteral("TfrmAsteraSamatos"));
    for (const core::OpenRequest &r : opened) {
        // payloadAs gives null when the request carries another type, so it is asserted before
        // use. The payload points back to this very window, so the receiver can tell whose report
        // it was sent from.
        const auto *payload = r.payloadAs<stock::GoodsExportRequest>();
        ASSERT_TRUE(payload);
        EXPECT_EQ(payload->source, 1);
        EXPECT_EQ(payload->report.data(), &w);
    }
}

// ---------------------------------------------------------------- stock movement

TEST_F(StockReportWindows, TheMovementQueryByKeysIsOneWindow) {
    QMdiArea area;
    core::OpenRequest r;
    r.className = QStringLiteral("TfrmJudDatos");
    // The registry decides per class whether a second request reuses the open window. The movement
    // query must give the same pointer again, while the balance query must give a different one.
    QWidget *first = core::FormRegistry::instance().open(r, &area);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(core::FormRegistry::instance().open(r, &area), first) << "brought to the front";
    r.className = QStringLiteral("TfrmAtsrgDat");
    QWidget *a = core::FormRegistry::instance().open(r, &area);
    EXPECT_NE(core::FormRegistry::instance().open(r, &area), a) << "a new one each time";

    auto *q = qobject_cast<stock::TfrmJudDatos *>(first);
    ASSERT_NE(q, nullptr);
    std::optional<stock::MovementParams> asked;
    q->reportOpener = [&asked](const stock::MovementParams &p) { asked = p; };
    area.show();
    // Three subwindows are open by now. subWindowList returns them in creation order by default,
    // so front() is the movement query opened first. It has to be the active one for the focus
    // checks that follow.
    area.setActiveSubWindow(area.subWindowList().front());
    QApplication::setActiveWindow(&area);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&area));
    q->ebLaikotarpis->setFocus();
    // The period is typed as one text and must arrive split at the hyphen, as periodStart and
    // periodEnd.
    QTest::keyClicks(q->ebLaikotarpis, QStringLiteral("2024.02.01-2024.03.31"));
    QTest::keyClick(q->ebLaikotarpis, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), q->ebKodas);
    QTest::keyClicks(q->ebKodas, QStringLiteral("10"));
    QTest::keyClick(q->ebKodas, Qt::Key_Return);
    QTest::keyClick(q->ebGrupe, Qt::Key_Return);
    // Up goes back one field, the reverse of Return, so the focus must be on the group again.
    QTest::keyClick(q->ebPadal, Qt::Key_Up);
    ASSERT_EQ(QApplication::focusWidget(), q->ebGrupe);
    q->cbKaina->setFocus();
    // End picks the last entry in both boxes: sale prices here and detail 2 in the next. With that
    // detail the documents-from date appears, filled with the start of the period just typed,
    // 2024.02.01.
    QTest::keyClick(q->cbKaina, Qt::Key_End);
    q->cbDetail->setFocus();
    QTest::keyClick(q->cbDetail, Qt::Key_End);
    EXPECT_TRUE(q->ebDokNuo->isVisible());
    EXPECT_EQ(q->ebDokNuo->text(), QStringLiteral("2024.02.01"));
    q->Edit1->setFocus();
    QTest::keyClick(q->Edit1, Qt::Key_Return);
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->periodStart, QStringLiteral("2024.02.01"));
    EXPECT_EQ(asked->periodEnd, QStringLiteral("2024.03.31"));
    EXPECT_EQ(std::make_pair(asked->goods.from, asked->goods.to), std::make_pair(qint64(10), qint64(10)));
    // The department field was left blank, so its upper limit is the open end kLargestInteger.
    EXPECT_EQ(asked->departments.to, stock::kLargestInteger);
    EXPECT_TRUE(asked->salePrices);
    EXPECT_EQ(asked->detail, 2);
    EXPECT_EQ(asked->documentsFrom, QStringLiteral("2024.02.01"));
    EXPECT_TRUE(q->isVisible()) << "it stays open after Gerai";
}

TEST_F(StockReportWindows, TheMovementWindowShowsItsCsvWorkbookAndPrintout) {
    workedExample();
    core::companySettings().XLS_AUTOSAVE = 1;
    stock::TfrmAtsrgJud w(movementParams());
    QAbstractItemModelTester tester(w.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    showActive(w);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Atsargų judėjimas nuo 2024.02.01 d. iki 2024.03.31 d."));
    // The opening balance is dated the day before the period: a start on 2024.02.01 gives
    // 2024.01.31, across the month boundary.
    EXPECT_EQ(w.Label2->text(), QStringLiteral("LIKUTIS 2024.01.31 d."));
    // Opening 21.00 + purchases 2.10 - sales at cost 8.40 - written off 2.10 = closing 12.60. The
    // profit of 3.60 stands apart and does not enter the balance.
    EXPECT_EQ(w.Edit5->text(), pad("21.00", 11));
    EXPECT_EQ(w.Edit1->text(), pad("12.60", 11));
    EXPECT_EQ(w.Edit7->text(), pad("3.60", 11));
    EXPECT_EQ(w.LabelSales->text(), QStringLiteral("Pardavimai (savikaina) "));
    // One goods item takes four rows: quantity, price, sum and an empty one. This is why the
    // profit is blank in row 0 and 3.60 in row 2.
    ASSERT_EQ(w.model()->rowCount(), 4);
    const auto cell = [&w](int r, int c) { return w.model()->index(r, c).data().toString(); };
    EXPECT_EQ(cell(0, 1), pad("10.00", 11));
    EXPECT_EQ(cell(0, 6), QString()) << "no profit on the quantity row";
    EXPECT_EQ(cell(1, 7), pad("2.10", 11));
    EXPECT_EQ(cell(2, 6), pad("3.60", 11));
    EXPECT_EQ(cell(3, 0), QString());
    // A click shows the row's whole text as the hint.
    QTest::mouseClick(w.dbgRes->viewport(), Qt::LeftButton, {}, w.dbgRes->visualRect(w.model()->index(1, 2)).center());
    // The click landed in column 2, but the hint is the text of the row's first cell, leading
    // spaces included.
    EXPECT_EQ(w.dbgRes->toolTip(), QStringLiteral("      Varžtai,  vnt"));

    // The CSV file in the folder chosen, then offered again.
    QTemporaryDir out;
    QString offered;
    // The chooser takes the place of the folder dialog. It gets the folder offered as the start
    // and returns the one picked, so the test can check both directions.
    w.folderChooser = [&](const QString &start) {
        offered = start;
        return out.path();
    };
    QTest::mouseClick(w.SpeedButton3, Qt::LeftButton);
    EXPECT_EQ(offered, work_.path());
    EXPECT_EQ(prompter_.texts().last(), QStringLiteral("CSV failas suformuotas: AtsarguJudejimas.CSV"));
    const QString p11 = pad("21.00", 11);
    // The table rows carry bare numbers, such as 2.1 and 21, while the balance line and the footer
    // use padded texts with two decimals. In quantities the goods row reads 10 + 1 - 4 - 1 + 0 =
    // 6, with the profit column left empty.
    EXPECT_EQ(csvLines(out.filePath(QStringLiteral("AtsarguJudejimas.CSV"))),
              QStringList({"UAB Bandymas - 123;;;Prekių intervalas: Visos prekės.",
                           "2024.03.20;Atsargų judėjimas nuo 2024.02.01 d. iki 2024.03.31 d.;",
                           "Prekių grupė: Visos grupės.;;;Padalinys: Visi padaliniai.",
                           "Dokumentai: Visi dokumentai.;;Likutis;" + p11,
                           "  Kodas,  pavadinimas, m. vnt.;Pr. lik./Kiekis;Pirkta/Kaina;Parduota/Suma;   Nurašyta; Vid. "
                           "judėjimas;    Pelnas;   Gal. likutis;",
                           "10;10;1;4;1;0;;6;", "      Varžtai,  vnt;2;2.1;2.1;2.1;0;;2.1;",
                           "Iš viso:;21;2.1;8.4;2.1;0;3.6;12.6;", ";;;;;;;;",
                           "Pirkimai;" + pad("2.10", 11) + ";Vidinis judėjimas;" + pad("0.00", 11) +
                               ";LIKUTIS 2024.03.31 d.;" + pad("12.60", 11) + ";",
                           "Nurašymai;" + pad("2.10", 11) + ";Pardavimai (savikaina) ;" + pad("8.40", 11) +
                               ";Pardavimų pelnas;" + pad("3.60", 11) + ";"}));
    w.SpeedButton3Click();
    EXPECT_EQ(offered, out.path()) << "the folder chosen last";
    // A folder that cannot be written: a message, no file.
    w.folderChooser = [&](const QString &) { return out.filePath(QStringLiteral("nera")); };
    EXPECT_EQ(w.SpeedButton3Click(), QString());
    EXPECT_FALSE(QFile::exists(out.filePath(QStringLiteral("nera/AtsarguJudejimas.CSV"))));
    EXPECT_THAT(prompter_.texts().last().toStdString(), testing::HasSubstr("AtsarguJudejimas.CSV"));

    // The workbook.
    QTest::mouseClick(w.sbXLS, Qt::LeftButton);
    {
        testsupport::XlsxFile x(QDir(dataFolder()).filePath(QStringLiteral("AJ240320.xlsx")));
        ASSERT_TRUE(x.ok()) << x.error().toStdString();
        const testsupport::XlsxSheet &s = x.sheet(0);
        EXPECT_EQ(s.name, QStringLiteral("Atsargų judėjimas"));
        EXPECT_EQ(s.cell("F4").text, QStringLiteral("LIKUTIS 2024.01.31 d."));
        EXPECT_DOUBLE_EQ(s.cell("H4").number, 21);
        EXPECT_EQ(s.cell("H5").text, QStringLiteral("Gal. likutis"));
        EXPECT_EQ(s.cell("A7").text, QStringLiteral("10"));
        EXPECT_DOUBLE_EQ(s.cell("B7").number, 10);
        EXPECT_EQ(x.format(0, "B7").numberFormat, QStringLiteral("0.00"));
        // The cell must be absent and not hold 0, which would read as a real profit of nothing.
        EXPECT_EQ(s.cell("G7").type, testsupport::XlsxCell::Missing) << "no profit on the quantity row";
        EXPECT_DOUBLE_EQ(s.cell("H8").number, 2.1);
        EXPECT_DOUBLE_EQ(s.cell("G9").number, 3.6);
        EXPECT_DOUBLE_EQ(s.cell("H9").number, 12.6);
        // Four rows from 7: the totals at row 12.
        EXPECT_EQ(s.cell("A12").text, QStringLiteral("Pirkimai"));
        // Data fill rows 7 to 10 and row 11 lies between, so the totals start one row earlier than
        // in the balance workbook with its five rows. Purchases are 1 x 2.10, sales at cost 4 x
        // 2.10 = 8.40.
        EXPECT_DOUBLE_EQ(s.cell("A13").number, 2.1);
        EXPECT_EQ(s.cell("B12").text, QStringLiteral("Vid. judėjimas"));
        EXPECT_EQ(s.cell("C12").text, QStringLiteral("Nurašymai"));
        EXPECT_EQ(s.cell("D12").text, QStringLiteral("Pardavimai (savikaina)"));
        EXPECT_DOUBLE_EQ(s.cell("E12").number, 8.4);
        EXPECT_EQ(s.cell("F12").text, QStringLiteral("LIKUTIS 2024.03.31 d."));
        EXPECT_DOUBLE_EQ(s.cell("H12").number, 12.6);
        EXPECT_EQ(s.cell("D13").text, QStringLiteral("Pelnas"));
        EXPECT_DOUBLE_EQ(s.cell("E13").number, 3.6);
        EXPECT_TRUE(x.format(0, "E13").bold);
    }

    // "Vartotojo dokumentai": type 83 fills from this window's report (a
    // goods item's quantity, price and sum rows make one container row).
    ASSERT_TRUE(printforms::HasContainer(stock::kStockMovementReport2Type));
    {
        auto c = CreateContainer(stock::kStockMovementReport2Type);
        c->Create(dataFolder(), stock::kStockMovementReport2Type, 1, 1, &w.report());
        // The slots are compared with the report's own caption and total, so this block checks the
        // wiring from report to container; the amounts themselves were checked above.
        EXPECT_EQ(c->slot(101), w.report().caption());
        EXPECT_EQ(c->slot(109), w.report().totalText(stock::McGalLikutis));
        ASSERT_GE(c->rows().count(), 1);
    }
    // The form has to be stored before pages() runs, because pages() creates the container on form
    // 1 of this type. The slot numbers differ from those of type 50 below: the closing balance is
    // slot 109 here and 107 there.
    testsupport::storeTextForm(dataFolder(), stock::kStockMovementReport2Type, 1, QStringLiteral("Judėjimas 2"),
                               {{BandDocumentHeader,
                                 60,
                                 {{101, "Pavadinimas", 0, 0, 400}, {105, "Padalinys", 0, 20, 300}, {107, "Pradžia", 300, 20, 120},
                                  {109, "Likutis", 420, 20, 120}, {110, "Pirkimai", 0, 40, 120}, {113, "Pardavimai", 130, 40, 120}}},
                                {BandRows,
                                 20,
                                 {{41, "Pavadinimas", 0, 0, 200},
                                  {121, "Pr. lik", 210, 0, 80, 2},
                                  {122, "Pirkta", 300, 0, 80, 2},
                                  {141, "Pr. suma", 390, 0, 80, 2},
                                  {150, "Pelnas", 480, 0, 80, 2}}}});
    testsupport::expectMatchesGolden(pages(stock::kStockMovementReport2Type, &w.report()),
                                     QStringLiteral("stock/movement_report_83.txt"));

    // Type 50 from this window.
    testsupport::storeTextForm(dataFolder(), stock::kStockMovementReportType, 1, QStringLiteral("Judėjimas"),
                               {{BandDocumentHeader,
                                 60,
                                 {{101, "Pavadinimas", 0, 0, 400}, {106, "Pradžia", 0, 20, 200}, {107, "Likutis", 200, 20, 120},
                                  {110, "Pirkimai", 0, 40, 120}, {113, "Pardavimai", 130, 40, 120}, {114, "Pelnas", 260, 40, 120}}},
                                {BandRows,
                                 20,
                                 {{121, "Pavadinimas", 0, 0, 200},
                                  {122, "Pr. lik", 210, 0, 80, 2},
                                  {123, "Pirkta", 300, 0, 80, 2},
                                  {124, "Parduota", 390, 0, 80, 2},
                                  {127, "Pelnas", 480, 0, 80, 2},
                                  {128, "Gal", 570, 0, 80, 2}}}});
    testsupport::expectMatchesGolden(pages(stock::kStockMovementReportType, &w.report()),
                                     QStringLiteral("stock/movement_report_50.txt"));
}

// The colour is read from the painted pixels, because TotalRole is set for both detail levels and
// cannot tell them apart.
TEST_F(StockReportWindows, ATotalRowIsSilverAtDetailOneAndWhiteAtZero) {
    workedExample();
    for (int detail : {0, 1}) {
        SCOPED_TRACE(detail);
        stock::MovementParams p = movementParams();
        p.grouping = 2;
        p.detail = detail;
        stock::TfrmAtsrgJud w(p);
        showActive(w);
        const QModelIndex total = w.model()->index(0, 1);
        ASSERT_TRUE(total.data(stock::StockMovementModel::TotalRole).toBool());
        // With grouping 2 the first row is already a total. It shows the opening value 21.00 and
        // not the quantity 10.00, which confirms that the right row is examined.
        EXPECT_EQ(total.data().toString(), pad("21.00", 11));
        // Another row selected; the first one drawn as it is.
        const int other = w.model()->rowCount() - 1;
        QTest::mouseClick(w.dbgRes->viewport(), Qt::LeftButton, {},
                          w.dbgRes->visualRect(w.model()->index(other, 1)).center());
        // The click has to have moved the current row away from the total, otherwise the highlight
        // and not the row's own background would be measured.
        ASSERT_EQ(w.dbgRes->currentIndex().row(), other);
        const QRect r = w.dbgRes->visualRect(total);
        const QImage image = w.dbgRes->viewport()->grab().toImage();
        // The pixel lies just inside the lower left corner of the cell, clear of the digits. The
        // cell rectangle is in logical units and the image in device pixels; the two agree at a
        // device pixel ratio of 1.
        const QColor background = image.pixelColor(r.left() + 2, r.bottom() - 1);
        EXPECT_EQ(background.name(), detail == 1 ? QColor(Qt::lightGray).name() : QColor(Qt::white).name());
    }
}

}  // namespace
