/*
 * Checks the invoice model from its own buffer tables up to the program's services: showing,
 * locking, numbering, copying, stepping, closing, currency, advances and debt. Most tests store
 * rows in the fixture's data folder, set a number or header fields on the model, make one call and
 * read the model's public state back. Lines, account rows and advances go through tables in the
 * work folder that belong to one model and disappear with it. A stored invoice is shown by setting
 * header.FaktNr before ShowInvoice. Tests that leave a changed invoice queue the answers in the
 * prompter beforehand, in the order in which the questions come.
 */
#include "sales/invoice_fixture.h"

#include "core/open_request.h"
#include "platform/db/folder.h"
#include "support/table_rows.h"
#include "platform/ini/ini_file.h"
#include "sales/invoice/header_fields.h"
#include "sales/invoice/invoice_model.h"
#include "sales/invoice/invoice_settings.h"
#include "sales/open_requests.h"

#include <QDir>
#include <QMap>

namespace {

using sales::InvoiceModel;

// Adds the accounts, a shelf, two goods items and two VAT codes that the tests share, and can
// store a complete confirmed invoice.
class InvoiceModelTest : public salestest::InvoiceFixture {
protected:
    void SetUp() override {
        InvoiceFixture::SetUp();
        addRow("SASK.DB", {{"BSASK", "2410"}, {"SAPAV", "Pirkėjai"}});
        addRow("SASK.DB", {{"BSASK", "5000"}, {"SAPAV", "Pardavimai"}});
        // Goods items 10 and 11 both refer to this shelf by number 3. Its method 1 is what a shown
        // line later reports as NurMetodas.
        addRow("Lentyna.db", {{"Lnr", 3}, {"LPav", "Prekės"}, {"NurasMetodas", 1}, {"Poz", "S"}, {"PardSa", "5000"}});
        addRow("prekes.db", {{"PrKodas", 10}, {"PrPav", "Varžtas"}, {"Vienet", "vnt"}, {"LNr", 3},
                             {"PVMKodas", 1}, {"Artikulas", "V-10"}});
        addRow("prekes.db", {{"PrKodas", 11}, {"PrPav", "Veržlė"}, {"Vienet", "kg"}, {"LNr", 3}, {"PVMKodas", 2}});
        // Emptied first so that the tests work with exactly the two codes below, one for each way
        // of reckoning VAT.
        db::Folder::emptyTable(dataFolder(), "pvm.db");
        // Code 1 adds 21 % on top of the price, so a price including VAT is divided by 1.21.
        addRow("pvm.db", {{"PVMKod", 1}, {"PVMPr1", 21}, {"PVMPr2", 0}});
        // Code 2 takes 21 % as a share of the amount itself: 100 holds 21 of VAT and leaves 79.
        addRow("pvm.db", {{"PVMKod", 2}, {"PVMPr1", 0}, {"PVMPr2", 21}});
        // The next new invoice is therefore 301, the number several tests expect.
        setLastNumber(300);
    }

    // A confirmed currency invoice of buyer 5 with two lines and two account lines.
    void storeConfirmedInvoice(int number, const QList<QPair<QString, QVariant>> &more = {}) {
        // The base amounts are the currency amounts times the rate 3.4528: 121.00 gives 417.79,
        // 21.00 gives 72.51 and 1.00 gives 3.45. Change the rate and all three must follow. The
        // caller's extra columns are added at the end.
        addInvoice(number, QList<QPair<QString, QVariant>>{{"TpKodas", 5},
                                                           {"TPav", "UAB Pirkėjas"},
                                                           {"TPoz", "T"},
                                                           {"BuhPoz", true},
                                                           {"VKodas", 2},
                                                           {"Vkursas", 3.4528},
                                                           {"Vkiekis", 0},
                                                           // 121.00, discount 1.00 and VAT 21.00
                                                           // of the invoice's currency, in the base currency
                                                           {"Suma", 417.79},
                                                           {"Vsuma", 121.0},
                                                           {"NuolaidSuma", 3.45},
                                                           {"PVMSu", 72.51},
                                                           {"PKodas", 4}} +
                                more);
        // Kaina and PrSuma are in the base currency, Vkaina and Vsuma in the invoice's: 10 x
        // 3.4528 gives 34.53, and two of them 69.06. The line has no department of its own, and it
        // has both a box count and a date, for the checks of what is shown in their place.
        addRow("pard2.db", {{"FaktNr", number}, {"EilNr", 1}, {"PrKodas", 10}, {"Kaina", 34.53}, {"Vkaina", 10},
                            {"PrKiekis", 2}, {"PrSuma", 69.06}, {"Vsuma", 20}, {"PVM", 1}, {"PVMsuma", 14.5},
                            {"Proc", -5}, {"NettoSvoris", 3}, {"TarosSk", 4}, {"GaliojaIki", "2025.01.01"}});
        // Unlike the first line, this one has its own department 6 and no box count, so its own
        // values must be shown.
        addRow("pard2.db", {{"FaktNr", number}, {"EilNr", 2}, {"PrKodas", 11}, {"Kaina", 10}, {"Vkaina", 2.9},
                            {"PrKiekis", 3}, {"PrSuma", 30}, {"Vsuma", 8.7}, {"PVM", 2}, {"PKodas", 6},
                            {"GaliojaIki", "2025.02.02"}});
        // Sapoz decides the side: 1 is shown as a debit, 2 as a credit.
        addRow("pard3.db", {{"FaktNr", number}, {"Bsask", "2410"}, {"Sapoz", 1}, {"Suma", 121.0}, {"Otipas", "v"}});
        addRow("pard3.db", {{"FaktNr", number}, {"Bsask", "5000"}, {"Sapoz", 2}, {"Suma", 100.0}});
    }
};

TEST_F(InvoiceModelTest, EveryModelHasItsOwnBuffersDroppedWithIt) {
    // Declared outside the block, because the names are needed after both models are gone to see
    // that their tables went too.
    QStringList names;
    {
        InvoiceModel a(dataFolder(), work_.path(), pdbPath());
        InvoiceModel b(dataFolder(), work_.path(), pdbPath());
        names << a.linesTable() << a.accountsTable() << a.advancesTable() << b.linesTable() << b.accountsTable()
              << b.advancesTable();
        // A set drops repeated names, so six entries mean that no table is shared between the two
        // models or between two uses in one model.
        EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), 6);
        for (const QString &n : names) EXPECT_TRUE(db::Folder::tableExists(work_.path(), n)) << n.toStdString();
        const db::TableDef lines = db::Folder::tableDef(work_.path(), a.linesTable());
        int ci = 0;
        for (const db::IndexDef &i : lines.indexes)
            if (i.caseInsensitive) ++ci;
        EXPECT_EQ(ci, 2);  // Kodas and Grupe
        // A column added to or taken from the lines table has to change this number, and belongs
        // in the round trip of the next test too.
        EXPECT_EQ(lines.fields.size(), 40);

