// A main window without its activation over a fresh company database, with
// the panel registered, and stand-in document windows that record what they
// were handed when created.
#pragma once

#include "support/company_fixture.h"
#include "core/app_module.h"
#include "core/commands.h"
#include "core/company_settings.h"
#include "core/ui/form_registry.h"
#include "core/ui/main_window.h"
#include "core/ui/menu_commands.h"
#include "core/ui/module_menus.h"
#include "core/ui/ui_test_support.h"
#include "core/session_state.h"
#include "core/widgets/modules_panel.h"
#include "support/qstring_text.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include <memory>

namespace lists_test {

using testsupport::S;

// What a stand-in window was handed in its open request.
struct Handed {
    QString className;
    int newRecord = 0;
    int document = 0;
    QString indexFields;
    QString indexText;
};

class FakeDocuments {
public:
    // Takes the request of a later open while it is open.
    struct Window : QWidget, core::ReopenableWindow {
        FakeDocuments *owner = nullptr;
        void reopen(const core::OpenRequest &r) override { owner->requests.push_back(r); }
    };
    void registerAs(const QString &name, core::FormKind kind = core::FormKind::F) {
        core::FormRegistry::instance().registerForm(name, kind, [this, name](const core::OpenRequest &r,
                                                                             QMdiArea *area) -> QWidget * {
            made.push_back({name, r.NewRecordRequested, r.DocumentToOpen, r.ListIndexFields, r.ListIndexText});
            requests.push_back(r);
            auto *w = new Window;
            w->owner = this;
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
    std::vector<core::OpenRequest> requests;
};

// The modules panel follows the module switch, as the window layer's module does.
class PanelSwitchModule : public core::AppModule {
public:
    QString name() const override { return QStringLiteral("panel switch"); }
    void moduleSwitched(core::Module m) override { core::modulePanelAfterSwitch(m); }
};

class ListsFixture : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        testsupport::CompanyFixture::SetUp();
        ui_test::resetWindowLayer();
        core::registerModulePanelAndLists();
        registerModules();
        main = std::make_unique<core::TPforma>();
        core::session().dataFolder = dataFolder();
        core::session().pdbPath = pdbPath();
        core::registerModule(std::make_unique<PanelSwitchModule>());
    }
    void TearDown() override {
        core::destroyModulePanel();
        main.reset();
        ui_test::clearWindowLayer();
        testsupport::CompanyFixture::TearDown();
    }

    // The modules whose menus and lists the test needs (none here).
    virtual void registerModules() {}

    std::unique_ptr<core::TPforma> main;
    FakeDocuments docs;
};

}  // namespace lists_test
