// The budget expenses windows as a person uses them: the registered query
// window driven by keys (the period typed, Enter through the edits, one kind
// chosen by mouse, Enter in the last edit opening the report), the report's
// grid with its bold item rows, the rounding to thousands once, the template
// address and corner kept in the .pdb when the window closes, and a missing
// definition told.
#include "budget/ui/budget_module.h"
#include "budget/ui/expenses_windows.h"

#include "core/company_settings.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "platform/ini/ini_file.h"
#include "budget/budget_test_print.h"
#include "support/company_fixture.h"
#include "support/table_rows.h"
#include "tax/definitions/definition_lines.h"
#include "tax/definitions/definition_store.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Fixture for the expenses windows. SetUp fills the session, one report definition with a single
// line, and budget rows that match it. query() opens the query window, reports() finds the report
// windows it has opened, and TearDown deletes those, as no test owns them.
class ExpensesWindows : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        // Session and company settings are shared by the whole process, so they are reset before
        // this test's folders are set.
        core::resetSession();
        core::resetCompanySettings();
        // The definition classes used below are given no folder, so the session has to be filled
        // before them.
        core::session().dataFolder = dataFolder();
        core::session().workFolder = work_.path();
        core::session().pdbPath = pdbPath();
        core::FormRegistry::instance().clearFactories();
        budget::BudgetModule().registerWindows(core::FormRegistry::instance());
        // The line table must exist before the line is saved. The digit 3 is the one in Atask3.db,
        // which the .pdb entry below names as the definition to use.
        tax::DefinitionStore(tax::DefinitionFamily::UserReports).ensureLineTable(u'3');
        tax::DefinitionLine l;
        l.Numeris = 1;
        l.Tipas = QStringLiteral("1");
        // The same code as Istraipsnis in the budget rows below; this match brings their amounts
        // into the report.
        l.Kodas = QStringLiteral("2211");
        l.Tekstas = QStringLiteral("Prekės");
        tax::DefinitionLines(tax::DefinitionFamily::UserReports, u'3').save(l, std::nullopt);
        ini::IniFile(pdbPath()).writeString(QStringLiteral("VartAtaskSamata"), QStringLiteral("E1"),
                                            QStringLiteral("Atask3.db"));
        // Kinds 1, 2 and 3 for one department, in a month inside the period the tests type. Kinds
        // 4 and 7 have no rows, which leaves the derived report rows without figures.
        for (const auto &[kind, amount] : {std::pair{1, 1000.0}, {2, 420.0}, {3, 400.0}})
            testsupport::InsertRow(dataFolder(), "BiudzetSamata.db",
                                   {{"Padalinys", 10}, {"Istraipsnis", "2211"}, {"MetaiMenuo", "2024.05"},
                                    {"Pozymis", kind}, {"DebLikutis", amount}});
    }
    void TearDown() override {
        // Runs over a list returned by value, so deleting windows doesn't disturb the loop. They
        // go before the registry and the session are reset.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<budget::TfSamatosIslaiduAtask *>(w) || qobject_cast<budget::TfSamatosIslaiduUzkl *>(w))
                delete w;
        core::FormRegistry::instance().clearFactories();
        core::resetSession();
        core::resetCompanySettings();
        CompanyFixture::TearDown();
    }
    // Collects the open report windows in whatever order Qt lists them, which needn't be the order
    // of opening.
    static std::vector<budget::TfSamatosIslaiduAtask *> reports() {
        std::vector<budget::TfSamatosIslaiduAtask *> out;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *r = qobject_cast<budget::TfSamatosIslaiduAtask *>(w)) out.push_back(r);
        return out;
    }
    std::unique_ptr<budget::TfSamatosIslaiduUzkl> query() {
        QWidget *created =
            core::FormRegistry::instance().create(core::OpenRequest(QStringLiteral("TfSamatosIslaiduUzkl")), nullptr);
        std::unique_ptr<budget::TfSamatosIslaiduUzkl> w(qobject_cast<budget::TfSamatosIslaiduUzkl *>(created));
        // Null when the registry made nothing or a window of another type; the caller asserts on
        // it.
        if (!w) return w;
        // The unique_ptr owns the window. Were it also deleted on closing, it would be freed
        // twice.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->show();
        QApplication::setActiveWindow(w.get());
        // EXPECT and not ASSERT, because a failing ASSERT returns without a value and can't be
        // used in a function that returns one.
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        return w;
    }

    QTemporaryDir work_;
    core::ScriptedPrompter prompter_;
    core::ScopedPrompter scoped_{&prompter_};
};

