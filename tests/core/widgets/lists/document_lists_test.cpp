#include "lists_test_support.h"
#include "core/prompter.h"

#include "core/ui/record_toolbar.h"
#include "core/widgets/document_lists.h"
#include "core/widgets/sort_grid.h"
#include "platform/db/db.h"

#include <QAction>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

using core::ListMark;
using lists_test::ListsFixture;

using lists_test::S;

db::FieldDef F(const char *name, db::FieldType t, int size = 0) { return {QString::fromLatin1(name), t, size}; }
db::IndexDef primary(const char *f) {
    db::IndexDef i;
    i.name = QString::fromLatin1(f);
    i.fields = QStringList{i.name};
    i.primary = true;
    return i;
}
db::IndexDef secondary(const char *f) {
    db::IndexDef i;
    i.name = QString::fromLatin1(f);
    i.fields = QStringList{i.name};
    return i;
}

TEST(DocumentListMark, RulesPerList) {
    struct Case {
        ListMark mark;
        const char *mterm, *tpoz, *pknyg, *gpoz, *tipas, *expected;
    } cases[] = {
        {ListMark::PurchaseBill, "GR", "", "", "", "", "Gr"},
        {ListMark::PurchaseBill, "K1", "T", "", "G", "G", ""},
        {ListMark::PurchaseInvoice, "GR", "", "", "", "", "Gr"},
        {ListMark::PurchaseInvoice, "GR", "T", "", "", "", "Kiekis"},
        {ListMark::PurchaseInvoice, "GR", "T", "T", "", "", "Gr"},
        {ListMark::PurchaseInvoice, "GR", "T", "", "G", "", "Gamyba"},
        {ListMark::SalesInvoice, "K1", "T", "", "", "G", "Gr"},
        {ListMark::SalesInvoice, "GR", "", "", "", "", "Gr"},
        {ListMark::SalesInvoice, "K1", "T", "", "G", "", ""},
        // No term of type "G": the code "aaa" is carried by no document.
        {ListMark::SalesInvoice, "", "", "", "", "", ""},
    };
    for (const Case &c : cases) {
        const QString cash = c.mterm[0] ? QStringLiteral("GR") : QStringLiteral("aaa");
        EXPECT_EQ(core::documentListMark(c.mark, cash, QString::fromLatin1(c.mterm), QString::fromLatin1(c.tpoz),
                                         QString::fromLatin1(c.pknyg), QString::fromLatin1(c.gpoz),
                                         QString::fromLatin1(c.tipas)),
                  QString::fromLatin1(c.expected));
    }
}

class DocumentListsTest : public ListsFixture {
protected:
    void createSalesInvoices(int rows) {
        db::TableDef def;
        def.fields = {F("Faktnr", db::FieldType::Integer), F("Faktd", db::FieldType::Date),
                      F("DokumentoNr", db::FieldType::Alpha, 20), F("Tpoz", db::FieldType::Alpha, 1),
                      F("Tpkodas", db::FieldType::Integer), F("Tpav", db::FieldType::Alpha, 60),
                      F("Suma", db::FieldType::Number), F("Mterm", db::FieldType::Alpha, 10),
                      F("Tipas", db::FieldType::Alpha, 1)};
        def.indexes = {primary("Faktnr"), secondary("Faktd")};
        // The database may ship the table one day: this test sets its own.
        db::Folder::dropTable(dataFolder(), QStringLiteral("pard1.db"));
        db::Folder::createTable(dataFolder(), QStringLiteral("pard1.db"), def);
        db::Table t(dataFolder(), QStringLiteral("pard1.db"));
        t.open();
        db::Transaction tx;
        for (int i = 1; i <= rows; ++i) {
            // Dates run backwards so the date order differs from the number order.
            t.appendRecord({i * 10, db::dateToText(QDate(2024, 12, 31).addDays(-i)), QStringLiteral("D%1").arg(i),
                            QStringLiteral("T"), 5, QStringLiteral("Pirkejas"), 12.5 * i,
                            i == 2 ? QStringLiteral("K1") : QStringLiteral("GR"),
                            i == 2 ? QStringLiteral("G") : QString()});
        }
        tx.commit();
    }
    void addTerms() {
        db::Table t(dataFolder(), QStringLiteral("Mter.db"));
        t.open();
        t.appendRecord({QStringLiteral("AA"), QStringLiteral("Grąžinimas 1"), 0, QStringLiteral("G"), QString()});
        t.appendRecord({QStringLiteral("GR"), QStringLiteral("Grąžinimas 2"), 0, QStringLiteral("G"), QString()});
        t.appendRecord({QStringLiteral("K1"), QStringLiteral("Kasa"), 0, QStringLiteral("K"), QString()});
    }
    core::DocumentListWindow *openList(const char *cls) {
        QWidget *w = core::FormRegistry::instance().open(QString::fromLatin1(cls), main->mdiArea());
        return qobject_cast<core::DocumentListWindow *>(w);
    }
    QString cell(core::DocumentListWindow *list, int row, int column) const {
        return list->model()->index(row, column).data().toString();
    }
};

