#include "support/blank_check.h"
#include "sales/invoice_fixture.h"

#include "core/asks.h"
#include "core/batch.h"
#include "core/ledger/ledger_posting.h"
#include "core/ledger/turnover_check.h"
#include "core/lock_wait.h"
#include "core/lookups/reference_lookups.h"
#include "core/rounding.h"
#include "ddf/names.h"
#include "platform/db/folder.h"
#include "support/table_rows.h"
#include "platform/db/transaction.h"
#include "platform/ini/ini_file.h"
#include "sales/invoice/header_fields.h"
#include "sales/invoice/invoice_delete.h"
#include "sales/invoice/invoice_model.h"
#include "sales/invoice/invoice_save.h"
#include "sales/invoice/stock_issue.h"
#include "sales/deleted_codes.h"
#include "support/deleted_meanwhile.h"
#include "support/scripted_answers.h"

#include <QMap>

#include <algorithm>
#include <deque>
#include <tuple>

#include <gtest/gtest.h>

namespace {

using sales::InvoiceModel;

// Every table a save or a delete may write, row by row.
QStringList snapshot(const QString &folder) {
    QStringList out;
    for (const char *table :
         {"pard1.db", "pard2.db", "pard3.db", "pard4.db", "pard5.db", "PrekJud.db", "ipl1.db", "ipl2.db", "Buh1.db",
          "buh2.db", "dkapm.db", "bh1.db", "bh2.db", "PrekTrukumai.db", "PARDSASK.DB", "DokumentNr.db", "param.db",
          "parduz1.db", "cekis1.db", "cekis2.db"}) {
        const QString name = QString::fromLatin1(table);
        if (!db::Folder::tableExists(folder, name)) continue;
        out << testsupport::TableSnapshot(folder, {name});
    }
    return out;
}

struct LotState {
    double issued = 0, cost = 0;
    bool usedUp = false;
};

class InvoiceSaveTest : public salestest::InvoiceFixture {
protected:
    void SetUp() override {
        InvoiceFixture::SetUp();
        core::setLockProbeIntervalMs(0);
        for (const char *account : {"2410", "5000", "6000", "2010", "4492", "4481"})
            addRow("SASK.DB", {{"BSASK", account}, {"SAPAV", QString::fromLatin1(account)}});
        addRow("Lentyna.db", {{"Lnr", 3}, {"LPav", "Prekės"}, {"NurasMetodas", 1}, {"Poz", "S"}, {"PardSa", "5000"},
                              {"PardSvk", "6000"}, {"PirkSa", "2010"}});
        addRow("prekes.db", {{"PrKodas", 10}, {"PrPav", "Varžtas"}, {"Vienet", "vnt"}, {"LNr", 3}, {"PVMKodas", 1},
                             {"RKaina", 3.0}});
        db::Folder::emptyTable(dataFolder(), "pvm.db");
        addRow("pvm.db", {{"PVMKod", 1}, {"PVMPr1", 21}, {"PVMPr2", 0}, {"Pvmpard", "4492"}});
        addRow("Pirktiek.db", {{"Tpkodas", 5}, {"TPav", "UAB Pirkėjas"}, {"Ksask1", "2410"}, {"Ksask3", "4481"}});
        setLastNumber(300);
        lot(1, "2024.03.01", 5, 2.00);
        lot(2, "2024.03.03", 10, 2.40);
        if (count("Padal.db", db::Condition::eq("Kodas", 1)) == 0) addRow("Padal.db", {{"Kodas", 1}, {"Pava", "Sandėlis"}});
    }
    void TearDown() override {
        core::setLockProbeIntervalMs(500);
        // An empty text or date is NULL in every table the invoice journals read.
        EXPECT_TRUE(testsupport::EmptyTextColumns(dataFolder()).isEmpty())
            << testsupport::EmptyTextColumns(dataFolder()).join(u'\n').toStdString();
        InvoiceFixture::TearDown();
    }

