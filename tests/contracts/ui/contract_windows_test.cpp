// The contract windows as a person uses them: the contract editor typed into
// and saved by "Gerai", the picker opened by '+' from the sales invoice, the
// lists, the kinds and the two settings windows.
#include "contracts/contract_model.h"
#include "contracts/contract_records.h"
#include "contracts/contract_settings.h"
#include "contracts/income_definitions.h"
#include "contracts/open_requests.h"
#include "contracts/order_forming.h"
#include "contracts/order_settings.h"
#include "contracts/ui/contract_editor_window.h"
#include "contracts/ui/contract_list_window.h"
#include "contracts/ui/contract_picker_window.h"
#include "contracts/ui/contract_windows_module.h"
#include "contracts/ui/forming_window.h"
#include "contracts/ui/income_definition_windows.h"
#include "contracts/ui/order_forming_window.h"
#include "contracts/ui/order_import_window.h"
#include "contracts/ui/reports/contract_list_windows.h"
#include "contracts/ui/reports/curator_summary_windows.h"
#include "contracts/ui/reports/employee_report_windows.h"
#include "contracts/ui/reports/execution_summary_windows.h"
#include "contracts/ui/reports/settlements_windows.h"
#include "contracts/ui/reports/income_report_windows.h"
#include "contracts/ui/reports/order_fulfilment_windows.h"
#include "contracts/ui/reports/supplier_orders_windows.h"
#include "contracts/ui/settings_windows.h"
#include "core/clock.h"
#include "core/company_settings.h"
#include "core/dictionary/grid_edit_model.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "core/ui/document_form.h"
#include "core/error_messages.h"
#include "core/ui/form_registry.h"
#include "core/ui/grid_dictionary_window.h"
#include "core/ui/record_toolbar.h"
#include "core/widgets/filter_window.h"
#include "core/widgets/find_window.h"
#include "core/widgets/period_keys.h"
#include "core/widgets/pick_list.h"
#include "core/widgets/sort_grid.h"
#include "platform/db/db_types.h"
#include "platform/ini/ini_file.h"
#include "printforms/container.h"
#include "printforms/printing.h"
#include "printforms/registry.h"
#include "printforms/ui/print_entries.h"
#include "sales/container/invoice_sources.h"
#include "sales/ui/invoice_window.h"
#include "sales/ui/sales_module.h"
#include "support/company_fixture.h"
#include "support/filter_buttons.h"
#include "support/hostile_files.h"
#include "support/sparse_file.h"
#include "support/table_rows.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QStandardItemModel>
#include <QCheckBox>
#include <QDateTime>
#include <QHeaderView>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

namespace {

// Gives a test a visible main window with an MDI area and toolbar over a company folder of its
// own. Tests open windows through the form registry, drive them by keys and clicks, and look at
// three places: the widgets, the stored tables, and the texts collected by the scripted prompter
// in place of message boxes. Session, settings, clock, prompter and registry are shared by the
// whole process, so SetUp sets them afresh for the next test.
class ContractWindows : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        // The resets come before the paths are assigned, so the session starts empty and then
        // keeps this test's folders.
        core::resetSession();
        core::resetCompanySettings();
        core::session().dataFolder = dataFolder();
        core::session().workFolder = work_.path();
        core::session().pdbPath = pdbPath();
        // The day that counts as today: tests expect 2024.03.05 wherever '+' or an unreadable date
        // gives the current day.
        core::setClock(QDateTime(QDate(2024, 3, 5), QTime(9, 0)));
        // Tests change these shared objects directly, leistiKorNr and periodiskumas among them.
        // Assigning new default values keeps the result of one test from depending on which ran
        // before it.
        contracts::ContractSettings() = contracts::ContractSettingsData();
        contracts::OrderSettings() = contracts::OrderSettingsData();
        // From here on messages and questions land in the prompter: its asked list keeps them, and
        // its answers are what a question gets back.
        scoped_ = std::make_unique<core::ScopedPrompter>(&prompter);
        core::registerStandardFormNames();
        // Factories are cleared before registering, so what can be opened is what this module
        // registers. A test that needs another module's windows registers them itself.
        core::FormRegistry::instance().clearFactories();
        contracts::ContractWindowsModule().registerWindows(core::FormRegistry::instance());
        host = std::make_unique<QMainWindow>();
        area = new QMdiArea(host.get());
        host->setCentralWidget(area);
        toolbar = new core::RecordToolbar(host.get(), area);
        for (QAction *a : toolbar->findChildren<QAction *>()) host->addAction(a);  // the menu's shortcuts
        host->resize(1100, 800);
        host->show();
        host->activateWindow();
        // Key clicks go to the focused widget, and focus needs an active window. If the window
        // does not become active, the assertion leaves SetUp here, before the rows below are
        // added.
        ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
        // VAT code 21 at 21 percent is the one goods 10 refer to, and the expected totals follow
        // from it: 27.00 net gives 32.67.
        add("pvm.db", {{"PVMKod", 21}, {"PVMPr1", 21.0}});
        add("Pirktiek.db", {{"Tpkodas", 7}, {"TPav", "UAB Septyni"}});
        add("Pirktiek.db", {{"Tpkodas", 8}, {"TPav", "UAB Aštuoni"}});
        add("prekes.db", {{"PrKodas", 10}, {"PrPav", "Nuoma"}, {"Vienet", "mėn"}, {"PVMKodas", 21}});
    }
    void TearDown() override {
        // Windows close while the host, the registry and the prompter still exist, so one that
        // asks something on closing still reaches the prompter and not a real box.
        area->closeAllSubWindows();
        QCoreApplication::processEvents();
        core::destroyPickListWindow();
        // Destroys the MDI area with its parent, so the raw pointer to it dangles from here on.
        host.reset();
        core::FormRegistry::instance().clearFactories();
        // Taken down after the windows are gone, since a window that is closing may still ask.
        scoped_.reset();
        core::setClock(QDateTime());
        core::resetSession();
        core::resetCompanySettings();
        CompanyFixture::TearDown();
    }
    void add(const char *table, const testsupport::FieldValues &values) {
        testsupport::InsertRow(dataFolder(), QString::fromLatin1(table), values);
    }
    // The kind is 0 for a sales contract, 1 for a purchase contract, 2 for a sales order and 3 for
    // a purchase order. The date and the sum of 100.00 are the same for each row, so expected
    // totals are the number of rows times 100.00.
    void contract(int kind, int number, int version, bool newest, int client, bool settled = false,
                  bool common = false) {
        add("sutart1.db", {{"PirkPard", kind}, {"Numeris", number}, {"Pakeitimas", version}, {"Paskutinis", newest},
                           {"Klientas", client}, {"Data", "2024.01.01"}, {"VSuma", 100.0},
                           {"Atsiskaityta", settled}, {"PozymisBendra", common}});
    }
    // Returns null when the window is refused, as for a read-only pick target. Events are
    // processed before returning, so that the focus and anything the window posted to itself are
    // settled when the test goes on.
    QWidget *open(const core::OpenRequest &r) {
        QWidget *w = core::FormRegistry::instance().open(r, area);
        QCoreApplication::processEvents();
        return w;
    }
    // A new contract or order of the kind in its editor, as the list's
    // "Naujas" opens it.
    contracts::ContractEditorWindow *newEditor(const char *cls, int kind) {
        // The class name chooses the window, while the kind travels in the carried request.
        // NewRecordRequested asks for a new record, where other tests set hasRecord to show a
        // stored one.
        core::OpenRequest r(QString::fromLatin1(cls));
        r.NewRecordRequested = 1;
        contracts::ContractRequest p;
        p.ContractKind = kind;
        r.carry(p);
        // The cast gives null both for a window that was not opened and for one of another type;
        // callers assert on it and print the prompter's texts, which may say why.
        return dynamic_cast<contracts::ContractEditorWindow *>(open(r));
    }
    // Contract 12 of client 7, monthly at 500.00 + 21 % from January.
    void monthlyContract12() {
        contracts::ContractSettings().galiojimas = 12;
        // Goes through the model and not the editor, which keeps the forming tests independent of
        // the editor window.
        contracts::ContractModel m(0, dataFolder(), work_.path());
        m.openFirst();
        m.NaujaSutartis();
        // Replaces the number given to the new contract, so that the tests can look for 12.
        m.editHeader().Numeris = 12;
        m.setClient(7);
        m.setValidFrom("2024.01.01");
        m.setPeriodic(true);
        // appendLine() is evaluated first and its result is the line to fill. As this is the first
        // line, the calls below address it as 0. One unit at 500.00 with 21 percent VAT is the
        // 605.00 seen in the proposals.
        m.setLineGoods(m.appendLine(), 10);
        m.setLineQuantity(0, 1);
        m.setLinePrice(0, 500.00);
        // A fatal assertion in a helper leaves only the helper. Callers therefore wrap the call in
        // ASSERT_NO_FATAL_FAILURE, which stops the test as well.
        ASSERT_TRUE(m.Issaugoti()) << prompter.texts().join('|').toStdString();
    }
    // Selecting everything first makes the typed text replace the old. Tab then leaves the edit,
    // which is when lookups and checks of the value show their effect. An empty text types
    // nothing, so it would leave the old content in place.
    static void typeInto(QLineEdit *e, const QString &text) {
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, text);
        QTest::keyClick(e, Qt::Key_Tab);
        QCoreApplication::processEvents();
    }
    // The order forming window with the orders of the period listed by "Atrinkti".
    contracts::TfUzsakFakturuFormav *ordersOf(const char *period) {
        // A window of the wrong type or none gives null, which is passed back for the caller to
        // assert on.
        auto *w = dynamic_cast<contracts::TfUzsakFakturuFormav *>(
            open(core::OpenRequest(QStringLiteral("TfUzsakFakturuFormav"))));
        if (!w) return nullptr;
        // The period has to be in the edit before the select button is pressed, because the list
        // is filled by that click.
        typeInto(w->edit("EditLaikotarpis"), QString::fromLatin1(period));
        QTest::mouseClick(w->selectButton(), Qt::LeftButton);
        QCoreApplication::processEvents();
        return w;
    }
    contracts::TfUzsakFakturuFormav *ordersOfMarch() { return ordersOf("2024.03.01-2024.03.31"); }
    // The space bar on the tick of a row of the order forming window's list.
    static void spaceOnTick(contracts::TfUzsakFakturuFormav *w, int row) {
        w->grid()->setFocus();
        // Column 5 holds the tick and, for an order already invoiced, the text naming its invoice.
        w->grid()->setCurrentCell(row, 5);
        QTest::keyClick(w->grid(), Qt::Key_Space);
    }
    // "Gerai" by its key, pressed where the focus is.
    void gerai() {
        // Sent to the focused widget as a real key would be, with the host as the fallback when
        // nothing has the focus. The shortcut is found because SetUp added the toolbar's actions
        // to the host.
        QWidget *at = QApplication::focusWidget();
        QTest::keyClick(at ? at : host.get(), Qt::Key_W, Qt::ControlModifier);
        QCoreApplication::processEvents();
    }
    // Follows the way a person fills a cell: select it, type, press Return. A cell's editor does
    // not exist until the first key, so neither the typing nor the Return can be sent to a widget
    // fetched in advance.
    static void typeCell(QTableView *grid, int row, int column, const QString &text) {
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(row, column));
        // Each key where the focus is: the first opens the cell's editor.
        for (const QChar c : text) QTest::keyClicks(QApplication::focusWidget(), QString(c));
        // Fetched after the typing, when the focus is in the cell's editor. Return there commits
        // the text to the model, and the events processed next let dependent cells follow.
        QWidget *editor = QApplication::focusWidget();
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    // The trimmed texts of the printout's first page.
    static QStringList firstPageTexts(const core::PageDescription &printed) {
        QStringList texts;
        // Items that are not text are skipped. Texts are trimmed so that a test can look for a
        // word without knowing its padding.
        for (const core::PageItem &i : printed.page(0))
            if (i.kind == core::PageItem::Kind::Text) texts << i.text.trimmed();
        return texts;
    }
    // The forms filled while acting: the form type, its rows (the fields
    // joined by '/') in brackets, then the slots.
    static QStringList formsShownWhile(const std::function<void()> &act, std::initializer_list<int> fields,
                                       std::initializer_list<int> slotNumbers) {
        QStringList forms;
        // Replaces the list of forms with a recorder. When act() prints, the recorder builds the
        // container of the requested type, lets it fill itself from the window's source and writes
        // it down as one string, for example "75 [1./I/20.00,2./K/10.00] 30.00 10.00 20.00".
        printforms::PrintingWindows recording;
        recording.showFormList = [&](int type, int copies, const printforms::PrintSource *source) {
            std::unique_ptr<printforms::Container> c = printforms::CreateContainer(type);
            // Inside the lambda a failed assertion leaves the lambda alone: no string is recorded,
            // and the caller sees a shorter list.
            ASSERT_TRUE(c);
            // Rows and slots are read after this call, because it is what fills them from the
            // source.
            c->prepare(copies, source);
            QStringList rows;
            for (int i = 0; i < c->rows().count(); ++i) {
                const printforms::TEilute &r = c->rows().at(i);
                QStringList values;
                for (int f : fields) values << r.GetValue(f);
                rows << values.join(u'/');
            }
            QString shown = QStringLiteral("%1 [%2]").arg(type).arg(rows.join(u','));
            for (int n : slotNumbers) shown += QLatin1Char(' ') + c->slot(n);
            forms << shown;
        };
        printforms::SetPrintingWindows(recording);
        // The recorder refers to local variables of this function, so it must not stay installed
        // after the return. A destructor puts the usual windows back even if act() throws.
        struct Reinstall {
            ~Reinstall() { printforms::installPrintingWindows(); }
        } reinstall;
        act();
        return forms;
    }
    static QStringList formsShownBy(QPushButton *button, std::initializer_list<int> fields,
                                    std::initializer_list<int> slotNumbers) {
        // For windows with a print button of their own; the toolbar's button and action go through
        // formsShownWhile directly.
        return formsShownWhile([button] { QTest::mouseClick(button, Qt::LeftButton); }, fields, slotNumbers);
    }
    QStringList versions(int kind, int number) {
        // Reads the rows whose key starts with kind and number, and gives "version client" for
        // each: "0 7" is version 0 of client 7. An empty list means that no such contract is
        // stored.
        QStringList out;
        for (const testsupport::StoredRow &r : testsupport::ReadKeyRows(dataFolder(), "sutart1.db", {}, {kind, number}))
            out << QStringLiteral("%1 %2").arg(r.integer("Pakeitimas")).arg(r.integer("Klientas"));
        return out;
    }

    QTemporaryDir work_;
    // Declared before scoped_, which holds its address, so that it is destroyed after it.
    core::ScriptedPrompter prompter;
    std::unique_ptr<core::ScopedPrompter> scoped_;
    std::unique_ptr<QMainWindow> host;
    // Owned by the host, as its central widget.
    QMdiArea *area = nullptr;
    core::RecordToolbar *toolbar = nullptr;
};

