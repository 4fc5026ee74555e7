// The purchase lists as the purchases module registers them.
#include "core/widgets/lists/document_list_fixture.h"

#include "core/company_settings.h"
#include "core/lookups/payment_term_types.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "platform/db/folder.h"
#include "support/table_rows.h"
#include "purchases/ui/purchase_lists.h"

#include <QPushButton>
#include <QTest>

namespace {

using lists_test::F;
using lists_test::primary;
using lists_test::S;

class PurchaseListsTest : public lists_test::DocumentListsTest {
protected:
    void SetUp() override {
        DocumentListsTest::SetUp();
        purchases::registerPurchaseLists(core::FormRegistry::instance());
    }
};

TEST_F(PurchaseListsTest, NewDocumentValuePerList) {
    // The purchase-bill list hands -1.
    const struct {
        const char *list, *document;
        int value;
    } cases[] = {{"TPirfsar", "TPirkFakt", -1}, {"TPirkSar", "TPirkimas", 0}};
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

TEST_F(PurchaseListsTest, PurchaseInvoiceListShowsFurtherFieldsAndMarks) {
    db::TableDef def;
    def.fields = {F("Faktnr", db::FieldType::Integer),  F("FaktD", db::FieldType::Date),
                  F("Mterm", db::FieldType::Alpha, 10), F("Tpoz", db::FieldType::Alpha, 1),
                  F("Gpoz", db::FieldType::Alpha, 1),   F("Pknyg", db::FieldType::Alpha, 1),
                  F("Tpkodas", db::FieldType::Integer), F("Tfaktnr", db::FieldType::Alpha, 20),
                  F("Pknyga", db::FieldType::Integer),  F("Bsask", db::FieldType::Alpha, 10),
                  F("Suma", db::FieldType::Number),     F("Rpoz", db::FieldType::Alpha, 1)};
    def.indexes = {primary("Faktnr")};
    // The database may ship the table one day: this test sets its own.
    db::Folder::dropTable(dataFolder(), QStringLiteral("pirkim1.db"));
    db::Folder::createTable(dataFolder(), QStringLiteral("pirkim1.db"), def);
    testsupport::AppendValues(dataFolder(), QStringLiteral("pirkim1.db"),
                              {1, QStringLiteral("2024.01.02"), QStringLiteral("GR"), QStringLiteral("T"),
                               QStringLiteral("G"), QString(), 3, QStringLiteral("A-1"), 7, QStringLiteral("4430"), 10.0,
                               QString()});
    addTerms();
    core::DocumentListWindow *list = openList("TPirkSar");
    ASSERT_NE(list, nullptr);
    const QStringList fields = list->columnFields();
    EXPECT_EQ(fields.mid(0, 9), (QStringList{"Faktnr", "Pknyga", "Faktd", "TFaktNr", "Tpoz",
                                             "Tpkodas", "Tpav", "Suma", QString()}));
    EXPECT_TRUE(fields.contains(QStringLiteral("Bsask")));
    EXPECT_FALSE(fields.contains(QStringLiteral("Gpoz")));
    EXPECT_FALSE(fields.contains(QStringLiteral("Rpoz")));
    EXPECT_EQ(list->model()
                  ->headerData(int(fields.indexOf(QStringLiteral("Bsask"))), Qt::Horizontal)
                  .toString(),
              S("Skolos sąskaita"));
    EXPECT_EQ(cell(list, 0, 8), QStringLiteral("Gamyba"));
    EXPECT_EQ(cell(list, 0, 3), QStringLiteral("A-1"));
}

// A return is marked "Gr" by its term's type, as every reader takes it: the
// first return in a company as the database creation made it (no term
// typed) is stored under the term its save adds ("G"); once the user types
// two return terms (AA, GR) the next is stored under the first of them and
// one under the other; an invoice on a cash term (K1) is not marked. Both
// lists, the bills' book entries and the invoices, mark all three returns.
TEST_F(PurchaseListsTest, AReturnIsMarkedOnEveryReturnTerm) {
    QStringList terms;
    const std::optional<core::ReturnTerm> added = core::ReturnTermForSave(dataFolder());
    ASSERT_TRUE(added && added->added);
    terms << added->code;
    addTerms();
    const std::optional<core::ReturnTerm> typed = core::ReturnTermForSave(dataFolder());
    ASSERT_TRUE(typed && !typed->added);
    terms << typed->code << QStringLiteral("GR") << QStringLiteral("K1");
    EXPECT_EQ(terms, (QStringList{"G", "AA", "GR", "K1"}));
    for (int n = 1; n <= 4; ++n) {
        const QString term = terms.at(n - 1), tipas = n < 4 ? QStringLiteral("G") : QString();
        testsupport::InsertRow(dataFolder(), QStringLiteral("pirkim1.db"),
                               {{"FaktNr", n}, {"FaktD", "2024.03.05"}, {"TpKodas", 100}, {"MTerm", term},
                                {"Tipas", tipas}, {"TPoz", "T"}, {"PKnyg", "T"}, {"PKnyga", n}});
        testsupport::InsertRow(dataFolder(), QStringLiteral("pirknyg1.db"),
                               {{"FaktNr", n}, {"FaktD", "2024.03.05"}, {"TpKodas", 100}, {"MTerm", term}, {"TPoz", "T"}});
    }
    const QStringList marks{"Gr", "Gr", "Gr", ""};
    for (const auto &[cls, column] : {std::pair{"TPirkSar", 8}, std::pair{"TPirfsar", 7}}) {
        core::DocumentListWindow *list = openList(cls);
        ASSERT_NE(list, nullptr) << cls;
        ASSERT_EQ(list->model()->rowCount(), 4) << cls;
        QStringList shown;
        for (int row = 0; row < 4; ++row) shown << cell(list, row, column);
        EXPECT_EQ(shown, marks) << cls;
    }
}

TEST_F(PurchaseListsTest, PurchaseBillsOfCompanyTypeOneShowTheChosenExpenseItem) {
    db::TableDef def;
    def.fields = {F("FaktNr", db::FieldType::Integer), F("FaktD", db::FieldType::Date),
                  F("Bsask", db::FieldType::Alpha, 10), F("Suma", db::FieldType::Number)};
    def.indexes = {primary("FaktNr")};
    // The database may ship the table one day: this test sets its own.
    db::Folder::dropTable(dataFolder(), QStringLiteral("pirknyg1.db"));
    db::Folder::createTable(dataFolder(), QStringLiteral("pirknyg1.db"), def);
    // A quote in the code stays a value.
    testsupport::AppendValueRows(dataFolder(), QStringLiteral("pirknyg1.db"),
                                 {{1, QStringLiteral("2024.01.01"), QStringLiteral("6000"), 1.0},
                                  {2, QStringLiteral("2024.01.02"), QStringLiteral("60'0"), 2.0},
                                  {3, QStringLiteral("2024.01.03"), QStringLiteral("6000"), 3.0}});
    core::DocumentListWindow *list = openList("TPirfsar");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->model()->rowCount(), 3);
    core::companySettings().companyType = 1;
    core::session().expenseItem = QStringLiteral("60'0");
    list->activateList();
    ASSERT_EQ(list->model()->rowCount(), 1);
    EXPECT_EQ(cell(list, 0, 0), QStringLiteral("2"));
}

}  // namespace