    void lot(int document, const char *date, double quantity, double price) {
        addRow("PrekJud.db", {{"Pkodas", 1}, {"PrKodas", 10}, {"Data", date}, {"Dtipas", 1}, {"Dnum", document},
                              {"Eilnr", 1}, {"Kiekis", quantity}, {"Kaina", price}, {"Suma", quantity * price},
                              {"PardKie", 0.0}, {"PardSum", 0.0}, {"PardPoz", false}});
    }
    void setGoodsPrice(double price) {
        ASSERT_TRUE(testsupport::UpdateRow(dataFolder(), "prekes.db", {10}, {{"RKaina", price}}));
    }
    void setClosedUntil(const char *date) {
        testsupport::SetFirstRow(dataFolder(), "PARDSASK.DB", {{"Fdata", QString::fromLatin1(date)}});
    }
    LotState lotState(int document) {
        // The first lot of the document in primary order, as the cursor's locate finds it.
        const auto t = testsupport::FirstRow(dataFolder(), "PrekJud.db", db::Condition::eq("Dnum", document));
        EXPECT_TRUE(t.has_value());
        if (!t) return {};
        return {t->number("PardKie"), t->number("PardSum"), t->boolean("PardPoz")};
    }
    // A new invoice of buyer 5 in department 1 dated 2024.03.05, one line of
    // goods 10 typed with its quantity.
    void fill(InvoiceModel &m, double quantity, bool confirm) {
        m.services = sales::ProgramInvoiceServices(m);
        m.NewInvoice();
        m.header.PKodas = 1;
        m.header.TpKodas = 5;
        m.header.FaktD = m.header.OData = "2024.03.05";
        sales::LineRow typed;
        typed.Kodas = 10;
        typed.Kiekis = quantity;
        typed.Pkodas = 1;
        m.EnterLine(m.appendLine(typed), true);
        m.confirmed = confirm;
        m.changed = true;
    }
    // Saves a confirmed invoice of 8 units (see fill) through a model of its own.
    void saveConfirmed(int &number) {
        InvoiceModel m;
        fill(m, 8, true);
        number = m.header.FaktNr;
        ASSERT_TRUE(m.Uzrasyti());
    }
    // Net debit less credit per account of the invoice's ledger lines.
    QMap<QString, double> ledgerNet(int invoice) {
        QMap<QString, double> net;
        for (const testsupport::StoredRow &t : testsupport::ReadRows(dataFolder(), "buh2.db")) {
            if (t.integer("Dtip") != 2 || t.integer("Dnum") != invoice) continue;
            const double sum = t.number("Suma");
            net[t.text("Bsask").trimmed()] += t.integer("Sapoz") == 1 ? sum : -sum;
        }
        for (double &v : net) v = core::RoundToDecimals(2, v);
        return net;
    }
    QMap<QString, double> invoiceAccounts(int invoice) {
        QMap<QString, double> net;
        for (const testsupport::StoredRow &t : testsupport::ReadKeyRows(dataFolder(), "pard3.db", QString(), {invoice})) {
            const double sum = t.number("Suma");
            net[t.text("Bsask").trimmed()] += t.integer("Sapoz") == 1 ? sum : -sum;
        }
        for (double &v : net) v = core::RoundToDecimals(2, v);
        return net;
    }
    void expectTurnoversMatchLines() {
        const QList<core::TurnoverDifference> d = core::CompareTurnoversWithLines(dataFolder());
        EXPECT_TRUE(d.isEmpty()) << (d.isEmpty() ? std::string() : d.first().toString().toStdString());
    }
    // A line without goods: an amount (with VAT code vat) on account `account`.
    void appendDelivery(InvoiceModel &m, double amount, const QString &account, int vat = 0, int department = 0) {
        sales::LineRow line;
        line.Suma = amount;
        line.Pavadinimas = "Pristatymas";
        line.SasP = account;
        line.Pvm = vat;
        line.Pkodas = department;
        m.appendLine(line);
        m.RecalcTotals();
        m.changed = true;
    }
    void setGoodsSalesAccount(const QString &account) {
        ASSERT_TRUE(testsupport::UpdateRow(dataFolder(), "Lentyna.db", {3}, {{"PardSa", account}}));
    }
    // Every row a save writes but the ledger's history of changed operations.
    QStringList snapshotBesideHistory() {
        QStringList kept;
        for (const QString &row : snapshot(dataFolder()))
            if (!row.startsWith("bh1.db|") && !row.startsWith("bh2.db|")) kept << row;
        return kept;
    }
    void answer(std::initializer_list<core::Answer> a) { prompter_.answers.assign(a.begin(), a.end()); }
    bool saidText(const QString &part) {
        for (const QString &t : prompter_.texts())
            if (t.contains(part)) return true;
        return false;
    }
};

const QMap<QString, double> kFifoPosting{
    {"2410", 29.04}, {"5000", -24.00}, {"4492", -5.04}, {"6000", 17.20}, {"2010", -17.20}};

// The oldest lots go first: 5 at 2.00 and 3 of the next at 2.40 cost 17.20.
TEST_F(InvoiceSaveTest, ConfirmedSaveIssuesOldestLotsFirstAndPostsTheIssuedCost) {
    InvoiceModel m;
    fill(m, 8, true);
    const int number = m.header.FaktNr;
    ASSERT_TRUE(m.Uzrasyti()) << prompter_.texts().join('\n').toStdString();

    QMap<int, std::pair<double, double>> issued;
    for (const testsupport::StoredRow &links : testsupport::ReadKeyRows(dataFolder(), "pard4.db", QString(), {number}))
        issued[int(links.integer("Pirknr"))] = {links.number("Prkiekis"), links.number("Prsuma")};
    EXPECT_EQ(issued, (QMap<int, std::pair<double, double>>{{1, {5, 10.00}}, {2, {3, 7.20}}}));
    const LotState first = lotState(1), second = lotState(2);
    EXPECT_EQ(std::make_tuple(first.issued, first.usedUp), std::make_tuple(5.0, true));
    EXPECT_EQ(std::make_tuple(second.issued, second.cost, second.usedUp), std::make_tuple(3.0, 7.20, false));

    const auto p2 = testsupport::FindRow(dataFolder(), "pard2.db", {number});
    ASSERT_TRUE(p2.has_value());
    EXPECT_DOUBLE_EQ(p2->number("Savik"), 2.15);
    EXPECT_EQ(p2->text("TPoz"), "T");
    const auto p1 = testsupport::FindRow(dataFolder(), "pard1.db", {number});
    ASSERT_TRUE(p1.has_value());
    EXPECT_DOUBLE_EQ(p1->number("SandSuma"), 17.20);
    EXPECT_DOUBLE_EQ(p1->number("Suma"), 29.04);
    EXPECT_DOUBLE_EQ(p1->number("PVMSu"), 5.04);
    EXPECT_EQ(p1->text("TPoz"), "T");
    EXPECT_TRUE(p1->boolean("BuhPoz"));
    EXPECT_EQ(p1->text("TPav"), "UAB Pirkėjas");

    EXPECT_EQ(invoiceAccounts(number), kFifoPosting);
    EXPECT_EQ(ledgerNet(number), kFifoPosting);
    EXPECT_EQ(count("Buh1.db", db::Condition::all({db::Condition::eq("Dtip", 2), db::Condition::eq("Dnum", number)})), 1);
    expectTurnoversMatchLines();
    EXPECT_FALSE(m.isNew);
    EXPECT_FALSE(m.changed);
    EXPECT_TRUE(m.posted);
    EXPECT_TRUE(m.readOnly());
}

// A VAT total typed by hand is what the save writes and posts, confirmed
// (the totals recomputed for the issued cost, the typed VAT put back) or not.
TEST_F(InvoiceSaveTest, AVatTotalTypedByHandIsKeptByTheSave) {
    for (const bool confirm : {false, true}) {
        SCOPED_TRACE(confirm ? "confirmed" : "unconfirmed");
        InvoiceModel m;
        fill(m, 8, confirm);
        ASSERT_DOUBLE_EQ(m.totals.vat, 5.04);
        sales::HeaderFields fields(m);
        fields.vatText = "5.05";
        ASSERT_TRUE(fields.vatExit());
        ASSERT_TRUE(m.vatCorrected);
        const int number = m.header.FaktNr;
        ASSERT_TRUE(m.Uzrasyti()) << prompter_.texts().join('\n').toStdString();

        const auto p1 = testsupport::FindRow(dataFolder(), "pard1.db", {number});
        ASSERT_TRUE(p1.has_value());
        EXPECT_DOUBLE_EQ(p1->number("PVMSu"), 5.05);
        EXPECT_DOUBLE_EQ(p1->number("Suma"), 29.05);
        const auto p2 = testsupport::FindRow(dataFolder(), "pard2.db", {number});
        ASSERT_TRUE(p2.has_value());
        EXPECT_DOUBLE_EQ(p2->number("PVMsuma"), 5.05);
        const QMap<QString, double> expected{
            {"2410", 29.05}, {"5000", -24.00}, {"4492", -5.05}, {"6000", 17.20}, {"2010", -17.20}};
        EXPECT_EQ(invoiceAccounts(number), expected);
        if (confirm) {
            EXPECT_DOUBLE_EQ(p1->number("SandSuma"), 17.20);
            EXPECT_EQ(ledgerNet(number), expected);
            expectTurnoversMatchLines();
        }
    }
}

// The stock correction's entry: give back, issue and post again, ending
// where it began.
TEST_F(InvoiceSaveTest, ReconfirmWithoutAWindowLeavesLotsLinksAndTurnoversAsTheyWere) {
    int number = 0;
    ASSERT_NO_FATAL_FAILURE(saveConfirmed(number));
    auto state = [&] {
        QStringList kept;
        for (const QString &row : snapshot(dataFolder()))
            if (row.startsWith("PrekJud.db") || row.startsWith("pard4.db") || row.startsWith("buh2.db") ||
                row.startsWith("dkapm.db") || row.startsWith("pard2.db") || row.startsWith("pard3.db"))
                kept << row;
        return kept;
    };
    const QStringList before = state();
    InvoiceModel again;
    again.services = sales::ProgramInvoiceServices(again);
    again.reconfirm(number, core::promptAnswers());
    EXPECT_EQ(state(), before);
    EXPECT_EQ(ledgerNet(number), kFifoPosting);
    expectTurnoversMatchLines();
    EXPECT_TRUE(prompter_.asked.empty()) << prompter_.texts().join('\n').toStdString();

    InvoiceModel gone;
    gone.services = sales::ProgramInvoiceServices(gone);
    EXPECT_THROW(gone.reconfirm(number + 50, core::promptAnswers()), sales::SaveAbort);
}

// Confirmed before the sales closing date: issued, not posted; the delete
// gives both lots back in full.
TEST_F(InvoiceSaveTest, UnpostedConfirmedInvoiceDeletedGivesItsLotsBack) {
    setClosedUntil("2024.12.31");
    InvoiceModel m;
    fill(m, 8, true);
    const int number = m.header.FaktNr;
    answer({core::Answer::Yes});  // question 8: the date is right
    ASSERT_TRUE(m.Uzrasyti()) << prompter_.texts().join('\n').toStdString();
    EXPECT_EQ(lotState(1).issued, 5);
    EXPECT_EQ(count("Buh1.db"), 0);
    EXPECT_FALSE(m.readOnly());

    answer({core::Answer::Yes});  // question 3
    ASSERT_TRUE(m.Pasalinti()) << prompter_.texts().join('\n').toStdString();
    for (int document : {1, 2}) {
        const LotState s = lotState(document);
        EXPECT_EQ(std::make_tuple(s.issued, s.cost, s.usedUp), std::make_tuple(0.0, 0.0, false)) << document;
    }
    EXPECT_EQ(count("pard4.db"), 0);
    EXPECT_EQ(count("pard1.db", db::Condition::eq("FaktNr", number)), 0);
    EXPECT_EQ(count("pard2.db"), 0);
    EXPECT_EQ(count("pard3.db"), 0);
}

// A deleted invoice is refused while it is posted, and "Ne" keeps it.
TEST_F(InvoiceSaveTest, DeleteIsRefusedForAPostedInvoiceAndDeclinedByNe) {
    InvoiceModel m;
    fill(m, 8, true);
    ASSERT_TRUE(m.Uzrasyti());
    const QStringList before = snapshot(dataFolder());
    EXPECT_FALSE(m.Pasalinti());
    EXPECT_TRUE(saidText(sales::notDeletableText()));
    EXPECT_EQ(snapshot(dataFolder()), before);

    InvoiceModel open;
    fill(open, 2, false);
    ASSERT_TRUE(open.Uzrasyti());
    const QStringList stored = snapshot(dataFolder());
    answer({core::Answer::No});
    EXPECT_FALSE(open.Pasalinti());
    EXPECT_EQ(snapshot(dataFolder()), stored);
}

// Deleting the operation from the ledger gives the stock back and takes the
// confirm mark off but keeps the links: the sales delete then only drops
// them, so nothing comes back twice.
TEST_F(InvoiceSaveTest, StockGivenBackByTheLedgerIsNotGivenBackAgainByTheDelete) {
    InvoiceModel m;
    fill(m, 8, true);
    const int number = m.header.FaktNr;
    ASSERT_TRUE(m.Uzrasyti());
    {
        // What the ledger's undo leaves behind.
        db::Transaction tx;
        ASSERT_TRUE(testsupport::UpdateRow(dataFolder(), "pard1.db", {number}, {{"TPoz", QVariant()}}));
        testsupport::UpdateRows(dataFolder(), "PrekJud.db", db::Condition(),
                                {{"PardKie", 0.0}, {"PardSum", 0.0}, {"PardPoz", false}});
        core::LedgerPosting(dataFolder()).RemoveOperation(2, number);
        tx.commit();
    }
    EXPECT_EQ(count("pard4.db"), 2);
    InvoiceModel shown;
    shown.services = sales::ProgramInvoiceServices(shown);
    shown.header.FaktNr = number;
    ASSERT_TRUE(shown.ShowInvoice());
    answer({core::Answer::Yes});
    ASSERT_TRUE(shown.Pasalinti()) << prompter_.texts().join('\n').toStdString();
    for (int document : {1, 2}) EXPECT_EQ(lotState(document).issued, 0.0) << document;
    EXPECT_EQ(count("pard4.db"), 0);
    expectTurnoversMatchLines();
}

// 16 asked from 15 in stock, kept by "Taip" to the shortage question: the
// issue stops the save and nothing stays written, not even the shortage.
TEST_F(InvoiceSaveTest, ShortageKeptByTheUserRollsTheWholeSaveBack) {
    InvoiceModel m;
    answer({core::Answer::Yes, core::Answer::Yes, core::Answer::Yes});
    fill(m, 16, true);
    const QStringList before = snapshot(dataFolder());
    const QList<sales::LineRow> lines = m.lines();
    const int number = m.header.FaktNr;
    ASSERT_EQ(lines.size(), 1);
    ASSERT_EQ(lines.first().Kiekis, 16);
    answer({core::Answer::Yes, core::Answer::Yes});
    prompter_.asked.clear();
    EXPECT_FALSE(m.Uzrasyti());
    // The reason once, and no "try again": trying again cannot mend it.
    const QStringList said = prompter_.texts();
    ASSERT_FALSE(said.isEmpty());
    EXPECT_EQ(said.filter(QStringLiteral("Nėra likučio")), QStringList{QStringLiteral("Nėra likučio prekės 10 - Padalinyje 1")});
    EXPECT_EQ(said.last(), QStringLiteral("Nėra likučio prekės 10 - Padalinyje 1"));
    EXPECT_FALSE(saidText(QStringLiteral("Bandykite dar kartą"))) << said.join('\n').toStdString();
    EXPECT_EQ(snapshot(dataFolder()), before);
    EXPECT_EQ(m.lines().first().Kiekis, 16);
    EXPECT_EQ(m.header.FaktNr, number);
    EXPECT_TRUE(m.isNew);
    EXPECT_TRUE(m.changed);
    EXPECT_TRUE(m.confirmed);
}

// Sold at 1.00 from lots costing 2.15: "Ne" to question 11 writes nothing.
TEST_F(InvoiceSaveTest, RefusedSaleBelowCostWritesNothing) {
    setGoodsPrice(1.0);
    InvoiceModel m;
    fill(m, 8, true);
    const QStringList before = snapshot(dataFolder());
    prompter_.asked.clear();
    answer({core::Answer::No});
    EXPECT_FALSE(m.Uzrasyti());
    ASSERT_EQ(prompter_.asked.size(), 1u);
    EXPECT_TRUE(saidText(QStringLiteral("10")));
    EXPECT_EQ(snapshot(dataFolder()), before);
    EXPECT_TRUE(m.isNew);
    EXPECT_TRUE(m.changed);
    EXPECT_TRUE(m.confirmed);  // the confirm box stays as the user set it

    answer({core::Answer::Yes});
    EXPECT_TRUE(m.Uzrasyti());
    EXPECT_EQ(lotState(1).issued, 5);
    expectTurnoversMatchLines();
}

// A failure just before the commit leaves every table as before and the
// model as the user left it; for a stored invoice the give-back goes too.
TEST_F(InvoiceSaveTest, FailureBeforeTheCommitKeepsTablesAndBuffers) {
    const auto failure = [] { throw sales::SaveAbort(QStringLiteral("Bandomasis gedimas")); };
    InvoiceModel m;
    fill(m, 8, true);
    const QStringList before = snapshot(dataFolder());
    const QList<sales::LineRow> lines = m.lines();
    const QList<sales::AccountRow> accounts = m.accountRows();
    const sales::InvoiceHeader header = m.header;
    EXPECT_FALSE(m.Uzrasyti(core::promptAnswers(), failure));
    EXPECT_TRUE(saidText(QStringLiteral("Bandomasis gedimas")));
    EXPECT_EQ(snapshot(dataFolder()), before);
    const QList<sales::LineRow> after = m.lines();
    ASSERT_EQ(after.size(), lines.size());
    EXPECT_EQ(std::make_tuple(after[0].Kiekis, after[0].Suma, after[0].Savikaina),
              std::make_tuple(lines[0].Kiekis, lines[0].Suma, lines[0].Savikaina));
    EXPECT_EQ(m.accountRows().size(), accounts.size());
    EXPECT_EQ(std::make_tuple(m.header.FaktNr, m.header.TpKodas, m.header.TPoz),
              std::make_tuple(header.FaktNr, header.TpKodas, header.TPoz));
    EXPECT_TRUE(m.isNew && m.changed && m.confirmed);

    ASSERT_TRUE(m.Uzrasyti());
    const QStringList saved = snapshot(dataFolder());
    InvoiceModel again;
    again.services = sales::ProgramInvoiceServices(again);
    EXPECT_THROW(again.reconfirm(m.header.FaktNr, core::promptAnswers(), failure), sales::SaveAbort);
    EXPECT_EQ(snapshot(dataFolder()), saved);
    expectTurnoversMatchLines();
}

// An advance of 100.00 is charged once by the save, stays once through a
// re-save and is freed by the delete.
TEST_F(InvoiceSaveTest, AdvanceUsedStaysChargedOnceThroughResaveAndIsFreedByTheDelete) {
    setClosedUntil("2024.12.31");  // not posted, so it can be deleted
    setGoodsPrice(15.0);
    addRow("ipl1.db", {{"Mnum", 1}, {"Tpkodas", 5}, {"Tpoz", "T"}, {"Avans", 1}, {"Mdata", "2024.03.01"},
                       {"Suma", 100.0}, {"VSuma", 100.0}, {"ASuma", 0.0}, {"AVsuma", 0.0}, {"Vkodas", 0}});
    addRow("ipl2.db", {{"Mnum", 1}, {"Gkodas", 5}, {"Bsask", "4481"}, {"Suma", 100.0}, {"VSuma", 100.0}});
    auto used = [&] {
        const auto t = testsupport::FindRow(dataFolder(), "ipl1.db", {1});
        EXPECT_TRUE(t.has_value());
        return t ? t->number("ASuma") : 0.0;
    };
    InvoiceModel m;
    fill(m, 8, true);
    QList<sales::AdvanceRow> offered = m.services.loadClientAdvances(m.header);
    ASSERT_EQ(offered.size(), 1);
    offered[0].MokSuma = offered[0].MokSuma2 = offered[0].SumMokVal = offered[0].SumDokVal = 100.0;
    m.setAdvances(offered);
    m.RecalcTotals();
    const int number = m.header.FaktNr;
    answer({core::Answer::Yes});
    ASSERT_TRUE(m.Uzrasyti()) << prompter_.texts().join('\n').toStdString();
    EXPECT_DOUBLE_EQ(used(), 100.00);

    InvoiceModel again;
    again.services = sales::ProgramInvoiceServices(again);
    again.header.FaktNr = number;
    ASSERT_TRUE(again.ShowInvoice());
    again.changed = true;
    answer({core::Answer::Yes});
    ASSERT_TRUE(again.Uzrasyti()) << prompter_.texts().join('\n').toStdString();
    EXPECT_DOUBLE_EQ(used(), 100.00);
    EXPECT_EQ(count("pard5.db"), 1);
    // The re-save's line check saw the invoice's own issue as free again.
    EXPECT_EQ(count("pard2.db", db::Condition::eq("PrKiekis", 8.0)), 1);
    EXPECT_EQ(std::make_tuple(lotState(1).issued, lotState(2).issued), std::make_tuple(5.0, 3.0));
    EXPECT_EQ(count("PrekTrukumai.db"), 0);

    answer({core::Answer::Yes});
    ASSERT_TRUE(again.Pasalinti()) << prompter_.texts().join('\n').toStdString();
    EXPECT_DOUBLE_EQ(used(), 0.00);
    EXPECT_EQ(count("pard5.db"), 0);
}

// A number another station saved meanwhile: message 4, the next free number
// in the edit, nothing written; saving again takes it.
TEST_F(InvoiceSaveTest, NumberTakenMeanwhileGivesTheNextFreeOne) {
    InvoiceModel m;
    fill(m, 2, false);
    const int number = m.header.FaktNr;
    addInvoice(number);
    EXPECT_FALSE(m.Uzrasyti());
    EXPECT_EQ(m.header.FaktNr, number + 1);
    EXPECT_EQ(m.numberText, QString::number(number + 1));
    EXPECT_EQ(count("pard2.db"), 0);
    EXPECT_TRUE(m.changed);
    ASSERT_TRUE(m.Uzrasyti());
    EXPECT_EQ(count("pard2.db", db::Condition::eq("FaktNr", number + 1)), 1);
}

// The numbers a new invoice keeps: the invoice counter in the .pdb file
// (written after the commit) or in pardsask.db when the file's is -1, and
// the document series in param.db 106 and DokumentNr.db. A document number
// taken by another invoice moves on to the next free one.
TEST_F(InvoiceSaveTest, NewInvoiceKeepsItsCountersAndSkipsATakenDocumentNumber) {
    {
        const testsupport::FieldValues counter{{"Kodas", 106}, {"Lauk1", "AB"}, {"Lauk2", "0006"}, {"Pav2", "4"}};
        if (!testsupport::UpdateRow(dataFolder(), "param.db", {106}, counter))
            testsupport::InsertRow(dataFolder(), "param.db", counter);
    }
    addRow("DokumentNr.db", {{"Serija", "AB"}, {"Numeris", 5}});
    addInvoice(200, {{"DokumentoNr", "AB0007"}});
    struct Case {
        int fileCounter;
        int number, pardsask, fileAfter;
    };
    for (const Case c : {Case{-1, 301, 301, -1}, Case{500, 501, 301, 501}}) {
        ini::IniFile(pdbPath()).writeInteger("FAKTURA_Nr", "PardFakturosNr", c.fileCounter);
        InvoiceModel m;
        fill(m, 1, false);
        EXPECT_EQ(m.header.FaktNr, c.number) << c.fileCounter;
        m.header.DokumentoNr = c.fileCounter == -1 ? "AB0007" : "AB0012";
        ASSERT_TRUE(m.Uzrasyti()) << prompter_.texts().join('\n').toStdString();
        const auto p1 = testsupport::FindRow(dataFolder(), "pard1.db", {c.number});
        ASSERT_TRUE(p1.has_value());
        EXPECT_EQ(p1->text("DokumentoNr"), c.fileCounter == -1 ? "AB0008" : "AB0012");
        const auto s = testsupport::FirstRow(dataFolder(), "PARDSASK.DB");
        EXPECT_EQ(s ? s->integer("Faktnr") : -1, c.pardsask) << c.fileCounter;
        ini::IniFile f(pdbPath());
        f.reload();
        EXPECT_EQ(f.readInteger("FAKTURA_Nr", "PardFakturosNr", -7), c.fileAfter) << c.fileCounter;
    }
    EXPECT_TRUE(saidText(QStringLiteral("Dokumento Nr. AB0007 jau yra!")));
    const auto p = testsupport::FindRow(dataFolder(), "param.db", {106});
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->text("Lauk2"), "0012");
    const auto d = testsupport::FindRow(dataFolder(), "DokumentNr.db", {"AB"});
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->integer("Numeris"), 12);
}

