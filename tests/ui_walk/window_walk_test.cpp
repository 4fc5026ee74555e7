// Every window the modules register, opened on a company database with a
// little reference data and driven by the keyboard: typed into, moved in with
// Tab, Enter and the arrows, saved with "Gerai", closed and opened again. No
// window may crash, leave an empty frame or a modal dialog, or lose a value it
// saved; the editable grids refuse a letter in a number cell and a date that
// does not exist with the conversion message and keep what was committed.
#include "walk_support.h"

#include "core/dictionary/grid_edit_model.h"
#include "core/table_changes.h"
#include "core/ui/grid_edit_view.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QComboBox>
#include <QDateTime>
#include <QFileInfo>
#include <QLineEdit>
#include <QRegularExpression>

#include <typeinfo>

#include <gtest/gtest.h>

namespace {

const QString kConvertMessage = QStringLiteral("Neteisingai įvedėte duomenis. Taisykite !!! ");

// What the walk does in each window the modules register. Saves: the value
// typed into the first field or cell, left with Tab and Enter, is stored by
// "Gerai" and shown again when the window is opened again. Keys: the window
// opens, takes the keys and closes whole; the reason says why typing into it
// stores nothing. None: the window does not open by itself; the reason says
// who opens it. A window registered and missing here fails the walk.
enum class Walk { Saves, Keys, None };

struct WindowWalkRow {
    const char *name;
    Walk walk;
    const char *reason;  // empty for Saves
};

// The reasons, shared by the windows of a kind.
constexpr const char *kQuery = "a report's query: \"Gerai\" opens the report, nothing is stored";
constexpr const char *kReport = "a report's result: no input";
constexpr const char *kList = "a list: its card or document window stores what is typed";
constexpr const char *kPicker = "a pick list: it writes its choice into the field that opened it";
constexpr const char *kModal = "a dialog opened by another window for its own document";
constexpr const char *kNoRow =
    "a card opened alone shows no row and takes no keys: the list's \"Naujas\" opens it for a new row (its own window tests)";
constexpr const char *kDocument =
    "a document: what the walk types is no whole document (client, method, lines); its own keyboard tests store one";
constexpr const char *kDocumentDate =
    "a document whose first field is its date: \"97\" is no date and is refused; its own keyboard tests store one";
constexpr const char *kNotBuilt = "answers \"Ši programos dalis dar neparengta\": not built";
constexpr const char *kLogin = "the user registration dialog, shown before the program's windows";
constexpr const char *kOwnTests =
    "opened and driven by keys here; its own window tests store what it takes";
constexpr const char *kFixedAssetListing =
    "a fixed-asset listing: opened by the report menu once TITDialogas gives its period (its own tests)";
constexpr const char *kEmptyCompany = "opens only when the company has the data it works on: says so and opens nothing";

const WindowWalkRow kWalks[] = {
    // Dictionaries that store what is typed.
    {"TABForm", Walk::Saves, ""},
    {"TAPForm", Walk::Saves, ""},
    {"TBaras", Walk::Saves, ""},
    {"TOpForma", Walk::Saves, ""},
    {"TImForm", Walk::Saves, ""},
    {"TIstraip2", Walk::Saves, ""},
    {"TKodat", Walk::Saves, ""},
    {"TMbForm", Walk::Saves, ""},
    {"TfMiestai", Walk::Saves, ""},
    {"TPoFPirkTiekKat", Walk::Saves, ""},
    {"TfVairuotojai", Walk::Saves, ""},
    {"TPVMForm", Walk::Saves, ""},
    {"TfProjekt", Walk::Saves, ""},
    {"TfObjekt", Walk::Saves, ""},
    {"TIslaidos", Walk::Saves, ""},
    {"TPoFSuder", Walk::Saves, ""},
    {"TfrmITSifras", Walk::Saves, ""},
    {"TfMarsrutai", Walk::Saves, ""},
    {"TfAtsNurPriez", Walk::Saves, ""},
    {"TfDokumentuNr", Walk::Saves, ""},
    {"TfMokKontrolSum", Walk::Saves, ""},
    // Editable windows the walk's typing cannot complete.
    {"TPerForma", Walk::Keys, "a period needs its code and both dates: typed whole in typed_input_test"},
    {"Tpardforma", Walk::Keys, "default accounts: \"97\" is no account of the chart and is refused"},
    {"Tpirkforma", Walk::Keys, "default accounts: \"97\" is no account of the chart and is refused"},
    {"TKioForm", Walk::Keys, "a cash-register sale needs its account: refused without it"},
    {"TfAkcizai", Walk::Keys, "an excise row needs an account of the chart: refused without it"},
    {"TfObjektas", Walk::Keys, "\"97\" typed over the shown object's code repeats a code: refused"},
    {"TfImokos", Walk::Keys, "a payment-code row is written only with its account and name"},
    {"TfVPkodai", Walk::Keys, "a row is written only with its text"},
    {"TValiuta", Walk::Keys, "the currency grid: codes of the currencies shipped, a rate row needs its date"},
    {"TfrmITGrupe", Walk::Keys, "the fixed-asset dictionary's first cell is its number, read-only"},
    {"TfrmITStovis", Walk::Keys, "the fixed-asset dictionary's first cell is its number, read-only"},
    {"TfrmITVietos", Walk::Keys, "the fixed-asset dictionary's first cell is its number, read-only"},
    {"TfrmITRusys", Walk::Keys, "the fixed-asset dictionary's first cell is its number, read-only"},
    {"TfrmITSkaicBd", Walk::Keys, "the fixed-asset dictionary's first cell is its number, read-only"},
    {"TfrmITVerte", Walk::Keys, "a value change needs an asset card: the company has none"},
    {"TfrmITRida", Walk::Keys, "a year's mileage needs an asset card: the company has none"},
    {"TfrmITElmKrt", Walk::Keys, "an asset card: the company has none to show"},
    {"TfrmNuPaPriez", Walk::Keys, "the depreciation settings: choices, nothing typed first"},
    {"TfrmStovis", Walk::Keys, "the assets' state: read-only"},
    {"TfKalba", Walk::Keys, "the language list: a choice, nothing typed"},
    {"TPoFKainor", Walk::Keys, "a price list needs its code and goods rows: its own window tests"},
    {"TfrmKasosOrd", Walk::Keys, "a cash order needs its client and amount: its own window tests"},
    {"TfIslOrd", Walk::Keys, "a cash order needs its client and amount: its own window tests"},
    {"TNtekstas", Walk::Keys, "a text card opened by the text pick list's \"Naujas\""},
    {"TPoFList", Walk::Keys, "a form list: a choice of forms, nothing typed"},
    {"TPoFModul", Walk::Keys, "the module list: buttons, nothing typed"},
    {"TArxForm", Walk::Keys, "the backup: \"Gerai\" copies the data, nothing typed is stored"},
    {"TfUzProc", Walk::Keys, "the period closing: the walk answers \"Ne\" to its question, nothing is closed"},
    {"TfAutoPerskaiciavim", Walk::Keys, "the recalculation's time: a masked time, run by its timer"},
    {"TfrmSablonai", Walk::Keys, "the templates: a choice, nothing typed"},
    {"TfElBankIpl", Walk::Keys, "a bank statement import: a file chosen first"},
    {"TfIplaukosLK", Walk::Keys, "a receipts import: a file chosen first"},
    {"TEksportas", Walk::Keys, "the exchange hub: a list of imports or exports, nothing typed"},
    {"TfImportCSV", Walk::Keys, "a document import: a file chosen first"},
    {"TfImportPardCSV", Walk::Keys, "a sales-invoice import: a file chosen first"},
    {"TfImportKlient", Walk::Keys, "a client import: a file chosen first"},
    {"TfImportDvt", Walk::Keys, "a DVT import: a file chosen first; its code grid is typed in its own test"},
    {"TfBuhImport", Walk::Keys, "a payroll import: a folder chosen first"},
    {"TfImpKodai", Walk::None, "opened by the payroll import's \"Perkodavimo lentelės\" over its folder (its own tests)"},
    {"TfEksportPardCSV", Walk::Keys, "the sales invoice CSV export: a period and ticks, the file written by its own tests"},
    {"TfImportSamatOp", Walk::Keys, "the estimate import: a file and an account typed, the run by its own tests"},
    {"TfEksportPardXML", Walk::Keys, "the XML invoice packet: a period typed, the selection and the files by its own tests"},
    {"TfEksportPardRivile", Walk::Keys, "the sales export to Rivilė: a period and a client typed, the selection and the four files by its own tests"},
    {"TfOperIsEXCEL", Walk::Keys, "the workbook operations import: a workbook, an account and a corner typed, the run by its own tests"},
    {"TfEksportMok", Walk::Keys, "the payments CSV export: a period and a folder, the file written by its own tests"},
    {"TfEksportKFIslaid", Walk::Keys, "the expenses CSV export: a period and a folder, the file written by its own tests"},
    {"TfEksportTransport", Walk::Keys, "the write-offs export: a period, a department and a folder, the file written by its own tests"},
    {"TfEksportPrekLikutXML", Walk::Keys, "the goods balance XML: a folder, departments and a price, the file written by its own tests"},
    {"TfEksportMichelin", Walk::Keys, "the Michelin ledger balances: a file and a date, the file written by its own tests"},
    {"TfEksportSkoluDaisela", Walk::Keys, "the DAISELA debts: a folder, the file written by its own tests"},
    {"TfEksportSkoluCRM", Walk::Keys, "the CRM debts: service, user and password, the calls by its own tests"},
    {"TfVaztarEkspAAPJP", Walk::Keys, "the excise waybills export: settings, a period and ticks, the file written by its own tests"},
    {"TfEksportSutart", Walk::Keys, "the contract analysis export: a folder and a period, the files written by its own tests"},
    {"TfrmEmpirijaDOS", Walk::Keys, "a goods list of the open stock balance report: a code range and a mode, the list and file by its own tests"},
    {"TfrmUVSRemote97Pi", Walk::Keys, "the UVS purchase import: the file chosen imports it, the run by its own tests"},
    {"TfImportLotus", Walk::Keys, "the Lotus Notes import: a file chosen first, selection and forming by its own tests"},
    {"TfImportAuksas", Walk::Keys, "the Auksas import: files, a goods code and an account typed, the runs by its own tests"},
    {"TfImportNewHotel", Walk::Keys, "the NewHotel day import: a day and the parameters typed, the run by its own tests"},
    {"TfEksportPardXMLNorfa", Walk::Keys, "the TELEMA/Norfa invoice export: a period typed, the selection and the files by its own tests"},
    {"TfEksportXMLSanitex", Walk::Keys, "the Sanitex requests: a period and a route typed, the selection and the files by its own tests"},
    {"TfImportMinkTaka", Walk::Keys, "the MinkTaka sales import: a file and a service code typed, selection and forming by its own tests"},
    {"TfImportAlnaVV", Walk::Keys, "the Alna debt balances import: a file, a goods code and an account typed, the run by its own tests"},
    {"TfImportFidel", Walk::Keys, "the FIDEL import: files and the fixed clients typed, the run by its own tests"},
    {"TfImportMiskoSkaita", Walk::Keys, "the Miško Skaita import: a file chosen first, selection and forming by its own tests"},
    {"TfImportPardKordiva", Walk::Keys, "the service-invoice workbook import: a workbook, a department and services typed, selection and forming by its own tests"},
    {"TfAtsarguLikImp", Walk::Keys, "the stock balance import: a department, a date, a supplier and a workbook typed, the run by its own tests"},
    {"TfImportEksKom", Walk::Keys, "the sales import by contracts: a workbook, a month, a service and numbers typed, selection and forming by its own tests"},
    {"TfTelefonImp", Walk::Keys, "the phone-billing import: a folder chosen first; its code grid and runs by its own tests"},
    {"TfRKeeperImport", Walk::Keys, "the RKeeper document import: a file and a period typed; its code grid and run by its own tests"},
    {"TfrmImportITDOS", Walk::Keys, "the DOS fixed-asset data import: files chosen and a date typed, the run by its own tests"},
    {"TfrmAsteraSamatos", Walk::Keys, "a goods list of the open stock balance report: a code range and a mode, the list and file by its own tests"},
    {"TfrmKasos", Walk::Keys, "a goods export into a register program's table that must exist: its own tests fill one"},
    {"TfrmOmronRS28MF", Walk::Keys, "a goods export into a text file: the file by its own tests"},
    {"TfrmVilkasaPOS", Walk::Keys, "a goods list for a register: the list and file by its own tests"},
    {"TfEksportEuro2000T", Walk::Keys, "a goods export into a register program's table that must exist: its own tests fill one"},
    {"TfrmPrekes2Kasa", Walk::Keys, "a goods exchange with a register program and its tables: its own tests run them"},
    {"TfrmKasosCekiai", Walk::Keys, kList},
    {"TfAtsarguBuhImport", Walk::None, "opened by the hub's item 6 over the chosen database (its own tests)"},
    {"TImportIsRiviles1", Walk::Keys, "an import: a department's file chosen first (its own tests drive it by keys and mouse)"},
    {"TPoFImport", Walk::None, "shown by the hub's other-database choice over the chosen folder (its own tests)"},
    {"TfEkstraSpausd", Walk::Keys, "a print of bank statements: a query"},
    {"TfTiekSkolos", Walk::Keys, "a calculation: \"Gerai\" stores the debts and closes the window (its own tests)"},
    {"TfEkstraMokejim", Walk::Keys, kOwnTests},
    {"TfIplFormav", Walk::Keys, kOwnTests},
    {"TfImportItela", Walk::Keys, "an ITELLA receipts import: a file chosen first"},
    {"TfImportKlientAsask", Walk::Keys, "an accounts import: a workbook chosen first"},
    {"TfIplKomunal", Walk::Keys, "a communal payments import: a file chosen first (its own tests)"},
    {"TfImportAiva", Walk::Keys, "an AIVA receipts import: a file chosen first (its own tests)"},
    {"TfImportMokTLK", Walk::Keys, "a health-fund payments import: a file chosen first"},
    {"TfImportUzBendrabuti", Walk::Keys, "a statement into the ledger: a file chosen first"},
    {"TfImportVBAM", Walk::Keys, "a VBAM payments import: a file chosen first"},
    {"TfEkstraParam", Walk::Keys, "settings whose first field is a date: \"97\" is no date and is refused (its own tests)"},
    {"TPoFElPav", Walk::Keys, "the payment orders to send: a query"},
    {"TMpaved", Walk::Keys, "payment orders: a document, its own window tests"},
    {"TfPagalba", Walk::Keys, "the help: read-only"},
    {"TfrmAbout", Walk::Keys, "the program's description: read-only"},
    {"TPardfPar", Walk::Keys, "the sales settings: choices, nothing typed first"},
    {"TfrmITSaras", Walk::Keys, "the asset register: a query"},
    {"TfAtVartSar", Walk::Keys, "the definitions of the user's reports: read-only list"},
    {"TA4KForm", Walk::Keys, "the chart's account pick: read-only"},
    {"TFinRod", Walk::Keys, "the financial ratios: read-only results"},
    {"TAFinrod", Walk::Keys, kReport},
    {"TOperpForma", Walk::Keys, "a ledger operation needs its lines: typed whole in lookup_cells_test"},
    {"TfBuhOperIvedimas", Walk::Keys, "the quick entry needs its lines: typed whole in lookup_cells_test"},
    {"TLikForma", Walk::Keys, "opening balances need an account row: typed whole in lookup_cells_test"},
    {"TMokejimas", Walk::Keys, "a payment without client and method is refused: its own window tests store one"},
    {"TIplaukos", Walk::Keys, "a receipt without client and method is refused: its own window tests store one"},
    {"TPardavimas", Walk::Keys, kDocumentDate},
    {"TPirkimas", Walk::Keys, kDocumentDate},
    {"TNurasymas", Walk::Keys, kDocumentDate},
    {"TVidinis", Walk::Keys, kDocumentDate},
    {"TPirkFakt", Walk::Keys, kDocument},
    {"TPardUzsa", Walk::Keys, kDocument},
    {"TPirkUzsa", Walk::Keys, kDocument},
    {"TfPardGraz", Walk::Keys, kDocument},
    {"TfPirkgraz", Walk::Keys, kDocument},
    {"TPasPirkSask", Walk::Keys, kPicker},
    {"TPasGrPrek", Walk::Keys, kPicker},
    {"TfPasirinkLikut", Walk::Keys, kPicker},
    {"TfPasirinkPrTeksta", Walk::Keys, kPicker},
    {"TPoFPasBnk", Walk::Keys, kPicker},
    {"TfPasKain", Walk::Keys, kPicker},
    {"TPoFPasir", Walk::Keys, kPicker},
    {"TGamSas1", Walk::Keys, kPicker},
    {"TGamMedAt", Walk::Keys, kPicker},
    {"TGamlent", Walk::Keys, kPicker},
    {"TGamSasAt", Walk::Keys, kPicker},
    {"TGamparF", Walk::Keys, "its codes must name an account and a client: typed whole in its own window tests"},
    {"TfGamReceptSar", Walk::Keys, kList},
    {"TGamRSpF", Walk::Keys, kQuery},
    {"TGamRec", Walk::Keys, "a recipe needs a stocked product, a batch and a date: typed whole in its own window tests"},
    {"TGamkalF", Walk::Keys, "its products need a recipe and a department: typed whole in its own window tests"},
    {"TGamSar4Form", Walk::Keys, kList},
    {"TGamDok4Form", Walk::Keys, kDocument},
    {"TGamDF11", Walk::Keys, kList},
    {"TGamDok2F", Walk::Keys, kDocument},
    {"TGamDoKa", Walk::None, "opens only for a product list's Ctrl+Insert (its own window tests)"},
    {"TGamKasF", Walk::None, "opens only for the register file TGamDoKa chose (its own window tests)"},
    {"TGamAt1", Walk::Keys, kQuery},
    {"TGamAt4F", Walk::Keys, kQuery},
    {"TGamAt2", Walk::Keys, kQuery},
    {"TGamAt5F", Walk::Keys, kQuery},
    {"TfGamApyskUzkl", Walk::Keys, kQuery},
    {"TfGamybosIslUzkl", Walk::Keys, kQuery},
    {"TfPasirinkGrazFaktura", Walk::Keys, kPicker},
    {"TfPasDok", Walk::Keys, kPicker},
    {"TfSkolValiutPersk", Walk::Keys, "the currency debts to revalue: a choice of rows"},
    {"TfAvansPadeng", Walk::Keys, "the advance coverings proposed: rows are only deleted or written"},
    {"TfPermokPadeng", Walk::Keys, "the overpayments proposed: rows are only deleted or written"},
    {"TfMokAvansKoreg", Walk::Keys, "the advances proposed for a purchase invoice: rows are only deleted or written"},
    {"TfIplaukosBeDokument", Walk::Keys, "the receipts without an invoice: rows are only deleted or moved"},
    {"TMokTerp", Walk::Keys, kNoRow},
    {"TfPastMokejim", Walk::Keys, kNoRow},
    {"TfrmKlasNauj", Walk::Keys, kNoRow},
    {"Tsaskpforma", Walk::Keys, kNoRow},
    {"TNprek", Walk::Keys, "the goods card: opens the group pick list first; its own window tests store a card"},
    {"TPoFBankas", Walk::Keys, kNoRow},
    {"TfGrupe", Walk::Keys, kNoRow},
    {"TfAsmuo", Walk::Keys, kNoRow},
    {"TfPVMdeklaEil", Walk::Keys, kNoRow},
    {"TAKBalForm", Walk::Keys, kNoRow},
    {"TAMBalForm", Walk::Keys, kNoRow},
    {"TAKPelForm", Walk::Keys, kNoRow},
    {"TTiekejas", Walk::Keys, kNoRow},
    {"TfPadalinys", Walk::Keys, kNoRow},
    // Lists.
    {"TAsmForm", Walk::Keys, kList},
    {"TBopf1", Walk::Keys, kList},
    {"TfGrupes", Walk::Keys, kList},
    {"TfPadalSar", Walk::Keys, kList},
    {"TSaskForm", Walk::Keys, kList},
    {"TMokTer", Walk::Keys, kList},
    {"TNurasym", Walk::Keys, kList},
    {"TVidSar", Walk::Keys, kList},
    {"TfrmKlases", Walk::Keys, kList},
    {"TPardSar", Walk::Keys, kList},
    {"TPoFSudSar", Walk::Keys, kList},
    {"TPoFSkolAnalizApibr1", Walk::Keys, kList},
    {"TPoFSkolAnalizApibr2", Walk::Saves, ""},
    {"TParUzsSar", Walk::Keys, kList},
    {"TIplSar", Walk::Keys, kList},
    {"TPirkSar", Walk::Keys, kList},
    {"TPirUzsSar", Walk::Keys, kList},
    {"TMokSar", Walk::Keys, kList},
    {"TPirfsar", Walk::Keys, kList},
    {"TKioSar", Walk::Keys, kList},
    {"TfPastMokSar", Walk::Keys, kList},
    {"TPrek", Walk::Keys, kList},
    {"TBankai", Walk::Keys, kList},
    {"TPoFKainSr", Walk::Keys, kList},
    {"Ttiepirforma", Walk::Keys, kList},
    {"TfPardGrazSar", Walk::Keys, kList},
    {"TfPirkGrazSar", Walk::Keys, kList},
    {"TfPVMdeklaAp", Walk::Keys, kList},
    {"Toperforma", Walk::Keys, kList},
    // Report queries and results.
    {"TApForma", Walk::Keys, kQuery},
    {"TAp2Forma", Walk::Keys, kQuery},
    {"TfSkolaUzklausa", Walk::Keys, kQuery},
    {"TfUzdelstuSkoluUzkl", Walk::Keys, kQuery},
    {"TfMokZurnalUzkl", Walk::Keys, kQuery},
    {"TfMokZurnalGrup", Walk::Keys, kQuery},
    {"TfFakturosMokUzkl", Walk::Keys, kQuery},
    {"TfMokPrognozUzkl", Walk::Keys, kQuery},
    {"TfAtsakAsmUzkl", Walk::Keys, kQuery},
    {"TfKlientPagalProjUzkl", Walk::Keys, kQuery},
    {"TPoFSuderSarUzkl", Walk::Keys, kQuery},
    {"TfSkolosPagalStrUzkl", Walk::Keys, kQuery},
    {"TPoFSkolAnalizUzkl", Walk::Keys, kQuery},
    {"TfrmAtsrgDat", Walk::Keys, kQuery},
    {"TfrmJudDatos", Walk::Keys, kQuery},
    {"TfKasosKnygaUzkl", Walk::Keys, kQuery},
    {"TfFaktZurnalUzkl", Walk::Keys, kQuery},
    {"TfSaskIsZurnalUzkl", Walk::Keys, kQuery},
    {"TfFakturZurnalGrup", Walk::Keys, kQuery},
    {"TfPardPelnasUzkl", Walk::Keys, kQuery},
    {"TfPardPigiauSavik", Walk::Keys, kQuery},
    {"TfPardAnalizeUzkl", Walk::Keys, kQuery},
    {"TfTiekPardPrekesUzkl", Walk::Keys, kQuery},
    {"TfPapildIslUzkl", Walk::Keys, kQuery},
    {"TfPrekTrukUzkl", Walk::Keys, kQuery},
    {"TfPardGrazUzkl", Walk::Keys, kQuery},
    {"TfVaztarZurnalUzkl", Walk::Keys, kQuery},
    {"TfPirkimESUzkl", Walk::Keys, kQuery},
    {"TfPrekesKonsignUzkl", Walk::Keys, kQuery},
    {"TfSaskApyvGrupUzkl", Walk::Keys, kQuery},
    {"TfSaskApyvPadalUzkl", Walk::Keys, kQuery},
    {"TfSaskPagalMenUzkl", Walk::Keys, kQuery},
    {"TfValiutSaskUzkl", Walk::Keys, kQuery},
    {"TfSaskPagalKetvUzkl", Walk::Keys, kQuery},
    {"TfKorespSaskUzkl", Walk::Keys, kQuery},
    {"TfKLientSkolVal", Walk::Keys, kQuery},
    {"TfFakturuSpausd", Walk::Keys, kQuery},
    {"TfPardTvirt", Walk::Keys, kOwnTests},
    {"TfKainKeitimSar", Walk::Keys, kList},
    {"TfKainKeitimas", Walk::Keys, kNoRow},
    {"TfVaztarSar", Walk::Keys, kList},
    {"TfVaztarastis", Walk::Keys, kNoRow},
    {"TPradInsDlg", Walk::None, "the sales invoice's line take-over: Ctrl+Insert in its line grid opens it for that invoice (its own window tests)"},
    {"TGaDok", Walk::None, "the take-over's production documents: opened by its first source for that invoice (its own window tests)"},
    {"TfIplSpausd", Walk::Keys, kQuery},
    {"TfPardFaktPertvirt", Walk::Keys, kQuery},
    {"TfForma0564", Walk::Keys, kQuery},
    {"TfForma0471", Walk::Keys, kQuery},
    {"TfPVMdeklaUzkl", Walk::Keys, kQuery},
    {"TfForma0672", Walk::Keys, kQuery},
    {"TfForma0671", Walk::Keys, kQuery},
    {"TA1Form", Walk::Keys, kReport},
    {"TA2Form", Walk::Keys, kReport},
    {"TA3Forma", Walk::Keys, kReport},
    {"TA4Forma", Walk::Keys, kReport},
    {"TA5Forma", Walk::Keys, kReport},
    {"TA7Forma", Walk::Keys, kReport},
    {"TfKlientoSkola", Walk::Keys, kReport},
    {"TfKlientoSkola2", Walk::Keys, kReport},
    {"TVideo1a", Walk::Keys, kReport},
    {"TfMokZurnalAtask", Walk::Keys, kReport},
    {"TfMokZurnalGrupAtask", Walk::Keys, kReport},
    {"TVideo4", Walk::Keys, kReport},
    {"TfFaktZurnalAtask", Walk::Keys, kReport},
    {"TfSaskIsZurnal", Walk::Keys, kReport},
    {"TfFakturZurnalGrupAtask", Walk::Keys, kReport},
    {"TfPardPelnas", Walk::Keys, kReport},
    {"TfPardPigiauSavikA", Walk::Keys, kReport},
    {"TfPardAnalize", Walk::Keys, kReport},
    {"TfTiekPardPrekes", Walk::Keys, kReport},
    {"TfPapildIslAtask", Walk::Keys, kReport},
    {"TfPrekTrukAtask", Walk::Keys, kReport},
    {"TfPardGrazAtask", Walk::Keys, kReport},
    {"TfVaztarZurnal", Walk::Keys, kReport},
    {"TfPirkimES", Walk::Keys, kReport},
    {"TfPrekesKonsign", Walk::Keys, kReport},
    {"TfTiekPardPrekPardKaina", Walk::Keys, kReport},
    {"TfPVMdekla", Walk::Keys, kReport},
    {"TfVidJudUzkl", Walk::Keys, kQuery},
    {"TPadJudF", Walk::Keys, kReport},
    {"TPadApyv", Walk::Keys, kReport},
    {"TfAtsargNurasymUzkl", Walk::Keys, kQuery},
    {"TfrmAtsNurasVart", Walk::Keys, kQuery},
    {"TfAtsargVidDokumUzkl", Walk::Keys, kQuery},
    {"TfAtsargTrukUzkl", Walk::Keys, kQuery},
    {"TfPadalPajamUzkl", Walk::Keys, kQuery},
    {"TfPardRkainaUzkl", Walk::Keys, kQuery},
    {"TPoFUzsakPrekesUzkl", Walk::Keys, kQuery},
    {"TPoFPrekesUzkl", Walk::None, "opened with its list kind by the purchases' and sales' menus (its own tests)"},
    // Fixed-asset and stock windows walked by their own tests.
    {"TfrmTurtas1", Walk::Keys, kOwnTests},
    {"TfrmLikuciai", Walk::Keys, kOwnTests},
    {"TfrmITLikuc", Walk::Keys, kOwnTests},
    {"TfrmITurtas1", Walk::Keys, kOwnTests},
    {"TfAtsargKaina", Walk::Keys, kOwnTests},
    {"TfAtsargLikutisUzkl", Walk::Keys, kOwnTests},
    {"TfrmITParams", Walk::Keys, kOwnTests},
    {"TfrmItPatikr", Walk::Keys, kOwnTests},
    {"TfrmEksplAkt", Walk::Keys, kOwnTests},
    {"TfrmEA_List", Walk::Keys, kOwnTests},
    {"TfrmNurasAkt", Walk::Keys, kOwnTests},
    {"TfrmNA_List", Walk::Keys, kOwnTests},
    {"TfrmPardAkt", Walk::Keys, kOwnTests},
    {"TfrmPA_List", Walk::Keys, kOwnTests},
    {"TfrmSelInvNr", Walk::Keys, kOwnTests},
    {"TfrmITPerdav", Walk::Keys, kOwnTests},
    {"TfrmITPerkelAPAP", Walk::Keys, kOwnTests},
    {"TfrmITPerkelINAP", Walk::Keys, kOwnTests},
    {"TfrmITPerkelKLKL", Walk::Keys, kOwnTests},
    {"TfrmITPerkelPAPA", Walk::Keys, kOwnTests},
    {"TfrmPerkAkt", Walk::Keys, kOwnTests},
    {"TfrmITPerkel_List", Walk::Keys, kOwnTests},
    {"TfAtsargInventAktas", Walk::Keys, kOwnTests},
    // Contract and order windows walked by their own tests.
    {"TPoFSutartSar", Walk::Keys, kList},
    {"TPoFSutRusys", Walk::Keys, kOwnTests},
    {"TPoFSutartis", Walk::Keys, kOwnTests},
    {"TPoFSutartParam", Walk::Keys, kOwnTests},
    {"TPoFSutartFormav", Walk::Keys, kOwnTests},
    {"TfUzsakFakturuFormav", Walk::Keys, kOwnTests},
    {"TPoFSutPaj1", Walk::Keys, kList},
    {"TPoFSutPaj2", Walk::Keys, kOwnTests},
    {"TFUzsakImp", Walk::Keys, "an import of pasted text: \"Importuoti\" writes the orders, \"Gerai\" nothing"},
    {"TPoFUzsakParam", Walk::Keys, kOwnTests},
    {"TPoFUzsakymas", Walk::Keys, kOwnTests},
    {"TPoFSutartSarUzkl", Walk::Keys, kQuery},
    {"TPoFUzsakSarUzkl", Walk::Keys, kQuery},
    {"TfUzsakymTiekUzkl", Walk::Keys, kQuery},
    {"TfUzsakVykdymoUzkl", Walk::Keys, kQuery},
    {"TfSutartKuratorUzkl", Walk::Keys, kQuery},
    {"TPoFSutartPajamosUzkl", Walk::Keys, kQuery},
    {"TfSutartDarbuotAtaskUzkl", Walk::Keys, kQuery},
    {"TPoFSutartVykdUzkl", Walk::Keys, kQuery},
    {"TfGrSkoluUzkl", Walk::Keys, kQuery},
    {"TPoFPasirSutart", Walk::None, "the contract pick list: opened by the contract field of invoices, receipts, payments, acts and movements"},
    // Low-value asset windows walked by their own tests.
    {"TfrmNursar", Walk::Keys, kOwnTests},
    {"TfrmVidsar", Walk::Keys, kOwnTests},
    {"TfrmTTPirkS", Walk::Keys, "the purchases cards are formed from: the forming window it opens stores the cards"},
    {"TFrmTTNurDo1", Walk::Keys, kOwnTests},
    {"TfrmTTVidDok", Walk::Keys, kOwnTests},
    {"TfrmTTrusys", Walk::Keys, kOwnTests},
    {"TfrmTTpriez", Walk::Keys, kOwnTests},
    {"TfrmTTKlases", Walk::Keys, kOwnTests},
    {"TfrmTTKlasNauj", Walk::Keys, kOwnTests},
    {"TfrmLikKor", Walk::Keys, kOwnTests},
    {"TfrmTTKorsar", Walk::Keys, kOwnTests},
    {"TfrmTLikS", Walk::Keys, kList},
    {"TfrmTlikSp", Walk::Keys, kQuery},
    {"TfrmTTAtLik", Walk::Keys, kQuery},
    {"TFrmTTLikdat", Walk::Keys, kQuery},
    {"TfrmTTpirkNur", Walk::Keys, kQuery},
    {"TfrmTTAtNur", Walk::Keys, kQuery},
    {"TfrmTTJudAt", Walk::Keys, kQuery},
    {"TfrmItPirkSp", Walk::Keys, kQuery},
    {"TfrmItLikSp", Walk::Keys, kQuery},
    {"TfrmTTInvenT", Walk::Keys, "the inventory record: \"Gerai\" forms the list in memory, nothing is stored"},
    // Rent windows walked by their own tests.
    {"TfNuomIslaidos", Walk::Keys, kList},
    {"TfNuomIslaida", Walk::Keys, kOwnTests},
    {"TfNuomIslTarifai", Walk::Keys, kOwnTests},
    {"TfNuomIslPaskirst", Walk::Keys, kList},
    {"TfNuomIslPaskirstymas", Walk::Keys, kOwnTests},
    {"TfIslKontrolUzkl", Walk::Keys, kQuery},
    {"TfNuomFaktForm", Walk::Keys, kOwnTests},
    {"TfNuomIslaidUzkl", Walk::Keys, kQuery},
    // Windows that do not open by themselves.
    {"TFinrodg", Walk::None, "the financial ratios' print, opened by their window"},
    {"TListForm2", Walk::None, "a definition list: opened with its list's code by the report windows"},
    {"TPbaras", Walk::None, kModal},
    {"TSpirkDlg", Walk::None, kModal},
    {"TPapildIslSkirstymasDlg", Walk::None, kModal},
    {"TITDialogas", Walk::None, "the fixed-asset listings' period dialog: shown by the report menu (its own tests)"},
    {"TdlgPeriodas", Walk::None, "the fixed-asset status reports' period dialog: shown by the report menu (its own tests)"},
    {"TfrmNeksTurt", Walk::Keys, kReport},
    {"TfrmAtaskNU", Walk::None, "the written-off assets: opened by the report menu once TdlgPeriodas gives its period (its own tests)"},
    {"TfrmAtaskPA", Walk::None, "the sold assets: opened by the report menu once TdlgPeriodas gives its period (its own tests)"},
    {"TfrmNaujTurt", Walk::None, "the newly acquired assets: opened by the report menu once TdlgPeriodas gives its period (its own tests)"},
    {"TfrmITInvest", Walk::Keys, "a report's own query: \"Gerai\" calculates into its grid, nothing is stored"},
    {"TfrmITSarasas", Walk::Keys, "a report's own query: \"Gerai\" forms its grid, nothing is stored"},
    {"TfrmITKortSp", Walk::Keys, "a printout's query: \"Gerai\" shows the form list, nothing is stored"},
    {"TfrmAtaskVart", Walk::Keys, kReport},
    {"TfrmITVartAtaskP", Walk::Keys, kQuery},
    {"TfrmITVartApyskaita", Walk::Keys, "a report's own query: \"Gerai\" computes into a preview or a workbook, nothing is stored"},
    {"TfrmITApyras", Walk::Keys, "the inventory description: \"Gerai\" forms the list in memory, nothing is stored"},
    {"TfrmLaisvFrm", Walk::Keys, "the free query: takes no record actions and only reads; its statement runs by its own button (its own tests)"},
    {"TfrmAtaskVKR", Walk::None, "the value changes and repairs: opened by the report menu once TdlgPeriodas gives its period (its own tests)"},
    {"TFrmITDlg1", Walk::None, "the fully depreciated assets' date dialog: shown by the report menu (its own tests)"},
    {"TfrmNusdTurt", Walk::None, "the fully depreciated assets: opened by the report menu once TFrmITDlg1 gives its date (its own tests)"},
    {"TfrmITbalSas", Walk::None, kFixedAssetListing},
    {"TfrmITAmsifras", Walk::None, kFixedAssetListing},
    {"TfrmITPadal", Walk::None, kFixedAssetListing},
    {"TfrmITasmen", Walk::None, kFixedAssetListing},
    {"TfrmITPriemone", Walk::None, kFixedAssetListing},
    {"TfrmItAtKlases", Walk::None, kFixedAssetListing},
    {"TfrmITAtRusys", Walk::None, kFixedAssetListing},
    {"TfrmItAtBuv", Walk::None, kFixedAssetListing},
    {"TfrmItAtStovis", Walk::None, kFixedAssetListing},
    {"TfrmITAtSan", Walk::None, kFixedAssetListing},
    {"TfrmTurtas", Walk::None, kEmptyCompany},
    {"TfrmNsdSkaic", Walk::None, kEmptyCompany},
    {"TfrmUserIden", Walk::None, kLogin},
    {"TfrmUsers", Walk::None, kLogin},
    {"TFFinList", Walk::None, "the ratio definitions: opened by the financial ratios"},
    {"TfAtask", Walk::None, "a user report's result: opened by its query"},
    {"TfAtVart", Walk::Keys, kReport},
    {"TfDKnygaBiudzet", Walk::Keys, kReport},
    {"TfrmItFinRod", Walk::Keys, kReport},
    {"TfPSDFapyskaitosAp", Walk::Keys, kOwnTests},
    {"TfSamatosKaupimas", Walk::Keys, kOwnTests},
    {"TfAvansoApyskaita", Walk::Keys, kOwnTests},
    {"TfAvansSar", Walk::Keys, kList},
    {"TfAvansIsl", Walk::Keys, kOwnTests},
    {"TfAvApyskZurnalUzkl", Walk::Keys, kQuery},
    {"TfPSDFapyskaitaUzkl", Walk::Keys, kQuery},
    {"TfSamatosIslaiduUzkl", Walk::Keys, kQuery},
    {"TfPardPajamUzkl", Walk::Keys, kQuery},
    {"TfAtVartMokBudai", Walk::None, "the user reports' payment methods: opened by their window"},
    {"TfrmTTKortel", Walk::None, "a low-value card: opened by the card list for its card"},
    {"TfrmTTpirDok", Walk::None, "forms cards from one purchase: opened by the purchase list"},
};

const WindowWalkRow *walkOf(const QString &name) {
    for (const WindowWalkRow &r : kWalks)
        if (name == QLatin1String(r.name)) return &r;
    return nullptr;
}

class WindowWalk : public walk::ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        addRow("SASK.DB", {{"BSASK", "2410"}, {"SAPAV", "Pirkėjai"}});
        addRow("Pirktiek.db", {{"Tpkodas", 5}, {"TPav", "UAB Pirkėjas"}, {"Ksask1", "2410"}});
        addRow("prekes.db", {{"PrKodas", 10}, {"PrPav", "Varžtas"}, {"Vienet", "vnt"}});
        addInvoice(1, {{"TpKodas", 5}, {"TPav", "UAB Pirkėjas"}});
    }

    // "Gerai" as the user presses it, from the control that has the focus;
    // true when the data folder was written.
    bool pressGerai() {
        if (!toolbar->action(core::ActionGerai)->isEnabled() || !target()) return false;
        written_.clear();
        // A window that asks before it saves ("Įrašyti pakeitimus į duomenų
        // bazę ?") is answered "Taip", as the user saving does.
        prompter_.answers = {core::Answer::Yes};
        QFileInfo file(dataFolder() + QStringLiteral("/tarvel.sqlite"));
        const QDateTime before = file.lastModified();
        key(Qt::Key_W, Qt::ControlModifier);
        QCoreApplication::processEvents();
        prompter_.answers.clear();
        file.refresh();
        // Reports fill work tables of their own ("Paglik900_6.db"): not a save.
        for (const QString &t : std::as_const(written_))
            if (!t.contains(QLatin1Char('_'))) return true;
        return file.lastModified() != before;
    }
    // A message after "Gerai" other than the question before the save.
    bool toldSomething() const {
        for (const QString &t : prompter_.texts())
            if (t != QStringLiteral("Įrašyti pakeitimus į duomenų bazę ?")) return true;
        return false;
    }
    // The text shown anywhere in the window: edits, combo boxes, grid cells.
    static bool shows(QWidget *w, const QString &text) {
        for (QLineEdit *e : w->findChildren<QLineEdit *>())
            if (e->text() == text) return true;
        for (QComboBox *c : w->findChildren<QComboBox *>())
            if (c->currentText() == text) return true;
        for (QAbstractItemView *v : w->findChildren<QAbstractItemView *>()) {
            const QAbstractItemModel *m = v->model();
            if (!m) continue;
            for (int r = 0; r < qMin(m->rowCount(), 500); ++r)
                for (int c = 0; c < m->columnCount(); ++c)
                    if (m->index(r, c).data().toString() == text) return true;
        }
        return false;
    }
    // Shown by the window, or by a card on one of its next records ("Kitas").
    bool findsAgain(QPointer<QWidget> w, const QString &text) {
        for (int n = 0; w && n < 6; ++n) {
            if (shows(w, text)) return true;
            if (!toolbar->action(core::ActionKitas)->isEnabled()) return false;
            key(Qt::Key_D, Qt::ControlModifier);
            QCoreApplication::processEvents();
        }
        return false;
    }
    // The editable grid the focus is in, with its own model; null otherwise.
    static core::GridEditView *focusedGrid() {
        for (QWidget *t = target(); t; t = t->parentWidget())
            if (auto *g = qobject_cast<core::GridEditView *>(t)) return g->editModel() ? g : nullptr;
        return nullptr;
    }
    static int firstColumnOf(core::GridEditView *g, int row, core::GridEditColumn::Kind kind) {
        const QList<core::GridEditColumn> &cols = g->editModel()->columns();
        for (int c = 0; c < cols.size(); ++c)
            if (cols[c].kind == kind && !g->isColumnHidden(c) &&
                (g->model()->flags(g->model()->index(row, c)) & Qt::ItemIsEditable))
                return c;
        return -1;
    }
    // A click on the cell, then the text typed and Enter.
    void typeIntoCell(core::GridEditView *g, int row, int column, const QString &text, Qt::Key end = Qt::Key_Return) {
        g->scrollTo(g->model()->index(row, column));
        const QRect r = g->visualRect(g->model()->index(row, column));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
        type(text);
        key(end);
        QCoreApplication::processEvents();
    }

};

