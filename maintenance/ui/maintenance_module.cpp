#include "maintenance/ui/maintenance_module.h"

#include "core/commands.h"
#include "core/record_helpers.h"
#include "core/session_state.h"
#include "core/ui/main_window.h"
#include "maintenance/database_creation.h"
#include "maintenance/index_rebuild.h"
#include "maintenance/ui/backup_window.h"
#include "maintenance/ui/database_choice_window.h"
#include "maintenance/ui/database_commands.h"
#include "maintenance/ui/templates_window.h"

namespace maintenance {

MaintenanceModule::MaintenanceModule() {
    setAppendDefaultDocumentForms(core::AppendDefaultDocumentForms);
}

void MaintenanceModule::registerWindows(core::FormRegistry &registry) {
    TArxForm::registerWindow(registry);
    TfrmSablonai::registerWindow(registry);
    core::setDatabaseChooser([](QWidget *parent, const QStringList &arguments,
                                const core::DatabaseChoiceSteps &steps) {
        TDbaz dbaz(parent);
        DatabaseChoiceActions actions;
        actions.openDatabase = steps.openDatabase;
        actions.afterOpen = steps.afterOpen;
        actions.openBackupWindow = steps.openBackupWindow;
        return dbaz.runChoice(arguments, std::move(actions)) == ChoiceResult::Opened;
    });
}

void MaintenanceModule::registerCommands(core::CommandRegistry &commands) {
    registerDatabaseCommands(commands);
}

}  // namespace maintenance