// Only the invoice made from the prepayment invoice is linked to it, at its
// first save; a later invoice of the same window leaves the link alone.
TEST_F(InvoiceSaveTest, PrepaymentInvoiceIsLinkedOnceToTheInvoiceMadeFromIt) {
    addRow("parduz1.db", {{"Faktnr", 9}, {"Tpkodas", 5}, {"Tpav", "UAB Pirkėjas"}, {"Pkodas", 1}});
    addRow("parduz2.db", {{"Faktnr", 9}, {"Eilnr", 1}, {"Prkodas", 10}, {"Prkiekis", 2}, {"Prkaina", 3.63},
                          {"Prsuma", 7.26}, {"Pvm", 1}});
    auto link = [&] {
        const auto u = testsupport::FindRow(dataFolder(), "parduz1.db", {9});
        EXPECT_TRUE(u.has_value());
        return u ? u->integer("Faktn") : 0;
    };
    InvoiceModel m;
    m.services = sales::ProgramInvoiceServices(m);
    m.NewFromPrepayment(9);
    const int first = m.header.FaktNr;
    ASSERT_TRUE(m.Uzrasyti()) << prompter_.texts().join('\n').toStdString();
    EXPECT_EQ(link(), first);
    EXPECT_FALSE(m.prepaymentLinkPending);

    m.NewInvoice();
    m.header.TpKodas = 5;
    sales::LineRow l;
    l.Kodas = 10;
    l.Kiekis = 1;
    l.Pkodas = 1;
    m.EnterLine(m.appendLine(l), true);
    m.changed = true;
    ASSERT_TRUE(m.Uzrasyti());
    EXPECT_NE(m.header.FaktNr, first);
    EXPECT_EQ(link(), first);
}

