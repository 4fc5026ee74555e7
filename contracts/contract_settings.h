// Contract and order settings of the open database's settings file, read at
// every database open so that each database brings its own values.
#pragma once

#include "platform/ini/ini_file.h"

#include <QString>

namespace contracts {

struct ContractSettingsData {
    // SUTARTYS, the contract parameters window's keys
    bool valiutaIsKliento = false;
    bool readOnly = false;
    int periodiskumas = 1;
    int galiojimas = 12;
    QString baudosTarifas = QStringLiteral("0.00");
    QString terminas;
    QString komentaras = QStringLiteral("Komentaras");
    QString asmuo;
    bool priskSutNr = false;
    bool prekiuSumaKaipSutarties = true;
    bool isRusies = true;
    bool leistiKorNr = false;
    // SUTARTYS, the sales parameters window's page "Sutartys"
    bool pardavime = false;
    bool pirkime = false;
    bool pardavimoEiluteje = false;
    bool pirkimoEiluteje = false;
    bool pardavimePerkelti = true;
    bool pirkimePerkelti = true;
    QString fakturosKomentaras = QStringLiteral("Pagal [Data] sutartį Nr. [Numeris]");
    int nrIntervalas = 0;
    int nrIntervalas1 = 0;
    int nrIntervalas2 = 0;
    int nrIntervalasU = 1;
    int nrIntervalasU1 = 0;
    int nrIntervalasU2 = 2147483640;
    // UZSAKYMAI
    bool uzsPardavime = false;
    bool uzsPirkime = false;
    bool uzsPardavimePerkelti = true;
    bool uzsPirkimePerkelti = true;
    QString uzsFakturosKomentaras = QStringLiteral("Pagal [Data] užsakymą Nr. [Numeris]");
};

// The program-wide values, from one database open to the next.
ContractSettingsData &ContractSettings();

void LoadContractSettings(const ini::IniFile &pdb);
void LoadContractDialogSettings(const ini::IniFile &pdb);
// SaveContractDialogSettings: the twelve keys of the contract parameters
// window as one update of the file.
ini::IniFile::Changes ContractDialogSettingsChanges();
// Writes KOMENTARAS alone (called when the database is closed).
void SaveContractComment(ini::IniFile &pdb);
// Deletes the contracts module's work tables and files in the work folder.
void DeleteContractWorkFiles(const QString &workFolder);

}  // namespace contracts
