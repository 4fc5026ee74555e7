// The purchase journal export on a company database.
#include "journal_fixture.h"

#include "core/lock_wait.h"
#include "core/prompter.h"
#include "platform/db/folder.h"
#include "support/table_rows.h"
#include "purchases/purchase_journal.h"
#include "support/company_fixture.h"
#include "support/query_plan_check.h"
#include "support/query_rows.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using journaltest::addGoods;
using journaltest::addInvoice;
using journaltest::addLine;
using journaltest::addTerm;

// Text that doesn't fit the pattern gives an invalid date, not an error, so the dates in the tests
// need the full yyyy.MM.dd form.
QDate day(const char *text) { return QDate::fromString(QString::fromLatin1(text), QStringLiteral("yyyy.MM.dd")); }

// The journal's statement before it named the tables' key columns: the
// rewrite must give the same rows.
QString oldJournalSql(const QString &dataFolder) {
    using namespace ddf;
    // In the statement built below, the inner join to pirkim2 drops invoices without lines, while
    // the left joins keep lines whose term, supplier or goods are not found. The ORDER BY fixes
    // the row order, which the comparison with the new statement depends on.
    const auto table = [&](const char *name) {
        return db::Folder::sqlName(dataFolder, QString::fromLatin1(name));
    };
    const auto col = [](const char *alias, const char *name) {
        return QString::fromLatin1(alias) + u'.' + QString::fromLatin1(name);
    };
    // The journal's join as the calling program knows it; the supplier join
    // keys on the supplier table's unique code, so it adds no lines.
    return QStringLiteral("SELECT ") + col("p1", pirkim1::TFaktNr) + u',' + col("p1", pirkim1::FaktD) +
           u',' + col("p1", pirkim1::TpKodas) + u',' + col("p2", pirkim2::Istraipsnis) + u',' +
           col("pr", prekes::PrPav) + u',' + col("p2", pirkim2::PrSuma) + u',' +
           col("p2", pirkim2::PiSuma) + u',' + col("p2", pirkim2::PVMsuma) + u',' +
           col("m", Mter::Tipas) + u',' + col("p1", pirkim1::Odata) +
           QStringLiteral(" FROM ") + table(pirkim1::table_) + QStringLiteral(" p1") +
           QStringLiteral(" LEFT JOIN ") + table(Mter::table_) + QStringLiteral(" m ON ") +
           col("p1", pirkim1::MTerm) + u'=' + col("m", Mter::Kodas) +
           QStringLiteral(" LEFT JOIN ") + table(Pirktiek::table_) + QStringLiteral(" t ON ") +
           col("p1", pirkim1::TpKodas) + u'=' + col("t", Pirktiek::Tpkodas) +
           QStringLiteral(" JOIN ") + table(pirkim2::table_) + QStringLiteral(" p2 ON ") +
           col("p2", pirkim2::FaktNr) + u'=' + col("p1", pirkim1::FaktNr) +
           QStringLiteral(" LEFT JOIN ") + table(prekes::table_) + QStringLiteral(" pr ON ") +
           col("p2", pirkim2::PrKodas) + u'=' + col("pr", prekes::PrKodas) +
           QStringLiteral(" WHERE ") + col("p1", pirkim1::PKnyg) + QStringLiteral(" = 'T' AND ") +
           col("p1", pirkim1::Odata) + QStringLiteral(" >= :from AND ") + col("p1", pirkim1::Odata) +
           QStringLiteral(" <= :to ORDER BY ") + col("p1", pirkim1::FaktNr) + u',' +
           col("p2", pirkim2::EilNr) + u',' + col("p2", pirkim2::PrKodas);
}

// The export goes to a temporary folder of its own, apart from the database, so the tests can
// check exactly which files it leaves there.
class PurchaseJournalTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        // The default locale belongs to the whole process, so it is saved before the change and
        // put back in TearDown. The export takes its decimal separator from it, which is a comma
        // in Lithuanian.
        previousLocale_ = QLocale();
        QLocale::setDefault(QLocale(QLocale::Lithuanian, QLocale::Lithuania));
        ASSERT_TRUE(out_.isValid());
    }
    void TearDown() override {
        QLocale::setDefault(previousLocale_);
        CompanyFixture::TearDown();
    }
    QString outFile() const { return out_.filePath(QStringLiteral("zurnalas.txt")); }
    // Returns the number of exported lines, and passes on a PurchaseJournalError for the tests
    // that expect one.
    qint64 exportPeriod(const char *from, const char *to) {
        return purchases::ExportPurchaseJournal(dataFolder(), outFile(), day(from), day(to));
    }
    // The files of the output folder: a failed export leaves no temporary one.
    QStringList outFiles() const { return QDir(out_.path()).entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir out_;
    QLocale previousLocale_;
};