TEST_F(DocumentListsTest, ChosenDocumentOpensWithItsNumberAndOrder) {
    createSalesInvoices(3);
    addTerms();
    docs.registerAs(QStringLiteral("TPardavimas"));
    main->show();
    core::DocumentListWindow *list = openList("TPardSar");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->windowTitle(), S("Pardavimo faktūrų sąrašas"));
    ASSERT_EQ(list->model()->rowCount(), 3);
    EXPECT_EQ(cell(list, 0, 0), QStringLiteral("10"));
    EXPECT_EQ(cell(list, 1, 6), QStringLiteral("25.00"));
    // The last term of type "G" is the cash term; a return invoice is marked too.
    EXPECT_EQ(list->cashTerm(), QStringLiteral("GR"));
    EXPECT_EQ(cell(list, 0, 7), QStringLiteral("Gr"));
    EXPECT_EQ(cell(list, 1, 7), QStringLiteral("Gr"));

    list->grid()->selectRow(1);
    QTest::keyClick(list->grid(), Qt::Key_Return);
    ASSERT_EQ(docs.made.size(), 1u);
    EXPECT_EQ(docs.made[0].document, 20);
    EXPECT_EQ(docs.made[0].newRecord, 0);
    EXPECT_EQ(docs.made[0].indexFields, QStringLiteral("Faktnr"));
    EXPECT_EQ(docs.made[0].handOver, 0);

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

TEST_F(DocumentListsTest, RecordToolbarOpensAndStartsDocuments) {
    createSalesInvoices(2);
    docs.registerAs(QStringLiteral("TPardavimas"));
    main->show();
    core::DocumentListWindow *list = openList("TPardSar");
    ASSERT_NE(list, nullptr);
    core::RecordToolbar *tb = main->recordToolbar();
    EXPECT_TRUE(tb->action(core::ActionGerai)->isEnabled());
    EXPECT_TRUE(tb->action(core::ActionNaujas)->isEnabled());
    EXPECT_FALSE(tb->action(core::ActionPasalinti)->isEnabled());
    tb->action(core::ActionNaujas)->trigger();
    ASSERT_EQ(docs.made.size(), 1u);
    EXPECT_EQ(docs.made[0].newRecord, 1);
    EXPECT_EQ(docs.made[0].document, 0);
}

TEST_F(DocumentListsTest, NewDocumentValuePerList) {
    // Only the purchase-bill list hands -1.
    const struct {
        const char *list, *document;
        int value;
    } cases[] = {{"TPirfsar", "TPirkFakt", -1}, {"TPardSar", "TPardavimas", 0}, {"TKioSar", "TKioForm", 0},
                 {"TMokSar", "TMokejimas", 0},  {"TIplSar", "TIplaukos", 0},    {"TPirkSar", "TPirkimas", 0}};
    for (const auto &c : cases) {
        lists_test::FakeDocuments fake;
        fake.registerAs(QString::fromLatin1(c.document));
        core::DocumentListWindow *list = openList(c.list);
        ASSERT_NE(list, nullptr) << c.list;
        list->recordNew();
        ASSERT_EQ(fake.made.size(), 1u) << c.list;
        EXPECT_EQ(fake.made[0].document, c.value) << c.list;
        EXPECT_EQ(fake.made[0].newRecord, 1) << c.list;
    }
}

