// The exchange hub's lists (TEksportas): the 36 imports and 22 exports, what
// each item opens, and the other-database choice's check of a chosen .pdb.
#pragma once

#include "core/open_request.h"

#include <QList>
#include <QString>

namespace exchange {

// What choosing an item does.
enum class HubAction {
    Open,           // opens the class of the item
    OpenModal,      // opens the class and shows it modally
    OtherDatabase,  // asks for another company's .pdb, then opens the class
    Own,            // a small import or export the hub runs itself
};

// The hub's own actions.
enum class HubOwnAction { None, SystemLoad, SystemDump, SystemDumpAccounts, RKeeperGoods, AssetOperations1, AssetOperations2 };

struct HubItem {
    QString text;
    QString className;  // empty for an own action
    HubAction action = HubAction::Open;
    HubOwnAction own = HubOwnAction::None;
    // The mode the item sets in the window before it opens (0: none).
    int mode = 0;
};

// The mode word is the hub's caption: "Eksportas" is the export mode,
// anything else the import mode.
bool isExportMode(const QString &modeText);
const QList<HubItem> &importItems();
const QList<HubItem> &exportItems();
const QList<HubItem> &hubItems(const QString &modeText);

// The open request of an item that opens a window; otherFolder is the data
// folder the other-database choice gave.
core::OpenRequest hubItemRequest(const HubItem &item, const QString &otherFolder = QString());

// The other-database choice's check of the chosen .pdb: the other data folder,
// or the message that refuses it (the dialog then comes back). The own data,
// work and program folders are refused, compared as canonical paths (a
// symbolic link to the own folder too).
struct OtherDatabaseChoice {
    QString dataFolder;
    QString refusal;
};
OtherDatabaseChoice checkOtherDatabase(const QString &pdbPath, const QString &ownDataFolder,
                                       const QString &workFolder, const QString &programFolder);

}  // namespace exchange