        sales::LineRow l;
        l.Kodas = 10;
        l.Pavadinimas = "Vienas";
        a.appendLine(l);
        EXPECT_EQ(a.lineCount(), 1);
        // The line went into the first model only, though both work in the same folder.
        EXPECT_EQ(b.lineCount(), 0);
    }
    for (const QString &n : names) EXPECT_FALSE(db::Folder::tableExists(work_.path(), n)) << n.toStdString();
}

// Fills nearly all fields of a row with values other than their defaults, so that a column left
// out when writing or reading shows up as a difference.
TEST_F(InvoiceModelTest, BuffersKeepEveryValueOfTheSharedRows) {
    InvoiceModel m(dataFolder(), work_.path(), pdbPath());
    sales::LineRow l;
    l.Kodas = 10; l.Pavadinimas = "Varžtas"; l.Vnt = "vnt"; l.Kiekis = 2.5; l.Kaina = 3.333; l.Proc = -2;
    l.Suma = 8.33; l.Pvm = 1; l.Savikaina = 1.25; l.Pnur = "1"; l.Nur_Kie = 7; l.Pelnas = 3.1; l.SvkSuma = 3.13;
    l.SasD = "6000"; l.SasK = "2040"; l.SasP = "5000"; l.Sutartis = 8; l.Pkodas = 4; l.NurMetodas = 4;
    l.SvorioVnt = "kg"; l.Netto1 = 1.5; l.Netto2 = 3.75; l.Brutto1 = 2; l.Brutto2 = 5; l.SubSask = "01";
    l.GaliojaIki = "2025.01.01"; l.Pastaba = "Partija 7"; l.TekstoNr = 2; l.Tara = true; l.PVMSuma = 1.75;
    l.Projekt = 3; l.Objekt = 9; l.Istraipsnis = "IS1"; l.Fondas = "F2"; l.Grupe = 3; l.AkcizoKodas = "A1";
    l.AkcizoTarifas = 0.5; l.AkcizoSuma = 1.25; l.Artikulas = "V-10";
    sales::LineRow second;
    second.Kodas = 11;
    m.setLines({l, second});
    const QList<sales::LineRow> back = m.lines();
    ASSERT_EQ(back.size(), 2);
    const sales::LineRow &r = back.at(0);
    // The numbers are given by the buffer when the lines are stored, and they rise in the order of
    // the list.
    EXPECT_GT(r.Nr, 0);
    EXPECT_LT(r.Nr, back.at(1).Nr);
    // Compared in groups, so a failure points to a few columns instead of the whole row.
    EXPECT_EQ(std::make_tuple(r.Kodas, r.Pavadinimas, r.Vnt, r.Kiekis, r.Kaina, r.Proc, r.Suma, r.Pvm),
              std::make_tuple(l.Kodas, l.Pavadinimas, l.Vnt, l.Kiekis, l.Kaina, l.Proc, l.Suma, l.Pvm));
    EXPECT_EQ(std::make_tuple(r.Savikaina, r.Pnur, r.Nur_Kie, r.Pelnas, r.SvkSuma, r.SasD, r.SasK, r.SasP),
              std::make_tuple(l.Savikaina, l.Pnur, l.Nur_Kie, l.Pelnas, l.SvkSuma, l.SasD, l.SasK, l.SasP));
    EXPECT_EQ(std::make_tuple(r.Sutartis, r.Pkodas, r.NurMetodas, r.SvorioVnt, r.Netto1, r.Netto2, r.Brutto1, r.Brutto2),
              std::make_tuple(l.Sutartis, l.Pkodas, l.NurMetodas, l.SvorioVnt, l.Netto1, l.Netto2, l.Brutto1, l.Brutto2));
    EXPECT_EQ(std::make_tuple(r.SubSask, r.GaliojaIki, r.Pastaba, r.TekstoNr, r.Tara, r.PVMSuma, r.Projekt, r.Objekt),
              std::make_tuple(l.SubSask, l.GaliojaIki, l.Pastaba, l.TekstoNr, l.Tara, l.PVMSuma, l.Projekt, l.Objekt));
    EXPECT_EQ(std::make_tuple(r.Istraipsnis, r.Fondas, r.Grupe, r.AkcizoKodas, r.AkcizoTarifas, r.AkcizoSuma, r.Artikulas),
              std::make_tuple(l.Istraipsnis, l.Fondas, l.Grupe, l.AkcizoKodas, l.AkcizoTarifas, l.AkcizoSuma, l.Artikulas));

    // The row is copied from what was read back, since updateLine finds its line by Nr, which the
    // row stored at first did not have yet.
    sales::LineRow changed = back.at(1);
    changed.Kiekis = 4;
    m.updateLine(changed);
    // Removed by its number, not its position; the changed second line must be the one left.
    m.removeLine(r.Nr);
    ASSERT_EQ(m.lines().size(), 1);
    EXPECT_EQ(m.lines().at(0).Kiekis, 4);

    // Account lines of one key add up, as they do in pard3.db.
    sales::AccountRow d1{"2410", "1", 0, 0, 0, "", "Pirkėjai", 50, 0, "v"};
    sales::AccountRow d2{"2410", "1", 0, 0, 0, "", "Pirkėjai", 20, 0, "v"};
    sales::AccountRow k{"5000", "2", 0, 0, 0, "", "Pardavimai", 0, 70, ""};
    // The two rows of account 2410 are not next to each other, yet they end as one row in first
    // place with 50 + 20 = 70.
    m.setAccountRows({d1, k, d2});
    const QList<sales::AccountRow> acc = m.accountRows();
    ASSERT_EQ(acc.size(), 2);
    EXPECT_EQ(acc.at(0).Saskaita, "2410");
    EXPECT_DOUBLE_EQ(acc.at(0).Dsuma, 70);
    EXPECT_DOUBLE_EQ(acc.at(1).Ksuma, 70);

    sales::AdvanceRow a;
    a.MokNr = 77; a.Data = "2024.02.01"; a.Vkodas = 2; a.Valiuta = "USD"; a.Vkursas = 3.1; a.Vkiekis = 1;
    a.Suma = 100; a.VSuma = 32.26; a.MokSuma = 50; a.MokSuma2 = 49.5; a.SumMokVal = 16.13; a.SumDokVal = 16;
    a.KursoSask = "6800"; a.KursoPasikeit = 0.5; a.Bsask = "4490"; a.AvansasDokVal = 32; a.VkursasDokData = 3.2;
    a.Istraipsnis = "I"; a.Pkodas = 4; a.Projekt = 2; a.Objekt = 1;
    m.setAdvances({a});
    const sales::AdvanceRow b = m.advances().at(0);
    EXPECT_EQ(std::make_tuple(b.MokNr, b.Data, b.Vkodas, b.Valiuta, b.Vkursas, b.Suma, b.MokSuma2, b.SumMokVal),
              std::make_tuple(a.MokNr, a.Data, a.Vkodas, a.Valiuta, a.Vkursas, a.Suma, a.MokSuma2, a.SumMokVal));
    EXPECT_EQ(std::make_tuple(b.KursoSask, b.KursoPasikeit, b.Bsask, b.AvansasDokVal, b.Istraipsnis, b.Pkodas),
              std::make_tuple(a.KursoSask, a.KursoPasikeit, a.Bsask, a.AvansasDokVal, a.Istraipsnis, a.Pkodas));

    // Set by hand so that the checks below show ClearBuffers resetting these fields along with the
    // tables.
    m.totals.net = 5;
    m.lineFound = true;
    m.ClearBuffers();
    EXPECT_EQ(m.lineCount(), 0);
    EXPECT_TRUE(m.accountRows().isEmpty());
    EXPECT_TRUE(m.advances().isEmpty());
    EXPECT_EQ(m.totals.net, 0);
    EXPECT_FALSE(m.lineFound);
}

