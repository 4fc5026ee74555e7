// "IT Laisva forma" by the keyboard and the mouse: a statement typed, run by
// its button, the rows in the grid, then the CSV; a statement that would
// write is refused with nothing changed; a SQL file loaded; no window for a
// user without the right.
#include "fa_window_fixture.h"

#include "fixedassets/reports/free_query.h"
#include "fixedassets/ui/reports/free_query_window.h"
#include "core/ui/progress_window.h"
#include "core/widgets/field_captions.h"
#include "core/widgets/sort_grid.h"
#include "platform/ini/ini_file.h"
#include "support/held_settings_file.h"

#include <QDir>
#include <QElapsedTimer>
#include <QDirIterator>
#include <QFile>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace fixedassets;
namespace AM = ddf::AMORT;

namespace {

class FreeQueryWindow : public fatest::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        card("101", {{AM::PradVerte, 1200.0}, {AM::Stovis, 3}, {AM::NursData, "2024.06.20"}});
        card("102", {{AM::PradVerte, 800.0}, {AM::Stovis, 3}, {AM::NursData, "2024.06.25"}});
        card("205", {{AM::PradVerte, 2400.0}});
        core::session().rights[core::RightsFixedAssets] = QString(core::kRightsLength, u'1');
    }
    // Types the statement into the memo, then Tab to the run button and Space.
    void run(TfrmLaisvFrm *w, const QString &sql) {
        // The frame active again after a progress window of an earlier run.
        host->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
        QTest::mouseClick(w->mmQuery->viewport(), Qt::LeftButton);
        QTest::keyClick(w->mmQuery, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(w->mmQuery, Qt::Key_Delete);
        QTest::keyClicks(w->mmQuery, sql);
        QTest::keyClick(w->mmQuery, Qt::Key_Tab);
        ASSERT_TRUE(w->BitBtn1->hasFocus());
        QTest::keyClick(w->BitBtn1, Qt::Key_Space);
    }
    QStringList shown(TfrmLaisvFrm *w) const {
        QAbstractItemModel *m = w->dbgQuery->model();
        QStringList out;
        for (int r = 0; r < m->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < m->columnCount(); ++c) cells << m->index(r, c).data().toString();
            out << cells.join(u'|');
        }
        return out;
    }
    QString values() {
        db::Query q(dataFolder());
        q.exec("SELECT group_concat(InvNr || ':' || PradVerte, ' ') FROM amort");
        return q.value(0).toString();
    }
};

