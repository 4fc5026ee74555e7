// The payment window as a person uses it: typed into, sent and confirmed,
// saved, browsed, copied and deleted through the record toolbar; a posted
// payment is read-only and F4 releases one dated before the journal; the
// print hands the payment-order data to the order window; a VAT offset
// request opens a filled new payment.
#include "payments/payments_fixture.h"
#include "payments/ui/cell_typing.h"

#include "core/ui/form_registry.h"
#include "core/ui/record_toolbar.h"
#include "core/widgets/filter_window.h"
#include "payments/open_requests.h"
#include "payments/payment_model.h"
#include "payments/ui/paid_rows_grid.h"
#include "payments/ui/payment_window.h"
#include "support/xlsx_reader.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using payments::TMokejimas;

class PaymentWindowTest : public paytest::PaymentsFixture {
protected:
    void SetUp() override {
        PaymentsFixture::SetUp();
        core::registerStandardFormNames();
        core::FormRegistry::instance().clearFactories();
        payments::registerPaymentWindow(core::FormRegistry::instance());
        // The order window's place: it records what it was handed.
        core::FormRegistry::instance().registerForm(
            QStringLiteral("TMpaved"), core::FormKind::N, [this](const core::OpenRequest &r, QMdiArea *) -> QWidget * {
                orders.push_back(r.payloadOr<payments::PaymentOrderRequest>().data);
                return nullptr;
            });
        host = std::make_unique<QMainWindow>();
        area = new QMdiArea(host.get());
        host->setCentralWidget(area);
        toolbar = new core::RecordToolbar(host.get(), area);
        host->resize(1000, 760);
        host->show();
        host->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
    }
    void TearDown() override {
        for (QMdiSubWindow *s : area->subWindowList())
            if (auto *w = dynamic_cast<TMokejimas *>(s->widget())) w->model().modified = false;
        host.reset();
        core::FormRegistry::instance().clearFactories();
        PaymentsFixture::TearDown();
    }
    TMokejimas *open(const core::OpenRequest &r) {
        auto *w = dynamic_cast<TMokejimas *>(core::FormRegistry::instance().open(r, area));
        QCoreApplication::processEvents();
        return w;
    }
    TMokejimas *openNew() {
        core::OpenRequest r(QString::fromLatin1(payments::kPaymentWindowClass));
        r.NewRecordRequested = 1;
        return open(r);
    }
    static void typeInto(QLineEdit *edit, const QString &text) {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    static void click(QCheckBox *box) {
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
        QCoreApplication::processEvents();
    }
    void run(core::RecordAction a) {
        ASSERT_TRUE(toolbar->action(a)->isEnabled()) << int(a);
        toolbar->action(a)->trigger();
        QCoreApplication::processEvents();
    }

    std::unique_ptr<QMainWindow> host;
    QMdiArea *area = nullptr;
    core::RecordToolbar *toolbar = nullptr;
    std::vector<payments::PaymentOrderData> orders;
};

// An amount edited in the documents grid is taken on the row; Enter on it
// builds the account lines and takes the cursor to the next row's amount.
TEST_F(PaymentWindowTest, AnAmountTypedIntoTheGridAndEnterToTheNextRow) {
    bookEntry(7, QStringLiteral("S-7"), 24.20);
    bookEntry(8, QStringLiteral("S-8"), 50.00, {{"FaktD", "2025.03.02"}});
    TMokejimas *w = openNew();
    ASSERT_NE(w, nullptr);
    typeInto(w->Edit4, QStringLiteral("1"));
    typeInto(w->Edit6, QStringLiteral("7"));
    payments::PaidRowsGrid *g = w->documentsGrid();
    ASSERT_EQ(g->rowCount(), 2);
    const int amount = g->columnOf(QStringLiteral("Mok.suma"));
    // The cell's edit as the grid's editor hands it over: a text that is no
    // amount is refused with message 5, an amount is taken.
    EXPECT_FALSE(g->setData(g->index(0, amount), QStringLiteral("x1"), Qt::EditRole));
    EXPECT_EQ(prompter.texts().size(), 1);
    EXPECT_DOUBLE_EQ(w->model().documents().rows()[0].MokSuma, 0);
    ASSERT_TRUE(g->setData(g->index(0, amount), QStringLiteral("20.5"), Qt::EditRole));
    QCoreApplication::processEvents();  // the window shows the model after the edit
    EXPECT_DOUBLE_EQ(w->model().documents().rows()[0].MokSuma, 20.50);
    EXPECT_EQ(g->data(g->index(0, amount)).toString().trimmed(), QStringLiteral("20.50"));
    w->Grid->setFocus();
    w->Grid->setCurrentIndex(g->index(0, amount));
    QTest::keyClick(w->Grid, Qt::Key_Return);
    EXPECT_EQ(w->Grid->currentIndex(), g->index(1, amount));
    EXPECT_FALSE(w->model().accounts().rows().isEmpty());
}

// Amounts typed into the grid's own cell editor and ended with Return reach
// the model and the saved payment: F2 on the first row's amount, and typing
// straight onto the second row's amount, where Return took the cursor.
TEST_F(PaymentWindowTest, AmountsTypedIntoTheCellEditorWithReturnAreSaved) {
    bookEntry(7, QStringLiteral("S-7"), 24.20);
    bookEntry(8, QStringLiteral("S-8"), 50.00, {{"FaktD", "2025.03.02"}});
    TMokejimas *w = openNew();
    ASSERT_NE(w, nullptr);
    typeInto(w->Edit4, QStringLiteral("1"));
    typeInto(w->Edit6, QStringLiteral("7"));
    payments::PaidRowsGrid *g = w->documentsGrid();
    ASSERT_EQ(g->rowCount(), 2);
    const int sum = g->columnOf(QStringLiteral("Mok.suma"));
    ASSERT_TRUE(paytest::typeCellWithReturn(w->Grid, g->index(0, sum), QStringLiteral("20.5"), paytest::CellOpen::F2));
    EXPECT_DOUBLE_EQ(w->model().documents().rows()[0].MokSuma, 20.50);
    EXPECT_EQ(g->data(g->index(0, sum)).toString().trimmed(), QStringLiteral("20.50"));
    ASSERT_EQ(w->Grid->currentIndex(), g->index(1, sum));

    ASSERT_TRUE(paytest::typeCellWithReturn(w->Grid, g->index(1, sum), QStringLiteral("30"), paytest::CellOpen::FirstKey));
    EXPECT_DOUBLE_EQ(w->model().documents().rows()[1].MokSuma, 30.00);
    EXPECT_EQ(w->Grid->indexWidget(g->index(1, sum)), nullptr);

    click(w->Box2);
    click(w->Box1);
    ASSERT_TRUE(w->Box1->isChecked());
    run(core::ActionGerai);
    EXPECT_EQ(prompter.texts(), QStringList());
    EXPECT_DOUBLE_EQ(amount("pirknyg1.db", {7}, "ASuma"), 20.50);
    EXPECT_DOUBLE_EQ(amount("pirknyg1.db", {8}, "ASuma"), 30.00);
    EXPECT_DOUBLE_EQ(amount("mok1.db", {1}, "Suma"), 50.50);
    EXPECT_EQ(count("mok2.db"), 2);
}

TEST_F(PaymentWindowTest, EnteredSavedBrowsedCopiedAndDeletedThroughTheToolbar) {
    bookEntry(7, QStringLiteral("S-7"), 24.20);
    bookEntry(8, QStringLiteral("S-8"), 50.00, {{"FaktD", "2025.03.02"}});
    TMokejimas *w = openNew();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Mokejimas - naujas"));
    typeInto(w->Edit4, QStringLiteral("1"));
    EXPECT_EQ(w->Edit15->text(), QStringLiteral("42"));
    typeInto(w->Edit6, QStringLiteral("7"));
    EXPECT_EQ(w->Label11->text(), QStringLiteral("UAB Klientas"));
    EXPECT_EQ(w->Edit13->text(), QStringLiteral("LT777"));
    EXPECT_EQ(w->documentsGrid()->rowCount(), 2);
    typeInto(w->Edit10, QStringLiteral("24.20"));
    click(w->Box1);
    EXPECT_FALSE(w->Box1->isChecked());  // not without "Išsiųsti", and it says so
    EXPECT_EQ(prompter.texts(),
              QStringList{QStringLiteral("Patvirtinti galima tik išsiųstą mokėjimą: pirmiausia pažymėkite „Išsiųsti“.")});
    prompter.asked.clear();
    click(w->Box2);
    click(w->Box1);
    ASSERT_TRUE(w->Box1->isChecked());
    run(core::ActionGerai);
    EXPECT_EQ(prompter.texts(), QStringList());
    EXPECT_DOUBLE_EQ(amount("pirknyg1.db", {7}, "ASuma"), 24.20);
    EXPECT_EQ(text("mok1.db", {1}, "Ipoz"), QStringLiteral("T"));
    EXPECT_EQ(value("mokejim.db", {paytest::kBank}, "LastNum").toInt(), 42);

    // The print hands the order data over.
    run(core::ActionSpausdinti);
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_TRUE(orders[0].bankPayment);
    EXPECT_EQ(orders[0].recipientAccount, QStringLiteral("LT777"));
    EXPECT_EQ(orders[0].purpose[0], QStringLiteral("Sąsk.Nr.:S-7-2025.03.01 - 24.20; "));

    run(core::ActionNaujas);
    EXPECT_EQ(w->Edit1->text(), QStringLiteral("2"));
    typeInto(w->Edit4, QStringLiteral("1"));
    typeInto(w->Edit6, QStringLiteral("7"));
    typeInto(w->Edit10, QStringLiteral("20"));
    run(core::ActionGerai);
    EXPECT_EQ(text("mok1.db", {2}, "Tpoz"), QString());

    run(core::ActionAnkstesnis);
    EXPECT_EQ(w->Edit1->text(), QStringLiteral("1"));
    EXPECT_TRUE(w->Edit10->isReadOnly());
    EXPECT_FALSE(w->documentsGrid()->flags(w->documentsGrid()->index(0, 0)).testFlag(Qt::ItemIsEditable));
    EXPECT_FALSE(toolbar->action(core::ActionPasalinti)->isEnabled());

    // A copy keeps the lines and amounts, unconfirmed, with a new number.
    run(core::ActionKopija);
    EXPECT_EQ(w->Edit1->text(), QStringLiteral("3"));
    EXPECT_FALSE(w->Box1->isChecked());
    EXPECT_EQ(w->Edit10->text().trimmed(), QStringLiteral("24.20"));
    EXPECT_FALSE(toolbar->action(core::ActionGerai)->isEnabled());
    typeInto(w->EditTekstas, QStringLiteral("Kopija"));
    run(core::ActionGerai);
    EXPECT_EQ(text("mok1.db", {3}, "Tpoz"), QString());
    EXPECT_DOUBLE_EQ(amount("mok1.db", {3}, "Suma"), 24.20);

    prompter.answers.push_back(core::Answer::Yes);
    run(core::ActionPasalinti);
    EXPECT_EQ(text("mok1.db", {3}, "Mnum"), QStringLiteral("<missing>"));
    EXPECT_DOUBLE_EQ(amount("pirknyg1.db", {7}, "ASuma"), 24.20);
}

// F4 releases a posted payment dated before the journal's start.
TEST_F(PaymentWindowTest, F4ReleasesAPaymentBeforeTheJournal) {
    add("mok1.db", {{"Mnum", 5}, {"Mbud", paytest::kBank}, {"Mdata", "2025.01.10"}, {"Odata", "2025.01.10"},
                    {"Tpkodas", paytest::kClient}, {"Tpoz", "T"}, {"BuhPoz", true}, {"Suma", 10.00}});
    setSettings("PIRKSASK.DB", {{"Mdata", "2025.02.01"}});
    core::OpenRequest r(QString::fromLatin1(payments::kPaymentWindowClass));
    r.DocumentToOpen = 5;
    TMokejimas *w = open(r);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->Edit10->isReadOnly());
    w->Edit2->setFocus();
    QTest::keyClick(w->Edit2, Qt::Key_F4);
    EXPECT_FALSE(w->Edit10->isReadOnly());
    EXPECT_TRUE(toolbar->action(core::ActionPasalinti)->isEnabled());
}

