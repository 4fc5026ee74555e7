// The settlement act window as a person uses it: a client typed in collects
// the open documents, '+' and typed totals cover them, "Sulyginti" meets the
// sides, "Patvirtinti" and "Gerai" confirm and post; a purchase's debit cell
// takes nothing; unequal sums are refused with the box cleared.
#include "debts/debts_fixture.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/prompter.h"
#include "core/ui/form_registry.h"
#include "core/ui/record_toolbar.h"
#include "core/widgets/filter_window.h"
#include "core/widgets/pick_list.h"
#include "platform/db/date_text.h"
#include "platform/ini/ini_file.h"
#include "printforms/printing.h"
#include "debts/open_requests.h"
#include "debts/ui/settlement_act_window.h"
#include "support/recalc_check.h"
#include "support/table_rows.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using debts::TPoFSuder;

// Drives the settlement act window inside a main window with an MDI area and the record toolbar.
// SetUp gives client 101 a sale and a purchase that can be set off against each other; a test
// opens an act, fills it through the named child widgets and triggers the toolbar actions, then
// reads the tables to see what was stored. Widgets are looked up by object name, so renaming one
// breaks the tests. Most steps depend on keyboard focus, so the main window has to be active
// before keys are sent, and events are processed after each step before results are read.
class SettlementActWindowTest : public debtstest::DebtsFixture {
protected:
    // The windows are registered in an emptied registry before the host is built. The sales and
    // purchase records come last but before any act is opened, because an act collects its
    // documents when the client is entered.
    void SetUp() override {
        DebtsFixture::SetUp();
        scoped_ = std::make_unique<core::ScopedPrompter>(&prompter);
        auto &s = core::companySettings();
        s.salesAccounts[9] = QStringLiteral("4890");
        core::registerStandardFormNames();
        core::FormRegistry::instance().clearFactories();
        debts::registerSettlementActWindow(core::FormRegistry::instance());
        host = std::make_unique<QMainWindow>();
        area = new QMdiArea(host.get());
        host->setCentralWidget(area);
        // The toolbar works on the area, so its actions reach whichever act window is current
        // there.
        toolbar = new core::RecordToolbar(host.get(), area);
        host->resize(1000, 760);
        host->show();
        host->activateWindow();
        // Focus and typed keys only work in an active window. Without this wait the focus checks
        // would fail by chance.
        ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
        // The sale of 242.00 and the purchase of 150.00 have the same party, so they can cover
        // each other up to 150.00, the smaller of the two.
        sale(2, "2025.02.10", 242.00, "2410", 101, {{"Vsuma", 242.00}});
        purchase(7, "2025.02.12", 150.00, "4430", 101, {{"Vsuma", 150.00}});
    }
    // The pick list window is destroyed on its own before the host. The area and the toolbar are
    // children of the host and go with it, so their plain pointers must not be used afterwards.
    void TearDown() override {
        core::destroyPickListWindow();
        host.reset();
        core::FormRegistry::instance().clearFactories();
        scoped_.reset();
        DebtsFixture::TearDown();
    }
    // Asks for a new act. The payload is optional: with null the act starts empty, with a
    // SettlementActRequest it starts with the client handed over. On failure the recorded messages
    // are printed, since they may hold the reason.
    TPoFSuder *openNew(std::shared_ptr<const core::OpenPayload> payload = nullptr) {
        core::OpenRequest r(QString::fromLatin1(debts::kSettlementActWindowClass));
        r.NewRecordRequested = 1;
        r.payload = std::move(payload);
        auto *w = dynamic_cast<TPoFSuder *>(core::FormRegistry::instance().open(r, area));
        QCoreApplication::processEvents();
        EXPECT_NE(w, nullptr) << prompter.texts().join(QLatin1Char('|')).toStdString();
        return w;
    }
    // Finds a widget by type and object name. A missing one is reported under its name, but the
    // test goes on with null and will fail at the next use.
    template <class T>
    static T *child(QWidget *w, const char *name) {
        T *c = w->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    // The selection makes the keys replace the old text, and Tab leaves the edit, which is what
    // makes the window take the value over.
    static void typeInto(QLineEdit *edit, const QString &text) {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Tab);
        QCoreApplication::processEvents();
    }
    // F2 opens the cell editor, which then holds the focus and gets the keys; Return ends the
    // editing. The same path is used to show that a closed cell stays as it was.
    static void typeIntoCell(QTableWidget *grid, int row, int column, const QString &text) {
        grid->setFocus();
        grid->setCurrentCell(row, column);
        QTest::keyClick(grid, Qt::Key_F2);
        // A cell that cannot be edited keeps the keys in the grid.
        QWidget *editor = QApplication::focusWidget();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    // Pressed close to the left edge, because a check box reacts on its box and label and not over
    // its whole width.
    static void click(QAbstractButton *b) {
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(4, b->height() / 2));
        QCoreApplication::processEvents();
    }
    // Without the request for a new record the window opens on the last stored act. The caller
    // checks for null.
    TPoFSuder *openLast() {
        core::OpenRequest r(QString::fromLatin1(debts::kSettlementActWindowClass));
        auto *w = dynamic_cast<TPoFSuder *>(core::FormRegistry::instance().open(r, area));
        QCoreApplication::processEvents();
        return w;
    }
    void setField(const char *table, const QVariantList &key, const char *field, const QVariant &v) {
        // A failed update ends only this helper, as an ASSERT leaves just the function it stands
        // in; the failure is still counted for the test.
        ASSERT_TRUE(testsupport::UpdateRow(dataFolder(), QString::fromLatin1(table), key, {{QString::fromLatin1(field), v}}));
    }
    QVariant value(const char *table, const QVariantList &key, const char *field) {
        const auto row = testsupport::FindRow(dataFolder(), QString::fromLatin1(table), key);
        // Keeps a row that does not exist apart from an empty field: "<missing>" means nothing was
        // stored, "" means an act stored but not confirmed.
        if (!row) return QStringLiteral("<missing>");
        return row->value(QString::fromLatin1(field));
    }