// A list table that is there but cannot be read (held exclusively by a
// restructuring elsewhere) says why instead of looking empty.
TEST_F(DocumentListsTest, UnreadableTableIsReportedNotShownAsMissing) {
    createSalesInvoices(2);
    db::Table holder(dataFolder(), QStringLiteral("pard1.db"));
    holder.open(db::OpenMode::Exclusive);
    core::ScriptedPrompter scripted;
    core::ScopedPrompter scope(&scripted);
    core::DocumentListWindow *list = openList("TPardSar");
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->tableMissing());
    EXPECT_EQ(list->model()->rowCount(), 0);
    ASSERT_EQ(scripted.asked.size(), 1u);
    EXPECT_EQ(scripted.asked[0].kind, core::MessageKind::Error);
    EXPECT_EQ(scripted.asked[0].caption, QStringLiteral("Rozarera"));
}

TEST_F(DocumentListsTest, EmptyAndMissingTablesOpenNothing) {
    createSalesInvoices(0);
    docs.registerAs(QStringLiteral("TPardavimas"));
    docs.registerAs(QStringLiteral("TKioForm"));
    core::DocumentListWindow *sales = openList("TPardSar");
    ASSERT_NE(sales, nullptr);
    EXPECT_FALSE(sales->tableMissing());
    EXPECT_EQ(sales->toolbarState()[core::ActionGerai], 0);
    EXPECT_EQ(sales->toolbarState()[core::ActionNaujas], 1);
    sales->openDocument();
    QTest::keyClick(sales->grid(), Qt::Key_Return);
    EXPECT_TRUE(docs.made.empty());

    // Without kasa.db: an empty list that still starts new ones.
    db::Folder::dropTable(dataFolder(), QStringLiteral("kasa.db"));
    core::DocumentListWindow *cash = openList("TKioSar");
    ASSERT_NE(cash, nullptr);
    EXPECT_TRUE(cash->tableMissing());
    EXPECT_EQ(cash->model()->rowCount(), 0);
    EXPECT_EQ(cash->toolbarState()[core::ActionGerai], 0);
    cash->activateList();
    cash->sortByColumn(1);
    cash->openDocument();
    EXPECT_TRUE(docs.made.empty());
    cash->recordNew();
    ASSERT_EQ(docs.made.size(), 1u);
    EXPECT_EQ(docs.made[0].className, QStringLiteral("TKioForm"));
}

TEST_F(DocumentListsTest, LongListIsReadInBlocks) {
    createSalesInvoices(250);
    core::DocumentListWindow *list = openList("TPardSar");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->model()->rowCount(), 250);
    list->model()->reload();
    EXPECT_EQ(cell(list, 249, 0), QStringLiteral("2500"));
    EXPECT_EQ(list->model()->blockReads(), 1);  // the last block alone, not the rows before it
}

