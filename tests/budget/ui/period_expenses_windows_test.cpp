// The expenses-of-a-period windows as a person uses them: the registered
// query window driven by keys (the period and the services period typed and
// written out in full on leaving, Enter through the lists, Enter in the last
// one opening the report), the report's labels and grid, a bad services
// period refused with the typing kept, and the CSV button writing its file
// into the folder chosen, told by its full path.
#include "budget/ui/budget_module.h"
#include "budget/ui/period_expenses_windows.h"

#include "budget/budget_test_print.h"
#include "core/company_settings.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "platform/text/cp1257.h"
#include "support/company_fixture.h"
#include "support/table_rows.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Drives the expenses query window by keys and by direct calls, then checks the report that it
// opens. SetUp points the session at a fresh company folder, registers the budget windows and
// stores one invoice with two lines; the query is made through the form registry, and the reports
// it opens are found among the application's top-level widgets. The scripted prompter collects the
// messages, so no dialog stops a test. TearDown deletes leftover windows before the session they
// were opened in is reset.
class PeriodExpensesWindows : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        core::resetSession();
        core::resetCompanySettings();
        core::session().dataFolder = dataFolder();
        core::session().workFolder = work_.path();
        core::session().pdbPath = pdbPath();
        // The registry is a single shared instance, so factories left by another fixture are
        // cleared before the budget module adds its own.
        core::FormRegistry::instance().clearFactories();
        budget::BudgetModule().registerWindows(core::FormRegistry::instance());
        const auto add = [this](const char *table, const testsupport::FieldValues &v) {
            testsupport::InsertRow(dataFolder(), QString::fromLatin1(table), v);
        };
        add("Pirktiek.db", {{"Tpkodas", 7}, {"TPav", "UAB Tiekėjas"}});
        add("asmenys.db", {{"Kodas", 12}, {"Pava", "Jonaitis Jonas"}});
        // Invoice 10 ties the rows together: TpKodas 7 is the supplier above and Matats 12 is the
        // person whose code the first test types into EditAgentas.
        add("pirkim1.db", {{"FaktNr", 10}, {"FaktD", "2024.03.10"}, {"TpKodas", 7}, {"Matats", 12}, {"TPoz", "T"}});
        add("pirkim2.db", {{"FaktNr", 10}, {"EilNr", 1}, {"PrKodas", 100}, {"PrSuma", 100}, {"PVMsuma", 21},
                           {"GaliojaIki", "2024.03.31"}});
        add("pirkim2.db", {{"FaktNr", 10}, {"EilNr", 2}, {"PrKodas", 100}, {"PrSuma", 50}, {"PVMsuma", 10.5}});
    }
    void TearDown() override {
        // topLevelWidgets() returns a list by value, so deleting a window inside the loop does not
        // disturb the iteration. A query window held by a test's unique_ptr is already gone here,
        // because the test body ends before TearDown.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<budget::TfPardPajamAtask *>(w) || qobject_cast<budget::TfPardPajamUzkl *>(w)) delete w;
        core::FormRegistry::instance().clearFactories();
        core::resetSession();
        core::resetCompanySettings();
        CompanyFixture::TearDown();
    }
    // Finds the reports by type, since the query window opens them itself and hands no pointer
    // back to the test.
    static std::vector<budget::TfPardPajamAtask *> reports() {
        std::vector<budget::TfPardPajamAtask *> out;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *r = qobject_cast<budget::TfPardPajamAtask *>(w)) out.push_back(r);
        return out;
    }
    // Goes through the registry by form name, so the registration is tested along with the window.
    // The result is null when the registry gives nothing or a window of another type; callers
    // assert on that before using it.
    std::unique_ptr<budget::TfPardPajamUzkl> query() {
        QWidget *created =
            core::FormRegistry::instance().create(core::OpenRequest(QStringLiteral("TfPardPajamUzkl")), nullptr);
        std::unique_ptr<budget::TfPardPajamUzkl> w(qobject_cast<budget::TfPardPajamUzkl *>(created));
        if (!w) return w;
        // The unique_ptr owns the window. With delete-on-close left on, closing it would free it a
        // second time.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->show();
        // QApplication::focusWidget() gives null while no window of the application is active, so
        // the focus checks after Enter need this wait. EXPECT is used because a gtest ASSERT
        // cannot stand in a function that returns a value.
        QApplication::setActiveWindow(w.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        return w;
    }

    QTemporaryDir work_;
    core::ScriptedPrompter prompter_;
    // Declared after prompter_, so it is destroyed first and never holds a pointer to a dead
    // prompter.
    core::ScopedPrompter scoped_{&prompter_};
};

