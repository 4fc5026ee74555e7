// The payments and receipts CSV export against a golden file: one line per
// paid document, a payment's lines counted Mnum_1..Mnum_3, a rate kept per
// 100 units divided (345.28 / 100 -> 3.45280000), the client's code when it
// has no company code, "." decimals under a decimal-comma locale; unconfirmed
// and other months' documents left out; the folder rules; the statements on
// indexes.
#include "exchange/exports/payments_csv_export.h"

#include "platform/db/folder.h"
#include "platform/text/cp1257.h"
#include "support/company_fixture.h"
#include "support/company_session.h"
#include "support/golden.h"
#include "support/query_plan_check.h"
#include "support/table_rows.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Runs the export over a small set of payments and receipts and checks the written file, its name,
// its line count and the error code. SetUp opens a session, switches the locale and fills headers
// (mok1, ipl1), their lines (mok2, ipl2), a currency and two clients; the tests then export March
// 2024. The work_ folder of the session and out_ are apart, which lets a test tell a file written
// to the given folder from one written to the default. TearDown puts the locale back before the
// session and the base fixture end.
class PaymentsCsvExportTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        testsupport::StartSession(dataFolder(), work_.path());
        // The default locale is shared by the whole process. With the comma as its decimal sign, a
        // number formatted through it would show in the file as 3,45280000.
        QLocale::setDefault(QLocale(QLocale::Lithuanian, QLocale::Lithuania));
        // Emptied first, so that the lines counted later come from the rows added below alone.
        for (const char *t : {"mok1.db", "mok2.db", "ipl1.db", "ipl2.db", "valiuta.db", "Pirktiek.db"})
            db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
        add("valiuta.db", {{"Kodas", 2}, {"Pavadinimas", "Kronos"}, {"Zenklas", "SEK"}});
        add("Pirktiek.db", {{"Tpkodas", 501}, {"TPav", "UAB Tiekėjas"}, {"Ikodas", "111111111"}});
        add("Pirktiek.db", {{"Tpkodas", 502}, {"TPav", "Jonas"}});
        header("mok1.db", 7, 2, "MP-7", "2024.03.05", 501, QStringLiteral("Už prekes"), 2, 345.28, 100, "T");
        // Suma comes out as 10.0, 20.5 and 30.126 and VSuma as 100, 200 and 300, so the golden
        // file fixes how whole amounts, one decimal and three decimals are written.
        for (int i = 1; i <= 3; ++i)
            add("mok2.db", {{"Mnum", 7}, {"Mbud", 2}, {"Pnum", "MP-7"}, {"FaktNr", i}, {"TfaktNr", QStringLiteral("A-%1").arg(i)},
                            {"Faktd", QStringLiteral("2024.02.0%1").arg(i)}, {"Suma", i == 3 ? 30.126 : 10.0 * i + (i == 2 ? 0.5 : 0)},
                            {"VSuma", 100.0 * i}});
        // Dated inside March, so the empty Tpoz is what keeps it out.
        header("mok1.db", 8, 1, "MP-8", "2024.03.06", 501, "Nepatvirtintas", 0, 1, 0, "");
        add("mok2.db", {{"Mnum", 8}, {"FaktNr", 1}, {"Suma", 1.0}});
        // Falls on the last day of the range, which still counts as inside it; client 502 has no
        // Ikodas.
        header("mok1.db", 9, 1, "MP-9", "2024.03.31", 502, "Avansas", 0, 1, 0, "T");
        add("mok2.db", {{"Mnum", 9}, {"FaktNr", 0}, {"Suma", 12.0}});
        // Confirmed, but one day past the end of the range.
        header("mok1.db", 10, 1, "MP-10", "2024.04.01", 502, "Balandis", 0, 1, 0, "T");
        add("mok2.db", {{"Mnum", 10}, {"FaktNr", 1}, {"Suma", 1.0}});
        header("ipl1.db", 3, 1, "KP-3", "2024.03.10", 502, QStringLiteral("Įplauka"), 0, 1, 0, "T");
        add("ipl2.db", {{"Mnum", 3}, {"FaktNr", 9}, {"TfaktNr", "S-9"}, {"Suma", 5.0}, {"VSuma", 5.0}});
    }
    void TearDown() override {
        QLocale::setDefault(QLocale::c());
        testsupport::EndSession();
        CompanyFixture::TearDown();
    }
    void add(const char *table, const testsupport::FieldValues &values) {
        testsupport::InsertRow(dataFolder(), QString::fromLatin1(table), values);
    }
    void header(const char *table, int number, int mbud, const char *pnum, const char *date, int client,
                const QString &text, int currency, double rate, int units, const char *tpoz) {
        // An empty tpoz is stored as NULL, through an invalid QVariant, not as an empty text.
        add(table, {{"Mnum", number}, {"Mbud", mbud}, {"Pnum", pnum}, {"Mdata", date}, {"Tpkodas", client},
                    {"Tekstas", text}, {"Vkodas", currency}, {"Vkursas", rate}, {"Vkiekis", units},
                    {"Tpoz", *tpoz ? QVariant(tpoz) : QVariant()}});
    }
    QTemporaryDir work_;
    QTemporaryDir out_;
};

