#include "core/ui/module_menus.h"

#include "core/app_module.h"
#include "core/company_settings.h"
#include "core/ui/form_registry.h"
#include "core/ui/record_toolbar.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>

#include <vector>

namespace core {

struct MenuItemDef {
    int tag = 0;
    QString caption;  // "-" a separator
    QString key;
    MenuCommand cmd;
    std::vector<MenuItemDef> sub;
    QString name;  // object name when the item has a known one
};

namespace {

using Items = std::vector<MenuItemDef>;
using MC = MenuCommand;

MenuItemDef I(int tag, const char *caption, const char *key, const MenuCommand &c) {
    MenuItemDef d;
    d.tag = tag;
    d.caption = QString::fromUtf8(caption);
    d.key = QString::fromLatin1(key);
    d.cmd = c;
    return d;
}
MenuItemDef I(int tag, const char *caption, const MenuCommand &c) { return I(tag, caption, "", c); }
MenuItemDef Sub(int tag, const char *caption, Items sub) {
    MenuItemDef d = I(tag, caption, "", MenuCommand());
    d.sub = std::move(sub);
    return d;
}
MenuItemDef Named(MenuItemDef d, const char *name) {
    d.name = QString::fromLatin1(name);
    return d;
}
MenuItemDef Sep() { return I(0, "-", "", MenuCommand()); }

MenuCommand F(const char *cls) { return openF(QString::fromLatin1(cls)); }
MenuCommand N(const char *cls) { return openN(QString::fromLatin1(cls)); }
MenuCommand A(const char *id) { return action(QString::fromLatin1(id)); }
QString U(const char *s) { return QString::fromUtf8(s); }

struct ModuleDef {
    const char *mainMenu;
    const char *name;
    const char *item;      // "&Moduliai" item
    const char *caption;
    const char *key;
    const char *tops[3];   // captions of the three own top menus
};

const ModuleDef kModules[kModuleCount] = {
    {"Pagrmenu1", "Didžioji knyga", "mnuDidziojiKnyga", "&1. Didžioji knyga", "Alt+1",
     {"Žo&dynai", "O&peracijos", "A&taskaitos"}},
    {"MenuPirkimai", "Pirkimai", "mnuPirkimai", "&2. Pirkimai", "Alt+2",
     {"Žo&dynai", "&Operacijos", "A&taskaitos"}},
    {"MenuPardavimai", "Pardavimai", "mnuPardavimai", "&3. Pardavimai", "Alt+3",
     {"Žo&dynai", "&Operacijos", "A&taskaitos"}},
    {"MenuAtsargos", "Atsargos", "mnuAtsargos", "&4. Atsargos", "Alt+4",
     {"Žo&dynai", "&Operacijos", "A&taskaitos"}},
    {"MenuIlgalaikisTurtas", "Ilgalaikis turtas", "mnuIlgalaikisTurtas", "&5. Ilgalaikis turtas",
     "Alt+5", {"Ž&odynai", "&Operacijos", "A&taskaitos"}},
    {"MenuGamyba", "Gamyba", "mnuGamyba", "&6. Gamyba", "Alt+6",
     {"Žo&dynai", "&Operacijos", "A&taskaitos"}},
    {"MenuSutartys", "Sutartys", "mnuSutartys", "&7. Sutartys", "Alt+7",
     {"Žo&dynai", "&Operacijos", "A&taskaitos"}},
    {"MenuNuoma", "Nuoma", "mnuNuoma", "&8. Nuomininkų apskaita", "Alt+8",
     {"Ž&odynai", "&Operacijos", "A&taskaitos"}},
    {"MenuTrumpT", "Trumpalaikis turtas", "mnuTrumpT", "&9. Trumpalaikis turtas", "",
     {"Ž&odynai", "Operacijos", "Ataskaitos"}},
    {"MenuSamata", "Sąmata", "mnuSamata", "&A. Sąmata", "", {"Ž&odynai", "&Operacijos", "A&taskaitos"}},
};

const char *const kTopNames[3] = {"Zodynai", "Operacijos", "Ataskaitos"};

// The "&Apdorojimas" items; tag 12 is the record action Spausdinti.
Items processingItems() {
    return {
        Named(I(1, "&1. Importas", F("TEksportas").mode(U("Importas"))), "mnuImportas"),
        Named(I(2, "&2. Eksportas", F("TEksportas").mode(U("Eksportas"))), "mnuEksportas"),
        Named(I(3, "&3. Duomenų bazė", A("databaseSwitch")), "N3Duomenbaz1"),
        Named(I(4, "&4. Duomenų bazės kopijavimas", A("databaseCopy")), "mnuDbKopijavimas"),
        Named(I(5, "&5. Duomenų bazės atnaujinimas", A("databaseUpdate")), "mnuDbAtnaujinimas"),
        Named(I(6, "&6. Duomenų bazės pašalinimas", A("databaseDelete")), "mnuDbPasalinimas"),
        Named(I(7, "&7. Laikotarpio uždarymas", F("TfUzProc")), "mnuLaikotarpioUzdarymas"),
        Named(I(8, "&8. Indeksų atkūrimas", A("indexRebuild")), "mnuIndeksuAtkurimas"),
        Named(I(9, "&9. Duomenų kopijavimas", A("backup")), "mnuDuomenuKopijavimas"),
        Named(I(10, "&A. Duomenų atkūrimas", A("restore")), "mnuDuomenuAtkurimas"),
        Named(I(11, "&B. Vartotojai...", A("users")), "mnuUsers"),
        Named(I(12, "&C. Spausdinti", "Ctrl+F9", MenuCommand()), "N3Sp1"),
        Named(I(13, "&D. Spausdinimo parametrai", "Ctrl+F10", A("printerSetup")),
              "mnuSpausdinimoParametrai"),
        Named(I(14, "&E. Spausdinimo šriftas", A("printFont")), "mnuSpausdinimoSriftas"),
        Named(I(15, "&F. Dokumentai", A("formDocuments")), "mnuDokumentai"),
        Named(I(16, "&G. Pardavimų faktūrų parametrai", A("processingG")), "N4Dok1"),
        Named(I(17, "&H. Tiekėjų likučių perskaičiavimas", A("processingH")), "Tieklik"),
        Named(I(18, "&J. Programos parametrai", A("programSettings")), "mnuProgramosParametrai"),
        Named(I(19, "&K. Visų likučių perskaičiavimas", A("recalculateAll")),
              "mnuVisuLikuciuPerskaiciavimas"),
        Named(I(20, "&M. Pagalba išsaugojant dokumentus", N("TfPagalba")), "mnuPagalbaIsaugant"),
        Named(I(21, "&O. Automatinis likučių perskaičiavimas", N("TfAutoPerskaiciavim")),
              "mnuAutoPerskaiciavimas"),
        Named(I(22, "&P. Duomenų bazės kopija, perkeliant tik žodynus", A("dictionaryCopy")),
              "mnuKopijaZodynai"),
        Named(I(23, "&R. Konvertavimas į EUR", A("euroConversion")), "mnuKonvertavimasEUR"),
        Sep(),
        Named(I(24, "&X. Baigti", "Ctrl+Q", A("quit")), "mnuBaigti"),
    };
}

using Tops = std::array<Items, 3>;

Tops ledgerMenus() {
    return {{
        {
            I(41, "&1. Sąskaitos", "Ctrl+S", F("TSaskForm")),
            I(42, "&2. Operacijų šablonai", "Ctrl+B", F("TBopf1")),
            I(43, "&3. Įmonės informacija", "Ctrl+I", F("TImForm")),
            I(44, "&4. Ataskaitiniai laikotarpiai", "Ctrl+M", F("TPerForma")),
            I(45, "&5. Balanso apibrėžimas", "Ctrl+P", F("TListForm2").def("@@10")),
            I(46, "&6. Pelno (nuostolio) apibrėžimas", "Ctrl+R", F("TListForm2").def("@@11")),
            I(47, "&7. Finansinių rodiklių apibrėžimas", F("TFinRod").def("@@12")),
            I(48, "&8. Operacijų datų kontrolė", F("TKodat")),
            I(49, "&9. Padaliniai", F("TfPadalSar")),
            I(50, "&A. Sąnaudų straipsnių apibrėžimas", F("TListForm2").def("@@14")),
            I(51, "&B. Vartotojo ataskaitų apibrėžimas", F("TFinRod").def("@@22")),
        },
        {
            I(81, "&1. Buhalterinės operacijos", "Ctrl+O", F("Toperforma")),
            I(82, "&2. Pradiniai likučiai", "Ctrl+L", F("TLikForma")),
            I(83, "&3. Buhalterinių operacijų įvedimas", F("TfBuhOperIvedimas")),
        },
        {
            I(121, "&1. Bendrasis žurnalas", "Ctrl+U", N("TApForma").mode(U("Bendrasis žurnalas"))),
            I(122, "&2. Sąskaitų istorija", "Ctrl+Z", N("TApForma").mode(U("Sąskaitų istorija"))),
            I(123, "&3. Didžioji knyga", "Ctrl+G", N("TApForma").mode(U("Didžioji knyga"))),
            I(124, "&4. Balansas", "Ctrl+F", N("TApForma").mode(U("Balansas"))),
            I(125, "&5. Pelnas (nuostolis)", "Ctrl+E", N("TApForma").mode(U("Pelnas (nuostolis)"))),
            I(126, "&6. Vartotojo ataskaitos", F("TfAtVartSar").def("@@23")),
            I(127, "&7. Finansiniai rodikliai", F("TfAtVartSar").def("@@13")),
            I(128, "&8. Sąnaudų straipsniai", N("TApForma").mode(U("Sąnaudų straipsniai"))),
            I(129, "&9. Kasos knyga", N("TfKasosKnygaUzkl")),
            I(130, "&A. Valiutinių sąskaitų apyvarta", N("TfValiutSaskUzkl")),
            I(131, "&B. Koresponduojancių sąskaitų suvestinė", N("TfKorespSaskUzkl")),
            I(132, "&C. Sąskaitų apyvarta pagal mėnesius", N("TfSaskPagalMenUzkl")),
            I(133, "&D. Biudžetinių įmonių didžioji knyga",
              N("TApForma").mode(U("Biudžet.įmonių Didžioji knyga"))),
            I(134, "&E. Sąskaitų apyvarta pagal ketvirčius", N("TfSaskPagalKetvUzkl")),
            I(135, "&F. Sąskaitų apyvarta pagal padalinius", N("TfSaskApyvGrupUzkl")),
            I(136, "&G. Sąskaitų apyvartos pokytis pagal padalinius", N("TfSaskApyvPadalUzkl")),
        },
    }};
}

Tops purchaseMenus() {
    return {{
        {
            I(41, "&1. Pirkimų sąskaitos", "Ctrl+P", F("Tpirkforma")),
            I(42, "&2. Pastovūs mokėjimai", F("TfPastMokSar").withKind(1)),
            I(43, "&3. Įmonės klientai", "Ctrl+T", F("Ttiepirforma")),
            I(44, "&4. Atsargos ir paslaugos", "Ctrl+E", F("TPrek")),
            I(45, "&5. Atsargų ir paslaugų grupės", "Ctrl+L", F("TfGrupes")),
            I(46, "&6. PVM tarifai", F("TPVMForm")),
            I(47, "&7. Mokėjimo terminai", F("TMokTer")),
            I(48, "&8. Įmonės darbuotojai", "Ctrl+F", F("TAsmForm")),
            I(49, "&9. Bankai", "Ctrl+S", F("TBankai").orIf(MC::CompanyType1, U("TBaras"))),
            I(50, "&A. Mokėjimo būdai (sąlygos)", "Ctrl+H", F("TMbForm")),
            I(51, "&B. Valiutos", F("TValiuta")),
            I(52, "&C. Mokesčiai, rinkliavos ir kitos įmokos", F("TfImokos")),
            I(53, "&D. Papildomos išlaidos", F("TIslaidos")),
            I(54, "&E. Klientų kategorijos", F("TPoFPirkTiekKat")),
            I(55, "&F. Įsiskolinimo analizės apibrėžimai", F("TPoFSkolAnalizApibr1")),
            I(56, "&G. Avanso apyskaitų išlaidos", F("TfAvansIsl")),
            I(57, "&H. Padaliniai", F("TfPadalSar")),
            I(58, "&J. Miestai ir rajonai", F("TfMiestai")),
            I(59, "&K. Projektai", F("TfProjekt")),
            I(60, "L. Objektai", F("TfObjekt")),
            I(61, "&M. PSDF biudžeto išlaidų vykdymo apyskaitos parametrai", N("TfPSDFapyskaitosAp")),
            I(62, "&N. Viešujų pirkimų kodai", N("TfVPkodai")),
        },
        {
            I(81, "&1. Faktūros", "Ctrl+I", F("TPirkSar").chooser(QString())),
            I(82, "&2. Sąskaitos", "Ctrl+F", F("TPirfsar").chooser(QString())),
            I(83, "&3. Sąskaitos išankstiniam apmokėjimui", F("TPirUzsSar").chooser(U("@@@1A"))),
            I(84, "&4. Mokėjimai", "Ctrl+M", F("TMokSar").print(0)),
            I(85, "&5. Kasos išlaidų orderiai", F("TKioSar")),
            I(86, "&6. Tiekėjų skolų valiuta perskaičiavimas ", F("TfSkolValiutPersk")),
            Sub(87, "&7. Ekstra mokėjimo pavedimai",
                {
                    I(0, "Tiekėjų skolų paskaičiavimas", N("TfTiekSkolos")),
                    I(0, "Mokėjimo pavedimų formavimas", F("TfEkstraMokejim")),
                    I(0, "Mokėjimo pavedimų spausdinimas", F("TfEkstraSpausd").print(1)),
                    I(0, "Parametrai", F("TfEkstraParam")),
                }),
            I(88, "&8. Elektroniniai pavedimai", F("TPoFElPav")),
            I(89, "&9. Pirktų prekių(atsargų) grąžinimas", F("TfPirkGrazSar")),
            I(90, "&A. Automatinis avansų dengimas", F("TfAvansPadeng")),
            I(91, "&B. Avanso apyskaitos", F("TfAvansSar")),
            I(92, "&C. Permokėtų dokumentų dengimas", F("TfPermokPadeng")),
        },
        {
            I(121, "&1. Mokėjimų prognozė", N("TfMokPrognozUzkl").withKind(2)),
            I(122, "&2. Mokėjimų žurnalas", N("TfMokZurnalUzkl").withKind(2)),
            I(123, "&3. Periodinė tiekėjų suvestinė", N("TfSkolaUzklausa")),
            I(124, "4. Pirkimo sąskaitų žurnalas", N("TfFaktZurnalUzkl").withKind(2)),
            I(125, "&5. Pirktos prekės (paslaugos) pagal grupes", N("TPoFPrekesUzkl").withKind(0)),
            I(126, "&6. Kasos išlaidų orderių sąrašas",
              N("TApForma").mode(U("Kasos išlaidų orderių sąrašas"))),
            I(127, "&7. Tiekėjo parduotos prekės", N("TfTiekPardPrekesUzkl")),
            I(128, "&8. Įsiskolinimo analizė", N("TPoFSkolAnalizUzkl")),
            I(129, "&9. Atsakingų asmenų skolų suvestinė", N("TfAtsakAsmUzkl")),
            I(130, "&A. Pirkimų papildomos išlaidos", N("TfPapildIslUzkl")),
            I(131, "&B. Pirkimų analizė", N("TfPardAnalizeUzkl").withKind(2)),
            I(132, "&C. Kreditorinis įsiskolinimas pagal išlaidų straipsnius", N("TfSkolosPagalStrUzkl")),
            I(133, "&D. Klientų suvestinė pagal padalinius,projektus,objektus", N("TfKlientPagalProjUzkl")),
            I(134, "&E. PSDF biudžeto išlaidų vykdymo apyskaita", N("TfPSDFapyskaitaUzkl")),
            I(135, "&F. Gaunamų PVM sąskaitų faktūrų registras", N("TfForma0671")),
            I(136, "&F. Sąskaitų išankstiniam apmokėjimui žurnalas", N("TfSaskIsZurnalUzkl").withKind(2)),
            I(137, "&G. Uždelstos skolos klientams", N("TfUzdelstuSkoluUzkl").withKind(2)),
            I(138, "&H. Avanso apyskaitų žurnalas", N("TfAvApyskZurnalUzkl")),
            I(139, "&J. Faktūrų apmokėjimai pagal išlaidų straipsnius", N("TfFakturosMokUzkl")),
            I(140, "K. Mokėjimų žurnalas pagal grupes", N("TfMokZurnalGrup").withKind(2)),
            I(141, "L. Pirkimo faktūrų žurnalas pagal grupes", N("TfFakturZurnalGrup").withKind(2)),
            I(142, "&M. Kasinės išlaidos", N("TfMokZurnalGrup").withKind(3)),
            I(143, "&N. Laikotarpio išlaidos", N("TfPardPajamUzkl")),
            I(144, "&O. Forma FR0471", N("TfForma0471")),
            I(145, "&S. Įsigytų prekių registravimo žurnalas", N("TfPirkimESUzkl")),
        },
    }};
}

Tops salesMenus() {
    return {{
        {
            I(41, "&1. Pardavimų sąskaitos", "Ctrl+R", F("Tpardforma")),
            I(42, "&2. Pastovios įplaukos", F("TfPastMokSar").withKind(2)),
            I(43, "&3. Įmonės klientai", "Ctrl+T", F("Ttiepirforma")),
            I(44, "&4. Atsargos ir paslaugos", "Ctrl+E", F("TPrek")),
            I(45, "&5. Atsargų ir paslaugų grupės", "Ctrl+L", F("TfGrupes")),
            I(46, "&6. PVM tarifai", F("TPVMForm")),
            I(47, "&7. Mokėjimo terminai", F("TMokTer")),
            I(48, "&8. Bankai", "Ctrl+S", F("TBankai")),
            I(49, "&9. Mokėjimo būdai (sąlygos)", "Ctrl+H", F("TMbForm")),
            I(50, "&A. Valiutos", F("TValiuta")),
            Named(I(51, "&B. Kainoraščiai", F("TPoFKainSr")), "Kainoraiai3"),
            I(52, "&C. Klientų kategorijos", F("TPoFPirkTiekKat")),
            I(53, "&D. Vairuotojai", F("TfVairuotojai")),
            I(54, "&E. PVM deklaracijos apibrėžimas", F("TfPVMdeklaAp")),
            I(55, "&F. Miestai ir rajonai", F("TfMiestai")),
            I(56, "&G. Projektai", F("TfProjekt")),
            I(57, "&H. Objektai", F("TfObjekt")),
            I(58, "&J.  Akcizai", N("TfAkcizai")),
            I(59, "&K. Maršrutai", N("TfMarsrutai")),
            I(60, "&L. Pardavimo dokumentų serijos", N("TfDokumentuNr")),
        },
        {
            I(81, "&1. Pardavimo faktūros", F("TPardSar").chooser(QString())),
            I(82, "&2. Sąskaitos išankstiniam mokėjimui", F("TParUzsSar").chooser(U("@@@6A"))),
            I(83, "&3. Įplaukos", F("TIplSar")),
            I(84, "&4. Tarpusavio atsiskaitymo aktai", F("TPoFSudSar")),
            I(85, "&5. Pirkėjų skolų valiuta perskaičiavimas ", F("TfSkolValiutPersk")),
            I(86, "&6. Parduotų prekių (atsargų) grąžinimas", F("TfPardGrazSar")),
            I(87, "&7. Automatinis avansų padengimas", F("TfAvansPadeng")),
            I(88, "&8. Paslaugų pardavimo faktūrų tvirtinimas", F("TfPardTvirt")),
            I(89, "&9. Permokėtų dokumentų dengimas", F("TfPermokPadeng")),
            I(90, "&A. Debeto mokėjimo pavedimų formavimas", F("TfIplFormav")),
            Sub(91, "&B. Kasos čekiai",
                {
                    I(0, "1. Kasos čekių sąrašas", N("TfrmKasosCekiai")),
                    I(0, "2. Perkelti prekes į kasos aparatą", N("TfrmPrekes2Kasa")),
                    I(0, "3. Suformuoti pardavimo faktūrą", A("newSalesInvoice")),
                }),
            Sub(92, "&C. Įplaukos iš elektroninio banko",
                {
                    I(52, "Bankas", F("TfElBankIpl")),
                    I(0, "Už komunalines paslaugas", N("TfIplKomunal")),
                    I(0, "LK pajamos", A("lkIncome")),
                    I(0, "Klientų atsisk.sąskaitų importas", N("TfImportKlientAsask")),
                }),
            I(93, "&D. Krovinio važtaraščiai", F("TfVaztarSar")),
            I(94, "&E. Pardavimo kainų keitimas", F("TfKainKeitimSar")),
        },
        {
            I(121, "&1. Įplaukų prognozė", N("TfMokPrognozUzkl").withKind(1)),
            I(122, "&2. Įplaukų žurnalas", N("TfMokZurnalUzkl").withKind(1)),
            I(123, "&3. Periodinė pirkėjų suvestinė", N("TfSkolaUzklausa")),
            I(124, "&4. Pardavimo faktūrų žurnalas", N("TfFaktZurnalUzkl").withKind(1)),
            I(125, "&5. Parduotų prekių (paslaugų) pelnas/nuostolis", N("TfPardPelnasUzkl")),
            I(126, "&6. Pardavimai mažesni už savikainą", N("TfPardPigiauSavik")),
            I(127, "&7. Parduotos prekės (paslaugos) pagal grupes", N("TPoFPrekesUzkl").withKind(1)),
            I(128, "&8. PVM deklaracija", N("TfPVMdeklaUzkl")),
            I(129, "&9. Tarpusavio atsiskaitymo aktų sąrašas", N("TPoFSuderSarUzkl")),
            I(130, "&A. Krovinio važtaraščių žurnalas", N("TfVaztarZurnalUzkl")),
            I(131, "&B. Pardavimų analizė", N("TfPardAnalizeUzkl").withKind(1)),
            I(132, "&C. Prekės atiduotos konsignacijai", N("TfPrekesKonsignUzkl")),
            I(133, "&D. Pardavimai realizacinėmis kainomis ", N("TfPardRkainaUzkl")),
            I(134, "&E. Uždelstos klientų skolos", N("TfUzdelstuSkoluUzkl").withKind(1)),
            I(135, "&F. Parduotų prekių grąžinimai", N("TfPardGrazUzkl")),
            I(136, "&G. Išrašomų PVM sąskaitų faktūrų registras", N("TfForma0672")),
            I(137, "&H. Prekių trūkumai", N("TfPrekTrukUzkl")),
            I(138, "&J. Sąskaitų išankstiniam apmokėjimui žurnalas", N("TfSaskIsZurnalUzkl").withKind(1)),
            I(139, "&K. Įplaukų žurnalas pagal grupes", N("TfMokZurnalGrup").withKind(1)),
            I(140, "&L. Pardavimo faktūrų žurnalas pagal grupes", N("TfFakturZurnalGrup").withKind(1)),
            I(141, "&M. Prekių ir paslaugų tiekimo į kitas ES valstybes ataskaita (FR0564)",
              N("TfForma0564")),
        },
    }};
}

Tops stockMenus() {
    return {{
        {
            I(41, "&1. Atsargos ir paslaugos", "Ctrl+E", F("TPrek")),
            I(42, "&2. Atsargų ir paslaugų grupės", "Ctrl+L", F("TfGrupes")),
            I(43, "&3. Įmonės darbuotojai", "Ctrl+F", F("TAsmForm")),
            I(44, "&4. Padaliniai", F("TfPadalSar")),
            I(45, "&5. Nurašymo priežastys", N("TfAtsNurPriez")),
        },
        {
            I(81, "&1. Atsargų vidiniai judėjimai", F("TVidSar")),
            I(82, "&2. Atsargų nurašymai", F("TNurasym")),
        },
        {
            I(121, "&1. Atsargų likučiai", N("TfAtsargLikutisUzkl")),
            I(122, "2. Atsargų suminė apyvarta", N("TApForma").mode(U("Atsargų suminė apyvarta"))),
            I(123, "&3. Atsargų kiekinė apyvarta", N("TApForma").mode(U("Atsargų kiekinė apyvarta"))),
            I(124, "&4. Atsargų likučiai datai", N("TfrmAtsrgDat")),
            I(125, "&5. Atsargų judėjimas per laikotarpį", N("TfrmJudDatos")),
            I(126, "&6. Atsargų likučiai pagal savikainą", N("TfAtsargKaina")),
            I(127, "&7. Atsargų vidinis judėjimas", N("TfVidJudUzkl")),
            I(128, "&8. Atsargų nurašymai", N("TfAtsargNurasymUzkl")),
            I(129, "&9. Atsargų vidinio judėjimo dokumentų sąrašas", N("TfAtsargVidDokumUzkl")),
            I(130, "&A. Atsargų likučių trūkumai", N("TfAtsargTrukUzkl")),
            I(131, "&B. Atsargų pajamavimas pagal padalinius", N("TfPadalPajamUzkl")),
            I(132, "&C. Atsargų nurašymai pagal grupes", N("TfrmAtsNurasVart")),
        },
    }};
}

Tops fixedAssetMenus() {
    const auto dlg = [](const char *cls, const char *name, const char *dialog, int help) {
        return N(cls).fa(U(name)).after(U(dialog), help);
    };
    return {{
        {
            I(21, "&1. IT elementų sąrašas", F("TfrmITSaras")),
            I(26, "&2. Buhalterinės sąskaitos", F("TSaskForm")),
            I(22, "&3. IT buhalterinės klasės", N("TfrmKlases")),
            I(23, "&4. IT buhalterinės grupės", N("TfrmITGrupe").fa(U("frmITGrupe"))),
            I(25, "&5. Nusidėvėjimo skaičiavimo būdai", N("TfrmITSkaicBd").fa(U("ITSkaicBd"))),
            I(24, "&6. IT amortizacijos šifrai", N("TfrmITSifras").fa(U("frmITSifras"))),
            I(27, "&7. Materialiai atsakingi asmenys", F("TAsmForm")),
            I(28, "&8. Padaliniai", F("TfPadalSar")),
            I(29, "&9. Pirkimo, nurašymo, pardavimo priežastys", N("TfrmNuPaPriez")),
            I(30, "&A. IT rūšys", N("TfrmITRusys")),
            I(31, "&B. IT buvimo vietos", N("TfrmITVietos")),
            I(32, "&C. IT stovis", N("TfrmITStovis")),
            I(33, "&D. IT modulio parametrai", N("TfrmITParams")),
        },
        {
            I(41, "&1. IT kortelių formavimas iš pirkimų", F("TfrmTurtas")),
            I(42, "&2. IT kortelių formavimas",
              F("TfrmTurtas1").orIf(MC::FixedAssetsByList, U("TfrmITurtas1"))),
            I(43, "&3. IT kortelių formavimas iš likučių",
              F("TfrmLikuciai").orIf(MC::FixedAssetsByList, U("TfrmITLikuc"))),
            I(44, "&4. Ridos reikšmės", N("TfrmITRida")),
            I(45, "&5. Nusidėvėjimas už", F("TfrmNsdSkaic")),
            I(46, "&6. Įvedimo į eksploataciją aktas", N("TfrmEA_List").fa(U("frmEA_List"))),
            I(47, "&7. Nurašymo aktas", N("TfrmNA_List").fa(U("frmNA_List"))),
            I(48, "&8. Pardavimo aktas", N("TfrmPA_List").fa(U("frmPA_List"))),
            I(49, "&9. Inventorizacijos aprašas", N("TfrmITApyras").fa(U("frmITApyras"))),
            Sub(50, "&A. IT elementų judėjimas",
                {
                    I(0, "IT priėmimo- perdavimo aktas", N("TfrmITPerdav").fa(U("frmITPerdav"))),
                    Sub(0, "IT elementų perkėlimas (daugybinis)",
                        {
                            I(0, "IT perkėlimų aktų sąrašas",
                              N("TfrmITPerkel_List").fa(U("frmITPerkel_List"))),
                            I(0, "1. Asmuo, padalinys -> Asmuo, padalinys",
                              N("TfrmITPerkelAPAP").fa(U("frmITPerkelAPAP"))),
                            I(0, "2. Inv. Nr. -> Asmuo, padalinys",
                              N("TfrmITPerkelINAP").fa(U("frmITPerkelINAP"))),
                            I(0, "3. IT klasė -> IT klasė", N("TfrmITPerkelKLKL").fa(U("frmITPerkelKLKL"))),
                            I(0, "4. Padalinys -> Padalinys",
                              N("TfrmITPerkelPAPA").fa(U("frmITPerkelPAPA"))),
                        }),
                }),
            I(51, "&B. IT kortelės vertės keitimas", N("TfrmITVerte").fa(U("frmITVerte"))),
            I(52, "&C. Duomenų patikrinimas", N("TfrmItPatikr")),
        },
        {
            I(61, "&1. Balansinės sąskaitos", dlg("TfrmITbalSas", "frmITbalSas", "TITDialogas", 60010)),
            I(62, "&2. Amortizaciniai šifrai", dlg("TfrmITAmsifras", "frmITAmsifras", "TITDialogas", 60020)),
            I(63, "&3. Padaliniai", dlg("TfrmITPadal", "frmITPadal", "TITDialogas", 60030)),
            I(64, "&4. Mat. atsakingi asmenys", dlg("TfrmITasmen", "frmITasmen", "TITDialogas", 60040)),
            I(65, "&5. Priemonės", dlg("TfrmITPriemone", "frmITPriemone", "TITDialogas", 60050)),
            I(66, "&6. IT klasės", dlg("TfrmItAtKlases", "frmItAtKlases", "TITDialogas", 60060)),
            I(67, "&7. Turto rūšys", dlg("TfrmITAtRusys", "frmITAtRusys", "TITDialogas", 60070)),
            I(68, "&8. Buvimo vietos", dlg("TfrmItAtBuv", "frmItAtBuv", "TITDialogas", 60080)),
            I(69, "&9. Stovis", dlg("TfrmItAtStovis", "frmItAtStovis", "TITDialogas", 60090)),
            I(70, "&A. Visai nusidėvėjęs IT", N("TfrmNusdTurt").after(U("TFrmITDlg1"), 60110)),
            I(71, "&B. Konservuotas IT", N("TfrmNeksTurt")),
            I(72, "&C. Naujai įsigytas, gautas IT", dlg("TfrmNaujTurt", "frmNaujTurt", "TdlgPeriodas", 60120)),
            I(73, "&D. Vertės keitimai, remonto išlaidos", dlg("TfrmAtaskVKR", "frmAtaskVKR", "TdlgPeriodas", 0)),
            I(74, "&E. Nurašytas IT", dlg("TfrmAtaskNU", "frmAtaskNU", "TdlgPeriodas", 60140)),
            I(75, "&F. Parduotas / perduotas IT", dlg("TfrmAtaskPA", "frmAtaskPA", "TdlgPeriodas", 60150)),
            I(76, "&G. Ateinančio laikotarpio sąnaudos", dlg("TfrmITAtSan", "frmITAtSan", "TITDialogas", 60100)),
            I(77, "&H. IT elementų sąrašas", N("TfrmITSarasas")),
            I(78, "&I. IT investicijų paskaičiavimas", N("TfrmITInvest").fa(U("frmITInvest"))),
            I(79, "&J. Laisva forma", N("TfrmLaisvFrm").fa(U("frmLaisvFrm"))),
            I(80, "&Z. Vartotojo ataskaita", N("TfrmITVartAtaskP")),
            I(81, "&K. Pirktas,nurašytas arba parduotas IT", N("TfrmItPirkSp")),
            I(82, "&L. IT likučiai datai", N("TfrmItLikSp")),
            I(0, "&M. Duomenys formai Nr.3", N("TfrmITVartApyskaita")),
        },
    }};
}

Tops productionMenus() {
    return {{
        {
            I(41, "&1. Sąskaitos", "Ctrl+S", F("TSaskForm")),
            I(42, "&2. Materialiai atsakingi asmenys", "Ctrl+B", F("TAsmForm")),
            I(43, "&3. Parametrai", "Ctrl+I", F("TGamparF")),
            I(44, "&4. Įmonės klientai", "Ctrl+P", F("Ttiepirforma")),
            I(45, "&5. Padaliniai", "Ctrl+R", F("TfPadalSar")),
            I(46, "&6. Atsargos ir paslaugos", "Ctrl+T", F("TPrek")),
            I(47, "&7. Ataskaitiniai laikotarpiai", "Ctrl+M", F("TPerForma")),
            I(48, "&8. Atsargų ir paslaugų grupės", "Ctrl+E", F("TfGrupes")),
        },
        {
            I(81, "&1. Receptūra", "Ctrl+O", N("TfGamReceptSar")),
            I(82, "&2. Gamyba", "Ctrl+L", F("TGamSar4Form").orIf(MC::ProductionSecondSet, U("TGamDF11"))),
            I(83, "3. Žaliavų poreikių kalkuliacija", N("TGamkalF")),
        },
        {
            I(121, "&1. Pagamintų prekių sąrašas", "Ctrl+U",
              F("TGamAt1").orIf(MC::ProductionSecondSet, U("TGamAt4F"))),
            I(122, "&2. Nurašytų medžiagų sąrašas", "Ctrl+Z",
              F("TGamAt2").orIf(MC::ProductionSecondSet, U("TGamAt5F"))),
            I(123, "&3. Gamybinė apyskaita", N("TfGamApyskUzkl")),
            I(124, "&4. Gamybos išlaidos", N("TfGamybosIslUzkl")),
        },
    }};
}

Tops contractMenus() {
    return {{
        {
            I(41, "&1. Įmonės klientai", "Ctrl+T", F("Ttiepirforma")),
            I(42, "&2. Atsargos ir paslaugos", "Ctrl+E", F("TPrek")),
            I(43, "&3. Atsargų ir paslaugų grupės", "Ctrl+L", F("TfGrupes")),
            I(44, "&4. PVM tarifai", F("TPVMForm")),
            I(45, "&5. Sutarčių rūšys", N("TPoFSutRusys")),
            I(46, "&6. Sutarčių parametrai", F("TPoFSutartParam")),
            I(47, "&7. Pajamų ataskaitų apibrėžimai", F("TPoFSutPaj1")),
            I(48, "&8. Užsakymų rūšys", N("TPoFSutRusys")),
            I(49, "&9. Užsakymų parametrai", F("TPoFUzsakParam")),
            I(50, "&A. Vairuotojai", F("TfVairuotojai")),
        },
        {
            I(81, "&1. Pardavimo sutartys", N("TPoFSutartSar").withKind(0)),
            I(82, "&2. Pirkimo sutartys", N("TPoFSutartSar").withKind(1)),
            I(83, "3. Pardavimo faktūrų formavimas", F("TPoFSutartFormav")),
            I(84, "&4. Užsakymai pardavimui", N("TPoFSutartSar").withKind(2)),
            I(85, "&5. Užsakymai pirkimui", N("TPoFSutartSar").withKind(3)),
            I(86, "&6. Užsakymų importas iš Interneto", N("TFUzsakImp")),
            I(87, "&7. Pardavimo faktūrų formavimas iš užsakymų", F("TfUzsakFakturuFormav")),
        },
        {
            I(121, "&1. Sutarčių sąrašas", N("TPoFSutartSarUzkl")),
            I(122, "&2. Sutarčių vykdymo suvestinė", N("TPoFSutartVykdUzkl")),
            I(123, "&3. Pajamos iš sutarčių", N("TPoFSutartPajamosUzkl")),
            I(124, "&4. Užsakymų sąrašas", N("TPoFUzsakSarUzkl")),
            I(125, "&5. Užsakytų prekių sąrašas", N("TPoFUzsakPrekesUzkl")),
            I(126, "&6. Užsakymų vykdymo suvestinė", N("TfUzsakVykdymoUzkl")),
            I(127, "&7. Pardavimų užsakymai tiekėjams", N("TfUzsakymTiekUzkl")),
            I(128, "&8. Atsiskaitymai pagal sutartis", N("TfGrSkoluUzkl")),
            I(129, "&9. Darbuotojų ataskaita", N("TfSutartDarbuotAtaskUzkl")),
            I(130, "&A. Kuratorių/iniciatorių suvestinė", N("TfSutartKuratorUzkl")),
        },
    }};
}

Tops rentMenus() {
    return {{
        {
            I(41, "&1. Įmonės klientai", "Ctrl+T", F("Ttiepirforma")),
            I(42, "&2. Atsargos ir paslaugos", "Ctrl+E", F("TPrek")),
            I(43, "&3. Atsargų ir paslaugų grupės", "Ctrl+L", F("TfGrupes")),
            I(44, "&4. PVM tarifai", F("TPVMForm")),
            I(45, "&5. Padaliniai", F("TfPadalSar")),
            I(46, "&6. Nuomos paslaugų išlaidos", F("TfNuomIslaidos")),
        },
        {
            I(81, "&1. Nuomos paslaugų išlaidų paskirstymas", F("TfNuomIslPaskirst")),
            I(82, "&2. Pardavimo faktūrų už nuomos paslaugas formavimas", F("TfNuomFaktForm")),
            I(83, "&3. Nuomos išlaidų tarifai", F("TfNuomIslTarifai")),
        },
        {
            I(121, "&1. Nuomos paslaugų išlaidų paskirstymas", N("TfNuomIslaidUzkl")),
            I(122, "&2. Netiesioginių išlaidų paskirstymo kontrolė", N("TfIslKontrolUzkl")),
        },
    }};
}

Tops shortTermMenus() {
    return {{
        {
            I(0, "&1. Padaliniai", F("TfPadalSar")),
            I(0, "&2. Materialiai atsakingi asmenys", F("TAsmForm")),
            I(0, "&3. Sąskaitos", F("TSaskForm")),
            I(0, "&4. Turto rūšys", N("TfrmTTrusys")),
            I(0, "&5. TT buhalterinės klasės", N("TfrmTTKlases")),
            I(0, "&6. Pirkimo priežastys", N("TfrmTTpriez")),
            I(0, "&7. Nurašymo priežastys", N("TfAtsNurPriez")),
            I(0, "&8. TT kortelė", N("TfrmTTKorsar")),
        },
        {
            I(0, "&1. TT Likučiai", N("TfrmTLikS")),
            I(0, "&2.TT kortelių formavimas iš pirkimų", F("TfrmTTPirkS")),
            I(0, "&3. Nurašymas", F("TfrmNursar")),
            I(0, "&4. Vidinis perdavimas", F("TfrmVidsar")),
            I(0, "&5. Inventorizacijos aprašas", N("TfrmTTInvenT")),
        },
        {
            I(0, "&1. TT likučiai", N("TfrmTTAtLik")),
            I(0, "&2. TT likučiai datai", N("TFrmTTLikdat")),
            I(0, "&3. Naujai įsigytas, gautas TT", N("TfrmTTpirkNur")),
            I(0, "&4. Nurašytas TT", N("TfrmTTAtNur")),
            I(0, "&5. TTjudėjimas už laikotarpį", N("TfrmTTJudAt")),
        },
    }};
}

Tops budgetMenus() {
    return {{
        {
            I(41, "&1. Padaliniai", F("TfPadalSar")),
            I(42, "&2. Projektai", F("TfProjekt")),
        },
        {I(81, "&1. Duomenų kaupimas", N("TfSamatosKaupimas"))},
        {I(121, "&1. Išlaidų paskirstymas", N("TfSamatosIslaiduUzkl"))},
    }};
}

Tops menusOf(Module m) {
    switch (m) {
    case Module::Ledger: return ledgerMenus();
    case Module::Purchases: return purchaseMenus();
    case Module::Sales: return salesMenus();
    case Module::Stock: return stockMenus();
    case Module::FixedAssets: return fixedAssetMenus();
    case Module::Production: return productionMenus();
    case Module::Contracts: return contractMenus();
    case Module::Rent: return rentMenus();
    case Module::ShortTerm: return shortTermMenus();
    case Module::Budget: return budgetMenus();
    }
    return {};
}

}  // namespace

QString moduleName(Module m) { return QString::fromUtf8(kModules[int(m)].name); }
QString mainMenuName(Module m) { return QString::fromLatin1(kModules[int(m)].mainMenu); }

RightsModule rightsModuleOf(Module m) {
    switch (m) {
    case Module::Ledger: return RightsLedger;
    case Module::Purchases: return RightsPurchases;
    case Module::Sales: return RightsSales;
    case Module::Stock: return RightsStock;
    case Module::FixedAssets:
    case Module::ShortTerm: return RightsFixedAssets;
    case Module::Production: return RightsProduction;
    case Module::Contracts: return RightsContracts;
    case Module::Rent:
    case Module::Budget: return RightsRentBudget;
    }
    return RightsRentBudget;
}

bool moduleMenusGoverned(Module m) { return int(m) <= int(Module::Contracts); }

void ApplyMenuRights(QMenu *menu, const QString &rights) {
    if (!menu) return;
    for (QAction *a : menu->actions()) {
        const int t = a->data().toInt();
        if (t <= 0) continue;
        // A string shorter than the tag allows, as the zero characters of a
        // fresh string do.
        a->setEnabled(t > rights.size() || rights.at(t - 1) != QLatin1Char('0'));
    }
}

QAction *ModuleMenus::addItem(QMenu *menu, const QString &topName, int index, const MenuItemDef &d) {
    if (d.caption == QLatin1String("-")) return menu->addSeparator();
    QAction *a;
    const QString name = !d.name.isEmpty()
                             ? d.name
                             : topName + QLatin1Char('_') +
                                   (d.tag ? QString::number(d.tag) : QStringLiteral("n%1").arg(index + 1));
    if (!d.sub.empty()) {
        QMenu *sub = menu->addMenu(d.caption);
        sub->setObjectName(name + QStringLiteral("_menu"));
        a = sub->menuAction();
        for (int i = 0; i < int(d.sub.size()); ++i)
            addItem(sub, name, i, d.sub[size_t(i)]);
    } else {
        a = menu->addAction(d.caption);
        if (!d.key.isEmpty()) a->setShortcut(QKeySequence(d.key));
        if (d.cmd.kind != MenuCommand::None) {
            commands_.insert(a, d.cmd);
            const MenuCommand cmd = d.cmd;
            connect(a, &QAction::triggered, this, [this, cmd] { cmds_->run(cmd); });
        }
    }
    a->setObjectName(name);
    a->setData(d.tag);
    a->setProperty("tag", d.tag);
    return a;
}

ModuleMenus::ModuleMenus(QMenuBar *bar, RecordToolbar *toolbar, MenuCommands *commands)
    : QObject(bar), bar_(bar), cmds_(commands) {
    setObjectName(QStringLiteral("ModuleMenus"));
    cmds_->currentModule = [this] { return current_; };
    buildShared(toolbar);
    for (int m = 0; m < kModuleCount; ++m) buildModule(Module(m));
    priceLists_ = item(QStringLiteral("Kainoraiai3"));
    n4Dok1_ = item(QStringLiteral("N4Dok1"));
    tieklik_ = item(QStringLiteral("Tieklik"));
    // Every class the menus open is a known name.
    for (const QString &cls : classNames()) FormRegistry::instance().addKnownName(cls);
    current_ = Module::Ledger;
    session().CurrentModuleName = moduleName(Module::Ledger);
    moduleItems_[0]->setChecked(true);
    Apdor(false);
    SwitchModuleMenu(Module::Ledger);
}

void ModuleMenus::buildShared(RecordToolbar *toolbar) {
    apdor_ = new QMenu(QStringLiteral("&Apdorojimas"), bar_);
    apdor_->setObjectName(QStringLiteral("Apdorojimas1"));
    const Items processing = processingItems();
    for (int i = 0; i < int(processing.size()); ++i) {
        const MenuItemDef &d = processing[size_t(i)];
        if (d.tag == 12 && toolbar) {
            QAction *print = toolbar->action(ActionSpausdinti);
            print->setData(12);
            print->setProperty("tag", 12);
            apdor_->addAction(print);
            continue;
        }
        addItem(apdor_, QStringLiteral("Apdorojimas1"), i, d);
    }

    records_ = new QMenu(QStringLiteral("Į&rašas"), bar_);
    records_->setObjectName(QStringLiteral("raas1"));
    if (toolbar) {
        for (RecordAction a : {ActionGerai, ActionNaujas, ActionKopija, ActionNutraukti,
                               ActionPasalinti, ActionAnkstesnis, ActionKitas})
            records_->addAction(toolbar->action(a));
    }

    modules_ = new QMenu(QStringLiteral("&Moduliai"), bar_);
    modules_->setObjectName(QStringLiteral("Moduliai1"));
    moduleGroup_ = new QActionGroup(this);
    moduleGroup_->setExclusive(true);
    for (int m = 0; m < kModuleCount; ++m) {
        const ModuleDef &d = kModules[m];
        QAction *a = modules_->addAction(QString::fromUtf8(d.caption));
        a->setObjectName(QString::fromLatin1(d.item));
        a->setCheckable(true);
        a->setData(0);
        a->setProperty("tag", 0);
        if (*d.key) a->setShortcut(QKeySequence(QString::fromLatin1(d.key)));
        moduleGroup_->addAction(a);
        connect(a, &QAction::triggered, this, [this, m] { switchTo(Module(m)); });
        moduleItems_[m] = a;
    }

    windows_ = new QMenu(QStringLiteral("&Langai"), bar_);
    windows_->setObjectName(QStringLiteral("Langai1"));
    const Items windowItems = {
        Named(I(0, "&1. Uždaryti visus langus", "Ctrl+F5", A("closeAll")), "mnuUzdarytiVisus"),
        Named(I(0, "&2. Išdėstyti \"kaskada\"", "Ctrl+F2", A("cascade")), "mnuKaskada"),
        Named(I(0, "&3. Išdėstyti horizontaliai", "Ctrl+F3", A("tileHorizontally")), "mnuHorizontaliai"),
        Named(I(0, "&4. Išdėstyti vertikaliai", "Ctrl+F4", A("tileVertically")), "mnuVertikaliai"),
    };
    for (int i = 0; i < int(windowItems.size()); ++i)
        addItem(windows_, QStringLiteral("Langai1"), i, windowItems[size_t(i)]);

    help_ = new QMenu(QStringLiteral("&Pagalba"), bar_);
    help_->setObjectName(QStringLiteral("Pagalba1"));
    const Items helpItems = {
        Named(I(0, "Pagalba                  F1", A("help")), "mnuPagalba"),
        Named(I(0, "Turinys ir indeksas", A("helpContents")), "mnuTurinys"),
        Named(I(0, "&Apie programą...", F("TfrmAbout")), "mnuApie"),
    };
    for (int i = 0; i < int(helpItems.size()); ++i)
        addItem(help_, QStringLiteral("Pagalba1"), i, helpItems[size_t(i)]);
}

void ModuleMenus::buildModule(Module m) {
    const ModuleDef &def = kModules[int(m)];
    const Tops tops = menusOf(m);
    for (int t = 0; t < 3; ++t) {
        auto *menu = new QMenu(QString::fromUtf8(def.tops[t]), bar_);
        const QString name = QString::fromLatin1(kTopNames[t]) + QString::number(int(m) + 1);
        menu->setObjectName(name);
        menu->setProperty("mainMenu", QString::fromLatin1(def.mainMenu));
        const Items &items = tops[size_t(t)];
        for (int i = 0; i < int(items.size()); ++i) addItem(menu, name, i, items[size_t(i)]);
        tops_[int(m)][t] = menu;
    }
}

QAction *ModuleMenus::item(const QString &objectName) const {
    for (QMenu *menu : bar_->findChildren<QMenu *>()) {
        for (QAction *a : menu->actions())
            if (a->objectName() == objectName) return a;
    }
    return nullptr;
}

QStringList ModuleMenus::classNames() const {
    QStringList names;
    for (const MenuCommand &c : commands_) {
        for (const QString &n : {c.kind == MenuCommand::Action ? QString() : c.target, c.variantClass,
                                 c.periodDialog}) {
            if (!n.isEmpty() && !names.contains(n)) names << n;
        }
    }
    // Opened by the actions and the own handlers.
    for (const char *n : {"TPbaras", "TPardavimas", "TArxForm", "TPoFList", "TPardfPar",
                          "TfIplaukosLK", "TfAtask", "TFinrodg"}) {
        if (!names.contains(QLatin1String(n))) names << QString::fromLatin1(n);
    }
    return names;
}

void ModuleMenus::switchTo(Module m) {
    SessionState &s = session();
    s.CurrentModuleName = moduleName(m);
    current_ = m;
    if (m == Module::Sales && priceLists_) priceLists_->setEnabled(true);
    moduleItems_[int(m)]->setChecked(true);
    Apdor(m == Module::Purchases || m == Module::Sales);
    ApplyMenuRights(apdor_, s.rights[rightsModuleOf(m)]);
    SwitchModuleMenu(m);
    if (m == Module::Sales && priceLists_) priceLists_->setEnabled(companySettings().priceListsEnabled);
    forEachModule([m](AppModule &module) { module.moduleSwitched(m); });
}

void ModuleMenus::Apdor(bool trade) {
    const QString module = session().CurrentModuleName;
    if (trade) {
        tieklik_->setVisible(true);
        tieklik_->setEnabled(true);
        if (module == QLatin1String("Pardavimai")) {
            n4Dok1_->setText(QStringLiteral("&G. Pardavimų faktūrų parametrai"));
            tieklik_->setText(QStringLiteral("&H. Pir") + QStringLiteral("kėjų likučių perskaičiavimas"));
        } else {
            n4Dok1_->setText(QStringLiteral("&G. Pirkimų parametrai"));
            tieklik_->setText(QStringLiteral("&H. Tie") + QStringLiteral("kėjų likučių perskaičiavimas"));
        }
        n4Dok1_->setVisible(true);
        return;
    }
    tieklik_->setVisible(false);
    if (module == QLatin1String("Atsargos")) {
        n4Dok1_->setText(QStringLiteral("&G. Atsargų likučių perskaičiavimas"));
        n4Dok1_->setVisible(true);
    } else if (module != QStringLiteral("Didžioji knyga")) {
        n4Dok1_->setVisible(false);
    } else {
        n4Dok1_->setText(QStringLiteral("&F. Bendrojo žurnalo patikrinimas"));
        n4Dok1_->setVisible(true);
        tieklik_->setText(QStringLiteral("&D. Didžiosios knygos likučių perskaičiavimas"));
        tieklik_->setVisible(true);
        tieklik_->setEnabled(true);
    }
}

void ModuleMenus::SwitchModuleMenu(Module m) {
    if (onSwitched) onSwitched();
    const std::array<QMenu *, 8> order = {apdor_, tops_[int(m)][0], tops_[int(m)][1], tops_[int(m)][2],
                                          records_, modules_, windows_, help_};
    for (QAction *a : bar_->actions()) bar_->removeAction(a);
    for (QMenu *menu : order) bar_->addMenu(menu);
    bar_->setProperty("mainMenu", mainMenuName(m));
}

void ModuleMenus::applyModuleMask(int accessLevel) {
    int first = -1;
    for (int m = 0; m <= int(Module::Contracts); ++m) {
        const bool allowed = (accessLevel >> m) & 1;
        moduleItems_[m]->setEnabled(allowed);
        if (allowed && first < 0) first = m;
    }
    if (first >= 0) switchTo(Module(first));
}

QList<std::pair<QString, int>> ModuleMenus::rightsMenuItems(int module, int menu) const {
    QList<std::pair<QString, int>> items;
    if (module < 1 || module > int(Module::Contracts) + 1 || menu < 1 || menu > 4) return items;
    const QMenu *m = menu == 1 ? apdor_ : tops_[module - 1][menu - 2];
    for (QAction *a : m->actions())
        items.append({a->isSeparator() ? QStringLiteral("-") : a->text(), a->data().toInt()});
    return items;
}

void ModuleMenus::applyRights() {
    const SessionState &s = session();
    for (int m = 0; m <= int(Module::Contracts); ++m) {
        const QString &r = s.rights[rightsModuleOf(Module(m))];
        for (QMenu *menu : tops_[m]) ApplyMenuRights(menu, r);
    }
    ApplyMenuRights(apdor_, s.rights[rightsModuleOf(current_)]);
}

}  // namespace core