TEST_F(ExpensesWindows, QueryByKeysAndTheReportWindow) {
    std::unique_ptr<budget::TfSamatosIslaiduUzkl> w = query();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Biudžeto išlaidos");
    w->EditLaikotarpis->setFocus();
    QTest::keyClicks(w->EditLaikotarpis, "2024.05.01-2024.05.31");
    QTest::keyClick(w->EditLaikotarpis, Qt::Key_Return);
    for (QLineEdit *e : {w->PadalinysEdit, w->ProjektasEdit}) {
        // Keys are sent to the widget named in the call whether or not it has the focus, so the
        // Enter path is proved only by checking the focus before each key.
        ASSERT_EQ(QApplication::focusWidget(), e) << e->objectName().toStdString();
        QTest::keyClick(e, Qt::Key_Return);
    }
    ASSERT_EQ(QApplication::focusWidget(), w->IslaidaEdit);
    QTest::keyClick(w->IslaidaEdit, Qt::Key_Return);  // "Gerai": every kind
    ASSERT_EQ(reports().size(), 1u);
    budget::TfSamatosIslaiduAtask *all = reports().front();
    EXPECT_EQ(all->windowTitle(), "Biudžeto išlaidos");
    EXPECT_EQ(all->LabelLaikotarpis->text(), "2024.05.01-2024.05.31");
    EXPECT_EQ(all->LabelIstraipsnisCaption->text(), "");
    QAbstractItemModel *m = all->AtaskGrid->model();
    // Nine rows with every kind, against a single one when one kind is chosen further down.
    ASSERT_EQ(m->rowCount(), 9);
    // One column for each department, then the total. With department 10 alone, both show 1000.00
    // in row 1.
    EXPECT_EQ(m->headerData(2, Qt::Horizontal).toString(), "10");
    EXPECT_EQ(m->headerData(3, Qt::Horizontal).toString(), "Iš viso");
    EXPECT_TRUE(m->index(0, 0).data(Qt::FontRole).value<QFont>().bold());
    EXPECT_EQ(m->index(5, 1).data().toString(), "Samatos viršijimas/ekonomija");
    EXPECT_EQ(m->index(1, 2).data().toString(), "1000.00");
    EXPECT_EQ(m->index(1, 3).data().toString(), "1000.00");
    // Neither kind 4 nor 7: the derived rows are labels.
    EXPECT_EQ(m->index(5, 2).data().toString(), "");
    EXPECT_EQ(m->index(8, 1).data().toString(), "FIN 02");
    EXPECT_EQ(m->index(8, 2).data().toString(), "");
    all->grab().save(QDir(work_.path()).filePath("biudzeto_islaidos.png"));

    // One kind, chosen by mouse.
    QTest::mouseClick(w->RadioGroup2->button(1), Qt::LeftButton, {}, QPoint(4, w->RadioGroup2->button(1)->height() / 2));
    // Puts the focus back in the last edit after the mouse click; Enter there opens a second
    // report while the first stays open.
    w->IslaidaEdit->setFocus();
    QTest::keyClick(w->IslaidaEdit, Qt::Key_Return);
    ASSERT_EQ(reports().size(), 2u);
    // The order of the list isn't fixed, so the new window is found as the one that isn't the
    // first.
    budget::TfSamatosIslaiduAtask *one = reports().front() == all ? reports().back() : reports().front();
    EXPECT_EQ(one->windowTitle(), "Biudžeto išlaidos - Samata");
    ASSERT_EQ(one->AtaskGrid->model()->rowCount(), 1);
    EXPECT_EQ(one->AtaskGrid->model()->index(0, 2).data().toString(), "1000.00");

    // Thousands once; the box is then off.
    QTest::mouseClick(one->CheckBox1, Qt::LeftButton, {}, QPoint(4, one->CheckBox1->height() / 2));
    // Being off, the box can't be clicked again, so the amounts aren't divided twice: 1000.00
    // becomes 1.0 and stays so.
    EXPECT_FALSE(one->CheckBox1->isEnabled());
    EXPECT_EQ(one->AtaskGrid->model()->index(0, 2).data().toString(), "1.0");

    // The template's address and corner are kept for the next report.
    QTest::mouseClick(one->CheckBox2, Qt::LeftButton, {}, QPoint(4, one->CheckBox2->height() / 2));
    // The address edit has to be visible once the box is ticked, and CheckBox3 is expected to be
    // ticked without a click of its own.
    ASSERT_TRUE(one->Edit1->isVisible());
    EXPECT_TRUE(one->CheckBox3->isChecked());
    one->Edit1->setFocus();
    QTest::keyClicks(one->Edit1, "forma.xlsx!Lapas");
    one->Edit2->setFocus();
    QTest::keyClicks(one->Edit2, "C5");
    one->close();
    // Opened after close(), because closing is what writes the two entries. The report window
    // isn't touched from here on.
    const ini::IniFile pdb(pdbPath());
    EXPECT_EQ(pdb.readString(QStringLiteral("VartAtaskSamata"), QStringLiteral("Failas")), "forma.xlsx!Lapas");
    EXPECT_EQ(pdb.readString(QStringLiteral("VartAtaskSamata"), QStringLiteral("Kampas")), "C5");
}

TEST_F(ExpensesWindows, AMissingDefinitionIsTold) {
    // Replaces the entry made in SetUp before the query window is created. Only the table for 3
    // was set up, so Atask8.db doesn't exist.
    ini::IniFile(pdbPath()).writeString(QStringLiteral("VartAtaskSamata"), QStringLiteral("E1"),
                                        QStringLiteral("Atask8.db"));
    std::unique_ptr<budget::TfSamatosIslaiduUzkl> w = query();
    ASSERT_NE(w, nullptr);
    w->EditLaikotarpis->setFocus();
    QTest::keyClicks(w->EditLaikotarpis, "2024.05.01-2024.05.31");
    // Confirms directly, without going through the Enter path.
    w->recordOk();
    // The report window still opens, but with no rows.
    ASSERT_EQ(reports().size(), 1u);
    EXPECT_EQ(reports().front()->AtaskGrid->model()->rowCount(), 0);
    // Comparing the whole list also proves that the message came once and that there was no other.
    EXPECT_EQ(prompter_.texts(), QStringList{"Nerastas ataskaitos apibrėžimo failas Atask8.db"});
}

}  // namespace
