// The invoice journals' windows as a person uses them: the query windows by
// keys and mouse in their own modes, the client-department checks, the
// grouping lists and their layout files, the report windows over their
// journals, and the printouts as page descriptions.
#include "reports/trade/journal_fixture.h"

#include "core/messages.h"
#include "core/prompter.h"
#include "core/ui/form_registry.h"
#include "core/ui/text_list_printer.h"
#include "printforms/registry.h"
#include "reports/trade/journal_container.h"
#include "reports/ui/journal_print.h"
#include "reports/ui/journal_windows.h"
#include "support/text_list_dump.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using journaltest::JournalCompany;

// Finds a child widget by its object name, at any depth, for the radio buttons that the tests
// address by name. EXPECT is used because ASSERT cannot stand in a function that returns a value,
// so a wrong name is reported here and the caller still gets the null pointer.
template <class T>
T *child(QWidget *w, const char *name) {
    T *c = w->findChild<T *>(QLatin1String(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

// A radio button takes a click on its indicator.
void clickRadio(QRadioButton *b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2)); }

// Each test starts with an empty form registry that holds only the journal windows, opens its
// windows through that registry and drives them with key and mouse events. What a window would
// report on is caught through its reportOpener, and its messages are read back from prompter_.
class JournalWindows : public JournalCompany {
protected:
    void SetUp() override {
        // The base part is set up first and taken down last, because the tests use its folders and
        // tables for as long as windows exist.
        JournalCompany::SetUp();
        // Both registries outlive a single test, so they are emptied before use as well as after
        // it. What an earlier test registered would otherwise still be there.
        printforms::ClearRegistrations();
        core::FormRegistry::instance().clearFactories();
        trade::registerJournalWindows(core::FormRegistry::instance());
    }
    void TearDown() override {
        core::FormRegistry::instance().clearFactories();
        printforms::ClearRegistrations();
        JournalCompany::TearDown();
    }
    // The March sales of the journal's tests.
    void marchSales() {
        // Two clients with two sales each, and one purchase. Sale 3 carries the "G" mark and sale
        // 4 passes false, which lets the totals show how each of them is counted.
        client(10, "Pirmas");
        client(20, "Antras");
        sale(1, "2024.03.05", 10, 121.00, 21.00);
        sale(2, "2024.03.06", 10, 60.50, 0.00);
        saleLine(2, "4492", 2, 10.50);
        sale(3, "2024.03.07", 20, 24.20, 4.20, true, "G");
        sale(4, "2024.03.08", 20, 50.00, 8.68, false);
        purchase(7, "2024.03.05", 20, 242.00, 42.00, "T-7");
    }
    // A query window opened as its menu item opens it.
    template <class W>
    std::unique_ptr<W> open(const char *className, int kind) {
        // The same class name serves several modes. The window kind tells them apart: in these
        // tests 1 opens the sales window and 2 the purchase window.
        core::OpenRequest r{QString::fromLatin1(className)};
        r.RequestedWindowKind = kind;
        QWidget *w = core::FormRegistry::instance().create(r, nullptr);
        auto *typed = qobject_cast<W *>(w);
        EXPECT_NE(typed, nullptr);
        // The unique_ptr owns the window. With delete-on-close left on, a test that calls close()
        // would have the window deleted by Qt and then a second time by the pointer.
        typed->setAttribute(Qt::WA_DeleteOnClose, false);
        return std::unique_ptr<W>(typed);
    }
    // Replaces the text of an edit as typing does. The old text is selected first so that the
    // first key overwrites it, and the keys go through the edit's own key handling, which setText
    // would pass by.
    static void typeInto(QLineEdit *e, const QString &text) {
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, text);
    }
    // scoped_ holds a pointer to prompter_, so prompter_ must be declared first: members are
    // destroyed in reverse order, and the pointer then goes before the object it points to.
    core::ScriptedPrompter prompter_;
    core::ScopedPrompter scoped_{&prompter_};
};

