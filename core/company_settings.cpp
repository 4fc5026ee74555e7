#include "core/company_settings.h"

#include "platform/ini/ini_file.h"

namespace core {
namespace {

CompanySettings g_settings;

QString rs(const ini::IniFile &f, const char *sec, const char *key, const char *def = "") {
    return f.readString(QString::fromUtf8(sec), QString::fromUtf8(key), QString::fromUtf8(def));
}
bool rb(const ini::IniFile &f, const char *sec, const char *key, bool def) {
    return f.readBool(QString::fromUtf8(sec), QString::fromUtf8(key), def);
}
int ri(const ini::IniFile &f, const char *sec, const char *key, int def) {
    return f.readInteger(QString::fromUtf8(sec), QString::fromUtf8(key), def);
}
// An empty or unreadable text gives 0.
int textToIntOrZero(const QString &text) {
    bool ok = false;
    int v = text.trimmed().toInt(&ok);
    return ok ? v : 0;
}

}  // namespace

CompanySettings &companySettings() {
    return g_settings;
}
void resetCompanySettings() {
    g_settings = CompanySettings();
}

QString CompanySettings::purchaseAccount(int n) const {
    return n >= 1 && n <= int(purchaseAccounts.size()) ? purchaseAccounts[n - 1] : QString();
}
QString CompanySettings::salesAccount(int n) const {
    return n >= 1 && n <= int(salesAccounts.size()) ? salesAccounts[n - 1] : QString();
}

QString decimalsMask(int decimals) {
    if (decimals <= 0) return QStringLiteral("0");
    return QStringLiteral("0.") + QString(decimals, QLatin1Char('0'));
}

void readPdbSettings(const ini::IniFile &f, CompanySettings &s) {
    s.INDEKSAI_E1 = rs(f, "INDEKSAI", "E1", "0");
    s.TIK_DATA_E1 = rs(f, "TIK_DATA", "E1");
    s.TIK_DATA_E2 = rs(f, "TIK_DATA", "E2");
    s.VerNr_E1 = ri(f, "VerNr", "E1", 0);
    s.AVANS_PVM_E1 = rs(f, "AVANS_PVM", "E1") == QLatin1String("1");
    s.OperPadalinys = rb(f, "TIK_DATA", "OperPadalinys", false);
    s.OrdSumaGavau = rb(f, "Pirkimai", "OrdSumaGavau", false);
    s.NegalimaKeistiNr = rb(f, "SYSTEM", "NegalimaKeistiNr", false);
    s.XLS_AUTOSAVE = ri(f, "SYSTEM", "XLS_AUTOSAVE", 0);
    s.EuruKursas = rs(f, "SYSTEM", "EuruKursas", "3.4528");
    s.Nuo = ri(f, "Preke", "Nuo", -1);
    s.Iki = ri(f, "Preke", "Iki", -1);
    s.Spausd_Font_E1 = rs(f, "Spausd_Font", "E1");
    s.PardFakturosNr = ri(f, "FAKTURA_Nr", "PardFakturosNr", -1);
    s.PardDokNr = ri(f, "FAKTURA_Nr", "PardDokNr", -1);
    s.PardDokSerija = rs(f, "FAKTURA_Nr", "PardDokSerija");
    s.NeperspetiApieNr = rb(f, "FAKTURA_NUO", "NeperspetiApieNr", false);
    s.NeperspetiApieSavik = rb(f, "FAKTURA_NUO", "NeperspetiApieSavik", false);
    s.PardavimasSuPVM = rb(f, "FAKTURA_NUO", "PardavimasSuPVM", false);
    s.KlientPrekNuolaida = rb(f, "FAKTURA_NUO", "KlientPrekNuolaida", false);
    s.SkaiciuotiGdata = rb(f, "FAKTURA_NUO", "SkaiciuotiGdata", false);
    s.BlankP = rs(f, "FAKTURA_NUO", "BlankP") != QLatin1String("Trumpa");
    s.Kodas = rs(f, "FAKTURA_NUO", "Kodas") == QLatin1String("1");
    s.Mterminas = rs(f, "FAKTURA_NUO", "Mterminas") == QLatin1String("1");
    s.Padalin = rs(f, "FAKTURA_NUO", "Padalin") == QLatin1String("1");
    s.Kontaktas = rs(f, "FAKTURA_NUO", "Kontaktas") == QLatin1String("1");
    s.Masmuo = rs(f, "FAKTURA_NUO", "Masmuo") == QLatin1String("1");
    s.Koment = rs(f, "FAKTURA_NUO", "Koment") == QLatin1String("1");
    s.AntkainNuolaida = rb(f, "FAKTURA_NUO", "AntkainNuolaida", true);
    s.DokPadalVienas = rb(f, "FAKTURA_NUO", "DokPadalVienas", false);
    s.FakturosData = rb(f, "FAKTURA_NUO", "FakturosData", false);
    s.Pirkejas = rb(f, "FAKTURA_NUO", "Pirkejas", false);
    s.Kainorastis = rb(f, "FAKTURA_NUO", "Kainorastis", false);
    s.DokumentoNr = rb(f, "FAKTURA_NUO", "DokumentoNr", false);
    s.PardavimuPirkejas = rs(f, "FAKTURA_NUO", "PardavimuPirkejas");
    s.PardavimuMokTerm = rs(f, "FAKTURA_NUO", "PardavimuMokTerm");
    s.PardavimuKasosID = rs(f, "FAKTURA_NUO", "PardavimuKasosID");
    s.BiudzetPajam = rb(f, "FAKTURA_NUO", "BiudzetPajam", false);
    s.Ivedimo_forma = textToIntOrZero(rs(f, "FAKTURA_NUO", "Ivedimo_forma"));
    s.NulPVM = rs(f, "PVM", "NulPVM") == QLatin1String("1");
    s.PrekTekstas = rb(f, "FAKTURA_NUO", "PrekTekstas", false);
    s.Dezes = rb(f, "FAKTURA_NUO", "Dezes", false);
    s.FAKTURA_NUO_Projektas = rb(f, "FAKTURA_NUO", "Projektas", false);
    s.Objektas = rb(f, "FAKTURA_NUO", "Objektas", false);
    s.IplaukosPagalDokumentoNr = rb(f, "FAKTURA_NUO", "IplaukosPagalDokumentoNr", false);
    s.GrazinimaiSuMinusu = rb(f, "FAKTURA_NUO", "GrazinimaiSuMinusu", true);
    s.PVMNuoBendrosSumos = rb(f, "FAKTURA", "PVMNuoBendrosSumos", false);
    s.Pirkimai_Projektas = rs(f, "Pirkimai", "Projektas");
    s.Pirkim = textToIntOrZero(rs(f, "Padalinys", "Pirkim"));
    s.Pard = textToIntOrZero(rs(f, "Padalinys", "Pard"));
    s.VidinioPardKainaSuPVM = ri(f, "Padalinys", "VidinioPardKainaSuPVM", 0);
    s.PirkAvansBeKoresp = rb(f, "Pirkimai", "PirkAvansBeKoresp", false);
    s.MokPagalSkolosSask = rb(f, "Pirkimai", "MokPagalSkolosSask", false);
    s.MokPagalPadalinius = rb(f, "Pirkimai", "MokPagalPadalinius", true);
    s.MokNeigSumos = rb(f, "Pirkimai", "MokNeigSumos", true);
    s.TLKPozymis = rb(f, "Pirkimai", "TLKPozymis", false);
    s.PanevezioTLK = rb(f, "Pirkimai", "PanevezioTLK", false);
    s.AvansaiPagalIstraip = rb(f, "Pirkimai", "AvansaiPagalIstraip", false);
    s.AvansaiPagalSutartis = rb(f, "Pirkimai", "AvansaiPagalSutartis", true);
    s.MokDvigubaBuh = rb(f, "Pirkimai", "MokDvigubaBuh", false);
    s.MokDvigubaDsask = rs(f, "Pirkimai", "MokDvigubaDsask");
    s.MokPagalProjektus = rb(f, "Pirkimai", "MokPagalProjektus", true);
    s.MokPagalProjektusGiven = !rs(f, "Pirkimai", "MokPagalProjektus").trimmed().isEmpty();
    s.IslaiduStraipsniai = rb(f, "Pirkimai", "IslaiduStraipsniai", false);
    s.PirkimaiPardKaina = rb(f, "Pirkimai", "PirkimaiPardKaina", false);
    s.EM_komentaras = rb(f, "Pirkimai", "EM_komentaras", true);
    s.EM_istraipsnis = rb(f, "Pirkimai", "EM_istraipsnis", false);
    s.EM_faktdata = rb(f, "Pirkimai", "EM_faktdata", true);
    s.EM_faktsuma = rb(f, "Pirkimai", "EM_faktsuma", true);
    s.Mokejimai = rb(f, "VartAtask", "Mokejimai", true);
    for (int i = 0; i < 5; ++i) {
        s.SASKAITA[i] =
            f.readString(QStringLiteral("VATASKAITA"), QStringLiteral("SASKAITA%1").arg(i + 1),
                         QStringLiteral("Sąskaita%1").arg(i + 1));
    }
    s.SKOLOSM = rb(f, "SYSTEM", "SKOLOSM", false);
    s.SkoluCentai = rb(f, "SYSTEM", "SkoluCentai", true);
    s.KoreguotiKaina = rb(f, "SYSTEM", "KoreguotiKaina", true);
    s.ProjektPagalPadalini = rb(f, "FAKTURA_NUO", "ProjektPagalPadalini", false);
    s.PrekesSvoris = rb(f, "FAKTURA_NUO", "PrekesSvoris", false);
    s.PardFaktSumuoti = rb(f, "FAKTURA_NUO", "PardFaktSumuoti", false);
    s.PardavimoPP = rb(f, "PARAMETRAI", "PardavimoPP", false);
    s.DKPProjektus = rb(f, "PARAMETRAI", "DKPProjektus", false);
    s.PirkimoTiekejas = rs(f, "PirkimoTiekejas", "PirkimoTiekejas");
    s.PossaCom = rs(f, "FAKTURA_NUO", "PossaCom", "COM1");
    s.KasosAparatas = ri(f, "FAKTURA_NUO", "KasosAparatas", 0);
    s.KaupiklioLikuciai = rs(f, "FAKTURA_NUO", "KaupiklioLikuciai");
}

}  // namespace core
