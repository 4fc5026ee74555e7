// Creation of a new company database (.pdb file and data folder) from the
// structure definition, and the helpers the update and rebuild share.
#pragma once

#include <QChar>
#include <QString>

#include <functional>

#include "platform/db/db_types.h"
#include "platform/forward.h"

namespace maintenance {

// One FIELDnn value of a table section: "name, type letter, size, required".
struct FieldDefinition {
    QString name;
    QChar typeLetter;
    bool typeKnown = false;  // false: the engine refuses the field
    db::FieldType type = db::FieldType::Alpha;
    int size = 0;
    bool required = false;
    // All four pieces there, with a name and size and flag that are numbers: a
    // line cut short or garbled is not.
    bool wellFormed = false;
};

FieldDefinition ParseFieldDefinition(const QString &text);

// Creates one table from its section unless the table exists already. A field
// the engine would refuse is reported and left out; a damaged section (see
// DamagedFieldKey) throws DamagedStructureError. No indexes are made.
void CreateTableFromDefinition(const QString &folder, const QString &fileName,
                               const QString &section, const ini::IniFile &structure);

// The first table of the folder that another user holds open; false when none.
bool FindBusyTable(const QString &dataFolder, QString *busyTable);

// What the waiting window shows while a database is created.
class CreationProgress {
public:
    virtual ~CreationProgress() = default;
    virtual void step(const QString &text) {}
    virtual void gauge(int percent) {}
    // The work shown in the window is done (the window goes away).
    virtual void finished() {}
};

// Creates the data folder named baseName (cut before its first '.') beside the
// .pdb file, its tables, users, indexes and default records, then the .pdb.
// All of the data folder is written in one transaction. False (after a
// message) when the folder cannot be made or the structure definition is
// damaged (CheckStructureFile); a missing structure file throws
// StructureFileError. Nothing is left of a failed creation: no .pdb file and
// no new data folder.
bool CreateDatabase(const QString &pdbPath, const QString &baseName,
                    CreationProgress *progress = nullptr);

// Empty user-report tables in the open database's data folder, with no
// required fields. A table that exists already is left as it is.
// CreateReportListTable: Bylos_kodas, Pavadinimas, Dokumentas.
void CreateReportListTable(const QString &tableFileName);
// "fin_rod" + code + ".db": the definition of financial indicators.
void CreateIndicatorDefinitionTable(QChar code);
// "atask" + code + ".db": the definition of a user report.
void CreateUserReportDefinitionTable(QChar code);

// Appends the default printed forms to a new data folder; set by the
// printed-form module (nothing happens while unset).
void setAppendDefaultDocumentForms(std::function<void(const QString &dataFolder)> hook);

}  // namespace maintenance
