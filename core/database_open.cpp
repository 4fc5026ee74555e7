/*
 * Brings a chosen company database into the program-wide settings: options from the .pdb file
 * first, then the company record, then the values derived from both. openDatabase drives the run,
 * and the helpers fill the CompanySettings object it hands them or the one companySettings()
 * returns. Order matters, because the company type, budget switch and decimals read early decide
 * what later steps compute. A missing table does not stop the run, while engine errors travel to
 * the caller. loadCompanyData and buildNumberFormats can also be called alone once a database is
 * open.
 */
#include "core/database_open.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <array>
#include <tuple>

#include "core/app_module.h"
#include "core/app_paths.h"
#include "core/commands.h"
#include "core/company_settings.h"
#include "core/dates.h"
#include "core/record_helpers.h"
#include "core/prompts.h"
#include "core/session_state.h"
#include "ddf/names.h"
#include "platform/db/collation.h"
#include "platform/db/folder.h"
#include "platform/db/table.h"
#include "platform/ini/ini_file.h"

namespace core {
namespace {

DatabaseOpenHooks g_openHooks;

// Pictures of the shared message window.
constexpr int kErrorPicture = 2;
constexpr int kInformationPicture = 3;

void callIf(const std::function<void()> &f) {
    if (f) f();
}

QString fieldText(db::Table &t, const char *name) {
    return t.field(QString::fromUtf8(name)).asString();
}
QString optionalText(db::Table &t, const char *name) {
    const QString n = QString::fromUtf8(name);
    return t.hasField(n) ? t.field(n).asString() : QString();
}
// Keeps the low 8 bits, so the result lies in 0..255: a stored 256 reads as 0 and -1 as 255.
int fieldByte(db::Table &t, const QString &name) {
    return int(t.field(name).asInteger() & 0xFF);
}

// Account code as the documents use it: cut before its first blank.
QString accountCode(const QString &code) {
    const int blank = code.indexOf(QLatin1Char(' '));
    return blank < 0 ? code : code.left(blank);
}

// Fills the account slots from SASK, where position numbers start at 101: a Poz1 of 105 puts the
// account code into purchaseAccounts[4], and a Poz2 of 105 puts it into salesAccounts[4]. One
// account can fill a slot in both arrays.
void loadAccountPositions(const QString &dataFolder, CompanySettings &c) {
    const QString table = ddf::SASK::table_;
    if (!db::Folder::tableExists(dataFolder, table)) return;
    constexpr int nPurchase = std::tuple_size_v<decltype(c.purchaseAccounts)>;
    constexpr int nSales = std::tuple_size_v<decltype(c.salesAccounts)>;
    for (QString &a : c.purchaseAccounts) a.clear();
    for (QString &a : c.salesAccounts) a.clear();
    std::array<bool, nPurchase> purchaseTaken{};
    std::array<bool, nSales> salesTaken{};
    // Counts the free slots of both arrays together; at 0 the walk ends early, as later rows could
    // change nothing.
    int left = nPurchase + nSales;

    db::Table t(dataFolder, table);
    t.open();
    t.setIndex(QString());
    const QString poz1 = ddf::SASK::Poz1;
    const QString poz2 = ddf::SASK::Poz2;
    const bool hasPoz1 = t.hasField(poz1);
    const bool hasPoz2 = t.hasField(poz2);
    // Only the accounts that hold a position are walked, in key order; the
    // first account of each position wins, even when its code is blank.
    QList<db::Condition> wanted;
    if (hasPoz1)
        wanted << db::Condition::all(
            {db::Condition::ge(poz1, 101), db::Condition::le(poz1, 100 + nPurchase)});
    if (hasPoz2)
        wanted << db::Condition::all(
            {db::Condition::ge(poz2, 101), db::Condition::le(poz2, 100 + nSales)});
    if (!wanted.isEmpty()) {
        t.setFilter(db::Condition::any(wanted));
        for (t.first(); !t.eof() && left > 0; t.next()) {
            const QString code = accountCode(t.fieldByPos(0).asString());
            if (hasPoz1) {
                // The range is tested again because the filter accepts a row on either position:
                // one let in by Poz2 may hold a Poz1 of 0, which gives -100 here and would index
                // outside the array.
                const qint64 n = t.field(poz1).asInteger() - 100;
                if (n >= 1 && n <= nPurchase && !purchaseTaken[n - 1]) {
                    purchaseTaken[n - 1] = true;
                    c.purchaseAccounts[n - 1] = code;
                    --left;
                }
            }
            if (hasPoz2) {
                const qint64 n = t.field(poz2).asInteger() - 100;
                if (n >= 1 && n <= nSales && !salesTaken[n - 1]) {
                    salesTaken[n - 1] = true;
                    c.salesAccounts[n - 1] = code;
                    --left;
                }
            }
        }
    }
    t.close();

    // Slot and source are 1-based. A slot is refilled when its text is empty, whether no account
    // claimed it or a blank code did. No source slot below is itself a target, so the order of the
    // calls does not matter.
    auto fallBack = [](auto &positions, int slot, int from) {
        if (positions[slot - 1].isEmpty()) positions[slot - 1] = positions[from - 1];
    };
    fallBack(c.purchaseAccounts, 5, 1);
    fallBack(c.purchaseAccounts, 14, 10);
    fallBack(c.purchaseAccounts, 15, 12);
    fallBack(c.salesAccounts, 7, 1);
    fallBack(c.salesAccounts, 17, 11);
}

// The sign comes from the row with key 0; "LTL" stands when the table, the row or the column is
// absent, but an empty sign in that row replaces it.
void loadCurrencySign(const QString &dataFolder, CompanySettings &c) {
    c.currencySign = QStringLiteral("LTL");
    if (!db::Folder::tableExists(dataFolder, ddf::valiuta::table_)) return;
    db::Table t(dataFolder, ddf::valiuta::table_);
    t.open();
    t.setIndex(QString());
    if (t.findKey({0}) && t.hasField(ddf::valiuta::Zenklas))
        c.currencySign = t.field(ddf::valiuta::Zenklas).asString();
    t.close();
}

// Takes a point or a comma: "3.4528" is read at once, "3,4528" by the Lithuanian locale or after
// swapping the comma. Unreadable text and 0 both give 3.4528, so the result is never 0.
double euroRateOf(const QString &text) {
    const QString s = text.trimmed();
    bool ok = false;
    double v = s.toDouble(&ok);
    if (!ok) v = QLocale(QLocale::Lithuanian).toDouble(s, &ok);
    if (!ok) v = QString(s).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok && v != 0.0 ? v : 3.4528;
}

// Offers the update when update32.ddf names a greater version than the company record.
// loadCompanyData must have run first, as it sets Versija. Without the .ddf file, or when the user
// declines, nothing is changed.
void versionCheck(const CompanySettings &c) {
    const QString ddfPath = programFile(QStringLiteral("update32.ddf"));
    if (!QFileInfo::exists(ddfPath)) return;
    QString ddfVersion;
    {
        ini::IniFile ddf(ddfPath);
        // Trimming and upper case match what loadCompanyData does to Versija; the comparison is
        // case-sensitive, so both sides must be prepared alike.
        ddfVersion = ddf.readString(QStringLiteral("DDF_VERSION"), QStringLiteral("DDFVERSION"),
                                    QStringLiteral("NERA"))
                         .trimmed()
                         .toUpper();
    }
    if (!databaseUpdateNeeded(ddfVersion, c.company.Versija)) return;
    if (!AskYesNo(QStringLiteral(
            "Naujai programai reikia atnaujinti duomenų bazę. Ar daryti atnaujinimą?")))
        return;
    if (!commands().run(QStringLiteral("databaseUpdateAtOpen"))) {
        ShowMessageBox(kInformationPicture,
                       QStringLiteral("Duomenų bazės atnaujinimas šioje programos versijoje dar "
                                      "negalimas."));
    }
}

}  // namespace

DatabaseOpenHooks &databaseOpenHooks() {
    return g_openHooks;
}

// Turns the engine's reports into window calls. With a total of 3, done 0 opens the window and
// shows index 1 of 3, done 2 shows 3 of 3, and done 3 closes it. An empty start removes the
// progress altogether, while step and close may be empty.
void installIndexOrderProgress(IndexOrderProgress progress) {
    if (!progress.start) {
        db::setReindexProgress({});
        return;
    }
    db::setReindexProgress([p = std::move(progress)](const QString &folder, int done, int total) {
        const QString text = QStringLiteral("Duomenų bazė %1: perrikiuojamas indeksas %2 iš %3")
                                 .arg(databaseNameOf(folder))
                                 .arg(qMin(done + 1, total))
                                 .arg(total);
        if (done == 0)
            p.start(QStringLiteral("Indeksai perrikiuojami pagal lietuvių abėcėlę"), total);
        if (done < total) {
            if (p.step) p.step(text, done);
        } else if (p.close) {
            p.close();
        }
    });
}

QString databaseNameOf(const QString &dataFolder) {
    QString f = dataFolder;
    // Trailing separators go first, so "C:/data/firma/" gives "firma" and not an empty name.
    while (f.size() > 1 && (f.endsWith(QLatin1Char('/')) || f.endsWith(QLatin1Char('\\'))))
        f.chop(1);
    const int cut = std::max(f.lastIndexOf(QLatin1Char('/')), f.lastIndexOf(QLatin1Char('\\')));
    return cut < 0 ? f : f.mid(cut + 1);
}

QString mainCaption() {
    return QStringLiteral("\"DOVALT - apskaita\" - ") + session().CurrentModuleName +
           QStringLiteral(" - ") + companySettings().company.IMPAV + QStringLiteral(" (") +
           session().databaseName + QStringLiteral(")");
}

// Versions compare character by character, so their number parts must keep one width: "A09" is
// below "A10", but "A9" is above it. Equal versions need no update.
bool databaseUpdateNeeded(const QString &ddfVersion, const QString &dbVersion) {
    return QString::compare(ddfVersion, dbVersion, Qt::CaseSensitive) > 0;
}

// The masks are stored, not computed on use, so this must run again whenever the decimals in the
// company record change.
void buildNumberFormats() {
    CompanySettings &c = companySettings();
    c.quantityFormat = decimalsMask(c.company.Pr_Kiek);
    c.salePriceFormat = decimalsMask(c.company.Pard_Kain);
    c.purchasePriceFormat = decimalsMask(c.company.Pirk_Kain);
    c.weightFormat = decimalsMask(c.company.Svoris_Decm);
    c.amountFormat = QStringLiteral("0.00");
}

void loadCompanyData() {
    CompanySettings &c = companySettings();
    CompanyRecord &r = c.company;
    db::Table t(session().dataFolder, ddf::IMONE::table_);
    t.open();
    t.first();
    if (!t.eof()) {
        r.IMPAV = fieldText(t, ddf::IMONE::IMPAV);
        r.Imvad = fieldText(t, ddf::IMONE::IMVAD);
        r.Imfin = fieldText(t, ddf::IMONE::IMFIN);
        r.Imkasa = fieldText(t, ddf::IMONE::Imkasa);
        r.ImAdr = fieldText(t, ddf::IMONE::IMADR);
        r.RejestroNr = optionalText(t, ddf::IMONE::RejestroNr);
        r.Pirk_Kain = fieldByte(t, ddf::IMONE::Pirk_Kain);
        r.Pard_Kain = fieldByte(t, ddf::IMONE::Pard_Kain);
        r.Pr_Kiek = fieldByte(t, ddf::IMONE::Pr_Kiek);
        if (t.hasField(ddf::IMONE::Svoris_Decm))
            r.Svoris_Decm = fieldByte(t, ddf::IMONE::Svoris_Decm);
        if (t.hasField(ddf::IMONE::AntkPozymis)) {
            r.AntkPozymis = int(t.field(ddf::IMONE::AntkPozymis).asInteger());
            c.surchargeFlag = r.AntkPozymis;
        }
        r.PardNur = fieldText(t, ddf::IMONE::PardNur);
        r.Uzdata = fieldText(t, ddf::IMONE::Uzdata);
        r.Versija = optionalText(t, ddf::IMONE::Versija).trimmed().toUpper();
        r.Itipas = fieldText(t, ddf::IMONE::Itipas);
        r.SdrKod = fieldText(t, ddf::IMONE::SDRKOD);
        r.Imkod = fieldText(t, ddf::IMONE::IMKOD);
        r.Pvmkodas = fieldText(t, ddf::IMONE::PVMKODAS);
        r.Telef = fieldText(t, ddf::IMONE::TELEF);
        r.Fax = fieldText(t, ddf::IMONE::FAX);
        using namespace ddf::IMONE;
        const char *const bankCodes[] = {BKOD1, BKOD2, BKOD3, BKOD4, BKOD5};
        const char *const bankNames[] = {BPAV1, BPAV2, BPAV3, BPAV4, BPAV5};
        const char *const accounts[] = {ASASK1, ASASK2, ASASK3, ASASK4, ASASK5};
        for (int i = 0; i < 5; ++i) {
            r.Bkod[i] = fieldText(t, bankCodes[i]);
            r.Bpav[i] = fieldText(t, bankNames[i]);
            r.Asask[i] = fieldText(t, accounts[i]);
        }
    } else {
        // An empty company table reads as blank fields, never as the values
        // of the database open before.
        r = CompanyRecord();
        r.Pirk_Kain = r.Pard_Kain = r.Pr_Kiek = r.Svoris_Decm = 0;
        r.PardNur.clear();
    }
    t.close();

    const QString itipas = r.Itipas.trimmed();
    // A blank Itipas leaves the type already set in force. Otherwise the text replaces it, except
    // over a 1: Itipas "4" with a VerNr/E1 of 1 gives companyType 1, while budgetInstitution still
    // turns true.
    if (!itipas.isEmpty()) {
        // A .pdb whose VerNr/E1 is 1 keeps the company type 1.
        const bool wasOne = c.companyType == 1;
        bool ok = false;
        const int type = itipas.toInt(&ok);
        c.companyType = ok ? (type & 0xFF) : 0;
        // Loaded again after the company window saves: the switch follows
        // the type both ways.
        c.budgetInstitution = itipas == QLatin1String("4") || itipas == QLatin1String("5");
        if (wasOne) c.companyType = 1;
    }
    // A company without a code is named by its name alone, not with a lone dash.
    c.companyTitle = r.Imkod.trimmed().isEmpty() ? r.IMPAV.trimmed() : r.IMPAV + QStringLiteral(" - ") + r.Imkod;
}

void openDatabase() {
    SessionState &s = session();
    CompanySettings &c = companySettings();

    // The settings object outlives a database. Without a .pdb file the block below is skipped, and
    // values of the database open before would remain if they were not reset here.
    c.priceListsEnabled = true;
    c.dateWindow = false;
    c.companyType = 0;
    c.surchargeFlag = 0;
    c.budgetInstitution = false;
    c.Ivedimo_forma = 0;
    c.indexRebuildRequested = false;

    if (!s.pdbPath.isEmpty() && QFileInfo(s.pdbPath).isFile()) {
        ini::IniFile f(s.pdbPath);
        readPdbSettings(f, c);
        const QString indexes = c.INDEKSAI_E1.trimmed();
        // "1" asks for a rebuild at each open, "10" for a single one: its key is set to 0 below,
        // ahead of the rebuild itself.
        c.indexRebuildRequested = indexes == QLatin1String("1") || indexes == QLatin1String("10");
        if (indexes == QLatin1String("10")) {
            // Rebuild once only.
            f.writeString(QStringLiteral("INDEKSAI"), QStringLiteral("E1"), QStringLiteral("0"));
            c.INDEKSAI_E1 = QStringLiteral("0");
        }
        c.printFontName = c.Spausd_Font_E1.trimmed().isEmpty() ? QStringLiteral("Times New Roman")
                                                               : c.Spausd_Font_E1;
        // Has to be set before loadCompanyData, which looks for a 1 here to decide whether Itipas
        // may replace the type.
        c.companyType = c.VerNr_E1 & 0xFF;
        forEachModule([&f](AppModule &m) { m.readSettings(f); });
    }

    c.dateWindow = !c.TIK_DATA_E1.trimmed().isEmpty() && !c.TIK_DATA_E2.trimmed().isEmpty();

    if (db::Folder::tableExists(s.dataFolder, ddf::IMONE::table_)) {
        loadCompanyData();
    } else {
        ShowMessageBox(kErrorPicture, QStringLiteral("Duomenų bazės kataloge nerandu failo ") +
                                          ddf::IMONE::table_ +
                                          QStringLiteral(". Padarykite duomenų atnaujinimą."));
    }
    buildNumberFormats();
    s.databaseName = databaseNameOf(s.dataFolder);

    // These switches wait for loadCompanyData, since budgetInstitution comes from the company
    // record. MokPagalProjektus survives only when MokPagalProjektusGiven is set or the company is
    // a budget institution.
    if (!c.MokPagalProjektusGiven && !c.budgetInstitution) c.MokPagalProjektus = false;
    if (c.budgetInstitution) c.IslaiduStraipsniai = true;
    c.priceListsEnabled = c.KoreguotiKaina;

    // Comes before the account positions and the currency sign are read, so those reads follow the
    // rebuild. If the command does not run, a notice is shown and the open goes on.
    if (c.indexRebuildRequested) {
        if (!commands().run(QStringLiteral("indexRebuild"))) {
            ShowMessageBox(
                kInformationPicture,
                QStringLiteral("Indeksų atkūrimas šioje programos versijoje dar negalimas."));
        }
    }

    loadAccountPositions(s.dataFolder, c);
    loadCurrencySign(s.dataFolder, c);
    c.euroRate = euroRateOf(c.EuruKursas);

    ReadOperationNumberSetting();
    callIf(g_openHooks.loadModulePanelPlace);

    // A leftover of a database rebuild; only an empty one goes.
    const QString leftover = s.dataFolder + QStringLiteral(".new");
    // With an empty data folder the name would be just ".new" in the current directory, hence the
    // first test.
    if (!s.dataFolder.isEmpty() && QFileInfo(leftover).isDir()) QDir().rmdir(leftover);

    // Needs the company version loaded above, and comes before databaseOpened so that modules
    // start after the user has answered the update question.
    versionCheck(c);
    CloseCachedLookupTables();
    forEachModule([](AppModule &m) { m.databaseOpened(); });
    callIf(g_openHooks.refreshModulePanel);
}

}  // namespace core