TEST_F(DocumentListsTest, PurchaseInvoiceListShowsFurtherFieldsAndMarks) {
    db::TableDef def;
    def.fields = {F("Faktnr", db::FieldType::Integer), F("FaktD", db::FieldType::Date),
                  F("Mterm", db::FieldType::Alpha, 10),  F("Tpoz", db::FieldType::Alpha, 1),
                  F("Gpoz", db::FieldType::Alpha, 1),    F("Pknyg", db::FieldType::Alpha, 1),
                  F("Tpkodas", db::FieldType::Integer),  F("Tfaktnr", db::FieldType::Alpha, 20),
                  F("Pknyga", db::FieldType::Integer),   F("Bsask", db::FieldType::Alpha, 10),
                  F("Suma", db::FieldType::Number),      F("Rpoz", db::FieldType::Alpha, 1)};
    def.indexes = {primary("Faktnr")};
    // The database may ship the table one day: this test sets its own.
    db::Folder::dropTable(dataFolder(), QStringLiteral("pirkim1.db"));
    db::Folder::createTable(dataFolder(), QStringLiteral("pirkim1.db"), def);
    {
        db::Table t(dataFolder(), QStringLiteral("pirkim1.db"));
        t.open();
        t.appendRecord({1, QStringLiteral("2024.01.02"), QStringLiteral("GR"), QStringLiteral("T"),
                        QStringLiteral("G"), QString(), 3, QStringLiteral("A-1"), 7, QStringLiteral("4430"), 10.0,
                        QString()});
    }
    addTerms();
    core::DocumentListWindow *list = openList("TPirkSar");
    ASSERT_NE(list, nullptr);
    const QStringList fields = list->columnFields();
    EXPECT_EQ(fields.mid(0, 9), (QStringList{"Faktnr", "Pknyga", "Faktd", "TFaktNr", "Tpoz", "Tpkodas", "Tpav",
                                              "Suma", QString()}));
    EXPECT_TRUE(fields.contains(QStringLiteral("Bsask")));
    EXPECT_FALSE(fields.contains(QStringLiteral("Gpoz")));
    EXPECT_FALSE(fields.contains(QStringLiteral("Rpoz")));
    EXPECT_EQ(list->model()->headerData(int(fields.indexOf(QStringLiteral("Bsask"))), Qt::Horizontal).toString(),
              S("Skolos sąskaita"));
    EXPECT_EQ(cell(list, 0, 8), QStringLiteral("Gamyba"));
    EXPECT_EQ(cell(list, 0, 3), QStringLiteral("A-1"));
}

}  // namespace

namespace {

TEST_F(DocumentListsTest, PurchaseBillsOfCompanyTypeOneShowTheChosenExpenseItem) {
    db::TableDef def;
    def.fields = {F("FaktNr", db::FieldType::Integer), F("FaktD", db::FieldType::Date),
                  F("Bsask", db::FieldType::Alpha, 10), F("Suma", db::FieldType::Number)};
    def.indexes = {primary("FaktNr")};
    // The database may ship the table one day: this test sets its own.
    db::Folder::dropTable(dataFolder(), QStringLiteral("pirknyg1.db"));
    db::Folder::createTable(dataFolder(), QStringLiteral("pirknyg1.db"), def);
    {
        db::Table t(dataFolder(), QStringLiteral("pirknyg1.db"));
        t.open();
        // A quote in the code stays a value.
        t.appendRecord({1, QStringLiteral("2024.01.01"), QStringLiteral("6000"), 1.0});
        t.appendRecord({2, QStringLiteral("2024.01.02"), QStringLiteral("60'0"), 2.0});
        t.appendRecord({3, QStringLiteral("2024.01.03"), QStringLiteral("6000"), 3.0});
    }
    core::DocumentListWindow *list = openList("TPirfsar");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->model()->rowCount(), 3);
    core::companySettings().companyType = 1;
    core::session().expenseItem = QStringLiteral("60'0");
    list->activateList();
    ASSERT_EQ(list->model()->rowCount(), 1);
    EXPECT_EQ(cell(list, 0, 0), QStringLiteral("2"));
}

TEST_F(DocumentListsTest, SalesListButtonsHandTheirModes) {
    createSalesInvoices(1);
    const struct {
        const char *button, *cls;
        int mode, norfa;
    } cases[] = {{"SpausdintiBtn", "TfFakturuSpausd", 0, 0},
                 {"SiuntimasBtn", "TfFakturuSpausd", 1, 0},
                 {"EksportasXMLBtn", "TfEksportPardXML", 0, 0},
                 {"EksportasNorfaBtn", "TfEksportPardXMLNorfa", 0, 0}};
    core::DocumentListWindow *list = openList("TPardSar");
    ASSERT_NE(list, nullptr);
    for (const auto &c : cases) {
        lists_test::FakeDocuments fake;
        fake.registerAs(QString::fromLatin1(c.cls), core::FormKind::N);
        auto *b = list->findChild<QPushButton *>(QString::fromLatin1(c.button));
        ASSERT_NE(b, nullptr) << c.button;
        b->click();
        ASSERT_EQ(fake.made.size(), 1u) << c.button;
        EXPECT_EQ(fake.requests[0].InvoicePrintMode, c.mode) << c.button;
        EXPECT_EQ(fake.requests[0].NorfaExportFlag, c.norfa) << c.button;
    }
}

}  // namespace
