/*
 * Walks through the indicator windows as a user does: a definition is picked from the list, a
 * period is typed, "Gerai" computes, and the report window shows the result and hands it to Excel.
 * The definition decides which report opens: one with "a" in Dokumentas goes to the fixed-asset
 * indicators, the other to those computed from ledger entries. Started programs are caught by a
 * recording launcher, so the workbooks can be read back from the recorded paths. Each window has
 * to be activated before it is typed into or clicked, and the launcher must be in place before an
 * Excel button is pressed.
 */
#include "tax_window_fixture.h"

#include "core/clock.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/excel/workbook.h"
#include "platform/excel/workbook_reader.h"
#include "platform/process/launcher.h"
#include "tax/definitions/definition_lines.h"
#include "tax/definitions/definition_store.h"
#include "tax/ui/indicator_windows.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace {

// Holds two definitions and two accounts with one entry each; the tests rely on the definitions
// standing in rows 0 and 1 of the list.
class IndicatorWindows : public taxtest::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        // The fixed day shows up in the workbook names: 2025-02-03 gives "250203".
        core::setClock(QDateTime(QDate(2025, 2, 3), QTime(9, 0)));
        tax::DefinitionStore store(tax::DefinitionFamily::Indicators);
        // The list table must exist before definitions are inserted into it.
        store.ensureListTable();
        // The template setting is a path and a sheet name joined by "!", and the corner cell says
        // where the amounts start.
        insert("Fin_rod.db", {{"Bylos_kodas", "1"}, {"Pavadinimas", "Likvidumo rodikliai"},
                              {"Excel_Kelias", tpl_.filePath(QStringLiteral("Forma.xlsx")) + QStringLiteral("!Forma")},
                              {"Excel_Kampas", "B3"}});
        insert("Fin_rod.db", {{"Bylos_kodas", "2"}, {"Pavadinimas", "Turtas"}, {"Dokumentas", "a"}});
        // Lines of a definition live in a table of their own, which has to exist before line()
        // saves into it.
        store.ensureLineTable(u'1');
        line(1, "1", "2410", "Pirkėjų skolos");
        line(2, "1", "4430", "Skolos tiekėjams");
        line(3, "2", "1/2", "Santykis", "R");
        // One account has only a debit and the other only a credit, so the sign of the result is
        // tested as well.
        for (const auto &[account, debit, credit] : {std::tuple{"2410", 12345.67, 0.0}, std::tuple{"4430", 0.0, 5000.0}}) {
            insert("sask.db", {{"BSASK", account}, {"SAPAV", QStringLiteral("Sąskaita ") + account}});
            insert("dklik.db", {{"Bsask", account}, {"Pldata", "2024.01.01"}, {"Pkodas", 0}, {"Dsuma", debit},
                                {"Ksuma", credit}});
        }
        // Builds the template on disk with a text in A1, outside the area the report fills, by
        // which a copy can later be recognised.
        excel::Workbook wb;
        wb.addSheet(QStringLiteral("Forma")).setText(1, 1, QStringLiteral("Rodikliai"));
        wb.save(tpl_.filePath(QStringLiteral("Forma.xlsx")));
    }
    void TearDown() override {
        core::setClock(QDateTime());
        WindowFixture::TearDown();
    }
    // Saves one line of definition 1. The text goes through UTF-8 for its Lithuanian letters;
    // type, formula and style are read as Latin-1 and should stay plain ASCII.
    void line(int n, const char *type, const char *formula, const char *text, const char *style = "") {
        tax::DefinitionLine l;
        l.Numeris = n;
        l.Tipas = QString::fromLatin1(type);
        l.Saskaita = QString::fromLatin1(formula);
        l.Tekstas = QString::fromUtf8(text);
        l.SpPoz = QString::fromLatin1(style);
        tax::DefinitionLines(tax::DefinitionFamily::Indicators, u'1').save(l, std::nullopt);
    }
    // The code selects which family of definitions the list shows; with "@@13" these are the
    // indicators.
    tax::TfAtVartSar *openChoice(const char *mode) {
        core::OpenRequest r(QStringLiteral("TfAtVartSar"));
        r.DefinitionListCode = QString::fromLatin1(mode);
        return open<tax::TfAtVartSar>(r);
    }
    // Picks a definition by keyboard: the grid needs the focus for Return to reach it, and the
    // pending events are run so that the next window exists when the caller looks for it.
    void chooseRow(tax::TfAtVartSar *list, int row) {
        list->grid()->setFocus();
        list->grid()->setCurrentCell(row, 0);
        QTest::keyClick(list->grid(), Qt::Key_Return);
        QApplication::processEvents();
    }
    // Reads a column with the padding trimmed. A cell without an item reads as empty text, the
    // same as a blank one.
    QStringList column(QTableWidget *g, int c) {
        QStringList out;
        for (int r = 0; r < g->rowCount(); ++r) out << (g->item(r, c) ? g->item(r, c)->text().trimmed() : QString());
        return out;
    }
    QTemporaryDir tpl_;
};

