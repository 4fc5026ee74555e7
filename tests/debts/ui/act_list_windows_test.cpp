// The settlement act list and its query as a person uses them: the list
// shows the acts with the client's name and the mark, Enter opens the act
// and "Naujas" a new one; the query refuses an empty period and previews
// the acts of the period typed.
#include "debts/debts_fixture.h"

#include "core/prompter.h"
#include "core/ui/form_registry.h"
#include "core/ui/record_toolbar.h"
#include "core/widgets/document_lists.h"
#include "core/widgets/sort_grid.h"
#include "debts/acts/act_list.h"
#include "debts/ui/act_list_windows.h"
#include "debts/ui/settlement_act_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using debtstest::FieldValues;

// Drives the windows inside a shown main window with an MDI area, while a scripted prompter
// gathers the messages they raise. The three acts differ in date, client, marks and confirmation,
// so the numbers left in a result tell which rule let an act through. The expected rows are
// written out in the tests, so a change to this data has to be carried into them.
class ActListWindowsTest : public debtstest::DebtsFixture {
protected:
    // The registry is one shared instance, so factories left by an earlier test are cleared before
    // these windows are registered. The acts are added last, after an assertion that leaves SetUp
    // at once if the window does not become active: the focus checks need an active window.
    void SetUp() override {
        DebtsFixture::SetUp();
        scoped_ = std::make_unique<core::ScopedPrompter>(&prompter);
        core::registerStandardFormNames();
        core::FormRegistry::instance().clearFactories();
        debts::registerSettlementActWindow(core::FormRegistry::instance());
        debts::registerActListWindows(core::FormRegistry::instance());
        host = std::make_unique<QMainWindow>();
        area = new QMdiArea(host.get());
        host->setCentralWidget(area);
        toolbar = new core::RecordToolbar(host.get(), area);
        host->resize(1000, 760);
        host->show();
        host->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
        // Client 101 is not added here although act 1 uses it; the list test counts on it being
        // there as "UAB Pirkėjas".
        client(102, QStringLiteral("UAB Antras"));
        // Act 1 has both marks, which shows the one the list prefers. Act 2 has one mark and alone
        // carries TPoz "T", so it is the confirmed act. Act 3 has neither and falls in April.
        act(1, "2024.03.05", 101, {{"SkoluSuderinimas", true}, {"Trisalis", true}});
        act(2, "2024.03.31", 102, {{"Trisalis", true}, {"TPoz", "T"}});
        act(3, "2024.04.02", 102, {});
    }
    // Undoes SetUp in reverse. The host goes first, taking the MDI area and its windows with it
    // while the prompter and the fixture's data still exist.
    void TearDown() override {
        host.reset();
        core::FormRegistry::instance().clearFactories();
        scoped_.reset();
        DebtsFixture::TearDown();
    }
    // The date goes into both Data and SkoluData, and the act's own number is built from the key,
    // so act(2, ...) gets "A2". Marks and confirmation come through more. Inside the body the
    // parameter hides the client() helper that SetUp calls.
    void act(int number, const char *date, int client, const FieldValues &more) {
        add("Suder1.db", FieldValues{{"Numeris", number}, {"Data", date}, {"AktoNumeris", QStringLiteral("A%1").arg(number)},
                                     {"KlientoKodas", client}, {"SkoluData", date}} +
                             more);
    }
    // Searches by object name through all levels below the host, so it reaches windows nested in
    // the MDI area, and skips hidden ones. With no match it gives null, which the caller's
    // dynamic_cast passes on to the assertion.
    QWidget *findOpen(const char *name) {
        for (QWidget *w : host->findChildren<QWidget *>(QString::fromLatin1(name)))
            if (w->isVisible()) return w;
        return nullptr;
    }

    // Declared ahead of scoped_, which is given its address: members are destroyed in reverse
    // order, so the prompter outlives the scope.
    core::ScriptedPrompter prompter;
    std::unique_ptr<core::ScopedPrompter> scoped_;
    std::unique_ptr<QMainWindow> host;
    // Owned by the host through Qt's parent link, so it must not be used after host.reset().
    QMdiArea *area = nullptr;
    core::RecordToolbar *toolbar = nullptr;
};

TEST_F(ActListWindowsTest, ListShowsNameAndMarkAndEnterOpensTheAct) {
    auto *list = dynamic_cast<core::DocumentListWindow *>(
        core::FormRegistry::instance().open(core::OpenRequest(QString::fromLatin1(debts::kActListClass)), area));
    ASSERT_NE(list, nullptr);
    QCoreApplication::processEvents();
    EXPECT_EQ(list->windowTitle(), "Tarpusavio atsiskaitymo aktai");
    core::GridModel *m = list->model();
    ASSERT_EQ(m->rowCount(), 3);
    ASSERT_EQ(m->columnCount(), 7);
    const QStringList titles{"Numeris", "Data", "Akto Nr.", "Tvirtinta", "Kodas", "Pavadinimas", "Požymis"};
    for (int c = 0; c < 7; ++c) EXPECT_EQ(m->headerData(c, Qt::Horizontal).toString(), titles[c]) << c;
    EXPECT_EQ(m->index(0, 5).data().toString(), "UAB Pirkėjas");
    EXPECT_EQ(m->index(0, 6).data().toString(), "Suderinimas");  // both marks: reconciliation wins
    EXPECT_EQ(m->index(1, 6).data().toString(), "Trišalis");
    // Act 3 was added with no mark at all, which gives an empty text.
    EXPECT_EQ(m->index(2, 6).data().toString(), "");
    // Down to the second act, Enter: the act window stands on act 2.
    list->grid()->setFocus();
    // Counts on the first row being current when the list opens; one step down is then row 1, act
    // 2.
    QTest::keyClick(list->grid(), Qt::Key_Down);
    QTest::keyClick(list->grid(), Qt::Key_Return);
    QCoreApplication::processEvents();
    auto *actWindow = dynamic_cast<debts::TPoFSuder *>(findOpen(debts::kSettlementActWindowClass));
    // If no act window opened, the failure prints the messages raised meanwhile, which may tell
    // why.
    ASSERT_NE(actWindow, nullptr) << prompter.texts().join('|').toStdString();
    EXPECT_EQ(actWindow->model().header.Numeris, 2);
}