// A stored payment reopened from the list shows which of its boxes a click
// can change. Posted, it is read-only: every box disabled and the window
// says why once, under its buttons; a click changes nothing and says
// nothing. Confirmed but not posted (dated before the journal's start),
// "Išsiųsti" is the way to change it: unticked, it takes "Patvirtinti" with
// it, the amount is typed again and "Gerai" stores it unconfirmed, what it
// paid taken back.
TEST_F(PaymentWindowTest, AStoredPaymentShowsWhatItsBoxesCanChange) {
    bookEntry(7, QStringLiteral("S-7"), 24.20);
    bookEntry(8, QStringLiteral("S-8"), 50.00);
    const auto stored = [&](const char *client, int entry, double amount) {
        payments::PaymentModel m(dataFolder(), work_.path());
        m.StartNewPayment(false);
        m.paymentDate = m.operationDate = QStringLiteral("2025.03.05");
        EXPECT_TRUE(m.Edit4Exit(QString::number(paytest::kBank)));
        EXPECT_TRUE(m.Edit6Exit(QString::fromLatin1(client)));
        QList<payments::PaidRow> rows = m.documents().rows();
        for (payments::PaidRow &r : rows) r.MokSuma = r.Faktnr == entry ? amount : 0;
        m.documents().store(rows);
        m.BuildAccountLines();
        m.Box2Click(true);
        m.Box1Click(true);
        EXPECT_TRUE(m.Uzrasyti(script.answering())) << script.texts().join(u'\n').toStdString();
        return m.number;
    };
    // Opened from the list; an open payment window shows the next one asked for.
    const auto reopen = [&](qint64 number) {
        core::OpenRequest r(QString::fromLatin1(payments::kPaymentWindowClass));
        r.DocumentToOpen = number;
        r.ListIndexFields = QStringLiteral("Mnum");
        return open(r);
    };
    const qint64 posted = stored("7", 7, 24.20);
    ASSERT_TRUE(value("mok1.db", {posted}, "BuhPoz").toBool());
    TMokejimas *w = reopen(posted);
    ASSERT_NE(w, nullptr);
    for (QCheckBox *b : {w->Box1, w->Box2, w->Box3, w->GrazinimasBox})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    auto *why = w->findChild<QLabel *>(QStringLiteral("LabelBusena"));
    ASSERT_NE(why, nullptr);
    EXPECT_TRUE(why->isVisible());
    EXPECT_EQ(why->text(),
              QStringLiteral("Mokėjimas užrašytas į bendrąjį žurnalą: keisti jį galima tik pašalinus jo operaciją žurnale."));
    click(w->Box1);
    click(w->Box2);
    EXPECT_TRUE(w->Box1->isChecked());
    EXPECT_TRUE(w->Box2->isChecked());
    EXPECT_EQ(prompter.texts(), QStringList());
    EXPECT_FALSE(toolbar->action(core::ActionGerai)->isEnabled());

    // Saved before the journal's start, as asked (question 8: not posted).
    setSettings("PIRKSASK.DB", {{"Mdata", "2025.04.01"}});
    script.answers = {core::Answer::Yes};
    const qint64 confirmed = stored("7", 8, 50.00);
    ASSERT_FALSE(value("mok1.db", {confirmed}, "BuhPoz").toBool());
    ASSERT_DOUBLE_EQ(amount("pirknyg1.db", {8}, "ASuma"), 50.00);
    w = reopen(confirmed);
    ASSERT_NE(w, nullptr);
    why = w->findChild<QLabel *>(QStringLiteral("LabelBusena"));
    EXPECT_TRUE(w->Box1->isChecked());
    EXPECT_FALSE(w->Box1->isEnabled());
    EXPECT_FALSE(w->Box3->isEnabled());
    EXPECT_TRUE(w->Box2->isEnabled());
    EXPECT_FALSE(w->Edit10->isReadOnly());
    EXPECT_EQ(why->text(), QStringLiteral("Mokėjimas patvirtintas: patvirtinimas nuimamas kartu su žyme „Išsiųsti“."));
    click(w->Box2);
    EXPECT_FALSE(w->Box2->isChecked());
    EXPECT_FALSE(w->Box1->isChecked());
    EXPECT_TRUE(w->Box1->isEnabled());
    EXPECT_FALSE(why->isVisible());
    typeInto(w->Edit10, QStringLiteral("20"));
    run(core::ActionGerai);
    EXPECT_EQ(prompter.texts(), QStringList());
    EXPECT_EQ(text("mok1.db", {confirmed}, "Tpoz"), QString());
    EXPECT_DOUBLE_EQ(amount("mok1.db", {confirmed}, "Suma"), 20.00);
    EXPECT_DOUBLE_EQ(amount("pirknyg1.db", {8}, "ASuma"), 0.00);
}

