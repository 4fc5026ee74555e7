/*
 * Saves print forms to a test company's dokum2.db and loads them back, checking both the stored
 * rows and the rebuilt element tree. A test registers the form with AddFormHeader, builds a Form
 * in memory through addBand and Naujas, and hands it to SaveForm; LoadForm then fills a Form in
 * which the caller has set just type and number. Row 1 is the page itself, and the other rows hang
 * below it through Nr and Parent. Where the loader or a failing save needs particular rows, they
 * are written directly with AppendValues.
 */
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "printforms/elements.h"
#include "printforms/form_storage.h"
#include "support/company_fixture.h"
#include "support/table_rows.h"

#include <QRect>

#include <gtest/gtest.h>

using namespace printforms;

namespace {

class FormStorage : public testsupport::CompanyFixture {
protected:
    // Every dokum2.db row of the form in table order, as text.
    QStringList rows(int type, int number) {
        // The table name goes in as text because SQL cannot bind a table name; type and number are
        // bound. Cells are joined with '|', so a blank field shows up as nothing between two bars.
        db::Query q(dataFolder());
        q.prepare(QStringLiteral("SELECT * FROM %1 WHERE Tipas = :t AND Ataskaita = :a")
                      .arg(db::Folder::sqlName(dataFolder(), "dokum2.db")));
        q.bind("t", type);
        q.bind("a", number);
        q.exec();
        QStringList out;
        for (; !q.eof(); q.next()) {
            QStringList cells;
            for (const char *f : {"Nr", "Parent", "Left", "Top", "Width", "Height", "ExprType", "FontName",
                                  "FontStyle", "FontSize", "FontColor", "Alignment", "Sort", "Pav"})
                cells << q.asString(QLatin1String(f));
            out << cells.join('|');
        }
        return out;
    }
};

TEST_F(FormStorage, ABandWithTwoTextsGivesFourRowsInSaveOrder) {
    AddFormHeader(dataFolder(), 3, 2, "Sąskaita");
    Form form;
    form.type = 3;
    form.number = 2;
    Element *band = form.addBand(BandDocumentHeader);
    Element *a = band->Naujas(KindText, kLiteralText);
    a->text = "Sąskaita faktūra";
    a->font.style = StyleBold;
    Element *b = band->Naujas(KindText, 15);
    b->left = 120;
    b->text = "Pirkėjo pavadinimas";
    b->font.color = 16747660;
    SaveForm(dataFolder(), form);
    // The page row reuses element columns: FontStyle holds the page flags, FontSize the copies per
    // page, and Left, Top, Alignment and Sort the four margins of 40. Its width is stored 3 units
    // smaller, 837 as 834, while the band gets 837 - 40 - 40 - 2 = 755. For texts, FontStyle also
    // carries the charset in its high byte: 186 * 256 = 47616, and bold adds 1 to make 47617. Sort
    // is the variable's slot, or -1 for a literal.
    EXPECT_EQ(rows(3, 2), (QStringList{
                              "1|0|40|40|834|1182|1||0|1|0|40|40|",
                              "2|1|40|40|755|40|4|Times New Roman|47616|10|0|1|100|",
                              "3|2|0|0|100|18|0|Times New Roman|47617|10|0|0|-1|Sąskaita faktūra",
                              "4|2|120|0|100|18|0|Times New Roman|47616|10|16747660|0|15|Pirkėjo pavadinimas",
                          }));
    // Saving again replaces the rows, other forms stay.
    AddFormHeader(dataFolder(), 3, 1, "Kita");
    // This form has no bands, so saving it stores the page row alone.
    Form other;
    other.type = 3;
    other.number = 1;
    SaveForm(dataFolder(), other);
    SaveForm(dataFolder(), form);
    EXPECT_EQ(rows(3, 2).size(), 4);
    EXPECT_EQ(rows(3, 1).size(), 1);
    // The header's key is type and number, so a second header for 3/2 is refused even under
    // another name.
    EXPECT_THROW(AddFormHeader(dataFolder(), 3, 2, "Dar kartą"), db::DbError);
}

TEST_F(FormStorage, EveryPropertyRoundTrips) {
    AddFormHeader(dataFolder(), 16, 5, "Nusidėvėjimas");
    Form form;
    form.type = 16;
    form.number = 5;
    form.landscape = true;
    form.newPagePerRecord = true;
    form.paperSize = 1;
    form.copiesPerPage = 2;
    form.leftMargin = 30;
    form.topMargin = 31;
    form.rightMargin = 32;
    form.bottomMargin = 33;
    // The size differs from the default width of 837, so a loader that left the page at its
    // defaults would fail here.
    form.root.width = 1185;
    form.root.height = 837;
    Element *band = form.addBand(BandRows);
    band->height = 60;
    band->text = "Detalizacija";
    band->alignment = 2;
    Element *group = band->Naujas(KindGroup, 0);
    group->left = 10;
    group->top = 5;
    group->width = 300;
    group->height = 50;
    Element *text = group->Naujas(KindText, 77);
    text->left = 3;
    text->top = 4;
    text->width = 90;
    text->height = 20;
    text->alignment = 1;
    text->text = "Eilės numeris";
    text->font.name = "Arial";
    text->font.size = 12;
    text->font.color = 255;
    text->font.style = StyleItalic | StyleStrikeOut;
    // No charset is set on this element or on the text above; the loaded values further down
    // depend on the font name alone.
    Element *code = band->Naujas(KindText, 238);
    code->font.name = "Free 3 of 9";
    code->width = 200;
    Element *line = form.root.Naujas(KindLine, LineRectangle);
    line->left = 500;
    line->top = 600;
    line->width = 70;
    line->height = 80;
    line->font.size = 3;
    line->alignment = 2;
    Element *picture = form.root.Naujas(KindPicture, 0);
    picture->text = "logo.bmp";
    SaveForm(dataFolder(), form);

    // Type and number select the rows to read; the rest of the form starts at its defaults and
    // must come from the table.
    Form read;
    read.type = 16;
    read.number = 5;
    ASSERT_TRUE(LoadForm(dataFolder(), read));
    EXPECT_TRUE(read.landscape);
    EXPECT_TRUE(read.newPagePerRecord);
    EXPECT_EQ(read.paperSize, 1);
    EXPECT_EQ(read.copiesPerPage, 2);
    EXPECT_EQ(QList<int>({read.leftMargin, read.topMargin, read.rightMargin, read.bottomMargin}),
              QList<int>({30, 31, 32, 33}));
    EXPECT_EQ(read.width(), 1185);
    EXPECT_EQ(read.height(), 837);
    // The band, the line and the picture are direct children of the page and come back in the
    // order they were added.
    ASSERT_EQ(read.root.children.size(), 3u);
    const Element &rb = *read.root.children[0];
    EXPECT_EQ(rb.kind, KindBand);
    EXPECT_EQ(rb.sort, BandRows);
    EXPECT_EQ(rb.text, "Detalizacija");
    EXPECT_EQ(rb.alignment, 2);
    EXPECT_EQ(rb.height, 60);
    EXPECT_EQ(rb.nr, 2);
    ASSERT_EQ(rb.children.size(), 2u);
    const Element &rg = *rb.children[0];
    EXPECT_EQ(QRect(rg.left, rg.top, rg.width, rg.height), QRect(10, 5, 300, 50));
    ASSERT_EQ(rg.children.size(), 1u);
    const Element &rt = *rg.children[0];
    EXPECT_EQ(QRect(rt.left, rt.top, rt.width, rt.height), QRect(3, 4, 90, 20));
    EXPECT_EQ(rt.sort, 77);
    EXPECT_EQ(rt.alignment, 1);
    EXPECT_EQ(rt.text, "Eilės numeris");
    EXPECT_EQ(rt.font.name, "Arial");
    EXPECT_EQ(rt.font.size, 12);
    EXPECT_EQ(rt.font.color, 255);
    EXPECT_EQ(rt.font.style, StyleItalic | StyleStrikeOut);
    EXPECT_EQ(rt.font.charset, 186);
    // Numbers are given depth first: page 1, band 2, group 3, and so 4 for the text inside the
    // group.
    EXPECT_EQ(rt.nr, 4);
    EXPECT_EQ(rt.parentNr, 3);
    // The bar code font comes back with charset 0, while Arial above has 186.
    EXPECT_EQ(rb.children[1]->font.charset, 0);
    EXPECT_EQ(rb.children[1]->sort, 238);
    const Element &rl = *read.root.children[1];
    EXPECT_EQ(rl.kind, KindLine);
    EXPECT_EQ(rl.sort, LineRectangle);
    EXPECT_EQ(rl.font.size, 3);
    EXPECT_EQ(rl.alignment, 2);
    EXPECT_EQ(QRect(rl.left, rl.top, rl.width, rl.height), QRect(500, 600, 70, 80));
    EXPECT_EQ(rl.parentNr, 1);
    EXPECT_EQ(read.root.children[2]->kind, KindPicture);
    EXPECT_EQ(read.root.children[2]->sort, 0);
    EXPECT_EQ(read.root.children[2]->text, "logo.bmp");
}

TEST_F(FormStorage, PageFlagsAndOldRows) {
    AddFormHeader(dataFolder(), 3, 1, "Forma");
    // In the page row FontStyle is a set of bits, 1 for landscape and 2 for a new page per record,
    // so 3 turns on both. FontSize is the number of copies, and values below 1 (0 and -1 here) are
    // read as 1.
    const struct { int fontStyle, fontSize; bool landscape, newPage; int copies; } cases[] = {
        {0, 0, false, false, 1}, {1, 2, true, false, 2}, {2, -1, false, true, 1}, {3, 3, true, true, 3}};
    for (const auto &c : cases) {
        {
            // The inner block ends the transaction and the query before LoadForm reads the table.
            // Each case empties the table first, because the same three row numbers are used
            // again.
            db::Transaction tr;
            db::Query q(dataFolder());
            q.exec(QStringLiteral("DELETE FROM %1").arg(db::Folder::sqlName(dataFolder(), "dokum2.db")));
            testsupport::AppendValues(dataFolder(), "dokum2.db",
                                      {3, 1, 1, 0, 40, 40, 834, 1182, 1, QVariant(), c.fontStyle, c.fontSize, 0, 40,
                                       40, QVariant()});
            // A row whose parent is no group, and one of an unknown kind.
            testsupport::AppendValues(dataFolder(), "dokum2.db",
                                      {3, 1, 2, 9, 0, 0, 10, 10, 0, "Arial", 0, 10, 0, 0, -1, "niekieno"});
            // Parent 1 is the page and therefore valid, so the unknown kind 7 is the sole reason
            // to drop this row.
            testsupport::AppendValues(dataFolder(), "dokum2.db",
                                      {3, 1, 3, 1, 0, 0, 10, 10, 7, "Arial", 0, 10, 0, 0, -1, "keistas"});
            tr.commit();
        }
        Form f;
        f.type = 3;
        f.number = 1;
        ASSERT_TRUE(LoadForm(dataFolder(), f));
        EXPECT_EQ(f.landscape, c.landscape) << c.fontStyle;
        EXPECT_EQ(f.newPagePerRecord, c.newPage) << c.fontStyle;
        EXPECT_EQ(f.copiesPerPage, c.copies) << c.fontSize;
        // Both odd rows are left out without failing the load, which still returns true with the
        // page settings read.
        EXPECT_TRUE(f.root.children.empty());
    }
    Form missing;
    missing.type = 3;
    missing.number = 9;
    // With no rows for the form, LoadForm returns false and the form keeps its default width.
    EXPECT_FALSE(LoadForm(dataFolder(), missing));
    EXPECT_EQ(missing.width(), 837);
}


TEST_F(FormStorage, AFailedSaveKeepsTheStoredForm) {
    AddFormHeader(dataFolder(), 3, 1, "Forma");
    {
        // The page row is given "-" as FontName so that the stored rows still satisfy the field
        // once it becomes required below.
        testsupport::AppendValues(dataFolder(), "dokum2.db", {3, 1, 1, 0, 40, 40, 834, 1182, 1, "-", 0, 1, 0, 40, 40, "-"});
        testsupport::AppendValues(dataFolder(), "dokum2.db",
                                  {3, 1, 2, 1, 0, 0, 100, 18, 0, "Arial", 0, 10, 0, 0, -1, "sena"});
    }
    const QStringList before = rows(3, 1);
    // The page row leaves FontName blank: a required FontName fails its insert,
    // after the old rows were deleted.
    db::TableDef def = db::Folder::tableDef(dataFolder(), "dokum2.db");
    def.fields[def.fieldIndex("FontName")].required = true;
    db::Folder::restructure(dataFolder(), "dokum2.db", def);
    Form form;
    form.type = 3;
    form.number = 1;
    form.addBand(BandRows)->Naujas(KindText, kLiteralText)->text = "nauja";
    EXPECT_THROW(SaveForm(dataFolder(), form), db::DbError);
    // Equal rows mean that the delete was undone along with the failed insert. Had the two steps
    // not shared a transaction, the old form would be gone.
    EXPECT_EQ(rows(3, 1), before);
    // The exception must also end the transaction, or later work on the database would run inside
    // it.
    EXPECT_FALSE(db::inTransaction());
}

}  // namespace
