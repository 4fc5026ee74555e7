/*
 * Checks the closing steps that simply delete old documents, and that they cope with a folder
 * lacking some of the tables. A table of families pairs a step with its header table, date field,
 * number field and line tables, so one loop can fill and check them alike. Production rows have no
 * number and are checked by date instead. The data for the families is inserted before the first
 * step runs, and the rows are read after each step's commit.
 */
#include "support/company_fixture.h"
#include "support/query_plan_check.h"
#include "support/table_rows.h"

#include "core/session_state.h"
#include "core/work_progress.h"
#include "maintenance/closing/period_closing.h"
#include "platform/db/folder.h"
#include "platform/db/transaction.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace {

using testsupport::InsertRow;

using Step = void (*)(const QString &, const closing::ClosingOptions &, core::WorkProgress &);

// One kind of document and the step that closes it. The number field has the same name in the
// header and line tables, so it serves to insert and to read both; lines stays empty for a
// document without line tables.
struct Family {
    Step step;
    const char *headers, *date, *number;
    std::vector<std::pair<const char *, testsupport::FieldValues>> lines;  // table, more fields of a line
};

class DocumentDeletions : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        core::session().dataFolder = dataFolder();
    }
    void TearDown() override {
        core::resetSession();
        CompanyFixture::TearDown();
    }
    // Gives one text per row with duplicates kept, so a match on a single "3" also proves that a
    // single row is left.
    std::vector<std::string> column(const char *table, const char *field) {
        std::vector<std::string> out;
        for (const QString &text : testsupport::FieldTexts(dataFolder(), table, {field}))
            out.push_back(text.toStdString());
        return out;
    }
};

TEST_F(DocumentDeletions, DocumentsBeforeTheDateGoWithTheirLinesTheOthersStay) {
    const std::vector<Family> families{
        {closing::UzdarytiIsPirk, "Pirkuz1.db", "Faktd", "Faktnr", {{"Pirkuz2.db", {{"Eilnr", 1}}}}},
        {closing::UzdarytiKasosOrd, "kasa.db", "DATA", "NR", {}},
        {closing::UzdarytiIsPard, "Parduz1.db", "Faktd", "Faktnr", {{"Parduz2.db", {{"Eilnr", 1}}}}},
        {closing::UzdarytiAtsnur, "Atsnur1.db", "Data", "Nr", {{"atsnur2.db", {{"EilNr", 1}, {"Prkodas", 1}}}}},
        {closing::UzdarytiSuderAkt, "Suder1.db", "Data", "Numeris",
         {{"Suder2.db", {{"SaskNr", 1}, {"Tipas", 1}}}, {"Suder3.db", {{"Tipas", 1}}}}},
        {closing::UzdarytiAvansoApysk, "AvansAp1.db", "DataIki", "Nr", {{"AvansAp2.db", {{"Suma", 1.0}}}}},
        {closing::UzdarytiVaztar, "Vaztar1.db", "Data", "Nr", {}},
    };
    // Numbers 1 (2024.05.31), 2 (a blank date) and 3 (on the date, 2024.06.01).
    const std::vector<std::pair<int, QVariant>> documents{
        {1, QStringLiteral("2024.05.31")}, {2, QVariant()}, {3, QStringLiteral("2024.06.01")}};
    // Filling the families up front means that a step deleting another family's document 3 makes
    // that family's later check fail.
    for (const Family &f : families) {
        for (const auto &[nr, date] : documents) {
            InsertRow(dataFolder(), f.headers, {{f.number, nr}, {f.date, date}});
            for (const auto &[table, more] : f.lines) {
                testsupport::FieldValues v{{f.number, nr}};
                // Adds the further fields that this line table is given besides the document
                // number.
                v += more;
                InsertRow(dataFolder(), table, v);
            }
        }
    }
    closing::ClosingOptions o;
    o.date = QStringLiteral("2024.06.01");
    core::WorkProgress none;
    for (const Family &f : families) {
        // No table is listed as an exception here, so none of these deletions may read a table
        // whole.
        testsupport::QueryPlanCheck plans(dataFolder());
        db::Transaction tx;
        f.step(dataFolder(), o, none);
        tx.commit();
        EXPECT_THAT(plans.violations(), testing::IsEmpty()) << plans.violations().join(u'\n').toStdString();
        // The cut is strict: 2024.05.31 goes and 2024.06.01 stays. The blank date of document 2
        // counts as earlier.
        EXPECT_THAT(column(f.headers, f.number), testing::ElementsAre("3")) << f.headers;
        for (const auto &[table, more] : f.lines)
            EXPECT_THAT(column(table, f.number), testing::ElementsAre("3")) << table;
    }
    // The production rows have no number: those dated before the date go.
    for (const auto &[nr, date] : documents) {
        Q_UNUSED(nr);
        InsertRow(dataFolder(), "Gamrecis.db", {{"FaktD", date}});
    }
    {
        // The block ends the transaction before the table is read below.
        db::Transaction tx;
        closing::UzdarytiGamyba(dataFolder(), o, none);
        tx.commit();
    }
    EXPECT_THAT(column("Gamrecis.db", "FaktD"), testing::ElementsAre("2024.06.01"));
}

TEST_F(DocumentDeletions, TablesTheFolderDoesNotHaveArePassedOver) {
    // The three cases differ: a step's sole table, a header table without lines, and a line table
    // whose header AvansAp1.db is still there.
    for (const char *table : {"Gamrecis.db", "Vaztar1.db", "AvansAp2.db"}) db::Folder::dropTable(dataFolder(), table);
    closing::ClosingOptions o;
    o.date = QStringLiteral("2024.06.01");
    core::WorkProgress none;
    db::Transaction tx;
    // There is nothing to compare afterwards; the test passes when no step throws and the commit
    // goes through.
    for (Step step : {closing::UzdarytiGamyba, closing::UzdarytiVaztar, closing::UzdarytiAvansoApysk})
        step(dataFolder(), o, none);
    tx.commit();
}

}  // namespace