// The table names every window the modules register, each once, and no
// window that is not registered.
TEST_F(WindowWalk, TheTableNamesEveryRegisteredWindowOnce) {
    WALK_FIRST_SLICE_ONLY();
    core::FormRegistry &registry = core::FormRegistry::instance();
    QStringList missing, stale, twice, named;
    for (const QString &cls : registry.knownNames())
        if (registry.hasFactory(cls) && !walkOf(cls)) missing << cls;
    for (const WindowWalkRow &r : kWalks) {
        const QString name = QString::fromLatin1(r.name);
        if (named.contains(name)) twice << name;
        named << name;
        if (!registry.hasFactory(name)) stale << name;
        if (r.walk != Walk::Saves && !*r.reason) missing << name + QStringLiteral(" (no reason)");
    }
    EXPECT_EQ(missing, QStringList()) << "not in the walk's table: " << missing.join(", ").toStdString();
    EXPECT_EQ(stale, QStringList()) << "in the table, not registered: " << stale.join(", ").toStdString();
    EXPECT_EQ(twice, QStringList()) << twice.join(", ").toStdString();
}

TEST_F(WindowWalk, EveryRegisteredWindowOpensTakesKeysAndClosesWhole) {
    for (const WindowWalkRow &r : kWalks) {
        const QString cls = QString::fromLatin1(r.name);
        if (!walk::inThisSlice(cls)) continue;
        SCOPED_TRACE(r.name);
        QPointer<QWidget> w = open(cls);
        if (r.walk == Walk::None) {
            // A window that opens now takes its walk in the table.
            EXPECT_FALSE(w) << "opens by itself: give it a walk";
            closeAll(w);
            continue;
        }
        EXPECT_TRUE(w) << "opened no window: " << modals.join(", ").toStdString() << " "
                       << prompter_.texts().join("|").toStdString();
        if (!w) continue;
        // The first editable field or cell takes a key, then the keys that move.
        type(QStringLiteral("1"));
        key(Qt::Key_Tab);
        key(Qt::Key_Return);
        key(Qt::Key_Down);
        key(Qt::Key_Escape);
        QCoreApplication::processEvents();
        closeAll(w);
    }
}

