// The grouped write-off report window as a person uses it: opened through
// the registry, the period typed, the sort order and the grouping chosen in
// the panel's lists by keys and buttons, the act made for the printed forms
// (type 82's rows) and for the workbook (cell by cell); the preview of the
// detailed form and of the act, which leaves the act table alone; the list
// files remembered only when asked.
#include "stock/reports/report_fixture.h"

#include "core/ui/form_registry.h"
#include "core/ui/sort_group_panel.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/excel/workbook.h"
#include "printforms/banded_report.h"
#include "printforms/registry.h"
#include "stock/reports/grouped_write_off_printouts.h"
#include "stock/ui/reports/grouped_write_off_window.h"
#include "stock/ui/stock_module.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QPointer>
#include <QRadioButton>
#include <QToolButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

// Drives one write-off report window with real key presses and clicks and reads the results
// through hooks put in place of its outputs. The form has to be registered before open() can ask
// for it by name, and area_ has to be the active window before focus checks mean anything. open()
// sends previews into the shared list previews, while the first test swaps the act's two outputs
// for counters. That test follows a single act from its table to the printed rows and then to the
// sheet; the second closes and reopens the window to see what stays in the data folder.
class GroupedWriteOffWindow : public reporttest::ReportCompany {
protected:
    void SetUp() override {
        ReportCompany::SetUp();
        core::companySettings().company.IMPAV = QStringLiteral("UAB Bandymas");
        core::companySettings().company.Imkod = QStringLiteral("123");
        core::companySettings().company.Pr_Kiek = 3;
        core::companySettings().companyTitle = QStringLiteral("UAB Bandymas - 123");
        printforms::ClearRegistrations();
        stock::StockModule module;
        module.registerWindows(core::FormRegistry::instance());
        turnoverExample();
        // Document 1 goes to account 6209 and document 2 to 6210, so grouping by account has two
        // groups. The two-string arg() fills %1 and %2 in one pass, which leaves %3 for the
        // number.
        for (const auto &[nr, account] : {std::pair{1, "6209"}, std::pair{2, "6210"}})
            db::Query(dataFolder()).exec(
                QStringLiteral("UPDATE %1 SET Bsask = '%2' WHERE Nr = %3")
                    .arg(db::Folder::sqlName(dataFolder(), QString::fromLatin1(ddf::atsnur2::table_)),
                         QLatin1String(account))
                    .arg(nr));
        put(ddf::SASK::table_, {{"BSASK", "6209"}, {"SAPAV", "Nurašymų sąnaudos"}});
        area_.resize(1000, 760);
        area_.show();
        QApplication::setActiveWindow(&area_);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&area_));
    }
    // Windows go before the base class tears down the company they work on. area_ is skipped
    // because it is a member: the fixture's own destructor ends it, and a delete here would
    // destroy it twice.
    void TearDown() override {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w != &area_)
                delete w;
        ReportCompany::TearDown();
    }
    // Gives null when the registry yields nothing or a form of another type, so callers assert on
    // the result first. The hook captures the fixture and stores each report as dumped text, which
    // the tests then search.
    stock::TfrmAtsNurasVart *open() {
        QPointer<QWidget> w = core::FormRegistry::instance().open(QStringLiteral("TfrmAtsNurasVart"), &area_);
        auto *q = qobject_cast<stock::TfrmAtsNurasVart *>(w.data());
        if (q)
            q->preview = [this](const printforms::BandedReport &r) { previews << printforms::DescribeReport(r).dump(); };
        return q;
    }
    // Moves to the caption in the list by the arrow keys and presses the button.
    static void choose(QListWidget *list, const QString &caption, QToolButton *button) {
        list->setFocus();
        // The search only goes down, so it starts from the top whatever row was current. With a
        // caption that isn't there, the loop ends after count() presses and the assert below
        // reports it.
        list->setCurrentRow(0);
        for (int i = 0; i < list->count() && list->currentItem()->text() != caption; ++i)
            QTest::keyClick(list, Qt::Key_Down);
        ASSERT_EQ(list->currentItem()->text(), caption);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    static QStringList items(QListWidget *list) {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }
    // A member rather than a local, so the area outlives the windows that TearDown deletes.
    QMdiArea area_;
    // One entry per preview, oldest first; an unchanged size shows that a run previewed nothing.
    QStringList previews;
};