TEST_F(InvoiceModelTest, ShowsAStoredConfirmedInvoice) {
    storeConfirmedInvoice(42);
    InvoiceModel m(dataFolder(), work_.path(), pdbPath());
    m.header.FaktNr = 42;
    // ShowInvoice loads the invoice whose number stands in the header, so the number has to be set
    // first.
    ASSERT_TRUE(m.ShowInvoice());
    EXPECT_EQ(m.header.TPav, "UAB Pirkėjas");
    EXPECT_TRUE(m.confirmed);
    EXPECT_TRUE(m.posted);
    EXPECT_TRUE(m.readOnly());
    EXPECT_EQ(m.header.Vkiekis, 1);  // units 0 count as 1
    // 121.00 less the discount of 1.00. The two lines come to only 28.70, so the totals are those
    // stored with the invoice, turned back into its currency.
    EXPECT_DOUBLE_EQ(m.totals.gross, 120);
    EXPECT_DOUBLE_EQ(m.totals.vat, 21);
    EXPECT_EQ(m.paidLabel, "Apmokėta: 0.00");
    EXPECT_EQ(m.title, "Pardavimo faktūra");

    const QList<sales::LineRow> lines = m.lines();
    ASSERT_EQ(lines.size(), 2);
    // Currency invoice: the invoice-currency price and amount.
    EXPECT_DOUBLE_EQ(lines.at(0).Kaina, 10);
    EXPECT_DOUBLE_EQ(lines.at(0).Suma, 20);
    // Name, unit and method are not in the stored line; they come from the goods item and its
    // shelf.
    EXPECT_EQ(lines.at(0).Pavadinimas, "Varžtas");
    EXPECT_EQ(lines.at(0).Vnt, "vnt");
    EXPECT_EQ(lines.at(0).NurMetodas, 1);
    EXPECT_EQ(lines.at(0).Pkodas, 4);  // the header's department
    EXPECT_EQ(lines.at(0).GaliojaIki, "4");  // boxes before the date
    // The stored net weight 3 is for the whole line; divided by the quantity 2 it gives 1.5 for
    // one unit.
    EXPECT_DOUBLE_EQ(lines.at(0).Netto1, 1.5);
    EXPECT_DOUBLE_EQ(lines.at(0).Proc, -5);
    EXPECT_EQ(lines.at(1).Pkodas, 6);
    EXPECT_EQ(lines.at(1).GaliojaIki, "2025.02.02");

    const QList<sales::AccountRow> acc = m.accountRows();
    ASSERT_EQ(acc.size(), 2);
    // The name is looked up in the chart of accounts, as the stored account line has only the
    // number.
    EXPECT_EQ(acc.at(0).Pavadinimas, "Pirkėjai");
    EXPECT_DOUBLE_EQ(acc.at(0).Dsuma, 121);
    EXPECT_EQ(acc.at(0).KSask, "1");
    EXPECT_DOUBLE_EQ(acc.at(1).Ksuma, 100);
    EXPECT_FALSE(m.changed);
    EXPECT_FALSE(m.isNew);

    // Gone meanwhile: an empty header and empty buffers.
    m.header.FaktNr = 43;
    EXPECT_FALSE(m.ShowInvoice());
    EXPECT_EQ(m.header.TPav, "");
    EXPECT_EQ(m.lineCount(), 0);
    EXPECT_EQ(m.totals.gross, 0);
}

