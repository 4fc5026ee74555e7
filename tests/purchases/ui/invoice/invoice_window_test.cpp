// The purchase invoice window as a person uses it: an invoice typed by
// keyboard with the goods picked by '+', saved with "Gerai", shown again
// read-only, copied, and a new one on the last day of the allowed range.
#include "purchases/purchase_fixture.h"

#include "core/ui/form_registry.h"
#include "core/ui/record_toolbar.h"
#include "core/widgets/pick_list.h"
#include "support/table_rows.h"
#include "printforms/printing.h"
#include "support/printing_windows.h"
#include "support/xlsx_reader.h"
#include "purchases/container/purchase_container.h"
#include "purchases/invoice/line_grid_model.h"
#include "purchases/ui/invoice_window.h"
#include "contracts/contract_settings.h"
#include "platform/ini/ini_file.h"
#include "sales/open_requests.h"
#include "payments/open_requests.h"
#include "core/company_settings.h"
#include "purchases/ui/purchase_dialogs.h"
#include "purchases/ui/line_grid_view.h"
#include "purchases/ui/line_transfer_window.h"
#include "core/ui/grid_edit_view.h"
#include "core/dictionary/grid_edit_model.h"
#include "platform/excel/workbook.h"
#include "stock/write_off_model.h"

#include <QPlainTextEdit>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QFileInfo>
#include <QTimer>
#include <QtTest/QTest>

namespace {

using purchases::TPirkimas;
using LF = purchases::LineField;

class PurchaseWindowTest : public purchasetest::PurchaseFixture {
protected:
    void SetUp() override {
        PurchaseFixture::SetUp();
        host_ = std::make_unique<QMainWindow>();
        area_ = new QMdiArea(host_.get());
        host_->setCentralWidget(area_);
        toolbar_ = new core::RecordToolbar(host_.get(), area_);
        host_->show();
        host_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(host_.get()));
        // The goods picker: the first goods item is chosen.
        core::FormRegistry::instance().registerForm(
            QStringLiteral("TPasGrPrek"), core::FormKind::F,
            [this](const core::OpenRequest &r, QMdiArea *) -> QWidget * {
                ++picked_;
                core::PutPickedValue(qobject_cast<QWidget *>(r.PickTarget.data()), QStringLiteral("10"));
                return nullptr;
            });
    }
    void TearDown() override {
        core::FormRegistry::instance().clearFactories();
        host_.reset();
        PurchaseFixture::TearDown();
    }
    TPirkimas *open(const core::OpenRequest &r) {
        auto *w = new TPirkimas(r);
        QMdiSubWindow *sub = area_->addSubWindow(w);
        sub->show();
        area_->setActiveSubWindow(sub);
        QCoreApplication::processEvents();
        return w;
    }
    TPirkimas *openNew() {
        core::OpenRequest r(QString::fromLatin1(purchases::kInvoiceWindowClass));
        r.NewRecordRequested = 1;
        return open(r);
    }
    static QWidget *focus() { return QApplication::focusWidget(); }
    static void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(focus(), k, m); }
    static void type(const QString &text) { QTest::keyClicks(focus(), text); }
    void trigger(core::RecordAction a) {
        ASSERT_TRUE(toolbar_->action(a)->isEnabled()) << a;
        toolbar_->action(a)->trigger();
        QCoreApplication::processEvents();
    }

    std::unique_ptr<QMainWindow> host_;
    QMdiArea *area_ = nullptr;
    core::RecordToolbar *toolbar_ = nullptr;
    int picked_ = 0;
};

