// Tarvel.ini: the settings that belong to this user on this computer rather
// than to a company database (section PROGRAM).
#pragma once

#include <QString>
#include <QStringList>

namespace core {

// Full path of Tarvel.ini in the user's configuration folder (the program
// folder may be read-only).
QString programIniPath();

struct ProgramSettings {
    bool OneInstance = true;  // only one copy of the program runs
    bool PAGRBAZE = false;    // open the last database without asking
    QString PAVADINIMAS;      // the last .pdb file
    bool BLOGAI = false;      // the last automatic opening failed
};

// Reads the file afresh; a missing file or key gives the default.
ProgramSettings readProgramSettings();

// The CRM debt export's password: this user's own, kept in Tarvel.ini
// (section EksportCRM, the file readable by its owner only) with its bytes
// inverted as that export has always stored it, never in a company's .pdb.
QString readCrmPassword();
// False when the file could not be written.
bool writeCrmPassword(const QString &password);

// "-MULTIINSTANCE" in any case: a further copy may run beside this one. It is
// a switch wherever it stands and never a database's path.
bool isMultiInstanceSwitch(const QString &argument);
// The .pdb path named on the command line (without the program name): its
// first argument that is not the switch; empty when none is named.
QString pdbArgument(const QStringList &arguments);

}  // namespace core
