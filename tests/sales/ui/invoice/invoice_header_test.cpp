/*
 * Types into the fields of a sales invoice window and presses its buttons, then checks what the
 * window shows and what its model keeps. The fixture puts a buyer, a department and a document
 * series into the test tables; a test adds further rows before it opens the window. Messages to
 * the user are collected in order by the prompter, so their count grows through a test.
 */
#include "sales/invoice_fixture.h"

#include "core/company_settings.h"
#include "core/open_request.h"
#include "platform/process/url_opener.h"
#include "sales/ui/invoice_window.h"
#include "sales/open_requests.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>

namespace {

using sales::TPardavimas;

class InvoiceHeaderWindow : public salestest::InvoiceFixture {
protected:
    void SetUp() override {
        InvoiceFixture::SetUp();
        addRow("Pirktiek.db", {{"Tpkodas", 5}, {"TPav", "UAB Pirkėjas"}, {"Kontakt", "Jonas"}, {"Epastas", "a@b.lt"}});
        addRow("Padal.db", {{"Kodas", 4}, {"Pava", "Sandėlis"}});
        // The last number used in the series; typing AB as the document number gives the next one,
        // 124, padded to five digits.
        addRow("DokumentNr.db", {{"Serija", "AB"}, {"Numeris", 123}});
    }
    std::unique_ptr<TPardavimas> openNew() {
        core::OpenRequest r(QString::fromLatin1(sales::kInvoiceWindowClass));
        r.NewRecordRequested = 1;
        auto w = std::make_unique<TPardavimas>(r);
        // The unique_ptr owns the window, so closing it must not delete it as well.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        return w;
    }
    // Types text into an edit and leaves it, as a user does.
    static void typeAndLeave(QLineEdit *e, const QString &text) {
        // The old text is selected so that the keys replace it. Most tests never show the window
        // and no real change of focus can be relied on, so editingFinished is emitted by hand to
        // run the handlers.
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, text);
        emit e->editingFinished();
    }
};

TEST_F(InvoiceHeaderWindow, LeavingTheBuyerEditLoadsTheBuyer) {
    auto w = openNew();
    w->show();
    QApplication::setActiveWindow(w.get());
    typeAndLeave(w->EditPirkejas, "5");
    EXPECT_EQ(w->EditPirkejoPav->text(), "UAB Pirkėjas");
    EXPECT_EQ(w->EditKontaktas->text(), "Jonas");
    // isHidden() looks at the button's own state, so it also works in tests where the window isn't
    // shown and isVisible() would be false.
    EXPECT_FALSE(w->EmailButton->isHidden());
    EXPECT_TRUE(w->model().changed);
    EXPECT_FALSE(w->SBtn5->isHidden());
}

TEST_F(InvoiceHeaderWindow, DepartmentSeriesAndSurchargeEdits) {
    auto w = openNew();
    // A code that isn't accepted empties the field and brings one message. The wrong surcharge
    // further down does the same, which makes two.
    typeAndLeave(w->EditPadalinys, "32761");
    EXPECT_TRUE(w->EditPadalinys->text().isEmpty());
    ASSERT_EQ(prompter_.texts().size(), 1);
    typeAndLeave(w->EditPadalinys, "4");
    EXPECT_EQ(w->DepartmentName->text(), "Sandėlis");
    typeAndLeave(w->EditDokNr, "AB");
    EXPECT_EQ(w->EditDokNr->text(), "AB00124");
    typeAndLeave(w->EditAntkainis, "x");
    EXPECT_TRUE(w->EditAntkainis->text().isEmpty());
    EXPECT_EQ(prompter_.texts().size(), 2);
    typeAndLeave(w->EditAntkainis, "3");
    // The number is formatted with two decimals and padded on the left to five characters.
    EXPECT_EQ(w->EditAntkainis->text(), " 3.00");
}

// The field is never left here: the 46th character is cut off while typing, with one message.
TEST_F(InvoiceHeaderWindow, LongContactIsCutWithMessage21) {
    auto w = openNew();
    w->EditKontaktas->setFocus();
    QTest::keyClicks(w->EditKontaktas, QString(46, QLatin1Char('k')));
    EXPECT_EQ(w->EditKontaktas->text().size(), 45);
    ASSERT_EQ(prompter_.texts().size(), 1);
    EXPECT_TRUE(prompter_.texts().first().contains("45"));
}

// The click would tick the box, but with no lines on the invoice the window takes the tick back.
TEST_F(InvoiceHeaderWindow, ConfirmationBoxWithoutLinesStaysUnticked) {
    auto w = openNew();
    w->Box1->click();
    EXPECT_FALSE(w->Box1->isChecked());
}

TEST_F(InvoiceHeaderWindow, LaterWindowsSayTheyAreNotReady) {
    auto w = openNew();
    w->SpeedButton2->click();
    EXPECT_EQ(prompter_.texts().size(), 1);
}

