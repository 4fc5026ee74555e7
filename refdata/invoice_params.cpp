/*
 * Holds the invoice parameters between an INI-style .pdb file, two database tables and a set of
 * editable grids. load() turns each stored value into the text or on/off state that is edited, and
 * save() takes the same values back through validate(), writeTables() and writePdb(), then
 * refreshes the program-wide settings in setMemory(). One key table drives both directions for the
 * plain keys, while keys with conditions are handled one by one in load() and writePdb(). Call
 * load() before save(), because writePdb() erases whole sections and rebuilds them from what the
 * object holds at that moment.
 */
#include "refdata/invoice_params.h"

#include "contracts/contract_settings.h"
#include "core/company_settings.h"
#include "core/database_open.h"
#include "core/dictionary/grid_edit_model.h"
#include "core/error_messages.h"
#include "core/messages.h"
#include "core/text_helpers.h"
#include "ddf/names.h"
#include "debts/settlement_act_names.h"
#include "platform/db/folder.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "refdata/model_helpers.h"
#include "core/pdb_write.h"

namespace refdata {
namespace {

using K = ParamKind;

// The sections the window owns whole: erased, then written key by key.
const char *const kErasedSections[] = {"FAKTURA", "FAKTURA1", "FAKTURA_NUO", "PVM",       "Padalinys",
                                       "Pirkimai", "FAKTURA_Nr", "Preke",     "MokPavedim"};

// The position in this array is the index into SettlementActNames, so the order must match the
// defaults in load(): index 2 is MOKEJIMAS there and here.
const char *const kActKeys[4] = {"PIRKIMAS", "PARDAVIMAS", "MOKEJIMAS", "IPLAUKA"};
constexpr int kActNameLength = 20;
constexpr int kEndTextRows = 5;
constexpr int kEndTextLength = 150;
constexpr int kShortageRecord = 50;
constexpr int kBackupRecord = 107;

QString sec(const char *s) { return QString::fromLatin1(s); }

// A whole number, blanks around it allowed.
bool wholeNumber(const QString &text, int *value = nullptr) {
    // toInt() fails on empty text, on "12.5" and on numbers too big for an int. In those cases
    // *value is left as it was, so callers must look at the result before they use it.
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (ok && value) *value = v;
    return ok;
}

// Any number with '.' or ','.
bool anyNumber(const QString &text) {
    double v = 0;
    // The blank check comes first, so empty text is refused whatever the grid parser makes of it.
    return !text.trimmed().isEmpty() && core::parseGridNumber(text, &v);
}

// With fallback 2, " 4 " gives 4, while "" and "4x" give 2. This is how most number edits are
// saved without being refused.
int numberOr(const QString &text, int fallback) {
    int v = 0;
    return wholeNumber(text, &v) ? v : fallback;
}

// Nr counts up by itself and is the primary key, so the rows keep the order in which
// fillWorkTable() inserts them. That order is what ties a row to its key E1 to E5.
db::TableDef endTextTableDef() {
    db::TableDef def;
    def.fields = {{QStringLiteral("Nr"), db::FieldType::AutoInc, 0, false},
                  {QStringLiteral("Tekstas"), db::FieldType::Alpha, kEndTextLength, false}};
    db::IndexDef primary;
    primary.name = QStringLiteral("Nr");
    primary.fields = {QStringLiteral("Nr")};
    primary.primary = true;
    primary.unique = true;
    def.indexes = {primary};
    return def;
}

// Asks for a new time tag until no table in the folder has that name, then creates the table at
// once so that the caller gets a name it can open.
QString uniqueWorkTable(const QString &folder, const QString &base) {
    QString name;
    do {
        name = base + core::TimeTag() + QStringLiteral(".db");
    } while (db::Folder::tableExists(folder, name));
    db::Folder::createTable(folder, name, endTextTableDef());
    return name;
}

// The static lives inside the function, so it is built on first use and the hook can be set at any
// point of program start. Returning a reference lets the setter and the caller share one object.
std::function<void()> &productionHook() {
    static std::function<void()> hook;
    return hook;
}

}  // namespace

// load() and writePdb() both walk this table. A key of an erased section that is neither listed
// here nor written by hand in writePdb() is lost at the next save. A Flag key must sit in an
// erased section, because switching it off writes nothing and only the erasure removes the old
// "1"; the entries in FAKTURA_NUO and PVM meet this.
const std::vector<ParamKey> &invoiceParamKeys() {
    static const std::vector<ParamKey> keys = {
        // Empty: "CASYST" in the work folder (core::registerFolder).
        {"FAKTURA", "DATECS_CEKIAI_DIR", K::Text, ""},
        {"FAKTURA", "RKeeper_Adresas", K::Text, ""},
        {"FAKTURA", "GrupiuSuma", K::Bool, "0"},
        {"FAKTURA", "DATECS_Grynais", K::Text, ""},
        {"FAKTURA", "DATECS_Kortele", K::Text, ""},
        {"FAKTURA", "DATECS_MokKortele", K::Text, ""},
        {"FAKTURA", "NulinisKiekis", K::Bool, "0"},
        {"FAKTURA", "NeleistiTvirtNulinKiekis", K::Bool, "0"},
        {"FAKTURA", "PardGrazPerspetiSuder", K::Bool, "0"},
        {"FAKTURA", "GrazinimeNulinKiekiai", K::Bool, "1"},
        {"FAKTURA", "PVMNuoBendrosSumos", K::Bool, "0"},
        {"FAKTURA_NUO", "Mterminas", K::Flag, "0"},
        {"FAKTURA_NUO", "Padalin", K::Flag, "0"},
        {"FAKTURA_NUO", "Kontaktas", K::Flag, "0"},
        {"FAKTURA_NUO", "Masmuo", K::Flag, "0"},
        {"FAKTURA_NUO", "Koment", K::Flag, "0"},
        {"FAKTURA_NUO", "PardavimasSuPVM", K::Bool, "0"},
        {"FAKTURA_NUO", "Biudzetpajam", K::Bool, "0"},
        {"FAKTURA_NUO", "KlientPrekNuolaida", K::Bool, "0"},
        {"FAKTURA_NUO", "NeperspetiApieNr", K::Bool, "0"},
        {"FAKTURA_NUO", "NeperspetiApieSavik", K::Bool, "0"},
        {"FAKTURA_NUO", "DokPadalVienas", K::Bool, "0"},
        {"FAKTURA_NUO", "PossaCom", K::Text, "COM1"},
        {"FAKTURA_NUO", "KaupiklioLikuciai", K::Text, ""},
        {"FAKTURA_NUO", "AntkainNuolaida", K::Inverted, "1"},
        {"FAKTURA_NUO", "GaliojimoData", K::Bool, "0"},
        {"FAKTURA_NUO", "PrekTekstas", K::Bool, "0"},
        {"FAKTURA_NUO", "Dezes", K::Bool, "0"},
        {"FAKTURA_NUO", "IplaukosPagalDokumentoNr", K::Bool, "0"},
        {"FAKTURA_NUO", "Projektas", K::Bool, "0"},
        {"FAKTURA_NUO", "Objektas", K::Bool, "0"},
        {"FAKTURA_NUO", "PrekesSvoris", K::Bool, "0"},
        {"FAKTURA_NUO", "PardFaktSumuoti", K::Bool, "0"},
        {"FAKTURA_NUO", "ProjektPagalPadalini", K::Bool, "0"},
        {"FAKTURA_NUO", "SkaiciuotiGdata", K::Bool, "0"},
        {"FAKTURA_NUO", "FakturosData", K::Bool, "0"},
        {"FAKTURA_NUO", "Pirkejas", K::Bool, "0"},
        {"FAKTURA_NUO", "Kainorastis", K::Bool, "0"},
        {"FAKTURA_NUO", "DokumentoNr", K::Bool, "0"},
        {"FAKTURA_NUO", "PardavimuPirkejas", K::Text, ""},
        {"FAKTURA_NUO", "PardavimuMokTerm", K::Text, ""},
        {"FAKTURA_NUO", "PardavimuKasosID", K::Text, ""},
        {"FAKTURA_NUO", "GrazinimaiSuMinusu", K::Bool, "1"},
        {"FAKTURA_NUO", "Kodas", K::Flag, "0"},
        {"FAKTURA_NUO", "Ivedimo_forma", K::Index, "0"},
        {"FAKTURA_NUO", "KasosAparatas", K::Index, "0"},
        {"FAKTURA_NUO", "BarKodas", K::Bool, "0"},
        {"FAKTURA_NUO", "BarKodoPaslauga", K::Text, ""},
        {"FAKTURA_Nr", "PardDokSerija", K::Text, ""},
        {"PVM", "NulPVM", K::Flag, "0"},
        {"Padalinys", "VidinioPardKainaSuPVM", K::Index, "0"},
        {"Pirkimai", "EM_komentaras", K::Bool, "1"},
        {"Pirkimai", "EM_istraipsnis", K::Bool, "0"},
        {"Pirkimai", "EM_faktdata", K::Bool, "1"},
        {"Pirkimai", "EM_faktsuma", K::Bool, "1"},
        {"Pirkimai", "PirkAvansBeKoresp", K::Bool, "0"},
        {"Pirkimai", "OrdSumaGavau", K::Bool, "0"},
        {"Pirkimai", "MokDvigubaBuh", K::Bool, "0"},
        {"Pirkimai", "MokDvigubaDsask", K::Text, ""},
        {"Pirkimai", "TLKPozymis", K::Bool, "0"},
        {"Pirkimai", "PanevezioTLK", K::Bool, "0"},
        {"Pirkimai", "MokNeigSumos", K::Bool, "1"},
        {"Pirkimai", "MokPagalSkolosSask", K::Bool, "0"},
        {"Pirkimai", "MokPagalPadalinius", K::Bool, "1"},
        {"Pirkimai", "MokPagalProjektus", K::Bool, "1"},
        {"Pirkimai", "IslaiduStraipsniai", K::Bool, "0"},
        {"Pirkimai", "PirkimaiPardKaina", K::Bool, "0"},
        {"Pirkimai", "AvansaiPagalIstraip", K::Bool, "0"},
        {"Pirkimai", "AvansaiPagalSutartis", K::Bool, "1"},
        {"Pirkimai", "NeleistTvirtJeiTFaktNRYra", K::Bool, "0"},
        {"MokPavedim", "MokKomentaras", K::Text, ""},
        {"SYSTEM", "SKOLOSM", K::Bool, "0"},
        {"SUTARTYS", "PARDAVIME", K::Bool, "0"},
        {"SUTARTYS", "PIRKIME", K::Bool, "0"},
        {"SUTARTYS", "PARDAVIMOEILUTEJE", K::Bool, "0"},
        {"SUTARTYS", "PIRKIMOEILUTEJE", K::Bool, "0"},
        {"SUTARTYS", "PARDAVIMEPERKELTI", K::Bool, "1"},
        {"SUTARTYS", "PIRKIMEPERKELTI", K::Bool, "1"},
        {"SUTARTYS", "FAKTUROS_KOMENTARAS", K::Text, "Pagal [Data] sutartį Nr. [Numeris]"},
        {"SUTARTYS", "NrIntervalas", K::Bool, "0"},
        {"SUTARTYS", "NrIntervalasU", K::Bool, "1"},
        {"UZSAKYMAI", "PARDAVIME", K::Bool, "0"},
        {"UZSAKYMAI", "PIRKIME", K::Bool, "0"},
        {"UZSAKYMAI", "PARDAVIMEPERKELTI", K::Bool, "1"},
        {"UZSAKYMAI", "PIRKIMEPERKELTI", K::Bool, "1"},
        {"UZSAKYMAI", "FAKTUROS_KOMENTARAS", K::Text, "Pagal [Data] užsakymą Nr. [Numeris]"},
        {"PajamuOrderio", "SumaBeLt", K::Bool, "0"},
    };
    return keys;
}

QString paramId(const ParamKey &k) { return QString::fromLatin1(k.section) + u'/' + QString::fromLatin1(k.key); }

// Only adds to the set of changes; the caller still has to save it. A name of 25 characters loses
// its last five.
void SaveSettlementActTypeNames(const SettlementActNames &names, ini::IniFile::Changes &changes) {
    for (int i = 0; i < 4; ++i)
        changes.writeString(QStringLiteral("TARPUSAVIOAKTAS"), sec(kActKeys[i]), names[i].left(kActNameLength));
}

// Replaces the hook set before; passing an empty function makes LoadProductionParameters() do
// nothing again.
void setLoadProductionParameters(std::function<void()> hook) { productionHook() = std::move(hook); }

void LoadProductionParameters() {
    if (productionHook()) productionHook()();
}

// standardTextTable() reads mode_, so the mode has to be set in the initialiser list before the
// body builds the grids. The work tables are likewise created before the grids that are bound to
// them.
InvoiceParams::InvoiceParams(const QString &dataFolder, const QString &workFolder, const QString &pdbPath,
                             Mode mode)
    : dataFolder_(dataFolder), workFolder_(workFolder), pdbPath_(pdbPath), mode_(mode) {
    using Col = core::GridEditColumn;
    // save() does not apply this grid or the cash registers. Their rows go to the data folder
    // through postStandardText() and postCashRegister(), so a refused save() does not take them
    // back.
    standardTexts_ = std::make_unique<core::GridEditModel>(
        dataFolder_, standardTextTable(), QStringList{QStringLiteral("Kodas")},
        QList<Col>{{QStringLiteral("Kodas"), QStringLiteral("Kodas"), Col::Kind::Integer},
                   {QStringLiteral("Tekstas"), QStringLiteral("Tekstas"), Col::Kind::Text, 255}},
        core::GridEditModel::Writing::PostEachRow);
    cashRegisters_ = std::make_unique<core::GridEditModel>(
        dataFolder_, QString::fromLatin1(ddf::KasosAp::table_), QStringList{QString::fromLatin1(ddf::KasosAp::KasosNr)},
        QList<Col>{{QString::fromLatin1(ddf::KasosAp::KasosNr), QStringLiteral("Kasos Nr."), Col::Kind::Integer},
                   {QString::fromLatin1(ddf::KasosAp::KasosID), QStringLiteral("Kasos ID"), Col::Kind::Text, 20}},
        core::GridEditModel::Writing::PostEachRow);
    // Every window gets end-text tables of its own in the work folder.
    salesWork_ = uniqueWorkTable(workFolder_, QStringLiteral("Parduoda"));
    purchaseWork_ = uniqueWorkTable(workFolder_, QStringLiteral("Perka"));
    const QList<Col> endColumns{{QStringLiteral("Tekstas"), QStringLiteral("Tekstas"), Col::Kind::Text, kEndTextLength}};
    // Cached keeps the edits of the end texts in the grid until save() applies them, unlike the
    // two grids above.
    salesEndTexts_ = std::make_unique<core::GridEditModel>(workFolder_, salesWork_, QStringList{QStringLiteral("Nr")},
                                                           endColumns, core::GridEditModel::Writing::Cached);
    purchaseEndTexts_ = std::make_unique<core::GridEditModel>(
        workFolder_, purchaseWork_, QStringList{QStringLiteral("Nr")}, endColumns, core::GridEditModel::Writing::Cached);
    // An end text may be blank: fillWorkTable() makes five rows even when the file has fewer
    // texts, so no field can be demanded here.
    salesEndTexts_->setRequiredFields({});
    purchaseEndTexts_->setRequiredFields({});
}

InvoiceParams::~InvoiceParams() {
    // The grids work on the tables dropped below. Left to the normal member clean-up, they would
    // be destroyed only after this body, when the tables are already being dropped.
    salesEndTexts_.reset();
    purchaseEndTexts_.reset();
    for (const QString &t : {salesWork_, purchaseWork_}) {
        // A destructor may not let an exception out, or the program ends. Catching inside the loop
        // also means that a failure on the sales table does not stop the purchase table from being
        // dropped.
        try {
            db::Folder::dropTable(workFolder_, t);
        } catch (const db::DbError &) {
            // A scratch table another open holds goes with the work folder's clean-up.
        }
    }
}

QString InvoiceParams::caption() const {
    return mode_ == Mode::Sales ? QStringLiteral("Pardavimų faktūrų parametrai") : QStringLiteral("Pirkimų parametrai");
}

QString InvoiceParams::standardTextTable() const {
    return QString::fromLatin1(mode_ == Mode::Sales ? ddf::ftekst::table_ : ddf::ordteks::table_);
}

// An id that was never loaded or set gives an empty string, so flag() sees it as off. Ids are
// compared exactly, including upper and lower case.
QString InvoiceParams::value(const QString &id) const { return values_.value(id); }

void InvoiceParams::setValue(const QString &id, const QString &v) { values_.insert(id, v); }

// Empties the table first, so that a second load() does not pile up rows. Then it inserts five
// rows, with row 1 taken from E1 and row 5 from E5. Rows are made for missing texts too, so the
// grid has a line to type in for each key.
void InvoiceParams::fillWorkTable(const QString &table, const ini::IniFile &pdb, const QString &section) {
    db::Folder::emptyTable(workFolder_, table);
    db::Table t(workFolder_, table);
    t.open();
    for (int i = 1; i <= kEndTextRows; ++i) {
        t.insert();
        t.field(QStringLiteral("Tekstas")).setAsString(pdb.readString(section, QStringLiteral("E%1").arg(i)));
        t.post();
    }
}

// Everything is read anew from the stores, so edits not yet saved are replaced. The work tables
// are filled before their grids are reloaded at the end, otherwise the grids would show the old
// rows.
void InvoiceParams::load() {
    const ini::IniFile pdb(pdbPath_);
    values_.clear();
    for (const ParamKey &k : invoiceParamKeys()) {
        const QString s = sec(k.section), key = sec(k.key), def = QString::fromUtf8(k.def);
        QString v;
        switch (k.kind) {
        case K::Bool: v = pdb.readBool(s, key, def == u"1") ? u"1"_qs : u"0"_qs; break;
        // The default in the key table is not used for this kind: anything other than exactly "1"
        // counts as off.
        case K::Flag: v = pdb.readString(s, key) == u"1" ? u"1"_qs : u"0"_qs; break;
        // Turned round here and turned back in writePdb(). AntkainNuolaida has default "1", so a
        // missing key reads as true and the box shows "0"; saving that "0" writes true again.
        case K::Inverted: v = pdb.readBool(s, key, def == u"1") ? u"0"_qs : u"1"_qs; break;
        case K::Text: v = pdb.readString(s, key, def); break;
        case K::Index:
        case K::Number: v = QString::number(pdb.readInteger(s, key, def.toInt())); break;
        }
        values_.insert(paramId(k), v);
    }
    smallBlank = pdb.readString(u"FAKTURA_NUO"_qs, u"BlankP"_qs) == u"Trumpa";
    prepaymentVat = pdb.readString(u"AVANS_PVM"_qs, u"E1"_qs) == u"1";
    vatCode = QString::number(pdb.readInteger(u"FAKTURA"_qs, u"DATECS_PVM"_qs, 10));
    goodsQuantity = pdb.readString(u"FAKTURA"_qs, u"PardPrekesKiekis"_qs);
    // -1 (none) and 0 for departments leave their edits empty.
    auto shown = [&](const char *s, const char *k, int none) {
        // A stored value equal to none looks the same as a missing key. With none = 0, department
        // 0 gives an empty edit and department 3 gives "3".
        const int v = pdb.readInteger(sec(s), sec(k), none);
        return v == none ? QString() : QString::number(v);
    };
    invoiceNumber = shown("FAKTURA_Nr", "PardFakturosNr", -1);
    documentNumber = shown("FAKTURA_Nr", "PardDokNr", -1);
    // The texts as first shown are kept so that writePdb() can tell whether the user changed a
    // counter.
    invoiceNumberAtLoad_ = invoiceNumber;
    documentNumberAtLoad_ = documentNumber;
    purchaseDepartment = shown("Padalinys", "Pirkim", 0);
    salesDepartment = shown("Padalinys", "Pard", 0);
    returnDepartment = shown("Padalinys", "PardGraz", 0);
    purchaseProject = pdb.readString(u"Pirkimai"_qs, u"Projektas"_qs);
    // Unlike the edits filled by shown(), this one keeps 0 and -1; only text that is not a whole
    // number is dropped.
    if (!wholeNumber(purchaseProject)) purchaseProject.clear();
    goodsCodeFrom = shown("Preke", "Nuo", -1);
    goodsCodeTo = shown("Preke", "Iki", -1);
    contractFrom = pdb.readString(u"SUTARTYS"_qs, u"NrIntervalas1"_qs);
    contractTo = pdb.readString(u"SUTARTYS"_qs, u"NrIntervalas2"_qs);
    orderFrom = pdb.readString(u"SUTARTYS"_qs, u"NrIntervalasU1"_qs);
    orderTo = pdb.readString(u"SUTARTYS"_qs, u"NrIntervalasU2"_qs);
    // This E1 belongs to FAKTURA_NUO and is a line number; the E1 of FAKTURA and FAKTURA1 is the
    // first end text.
    printFromLine = QString::number(pdb.readInteger(u"FAKTURA_NUO"_qs, u"E1"_qs, 2));
    const SettlementActNames defaults{u"Pirkimas"_qs, u"Pardavimas"_qs, QStringLiteral("Mokėjimas"),
                                      QStringLiteral("Įplauka")};
    for (int i = 0; i < 4; ++i)
        actNames[i] = pdb.readString(u"TARPUSAVIOAKTAS"_qs, sec(kActKeys[i]), defaults[i]);

    // The company record.
    db::Table company(dataFolder_, QString::fromLatin1(ddf::IMONE::table_));
    company.open(db::OpenMode::ReadOnly);
    company.first();
    auto decimals = [&](const char *f) {
        // Testing eof() first keeps the field from being read when the company table is empty. No
        // record and a null field both give "2", the same fallback that writeTables() uses.
        if (company.eof() || company.field(sec(f)).isNull()) return u"2"_qs;
        return QString::number(company.field(sec(f)).asInteger());
    };
    purchasePriceDecimals = decimals(ddf::IMONE::Pirk_Kain);
    salePriceDecimals = decimals(ddf::IMONE::Pard_Kain);
    quantityDecimals = decimals(ddf::IMONE::Pr_Kiek);
    weightDecimals = decimals(ddf::IMONE::Svoris_Decm);
    if (!company.eof()) {
        const int method = numberOr(company.field(sec(ddf::IMONE::PardNur)).asString(), 3);
        // The table holds 1 to 3 and the model 0 to 2. A stored "1" gives 0; "7", empty or
        // non-numeric text gives 2.
        writeOffMethod = method >= 1 && method <= 3 ? method - 1 : 2;
        surchargeBase = company.field(sec(ddf::IMONE::AntkPozymis)).asInteger() == 1 ? 1 : 0;
        const db::Field f = company.field(sec(ddf::IMONE::Faktsk));
        // Null is kept apart from 0: it becomes an empty edit, which validate() accepts and
        // writeTables() stores as null again.
        copies = f.isNull() ? QString() : QString::number(f.asInteger());
    }

    // param.db
    db::Table param(dataFolder_, QString::fromLatin1(ddf::param::table_));
    param.open(db::OpenMode::ReadOnly);
    // The field is read only when findKey() has placed the table on the record. Without record 50,
    // or with anything but "N", the warning stays on.
    noShortageWarning = param.findKey({kShortageRecord}) &&
                        param.field(sec(ddf::param::Pav1)).asString().trimmed() == u"N";
    backupRecordExists = param.findKey({kBackupRecord});
    backupDays = backupRecordExists ? param.field(sec(ddf::param::Lauk1)).asString().trimmed() : QString();

    fillWorkTable(salesWork_, pdb, u"FAKTURA"_qs);
    fillWorkTable(purchaseWork_, pdb, u"FAKTURA1"_qs);
    salesEndTexts_->reload();
    purchaseEndTexts_->reload();
    standardTexts_->reload();
    cashRegisters_->reload();
}

void InvoiceParams::setContractSales(bool on) {
    setFlag(u"SUTARTYS/PARDAVIME"_qs, on);
    // Switching the main box off clears the line box as well; switching it on leaves the line box
    // as it is.
    if (!on) setFlag(u"SUTARTYS/PARDAVIMOEILUTEJE"_qs, false);
}

void InvoiceParams::setContractPurchases(bool on) {
    setFlag(u"SUTARTYS/PIRKIME"_qs, on);
    if (!on) setFlag(u"SUTARTYS/PIRKIMOEILUTEJE"_qs, false);
}

bool InvoiceParams::postGrid(core::GridEditModel &grid, const QString &codeField) {
    // No row in edit means there is nothing to write, which counts as success, so the caller can
    // go on.
    const int row = grid.rowInEdit();
    if (row < 0) return true;
    return SaveSucceeded(grid.leaveRow(row), [&](const QString &) {
        core::ShowErrorByCode(16, grid.value(row, codeField).toString());
    });
}

bool InvoiceParams::postStandardText() { return postGrid(*standardTexts_, u"Kodas"_qs); }

bool InvoiceParams::postCashRegister() {
    return postGrid(*cashRegisters_, QString::fromLatin1(ddf::KasosAp::KasosNr));
}

QString InvoiceParams::validate() const {
    // Only texts that have no fallback are refused; the message names the text.
    const std::pair<QString, QString> whole[] = {{u"DATECS_PVM"_qs, vatCode}, {u"Faktsk"_qs, copies}};
    for (const auto &[control, text] : whole) {
        // An empty number of copies is allowed, but an empty VAT code is not and stops the save.
        // The other number edits are not checked here because writeTables() and writePdb() replace
        // or leave out text they cannot use.
        if (control == u"Faktsk" && text.trimmed().isEmpty()) continue;
        if (!wholeNumber(text)) {
            core::ShowErrorByCode(3, text);
            return control;
        }
    }
    return QString();
}

// Returns exactly five texts, so writePdb() can index 0 to 4 without checking. With three rows
// left in the grid the last two texts are empty; rows after the fifth are ignored.
QStringList InvoiceParams::endTexts(core::GridEditModel &grid) const {
    QStringList texts;
    for (int i = 0; i < kEndTextRows; ++i)
        texts << (i < grid.rowCount() ? grid.value(i, u"Tekstas"_qs).toString() : QString());
    return texts;
}

// Runs inside the transaction opened by save() and before writePdb(), so that a failure on a table
// is met before the .pdb file is touched.
void InvoiceParams::writeTables() {
    db::Table company(dataFolder_, QString::fromLatin1(ddf::IMONE::table_));
    company.open();
    company.first();
    // After first(), eof() means the table is empty. The company record is then inserted instead
    // of edited.
    db::EditGuard guard(company, company.eof() ? db::EditGuard::Start::Insert : db::EditGuard::Start::Edit);
    // Back to the stored range: 0 becomes "1" and 2 becomes "3".
    company.field(sec(ddf::IMONE::PardNur)).setAsString(QString::number(writeOffMethod + 1));
    company.field(sec(ddf::IMONE::Pirk_Kain)).setAsInteger(numberOr(purchasePriceDecimals, 2));
    company.field(sec(ddf::IMONE::Pard_Kain)).setAsInteger(numberOr(salePriceDecimals, 2));
    company.field(sec(ddf::IMONE::Pr_Kiek)).setAsInteger(numberOr(quantityDecimals, 2));
    company.field(sec(ddf::IMONE::Svoris_Decm)).setAsInteger(numberOr(weightDecimals, 2));
    company.field(sec(ddf::IMONE::AntkPozymis)).setAsInteger(surchargeBase);
    if (copies.trimmed().isEmpty()) company.field(sec(ddf::IMONE::Faktsk)).clear();
    else company.field(sec(ddf::IMONE::Faktsk)).setAsInteger(numberOr(copies, 1));
    guard.post();

    db::Table param(dataFolder_, QString::fromLatin1(ddf::param::table_));
    param.open();
    const QString pav1 = noShortageWarning ? u"N"_qs : u"T"_qs;
    if (param.findKey({kShortageRecord})) {
        db::EditGuard g(param, db::EditGuard::Start::Edit);
        param.field(sec(ddf::param::Pav1)).setAsString(pav1);
        g.post();
    } else {
        db::EditGuard g(param, db::EditGuard::Start::Insert);
        // The new record needs its key, or findKey() would miss it at the next load and save.
        param.field(sec(ddf::param::Kodas)).setAsInteger(kShortageRecord);
        param.field(sec(ddf::param::Pav1)).setAsString(pav1);
        g.post();
    }
    // The backup record is only changed, never created: if it is not in the table, backupDays is
    // not stored. Where it is, an empty or non-numeric text is written as "10".
    if (param.findKey({kBackupRecord})) {
        db::EditGuard g(param, db::EditGuard::Start::Edit);
        param.field(sec(ddf::param::Lauk1)).setAsString(QString::number(numberOr(backupDays, 10)));
        g.post();
    }
}

// Gathers all erasures and writes in one set of changes and hands it over once at the end, so an
// early part is not saved without the rest. False makes save() leave without committing.
bool InvoiceParams::writePdb() {
    ini::IniFile::Changes c;
    // A counter the user did not touch stays as the file has it now: another
    // workstation may have raised it since the window opened.
    QStringList keepCounters;
    // Say 120 was loaded and another workstation has since raised the counter to 125. Left at 120,
    // the key is spared from the erasure and not written, so 125 stays. Changed to 200, the key is
    // erased and written as 200.
    if (invoiceNumber == invoiceNumberAtLoad_) keepCounters << u"PardFakturosNr"_qs;
    if (documentNumber == documentNumberAtLoad_) keepCounters << u"PardDokNr"_qs;
    for (const char *s : kErasedSections)
        c.eraseSection(sec(s), sec(s) == u"FAKTURA_Nr" ? keepCounters : QStringList());

    // A line box counts only while its main box is on.
    auto lineOff = [this](const QString &id) {
        // Repeats the rule of setContractSales() and setContractPurchases(), because setFlag() can
        // switch a main box off without clearing its line box.
        return (id == u"SUTARTYS/PARDAVIMOEILUTEJE" && !flag(u"SUTARTYS/PARDAVIME"_qs)) ||
               (id == u"SUTARTYS/PIRKIMOEILUTEJE" && !flag(u"SUTARTYS/PIRKIME"_qs));
    };
    for (const ParamKey &k : invoiceParamKeys()) {
        const QString s = sec(k.section), key = sec(k.key), v = value(paramId(k));
        switch (k.kind) {
        case K::Bool: c.writeBool(s, key, v == u"1" && !lineOff(paramId(k))); break;
        case K::Flag:
            // Off is stored by leaving the key out; the erasure above has already removed an old
            // "1".
            if (v == u"1") c.writeString(s, key, u"1"_qs);
            break;
        case K::Inverted: c.writeBool(s, key, v != u"1"); break;
        case K::Text: c.writeString(s, key, v); break;
        case K::Index:
        case K::Number: c.writeInteger(s, key, numberOr(v, QString::fromUtf8(k.def).toInt())); break;
        }
    }
    // The shown texts of the five end texts of each kind.
    const QStringList sales = endTexts(*salesEndTexts_), purchases = endTexts(*purchaseEndTexts_);
    for (int i = 0; i < kEndTextRows; ++i) {
        // Counting starts at 0 in the lists and at 1 in the keys, so sales[0] goes to E1.
        // fillWorkTable() reads the same keys back.
        c.writeString(u"FAKTURA"_qs, QStringLiteral("E%1").arg(i + 1), sales[i]);
        c.writeString(u"FAKTURA1"_qs, QStringLiteral("E%1").arg(i + 1), purchases[i]);
    }
    c.writeInteger(u"FAKTURA"_qs, u"DATECS_PVM"_qs, numberOr(vatCode, 10));
    // Text that is not a number is stored as empty without a message. A number keeps the form in
    // which it was typed, less the blanks around it.
    c.writeString(u"FAKTURA"_qs, u"PardPrekesKiekis"_qs, anyNumber(goodsQuantity) ? goodsQuantity.trimmed() : QString());
    c.writeString(u"FAKTURA_NUO"_qs, u"E1"_qs, QString::number(numberOr(printFromLine, 2)));
    if (smallBlank) c.writeString(u"FAKTURA_NUO"_qs, u"BlankP"_qs, u"Trumpa"_qs);
    int n = 0;
    // A counter the user has emptied is neither kept nor written, so its key disappears and the
    // next load() shows an empty edit.
    if (!keepCounters.contains(u"PardFakturosNr"_qs) && wholeNumber(invoiceNumber, &n))
        c.writeInteger(u"FAKTURA_Nr"_qs, u"PardFakturosNr"_qs, n);
    if (!keepCounters.contains(u"PardDokNr"_qs) && wholeNumber(documentNumber, &n))
        c.writeInteger(u"FAKTURA_Nr"_qs, u"PardDokNr"_qs, n);
    // Department 0 means none and is left out. Since Padalinys was erased, the key is then missing
    // and load() shows an empty edit.
    if (wholeNumber(purchaseDepartment, &n) && n != 0) c.writeInteger(u"Padalinys"_qs, u"Pirkim"_qs, n);
    if (wholeNumber(salesDepartment, &n) && n != 0) c.writeInteger(u"Padalinys"_qs, u"Pard"_qs, n);
    if (wholeNumber(returnDepartment, &n) && n != 0) {
        db::Table padal(dataFolder_, QString::fromLatin1(ddf::Padal::table_));
        padal.open(db::OpenMode::ReadOnly);
        // The return department must also exist in the department table. A number not found there
        // is dropped without a message, and the save goes on.
        if (padal.findKey({n})) c.writeInteger(u"Padalinys"_qs, u"PardGraz"_qs, n);
    }
    // Zero is a value here and is written, unlike for departments. Empty or non-numeric text
    // leaves the key out, and the erasure has removed the old one.
    if (wholeNumber(purchaseProject, &n)) c.writeInteger(u"Pirkimai"_qs, u"Projektas"_qs, n);
    if (wholeNumber(goodsCodeFrom, &n)) c.writeInteger(u"Preke"_qs, u"Nuo"_qs, n);
    if (wholeNumber(goodsCodeTo, &n)) c.writeInteger(u"Preke"_qs, u"Iki"_qs, n);
    // AVANS_PVM is not among the erased sections, so off has to be written as "2" to replace an
    // earlier "1".
    c.writeString(u"AVANS_PVM"_qs, u"E1"_qs, prepaymentVat ? u"1"_qs : u"2"_qs);
    // SUTARTYS is not erased either, so these four are written each time. Emptied edits come back
    // as 1 and 2 after the next load().
    c.writeInteger(u"SUTARTYS"_qs, u"NrIntervalas1"_qs, numberOr(contractFrom, 1));
    c.writeInteger(u"SUTARTYS"_qs, u"NrIntervalas2"_qs, numberOr(contractTo, 2));
    c.writeInteger(u"SUTARTYS"_qs, u"NrIntervalasU1"_qs, numberOr(orderFrom, 1));
    c.writeInteger(u"SUTARTYS"_qs, u"NrIntervalasU2"_qs, numberOr(orderTo, 2));
    SaveSettlementActTypeNames(actNames, c);

    return core::SavePdbChanges(pdbPath_, c, pdbWaitMs);
}

// Uses the same fallbacks as writeTables(), so the settings in memory match the record just
// stored: an emptied decimals edit gives 2 in both.
void InvoiceParams::setMemory() {
    core::CompanySettings &s = core::companySettings();
    s.company.PardNur = QString::number(writeOffMethod + 1);
    s.company.Pirk_Kain = numberOr(purchasePriceDecimals, 2);
    s.company.Pard_Kain = numberOr(salePriceDecimals, 2);
    s.company.Pr_Kiek = numberOr(quantityDecimals, 2);
    s.company.Svoris_Decm = numberOr(weightDecimals, 2);
    s.company.AntkPozymis = surchargeBase;
    s.surchargeFlag = surchargeBase;
    // Comes after the decimals above have been set, so that the formats are built with the new
    // numbers of places.
    core::buildNumberFormats();
    // What the next database open would read, counters others raised included.
    const ini::IniFile pdb(pdbPath_);
    core::readPdbSettings(pdb, s);
    contracts::LoadContractSettings(pdb);
    debts::LoadSettlementActTypeNames(pdb);
    LoadProductionParameters();
}

bool InvoiceParams::save() {
    // Also clears the name left by an earlier refusal, because validate() returns an empty string
    // when nothing is wrong.
    refusedEdit_ = validate();
    if (!refusedEdit_.isEmpty()) return false;
    // The hidden expiry-date box follows the goods note.
    if (flag(u"FAKTURA_NUO/PrekTekstas"_qs)) setFlag(u"FAKTURA_NUO/GaliojimoData"_qs, true);
    try {
        // The end texts are scratch of the work folder: written first, alone.
        for (core::GridEditModel *grid : {salesEndTexts_.get(), purchaseEndTexts_.get()}) {
            // Applied before the transaction starts, so a later rollback does not undo it. The
            // lasting copy of these texts is the one that writePdb() puts into the .pdb file.
            const core::ChangeCache::ApplyResult r = grid->save();
            if (!r) {
                core::ShowTranslatedException(db::DbError(r.failure.code, r.failure.message));
                return false;
            }
        }
        db::Transaction tx;
        // The tables go first, the .pdb file second and the commit last. A database error here
        // leaves the .pdb file unwritten, and a failed .pdb update leaves the tables uncommitted.
        writeTables();
        if (!writePdb()) return false;  // the transaction rolls back
        tx.commit();
    } catch (const db::DbError &e) {
        core::ShowTranslatedException(e);
        return false;
    }
    // Reached only after the commit, so a refused or failed save leaves the running program on its
    // old settings.
    setMemory();
    return true;
}

}  // namespace refdata
