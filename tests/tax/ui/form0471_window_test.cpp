/*
 * Drives the 0471 form window the way a user would: purchases are seeded into the database, a
 * period and an output folder are typed, the list is computed, and the written FR0471.ffdata is
 * read back as bytes. The tests share one set of purchases, so the amounts they expect all derive
 * from the rows seeded in SetUp. openForm takes a window up to the filled grid; from there a test
 * ticks, searches, filters or writes. Writing needs an answer placed in the prompter beforehand,
 * and a second window of the same or another kind must be activated before it gets input.
 */
#include "tax_window_fixture.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/widgets/find_window.h"
#include "platform/db/folder.h"
#include "tax/ui/form0471_window.h"
#include "tax/ui/selection_grid_search.h"
#include "tax/ui/vat_register_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace {

// Every test gets a fresh fixture, hence a new database content and a new empty output folder; the
// expected totals hold only for the purchases of SetUp.
class Form0471Window : public taxtest::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        // The clock is set for the whole process, so TearDown has to replace it again.
        core::setClock(QDateTime(QDate(2024, 4, 10), QTime(9, 0)));
        core::CompanyRecord &c = core::companySettings().company;
        // These values come back in the written headers: Imkod as B_MM_ID, the address in
        // capitals, and the VAT code in FR0671 without its "LT".
        c.IMPAV = QStringLiteral("UAB Įmonė");
        c.Imkod = QStringLiteral("300123456");
        c.Pvmkodas = QStringLiteral("LT100001234567");
        c.ImAdr = QStringLiteral("Vilniaus g. 1");
        // Has to run before the inserts below, which fill these same three tables.
        for (const char *t : {"Pirktiek.db", "Mter.db", "prekes.db"}) db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
        // Each purchase header made by purchase() carries this code, "30", in MTerm.
        insert("Mter.db", {{"Kodas", "30"}, {"Tipas", "N"}});
        // Items 10 and 11 share the income code "01", so two different items can fall into one
        // group; item 30 has an empty code and its purchase must not reach the grid.
        for (const auto &[item, income] : {std::pair{10, "01"}, std::pair{11, "01"}, std::pair{20, "02"}, std::pair{30, ""}})
            insert("prekes.db", {{"PrKodas", item}, {"Paieska", income}});
        // Covers three conversions at once: the state "lt" is shown as blank, the name is put in
        // capitals, and "&" becomes "IR".
        insert("Pirktiek.db", {{"Tpkodas", 1}, {"TPav", "UAB Tiekėjas & Co"}, {"Salis", "lt"}, {"Ikodas", "111"}, {"Adres", "Kauno g. 2"}});
        // Only the first two characters of the state reach the grid: "PL Lenkija" gives "PL".
        insert("Pirktiek.db", {{"Tpkodas", 2}, {"TPav", "Polski"}, {"Salis", "PL Lenkija"}, {"Ikodas", "PL9"}});
        insert("Pirktiek.db", {{"Tpkodas", 3}, {"TPav", "Vietinis"}, {"Salis", "Lietuva"}, {"Ikodas", "333"}});
        // The lines are 177.00 and 47.20, each under 200 alone; together they make 224.20 and
        // stay, so the limit is applied after adding up, not line by line.
        purchase(1, 1, {{10, 150, 27}, {11, 40, 7.20}});  // one group of 224.20
        purchase(2, 1, {{20, 200, 0}});                   // 200.00: dropped
        // 363.00 with VAT; added to the 224.20 of purchase 1 it gives the 587.20 of supplier 1
        // under "01".
        purchase(3, 1, {{10, 300, 63}});
        purchase(4, 2, {{20, 1000, 0}});
        purchase(5, 3, {{10, 500, 0}});                   // "Lietuva": the state "Li"
        purchase(6, 1, {{30, 999, 0}});                   // no income code
        ASSERT_TRUE(out_.isValid());
    }
    void TearDown() override {
        core::setClock(QDateTime());
        WindowFixture::TearDown();
    }
    // Stores one purchase: a header and its lines, joined by FaktNr, with the lines numbered from
    // 1 in the order given. The date is fixed inside the March period that openForm types, so
    // every purchase made here is in range.
    void purchase(int nr, int supplier, std::initializer_list<std::tuple<int, double, double>> lines) {
        insert("pirkim1.db", {{"FaktNr", nr}, {"FaktD", "2024.03.10"}, {"TpKodas", supplier}, {"MTerm", "30"}, {"TPoz", "T"}});
        int n = 0;
        for (const auto &[item, amount, vat] : lines)
            insert("pirkim2.db", {{"FaktNr", nr}, {"EilNr", ++n}, {"PrKodas", item}, {"PrSuma", amount}, {"PVMsuma", vat}});
    }
    // Opens a form window, fills in the period and folder, and presses Button1, which fills the
    // grid. A failed opening is returned as null because ASSERT macros cannot be used in a
    // function that returns a value; the caller has to assert.
    tax::TfForma0471 *openForm() {
        auto *w = open<tax::TfForma0471>("TfForma0471");
        if (!w) return nullptr;
        typeInto(w->edit("EditLaikotarpis"), QStringLiteral("2024.03.01-2024.03.31"));
        typeInto(w->edit("EditFailas"), out_.path());
        QTest::mouseClick(w->button("Button1"), Qt::LeftButton);
        QApplication::processEvents();
        // The computation may leave another window active, so the form is brought back before a
        // test clicks in it.
        activate(w);
        return w;
    }
    // Joins the first five cells of each row with "|", so a whole grid compares as one list.
    // Column 5, the tick, is left out. Every one of those cells must have an item, since the
    // pointers are used unchecked.
    QStringList shown(QTableWidget *g) {
        QStringList out;
        for (int r = 0; r < g->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < 5; ++c) cells << g->item(r, c)->text();
            out << cells.join(u'|');
        }
        return out;
    }
    // A file that cannot be opened reads as empty bytes. An expectation that some text is absent
    // therefore proves something only next to one that finds text in the same file.
    QByteArray read(const QString &name) {
        QFile f(QDir(out_.path()).filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The folder typed into the form; it is deleted together with the fixture.
    QTemporaryDir out_;
};

TEST_F(Form0471Window, GroupsBySupplierStateAndIncomeCodeAndWritesTheForm) {
    tax::TfForma0471 *w = openForm();
    ASSERT_TRUE(w);
    // Rows are ordered by income code and then by supplier code. Supplier 1 has no "02" row, as
    // its only such purchase, exactly 200.00, is under no other amount to lift it over the limit.
    EXPECT_EQ(shown(w->grid()), QStringList({"01|111||UAB TIEKĖJAS IR CO|587.20", "01|333|Li|VIETINIS|500.00",
                                             "02|PL9|PL|POLSKI|1000.00"}));
    // 587.20 + 500.00 + 1000.00.
    EXPECT_EQ(w->totalText().trimmed(), QStringLiteral("2087.20"));
    // The answer must be in place before the click, because the question comes up while the click
    // is still being handled.
    prompter_.answers = {core::Answer::No};
    QTest::mouseClick(w->button("Button2"), Qt::LeftButton);
    QApplication::processEvents();
    const QByteArray xml = read(QStringLiteral("FR0471.ffdata"));
    // The first grid row goes to the main page, as number 1.
    EXPECT_TRUE(xml.contains("<Field Name=\"E15-1\">587.20</Field>"));
    EXPECT_TRUE(xml.contains("<Page PageDefName=\"FR0471PU\" PageNumber=\"1\">"));
    // "Li" belongs to the second grid row, yet its field ends in 1: numbering starts again on the
    // additional page.
    EXPECT_TRUE(xml.contains("<Field Name=\"PU22-1\">Li</Field>"));
    EXPECT_TRUE(xml.contains("<Field Name=\"B_MM_ID\">300123456</Field>"));
    EXPECT_TRUE(xml.contains("<Field Name=\"B_MM_Adresas\">VILNIAUS G. 1</Field>"));
    // Writing also closes the window, so none of its class is left in the area.
    EXPECT_FALSE(find<tax::TfForma0471>());
}

TEST_F(Form0471Window, NoTickedRowWritesNothingAndCloses) {
    tax::TfForma0471 *w = openForm();
    ASSERT_TRUE(w);
    QTableWidget *g = w->grid();
    // Rows start out ticked, so one click on each clears them all.
    for (int r = 0; r < g->rowCount(); ++r) {
        const QRect cell = g->visualItemRect(g->item(r, 5));
        // Aims 10 pixels in from the left edge to hit the check mark itself; a click elsewhere in
        // the cell would only select it.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, QPoint(cell.left() + 10, cell.center().y()));
    }
    QTest::mouseClick(w->button("Button2"), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(prompter_.texts().last(), QStringLiteral("Nėra duomenų"));
    // Holds because the folder is new for this test: any file in it would have been written by
    // this window.
    EXPECT_TRUE(QDir(out_.path()).entryList(QDir::Files).isEmpty());
    EXPECT_FALSE(find<tax::TfForma0471>());
}

TEST_F(Form0471Window, OpenBesideTheReceivedRegisterEachWritesItsOwnHeader) {
    // Supplier 9 appears only in the register table pirknyg1.db and has no purchase in pirkim1.db,
    // so the rows of form 0471 stay as in the other tests.
    insert("Pirktiek.db", {{"Tpkodas", 9}, {"TPav", "Registro tiekėjas"}, {"PVMMokKodas", "LT999"}});
    insert("pirknyg1.db", {{"FaktNr", 1}, {"TFaktNr", "R-1"}, {"FaktD", "2024.03.02"}, {"TpKodas", 9}, {"Suma", 121},
                           {"PVMSu", 21}, {"MTerm", "30"}, {"TPoz", "T"}});
    tax::TfForma0471 *form = openForm();
    auto *reg = open<tax::VatRegisterWindow>("TfForma0671");
    ASSERT_TRUE(form && reg);
    typeInto(reg->edit("EditLaikotarpis"), QStringLiteral("2024.03.01-2024.03.31"));
    typeInto(reg->edit("EditFailas"), out_.path());
    QTest::mouseClick(reg->selectButton(), Qt::LeftButton);
    QApplication::processEvents();
    // Opening the register made it the active window, so the form has to be activated again before
    // its button is pressed.
    activate(form);
    prompter_.answers = {core::Answer::No};
    QTest::mouseClick(form->button("Button2"), Qt::LeftButton);
    QApplication::processEvents();
    activate(reg);
    prompter_.answers = {core::Answer::No};
    QTest::mouseClick(reg->formButton(), Qt::LeftButton);
    QApplication::processEvents();
    const QByteArray fr0471 = read(QStringLiteral("FR0471.ffdata")), fr0671 = read(QStringLiteral("FR0671.ffdata"));
    EXPECT_TRUE(fr0471.contains("<Field Name=\"B_MM_ID\">300123456</Field>"));
    EXPECT_TRUE(fr0471.contains("<Field Name=\"B_MM_Adresas\">VILNIAUS G. 1</Field>"));
    // "LT100001234567" is written without the country letters.
    EXPECT_TRUE(fr0671.contains("<Field Name=\"B_MM_PVM\">100001234567</Field>"));
    EXPECT_TRUE(fr0671.contains("<Field Name=\"E9-1\">R-1</Field>"));
    // The 0471 header, written just before, does contain the address; finding it here would mean
    // that the two windows share header data.
    EXPECT_FALSE(fr0671.contains("VILNIAUS"));
}

TEST_F(Form0471Window, SearchAndFilterButtonsOverTheGrid) {
    tax::TfForma0471 *w = openForm();
    ASSERT_TRUE(w);
    QTableWidget *g = w->grid();
    ASSERT_EQ(g->rowCount(), 3);
    // Starts on row 0 so that finding row 1 is a visible move.
    g->setCurrentCell(0, 0);
    core::TFindButton *findButton = w->gridSearch()->findButton();
    QTest::mouseClick(findButton, Qt::LeftButton);
    core::TfFindForm *find = findButton->FindForm();
    ASSERT_TRUE(find);
    core::TFindRow *key = find->findBox()->rows().value(0);
    // The typed letters pick the entry by the list's own keyboard search; the next line makes sure
    // the right field was reached before a value is typed.
    QTest::keyClicks(key->fieldList(), "Kl");
    EXPECT_EQ(key->fieldList()->currentText(), QStringLiteral("Klientas"));
    QTest::keyClicks(key->valueEdit(), "333");
    QTest::mouseClick(find->findChild<QPushButton *>("SBLocate"), Qt::LeftButton);
    EXPECT_EQ(g->currentRow(), 1);
    // A second window of the kind keeps its rows apart.
    tax::TfForma0471 *other = openForm();
    ASSERT_TRUE(other && other != w);
    EXPECT_TRUE(other->gridSearch()->filterButton()->isEnabled());
    // openForm left the second window active.
    activate(w);

    core::TFilterButton *filterButton = w->gridSearch()->filterButton();
    QTest::mouseClick(filterButton, Qt::LeftButton);
    core::TfFilterForm *filter = filterButton->FilterForm();
    ASSERT_TRUE(filter);
    core::TFilterRow *row = filter->filterBox()->rows().value(0);
    QTest::keyClicks(row->fieldList(), "Paj");
    EXPECT_EQ(row->fieldList()->currentText(), QStringLiteral("Pajamų kodas"));
    QTest::keyClicks(row->valueEdit(), "02");
    QTest::mouseClick(filter->findChild<QPushButton *>("SBFilter"), Qt::LeftButton);
    // The filter hides rows and does not remove them, so row numbers keep their meaning: only row
    // 2 has the code "02".
    EXPECT_TRUE(g->isRowHidden(0) && g->isRowHidden(1) && !g->isRowHidden(2));
    // The current row was 1, now hidden, so it has moved to the row that is still shown.
    EXPECT_EQ(g->currentRow(), 2);
    // The second window lists the same three rows, so a filter leaking across would show here.
    for (int r = 0; r < 3; ++r) EXPECT_FALSE(other->grid()->isRowHidden(r));
    // The form still takes every ticked row, shown or not.
    QTest::mouseClick(w->findChild<QPushButton *>("SpeedButton9"), Qt::LeftButton);
    // Counting only the visible row would give 1000.00.
    EXPECT_EQ(w->totalText().trimmed(), QStringLiteral("2087.20"));
    prompter_.answers = {core::Answer::No};
    QTest::mouseClick(w->button("Button2"), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(read(QStringLiteral("FR0471.ffdata")).contains("<Field Name=\"E15-1\">587.20</Field>"));
}

}  // namespace
