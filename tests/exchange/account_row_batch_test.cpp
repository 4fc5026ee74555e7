// Account rows gathered for a document and written at once store the rows
// addAccountRow stores one amount at a time: amounts added up with and
// without rounding, a row of the key stored already (added to), the values
// of a new row from its first amount, a document rolled back forgotten.
#include "exchange/imports/import_writer.h"

#include "platform/db/transaction.h"
#include "support/company_fixture.h"
#include "support/company_session.h"
#include "support/stored_rows.h"
#include "support/table_rows.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

// Named: the folder's tests are compiled as one.
namespace accountrowbatch {

class AccountRowBatchTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        testsupport::StartSession(dataFolder(), work_.path());
        // A row of invoice 7's key stored already.
        testsupport::InsertRow(dataFolder(), QStringLiteral("pard3.db"),
                               {{"FaktNr", 7}, {"Bsask", "2410"}, {"Sapoz", 1}, {"Pkodas", 0}, {"Projekt", 0}, {"Objekt", 0},
                                {"Suma", 0.1}});
    }
    void TearDown() override {
        testsupport::EndSession();
        CompanyFixture::TearDown();
    }
    using Add = std::function<void(const char *, const QList<QPair<QString, QVariant>> &,
                                   const QList<QPair<QString, QVariant>> &, double, bool)>;
    static void amounts(const Add &add) {
        for (int invoice : {7, 8}) {
            const QList<QPair<QString, QVariant>> date{{"FaktD", "2024.03.05"}};
            add("pard3.db", {{"FaktNr", invoice}, {"Bsask", "2410"}, {"Sapoz", 1}}, date, 0.1, false);
            add("pard3.db", {{"FaktNr", invoice}, {"Bsask", "5000"}, {"Sapoz", 2}, {"Pkodas", 3}}, date, 100.005, false);
            add("pard3.db", {{"FaktNr", invoice}, {"Bsask", "2410"}, {"Sapoz", 1}}, {{"FaktD", "2024.03.09"}}, 0.2, false);
            add("pard3.db", {{"FaktNr", invoice}, {"Bsask", "5000"}, {"Sapoz", 2}, {"Pkodas", 3}}, date, 0.004, false);
            add("pirknyg2.db", {{"Faktnr", invoice}, {"Bsask", "6100"}}, {{"Sapoz", 1}}, 10.005, true);
            add("pirknyg2.db", {{"Faktnr", invoice}, {"Bsask", "6100"}}, {{"Sapoz", 1}}, 0.1, true);
            add("pirknyg2.db", {{"Faktnr", invoice}, {"Bsask", "6100"}}, {{"Sapoz", 1}}, 0.2, true);
        }
    }
    QTemporaryDir work_;
};

TEST_F(AccountRowBatchTest, StoresTheRowsAddedOneAmountAtATime) {
    const QString oneByOne = [&] {
        db::Transaction tx;
        exchange::AccountRowTables tables(dataFolder());
        amounts([&](const char *t, const auto &key, const auto &values, double amount, bool round) {
            exchange::addAccountRow(tables, t, key, values, amount, round);
        });
        const QString rows = testsupport::StoredRows(dataFolder(), {QStringLiteral("pard3.db"), QStringLiteral("pirknyg2.db")});
        tx.rollback();
        return rows;
    }();
    const QString batched = [&] {
        db::Transaction tx;
        exchange::AccountRowTables tables(dataFolder());
        exchange::AccountRowBatch batch(tables);
        amounts([&](const char *t, const auto &key, const auto &values, double amount, bool round) {
            batch.add(t, key, values, amount, round);
        });
        batch.flush();
        const QString rows = testsupport::StoredRows(dataFolder(), {QStringLiteral("pard3.db"), QStringLiteral("pirknyg2.db")});
        tx.rollback();
        return rows;
    }();
    EXPECT_EQ(batched, oneByOne);
    // The row of invoice 7 stored before took its amounts: one row of the key.
    EXPECT_EQ(oneByOne.count(QStringLiteral("|7|\"2410\"|1|")), 1) << oneByOne.toStdString();
    EXPECT_EQ(oneByOne.count(QStringLiteral("|8|\"2410\"|1|")), 1) << oneByOne.toStdString();
}

TEST_F(AccountRowBatchTest, ADiscardedDocumentWritesNothing) {
    db::Transaction tx;
    const QString before = testsupport::StoredRows(dataFolder(), {QStringLiteral("pard3.db")});
    exchange::AccountRowTables tables(dataFolder());
    exchange::AccountRowBatch batch(tables);
    batch.add("pard3.db", {{"FaktNr", 9}, {"Bsask", "2410"}, {"Sapoz", 1}}, {}, 5, false);
    batch.discard();
    batch.flush();
    EXPECT_EQ(testsupport::StoredRows(dataFolder(), {QStringLiteral("pard3.db")}), before);
    tx.rollback();
}

}  // namespace accountrowbatch