// Both modes are open at the same time and run in turn: sales, purchases, sales again. A mode kept
// in common by the windows would show up in the third request.
TEST_F(JournalWindows, SalesAndPurchaseQueryWindowsEachRunTheirOwnMode) {
    marchSales();
    auto sales = open<trade::TfFaktZurnalUzkl>(trade::kInvoiceJournalQueryClass, 1);
    auto purchases = open<trade::TfFaktZurnalUzkl>(trade::kInvoiceJournalQueryClass, 2);
    EXPECT_EQ(sales->windowTitle(), "Pardavimo faktūrų žurnalas");
    EXPECT_EQ(purchases->windowTitle(), "Pirkimo sąskaitų žurnalas");
    EXPECT_EQ(sales->property("helpContext").toInt(), 33055);
    EXPECT_EQ(purchases->property("helpContext").toInt(), 23035);
    EXPECT_EQ(purchases->Label6->text(), "Projektas");
    // isHidden is asked, not isVisible, because the window has not been shown yet. Every child is
    // invisible until then, while isHidden is true only for one that was hidden on purpose.
    EXPECT_TRUE(purchases->EditSerija->isHidden());
    EXPECT_EQ(sales->ComboBoxRusiavimas->count(), 3);
    // findText gives -1 for a missing entry, so grouping by agent is absent from the purchase
    // window while grouping by object is there at some position.
    EXPECT_EQ(purchases->ComboBoxGrupavimas->findText("Agentas"), -1);
    EXPECT_GE(purchases->ComboBoxGrupavimas->findText("Objektas"), 0);

    std::vector<trade::InvoiceJournalParams> asked;
    // Both windows append to one list, so the order of the entries is the order in which the
    // reports were asked for. With an opener set, the parameters are caught here and no report
    // window needs to be built.
    for (auto *w : {sales.get(), purchases.get()})
        w->reportOpener = [&](const trade::InvoiceJournalParams &p) { asked.push_back(p); };
    sales->show();
    typeInto(sales->EditLaikotarpis, "2024.03.01-2024.03.31");
    // The button's number becomes the status: RadioGroup1_2 arrives as status 2. The purchase
    // window's buttons are left alone, which is why its request has status 0.
    clickRadio(child<QRadioButton>(sales.get(), "RadioGroup1_2"));
    sales->ComboBoxGrupavimas->setCurrentText("Klientas");
    // Enter runs the report from the grouping list here and from the sorting list below, so the
    // three key presses make three requests.
    QTest::keyClick(sales->ComboBoxGrupavimas, Qt::Key_Return);
    purchases->show();
    typeInto(purchases->EditLaikotarpis, "2024.03.01-2024.03.31");
    QTest::keyClick(purchases->ComboBoxRusiavimas, Qt::Key_Return);
    // The older sales window runs again, still in sales mode.
    QTest::keyClick(sales->ComboBoxRusiavimas, Qt::Key_Return);
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[0].mode, 1);
    EXPECT_EQ(asked[0].status, 2);
    EXPECT_EQ(asked[0].grouping, "Klientas");
    EXPECT_EQ(asked[0].dateFrom, "2024.03.01");
    EXPECT_EQ(asked[1].mode, 2);
    EXPECT_EQ(asked[1].status, 0);
    EXPECT_EQ(asked[2].mode, 1);

    // The report windows of both, opened by their typed requests.
    sales->reportOpener = nullptr;
    // Opens a report window the way a query window's request would, with the parameters carried
    // inside the typed request. The cast gives null for a window of another class, which the
    // ASSERT after each call catches.
    const auto report = [&](const trade::InvoiceJournalParams &p) {
        trade::InvoiceJournalRequest r;
        r.params = p;
        QWidget *w = core::FormRegistry::instance().create(
            core::OpenRequest(QString::fromLatin1(trade::kInvoiceJournalReportClass)).carry(r), nullptr);
        return std::unique_ptr<trade::JournalReportWindow>(qobject_cast<trade::JournalReportWindow *>(w));
    };
    auto all = report(asked[0]);
    ASSERT_NE(all, nullptr);
    all->setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_EQ(all->windowTitle(), "Pardavimo faktūrų žurnalas");
    // The tester checks the model's consistency when it is built and again on the model's signals.
    // In Warning mode a finding is logged and does not fail the test by itself.
    QAbstractItemModelTester tester(all->AtaskGrid->model(), QAbstractItemModelTester::FailureReportingMode::Warning);
    const QAbstractItemModel *m = all->AtaskGrid->model();
    // The request was grouped by client, so the first row begins with client 10 and not with an
    // invoice.
    EXPECT_EQ(m->index(0, 2).data().toString(), "10");
    // The sale marked "G" is taken off and the one entered with false still counts under status 2:
    // 121.00 + 60.50 - 24.20 + 50.00 = 207.30.
    EXPECT_EQ(m->index(m->rowCount() - 1, 4).data().toString(), "207.30");
    // The count takes in all four sales, the subtracted one too.
    EXPECT_EQ(all->LabelVisoSk->text(), "Iš viso  4  faktūrų.");
    EXPECT_EQ(all->LabelLaikotarpis->text(), "Ataskaitinis laikotarpis: 2024.03.01-2024.03.31");
    auto book = report(asked[1]);
    ASSERT_NE(book, nullptr);
    book->setAttribute(Qt::WA_DeleteOnClose, false);
    // Status 0 adds the "(patvirtintos)" ending to the title. Status 2 above left the title bare.
    EXPECT_EQ(book->windowTitle(), "Pirkimo sąskaitų žurnalas - (patvirtintos)");
    EXPECT_EQ(book->AtaskGrid->model()->index(0, 1).data().toString(), "T-7");
    // In purchase mode the agent's label speaks of the project, in step with Label6 of the query
    // window.
    EXPECT_EQ(book->LabelAgentas->text(), "Projektas: Visi;");
}

