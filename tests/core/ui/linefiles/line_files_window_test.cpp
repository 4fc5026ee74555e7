/*
 * Drives the window that saves goods lines to CSV files and loads them back, one pair of buttons
 * for each kind of line. The fixture creates a buffer table per kind in a temporary work folder
 * and registers a provider that tells the window which table to use and what to call after a
 * change. Tests open the window through the form registry, click its buttons and compare the
 * tables, the files and the messages caught by a scripted prompter. A second test covers repeated
 * opening and the record toolbar while the window is active.
 */
#include "core/line_files.h"
#include "core/messages.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/ui/line_files_window.h"
#include "core/ui/record_toolbar.h"
#include "core/ui/ui_test_support.h"
#include "platform/db/folder.h"
#include "platform/db/table.h"
#include "support/qstring_text.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using testsupport::S;

struct KindDef {
    core::LineFileKind kind;
    const char *buffer;
    const char *file;
};
// The position here must equal the numeric value of the kind: the test cases pick a row by index,
// while the refresh counters are indexed by int(kind).
const KindDef kKinds[] = {{core::LineFileKind::Sales, "Parp_1", "Pardavimas.CSV"},
                          {core::LineFileKind::Purchase, "Pirp_1", "Pirkimas.CSV"},
                          {core::LineFileKind::WriteOff, "Atsnur_1", "Nurasimas.CSV"}};

class LineFilesWindow : public ui_test::ToolbarHostTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(work.isValid());
        core::resetSession();
        core::resetMessageState();
        core::clearOwnHandlerTargets();
        core::session().workFolder = work.path();
        core::FormRegistry::instance().clearFactories();
        core::registerLineFilesWindow();
        db::TableDef def;
        def.fields = {db::FieldDef{QStringLiteral("PrKodas"), db::FieldType::Integer, 0, false},
                      db::FieldDef{QStringLiteral("PrPav"), db::FieldType::Alpha, 40, false}};
        for (const KindDef &k : kKinds) {
            db::Folder::createTable(work.path(), QString::fromLatin1(k.buffer), def);
            const QString table = QString::fromLatin1(k.buffer);
            int *count = &refreshed[int(k.kind)];
            // The table name is captured by value because the local ends with the loop pass. The
            // work folder and the counter belong to the fixture, so the provider is valid only
            // while the fixture lives, and TearDown removes it.
            core::registerLineBufferProvider(k.kind, [this, table, count]() -> std::optional<core::LineBuffer> {
                return core::LineBuffer{work.path(), table, [count] { ++*count; }};
            });
        }
        ASSERT_TRUE(showHost());
    }
    void TearDown() override {
        // The host goes first, so its windows are destroyed while the providers and the form
        // registry are still filled.
        host.reset();
        core::clearLineBufferProviders();
        core::FormRegistry::instance().clearFactories();
        core::clearOwnHandlerTargets();
        core::resetSession();
    }

    core::TfPagalba *open() {
        return dynamic_cast<core::TfPagalba *>(
            core::FormRegistry::instance().open(QStringLiteral("TfPagalba"), area));
    }
    // Reads the PrPav column in table order through a Table of its own, so the result shows what
    // is stored and not what a window holds.
    QStringList names(const char *buffer) {
        QStringList out;
        db::Table t(work.path(), QString::fromLatin1(buffer));
        t.open(db::OpenMode::ReadOnly);
        for (t.first(); !t.eof(); t.next()) out << t.field(QStringLiteral("PrPav")).asString();
        return out;
    }
    QString path(const char *file) const { return QDir(work.path()).filePath(QString::fromLatin1(file)); }

    QTemporaryDir work;
    int refreshed[core::kLineFileKindCount] = {};
    core::ScriptedPrompter prompter;
    // Declared after the prompter it points to, so it is destroyed before it.
    core::ScopedPrompter scoped{&prompter};
};