TEST_F(PaymentsCsvExportTest, PaymentsThenReceiptsLineByLine) {
    testsupport::QueryPlanCheck plan(dataFolder());
    const auto r = exchange::ExportPaymentsCsv(dataFolder(), out_.path(), QStringLiteral("2024.03.01"),
                                               QStringLiteral("2024.03.31"));
    EXPECT_EQ(r.errorCode, 0);
    EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    EXPECT_EQ(r.file, QDir(out_.path()).filePath(QStringLiteral("XATS240301-240331.csv")));
    // Payment 7 gives three lines, payment 9 and receipt 3 one each: 3 + 1 + 1 = 5.
    EXPECT_EQ(r.lines, 5);
    QFile f(r.file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // Equal counts of CRLF and LF mean that no line ends in a bare LF.
    EXPECT_EQ(bytes.count("\r\n"), 5);
    EXPECT_EQ(bytes.count('\n'), 5);
    const QString text = text::fromCp1257(bytes);
    testsupport::expectMatchesGolden(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
                                     QStringLiteral("exchange/payments.csv"));
    // Without this lower bound the empty list of violations would also pass if no statement had
    // been observed.
    EXPECT_GE(plan.statements(), 2);
    EXPECT_TRUE(plan.violations().isEmpty()) << plan.violations().join(u'\n').toStdString();
}

TEST_F(PaymentsCsvExportTest, TheFolderRules) {
    // A folder that does not exist and the company's own data folder are refused with the same
    // code.
    for (const QString &folder : {out_.filePath(QStringLiteral("nera")), dataFolder()}) {
        SCOPED_TRACE(folder.toStdString());
        EXPECT_EQ(exchange::ExportPaymentsCsv(dataFolder(), folder, QStringLiteral("2024.03.01"), QStringLiteral("2024.03.31"))
                      .errorCode,
                  42);
    }
    // With no folder given, the file goes to the session's work folder under the same name.
    const auto r = exchange::ExportPaymentsCsv(dataFolder(), QString(), QStringLiteral("2024.03.01"), QStringLiteral("2024.03.31"));
    EXPECT_EQ(r.errorCode, 0);
    EXPECT_EQ(r.file, QDir(work_.path()).filePath(QStringLiteral("XATS240301-240331.csv")));
    EXPECT_TRUE(QFile::exists(r.file));
}

// A line holds at most 255 characters: a payment whose texts fill their
// fields is written cut at 255, the line end after it.
TEST_F(PaymentsCsvExportTest, ALineIsCutAt255Characters) {
    // Drops the documents of SetUp but keeps its currency: the file must hold the long line and
    // nothing else.
    for (const char *t : {"mok1.db", "mok2.db", "ipl1.db", "ipl2.db"})
        db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
    add("Pirktiek.db", {{"Tpkodas", 503}, {"TPav", "UAB Ilgas"}, {"Ikodas", QString(15, u'1')}});
    const QString purpose = QStringLiteral("Už ") + QString(97, u'p');
    header("mok1.db", 123456, 2, "MP-00000000000123456", "2024.03.05", 503, purpose, 2, 345.28, 100, "T");
    add("mok2.db", {{"Mnum", 123456}, {"Mbud", 2}, {"Pnum", "MP-00000000000123456"}, {"FaktNr", 1},
                    {"TfaktNr", QStringLiteral("A-") + QString(33, u'9')}, {"Faktd", "2024.02.01"}, {"Suma", 99999999999.99},
                    {"VSuma", 999999999999.99}});
    const auto r = exchange::ExportPaymentsCsv(dataFolder(), out_.path(), QStringLiteral("2024.03.01"),
                                               QStringLiteral("2024.03.31"));
    ASSERT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    QFile f(r.file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The uncut line is 259 characters long, so the cut takes the last four, ".01;", and the
    // written line ends in "2024.02". The size check below keeps the test from passing on a line
    // that needed no cut.
    const QString whole = QStringLiteral("2;2;") + QString(15, u'1') + QStringLiteral(";123456_1;2024.03.05;MP-00000000000123456;") +
                          purpose + QStringLiteral(";SEK;LTL;3.45280000;999999999999.99;99999999999.99;A-") + QString(33, u'9') +
                          QStringLiteral(";2024.02.01;");
    ASSERT_GT(whole.size(), 255);
    EXPECT_EQ(text::fromCp1257(f.readAll()).toStdString(), (whole.left(255) + QStringLiteral("\r\n")).toStdString());
}

}  // namespace