TEST_F(JournalWindows, KeysOfTheQueryWindow) {
    auto w = open<trade::TfFaktZurnalUzkl>(trade::kInvoiceJournalQueryClass, 1);
    w->show();
    // focusWidget() gives null while no window of the application is active, so the focus checks
    // below need the window active first.
    QApplication::setActiveWindow(w.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    std::vector<trade::InvoiceJournalParams> asked;
    w->reportOpener = [&](const trade::InvoiceJournalParams &p) { asked.push_back(p); };
    // No client: the message, the key discarded; a range: the other message.
    typeInto(w->KlientoPadalEdit, "1");
    EXPECT_EQ(w->KlientoPadalEdit->text(), "");
    typeInto(w->KlientasEdit, "10-20");
    typeInto(w->KlientoPadalEdit, "1");
    EXPECT_EQ(w->KlientoPadalEdit->text(), "");
    // The whole list is compared, so the two messages must come in this order and nothing else may
    // have been asked up to here.
    EXPECT_EQ(prompter_.texts(), QStringList({"Ataskaitai pagal kliento padalinį pasirinkite klientą.",
                                              "Ataskaitai pagal kliento padalinį pasirinkite tik vieną klientą."}));
    // With exactly one client the same key is accepted, which shows that the refusals above came
    // from the client edit and not from the key.
    typeInto(w->KlientasEdit, "10");
    typeInto(w->KlientoPadalEdit, "1");
    EXPECT_EQ(w->KlientoPadalEdit->text(), "1");
    // Enter moves on; a list item that is no number: message 3 and no report.
    w->KlientasEdit->setFocus();
    QTest::keyClick(w->KlientasEdit, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w->KategorEdit);
    typeInto(w->KlientasEdit, "5;x");
    // The two earlier messages are dropped so that the count of one below belongs to this run
    // alone.
    prompter_.asked.clear();
    QTest::keyClick(w->ComboBoxGrupavimas, Qt::Key_Return);
    EXPECT_TRUE(asked.empty());
    ASSERT_EQ(prompter_.asked.size(), 1u);
    // The message names the list item that is not a number, the "x" of "5;x", so the user can find
    // it in a long list.
    EXPECT_TRUE(prompter_.texts().at(0).contains("x"));
    // "Išvalyti" empties the edits only.
    clickRadio(child<QRadioButton>(w.get(), "RadioGroupForma_1"));
    QTest::mouseClick(w->SpeedButton1, Qt::LeftButton);
    EXPECT_EQ(w->KlientasEdit->text(), "");
    EXPECT_EQ(w->KlientoPadalEdit->text(), "");
    EXPECT_TRUE(child<QRadioButton>(w.get(), "RadioGroupForma_1")->isChecked());
    // CheckBox1 was not touched by the test, so it starts checked, and emptying the edits leaves
    // it on.
    EXPECT_TRUE(w->CheckBox1->isChecked());
    // A filter with a quote and a percent goes to the journal as typed.
    typeInto(w->EditSerija, "A'%");
    typeInto(w->EditLaikotarpis, "2024.03.01-2024.03.31");
    QTest::keyClick(w->ComboBoxRusiavimas, Qt::Key_Return);
    // One request in all: the run refused for "5;x" added nothing to the list.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].series, "A'%");
    // The form is still the one clicked before the edits were emptied.
    EXPECT_EQ(asked[0].form, 1);
    EXPECT_EQ(asked[0].dateTo, "2024.03.31");
}

// The first window lives in a block of its own, so it is closed and destroyed before the second is
// opened. What the second shows can then come only from what was stored.
TEST_F(JournalWindows, RememberedParametersComeBack) {
    {
        auto w = open<trade::TfFaktZurnalUzkl>(trade::kInvoiceJournalQueryClass, 2);
        w->show();
        typeInto(w->KlientasEdit, "20");
        QTest::mouseClick(w->CheckBoxIsiminti, Qt::LeftButton);
        // Clicked after the remember box on purpose: the values stored must be the later ones, not
        // those at the moment of the tick.
        clickRadio(child<QRadioButton>(w.get(), "RadioGroup1_3"));
        w->close();
    }
    auto again = open<trade::TfFaktZurnalUzkl>(trade::kInvoiceJournalQueryClass, 2);
    EXPECT_EQ(again->KlientasEdit->text(), "20");
    EXPECT_TRUE(again->CheckBoxIsiminti->isChecked());
    EXPECT_TRUE(child<QRadioButton>(again.get(), "RadioGroup1_3")->isChecked());
    // The sales window keeps its own section.
    auto sales = open<trade::TfFaktZurnalUzkl>(trade::kInvoiceJournalQueryClass, 1);
    // Client 20 was remembered for window kind 2, so the window of kind 1 starts with an empty
    // edit.
    EXPECT_EQ(sales->KlientasEdit->text(), "");
}

// Both windows are filled in before either is run. If they shared their parameters, the first
// request would carry the period typed last, into the second window.
TEST_F(JournalWindows, TwoPrepaymentWindowsEachRunTheirOwnParameters) {
    client(10, "Pirmas");
    put("parduz1.db", {{"Faktnr", 1}, {"Faktd", "2024.03.05"}, {"Tpkodas", 10}, {"Tpav", "Pirmas"}, {"Suma", 60.5},
                       {"PVMSu", 10.5}, {"Tpoz", "T"}});
    // The same document number and client as the other row, but another month and file. The number
    // "X-1" is what tells the two apart in the report.
    put("Pirkuz1.db", {{"Faktnr", 1}, {"Faktd", "2024.02.05"}, {"Tpkodas", 10}, {"Tpav", "Pirmas"}, {"Suma", 30.0},
                       {"PVMSu", 5.0}, {"Tfaktnr", "X-1"}});
    auto a = open<trade::TfSaskIsZurnalUzkl>(trade::kPrepaymentJournalQueryClass, 1);
    auto b = open<trade::TfSaskIsZurnalUzkl>(trade::kPrepaymentJournalQueryClass, 2);
    std::vector<trade::PrepaymentJournalParams> asked;
    for (auto *w : {a.get(), b.get()})
        w->reportOpener = [&](const trade::PrepaymentJournalParams &p) { asked.push_back(p); };
    a->show();
    typeInto(a->EditLaikotarpis, "2024.03.01-2024.03.31");
    clickRadio(child<QRadioButton>(a.get(), "RadioGroupForma_1"));
    b->show();
    typeInto(b->EditLaikotarpis, "2024.02.01-2024.02.29");
    clickRadio(child<QRadioButton>(b.get(), "RadioGroup1_2"));
    QTest::keyClick(a->ComboBoxRusiavimas, Qt::Key_Return);
    QTest::keyClick(b->ComboBoxRusiavimas, Qt::Key_Return);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].mode, 1);
    EXPECT_EQ(asked[0].form, 1);
    EXPECT_EQ(asked[0].dateTo, "2024.03.31");
    EXPECT_EQ(asked[1].mode, 2);
    EXPECT_EQ(asked[1].status, 2);
    EXPECT_EQ(asked[1].dateFrom, "2024.02.01");
    // Built straight from the caught parameters, without the registry, to show that they are
    // enough for the report to find its data.
    trade::TfSaskIsZurnal report(asked[1]);
    EXPECT_EQ(report.windowTitle(), "Sąskaitų išankstiniam apmokėjimui žurnalas");
    // "X-1" is the Tfaktnr of the row in Pirkuz1.db, so mode 2 reads that file and not parduz1.db.
    EXPECT_EQ(report.AtaskGrid->model()->index(0, 1).data().toString(), "X-1");
    EXPECT_EQ(report.LabelVisoSk->text(), "Iš viso  1  sąskaitų.");
    // The object name must equal the member's name, since lookups by name depend on it.
    EXPECT_EQ(report.SpeedButton1->objectName(), "SpeedButton1");
}