TEST_F(PurchaseJournalTest, MatchesTheGoldenFileByteForByte) {
    journaltest::addGoldenInvoices(dataFolder());
    EXPECT_EQ(exportPeriod(journaltest::kFrom, journaltest::kTo), 5);
    const QByteArray expected = journaltest::golden("purchase_journal_lt.txt");
    // A golden file that could not be read would come back empty, so this stops the test before an
    // empty export could match it.
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(journaltest::readBytes(outFile()), expected);
}

// The amount field of a single line: sum, rounding, sign of a return term,
// the locale's decimal separator.
TEST_F(PurchaseJournalTest, AmountFieldAsTheCallingProgramReadsIt) {
    // The three sums are added first and rounded once: 1.004 + 0.001 = 1.005 gives 1.01, while
    // rounding each first would give 1.00. A "GR" line turns negative, but zero stays "0,00"
    // without a minus. Null amounts count as zero, and large numbers get no group separators.
    const struct {
        const char *term;
        QVariant prSuma, piSuma, pvmSuma;
        QLocale::Language language;
        const char *expected;
    } cases[] = {
        {"N30", 100.0, 5.0, 22.05, QLocale::Lithuanian, "127,05"},
        {"N30", 100.0, 5.0, 22.05, QLocale::English, "127.05"},
        {"GR", 100.0, 0.0, 21.0, QLocale::Lithuanian, "-121,00"},
        {"N30", QVariant(), QVariant(), QVariant(), QLocale::Lithuanian, "0,00"},
        {"GR", 0.0, 0.0, 0.0, QLocale::Lithuanian, "0,00"},
        {"N30", 1.004, 0.0, 0.001, QLocale::Lithuanian, "1,01"},
        {"GR", 1.004, 0.0, 0.001, QLocale::Lithuanian, "-1,01"},
        {"N30", 1234567.5, 0.0, 0.0, QLocale::English, "1234567.50"},
        {"", 10.0, 0.0, 2.1, QLocale::Lithuanian, "12,10"},
    };
    // The second value is the term's type, and it decides the sign: the cases expect a minus for
    // "G" and none for "N". The case with an empty term code matches no row and stays positive.
    addTerm(dataFolder(), "N30", "N");
    addTerm(dataFolder(), "GR", "G");
    int n = 0;
    for (const auto &c : cases) {
        ++n;
        // Both tables are emptied for each case, so the file holds one line and its fields can be
        // picked by position.
        db::Folder::emptyTable(dataFolder(), QString::fromLatin1(ddf::pirkim1::table_));
        db::Folder::emptyTable(dataFolder(), QString::fromLatin1(ddf::pirkim2::table_));
        addInvoice(dataFolder(), n, "2024.05.02", "2024.05.02", 1, QStringLiteral("X"), c.term, "T");
        addLine(dataFolder(), n, 1, 1, "", c.prSuma, c.piSuma, c.pvmSuma);
        // The locale is switched just before the export, because the default in force at the time
        // of the call decides the separator.
        QLocale::setDefault(QLocale(c.language));
        exportPeriod("2024.05.01", "2024.05.31");
        const QList<QByteArray> fields = journaltest::readBytes(outFile()).split('|');
        // Each of the seven fields ends in '|', so the split gives an eighth piece holding the
        // line end. Checking the size first keeps the access to index 5, the amount, within range.
        ASSERT_EQ(fields.size(), 8) << "case " << n;
        EXPECT_EQ(fields[5], QByteArray(c.expected)) << "case " << n;
    }
}

