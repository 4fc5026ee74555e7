// The UVS Remote 97 purchase import: lines cut as the store program quotes
// them; new groups, goods (with the VAT code asked) and suppliers said and
// made in the file's order; lines of one file invoice gathered under
// number + 1000000; a confirmed invoice, a wrong document kind and an
// unconfirmed invoice of another supplier or number refuse their lines; a
// code that is no number, or a failure before the commit, writes nothing.
#include "exchange/imports/uvs_purchases.h"

#include "platform/db/folder.h"
#include "support/company_fixture.h"
#include "support/company_session.h"
#include "support/query_plan_check.h"
#include "support/bad_inputs.h"
#include "support/table_rows.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// A line of 22 fields: 0 invoice, 1 supplier's number, 3 goods, 4 name, 5
// quantity, 6 price, 8 price with VAT, 9 date, 10 kind, 12 supplier, 13 its
// name, 19 sum, 20 group.
QString uvsLine(const char *inv, const char *number, const char *goods, const char *name, const char *qty,
                const char *price, const char *gross, const char *date, const char *kind, const char *supplier,
                const char *supplierName, const char *sum, const char *group) {
    // Fields not set here stay empty, and join adds no quotes. A value holding a comma must bring
    // its own quotes, as "Vinys, plieninės" does in theFile, or it would be cut into two fields
    // and shift those after it. The 22 fields give 21 commas, the last one ending the line because
    // field 21 is empty.
    QStringList f(22);
    f[0] = QString::fromUtf8(inv);
    f[1] = QString::fromUtf8(number);
    f[3] = QString::fromUtf8(goods);
    f[4] = QString::fromUtf8(name);
    f[5] = QString::fromUtf8(qty);
    f[6] = QString::fromUtf8(price);
    f[8] = QString::fromUtf8(gross);
    f[9] = QString::fromUtf8(date);
    f[10] = QString::fromUtf8(kind);
    f[12] = QString::fromUtf8(supplier);
    f[13] = QString::fromUtf8(supplierName);
    f[19] = QString::fromUtf8(sum);
    f[20] = QString::fromUtf8(group);
    return f.join(u',');
}

