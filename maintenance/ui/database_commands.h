// The menu commands on whole databases, as the window layer runs them: the
// file dialog, TDbaz for progress and TPoFAtnauj for the update.
#pragma once

#include "maintenance/database_copy.h"
#include "core/forward.h"

namespace maintenance {

class TDbaz;

// DatabaseCommandsUi over the real dialogs and a waiting window TDbaz.
class DatabaseCommandsWindowUi : public DatabaseCommandsUi {
public:
    DatabaseCommandsWindowUi();
    ~DatabaseCommandsWindowUi() override;
    bool chooseDatabaseFile(const QString &title, const QString &folder,
                            const QString &proposedName, QString *path) override;
    void step(const QString &text) override;
    void gauge(int position, int maximum) override;
    void done() override;
    void showUpdateWindow() override;
    void openDatabase(const QString &pdbPath, const QString &dataFolder) override;

private:
    TDbaz *window();
    TDbaz *window_ = nullptr;
};

// The update window over the open database, modal; automatic at the open.
void showUpdateWindow(bool automatic);

// "indexRebuild", "databaseUpdateAtOpen", "databaseUpdate", "databaseCopy",
// "databaseDelete", "dictionaryCopy" and "euroConversion".
void registerDatabaseCommands(core::CommandRegistry &commands);

}  // namespace maintenance
