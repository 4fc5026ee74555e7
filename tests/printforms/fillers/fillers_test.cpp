/*
 * Checks which numbered slots are filled from client, department, goods and company records, and
 * that the variable menus offer matching slots. The fixture writes known rows into tables in a
 * data folder and opens them through VariableFillers; a test then fills a Container (header
 * values) or a TEilute (row values). filled() turns either into a map of its non-empty slots,
 * which is compared whole, so a slot too many fails just like a missing one. The menu tests derive
 * their expected slots from the same maps. Fillers add nothing while their tables are closed, so
 * opening comes first.
 */
#include "core/company_settings.h"
#include "printforms/container.h"
#include "printforms/fillers.h"
#include "printforms/variable_entries.h"
#include "support/company_fixture.h"
#include "support/table_rows.h"

#include <QDate>
#include <QMap>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <functional>

using namespace printforms;

namespace {

using Slots = QMap<int, QString>;

// A QVariantMap is sorted by key, so fields are passed on in order of name and not in the order a
// test lists them.
void insertRow(const QString &folder, const QString &table, const QVariantMap &values) {
    testsupport::FieldValues fields;
    for (auto it = values.begin(); it != values.end(); ++it) fields.append({it.key(), it.value()});
    testsupport::InsertRow(folder, table, fields);
}

// An empty slot is left out, so the result does not tell a slot that was never written from one
// set to an empty string.
Slots filled(const Container &c) {
    Slots out;
    for (int i = 0; i < kSlotCount; ++i)
        if (!c.slot(i).isEmpty())
            out.insert(i, c.slot(i));
    return out;
}

Slots filled(const TEilute &row) {
    Slots out;
    // Pair 0 is passed over and values are taken from pair 1 on. If a slot occurs twice, the last
    // non-empty value wins, because insert replaces.
    for (int i = 1; i < row.pairs().size(); ++i)
        if (!row.pairs().at(i).second.isEmpty())
            out.insert(row.pairs().at(i).first, row.pairs().at(i).second);
    return out;
}

// Every text field of the client holds its own name; the contract date and
// the price category are values of their own.
QVariantMap clientRow(int code, const QString &rejestras) {
    QVariantMap m;
    for (const char *f : {"TPav", "Kontakt", "Sutart", "Epastas", "Sasknr1", "Boadr", "Banki", "Adres", "Telef",
                          "Ikodas", "Fax", "Gatve", "Salis", "PVMMokKodas", "Indelis", "Pasas", "PazymNr"})
        m.insert(QLatin1String(f), QLatin1String(f));
    // Dates are expected as year.month.day, so this one appears in slot 21 as 2026.02.03.
    m.insert("Sutad", QDate(2026, 2, 3));
    m.insert("PTKat", 6);
    m.insert("Tpkodas", code);
    m.insert("Kainorastis", 3);
    // The register text is a parameter because a leading # changes how it is used; clients 7 and 8
    // cover both cases.
    m.insert("Rejestras", rejestras);
    return m;
}

// Slot 26 holds the client's code; the text slots hold the name of the field they are read from,
// so a swapped field shows at once.
const Slots kBuyer{{26, "7"},         {15, "TPav"},       {16, "Ikodas"},  {17, "Kontakt"}, {18, "Gatve"},
                   {19, "Telef"},     {20, "Fax"},        {21, "2026.02.03"}, {22, "Sutart"},  {23, "Boadr"},
                   {24, "Banki"},     {25, "Sasknr1"},    {27, "3"},       {28, "Adres"},   {29, "Salis"},
                   {194, "Epastas"},  {195, "6"},     {196, "Indelis"}, {197, "Pasas"}, {198, "PazymNr"},
                   {199, "PVMMokKodas"}, {200, "Rejestras"}};
// Slots 15 to 21 are the same as in kBuyer and the others move to 122 and above. One header
// therefore cannot hold the names of two different clients side by side.
const Slots kSecond{{126, "7"},      {15, "TPav"},     {16, "Ikodas"}, {17, "Kontakt"}, {18, "Gatve"},
                    {19, "Telef"},   {20, "Fax"},      {21, "2026.02.03"}, {122, "Sutart"}, {123, "Boadr"},
                    {124, "Banki"},  {125, "Sasknr1"}, {127, "3"},     {128, "Adres"},  {129, "Salis"},
                    {130, "PVMMokKodas"}};
// The carrier's numbers are not its own: 180 to 182 also occur in kReceiver and 187 in
// kDepartment, with other meanings.
const Slots kCarrier{{180, "7"},     {181, "TPav"},  {182, "Ikodas"}, {183, "Kontakt"},
                     {184, "Salis"}, {185, "Adres"}, {186, "Gatve"},  {187, "PVMMokKodas"}};
// Persons 11 and 12 are looked up in asmenys.db, and each gives a code, a name, a post and a
// joined text with two spaces between post and name. The third code, 99, has no row there and
// leaves no slot behind.
const Slots kDepartment{{150, "5"},       {151, "Sandėlis"},     {152, "120.5"},          {153, "20"},
                        {155, "Vilnius"}, {156, "Gatvė 1"},      {159, "11"},             {157, "Jonas"},
                        {158, "Vadovas"}, {187, "Vadovas  Jonas"}, {190, "12"},           {191, "Ona"},
                        {192, "Sandėlininkė"}, {193, "Sandėlininkė  Ona"}};
// The same department as above in other slots. The first ten move by 20, as 150 to 170 and 159 to
// 179, but the rest follow no fixed step: 187 becomes 205, 190 becomes 180 and 193 becomes 189.
const Slots kReceiver{{170, "5"},       {171, "Sandėlis"},     {172, "120.5"},          {173, "20"},
                      {175, "Vilnius"}, {176, "Gatvė 1"},      {179, "11"},             {177, "Jonas"},
                      {178, "Vadovas"}, {205, "Vadovas  Jonas"}, {180, "12"},           {181, "Ona"},
                      {182, "Sandėlininkė"}, {189, "Sandėlininkė  Ona"}};
// The decimals show which format was applied: 0.5 as a weight is 0.500, 1.234 as a purchase price
// 1.2340, 3 as a quantity 3.0, and 0.126 is rounded to 0.13. Slot 68 is the shelf's name, found in
// Lentyna.db by the number in slot 45. The last two wrap the code and the article in asterisks,
// the start and stop characters of Code 39.
const Slots kGoods{{40, "12"},       {41, "PrPav"},      {42, "A-1"},     {43, "Paieska"}, {44, "Vienet"},
                   {45, "4"},        {46, "0.500"},      {47, "2026.01.31"}, {48, "5.00"}, {49, "0.13"},
                   {50, "1.2340"},   {51, "1.1000"},     {52, "1.50"},    {53, "1.80"},    {54, "2"},
                   {55, "3.0"},      {56, "0.750"},      {57, "kg"},      {68, "Gėrimai"}, {73, "0.7000"},
                   {238, "*12*"},    {239, "*A-1*"}};

// Both helpers take the map by value, so the shared constants stay as they are.
Slots without(Slots s, std::initializer_list<int> drop) {
    for (int d : drop)
        s.remove(d);
    return s;
}
// Where both maps have a slot, the value from more wins.
Slots with(Slots s, const Slots &more) {
    for (auto it = more.begin(); it != more.end(); ++it)
        s.insert(it.key(), it.value());
    return s;
}

class Fillers : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        // The base fixture comes first because the rows need its data folder, and the rows are
        // written before the tables are opened.
        CompanyFixture::SetUp();
        insertRow(dataFolder(), "Pirktiek.db", clientRow(7, "Rejestras"));
        insertRow(dataFolder(), "Pirktiek.db", clientRow(8, "#UAB Rytas"));
        insertRow(dataFolder(), "Padal.db",
                  {{"Kodas", 5}, {"Pava", "Sandėlis"}, {"MatAts", "11"}, {"MatAts2", "12"}, {"MatAts3", "99"},
                   {"Gatve", "Gatvė 1"}, {"Miestas", "Vilnius"}, {"BendrasPlotas", 120.5}, {"NuomaPlotas", 20}});
        insertRow(dataFolder(), "asmenys.db", {{"Kodas", 11}, {"Pava", "Jonas"}, {"Pareig", "Vadovas"}});
        insertRow(dataFolder(), "asmenys.db", {{"Kodas", 12}, {"Pava", "Ona"}, {"Pareig", "Sandėlininkė"}});
        insertRow(dataFolder(), "Lentyna.db", {{"Lnr", 4}, {"LPav", "Gėrimai"}});
        insertRow(dataFolder(), "prekes.db",
                  {{"PrKodas", 12}, {"PrPav", "PrPav"}, {"Vienet", "Vienet"}, {"RKaina", 1.5}, {"KainaSuPVM", 1.8},
                   {"Kaina", 1.234}, {"PVMKodas", 2}, {"LNr", 4}, {"Artikulas", "A-1"}, {"Paieska", "Paieska"},
                   {"Gdata", QDate(2026, 1, 31)}, {"Svoris", 0.5}, {"SvorisBrutto", 0.75}, {"AntNuol", 5},
                   {"Muitas", 0.126}, {"PlanSavik", 1.1}, {"MinRez", 3}, {"MaxKiekis", 0.7},
                   {"SvorioVienet", "kg"}});
        // These settings are global. Each format has a different number of decimals, so a value
        // printed with the wrong one does not match.
        core::CompanySettings &s = core::companySettings();
        s.weightFormat = "0.000";
        s.quantityFormat = "0.0";
        s.purchasePriceFormat = "0.0000";
        s.salePriceFormat = "0.00";
        fillers = std::make_unique<VariableFillers>(dataFolder());
        fillers->OpenClientVariablesTable();
        fillers->OpenGoodsVariablesTables();
        fillers->OpenDepartmentVariablesTables();
    }
    void TearDown() override {
        // The fillers go before the base fixture is torn down, and the settings are reset so that
        // the formats and company data do not reach the next test.
        fillers.reset();
        core::resetCompanySettings();
        CompanyFixture::TearDown();
    }
    std::unique_ptr<VariableFillers> fillers;
};