TEST_F(GroupedWriteOffWindow, TheActByKeysForTheFormsAndTheWorkbook) {
    stock::TfrmAtsNurasVart *q = open();
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->windowTitle(), QStringLiteral("Atsargų nurašymai"));
    EXPECT_TRUE(q->rbd->isChecked());
    EXPECT_FALSE(q->GroupBoxAktas->isVisibleTo(q));
    q->Edit1->setFocus();
    // Selecting everything first makes the typed period replace the text already in the edit
    // instead of joining it.
    q->Edit1->selectAll();
    QTest::keyClicks(q->Edit1, QStringLiteral("2024.03.01-2024.03.31"));
    QTest::keyClick(q->Edit1, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), q->Edit2);

    core::SortGroupPanelBox *p = q->panel;
    // The order of the presses is the sort order: account first, then goods.
    choose(p->lbSF, QStringLiteral("Sąskaita"), p->sbSOI);
    choose(p->lbSF, QStringLiteral("Prekė"), p->sbSOI);
    EXPECT_EQ(items(p->lbSO), (QStringList{"Sąskaita", "Prekė"}));
    choose(p->lbGF, QStringLiteral("Sąskaita"), p->sbGOI);
    EXPECT_EQ(items(p->lbGO), QStringList{"Sąskaita"});
    EXPECT_FALSE(p->gbS->isEnabled());  // the sort order is locked while grouped

    // A click in the default centre of a wide button can miss its indicator and caption, and Qt
    // then ignores it. Six pixels from the left edge lands on the indicator.
    QTest::mouseClick(q->rbA, Qt::LeftButton, {}, QPoint(6, q->rbA->height() / 2));
    ASSERT_TRUE(q->rbA->isChecked());
    EXPECT_TRUE(q->GroupBoxAktas->isVisibleTo(q));
    EXPECT_TRUE(q->RadioButton1->isChecked());
    for (QCheckBox *c : {q->CheckBox1, q->CheckBox2})
        QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(6, c->height() / 2));
    int documents = 0;
    // Counts the runs for the printed forms in place of making a document. recordOk() calls it
    // before returning, so the count can be read straight after.
    q->actDocument = [&documents] { ++documents; };
    q->recordOk();
    EXPECT_EQ(documents, 1);
    // The act went to the forms' hook alone; nothing reached the preview.
    EXPECT_TRUE(previews.isEmpty());
    const stock::WriteOffActTable &act = q->actTable();
    ASSERT_TRUE(act.exists());
    EXPECT_EQ(act.periodText, QStringLiteral("2024.03.01-2024.03.31"));
    ASSERT_EQ(act.rows().size(), 11u);

    // Type 82: the goods lines numbered 1 and 2, headings with their text only.
    stock::TAtsNurVartContainer c;
    c.Kopijuoti(&act);
    EXPECT_EQ(c.slot(101), QStringLiteral("2024.03.01-2024.03.31"));
    ASSERT_EQ(c.rows().count(), 11);
    // Joins slots 121 to 127 with bars. Empty slots stay as empty parts, so a heading with only
    // its name in slot 123 reads as two bars, the text and four bars.
    const auto row = [&c](int i) {
        QStringList out;
        for (int slot = 121; slot <= 127; ++slot)
            out << c.rows().at(i).GetValue(slot);
        return out.join(u'|');
    };
    EXPECT_EQ(row(0), QStringLiteral("||6209    Nurašymų sąnaudos||||"));
    // 2.000 at 3.00 makes 6.00 here and 4.000 at 1.50 makes 6.00 in row 7, hence 6.000 and 12.00
    // in the closing total of row 10.
    EXPECT_EQ(row(2), QStringLiteral("1|10|Varžtai|vnt|2.000|3.00|6.00"));
    EXPECT_EQ(row(3), QStringLiteral("|Iš viso :|10   Varžtai  vnt||2.000||6.00"));
    EXPECT_EQ(row(7), QStringLiteral("2|11|Veržlės|vnt|4.000|1.50|6.00"));
    EXPECT_EQ(row(10), QStringLiteral("|Iš viso :|||6.000||12.00"));
    // GetValue() asks by slot number and can't show the stored order, so the position within
    // pairs() is checked directly.
    EXPECT_EQ(c.rows().at(0).pairs().at(1).first, 123);  // the name first

    // The workbook: numbers only on goods lines, "Iš viso :" in column B of totals.
    excel::Workbook book;
    excel::Sheet &s = book.addSheet(QStringLiteral("AA"));
    // The 3 and the 2 are decimals: they come back as #0.000 on the quantity and #0.00 on the
    // price. Titles and column heads take sheet rows 1 to 4, so act row i lands in sheet row i +
    // 5: row 2 in 7, row 10 in 15.
    stock::writeWriteOffActSheet(s, act, QStringLiteral("UAB Bandymas - 123"), 3, 2);
    EXPECT_EQ(s.cell(1, 1).text, QStringLiteral("UAB Bandymas - 123"));
    EXPECT_EQ(s.cell(2, 3).text, QStringLiteral("Medžiagų nurašymo aktas"));
    EXPECT_EQ(s.cell(3, 3).text, QStringLiteral("2024.03.01-2024.03.31"));
    EXPECT_EQ(s.cell(4, 1).text, QStringLiteral("Eil. Nr."));
    EXPECT_EQ(s.cell(4, 7).text, QStringLiteral("Suma"));
    EXPECT_EQ(s.cell(5, 3).text, QStringLiteral("6209    Nurašymų sąnaudos"));
    EXPECT_TRUE(s.format(5, 3).bold);
    EXPECT_TRUE(s.cell(5, 1).text.isEmpty());
    EXPECT_EQ(s.cell(7, 1).number, 1.0);
    // The goods code is compared as a number, not as text; totals use the same column for their
    // caption.
    EXPECT_EQ(s.cell(7, 2).number, 10.0);
    EXPECT_EQ(s.cell(7, 4).text, QStringLiteral("vnt"));
    EXPECT_EQ(s.cell(7, 5).number, 2.0);
    EXPECT_EQ(s.format(7, 5).numberFormat, QStringLiteral("#0.000"));
    EXPECT_EQ(s.cell(7, 6).number, 3.0);
    EXPECT_EQ(s.format(7, 6).numberFormat, QStringLiteral("#0.00"));
    EXPECT_FALSE(s.format(7, 3).bold);
    EXPECT_EQ(s.cell(8, 2).text, QStringLiteral("Iš viso :"));
    EXPECT_TRUE(s.cell(8, 1).text.isEmpty());
    EXPECT_EQ(s.cell(12, 1).number, 2.0);
    EXPECT_EQ(s.cell(15, 2).text, QStringLiteral("Iš viso :"));
    EXPECT_EQ(s.cell(15, 5).number, 6.0);
    EXPECT_EQ(s.cell(15, 7).number, 12.0);

    // "Excel" runs the workbook instead.
    int workbooks = 0;
    q->actWorkbook = [&workbooks] { ++workbooks; };
    QTest::mouseClick(q->RadioButton2, Qt::LeftButton, {}, QPoint(6, q->RadioButton2->height() / 2));
    q->recordOk();
    EXPECT_EQ(workbooks, 1);
    // Still 1 from the first run, so choosing the workbook replaced the forms and didn't add to
    // them.
    EXPECT_EQ(documents, 1);
}