// What a window saved with "Gerai" is there when it is opened again: the
// value typed into its first editable field or cell, as the field or cell
// showed it once left. Every window of the table's Saves does so; the others
// say nothing unexpected.
TEST_F(WindowWalk, EveryWindowShowsAgainWhatItSaved) {
    QStringList lost, said, unsaved;
    for (const WindowWalkRow &r : kWalks) {
        if (r.walk == Walk::None) continue;
        const QString cls = QString::fromLatin1(r.name);
        if (!walk::inThisSlice(cls)) continue;
        SCOPED_TRACE(r.name);
        QPointer<QWidget> w = open(cls);
        if (!w) continue;
        QPointer<QWidget> first = target();
        auto *edit = qobject_cast<QLineEdit *>(first.data());
        if (edit) edit->selectAll();  // typed over, as a user does
        type(QStringLiteral("97"));
        QPersistentModelIndex cell;
        if (auto *view = qobject_cast<QAbstractItemView *>(first.data())) cell = view->currentIndex();
        key(Qt::Key_Tab);
        key(Qt::Key_Return);
        QCoreApplication::processEvents();
        // The value as the field or the cell shows it once left.
        QString committed;
        if (edit && first) committed = edit->text();
        else if (cell.isValid()) committed = cell.data().toString();
        const bool wrote = w && pressGerai();
        const bool told = toldSomething();
        // The messages the windows give for what the walk typed: a date that
        // is none, an account not in the chart, a code that exists, a backup
        // made, a receipt or payment with neither client nor method (stored
        // unconfirmed), the period closing's two questions (the second
        // answered "Ne", so nothing is closed), a VAT declaration of a company
        // with no declaration lines, a fixed-asset dictionary code that does
        // not exist, a goods card whose group pick list was left, a contract or
        // order without its client, a department or person that does not
        // exist or is not given, an import file "97" that is not there, a day
        // import whose parameters are not set, a rent distribution with nobody
        // to distribute over, a report over definitions (the balance sheet's,
        // the profit and loss', the debt analysis', the contract income's)
        // that the company has not made (no window of the walk's slice made
        // one before it). Any other text after "Gerai" is a fault.
        static const QStringList expected = {
            QStringLiteral("Klaidinga data: "), QStringLiteral("Klaidinga data: 97"), QStringLiteral("Sąskaitos 97 nėra žodynuose!"),
            QStringLiteral("Sąskaitos  nėra žodynuose!"), QStringLiteral("Nepavyko išsaugoti. Yra pasikartojančių kodų."),
            QStringLiteral("Duomenų kopijavimas sėkmingai baigtas !"),
            QStringLiteral("Įrašyti pakeitimus į duomenų bazę ?"),
            QStringLiteral("Nurodykite klientą arba darbuotoją."), QStringLiteral("Klaidingas mokėjimo būdo kodas!"),
            QStringLiteral("Ar jūs tikrai įsitikinę, kad norite uždaryti laikotarpį???"),
            QStringLiteral("PVM deklaracijos apibrėžimas tuščias: užpildykite jį pardavimų meniu „Žodynai“ → "
                           "„PVM deklaracijos apibrėžimas“."),
            QStringLiteral("Balanso apibrėžimas tuščias: užpildykite jį meniu „Žodynai“ → „Balanso apibrėžimas“."),
            QStringLiteral("Pelno (nuostolio) apibrėžimas tuščias: užpildykite jį meniu „Žodynai“ → "
                           "„Pelno (nuostolio) apibrėžimas“."),
            QStringLiteral("Nėra nė vieno ataskaitos apibrėžimo."),
            QStringLiteral("Tokio kodo nėra !!!"), QStringLiteral("Būtina nurodyti prekės grupę"),
            QStringLiteral("Įveskite kliento kodą."), QStringLiteral("Tokio padalinio nėra!"),
            QStringLiteral("Neteisingas asmuo!"),
            QStringLiteral("Nenurodytas materialiai atsakingas asmuo: Pagamino"),
            QStringLiteral("Duomenų perkėlimas neįmanomas!"),
            QStringLiteral("Nesutvarkyti importo parametrai."),
            // The register program's window in a company without the program.
            QStringLiteral("Nerandu kasos aparato programos."),
            // A rent distribution with no tenant to distribute over is not stored.
            QStringLiteral("Už nurodytą laikotarpį sutarčių nėra.\nNuomininkai imami iš padalinio pardavimo sutarčių "
                           "(su nuomojamu plotu), galiojančių tą mėnesį.")};
        const QRegularExpression closingQuestion(QStringLiteral(
            "^Visos operacijos iki datos \\d{4}\\.\\d{2}\\.\\d{2} bus trinamos!\\. Ar pasidarėte duomenų kopiją diskeliuose\\?$"));
        for (const QString &text : prompter_.texts())
            if (!expected.contains(text) && !closingQuestion.match(text).hasMatch())
                said << cls + QStringLiteral(": ") + text;
        closeAll(w);
        if (!wrote || told || committed.isEmpty()) {
            if (r.walk == Walk::Saves) unsaved << cls;
            continue;
        }
        QPointer<QWidget> again = open(cls);
        if (!again || !findsAgain(again, committed)) lost << cls + QStringLiteral(": ") + committed;
        closeAll(again);
    }
    EXPECT_TRUE(lost.isEmpty()) << lost.join(", ").toStdString();
    EXPECT_EQ(unsaved, QStringList()) << "stored nothing: " << unsaved.join(", ").toStdString();
    EXPECT_EQ(said, QStringList()) << said.join("\n").toStdString();
}

