/*
 * Checks the pick windows: which keys and calls open them, which rows they list, and what a choice
 * writes into the widget it was opened for. The fixture points the session at a fresh company
 * database; a test adds rows, opens a picker with a target and chooses with Enter. The windows,
 * the two pick states and the session are global, so the fixture clears them around the tests. A
 * filter value goes into the pick state before the opening that uses it. Messages land in a
 * scripted prompter, where tests read them.
 */
#include "fake_data_grid.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/widgets/dictionary_kinds.h"
#include "core/widgets/pick_list.h"
#include "core/widgets/pickers.h"
#include "core/widgets/sort_grid.h"
#include "platform/db/engine.h"
#include "platform/db/folder.h"
#include "platform/db/table.h"
#include "platform/ini/ini_file.h"
#include "support/company_fixture.h"
#include "support/query_plan_check.h"

#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

#include <gmock/gmock.h>

namespace {

using core::pickState;
using core::specialPickState;

using pickers_test::FakeDataGrid;

// Gives a test empty pick states, a session on its own database and recorded messages. What it
// sets up globally must be undone in TearDown(), or it would leak into the next test of the same
// process.
class PickersTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        core::resetPickState();
        core::resetSpecialPickState();
        core::session().dataFolder = dataFolder();
        core::session().pdbPath = pdbPath();
        scoped_ = std::make_unique<core::ScopedPrompter>(&prompter_);
    }
    // The order matters: the windows go first, while the prompter, session and database they work
    // with still exist. The engine is shut down next to last, before the base fixture takes its
    // turn.
    void TearDown() override {
        core::destroyPickListWindow();
        core::destroyPickerWindows();
        scoped_.reset();
        core::resetPickState();
        core::resetSpecialPickState();
        core::resetSession();
        db::shutdown();
        CompanyFixture::TearDown();
    }

    // Opens, posts and closes the table for a single row, so a picker opened afterwards finds
    // finished records and no table left open. Fields not named keep what insert() gives them.
    // QVariantMap hands the values over sorted by field name, not as written in the call.
    void addRow(const QString &table, const QVariantMap &values) {
        db::Table t(dataFolder(), table);
        t.open();
        t.insert();
        for (auto it = values.begin(); it != values.end(); ++it) t.field(it.key()).setValue(it.value());
        t.post();
        t.close();
    }

    // Chooses a row of the pick list with Enter.
    static void chooseRow(QTableView *grid, int row) {
        // A failed ASSERT leaves just this helper, not the calling test, which then runs on
        // without a choice made.
        ASSERT_LT(row, grid->model()->rowCount());
        // Enter takes the current row, so setting the current index is enough to choose.
        grid->setCurrentIndex(grid->model()->index(row, 0));
        QTest::keyClick(grid, Qt::Key_Return);
    }

    // In code order row 1 is 12 Antras; by name Antras would be row 0. Tests that choose row 1
    // therefore rely on the list opening in code order.
    void addObjects() {
        addRow("objekt.db", {{"Kodas", 11}, {"Pavadinimas", "Pirmas"}});
        addRow("objekt.db", {{"Kodas", 12}, {"Pavadinimas", "Antras"}});
    }

    core::ScriptedPrompter prompter_;
    // Holds a pointer to prompter_, so it is declared after it and reset in TearDown() while
    // prompter_ still exists.
    std::unique_ptr<core::ScopedPrompter> scoped_;
};

