// The goods balance XML and the Michelin ledger balances: balances of the
// lots per goods item (and cost) over a department range, names cleaned,
// the file against a golden one; the Michelin records per account, object
// and project at a date against a golden file, the widths and the rules of
// a balance near zero; the folder rules; the statements on indexes.
#include "exchange/exports/goods_balance_xml.h"
#include "exchange/exports/michelin_export.h"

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

// Checks two exports, goods balances as XML and ledger balances as fixed-width records, each first
// as a list in memory and then as a file compared with a stored golden text. This fixture seeds
// goods and lots for the first; a second one further down seeds accounts and ledger lines for the
// other. A balance is followed from the seeded rows through the selecting function to the writer,
// so a wrong file can be traced to one of the two steps. Both rely on the session's work folder,
// used when no folder is given.
class GoodsBalanceXmlTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        testsupport::StartSession(dataFolder(), work_.path());
        // Lithuanian writes a decimal comma, so the golden file is compared under a locale whose
        // numbers differ from those of the C locale.
        QLocale::setDefault(QLocale(QLocale::Lithuanian, QLocale::Lithuania));
        for (const char *t : {"prekes.db", "prekjud.db"}) db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
        // The name holds an ampersand and an apostrophe, both to be replaced, and 12.346 has to
        // come out rounded as 12.35.
        add("prekes.db", {{"PrKodas", 1}, {"PrPav", "A & B's"}, {"Artikulas", "477"}, {"KainaSuPVM", 12.346}});
        add("prekes.db", {{"PrKodas", 2}, {"PrPav", QStringLiteral("  Prekė <x> ąž ")}, {"KainaSuPVM", 5.0}});
        add("prekes.db", {{"PrKodas", 3}, {"PrPav", "Nulis"}, {"KainaSuPVM", 1.0}});
        add("prekes.db", {{"PrKodas", 4}, {"PrPav", "Minus"}, {"KainaSuPVM", 1.0}});
        struct Lot {
            int department, goods, line;
            double received, cost, issued;
        };
        // Goods 3 received 10 and issued 10, goods 4 issued more than received:
        // neither is listed; goods 5 is missing among the goods.
        const Lot lots[] = {{1, 1, 1, 10, 2.00, 4}, {3, 1, 2, 5, 3.00, 0}, {2, 2, 3, 8, 1.50, 1},
                            {2, 3, 4, 10, 1.00, 10}, {4, 4, 5, 1, 1.00, 2}, {6, 5, 6, 2, 1.00, 0}};
        // The balance of a lot is received less issued. Goods 1 has 10 - 4 = 6 in department 1 at
        // cost 2 and 5 in department 3 at cost 3; goods 2 has 8 - 1 = 7 in department 2; goods 5
        // has 2 in department 6.
        for (const Lot &l : lots)
            add("prekjud.db", {{"Pkodas", l.department}, {"PrKodas", l.goods}, {"Data", "2024.03.01"}, {"Dtipas", 1},
                               {"Dnum", 1}, {"Eilnr", l.line}, {"Kiekis", l.received}, {"Kaina", l.cost},
                               {"PardKie", l.issued}});
    }
    void TearDown() override {
        // The default locale belongs to the whole process and would otherwise carry over into the
        // tests that follow.
        QLocale::setDefault(QLocale::c());
        testsupport::EndSession();
        CompanyFixture::TearDown();
    }
    void add(const char *table, const testsupport::FieldValues &values) {
        testsupport::InsertRow(dataFolder(), QString::fromLatin1(table), values);
    }
    QList<exchange::GoodsBalanceRow> select(const QString &departments, exchange::GoodsBalancePrice price) {
        return exchange::SelectGoodsBalances(dataFolder(), departments, price, 2, 3);
    }
    static QStringList listed(const QList<exchange::GoodsBalanceRow> &rows) {
        QStringList out;
        for (const auto &r : rows) out << QStringLiteral("%1:%2@%3").arg(r.Kodas).arg(r.Kiekis).arg(r.Kaina);
        return out;
    }
    QTemporaryDir work_;
    // Kept apart from the work folder so that a test can tell a file written to the given folder
    // from one written to the default.
    QTemporaryDir out_;
};