// Follows a sales contract from an empty editor to the stored rows. No number is typed: in an
// empty table the contract gets number 1, and that is the number read back.
TEST_F(ContractWindows, AContractTypedAndSavedByGerai) {
    auto *w = newEditor("TPoFSutartis", 0);
    ASSERT_NE(w, nullptr) << prompter.texts().join('|').toStdString();
    EXPECT_EQ(w->windowTitle(), "Pardavimo sutartis");
    QLineEdit *date = w->edit("Data");
    // Emptied first, so the date seen after '+' can come from nothing but the key, which gives the
    // clock's day.
    date->clear();
    date->setFocus();
    QTest::keyClick(date, Qt::Key_Plus);
    EXPECT_EQ(date->text(), "2024.03.05");
    // Leaving the date also puts it into the start of validity, which is checked without being
    // typed.
    QTest::keyClick(date, Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_EQ(w->edit("NuoData")->text(), "2024.03.05");
    typeInto(w->edit("Klientas"), "7");
    EXPECT_EQ(w->findChild<QLabel *>("LabelKlientas")->text(), "UAB Septyni");
    core::RowsGridView *g = w->goodsGrid();
    g->setFocus();
    // Return in an empty grid adds a row, where in a filled one it moves on.
    QTest::keyClick(g, Qt::Key_Return);  // a first row
    QCoreApplication::processEvents();
    ASSERT_EQ(g->model()->rowCount(), 1);
    typeCell(g, 0, 0, "10");
    EXPECT_EQ(g->model()->index(0, 1).data().toString(), "Nuoma");
    // Columns 3, 4 and 5 are quantity, price and percent. 3 x 10.00 = 30.00, less 10 percent,
    // gives the 27.00 expected in column 6.
    typeCell(g, 0, 3, "3");
    typeCell(g, 0, 4, "10");
    typeCell(g, 0, 5, "-10");
    EXPECT_EQ(g->model()->index(0, 6).data().toString(), "27.00");
    // The button's state stands for unsaved changes: enabled here, disabled again after the save
    // at the end of the test.
    EXPECT_TRUE(toolbar->action(core::ActionGerai)->isEnabled());
    gerai();
    QCoreApplication::processEvents();
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join('|').toStdString();
    EXPECT_EQ(versions(0, 1), QStringList{"0 7"});
    contracts::ContractHeader h;
    QList<contracts::GoodsLine> lines;
    // Read back from the tables and not from the window. The line keeps the net 27.00 and the
    // header the sum with VAT, 27.00 + 5.67 = 32.67.
    ASSERT_TRUE(contracts::readVersion(dataFolder(), 0, 1, 0, &h, &lines, nullptr));
    EXPECT_DOUBLE_EQ(h.SusumuotaViso, 32.67);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_DOUBLE_EQ(lines[0].Suma, 27.00);
    EXPECT_FALSE(toolbar->action(core::ActionGerai)->isEnabled());
}

// A new sales contract is periodic as the setting "Periodiškumas mėnesiais"
// says: monthly by default, not periodic when the setting is empty (0).
// The page "Atsiskaitymas" shown by a click on its tab shows the box as the
// contract has it, and the sum is titled to match.
TEST_F(ContractWindows, ANewContractIsPeriodicOnlyAsItsSettingSays) {
    // The third case shows that the number of months is taken over as it stands: setting 3 gives
    // Period 3, not merely a ticked box.
    const struct {
        int setting;
        bool periodic;
        const char *sumTitle;
    } cases[] = {{1, true, "Periodinė suma"}, {0, false, "Sutarties suma"}, {3, true, "Periodinė suma"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.setting);
        // Set before the editor is opened, because the new contract takes its period when it is
        // made.
        contracts::ContractSettings().periodiskumas = c.setting;
        auto *w = newEditor("TPoFSutartis", 0);
        ASSERT_NE(w, nullptr) << prompter.texts().join('|').toStdString();
        auto *tabs = w->findChild<QTabWidget *>();
        ASSERT_NE(tabs, nullptr);
        // The page is looked up by its title, so the test does not depend on the order of the
        // tabs; -1 left over means that it was not found.
        int page = -1;
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i) == "Atsiskaitymas") page = i;
        ASSERT_GE(page, 0);
        // A real click on the tab and not a call to change the page. Until the page is shown its
        // check box would count as not visible, and the check below would fail.
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(page).center());
        QCoreApplication::processEvents();
        auto *box = w->findChild<QCheckBox *>("DBCheckBoxTipas");
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isVisible());
        EXPECT_EQ(box->isChecked(), c.periodic);
        EXPECT_EQ(w->document().header().Tipas, c.periodic);
        // The header is compared as well as the box, since the box could be drawn rightly over a
        // wrong contract. A contract that is not periodic has Period 0.
        EXPECT_EQ(w->document().header().Period, c.periodic ? c.setting : 0);
        bool titled = false;
        for (QLabel *l : w->findChildren<QLabel *>()) titled = titled || l->text() == QString::fromUtf8(c.sumTitle);
        EXPECT_TRUE(titled);
        area->closeAllSubWindows();
        QCoreApplication::processEvents();
        // Delivers the deferred deletion of the closed editor, so the next round does not run
        // beside it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// With "Leisti koreguoti numerį" a new contract's number takes typing and the
// contract is saved under the typed number; a number another contract has
// is refused by the save, which puts the next free one in its place; an
// empty number or no number is refused where it was typed.
TEST_F(ContractWindows, ANewContractIsSavedUnderItsTypedNumberUnlessItIsTaken) {
    contracts::ContractSettings().leistiKorNr = true;
    // A stored contract 3 serves both halves of the test: it makes 4 the first proposal, and it is
    // the taken number later on.
    contract(0, 3, 0, true, 8);
    // Fills in a client and a line of one unit at 10.00, enough for the save to go through. Both
    // halves use it after typing the number, which also shows that these steps leave the number
    // alone.
    const auto clientAndLine = [&](contracts::ContractEditorWindow *w) {
        typeInto(w->edit("Klientas"), "7");
        core::RowsGridView *g = w->goodsGrid();
        g->setFocus();
        QTest::keyClick(g, Qt::Key_Return);
        QCoreApplication::processEvents();
        typeCell(g, 0, 0, "10");
        typeCell(g, 0, 3, "1");
        typeCell(g, 0, 4, "10");
    };
    auto *w = newEditor("TPoFSutartis", 0);
    ASSERT_NE(w, nullptr) << prompter.texts().join('|').toStdString();
    QLineEdit *number = w->edit("Numeris");
    EXPECT_EQ(number->text(), "4");  // proposed: the largest and one
    EXPECT_FALSE(number->isReadOnly());
    // Empty, zero, negative and not a number: each has to give one message, and the focus has to
    // come back to the edit.
    for (const char *bad : {"", "0", "-2", "x"}) {
        prompter.asked.clear();
        number->setFocus();
        number->selectAll();
        // The selected text is removed on its own, because typing an empty string sends no key and
        // would leave the old number standing.
        QTest::keyClick(number, Qt::Key_Delete);
        QTest::keyClicks(number, QString::fromLatin1(bad));
        QTest::keyClick(number, Qt::Key_Tab);
        QCoreApplication::processEvents();
        EXPECT_EQ(prompter.texts(), QStringList{"Neteisingai įvedėte duomenis. Taisykite !!! "}) << bad;
        QCoreApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), number) << bad;
    }
    prompter.asked.clear();
    typeInto(number, "25");
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join('|').toStdString();
    EXPECT_EQ(number->text(), "25");
    clientAndLine(w);
    EXPECT_EQ(number->text(), "25");
    gerai();
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join('|').toStdString();
    EXPECT_EQ(versions(0, 25), QStringList{"0 7"});
    // The proposed 4 was replaced before the save, so no contract may exist under it.
    EXPECT_TRUE(versions(0, 4).isEmpty());
    EXPECT_TRUE(number->isReadOnly());  // a saved contract keeps its number
    contracts::ContractHeader saved;
    QList<contracts::GoodsLine> lines;
    ASSERT_TRUE(contracts::readVersion(dataFolder(), 0, 25, 0, &saved, &lines, nullptr));
    EXPECT_EQ(saved.Numeris, 25);
    EXPECT_EQ(lines.size(), 1);
    // Watches the first editor's destruction. After the close below, w and number point to deleted
    // objects until they are assigned again.
    QPointer<QWidget> first(w);
    area->closeAllSubWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    ASSERT_TRUE(first.isNull());

    // Number 3 is taken: the save refuses it and proposes the next free one.
    w = newEditor("TPoFSutartis", 0);
    ASSERT_NE(w, nullptr);
    number = w->edit("Numeris");
    // The proposal is the largest stored number plus one, 25 + 1, and does not fill the gap
    // between 3 and 25.
    EXPECT_EQ(number->text(), "26");
    typeInto(number, "3");
    clientAndLine(w);
    prompter.asked.clear();
    // This first save writes nothing: the stored contract 3 keeps its client 8, and 26 appears in
    // the edit without being stored yet. It takes the second "Gerai" to save under 26.
    gerai();
    EXPECT_EQ(prompter.texts(), QStringList{"Toks numeris jau yra: 3. Pakeičiame į: 26."});
    EXPECT_EQ(versions(0, 3), QStringList{"0 8"});
    EXPECT_TRUE(versions(0, 26).isEmpty());
    EXPECT_EQ(number->text(), "26");
    prompter.asked.clear();
    gerai();
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join('|').toStdString();
    EXPECT_EQ(versions(0, 26), QStringList{"0 7"});
    EXPECT_EQ(versions(0, 3), QStringList{"0 8"});
}

// A sales order typed: date by '+', client, a line of 2 at 10.00 with -5 %
// (19.00), then the amount typed over (30.00 gives the price 30 / 2 / 0.95);
// "Gerai" stores version 0 with the sums and the amount equal to the total.
TEST_F(ContractWindows, AnOrderTypedAndSavedByGerai) {
    // Kind 2 is a sales order. It uses the same editor class as contracts, so the helper's cast
    // holds for both window names.
    auto *w = newEditor("TPoFUzsakymas", 2);
    ASSERT_NE(w, nullptr) << prompter.texts().join('|').toStdString();
    EXPECT_EQ(w->windowTitle(), "Užsakymas pardavimui");
    EXPECT_EQ(w->edit("Numeris")->text(), "1");
    QLineEdit *date = w->edit("Data");
    date->clear();
    date->setFocus();
    QTest::keyClick(date, Qt::Key_Plus);
    EXPECT_EQ(date->text(), "2024.03.05");
    typeInto(w->edit("Klientas"), "7");
    core::RowsGridView *g = w->goodsGrid();
    g->setFocus();
    QTest::keyClick(g, Qt::Key_Return);
    QCoreApplication::processEvents();
    ASSERT_EQ(g->model()->rowCount(), 1);
    typeCell(g, 0, 0, "10");
    typeCell(g, 0, 3, "2");
    typeCell(g, 0, 4, "10");
    typeCell(g, 0, 5, "-5");
    // 2 x 10.00 = 20.00, less 5 percent.
    EXPECT_EQ(g->model()->index(0, 6).data().toString(), "19.00");
    // Typing over the amount works backwards to the price, which the cell shows rounded to two
    // places. The amount itself must stay as typed, and the stored line is checked for 30.00
    // further down.
    typeCell(g, 0, 6, "30");
    EXPECT_EQ(g->model()->index(0, 4).data().toString(), "15.79");
    gerai();
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join('|').toStdString();
    EXPECT_EQ(versions(2, 1), QStringList{"0 7"});
    contracts::ContractHeader h;
    QList<contracts::GoodsLine> lines;
    ASSERT_TRUE(contracts::readVersion(dataFolder(), 2, 1, 0, &h, &lines, nullptr));
    EXPECT_EQ(h.Data, "2024.03.05");
    // The sums follow the typed amount: 30.00 net, 21 percent of it is 6.30, together 36.30. VSuma
    // has to be equal to that total.
    EXPECT_DOUBLE_EQ(h.Susumuota, 30.00);
    EXPECT_DOUBLE_EQ(h.SusumuotaPVM, 6.30);
    EXPECT_DOUBLE_EQ(h.SusumuotaViso, 36.30);
    EXPECT_DOUBLE_EQ(h.VSuma, 36.30);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].PrKodas, 10);
    EXPECT_DOUBLE_EQ(lines[0].Kiekis, 2);
    EXPECT_DOUBLE_EQ(lines[0].Proc, -5);
    EXPECT_DOUBLE_EQ(lines[0].Suma, 30.00);
}

// "Importas iš CSV": a file's lines appended to a new order as unsaved lines,
// saved by "Gerai" with the client order number of the file's last line.
TEST_F(ContractWindows, AnOrderTakesItsLinesFromAFile) {
    // One article is the beginning of the other. A lookup that matched by prefix could take
    // ART-100 for ART-1, so the codes 40 and 41 are checked separately below.
    add("prekes.db", {{"PrKodas", 40}, {"PrPav", "Varžtai"}, {"Artikulas", "ART-1"}});
    add("prekes.db", {{"PrKodas", 41}, {"PrPav", "Veržlės"}, {"Artikulas", "ART-100"}});
    auto *w = newEditor("TPoFUzsakymas", 2);
    ASSERT_NE(w, nullptr) << prompter.texts().join('|').toStdString();
    // Name and caption must belong to the same button, so both are compared in one condition and
    // the result is gathered over the loop.
    bool fromFile = false, toExcel = false;
    for (QPushButton *b : w->findChildren<QPushButton *>()) {
        fromFile |= b->objectName() == "SpeedButton4" && b->text() == "Importas iš CSV";
        toExcel |= b->objectName() == "sbXLS" && b->text() == "Užsakymas į EXCEL";
    }
    EXPECT_TRUE(fromFile);
    EXPECT_TRUE(toExcel);
    typeInto(w->edit("Klientas"), "7");
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("u.csv"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The first field is the client's order number, the second the article and the fourth the
    // quantity, here with a decimal comma. Article NERA is not in the goods table, so its line is
    // left out, yet its A19 still becomes the order number because it is the last line.
    f.write("A17;ART-1;x;2,5\r\nA18;ART-100;;3\r\nA19;NERA;;1\r\n");
    f.close();
    // A path that does not exist gives false and leaves the order open for another try.
    EXPECT_FALSE(w->importFile(QDir(dir.path()).filePath(QStringLiteral("nera.csv"))));
    // A file over the bound of outside files is refused unread, by name and bound.
    const QString over = testsupport::OverBoundFile(dir.path(), QStringLiteral("didelis.csv"));
    EXPECT_FALSE(w->importFile(over));
    EXPECT_TRUE(prompter.texts().join(u'|').contains(testsupport::OverBoundRefusal(over))) << prompter.texts().join(u'|').toStdString();
    // The refusal has to come before anything is appended, so the grid is still empty.
    EXPECT_EQ(w->goodsGrid()->model()->rowCount(), 0);
    // A pipe no one writes and the endless devices are refused at once, by name.
    for (const testsupport::HostileFile &h : testsupport::HostileFiles(dir.path(), QStringLiteral("kanalas.csv"))) {
        SCOPED_TRACE(h.what);
        // Reading from a pipe without a writer can block for good. The deadline turns that into a
        // failure instead of a test run that hangs.
        EXPECT_FALSE(testsupport::WithinDeadline(h.what, [&] { return w->importFile(h.path); }));
        EXPECT_TRUE(prompter.texts().join(u'|').contains(QStringLiteral("Nerastas failas: ") + h.path))
            << prompter.texts().join(u'|').toStdString();
        EXPECT_EQ(w->goodsGrid()->model()->rowCount(), 0);
    }
    // The refusals before this must not have spoilt the editor: the same window now takes a good
    // file, and two of its three lines find their goods.
    ASSERT_TRUE(w->importFile(path));
    ASSERT_EQ(w->goodsGrid()->model()->rowCount(), 2);
    EXPECT_EQ(w->goodsGrid()->model()->index(1, 0).data().toString(), "41");
    // Until here the lines exist in the grid alone; the stored quantities 2.5 and 3 are read after
    // this save.
    gerai();
    contracts::ContractHeader h;
    QList<contracts::GoodsLine> lines;
    ASSERT_TRUE(contracts::readVersion(dataFolder(), 2, 1, 0, &h, &lines, nullptr));
    EXPECT_EQ(h.SutNumeris, "A19");
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].PrKodas, 40);
    EXPECT_DOUBLE_EQ(lines[0].Kiekis, 2.5);
    EXPECT_DOUBLE_EQ(lines[1].Kiekis, 3);
}