// Runs the import on five small tables whose rows are picked so that each line of theFile meets a
// different case. The import's questions go to callbacks that record them: told_ gathers the
// messages in order and offered_ the VAT codes proposed. Tests then compare the returned result,
// the recorded messages and the table rows. Both lists keep growing over several imports in one
// test unless cleared.
class UvsPurchasesTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        testsupport::StartSession(dataFolder(), work_.path());
        for (const char *t : {"lentyna.db", "prekes.db", "pirktiek.db", "pirkim1.db", "pirkim2.db"})
            db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
        // Group 5, goods 100 and supplier 7 are the known codes; another code in a file is new to
        // the import. Goods 100 has VAT code 2, which differs from the 1 answered for new goods,
        // so the written lines show where their code came from.
        add("lentyna.db", {{"Lnr", 5}, {"LPav", "Tvirtinimo detalės"}});
        add("prekes.db", {{"PrKodas", 100}, {"PrPav", "Varžtai"}, {"LNr", 5}, {"PVMKodas", 2}});
        add("pirktiek.db", {{"Tpkodas", 7}, {"TPav", "UAB Tiekėjas"}});
        add("pirkim1.db", {{"FaktNr", 1000200}, {"TFaktNr", "S-200"}, {"TpKodas", 7}, {"FaktD", "2024.03.01"}, {"TPoz", "T"}});
        add("pirkim1.db", {{"FaktNr", 1000300}, {"TFaktNr", "S-300"}, {"TpKodas", 7}, {"FaktD", "2024.03.02"}});
        add("pirkim2.db", {{"FaktNr", 1000300}, {"EilNr", 1}, {"PrKodas", 100}, {"PrKiekis", 1}});
        asks_.answers.tell = [this](const core::Ask &a) { told_ << a.text; };
        // Answers 1 whatever is offered, so the offered 0 and the stored 1 can be told apart.
        asks_.vatCode = [this](const QString &offered) -> std::optional<QString> {
            offered_ << offered;
            return QStringLiteral("1");
        };
    }
    void TearDown() override {
        testsupport::EndSession();
        CompanyFixture::TearDown();
    }
    void add(const char *table, const testsupport::FieldValues &row) {
        testsupport::InsertRow(dataFolder(), QString::fromLatin1(table), row);
    }
    // Writes the same w0305.dat on each call, truncating what was there, so a path returned
    // earlier names the newer content. The last line gets its line end too.
    QString file(const QStringList &lines) {
        const QString path = in_.filePath(QStringLiteral("w0305.dat"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
        return path;
    }
    // Gives one text per row, its fields joined by a bar and a blank field left empty, as in
    // "1000300|1|100||||1|".
    QStringList rows(const char *table, std::initializer_list<const char *> fields) {
        QStringList names;
        for (const char *f : fields) names << QString::fromLatin1(f);
        return testsupport::FieldTexts(dataFolder(), QString::fromLatin1(table), names);
    }
    // In order: a plain line of a new invoice; a second line of it with new group 6 and new goods
    // 101; a line of the wrong kind from new supplier 9; a line for the confirmed invoice; one
    // that fits the open invoice 1000300; and one for that same invoice under another supplier's
    // number, X-9.
    QStringList theFile() {
        return {
            uvsLine("123", "T-1", "100", "Varžtai", "2", "1.5", "1.82", "2024.03.05 10:22", "0", "7", "UAB Tiekėjas", "3", "5"),
            uvsLine("123", "T-1", "101", "\"Vinys, plieninės\"", "10", "0.2", "0.24", "2024.03.05", "0", "7", "UAB Tiekėjas", "2", "6"),
            uvsLine("124", "T-2", "101", "\"Vinys, plieninės\"", "1", "0.2", "0.24", "2024.03.06 08:00", "1", "9", "\"Naujas, UAB\"", "0.2", "6"),
            uvsLine("200", "S-200", "100", "Varžtai", "1", "1.5", "1.82", "2024.03.07", "0", "7", "UAB Tiekėjas", "1.5", "5"),
            uvsLine("300", "S-300", "100", "Varžtai", "4", "1.5", "1.82", "2024.03.08", "0", "7", "UAB Tiekėjas", "6", "5"),
            uvsLine("300", "X-9", "100", "Varžtai", "1", "1.5", "1.82", "2024.03.08", "0", "7", "UAB Tiekėjas", "1.5", "5"),
        };
    }
    QTemporaryDir work_, in_;
    exchange::UvsImportAsks asks_;
    QStringList told_, offered_;
};

TEST_F(UvsPurchasesTest, LinesCutAsQuoted) {
    // Quotes around a field are dropped and shield its commas, a doubled quote becomes one even in
    // an unquoted field, and trailing commas give empty fields.
    const struct {
        const char *line;
        QStringList first;
    } cases[] = {
        {"a,\"b,c\",d", {"a", "b,c", "d"}},
        {"\"12\",x", {"12", "x"}},
        {"a,\"say \"\"hi\"\"\",b", {"a", "say \"hi\"", "b"}},
        {"a,b\"\"c", {"a", "b\"c"}},
        {"a,\"last\"", {"a", "last"}},
        {"a,,", {"a", "", ""}},
    };
    for (const auto &c : cases) {
        const QStringList f = exchange::splitUvsLine(QString::fromUtf8(c.line));
        // The result has 22 fields however short the line is, so callers can index them without
        // checking the size; those past the line's own must be empty.
        ASSERT_EQ(f.size(), 22) << c.line;
        EXPECT_EQ(f.mid(0, c.first.size()), c.first) << c.line;
        for (qsizetype i = c.first.size(); i < 22; ++i) EXPECT_TRUE(f.at(i).isEmpty()) << c.line;
    }
    // Thirty fields numbered 0 to 29: those from 22 on are dropped, which leaves 21 as the last.
    QString thirty = QStringLiteral("0");
    for (int i = 1; i < 30; ++i) thirty += u',' + QString::number(i);
    const QStringList f = exchange::splitUvsLine(thirty);
    ASSERT_EQ(f.size(), 22);
    EXPECT_EQ(f.last(), QStringLiteral("21"));
    EXPECT_EQ(exchange::uvsDate(QStringLiteral("2024.03.05 10:22")), QStringLiteral("2024.03.05"));
    EXPECT_EQ(exchange::uvsDate(QStringLiteral("2024.03.05")), QStringLiteral("2024.03.05"));
}

TEST_F(UvsPurchasesTest, InvoicesGoodsAndSuppliersFromTheFile) {
    // Set up before the import so that it is in place while the import's statements run.
    testsupport::QueryPlanCheck plan(dataFolder());
    const exchange::UvsImportResult r = exchange::ImportUvsPurchases(dataFolder(), file(theFile()), asks_);
    EXPECT_TRUE(plan.violations().isEmpty()) << plan.violations().join(u'\n').toStdString();
    ASSERT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    // Refused lines are returned as well: all six are here, though three are written.
    EXPECT_EQ(r.lines.size(), 6);
    // The messages follow the lines: group 6 and goods 101 from the second, supplier 9 and the
    // wrong kind from the third, then the confirmed invoice from the fourth and the mismatched
    // number from the sixth. The supplier comes before the kind, so supplier 9 is made although
    // its line is refused.
    EXPECT_EQ(told_, (QStringList{
                         QStringLiteral("Nauja prekių grupė: [6]\nVėliau patikslinkite duomenis."),
                         QStringLiteral("Nauja prekė: [101: Vinys, plieninės]\nVėliau patikslinkite duomenis."),
                         QStringLiteral("Naujas tiekėjas: [9: Naujas, UAB]\nVėliau patikslinkite duomenis."),
                         QStringLiteral("Neteisingas dokumento tipas: [1], o turi būti [0] !!!\nŠi eilutė nebus importuota."),
                         QStringLiteral("Faktūra Nr.1000200 patvirtinta.\nPrekės [100] eilutė nebus įtraukta."),
                         QStringLiteral("Pirkimo faktūra jau yra: 1000300"),
                     }));
    // Asked once, for goods 101 on its first line. The third line names it again without a second
    // question, and goods 100 has its code already.
    EXPECT_EQ(offered_, QStringList{QStringLiteral("0")});
    // Only 1000123 is a new invoice. Its two lines and the one added to 1000300 make three.
    EXPECT_EQ(r.invoices, 1);
    EXPECT_EQ(r.linesWritten, 3);
    EXPECT_EQ(rows("pirkim1.db", {"FaktNr", "TFaktNr", "FaktD", "TpKodas", "TPoz"}),
              (QStringList{QStringLiteral("1000123|T-1|2024.03.05|7|"), QStringLiteral("1000200|S-200|2024.03.01|7|T"),
                           QStringLiteral("1000300|S-300|2024.03.02|7|")}));
    EXPECT_EQ(rows("pirkim2.db", {"FaktNr", "EilNr", "PrKodas", "PVM", "FaktD", "PrKaina", "PrKiekis", "PrSuma"}),
              (QStringList{QStringLiteral("1000123|1|100|2|2024.03.05|1.5|2|3"),
                           QStringLiteral("1000123|2|101|1|2024.03.05|0.2|10|2"),
                           QStringLiteral("1000300|1|100||||1|"),
                           QStringLiteral("1000300|2|100|2|2024.03.08|1.5|4|6")}));
    // Known goods 100 keeps its blank prices although the file brings 1.5 and 1.82; only the newly
    // made item takes its prices and group from the line.
    EXPECT_EQ(rows("prekes.db", {"PrKodas", "PrPav", "LNr", "PVMKodas", "Kaina", "KainaSuPVM"}),
              (QStringList{QStringLiteral("100|Varžtai|5|2||"), QStringLiteral("101|Vinys, plieninės|6|1|0.2|0.24")}));
    EXPECT_EQ(rows("lentyna.db", {"Lnr"}), (QStringList{QStringLiteral("5"), QStringLiteral("6")}));
    EXPECT_EQ(rows("pirktiek.db", {"Tpkodas", "TPav"}),
              (QStringList{QStringLiteral("7|UAB Tiekėjas"), QStringLiteral("9|Naujas, UAB")}));

    // Imported again: its lines are added after the invoice's last, nothing new is said.
    told_.clear();
    const exchange::UvsImportResult again = exchange::ImportUvsPurchases(dataFolder(), file(theFile().mid(0, 2)), asks_);
    // Invoice 1000123 now exists with the same supplier and number, so it is reused and not
    // counted as new.
    EXPECT_EQ(again.invoices, 0);
    EXPECT_EQ(again.linesWritten, 2);
    EXPECT_TRUE(told_.isEmpty()) << told_.join(u'\n').toStdString();
    EXPECT_EQ(rows("pirkim2.db", {"FaktNr", "EilNr"}).mid(0, 4),
              (QStringList{QStringLiteral("1000123|1"), QStringLiteral("1000123|2"), QStringLiteral("1000123|3"),
                           QStringLiteral("1000123|4")}));
}

TEST_F(UvsPurchasesTest, NothingWrittenWhenTheFileOrItsWriteFails) {
    const QStringList before = rows("pirkim2.db", {"FaktNr", "EilNr"});
    // A goods code that is no number: refused before anything is asked.
    QStringList bad = theFile();
    // Put last on purpose: the lines before it would announce a new group and item, so an empty
    // told_ shows that the codes of the whole file are checked first.
    bad << uvsLine("125", "T-3", "x", "Blogas", "1", "1", "1", "2024.03.09", "0", "7", "UAB Tiekėjas", "1", "5");
    const exchange::UvsImportResult r = exchange::ImportUvsPurchases(dataFolder(), file(bad), asks_);
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_TRUE(told_.isEmpty());
    // A failure before the commit, and an amount the field refuses.
    const exchange::UvsImportResult failed = exchange::ImportUvsPurchases(
        dataFolder(), file(theFile()), asks_, [] { throw std::runtime_error("disk full"); });
    EXPECT_FALSE(failed.error.isEmpty());
    QStringList badAmount = theFile().mid(0, 1);
    badAmount << uvsLine("126", "T-4", "100", "Varžtai", "1,2,3", "1", "1", "2024.03.09", "0", "7", "UAB Tiekėjas", "1", "5");
    EXPECT_FALSE(exchange::ImportUvsPurchases(dataFolder(), file(badAmount), asks_).error.isEmpty());
    EXPECT_EQ(rows("pirkim2.db", {"FaktNr", "EilNr"}), before);
    // The counts SetUp left, read after all three failed imports, so a group, item or supplier
    // made by one of them would show here as well.
    EXPECT_EQ(rows("pirkim1.db", {"FaktNr"}).size(), 2);
    EXPECT_EQ(rows("prekes.db", {"PrKodas"}).size(), 1);
    EXPECT_EQ(rows("lentyna.db", {"Lnr"}).size(), 1);
    EXPECT_EQ(rows("pirktiek.db", {"Tpkodas"}).size(), 1);
}

// Every bad price refuses the file (written whole or not at all) with the
// line and field named: the engine's own conversion took 1e300. A line
// lacking its fields leaves its codes empty: refused for them.
TEST_F(UvsPurchasesTest, BadNumbersRefuseTheFileWithTheLineNamed) {
    QList<testsupport::BadInputCase> cases = testsupport::BadNumberCases(7, {true, true, true});
    cases += testsupport::DamagedLineCases(6, 4);
    testsupport::ExpectBadInputs({dataFolder(), {"lentyna.db", "prekes.db", "pirktiek.db", "pirkim1.db", "pirkim2.db"}, 1,
                                  QStringLiteral("7")},
                                 cases, [&](const testsupport::BadInputCase &c, int i) {
        QStringList fields(21);
        const char *values[][2] = {{"0", "T-9"}, {"3", "100"}, {"4", "Varžtai"}, {"5", "2"}, {"6", "1.5"}, {"8", "1.82"},
                                   {"9", "2024.03.05"}, {"10", "0"}, {"12", "7"}, {"13", "UAB Tiekėjas"}, {"19", "3"}, {"20", "5"}};
        // Each pair is a field's index and a value that would be accepted; the case then spoils
        // this good line.
        for (const auto &v : values) fields[QByteArray(v[0]).toInt()] = QString::fromUtf8(v[1]);
        // Gives each case its own invoice, 500, 501 and so on, so none depends on the invoice of
        // another.
        fields[0] = QString::number(500 + i);
        // Must run after the good values are set, or they would overwrite the damage, and before
        // quoting, so that it works on bare fields.
        c.change(fields);
        QStringList quoted;
        // Each field is quoted so that a comma inside a spoiled number stays in its field and does
        // not shift the others.
        for (const QString &f : std::as_const(fields)) quoted << u'"' + f + u'"';
        // Empty lines ahead of the bad one move its place in the file, so the line named in the
        // error can be checked against a position other than the first.
        QStringList lines(c.blankLinesBefore, QString());
        lines << quoted.join(u',');
        const exchange::UvsImportResult r = exchange::ImportUvsPurchases(dataFolder(), file(lines), asks_);
        return QStringList{r.error};
    });
}

}  // namespace
