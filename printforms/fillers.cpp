/*
 * Turns company settings and looked-up client, department, employee and goods records into
 * numbered print values, and offers the same numbers as designer sub-menus. A record is found by
 * key in a cached table and reduced to pairs of slot and text, which applyPairs writes either to a
 * container or to a table row, so header and row fillers share one look-up. Flags in Tables gate
 * these look-ups: until the matching Open call has run, a filler adds nothing. Company values come
 * from the settings and need no Open call. Menus and fillers list their slots separately, so a
 * changed number must be changed in both.
 */
#include "printforms/fillers.h"

#include "core/company_settings.h"
#include "core/ledger/cached_tables.h"
#include "core/text_helpers.h"
#include "ddf/names.h"
#include "platform/db/table.h"
#include "printforms/container.h"

#include <QPair>

#include <iterator>

namespace printforms {

namespace {

using SlotPairs = QList<QPair<int, QString>>;

// A hint names the value outside its menu: the group's word and the caption.
QString sharedHint(const QString &prefix, const QString &caption) {
    // The second character decides whether the first is lowered: "Kodas" after "Įmonės" gives
    // "Įmonės kodas", while "PVM mok. kodas" keeps its capitals because 'V' is not lower case. The
    // size test keeps at(1) in range for captions of one character or none.
    QString c = caption;
    if (c.size() > 1 && c.at(1).isLower())
        c[0] = c.at(0).toLower();
    return prefix + ' ' + c;
}

// Keeps the items in the order given. The first one carries extra weight, because
// InsertSharedGroup recognises a whole group by its slot and hint.
SharedMenu sharedMenu(const QString &caption, const QString &hintPrefix,
                    std::initializer_list<std::pair<int, const char *>> items) {
    SharedMenu m;
    m.caption = caption;
    for (const auto &[slot, text] : items) {
        const QString c = QString::fromUtf8(text);
        m.items << VariableItem{c, sharedHint(hintPrefix, c), slot};
    }
    return m;
}

// The list order must follow SharedGroup, since SharedVariablesMenu uses the enum value as index.
// The menus are built on the first call and then handed out by reference. A slot number alone does
// not tell the group: 15 to 21 stand in both buyer menus, and 180 to 187 are divided between the
// two department menus and used again by the carrier menu.
const QList<SharedMenu> &sharedMenus() {
    static const QList<SharedMenu> menus{
        sharedMenu(QStringLiteral("Įmonės duomenys"), QStringLiteral("Įmonės"),
                 {{2, "Pavadinimas"}, {3, "Kodas"}, {4, "PVM mok. kodas"}, {5, "Soc. draudėjo kodas"},
                  {6, "Adresas"}, {7, "Telefonas"}, {8, "Faksas"}, {9, "Banko pavadinimas"},
                  {10, "Banko kodas"}, {11, "Atsiskaitomoji sąskaita"}, {12, "Vadovas"},
                  {13, "Finansininkas"}, {14, "Kasininkas"}, {39, "Rejestro Nr."}}),
        sharedMenu(QStringLiteral("Pirkėjo duomenys"), QStringLiteral("Pirkėjo"),
                 {{26, "Kodas"}, {15, "Pavadinimas"}, {16, "Įmonės kodas"}, {17, "Kontaktas"},
                  {18, "Gatvė"}, {19, "Telefonas"}, {20, "Faksas"}, {21, "Sutarties data"},
                  {22, "Sutarties numeris"}, {23, "Banko pavadinimas"}, {24, "Banko kodas"},
                  {25, "Atsiskaitomoji sąskaita"}, {28, "Miestas"}, {29, "Šalis"},
                  {194, "Elektroninis paštas"}, {195, "Kategorija"}, {196, "Indėlis"}, {197, "Pasas"},
                  {198, "Pažymėjimo Nr."}, {199, "PVM mokėtojo kodas"}, {200, "Rejestras"}}),
        sharedMenu(QStringLiteral("Pirkėjo duomenys"), QStringLiteral("Pirkėjo"),
                 {{126, "Kodas"}, {15, "Pavadinimas"}, {16, "Įmonės kodas"}, {17, "Kontaktas"},
                  {18, "Gatvė"}, {19, "Telefonas"}, {20, "Faksas"}, {21, "Sutarties data"},
                  {122, "Sutarties numeris"}, {123, "Banko pavadinimas"}, {124, "Banko kodas"},
                  {125, "Atsiskaitomoji sąskaita"}, {128, "Miestas"}, {129, "Šalis"},
                  {130, "PVM mokėtojo kodas"}, {131, "Kategorija"}}),
        sharedMenu(QStringLiteral("Prekės duomenys"), QStringLiteral("Prekės"),
                 {{40, "Kodas"}, {41, "Pavadinimas"}, {42, "Artikulas"}, {43, "Paieškos pavadinimas"},
                  {44, "Vienetai"}, {45, "Grupės kodas"}, {68, "Grupės pavadinimas"},
                  {46, "Vieneto svoris netto"}, {56, "Vieneto svoris brutto"}, {57, "Svorio vienetai"},
                  {58, "Viso svoris netto"}, {59, "Viso svoris brutto"}, {47, "Galiojimo data"},
                  {48, "Antkainis/nuolaida"}, {49, "Muito mokestis"}, {50, "Savikaina"},
                  {51, "Planinė savikaina"}, {52, "Pardavimo kaina"}, {53, "Pardavimo kaina su PVM"},
                  {54, "PVM kodas"}, {55, "Minimalus kiekis"}, {73, "Litražas"}, {238, "*Kodas*"},
                  {239, "*Artikulas*"}}),
        sharedMenu(QStringLiteral("Padalinio duomenys"), QStringLiteral("Padalinio"),
                 {{150, "Kodas"}, {151, "Pavadinimas"}, {152, "Bendras plotas"}, {153, "Nuomos plotas"},
                  {154, "Išskirtas plotas"}, {155, "Miestas"}, {156, "Gatvė"},
                  {159, "Atsakingo asmens kodas"}, {157, "Atsakingas asmuo"}, {158, "Atsakingo asmens pareigos"},
                  {187, "Atsakingo asmens pareigos ir vardas"}, {190, "Atsakingo asmens 2 kodas"},
                  {191, "Atsakingas asmuo 2"}, {192, "Atsakingo asmens 2 pareigos"},
                  {193, "Atsakingo asmens 2 pareigos ir vardas"}, {183, "Atsakingo asmens 3 kodas"},
                  {184, "Atsakingas asmuo 3"}, {185, "Atsakingo asmens 3 pareigos"},
                  {186, "Atsakingo asmens 3 pareigos ir vardas"}}),
        sharedMenu(QStringLiteral("Padalinio(gavėjo) duomenys"), QStringLiteral("Gavėjo padalinio"),
                 {{170, "Kodas"}, {171, "Pavadinimas"}, {172, "Bendras plotas"}, {173, "Nuomos plotas"},
                  {174, "Išskirtas plotas"}, {175, "Miestas"}, {176, "Gatvė"},
                  {179, "Atsakingo asmens kodas"}, {177, "Atsakingas asmuo"}, {178, "Atsakingo asmens pareigos"},
                  {205, "Atsakingo asmens pareigos ir vardas"}, {180, "Atsakingo asmens 2 kodas"},
                  {181, "Atsakingas asmuo 2"}, {182, "Atsakingo asmens 2 pareigos"},
                  {189, "Atsakingo asmens 2 pareigos ir vardas"}, {201, "Atsakingo asmens 3 kodas"},
                  {202, "Atsakingas asmuo 3"}, {203, "Atsakingo asmens 3 pareigos"},
                  {204, "Atsakingo asmens 3 pareigos ir vardas"}}),
        sharedMenu(QStringLiteral("Vežėjo duomenys"), QStringLiteral("Vežėjo"),
                 {{180, "Kodas"}, {181, "Pavadinimas"}, {182, "Įmonės kodas"}, {183, "Kontaktas"},
                  {184, "Šalis"}, {185, "Miestas"}, {186, "Gatvė"}, {187, "PVM mokėtojo kodas"}}),
    };
    return menus;
}

// The client fields of each filler, by slot.
struct SlotField {
    int slot;
    const char *field;
};
// The client code, slot 26, is not listed because client() adds it from its own argument. Slot 27
// is filled although the buyer menu does not offer it.
constexpr SlotField kBuyerFields[] = {
    {15, ddf::Pirktiek::TPav},         {16, ddf::Pirktiek::Ikodas},     {17, ddf::Pirktiek::Kontakt},
    {18, ddf::Pirktiek::Gatve},        {19, ddf::Pirktiek::Telef},      {20, ddf::Pirktiek::Fax},
    {21, ddf::Pirktiek::Sutad},        {22, ddf::Pirktiek::Sutart},     {23, ddf::Pirktiek::Boadr},
    {24, ddf::Pirktiek::Banki},        {25, ddf::Pirktiek::Sasknr1},    {27, ddf::Pirktiek::Kainorastis},
    {28, ddf::Pirktiek::Adres},        {29, ddf::Pirktiek::Salis},      {194, ddf::Pirktiek::Epastas},
    {195, ddf::Pirktiek::PTKat},       {196, ddf::Pirktiek::Indelis},   {197, ddf::Pirktiek::Pasas},
    {198, ddf::Pirktiek::PazymNr},     {199, ddf::Pirktiek::PVMMokKodas}, {200, ddf::Pirktiek::Rejestras},
};
// Slots 15 to 21 are the same as in kBuyerFields, so both clients write to them. The remaining
// fields have numbers of their own from 122 up, and the code goes to 126.
constexpr SlotField kSecondFields[] = {
    {15, ddf::Pirktiek::TPav},          {16, ddf::Pirktiek::Ikodas},  {17, ddf::Pirktiek::Kontakt},
    {18, ddf::Pirktiek::Gatve},         {19, ddf::Pirktiek::Telef},   {20, ddf::Pirktiek::Fax},
    {21, ddf::Pirktiek::Sutad},         {122, ddf::Pirktiek::Sutart}, {123, ddf::Pirktiek::Boadr},
    {124, ddf::Pirktiek::Banki},        {125, ddf::Pirktiek::Sasknr1}, {127, ddf::Pirktiek::Kainorastis},
    {128, ddf::Pirktiek::Adres},        {129, ddf::Pirktiek::Salis},  {130, ddf::Pirktiek::PVMMokKodas},
    {131, ddf::Pirktiek::PTKat},
};
// The code goes to slot 180. The numbers 183 to 187 also belong to persons in kDepartment, and 180
// to 182 to the second person in kReceiver, so a carrier and a department filled into one
// container meet in those slots.
constexpr SlotField kCarrierFields[] = {
    {181, ddf::Pirktiek::TPav},  {182, ddf::Pirktiek::Ikodas}, {183, ddf::Pirktiek::Kontakt},
    {184, ddf::Pirktiek::Salis}, {185, ddf::Pirktiek::Adres},  {186, ddf::Pirktiek::Gatve},
    {187, ddf::Pirktiek::PVMMokKodas},
};

// Slots of a department group: code, name, three areas, city, street, then
// per responsible person code, name, position and position + name.
struct DepartmentSlots {
    int code, name, areas[3], city, street;
    // One row per responsible person, in the column order that department() writes by index. The
    // numbers need not rise: the first row of kDepartment is 159, 157, 158, 187, so the name goes
    // to 157 and the code to 159.
    int person[3][4];
};
constexpr DepartmentSlots kDepartment{150, 151, {152, 153, 154}, 155, 156,
                                      {{159, 157, 158, 187}, {190, 191, 192, 193}, {183, 184, 185, 186}}};
constexpr DepartmentSlots kReceiver{170, 171, {172, 173, 174}, 175, 176,
                                    {{179, 177, 178, 205}, {180, 181, 182, 189}, {201, 202, 203, 204}}};

void applyPairs(Container &c, const SlotPairs &pairs) {
    for (const auto &[slot, text] : pairs)
        c.setSlot(slot, text);
}

void applyPairs(TEilute &row, const SlotPairs &pairs) {
    for (const auto &[slot, text] : pairs)
        row.AddValue(slot, text);
}

QString fieldText(db::Table &t, const char *field) { return t.field(QLatin1String(field)).asString(); }

// Used for numeric values that need a mask; fields printed just as the table gives them go through
// fieldText alone.
QString formattedField(db::Table &t, const char *field, const QString &mask) {
    return core::FormatNumberText(fieldText(t, field), mask);
}

}  // namespace

const SharedMenu &SharedVariablesMenu(SharedGroup group) { return sharedMenus().at(int(group)); }

// The index is where the group's first item lands, and the rest follow in menu order. An index
// outside the menu is moved to the nearest end: with 5 items, 9 becomes 5 and appends, and -1
// becomes 0.
void InsertSharedGroup(QList<VariableItem> &menu, int index, SharedGroup group) {
    const SharedMenu &m = SharedVariablesMenu(group);
    for (const VariableItem &v : menu) {
        // Both parts are needed. The two buyer groups start with the same hint, "Pirkėjo kodas",
        // and differ only in slot 26 or 126, while a type's own item may use the same slot number
        // under another hint.
        if (v.slot == m.items.first().slot && v.hint == m.items.first().hint)
            return;
    }
    index = qBound(0, index, int(menu.size()));
    for (int i = 0; i < m.items.size(); ++i)
        menu.insert(index + i, m.items.at(i));
}

void SetCompanyVariables(Container &c) {
    const core::CompanyRecord &r = core::companySettings().company;
    applyPairs(c, {{2, r.IMPAV},
              {3, r.Imkod},
              {4, r.Pvmkodas},
              {5, r.SdrKod},
              {6, r.ImAdr},
              {7, r.Telef},
              {8, r.Fax},
              {12, r.Imvad},
              {13, r.Imfin},
              {14, r.Imkasa},
              {39, r.RejestroNr}});
    // Slots 9, 10 and 11 start with the first bank. A caller that wants another bank picks it
    // after this call, with SetCompanyBankVariables or SetCompanyBankByAccount.
    SetCompanyBankVariables(c, 0);
}

void SetCompanyBankVariables(Container &c, int bankIndex) {
    // The record's bank arrays are indexed without a check of their own, so this test is what
    // keeps the index within the five banks.
    if (bankIndex < 0 || bankIndex > 4)
        return;
    const core::CompanyRecord &r = core::companySettings().company;
    applyPairs(c, {{10, r.Bkod[size_t(bankIndex)]}, {9, r.Bpav[size_t(bankIndex)]}, {11, r.Asask[size_t(bankIndex)]}});
}

void SetCompanyBankByAccount(Container &c, const QString &account) {
    const core::CompanyRecord &r = core::companySettings().company;
    for (int i = 0; i < 5; ++i) {
        // The comparison is exact, so spaces and letter case count. When two banks hold the same
        // account text, the lower index wins.
        if (r.Asask[size_t(i)] == account) {
            SetCompanyBankVariables(c, i);
            return;
        }
    }
}

// Holds the table cache and one flag per table group. The look-ups test the flag before they ask
// the cache for a table, so a filler called without its Open call returns empty-handed.
struct VariableFillers::Tables {
    explicit Tables(const QString &folder) : cache(folder) {}
    core::CachedTables cache;
    bool clients = false;
    bool goods = false;
    bool departments = false;

