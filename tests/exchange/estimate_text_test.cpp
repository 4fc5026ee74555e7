// The estimate import from a text file, with hand-worked figures: the earlier
// estimate (type 1, "*SAMATA*") leaves the ledger for the history and the
// turnovers; each good line becomes one operation debiting SAM; refused lines
// listed in file order; a file none of whose lines is written, a failure
// before the commit and a file refused whole each change nothing.
#include "exchange/imports/estimate_text.h"

#include "core/ledger/ledger_posting.h"
#include "platform/db/db_types.h"
#include "platform/db/folder.h"
#include "platform/db/transaction.h"
#include "support/company_fixture.h"
#include "support/company_session.h"
#include "support/bad_inputs.h"
#include "support/table_rows.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include "wrong_file.h"

namespace {

// The seed fixes the figures expected below: the highest number of type 1 is 7, so an imported
// operation gets 8. Tests build a file, pass it to run() and compare tables rendered as text by
// ledger() and everything(), which makes a difference visible field by field.
class EstimateTextTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        testsupport::StartSession(dataFolder(), work_.path());
        // Buh1 and buh2 hold the operation headers and lines, dkapm the monthly turnovers, bh2 the
        // lines moved to the history and objekt the objects. They start empty because the tests
        // compare whole tables and exact row counts.
        for (const char *t : {"SASK.DB", "Padal.db", "projekt.db", "objekt.db", "Buh1.db", "buh2.db", "dkapm.db",
                              "bh1.db", "bh2.db"})
            db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
        for (const char *a : {"SAM", "6012", "602111", "5000"}) add("SASK.DB", {{"BSASK", a}});
        add("Padal.db", {{"Kodas", 1}, {"Pava", "Centras"}});
        // Projects are found by the beginning of their name. "Stat" fits both 3 and 4, and the
        // lower code must win, so the second of them is there to make the choice matter.
        add("projekt.db", {{"Kodas", 2}, {"Pavadinimas", "Kelias"}});
        add("projekt.db", {{"Kodas", 3}, {"Pavadinimas", "Statyba"}});
        add("projekt.db", {{"Kodas", 4}, {"Pavadinimas", "Statybos priežiūra"}});
        // The earlier estimate 1/5; the workbook import's 1/7 ("SAMATA") and a
        // "*SAMATA*" of another type, both kept.
        operation(1, 5, "2024.01.31 - 1 - 3 - 57", "*SAMATA*", "SAM", "6012", 800.00, "1");
        operation(1, 7, "2024.01.31 - 1 - 2 - 4", "SAMATA", "SAM", "5000", 40.00, "1");
        operation(15, 2, "Kita", "*SAMATA*", "5000", "6012", 10.00, "");
    }
    void TearDown() override {
        // The session was started on the folder the base fixture provides, so it ends before the
        // base takes that down.
        testsupport::EndSession();
        CompanyFixture::TearDown();
    }
    void add(const char *table, const testsupport::FieldValues &values) {
        testsupport::InsertRow(dataFolder(), QString::fromLatin1(table), values);
    }
    // Posts a balanced pair, the same amount on side 1 (debit) and side 2 (credit), through the
    // ledger's own posting. The turnovers then include the seed, which a plain row insert would
    // not bring about.
    void operation(int type, int number, const char *comment, const char *reference, const char *debit,
                   const char *credit, double amount, const char *department) {
        db::Transaction tx;
        core::OperationHeader h;
        h.Dtip = type;
        h.Dnum = number;
        // The date falls in 2024.01, the month turnover() reads. In another month the amounts
        // would be missing from its sums.
        h.Odata = h.Rdata = QStringLiteral("2024.01.31");
        h.Koment = QString::fromUtf8(comment);
        h.Dokumentas = QString::fromLatin1(reference);
        const QString dep = QString::fromLatin1(department);
        core::LedgerPosting(dataFolder())
            .ReplaceOperation(h, {{QString::fromLatin1(debit), QString(), dep, 1, amount, {}, {}, {}},
                                  {QString::fromLatin1(credit), QString(), dep, 2, amount, {}, {}, {}}},
                              core::HeaderFields::Posting);
        tx.commit();
    }
    // Takes bytes, not text, so a test decides the encoding itself. The path is the same on each
    // call, and a new file replaces the one before.
    QString file(const QByteArray &bytes) {
        const QString path = work_.filePath(QStringLiteral("samata.csv"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return path;
    }
    // The station's decimal separator is set to a point while most sample amounts are written with
    // a comma, so they pass through the second way of reading an amount. The date can be
    // overridden to try one that does not exist.
    exchange::EstimateImportResult run(const QString &path, std::function<void()> beforeCommit = {},
                                       const char *date = "2024.01.31") {
        exchange::EstimateImportOptions o;
        // The credit account is this prefix followed by the line's code without its dots: "60" and
        // "1.2" give 6012.
        o.accountPrefix = QStringLiteral("60");
        o.date = QString::fromLatin1(date);
        o.decimalSeparator = QLatin1Char('.');
        o.beforeCommit = std::move(beforeCommit);
        return exchange::ImportEstimateText(dataFolder(), path, o);
    }
    // Each operation as "type/number comment [reference]", its lines as
    // "account side amount department project object".
    QStringList ledger() {
        QStringList out;
        // The three texts go into one arg() call, which fills their markers in a single pass, so a
        // percent sign within a comment cannot be taken for a marker.
        for (const testsupport::StoredRow &h : testsupport::ReadRows(dataFolder(), QStringLiteral("Buh1.db")))
            out << QStringLiteral("%1/%2 %3 %4 [%5]")
                       .arg(h.integer("Dtip"))
                       .arg(h.integer("Dnum"))
                       .arg(h.text("Odata"), h.text("Koment"), h.text("Dokumentas"));
        // Amounts are printed with two decimals, so they compare as text without floating-point
        // noise. Empty analytics leave their spaces behind, which is why some expected lines end
        // in blanks.
        for (const testsupport::StoredRow &l : testsupport::ReadRows(dataFolder(), QStringLiteral("buh2.db")))
            out << QStringLiteral("  %1/%2 %3 %4 %5 %6 %7 %8")
                       .arg(l.integer("Dtip"))
                       .arg(l.integer("Dnum"))
                       .arg(l.text("Bsask"))
                       .arg(l.integer("Sapoz"))
                       .arg(l.number("Suma"), 0, 'f', 2)
                       .arg(l.text("Pkodas"), l.text("Projekt"), l.text("Objekt"));
        return out;
    }
    // The month's debit minus credit turnover of an account over all its analytics.
    double turnover(const char *account) {
        // Reads the rows whose key begins with the account and 2024.01, then adds them up across
        // department, project and object. An account that is mainly credited comes out negative.
        double sum = 0;
        for (const testsupport::StoredRow &t : testsupport::ReadKeyRows(
                 dataFolder(), QStringLiteral("dkapm.db"), {}, {QString::fromLatin1(account), QStringLiteral("2024.01")}))
            sum += t.number("Dsuma") - t.number("Ksuma");
        return sum;
    }
    // Snapshot to compare before and after an import that must change nothing. The chart of
    // accounts is left out, so a test may alter SASK.DB in between and still compare.
    QStringList everything() {
        return testsupport::TableSnapshot(dataFolder(), {QStringLiteral("Buh1.db"), QStringLiteral("buh2.db"),
                                                         QStringLiteral("dkapm.db"), QStringLiteral("bh1.db"),
                                                         QStringLiteral("bh2.db"), QStringLiteral("objekt.db")});
    }
    static QStringList report(const exchange::EstimateImportResult &r) {
        QStringList out;
        // One text for each entry: the line number, + for imported or - for refused, then the
        // message or the operation's comment.
        for (const exchange::ImportReport::Entry &e : r.report.entries())
            out << QStringLiteral("%1 %2 %3").arg(e.line).arg(e.imported ? QStringLiteral("+") : QStringLiteral("-")).arg(e.text);
        return out;
    }
    // Holds samata.csv and is also the folder given to the session. As a member it outlives
    // TearDown, where the session ends.
    QTemporaryDir work_;
};

const QByteArray kWorkedExample = "57;Stat;;;;1.2;1;Remontas;;1,5\r\n"
                                  "57;Stat;;;;1.2;9;Remontas;;2\r\n"
                                  "57;Stat;;;;1.2;1;Remontas;;0,7\r\n";

TEST_F(EstimateTextTest, TheEarlierEstimateIsReplacedAndTheLinesChecked) {
    // The seed has already moved both accounts, SAM by 840.00 and 6012 by -810.00, so the starting
    // figures are kept and the checks look at the difference.
    const double sam = turnover("SAM"), credit = turnover("6012");
    const exchange::EstimateImportResult r = run(file(kWorkedExample));
    ASSERT_FALSE(r.stopped()) << r.fileError.toStdString();
    ASSERT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    // An operation must have both type 1 and the reference "*SAMATA*" to be removed. 1/7 lacks the
    // asterisks and 15/2 has another type, so 1/5 alone goes.
    EXPECT_EQ(r.removed, 1);
    EXPECT_EQ(r.written, 1);
    EXPECT_EQ(report(r), (QStringList{QStringLiteral("1 + 2024.01.31 - 1 - 3 - 57"),
                                      QStringLiteral("2 - Klaidingas padalinys: 9"),
                                      QStringLiteral("3 - Operacija jau yra: 2024.01.31 - 1 - 3 - 57")}));
    // 1,5 thousand on a "." station: 1500.00 under the next number after 7.
    EXPECT_EQ(ledger().join(u'\n').toStdString(),
              (QStringList{QStringLiteral("1/7 2024.01.31 2024.01.31 - 1 - 2 - 4 [SAMATA]"),
                           QStringLiteral("1/8 2024.01.31 2024.01.31 - 1 - 3 - 57 [*SAMATA*]"),
                           QStringLiteral("15/2 2024.01.31 Kita [*SAMATA*]"),
                           QStringLiteral("  1/7 SAM 1 40.00 1  "),
                           QStringLiteral("  1/7 5000 2 40.00 1  "),
                           QStringLiteral("  1/8 SAM 1 1500.00 1 3 57"),
                           QStringLiteral("  1/8 6012 2 1500.00 1 3 57"),
                           QStringLiteral("  15/2 5000 1 10.00   "),
                           QStringLiteral("  15/2 6012 2 10.00   ")})
                  .join(u'\n')
                  .toStdString());
    // 800.00 out, 1500.00 in.
    EXPECT_NEAR(turnover("SAM") - sam, 700.00, 1e-9);
    // 6012 is on the credit side: 800.00 of credit goes out and 1500.00 comes in, so debit minus
    // credit falls by 700.00.
    EXPECT_NEAR(turnover("6012") - credit, -700.00, 1e-9);
    const QStringList history = testsupport::TableSnapshot(dataFolder(), {QStringLiteral("bh2.db")});
    // The removed operation 1/5 had one debit and one credit line, and both must arrive in the
    // history.
    ASSERT_EQ(history.size(), 2);
    EXPECT_TRUE(history.at(0).contains(QStringLiteral("|1|5|"))) << history.at(0).toStdString();
    // The object table was emptied in SetUp, so object 57 can come only from the import, which
    // takes the name from field 8.
    const auto object = testsupport::FindRow(dataFolder(), QStringLiteral("objekt.db"), {57});
    ASSERT_TRUE(object.has_value());
    EXPECT_EQ(object->text("Pavadinimas"), QStringLiteral("Remontas"));

    // A second run replaces the first: one estimate, its lines in the history,
    // the number after the highest one left (8 again).
    const QStringList first = ledger();
    const exchange::EstimateImportResult again = run(file(kWorkedExample));
    EXPECT_EQ(again.removed, 1);
    EXPECT_EQ(again.written, 1);
    EXPECT_EQ(ledger(), first);
    // Each run moves the two lines of the estimate it replaces, so the history grows from 2 to 4
    // while the ledger stays the same.
    EXPECT_EQ(testsupport::TableSnapshot(dataFolder(), {QStringLiteral("bh2.db")}).size(), 4);
    EXPECT_NEAR(turnover("SAM") - sam, 700.00, 1e-9);
}

TEST_F(EstimateTextTest, NothingWrittenChangesNothing) {
    const QStringList before = everything();
    // Only the refused line: the earlier estimate stays.
    exchange::EstimateImportResult r = run(file("57;Stat;;;;1.2;9;Remontas;;2\r\n"));
    // With no good line in the file, the removal of the earlier estimate must not happen either.
    // Otherwise a file of errors would wipe out the estimate without putting anything in its
    // place.
    EXPECT_EQ(report(r), QStringList{QStringLiteral("1 - Klaidingas padalinys: 9")});
    EXPECT_EQ(everything(), before);
    // A failure before the commit.
    r = run(file(kWorkedExample), [] { throw db::DbError(db::ErrorCode::KeyViolation, QStringLiteral("bandymas")); });
    // The exception thrown before the commit comes back as text in the error field, and the count
    // of written operations returns to 0. The snapshot that follows includes the object table, so
    // object 57 must be gone as well.
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_EQ(r.written, 0);
    EXPECT_EQ(everything(), before);
    // Refused whole, each with its reason.
    EXPECT_EQ(run(work_.filePath(QStringLiteral("nera.csv"))).fileErrorCode, 22);
    // The file itself is good here. 30 February does not exist, and since the date applies to the
    // whole import, the file is refused and not its single lines.
    EXPECT_EQ(run(file(kWorkedExample), {}, "2024.02.30").fileError, QStringLiteral("Klaidinga data: 2024.02.30"));
    EXPECT_EQ(everything(), before);
    db::Folder::emptyTable(dataFolder(), QStringLiteral("SASK.DB"));
    add("SASK.DB", {{"BSASK", "6012"}});
    EXPECT_EQ(run(file(kWorkedExample)).fileError, QStringLiteral("Klaidinga sąskaita: SAM"));
    EXPECT_EQ(everything(), before);
}

TEST_F(EstimateTextTest, ANumberTakenMeanwhileMovesTheNext) {
    // Takes number 8 before the import runs. The empty reference keeps it from being removed as an
    // estimate, so the highest number left is 8 and the import must use 9.
    operation(1, 8, "Ranka", "", "SAM", "5000", 1.00, "");
    const exchange::EstimateImportResult r = run(file(kWorkedExample));
    EXPECT_EQ(r.written, 1);
    EXPECT_TRUE(ledger().contains(QStringLiteral("1/9 2024.01.31 2024.01.31 - 1 - 3 - 57 [*SAMATA*]")));
    EXPECT_TRUE(ledger().contains(QStringLiteral("1/8 2024.01.31 Ranka []")));
}

TEST_F(EstimateTextTest, EachLineCheckedInFileOrder) {
    const exchange::EstimateImportResult r = run(file(
        "5;stat;;;;1.2;1;;;3\r\n"           // the project's name in another case
        "A1;Statyba;;;;1.2;1;X;;3\r\n"      // an object that is no integer
        "5;;;;;9.9;1;;;3\r\n"               // 60 + 99 is not in the chart
        "6;;;;;1.2;;;;0,004\r\n"            // below the threshold: no message
        "6;;;;;1.2;;;;12,5x\r\n"            // no number
        "6;Statyb;;;;2.1.1.1;;=SUM(A1);;2\r\n"  // the dots go; the first project in code order
        "\r\n"
        "7;;;;;1.2;1;;;5\r\n"));           // after the empty line: not read
    ASSERT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    EXPECT_EQ(report(r), (QStringList{QStringLiteral("1 - Klaidingas projektas: stat"),
                                      QStringLiteral("2 - Klaidingas objektas: A1"),
                                      QStringLiteral("3 - Klaidinga sąskaita: 6099"),
                                      QStringLiteral("5 - Eilutė 5, laukas 10: „12,5x“ – ne skaičius"),
                                      QStringLiteral("6 + 2024.01.31 -  - 3 - 6")}));
    const QStringList l = ledger();
    EXPECT_TRUE(l.contains(QStringLiteral("  1/8 602111 2 2000.00  3 6"))) << l.join(u'\n').toStdString();
    EXPECT_EQ(testsupport::RowCount(dataFolder(), QStringLiteral("objekt.db")), 1);
    const auto object = testsupport::FindRow(dataFolder(), QStringLiteral("objekt.db"), {6});
    ASSERT_TRUE(object.has_value());
    // A text that looks like a formula is stored as it stands and not evaluated.
    EXPECT_EQ(object->text("Pavadinimas"), QStringLiteral("=SUM(A1)"));
}

// With a point as separator "1,5" is still read, by the comma, but with a comma "1.5" fails. The
// comma reading cuts to two decimals and does not round: "1,567" gives 1.56, not 1.57. Empty text
// is 0, not an error. 999999999 thousands is still accepted and 1000000000 is not.
TEST(EstimateAmount, ReadAsTheStationThenByTheComma) {
    struct Case {
        const char *text;
        char separator;
        std::optional<double> value;
    } cases[] = {
        {"1,5", '.', 1.5},   {"1,5", ',', 1.5},     {"1.5", '.', 1.5},          {"1,567", '.', 1.56},
        {"-2", '.', -2.0},   {"", '.', 0.0},        {"12,5x", '.', std::nullopt}, {"abc", ',', std::nullopt},
        {"1.5", ',', std::nullopt}, {" 0,7 ", '.', 0.7},
        // In thousands: what would be written above what a field keeps.
        {"1e300", '.', std::nullopt}, {"nan", '.', std::nullopt}, {"1000000000", '.', std::nullopt},
        {"999999999", '.', 999999999.0},
    };
    for (const Case &c : cases) {
        const std::optional<double> v = exchange::readEstimateAmount(QString::fromLatin1(c.text), QLatin1Char(c.separator));
        // Whether there is a value is compared first and ends the test on a mismatch, so in the
        // next line a filled v means that the expected value is filled too and may be
        // dereferenced.
        ASSERT_EQ(v.has_value(), c.value.has_value()) << c.text << " " << c.separator;
        if (v) EXPECT_NEAR(*v, *c.value, 1e-12) << c.text;
    }
}

// Every bad amount refuses its line's operation with the line and field
// named (1e303 thousands was posted; "nan" refused the file without a line).
TEST_F(EstimateTextTest, BadAmountsRefuseTheirOperationWithTheLineNamed) {
    QList<testsupport::BadInputCase> cases = testsupport::BadNumberCases(10, {true, true, true});
    cases += testsupport::DamagedLineCases(9, 10);
    testsupport::ExpectBadInputs({dataFolder(), {"Buh1.db", "buh2.db", "dkapm.db", "bh1.db", "bh2.db", "objekt.db"}, 1,
                                  QStringLiteral("10")},
                                 cases, [&](const testsupport::BadInputCase &c, int) {
        // Each case starts from a fresh copy of a line known to be good and damages it in place,
        // so a refusal can be put down to that change alone.
        QStringList fields = QStringLiteral("57;Stat;;;;1.2;1;Remontas;;1,5").split(u';');
        c.change(fields);
        QByteArray bytes;
        for (int i = 0; i < c.blankLinesBefore; ++i) bytes += "\r\n";
        bytes += fields.join(u';').toUtf8() + "\r\n";
        const exchange::EstimateImportResult r = run(file(bytes));
        // A refusal may show up as a line entry, as an error of the whole file or as an error
        // caught during writing. The three are gathered into one list so that the checker sees the
        // message wherever it was raised.
        QStringList protocol = r.report.errorLines();
        if (!r.fileError.isEmpty()) protocol << r.fileError;
        if (!r.error.isEmpty()) protocol << r.error;
        return protocol;
    });
}

// A wrong file stops early with one message; nothing is written.
TEST_F(EstimateTextTest, AWrongFileStopsEarlyWithOneMessage) {
    const exchange::EstimateImportResult r =
        run(exchangetest::writeWrongFile(work_.filePath(QStringLiteral("log.txt")), 20000));
    // The message is compared up to the first digit of its count, so the exact number of bad lines
    // at which the import stops is not fixed here.
    EXPECT_TRUE(r.fileError.startsWith(QStringLiteral("Failas neimportuotas: netinka 2"))) << r.fileError.toStdString();
    // No entries are kept for the lines read before the stop; the file error alone is reported.
    EXPECT_TRUE(r.report.entries().isEmpty());
    EXPECT_EQ(r.written, 0);
}

}  // namespace