// A purchase invoice's VAT offset: method 4701, the supplier, its date and
// the invoice's VAT on the row of its supplier number.
TEST_F(PaymentWindowTest, AVatOffsetOpensAFilledPayment) {
    add("mokejim.db", {{"mkod", payments::kVatOffsetMethod}, {"bsask", "4492"}});
    bookEntry(7, QStringLiteral("S-7"), 121.00);
    core::OpenRequest r(QString::fromLatin1(payments::kPaymentWindowClass));
    r.NewRecordRequested = 1;
    payments::VatOffsetRequest p;
    p.offset = {paytest::kClient, QStringLiteral("UAB Klientas"), QStringLiteral("2025.03.05"), QStringLiteral("S-7"), 21.00};
    r.carry(p);
    TMokejimas *w = open(r);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Edit4->text(), QStringLiteral("4701"));
    EXPECT_EQ(w->Edit6->text(), QStringLiteral("7"));
    EXPECT_EQ(w->Edit2->text(), QStringLiteral("2025.03.05"));
    EXPECT_EQ(w->EditTekstas->text(), QStringLiteral("PVM užskaitymas"));
    EXPECT_EQ(w->Edit10->text().trimmed(), QStringLiteral("21.00"));
    EXPECT_TRUE(toolbar->action(core::ActionGerai)->isEnabled());
}