// Deleting an invoice made from register receipts frees those receipts.
TEST_F(InvoiceSaveTest, DeleteFreesTheRegisterReceiptsTakenIntoTheInvoice) {
    InvoiceModel m;
    fill(m, 2, false);
    const int number = m.header.FaktNr;
    ASSERT_TRUE(m.Uzrasyti());
    const QList<QPair<QString, QVariant>> receipt{{"KasosNr", 1}, {"KasosID", "K1"}, {"CekisNr", 7},
                                                  {"CekisData", "2024.03.05"}};
    addRow("cekis1.db", receipt + QList<QPair<QString, QVariant>>{{"FaktNr", number}});
    addRow("cekis1.db", {{"KasosNr", 1}, {"KasosID", "K1"}, {"CekisNr", 8}, {"CekisData", "2024.03.05"}});
    for (int goods : {10, 11}) addRow("cekis2.db", receipt + QList<QPair<QString, QVariant>>{{"PrekeKodas", goods}});
    addRow("cekis2.db", {{"KasosNr", 1}, {"KasosID", "K1"}, {"CekisNr", 8}, {"CekisData", "2024.03.05"},
                         {"PrekeKodas", 10}});
    answer({core::Answer::Yes});
    ASSERT_TRUE(m.Pasalinti()) << prompter_.texts().join('\n').toStdString();
    EXPECT_EQ(count("cekis1.db"), 1);
    EXPECT_EQ(count("cekis2.db"), 1);
    EXPECT_EQ(count("cekis2.db", db::Condition::eq("CekisNr", 8)), 1);
    EXPECT_EQ(count("pard1.db", db::Condition::eq("FaktNr", number)), 0);
}

