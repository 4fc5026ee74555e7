// The fixed-asset module's settings: section ITURTAS of the open database's
// .pdb file, read into one set of values that the module's windows share and
// that models receive explicitly.
#pragma once

#include "platform/forward.h"

#include <QString>

#include <array>

namespace fixedassets {

// DEFAULT_LV when none is set: a fixed amount of one unit of the base
// currency, "1.0EUR" (a setting written with "Lt" keeps its meaning).
QString defaultLiquidationSetting();

struct FixedAssetSettings {
    bool BUDGET = false;       // depreciation once a year (yearly mode)
    bool APVALINIMAS = false;  // depreciation amounts rounded to whole units
    int LPP = 50;
    QString REPORTFONT = QStringLiteral("Times New Roman");
    QString NPS = QStringLiteral("640");
    QString DEFAULT_LV = defaultLiquidationSetting();
    int AS_CNT = 0;
    bool BYLIST = true;
    double RIDAKOEF = 0.3;  // percent per 1,000 km
    QString LIKUCIU_DATA;
    bool SHOWNF = false;
    std::array<QString, 5> TXT_Suma{QStringLiteral("Suma Nr. 1"), QStringLiteral("Suma Nr. 2"),
                                    QStringLiteral("Suma Nr. 3"), QStringLiteral("Suma Nr. 4"),
                                    QStringLiteral("Suma Nr. 5")};
    bool LIKV_APVAL = false;
    QString CALCMODE = QStringLiteral("P");  // "P" percent per year, "M" years
    bool DEFAULT_Nr = false;

    bool normInYears() const { return CALCMODE == QLatin1String("M"); }
};

// The keys of section ITURTAS in the order of the table. A RIDAKOEF that is
// no number after the separator swap throws db::DbError(ConvertError); the
// keys read before it are kept in `into`.
void readFixedAssetSettings(const ini::IniFile &pdb, FixedAssetSettings &into);
FixedAssetSettings readFixedAssetSettings(const ini::IniFile &pdb);

// RIDAKOEF as typed: a decimal point or a decimal comma; false when no number.
bool parseMileageCoefficient(const QString &text, double *value);

// The settings the module's windows share for the program run.
FixedAssetSettings &moduleSettings();
// Reads them again from the open database's .pdb file (empty: the defaults).
const FixedAssetSettings &reloadModuleSettings();

}  // namespace fixedassets
