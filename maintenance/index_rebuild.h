// Indexes of a data folder built again from the structure definition, and the
// default users and records of a new database.
#pragma once

#include "platform/forward.h"

#include <QString>

namespace maintenance {

// Two digits below ten ("09"), plain decimal from ten ("10", "100").
QString TwoDigitNumber(int n);

// What the waiting window shows of a rebuild, and its "Nutraukti" button.
class RebuildProgress {
public:
    virtual ~RebuildProgress() = default;
    virtual void step(const QString &text) {}
    virtual void gauge(int position, int maximum) {}
    virtual void showCancel(bool visible) {}
    // Lets window messages through between tables.
    virtual void processEvents() {}
    virtual bool cancelRequested() { return false; }
    // The rebuild has ended (the waiting window goes away).
    virtual void finished() {}
    // The rebuild stopped on an error that passes on to the caller: the
    // waiting window stays until "Nutraukti" closes it.
    virtual void failed() { finished(); }
};

// Process-wide switch: when set, rebuilds skip the busy-table check. Database
// creation sets it; the restore clears it before its own rebuild.
bool busyTableCheckOff();
void setBusyTableCheckOff(bool off);

// Builds the indexes of one table from its section. Nothing happens when the
// table is missing or the section has no INDEXCOUNT. A refused index is
// reported and the next one tried; a damaged section (see DamagedIndexKey)
// throws DamagedStructureError before any index is made.
void CreateTableIndexes(const QString &folder, const QString &fileName, const QString &section,
                        const ini::IniFile &structure);

// Drops every index of every table of the folder.
void DeleteIndexFiles(const QString &folder);

// Rebuilds every index of the data folder. With no structure file given, the
// merged copy is opened here and deleted at the end. False when a table is
// in use, the user cancelled, or the definition is damaged (reported before
// any index is dropped). The tables are held from the busy check to the end;
// drops and creations are one transaction, so a cancel or an error leaves
// every index as it was.
bool RebuildIndexes(const QString &dataFolder, const ini::IniFile *structure,
                    RebuildProgress *progress = nullptr);

// Deletes the first record (primary order) of a table of the data folder when
// its first field is blank; a table the folder does not have is passed over.
void RemoveBlankFirstRecord(const QString &dataFolder, const QString &tableName);

// The command "&8. Indeksų atkūrimas": refused while a child window is open;
// RebuildIndexes; on success one pack of the folder and RemoveBlankFirstRecord
// of the price, client, goods, group and payment tables, each failure named
// by its table; then "Indeksų atkūrimas baigtas...". False when refused or
// the rebuild did not succeed.
bool RunIndexRebuildCommand(const QString &dataFolder, bool childWindowOpen,
                            RebuildProgress *progress = nullptr);

// The two default users of a new database, from the defaults settings file
// (section DEFAULTUSERS) of the program folder; passwords stored hashed.
// Throws StructureFileError when the file or a user's name or password is
// missing.
inline const char kDefaultsFileName[] = "tarvel-defaults.ini";
void CreateDefaultUsers(const QString &dataFolder);

// Loads "defaultb.txb" (or the given file) into the tables it names.
void LoadDefaultRecords(const QString &dataFolder, const QString &filePath);

}  // namespace maintenance