TEST_F(IndicatorWindows, ChoicePeriodAndComputedIndicatorsWithTheirTemplate) {
    // Declared before the object that installs it, so it is destroyed after it.
    process::RecordingLauncher launcher;
    process::ScopedLauncher scoped(&launcher);
    tax::TfAtVartSar *list = openChoice("@@13");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->windowTitle(), QStringLiteral("Finansiniai rodikliai"));
    EXPECT_EQ(list->grid()->rowCount(), 2);
    chooseRow(list, 0);
    auto *form = find<tax::TAp2Forma>();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Likvidumo rodikliai"));
    activate(form);
    typeInto(form->edit(1), QStringLiteral("2024.01.01-2024.12.31"));
    press(core::ActionGerai);
    auto *report = find<tax::TAFinrod>();
    ASSERT_TRUE(report);
    activate(report);
    EXPECT_EQ(report->windowTitle(), QStringLiteral("Likvidumo rodikliai"));
    EXPECT_EQ(report->label(2)->text(), QStringLiteral("Ataskaitinis laikotarpis :  2024.01.01-2024.12.31"));
    // The earlier period ends on the day before the typed one starts: 2024.01.01 gives 2023.12.31.
    EXPECT_EQ(report->label(3)->text(), QStringLiteral("Praėjęs laikotarpis:         1950.01.01-2023.12.31"));
    QTableWidget *g = report->grid();
    ASSERT_EQ(g->columnCount(), 3);  // no switch: Kodas, Pavadinimas and Suma
    // Line 1: its account and total; line 2 the same; line 3 the quotient, bold.
    EXPECT_EQ(column(g, 1), QStringList({"Pirkėjų skolos", "Sąskaita 2410", "Iš viso : Pirkėjų skolos",
                                         "Skolos tiekėjams", "Sąskaita 4430", "Iš viso : Skolos tiekėjams", "Santykis"}));
    // Amounts are debit less credit, so 4430 gives 0 - 5000.00 = -5000.00, and the quotient is
    // 12345.67 / -5000.00 = -2.469, shown as -2.47.
    EXPECT_EQ(column(g, 2), QStringList({"", "12345.67", "12345.67", "", "-5000.00", "-5000.00", "-2.47"}));
    EXPECT_TRUE(g->item(6, 2)->font().bold());

    // The template: a copy in the work folder with the amounts from B3.
    QTest::mouseClick(report->templateButton(1), Qt::LeftButton);
    ASSERT_EQ(launcher.calls.size(), 1u);
    const QString copy = launcher.calls[0].path;
    // The copy is named after the template with the day added, so the template itself keeps its
    // own name and content.
    EXPECT_TRUE(copy.endsWith(QStringLiteral("/Forma250203.xlsx"))) << copy.toStdString();
    const excel::SheetCells cells = excel::ReadActiveSheet(copy);
    // The text from A1 is still there, so the template was copied and not replaced by a new
    // workbook.
    EXPECT_EQ(cells.text(1, 1), QStringLiteral("Rodikliai"));
    // Grid row 0 goes to B3, so row 1 is found in sheet row 4 and row 6 in sheet row 9.
    EXPECT_EQ(cells.text(4, 2), QStringLiteral("12345.67"));
    EXPECT_EQ(cells.text(9, 2), QStringLiteral("-2.47"));

    // The plain workbook: titles in row 4, the rows from row 6.
    QTest::mouseClick(report->excelButton(), Qt::LeftButton);
    ASSERT_EQ(launcher.calls.size(), 2u);
    EXPECT_TRUE(launcher.calls[1].path.endsWith(QStringLiteral("/FIN250203.xlsx"))) << launcher.calls[1].path.toStdString();
    const excel::SheetCells fin = excel::ReadActiveSheet(launcher.calls[1].path);
    EXPECT_EQ(fin.text(2, 2), QStringLiteral("Likvidumo rodikliai"));
    // The sheet keeps the heading's leading spaces, whereas column() would have trimmed them.
    EXPECT_EQ(fin.text(4, 3), QStringLiteral("       Suma"));
    EXPECT_EQ(fin.text(7, 2), QStringLiteral("Sąskaita 2410"));
    // Grid row 1 plus 6 is sheet row 7; the quotient in grid row 6 is in sheet row 12.
    EXPECT_EQ(fin.text(7, 3), QStringLiteral("12345.67"));
    EXPECT_EQ(fin.text(12, 3), QStringLiteral("-2.47"));

    // Thousands once.
    QTest::mouseClick(report->thousandsBox(), Qt::LeftButton, {}, QPoint(6, report->thousandsBox()->height() / 2));
    // 12345.67 / 1000 = 12.35, cut down to one decimal as 12.3 from the unrounded 12.34567.
    EXPECT_EQ(column(g, 2).mid(1, 2), QStringList({"12.3", "12.3"}));
    // The box is locked after use, so the amounts cannot be divided a second time.
    EXPECT_FALSE(report->thousandsBox()->isEnabled());
}

