/*
 * Tests the print dialog's model without printing, the dialog window over that model, and the
 * print command that draws an invoice to PDF. A request activates the model, the test sets the
 * page, the row or the blank number, and the outcome says whether the dialog closes while the
 * result says whether a built-in layout is to be drawn. The first fixture replaces printing and
 * preview with recorders; the second feeds the command a runner that answers in the dialog's
 * place. Model state carries over between activations, and several tests depend on it.
 */
#include "sales/invoice_fixture.h"

#include "platform/ini/ini_file.h"
#include "printforms/container.h"
#include "printforms/default_forms.h"
#include "sales/invoice/header_fields.h"
#include "sales/invoice/invoice_model.h"
#include "sales/invoice/invoice_print_values.h"
#include "sales/ui/invoice_print.h"
#include "sales/ui/print_dialog.h"
#include "support/printing_windows.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

using namespace sales;

namespace {

// One recorded call of the print or preview callback, with the job title that was waiting at that
// moment.
struct PrintCall {
    int type, form, count, copies;
    const printforms::PrintSource *source;
    QString title;
};

class PrintDialogTest : public salestest::InvoiceFixture {
protected:
    void SetUp() override {
        InvoiceFixture::SetUp();
        model_ = PrintDialogModel();
        model_.printDocument = [this](int type, int form, int count, int copies, const printforms::PrintSource *s) {
            // The title is taken inside the callback, as printing would do, so the tests see
            // whether the model set it for each job.
            calls_.push_back({type, form, count, copies, s, printforms::TakePrintJobTitle()});
            return true;
        };
        model_.showPreview = [this](int type, int form, int copies, const printforms::PrintSource *s) {
            // A preview has no count, so 0 is stored in its place.
            previews_.push_back({type, form, 0, copies, s, printforms::TakePrintJobTitle()});
        };
        addRow("dokum1.db", {{"Tipas", 3}, {"Ataskaita", 901}, {"Pavadinimas", "Sąskaita A"}});
        addRow("dokum1.db", {{"Tipas", 3}, {"Ataskaita", 902}, {"Pavadinimas", "Sąskaita B"}});
        addRow("dokum1.db", {{"Tipas", 4}, {"Ataskaita", 903}, {"Pavadinimas", "Orderis"}});
        // The second of the two forms of type 3 is the default, so preselecting it can't be
        // confused with simply taking the first row.
        printforms::SetDefaultForm(3, 902);
    }
    void TearDown() override {
        // The default form and the job title live outside the fixture and would leak into the next
        // test.
        printforms::SetDefaultForm(3, 0);
        printforms::PrintJobTitle().clear();
        InvoiceFixture::TearDown();
    }
    // Reuses the same model each time, so a second call shows what is kept and what is reset. The
    // copies arrive both as text and as a number, and the tests check which of them counts.
    void activate(int kind, const QString &copiesText = QString(), int copies = 1) {
        PrintDialogRequest r;
        r.kind = kind;
        r.copies = copies;
        r.copiesText = copiesText;
        r.jobTitle = QStringLiteral("AB 0042");
        r.source = &source_;
        // Reads taken_ when asked, so a test may set it at any time before print(). The initial -1
        // matches no number a user can type.
        r.blankTaken = [this](int n, int) { return n == taken_; };
        model_.activate(r, dataFolder(), pdbPath(), QStringLiteral("EUR"));
    }
    // Row of a form in the list, or -1 when the form isn't listed for the active kind.
    int formRow(int number) const {
        for (int i = 0; i < model_.forms.size(); ++i)
            if (model_.forms.at(i).number == number) return i;
        return -1;
    }

