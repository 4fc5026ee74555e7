// The ledger operation card's closing keys in the program's main window,
// where the ledger menus hold the same keys ("Sąskaitos" Ctrl+S, "Balanso
// apibrėžimas" Ctrl+P), driven as a person drives them: each click and key
// to the control with the focus, the event loop running between them. With
// "Pajamų ir sąnaudų suvestinė" ticked, Ctrl+P and Ctrl+S in the lines grid
// fill the closing lines of the income and the expense accounts however the
// grid was reached (a click, Tab, a line typed and removed: the empty line
// the grid adds as it takes the focus gives way) and open nothing; with a
// line typed they say why they cannot; unticked, Ctrl+P is the menu's again.
#include "program_window.h"

#include "core/prompter.h"
#include "core/ui/module_menus.h"
#include "ledger/turnover_rebuild.h"
#include "ledger/ui/operation_card_window.h"
#include "support/table_rows.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>

#include <gtest/gtest.h>

namespace {

class CardKeys : public programwindow::ProgramWindow {
protected:
    QStringList windows() const {
        QStringList out;
        for (QMdiSubWindow *s : main_->mdiArea()->subWindowList(QMdiArea::CreationOrder))
            out << s->widget()->windowTitle();
        return out;
    }
    // A key as a person gives it: to the control with the focus, then the
    // events it posted run.
    static void key(int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QWidget *at = QApplication::focusWidget();
        ASSERT_NE(at, nullptr);
        QTest::keyClick(at, Qt::Key(k), m);
        QTest::qWait(20);
    }
    static void keys(const QString &text) {
        for (const QChar c : text) {
            QWidget *at = QApplication::focusWidget();
            ASSERT_NE(at, nullptr);
            QTest::keyClicks(at, QString(c));
            QTest::qWait(5);
        }
    }
    static void click(QWidget *w, QPoint at = QPoint()) {
        QTest::mouseClick(w, Qt::LeftButton, {}, at.isNull() ? w->rect().center() : at);
        QTest::qWait(20);
    }
};

TEST_F(CardKeys, TheClosingKeysFillTheGridWhileTheSummaryIsTicked) {
    const QString f = dataFolder();
    for (const auto &[code, type] : {std::pair{"2710", 1}, {"5000", 3}, {"6300", 4}})
        testsupport::InsertRow(f, "SASK.DB", {{"BSASK", code}, {"SAPAV", code}, {"SATIP", type}});
    // 5000 K 47.00 and 6300 D 32.50 in March.
    testsupport::InsertRow(f, "Buh1.db", {{"Dtip", 1}, {"Dnum", 1}, {"Rdata", "2024.03.01"}, {"Odata", "2024.03.01"}});
    for (const auto &[side, account, sum] : {std::tuple{1, "2710", 14.5}, {2, "5000", 47.0}, {1, "6300", 32.5}})
        testsupport::InsertRow(f, "buh2.db", {{"Dtip", 1}, {"Dnum", 1}, {"Sapoz", side}, {"Bsask", account},
                                              {"Rdata", "2024.03.01"}, {"Suma", sum}});
    ledger::RecalculateLedgerBalances(nullptr, f);
    main_->menus()->switchTo(core::Module::Ledger);
    core::ScriptedPrompter prompter;
    core::ScopedPrompter scoped(&prompter);
    enum Reach { Click, Tab, TypedAndRemoved, Typed, Typing };
    const QString card = QStringLiteral("Naujos operacijos įvedimas");
    const struct {
        const char *name;
        bool ticked;
        Reach reach;
        Qt::Key key;
        const char *lines;
        QStringList windows, said;
    } cases[] = {
        {"income, the grid clicked", true, Click, Qt::Key_P, "5000 47.00 0.00", {card}, {}},
        {"expenses, the grid reached by Tab", true, Tab, Qt::Key_S, "6300 0.00 32.50", {card}, {}},
        {"income, after a line typed and removed", true, TypedAndRemoved, Qt::Key_P, "5000 47.00 0.00", {card},
         {QStringLiteral("Ar tikrai pašalinti šį įrašą ?")}},
        {"a line typed: says why", true, Typed, Qt::Key_P, "2710 0.00 0.00", {card},
         {QStringLiteral("Pajamų ir sąnaudų suvestinės eilutės pildomos tik į operaciją be eilučių: pirmiausia "
                         "pašalinkite įvestas eilutes.")}},
        {"a line being typed, its cell's editor open: says why", true, Typing, Qt::Key_S, "2710 0.00 0.00", {card},
         {QStringLiteral("Pajamų ir sąnaudų suvestinės eilutės pildomos tik į operaciją be eilučių: pirmiausia "
                         "pašalinkite įvestas eilutes.")}},
        {"not ticked", false, Click, Qt::Key_P, "", {card, "Balanso apibrėžimas"}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        prompter.asked.clear();
        prompter.answers = {core::Answer::Yes};  // the line's removal
        core::OpenRequest r(QStringLiteral("TOperpForma"));
        r.NewRecordRequested = 1;
        auto *w = qobject_cast<ledger::TOperpForma *>(main_->OpenFormByClassName(r));
        QTest::qWait(20);
        ASSERT_NE(w, nullptr);
        click(w->Edit4);
        key(Qt::Key_A, Qt::ControlModifier);
        keys(QStringLiteral("2024.12.31"));
        key(Qt::Key_Tab);
        if (c.ticked) click(w->CheckBox1, QPoint(5, w->CheckBox1->height() / 2));
        ASSERT_EQ(w->CheckBox1->isChecked(), c.ticked);
        if (c.reach == Tab) {
            click(w->Edit5);
            key(Qt::Key_Tab);
        } else {
            click(w->PDBGrid->viewport(), QPoint(10, 10));
        }
        ASSERT_EQ(QApplication::focusWidget(), w->PDBGrid);
        // The grid's focus-in has added its empty line.
        ASSERT_EQ(w->model().lines.size(), 1);
        if (c.reach == Typed || c.reach == TypedAndRemoved || c.reach == Typing) keys(QStringLiteral("2710"));
        if (c.reach == Typed || c.reach == TypedAndRemoved) {
            key(Qt::Key_Return);
            ASSERT_EQ(w->model().lines.value(0).Bsask, QStringLiteral("2710"));
        }
        if (c.reach == TypedAndRemoved) {
            QTest::mouseClick(w->PDBGrid->viewport(), Qt::LeftButton, {},
                              w->PDBGrid->visualRect(w->PDBGrid->model()->index(0, 0)).center());
            QTest::qWait(20);
            click(w->DelBtn);
            ASSERT_TRUE(w->model().lines.isEmpty() || w->model().lines.value(0).Bsask.isEmpty());
        }
        key(c.key, Qt::ControlModifier);
        QStringList lines;
        for (const ledger::BufferLine &l : w->model().lines)
            if (!l.Bsask.isEmpty())
                lines << QStringLiteral("%1 %2 %3").arg(l.Bsask).arg(l.Dsuma, 0, 'f', 2).arg(l.Ksuma, 0, 'f', 2);
        EXPECT_EQ(lines.join(u'|').toStdString(), c.lines);
        // The grid shows what the card holds.
        EXPECT_EQ(w->PDBGrid->model()->rowCount(), w->model().lines.size());
        if (!lines.isEmpty())
            EXPECT_EQ(w->PDBGrid->model()->index(0, 0).data().toString(), lines.first().section(u' ', 0, 0));
        EXPECT_EQ(windows(), c.windows);
        EXPECT_EQ(prompter.texts(), c.said);
        EXPECT_TRUE(modals_.isEmpty()) << modals_.join(u'|').toStdString();
        w->model().cancel();
        main_->mdiArea()->closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTest::qWait(20);
    }
}

}  // namespace