TEST_F(PurchaseWindowTest, AnInvoiceTypedByKeyboardWithGoodsPickedAndSaved) {
    TPirkimas *w = openNew();
    EXPECT_EQ(w->windowTitle(), "Pirkimo faktūra - nauja");
    EXPECT_EQ(w->Edit1->text(), "15");
    ASSERT_EQ(focus(), w->Edit2);
    QTest::keyClick(w->Edit2, Qt::Key_A, Qt::ControlModifier);
    type(QStringLiteral("2024.03.01"));
    key(Qt::Key_Return);
    ASSERT_EQ(focus(), w->Edit16);
    EXPECT_EQ(w->Edit16->text(), "2024.03.01");  // follows the invoice date
    key(Qt::Key_Return);
    ASSERT_EQ(focus(), w->Edit3);
    type(QStringLiteral("100"));
    key(Qt::Key_Return);
    EXPECT_EQ(w->Label4->text(), "UAB Tiekėjas");
    ASSERT_EQ(focus(), w->Edit11);
    type(QStringLiteral("1"));
    key(Qt::Key_Return);
    EXPECT_EQ(w->Label13->text(), "Sandėlis");
    ASSERT_EQ(focus(), w->Edit7);
    key(Qt::Key_Return);
    ASSERT_EQ(focus(), w->Edit9);
    type(QStringLiteral("A-15"));
    key(Qt::Key_Return);
    // Up goes back, whatever the tab stop.
    key(Qt::Key_Up);
    EXPECT_EQ(focus(), w->Edit9);

    // The lines: '+' in the empty grid begins a line and picks its goods.
    w->TabbedNote->setCurrentIndex(0);
    w->Grid->setFocus();
    QTest::keyRelease(w->Grid, Qt::Key_Shift);
    QTest::keyClick(w->Grid, Qt::Key_Plus);
    EXPECT_EQ(picked_, 1);
    ASSERT_EQ(w->lineModel()->rowCount(), 1);
    EXPECT_EQ(w->Grid->displayText(0, LF::Pavadinimas), "Varžtas");
    EXPECT_EQ(w->Grid->displayText(0, LF::Kaina), "2.00");
    // Enter walks from the code to the quantity.
    QTest::keyClick(w->Grid, Qt::Key_Return);
    EXPECT_EQ(w->Grid->currentIndex().column(), int(LF::Kiekis));
    QTest::keyClick(w->Grid, Qt::Key_1);
    type(QStringLiteral("0"));
    key(Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(w->Grid->displayText(0, LF::Kiekis), "10.00");
    EXPECT_EQ(w->Grid->displayText(0, LF::Suma), "20.00");
    EXPECT_EQ(w->Grid->currentIndex().column(), int(LF::Kaina));
    EXPECT_EQ(w->Edit4->text().trimmed(), "20.00");
    EXPECT_EQ(w->Edit5->text().trimmed(), "4.20");
    EXPECT_EQ(w->Edit6->text().trimmed(), "24.20");
    EXPECT_FALSE(w->SBtn5->isHidden());

    // A click on "Sąskaitos" recalculates the posting rows of the unsaved lines.
    {
        QTabBar *bar = w->TabbedNote->tabBar();
        int accountsTab = -1;
        for (int i = 0; i < bar->count(); ++i)
            if (bar->tabText(i) == QStringLiteral("Sąskaitos")) accountsTab = i;
        ASSERT_GE(accountsTab, 0);
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(accountsTab).center());
        QAbstractItemModel *m = w->AccountsGrid->model();
        QStringList rows;
        for (int r = 0; r < m->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < m->columnCount(); ++c) cells << m->index(r, c).data().toString().trimmed();
            rows << cells.join(u'|');
        }
        EXPECT_EQ(rows.join(u'\n'), QStringLiteral("2441|Sąskaita 2441|4.20|0.00|1||\n"
                                                    "4430|Sąskaita 4430|0.00|24.20|1||\n"
                                                    "2040|Sąskaita 2040|20.00|0.00|1||"));
        w->TabbedNote->setCurrentIndex(0);
    }

    // Confirmed to the book by a click, saved with "Gerai".
    QTest::mouseClick(w->Box2, Qt::LeftButton, {}, QPoint(5, w->Box2->height() / 2));
    EXPECT_TRUE(w->model().bookBox);
    trigger(core::ActionGerai);
    EXPECT_FALSE(w->model().modified) << prompter_.texts().join(u'|').toStdString();
    EXPECT_EQ(w->windowTitle(), "Pirkimo faktūra");
    EXPECT_EQ(w->Label16->text(), "Sąsk.Nr.1");
    EXPECT_DOUBLE_EQ(number("pirkim1.db", eq("FaktNr", 15), "Suma"), 20.00);
    EXPECT_EQ(text("pirkim1.db", eq("FaktNr", 15), "TFaktNr"), "A-15");
    EXPECT_EQ(count("PrekJud.db", eq("Dnum", 15)), 1);
    EXPECT_TRUE(w->SBtn5->isHidden());
    // Shown read-only now: the edits and the grid take nothing.
    EXPECT_TRUE(w->Edit3->isReadOnly());
    EXPECT_FALSE(w->lineModel()->editable());
    EXPECT_FALSE(w->Grid->canReceivePick());
}

TEST_F(PurchaseWindowTest, AStoredInvoiceShownReadOnlyCopiedAndNewOnTheRangeEnd) {
    {
        purchases::PurchaseInvoiceModel m;
        typeWorkedExample(m);
        m.ClickBookBox(true);
        m.answers = answers_.answering();
        ASSERT_TRUE(m.Uzrasyti(m.answers));
    }
    core::OpenRequest r(QString::fromLatin1(purchases::kInvoiceWindowClass));
    r.DocumentToOpen = 15;
    r.ListIndexFields = QStringLiteral("FaktNr");
    TPirkimas *w = open(r);
    EXPECT_EQ(w->Edit1->text(), "15");
    EXPECT_EQ(w->Label4->text(), "UAB Tiekėjas");
    EXPECT_TRUE(w->Box2->isChecked());
    EXPECT_TRUE(w->Edit2->isReadOnly());
    EXPECT_FALSE(w->DelBtn->isVisible());
    EXPECT_EQ(w->lineModel()->rowCount(), 1);
    // A click on the confirmation keeps it.
    QTest::mouseClick(w->Box2, Qt::LeftButton, {}, QPoint(5, w->Box2->height() / 2));
    EXPECT_TRUE(w->Box2->isChecked());
    // F4 unlocks only an unposted invoice before the journal start.
    QTest::keyClick(w->Edit1, Qt::Key_F4);
    EXPECT_TRUE(w->Edit2->isReadOnly());

    // "Kopija": a new invoice with the same lines, editable.
    trigger(core::ActionKopija);
    EXPECT_EQ(w->Edit1->text(), "16");
    EXPECT_FALSE(w->Edit2->isReadOnly());
    EXPECT_FALSE(w->Box2->isChecked());
    EXPECT_EQ(w->lineModel()->rowCount(), 1);
    EXPECT_EQ(w->Grid->displayText(0, LF::Suma), "20.00");
    EXPECT_TRUE(w->Label16->text().isEmpty());

    // "Naujas" with the allowed range ending yesterday: dated yesterday.
    core::companySettings().TIK_DATA_E1 = QStringLiteral("2024.01.01");
    core::companySettings().TIK_DATA_E2 = QStringLiteral("2024.03.04");
    prompter_.answers.push_back(core::Answer::No);  // the copy is not saved
    trigger(core::ActionNaujas);
    EXPECT_EQ(w->Edit2->text(), "2024.03.04");
    EXPECT_EQ(w->Edit16->text(), "2024.03.04");
    EXPECT_EQ(w->lineModel()->rowCount(), 0);
    EXPECT_EQ(focus(), w->Edit2);
}

