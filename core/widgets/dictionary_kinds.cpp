#include "core/widgets/dictionary_kinds.h"

#include <array>

namespace core {

namespace {

using F = DictionaryFilter;

DictionaryKind k(int kind, const char *caption, const char *title, const char *table, const char *key,
                 const char *name, const char *codeOrder, const char *nameOrder, bool offersNew,
                 F filter = F::None, const char *filterField = "", int filterValue = 0) {
    DictionaryKind d;
    d.kind = kind;
    d.caption = QString::fromUtf8(caption);
    d.nameTitle = QString::fromUtf8(title);
    d.table = QString::fromUtf8(table);
    d.keyField = QString::fromUtf8(key);
    d.nameField = QString::fromUtf8(name);
    d.codeOrder = QString::fromUtf8(codeOrder);
    d.nameOrder = QString::fromUtf8(nameOrder);
    d.offersNew = offersNew;
    d.filter = filter;
    d.filterField = QString::fromUtf8(filterField);
    d.filterValue = filterValue;
    return d;
}

const std::array<DictionaryKind, kDictionaryKindCount> &kinds() {
    static const std::array<DictionaryKind, kDictionaryKindCount> table = {{
        k(1, "Pasirinkti darbuotoją", "Pavardė,vardas", "asmenys.db", "kodas", "pava", "kodas", "pava", true),
        k(2, "Pasirinkti tekstą", "Tekstas", "ordteks.db", "kodas", "tekstas", "kodas", "kodas", true),
        k(3, "Pasirinkti tekstą", "Tekstas", "ftekst.db", "kodas", "tekstas", "kodas", "kodas", false),
        k(4, "Pasirinkti sąskaitą", "Pavadinimas", "sask.db", "bsask", "sapav", "bsask", "bsask", true),
        k(5, "Pasirinkti gavėją", "Pavadinimas", "pirktiek.db", "tpkodas", "tpav", "tpkodas", "tpav", true),
        k(6, "Pasirinkti tiekėją", "Pavadinimas", "pirktiek.db", "tpkodas", "tpav", "tpkodas", "tpav", true),
        k(7, "Pasirinkti prekę", "Pavadinimas", "prekes.db", "prkodas", "prpav", "prkodas", "prpav", true),
        k(8, "Pasirinkti mokėjimo sąlygą", "Tekstas", "mokejim.db", "mkod", "koment", "mkod", "mkod", false),
        k(9, "Pasirinkti tekstą", "Tekstas", "ftekst.db", "kodas", "tekstas", "kodas", "kodas", false),
        k(10, "Pasirinkti pirkėją", "Pavadinimas", "pirktiek.db", "tpkodas", "tpav", "tpkodas", "tpav", true),
        k(11, "Pasirinkti prekių grupę", "Pavadinimas", "lentyna.db", "lnr", "lpav", "lnr", "lpav", true),
        k(12, "Pasirinkti PVM kodą", "Komentaras", "pvm.db", "pvmkod", "koment", "pvmkod", "pvmkod", false),
        k(13, "Pasirinkti mokėjimo būdą", "Tekstas", "mokejim.db", "mkod", "koment", "mkod", "mkod", false),
        k(14, "Pasirinkti mokėjimo terminą", "Tekstas", "mter.db", "kodas", "pavad", "kodas", "kodas", true),
        k(15, "Pasirinkti operacijos šabloną", "Komentaras", "buhop.db", "okodas", "koment", "okodas", "okodas", true),
        k(16, "Pasirinkti padalinį", "Pavadinimas", "Padal.db", "Kodas", "pava", "kodas", "pava", false),
        k(17, "Pasirinkti valiutą", "Pavadinimas", "Valiuta.db", "Kodas", "pavadinimas", "kodas", "kodas", false),
        k(18, "Pasirinkti išlaidų kodą", "Turinys", "Islaidos.db", "Kodas", "Turinys", "kodas", "kodas", false),
        k(19, "Pasirinkti banko kodą", "Pavadinimas", "Banks.db", "BankCode", "BankInfo", "BankCode", "BankCode", true),
        k(20, "Pasirinkti pastovų mokėjimą", "Turinys", "pastmok.db", "kodas", "turinys", "kodas", "kodas", false,
          F::FieldEquals, "pozymis", 1),
        k(21, "Pasirinkti kainoraštį", "Kodas", "kainrst.db", "Kodas", "Pavadinimas", "kodas", "kodas", false),
        k(22, "Pasirinkti projektą", "Kodas", "projekt.db", "Kodas", "Pavadinimas", "kodas", "kodas", false),
        k(23, "Pasirinkti objektą", "Kodas", "objekt.db", "Kodas", "Pavadinimas", "kodas", "kodas", true),
        k(24, "Pasirinkti sutarties rūšį", "Kodas", "sutrusys.db", "Kodas", "Pavadinimas", "PirkPard;Kodas",
          "PirkPard;Kodas", false, F::FieldIsNull, "PirkPard"),
        k(25, "Pasirinkti įmokos kodą", "Tekstas", "imokos.db", "kodas", "tekstas", "kodas", "kodas", false),
        k(26, "Pasirinkti darbuotoją", "Pavardė,vardas", "asmenys.db", "kodas", "pava", "kodas", "pava", true),
        k(27, "Pasirinkti užsakymo rūšį", "Kodas", "sutrusys.db", "Kodas", "Pavadinimas", "PirkPard;Kodas",
          "PirkPard;Kodas", false, F::FieldEquals, "PirkPard", 2),
        k(28, "Pasirinkti klientų kategoriją", "Kodas", "Pirktiekkat.db", "Kodas", "Pavadinimas", "Kodas", "Kodas", false),
        k(29, "Pasirinkti vairuotoją", "Kodas", "Vairuotojai.db", "Kodas", "Pavarde", "Kodas", "Kodas", false),
        k(30, "Pasirinkti tiekėjo padalinį", "Kodas", "tiekpadal.db", "PadalKodas", "Pavadinimas",
          "TpKodas;PadalKodas", "TpKodas;PadalKodas", false, F::FieldEqualsPickFilter, "TpKodas"),
        k(31, "Pasirinkti avanso apyskaitos kodą", "Kodas", "avansisl.db", "Kodas", "Tekstas", "Kodas", "Kodas", false),
        k(32, "Pasirinkti nuomos paslaugų išlaidų kodą", "Kodas", "nuomisl.db", "Kodas", "Tekstas", "Kodas", "Kodas", false),
        k(33, "Pasirinkti nusidėvėjimo skaičiavimo būdą", "Pavadinimas", "itskaicmt.db", "itskaicmtid", "pavadinimas",
          "itskaicmtid", "itskaicmtid", false),
        k(34, "Pasirinkti turto buhalterinę grupę", "Pavadinimas", "itgrupe.db", "itgrupeid", "pavadinimas", "itgrupeid",
          "itgrupeid", false),
        k(35, "Pasirinkti turto rūšį", "Pavadinimas", "itrusys.db", "id", "pavadinimas", "id", "pavadinimas", false),
        k(36, "Pasirinkti įsigijimo būdą", "Pavadinimas", "pirkprz.db", "pirkprzid", "pavadinimas", "pirkprzid",
          "pavadinimas", false),
        k(37, "Pasirinkti amortizacijos šifrą", "Pavadinimas", "itsifras.db", "sifrasid", "pavadinimas", "sifrasid",
          "pavadinimas", false),
        k(38, "Pasirinkti buhalterinę klasę", "Pavadinimas", "klases.db", "klaseid", "pavadinima", "klaseid",
          "pavadinima", false),
        k(39, "Pasirinkti IT buvimo vietą", "Pavadinimas", "itvietos.db", "id", "pavadinimas", "id", "pavadinimas", false),
        k(40, "Pasirinkti kortelės stovį", "Pavadinimas", "stovis.db", "stovisid", "pavadinimas", "stovisid",
          "pavadinimas", false, F::FieldOutside3To4, "stovisid"),
        k(41, "Pasirinkti pastovų mokėjimą", "Turinys", "pastmok.db", "kodas", "turinys", "kodas", "kodas", false,
          F::FieldEquals, "pozymis", 2),
        k(42, "Pasirinkti receptūrą", "Pavadinimas", "prekes.db", "prkodas", "prpav", "prkodas", "prpav", false,
          F::FieldEquals, "komplp", 1),
        k(43, "Pasirinkti miestą", "Pavadinimas", "miestai.db", "kodas", "pavad", "kodas", "kodas", false),
        k(44, "Pasirinkti buhalterinę klasę", "Pavadinimas", "ttklases.db", "klaseid", "pavadinima", "klaseid",
          "pavadinima", false),
        k(45, "Pasirinkti stovį", "Pavadinimas", "ttstovis.db", "stovisid", "pavadinimas", "stovisid", "pavadinimas",
          false),
        k(46, "Pasirinkti nurašymo priežastį", "Pavadinimas", "NurasPriez.db", "kodas", "pavad", "kodas", "", false),
        k(47, "Pasirinkti pirkymo priežastį", "Pavadinimas", "TTPrezas.db", "kodas", "pavad", "Poz;kodas", "", false,
          F::FieldEquals, "Poz", 0),
        k(48, "Pasirinkti nurašymo priežastį", "Pavadinimas", "NurasPrz.db", "NurasPrzID", "pavadinimas", "NurasPrzID",
          "", false),
        k(49, "Pasirinkti pardavymo priežastį", "Pavadinimas", "PardPrz.db", "PardPrzID", "pavadinimas", "PardPrzID",
          "", false),
        k(50, "Pasirinkti TT rūšį", "Pavadinimas", "TTRusys.db", "kodas", "pavad", "kodas", "", false),
        k(51, "Pasirinkti akcizą", "Turinys", "Akcizai.db", "akcizokodas", "turinys", "akcizokodas", "", false),
        k(52, "Pasirinkti maršrutą", "Turinys", "Marsrutai.db", "Marsrutas", "turinys", "marsrutas", "marsrutas", false),
        k(53, "Pasirinkti seriją", "Turinys", "DokumentNr.db", "Serija", "turinys", "Serija", "", false),
        k(54, "Pasirinkti artikulą", "Pavadinimas", "VPkodai.db", "kodas", "pavadinimas", "kodas", "kodas", false),
        k(55, "Pasirinkti prekės artikulą", "Pavadinimas", "Prekes.db", "artikulas", "prpav", "artikulas", "prpav", false),
    }};
    return table;
}

CaptionKind c(const char *table, const char *key, const char *name, F filter = F::None,
              const char *filterField = "", int value = 0) {
    CaptionKind ck;
    ck.table = QString::fromUtf8(table);
    ck.keyField = QString::fromUtf8(key);
    ck.nameField = QString::fromUtf8(name);
    ck.filter = filter;
    ck.filterField = QString::fromUtf8(filterField);
    ck.filterValue = value;
    return ck;
}

const std::array<CaptionKind, kCaptionKindCount> &captions() {
    static const std::array<CaptionKind, kCaptionKindCount> table = {{
        c("asmenys.db", "kodas", "pava"),
        c("pirktiek.db", "TPKodas", "TPav"),
        c("valiuta.db", "kodas", "zenklas"),
        c("sutrusys.db", "kodas", "Pavadinimas", F::FieldEquals, "pirkpard", 2),
        c("sutrusys.db", "kodas", "Pavadinimas", F::FieldIsNull, "pirkpard"),
        c("prekes.db", "PrKodas", "PrPav"),
        c("lentyna.db", "LNr", "LPav"),
        c("pirktiekkat.db", "Kodas", "Pavadinimas"),
        c("padal.db", "Kodas", "Pava"),
        c("pvm.db", "PVMKod", "Koment"),
        c("sask.db", "BSask", "SaPav"),
        c("vairuotojai.db", "Kodas", "Pavarde"),
        c("tiekpadal.db", "PadalKodas", "Pavadinimas", F::FieldEqualsPickFilter, "TpKodas"),
        c("tiekpadal.db", "PadalKodas", "Pavadinimas"),
        c("Projekt.db", "Kodas", "Pavadinimas"),
        c("Objekt.db", "Kodas", "Pavadinimas"),
        c("Miestai.db", "Kodas", "Pavad"),
        c("Marsrutai.db", "Marsrutas", "Turinys"),
        c("VPkodai.db", "Kodas", "Pavadinimas"),
    }};
    return table;
}

}  // namespace

db::Condition noRowCondition() { return db::Condition::any({}); }

const DictionaryKind *dictionaryKind(int kind) {
    if (kind < 1 || kind > kDictionaryKindCount) return nullptr;
    return &kinds()[static_cast<size_t>(kind - 1)];
}

const CaptionKind *captionKind(int kind) {
    if (kind < 0 || kind >= kCaptionKindCount) return nullptr;
    return &captions()[static_cast<size_t>(kind)];
}

db::Condition dictionaryCondition(DictionaryFilter filter, const QString &field, int value,
                                  const QString &pickFilterValue) {
    switch (filter) {
    case F::None:
        return {};
    case F::FieldEquals:
        return db::Condition::eq(field, value);
    case F::FieldIsNull:
        return db::Condition::isNull(field);
    case F::FieldEqualsPickFilter: {
        const QString v = pickFilterValue.trimmed();
        // Nothing to compare with: no row qualifies.
        if (v.isEmpty()) return noRowCondition();
        return db::Condition::eq(field, v);
    }
    case F::FieldOutside3To4:
        return db::Condition::any({db::Condition::lt(field, 3), db::Condition::gt(field, 4)});
    }
    return {};
}

QString resolveFieldName(const db::TableDef &def, const QString &name) {
    if (name.isEmpty()) return {};
    const int i = def.fieldIndex(name);
    if (i >= 0) return def.fields[i].name;
    for (const db::FieldDef &f : def.fields)
        if (f.name.startsWith(name, Qt::CaseInsensitive)) return f.name;
    return {};
}

}  // namespace core
