// The program's main window with every module, driven through its menus,
// keys and clicks as a person drives it, from the first start that makes
// the company on: the ground of the walks through a company's month and
// year. A modal window the step in hand does not expect is closed and named
// in modals_; onModal_ answers the one it expects.
#pragma once

#include "person_keys.h"

#include "app/modules/subsystem_modules.h"
#include "core/clock.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "core/ui/dictionary_windows.h"
#include "core/ui/form_registry.h"
#include "core/ui/frame_module.h"
#include "core/ui/main_window.h"
#include "core/ui/module_menus.h"
#include "core/ui/progress_window.h"
#include "core/ui/ui_test_support.h"
#include "core/widgets/modules_panel.h"
#include "core/widgets/pick_list.h"
#include "core/widgets/pickers.h"
#include "platform/process/launcher.h"
#include "support/table_rows.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QButtonGroup>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace walk {

class ProgramSteps : public ::testing::Test {
protected:
    void SetUp() override {
        ui_test::resetWindowLayer();
        core::registerModule(std::make_unique<core::FrameModule>());
        app::registerSubsystemModules();
        core::startModules();
        process::setLauncher(&launcher_);
        core::setClock(QDateTime(QDate(2024, 3, 1), QTime(9, 0, 0)));
        main_ = std::make_unique<core::TPforma>();
        main_->resize(1280, 900);
        // A modal window the step in hand does not expect is closed and named.
        watch_ = new QTimer(main_.get());
        QObject::connect(watch_, &QTimer::timeout, main_.get(), [this] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal) return;
            // The program's own waiting windows stay while the work runs.
            const QString cls = QString::fromLatin1(modal->metaObject()->className());
            if (cls == QLatin1String("maintenance::TDbaz") || modal == core::progressWindow()) return;
            if (onModal_) {
                auto run = std::move(onModal_);
                onModal_ = nullptr;
                run(modal);
                return;
            }
            modals_ << modal->metaObject()->className() + QStringLiteral(" ") + modal->windowTitle();
            if (auto *d = qobject_cast<QDialog *>(modal)) d->reject(); else modal->close();
        });
        watch_->start(20);
    }
    void TearDown() override {
        watch_->stop();
        if (main_ && main_->mdiArea()) {
            for (QMdiSubWindow *s : main_->mdiArea()->subWindowList())
                if (s->widget()) s->widget()->setAttribute(Qt::WA_DeleteOnClose, true);
        }
        main_.reset();
        core::destroyPickListWindow();
        core::destroyPickerWindows();
        core::destroyModulePanel();
        ui_test::clearWindowLayer();
        process::setLauncher(nullptr);
        core::setClock(QDateTime());
    }

    // The first start: no database yet; the name typed into the dialog makes
    // the company, "Sukurti naują Duomenų bazę ?" answered "Taip". Each walk
    // of a test program names its own: the user's folder is the program's.
    void firstStart(const QString &company) {
        onModal_ = [company](QWidget *modal) {
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            ASSERT_NE(dialog, nullptr) << modal->metaObject()->className();
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            name->setFocus();
            QTest::keyClicks(name, company);
            QTest::keyClick(name, Qt::Key_Return);
        };
        prompter_.answers = {core::Answer::Yes};  // "Sukurti naują Duomenų bazę ?"
        main_->show();
        main_->activateGuarded();
        QCoreApplication::processEvents();
        ASSERT_FALSE(core::session().dataFolder.isEmpty()) << prompter_.texts().join('|').toStdString();
        EXPECT_EQ(QFileInfo(core::session().pdbPath).fileName(), company + QStringLiteral(".pdb"));
        EXPECT_EQ(prompter_.texts().value(0), QStringLiteral("Sukurti naują Duomenų bazę ?"));
        EXPECT_TRUE(modals_.isEmpty()) << modals_.join('|').toStdString();
        said();
        main_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main_.get()));
    }

    // "Didžioji knyga" -> "Žodynai" -> "Sąskaitos", a card ("Naujas") per
    // account: code, name and type (the type's button: 0 "Turtas", 1
    // "Nuosavybė", 2 "Pajamos", 3 "Sąnaudos", 4 "Užbalansinė", 5 "Klientų
    // skolos"), "Gerai" on each.
    struct ChartAccount {
        const char *code, *name;
        int type;
    };
    void chartOfAccounts(std::initializer_list<ChartAccount> chart) {
        ASSERT_NE(menu(core::Module::Ledger, core::ModuleTop::Zodynai, QStringLiteral("&1. Sąskaitos")), nullptr);
        for (const ChartAccount &a : chart) {
            ctrl(Qt::Key_N);  // "Naujas": the card
            auto *card = activeAs<core::DictionaryCardWindow>();
            ASSERT_NE(card, nullptr) << a.code;
            typeInto(card->edit(QStringLiteral("BSASK")), QString::fromLatin1(a.code));
            typeInto(card->edit(QStringLiteral("SAPAV")), QString::fromUtf8(a.name));
            click(card->radioGroup(QStringLiteral("SATIP"))->button(a.type));
            ctrl(Qt::Key_W);  // "Gerai"
            EXPECT_EQ(said(), QStringList()) << a.code;
        }
    }

    static QWidget *focus() { return QApplication::focusWidget(); }
    static void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { keyToFocus(k, m); }
    static void type(const QString &text) { typeToFocus(text); }

    static void ctrl(Qt::Key k) { key(k, Qt::ControlModifier); }
    // Replaces an edit's text by typing and leaves it with Enter.
    static void typeInto(QLineEdit *e, const QString &text, Qt::Key end = Qt::Key_Return) {
        QTest::mouseClick(e, Qt::LeftButton);
        e->selectAll();
        type(text);
        if (end != Qt::Key_unknown) QTest::keyClick(e, end);
        QCoreApplication::processEvents();
    }
    static void click(QAbstractButton *b) {
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
        QCoreApplication::processEvents();
    }
    QWidget *active() const {
        QMdiSubWindow *s = main_->mdiArea()->activeSubWindow();
        return s ? s->widget() : nullptr;
    }
    template <class W>
    W *activeAs() const { return dynamic_cast<W *>(active()); }
    // The open window of that class, active or not.
    template <class W>
    W *window() const {
        for (QMdiSubWindow *s : main_->mdiArea()->subWindowList())
            if (auto *w = dynamic_cast<W *>(s->widget())) return w;
        return nullptr;
    }
    // A menu item of a module clicked, the module first chosen in "Moduliai".
    QWidget *menu(core::Module module, core::ModuleTop top, const QString &caption) {
        core::ModuleMenus *menus = main_->menus();
        menus->moduleAction(module)->trigger();
        QCoreApplication::processEvents();
        QAction *item = nullptr;
        const std::function<void(QMenu *)> find = [&](QMenu *m) {
            for (QAction *a : m->actions()) {
                if (a->menu()) find(a->menu());
                else if (a->text() == caption) item = a;
            }
        };
        find(menus->topMenu(module, top));
        EXPECT_NE(item, nullptr) << caption.toStdString();
        if (!item) return nullptr;
        item->trigger();
        QCoreApplication::processEvents();
        backToMain();
        QWidget *w = active();
        if (w && !w->isAncestorOf(focus())) core::focusFirstControl(w);
        return w;
    }
    // The program's window active again, as after a window of its own (a
    // progress window gone, a picker closed) was used.
    void backToMain() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (QApplication::activeWindow() != main_.get()) {
            main_->activateWindow();
            (void)QTest::qWaitForWindowActive(main_.get());
        }
    }
    // The texts said since the last look, and forgotten.
    QStringList said() {
        const QStringList out = prompter_.texts();
        prompter_.asked.clear();
        return out;
    }
    QStringList rows(const QString &table, const QStringList &fields) {
        return testsupport::FieldTexts(core::session().dataFolder, table, fields);
    }

    // The captions of a window's labels, buttons and boxes that are shown
    // narrower than their text needs, as "caption" texts.
    static QStringList cutCaptions(QWidget *window) {
        QCoreApplication::processEvents();
        QStringList out;
        for (QLabel *l : window->findChildren<QLabel *>())
            if (l->isVisible() && !l->wordWrap() && !l->text().isEmpty() && l->width() < l->sizeHint().width())
                out << l->text();
        for (QAbstractButton *b : window->findChildren<QAbstractButton *>()) {
            if (!b->isVisible() || b->text().isEmpty() || qobject_cast<QToolButton *>(b)) continue;
            // A push button's caption with a little margin; a box's with its mark.
            const int needed = qobject_cast<QPushButton *>(b)
                                   ? b->fontMetrics().horizontalAdvance(QString(b->text()).remove(u'&')) + 8
                                   : b->sizeHint().width();
            if (b->width() < needed) out << b->text();
        }
        return out;
    }
    // A grid's rows as "cell|cell|..." texts, the blanks trimmed.
    static QStringList gridRows(const QAbstractItemView *grid) {
        const QAbstractItemModel *m = grid->model();
        QStringList out;
        for (int r = 0; r < m->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < m->columnCount(); ++c) cells << m->index(r, c).data().toString().trimmed();
            out << cells.join(u'|');
        }
        return out;
    }

    core::ScriptedPrompter prompter_;
    core::ScopedPrompter scoped_{&prompter_};
    process::RecordingLauncher launcher_;
    std::unique_ptr<core::TPforma> main_;
    QTimer *watch_ = nullptr;
    std::function<void(QWidget *)> onModal_;
    QStringList modals_;
};

}  // namespace walk
