/*
 * Checks the reference look-ups against the tables of a test company: goods texts, low-value
 * purchase links and their lines, fixed-asset purchase lines, dictionary look-ups and goods items
 * read in bulk. Rows go in through append() or through the service itself, and rows() reads them
 * back with a cursor of its own, so the comparison is with what was stored. The session's data
 * folder and the company settings are global state, set anew before each test. The service can
 * hold cursors between calls, so call order and the closing of tables are part of what is checked.
 */
#include "support/company_fixture.h"

#include "core/company_settings.h"
#include "core/lookups/reference_lookups.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "platform/db/folder.h"
#include "platform/db/table.h"

#include <vector>

namespace {

using db::FieldType;

db::FieldDef F(const char *name, FieldType type, int size = 0) { return {name, type, size, false}; }
// The index is named after its fields joined with ";", so a compound key can be selected in rows()
// by the same text, such as "PrKodas;TekstoNr".
db::IndexDef primaryIndex(const QStringList &fields) { return {fields.join(';'), fields, true, true}; }
// Name and field are given apart because they can differ: ITurtas.db has the index "Faktnr" over
// the field "FaktNr".
db::IndexDef secondaryIndex(const QString &name, const QString &field) { return {name, {field}, false}; }

// The goods-text and purchase-link tables as the structure file defines them.
db::TableDef prekinfoDef() {
    // The key is goods code plus text number, so text number 1 can exist under goods 100 and goods
    // 200 at once.
    return {{F("PrKodas", FieldType::Integer), F("TekstoNr", FieldType::Integer), F("Tekstas", FieldType::Alpha, 255),
             F("PirkPard", FieldType::Short)},
            {primaryIndex({"PrKodas", "TekstoNr"})}};
}
db::TableDef ttpirk1Def() {
    // The key is the automatic Fiktiv; DokNr, the link number, has only a secondary index, and the
    // service has to work out the next one itself.
    return {{F("Fiktiv", FieldType::AutoInc), F("DokNr", FieldType::Integer), F("FaktNr", FieldType::Integer),
             F("FaktD", FieldType::Date), F("TFaktNr", FieldType::Alpha, 15), F("TPoz", FieldType::Alpha, 1),
             F("TPkodas", FieldType::Integer), F("Suma", FieldType::Number)},
            {primaryIndex({"Fiktiv"}), secondaryIndex("DokNr", "DokNr"), secondaryIndex("FaktNr", "FaktNr")}};
}
db::TableDef ttpirk2Def() {
    // Lines belong to a link through DokNr, which repeats here for each line of the same link.
    // TPoz is a logical field in this table but a one-letter text in ttpirk1, and the client code
    // is spelled Tpkodas, not TPkodas.
    return {{F("Fiktiv", FieldType::AutoInc), F("DokNr", FieldType::Integer), F("FaktNr", FieldType::Integer),
             F("FaktD", FieldType::Date), F("TFaktNr", FieldType::Alpha, 15), F("Prkodas", FieldType::Integer),
             F("Pavad", FieldType::Alpha, 60), F("Artikulas", FieldType::Alpha, 120), F("Matvnt", FieldType::Alpha, 10),
             F("Kaina", FieldType::Number), F("Kiekis", FieldType::Number), F("Suma", FieldType::Number),
             F("Tpkodas", FieldType::Integer), F("Pkodas", FieldType::Integer), F("KortNr", FieldType::Alpha, 10),
             F("KortEil", FieldType::Integer), F("DTipas", FieldType::Short), F("MatAts", FieldType::Integer),
             F("PrData", FieldType::Date), F("PabData", FieldType::Date), F("Priezastis", FieldType::Integer),
             F("Klase", FieldType::Alpha, 12), F("Rusys", FieldType::Integer), F("TPoz", FieldType::Logical)},
            {primaryIndex({"Fiktiv"}), secondaryIndex("DokNr", "DokNr")}};
}
db::TableDef iturtasDef() {
    // ITurtID is a plain integer key, not an automatic one, so each new row's number must come
    // from the service.
    return {{F("ITurtID", FieldType::Integer), F("TFaktNr", FieldType::Alpha, 15), F("FaktNr", FieldType::Integer),
             F("Data", FieldType::Date), F("Kiekis", FieldType::Integer), F("Kodas", FieldType::Integer),
             F("Kaina", FieldType::Number), F("TieKodas", FieldType::Integer), F("TurtoSaskNr", FieldType::Alpha, 10)},
            {primaryIndex({"ITurtID"}), secondaryIndex("Faktnr", "FaktNr")}};
}

using Row = std::vector<std::pair<QString, QVariant>>;

// lookups_ is built together with the fixture and without a folder, before SetUp() puts the
// company's folder in the session. Tests therefore use p() only once SetUp() has run; a service
// for another folder, or one with other settings, is built inside the test.
class LookupsMoreTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        // Both resets come before the folder is set, since a later session reset would wipe it.
        // Company settings are reset too because some tests change price formats and decimals,
        // which would otherwise carry over into the next test.
        core::resetSession();
        core::resetCompanySettings();
        core::session().dataFolder = dataFolder();
        create("prekinfo.db", prekinfoDef());
    }
    void TearDown() override {
        // The service lets go of its cursors first, while the session and the company's tables are
        // still there.
        lookups_.CloseLookupTables();
        core::resetSession();
        CompanyFixture::TearDown();
    }
    core::ReferenceLookups &p() { return lookups_; }
    core::ReferenceLookups lookups_;

    // A fresh empty table, whether or not the company database already has it.
    void create(const QString &table, const db::TableDef &def) {
        db::Folder::dropTable(dataFolder(), table);
        db::Folder::createTable(dataFolder(), table, def);
    }
    // Fields not named in values stay blank, and tests rely on that for rows with missing data.
    // The cursor is local, so the table is released again on return and does not disturb the
    // busy() checks.
    void append(const QString &table, const Row &values) {
        db::Table t(dataFolder(), table);
        t.open();
        t.insert();
        for (const auto &[f, v] : values)
            t.field(f).setValue(v);
        t.post();
    }
    // The listed fields of every row, in the order of the given index.
    QStringList rows(const QString &table, const QString &index, const QStringList &fields) {
        db::Table t(dataFolder(), table);
        t.open();
        // Without the index the order would not be fixed, and the expected lists compare row by
        // row. Blank fields come out as empty parts: "3|51||||20" has three of them between the
        // invoice and the sum.
        t.setIndexFields(index);
        QStringList out;
        for (t.first(); !t.eof(); t.next()) {
            QStringList r;
            for (const QString &f : fields)
                r << t.field(f).asString();
            out << r.join('|');
        }
        return out;
    }
    // Tells whether a table is still held open, which is how the tests see if the service closed
    // its cursor after a call.
    bool busy(const QString &table) { return db::Folder::isTableBusy(dataFolder(), table); }
};