// What the controls of a window say once the window's own class is gone
// (its dynamic type fallen back to QWidget or QDialog, whose destructors hide
// it and move the focus, then delete the controls): the edits left, the combo
// boxes' entries and the lists' current rows and selections changed. Any of
// it would run the window's slots on its half-destroyed self.
class SaidAfterItsEnd {
public:
    explicit SaidAfterItsEnd(QWidget *window) : window_(window) {
        const auto hear = [this](QObject *from, const char *what) {
            return [this, from, what] {
                if (gone()) said << QString::fromLatin1(from->metaObject()->className()) + QLatin1Char(' ') +
                                        from->objectName() + QLatin1Char(' ') + QLatin1String(what);
            };
        };
        for (QLineEdit *e : window->findChildren<QLineEdit *>())
            QObject::connect(e, &QLineEdit::editingFinished, &context_, hear(e, "editingFinished"));
        for (QComboBox *c : window->findChildren<QComboBox *>())
            QObject::connect(c, &QComboBox::currentIndexChanged, &context_, hear(c, "currentIndexChanged"));
        for (QAbstractItemView *v : window->findChildren<QAbstractItemView *>()) {
            if (QItemSelectionModel *s = v->selectionModel()) {
                QObject::connect(s, &QItemSelectionModel::currentChanged, &context_, hear(v, "currentChanged"));
                QObject::connect(s, &QItemSelectionModel::selectionChanged, &context_, hear(v, "selectionChanged"));
            }
        }
    }
    QStringList said;

private:
    // Asked only while the window's controls live, so inside its destructor.
    bool gone() const {
        const std::type_info &t = typeid(*window_);
        return t == typeid(QWidget) || t == typeid(QDialog);
    }
    QWidget *window_;
    QObject context_;
};