// The window is opened on a stored invoice with a single line, which is therefore the current one.
// Reopening it with chosen values replaces the price of 2 by 2.6, fills in the cost and the note,
// and brings up SBtn5.
TEST_F(InvoiceHeaderWindow, ChooserValuesOfAReopenGoToTheCurrentLine) {
    addRow("prekes.db", {{"PrKodas", 10}, {"PrPav", "Varžtas"}, {"Vienet", "vnt"}});
    addInvoice(1, {{"TpKodas", 5}});
    addRow("pard2.db", {{"FaktNr", 1}, {"EilNr", 1}, {"PrKodas", 10}, {"Kaina", 2}, {"PrKiekis", 3}, {"PrSuma", 6}});
    core::OpenRequest r(QString::fromLatin1(sales::kInvoiceWindowClass));
    r.DocumentToOpen = 1;
    auto w = std::make_unique<TPardavimas>(r);
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    core::OpenRequest chosen(QString::fromLatin1(sales::kInvoiceWindowClass));
    sales::InvoiceRequest values;
    values.ChosenLotCost = 1.75;
    values.ChosenLotText = "Partija 3";
    values.SalePriceChosen = true;
    values.ChosenSalePrice = 2.6;
    chosen.carry(values);
    w->reopen(chosen);
    const sales::LineRow l = w->model().lines().first();
    EXPECT_DOUBLE_EQ(l.Savikaina, 1.75);
    EXPECT_EQ(l.Pastaba, "Partija 3");
    EXPECT_DOUBLE_EQ(l.Kaina, 2.6);
    EXPECT_FALSE(w->SBtn5->isHidden());
}

TEST_F(InvoiceHeaderWindow, TheEmailButtonWritesToTheBuyer) {
    auto w = openNew();
    typeAndLeave(w->EditPirkejas, "5");
    // Keeps the addresses instead of starting a mail program. It is declared before the scope that
    // is given its address, so it outlives it.
    process::RecordingUrlOpener opener;
    process::ScopedUrlOpener scope(&opener);
    w->EmailButton->click();
    EXPECT_EQ(opener.urls, std::vector<QString>{"mailto:a@b.lt"});
    EXPECT_TRUE(prompter_.texts().isEmpty());
    // Without a mail program the user is told.
    opener.result = process::OpenResult::NoHandler;
    // The address is still handed to the opener, which makes two recorded, and the NoHandler
    // answer leads to the message.
    w->EmailButton->click();
    EXPECT_EQ(opener.urls.size(), 2u);
    ASSERT_EQ(prompter_.texts().size(), 1);
}

TEST_F(InvoiceHeaderWindow, ResponsiblePersonRateChangeAndCargoEdits) {
    addRow("asmenys.db", {{"Kodas", 3}, {"Pava", "Petras Petraitis"}, {"Bsask", "2440"}});
    auto w = openNew();
    typeAndLeave(w->EditMatAts, "3");
    EXPECT_EQ(w->MatAtsName->text(), "Petras Petraitis");
    EXPECT_EQ(w->model().header.MatAts, 3);
    // Only a budget institution has the debt-department edit.
    EXPECT_EQ(w->EditSkolPadal, nullptr);

    const QString rate = w->EditKursas->text();
    // Counts the characters after the decimal point: the rate is shown with 12 decimals.
    EXPECT_EQ(rate.size() - rate.indexOf('.') - 1, 12) << rate.toStdString();
    const double before = w->model().header.Vkursas;
    typeAndLeave(w->EditKursas, "3.5");
    // Leaving the rate field marks the invoice as changed, but the rate in the header stays as it
    // was.
    EXPECT_DOUBLE_EQ(w->model().header.Vkursas, before);
    EXPECT_TRUE(w->model().changed);

    EXPECT_TRUE(w->GrazaLabel->isHidden());
    EXPECT_EQ(w->GrazaLabel->text(), "0.00");

    typeAndLeave(w->EditKrovinys1, "Mediena, 2 padeklai");
    typeAndLeave(w->EditKrovinys2, "Trapu");
    EXPECT_EQ(w->fields().cargo1, "Mediena, 2 padeklai");
    EXPECT_EQ(w->fields().cargo2, "Trapu");
}

TEST_F(InvoiceHeaderWindow, ABudgetInstitutionKeepsTheDebtDepartment) {
    // Has to be set before the window is opened: without it the window has no debt-department edit
    // and the pointer is null.
    core::companySettings().budgetInstitution = true;
    auto w = openNew();
    ASSERT_NE(w->EditSkolPadal, nullptr);
    typeAndLeave(w->EditSkolPadal, "4");
    EXPECT_EQ(w->model().header.SkolPkodas, 4);
    EXPECT_EQ(w->EditSkolPadal->text(), "4");
}

}  // namespace
