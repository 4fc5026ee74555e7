/*
 * Closes an accounting period through the real window, inside a main window with an MDI area and
 * the record toolbar, and then reads the tables back. The fixture seeds a tiny ledger, registers
 * the maintenance windows and shows the host; each test opens the window, types the date, queues
 * the prompter's answers and presses "Gerai" on the toolbar. The answers must be in place before
 * the press, because the questions and the run happen within it. The tests cover refusal, success,
 * a table held by someone else and what is painted during a long run.
 */
#include "core/prompter.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/ui/record_toolbar.h"
#include "ledger/turnover_rebuild.h"
#include "maintenance/ui/closing_window.h"
#include "maintenance/ui/maintenance_module.h"
#include "maintenance/closing/closing_rows.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "support/company_fixture.h"
#include "support/table_rows.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <gmock/gmock.h>

#include <algorithm>
#include <memory>

namespace {

using testsupport::InsertRow;

// The closing window as the user drives it: the date typed, an option
// ticked, "Gerai" pressed on the toolbar, the two questions answered.
class ClosingWindow : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        core::session().dataFolder = dataFolder();
        // The work folder lies beside the data folder, not in it. One test later checks that a
        // stopped run leaves no Uzdarymas folder there.
        const QString work = QDir(dataFolder()).filePath(QStringLiteral("../work"));
        QDir().mkpath(work);
        core::session().workFolder = work;
        const QString f = dataFolder();
        for (const char *a : {"2410", "5000"}) InsertRow(f, "SASK.DB", {{"BSASK", a}, {"SAPAV", a}});
        // An opening debit of 100 on account 2410, then one operation of 10 March with 50 on 2410
        // and 50 on 5000. The balances expected after closing are worked out from these rows.
        InsertRow(f, "dklik.db", {{"Bsask", "2410"}, {"Pldata", "2024.01.01"}, {"Pkodas", 0}, {"Dsuma", 100.0}});
        InsertRow(f, "Buh1.db", {{"Dtip", 1}, {"Dnum", 1}, {"Rdata", "2024.03.10"}, {"Odata", "2024.03.10"}});
        InsertRow(f, "buh2.db", {{"Dtip", 1}, {"Dnum", 1}, {"Sapoz", 1}, {"Bsask", "2410"}, {"Rdata", "2024.03.10"}, {"Suma", 50.0}});
        InsertRow(f, "buh2.db", {{"Dtip", 1}, {"Dnum", 1}, {"Sapoz", 2}, {"Bsask", "5000"}, {"Rdata", "2024.03.10"}, {"Suma", 50.0}});
        // Runs after the rows are in, since it calculates the balances from them.
        ledger::RecalculateLedgerBalances(nullptr, f);