// One row of the table below: the columns that differ from a plain invoice, and whether it must be
// locked.
struct LockCase {
    const char *name;
    QList<QPair<QString, QVariant>> values;
    bool locked;
};

// A confirmed invoice is locked once it is paid, unless the payment is an advance, used advances
// or a cash term. Payments under a cent do not count. A return document is locked even when it is
// not confirmed.
TEST_F(InvoiceModelTest, PaidCashAndReturnInvoicesAreLocked) {
    // Term K1 is of type K, which is what makes the "cash term" case an exception.
    addRow("Mter.db", {{"Kodas", "K1"}, {"Tipas", "K"}});
    const QList<LockCase> cases = {
        {"paid", {{"TPoz", "T"}, {"ASuma", 10.0}}, true},
        {"paid a cent", {{"TPoz", "T"}, {"ASuma", 0.009}}, false},
        {"paid in advance", {{"TPoz", "T"}, {"ASuma", 10.0}, {"Avans", 1}}, false},
        {"advances used", {{"TPoz", "T"}, {"ASuma", 10.0}, {"AvSuma", 5.0}}, false},
        {"unconfirmed", {{"ASuma", 10.0}}, false},
        {"cash term", {{"TPoz", "T"}, {"ASuma", 10.0}, {"MTerm", "K1"}}, false},
        {"return", {{"Tipas", "G"}}, true},
    };
    int number = 1;
    for (const LockCase &c : cases) {
        SCOPED_TRACE(c.name);
        addInvoice(number, c.values);
        // A new model for each case, so that a lock from the case before cannot be taken for the
        // result of this one.
        InvoiceModel m(dataFolder(), work_.path(), pdbPath());
        m.header.FaktNr = number++;
        m.ShowInvoice();
        EXPECT_EQ(m.locked, c.locked);
        // This toolbar entry is the reverse of the lock: 0 when the invoice is locked, 1 when it
        // is not.
        EXPECT_EQ(m.toolbarState()[3], c.locked ? 0 : 1);
    }
}

TEST_F(InvoiceModelTest, NewInvoiceTakesTheNextNumberAndTheDateWindow) {
    InvoiceModel m(dataFolder(), work_.path(), pdbPath());
    m.NewInvoice();
    EXPECT_TRUE(m.isNew);
    EXPECT_FALSE(m.changed);
    // The last number of the fixture is 300, so the next is 301.
    EXPECT_EQ(m.header.FaktNr, 301);
    EXPECT_EQ(m.numberText, "301");
    EXPECT_EQ(m.header.FaktD, "2024.03.05");
    EXPECT_EQ(m.header.OData, "2024.03.05");
    EXPECT_EQ(m.title, "Pardavimo faktūra - nauja");
    EXPECT_EQ(m.toolbarState(), (std::array<int, 8>{0, 1, 0, 1, 0, 1, 1, 1}));

    // An earlier date in this setting holds the new invoice back to it; a later one has no effect,
    // as the last step shows.
    core::companySettings().TIK_DATA_E2 = "2024.02.29";
    core::companySettings().Pard = 7;
    // The settings are read again at each NewInvoice, so the same model takes the new date and
    // department 7.
    m.NewInvoice();
    EXPECT_EQ(m.header.FaktD, "2024.02.29");
    EXPECT_EQ(m.header.PKodas, 7);
    core::companySettings().TIK_DATA_E2 = "2024.04.30";  // later than today: today
    m.NewInvoice();
    EXPECT_EQ(m.header.FaktD, "2024.03.05");
}

TEST_F(InvoiceModelTest, CopyOfAConfirmedInvoiceIsANewUnconfirmedOne) {
    // Confirmed and with 50.00 paid, the source is locked, which lets the test show that the copy
    // does not inherit the lock.
    storeConfirmedInvoice(42, {{"ASuma", 50.0}});
    InvoiceModel m(dataFolder(), work_.path(), pdbPath());
    int recomputed = 0;
    // Replaces the service with a counter: copying must pass each of the two lines through the
    // recalculation once.
    m.services.recalcLineWithoutStock = [&](const sales::InvoiceHeader &, sales::LineRow &) { ++recomputed; };
    m.header.FaktNr = 42;
    m.ShowInvoice();
    ASSERT_TRUE(m.locked);
    m.NewInvoice(true);
    EXPECT_TRUE(m.isNew);
    EXPECT_TRUE(m.copy);
    // A copy counts as changed from the start, while a plain new invoice does not, so leaving it
    // brings up the save question.
    EXPECT_TRUE(m.changed);
    EXPECT_FALSE(m.confirmed);
    EXPECT_FALSE(m.posted);
    EXPECT_FALSE(m.locked);
    EXPECT_EQ(m.header.TPoz, "");
    EXPECT_EQ(m.header.FaktNr, 301);
    EXPECT_EQ(m.header.TpKodas, 5);
    // A plain new invoice would be dated 2024.03.05 here; the copy is not moved to that day.
    EXPECT_EQ(m.header.FaktD, "2024.03.01");
    EXPECT_EQ(m.lineCount(), 2);
    EXPECT_EQ(recomputed, 2);
}

