#include "core/company_settings.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/ui/record_toolbar.h"
#include "ddf/names.h"
#include "platform/db/table.h"
#include "production/ui/parameters_window.h"
#include "production/ui/production_module.h"
#include "production/ui/recipe_windows.h"
#include "support/company_session.h"
#include "support/table_rows.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace production_windows_test {

using testsupport::InsertRow;
using testsupport::TableSnapshot;

QString L(const char *s) { return QString::fromLatin1(s); }

class ProductionWindows : public testsupport::SessionCompanyFixture {
protected:
    void SetUp() override {
        SessionCompanyFixture::SetUp();
        core::resetCompanySettings();
        core::session().workFolder = work_.path();
        previous_ = core::setPrompter(&prompter_);
        InsertRow(dataFolder(), L(ddf::Lentyna::table_), {{"Lnr", 1}, {"LPav", "Medžiagos"}, {"Poz", "S"}});
        const struct {
            int code;
            const char *name;
        } goods[] = {{100, "Pyragas"}, {11, "Miltai"}, {12, "Cukrus"}};
        for (const auto &g : goods)
            InsertRow(dataFolder(), L(ddf::prekes::table_),
                      {{"PrKodas", g.code}, {"PrPav", QString::fromUtf8(g.name)}, {"Vienet", "kg"}, {"LNr", 1}});
        for (const char *a : {"6000", "2040"}) InsertRow(dataFolder(), L(ddf::SASK::table_), {{"BSASK", a}});
        InsertRow(dataFolder(), L(ddf::Pirktiek::table_), {{"Tpkodas", 5}});
        core::FormRegistry::instance().clearFactories();
        production::ProductionModule().registerWindows(core::FormRegistry::instance());
        host = std::make_unique<QMainWindow>();
        area = new QMdiArea(host.get());
        host->setCentralWidget(area);
        toolbar = new core::RecordToolbar(host.get(), area);
        host->resize(1000, 700);
        host->show();
        host->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
    }
    void TearDown() override {
        area->closeAllSubWindows();
        QApplication::processEvents();
        host.reset();
        core::FormRegistry::instance().clearFactories();
        core::setPrompter(previous_);
        core::resetCompanySettings();
        SessionCompanyFixture::TearDown();
    }
    template <class W>
    W *open(const core::OpenRequest &request) {
        auto *w = qobject_cast<W *>(core::FormRegistry::instance().open(request, area));
        if (w) {
            QApplication::processEvents();
            if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget())) area->setActiveSubWindow(sub);
            QApplication::processEvents();
        }
        return w;
    }
    void press(core::RecordAction a) {
        QPushButton *b = toolbar->button(a);
        ASSERT_TRUE(b);
        ASSERT_TRUE(b->isEnabled()) << "toolbar button " << int(a);
        QTest::mouseClick(b, Qt::LeftButton);
        QApplication::processEvents();
    }
    void type(QWidget *w, const QString &text, bool enter = true) {
        w->setFocus();
        QTest::keyClicks(w, text);
        if (enter) QTest::keyClick(w, Qt::Key_Return);
        QApplication::processEvents();
        QApplication::processEvents();
    }
    // Types into the grid's current cell (starting its editor) and ends with Enter.
    void typeCell(QTableWidget *g, const QString &text) {
        g->setFocus();
        QTest::keyClick(g, text.at(0).toLatin1());
        QWidget *editor = QApplication::focusWidget();
        ASSERT_TRUE(editor);
        ASSERT_NE(editor, g);
        QTest::keyClicks(editor, text.mid(1));
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
        QApplication::processEvents();
    }

    QTemporaryDir work_;
    core::ScriptedPrompter prompter_;
    core::Prompter *previous_ = nullptr;
    std::unique_ptr<QMainWindow> host;
    QMdiArea *area = nullptr;
    core::RecordToolbar *toolbar = nullptr;
};

TEST_F(ProductionWindows, ParametersTypedAndSavedWithGerai) {
    auto *w = open<production::TGamparF>(core::OpenRequest(L("TGamparF")));
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->writeOffBox()->isChecked());
    // An unknown account is refused when the edit is left.
    type(w->edit("DBEdit5"), "9999");
    EXPECT_THAT(prompter_.texts(), testing::Contains(QStringLiteral("Tokio kodo nėra !!!")));
    EXPECT_TRUE(w->edit("DBEdit5")->hasFocus());
    w->edit("DBEdit5")->clear();
    type(w->edit("DBEdit5"), "6000");
    type(w->edit("DBEdit6"), "2040");
    w->edit("DBEdit3")->selectAll();
    type(w->edit("DBEdit3"), "5");
    w->edit("DBEdit2")->selectAll();
    type(w->edit("DBEdit2"), "7");
    QTest::mouseClick(w->writeOffBox(), Qt::LeftButton);
    press(core::ActionGerai);
    EXPECT_THAT(TableSnapshot(dataFolder(), {L(ddf::Gamparam::table_)}),
                testing::ElementsAre("Gamparam.db|2|6000|2040|1|7|5|2"));
    EXPECT_EQ(core::session().ProductionVariant, 1);
    // "Nutraukti" with nothing pending closes.
    press(core::ActionNutraukti);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(core::FormRegistry::instance().liveCount(L("TGamparF")), 0);
}