TEST_F(PurchaseWindowTest, PickerKeysOfTheHeader) {
    TPirkimas *w = openNew();
    const struct {
        QLineEdit *edit;
        int kind;
    } cases[] = {{w->Edit3, 6}, {w->Edit11, 16}, {w->Edit7, 14}, {w->BSanSaskEdit, 16}, {w->AsmuoEdit, 1},
                 {w->EditKoment, 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.edit->objectName().toStdString());
        c.edit->setFocus();
        QTest::keyClick(c.edit, Qt::Key_Plus);
        EXPECT_EQ(core::pickListWindow().kind(), c.kind);
        EXPECT_EQ(core::pickListWindow().target(), c.edit);
        core::pickListWindow().hide();
    }
    // The currency list only by the keypad's '+', and only with a supplier.
    w->Edit13->setFocus();
    QTest::keyClick(w->Edit13, Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_FALSE(core::pickListWindow().isVisible());
}

TEST_F(PurchaseWindowTest, ClosingAModifiedInvoiceAsksAndStaysOnARefusedSave) {
    TPirkimas *w = openNew();
    w->Edit3->setFocus();
    type(QStringLiteral("100"));
    key(Qt::Key_Return);
    w->Grid->setFocus();
    QTest::keyRelease(w->Grid, Qt::Key_Shift);
    QTest::keyClick(w->Grid, Qt::Key_Plus);
    ASSERT_TRUE(w->model().modified);
    // "Taip" with a supplier then removed: the save is refused, the window stays.
    w->model().header.TpKodas = 0;
    prompter_.answers.push_back(core::Answer::Yes);
    QPointer<TPirkimas> alive(w);
    w->parentWidget()->close();
    QCoreApplication::processEvents();
    ASSERT_TRUE(alive);
    EXPECT_TRUE(w->model().modified);
    EXPECT_EQ(w->lineModel()->rowCount(), 1);
    // "Ne" closes without saving.
    prompter_.answers.push_back(core::Answer::No);
    w->parentWidget()->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(count("pirkim1.db"), 0);
}

// "Pašalinti" on an invoice kept out of the journal, unlocked by F4 and
// changed: with a payment of 10.00 on its book entry the delete is refused before its
// question, the message shown and the invoice kept on screen and on disk;
// without one it asks question 3 and deletes.
TEST_F(PurchaseWindowTest, DeletingAnInvoiceAPaymentPaidOnIsRefusedOnScreen) {
    testsupport::SetFirstRow(dataFolder(), "PIRKSASK.DB", {{"Fdata", QStringLiteral("2024.04.01")}},
                             testsupport::SetBy::Text);
    for (const bool paid : {true, false}) {
        SCOPED_TRACE(paid ? "paid 10.00" : "not paid");
        int invoice = 0, book = 0;
        {
            purchases::PurchaseInvoiceModel m;
            typeWorkedExample(m);
            m.ClickBookBox(true);
            answers_.answers = {core::Answer::Yes};  // not to the journal
            m.answers = answers_.answering();
            ASSERT_TRUE(m.Uzrasyti(m.answers)) << answers_.texts().join(u'\n').toStdString();
            invoice = m.header.FaktNr;
            book = m.header.PKnyga;
            answers_.answers.clear();
        }
        ASSERT_NE(book, 0);
        if (paid) {
            // What a payment's save adds to the entry it pays.
            ASSERT_TRUE(testsupport::UpdateRow(dataFolder(), "pirknyg1.db", {book}, {{"ASuma", 10.00}, {"Vapsuma", 10.00}}));
        }
        core::OpenRequest r(QString::fromLatin1(purchases::kInvoiceWindowClass));
        r.DocumentToOpen = invoice;
        r.ListIndexFields = QStringLiteral("FaktNr");
        TPirkimas *w = open(r);
        ASSERT_EQ(w->Edit1->text(), QString::number(invoice));
        QPushButton *del = toolbar_->button(core::ActionPasalinti);
        EXPECT_FALSE(del->isEnabled());
        QTest::keyClick(w->Edit1, Qt::Key_F4);
        ASSERT_FALSE(w->Edit2->isReadOnly());
        // Unlocked, it may be deleted once changed.
        EXPECT_FALSE(del->isEnabled());
        w->EditKoment->setFocus();
        type(QStringLiteral("x"));
        ASSERT_TRUE(del->isEnabled());

        prompter_.asked.clear();
        prompter_.answers = {core::Answer::Yes};  // question 3, if asked
        QTest::mouseClick(del, Qt::LeftButton);
        QCoreApplication::processEvents();
        if (paid) {
            EXPECT_EQ(prompter_.texts(), QStringList{QStringLiteral("Šio dokumento pašalinti negalima.")});
            EXPECT_EQ(count("pirkim1.db", eq("FaktNr", invoice)), 1);
            EXPECT_EQ(count("pirkim2.db", eq("FaktNr", invoice)), 1);
            EXPECT_DOUBLE_EQ(number("pirknyg1.db", eq("FaktNr", book), "ASuma"), 10.00);
            EXPECT_EQ(w->Edit1->text(), QString::number(invoice));
            EXPECT_EQ(w->lineModel()->rowCount(), 1);
        } else {
            EXPECT_EQ(prompter_.texts(), QStringList{QStringLiteral("Ar tikrai pašalinti šį dokumentą ?")});
            EXPECT_EQ(count("pirkim1.db", eq("FaktNr", invoice)), 0);
            EXPECT_EQ(count("pirknyg1.db", eq("FaktNr", book)), 0);
        }
        prompter_.answers = {core::Answer::No};  // the change is not saved
        w->parentWidget()->close();
        QCoreApplication::processEvents();
    }
}

// "Kvito spausdinimas" hands the supplier's open sales invoices (by goods
// group) and its unused advances to the stored form with the invoice: the
// deductions fill slots 126-146 and the amount to pay is what is left.
TEST_F(PurchaseWindowTest, TheReceiptPrintCarriesTheSuppliersDebtsToTheForm) {
    {
        purchases::PurchaseInvoiceModel m;
        typeWorkedExample(m);
        m.answers = answers_.answering();
        ASSERT_TRUE(m.Uzrasyti(m.answers));
    }
    // Our sale to the supplier from the invoice's department: 15.00 of which
    // 5.00 paid; an advance of 4.20 paid to it before the invoice.
    addRow("pard1.db", {{"FaktNr", 1}, {"TpKodas", 100}, {"PKodas", 1}, {"Suma", 15.00}, {"ASuma", 5.00},
                        {"TPoz", "T"}, {"DokumentoNr", "A-1"}});
    addRow("pard2.db", {{"FaktNr", 1}, {"EilNr", 1}, {"PrKodas", 10}});
    addRow("mok1.db", {{"Mnum", 9}, {"Tpkodas", 100}, {"Avans", 1}, {"Tpoz", "T"}, {"Mdata", "2024.03.01"},
                       {"Suma", 4.20}});
    core::OpenRequest r(QString::fromLatin1(purchases::kInvoiceWindowClass));
    r.DocumentToOpen = 15;
    r.ListIndexFields = QStringLiteral("FaktNr");
    TPirkimas *w = open(r);
    std::unique_ptr<purchases::TPirkContainer> form;
    int asked = 0;
    printforms::SetDocumentPrintDialog([&](int, int copies, const printforms::PrintSource *source, int *) {
        ++asked;
        EXPECT_EQ(copies, 1);
        form = std::make_unique<purchases::TPirkContainer>();
        form->prepare(1, source);
        return false;  // the stored form printed
    });
    w->TabbedNote->setCurrentIndex(w->TabbedNote->indexOf(w->SpeedButton5->parentWidget()));
    QTest::mouseClick(w->SpeedButton5, Qt::LeftButton);
    QCoreApplication::processEvents();
    printforms::SetDocumentPrintDialog({});
    ASSERT_EQ(asked, 1);
    ASSERT_TRUE(form);
    EXPECT_EQ(form->slot(126), QStringLiteral("Prekės pagal PVM sąskaitą-faktūrą:         A-1"));
    EXPECT_EQ(form->slot(136), "10.00");
    EXPECT_EQ(form->slot(127), QString());
    EXPECT_EQ(form->slot(146), "14.20");  // 10.00 of debts + 4.20 of advance
    EXPECT_EQ(form->slot(39), "10.00");   // 24.20 - 14.20
    EXPECT_EQ(form->slot(69), "24.20");
    EXPECT_EQ(prompter_.texts(), QStringList());

    // The ordinary print keeps the whole amount to pay.
    printforms::SetDocumentPrintDialog([&](int, int, const printforms::PrintSource *source, int *) {
        form = std::make_unique<purchases::TPirkContainer>();
        form->prepare(1, source);
        return false;
    });
    trigger(core::ActionSpausdinti);
    printforms::SetDocumentPrintDialog({});
    EXPECT_EQ(form->slot(39), "24.20");
    EXPECT_EQ(form->slot(126), QString());
    EXPECT_EQ(form->slot(146), QString());
}

}  // namespace