// ---------------------------------------------------------------- goods texts

TEST_F(LookupsMoreTest, StoredTextsGetNewNumbersOnlyWhenChanged) {
    // number is the text number the caller already has, 0 for none; used is the number the service
    // must return for it.
    struct Step {
        int goods, number, kind;
        QString text;
        int used;
    };
    const Step steps[] = {
        {100, 0, 1, "  Raudonas  ", 1},   // first text of the goods item
        {100, 1, 1, "Raudonas", 1},       // same text: same number
        {100, 1, 2, "Mėlynas", 2},        // changed: a new number, the old text stays
        {100, 7, 1, "Žalias", 3},         // unknown number: appended
        {200, 0, 2, "Kitas", 1},          // numbers run per goods item
        {100, 2, 1, " Mėlynas", 2},       // compared trimmed
    };
    // The steps build on each other and must run in this order. The last one finds the text stored
    // by the third under number 2, so nothing is written and that row keeps kind 2 although kind 1
    // is passed.
    for (const Step &s : steps) {
        EXPECT_EQ(p().storeGoodsText(s.goods, s.number, s.kind, s.text), s.used) << s.text.toStdString();
    }
    EXPECT_EQ(rows("prekinfo.db", "PrKodas;TekstoNr", {"PrKodas", "TekstoNr", "Tekstas", "PirkPard"}),
              (QStringList{"100|1|Raudonas|1", "100|2|Mėlynas|2", "100|3|Žalias|1", "200|1|Kitas|2"}));
    EXPECT_FALSE(busy("prekinfo.db"));

    // An unknown number of a known item (100/9) and an unknown item (300/1) both give an empty
    // text.
    const std::tuple<int, int, QString> reads[] = {{100, 1, "Raudonas"}, {100, 3, "Žalias"}, {200, 1, "Kitas"},
                                                   {100, 9, ""}, {300, 1, ""}};
    for (const auto &[goods, number, text] : reads) {
        EXPECT_EQ(p().goodsText(goods, number), text) << goods << "/" << number;
    }
}