// "Faktūrą į EXCEL": the payment order of a bank payment as a workbook; a
// cash payment writes none.
TEST_F(PaymentWindowTest, TheWorkbookButtonWritesTheOrderOfABankPaymentOnly) {
    core::companySettings().XLS_AUTOSAVE = 1;
    core::companySettings().currencySign = QStringLiteral("EUR");
    bookEntry(7, QStringLiteral("S-7"), 24.20);
    TMokejimas *w = openNew();
    ASSERT_NE(w, nullptr);
    typeInto(w->Edit4, QString::number(paytest::kBank));
    typeInto(w->Edit6, QString::number(paytest::kClient));
    typeInto(w->Edit10, QStringLiteral("24.20"));
    QTest::mouseClick(w->sbXLS, Qt::LeftButton);
    ASSERT_FALSE(w->lastWorkbook.isEmpty());
    const testsupport::XlsxFile f(w->lastWorkbook);
    ASSERT_TRUE(f.ok()) << f.error().toStdString();
    EXPECT_EQ(f.sheet(0).name, QStringLiteral("Pavedimas"));
    EXPECT_EQ(f.sheet(0).cell(QStringLiteral("B1")).text, QStringLiteral("MOKĖJIMO PAVEDIMAS Nr.42"));

    run(core::ActionNaujas);
    prompter.answers = {core::Answer::No};
    typeInto(w->Edit4, QString::number(paytest::kCash));
    typeInto(w->Edit6, QString::number(paytest::kClient));
    w->lastWorkbook.clear();
    QTest::mouseClick(w->sbXLS, Qt::LeftButton);
    EXPECT_TRUE(w->lastWorkbook.isEmpty());
}

