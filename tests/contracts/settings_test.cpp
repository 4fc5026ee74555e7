/*
 * Checks how two process-wide settings objects are filled from an ini file. A case writes a short
 * text into a temporary folder, wraps the path in an IniFile, calls a load function and then reads
 * the shared object through ContractSettings() or OrderSettings(). Since these objects outlive a
 * case, a load has to overwrite what an earlier one left. The order date case also replaces the
 * core clock and gives it back at its end.
 */
#include "contracts/contract_settings.h"
#include "contracts/order_settings.h"
#include "core/clock.h"
#include "platform/ini/ini_file.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The file name is the same for each call, so a second text in the same folder replaces the first.
// The QFile closes when it goes out of scope, which flushes the bytes before the caller opens the
// path.
QString writePdb(const QTemporaryDir &dir, const QByteArray &text) {
    const QString path = dir.filePath("imone.pdb");
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
    return path;
}

TEST(ContractSettings, MissingSectionsGiveDefaults) {
    QTemporaryDir dir;
    ini::IniFile pdb(writePdb(dir, "[DBAZE]\nAdresas=x\n"));
    contracts::ContractSettings() = {};
    // Differs from the default of 1, so the check below proves that loading resets the field.
    contracts::ContractSettings().periodiskumas = 99;
    contracts::LoadContractSettings(pdb);
    const auto &c = contracts::ContractSettings();
    EXPECT_EQ(c.periodiskumas, 1);
    EXPECT_EQ(c.galiojimas, 12);
    EXPECT_EQ(c.baudosTarifas, "0.00");
    EXPECT_EQ(c.komentaras, "Komentaras");
    EXPECT_TRUE(c.prekiuSumaKaipSutarties);
    EXPECT_TRUE(c.isRusies);
    EXPECT_EQ(c.nrIntervalas, 0);
    EXPECT_EQ(c.fakturosKomentaras, "Pagal [Data] sutartį Nr. [Numeris]");
    EXPECT_EQ(c.uzsFakturosKomentaras, "Pagal [Data] užsakymą Nr. [Numeris]");
}

TEST(ContractSettings, LineNumbersAndIntervalDependOnTheirSwitch) {
    QTemporaryDir dir;
    // PARDAVIMOEILUTEJE=1 is dropped under PARDAVIME=0, while PIRKIMOEILUTEJE=1 holds under
    // PIRKIME=1. The bounds 5 and 9 load as 0 because NrIntervalas is 0.
    ini::IniFile pdb(writePdb(dir,
                              "[SUTARTYS]\nPARDAVIME=0\nPARDAVIMOEILUTEJE=1\nPIRKIME=1\n"
                              "PIRKIMOEILUTEJE=1\nNrIntervalas=0\nNrIntervalas1=5\n"
                              "NrIntervalas2=9\n"));
    contracts::LoadContractSettings(pdb);
    EXPECT_FALSE(contracts::ContractSettings().pardavimoEiluteje);
    EXPECT_TRUE(contracts::ContractSettings().pirkimoEiluteje);
    EXPECT_EQ(contracts::ContractSettings().nrIntervalas1, 0);
    EXPECT_EQ(contracts::ContractSettings().nrIntervalas2, 0);

    ini::IniFile on(writePdb(dir, "[SUTARTYS]\nNrIntervalas=1\nNrIntervalas1=5\n"));
    contracts::LoadContractSettings(on);
    EXPECT_EQ(contracts::ContractSettings().nrIntervalas1, 5);
    EXPECT_EQ(contracts::ContractSettings().nrIntervalas2, 2147483640);
}

TEST(ContractSettings, CommentIsSavedAlone) {
    QTemporaryDir dir;
    const QString path = writePdb(dir, "[SUTARTYS]\nASMUO=Jonas\n");
    ini::IniFile pdb(path);
    contracts::LoadContractSettings(pdb);
    contracts::ContractSettings().komentaras = "Pastabos";
    contracts::SaveContractComment(pdb);
    ini::IniFile again(path);
    EXPECT_EQ(again.readString("SUTARTYS", "KOMENTARAS"), "Pastabos");
    // ASMUO and the added KOMENTARAS: the other loaded settings are not written out with the
    // comment.
    EXPECT_EQ(again.keys("SUTARTYS").size(), 2);
}

TEST(OrderSettings, DateIsRenewedOnlyWhenAsked) {
    QTemporaryDir dir;
    core::setClock(QDateTime(QDate(2026, 3, 7), QTime(10, 0)));
    // Without an AtnaujintiData key the date moves to the clock's day, in memory and in the file.
    const QString path = writePdb(dir, "[UZS]\nData=2020.01.01\n");
    ini::IniFile pdb(path);
    contracts::LoadOrderImportSettings(pdb);
    EXPECT_EQ(contracts::OrderSettings().data, "2026.03.07");
    EXPECT_EQ(ini::IniFile(path).readString("UZS", "Data"), "2026.03.07");

    const QString kept = writePdb(dir, "[UZS]\nData=2020.01.01\nAtnaujintiData=0\n");
    ini::IniFile pdb2(kept);
    contracts::LoadOrderImportSettings(pdb2);
    EXPECT_EQ(contracts::OrderSettings().data, "2020.01.01");
    EXPECT_TRUE(contracts::OrderSettings().priskirtiNumeri);
    core::setClock(QDateTime());
}

}  // namespace
