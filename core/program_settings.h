// Tarvel.ini: the settings that belong to this user on this computer rather
// than to a company database (section PROGRAM).
#pragma once

#include <QString>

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

}  // namespace core