TEST_F(PickersTest, ChoiceIsWrittenBackIntoEveryKindOfTarget) {
    addObjects();
    QLineEdit edit, nameEdit;
    // Tag 2 asks for the name instead of the code, so the same choice gives Antras here and 12 in
    // the other edit.
    nameEdit.setProperty("tag", 2);
    QLabel label;
    QTableWidget cells(2, 2);
    // The choice goes into the current cell, so one must be set. That cell has no item yet, and
    // the picker has to create it.
    cells.setCurrentCell(1, 1);
    FakeDataGrid grid;
    struct Case {
        QWidget *target;
        std::function<QString()> read;
        QString expected;
    };
    const Case cases[] = {
        {&edit, [&] { return edit.text(); }, "12"},
        {&nameEdit, [&] { return nameEdit.text(); }, "Antras"},
        {&label, [&] { return label.text(); }, "12"},
        {&cells, [&] { return cells.item(1, 1) ? cells.item(1, 1)->text() : QString(); }, "12"},
        {&grid, [&] { return grid.fields.value("Kodas"); }, "12"},
    };
    // The same window serves the targets in turn, so each opening must replace the target of the
    // one before.
    for (const Case &c : cases) {
        core::OpenPicker(23, c.target);
        auto &w = core::pickListWindow();
        ASSERT_TRUE(w.isVisible());
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Pasirinkti objektą"));
        chooseRow(w.grid(), 1);
        EXPECT_EQ(c.read(), c.expected);
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(pickState().PickedCode, "12");
        EXPECT_EQ(pickState().PickedName, "Antras");
    }
    // QLineEdit::setText() clears the modified flag, so the picker has to mark the edit as changed
    // itself.
    EXPECT_TRUE(edit.isModified());
    // One choice puts the grid's record into edit mode once and leaves the column once.
    EXPECT_EQ(grid.edits, 1);
    EXPECT_EQ(grid.exits, 1);
}

TEST_F(PickersTest, PlusAndStarOpenTheListMinusPassesReadOnlySwallowsOnly) {
    addObjects();
    QLineEdit edit, readOnly;
    readOnly.setReadOnly(true);
    // A swallowed key makes the function return true and set the key to QChar(0). The read-only
    // case shows that swallowing and opening are separate: '+' is taken, but no list appears.
    struct Case {
        QChar key;
        QWidget *target;
        bool swallowed;
        bool opens;
    };
    const Case cases[] = {{'+', &edit, true, true},
                          {'*', &edit, true, true},
                          {'-', &edit, false, false},
                          {'a', &edit, false, false},
                          {'+', &readOnly, true, false}};
    for (const Case &c : cases) {
        // Removes the window of the previous case, whose visibility would otherwise be mistaken
        // for this one's.
        core::destroyPickListWindow();
        edit.setText("x");
        // The function changes the key through its reference, so a copy is passed and the table of
        // cases stays as it is.
        QChar key = c.key;
        EXPECT_EQ(core::PickOnKey(23, c.target, key), c.swallowed) << c.key.toLatin1();
        EXPECT_EQ(key == QChar(0), c.swallowed);
        EXPECT_EQ(core::pickListWindow().isVisible(), c.opens) << c.key.toLatin1();
        EXPECT_EQ(edit.text(), "x");  // the key does not empty the target
    }
    // '-' is the stock picker's key but not the goods-text picker's (the
    // windows are stock's: tests/stock/ui).
    QChar minus = '-';
    EXPECT_TRUE(core::PickStockBalanceOnKey(&edit, QString(), minus));
    EXPECT_EQ(minus, QChar(0));
    minus = '-';
    EXPECT_FALSE(core::PickGoodsTextOnKey(&edit, 5, minus));
    EXPECT_EQ(minus, QChar('-'));
    prompter_.asked.clear();
    // ShowPickList empties the target first; a read-only one is left alone.
    core::ShowPickList(23, &edit);
    EXPECT_EQ(edit.text(), "");
    readOnly.setText("keep");
    core::ShowPickList(23, &readOnly);
    EXPECT_EQ(readOnly.text(), "keep");
}

TEST_F(PickersTest, TagOneInsertsAtTheCaretAndKind26GivesPositionWithName) {
    addRow("asmenys.db", {{"Kodas", 7}, {"Pava", "Jonaitis"}, {"Pareig", "Vadybininkas"}});
    // Tag 1 inserts instead of replacing: code 7 at caret position 2 turns ABCD into AB7CD. The
    // caret then stands at the end, 5, not right after the inserted digit at 3.
    QLineEdit edit("ABCD");
    edit.setProperty("tag", 1);
    edit.setCursorPosition(2);
    core::OpenPicker(1, &edit);
    chooseRow(core::pickListWindow().grid(), 0);
    EXPECT_EQ(edit.text(), "AB7CD");
    EXPECT_EQ(edit.cursorPosition(), 5);

    // Without a target the choice is still kept in the pick state. Two spaces separate position
    // and name.
    core::OpenPicker(26, nullptr);
    chooseRow(core::pickListWindow().grid(), 0);
    EXPECT_EQ(pickState().PickedName, "Vadybininkas  Jonaitis");
}