        core::FormRegistry::instance().clearFactories();
        maintenance::MaintenanceModule().registerWindows(core::FormRegistry::instance());
        host = std::make_unique<QMainWindow>();
        area = new QMdiArea(host.get());
        host->setCentralWidget(area);
        toolbar = new core::RecordToolbar(host.get(), area);
        host->resize(900, 700);
        host->show();
        host->activateWindow();
        // Typed keys and focus need an active window. If the wait fails, the assertion ends SetUp
        // and the test body is skipped, while TearDown still runs.
        ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
    }
    void TearDown() override {
        // The windows close while the host, the registry and the session still exist; these go
        // afterwards, in that order.
        area->closeAllSubWindows();
        QApplication::processEvents();
        host.reset();
        core::FormRegistry::instance().clearFactories();
        core::resetSession();
        CompanyFixture::TearDown();
    }
    maintenance::TfUzProc *open() {
        auto *w = qobject_cast<maintenance::TfUzProc *>(
            core::FormRegistry::instance().open(core::OpenRequest(QStringLiteral("TfUzProc")), area));
        QApplication::processEvents();
        // The window sits in a QMdiSubWindow, which is made the active one so that the toolbar
        // works for this window. The events after it let the toolbar catch up before a test uses
        // it.
        if (w)
            if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget())) area->setActiveSubWindow(sub);
        QApplication::processEvents();
        return w;
    }
    // The box is emptied from the keyboard before typing, so a date already in it cannot mix with
    // the new one. Both "240601" and "2024.06.01" end up as 2024.06.01.
    void typeDate(maintenance::TfUzProc *w, const char *text) {
        QTest::mouseClick(w->Edit1, Qt::LeftButton);
        QTest::keyClick(w->Edit1, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(w->Edit1, Qt::Key_Delete);
        QTest::keyClicks(w->Edit1, QString::fromLatin1(text));
    }
    void pressGerai() {
        QPushButton *b = toolbar->button(core::ActionGerai);
        // A failed assertion here leaves only this helper; the calling test goes on to its own
        // checks.
        ASSERT_TRUE(b && b->isVisible());
        ASSERT_TRUE(b->isEnabled());
        QTest::mouseClick(b, Qt::LeftButton);
        QApplication::processEvents();
    }
    std::vector<std::string> rows(const char *table, std::initializer_list<const char *> fields) {
        // Each row comes back as one text with the fields joined by "|", and an empty field leaves
        // nothing between the bars.
        return testsupport::FieldRows(dataFolder(), QString::fromLatin1(table), fields);
    }

    std::unique_ptr<QMainWindow> host;
    // Plain pointers, because Qt's parent ownership applies: the host deletes both, so they dangle
    // once it is reset.
    QMdiArea *area = nullptr;
    core::RecordToolbar *toolbar = nullptr;
};