TEST_F(JournalWindows, GroupingListsAndTheirLayoutFiles) {
    auto w = open<trade::TfFakturZurnalGrup>(trade::kGroupJournalQueryClass, 1);
    w->show();
    EXPECT_EQ(w->windowTitle(), "Pardavimo  faktūrų žurnalas");
    std::vector<trade::GroupJournalParams> asked;
    w->reportOpener = [&](const trade::GroupJournalParams &p) { asked.push_back(p); };
    // Moves one field from the left list to the chosen ones. The caption is taken as UTF-8 because
    // some contain Lithuanian letters. A failed ASSERT leaves only this lambda, and the test
    // itself goes on.
    const auto choose = [&](const char *caption) {
        const QList<QListWidgetItem *> found = w->lbLaukai->findItems(QString::fromUtf8(caption), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << caption;
        w->lbLaukai->setCurrentItem(found[0]);
        QTest::mouseClick(w->sbGOI, Qt::LeftButton);
    };
    choose("Projektas");
    choose("Klientas");
    choose("Valiuta");
    // Valiuta up one place: project, currency, client.
    w->lbGrupav->setCurrentRow(2);
    QTest::mouseClick(w->sbGOup, Qt::LeftButton);
    typeInto(w->EditLaikotarpis, "2024.03.01-2024.03.31");
    w->KlientasEdit->setFocus();
    w->recordOk();
    ASSERT_EQ(asked.size(), 1u);
    // The request carries field keys in the order of the chosen list, not the captions: "Valiuta"
    // travels as "vkodas" and stands second after its move up.
    EXPECT_EQ(asked[0].fields, QStringList({"projekt", "vkodas", "klientas"}));
    EXPECT_EQ(asked[0].mode, 1);
    // A chosen field leaves the left list: 11 less 3 gives 8.
    EXPECT_EQ(w->lbLaukai->count(), 8);
    // Remembered: the lists come back from the work folder's files, in Windows-1257.
    QTest::mouseClick(w->CheckBoxIsiminti, Qt::LeftButton);
    // Chosen after the box was ticked, so it reaches the file only if the lists are written later
    // than the tick.
    choose("Išlaidų straipsniai");
    w->close();
    const QString file1 = QDir(work_.path()).filePath("FaktPardAtaskaita1.txt");
    QFile f(file1);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // One caption a line, each ended by CR LF, the last one too. In Windows-1257 the byte F0 is
    // "š" and F8 is "ų", so a file written as UTF-8 would fail here.
    EXPECT_EQ(f.readAll(), QByteArray("Projektas\r\nValiuta\r\nKlientas\r\nI\xF0laid\xF8 straipsniai\r\n"));
    f.close();
    auto again = open<trade::TfFakturZurnalGrup>(trade::kGroupJournalQueryClass, 1);
    ASSERT_EQ(again->lbGrupav->count(), 4);
    EXPECT_EQ(again->lbGrupav->item(3)->text(), "Išlaidų straipsniai");
    // The four remembered fields are also taken out of the left list: 11 less 4 gives 7.
    EXPECT_EQ(again->lbLaukai->count(), 7);
    // The purchase window has its own files and no sales-only fields.
    auto purchases = open<trade::TfFakturZurnalGrup>(trade::kGroupJournalQueryClass, 2);
    EXPECT_EQ(purchases->lbGrupav->count(), 0);
    // The full list has 8 fields here against 11 for sales. Since nothing is chosen, this is not
    // the sales window's remembered layout.
    EXPECT_EQ(purchases->lbLaukai->count(), 8);
    EXPECT_TRUE(purchases->AgentasEdit->isHidden());
    // "X" gives every chosen field back; an empty file 1 keeps the design list.
    QTest::mouseClick(again->SpeedButton2, Qt::LeftButton);
    EXPECT_EQ(again->lbGrupav->count(), 0);
    EXPECT_EQ(again->lbLaukai->count(), 11);
    // Truncating leaves file 1 present but with no lines, which is a different case from a file
    // that does not exist.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.close();
    QFile f2(QDir(work_.path()).filePath("FaktPardAtaskaita2.txt"));
    ASSERT_TRUE(f2.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f2.write("Klientas\r\n");
    f2.close();
    auto third = open<trade::TfFakturZurnalGrup>(trade::kGroupJournalQueryClass, 1);
    // File 2 names a single field. Had it been used in spite of the empty file 1, one of the two
    // counts would be 1 instead of 0 and 11.
    EXPECT_EQ(third->lbGrupav->count(), 0);
    EXPECT_EQ(third->lbLaukai->count(), 11);
    // The client-department key: without a client, '+' is refused and the edit cleared.
    third->show();
    third->KlientoPadalEdit->setFocus();
    QTest::keyClick(third->KlientoPadalEdit, Qt::Key_Plus, Qt::NoModifier);
    // value(0) gives an empty string when there was no message, so a missing one fails the
    // comparison instead of reading past the list.
    EXPECT_EQ(prompter_.texts().value(0), "Ataskaitai pagal kliento padalinį pasirinkite klientą.");
}

TEST_F(JournalWindows, ThePrintoutRepeatsItsHeadOnEveryPage) {
    // The result is filled in by hand, so the layout is tested without tables or the journal's
    // calculation.
    trade::JournalResult r;
    r.caption = QStringLiteral("Pardavimo faktūrų žurnalas - (patvirtintos)");
    r.labelLaikotarpis = QStringLiteral("Ataskaitinis laikotarpis: 2024.03.01-2024.03.31");
    r.labelKlientas = QStringLiteral("Klientas: Visi;");
    r.labelPadalinys = QStringLiteral("Padalinys: ");
    r.labelAgentas = QStringLiteral("Agentas:  Visi;");
    r.labelVairuot = QStringLiteral("Vairuotojas: Visi;");
    r.labelVisoSk = QStringLiteral("Iš viso  120  faktūrų.");
    // Enough rows to run over the first page, which the checks of the repeated head and of the
    // second page need.
    for (int i = 1; i <= 120; ++i) {
        trade::JournalRow row;
        row.kind = trade::JournalRow::Document;
        row.date = QStringLiteral("2024.03.05");
        row.number = QString::number(i);
        row.code = QStringLiteral("10");
        row.name = QStringLiteral("Pirmas");
        row.amount = 1.0;
        row.vat = 0.21;
        r.rows.push_back(row);
    }
    // Output goes to a PDF file in the work folder, so no printer has to be installed.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QDir(work_.path()).filePath("zurnalas.pdf"));
    core::TextListPrinter p(printer);
    trade::printJournal(p, r);
    const QString dump = testsupport::textListDump(p);
    // The dump starts each page with "page ", so part i holds what follows for page i + 1. The
    // empty piece before the first page is skipped, as it would shift the numbering.
    const QStringList pages = dump.split(QStringLiteral("page "), Qt::SkipEmptyParts);
    // An ASSERT, because pages[1] is read below.
    ASSERT_GE(pages.size(), 2);
    const int perPage = p.linesPerPage();
    for (int i = 0; i < pages.size(); ++i) {
        EXPECT_TRUE(pages[i].contains(QStringLiteral("text 0 line 1 \"UAB Bandymas - 123456789\"")));
        EXPECT_TRUE(pages[i].contains(QStringLiteral("text 170 line 1 \"Lapas %1\"").arg(i + 1)));
        EXPECT_TRUE(pages[i].contains(QStringLiteral("text 60 line 3 bold \"Pardavimo faktūrų žurnalas - (patvirtintos)\"")));
        EXPECT_TRUE(pages[i].contains(QStringLiteral("text 140 line 5 \"Agentas:  Visi;\"")));
        EXPECT_TRUE(pages[i].contains(QStringLiteral("text 0 line 7 \"2024.04.02\"")));
        EXPECT_TRUE(pages[i].contains(QStringLiteral("frame 0 line 8 width 190 lines 3")));
        EXPECT_TRUE(pages[i].contains(QStringLiteral("text 150 line 9 \"Mok.suma\"")));
    }
    // The number is right-aligned: 16 spaces and one digit make a field of 17 characters.
    EXPECT_TRUE(pages[0].contains(QStringLiteral("text 20 line 11 \"") + QString(16, u' ') + QStringLiteral("1\"")));
    // The last body line of a page is lines per page less 3.
    EXPECT_TRUE(pages[0].contains(QStringLiteral("line %1 \"").arg(perPage - 3)));
    EXPECT_FALSE(pages[0].contains(QStringLiteral("line %1 \"").arg(perPage - 2)));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("text 20 line 11 ")));
    EXPECT_TRUE(pages.last().contains(QStringLiteral("\"Iš viso  120  faktūrų.\"")));
    EXPECT_TRUE(pages.last().contains(QStringLiteral("\"Atsakingas asmuo ____________________________\"")));

    // The prepayment journal: its own columns, the count without a signature.
    r.kind = trade::JournalKind::Prepayments;
    // Only the rows are cut down. The count label stays as it was, so the printout must still say
    // 120: it prints the label and does not count the rows.
    r.rows.resize(2);
    QPrinter printer2(QPrinter::HighResolution);
    printer2.setOutputFormat(QPrinter::PdfFormat);
    printer2.setOutputFileName(QDir(work_.path()).filePath("isankst.pdf"));
    core::TextListPrinter p2(printer2);
    trade::printJournal(p2, r);
    const QString dump2 = testsupport::textListDump(p2);
    // The client stands where the invoice journal has the agent.
    EXPECT_TRUE(dump2.contains(QStringLiteral("text 140 line 5 \"Klientas: Visi;\"")));
    EXPECT_TRUE(dump2.contains(QStringLiteral("frame 0 line 7 width 190 lines 3")));
    EXPECT_TRUE(dump2.contains(QStringLiteral("text 0 line 10 \"2024.03.05\"")));
    EXPECT_TRUE(dump2.contains(QStringLiteral("text 0 line 14 \"Iš viso  120  faktūrų.\"")));
    EXPECT_FALSE(dump2.contains(QStringLiteral("Atsakingas asmuo")));
}

}  // namespace
