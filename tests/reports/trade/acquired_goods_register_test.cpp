// The register of acquired goods as its window holds it: March 2024's three
// documents (base currency, USD, a return) written into the register's own
// work table, an edit reaching the CSV file, the workbook and the printed
// form of type 96 but not the totals, two registers apart, worked out by hand.
#include "reports/trade/journal_fixture.h"

#include "core/company_settings.h"
#include "core/text_helpers.h"
#include "documents/work_table.h"
#include "platform/db/folder.h"
#include "platform/excel/workbook_reader.h"
#include "platform/process/launcher.h"
#include "platform/text/cp1257.h"
#include "reports/trade/acquired_goods_register.h"
#include "reports/trade/journal_rows.h"
#include "support/table_rows.h"

#include <QFileInfo>
#include <QVariant>

#include <gtest/gtest.h>

namespace {

using journaltest::JournalCompany;

// Shared data for the three tests, whose expected figures are fixed numbers. Another March
// document added in SetUp() would shift the row counts 3, 6 and 455 and the totals worked out in
// the first test.
class AcquiredGoodsRegisterTest : public JournalCompany {
protected:
    void SetUp() override {
        JournalCompany::SetUp();
        // The base sign is set here and again as currency code 0 below, since the tests expect EUR
        // both in the titles ("Suma EUR") and in the currency column of the rows.
        core::companySettings().currencySign = QStringLiteral("EUR");
        put("valiuta.db", {{"Kodas", 0}, {"Zenklas", "EUR"}});
        put("valiuta.db", {{"Kodas", 1}, {"Zenklas", "USD"}});
        put("pirktiekkat.db", {{"Kodas", 4}, {"Pavadinimas", "Užsienio"}});
        // The three clients differ in which codes they carry, and the expected client column
        // follows: LT100 from PVMMokKodas, 301 from IKodas, and the plain client number 102 where
        // neither is given. Only client 101 gets category 4, which the filter in the last test
        // relies on.
        client(100, "Tiekėjas A", {{"PVMMokKodas", "LT100"}});
        client(101, "Tiekėjas B", {{"IKodas", "301"}, {"PTKat", 4}});
        client(102, "Tiekėjas C");
        // The sums are stored with VAT included, while the register is expected to show them
        // without it: 121.00 - 21.00 = 100.00.
        purchase(1, "2024.03.05", 100, 121.00, 21.00, "AB1", {{"VSuma", 121.00}, {"VKodas", 0}});
        put("pirkim1.db", {{"FaktNr", 501}, {"PKnyga", 1}, {"Tekstas", "Prekės"}});
        // The USD figures agree through the rate 0.8 for one unit: 302.50 * 0.8 = 242.00 gross.
        // The register has to derive the currency VAT, 42.00 / 0.8 = 52.50, which leaves 302.50 -
        // 52.50 = 250.00 net in USD against 200.00 in EUR.
        purchase(2, "2024.03.10", 101, 242.00, 42.00, "US2",
                 {{"VSuma", 302.50}, {"VKodas", 1}, {"Vkursas", 0.8}, {"Vkiekis", 1}});
        // The return is stored with positive amounts and no VKodas. Its rows are nevertheless
        // expected as -50 and -10.5 with the sign EUR, so both the reversal and the fallback to
        // the base currency come from the register.
        put("pirknyg1.db", {{"FaktNr", 3}, {"FaktD", "2024.03.15"}, {"TpKodas", 102}, {"TFaktNr", "GR3"},
                            {"MTerm", "G"}, {"Suma", 60.50}, {"PVMSu", 10.50}, {"VSuma", 60.50}, {"TPoz", "T"}});
    }
    // The period's text and its two dates are independent values: the text is what the CSV head
    // and the workbook show, the dates are what slots 60 and 61 of the printed form show. Change
    // them together.
    trade::AcquiredGoodsParams params(int documents = 2) const {
        trade::AcquiredGoodsParams p;
        p.dataFolder = dataFolder();
        p.periodText = QStringLiteral("2024.03.01-2024.03.31");
        p.dateFrom = QStringLiteral("2024.03.01");
        p.dateTo = QStringLiteral("2024.03.31");
        p.documents = documents;
        return p;
    }
    // An empty last column shows up as a trailing bar, so each expected row ends in one for the
    // empty Vkodas.
    static QString joined(const QList<QStringList> &rows) {
        QStringList out;
        for (const QStringList &r : rows) out << r.join(u'|');
        return out.join(u'\n');
    }
};

TEST_F(AcquiredGoodsRegisterTest, TableEditsAndOutputs) {
    trade::AcquiredGoodsRegister reg(params(), work_.path());
    reg.build();
    EXPECT_TRUE(db::Folder::tableExists(work_.path(), reg.tableName()));
    ASSERT_EQ(reg.rowCount(), 3);
    // 100.00/21.00 in both currencies; USD 250.00/52.50 and 200.00/42.00; the return reversed.
    EXPECT_EQ(joined(reg.tableRows()),
              "2024.03.05|AB1|LT100|Tiekėjas A|100|21|EUR|100|21|Prekės|\n"
              "2024.03.10|US2|301|Tiekėjas B|250|52.5|USD|200|42||\n"
              "2024.03.15|GR3|102|Tiekėjas C|-50|-10.5|EUR|-50|-10.5||");
    const auto padded = [](const char *v) { return core::PadNumberLeft(QString::fromLatin1(v), 12); };
    // Currency sums come first, then base sums: 100 + 250 - 50 = 300 and 21 + 52.50 - 10.50 = 63,
    // then 100 + 200 - 50 = 250 and 21 + 42 - 10.50 = 52.50. The first pair adds EUR and USD
    // figures together without converting them.
    EXPECT_EQ(reg.totals(), QStringList({padded("300.00"), padded("63.00"), padded("250.00"), padded("52.50")}));
    EXPECT_EQ(reg.titles().value(7), "Suma EUR");
    EXPECT_EQ(reg.cell(1, trade::agcPVMvsuma), "52.50");

    // Only the offered columns take edits; a number column refuses text and keeps the row.
    EXPECT_FALSE(reg.setCell(0, trade::agcSuma, "1"));
    EXPECT_FALSE(reg.setCell(0, trade::agcVsuma, "x"));
    // This edit and the next must stay ahead of the exports below, which expect 99.99 and
    // "Pataisyta" in the first row.
    EXPECT_TRUE(reg.setCell(0, trade::agcVsuma, "99.99"));
    EXPECT_TRUE(reg.setCell(0, trade::agcTekstas, "Pataisyta"));
    EXPECT_EQ(reg.cell(0, trade::agcVsuma), "99.99");
    EXPECT_EQ(reg.tableRows().value(0).value(trade::agcVsuma), "99.99");
    // Adding up the edited rows would give 299.99; the total stays at what build() computed.
    EXPECT_EQ(reg.totals().value(0), padded("300.00"));

    // CSV: four head lines, ten titles, eleven values a row (the last the empty Vkodas).
    const QString csv = text::fromCp1257(reg.csv("UAB Bandymas - 123456789", "2024.04.02"));
    const QStringList lines = csv.split(QStringLiteral("\r\n"));
    // Four head lines and three rows, plus the empty piece that split() yields after the final
    // line break.
    ASSERT_EQ(lines.size(), 8);
    EXPECT_EQ(lines[0], "UAB Bandymas - 123456789;;;Ataskaitinis laikotarpis: ;2024.03.01-2024.03.31;");
    EXPECT_EQ(lines[1], "2024.04.02;Įsigytų prekių registravimo žurnalas;");
    EXPECT_EQ(lines[2], "Kliento kategorija: ;;Klientas: ;;");
    EXPECT_EQ(lines[3], "Data;Serija ir Nr.;Klientas;Pavadinimas;Suma;PVM suma;Valiuta;Suma EUR;PVM suma EUR;Komentaras;");
    EXPECT_EQ(lines[4], "2024.03.05;AB1;LT100;Tiekėjas A;99.99;21;EUR;100;21;Pataisyta;;");
    // Every value is followed by a separator, so the count of separators equals the count of
    // values: eleven in a row against ten titles.
    EXPECT_EQ(lines[4].count(u';'), 11);
    EXPECT_EQ(lines[3].count(u';'), 10);
    EXPECT_EQ(lines[7], "");

    // The workbook reads the table as edited.
    process::RecordingLauncher launcher;
    // Declared after the launcher it points to, so it is destroyed first and never outlives it.
    process::ScopedLauncher scopedLauncher(&launcher);
    const QString book = reg.exportToExcel("UAB Bandymas - 123456789");
    ASSERT_FALSE(book.isEmpty());
    EXPECT_TRUE(QFileInfo(book).fileName().startsWith("PirkimES"));
    // Rows and columns count from 1 here: titles stand in row 4, the first document in row 5, and
    // column 5 is agcVsuma.
    const excel::SheetCells cells = excel::ReadActiveSheet(book);
    EXPECT_EQ(cells.text(2, 4), "Įsigytų prekių registravimo žurnalas");
    EXPECT_EQ(cells.text(3, 2), "2024.03.01-2024.03.31");
    EXPECT_EQ(cells.text(4, 9), "PVM suma EUR");
    EXPECT_EQ(cells.text(5, 5), "99.99");
    EXPECT_EQ(cells.text(6, 7), "USD");
    EXPECT_EQ(cells.text(7, 8), "-50");

    // Type 96: the totals as computed, the rows as edited.
    trade::TPirkimESContainer c;
    c.prepare(1, &reg);
    EXPECT_EQ(c.slot(60), "2024.03.01");
    EXPECT_EQ(c.slot(61), "2024.03.31");
    // Slots 64 to 67 follow the order of totals(), without the padding to 12 places.
    EXPECT_EQ(c.slot(64), "300.00");
    EXPECT_EQ(c.slot(67), "52.50");
    ASSERT_EQ(c.rows().count(), 3);
    // A row's value numbers are the register's columns moved up by 20: 24 is the currency sum, 29
    // the text, 20 the date.
    EXPECT_EQ(c.rows().at(0).GetValue(24), "99.99");
    EXPECT_EQ(c.rows().at(0).GetValue(29), "Pataisyta");
    EXPECT_EQ(c.rows().at(1).GetValue(25), "52.50");
    EXPECT_EQ(c.rows().at(2).GetValue(27), "-50.00");
    EXPECT_EQ(c.rows().at(2).GetValue(20), "2024.03.15");
}

// Each field of each row as stored, null apart from empty, and the number the
// table gives the next row.
QStringList storedRows(const QString &folder, const QString &table) {
    QStringList out;
    for (const testsupport::StoredRow &row : testsupport::ReadRows(folder, table)) {
        QStringList fields;
        for (const testsupport::StoredRow::Cell &cell : row.cells) {
            const QVariant &v = cell.value;
            // The type name goes in front so that a number and a text that look alike still
            // differ. Seventeen significant digits tell any two doubles apart, so a value rounded
            // on one of the two paths would show.
            fields << (v.isNull() ? QStringLiteral("<null>")
                                  : QString::fromLatin1(v.typeName()) + u':' +
                                        (v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'g', 17)
                                                                         : v.toString()));
        }
        out << fields.join(u'|');
    }
    // The null in the first field lets the table assign the number, which is then read from the
    // last row. The added row stays in the table, so a second call on the same table would list it
    // as well.
    testsupport::AppendValues(folder, table, {QVariant()});
    out << QStringLiteral("next %1").arg(testsupport::ReadRows(folder, table).last().cells.first().integer);
    return out;
}