TEST_F(PickersTest, SortColumnIsRememberedInThePdb) {
    addRow("asmenys.db", {{"Kodas", 1}, {"Pava", "Zigmas"}});
    addRow("asmenys.db", {{"Kodas", 2}, {"Pava", "Antanas"}});
    // Stored beforehand, so column 0 on opening is known to come from the file and not from a
    // default.
    ini::IniFile(pdbPath()).writeInteger("Pasirinkimas", "E1", 0);
    QLineEdit edit;
    core::OpenPicker(1, &edit);
    auto &w = core::pickListWindow();
    EXPECT_EQ(w.sortColumn(), 0);
    EXPECT_EQ(w.model()->text(0, "Kodas"), "1");
    // By name Antanas comes before Zigmas, so code 2 moves to row 0 and the Enter below picks it.
    w.sortByColumn(1);  // by name
    EXPECT_EQ(w.model()->text(0, "Kodas"), "2");
    chooseRow(w.grid(), 0);
    EXPECT_EQ(edit.text(), "2");
    // Destroyed before the file is read, so the column is there whether it is written on closing
    // or on destruction.
    core::destroyPickListWindow();
    ini::IniFile f(pdbPath());
    EXPECT_EQ(f.readInteger("Pasirinkimas", "E1", -1), 1);
    // The column also lands under E55, a key this test did not write.
    EXPECT_EQ(f.readInteger("Pasirinkimas", "E55", -1), 1);
}

TEST_F(PickersTest, ColumnsFollowTheKindAndFiltersBindTheirValues) {
    addRow("Pirktiek.db", {{"Tpkodas", 5}, {"TPav", "UAB Klientas"}});
    addRow("tiekpadal.db", {{"TpKodas", 5}, {"PadalKodas", 71}, {"Pavadinimas", "Filialas"}});
    addRow("tiekpadal.db", {{"TpKodas", 6}, {"PadalKodas", 72}, {"Pavadinimas", "Kitas"}});
    // Kinds 42 and 13 are opened one after the other to show that the columns are laid out anew
    // for the kind: four, then three.
    core::OpenPicker(42, nullptr);
    EXPECT_EQ(core::pickListWindow().model()->columnCount(), 4);
    core::OpenPicker(13, nullptr);
    auto &w = core::pickListWindow();
    ASSERT_EQ(w.model()->columnCount(), 3);
    EXPECT_EQ(w.model()->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), "Bsask");

    struct Case {
        QString filter;
        int rows;
    };
    // Filter 5 finds the one department of client 5. An empty filter gives no rows rather than all
    // of them, and the text with a quote is compared as one value, which matches nothing.
    for (const Case &c : {Case{"5", 1}, Case{"", 0}, Case{"5' OR 1=1 --", 0}}) {
        pickState().PickFilterValue = c.filter;
        core::OpenPicker(30, nullptr);
        EXPECT_EQ(core::pickListWindow().model()->rowCount(), c.rows) << c.filter.toStdString();
    }
    // Set again because the loop left the last case's text in the shared state.
    pickState().PickFilterValue = "5";
    core::OpenPicker(30, nullptr);
    chooseRow(core::pickListWindow().grid(), 0);
    EXPECT_EQ(pickState().PickedCode, "71");
}

