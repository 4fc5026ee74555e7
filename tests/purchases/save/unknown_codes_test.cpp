// The purchase documents' codes that their windows look up when a field is
// left, looked up again by the save: a code typed and left with its message
// ("Kodo 9 nėra žodynuose!", the code stays) or gone from its dictionary
// before "Gerai" stops the save with the field's message, names the field for
// the focus and stores nothing. The invoice, the bill and the prepayment
// invoice, each in a table of cases; the recalculations change nothing.
#include "purchases/purchase_fixture.h"

#include "purchases/bill/bill_model.h"
#include "purchases/invoice/invoice_model.h"
#include "purchases/prepayment_typing.h"
#include "purchases/undo_steps.h"
#include "support/deleted_meanwhile.h"
#include "support/recalc_check.h"

namespace {

struct CodeCase {
    const char *name;
    QString said;   // the save's message, the one the field gives when left
    QString field;  // where the focus goes
};

class UnknownCodeTest : public purchasetest::PurchaseFixture {
protected:
    void SetUp() override {
        PurchaseFixture::SetUp();
        purchases::registerPurchaseUndoSteps();
        addRow("projekt.db", {{"Kodas", "5"}, {"Pavadinimas", "Statyba"}});
    }
    QStringList stored() {
        return tables() + testsupport::TableSnapshot(dataFolder(), {"Pirkuz1.db", "pirkuz2.db"});
    }
    void removeSupplier() { testsupport::RemoveRows(dataFolder(), QStringLiteral("Pirktiek.db"), {100}); }
    // Runs the case's save; every message it and the leaving said.
    void expectRefused(const CodeCase &c, const std::function<bool()> &save, const QString &refused) {
        const QStringList before = stored();
        EXPECT_FALSE(save());
        EXPECT_FALSE(answers_.texts().isEmpty());
        EXPECT_EQ(answers_.texts().last(), c.said) << answers_.texts().join(u'\n').toStdString();
        for (const QString &t : answers_.texts()) EXPECT_EQ(t, c.said) << "said when left, then by the save";
        EXPECT_EQ(refused, c.field);
        EXPECT_EQ(stored(), before);
    }
};

TEST_F(UnknownCodeTest, ThePurchaseInvoiceRefusesAnUnknownDepartmentSupplierOrPerson) {
    struct Case : CodeCase {
        std::function<void(purchases::PurchaseInvoiceModel &)> spoil;
    };
    const Case cases[] = {
        {{"a department typed and left", "Kodo 9 nėra žodynuose!", "PKodas"},
         [](purchases::PurchaseInvoiceModel &m) {
             m.header.PKodas = 9;
             EXPECT_FALSE(m.LeaveDepartment());
         }},
        {{"the supplier removed meanwhile", "Kodo 100 nėra žodynuose!", "TpKodas"},
         [this](purchases::PurchaseInvoiceModel &) { removeSupplier(); }},
        {{"a responsible person typed and left", "Kodo 13 nėra žodynuose!", "Matats"},
         [](purchases::PurchaseInvoiceModel &m) {
             m.header.Matats = 13;
             m.LeavePerson();
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        purchases::PurchaseInvoiceModel m;
        m.answers = answers_.answering();
        typeWorkedExample(m);
        m.ClickBookBox(true);
        answers_.met.clear();
        c.spoil(m);
        expectRefused(c, [&] { return m.Uzrasyti(m.answers); }, m.refusedCode.field);
        EXPECT_TRUE(m.modified);
        EXPECT_EQ(m.lineCount(), 1);
        testsupport::ExpectRecalculationsChangeNothing(dataFolder(), work_.path());
        TearDown();
        SetUp();
    }
}

// The bill's line codes were looked up by its save before; its header's
// department and supplier now are too, by the same rule.
TEST_F(UnknownCodeTest, TheBillRefusesAnUnknownCodeOfItsHeaderOrLines) {
    struct Case : CodeCase {
        std::function<void(purchases::PurchaseBillModel &, purchases::BillLine &)> spoil;
    };
    using purchases::BillLine;
    using purchases::PurchaseBillModel;
    const Case cases[] = {
        {{"a department typed and left", "Kodo 9 nėra žodynuose!", "PKodas"},
         [](PurchaseBillModel &m, BillLine &) { EXPECT_FALSE(m.LeaveDepartment(9)); }},
        {{"the supplier removed meanwhile", "Kodo 100 nėra žodynuose!", "TpKodas"},
         [this](PurchaseBillModel &, BillLine &) { removeSupplier(); }},
        {{"a line's account", "Sąskaitos 6999 nėra žodynuose!", "Saskaita"},
         [](PurchaseBillModel &, BillLine &l) { l.Saskaita = QStringLiteral("6999"); }},
        {{"a line's project", "Kodo 77 nėra žodynuose!", "Projekt"},
         [](PurchaseBillModel &, BillLine &l) { l.Projekt = 77; }},
        {{"a line's object", "Kodo 88 nėra žodynuose!", "Objekt"},
         [](PurchaseBillModel &, BillLine &l) { l.Objekt = 88; }},
        {{"a line's department", "Kodo 9 nėra žodynuose!", "Padal"},
         [](PurchaseBillModel &, BillLine &l) { l.Padal = 9; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PurchaseBillModel m;
        m.answers = answers_.answering();
        m.NewBill();
        m.date = m.operationDate = QStringLiteral("2024.03.04");
        ASSERT_TRUE(m.LeaveSupplier(100));
        m.LeaveSupplierNumber(QStringLiteral("S-1"));
        BillLine l;
        l.Nr = m.NewLine();
        l.Saskaita = QStringLiteral("6000");
        l.Suma = 10.00;
        l.Pvm = 1;
        l.Projekt = 5;
        answers_.met.clear();
        c.spoil(m, l);
        m.updateLine(l);
        m.ClickConfirm(true);
        expectRefused(c, [&] { return m.Uzrasyti(m.answers); }, m.refusedCode.field);
        EXPECT_FALSE(m.confirmed) << "a refused bill is unticked";
        EXPECT_EQ(m.lineCount(), 1);
        testsupport::ExpectRecalculationsChangeNothing(dataFolder(), work_.path());
        TearDown();
        SetUp();
    }
}

TEST_F(UnknownCodeTest, ThePrepaymentInvoiceRefusesAnUnknownSupplierOrDepartment) {
    using purchases::PurchasePrepaymentModel;
    struct Case : CodeCase {
        std::function<void(PurchasePrepaymentModel &)> spoil;
    };
    const Case cases[] = {
        {{"a supplier typed and left", "Kodo 99 nėra žodynuose!", "TpKodas"},
         [](PurchasePrepaymentModel &m) { EXPECT_FALSE(m.LeaveClient(99)); }},
        {{"a department typed and left", "Kodo 9 nėra žodynuose!", "PKodas"},
         [](PurchasePrepaymentModel &m) { EXPECT_FALSE(m.LeaveDepartment(9)); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PurchasePrepaymentModel m(dataFolder(), work_.path(), pdbPath());
        m.answers = answers_.answering();
        ASSERT_NO_FATAL_FAILURE(purchasetest::TypePrepayment(m, 10, 2.00));
        answers_.met.clear();
        c.spoil(m);
        expectRefused(c, [&] { return m.Uzrasyti(m.answers); }, m.refusedCode.field);
        EXPECT_TRUE(m.changed);
    }
}

// Another station deletes a code after the save's checks looked it up: while
// the save's question waits ("Dokumentas nebus užrašytas į bendrąjį
// žurnalą! Ar teisinga data?", a new supplier's card lets it go, having no
// documents yet), or while the save waits to begin its write. "Taip" stores
// nothing: the write looks the codes up again and says what the field says
// of a code its dictionary lacks, the focus there.
TEST_F(UnknownCodeTest, ACodeAnotherStationDeletesAfterTheChecksIsRefusedByTheWrite) {
    const QString question = QStringLiteral("Dokumentas nebus užrašytas į bendrąjį žurnalą! Ar teisinga data?");
    struct Case {
        const char *name;
        bool atQuestion;  // else at the write's wait
        const char *deletion;
        QString said, field;
        // Types the document and saves it with the answers given.
        std::function<bool(const core::Answers &, QString *refused)> save;
    };
    const Case cases[] = {
        {"the invoice's new supplier, at the question", true, "DELETE FROM pirktiek WHERE Tpkodas = 300",
         QStringLiteral("Kodo 300 nėra žodynuose!"), QStringLiteral("TpKodas"),
         [this](const core::Answers &a, QString *refused) {
             purchases::PurchaseInvoiceModel m;
             typeWorkedExample(m);
             m.header.TpKodas = 300;
             m.LeaveSupplier();
             // Before the purchases' journal starts: question 8.
             m.header.FaktD = QStringLiteral("2023.12.15");
             m.LeaveInvoiceDate(true);
             m.ClickBookBox(true);
             const bool saved = m.Uzrasyti(a);
             *refused = m.refusedCode.field;
             EXPECT_TRUE(m.modified);
             return saved;
         }},
        {"the invoice's department, at the write", false, "DELETE FROM padal WHERE Kodas = 1",
         QStringLiteral("Kodo 1 nėra žodynuose!"), QStringLiteral("PKodas"),
         [this](const core::Answers &a, QString *refused) {
             purchases::PurchaseInvoiceModel m;
             typeWorkedExample(m);
             m.ClickBookBox(true);
             const bool saved = m.Uzrasyti(a);
             *refused = m.refusedCode.field;
             return saved;
         }},
        {"the bill's new supplier, at the question", true, "DELETE FROM pirktiek WHERE Tpkodas = 300",
         QStringLiteral("Kodo 300 nėra žodynuose!"), QStringLiteral("TpKodas"),
         [](const core::Answers &a, QString *refused) {
             purchases::PurchaseBillModel m;
             m.NewBill();
             m.date = m.operationDate = QStringLiteral("2023.12.15");
             EXPECT_TRUE(m.LeaveSupplier(300));
             m.LeaveSupplierNumber(QStringLiteral("S-1"));
             purchases::BillLine l;
             l.Nr = m.NewLine();
             l.Saskaita = QStringLiteral("6000");
             l.Suma = 10.00;
             l.Pvm = 1;
             m.updateLine(l);
             m.ClickConfirm(true);
             const bool saved = m.Uzrasyti(a);
             *refused = m.refusedCode.field;
             EXPECT_FALSE(m.confirmed) << "unticked, as its checks untick a refused bill";
             return saved;
         }},
        {"the prepayment invoice's supplier, at the write", false, "DELETE FROM pirktiek WHERE Tpkodas = 100",
         QStringLiteral("Kodo 100 nėra žodynuose!"), QStringLiteral("TpKodas"),
         [this](const core::Answers &a, QString *refused) {
             purchases::PurchasePrepaymentModel m(dataFolder(), work_.path(), pdbPath());
             m.answers = a;
             purchasetest::TypePrepayment(m, 10, 2.00);
             const bool saved = m.Uzrasyti(a);
             *refused = m.refusedCode.field;
             EXPECT_TRUE(m.changed);
             return saved;
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        addRow("Pirktiek.db", {{"Tpkodas", 300}, {"TPav", "UAB Naujas"}, {"Ksask2", "4430"}});
        const QStringList before = stored();
        testsupport::DeletedMeanwhile other(dataFolder(), c.deletion, c.atQuestion ? question : QString());
        QString refused;
        EXPECT_FALSE(c.save(other.answers(), &refused));
        EXPECT_EQ(other.met, other.expected(c.said));
        EXPECT_TRUE(other.deletedOnce());
        EXPECT_EQ(refused, c.field);
        EXPECT_EQ(stored(), before);
        testsupport::ExpectRecalculationsChangeNothing(dataFolder(), work_.path());
        TearDown();
        SetUp();
    }
}

}  // namespace