// The order of the cases matters. Each save runs while its table holds just the one record added
// here, which is why the whole file can be compared with a single line; the load that follows adds
// a second record.
TEST_F(LineFilesWindow, EachButtonSavesOrLoadsItsPair) {
    struct Case {
        const char *button;
        const char *caption;
        int kind;
        bool save;
    } cases[] = {
        {"SpeedButton2", "Išsaugoti pardavimo prekines eilutes", 0, true},
        {"SpeedButton1", "Įkelti pardavimo prekines eilutes", 0, false},
        {"SpeedButton3", "Išsaugoti pirkimo prekines eilutes", 1, true},
        {"SpeedButton4", "Įkelti pirkimo prekines eilutes", 1, false},
        {"SpeedButton5", "Išsaugoti nurašymo mo prekines eilutes", 2, true},
        {"SpeedButton6", "Įkelti nurašymo prekines eilutes", 2, false},
    };
    core::TfPagalba *w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("fPagalba"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.button);
        const KindDef &k = kKinds[c.kind];
        auto *b = w->findChild<QPushButton *>(QString::fromLatin1(c.button));
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->text(), S(c.caption));
        // The prompter is shared by all cases, so an earlier save's message would otherwise be
        // counted again.
        prompter.asked.clear();
        const QStringList before = names(k.buffer);
        if (c.save) {
            db::Table t(work.path(), QString::fromLatin1(k.buffer));
            t.open();
            // For kind 0 the record is 0 and Pardavimas.CSV, and the file must read
            // "0";"Pardavimas.CSV"; with a CR LF end.
            t.appendRecord({c.kind, QString::fromLatin1(k.file)});
        } else {
            QFile::remove(path(k.file));
            // The file object ends with this block, which flushes and closes it before the click
            // reads the file.
            QFile f(path(k.file));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("\"9\";\"" + QByteArray(k.file) + " loaded\";\r\n");
        }
        b->click();
        if (c.save) {
            EXPECT_EQ(prompter.texts(),
                      QStringList{S("CSV failas suformuotas: ") + QDir::toNativeSeparators(path(k.file))});
            QFile f(path(k.file));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), "\"" + QByteArray::number(c.kind) + "\";\"" + QByteArray(k.file) + "\";\r\n");
        } else {
            EXPECT_TRUE(prompter.texts().isEmpty());
            // Loading appends and does not replace: for kind 0 the names go from Pardavimas.CSV
            // alone to Pardavimas.CSV followed by "Pardavimas.CSV loaded".
            EXPECT_EQ(names(k.buffer), QStringList(before) << QString::fromLatin1(k.file) + " loaded");
            // The save of the same kind ran earlier, so a count of 1 also shows that saving does
            // not call the refresh.
            EXPECT_EQ(refreshed[c.kind], 1);
        }
    }
}

TEST_F(LineFilesWindow, ANewWindowPerCommandAndTheToolbarOffWhileActive) {
    int served = 0;
    // The target carries the same name as the active form set below, so a toolbar action that got
    // through would raise the counter.
    core::registerOwnHandlerTarget(QStringLiteral("Nurasymas"), [&served](core::RecordAction) { ++served; });
    core::session().ActiveFormName = QStringLiteral("Nurasymas");
    core::SetToolbarState(1, 1, 1, 1, 1, 1, 1, 1);
    core::TfPagalba *first = open();
    core::TfPagalba *second = open();
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(area->subWindowList().size(), 2);
    QApplication::processEvents();
    for (int a = 0; a < core::RecordActionCount; ++a) {
        EXPECT_FALSE(toolbar->action(core::RecordAction(a))->isEnabled()) << a;
        // Even an item switched on again does nothing while the window is active.
        toolbar->action(core::RecordAction(a))->setEnabled(true);
        // Triggering a disabled QAction does nothing by itself, so the item has to be enabled
        // first for this to prove that the action is held back elsewhere.
        toolbar->action(core::RecordAction(a))->trigger();
    }
    EXPECT_EQ(served, 0);
    // Closing frees it.
    QPointer<core::TfPagalba> gone(second);
    // The form sits inside an MDI sub-window, and that parent is what gets closed. The pointer is
    // checked after an event pass, so the form need not be gone the moment close() returns.
    qobject_cast<QMdiSubWindow *>(second->parentWidget())->close();
    QApplication::processEvents();
    EXPECT_TRUE(gone.isNull());
}

}  // namespace