    core::ScriptedPrompter prompter;
    std::unique_ptr<core::ScopedPrompter> scoped_;
    std::unique_ptr<QMainWindow> host;
    // Not owned here, like the toolbar: both belong to the host.
    QMdiArea *area = nullptr;
    core::RecordToolbar *toolbar = nullptr;
};

TEST_F(SettlementActWindowTest, TypedClientCoveredByKeysAndTotalsConfirmedWithGerai) {
    TPoFSuder *w = openNew();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(child<QLineEdit>(w, "Numeris")->text(), "1");
    typeInto(child<QLineEdit>(w, "Data"), QStringLiteral("5"));  // shorter than six: today
    EXPECT_EQ(child<QLineEdit>(w, "Data")->text(), db::dateToText(core::today()));
    typeInto(child<QLineEdit>(w, "Klientas"), QStringLiteral("101"));
    auto *grid = child<QTableWidget>(w, "Documents");
    // Row 0 is the purchase of 150.00 and row 1 the sale of 242.00. The cell positions below rely
    // on this order.
    ASSERT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(grid->item(0, debts::ColTipas)->text(), "Pirkimas");
    // The supplier follows the client as long as the act is not made three-party.
    EXPECT_EQ(child<QLineEdit>(w, "Tiekejas")->text(), "101");

    // A purchase has nothing on the debit side to cover.
    typeIntoCell(grid, 0, debts::ColDengDebetas, QStringLiteral("50"));
    EXPECT_EQ(grid->item(0, debts::ColDengDebetas)->text(), "");

    auto *debit = child<QLineEdit>(w, "DebetoSuma");
    auto *credit = child<QLineEdit>(w, "KreditoSuma");
    debit->setFocus();
    // '+' in the total covers all that is open on the side, here the one sale of 242.00.
    QTest::keyClick(debit, Qt::Key_Plus);
    EXPECT_EQ(debit->text(), "242.00");
    click(child<QPushButton>(w, "Sulyginti"));
    // The credit side has only purchase 7, so its total ends at 150.00.
    EXPECT_EQ(credit->text(), "150.00");
    // A typed total is spread over the side's documents. With one sale the whole 150.00 lands in
    // row 1, and the two sides are now equal, as confirming needs.
    typeInto(debit, QStringLiteral("150"));
    EXPECT_EQ(debit->text(), "150.00");
    EXPECT_EQ(grid->item(1, debts::ColDengDebetas)->text(), "150.00");
    EXPECT_TRUE(toolbar->action(core::ActionGerai)->isEnabled());

    click(child<QCheckBox>(w, "Patvirtinti"));
    // Ticking the box already locks the sums, before anything is stored; posting waits for
    // "Gerai".
    EXPECT_TRUE(debit->isReadOnly());
    toolbar->action(core::ActionGerai)->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(w->model().mode(), debts::ActMode::Confirmed);
    EXPECT_EQ(value("Suder1.db", {1}, "TPoz").toString(), "T");
    // The covered amount is added to both invoices as paid: 242.00 - 150.00 = 92.00 of the sale
    // stays open, while the purchase is settled in full.
    EXPECT_DOUBLE_EQ(value("pard1.db", {2}, "ASuma").toDouble(), 150.0);
    EXPECT_DOUBLE_EQ(value("pirknyg1.db", {7}, "ASuma").toDouble(), 150.0);
    // A confirmed act can be neither removed nor saved again.
    EXPECT_FALSE(toolbar->action(core::ActionPasalinti)->isEnabled());
    EXPECT_FALSE(toolbar->action(core::ActionGerai)->isEnabled());
    EXPECT_EQ(child<QTableWidget>(w, "Accounts")->rowCount(), 4);
}

