// The waybill journal windows as a person uses them: the registered query
// window driven by keys (Enter through the edits, '+' opening the driver
// list, the grouping chosen by arrows, Enter in a combo running the
// journal), the choice by the mouse, the journal window over the result, its
// count, printout, workbook and the printed form handed its own result.
#include "reports/trade/journal_fixture.h"

#include "core/company_settings.h"
#include "core/text_helpers.h"
#include "core/ui/form_registry.h"
#include "core/ui/text_list_printer.h"
#include "core/widgets/pick_list.h"
#include "platform/excel/workbook_reader.h"
#include "platform/process/launcher.h"
#include "printforms/container.h"
#include "printforms/printing.h"
#include "reports/ui/profit_windows.h"
#include "reports/ui/waybill_windows.h"
#include "support/text_list_dump.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using journaltest::JournalCompany;

// Runs the waybill query twice from one window and checks that the two journals it opens stay
// independent. Three waybills are stored, two confirmed and one not: the first run groups the
// confirmed ones by client, the second lists the unconfirmed one without grouping. The form button
// of each journal is caught by a hook that records the type and the source pointer, which shows
// whose result was handed over. The grouped journal then goes through the page and the workbook.
// The hook captures the fixture, so TearDown has to take it out again.
class WaybillWindows : public JournalCompany {
protected:
    void SetUp() override {
        JournalCompany::SetUp();
        db::Folder::emptyTable(dataFolder(), QStringLiteral("Vaztar1.db"));
        // Two decimals for weights, as the expected texts need: 2.6 has to appear as "2.60". The
        // settings object is shared, so this is set before any window is built.
        core::companySettings().company.Svoris_Decm = 2;
        core::FormRegistry::instance().clearFactories();
        trade::registerProfitWindows(core::FormRegistry::instance());
        printforms::PrintingWindows p;
        // Only notes what it is handed, so pressing a form button in the test opens no list. The
        // unnamed second number is ignored.
        p.showFormList = [this](int type, int, const printforms::PrintSource *source) {
            formTypes << type;
            sources << source;
        };
        printforms::SetPrintingWindows(p);
        client(10, "Pirkėjas");
        client(20, "Parduotuvė");
        put("Vairuotojai.db", {{"Kodas", "D1"}, {"Pavarde", "Jonaitis"}});
        // The confirmed pair makes the journal's totals: 7.53 + 2.60 = 10.13 in weight and 121.00
        // + 30.25 = 151.25 in amount. Waybill 3 is unconfirmed and must not enter them.
        waybill(1, "17", "2024.03.05", 10, "Pirkėjas", 7.53, 121.00, true);
        waybill(2, "18", "2024.03.10", 20, "Parduotuvė", 2.60, 30.25, true);
        waybill(3, "19", "2024.03.12", 10, "Pirkėjas", 1.00, 10.00, false);
    }
    void TearDown() override {
        // The journals go first, while the printing hook and the tables are still in place. The
        // loop runs over a copy of the widget list, so deleting inside it is harmless to the
        // iteration.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<trade::TfVaztarZurnal *>(w)) delete w;
        printforms::SetPrintingWindows({});
        core::FormRegistry::instance().clearFactories();
        JournalCompany::TearDown();
    }
    // Every waybill gets driver D1 and Dtipas 2, so the rows differ only in what the caller
    // passes. The client's name is stored in the row beside its code, and is decoded as UTF-8
    // because it holds Lithuanian letters.
    void waybill(int nr, const char *number, const char *date, int client, const char *name, double weight,
                 double amount, bool confirmed) {
        journaltest::FieldValues v{{"Nr", nr},           {"VaztarNr", QString::fromLatin1(number)},
                                   {"Data", QString::fromLatin1(date)}, {"TpKodas", client},
                                   {"Pavad", QString::fromUtf8(name)},  {"Svoris", weight},
                                   {"Suma", amount},     {"Vairuotojas", "D1"},
                                   {"Dtipas", 2}};
        // An unconfirmed waybill leaves Tpoz out of the row altogether instead of storing some
        // other value.
        if (confirmed) v << qMakePair(QStringLiteral("Tpoz"), QVariant(QStringLiteral("T")));
        put("Vaztar1.db", v);
    }
    // Returns the journals in the order of topLevelWidgets(), which Qt does not define, so a
    // caller with more than one must tell them apart by pointer.
    static std::vector<trade::TfVaztarZurnal *> journals() {
        std::vector<trade::TfVaztarZurnal *> out;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *r = qobject_cast<trade::TfVaztarZurnal *>(w)) out.push_back(r);
        return out;
    }
    // Joins the cells of a row with bars, so one comparison covers all columns and an empty cell
    // still shows. "||||7.53|121.00" has four empty cells before the weight.
    static QString rowText(const QAbstractItemModel *m, int row) {
        QStringList cells;
        for (int c = 0; c < m->columnCount(); ++c) cells << m->index(row, c).data().toString();
        return cells.join(u'|');
    }
    QList<int> formTypes;
    // Kept only to compare addresses. The results they point to belong to the journal windows,
    // which live until TearDown.
    QList<const printforms::PrintSource *> sources;
};

