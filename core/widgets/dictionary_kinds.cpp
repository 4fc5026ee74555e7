/*
 * Describes code dictionaries as data, so that a pick list or a code caption can be driven by a
 * number instead of its own code. Two constant tables are built on first use, and the lookups hand
 * out pointers into them after a range check. A caller takes the entry for its number, passes the
 * entry's filter, field and value to dictionaryCondition together with its own pick value, and
 * gets a condition for the query. Field names can be matched to a table's real definition with
 * resolveFieldName. Nothing here opens a table or changes the entries after they are built.
 */
#include "core/widgets/dictionary_kinds.h"

#include "core/field_list.h"

#include <array>

namespace core {

namespace {

using F = DictionaryFilter;

// Builds one pick list entry from plain literals. The texts are read as UTF-8, which the
// Lithuanian captions need. The last three arguments may be left out, which gives an entry without
// a filter. The filter value is a number, so an entry that compares with text has to take that
// text from the caller, as FieldEqualsPickFilter does. Note the order: offersNew comes before the
// filter here, but is the last member of the struct.
DictionaryKind k(int kind, const char *caption, const char *title, const char *table, const char *key,
                 const char *name, const FieldList &codeOrder, const FieldList &nameOrder,
                 bool offersNew, F filter = F::None, const char *filterField = "",
                 int filterValue = 0) {
    DictionaryKind d;
    d.kind = kind;
    d.caption = QString::fromUtf8(caption);
    d.nameTitle = QString::fromUtf8(title);
    d.table = QString::fromUtf8(table);
    d.keyField = QString::fromUtf8(key);
    d.nameField = QString::fromUtf8(name);
    d.codeOrder = codeOrder;
    d.nameOrder = nameOrder;
    d.offersNew = offersNew;
    d.filter = filter;
    d.filterField = QString::fromUtf8(filterField);
    d.filterValue = filterValue;
    return d;
}

// Holds the pick list entries in the order of their numbers. The lookup goes by position alone and
// does not read the kind member, so the entry for number n must stand at index n - 1, and an entry
// put in the middle would shift all that follow. The array's size is fixed by
// kDictionaryKindCount: an entry too many does not compile, while one too few leaves a blank entry
// at the end with kind 0 and empty names. Raise the count together with the table.
const std::array<DictionaryKind, kDictionaryKindCount> &kinds() {
    // Several numbers read the same table and differ in little. Kinds 5, 6 and 10 differ only in
    // caption, 20 and 41 only in the value compared, 1 or 2. Kinds 24 and 27 split one table by
    // PirkPard, blank against 2. Where both orders are equal, as in kind 2, the name column is
    // given the code's order too. In 24, 27, 30 and 47 the filter field leads the order; it is the
    // same in all rows that pass, so these rows come sorted by the field after it.
    static const std::array<DictionaryKind, kDictionaryKindCount> table = {{
        k(1, "Pasirinkti darbuotoją", "Pavardė,vardas", ddf::asmenys::table_, ddf::asmenys::Kodas,
          ddf::asmenys::Pava, fieldList({ddf::asmenys::Kodas}), fieldList({ddf::asmenys::Pava}),
          true),
        k(2, "Pasirinkti tekstą", "Tekstas", ddf::ordteks::table_, ddf::ordteks::Kodas,
          ddf::ordteks::Tekstas, fieldList({ddf::ordteks::Kodas}), fieldList({ddf::ordteks::Kodas}),
          true),
        k(3, "Pasirinkti tekstą", "Tekstas", ddf::ftekst::table_, ddf::ftekst::Kodas,
          ddf::ftekst::Tekstas, fieldList({ddf::ftekst::Kodas}), fieldList({ddf::ftekst::Kodas}),
          false),
        k(4, "Pasirinkti sąskaitą", "Pavadinimas", ddf::SASK::table_, ddf::SASK::BSASK,
          ddf::SASK::SAPAV, fieldList({ddf::SASK::BSASK}), fieldList({ddf::SASK::BSASK}), true),
        k(5, "Pasirinkti gavėją", "Pavadinimas", ddf::Pirktiek::table_, ddf::Pirktiek::Tpkodas,
          ddf::Pirktiek::TPav, fieldList({ddf::Pirktiek::Tpkodas}),
          fieldList({ddf::Pirktiek::TPav}), true),
        k(6, "Pasirinkti tiekėją", "Pavadinimas", ddf::Pirktiek::table_, ddf::Pirktiek::Tpkodas,
          ddf::Pirktiek::TPav, fieldList({ddf::Pirktiek::Tpkodas}),
          fieldList({ddf::Pirktiek::TPav}), true),
        k(7, "Pasirinkti prekę", "Pavadinimas", ddf::prekes::table_, ddf::prekes::PrKodas,
          ddf::prekes::PrPav, fieldList({ddf::prekes::PrKodas}), fieldList({ddf::prekes::PrPav}),
          true),
        k(8, "Pasirinkti mokėjimo sąlygą", "Tekstas", ddf::mokejim::table_, ddf::mokejim::mkod,
          ddf::mokejim::Koment, fieldList({ddf::mokejim::mkod}), fieldList({ddf::mokejim::mkod}),
          false),
        k(9, "Pasirinkti tekstą", "Tekstas", ddf::ftekst::table_, ddf::ftekst::Kodas,
          ddf::ftekst::Tekstas, fieldList({ddf::ftekst::Kodas}), fieldList({ddf::ftekst::Kodas}),
          false),
        k(10, "Pasirinkti pirkėją", "Pavadinimas", ddf::Pirktiek::table_, ddf::Pirktiek::Tpkodas,
          ddf::Pirktiek::TPav, fieldList({ddf::Pirktiek::Tpkodas}),
          fieldList({ddf::Pirktiek::TPav}), true),
        k(11, "Pasirinkti prekių grupę", "Pavadinimas", ddf::Lentyna::table_, ddf::Lentyna::Lnr,
          ddf::Lentyna::LPav, fieldList({ddf::Lentyna::Lnr}), fieldList({ddf::Lentyna::LPav}),
          true),
        k(12, "Pasirinkti PVM kodą", "Komentaras", ddf::pvm::table_, ddf::pvm::PVMKod,
          ddf::pvm::Koment, fieldList({ddf::pvm::PVMKod}), fieldList({ddf::pvm::PVMKod}), false),
        k(13, "Pasirinkti mokėjimo būdą", "Tekstas", ddf::mokejim::table_, ddf::mokejim::mkod,
          ddf::mokejim::Koment, fieldList({ddf::mokejim::mkod}), fieldList({ddf::mokejim::mkod}),
          false),
        k(14, "Pasirinkti mokėjimo terminą", "Tekstas", ddf::Mter::table_, ddf::Mter::Kodas,
          ddf::Mter::Pavad, fieldList({ddf::Mter::Kodas}), fieldList({ddf::Mter::Kodas}), true),
        k(15, "Pasirinkti operacijos šabloną", "Komentaras", ddf::buhop::table_, ddf::buhop::OKodas,
          ddf::buhop::Koment, fieldList({ddf::buhop::OKodas}), fieldList({ddf::buhop::OKodas}),
          true),
        k(16, "Pasirinkti padalinį", "Pavadinimas", ddf::Padal::table_, ddf::Padal::Kodas,
          ddf::Padal::Pava, fieldList({ddf::Padal::Kodas}), fieldList({ddf::Padal::Pava}), false),
        k(17, "Pasirinkti valiutą", "Pavadinimas", ddf::valiuta::table_, ddf::valiuta::Kodas,
          ddf::valiuta::Pavadinimas, fieldList({ddf::valiuta::Kodas}),
          fieldList({ddf::valiuta::Kodas}), false),
        k(18, "Pasirinkti išlaidų kodą", "Turinys", ddf::Islaidos::table_, ddf::Islaidos::Kodas,
          ddf::Islaidos::Turinys, fieldList({ddf::Islaidos::Kodas}),
          fieldList({ddf::Islaidos::Kodas}), false),
        k(19, "Pasirinkti banko kodą", "Pavadinimas", ddf::banks::table_, ddf::banks::BankCode,
          ddf::banks::BankInfo, fieldList({ddf::banks::BankCode}),
          fieldList({ddf::banks::BankCode}), true),
        k(20, "Pasirinkti pastovų mokėjimą", "Turinys", ddf::pastmok::table_, ddf::pastmok::Kodas,
          ddf::pastmok::Turinys, fieldList({ddf::pastmok::Kodas}), fieldList({ddf::pastmok::Kodas}),
          false, F::FieldEquals, ddf::pastmok::Pozymis, 1),
        k(21, "Pasirinkti kainoraštį", "Kodas", ddf::kainrst::table_, ddf::kainrst::Kodas,
          ddf::kainrst::Pavadinimas, fieldList({ddf::kainrst::Kodas}),
          fieldList({ddf::kainrst::Kodas}), false),
        k(22, "Pasirinkti projektą", "Kodas", ddf::projekt::table_, ddf::projekt::Kodas,
          ddf::projekt::Pavadinimas, fieldList({ddf::projekt::Kodas}),
          fieldList({ddf::projekt::Kodas}), false),
        k(23, "Pasirinkti objektą", "Kodas", ddf::objekt::table_, ddf::objekt::Kodas,
          ddf::objekt::Pavadinimas, fieldList({ddf::objekt::Kodas}),
          fieldList({ddf::objekt::Kodas}), true),
        k(24, "Pasirinkti sutarties rūšį", "Kodas", ddf::sutrusys::table_, ddf::sutrusys::Kodas,
          ddf::sutrusys::Pavadinimas, fieldList({ddf::sutrusys::PirkPard, ddf::sutrusys::Kodas}),
          fieldList({ddf::sutrusys::PirkPard, ddf::sutrusys::Kodas}), false, F::FieldIsNull,
          ddf::sutrusys::PirkPard),
        k(25, "Pasirinkti įmokos kodą", "Tekstas", ddf::imokos::table_, ddf::imokos::Kodas,
          ddf::imokos::Tekstas, fieldList({ddf::imokos::Kodas}), fieldList({ddf::imokos::Kodas}),
          false),
        k(26, "Pasirinkti darbuotoją", "Pavardė,vardas", ddf::asmenys::table_, ddf::asmenys::Kodas,
          ddf::asmenys::Pava, fieldList({ddf::asmenys::Kodas}), fieldList({ddf::asmenys::Pava}),
          true),
        k(27, "Pasirinkti užsakymo rūšį", "Kodas", ddf::sutrusys::table_, ddf::sutrusys::Kodas,
          ddf::sutrusys::Pavadinimas, fieldList({ddf::sutrusys::PirkPard, ddf::sutrusys::Kodas}),
          fieldList({ddf::sutrusys::PirkPard, ddf::sutrusys::Kodas}), false, F::FieldEquals,
          ddf::sutrusys::PirkPard, 2),
        k(28, "Pasirinkti klientų kategoriją", "Kodas", ddf::pirktiekkat::table_,
          ddf::pirktiekkat::Kodas, ddf::pirktiekkat::Pavadinimas,
          fieldList({ddf::pirktiekkat::Kodas}), fieldList({ddf::pirktiekkat::Kodas}), false),
        k(29, "Pasirinkti vairuotoją", "Kodas", ddf::Vairuotojai::table_, ddf::Vairuotojai::Kodas,
          ddf::Vairuotojai::Pavarde, fieldList({ddf::Vairuotojai::Kodas}),
          fieldList({ddf::Vairuotojai::Kodas}), false),
        k(30, "Pasirinkti tiekėjo padalinį", "Kodas", ddf::tiekpadal::table_,
          ddf::tiekpadal::PadalKodas, ddf::tiekpadal::Pavadinimas,
          fieldList({ddf::tiekpadal::TpKodas, ddf::tiekpadal::PadalKodas}),
          fieldList({ddf::tiekpadal::TpKodas, ddf::tiekpadal::PadalKodas}), false,
          F::FieldEqualsPickFilter, ddf::tiekpadal::TpKodas),
        k(31, "Pasirinkti avanso apyskaitos kodą", "Kodas", ddf::avansisl::table_,
          ddf::avansisl::Kodas, ddf::avansisl::Tekstas, fieldList({ddf::avansisl::Kodas}),
          fieldList({ddf::avansisl::Kodas}), false),
        k(32, "Pasirinkti nuomos paslaugų išlaidų kodą", "Kodas", ddf::nuomisl::table_,
          ddf::nuomisl::Kodas, ddf::nuomisl::Tekstas, fieldList({ddf::nuomisl::Kodas}),
          fieldList({ddf::nuomisl::Kodas}), false),
        k(33, "Pasirinkti nusidėvėjimo skaičiavimo būdą", "Pavadinimas", ddf::itskaicmt::table_,
          ddf::itskaicmt::itskaicmtid, ddf::itskaicmt::pavadinimas,
          fieldList({ddf::itskaicmt::itskaicmtid}), fieldList({ddf::itskaicmt::itskaicmtid}),
          false),
        k(34, "Pasirinkti turto buhalterinę grupę", "Pavadinimas", ddf::itgrupe::table_,
          ddf::itgrupe::itgrupeid, ddf::itgrupe::pavadinimas, fieldList({ddf::itgrupe::itgrupeid}),
          fieldList({ddf::itgrupe::itgrupeid}), false),
        k(35, "Pasirinkti turto rūšį", "Pavadinimas", ddf::itrusys::table_, ddf::itrusys::id,
          ddf::itrusys::pavadinimas, fieldList({ddf::itrusys::id}),
          fieldList({ddf::itrusys::pavadinimas}), false),
        k(36, "Pasirinkti įsigijimo būdą", "Pavadinimas", ddf::pirkprz::table_,
          ddf::pirkprz::pirkprzid, ddf::pirkprz::pavadinimas, fieldList({ddf::pirkprz::pirkprzid}),
          fieldList({ddf::pirkprz::pavadinimas}), false),
        k(37, "Pasirinkti amortizacijos šifrą", "Pavadinimas", ddf::itsifras::table_,
          ddf::itsifras::sifrasid, ddf::itsifras::pavadinimas, fieldList({ddf::itsifras::sifrasid}),
          fieldList({ddf::itsifras::pavadinimas}), false),
        k(38, "Pasirinkti buhalterinę klasę", "Pavadinimas", ddf::klases::table_,
          ddf::klases::klaseid, ddf::klases::pavadinima, fieldList({ddf::klases::klaseid}),
          fieldList({ddf::klases::pavadinima}), false),
        k(39, "Pasirinkti IT buvimo vietą", "Pavadinimas", ddf::itvietos::table_, ddf::itvietos::id,
          ddf::itvietos::pavadinimas, fieldList({ddf::itvietos::id}),
          fieldList({ddf::itvietos::pavadinimas}), false),
        k(40, "Pasirinkti kortelės stovį", "Pavadinimas", ddf::stovis::table_,
          ddf::stovis::stovisid, ddf::stovis::pavadinimas, fieldList({ddf::stovis::stovisid}),
          fieldList({ddf::stovis::pavadinimas}), false, F::FieldOutside3To4, ddf::stovis::stovisid),
        k(41, "Pasirinkti pastovų mokėjimą", "Turinys", ddf::pastmok::table_, ddf::pastmok::Kodas,
          ddf::pastmok::Turinys, fieldList({ddf::pastmok::Kodas}), fieldList({ddf::pastmok::Kodas}),
          false, F::FieldEquals, ddf::pastmok::Pozymis, 2),
        k(42, "Pasirinkti receptūrą", "Pavadinimas", ddf::prekes::table_, ddf::prekes::PrKodas,
          ddf::prekes::PrPav, fieldList({ddf::prekes::PrKodas}), fieldList({ddf::prekes::PrPav}),
          false, F::FieldEquals, ddf::prekes::KomplP, 1),
        k(43, "Pasirinkti miestą", "Pavadinimas", ddf::miestai::table_, ddf::miestai::kodas,
          ddf::miestai::pavad, fieldList({ddf::miestai::kodas}), fieldList({ddf::miestai::kodas}),
          false),
        k(44, "Pasirinkti buhalterinę klasę", "Pavadinimas", ddf::ttklases::table_,
          ddf::ttklases::klaseid, ddf::ttklases::pavadinima, fieldList({ddf::ttklases::klaseid}),
          fieldList({ddf::ttklases::pavadinima}), false),
        k(45, "Pasirinkti stovį", "Pavadinimas", ddf::ttstovis::table_, ddf::ttstovis::stovisid,
          ddf::ttstovis::pavadinimas, fieldList({ddf::ttstovis::stovisid}),
          fieldList({ddf::ttstovis::pavadinimas}), false),
        k(46, "Pasirinkti nurašymo priežastį", "Pavadinimas", ddf::NurasPriez::table_,
          ddf::NurasPriez::kodas, ddf::NurasPriez::pavad, fieldList({ddf::NurasPriez::kodas}), {},
          false),
        k(47, "Pasirinkti pirkymo priežastį", "Pavadinimas", ddf::TTPrezas::table_,
          ddf::TTPrezas::kodas, ddf::TTPrezas::pavad,
          fieldList({ddf::TTPrezas::Poz, ddf::TTPrezas::kodas}), {}, false, F::FieldEquals,
          ddf::TTPrezas::Poz, 0),
        k(48, "Pasirinkti nurašymo priežastį", "Pavadinimas", ddf::NurasPrz::table_,
          ddf::NurasPrz::NurasPrzID, ddf::NurasPrz::pavadinimas,
          fieldList({ddf::NurasPrz::NurasPrzID}), {}, false),
        k(49, "Pasirinkti pardavymo priežastį", "Pavadinimas", ddf::PardPrz::table_,
          ddf::PardPrz::PardPrzID, ddf::PardPrz::pavadinimas, fieldList({ddf::PardPrz::PardPrzID}),
          {}, false),
        k(50, "Pasirinkti TT rūšį", "Pavadinimas", ddf::TTRusys::table_, ddf::TTRusys::kodas,
          ddf::TTRusys::pavad, fieldList({ddf::TTRusys::kodas}), {}, false),
        k(51, "Pasirinkti akcizą", "Turinys", ddf::Akcizai::table_, ddf::Akcizai::akcizokodas,
          ddf::Akcizai::turinys, fieldList({ddf::Akcizai::akcizokodas}), {}, false),
        k(52, "Pasirinkti maršrutą", "Turinys", ddf::Marsrutai::table_, ddf::Marsrutai::Marsrutas,
          ddf::Marsrutai::turinys, fieldList({ddf::Marsrutai::Marsrutas}),
          fieldList({ddf::Marsrutai::Marsrutas}), false),
        k(53, "Pasirinkti seriją", "Turinys", ddf::DokumentNr::table_, ddf::DokumentNr::Serija,
          ddf::DokumentNr::turinys, fieldList({ddf::DokumentNr::Serija}), {}, false),
        k(54, "Pasirinkti artikulą", "Pavadinimas", ddf::VPkodai::table_, ddf::VPkodai::kodas,
          ddf::VPkodai::pavadinimas, fieldList({ddf::VPkodai::kodas}),
          fieldList({ddf::VPkodai::kodas}), false),
        k(55, "Pasirinkti prekės artikulą", "Pavadinimas", ddf::prekes::table_,
          ddf::prekes::Artikulas, ddf::prekes::PrPav, fieldList({ddf::prekes::Artikulas}),
          fieldList({ddf::prekes::PrPav}), false),
    }};
    return table;
}

// Builds one caption entry, with the same UTF-8 reading and the same optional filter as the pick
// list builder above. It takes no number, since a caption entry does not carry one: its place in
// the table is its only identity.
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

// Holds the caption entries, counted from 0, unlike the pick list numbers that start at 1. The two
// numberings are not related: the table Pirktiek is caption 1 but pick list kinds 5, 6 and 10. An
// entry must therefore never be looked up with a number from the other table. New entries belong
// at the end, with kCaptionKindCount raised, or the numbers callers already use would point to
// other dictionaries.
const std::array<CaptionKind, kCaptionKindCount> &captions() {
    // Some neighbours differ only in their filter. Captions 3 and 4 read sutrusys with PirkPard
    // equal to 2 and with PirkPard blank. Captions 12 and 13 read tiekpadal, the first only for
    // the caller's pick value, the second without a condition. Caption 2 takes Zenklas as the
    // name, where pick list kind 17 takes Pavadinimas from the same table.
    static const std::array<CaptionKind, kCaptionKindCount> table = {{
        c(ddf::asmenys::table_, ddf::asmenys::Kodas, ddf::asmenys::Pava),
        c(ddf::Pirktiek::table_, ddf::Pirktiek::Tpkodas, ddf::Pirktiek::TPav),
        c(ddf::valiuta::table_, ddf::valiuta::Kodas, ddf::valiuta::Zenklas),
        c(ddf::sutrusys::table_, ddf::sutrusys::Kodas, ddf::sutrusys::Pavadinimas, F::FieldEquals,
          ddf::sutrusys::PirkPard, 2),
        c(ddf::sutrusys::table_, ddf::sutrusys::Kodas, ddf::sutrusys::Pavadinimas, F::FieldIsNull,
          ddf::sutrusys::PirkPard),
        c(ddf::prekes::table_, ddf::prekes::PrKodas, ddf::prekes::PrPav),
        c(ddf::Lentyna::table_, ddf::Lentyna::Lnr, ddf::Lentyna::LPav),
        c(ddf::pirktiekkat::table_, ddf::pirktiekkat::Kodas, ddf::pirktiekkat::Pavadinimas),
        c(ddf::Padal::table_, ddf::Padal::Kodas, ddf::Padal::Pava),
        c(ddf::pvm::table_, ddf::pvm::PVMKod, ddf::pvm::Koment),
        c(ddf::SASK::table_, ddf::SASK::BSASK, ddf::SASK::SAPAV),
        c(ddf::Vairuotojai::table_, ddf::Vairuotojai::Kodas, ddf::Vairuotojai::Pavarde),
        c(ddf::tiekpadal::table_, ddf::tiekpadal::PadalKodas, ddf::tiekpadal::Pavadinimas,
          F::FieldEqualsPickFilter, ddf::tiekpadal::TpKodas),
        c(ddf::tiekpadal::table_, ddf::tiekpadal::PadalKodas, ddf::tiekpadal::Pavadinimas),
        c(ddf::projekt::table_, ddf::projekt::Kodas, ddf::projekt::Pavadinimas),
        c(ddf::objekt::table_, ddf::objekt::Kodas, ddf::objekt::Pavadinimas),
        c(ddf::miestai::table_, ddf::miestai::kodas, ddf::miestai::pavad),
        c(ddf::Marsrutai::table_, ddf::Marsrutai::Marsrutas, ddf::Marsrutai::turinys),
        c(ddf::VPkodai::table_, ddf::VPkodai::kodas, ddf::VPkodai::pavadinimas),
    }};
    return table;
}

}  // namespace

// An "or" over no alternatives holds for no row. This is the opposite of a default-built
// condition, which stands for no filter at all, so the two must not be swapped when a caller wants
// an empty result.
db::Condition noRowCondition() {
    return db::Condition::any({});
}

// The pointer leads into a table that lives until the program ends, so the caller must not delete
// it and may keep it. A caller has to test for null before use.
const DictionaryKind *dictionaryKind(int kind) {
    if (kind < 1 || kind > kDictionaryKindCount) return nullptr;
    // Numbers start at 1 and the array at 0: kind 1 reads index 0 and kind 55 reads index 54. The
    // check above must come first, since kind 0 would turn into a huge unsigned index.
    return &kinds()[static_cast<size_t>(kind - 1)];
}

// Works like dictionaryKind, but the number is the index itself, so 0 is a valid kind and the
// upper bound is excluded: 18 is the last one accepted and 19 gives null.
const CaptionKind *captionKind(int kind) {
    if (kind < 0 || kind >= kCaptionKindCount) return nullptr;
    return &captions()[static_cast<size_t>(kind)];
}

// Turns the filter of an entry into a condition. Which arguments count depends on the filter:
// value is read only for FieldEquals and pickFilterValue only for FieldEqualsPickFilter, so a
// caller can pass all of an entry's members without looking at its kind. For kind 41 this gives
// Pozymis = 2. The field name is used as given; it is not run through resolveFieldName here.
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
        // Trimming comes before the test, so a value of blanks only counts as missing. Without the
        // test, the comparison would be made with an empty text and could bring up rows whose
        // field is blank.
        const QString v = pickFilterValue.trimmed();
        // Nothing to compare with: no row qualifies.
        if (v.isEmpty()) return noRowCondition();
        return db::Condition::eq(field, v);
    }
    case F::FieldOutside3To4:
        // Both bounds are strict, so exactly the whole numbers 3 and 4 are left out: 2 passes by
        // the first part and 5 by the second. The field's own value decides; the value argument
        // plays no part.
        return db::Condition::any({db::Condition::lt(field, 3), db::Condition::gt(field, 4)});
    }
    // Reached only with a value that is none of the enumerators handled above. It means no filter,
    // so a newly added enumerator without its own case would list the whole table.
    return {};
}

// Looks in two steps, and the order matters. A field that fieldIndex finds wins over one that
// merely begins with the name: with fields "Kodas" and "Kod", asking for "Kod" gives "Kod", though
// "Kodas" stands first. The result is the spelling in the table definition, not the caller's.
QString resolveFieldName(const db::TableDef &def, const QString &name) {
    // Every text starts with the empty one, so without this test the loop below would return the
    // table's first field for an empty name.
    if (name.isEmpty()) return {};
    const int i = def.fieldIndex(name);
    if (i >= 0) return def.fields[i].name;
    // The first field in table order that begins with the name is taken, so a short name shared by
    // several fields gives the earliest of them. It works one way only: a name longer than the
    // stored one does not match here.
    for (const db::FieldDef &f : def.fields)
        if (f.name.startsWith(name, Qt::CaseInsensitive)) return f.name;
    return {};
}

}  // namespace core