// A definition of print form "a": the period typed, "Gerai", the indicators
// of the fixed-asset cards; the workbook, a template setting without its
// sheet refused, thousands once.
TEST_F(IndicatorWindows, FixedAssetIndicatorsAreComputedFromTheCards) {
    process::RecordingLauncher launcher;
    process::ScopedLauncher scoped(&launcher);
    // SetUp makes a line table for definition 1 only.
    tax::DefinitionStore(tax::DefinitionFamily::Indicators).ensureLineTable(u'2');
    // Does for definition 2 what line() does for definition 1, without a style.
    const auto assetLine = [](int n, const char *type, const char *formula, const char *text) {
        tax::DefinitionLine l;
        l.Numeris = n;
        l.Tipas = QString::fromLatin1(type);
        l.Saskaita = QString::fromLatin1(formula);
        l.Tekstas = QString::fromUtf8(text);
        tax::DefinitionLines(tax::DefinitionFamily::Indicators, u'2').save(l, std::nullopt);
    };
    // The two numbers are acquisition reasons, matched with PirkPriez of the cards; each gives a
    // row of its own under the heading.
    assetLine(1, "1", "1;2", "Įsigyta");
    assetLine(2, "2", "1%50", "Pusė");
    // 1000 with a change of 200, tangible, reason 1; 500 intangible, reason 2;
    // one bought before the period.
    insert("AMORT.DB", {{"InvNr", "T1"}, {"TurtoGrupe", 1}, {"PirkPriez", 1}, {"PradVerte", 1000.0},
                        {"PirkData", "2024.03.01"}, {"Stovis", 1}});
    insert("ITverte.DB", {{"InvNr", "T1"}, {"EilNr", 1}, {"Data", "2024.04.01"}, {"Suma", 200.0}});
    insert("AMORT.DB", {{"InvNr", "I1"}, {"TurtoGrupe", 2}, {"PirkPriez", 2}, {"PradVerte", 500.0},
                        {"PirkData", "2024.05.01"}, {"Stovis", 1}});
    // Bought one day before the period starts. Were it counted, the tangible total would be
    // 1270.00.
    insert("AMORT.DB", {{"InvNr", "T0"}, {"TurtoGrupe", 1}, {"PirkPriez", 1}, {"PradVerte", 70.0},
                        {"PirkData", "2023.12.31"}, {"Stovis", 1}});

    tax::TfAtVartSar *list = openChoice("@@13");
    ASSERT_TRUE(list);
    // Row 1 is the definition with "a" in Dokumentas, so the fixed-asset report is expected and
    // not TAFinrod.
    chooseRow(list, 1);
    auto *form = find<tax::TAp2Forma>();
    ASSERT_TRUE(form);
    activate(form);
    typeInto(form->edit(1), QStringLiteral("2024.01.01-2024.12.31"));
    press(core::ActionGerai);
    auto *report = find<tax::TfrmItFinRod>();
    ASSERT_TRUE(report);
    activate(report);
    // No message may have come up so far; the check further down compares the full list of
    // messages and relies on this.
    EXPECT_TRUE(prompter_.texts().isEmpty()) << prompter_.texts().join(u'\n').toStdString();
    EXPECT_EQ(report->windowTitle(), QStringLiteral("Turtas"));
    EXPECT_EQ(report->label(2)->text(), QStringLiteral("Ataskaitinis laikotarpis :  2024.01.01-2024.12.31"));
    QTableWidget *g = report->grid();
    ASSERT_EQ(g->columnCount(), 5);
    EXPECT_EQ(g->horizontalHeaderItem(3)->text(), QStringLiteral("Mat.turtas"));
    EXPECT_EQ(column(g, 2), QStringList({"Įsigyta", "", "", "Iš viso : Įsigyta", "Pusė"}));
    // 1000.00 + 200.00 = 1200.00 for the tangible card, and half of it, 600.00, in the last row.
    EXPECT_EQ(column(g, 3), QStringList({"", "1200.00", "", "1200.00", "600.00"}));
    // The intangible card stands in the row of its own reason, leaving the other cell of that row
    // empty.
    EXPECT_EQ(column(g, 4), QStringList({"", "", "500.00", "500.00", "250.00"}));

    // The workbook: titles in row 4, the rows from row 6, amounts as numbers.
    QTest::mouseClick(report->sbXLS, Qt::LeftButton);
    ASSERT_EQ(launcher.calls.size(), 1u);
    EXPECT_TRUE(launcher.calls[0].path.endsWith(QStringLiteral("/FIN250203.xlsx"))) << launcher.calls[0].path.toStdString();
    const excel::SheetCells fin = excel::ReadActiveSheet(launcher.calls[0].path);
    EXPECT_EQ(fin.text(2, 2), QStringLiteral("Turtas"));
    EXPECT_EQ(fin.text(3, 1), QStringLiteral("Ataskaitinis laikotarpis :  2024.01.01-2024.12.31"));
    EXPECT_EQ(fin.text(3, 3), QStringLiteral("2024.01.01-2024.12.31"));
    EXPECT_EQ(fin.text(4, 5), QStringLiteral("Nemat.turtas"));
    EXPECT_EQ(fin.text(6, 3), QStringLiteral("Įsigyta"));
    // Grid column 3 is sheet column 4. A number stored as such reads back as "1200", without the
    // two decimals of the grid.
    EXPECT_EQ(fin.text(7, 4), QStringLiteral("1200"));
    // A missing amount stays an empty cell and is not written as zero.
    EXPECT_EQ(fin.text(8, 4), QString());
    EXPECT_EQ(fin.text(8, 5), QStringLiteral("500"));
    EXPECT_EQ(fin.text(10, 5), QStringLiteral("250"));

    // This definition has no template: refused, nothing opened.
    QTest::mouseClick(report->SpeedButton1, Qt::LeftButton);
    EXPECT_EQ(prompter_.texts(), QStringList{"Neteisingai nurodėte Excel šablono parametrus."});
    // Still the one call made for the plain workbook.
    EXPECT_EQ(launcher.calls.size(), 1u);

    // Thousands once.
    QTest::mouseClick(report->CheckBox1, Qt::LeftButton, {}, QPoint(6, report->CheckBox1->height() / 2));
    // 1200.00 becomes 1.2 and 600.00 becomes 0.6, while empty cells stay empty.
    EXPECT_EQ(column(g, 3), QStringList({"", "1.2", "", "1.2", "0.6"}));
    EXPECT_FALSE(report->CheckBox1->isEnabled());
}