// "Spausdinti" on a shown contract and a shown order: the forms of type 3, one
// copy, over the sales-invoice container's source of the kind, carrying the
// shown header and lines.
TEST_F(ContractWindows, SpausdintiListsTheFormsOverTheShownDocument) {
    contract(0, 12, 0, true, 7);
    add("sutart3.db", {{"PirkPard", 0}, {"Numeris", 12}, {"Pakeitimas", 0}, {"EilNr", 1}, {"PrKodas", 10},
                       {"Kiekis", 2.0}, {"Kaina", 5.0}, {"Suma", 10.0}});
    contract(2, 4, 0, true, 8);
    QStringList listed;
    printforms::PrintingWindows recording;
    // Records what would be listed instead of showing it. The "?" stays if the request has another
    // kind or its source another type, so a mismatch is visible in the compared string.
    recording.showFormList = [&](int type, int copies, const printforms::PrintSource *s) {
        const auto *r = dynamic_cast<const sales::InvoicePrintRequest *>(s);
        QString what = QStringLiteral("?");
        if (r && r->kind == int(sales::InvoiceSourceKind::Contract))
            if (const auto *c = dynamic_cast<const sales::ContractSource *>(r->source)) {
                const sales::ContractValues v = c->values();
                what = QStringLiteral("contract %1 client %2 lines %3").arg(v.Numeris).arg(v.Klientas).arg(v.lines.size());
            }
        if (r && r->kind == int(sales::InvoiceSourceKind::Order))
            if (const auto *o = dynamic_cast<const sales::OrderSource *>(r->source)) {
                const sales::ContractValues v = o->values();
                what = QStringLiteral("order %1 client %2 lines %3").arg(v.Numeris).arg(v.Klientas).arg(v.lines.size());
            }
        listed << QStringLiteral("%1/%2/%3").arg(type).arg(copies).arg(what);
    };
    printforms::SetPrintingWindows(recording);
    // Puts the usual printing windows back on leaving the test, a failed assertion included,
    // because the recorder refers to the local list.
    struct Reinstall {
        ~Reinstall() { printforms::installPrintingWindows(); }
    } reinstall;
    // Both windows go through the same steps, and their records are compared at the end in the
    // order of this list.
    for (const auto &[cls, kind, number] : {std::tuple{"TPoFSutartis", 0, 12}, {"TPoFUzsakymas", 2, 4}}) {
        core::OpenRequest r(QString::fromLatin1(cls));
        contracts::ContractRequest p;
        p.ContractKind = kind;
        p.Numeris = number;
        // Asks for the stored document under this number rather than a new one.
        p.hasRecord = true;
        r.carry(p);
        QWidget *w = open(r);
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(toolbar->action(core::ActionSpausdinti)->isEnabled());
        toolbar->action(core::ActionSpausdinti)->trigger();
        QCoreApplication::processEvents();
        // Closed before the next round, so the toolbar's action cannot be answered by the previous
        // window.
        core::closeWithFrame(w);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(listed, (QStringList{"3/1/contract 12 client 7 lines 1", "3/1/order 4 client 8 lines 0"}));
}

TEST_F(ContractWindows, PlusInTheInvoicesContractEditPicksTheBuyersContract) {
    {
        // The scope ends the ini object before the invoice window is opened. PARDAVIME is the
        // switch for contracts on the sales side.
        ini::IniFile pdb(pdbPath());
        pdb.writeBool("SUTARTYS", "PARDAVIME", true);
    }
    // SetUp registers the contract windows alone, so the invoice window is added here for this
    // test.
    sales::SalesModule().registerWindows(core::FormRegistry::instance());
    // Four rows, of which one may be offered: version 0 of contract 12 is not the newest, 13
    // belongs to another client and 14 is settled.
    contract(0, 12, 0, false, 7);
    contract(0, 12, 1, true, 7);
    contract(0, 13, 0, true, 8);
    contract(0, 14, 0, true, 7, true);  // settled
    core::OpenRequest r(QStringLiteral("TPardavimas"));
    r.NewRecordRequested = 1;
    auto *w = dynamic_cast<sales::TPardavimas *>(open(r));
    ASSERT_NE(w, nullptr) << prompter.texts().join('|').toStdString();
    // The buyer is typed first, because the picker lists the contracts of the client named in the
    // invoice.
    typeInto(w->EditPirkejas, "7");
    w->EditSutartis->setFocus();
    QTest::keyClick(w->EditSutartis, Qt::Key_Plus);
    QCoreApplication::processEvents();
    // The picker is a top-level window and not a child of the MDI area. If the window system has
    // not made it the active one yet, the loop below finds it among the visible windows.
    auto *picker = QApplication::activeWindow() ? qobject_cast<contracts::TPoFPasirSutart *>(QApplication::activeWindow())
                                                : nullptr;
    if (!picker) {
        for (QWidget *t : QApplication::topLevelWidgets())
            if (auto *p = qobject_cast<contracts::TPoFPasirSutart *>(t); p && p->isVisible()) picker = p;
    }
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->windowTitle(), "Pasirinkti pardavimo sutartį");
    core::GridModel *m = picker->grid()->gridModel();
    ASSERT_EQ(m->rowCount(), 1);  // the newest version of 12; not 13 (another client), not 14 (settled)
    EXPECT_EQ(m->text(0, "Numeris"), "12");
    picker->grid()->setFocus();
    picker->grid()->selectRow(0);
    // Return on a row picks it, and the number is written into the edit from which the picker was
    // opened.
    QTest::keyClick(picker->grid(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(w->EditSutartis->text(), "12");
}

TEST_F(ContractWindows, ThePickerByKindAndTarget) {
    // Marked common, this purchase contract is offered for the other kinds as well: with contract
    // 6 it makes two rows for a sales contract, and alone the one row for a sales order.
    contract(1, 5, 0, true, 7, false, true);  // a purchase contract for both sides
    contract(0, 6, 0, true, 7);
    QLineEdit target;
    struct Case {
        int kind;
        QString title;
        // Kind 7 is not a known kind: the window still opens, titled "Klaida" and empty.
        int rows;
    } cases[] = {{0, "Pasirinkti pardavimo sutartį", 2}, {2, "Pasirinkti užsakymą pardavimui", 1}, {7, "Klaida", 0}};
    for (const Case &c : cases) {
        core::OpenRequest r(QStringLiteral("TPoFPasirSutart"));
        contracts::ContractPickRequest p;
        p.ContractKind = c.kind;
        p.ClientText = "7";
        r.carry(p);
        // The edit is a local variable, so it has to outlive the windows that point to it; each
        // one is closed before the test ends.
        r.PickTarget = &target;
        auto *w = qobject_cast<contracts::TPoFPasirSutart *>(open(r));
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->windowTitle(), c.title);
        EXPECT_EQ(w->grid()->gridModel()->rowCount(), c.rows) << c.kind;
        w->close();
        QCoreApplication::processEvents();
    }
    // A read-only target opens nothing.
    target.setReadOnly(true);
    core::OpenRequest r(QStringLiteral("TPoFPasirSutart"));
    // The request names neither kind nor client here, as the target alone decides that nothing
    // opens.
    r.PickTarget = &target;
    EXPECT_EQ(open(r), nullptr);
    // Letters as the client: any client; "Visi įrašai" hidden.
    target.setReadOnly(false);
    contracts::ContractPickRequest p;
    // A text that is no client code sets no bound, so both stored contracts are listed under the
    // default kind.
    p.ClientText = "abc";
    r.carry(p);
    auto *w = qobject_cast<contracts::TPoFPasirSutart *>(open(r));
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->allRecords()->isVisible());
    EXPECT_EQ(w->grid()->gridModel()->rowCount(), 2);
    w->close();
}

TEST_F(ContractWindows, TheListOpensTheEditorAndDeletesWhatItShows) {
    // Two purchase orders of different clients, so that the editor opened from the second row can
    // be told from one opened on the first.
    contract(3, 1, 0, true, 7);
    contract(3, 2, 0, true, 8);
    add("sutart3.db", {{"PirkPard", 3}, {"Numeris", 1}, {"Pakeitimas", 0}, {"EilNr", 1}, {"PrKodas", 10}});
    core::OpenRequest r(QStringLiteral("TPoFSutartSar"));
    r.RequestedWindowKind = 3;
    auto *list = qobject_cast<contracts::TPoFSutartSar *>(open(r));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->windowTitle(), "Užsakymai pirkimui");
    QStringList titles;
    // Titles are gathered and searched by text, which leaves the order of the columns free. Orders
    // have no version column and show the client's order number instead.
    for (int c = 0; c < list->grid()->model()->columnCount(); ++c)
        titles << list->grid()->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_FALSE(titles.contains("Pakeit."));
    EXPECT_TRUE(titles.contains("Užsak. numeris"));
    ASSERT_EQ(list->grid()->gridModel()->rowCount(), 2);
    list->grid()->setFocus();
    list->grid()->selectRow(1);
    // Return opens the selected record. The grid keeps its position, so row 1 has to lead to
    // number 2.
    QTest::keyClick(list->grid(), Qt::Key_Return);
    QCoreApplication::processEvents();
    // The editor is taken from the active frame of the area, which shows that it was opened in
    // front of the list.
    auto *editor = qobject_cast<contracts::ContractEditorWindow *>(area->activeSubWindow()->widget());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->windowTitle(), "Užsakymas pirkimui");
    EXPECT_EQ(editor->edit("Numeris")->text(), "2");
    editor->close();
    QCoreApplication::processEvents();
    // The deletion word, as typed.
    for (const char *word : {" taip", "tai"}) {
        // The dialog is not run: the word is put into its edit and accept() called directly, so
        // that confirmed() alone is tried. Case does not matter, but a leading blank or an
        // incomplete word is no confirmation.
        contracts::TPoFPasalinimasDlg dlg;
        dlg.EditTaip->setText(QString::fromUtf8(word));
        dlg.accept();
        EXPECT_FALSE(dlg.confirmed()) << word;
    }
    for (const char *word : {"taip", "TAIP", "Taip"}) {
        contracts::TPoFPasalinimasDlg dlg;
        dlg.EditTaip->setText(QString::fromUtf8(word));
        dlg.accept();
        EXPECT_TRUE(dlg.confirmed()) << word;
    }
}

TEST_F(ContractWindows, KindsOfContractsAndOrdersApart) {
    core::OpenRequest r(QStringLiteral("TPoFSutRusys"));
    auto *contracts = dynamic_cast<core::GridDictionaryWindow *>(open(r));
    ASSERT_NE(contracts, nullptr);
    EXPECT_EQ(contracts->windowTitle(), "Sutarčių rūšys");
    auto *m = static_cast<core::GridEditModel *>(contracts->view()->model());
    // Both rows get code 3 on purpose, so that the first save runs into the repeated code.
    for (int i = 0; i < 2; ++i) {
        m->insertRows(m->rowCount(), 1);
        m->setText(i, 0, "3");
        m->setText(i, 1, QStringLiteral("Nuoma %1").arg(i));
    }
    gerai();
    QCoreApplication::processEvents();
    EXPECT_EQ(prompter.texts(), QStringList{"Nepavyko išsaugoti. Yra pasikartojančių kodų."});
    // The refusal leaves the rows in the window as changed, so that a corrected code can be saved
    // without typing them again.
    EXPECT_TRUE(m->isModified());
    m->setText(1, 0, "4");
    prompter.asked.clear();
    gerai();
    QCoreApplication::processEvents();
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join('|').toStdString();
    // The same request with mode "2" opens the kinds of orders.
    r.OpenModeText = "2";
    auto *orders = dynamic_cast<core::GridDictionaryWindow *>(open(r));
    ASSERT_NE(orders, nullptr);
    EXPECT_EQ(orders->windowTitle(), "Užsakymų rūšys");
    auto *o = static_cast<core::GridEditModel *>(orders->view()->model());
    // Contract kinds 3 and 4 are stored by now, and neither may show among the kinds of orders.
    EXPECT_EQ(o->rowCount(), 0);
    o->insertRows(0, 1);
    // Code 3 exists among the contract kinds already. It is accepted here because the two sets are
    // apart, though they share a table: two rows and one make the three counted at the end.
    o->setText(0, 0, "3");
    gerai();
    QCoreApplication::processEvents();
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join('|').toStdString();
    EXPECT_EQ(testsupport::RowCount(dataFolder(), "sutrusys.db"), 3);
}

// A save the engine refuses for another reason than a repeated code (a
// period beyond the field's whole numbers) shows the engine's message in
// Lithuanian, writes nothing, and keeps the window changed with "Gerai".
TEST_F(ContractWindows, AKindTheEngineRefusesShowsItsMessageAndStaysChanged) {
    auto *w = dynamic_cast<core::GridDictionaryWindow *>(open(core::OpenRequest(QStringLiteral("TPoFSutRusys"))));
    ASSERT_NE(w, nullptr);
    QTableView *g = w->view();
    g->setFocus();
    // Here the row is added by the key, so the whole way from typing to the refused save is the
    // user's.
    QTest::keyClick(g, Qt::Key_Insert);
    QCoreApplication::processEvents();
    ASSERT_EQ(g->model()->rowCount(), 1);
    typeCell(g, 0, 0, "7");
    typeCell(g, 0, 1, "Nuoma");
    // The cell accepts the number as typed; the refusal comes at the save, when the engine has to
    // convert it to the field's type.
    typeCell(g, 0, 2, "99999");
    ASSERT_EQ(g->model()->index(0, 2).data().toString(), "99999");
    gerai();
    // The expected text is built by the same translation the program uses, so the test does not
    // repeat its wording. The comparison after it makes sure that this is not the message for a
    // repeated code.
    const QString engine = core::exceptionBoxText(
        core::translatedExceptionText(db::DbError(db::ErrorCode::ConvertError, QString())));
    EXPECT_EQ(prompter.texts(), QStringList{engine});
    EXPECT_NE(engine, QStringLiteral("Nepavyko išsaugoti. Yra pasikartojančių kodų."));
    // The refused row must not be stored in part.
    EXPECT_EQ(testsupport::RowCount(dataFolder(), "sutrusys.db"), 0);
    EXPECT_TRUE(static_cast<core::GridEditModel *>(g->model())->isModified());
    EXPECT_TRUE(toolbar->action(core::ActionGerai)->isEnabled());
    // Corrected, it saves.
    prompter.asked.clear();
    // The same row is corrected in place and saved, which shows that the window was still usable
    // after the refusal.
    typeCell(g, 0, 2, "12");
    gerai();
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join('|').toStdString();
    EXPECT_EQ(testsupport::RowCount(dataFolder(), "sutrusys.db"), 1);
}

// Contract 12 of client 7, monthly at 500.00 + 21 % from January: the query
// typed, "Toliau >>" proposes January and February; February unticked in the
// grid; the warning step's question answered: one invoice written, the list
// step shows it.
TEST_F(ContractWindows, TheFormingWindowCreatesTheTickedProposals) {
    ASSERT_NO_FATAL_FAILURE(monthlyContract12());
    auto *w = qobject_cast<contracts::TPoFSutartFormav *>(open(core::OpenRequest(QStringLiteral("TPoFSutartFormav"))));
    ASSERT_NE(w, nullptr);
    typeInto(w->edit("EditNuoData"), "2024.01.01");
    typeInto(w->edit("EditIkiData"), "2024.02.29");
    typeInto(w->edit("DateEditFormavimo"), "2024.03.01");
    // The number of the first invoice to form; the second proposal gets the next one, 1002.
    typeInto(w->edit("EditNumeris"), "1001");
    QTest::mouseClick(w->nextButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    // The window's steps are 0 for the query, 1 for editing the proposals, 2 for the warning and 3
    // for the list of what was formed.
    ASSERT_EQ(w->step(), 1) << prompter.texts().join('|').toStdString();
    core::RowsGridView *g = w->proposalsGrid();
    ASSERT_EQ(g->model()->rowCount(), 2);
    EXPECT_EQ(g->model()->index(0, 0).data().toString(), "1001");
    EXPECT_EQ(g->model()->index(1, 0).data().toString(), "1002");
    EXPECT_EQ(g->model()->index(1, 7).data().toString(), "605.00");
    // A day that does not exist: the date message, today's date instead.
    // The progress window of the proposals took the focus with it: the user
    // clicks the program again.
    host->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
    // Typed dates as everywhere: a day past the month's end is its last day;
    // a text that is no date says so and gives today.
    typeCell(g, 0, 1, "2024.02.30");
    EXPECT_EQ(g->model()->index(0, 1).data().toString(), "2024.02.29");
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join('|').toStdString();
    // A text that cannot be read as a date gives one message and the clock's day. That day stays
    // in the row and is the date of the stored invoice checked at the end, although 2024.03.01 was
    // typed in the query.
    typeCell(g, 0, 1, "3x");
    EXPECT_EQ(prompter.texts(), QStringList{"Klaidinga data: "});
    EXPECT_EQ(g->model()->index(0, 1).data().toString(), "2024.03.05");
    prompter.asked.clear();
    // The box turned over by Space, twice and once more.
    g->setFocus();
    g->setCurrentIndex(g->model()->index(1, 9));
    // The tick starts as "T" and three presses give "", "T" and "" again, so February ends
    // unticked.
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(g, Qt::Key_Space);
        EXPECT_EQ(g->model()->index(1, 9).data().toString(), i % 2 ? "T" : "");
    }
    // The sums follow the ticks: January alone is left, 500.00 + 105.00 = 605.00.
    EXPECT_EQ(w->findChild<QLabel *>("LabelSumos")->text(),
              "Faktūrų skaičius: 1   Suma: 500.00   PVM: 105.00   Iš viso: 605.00");
    QTest::mouseClick(w->nextButton(), Qt::LeftButton);  // the warning
    QCoreApplication::processEvents();
    ASSERT_EQ(w->step(), 2);
    // The reply has to be in place before the click, because the question is asked and answered
    // while the click is handled.
    prompter.answers = {core::Answer::Yes};
    QTest::mouseClick(w->nextButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(w->step(), 3) << prompter.texts().join('|').toStdString();
    // One row for the ticked January; the unticked February leaves no invoice.
    EXPECT_EQ(testsupport::RowCount(dataFolder(), "pard1.db"), 1);
    const auto h = testsupport::FindRow(dataFolder(), "pard1.db", {1001});
    ASSERT_TRUE(h.has_value());
    EXPECT_DOUBLE_EQ(h->number("Suma"), 605.00);
    EXPECT_EQ(h->text("FaktD"), "2024.03.05");
    EXPECT_EQ(h->integer("Sutartis"), 12);
    // The last step lists the formed invoices in a grid of its own, apart from the proposals.
    auto *list = w->findChild<QTableView *>("DBGridSukurtos");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->model()->rowCount(), 1);
    EXPECT_EQ(list->model()->index(0, 0).data().toString(), "1001");
}