TEST_F(InvoiceModelTest, OpenRequestShowsTheDocumentInTheListOrder) {
    // Buyers are given so that their order differs from the order of the numbers; otherwise a step
    // in the wrong order would pass unnoticed.
    addInvoice(1, {{"TpKodas", 30}});
    addInvoice(2, {{"TpKodas", 10}});
    addInvoice(3, {{"TpKodas", 20}});
    InvoiceModel m(dataFolder(), work_.path(), pdbPath());
    core::OpenRequest r("TPardavimas");
    r.DocumentToOpen = 3;
    r.ListIndexFields = "Tpkodas";
    ASSERT_TRUE(m.applyOpenRequest(r));
    EXPECT_EQ(m.header.TpKodas, 20);
    // Buyer order: 2 (10), 3 (20), 1 (30).
    EXPECT_TRUE(m.Kitas());
    EXPECT_EQ(m.header.FaktNr, 1);
    // At the end of the list a step returns false and the invoice shown stays where it is.
    EXPECT_FALSE(m.Kitas());
    EXPECT_EQ(m.header.FaktNr, 1);
    EXPECT_TRUE(m.move(InvoiceModel::Move::First));
    EXPECT_EQ(m.header.FaktNr, 2);
    EXPECT_FALSE(m.Ankstesnis());
    EXPECT_TRUE(m.move(InvoiceModel::Move::Last));
    EXPECT_EQ(m.header.FaktNr, 1);

    // A new order takes effect at the next step, without opening the invoice again.
    m.listOrder = "FaktNr";
    EXPECT_FALSE(m.Ankstesnis());  // 1 is the first by number
    EXPECT_TRUE(m.Kitas());
    EXPECT_EQ(m.header.FaktNr, 2);

    // A new invoice not stored steps to its neighbours by number.
    m.NewInvoice();
    // 302 is not stored, so the step back looks for the nearest lower number, which is 3.
    m.header.FaktNr = 2 + 300;
    EXPECT_TRUE(m.Ankstesnis());
    EXPECT_EQ(m.header.FaktNr, 3);
}

TEST_F(InvoiceModelTest, PrepaymentHandOverMakesOneInvoiceOnly) {
    // The persons change sides on the way: Apirk of the prepayment goes to APard of the invoice
    // and Apard goes to APirk.
    addRow("parduz1.db", {{"Faktnr", 9}, {"Tpkodas", 5}, {"Tpav", "UAB Pirkėjas"}, {"Mterm", "14"},
                          {"Apirk", "Jonas"}, {"Apard", "Ona"}, {"Koment", "Avansinė"}, {"Pkodas", 4}});
    // Prices include VAT: code 1 (21 % on top) is divided, code 2 (share) is kept.
    addRow("parduz2.db", {{"Faktnr", 9}, {"Eilnr", 1}, {"Prkodas", 10}, {"Prkiekis", 2}, {"Prkaina", 12.1},
                          {"Prsuma", 24.2}, {"Pvm", 5}, {"Proc", 3}});
    addRow("parduz2.db", {{"Faktnr", 9}, {"Eilnr", 2}, {"Prkodas", 11}, {"Prkiekis", 1}, {"Prkaina", 0},
                          {"Prsuma", 100}, {"Pvm", 5}});
    // A line with an amount but no quantity: the amount must still lose its VAT, and no price may
    // be worked out by dividing by zero.
    addRow("parduz2.db", {{"Faktnr", 9}, {"Eilnr", 3}, {"Prkodas", 10}, {"Prkiekis", 0}, {"Prkaina", 0},
                          {"Prsuma", 60.5}});
    // A misleading counter: if the number were taken from the settings file, it would not be 301.
    ini::IniFile(pdbPath()).writeString("FAKTURA_Nr", "PardFakturosNr", "900");
    InvoiceModel m(dataFolder(), work_.path(), pdbPath());
    core::OpenRequest r("TPardavimas");
    r.OpenModeText = "@@6A";
    sales::InvoiceRequest values;
    values.SalesPrepaymentNumber = 9;
    r.carry(values);
    ASSERT_TRUE(m.applyOpenRequest(r));
    EXPECT_EQ(m.header.FaktNr, 301);  // pardsask.db, not the settings-file counter
    EXPECT_TRUE(m.isNew);
    EXPECT_TRUE(m.changed);
    // The link to the prepayment is only noted here, together with its number.
    EXPECT_TRUE(m.prepaymentLinkPending);
    EXPECT_EQ(m.prepaymentNumber, 9);
    EXPECT_EQ(m.header.TpKodas, 5);
    EXPECT_EQ(m.header.APard, "Jonas");  // contact
    EXPECT_EQ(m.header.APirk, "Ona");    // our person
    EXPECT_EQ(m.header.FaktD, "2024.03.05");
    const QList<sales::LineRow> l = m.lines();
    ASSERT_EQ(l.size(), 3);
    EXPECT_EQ(l.at(0).Pvm, 1);
    EXPECT_DOUBLE_EQ(l.at(0).Kaina, 10);
    EXPECT_DOUBLE_EQ(l.at(0).Suma, 20);
    EXPECT_DOUBLE_EQ(l.at(0).Proc, 3);
    // The prepayment line has no department, so it gets the one of the prepayment's header.
    EXPECT_EQ(l.at(0).Pkodas, 4);
    EXPECT_EQ(l.at(1).Pvm, 2);
    EXPECT_DOUBLE_EQ(l.at(1).Suma, 79);   // 100 less its 21 % share
    EXPECT_DOUBLE_EQ(l.at(2).Kaina, 0);   // no quantity: no price
    EXPECT_DOUBLE_EQ(l.at(2).Suma, 50);   // 60.50 / 1.21

    // A later activation with the mode still set makes nothing new.
    m.changed = false;
    EXPECT_FALSE(m.applyOpenRequest(r));
    EXPECT_EQ(m.header.FaktNr, 301);
}