TEST_F(WaybillWindows, QueryByKeysOpensJournalsWithTheirOwnForms) {
    QWidget *created = core::FormRegistry::instance().create(
        core::OpenRequest(QString::fromLatin1(trade::kWaybillQueryClass)), nullptr);
    std::unique_ptr<trade::TfVaztarZurnalUzkl> w(qobject_cast<trade::TfVaztarZurnalUzkl *>(created));
    ASSERT_NE(w, nullptr);
    // Closing must not delete the window, since the unique_ptr already does.
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_EQ(w->windowTitle(), "Krovinio važtaraščių žurnalas");
    EXPECT_EQ(w->property("helpContext").toInt(), 33070);
    // The combos start with no grouping and with sorting by date. The arrow steps below count from
    // these positions.
    EXPECT_EQ(w->ComboBoxGrupavimas->currentText(), "");
    EXPECT_EQ(w->ComboBoxRusiavimas->currentText(), "Data");
    w->show();
    QApplication::setActiveWindow(w.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    w->EditLaikotarpis->setFocus();
    QTest::keyClicks(w->EditLaikotarpis, "2024.03.01-2024.03.31");
    QTest::keyClick(w->EditLaikotarpis, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), w->KlientasEdit);
    QTest::keyClick(w->KlientasEdit, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), w->VairuotEdit);
    // '+' opens the drivers' list and types nothing.
    QTest::keyClick(w->VairuotEdit, Qt::Key_Plus, Qt::KeypadModifier);
    ASSERT_TRUE(core::pickListWindow().isVisible());
    EXPECT_EQ(core::pickListWindow().kind(), 29);
    EXPECT_EQ(w->VairuotEdit->text(), "");
    core::pickListWindow().hide();
    // Hiding the list does not promise that the query window is active again, so the activation
    // and the focus are restored by hand before the next key.
    QApplication::setActiveWindow(w.get());
    w->VairuotEdit->setFocus();
    QTest::keyClick(w->VairuotEdit, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), w->PadalinysEdit);
    QTest::keyClick(w->PadalinysEdit, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), w->ComboBoxGrupavimas);
    // "Klientas" by the arrows, kept in the combo; Enter runs the journal.
    QTest::keyClick(w->ComboBoxGrupavimas, Qt::Key_Down);
    EXPECT_EQ(w->ComboBoxGrupavimas->currentText(), "Klientas");
    // An arrow key changes the choice and must not move the focus on, or the Enter below would
    // reach another control.
    EXPECT_EQ(QApplication::focusWidget(), w->ComboBoxGrupavimas);
    QTest::keyClick(w->ComboBoxGrupavimas, Qt::Key_Return);
    ASSERT_EQ(journals().size(), 1u);
    // Kept now, while it is the only journal, because the order of two would be uncertain.
    trade::TfVaztarZurnal *grouped = journals().front();

    // "Nepatvirtinti" by the mouse, "Numeris" by the arrows, Enter in "Rūšiavimas".
    auto *unconfirmed = w->findChild<QRadioButton *>(QStringLiteral("RadioGroup1_1"));
    ASSERT_NE(unconfirmed, nullptr);
    // Clicks near the left edge, on the round mark. A radio button reacts only over its mark and
    // text, so the default click at the centre of a wide button could miss.
    QTest::mouseClick(unconfirmed, Qt::LeftButton, {}, QPoint(6, unconfirmed->height() / 2));
    EXPECT_TRUE(unconfirmed->isChecked());
    w->ComboBoxGrupavimas->setFocus();
    // Takes the grouping back to the empty choice. The query window keeps its state between runs,
    // so the second journal would otherwise be grouped too.
    QTest::keyClick(w->ComboBoxGrupavimas, Qt::Key_Up);
    EXPECT_EQ(w->ComboBoxGrupavimas->currentText(), "");
    w->ComboBoxRusiavimas->setFocus();
    QTest::keyClick(w->ComboBoxRusiavimas, Qt::Key_Down);
    EXPECT_EQ(w->ComboBoxRusiavimas->currentText(), "Numeris");
    QTest::keyClick(w->ComboBoxRusiavimas, Qt::Key_Return);
    ASSERT_EQ(journals().size(), 2u);
    // Picks the journal that is not the first one, whatever order the two come in.
    trade::TfVaztarZurnal *open = journals().front() == grouped ? journals().back() : journals().front();

    EXPECT_EQ(grouped->windowTitle(), "Krovinio važtaraščių žurnalas - (patvirtintos)");
    EXPECT_EQ(grouped->LabelLaikotarpis->text(), "Ataskaitinis laikotarpis: 2024.03.01-2024.03.31");
    EXPECT_EQ(grouped->LabelKlientas->text(), "Klientas: Visi;");
    EXPECT_EQ(grouped->LabelVairuot->text(), "Vairuotojas: Visi;");
    EXPECT_EQ(grouped->PadalinysLabel->text(), "Padalinys:Visi;");
    // Counts waybills, not grid rows: 2 here, although the grid has 9 rows.
    EXPECT_EQ(grouped->LabelVisoSk->text(), "Iš viso  2  važtaraščių.");
    QAbstractItemModelTester tester(grouped->AtaskGrid->model(),
                                    QAbstractItemModelTester::FailureReportingMode::Warning);
    const QAbstractItemModel *m = grouped->AtaskGrid->model();
    // Each client takes three rows: its header, its one waybill and its subtotal. That makes rows
    // 0 to 2 and 3 to 5, and the grand total stands in row 7.
    ASSERT_EQ(m->rowCount(), 9);
    EXPECT_EQ(m->headerData(3, Qt::Horizontal).toString(), "        Pavadinimas");
    EXPECT_EQ(rowText(m, 0), "||10|Pirkėjas||");
    EXPECT_EQ(rowText(m, 1), "2024.03.05|17|10|Pirkėjas|7.53|121.00");
    EXPECT_EQ(rowText(m, 2), "||||7.53|121.00");
    EXPECT_EQ(rowText(m, 5), "||||2.60|30.25");
    EXPECT_EQ(rowText(m, 7), "|||Iš viso:|10.13|151.25");
    EXPECT_EQ(open->windowTitle(), "Krovinio važtaraščių žurnalas - (nepatvirtintos)");
    // Without grouping there is no header row, so the waybill itself is row 0.
    EXPECT_EQ(rowText(open->AtaskGrid->model(), 0), "2024.03.12|19|10|Pirkėjas|1.00|10.00");
    EXPECT_EQ(open->LabelVisoSk->text(), "Iš viso  1  važtaraščių.");
    grouped->resize(640, 360);
    grouped->show();
    EXPECT_TRUE(grouped->grab().save(QDir(work_.path()).filePath("vaztarzur.png")));

    // Each window's form button hands its own result to the form list of type 71.
    QTest::mouseClick(open->SpeedButton1, Qt::LeftButton);
    QTest::mouseClick(grouped->SpeedButton1, Qt::LeftButton);
    // An ASSERT, because the two lines after it index the sources and need both entries to exist.
    ASSERT_EQ(formTypes, QList<int>({71, 71}));
    EXPECT_EQ(sources[0], &open->result());
    EXPECT_EQ(sources[1], &grouped->result());

    // The printout, as the page description lays it.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QDir(work_.path()).filePath(QStringLiteral("vaztarzur.pdf")));
    core::TextListPrinter text(printer);
    trade::printWaybillJournal(text, grouped->result());
    const QString dump = testsupport::textListDump(text);
    for (const char *item : {"text 0 line 1 \"UAB Bandymas - 123456789\"", "text 170 line 1 \"Lapas 1\"",
                             "text 60 line 3 bold \"Krovinio važtaraščių žurnalas - (patvirtintos)\"",
                             "text 0 line 5 \"Ataskaitinis laikotarpis: 2024.03.01-2024.03.31\"",
                             "text 0 line 6 \"Klientas: Visi;\"", "text 140 line 6 \"Vairuotojas: Visi;\"",
                             "text 0 line 7 \"2024.04.02\"", "frame 0 line 8 width 190 lines 3",
                             "text 144 line 9 \"Svoris\"", "text 62 line 11 \"Pirkėjas\"",
                             "text 0 line 12 \"2024.03.05\"", "text 62 line 18 \"Iš viso:\"",
                             "text 0 line 22 \"Iš viso  2  važtaraščių.\"",
                             "text 0 line 25 \"Atsakingas asmuo ____________________________\""})
        EXPECT_TRUE(dump.contains(QString::fromUtf8(item))) << item << "\n" << dump.toStdString();
    // The waybill number is padded to width 9 and the amount below to width 12. The dump quotes
    // the blanks too, so the plain "17" would not match.
    EXPECT_TRUE(dump.contains(QStringLiteral("text 20 line 12 \"%1\"").arg(core::PadNumberLeft("17", 9))));
    EXPECT_TRUE(dump.contains(QStringLiteral("text 165 line 18 \"%1\"").arg(core::PadNumberLeft("151.25", 12))));

    // The workbook: the labels, the titles in row 6, the grid below, numbers as numbers.
    process::RecordingLauncher launcher;
    // Set up ahead of sbXLSClick, and declared after the launcher it refers to so that it goes
    // first at the end of the test.
    process::ScopedLauncher scopedLauncher(&launcher);
    const QString book = grouped->sbXLSClick();
    ASSERT_FALSE(book.isEmpty());
    EXPECT_TRUE(QFileInfo(book).fileName().startsWith("VAZTARZUR"));
    // Grid row r, column c is sheet row r + 7, column c + 1, both counted from 1. The grand total
    // in grid row 7 is thus read from row 14.
    const excel::SheetCells cells = excel::ReadActiveSheet(book);
    EXPECT_EQ(cells.text(1, 1), "UAB Bandymas - 123456789");
    EXPECT_EQ(cells.text(2, 3), "Krovinio važtaraščių žurnalas - (patvirtintos)");
    EXPECT_EQ(cells.text(5, 1), "Vairuotojas: Visi;");
    EXPECT_EQ(cells.text(6, 5), "Svoris");
    EXPECT_EQ(cells.text(7, 3), "10");
    // Trimmed, so the check holds whether or not the number carries padding blanks in its cell.
    EXPECT_EQ(cells.text(8, 2).trimmed(), "17");
    EXPECT_EQ(cells.text(8, 5), "7.53");
    // Reads back as 121 where the grid shows "121.00", because the amount is stored as a number.
    EXPECT_EQ(cells.text(8, 6), "121");
    EXPECT_EQ(cells.text(14, 4), "Iš viso:");
    EXPECT_EQ(cells.text(14, 6), "151.25");
}

}  // namespace