// The shipped structure gives every field a picker names under that very name
// (no fallback to a leading part or to the first field), and an index for
// every order a list can be sorted in.
TEST_F(PickersTest, ShippedTablesHoldEveryPickerFieldAndOrder) {
    // An index serves an order when its leading fields are the same, ignoring case: order Kodas is
    // met by an index on Kodas and Pava, but not by one on Pava and Kodas. An index with fewer
    // fields than the order fails, as the shorter list cannot be equal.
    auto hasIndex = [](const db::TableDef &def, const QString &order) {
        const QStringList want = order.toLower().split(QLatin1Char(';'));
        for (const db::IndexDef &ix : def.indexes) {
            QStringList have;
            for (const QString &f : ix.fields) have << f.toLower();
            if (have.mid(0, want.size()) == want) return true;
        }
        return false;
    };
    struct Use {
        QString table;
        QStringList fields, orders;
    };
    QList<Use> uses;
    // Dictionary kinds count from 1 up to and including the total, caption kinds below from 0.
    // Both lookups are used without a null check, so the numbering must have no gaps.
    for (int k = 1; k <= core::kDictionaryKindCount; ++k) {
        const core::DictionaryKind *d = core::dictionaryKind(k);
        Use u{d->table, {d->keyField, d->nameField}, {d->codeOrder}};
        // An empty order would split into one empty name that no index has. An optional name order
        // is therefore added only when filled, while codeOrder is required of every kind.
        if (!d->nameOrder.isEmpty()) u.orders << d->nameOrder;
        if (!d->filterField.isEmpty()) u.fields << d->filterField;
        uses << u;
    }
    for (int k = 0; k < core::kCaptionKindCount; ++k) {
        const core::CaptionKind *c = core::captionKind(k);
        // Caption kinds are checked for their fields alone, so their list of orders stays empty.
        Use u{c->table, {c->keyField, c->nameField}, {}};
        if (!c->filterField.isEmpty()) u.fields << c->filterField;
        uses << u;
    }
    // Fields and orders used besides those in the two kind tables; a picker that takes up another
    // field needs an entry here.
    uses << Use{"asmenys.db", {"Pareig"}, {}} << Use{"pirktiek.db", {"Ikodas", "SaskNr1", "BoAdr"}, {"Ikodas", "SaskNr1"}}
         << Use{"prekes.db", {"Artikulas", "Paieska"}, {"Artikulas", "Paieska"}};
    for (const Use &u : uses) {
        const db::TableDef def = db::Folder::tableDef(dataFolder(), u.table);
        for (const QString &f : u.fields)
            EXPECT_GE(def.fieldIndex(f), 0) << u.table.toStdString() << " " << f.toStdString();
        for (const QString &o : u.orders)
            EXPECT_TRUE(hasIndex(def, o)) << u.table.toStdString() << " " << o.toStdString();
    }
}

TEST_F(PickersTest, MissingDictionaryTableIsReported) {
    // The name in the message is the table's own, so it must match the one dropped here. The
    // window is still there afterwards, with no rows.
    db::Folder::dropTable(dataFolder(), "NurasPriez.db");
    core::OpenPicker(46, nullptr);
    EXPECT_EQ(prompter_.texts(), QStringList{"Nerastas žodyno failas NurasPriez.db"});
    EXPECT_EQ(core::pickListWindow().model()->rowCount(), 0);
}

TEST_F(PickersTest, ShowCodeWithNameBindsTheTypedCode) {
    addRow("asmenys.db", {{"Kodas", 1}, {"Pava", "Jonaitis"}});
    // A code containing a quote must be found like any other, which the A'1 case below relies on.
    addRow("SASK.DB", {{"BSASK", "A'1"}, {"SAPAV", "Su kabute"}});
    addRow("SASK.DB", {{"BSASK", "2410"}, {"SAPAV", "Pirkėjai"}});
    addRow("tiekpadal.db", {{"TpKodas", 5}, {"PadalKodas", 71}, {"Pavadinimas", "Filialas"}});
    struct Case {
        int kind;
        QString code;
        QString filter;
        QString caption;
    };
    // A code that is found becomes the code, a space and the name; one that is not found is shown
    // unchanged. Lists and ranges such as 1,3 and 1-3 count as not found. Kind 12 also needs the
    // client: code 71 has a name under filter 5, but not under 6.
    const Case cases[] = {
        {0, "1", "", "1 Jonaitis"},
        {0, "1,3", "", "1,3"},
        {0, "1-3", "", "1-3"},
        {0, "1 OR 1=1", "", "1 OR 1=1"},
        {10, "A'1", "", "A'1 Su kabute"},
        {10, "x' OR '1'='1", "", "x' OR '1'='1"},
        {10, "2410\" OR \"1\"=\"1", "", "2410\" OR \"1\"=\"1"},
        {12, "71", "5", "71 Filialas"},
        {12, "71", "6", "71"},
        {12, "71", "5 OR 1=1", "71"},
    };
    // The lookups of the loop run between this call and CloseCaptionQuery().
    core::OpenCaptionQuery();
    QLabel label;
    for (const Case &c : cases) {
        // Set in every round, so the client of a kind 12 case does not carry over into another.
        pickState().PickFilterValue = c.filter;
        core::ShowCodeWithName(c.kind, c.code, &label);
        EXPECT_EQ(label.text(), c.caption) << c.code.toStdString();
    }
    core::CloseCaptionQuery();
    // Counts the accounts again: with the odd codes looked up, the table still holds the two rows
    // added above.
    db::Table sask(dataFolder(), "SASK.DB");
    sask.open();
    EXPECT_EQ(sask.recordCount(), 2);
}