// Store, delete and read share one cursor. A store leaves it filtered to its goods item, a delete
// searches only within that filter, and a read lifts it, so the same delete of text 100/1 first
// does nothing and later works.
TEST_F(LookupsMoreTest, DeleteSeesOnlyTheGoodsOfTheLastStoreUntilARead) {
    p().storeGoodsText(100, 0, 1, "A");
    p().storeGoodsText(200, 0, 1, "B");  // the filter now shows goods 200 only

    p().deleteGoodsText(100, 1);  // filtered out: kept
    p().deleteGoodsText(200, 5);  // unknown: nothing happens
    EXPECT_EQ(rows("prekinfo.db", "PrKodas;TekstoNr", {"PrKodas", "TekstoNr"}), (QStringList{"100|1", "200|1"}));

    p().goodsText(200, 1);  // clears the filter
    p().deleteGoodsText(100, 1);
    p().deleteGoodsText(200, 1);
    EXPECT_TRUE(rows("prekinfo.db", "PrKodas;TekstoNr", {"PrKodas"}).isEmpty());
}

// ---------------------------------------------------------------- low-value links

class LowValueLinkTest : public LookupsMoreTest {
protected:
    void SetUp() override {
        LookupsMoreTest::SetUp();
        create("ttpirk1.db", ttpirk1Def());
        create("ttpirk2.db", ttpirk2Def());
        fill();
    }
    // Link 7 of invoice 50 and link 3 of invoice 51: the highest link number is
    // not the last row in insertion order.
    void fill() {
        append("ttpirk1.db", {{"DokNr", 7}, {"FaktNr", 50}, {"Suma", 10}});
        append("ttpirk1.db", {{"DokNr", 3}, {"FaktNr", 51}, {"Suma", 20}});
        append("ttpirk2.db", {{"DokNr", 7}, {"FaktNr", 50}, {"Pavad", "Kėdė"}});
        append("ttpirk2.db", {{"DokNr", 3}, {"FaktNr", 51}, {"Pavad", "Stalas"}});
        append("ttpirk2.db", {{"DokNr", 7}, {"FaktNr", 50}, {"Pavad", "Lempa"}});
    }
    QStringList links() { return rows("ttpirk1.db", "DokNr", {"DokNr", "FaktNr", "TFaktNr", "FaktD", "TPkodas", "Suma"}); }
    // Lines of one link have equal index keys; the expected lists count on their coming in the
    // order they were added.
    QStringList lineNames() { return rows("ttpirk2.db", "DokNr", {"DokNr", "Pavad"}); }
};