// "Toliau >>" on the warning step with nothing to form (a period before
// contract 12 proposes none; January's proposal unticked by Space): the
// window says so and goes back to the editing step without asking first.
TEST_F(ContractWindows, TheFormingWindowSaysThereIsNothingToFormBeforeAsking) {
    ASSERT_NO_FATAL_FAILURE(monthlyContract12());
    // The cases reach the same end in two ways: a period in 2023, before the contract begins,
    // proposes nothing, and January 2024 proposes one invoice that is then unticked.
    struct Case {
        const char *name, *from, *to;
        int proposed;
    } cases[] = {{"none proposed", "2023.01.01", "2023.01.31", 0}, {"none ticked", "2024.01.01", "2024.01.31", 1}};
    // One window serves both cases, so each round has to bring it back to the query step.
    auto *w = qobject_cast<contracts::TPoFSutartFormav *>(open(core::OpenRequest(QStringLiteral("TPoFSutartFormav"))));
    ASSERT_NE(w, nullptr);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        typeInto(w->edit("EditNuoData"), c.from);
        typeInto(w->edit("EditIkiData"), c.to);
        typeInto(w->edit("DateEditFormavimo"), "2024.03.01");
        typeInto(w->edit("EditNumeris"), "1001");
        QTest::mouseClick(w->nextButton(), Qt::LeftButton);
        QCoreApplication::processEvents();
        // The editing step is reached even when nothing is proposed; the message comes later, from
        // the warning step.
        ASSERT_EQ(w->step(), 1) << prompter.texts().join('|').toStdString();
        host->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
        core::RowsGridView *g = w->proposalsGrid();
        ASSERT_EQ(g->model()->rowCount(), c.proposed);
        if (c.proposed > 0) {
            g->setFocus();
            g->setCurrentIndex(g->model()->index(0, 9));
            QTest::keyClick(g, Qt::Key_Space);
            ASSERT_EQ(g->model()->index(0, 9).data().toString(), "");
        }
        QTest::mouseClick(w->nextButton(), Qt::LeftButton);  // the warning
        QCoreApplication::processEvents();
        ASSERT_EQ(w->step(), 2);
        prompter.asked.clear();
        // A reply is kept ready although no question is expected. If the window did ask, the
        // question would appear in the collected texts and the comparison with a single message
        // would fail.
        prompter.answers = {core::Answer::Yes};
        QTest::mouseClick(w->nextButton(), Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_EQ(prompter.texts().join('|').toStdString(), "Nėra ką formuoti.");
        EXPECT_EQ(w->step(), 1);
        EXPECT_EQ(testsupport::RowCount(dataFolder(), "pard1.db"), 0);
        // The reply was not used, so it is removed before it can answer something in the next
        // round.
        prompter.answers.clear();
        // From the editing step one press of the back button leads to the query, where the next
        // case types its period.
        QTest::mouseClick(w->backButton(), Qt::LeftButton);  // the query again
        QCoreApplication::processEvents();
        ASSERT_EQ(w->step(), 0);
        prompter.asked.clear();
    }
}

TEST_F(ContractWindows, TheContractSettingsWindow) {
    core::OpenRequest r(QStringLiteral("TPoFSutartParam"));
    auto *w = qobject_cast<contracts::TPoFSutartParam *>(open(r));
    ASSERT_NE(w, nullptr);
    // The window shows the values of the shared defaults, and filling the edits must not count as
    // a change.
    EXPECT_EQ(w->edit("EditPeriodiskumas")->text(), "1");
    EXPECT_EQ(w->edit("EditTarifas")->text(), "0.00");
    EXPECT_FALSE(w->isModified());
    // A text that is no number goes back to 0.00, while a plain 2 is written out with two decimals
    // on leaving the edit.
    typeInto(w->edit("EditTarifas"), "abc");
    EXPECT_EQ(w->edit("EditTarifas")->text(), "0.00");
    typeInto(w->edit("EditTarifas"), "2");
    EXPECT_EQ(w->edit("EditTarifas")->text(), "2.00");
    w->edit("EditPeriodiskumas")->setFocus();
    w->edit("EditPeriodiskumas")->selectAll();
    // Emptying the edit is allowed and means 0, which makes new contracts not periodic.
    QTest::keyClick(w->edit("EditPeriodiskumas"), Qt::Key_Backspace);
    EXPECT_TRUE(w->isModified());
    gerai();
    QCoreApplication::processEvents();
    ini::IniFile pdb(pdbPath());
    // The fallback of -1 tells a stored 0 from a key that was not written.
    EXPECT_EQ(pdb.readInteger("SUTARTYS", "PERIODISKUMAS", -1), 0);
    EXPECT_EQ(pdb.readString("SUTARTYS", "BAUDOS_TARIFAS"), "2.00");
    // The save has to update the object in memory as well, since other windows read their settings
    // from there and not from the file.
    EXPECT_EQ(contracts::ContractSettings().periodiskumas, 0);
}

TEST_F(ContractWindows, TheOrderSettingsWindowAsksBeforeClosing) {
    core::OpenRequest r(QStringLiteral("TPoFUzsakParam"));
    auto *w = qobject_cast<contracts::TPoFUzsakParam *>(open(r));
    ASSERT_NE(w, nullptr);
    w->box("CheckBoxKiekis")->setFocus();
    // Space turns the box over, which is the change the closing window has to ask about.
    QTest::keyClick(w->box("CheckBoxKiekis"), Qt::Key_Space);
    prompter.answers = {core::Answer::Cancel};
    // Cancel keeps the window open and the box as changed, so nothing is lost by having tried to
    // close it.
    core::closeWithFrame(w);
    QCoreApplication::processEvents();
    EXPECT_EQ(prompter.texts(), QStringList{"Užsakymų parametrai buvo pakeisti. Ar išsaugoti pakeitimus?"});
    ASSERT_TRUE(w->isVisible());
    EXPECT_TRUE(w->box("CheckBoxKiekis")->isChecked());
    // The second attempt replies yes, which saves and lets the window close. Reading with a
    // fallback of false then proves that the tick was written.
    prompter.answers = {core::Answer::Yes};
    core::closeWithFrame(w);
    QCoreApplication::processEvents();
    ini::IniFile pdb(pdbPath());
    EXPECT_TRUE(pdb.readBool("UZS", "PraleistiKieki", false));
}

}  // namespace