namespace {

// The texts of every page of a printout.
QStringList printedTexts(const core::PageDescription &pages) {
    QStringList out;
    for (int p = 0; p < pages.pageCount(); ++p)
        for (const core::PageItem &i : pages.page(p))
            if (i.kind == core::PageItem::Kind::Text) out << i.text;
    return out;
}



TEST_F(PurchaseWindowTest, PrintedThroughTheDialogOnTheOwnLayoutWithTheCashOrder) {
    {
        purchases::PurchaseInvoiceModel m;
        typeWorkedExample(m);
        m.ClickBookBox(true);
        m.answers = answers_.answering();
        ASSERT_TRUE(m.Uzrasyti(m.answers));
    }
    core::OpenRequest r(QString::fromLatin1(purchases::kInvoiceWindowClass));
    r.DocumentToOpen = 15;
    r.ListIndexFields = QStringLiteral("FaktNr");
    TPirkimas *w = open(r);
    w->printPdfPath = work_.filePath(QStringLiteral("p31.pdf"));
    // The print dialog: kind 1, one copy, this invoice as the type-6 source.
    int asked = 0;
    bool ownLayout = false;
    printforms::SetDocumentPrintDialog([&](int kind, int copies, const printforms::PrintSource *source, int *layout) {
        ++asked;
        EXPECT_EQ(kind, 1);
        EXPECT_EQ(copies, 1);
        EXPECT_NE(dynamic_cast<const purchases::PurchaseInvoiceSource *>(source), nullptr);
        *layout = 0;
        return ownLayout;
    });
    // A stored form chosen (or the dialog cancelled): nothing drawn here.
    trigger(core::ActionSpausdinti);
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(w->lastPrint.drawn);

    ownLayout = true;
    trigger(core::ActionSpausdinti);
    ASSERT_TRUE(w->lastPrint.drawn);
    EXPECT_TRUE(QFileInfo::exists(w->printPdfPath));
    QStringList texts = printedTexts(w->lastPrint.pages);
    EXPECT_TRUE(texts.contains(QStringLiteral("PIRKIMO SĄSKAITA - FAKTŪRA Nr.  15")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Tiekėjo faktūros Nr.:   A-15")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Mokėjimo sąlygos:     Apmokėti iki ") + w->Edit8->text()));
    EXPECT_FALSE(texts.filter(QStringLiteral("KASOS")).size());

