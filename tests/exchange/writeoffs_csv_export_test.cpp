// The stock write-offs export against a golden file: the confirmed
// write-offs of department 3 in the period, 16 values a line (a goods group
// not in lentyna.db leaves its name empty), numbers in their shortest form;
// a department that is no number or not in padal.db says message 6 and
// writes nothing; the statement on indexes.
#include "exchange/exports/writeoffs_csv_export.h"

#include "platform/db/folder.h"
#include "platform/text/cp1257.h"
#include "support/company_fixture.h"
#include "support/company_session.h"
#include "support/golden.h"
#include "support/query_plan_check.h"
#include "support/table_rows.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Sets up write-offs of which two meet the export's conditions and three fail one condition each,
// then reads the written file back as bytes. Headers in Atsnur1.db carry the date, confirmation
// and department, and lines in atsnur2.db belong to them by Nr. The other tables supply names for
// the codes on a line. Output goes to out_, apart from the session's work folder, so the files
// there can be counted.
class WriteOffsCsvExportTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        testsupport::StartSession(dataFolder(), work_.path());
        for (const char *t : {"Atsnur1.db", "atsnur2.db", "prekes.db", "Lentyna.db", "projekt.db", "objekt.db", "Padal.db"})
            db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
        add("Padal.db", {{"Kodas", 3}, {"Pava", "Sandėlis"}});
        add("Lentyna.db", {{"Lnr", 2}, {"LPav", QStringLiteral("Statybinės medžiagos")}});
        add("prekes.db", {{"PrKodas", 10}, {"PrPav", "Cementas"}, {"LNr", 2}, {"Vienet", "kg"}});
        add("prekes.db", {{"PrKodas", 11}, {"PrPav", "Vinys"}, {"LNr", 8}, {"Vienet", "vnt"}});
        add("projekt.db", {{"Kodas", 7}, {"Pavadinimas", "Statyba"}});
        add("objekt.db", {{"Kodas", 9}, {"Pavadinimas", "Stogas"}});
        // Only 5 and 6 qualify for department 3 in March. Number 7 is not confirmed, 8 belongs to
        // department 4, and 9 is dated one day after the period ends.
        header(5, "2024.03.04", "T", 3);
        header(6, "2024.03.20", "T", 3);
        header(7, "2024.03.21", "", 3);
        header(8, "2024.03.22", "T", 4);
        header(9, "2024.04.01", "T", 3);
        add("atsnur2.db", {{"Nr", 5}, {"Data", "2024.03.04"}, {"EilNr", 1}, {"Prkodas", 10}, {"PrKaina", 1.5}, {"Prkiekis", 3.0},
                           {"PrSuma", 4.5}, {"Projekt", 7}, {"Objekt", 9}, {"Priezastis", 1}, {"Bsask", "6110"}});
        // Project, object and reason are left out here, so this line shows how blank values are
        // written: as empty places between semicolons.
        add("atsnur2.db", {{"Nr", 6}, {"Data", "2024.03.20"}, {"EilNr", 1}, {"Prkodas", 11}, {"PrKaina", 0.25}, {"Prkiekis", 4.0},
                           {"PrSuma", 1.0}, {"Bsask", "6120"}});
        // The three unwanted headers get lines too; without them their absence from the file would
        // prove nothing about the header conditions.
        for (int n : {7, 8, 9})
            add("atsnur2.db", {{"Nr", n}, {"EilNr", 1}, {"Prkodas", 10}, {"PrSuma", 1.0}});
    }
    void TearDown() override {
        testsupport::EndSession();
        CompanyFixture::TearDown();
    }
    void add(const char *table, const testsupport::FieldValues &values) {
        testsupport::InsertRow(dataFolder(), QString::fromLatin1(table), values);
    }
    void header(int number, const char *date, const char *tpoz, int department) {
        // An empty tpoz is stored as a null value and not as an empty text.
        add("Atsnur1.db", {{"Nr", number}, {"Data", date}, {"Tpoz", *tpoz ? QVariant(tpoz) : QVariant()}, {"Pkodas", department}});
    }
    QTemporaryDir work_;
    QTemporaryDir out_;
};