TEST_F(ContractWindows, PastedOrdersImportedByImportuoti) {
    auto *w = dynamic_cast<contracts::TFUzsakImp *>(open(core::OpenRequest(QStringLiteral("TFUzsakImp"))));
    ASSERT_NE(w, nullptr) << prompter.texts().join('|').toStdString();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Užsakymų importas iš interneto"));
    // Becomes null when the window is deleted, which lets the test tell a window that stayed open
    // from one that closed, without touching a dangling pointer.
    QPointer<contracts::TFUzsakImp> alive(w);
    // A line that does not convert: named, nothing written, the window stays.
    w->memo()->setFocus();
    // The fields are parted by '#', with the date first, the client second and the goods and
    // quantity last. The quantity "x" is no whole number, and that is what the message names along
    // with the line.
    QTest::keyClicks(w->memo(), QStringLiteral("2024-03-05#7#0#10#x"));
    QTest::mouseClick(w->importButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_FALSE(prompter.asked.empty());
    EXPECT_EQ(prompter.asked.back().text,
              QStringLiteral("Nieko neimportuota:\nEilutė 1: \"x\" nėra sveikasis skaičius (kiekis)."));
    ASSERT_TRUE(alive);
    // A line that fails stops the whole import, so no order may exist.
    EXPECT_EQ(versions(2, 1), QStringList());
    // Mended, with a short line below it that the import drops.
    w->memo()->selectAll();
    QTest::keyClicks(w->memo(), QStringLiteral("2024-03-05#7#0#10#3"));
    QTest::keyClick(w->memo(), Qt::Key_Return);
    QTest::keyClicks(w->memo(), QStringLiteral("2024-03-05#7#0"));
    QTest::mouseClick(w->importButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(prompter.asked.back().caption, QStringLiteral("Užsakymų importas iš interneto"));
    EXPECT_EQ(prompter.asked.back().text, QStringLiteral("Importas atliktas!"));
    // Delivers the deferred deletion that a closing window posts; until then the QPointer could
    // still hold it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(alive);
    EXPECT_EQ(versions(2, 1), QStringList{"0 7"});
}

TEST_F(ContractWindows, OrdersListedTickedAndFormedIntoInvoices) {
    // The two orders differ in that order 2 alone gets a goods line, and it is the one left
    // ticked.
    for (int n : {1, 2})
        add("sutart1.db", {{"PirkPard", 2}, {"Numeris", n}, {"Pakeitimas", 0}, {"Paskutinis", true},
                           {"Data", "2024.03.04"}, {"Klientas", 7}, {"SusumuotaViso", 12.1}});
    add("sutart3.db", {{"PirkPard", 2}, {"Numeris", 2}, {"Pakeitimas", 0}, {"EilNr", 1}, {"PrKodas", 10},
                       {"Kaina", 5.0}, {"Kiekis", 2.0}, {"Suma", 10.0}, {"PVMKodas", 21}});
    auto *w = dynamic_cast<contracts::TfUzsakFakturuFormav *>(
        open(core::OpenRequest(QStringLiteral("TfUzsakFakturuFormav"))));
    ASSERT_NE(w, nullptr) << prompter.texts().join('|').toStdString();
    QPointer<contracts::TfUzsakFakturuFormav> alive(w);
    EXPECT_EQ(w->edit("Edit1")->text(), "1");
    typeInto(w->edit("EditLaikotarpis"), QStringLiteral("2024.03.01-2024.03.31"));
    QTest::mouseClick(w->selectButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_EQ(w->grid()->rowCount(), 2);
    // Edit2 shows how many orders are ticked. Orders without an invoice come ticked, so it starts
    // at 2 and falls to 1 when one is unticked.
    EXPECT_EQ(w->edit("Edit2")->text().trimmed(), "2");
    // The first order unticked by the space bar on its tick.
    spaceOnTick(w, 0);
    EXPECT_EQ(w->edit("Edit2")->text().trimmed(), "1");
    // After a complete success the window reports and closes by itself, where after a failure it
    // stays.
    QTest::mouseClick(w->formButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_FALSE(prompter.asked.empty());
    EXPECT_EQ(prompter.asked.back().text, QStringLiteral("Pardavimo faktūros suformuotos."));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(alive);
    const auto invoices = testsupport::ReadRows(dataFolder(), "pard1.db");
    ASSERT_EQ(invoices.size(), 1);
    // The invoice keeps the number of its order, which is how an order is later known to be
    // invoiced.
    EXPECT_EQ(invoices.first().integer("Uzsakymas"), 2);
    // The invoice bears the clock's day and not the order's, 2024.03.04.
    EXPECT_EQ(invoices.first().text("FaktD"), "2024.03.05");
}

// "Formuoti" that fails at the second of three orders says so and stays
// open with the formed orders unticked; pressed again it forms the second
// only: each order invoiced once.
TEST_F(ContractWindows, AFormingThatFailedFormsOnlyWhatIsLeftWhenPressedAgain) {
    for (int n : {1, 2, 3})
        add("sutart1.db", {{"PirkPard", 2}, {"Numeris", n}, {"Pakeitimas", 0}, {"Paskutinis", true},
                           {"Data", "2024.03.04"}, {"Klientas", 7}, {"SusumuotaViso", 12.1}});
    auto *w = ordersOfMarch();
    ASSERT_NE(w, nullptr) << prompter.texts().join('|').toStdString();
    QPointer<contracts::TfUzsakFakturuFormav> alive(w);
    ASSERT_EQ(w->grid()->rowCount(), 3);
    // The hook is called for an order before its invoice is kept. Throwing for order 2 makes the
    // middle one fail, so the test sees that order 3 is still formed after the failure.
    w->forming().beforeKept = [](const contracts::OrderToInvoice &o) {
        if (o.Numeris == 2) throw db::DbError(db::ErrorCode::IoError, QStringLiteral("diskas pilnas"));
    };
    QTest::mouseClick(w->formButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_FALSE(prompter.asked.empty());
    // Compared by its beginning, because what follows is the text of the engine's error.
    EXPECT_TRUE(prompter.asked.back().text.startsWith(QStringLiteral("Suformuota faktūrų: 2.\nNesuformuota:\nUžsakymas 2: ")))
        << prompter.asked.back().text.toStdString();
    ASSERT_TRUE(alive);
    QList<Qt::CheckState> ticks;
    for (int r = 0; r < 3; ++r) ticks << w->grid()->item(r, 5)->checkState();
    // The formed orders lose their ticks, and the failed one keeps its own. That is what makes a
    // second press safe from invoicing orders 1 and 3 again.
    EXPECT_EQ(ticks, (QList<Qt::CheckState>{Qt::Unchecked, Qt::Checked, Qt::Unchecked}));
    EXPECT_EQ(w->edit("Edit2")->text().trimmed(), "1");

    // Without the hook the same window forms what is still ticked.
    w->forming().beforeKept = nullptr;
    QTest::mouseClick(w->formButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(prompter.asked.back().text, QStringLiteral("Pardavimo faktūros suformuotos."));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(alive);
    QStringList orders;
    for (const testsupport::StoredRow &r : testsupport::ReadRows(dataFolder(), "pard1.db")) orders << r.text("Uzsakymas");
    // Sorted because order 2 was invoiced last, so the rows are not in the order of the orders. An
    // order invoiced twice would show as a repeated entry.
    orders.sort();
    EXPECT_EQ(orders, (QStringList{"1", "2", "3"}));
}

// An order invoiced already is listed unticked with its invoice, the space
// bar does not tick it and the count says 0; "Formuoti" then says that none
// was formed and writes nothing. The same with no order in the period.
TEST_F(ContractWindows, OrdersInvoicedAlreadyAreNotListedAsReadyAndNothingFormedIsSaid) {
    add("sutart1.db", {{"PirkPard", 2}, {"Numeris", 1}, {"Pakeitimas", 0}, {"Paskutinis", true},
                       {"Data", "2024.03.04"}, {"Klientas", 7}, {"SusumuotaViso", 12.1}});
    // The invoice refers to order 1 by Uzsakymas, and this tie is what shows in the list as
    // "Faktūra Nr. 5".
    add("pard1.db", {{"FaktNr", 5}, {"FaktD", "2024.03.04"}, {"TpKodas", 7}, {"Uzsakymas", 1}});
    // March lists the invoiced order and April lists none; both have to end with the same message
    // and with no new invoice.
    for (const char *period : {"2024.03.01-2024.03.31", "2024.04.01-2024.04.30"}) {
        SCOPED_TRACE(period);
        prompter.asked.clear();
        auto *w = ordersOf(period);
        ASSERT_NE(w, nullptr) << prompter.texts().join('|').toStdString();
        const bool march = QByteArray(period).startsWith("2024.03");
        ASSERT_EQ(w->grid()->rowCount(), march ? 1 : 0);
        if (march) {
            EXPECT_EQ(w->grid()->item(0, 5)->checkState(), Qt::Unchecked);
            EXPECT_EQ(w->grid()->item(0, 5)->text(), "Faktūra Nr. 5");
            // Pressing Space on the tick of an invoiced order must change nothing, or it could be
            // invoiced a second time.
            spaceOnTick(w, 0);
            EXPECT_EQ(w->grid()->item(0, 5)->checkState(), Qt::Unchecked);
        }
        EXPECT_EQ(w->edit("Edit2")->text().trimmed(), "0");
        QTest::mouseClick(w->formButton(), Qt::LeftButton);
        QCoreApplication::processEvents();
        ASSERT_FALSE(prompter.asked.empty());
        EXPECT_EQ(prompter.asked.back().text, QStringLiteral("Suformuota faktūrų: 0."));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The one invoice is number 5, stored by the test itself.
        EXPECT_EQ(testsupport::RowCount(dataFolder(), "pard1.db"), 1);
    }
}

TEST_F(ContractWindows, AnIncomeDefinitionTypedInItsEditorShowsInTheList) {
    // Kodas and ID differ on purpose. The new definition gets the next of each, 5 and 4, and its
    // periods are later looked up by ID 4, while the last check reads the old definition by Kodas
    // 4.
    add("sutpaj1.db", {{"Kodas", 4}, {"ID", 3}, {"Pavadinimas", "Senas"}});
    auto *list = dynamic_cast<contracts::TPoFSutPaj1 *>(open(core::OpenRequest(QStringLiteral("TPoFSutPaj1"))));
    ASSERT_NE(list, nullptr) << prompter.texts().join('|').toStdString();
    EXPECT_EQ(list->rowCount(), 1);
    list->grid()->setFocus();
    QTest::keyClick(list->grid(), Qt::Key_N, Qt::ControlModifier);  // "Naujas"
    QCoreApplication::processEvents();
    // Opened inside the MDI area by the list, so it is found there by its type.
    auto *ed = area->findChild<contracts::TPoFSutPaj2 *>();
    ASSERT_NE(ed, nullptr);
    QPointer<contracts::TPoFSutPaj2> alive(ed);
    EXPECT_EQ(ed->kodasEdit()->text(), "5");
    // Columns cannot be added until the definition has a name; the same button is checked again
    // after the name is typed.
    EXPECT_FALSE(ed->addButton()->isEnabled());

    // The name, then Enter into the grid: Enter adds the first column there.
    ed->nameEdit()->setFocus();
    QTest::keyClicks(ed->nameEdit(), QStringLiteral("Ketvirciai"));
    QTest::keyClick(ed->nameEdit(), Qt::Key_Return);
    ASSERT_TRUE(ed->grid()->hasFocus());
    EXPECT_TRUE(ed->addButton()->isEnabled());
    // In an empty grid Return adds the first column of the report, which is a row of this grid.
    QTest::keyClick(ed->grid(), Qt::Key_Return);
    ASSERT_EQ(ed->model().rowCount(), 1);
    // Each cell typed and left by Enter; Enter past "Formulė" adds the next column.
    const auto typeHere = [](const QString &text) {
        for (const QChar c : text) QTest::keyClicks(QApplication::focusWidget(), QString(c));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents();
    };
    typeHere("I");
    typeHere("2024.01.10");
    typeHere("2024.03.20");
    // The formula is left empty, so this Return passes the last cell and brings a second row.
    QTest::keyClick(ed->grid(), Qt::Key_Return);
    ASSERT_EQ(ed->model().rowCount(), 2);
    EXPECT_EQ(ed->grid()->currentIndex().row(), 1);
    typeHere("II");
    typeHere("2024.04.01");
    typeHere("2024.06.30");
    typeHere("a");
    // The dates are widened to whole months: 2024.01.10 becomes the first of January and
    // 2024.03.20 the last of March. The formula typed as "a" is stored in capitals.
    EXPECT_EQ(ed->model().index(0, 2).data().toString(), "2024.01.01");
    EXPECT_EQ(ed->model().index(0, 3).data().toString(), "2024.03.31");
    EXPECT_EQ(ed->model().index(1, 4).data().toString(), "A");
    // Enter past the last cell added a third column: the delete button takes
    // it away, the add button adds one, which goes the same way.
    ASSERT_EQ(ed->model().rowCount(), 3);
    ASSERT_TRUE(ed->deleteButton()->isEnabled());
    // Takes away the empty row that the last Return added. The add button then makes the same kind
    // of row, which is deleted again, so the save sees the two filled ones.
    QTest::mouseClick(ed->deleteButton(), Qt::LeftButton);
    ASSERT_EQ(ed->model().rowCount(), 2);
    QTest::mouseClick(ed->addButton(), Qt::LeftButton);
    ASSERT_EQ(ed->model().rowCount(), 3);
    EXPECT_EQ(ed->grid()->currentIndex().row(), 2);
    QTest::mouseClick(ed->deleteButton(), Qt::LeftButton);
    ASSERT_EQ(ed->model().rowCount(), 2);

    gerai();
    EXPECT_TRUE(prompter.asked.empty()) << prompter.texts().join('|').toStdString();
    {
        // Read by the ID of the new definition, in the order of the key, so the last row is period
        // "II".
        const auto periods = testsupport::ReadKeyRows(dataFolder(), "sutpaj2.db", {}, {4});
        ASSERT_EQ(periods.size(), 2);
        EXPECT_EQ(periods.last().text("Pavadinimas"), "II");
        EXPECT_EQ(periods.last().text("Formule"), "A");
        EXPECT_EQ(periods.last().text("DataIki"), "2024.06.30");
    }
    // Closed without a question; the list shows the new one on its return.
    core::closeWithFrame(ed);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(alive);
    EXPECT_TRUE(prompter.asked.empty());
    // The list reads its rows again when it comes back to the front; the test does not refresh it.
    EXPECT_EQ(list->rowCount(), 2);

    // Enter on the first row opens it; a close asks first: "Atsisakyti"
    // keeps the window, "Taip" saves and closes.
    list->grid()->setFocus();
    // The first row is the older definition with code 4, stored at the start.
    list->grid()->setCurrentIndex(list->grid()->model()->index(0, 0));
    QTest::keyClick(list->grid(), Qt::Key_Return);
    QCoreApplication::processEvents();
    ed = area->findChild<contracts::TPoFSutPaj2 *>();
    ASSERT_NE(ed, nullptr);
    alive = ed;
    EXPECT_EQ(ed->nameEdit()->text(), "Senas");
    ed->nameEdit()->setFocus();
    // Typed at the end of the existing name, which makes it "Senas!" and marks the definition as
    // changed.
    QTest::keyClicks(ed->nameEdit(), QStringLiteral("!"));
    prompter.answers = {core::Answer::Cancel};
    // A cancelled close leaves the editor alive with the typed change, and the same pointer is
    // used for the second attempt.
    core::closeWithFrame(ed);
    QCoreApplication::processEvents();
    EXPECT_TRUE(alive);
    EXPECT_EQ(prompter.asked.back().text, QStringLiteral("Apibrėžimas buvo pakeistas. Ar išsaugoti pakeitimus?"));
    prompter.answers = {core::Answer::Yes};
    core::closeWithFrame(ed);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(alive);
    // The key here is the code, so this is the renamed older definition and not the new one.
    const auto d = testsupport::FindRow(dataFolder(), "sutpaj1.db", {4});
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->text("Pavadinimas"), "Senas!");
}

TEST_F(ContractWindows, TheContractListAskedByKeysShowsEachReportInItsOwnWindow) {
    // Contract 1 has two versions, and the detailed form has to list both, not just the newest.
    contract(0, 1, 0, false, 7);
    contract(0, 1, 1, true, 7);
    contract(0, 2, 0, true, 8);
    contract(1, 3, 0, true, 8);
    add("pirktiekkat.db", {{"Kodas", 1}, {"Pavadinimas", "Didmena"}});
    // Client 9 is the one with a category; 7 and 8 have none, which gives the grouped form two
    // groups.
    add("Pirktiek.db", {{"Tpkodas", 9}, {"TPav", "UAB Devyni"}, {"PTKat", 1}});
    contract(0, 4, 0, true, 9);
    auto *query = dynamic_cast<contracts::TPoFSutartSarUzkl *>(open(core::OpenRequest(QStringLiteral("TPoFSutartSarUzkl"))));
    ASSERT_NE(query, nullptr);
    EXPECT_EQ(query->windowTitle(), "Sutarčių sąrašas");
    ASSERT_TRUE(query->EditBaigiasiNuo->hasFocus());
    // '+' in the second edit of a pair opens the period picker for the pair.
    QList<std::pair<QLineEdit *, QLineEdit *>> picked;
    // The recorder stands in for the period picker and notes the two edits it was called with. The
    // pressed key is not typed into the edit.
    core::periodPickerHooks().pickRange = [&](QLineEdit *from, QLineEdit *to) { picked << std::pair{from, to}; };
    // The hook is shared by the process and captures a local list, so it is removed on leaving the
    // test in whatever way.
    struct Unhook {
        ~Unhook() { core::periodPickerHooks().pickRange = nullptr; }
    } unhook;
    QTest::keyClick(query->EditPrasidedaIki, Qt::Key_Plus);
    ASSERT_EQ(picked.size(), 1);
    EXPECT_EQ(picked.at(0).first, query->EditPrasidedaNuo);
    EXPECT_EQ(picked.at(0).second, query->EditPrasidedaIki);
    EXPECT_EQ(query->EditPrasidedaIki->text(), "");
    query->EditBaigiasiNuo->setFocus();
    // Return walks from edit to edit; six presses lead from the first to the client. This checks
    // the order in which the fields follow one another.
    for (int i = 0; i < 6; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(query->EditKlientas->hasFocus());
    QTest::keyClicks(query->EditKlientas, QStringLiteral("7"));
    for (int i = 0; i < 7; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(query->EditValiuta->hasFocus());
    // The second radio button is the detailed form, as the report's label shows.
    QTest::mouseClick(query->RadioGroupForma->button(1), Qt::LeftButton);
    // Return in the last edit of the query acts as "Gerai" and opens the report in a window of its
    // own.
    QTest::keyClick(query->EditValiuta, Qt::Key_Return);  // "Gerai"
    QCoreApplication::processEvents();
    auto *detailed = dynamic_cast<contracts::TPoFSutartSarAts *>(area->activeSubWindow()->widget());
    ASSERT_NE(detailed, nullptr) << prompter.texts().join('|').toStdString();
    EXPECT_EQ(detailed->windowTitle(), "Sutarčių sąrašas");
    EXPECT_EQ(detailed->LabelKlientas->text(), "Klientas: 7 UAB Septyni");
    EXPECT_EQ(detailed->LabelForma->text(), "Forma: Detali");
    const QAbstractItemModel *m = detailed->AtaskGrid->model();
    // Version 0 and version 1 of contract 1. Contracts 2 and 4 belong to other clients, and 3 is a
    // purchase contract.
    ASSERT_EQ(m->rowCount(), 2);
    EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), "Pakeit.");
    EXPECT_EQ(m->index(0, 1).data().toString(), "0");
    EXPECT_EQ(m->index(1, 1).data().toString(), "1");
    EXPECT_EQ(m->index(1, 5).data().toString(), "UAB Septyni");
    EXPECT_EQ(m->index(1, 8).data().toString(), "100.00");
    EXPECT_EQ(detailed->LabelIrasu->text(), "Įrašų skaičius: 2");
    EXPECT_FALSE(toolbar->action(core::ActionGerai)->isEnabled());
    // Saves a picture of the window if the variable names a path; without it nothing is written.
    if (!qEnvironmentVariableIsEmpty("CONTRACT_LIST_GRAB")) detailed->grab().save(qEnvironmentVariable("CONTRACT_LIST_GRAB"));

    // A second, grouped run opens a window of its own; the first keeps its rows.
    area->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(query->parentWidget()));
    query->EditKlientas->setFocus();
    query->EditKlientas->selectAll();
    QTest::keyClick(query->EditKlientas, Qt::Key_Delete);
    // The second entry of the list groups by the client's category.
    query->ComboBoxGrupavimas->setCurrentIndex(1);
    query->EditValiuta->setFocus();
    QTest::keyClick(query->EditValiuta, Qt::Key_Return);
    QCoreApplication::processEvents();
    auto *grouped = dynamic_cast<contracts::TPoFSutartSarAts *>(area->activeSubWindow()->widget());
    ASSERT_NE(grouped, nullptr);
    ASSERT_NE(grouped, detailed);
    const QAbstractItemModel *g = grouped->AtaskGrid->model();
    // Clients 7 and 8 have no category: that group first, then "Didmena".
    ASSERT_EQ(g->rowCount(), 10);
    EXPECT_EQ(g->index(1, 0).data().toString(), "1");
    EXPECT_EQ(g->index(3, 0).data().toString(), "2");
    EXPECT_EQ(g->index(4, 8).data().toString(), "300.00");
    EXPECT_EQ(g->index(5, 5).data().toString(), "");
    EXPECT_EQ(g->index(6, 4).data().toString(), "1");
    EXPECT_EQ(g->index(6, 5).data().toString(), "Didmena");
    EXPECT_EQ(g->index(7, 0).data().toString(), "4");
    EXPECT_EQ(g->index(8, 8).data().toString(), "100.00");
    // The first window's model has to keep its two rows after another report was run.
    EXPECT_EQ(m->rowCount(), 2);
    const QString xlsx = grouped->sbXLSClick();
    EXPECT_TRUE(QFile::exists(xlsx)) << xlsx.toStdString();

    // "Spausdinti" fills form 10 from the window it was pressed in.
    const QStringList printed = formsShownWhile(
        [&] {
            area->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(detailed->parentWidget()));
            ASSERT_TRUE(toolbar->action(core::ActionSpausdinti)->isEnabled());
            toolbar->action(core::ActionSpausdinti)->trigger();
            area->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(grouped->parentWidget()));
            toolbar->action(core::ActionSpausdinti)->trigger();
        },
        {41, 42, 26, 47}, {33, 69, 71});
    // The totals tell the windows apart: two rows of 100.00 make 200.00 in the first, and four
    // make 400.00 in the second.
    ASSERT_EQ(printed.size(), 2);
    // Slot 26 of a contract row is its client's code (the client values).
    EXPECT_EQ(printed.at(0), "10 [1/0/7/100.00,1/1/7/100.00] 200.00 7 UAB Septyni Pardavimo");
    EXPECT_EQ(printed.at(1), "10 [///,1/0/7/100.00,1/1/7/100.00,2/0/8/100.00,///300.00,///,//1/,4/0/9/100.00,///100.00,///] "
                             "400.00  Pardavimo");
}

TEST_F(ContractWindows, TheOrderListWantsAPeriodAndListsOrdersOfIt) {
    add("sutart1.db", {{"PirkPard", 2}, {"Numeris", 41}, {"Pakeitimas", 0}, {"Paskutinis", true}, {"Klientas", 7},
                       {"Data", "2024.03.04"}, {"SutNumeris", "U-41"}, {"VSuma", 12.5}});
    // Dated after the asked period, so the report has to leave this order out.
    add("sutart1.db", {{"PirkPard", 2}, {"Numeris", 42}, {"Pakeitimas", 0}, {"Paskutinis", true}, {"Klientas", 7},
                       {"Data", "2024.04.01"}});
    auto *query = dynamic_cast<contracts::TPoFUzsakSarUzkl *>(open(core::OpenRequest(QStringLiteral("TPoFUzsakSarUzkl"))));
    ASSERT_NE(query, nullptr);
    ASSERT_TRUE(query->EditLaikotarpis->hasFocus());
    // Jumps to the last edit with the period still empty. The run is refused with a message, and
    // the query stays the active window.
    query->EditValiuta->setFocus();
    QTest::keyClick(query->EditValiuta, Qt::Key_Return);
    EXPECT_TRUE(prompter.texts().contains(QStringLiteral("Nurodykite ataskaitos laikotarpį.")))
        << prompter.texts().join('|').toStdString();
    EXPECT_EQ(area->activeSubWindow()->widget(), query);
    // The client's department needs the client first.
    query->EditTpPadalinys->setFocus();
    // The character is refused as it is typed, since a department has no meaning without its
    // client.
    QTest::keyClicks(query->EditTpPadalinys, QStringLiteral("3"));
    EXPECT_EQ(query->EditTpPadalinys->text(), "");
    EXPECT_TRUE(prompter.texts().contains(QStringLiteral("Pirmiau pasirinkite klientą.")));
    query->EditLaikotarpis->setFocus();
    QTest::keyClicks(query->EditLaikotarpis, QStringLiteral("2024.03.01-2024.03.31"));
    QTest::keyClick(query->EditLaikotarpis, Qt::Key_Return);
    // A Return from the edit after the period leads on to the group of clients: the skipped order
    // of fields is part of what is checked.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(query->EditKlientuGrupe->hasFocus());
    query->EditValiuta->setFocus();
    QTest::keyClick(query->EditValiuta, Qt::Key_Return);
    QCoreApplication::processEvents();
    auto *report = dynamic_cast<contracts::TPoFSutartSarAts *>(area->activeSubWindow()->widget());
    ASSERT_NE(report, nullptr) << prompter.texts().join('|').toStdString();
    EXPECT_EQ(report->windowTitle(), "Užsakymų sąrašas");
    EXPECT_EQ(report->LabelPasirasytos->text(), "Laikotarpis 2024.03.01-2024.03.31");
    EXPECT_EQ(report->LabelSutartys->text(), "Užsakymai Pardavimo");
    EXPECT_FALSE(report->LabelBaigiasi->isVisible());
    const QAbstractItemModel *m = report->AtaskGrid->model();
    // The list of orders has its own set of columns, with the client's order number in place of
    // the version.
    ASSERT_EQ(m->columnCount(), 7);
    EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), "Užsak. numeris");
    ASSERT_EQ(m->rowCount(), 1);
    EXPECT_EQ(m->index(0, 0).data().toString(), "41");
    EXPECT_EQ(m->index(0, 1).data().toString(), "U-41");
    EXPECT_EQ(m->index(0, 5).data().toString(), "12.50");
}

