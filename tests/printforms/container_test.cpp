/*
 * Tests how a print container spreads its content over pages: rows of a detail form, copies of a
 * static form, and masters with their own rows. Small subclasses build the form, hand it over with
 * setForm and call prepare, after which page counts and ranges can be read. pagesOf prints every
 * page on a fake canvas and returns the texts found in its log, so that most layouts are compared
 * as plain lists. Other tests cover slots, refusals, zoom and the title of the print job.
 */
#include "fake_canvas.h"
#include "printforms/container.h"

#include <gtest/gtest.h>

#include <map>

using namespace printforms;

namespace {

// A page whose rows area A = 1000 when bands 101 and 103 are missing:
// 1083 - 40 - 40 - 3.
std::unique_ptr<Form> pageForm(const std::map<int, int> &bandHeights) {
    auto form = std::make_unique<Form>();
    form->root.height = 1083;
    for (const auto &[kind, h] : bandHeights) {
        Element *b = form->addBand(kind);
        // The rows band prints its row number, such as "1.", and the other bands their kind, so
        // the texts of a page show which bands it holds and in what order.
        b->height = h;
        // Each band prints one text naming it; the rows band its row number.
        Element *t = b->Naujas(KindText, kind == BandRows ? kRowNumberSlot : kLiteralText);
        t->text = QStringLiteral("band %1").arg(kind);
        t->height = qMin(h, 18);
    }
    form->Islyginti();
    return form;
}

class DetailRows : public Container {
public:
    DetailRows(std::unique_ptr<Form> form, int rows) : Container(Kind::Detail), rows_(rows) {
        setForm(std::move(form));
        // Called here and not in the base class, because the virtual Kopijuoti reaches this class
        // only once the base part is built; rows_ is set by then as well.
        prepare(1, nullptr);
    }

protected:
    void Kopijuoti(const PrintSource *) override {
        for (int i = 0; i < rows_; ++i)
            rows().AddRow().AddValue(20, QString::number(i));
    }

private:
    int rows_;
};

// The row numbers and band texts printed on each page.
QList<QStringList> pagesOf(Container &c) {
    QList<QStringList> pages;
    pftest::FakeCanvas canvas(false);
    PageTarget t;
    t.canvas = &canvas;
    t.pageWidth = c.currentWidth() - 3;
    t.pageHeight = c.currentHeight() - 3;
    for (int p = 1; p <= c.pageCount(); ++p) {
        // The log is emptied before each page, so that a list holds the texts of one page.
        canvas.log.clear();
        c.PrintPage(t, p);
        QStringList texts;
        for (const QString &line : canvas.log)
            texts << line.section('"', 1, 1);
        // Each entry is what stood between the first two quotation marks of a log line.
        pages << texts;
    }
    return pages;
}

// Both ends are row indexes from 0 and are included, while the printed numbers start at 1: 45 to
// 94 gives "46." to "95.".
QStringList rowsAndBands(int from, int to, const QStringList &before, const QStringList &after) {
    QStringList out = before;
    for (int i = from; i <= to; ++i)
        out << QString::number(i + 1) + '.';
    return out + after;
}

TEST(DetailContainer, PageCountsOfTheRowsArea) {
    // With A = 1000 and rows of 20, the first page holds (1000-100)/20 = 45 rows, as does the
    // last, a middle one 50, and a page with both header and footer 40. So 90 rows take two pages,
    // and 45+50+45 = 140 take three. A report stays on one page only below rowsSingle: 39 rows do,
    // 40 do not.
    const struct { int rows; int pages; } cases[] = {{0, 1}, {30, 1}, {39, 1}, {40, 2}, {45, 2}, {89, 2},
                                                     {90, 2}, {91, 3}, {120, 3}, {140, 3}, {141, 4}};
    for (const auto &c : cases) {
        DetailRows d(pageForm({{100, 100}, {102, 20}, {104, 100}}), c.rows);
        EXPECT_EQ(d.pageCount(), c.pages) << c.rows << " rows";
        EXPECT_EQ(d.rowsFirst(), 45);
        EXPECT_EQ(d.rowsLast(), 45);
        EXPECT_EQ(d.rowsMiddle(), 50);
        EXPECT_EQ(d.rowsSingle(), 40);
    }
}

TEST(DetailContainer, RowsAreSplitOverThePages) {
    const QStringList head{"band 100"}, foot{"band 104"};
    {
        DetailRows d(pageForm({{100, 100}, {102, 20}, {104, 100}}), 30);
        EXPECT_EQ(pagesOf(d), QList<QStringList>{rowsAndBands(0, 29, head, foot)});
    }
    {
        DetailRows d(pageForm({{100, 100}, {102, 20}, {104, 100}}), 45);
        // The rows fill the first page exactly, so the second holds the document footer alone.
        EXPECT_EQ(pagesOf(d), (QList<QStringList>{rowsAndBands(0, 44, head, {}), foot}));
    }
    {
        DetailRows d(pageForm({{100, 100}, {102, 20}, {104, 100}}), 120);
        EXPECT_EQ(pagesOf(d), (QList<QStringList>{rowsAndBands(0, 44, head, {}), rowsAndBands(45, 94, {}, {}),
                                                  rowsAndBands(95, 119, {}, foot)}));
    }
}

TEST(DetailContainer, PageBandsOnEveryPageWithRows) {
    DetailRows d(pageForm({{101, 30}, {102, 20}, {103, 30}}), 60);
    // A = 940: f = l = m = s = 47.
    const QList<QStringList> pages = pagesOf(d);
    ASSERT_EQ(pages.size(), 2);
    EXPECT_EQ(pages[0].first(), "band 101");
    EXPECT_EQ(pages[0].last(), "band 103");
    // Page 1 took 940/20 = 47 rows, indexes 0 to 46, which leaves 13.
    EXPECT_EQ(pages[1], rowsAndBands(47, 59, {"band 101"}, {"band 103"}));
}

TEST(DetailContainer, RowsCharsetGoesToTheDirectChildrenOfTheRowsBand) {
    auto form = pageForm({{100, 40}, {102, 20}});
    Element *group = form->findBand(BandRows)->Naujas(KindGroup, 0);
    Element *inner = group->Naujas(KindText, 21);
    // Moving the unique_ptr leaves the form where it is in memory, so group and inner still point
    // to its elements.
    DetailRows d(std::move(form), 1);
    d.SetRowsCharset(0);
    EXPECT_EQ(d.rowsCharset(), 0);
    EXPECT_EQ(d.form().findBand(BandRows)->children.front()->font.charset, 0);
    EXPECT_EQ(group->font.charset, 0);
    // The charset stops at the group: elements inside it keep theirs, as do the other bands.
    EXPECT_EQ(inner->font.charset, kBalticCharset);
    EXPECT_EQ(d.form().findBand(BandDocumentHeader)->children.front()->font.charset, kBalticCharset);
}

TEST(DetailContainer, ARowsBandTallerThanThePageIsRefused) {
    // One unit more than the 1000 of the rows area. At exactly 1000 each row gets a page of its
    // own, hence three pages for three rows.
    DetailRows d(pageForm({{102, 1001}}), 3);
    EXPECT_EQ(d.refusal(), "Detalizacijos juosta per aukšta: puslapyje netelpa nė viena eilutė.");
    DetailRows fits(pageForm({{102, 1000}}), 3);
    EXPECT_TRUE(fits.refusal().isEmpty());
    EXPECT_EQ(fits.pageCount(), 3);
}

TEST(DetailContainer, AfterARowItsSlotsAreEmptyAgain) {
    auto form = pageForm({{102, 20}, {104, 40}});
    // Prints nothing, not even the value of the last row, because the slots of a row are emptied
    // before anything outside the rows band is printed.
    Element *loose = form->root.Naujas(KindText, 20);  // a row slot outside the rows band
    loose->width = 200;
    Element *rowText = form->findBand(BandRows)->Naujas(KindText, 20);
    rowText->left = 100;
    DetailRows d(std::move(form), 2);
    const QList<QStringList> pages = pagesOf(d);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(pages[0], (QStringList{"1.", "0", "2.", "1", "band 104"}));
}

TEST(Rows, PairsAreCutAndTheLaterPairWins) {
    TSarasas list;
    TEilute &row = list.AddRow();
    for (int i = 0; i < 151; ++i)
        row.AddValue(i, QString(300, 'x'));
    // A row keeps 150 pairs at most, so the one for slot 150 is dropped, and values are cut to 250
    // characters.
    EXPECT_EQ(row.count(), 150);
    EXPECT_EQ(row.GetValue(149).size(), 250);
    EXPECT_TRUE(row.GetValue(150).isEmpty());

    Container c(Container::Kind::Detail);
    c.setSlot(0, "kept?");
    TEilute twice;
    twice.AddValue(15, "first");
    twice.AddValue(15, "second");
    // GetValue finds the first pair of a slot, whereas ApplyRow writes the pairs in order, so the
    // last one stays in the slot.
    EXPECT_EQ(twice.GetValue(15), "first");
    c.ApplyRow(twice);
    EXPECT_EQ(c.slot(15), "second");
    EXPECT_TRUE(c.slot(0).isEmpty());
    c.ClearRow(twice);
    EXPECT_TRUE(c.slot(15).isEmpty());
    c.setSlot(271, "x");
    // Setting a slot beyond the range has no effect, and reading one gives an empty text.
    EXPECT_TRUE(c.slot(271).isEmpty());
    EXPECT_TRUE(c.slot(-1).isEmpty());
}

class Copies : public Container {
public:
    Copies(int perPage, int count) : Container(Kind::Static) {
        auto form = std::make_unique<Form>();
        form->documentClass = DocumentClass::Static;
        form->copiesPerPage = perPage;
        Element *b = form->addBand(BandDocumentHeader);
        b->height = 100;
        b->Naujas(KindText, kLiteralText)->text = "kopija";
        // Stands on the root and not in the band, so it prints once a page, after the copies;
        // [Psl] gives way to the page number.
        Element *page = form->root.Naujas(KindText, kPageNumberSlot);
        page->text = "Lapas [Psl]";
        setForm(std::move(form));
        prepare(count, nullptr);
    }
};

TEST(StaticContainer, CopiesArePlacedOnPages) {
    // Pages are the count divided by the copies per page, rounded up: 3 copies at 2 a page make 2
    // pages with 1 on the last. A perPage of 0 works as 1.
    const struct { int perPage, count, pages, last; } cases[] = {
        {2, 3, 2, 1}, {2, 4, 2, 2}, {1, 1, 1, 1}, {3, 2, 1, 2}, {0, 2, 2, 1}};
    for (const auto &c : cases) {
        Copies s(c.perPage, c.count);
        EXPECT_EQ(s.pageCount(), c.pages) << c.perPage << "/" << c.count;
        EXPECT_EQ(s.copiesOnLastPage(), c.last) << c.perPage << "/" << c.count;
    }
    Copies s(2, 3);
    EXPECT_EQ(pagesOf(s), (QList<QStringList>{{"kopija", "kopija", "Lapas 1"}, {"kopija", "Lapas 2"}}));
    EXPECT_EQ(s.slot(80), "2");
    // Static forms print each page once whatever the copies.
    EXPECT_EQ(s.printSequence(3, 0), (QList<int>{1, 2}));
}

TEST(Container, PrintSequenceRepeatsPagesPerCopyOrPrintsOnePage) {
    DetailRows d(pageForm({{102, 20}}), 60);
    ASSERT_EQ(d.pageCount(), 2);
    // A second argument of 0 means the whole document, repeated as a set for each copy. A page
    // number prints that page once, whatever the number of copies.
    EXPECT_EQ(d.printSequence(2, 0), (QList<int>{1, 2, 1, 2}));
    EXPECT_EQ(d.printSequence(3, 2), (QList<int>{2}));
}

TEST(Container, ZoomSetsSizeAndFontResolution) {
    Container c(Container::Kind::Detail);
    c.SetZoom(2.0);
    EXPECT_EQ(c.currentWidth(), 1674);
    EXPECT_EQ(c.fontPixelsPerInch(), 48);
    // The zoom applies to the original size, not to the one already doubled. The font resolution
    // goes the other way, 96 divided by the zoom: 96/2 = 48 and 96/0.64 = 150.
    c.SetZoom(0.64);
    EXPECT_EQ(c.fontPixelsPerInch(), 150);
    EXPECT_EQ(c.currentHeight(), 758);  // 1185 * 0.64 = 758.4
}

TEST(PrintJobTitle, IsUsedOnce) {
    PrintJobTitle() = "Sąskaita 12";
    EXPECT_EQ(TakePrintJobTitle(), "Sąskaita 12");
    // Taking the title resets it to this default, so one document's title cannot pass to the next
    // job.
    EXPECT_EQ(TakePrintJobTitle(), "Vartotojo ataskaita");
}

// Master-detail pages.
class Masters : public Container {
public:
    Masters(std::unique_ptr<Form> form, QList<int> details) : Container(Kind::MasterDetail), details_(details) {
        setForm(std::move(form));
        prepare(1, nullptr);
    }

protected:
    void Kopijuoti(const PrintSource *) override {
        for (int n : details_) {
            TMDEilute &m = masters().AddRow();
            // The rows stay empty, as the page ranges depend only on their number.
            for (int i = 0; i < n; ++i)
                m.details.AddRow();
        }
    }

private:
    QList<int> details_;
};

// Writes each item as master:first-last, indexes from 0, with H or F where the master's header or
// footer prints; " | " parts the pages. So "0:0-41H | 0:42-59F" is one master cut after 42 rows.
QString rangesText(const Container &c) {
    QStringList pages;
    for (const TMDPageRange &r : c.pageRanges()) {
        QStringList items;
        for (const TSpausdJuosta &i : r.items)
            items << QStringLiteral("%1:%2-%3%4%5")
                         .arg(i.master)
                         .arg(i.firstRow)
                         .arg(i.lastRow)
                         .arg(i.header ? "H" : "")
                         .arg(i.footer ? "F" : "");
        pages << items.join(' ');
    }
    return pages.join(" | ");
}

TEST(MasterDetailContainer, PageRangesFollowTheRemainingHeight) {
    // A = 1000, F = 900, L = 900, S = 800; master bands 50 + 50, rows 20.
    auto form = [] {
        auto f = pageForm({{100, 100}, {102, 20}, {104, 100}, {105, 50}, {106, 50}});
        f->documentClass = DocumentClass::MasterDetail;
        return f;
    };
    Masters small(form(), {2, 3});
    // The masters need 50+40+50 = 140 and 50+60+50 = 160, well within S.
    EXPECT_EQ(rangesText(small), "0:0-1HF 1:0-2HF");
    Masters split(form(), {60});
    // R = 1300 > S: C = 900; 50 + 42 rows = 890, the footer overflows.
    EXPECT_EQ(rangesText(split), "0:0-41H | 0:42-59F");
    EXPECT_EQ(split.pageCount(), 2);
    auto perRecord = form();
    // Together the three masters need only 3*120 = 360 and would share a page without this.
    perRecord->newPagePerRecord = true;
    Masters each(std::move(perRecord), {1, 1, 1});
    EXPECT_EQ(each.pageCount(), 3);
}

TEST(MasterDetailContainer, ARowsBandTallerThanThePageIsRefused) {
    auto f = pageForm({{102, 1200}});
    f->documentClass = DocumentClass::MasterDetail;
    Masters m(std::move(f), {3});
    EXPECT_FALSE(m.refusal().isEmpty());
    // A refused form still counts as one page.
    EXPECT_EQ(m.pageCount(), 1);
}


TEST(MasterDetailContainer, PagesPrintMastersWithTheirRowsHeadersAndFooters) {
    auto f = pageForm({{100, 100}, {101, 20}, {102, 20}, {103, 20}, {104, 100}, {105, 50}, {106, 50}});
    f->documentClass = DocumentClass::MasterDetail;
    f->Islyginti();
    f->findBand(BandMasterHeader)->Naujas(KindText, kMasterNumberSlot)->left = 300;
    Masters m(std::move(f), {2, 50});
    // A = 960, S = 760, F = 860: 33 rows of the second master fit page 1.
    EXPECT_EQ(rangesText(m), "0:0-1HF 1:0-32H | 1:33-49F");
    const QList<QStringList> pages = pagesOf(m);
    ASSERT_EQ(pages.size(), 2);
    // The "1." right after "band 105" is the number of the master, the next one that of its first
    // row. Row numbers start again with each master.
    QStringList first{"band 100", "band 101", "band 105", "1.", "1.", "2.", "band 106", "band 105", "2."};
    for (int i = 1; i <= 33; ++i)
        first << QString::number(i) + '.';
    first << "band 103";
    EXPECT_EQ(pages[0], first);
    // The master's header is not repeated on the page where its rows go on, and their numbers
    // continue from 34.
    QStringList second{"band 101"};
    for (int i = 34; i <= 50; ++i)
        second << QString::number(i) + '.';
    second << "band 106" << "band 103" << "band 104";
    EXPECT_EQ(pages[1], second);
}

}  // namespace
