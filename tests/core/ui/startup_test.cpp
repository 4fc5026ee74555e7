/*
 * Checks decisions made at start: the language of Qt's own texts, the least screen width, and
 * whether a second copy may run. For the last, singleInstanceWanted() combines the command line
 * switch with OneInstance from Tarvel.ini, and SingleInstanceGuard then holds a name that one copy
 * at a time can acquire. Translators belong to the application object shared by the tests, so the
 * translation test removes them again.
 */
#include "core/ui/startup.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QKeySequence>
#include <QPushButton>
#include <QSignalSpy>
#include <QTranslator>
#include <QUuid>

#include "core/core_test_support.h"

namespace {

using coretest::TempProgramFolder;
using coretest::writeFile;

TEST(Startup, QtsOwnDialogsAndButtonsSpeakLithuanian) {
    ASSERT_TRUE(core::installQtTranslation(*QCoreApplication::instance()))
        << "qt_lt.qm is not installed (qt6-translations-l10n)";
    struct Case {
        const char *context, *source, *lithuanian;
    };
    const Case cases[] = {
        {"QFileDialog", "File &name:", "&Failo vardas:"},
        {"QFileDialog", "Files of type:", "Failų tipas:"},
        {"QFontDialog", "Select Font", "Parinkite šriftą"},
        // Standard buttons, which Qt 6 names under another context.
        {"QPlatformTheme", "OK", "Gerai"},
        {"QPlatformTheme", "Cancel", "Atsisakyti"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(QCoreApplication::translate(c.context, c.source), QString::fromUtf8(c.lithuanian))
            << c.source;
    // Shortcuts name the keys as they are printed on them.
    EXPECT_EQ(QKeySequence(QStringLiteral("Ctrl+Shift+F9")).toString(QKeySequence::NativeText),
              QStringLiteral("Ctrl+Shift+F9"));
    {
        // Real buttons are built as well, to see that they pick up the translation. The block
        // destroys the box before the translators go.
        QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        EXPECT_EQ(box.button(QDialogButtonBox::Ok)->text(), QStringLiteral("Gerai"));
        EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Atsisakyti"));
    }
    // The other tests of this program keep Qt's own texts.
    for (QTranslator *t : QCoreApplication::instance()->findChildren<QTranslator *>()) {
        // The translators are found as children of the application. findChildren() returns its own
        // list, so deleting them inside the loop is possible.
        QCoreApplication::removeTranslator(t);
        delete t;
    }
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
}

TEST(Startup, NarrowScreenIsRefusedWithTheTwoLineText) {
    // The limit of 800 is itself accepted; 799 is the widest screen refused.
    EXPECT_FALSE(core::screenWidthAccepted(799));
    EXPECT_TRUE(core::screenWidthAccepted(800));
    EXPECT_TRUE(core::screenWidthAccepted(1920));
    EXPECT_EQ(core::narrowScreenText(),
              QStringLiteral("Programa negali dirbti šiame ekrano režime.\r"
                             "Nustatykite 800x600 skiriamosios gebos ir daugiau kaip 256 spalvų "
                             "režimą."));
}

TEST(Startup, MultiInstanceSwitchCountsInAnyPlace) {
    struct Case {
        QStringList args;
        bool multi;
    };
    // The switch must match a whole argument, hyphen included, but in any letter case. A longer
    // word such as "-MULTIINSTANCES" does not count, nor does the word without its hyphen.
    const Case cases[] = {
        {{}, false},
        {{"a.pdb"}, false},
        // Typed alone it is the switch, not a database's path.
        {{"-MULTIINSTANCE"}, true},
        {{"-multiinstance", "x"}, true},
        {{"a.pdb", "-MULTIINSTANCE"}, true},
        {{"a.pdb", "-MultiInstance"}, true},
        {{"a.pdb", "-PI_MOKEJIMU_IMP", "f.txt", "-multiINSTANCE"}, true},
        {{"a.pdb", "-MULTIINSTANCES"}, false},
        {{"a.pdb", "MULTIINSTANCE"}, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(core::multiInstanceRequested(c.args), c.multi) << c.args.join(' ').toStdString();
}

TEST(Startup, GuardFollowsTarvelIniAndTheSwitch) {
    struct Case {
        const char *ini;  // nullptr: no file
        QStringList args;
        bool guard;
    };
    // The switch turns the guard off even when the file says 1. Without it just a 0 in the file
    // does so: a missing file, another number or a text leaves the guard on. Section and key names
    // are read in any letter case.
    const Case cases[] = {
        {nullptr, {"a.pdb"}, true},
        {"[PROGRAM]\r\nOneInstance=0\r\n", {"a.pdb"}, false},
        {"[PROGRAM]\r\nOneInstance=1\r\n", {"a.pdb"}, true},
        {"[PROGRAM]\r\nOneInstance=7\r\n", {"a.pdb"}, true},
        {"[PROGRAM]\r\nOneInstance=taip\r\n", {"a.pdb"}, true},
        {"[program]\r\noneinstance=0\r\n", {"a.pdb"}, false},
        {"[PROGRAM]\r\nOneInstance=1\r\n", {"a.pdb", "-multiinstance"}, false},
        {nullptr, {"-MULTIINSTANCE"}, false},
        {nullptr, {"-MULTIINSTANCES"}, true},
    };
    for (const Case &c : cases) {
        TempProgramFolder folder;
        // With a null text the folder stays empty, which is the case of a missing file.
        if (c.ini) writeFile(folder.file("Tarvel.ini"), c.ini);
        EXPECT_EQ(core::singleInstanceWanted(c.args), c.guard)
            << (c.ini ? c.ini : "(no file)") << " " << c.args.join(' ').toStdString();
    }
}

TEST(Startup, SecondGuardGivesWayAndTheFirstIsAskedToTheFront) {
    // A new name for each run, so a copy of the program or another test run cannot hold it
    // already.
    const QString name =
        QStringLiteral("tarvel-test-") + QUuid::createUuid().toString(QUuid::Id128);
    // Held by pointer so that the first guard can be ended in the middle of the test.
    auto first = std::make_unique<core::SingleInstanceGuard>(name);
    ASSERT_TRUE(first->acquire());
    // Connected before the second guard tries, or a request sent during its acquire() would be
    // missed.
    QSignalSpy spy(first.get(), &core::SingleInstanceGuard::activateRequested);

    core::SingleInstanceGuard second(name);
    EXPECT_FALSE(second.acquire());
    // The request may have come already or may need the event loop, so the test waits up to three
    // seconds, and just when nothing has been counted yet.
    EXPECT_TRUE(spy.count() > 0 || spy.wait(3000));
    EXPECT_EQ(spy.count(), 1);

    // Once the first copy ends, the next one runs.
    first.reset();
    core::SingleInstanceGuard third(name);
    // The second guard still exists here: one that failed to acquire the name does not block
    // others.
    EXPECT_TRUE(third.acquire());
}

}  // namespace