TEST_F(ContractWindows, SupplierOrdersAskedByKeysPrintedAndWrittenAsCsv) {
    add("Pirktiek.db", {{"Tpkodas", 20}, {"TPav", "UAB Tiekėjas"}});
    add("prekes.db", {{"PrKodas", 12}, {"PrPav", "Varžtas"}, {"Artikulas", "V-12"}, {"MinRez", 5}, {"Tiekejas", 20}});
    add("sutart1.db", {{"PirkPard", 2}, {"Numeris", 7}, {"Pakeitimas", 0}, {"Paskutinis", true}, {"Klientas", 7},
                       {"Data", "2024.03.05"}, {"SutNumeris", "A7"}, {"Atsiskaityta", true}});
    add("sutart3.db", {{"PirkPard", 2}, {"Numeris", 7}, {"Pakeitimas", 0}, {"EilNr", 1}, {"PrKodas", 12}, {"Kiekis", 4.0}});
    // Goods 10 have no minimum stock, so these 9.00 must not appear, neither as a row nor in the
    // total of 4.00.
    add("sutart3.db", {{"PirkPard", 2}, {"Numeris", 7}, {"Pakeitimas", 0}, {"EilNr", 2}, {"PrKodas", 10}, {"Kiekis", 9.0}});
    auto *query = dynamic_cast<contracts::TfUzsakymTiekUzkl *>(open(core::OpenRequest(QStringLiteral("TfUzsakymTiekUzkl"))));
    ASSERT_NE(query, nullptr);
    EXPECT_EQ(query->windowTitle(), "Pardavimų užsakymai tiekėjams");
    ASSERT_TRUE(query->LaikotarpisEdit->hasFocus());
    QTest::keyClicks(query->LaikotarpisEdit, QStringLiteral("2024.03.01-2024.03.31"));
    QTest::keyClick(query->LaikotarpisEdit, Qt::Key_Return);
    ASSERT_TRUE(query->TiekejasEdit->hasFocus());
    // Four Returns pass through the range edits, left empty, to the grouping.
    for (int i = 0; i < 4; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(query->ComboBoxGrupavimas->hasFocus());
    query->ComboBoxGrupavimas->setCurrentIndex(1);  // "Tiekejas"
    // Return on the last field of the query runs the report.
    QTest::keyClick(query->ComboBoxGrupavimas, Qt::Key_Return);
    QCoreApplication::processEvents();
    auto *report = dynamic_cast<contracts::TfUzsakymTiek *>(area->activeSubWindow()->widget());
    ASSERT_NE(report, nullptr) << prompter.texts().join('|').toStdString();
    EXPECT_EQ(report->LabelTiekejas->text(), "Tiekėjas: Visi;");
    const QAbstractItemModel *m = report->AtaskGrid->model();
    EXPECT_EQ(m->headerData(4, Qt::Horizontal).toString(), " Užsakymo Nr.");
    ASSERT_EQ(m->rowCount(), 4);  // the supplier, the goods with a minimum, its total, an empty row
    EXPECT_EQ(m->index(0, 1).data().toString(), "UAB Tiekėjas");
    EXPECT_EQ(m->index(1, 2).data().toString(), "V-12");
    EXPECT_EQ(m->index(2, 3).data().toString(), "4.00");
    EXPECT_EQ(report->Edit1->text(), "4.00");
    EXPECT_TRUE(toolbar->action(core::ActionSpausdinti)->isEnabled());
    if (!qEnvironmentVariableIsEmpty("SUPPLIER_ORDERS_GRAB")) report->grab().save(qEnvironmentVariable("SUPPLIER_ORDERS_GRAB"));

    // Writes the file and also returns what was placed on the page, so the texts can be checked
    // without reading the PDF.
    const core::PageDescription printed = report->Spausdinti(QDir(work_.path()).filePath(QStringLiteral("t.pdf")));
    ASSERT_EQ(printed.pageCount(), 1);
    const QStringList texts = firstPageTexts(printed);
    for (const char *want : {"Lapas 1", "Pardavimų užsakymai tiekėjams", "Tiekėjas: Visi;", "Užsakymo Nr.", "Varžtas", "A7",
                             "Iš viso:", "4.00"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(want))) << want;

    // The printer button fills form 92 from this window.
    const QStringList forms = formsShownBy(report->SpeedButton1, {89, 81, 86, 82}, {63, 60});
    ASSERT_EQ(forms.size(), 1);
    // The form's rows are the rows of the grid in the same order: the supplier, the goods, the
    // group's total and the empty row. The two slots after them are the grand total and the
    // period.
    EXPECT_EQ(forms.at(0), "92 [20/UAB Tiekėjas//,12/Varžtas/4.00/A7,//4.00/,///] 4.00 "
                           "Ataskaitinis laikotarpis: 2024.03.01-2024.03.31");

    // The CSV goes to the folder chosen; one that cannot be written says so.
    QTemporaryDir csvDir;
    // Stands in for the dialog that asks for a folder, so the click can run through without a
    // person.
    report->chooseFolder = [&](const QString &) { return csvDir.path(); };
    QTest::mouseClick(report->SpeedButton3, Qt::LeftButton);
    const QString csv = QDir(csvDir.path()).filePath(QStringLiteral("TiekejuUzsakymai.CSV"));
    ASSERT_TRUE(QFile::exists(csv));
    EXPECT_TRUE(prompter.texts().join('|').contains(csv)) << prompter.texts().join('|').toStdString();
    // A folder that does not exist, so the file cannot be created. The function then returns an
    // empty path, and the message begins with the failure.
    report->chooseFolder = [&](const QString &) { return csvDir.filePath(QStringLiteral("none/such")); };
    EXPECT_EQ(report->SpeedButton3Click(), QString());
    EXPECT_TRUE(prompter.texts().last().startsWith(QStringLiteral("Nepavyko įrašyti failo"))) << prompter.texts().last().toStdString();
}

TEST_F(ContractWindows, OrderFulfilmentAskedByKeysPrintedAndItsForm) {
    add("sutart1.db", {{"PirkPard", 2}, {"Numeris", 7}, {"Pakeitimas", 0}, {"Paskutinis", true}, {"Klientas", 7},
                       {"Data", "2024.03.05"}, {"SutNumeris", "A7"}});
    add("sutart3.db", {{"PirkPard", 2}, {"Numeris", 7}, {"Pakeitimas", 0}, {"EilNr", 1}, {"PrKodas", 10}, {"Kiekis", 10.0},
                       {"Kaina", 5.0}, {"Suma", 50.0}});
    // The invoice is tied to the order by Uzsakymas in its header; the quantity delivered comes
    // from its line.
    add("pard1.db", {{"FaktNr", 100}, {"FaktD", "2024.03.06"}, {"TpKodas", 7}, {"TPoz", "T"}, {"Uzsakymas", 7}});
    add("pard2.db", {{"FaktNr", 100}, {"EilNr", 1}, {"PrKodas", 10}, {"FaktD", "2024.03.06"}, {"Kaina", 5.0},
                     {"PrKiekis", 4.0}, {"PrSuma", 20.0}, {"TPoz", "T"}});
    auto *query = dynamic_cast<contracts::TfUzsakVykdymoUzkl *>(open(core::OpenRequest(QStringLiteral("TfUzsakVykdymoUzkl"))));
    ASSERT_NE(query, nullptr);
    EXPECT_EQ(query->windowTitle(), "Užsakymų vykdymas");
    ASSERT_TRUE(query->EditLaikotarpis->hasFocus());
    QTest::keyClicks(query->EditLaikotarpis, QStringLiteral("2024.03.01-2024.03.31"));
    // Nine Returns pass the empty range edits and reach the grouping, whose Return then runs the
    // report.
    for (int i = 0; i < 9; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(query->ComboBoxGrupavimas->hasFocus());
    QTest::keyClick(query->ComboBoxGrupavimas, Qt::Key_Return);  // "Gerai"
    QCoreApplication::processEvents();
    auto *report = dynamic_cast<contracts::TfUzsakVykdymoAtask *>(area->activeSubWindow()->widget());
    ASSERT_NE(report, nullptr) << prompter.texts().join('|').toStdString();
    EXPECT_EQ(report->windowTitle(), "Pardavimo užsakymų vykdymo suvestinė");
    EXPECT_EQ(report->LabelLaikotarpis->text(), "Ataskaitinis laikotarpis: 2024.03.01-2024.03.31");
    const QAbstractItemModel *m = report->AtaskGrid->model();
    ASSERT_EQ(m->rowCount(), 3);  // the goods, an empty row, the total
    EXPECT_EQ(m->index(0, 1).data().toString(), "Nuoma");
    // Ordered 10.00 and invoiced 4.00 for 20.00, which leaves 6.00 to deliver.
    EXPECT_EQ(m->index(0, 4).data().toString(), "10.00");
    EXPECT_EQ(m->index(0, 7).data().toString(), "20.00");
    EXPECT_EQ(m->index(0, 8).data().toString(), "6.00");
    if (!qEnvironmentVariableIsEmpty("FULFILMENT_GRAB")) report->grab().save(qEnvironmentVariable("FULFILMENT_GRAB"));

    const core::PageDescription printed = report->Spausdinti(QDir(work_.path()).filePath(QStringLiteral("f.pdf")));
    ASSERT_EQ(printed.pageCount(), 1);
    const QStringList texts = firstPageTexts(printed);
    // The price times quantity of the order, 50.00, is on the page although this test does not
    // read it from the grid.
    for (const char *want : {"Lapas 1", "Pardavimo užsakymų vykdymo suvestinė", "Užs.kiekis", "Nuoma", "50.00", "Iš viso:"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(want))) << want;

    const QStringList forms = formsShownBy(report->SpeedButton1, {89, 81, 84, 87}, {60});
    ASSERT_EQ(forms.size(), 1);
    // The heading of the total is written out in the name field of the last row, after an empty
    // one.
    EXPECT_EQ(forms.at(0), "89 [10/Nuoma/10.00/20.00,///,/Iš viso: /10.00/20.00] 2024.03.01-2024.03.31");
}

TEST_F(ContractWindows, CuratorSummaryAskedByKeysPrintedAndItsForm) {
    add("asmenys.db", {{"Kodas", 4}, {"Pava", "Petraitis"}});
    // One person holds both roles on the contract, with 10 percent as initiator and 5 percent as
    // curator. The report has to give a row for each role and not add them up into one.
    add("sutart1.db", {{"PirkPard", 0}, {"Numeris", 1}, {"Pakeitimas", 0}, {"Paskutinis", true}, {"Klientas", 7},
                       {"Iniciatorius", 4}, {"IniciatorProc", 10.0}, {"Kuratorius1", 4}, {"Kurator1Proc", 5.0}});
    add("pard1.db", {{"FaktNr", 1}, {"FaktD", "2024.03.05"}, {"TpKodas", 7}, {"TPoz", "T"}});
    add("pard2.db", {{"FaktNr", 1}, {"EilNr", 1}, {"PrKodas", 10}, {"FaktD", "2024.03.05"}, {"PrSuma", 200.0},
                     {"Sutartis", 1}, {"TPoz", "T"}});
    auto *query = dynamic_cast<contracts::TfSutartKuratorUzkl *>(open(core::OpenRequest(QStringLiteral("TfSutartKuratorUzkl"))));
    ASSERT_NE(query, nullptr);
    ASSERT_TRUE(query->EditLaikotarpis->hasFocus());
    // The period is the one thing asked here; the department and the goods stay empty.
    QTest::keyClicks(query->EditLaikotarpis, QStringLiteral("2024.03.01-2024.03.31"));
    QTest::keyClick(query->EditLaikotarpis, Qt::Key_Return);
    ASSERT_TRUE(query->EditPadalinys->hasFocus());
    QTest::keyClick(query->EditPadalinys, Qt::Key_Return);
    ASSERT_TRUE(query->EditPreke->hasFocus());
    QTest::keyClick(query->EditPreke, Qt::Key_Return);  // "Gerai"
    QCoreApplication::processEvents();
    auto *report = dynamic_cast<contracts::TfSutartKuratorAtask *>(area->activeSubWindow()->widget());
    ASSERT_NE(report, nullptr) << prompter.texts().join('|').toStdString();
    EXPECT_EQ(report->windowTitle(), "Kuratorių/iniciatorių suvestinė");
    EXPECT_EQ(report->Label6->text(), "2024.03.01-2024.03.31");
    const QAbstractItemModel *m = report->AtaskGrid->model();
    ASSERT_EQ(m->rowCount(), 2);  // one person, both roles
    EXPECT_EQ(m->index(0, 1).data().toString(), "I");
    // 10 percent of the 200.00 invoiced under the contract; the curator's 5 percent gives 10.00.
    EXPECT_EQ(m->index(0, 4).data().toString(), "20.00");
    EXPECT_EQ(m->index(1, 1).data().toString(), "K");
    EXPECT_EQ(m->index(1, 3).data().toString(), "Petraitis");
    // The edits hold the sums padded on the left to ten characters: both roles together, then the
    // curator's part, then the initiator's.
    EXPECT_EQ(report->Edit1->text(), "     30.00");
    EXPECT_EQ(report->Edit2->text(), "     10.00");
    EXPECT_EQ(report->Edit3->text(), "     20.00");
    if (!qEnvironmentVariableIsEmpty("CURATOR_GRAB")) report->grab().save(qEnvironmentVariable("CURATOR_GRAB"));

    const core::PageDescription printed = report->Spausdinti(QDir(work_.path()).filePath(QStringLiteral("k.pdf")));
    ASSERT_EQ(printed.pageCount(), 1);
    const QStringList texts = firstPageTexts(printed);
    for (const char *want : {"Lapas 1", "Kuratorių/iniciatorių suvestinė", "Darbuotojo pavardė", "Petraitis", "20.00",
                             "IŠ VISO:", "30.00"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(want))) << want;

    const QStringList forms = formsShownBy(report->SpeedButton1, {70, 73, 74}, {63, 65, 66});
    ASSERT_EQ(forms.size(), 1);
    // The rows are numbered in the order of the grid, and the three slots repeat the sums of the
    // edits.
    EXPECT_EQ(forms.at(0), "75 [1./I/20.00,2./K/10.00] 30.00 10.00 20.00");
}

TEST_F(ContractWindows, IncomeReportAskedByKeysShownAndEachWindowPrintsItsOwnRows) {
    auto *query = dynamic_cast<contracts::TPoFSutartPajamosUzkl *>(
        open(core::OpenRequest(QStringLiteral("TPoFSutartPajamosUzkl"))));
    ASSERT_NE(query, nullptr);
    EXPECT_EQ(query->windowTitle(), "Pajamos (išlaidos) pagal sutartis");
    ASSERT_TRUE(query->EditKlientas->hasFocus());
    QTest::keyClicks(query->EditKlientas, QStringLiteral("7"));
    for (int i = 0; i < 6; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(query->DBSortGrid1->hasFocus());
    if (!qEnvironmentVariableIsEmpty("INCOME_QUERY_GRAB")) query->grab().save(qEnvironmentVariable("INCOME_QUERY_GRAB"));
    // Counted before the attempt, so that the check below can show that no report window was
    // opened.
    const int windows = int(area->subWindowList().size());
    // The query works from a chosen definition. While none exists it says so and stays where it
    // is.
    QTest::keyClick(query->DBSortGrid1, Qt::Key_Return);  // no definition yet
    EXPECT_EQ(prompter.texts(), QStringList{"Nėra nė vieno ataskaitos apibrėžimo."});
    EXPECT_EQ(area->subWindowList().size(), windows);

    // Stored after the query window was opened, so the window has to notice it on its own later.
    // The third column has a formula instead of dates and adds up the first two.
    add("sutpaj1.db", {{"Kodas", 1}, {"ID", 1}, {"Pavadinimas", "Ketvirčiai"}});
    add("sutpaj2.db", {{"ID", 1}, {"EilNr", 1}, {"Pavadinimas", "I ketv."}, {"DataNuo", "2024.01.01"}, {"DataIki", "2024.03.31"}});
    add("sutpaj2.db", {{"ID", 1}, {"EilNr", 2}, {"Pavadinimas", "II ketv."}, {"DataNuo", "2024.04.01"}, {"DataIki", "2024.06.30"}});
    add("sutpaj2.db", {{"ID", 1}, {"EilNr", 3}, {"Pavadinimas", "Viso"}, {"Formule", "A+B"}});
    const auto periodic = [this](int side, int number, int version, double amount, const char *from, const char *billing) {
        add("sutart1.db", {{"PirkPard", side}, {"Numeris", number}, {"Pakeitimas", version}, {"Klientas", 7},
                           {"Data", "2024.01.01"}, {"SutNumeris", QStringLiteral("S%1").arg(number)}, {"Tipas", true},
                           {"VSuma", amount}, {"Period", 1}, {"KuriMenesi", 1}, {"NuoData", from}, {"SkaicNuoData", billing}});
    };
    // Version 1 is valid from 10 March but billed from 1 March, so the whole of March counts at
    // the new amount: 2 x 605.00 + 665.50 = 1875.50 for the first quarter.
    periodic(0, 12, 0, 605.00, "2024.01.01", "2024.01.01");
    periodic(0, 12, 1, 665.50, "2024.03.10", "2024.03.01");
    // The purchase side at 100.00 a month gives 300.00 in a quarter, which cannot be mixed up with
    // the sales figures.
    periodic(1, 20, 0, 100.00, "2024.01.01", "2024.01.01");
    // Back in the query window after another one: the definition shows.
    QWidget *list = open(core::OpenRequest(QStringLiteral("TPoFSutPaj1")));
    ASSERT_NE(list, nullptr);
    area->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(query->parentWidget()));
    QCoreApplication::processEvents();
    ASSERT_EQ(query->definitionCount(), 1);
    // A real click in the row, so the definition is chosen as a person would do it before Return
    // runs the report.
    QTest::mouseClick(query->DBSortGrid1->viewport(), Qt::LeftButton, {},
                      query->DBSortGrid1->visualRect(query->DBSortGrid1->model()->index(0, 1)).center());
    QTest::keyClick(query->DBSortGrid1, Qt::Key_Return);
    QCoreApplication::processEvents();
    auto *sales = dynamic_cast<contracts::TPoFSutartPajamosAts *>(area->activeSubWindow()->widget());
    ASSERT_NE(sales, nullptr) << prompter.texts().join('|').toStdString();
    EXPECT_EQ(sales->LabelSutartys->text(), "Sutartys: Pardavimo");
    EXPECT_EQ(sales->LabelKlientas->text(), "Klientas: 7 UAB Septyni");
    const QAbstractItemModel *m = sales->AtaskGrid->model();
    // Four fixed columns and then one for each column of the definition, whose names become the
    // titles.
    ASSERT_EQ(m->columnCount(), 7);
    EXPECT_EQ(m->headerData(4, Qt::Horizontal).toString(), "I ketv.");
    ASSERT_EQ(m->rowCount(), 3);  // the contract, a blank row, the total
    // 2 x 605.00 + 665.50; 3 x 665.50; their sum.
    EXPECT_EQ(m->index(0, 0).data().toString(), "S12");
    EXPECT_EQ(m->index(0, 4).data().toString(), "1875.50");
    EXPECT_EQ(m->index(0, 5).data().toString(), "1996.50");
    EXPECT_EQ(m->index(0, 6).data().toString(), "3872.00");
    EXPECT_EQ(m->index(2, 3).data().toString(), "Iš viso:");
    if (!qEnvironmentVariableIsEmpty("INCOME_GRAB")) sales->grab().save(qEnvironmentVariable("INCOME_GRAB"));

    // A second report of the purchase side, asked from the same query window.
    area->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(query->parentWidget()));
    // The second radio button asks for the purchase side. The client typed before is still in the
    // query.
    QTest::mouseClick(query->RadioGroupSutartys->button(1), Qt::LeftButton);
    QTest::mouseClick(query->DBSortGrid1->viewport(), Qt::LeftButton, {},
                      query->DBSortGrid1->visualRect(query->DBSortGrid1->model()->index(0, 0)).center());
    QTest::keyClick(query->DBSortGrid1, Qt::Key_Return);
    QCoreApplication::processEvents();
    auto *purchases = dynamic_cast<contracts::TPoFSutartPajamosAts *>(area->activeSubWindow()->widget());
    ASSERT_NE(purchases, nullptr);
    ASSERT_NE(purchases, sales);
    // The formula column of contract 20: 300.00 + 300.00.
    EXPECT_EQ(purchases->AtaskGrid->model()->index(0, 6).data().toString(), "600.00");

    // The toolbar's "Spausdinti" in each window fills form 12 from that window's rows.
    const auto printed = [&](contracts::TPoFSutartPajamosAts *w) {
        return formsShownWhile(
            [&] {
                area->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(w->parentWidget()));
                QTest::mouseClick(host->findChild<QPushButton *>(QStringLiteral("spbtn")), Qt::LeftButton);
            },
            {60, 100, 101, 102}, {30, 32, 71});
    };
    // The sales window is printed although the purchase report was run after it, and it still
    // gives its own figures.
    EXPECT_EQ(printed(sales), QStringList{"12 [S12/1875.50/1996.50/3872.00,///,/1875.50/1996.50/3872.00] I ketv. Viso Pardavimo"});
    EXPECT_EQ(printed(purchases), QStringList{"12 [S20/300.00/300.00/600.00,///,/300.00/300.00/600.00] I ketv. Viso Pirkimo"});
}