TEST_F(LowValueLinkTest, RelinkRemovesTheOldLinkAndAddsOneOnlyWhenFlagged) {
    struct Case {
        bool flagged;
        int invoice;
        int linkAfter;
        QStringList links, lines;
    };
    // The old link goes before the new number is taken, as the highest remaining plus one. For
    // invoice 50 link 7 is removed, 3 remains, and the new link is 4; for invoice 99 nothing is
    // removed, 7 is the highest, and the new one is 8. The sum 12.345 is stored as 12.35.
    const Case cases[] = {
        {false, 50, 7, {"3|51||||20"}, {"3|Stalas"}},
        {true, 50, 4, {"3|51||||20", "4|50|T-9|2026.02.03|44|12.35"}, {"3|Stalas"}},
        {false, 99, -5, {"3|51||||20", "7|50||||10"}, {"3|Stalas", "7|Kėdė", "7|Lempa"}},  // no link: nothing
        {true, 99, 8, {"3|51||||20", "7|50||||10", "8|99|T-9|2026.02.03|44|12.35"},
         {"3|Stalas", "7|Kėdė", "7|Lempa"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.invoice);
        SCOPED_TRACE(c.flagged);
        db::Folder::emptyTable(dataFolder(), "ttpirk1.db");
        db::Folder::emptyTable(dataFolder(), "ttpirk2.db");
        fill();
        // No link has the number -5, so finding it again afterwards proves that the service left
        // the variable alone.
        int link = -5;
        p().relinkLowValuePurchase(c.invoice, 44, "T-9", "2026.02.03", 12.345, c.flagged, link);
        EXPECT_EQ(link, c.linkAfter);
        EXPECT_EQ(links(), c.links);
        EXPECT_EQ(lineNames(), c.lines);
        EXPECT_FALSE(busy("ttpirk1.db"));
    }
}

// Only the link table is emptied. The lines still carry the numbers 7 and 3, yet the new link is
// 1, so numbering goes by ttpirk1 alone.
TEST_F(LowValueLinkTest, FirstLinkOfAnEmptyTableIsOne) {
    db::Folder::emptyTable(dataFolder(), "ttpirk1.db");
    int link = 0;
    p().relinkLowValuePurchase(60, 1, "", "2026.01.01", 0, true, link);
    EXPECT_EQ(link, 1);
}

TEST_F(LowValueLinkTest, AddedLineTakesTheCompanyFormats) {
    core::companySettings().purchasePriceFormat = "0.000";
    core::companySettings().quantityFormat = "0.0";
    int link = 7;
    // The line goes under the link number passed in, 7. The price 1.23456 becomes 1.235 by the
    // three-place format, the quantity 2.25 becomes 2.3 by the one-place format, and the sum
    // 2.4749 is kept to two places as 2.47.
    p().addLowValuePurchaseLine(50, 44, 123, 2, "T-9", "2026.02.03", "Spinta", "vnt", 1.23456, 2.25, 2.4749, link);
    EXPECT_EQ(link, 7);
    EXPECT_EQ(rows("ttpirk2.db", "DokNr", {"DokNr", "FaktNr", "TFaktNr", "FaktD", "Prkodas", "Pkodas", "Kaina",
                                           "Kiekis", "Suma", "Pavad", "Matvnt", "Tpkodas", "TPoz"})
                  .filter("Spinta"),
              QStringList{"7|50|T-9|2026.02.03|123|2|1.235|2.3|2.47|Spinta|vnt|44|False"});
}

// Goods 11 has a formed card, "15", and goods 12 has none. The card stands in the way as soon as
// the invoice's lines differ from the stored ones in goods, department, quantity or sum.
TEST_F(LowValueLinkTest, ALinkWithFormedCardsStaysWhileItsLinesAreTheInvoices) {
    db::Folder::emptyTable(dataFolder(), "ttpirk2.db");
    append("ttpirk2.db", {{"DokNr", 7}, {"FaktNr", 50}, {"Prkodas", 11}, {"Pkodas", 2}, {"Kiekis", 6.0},
                          {"Suma", 100.0}, {"KortNr", "15"}, {"TPoz", true}});
    append("ttpirk2.db", {{"DokNr", 7}, {"FaktNr", 50}, {"Prkodas", 12}, {"Pkodas", 2}, {"Kiekis", 1.0},
                          {"Suma", 5.0}, {"TPoz", false}});
    using L = core::ReferenceLookups::LowValueLine;
    // Each line is goods, department, quantity and sum. A sum of 5.001 against the stored 5 still
    // counts as the same, and dropping goods 12, which has no card, still reports card "15",
    // because the lines are compared as a whole.
    const struct {
        QList<L> lines;
        QStringList cards;
    } cases[] = {
        {{L{11, 2, 6, 100}, L{12, 2, 1, 5.001}}, {}},  // the same lines: nothing in the way
        {{L{11, 2, 5, 100}, L{12, 2, 1, 5}}, {"15"}},   // a quantity changed
        {{L{11, 2, 6, 100}}, {"15"}},                   // a line gone
        {{L{11, 3, 6, 100}, L{12, 2, 1, 5}}, {"15"}},   // another department
    };
    for (const auto &c : cases) EXPECT_EQ(p().formedLowValueCardsInTheWay(50, c.lines), c.cards);
    EXPECT_TRUE(p().formedLowValueCardsInTheWay(51, {}).isEmpty());  // none formed
    // Re-saved with its lines as they were, the link and its lines stay.
    core::ReferenceLookups keep(dataFolder());
    // With this set, the flagged relink returns the existing number 7 instead of replacing the
    // link. The stored row keeps its sum of 10 though 105 is passed, and the line added afterwards
    // is not written a second time.
    keep.setKeepFormedLowValueLink(true);
    int link = 0;
    keep.relinkLowValuePurchase(50, 44, "T-9", "2026.02.03", 105, true, link);
    keep.addLowValuePurchaseLine(50, 44, 11, 2, "T-9", "2026.02.03", "Kėdė", "vnt", 16.67, 6, 100, link);
    EXPECT_EQ(link, 7);
    EXPECT_EQ(links(), (QStringList{"3|51||||20", "7|50||||10"}));
    EXPECT_EQ(rows("ttpirk2.db", "DokNr", {"DokNr", "Prkodas", "TPoz"}), (QStringList{"7|11|True", "7|12|False"}));
    // Deleting the invoice takes the link away as before.
    p().relinkLowValuePurchase(50, 44, "T-9", "2026.02.03", 0, false, link);
    // This relink went through the fixture's own service, where the keep setting was not made, and
    // with the flag off, so link 7 is gone despite its formed card.
    EXPECT_EQ(links(), QStringList{"3|51||||20"});
}

TEST_F(LookupsMoreTest, LowValueServicesDoNothingWithoutTheLinkTable) {
    // The line table is present on purpose: that it stays empty shows that the missing link table
    // alone stops both services.
    create("ttpirk2.db", ttpirk2Def());
    db::Folder::dropTable(dataFolder(), "ttpirk1.db");
    int link = 4;
    p().relinkLowValuePurchase(50, 44, "T-9", "2026.02.03", 1, true, link);
    p().addLowValuePurchaseLine(50, 44, 123, 2, "T-9", "2026.02.03", "Spinta", "vnt", 1, 1, 1, link);
    EXPECT_EQ(link, 4);
    EXPECT_FALSE(db::Folder::tableExists(dataFolder(), "ttpirk1.db"));
    EXPECT_TRUE(rows("ttpirk2.db", "DokNr", {"DokNr"}).isEmpty());
}

// ---------------------------------------------------------------- fixed-asset purchase lines

TEST_F(LookupsMoreTest, FixedAssetLinesAreNumberedAndRemovedByInvoice) {
    create("ITurtas.db", iturtasDef());
    // The "0" in seventh place makes the call add a line; the removals further down pass "1" there
    // and need only the invoice.
    auto add = [&](int invoice, int asset) {
        p().updateFixedAssetPurchase(invoice, asset, 2, "150.5", "2026.03.01", "S-" + QString::number(invoice), "0",
                                     "44", "1210", "ITurtas.db");
    };
    add(8, 501);  // first row of an empty table: 1
    add(7, 502);
    add(8, 503);
    add(9, 504);
    const QStringList fields{"ITurtID", "FaktNr", "Data", "TieKodas", "Kodas", "Kaina", "Kiekis", "TFaktNr", "TurtoSaskNr"};
    EXPECT_EQ(rows("ITurtas.db", "ITurtID", fields),
              (QStringList{"1|8|2026.03.01|44|501|150.5|2|S-8|1210", "2|7|2026.03.01|44|502|150.5|2|S-7|1210",
                           "3|8|2026.03.01|44|503|150.5|2|S-8|1210", "4|9|2026.03.01|44|504|150.5|2|S-9|1210"}));
    EXPECT_FALSE(busy("ITurtas.db"));

    // Both lines of invoice 8, numbers 1 and 3, go at once, and the others keep their numbers.
    p().updateFixedAssetPurchase(8, 0, 0, "", "", "", "1", "", "", "");
    p().updateFixedAssetPurchase(55, 0, 0, "", "", "", "1", "", "", "");  // no lines: nothing
    EXPECT_EQ(rows("ITurtas.db", "ITurtID", {"ITurtID", "Kodas"}), (QStringList{"2|502", "4|504"}));
    EXPECT_FALSE(busy("ITurtas.db"));

    // The new number is the highest one left plus one, 4 + 1 = 5; the freed 1 and 3 are not used
    // again.
    add(7, 505);  // after the last remaining row
    EXPECT_EQ(rows("ITurtas.db", "ITurtID", {"ITurtID"}).last(), "5");
}

// ---------------------------------------------------------------- closing after a look-up

TEST_F(LookupsMoreTest, DictionaryLookupsCloseTheirTableGoodsStayOpen) {
    // Unknown codes: no value and no message from the service.
    EXPECT_FALSE(p().findClient(77));
    EXPECT_FALSE(p().findEmployee(77));
    EXPECT_FALSE(p().findPaymentTerm("77"));
    EXPECT_FALSE(p().findDepartment(77));
    EXPECT_FALSE(p().findPaymentMethod(77));
    EXPECT_FALSE(p().findPriceListName(77));
    EXPECT_EQ(p().clientField(77, "TPav"), "");
    for (const char *t : {"Pirktiek.db", "asmenys.db", "Mter.db", "Padal.db", "mokejim.db", "kainrst.db"})
        EXPECT_FALSE(busy(t)) << t;

    // Goods differ from the dictionaries: even a look-up that finds nothing keeps prekes.db open
    // until the tables are closed explicitly.
    EXPECT_FALSE(p().findGoodsItem(77));
    EXPECT_TRUE(busy("prekes.db"));
    p().CloseLookupTables();
    EXPECT_FALSE(busy("prekes.db"));
}

// ---------------------------------------------------------------- values, not shared fields

// Each service returns its own results and keeps its own cursors: two on two
// companies, called in turns, never see each other's rows.
TEST_F(LookupsMoreTest, ServicesOnTwoCompaniesAnswerEachForItsOwn) {
    // Client 5 exists in both companies under different names, so an answer from the wrong folder
    // would show at once.
    testsupport::CompanyDatabase other(QStringLiteral("Kita"));
    ASSERT_TRUE(other.isValid());
    append("Pirktiek.db", {{"Tpkodas", 5}, {"TPav", "UAB Pirmoji"}, {"Kainorastis", 2}});
    {
        db::Table t(other.dataFolder(), "Pirktiek.db");
        t.open();
        t.insert();
        t.field("Tpkodas").setValue(5);
        t.field("TPav").setValue("UAB Antroji");
        t.post();
    }
    core::ReferenceLookups mine(dataFolder()), theirs(other.dataFolder());
    // The second round asks each service again after the other has moved its own cursor.
    for (int round = 0; round < 2; ++round) {
        const auto a = mine.findClient(5);
        const auto b = theirs.findClient(5, 7);
        ASSERT_TRUE(a && b);
        EXPECT_EQ(a->TPav, QStringLiteral("UAB Pirmoji"));
        EXPECT_EQ(a->PriceList, 2);
        EXPECT_EQ(b->TPav, QStringLiteral("UAB Antroji"));
        EXPECT_EQ(b->PriceList, 0);  // no own list and no category
    }
    EXPECT_FALSE(theirs.findClient(6));
    mine.CloseLookupTables();
    theirs.CloseLookupTables();
}

}  // namespace

