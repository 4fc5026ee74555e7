// Order entry settings (section UZS of the database settings file).
#pragma once

#include "platform/ini/ini_file.h"

#include <QString>

namespace contracts {

struct OrderSettingsData {
    QString importKatalogas;
    QString klientas;
    QString klientoPadalinys;
    QString padalinys;
    QString rusis;
    QString asmuo;
    QString mokejimoTerminas;
    QString vairuotojas;
    QString data;
    bool priskirtiNumeri = true;
    bool atnaujintiData = true;
    bool praleistiUzsakymoNumeri = false;
    bool praleistiData = false;
    bool praleistiKlienta = false;
    bool praleistiKlientoPadalini = false;
    bool praleistiPadalini = false;
    bool praleistiRusi = false;
    bool praleistiAsmeni = false;
    bool praleistiMokejimoTermina = false;
    bool praleistiVairuotoja = false;
    bool praleistiKomentara = false;
    bool praleistiKieki = false;
    bool praleistiKaina = false;
    bool praleistiProc = false;
    bool praleistiSuma = false;
    bool praleistiPVM = false;
    bool praleistiPrekesPadalini = false;
    bool praleistiProjekta = false;
    bool praleistiObjekta = false;
};

OrderSettingsData &OrderSettings();

void ReadOrderSettings(const ini::IniFile &pdb);
void WriteOrderSettings(ini::IniFile &pdb);
// The same keys as one update of the file (the settings window writes them
// under the file's lock).
ini::IniFile::Changes OrderSettingsChanges();
// ReadOrderSettings; with AtnaujintiData set, today's date replaces Data and
// is written back.
void LoadOrderImportSettings(ini::IniFile &pdb);

}  // namespace contracts
