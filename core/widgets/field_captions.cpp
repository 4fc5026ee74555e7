/*
 * Turns field names into Lithuanian column headings. A constant table pairs each name with its
 * words, and the first look-up builds a hash from that table, keyed by the lower-case name, which
 * later look-ups share. FieldCaption is the single place that reads the hash. ColumnHeading
 * decides whether a column's own title or the looked-up words are shown, and FieldCaptions applies
 * the look-up to a whole list. Nothing here changes after the hash is built, so a new heading
 * needs only a new row in the table.
 */
#include "core/widgets/field_captions.h"

#include <QHash>

namespace core {

namespace {

// One row of the table below. The two strings are decoded differently: the field name is read as
// Latin-1 and the words as UTF-8, so field names should stay plain ASCII while the words may hold
// letters such as "ė" or "ų".
struct FieldWords {
    const char *field, *words;
};

// Field names (of the structure files and of the windows' work tables) are
// matched without regard to case, as the tables name them.
const FieldWords kFieldWords[] = {
    {"Pavadinima", "Pavadinimas"},
    {"KlaseID", "Klasė"},
    {"KasosNr", "Kasos Nr."},
    {"KasosID", "Kasos ID"},
    {"CekisNr", "Čekio Nr."},
    {"CekisData", "Čekio data"},
    {"NuolAntkSuma", "Nuol./Antk. suma"},
    {"PrekeKodas", "Prekės kodas"},
    {"PrekeQTY", "Kiekis"},
    {"PrekeTotal", "Suma"},
    {"PrekeNuolAntkSuma", "Nuol./Antk. suma"},
    {"Vkodas", "Valiuta"},
    {"Vkursas", "Kursas"},
    {"Ksask", "Kor. sąskaita"},
    {"GaliojaIki", "Galioja iki"},
    {"IslPaklaida", "Savikainos paklaida"},
    {"NuolaidSuma", "Nuolaidos suma"},
    {"BuhPoz", "Apskaityta"},
    {"IsKur", "Iš kur"},
    {"SkolPkodas", "Skolos padalinys"},
    {"GrazFaktura", "Grąžinimo faktūra"},
    {"Bylos_kodas", "Bylos kodas"},
    {"Mnum", "Numeris"},
    {"Mdata", "Data"},
    {"Tpav", "Pavadinimas"},
    {"Pkodas", "Padalinys"},
    {"Bsask", "Sąskaita"},
    {"NuomPlotas", "Nuomojamas plotas"},
    {"TarosSuma", "Taros suma"},
    {"PardSuma", "Pardavimo suma"},
    {"SandSuma", "Sandėlio suma"},
    {"AvSuma", "Avansų suma"},
    {"Faktnr", "Numeris"},
    {"Faktd", "Data"},
    {"Tpkodas", "Klientas"},
    {"Tpoz", "Patvirt"},
    {"Istraipsnis", "Išlaidų straipsnis"},
    {"DokumentoNr", "Dokumento Nr."},
    {"IsViso", "Iš viso"},
    {"Pvm", "PVM"},
    {"Proc", "%"},
    {"Saskaita", "Sąskaita"},
    {"Projekt", "Projektas"},
    {"Objekt", "Objektas"},
    {"GamprKod", "Pagam.pr."},
    {"Poz", "Požymis"},
    {"IplNumeris", "Pask.įpl.num."},
    // The Rivilė import's staged rows and department settings.
    {"DokData", "Dok. data"},
    {"DokNr", "Dok. Nr."},
    {"DokTipas", "Dok. tipas"},
    {"RegTipas", "Registras"},
    {"Dsuma", "Debeto suma"},
    {"Ksuma", "Kredito suma"},
    {"PvmProc", "PVM %"},
    {"PvmSuma", "PVM suma"},
    {"Mterm", "Mok.terminas"},
    {"PrekePasl", "Prekė/paslauga"},
    {"PardSavik", "Pard. savikaina"},
    {"KasosKort", "Kasos kortelė"},
    {"GrazTermKodas", "Grąžinimų terminas"},
    {"PvmKodas0", "PVM kodas 0 %"},
    {"PvmKodas5", "PVM kodas 5 %"},
    {"PvmKodas18", "PVM kodas 18 %"},
    {"PrekesKodas0", "Prekės kodas 0 %"},
    {"PrekesKodas5", "Prekės kodas 5 %"},
    {"PrekesKodas18", "Prekės kodas 18 %"},
    {"Pa_PirkSkolSask", "Pirkėjų skolų sąsk."},
    {"Pa_PajamuSask", "Pardavimo pajamų sąsk."},
    {"Pa_PvmSask5", "Pardavimo PVM sąsk. 5 %"},
    {"Pa_PvmSask18", "Pardavimo PVM sąsk. 18 %"},
    {"Pi_TiekSkolSask", "Tiekėjų skolų sąsk."},
    {"Pi_PvmSask5", "Pirkimo PVM sąsk. 5 %"},
    {"Pi_PvmSask18", "Pirkimo PVM sąsk. 18 %"},
    {"Pi_PajamuSask", "Pirkimo savikainos sąsk."},
    // The purchase invoices' further fields.
    {"PVMsu", "PVM suma"},
    {"Odata", "Operacijos data"},
    {"Uzsakymas", "Užsakymas"},
    {"ISuma", "Išl.suma"},
    {"Vsuma", "Suma valiuta"},
    {"Vkiekis", "Valiutos kiekis"},
    {"ASuma", "Apmokėta"},
    {"VApsuma", "Apmokėta valiuta"},
    {"PKnyg", "Pirkimų knyga"},
    {"DVieta", "Vartotojas"},
    {"KData", "Įrašymo data"},
    {"PFaktNr", "Nurašymo Nr."},
    {"Tiekejas", "Tiekėjas"},
    {"TFaktNr", "Tiekėjo fakt.Nr."},
    // The health-fund report's work table.
    {"DebSkolaPr", "Deb.skola pradžioje"},
    {"KreSkolaPr", "Kred.skola pradžioje"},
    {"SutartiesSuma", "Sutartyje numatyta suma"},
    {"FakturuSuma", "Faktūrų suma"},
    {"MokejimuSuma", "Apmokėta suma"},
    {"MokejimuSuma1", "Apmokėta suma1"},
    {"MokejimuSuma2", "Apmokėta suma2"},
    {"MokejimuSuma3", "Apmokėta suma3"},
    {"MokejimuSuma4", "Apmokėta suma4"},
    {"MokejimuSuma5", "Apmokėta suma5"},
    {"MokejimuSuma6", "Apmokėta suma6"},
    {"MokejimuSuma7", "Apmokėta suma7"},
    {"DebSkolaPab", "Deb.skola pabaigoje"},
    {"KreSkolaPab", "Kred.skola pabaigoje"},
    {"EiNr", "Eil. Nr."},
    {"EilNr", "Eil. Nr."},
    {"StulpNr", "Stulpelio Nr."},
    {"FaktSask", "Faktūros sąsk."},
    {"MokSask", "Mokėjimo sąsk."},
    {"ApyskNr", "Apyskaitos Nr."},
    {"MokBudas", "Mokėjimo būdas"},
    {"MokKodas", "Įmokos kodas"},
    {"TrikampP", "Trikampė prekyba"},
    {"Dsask1", "Debeto sąsk. 1"},
    {"Ksask1", "Kredito sąsk. 1"},
    {"Dsask2", "Debeto sąsk. 2"},
    {"Ksask2", "Kredito sąsk. 2"},
    {"Asask", "Atsisk. sąskaita"},
    {"MokejimoNr", "Mokėjimo Nr"},
    {"Vkursas1", "Kursas1"},
    {"Vkursas2", "Kursas2"},
    {"DebetoLikutis", "Debeto likutis"},
    {"KreditoLikutis", "Kredito likutis"},
    {"DebetoApyvarta", "Debeto apyvarta"},
    {"KreditoApyvarta", "Kredito apyvarta"},
    {"DebetoGalutLikutis", "Debeto galutinis likutis"},
    {"KreditoGalutLikutis", "Kredito galutinis likutis"},
    {"SutNumeris", "Sutarties numeris"},
    {"PrKodas", "Prekės kodas"},
    {"SumaBePVM", "Suma be PVM"},
    {"Dnum", "Dok.Nr."},
    {"Tfaktnr1", "Dok. Nr. 1"},
    {"Tfaktnr2", "Dok. Nr. 2"},
    {"Paieska", "Paieškos raktas"},
    {"PardKaina", "Pard.kaina"},
    // Fields some tables spell in lower case.
    {"Kaina", "Kaina"},
    {"Kodas", "Kodas"},
    {"Pavadinimas", "Pavadinimas"},
    // The fixed-asset card's archived fields.
    {"InvNr", "Inv. Nr."},
    {"ITurtID", "Pirkimo eil. ID"},
    {"PradVerte", "Prad. vertė"},
    {"PradNusdv", "Prad. nusid."},
    {"ApdrVerte", "Apdrausta vertė"},
    {"KortData", "Kort. data"},
    {"PirkData", "Pirkimo data"},
    {"LikvData", "Likvidavimo data"},
    {"EksplData", "Eksploat. pradžios data"},
    {"LikvVerte", "Likv. vertė"},
    {"AmNorma", "Am. norma, %/metus"},
    {"AmSifras", "Amortizacinis šifras"},
    {"SaskFakt", "Tiekėjo Fakt. Nr."},
    {"TieKodas", "Tiekėjas"},
    {"MatAtsk", "Mat. atsak. asmuo"},
    {"Klase", "Klasė"},
    {"SuPVM", "Su PVM"},
    {"PaktData", "Pakeitimo data"},
    {"PaktSuma", "Pakeitimo suma"},
    {"NusdPakt", "Nusid. pakeitimas"},
    {"Padal", "Padalinys"},
    {"NursData", "Nurašymo data"},
    {"PardData", "Pardavimo data"},
    {"TurtoGrupe", "Turto grupė"},
    {"Priezastis", "Priežastis"},
    {"PirkPriez", "Įsigijimo būdas"},
    {"SkaicMetodas", "Skaičiavimo būdas"},
    {"VisaRida", "Visa rida"},
    {"TechDuomenys", "Tech. charakteristika"},
    {"GamIslMetai", "Išleidimo metai"},
    {"ITRusis", "Turto rūšis"},
    {"ITVieta", "Buvimo vietos kodas"},
    {"Suma1", "Suma Nr. 1"},
    {"Suma2", "Suma Nr. 2"},
    {"Suma3", "Suma Nr. 3"},
    {"Suma4", "Suma Nr. 4"},
    {"Suma5", "Suma Nr. 5"},
    {"BarKodas", "Brūkšninis kodas"},
    {"Mbudas", "Mokėjimo būdas"},
};

// The hash is a function-local static: it is filled on the first call, and the same object is
// returned by reference from then on. Building it on demand also means that a look-up made while
// other static objects are being set up still finds it filled.
const QHash<QString, QString> &fieldCaptions() {
    static const QHash<QString, QString> map = [] {
        QHash<QString, QString> m;
        // The key is lowered here and again in FieldCaption, and both must be done the same way or
        // no name would match. Because insert replaces an existing key, of two rows whose names
        // differ only in case the later one would win.
        for (const FieldWords &c : kFieldWords) m.insert(QString::fromLatin1(c.field).toLower(), QString::fromUtf8(c.words));
        return m;
    }();
    return map;
}

}  // namespace

// The second argument of value() is the fallback, so an unknown name comes back in the caller's
// own spelling and not in lower case. "KASOSNR" is looked up as "kasosnr" and gives "Kasos Nr.",
// while a name without a row, or an empty one, is returned unchanged.
QString FieldCaption(const QString &field) { return fieldCaptions().value(field.toLower(), field); }

// The title is compared with the field name with regard to case, unlike the look-up itself. Over
// the field "Mdata", an empty title or "Mdata" gives "Data", but a title "MDATA" counts as the
// window's own wording and is kept.
QString ColumnHeading(const QString &title, const QString &field) {
    return title.isEmpty() || title == field ? FieldCaption(field) : title;
}

// The result has the same length and order as the input, with unknown names passed through, so a
// caller can match headings to fields by position.
QStringList FieldCaptions(const QStringList &fields) {
    QStringList out;
    for (const QString &f : fields) out << FieldCaption(f);
    return out;
}

// Walks the table and not the hash, because the hash holds only lower-case keys in no fixed order.
// The names come out as they are spelled in the table and in its order.
QStringList CaptionedFieldNames() {
    QStringList out;
    for (const FieldWords &c : kFieldWords) out << QString::fromLatin1(c.field);
    return out;
}

}  // namespace core
