// Supplier 100's documents read by the payment terms' one rule in companies
// whose terms were made before it (the code "G" another term, a term without
// a type, a code in small letters): the payment lists what the book keeps
// open, and the debt and lot recalculations change nothing.
#include "payments/supplier_return_fixture.h"

#include "core/dictionary/dictionary_card_model.h"
#include "maintenance/database_update.h"
#include "platform/db/folder.h"
#include "refdata/payment_terms.h"

#include <QDir>

namespace {

using paytest::SupplierFixture;

class TermTypesTest : public SupplierFixture {
protected:
    QStringList terms() {
        QStringList out = testsupport::FieldTexts(dataFolder(), QStringLiteral("Mter.db"), {"Kodas", "Pavad", "Tipas"});
        std::sort(out.begin(), out.end());
        return out;
    }
    void setTerms(const QStringList &rows) {
        db::Folder::emptyTable(dataFolder(), QStringLiteral("Mter.db"));
        for (const QString &t : rows) {
            const QStringList f = t.split(u'|');
            addRow(QStringLiteral("Mter.db"), {{"Kodas", f[0]}, {"Pavad", f[1]},
                                               {"Tipas", f[2].isEmpty() ? QVariant() : QVariant(f[2])}});
        }
    }
};

// A company whose FIFO return GR-1 (5 x 5.00 + 21 % = 30.25) was stored under
// "G" while "G" is its own term (as before the return term rule: the save
// added "G" itself, then the company's own "G" is back): its cash term
// "Grynieji", a normal one, "g" in small letters, one without a type. The
// update gives it the return term "GR" and moves the return and its book
// entry onto it, and says so: the book keeps GR-1 open by -30.25, a credit
// the next payment sets off against A-16 (10 x 5.00 + 21 % = 60.50): 30.25
// = 60.50 - 30.25 settles both.
TEST_F(TermTypesTest, ReturnsStoredUnderTheCompanysOwnGAreCreditsAfterTheUpdate) {
    struct Case {
        const char *name;
        const char *term;  // "Kodas|Pavad|Tipas" of the company's own "G"
        const char *type;  // as the log names it
    } cases[] = {{"cash", "G|Grynieji|K", "tipas „K“"},
                 {"normal", "G|Įprastas|N", "tipas „N“"},
                 {"cash in small letters", "g|Grynieji|k", "tipas „K“"},
                 {"without a type", "G|Grynieji|", "be tipo"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        ASSERT_NO_FATAL_FAILURE(creditsOnly(false));
        ASSERT_EQ(terms(), QStringList{"G|Grąžinimas|G"});
        setTerms({QString::fromUtf8(c.term)});
        ASSERT_NO_FATAL_FAILURE(invoice(QStringLiteral("A-16"), QStringLiteral("2024.03.08"), 10));

        testsupport::SetFirstRow(dataFolder(), QStringLiteral("imone.db"), {{"Versija", QStringLiteral("4.48.036")}});
        maintenance::DatabaseUpdate update(dataFolder());
        ASSERT_EQ(update.run(), maintenance::DatabaseUpdate::Result::Done);
        QStringList said;
        for (const maintenance::LogLine &l : update.log())
            if (l.text.contains(QStringLiteral("rąžinim"))) said << l.text;
        EXPECT_EQ(said.join(u'\n').toStdString(),
                  QStringLiteral("Mokėjimo terminų žodyne įrašytas grąžinimo terminas „GR“ (Grąžinimas, tipas „G“): "
                                 "kodas „G“ skirtas kitam terminui.\n"
                                 "Grąžinimai, įrašyti su mokėjimo terminu „G“ (kitas terminas, %1), perkelti į "
                                 "grąžinimo terminą „GR“: pardavimų grąžinimų 0, pirkimų grąžinimų 1, pirkimų knygos "
                                 "įrašų 1.")
                      .arg(QString::fromUtf8(c.type))
                      .toStdString());
        QDir(dataFolder() + QStringLiteral(".old")).removeRecursively();
        QStringList expected{QStringLiteral("GR|Grąžinimas|G"), QString::fromUtf8(c.term)};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(terms(), expected);
        EXPECT_EQ(opened(), (QStringList{"A-15:0.00:A", "A-16:60.50:", "GR-1:-30.25:"}));
        testsupport::ExpectRecalculationsChangeNothing(dataFolder(), work_.path());

        payments::PaymentModel m(dataFolder(), work_.path());
        ASSERT_NO_FATAL_FAILURE(startPayment(m, false));
        m.Edit10Exit(QStringLiteral("30.25"));
        EXPECT_EQ(rows(m), (QStringList{"GR-1:-30.25:-30.25", "A-16:60.50:60.50"}));
        ASSERT_NO_FATAL_FAILURE(saveAndListAgain(m, false, {"A-15:0.00:A", "A-16:0.00:A", "GR-1:0.00:A"}, {}));
    }
}

// A term "30" stored without a type (a normal term to every reader) on A-15
// (96.80): its days changed from 30 to 45 on the term card and saved, the
// term keeps no type, A-15 stays a debt of 96.80 and is paid so.
TEST_F(TermTypesTest, ATermWithoutATypeStaysANormalTermWhenItsCardIsSaved) {
    setTerms({QStringLiteral("30|Trisdešimt dienų|")});
    ASSERT_TRUE(testsupport::UpdateRow(dataFolder(), QStringLiteral("Mter.db"), {QStringLiteral("30")}, {{"Dienos", 30}}));
    ASSERT_NO_FATAL_FAILURE(invoice(QStringLiteral("A-15"), QStringLiteral("2024.03.01"), 16, QStringLiteral("30")));
    {
        core::DictionaryCardModel card(refdata::paymentTermsDescription(), dataFolder());
        ASSERT_TRUE(card.load(QStringLiteral("30")));
        card.setText(QStringLiteral("Dienos"), QStringLiteral("45"));
        ASSERT_EQ(card.save(), core::DictionaryCardModel::SaveResult::Saved);
    }
    EXPECT_EQ(terms(), QStringList{"30|Trisdešimt dienų|"});
    EXPECT_EQ(opened(), QStringList{"A-15:96.80:"});
    testsupport::ExpectRecalculationsChangeNothing(dataFolder(), work_.path());

    payments::PaymentModel m(dataFolder(), work_.path());
    ASSERT_NO_FATAL_FAILURE(startPayment(m, false));
    m.Edit10Exit(QStringLiteral("96.80"));
    EXPECT_EQ(rows(m), QStringList{"A-15:96.80:96.80"});
    ASSERT_NO_FATAL_FAILURE(saveAndListAgain(m, false, {"A-15:0.00:A"}, {}));
}

// An old term "g" of type "K" is the term "G" to the rule: the return's save
// finds it so and stores nothing under "G" beside it (where the credit would
// be read as cash), but says a return term is missing; once the user types
// the return term "GR", the return is stored under it and stays a credit:
// 127.05 = 96.80 - 30.25 + 60.50 (A-16, 10 x 5.00 + 21 %) settles all three.
TEST_F(TermTypesTest, AReturnIsNotStoredUnderACodeTheRuleReadsAsAnotherTerm) {
    setTerms({QStringLiteral("g|Grynieji|K")});
    ASSERT_NO_FATAL_FAILURE(invoice(QStringLiteral("A-15"), QStringLiteral("2024.03.01"), 16));
    {
        purchases::PurchaseReturnModel r(dataFolder(), work_.path(), pdbPath());
        r.answers = answers_.answering();
        r.NewReturn();
        r.date = QStringLiteral("2024.03.05");
        ASSERT_TRUE(r.LeaveSupplier(100));
        r.SetMode(purchases::ReturnMode::Fifo);
        ASSERT_TRUE(r.LeaveDepartment(1));
        r.supplierDocument = QStringLiteral("GR-1");
        const int nr = r.AppendLine();
        ASSERT_TRUE(r.EnterGoodsCode(nr, 10));
        ASSERT_TRUE(r.SetPrice(nr, 5.00));
        ASSERT_TRUE(r.SetReturnedQuantity(nr, 5));
        r.ClickConfirm(true);
        answers_.met.clear();
        EXPECT_FALSE(r.SaveReturn(answers_.answering()));
        EXPECT_EQ(answers_.texts().join(u'\n').toStdString(),
                  "Mokėjimo terminų žodyne nėra grąžinimo termino (tipas „G“), o kodas „G“ skirtas kitam terminui. "
                  "Įveskite grąžinimo terminą ir išsaugokite dar kartą.");
        EXPECT_EQ(terms(), QStringList{"g|Grynieji|K"});
        EXPECT_EQ(testsupport::RowCount(dataFolder(), QStringLiteral("pirkim1.db"), db::Condition::eq("Tipas", "G")), 0);
        addRow(QStringLiteral("Mter.db"), {{"Kodas", "GR"}, {"Pavad", "Grąžinimas"}, {"Tipas", "G"}});
        answers_.met.clear();
        ASSERT_TRUE(r.SaveReturn(answers_.answering())) << answers_.texts().join(u'\n').toStdString();
    }
    ASSERT_NO_FATAL_FAILURE(invoice(QStringLiteral("A-16"), QStringLiteral("2024.03.08"), 10));
    EXPECT_EQ(opened(), (QStringList{"A-15:96.80:", "A-16:60.50:", "GR-1:-30.25:"}));
    testsupport::ExpectRecalculationsChangeNothing(dataFolder(), work_.path());
    payments::PaymentModel m(dataFolder(), work_.path());
    ASSERT_NO_FATAL_FAILURE(startPayment(m, false));
    m.Edit10Exit(QStringLiteral("127.05"));
    EXPECT_EQ(rows(m), (QStringList{"A-15:96.80:96.80", "GR-1:-30.25:-30.25", "A-16:60.50:60.50"}));
    ASSERT_NO_FATAL_FAILURE(saveAndListAgain(m, false, {"A-15:0.00:A", "A-16:0.00:A", "GR-1:0.00:A"}, {}));
}

}  // namespace
