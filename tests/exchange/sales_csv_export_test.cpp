// The sales invoice CSV export: the confirmed invoices of the period without
// a payment term of type "G", the ticked ones written line by line against a
// golden file (quotes doubled, "." decimals under a decimal-comma locale, the
// discount 10 % of 50.00 -> 5.00, a missing goods item's values empty); the
// folder rules; the statements on indexes.
#include "exchange/exports/sales_csv_export.h"

#include "core/company_settings.h"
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

// Fills a small set of invoices, clients, goods and payment terms, then runs the two export steps
// on them: selecting the invoices of a period and writing the ticked ones to a CSV file. The list
// returned by the selection is handed on to the export, and a caller may untick entries in
// between. The export gets the period again along with the list, the target folder, a label for
// the file name and the format set up here. The default locale is Lithuanian during a test, so
// number formatting that follows the locale would show up in the file.
class SalesCsvExportTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        testsupport::StartSession(dataFolder(), work_.path());
        QLocale::setDefault(QLocale(QLocale::Lithuanian, QLocale::Lithuania));
        const QString d = dataFolder();
        // The tables are emptied first so that the selected numbers and the count of written lines
        // depend only on the rows added below.
        for (const char *t : {"pard1.db", "pard2.db", "prekes.db", "Pirktiek.db", "Mter.db"})
            db::Folder::emptyTable(d, QString::fromLatin1(t));
        add("Mter.db", {{"Kodas", "G"}, {"Pavad", "Grynais"}, {"Tipas", "G"}});
        add("Mter.db", {{"Kodas", "30"}, {"Pavad", "30 dienų"}, {"Tipas", "K"}});
        add("Pirktiek.db", {{"Tpkodas", 5}, {"TPav", QStringLiteral("UAB \"Ąžuolas\"")}, {"Ikodas", "111"}});
        add("Pirktiek.db", {{"Tpkodas", 6}, {"TPav", QStringLiteral("Pirkėjas")}, {"Ikodas", "222"}});
        add("prekes.db", {{"PrKodas", 10}, {"PrPav", QStringLiteral("Prekė \"A\"")}, {"Artikulas", "4770001"}, {"Paieska", "GAM-1"}});
        // This good has no Artikulas or Paieska, so the export also meets a good that exists but
        // has empty values.
        add("prekes.db", {{"PrKodas", 11}, {"PrPav", "Paslauga"}});
        struct Invoice {
            int n;
            const char *date, *term, *tpoz;
            int client;
            double sum;
        };
        // For March, 1, 3, 4 and 7 qualify. Invoice 2 fails by its term "G", 5 by its April date
        // and 6 by its empty TPoz. Invoices 3 and 4 have no term at all, which must not exclude
        // them.
        const Invoice invoices[] = {
            {1, "2024.03.05", "30", "T", 5, 121.00}, {2, "2024.03.06", "G", "T", 6, 10.00},
            {3, "2024.03.07", "", "T", 6, 20.00},    {4, "2024.03.08", "", "T", 6, 30.00},
            {5, "2024.04.01", "", "T", 6, 40.00},    {6, "2024.03.09", "", "", 6, 50.00},
            {7, "2024.03.20", "30", "T", 6, 60.50},
        };
        // An empty term or TPoz is stored as a null value rather than as an empty text, so the
        // selection is tested against real nulls.
        for (const Invoice &i : invoices)
            add("pard1.db", {{"FaktNr", i.n}, {"DokumentoNr", QStringLiteral("SF%1").arg(i.n)}, {"FaktD", i.date},
                             {"MTerm", *i.term ? QVariant(i.term) : QVariant()}, {"TPoz", *i.tpoz ? QVariant(i.tpoz) : QVariant()},
                             {"TpKodas", i.client}, {"Suma", i.sum}});
        // Entered out of order: the file keeps the line order of the invoice.
        add("pard2.db", {{"FaktNr", 1}, {"EilNr", 2}, {"PrKodas", 99}, {"Kaina", 1.0}, {"PrKiekis", 3.0}, {"PrSuma", 3.0}});
        // The price times the quantity is 25.5 x 2 = 51.00, but the stored sum is 50.00. The 10 %
        // discount is thus 5.00 only when taken from PrSuma; from the product it would be 5.10.
        add("pard2.db", {{"FaktNr", 1}, {"EilNr", 1}, {"PrKodas", 10}, {"Kaina", 25.5}, {"PrKiekis", 2.0}, {"Proc", 10.0},
                         {"PrSuma", 50.0}});
        // Invoice 4 is left out and has no lines. The invoices that must not be selected do have
        // lines, so their absence from the result cannot come from a lack of them.
        for (int n : {2, 3, 5, 6, 7})
            add("pard2.db", {{"FaktNr", n}, {"EilNr", 1}, {"PrKodas", 11}, {"Kaina", 50.0}, {"PrKiekis", 1.0}, {"PrSuma", 50.0}});
        format_.provider = QStringLiteral("UAB \"Mano\" & Co");
        format_.deliveryAddress = QStringLiteral("Vilnius, Gedimino 1");
        format_.priceDecimals = 2;
        format_.quantityDecimals = 3;
    }
    // The default locale belongs to the whole process, so it is put back to C here; otherwise
    // later tests would run under the decimal comma.
    void TearDown() override {
        QLocale::setDefault(QLocale::c());
        testsupport::EndSession();
        CompanyFixture::TearDown();
    }
    void add(const char *table, const testsupport::FieldValues &values) {
        testsupport::InsertRow(dataFolder(), QString::fromLatin1(table), values);
    }
    // The session's work folder and the export target are separate folders, which lets a test tell
    // from the path which one was used.
    QTemporaryDir work_;
    QTemporaryDir out_;
    exchange::SalesCsvFormat format_;
};

