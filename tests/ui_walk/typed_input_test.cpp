// What a person types is kept or refused once with its message, never lost:
// a code-list row typed without its code stays in the grid with what was
// typed; a short date is taken as the date routine takes it and anything
// else refused with "Klaidinga data: " once; a reporting period is not saved
// with blank dates; an untouched new card closes without a question.
#include "walk_support.h"

#include "modal_prompter.h"

#include "core/dictionary/grid_edit_model.h"
#include "core/ui/grid_dictionary_window.h"
#include "platform/db/folder.h"

#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

class TypedInput : public walk::ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        scope_ = std::make_unique<core::ScopedPrompter>(&messages_);
        addRow("SASK.DB", {{"BSASK", "4492"}, {"SAPAV", "PVM"}});
    }
    void TearDown() override {
        scope_.reset();
        ProgramFixture::TearDown();
    }
    // A key as the keyboard gives it: pressed in the widget that has the
    // focus, released in the one that has it then.
    static void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        if (QWidget *t = target()) QTest::keyPress(t, k, m);
        if (QWidget *t = target()) QTest::keyRelease(t, k, m);
    }
    template <class W>
    W *openWindow(const char *cls) {
        auto *w = qobject_cast<W *>(core::FormRegistry::instance().open(core::OpenRequest(QString::fromLatin1(cls)), area));
        if (!w) return nullptr;
        QCoreApplication::processEvents();
        core::bringToFront(w);
        core::focusFirstControl(w);
        QCoreApplication::processEvents();
        return w;
    }
    static QString cell(QAbstractItemView *v, int row, int column) {
        return v->model()->index(row, column).data().toString();
    }

    walk::ModalPrompter messages_;
    std::unique_ptr<core::ScopedPrompter> scope_;
};

// ---------------------------------------------------------------- code lists

// A row of a list that writes each row as it is left, typed without its
// code: leaving it (Enter past its last cell, Down, a click on another row,
// "Gerai") says "Įveskite kodą" once and keeps the row with all that was
// typed; the code typed then, the row is written whole.
TEST_F(TypedInput, ACodeListRowWithoutItsCodeStaysWithWhatWasTyped) {
    db::Folder::emptyTable(dataFolder(), "Islaidos.db");
    addRow("Islaidos.db", {{"Kodas", "AA"}, {"Turinys", "Pirmas"}});
    auto *w = openWindow<core::GridDictionaryWindow>("TIslaidos");
    ASSERT_NE(w, nullptr);
    core::GridEditView *g = w->view();
    g->setFocus();
    g->setCurrentIndex(g->model()->index(0, 0));
    key(Qt::Key_Down);  // past the stored row: a new one
    ASSERT_EQ(g->model()->rowCount(), 2);
    key(Qt::Key_Return);  // no code: on to the text
    for (const char *typed : {"Transportas", "4492", "1"}) {
        type(QString::fromUtf8(typed));
        key(Qt::Key_Return);
    }
    const QStringList once{QStringLiteral("Įveskite kodą")};
    EXPECT_EQ(messages_.texts(), once);
    EXPECT_EQ(g->currentIndex().row(), 1);
    EXPECT_EQ(g->model()->rowCount(), 2);
    EXPECT_EQ(cell(g, 1, 1), "Transportas");
    EXPECT_EQ(cell(g, 1, 2), "4492");
    EXPECT_TRUE(g->hasFocus());
    // A click on the other row, Up, "Gerai": each says it once more, the row stays.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(0, 1)).center());
    key(Qt::Key_Up);
    key(Qt::Key_W, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(messages_.texts().size(), 4);
    EXPECT_EQ(g->currentIndex().row(), 1);
    EXPECT_EQ(cell(g, 1, 1), "Transportas");
    EXPECT_EQ(count("Islaidos.db"), 1);
    // The code typed: the row is written with everything typed in it.
    g->setCurrentIndex(g->model()->index(1, 0));
    type(QStringLiteral("TR01"));
    key(Qt::Key_Up);
    EXPECT_EQ(count("Islaidos.db", db::Condition::all({db::Condition::eq("Kodas", "TR01"),
                                                       db::Condition::eq("Turinys", "Transportas"),
                                                       db::Condition::eq("Bsask", "4492"), db::Condition::eq("PVM", 1)})),
              1);
    EXPECT_EQ(messages_.texts().size(), 4);
}

}  // namespace

