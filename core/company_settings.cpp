/*
 * Fills a CompanySettings from the .pdb file by walking tables whose rows join a section and key
 * to a member, and holds the program's one shared copy. readPdbSettings goes through the tables by
 * kind of value, then reads by hand the keys that need a rule of their own. It writes only the
 * file's options, so the company record and the values derived at open stay as they were. The
 * register folder is not kept there but worked out at each call from the file and the session's
 * work folder.
 */
#include "core/company_settings.h"

#include "core/app_paths.h"
#include "core/session_state.h"
#include "platform/ini/ini_file.h"

#include <QDir>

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
    // The whole text must be a number that fits an int: " 12 " gives 12, while "12a" and "3.5"
    // give 0.
    int v = text.trimmed().toInt(&ok);
    return ok ? v : 0;
}

// A key of the .pdb file read as it is: the member it fills and its default
// (a flag is any number but 0, the profile's reading of a yes/no key).
template <class T, class Default = T>
struct PdbKey {
    // The section is part of the name: E1 stands in several sections, and Projektas is a text in
    // one and a flag in another.
    const char *section;
    const char *key;
    // A pointer to a member, so one loop can serve all rows of a table and fill whichever
    // CompanySettings it is given.
    T CompanySettings::*member;
    // Has a type of its own so that a text row can hold a plain literal while its member is a
    // QString.
    Default def;
};
// A key that is on only when its text is exactly "1".
struct OneKey {
    const char *section;
    const char *key;
    // There is no default to give: a missing key reads as empty text, which is not "1", so the
    // member becomes false.
    bool CompanySettings::*member;
};