// A line's unknown project, object or department stops the save with its
// own text and writes nothing; a line's note becomes the goods' sale text.
TEST_F(InvoiceSaveTest, UnknownAnalyticsStopTheSaveAndNotesBecomeGoodsTexts) {
    struct Case {
        int project, object, department;
        const char *text;
    };
    for (const Case c : {Case{77, 0, 1, "Klaidingas projekto kodas: 77"}, Case{0, 88, 1, "Klaidingas objekto kodas: 88"},
                         Case{0, 0, 9, "Klaidingas padalinio kodas: 9"}}) {
        InvoiceModel m;
        fill(m, 2, false);
        QList<sales::LineRow> rows = m.lines();
        rows[0].Projekt = c.project;
        rows[0].Objekt = c.object;
        rows[0].Pkodas = c.department;
        m.setLines(rows);
        const QStringList before = snapshot(dataFolder());
        prompter_.asked.clear();
        EXPECT_FALSE(m.Uzrasyti()) << c.text;
        EXPECT_TRUE(saidText(QString::fromUtf8(c.text))) << prompter_.texts().join('\n').toStdString();
        EXPECT_EQ(snapshot(dataFolder()), before) << c.text;
        EXPECT_EQ(m.lines().first().Projekt, c.project);
    }
    InvoiceModel m;
    fill(m, 2, false);
    QList<sales::LineRow> rows = m.lines();
    rows[0].Pastaba = "Partija 7";
    m.setLines(rows);
    ASSERT_TRUE(m.Uzrasyti()) << prompter_.texts().join('\n').toStdString();
    const auto p2 = testsupport::FindRow(dataFolder(), "pard2.db", {m.header.FaktNr});
    ASSERT_TRUE(p2.has_value());
    const int text = int(p2->integer("TekstoNr"));
    EXPECT_NE(text, 0);
    EXPECT_EQ(core::ReferenceLookups(dataFolder()).goodsText(10, text), "Partija 7");
}

// A code no dictionary holds, typed into a field that looks it up when left
// ("Kodo 9 nėra žodynuose!", the code stays) or gone from its dictionary
// before "Gerai": the save says the field's message, names the field and
// stores nothing. The department and the buyer are looked up again by the
// save, the focus going to their field; the goods were before.
TEST_F(InvoiceSaveTest, ACodeNoDictionaryHoldsStopsTheSaveWithItsFieldsMessage) {
    struct Case {
        const char *name;
        std::function<void(InvoiceModel &)> spoil;
        QStringList said;  // when left, then by the save
        QString field;     // where the focus goes
    };
    const QList<Case> cases = {
        {"a department typed and left",
         [](InvoiceModel &m) {
             sales::HeaderFields fields(m);
             fields.departmentText = QStringLiteral("9");
             EXPECT_FALSE(fields.Edit13Exit());
         },
         {"Kodo 9 nėra žodynuose!", "Kodo 9 nėra žodynuose!"}, QStringLiteral("PKodas")},
        {"a department removed meanwhile",
         [this](InvoiceModel &) { testsupport::RemoveRows(dataFolder(), QStringLiteral("Padal.db"), {1}); },
         {"Kodo 1 nėra žodynuose!"}, QStringLiteral("PKodas")},
        {"goods removed meanwhile",
         [this](InvoiceModel &) { testsupport::RemoveRows(dataFolder(), QStringLiteral("prekes.db"), {10}); },
         {"Kodo 10 nėra žodynuose!"}, QString()},
        {"a buyer removed meanwhile",
         [this](InvoiceModel &) { testsupport::RemoveRows(dataFolder(), QStringLiteral("Pirktiek.db"), {5}); },
         {"Kodo 5 nėra žodynuose!"}, QStringLiteral("TpKodas")},
        {"an agent typed and left",
         [](InvoiceModel &m) {
             sales::HeaderFields fields(m);
             fields.agentText = QStringLiteral("13");
             fields.AgentasEditExit();
         },
         {"Kodo 13 nėra žodynuose!", "Kodo 13 nėra žodynuose!"}, QStringLiteral("Agentas")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        InvoiceModel m;
        fill(m, 2, true);
        const QStringList before = snapshot(dataFolder());
        prompter_.asked.clear();
        c.spoil(m);
        EXPECT_FALSE(m.Uzrasyti());
        EXPECT_EQ(prompter_.texts(), c.said);
        EXPECT_EQ(m.refusedCode.field, c.field);
        EXPECT_EQ(snapshot(dataFolder()), before);
        EXPECT_TRUE(m.changed);
        EXPECT_EQ(m.lines().size(), 1);
        // The dictionaries whole again for the next case.
        TearDown();
        SetUp();
    }
}

// Another station deletes a code after the save's checks looked it up: the
// buyer while the date question waits, the department while the save waits
// to begin its write. The write looks them up again: nothing stored, the
// field's message, the focus there.
TEST_F(InvoiceSaveTest, ACodeAnotherStationDeletesAfterTheChecksIsRefusedByTheWrite) {
    const QString question = QStringLiteral("Ar teisingai užrašėte datą : 2024.03.05 ; 2024.03.05");
    for (const salestest::DeletedCode &c : salestest::BuyerAndDepartmentDeleted()) {
        SCOPED_TRACE(c.name);
        core::CompanySettings &cs = core::companySettings();
        cs.dateWindow = true;
        cs.TIK_DATA_E1 = QStringLiteral("2024.01.01");
        cs.TIK_DATA_E2 = QStringLiteral("2024.01.31");
        InvoiceModel m;
        fill(m, 2, true);
        const QStringList before = snapshot(dataFolder());
        testsupport::DeletedMeanwhile other(dataFolder(), c.deletion, c.atQuestion ? question : QString());
        EXPECT_FALSE(m.Uzrasyti(other.answers()));
        // The date question comes either way: the window is set for both.
        EXPECT_EQ(other.met, (QStringList{question, c.said}));
        EXPECT_TRUE(other.deletedOnce());
        EXPECT_EQ(m.refusedCode.field, c.field);
        EXPECT_EQ(snapshot(dataFolder()), before);
        EXPECT_TRUE(m.changed);
        TearDown();
        SetUp();
    }
}

// A lot another user holds: the lock wait, "Ne" to retrying, and the whole
// save goes back.
TEST_F(InvoiceSaveTest, LotHeldByAnotherUserRollsTheSaveBack) {
    InvoiceModel m;
    fill(m, 8, true);
    const QStringList before = snapshot(dataFolder());
    testsupport::HeldLocatedRow holder(dataFolder(), "PrekJud.db", {"Dnum"}, {2});
    ASSERT_TRUE(holder.found());
    prompter_.asked.clear();
    answer({core::Answer::No});
    EXPECT_FALSE(m.Uzrasyti());
    holder.release();
    EXPECT_TRUE(saidText(QStringLiteral("Įrašas užblokuotas"))) << prompter_.texts().join('\n').toStdString();
    EXPECT_EQ(snapshot(dataFolder()), before);
    EXPECT_TRUE(m.isNew && m.changed);
}

// A stock link another station holds while a confirmed, unposted invoice
// is saved again or deleted: the engine refuses its removal, and the save
// (after message 40) and the delete tell it in the lock wait's words, as
// every document does; nothing is written and the invoice stays as it was.
TEST_F(InvoiceSaveTest, AStockLinkHeldByAnotherStationIsToldAsEveryDocumentTellsIt) {
    setClosedUntil("2024.12.31");
    InvoiceModel m;
    fill(m, 8, true);
    answer({core::Answer::Yes});  // question 8: the date is right
    ASSERT_TRUE(m.Uzrasyti()) << prompter_.texts().join('\n').toStdString();
    const int number = m.header.FaktNr;
    ASSERT_GT(count("pard4.db", db::Condition::eq("Faktnr", number)), 0);
    const QStringList before = snapshot(dataFolder());
    testsupport::HeldLocatedRow holder(dataFolder(), "pard4.db", {"Faktnr"}, {number});
    ASSERT_TRUE(holder.found());

    m.changed = true;
    prompter_.asked.clear();
    answer({core::Answer::Yes});  // question 8
    EXPECT_FALSE(m.Uzrasyti());
    const QStringList saveTexts = prompter_.texts();
    ASSERT_GE(saveTexts.size(), 2);
    EXPECT_EQ(saveTexts.mid(saveTexts.size() - 2),
              (QStringList{QStringLiteral("Dokumento nepavyko išsaugoti. Bandykite dar kartą!"),
                           QStringLiteral("Įrašas užblokuotas")}));
    EXPECT_EQ(snapshot(dataFolder()), before);
    EXPECT_TRUE(m.changed);

    prompter_.asked.clear();
    answer({core::Answer::Yes});  // question 3
    EXPECT_FALSE(m.Pasalinti());
    const QStringList deleteTexts = prompter_.texts();
    ASSERT_FALSE(deleteTexts.isEmpty());
    EXPECT_EQ(deleteTexts.last(), QStringLiteral("Įrašas užblokuotas"));
    EXPECT_FALSE(deleteTexts.contains(QStringLiteral("Dokumento nepavyko išsaugoti. Bandykite dar kartą!")));
    EXPECT_EQ(snapshot(dataFolder()), before);
    holder.release();
}

}  // namespace