TEST_F(ContractWindows, EmployeeReportAskedByKeysPrintedAndItsForm) {
    add("asmenys.db", {{"Kodas", 4}, {"Pava", "Petraitis"}});
    // The same person is initiator and curator of contract 1, so the contract appears in both
    // sections.
    add("sutart1.db", {{"PirkPard", 0}, {"Numeris", 1}, {"Pakeitimas", 0}, {"Paskutinis", true}, {"Klientas", 7},
                       {"SutNumeris", "S1"}, {"Iniciatorius", 4}, {"IniciatorProc", 10.0}, {"Kuratorius1", 4},
                       {"Kurator1Proc", 5.0}});
    // The header's 242.00 with VAT is unpaid and becomes the client's debt, while the shares are
    // worked out from the net 200.00 of the line.
    add("pard1.db", {{"FaktNr", 1}, {"FaktD", "2024.03.05"}, {"TpKodas", 7}, {"TPoz", "T"}, {"Suma", 242.0}});
    add("pard2.db", {{"FaktNr", 1}, {"EilNr", 1}, {"PrKodas", 10}, {"FaktD", "2024.03.05"}, {"PrSuma", 200.0},
                     {"Sutartis", 1}, {"TPoz", "T"}});
    auto *query = dynamic_cast<contracts::TfSutartDarbuotAtaskUzkl *>(
        open(core::OpenRequest(QStringLiteral("TfSutartDarbuotAtaskUzkl"))));
    ASSERT_NE(query, nullptr);
    EXPECT_EQ(query->windowTitle(), "Darbuotojo ataskaita");
    ASSERT_TRUE(query->EditLaikotarpis->hasFocus());
    QTest::keyClicks(query->EditLaikotarpis, QStringLiteral("2024.03.01-2024.03.31"));
    QTest::keyClick(query->EditLaikotarpis, Qt::Key_Return);
    ASSERT_TRUE(query->EditPadalinys->hasFocus());
    QTest::keyClick(query->EditPadalinys, Qt::Key_Return);
    ASSERT_TRUE(query->EditDarbuotojas->hasFocus());
    // The report is about one employee, so this code is typed, while the department before it is
    // left empty.
    QTest::keyClicks(query->EditDarbuotojas, QStringLiteral("4"));
    QTest::keyClick(query->EditDarbuotojas, Qt::Key_Return);  // runs the report
    QCoreApplication::processEvents();
    auto *report = dynamic_cast<contracts::TfSutartDarbuotAtask *>(area->activeSubWindow()->widget());
    ASSERT_NE(report, nullptr) << prompter.texts().join('|').toStdString();
    EXPECT_EQ(report->Label6->text(), "2024.03.01-2024.03.31");
    EXPECT_EQ(report->Label5->text(), "4 Petraitis");
    const QAbstractItemModel *m = report->AtaskGrid->model();
    // Each section: its heading, the contract, its total; the numbers run on.
    ASSERT_EQ(m->rowCount(), 6);
    EXPECT_EQ(m->index(0, 1).data().toString(), "Inicijuotos sutartys:");
    EXPECT_EQ(m->index(1, 0).data().toString(), "1.");
    EXPECT_EQ(m->index(1, 5).data().toString(), "20.00");
    EXPECT_EQ(m->index(1, 6).data().toString(), "242.00");  // the client's debt today
    EXPECT_EQ(m->index(4, 0).data().toString(), "2.");
    EXPECT_EQ(m->index(4, 5).data().toString(), "10.00");
    EXPECT_EQ(m->index(5, 1).data().toString(), "    Iš viso kuruota:");
    // 20.00 as initiator and 10.00 as curator, padded to ten characters.
    EXPECT_EQ(report->Edit1->text(), "     30.00");
    if (!qEnvironmentVariableIsEmpty("EMPLOYEE_GRAB")) report->grab().save(qEnvironmentVariable("EMPLOYEE_GRAB"));

    const core::PageDescription printed = report->Spausdinti(QDir(work_.path()).filePath(QStringLiteral("d.pdf")));
    ASSERT_EQ(printed.pageCount(), 1);
    const QStringList texts = firstPageTexts(printed);
    for (const char *want : {"Lapas 1", "ATASKAITA", "Darbuotojo: 4 Petraitis", "Kliento pavadinimas", "UAB Septyni", "20.00",
                             "242.00", "IŠ VISO:", "30.00"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(want))) << want;

    const QStringList forms = formsShownBy(report->SpeedButton1, {70, 71, 72, 76, 88}, {62, 63});
    ASSERT_EQ(forms.size(), 1);
    // Headings and section totals have no number and no client code in the form; they are told
    // apart by the text in the name field.
    EXPECT_EQ(forms.at(0), "74 [//Inicijuotos sutartys://,1./7/UAB Septyni/20.00/242.00,//    Iš viso inicijuota:/20.00/,"
                           "//Kuruotos sutartys://,2./7/UAB Septyni/10.00/242.00,//    Iš viso kuruota:/10.00/] "
                           "4 Petraitis 30.00");
}

namespace {

// Contract 12 of client 7 in two versions, its four confirmed invoices
// (the lines name it, the headers too) and the receipts of the first two.
void addContract12WithInvoices(const std::function<void(const char *, const testsupport::FieldValues &)> &add) {
    // Stores one version of the contract. A version has two dates, the start of validity and the
    // start of billing, and they differ for version 1: valid from 10 March, billed from the first.
    const auto version = [&](int v, double amount, const char *from, const char *billing, bool newest) {
        add("sutart1.db", {{"PirkPard", 0}, {"Numeris", 12}, {"Pakeitimas", v}, {"Paskutinis", newest}, {"Klientas", 7},
                           {"Data", "2024.01.01"}, {"SutNumeris", "A12"}, {"Tipas", true}, {"VSuma", amount},
                           {"Period", 1}, {"KuriMenesi", 1}, {"NuoData", from}, {"SkaicNuoData", billing}});
    };
    version(0, 605.00, "2024.01.01", "2024.01.01", false);
    version(1, 665.50, "2024.03.10", "2024.03.01", true);
    const struct {
        int number;
        const char *date;
        double net;
    } invoices[] = {{1001, "2024.01.15", 500.00}, {1002, "2024.02.15", 500.00}, {1003, "2024.03.15", 550.00},
                    {1004, "2024.04.15", 550.00}};
    // The header holds the sum with VAT, 500.00 x 1.21 = 605.00 and 550.00 x 1.21 = 665.50, and
    // the line holds the net sum. Together the four headers make 2541.00.
    for (const auto &i : invoices) {
        add("pard1.db", {{"FaktNr", i.number}, {"FaktD", i.date}, {"TpKodas", 7}, {"TPoz", "T"}, {"Suma", i.net * 1.21},
                         {"Sutartis", 12}});
        add("pard2.db", {{"FaktNr", i.number}, {"EilNr", 1}, {"PrKodas", 10}, {"FaktD", i.date}, {"PrSuma", i.net},
                         {"PVM", 21}, {"Sutartis", 12}, {"TPoz", "T"}});
    }
    // Receipts 1 and 2 pay invoices 1001 and 1002 in full, 1210.00 in all. Invoices 1003 and 1004
    // stay unpaid, which leaves a debt of 1331.00.
    for (int k = 0; k < 2; ++k) {
        add("ipl1.db", {{"Mnum", k + 1}, {"Mdata", "2024.03.01"}, {"Tpkodas", 7}, {"Tpoz", "T"}, {"Suma", 605.0}});
        add("ipl2.db", {{"Mnum", k + 1}, {"FaktNr", 1001 + k}, {"Mdata", "2024.03.01"}, {"Suma", 605.0}});
    }
}

}  // namespace

