// The advance report windows' host: a main window with the record toolbar and
// its MDI area, the budget windows registered, the clock at 2024.03.31 and
// accountable person 12 "Jonaitis Jonas" on account 2440.
#pragma once

#include "budget/ui/budget_module.h"
#include "core/clock.h"
#include "core/company_settings.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/ui/record_toolbar.h"
#include "core/widgets/pick_list.h"
#include "support/company_fixture.h"
#include "support/table_rows.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace budgettest {

// Every test in a class built on this one gets a new company, a reset session and a shown main
// window. The session, the settings, the clock and the form registry are shared by the whole
// process, so TearDown puts back what SetUp changed. Derived fixtures call this SetUp before
// anything of their own.
class AdvanceWindowHost : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        core::resetSession();
        core::resetCompanySettings();
        core::session().dataFolder = dataFolder();
        core::session().workFolder = work_.path();
        core::session().pdbPath = pdbPath();
        core::companySettings().currencySign = QStringLiteral("EUR");
        // The fixed clock makes dates that windows fill in themselves predictable, such as a new
        // report's 2024.03.31.
        core::setClock(QDateTime(QDate(2024, 3, 31), QTime(9, 0)));
        scoped_ = std::make_unique<core::ScopedPrompter>(&prompter);
        core::registerStandardFormNames();
        core::FormRegistry::instance().clearFactories();
        budget::BudgetModule().registerWindows(core::FormRegistry::instance());
        host = std::make_unique<QMainWindow>();
        area = new QMdiArea(host.get());
        host->setCentralWidget(area);
        toolbar = new core::RecordToolbar(host.get(), area);
        for (QAction *a : toolbar->findChildren<QAction *>()) host->addAction(a);  // as the menu holds them
        host->resize(1200, 800);
        host->show();
        host->activateWindow();
        // Keyboard focus works only in an active window, so a test cannot begin before this holds.
        ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
        add("asmenys.db", {{"Kodas", 12}, {"Pava", "Jonaitis Jonas"}, {"AKodas", "38001010000"}, {"Bsask", "2440"}});
    }
    // The windows go first, while the session, the prompter and the company data they may still
    // use are there.
    void TearDown() override {
        area->closeAllSubWindows();
        QApplication::processEvents();
        // The main window owns the area and the toolbar, so both raw pointers are dead from here
        // on.
        host.reset();
        core::destroyPickListWindow();
        core::FormRegistry::instance().clearFactories();
        scoped_.reset();
        core::setClock(QDateTime());
        core::resetSession();
        core::resetCompanySettings();
        CompanyFixture::TearDown();
    }
    void add(const char *table, const testsupport::FieldValues &values) {
        testsupport::InsertRow(dataFolder(), QString::fromLatin1(table), values);
    }

    QTemporaryDir work_;
    // Tests put answers in it before the step that asks, and read the messages back through
    // texts().
    core::ScriptedPrompter prompter;
    std::unique_ptr<core::ScopedPrompter> scoped_;
    std::unique_ptr<QMainWindow> host;
    QMdiArea *area = nullptr;
    core::RecordToolbar *toolbar = nullptr;
};

}  // namespace budgettest
