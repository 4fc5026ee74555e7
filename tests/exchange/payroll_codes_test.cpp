// The recoding tables of the payroll imports: made once in the payroll
// folder with their indexes, never in the company's own folders, and the
// look-up taking the first row of a code without regard to case.
#include "exchange/imports/payroll_codes.h"

#include "platform/db/folder.h"
#include "support/company_fixture.h"
#include "support/company_session.h"
#include "support/table_rows.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Checks how the recoding tables are created and how a payroll code is turned into the ledger's
// value. OpenRecodingTables gets the payroll folder and the folders of own(), which it must
// refuse; PayrollCodes then reads the tables it made. A look-up therefore needs the tables opened
// first and their rows added next. The session works in work_, while payroll_ is a separate folder
// where the tables may be made.
class PayrollCodesTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        testsupport::StartSession(dataFolder(), work_.path());
    }
    void TearDown() override {
        testsupport::EndSession();
        CompanyFixture::TearDown();
    }
    QStringList own() const { return {dataFolder(), work_.path()}; }
    QTemporaryDir work_;
    QTemporaryDir payroll_;
};

TEST_F(PayrollCodesTest, MadeOnceWithTheirIndexesAndKeptOnLaterOpenings) {
    exchange::OpenRecodingTables(payroll_.path(), own());
    for (const exchange::PayrollCodeTable &t : exchange::payrollCodeTables()) {
        SCOPED_TRACE(t.file.toStdString());
        ASSERT_TRUE(db::Folder::tableExists(payroll_.path(), t.file));
        const db::TableDef def = db::Folder::tableDef(payroll_.path(), t.file);
        // A row number, the payroll code and the ledger code, in that order; a look-up goes from
        // the second to the third.
        ASSERT_EQ(def.fields.size(), 3);
        EXPECT_EQ(def.fields.at(0).type, db::FieldType::AutoInc);
        EXPECT_EQ(def.fields.at(1).name, t.payrollField);
        EXPECT_EQ(def.fields.at(2).name, t.ledgerField);
        ASSERT_NE(def.primary(), nullptr);
        EXPECT_EQ(def.primary()->fields, QStringList{QStringLiteral("Nr")});
        // The first index is the primary key on Nr, the second the one on the payroll code.
        ASSERT_EQ(def.indexes.size(), 2);
        EXPECT_EQ(def.indexes.at(1).fields, QStringList{t.payrollField});
        EXPECT_TRUE(def.indexes.at(1).caseInsensitive);
    }
    // A row added between the two openings shows that the second one keeps the table instead of
    // making it anew.
    testsupport::InsertRow(payroll_.path(), QStringLiteral("DsaskKodai.db"), {{"UzmDsask", "6000"}, {"Dsask", "6301"}});
    exchange::OpenRecodingTables(payroll_.path(), own());
    EXPECT_EQ(testsupport::TableSnapshot(payroll_.path(), {QStringLiteral("DsaskKodai.db")}).size(), 1);
    EXPECT_EQ(db::Folder::tableDef(payroll_.path(), QStringLiteral("DsaskKodai.db")).indexes.size(), 2);
}

TEST_F(PayrollCodesTest, TheCompanysOwnFoldersAndMissingFoldersAreRefused) {
    // The link lies in the allowed folder but leads to the data folder, so comparing the path
    // texts alone would let it through.
    const QString link = payroll_.filePath(QStringLiteral("nuoroda"));
    ASSERT_TRUE(QFile::link(dataFolder(), link));
    for (const QString &folder : {dataFolder(), work_.path(), link, payroll_.filePath(QStringLiteral("nera")), QString()}) {
        SCOPED_TRACE(folder.toStdString());
        EXPECT_THROW(exchange::OpenRecodingTables(folder, own()), exchange::PayrollFolderError);
    }
    // A refusal has to come before a table is made, or the company's folders would keep a stray
    // one.
    EXPECT_FALSE(db::Folder::tableExists(dataFolder(), QStringLiteral("PadalKodai.db")));
    EXPECT_FALSE(db::Folder::tableExists(work_.path(), QStringLiteral("PadalKodai.db")));
}

TEST_F(PayrollCodesTest, ALookUpTakesTheFirstRowOfTheCode) {
    exchange::OpenRecodingTables(payroll_.path(), own());
    const QString f = payroll_.path();
    // The two codes differ only in case, so "60a" and "60A" each match both rows, and the row
    // added first, 6301, is the answer.
    testsupport::InsertRow(f, QStringLiteral("DsaskKodai.db"), {{"UzmDsask", "60a"}, {"Dsask", "6301"}});
    testsupport::InsertRow(f, QStringLiteral("DsaskKodai.db"), {{"UzmDsask", "60A"}, {"Dsask", "6302"}});
    testsupport::InsertRow(f, QStringLiteral("PadalKodai.db"), {{"UzmPkodas", 7}, {"Pkodas", 3}});
    testsupport::InsertRow(f, QStringLiteral("ProjektKodai.db"), {{"UzmProjekt", "P-1"}, {"Projekt", 12}});
    exchange::PayrollCodes codes(f);
    struct Case {
        exchange::PayrollCode kind;
        const char *code;
        QVariant expected;  // invalid: not found
    };
    // The code is passed as text even where the field holds a number: "7" finds UzmPkodas 7 and
    // gives 3.
    const Case cases[] = {
        {exchange::PayrollCode::Debit, "60A", QStringLiteral("6301")},  // both rows match: the first
        {exchange::PayrollCode::Debit, "60a", QStringLiteral("6301")},
        {exchange::PayrollCode::Debit, "61", QVariant()},
        {exchange::PayrollCode::Department, "7", 3},
        {exchange::PayrollCode::Department, "8", QVariant()},
        {exchange::PayrollCode::Department, "x", QVariant()},  // no number, no department
        {exchange::PayrollCode::Project, "p-1", 12},
        {exchange::PayrollCode::Credit, "60A", QVariant()},  // another table
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        const std::optional<QVariant> got = codes.translate(c.kind, QString::fromLatin1(c.code));
        ASSERT_EQ(got.has_value(), c.expected.isValid());
        // Compared as text, so that the int written in the case and the number type of the stored
        // field still match.
        if (got) EXPECT_EQ(got->toString(), c.expected.toString());
    }
}

}  // namespace