TEST_F(IndicatorWindows, ATemplateTextWithoutTheSheetIsRefused) {
    db::Query q(dataFolder());
    // Leaves a path with no "!" and sheet name after it. The statement has no condition, so both
    // definitions are changed, and it runs before the list is opened.
    q.exec(QStringLiteral("UPDATE %1 SET Excel_Kelias = 'C:/a.xlsx'").arg(db::Folder::sqlName(dataFolder(), QStringLiteral("Fin_rod.db"))));
    process::RecordingLauncher launcher;
    process::ScopedLauncher scoped(&launcher);
    tax::TfAtVartSar *list = openChoice("@@13");
    chooseRow(list, 0);
    auto *form = find<tax::TAp2Forma>();
    activate(form);
    typeInto(form->edit(1), QStringLiteral("2024.01.01-2024.12.31"));
    press(core::ActionGerai);
    auto *report = find<tax::TAFinrod>();
    ASSERT_TRUE(report);
    activate(report);
    QTest::mouseClick(report->templateButton(2), Qt::LeftButton);
    EXPECT_EQ(prompter_.texts().last(), QStringLiteral("Neteisingai nurodėte Excel šablono parametrus."));
    // The refusal comes before anything is started.
    EXPECT_TRUE(launcher.calls.empty());
}

}  // namespace

