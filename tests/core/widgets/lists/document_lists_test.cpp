#include "lists_test_support.h"
#include "core/lookups/payment_term_types.h"
#include "core/prompter.h"

#include "document_list_fixture.h"
#include "core/ui/form_registry.h"
#include "platform/db/folder.h"
#include "platform/db/table.h"

#include <QAction>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

using lists_test::S;

// A list of the frame's own for the tests: over the sales-invoice table, its
// mark from the return terms or the type, a button and a value the document
// window gets with every open.
struct ListValues : core::OpenPayload {
    // The default differs from the 3 the button carries, so a payload made afresh on the way would
    // fail the button test.
    int value = 0;
};

core::DocumentListDef testInvoiceList() {
    core::DocumentListDef d;
    d.className = QStringLiteral("TBandSar");
    d.caption = S("Bandomųjų faktūrų sąrašas");
    d.table = QStringLiteral("pard1.db");
    d.initialOrder = QStringLiteral("faktnr");
    // The eighth column names no field of the table; its cells, index 7 in the tests, show what
    // mark returns.
    d.columns = {{"Faktnr", "Faktnr"}, {"Faktd", "Faktd"}, {"DokumentoNr", "DokumentoNr"}, {"Tpoz", "Patvirt"},
                 {"Tpkodas", S("Pirkėjas")}, {"Tpav", "Tpav"}, {"Suma", "Suma"}, {QString(), S("Pož.")}};
    // Matched to the columns by position: sortByColumn(1) gives Faktd. Tpkodas stands twice so
    // that the Tpav column has an order too, and the last two columns have none.
    d.orders = QStringList{"Faktnr", "Faktd", "DokumentoNr", "Tpoz", "Tpkodas", "Tpkodas"};
    d.documentClass = QStringLiteral("TBandDok");
    // The order here fixes the indexes used in mark: v[0] is Mterm and v[1] is Tipas.
    d.markInputs = QStringList{"Mterm", "Tipas"};
    d.mark = [](const QVariantList &v, const core::PaymentTermTypes &terms) {
        return terms.isReturn(v.value(0).toString()) || v.value(1).toString() == QLatin1String("G")
                   ? QStringLiteral("Gr")
                   : QString();
    };
    core::OpenRequest button(QStringLiteral("TBandMygt"));
    ListValues values;
    values.value = 3;
    button.carry(values);
    d.buttons = {{QStringLiteral("BandBtn"), S("Bandyti"), S("Patarimas"), button}};
    // Goes with the opens of documents, apart from the button's own payload; its value stays 0 and
    // the tests look only for its presence.
    d.documentPayload = std::make_shared<const ListValues>();
    return d;
}

// A list over the cash expense orders, whose table a test may drop.
core::DocumentListDef testCashList() {
    // A bare definition without mark, buttons or payload, so those parts have to be optional for a
    // list.
    core::DocumentListDef d;
    d.className = QStringLiteral("TBandKasa");
    d.caption = S("Bandomasis kasos sąrašas");
    d.table = QStringLiteral("kasa.db");
    d.initialOrder = QStringLiteral("nr");
    d.columns = {{"Nr", "Nr"}, {"Data", "Data"}, {"Suma", "Suma"}};
    d.orders = QStringList{"Nr", "Data"};
    d.documentClass = QStringLiteral("TBandKio");
    return d;
}

class FrameListsTest : public lists_test::DocumentListsTest {
protected:
    void SetUp() override {
        DocumentListsTest::SetUp();
        core::registerDocumentList(core::FormRegistry::instance(), testInvoiceList());
        core::registerDocumentList(core::FormRegistry::instance(), testCashList());
    }
};

using lists_test::S;

TEST_F(FrameListsTest, ChosenDocumentOpensWithItsNumberAndOrder) {
    createSalesInvoices(3);
    addTerms();
    docs.registerAs(QStringLiteral("TBandDok"));
    main->show();
    core::DocumentListWindow *list = openList("TBandSar");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->windowTitle(), S("Bandomųjų faktūrų sąrašas"));
    ASSERT_EQ(list->model()->rowCount(), 3);
    // Rows start in invoice number order: 10, 20, 30. Row 1 is therefore document 20, which the
    // Return key opens below.
    EXPECT_EQ(cell(list, 0, 0), QStringLiteral("10"));
    EXPECT_EQ(cell(list, 1, 6), QStringLiteral("25.00"));
    // A document on either return term (AA, GR) is marked; a return invoice too.
    EXPECT_EQ(cell(list, 0, 7), QStringLiteral("Gr"));
    EXPECT_EQ(cell(list, 1, 7), QStringLiteral("Gr"));
    EXPECT_EQ(cell(list, 2, 7), QStringLiteral("Gr"));

    list->grid()->selectRow(1);
    QTest::keyClick(list->grid(), Qt::Key_Return);
    ASSERT_EQ(docs.made.size(), 1u);
    EXPECT_EQ(docs.made[0].document, 20);
    EXPECT_EQ(docs.made[0].newRecord, 0);
    // The order arrives as spelled in orders, Faktnr, and not as the faktnr of initialOrder.
    EXPECT_EQ(docs.made[0].indexFields, QStringLiteral("Faktnr"));
    // The list's values go along with every open.
    EXPECT_NE(docs.requests[0].payloadAs<ListValues>(), nullptr);

    // Sorted by date: the first row is the newest number, the order goes along.
    list->sortByColumn(1);
    EXPECT_EQ(cell(list, 0, 0), QStringLiteral("30"));
    list->grid()->selectRow(0);
    list->openDocument();
    EXPECT_EQ(docs.made.size(), 1u);  // the open window is shown again, with the new request
    ASSERT_EQ(docs.requests.size(), 2u);
    EXPECT_EQ(docs.requests[1].DocumentToOpen, 30);
    EXPECT_EQ(docs.requests[1].ListIndexFields, QStringLiteral("Faktd"));
}