TEST_F(SalesCsvExportTest, TheTickedInvoicesOfThePeriodLineByLine) {
    // Created before the selection and the export so that the statements of both are watched.
    testsupport::QueryPlanCheck plan(dataFolder(), {"Mter"});
    QList<exchange::SalesExportInvoice> rows =
        exchange::SelectSalesCsvInvoices(dataFolder(), QStringLiteral("2024.03.01"), QStringLiteral("2024.03.31"));
    // Term "G", April, unconfirmed: never selected.
    QStringList numbers;
    for (const auto &r : rows) numbers << r.Faktnr;
    // A fatal check, because the code below reads rows.at(0) and changes rows[1], which needs the
    // list to have this length and order.
    ASSERT_EQ(numbers, (QStringList{"SF1", "SF3", "SF4", "SF7"}));
    EXPECT_EQ(rows.at(0).TPav, QStringLiteral("UAB \"Ąžuolas\""));
    EXPECT_EQ(rows.at(0).IKodas, QStringLiteral("111"));
    EXPECT_DOUBLE_EQ(rows.at(0).Suma, 121.0);
    for (const auto &r : rows) EXPECT_TRUE(r.Formuoti);
    rows[1].Formuoti = false;  // SF3 unticked; SF4 has no lines

    // Passes the list with SF3 unticked. The label, here the period itself, becomes the middle of
    // the file name between "DVT" and ".CSV".
    const auto r = exchange::ExportSalesCsv(dataFolder(), out_.path(), QStringLiteral("2024.03.01-2024.03.31"),
                                            QStringLiteral("2024.03.01"), QStringLiteral("2024.03.31"), rows, format_);
    EXPECT_EQ(r.errorCode, 0);
    EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    EXPECT_EQ(r.file, QDir(out_.path()).filePath(QStringLiteral("DVT2024.03.01-2024.03.31.CSV")));
    // Two lines of SF1 and one of SF7. SF3 is unticked, and SF4 is ticked but adds nothing.
    EXPECT_EQ(r.lines, 3);
    QFile f(r.file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // Equal counts mean that each LF has a CR before it. The line ends are turned into plain LF
    // further down, so the golden comparison could not notice a wrong one.
    EXPECT_EQ(bytes.count("\r\n"), bytes.count('\n'));  // CR LF throughout
    const QString text = text::fromCp1257(bytes);
    EXPECT_TRUE(text.contains(QStringLiteral("Ąžuolas")));  // Windows-1257 letters
    testsupport::expectMatchesGolden(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
                                     QStringLiteral("exchange/sales_invoices.csv"));
    // An empty list of violations proves something only if statements were seen at all, hence the
    // lower bound.
    EXPECT_GE(plan.statements(), 2);
    EXPECT_TRUE(plan.violations().isEmpty()) << plan.violations().join(u'\n').toStdString();
}

TEST_F(SalesCsvExportTest, TheFolderRules) {
    const QList<exchange::SalesExportInvoice> rows =
        exchange::SelectSalesCsvInvoices(dataFolder(), QStringLiteral("2024.03.01"), QStringLiteral("2024.03.31"));
    // Only the folder changes between the calls. The label "X" gives the file name DVTX.CSV, and
    // all selected invoices stay ticked.
    const auto run = [&](const QString &folder) {
        return exchange::ExportSalesCsv(dataFolder(), folder, QStringLiteral("X"), QStringLiteral("2024.03.01"),
                                        QStringLiteral("2024.03.31"), rows, format_);
    };
    // A folder that does not exist, the data folder: message 42, nothing written.
    for (const QString &folder : {out_.filePath(QStringLiteral("nera")), dataFolder()}) {
        SCOPED_TRACE(folder.toStdString());
        EXPECT_EQ(run(folder).errorCode, 42);
    }
    // The data folder exists and could have taken the file, so the error code alone would not
    // prove that nothing was written there.
    EXPECT_FALSE(QFile::exists(QDir(dataFolder()).filePath(QStringLiteral("DVTX.CSV"))));
    // No folder set: the work folder.
    const auto r = run(QString());
    EXPECT_EQ(r.errorCode, 0);
    // An empty folder falls back to the work folder that SetUp gave to the session.
    EXPECT_EQ(r.file, QDir(work_.path()).filePath(QStringLiteral("DVTX.CSV")));
    EXPECT_TRUE(QFile::exists(r.file));
}

}  // namespace