// A party the clients do not hold, typed over the act's client (or a
// three-party act's supplier): leaving the edit (by Tab, by the mouse, or by
// "Gerai" from it) says so, "Gerai" refuses the save with the same message,
// the focus in the edit, nothing stored; the party typed again, the act is
// stored with it.
TEST_F(SettlementActWindowTest, AnUnknownPartyIsRefusedByTheSaveWithTheFocusInItsEdit) {
    client(102, "UAB Tiekėjas", 2);
    // The fixture's documents with their paid amounts as the recalculation keeps them.
    for (const char *side : {closing::kSalesSide, closing::kPurchaseSide})
        closing::RecalculateClientDebts(QString::fromLatin1(side), {dataFolder(), workFolder(), QString()});
    enum Leave { ByTab, ByMouse, NotLeft };
    const struct {
        const char *name, *edit;
        bool threeParty;
        Leave leave;
        const char *field, *kept;  // the stored party's field and code once mended
    } cases[] = {
        {"the client, left by Tab", "Klientas", false, ByTab, "KlientoKodas", "101"},
        {"the client, left by the mouse", "Klientas", false, ByMouse, "KlientoKodas", "101"},
        {"the client, Gerai from it", "Klientas", false, NotLeft, "KlientoKodas", "101"},
        {"the supplier of a three-party act", "Tiekejas", true, ByTab, "TiekejoKodas", "102"},
    };
    const QString message = QStringLiteral("Kodo 999 nėra žodynuose!");
    // Counts the acts stored so far. As the acts are numbered from 1, it is also the number of the
    // one saved last.
    int saved = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The texts are counted from zero in every case; the checks below compare the whole list.
        prompter.asked.clear();
        TPoFSuder *w = openNew();
        ASSERT_NE(w, nullptr);
        auto *clientEdit = child<QLineEdit>(w, "Klientas");
        typeInto(clientEdit, QStringLiteral("101"));
        ASSERT_EQ(child<QTableWidget>(w, "Documents")->rowCount(), 2);
        if (c.threeParty) {
            // Made three-party first, so that the supplier may differ from the client: 101 stays
            // the client and 102 becomes the supplier.
            click(child<QCheckBox>(w, "Trisalis"));
            typeInto(child<QLineEdit>(w, "Tiekejas"), QStringLiteral("102"));
        }
        auto *edit = child<QLineEdit>(w, c.edit);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("999"));
        if (c.leave == ByTab)
            QTest::keyClick(edit, Qt::Key_Tab);
        else if (c.leave == ByMouse)
            QTest::mouseClick(child<QLineEdit>(w, "AktoNumeris"), Qt::LeftButton);
        QCoreApplication::processEvents();
        // By Tab or by the mouse the message has come once already. With the focus still in the
        // edit nothing has been said yet.
        const int told = c.leave == NotLeft ? 0 : 1;
        EXPECT_EQ(prompter.texts(), QStringList(told, message));
        toolbar->action(core::ActionGerai)->trigger();
        QCoreApplication::processEvents();
        // From the edit, "Gerai" leaves it first.
        EXPECT_EQ(prompter.texts(), QStringList(2, message));
        EXPECT_EQ(QApplication::focusWidget(), edit);
        EXPECT_EQ(edit->text(), "999");
        // The refused save must add no row, so the count still equals the acts of the earlier
        // cases.
        EXPECT_EQ(testsupport::RowCount(dataFolder(), QStringLiteral("Suder1.db")), saved);
        EXPECT_TRUE(toolbar->action(core::ActionGerai)->isEnabled());

        // Typing the code again replaces 999, which stayed in the edit. The act then saves without
        // a further message, so the number of texts remains two.
        typeInto(edit, QString::fromLatin1(c.kept));
        toolbar->action(core::ActionGerai)->trigger();
        QCoreApplication::processEvents();
        EXPECT_EQ(prompter.texts().size(), 2) << prompter.texts().join('|').toStdString();
        ++saved;
        EXPECT_EQ(value("Suder1.db", {saved}, c.field).toString(), QString::fromLatin1(c.kept));
        w->recordCancel();
        // A window deleted later is not removed by processEvents alone, so the pending deletion is
        // carried out here. The next case then starts without the old act.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Recalculating the debts after four saved but unconfirmed acts must give the amounts already
    // stored.
    testsupport::ExpectRecalculationsChangeNothing(dataFolder(), workFolder());
}