// The whole slot map: what each filler writes for a record whose every field
// is told apart.
TEST_F(Fillers, EachFillerWritesItsSlotMap) {
    using HeaderFill = std::function<void(VariableFillers &, Container &, int)>;
    using RowFill = std::function<void(VariableFillers &, TEilute &, int)>;
    // Each case sets either header or row and leaves the other null, which picks the branch below.
    // The row variants differ slightly from the header ones: the client row lacks slot 194, and
    // the second client's row adds the price category in 131.
    const struct {
        const char *name;
        HeaderFill header;
        RowFill row;
        int code;
        Slots expected;
    } cases[] = {
        {"buyer", &VariableFillers::SetBuyerVariables, nullptr, 7, kBuyer},
        {"second buyer", &VariableFillers::SetSecondClientVariables, nullptr, 7, kSecond},
        {"carrier", &VariableFillers::SetCarrierVariables, nullptr, 7, kCarrier},
        {"department", &VariableFillers::SetDepartmentVariables, nullptr, 5, kDepartment},
        {"receiver", &VariableFillers::SetReceiverDepartmentVariables, nullptr, 5, kReceiver},
        {"client row", nullptr, &VariableFillers::AddClientValues, 7, without(kBuyer, {194})},
        {"second row", nullptr, &VariableFillers::AddSecondClientValues, 7, with(kSecond, {{131, "6"}})},
        {"department row", nullptr, &VariableFillers::AddDepartmentValues, 5, kDepartment},
        {"goods row", nullptr, &VariableFillers::AddGoodsValues, 12, kGoods},
    };
    for (const auto &c : cases) {
        Slots got;
        if (c.header) {
            // A new target for each case, so that no slot is carried over from the one before.
            Container k(Container::Kind::Static);
            c.header(*fillers, k, c.code);
            got = filled(k);
        } else {
            TEilute row;
            c.row(*fillers, row, c.code);
            got = filled(row);
        }
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

TEST_F(Fillers, RegisterStartingWithHashIsTheNameAndLeavesSlot200) {
    Container k(Container::Kind::Static);
    // A value set beforehand tells a slot that was left alone from one that was emptied.
    k.setSlot(200, "before");
    fillers->SetBuyerVariables(k, 8);
    // Client 8 has the register text "#UAB Rytas". What follows the # replaces the name TPav in
    // slot 15.
    EXPECT_EQ(k.slot(15), "UAB Rytas");
    EXPECT_EQ(k.slot(200), "before");
    TEilute row;
    fillers->AddClientValues(row, 8);
    EXPECT_EQ(row.GetValue(15), "UAB Rytas");
    EXPECT_FALSE(filled(row).contains(200));
}

TEST_F(Fillers, NoCodeUnknownCodeOrClosedTableAddNothing) {
    TEilute row;
    fillers->AddClientValues(row, kNoCode);
    fillers->AddGoodsValues(row, kNoCode);
    fillers->AddDepartmentValues(row, kNoCode);
    // No client or goods row has the code 404, so the lookup itself fails here, unlike with
    // kNoCode.
    fillers->AddClientValues(row, 404);
    fillers->AddGoodsValues(row, 404);
    fillers->CloseClientVariablesTable();
    fillers->CloseGoodsVariablesTables();
    fillers->CloseDepartmentVariablesTables();
    // Codes 7, 12 and 5 do exist, so now only the closed tables can keep the row empty.
    fillers->AddClientValues(row, 7);
    fillers->AddGoodsValues(row, 12);
    fillers->AddDepartmentValues(row, 5);
    EXPECT_EQ(row.count(), 0);
    Container k(Container::Kind::Static);
    fillers->SetBuyerVariables(k, 7);
    EXPECT_TRUE(filled(k).isEmpty());
    // Open again, the same object serves the next print.
    fillers->OpenClientVariablesTable();
    fillers->SetBuyerVariables(k, 7);
    EXPECT_EQ(k.slot(15), "TPav");
}

TEST_F(Fillers, CompanyAndItsBanks) {
    core::CompanyRecord &r = core::companySettings().company;
    r.IMPAV = "UAB Tarvelis";
    r.Imkod = "123";
    r.Pvmkodas = "LT123";
    r.SdrKod = "S1";
    r.ImAdr = "Vilnius";
    r.Telef = "T";
    r.Fax = "F";
    r.Imvad = "Vadovas";
    r.Imfin = "Finansininkas";
    r.Imkasa = "Kasininkas";
    r.RejestroNr = "R1";
    // The index is part of each value, so one digit tells which of the five accounts a slot was
    // filled from.
    for (int i = 0; i < 5; ++i) {
        r.Bkod[size_t(i)] = QString("B%1").arg(i);
        r.Bpav[size_t(i)] = QString("Bankas %1").arg(i);
        r.Asask[size_t(i)] = QString("LT%1").arg(i);
    }
    Container k(Container::Kind::Static);
    SetCompanyVariables(k);
    // Without a chosen bank, slots 9 to 11 hold the first account, number 0.
    EXPECT_EQ(filled(k), (Slots{{2, "UAB Tarvelis"}, {3, "123"}, {4, "LT123"}, {5, "S1"}, {6, "Vilnius"},
                                {7, "T"}, {8, "F"}, {9, "Bankas 0"}, {10, "B0"}, {11, "LT0"}, {12, "Vadovas"},
                                {13, "Finansininkas"}, {14, "Kasininkas"}, {39, "R1"}}));
    // Valid indexes are 0 to 4, so 5 and -1 give bank 0. An account is matched with regard to
    // case: "LT4" finds bank 4, while "lt4" and an unknown number end with bank 0.
    const struct {
        std::function<void(Container &)> call;
        QString bank;
    } cases[] = {
        {[](Container &c) { SetCompanyBankVariables(c, 3); }, "3"},
        {[](Container &c) { SetCompanyBankVariables(c, 5); }, "0"},
        {[](Container &c) { SetCompanyBankVariables(c, -1); }, "0"},
        {[](Container &c) { SetCompanyBankByAccount(c, "LT4"); }, "4"},
        {[](Container &c) { SetCompanyBankByAccount(c, "lt4"); }, "0"},
        {[](Container &c) { SetCompanyBankByAccount(c, "-9999"); }, "0"},
    };
    for (const auto &c : cases) {
        Container b(Container::Kind::Static);
        // The slots start out with bank 0, so an expected 0 holds whether the call leaves them
        // alone or picks the first account.
        SetCompanyBankVariables(b, 0);
        c.call(b);
        EXPECT_EQ(b.slot(10), "B" + c.bank);
        EXPECT_EQ(b.slot(9), "Bankas " + c.bank);
        EXPECT_EQ(b.slot(11), "LT" + c.bank);
    }
}

// The menus offer exactly what the fillers write (less the price lists,
// which have no menu entry, and the totals the containers fill themselves).
TEST(SharedMenus, OfferTheSlotsTheFillersWrite) {
    // Slots taken out with without(), such as 27, are filled but not offered. Those added through
    // with(), such as 154, are offered although the fixture's record leaves them empty, so only
    // their keys matter.
    const struct {
        SharedGroup group;
        const char *caption;
        QList<int> menuSlots;
    } cases[] = {
        {SharedGroup::Company, "Įmonės duomenys", {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 39}},
        {SharedGroup::Buyer, "Pirkėjo duomenys", without(kBuyer, {27}).keys()},
        {SharedGroup::SecondBuyer, "Pirkėjo duomenys", with(without(kSecond, {127}), {{131, ""}}).keys()},
        {SharedGroup::Goods, "Prekės duomenys", with(kGoods, {{58, ""}, {59, ""}}).keys()},
        {SharedGroup::Department, "Padalinio duomenys", with(kDepartment, {{154, ""}, {183, ""}, {184, ""}, {185, ""}, {186, ""}}).keys()},
        {SharedGroup::ReceiverDepartment, "Padalinio(gavėjo) duomenys", with(kReceiver, {{174, ""}, {201, ""}, {202, ""}, {203, ""}, {204, ""}}).keys()},
        {SharedGroup::Carrier, "Vežėjo duomenys", kCarrier.keys()},
    };
    for (const auto &c : cases) {
        const SharedMenu &m = SharedVariablesMenu(c.group);
        EXPECT_EQ(m.caption, QString::fromUtf8(c.caption));
        QList<int> got;
        for (const VariableItem &v : m.items) {
            got << v.slot;
            EXPECT_FALSE(v.caption.isEmpty());
        }
        // keys() of a QMap is ascending, while a menu has an order of its own. As got is a list
        // and not a set, a slot offered twice in one menu also fails.
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, c.menuSlots) << c.caption;
    }
}

TEST(SharedMenus, ATypeComposesItsMenuFromGroups) {
    QList<VariableItem> header{{"Data", "", 60}, {"Numeris", "", 61}};
    InsertSharedGroup(header, 0, SharedGroup::Company);
    InsertSharedGroup(header, 0, SharedGroup::Company);  // once only
    // The position 99 is past the end, so the group is appended. The result is the company's
    // entries, then 60 and 61, then the buyer's, starting with slot 26.
    InsertSharedGroup(header, 99, SharedGroup::Buyer);
    const int company = int(SharedVariablesMenu(SharedGroup::Company).items.size());
    const int buyer = int(SharedVariablesMenu(SharedGroup::Buyer).items.size());
    ASSERT_EQ(header.size(), company + 2 + buyer);
    EXPECT_EQ(header.at(0).slot, 2);
    EXPECT_EQ(header.at(company).slot, 60);
    EXPECT_EQ(header.at(company + 2).slot, 26);
    // The entry is looked up by its hint, so the check does not depend on where in the buyer's
    // group the name stands.
    auto named = std::find_if(header.begin(), header.end(),
                              [](const VariableItem &v) { return v.hint == "Pirkėjo pavadinimas"; });
    ASSERT_NE(named, header.end());
    EXPECT_EQ(named->slot, 15);
}

TEST(SharedMenus, AnEntryWithACountIsANumberedSeries) {
    // A count of 3 from slot 10 takes slots 10, 11 and 12 and numbers the captions from 1. A count
    // of 1 stays a single entry without a number, and without a submenu the hint is just the
    // caption.
    constexpr VariableEntry entries[] = {{5, "Data"}, {10, "Suma", "Sumos", 3}, {20, "Tekstas", nullptr, 1}};
    QList<VariableItem> menu;
    AppendVariables(menu, entries);
    QStringList got;
    for (const VariableItem &v : menu) got << QStringLiteral("%1|%2|%3").arg(v.slot).arg(v.caption, v.hint);
    EXPECT_EQ(got, (QStringList{"5|Data|Data", "10|Suma1|Sumos: Suma1", "11|Suma2|Sumos: Suma2",
                                "12|Suma3|Sumos: Suma3", "20|Tekstas|Tekstas"}));
}

TEST(SharedMenus, EntriesAppendedUnderASubmenuTakeItUnlessTheyNameTheirOwn) {
    constexpr VariableEntry entries[] = {{5, "Data"}, {6, "Kodas", "Klientas"}};
    QList<VariableItem> menu;
    // The third argument is only a default: the first entry names no submenu and gets "Bendros",
    // the second keeps "Klientas". The submenu goes into the hint and leaves the caption
    // unchanged.
    AppendVariables(menu, entries, "Bendros");
    ASSERT_EQ(menu.size(), 2);
    EXPECT_EQ(menu.at(0).hint, "Bendros: Data");
    EXPECT_EQ(menu.at(0).caption, "Data");
    EXPECT_EQ(menu.at(1).hint, "Klientas: Kodas");
}

}  // namespace
