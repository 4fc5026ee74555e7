/*
 * Keeps two kinds of data per document type: a fixed table of captions, modules and design
 * classes, and two maps that the subsystems fill at run time with container factories and
 * variables menus. Registration checks the type against the table and drops an unknown one; the
 * lookups answer with null or empty menus when nothing was registered. The maps are keyed through
 * shared(), so 27 and 28 reach the same registration whichever of them is used. Menus are stored
 * as registered and adapted to the open company's currency on each request, in a copy.
 */
#include "printforms/registry.h"
#include "printforms/variable_entries.h"

#include "printforms/container.h"

#include "core/company_settings.h"

#include <QRegularExpression>

#include <array>
#include <map>

namespace printforms {

namespace {

using M = core::Module;

// One row of the table as plain constants. The caption is a UTF-16 literal so that the array can
// be constexpr; table() turns it into a QString.
struct Entry {
    int type;
    const char16_t *caption;
    M module;
    DocumentClass documentClass;
};

// Types 27 and 28 share the entry of 27.
constexpr Entry kEntries[kTypeCount] = {
    {1, u"Finansinis rodiklis", M::Ledger, DocumentClass::Standard},
    {2, u"Mokėjimai", M::Purchases, DocumentClass::Static},
    {3, u"Pardavimo faktūra", M::Sales, DocumentClass::Standard},
    {4, u"Įplauka", M::Sales, DocumentClass::Static},
    {5, u"Atsiskaitymo aktas", M::Sales, DocumentClass::Standard},
    {6, u"Pirkimo faktūra", M::Purchases, DocumentClass::Standard},
    {7, u"Vartotojo ataskaita", M::Ledger, DocumentClass::Standard},
    {8, u"Atsargų likučiai", M::Stock, DocumentClass::Standard},
    {9, u"Klientų skolų suvestinė", M::Purchases, DocumentClass::Standard},
    {10, u"Sutarčių sąrašas", M::Contracts, DocumentClass::Standard},
    {11, u"Sutarčių vykdymo suvestinė", M::Contracts, DocumentClass::Standard},
    {12, u"Pajamos iš sutarčių", M::Contracts, DocumentClass::Standard},
    {13, u"Atsargų vidinis judėjimas", M::Stock, DocumentClass::Standard},
    {14, u"Atsargų nurašymo aktas", M::Stock, DocumentClass::Standard},
    {15, u"Prekių sąrašas", M::Sales, DocumentClass::Standard},
    {16, u"IT Nusidevėjimas", M::FixedAssets, DocumentClass::Standard},
    {17, u"IT Perdavimas", M::FixedAssets, DocumentClass::Static},
    {18, u"IT Aktas", M::FixedAssets, DocumentClass::Standard},
    {19, u"IT Inventorizacijos aprašas", M::FixedAssets, DocumentClass::Standard},
    {20, u"Įsiskolinimo analizė", M::Purchases, DocumentClass::Standard},
    {21, u"Ataskaita: Priemonės", M::FixedAssets, DocumentClass::Standard},
    {22, u"IT kortelė", M::FixedAssets, DocumentClass::Static},
    {23, u"IT sąrašas", M::FixedAssets, DocumentClass::Standard},
    {24, u"IT klasės", M::FixedAssets, DocumentClass::Standard},
    {25, u"IT grupės", M::FixedAssets, DocumentClass::Standard},
    {26, u"IT amort. šifrai", M::FixedAssets, DocumentClass::Standard},
    {27, u"IT skaičiavimo būdai", M::FixedAssets, DocumentClass::Standard},
    {28, u"IT skaičiavimo būdai", M::FixedAssets, DocumentClass::Standard},
    {29, u"Pirkimo, nurašymo, pardavimo priežastys", M::FixedAssets, DocumentClass::Standard},
    {30, u"Eksploatacijos aktas", M::FixedAssets, DocumentClass::Standard},
    {31, u"Nurašymo aktas", M::FixedAssets, DocumentClass::Standard},
    {32, u"Pardavimo aktas", M::FixedAssets, DocumentClass::Standard},
    {33, u"IT elementų sąrašas datai", M::FixedAssets, DocumentClass::Standard},
    {34, u"Investicijų paskaičiavimas", M::FixedAssets, DocumentClass::Standard},
    {35, u"Ataskaita: Ateinančių laikotarpių sąnaudos", M::FixedAssets, DocumentClass::Standard},
    {36, u"Ataskaita: Parduotas / perduotas turtas", M::FixedAssets, DocumentClass::Standard},
    {37, u"Ataskaita: Nurašytas turtas", M::FixedAssets, DocumentClass::Standard},
    {38, u"Ataskaita: Naujai įsigytas, gautas turtas", M::FixedAssets, DocumentClass::Standard},
    {39, u"Ataskaita: Konservuotas turtas", M::FixedAssets, DocumentClass::Standard},
    {40, u"Atsargų likučiai datai (detaliomis kainomis)", M::Stock, DocumentClass::Standard},
    {41, u"Ataskaita: IT klasės", M::FixedAssets, DocumentClass::Standard},
    {42, u"Ataskaita: Mat. atsakingi asmenys", M::FixedAssets, DocumentClass::Standard},
    {43, u"Ataskaita: Padaliniai", M::FixedAssets, DocumentClass::Standard},
    {44, u"Ataskaita: Amortizaciniai šifrai", M::FixedAssets, DocumentClass::Standard},
    {45, u"Ataskaita: Pilnai nusidėvėjęs turtas", M::FixedAssets, DocumentClass::Standard},
    {46, u"Ataskaita: Buhalterinės sąskaitos", M::FixedAssets, DocumentClass::Standard},
    {47, u"Sąrašas: Naujos ilg. turto kortelės", M::FixedAssets, DocumentClass::Standard},
    {48, u"Sąrašas: Ilgalaikio turto likučiai", M::FixedAssets, DocumentClass::Standard},
    {49, u"Perkėlimo aktas", M::FixedAssets, DocumentClass::Standard},
    {50, u"Atsargų judėjimas", M::Stock, DocumentClass::Standard},
    {51, u"Atsargų likučiai datai", M::Stock, DocumentClass::Standard},
    {52, u"Tarpusavio atsiskaitymo aktų sąrašas", M::Sales, DocumentClass::Standard},
    {53, u"Ataskaita: Vertės keitimai, remonto išlaidos", M::FixedAssets, DocumentClass::Standard},
    {54, u"Faktūrų žurnalas", M::Purchases, DocumentClass::Standard},
    {55, u"Atsargų kiekinė apyvarta", M::Stock, DocumentClass::Standard},
    {56, u"Kasos čekių sąrašas", M::Sales, DocumentClass::Standard},
    {57, u"IT rūšys", M::FixedAssets, DocumentClass::Standard},
    {58, u"IT buvimo vietos", M::FixedAssets, DocumentClass::Standard},
    {59, u"Ataskaita: Turto rūšys", M::FixedAssets, DocumentClass::Standard},
    {60, u"Ataskaita: Buvimo vietos", M::FixedAssets, DocumentClass::Standard},
    {61, u"Mokėjimų prognozė", M::Purchases, DocumentClass::Standard},
    {62, u"Ridos reikšmės", M::FixedAssets, DocumentClass::Standard},
    {63, u"IT stovis", M::FixedAssets, DocumentClass::Standard},
    {64, u"Pardavimų analizė", M::Sales, DocumentClass::Standard},
    {65, u"Ataskaita: Vartotojo ataskaita", M::FixedAssets, DocumentClass::Standard},
    {66, u"Ataskaita: Stovis", M::FixedAssets, DocumentClass::Standard},
    {67, u"Ilg.turto kortelė", M::FixedAssets, DocumentClass::Standard},
    {68, u"Biudžeto išlaidų", M::Budget, DocumentClass::Standard},
    {69, u"Biudžetinių įmonių didžioji knyga", M::Ledger, DocumentClass::Standard},
    {70, u"PSDF biudžeto išlaidų vykdymo apyskaita", M::Purchases, DocumentClass::Standard},
    {71, u"Krovinio važtaraščių žurnalas", M::Sales, DocumentClass::Standard},
    {72, u"Mokėjimų/įplaukų žurnalas", M::Sales, DocumentClass::Standard},
    {73, u"Atsiskaitymai pagal sutartis", M::Contracts, DocumentClass::Standard},
    {74, u"Darbuotojo ataskaita", M::Contracts, DocumentClass::Standard},
    {75, u"Kuratorių/iniciatorių suvestinė", M::Contracts, DocumentClass::Standard},
    {76, u"Koresp.sąskaitų suvestinė", M::Ledger, DocumentClass::Standard},
    {77, u"Pardavimų pelnas", M::Sales, DocumentClass::Standard},
    {78, u"Įplaukos dokumentai", M::Sales, DocumentClass::Standard},
    {79, u"Trump.turto nurašymo aktas", M::ShortTerm, DocumentClass::Standard},
    {80, u"Trump.turto vidinio perdavimo aktas", M::ShortTerm, DocumentClass::Standard},
    {81, u"Trump.turto kortelė", M::ShortTerm, DocumentClass::Standard},
    {82, u"Nurašymo aktas (vart)", M::Stock, DocumentClass::Standard},
    {83, u"Atsargų judėjimas 2", M::Stock, DocumentClass::Standard},
    {84, u"Avanso apyskaita", M::Purchases, DocumentClass::Standard},
    {85, u"Sąskaitų apyvarta pagal ketvirčius", M::Ledger, DocumentClass::Standard},
    {86, u"Buhalterinių operacijų žurnalas", M::Ledger, DocumentClass::Standard},
    {87, u"Elektroninių pavedimų sarašas", M::Purchases, DocumentClass::Standard},
    {88, u"Buhalterinė operacija", M::Ledger, DocumentClass::Standard},
    {89, u"Užsakymų vykdymo suvestinė", M::Contracts, DocumentClass::Standard},
    {90, u"Avansinių apyskaitų žurnalas", M::Purchases, DocumentClass::Standard},
    {91, u"Atsargų vidinių judėjimų ataskaita", M::Stock, DocumentClass::Standard},
    {92, u"Užsakymai tiekėjams", M::Contracts, DocumentClass::Standard},
    {93, u"Faktūrų apmokėjimai pagal išl.straipsnius", M::Purchases, DocumentClass::Standard},
    {94, u"Gamybinė apyskaita", M::Production, DocumentClass::Standard},
    {95, u"Išlaidų orderis", M::Purchases, DocumentClass::Static},
    {96, u"Įsigitų prekių registravimo žurnalas)", M::Purchases, DocumentClass::Standard},
};

// The rows as an array indexed by type number, converted once on the first call and unchanged
// afterwards, so pointers into it stay valid while the program runs.
const std::array<DocumentTypeInfo, kTypeCount + 1> &table() {
    static const std::array<DocumentTypeInfo, kTypeCount + 1> t = [] {
        std::array<DocumentTypeInfo, kTypeCount + 1> a;
        // The array has 97 places so that a type is its own index: type 3 lands in a[3]. Place 0
        // keeps the defaults and is never handed out, since DocumentType refuses 0. A row's type
        // must therefore stay within 1 to 96.
        for (const Entry &e : kEntries)
            a[size_t(e.type)] = {e.type, QString::fromUtf16(e.caption), e.module, e.documentClass};
        return a;
    }();
    return t;
}

// 28 is kept under 27.
int shared(int type) { return type == 28 ? 27 : type; }

// Factories by shared type number. The map is a static inside the function, so it exists as soon
// as a module registers something, whatever the order of the start.
std::map<int, ContainerFactory> &containers() {
    static std::map<int, ContainerFactory> m;
    return m;
}

// Menus by shared type number, with the captions exactly as they were registered.
std::map<int, VariablesMenus> &menus() {
    static std::map<int, VariablesMenus> m;
    return m;
}

}  // namespace

// Type 28 finds its own place here, with the type field 28; only the registration maps fold it
// into 27. Callers must test for null, as NotReadyText does.
const DocumentTypeInfo *DocumentType(int type) {
    if (type < 1 || type > kTypeCount)
        return nullptr;
    return &table()[size_t(type)];
}

// A type outside the table is ignored without an error. A second registration replaces the first,
// also across the shared pair: a factory given for 28 takes the place of the one given for 27.
void RegisterContainer(int type, ContainerFactory factory) {
    if (DocumentType(type))
        containers()[shared(type)] = std::move(factory);
}

void RegisterVariablesMenus(int type, VariablesMenus m) {
    if (DocumentType(type))
        menus()[shared(type)] = std::move(m);
}

// Uses find, not operator[], so that asking does not leave an empty entry behind. A registered but
// empty factory counts as none, which lets CreateContainer call the stored one without a further
// test.
bool HasContainer(int type) {
    const auto it = containers().find(shared(type));
    return it != containers().end() && it->second;
}

// Runs the factory on each call, so the caller gets and owns a container of its own. The check
// comes first because operator[] would insert an empty factory for an unregistered type, and
// calling that would throw.
std::unique_ptr<Container> CreateContainer(int type) {
    if (!HasContainer(type))
        return nullptr;
    return containers()[shared(type)]();
}

VariablesMenus VariablesMenusOf(int type) {
    const auto it = menus().find(shared(type));
    if (it == menus().end()) return VariablesMenus();
    // The captions name the litas ("Prad. vertė, Lt"): they are registered
    // before a company is open, and read in its base currency.
    VariablesMenus m = it->second;
    // The sign is read anew on each call, so the result follows a change of company; a caller that
    // keeps the menus keeps the sign of that moment. An empty sign or LTL leaves the captions as
    // registered.
    const QString sign = core::companySettings().currencySign.trimmed();
    if (sign.isEmpty() || sign == QLatin1String("LTL")) return m;
    // Matches "Lt" or "lt" as a whole word only. With the Unicode option, letters such as "ė"
    // count as word characters too; otherwise a word boundary would be seen inside a Lithuanian
    // word and a piece of it could be replaced. With the sign EUR, "Prad. vertė, Lt" becomes
    // "Prad. vertė, EUR".
    static const QRegularExpression litas(QStringLiteral("\\b[Ll]t\\b"),
                                          QRegularExpression::UseUnicodePropertiesOption);
    // The pointers lead to the three lists of the local copy m. Writing through them detaches each
    // list from the shared data, so the registered menus keep "Lt" for the next call.
    for (QList<VariableItem> *menu : {&m.header, &m.rows, &m.master})
        for (VariableItem &item : *menu) {
            item.caption.replace(litas, sign);
            item.hint.replace(litas, sign);
        }
    return m;
}

// Empties both maps but leaves the table of types, so DocumentType works as before and the types
// can be registered again.
void ClearRegistrations() {
    containers().clear();
    menus().clear();
}

QString NotReadyText(int type) {
    // An unknown type has no entry; its text then ends with an empty caption before the full stop.
    const DocumentTypeInfo *t = DocumentType(type);
    return QStringLiteral("Ši programos dalis dar neparengta: ") + (t ? t->caption : QString()) +
           QLatin1Char('.');
}

// Expands compact entries into menu items, appended after what the menu already holds. An entry's
// own submenu wins over the argument, and with neither the item has none. A count of 0 adds
// nothing.
void AppendVariables(QList<VariableItem> &menu, std::span<const VariableEntry> entries, const char *submenu) {
    for (const VariableEntry &e : entries) {
        const char *sub = e.submenu ? e.submenu : submenu;
        for (int i = 0; i < e.count; ++i) {
            // Repeated variables are numbered from 1 while their slots run on from the entry's
            // slot: a caption "Suma" with slot 40 and count 3 gives "Suma1", "Suma2" and "Suma3"
            // with slots 40, 41 and 42. A count of 1 gets no number.
            const QString caption = QString::fromUtf8(e.caption) + (e.count > 1 ? QString::number(i + 1) : QString());
            // The submenu is not a field of the item; it survives only as the prefix of the hint,
            // "submenu: caption".
            menu << VariableItem{caption, sub ? QString::fromUtf8(sub) + QStringLiteral(": ") + caption : caption,
                                 e.slot + i};
        }
    }
}

}  // namespace printforms