    // The client's pairs of the field list, the code first; none when the
    // table is closed or the code is not found.
    SlotPairs client(int code, int codeSlot, const SlotField *fields, size_t n, const QList<int> &skip) {
        // An empty result means there is nothing to write: applyPairs then leaves the container or
        // row as it was, and no slot is blanked.
        SlotPairs out;
        if (!clients || code == kNoCode)
            return out;
        db::Table &t = cache.table(core::CachedClients);
        if (!t.findKey({code}))
            return out;
        out << qMakePair(codeSlot, QString::number(code));
        const QString reg = fieldText(t, ddf::Pirktiek::Rejestras);
        // A register text starting with '#' is the name to print instead.
        const bool regIsName = reg.startsWith('#');
        for (size_t i = 0; i < n; ++i) {
            const int slot = fields[i].slot;
            // Lets callers share a field list and still leave slots out: AddClientValues drops 194
            // and SetSecondClientVariables drops 131.
            if (skip.contains(slot))
                continue;
            if (regIsName && slot == 200)
                continue;
            QString v = fieldText(t, fields[i].field);
            // The array's address tells which filler is asking, so callers must pass kBuyerFields
            // itself, not a copy. Second clients and carriers keep TPav as the name even when the
            // register text starts with '#'. At most 99 characters after the '#' are taken.
            if (regIsName && slot == 15 && fields == kBuyerFields)
                v = reg.mid(1, 99);
            out << qMakePair(slot, v);
        }
        return out;
    }