// The browse buttons under the grid step through the stored payments; a
// changed new payment is asked about first, and "Ne" leaves it unsaved.
TEST_F(PaymentWindowTest, TheBrowseButtonsStepThroughTheStoredPayments) {
    bookEntry(7, QStringLiteral("S-7"), 90.00);
    TMokejimas *w = openNew();
    ASSERT_NE(w, nullptr);
    auto typePayment = [&](const QString &amount) {
        typeInto(w->Edit4, QStringLiteral("1"));
        typeInto(w->Edit6, QStringLiteral("7"));
        typeInto(w->Edit10, amount);
        QTest::mouseClick(w->SBtn5, Qt::LeftButton);  // "Gerai"
        QCoreApplication::processEvents();
    };
    typePayment(QStringLiteral("30"));
    run(core::ActionNaujas);
    typePayment(QStringLiteral("20"));
    run(core::ActionNaujas);
    typePayment(QStringLiteral("10"));
    ASSERT_EQ(w->Edit1->text(), QStringLiteral("3"));
    EXPECT_EQ(w->SBtn1->toolTip(), QStringLiteral("Pirmas įrašas"));
    const struct {
        QPushButton *button;
        const char *shown;
    } steps[] = {{w->SBtn1, "1"}, {w->SBtn3, "2"}, {w->SBtn4, "3"}, {w->SpeedButton1, "2"}, {w->SpeedButton1, "1"}};
    for (const auto &s : steps) {
        QTest::mouseClick(s.button, Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_EQ(w->Edit1->text(), QString::fromLatin1(s.shown)) << s.button->objectName().toStdString();
    }
    run(core::ActionNaujas);
    typeInto(w->Edit4, QStringLiteral("1"));
    typeInto(w->Edit6, QStringLiteral("7"));
    typeInto(w->Edit10, QStringLiteral("5"));
    prompter.answers.push_back(core::Answer::No);
    QTest::mouseClick(w->SBtn4, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(prompter.texts().last(), QStringLiteral("Dokumentas buvo pakeistas. Ar išsaugoti?"));
    EXPECT_EQ(w->Edit1->text(), QStringLiteral("3"));
    EXPECT_EQ(text("mok1.db", {4}, "Mnum"), QStringLiteral("<missing>"));
}

// "Filtras" narrows the documents grid to the rows its condition leaves,
// also after the window shows the model again; the right button lifts it.
TEST_F(PaymentWindowTest, TheDocumentsFilterLeavesTheRowsItsConditionPasses) {
    bookEntry(7, QStringLiteral("S-7"), 24.20);
    bookEntry(8, QStringLiteral("S-8"), 50.00, {{"FaktD", "2025.03.02"}});
    TMokejimas *w = openNew();
    ASSERT_NE(w, nullptr);
    typeInto(w->Edit4, QStringLiteral("1"));
    typeInto(w->Edit6, QStringLiteral("7"));
    payments::PaidRowsGrid *g = w->documentsGrid();
    ASSERT_EQ(g->rowCount(), 2);
    const auto shown = [&] {
        QStringList out;
        for (int r = 0; r < g->rowCount(); ++r)
            if (!w->Grid->isRowHidden(r)) out << g->rows().at(r).Tfaktnr;
        return out;
    };
    EXPECT_EQ(w->FilterButton1->toolTip(), QStringLiteral("Apmokamų dokumentų filtras"));
    QTest::mouseClick(w->FilterButton1, Qt::LeftButton);
    core::TfFilterForm *form = w->FilterButton1->FilterForm();
    ASSERT_NE(form, nullptr);
    core::TFilterRow *row = form->filterBox()->rows().value(0);
    ASSERT_NE(row, nullptr);
    row->fieldList()->setCurrentIndex(row->fieldList()->findText(QStringLiteral("Skola")));
    row->conditionList()->setCurrentIndex(2);  // "Daugiau"
    QTest::keyClicks(row->valueEdit(), "30");
    QTest::mouseClick(form->findChild<QWidget *>(QStringLiteral("SBFilter")), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(shown(), QStringList{QStringLiteral("S-8")});
    EXPECT_TRUE(w->FilterButton1->isChecked());
    EXPECT_EQ(prompter.texts(), QStringList());

    // The filter holds while the window shows the model again.
    typeInto(w->Edit10, QStringLiteral("50"));
    EXPECT_EQ(shown(), QStringList{QStringLiteral("S-8")});

    QTest::mouseClick(w->FilterButton1, Qt::RightButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("S-7"), QStringLiteral("S-8")}));
    EXPECT_FALSE(w->FilterButton1->isChecked());
}

// A tick of "Patvirtinti" or "Išsiųsti" that cannot stay says why: a payment
// without lines, a payment not sent; unticking says nothing.
TEST_F(PaymentWindowTest, ABoxThatCannotBeTickedSaysWhy) {
    bookEntry(7, QStringLiteral("S-7"), 24.20);
    TMokejimas *w = openNew();
    ASSERT_NE(w, nullptr);
    typeInto(w->Edit4, QStringLiteral("1"));
    const QString noLines =
        QStringLiteral("Mokėjimas neturi eilučių: pirmiausia nurodykite apmokamus dokumentus arba mokėjimo kodą.");
    click(w->Box1);
    click(w->Box2);
    EXPECT_FALSE(w->Box1->isChecked());
    EXPECT_FALSE(w->Box2->isChecked());
    EXPECT_EQ(prompter.texts(), (QStringList{noLines, noLines}));
    prompter.asked.clear();
    typeInto(w->Edit6, QStringLiteral("7"));
    typeInto(w->Edit10, QStringLiteral("24.20"));
    click(w->Box1);
    EXPECT_FALSE(w->Box1->isChecked());
    EXPECT_EQ(prompter.texts(),
              QStringList{QStringLiteral("Patvirtinti galima tik išsiųstą mokėjimą: pirmiausia pažymėkite „Išsiųsti“.")});
    click(w->Box2);
    click(w->Box1);
    EXPECT_TRUE(w->Box1->isChecked());
    click(w->Box2);  // unticking "Išsiųsti" unticks "Patvirtinti" without a word
    EXPECT_FALSE(w->Box1->isChecked());
    EXPECT_EQ(prompter.texts().size(), 1);
}

// A client or person code the save refuses puts the focus in its edit, the
// code there to be typed over, as the other documents do: a code typed and
// left with its message, then "Gerai" on an advance.
TEST_F(PaymentWindowTest, ARefusedClientOrPersonCodeTakesTheFocusToItsEdit) {
    const struct {
        const char *name;
        QLineEdit *TMokejimas::*edit;
        const char *typed;
    } cases[] = {{"the client", &TMokejimas::Edit6, "99"}, {"the person", &TMokejimas::EditAsmuo, "98"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TMokejimas *w = openNew();
        ASSERT_NE(w, nullptr);
        typeInto(w->Edit4, QStringLiteral("1"));
        click(w->Box3);
        QLineEdit *edit = w->*c.edit;
        typeInto(edit, QString::fromLatin1(c.typed));
        typeInto(w->Edit10, QStringLiteral("130"));
        const QString said = QStringLiteral("Kodo %1 nėra žodynuose!").arg(QString::fromLatin1(c.typed));
        prompter.asked.clear();
        run(core::ActionGerai);
        EXPECT_EQ(prompter.texts(), QStringList{said});
        EXPECT_EQ(QApplication::focusWidget(), edit);
        EXPECT_EQ(edit->selectedText(), QString::fromLatin1(c.typed)) << edit->text().toStdString();
        EXPECT_EQ(count(QStringLiteral("mok1.db")), 0);
        TearDown();
        SetUp();
    }
}

}  // namespace