// The defaults in these tables repeat the initial values in CompanySettings. Change both together,
// or settings just reset and settings read from an empty file will differ.
const PdbKey<QString, const char *> kTextKeys[] = {
    {"INDEKSAI", "E1", &CompanySettings::INDEKSAI_E1, "0"},
    {"TIK_DATA", "E1", &CompanySettings::TIK_DATA_E1, ""},
    {"TIK_DATA", "E2", &CompanySettings::TIK_DATA_E2, ""},
    {"SYSTEM", "EuruKursas", &CompanySettings::EuruKursas, "3.4528"},
    {"Spausd_Font", "E1", &CompanySettings::Spausd_Font_E1, ""},
    {"FAKTURA_Nr", "PardDokSerija", &CompanySettings::PardDokSerija, ""},
    {"FAKTURA_NUO", "PardavimuPirkejas", &CompanySettings::PardavimuPirkejas, ""},
    {"FAKTURA_NUO", "PardavimuMokTerm", &CompanySettings::PardavimuMokTerm, ""},
    {"FAKTURA_NUO", "PardavimuKasosID", &CompanySettings::PardavimuKasosID, ""},
    {"Pirkimai", "Projektas", &CompanySettings::Pirkimai_Projektas, ""},
    {"Pirkimai", "MokDvigubaDsask", &CompanySettings::MokDvigubaDsask, ""},
    {"PirkimoTiekejas", "PirkimoTiekejas", &CompanySettings::PirkimoTiekejas, ""},
    {"FAKTURA_NUO", "PossaCom", &CompanySettings::PossaCom, "COM1"},
    {"FAKTURA_NUO", "KaupiklioLikuciai", &CompanySettings::KaupiklioLikuciai, ""},
};
// Where the default is -1, a missing key can be told from a 0 written in the file.
const PdbKey<int> kNumberKeys[] = {
    {"VerNr", "E1", &CompanySettings::VerNr_E1, 0},
    {"SYSTEM", "XLS_AUTOSAVE", &CompanySettings::XLS_AUTOSAVE, 0},
    {"Preke", "Nuo", &CompanySettings::Nuo, -1},
    {"Preke", "Iki", &CompanySettings::Iki, -1},
    {"FAKTURA_Nr", "PardFakturosNr", &CompanySettings::PardFakturosNr, -1},
    {"FAKTURA_Nr", "PardDokNr", &CompanySettings::PardDokNr, -1},
    {"Padalinys", "VidinioPardKainaSuPVM", &CompanySettings::VidinioPardKainaSuPVM, 0},
    {"FAKTURA_NUO", "KasosAparatas", &CompanySettings::KasosAparatas, 0},
};
// A row with true is on in a file that lacks the key, so such an option has to be switched off in
// the file explicitly.
const PdbKey<bool> kFlagKeys[] = {
    {"TIK_DATA", "OperPadalinys", &CompanySettings::OperPadalinys, false},
    {"Pirkimai", "OrdSumaGavau", &CompanySettings::OrdSumaGavau, false},
    {"SYSTEM", "NegalimaKeistiNr", &CompanySettings::NegalimaKeistiNr, false},
    {"FAKTURA_NUO", "NeperspetiApieNr", &CompanySettings::NeperspetiApieNr, false},
    {"FAKTURA_NUO", "NeperspetiApieSavik", &CompanySettings::NeperspetiApieSavik, false},
    {"FAKTURA_NUO", "PardavimasSuPVM", &CompanySettings::PardavimasSuPVM, false},
    {"FAKTURA_NUO", "KlientPrekNuolaida", &CompanySettings::KlientPrekNuolaida, false},
    {"FAKTURA_NUO", "SkaiciuotiGdata", &CompanySettings::SkaiciuotiGdata, false},
    {"FAKTURA_NUO", "AntkainNuolaida", &CompanySettings::AntkainNuolaida, true},
    {"FAKTURA_NUO", "DokPadalVienas", &CompanySettings::DokPadalVienas, false},
    {"FAKTURA_NUO", "FakturosData", &CompanySettings::FakturosData, false},
    {"FAKTURA_NUO", "Pirkejas", &CompanySettings::Pirkejas, false},
    {"FAKTURA_NUO", "Kainorastis", &CompanySettings::Kainorastis, false},
    {"FAKTURA_NUO", "DokumentoNr", &CompanySettings::DokumentoNr, false},
    {"FAKTURA_NUO", "BiudzetPajam", &CompanySettings::BiudzetPajam, false},
    {"FAKTURA_NUO", "PrekTekstas", &CompanySettings::PrekTekstas, false},
    {"FAKTURA_NUO", "Dezes", &CompanySettings::Dezes, false},
    {"FAKTURA_NUO", "Projektas", &CompanySettings::FAKTURA_NUO_Projektas, false},
    {"FAKTURA_NUO", "Objektas", &CompanySettings::Objektas, false},
    {"FAKTURA_NUO", "IplaukosPagalDokumentoNr", &CompanySettings::IplaukosPagalDokumentoNr, false},
    {"FAKTURA_NUO", "GrazinimaiSuMinusu", &CompanySettings::GrazinimaiSuMinusu, true},
    {"FAKTURA", "PVMNuoBendrosSumos", &CompanySettings::PVMNuoBendrosSumos, false},
    {"Pirkimai", "PirkAvansBeKoresp", &CompanySettings::PirkAvansBeKoresp, false},
    {"Pirkimai", "MokPagalSkolosSask", &CompanySettings::MokPagalSkolosSask, false},
    {"Pirkimai", "MokPagalPadalinius", &CompanySettings::MokPagalPadalinius, true},
    {"Pirkimai", "MokNeigSumos", &CompanySettings::MokNeigSumos, true},
    {"Pirkimai", "TLKPozymis", &CompanySettings::TLKPozymis, false},
    {"Pirkimai", "PanevezioTLK", &CompanySettings::PanevezioTLK, false},
    {"Pirkimai", "AvansaiPagalIstraip", &CompanySettings::AvansaiPagalIstraip, false},
    {"Pirkimai", "AvansaiPagalSutartis", &CompanySettings::AvansaiPagalSutartis, true},
    {"Pirkimai", "MokDvigubaBuh", &CompanySettings::MokDvigubaBuh, false},
    {"Pirkimai", "MokPagalProjektus", &CompanySettings::MokPagalProjektus, true},
    {"Pirkimai", "IslaiduStraipsniai", &CompanySettings::IslaiduStraipsniai, false},
    {"Pirkimai", "PirkimaiPardKaina", &CompanySettings::PirkimaiPardKaina, false},
    {"Pirkimai", "EM_komentaras", &CompanySettings::EM_komentaras, true},
    {"Pirkimai", "EM_istraipsnis", &CompanySettings::EM_istraipsnis, false},
    {"Pirkimai", "EM_faktdata", &CompanySettings::EM_faktdata, true},
    {"Pirkimai", "EM_faktsuma", &CompanySettings::EM_faktsuma, true},
    {"VartAtask", "Mokejimai", &CompanySettings::Mokejimai, true},
    {"SYSTEM", "SKOLOSM", &CompanySettings::SKOLOSM, false},
    {"SYSTEM", "SkoluCentai", &CompanySettings::SkoluCentai, true},
    {"SYSTEM", "KoreguotiKaina", &CompanySettings::KoreguotiKaina, true},
    {"FAKTURA_NUO", "ProjektPagalPadalini", &CompanySettings::ProjektPagalPadalini, false},
    {"FAKTURA_NUO", "PrekesSvoris", &CompanySettings::PrekesSvoris, false},
    {"FAKTURA_NUO", "PardFaktSumuoti", &CompanySettings::PardFaktSumuoti, false},
    {"PARAMETRAI", "PardavimoPP", &CompanySettings::PardavimoPP, false},
    {"PARAMETRAI", "DKPProjektus", &CompanySettings::DKPProjektus, false},
};
// A key belongs here rather than among the flags when other numbers must not switch it on: "2" is
// on for a flag but off here.
const OneKey kOneKeys[] = {
    {"AVANS_PVM", "E1", &CompanySettings::AVANS_PVM_E1},
    {"FAKTURA_NUO", "Kodas", &CompanySettings::Kodas},
    {"FAKTURA_NUO", "Mterminas", &CompanySettings::Mterminas},
    {"FAKTURA_NUO", "Padalin", &CompanySettings::Padalin},
    {"FAKTURA_NUO", "Kontaktas", &CompanySettings::Kontaktas},
    {"FAKTURA_NUO", "Masmuo", &CompanySettings::Masmuo},
    {"FAKTURA_NUO", "Koment", &CompanySettings::Koment},
    {"PVM", "NulPVM", &CompanySettings::NulPVM},
};
}  // namespace