// The table filled in batches holds what writing its rows one by one through
// the engine stores: blanks, texts longer than their fields, hundreds of
// lines of one document, a missing name and currency, both forms.
TEST_F(AcquiredGoodsRegisterTest, TableAsWrittenRowByRow) {
    put("prekes.db", {{"PrKodas", 10}, {"PrPav", "Varžtas"}});
    put("prekes.db", {{"PrKodas", 11}, {"PrPav", "  "}});
    put("prekes.db", {{"PrKodas", 12}, {"PrPav", QString(130, u'ž')}});
    client(103, "", {{"IKodas", "1234567890123456789"}});
    client(104, "Labai ilgas tiekėjo pavadinimas, kuris netelpa į keturiasdešimt ženklų");
    put("valiuta.db", {{"Kodas", 5}, {"Zenklas", "ABCDEFGH"}});
    put("pirknyg1.db", {{"FaktNr", 20}, {"FaktD", "2024.03.20"}, {"TpKodas", 103}, {"Suma", 10.0}, {"TPoz", "T"}});
    purchase(21, "2024.03.21", 104, 1.0 / 3.0, 0.07, "ILGAS-NUMERIS-KURIS-NETELPA", {{"VKodas", 5}, {"Vkursas", 3.3},
                                                                                     {"Vkiekis", 7}});
    // No client 999 is written, which gives the missing name; the amounts are zero and the
    // document number is empty.
    purchase(22, "2024.03.22", 999, 0.0, 0.0, "");
    put("pirkim1.db", {{"FaktNr", 520}, {"PKnyga", 21}, {"Tekstas", QString(120, u'a')}});
    // Goods codes cycle through 9 to 13, and this test writes no goods for 9 and 13: i = 1 gives
    // 10, i = 4 gives 13, i = 5 gives 9. Every seventh line has a null VAT amount.
    for (int i = 1; i <= 450; ++i)
        put("pirkim2.db", {{"FaktNr", 520}, {"EilNr", i}, {"PrKodas", 9 + i % 5}, {"PrSuma", i * 0.37},
                           {"VSuma", i * 0.41}, {"PVMsuma", i % 7 == 0 ? QVariant() : QVariant(i * 0.011)}});
    for (int form : {0, 1}) {
        trade::AcquiredGoodsParams p = params();
        p.form = form;
        const trade::AcquiredGoodsResult old = trade::BuildAcquiredGoodsRegister(p);
        trade::AcquiredGoodsRegister reg(p, work_.path());
        // The definition is taken from the register's own table before build(), so that table must
        // already exist here. Sharing it gives both tables the same field types and lengths.
        documents::WorkTable rowByRow(work_.path(), QStringLiteral("EilePoEile"),
                                      db::Folder::tableDef(work_.path(), reg.tableName()));
        // Values go in by position, in the order of the table's fields rather than of the
        // register's columns: the currency sign comes after the four amounts. The leading null
        // leaves the row number to the table.
        QList<QVariantList> values;
        for (const trade::AcquiredGoodsRow &r : old.rows)
            values << QVariantList{QVariant(), r.faktNr, r.faktD,   r.tpKodas,  r.tPav,    r.vSuma,
                                   r.pvmVSuma, r.suma,   r.pvmSuma, QVariant(), r.valiuta, r.tekstas};
        rowByRow.replace(values);

        reg.build();
        // Has to stop the test on a mismatch, because the loop below uses the register's row
        // numbers to index old.rows.
        ASSERT_EQ(reg.rowCount(), int(old.rows.size())) << form;
        // Form 0 gives one row per document, 3 + 3 = 6. Form 1 gives document 21 its 450 lines and
        // the other five documents one row each, 455.
        EXPECT_EQ(reg.rowCount(), form == 0 ? 6 : 455);
        EXPECT_EQ(storedRows(work_.path(), reg.tableName()), storedRows(work_.path(), rowByRow.name())) << form;
        EXPECT_EQ(reg.totals(), QStringList({core::PadNumberLeft(trade::fixedNumber(old.vSuma, 2), 12),
                                             core::PadNumberLeft(trade::fixedNumber(old.pvmVSuma, 2), 12),
                                             core::PadNumberLeft(trade::fixedNumber(old.suma, 2), 12),
                                             core::PadNumberLeft(trade::fixedNumber(old.pvmSuma, 2), 12)}));
        for (int row = 0; row < reg.rowCount(); ++row)
            for (int c = 0; c < trade::agcColumns; ++c)
                ASSERT_EQ(reg.cell(row, c), trade::AcquiredGoodsRegister::cellOf(old.rows[size_t(row)], c))
                    << form << ' ' << row << ' ' << c;
    }
}