// 0 typed as the client is none, as nothing typed is: left without a word,
// no documents listed.
TEST_F(SettlementActWindowTest, ZeroAsTheClientIsNone) {
    TPoFSuder *w = openNew();
    ASSERT_NE(w, nullptr);
    prompter.asked.clear();
    for (const char *none : {"0", "00"}) {
        typeInto(child<QLineEdit>(w, "Klientas"), QString::fromLatin1(none));
        // Unlike 999 in the test above, zero must not be looked up among the clients, however many
        // digits it is typed with.
        EXPECT_EQ(prompter.texts(), QStringList()) << none;
        EXPECT_EQ(child<QTableWidget>(w, "Documents")->rowCount(), 0) << none;
    }
    w->recordCancel();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(SettlementActWindowTest, UnequalSumsAreRefusedAndTheBoxCleared) {
    // Stands for another window that opens the act with the client already chosen, so nothing is
    // typed into the client edit.
    debts::SettlementActRequest handOver;
    handOver.client = 101;
    TPoFSuder *w = openNew(std::make_shared<const debts::SettlementActRequest>(handOver));
    ASSERT_NE(w, nullptr);
    auto *grid = child<QTableWidget>(w, "Documents");
    ASSERT_EQ(grid->rowCount(), 2);  // the purchase invoice's supplier, collected at once
    grid->setFocus();
    grid->setCurrentCell(1, debts::ColDengDebetas);
    // In a cell '+' covers the whole document of that row, where in the total it covers the side.
    QTest::keyClick(grid, Qt::Key_Plus);  // the whole invoice
    EXPECT_EQ(grid->item(1, debts::ColDengDebetas)->text(), "242.00");
    // Leaves 242.00 on the debit side against 100.00 on the credit side, a pair that must not be
    // confirmed.
    typeIntoCell(grid, 0, debts::ColDengKreditas, QStringLiteral("100"));
    EXPECT_EQ(child<QLineEdit>(w, "KreditoSuma")->text(), "100.00");
    auto *box = child<QCheckBox>(w, "Patvirtinti");
    click(box);
    toolbar->action(core::ActionGerai)->trigger();
    QCoreApplication::processEvents();
    EXPECT_TRUE(prompter.texts().contains(QString::fromUtf8(debts::kUnequalCoveredSums))) << prompter.texts().join('|').toStdString();
    // The refusal also undoes the lock that came with the box, so the sums can be corrected in the
    // same window.
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(child<QLineEdit>(w, "DebetoSuma")->isReadOnly());
    // The act is checked before it is stored, so not even an unconfirmed row is left behind by the
    // refusal.
    EXPECT_EQ(value("Suder1.db", {1}, "TPoz").toString(), "<missing>");
    EXPECT_TRUE(toolbar->action(core::ActionGerai)->isEnabled());
    // Saved without the box: the act keeps the covered documents only.
    toolbar->action(core::ActionGerai)->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(value("Suder1.db", {1}, "TPoz").toString(), "");
    // An act saved without confirmation posts nothing: the sale still counts 0 as paid, although
    // 242.00 is covered in the act.
    EXPECT_DOUBLE_EQ(value("pard1.db", {2}, "ASuma").toDouble(), 0);
}

TEST_F(SettlementActWindowTest, ARateTypedOnTheRatesPageValuesTheCoveredCurrency) {
    add("valiuta.db", {{"Kodas", 1}, {"Pavadinimas", "Doleris"}, {"Zenklas", "USD"}});
    // 200.00 in the currency at the rate 0.25 makes the 50.00 of the invoice.
    sale(5, "2025.01.05", 50.00, "2410", 101, {{"VKodas", 1}, {"Vkursas", 0.25}, {"Vsuma", 200.0}});
    TPoFSuder *w = openNew();
    ASSERT_NE(w, nullptr);
    // The date is typed first because the rate used is that of the act date. The rate stored with
    // the invoice does not stand in for it.
    typeInto(child<QLineEdit>(w, "Data"), QStringLiteral("2025.03.10"));
    typeInto(child<QLineEdit>(w, "Klientas"), QStringLiteral("101"));
    auto *grid = child<QTableWidget>(w, "Documents");
    ASSERT_EQ(grid->rowCount(), 3);
    // Purchase 7, then sale 5 (the currency one, dated first) and sale 2.
    EXPECT_EQ(grid->item(1, debts::ColNumeris)->text(), "5");
    typeIntoCell(grid, 1, debts::ColDengDebetas, QStringLiteral("50"));
    EXPECT_EQ(grid->item(1, debts::ColDengValiuta)->text(), "");  // no rate of the act date yet
    child<QTabWidget>(w, "Pages")->setCurrentIndex(3);
    auto *rates = child<QTableWidget>(w, "Rates");
    ASSERT_EQ(rates->rowCount(), 1);  // the row for a new rate
    typeIntoCell(rates, 0, 0, QStringLiteral("1"));
    // The rate typed is 4 units of the currency for one of the accounts, which column 4 shows the
    // other way round: 1 / 4 = 0.25.
    typeIntoCell(rates, 0, 3, QStringLiteral("4"));
    QCoreApplication::processEvents();
    // The amount typed earlier is valued again as soon as the rate is known: 50.00 / 0.25 =
    // 200.00.
    EXPECT_EQ(grid->item(1, debts::ColDengValiuta)->text(), "200.00");
    // A filled row is followed by a new empty one, so there is still a place for the next rate.
    ASSERT_EQ(rates->rowCount(), 2);
    EXPECT_EQ(rates->item(0, 2)->text(), "USD");
    EXPECT_EQ(rates->item(0, 4)->text(), "0.250000000000");
}

TEST_F(SettlementActWindowTest, PasalintiRemovesASavedActAndTheLastOneClosesTheWindow) {
    TPoFSuder *w = openNew();
    ASSERT_NE(w, nullptr);
    // Turns null when the window is deleted, so the check at the end does not touch a window that
    // may be gone.
    QPointer<TPoFSuder> alive(w);
    typeInto(child<QLineEdit>(w, "Klientas"), QStringLiteral("101"));
    // An uneven act is enough here, as equal sums are only needed for confirming.
    typeIntoCell(child<QTableWidget>(w, "Documents"), 1, debts::ColDengDebetas, QStringLiteral("10"));
    toolbar->action(core::ActionGerai)->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(value("Suder1.db", {1}, "TPoz").toString(), "");
    ASSERT_TRUE(toolbar->action(core::ActionPasalinti)->isEnabled());
    // The answer to the question about removing. It has to be there before the action asks.
    prompter.answers.push_back(core::Answer::Yes);
    toolbar->action(core::ActionPasalinti)->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(value("Suder1.db", {1}, "TPoz").toString(), "<missing>");
    // The window may be deleted or only hidden by now; both count as closed.
    EXPECT_TRUE(alive.isNull() || !alive->isVisible());
}

TEST_F(SettlementActWindowTest, PickListsContactsTypedDatesAndTheContractSetting) {
    // The client's contact person has to be stored before the act is opened and the client typed
    // in.
    setField("Pirktiek.db", {101}, "Kontakt", QStringLiteral("Jonas Jonaitis"));
    add("asmenys.db", {{"Kodas", 1}, {"Pava", "Petraitis Petras"}});
    TPoFSuder *w = openNew();
    ASSERT_NE(w, nullptr);
    // Without SUTARTYS/PARDAVIME the contract edit is not shown.
    EXPECT_FALSE(child<QLineEdit>(w, "Sutartis")->isVisibleTo(w));

    auto *client = child<QLineEdit>(w, "Klientas");
    client->setFocus();
    QTest::keyClick(client, Qt::Key_Asterisk);
    EXPECT_TRUE(core::pickListWindow().isVisible());
    EXPECT_EQ(core::pickListWindow().kind(), 10);
    // The list must know the edit it was called from, since the chosen code is written there.
    EXPECT_EQ(core::pickListWindow().target(), client);
    core::pickListWindow().chooseCurrent();
    QCoreApplication::processEvents();
    EXPECT_EQ(client->text(), "101");
    typeInto(client, QStringLiteral("101"));
    EXPECT_EQ(child<QLineEdit>(w, "KlientoAsmuo")->text(), "Jonas Jonaitis");
    // The client is also the supplier of the new act, so the same contact serves both sides.
    EXPECT_EQ(child<QLineEdit>(w, "TiekejoAsmuo")->text(), "Jonas Jonaitis");

    // The person edits take the employee's name.
    auto *person = child<QLineEdit>(w, "Asmuo");
    person->setFocus();
    QTest::keyClick(person, Qt::Key_Plus);
    EXPECT_EQ(core::pickListWindow().kind(), 1);
    core::pickListWindow().chooseCurrent();
    QCoreApplication::processEvents();
    EXPECT_EQ(person->text(), "Petraitis Petras");
    // The pick list took the activation, and the keys below need the main window to be active
    // again.
    host->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));

    // Part-typed dates are completed; the operation date follows the act date.
    typeInto(child<QLineEdit>(w, "Data"), QStringLiteral("250305"));
    EXPECT_EQ(child<QLineEdit>(w, "Data")->text(), "2025.03.05");
    // Only the act date was typed; the operation date took it over. Typed on its own afterwards,
    // it keeps its own value, 2025.03.10.
    EXPECT_EQ(child<QLineEdit>(w, "OperData")->text(), "2025.03.05");
    typeInto(child<QLineEdit>(w, "OperData"), QStringLiteral("250310"));
    EXPECT_EQ(child<QLineEdit>(w, "OperData")->text(), "2025.03.10");
    // The box is ticked before the date of the debts is typed, as that date belongs to the debt
    // reconciliation.
    click(child<QCheckBox>(w, "SkoluSuderinimas"));
    typeInto(child<QLineEdit>(w, "SkoluData"), QStringLiteral("250301"));
    EXPECT_EQ(child<QLineEdit>(w, "SkoluData")->text(), "2025.03.01");
    EXPECT_EQ(w->model().header.SkoluData, "2025.03.01");

    ini::IniFile(pdbPath()).writeBool(QStringLiteral("SUTARTYS"), QStringLiteral("PARDAVIME"), true);
    // Closing a changed act asks about saving. "Ne" drops the changes, so the window can close.
    prompter.answers = {core::Answer::No};
    QPointer<TPoFSuder> closing(w);
    w->parentWidget()->close();
    // Waits until the window is really deleted, so that the next act is a new window and reads the
    // changed setting.
    QTRY_VERIFY(closing.isNull());
    TPoFSuder *shown = openNew();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(child<QLineEdit>(shown, "Sutartis")->isVisibleTo(shown));
}