TEST_F(ContractWindows, ExecutionSummaryAskedByKeysWithThePickerAndEachWindowPrintsItsOwnRows) {
    // Moved on from the day set in SetUp, so that the months from January to June 2024 count as
    // due: two at the first amount and four at the second.
    core::setClock(QDateTime(QDate(2024, 6, 30), QTime(9, 0)));
    addContract12WithInvoices([this](const char *t, const testsupport::FieldValues &v) { add(t, v); });
    // A contract of another client, which the picker must not offer while client 7 is in the
    // query.
    contract(0, 13, 0, true, 8);
    auto *query = dynamic_cast<contracts::TPoFSutartVykdUzkl *>(open(core::OpenRequest(QStringLiteral("TPoFSutartVykdUzkl"))));
    ASSERT_NE(query, nullptr);
    EXPECT_EQ(query->windowTitle(), "Sutarčių vykdymo suvestinė");
    ASSERT_TRUE(query->EditKlientas->hasFocus());
    QTest::keyClicks(query->EditKlientas, QStringLiteral("7"));
    for (int i = 0; i < 6; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(query->EditSutartis->hasFocus());
    QTest::keyClick(query->EditSutartis, Qt::Key_Plus);
    QCoreApplication::processEvents();
    contracts::TPoFPasirSutart *picker = nullptr;
    // The picker is a window of its own, so it is looked for among the visible top-level windows.
    for (QWidget *t : QApplication::topLevelWidgets())
        if (auto *p = qobject_cast<contracts::TPoFPasirSutart *>(t); p && p->isVisible()) picker = p;
    ASSERT_NE(picker, nullptr);
    ASSERT_EQ(picker->grid()->gridModel()->rowCount(), 1);  // client 7's contract only
    // Picking the row puts the contract's number into the edit from which '+' was pressed.
    picker->grid()->setFocus();
    picker->grid()->selectRow(0);
    QTest::keyClick(picker->grid(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(query->EditSutartis->text(), "12");
    if (!qEnvironmentVariableIsEmpty("EXECUTION_QUERY_GRAB")) query->grab().save(qEnvironmentVariable("EXECUTION_QUERY_GRAB"));
    query->EditSutartis->setFocus();
    // The contract is the last field of the query, so Return in it starts the report.
    QTest::keyClick(query->EditSutartis, Qt::Key_Return);  // runs the report
    QCoreApplication::processEvents();
    auto *sums = dynamic_cast<contracts::TPoFSutartVykdAts *>(area->activeSubWindow()->widget());
    ASSERT_NE(sums, nullptr) << prompter.texts().join('|').toStdString();
    EXPECT_EQ(sums->LabelKlientas->text(), "7 UAB Septyni");
    EXPECT_EQ(sums->LabelForma->text(), "Bendros sumos");
    EXPECT_EQ(sums->LabelSutartys->text(), "Pardavimo Nr. 12");
    const QAbstractItemModel *m = sums->AtaskGrid->model();
    // 2 x 605.00 + 4 x 665.50; invoiced; paid; difference; debt. One client: no grand total.
    ASSERT_EQ(m->rowCount(), 1);
    QStringList row;
    for (int c = 0; c < 6; ++c) row << m->index(0, c).data().toString();
    // The difference sets what was due against what was paid, 3872.00 - 1210.00 = 2662.00; the
    // debt sets what was invoiced against it, 2541.00 - 1210.00 = 1331.00.
    EXPECT_EQ(row, (QStringList{"7 UAB Septyni", "3872.00", "2541.00", "1210.00", "2662.00", "1331.00"}));
    EXPECT_TRUE(sums->AtaskGrid->isColumnHidden(6));

    // "Detali" from the same query window: a window of its own.
    area->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(query->parentWidget()));
    // The third radio button is the detailed form. The client and the contract stay as they were
    // asked before.
    QTest::mouseClick(query->RadioGroupForma->button(2), Qt::LeftButton);
    query->EditSutartis->setFocus();
    QTest::keyClick(query->EditSutartis, Qt::Key_Return);
    QCoreApplication::processEvents();
    auto *detail = dynamic_cast<contracts::TPoFSutartVykdAts *>(area->activeSubWindow()->widget());
    ASSERT_NE(detail, nullptr);
    // The earlier report must still be open, since it is printed again below.
    ASSERT_NE(detail, sums);
    ASSERT_EQ(detail->AtaskGrid->model()->rowCount(), 9);  // heading, contract, 4 invoices, summary, total, blank
    EXPECT_EQ(detail->AtaskGrid->model()->index(2, 0).data().toString(), "   2024.01.15      Pa. 1001");
    if (!qEnvironmentVariableIsEmpty("EXECUTION_GRAB")) detail->grab().save(qEnvironmentVariable("EXECUTION_GRAB"));

    // The toolbar's "Spausdinti" fills form 11 from the window it was pressed in.
    const auto printed = [&](contracts::TPoFSutartVykdAts *w) {
        return formsShownWhile(
            [&] {
                area->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(w->parentWidget()));
                QTest::mouseClick(host->findChild<QPushButton *>(QStringLiteral("spbtn")), Qt::LeftButton);
            },
            {40, 41, 45}, {28, 32});
    };
    EXPECT_EQ(printed(sums), QStringList{"11 [7 UAB Septyni/3872.00/1331.00] 7 UAB Septyni Bendros sumos"});
    const QStringList forms = printed(detail);
    ASSERT_EQ(forms.size(), 1);
    // The beginning and the end are compared: the heading, the contract's row with 3872.00 due,
    // and the two slots. The rows between them are not checked here.
    EXPECT_TRUE(forms.at(0).startsWith("11 [7 UAB Septyni//,   2024.01.01  12  A12/3872.00/,")) << forms.at(0).toStdString();
    EXPECT_TRUE(forms.at(0).endsWith("] 7 UAB Septyni Detali")) << forms.at(0).toStdString();

    // The CSV file in the folder chosen, its path named.
    QTemporaryDir folder;
    // Replaces the choice of a folder, so the file lands in a temporary one that is removed with
    // the test.
    detail->chooseFolder = [&](const QString &) { return folder.path(); };
    const QString path = detail->SpeedButton3Click();
    EXPECT_EQ(QFileInfo(path).fileName(), "SutartVykdSuvest.CSV");
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_TRUE(prompter.texts().last().contains(path)) << prompter.texts().join('|').toStdString();
}

TEST_F(ContractWindows, SettlementsAskedByKeysAndEachWindowPrintsItsOwnRows) {
    addContract12WithInvoices([this](const char *t, const testsupport::FieldValues &v) { add(t, v); });
    add("sutart1.db", {{"PirkPard", 1}, {"Numeris", 40}, {"Pakeitimas", 0}, {"Klientas", 8}});
    add("pirkim1.db", {{"FaktNr", 501}, {"FaktD", "2024.02.10"}, {"TpKodas", 8}, {"TPoz", "T"}, {"Sutartis", 40},
                       {"Suma", 200.0}, {"PVMsu", 42.0}, {"PKnyga", 9001}});
    // This payment covers just the VAT of the purchase, so 242.00 - 42.00 = 200.00 stays owed to
    // client 8.
    add("mok2.db", {{"Mnum", 13}, {"FaktNr", 9001}, {"Gkodas", 8}, {"Mdata", "2024.03.01"}, {"Suma", 42.0}, {"Mbud", 4701}});
    auto *query = dynamic_cast<contracts::TfGrSkoluUzkl *>(open(core::OpenRequest(QStringLiteral("TfGrSkoluUzkl"))));
    ASSERT_NE(query, nullptr);
    ASSERT_TRUE(query->EditLaikotarpis->hasFocus());
    QTest::keyClicks(query->EditLaikotarpis, QStringLiteral("2024.01.01-2024.06.30"));
    // Five Returns lead through the empty ranges to the grouping, the last field before the run.
    for (int i = 0; i < 5; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(query->ComboBoxGrupavimas->hasFocus());
    if (!qEnvironmentVariableIsEmpty("SETTLEMENTS_QUERY_GRAB")) query->grab().save(qEnvironmentVariable("SETTLEMENTS_QUERY_GRAB"));
    QTest::keyClick(query->ComboBoxGrupavimas, Qt::Key_Return);  // runs the report
    QCoreApplication::processEvents();
    auto *all = dynamic_cast<contracts::TfGrSkoluAtask *>(area->activeSubWindow()->widget());
    ASSERT_NE(all, nullptr) << prompter.texts().join('|').toStdString();
    EXPECT_EQ(all->windowTitle(), " Atsiskaitymai pagal sutartis");
    EXPECT_EQ(all->LabelKlientas->text(), "Klientas: Visi;");
    const QAbstractItemModel *m = all->AtaskGrid->model();
    // 7: sales 2541.00 once for the two versions, receipts 1210.00; 8: a
    // purchase of 242.00 paid 42.00 as offset VAT.
    ASSERT_EQ(m->rowCount(), 4);
    // Joins the cells of a row into one string, so that a difference in a single column shows with
    // its neighbours.
    const auto line = [](const QAbstractItemModel *model, int r) {
        QStringList cells;
        for (int c = 0; c < model->columnCount(); ++c) cells << model->index(r, c).data().toString();
        return cells.join(u'|');
    };
    EXPECT_EQ(line(m, 0), "7|UAB Septyni|0.00|2541.00|0.00|0.00|1210.00|0.00|1331.00");
    EXPECT_EQ(line(m, 1), "8|UAB Aštuoni|242.00|0.00|0.00|42.00|0.00|200.00|0.00");
    // Row 2 is the blank one, and the grand total comes last with the columns added up over both
    // clients.
    EXPECT_EQ(line(m, 3), "|Iš viso:|242.00|2541.00|0.00|42.00|1210.00|200.00|1331.00");
    if (!qEnvironmentVariableIsEmpty("SETTLEMENTS_GRAB")) all->grab().save(qEnvironmentVariable("SETTLEMENTS_GRAB"));

    // A second window for client 8 only.
    area->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(query->parentWidget()));
    // The period is kept from the first run and only the client is added, which narrows the next
    // report.
    typeInto(query->EditKlientas, "8");
    query->ComboBoxGrupavimas->setFocus();
    QTest::keyClick(query->ComboBoxGrupavimas, Qt::Key_Return);
    QCoreApplication::processEvents();
    auto *one = dynamic_cast<contracts::TfGrSkoluAtask *>(area->activeSubWindow()->widget());
    ASSERT_NE(one, nullptr);
    ASSERT_NE(one, all);
    // Client 8, the blank row and the total.
    EXPECT_EQ(one->AtaskGrid->model()->rowCount(), 3);

    // Form 73 from the window printed: payments without the offset VAT, the
    // common debt on its side, the grand total with the sums of both signs.
    const auto printed = [&](contracts::TfGrSkoluAtask *w) {
        return formsShownWhile(
            [&] {
                area->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(w->parentWidget()));
                QTest::mouseClick(host->findChild<QPushButton *>(QStringLiteral("spbtn")), Qt::LeftButton);
            },
            {71, 76, 82, 83, 84, 86}, {61, 62});
    };
    // The paid sum is 0.00 for client 8, since the 42.00 is wholly offset VAT. The common debt
    // sets the two sides against each other: client 7 owes 1331.00, and client 8 is owed 200.00,
    // shown with a minus.
    EXPECT_EQ(printed(all), QStringList{"73 [7/0.00/1331.00//1331.00/2024.01.01 - 2024.06.30,"
                                        "8/0.00/-200.00/-200.00//2024.01.01 - 2024.06.30,/////,"
                                        "/0.00/1131.00/-200.00/1131.00/2024.01.01 - 2024.06.30] "
                                        "2024.01.01 - 2024.06.30 Klientas: Visi;"});
    EXPECT_EQ(printed(one), QStringList{"73 [8/0.00/-200.00/-200.00//2024.01.01 - 2024.06.30,/////,"
                                        "/0.00/-200.00/-200.00/0.00/2024.01.01 - 2024.06.30] "
                                        "2024.01.01 - 2024.06.30 Klientas: 8"});
}

TEST_F(ContractWindows, TheContractListFilteredAndSearchedByItsButtons) {
    // Numbers 1, 2, 4 and 5 with a gap, so that a row's position cannot be taken for its number.
    contract(0, 1, 0, true, 7);
    contract(0, 2, 0, true, 8);
    contract(0, 4, 0, true, 8);
    contract(0, 5, 0, true, 7);
    auto *query = dynamic_cast<contracts::TPoFSutartSarUzkl *>(open(core::OpenRequest(QStringLiteral("TPoFSutartSarUzkl"))));
    ASSERT_NE(query, nullptr);
    // The query is run with nothing filled in, which lists the contracts of both clients.
    query->EditValiuta->setFocus();
    QTest::keyClick(query->EditValiuta, Qt::Key_Return);  // "Gerai"
    QCoreApplication::processEvents();
    auto *list = dynamic_cast<contracts::TPoFSutartSarAts *>(area->activeSubWindow()->widget());
    ASSERT_NE(list, nullptr) << prompter.texts().join('|').toStdString();
    // Reads the first column anew on each call, so the same lambda serves before and after
    // filtering.
    const auto numbers = [list] {
        QStringList out;
        const QAbstractItemModel *m = list->AtaskGrid->model();
        for (int r = 0; r < m->rowCount(); ++r) out << m->index(r, 0).data().toString();
        return out;
    };
    ASSERT_EQ(numbers(), (QStringList{"1", "2", "4", "5"}));

    // "Filtras": client 8 only, the field offered by its title.
    ASSERT_NO_FATAL_FAILURE(testsupport::filterBy(list->FilterButton1, "Klientas", "8"));
    EXPECT_EQ(numbers(), (QStringList{"2", "4"}));
    // A right click gives every row back.
    QTest::mouseClick(list->FilterButton1, Qt::RightButton);
    QApplication::processEvents();
    EXPECT_EQ(numbers(), (QStringList{"1", "2", "4", "5"}));

    // "Paieška" by number moves the grid to the row found.
    ASSERT_NO_FATAL_FAILURE(testsupport::findBy(list->FindButton1, "Numeris", "4"));
    // Number 4 is the third row of the unfiltered list. The search moves the current row and hides
    // nothing.
    EXPECT_EQ(list->AtaskGrid->currentIndex().row(), 2);
}

TEST_F(ContractWindows, OrdersToFormFilteredAndSearchedByTheirButtons) {
    // The clients alternate, 7, 8, 8, 7, so that the filtered rows have other positions than in
    // the full list: order 3 is row 1 there and row 2 here.
    for (const auto &[n, client] : {std::pair{1, 7}, {2, 8}, {3, 8}, {4, 7}})
        add("sutart1.db", {{"PirkPard", 2}, {"Numeris", n}, {"Pakeitimas", 0}, {"Paskutinis", true},
                           {"Data", "2024.03.04"}, {"Klientas", client}, {"SusumuotaViso", 12.1}});
    auto *w = ordersOfMarch();
    ASSERT_NE(w, nullptr) << prompter.texts().join('|').toStdString();
    QPointer<contracts::TfUzsakFakturuFormav> alive(w);
    const auto numbers = [w] {
        QStringList out;
        for (int r = 0; r < w->grid()->rowCount(); ++r) out << w->grid()->item(r, 0)->text();
        return out;
    };
    ASSERT_EQ(numbers(), (QStringList{"1", "2", "3", "4"}));
    // None of the orders has an invoice, so they come ticked and the count is 4.
    EXPECT_EQ(w->edit("Edit2")->text().trimmed(), "4");

    // "Filtras": client 8 only, the field offered by its title.
    ASSERT_NO_FATAL_FAILURE(testsupport::filterBy(w->FilterButton1, "Klientas", "8"));
    ASSERT_EQ(numbers(), (QStringList{"2", "3"}));
    // Order 3 unticked by the space bar on its tick in the filtered list.
    spaceOnTick(w, 1);
    // The count covers the whole list and not just the rows shown: 4 - 1 = 3, although the filter
    // leaves two rows.
    EXPECT_EQ(w->edit("Edit2")->text().trimmed(), "3");
    // A right click gives every row back, order 3 still unticked.
    QTest::mouseClick(w->FilterButton1, Qt::RightButton);
    QApplication::processEvents();
    ASSERT_EQ(numbers(), (QStringList{"1", "2", "3", "4"}));
    // The tick has to belong to the order and not to the row. If it went by position, order 2,
    // which is row 1 here, would have lost its tick instead.
    EXPECT_EQ(w->grid()->item(2, 5)->checkState(), Qt::Unchecked);
    EXPECT_EQ(w->grid()->item(1, 5)->checkState(), Qt::Checked);

    // "Paieška" by number moves the grid to the row found.
    ASSERT_NO_FATAL_FAILURE(testsupport::findBy(w->FindButton1, "Numeris", "4"));
    // The search goes over the full list again, where order 4 is the last row.
    EXPECT_EQ(w->grid()->currentRow(), 3);

    // The ticked orders 1, 2 and 4 become invoices 1, 2 and 3.
    QTest::mouseClick(w->formButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_FALSE(prompter.asked.empty());
    EXPECT_EQ(prompter.asked.back().text, QStringLiteral("Pardavimo faktūros suformuotos."));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(alive);
    QStringList formed;
    for (const testsupport::StoredRow &r : testsupport::ReadRows(dataFolder(), "pard1.db"))
        formed << QStringLiteral("%1:%2").arg(r.integer("FaktNr")).arg(r.integer("Uzsakymas"));
    // Invoice numbers run on without a gap past the unticked order, so order 4 gets invoice 3.
    EXPECT_EQ(formed, (QStringList{"1:1", "2:2", "3:4"}));
}