    // Serves both department groups; only the slot table differs. Needs the employees table as
    // well, which OpenDepartmentVariablesTables prepares together with the departments.
    SlotPairs department(int code, const DepartmentSlots &s) {
        SlotPairs out;
        if (!departments || code == kNoCode)
            return out;
        db::Table &d = cache.table(core::CachedDepartments);
        if (!d.findKey({code}))
            return out;
        out << qMakePair(s.code, QString::number(code)) << qMakePair(s.name, fieldText(d, ddf::Padal::Pava));
        const char *areas[] = {ddf::Padal::BendrasPlotas, ddf::Padal::NuomaPlotas, ddf::Padal::IskirtPlotas};
        for (int i = 0; i < 3; ++i)
            out << qMakePair(s.areas[i], fieldText(d, areas[i]));
        out << qMakePair(s.city, fieldText(d, ddf::Padal::Miestas)) << qMakePair(s.street, fieldText(d, ddf::Padal::Gatve));
        const QString persons[] = {fieldText(d, ddf::Padal::MatAts), fieldText(d, ddf::Padal::MatAts2),
                                   fieldText(d, ddf::Padal::MatAts3)};
        db::Table &e = cache.table(core::CachedEmployees);
        for (int i = 0; i < 3; ++i) {
            bool ok = false;
            const int person = persons[i].trimmed().toInt(&ok);
            // An empty or non-numeric person code, or one with no employee record, skips just that
            // person. The four slots are then not written, and the other persons are still looked
            // up.
            if (!ok || !e.findKey({person}))
                continue;
            // The employees' fields in table order: code, name, position.
            const QString name = e.fieldByPos(1).asString();
            const QString position = e.fieldByPos(2).asString();
            out << qMakePair(s.person[i][0], e.fieldByPos(0).asString()) << qMakePair(s.person[i][1], name)
                << qMakePair(s.person[i][2], position)
                << qMakePair(s.person[i][3], position + QStringLiteral("  ") + name);
        }
        return out;
    }
};

// No table is requested here and the flags start false, so each group of fillers needs its Open
// call first.
VariableFillers::VariableFillers(const QString &dataFolder) : t_(std::make_unique<Tables>(dataFolder)) {}

// Defined here because unique_ptr needs the complete Tables type to delete it, and the header only
// declares it.
VariableFillers::~VariableFillers() = default;

void VariableFillers::OpenClientVariablesTable() {
    t_->cache.table(core::CachedClients);
    // The flag is set last, so if the table call throws, the fillers still treat the group as
    // closed. The other two Open methods keep the same order.
    t_->clients = true;
}

void VariableFillers::CloseClientVariablesTable() {
    // The test keeps Close from asking the cache for a table that was not opened through this
    // class, and makes a second Close do nothing. The other Close methods work alike.
    if (t_->clients)
        t_->cache.table(core::CachedClients).close();
    t_->clients = false;
}

void VariableFillers::OpenGoodsVariablesTables() {
    t_->cache.table(core::CachedGoods);
    t_->cache.table(core::CachedGoodsGroups);
    t_->goods = true;
}

void VariableFillers::CloseGoodsVariablesTables() {
    if (t_->goods) {
        t_->cache.table(core::CachedGoods).close();
        t_->cache.table(core::CachedGoodsGroups).close();
    }
    t_->goods = false;
}

void VariableFillers::OpenDepartmentVariablesTables() {
    t_->cache.table(core::CachedDepartments);
    t_->cache.table(core::CachedEmployees);
    t_->departments = true;
}

void VariableFillers::CloseDepartmentVariablesTables() {
    if (t_->departments) {
        t_->cache.table(core::CachedDepartments).close();
        t_->cache.table(core::CachedEmployees).close();
    }
    t_->departments = false;
}

// Header fillers write to the container's slots, the Add methods to a row. Buyer, second client
// and carrier all read the clients table, so OpenClientVariablesTable serves all three.
void VariableFillers::SetBuyerVariables(Container &c, int clientCode) {
    applyPairs(c, t_->client(clientCode, 26, kBuyerFields, std::size(kBuyerFields), {}));
}

void VariableFillers::SetSecondClientVariables(Container &c, int clientCode) {
    // Slot 131 is left out in the header only; AddSecondClientValues writes it to rows.
    applyPairs(c, t_->client(clientCode, 126, kSecondFields, std::size(kSecondFields), {131}));
}

void VariableFillers::SetCarrierVariables(Container &c, int clientCode) {
    applyPairs(c, t_->client(clientCode, 180, kCarrierFields, std::size(kCarrierFields), {}));
}

void VariableFillers::SetDepartmentVariables(Container &c, int departmentCode) {
    applyPairs(c, t_->department(departmentCode, kDepartment));
}

void VariableFillers::SetReceiverDepartmentVariables(Container &c, int departmentCode) {
    applyPairs(c, t_->department(departmentCode, kReceiver));
}

void VariableFillers::AddClientValues(TEilute &row, int clientCode) {
    applyPairs(row, t_->client(clientCode, 26, kBuyerFields, std::size(kBuyerFields), {194}));
}

void VariableFillers::AddSecondClientValues(TEilute &row, int clientCode) {
    applyPairs(row, t_->client(clientCode, 126, kSecondFields, std::size(kSecondFields), {}));
}

void VariableFillers::AddDepartmentValues(TEilute &row, int departmentCode) {
    applyPairs(row, t_->department(departmentCode, kDepartment));
}

// Writes the goods record's own values first and then the group name from a second table. Numeric
// fields are formatted with the company's masks, except 48 and 49, which have a fixed two-decimal
// mask.
void VariableFillers::AddGoodsValues(TEilute &row, int goodsCode) {
    if (!t_->goods || goodsCode == kNoCode)
        return;
    db::Table &g = t_->cache.table(core::CachedGoods);
    if (!g.findKey({goodsCode}))
        return;
    const core::CompanySettings &s = core::companySettings();
    const QString code = QString::number(goodsCode);
    const QString article = fieldText(g, ddf::prekes::Artikulas);
    const QString two = QStringLiteral("0.00");
    applyPairs(row, {{40, code},
                {41, fieldText(g, ddf::prekes::PrPav)},
                {42, article},
                {43, fieldText(g, ddf::prekes::Paieska)},
                {44, fieldText(g, ddf::prekes::Vienet)},
                {45, fieldText(g, ddf::prekes::LNr)},
                {46, formattedField(g, ddf::prekes::Svoris, s.weightFormat)},
                {47, fieldText(g, ddf::prekes::Gdata)},
                {48, formattedField(g, ddf::prekes::AntNuol, two)},
                {49, formattedField(g, ddf::prekes::Muitas, two)},
                {50, formattedField(g, ddf::prekes::Kaina, s.purchasePriceFormat)},
                {51, formattedField(g, ddf::prekes::PlanSavik, s.purchasePriceFormat)},
                {52, formattedField(g, ddf::prekes::RKaina, s.salePriceFormat)},
                {53, formattedField(g, ddf::prekes::KainaSuPVM, s.salePriceFormat)},
                {54, fieldText(g, ddf::prekes::PVMKodas)},
                {55, formattedField(g, ddf::prekes::MinRez, s.quantityFormat)},
                {56, formattedField(g, ddf::prekes::SvorisBrutto, s.weightFormat)},
                {57, fieldText(g, ddf::prekes::SvorioVienet)}});
    db::Table &l = t_->cache.table(core::CachedGoodsGroups);
    // Slot 45 already holds the group code, so goods whose group is not found still print the
    // code, and only the name in slot 68 is left out.
    if (l.findKey({g.field(QLatin1String(ddf::prekes::LNr)).asInteger()}))
        row.AddValue(68, l.fieldByPos(1).asString());
    // Slots 238 and 239 repeat 40 and 42 between asterisks: code 125 gives "*125*", and an empty
    // article gives "**".
    applyPairs(row, {{73, formattedField(g, ddf::prekes::MaxKiekis, s.purchasePriceFormat)},
                {238, '*' + code + '*'},
                {239, '*' + article + '*'}});
}

}  // namespace printforms