TEST_F(PickersTest, DepartmentProjectsComeFromTheMainDepartment) {
    addRow("Padal.db", {{"Kodas", 1}, {"Pava", "Centras"}});
    // PagrPadalinys 1 makes department 1 the main one of department 2.
    addRow("Padal.db", {{"Kodas", 2}, {"Pava", "Filialas"}, {"PagrPadalinys", "1"}});
    addRow("projekt.db", {{"Kodas", 41}, {"Pavadinimas", "Statyba"}});
    addRow("padalprojekt.db", {{"Pkodas", 1}, {"Kodas", 41}});
    // Linked to department 2 itself. The pickers look under main department 1, so this object must
    // not be listed, while project 41 above is.
    addRow("padalobjekt.db", {{"Pkodas", 2}, {"Kodas", 91}});
    FakeDataGrid grid;
    QChar key = '+';
    core::PickDepartmentProjectOnKey(&grid, 2, key);
    auto &w = core::departmentProjectPicker();
    ASSERT_EQ(w.model()->rowCount(), 1);
    EXPECT_EQ(w.model()->text(0, "Pavadinimas"), "Statyba");
    chooseRow(w.grid(), 0);
    EXPECT_EQ(grid.fields.value("Kodas"), "41");
    // Set again because the key is passed by reference and a picker that takes it leaves QChar(0).
    key = '+';
    // Objects use the same window as projects, so w now shows the new, empty list.
    core::PickDepartmentObjectOnKey(&grid, 2, key);
    EXPECT_EQ(w.model()->rowCount(), 0);  // the main department has no objects
}

