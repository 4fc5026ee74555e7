// The company's settings: the options of its .pdb file, the company record of
// IMONE.DB and the values derived when the database is opened (number
// formats, account positions, base currency, euro rate). Program-wide, since
// one database is open at a time.
#pragma once

#include "platform/forward.h"

#include <QString>
#include <array>

namespace core {

// The company record, first row of IMONE.DB.
struct CompanyRecord {
    QString IMPAV;  // company name
    QString Imvad;
    QString Imfin;
    QString Imkasa;
    QString ImAdr;
    QString RejestroNr;
    int Pirk_Kain = 2;  // decimals of purchase prices
    int Pard_Kain = 2;  // decimals of sale prices
    int Pr_Kiek = 2;    // decimals of quantities
    int Svoris_Decm = 2;
    int AntkPozymis = 0;
    // Cost write-off method: "1" continuous FIFO, "2" card cost, "3" periodic FIFO.
    QString PardNur = QStringLiteral("3");
    QString Uzdata;
    QString Versija;  // trimmed, upper case; empty when the table has no such field
    QString Itipas;
    QString SdrKod;
    QString Imkod;
    QString Pvmkodas;
    QString Telef;
    QString Fax;
    std::array<QString, 5> Bkod;
    std::array<QString, 5> Bpav;
    std::array<QString, 5> Asask;
};

struct CompanySettings {
    // ---- .pdb options, read at each open in this order
    QString INDEKSAI_E1 = QStringLiteral("0");
    QString TIK_DATA_E1;
    QString TIK_DATA_E2;
    int VerNr_E1 = 0;
    bool AVANS_PVM_E1 = false;
    bool OperPadalinys = false;
    bool OrdSumaGavau = false;
    bool NegalimaKeistiNr = false;
    int XLS_AUTOSAVE = 0;
    QString EuruKursas = QStringLiteral("3.4528");
    int Nuo = -1;
    int Iki = -1;
    QString Spausd_Font_E1;
    int PardFakturosNr = -1;
    int PardDokNr = -1;
    QString PardDokSerija;
    bool NeperspetiApieNr = false;
    bool NeperspetiApieSavik = false;
    bool PardavimasSuPVM = false;
    bool KlientPrekNuolaida = false;
    bool SkaiciuotiGdata = false;
    bool BlankP = true;  // FAKTURA_NUO/BlankP: true unless the text is "Trumpa"
    bool Kodas = false;
    bool Mterminas = false;
    bool Padalin = false;
    bool Kontaktas = false;
    bool Masmuo = false;
    bool Koment = false;
    bool AntkainNuolaida = true;
    bool DokPadalVienas = false;
    bool FakturosData = false;
    bool Pirkejas = false;
    bool Kainorastis = false;
    bool DokumentoNr = false;
    QString PardavimuPirkejas;
    QString PardavimuMokTerm;
    QString PardavimuKasosID;
    bool BiudzetPajam = false;
    int Ivedimo_forma = 0;
    bool NulPVM = false;
    bool PrekTekstas = false;
    bool Dezes = false;
    bool FAKTURA_NUO_Projektas = false;
    bool Objektas = false;
    bool IplaukosPagalDokumentoNr = false;
    bool GrazinimaiSuMinusu = true;
    bool PVMNuoBendrosSumos = false;
    QString Pirkimai_Projektas;
    int Pirkim = 0;
    int Pard = 0;
    int VidinioPardKainaSuPVM = 0;
    bool PirkAvansBeKoresp = false;
    bool MokPagalSkolosSask = false;
    bool MokPagalPadalinius = true;
    bool MokNeigSumos = true;
    bool TLKPozymis = false;
    bool PanevezioTLK = false;
    bool AvansaiPagalIstraip = false;
    bool AvansaiPagalSutartis = true;
    bool MokDvigubaBuh = false;
    QString MokDvigubaDsask;
    bool MokPagalProjektus = true;
    bool IslaiduStraipsniai = false;
    bool PirkimaiPardKaina = false;
    bool EM_komentaras = true;
    bool EM_istraipsnis = false;
    bool EM_faktdata = true;
    bool EM_faktsuma = true;
    bool Mokejimai = true;
    QString SASKAITA[5];  // VATASKAITA, the VAT report's account captions
    bool SKOLOSM = false;
    bool SkoluCentai = true;
    bool KoreguotiKaina = true;
    bool ProjektPagalPadalini = false;
    bool PrekesSvoris = false;
    bool PardFaktSumuoti = false;
    bool PardavimoPP = false;
    bool DKPProjektus = false;
    QString PirkimoTiekejas;
    QString PossaCom = QStringLiteral("COM1");
    int KasosAparatas = 0;
    QString KaupiklioLikuciai;

    // True when Pirkimai/MokPagalProjektus was given (not empty) in the file.
    bool MokPagalProjektusGiven = false;

    // ---- values derived at open
    bool dateWindow = false;  // both TIK_DATA dates given
    bool indexRebuildRequested = false;
    QString printFontName = QStringLiteral("Times New Roman");
    int companyType = 0;
    bool budgetInstitution = false;
    int surchargeFlag = 0;
    CompanyRecord company;
    QString companyTitle;  // company name - company code

    QString quantityFormat = QStringLiteral("0.00");
    QString salePriceFormat = QStringLiteral("0.00");
    QString purchasePriceFormat = QStringLiteral("0.00");
    QString weightFormat = QStringLiteral("0.00");
    QString amountFormat = QStringLiteral("0.00");

    // Account positions; slot n is element n - 1.
    std::array<QString, 15> purchaseAccounts;
    std::array<QString, 17> salesAccounts;

    QString currencySign = QStringLiteral("LTL");  // base currency
    double euroRate = 3.4528;

    // State of the sales menu item "&B. Kainoraščiai".
    bool priceListsEnabled = true;

    // Slot n (1-based) of the purchase / sales account positions; empty when out of range.
    QString purchaseAccount(int n) const;
    QString salesAccount(int n) const;
};

CompanySettings &companySettings();
void resetCompanySettings();  // tests

// Reads every option of the .pdb file into s; a missing key gives its default.
void readPdbSettings(const ini::IniFile &f, CompanySettings &s);

// The folder where the program and the register programs exchange their
// files (.pdb FAKTURA DATECS_CEKIAI_DIR): as set, else defaultRegisterFolder().
QString registerFolder(const ini::IniFile &pdb);
// "CASYST" in the workstation's work folder.
QString defaultRegisterFolder();

// A display mask: "0" for no decimals, else "0." and as many "0".
QString decimalsMask(int decimals);

}  // namespace core