TEST_F(AcquiredGoodsRegisterTest, LabelsListsAndTwoRegistersApart) {
    trade::AcquiredGoodsParams p = params(0);
    p.category = QStringLiteral("4");
    p.client = QStringLiteral("101");
    trade::AcquiredGoodsRegister one(p, work_.path());
    one.build();
    trade::AcquiredGoodsRegister two(params(), work_.path());
    two.build();
    EXPECT_NE(one.tableName(), two.tableName());
    EXPECT_EQ(one.rowCount(), 1);
    EXPECT_EQ(two.rowCount(), 3);
    EXPECT_TRUE(one.setCell(0, trade::agcValiuta, "XYZ123"));
    // The currency field holds five characters, so the accepted text is cut from XYZ123 to XYZ12.
    EXPECT_EQ(one.tableRows().value(0).value(trade::agcValiuta), "XYZ12");
    EXPECT_EQ(two.tableRows().value(1).value(trade::agcValiuta), "USD");
    // A single code shows its name; slot 62 carries the category's text.
    EXPECT_EQ(one.categoryText(), "4 Užsienio");
    EXPECT_EQ(one.clientText(), "101 Tiekėjas B");
    trade::TPirkimESContainer c;
    c.prepare(1, &one);
    EXPECT_EQ(c.slot(62), "4 Užsienio");
    EXPECT_EQ(c.slot(63), "101 Tiekėjas B");
    // Printed without a register: only the company's slots.
    trade::TPirkimESContainer none;
    none.prepare(1, nullptr);
    EXPECT_EQ(none.rows().count(), 0);
    EXPECT_EQ(none.slot(64), "");

    // A register's table goes with it; the other's stays.
    QString goneName;
    {
        trade::AcquiredGoodsRegister gone(params(), work_.path());
        gone.build();
        // The name is copied out because the register is destroyed at the end of this block.
        goneName = gone.tableName();
        EXPECT_TRUE(db::Folder::tableExists(work_.path(), goneName));
    }
    EXPECT_FALSE(db::Folder::tableExists(work_.path(), goneName));
    EXPECT_TRUE(db::Folder::tableExists(work_.path(), one.tableName()));

    struct Case {
        const char *client, *category, *currency, *bad;
    };
    // The whole list comes back as bad, not just the faulty item: "5;x" rather than "x". Ranges
    // and semicolons are accepted, and currencies are listed by code, so "usd" is refused.
    const Case cases[] = {{"5;x", "", "", "5;x"}, {"", "4-a", "", "4-a"}, {"100-101;7", "4", "1", ""},
                          {"", "", "1;usd", "1;usd"}};
    for (const Case &c : cases) {
        trade::AcquiredGoodsParams lists = params();
        lists.client = QString::fromLatin1(c.client);
        lists.category = QString::fromLatin1(c.category);
        lists.currency = QString::fromLatin1(c.currency);
        EXPECT_EQ(trade::acquiredGoodsBadList(lists).toStdString(), c.bad) << c.client << c.category << c.currency;
    }
}

}  // namespace
