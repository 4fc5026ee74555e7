/*
 * Connects the maintenance work to the program: windows go to the form registry, commands to the
 * command registry and items to the processing menu. The menu entries carry the same text names as
 * the commands, such as "databaseCopy" or "backup", so a name changed in one place must be changed
 * in the other. Registering the windows also hands the core a database chooser that runs TDbaz
 * with the steps it is given. Backup and restore open the same window and differ in the
 * ActiveFormName they pass.
 */
#include "maintenance/ui/maintenance_module.h"

#include "core/commands.h"
#include "core/menu_entries.h"
#include "core/messages.h"
#include "core/record_helpers.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/ui/main_window.h"
#include "maintenance/database_creation.h"
#include "maintenance/index_rebuild.h"
#include "maintenance/open_requests.h"
#include "maintenance/ui/auto_recalc_window.h"
#include "maintenance/ui/closing_window.h"
#include "maintenance/ui/backup_window.h"
#include "maintenance/ui/database_choice_window.h"
#include "maintenance/ui/database_commands.h"
#include "maintenance/ui/recalc_commands.h"
#include "maintenance/ui/templates_window.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace maintenance {

namespace {

// Backup ("DuomKop") and restore ("DuomAtst") run only with every window closed.
void openBackupWindow(const QString &activeFormName) {
    core::TPforma *main = core::TPforma::instance();
    QMdiArea *area = main ? main->mdiArea() : nullptr;
    if (area) {
        for (QMdiSubWindow *w : area->subWindowList()) {
            // A hidden subwindow stays in the area's list but does not count as open here.
            if (w->isHidden()) continue;
            // Refused before the session is touched, so ActiveFormName keeps its earlier value.
            core::ShowErrorByCode(0, QStringLiteral("Turėtumėte uždaryti visus langus!"));
            return;
        }
    }
    // The name goes both into the session and into the request's values.
    core::session().ActiveFormName = activeFormName;
    BackupRequest values;
    values.ActiveFormName = activeFormName;
    core::OpenRequest request(QStringLiteral("TArxForm"));
    request.carry(values);
    // area is null without a main window, and then the check for open windows was skipped as well.
    core::FormRegistry::instance().openSingle(request, area);
}

}  // namespace

MaintenanceModule::MaintenanceModule() {
    // Set at construction, so it is in place before a register method of this object can run.
    setAppendDefaultDocumentForms(core::AppendDefaultDocumentForms);
}

void MaintenanceModule::registerWindows(core::FormRegistry &registry) {
    TArxForm::registerWindow(registry);
    TfrmSablonai::registerWindow(registry);
    TfAutoPerskaiciavim::registerWindow(registry);
    TfUzProc::registerWindow(registry);
    // The lambda captures nothing, so it does not depend on this module object when it is called
    // later.
    core::setDatabaseChooser([](QWidget *parent, const QStringList &arguments,
                                const core::DatabaseChoiceSteps &steps) {
        TDbaz dbaz(parent);
        // createDatabase is left empty on purpose: runChoice then fills in its own creation, with
        // this window showing the progress.
        DatabaseChoiceActions actions;
        actions.openDatabase = steps.openDatabase;
        actions.afterOpen = steps.afterOpen;
        actions.openBackupWindow = steps.openBackupWindow;
        // Only Opened gives true; every other result reaches the core as false.
        return dbaz.runChoice(arguments, std::move(actions)) == ChoiceResult::Opened;
    });
}

void MaintenanceModule::registerCommands(core::CommandRegistry &commands) {
    registerDatabaseCommands(commands);
    registerRecalcCommands(commands);
    commands.add(QStringLiteral("backup"), std::function<void()>([] { openBackupWindow(QStringLiteral("DuomKop")); }));
    commands.add(QStringLiteral("restore"),
                 std::function<void()>([] { openBackupWindow(QStringLiteral("DuomAtst")); }));
}

void MaintenanceModule::registerMenus(core::MenuRegistry &menus) {
    using namespace core::menu;
    // The key is taken from the entry itself, so the two cannot differ.
    const auto add = [&menus](const core::MenuEntry &e) { menus.addProcessing(e.tag, e); };
    add(Named(I(4, "&4. Duomenų bazės kopijavimas", C("databaseCopy", "duomenų bazės kopijavimas")),
              "mnuDbKopijavimas"));
    add(Named(I(5, "&5. Duomenų bazės atnaujinimas", C("databaseUpdate", "duomenų bazės atnaujinimas")),
              "mnuDbAtnaujinimas"));
    add(Named(I(6, "&6. Duomenų bazės pašalinimas", C("databaseDelete", "duomenų bazės pašalinimas")),
              "mnuDbPasalinimas"));
    add(Named(I(7, "&7. Laikotarpio uždarymas", F("TfUzProc")), "mnuLaikotarpioUzdarymas"));
    add(Named(I(8, "&8. Indeksų atkūrimas", C("indexRebuild", "indeksų atkūrimas")), "mnuIndeksuAtkurimas"));
    add(Named(I(9, "&9. Duomenų kopijavimas", C("backup", "duomenų kopijavimas")), "mnuDuomenuKopijavimas"));
    // "&" marks a single character as the access key, so from 10 on a letter replaces the number:
    // "&A" for 10, "&O" for 21.
    add(Named(I(10, "&A. Duomenų atkūrimas", C("restore", "duomenų atkūrimas")), "mnuDuomenuAtkurimas"));
    add(Named(I(21, "&O. Automatinis likučių perskaičiavimas", N("TfAutoPerskaiciavim")),
              "mnuAutoPerskaiciavimas"));
    add(Named(I(22, "&P. Duomenų bazės kopija, perkeliant tik žodynus",
                C("dictionaryCopy", "duomenų bazės kopija su žodynais")),
              "mnuKopijaZodynai"));
    add(Named(I(23, "&R. Konvertavimas į EUR", C("euroConversion", "konvertavimas į EUR")), "mnuKonvertavimasEUR"));
}

}  // namespace maintenance
