/*
 * Checks what the sales-invoice container writes for each kind of source. A test fills a fake
 * source or stores an invoice, print() prepares a container from it, and the numbered slots of the
 * header and of the rows are compared as printed text. The sections follow the kinds: 0 for the
 * open invoice, 14 for a stored one, then prepayments, contracts, orders, returns and waybills.
 * Company settings are read at print time, so several tests change one between two prints of the
 * same source. VAT per line and the variables menus are also tested directly, without a print.
 */
#include "sales/container/container_fixture.h"

#include "core/word_handover.h"
#include "platform/db/folder.h"
#include "sales/container/fakt_container.h"

#include <QFile>

using namespace containertest;
using printforms::TEilute;
using sales::InvoiceSourceKind;

namespace {

int kindOf(InvoiceSourceKind k) { return int(k); }

// What a row prints in a slot: its last pair for the slot.
QString printed(const TEilute &row, int slot) {
    // Stays empty when the row has no pair for the slot. GetValue differs when a slot was written
    // twice: it gives the first pair.
    QString v;
    for (const auto &[s, text] : row.pairs())
        if (s == slot)
            v = text;
    return v;
}

class InvoiceContainer : public ContainerFixture {};

// The source is complete, with a header and a line, so the empty slots come from the kind and not
// from missing data.
TEST_F(InvoiceContainer, AKindOutsideTheTablePrintsOnlyTheCompany) {
    FakeOpenInvoice src;
    src.v = openInvoice();
    src.v.document.lines = {line(10, 2, 5, 1)};
    for (int kind : {5, 4, 13, -1}) {
        auto c = print(kind, &src);
        EXPECT_EQ(c->slot(2), "UAB Tarvelis") << kind;
        EXPECT_EQ(c->rows().count(), 0) << kind;
        for (int slot : {1, 15, 30, 69, 83, 117})
            EXPECT_EQ(c->slot(slot), "") << kind << " slot " << slot;
    }
    // A source of another kind than the request names copies nothing more.
    auto c = print(kindOf(InvoiceSourceKind::Contract), &src);
    EXPECT_EQ(c->slot(2), "UAB Tarvelis");
    EXPECT_EQ(c->slot(117), "");
}

// AddLineVat returns the VAT and changes the line in place. An added rate leaves the net alone:
// 100 at 21% gives 21. A contained rate takes the VAT out: 121 * 21 / 121 = 21, the net falls to
// 100 and the price becomes 100 / 4 = 25. Types 8 and 9 pay no added VAT, yet the rate is still
// printed, and a contained rate applies to type 8 too.
TEST(LineVat, RatesClientTypesAndContainedVat) {
    struct Case {
        const char *name;
        int clientType;
        double p1, p2;
        double amount;
        double vat;
        double net;
        QString pair;
        bool included;
    };
    const Case cases[] = {
        {"added", 1, 21, 0, 100, 21, 100, "21.00", false},
        {"type 8 pays none", 8, 21, 0, 100, 0, 100, "21.00", false},
        {"type 9 pays none", 9, 21, 0, 100, 0, 100, "21.00", false},
        {"contained", 1, 0, 21, 121, 21, 100, "21.00", true},
        {"type 8 with a contained rate", 8, 21, 21, 121, 21, 100, "21.00", true},
        {"no rate", 1, 0, 0, 50, 0, 50, "0.00", false},
    };
    for (const Case &k : cases) {
        sales::CurrentLine l;
        // The net starts as the full amount, so a case without contained VAT must leave it as it
        // was.
        l.net = k.amount;
        l.quantity = 4;
        TEilute row;
        const sales::PrintVatRate rate{k.p1, k.p2, QString()};
        EXPECT_DOUBLE_EQ(sales::AddLineVat(l, row, k.clientType, &rate, k.amount), k.vat) << k.name;
        EXPECT_NEAR(l.net, k.net, 1e-9) << k.name;
        EXPECT_EQ(row.GetValue(91), k.pair) << k.name;
        EXPECT_EQ(l.vatIncluded, k.included) << k.name;
        if (k.included)
            EXPECT_NEAR(l.price, 25, 1e-9) << k.name;  // the reduced net over the quantity
    }
    sales::CurrentLine l;
    TEilute row;
    EXPECT_EQ(sales::AddLineVat(l, row, 1, nullptr, 100), 0);
    EXPECT_EQ(row.count(), 0);  // a missing code adds no pair
}

// Record 106 tells how many characters at the end are the number: with 3, AB123456 splits into
// AB123 and 456. An empty or absent setting prints neither part, while text that is no number
// splits off one character.
TEST_F(InvoiceContainer, SeriesAndNumberFollowTheNumberLength) {
    struct Case {
        QString pav2;
        bool record;
        QString series, number;
    };
    const Case cases[] = {{"3", true, "AB123", "456"}, {"", true, "", ""}, {"", false, "", ""}, {"x", true, "AB12345", "6"}};
    for (const Case &k : cases) {
        // Emptied on each pass, since the record of the pass before would otherwise still be
        // found.
        db::Folder::emptyTable(dataFolder(), "param.db");
        if (k.record)
            addRow("param.db", {{"Kodas", 106}, {"Pav2", k.pav2}});
        FakeOpenInvoice src;
        src.v = openInvoice();
        src.v.document.header.documentNumber = "AB123456";
        auto c = print(0, &src);
        EXPECT_EQ(c->slot(136), "AB123456");
        EXPECT_EQ(c->slot(185), k.series) << k.pav2.toStdString();
        EXPECT_EQ(c->slot(186), k.number) << k.pav2.toStdString();
    }
}

// With base currency LTL, 34.53 / 3.4528 rounds to 10.00. With EUR as the base the same slot shows
// the other currency: 34.53 * 3.4528 is about 119.225 and prints as 119.23.
TEST_F(InvoiceContainer, EuroValuesDivideByTheRateForAnotherBaseCurrency) {
    core::companySettings().currencySign = "LTL";
    core::companySettings().euroRate = 3.4528;
    storeInvoice(7, 34.53, 0);
    const sales::StoredInvoiceSource src(dataFolder(), 7);
    auto c = print(14, &src);
    EXPECT_EQ(c->slot(254), "10.00");
    core::companySettings().currencySign = "EUR";
    auto e = print(14, &src);
    EXPECT_EQ(e->slot(254), "119.23");  // multiplied
}

// A stored invoice in another currency keeps its VAT total in the base
// currency: its base net prints as Suma less that VAT.
TEST_F(InvoiceContainer, AStoredForeignInvoicePrintsItsBaseNetAsSumaLessItsVat) {
    // The foreign total agrees with the base one: 57.62 * 3.4528 is 198.95. The expected net is
    // 198.95 - 34.53 = 164.42.
    storeInvoice(7, 198.95, 34.53, {{"VKodas", 2}, {"Vkursas", 3.4528}, {"Vkiekis", 1}, {"Vsuma", 57.62}});
    const sales::StoredInvoiceSource src(dataFolder(), 7);
    auto c = print(14, &src);
    EXPECT_EQ(c->slot(132), "164.42");
    EXPECT_EQ(c->slot(133), "34.53");
    EXPECT_EQ(c->slot(134), "198.95");
}

// Two lines of code 1 share 21%, so the rate prints. Codes 1 and 3 mix 21% with 9%, and an invoice
// without lines has no rate, so both leave the slot empty.
TEST_F(InvoiceContainer, TheVatRateSlotShowsTheLinesOneRateOnly) {
    FakeOpenInvoice one, two, none;
    one.v = two.v = none.v = openInvoice();
    one.v.document.lines = {line(10, 1, 10, 1), line(11, 2, 3, 1)};
    two.v.document.lines = {line(10, 1, 10, 1), line(11, 2, 3, 3)};
    EXPECT_EQ(print(0, &one)->slot(33), "21.00");
    EXPECT_EQ(print(0, &two)->slot(33), "");
    EXPECT_EQ(print(0, &none)->slot(33), "");
    // The stored invoice writes no rate of its own.
    storeInvoice(7, 12.1, 2.1);
    storeLine(7, 1, 10, 1, 10, 10, 1, 2.1);
    const sales::StoredInvoiceSource stored(dataFolder(), 7);
    EXPECT_EQ(print(14, &stored)->slot(33), "");
}

// Stored forms refer to values by slot number, so a caption that moved to another number would
// make existing forms print a different value.
TEST_F(InvoiceContainer, TheVariablesMenusKeepTheirSlotNumbers) {
    const printforms::VariablesMenus m = sales::invoiceVariablesMenus();
    // A caption that is not found gives -1, which matches no expected slot, so a renamed caption
    // fails as well.
    const auto slotOf = [](const QList<printforms::VariableItem> &items, const QString &hint) {
        for (const auto &i : items)
            if (i.hint == hint)
                return i.slot;
        return -1;
    };
    ASSERT_FALSE(m.header.isEmpty());
    EXPECT_EQ(m.header.first().slot, 2);  // the company group first
    EXPECT_EQ(slotOf(m.header, "Pilna data"), 1);
    EXPECT_EQ(slotOf(m.header, "Bendros sumos: Bendra suma EUR (LTL)"), 254);
    EXPECT_EQ(slotOf(m.header, "Sumos pagal PVM tarifus: PVM tarifas6"), 209);
    EXPECT_EQ(slotOf(m.header, "Sumos pagal PVM tarifus: PVM komentaras8"), 217);
    EXPECT_EQ(slotOf(m.header, "Sumos pagal PVM tarifus: Apmokestinama suma5"), 157);
    // The same slot is checked with real data in the contract test, where the sixth department
    // prints its code.
    EXPECT_EQ(slotOf(m.header, "Sutarties parametrai / Kliento padalinys 6: Kodas"), 224);
    EXPECT_EQ(slotOf(m.header, "Užsakymo numeris"), 259);
    EXPECT_EQ(slotOf(m.header, "Vežėjo pavadinimas"), 181);
    // The backslash and "n" are letters of the caption, on one line.
    EXPECT_EQ(slotOf(m.header, "Antkainis\\nuolaida (%)"), 127);
    ASSERT_FALSE(m.rows.isEmpty());
    EXPECT_EQ(m.rows.first().slot, 40);  // the goods group first
    EXPECT_EQ(slotOf(m.rows, "Prekės suma su PVM EUR (LTL)"), 257);
    EXPECT_EQ(slotOf(m.rows, "Kiekis (iš kurio daromas grąžinimas)"), 240);
    EXPECT_TRUE(printforms::HasContainer(sales::kInvoiceDocumentType));
}

// ---------------------------------------------------------------- kind 0

TEST_F(InvoiceContainer, GroupSumsCloseEachGroupAfterItsLines) {
    FakeOpenInvoice src;
    src.v = openInvoice();
    src.v.groupSums = true;
    // Group 7 is entered first, but the rows come out by group number: 1.00 and 2.00 of group 5,
    // their subtotal 3.00, then 10.00 of group 7 and its subtotal 10.00. Three lines thus make
    // five rows.
    src.v.document.lines = {line(10, 1, 10, 1, 7), line(10, 1, 1, 1, 5), line(11, 1, 2, 1, 5)};
    auto c = print(0, &src);
    ASSERT_EQ(c->rows().count(), 5);
    const QStringList sums{c->rows().at(0).GetValue(92), c->rows().at(1).GetValue(92), c->rows().at(2).GetValue(92),
                           c->rows().at(3).GetValue(92), c->rows().at(4).GetValue(92)};
    EXPECT_EQ(sums, (QStringList{"1.00", "2.00", "3.00", "10.00", "10.00"}));
    EXPECT_EQ(c->rows().at(2).count(), 2);  // a subtotal holds the group's name and sum only
    EXPECT_EQ(c->rows().at(2).GetValue(41), "Prekės");
    EXPECT_EQ(c->rows().at(3).GetValue(40), "10");
}

// The interest line prints no row. Slot 69 holds the total without it (100.00), slot 150 the
// interest (12.50) and slot 151 both together (112.50).
TEST_F(InvoiceContainer, AnInterestLineIsTakenOutOfTheTotal) {
    FakeOpenInvoice src;
    src.v = openInvoice();
    auto interest = line(90, 1, 12.5, 0);
    // The open invoice marks its interest on the line; the stored one below has no such mark and
    // gets the same result through the group of goods 90.
    interest.writeOffMark = "D";
    src.v.document.lines = {line(10, 10, 10, 0), interest};
    src.v.net = src.v.gross = 112.5;
    auto c = print(0, &src);
    EXPECT_EQ(c->rows().count(), 1);
    EXPECT_EQ((QStringList{c->slot(69), c->slot(150), c->slot(151)}), (QStringList{"100.00", "12.50", "112.50"}));

    storeInvoice(7, 112.5, 0);
    storeLine(7, 1, 10, 10, 10, 100, 0, 0);
    storeLine(7, 2, 90, 1, 12.5, 12.5, 0, 0);
    const sales::StoredInvoiceSource stored(dataFolder(), 7);
    auto s = print(14, &stored);
    EXPECT_EQ(s->rows().count(), 1);
    EXPECT_EQ((QStringList{s->slot(69), s->slot(150), s->slot(151)}), (QStringList{"100.00", "12.50", "112.50"}));
}

// A price of 0 makes all seven listed amounts zero. With the option on their pairs are absent from
// the row; with it off they print as 0.00.
TEST_F(InvoiceContainer, TheZeroOptionDropsZeroPairs) {
    const QList<int> dropped{92, 103, 122, 123, 130, 131, 232};
    for (bool option : {true, false}) {
        FakeOpenInvoice src;
        src.v = openInvoice();
        src.v.zeroAmounts = option;
        src.v.document.lines = {line(10, 1, 0, 1)};
        auto c = print(0, &src);
        ASSERT_EQ(c->rows().count(), 1);
        const TEilute &row = c->rows().at(0);
        int present = 0;
        // Pairs are counted instead of calling GetValue, because a missing pair has to be told
        // from one with an empty text.
        for (const auto &[slot, text] : row.pairs())
            if (dropped.contains(slot))
                ++present;
        EXPECT_EQ(present, option ? 0 : 7);
        if (!option) {
            EXPECT_EQ(row.GetValue(130), "0.00");
            EXPECT_EQ(row.GetValue(232), "0.00");
        }
    }
}

// The quantity times the price would be 0.999, and the line carries the rounded 1.00. Code 2
// contains the VAT, so 1.00 * 21 / 121 = 0.17 is VAT and 0.83 is net, and the two add up to the
// gross again.
TEST_F(InvoiceContainer, AHouseholdBuyerPaysTheRoundedGross) {
    FakeOpenInvoice src;
    src.v = openInvoice();
    src.v.document.header.client = 11;
    auto l = line(10, 3, 0.333, 2);
    l.amountDocument = 1.0;
    src.v.document.lines = {l};
    auto c = print(0, &src);
    const TEilute &row = c->rows().at(0);
    EXPECT_EQ(row.GetValue(93), "1.00");
    const double net = 1.0 - 21.0 / 121.0;
    EXPECT_EQ(row.GetValue(90), QString::number(1.0 - net, 'f', 2));
    EXPECT_EQ(row.GetValue(92), QString::number(net, 'f', 2));
    EXPECT_EQ(c->slot(69), "1.00");
}

// Three lines need the buyer's type, but the user is told once. The print goes on with all its
// rows.
TEST_F(InvoiceContainer, AnUnknownBuyerGivesOneMessagePerPrint) {
    FakeOpenInvoice src;
    src.v = openInvoice();
    src.v.document.header.client = 77;
    src.v.document.lines = {line(10, 1, 1, 1), line(10, 2, 1, 1), line(11, 3, 1, 3)};
    auto c = print(0, &src);
    EXPECT_EQ(c->rows().count(), 3);
    // Asserted, since the next line takes the first message.
    ASSERT_EQ(prompter_.asked.size(), 1u);
    EXPECT_TRUE(prompter_.texts().first().contains("77"));
    // One piece at 1.00 with 21% added gives 0.21.
    EXPECT_EQ(c->rows().at(0).GetValue(90), "0.21");  // type 0 pays the VAT
}

// With this setting the expiry text of a line is read as its number of boxes. "3" and "4" add up
// to 7, "abc" adds nothing, and the row still prints the text as it was typed.
TEST_F(InvoiceContainer, BoxCountsThatAreNoWholeNumberCountNone) {
    core::companySettings().Dezes = true;
    FakeOpenInvoice src;
    src.v = openInvoice();
    src.v.document.lines = {line(10, 1, 1, 1), line(10, 1, 1, 1), line(10, 1, 1, 1)};
    src.v.document.lines[0].expiry = "3";
    src.v.document.lines[1].expiry = "abc";
    src.v.document.lines[2].expiry = "4";
    auto c = print(0, &src);
    EXPECT_EQ(c->slot(129), "7");
    EXPECT_EQ(c->rows().at(1).GetValue(128), "abc");
}

// The container itself is dropped at once; what is tested is the file that printing leaves behind.
// A key is made of the slot number and, for a row, its line number: Text86_1 is slot 86 of the
// first line.
TEST_F(InvoiceContainer, TheOpenInvoiceWritesTheWordExportFile) {
    FakeOpenInvoice src;
    src.v = openInvoice();
    src.v.document.lines = {line(10, 2, 5, 1)};
    src.v.net = 10;
    src.v.gross = 12.1;
    src.v.vat = 2.1;
    print(0, &src);
    QFile f(core::wordExportIniPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The path must lie in the test's own work folder, so that a run does not write elsewhere.
    EXPECT_TRUE(f.fileName().startsWith(work_.path()));
    const QString text = QString::fromLatin1(f.readAll());
    EXPECT_TRUE(text.contains("[KINT1]"));
    EXPECT_TRUE(text.contains("[KINT]"));
    EXPECT_TRUE(text.contains("Text86_1=2.00"));
    EXPECT_TRUE(text.contains("Text69=12.10"));
}

// ---------------------------------------------------------------- kind 14

TEST_F(InvoiceContainer, TheStoredPaymentTermWritesTheConditions) {
    // Slot 32 holds the sentence and slot 227 the date to pay by, which is filled for normal terms
    // alone: 2024.03.01 plus 30 days is 2024.03.31, plus 15 days 2024.03.16. An advance replaces
    // the sentence whatever the term, and an unknown code leaves the heading with nothing after
    // it.
    struct Case {
        QString term;
        int avans;
        QString text;
        QString settlement;
    };
    const Case cases[] = {
        {"K", 0, "Mokėjimo sąlygos:     Apmokėta grynaisiais per kasą.", ""},
        {"G", 0, "Mokėjimo sąlygos:     Grąžinimas", ""},
        {"30", 0, "Mokėjimo sąlygos:     Apmokėti iki 2024.03.31", "2024.03.31"},
        {"K", 1, "Apmokėta avansu.", ""},
        {"ZZ", 0, "Mokėjimo sąlygos:     ", ""},
        // Read as every reader takes the terms: a term of no type is a
        // normal one (15 days), a code in small letters or a type "k" the same.
        {"15", 0, "Mokėjimo sąlygos:     Apmokėti iki 2024.03.16", "2024.03.16"},
        {" k", 0, "Mokėjimo sąlygos:     Apmokėta grynaisiais per kasą.", ""},
        {"KK", 0, "Mokėjimo sąlygos:     Apmokėta grynaisiais per kasą.", ""},
    };
    // No Tipas is given here on purpose.
    addRow("Mter.db", {{"Kodas", "15"}, {"Dienos", 15}});
    addRow("Mter.db", {{"Kodas", "KK"}, {"Tipas", "k"}, {"Dienos", 0}});
    int n = 10;
    for (const Case &k : cases) {
        storeInvoice(n, 10, 0, {{"MTerm", k.term}, {"Avans", k.avans}});
        // The number goes up after it is used, so the source reads the invoice stored just above
        // and the next case gets a new one.
        const sales::StoredInvoiceSource src(dataFolder(), n++);
        auto c = print(14, &src);
        EXPECT_EQ(c->slot(32), k.text) << k.term.toStdString();
        EXPECT_EQ(c->slot(227), k.settlement) << k.term.toStdString();
    }
}

// No invoice 404 is stored. The print does not fail; it leaves the document's own slots and rows
// empty.
TEST_F(InvoiceContainer, AStoredInvoiceThatIsGonePrintsTheCompanyOnly) {
    const sales::StoredInvoiceSource src(dataFolder(), 404);
    auto c = print(14, &src);
    EXPECT_EQ(c->slot(2), "UAB Tarvelis");
    EXPECT_EQ(c->slot(117), "");
    EXPECT_EQ(c->rows().count(), 0);
}

TEST_F(InvoiceContainer, StoredLinesCarryWeightsGroupsAndTotals) {
    addRow("Vairuotojai.db", {{"Kodas", "B3"}, {"Pavarde", "Jonaitis"}});
    storeInvoice(7, 36.3, 6.3, {{"DokumentoNr", "SF0007"}, {"Vairuotojas", "B3"}});
    storeLine(7, 1, 10, 2, 10, 20, 1, 4.2);
    storeLine(7, 2, 11, 1, 10, 10, 1, 2.1, {{"TekstoNr", 2}});
    addRow("prekinfo.db", {{"PrKodas", 11}, {"TekstoNr", 2}, {"Tekstas", "Cinkuota"}});
    // The same text number under other goods. It must not be picked for goods 11, so the text has
    // to be looked up by goods and number together.
    addRow("prekinfo.db", {{"PrKodas", 10}, {"TekstoNr", 2}, {"Tekstas", "Kitos prekės tekstas"}});
    const sales::StoredInvoiceSource src(dataFolder(), 7);
    auto c = print(14, &src);
    ASSERT_EQ(c->rows().count(), 2);
    EXPECT_EQ(c->rows().at(0).GetValue(119), "");  // no text number
    EXPECT_EQ(c->rows().at(1).GetValue(119), "Cinkuota");
    const TEilute &first = c->rows().at(0);
    // For 2 pieces at 10: net weight 2 * 0.5 = 1.00, gross weight 2 * 0.6 = 1.20, amount with VAT
    // 20 + 4.2 = 24.20, and price with VAT 24.20 / 2 = 12.10.
    EXPECT_EQ((QStringList{first.GetValue(86), first.GetValue(96), first.GetValue(98), first.GetValue(90),
                           first.GetValue(93), first.GetValue(88)}),
              (QStringList{"2.00", "1.00", "1.20", "4.20", "24.20", "12.10"}));
    // Both lines share VAT code 1, so they make one group of 20 + 10 = 30.00 with VAT 4.2 + 2.1 =
    // 6.30, and the second group stays empty.
    EXPECT_EQ((QStringList{c->slot(153), c->slot(158), c->slot(163), c->slot(178), c->slot(154)}),
              (QStringList{"30.00", "21.00", "6.30", "PVM 21%", ""}));
    // The quantity total is 2 + 1 = 3.00. The weight total stays at 1.00 because goods 11 have no
    // weight.
    EXPECT_EQ((QStringList{c->slot(69), c->slot(84), c->slot(72), c->slot(81)}),
              (QStringList{"36.30", "30.00", "3.00", "1.00"}));
    EXPECT_EQ(c->slot(15), "UAB Pirkėjas");
    // Street, town and country are joined by two blanks.
    EXPECT_EQ(c->slot(64), "Gedimino 1  Vilnius  Lietuva");
    EXPECT_EQ(c->slot(136), "SF0007");
    // The invoice stores the code B3; the surname is looked up by it.
    EXPECT_EQ(c->slot(62), "Jonaitis");
    EXPECT_EQ(c->slot(83), "2024.03.01");
}

// ---------------------------------------------------------------- client debt in print

TEST_F(InvoiceContainer, AnAdvanceAfterTheInvoiceLowersOnlyTheStoredInvoicesDebt) {
    core::companySettings().SKOLOSM = true;
    storeInvoice(1, 100, 0, {{"FaktD", "2024.02.01"}});
    storeInvoice(7, 50, 0);
    addRow("ipl1.db", {{"Mnum", 1}, {"Tpkodas", 5}, {"Mdata", "2024.03.04"}, {"Suma", 30.0}, {"ASuma", 0.0},
                       {"Tpoz", "T"}, {"Avans", 1}});
    const sales::StoredInvoiceSource stored(dataFolder(), 7);
    auto s = print(14, &stored);
    EXPECT_EQ(s->slot(142), "70.00");
    FakeOpenInvoice open;
    open.v = openInvoice();
    // Takes the number of the stored invoice, so that both prints are of the same document.
    open.v.document.header.number = 7;
    auto o = print(0, &open);
    EXPECT_EQ(o->slot(142), "100.00");
}

// Today is 2024.03.05 in these tests. An invoice dated after it uses today, an earlier one its own
// date.
TEST_F(InvoiceContainer, TheDebtDateIsTodayForALaterInvoice) {
    core::companySettings().SKOLOSM = true;
    FakeOpenInvoice src;
    src.v = openInvoice();
    src.v.document.header.date = "2024.04.20";
    EXPECT_EQ(print(0, &src)->slot(234), "2024.03.05");
    src.v.document.header.date = "2024.02.20";
    EXPECT_EQ(print(0, &src)->slot(234), "2024.02.20");
}

// ---------------------------------------------------------------- kinds 1, 2, 3

TEST_F(InvoiceContainer, AZeroPrepaymentLeavesItsTotalsEmpty) {
    FakePrepayment src;
    src.v.number = "U-1";
    src.v.date = "2024.03.01";
    src.v.clientText = "5";
    auto c = print(1, &src);
    for (int slot : {69, 71, 112, 85, 34})
        EXPECT_EQ(c->slot(slot), "") << slot;
    EXPECT_EQ(c->slot(117), "U-1");
    src.v.gross = 12.1;
    auto d = print(1, &src);
    EXPECT_EQ(d->slot(85), "12.10");
    EXPECT_EQ(d->slot(34), d->slot(71));
}

// A prepayment names its currency by code and a contract by sign. Code 0 and a sign missing from
// the table both fall back to the company's currency.
TEST_F(InvoiceContainer, EverySourceSpellsInItsOwnCurrency) {
    addRow("valiuta.db", {{"Kodas", 2}, {"Pavadinimas", "JAV doleris"}, {"Zenklas", "USD"}, {"Centai", "ct"}});
    FakePrepayment pre;
    pre.v.gross = 5;
    pre.v.currencyCode = 2;
    auto c = print(1, &pre);
    EXPECT_TRUE(c->slot(71).contains("USD")) << c->slot(71).toStdString();
    EXPECT_EQ(c->slot(31), "USD");
    pre.v.currencyCode = 0;
    EXPECT_TRUE(print(1, &pre)->slot(71).contains("EUR"));

    FakeContract con;
    con.v.SusumuotaViso = 5;
    con.v.VZenklas = "USD";
    EXPECT_TRUE(print(2, &con)->slot(71).contains("USD"));
    con.v.VZenklas = "XYZ";  // no such currency: the base one
    EXPECT_TRUE(print(2, &con)->slot(71).contains("EUR"));
}

// Eight departments are stored and six have slots, four apart: the first name is in 201, the sixth
// in 201 + 5 * 4 = 221 and its code in 224. Slot 225, where a seventh would begin, must stay
// empty.
TEST_F(InvoiceContainer, AContractPrintsSixClientDepartments) {
    for (int d = 1; d <= 8; ++d)
        addRow("tiekpadal.db", {{"TpKodas", 5}, {"PadalKodas", d}, {"Pavadinimas", QString("Filialas %1").arg(d)},
                                {"ImKodas", QString::number(100 + d)}});
    FakeContract src;
    src.v.Klientas = 5;
    src.v.IkiData = "2025.12.31";
    auto c = print(2, &src);
    EXPECT_EQ(c->slot(201), "Filialas 1");
    EXPECT_EQ(c->slot(221), "Filialas 6");
    EXPECT_EQ(c->slot(224), "106");
    EXPECT_EQ(c->slot(225), "");
    // Without departments the valid-to date stays in the first one's name.
    src.v.Klientas = 8;
    EXPECT_EQ(print(2, &src)->slot(201), "2025.12.31");
}

// The number prints even when no such department exists; the name alone is left out.
TEST_F(InvoiceContainer, AnUnknownDepartmentPrintsNoName) {
    addRow("Padal.db", {{"Kodas", 2}, {"Pava", "Sandėlis"}});
    FakeOrder order;
    order.v.Padalinys = 2;
    EXPECT_EQ(print(3, &order)->slot(37), "Sandėlis");
    order.v.Padalinys = 99;
    auto c = print(3, &order);
    EXPECT_EQ(c->slot(36), "99");
    EXPECT_EQ(c->slot(37), "");
}

// The price with VAT is the line's gross divided by its quantity, 24.20 / 2 = 12.10. A quantity of
// 0 allows no division, so the slot stays empty.
TEST_F(InvoiceContainer, AContractLineWithoutQuantityHasNoPriceWithVat) {
    FakeContract src;
    src.v.Klientas = 5;
    src.v.lines = {contractLine(10, 0, 10, 0, 1), contractLine(10, 2, 10, 20, 1)};
    auto c = print(2, &src);
    EXPECT_EQ(c->rows().at(0).GetValue(88), "");
    EXPECT_EQ(c->rows().at(1).GetValue(88), "12.10");
    EXPECT_EQ(c->slot(192), "10.00");
}

// ---------------------------------------------------------------- kinds 10, 11, 12

TEST_F(InvoiceContainer, ReturnsWithMinusNegateFiguresNotWords) {
    FakeSalesReturn src;
    src.v.clientText = "5";
    src.v.net = 20;
    src.v.gross = 24.2;
    src.v.vat = 4.2;
    src.v.lines = {returnLine(10, 3, 2, 10, 20, 1)};
    auto c = print(10, &src);
    const TEilute &row = c->rows().at(0);
    EXPECT_EQ(row.GetValue(86), "-2.00");
    EXPECT_EQ(row.GetValue(92), "-20.00");
    EXPECT_EQ(c->slot(69), "          -20.00");  // two blanks a digit
    EXPECT_FALSE(c->slot(71).contains('-'));
    EXPECT_TRUE(c->slot(71).startsWith("Dvidešimt")) << c->slot(71).toStdString();
    core::companySettings().GrazinimaiSuMinusu = false;
    EXPECT_EQ(print(10, &src)->rows().at(0).GetValue(86), "2.00");
}

// Of 3 sold at 5 one is returned: sold 3.00 worth 15.00, remaining 2.00 worth 10.00.
TEST_F(InvoiceContainer, AReturnShowsTheSoldAndTheRemainingFigures) {
    FakeSalesReturn src;
    src.v.clientText = "5";
    src.v.lines = {returnLine(10, 3, 1, 5, 5, 0)};
    const auto c = print(10, &src);  // the row lives as long as its container
    const TEilute &row = c->rows().at(0);
    EXPECT_EQ((QStringList{row.GetValue(240), row.GetValue(241), row.GetValue(242), row.GetValue(243)}),
              (QStringList{"3.00", "15.00", "2.00", "10.00"}));
}

// The returned invoice has net 121 - 21 = 100.00. After the return, 100 - 20 = 80.00 net and 121 -
// 24.20 = 96.80 gross remain.
TEST_F(InvoiceContainer, TheReturnedInvoiceFiguresAndItsDate) {
    storeInvoice(7, 121, 21, {{"FaktD", "2024.02.10"}});
    FakeSalesReturn src;
    src.v.clientText = "5";
    src.v.invoiceText = "7";
    src.v.net = 20;
    src.v.vat = 4.2;
    src.v.gross = 24.2;
    auto c = print(10, &src);
    EXPECT_EQ((QStringList{c->slot(188), c->slot(244), c->slot(245), c->slot(246), c->slot(247), c->slot(249)}),
              (QStringList{"2024.02.10", "100.00", "21.00", "121.00", "80.00", "96.80"}));
    src.v.invoiceText = "8";  // gone: zeros and the negative differences
    auto d = print(10, &src);
    EXPECT_EQ((QStringList{d->slot(188), d->slot(244), d->slot(247)}), (QStringList{"", "0.00", "-20.00"}));
}

// The supplier's number is present in both prints; byInvoice alone decides whether it appears.
TEST_F(InvoiceContainer, APurchaseReturnByFifoNamesNoInvoice) {
    FakePurchaseReturn src;
    src.v.clientText = "5";
    src.v.supplierInvoiceNumber = "T-55";
    src.v.byInvoice = true;
    EXPECT_EQ(print(11, &src)->slot(137), "T-55");
    src.v.byInvoice = false;
    EXPECT_EQ(print(11, &src)->slot(137), "");
}

TEST_F(InvoiceContainer, APurchaseReturnSumsItsVatGroups) {
    FakePurchaseReturn src;
    src.v.clientText = "5";
    sales::ReturnLine a = returnLine(10, 0, 1, 0, 10, 1);
    // The helper leaves the VAT amount out, and the group sums below are built from it.
    a.PVMsuma = 2.1;
    sales::ReturnLine b = returnLine(10, 0, 1, 0, 10, 3);
    b.PVMsuma = 0.9;
    // Two lines of code 1 make 20.00 with 4.20 VAT and one line of code 3 makes 10.00. The amounts
    // print with a minus, the rates do not.
    src.v.lines = {a, b, a};
    auto c = print(11, &src);
    EXPECT_EQ((QStringList{c->slot(153), c->slot(158), c->slot(163), c->slot(154), c->slot(159)}),
              (QStringList{"-20.00", "21.00", "-4.20", "-10.00", "9.00"}));
    EXPECT_EQ(c->slot(33), "");  // two rates
}

// With Dtipas 1 the code 4 means a department and not a buyer. No buyer 4 exists, so the absence
// of a message shows that none was looked for.
TEST_F(InvoiceContainer, AWaybillOfAStockMovementNamesTheDepartment) {
    addRow("Padal.db", {{"Kodas", 4}, {"Pava", "Parduotuvė"}, {"Gatve", "Pylimo 3"}, {"Miestas", "Kaunas"}});
    FakeWaybill src;
    src.v.TpKodas = 4;
    src.v.Dtipas = 1;
    src.v.Suma = 10;
    src.v.lines = {waybillLine(10, "Varžtai M6", 2, 5, 10, 1)};
    auto c = print(12, &src);
    EXPECT_EQ((QStringList{c->slot(15), c->slot(18), c->slot(28)}), (QStringList{"Parduotuvė", "Pylimo 3", "Kaunas"}));
    EXPECT_TRUE(prompter_.asked.empty());
    EXPECT_EQ(c->rows().at(0).GetValue(41), "Varžtas");
    EXPECT_EQ(printed(c->rows().at(0), 41), "Varžtai M6");  // the waybill's own name replaces the card's
    // The base currency's sign, never a fixed one; no rate of slot 33.
    EXPECT_EQ(c->slot(31), "EUR");
    EXPECT_EQ(c->slot(33), "");
}

}  // namespace

namespace {

// Group g has a taxable sum of 10 * g and VAT of 2.1 * g, so the fifth prints 50.00 and 10.50.
// Slots 206 to 208 repeat the sums of the first three groups as groups 6 to 8, including the blank
// left by the second.
TEST_F(InvoiceContainer, TheOpenInvoicesGroupsRepeatAsSixToEightAndFillTheCarrierSlots) {
    FakeOpenInvoice src;
    src.v = openInvoice();
    const char *texts[] = {"A", "B", "C", "D", "E"};
    for (int g = 0; g < 5; ++g)
        src.v.document.vatGroups << documents::VatGroup{g + 1, texts[g], 21, 10.0 * (g + 1), 2.1 * (g + 1)};
    src.v.document.vatGroups[1].taxable = 0.005;  // too small to print
    auto c = print(0, &src);
    EXPECT_EQ((QStringList{c->slot(153), c->slot(154), c->slot(157), c->slot(167)}),
              (QStringList{"10.00", "", "50.00", "10.50"}));
    // Groups 3 to 5 print their texts where the carrier's slots are.
    EXPECT_EQ((QStringList{c->slot(180), c->slot(181), c->slot(182)}), (QStringList{"C", "D", "E"}));
    EXPECT_EQ((QStringList{c->slot(206), c->slot(207), c->slot(208), c->slot(209), c->slot(214), c->slot(217)}),
              (QStringList{"10.00", "", "30.00", "21.00", "6.30", "C"}));
}

// Six codes with 10 each are stored and there are five groups. Codes 1, 3, 4, 5 and 6 fill them,
// adding up to 50, and code 7 finds no place. Its line still prints and is still in the total of
// 60.00.
TEST_F(InvoiceContainer, AStoredInvoicesSixthVatCodeStaysOutOfTheGroups) {
    for (int code = 4; code <= 7; ++code)
        addRow("pvm.db", {{"PVMKod", code}, {"PVMPr1", double(code)}, {"Koment", QString("K%1").arg(code)}});
    storeInvoice(7, 60, 0);
    int nr = 0;
    for (int code : {1, 3, 4, 5, 6, 7})
        storeLine(7, ++nr, 10, 1, 10, 10, code, 0);
    const sales::StoredInvoiceSource src(dataFolder(), 7);
    auto c = print(14, &src);
    EXPECT_EQ(c->rows().count(), 6);
    double taxable = 0;
    // Slots 153 to 157 are the taxable sums of the five groups.
    for (int slot = 153; slot <= 157; ++slot)
        taxable += c->slot(slot).toDouble();
    EXPECT_DOUBLE_EQ(taxable, 50);
    EXPECT_EQ(c->slot(182), "K6");
    EXPECT_EQ(c->slot(69), "60.00");  // the total comes from the header
    EXPECT_EQ(c->slot(206), "");      // no groups 6 to 8
}

}  // namespace
