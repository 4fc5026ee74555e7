/*
 * Drives the database choosing and progress windows through real widgets: keys, clicks and close
 * requests go in, and the chosen path, the visibility and the cancel flag are read back. The
 * choosing tests work on a temporary program folder and prepare the replies to modal questions in
 * advance, from a scripted prompter or from a zero timer that fires inside the file dialog's own
 * loop. The progress tests follow one order of calls: showCancel sets whether cancelling is
 * offered and clears an old request, step shows the window, and finished hides it and ends the
 * block on the windows below.
 */
#include "core/prompter.h"
#include "maintenance/ui/database_choice_window.h"
#include "support/temp_program_folder.h"

#include "core/ui/progress_window.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using testsupport::TempProgramFolder;

// The caption must match exactly, mnemonic ampersand included, so "&Pasirinkti" is found and
// "Pasirinkti" is not. A missing button is recorded as a failure before null comes back.
QPushButton *button(QWidget &w, const QString &text) {
    for (QPushButton *b : w.findChildren<QPushButton *>())
        if (b->text() == text) return b;
    ADD_FAILURE() << "no button " << text.toStdString();
    return nullptr;
}

TEST(SelectDirDlg, ListsPdbFilesAndTakesANewName) {
    TempProgramFolder program;
    program.write("b.pdb", "");
    program.write("A.PDB", "");
    program.write("c.txt", "");
    {
        maintenance::TSelectDirDlg dlg("Pasirinkti duomenų bazę ", program.path());
        EXPECT_EQ(dlg.size(), QSize(370, 290));
        auto *list = dlg.findChild<QListWidget *>("FileList");
        ASSERT_NE(list, nullptr);
        QStringList names;
        for (int i = 0; i < list->count(); ++i) names << list->item(i)->text();
        // The suffix is matched without regard to case, so A.PDB is listed and c.txt is not; row
        // 1, picked next, is therefore b.pdb.
        EXPECT_EQ(names, (QStringList{"A.PDB", "b.pdb"}));
        list->setCurrentRow(1);
        button(dlg, "&Pasirinkti")->click();
        EXPECT_EQ(dlg.result(), program.file("b.pdb"));
    }
    core::ScriptedPrompter prompter;
    core::ScopedPrompter scoped(&prompter);
    // Two answers serve three dialogs, so the third finds none left and counts as cancelled.
    // IMONE2 gets ".pdb" added, while IMONE3.PDB already ends in the suffix and keeps its
    // capitals.
    prompter.inputs = {"IMONE2", "IMONE3.PDB"};
    for (const char *expected : {"IMONE2.pdb", "IMONE3.PDB"}) {
        maintenance::TSelectDirDlg dlg("x", program.path());
        button(dlg, "N&auja bazė")->click();
        EXPECT_EQ(dlg.result(), program.file(expected));
    }
    maintenance::TSelectDirDlg dlg("x", program.path());
    button(dlg, "N&auja bazė")->click();  // input cancelled
    EXPECT_TRUE(dlg.result().isEmpty());
    EXPECT_EQ(prompter.asked.back().text, "Įveskite naujos bazės pavadinimą !");
    EXPECT_EQ(prompter.asked.back().caption, "Dėmesio!");
}

TEST(Dbaz, FileDialogOffersDatabasesByTheirName) {
    TempProgramFolder program;
    maintenance::TDbaz w;
    QStringList seen;
    // openPdbFileDialog returns only once its dialog closes, so the check is queued first and runs
    // inside the dialog's loop. Rejecting there is what lets the call return, with false.
    QTimer::singleShot(0, [&] {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            auto *dlg = qobject_cast<QFileDialog *>(top);
            if (!dlg || !dlg->isVisible()) continue;
            seen << dlg->windowTitle() << dlg->nameFilters() << dlg->defaultSuffix()
                 << dlg->directory().absolutePath();
            dlg->reject();
        }
    });
    QString path;
    EXPECT_FALSE(w.openPdbFileDialog(program.path(), &path));
    EXPECT_EQ(seen, (QStringList{"Duomenų bazės", "Duomenų bazės (*.pdb)", "pdb",
                                 QDir(program.path()).absolutePath()}));
}