namespace {

// ---------------------------------------------------------------- dates typed short

// A period edit of a report window (the cash book's, on 2024.03.05): two
// typed dates joined by "-" are taken as the date routine takes each, a
// period code gives its dates, and anything else is refused once with
// "Klaidinga data: " and the text: the edit keeps it and the focus, and
// "Gerai" from the edit opens no report.
TEST_F(TypedInput, APeriodEditTakesDatesAndCodesAndRefusesTheRestOnce) {
    addRow("PERIODAI.DB", {{"KODAS", "2024"}, {"PDATA", "2024.01.01"}, {"GDATA", "2024.12.31"}});
    const struct {
        const char *typed;
        const char *shown;  // empty: refused
    } cases[] = {
        {"2024.13.01-2024.03.31", "2024.03.01-2024.03.31"},  // month 13: this month
        {"31.02-2024.3.4", "2031.03.02-2024.03.04"},          // "31" a two-digit year
        {"0305-0331", "2024.03.05-2024.03.31"},
        {"2024", "2024.01.01-2024.12.31"},                    // the period code
        {"2024.03", ""},                                      // neither a code nor a range
        {"0-5", ""},                                          // day 0
        {"2024.03.xx-2024.03.31", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        messages_.asked.clear();
        QWidget *w = openWindow<QWidget>("TfKasosKnygaUzkl");
        ASSERT_NE(w, nullptr);
        QPointer<QLineEdit> period = w->findChild<QLineEdit *>(QStringLiteral("Edit1"));
        ASSERT_TRUE(period);
        period->setFocus();
        period->selectAll();
        type(QString::fromUtf8(c.typed));
        key(Qt::Key_Tab);
        QTest::qWait(20);
        ASSERT_TRUE(period);
        if (*c.shown) {
            EXPECT_EQ(messages_.texts(), QStringList());
            EXPECT_EQ(period->text(), QString::fromUtf8(c.shown));
        } else {
            EXPECT_EQ(messages_.texts(), QStringList{QStringLiteral("Klaidinga data: ") + QString::fromUtf8(c.typed)});
            EXPECT_EQ(period->text(), QString::fromUtf8(c.typed));
            EXPECT_TRUE(period->hasFocus());
            // "Gerai" from the edit: the message once more, and no report.
            const int windows = int(area->subWindowList().size());
            key(Qt::Key_W, Qt::ControlModifier);
            QCoreApplication::processEvents();
            EXPECT_EQ(messages_.texts().size(), 2);
            EXPECT_EQ(int(area->subWindowList().size()), windows);
            ASSERT_TRUE(period);
            EXPECT_EQ(period->text(), QString::fromUtf8(c.typed));
        }
        area->closeAllSubWindows();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The opening balances' date: what the date routine accepts is written out
// in full; anything else is refused once and kept for mending.
TEST_F(TypedInput, TheBalanceDateTakesWhatTheDateRoutineTakesAndRefusesTheRestOnce) {
    const struct {
        const char *typed;
        const char *shown;  // empty: refused
    } cases[] = {
        {"2024.03", "2024.03.03"},      // the day of this month
        {"2024.13.01", "2024.03.01"},   // month 13: this month
        {"31.02", "2031.03.02"},        // "31" a two-digit year
        {"2024.02.30", "2024.02.29"},   // past the month's end: its last day
        {"0", ""},
        {"2024.03.", ""},               // no day
        {"abc", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        messages_.asked.clear();
        QWidget *w = openWindow<QWidget>("TLikForma");
        ASSERT_NE(w, nullptr);
        auto *date = w->findChild<QLineEdit *>(QStringLiteral("Edit1"));
        ASSERT_NE(date, nullptr);
        date->setFocus();
        date->selectAll();
        type(QString::fromUtf8(c.typed));
        key(Qt::Key_Return);
        QTest::qWait(20);
        if (*c.shown) {
            EXPECT_EQ(messages_.texts(), QStringList());
            EXPECT_EQ(date->text(), QString::fromUtf8(c.shown));
        } else {
            EXPECT_EQ(messages_.texts(), QStringList{QStringLiteral("Klaidinga data: ") + QString::fromUtf8(c.typed)});
            EXPECT_EQ(date->text(), QString::fromUtf8(c.typed));
            EXPECT_TRUE(date->hasFocus());
        }
        core::dropOpenCellEditors(w);
        if (auto *rw = dynamic_cast<core::RecordWindow *>(w)) rw->recordCancel();
        area->closeAllSubWindows();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A reporting period's code is not saved with blank dates: "Gerai" says so
// and writes nothing; with both dates typed it is saved.
TEST_F(TypedInput, APeriodCodeIsNotSavedWithBlankDates) {
    db::Folder::emptyTable(dataFolder(), "PERIODAI.DB");
    auto *w = openWindow<core::GridDictionaryWindow>("TPerForma");
    ASSERT_NE(w, nullptr);
    core::GridEditView *g = w->view();
    g->setFocus();
    g->setCurrentIndex(g->model()->index(0, 0));
    type(QStringLiteral("K1"));
    key(Qt::Key_Return);
    type(QStringLiteral("2024.01.01"));
    key(Qt::Key_Return);
    key(Qt::Key_W, Qt::ControlModifier);  // the end left blank
    QCoreApplication::processEvents();
    EXPECT_EQ(messages_.texts(), QStringList{QStringLiteral("Klaidinga data: K1")});
    EXPECT_EQ(count("PERIODAI.DB"), 0);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(g->currentIndex(), g->model()->index(0, 2));  // on the blank date
    type(QStringLiteral("1231"));
    key(Qt::Key_W, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(messages_.texts().size(), 1);
    EXPECT_EQ(count("PERIODAI.DB", db::Condition::all({db::Condition::eq("KODAS", "K1"),
                                                       db::Condition::eq("PDATA", QDate(2024, 1, 1)),
                                                       db::Condition::eq("GDATA", QDate(2024, 12, 31))})),
              1);
}

// A date cell of the period editor: a date the routine refuses is refused
// once when the cell is left; the grid stays on it with what was typed.
TEST_F(TypedInput, APeriodDateCellRefusesAWrongDateOnceAndStays) {
    db::Folder::emptyTable(dataFolder(), "PERIODAI.DB");
    auto *w = openWindow<core::GridDictionaryWindow>("TPerForma");
    ASSERT_NE(w, nullptr);
    core::GridEditView *g = w->view();
    g->setFocus();
    g->setCurrentIndex(g->model()->index(0, 0));
    type(QStringLiteral("K1"));
    key(Qt::Key_Return);
    type(QStringLiteral("2024.03."));
    key(Qt::Key_Return);
    EXPECT_EQ(messages_.texts(), QStringList{QStringLiteral("Klaidinga data: 2024.03.")});
    EXPECT_EQ(g->currentIndex(), g->model()->index(0, 1));
    EXPECT_EQ(cell(g, 0, 1), "2024.03.");
    type(QStringLiteral("2024.03"));  // typed over: the 3rd of this month
    key(Qt::Key_Return);
    EXPECT_EQ(cell(g, 0, 1), "2024.03.03");
    EXPECT_EQ(g->currentIndex(), g->model()->index(0, 2));
    EXPECT_EQ(messages_.texts().size(), 1);
}

}  // namespace

namespace {

// ---------------------------------------------------------------- untouched new cards

// A new department or client card opened as the list's "Naujas" opens it and
// closed with its frame untouched asks nothing and stores nothing; a name
// typed into it makes it a change: closing asks question 6, "Ne" stores
// nothing.
TEST_F(TypedInput, AnUntouchedNewCardClosesWithoutAQuestion) {
    const struct {
        const char *window;
        const char *table;
        const char *nameField;
    } cases[] = {{"TfPadalinys", "Padal.db", "Pava"}, {"TTiekejas", "Pirktiek.db", "TPav"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.window);
        const int before = count(c.table);
        for (bool typed : {false, true}) {
            messages_.asked.clear();
            core::OpenRequest r(QString::fromLatin1(c.window));
            r.NewRecordRequested = 1;
            QPointer<QWidget> w = core::FormRegistry::instance().open(r, area);
            ASSERT_TRUE(w);
            QCoreApplication::processEvents();
            core::bringToFront(w);
            auto *name = w->findChild<QLineEdit *>(QString::fromLatin1(c.nameField));
            ASSERT_NE(name, nullptr);
            if (typed) {
                QTest::mouseClick(name, Qt::LeftButton);
                type(QStringLiteral("Naujas įrašas"));
                key(Qt::Key_Return);
                messages_.answers = {core::Answer::No};
            }
            core::closeWithFrame(w);
            QCoreApplication::processEvents();
            EXPECT_EQ(messages_.texts(),
                      typed ? QStringList{QStringLiteral("Įrašas buvo pakeistas. Ar išsaugoti?")} : QStringList());
            EXPECT_FALSE(w && w->isVisible());
            EXPECT_EQ(count(c.table), before);
            area->closeAllSubWindows();
            QCoreApplication::processEvents();
        }
    }
}

}  // namespace

namespace {

// A new card saved with a field the table cannot keep blank: "Gerai" names
// the field by the card's own words, once, never in the engine's English;
// the card stays open with what was typed, the focus in the field, and
// nothing is stored. Typed then, the card saves.
TEST_F(TypedInput, ACardWithoutAFieldItMustHaveNamesTheFieldAndKeepsTheEdits) {
    const struct {
        const char *window, *table, *field, *name, *message;
    } cases[] = {
        {"TfPVMdeklaEil", "pvmdekla.db", "EilNr", "Tekstas", "Neužpildytas laukas „Eil.Nr.“."},
        {"TfrmKlasNauj", "klases.db", "klaseid", "pavadinima", "Neužpildytas laukas „Kodas“."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.window);
        core::OpenRequest r(QString::fromLatin1(c.window));
        r.NewRecordRequested = 1;
        QPointer<QWidget> w = core::FormRegistry::instance().open(r, area);
        ASSERT_TRUE(w);
        QCoreApplication::processEvents();
        core::bringToFront(w);
        auto *code = w->findChild<QLineEdit *>(QString::fromLatin1(c.field));
        auto *name = w->findChild<QLineEdit *>(QString::fromLatin1(c.name));
        ASSERT_TRUE(code && name);
        // The proposed code rubbed out.
        QTest::mouseClick(code, Qt::LeftButton);
        code->selectAll();
        key(Qt::Key_Backspace);
        QTest::mouseClick(name, Qt::LeftButton);
        type(QStringLiteral("Pirmoji"));
        messages_.asked.clear();
        key(Qt::Key_W, Qt::ControlModifier);  // "Gerai"
        QCoreApplication::processEvents();
        EXPECT_EQ(messages_.texts(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(count(c.table), 0);
        ASSERT_TRUE(w && w->isVisible());
        EXPECT_EQ(name->text(), "Pirmoji");
        EXPECT_EQ(target(), code);
        type(QStringLiteral("7"));
        messages_.asked.clear();
        key(Qt::Key_W, Qt::ControlModifier);
        QCoreApplication::processEvents();
        EXPECT_EQ(messages_.texts(), QStringList());
        EXPECT_EQ(count(c.table), 1);
        area->closeAllSubWindows();
        QCoreApplication::processEvents();
    }
}

}  // namespace