TEST_F(WriteOffsCsvExportTest, TheDepartmentsConfirmedWriteOffsLineByLine) {
    testsupport::QueryPlanCheck plan(dataFolder());
    const auto r = exchange::ExportWriteOffsCsv(dataFolder(), out_.path(), QStringLiteral("3"), QStringLiteral("2024.03.01"),
                                                QStringLiteral("2024.03.31"));
    EXPECT_EQ(r.errorCode, 0);
    EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    EXPECT_EQ(r.file, QDir(out_.path()).filePath(QStringLiteral("3TR2024.03.01_2024.03.31.csv")));
    EXPECT_EQ(r.lines, 2);
    QFile f(r.file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // Equal counts of line ends and of line feeds show that each line feed has its carriage
    // return. This is checked on the raw bytes because the pairs are replaced before the golden
    // comparison.
    EXPECT_EQ(bytes.count("\r\n"), 2);
    EXPECT_EQ(bytes.count('\n'), 2);
    testsupport::expectMatchesGolden(text::fromCp1257(bytes).replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
                                     QStringLiteral("exchange/writeoffs.csv"));
    EXPECT_GE(plan.statements(), 1);
    EXPECT_TRUE(plan.violations().isEmpty()) << plan.violations().join(u'\n').toStdString();
    // A text that merely starts with a valid number, a number missing from Padal.db although
    // write-off 8 uses it, and an empty text.
    for (const char *department : {"3 or 1=1", "4", ""}) {
        const auto bad = exchange::ExportWriteOffsCsv(dataFolder(), out_.path(), QString::fromLatin1(department),
                                                      QStringLiteral("2024.03.01"), QStringLiteral("2024.03.31"));
        EXPECT_EQ(bad.errorCode, 6) << department;
        EXPECT_EQ(bad.errorText, QStringLiteral(" padalinio "));
    }
    // The one file is that of the good export; the three refused calls have left none beside it.
    EXPECT_EQ(QDir(out_.path()).entryList(QDir::Files).size(), 1);
}

// A line holds at most 255 characters: names that fill their fields are
// written cut at 255, the line end after it.
TEST_F(WriteOffsCsvExportTest, ALineIsCutAt255Characters) {
    // The names are built to 50, 30, 60 and 60 characters. With the longer unit, amounts and
    // account set below, the line comes to 257, just two over the limit.
    const QString goods = QStringLiteral("Cementas ") + QString(41, u'c');
    const QString group = QStringLiteral("Statybinės ") + QString(19, u'm');
    const QString project = QStringLiteral("Statyba ") + QString(52, u's');
    const QString object = QStringLiteral("Stogas ") + QString(53, u'o');
    ASSERT_TRUE(testsupport::UpdateRow(dataFolder(), QStringLiteral("prekes.db"), {10}, {{"PrPav", goods}, {"Vienet", "kilogr"}}));
    // Quantity 3 at 1.55 gives 4.65, so both figures take one more character than they would need
    // to; the returned count confirms that one row was changed.
    ASSERT_EQ(testsupport::UpdateRows(dataFolder(), QStringLiteral("atsnur2.db"), db::Condition::eq(QStringLiteral("Nr"), 5),
                                      {{"PrKaina", 1.55}, {"PrSuma", 4.65}, {"Bsask", "6110000001"}}),
              1);
    ASSERT_TRUE(testsupport::UpdateRow(dataFolder(), QStringLiteral("Lentyna.db"), {2}, {{"LPav", group}}));
    ASSERT_TRUE(testsupport::UpdateRow(dataFolder(), QStringLiteral("projekt.db"), {7}, {{"Pavadinimas", project}}));
    ASSERT_TRUE(testsupport::UpdateRow(dataFolder(), QStringLiteral("objekt.db"), {9}, {{"Pavadinimas", object}}));
    const auto r = exchange::ExportWriteOffsCsv(dataFolder(), out_.path(), QStringLiteral("3"), QStringLiteral("2024.03.01"),
                                                QStringLiteral("2024.03.31"));
    ASSERT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    QFile f(r.file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = text::fromCp1257(f.readAll()).split(QStringLiteral("\r\n"));
    const QString whole = QStringLiteral("5;2024.03.04;10;") + goods + QStringLiteral(";2;") + group +
                          QStringLiteral(";kilogr;1.55;3;4.65;7;") + project + QStringLiteral(";9;") + object + QStringLiteral(";1;6110000001");
    // Guards the test itself: were the full line no longer than 255, the cut would go untested. At
    // 257 it loses the last two digits, and the account ends as 61100000.
    ASSERT_GT(whole.size(), 255);
    // Two lines and the empty text after the last line end. A cut that swallowed the first line's
    // end would leave fewer pieces.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines.at(0).toStdString(), whole.left(255).toStdString());
    // The short line after the cut one is whole, with all its 16 values.
    EXPECT_EQ(lines.at(1), QStringLiteral("6;2024.03.20;11;Vinys;8;;vnt;0.25;4;1;;;;;;6120"));
}

}  // namespace