TEST_F(FrameListsTest, RecordToolbarOpensAndStartsDocuments) {
    createSalesInvoices(2);
    docs.registerAs(QStringLiteral("TBandDok"));
    main->show();
    core::DocumentListWindow *list = openList("TBandSar");
    ASSERT_NE(list, nullptr);
    core::RecordToolbar *tb = main->recordToolbar();
    // ActionGerai is on because the list has rows; for an empty list it is 0, while ActionNaujas
    // is on in both cases.
    EXPECT_TRUE(tb->action(core::ActionGerai)->isEnabled());
    EXPECT_TRUE(tb->action(core::ActionNaujas)->isEnabled());
    EXPECT_FALSE(tb->action(core::ActionPasalinti)->isEnabled());
    tb->action(core::ActionNaujas)->trigger();
    ASSERT_EQ(docs.made.size(), 1u);
    EXPECT_EQ(docs.made[0].newRecord, 1);
    // A new document gets number 0 even though the list has rows, so the current row's number must
    // not slip into the request.
    EXPECT_EQ(docs.made[0].document, 0);
}

// A list table that is there but cannot be read (held exclusively by a
// restructuring elsewhere) says why instead of looking empty.
TEST_F(FrameListsTest, UnreadableTableIsReportedNotShownAsMissing) {
    createSalesInvoices(2);
    // Lives to the end of the test, so the table is still held when the list tries to read it.
    db::Table holder(dataFolder(), QStringLiteral("pard1.db"));
    holder.open(db::OpenMode::Exclusive);
    // Has to be in place before the list opens, because the error is raised during opening.
    core::ScriptedPrompter scripted;
    core::ScopedPrompter scope(&scripted);
    core::DocumentListWindow *list = openList("TBandSar");
    ASSERT_NE(list, nullptr);
    // True for an unreadable table as well as for a dropped one, so this flag alone does not tell
    // the two apart.
    EXPECT_TRUE(list->tableMissing());
    EXPECT_EQ(list->model()->rowCount(), 0);
    ASSERT_EQ(scripted.asked.size(), 1u);
    EXPECT_EQ(scripted.asked[0].kind, core::MessageKind::Error);
    EXPECT_EQ(scripted.asked[0].caption, QStringLiteral("Rozarera"));
}

TEST_F(FrameListsTest, EmptyAndMissingTablesOpenNothing) {
    createSalesInvoices(0);
    docs.registerAs(QStringLiteral("TBandDok"));
    docs.registerAs(QStringLiteral("TBandKio"));
    core::DocumentListWindow *sales = openList("TBandSar");
    ASSERT_NE(sales, nullptr);
    EXPECT_FALSE(sales->tableMissing());
    EXPECT_EQ(sales->toolbarState()[core::ActionGerai], 0);
    EXPECT_EQ(sales->toolbarState()[core::ActionNaujas], 1);
    // With no row to take a number from, both the direct call and the Return key have to end
    // without a request.
    sales->openDocument();
    QTest::keyClick(sales->grid(), Qt::Key_Return);
    EXPECT_TRUE(docs.made.empty());

    // Without kasa.db: an empty list that still starts new ones.
    db::Folder::dropTable(dataFolder(), QStringLiteral("kasa.db"));
    core::DocumentListWindow *cash = openList("TBandKasa");
    ASSERT_NE(cash, nullptr);
    EXPECT_TRUE(cash->tableMissing());
    EXPECT_EQ(cash->model()->rowCount(), 0);
    EXPECT_EQ(cash->toolbarState()[core::ActionGerai], 0);
    // Activating, sorting and opening must each cope with a table that is gone.
    cash->activateList();
    cash->sortByColumn(1);
    cash->openDocument();
    EXPECT_TRUE(docs.made.empty());
    // Nothing was made up to here, so the first entry in made must be this new cash order.
    cash->recordNew();
    ASSERT_EQ(docs.made.size(), 1u);
    EXPECT_EQ(docs.made[0].className, QStringLiteral("TBandKio"));
}

TEST_F(FrameListsTest, LongListIsReadInBlocks) {
    createSalesInvoices(250);
    core::DocumentListWindow *list = openList("TBandSar");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->model()->rowCount(), 250);
    // Reloading first keeps blocks read while the window opened out of the count below.
    list->model()->reload();
    // Invoice numbers run in tens, so the 250th row, index 249, holds 2500.
    EXPECT_EQ(cell(list, 249, 0), QStringLiteral("2500"));
    EXPECT_EQ(list->model()->blockReads(), 1);  // the last block alone, not the rows before it
}

TEST_F(FrameListsTest, AButtonOpensItsWindowWithItsValues) {
    createSalesInvoices(1);
    // The registered factory keeps the address of this object and writes into it, so it must be
    // alive whenever TBandMygt is opened.
    lists_test::FakeDocuments fake;
    fake.registerAs(QStringLiteral("TBandMygt"), core::FormKind::N);
    core::DocumentListWindow *list = openList("TBandSar");
    ASSERT_NE(list, nullptr);
    // The first string of the button definition becomes the object name; the other two are its
    // text and tooltip.
    auto *b = list->findChild<QPushButton *>(QStringLiteral("BandBtn"));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->text(), S("Bandyti"));
    EXPECT_EQ(b->toolTip(), S("Patarimas"));
    QTest::mouseClick(b, Qt::LeftButton);
    ASSERT_EQ(fake.made.size(), 1u);
    ASSERT_NE(fake.requests[0].payloadAs<ListValues>(), nullptr);
    EXPECT_EQ(fake.requests[0].payloadAs<ListValues>()->value, 3);
}

}  // namespace