// The question is asked only for an invoice that is changed and has lines. No lets the window go,
// Cancel keeps it, and Yes lets it go only if the save succeeds.
TEST_F(InvoiceModelTest, ChangedInvoiceAsksBeforeItIsLeft) {
    InvoiceModel m(dataFolder(), work_.path(), pdbPath());
    m.NewInvoice();
    EXPECT_TRUE(m.closeQuestion());  // not changed
    m.MarkChanged();
    EXPECT_TRUE(m.closeQuestion());  // changed, but no lines
    EXPECT_TRUE(prompter_.asked.empty());

    sales::LineRow l;
    l.Kodas = 10;
    l.Suma = 5;
    m.appendLine(l);
    m.RecalcTotals();
    EXPECT_DOUBLE_EQ(m.totals.net, 5);
    const QString q2 = "Dokumentas buvo pakeistas. Ar išsaugoti?";
    // One answer for each of the three calls below, taken in this order.
    prompter_.answers = {core::Answer::No, core::Answer::Cancel, core::Answer::Yes};
    EXPECT_TRUE(m.closeQuestion());
    // The answer No before did not clear the change, so the question comes again.
    EXPECT_FALSE(m.closeQuestion());
    // "Taip" runs the save, which stops without a buyer: the window stays.
    EXPECT_FALSE(m.closeQuestion());
    // Three questions and one message: the fourth text comes from the save that was started by
    // Yes.
    EXPECT_EQ(prompter_.texts(), (QStringList{q2, q2, q2, "Būtina nurodyti pirkėją"}));

    prompter_.asked.clear();
    prompter_.answers = {core::Answer::Cancel};
    // Moving to another invoice goes through the same question as closing the window.
    EXPECT_FALSE(m.Kitas());  // cancelled at question 2
    EXPECT_EQ(prompter_.texts(), QStringList{q2});
    EXPECT_FALSE(m.Pasalinti());

    // Asked again for a new invoice, the window keeps its own on "Atsisakyti".
    prompter_.answers = {core::Answer::Cancel};
    core::OpenRequest again("TPardavimas");
    again.NewRecordRequested = 1;
    EXPECT_FALSE(m.applyOpenRequest(again));
    // The cancelled request must leave the typed line in place.
    EXPECT_EQ(m.lineCount(), 1);
    prompter_.answers = {core::Answer::No};
    EXPECT_TRUE(m.applyOpenRequest(again));
    // After No the old line is given up and the new invoice starts empty.
    EXPECT_EQ(m.lineCount(), 0);
}

TEST_F(InvoiceModelTest, WindowSettingsTakeTheirDefaults) {
    // Read before anything is written to the settings file, so these are the values for missing
    // entries.
    sales::InvoiceWindowSettings w = sales::readInvoiceWindowSettings(core::companySettings(), pdbPath(), dataFolder());
    EXPECT_FALSE(w.skipSurcharge);
    EXPECT_EQ(w.printStartLine, 2);
    EXPECT_EQ(w.copies, 1);
    EXPECT_TRUE(w.shortageQuestion);
    EXPECT_EQ(w.receiptButtonHint, "Spausdinti \"Kasos čekį\" (ALT+K) / Datecs 500T");

    // A copy, so the changes reach only the calls that are given s and leave the shared settings
    // as they were.
    core::CompanySettings s = core::companySettings();
    // The result is the reverse of this setting: without surcharge and discount, their edit is
    // skipped.
    s.AntkainNuolaida = false;
    s.Pirkejas = true;  // without a default buyer the buyer edit keeps Tab
    s.budgetInstitution = true;
    ini::IniFile f(pdbPath());
    f.writeString("FAKTURA_NUO", "E1", "5");
    // A folder, not a file. The path is completed with Itemsa.dbf, and the slash at its end must
    // not lead to a doubled separator.
    f.writeString("FAKTURA", "RKeeper_Adresas", "/srv/rk/");
    f.writeString("SUTARTYS", "PARDAVIME", "1");
    ASSERT_TRUE(testsupport::UpdateRow(dataFolder(), "param.db", {50}, {{"Pav1", "N"}}));
    // The settings are not kept up to date by themselves; they have to be read again to take the
    // new entries.
    w = sales::readInvoiceWindowSettings(s, pdbPath(), dataFolder());
    EXPECT_TRUE(w.skipSurcharge);
    EXPECT_FALSE(w.skipBuyer);
    EXPECT_TRUE(w.IslaiduStraipsniai);
    EXPECT_EQ(w.printStartLine, 5);
    EXPECT_EQ(w.RKeeperPath, QDir::toNativeSeparators("/srv/rk") + QDir::separator() + "Itemsa.dbf");
    EXPECT_TRUE(w.contractEditShown);
    EXPECT_FALSE(w.shortageQuestion);
    // A path that already names a DBF file stays as it is, also with the ending in capitals, and
    // an empty path is not completed.
    EXPECT_EQ(sales::completeRKeeperPath("/srv/rk/ITEMS.DBF"), "/srv/rk/ITEMS.DBF");
    EXPECT_EQ(sales::completeRKeeperPath(""), "");
}

TEST_F(InvoiceModelTest, PaymentTermGivesTypeAccountAndSettlementDate) {
    addRow("Mter.db", {{"Kodas", "30"}, {"Dienos", 30}, {"Tipas", "G"}, {"Bsask", "2420"}});
    InvoiceModel m(dataFolder(), work_.path(), pdbPath());
    m.header.FaktD = "2024.02.15";
    ASSERT_TRUE(m.SetDueDate());
    // With no term the type falls back to N, and the due date is the invoice date.
    EXPECT_EQ(m.termType, "N");
    EXPECT_EQ(m.dueDate, "2024.02.15");
    m.header.MTerm = "30";
    ASSERT_TRUE(m.SetDueDate());
    EXPECT_EQ(m.termType, "G");
    EXPECT_EQ(m.termAccount, "2420");
    // 30 days from 15 February 2024: 14 to the 29th, as it is a leap year, and 16 more give 16
    // March.
    EXPECT_EQ(m.dueDate, "2024.03.16");
    m.header.MTerm = "99";
    EXPECT_FALSE(m.SetDueDate());
    EXPECT_EQ(m.termType, "G");  // unknown term: nothing changes
}