// A posted invoice takes a new buyer department: its stored header gets the
// department and the buyer text with the department's name, and nothing else
// of the invoice, its stock or its posting moves.
TEST_F(InvoiceSaveTest, APostedInvoiceTakesANewBuyerDepartmentAndNothingElse) {
    int number = 0;
    ASSERT_NO_FATAL_FAILURE(saveConfirmed(number));
    addRow("tiekpadal.db", {{"TpKodas", 5}, {"PadalKodas", 3}, {"Pavadinimas", "Kauno filialas"}});
    auto others = [&] {
        QStringList kept;
        for (const QString &row : snapshot(dataFolder()))
            if (!row.startsWith("pard1.db")) kept << row;
        return kept;
    };
    const QStringList before = others();

    InvoiceModel m;
    m.services = sales::ProgramInvoiceServices(m);
    m.header.FaktNr = number;
    ASSERT_TRUE(m.ShowInvoice());
    ASSERT_TRUE(m.readOnly());
    sales::HeaderFields fields(m);
    fields.buyerDepartmentText = "3";
    fields.buyerDepartmentExit();
    EXPECT_TRUE(m.buyerDepartmentOnly);
    EXPECT_TRUE(m.changed);
    ASSERT_TRUE(m.Uzrasyti()) << prompter_.texts().join('\n').toStdString();

    const auto p1 = testsupport::FindRow(dataFolder(), "pard1.db", {number});
    ASSERT_TRUE(p1.has_value());
    EXPECT_EQ(p1->integer("TpPadalinys"), 3);
    EXPECT_EQ(p1->text("TPav"), "UAB Pirkėjas  (Kauno filialas)");
    EXPECT_EQ(p1->text("TPoz"), "T");
    EXPECT_EQ(others(), before);
    EXPECT_FALSE(m.changed);
    EXPECT_FALSE(m.buyerDepartmentOnly);
    expectTurnoversMatchLines();
}

// With the setting that forbids confirming an invoice of total 0, such an
// invoice is refused confirmed (the box stays ticked) and saves unconfirmed.
TEST_F(InvoiceSaveTest, AnInvoiceOfTotalZeroIsNotConfirmedWhenTheSettingForbidsIt) {
    ini::IniFile(pdbPath()).writeString("FAKTURA", "NeleistiTvirtNulinKiekis", "1");
    setGoodsPrice(0);
    {
        InvoiceModel m;
        fill(m, 8, true);
        ASSERT_DOUBLE_EQ(m.totals.gross, 0.0);
        const QStringList before = snapshot(dataFolder());
        EXPECT_FALSE(m.Uzrasyti());
        EXPECT_TRUE(prompter_.texts().contains("Negalima tvirtinti,faktūros suma lygi nuliui."))
            << prompter_.texts().join('\n').toStdString();
        EXPECT_TRUE(m.confirmed);  // refused, not saved unconfirmed
        EXPECT_EQ(snapshot(dataFolder()), before);
    }
    InvoiceModel m;
    fill(m, 8, false);
    const int number = m.header.FaktNr;
    ASSERT_TRUE(m.Uzrasyti()) << prompter_.texts().join('\n').toStdString();
    EXPECT_EQ(count("pard1.db", db::Condition::eq("FaktNr", number)), 1);
}

