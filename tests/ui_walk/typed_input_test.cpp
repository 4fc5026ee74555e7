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