// ---------------------------------------------------------------- goods items together

namespace {

// Turns a whole record into one text so that two records compare in a single check, with "none"
// for no record. A field left out of this list is not compared.
QString goodsText(const std::optional<core::CurrentGoodsRecord> &g) {
    if (!g)
        return QStringLiteral("none");
    // Seventeen significant digits tell any two different doubles apart, so a price rounded
    // another way shows up; 2.3 prints as 2.2999999999999998.
    const auto n = [](double v) { return QString::number(v, 'g', 17); };
    return QStringList{g->PrPav, g->Vienet, n(g->RKaina), n(g->KainaSuPVM), n(g->Kaina), QString::number(g->PVMKodas),
                       QString::number(g->LNr), QString::number(g->PrKodas), g->Artikulas, g->Paieska, g->Gdata,
                       n(g->Svoris), n(g->SvorisBrutto), n(g->AntNuol), n(g->Muitas), QString::number(g->NuomosIslKodas),
                       g->Pkodas, g->LPav, g->PardSa, g->PardSvk, g->PirkSa, QString::number(g->NurasMetodas), g->Poz,
                       g->Tara ? "1" : "0", g->Istraipsnis, g->Istraipsnis2, g->Fondas, g->Stocked ? "1" : "0"}
        .join(u'|');
}

}  // namespace