// Ctrl+4 sorts by "Tvirtinta" (the unconfirmed acts first), Ctrl+1 back by number.
TEST_F(ActListWindowsTest, SortedByTheConfirmationMark) {
    auto *list = dynamic_cast<core::DocumentListWindow *>(
        core::FormRegistry::instance().open(core::OpenRequest(QString::fromLatin1(debts::kActListClass)), area));
    ASSERT_NE(list, nullptr);
    QCoreApplication::processEvents();
    core::GridModel *m = list->model();
    // Reads the first column from top to bottom at the moment of the call, so the same lambda
    // serves after both sorts.
    auto numbers = [&] {
        QStringList out;
        for (int r = 0; r < m->rowCount(); ++r) out << m->index(r, 0).data().toString();
        return out;
    };
    list->grid()->setFocus();
    QTest::keyClick(list->grid(), Qt::Key_4, Qt::ControlModifier);
    QCoreApplication::processEvents();
    // Act 2 is the confirmed one and goes last; acts 1 and 3 are equal in this column and stay in
    // number order.
    EXPECT_EQ(numbers(), (QStringList{"1", "3", "2"}));
    QTest::keyClick(list->grid(), Qt::Key_1, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(numbers(), (QStringList{"1", "2", "3"}));
}

TEST_F(ActListWindowsTest, QueryRefusesAnEmptyPeriodAndPreviewsTheActsOfThePeriod) {
    // The print form the query offers: this single row fills the combo box, and its Ataskaita 4 is
    // the form number the preview receives below.
    add("dokum1.db", {{"Tipas", debts::kActListDocumentType}, {"Ataskaita", 4}, {"Pavadinimas", "Aktų sąrašas"}});
    auto *w = dynamic_cast<debts::TPoFSuderSarUzkl *>(
        core::FormRegistry::instance().open(core::OpenRequest(QString::fromLatin1(debts::kActListQueryClass)), area));
    ASSERT_NE(w, nullptr);
    QCoreApplication::processEvents();
    ASSERT_EQ(w->DokumComboBox->count(), 1);
    int previews = 0, form = 0;
    std::vector<int> acts;
    QString clients;
    // Stands in for the real preview and keeps what it was given. The list is emptied on each
    // call, so acts holds the last preview and not a sum of them. The lambda refers to locals of
    // this test and may run only while the body does.
    w->preview = [&](int formNo, const printforms::PrintSource &source) {
        ++previews;
        form = formNo;
        const auto &s = dynamic_cast<const debts::ActListPrintSource &>(source);
        clients = s.clients;
        acts.clear();
        for (const debts::ActListRow &r : s.rows) acts.push_back(r.Numeris);
    };
    // Nothing has been typed yet, so the period is empty: the message must come and the preview
    // must not.
    w->recordOk();
    EXPECT_EQ(previews, 0);
    EXPECT_TRUE(prompter.texts().contains(QStringLiteral("Nurodykite ataskaitos laikotarpį.")))
        << prompter.texts().join('|').toStdString();
    // Typed by keys: the period, Enter to the client, a range, Enter on to the end.
    w->EditLaikotarpis->setFocus();
    QTest::keyClicks(w->EditLaikotarpis, QStringLiteral("2024.03.01-2024.03.31"));
    QTest::keyClick(w->EditLaikotarpis, Qt::Key_Return);
    EXPECT_TRUE(w->EditKlientas->hasFocus());
    QTest::keyClicks(w->EditKlientas, QStringLiteral("101-102"));
    QTest::keyClick(w->EditKlientas, Qt::Key_Return);
    QTest::keyClick(w->EditTiekejas, Qt::Key_Return);
    w->recordOk();
    // The refused attempt counted nothing, so one here means the second attempt previewed exactly
    // once.
    EXPECT_EQ(previews, 1);
    EXPECT_EQ(form, 4);
    EXPECT_EQ(clients, "101-102");
    EXPECT_EQ(acts, (std::vector<int>{1, 2}));  // the end day included, April's act out
    w->CheckBoxPatvirtinti->setChecked(true);
    w->recordOk();
    // Of acts 1 and 2 only the second has TPoz "T". Had this run made no preview, acts would still
    // hold {1, 2} and the check would fail.
    EXPECT_EQ(acts, (std::vector<int>{2}));
}

}  // namespace