// An edit of the window the user can type into, given the focus and typed
// into; null when the window has none.
QLineEdit *typedIntoEdit(QWidget *w) {
    auto *edit = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    if (!edit || !w->isAncestorOf(edit)) {
        edit = nullptr;
        for (QLineEdit *e : w->findChildren<QLineEdit *>())
            if (e->isVisible() && e->isEnabled() && !e->isReadOnly() && (e->focusPolicy() & Qt::ClickFocus)) {
                edit = e;
                break;
            }
    }
    if (!edit) return nullptr;
    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("7"));
    return edit;
}

// A window deleted while it is shown (not closed first), the focus in an edit
// the user has changed, runs none of its slots on its half-destroyed self:
// nothing of it speaks once its own class is gone. Each window twice: deleted
// in the work area, and shown on its own, active, then deleted.
TEST_F(WindowWalk, EveryWindowDeletedWhileShownSaysNothingOnceItsClassIsGone) {
    QStringList said, typed;
    int deleted = 0;
    for (const WindowWalkRow &r : kWalks) {
        if (r.walk == Walk::None) continue;
        const QString cls = QString::fromLatin1(r.name);
        if (!walk::inThisSlice(cls)) continue;
        SCOPED_TRACE(r.name);
        for (const bool alone : {false, true}) {
            QPointer<QWidget> w;
            if (alone) {
                walked = cls;
                w = core::FormRegistry::instance().open(core::OpenRequest(cls), nullptr);
                QCoreApplication::processEvents();
                if (w && w->isVisible()) {
                    w->window()->activateWindow();
                    QApplication::setActiveWindow(w->window());
                    QCoreApplication::processEvents();
                }
            } else {
                w = open(cls);
            }
            if (!w || !w->isVisible()) {
                closeAll(w);
                continue;
            }
            ++deleted;
            QPointer<QLineEdit> edit = typedIntoEdit(w);
            if (edit && edit->hasFocus()) typed << cls;
            SaidAfterItsEnd heard(w);
            QPointer<QMdiSubWindow> frame = qobject_cast<QMdiSubWindow *>(w->parentWidget());
            delete w.data();
            for (const QString &s : std::as_const(heard.said))
                said << cls + (alone ? QStringLiteral(" (alone): ") : QStringLiteral(": ")) + s;
            if (frame) frame->deleteLater();
            closeAll(nullptr);
        }
    }
    EXPECT_EQ(said, QStringList()) << said.join("\n").toStdString();
    // Most windows were deleted with the focus in an edit just typed into.
    EXPECT_GT(typed.size(), deleted / 2) << deleted;
}

