/*
 * Holds the two fixed menus of the exchange hub and turns a chosen entry into a request that opens
 * a window. The caption word selects the list through hubItems, the entry's action tells the
 * caller what kind of step follows, and hubItemRequest packs the class name and mode into the
 * request. For an entry that works on another company's database, checkOtherDatabase has to run
 * first, because the folder it yields is what hubItemRequest takes as otherFolder. The lists are
 * built once and shared; nothing else is kept between calls.
 */
#include "exchange/exchange_hub.h"

#include "bank/open_requests.h"
#include "exchange/open_requests.h"
#include "exchange/outside_folder.h"
#include "platform/ini/ini_file.h"
#include "sales/open_requests.h"
#include "stock/open_requests.h"

#include <QDir>
#include <QFileInfo>

namespace exchange {

namespace {

// Titles are decoded as UTF-8 because they hold Lithuanian letters, while class names are plain
// ASCII. A mode left out stays 0, which hubItemRequest takes as no mode text.
HubItem open(const char *text, const char *cls, int mode = 0) {
    return HubItem{QString::fromUtf8(text), QString::fromLatin1(cls), HubAction::Open, HubOwnAction::None, mode};
}
HubItem modal(const char *text, const char *cls, int mode = 0) {
    return HubItem{QString::fromUtf8(text), QString::fromLatin1(cls), HubAction::OpenModal, HubOwnAction::None, mode};
}
HubItem other(const char *text, const char *cls) {
    return HubItem{QString::fromUtf8(text), QString::fromLatin1(cls), HubAction::OtherDatabase, HubOwnAction::None, 0};
}
// The class name stays empty, so hubItemRequest would return a request that names no window and
// has no payload. Look at the action before asking for a request.
HubItem own(const char *text, HubOwnAction what) {
    return HubItem{QString::fromUtf8(text), QString(), HubAction::Own, what, 0};
}

}  // namespace

// The comparison is exact and case-sensitive: "eksportas" or a trailing space already gives the
// import list.
bool isExportMode(const QString &modeText) { return modeText == QLatin1String("Eksportas"); }

// The number is only part of the title and is not tied to the position in the list, so moving an
// entry means renumbering by hand. A class name does not identify an entry either: TfBuhImport
// stands under 5 with mode 15 and under 7 with mode 5.
const QList<HubItem> &importItems() {
    static const QList<HubItem> items = {
        own("1.  Automatinis", HubOwnAction::SystemLoad),
        other("2.  Importas iš kitos duomenų bazės", "TPoFImport"),
        open("3.  Pirkimų importas iš \"UVS Remote 97\" (w*.)", "TfrmUVSRemote97Pi"),
        open("4.  Struktūra \"Ilgalaikis turtas\"(XKIT)", "TfrmImportITDOS"),
        open("5.  Darbo užmokestis", "TfBuhImport", 15),
        other("6.  Atsargų buhalterija", "TfAtsarguBuhImport"),
        open("7.  Mokėjimai iš darbo užmokesčio", "TfBuhImport", 5),
        own("8.  Prekių importas iš RKeeper programos", HubOwnAction::RKeeperGoods),
        open("9.  Importas iš telefonų apskaitos programos", "TfTelefonImp"),
        open("10. Atsargų likučių iš EXCEL", "TfAtsarguLikImp"),
        open("11. Dokumentų importas iš RKeeper programos", "TfRKeeperImport"),
        open("12. Dokumentų importas iš Rivilės programos", "TImportIsRiviles1"),
        open("13. Dokumentų importas iš tekstinio formato", "TfImportDvt"),
        open("14. Pirkimų importas iš Lotus Notes programos", "TfImportLotus"),
        open("15. Mokėjimai iš VBAM", "TfImportVBAM"),
        open("16. Pardavimų importas iš MinkTaka programos", "TfImportMinkTaka"),
        open("17. Operacijų importas iš EXCEL-io.", "TfOperIsEXCEL"),
        own("18. Operacijų importas iš Velkora ilgalaikio turto", HubOwnAction::AssetOperations1),
        open("19. Mokėjimų importas į didžiąją knygą iš banko išrašo", "TfImportUzBendrabuti"),
        open("20. Įplaukų importas iš AIVA", "TfImportAiva"),
        open("21. Įplaukų importas iš programos \"AUKSAS\"", "TfImportAuksas"),
        open("22. Mokėjimų importas TLK", "TfImportMokTLK", 1),
        open("23. Pardavimų importas iš EXCEL-io.", "TfImportEksKom"),
        open("24. Klientų importas iš tekstinio failo", "TfImportKlient"),
        open("25. Įplaukų importas iš ITELA", "TfImportItela"),
        open("26. Samatos importas iš CSV failo", "TfImportSamatOp"),
        open("27. Dokumentų importas iš CSV failo", "TfImportCSV"),
        open("28. Pardavimo faktūrų importas iš NEWHOTEL", "TfImportNewHotel"),
        open("29. Pardavimo faktūrų importas iš EXCEL-io (Kordiva)", "TfImportPardKordiva"),
        own("30. Operacijų importas iš Velkora ilgalaikio turto (nauja)", HubOwnAction::AssetOperations2),
        open("31. Pardavimo faktūrų importas iš FIDEL", "TfImportFidel"),
        open("32. Pardavimo faktūrų importas iš Miško Skaitos", "TfImportMiskoSkaita"),
        open("33. Pardavimų faktūrų importas iš CSV failo", "TfImportPardCSV"),
        open("34. Įplaukų importas iš CSV failo", "TfIplaukosLK", 1),
        open("35. Mokėjimų importas iš banko išrašo", "TfImportMokTLK", 2),
        open("36. Pardavimų skolų likučių importas iš Alnos.", "TfImportAlnaVV"),
    };
    return items;
}

// Items 5 and 6 open the same class and differ only in mode, 1 for average prices and 2 for
// detailed ones. Item 3 is the one entry that opens modally.
const QList<HubItem> &exportItems() {
    static const QList<HubItem> items = {
        own("1.  Sisteminiai duomenys", HubOwnAction::SystemDump),
        own("2.  Sąskaitų planas", HubOwnAction::SystemDumpAccounts),
        modal("3.  Prekių eksportas į \"DATECS MP-500T\" kasos aparatą", "TfrmKasos"),
        open("4.  Prekių eksportas į \"Empirija IMIbank (DOS)\" programą", "TfrmEmpirijaDOS"),
        open("5.  Prekių eksportas į UAB \"Astera\" SĄMATOS programą (vidutinės kainos)", "TfrmAsteraSamatos", 1),
        open("6.  Prekių eksportas į UAB \"Astera\" SĄMATOS programą (detalios kainos)", "TfrmAsteraSamatos", 2),
        open("7.  Prekių eksportas į \"Omron RS-28MF\" kasos aparatą", "TfrmOmronRS28MF"),
        open("8.  Prekių eksportas į \"VILKASA\" POS kasos aparatą", "TfrmVilkasaPOS"),
        open("9.  Atsargų nurašymų eksportas į \"Transporto\" programą", "TfEksportTransport"),
        open("10. Krovinio važtaraščių eksportas į AAPJP", "TfVaztarEkspAAPJP"),
        open("11. Prekių eksportas į \"EURO 2000T Alpha\" kasos aparatą", "TfEksportEuro2000T"),
        open("12. Eksportas į Michelin", "TfEksportMichelin"),
        open("13. Duomenų eksportas sutarčių analizei", "TfEksportSutart"),
        open("14. Pardavimų eksportas į Rivilės programą", "TfEksportPardRivile"),
        open("15. Neapmokėtų pardavimų eksportas į CRM programą", "TfEksportSkoluCRM"),
        open("16. Kasinių ir faktinių išlaidų eksportas", "TfEksportKFIslaid"),
        open("17. Mokėjimų ir įplaukų eksportas į CSV formatą", "TfEksportMok"),
        open("18. Pardavimo faktūrų eksportas į CSV formatą", "TfEksportPardCSV"),
        open("19. Pirkėjų skolų eksportas į sistemą \"E-buhalteris\"", "TfEksportSkoluDaisela"),
        open("20. Pardavimų eksportas į HML formatą (Sanitex)", "TfEksportXMLSanitex"),
        open("21. Prekių likučių eksportas į HML formatą", "TfEksportPrekLikutXML"),
        open("22. Pardavimų faktūrų eksportas į TELEMĄ", "TfEksportPardXMLNorfa", 1),
    };
    return items;
}

// The reference points to a static list, so callers may keep it without copying.
const QList<HubItem> &hubItems(const QString &modeText) {
    return isExportMode(modeText) ? exportItems() : importItems();
}

// The class name picks the payload type, and the mode goes into whichever field that payload has
// for it. Independently of the payload, a mode other than 0 is also written as text: item 35 with
// mode 2 gives a HealthFundImportRequest holding 2 and the mode text "2".
core::OpenRequest hubItemRequest(const HubItem &item, const QString &otherFolder) {
    core::OpenRequest r(item.className);
    // The class tests come before the action test and at most one branch runs, so an
    // other-database item receives its folder only as long as its class is not named in an earlier
    // branch.
    if (item.className == QLatin1String("TfBuhImport")) {
        PayrollImportRequest p;
        p.mode = item.mode;
        r.carry(p);
    } else if (item.className == QLatin1String("TfIplaukosLK")) {
        bank::ReceiptImportRequest p;
        // This payload holds a yes or no instead of a number, and only mode 1 turns it on.
        p.sheetMode = item.mode == 1;
        r.carry(p);
    } else if (item.className == QLatin1String("TfImportMokTLK")) {
        bank::HealthFundImportRequest p;
        p.mode = item.mode;
        r.carry(p);
    } else if (item.className == QLatin1String("TfEksportPardXMLNorfa")) {
        sales::SalesXmlExportRequest p;
        p.NorfaExportFlag = item.mode;
        r.carry(p);
    } else if (item.className == QLatin1String(stock::kAsteraExportClass)) {
        // The class name compared here is the stock module's constant, so the literal in
        // exportItems must match it; otherwise the item loses its payload and only the mode text
        // is left.
        stock::GoodsExportRequest p;
        p.source = item.mode;
        r.carry(p);
    } else if (item.action == HubAction::OtherDatabase) {
        OtherDatabaseRequest p;
        p.dataFolder = otherFolder;
        r.carry(p);
    }
    // The other windows' modes travel as the mode text until their owners
    // declare a payload.
    if (item.mode != 0) r.OpenModeText = QString::number(item.mode);
    return r;
}

OtherDatabaseChoice checkOtherDatabase(const QString &pdbPath, const QString &ownDataFolder,
                                       const QString &workFolder, const QString &programFolder) {
    OtherDatabaseChoice c;
    const ini::IniFile pdb(pdbPath);
    // The cut to 255 characters comes before the trimming, so leading blanks count towards the
    // limit. A value of blanks alone ends up empty and is refused like a missing one.
    const QString folder = pdb.readString(QStringLiteral("DBAZE"), QStringLiteral("Adresas")).left(255).trimmed();
    if (folder.isEmpty()) {
        c.refusal = QStringLiteral("Pasirinkote ne šios versijos duomenų bazę!");
        return c;
    }
    // Both refusals return with dataFolder still empty, so the caller can decide on the refusal
    // text alone.
    if (isOwnFolder(folder, {ownDataFolder, workFolder, programFolder})) {
        c.refusal = QStringLiteral("Negalima importuoti duomenų iš tos pačios bazės!");
        return c;
    }
    // The canonical path is handed on, not the spelling found in the .pdb, so pass this value to
    // hubItemRequest and do not read the file again.
    c.dataFolder = canonicalFolder(folder);
    return c;
}

}  // namespace exchange