// The save's questions answered by the answers passed in, in the order the
// checks meet them; nothing goes to the prompter. Before the sales closing
// date (question 8) and sold at 1.00 from lots costing 2.15 (question 11).
TEST_F(InvoiceSaveTest, TheSaveTakesTheAnswersPassedInAndAsksNothingElse) {
    setClosedUntil("2024.12.31");
    setGoodsPrice(1.0);
    struct Case {
        const char *what;
        std::deque<core::Answer> answers;
        QList<int> asked;
        bool saved, confirmedAfter;
    };
    const Case cases[] = {
        {"Ne to question 8", {core::Answer::No}, {8}, false, true},
        {"Ne to question 11", {core::Answer::Yes, core::Answer::No}, {8, 11}, false, true},
        {"both Taip", {core::Answer::Yes, core::Answer::Yes}, {8, 11}, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        InvoiceModel m;
        fill(m, 8, true);
        const QStringList before = snapshot(dataFolder());
        prompter_.asked.clear();
        testsupport::ScriptedAnswers script;
        script.answers = c.answers;
        EXPECT_EQ(m.Uzrasyti(script.answering()), c.saved);
        QList<int> asked;
        for (const core::Ask &a : script.met) {
            EXPECT_EQ(a.kind, core::Ask::Kind::Question);
            asked << a.code;
        }
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(script.met.first().shownText(),
                  QStringLiteral("Dokumentas nebus užrašytas į bendrąjį žurnalą! Ar teisinga data?"));
        EXPECT_TRUE(prompter_.asked.empty()) << prompter_.texts().join('\n').toStdString();
        EXPECT_EQ(m.confirmed, c.confirmedAfter);
        if (!c.saved) {
            EXPECT_EQ(snapshot(dataFolder()), before);
            EXPECT_TRUE(m.isNew && m.changed);
            continue;
        }
        // Confirmed and issued, not posted.
        EXPECT_EQ(std::make_tuple(lotState(1).issued, lotState(2).issued), std::make_tuple(5.0, 3.0));
        EXPECT_EQ(count("Buh1.db"), 0);
        testsupport::ScriptedAnswers deleting;
        deleting.answers = {core::Answer::Yes};
        ASSERT_TRUE(m.Pasalinti(deleting.answering()));
        EXPECT_EQ(deleting.texts(), QStringList{QStringLiteral("Ar tikrai pašalinti šį dokumentą ?")});
        EXPECT_EQ(std::make_tuple(lotState(1).issued, lotState(2).issued), std::make_tuple(0.0, 0.0));
    }
}

// 16 asked from 15 in stock: "Ne" to the shortage question the line check
// asks cuts the line to 15, the checks run again on the cut line and the
// save issues every lot; the question is asked once.
TEST_F(InvoiceSaveTest, TheShortageQuestionOfTheSaveCutsTheLineAndTheChecksGoOn) {
    InvoiceModel m;
    answer({core::Answer::Yes});  // the line entry keeps 16
    fill(m, 16, true);
    ASSERT_EQ(m.lines().first().Kiekis, 16);
    testsupport::ScriptedAnswers script;
    script.answers = {core::Answer::No};
    ASSERT_TRUE(m.Uzrasyti(script.answering())) << script.texts().join('\n').toStdString();
    ASSERT_EQ(script.met.size(), 1);
    EXPECT_EQ(script.met[0].kind, core::Ask::Kind::Choice);
    EXPECT_EQ(script.met[0].code, 4);
    EXPECT_EQ(script.met[0].text,
              QString::number(15.0, 'f', core::companySettings().company.Pr_Kiek) + QStringLiteral(" Prekė: 10"));
    EXPECT_EQ(count("pard2.db", db::Condition::eq("PrKiekis", 15.0)), 1);
    const LotState first = lotState(1), second = lotState(2);
    EXPECT_EQ(std::make_tuple(first.issued, first.usedUp, second.issued, second.usedUp),
              std::make_tuple(5.0, true, 10.0, true));
    expectTurnoversMatchLines();
}

// Question 11 agreed at the cost the lots gave before the save; another
// station then makes a lot dearer, so the issue inside the transaction asks
// again through the same answers: "Ne" rolls the whole save back, "Taip"
// saves at the new cost (5 x 2.00 + 3 x 3.00 = 19.00).
TEST_F(InvoiceSaveTest, TheIssueAsksAgainThroughTheSaveWhenTheLotsChangedMeanwhile) {
    setGoodsPrice(2.0);
    const auto priceSecondLot = [&](double price) {
        ASSERT_TRUE(testsupport::UpdateLocatedRow(dataFolder(), "PrekJud.db", {"Dnum"}, {2},
                                                  {{"Kaina", price}, {"Suma", 10 * price}}));
    };
    for (const core::Answer second : {core::Answer::No, core::Answer::Yes}) {
        SCOPED_TRACE(second == core::Answer::No ? "Ne" : "Taip");
        InvoiceModel m;
        fill(m, 8, true);
        const QStringList before = snapshot(dataFolder());
        QList<QString> met;
        core::Answers answers;
        answers.tell = [&](const core::Ask &a) { met << a.shownText(); };
        answers.ask = [&](const core::Ask &q) {
            met << q.shownText();
            if (met.size() > 1) return second;
            priceSecondLot(3.0);  // meanwhile at another station
            return core::Answer::Yes;
        };
        const QString question = QStringLiteral("Prekė 10 parduodama žemiau savikainos.");
        if (second == core::Answer::No) {
            EXPECT_FALSE(m.Uzrasyti(answers));
            // The user's own "Ne" ends it: no "try again".
            EXPECT_EQ(met, (QList<QString>{question, question, sales::saveInterruptedText()}));
            EXPECT_EQ(lotState(2).issued, 0.0);
            EXPECT_EQ(count("pard1.db"), 0);
            EXPECT_EQ(count("pard4.db"), 0);
            EXPECT_TRUE(m.isNew && m.changed && m.confirmed);
            // The other station's change undone, every table is as before.
            priceSecondLot(2.4);
            EXPECT_EQ(snapshot(dataFolder()), before);
        } else {
            ASSERT_TRUE(m.Uzrasyti(answers)) << met.join('\n').toStdString();
            EXPECT_EQ(met, (QList<QString>{question, question}));
            const auto p1 = testsupport::FindRow(dataFolder(), "pard1.db", {m.header.FaktNr});
            ASSERT_TRUE(p1.has_value());
            EXPECT_DOUBLE_EQ(p1->number("SandSuma"), 19.00);
            expectTurnoversMatchLines();
        }
    }
}

// A batch run has no window: the batch prompter answers every question "Ne"
// and nobody to ask leaves each question its default, also "Ne". A plain
// invoice saves; one dated before the sales closing date stops at question 8
// with the confirm box as it was, nothing written.
TEST_F(InvoiceSaveTest, ASaveRunsInABatchRunWithoutAWindow) {
    core::BatchPrompter batch;
    core::ScopedPrompter scoped(&batch);
    struct Driver {
        const char *what;
        core::Answers answers;
    };
    const Driver drivers[] = {{"the batch prompter", core::promptAnswers()}, {"nobody to ask", core::Answers{}}};
    for (const Driver &d : drivers) {
        SCOPED_TRACE(d.what);
        setClosedUntil("");
        InvoiceModel plain;
        fill(plain, 2, true);
        ASSERT_TRUE(plain.Uzrasyti(d.answers));
        EXPECT_TRUE(plain.posted);

        setClosedUntil("2024.12.31");
        InvoiceModel dated;
        fill(dated, 2, true);
        const QStringList before = snapshot(dataFolder());
        EXPECT_FALSE(dated.Uzrasyti(d.answers));
        EXPECT_TRUE(dated.confirmed);
        EXPECT_EQ(snapshot(dataFolder()), before);
    }
    EXPECT_TRUE(prompter_.asked.empty());
}

// An invoice in another currency keeps its VAT total in the base currency,
// as its Suma: VAT 10.00 at rate 3.4528 for 1 unit is stored as 34.53, shown
// as 10.00 again and printed as the base net Suma - 34.53.
TEST_F(InvoiceSaveTest, AForeignCurrencyInvoiceStoresItsVatTotalInTheBaseCurrency) {
    addRow("valiuta.db", {{"Kodas", 1}, {"Pavadinimas", "Doleriai"}, {"Zenklas", "USD"}, {"Centai", "ct"}, {"Kursas", 1}});
    // Rates after 2014 are kept as currency units per euro.
    addRow("vkursas.db", {{"Kodas", 1}, {"Data", "2024.03.05"}, {"Kursas", 1 / 3.4528}});
    InvoiceModel m;
    fill(m, 1, true);
    m.header.VKodas = 1;
    m.header.Vkursas = 3.4528;
    m.header.Vkiekis = 1;
    sales::LineRow line = m.lines().first();
    line.Kaina = 47.62;  // 10.0002 of VAT
    m.updateLine(line);
    m.EnterLine(line.Nr, false);
    ASSERT_DOUBLE_EQ(m.totals.vat, 10.00);
    const int number = m.header.FaktNr;
    ASSERT_TRUE(m.Uzrasyti()) << prompter_.texts().join('\n').toStdString();

    const auto p1 = testsupport::FindRow(dataFolder(), "pard1.db", {number});
    ASSERT_TRUE(p1.has_value());
    const double base = p1->number("Suma");
    EXPECT_DOUBLE_EQ(p1->number("PVMSu"), 34.53);
    EXPECT_DOUBLE_EQ(p1->number("Vsuma"), 57.62);
    EXPECT_DOUBLE_EQ(base, core::RoundToDecimals(2, 57.62 * 3.4528));
    ASSERT_TRUE(m.confirmed);
    EXPECT_DOUBLE_EQ(m.totals.vat, 10.00);
    EXPECT_DOUBLE_EQ(m.totals.gross, 57.62);
    EXPECT_DOUBLE_EQ(m.totals.net, 47.62);
    EXPECT_DOUBLE_EQ(m.totals.baseVat, 34.53);
    EXPECT_DOUBLE_EQ(m.totals.baseNet, core::RoundToDecimals(2, base - 34.53));

    // Shown again from the tables, as after the update of an older database.
    InvoiceModel again;
    again.services = sales::ProgramInvoiceServices(again);
    again.header.FaktNr = number;
    ASSERT_TRUE(again.ShowInvoice());
    EXPECT_DOUBLE_EQ(again.totals.vat, 10.00);
    EXPECT_DOUBLE_EQ(again.totals.net, 47.62);
}

// A line without goods of 0.01 or more is counted in the totals, written to
// no pard2.db row and stays in the window after the save; one of less is
// dropped from the buffer by the save.
TEST_F(InvoiceSaveTest, ALineWithoutGoodsStaysInTheWindowAfterTheSave) {
    struct Case {
        double amount;
        bool kept;
    } cases[] = {{5.00, true}, {0.005, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.amount);
        InvoiceModel m;
        fill(m, 2, false);
        sales::LineRow codeless;
        codeless.Suma = c.amount;
        codeless.Pavadinimas = "Pristatymas";
        m.appendLine(codeless);
        m.RecalcTotals();
        m.changed = true;
        const int number = m.header.FaktNr;
        ASSERT_TRUE(m.Uzrasyti()) << prompter_.texts().join('\n').toStdString();

        const auto p1 = testsupport::FindRow(dataFolder(), "pard1.db", {number});
        ASSERT_TRUE(p1.has_value());
        // 2 x 3.00 with 21 % VAT, and the line without goods (no VAT code).
        EXPECT_DOUBLE_EQ(p1->number("Suma"), c.kept ? 12.26 : 7.26);
        EXPECT_EQ(count("pard2.db", db::Condition::eq("FaktNr", number)), 1);
        const QList<sales::LineRow> shown = m.lines();
        ASSERT_EQ(shown.size(), c.kept ? 2 : 1);
        if (c.kept) {
            EXPECT_EQ(shown.at(1).Kodas, 0);
            EXPECT_DOUBLE_EQ(shown.at(1).Suma, 5.00);
            EXPECT_EQ(shown.at(1).Pavadinimas, "Pristatymas");
        }
        EXPECT_DOUBLE_EQ(m.totals.net, c.kept ? 11.00 : 6.00);
        EXPECT_FALSE(m.changed);
    }
}

// Two lines of one goods item around a line without goods: the first takes 3
// of the oldest lot (3 x 2.00 = 6.00), the second its last 2 (its whole
// unissued cost, 10.00 - 6.00 = 4.00) and 2 of the next (2 x 2.40 = 4.80).
// The two takes of the oldest lot share one link (5, 10.00). The re-confirm
// gives all of it back and issues it again to the same lots and links.
TEST_F(InvoiceSaveTest, TwoLinesOfOneItemTakeTheLotsInTurnAndTheReconfirmKeepsEveryRow) {
    InvoiceModel m;
    fill(m, 3, true);
    sales::LineRow codeless;
    codeless.Suma = 5.00;
    codeless.Pavadinimas = "Pristatymas";
    codeless.SasP = "5000";
    m.appendLine(codeless);
    sales::LineRow second;
    second.Kodas = 10;
    second.Kiekis = 4;
    second.Pkodas = 1;
    m.EnterLine(m.appendLine(second), true);
    m.RecalcTotals();
    m.changed = true;
    const int number = m.header.FaktNr;
    ASSERT_TRUE(m.Uzrasyti()) << prompter_.texts().join('\n').toStdString();

    QList<std::tuple<int, double, double>> links;
    {
        for (const testsupport::StoredRow &t : testsupport::ReadKeyRows(dataFolder(), "pard4.db", QString(), {number}))
            links.append({int(t.integer("Pirknr")), t.number("Prkiekis"), t.number("Prsuma")});
    }
    std::sort(links.begin(), links.end());
    EXPECT_EQ(links, (QList<std::tuple<int, double, double>>{{1, 5, 10.00}, {2, 2, 4.80}}));
    const LotState first = lotState(1), next = lotState(2);
    EXPECT_EQ(std::make_tuple(first.issued, first.cost, first.usedUp), std::make_tuple(5.0, 10.00, true));
    EXPECT_EQ(std::make_tuple(next.issued, next.cost, next.usedUp), std::make_tuple(2.0, 4.80, false));
    QList<std::pair<double, double>> savik;
    {
        for (const testsupport::StoredRow &p2 : testsupport::ReadKeyRows(dataFolder(), "pard2.db", QString(), {number}))
            savik.append({p2.number("PrKiekis"), p2.number("Savik")});
    }
    EXPECT_EQ(savik, (QList<std::pair<double, double>>{{3, 2.00}, {4, 2.20}}));
    {
        const auto p1 = testsupport::FindRow(dataFolder(), "pard1.db", {number});
        ASSERT_TRUE(p1.has_value());
        EXPECT_DOUBLE_EQ(p1->number("SandSuma"), 14.80);
        // 7 x 3.00 with 21 % VAT (4.41) and the line without goods.
        EXPECT_DOUBLE_EQ(p1->number("Suma"), 30.41);
    }
    // Goods 21.00 net with 4.41 VAT and the 5.00 without goods owed on 2410;
    // sales 21.00 + 5.00 on 5000; the issued cost 14.80 from 2010 to 6000.
    const QMap<QString, double> posting{
        {"2410", 30.41}, {"5000", -26.00}, {"4492", -4.41}, {"6000", 14.80}, {"2010", -14.80}};
    EXPECT_EQ(invoiceAccounts(number), posting);
    EXPECT_EQ(ledgerNet(number), posting);
    expectTurnoversMatchLines();

    // Every stored row stays: the lines, lots and links, the header, the
    // account rows, the ledger operation and the turnovers (the ledger's
    // history keeps the operation the re-confirm replaced).
    const QStringList before = snapshotBesideHistory();
    InvoiceModel again;
    again.services = sales::ProgramInvoiceServices(again);
    again.reconfirm(number, core::promptAnswers());
    EXPECT_EQ(snapshotBesideHistory(), before);
    EXPECT_EQ(invoiceAccounts(number), posting);
    EXPECT_EQ(ledgerNet(number), posting);
    expectTurnoversMatchLines();
    EXPECT_TRUE(prompter_.asked.empty()) << prompter_.texts().join('\n').toStdString();
}

// The goods' sales account changed after the save (5000 to 4481): the stored
// 6.00 on 5000 is no line without goods (made, it would move the debtor's
// row off), the delivery's 5.00 of department 0 still is one.
TEST_F(InvoiceSaveTest, AChangedSalesAccountOfTheGoodsMakesNoLineWithoutGoods) {
    for (const bool delivery : {false, true}) {
        SCOPED_TRACE(delivery);
        InvoiceModel m;
        fill(m, 2, true);
        if (delivery) appendDelivery(m, 5.00, "5000");
        const int number = m.header.FaktNr;
        ASSERT_TRUE(m.Uzrasyti()) << prompter_.texts().join('\n').toStdString();
        ASSERT_NO_FATAL_FAILURE(setGoodsSalesAccount("4481"));
        InvoiceModel again;
        again.services = sales::ProgramInvoiceServices(again);
        again.header.FaktNr = number;
        ASSERT_TRUE(again.ShowInvoice());
        const QList<sales::LineRow> shown = again.lines();
        ASSERT_EQ(shown.size(), delivery ? 2 : 1);
        EXPECT_EQ(shown.at(0).Kodas, 10);
        if (delivery) {
            EXPECT_EQ(shown.at(1).Kodas, 0);
            EXPECT_DOUBLE_EQ(shown.at(1).Suma, 5.00);
            EXPECT_EQ(shown.at(1).SasP, "5000");
            EXPECT_EQ(shown.at(1).Pkodas, 0);
            EXPECT_EQ(shown.at(1).Pavadinimas, "5000");  // the account's name
        }
        ASSERT_NO_FATAL_FAILURE(setGoodsSalesAccount("5000"));
    }
}

// A stored invoice with a line without goods (delivery 5.00 on account 5000,
// without VAT or with the 21 % code) opened again shows that line, and saved
// again, confirmed or not, writes the same rows. Goods 2 x 3.00 = 6.00 with
// 1.26 VAT; the delivery's VAT 5.00 x 21 % = 1.05. The two confirmed ones
// issue 2 x 2.00 each from the first lot (5 at 2.00), which leaves one unit
// of it: the unconfirmed ones' cost is 2.00 + 2.40 = 4.40.
TEST_F(InvoiceSaveTest, AStoredLineWithoutGoodsIsShownAndSavedAgain) {
    struct Case {
        bool confirm;
        int vat;
        int department;
        double total, vatTotal, cost;
    } cases[] = {{true, 0, 0, 12.26, 1.26, 4.00}, {true, 1, 1, 13.31, 2.31, 4.00},
                 {false, 0, 1, 12.26, 1.26, 4.40}, {false, 1, 0, 13.31, 2.31, 4.40}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.confirm << " vat " << c.vat << " department " << c.department);
        InvoiceModel m;
        fill(m, 2, c.confirm);
        appendDelivery(m, 5.00, "5000", c.vat, c.department);
        const int number = m.header.FaktNr;
        ASSERT_TRUE(m.Uzrasyti()) << prompter_.texts().join('\n').toStdString();
        {
            const auto p1 = testsupport::FindRow(dataFolder(), "pard1.db", {number});
            ASSERT_TRUE(p1.has_value());
            EXPECT_DOUBLE_EQ(p1->number("Suma"), c.total);
            EXPECT_DOUBLE_EQ(p1->number("PVMSu"), c.vatTotal);
        }
        const QMap<QString, double> posting{
            {"2410", c.total}, {"5000", -11.00}, {"4492", -c.vatTotal}, {"6000", c.cost}, {"2010", -c.cost}};
        EXPECT_EQ(invoiceAccounts(number), posting);
        // Opened again and saved, confirmed or not, the invoice writes the
        // same rows: an open one keeps its estimated cost (4.40).
        auto stored = [&] { return snapshotBesideHistory(); };
        const QStringList before = stored();

        InvoiceModel again;
        again.services = sales::ProgramInvoiceServices(again);
        again.header.FaktNr = number;
        ASSERT_TRUE(again.ShowInvoice());
        const QList<sales::LineRow> shown = again.lines();
        ASSERT_EQ(shown.size(), 2);
        EXPECT_EQ(shown.at(1).Kodas, 0);
        EXPECT_DOUBLE_EQ(shown.at(1).Suma, 5.00);
        EXPECT_EQ(shown.at(1).SasP, "5000");
        EXPECT_EQ(shown.at(1).Pvm, c.vat);
        EXPECT_EQ(shown.at(1).Pkodas, c.department);
        EXPECT_DOUBLE_EQ(again.totals.net, 11.00);
        EXPECT_DOUBLE_EQ(again.totals.vat, c.vatTotal);
        EXPECT_FALSE(again.changed);
        again.changed = true;
        ASSERT_TRUE(again.Uzrasyti()) << prompter_.texts().join('\n').toStdString();
        EXPECT_EQ(stored().join(u'\n').toStdString(), before.join(u'\n').toStdString());
        if (c.confirm) EXPECT_EQ(ledgerNet(number), posting);
        expectTurnoversMatchLines();
    }
}