// Codes out of order, repeated, missing between and after the stored ones,
// blank and negative, a long run past the cursor's first pages; items with
// blank fields, of a group missing, of groups stocked or not: each as the
// item's own look-up gives it.
TEST_F(LookupsMoreTest, GoodsItemsReadTogetherAreThoseOfEachItsOwnLookUp) {
    // These are decimal places: Kaina takes two, so 1.005 becomes 1.01, and RKaina takes one, so
    // 2.25 becomes 2.3. KainaSuPVM stays at 2.7225.
    core::companySettings().company.Pirk_Kain = 2;
    core::companySettings().company.Pard_Kain = 1;
    append("Lentyna.db", {{"Lnr", 1}, {"LPav", "Prekės"}, {"PirkSa", "2040"}, {"Poz", "S"}, {"Istraipsnis", "I1"}});
    append("Lentyna.db", {{"Lnr", 2}, {"LPav", "Paslaugos"}, {"Poz", "P"}, {"NurasMetodas", 3}, {"Tara", true},
                          {"Istraipsnis", "I2"}, {"Istraipsnis2", "J2"}});
    append("prekes.db", {{"PrKodas", 3}});
    append("prekes.db", {{"PrKodas", 4}, {"PrPav", "Ketvirta"}, {"LNr", 1}});
    append("prekes.db", {{"PrKodas", 5}, {"PrPav", "Penkta"}, {"Vienet", "kg"}, {"LNr", 2}, {"Kaina", 1.005},
                         {"RKaina", 2.25}, {"KainaSuPVM", 2.7225}, {"Artikulas", "P-5"}, {"Gdata", "2024.01.31"}});
    // Group 9 is not stored, so the item has to come back without group data rather than be
    // dropped.
    append("prekes.db", {{"PrKodas", 7}, {"PrPav", "Be grupės"}, {"LNr", 9}, {"Svoris", 0.5}, {"Pkodas", 12}});
    append("prekes.db", {{"PrKodas", 9}, {"LNr", 1}, {"PVMKodas", 2}, {"NuomosIslKodas", 4}});
    // Groups run 0, 1, 2 in turn and group 0 does not exist, so a third of the long run has no
    // group. Dividing by 7 gives prices that mostly need rounding.
    for (int code = 100; code < 800; ++code)
        append("prekes.db", {{"PrKodas", code}, {"PrPav", QStringLiteral("Prekė %1").arg(code)}, {"LNr", code % 3},
                             {"Kaina", code / 7.0}});
    QList<int> codes{9, 3, 5, 6, 7, 40, 3, 0, -1, 4, 850, 799, 101};
    // Codes 150 to 699 one by one make 550, then 700 to 757 in steps of three make 20.
    for (int code = 150; code < 760; code += code < 700 ? 1 : 3)
        codes << code;
    const QHash<int, std::optional<core::CurrentGoodsRecord>> together = p().findGoodsItems(codes);
    core::ReferenceLookups single;
    int found = 0;
    for (const int code : std::as_const(codes)) {
        // Every code asked for needs an entry, the unknown ones an empty one. Code 3, asked for
        // twice, shares a single entry.
        ASSERT_TRUE(together.contains(code)) << code;
        const std::optional<core::CurrentGoodsRecord> own = single.findGoodsItem(code);
        EXPECT_EQ(goodsText(together.value(code)), goodsText(own)) << code;
        found += own ? 1 : 0;
    }
    single.CloseLookupTables();
    // Counts codes as asked, repeats included, so the comparison cannot pass with both sides
    // finding nothing.
    EXPECT_EQ(found, 5 + 1 + 2 + 550 + 20);  // 3 4 5 7 9, 3 again, 101 799, the run
    // Comparing the two look-ups would not notice a mistake they share; this fixed text ties one
    // item to known values.
    EXPECT_EQ(goodsText(together.value(5)), "Penkta|kg|2.2999999999999998|2.7225000000000001|1.01|0|2|5|P-5||"
                                            "2024.01.31|0|0|0|0|0||Paslaugos||||0|P|1|I2|J2||0");
}