    // A cash term: the order choice first; "Nutraukti" prints nothing.
    w->model().termType = QStringLiteral("K");
    int proposed = 0;
    bool chooseOrder = false;
    w->orderChoice = [&](int number, int *choice, int *order) {
        proposed = number;
        *choice = 2;
        *order = 31;
        return chooseOrder;
    };
    const int before = asked;
    trigger(core::ActionSpausdinti);
    EXPECT_EQ(proposed, 15);
    EXPECT_EQ(asked, before);  // the print dialog was not shown
    EXPECT_FALSE(w->lastPrint.drawn);
    chooseOrder = true;
    trigger(core::ActionSpausdinti);
    ASSERT_TRUE(w->lastPrint.drawn);
    EXPECT_EQ(w->lastPrint.choice, 2);
    EXPECT_EQ(w->lastPrint.pages.pageCount(), 1);  // the order in the lower half
    texts = printedTexts(w->lastPrint.pages);
    EXPECT_TRUE(texts.contains(QStringLiteral("KASOS IŠLAIDŲ ORDERIS Nr.31")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Mokėjimo sąlygos:     Apmokėta grynais per kasą.")));
    printforms::SetDocumentPrintDialog({});
}

// The two Excel buttons clicked; with the company's automatic
// save each writes "PIRKFAKT" into the data folder, its sheet "Pirkimas".
TEST_F(PurchaseWindowTest, TheTwoExcelButtonsWriteTheInvoiceAtItsCostAndAtTheSalePrice) {
    core::companySettings().XLS_AUTOSAVE = 1;
    {
        purchases::PurchaseInvoiceModel m;
        typeWorkedExample(m);
        m.ClickBookBox(true);
        m.answers = answers_.answering();
        ASSERT_TRUE(m.Uzrasyti(m.answers));
    }
    core::OpenRequest r(QString::fromLatin1(purchases::kInvoiceWindowClass));
    r.DocumentToOpen = 15;
    r.ListIndexFields = QStringLiteral("FaktNr");
    TPirkimas *w = open(r);
    EXPECT_EQ(w->sbXLS->toolTip(), "Faktūrą į EXCEL (savikaina)");
    EXPECT_EQ(w->SpeedButton11->toolTip(), "Faktūrą į EXCEL (pardavimo kaina)");
    QTest::mouseClick(w->sbXLS, Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_FALSE(w->lastWorkbook.isEmpty()) << prompter_.texts().join(u'\n').toStdString();
    EXPECT_TRUE(QFileInfo(w->lastWorkbook).fileName().startsWith("PIRKFAKT"));
    {
        const testsupport::XlsxFile f(w->lastWorkbook);
        ASSERT_TRUE(f.ok());
        EXPECT_EQ(f.sheet(0).name, "Pirkimas");
        EXPECT_EQ(f.sheet(0).cell("B1").text, "2024.03.01  Nr.15");
        EXPECT_EQ(f.sheet(0).cell("G10").text, "Kaina ");
        EXPECT_DOUBLE_EQ(f.sheet(0).cell("F14").number, 24.20);
    }
    QTest::mouseClick(w->SpeedButton11, Qt::LeftButton);
    QCoreApplication::processEvents();
    {
        const testsupport::XlsxFile f(w->lastWorkbook);
        ASSERT_TRUE(f.ok());
        EXPECT_EQ(f.sheet(0).cell("E10").text, "Kaina, LT");
        EXPECT_EQ(f.sheet(0).cell("E12").text, "Iš viso:");
    }
    core::companySettings().XLS_AUTOSAVE = 0;
}

TEST_F(PurchaseWindowTest, TheOrderChoiceDialogByKeyboard) {
    int choice = -1, order = 0;
    QTimer::singleShot(50, [] {
        purchases::TSpirkDlg *dlg = nullptr;
        for (QWidget *t : QApplication::topLevelWidgets())
            if (auto *d = dynamic_cast<purchases::TSpirkDlg *>(t); d && d->isVisible()) dlg = d;
        ASSERT_NE(dlg, nullptr);
        dlg->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dlg));
        EXPECT_EQ(dlg->Edit1->text(), "15");  // the invoice number proposed
        dlg->LBox1->setFocus();
        QTest::keyClick(dlg->LBox1, Qt::Key_Down);
        QTest::keyClick(dlg->LBox1, Qt::Key_Down);
        QTest::keyClick(dlg->LBox1, Qt::Key_Return);
        EXPECT_EQ(dlg->focusWidget(), dlg->Edit1);
        dlg->Edit1->selectAll();
        QTest::keyClicks(dlg->Edit1, QStringLiteral("44"));
        QTest::mouseClick(dlg->findChild<QPushButton *>(QStringLiteral("Gerai")), Qt::LeftButton);
    });
    ASSERT_TRUE(purchases::RunOrderChoiceDialog(15, &choice, &order, host_.get()));
    EXPECT_EQ(choice, 2);
    EXPECT_EQ(order, 44);
}

// A contract typed into its field fills the invoice; the buttons of the
// quantities page form a sales invoice through its typed request and refuse
// a second VAT offset of the supplier's invoice.
TEST_F(PurchaseWindowTest, AContractTypedAndTheDocumentsFormedFromTheInvoice) {
    ini::IniFile(pdbPath()).writeBool(QStringLiteral("SUTARTYS"), QStringLiteral("PIRKIME"), true);
    addRow("sutart1.db", {{"PirkPard", 1}, {"Numeris", 5}, {"Pakeitimas", "1"}, {"Paskutinis", true},
                          {"Klientas", 100}, {"SutNumeris", "S-5"}, {"Data", "2024.02.01"}});
    addRow("sutart3.db", {{"PirkPard", 1}, {"Numeris", 5}, {"Pakeitimas", "1"}, {"EilNr", 1}, {"PrKodas", 10},
                          {"Kaina", 2.00}, {"Kiekis", 3}, {"PVMKodas", 1}});
    addRow("mok2.db", {{"Mnum", 1}, {"Mbud", 1}, {"Pnum", "1"}, {"Gkodas", 100}, {"TfaktNr", "A-15"}});
    addRow("mok2.db", {{"Mnum", 2}, {"Mbud", 4701}, {"Pnum", "1"}, {"Gkodas", 100}, {"TfaktNr", "A-15"}});
    std::vector<sales::PurchaseSaleRequest> formed;
    core::FormRegistry::instance().registerForm(QStringLiteral("TPardavimas"), core::FormKind::F,
                                                [&formed](const core::OpenRequest &r, QMdiArea *) -> QWidget * {
                                                    formed.push_back(r.payloadOr<sales::PurchaseSaleRequest>());
                                                    return nullptr;
                                                });
    TPirkimas *w = openNew();
    ASSERT_TRUE(w->Edit25->isVisible());
    w->Edit25->setFocus();
    type(QStringLiteral("5"));
    key(Qt::Key_Return);
    EXPECT_EQ(w->Label4->text(), "UAB Tiekėjas");
    EXPECT_EQ(w->EditKoment->text(), QStringLiteral("Pagal 2024.02.01 sutartį Nr. S-5"));
    ASSERT_EQ(w->lineModel()->rowCount(), 1);
    w->Edit9->setFocus();
    type(QStringLiteral("A-15"));
    key(Qt::Key_Return);

    QTest::mouseClick(w->SpeedButton4, Qt::LeftButton);
    ASSERT_EQ(formed.size(), 1u);
    EXPECT_EQ(formed[0].buyer, 100);
    EXPECT_EQ(formed[0].contract, 5);
    EXPECT_DOUBLE_EQ(formed[0].quantity, 3);

    prompter_.asked.clear();
    QTest::mouseClick(w->SpeedButton7, Qt::LeftButton);
    EXPECT_EQ(prompter_.texts(), QStringList{QStringLiteral("PVM pagal šią faktūrą jau užskaitytas")});
    w->model().modified = false;
}

// "Avansinių mokėjimų keitimas į mokėjimus už šią faktūrą" (with TLKPozymis):
// an unconfirmed invoice is refused with its message and opens nothing; a
// confirmed one opens the corrections with its supplier, book number and date.
TEST_F(PurchaseWindowTest, TheAdvanceCorrectionsOpenOnlyForAConfirmedInvoice) {
    core::companySettings().TLKPozymis = true;
    struct Restore {
        ~Restore() { core::companySettings().TLKPozymis = false; }
    } restore;
    std::vector<payments::AdvanceCorrectionRequest> opened;
    core::FormRegistry::instance().registerForm(QStringLiteral("TfMokAvansKoreg"), core::FormKind::N,
                                                [&opened](const core::OpenRequest &r, QMdiArea *) -> QWidget * {
                                                    opened.push_back(r.payloadOr<payments::AdvanceCorrectionRequest>());
                                                    return nullptr;
                                                });
    TPirkimas *fresh = openNew();
    ASSERT_FALSE(fresh->SpeedButton9->isHidden());
    prompter_.asked.clear();
    QTest::mouseClick(fresh->SpeedButton9, Qt::LeftButton);
    EXPECT_EQ(prompter_.texts(),
              QStringList{QString::fromUtf8("Nepatvirtintos faktūros negalima dengti su mokėjimais.")});
    EXPECT_TRUE(opened.empty());
    fresh->model().modified = false;

    {
        purchases::PurchaseInvoiceModel m;
        typeWorkedExample(m);
        m.ClickBookBox(true);
        m.answers = answers_.answering();
        ASSERT_TRUE(m.Uzrasyti(m.answers));
    }
    core::OpenRequest r(QString::fromLatin1(purchases::kInvoiceWindowClass));
    r.DocumentToOpen = 15;
    r.ListIndexFields = QStringLiteral("FaktNr");
    TPirkimas *w = open(r);
    ASSERT_TRUE(w->model().confirmed);
    QTest::mouseClick(w->SpeedButton9, Qt::LeftButton);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].supplier, w->model().header.TpKodas);
    EXPECT_EQ(opened[0].bookNumber, w->model().header.PKnyga);
    EXPECT_NE(opened[0].bookNumber, 0);
    EXPECT_EQ(opened[0].invoiceDate, w->model().header.FaktD);
}

