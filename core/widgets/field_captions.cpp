#include "core/widgets/field_captions.h"

#include <QHash>

namespace core {

namespace {

struct FieldWords {
    const char *field, *words;
};

// Field names are matched without regard to case, as the tables name them.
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
};

const QHash<QString, QString> &fieldCaptions() {
    static const QHash<QString, QString> map = [] {
        QHash<QString, QString> m;
        for (const FieldWords &c : kFieldWords) m.insert(QString::fromLatin1(c.field).toLower(), QString::fromUtf8(c.words));
        return m;
    }();
    return map;
}

}  // namespace

QString FieldCaption(const QString &field) { return fieldCaptions().value(field.toLower(), field); }

QStringList CaptionedFieldNames() {
    QStringList out;
    for (const FieldWords &c : kFieldWords) out << QString::fromLatin1(c.field);
    return out;
}

}  // namespace core
