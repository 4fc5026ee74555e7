// A main window without its activation over a fresh company database, with
// the panel and the lists registered, and stand-in document windows that
// record what they were handed when created.
#pragma once

#include "support/company_fixture.h"
#include "core/company_settings.h"
#include "core/form_registry.h"
#include "core/main_window.h"
#include "core/menu_commands.h"
#include "core/module_menus.h"
#include "core/session_state.h"
#include "core/widgets/modules_panel.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include <memory>

namespace lists_test {

// What a stand-in window saw in the session when it was made.
struct Handed {
    QString className;
    int newRecord = 0;
    int document = 0;
    QString indexFields;
    QString indexText;
    int contractKind = -1;
    int handOver = -1;
};

class FakeDocuments {
public:
    void registerAs(const QString &name, core::FormKind kind = core::FormKind::F) {
        core::FormRegistry::instance().registerForm(name, kind, [this, name](QMdiArea *area) -> QWidget * {
            const core::SessionState &s = core::session();
            made.push_back({name, s.NewRecordRequested, s.DocumentToOpen, s.ListIndexFields, s.ListIndexText,
                            s.ContractKind, s.SalesInvoiceHandOver});
            auto *w = new QWidget;
            w->setAttribute(Qt::WA_DeleteOnClose);
            if (area) {
                QMdiSubWindow *sub = area->addSubWindow(w);
                sub->setAttribute(Qt::WA_DeleteOnClose);
                sub->show();
            }
            return w;
        });
    }
    std::vector<Handed> made;
};

class ListsFixture : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        testsupport::CompanyFixture::SetUp();
        core::resetSession();
        core::resetCompanySettings();
        core::registerStandardFormNames();
        core::FormRegistry::instance().clearFactories();
        core::menuHooks() = core::MenuHooks();
        core::registerModulePanelAndLists();
        main = std::make_unique<core::TPforma>();
        core::session().dataFolder = dataFolder();
        core::session().pdbPath = pdbPath();
        core::menuHooks().afterModuleSwitch = [](core::Module m) { core::modulePanelAfterSwitch(m); };
    }
    void TearDown() override {
        core::destroyModulePanel();
        main.reset();
        core::FormRegistry::instance().clearFactories();
        core::menuHooks() = core::MenuHooks();
        core::resetSession();
        core::resetCompanySettings();
        testsupport::CompanyFixture::TearDown();
    }

    std::unique_ptr<core::TPforma> main;
    FakeDocuments docs;
};

}  // namespace lists_test