    PrintDialogModel model_;
    std::vector<PrintCall> calls_, previews_;
    printforms::PrintSource source_;
    int taken_ = -1;
};

TEST_F(PrintDialogTest, StoredFormPrintsCopiesOfTheInvoiceWindowAsSeparateJobs) {
    // The text "3" wins over the number 7 for a sales invoice.
    activate(PrintKindSalesInvoice, QStringLiteral("3"), 7);
    EXPECT_EQ(model_.Copies, 3);
    EXPECT_EQ(model_.DocType, 3);
    ASSERT_GE(formRow(902), 0);
    EXPECT_EQ(model_.currentForm, formRow(902));  // the default form of the type
    EXPECT_LT(formRow(903), 0);                    // other types are not listed
    // Page 1 holds the stored forms, page 0 the built-in layouts.
    model_.page = 1;
    EXPECT_EQ(model_.print(), PrintDialogModel::Outcome::Close);
    // The dialog closes without a result: the stored form has already gone out through the
    // callback, and no built-in layout was confirmed.
    EXPECT_FALSE(model_.result);
    // Three copies become three calls of one copy each, not one call with a count of 3.
    ASSERT_EQ(calls_.size(), 3u);
    for (const PrintCall &c : calls_) {
        EXPECT_EQ(c.type, 3);
        EXPECT_EQ(c.form, 902);
        EXPECT_EQ(c.count, 1);
        EXPECT_EQ(c.copies, 1);
        EXPECT_EQ(c.source, &source_);
        EXPECT_EQ(c.title, "AB 0042");
    }
    // Text that isn't a number falls back to one copy.
    activate(PrintKindSalesInvoice, QStringLiteral("x"));
    EXPECT_EQ(model_.Copies, 1);
}

TEST_F(PrintDialogTest, PreviewOnlyOnStoredForms) {
    activate(PrintKindSalesPrepayment, QString(), 2);
    // On page 0 a preview does nothing and leaves the dialog open.
    EXPECT_EQ(model_.preview(), PrintDialogModel::Outcome::Nothing);
    model_.page = 1;
    EXPECT_TRUE(model_.previewEnabled());
    EXPECT_EQ(model_.preview(), PrintDialogModel::Outcome::Close);
    ASSERT_EQ(previews_.size(), 1u);
    // The number of copies is passed on in a single preview, not split into separate jobs as
    // printing does.
    EXPECT_EQ(previews_[0].copies, 2);
    EXPECT_EQ(previews_[0].title, "Vartotojo ataskaita");  // no title of its own: the default
    EXPECT_FALSE(model_.result);
}

TEST_F(PrintDialogTest, BlankNumberEdit) {
    struct Case {
        const char *typed;
        bool result;
        int blank;
        PrintDialogModel::Outcome outcome;
        int message;  // catalogue number shown, 0 none
    };
    // Makes 77 the one blank number in use, for the last case of the table.
    taken_ = 77;
    const Case cases[] = {
        {"", true, 0, PrintDialogModel::Outcome::Close, 0},
        {"12", true, 12, PrintDialogModel::Outcome::Close, 0},
        {"000042", true, 42, PrintDialogModel::Outcome::Close, 0},
        {"12a", false, -1, PrintDialogModel::Outcome::StayOpen, 3},
        {"77", false, -1, PrintDialogModel::Outcome::StayOpen, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        prompter_.asked.clear();
        // Starts at -1 so that a refused number, which must leave the field alone, differs from an
        // empty edit, which stores 0.
        model_.BlankNumber = -1;
        activate(PrintKindSalesInvoice);
        model_.blankText = QString::fromUtf8(c.typed);
        EXPECT_EQ(model_.print(), c.outcome);
        EXPECT_EQ(model_.result, c.result);
        EXPECT_EQ(model_.BlankNumber, c.blank);
        // The layout is 0 in the refused cases too, so the result must be checked before the
        // layout is used.
        EXPECT_EQ(model_.ChosenLayoutIndex, 0);
        if (c.message == 0) {
            EXPECT_TRUE(prompter_.asked.empty());
        } else {
            ASSERT_EQ(prompter_.asked.size(), 1u);
            // The message has to quote the text as typed, so the user sees which number was
            // refused.
            EXPECT_TRUE(prompter_.texts().first().contains(QString::fromUtf8(c.typed)));
        }
    }
    // "12a" then a correction.
    activate(PrintKindSalesInvoice);
    // A refusal must not spoil the model: the corrected number is accepted without a new
    // activation.
    model_.blankText = QStringLiteral("12a");
    EXPECT_EQ(model_.print(), PrintDialogModel::Outcome::StayOpen);
    model_.blankText = QStringLiteral("12");
    EXPECT_EQ(model_.print(), PrintDialogModel::Outcome::Close);
    EXPECT_TRUE(model_.result);
    // Other kinds close on a wrong number.
    activate(PrintKindPurchaseInvoice);
    model_.blankText = QStringLiteral("12a");
    EXPECT_EQ(model_.print(), PrintDialogModel::Outcome::Close);
    EXPECT_FALSE(model_.result);
}

TEST_F(PrintDialogTest, BlankNumberIsPaddedToSix) {
    // The blank number left from the last use is offered again: 42 gets four leading zeros.
    model_.BlankNumber = 42;
    activate(PrintKindSalesInvoice);
    EXPECT_EQ(model_.blankText, "000042");
    // Six digits are a minimum width; a seven-digit number is shown whole.
    model_.BlankNumber = 1234567;
    activate(PrintKindPurchaseInvoice);
    EXPECT_EQ(model_.blankText, "1234567");
    // Kinds 4 and 5 show what the last call left.
    model_.BlankNumber = 5;
    activate(PrintKindSalesPrepayment);
    EXPECT_EQ(model_.blankText, "1234567");
}

TEST_F(PrintDialogTest, EntriesByKind) {
    activate(PrintKindSalesInvoice);
    ASSERT_EQ(model_.entries.size(), 6);
    EXPECT_EQ(model_.entries[0], "   PVM sąskaita - faktūra");
    // The last entry ends with the base currency's sign given to activate(), here EUR.
    EXPECT_EQ(model_.entries[5], "   Sąskaita - faktūra valiuta ir EUR");
    EXPECT_EQ(model_.selected, 0);
    activate(PrintKindCashReceipt);
    EXPECT_FALSE(model_.blankShown);
    EXPECT_EQ(model_.DocType, 4);
    EXPECT_EQ(model_.entries, QStringList{"   Kasos pajamų orderis"});
    // A cash receipt has one entry and no blank number, so it closes with a true result but
    // reports that no layout was chosen. A caller must not use that value as a row.
    EXPECT_EQ(model_.print(), PrintDialogModel::Outcome::Close);
    EXPECT_TRUE(model_.result);
    EXPECT_EQ(model_.ChosenLayoutIndex, kNoLayoutChosen);
    activate(PrintKindSalesInvoice);
    EXPECT_TRUE(model_.blankShown);
    // A kind with neither layouts nor forms. Printing from the forms page then has no form to use
    // and does nothing.
    activate(3);
    EXPECT_TRUE(model_.entries.isEmpty());
    EXPECT_TRUE(model_.forms.isEmpty());
    model_.page = 1;
    EXPECT_EQ(model_.print(), PrintDialogModel::Outcome::Nothing);
}

TEST_F(PrintDialogTest, PageIsRememberedPerKind) {
    activate(PrintKindSalesPrepayment);
    EXPECT_EQ(model_.page, 0);
    model_.page = 1;
    // The page is stored when the dialog is hidden. Activating another kind in between must not
    // overwrite it, which is why the sales invoice gets its own round.
    model_.hidden();
    activate(PrintKindSalesInvoice);
    EXPECT_EQ(model_.page, 0);
    model_.hidden();
    activate(PrintKindSalesPrepayment);
    EXPECT_EQ(model_.page, 1);
    // The key is "Forma" followed by the kind's number, so the prepayment invoice (4) and the
    // sales invoice (0) keep separate pages.
    EXPECT_EQ(ini::IniFile(pdbPath()).readInteger("SPAUSD_DIALOG", "Forma4", -1), 1);
    EXPECT_EQ(ini::IniFile(pdbPath()).readInteger("SPAUSD_DIALOG", "Forma0", -1), 0);
}

// Checks that the widgets and the model stay in step: clicks must carry the edit and the selected
// row into the model, and only an accepted number may close the window.
TEST_F(PrintDialogTest, DialogStaysOpenOnAWrongNumber) {
    activate(PrintKindSalesInvoice);
    TSfaktDlg dlg(model_);
    dlg.showModel();
    dlg.show();
    // The dialog opens on the built-in layouts, which have no preview.
    EXPECT_FALSE(dlg.PreviewBtn->isEnabled());
    dlg.Edit1->setText(QStringLiteral("12a"));
    dlg.BitBtn2->click();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_FALSE(model_.result);
    dlg.Edit1->setText(QStringLiteral("12"));
    dlg.LBox1->setCurrentRow(3);
    dlg.BitBtn2->click();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_TRUE(model_.result);
    EXPECT_EQ(model_.ChosenLayoutIndex, 3);
    EXPECT_EQ(model_.BlankNumber, 12);
    // The button follows the page even on a dialog that is already closed.
    dlg.PageControl->setCurrentIndex(1);
    EXPECT_TRUE(dlg.PreviewBtn->isEnabled());
}

// ---------------------------------------------------------------- the print command

class InvoicePrintTest : public salestest::InvoiceFixture {
protected:
    void SetUp() override {
        InvoiceFixture::SetUp();
        // Invoice 5 is the one printed; 6 exists only so that its number is taken.
        addInvoice(5);
        addInvoice(6);
        model_ = std::make_unique<InvoiceModel>(dataFolder(), work_.path(), pdbPath());
        model_->header.FaktNr = 5;
        model_->header.FaktD = QStringLiteral("2024.03.05");
        model_->numberText = QStringLiteral("5");
        LineRow l;
        l.Pavadinimas = QStringLiteral("Prekė");
        l.Vnt = QStringLiteral("vnt");
        l.Kiekis = 2;
        l.Kaina = 50;
        l.Suma = 100;
        l.Pvm = 1;
        model_->setLines({l});
        // Gross and VAT are set by hand and net is left alone, so a test can see printing fill it
        // in: 121 - 21 = 100.
        model_->totals.gross = 121;
        model_->totals.vat = 21;
        pdf_ = work_.filePath(QStringLiteral("saskaita.pdf"));
    }
    void TearDown() override {
        // The model is released before the base fixture, whose folders it was opened on.
        model_.reset();
        InvoiceFixture::TearDown();
    }
    // A dialog that confirms the layout with the typed blank number.
    PrintDialogRunner typed(const QString &text, int layout = 0) {
        // The runner takes the place of the modal dialog. It activates the shared model with the
        // command's own request, so the real check for a taken number runs, and reports true only
        // when the dialog would close with a result.
        return [this, text, layout](const PrintDialogRequest &r) {
            PrintDialogModel &m = printDialogModel();
            m.activate(r, dataFolder(), pdbPath(), QStringLiteral("EUR"));
            // Kept before the next lines overwrite it, to show what the user would have been
            // offered.
            seenBlank_ = m.blankText;
            seenSource_ = r.source;
            m.blankText = text;
            m.selected = layout;
            return m.print() == PrintDialogModel::Outcome::Close && m.result;
        };
    }

    std::unique_ptr<InvoiceModel> model_;
    QString pdf_;
    QString seenBlank_;
    const printforms::PrintSource *seenSource_ = nullptr;
};

TEST_F(InvoicePrintTest, EmptyBlankNumberKeepsTheInvoiceNumber) {
    InvoicePrintWindowValues w;
    const InvoicePrintResult r = Spausdinti(*model_, w, nullptr, pdf_, typed(QString()));
    EXPECT_EQ(seenBlank_, "000005");
    // The invoice model itself is the source handed to the stored forms, not a copy of it.
    EXPECT_EQ(seenSource_, model_.get());
    EXPECT_TRUE(r.drawn);
    EXPECT_EQ(model_->header.FaktNr, 5);
    // Printing must not add a record: the two invoices of the setup are still the only ones.
    EXPECT_EQ(count("pard1.db"), 2);
    EXPECT_TRUE(QFileInfo(pdf_).size() > 0);
    EXPECT_DOUBLE_EQ(model_->totals.net, 100);
}

TEST_F(InvoicePrintTest, TypedBlankNumberRenumbersAnUnconfirmedInvoice) {
    InvoicePrintWindowValues w;
    EXPECT_TRUE(Spausdinti(*model_, w, nullptr, pdf_, typed(QStringLiteral("9"))).drawn);
    // The number is given to the model's header before the page is drawn, and the next two prints
    // start from 9.
    EXPECT_EQ(model_->header.FaktNr, 9);
    // The waybill layout and a confirmed invoice never take the blank number.
    EXPECT_TRUE(Spausdinti(*model_, w, nullptr, pdf_, typed(QStringLiteral("11"), LayoutWaybill)).drawn);
    EXPECT_EQ(model_->header.FaktNr, 9);
    w.confirmed = true;
    EXPECT_TRUE(Spausdinti(*model_, w, nullptr, pdf_, typed(QStringLiteral("12"))).drawn);
    EXPECT_EQ(model_->header.FaktNr, 9);
}

TEST_F(InvoicePrintTest, TakenBlankNumberIsRefusedInTheDialog) {
    InvoicePrintWindowValues w;
    const InvoicePrintResult r = Spausdinti(*model_, w, nullptr, pdf_, typed(QStringLiteral("6")));
    // The refusal leaves the runner without a result, so nothing is drawn and the invoice keeps
    // its number.
    EXPECT_FALSE(r.drawn);
    EXPECT_EQ(model_->header.FaktNr, 5);
    ASSERT_EQ(prompter_.texts().size(), 1);
    EXPECT_TRUE(prompter_.texts().first().contains("6"));
    // The waybill never renumbers, so the number is no obstacle there.
    EXPECT_TRUE(Spausdinti(*model_, w, nullptr, pdf_, typed(QStringLiteral("6"), LayoutWaybill)).drawn);
    EXPECT_EQ(model_->header.FaktNr, 5);
    EXPECT_EQ(count("pard1.db"), 2);
}

TEST_F(InvoicePrintTest, OnlyConfirmedInvoicesWhenSoSet) {
    InvoicePrintWindowValues w;
    w.onlyConfirmed = true;
    bool asked = false;
    // This runner would accept, so only a check made before the dialog can keep the flag false and
    // the page undrawn.
    const InvoicePrintResult r = Spausdinti(*model_, w, nullptr, pdf_, [&](const PrintDialogRequest &) {
        asked = true;
        return true;
    });
    EXPECT_FALSE(r.drawn);
    EXPECT_FALSE(asked);
    ASSERT_EQ(prompter_.texts().size(), 1);
    EXPECT_TRUE(prompter_.texts().first().contains("Spausdinti galima tik patvirtintas faktūras."));
}

TEST_F(InvoicePrintTest, RecordedPagesFollowTheLineHeightOfTheReportFont) {
    InvoicePrintWindowValues w;
    // Copies come from the window's text: a number is used, while other text and an empty edit
    // both mean one.
    const std::pair<const char *, int> copyCases[] = {{"2", 2}, {"x", 1}, {"", 1}};
    for (const auto &[text, copies] : copyCases) {
        w.copiesText = QString::fromLatin1(text);
        EXPECT_EQ(CollectInvoicePrintData(*model_, w, 0, pdbPath()).copies, copies) << text;
    }
    const InvoicePrintData d = CollectInvoicePrintData(*model_, InvoicePrintWindowValues(), 0, pdbPath());
    const core::PageDescription pages = RecordInvoiceLayout(d, 300);
    ASSERT_EQ(pages.pageCount(), 1);
    // -1 marks a text not found on the page, which the checks below then turn into a failure.
    int titleY = -1, dateY = -1, unitX = -1;
    for (const core::PageItem &i : pages.page(0)) {
        if (i.text.startsWith("PVM SĄSKAITA - FAKTŪRA Serija  5")) titleY = i.rect.y(), unitX = i.rect.x();
        if (i.text.startsWith("2024 m.")) dateY = i.rect.y();
    }
    ASSERT_GT(titleY, 0);
    // The line height is worked out from the title instead of being fixed, because it depends on
    // the font in use. The date must then stand exactly one line lower.
    const int lh = titleY / 2;  // start line 2
    EXPECT_EQ(dateY, 3 * lh);
    // The division is in whole numbers, as the expected position needs: 200 / 25.4 x 300 rounds to
    // 2362, and 2362 / 210 gives 11. The title is therefore expected at 65 x 11 = 715.
    const int unit = int(std::lround(200 / 25.4 * 300)) / 210;
    EXPECT_EQ(unitX, (15 + 50) * unit);
}

TEST_F(InvoicePrintTest, ModelValuesForThePrintedForms) {
    AdvanceRow a;
    a.Data = QStringLiteral("2024.02.10");
    a.MokSuma = 50;
    a.SumDokVal = 50;
    model_->setAdvances({a});
    // The covered advance is what lowers the amount due: 121 - 50 leaves the 71.00 of the
    // remainder text.
    model_->totals.advancesCovered = 50;
    model_->header.MTerm = QStringLiteral("N30");
    const PaymentTexts t = MakePaymentTexts(PaymentInputOf(*model_));
    const QString sign = core::companySettings().currencySign;
    EXPECT_EQ(t.payment, "Atskaitant iš sumokėto avanso,mokama suma mažinama 50.00 " + sign);
    EXPECT_EQ(t.remainder, "Liko sumokėti pagal šią faktūrą: 71.00 " + sign);
    EXPECT_EQ(t.advanceDate, "2024.02.10");
    QList<LineRow> lines = model_->lines();
    // An unknown VAT code still gets its slot, so its taxable sum isn't lost, but with no rate to
    // apply the VAT is 0.
    lines[0].Pvm = 77;  // not in pvm.db
    lines << lines[0];
    // The copied line gets number 0, as a line not numbered yet, so the two don't share one. Both
    // have code 77, so they fall into one slot of 100 + 100 = 200.
    lines[1].Nr = 0;
    model_->setLines(lines);
    const QList<VatSlot> vatSlots = InvoiceVatSlots(*model_);
    ASSERT_EQ(vatSlots.size(), 1);
    EXPECT_EQ(vatSlots[0].code, 77);
    EXPECT_DOUBLE_EQ(vatSlots[0].taxable, 200);
    EXPECT_DOUBLE_EQ(vatSlots[0].vat, 0);
}

TEST_F(InvoicePrintTest, PrintLanguageNamesTheGoodsInIt) {
    struct Case {
        const char *text;
        int language;
    };
    // The spaces around 29 are ignored. 29 is accepted and 30 is not; text, an empty edit and
    // numbers out of range all give 0, the goods' own names.
    const Case cases[] = {{"", 0}, {"x", 0}, {"0", 0}, {"1", 1}, {" 29 ", 29}, {"30", 0}, {"-2", 0}};
    for (const Case &c : cases) EXPECT_EQ(PrintLanguageOf(QString::fromUtf8(c.text)), c.language) << c.text;

    addRow("PrekesPavad.db", {{"Preke", 7}, {"Kalba", 2}, {"Pavadinimas", "Goods"}, {"Mvienetai", "pcs"}});
    // A second translation of the same goods, so a lookup by goods code alone could pick the wrong
    // language.
    addRow("PrekesPavad.db", {{"Preke", 7}, {"Kalba", 3}, {"Pavadinimas", "Ware"}, {"Mvienetai", "Stk"}});
    QList<LineRow> lines = model_->lines();
    lines[0].Kodas = 7;
    LineRow other = lines[0];
    other.Nr = 0;
    // Goods 8 has no translation and must keep the name of its line.
    other.Kodas = 8;
    other.Pavadinimas = QStringLiteral("Kita prekė");
    lines << other;
    model_->setLines(lines);
    InvoicePrintWindowValues w;
    w.languageText = QStringLiteral("2");
    const InvoicePrintData d = CollectInvoicePrintData(*model_, w, 0, pdbPath());
    ASSERT_EQ(d.lines.size(), 2);
    EXPECT_EQ(d.lines[0].name, "Goods");
    EXPECT_EQ(d.lines[0].unit, "pcs");
    EXPECT_EQ(d.lines[1].name, "Kita prekė");
    // Out of range, so it counts as language 0 and the translation is no longer used.
    w.languageText = QStringLiteral("30");
    EXPECT_EQ(CollectInvoicePrintData(*model_, w, 0, pdbPath()).lines[0].name, "Prekė");
}

TEST_F(InvoicePrintTest, TheWaybillPageAndTheLanguageEditPrint) {
    addRow("PrekesPavad.db", {{"Preke", 7}, {"Kalba", 2}, {"Pavadinimas", "Goods"}, {"Mvienetai", "pcs"}});
    QList<LineRow> lines = model_->lines();
    lines[0].Kodas = 7;
    model_->setLines(lines);
    HeaderFields fields(*model_);
    fields.languageText = QStringLiteral("2");
    fields.car = QStringLiteral("ABC 123");
    fields.driverText = QStringLiteral("4");
    fields.driverName = QStringLiteral("Jonas Jonaitis");
    fields.loadingPlace = QStringLiteral("Vilnius, 08:00");
    fields.unloadingPlace = QStringLiteral("Kaunas, 12:00");
    fields.carriers = QStringList{QStringLiteral("UAB Pirmas"), QStringLiteral("UAB Vežėjas")};
    // Picks the second carrier, so a page that took the first would fail.
    fields.carrierIndex = 1;
    // Collects the values afresh on each call, so a field changed between two calls shows on the
    // next page.
    const auto page = [&] {
        InvoicePrintWindowValues w;
        TakeHeaderPrintValues(fields, w);
        return RecordInvoiceLayout(CollectInvoicePrintData(*model_, w, LayoutWaybill, pdbPath())).dump();
    };
    const QString dump = page();
    for (const char *shown : {"\"UAB Vežėjas\"", "Transporto priemonė:  ABC 123        Vairuotojas:  Jonas Jonaitis",
                              "Pakrovimo vieta, data, laikas:  Vilnius, 08:00",
                              "Iškrovimo  vieta, data, laikas:  Kaunas, 12:00", "\"Goods\""})
        EXPECT_TRUE(dump.contains(QString::fromUtf8(shown))) << shown << "\n" << dump.toStdString();
    // The translated name replaces the line's own name; it isn't printed beside it.
    EXPECT_FALSE(dump.contains("\"Prekė\""));
    // The cargo lines print empty until typed.
    EXPECT_TRUE(dump.contains("\"Žinios apie krovinį:  \"")) << dump.toStdString();
    fields.cargo1 = QStringLiteral("Mediena, 2 padėklai");
    fields.cargo2 = QStringLiteral("Trapu, nevartyti");
    const QString cargo = page();
    EXPECT_TRUE(cargo.contains("\"Žinios apie krovinį:  Mediena, 2 padėklai\"")) << cargo.toStdString();
    EXPECT_TRUE(cargo.contains("\"Trapu, nevartyti\""));
    // A driver code without a driver prints as typed.
    fields.driverName.clear();
    // The closing quote in the expected text proves that nothing follows the code.
    EXPECT_TRUE(page().contains("Vairuotojas:  4\""));
}

// Not a timed test: prints the figure for the closing note.
TEST_F(InvoicePrintTest, ThreeHundredLinesToPdf) {
    QList<LineRow> lines;
    for (int i = 0; i < 300; ++i) {
        LineRow l;
        l.Kodas = i + 1;
        l.Pavadinimas = QStringLiteral("Prekė ąčęėįšųūž %1").arg(i);
        l.Vnt = QStringLiteral("vnt");
        l.Kiekis = 3;
        l.Kaina = 3.33;
        l.Suma = 9.99;
        // Cycles through the VAT codes 1, 2 and 3, so the long invoice has several rates to sum
        // up.
        l.Pvm = i % 3 + 1;
        lines << l;
    }
    model_->setLines(lines);
    const InvoicePrintData d = CollectInvoicePrintData(*model_, InvoicePrintWindowValues(), 0, pdbPath());
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf_);
    QElapsedTimer t;
    // Started after the data is collected, so the figure covers only laying out the pages and
    // drawing them.
    t.start();
    const core::PageDescription pages = PrintInvoiceLayout(d, printer);
    const qint64 ms = t.elapsed();
    std::printf("300-line invoice to PDF: %lld ms, %d pages, %lld bytes\n", ms, pages.pageCount(),
                QFileInfo(pdf_).size());
    // A lower bound, since the exact count depends on the font's line height. Fewer than seven
    // pages would mean more than 42 lines a page on average.
    EXPECT_GE(pages.pageCount(), 7);
}

}  // namespace