TEST_F(PeriodExpensesWindows, QueryByKeysReportAndCsv) {
    std::unique_ptr<budget::TfPardPajamUzkl> w = query();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Išlaidos už laikotarpį");
    EXPECT_FALSE(w->EditPreke->isVisible());
    w->EditLaikotarpis->setFocus();
    QTest::keyClicks(w->EditLaikotarpis, "2024.03.01-2024.03.31");
    QTest::keyClick(w->EditLaikotarpis, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), w->Edit1);
    // Typed with single-digit months and days on purpose: leaving the edit must rewrite 2024.3.1
    // as 2024.03.01.
    QTest::keyClicks(w->Edit1, "2024.3.1-2024.3.31");
    QTest::keyClick(w->Edit1, Qt::Key_Return);
    EXPECT_EQ(w->Edit1->text(), "2024.03.01-2024.03.31");
    // Enter in an empty list moves on without setting a filter. The focus is asserted before each
    // key, so a broken tab order stops the test at the edit concerned, named in the message.
    for (QLineEdit *e : {w->EditPadalinys, w->EditKlientas}) {
        ASSERT_EQ(QApplication::focusWidget(), e) << e->objectName().toStdString();
        QTest::keyClick(e, Qt::Key_Return);
    }
    ASSERT_EQ(QApplication::focusWidget(), w->EditAgentas);
    QTest::keyClicks(w->EditAgentas, "12");
    QTest::keyClick(w->EditAgentas, Qt::Key_Return);  // "Gerai"
    ASSERT_EQ(reports().size(), 1u);
    budget::TfPardPajamAtask *r = reports().front();
    EXPECT_EQ(r->windowTitle(), "Išlaidos už laikotarpį");
    EXPECT_EQ(r->Label6->text(), "2024.03.01-2024.03.31");
    // Label12 shows the services period from Edit1; the other test finds "-" there when that edit
    // is empty.
    EXPECT_EQ(r->Label12->text(), "2024.03.01-2024.03.31");
    QAbstractItemModel *m = r->Grid->model();
    EXPECT_EQ(m->columnCount(), 12);
    EXPECT_EQ(m->headerData(9, Qt::Horizontal).toString(), "Laikotarpis");
    EXPECT_EQ(m->headerData(10, Qt::Horizontal).toString(), "Prekes pavadinimas");
    // The line without a service date is left out by the services period.
    EXPECT_EQ(m->index(0, 3).data().toString(), "Jonaitis Jonas");
    EXPECT_EQ(m->index(1, 6).data().toString(), "121.00");
    EXPECT_EQ(m->index(1, 9).data().toString(), "2024.03");
    EXPECT_EQ(m->index(2, 3).data().toString(), "        Iš viso: Jonaitis Jonas");
    EXPECT_EQ(m->index(2, 6).data().toString(), "121.00");
    r->resize(1100, 420);
    // Pictures are saved just when the variable names a folder; nothing is asserted about them.
    const QString shots = qEnvironmentVariable("TARVEL_SHOTS");
    if (!shots.isEmpty()) {
        r->grab().save(shots + "/TfPardPajamAtask.png");
        w->grab().save(shots + "/TfPardPajamUzkl.png");
    }

    // The CSV into the folder chosen.
    QTemporaryDir folder;
    // Answers the folder question in code, so the button click runs through to the written file.
    // The lambda refers to a local folder, so it may be called only while this test runs.
    r->chooseCsvFolder = [&folder](const QString &) { return folder.path(); };
    QTest::mouseClick(r->SpeedButton3, Qt::LeftButton);
    const QString path = QDir(folder.path()).filePath("PaslaugosUz.CSV");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // Twelve columns, each closed by a semicolon: three empty ones, the name, then eight more
    // empty ones. The comparison is on bytes, so the encoding and the CR LF ending are checked
    // too.
    EXPECT_TRUE(bytes.contains(text::toCp1257(QStringLiteral(";;;Jonaitis Jonas;;;;;;;;;\r\n"))));
    ASSERT_FALSE(prompter_.texts().isEmpty());
    EXPECT_EQ(prompter_.texts().last(), "CSV failas suformuotas: " + path);
}

TEST_F(PeriodExpensesWindows, ABadServicesPeriodIsRefusedAndKept) {
    std::unique_ptr<budget::TfPardPajamUzkl> w = query();
    ASSERT_NE(w, nullptr);
    w->EditLaikotarpis->setFocus();
    QTest::keyClicks(w->EditLaikotarpis, "2024.03.01-2024.03.31");
    QTest::keyClick(w->EditLaikotarpis, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), w->Edit1);
    // No Enter follows, so the bad text is still in the edit when recordOk() is called and has to
    // be refused there.
    QTest::keyClicks(w->Edit1, "kovas");
    w->recordOk();
    EXPECT_TRUE(reports().empty());
    EXPECT_EQ(w->Edit1->text(), "kovas");
    ASSERT_FALSE(prompter_.texts().isEmpty());
    // An empty services period keeps every line.
    w->Edit1->clear();
    // The same window is confirmed again after the refusal, which shows that a failed attempt
    // leaves it usable.
    w->recordOk();
    ASSERT_EQ(reports().size(), 1u);
    EXPECT_EQ(reports().front()->Label12->text(), "-");
    // With both lines kept, row 2 holds the undated line, 50 + 10.5 = 60.50, where the other test
    // found the person's total.
    EXPECT_EQ(reports().front()->Grid->model()->index(2, 6).data().toString(), "60.50");
}

}  // namespace