// The receipt columns that differ from a plain confirmed advance, and whether the buyer then still
// has an unused one.
struct AdvanceCase {
    const char *name;
    QList<QPair<QString, QVariant>> receipt;
    bool unused;
};

// An advance counts when it is confirmed, belongs to the buyer, is dated no later than the invoice
// and has at least a cent left. The default receipt has the date of the invoice, so the same day
// is included.
TEST_F(InvoiceModelTest, UnusedAdvanceOfTheBuyer) {
    const QList<AdvanceCase> cases = {
        {"unused 10.00", {{"Suma", 100.0}, {"ASuma", 90.0}}, true},
        {"a cent left", {{"Suma", 100.0}, {"ASuma", 99.99}}, true},
        {"used up", {{"Suma", 100.0}, {"ASuma", 100.0}}, false},
        {"not confirmed", {{"Suma", 100.0}, {"Tpoz", ""}}, false},
        {"not an advance", {{"Suma", 100.0}, {"Avans", 0}}, false},
        {"dated after the invoice", {{"Suma", 100.0}, {"Mdata", "2024.03.06"}}, false},
        {"another buyer", {{"Suma", 100.0}, {"Tpkodas", 6}}, false},
    };
    int number = 1;
    for (const AdvanceCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each case, since one unused receipt left from an earlier case would make all
        // later ones true.
        db::Folder::emptyTable(dataFolder(), "ipl1.db");
        QList<QPair<QString, QVariant>> v{{"Mnum", number++}, {"Tpkodas", 5}, {"Tpoz", "T"}, {"Avans", 1},
                                          {"Mdata", "2024.03.05"}};
        for (const auto &p : c.receipt) {
            bool replaced = false;
            // A case value replaces the default of the same column and is appended only when there
            // is none, so no column is given twice.
            for (auto &e : v)
                if (e.first == p.first) { e.second = p.second; replaced = true; }
            if (!replaced) v << p;
        }
        addRow("ipl1.db", v);
        InvoiceModel m(dataFolder(), work_.path(), pdbPath());
        m.header.FaktD = "2024.03.05";
        EXPECT_EQ(m.HasUnusedAdvance(5), c.unused);
    }
}

TEST_F(InvoiceModelTest, CurrencyRateOfTheInvoiceDate) {
    addRow("valiuta.db", {{"Kodas", 2}, {"Pavadinimas", "Doleris"}, {"Zenklas", "USD"}, {"Kursas", 1}});
    addRow("vkursas.db", {{"Kodas", 2}, {"Data", "2024.03.01"}, {"Kursas", 1.25}});  // units for one euro
    InvoiceModel m(dataFolder(), work_.path(), pdbPath());
    m.header.VKodas = 2;
    m.header.FaktD = "2024.03.01";
    // A rate that no table holds, so it is plain to see whether a call has changed it.
    m.header.Vkursas = 7;
    m.ApplyCurrency(true);  // no buyer: nothing
    EXPECT_DOUBLE_EQ(m.header.Vkursas, 7);
    m.header.TpKodas = 5;
    // With false the sign and the currency flag are refreshed, but the rate stays as the invoice
    // has it.
    m.ApplyCurrency(false);
    EXPECT_DOUBLE_EQ(m.header.Vkursas, 7);
    EXPECT_EQ(m.currencySign, "USD");
    EXPECT_FALSE(m.baseCurrency);
    m.ApplyCurrency(true);
    // The table holds units for one euro and the invoice holds euros for one unit: 1 / 1.25 = 0.8.
    EXPECT_DOUBLE_EQ(m.header.Vkursas, 0.8);
    EXPECT_DOUBLE_EQ(m.unitsPerEuro, 1.25);
    m.header.FaktD = "2024.03.02";  // no rate that day: the invoice keeps its own
    m.ApplyCurrency(true);
    EXPECT_DOUBLE_EQ(m.header.Vkursas, 0.8);
    // Code 0 means the base currency, whose rate is set to 1.
    m.header.VKodas = 0;
    m.ApplyCurrency(true);
    EXPECT_TRUE(m.baseCurrency);
    EXPECT_DOUBLE_EQ(m.header.Vkursas, 1);
}

}  // namespace

