#include "sales/returns/return_fixture.h"

#include "platform/db/folder.h"
#include "sales/deleted_codes.h"
#include "support/deleted_meanwhile.h"
#include "support/table_rows.h"
#include "platform/db/transaction.h"
#include "platform/ini/ini_file.h"
#include "printforms/container.h"
#include "printforms/registry.h"
#include "sales/container/fakt_container.h"
#include "sales/container/invoice_sources.h"
#include "sales/returns/return_print_source.h"
#include "sales/returns/return_save.h"
#include "sales/returns/returned_amounts.h"
#include "stock/lot_engine.h"
#include "maintenance/closing/client_debt_recalc.h"
#include "payments/paid_amounts.h"

namespace {

using salestest::ReturnFixture;
using sales::SalesReturnModel;

// The lines of invoice 501 come one row per lot they were issued from, each
// with the cost of the purchase line that opened the lot.
TEST_F(ReturnFixture, AnInvoiceLineComesOneRowPerLotWithItsCost) {
    SalesReturnModel r(dataFolder(), work_.path(), pdbPath());
    r.answers = answers_.answering();
    r.NewReturn();
    EXPECT_EQ(r.number, 1);  // the returns' counter + 1, free
    ASSERT_TRUE(r.LeaveBuyer(5));
    r.LeaveInvoice("501");
    const QList<sales::SalesReturnLine> rows = r.lines();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(std::make_tuple(rows[0].Savikaina, rows[0].Kiekis, rows[0].Kaina), std::make_tuple(2.00, 5.0, 3.00));
    EXPECT_EQ(std::make_tuple(rows[1].Savikaina, rows[1].Kiekis, rows[1].Kaina), std::make_tuple(2.40, 3.0, 3.00));
    for (const sales::SalesReturnLine &l : rows) {
        EXPECT_EQ(l.Faktnr, 501);
        EXPECT_EQ(l.SkolSask, "2410");
        EXPECT_EQ(l.SasP, "5000");
        EXPECT_EQ(l.SasD, "6000");
        EXPECT_EQ(l.SasK, "2010");
        EXPECT_EQ(l.Pvm, 1);
        EXPECT_DOUBLE_EQ(l.GrazKiekis, 0);
    }
    // Another buyer's invoice, or one dated after the return, loads nothing.
    SalesReturnModel other(dataFolder(), work_.path(), pdbPath());
    other.answers = answers_.answering();
    other.NewReturn();
    addRow("Pirktiek.db", {{"Tpkodas", 6}, {"TPav", "Kitas"}});
    ASSERT_TRUE(other.LeaveBuyer(6));
    other.LeaveInvoice("501");
    EXPECT_TRUE(other.lines().isEmpty());
    other.LeaveBuyer(5);
    other.date = "2024.03.04";
    other.LeaveInvoice("501");
    EXPECT_TRUE(other.lines().isEmpty());
}

// Returning 4 of the FIFO example from the lot at 2.00: a receiving purchase
// with a lot of the sales-return kind at that cost, pard2 Prkiekis 4,
// invoice 501 paid 14.52 (12.00 + 2.52 VAT), the type-2 operation; saved
// again the same; deleted: everything as before the return.
TEST_F(ReturnFixture, AConfirmedReturnOfFourTakesTheGoodsBackAndPaysTheInvoice) {
    auto documentRows = [this] {
        QStringList out;
        for (const char *table : {"pard1.db", "pard2.db", "pard3.db", "pard4.db", "pirkim1.db", "pirkim2.db",
                                  "pirkim3.db", "PrekJud.db", "Buh1.db", "buh2.db"})
            out << tableRows(table);
        return out;
    };
    const QStringList documentsBefore = documentRows();
    SalesReturnModel r(dataFolder(), work_.path(), pdbPath());
    ASSERT_NO_FATAL_FAILURE(startReturn(r, 4, true));
    EXPECT_DOUBLE_EQ(r.totals.lineSums, 12.00);
    EXPECT_DOUBLE_EQ(r.totals.vat, 2.52);
    EXPECT_DOUBLE_EQ(r.totals.grand, 14.52);
    ASSERT_TRUE(r.SaveReturn(answers_.answering())) << answers_.texts().join('\n').toStdString();
    const int number = r.number;
    EXPECT_EQ(number, 1);
    EXPECT_EQ(r.purchase, 41);
    EXPECT_TRUE(r.posted);
    EXPECT_TRUE(r.readOnly());

    const auto p1 = testsupport::FindRow(dataFolder(), "pard1.db", {number});
    ASSERT_TRUE(p1.has_value());
    EXPECT_EQ(p1->text("Tipas"), "G");
    EXPECT_EQ(p1->text("TPoz"), "T");
    EXPECT_EQ(p1->text("MTerm"), "GR");
    EXPECT_DOUBLE_EQ(p1->number("Suma"), 14.52);
    EXPECT_DOUBLE_EQ(p1->number("PVMSu"), 2.52);
    EXPECT_EQ(p1->integer("RPoz"), 41);
    EXPECT_EQ(p1->integer("GrazFaktura"), 501);
    const QList<testsupport::StoredRow> lines = testsupport::ReadKeyRows(dataFolder(), "pard2.db", QString(), {number});
    ASSERT_EQ(lines.size(), 2);
    const testsupport::StoredRow &p2 = lines.first();
    EXPECT_EQ(p2.integer("EilNr"), 0);
    EXPECT_DOUBLE_EQ(p2.number("PrKiekis"), 4);
    EXPECT_DOUBLE_EQ(p2.number("Proc"), 5);
    EXPECT_DOUBLE_EQ(p2.number("Savik"), 2.00);
    EXPECT_DOUBLE_EQ(p2.number("PrSuma"), 12.00);
    EXPECT_DOUBLE_EQ(p2.number("PVMsuma"), 2.52);
    EXPECT_EQ(p2.integer("GrazFaktura"), 501);
    // The row of 0 returned stays, with no purchase line and no lot.
    EXPECT_EQ(count("pirkim2.db", db::Condition::eq("FaktNr", 41)), 1);
    // The purchase's lot, the first of document 41 as the cursor's locate finds it.
    const auto lots = testsupport::FirstRow(dataFolder(), "PrekJud.db", db::Condition::eq("Dnum", 41));
    ASSERT_TRUE(lots.has_value());
    EXPECT_EQ(lots->integer("Dtipas"), 3);
    EXPECT_EQ(lots->integer("Eilnr"), 0);
    EXPECT_DOUBLE_EQ(lots->number("Kiekis"), 4);
    EXPECT_DOUBLE_EQ(lots->number("Kaina"), 2.00);
    EXPECT_DOUBLE_EQ(lots->number("Suma"), 8.00);
    EXPECT_EQ(lots->text("Data"), "2024.03.05");
    const auto purchase = testsupport::FindRow(dataFolder(), "pirkim1.db", {41});
    ASSERT_TRUE(purchase.has_value());
    EXPECT_EQ(purchase->text("TPav"), "UAB Pirkėjas (pard.grąžinimas)");
    EXPECT_DOUBLE_EQ(purchase->number("Suma"), 8.00);
    EXPECT_EQ(purchase->text("Gpoz"), "P");
    EXPECT_EQ(purchase->text("TFaktNr"), "1");
    EXPECT_DOUBLE_EQ(invoicePaid(501), 14.52);
    const QMap<QString, double> posting{
        {"5000", 12.00}, {"2010", 8.00}, {"6000", -8.00}, {"4492", 2.52}, {"2410", -14.52}};
    EXPECT_EQ(ledgerNet(2, number), posting);
    expectTurnoversMatchLines();

    // Saved again: what the stored return added is taken back first.
    r.modified = true;
    ASSERT_TRUE(r.SaveReturn(answers_.answering())) << answers_.texts().join('\n').toStdString();
    EXPECT_DOUBLE_EQ(invoicePaid(501), 14.52);
    EXPECT_EQ(r.purchase, 41);
    EXPECT_EQ(count("PrekJud.db", db::Condition::eq("Dtipas", 3)), 1);
    EXPECT_EQ(ledgerNet(2, number), posting);
    expectTurnoversMatchLines();

    // Deleted: nothing of it is left.
    answers_.answers = {core::Answer::Yes};
    ASSERT_TRUE(r.DeleteReturn(answers_.answering())) << answers_.texts().join('\n').toStdString();
    EXPECT_DOUBLE_EQ(invoicePaid(501), 0.00);
    EXPECT_EQ(count("pirkim1.db", db::Condition::eq("FaktNr", 41)), 0);
    EXPECT_EQ(count("PrekJud.db", db::Condition::eq("Dtipas", 3)), 0);
    EXPECT_EQ(count("Buh1.db", db::Condition::all({db::Condition::eq("Dtip", 2), db::Condition::eq("Dnum", number)})), 0);
    EXPECT_TRUE(ledgerNet(2, number).isEmpty());
    expectTurnoversMatchLines();
    // Every document table is as before the return (its counters stay raised).
    EXPECT_EQ(documentRows(), documentsBefore);
}

// While the return of 4 stands, 4 are left to return: a second return of 5
// fails, whether its rows show what is left or were loaded before.
TEST_F(ReturnFixture, EarlierReturnsLowerWhatIsLeftToReturn) {
    SalesReturnModel stale(dataFolder(), work_.path(), pdbPath());
    ASSERT_NO_FATAL_FAILURE(startReturn(stale, 5, true));
    SalesReturnModel first(dataFolder(), work_.path(), pdbPath());
    ASSERT_NO_FATAL_FAILURE(startReturn(first, 4, true));
    ASSERT_TRUE(first.SaveReturn(answers_.answering())) << answers_.texts().join('\n').toStdString();

    SalesReturnModel second(dataFolder(), work_.path(), pdbPath());
    ASSERT_NO_FATAL_FAILURE(startReturn(second, 0, true));
    const QList<sales::SalesReturnLine> rows = second.lines();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_DOUBLE_EQ(rows[0].Kiekis, 1);  // 5 of the lot at 2.00, 4 taken back
    EXPECT_DOUBLE_EQ(rows[1].Kiekis, 3);
    second.SetReturnedQuantity(rows[0].Nr, 2);
    second.SetReturnedQuantity(rows[1].Nr, 3);

    // The one loaded before the first was saved shows all 5 of the first lot.
    ASSERT_DOUBLE_EQ(stale.lines().first().Kiekis, 5);
    stale.numberText = QStringLiteral("9");
    const QStringList before = snapshot();
    for (SalesReturnModel *m : {&second, &stale}) {
        answers_.met.clear();
        EXPECT_FALSE(m->SaveReturn(answers_.answering()));
        EXPECT_TRUE(answers_.texts().contains("Negalima grąžinti daugiau negu parduota. Prekė: 10"))
            << answers_.texts().join('\n').toStdString();
        EXPECT_EQ(snapshot(), before);
        EXPECT_TRUE(m->modified);
    }
    EXPECT_DOUBLE_EQ(invoicePaid(501), 14.52);
}

// Deleting the return's operation from the ledger card gives back what the
// return added and leaves it unconfirmed.
TEST_F(ReturnFixture, DeletingTheOperationGivesBackWhatTheReturnAdded) {
    SalesReturnModel r(dataFolder(), work_.path(), pdbPath());
    ASSERT_NO_FATAL_FAILURE(startReturn(r, 4, true));
    ASSERT_TRUE(r.SaveReturn(answers_.answering()));
    prompter_.answers.push_back(core::Answer::Yes);
    ASSERT_EQ(ledger::deleteOperation(dataFolder(), 2, r.number), ledger::DeleteResult::Deleted)
        << prompter_.texts().join(u'\n').toStdString();
    EXPECT_DOUBLE_EQ(invoicePaid(501), 0.00);
    EXPECT_EQ(count("pirkim1.db", db::Condition::eq("FaktNr", 41)), 0);
    EXPECT_EQ(count("pirkim2.db", db::Condition::eq("FaktNr", 41)), 0);
    EXPECT_EQ(count("PrekJud.db", db::Condition::eq("Dtipas", 3)), 0);
    EXPECT_TRUE(ledgerNet(2, r.number).isEmpty());
    expectTurnoversMatchLines();
    SalesReturnModel shown(dataFolder(), work_.path(), pdbPath());
    ASSERT_TRUE(shown.LoadReturn(r.number));
    EXPECT_FALSE(shown.storedConfirmed);
    EXPECT_FALSE(shown.readOnly());
    // Deleted afterwards, the unconfirmed return takes back nothing more.
    answers_.answers = {core::Answer::Yes};
    ASSERT_TRUE(shown.DeleteReturn(answers_.answering()));
    EXPECT_DOUBLE_EQ(invoicePaid(501), 0.00);
}

// A return pays the invoice it returns, never itself: under a cash term its
// own paid amount stays 0 when its operation is deleted.
TEST_F(ReturnFixture, DeletingTheOperationOfAReturnUnderACashTermLeavesItsOwnPaidAlone) {
    addRow("Mter.db", {{"Kodas", "KS"}, {"Pavad", "Grynais"}, {"Tipas", "K"}});
    SalesReturnModel r(dataFolder(), work_.path(), pdbPath());
    ASSERT_NO_FATAL_FAILURE(startReturn(r, 4, true));
    ASSERT_TRUE(r.SaveReturn(answers_.answering()));
    ASSERT_TRUE(testsupport::UpdateRow(dataFolder(), "pard1.db", {r.number}, {{"MTerm", QStringLiteral("KS")}}));
    prompter_.answers.push_back(core::Answer::Yes);
    ASSERT_EQ(ledger::deleteOperation(dataFolder(), 2, r.number), ledger::DeleteResult::Deleted)
        << prompter_.texts().join(u'\n').toStdString();
    EXPECT_DOUBLE_EQ(invoicePaid(r.number), 0.00);
    EXPECT_DOUBLE_EQ(invoicePaid(501), 0.00);
}

// A return of an invoice in another currency (rate 3.4528 for 1 unit) keeps
// its amounts and VAT total in the base currency, the currency amounts
// through the rate; the invoice's paid amount in its currency the same.
TEST_F(ReturnFixture, AReturnInAnotherCurrencyKeepsItsVatInTheBaseCurrency) {
    ASSERT_TRUE(testsupport::UpdateRow(dataFolder(), "pard1.db", {501},
                                       {{"VKodas", 1}, {"Vkursas", 3.4528}, {"Vkiekis", 1}}));
    SalesReturnModel r(dataFolder(), work_.path(), pdbPath());
    ASSERT_NO_FATAL_FAILURE(startReturn(r, 4, true));
    ASSERT_TRUE(r.SaveReturn(answers_.answering())) << answers_.texts().join(u'\n').toStdString();
    const db::Condition ret = db::Condition::eq("FaktNr", r.number);
    auto head = [&](const char *table, const db::Condition &c, const char *field) {
        const auto t = testsupport::FirstRow(dataFolder(), QString::fromLatin1(table), c);
        return t ? t->number(QString::fromLatin1(field)) : 0.0;
    };
    EXPECT_DOUBLE_EQ(head("pard1.db", ret, "Suma"), 14.52);
    EXPECT_DOUBLE_EQ(head("pard1.db", ret, "PVMSu"), 2.52);
    EXPECT_DOUBLE_EQ(head("pard1.db", ret, "Vsuma"), 4.21);  // 14.52 / 3.4528
    EXPECT_DOUBLE_EQ(head("pard1.db", ret, "Vkursas"), 3.4528);
    EXPECT_DOUBLE_EQ(invoicePaid(501), 14.52);
    EXPECT_DOUBLE_EQ(head("pard1.db", db::Condition::eq("FaktNr", 501), "Vapsuma"), 4.21);
    SalesReturnModel shown(dataFolder(), work_.path(), pdbPath());
    ASSERT_TRUE(shown.LoadReturn(r.number));
    EXPECT_DOUBLE_EQ(shown.totals.vat, 2.52);
    EXPECT_DOUBLE_EQ(shown.totals.grand, 14.52);
}

// The second row of invoice 501 returned at 0 is stored with quantity 0 and
// no purchase line; with GrazinimeNulinKiekiai = 0 it is dropped.
TEST_F(ReturnFixture, RowsReturnedAtZeroStayUnlessTheSettingDropsThem) {
    struct Case {
        int setting;
        int rows;
    } cases[] = {{1, 2}, {0, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.setting);
        ini::IniFile pdb(pdbPath());
        ASSERT_TRUE(pdb.writeInteger(QStringLiteral("FAKTURA"), QStringLiteral("GrazinimeNulinKiekiai"), c.setting));
        SalesReturnModel r(dataFolder(), work_.path(), pdbPath());
        ASSERT_NO_FATAL_FAILURE(startReturn(r, 1, true));
        ASSERT_EQ(r.lines().size(), 2);
        ASSERT_TRUE(r.SaveReturn(answers_.answering())) << answers_.texts().join(u'\n').toStdString();
        EXPECT_EQ(count("pard2.db", db::Condition::eq("FaktNr", r.number)), c.rows);
        EXPECT_EQ(count("pirkim2.db", db::Condition::eq("FaktNr", r.purchase)), 1);
        EXPECT_EQ(count("PrekJud.db", db::Condition::eq("Dnum", r.purchase)), 1);
        answers_.answers = {core::Answer::Yes};
        ASSERT_TRUE(r.DeleteReturn(answers_.answering()));
    }
}

// Confirmed before the sales documents' posting date ("Taip" to question 8):
// stored confirmed and unposted, without an operation, with the receiving
// purchase, its lot and the invoice's paid amount.
TEST_F(ReturnFixture, AReturnBeforeThePostingDateIsStoredUnposted) {
    testsupport::SetFirstRow(dataFolder(), "PARDSASK.DB", {{"Fdata", QStringLiteral("2099.01.01")}});
    SalesReturnModel r(dataFolder(), work_.path(), pdbPath());
    ASSERT_NO_FATAL_FAILURE(startReturn(r, 4, true));
    answers_.answers = {core::Answer::Yes};
    ASSERT_TRUE(r.SaveReturn(answers_.answering())) << answers_.texts().join(u'\n').toStdString();
    const auto h = testsupport::FindRow(dataFolder(), "pard1.db", {r.number});
    ASSERT_TRUE(h.has_value());
    EXPECT_EQ(h->text("TPoz"), "T");
    EXPECT_FALSE(h->boolean("BuhPoz"));
    EXPECT_TRUE(ledgerNet(2, r.number).isEmpty());
    EXPECT_EQ(count("pirkim1.db", db::Condition::eq("FaktNr", r.purchase)), 1);
    EXPECT_EQ(count("PrekJud.db", db::Condition::eq("Dnum", r.purchase)), 1);
    EXPECT_DOUBLE_EQ(invoicePaid(501), 14.52);
}

// "Spausdinti" hands the open return to the invoice container (kind 10): the
// figures of the return of 4 at 3.00, with the returned invoice's.
TEST_F(ReturnFixture, TheOpenReturnPrintsThroughTheInvoiceContainer) {
    sales::registerInvoicePrinting();
    SalesReturnModel r(dataFolder(), work_.path(), pdbPath());
    ASSERT_NO_FATAL_FAILURE(startReturn(r, 4, false));
    const sales::SalesReturnModelSource source(r);
    const sales::ReturnValues v = source.values();
    EXPECT_EQ(v.invoiceText, "501");
    EXPECT_DOUBLE_EQ(v.net, 12.00);
    EXPECT_DOUBLE_EQ(v.vat, 2.52);
    EXPECT_DOUBLE_EQ(v.gross, 14.52);
    ASSERT_EQ(v.lines.size(), 2);
    EXPECT_DOUBLE_EQ(v.lines[0].GrazKiekis, 4);
    EXPECT_DOUBLE_EQ(v.lines[0].Kaina, 3.00);
    auto c = printforms::CreateContainer(sales::kInvoiceDocumentType);
    ASSERT_TRUE(c);
    const sales::InvoicePrintRequest request(int(sales::InvoiceSourceKind::SalesReturn), &source);
    c->setDataFolder(dataFolder());
    c->prepare(1, &request);
    EXPECT_EQ(c->slot(69).trimmed(), "-12.00");  // the net, as the container gives it
    EXPECT_EQ(c->slot(188), "2024.03.05");  // the returned invoice's date
    printforms::ClearRegistrations();
}

// A return whose goods were sold again cannot be deleted: message 25.
TEST_F(ReturnFixture, AReturnWhoseLotsWereIssuedFromIsNotDeleted) {
    SalesReturnModel r(dataFolder(), work_.path(), pdbPath());
    ASSERT_NO_FATAL_FAILURE(startReturn(r, 4, true));
    ASSERT_TRUE(r.SaveReturn(answers_.answering()));
    ASSERT_TRUE(testsupport::UpdateLocatedRow(dataFolder(), "PrekJud.db", {"Dnum"}, {41}, {{"PardKie", 1.0}}));
    const QStringList before = snapshot();
    answers_.met.clear();
    answers_.answers = {core::Answer::Yes};
    EXPECT_FALSE(r.DeleteReturn(answers_.answering()));
    ASSERT_FALSE(answers_.met.isEmpty());
    EXPECT_EQ(answers_.met.first().code, 25);
    EXPECT_EQ(snapshot(), before);
}

// The checks of the save stop it before anything is written.
TEST_F(ReturnFixture, TheSaveChecksStopItBeforeAnythingIsWritten) {
    struct Case {
        const char *what;
        std::function<void(SalesReturnModel &)> arrange;
        QList<core::Answer> answers;
        QString shown;
    } cases[] = {
        {"closed period",
         [this](SalesReturnModel &) { core::companySettings().company.Uzdata = "2024.03.31"; },
         {},
         "Operacijų žurnalas uždarytas iki: 2024.03.31"},
        {"a missing account",
         [this](SalesReturnModel &) { db::Folder::emptyTable(dataFolder(), "SASK.DB"); },
         {},
         "Sąskaitos 5000 nėra žodynuose!"},
        {"date outside the range answered Ne",
         [this](SalesReturnModel &) {
             core::companySettings().dateWindow = true;
             core::companySettings().TIK_DATA_E1 = "2024.01.01";
             core::companySettings().TIK_DATA_E2 = "2024.01.31";
         },
         {core::Answer::No},
         "Ar teisingai užrašėte datą : 2024.03.05"},
        {"a number taken",
         [](SalesReturnModel &r) { r.numberText = "501"; },
         {},
         "Numeris  501  jau yra!"},
        {"a number that is none",
         [](SalesReturnModel &r) { r.numberText = "5x"; },
         {},
         "Klaidingas numeris ( gali būti tik skaičiai ): 5x"},
        {"a number below one",
         [](SalesReturnModel &r) { r.numberText = "0"; },
         {},
         "Klaidingas numeris ( gali būti tik skaičiai ): 0"},
        // The codes the window looks up when left, looked up again (the
        // buyer's the last case: it stays removed).
        {"a department none holds, typed and left",
         [](SalesReturnModel &r) { EXPECT_FALSE(r.LeaveDepartment(9)); },
         {},
         "Kodo 9 nėra žodynuose!"},
        {"the buyer removed meanwhile",
         [this](SalesReturnModel &) { testsupport::RemoveRows(dataFolder(), "Pirktiek.db", {5}); },
         {},
         "Kodo 5 nėra žodynuose!"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const core::CompanySettings kept = core::companySettings();
        SalesReturnModel r(dataFolder(), work_.path(), pdbPath());
        ASSERT_NO_FATAL_FAILURE(startReturn(r, 4, true));
        const QStringList before = snapshot();
        c.arrange(r);
        answers_.met.clear();
        answers_.answers.assign(c.answers.begin(), c.answers.end());
        EXPECT_FALSE(r.SaveReturn(answers_.answering()));
        EXPECT_TRUE(answers_.texts().contains(c.shown)) << answers_.texts().join('\n').toStdString();
        if (QString::fromLatin1(c.what) != "a missing account") EXPECT_EQ(snapshot(), before);
        EXPECT_TRUE(r.modified);
        EXPECT_TRUE(r.confirmed);
        EXPECT_EQ(r.refusedCode.field, c.shown.startsWith(QStringLiteral("Kodo 9")) ? QStringLiteral("PKodas")
                                       : c.shown.startsWith(QStringLiteral("Kodo 5")) ? QStringLiteral("TpKodas")
                                                                                      : QString());
        core::companySettings() = kept;
    }
}

// Another station deletes a code after the save's checks looked it up: the
// buyer while the date question waits, the department while the save waits
// to begin its write. The write looks them up again: nothing stored, the
// field's message, the focus there, the return still confirmed.
TEST_F(ReturnFixture, ACodeAnotherStationDeletesAfterTheChecksIsRefusedByTheWrite) {
    const QString question = QStringLiteral("Ar teisingai užrašėte datą : 2024.03.05");
    for (const salestest::DeletedCode &c : salestest::BuyerAndDepartmentDeleted()) {
        SCOPED_TRACE(c.name);
        const core::CompanySettings kept = core::companySettings();
        SalesReturnModel r(dataFolder(), work_.path(), pdbPath());
        ASSERT_NO_FATAL_FAILURE(startReturn(r, 4, true));
        ASSERT_TRUE(r.LeaveDepartment(1));
        core::companySettings().dateWindow = c.atQuestion;
        core::companySettings().TIK_DATA_E1 = "2024.01.01";
        core::companySettings().TIK_DATA_E2 = "2024.01.31";
        const QStringList before = snapshot();
        testsupport::DeletedMeanwhile other(dataFolder(), c.deletion, c.atQuestion ? question : QString());
        EXPECT_FALSE(r.SaveReturn(other.answers()));
        EXPECT_EQ(other.met, other.expected(c.said));
        EXPECT_TRUE(other.deletedOnce());
        EXPECT_EQ(r.refusedCode.field, c.field);
        EXPECT_EQ(snapshot(), before);
        EXPECT_TRUE(r.modified);
        EXPECT_TRUE(r.confirmed);
        core::companySettings() = kept;
        TearDown();
        SetUp();
    }
}

// The lot row of 3 (at 2.40) returning 4 passes the invoice's 8 but not the
// row: the save is refused with its reason alone, nothing written, and the
// window keeps the return confirmed.
TEST_F(ReturnFixture, ARowReturningMoreThanItsLotSoldKeepsTheReturnConfirmed) {
    SalesReturnModel r(dataFolder(), work_.path(), pdbPath());
    ASSERT_NO_FATAL_FAILURE(startReturn(r, 0, true));
    const QList<sales::SalesReturnLine> rows = r.lines();
    ASSERT_EQ(rows.size(), 2);
    ASSERT_DOUBLE_EQ(rows[1].Kiekis, 3);
    ASSERT_TRUE(r.SetReturnedQuantity(rows[1].Nr, 4));
    const QStringList before = snapshot();
    answers_.met.clear();
    EXPECT_FALSE(r.SaveReturn(answers_.answering()));
    EXPECT_EQ(answers_.texts(), QStringList{QStringLiteral("Negalima grąžinti daugiau negu parduota. Prekė: 10")});
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(r.confirmed);
    EXPECT_TRUE(r.isNew);
}

// Every stored return shows its department's name, the one shown before
// confirmed or not; an unconfirmed return shown after a confirmed one
// takes the department's own stock account into its rows again.
TEST_F(ReturnFixture, AStoredReturnShowsItsDepartmentWhateverWasShownBefore) {
    QList<int> numbers;
    for (const bool confirm : {true, true, false}) {
        SalesReturnModel r(dataFolder(), work_.path(), pdbPath());
        ASSERT_NO_FATAL_FAILURE(startReturn(r, 1, confirm));
        ASSERT_TRUE(r.SaveReturn(answers_.answering())) << answers_.texts().join('\n').toStdString();
        numbers << r.number;
    }
    addRow("SASK.DB", {{"BSASK", "2011"}, {"SAPAV", "Sandėlio prekės"}});
    ASSERT_TRUE(testsupport::UpdateRow(dataFolder(), "Padal.db", {1}, {{"Pava", "Sandėlis"}, {"Bsask", "2011"}}));
    SalesReturnModel shown(dataFolder(), work_.path(), pdbPath());
    shown.answers = answers_.answering();
    for (const int n : numbers) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(shown.LoadReturn(n));
        EXPECT_EQ(shown.department, 1);
        EXPECT_EQ(shown.departmentName, "Sandėlis");
    }
    EXPECT_FALSE(shown.storedConfirmed);
    for (const sales::SalesReturnLine &l : shown.lines()) EXPECT_EQ(l.SasK, "2011");
}

// A failure in the transaction leaves the tables and the buffers as they were.
TEST_F(ReturnFixture, AFailureBeforeTheCommitLeavesEverything) {
    SalesReturnModel r(dataFolder(), work_.path(), pdbPath());
    ASSERT_NO_FATAL_FAILURE(startReturn(r, 4, true));
    const QStringList before = snapshot();
    const QList<sales::SalesReturnLine> rows = r.lines();
    EXPECT_FALSE(r.SaveReturn(answers_.answering(), [] { throw db::DbError(db::ErrorCode::TableBusy, "busy"); }));
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(r.lines().size(), rows.size());
    EXPECT_TRUE(r.isNew);
    EXPECT_TRUE(r.modified);
}

// The returned invoice held by another station: the lock wait, "Ne" to
// retrying, and the whole save goes back with the typed return kept.
TEST_F(ReturnFixture, TheReturnedInvoiceHeldByAnotherStationRollsTheSaveBack) {
    SalesReturnModel r(dataFolder(), work_.path(), pdbPath());
    ASSERT_NO_FATAL_FAILURE(startReturn(r, 4, true));
    const QStringList before = snapshot();
    testsupport::HeldLocatedRow holder(dataFolder(), "pard1.db", {"FaktNr"}, {501});
    ASSERT_TRUE(holder.found());
    prompter_.answers = {core::Answer::No};
    answers_.answers = {core::Answer::No};
    answers_.met.clear();
    EXPECT_FALSE(r.SaveReturn(answers_.answering()));
    holder.release();
    const QString said = (prompter_.texts() + answers_.texts()).join(u'\n');
    EXPECT_TRUE(said.contains(QStringLiteral("Įrašas užblokuotas"))) << said.toStdString();
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(r.isNew);
    EXPECT_DOUBLE_EQ(r.lines().first().GrazKiekis, 4);
}

// The rule of the returned amount: VAT added only where it is not in the prices.
TEST(ReturnedAmounts, TheRowsVatCountsUnlessContained) {
    EXPECT_DOUBLE_EQ(sales::ReturnedRowAmount(12.00, 0, 2.52, false), 14.52);
    EXPECT_DOUBLE_EQ(sales::ReturnedRowAmount(12.00, 0, 2.08, true), 12.00);
    EXPECT_DOUBLE_EQ(sales::ReturnedRowAmount(10.00, -5, 0, false), 9.50);
}

}  // namespace