TEST_F(SettlementActWindowTest, MoveButtonsWalkTheActsAndPrintingTakesTheCopies) {
    // The rows go straight into the table, with 2025.03.01 to 2025.03.03 as dates and A1 to A3 as
    // act numbers, so each act can be told from the others.
    for (int n : {1, 2, 3})
        add("Suder1.db", {{"Numeris", n}, {"Data", "2025.03.0" + QString::number(n)},
                          {"OperData", "2025.03.0" + QString::number(n)}, {"KlientoKodas", 101},
                          {"TiekejoKodas", 101}, {"AktoNumeris", "A" + QString::number(n)}});
    TPoFSuder *w = openLast();
    ASSERT_NE(w, nullptr);
    auto *number = child<QLineEdit>(w, "Numeris");
    EXPECT_EQ(number->text(), "3");
    // Returns the number shown after the move, so each check reads as button and act.
    const auto press = [&](const char *button) {
        QTest::mouseClick(child<QPushButton>(w, button), Qt::LeftButton);
        QCoreApplication::processEvents();
        return number->text();
    };
    EXPECT_EQ(press("sbFirst"), "1");
    EXPECT_EQ(child<QLineEdit>(w, "AktoNumeris")->text(), "A1");
    // At either end the button stays where it is and does not wrap round; "sbNext" on act 3
    // behaves the same way.
    EXPECT_EQ(press("sbPrior"), "1");
    EXPECT_EQ(press("sbNext"), "2");
    EXPECT_EQ(press("sbLast"), "3");
    EXPECT_EQ(press("sbNext"), "3");
    EXPECT_EQ(press("sbPrior"), "2");

    // A changed act is offered for saving first; "Atšaukti" stays, "Ne" moves on.
    typeInto(child<QLineEdit>(w, "AktoNumeris"), QStringLiteral("B2"));
    prompter.answers = {core::Answer::Cancel};
    EXPECT_EQ(press("sbFirst"), "2");
    // A single text also proves that the moves between unchanged acts above asked nothing.
    EXPECT_EQ(prompter.texts().size(), 1);
    prompter.answers = {core::Answer::No};
    EXPECT_EQ(press("sbFirst"), "1");
    // "Ne" leaves the stored act untouched, so B2 is gone and A2 remains.
    EXPECT_EQ(value("Suder1.db", {2}, "AktoNumeris").toString(), "A2");

    // "Egzemp. sk." goes to the form list as the number of copies.
    int copies = 0;
    printforms::PrintingWindows fake;
    // Takes the place of the form list window, so that no window opens and the number of copies
    // can be read.
    fake.showFormList = [&](int type, int n, const printforms::PrintSource *) {
        EXPECT_EQ(type, 5);  // the settlement act
        copies = n;
    };
    printforms::SetPrintingWindows(fake);
    auto *spin = child<QSpinBox>(w, "EgzempSk");
    EXPECT_EQ(spin->value(), 1);
    spin->setFocus();
    // Two steps up from the default 1 give 3, the number expected from the fake.
    QTest::keyClick(spin, Qt::Key_Up);
    QTest::keyClick(spin, Qt::Key_Up);
    toolbar->action(core::ActionSpausdinti)->trigger();
    QCoreApplication::processEvents();
    // The fake refers to the local copies, so it is taken out before the test ends.
    printforms::SetPrintingWindows({});
    EXPECT_EQ(copies, 3);
}