// A write-off window as the transfer finds it: the last active one that
// offers its lines.
class OfferedWriteOff : public QWidget, public stock::WriteOffOffer {
public:
    QList<stock::WriteOffLine> lines;
    QList<stock::WriteOffLine> offeredWriteOffLines() const override { return lines; }
};

// Ctrl+Insert in the lines opens "Duomenų perkėlimas": a code map row typed
// (a duplicate refused), the workbook of the example run by Enter (its
// unknown code on "Klaidos", the window kept), the goods list missing, and
// a write-off window's lines (every code found: the window hides).
TEST_F(PurchaseWindowTest, TheLineTransferByKeys) {
    core::companySettings().company.Pirk_Kain = 3;
    addRow("prekes.db", {{"PrKodas", 12}, {"PrPav", "Veržlės"}, {"Vienet", "vnt"}, {"LNr", 3}, {"PVMKodas", 1},
                         {"Kaina", 1.20}});
    addRow("prekiukodai.db", {{"Tipas", 1}, {"Kodas", "Y-1"}, {"PrekesKodas", 12}});
    TPirkimas *w = openNew();
    w->model().header.TpKodas = 100;
    w->model().LeaveSupplier();
    w->model().header.PKodas = 1;
    w->model().LeaveDepartment();
    w->showModel();
    w->TabbedNote->setCurrentIndex(0);
    w->Grid->setFocus();
    QTest::keyClick(w->Grid, Qt::Key_Insert, Qt::ControlModifier);
    purchases::TfPirkIns *t = w->lineTransferWindow();
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(t->isVisible());
    // The user's click on the window.
    QApplication::setActiveWindow(t);
    ASSERT_TRUE(QTest::qWaitForWindowActive(t));
    EXPECT_EQ(focus(), t->LBox1);
    EXPECT_EQ(t->windowTitle(), "Duomenų perkėlimas");
    EXPECT_EQ(w->lineModel()->rowCount(), 0);  // no line begun
    ASSERT_EQ(t->LBox1->count(), 3);
    EXPECT_EQ(t->LBox1->currentRow(), 0);

    // The code map: "X-100" typed for goods 10, a second "Y-1" refused.
    t->PageControl1->setCurrentIndex(1);
    ASSERT_NE(t->DBGrid1, nullptr);
    core::GridEditModel *codes = t->DBGrid1->editModel();
    ASSERT_EQ(codes->rowCount(), 1);
    t->DBGrid1->setFocus();
    t->DBGrid1->setCurrentIndex(codes->index(0, 0));
    QTest::keyClick(t->DBGrid1, Qt::Key_Insert);
    ASSERT_EQ(codes->rowCount(), 2);
    // Each key to the window's control that has the focus (the cell editor
    // once open).
    const auto typeInto = [](const QString &text) {
        for (const QChar c : text)
            QTest::keyClicks(focus(), QString(c));
    };
    const auto press = [](Qt::Key k) { QTest::keyClick(focus(), k); };
    typeInto(QStringLiteral("X-100"));
    press(Qt::Key_Return);
    typeInto(QStringLiteral("10"));
    // Enter past the last column writes the row and begins the next one.
    press(Qt::Key_Return);
    EXPECT_EQ(count("prekiukodai.db", both(eq("Kodas", "X-100"), eq("PrekesKodas", 10))), 1);
    typeInto(QStringLiteral("Y-1"));
    press(Qt::Key_Return);
    typeInto(QStringLiteral("20"));
    const qsizetype told = prompter_.texts().size();
    press(Qt::Key_Return);
    EXPECT_GT(prompter_.texts().size(), told);
    EXPECT_EQ(prompter_.texts().last(), "Nepavyko išsaugoti. Yra pasikartojančių kodų.");
    EXPECT_EQ(codes->value(codes->rowInEdit(), QStringLiteral("Kodas")).toString(), "Y-1");  // the edit kept
    EXPECT_EQ(count("prekiukodai.db"), 2);
    EXPECT_EQ(count("prekiukodai.db", both(eq("Kodas", "Y-1"), eq("PrekesKodas", 12))), 1);
    codes->reload();

    // The workbook: Enter on the first source.
    const QString book = work_.filePath(QStringLiteral("perkelti.xlsx"));
    {
        excel::Workbook wb;
        excel::Sheet &s = wb.addSheet(QStringLiteral("Lapas1"));
        const QList<QStringList> rows{{"X-100", "5", "0", "12.5"}, {"12", "2", "1.234", "0"}, {"999", "1", "1", "1"},
                                      {"10", "0", "1", "0"}};
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < 4; ++c)
                s.setValue(r + 1, c + 1, rows[r][c]);
        wb.save(book);
    }
    QString startedIn = QStringLiteral("?");
    t->chooseWorkbook = [&](const QString &start) {
        startedIn = start;
        return book;
    };
    t->PageControl1->setCurrentIndex(0);
    t->LBox1->setFocus();
    QTest::keyClick(t->LBox1, Qt::Key_Return);
    EXPECT_EQ(startedIn, QString());
    ASSERT_EQ(w->lineModel()->rowCount(), 2);
    EXPECT_EQ(w->Grid->displayText(0, LF::Kaina), "2.500");
    EXPECT_EQ(w->Grid->displayText(0, LF::Suma), "12.50");
    EXPECT_EQ(w->Grid->displayText(1, LF::Kaina), "1.234");
    EXPECT_EQ(w->Grid->displayText(1, LF::Suma), "2.47");
    EXPECT_EQ(t->Memo1->toPlainText(), "Nerastas prekės kodas: 999");
    EXPECT_TRUE(t->isVisible());
    EXPECT_EQ(t->PageControl1->currentWidget(), t->Memo1);
    EXPECT_TRUE(w->model().modified);
    // The workbook's folder is remembered for the next time.
    t->LBox1->setFocus();
    QTest::keyClick(t->LBox1, Qt::Key_Return);
    EXPECT_EQ(QDir::fromNativeSeparators(startedIn), QFileInfo(book).absolutePath());
    ASSERT_EQ(w->lineModel()->rowCount(), 4);

    // No goods list open: told, nothing appended.
    t->PageControl1->setCurrentIndex(0);
    t->LBox1->setFocus();
    QTest::keyClick(t->LBox1, Qt::Key_Down);
    QTest::keyClick(t->LBox1, Qt::Key_Return);
    EXPECT_EQ(prompter_.texts().last(), "Nesuformuota ataskaita... Importas neįmanomas!");
    EXPECT_EQ(w->lineModel()->rowCount(), 4);

    // The write-off window active last: its lines, every code found.
    auto *writeOff = new OfferedWriteOff;
    stock::WriteOffLine l;
    l.Kodas = 10;
    l.Kiekis = 2;
    l.Kaina = 2.1;
    l.Suma = 4.2;
    writeOff->lines = {l};
    QMdiSubWindow *sub = area_->addSubWindow(writeOff);
    sub->show();
    area_->setActiveSubWindow(sub);
    area_->setActiveSubWindow(area_->subWindowList().first());
    t->LBox1->setFocus();
    QTest::keyClick(t->LBox1, Qt::Key_Down);
    ASSERT_EQ(t->LBox1->currentRow(), 2);
    QTest::keyClick(t->LBox1, Qt::Key_Return);
    ASSERT_EQ(w->lineModel()->rowCount(), 5);
    EXPECT_EQ(w->Grid->displayText(4, LF::Suma), "4.20");
    EXPECT_FALSE(t->isVisible());
}

}  // namespace