// The program's services: a line typed by its code takes the price and VAT
// code of the goods item and its cost first-in-first-out from the lots, and
// the totals follow; the lots are only read.
TEST_F(InvoiceModelTest, ProgramServicesCostALineFromTheOldestLotsAndTotalIt) {
    ASSERT_TRUE(testsupport::UpdateRow(dataFolder(), "prekes.db", {10}, {{"RKaina", 3.0}}));
    // The shelf gives the accounts for cost of sales and stock, and the VAT code below gives the
    // VAT account; the account rows at the end are checked against them.
    ASSERT_TRUE(testsupport::UpdateRow(dataFolder(), "Lentyna.db", {3}, {{"PardSvk", "6000"}, {"PirkSa", "2010"}}));
    ASSERT_TRUE(testsupport::UpdateRow(dataFolder(), "pvm.db", {1}, {{"Pvmpard", "4492"}}));
    for (const char *account : {"6000", "2010", "4492"}) addRow("SASK.DB", {{"BSASK", account}});
    const auto lot = [&](int document, const char *date, double quantity, double price) {
        addRow("PrekJud.db", {{"Pkodas", 1}, {"PrKodas", 10}, {"Data", date}, {"Dtipas", 1}, {"Dnum", document},
                              {"Eilnr", 1}, {"Kiekis", quantity}, {"Kaina", price}, {"Suma", quantity * price},
                              {"PardKie", 0.0}, {"PardSum", 0.0}});
    };
    // The older lot is also the cheaper one, so the cost shows which lot was used first.
    lot(1, "2024.03.01", 5, 2.00);
    lot(2, "2024.03.03", 10, 2.40);

    // Built without paths, unlike in most tests, yet it must work on the same data folder where
    // the rows were put.
    InvoiceModel m;
    m.services = sales::ProgramInvoiceServices(m);
    m.NewInvoice();
    m.header.PKodas = 1;
    sales::LineRow typed;
    typed.Kodas = 10;
    typed.Kiekis = 8;
    typed.Pkodas = 1;
    ASSERT_TRUE(m.EnterLine(m.appendLine(typed), true));

    const QList<sales::LineRow> lines = m.lines();
    ASSERT_EQ(lines.size(), 1);
    const sales::LineRow &l = lines.first();
    EXPECT_DOUBLE_EQ(l.Kaina, 3.00);
    EXPECT_EQ(l.Pvm, 1);
    EXPECT_DOUBLE_EQ(l.Suma, 24.00);
    // The first lot gives 5 x 2.00 = 10.00 and the second 3 x 2.40 = 7.20. Together that is 17.20,
    // and divided by the quantity 8 it is 2.15.
    EXPECT_DOUBLE_EQ(l.Savikaina, 2.15);
    EXPECT_DOUBLE_EQ(l.SvkSuma, 17.20);
    EXPECT_DOUBLE_EQ(l.PVMSuma, 5.04);
    // Profit is the amount without VAT less the cost: 24.00 - 17.20 = 6.80.
    EXPECT_DOUBLE_EQ(l.Pelnas, 6.80);
    EXPECT_DOUBLE_EQ(m.totals.net, 24.00);
    EXPECT_DOUBLE_EQ(m.totals.vat, 5.04);
    EXPECT_DOUBLE_EQ(m.totals.gross, 29.04);
    EXPECT_DOUBLE_EQ(m.totals.profit, 6.80);
    EXPECT_EQ(m.totals.lineCount, 1);
    EXPECT_TRUE(m.changed);
    // Sales, VAT and stock credits; cost of sales and the debtor (none set
    // up here, so on a blank account) debits.
    QMap<QString, double> net;
    // Debits count as plus and credits as minus, added up by account. The five sums come to zero,
    // as a balanced entry must.
    for (const sales::AccountRow &a : m.accountRows()) net[a.Saskaita.trimmed()] += a.Dsuma - a.Ksuma;
    EXPECT_EQ(net, (QMap<QString, double>{{"", 29.04}, {"5000", -24.00}, {"4492", -5.04}, {"6000", 17.20},
                                          {"2010", -17.20}}));
    // Entering a line only reads the lots: both still show nothing sold.
    EXPECT_EQ(count("PrekJud.db", db::Condition::eq("PardKie", 0.0)), 2);
    EXPECT_TRUE(prompter_.asked.empty());
}

TEST_F(InvoiceModelTest, TheDebtButtonCountsTheBuyersOpenInvoicesOfAnyDateAndNoAdvances) {
    // Invoice 3 uses this term. Its type G makes the invoice lower the debt instead of raising it.
    addRow("Mter.db", {{"Kodas", "GR"}, {"Tipas", "G"}});
    // The extra columns come after the defaults. Invoices 5 and 7 repeat a column, and they rely
    // on the later value being the one stored.
    const auto stored = [&](int number, const char *date, double suma, double paid,
                            QList<QPair<QString, QVariant>> more = {}) {
        addInvoice(number, QList<QPair<QString, QVariant>>{{"FaktD", date}, {"TpKodas", 5}, {"TPoz", "T"},
                                                           {"Suma", suma}, {"ASuma", paid}} +
                               more);
    };
    stored(1, "2023.01.10", 100, 30);                   // open: 70
    stored(2, "2024.12.31", 50, 0);                     // dated after the new invoice: 50
    stored(3, "2024.02.01", 20, 5, {{"MTerm", "GR"}});  // a return term: -(20 + 5)
    stored(4, "2024.02.01", 80, 80, {{"APoz", "A"}});   // fully paid
    stored(5, "2024.02.01", 60, 0, {{"TPoz", ""}});     // not confirmed
    stored(6, "2024.02.01", 40, 0, {{"Tipas", "G"}});   // a return document
    stored(7, "2024.02.01", 900, 0, {{"TpKodas", 6}});  // another buyer
    // An unused advance receipt of the buyer does not lower the button's debt.
    addRow("ipl1.db", {{"Mnum", 1}, {"Tpkodas", 5}, {"Mdata", "2024.01.01"}, {"Suma", 30.0}, {"ASuma", 0.0},
                       {"Tpoz", "T"}, {"Avans", 1}});

    InvoiceModel m;
    m.services = sales::ProgramInvoiceServices(m);
    m.NewInvoice();
    m.header.TpKodas = 5;
    m.header.FaktD = "2024.03.05";
    m.header.FaktNr = 301;
    // Checked before the calls below, which need the service to be set.
    ASSERT_TRUE(m.services.clientDebt);
    EXPECT_DOUBLE_EQ(m.services.clientDebt(m.header), 70 + 50 - 25);

    sales::HeaderFields fields(m);
    // Set before refreshDebt, so that the caption is worked out for a button that is shown.
    fields.debtButtonShown = true;
    fields.refreshDebt();
    EXPECT_EQ(fields.debtCaption, "Skola - 95.00");
    m.header.FaktNr = 2;  // the invoice itself is left out
    // Without invoice 2 its 50 is missing from the sum: 70 - 25 = 45.
    EXPECT_DOUBLE_EQ(m.services.clientDebt(m.header), 70 - 25);
}
