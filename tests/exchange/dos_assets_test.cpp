// The DOS fixed-asset program's data: cards with their opening values (the
// DOS Š read as Š, a purchase month of six characters as its first day, one
// new class for two cards of one new account pair, a card already there
// listed and skipped), departments and persons; the balance date checked
// before any file is read; a file whose value the table refuses writes
// nothing of itself, and what the earlier files wrote stays.
#include "exchange/imports/dos_assets.h"

#include "platform/db/folder.h"
#include "support/company_fixture.h"
#include "support/company_session.h"
#include "support/query_plan_check.h"
#include "support/bad_inputs.h"
#include "support/table_rows.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

class DosAssetsTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        testsupport::StartSession(dataFolder(), work_.path());
        for (const char *t : {"AMORT.DB", "klases.db", "Padal.db", "asmenys.db"})
            db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
        testsupport::InsertRow(dataFolder(), QStringLiteral("AMORT.DB"), {{"InvNr", "A-0"}, {"Pavadinimas", "Senas"}});
        testsupport::InsertRow(dataFolder(), QStringLiteral("klases.db"), {{"klaseid", "7"}, {"TurtoSask", "120"}, {"SandSask", "121"}});
        testsupport::InsertRow(dataFolder(), QStringLiteral("klases.db"), {{"klaseid", "3"}, {"TurtoSask", "123"}, {"SandSask", "999"}});
        testsupport::InsertRow(dataFolder(), QStringLiteral("Padal.db"), {{"Kodas", 2}, {"Pava", "Centras"}});
    }
    void TearDown() override {
        testsupport::EndSession();
        CompanyFixture::TearDown();
    }
    QString file(const char *name, const QByteArray &bytes) {
        const QString path = in_.filePath(QString::fromLatin1(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    QString cardsFile() {
        return file("XKIT.TXT",
                    // Š in the DOS letters is 0xF6, ė 0xF3.
                    "A-1~\xF6\x61ldytuvas~Tech~2003~200403~200404~1000.50~200~~50~S1~20~2~~1~~123~124~1\r\n"
                    "A-2~Stalas~~~20043~~300~0~~0~~10~2~~1~~123~124~1\r\n"
                    "A-0~Senas~~~~~1~0~~0~~10~2~~1~~120~121~1\r\n");
    }
    QStringList cards() {
        QStringList fields;
        for (const char *f : {"InvNr", "ITurtID", "Pavadinimas", "Klase", "KortData", "PirkData", "EksplData", "PradVerte",
                              "PradNusdv", "LikvVerte", "AmNorma", "Padal", "Likutis", "Stovis"})
            fields << QString::fromLatin1(f);
        return testsupport::FieldTexts(dataFolder(), QStringLiteral("AMORT.DB"), fields);
    }
    QStringList rows(const char *table, const char *key) {
        QStringList out;
        for (const testsupport::StoredRow &r : testsupport::ReadRows(dataFolder(), QString::fromLatin1(table)))
            out << r.text(QString::fromLatin1(key)) + u'|' + r.cells.at(1).text;
        return out;
    }
    QTemporaryDir work_, in_;
};

TEST_F(DosAssetsTest, LinesAndMonths) {
    QString line = QStringLiteral("1");
    for (int i = 2; i <= 30; ++i) line += u'~' + QString::number(i);
    const QStringList fields = exchange::splitDosAssetLine(line);
    ASSERT_EQ(fields.size(), 25);
    EXPECT_EQ(fields.last(), QStringLiteral("25"));
    const struct {
        const char *month, *date;
    } months[] = {{"200403", "2004.03.01"}, {"20043", ""}, {"", ""}, {"2004031", ""}};
    for (const auto &m : months)
        EXPECT_EQ(exchange::dosAssetMonth(QString::fromLatin1(m.month)), QString::fromLatin1(m.date)) << m.month;
}

TEST_F(DosAssetsTest, CardsDepartmentsAndPersons) {
    exchange::DosAssetFiles files;
    files.cards = cardsFile();
    files.departments = file("PAD.TXT", "5~Sand\xF3lis\r\n2~Kitas\r\n");
    files.persons = file("ASM.TXT", "9~Jonas Jonaitis~Vadovas~LT123~38001010000\r\n");
    files.balanceDate = QStringLiteral("2024.01.31");
    files.cardsOn = true;
    testsupport::QueryPlanCheck plan(dataFolder(), {QStringLiteral("klases")});
    const exchange::DosAssetImportResult r = exchange::ImportDosAssets(dataFolder(), files);
    EXPECT_TRUE(plan.violations().isEmpty()) << plan.violations().join(u'\n').toStdString();
    EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    EXPECT_EQ(r.cards, 2);
    EXPECT_EQ(r.classes, 1);
    EXPECT_EQ(r.departments, 1);
    EXPECT_EQ(r.persons, 1);
    EXPECT_EQ(r.errors, (QStringList{QStringLiteral("Nauja IT klasė: \"8\" TS[123], SS[124]"),
                                     QStringLiteral("Kortelė: A-0 Senas jau egzistuoja. Šis įrašas nebus įkeltas."),
                                     QStringLiteral("Padalinys: 2 Kitas jau egzistuoja. Šis įrašas nebus įkeltas.")}));
    EXPECT_EQ(r.lines, QStringList{QStringLiteral("9~Jonas Jonaitis~Vadovas~LT123~38001010000")});
    EXPECT_EQ(cards(), (QStringList{QStringLiteral("A-0||Senas|||||||||||"),
                                    QStringLiteral("A-1|999999999|Šaldytuvas|8|2024.01.31|2004.03.01|2004.04.01|1000.5|200|50|20|2|True|1"),
                                    QStringLiteral("A-2|999999999|Stalas|8|2024.01.31|||300|0|0|10|2|True|1")}))
        << cards().join(u'\n').toStdString();
    EXPECT_EQ(rows("klases.db", "klaseid"), (QStringList{QStringLiteral("3|"), QStringLiteral("7|"), QStringLiteral("8|")}));
    EXPECT_EQ(rows("Padal.db", "Kodas"), (QStringList{QStringLiteral("2|Centras"), QStringLiteral("5|Sandėlis")}));
    const auto p = testsupport::FindRow(dataFolder(), QStringLiteral("asmenys.db"), {9});
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->text(QStringLiteral("Pava")), QStringLiteral("Jonas Jonaitis"));
    EXPECT_EQ(p->text(QStringLiteral("Pareig")), QStringLiteral("Vadovas"));
    EXPECT_EQ(p->text(QStringLiteral("Pasas")), QStringLiteral("LT123"));
    EXPECT_EQ(p->text(QStringLiteral("AKodas")), QStringLiteral("38001010000"));

    // A second run: everything listed as already there, nothing added.
    const exchange::DosAssetImportResult again = exchange::ImportDosAssets(dataFolder(), files);
    EXPECT_EQ(again.cards + again.classes + again.departments + again.persons, 0);
    EXPECT_EQ(again.errors.size(), 6);  // three cards, two departments, one person
}

TEST_F(DosAssetsTest, TheBalanceDateCheckedBeforeAnyFile) {
    const QStringList before = cards();
    for (const char *date : {"", "2024.02.30", "x"}) {
        exchange::DosAssetFiles files;
        files.cards = cardsFile();
        files.departments = file("PAD.TXT", "5~Sandelis\r\n");
        files.balanceDate = QString::fromLatin1(date);
        files.cardsOn = true;
        const exchange::DosAssetImportResult r = exchange::ImportDosAssets(dataFolder(), files);
        EXPECT_EQ(r.refusal, QStringLiteral("Įveskite \"Likučių datą\" (YYYY.MM.DD formate)")) << date;
        EXPECT_TRUE(r.lines.isEmpty());
    }
    EXPECT_EQ(cards(), before);
    EXPECT_EQ(rows("Padal.db", "Kodas"), QStringList{QStringLiteral("2|Centras")});
    // The cards' row off: no date needed for the departments.
    exchange::DosAssetFiles departments;
    departments.departments = file("PAD.TXT", "5~Sandelis\r\n");
    EXPECT_EQ(exchange::ImportDosAssets(dataFolder(), departments).departments, 1);
}

TEST_F(DosAssetsTest, ARefusedValueWritesNothingOfItsFile) {
    exchange::DosAssetFiles files;
    files.cards = cardsFile();
    files.departments = file("PAD.TXT", "5~Sandelis\r\nx~Blogas\r\n");
    files.persons = file("ASM.TXT", "9~Jonas\r\n");
    files.balanceDate = QStringLiteral("2024.01.31");
    const exchange::DosAssetImportResult r = exchange::ImportDosAssets(dataFolder(), files);
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_EQ(r.cards, 2);  // the cards' file before it stays
    EXPECT_EQ(rows("Padal.db", "Kodas"), QStringList{QStringLiteral("2|Centras")});
    EXPECT_EQ(rows("asmenys.db", "Kodas"), QStringList());

    // A card whose value the field refuses, and a failure before the commit:
    // no card and no class of that file.
    for (const char *t : {"AMORT.DB", "klases.db"}) db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
    exchange::DosAssetFiles bad;
    bad.cards = file("BAD.TXT", "B-1~Geras~~~~~1~0~~0~~10~2~~1~~1~2~1\r\nB-2~Blogas~~~~~1,2,3~0~~0~~10~2~~1~~1~2~1\r\n");
    bad.balanceDate = QStringLiteral("2024.01.31");
    EXPECT_FALSE(exchange::ImportDosAssets(dataFolder(), bad).error.isEmpty());
    EXPECT_EQ(cards(), QStringList());
    EXPECT_EQ(rows("klases.db", "klaseid"), QStringList());
    bad.cards = file("GOOD.TXT", "B-1~Geras~~~~~1~0~~0~~10~2~~1~~1~2~1\r\n");
    const exchange::DosAssetImportResult failed =
        exchange::ImportDosAssets(dataFolder(), bad, nullptr, [] { throw std::runtime_error("disk full"); });
    EXPECT_FALSE(failed.error.isEmpty());
    EXPECT_EQ(failed.cards, 0);
    EXPECT_EQ(cards(), QStringList());
    EXPECT_EQ(rows("klases.db", "klaseid"), QStringList());
}

// Every bad opening value refuses the cards file (written whole or not at
// all) with the line and field named: the engine's own conversion took
// 1e300. A card's line lacking fields keeps them empty, as the layout reads
// it; blank lines before the cards made a card of nothing.
TEST_F(DosAssetsTest, BadNumbersRefuseTheFileWithTheLineNamed) {
    QList<testsupport::BadInputCase> cases = testsupport::BadNumberCases(7, {true, true, true});
    cases += testsupport::DamagedLineCases(6, 2).mid(2);
    testsupport::ExpectBadInputs({dataFolder(), {"AMORT.DB", "klases.db"}, 1, QStringLiteral("7")}, cases,
                                 [&](const testsupport::BadInputCase &c, int i) {
        QStringList fields = QStringLiteral("A-%1~Stalas~~~200403~~300~0~~0~~10~2~~1~~123~124~1").arg(100 + i).split(u'~');
        c.change(fields);
        QByteArray bytes;
        for (int k = 0; k < c.blankLinesBefore; ++k) bytes += "\r\n";
        bytes += fields.join(u'~').toLatin1() + "\r\n";
        exchange::DosAssetFiles files;
        files.cards = file("XKIT.TXT", bytes);
        files.balanceDate = QStringLiteral("2024.01.31");
        files.cardsOn = true;
        const exchange::DosAssetImportResult r = exchange::ImportDosAssets(dataFolder(), files);
        if (c.blankLinesBefore > 0) EXPECT_EQ(r.cards, 1);
        return QStringList{r.error, r.refusal} + r.errors;
    });
}

}  // namespace