// The reference stays good after resetCompanySettings, which assigns into the same object; only
// the values seen through it change.
CompanySettings &companySettings() {
    return g_settings;
}
void resetCompanySettings() {
    // Brings back the initial value of each member, the company record and the derived values
    // included, not just the .pdb options.
    g_settings = CompanySettings();
}

QString CompanySettings::purchaseAccount(int n) const {
    // Slot 15 gives element 14; slots 0 and 16 give an empty text instead of reading outside the
    // array.
    return n >= 1 && n <= int(purchaseAccounts.size()) ? purchaseAccounts[n - 1] : QString();
}
QString CompanySettings::salesAccount(int n) const {
    // The limit comes from this array's own size, so slots 16 and 17 are valid here though they
    // are not for purchases.
    return n >= 1 && n <= int(salesAccounts.size()) ? salesAccounts[n - 1] : QString();
}

QString decimalsMask(int decimals) {
    // Negative counts also end here, so the fill below gets at least one digit: 3 gives "0.000".
    if (decimals <= 0) return QStringLiteral("0");
    return QStringLiteral("0.") + QString(decimals, QLatin1Char('0'));
}

void readPdbSettings(const ini::IniFile &f, CompanySettings &s) {
    // Each option is assigned whether or not its key is present, so reading a second file into the
    // same object leaves no option over from the first.
    for (const auto &k : kTextKeys)
        s.*k.member = rs(f, k.section, k.key, k.def);
    for (const auto &k : kNumberKeys)
        s.*k.member = ri(f, k.section, k.key, k.def);
    for (const auto &k : kFlagKeys)
        s.*k.member = rb(f, k.section, k.key, k.def);
    for (const OneKey &k : kOneKeys)
        s.*k.member = rs(f, k.section, k.key) == QLatin1String("1");
    // The comparison is exact, letter case included: "trumpa" or a missing key leaves the member
    // true.
    s.BlankP = rs(f, "FAKTURA_NUO", "BlankP") != QLatin1String("Trumpa");
    // This key and the two after it are read as text first, so that an empty or unreadable entry
    // becomes 0 by the rule of textToIntOrZero.
    s.Ivedimo_forma = textToIntOrZero(rs(f, "FAKTURA_NUO", "Ivedimo_forma"));
    s.Pirkim = textToIntOrZero(rs(f, "Padalinys", "Pirkim"));
    s.Pard = textToIntOrZero(rs(f, "Padalinys", "Pard"));
    // The flag itself defaults to true, so it cannot show whether the file said yes or said
    // nothing. The text is read once more to tell these apart; blanks alone count as not given.
    s.MokPagalProjektusGiven = !rs(f, "Pirkimai", "MokPagalProjektus").trimmed().isEmpty();
    for (int i = 0; i < 5; ++i) {
        // Keys and default captions count from 1, the array from 0: element 0 takes SASKAITA1 and,
        // when that is missing, the caption "Sąskaita1".
        s.SASKAITA[i] =
            f.readString(QStringLiteral("VATASKAITA"), QStringLiteral("SASKAITA%1").arg(i + 1),
                         QStringLiteral("Sąskaita%1").arg(i + 1));
    }
}

QString registerFolder(const ini::IniFile &pdb) {
    // Trimmed so that an entry of blanks counts as not set and falls back to the default folder.
    const QString set = pdb.readString(QStringLiteral("FAKTURA"), QStringLiteral("DATECS_CEKIAI_DIR")).trimmed();
    return set.isEmpty() ? defaultRegisterFolder() : set;
}

QString defaultRegisterFolder() {
    const QString work = session().workFolder.trimmed();
    // An empty path would make QDir mean the current directory, hence the fallback to
    // defaultWorkFolder. The path is only put together here; the folder is not created.
    return QDir(work.isEmpty() ? defaultWorkFolder() : work).filePath(QStringLiteral("CASYST"));
}

}  // namespace core
