// Goods lists for cash registers: the text files against golden files, the
// dBase tables of the register programs read back with shapelib.
#include "sales/invoice_fixture.h"

#include "core/error_messages.h"
#include "core/work_progress.h"
#include "platform/db/folder.h"
#include "platform/dbf/dbf_table.h"
#include "platform/ini/ini_file.h"
#include "platform/output/output_file.h"
#include "sales/registers/goods_export.h"
#include "support/dbf_writer.h"
#include "support/hostile_files.h"
#include "support/query_plan_check.h"
#include "support/sparse_file.h"

#include <gmock/gmock.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

namespace reg = sales::registers;

// An unreadable golden file comes back as a marker text, not as empty bytes. An export that wrote
// nothing reads as empty through fileBytes, so the two failures cannot match each other and let a
// test pass.
QByteArray golden(const char *name) {
    QFile f(QCoreApplication::applicationDirPath() + QStringLiteral("/fixtures/sales/registers/") +
            QString::fromLatin1(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("missing golden file");
}

QByteArray fileBytes(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The records of a dBase table, each as its fields' texts joined by "|";
// deleted records marked "*".
QStringList dbfRows(const QString &path) {
    dbf::Table t;
    // A table that cannot be opened becomes a single row with the error text, so a failed
    // comparison shows the reason. An empty list therefore means that the table did open and holds
    // no records.
    if (!t.open(path)) return {t.error()};
    QStringList out;
    // Deleted records are listed too, so a row count drops only when the table has been packed,
    // not when a record is merely marked.
    for (int r = 0; r < t.recordCount(); ++r) {
        QStringList f;
        for (int i = 0; i < t.fieldNames().size(); ++i) f << t.text(r, i);
        // The mark stands directly before the first field, without a "|", so field numbers used
        // with section() are the same for deleted and live rows.
        out << (t.isDeleted(r) ? QStringLiteral("*") : QString()) + f.join(QLatin1Char('|'));
    }
    return out;
}

// Fills the goods tables that the export tests below share. The three goods differ on purpose: 100
// is complete, 101 has a zero price, a 20-character article, a short name in Paieska and no date,
// and 205 sits in another group with a VAT code that has no row. Changing one of these values
// changes expected rows in several tests and the golden files.
class GoodsExport : public salestest::InvoiceFixture {
protected:
    void SetUp() override {
        InvoiceFixture::SetUp();
        // The table is emptied first so that the four rates below are its only rows. Goods 205
        // with VAT code 99 depends on that to be the case of a rate not found.
        db::Folder::emptyTable(dataFolder(), "pvm.db");
        // Code and rate are equal in each row, so an expected value that shows 18 does not tell
        // which of the two it was taken from.
        for (auto [code, rate] : {std::pair{21, 21.0}, std::pair{18, 18.0}, std::pair{0, 0.0}, std::pair{5, 5.0}})
            addRow("pvm.db", {{"PVMKod", code}, {"PVMPr1", rate}, {"PVMPr2", 0}});
        addRow("Lentyna.db", {{"Lnr", 3}, {"LPav", "Maistas"}});
        addRow("Lentyna.db", {{"Lnr", 5}, {"LPav", "Gėrimai"}});
        addRow("prekes.db", {{"PrKodas", 100}, {"PrPav", "Duona"}, {"Vienet", "vnt"}, {"LNr", 3}, {"PVMKodas", 21},
                             {"KainaSuPVM", 1.99}, {"RKaina", 1.64}, {"Artikulas", "123"}, {"Kdata", "2009.02.01"}});
        addRow("prekes.db", {{"PrKodas", 101}, {"PrPav", "Šokoladas Karūna su riešutais"}, {"Vienet", "kg"}, {"LNr", 3},
                             {"PVMKodas", 18}, {"KainaSuPVM", 0.0}, {"Artikulas", "12345678901234567890"},
                             {"Paieska", "Šokoladas"}});
        // The date is one day before 2009, which puts these goods just outside the period used in
        // CodeRangeNamesAndDates.
        addRow("prekes.db", {{"PrKodas", 205}, {"PrPav", "Sultys"}, {"Vienet", "l"}, {"LNr", 5}, {"PVMKodas", 99},
                             {"KainaSuPVM", 3.5}, {"Kdata", "2008.12.31"}});
    }
    QString work() const { return core::session().workFolder; }
};

// ---- Omron and Vilkasa

TEST_F(GoodsExport, OmronFileIsTheGoldenFile) {
    const QString path = QDir(work()).filePath(QStringLiteral("SendPLU.txt"));
    EXPECT_EQ(reg::ExportOmron(dataFolder(), path, QString(), QString(), true, QStringLiteral("01")), QString());
    EXPECT_EQ(fileBytes(path), golden("omron_sendplu.txt"));
}

TEST_F(GoodsExport, OmronLineFields) {
    reg::RegisterGoods g;
    g.Artikulas = QStringLiteral("123");
    g.PrPav = QStringLiteral("Duona");
    g.KainaSuPVM = 1.99;
    // The VAT class stands at positions 21 and 22 of the line. 18 gives "01" and 18.4 still does,
    // while 5, 21 and a rate not found give "03".
    struct Case {
        bool vatFound;
        double rate;
        const char *vatClass;
    } cases[] = {{true, 18, "01"}, {true, 18.4, "01"}, {true, 5, "03"}, {false, 0, "03"}, {true, 21, "03"}};
    for (const Case &c : cases) {
        g.vatFound = c.vatFound;
        g.PVMPr1 = c.rate;
        EXPECT_EQ(reg::OmronLine(g, true, QStringLiteral("01")).mid(21, 2), QByteArray(c.vatClass)) << c.rate;
    }
    // "Laisva" price kind, a department of three characters moves the rest on.
    const QByteArray free = reg::OmronLine(g, false, QStringLiteral("123"));
    EXPECT_EQ(free.mid(20, 1), "9");
    EXPECT_EQ(free.mid(31, 3), "123");
    // The price is written without a decimal point and padded on the left: 1.99 becomes "199"
    // after five spaces.
    EXPECT_EQ(free.right(10), "     199 n");
    EXPECT_EQ(free.size(), 70);
}

TEST_F(GoodsExport, OmronRangesChooseTheGoods) {
    // A bound that is not a number leaves its side open: "x-150" takes the codes up to 150 and
    // "3-x" the groups from 3, which together give goods 100 and 101. A single number is a range
    // of one, and two empty texts take all three goods. "300-" is open upwards but starts above
    // the last code, 205.
    struct Case {
        const char *codes, *groups;
        int lines;
    } cases[] = {{"100-101", "", 2}, {"205", "", 1}, {"", "5", 1}, {"x-150", "3-x", 2}, {"", "", 3}, {"300-", "", 0}};
    for (const Case &c : cases)
        EXPECT_EQ(reg::ReadRangeGoods(dataFolder(), QString::fromLatin1(c.codes), QString::fromLatin1(c.groups)).size(),
                  c.lines)
            << c.codes << " " << c.groups;
}

TEST_F(GoodsExport, GoodsAreReadOnTheirKeys) {
    // Created before the reads because it has to be there when their statements run.
    testsupport::QueryPlanCheck plans(dataFolder());
    EXPECT_EQ(reg::ReadRangeGoods(dataFolder(), QStringLiteral("100-205"), QStringLiteral("3-5")).size(), 3);
    EXPECT_EQ(reg::VilkasaLines(dataFolder(), 100, 101, {}).size(), 2);
    EXPECT_EQ(reg::GoodsGroupName(dataFolder(), 5), QStringLiteral("Gėrimai"));
    EXPECT_THAT(plans.violations(), testing::IsEmpty());
    // One statement for each of the three calls, although they return several goods: the reads do
    // not query again for each row. The count also guards the check above, since an empty list of
    // violations would mean nothing if no statement had been seen.
    EXPECT_EQ(plans.statements(), 3);
}

TEST_F(GoodsExport, OmronUnwritableFileStopsWithItsError) {
    // The subfolder in this path is not created, so the file cannot be opened. Only the presence
    // of an error is checked, not its words.
    const QString error = reg::ExportOmron(dataFolder(), QDir(work()).filePath(QStringLiteral("nėra/SendPLU.txt")),
                                           QString(), QString(), true, QStringLiteral("01"));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(GoodsExport, VilkasaLinesAreTheGoldenFile) {
    reg::VilkasaChoice c;
    c.registerNumber = QStringLiteral("7");
    c.groupNumber = QStringLiteral("3");
    c.groupName = reg::GoodsGroupName(dataFolder(), 3);
    c.departmentNumber = QStringLiteral(" 1 ");
    c.departmentName = QStringLiteral("Parduotuvė");
    EXPECT_EQ(c.groupName, QStringLiteral("Maistas"));
    // The bounds run from -1 to the largest 32-bit integer, so the code range leaves out none of
    // the three goods.
    const QStringList lines = reg::VilkasaLines(dataFolder(), -1, 2147483647, c);
    EXPECT_EQ(reg::TextLinesBytes(lines), golden("vilkasa_imp.txt"));
    // Register numbers: 7 -> 0007, 0 and empty -> 0 (all registers); VE.
    reg::RegisterGoods g;
    for (auto [typed, field] : {std::pair{"7", "0007;"}, std::pair{"0", "0;"}, std::pair{"", "0;"}, std::pair{"12345", "12345;"}}) {
        c.registerNumber = QString::fromLatin1(typed);
        EXPECT_TRUE(reg::VilkasaLine(g, c).startsWith(QString::fromLatin1(field))) << typed;
    }
    // The choice still holds register number 12345 from the last pass of the loop. Only the second
    // field is compared, so that does not matter here.
    c.remove = true;
    EXPECT_EQ(reg::VilkasaLine(g, c).section(QLatin1Char(';'), 1, 1), QStringLiteral("VE"));
    // A long name cuts the line at 255 characters.
    g.PrPav = QString(300, QLatin1Char('A'));
    EXPECT_EQ(reg::VilkasaLine(g, c).size(), 255);
}

TEST_F(GoodsExport, VilkasaAddsToAnExistingFile) {
    const QString path = QDir(work()).filePath(QStringLiteral("imp.txt"));
    QStringList ten;
    for (int i = 1; i <= 10; ++i) ten << QStringLiteral("eilutė %1").arg(i);
    // The ten lines go out through TextLinesBytes and come back through ReadTextLines, so the
    // comparison below proves that the two agree on line ends and on the letter "ė".
    ASSERT_TRUE(output::writeFile(path, reg::TextLinesBytes(ten)));
    QStringList list = reg::ReadTextLines(path);
    EXPECT_EQ(list, ten);
    // The old lines come first and the new ones are added by the caller: 10 read plus 3 goods give
    // 13. ReadTextLines and VilkasaLines know nothing of each other.
    list += reg::VilkasaLines(dataFolder(), 100, 205, {});
    EXPECT_EQ(list.size(), 13);
    // A path with a drive letter keeps only its file name, which is placed in the given folder. An
    // absolute path without a drive, as in the next check, is returned unchanged.
    EXPECT_EQ(reg::OutputPathInFolder(QStringLiteral("c:\\imp.txt"), work()), path);
    EXPECT_EQ(reg::OutputPathInFolder(QStringLiteral("/tmp/x/imp.txt"), work()), QStringLiteral("/tmp/x/imp.txt"));
}

// A file to add to that cannot be read (a pipe no one writes, an endless
// device, one over the bound) gives no lines and says why, so it is never
// replaced by the new lines alone; reading it never waits.
TEST_F(GoodsExport, AFileToAddToThatCannotBeReadIsSaid) {
    QList<testsupport::HostileFile> files = testsupport::HostileFiles(work(), QStringLiteral("imp.txt"));
    files.append({"over the bound", testsupport::OverBoundFile(work(), QStringLiteral("didelis.txt"))});
    for (const testsupport::HostileFile &h : files) {
        SCOPED_TRACE(h.what);
        QString refusal;
        EXPECT_TRUE(testsupport::WithinDeadline(h.what, [&] { return reg::ReadTextLines(h.path, &refusal); }).isEmpty());
        // The refusal has to end with the path, so that the user can see which file was meant; the
        // words before it may differ for each kind of file.
        EXPECT_TRUE(refusal.endsWith(QStringLiteral(": ") + h.path)) << refusal.toStdString();
    }
}

// ---- CashManager

class CashManagerExport : public GoodsExport {
protected:
    void SetUp() override {
        GoodsExport::SetUp();
        // All runs within one test write to this same table, so rows add up from run to run and
        // the expected counts include those of earlier runs.
        table_ = QDir(work()).filePath(QStringLiteral("CM10_Items.dbf"));
        QList<testsupport::DbfField> fields;
        for (const char *f : {"LongName", "Name", "Code", "GodGroupNa", "Price", "GoodGroup", "TaxRateNam", "CurrencyNa",
                              "CashPrice", "MinAval", "MaxAval", "SupplierNa", "LoacationN", "StandName"})
            fields << testsupport::DbfField{f, 'C', 40};
        // The table starts with one live and one deleted record. After a successful run the first
        // must still be there and the second must be gone, which shows that the table was packed.
        ASSERT_TRUE(testsupport::WriteDbf(table_, fields,
                                          {{{QStringLiteral("Senas")}}, {{QStringLiteral("Ištrintas")}, true}}));
    }
    QStringList run(const char *from, const char *to, const char *group, const char *dateFrom = "",
                    const char *dateTo = "") {
        const reg::ExportResult r = reg::ExportToCashManager(
            dataFolder(), pdbPath(), table_,
            {QString::fromLatin1(from), QString::fromLatin1(to), QString::fromLatin1(group),
             QString::fromLatin1(dateFrom), QString::fromLatin1(dateTo)});
        // EXPECT is used because ASSERT returns without a value and cannot stand in a function
        // that returns a list. After an error the rows are still returned and compared.
        EXPECT_EQ(r.error, QString());
        return dbfRows(table_);
    }
    QString table_;
};

TEST_F(CashManagerExport, GroupTakesEveryGoodsOfTheGroupAndPackDropsDeletedRows) {
    // Goods 205 lie outside the codes 1 to 100 and are exported all the same: a given group
    // replaces the code range. The two rows are the old "Senas" and the new "Sultys".
    const QStringList rows = run("1", "100", "5");
    ASSERT_EQ(rows.size(), 2);
    EXPECT_TRUE(rows.at(0).startsWith(QStringLiteral("Senas|")));
    EXPECT_EQ(rows.at(1),
              QStringLiteral("Sultys|Sultys|205|Gėrimai|3.5|5|PVM|LT|3.5|0|0|Supplier #1|Location #1|Stand #1"));
    // The settings are written back for the user to edit.
    EXPECT_EQ(ini::IniFile(pdbPath()).readString("CASH_DATECS", "STAND"), QStringLiteral("Stand #1"));
}

TEST_F(CashManagerExport, CodeRangeNamesAndDates) {
    QStringList rows = run("1", "150", "");
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows.at(1), QStringLiteral("Duona|Duona|100|Maistas|1.99|3|PVM|LT|1.99|0|0|Supplier #1|Location #1|Stand #1"));
    // The second field is the short name: Paieska where the goods have one, as here, otherwise the
    // full name, as with "Duona" above. A zero price is written as "0", without decimals.
    EXPECT_TRUE(rows.at(2).startsWith(QStringLiteral("Šokoladas Karūna su riešutais|Šokoladas|101|Maistas|0|")));
    // Nothing up to 0; one date alone nothing; both dates a period.
    EXPECT_EQ(run("1", "", "").size(), 3);
    EXPECT_EQ(run("1", "300", "", "2009.01.01", "").size(), 3);
    rows = run("1", "300", "", "2009.01.01", "2009.12.31");
    // Of the goods up to 300 only 100, dated 2009.02.01, falls within the period; 205 is from 2008
    // and 101 has no date. The table grows from three rows to four, and "Duona" is now in it
    // twice, because the export adds rows without looking for the same code.
    ASSERT_EQ(rows.size(), 4);
    EXPECT_TRUE(rows.at(3).startsWith(QStringLiteral("Duona|")));
}

TEST_F(CashManagerExport, GroupNameSettingAndLongNames) {
    // Both settings must be in the ini file before the run. GODGROUPNA replaces the group name of
    // all exported goods, whether they are in group 3 or 5.
    ini::IniFile(pdbPath()).writeString("CASH_DATECS", "GODGROUPNA", "Visos");
    ini::IniFile(pdbPath()).writeString("CASH_DATECS", "SUPPLIER", "UAB Tiekėjas");
    const QStringList rows = run("100", "205", "");
    ASSERT_EQ(rows.size(), 4);
    for (int i = 1; i < 4; ++i) EXPECT_EQ(rows.at(i).section(QLatin1Char('|'), 3, 3), QStringLiteral("Visos"));
    EXPECT_EQ(rows.at(1).section(QLatin1Char('|'), 11, 11), QStringLiteral("UAB Tiekėjas"));
    // A long name is cut to the field's own width (30 of LongName, 22 of Name).
    addRow("prekes.db", {{"PrKodas", 300}, {"PrPav", QString(40, QChar(0x0160))}});
    const QStringList more = run("300", "300", "");
    // The test table declares these fields 40 wide and the name has 40 letters, so the cuts at 30
    // and 22 are not made by the table. The goods are read from the last row because earlier rows
    // stay in the table.
    EXPECT_EQ(more.last().section(QLatin1Char('|'), 0, 0), QString(30, QChar(0x0160)));
    EXPECT_EQ(more.last().section(QLatin1Char('|'), 1, 1), QString(22, QChar(0x0160)));
}

TEST_F(CashManagerExport, BadInputChangesNothing) {
    // The codes are converted before the table is touched. If the order were reversed, bad input
    // could leave the table packed or half filled.
    EXPECT_THROW(reg::ExportToCashManager(dataFolder(), pdbPath(), table_, {QStringLiteral("a"), QStringLiteral("5"), {}, {}, {}}),
                 core::ConvertError);
    EXPECT_EQ(dbfRows(table_).size(), 2);  // the deleted row still there: nothing packed
    const reg::ExportResult missing =
        reg::ExportToCashManager(dataFolder(), pdbPath(), QDir(work()).filePath(QStringLiteral("nera.dbf")), {});
    EXPECT_TRUE(missing.error.contains(QStringLiteral("nera.dbf")));
    const QString narrow = QDir(work()).filePath(QStringLiteral("narrow.dbf"));
    ASSERT_TRUE(testsupport::WriteDbf(narrow, {{"LongName", 'C', 30}}, {}));
    const reg::ExportResult lacking = reg::ExportToCashManager(dataFolder(), pdbPath(), narrow, {});
    // The table has LongName alone, and the message names the next field in order, Name, not the
    // whole list of absent ones.
    EXPECT_EQ(lacking.error, QStringLiteral("Faile %1 nėra lauko Name").arg(narrow));
}

// ---- Euro-2000T

class EuroExport : public GoodsExport {
protected:
    void SetUp() override {
        GoodsExport::SetUp();
        // RegisterFolder reads the export folder from this setting, so it has to be written before
        // run() is called.
        ini::IniFile(pdbPath()).writeString("FAKTURA", "DATECS_CEKIAI_DIR", folder_.path());
        ASSERT_TRUE(testsupport::WriteDbf(QDir(folder_.path()).filePath(QStringLiteral("Eura_PLU.DBF")),
                                          {{"Nr", 'N', 6},
                                           {"Pavadin", 'C', 20},
                                           {"Kodas", 'C', 13},
                                           {"Kaina", 'C', 12},
                                           {"Kiekis", 'N', 10, 3},
                                           {"Suma", 'N', 12, 2},
                                           {"Pozym1", 'C', 10},
                                           {"Pozym2", 'N', 8}},
                                          {}));
    }
    // Department "05" is fixed for all runs and shows up inside the Pozym1 values of the expected
    // rows.
    reg::ExportResult run(const char *codes, bool append, bool byArticle = false, core::WorkProgress *p = nullptr) {
        reg::Euro2000tChoice c;
        c.codeRange = QString::fromLatin1(codes);
        c.department = QStringLiteral("05");
        c.append = append;
        c.byArticle = byArticle;
        return reg::ExportToEuro2000t(dataFolder(), reg::RegisterFolder(pdbPath()), c, 2, p);
    }
    // The file is looked up without regard to case, because it is created as "Eura_PLU.DBF" and
    // file names may be case sensitive.
    QStringList rows() { return dbfRows(dbf::findFileIgnoringCase(folder_.path(), QStringLiteral("eura_plu.dbf"))); }
    QTemporaryDir folder_;
};

TEST_F(EuroExport, NewTableOfThreeGoodsAndFillers) {
    const reg::ExportResult r = run("", false);
    EXPECT_EQ(r.error, QString());
    // Only goods are counted as written; the fillers that bring the table up to 2300 rows are not.
    EXPECT_EQ(r.written, 3);
    const QStringList t = rows();
    ASSERT_EQ(t.size(), 2300);
    // The key is the goods code padded with zeros to 13 digits. Pozym1 is put together from the
    // VAT part, the department and "003": rate 21 gives "1", so "1", "05" and "003" make 105003.
    EXPECT_EQ(t.at(0), QStringLiteral("1|Duona|0000000000100|1.99|0.000|0.00|105003|10118"));
    // The name is cut to 14 characters, fewer than the 20 that its field holds. Rate 18 has no
    // digit of its own and goes in as it is: "18", "05", "003".
    EXPECT_EQ(t.at(1), QStringLiteral("2|Šokoladas Karū|0000000000101|0.00|0.000|0.00|1805003|10118"));
    // VAT code 99 has no row in pvm.db, and the 99 itself takes the place of the VAT part.
    EXPECT_EQ(t.at(2), QStringLiteral("3|Sultys|0000000000205|3.50|0.000|0.00|9905003|10118"));
    EXPECT_EQ(t.at(3), QStringLiteral("4|PRK4|0000000000000|0|0.000|0.00|1000|10118"));
    EXPECT_EQ(t.at(2299), QStringLiteral("2300|PRK2300|0000000000000|0|0.000|0.00|1000|10118"));
}

TEST_F(EuroExport, AppendReplacesTheFillers) {
    // Leaves three goods and 2297 fillers. The next run has to find the end of the goods, not the
    // end of the table.
    run("", false);
    const reg::ExportResult r = run("100-101", true, true);
    EXPECT_EQ(r.written, 2);
    const QStringList t = rows();
    ASSERT_EQ(t.size(), 2300);
    EXPECT_TRUE(t.at(2).startsWith(QStringLiteral("3|Sultys|")));
    // Numbering goes on at 4, where the first filler stood. With byArticle the key comes from
    // Artikulas, padded with zeros in the same way.
    EXPECT_EQ(t.at(3), QStringLiteral("4|Duona|0000000000123|1.99|0.000|0.00|105003|10118"));
    // A key longer than 13 characters is cut only by the field's own width.
    EXPECT_EQ(t.at(4), QStringLiteral("5|Šokoladas Karū|1234567890123|0.00|0.000|0.00|1805003|10118"));
    EXPECT_TRUE(t.at(5).startsWith(QStringLiteral("6|PRK6|")));
    // The four results are joined in order: 0 gives "0", 5 gives "2", 21 gives "1", and 15 passes
    // through as "15".
    EXPECT_EQ(reg::EuroVatDigit(0) + reg::EuroVatDigit(5) + reg::EuroVatDigit(21) + reg::EuroVatDigit(15),
              QStringLiteral("02115"));
}

TEST_F(EuroExport, CancelLeavesNoFillersAndMissingFileIsNamed) {
    // Asks for a stop as soon as the export reports step 2. The one row left in the table is the
    // first goods; the second is not written and no fillers follow.
    struct Cancel : core::WorkProgress {
        qint64 at = 0;
        void step(qint64 done) override { at = done; }
        bool cancelRequested() override { return at >= 2; }
    } cancel;
    const reg::ExportResult r = run("", false, false, &cancel);
    EXPECT_TRUE(r.cancelled);
    EXPECT_EQ(rows().size(), 1);
    const reg::ExportResult missing = reg::ExportToEuro2000t(dataFolder(), QStringLiteral("xxxx"), {}, 2, nullptr);
    EXPECT_EQ(missing.error, QStringLiteral("Nerastas eksporto failas xxxx/Eura_PLU.DBF"));
}

// ---- DATECS MP-500x

reg::Prekes2KasaChoice choice(const QString &range, const QString &department, const QString &group = QString(),
                             const QString &priceList = QString()) {
    // Flags not set here keep the defaults of the struct. The append test depends on appending
    // being one of them.
    reg::Prekes2KasaChoice c;
    c.range = range;
    c.department = department;
    c.group = group;
    c.priceList = priceList;
    return c;
}

class RegisterTransfer : public GoodsExport {
protected:
    void SetUp() override {
        GoodsExport::SetUp();
        // Code 5 is also in the register's own list below, with another name and price, which
        // makes it the case of goods already known to the register. Code 7 is the new one.
        addRow("prekes.db", {{"PrKodas", 5}, {"PrPav", "Pienas"}, {"RKaina", 0.8}});
        addRow("prekes.db", {{"PrKodas", 7}, {"PrPav", "Kefyras"}, {"RKaina", 1.0}, {"KainaSuPVM", 1.3},
                             {"Artikulas", "477"}});
        // Price list 2 has a price for goods 7 only; list 3 has none at all.
        addRow("kainos.db", {{"Preke", 7}, {"Kainorastis", 2}, {"KainaSuPVM", 1.45}});
        const QList<testsupport::DbfField> fields{{"PLUCOD", 'C', 13}, {"PLUBAR", 'C', 13}, {"PLUIME", 'C', 30},
                                                  {"CENA", 'N', 10, 2},  {"DPT", 'N', 2},     {"GRP", 'N', 2},
                                                  {"VAT", 'C', 1},       {"KOREG", 'N', 1}};
        // PLU_exp.dbf stands for the list that the register gave out. PLU_imp.dbf holds a leftover
        // row, 99, that must not survive a transfer.
        ASSERT_TRUE(testsupport::WriteDbf(QDir(folder_.path()).filePath(QStringLiteral("PLU_exp.dbf")), fields,
                                          {{{QStringLiteral("5"), QStringLiteral("5"), QStringLiteral("REGISTRO PREKĖ"),
                                             9.99, 3, 4, QStringLiteral("1"), 0}}}));
        ASSERT_TRUE(testsupport::WriteDbf(QDir(folder_.path()).filePath(QStringLiteral("PLU_imp.dbf")), fields,
                                          {{{QStringLiteral("99")}}}));
    }
    reg::Prekes2KasaResult run(reg::Prekes2KasaChoice c) {
        return reg::TransferToRegister(dataFolder(), folder_.path(), work(), c);
    }
    QStringList imp() { return dbfRows(QDir(folder_.path()).filePath(QStringLiteral("PLU_imp.dbf"))); }
    QTemporaryDir folder_;
};

TEST_F(RegisterTransfer, AppendKeepsTheRegistersRowAndCapsDepartmentAndGroup) {
    const reg::Prekes2KasaResult r = run(choice(QStringLiteral("1-10"), QStringLiteral("12"), QStringLiteral("150")));
    EXPECT_EQ(r.error, QString());
    // Values above the limits are lowered, not refused: department 12 becomes 9 and group 150
    // becomes 99.
    EXPECT_EQ(r.department, 9);
    EXPECT_EQ(r.group, 99);
    EXPECT_EQ(r.added, 1);
    // Code 5 keeps the register's name, price, department and group, and only KOREG changes from 0
    // to 1. It is not counted as added. The new row has its name in capitals and its bar code from
    // Artikulas.
    EXPECT_EQ(imp(), (QStringList{QStringLiteral("5|5|REGISTRO PREKĖ|9.99|3|4|1|1"),
                                  QStringLiteral("7|477|KEFYRAS|1.00|9|99|1|1")}));
}

TEST_F(RegisterTransfer, PricesAndRanges) {
    // Without flags the price is RKaina, 1.00; raise21 makes it 1.00 x 1.21 = 1.21. With withVat
    // the price including VAT is taken as it stands and not raised again: 1.30 from the goods, or
    // 1.45 from list 2. List 3 has no price for goods 7, so 1.00 stays.
    struct Case {
        bool raise, withVat;
        const char *list;
        const char *price;
    } cases[] = {{false, false, "", "1.00"}, {true, false, "", "1.21"}, {true, true, "", "1.30"},
                 {true, true, "2", "1.45"},  {false, false, "3", "1.00"}};
    for (const Case &c : cases) {
        reg::Prekes2KasaChoice ch = choice(QStringLiteral("7"), QStringLiteral("1"), QStringLiteral("1"), QString::fromLatin1(c.list));
        // Each pass starts the list anew, so one row is expected every time. With appending, goods
        // 7 could already be there from the pass before.
        ch.append = false;
        ch.raise21 = c.raise;
        ch.withVat = c.withVat;
        // Turns the last field, KOREG, to 0; in the append test, where it is not set, the field is
        // 1.
        ch.cashierMayChange = true;
        EXPECT_EQ(run(ch).added, 1);
        EXPECT_EQ(imp(), QStringList{QStringLiteral("7|477|KEFYRAS|%1|1|1|1|0").arg(QString::fromLatin1(c.price))}) << c.price;
    }
    // "7-" runs to the last code; "Iš naujo" empties the register's list too.
    reg::Prekes2KasaChoice all = choice(QStringLiteral("7-"), QStringLiteral("1"), QStringLiteral("1"));
    all.append = false;
    // Goods 7, 100, 101 and 205; only 5 lies below the range.
    EXPECT_EQ(run(all).added, 4);
    EXPECT_EQ(dbfRows(QDir(folder_.path()).filePath(QStringLiteral("PLU_exp.dbf"))), QStringList());
}

TEST_F(RegisterTransfer, TerminalServerWorksOnACopyAndBadInputStops) {
    reg::Prekes2KasaChoice c = choice(QStringLiteral("5-7"), QStringLiteral("2"), QStringLiteral("3"));
    c.terminalServer = true;
    EXPECT_EQ(run(c).added, 1);
    // The result still has to reach the register's folder, with the old row 5 and the new row 7,
    // although the work was done on a copy in the work folder.
    EXPECT_EQ(imp().size(), 2);
    EXPECT_TRUE(QFile::exists(QDir(work()).filePath(QStringLiteral("PLU_imp.dbf"))));
    // Taken after a good transfer, so that the last check can show that none of the four refused
    // runs changed the register's table.
    const QStringList before = imp();
    EXPECT_EQ(run(choice(QString(), QStringLiteral("1"))).error, QStringLiteral("Pasirinkite prekių intervalą !!!"));
    EXPECT_EQ(run(choice(QStringLiteral("1"), QString())).error, QStringLiteral("Pasirinkite prekių skyrių !!!"));
    // Text that is not a number throws here, unlike in the Omron ranges, where such a bound is
    // open. An empty range or department instead comes back as a message in the result.
    EXPECT_THROW(run(choice(QStringLiteral("abc"), QStringLiteral("1"))), core::ConvertError);
    EXPECT_THROW(run(choice(QStringLiteral("1-9"), QStringLiteral("x"))), core::ConvertError);
    EXPECT_EQ(imp(), before);
}

}  // namespace
