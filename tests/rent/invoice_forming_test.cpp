// Rent invoices of March 2024, department 3, worked by hand. The confirmed
// distribution nr 1 of service 205 (VAT code 1: 21 % on the net amount):
//   tenant 1 (contract 21) 1200 × 0.50 = 660.67, VAT 138.7407 -> 138.74, 799.41;
//   tenant 2 (contract 22) 759.24 × 0.25 = 209.00, VAT 43.89, 252.89;
//   tenant 3 (contract 23) 1200 × 0.25 = 330.33, VAT 69.3693 -> 69.37, 399.70.
// Selected: 1200.00 without VAT, 252.00 VAT, 3 invoices. The sales counter
// stands at 5000, so the first number is 5001. An unconfirmed March document
// of tenant 4 and a March document of department 4 give no invoice.
#include "rent_fixture.h"

#include "core/work_progress.h"
#include "platform/db/db_types.h"
#include "support/table_rows.h"
#include "platform/excel/workbook.h"
#include "rent/invoice_forming.h"
#include "support/query_plan_check.h"

#include <gtest/gtest.h>

namespace {

// Runs the forming as a user would: forming() enters the conditions, Fill() proposes invoices in
// memory, and WriteInvoices() asks and then stores them with the counter. The helpers below read
// the tables directly, so stored results are not judged by the object that wrote them.
class RentInvoices : public renttest::RentFixture {
protected:
    void SetUp() override {
        RentFixture::SetUp();
        // The two codes place the same 21 % in different fields: PVMPr1 is added to the amount,
        // while PVMPr2 is already contained in it.
        add("pvm.db", {{"PVMKod", 1}, {"PVMPr1", 21}});
        add("pvm.db", {{"PVMKod", 2}, {"PVMPr2", 21}});
        add("prekes.db", {{"PrKodas", 205}, {"PrPav", "Nuoma"}, {"Vienet", "kv.m"}, {"PVMKodas", 1}, {"NuomosIslKodas", 5}});
        add("prekes.db", {{"PrKodas", 206}, {"PrPav", "Nuoma su PVM"}, {"Vienet", "kv.m"}, {"PVMKodas", 2}});
        add("PARDSASK.DB", {{"Faktnr", 5000}});
        header(1, "2024.03", 3, true);
        line(1, 1, 205, 21, 1200, 0.50, 660.67);
        line(1, 2, 205, 22, 759.24, 0.25, 209.00);
        line(1, 3, 205, 23, 1200, 0.25, 330.33);
        header(2, "2024.03", 3, false);
        line(2, 4, 205, 24, 10, 1, 10);
        header(3, "2024.03", 4, true);
        line(3, 4, 205, 24, 10, 1, 10);
    }
    void header(int nr, const char *month, int department, bool confirmed) {
        add("nuoma1.db", {{"nr", nr}, {"data", month}, {"IslKodas", 5}, {"padalinys", department}, {"paskirstyta", confirmed}});
    }
    // The amount is given separately because it is not quantity × tariff: a distribution that was
    // spread keeps 1200 × 0.50 but carries 660.67 instead of 600.00.
    void line(int nr, int client, int goods, int contract, double quantity, double tariff, double amount) {
        add("nuoma2.db", {{"nr", nr}, {"Tpkodas", client}, {"PrKodas", goods}, {"kiekis", quantity}, {"tarifas", tariff},
                          {"suma", amount}, {"Dienos", 30}, {"sutartis", contract}, {"data", "2024.03"}});
    }
    // Takes no first number, so the proposal is counter + 1 unless a test sets another. An answer
    // must be placed in said before WriteInvoices() asks its question.
    std::unique_ptr<rent::RentInvoiceForming> forming(const char *department = "3") {
        auto f = std::make_unique<rent::RentInvoiceForming>(dataFolder());
        f->answers = said.answering();
        f->setPeriodText(QStringLiteral("2024.03"));
        f->setDepartmentText(QString::fromLatin1(department));
        f->setInvoiceDateText(QStringLiteral("2024.03.31"));
        return f;
    }
    std::optional<testsupport::StoredRow> stored(const char *table, const QVariantList &key) {
        return testsupport::FindRow(dataFolder(), QString::fromLatin1(table), key);
    }
    // Gives 0 when the counter table has no row, so a lost row fails the comparison instead of
    // ending the test.
    qint64 counter() {
        const auto t = testsupport::FirstRow(dataFolder(), QStringLiteral("PARDSASK.DB"));
        return t ? t->integer(QStringLiteral("Faktnr")) : 0;
    }
    QList<qint64> storedNumbers() {
        QList<qint64> out;
        for (const testsupport::StoredRow &t : testsupport::ReadRows(dataFolder(), QStringLiteral("pard1.db")))
            out << t.integer(QStringLiteral("FaktNr"));
        return out;
    }
    static QList<qint64> numbers(const rent::RentInvoiceForming &f) {
        QList<qint64> out;
        for (const rent::ProposedInvoice &i : f.invoices()) out << i.Faktnr;
        return out;
    }
};

TEST_F(RentInvoices, FormsOneInvoicePerTenantAndWritesThemInOneGo) {
    testsupport::QueryPlanCheck plans(dataFolder());
    auto f = forming();
    EXPECT_EQ(f->firstNumberText(), "5001");
    ASSERT_TRUE(f->Fill());
    EXPECT_TRUE(f->filled());
    ASSERT_EQ(numbers(*f), (QList<qint64>{5001, 5002, 5003}));
    // VAT is rounded per invoice: 660.67 × 0.21 = 138.7407 becomes 138.74. The rounded amounts
    // 138.74 + 43.89 + 69.37 make exactly 252.00.
    struct Want {
        int client;
        double net, vat;
    };
    const Want want[] = {{1, 660.67, 138.74}, {2, 209.00, 43.89}, {3, 330.33, 69.37}};
    for (int i = 0; i < 3; ++i) {
        const rent::ProposedInvoice &inv = f->invoices().at(i);
        EXPECT_EQ(inv.TpKodas, want[i].client);
        EXPECT_DOUBLE_EQ(inv.Suma, want[i].net);
        EXPECT_DOUBLE_EQ(inv.PVMsuma, want[i].vat);
        EXPECT_EQ(inv.Faktd, "2024.03.31");
        ASSERT_EQ(inv.lines.size(), 1);
        EXPECT_EQ(inv.lines.at(0).Pava, "Nuoma");
        EXPECT_EQ(inv.lines.at(0).Mvnt, "kv.m");
        EXPECT_EQ(inv.lines.at(0).Data, "2024.03");
    }
    EXPECT_EQ(f->invoices().at(0).Tpav, "A nuomininkas");
    EXPECT_EQ(f->selectedCount(), 3);
    EXPECT_DOUBLE_EQ(f->selectedSum(), 1200.00);
    EXPECT_DOUBLE_EQ(f->selectedVat(), 252.00);
    EXPECT_TRUE(plans.violations().isEmpty()) << plans.violations().join(u'\n').toStdString();

    // Fill() stores nothing; the numbers and the counter change after the question has been
    // answered with Yes.
    said.answers = {core::Answer::Yes};
    ASSERT_TRUE(f->WriteInvoices());
    EXPECT_EQ(said.texts().value(0), "Suformuoti pažymėtiems klientams pardavimo faktūras ?");
    EXPECT_EQ(storedNumbers(), (QList<qint64>{5001, 5002, 5003}));
    EXPECT_EQ(counter(), 5003);
    // The proposal holds the net amount in Suma, but the stored header holds the total with VAT:
    // 660.67 + 138.74 = 799.41.
    const double totals[][2] = {{799.41, 138.74}, {252.89, 43.89}, {399.70, 69.37}};
    for (int i = 0; i < 3; ++i) {
        const auto h = stored("pard1.db", {5001 + i});
        ASSERT_TRUE(h.has_value());
        EXPECT_DOUBLE_EQ(h->number("Suma"), totals[i][0]);
        EXPECT_DOUBLE_EQ(h->number("Vsuma"), totals[i][0]);
        EXPECT_DOUBLE_EQ(h->number("PVMSu"), totals[i][1]);
        EXPECT_EQ(h->text("DokumentoNr"), "2024.03");
        EXPECT_EQ(h->integer("PKodas"), 3);
        EXPECT_EQ(h->integer("Sutartis"), 21 + i);
        EXPECT_FALSE(h->boolean("BuhPoz"));
        EXPECT_TRUE(h->text("TPoz").isEmpty());
        EXPECT_EQ(h->integer("TpKodas"), i + 1);
    }
    // The key is invoice number, line number and service. The line keeps the net 660.67 and its
    // VAT apart, unlike the header, and GaliojaIki carries the month of the rent.
    const auto l = stored("pard2.db", {5001, 1, 205});
    ASSERT_TRUE(l.has_value());
    EXPECT_DOUBLE_EQ(l->number("Kaina"), 0.50);
    EXPECT_DOUBLE_EQ(l->number("PrKiekis"), 1200);
    EXPECT_DOUBLE_EQ(l->number("PrSuma"), 660.67);
    EXPECT_DOUBLE_EQ(l->number("PVMsuma"), 138.74);
    EXPECT_EQ(l->integer("PVM"), 1);
    EXPECT_EQ(l->integer("Sutartis"), 21);
    EXPECT_EQ(l->text("GaliojaIki"), "2024.03");
    EXPECT_EQ(l->integer("PKodas"), 3);

    // Invoiced already: the next fill proposes nothing.
    auto again = forming();
    EXPECT_EQ(again->firstNumberText(), "5004");
    // A fill that finds nothing to invoice still succeeds; false is kept for refused input and
    // cancelling.
    ASSERT_TRUE(again->Fill());
    EXPECT_TRUE(again->invoices().isEmpty());
}

TEST_F(RentInvoices, UnselectedRemovedAndTheRestRenumbered) {
    auto f = forming();
    ASSERT_TRUE(f->Fill());
    f->setSelected(1, false);
    EXPECT_EQ(f->selectedCount(), 2);
    // Without tenant 2 the sums are 660.67 + 330.33 = 991.00 and 138.74 + 69.37 = 208.11.
    EXPECT_DOUBLE_EQ(f->selectedSum(), 991.00);
    EXPECT_DOUBLE_EQ(f->selectedVat(), 208.11);
    // Removing tenant 2 would leave a gap at 5002, so tenant 3 moves from 5003 to 5002 and takes
    // his lines along. This must happen before writing, since the stored numbers and the counter
    // follow the list.
    f->RemoveUnselectedAndRenumber();
    ASSERT_EQ(numbers(*f), (QList<qint64>{5001, 5002}));
    EXPECT_EQ(f->invoices().at(1).TpKodas, 3);
    EXPECT_DOUBLE_EQ(f->invoices().at(1).lines.at(0).Suma, 330.33);
    said.answers = {core::Answer::Yes};
    ASSERT_TRUE(f->WriteInvoices());
    const auto h = stored("pard1.db", {5002});
    ASSERT_TRUE(h.has_value());
    EXPECT_EQ(h->integer("TpKodas"), 3);
    EXPECT_EQ(counter(), 5002);
}

TEST_F(RentInvoices, NumbersTakenElsewhereAreSkippedAndTheCounterFollowsTheWritten) {
    // Each case changes the state between Fill() and WriteInvoices(). A proposal whose number has
    // been taken is reported and left out, not given another number, and the rest are still
    // written.
    struct Case {
        const char *name;
        QList<qint64> takenMeanwhile;
        QList<int> unselected;
        QList<qint64> ours;  // written by the forming
        // The counter takes the highest number written by the forming. With 5003 taken by another
        // document it stops at 5002, and with nothing written it remains 5000.
        qint64 counter;
        QStringList messages;
    };
    const Case cases[] = {
        {"5002 written meanwhile", {5002}, {}, {5001, 5003}, 5003, {"Numeris  5002  jau yra!"}},
        {"the last one taken", {5003}, {}, {5001, 5002}, 5002, {"Numeris  5003  jau yra!"}},
        {"nothing selected: the counter stays", {}, {0, 1, 2}, {}, 5000, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto f = forming();
        ASSERT_TRUE(f->Fill());
        // Added after Fill(), because a number taken earlier would be avoided by the proposal and
        // no clash would arise.
        for (qint64 n : c.takenMeanwhile) add("pard1.db", {{"FaktNr", n}, {"TpKodas", 99}});
        for (int row : c.unselected) f->setSelected(row, false);
        said.met.clear();
        said.answers = {core::Answer::Yes};
        ASSERT_TRUE(f->WriteInvoices());
        EXPECT_EQ(f->written(), c.ours);
        EXPECT_EQ(counter(), c.counter);
        QStringList shown = said.texts();
        // The question is asked even when nothing is selected, so there is a first text to remove
        // in each case.
        shown.removeFirst();  // the question
        EXPECT_EQ(shown, c.messages);
        // Back to the start for the next case.
        testsupport::RemoveAllRows(dataFolder(), QStringLiteral("pard1.db"));
        testsupport::RemoveAllRows(dataFolder(), QStringLiteral("pard2.db"));
        testsupport::SetFirstRow(dataFolder(), QStringLiteral("PARDSASK.DB"), {{"Faktnr", 5000}});
    }
}

TEST_F(RentInvoices, DeclinedCancelledOrRefusedWritesNothing) {
    // Asks to stop from the second step on, when the writing is already under way, so the test
    // shows that a started run is undone as a whole.
    struct CancelAtSecond : core::WorkProgress {
        qint64 done = 0;
        void step(qint64 d) override { done = d; }
        bool cancelRequested() override { return done >= 2; }
    };
    {
        auto f = forming();
        ASSERT_TRUE(f->Fill());
        said.answers = {core::Answer::No};
        EXPECT_FALSE(f->WriteInvoices());
    }
    {
        auto f = forming();
        ASSERT_TRUE(f->Fill());
        said.answers = {core::Answer::Yes};
        CancelAtSecond progress;
        EXPECT_FALSE(f->WriteInvoices(&progress));
        // The proposals stay in the list after cancelling, so writing can be tried again without a
        // new fill.
        EXPECT_EQ(f->invoices().size(), 3);
    }
    {
        auto f = forming();
        ASSERT_TRUE(f->Fill());
        // The failure comes at the commit, after the invoices have been written inside the
        // transaction.
        f->beforeCommit = [] { throw db::DbError(db::ErrorCode::KeyViolation, QStringLiteral("refused")); };
        said.answers = {core::Answer::Yes};
        said.met.clear();
        EXPECT_FALSE(f->WriteInvoices());
        EXPECT_EQ(said.met.size(), 2);  // the question and the refusal
        EXPECT_EQ(f->invoices().size(), 3);
    }
    // One check after all three attempts: neither invoices nor a moved counter may remain from the
    // refusal, the cancelling or the error.
    EXPECT_TRUE(storedNumbers().isEmpty());
    EXPECT_EQ(counter(), 5000);
    // The locks were let go: a write now goes through.
    auto f = forming();
    ASSERT_TRUE(f->Fill());
    said.answers = {core::Answer::Yes};
    EXPECT_TRUE(f->WriteInvoices());
    EXPECT_EQ(storedNumbers().size(), 3);
}

TEST_F(RentInvoices, ClientsServicesAndGrossRatedCodes) {
    // Poztp 11 goes with the internal department whose line must not lead to an invoice.
    add("Pirktiek.db", {{"Tpkodas", 11}, {"TPav", "Vidinis padalinys"}, {"Poztp", 11}});
    header(4, "2024.03", 5, true);
    line(4, 11, 205, 31, 10, 1, 10);      // an internal department: no invoice
    line(4, 77, 205, 32, 10, 1, 10);      // no such client: message 7, still proposed
    line(4, 78, 999, 33, 10, 1, 10);      // no such service either: "Nerasta", VAT 0
    line(4, 78, 206, 33, 100, 1.21, 121); // 21 % within: 100.00 + 21.00
    auto f = forming("5");
    ASSERT_TRUE(f->Fill());
    // Tenant 78 has two lines but is reported once, so the message belongs to the invoice and not
    // to the line.
    EXPECT_EQ(said.texts(), (QStringList{"Kodo 77 nėra žodynuose!", "Kodo 78 nėra žodynuose!"}));
    ASSERT_EQ(f->invoices().size(), 2);
    const rent::ProposedInvoice &unknown = f->invoices().at(0);
    EXPECT_EQ(unknown.TpKodas, 77);
    EXPECT_TRUE(unknown.Tpav.isEmpty());
    const rent::ProposedInvoice &mixed = f->invoices().at(1);
    ASSERT_EQ(mixed.lines.size(), 2);
    // The lines stand in order of service code, 206 before 999, although they were added the other
    // way round.
    EXPECT_EQ(mixed.lines.at(0).PrKodas, 206);
    // VAT within the price is taken out of the amount: 121 / 1.21 = 100.00, leaving 21.00.
    EXPECT_DOUBLE_EQ(mixed.lines.at(0).Suma, 100.00);
    EXPECT_DOUBLE_EQ(mixed.lines.at(0).PVMsuma, 21.00);
    EXPECT_EQ(mixed.lines.at(1).Pava, "Nerasta");
    EXPECT_TRUE(mixed.lines.at(1).Mvnt.isEmpty());
    EXPECT_EQ(mixed.lines.at(1).PVMkodas, 0);
    EXPECT_DOUBLE_EQ(mixed.lines.at(1).PVMsuma, 0);
    // Net 100.00 + 10.00. The service that was not found keeps its amount and adds no VAT.
    EXPECT_DOUBLE_EQ(mixed.Suma, 110.00);
    EXPECT_DOUBLE_EQ(mixed.PVMsuma, 21.00);
    said.answers = {core::Answer::Yes};
    ASSERT_TRUE(f->WriteInvoices());
    const auto h = stored("pard1.db", {mixed.Faktnr});
    ASSERT_TRUE(h.has_value());
    EXPECT_DOUBLE_EQ(h->number("Suma"), 131.00);  // 110.00 + 21.00, the VAT not added twice
    EXPECT_DOUBLE_EQ(h->number("PVMSu"), 21.00);
}

TEST_F(RentInvoices, DepartmentOfLettersStopsTheFill) {
    auto f = forming("3 or 1=1");
    // Created after forming(), so the count covers the statements of Fill() alone. Zero means the
    // department text was rejected before any query was made.
    testsupport::QueryPlanCheck plans(dataFolder());
    EXPECT_FALSE(f->Fill());
    EXPECT_FALSE(f->filled());
    EXPECT_TRUE(f->invoices().isEmpty());
    EXPECT_EQ(said.texts(), QStringList{"Neteisingai įvedėte duomenis. Taisykite !!! "});
    EXPECT_EQ(plans.statements(), 0);
}

// The stored number 7000 is above the counter, so the next free one is 7001 and not 5001.
TEST_F(RentInvoices, NumberingStepsOverTakenNumbers) {
    add("pard1.db", {{"FaktNr", 5001}, {"TpKodas", 99}});
    add("pard1.db", {{"FaktNr", 7000}, {"TpKodas", 99}});
    auto f = forming();
    EXPECT_EQ(f->nextFreeNumber(), 7001);
    f->setFirstNumberText(QStringLiteral("4999"));
    ASSERT_TRUE(f->Fill());
    // 4999, then 5000, then 5001 is taken: after the last one, 7001.
    EXPECT_EQ(numbers(*f), (QList<qint64>{4999, 5000, 7001}));
    // Changing the first number makes the earlier proposal invalid, and Fill() has to run again.
    // Text that is not a number makes numbering start at 1.
    f->setFirstNumberText(QStringLiteral("abc"));
    EXPECT_FALSE(f->filled());
    ASSERT_TRUE(f->Fill());
    EXPECT_EQ(numbers(*f).first(), 1);
}

// A bare month takes the year 2024, and an entry without a usable month gives 2024.03.
TEST_F(RentInvoices, PeriodEntryAndCancelledFill) {
    auto f = forming();
    const std::pair<const char *, const char *> entries[] = {
        {"202402", "2024.02"}, {"5", "2024.05"}, {"13", "2024.03"}, {"x", "2024.03"}, {"2023.11", "2023.11"}};
    for (const auto &[typed, want] : entries) {
        f->setPeriodText(QString::fromLatin1(typed));
        EXPECT_EQ(f->periodText(), want) << typed;
    }
    // The loop ends on 2023.11, so the month with data is set again; otherwise the empty result
    // could come from a lack of documents.
    f->setPeriodText(QStringLiteral("2024.03"));
    struct CancelAtOnce : core::WorkProgress {
        bool cancelRequested() override { return true; }
    } cancel;
    // A cancelled fill returns false and keeps no partial list, so an incomplete proposal cannot
    // be written by mistake.
    EXPECT_FALSE(f->Fill(&cancel));
    EXPECT_FALSE(f->filled());
    EXPECT_TRUE(f->invoices().isEmpty());
}

TEST_F(RentInvoices, SheetListsEveryProposedInvoiceAndTheSelectedTotals) {
    auto f = forming();
    ASSERT_TRUE(f->Fill());
    // One invoice is unselected to separate the two rules of the sheet: the rows list all
    // proposals, the totals count the selected ones.
    f->setSelected(1, false);
    excel::Workbook book;
    excel::Sheet &s = book.activeSheet();
    rent::fillInvoiceFormingSheet(s, *f, QStringLiteral("Pardavimo faktūrų už nuomos paslaugas formavimas"));
    EXPECT_EQ(s.cell(1, 2).text, "Pardavimo faktūrų už nuomos paslaugas formavimas už 2024.03");
    EXPECT_EQ(s.cell(2, 1).text, "3");
    EXPECT_EQ(s.cell(3, 6).text, "PVM suma");
    EXPECT_TRUE(s.format(3, 1).bold);
    // Invoices begin on row 4, under the heading on row 3, so the second one is on row 5. Three
    // invoices put the totals on rows 7 and 8.
    EXPECT_DOUBLE_EQ(s.cell(5, 1).number, 5002);  // unselected, still listed
    EXPECT_EQ(s.cell(5, 4).text, "B nuomininkas");
    EXPECT_DOUBLE_EQ(s.cell(5, 5).number, 209.00);
    EXPECT_EQ(s.format(5, 6).numberFormat, "0.00");
    EXPECT_EQ(s.cell(7, 4).text, "Iš viso:");
    EXPECT_DOUBLE_EQ(s.cell(7, 5).number, 991.00);
    EXPECT_DOUBLE_EQ(s.cell(7, 6).number, 208.11);
    EXPECT_EQ(s.cell(8, 4).text, "Faktūrų sk.:");
    EXPECT_DOUBLE_EQ(s.cell(8, 5).number, 2);
}

}  // namespace