// The first start's dialog says that a new name makes a database; a name
// typed with the keys and Enter is the one chosen, with the suffix added.
TEST(Dbaz, FileDialogSaysANewNameMakesADatabase) {
    TempProgramFolder program;
    maintenance::TDbaz w;
    QString label;
    QTimer::singleShot(0, [&] {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            auto *dlg = qobject_cast<QFileDialog *>(top);
            if (!dlg || !dlg->isVisible()) continue;
            if (auto *l = dlg->findChild<QLabel *>(QStringLiteral("fileNameLabel"))) label = l->text();
            auto *name = dlg->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            // Without the named edit nothing could be typed and the call below would wait on;
            // rejecting ends it, and the ASSERT_TRUE fails instead.
            if (!name) {
                dlg->reject();
                return;
            }
            QTest::keyClicks(name, QStringLiteral("Imone"));
            QTest::keyClick(name, Qt::Key_Return);
        }
    });
    QString path;
    ASSERT_TRUE(w.openPdbFileDialog(program.path(), &path));
    EXPECT_EQ(label, QStringLiteral("Pavadinimas (naujas sukurs duomenų bazę):"));
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("Imone.pdb"));
}

// While the window shows work, the program's own windows take no input, and
// its blue gauge is the one whose percentage stays readable.
TEST(Dbaz, WorkBlocksTheWindowsBelowUntilItEnds) {
    QWidget main;
    auto *command = new QPushButton(QStringLiteral("3. Duomenų bazė"), &main);
    command->setGeometry(0, 0, 160, 30);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    QSignalSpy clicks(command, &QPushButton::clicked);
    const auto click = [&] {
        // The click goes to the native window handle, so it passes Qt's modality check as a user's
        // click would; sent to the button itself, it would bypass the block. The point (20, 10)
        // lies inside the 160 by 30 button at the origin.
        QTest::mouseClick(main.windowHandle(), Qt::LeftButton, {}, QPoint(20, 10));
    };

    maintenance::TDbaz w(&main);
    EXPECT_EQ(w.windowModality(), Qt::WindowModal);
    auto *gauge = dynamic_cast<core::GaugeBar *>(w.findChild<QProgressBar *>("Gauge1"));
    ASSERT_NE(gauge, nullptr);
    w.step("Kuriame indeksus failui param.db...");
    w.gauge(67);
    EXPECT_EQ(gauge->text(), "67%");
    click();
    EXPECT_EQ(clicks.count(), 0);
    w.finished();
    click();
    EXPECT_EQ(clicks.count(), 1);
}

// Escape or the title bar's close must not hide the window under running
// work: the program's commands would come back while the work goes on.
TEST(Dbaz, EscapeAndCloseDuringWorkKeepTheWindow) {
    struct Case {
        bool cancellable;
        bool escape;  // else a close request
    };
    const Case cases[] = {{false, true}, {false, false}, {true, true}, {true, false}};
    for (const Case &c : cases) {
        // The trace prints both flags as digits: 10 is a cancellable task that got a close
        // request.
        SCOPED_TRACE(testing::Message() << c.cancellable << c.escape);
        maintenance::TDbaz w;
        w.showCancel(c.cancellable);
        w.step("Kuriame indeksus failui param.db...");
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        if (c.escape)
            QTest::keyClick(&w, Qt::Key_Escape);
        else
            w.close();
        EXPECT_TRUE(w.isVisible());
        // Where the work offers "Nutraukti", that is what was asked.
        EXPECT_EQ(w.cancelRequested(), c.cancellable);
        w.finished();
        EXPECT_FALSE(w.isVisible());
    }
}

// The same button does two things: while work runs it only records the request, and once finished
// has been called it closes the window.
TEST(Dbaz, NutrauktiRequestsCancelAndClosesOnceStopped) {
    maintenance::TDbaz w;
    EXPECT_EQ(w.windowTitle(), "Prašom palaukti");
    w.showCancel(true);
    w.step("Kuriame indeksus failui param.db...");
    EXPECT_TRUE(w.isVisible());
    w.ButtonNutrauktiClick();
    EXPECT_TRUE(w.cancelRequested());
    EXPECT_TRUE(w.isVisible());
    w.showCancel(true);  // a new task starts without the old request
    EXPECT_FALSE(w.cancelRequested());
    w.finished();
    EXPECT_FALSE(w.isVisible());
    w.show();
    w.ButtonNutrauktiClick();  // stopped: closes
    EXPECT_FALSE(w.isVisible());
}

}  // namespace
