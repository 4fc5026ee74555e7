/*
 * Holds the order entry settings in one shared record and moves them to and from section UZS of
 * the settings file. Two tables pair each file key with a member of the record, and reading,
 * writing and building a change set all loop over these tables, so the three cannot differ in
 * their keys. LoadOrderImportSettings reads the same way and then may put today's date in place of
 * the stored one.
 */
#include "contracts/order_settings.h"

#include "core/clock.h"
#include "platform/ini/ini_file.h"

#include <utility>
#include <vector>

namespace contracts {
namespace {
const QString kOrderSection = QStringLiteral("UZS");

// The pointer to member lets one loop reach any text setting as o.*(k.member). A new setting needs
// a member in OrderSettingsData and a row in the table.
struct TextKey {
    const char *key;
    QString OrderSettingsData::*member;
};
struct FlagKey {
    const char *key;
    bool OrderSettingsData::*member;
    // The value handed to readBool as the default; in each row it equals the member's initial
    // value in OrderSettingsData.
    bool def;
};

const std::vector<TextKey> &textKeys() {
    static const std::vector<TextKey> keys = {
        {"ImportKatalogas", &OrderSettingsData::importKatalogas},
        {"Klientas", &OrderSettingsData::klientas},
        {"KlientoPadalinys", &OrderSettingsData::klientoPadalinys},
        {"Padalinys", &OrderSettingsData::padalinys},
        {"Rusis", &OrderSettingsData::rusis},
        {"Asmuo", &OrderSettingsData::asmuo},
        {"MokejimoTerminas", &OrderSettingsData::mokejimoTerminas},
        {"Vairuotojas", &OrderSettingsData::vairuotojas},
        {"Data", &OrderSettingsData::data},
    };
    return keys;
}

const std::vector<FlagKey> &flagKeys() {
    using O = OrderSettingsData;
    static const std::vector<FlagKey> keys = {
        {"PriskirtiNumeri", &O::priskirtiNumeri, true},
        {"AtnaujintiData", &O::atnaujintiData, true},
        {"PraleistiUzsakymoNumeri", &O::praleistiUzsakymoNumeri, false},
        {"PraleistiData", &O::praleistiData, false},
        {"PraleistiKlienta", &O::praleistiKlienta, false},
        {"PraleistiKlientoPadalini", &O::praleistiKlientoPadalini, false},
        {"PraleistiPadalini", &O::praleistiPadalini, false},
        {"PraleistiRusi", &O::praleistiRusi, false},
        {"PraleistiAsmeni", &O::praleistiAsmeni, false},
        {"PraleistiMokejimoTermina", &O::praleistiMokejimoTermina, false},
        {"PraleistiVairuotoja", &O::praleistiVairuotoja, false},
        {"PraleistiKomentara", &O::praleistiKomentara, false},
        {"PraleistiKieki", &O::praleistiKieki, false},
        {"PraleistiKaina", &O::praleistiKaina, false},
        {"PraleistiProc", &O::praleistiProc, false},
        {"PraleistiSuma", &O::praleistiSuma, false},
        {"PraleistiPVM", &O::praleistiPVM, false},
        {"PraleistiPrekesPadalini", &O::praleistiPrekesPadalini, false},
        {"PraleistiProjekta", &O::praleistiProjekta, false},
        {"PraleistiObjekta", &O::praleistiObjekta, false},
    };
    return keys;
}
}  // namespace

OrderSettingsData &OrderSettings() {
    // Created on the first call and shared by reference: a change made through one caller is seen
    // by the others.
    static OrderSettingsData data;
    return data;
}

void ReadOrderSettings(const ini::IniFile &f) {
    OrderSettingsData &o = OrderSettings();
    for (const TextKey &k : textKeys()) o.*(k.member) = f.readString(kOrderSection, k.key);
    for (const FlagKey &k : flagKeys()) o.*(k.member) = f.readBool(kOrderSection, k.key, k.def);
}

void WriteOrderSettings(ini::IniFile &f) {
    const OrderSettingsData &o = OrderSettings();
    for (const TextKey &k : textKeys()) f.writeString(kOrderSection, k.key, o.*(k.member));
    for (const FlagKey &k : flagKeys()) f.writeBool(kOrderSection, k.key, o.*(k.member));
}

// Takes the values as they are at the call; later edits of the record are not in the result, and
// nothing is written here.
ini::IniFile::Changes OrderSettingsChanges() {
    const OrderSettingsData &o = OrderSettings();
    ini::IniFile::Changes c;
    for (const TextKey &k : textKeys()) c.writeString(kOrderSection, k.key, o.*(k.member));
    for (const FlagKey &k : flagKeys()) c.writeBool(kOrderSection, k.key, o.*(k.member));
    return c;
}

void LoadOrderImportSettings(ini::IniFile &f) {
    ReadOrderSettings(f);
    OrderSettingsData &o = OrderSettings();
    // Tested after the read, so the file's own AtnaujintiData decides, and the new date is not
    // overwritten by the stored one.
    if (o.atnaujintiData) {
        o.data = core::today().toString(QStringLiteral("yyyy.MM.dd"));
        // Only this key is written back; the other settings in the file are left alone.
        f.writeString(kOrderSection, QStringLiteral("Data"), o.data);
    }
}

}  // namespace contracts