TEST_F(ProductionWindows, ARecipeTypedByKeysIsSavedAndListed) {
    auto *list = open<production::TfGamReceptSar>(core::OpenRequest(L("TfGamReceptSar")));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->grid()->rowCount(), 0);
    press(core::ActionNaujas);
    auto *w = qobject_cast<production::TGamRec *>(area->activeSubWindow()->widget());
    ASSERT_TRUE(w);
    type(w->edit(1), "100");
    EXPECT_EQ(w->edit(3)->text(), "Pyragas");
    EXPECT_TRUE(w->edit(4)->hasFocus());
    type(w->edit(4), "5");
    type(w->edit(5), "2024.01.05");
    QTableWidget *g = w->materialGrid();
    ASSERT_EQ(g->rowCount(), 1);
    typeCell(g, "11");
    EXPECT_EQ(g->currentColumn(), 2);  // the name skipped
    EXPECT_EQ(g->item(0, 1)->text(), "Miltai");
    typeCell(g, "4");
    ASSERT_EQ(g->rowCount(), 2);  // Enter in the quantity appends a line
    EXPECT_EQ(g->currentRow(), 1);
    EXPECT_EQ(g->currentColumn(), 0);
    typeCell(g, "12");
    typeCell(g, "2,5");
    EXPECT_EQ(w->edit(6)->text(), "6.500");
    QTest::keyClick(g, Qt::Key_Escape);
    EXPECT_TRUE(w->edit(5)->hasFocus());
    press(core::ActionGerai);
    EXPECT_THAT(TableSnapshot(dataFolder(), {L(ddf::Gamrecpt::table_)}),
                testing::ElementsAre("Gamrecpt.db|100|11|4|kg|5|2024.01.05|1",
                                     "Gamrecpt.db|100|12|2.5|kg|5|2024.01.05|1"));
    EXPECT_TRUE(w->edit(1)->isReadOnly());
    press(core::ActionNutraukti);
    QApplication::processEvents();
    ASSERT_EQ(list->grid()->rowCount(), 1);
    EXPECT_EQ(list->grid()->item(0, 1)->text(), "Pyragas");
    EXPECT_EQ(list->grid()->item(0, 3)->text(), "5.00");

    // Reopened from the list with Enter, a line deleted after the question.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(list->parentWidget())) area->setActiveSubWindow(sub);
    list->grid()->setFocus();
    QTest::keyClick(list->grid(), Qt::Key_Return);
    QApplication::processEvents();
    auto *again = qobject_cast<production::TGamRec *>(area->activeSubWindow()->widget());
    ASSERT_TRUE(again);
    ASSERT_NE(again, w);
    EXPECT_EQ(again->materialGrid()->rowCount(), 2);
    again->materialGrid()->setCurrentCell(1, 0);
    prompter_.answers = {core::Answer::Yes};
    QTest::mouseClick(again->findChild<QWidget *>(L("DelBtn")), Qt::LeftButton);
    EXPECT_THAT(prompter_.texts(), testing::Contains(QStringLiteral("Ar tikrai pašalinti iš recepto kodą12")));
    EXPECT_EQ(again->materialGrid()->rowCount(), 1);
    // Closing asks; "Ne" drops the change.
    prompter_.answers = {core::Answer::No};
    press(core::ActionNutraukti);
    EXPECT_EQ(TableSnapshot(dataFolder(), {L(ddf::Gamrecpt::table_)}).size(), 2);
}

TEST_F(ProductionWindows, ABadBatchKeepsTheFocusAndWritesNothing) {
    auto *w = open<production::TGamRec>(core::OpenRequest(L("TGamRec")));
    ASSERT_TRUE(w);
    type(w->edit(1), "100");
    type(w->edit(4), "abc");
    EXPECT_THAT(prompter_.texts(), testing::Contains(QStringLiteral("Blogas kiekis!")));
    EXPECT_TRUE(w->edit(4)->hasFocus());
    w->edit(5)->setText("2024.01.05");
    press(core::ActionGerai);
    EXPECT_TRUE(TableSnapshot(dataFolder(), {L(ddf::Gamrecpt::table_), L(ddf::RecpSask::table_)}).isEmpty());
    prompter_.answers = {core::Answer::No};
}

}  // namespace production_windows_test