namespace {
using salestest::ReturnFixture;
using sales::SalesReturnModel;

// A sales return numbered 15 and a purchase invoice numbered 15: the
// invoice's re-save and delete replace the lots of purchase 15 only, so the
// return's lots (under its receiving purchase) stay as they are.
TEST_F(ReturnFixture, APurchaseInvoiceOfTheReturnsNumberLeavesTheReturnsLotsAlone) {
    SalesReturnModel r(dataFolder(), work_.path(), pdbPath());
    ASSERT_NO_FATAL_FAILURE(startReturn(r, 4, true));
    r.numberText = QStringLiteral("15");
    ASSERT_TRUE(r.SaveReturn(answers_.answering())) << answers_.texts().join('\n').toStdString();
    ASSERT_EQ(r.number, 15);
    const QStringList returnLots = tableRows("PrekJud.db").filter(QStringLiteral("|3|41|"));
    ASSERT_EQ(returnLots.size(), 1);
    addRow("pirkim1.db", {{"FaktNr", 15}, {"FaktD", "2024.03.02"}, {"TPoz", "T"}});
    for (const bool keep : {true, false}) {
        db::Transaction tx;
        stock::LotEngine lots(dataFolder(), stock::Formats::company());
        QList<stock::NewLot> own;
        if (keep) {
            stock::NewLot l;
            l.document = 15;
            l.line = 1;
            l.department = 1;
            l.goods = 10;
            l.date = QStringLiteral("2024.03.02");
            l.quantity = 2;
            l.price = 2.10;
            l.sum = 4.20;
            own << l;
        }
        ASSERT_FALSE(lots.replaceReceipt(15, own).has_value());
        tx.commit();
        EXPECT_EQ(tableRows("PrekJud.db").filter(QStringLiteral("|3|41|")), returnLots);
    }
}

// A return of 14.52 and a receipt paying the other 14.52 of invoice 501
// (29.04), in either order: the invoice is paid in full and marked "A", as
// the debt recalculation makes it, which then changes nothing.
TEST_F(ReturnFixture, AReturnAndAReceiptPayingTheRestMarkTheInvoiceAsTheRecalculation) {
    for (const bool receiptFirst : {true, false}) {
        SCOPED_TRACE(receiptFirst ? "the receipt first" : "the return first");
        TearDown();
        SetUp();
        const auto receipt = [&] {
            addRow("ipl1.db", {{"Mnum", 950}, {"Mdata", "2024.03.06"}, {"Tpkodas", 5}, {"Tpoz", "T"}, {"Avans", 0},
                               {"Vkodas", 0}, {"Suma", 14.52}, {"VSuma", 14.52}, {"ASuma", 0.0}, {"AVsuma", 0.0}});
            addRow("ipl2.db", {{"Mnum", 950}, {"Mbud", 1}, {"Gkodas", 5}, {"FaktNr", 501}, {"Tpoz", "T"}, {"Avans", 0},
                               {"Mdata", "2024.03.06"}, {"Suma", 14.52}, {"VSuma", 14.52}, {"SumDokVal", 14.52},
                               {"Bsask", "2410"}});
            payments::PaidLine l;
            l.FaktNr = 501;
            l.Tpoz = QStringLiteral("T");
            l.Suma = l.VSuma = l.SumDokVal = 14.52;
            db::Transaction tr;
            payments::addPaid(dataFolder(), {payments::PaidSide::Receipt, 950, 0, 5, 0, false}, l);
            tr.commit();
        };
        const auto giveBack = [&] {
            SalesReturnModel r(dataFolder(), work_.path(), pdbPath());
            ASSERT_NO_FATAL_FAILURE(startReturn(r, 4, true));
            ASSERT_TRUE(r.SaveReturn(answers_.answering())) << answers_.texts().join('\n').toStdString();
        };
        if (receiptFirst) {
            receipt();
            giveBack();
        } else {
            giveBack();
            receipt();
        }
        EXPECT_DOUBLE_EQ(invoicePaid(501), 29.04);
        const QStringList before = tableRows("pard1.db");
        EXPECT_EQ(before.filter(QStringLiteral("|A|")).size(), 1) << before.join('\n').toStdString();
        const closing::DebtRecalcResult r = closing::RecalculateClientDebts(QString::fromLatin1(closing::kSalesSide));
        EXPECT_EQ(r.documentsWritten, 0);
        EXPECT_EQ(tableRows("pard1.db"), before);
    }
}

}  // namespace
