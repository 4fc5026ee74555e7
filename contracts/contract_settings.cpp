/*
 * Holds one program-wide set of contract and order settings, fills it from two sections of the
 * database's settings file and writes part of it back. The full load takes the invoice and
 * numbering values, passes two comment templates on to core and ends with the load of the
 * parameters window's keys, which can also run alone. A load assigns a stored value or a default
 * to each member it covers, so nothing of the previously opened database remains in them. Closing
 * a database also clears the module's leftovers from the work folder.
 */
#include "contracts/contract_settings.h"

#include "core/text_helpers.h"
#include "platform/db/folder.h"
#include "platform/ini/ini_file.h"

#include <QDir>

namespace contracts {
namespace {
const QString kSut = QStringLiteral("SUTARTYS");
const QString kUzs = QStringLiteral("UZSAKYMAI");

// The limit of 255 characters applies on reading, to the default as well; the write functions
// below store the text as it stands.
QString text255(const ini::IniFile &f, const QString &s, const QString &k, const QString &def) {
    return f.readString(s, k, def).left(255);
}
}  // namespace

// The object is created at the first call with the defaults of the struct, and callers share it by
// reference, so a change made through it is seen everywhere at once.
ContractSettingsData &ContractSettings() {
    static ContractSettingsData data;
    return data;
}

void LoadContractDialogSettings(const ini::IniFile &f) {
    ContractSettingsData &c = ContractSettings();
    c.valiutaIsKliento = f.readBool(kSut, "VALIUTA_IS_KLIENTO", false);
    // The key has to be spelled exactly as in ContractDialogSettingsChanges; changing it in one
    // place only would make the stored choice unreadable.
    c.readOnly = f.readBool(kSut, "READ_OLNLY", false);
    c.periodiskumas = f.readInteger(kSut, "PERIODISKUMAS", 1);
    c.galiojimas = f.readInteger(kSut, "GALIOJIMAS", 12);
    c.baudosTarifas = text255(f, kSut, "BAUDOS_TARIFAS", "0.00");
    c.terminas = text255(f, kSut, "TERMINAS", QString());
    c.komentaras = text255(f, kSut, "KOMENTARAS", "Komentaras");
    c.asmuo = text255(f, kSut, "ASMUO", QString());
    c.priskSutNr = f.readBool(kSut, "PRISKSUTNR", false);
    c.prekiuSumaKaipSutarties = f.readBool(kSut, "PREKIU_SUMA_KAIP_SUTARTIES", true);
    c.isRusies = f.readBool(kSut, "IS_RUSIES", true);
    c.leistiKorNr = f.readBool(kSut, "LeistiKorNr", false);
}

void LoadContractSettings(const ini::IniFile &f) {
    ContractSettingsData &c = ContractSettings();
    c.pardavime = f.readBool(kSut, "PARDAVIME", false);
    c.pirkime = f.readBool(kSut, "PIRKIME", false);
    // Line-level numbers only count where the invoice has the field at all.
    c.pardavimoEiluteje = c.pardavime && f.readBool(kSut, "PARDAVIMOEILUTEJE", false);
    c.pirkimoEiluteje = c.pirkime && f.readBool(kSut, "PIRKIMOEILUTEJE", false);
    c.pardavimePerkelti = f.readBool(kSut, "PARDAVIMEPERKELTI", true);
    c.pirkimePerkelti = f.readBool(kSut, "PIRKIMEPERKELTI", true);
    c.fakturosKomentaras =
        text255(f, kSut, "FAKTUROS_KOMENTARAS", "Pagal [Data] sutartį Nr. [Numeris]");
    c.nrIntervalas = f.readInteger(kSut, "NrIntervalas", 0);
    // The bounds count only in mode 1. In other modes they are set to 0 even if the file holds
    // values, which also clears those of the database opened before.
    if (c.nrIntervalas == 1) {
        c.nrIntervalas1 = f.readInteger(kSut, "NrIntervalas1", 0);
        c.nrIntervalas2 = f.readInteger(kSut, "NrIntervalas2", 2147483640);
    } else {
        c.nrIntervalas1 = 0;
        c.nrIntervalas2 = 0;
    }
    // Unlike the bounds above, these are read whatever the mode is, so a reader of them has to
    // look at nrIntervalasU as well.
    c.nrIntervalasU = f.readInteger(kSut, "NrIntervalasU", 1);
    c.nrIntervalasU1 = f.readInteger(kSut, "NrIntervalasU1", 0);
    c.nrIntervalasU2 = f.readInteger(kSut, "NrIntervalasU2", 2147483640);
    c.uzsPardavime = f.readBool(kUzs, "PARDAVIME", false);
    c.uzsPirkime = f.readBool(kUzs, "PIRKIME", false);
    c.uzsPardavimePerkelti = f.readBool(kUzs, "PARDAVIMEPERKELTI", true);
    c.uzsPirkimePerkelti = f.readBool(kUzs, "PIRKIMEPERKELTI", true);
    c.uzsFakturosKomentaras =
        text255(f, kUzs, "FAKTUROS_KOMENTARAS", "Pagal [Data] užsakymą Nr. [Numeris]");
    // The comment templates invoices made from contracts and orders fill.
    core::documentCommentTemplates().contract = c.fakturosKomentaras;
    core::documentCommentTemplates().order = c.uzsFakturosKomentaras;
    LoadContractDialogSettings(f);
}

// Only collects the changes; the file is untouched until the caller applies them. Keys and value
// types must stay in step with LoadContractDialogSettings.
ini::IniFile::Changes ContractDialogSettingsChanges() {
    const ContractSettingsData &c = ContractSettings();
    ini::IniFile::Changes w;
    w.writeBool(kSut, "VALIUTA_IS_KLIENTO", c.valiutaIsKliento);
    w.writeBool(kSut, "READ_OLNLY", c.readOnly);
    w.writeInteger(kSut, "PERIODISKUMAS", c.periodiskumas);
    w.writeInteger(kSut, "GALIOJIMAS", c.galiojimas);
    w.writeString(kSut, "BAUDOS_TARIFAS", c.baudosTarifas);
    w.writeString(kSut, "TERMINAS", c.terminas);
    w.writeString(kSut, "KOMENTARAS", c.komentaras);
    w.writeString(kSut, "ASMUO", c.asmuo);
    w.writeBool(kSut, "PRISKSUTNR", c.priskSutNr);
    w.writeBool(kSut, "PREKIU_SUMA_KAIP_SUTARTIES", c.prekiuSumaKaipSutarties);
    w.writeBool(kSut, "IS_RUSIES", c.isRusies);
    w.writeBool(kSut, "LeistiKorNr", c.leistiKorNr);
    return w;
}

// Takes the comment from the shared settings, so it must run before another database's load
// replaces it.
void SaveContractComment(ini::IniFile &f) {
    f.writeString(kSut, "KOMENTARAS", ContractSettings().komentaras);
}

void DeleteContractWorkFiles(const QString &workFolder) {
    // Qt takes an empty path as the current directory, so the existence test alone would let an
    // unset work folder through to the deletion.
    if (workFolder.isEmpty() || !QDir(workFolder).exists()) return;
    const QStringList prefixes = {"SutartVykd", "SutartPaj", "SutartBaud", "SutartForm1", "SutartForm2", "UzsakPrek"};
    for (const QString &prefix : prefixes) {
        // Each prefix has its own try block: a file in use ends the work on that prefix, tables
        // included, but the remaining prefixes are still handled.
        try {
            for (const QString &name : db::Folder::listFiles(workFolder, prefix + QStringLiteral("*.*")))
                db::Folder::removeFile(workFolder, name);
            // Work tables of those prefixes a window left behind.
            for (const QString &table : db::Folder::listTables(workFolder, prefix + QStringLiteral("*")))
                db::Folder::dropTable(workFolder, table);
        } catch (const db::DbError &) {
            // leftovers are removed at the next close
        }
    }
}

}  // namespace contracts