// Reuses one window for three reports, then opens it twice more. Each open() sets a fresh q, and
// the closed window's pointer isn't used again.
TEST_F(GroupedWriteOffWindow, PreviewsAndTheRememberedLists) {
    stock::TfrmAtsNurasVart *q = open();
    ASSERT_NE(q, nullptr);
    q->Edit1->setText(QStringLiteral("2024.03.01-2024.03.31"));
    // "Detali" without a sort order: goods and price.
    EXPECT_TRUE(q->ProduceReport());
    ASSERT_EQ(previews.size(), 1);
    EXPECT_TRUE(previews[0].contains(QStringLiteral("Atsargų nurašymas (detali).")));
    // The quotes inside the pattern belong to the dump, so this matches a whole text and not part
    // of a longer one.
    EXPECT_TRUE(previews[0].contains(QStringLiteral("\"Iš viso pagal :\"")));
    // "Trumpa" without a sort order produces nothing and says nothing.
    q->rbt->setChecked(true);
    EXPECT_FALSE(q->ProduceReport());
    EXPECT_EQ(previews.size(), 1);
    // The act to "Ataskaita": previewed; the act table is not made.
    core::SortGroupPanelBox *p = q->panel;
    choose(p->lbSF, QStringLiteral("Padalinys"), p->sbSOI);
    q->rbA->setChecked(true);
    q->RadioButton3->setChecked(true);
    EXPECT_TRUE(q->ProduceReport());
    ASSERT_EQ(previews.size(), 2);
    EXPECT_TRUE(previews[1].contains(QStringLiteral("\"Atsargų nurašymas\"")));
    // The act run for the forms in the other test does make this table; the preview gets its rows
    // without it.
    EXPECT_FALSE(q->actTable().exists());

    // Closing without "Įsiminti parametrus" writes no list file.
    const QDir data(dataFolder());
    q->CheckBoxIsiminti->setChecked(false);
    core::closeWithFrame(q);
    // Lets events queued by the closing run before the folder is looked at and the window opened
    // again.
    QCoreApplication::processEvents();
    EXPECT_FALSE(QFile::exists(data.filePath(QStringLiteral("ATsarSt1.txt"))));
    q = open();
    ASSERT_NE(q, nullptr);
    // "Padalinys", chosen before the closing, is gone because the box was unticked.
    EXPECT_TRUE(items(q->panel->lbSO).isEmpty());
    choose(q->panel->lbSF, QStringLiteral("Data"), q->panel->sbSOI);
    q->CheckBoxIsiminti->setChecked(true);
    core::closeWithFrame(q);
    QCoreApplication::processEvents();
    ASSERT_TRUE(QFile::exists(data.filePath(QStringLiteral("ATsarSt1.txt"))));
    // Read back; without the available-fields file the rest of the captions.
    QFile::remove(data.filePath(QStringLiteral("ATsarSt4.txt")));
    q = open();
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(items(q->panel->lbSO), QStringList{"Data"});
    // The form knows eight captions; "Data" is already in the sort order, so the other seven are
    // offered, in the form's own order.
    EXPECT_EQ(items(q->panel->lbSF),
              (QStringList{"Prekė", "Padalinys", "Projektas", "Objektas", "Sąskaita", "Priežastis", "Dok.Nr"}));
    // No grouping was chosen before the closing, so the sort order comes back unlocked.
    EXPECT_TRUE(q->panel->gbS->isEnabled());
}

}  // namespace
