// The Miško Skaita sales import: three lines of one number make one invoice
// of their sums (date, client and department of the first), a department
// named by a word, VAT codes only for a VAT sum, the refusals of "Klaidos",
// new clients from 100 up (never put on the client a code names), the
// forming in the order of the numbers under the next free ones, a failed
// invoice reported, and a second selection refusing what was formed.
#include "exchange/imports/misko_import.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "platform/db/folder.h"
#include "platform/text/cp1257.h"
#include "support/company_fixture.h"
#include "support/company_session.h"
#include "support/bad_inputs.h"
#include "support/table_rows.h"
#include "written_rows.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// The fixture gives a test a company folder with known clients, goods, departments and VAT codes,
// and a temporary folder that holds both the import file and the staged invoices. A test first
// selects, which stages invoices in work_, and then forms them into the company's tables.
class MiskoSkaitaImportTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        testsupport::StartSession(dataFolder(), work_.path());
        core::session().pdbPath = pdbPath();
        // A fixed clock keeps the results from depending on the day the test is run.
        core::setClock(QDateTime(QDate(2024, 3, 25), QTime(9, 0)));
        core::CompanySettings &cs = core::companySettings();
        cs.salesAccounts.fill(QString());
        // Invoices of clients without an account of their own fall back to this one: MS-4 and MS-6
        // are formed with 2411, while client 601 brings 2410 from its Ksask1.
        cs.salesAccounts[0] = QStringLiteral("2411");
        cs.company.Pirk_Kain = 2;
        cs.company.Pr_Kiek = 2;
        for (const char *t : {"prekes.db", "Pirktiek.db", "pvm.db", "Padal.db", "pard1.db"})
            db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
        add("Padal.db", {{"Kodas", 1}, {"Pava", "Centras"}});
        // The second line of MS-1 gives its department as "Kaunas", a word inside this name, and
        // so its row gets department 2.
        add("Padal.db", {{"Kodas", 2}, {"Pava", QStringLiteral("Miškų urėdija Kaunas")}});
        add("pvm.db", {{"PVMKod", 1}, {"PVMPr1", 21}});
        // Two rates show that the code follows the percent of the line: 21 gives code 1, and the 9
        // of MS-6 gives code 2.
        add("pvm.db", {{"PVMKod", 2}, {"PVMPr1", 9}});
        add("prekes.db", {{"PrKodas", 50}, {"PrPav", QStringLiteral("Rąstai")}, {"Paieska", "RAST"}});
        add("prekes.db", {{"PrKodas", 51}, {"PrPav", "Malkos"}, {"Paieska", "MALK"}});
        add("Pirktiek.db", {{"Tpkodas", 601}, {"TPav", QStringLiteral("UAB Pirkėjas")}, {"Ikodas", "222222222"},
                            {"Ksask1", "2410"}});
        // Number 100 is taken on purpose, so the first new client must step over it and become
        // 101.
        add("Pirktiek.db", {{"Tpkodas", 100}, {"TPav", QStringLiteral("Šimtas")}, {"Ikodas", "100100"}});
        add("pard1.db", {{"FaktNr", 300}, {"FaktD", "2024.03.01"}, {"TpKodas", 601}, {"DokumentoNr", "MS-0"}});
    }
    void TearDown() override {
        testsupport::EndSession();
        CompanyFixture::TearDown();
    }
    void add(const char *table, const testsupport::FieldValues &values) {
        testsupport::InsertRow(dataFolder(), QString::fromLatin1(table), values);
    }
    // A file line: the fields read by the import at their places, 26 in all.
    static QString line(const QString &date, const QString &number, const QString &code, const QString &name,
                        const QString &quantity, const QString &price, const QString &net, const QString &vat,
                        const QString &department, const QString &goods, const QString &percent,
                        const QString &company, const QString &vatPayer = QString()) {
        // The list starts as 26 empty strings, so the places not set below reach the import as
        // blank fields.
        QStringList f(26);
        f[0] = date;
        f[1] = number;
        f[2] = QStringLiteral("nereikia");
        f[8] = code;
        f[9] = name;
        f[12] = quantity;
        f[13] = price;
        f[14] = net;
        f[15] = vat;
        f[17] = department;
        f[18] = goods;
        f[21] = percent;
        f[22] = company;
        f[23] = QStringLiteral("Gatvė 1");
        f[24] = QStringLiteral("Kaunas");
        f[25] = vatPayer;
        // The closing separator makes a split of the line give 27 parts, the last one empty. The
        // bad number test drops that part before it changes the fields.
        return f.join(QLatin1Char(';')) + QLatin1Char(';');
    }
    QString file() {
        const QStringList lines{
            line("2024.03.05", "MS-1", "", "X", "2", "10,50", "21,00", "4,41", "1", "RAST", "21", "222222222"),
            line("2024.03.06", "MS-1", "", "X", "1", "12,3466", "12,35", "2,59", "Kaunas", "MALK", "21", "222222222"),
            line("2024.03.06", "MS-1", "", "X", "3", "5", "15", "0", "", "RAST", "21", "222222222"),
            line("2024.03.06", "MS-0", "", "X", "1", "5", "5", "0", "", "RAST", "21", "222222222"),
            line("2024.03.06", "MS-2", "", "X", "0,000", "5", "5", "0", "", "RAST", "21", "222222222"),
            line("2024.03.06", "MS-3", "", "X", "1", "5", "5", "0", "", "NERA", "21", "222222222"),
            line("2024.03.07", "MS-4", "", QStringLiteral("UAB Miškas"), "1", "100", "100", "21", "9", "RAST", "21",
                 "303030303", "LT303"),
            line("2024.02.30", "MS-5", "", "X", "1", "5", "5", "0", "", "RAST", "21", "222222222"),
            line("2024.03.08", "MS-6", "601", "UAB Kitas", "1", "10", "10", "0,9", "", "RAST", "9", "404"),
        };
        const QString path = work_.filePath(QStringLiteral("misko.txt"));
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        // The letters outside ASCII must be in code page 1257 for the names to come back right.
        // The file is closed when f goes out of scope, so the text is written out before a caller
        // uses the path.
        f.write(text::toCp1257(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
        return path;
    }
    QStringList rows(const char *table, const QStringList &fields, const QPair<QString, QVariant> &where = {}) {
        return testsupport::WrittenRows(dataFolder(), table, fields, where);
    }
    QTemporaryDir work_;
};

TEST_F(MiskoSkaitaImportTest, LinesOfOneNumberFormOneInvoice) {
    exchange::MiskoSkaitaImport m(dataFolder(), work_.path());
    const QString path = file();
    const exchange::MiskoSkaitaSelection s = m.AtrinktiButtonClick(path, u'.');
    EXPECT_EQ(s.staged, 3);
    EXPECT_EQ(s.report.errorLines(), QStringList({QStringLiteral("4 eilutė: Pardavimo faktūra jau yra: MS-0"),
                                                  QStringLiteral("6 eilutė: Klaidinga prekė: NERA"),
                                                  QStringLiteral("7 eilutė: Klaidingas padalinys: 9"),
                                                  QStringLiteral("8 eilutė: Klaidinga data: MS-5")}));
    // MS-1 adds net and VAT over its lines: 21.00 + 4.41 + 12.35 + 2.59 + 15.00 = 55.35, of which
    // VAT is 7.00. Both new clients show 101 here, because selecting adds no client and 101 is
    // free for both; forming then gives them 101 and 102.
    EXPECT_EQ(testsupport::WrittenRows(work_.path(), m.invoices().toLatin1().constData(),
                                       {"DokumentoNr", "Data", "TpKodas", "Pkodas", "Suma", "PVMSuma"}),
              QStringList({"MS-1 2024.03.05 601.00 1.00 55.35 7.00", "MS-4 2024.03.07 101.00 0.00 121.00 21.00",
                           "MS-6 2024.03.08 101.00 0.00 10.90 0.90"}));

    const exchange::salesfile::Forming f = m.IplaukuFormavBtnClick(pdbPath());
    EXPECT_EQ(f.formed, 3);
    // Code 35 ends a forming without errors; the failure test below expects 43 when one invoice
    // was reported.
    EXPECT_EQ(f.finishingCode(), 35);
    const QStringList header{"FaktNr", "FaktD", "TPoz", "TpKodas", "TPav", "DokumentoNr", "PKodas", "BSask", "Suma",
                             "Vsuma", "PVMSu", "BuhPoz", "Vkursas"};
    // The date 2024.03.05 and department 1 come from the first line, although the later lines are
    // dated 2024.03.06 and the second has department 2. The two spaces after the date are a blank
    // TPoz.
    EXPECT_EQ(rows("pard1.db", header, {"FaktNr", 301}),
              QStringList{QStringLiteral("301.00 2024.03.05  601.00 UAB Pirkėjas MS-1 1.00 2410 55.35 55.35 7.00 False 1.00")});
    EXPECT_EQ(rows("pard1.db", header, {"FaktNr", 302}),
              QStringList{QStringLiteral("302.00 2024.03.07  101.00 UAB Miškas MS-4 0.00 2411 121.00 121.00 21.00 False 1.00")});
    EXPECT_EQ(rows("pard1.db", header, {"FaktNr", 303}),
              QStringList{QStringLiteral("303.00 2024.03.08  102.00 UAB Kitas MS-6 0.00 2411 10.90 10.90 0.90 False 1.00")});
    // The rows keep their own departments: 1, 2 for the word, and 0 for the blank. The third line
    // has percent 21 but a VAT sum of 0, so its VAT code is 0.
    EXPECT_EQ(rows("pard2.db", {"FaktNr", "EilNr", "PrKodas", "PrKiekis", "Kaina", "PrSuma", "PVM", "PVMsuma", "PKodas"},
                   {"FaktNr", 301}),
              QStringList({"301.00 1.00 50.00 2.00 10.50 21.00 1.00 4.41 1.00",
                           "301.00 2.00 51.00 1.00 12.35 12.35 1.00 2.59 2.00",
                           "301.00 3.00 50.00 3.00 5.00 15.00 0.00 0.00 0.00"}));
    EXPECT_EQ(rows("pard2.db", {"FaktNr", "PVM", "PVMsuma"}, {"FaktNr", 303}), QStringList{"303.00 2.00 0.90"});
    // The invoices are formed unposted, with BuhPoz False, so no account lines are expected
    // either.
    EXPECT_TRUE(rows("pard3.db", {"FaktNr"}).isEmpty());
    // New clients from 100 up; code 601 of the file is another client's.
    EXPECT_EQ(rows("Pirktiek.db", {"Tpkodas", "TPav", "Ikodas", "PVMMokKodas"}, {"Ikodas", "303030303"}),
              QStringList{QStringLiteral("101.00 UAB Miškas 303030303 LT303")});
    EXPECT_EQ(rows("Pirktiek.db", {"Tpkodas", "TPav", "Ikodas"}, {"Ikodas", "404"}), QStringList{"102.00 UAB Kitas 404"});
    EXPECT_EQ(rows("Pirktiek.db", {"TPav"}, {"Tpkodas", 601}), QStringList{QStringLiteral("UAB Pirkėjas")});

    const exchange::MiskoSkaitaSelection again = m.AtrinktiButtonClick(path, u'.');
    EXPECT_EQ(again.staged, 0);
    EXPECT_EQ(again.report.errorLines().filter(QStringLiteral("jau yra")).size(), 6);
}

TEST_F(MiskoSkaitaImportTest, FailedInvoiceIsReportedAndStaysToForm) {
    exchange::MiskoSkaitaImport m(dataFolder(), work_.path());
    ASSERT_EQ(m.AtrinktiButtonClick(file(), u'.').staged, 3);
    bool failed = false;
    // The callback throws on its first call and lets the later ones pass, so just MS-1 fails and
    // the loop must carry on with the other two.
    const exchange::salesfile::Forming f = m.IplaukuFormavBtnClick(pdbPath(), nullptr, [&failed](int) {
        if (!failed) {
            failed = true;
            throw std::runtime_error("disk full");
        }
    });
    EXPECT_EQ(f.formed, 2);
    EXPECT_EQ(f.finishingCode(), 43);
    EXPECT_EQ(f.report.errorLines(), QStringList{QStringLiteral("1 eilutė: MS-1: disk full")});
    // The failed invoice uses up no number: MS-4 takes 301 and MS-6 takes 302, which leaves 303
    // for MS-1.
    EXPECT_EQ(rows("pard1.db", {"DokumentoNr"}, {"FaktNr", 301}), QStringList{"MS-4"});
    // No new selection is made here. The second forming finds MS-1 still staged and writes it with
    // its full sum.
    const exchange::salesfile::Forming again = m.IplaukuFormavBtnClick(pdbPath());
    EXPECT_EQ(again.formed, 1);
    EXPECT_EQ(rows("pard1.db", {"DokumentoNr", "Suma"}, {"FaktNr", 303}), QStringList{"MS-1 55.35"});
}

// Every bad net sum refuses its whole invoice (its good line too) with the
// line and field named.
TEST_F(MiskoSkaitaImportTest, BadNumbersRefuseTheirInvoiceWithTheLineNamed) {
    exchange::MiskoSkaitaImport m(dataFolder(), work_.path());
    // The net sum is f[14] of the line, which is field 15 counted from one, the name the report
    // must give.
    QList<testsupport::BadInputCase> cases = testsupport::BadNumberCases(15, {true, true, true});
    cases += testsupport::DamagedLineCases(21, 12);
    testsupport::ExpectBadInputs({dataFolder(), {"pard1.db", "pard2.db", "Pirktiek.db"}, 2, QStringLiteral("15")}, cases,
                                 [&](const testsupport::BadInputCase &c, int i) {
        // A new number for each case keeps an invoice formed by an earlier case from turning this
        // one into a repeat.
        const QString number = QStringLiteral("MS-%1").arg(100 + i);
        QStringList fields = line("2024.03.05", number, "", "X", "2", "10,50", "21,00", "4,41", "1", "RAST", "21", "222222222")
                                 .split(u';');
        fields.removeLast();
        fields[11] = QStringLiteral("nereikia");  // not read: shifted into the quantity
        c.change(fields);
        QStringList lines(c.blankLinesBefore, QString());
        // The good line shares the number of the changed one and comes first, so a refusal has to
        // take back a line that was already accepted.
        lines << line("2024.03.05", number, "", "X", "1", "5", "5", "0", "", "RAST", "21", "222222222")
              << fields.join(u';') + u';';
        const QString path = work_.filePath(QStringLiteral("misko.txt"));
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(text::toCp1257(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
        // The file must be closed before the import reads it, since f is still in scope and could
        // hold unwritten text in its buffer.
        f.close();
        const exchange::MiskoSkaitaSelection s = m.AtrinktiButtonClick(path, u'.');
        QStringList protocol = s.report.errorLines();
        // Forming is tried just when something was staged, and its errors join those of the
        // selection, so a case may be refused at either step.
        if (s.staged > 0) protocol << m.IplaukuFormavBtnClick(pdbPath()).report.errorLines();
        return protocol;
    });
}

}  // namespace