namespace {

TEST_F(IndicatorWindows, ThePeriodFormRemembersItsParametersWhenAsked) {
    tax::TfAtVartSar *list = openChoice("@@13");
    ASSERT_TRUE(list);
    chooseRow(list, 0);
    auto *form = find<tax::TAp2Forma>();
    ASSERT_TRUE(form);
    activate(form);
    typeInto(form->edit(1), QStringLiteral("2024.01.01-2024.06.30"));
    typeInto(form->edit(2), QStringLiteral("3-7"));
    QTest::mouseClick(form->rememberBox(), Qt::LeftButton, {}, QPoint(6, form->rememberBox()->height() / 2));
    ASSERT_TRUE(form->rememberBox()->isChecked());
    // Closed without pressing "Gerai": the values must be kept even when nothing was computed.
    form->close();
    QApplication::processEvents();
    // The list needs to be active again for the Return key in chooseRow to reach its grid.
    activate(list);
    chooseRow(list, 0);
    // The old pointer belonged to the closed window, so the new one is looked up.
    form = find<tax::TAp2Forma>();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->edit(1)->text(), QStringLiteral("2024.01.01-2024.06.30"));
    EXPECT_EQ(form->edit(2)->text(), QStringLiteral("3-7"));
    // "Išvalyti" empties the edits.
    QTest::mouseClick(form->findChild<QPushButton *>(QStringLiteral("SpeedButton1")), Qt::LeftButton);
    EXPECT_TRUE(form->edit(1)->text().isEmpty());
}

}  // namespace