// Every editable grid: Escape in an open editor drops what it holds; a letter
// in a number cell and a date that does not exist are refused with the
// conversion message, and the cell keeps the value committed before; "Gerai"
// saves that value.
TEST_F(WindowWalk, EditableGridsRefuseBadCellsAndKeepWhatWasCommitted) {
    WALK_WHOLE_IN_SLICE(2);
    using Kind = core::GridEditColumn::Kind;
    core::FormRegistry &registry = core::FormRegistry::instance();
    QStringList grids, numberCells, dateCells;
    for (const QString &cls : registry.knownNames()) {
        if (!registry.hasFactory(cls)) continue;
        SCOPED_TRACE(cls.toStdString());
        QPointer<QWidget> w = open(cls);
        if (!w) continue;
        QPointer<core::GridEditView> g = focusedGrid();
        if (!g) {
            closeAll(w);
            continue;
        }
        grids << cls;
        // The keys of an empty grid: nothing breaks, nothing is written.
        if (g->model()->rowCount() == 0) {
            for (Qt::Key k : {Qt::Key_Up, Qt::Key_Delete, Qt::Key_Escape, Qt::Key_Tab, Qt::Key_Return})
                key(k);
            EXPECT_LE(g->model()->rowCount(), 1);
            EXPECT_TRUE(prompter_.asked.empty()) << prompter_.texts().join('|').toStdString();
        }
        if (!g) {  // the keys closed it
            closeAll(w);
            continue;
        }
        // A grid that asks before it writes a row it leaves is answered "Taip".
        prompter_.answers.assign(20, core::Answer::Yes);
        g->setFocus();
        key(Qt::Key_Insert);
        QCoreApplication::processEvents();
        const int row = g->model()->rowCount() - 1;
        ASSERT_GE(row, 0);
        // The row's code first: a row without it is an unfinished line.
        type(QStringLiteral("9"));
        key(Qt::Key_Return);
        const int number = qMax(firstColumnOf(g, row, Kind::Integer), firstColumnOf(g, row, Kind::Number));
        const int date = firstColumnOf(g, row, Kind::Date);
        if (number >= 0) {
            numberCells << cls;
            typeIntoCell(g, row, number, QStringLiteral("7"));
            const QVariant kept = g->editModel()->value(row, g->editModel()->columns()[number].field);
            EXPECT_EQ(kept.toDouble(), 7.0);
            prompter_.asked.clear();
            typeIntoCell(g, row, number, QStringLiteral("7x"));
            EXPECT_EQ(prompter_.texts(), QStringList{kConvertMessage});
            EXPECT_EQ(g->currentIndex().column(), number);  // the grid stays on the cell
            key(Qt::Key_Escape);
            typeIntoCell(g, row, number, QStringLiteral("55"), Qt::Key_Escape);
            EXPECT_EQ(g->editModel()->value(row, g->editModel()->columns()[number].field), kept);
        }
        if (date >= 0) {
            dateCells << cls;
            typeIntoCell(g, row, date, QStringLiteral("2024.03.05"));
            const QVariant kept = g->editModel()->value(row, g->editModel()->columns()[date].field);
            EXPECT_EQ(kept.toDate(), QDate(2024, 3, 5));
            prompter_.asked.clear();
            typeIntoCell(g, row, date, QStringLiteral("2024.02.30"));
            EXPECT_EQ(prompter_.texts(), QStringList{kConvertMessage});
            key(Qt::Key_Escape);
            EXPECT_EQ(g->editModel()->value(row, g->editModel()->columns()[date].field), kept);
        }
        // "Gerai" stores what the cells kept: the window opened again shows it.
        const QString shown = number >= 0 ? g->model()->index(row, number).data().toString() : QString();
        prompter_.asked.clear();
        const bool wrote = pressGerai();
        const bool told = toldSomething();
        closeAll(w);
        if (wrote && !told && !shown.isEmpty()) {
            QPointer<QWidget> again = open(cls);
            EXPECT_TRUE(again && findsAgain(again, shown)) << shown.toStdString();
            closeAll(again);
        }
    }
    EXPECT_GT(grids.size(), 8) << grids.join(", ").toStdString();
    EXPECT_GT(numberCells.size(), 3) << numberCells.join(", ").toStdString();
    EXPECT_GT(dateCells.size(), 0) << dateCells.join(", ").toStdString();
}

}  // namespace