TEST_F(ClosingWindow, ANoToEitherQuestionChangesNothingAndTheWindowWaits) {
    // The first round says yes and then no. The second, where the variable is Yes, says no to the
    // first question, so the other one is not reached.
    for (core::Answer second : {core::Answer::No, core::Answer::Yes}) {
        maintenance::TfUzProc *w = open();
        ASSERT_TRUE(w);
        EXPECT_EQ(w->windowTitle(), "Laikotarpio uždarymas");
        typeDate(w, "240601");
        // Made anew in each round, so first() is that round's own first question.
        core::ScriptedPrompter prompter;
        core::ScopedPrompter scope(&prompter);
        if (second == core::Answer::No)
            prompter.answers = {core::Answer::Yes, core::Answer::No};
        else
            prompter.answers = {core::Answer::No};
        pressGerai();
        EXPECT_EQ(w->Edit1->text(), "2024.06.01");
        EXPECT_TRUE(w->Edit1->isVisible());
        EXPECT_FALSE(w->Panel1->isVisible());
        EXPECT_TRUE(toolbar->action(core::ActionGerai)->isEnabled());
        ASSERT_FALSE(prompter.texts().isEmpty());
        EXPECT_EQ(prompter.texts().first(),
                  "Visos operacijos iki datos 2024.06.01 bus trinamos!. Ar pasidarėte duomenų kopiją diskeliuose?");
        EXPECT_THAT(rows("Buh1.db", {"Dnum"}), testing::ElementsAre("1"));
        EXPECT_THAT(rows("dklik.db", {"Bsask", "Pldata"}), testing::ElementsAre("2410|2024.01.01"));
        core::closeWithFrame(w);
        // processEvents does not deliver deferred deletes, so they are sent explicitly; the next
        // round then opens a new window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(ClosingWindow, TwoYesesCloseThePeriodAndTheWindow) {
    // A QPointer, since a successful run deletes the window and the test has to see that without
    // touching freed memory.
    QPointer<maintenance::TfUzProc> w = open();
    ASSERT_TRUE(w);
    typeDate(w, "2024.06.01");
    // Clicked near the left edge, where the box itself is: the middle of a wide check box can lie
    // outside the part that reacts.
    QTest::mouseClick(w->CheckBox2, Qt::LeftButton, {}, QPoint(5, w->CheckBox2->height() / 2));
    EXPECT_TRUE(w->CheckBox2->isChecked());
    core::ScriptedPrompter prompter;
    core::ScopedPrompter scope(&prompter);
    prompter.answers = {core::Answer::Yes, core::Answer::Yes};
    pressGerai();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_THAT(prompter.texts(), testing::ElementsAre(testing::_, "Ar jūs tikrai įsitikinę, kad norite uždaryti laikotarpį???",
                                                       "Laikotarpio uždarymas baigtas."));
    EXPECT_TRUE(w.isNull());
    EXPECT_TRUE(rows("Buh1.db", {"Dnum"}).empty());
    // The operation is gone and its sums live on in the opening balances: 2410 has 100 + 50 = 150
    // in debit, 5000 has 50 in credit, and the unused side of each stays empty.
    EXPECT_THAT(rows("dklik.db", {"Bsask", "Pldata", "Dsuma", "Ksuma"}),
                testing::UnorderedElementsAre("2410|2024.06.01|150|", "5000|2024.06.01||50"));
}

TEST_F(ClosingWindow, ATableInUseStopsTheRunWithOneMessageAndNothingChanged) {
    QPointer<maintenance::TfUzProc> w = open();
    ASSERT_TRUE(w);
    typeDate(w, "2024.06.01");
    // Held until the end of the test, so the table is in use for the whole run.
    testsupport::HeldTable held(dataFolder(), "pard1.db");
    core::ScriptedPrompter prompter;
    core::ScopedPrompter scope(&prompter);
    prompter.answers = {core::Answer::Yes, core::Answer::Yes};
    pressGerai();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(w.isNull());
    // The two questions and one message; a second message about the same table would make four.
    ASSERT_EQ(prompter.texts().size(), 3);
    EXPECT_TRUE(prompter.texts().last().contains("pard1", Qt::CaseInsensitive)) << prompter.texts().last().toStdString();
    // The run's appearance stays until the user closes the window.
    EXPECT_FALSE(w->Edit1->isVisible());
    EXPECT_TRUE(w->Panel1->isVisible());
    EXPECT_EQ(w->Label1->text(), "Uždaromi:");
    EXPECT_FALSE(toolbar->action(core::ActionGerai)->isEnabled());
    EXPECT_THAT(rows("Buh1.db", {"Dnum"}), testing::ElementsAre("1"));
    EXPECT_THAT(rows("dklik.db", {"Bsask", "Pldata"}), testing::ElementsAre("2410|2024.01.01"));
    EXPECT_FALSE(QDir(QDir(dataFolder()).filePath(QStringLiteral("../work/Uzdarymas"))).exists());
}

// What the window shows each time it is painted during the run.
class RunWatcher : public QObject {
public:
    // The watcher may outlive the window: w_ is read only while that window's own events are
    // handled. Being the context object of the connection, the watcher also ends it when
    // destroyed.
    explicit RunWatcher(maintenance::TfUzProc *w) : w_(w) {
        w->installEventFilter(this);
        QObject::connect(w->Gauge1, &QProgressBar::valueChanged, this, [this](int v) { gauge << v; });
    }
    bool eventFilter(QObject *, QEvent *e) override {
        // Values are taken at paint events and not when they are set, so a caption that changes
        // without being painted is not recorded.
        if (e->type() == QEvent::Paint && w_->running()) {
            const QString lit = w_->litCaption();
            // Compared with the last entry only: repeated paints add nothing, but a family lit
            // again later is entered a second time.
            if (!lit.isEmpty() && (lit_.isEmpty() || lit_.back() != lit))
                lit_ << lit;
            if (headings.isEmpty() || headings.back() != w_->Label1->text())
                headings << w_->Label1->text();
            // The gauge has its full height inside the window.
            gaugeWhole = gaugeWhole && w_->Gauge1->height() >= w_->Gauge1->sizeHint().height() &&
                         w_->rect().contains(w_->Gauge1->mapTo(w_, w_->Gauge1->rect().bottomRight()));
        }
        // False passes the event on, so the window still paints itself.
        return false;
    }
    QStringList lit() const { return lit_; }
    QStringList headings;
    QList<int> gauge;
    // Once false it stays false. It would also stay true if nothing was painted, but then the
    // check of the headings fails.
    bool gaugeWhole = true;

private:
    maintenance::TfUzProc *w_;
    QStringList lit_;
};

TEST_F(ClosingWindow, DuringTheRunTheFamiliesLightInTurnAndTheGaugeMoves) {
    // Enough invoices for the debt passes to report their way through them.
    {
        // One transaction and one prepared statement serve all 2500 inserts; only the invoice
        // number is bound anew. The block ends before the window opens, so the test holds nothing
        // open during the run.
        db::Transaction tx;
        db::Query q(dataFolder());
        q.prepare(QStringLiteral("INSERT INTO %1 (FaktNr, FaktD, TpKodas, TPoz, Suma, Vsuma, Avans) "
                                 "VALUES (?, '2024.02.01', 60, 'T', 10, 10, 0)")
                      .arg(db::Folder::sqlName(dataFolder(), QStringLiteral("pard1.db"))));
        for (int n = 1; n <= 2500; ++n) {
            q.bind(1, n);
            q.exec();
        }
        tx.commit();
    }
    QPointer<maintenance::TfUzProc> w = open();
    ASSERT_TRUE(w);
    RunWatcher watch(w);
    typeDate(w, "2024.06.01");
    QTest::mouseClick(w->CheckBox1, Qt::LeftButton, {}, QPoint(5, w->CheckBox1->height() / 2));
    core::ScriptedPrompter prompter;
    core::ScopedPrompter scope(&prompter);
    prompter.answers = {core::Answer::Yes, core::Answer::Yes};
    pressGerai();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    // Each family in its turn, the ledger first; the renumbering lights the
    // families it numbers again.
    const QStringList families{"Buhalterinės operacijos", "Pirkimo faktūros", "Mokėjimai", "Pirkimo sąskaitos",
                               "Išankstinės pirkimo sąskaitos", "Kasos išlaidų orderiai", "Įplaukos",
                               "Pardavimo faktūros", "Išankstinės pardavimo sąskaitos", "Atsargų judėjimai",
                               "Atsargų nurašymai", "Tarpusavio atsikaitymo aktai", "Gamybos dokumentai",
                               "Avanso apyskaitos", "Krovinio važtaraščiai"};
    // Checked first, so a short list fails with its contents printed. More entries than families
    // are allowed, and only the leading fifteen are compared.
    ASSERT_GE(watch.lit().size(), families.size()) << watch.lit().join(", ").toStdString();
    EXPECT_EQ(watch.lit().mid(0, families.size()), families) << watch.lit().join(", ").toStdString();
    EXPECT_THAT(watch.headings, testing::ElementsAre("Uždaromi:", "Pakuojamos lentelės..."));
    EXPECT_TRUE(watch.gaugeWhole);
    // The gauge went part of the way through a pass and started again at
    // the next.
    const auto partway = std::find_if(watch.gauge.begin(), watch.gauge.end(), [](int v) { return v > 0 && v < 100; });
    ASSERT_NE(partway, watch.gauge.end()) << testing::PrintToString(watch.gauge);
    // Looks for a zero after the first partial value: 0, 40, 100, 0 passes, while 0, 100, 0 has no
    // partial value and fails already above.
    EXPECT_NE(std::find(partway, watch.gauge.end(), 0), watch.gauge.end()) << testing::PrintToString(watch.gauge);
    // Nobody paid the invoices: they stay as opening debts of 10.00 each.
    const std::vector<std::string> invoices = rows("pard1.db", {"FaktNr", "Suma"});
    // Must hold before front() is called, which is undefined on an empty vector.
    ASSERT_EQ(invoices.size(), 2500u);
    EXPECT_EQ(invoices.front(), "1|10");
    // The test puts nothing into pard2.db itself; the run has to leave one row there for each
    // invoice kept.
    EXPECT_EQ(rows("pard2.db", {"FaktNr"}).size(), 2500u);
}

}  // namespace