TEST_F(PurchaseJournalTest, PeriodEdgesAndAnEmptyPeriod) {
    journaltest::addGoldenInvoices(dataFolder());
    // Both ends of the period belong to it: a one-day period still finds that day's lines. A start
    // after the end is not an error and simply selects nothing.
    const struct {
        const char *from, *to;
        qint64 lines;
    } cases[] = {
        {"2024.03.15", "2024.03.15", 2},  // one day
        {"2024.03.31", "2024.04.01", 2},  // both edges of two days
        {"2024.02.29", "2024.02.29", 1},
        {"2024.03.31", "2024.03.01", 0},  // from after to: an empty file
        {"2025.01.01", "2025.12.31", 0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(exportPeriod(c.from, c.to), c.lines) << c.from << ".." << c.to;
        const QByteArray bytes = journaltest::readBytes(outFile());
        // Each line ends in CR LF, so the count of line ends must equal the returned number,
        // including 0 for an empty period.
        EXPECT_EQ(bytes.count("\r\n"), c.lines) << c.from << ".." << c.to;
        // An empty period still produces a file, so the reader of the export finds one in each
        // case.
        EXPECT_TRUE(QFileInfo::exists(outFile()));
    }
}

TEST_F(PurchaseJournalTest, ValuesStayOnTheirLineAndOutsideTheCodePageBecomeQuestionMarks) {
    // The CR and the LF each turn into a blank of their own, so "Popierius\r\nA4" comes out with
    // two blanks. A bare line break inside a field would split the record.
    addGoods(dataFolder(), 1, QStringLiteral("Popierius\r\nA4 € ✓"));
    addInvoice(dataFolder(), 1, "2024.05.02", "2024.05.02", 1, QStringLiteral("A\nB"), "", "T");
    // The amount is 1.00 + 0.21 = 1.21, written with a comma.
    addLine(dataFolder(), 1, 1, 1, "6000", 1.0, 0.0, 0.21);
    exportPeriod("2024.05.01", "2024.05.31");
    // Windows-1257 has the euro sign (0x80), not the check mark.
    EXPECT_EQ(journaltest::readBytes(outFile()),
              QByteArray("A B|2024.05.02|1|6000|Popierius  A4 \x80 ?|1,21|2024.05.02|\r\n"));
}

TEST_F(PurchaseJournalTest, AnUnwritableFileFailsAndLeavesNothing) {
    journaltest::addGoldenInvoices(dataFolder());
    // The folder "nera" is never created, so the file can't be opened there.
    const QString missingFolder = out_.filePath(QStringLiteral("nera/zurnalas.txt"));
    try {
        purchases::ExportPurchaseJournal(dataFolder(), missingFolder, day(journaltest::kFrom), day(journaltest::kTo));
        // FAIL returns from the test, so reaching this line means the export threw nothing.
        FAIL() << "no error";
    } catch (const purchases::PurchaseJournalError &e) {
        EXPECT_EQ(e.text(), QStringLiteral("Negaliu sukurti failo \"%1\".").arg(missingFolder));
    }
    // The output folder itself must stay empty too: nothing is written beside the missing
    // subfolder.
    EXPECT_TRUE(outFiles().isEmpty());
}

TEST_F(PurchaseJournalTest, ALockedTableIsWaitedForThenGivenUpWithTheOldFileKept) {
    journaltest::addGoldenInvoices(dataFolder());
    {
        // The inner block closes the file, which writes its bytes to disk before the export
        // starts.
        QFile old(outFile());
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("ankstesnis\r\n");
    }
    // With no pause between probes the wait for the lock ends at once and the prompter is asked.
    core::setLockProbeIntervalMs(0);
    // The exclusive hold stands for another user's lock, and it lasts until release() below.
    testsupport::HeldTable other(dataFolder(), QString::fromLatin1(ddf::pirkim2::table_),
                                 testsupport::HeldTable::Mode::Exclusive);
    core::ScriptedPrompter scripted;  // answers "Ne"
    // The scope is declared after the prompter it points to, so it ends first.
    core::ScopedPrompter scope(&scripted);
    try {
        exportPeriod(journaltest::kFrom, journaltest::kTo);
        FAIL() << "no error";
    } catch (const purchases::PurchaseJournalError &e) {
        EXPECT_EQ(e.text(),
                  QStringLiteral("Lentelė pirkim2.db užrakinta kito naudotojo: pirkimų žurnalas neeksportuotas."));
    }
    other.release();
    core::setLockProbeIntervalMs(500);
    // Exactly one question is expected: answering "Ne" ends the waiting, and the export then
    // reports its own error.
    EXPECT_EQ(scripted.texts(),
              QStringList{QStringLiteral("Lentelė pirkim2.db yra užrakinta, ar norite pakartoti?")});
    // The earlier export must survive a failed one byte for byte, and the check after it shows
    // that no temporary file stayed beside it.
    EXPECT_EQ(journaltest::readBytes(outFile()), QByteArray("ankstesnis\r\n"));
    EXPECT_EQ(outFiles(), QStringList{QStringLiteral("zurnalas.txt")});
}

TEST_F(PurchaseJournalTest, ADatabaseWithoutTheInvoiceTablesNamesTheMissingOne) {
    // pirkim1.db stays in place, so the error has to name the table that is really absent.
    db::Folder::dropTable(dataFolder(), QString::fromLatin1(ddf::pirkim2::table_));
    try {
        exportPeriod(journaltest::kFrom, journaltest::kTo);
        FAIL() << "no error";
    } catch (const purchases::PurchaseJournalError &e) {
        EXPECT_EQ(e.text(), QStringLiteral("Duomenų kataloge nerandu lentelės pirkim2.db."));
    }
    EXPECT_TRUE(outFiles().isEmpty());
}


// The statement on the key columns gives the rows of the old one, also with
// blanks in every joined and compared field, and reads every table through
// an index.
TEST_F(PurchaseJournalTest, TheStatementOnKeyColumnsGivesTheOldRows) {
    journaltest::addGoldenInvoices(dataFolder());
    using namespace ddf;
    // These rows leave out fields that the statement joins or filters on: invoice 20 has no date,
    // 21 no term, and 22 no PKnyg, so the filter on 'T' must drop it although its date fits.
    journaltest::appendRow(dataFolder(), pirkim1::table_, {{pirkim1::FaktNr, 20}, {pirkim1::PKnyg, "T"}});
    journaltest::appendRow(dataFolder(), pirkim1::table_,
                           {{pirkim1::FaktNr, 21}, {pirkim1::PKnyg, "T"}, {pirkim1::Odata, "2024.03.05"}});
    journaltest::appendRow(dataFolder(), pirkim1::table_,
                           {{pirkim1::FaktNr, 22}, {pirkim1::Odata, "2024.03.06"}, {pirkim1::MTerm, "GR"}});
    journaltest::appendRow(dataFolder(), pirkim2::table_, {{pirkim2::FaktNr, 20}, {pirkim2::EilNr, 1}});
    journaltest::appendRow(dataFolder(), pirkim2::table_, {{pirkim2::FaktNr, 21}, {pirkim2::EilNr, 1}});
    journaltest::appendRow(dataFolder(), pirkim2::table_,
                           {{pirkim2::FaktNr, 21}, {pirkim2::EilNr, 2}, {pirkim2::PrKodas, 2}, {pirkim2::PrSuma, 4.5}});
    journaltest::appendRow(dataFolder(), pirkim2::table_, {{pirkim2::FaktNr, 99}, {pirkim2::EilNr, 3}, {pirkim2::PrKodas, 1}});
    journaltest::appendRow(dataFolder(), pirkim2::table_, {{pirkim2::FaktNr, 22}, {pirkim2::PrKodas, 3}});
    // A goods row with code 0 shows whether both statements treat lines without a goods code
    // alike: a blank taken for 0 in only one of them would bring in this name there.
    journaltest::appendRow(dataFolder(), prekes::table_, {{prekes::PrKodas, 0}, {prekes::PrPav, "Be kodo"}});
    journaltest::appendRow(dataFolder(), Mter::table_, {{Mter::Kodas, "X"}});
    // The bounds are passed as text and compared as text, so "" to "9999" spans all the dated
    // rows. The last pair runs backwards and must give no rows from either statement.
    for (const auto &[from, to] : {std::pair{journaltest::kFrom, journaltest::kTo}, {"", "9999"}, {"2024.03.05", "2024.03.05"},
                                  {"2024.04.01", "2024.03.01"}}) {
        SCOPED_TRACE(std::string(from) + " - " + to);
        const QList<QPair<QString, QVariant>> binds{{QStringLiteral("from"), QString::fromLatin1(from)},
                                                    {QStringLiteral("to"), QString::fromLatin1(to)}};
        // The old statement runs before the plan check is created, so that only the new one is
        // checked for its use of indexes.
        const QStringList before = testsupport::QueryRows(dataFolder(), oldJournalSql(dataFolder()), binds);
        testsupport::QueryPlanCheck plans(dataFolder(), {"mter"});
        // The rows are joined in order into one text, so a different sequence fails as well as
        // different content, and a failure prints the rows readably.
        EXPECT_EQ(testsupport::QueryRows(dataFolder(), purchases::purchaseJournalSql(dataFolder()), binds).join(u'\n').toStdString(),
                  before.join(u'\n').toStdString());
        // Comparing the joined text with "" makes a failure show the violations themselves, not
        // just their number.
        EXPECT_EQ(plans.violations().join(u'\n').toStdString(), "");
    }
}

}  // namespace