TEST_F(FreeQueryWindow, ASelectShowsItsRowsAndGoesToCsvAWriteIsRefused) {
    auto *w = open<TfrmLaisvFrm>("TfrmLaisvFrm");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "IT Laisva forma");
    EXPECT_TRUE(w->mmQuery->toPlainText().isEmpty());
    // No result yet: the workbook and the CSV do nothing.
    EXPECT_TRUE(w->SpeedButton1Click().isEmpty());
    EXPECT_TRUE(w->SpeedButton3Click().isEmpty());

    run(w, "select InvNr, NursData as update_kiekis from amort where Stovis = 3 order by InvNr");
    EXPECT_EQ(shown(w), QStringList({"101|2024.06.20", "102|2024.06.25"}));
    EXPECT_EQ(w->dbgQuery->model()->headerData(1, Qt::Horizontal).toString(), "update_kiekis");
    EXPECT_TRUE(prompter_.texts().isEmpty()) << prompter_.texts().join(u'\n').toStdString();

    const QString folder = QDir(work_.path()).filePath("csv");
    ASSERT_TRUE(QDir().mkpath(folder));
    QString offered;
    w->chooseCsvFolder = [&](const QString &start) {
        offered = start;
        return folder;
    };
    QTest::mouseClick(w->SpeedButton3, Qt::LeftButton);
    EXPECT_EQ(offered, core::session().workFolder);
    QFile csv(QDir(folder).filePath("LaisvaForma.CSV"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    EXPECT_EQ(csv.readAll(), "INVNR;UPDATE_KIEKIS;\r\n101;2024.06.20;\r\n102;2024.06.25;\r\n");
    EXPECT_EQ(prompter_.texts(), QStringList{"CSV failas suformuotas: LaisvaForma.CSV"});
    prompter_.asked.clear();

    run(w, "update amort set PradVerte = 0");
    EXPECT_EQ(prompter_.texts(), QStringList{FreeQueryWriteRefusedText()});
    EXPECT_TRUE(shown(w).isEmpty());
    EXPECT_EQ(values(), "101:1200.0 102:800.0 205:2400.0");

    // The next folder offered is the one chosen.
    w->chooseCsvFolder = [&](const QString &start) {
        offered = start;
        return QString();
    };
    run(w, "select 1");
    QTest::mouseClick(w->SpeedButton3, Qt::LeftButton);
    EXPECT_EQ(offered, folder);
}

// The table browser by the keyboard: the cards picked, the state index
// chosen, a value typed and Enter: the grid stands on the row found.
TEST_F(FreeQueryWindow, TheTableBrowserFindsARowByTheChosenIndex) {
    auto *w = open<TfrmLaisvFrm>("TfrmLaisvFrm");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->cbFiles->currentText(), "< Pasirinkite lentelę >");
    EXPECT_EQ(w->ComboBox1->count(), 0);

    w->cbFiles->setFocus();
    QTest::keyClick(w->cbFiles, Qt::Key_Down);
    EXPECT_EQ(w->cbFiles->currentText(), "AMORT.DB- IT kortelių sąrašas");
    EXPECT_EQ(w->ComboBox1->count(), 9);
    EXPECT_EQ(w->ComboBox1->currentText(), "");
    ASSERT_EQ(w->ListBox1->count(), 1);
    EXPECT_EQ(w->ListBox1->item(0)->text(), "InvNr");
    EXPECT_EQ(w->dbgTable->model()->rowCount(), 3);

    QTest::keyClick(w->cbFiles, Qt::Key_Return);  // Enter steps on to the index
    ASSERT_TRUE(w->ComboBox1->hasFocus());
    QTest::keyClick(w->ComboBox1, Qt::Key_End);
    EXPECT_EQ(w->ComboBox1->currentText(), "Stovis");
    ASSERT_EQ(w->ListBox1->count(), 1);
    EXPECT_EQ(w->ListBox1->item(0)->text(), "Stovis");

    QTest::mouseClick(w->Edit1, Qt::LeftButton);
    ASSERT_TRUE(w->Edit1->hasFocus());
    QTest::keyClicks(w->Edit1, "3");
    QTest::keyClick(w->Edit1, Qt::Key_Return);
    EXPECT_TRUE(w->dbgTable->hasFocus());
    EXPECT_EQ(testsupport::RowAtCursor(*w->browser().table()).text("InvNr"), "101");
    EXPECT_EQ(w->dbgTable->currentIndex().row(), 1);  // 205 (state 1), then 101

    // A word for a number field: the conversion message, the row kept.
    QTest::mouseClick(w->Edit1, Qt::LeftButton);
    QTest::keyClick(w->Edit1, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(w->Edit1, "trys");
    QTest::keyClick(w->Edit1, Qt::Key_Tab);
    EXPECT_EQ(prompter_.texts().size(), 1);
    EXPECT_EQ(testsupport::RowAtCursor(*w->browser().table()).text("InvNr"), "101");
    prompter_.asked.clear();

    // Back to no table: the lists emptied.
    QTest::mouseClick(w->cbFiles, Qt::LeftButton);
    QTest::keyClick(w->cbFiles, Qt::Key_Escape);
    QTest::keyClick(w->cbFiles, Qt::Key_Home);
    EXPECT_EQ(w->ComboBox1->count(), 0);
    EXPECT_EQ(w->ListBox1->count(), 0);
    EXPECT_TRUE(w->Edit1->text().isEmpty());
    EXPECT_EQ(w->dbgTable->model()->rowCount(), 0);
    EXPECT_TRUE(prompter_.texts().isEmpty()) << prompter_.texts().join(u'\n').toStdString();
}

// The navigator by the mouse and the keys: a card's value typed into the
// record line and posted; a new card whose number exists refused with every
// typed value kept, then written under a free number; Ctrl+Delete after the
// question; a pending edit asked about on closing.
TEST_F(FreeQueryWindow, TheNavigatorEditsInsertsAndDeletesOneRecordAtATime) {
    auto *w = open<TfrmLaisvFrm>("TfrmLaisvFrm");
    ASSERT_TRUE(w);
    auto nav = [&](TfrmLaisvFrm::NavButton b) { return w->navButton(b); };
    EXPECT_FALSE(nav(TfrmLaisvFrm::nbInsert)->isEnabled());  // no table yet
    w->cbFiles->setFocus();
    QTest::keyClick(w->cbFiles, Qt::Key_Down);
    ASSERT_EQ(w->dbgTable->model()->rowCount(), 3);
    const db::TableDef def = testsupport::RowAtCursor(*w->browser().table()).def;
    const int invNr = def.fieldIndex("InvNr"), pradVerte = def.fieldIndex("PradVerte"),
              pavad = def.fieldIndex("Pavadinimas");
    QAbstractItemModel *line = w->dbgRecord->model();
    auto cell = [&](int c) { return line->index(0, c).data().toString(); };
    EXPECT_EQ(cell(invNr), "101");
    EXPECT_TRUE(nav(TfrmLaisvFrm::nbEdit)->isEnabled());
    EXPECT_FALSE(nav(TfrmLaisvFrm::nbPost)->isEnabled());

    // The grid's row of 205 clicked: the record line follows.
    const QModelIndex row205 = w->dbgTable->model()->index(2, 0);
    QTest::mouseClick(w->dbgTable->viewport(), Qt::LeftButton, {}, w->dbgTable->visualRect(row205).center());
    EXPECT_EQ(cell(invNr), "205");
    // Its value typed into the record line's cell, Enter.
    auto typeInto = [&](int column, const QString &text) {
        const QModelIndex at = line->index(0, column);
        w->dbgRecord->scrollTo(at);
        QTest::mouseClick(w->dbgRecord->viewport(), Qt::LeftButton, {}, w->dbgRecord->visualRect(at).center());
        ASSERT_EQ(w->dbgRecord->currentIndex().column(), column);
        for (const QChar ch : text) QTest::keyClicks(QApplication::focusWidget(), QString(ch));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QApplication::processEvents();
    };
    typeInto(pradVerte, "2500,5");
    EXPECT_EQ(w->record().state(), FreeQueryRecordEdit::State::Edit);
    EXPECT_EQ(w->dbgRecord->currentIndex().column(), pradVerte + 1);  // Enter went on
    EXPECT_TRUE(nav(TfrmLaisvFrm::nbPost)->isEnabled());
    EXPECT_FALSE(w->dbgTable->isEnabled());  // written or dropped before the browser moves
    EXPECT_FALSE(w->cbFiles->isEnabled());
    EXPECT_EQ(values(), "101:1200.0 102:800.0 205:2400.0");
    QTest::mouseClick(nav(TfrmLaisvFrm::nbPost), Qt::LeftButton);
    EXPECT_EQ(values(), "101:1200.0 102:800.0 205:2500.5");
    EXPECT_TRUE(w->dbgTable->isEnabled());
    EXPECT_EQ(w->dbgTable->currentIndex().row(), 2);
    int gridPradVerte = -1;
    for (int c = 0; c < w->dbgTable->model()->columnCount(); ++c)
        if (w->dbgTable->model()->headerData(c, Qt::Horizontal).toString() == core::FieldCaption("PradVerte"))
            gridPradVerte = c;
    EXPECT_EQ(w->dbgTable->model()->index(2, gridPradVerte).data().toString(), "2500,5");
    EXPECT_TRUE(prompter_.texts().isEmpty()) << prompter_.texts().join(u'\n').toStdString();

    // Insert in the grid: a new record, the number of one that exists.
    w->dbgTable->setFocus();
    QTest::keyClick(w->dbgTable, Qt::Key_Insert);
    EXPECT_EQ(w->record().state(), FreeQueryRecordEdit::State::Insert);
    EXPECT_TRUE(cell(invNr).isEmpty());
    typeInto(invNr, "101");
    typeInto(pavad, "Naujas");
    QTest::mouseClick(nav(TfrmLaisvFrm::nbPost), Qt::LeftButton);
    EXPECT_EQ(prompter_.texts().size(), 1);
    EXPECT_EQ(w->record().state(), FreeQueryRecordEdit::State::Insert);
    EXPECT_EQ(cell(invNr), "101");
    EXPECT_EQ(cell(pavad), "Naujas");
    EXPECT_EQ(values(), "101:1200.0 102:800.0 205:2500.5");
    prompter_.asked.clear();
    typeInto(invNr, "300");
    QTest::mouseClick(nav(TfrmLaisvFrm::nbPost), Qt::LeftButton);
    EXPECT_TRUE(prompter_.texts().isEmpty()) << prompter_.texts().join(u'\n').toStdString();
    EXPECT_EQ(w->dbgTable->model()->rowCount(), 4);
    EXPECT_EQ(w->dbgTable->currentIndex().row(), 3);
    EXPECT_EQ(testsupport::RowAtCursor(*w->browser().table()).text("Pavadinimas"), "Naujas");

    // Ctrl+Delete: "Ne" keeps it, "Taip" deletes it.
    w->dbgTable->setFocus();
    QTest::keyClick(w->dbgTable, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(prompter_.texts(), QStringList{"Ar tikrai pašalinti šį įrašą ?"});
    EXPECT_EQ(w->dbgTable->model()->rowCount(), 4);
    prompter_.answers.push_back(core::Answer::Yes);
    QTest::keyClick(w->dbgTable, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(w->dbgTable->model()->rowCount(), 3);
    EXPECT_EQ(values(), "101:1200.0 102:800.0 205:2500.5");
    EXPECT_EQ(testsupport::RowAtCursor(*w->browser().table()).text("InvNr"), "205");  // the new last
    prompter_.asked.clear();

    // Esc in the record line drops an edit.
    typeInto(pradVerte, "1");
    w->dbgRecord->setFocus();
    QTest::keyClick(w->dbgRecord, Qt::Key_Escape);
    EXPECT_EQ(w->record().state(), FreeQueryRecordEdit::State::Browse);
    EXPECT_EQ(cell(pradVerte), "2500,5");

    // Closing with a pending edit: "Atsisakyti" keeps the window, "Ne" drops it.
    typeInto(pradVerte, "7");
    QMdiSubWindow *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget());
    ASSERT_TRUE(sub);
    prompter_.answers.push_back(core::Answer::Cancel);
    sub->close();
    QApplication::processEvents();
    ASSERT_EQ(prompter_.texts(), QStringList{"Įrašas buvo pakeistas. Ar išsaugoti?"});
    EXPECT_TRUE(sub->isVisible());
    prompter_.answers.push_back(core::Answer::No);
    sub->close();
    QApplication::processEvents();
    EXPECT_EQ(values(), "101:1200.0 102:800.0 205:2500.5");
}

TEST_F(FreeQueryWindow, ASqlFileFillsTheMemo) {
    auto *w = open<TfrmLaisvFrm>("TfrmLaisvFrm");
    ASSERT_TRUE(w);
    const QString path = QDir(work_.path()).filePath("uzklausa.txt");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("SELECT InvNr\r\nFROM amort WHERE InvNr = '205'\r\n");
    f.close();
    w->chooseSqlFile = [&](const QString &) { return path; };
    QTest::mouseClick(w->SpeedButton2, Qt::LeftButton);
    EXPECT_EQ(w->mmQuery->toPlainText(), "SELECT InvNr\nFROM amort WHERE InvNr = '205'");
    QTest::mouseClick(w->BitBtn1, Qt::LeftButton);
    EXPECT_EQ(shown(w), QStringList{"205"});
    // The folder is remembered for the next load.
    QString offered;
    w->chooseSqlFile = [&](const QString &start) {
        offered = start;
        return QDir(work_.path()).filePath("nera.txt");
    };
    QTest::mouseClick(w->SpeedButton2, Qt::LeftButton);
    EXPECT_EQ(offered, work_.path());
    EXPECT_EQ(prompter_.texts().size(), 1);
    EXPECT_EQ(w->mmQuery->toPlainText(), "SELECT InvNr\nFROM amort WHERE InvNr = '205'");
}

TEST_F(FreeQueryWindow, OnlyTheSupervisorOrAUserWithTheRightOpensIt) {
    core::session().userMode = 1;
    core::session().rights[core::RightsFixedAssets][79 - 1] = u'0';
    EXPECT_FALSE(open<TfrmLaisvFrm>("TfrmLaisvFrm"));
    EXPECT_EQ(prompter_.texts(), QStringList{"Jūs neturite teisių"});
    core::session().userMode = 0;
    EXPECT_TRUE(open<TfrmLaisvFrm>("TfrmLaisvFrm"));
}

// The users' table is out of the statement's reach; a statement that never
// ends stops at the window's time limit; "Nutraukti" of the progress window
// stops one; each says why and leaves the grid empty. Two windows run their
// statements on the one connection of the engine.
TEST_F(FreeQueryWindow, TheUsersTableIsRefusedAndARunawayStatementStops) {
    auto *w = open<TfrmLaisvFrm>("TfrmLaisvFrm");
    ASSERT_TRUE(w);
    run(w, "SELECT * FROM secure");
    EXPECT_EQ(prompter_.texts(), QStringList{FreeQueryReachText()});
    EXPECT_TRUE(shown(w).isEmpty());
    prompter_.asked.clear();

    const QString endless = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT count(*) FROM n";
    w->limits.timeMs = 700;
    QElapsedTimer clock;
    clock.start();
    run(w, endless);
    // The time it ran, at least the limit's 0.7 s.
    ASSERT_EQ(prompter_.texts().size(), 1);
    const QRegularExpressionMatch told =
        QRegularExpression(QStringLiteral("^Užklausa vykdoma per ilgai: ji nutraukta po (\\d+(,\\d)?) s\\.$"))
            .match(prompter_.texts().first());
    ASSERT_TRUE(told.hasMatch()) << prompter_.texts().first().toStdString();
    const double seconds = told.captured(1).replace(u',', u'.').toDouble();
    EXPECT_GE(seconds, 0.7);
    EXPECT_LE(seconds, double(clock.elapsed()) / 1000 + 0.05);
    EXPECT_TRUE(shown(w).isEmpty());
    EXPECT_TRUE(w->SpeedButton3Click().isEmpty());  // nothing to write
    prompter_.asked.clear();

    // "Nutraukti" clicked while the statement runs.
    w->limits.timeMs = 60'000;
    bool clicked = false;
    QTimer::singleShot(300, [&] {
        if (core::TfrmProcess *p = core::progressWindow()) {
            QTest::mouseClick(p->SpeedButton1, Qt::LeftButton);
            clicked = true;
        }
    });
    run(w, endless);
    EXPECT_TRUE(clicked);
    EXPECT_EQ(prompter_.texts(), QStringList{QStringLiteral("Užklausos vykdymas nutrauktas.")});
    EXPECT_TRUE(shown(w).isEmpty());
    prompter_.asked.clear();

    // ... and clicked a second after the start of one call that would
    // compare 40,000 letters at each place of 8 MB for hours.
    clicked = false;
    QTimer::singleShot(1000, [&] {
        if (core::TfrmProcess *p = core::progressWindow()) {
            QTest::mouseClick(p->SpeedButton1, Qt::LeftButton);
            clicked = true;
        }
    });
    clock.restart();
    run(w, "SELECT printf('%.*c', 8000000, 'a') LIKE '%' || printf('%.*c', 40000, 'a') || 'b'");
    EXPECT_LT(clock.elapsed(), 1000 + 2000);
    EXPECT_TRUE(clicked);
    EXPECT_EQ(prompter_.texts(), QStringList{QStringLiteral("Užklausos vykdymas nutrauktas.")});
    EXPECT_TRUE(shown(w).isEmpty());
    prompter_.asked.clear();

    // A second window: both results stand, one connection serves them.
    run(w, "select InvNr from amort order by InvNr");
    const qint64 opened = db::typedConnectionsOpened();
    auto *other = open<TfrmLaisvFrm>("TfrmLaisvFrm");
    ASSERT_TRUE(other);
    ASSERT_NE(other, w);
    run(other, "select PradVerte from amort order by InvNr");
    EXPECT_EQ(shown(w), QStringList({"101", "102", "205"}));
    EXPECT_EQ(shown(other), QStringList({"1200", "800", "2400"}));
    EXPECT_EQ(db::typedConnectionsOpened(), opened);
    EXPECT_TRUE(prompter_.texts().isEmpty()) << prompter_.texts().join(u'\n').toStdString();
}

// A result shown, then taken to the CSV and the workbook with a storage cap
// the rows pass while they stream: each says why it stopped and leaves no
// file. A function that is none of a report's is refused by name.
TEST_F(FreeQueryWindow, AnExportStoppedWhileItsRowsStreamWritesNoFile) {
    auto *w = open<TfrmLaisvFrm>("TfrmLaisvFrm");
    ASSERT_TRUE(w);
    // 2,000 rows of a kilobyte: 2 MB, well within the grid's cap.
    run(w, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n LIMIT 2000) "
           "SELECT i, printf('%.*c', 1000, 'x') FROM n");
    EXPECT_EQ(w->dbgQuery->model()->rowCount(), 256);
    EXPECT_TRUE(prompter_.texts().isEmpty()) << prompter_.texts().join(u'\n').toStdString();

    w->limits.temporaryBytes = qint64(1) << 20;
    FreeQueryRun capped;
    capped.limits = w->limits;
    capped.end = db::TypedQueryEnd::StorageLimit;
    const QString folder = QDir(work_.path()).filePath("csv");
    ASSERT_TRUE(QDir().mkpath(folder));
    w->chooseCsvFolder = [&](const QString &) { return folder; };
    QTest::mouseClick(w->SpeedButton3, Qt::LeftButton);
    EXPECT_EQ(prompter_.texts(), QStringList{FreeQueryStoppedText(capped)});
    EXPECT_TRUE(QDir(folder).isEmpty());
    prompter_.asked.clear();

    QTest::mouseClick(w->SpeedButton1, Qt::LeftButton);
    EXPECT_EQ(prompter_.texts(), QStringList{FreeQueryStoppedText(capped)});
    for (const QString &place : {work_.path(), core::session().workFolder, core::session().dataFolder}) {
        QDirIterator books(place, {"*.xlsx"}, QDir::Files, QDirIterator::Subdirectories);
        EXPECT_FALSE(books.hasNext()) << books.next().toStdString();
    }
    prompter_.asked.clear();

    run(w, "SELECT fts3_tokenizer('simple')");
    EXPECT_EQ(prompter_.texts(), QStringList{"Laisvoje formoje funkcijos fts3_tokenizer naudoti negalima."});
    EXPECT_TRUE(shown(w).isEmpty());
}

// The folders remembered in the settings file: a write another station
// holds up is told, and the work done stays.
TEST_F(FreeQueryWindow, AFolderNotRememberedIsTold) {
    auto *w = open<TfrmLaisvFrm>("TfrmLaisvFrm");
    ASSERT_TRUE(w);
    w->pdbWaitMs = 50;
    const QString path = QDir(work_.path()).filePath("uzklausa.txt");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("SELECT InvNr FROM amort WHERE InvNr = '205'\r\n");
    f.close();
    w->chooseSqlFile = [&](const QString &) { return path; };
    testsupport::HeldSettingsFile elsewhere(core::session().pdbPath);
    ASSERT_TRUE(elsewhere.held());
    const QString busy = "Duomenų bazės nustatymų failą " + core::session().pdbPath +
                         " šiuo metu rašo kita darbo vieta. Pakartokite vėliau.";

    QTest::mouseClick(w->SpeedButton2, Qt::LeftButton);
    EXPECT_EQ(w->mmQuery->toPlainText(), "SELECT InvNr FROM amort WHERE InvNr = '205'");
    EXPECT_EQ(prompter_.texts(), QStringList{busy});
    prompter_.asked.clear();

    QTest::mouseClick(w->BitBtn1, Qt::LeftButton);
    const QString folder = QDir(work_.path()).filePath("csv");
    ASSERT_TRUE(QDir().mkpath(folder));
    w->chooseCsvFolder = [&](const QString &) { return folder; };
    QTest::mouseClick(w->SpeedButton3, Qt::LeftButton);
    EXPECT_TRUE(QFile::exists(QDir(folder).filePath("LaisvaForma.CSV")));
    EXPECT_EQ(prompter_.texts(), QStringList({busy, "CSV failas suformuotas: LaisvaForma.CSV"}));
    elsewhere.release();
    prompter_.asked.clear();

    // The lock gone: written, nothing told.
    QTest::mouseClick(w->SpeedButton3, Qt::LeftButton);
    EXPECT_EQ(prompter_.texts(), QStringList{"CSV failas suformuotas: LaisvaForma.CSV"});
    EXPECT_EQ(ini::IniFile(core::session().pdbPath).readString("SYSTEM", "LaisvaFormaCSV"), folder);
}

}  // namespace