namespace {

// Bad input typed into the fields of cards and query windows: a letter in a
// number is refused with the catalogue's message and the field keeps the
// focus; a day past the month's end is taken as its last day.
TEST_F(WindowWalk, FieldsRefuseALetterInANumberAndMendADayPastTheMonth) {
    WALK_FIRST_SLICE_ONLY();
    const struct {
        const char *window;
        const char *field;
        const char *typed;
        const char *message;  // empty: none
        const char *shown;    // the field's text once left
    } cases[] = {
        {"TNprek", "Kaina", "7x", "Klaidingas numeris ( gali būti tik skaičiai ): 7x", "7x"},
        {"TfKasosKnygaUzkl", "Edit1", "2024.02.30-2024.03.31", "", "2024.02.29-2024.03.31"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.window);
        QPointer<QWidget> w = open(QString::fromLatin1(c.window));
        ASSERT_TRUE(w);
        // A pick list the window opened at once is left with Escape.
        QCoreApplication::processEvents();
        if (QApplication::activeWindow() != host.get()) {
            key(Qt::Key_Escape);
            host->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
        }
        auto *edit = w->findChild<QLineEdit *>(QString::fromLatin1(c.field));
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        edit->selectAll();
        prompter_.asked.clear();
        type(QString::fromUtf8(c.typed));
        key(Qt::Key_Tab);
        QCoreApplication::processEvents();
        EXPECT_EQ(prompter_.texts(), *c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList());
        EXPECT_EQ(edit->text(), QString::fromUtf8(c.shown));
        if (*c.message) EXPECT_EQ(target(), edit);  // the field keeps the focus
        closeAll(w);
    }
}

}  // namespace
