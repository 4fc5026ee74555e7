/*
 * Reads section ITURTAS of an ini file into FixedAssetSettings and keeps the one set shared for
 * the program run. reloadModuleSettings refills that set in place, so a reference from
 * moduleSettings stays valid and sees the new values after a reload.
 */
#include "fixedassets/settings.h"

#include "core/company_settings.h"
#include "core/session_state.h"
#include "platform/db/db_types.h"
#include "platform/ini/ini_file.h"

namespace fixedassets {

// Writes *value only on success, so a failed parse leaves the caller's number alone, and a null
// value pointer merely tests the text. "0,3" becomes "0.3" and passes; "1,234.5" keeps its comma,
// because the '.' is found first, and fails.
bool parseMileageCoefficient(const QString &text, double *value) {
    QString t = text.trimmed();
    // Whatever the locale, the first '.' (or else the first ',') is the decimal point.
    qsizetype at = t.indexOf(u'.');
    if (at < 0) at = t.indexOf(u',');
    if (at >= 0) t[at] = u'.';
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (ok && value) *value = v;
    return ok;
}

QString defaultLiquidationSetting() {
    const QString sign = core::companySettings().currencySign.trimmed();
    return QStringLiteral("1.0") + (sign.isEmpty() ? QStringLiteral("EUR") : sign);
}

void readFixedAssetSettings(const ini::IniFile &f, FixedAssetSettings &s) {
    const QString it = QStringLiteral("ITURTAS");
    const auto text = [&](const char *key, const QString &def) { return f.readString(it, QLatin1String(key), def); };
    // Everything goes back to defaults first, so when a bad RIDAKOEF throws below, the keys after
    // it hold defaults rather than values of the previous read.
    s = FixedAssetSettings();
    s.BUDGET = f.readBool(it, QStringLiteral("BUDGET"), false);
    s.APVALINIMAS = f.readBool(it, QStringLiteral("APVALINIMAS"), false);
    s.LPP = f.readInteger(it, QStringLiteral("LPP"), 50);
    s.REPORTFONT = text("REPORTFONT", QStringLiteral("Times New Roman"));
    s.NPS = text("NPS", QStringLiteral("640"));
    // Taken after the reset, so it carries the currency sign in force now. A key stored empty
    // falls back to it as well.
    const QString liquidation = s.DEFAULT_LV;  // a new record's default
    s.DEFAULT_LV = text("DEFAULT_LV", liquidation);
    if (s.DEFAULT_LV.isEmpty()) s.DEFAULT_LV = liquidation;
    s.AS_CNT = f.readInteger(it, QStringLiteral("AS_CNT"), 0);
    s.BYLIST = f.readBool(it, QStringLiteral("BYLIST"), true);
    const QString coefficient = text("RIDAKOEF", QStringLiteral("0.3"));
    if (!parseMileageCoefficient(coefficient, &s.RIDAKOEF))
        throw db::DbError(db::ErrorCode::ConvertError,
                          QStringLiteral("'%1' is not a valid floating point value").arg(coefficient));
    s.LIKUCIU_DATA = text("LIKUCIU_DATA", QString());
    s.SHOWNF = f.readBool(it, QStringLiteral("SHOWNF"), false);
    for (int i = 0; i < 5; ++i)
        s.TXT_Suma[size_t(i)] = f.readString(it, QStringLiteral("TXT_Suma%1").arg(i + 1),
                                             QStringLiteral("Suma Nr. %1").arg(i + 1));
    s.LIKV_APVAL = f.readBool(it, QStringLiteral("LIKV_APVAL"), false);
    s.CALCMODE = text("CALCMODE", QStringLiteral("P"));
    s.DEFAULT_Nr = f.readBool(it, QStringLiteral("DEFAULT_Nr"), false);
}

FixedAssetSettings readFixedAssetSettings(const ini::IniFile &pdb) {
    FixedAssetSettings s;
    readFixedAssetSettings(pdb, s);
    return s;
}

FixedAssetSettings &moduleSettings() {
    static FixedAssetSettings s;
    return s;
}

const FixedAssetSettings &reloadModuleSettings() {
    const QString pdb = core::session().pdbPath;
    // With no database open, the values of the previous one must not linger.
    if (pdb.isEmpty()) {
        moduleSettings() = FixedAssetSettings();
    } else {
        const ini::IniFile f(pdb);
        readFixedAssetSettings(f, moduleSettings());
    }
    return moduleSettings();
}

}  // namespace fixedassets