TEST_F(PickersTest, ClientDepartmentsAndAccounts) {
    addRow("Pirktiek.db", {{"Tpkodas", 5}, {"TPav", "UAB Klientas"}, {"Sasknr1", "LT01"}});
    addRow("tiekpadal.db", {{"TpKodas", 5}, {"PadalKodas", 71}, {"Pavadinimas", "Filialas"}});
    addRow("tiekpadal.db", {{"TpKodas", 6}, {"PadalKodas", 72}, {"Pavadinimas", "Kitas"}});
    // Clients are found through their key; all departments are the list's own rows.
    testsupport::QueryPlanCheck plans(dataFolder(), {"tiekpadal"});
    QLineEdit edit("old");
    // Without a client there is a message and no list, yet the target is emptied all the same.
    core::PickClientDepartment("", &edit);
    EXPECT_EQ(prompter_.texts(), QStringList{"Nepasirinkote kliento."});
    EXPECT_EQ(edit.text(), "");
    core::PickClientDepartment("5", &edit);
    auto &w = core::clientDepartmentPicker();
    ASSERT_EQ(w.model()->rowCount(), 1);
    EXPECT_EQ(w.model()->text(0, "Klientas"), "UAB Klientas");
    chooseRow(w.grid(), 0);
    EXPECT_EQ(edit.text(), "71");

    // Any-client mode lists all departments and hands both codes on.
    QString got;
    // Receives the department first and the client second, so row 1 arrives as 72/6. It writes
    // into got by reference.
    specialPickState().salesInvoiceClientDepartment = [&](const QString &d, const QString &c) { got = d + "/" + c; };
    core::PickClientDepartment("", &edit, true);
    ASSERT_EQ(w.model()->rowCount(), 2);
    chooseRow(w.grid(), 1);
    EXPECT_EQ(got, "72/6");
    // The next opening for one client's departments writes into its own
    // target again, not into the sales invoice.
    got.clear();
    // The callback is still set here, so 71 in the edit and an empty got show that the mode, not
    // the callback's presence, decides where the choice goes.
    edit.setText("old");
    core::PickClientDepartment("5", &edit);
    ASSERT_EQ(w.model()->rowCount(), 1);
    chooseRow(w.grid(), 0);
    EXPECT_EQ(edit.text(), "71");
    EXPECT_EQ(got, "");

    prompter_.asked.clear();
    // The whole text counts as a client code, and no client has it.
    core::PickClientBankAccount("99' OR 1=1", &edit);
    EXPECT_EQ(prompter_.texts(), QStringList{"Tokio kliento nėra žodyne."});
    EXPECT_THAT(plans.violations(), testing::IsEmpty());
    // Makes sure statements were really observed, since an empty list of violations would also
    // come from watching none.
    EXPECT_GE(plans.statements(), 3);
}

// "Koreguoti" hands the client card its target, the row's client and
// correction mode; the bank-account picker gets the target and the client.
TEST_F(PickersTest, PickWindowsOfOtherModulesGetTheTargetAndTheRecordInTheirRequest) {
    addRow("Pirktiek.db", {{"Tpkodas", 5}, {"TPav", "UAB Klientas"}, {"Sasknr1", "LT01"}});
    addRow("tiekpadal.db", {{"TpKodas", 5}, {"PadalKodas", 71}, {"Pavadinimas", "Filialas"}});
    // The factories below record the request and return no window, so what is checked is the
    // request alone. They hold a reference to this vector and are cleared at the end of the test,
    // before it goes.
    std::vector<core::OpenRequest> handed;
    for (const char *cls : {"TTiekejas", "TPoFPasBnk", "TfPasirinkLikut", "TfPasirinkPrTeksta", "TPasGrPrek"}) {
        core::FormRegistry::instance().registerForm(
            QString::fromLatin1(cls), core::FormKind::N,
            [&handed](const core::OpenRequest &r, QMdiArea *) -> QWidget * {
                handed.push_back(r);
                return nullptr;
            });
    }
    QLineEdit edit;
    core::PickClientDepartment("5", &edit);
    auto &w = core::clientDepartmentPicker();
    ASSERT_EQ(w.model()->rowCount(), 1);
    // BKoreguoti works on the selected row, from which the client for the card is taken.
    w.grid()->selectRow(0);
    QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("BKoreguoti")), Qt::LeftButton);
    core::PickClientBankAccount("5", &edit);
    QChar key = '*';
    core::PickStockBalanceOnKey(&edit, QStringLiteral("2"), key);
    key = '+';
    core::PickGoodsTextOnKey(&edit, 7, key);
    // Here '-' opens the goods group picker, although the goods-text picker lets that key pass.
    key = '-';
    core::PickGoodsGroupOnKey(&edit, key);
    ASSERT_EQ(handed.size(), 5u);
    EXPECT_EQ(handed[0].className, QStringLiteral("TTiekejas"));
    EXPECT_EQ(handed[0].CorrectionMode, 1);
    EXPECT_EQ(handed[0].RecordKey.toLongLong(), 5);
    // In the order of the calls above: card, bank accounts, stock balance, goods text, goods
    // group. They are compared as text, so the empty QVariant of the last one stands for a request
    // without a record.
    const QVariant records[] = {QVariant(5), QVariant(5), QVariant(QStringLiteral("2")), QVariant(7), QVariant()};
    for (size_t i = 0; i < handed.size(); ++i) {
        EXPECT_EQ(handed[i].PickTarget.data(), &edit) << i;
        EXPECT_EQ(handed[i].RecordKey.toString(), records[i].toString()) << i;
    }
    EXPECT_TRUE(prompter_.asked.empty());
    core::FormRegistry::instance().clearFactories();
}