TEST_F(SettlementActWindowTest, FiltrasShowsTheRowsOfTheFilterAndARightClickAllAgain) {
    sale(3, "2025.02.20", 80.00, "2410", 101, {{"Vsuma", 80.00}});
    TPoFSuder *w = openNew();
    ASSERT_NE(w, nullptr);
    typeInto(child<QLineEdit>(w, "Klientas"), QStringLiteral("101"));
    auto *grid = child<QTableWidget>(w, "Documents");
    ASSERT_EQ(grid->rowCount(), 3);  // purchase T7, sales 2 and 3
    // A covered amount typed before filtering counts in the filter.
    typeIntoCell(grid, 2, debts::ColDengDebetas, QStringLiteral("30"));
    // The filter hides rows and does not remove them, so the row numbers stay valid and only
    // hidden ones are left out here.
    const auto visible = [grid] {
        QStringList numbers;
        for (int r = 0; r < grid->rowCount(); ++r)
            if (!grid->isRowHidden(r)) numbers << grid->item(r, debts::ColNumeris)->text();
        return numbers;
    };
    auto *button = child<core::TFilterButton>(w, "sbFilter");
    QTest::mouseClick(button, Qt::LeftButton);
    core::TfFilterForm *form = button->FilterForm();
    ASSERT_TRUE(form);
    core::TFilterRow *row = form->filterBox()->rows().value(0);
    ASSERT_TRUE(row);
    row->fieldList()->setCurrentIndex(row->fieldList()->findText(QStringLiteral("Deng debetas")));
    // With 0 as the value the condition reads "Deng debetas" greater than 0. Empty cells, as for
    // the purchase and sale 2, do not meet it.
    row->conditionList()->setCurrentIndex(2);  // "Daugiau"
    QTest::keyClicks(row->valueEdit(), "0");
    form->SBFilterClick();
    QCoreApplication::processEvents();
    EXPECT_EQ(visible(), QStringList{"3"});
    // The pressed button is the sign that a filter is on, so it has to go up again when the right
    // click shows all rows.
    EXPECT_TRUE(button->isChecked());
    QTest::mouseClick(button, Qt::RightButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(visible(), (QStringList{"T7", "2", "3"}));
    EXPECT_FALSE(button->isChecked());
}

}  // namespace