// An ampersand becomes IR, and an apostrophe or a pair of commas becomes a double quote, with a
// run of them reduced to one. Other signs are dropped and spaces are trimmed and joined.
// Lithuanian letters are raised to capitals, but é stays as it is.
TEST_F(GoodsBalanceXmlTest, NamesAreCleanedForThePartnersReader) {
    const struct {
        const char *name, *cleaned;
    } cases[] = {
        {"A & B's", "A IR B\"S"},
        {"  Aukštas   stalas ", "AUKŠTAS STALAS"},
        {"x''y", "X\"Y"},
        {"a\"\"\"b", "A\"B"},
        {"a,,b", "A\"B"},
        {"a, ,b", "A\"B"},
        {"<Kėdė> [2]: #1; 50%!?", "KĖDĖ 2 1 50"},
        {"ąčęėįšųūž é", "ĄČĘĖĮŠŲŪŽ é"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(exchange::CleanGoodsName(QString::fromUtf8(c.name)), QString::fromUtf8(c.cleaned)) << c.name;
    // The name is cut at 50 characters: 60 letters go in, 50 capitals come out.
    EXPECT_EQ(exchange::CleanGoodsName(QString(60, u'w')), QString(50, u'W'));
}

// One number is both bounds. A part that is no number opens its side, 0 below and 32760 above, so
// "x-4" means 0 to 4 and "x" alone covers the full range. Blank text yields no range and returns
// false.
TEST_F(GoodsBalanceXmlTest, DepartmentTexts) {
    const struct {
        const char *text;
        int lower, upper;
    } cases[] = {{"3", 3, 3}, {"2-5", 2, 5}, {"x", 0, 32760}, {"x-4", 0, 4}, {"2-y", 2, 32760}};
    for (const auto &c : cases) {
        // Starts at -1, a value that is not expected in any case, so a bound left unset fails the
        // comparison.
        int lo = -1, hi = -1;
        ASSERT_TRUE(exchange::GoodsBalanceDepartments(QString::fromLatin1(c.text), &lo, &hi)) << c.text;
        EXPECT_EQ(lo, c.lower) << c.text;
        EXPECT_EQ(hi, c.upper) << c.text;
    }
    int lo = 0, hi = 0;
    EXPECT_FALSE(exchange::GoodsBalanceDepartments(QStringLiteral(" "), &lo, &hi));
}

TEST_F(GoodsBalanceXmlTest, BalancesPerGoodsItemAndCost) {
    using P = exchange::GoodsBalancePrice;
    {
        // The check lives in its own block and ends before the selections over all departments,
        // which are therefore not counted in its statements.
        testsupport::QueryPlanCheck plan(dataFolder());
        // Departments 2 to 5: goods 1 only from department 3, goods 2 from 2.
        EXPECT_EQ(listed(select(QStringLiteral("2-5"), P::Sale)), (QStringList{"1:5@12.35", "2:7@5"}));
        EXPECT_EQ(listed(select(QStringLiteral("3"), P::Sale)), (QStringList{"1:5@12.35"}));
        // One statement per selection: names and prices must not be fetched with a query for each
        // goods item.
        EXPECT_EQ(plan.statements(), 2);
        EXPECT_TRUE(plan.violations().isEmpty()) << plan.violations().join(u'\n').toStdString();
    }
    // No range, and a text that is no number: every department; the goods
    // item missing among the goods priced 0 without a name.
    const QStringList all{"1:11@12.35", "2:7@5", "5:2@0"};
    // Without a range goods 1 adds up over departments 1 and 3: 6 + 5 = 11. With the sale price
    // the differing costs of the lots do not split the row.
    EXPECT_EQ(listed(select(QString(), P::Sale)), all);
    EXPECT_EQ(listed(select(QStringLiteral("x"), P::Sale)), all);
    // Lots at two costs: two rows.
    EXPECT_EQ(listed(select(QString(), P::Cost)), (QStringList{"1:6@2", "1:5@3", "2:7@1.5", "5:2@1"}));
    // The selected rows already carry the cleaned names, so the writer gets them ready, and
    // Barkodas is filled from the Artikulas field.
    const auto rows = select(QStringLiteral("2-5"), P::Sale);
    EXPECT_EQ(rows.at(0).Pavadinimas, QStringLiteral("A IR B\"S"));
    EXPECT_EQ(rows.at(0).Barkodas, QStringLiteral("477"));
    EXPECT_EQ(rows.at(1).Pavadinimas, QStringLiteral("PREKĖ X ĄŽ"));
}

TEST_F(GoodsBalanceXmlTest, TheFileAndItsFolder) {
    using S = exchange::GoodsBalanceExportResult::Status;
    const auto run = [&](const QString &folder, const QString &departments) {
        return exchange::ExportGoodsBalances(dataFolder(), folder, departments, exchange::GoodsBalancePrice::Cost, 2, 3);
    };
    const auto r = run(out_.path(), QString());
    ASSERT_EQ(r.status, S::Written) << r.message.toStdString();
    EXPECT_EQ(r.file, QDir(out_.path()).filePath(QStringLiteral("Prekes.xml")));
    EXPECT_EQ(r.message, QStringLiteral("Failas suformuotas: ") + r.file);
    // Priced at cost, goods 1 gives two rows, at 2 and at 3; goods 2 and 5 give one each.
    EXPECT_EQ(r.rows, 4);
    QFile f(r.file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The XML has bare line feeds. The comparison with the .TXT twin below depends on this, since
    // replacing each line feed gives its exact bytes only if no carriage return is there yet.
    EXPECT_FALSE(bytes.contains('\r'));
    testsupport::expectMatchesGolden(QString::fromUtf8(bytes), QStringLiteral("exchange/goods_balance_cost.xml"));
    QFile twin(QDir(out_.path()).filePath(QStringLiteral("Prekes.TXT")));
    ASSERT_TRUE(twin.open(QIODevice::ReadOnly));
    EXPECT_EQ(twin.readAll(), QByteArray(bytes).replace("\n", "\r\n"));

    // No positive balance: "Nėra duomenų", the earlier file kept.
    const auto none = run(out_.path(), QStringLiteral("7"));
    // Department 7 has no lots at all, so this run must leave the file of the first one untouched.
    EXPECT_EQ(none.status, S::NoData);
    EXPECT_EQ(none.message, QStringLiteral("Nėra duomenų"));
    // The file is still open and read to its end, so it has to be wound back before the second
    // reading.
    f.seek(0);
    EXPECT_EQ(f.readAll(), bytes);

    // A missing folder and the data folder refused; none set: the work folder.
    for (const QString &folder : {out_.filePath(QStringLiteral("nera")), dataFolder()}) {
        const auto bad = run(folder, QString());
        EXPECT_EQ(bad.status, S::BadFolder);
        EXPECT_EQ(bad.message, QStringLiteral("Klaidingas failų katalogas"));
    }
    // The refusal must come before writing: a file in the data folder would lie among the
    // company's tables.
    EXPECT_FALSE(QFile::exists(QDir(dataFolder()).filePath(QStringLiteral("Prekes.xml"))));
    const auto work = run(QString(), QString());
    EXPECT_EQ(work.status, S::Written);
    EXPECT_EQ(work.file, QDir(work_.path()).filePath(QStringLiteral("Prekes.xml")));
}

// Ledger lines on four accounts of different types, chosen so that each rule decides at least one
// record: the type tells whether object and project are kept, the date cuts off later lines, and
// the sides are netted.
class MichelinExportTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        testsupport::StartSession(dataFolder(), work_.path());
        QLocale::setDefault(QLocale::c());
        for (const char *t : {"sask.db", "buh2.db", "objekt.db", "projekt.db"})
            db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
        // The third value is the account type. In the expected balances 6110, type 3, keeps object
        // and project, while 2410, type 1, and 5000, type 6, lose the object their lines name.
        for (const auto &[account, type] : {std::pair{"2410", 1}, {"6110", 3}, {"5000", 6}, {"4430", 5}})
            add("sask.db", {{"BSASK", account}, {"SAPAV", account}, {"SATIP", type}});
        // Names longer than the export's fields: the balances carry the first six letters of the
        // object, "Vilnia", and the first four of the project, "Stat".
        add("objekt.db", {{"Kodas", 7}, {"Pavadinimas", "Vilniaus filialas"}});
        add("projekt.db", {{"Kodas", 3}, {"Pavadinimas", "Statyba"}});
        add("projekt.db", {{"Kodas", 4}, {"Pavadinimas", "Remontas"}});
        struct Line {
            // Side 1 adds to the balance and side 2 takes away from it, so a credit balance is
            // negative.
            int side;
            const char *account, *date;
            double sum;
            const char *project, *object;
        };
        const Line lines[] = {
            {1, "2410", "2024.03.10", 100.00, "", "7"},  // type 1: no object
            {1, "24101", "2024.03.15", 21.00, "", ""},   // the same first four characters
            {1, "2410", "2024.04.02", 50.00, "", ""},    // after the date
            {2, "6110", "2024.03.01", 200.00, "3", "7"},
            {1, "6110", "2024.03.02", 50.00, "", "7"},
            {1, "5000", "2024.03.03", 30.00, "4", "7"},  // type 6: a project but no object, so no project row
            {1, "4430", "2024.03.04", 10.005, "", ""},
            {2, "4430", "2024.03.05", 10.00, "", ""},    // 0.005 left: no record
        };
        int n = 0;
        // Each line becomes an operation with its own number, and an empty project or object is
        // stored as null, not as an empty text.
        for (const Line &l : lines)
            add("buh2.db", {{"Dtip", 1}, {"Dnum", ++n}, {"Sapoz", l.side}, {"Bsask", l.account}, {"Rdata", l.date},
                            {"Suma", l.sum}, {"Projekt", *l.project ? QVariant(l.project) : QVariant()},
                            {"Objekt", *l.object ? QVariant(l.object) : QVariant()}});
    }
    void TearDown() override {
        testsupport::EndSession();
        CompanyFixture::TearDown();
    }
    void add(const char *table, const testsupport::FieldValues &values) {
        testsupport::InsertRow(dataFolder(), QString::fromLatin1(table), values);
    }
    QTemporaryDir work_;
    QTemporaryDir out_;
};

TEST_F(MichelinExportTest, BalancesPerAccountObjectAndProject) {
    testsupport::QueryPlanCheck plan(dataFolder(), {"sask", "objekt", "projekt", "buh2"});
    const QList<exchange::MichelinBalance> b = exchange::MichelinBalances(dataFolder(), QStringLiteral("2024.03.31"));
    // Four statements for the four tables: names and types are not looked up account by account.
    EXPECT_EQ(plan.statements(), 4);
    EXPECT_TRUE(plan.violations().isEmpty()) << plan.violations().join(u'\n').toStdString();
    QStringList got;
    for (const auto &r : b) got << QStringLiteral("%1|%2|%3|%4|%5").arg(r.BSask, r.Projekt, r.Objekt, r.Pozymis).arg(r.Suma, 0, 'f', 3);
    // 2410 is 100.00 + 21.00 = 121.00, the second sum coming from 24101, and the April line is
    // left out. 6110 nets to 50.00 - 200.00 = -150.00 for the object, while its project row holds
    // the -200.00 that names project 3. The 0.005 on 4430 is still listed here and dropped later.
    EXPECT_EQ(got, (QStringList{"2410|||1|121.000", "4430|||1|0.005", "5000|||1|30.000", "6110||Vilnia|1|-150.000",
                                "6110|Stat|Vilnia|0|-200.000"}));
}

TEST_F(MichelinExportTest, RecordsWithAndWithoutSeparator) {
    const QString date = QStringLiteral("2024.03.31");
    // The fields in order are account, project, object, mark and sum.
    const exchange::MichelinBalance debit{QStringLiteral("2410"), QString(), QString(), QStringLiteral("1"), 121.0};
    // The date loses its points, a missing project is written as 000, and the sum takes 18 places:
    // a blank, 14 digits with leading zeros, the point and two decimals. The separator stands
    // between fields but not after the last.
    const QString expected = QStringLiteral("40;001;20240331;461;G;2410;1;0;000; 00000000000121.00;   ; 00000000000000.00;") +
                             QString(12, u' ') + u';' + QString(8, u' ') + u';' + QString(43, u' ') + QStringLiteral("\r\n");
    EXPECT_EQ(exchange::MichelinBytes({debit}, date, QStringLiteral(";")), expected.toLatin1());
    const QByteArray bare = exchange::MichelinBytes({debit}, date, QString());
    // The widths add up to 128: 2+3+8+3+1+4+1+1+3+18+3+18+12+8+43, plus two bytes of line end. A
    // change to one field moves all those after it, so this total has to be kept.
    EXPECT_EQ(bare.size(), 128 + 2);
    EXPECT_TRUE(bare.startsWith("4000120240331461G241010000 00000000000121.00    00000000000000.00"));
    // A long account and object keep their first characters; a short account is zero-padded.
    const exchange::MichelinBalance credit{QStringLiteral("61"), QStringLiteral("Statyba"), QStringLiteral("Objektas-ilgas-13"),
                                           QStringLiteral("0"), -0.5};
    // A negative sum is written without its sign and with side 2 instead of 1: -0.5 becomes 0.50.
    // The mark is reversed in the record, "0" giving 1 here and "1" giving 0 above.
    EXPECT_EQ(exchange::MichelinBytes({credit}, date, QStringLiteral("|")),
              (QStringLiteral("40|001|20240331|461|G|0061|2|1|Sta| 00000000000000.50|LTL| 00000000000000.00|Objektas-ilg|") +
               QString(8, u' ') + u'|' + QString(43, u' ') + QStringLiteral("\r\n"))
                  .toLatin1());
}

TEST_F(MichelinExportTest, TheFile) {
    const QString file = QDir(out_.path()).filePath(QStringLiteral("michelin.txt"));
    const auto r = exchange::ExportMichelin(dataFolder(), file, QStringLiteral("2024.03.31"), QStringLiteral(";"));
    ASSERT_TRUE(r.written) << r.message.toStdString();
    // One fewer than the five balances, because the 0.005 on account 4430 makes no record.
    EXPECT_EQ(r.records, 4);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_EQ(bytes.count("\r\n"), 4);
    // The same count as the pairs above, so no line feed stands without its carriage return.
    EXPECT_EQ(bytes.count('\n'), 4);
    // The golden text is stored with bare line feeds, hence the conversion; the line ends were
    // checked just before.
    testsupport::expectMatchesGolden(text::fromCp1257(bytes).replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
                                     QStringLiteral("exchange/michelin.txt"));

    // No file named, a missing folder, the data folder: nothing written.
    EXPECT_EQ(exchange::ExportMichelin(dataFolder(), QString(), QStringLiteral("2024.03.31"), QString()).message,
              QStringLiteral("Nenurodytas eksporto failas!"));
    // The second path lies in a folder that does exist, so it is refused for being the data folder
    // and not because it is missing.
    for (const QString &bad : {out_.filePath(QStringLiteral("nera/m.txt")), QDir(dataFolder()).filePath(QStringLiteral("m.txt"))}) {
        const auto refused = exchange::ExportMichelin(dataFolder(), bad, QStringLiteral("2024.03.31"), QString());
        EXPECT_FALSE(refused.written);
        EXPECT_EQ(refused.message, QStringLiteral("Klaidingas eksporto failo adresas."));
    }
    // A bare name: in the work folder.
    const auto work = exchange::ExportMichelin(dataFolder(), QStringLiteral("m.txt"), QStringLiteral("2024.03.31"), QString());
    EXPECT_TRUE(work.written);
    EXPECT_EQ(work.file, QDir(work_.path()).filePath(QStringLiteral("m.txt")));
}

}  // namespace