TEST_F(PickersTest, LowValueAssetLotsWithoutAHolderListEachHolderAndGiveItToTheLine) {
    addRow("TTKortP.db", {{"KortNr", "K1"}, {"Pavad", "Kėdė"}});
    // Adds a lot with nothing sold from it: PardKie and PardSum are 0 and Suma is quantity times
    // price. MatAts is 3 throughout, so the lots differ by department.
    auto card = [&](const char *nr, double price, int dept, double qty, const char *date) {
        addRow("ttkort.db", {{"KortNr", nr}, {"Kaina", price}, {"Pkodas", dept}, {"MatAts", 3}, {"Data", date},
                             {"Kiekis", qty}, {"PardKie", 0}, {"Suma", qty * price}, {"PardSum", 0}});
    };
    card("K1", 10, 1, 2, "2026.01.01");
    card("K1", 10, 2, 3, "2026.01.01");
    card("K1", 10, 2, 1, "2026.01.01");
    card("K2", 5, 1, 1, "2026.03.01");  // after the date
    FakeDataGrid grid;
    QChar key = '*';
    // The two empty strings leave department and MatAts open, so lots are summed by holder up to
    // the date. Department 1 has 2, department 2 has 3 + 1 = 4, and K2 of March falls out.
    core::PickLowValueAssetOnKey(&grid, "", "", "2026.02.01", "", key);
    auto &w = core::lowValueAssetPicker();
    ASSERT_EQ(w.model()->rowCount(), 2);
    EXPECT_DOUBLE_EQ(w.model()->value(0, "Kiekis").toDouble(), 2.0);
    EXPECT_DOUBLE_EQ(w.model()->value(1, "Kiekis").toDouble(), 4.0);
    EXPECT_EQ(w.model()->text(1, "Pkodas"), "2");
    EXPECT_EQ(w.model()->text(0, "Pavadinimas"), "Kėdė");
    chooseRow(w.grid(), 1);
    // With no holder given, the choice fills the card number and both holder fields of the line.
    EXPECT_EQ(grid.fields.value("Kodas"), "K1");
    EXPECT_EQ(grid.fields.value("Pkodas"), "2");
    EXPECT_EQ(grid.fields.value("MatAts"), "3");
    EXPECT_EQ(grid.exits, 1);
    // With the holder given the line keeps its own.
    FakeDataGrid held;
    key = '+';
    // Department 2 and MatAts 3 are given, which leaves the one row of that holder.
    core::PickLowValueAssetOnKey(&held, "2", "3", "2026.02.01", "", key);
    ASSERT_EQ(w.model()->rowCount(), 1);
    chooseRow(w.grid(), 0);
    EXPECT_EQ(held.fields.value("Kodas"), "K1");
    // Checks that the fields were not written at all; a field written as empty would also count as
    // contained.
    EXPECT_FALSE(held.fields.contains("Pkodas"));
    EXPECT_FALSE(held.fields.contains("MatAts"));
}

TEST_F(PickersTest, DictionaryTableReadsByPages) {
    db::Table t(dataFolder(), "miestai.db");
    t.open();
    // Codes run from 1000 to 1249, so row 249 must show 1249.
    for (int i = 0; i < 250; ++i) t.appendRecord({1000 + i, "Miestas"});
    t.close();
    core::OpenPicker(43, nullptr);
    auto &w = core::pickListWindow();
    EXPECT_EQ(w.model()->rowCount(), 250);
    // Reloaded so that blocks read during opening do not count in the check below.
    w.model()->reload();
    EXPECT_EQ(w.model()->text(249, "kodas"), "1249");
    EXPECT_EQ(w.model()->blockReads(), 1);  // the last block alone
    // A row past the end gives an empty text instead of failing.
    EXPECT_EQ(w.model()->text(250, "kodas"), QString());
}

}  // namespace
